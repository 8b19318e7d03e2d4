// Plane angles, the tolerant arc cosine, linear interpolation, integer-array routines, and the plain
// comparisons of doubles at a resolution (NaN never equal) that the geometry records use.
#pragma once

#include "Unit_CommonExceptions.h"
#include "Unit_CommonTypes.h"

namespace common {

// An argument outside the domain of a mathematical routine.
class EInvalidArgument : public Exception {
 public:
  using Exception::Exception;
};

// Polar angle of the vector (DX, DY), radians from the X axis counter-clockwise, in [0, 2π).
double VectorAngle(double DX, double DY);
// Angle at (X0, Y0) between the rays to (X1, Y1) and to (X2, Y2), in [0, π].
double AngleBetween(double X1, double Y1, double X2, double Y2, double X0, double Y0);
// The angle brought into [0, 2π); NaN for an infinite or NaN angle.
double NormalizeAngle(double Angle);
// Arc cosine that takes rounding noise outside [-1, 1] (π below, 0 above); NaN raises EInvalidArgument.
long double ArcCos_s(long double X);
// Y at X on the line through (X1, Y1) and (X2, Y2); X1 must differ from X2.
double LinearInterpolate(double X1, double X2, double Y1, double Y2, double X);
// Sorts A ascending in place.
void SortArrInt(TArrInt& A);
// Source without repeated values; each value stays at its last occurrence, in order.
void DeleteDuplicatesArrInt(const TArrInt& Source, TArrInt& Result);

// |A - B| <= Epsilon, Epsilon 0 asking for max(min(|A|, |B|) * 1e-12, 1e-12); NaN equals nothing.
bool sameValue(double A, double B, double Epsilon = 0);
// 0 when sameValue, otherwise -1 when A < B and +1 when A > B; 2 when A or B is NaN (unordered).
int compareValue(double A, double B, double Epsilon = 0);
// |A| <= Epsilon, Epsilon 0 asking for 1e-12.
bool isZero(double A, double Epsilon = 0);
// Length of the vector (X, Y) without overflow: max * sqrt(1 + (min / max)^2), 0 when both are 0.
double hypotenuse(double X, double Y);

}  // namespace common
