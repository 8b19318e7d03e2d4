// The list of contour sides; it owns its vectors (they are held by value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Unit_TMyVector.h"

namespace common {

class TMyVectorList {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // Index errors raise EArgumentOutOfRangeException.
  TMyVector& GetItems(int32_t Index);
  const TMyVector& GetItems(int32_t Index) const;
  void SetItems(int32_t Index, const TMyVector& Value);
  TMyVector& operator[](int32_t Index) { return GetItems(Index); }
  const TMyVector& operator[](int32_t Index) const { return GetItems(Index); }
  TMyVector& Last();

  int32_t Add(const TMyVector& Value);
  void Delete(int32_t Index);
  void Exchange(int32_t Index1, int32_t Index2);
  void Clear() { FItems.clear(); }

 private:
  void CheckIndex(int32_t Index) const;

  std::vector<TMyVector> FItems;
};

}  // namespace common
