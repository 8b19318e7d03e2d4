/*
 * Compares, selects, clamps and sorts floating-point numbers with a fixed answer for NaN in most
 * places. The public overloads are thin wrappers over shared templates, so the float, double and
 * long double versions behave alike apart from their resolution. Tolerant equality goes through
 * SameValue, on which searching, range tests and the all-equal test rest. Both sorts of values and
 * the sort of indices take their order from selectionOrder. The functions keep no state between
 * calls.
 */
#include "Common.Helper.Float.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "Common.Math.Types.h"

namespace common {

namespace {

// Two NaN are the same value here, a NaN and a number are not.
template <class F>
bool sameWithResolution(F A, F B, F Epsilon, F Resolution) {
  const bool nanA = std::isnan(A), nanB = std::isnan(B);
  // NaN is settled here, so resolutionSame only receives numbers.
  if (nanA || nanB) return nanA && nanB;
  return resolutionSame(A, B, Epsilon, Resolution);
}

// On equal magnitudes B wins, sign included: for -3 and 3 the result is 3. B is also returned when
// either argument is NaN, since the comparison is then false.
template <class F>
F minByAbs(F A, F B) { return std::fabs(B) > std::fabs(A) ? A : B; }
// Ties go to B here too, but with a NaN on either side the failed comparison returns A.
template <class F>
F maxByAbs(F A, F B) { return std::fabs(B) >= std::fabs(A) ? B : A; }
// With a NaN on either side std::min keeps its first argument, so the result is the magnitude of
// A; absMax does the same.
template <class F>
F absMin(F A, F B) { return std::min(std::fabs(A), std::fabs(B)); }
template <class F>
F absMax(F A, F B) { return std::max(std::fabs(A), std::fabs(B)); }

// The comparison must be strict, so that the first of several equal elements wins. A NaN in first
// place is never beaten: {NaN, 1, 2} gives 0, while later NaN are passed over. An empty array
// gives -1.
template <class T, class Better>
int32_t indexOfBest(const std::vector<T>& Values, Better better) {
  if (Values.empty()) return -1;
  size_t best = 0;
  for (size_t i = 1; i < Values.size(); ++i)
    if (better(Values[i], Values[best])) best = i;
  return int32_t(best);
}

// Zero has a sign of its own, so zero and a positive number do not count as having the same sign.
int signOf(double Value) { return Value > 0 ? 1 : (Value < 0 ? -1 : 0); }

// Steps shared by both relative differences; true when they decide the result.
bool relDifferenceSpecial(double A, double B, double& Result) {
  const bool nanA = std::isnan(A), nanB = std::isnan(B);
  if (nanA || nanB) {
    Result = (nanA && nanB) ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const bool infA = std::isinf(A), infB = std::isinf(B);
  // Equal infinities must be caught before any subtraction, because infinity minus infinity is
  // NaN. Opposite infinities fall through to the next test and give infinity.
  if (infA && infB && A == B) {
    Result = 0;
    return true;
  }
  if (infA || infB) {
    Result = std::numeric_limits<double>::infinity();
    return true;
  }
  if (isZero(A) && isZero(B)) {
    Result = 0;
    return true;
  }
  return false;
}

// The order in which repeated selection of the first smallest (largest) untaken element takes the
// elements. A NaN never wins a comparison, so it is taken exactly when it is the first untaken element;
// every other step takes the next number of the stable order. This gives the same order as the
// selection in n log n.
template <class T>
std::vector<int32_t> selectionOrder(const std::vector<T>& Source, bool IsAsc) {
  const size_t n = Source.size();
  std::vector<int32_t> numbers;
  numbers.reserve(n);
  // Only NaN differs from itself, so this collects the indices of the real numbers.
  for (size_t i = 0; i < n; ++i)
    if (Source[i] == Source[i]) numbers.push_back(int32_t(i));
  if (IsAsc)
    std::stable_sort(numbers.begin(), numbers.end(), [&](int32_t a, int32_t b) { return Source[a] < Source[b]; });
  else
    std::stable_sort(numbers.begin(), numbers.end(), [&](int32_t a, int32_t b) { return Source[a] > Source[b]; });
  // Without NaN the stable order is already the complete answer.
  if (numbers.size() == n) return numbers;

  std::vector<int32_t> result;
  result.reserve(n);
  std::vector<bool> taken(n, false);
  size_t firstUntaken = 0, nextNumber = 0;
  while (result.size() < n) {
    while (taken[firstUntaken]) ++firstUntaken;
    // For {1, NaN, 3, 2} ascending, numbers is 0, 3, 2. Index 0 is taken first, then NaN at 1 is
    // the first untaken element and is taken, then 3 and 2, giving 1, NaN, 2, 3. The index
    // nextNumber stays in range because an untaken number at firstUntaken means numbers still has
    // an entry left.
    const size_t pick = Source[firstUntaken] == Source[firstUntaken] ? size_t(numbers[nextNumber++]) : firstUntaken;
    taken[pick] = true;
    result.push_back(int32_t(pick));
  }
  return result;
}

// Built from the same order as SortIndices, so sorted values and sorted indices match position by
// position.
template <class T>
std::vector<T> sortedCopy(const std::vector<T>& Source, bool IsAsc) {
  std::vector<T> result;
  result.reserve(Source.size());
  for (int32_t i : selectionOrder(Source, IsAsc)) result.push_back(Source[i]);
  return result;
}

}  // namespace

bool TFloatHelper::SameValue(float A, float B, float Epsilon) { return sameWithResolution<float>(A, B, Epsilon, 1e-4f); }

bool TFloatHelper::SameValue(double A, double B, double Epsilon) {
  return sameWithResolution<double>(A, B, Epsilon, 1e-12);
}

bool TFloatHelper::SameValue(long double A, long double B, long double Epsilon) {
  return sameWithResolution<long double>(A, B, Epsilon, 1e-16L);
}

double TFloatHelper::ZeroIfNan(double Value) { return std::isnan(Value) ? 0.0 : Value; }

float TFloatHelper::MinByAbs(float A, float B) { return minByAbs(A, B); }
double TFloatHelper::MinByAbs(double A, double B) { return minByAbs(A, B); }
long double TFloatHelper::MinByAbs(long double A, long double B) { return minByAbs(A, B); }
float TFloatHelper::MaxByAbs(float A, float B) { return maxByAbs(A, B); }
double TFloatHelper::MaxByAbs(double A, double B) { return maxByAbs(A, B); }
long double TFloatHelper::MaxByAbs(long double A, long double B) { return maxByAbs(A, B); }
float TFloatHelper::AbsMin(float A, float B) { return absMin(A, B); }
double TFloatHelper::AbsMin(double A, double B) { return absMin(A, B); }
long double TFloatHelper::AbsMin(long double A, long double B) { return absMin(A, B); }
float TFloatHelper::AbsMax(float A, float B) { return absMax(A, B); }
double TFloatHelper::AbsMax(double A, double B) { return absMax(A, B); }
long double TFloatHelper::AbsMax(long double A, long double B) { return absMax(A, B); }

// Integers are matched exactly, whereas the double overload below uses SameValue and therefore
// also finds a NaN.
int32_t TFloatHelper::IndexOf(const std::vector<int32_t>& Values, int32_t Value) {
  const auto it = std::find(Values.begin(), Values.end(), Value);
  return it == Values.end() ? -1 : int32_t(it - Values.begin());
}

int32_t TFloatHelper::IndexOf(const std::vector<double>& Values, double Value) {
  for (size_t i = 0; i < Values.size(); ++i)
    if (SameValue(Values[i], Value)) return int32_t(i);
  return -1;
}

int32_t TFloatHelper::IndexOfMin(const std::vector<int32_t>& Values) {
  return indexOfBest(Values, [](int32_t a, int32_t b) { return a < b; });
}
int32_t TFloatHelper::IndexOfMin(const std::vector<double>& Values) {
  return indexOfBest(Values, [](double a, double b) { return a < b; });
}
int32_t TFloatHelper::IndexOfMax(const std::vector<int32_t>& Values) {
  return indexOfBest(Values, [](int32_t a, int32_t b) { return a > b; });
}
int32_t TFloatHelper::IndexOfMax(const std::vector<double>& Values) {
  return indexOfBest(Values, [](double a, double b) { return a > b; });
}

double TFloatHelper::RelDifference(double A, double B) {
  double result;
  if (relDifferenceSpecial(A, B, result)) return result;
  const long double sum = (long double)A + (long double)B;
  // Opposite values cancel out and leave no usable mean, so the absolute difference is returned: 2
  // and -2 give 4.
  if (std::fabs(sum) <= 1e-16L) return std::fabs(A - B);
  // In extended precision so that the mean of two large values does not overflow.
  if (signOf(A) == signOf(B)) return double(std::fabs((long double)A - B) / std::fabs(sum / 2));
  // From here on the signs differ, and A becomes the reference: 2 and -1 give 3 / 2 = 1.5. A zero
  // A cannot be a divisor, so 0 and 5 give the plain difference 5. With equal signs the mean is
  // used instead: 90 and 110 give 20 / 100 = 0.2.
  if (isZero(A)) return std::fabs(A - B);
  return std::fabs(A - B) / std::fabs(A);
}

// Always relative to A, so the order of arguments matters: 100 and 110 give 0.1, 110 and 100 about
// 0.091.
double TFloatHelper::RelDifferenceBy1(double A, double B) {
  double result;
  if (relDifferenceSpecial(A, B, result)) return result;
  if (isZero(A)) return std::fabs(A - B);
  return std::fabs(A - B) / std::fabs(A);
}

double TFloatHelper::AbsDifference(double A, double B) {
  if (std::isnan(A) || std::isnan(B)) return std::numeric_limits<double>::quiet_NaN();
  return std::fabs(A - B);
}

// A NaN Value fails both comparisons and comes back unchanged.
double TFloatHelper::ForceInRange(double MinValue, double MaxValue, double Value) {
  if (Value < MinValue) return MinValue;
  if (Value > MaxValue) return MaxValue;
  return Value;
}

double TFloatHelper::ForceNonNegative(double Value) { return Value < 0 ? 0.0 : Value; }
double TFloatHelper::ForceNonPositive(double Value) { return Value > 0 ? 0.0 : Value; }

bool TFloatHelper::SmartInRange(double Value, double ValueBound1, double ValueBound2, bool IsIncludeBounds,
                                double Eps) {
  // The bounds are tested with tolerance first, so without IsIncludeBounds a value just inside a
  // bound is rejected too, and with it one just outside is accepted.
  if (SameValue(Value, ValueBound1, Eps) || SameValue(Value, ValueBound2, Eps)) return IsIncludeBounds;
  // The bounds may come in either order: 5 and 1 are read as the range 1 to 5.
  const double lo = std::min(ValueBound1, ValueBound2), hi = ValueBound1 < ValueBound2 ? ValueBound2 : ValueBound1;
  return lo <= Value && Value <= hi;
}

void TFloatHelper::Exchange(double& A, double& B) { std::swap(A, B); }

void TFloatHelper::ForceMinMax(double& MinValue, double& MaxValue) {
  // A NaN in either place makes the comparison false and leaves the pair as it is.
  if (MinValue > MaxValue) Exchange(MinValue, MaxValue);
}

void TFloatHelper::ForceMinMax(double MinValue, double MaxValue, double& UMinValue, double& UMaxValue) {
  UMinValue = MinValue;
  UMaxValue = MaxValue;
  ForceMinMax(UMinValue, UMaxValue);
}

std::vector<double> TFloatHelper::Sort(const std::vector<double>& Source, bool IsAsc) {
  return sortedCopy(Source, IsAsc);
}

std::vector<int32_t> TFloatHelper::Sort(const std::vector<int32_t>& Source, bool IsAsc) {
  return sortedCopy(Source, IsAsc);
}

std::vector<int32_t> TFloatHelper::SortIndices(const std::vector<double>& Source, bool IsAsc) {
  return selectionOrder(Source, IsAsc);
}

// Keeps the first occurrence of each value in the original order. Equality is exact, so values
// that SameValue would treat as equal both stay.
std::vector<double> TFloatHelper::DeleteDuplicates(const std::vector<double>& Source) {
  std::vector<double> result;
  std::unordered_set<double> seen;  // 0 and -0 compare and hash equal
  bool seenNaN = false;
  for (double value : Source) {
    // NaN is unequal to itself, so the set would accept each one as new; the flag lets only the
    // first through.
    if (std::isnan(value)) {
      if (seenNaN) continue;
      seenNaN = true;
    } else if (!seen.insert(value).second) {
      continue;
    }
    result.push_back(value);
  }
  return result;
}

bool TFloatHelper::IsAllEqual(const std::vector<double>& Values) {
  // Needed because all_of returns true for an empty range.
  if (Values.empty()) return false;
  // Each value is compared with the first one, not with its neighbours, so small steps cannot add
  // up unnoticed. An array of NaN alone counts as equal.
  return std::all_of(Values.begin(), Values.end(), [&](double v) { return SameValue(v, Values.front()); });
}

}  // namespace common
