// Comparisons with tolerance, clamps, relative differences and sorting of floating-point values.
#pragma once

namespace common {

struct TFloatHelper {
  TFloatHelper() = delete;

  // Both NaN: equal; one NaN: not equal; otherwise |A - B| <= Epsilon, where Epsilon 0 asks for the
  // default resolution of the precision (1e-4 single, 1e-12 double, 1e-16 extended, scaled by the smaller
  // magnitude when that is larger than 1).
  static bool SameValue(float A, float B, float Epsilon = 0);
  static bool SameValue(double A, double B, double Epsilon = 0);
  static bool SameValue(long double A, long double B, long double Epsilon = 0);
};

}  // namespace common
