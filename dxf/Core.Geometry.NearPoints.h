// The search behind duplicate removal: which earlier point each point merges into. Kept apart from the
// geometry classes so that the spatial index behind it can be exchanged without touching them.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace dxf {

// A agrees with B within Distance: |A - B| <= Distance, Distance 0 standing for the default tolerance
// max(min(|A|, |B|) * 1e-12, 1e-12). NaN agrees with nothing; a negative or NaN distance lets nothing agree.
inline bool IsAgree(double A, double B, double Distance) {
  if (Distance == 0) Distance = std::fmax(std::fmin(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  return std::fabs(A - B) <= Distance;
}

struct TNearPoint {
  double X, Y, Z;
};

// Point A near point B: X, Y and Z agree within Distance, tested in this order.
inline bool IsNearPoint(const TNearPoint& A, const TNearPoint& B, double Distance) {
  return IsAgree(A.X, B.X, Distance) && IsAgree(A.Y, B.Y, Distance) && IsAgree(A.Z, B.Z, Distance);
}

// For every point, the index of the first earlier point that is near it and has not itself been merged, or
// its own index when there is none: a point that survives is never merged, and merging does not follow
// merged points. The result of comparing each surviving point with every later one, in order.
std::vector<int32_t> FindMergeTargets(const std::vector<TNearPoint>& Points, double Distance);

}  // namespace dxf
