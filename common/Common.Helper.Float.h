// Comparisons with tolerance, clamps, relative differences and sorting of floating-point values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace common {

// The resolution comparison of one precision: |A - B| <= Epsilon, where Epsilon 0 asks for Resolution,
// scaled by the smaller magnitude when that is larger than 1. Two equal infinities are the same value; a NaN
// equals nothing (the rule of the geometry records; TFloatHelper::SameValue adds its own for NaN).
template <class F>
bool resolutionSame(F A, F B, F Epsilon, F Resolution) {
  if (A == B) return true;  // two equal infinities, whose difference is NaN
  if (std::isinf(A) || std::isinf(B)) return false;  // an infinity would make the default resolution infinite
  if (Epsilon == 0) Epsilon = std::max(Resolution, Resolution * std::min(std::fabs(A), std::fabs(B)));
  return std::fabs(A - B) <= Epsilon;
}

struct TFloatHelper {
  TFloatHelper() = delete;

  // Both NaN: equal; one NaN: not equal; otherwise |A - B| <= Epsilon, where Epsilon 0 asks for the
  // default resolution of the precision (1e-4 single, 1e-12 double, 1e-16 extended, scaled by the smaller
  // magnitude when that is larger than 1). Two equal infinities are the same value.
  static bool SameValue(float A, float B, float Epsilon = 0);
  static bool SameValue(double A, double B, double Epsilon = 0);
  static bool SameValue(long double A, long double B, long double Epsilon = 0);

  static double ZeroIfNan(double Value);

  // The signed value of smaller (larger) magnitude; a tie gives B.
  static float MinByAbs(float A, float B);
  static double MinByAbs(double A, double B);
  static long double MinByAbs(long double A, long double B);
  static float MaxByAbs(float A, float B);
  static double MaxByAbs(double A, double B);
  static long double MaxByAbs(long double A, long double B);

  // The smaller (larger) of the two magnitudes.
  static float AbsMin(float A, float B);
  static double AbsMin(double A, double B);
  static long double AbsMin(long double A, long double B);
  static float AbsMax(float A, float B);
  static double AbsMax(double A, double B);
  static long double AbsMax(long double A, long double B);

  // First index of Value (doubles by SameValue, so NaN finds NaN), -1 when absent.
  static int32_t IndexOf(const std::vector<int32_t>& Values, int32_t Value);
  static int32_t IndexOf(const std::vector<double>& Values, double Value);
  // First index of the smallest (largest) element, -1 for an empty array.
  static int32_t IndexOfMin(const std::vector<int32_t>& Values);
  static int32_t IndexOfMin(const std::vector<double>& Values);
  static int32_t IndexOfMax(const std::vector<int32_t>& Values);
  static int32_t IndexOfMax(const std::vector<double>& Values);

  // Relative difference to the mean of A and B (to A when the signs differ); 0 for two NaN, NaN for one.
  static double RelDifference(double A, double B);
  // Relative difference to A.
  static double RelDifferenceBy1(double A, double B);
  // |A - B|, NaN when either is NaN.
  static double AbsDifference(double A, double B);

  static double ForceInRange(double MinValue, double MaxValue, double Value);
  static double ForceNonNegative(double Value);
  static double ForceNonPositive(double Value);
  // Value between the two bounds given in either order; a value equal to a bound (SameValue with Eps)
  // gives IsIncludeBounds.
  static bool SmartInRange(double Value, double ValueBound1, double ValueBound2, bool IsIncludeBounds,
                           double Eps = 0);
  static void Exchange(double& A, double& B);
  static void ForceMinMax(double& MinValue, double& MaxValue);
  static void ForceMinMax(double MinValue, double MaxValue, double& UMinValue, double& UMaxValue);

  // Stable sorted copies: equal values keep their input order in both directions.
  static std::vector<double> Sort(const std::vector<double>& Source, bool IsAsc);
  static std::vector<int32_t> Sort(const std::vector<int32_t>& Source, bool IsAsc);
  static std::vector<int32_t> SortIndices(const std::vector<double>& Source, bool IsAsc);
  // Copy without repeated values (exact equality, NaN equal only to NaN); the first occurrence of each
  // value is kept, in input order.
  static std::vector<double> DeleteDuplicates(const std::vector<double>& Source);
  // False for an empty array; otherwise every element SameValue with the first.
  static bool IsAllEqual(const std::vector<double>& Values);
};

}  // namespace common
