// The field calculator: band lists from value ranges, digits and user bounds; the band search; rounding;
// the three colouring modes with missing and infinite values; pile fields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.h"
#include "Common.Graphics.Field2D.ColorData.h"
#include "Common.Graphics.Field2D.ColorRange.h"
#include "Common.Graphics.Field2D.ColorScheme.Colored.h"
#include "Common.Graphics.Field2D.Data.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "ResultViewsTestUtils.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace resultviews;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Fixture {
  IPtr<TField2DSettings> settings = Make<TField2DSettings>();
  IPtr<IField2DColorScheme_Colored> scheme = CreateResultViewsColorScheme();
  IPtr<TOneField2DSettings> field = Make<TOneField2DSettings>();
  IPtr<TField2DCalculator> calculator;

  Fixture(int32_t rangeCount, int32_t digits, TF2DCalculationType type = f2dctIsolines) {
    settings->SetRangeCount(rangeCount);
    settings->SetCalculationType(type);
    field->SetDigitCountFunc([digits](double, void*) { return digits; });
    calculator = Make<TField2DCalculator>(settings, scheme);
  }
  uint32_t colorAt(double position) { return scheme->ColorByValue(position); }
};

struct Band {
  double v1, v2;
  double position;  // of the colour in the scheme
};

IPtr<IField2DColorRangeList> bandsOf(std::initializer_list<double> limits) {
  auto list = Make<TField2DColorRangeList>();
  const std::vector<double> l(limits);
  for (size_t i = 0; i + 1 < l.size(); ++i) list->AddNew(l[i], l[i + 1], uint32_t(i + 1));
  return list;
}

IPtr<TField2DData> fieldOf(const std::vector<TLPoint>& points, const std::vector<double>& values,
                           double muCoef = 1) {
  return Make<TField2DData>("Поле", "мм", muCoef, points.data(), values.data(), int32_t(values.size() / 3));
}

}  // namespace

TEST(FieldCalculator, BandListsOfThePartsCases) {
  struct Case {
    const char* name;
    int32_t rangeCount, digits;
    bool useMin;
    double min;
    bool useMax;
    double max;
    double dataMin, dataMax;
    std::vector<Band> bands;
  };
  const double t = 1.0 / 3, tt = 2.0 / 3;
  const Case cases[] = {
      {"0..10 in 4, two decimals", 4, 2, false, 0, false, 0, 0, 10,
       {{0, 2.5, 0}, {2.5, 5, t}, {5, 7.5, tt}, {7.5, 10, 1}}},
      {"0..10 in 4, no decimals: 2.5 and 7.5 away from zero", 4, 0, false, 0, false, 0, 0, 10,
       {{0, 3, 0}, {3, 5, t}, {5, 8, tt}, {8, 10, 1}}},
      {"-10..0 in 4, no decimals", 4, 0, false, 0, false, 0, -10, 0,
       {{-10, -8, 0}, {-8, -5, t}, {-5, -3, tt}, {-3, 0, 1}}},
      // Whole units would merge 0..1 into one band: the bands take the one decimal they need to stay apart.
      {"0..1 gets a decimal and keeps its four bands", 4, 0, false, 0, false, 0, 0, 1,
       {{0, 0.3, 0}, {0.3, 0.5, t}, {0.5, 0.8, tt}, {0.8, 1, 1}}},
      {"user minimum 2", 4, 0, true, 2, false, 0, 0, 10,
       {{0, 2, 0}, {2, 4, 0}, {4, 6, t}, {6, 8, tt}, {8, 10, 1}}},
      {"user maximum 8 of 0..10, data above it", 4, 0, false, 0, true, 8, 0, 10,
       {{0, 2, 0}, {2, 4, t}, {4, 6, tt}, {6, 8, 1}, {8, 10, 1}}},
      {"a user bound that is NaN is not used", 4, 0, true, NaN, true, NaN, 0, 10,
       {{0, 3, 0}, {3, 5, t}, {5, 8, tt}, {8, 10, 1}}},
      {"RangeCount 0", 0, 0, false, 0, false, 0, 0, 10, {{0, 10, 0}}},
      {"RangeCount 1", 1, 0, false, 0, false, 0, 0, 10, {{0, 10, 0}}},
      {"RangeCount -3", -3, 0, false, 0, false, 0, 0, 10, {{0, 10, 0}}},
      {"bounds exchanged", 4, 0, true, 8, true, 2, 0, 10,
       {{0, 2, 0}, {2, 4, 0}, {4, 5, t}, {5, 7, tt}, {7, 8, 1}, {8, 10, 1}}},
      {"all values equal", 4, 2, false, 0, false, 0, 5, 5, {{5, 5, 0}}},
      // Bounds that whole units would round together get the two decimals their four bands need.
      {"bounds 0.2 and 0.4 in whole units", 4, 0, true, 0.2, true, 0.4, 0, 1,
       {{0, 0.2, 0}, {0.2, 0.25, 0}, {0.25, 0.3, t}, {0.3, 0.35, tt}, {0.35, 0.4, 1}, {0.4, 1, 1}}},
      {"a negative digit count", 2, -1, false, 0, false, 0, 0, 250, {{0, 130, 0}, {130, 250, 1}}},
  };
  for (const Case& c : cases) {
    Fixture f(c.rangeCount, c.digits);
    f.field->SetIsUseMinimum(c.useMin);
    f.field->SetUsedMinimum(c.min);
    f.field->SetIsUseMaximum(c.useMax);
    f.field->SetUsedMaximum(c.max);
    IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), c.dataMin, c.dataMax);
    ASSERT_EQ(ranges->GetCount(), int32_t(c.bands.size())) << c.name << ": " << ranges->AsText();
    for (size_t i = 0; i < c.bands.size(); ++i) {
      IPtr<IField2DColorRange> r = ranges->GetItem(int32_t(i));
      EXPECT_NEAR(r->GetValue1(), c.bands[i].v1, 1e-12) << c.name << " band " << i;
      EXPECT_NEAR(r->GetValue2(), c.bands[i].v2, 1e-12) << c.name << " band " << i;
      EXPECT_EQ(r->GetColor(), f.colorAt(c.bands[i].position)) << c.name << " band " << i;
    }
  }
}

