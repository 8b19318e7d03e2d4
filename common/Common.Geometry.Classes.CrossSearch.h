// The crossing search of the point service: whether two sides of outlines cross at a point inside both,
// over all pairs of sides that a rule admits, without testing every pair.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common.Geometry.Light.h"

namespace common {

// The segments A-B and C-D cross at a point inside both (ends, parallel and collinear sides do not count).
bool crossProperly(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D);

// One side of a closed outline for the crossing search: its ends, its index and the outline (0 or 1).
struct TSideRef {
  TLPoint A, B;
  int32_t Index, Owner;
};

// Appends the sides of the closed outline P (side i from point i to point i + 1, the last back to the first).
void addSides(const std::vector<TLPoint>& P, int32_t Owner, std::vector<TSideRef>& Sides);

// Whether crossProperly holds for some pair of Sides that IsPair admits: the answer of the loops over all
// pairs. Sides are passed to crossProperly and IsPair in the order (Owner, Index), as those loops do.
bool anyProperCross(std::vector<TSideRef> Sides, const std::function<bool(const TSideRef&, const TSideRef&)>& IsPair);

}  // namespace common
