#include "Common.Math.Helper.Vector.h"

namespace common {

double TVectorHelper::ScalarMultiply(const TPoint2D& A, const TPoint2D& B) { return A.X * B.X + A.Y * B.Y; }

}  // namespace common