// A settlement field of a plate that lifts a little at one corner: -0.01 to 0.65 cm shown with one decimal. The
// legend reaches below the uplift and above the maximum instead of ending at 0.0 and 0.6.
TEST(FieldCalculator, LegendCoversTheUpliftAndTheMaximumOfTheField) {
  struct Case {
    const char* name;
    int32_t rangeCount;
    bool useMax;
    double max;
    double first, last;  // the legend's ends
  };
  const Case cases[] = {
      {"six bands", 6, false, 0, -0.1, 0.7},
      {"one band", 1, false, 0, -0.1, 0.7},
      // The user's bound is rounded as it is; the data above it still gets a band of its own up to 0.7.
      {"a user maximum of 0.63", 4, true, 0.63, -0.1, 0.7},
  };
  for (const Case& c : cases) {
    Fixture f(c.rangeCount, 1);
    f.field->SetIsUseMaximum(c.useMax);
    f.field->SetUsedMaximum(c.max);
    IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), -0.01, 0.65);
    ASSERT_GT(ranges->GetCount(), 0) << c.name;
    const double first = ranges->GetItem(0)->GetValue1(), last = ranges->GetItem(ranges->GetCount() - 1)->GetValue2();
    EXPECT_NEAR(first, c.first, 1e-12) << c.name << ": " << ranges->AsText();
    EXPECT_NEAR(last, c.last, 1e-12) << c.name << ": " << ranges->AsText();
    EXPECT_LE(first, -0.01) << c.name;
    EXPECT_GE(last, 0.65) << c.name;
    for (int32_t i = 1; i < ranges->GetCount(); ++i)
      EXPECT_NEAR(ranges->GetItem(i)->GetValue1(), ranges->GetItem(i - 1)->GetValue2(), 1e-12) << c.name << " " << i;
  }
  // Values that lie on a step stay there: 0.6 and 3.0 are not pushed out to the next step.
  EXPECT_NEAR(TField2DCalculator::RoundOutward(0.6, 1, false), 0.6, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(0.6, 1, true), 0.6, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(3.0, 0, true), 3.0, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(-0.01, 1, false), -0.1, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(-0.01, 1, true), 0.0, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(0.651, 2, true), 0.66, 1e-15);
  EXPECT_NEAR(TField2DCalculator::RoundOutward(125, -1, true), 130, 1e-12);
}

