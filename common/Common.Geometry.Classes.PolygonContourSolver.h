// Outer contours of a set of polygons that tile a region edge to edge.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.InnerTypes.h"

namespace common {

// Sides that two polygons have in common (the same two point objects) disappear; the remaining sides are
// chained into closed contours. Vertices are matched by identity, not by coordinates.
class TPolygonContourSolver {
 public:
  // The contours as new polygons (no notifier) holding the source polygons' point objects; the walk runs
  // against the direction of the sources (clockwise contours for counter-clockwise sources).
  // ECEInvalidValue when the remaining sides do not close.
  IPtr<IKVPolygonList> Solve(const IPtr<IKVPolygonList>& Polygons);

  // The groups of connected lines, each in the order its lines are first reached by a depth-first walk
  // from its lowest line (exposed for tests).
  static std::vector<std::vector<int32_t>> GetLineGroups(const std::vector<TLineRec>& Lines, int32_t NodeCount);
};

}  // namespace common
