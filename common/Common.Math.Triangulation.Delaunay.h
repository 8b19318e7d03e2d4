// Delaunay triangulation of a point set, built outwards from one hull edge: for every edge of the advancing
// front the mate is the point on its outer (right) side whose circle through the edge's ends is smallest.
#pragma once

#include <cstdint>

#include "Common.Math.Triangulation.h"

namespace common {

class TTriangulatorDelaunay_Incremental : public TTriangulator {
 public:
  using TTriangulator::TTriangulator;

  // The mate of an edge is searched among all points (quadratic) when True; otherwise through a uniform
  // grid of points and triangles, which gives the same triangles in the same order. Points that are not
  // all finite and pairwise distinct are always searched the plain way.
  bool IsPlainSearch() const { return FIsPlainSearch; }
  void SetIsPlainSearch(bool Value) { FIsPlainSearch = Value; }

 protected:
  // Fewer than three points give no triangle; three give that one triangle over its own three points
  // (whatever their orientation); more give counter-clockwise triangles over the caller's array.
  void Calc() override;

 private:
  bool FIsPlainSearch = false;
  int32_t FSwapPointIndex = 0;
  int32_t FTriangleCount = 0;
};

}  // namespace common