// A plate settlement of -0.02 to 2.11 cm shown with one decimal: the legend's first bound goes out to -0.1 to
// cover the uplift, and the next ones were taken from the data's own minimum, so that the first band ran from
// -0.1 to 0.1 beside bands of 0.1. Every inner limit now lies within half a unit of its place in the even
// division of the legend's own ends, for any band count and at either end pushed out.
TEST(FieldCalculator, BandsDivideTheLegendsEndsEvenly) {
  struct Case {
    double dataMin, dataMax;
  };
  for (const Case c : {Case{-0.02, 2.11}, Case{0.04, 2.16}, Case{-0.01, 0.65}, Case{-1.23, 7.77}})
    for (const int32_t n : {3, 5, 8, 10, 12, 20}) {
      SCOPED_TRACE(std::to_string(c.dataMin) + " .. " + std::to_string(c.dataMax) + " in " + std::to_string(n));
      Fixture f(n, 1);
      IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), c.dataMin, c.dataMax);
      ASSERT_EQ(ranges->GetCount(), n) << ranges->AsText();
      const double first = ranges->GetItem(0)->GetValue1(), last = ranges->GetItem(n - 1)->GetValue2();
      EXPECT_LE(first, c.dataMin);
      EXPECT_GE(last, c.dataMax);
      EXPECT_GT(first, c.dataMin - 0.1);
      for (int32_t i = 1; i < n; ++i)
        EXPECT_LE(std::fabs(ranges->GetItem(i)->GetValue1() - (first + (last - first) * i / n)), 0.05 + 1e-9)
            << "limit " << i << ": " << ranges->AsText();
    }
}

// A soil settlement of 0.62 to 0.70 cm in twelve bands: the kind's tenths of a centimetre merged eleven of the
// limits and left two bands. The bands keep the set count with the decimals they need, and the legend writes
// every limit apart from its neighbours.
TEST(FieldCalculator, LegendHasTheSetBandCountForANarrowRange) {
  for (const auto& [dataMin, dataMax] : {std::pair{0.62, 0.70}, {0.6204, 0.6209}, {-0.7, -0.62}, {100.1, 100.9}}) {
    Fixture f(12, 0);
    // The settlement kinds' rounding: one decimal below 100 cm, none above.
    f.field->SetDigitCountFunc([](double v, void*) { return std::fabs(v) < 100 ? 1 : 0; });
    IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), dataMin, dataMax);
    ASSERT_EQ(ranges->GetCount(), 12) << dataMin << ": " << ranges->AsText();
    EXPECT_LE(ranges->GetItem(0)->GetValue1(), dataMin + 1e-12);
    EXPECT_GE(ranges->GetItem(11)->GetValue2(), dataMax - 1e-12);
    std::vector<double> values{ranges->GetItem(0)->GetValue1()};
    for (int32_t i = 0; i < 12; ++i) {
      EXPECT_LT(ranges->GetItem(i)->GetValue1(), ranges->GetItem(i)->GetValue2()) << dataMin << " band " << i;
      values.push_back(ranges->GetItem(i)->GetValue2());
    }
    // The legend's decimals: the kind's own plus the extra ones; no two neighbouring labels alike.
    const int32_t extra = TField2DCalculator::ExtraDigitsToSeparate(values, f.field->GetDigitCountFunc(), nullptr, 0);
    for (size_t i = 0; i + 1 < values.size(); ++i) {
      const int32_t d1 = (std::fabs(values[i]) < 100 ? 1 : 0) + extra, d2 = (std::fabs(values[i + 1]) < 100 ? 1 : 0) + extra;
      EXPECT_NE(TField2DCalculator::RoundByDigits(values[i], d1), TField2DCalculator::RoundByDigits(values[i + 1], d2))
          << dataMin << " label " << i;
    }
  }
  // A wide range keeps the kind's own rounding and no extra decimals.
  Fixture wide(4, 0);
  const std::vector<double> limits{0, 3, 5, 8, 10};
  EXPECT_EQ(TField2DCalculator::ExtraDigitsToSeparate(limits, wide.field->GetDigitCountFunc(), nullptr, 0), 0);
}

