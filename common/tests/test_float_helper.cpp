/*
 * Checks numeric helpers on hand-picked values and compares several of them with slower or
 * independent calculations. Comparison tests fix tolerance, NaN and infinity rules, which the
 * search and duplicate tests then exercise on arrays. Sorting is compared with a quadratic
 * reference that returns indices, so that the order of equal elements is checked as well as their
 * values. Angle functions are compared with atan2 on pseudo-random input from fixed seeds. The
 * tests share only constants and the two local helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "Common.Helper.Float.h"
#include "Common.Math.Types.h"

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Pi = std::numbers::pi;

// Sorting by repeated scans as the helpers have always defined it: for each output position the first
// untaken element is the candidate and a later untaken one replaces it only when strictly better.
template <class T>
std::vector<int32_t> selectionSortIndices(const std::vector<T>& source, bool isAsc) {
  std::vector<bool> taken(source.size(), false);
  std::vector<int32_t> result;
  // At position pos exactly size - pos elements are still untaken, so the inner scan finds a
  // candidate and cand is not -1 when it is used as an index below.
  for (size_t pos = 0; pos < source.size(); ++pos) {
    int32_t cand = -1;
    for (size_t i = 0; i < source.size(); ++i) {
      if (taken[i]) continue;
      // Comparisons with NaN are false, so a NaN that becomes the candidate stays, and a NaN met
      // later never replaces one. Ascending {2, NaN, 3, 1} therefore gives indices 3, 0, 1, 2: NaN
      // is taken as soon as it is the first element left.
      if (cand < 0 || (isAsc ? source[i] < source[cand] : source[i] > source[cand])) cand = int32_t(i);
    }
    taken[cand] = true;
    result.push_back(cand);
  }
  return result;
}

// Bitwise comparison of two double arrays, so that NaN matches NaN and -0 differs from 0.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // The sizes must match first, because the loop indexes b with the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return false;
  return true;
}

}  // namespace

TEST(FloatHelper, SameValueAtTheDefaultResolutionOfEachPrecision) {
  // The pair brackets the double resolution near 1: a gap of 1e-13 is ignored and one of 1e-11 is
  // not. At zero a purely relative tolerance would vanish, yet 1e-12 still counts as equal there.
  EXPECT_TRUE(TFloatHelper::SameValue(1.0, 1 + 1e-13));
  EXPECT_FALSE(TFloatHelper::SameValue(1.0, 1 + 1e-11));
  EXPECT_TRUE(TFloatHelper::SameValue(0.0, 1e-12));
  EXPECT_TRUE(TFloatHelper::SameValue(NaN, NaN));
  EXPECT_FALSE(TFloatHelper::SameValue(NaN, 1.0));
  EXPECT_FALSE(TFloatHelper::SameValue(1.0, NaN));
  // The resolution grows with the smaller magnitude.
  EXPECT_TRUE(TFloatHelper::SameValue(1e6, 1e6 + 1e-7));
  EXPECT_FALSE(TFloatHelper::SameValue(1e6, 1e6 + 1e-5));
  EXPECT_TRUE(TFloatHelper::SameValue(1.0, 1.05, 0.1));
  EXPECT_TRUE(TFloatHelper::SameValue(1.0f, 1.00005f));
  EXPECT_FALSE(TFloatHelper::SameValue(1.0f, 1.0002f));
  // Where long double has more bits than double, the two arguments really differ; where it has the
  // same format, the sum rounds to 1 and the check holds trivially.
  EXPECT_TRUE(TFloatHelper::SameValue(1.0L, 1.0L + 1e-17L));
  EXPECT_FALSE(TFloatHelper::SameValue(1.0L, 1.0L + 1e-15L));
  EXPECT_TRUE(TFloatHelper::SameValue(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()));
}

TEST(FloatHelper, SameValueOfEqualInfinitiesIsTrue) {
  // Inf - Inf is NaN, so a test on the difference alone would call equal infinities different.
  // IndexOf below depends on the same rule.
  EXPECT_TRUE(TFloatHelper::SameValue(Inf, Inf));
  EXPECT_TRUE(TFloatHelper::SameValue(-Inf, -Inf));
  EXPECT_FALSE(TFloatHelper::SameValue(Inf, -Inf));
  EXPECT_FALSE(TFloatHelper::SameValue(Inf, 1e308));
  EXPECT_EQ(TFloatHelper::IndexOf(std::vector<double>{1, Inf}, Inf), 1);
}

TEST(FloatHelper, ByAbsAndClamps) {
  // Both magnitudes are 2, and both functions return 2.0, here the second argument. The ByAbs
  // functions return the argument with its sign, as with -1.0 and -3.0 below, while AbsMin and
  // AbsMax return the bare magnitude.
  EXPECT_EQ(TFloatHelper::MinByAbs(-2.0, 2.0), 2.0);
  EXPECT_EQ(TFloatHelper::MaxByAbs(-2.0, 2.0), 2.0);
  EXPECT_EQ(TFloatHelper::MinByAbs(-1.0, 2.0), -1.0);
  EXPECT_EQ(TFloatHelper::MaxByAbs(-3.0f, 2.0f), -3.0f);
  EXPECT_EQ(TFloatHelper::MinByAbs(2.0L, -1.0L), -1.0L);
  EXPECT_EQ(TFloatHelper::AbsMin(-3.0, 2.0), 2.0);
  EXPECT_EQ(TFloatHelper::AbsMax(-3.0, 2.0), 3.0);
  // The bounds come first and the value last, so -1 is lifted to 0 and 11 is cut to 10.
  EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, -1), 0);
  EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, 11), 10);
  EXPECT_EQ(TFloatHelper::ForceInRange(0, 10, 4), 4);
  EXPECT_EQ(TFloatHelper::ForceNonNegative(-1), 0);
  EXPECT_EQ(TFloatHelper::ForceNonPositive(1), 0);
  EXPECT_EQ(TFloatHelper::ForceNonPositive(-1), -1);
  EXPECT_EQ(TFloatHelper::ZeroIfNan(NaN), 0);
  EXPECT_EQ(TFloatHelper::ZeroIfNan(3), 3);
  EXPECT_TRUE(std::isnan(TFloatHelper::AbsDifference(NaN, 1)));
  EXPECT_EQ(TFloatHelper::AbsDifference(-1, 2), 3);
  double lo = 5, hi = 1;
  // This overload orders its two variables in place; the four-argument one further down leaves its
  // inputs alone and writes the ordered pair to the last two arguments.
  TFloatHelper::ForceMinMax(lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 5);
  double ulo = 0, uhi = 0;
  TFloatHelper::ForceMinMax(7, 3, ulo, uhi);
  EXPECT_EQ(ulo, 3);
  EXPECT_EQ(uhi, 7);
}

TEST(FloatHelper, RelativeDifferences) {
  struct Case {
    double a, b, rel;
  };
  // For values of one sign the difference is divided by the magnitude of their mean: {1, 3} gives
  // 2 / 2 = 1 and {-4, -2} gives 2 / 3. {0, 5} and {2, -2} give the plain differences 5 and 4.
  // Equal infinities and two NaNs give 0, where direct arithmetic would give NaN.
  for (const Case& c : {Case{1, 3, 1}, Case{5, -3, 1.6}, Case{2, -2, 4}, Case{0, 5, 5}, Case{Inf, Inf, 0},
                        Case{Inf, 1, Inf}, Case{-Inf, Inf, Inf}, Case{NaN, NaN, 0}, Case{0, 1e-13, 0},
                        Case{-4, -2, 2.0 / 3}})
    EXPECT_DOUBLE_EQ(TFloatHelper::RelDifference(c.a, c.b), c.rel) << c.a << " " << c.b;
  EXPECT_TRUE(std::isnan(TFloatHelper::RelDifference(NaN, 1)));
  // The mean of two large values does not overflow.
  EXPECT_DOUBLE_EQ(TFloatHelper::RelDifference(1.5e308, 1e308), 0.4);
  // The divisor is the magnitude of the first argument: 1 / 4 here and 8 / 4 for (-4, 4). A zero
  // first argument gives the plain difference instead of a division by zero.
  EXPECT_DOUBLE_EQ(TFloatHelper::RelDifferenceBy1(4, 5), 0.25);
  EXPECT_DOUBLE_EQ(TFloatHelper::RelDifferenceBy1(0, 5), 5);
  EXPECT_DOUBLE_EQ(TFloatHelper::RelDifferenceBy1(-4, 4), 2);
  EXPECT_TRUE(std::isnan(TFloatHelper::RelDifferenceBy1(1, NaN)));
}

TEST(FloatHelper, SmartInRangeWithBoundsInEitherOrder) {
  EXPECT_TRUE(TFloatHelper::SmartInRange(5, 10, 0, false, 1e-9));
  // The flag decides whether a value on a bound counts. The tolerance widens the range only
  // together with it: 10 + 1e-10 is inside with the flag and outside without.
  EXPECT_FALSE(TFloatHelper::SmartInRange(10, 0, 10, false, 1e-9));
  EXPECT_TRUE(TFloatHelper::SmartInRange(10, 0, 10, true, 1e-9));
  EXPECT_TRUE(TFloatHelper::SmartInRange(10 + 1e-10, 0, 10, true, 1e-9));
  EXPECT_FALSE(TFloatHelper::SmartInRange(10 + 1e-10, 0, 10, false, 1e-9));
  EXPECT_FALSE(TFloatHelper::SmartInRange(11, 10, 0, true));
  EXPECT_FALSE(TFloatHelper::SmartInRange(NaN, 0, 10, false));
}

TEST(FloatHelper, IndexSearches) {
  // NaN stands before the extremes and both extremes occur twice, so the searches must skip NaN
  // for minimum and maximum and report the first occurrence, 2 rather than 4 and 3 rather than 5.
  const std::vector<double> d{3, NaN, 1, 5, 1, 5};
  EXPECT_EQ(TFloatHelper::IndexOf(d, 1 + 1e-14), 2);
  EXPECT_EQ(TFloatHelper::IndexOf(d, NaN), 1);
  EXPECT_EQ(TFloatHelper::IndexOf(d, 7), -1);
  EXPECT_EQ(TFloatHelper::IndexOfMin(d), 2);
  EXPECT_EQ(TFloatHelper::IndexOfMax(d), 3);
  const std::vector<int32_t> i{4, 2, 9, 2, 9};
  EXPECT_EQ(TFloatHelper::IndexOf(i, 9), 2);
  EXPECT_EQ(TFloatHelper::IndexOf(i, 7), -1);
  EXPECT_EQ(TFloatHelper::IndexOfMin(i), 1);
  EXPECT_EQ(TFloatHelper::IndexOfMax(i), 2);
  EXPECT_EQ(TFloatHelper::IndexOfMin(std::vector<int32_t>{}), -1);
  EXPECT_EQ(TFloatHelper::IndexOfMax(std::vector<double>{}), -1);
  EXPECT_TRUE(TFloatHelper::IsAllEqual({2}));
  // An empty array is not all equal, although a plain loop looking for a mismatch would find none.
  EXPECT_FALSE(TFloatHelper::IsAllEqual({}));
  EXPECT_TRUE(TFloatHelper::IsAllEqual({2, 2 + 1e-13, 2}));
  EXPECT_FALSE(TFloatHelper::IsAllEqual({2, 2, 3}));
  EXPECT_TRUE(TFloatHelper::IsAllEqual({NaN, NaN}));
}

TEST(FloatHelper, SortIsStableInBothDirections) {
  EXPECT_EQ(TFloatHelper::Sort(std::vector<double>{3, 1, 2}, false), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(TFloatHelper::Sort(std::vector<int32_t>{3, 1, 2}, true), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(TFloatHelper::SortIndices({2, 1, 2}, true), (std::vector<int32_t>{1, 0, 2}));
  // Descending order is not the reversed ascending one: reversing {1, 0, 2} would give {2, 0, 1}
  // and swap the two equal elements.
  EXPECT_EQ(TFloatHelper::SortIndices({2, 1, 2}, false), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_TRUE(TFloatHelper::Sort(std::vector<double>{}, true).empty());
}

// The fast sort must give exactly the order of the repeated-scan selection, NaN and signed zeros included.
TEST(FloatHelper, SortMatchesSelectionByRepeatedScans) {
  std::mt19937 rng(7);
  // NaN breaks the strict weak ordering that std::sort requires, so a sort using plain < could not
  // be relied on here. The two zeros compare equal and must keep their input order, and the
  // repeated 2 adds ties.
  const double pool[] = {NaN, 0.0, -0.0, 1, -1, 2, 2, 3.5, -Inf, Inf};
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 8, so empty and single-element arrays are covered too.
    std::vector<double> d(rng() % 9);
    std::vector<int32_t> ints(d.size());
    for (size_t k = 0; k < d.size(); ++k) {
      d[k] = pool[rng() % std::size(pool)];
      ints[k] = int32_t(rng() % 4);
    }
    for (bool asc : {true, false}) {
      const auto expected = selectionSortIndices(d, asc);
      ASSERT_EQ(TFloatHelper::SortIndices(d, asc), expected);
      std::vector<double> values;
      for (int32_t k : expected) values.push_back(d[k]);
      // Vector equality would fail on any NaN and would miss 0 and -0 in swapped places, hence the
      // bitwise check.
      ASSERT_TRUE(sameBits(TFloatHelper::Sort(d, asc), values));
      std::vector<int32_t> sortedInts;
      for (int32_t k : selectionSortIndices(ints, asc)) sortedInts.push_back(ints[k]);
      ASSERT_EQ(TFloatHelper::Sort(ints, asc), sortedInts);
    }
  }
}

TEST(FloatHelper, DeleteDuplicatesKeepsFirstOccurrences) {
  EXPECT_EQ(TFloatHelper::DeleteDuplicates({1, 2, 1, 3}), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(TFloatHelper::DeleteDuplicates({5, 5, 5}), (std::vector<double>{5}));
  EXPECT_TRUE(TFloatHelper::DeleteDuplicates({}).empty());
  // Exact equality: values within the resolution both stay; 0 and -0 are one value, the first is kept.
  EXPECT_EQ(TFloatHelper::DeleteDuplicates({1, 1 + 1e-15}).size(), 2u);
  EXPECT_TRUE(sameBits(TFloatHelper::DeleteDuplicates({-0.0, 0.0}), {-0.0}));
}

TEST(FloatHelper, DeleteDuplicatesNaNEqualsOnlyNaN) {
  // With == alone the second NaN would survive, as NaN differs from itself; the second 1 is
  // dropped as an ordinary duplicate.
  EXPECT_TRUE(sameBits(TFloatHelper::DeleteDuplicates({NaN, 1, 2, NaN, 1}), {NaN, 1, 2}));
  EXPECT_TRUE(sameBits(TFloatHelper::DeleteDuplicates({1, NaN, 2}), {1, NaN, 2}));
}

TEST(MathTypes, VectorAngleAgainstAtan2) {
  // Angles are in radians, counted from the positive x axis towards positive y. Straight down is
  // therefore 3 * Pi / 2 and not -Pi / 2, and the zero vector gives 0.
  EXPECT_DOUBLE_EQ(VectorAngle(0, -1), 3 * Pi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle(-1, 0), Pi);
  EXPECT_DOUBLE_EQ(VectorAngle(0, 1), Pi / 2);
  EXPECT_EQ(VectorAngle(0, 0), 0);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 500; ++k) {
    const double dx = u(rng), dy = u(rng);
    double expected = std::atan2(dy, dx);
    // atan2 returns values from -Pi to Pi; adding a full turn to the negative ones brings them
    // into the range of VectorAngle.
    if (expected < 0) expected += 2 * Pi;
    ASSERT_NEAR(VectorAngle(dx, dy), expected, 1e-12) << dx << " " << dy;
  }
}

TEST(MathTypes, AngleBetween) {
  EXPECT_DOUBLE_EQ(AngleBetween(1, 0, 0, 1, 0, 0), Pi / 2);
  // The apex is the last point. The cosine of 1e-9 differs from 1 by 5e-19, which a double cannot
  // hold, so an arccosine of the dot product would return 0 here.
  EXPECT_NEAR(AngleBetween(1, 0, 1, -1e-9, 0, 0), 1e-9, 1e-15);
  EXPECT_DOUBLE_EQ(AngleBetween(1, 0, -1, 0, 0, 0), Pi);
  EXPECT_DOUBLE_EQ(AngleBetween(3, 1, 1, 3, 1, 1), Pi / 2);
  // Against the dot product on random rays.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int k = 0; k < 500; ++k) {
    const double x1 = u(rng), y1 = u(rng), x2 = u(rng), y2 = u(rng), x0 = u(rng), y0 = u(rng);
    const double ax = x1 - x0, ay = y1 - y0, bx = x2 - x0, by = y2 - y0;
    // The absolute cross product makes the angle unsigned, from 0 to Pi, whichever ray comes
    // first.
    const double expected = std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
    ASSERT_NEAR(AngleBetween(x1, y1, x2, y2, x0, y0), expected, 1e-9);
  }
}

TEST(MathTypes, NormalizeAngle) {
  EXPECT_DOUBLE_EQ(NormalizeAngle(-Pi / 2), 3 * Pi / 2);
  EXPECT_DOUBLE_EQ(NormalizeAngle(7), 7 - 2 * Pi);
  EXPECT_EQ(NormalizeAngle(0), 0);
  // The range is half open: a full turn maps to 0, not to itself.
  EXPECT_EQ(NormalizeAngle(2 * Pi), 0);
  EXPECT_DOUBLE_EQ(NormalizeAngle(-5 * 2 * Pi + 1), 1);
}

TEST(MathTypes, NormalizeAngleEndsForInfiniteNaNAndHugeAngles) {
  EXPECT_TRUE(std::isnan(NormalizeAngle(Inf)));
  EXPECT_TRUE(std::isnan(NormalizeAngle(-Inf)));
  EXPECT_TRUE(std::isnan(NormalizeAngle(NaN)));
  // Near 1e20 neighbouring doubles are 16384 apart, so subtracting 2 * Pi changes nothing and a
  // loop doing so would never end. Only the range of the result is checked.
  for (double huge : {1e20, -1e20, 1e300, -1e300, 1e6 + 0.5, -std::numeric_limits<double>::max()}) {
    const double a = NormalizeAngle(huge);
    EXPECT_GE(a, 0) << huge;
    EXPECT_LT(a, 2 * Pi) << huge;
  }
  // Many turns still land on the same direction.
  const double a = NormalizeAngle(1000 * 2 * Pi + 1);
  EXPECT_NEAR(a, 1, 1e-9);
}

TEST(MathTypes, ArcCosTakesRoundingNoise) {
  // Arguments outside [-1, 1] are clamped to the nearer end, even one as far out as -1.5. NaN has
  // no nearer end and raises the exception below.
  EXPECT_EQ(ArcCos_s(1.0000001L), 0);
  EXPECT_EQ(ArcCos_s(-1.5L), std::numbers::pi_v<long double>);
  EXPECT_NEAR(double(ArcCos_s(0.5L)), Pi / 3, 1e-15);
  try {
    ArcCos_s(std::numeric_limits<long double>::quiet_NaN());
    // Reached only if the call returns. An exception of another type passes the handler and fails
    // the test as well.
    FAIL() << "no exception";
  } catch (const EInvalidArgument& e) {
    EXPECT_STREQ(e.what(), "ArcCos_s: Invalid case of X");
  }
}

TEST(MathTypes, LinearInterpolate) {
  // The arguments are x1, x2, y1, y2, x: 100 + 2.5 / 10 * 100 = 125. The next case has x = 5
  // beyond [1, 3] and extrapolates: 5 + 4 / 2 * (1 - 5) = -3.
  EXPECT_DOUBLE_EQ(LinearInterpolate(0, 10, 100, 200, 2.5), 125);
  EXPECT_DOUBLE_EQ(LinearInterpolate(1, 3, 5, 1, 5), -3);
}

TEST(MathTypes, IntegerArrays) {
  TArrInt a{3, 1, 2, 1};
  SortArrInt(a);
  EXPECT_EQ(a, (TArrInt{1, 1, 2, 3}));
  // The largest int32_t is ordinary data here and may repeat; a sort that used it as a marker for
  // taken elements would lose these entries.
  TArrInt withMax{2147483647, -5, 2147483647, 0};
  SortArrInt(withMax);
  EXPECT_EQ(withMax, (TArrInt{-5, 0, 2147483647, 2147483647}));
  // The old 99 shows that the output array is replaced and not appended to.
  TArrInt result{99};
  DeleteDuplicatesArrInt({3, 1, 3, 2}, result);
  EXPECT_EQ(result, (TArrInt{1, 3, 2}));
  DeleteDuplicatesArrInt({}, result);
  EXPECT_TRUE(result.empty());
}
