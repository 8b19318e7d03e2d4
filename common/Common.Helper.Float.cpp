#include "Common.Helper.Float.h"

#include <algorithm>
#include <cmath>

namespace common {

namespace {

template <class F>
bool sameWithResolution(F A, F B, F Epsilon, F Resolution) {
  const bool nanA = std::isnan(A), nanB = std::isnan(B);
  if (nanA || nanB) return nanA && nanB;
  if (Epsilon == 0) Epsilon = std::max(Resolution, Resolution * std::min(std::fabs(A), std::fabs(B)));
  return std::fabs(A - B) <= Epsilon;
}

}  // namespace

bool TFloatHelper::SameValue(float A, float B, float Epsilon) { return sameWithResolution<float>(A, B, Epsilon, 1e-4f); }

bool TFloatHelper::SameValue(double A, double B, double Epsilon) {
  return sameWithResolution<double>(A, B, Epsilon, 1e-12);
}

bool TFloatHelper::SameValue(long double A, long double B, long double Epsilon) {
  return sameWithResolution<long double>(A, B, Epsilon, 1e-16L);
}

}  // namespace common
