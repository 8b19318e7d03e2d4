// The convex hull of a set of points as the calculation needs it: its corners only, each once, robust against
// rows that are straight only up to rounding; and the thin triangles that a triangulation leaves along its hull.
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Math.Geometry.h"

namespace common {

// The corners of the convex hull of Points (indices), counter-clockwise from the least point by X, then Y, by the
// monotone chain over the points sorted so. A point within GeoTolerance of the segment between its neighbours
// (Common.Geometry.Predicates) is no corner and is left out, so that a row turned off the axes gives one side;
// however the rounding turns a triple, the chains stay sorted and the hull goes round once. Scale is the magnitude
// of the coordinates that the points were taken relative to (0 for points given as they are). Repeated points
// count once (the first of them); points with a NaN coordinate are skipped; points without area give at most two.
std::vector<int32_t> ConvexHullCorners(const std::vector<TPoint2D>& Points, double Scale = 0);

// Takes out, layer by layer from the outside, the thin triangles along the hull of a triangulation over one point
// array: a triangle with a side on the boundary whose opposite corner projects onto that side and lies closer to it
// than an eighth of its length. Points a little inside a row on the boundary (drawn a hair off their line) would
// otherwise close the row with such slivers and become inner points whose slivers give them no area. A triangle
// stays when one of its corners has no other triangle. The triangles beyond a side of one taken out are looked at
// again, the last put first; the time is linear in the triangles (their sides are found by counting sorts).
void PeelThinHullTriangles(std::vector<TTriangle>& Triangles);
// The same peel over flat arrays: three corners a triangle (indices into Points); true for each triangle taken out.
std::vector<bool> ThinHullTriangles(const std::vector<TPoint2D>& Points, const std::vector<int32_t>& Corners);

}  // namespace common