TEST(FieldCalculator, NoValuesGiveOneBandWithoutNumbers) {
  Fixture f(4, 2);
  IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), NaN, NaN);
  ASSERT_EQ(ranges->GetCount(), 1);
  EXPECT_TRUE(std::isnan(ranges->GetItem(0)->GetValue1()));
  EXPECT_FALSE(ranges->IsValid());
}

TEST(FieldCalculator, RangeCountAboveTheMenuCountsAsItsLargest) {
  for (int32_t rangeCount : {48, 49, 1000000000, std::numeric_limits<int32_t>::max()}) {
    Fixture f(rangeCount, 0);
    IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), 0, 48);
    ASSERT_EQ(ranges->GetCount(), 48) << rangeCount;
    for (int32_t i = 0; i < 48; ++i) {
      EXPECT_EQ(ranges->GetItem(i)->GetValue1(), i);
      EXPECT_EQ(ranges->GetItem(i)->GetColor(), f.colorAt(i / 47.0));
    }
  }
}

TEST(FieldCalculator, DigitsComeFromTheFunctionOfTheValueAndTheOffset) {
  Fixture f(4, 0);
  int param = 0;
  void* seen = nullptr;
  // One decimal below 5, none above; the field adds one more.
  f.field->SetDigitCountFunc([&seen](double value, void* p) {
    seen = p;
    return value < 5 ? 1 : 0;
  });
  f.field->SetDigitCountParam(&param);
  f.field->SetAddDigitCount(1);
  IPtr<IField2DColorRangeList> ranges = f.calculator->CreateColorRanges(f.field.get(), 0, 10.5);
  EXPECT_EQ(seen, &param);
  // Limits 0, 2.625 -> 2.63, 5.25 -> 5.3, 7.875 -> 7.9, 10.5.
  ASSERT_EQ(ranges->GetCount(), 4);
  EXPECT_NEAR(ranges->GetItem(1)->GetValue1(), 2.63, 1e-12);
  EXPECT_NEAR(ranges->GetItem(2)->GetValue1(), 5.3, 1e-12);
  EXPECT_NEAR(ranges->GetItem(3)->GetValue1(), 7.9, 1e-12);
  EXPECT_NEAR(ranges->GetItem(3)->GetValue2(), 10.5, 1e-12);
}

