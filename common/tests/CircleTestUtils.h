// An independent measure for the circle tests: how far a point lies from a circle, in long double.
#pragma once

#include <cmath>

namespace common::test {

// How far D lies from the circle through A, B and C, as a share of its radius, in long double about A. Any point
// type with X and Y.
template <class TPoint>
long double circleOffset(const TPoint& A, const TPoint& B, const TPoint& C, const TPoint& D) {
  const long double bx = (long double)B.X - A.X, by = (long double)B.Y - A.Y, cx = (long double)C.X - A.X,
                    cy = (long double)C.Y - A.Y, dx = (long double)D.X - A.X, dy = (long double)D.Y - A.Y;
  const long double twice = 2 * (bx * cy - by * cx);
  const long double ox = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / twice;
  const long double oy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / twice;
  const long double radius = std::hypot(ox, oy);
  return std::fabs(std::hypot(dx - ox, dy - oy) - radius) / radius;
}

}  // namespace common::test
