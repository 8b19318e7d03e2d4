/*
 * Finds pick-list items by key with a linear scan that skips null items, the first match winning
 * when keys repeat.
 */
#include "Unit_KVAdapters.h"

namespace app {

int32_t TKVItemList::IndexOfKey(int32_t Key) {
  for (int32_t i = 0, n = GetCount(); i < n; ++i)
    if (const IPtr<IKVItem> item = GetItem(i); item && item->GetKey() == Key) return i;
  return -1;
}

IPtr<IKVItem> TKVItemList::ItemByKey(int32_t Key) {
  const int32_t index = IndexOfKey(Key);
  return index < 0 ? IPtr<IKVItem>() : GetItem(index);
}

}  // namespace app
