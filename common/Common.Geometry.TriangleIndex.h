// The triangle of a point among fixed triangles, found through a grid of the triangles' boxes instead of a scan
// over all of them: for the lookups that parallel loops make at every node (the triangle of a jet field under a
// node). The index is made once and only read afterwards, so any number of threads may ask it at the same time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Light.h"

namespace common {

class TTriangleIndex {
 public:
  using TCorners = std::array<TLPoint, 3>;

  TTriangleIndex() = default;
  explicit TTriangleIndex(std::vector<TCorners> Triangles);

  // What TriangleOfPoint answers over the triangles in their order: the first that holds P, its sides included;
  // else the first of the nearest (FirstOfNearest at the scale of P); -1 when there is none or P is not finite.
  int32_t TriangleOf(const TLPoint& P) const;

  size_t Count() const { return FTriangles.size(); }

 private:
  double Distance(int32_t Index, const TLPoint& P) const;

  std::vector<TCorners> FTriangles;
  TGridIndex FGrid;
};

}  // namespace common
