// A Delaunay mesh of distinct points by insertion along a space-filling curve, with exact orientation and
// circle tests: a guide for the Delaunay triangulator, which asks it which point lies across an edge.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common {

class TStopQuery;

// Exact signs (+1, 0, -1) for finite coordinates whose magnitudes are 0 or within [1e-30, 1e30] (beyond that
// products may leave the range of doubles): Orient > 0 when C lies to the left of A->B; InCircle > 0 when D lies
// inside the circle through A, B, C, which run counter-clockwise.
int exactOrient(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C);
int exactInCircle(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D);
// The exact sign of the dot product (B - A)·(D - C), under the same range as the tests above.
int exactDot(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D);
// Whether every coordinate is in the range the exact tests allow.
bool isExactlyTestable(const std::vector<TPoint2D>& Points);
bool isExactlyTestable(const TPoint2D& P);

// The error of a determinant of two products of differences of doubles, (x1 - x2)(y3 - y4) - (y1 - y2)(x3 - x4),
// worked one rounded operation at a time, as a share of the sum of the two products' magnitudes, doubled: a
// value beyond it has the sign of the exact determinant (for coordinates the exact tests allow).
constexpr double kOrientErrorShare = 2 * (3 + 16 * 0x1p-53) * 0x1p-53;
// The same for the circle test's determinant about D (exactInCircle), as a share of its permanent (the sum of the
// magnitudes of its products): a value beyond it has the sign of the exact determinant.
constexpr double kInCircleErrorShare = 2 * (10 + 96 * 0x1p-53) * 0x1p-53;

class TDelaunayMesh {
 public:
  // Meshes the points, which must be distinct and exactly testable; false when they are all on one line or
  // the walk or the mesh grows beyond its bounds (the mesh is then empty).
  bool Build(const std::vector<TPoint2D>& Points, const TStopQuery* Stop = nullptr);
  // The last Build ended because Stop asked for it (the mesh is then empty).
  bool IsStopped() const { return FIsStopped; }

  // Near-ties: a quad of two triangles whose fourth corner lies on the circle through the other three within
  // the tie band Tolerance (CircleSide; CircleTieShare for the meshes) has two diagonals of (almost) the same
  // right; the exact tests choose between them by the rounding of the coordinates. Each such quad takes the
  // diagonal through its corner that lies first along a fixed direction (TieFirst), so that equal cells turned
  // or moved alike take the same diagonal. Axis: the X axis of the tie rule's frame ((1, 0): the plane's own axes; a mesh that takes it from
  // its own outline decides alike however it is turned). The number of flips made.
  int64_t SettleTies(double Tolerance, const TPoint2D& Axis = TPoint2D{1, 0});

  // The point across the edge A->B: the third corner of the mesh's counter-clockwise triangle that runs
  // B->A, which lies to the right of A->B; -1 when A->B is not an edge of the mesh or is on its hull.
  int32_t ApexRightOf(int32_t A, int32_t B) const;

  // The mesh's triangles (counter-clockwise), for the tests.
  std::vector<std::vector<int32_t>> Triangles() const;

 private:
  struct TTri {
    int32_t V[3];  // counter-clockwise; the outer vertex (index FGhost) in a hull triangle
    int32_t N[3];  // the neighbour across the side opposite V[i]
  };

  bool IsInCircle(const TTri& T, const TPoint2D& Q) const;
  // Flips the side I of triangle T with its neighbour when the quad is a near-tie whose chosen diagonal is the
  // other one and both new triangles turn counter-clockwise.
  bool SettleSide(int32_t T, int I, double Tolerance, const TPoint2D& Axis);
  bool Insert(int32_t Q, int32_t& Last);
  // Which triangle has each point as a corner (for ApexRightOf).
  void IndexCorners();

  const std::vector<TPoint2D>* FP = nullptr;
  int32_t FGhost = 0;
  std::vector<TTri> FTris;
  std::vector<int32_t> FFree;
  std::vector<int32_t> FCorner;  // per point: a triangle that has it as a corner
  // Insertion scratch.
  struct TSide {
    int32_t U, W, Outer;
  };
  std::vector<TSide> FSides;
  std::vector<int32_t> FCavity, FMark, FNew, FStartOf;
  int32_t FMarkValue = 0;
  int64_t FSteps = 0;
  bool FIsStopped = false;
};

// Whether A comes before B by the tie rule (IsTieFirst) in the frame whose X axis points along Axis.
bool TieFirst(const TPoint2D& A, const TPoint2D& B, const TPoint2D& Axis = TPoint2D{1, 0});

}  // namespace common
