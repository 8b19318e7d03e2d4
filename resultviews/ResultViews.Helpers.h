// Small helpers shared by the colour-field classes: copying the caller's arrays in, checked element
// access, and cloning a list into a new list of the same class.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Interfaces.h"
#include "Unit_CommonExceptions.h"

namespace resultviews::detail {

// The number of entries that Count items of Per entries each take; a negative count is refused.
inline size_t entryCount(int32_t Count, size_t Per) {
  if (Count < 0) throw common::EArgumentOutOfRangeException();
  return size_t(Count) * Per;
}

// The caller's array of Size entries must be readable: nil only when it is empty.
template <class T>
void checkSource(const T* Source, size_t Size) {
  if (Size > 0 && !Source) throw common::EArgumentOutOfRangeException();
}

// Copies Size entries from the caller's memory: the object never keeps the caller's pointer.
template <class T>
void copyIn(std::vector<T>& Dest, const T* Source, size_t Size) {
  if (Size == 0)
    Dest.clear();
  else
    Dest.assign(Source, Source + Size);
}

template <class T>
const T& checkedAt(const std::vector<T>& Values, int32_t Index) {
  if (Index < 0 || size_t(Index) >= Values.size()) throw common::EArgumentOutOfRangeException();
  return Values[size_t(Index)];
}

// A pointer to the first entry, nil for an empty array.
template <class T>
const T* firstOf(const std::vector<T>& Values) {
  return Values.empty() ? nullptr : Values.data();
}

// A new list of class TList holding the items of Source in order (the items are shared).
template <class TList, class TSource>
common::IPtr<TList> cloneInto(TSource* Source) {
  auto result = common::Make<TList>();
  const int32_t count = Source->GetCount();
  for (int32_t i = 0; i < count; ++i) result->Add(Source->GetItem(i));
  return result;
}

}  // namespace resultviews::detail