TEST(FieldCalculator, RoundByDigitsHalfAwayFromZero) {
  struct Case {
    double x;
    int32_t d;
    double expected;
  };
  const Case cases[] = {
      {2.5, 0, 3},      {-2.5, 0, -3},     {2.4999, 0, 2},   {-2.4999, 0, -2},  {0.4, 0, 0},
      {-0.4, 0, 0},     {7.5, 0, 8},       {1.25, 1, 1.3},   {-1.25, 1, -1.3},  {0.125, 2, 0.13},
      {1250, -2, 1300}, {-1250, -2, -1300}, {1249, -2, 1200}, {-1249, -2, -1200}, {12345, -3, 12000},
      {2.5, 256, 3},    // d is a signed 8-bit number: 256 is 0
      {25, 255, 30},    // and 255 is -1
      {1e300, 127, 1e300},  // too large to scale: nothing to round
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TField2DCalculator::RoundByDigits(c.x, c.d), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
        << c.x << " to " << c.d;
  EXPECT_TRUE(std::isnan(TField2DCalculator::RoundByDigits(NaN, 2)));
}

TEST(FieldCalculator, BandSearch) {
  IPtr<IField2DColorRangeList> bands = bandsOf({0, 3, 6, 9});
  struct Case {
    double value;
    int32_t fromStart, fromEnd;
  };
  const Case cases[] = {
      {3, 0, 1},          // on a limit: the lower band from the start, the upper from the end
      {3 + 1e-13, 0, 1},  // within the tolerance of the limit
      {3 + 1e-9, 1, 1},
      {6, 1, 2},   {0, 0, 0},  {9, 2, 2},  {4.5, 1, 1},
      {-1, 0, 0},  {-1e-13, 0, 0},  {10, 2, 2},  {-Inf, 0, 0},  {Inf, 2, 2},
      {NaN, 0, 2},  // NaN: the first band searched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TField2DCalculator::GetRangeIndexOfValue(bands, true, c.value), c.fromStart) << c.value;
    EXPECT_EQ(TField2DCalculator::GetRangeIndexOfValue(bands, false, c.value), c.fromEnd) << c.value;
  }
  EXPECT_EQ(TField2DCalculator::GetColorOfValue(bands, 3), 1u);
  EXPECT_EQ(TField2DCalculator::GetColorOfValue(bands, NaN), 1u);

  const std::string emptyText = "Величина TField2DCalculator.GetRangeIndexOfValue: Ranges задана некорректно";
  EXPECT_EQ(messageOf([] { TField2DCalculator::GetRangeIndexOfValue(Make<TField2DColorRangeList>(), true, 1); }),
            emptyText);
  EXPECT_EQ(messageOf([] { TField2DCalculator::GetColorOfValue(Make<TField2DColorRangeList>(), 1); }), emptyText);

  auto gap = Make<TField2DColorRangeList>();  // not a list the calculator builds
  gap->AddNew(0, 1, 1);
  gap->AddNew(2, 3, 2);
  EXPECT_EQ(TField2DCalculator::GetRangeIndexOfValue(gap, true, 1.5), -1);
  EXPECT_EQ(messageOf([&] { TField2DCalculator::GetColorOfValue(gap, 1.5); }),
            "Величина TField2DCalculator.GetColorOfValue: Value задана некорректно");
}

TEST(FieldCalculator, WholeTriangleTakesTheColourOfTheMean) {
  // Data 0..9 in 3 bands: 0-3, 3-6, 6-9; the mean 3 lies on a limit and the search runs from the start.
  Fixture f(3, 0, f2dctWholeTriangle);
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 9, 9, 9, 9});
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  f.calculator->Calc(data, f.field, output, ranges);
  ASSERT_TRUE(output && ranges);
  ASSERT_EQ(ranges->GetCount(), 3);
  EXPECT_EQ(ranges->GetItem(1)->GetValue1(), 3);
  ASSERT_EQ(output->GetTriangleCount(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(output->GetColor(i), f.colorAt(0));
  for (int i = 3; i < 6; ++i) EXPECT_EQ(output->GetColor(i), f.colorAt(1));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(output->GetPoint(i).IsEqual(data->GetPoint(i)));
  EXPECT_EQ(output->GetLineCount(), 0);
  EXPECT_EQ(output->GetTitle(), "Поле");
  EXPECT_EQ(output->GetMeasureUnit(), "мм");
}

TEST(FieldCalculator, TriangleModeColoursEachCorner) {
  Fixture f(3, 0, f2dctTriangle);
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}}, {0, 4, 9});
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  f.calculator->Calc(data, f.field, output, ranges);
  ASSERT_TRUE(output);
  ASSERT_EQ(output->GetTriangleCount(), 1);
  EXPECT_EQ(output->GetColor(0), f.colorAt(0));
  EXPECT_EQ(output->GetColor(1), f.colorAt(0.5));
  EXPECT_EQ(output->GetColor(2), f.colorAt(1));
  EXPECT_EQ(output->GetLineCount(), 0);
}

TEST(FieldCalculator, MUCoefScalesTheDisplayedValues) {
  Fixture f(4, 2, f2dctTriangle);
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}}, {0, 0.5, 1}, 10);
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  f.calculator->Calc(data, f.field, output, ranges);
  ASSERT_TRUE(ranges);
  EXPECT_EQ(ranges->AsText(), "{(Min=0.00; Max=2.50; Color=00FF0000)| (Min=2.50; Max=5.00; Color=00FFFF00)| "
                              "(Min=5.00; Max=7.50; Color=0000FFFF)| (Min=7.50; Max=10.00; Color=000000FF)}");
  EXPECT_EQ(output->GetColor(1), f.colorAt(1.0 / 3));  // 5 on a limit: the lower band
}

