#include "Common.Geometry.Light.h"

#include <algorithm>

#include "Common.Helper.Float.h"
#include "Common.Math.Types.h"

namespace common {

TLPoint TLPoint::Make(double X, double Y) { return {X, Y}; }

bool TLPoint::IsEqual(double AX, double AY) const {
  return TFloatHelper::SameValue(X, AX) && TFloatHelper::SameValue(Y, AY);
}

bool TLPoint::IsEqual(const TLPoint& Point) const { return IsEqual(Point.X, Point.Y); }

double TLPoint::Length() const { return hypotenuse(X, Y); }

TRange1 TRange1::Make(double X1, double X2) { return {X1, X2}; }

namespace {

// Value within [Lo, Hi], bounds compared at the default resolution; NaN is never within.
bool within(double Value, double Lo, double Hi) {
  const int toLo = compareValue(Value, Lo), toHi = compareValue(Value, Hi);
  return (toLo == 0 || toLo == 1) && (toHi == 0 || toHi == -1);
}

}  // namespace

bool TRange1::IsIntersect(const TRange1& Range) const {
  double lo = X1, hi = X2, c = Range.X1, d = Range.X2;
  if (lo > hi) std::swap(lo, hi);
  if (c > d) std::swap(c, d);
  // The other range's ends within this one, or this one's ends within the other (a range that contains
  // this one overlaps it too).
  return within(c, lo, hi) || within(d, lo, hi) || within(lo, c, d) || within(hi, c, d);
}

}  // namespace common
