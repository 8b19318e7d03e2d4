#include "Common.Geometry.NearestPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace common {

TNearestPointIndex::TNearestPointIndex(std::vector<TGridIndex::TPoint> Points) : FPoints(std::move(Points)) {
  FGrid.Build(FPoints);
}

int32_t TNearestPointIndex::Nearest(double X, double Y) const {
  if (FPoints.empty() || std::isnan(X) || std::isnan(Y)) return -1;
  const TGridBox& bounds = FGrid.Bounds();
  const bool hasBounds = bounds.XMin <= bounds.XMax;
  // From this radius on the box holds every laid-out point, and the whole set is asked instead.
  const double whole = hasBounds ? std::max({std::fabs(X - bounds.XMin), std::fabs(X - bounds.XMax),
                                             std::fabs(Y - bounds.YMin), std::fabs(Y - bounds.YMax)})
                                 : 0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double radius = FGrid.CellAt(X, Y);
  if (!(radius > 0) || !std::isfinite(radius)) radius = 1;
  for (;;) {
    const bool isWhole = !hasBounds || !(radius < whole);
    double best = 0;
    int32_t bestId = -1;
    // The candidates come in no order: the lower index decides between equal distances, as a scan would.
    FGrid.ForEachCandidate(isWhole ? TGridBox{nan, nan, nan, nan}
                                   : TGridBox{X - radius, Y - radius, X + radius, Y + radius},
                           [&](int32_t Id) {
                             const TGridIndex::TPoint& p = FPoints[size_t(Id)];
                             const double dx = X - p.X, dy = Y - p.Y, d = dx * dx + dy * dy;
                             if (std::isnan(d)) return;
                             if (bestId < 0 || d < best || (d == best && Id < bestId)) {
                               best = d;
                               bestId = Id;
                             }
                           });
    if (isWhole) return bestId;
    // Every point as near as the best lies inside the box, with room for the rounding of the box's bounds and
    // of the distances, so that equal distances are all seen.
    const double slack = 1e-12 * (1 + std::fabs(X) + std::fabs(Y) + radius);
    if (bestId >= 0 && std::sqrt(best) < radius - slack) return bestId;
    radius *= 2;
  }
}

}  // namespace common