TEST(FieldCalculator, EqualValuesGiveOneBandAndOneColour) {
  for (TF2DCalculationType type : {f2dctWholeTriangle, f2dctTriangle, f2dctIsolines}) {
    Fixture f(12, 2, type);
    auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}}, {4, 4, 4, 4, 4, 4});
    IPtr<IField2DColorData> output;
    IPtr<IField2DColorRangeList> ranges;
    f.calculator->Calc(data, f.field, output, ranges);
    ASSERT_TRUE(output && ranges);
    ASSERT_EQ(ranges->GetCount(), 1);
    ASSERT_EQ(output->GetTriangleCount(), 2) << type;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(output->GetColor(i), f.colorAt(0));
    EXPECT_EQ(output->GetLineCount(), 0);
  }
}

TEST(FieldCalculator, NaNCornerDropsExactlyItsTriangleInEveryMode) {
  // Triangles 0 and 2 are flat, so each mode keeps them whole; triangle 1 has a NaN corner.
  const std::vector<TLPoint> points = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}, {5, 5}, {6, 5}, {5, 6}};
  for (TF2DCalculationType type : {f2dctWholeTriangle, f2dctTriangle, f2dctIsolines}) {
    Fixture f(4, 1, type);
    auto data = fieldOf(points, {1, 1, 1, 5, NaN, 9, 2, 2, 2});
    IPtr<IField2DColorData> output;
    IPtr<IField2DColorRangeList> ranges;
    f.calculator->Calc(data, f.field, output, ranges);
    ASSERT_TRUE(output && ranges);
    // The numeric corners of the dropped triangle still count in the value range.
    EXPECT_EQ(ranges->GetItem(0)->GetValue1(), 1);
    EXPECT_EQ(ranges->GetItem(ranges->GetCount() - 1)->GetValue2(), 9);
    ASSERT_EQ(output->GetTriangleCount(), 2) << type;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(output->GetPoint(i).IsEqual(points[size_t(i)])) << type;
      EXPECT_TRUE(output->GetPoint(3 + i).IsEqual(points[size_t(6 + i)])) << type;
    }
  }
}

TEST(FieldCalculator, InfiniteValuesCountAsMissing) {
  // Stored values overflow when displayed (1e300 × 1e10) or are infinite already: both stay out of the value
  // range and drop their triangle, in every mode.
  const std::vector<TLPoint> points = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
  for (TF2DCalculationType type : {f2dctWholeTriangle, f2dctTriangle, f2dctIsolines}) {
    Fixture f(4, 2, type);
    auto data = fieldOf(points, {0, 5e-10, 1e-9, 0, 1e300, 0, -Inf, 0, 0}, 1e10);
    IPtr<IField2DColorData> output;
    IPtr<IField2DColorRangeList> ranges;
    f.calculator->Calc(data, f.field, output, ranges);
    ASSERT_TRUE(output && ranges);
    EXPECT_TRUE(ranges->IsValid());
    EXPECT_EQ(ranges->AsText(), "{(Min=0.00; Max=2.50; Color=00FF0000)| (Min=2.50; Max=5.00; Color=00FFFF00)| "
                                "(Min=5.00; Max=7.50; Color=0000FFFF)| (Min=7.50; Max=10.00; Color=000000FF)}");
    double area = 0;
    for (int32_t t = 0; t < output->GetTriangleCount(); ++t) {
      const TLPoint a = output->GetPoint(3 * t), b = output->GetPoint(3 * t + 1), c = output->GetPoint(3 * t + 2);
      area += std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
      for (const TLPoint& p : {a, b, c}) EXPECT_LE(p.X + p.Y, 1 + 1e-12) << "only the first triangle is kept";
    }
    EXPECT_NEAR(area, 0.5, 1e-12) << type;
  }
}

TEST(FieldCalculator, FailuresLeaveBothResultsNil) {
  Fixture f(4, 2);
  f.settings->SetCalculationType(TF2DCalculationType(3));
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
  IPtr<IField2DColorData> output = Make<TField2DColorData>("", "", nullptr, nullptr, 0, nullptr, nullptr, 0);
  IPtr<IField2DColorRangeList> ranges = bandsOf({0, 1});
  EXPECT_EQ(messageOf([&] { f.calculator->Calc(data, f.field, output, ranges); }),
            "Величина TField2DCalculator.Calc: FCalculationType задана некорректно");
  EXPECT_FALSE(output);
  EXPECT_FALSE(ranges);

  f.settings->SetCalculationType(f2dctIsolines);
  output = Make<TField2DColorData>("", "", nullptr, nullptr, 0, nullptr, nullptr, 0);
  ranges = bandsOf({0, 1});
  f.calculator->Calc(Make<TField2DDataList>()->CreateNewEmpty(), f.field, output, ranges);
  EXPECT_FALSE(output);
  EXPECT_FALSE(ranges);

  IPtr<IPileField2DColorData> pileOutput;
  ranges = bandsOf({0, 1});
  f.calculator->CalcPile(Make<TPileField2DDataList>()->CreateNewEmpty(), f.field, pileOutput, ranges);
  EXPECT_FALSE(pileOutput);
  EXPECT_FALSE(ranges);
}

