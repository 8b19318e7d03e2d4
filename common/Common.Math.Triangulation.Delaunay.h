// Delaunay triangulation of a point set, built outwards from one hull edge: for every edge of the advancing
// front the mate is the point on its outer (right) side whose circle through the edge's ends is smallest.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Triangulation.h"

namespace common {

class TStopQuery;

// For each point the first point that is the same point (IsSamePoint: within the rounding of the coordinates),
// or itself. Points are taken in index order and each merges the later ones equal to it that are not merged yet:
// a point equal only to a point that was itself taken as equal to an earlier one stays apart. The coordinates must be finite. IsPlain:
// every pair is compared (the reference of the tests); otherwise points are found through a sort, with the same
// answer.
std::vector<int32_t> FirstOfEqualPoints(const std::vector<TPoint2D>& P, bool IsPlain = false);

class TTriangulatorDelaunay_Incremental : public TTriangulator {
 public:
  using TTriangulator::TTriangulator;


 protected:
  // The mate of an edge is searched through a grid of points and triangles, which gives the triangles of the
  // search among all points in the same order; points with coordinates beyond the grid's reach (NaN, huge)
  // are searched among all points. True searches among all points always (the reference of the tests).
  virtual bool IsPlainSearch() const { return false; }
  // The grid search takes each edge's first candidate from a Delaunay mesh of the points built beforehand
  // (insertion along a space-filling curve, exact tests); the search then gives the mate it gives without it.
  // False leaves the mesh out (the reference of the tests).
  virtual bool IsMeshGuided() const { return true; }

  // Fewer than three points give no triangle; three give that one triangle over its own three points
  // (whatever their orientation); more give counter-clockwise triangles over the caller's array.
  void Calc() override;

 private:
  int32_t FSwapPointIndex = 0;
  int32_t FTriangleCount = 0;
};

// The Delaunay triangulation of the distinct points (the first of equal points stands for them, as in the
// search above) by the exact mesh (TDelaunayMesh): every point in, in time n log n at any angle and place.
// Quads whose corners lie on one circle within the tie band (CircleSide with CircleTieShare) take the diagonal
// of the geometric rule (TDelaunayMesh::SettleTies), not one of the rounding. Each triangle runs counter-clockwise from its
// first corner by TieFirst, and the triangles are ordered by their corners by TieFirst, so that neither the
// order of the points nor the order of insertion shows in the result. The tie rule's frame is the plane's own
// unless SetTieAxis gives one (a mesh that takes it from its outline then decides alike however it is turned). Fewer than three points give no
// triangle, three that one triangle over its own three points (as the search gives them); points on one line
// none. Coordinates beyond the exact tests' range are given to the search.
class TTriangulatorDelaunay_Exact : public TTriangulator {
 public:
  using TTriangulator::TTriangulator;

  // Asked between the points: a stop leaves no triangles and the result stale; IsStopped tells.
  void SetStop(const TStopQuery* Value) { FStop = Value; }
  // The X axis of the tie rule's frame (any length but 0); the next calculation takes it.
  void SetTieAxis(const TPoint2D& Value) {
    FTieAxis = Value;
    MarkStale();
  }
  bool IsStopped() const { return FIsStopped; }

 protected:
  void Calc() override;

 private:
  const TStopQuery* FStop = nullptr;
  bool FIsStopped = false;
  TPoint2D FTieAxis{1, 0};
};

}  // namespace common
