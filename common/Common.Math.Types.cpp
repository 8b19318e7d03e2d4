#include "Common.Math.Types.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "Common.Helper.Float.h"

namespace common {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2 * std::numbers::pi;
// Up to this magnitude the angle is brought into range turn by turn, as it always was; beyond it the
// turns are first removed at once (a loop would take too long or, once 2π is below the spacing of the
// doubles, never end).
constexpr double loopLimit = 64 * twoPi;
}  // namespace

double VectorAngle(double DX, double DY) {
  if (DX > 0) {
    const double a = std::atan(DY / DX);
    return DY < 0 ? a + twoPi : a;
  }
  if (DX < 0) return std::atan(DY / DX) + pi;
  if (DY > 0) return pi / 2;
  if (DY < 0) return 3 * pi / 2;
  return 0;
}

double AngleBetween(double X1, double Y1, double X2, double Y2, double X0, double Y0) {
  const double a1 = VectorAngle(X1 - X0, Y1 - Y0);
  const double a2 = VectorAngle(X2 - X0, Y2 - Y0);
  const double d = NormalizeAngle(a2 - a1);
  return d <= pi ? d : twoPi - d;
}

double NormalizeAngle(double Angle) {
  if (!std::isfinite(Angle)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(Angle) > loopLimit) Angle = std::fmod(Angle, twoPi);
  while (Angle < 0) Angle += twoPi;
  while (Angle >= twoPi) Angle -= twoPi;
  return Angle;
}

long double ArcCos_s(long double X) {
  if (X >= -1 && X <= 1) return std::acos(X);
  if (X < -1) return std::numbers::pi_v<long double>;
  if (X > 1) return 0;
  throw EInvalidArgument("ArcCos_s: Invalid case of X");
}

double LinearInterpolate(double X1, double X2, double Y1, double Y2, double X) {
  return Y1 + (Y2 - Y1) / (X2 - X1) * (X - X1);
}

void SortArrInt(TArrInt& A) { std::sort(A.begin(), A.end()); }

void DeleteDuplicatesArrInt(const TArrInt& Source, TArrInt& Result) {
  TArrInt kept;
  std::unordered_set<int32_t> later;
  for (auto it = Source.rbegin(); it != Source.rend(); ++it)
    if (later.insert(*it).second) kept.push_back(*it);
  Result.assign(kept.rbegin(), kept.rend());
}

bool sameValue(double A, double B, double Epsilon) { return resolutionSame(A, B, Epsilon, 1e-12); }

int compareValue(double A, double B, double Epsilon) {
  if (sameValue(A, B, Epsilon)) return 0;
  if (A < B) return -1;
  if (A > B) return 1;
  return 2;
}

bool isZero(double A, double Epsilon) { return std::fabs(A) <= (Epsilon == 0 ? 1e-12 : Epsilon); }

double hypotenuse(double X, double Y) {
  X = std::fabs(X);
  Y = std::fabs(Y);
  if (std::isinf(X) || std::isinf(Y)) return std::numeric_limits<double>::infinity();
  if (X > Y) std::swap(X, Y);
  if (X == 0) return Y;  // Y NaN stays NaN
  const double q = X / Y;
  return Y * std::sqrt(1 + q * q);
}

}  // namespace common
