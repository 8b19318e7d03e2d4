/*
 * Stores contour sides by value in list order and checks each index before touching the storage.
 */
#include "Unit_TMyVectorList.h"

#include <utility>

#include "Unit_CommonExceptions.h"

namespace common {

void TMyVectorList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
}

TMyVector& TMyVectorList::GetItems(int32_t Index) {
  CheckIndex(Index);
  return FItems[size_t(Index)];
}

const TMyVector& TMyVectorList::GetItems(int32_t Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)];
}

void TMyVectorList::SetItems(int32_t Index, const TMyVector& Value) { GetItems(Index).Assign(Value); }

// On an empty list the index is -1, so this raises the index error.
TMyVector& TMyVectorList::Last() { return GetItems(Count() - 1); }

int32_t TMyVectorList::Add(const TMyVector& Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

void TMyVectorList::Delete(int32_t Index) {
  CheckIndex(Index);
  // Later sides move down by one: deleting index 1 of four turns 2 and 3 into 1 and 2.
  FItems.erase(FItems.begin() + Index);
}

void TMyVectorList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}

}  // namespace common
