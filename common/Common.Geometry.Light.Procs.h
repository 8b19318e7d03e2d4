// Operations over the light geometry records.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Geometry.Light.h"

namespace common {

struct TGeometryOperations {
  TGeometryOperations() = delete;
  // Groups of overlapping ranges (indices into Ranges), connected through TRange1::IsIntersect. Groups
  // come in the order of their first index; within a group the seed comes first, then the members in
  // the order found, pass by pass, each pass in ascending index order. Ranges overlapping no other are
  // not reported.
  static std::vector<std::vector<int32_t>> GetRangeIntersections(const std::vector<TRange1>& Ranges);
};

}  // namespace common
