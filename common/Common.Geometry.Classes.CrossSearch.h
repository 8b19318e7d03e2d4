// The crossing search of the point service: whether sides of closed outlines cross at a point inside both,
// answered as the loops over all pairs of sides answer, without testing every pair.
#pragma once

#include <vector>

#include "Common.Geometry.Light.h"

namespace common {

// The segments A-B and C-D cross at a point inside both (ends, parallel and collinear sides do not count).
bool crossProperly(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D);

// Whether two sides of the closed outline P cross (side i runs from point i to point i + 1, the last back to
// the first; sides next to each other are not compared). False for three points or fewer.
bool anySelfCross(const std::vector<TLPoint>& P);
// Whether a side of the closed outline P crosses a side of the closed outline Q.
bool anyCrossBetween(const std::vector<TLPoint>& P, const std::vector<TLPoint>& Q);

}  // namespace common