TEST(FieldCalculator, SettingsAreReadAtEveryCall) {
  Fixture f(4, 0, f2dctWholeTriangle);
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}}, {0, 5, 10});
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  f.calculator->Calc(data, f.field, output, ranges);
  EXPECT_EQ(ranges->GetCount(), 4);
  EXPECT_EQ(output->GetLineCount(), 0);
  f.settings->SetRangeCount(2);
  f.settings->SetCalculationType(f2dctIsolines);
  f.calculator->Calc(data, f.field, output, ranges);
  EXPECT_EQ(ranges->GetCount(), 2);
  EXPECT_EQ(output->GetLineCount(), 1);
  EXPECT_TRUE(SameObject(f.calculator->GetSettings(), f.settings));
  EXPECT_TRUE(SameObject(f.calculator->GetColorScheme(), f.scheme));
}

TEST(FieldCalculator, PilesKeepEveryPileAndMissingOnesTakeTheFirstColour) {
  Fixture f(2, 0);
  const TLPoint points[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const double diameters[5] = {0.5, 0.6, 0.7, 0.8, 0.9};
  const double values[5] = {1, NaN, 3, Inf, 1e308};  // 1e308 × 10 overflows
  auto data = Make<TPileField2DData>("Сваи", "кН", 10.0, points, diameters, values, 5);
  IPtr<IPileField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  f.calculator->CalcPile(data, f.field, output, ranges);
  ASSERT_TRUE(output && ranges);
  EXPECT_EQ(ranges->AsText(), "{(Min=10.00; Max=20.00; Color=00FF0000)| (Min=20.00; Max=30.00; Color=000000FF)}");
  ASSERT_EQ(output->GetPileCount(), 5);
  EXPECT_EQ(output->GetTitle(), "Сваи");
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(output->GetDiameter(i), diameters[i]);
    EXPECT_TRUE(output->GetPoint(i).IsEqual(points[i]));
    EXPECT_EQ(output->GetColor(i), ranges->GetItem(i == 2 ? 1 : 0)->GetColor()) << i;
  }
  // The calculation type plays no part.
  f.settings->SetCalculationType(TF2DCalculationType(7));
  f.calculator->CalcPile(data, f.field, output, ranges);
  EXPECT_TRUE(output);
}

TEST(FieldCalculator, MissingFieldSettingsOrDigitFunction) {
  Fixture f(4, 0);
  auto data = fieldOf({{0, 0}, {1, 0}, {0, 1}}, {0, 5, 10});
  IPtr<IField2DColorData> output = Make<TField2DColorData>("", "", nullptr, nullptr, 0, nullptr, nullptr, 0);
  IPtr<IField2DColorRangeList> ranges = bandsOf({0, 1});
  EXPECT_THROW(f.calculator->Calc(data, nullptr, output, ranges), ECEUnassignedInterface);
  EXPECT_FALSE(output);
  EXPECT_FALSE(ranges);

  // Without a digit-count function the field's own offset alone gives the decimals.
  f.field->SetDigitCountFunc(TDigitCountFunc());
  f.field->SetAddDigitCount(1);
  f.calculator->Calc(data, f.field, output, ranges);
  ASSERT_TRUE(ranges);
  EXPECT_EQ(ranges->AsText(), "{(Min=0.00; Max=2.50; Color=00FF0000)| (Min=2.50; Max=5.00; Color=00FFFF00)| "
                              "(Min=5.00; Max=7.50; Color=0000FFFF)| (Min=7.50; Max=10.00; Color=000000FF)}");
}
