// The nearest of a fixed set of points, found through a grid index instead of a scan over all of them: for the
// lookups that parallel loops make at every node (the column of a jet field under a node). The index is laid
// out once and only read afterwards, so any number of threads may ask it at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common.Geometry.GridIndex.h"

namespace common {

class TNearestPointIndex {
 public:
  TNearestPointIndex() = default;
  explicit TNearestPointIndex(std::vector<TGridIndex::TPoint> Points);

  // The point with the least dx² + dy² (dx, dy from the query point to it, in double) and, among equal ones,
  // the lowest index: the answer of a scan over the points in order that keeps the first of equal distances.
  // A point with a NaN coordinate is never taken; -1 when none is taken or the query point has a NaN.
  int32_t Nearest(double X, double Y) const;

  size_t Count() const { return FPoints.size(); }
  const TGridIndex::TPoint& Point(size_t Index) const { return FPoints[Index]; }

 private:
  std::vector<TGridIndex::TPoint> FPoints;
  TGridIndex FGrid;
};

}  // namespace common
