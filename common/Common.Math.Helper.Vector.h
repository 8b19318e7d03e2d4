// Vector operations on plane points.
#pragma once

#include "Common.Math.Geometry.h"

namespace common {

struct TVectorHelper {
  TVectorHelper() = delete;
  // A.X * B.X + A.Y * B.Y
  static double ScalarMultiply(const TPoint2D& A, const TPoint2D& B);
};

}  // namespace common
