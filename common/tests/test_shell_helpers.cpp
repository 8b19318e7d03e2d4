// Number texts, plane transforms, the shift code and the tolerances of the program's forms and editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "Common.FormatSettings.h"
#include "Common.Helper.Str.h"
#include "Unit_Util.h"

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Thousand is a string and not a char because U+00A0 takes two bytes in UTF-8, while both decimal
// separators fit in one.
struct TSeparators {
  char Decimal;
  std::string Thousand;
};

// Russian (comma and U+00A0) and English (point and comma) number texts.
class NumberTexts : public ::testing::TestWithParam<TSeparators> {
 protected:
  // The format settings are one object shared by the whole process, so SetUp saves them before
  // changing either separator and TearDown puts them back. Without that, later tests would run
  // with the separators of the last parameter.
  void SetUp() override {
    FSaved = FormatSettings();
    FormatSettings().DecimalSeparator = GetParam().Decimal;
    FormatSettings().ThousandSeparator = GetParam().Thousand;
  }
  void TearDown() override { FormatSettings() = FSaved; }
  // The text with "," as the decimal and "_" as the thousands separator of the parameter.
  static std::string T(const std::string& Pattern) {
    // Replacing while copying, character by character, keeps an inserted separator from being
    // replaced again. With the English parameter "1_234,5" becomes "1,234.5"; two replace passes
    // over the whole text could turn the new comma into a point.
    std::string s;
    for (char c : Pattern) {
      if (c == ',') s += GetParam().Decimal;
      else if (c == '_') s += GetParam().Thousand;
      else s += c;
    }
    return s;
  }

 private:
  TFormatSettings FSaved;
};

// The generated name depends on the decimal separator alone, so another parameter set with a point
// would need a new naming rule: gtest requires distinct names within a suite.
INSTANTIATE_TEST_SUITE_P(Separators, NumberTexts,
                         ::testing::Values(TSeparators{',', "\xC2\xA0"}, TSeparators{'.', ","}),
                         [](const auto& info) { return info.param.Decimal == ',' ? "Comma" : "Point"; });

TEST_P(NumberTexts, DoubleToStrAndBack) {
  // NaN stands for "no value": it is written as an empty text, and an empty text reads back as NaN
  // with success.
  EXPECT_EQ(TDoubleStrConverter::DoubleToStr(NaN, 2), "");
  EXPECT_EQ(TDoubleStrConverter::DoubleToStr(1.5, 2), T("1,50"));
  EXPECT_EQ(TDoubleStrConverter::DoubleToStr(12345678.0, 1), T("12345678,0"));
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(TDoubleStrConverter::DoubleToStr(-0.001, 2), T("0,00"));
  // Nine integer digits: exponent form, eight digits kept, and it reads back.
  const std::string big = TDoubleStrConverter::DoubleToStr(123456789.0, 2);
  EXPECT_EQ(big, T("1,2345679E8"));
  EXPECT_DOUBLE_EQ(TDoubleStrConverter::StrToDouble(big), 123456790.0);

  // v is set to 0 before the reads so that a NaN found afterwards must come from the call. Empty
  // and unreadable texts both leave NaN, and only the returned bool tells them apart.
  double v = 0;
  EXPECT_TRUE(TDoubleStrConverter::StrToDouble("", v));
  EXPECT_TRUE(std::isnan(v));
  v = 0;
  EXPECT_FALSE(TDoubleStrConverter::StrToDouble("abc", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(TDoubleStrConverter::StrToDouble(T("-12,5"), v));
  EXPECT_EQ(v, -12.5);
  // Text after a number makes the whole text unreadable; the leading 12 is not returned.
  EXPECT_TRUE(std::isnan(TDoubleStrConverter::StrToDouble("12 м")));
  // The default replaces an empty text as well as an unreadable one.
  EXPECT_EQ(TDoubleStrConverter::StrToDoubleDef("", 5), 5);
  EXPECT_EQ(TDoubleStrConverter::StrToDoubleDef("x1", 5), 5);
  EXPECT_EQ(TDoubleStrConverter::StrToDoubleDef(T("0,25"), 5), 0.25);
}

// Eight significant digits showed Y = 6012330.76 as 6012330.8: a coordinate keeps every integer digit and its
// millimetres, and its text reads back to the value rounded to the millimetre, at the origin and at the site.
TEST_P(NumberTexts, CoordinatesKeepTheirMillimetresAtTheSite) {
  EXPECT_EQ(TDoubleStrConverter::CoordToStr(NaN), "");
  EXPECT_EQ(TDoubleStrConverter::CoordToStr(6012330.76), T("6012330,760"));
  EXPECT_EQ(TDoubleStrConverter::CoordToStr(6012335.122), T("6012335,122"));
  EXPECT_EQ(TDoubleStrConverter::CoordToStr(-512330.0005), T("-512330,001"));
  EXPECT_EQ(TDoubleStrConverter::CoordToStr(-0.0004), T("0,000"));
  // A small generator with a fixed start gives the same values on each run. The unsigned product
  // wraps modulo 2^64, and the upper 53 bits divided by 2^53 give a double from 0 up to but not
  // including 1.
  uint64_t state = 0x9E3779B97F4A7C15u;
  const auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return double(state >> 11) / double(1ull << 53);
  };
  for (const double base : {0.0, 5.0e5, 6.0e6, -6.0e6, 9.9e7})
    for (int32_t i = 0; i < 200; ++i) {
      // The value lies within 1000 units of the base and is rounded to whole millimetres first, so
      // the three decimals lose nothing. The check below compares integers because value * 1000
      // need not be exact in binary.
      const double millimetres = std::round((base + (next() - 0.5) * 2000) * 1000);
      const double value = millimetres / 1000;
      const std::string text = TDoubleStrConverter::CoordToStr(value);
      EXPECT_EQ(std::llround(TDoubleStrConverter::StrToDouble(text) * 1000), std::llround(millimetres)) << text;
      // Four characters from the separator to the end: the separator itself and three decimals,
      // with zeros kept.
      EXPECT_EQ(text.size() - text.find(GetParam().Decimal), 4u) << text;
    }
}

TEST_P(NumberTexts, ShownValuesWithTheStartSettings) {
  struct TCase {
    double Value;
    int32_t Digits;
    bool IsTruncateZeros;
    std::string Expected;
  };
  // Trimming may remove only zeros after the decimal separator: 12,500 becomes 12,5 and 12,000
  // becomes 12, but 1200 with no decimals keeps its two zeros. Halves go away from zero, so 0.5
  // gives 1 and -1234567.25 with one decimal ends in ,3.
  const TCase cases[] = {
      {1234.5, 3, true, "1_234,5"}, {2, 2, true, "2"},      {12.5, 3, true, "12,5"},
      {12, 3, true, "12"},          {1200, 0, true, "1_200"}, {1200, 3, true, "1_200"},
      {12.5, 3, false, "12,500"},   {-1234567.25, 1, true, "-1_234_567,3"},
      {0.5, 0, true, "1"},          {NaN, 2, true, ""},      {-0.0004, 3, false, "0,000"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TStrHelper::ConvertFloatToStrDTZ(c.Value, c.Digits, c.IsTruncateZeros), T(c.Expected))
        << c.Value << " with " << c.Digits;
  EXPECT_EQ(TStrHelper::ConvertFloatToStrD(1234.5, 3), T("1_234,5"));
  EXPECT_EQ(TStrHelper::ConvertFloatToStrD(2, 2), "2");
}

TEST_P(NumberTexts, FormatKinds) {
  struct TCase {
    double Value;
    TFloatFormat Format;
    int32_t Precision, Digits;
    std::string Expected;
  };
  // Precision limits the significant digits and is applied before the decimals: 1234.5678 with
  // precision 6 becomes 1234,57 and is then filled up to 1234,570. When the integer part has more
  // digits than the precision, as 1234567 has with 6, the fixed kind changes to exponent form. For
  // ffExponent, Digits is the least number of exponent digits, so 2 gives E+03 and 0 gives E-2.
  // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
  // 1,00.
  const TCase cases[] = {
      {1234.5, ffGeneral, 15, 0, "1234,5"},
      {1e20, ffGeneral, 15, 0, "1E20"},
      {1.5e-7, ffGeneral, 15, 0, "1,5E-7"},
      {0.00012, ffGeneral, 15, 0, "0,00012"},
      {0.0, ffGeneral, 15, 0, "0"},
      {1234.5, ffExponent, 4, 2, "1,235E+03"},
      {-0.012, ffExponent, 3, 0, "-1,20E-2"},
      // Decimals are rounded on the decimal text, half away from zero.
      {1.005, ffFixed, 15, 2, "1,01"},
      {0.125, ffFixed, 15, 2, "0,13"},
      {9.995, ffFixed, 15, 2, "10,00"},
      {1234.5678, ffFixed, 6, 3, "1234,570"},
      {1234567.0, ffFixed, 6, 1, "1,23457E6"},
      {1234567.0, ffNumber, 7, 0, "1_234_567"},
      {12.5, ffNumber, 20, 4, "12,5000"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), T(c.Expected)) << c.Value;
}

TEST_P(NumberTexts, TrimmingLeavesTheExponent) {
  // Trimming the zeros of "1,5E20" at its end would write a hundred-millionth of the value.
  EXPECT_EQ(TStrHelper::ConvertFloatToStr(1.5e20, ffNumber, 15, 2, true), T("1,5E20"));
  // Precision 4 gives the mantissa 1,000, whose zeros go together with the separator, while the
  // zero in the exponent 10 stays.
  EXPECT_EQ(TStrHelper::ConvertFloatToStr(1e10, ffExponent, 4, 2, true), T("1E+10"));
}

TEST_P(NumberTexts, GroupedTextsRead) {
  double v = 0;
  EXPECT_TRUE(TextToFloatUngrouped(T("1_000,5"), v));
  EXPECT_EQ(v, 1000.5);
  // A plain space is accepted between groups whichever thousands separator is set.
  EXPECT_TRUE(TextToFloatUngrouped(T("1 000,5"), v));
  EXPECT_EQ(v, 1000.5);
  EXPECT_FALSE(TextToFloatUngrouped("abc", v));
  // Every shown value reads back to its shown digits.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-3, 9);
  for (int i = 0; i < 500; ++i) {
    const double value = mantissa(rng) * std::pow(10.0, power(rng));
    const std::string text = TStrHelper::ConvertFloatToStrD(value, 3);
    ASSERT_TRUE(TextToFloatUngrouped(text, v)) << text;
    // Three decimals allow an error of half a thousandth; the relative term covers the binary
    // rounding of large values, which reach about 1e10 here.
    EXPECT_NEAR(v, value, 0.0005 + std::fabs(value) * 1e-14) << text;
  }
}

TEST(ShiftConverter, CodesAndTests) {
  // The expected sums fix the weights: Ctrl counts 1, Shift 2 and Alt 4, while mouse buttons and
  // the double click add nothing. So 5 is Ctrl with Alt, 6 is Shift with Alt, and 7 is all three.
  EXPECT_EQ(TShiftConverter::FillShiftState({ssCtrl, ssAlt}), 5);
  EXPECT_EQ(TShiftConverter::FillShiftState({ssCtrl, ssAlt, ssLeft, ssDouble}), 5);
  EXPECT_EQ(TShiftConverter::FillShiftState({ssShift, ssMiddle}), 2);
  EXPECT_EQ(TShiftConverter::FillShiftState({}), 0);
  EXPECT_FALSE(TShiftConverter::IsShift(5));
  EXPECT_TRUE(TShiftConverter::IsCntrl(5));
  EXPECT_TRUE(TShiftConverter::IsShift(7));
  EXPECT_FALSE(TShiftConverter::IsCntrl(6));
}

TEST(ScreenTolerancer, StartValuesAndBinder) {
  EXPECT_EQ(TScreenTolerancer::GeneralTolerance(), 7);
  EXPECT_EQ(TScreenTolerancer::MarkerTolerance(), 10);
  EXPECT_EQ(TScreenTolerancer::BinderTolerance(), 10);
  TScreenTolerancer::SetBinderTolerance(20);
  EXPECT_EQ(TScreenTolerancer::BinderTolerance(), 20);
  // The tolerance outlives the test, so the start value is restored for whatever runs next in the
  // same process.
  TScreenTolerancer::SetBinderTolerance(10);
}

// Two rows of a plane map: m13 and m23 are the shifts, the other four the linear part.
struct TAffine {
  double m11, m12, m13, m21, m22, m23;
  void Apply(double x, double y, double& xN, double& yN) const {
    xN = m11 * x + m12 * y + m13;
    yN = m21 * x + m22 * y + m23;
  }
};

// Random maps from three random points, at the origin and at site coordinates; the recovered map is checked
// coefficient by coefficient and on a fourth point.
TEST(GeomTransforms, RecoversRandomAffineMaps) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> coef(-10, 10), offset(-100, 100);
  for (const double originX : {0.0, 5e5}) {
    const double originY = originX == 0 ? 0.0 : 6e6;
    for (int trial = 0; trial < 300; ++trial) {
      const TAffine map{coef(rng), coef(rng), coef(rng), coef(rng), coef(rng), coef(rng)};
      double x[4], y[4], xN[4], yN[4];
      for (int i = 0; i < 4; ++i) {
        x[i] = originX + offset(rng);
        y[i] = originY + offset(rng);
        map.Apply(x[i], y[i], xN[i], yN[i]);
      }
      // Well-shaped triangles only: the relative check needs a bounded condition.
      const long double area = ((long double)(x[1] - x[0]) * (y[2] - y[0]) - (long double)(x[2] - x[0]) * (y[1] - y[0]));
      // The value is twice the signed area, so triangles under 1000 square units are skipped. The
      // fourth point is already drawn by then, which leaves the random sequence the same for later
      // trials.
      if (std::fabs((double)area) < 2000) continue;
      TAffine got{};
      ASSERT_TRUE(TGeomTransforms::CalcTransMatrCoeffs(x[0], y[0], x[1], y[1], x[2], y[2], xN[0], yN[0], xN[1],
                                                       yN[1], xN[2], yN[2], got.m11, got.m12, got.m13, got.m21,
                                                       got.m22, got.m23));
      // Near 6e6 neighbouring doubles are about 1e-9 apart, so the mapped points carry larger
      // rounding errors than at the origin and the coefficients need a wider limit.
      const double tolLinear = originX == 0 ? 1e-12 : 1e-9;
      // The shifts are left out because a tiny error in a linear coefficient is multiplied by
      // millions in them at the site. They are checked through the fourth point, where the two
      // errors largely cancel.
      const std::pair<double, double> linear[] = {
          {map.m11, got.m11}, {map.m12, got.m12}, {map.m21, got.m21}, {map.m22, got.m22}};
      for (const auto& [want, have] : linear) EXPECT_NEAR(have, want, tolLinear * std::max(1.0, std::fabs(want)));
      double px = 0, py = 0;
      got.Apply(x[3], y[3], px, py);
      const double scale = std::max({1.0, std::fabs(xN[3]), std::fabs(yN[3])});
      EXPECT_NEAR(px, xN[3], 1e-12 * scale * (originX == 0 ? 10 : 1e4));
      EXPECT_NEAR(py, yN[3], 1e-12 * scale * (originX == 0 ? 10 : 1e4));
    }
  }
}

TEST(GeomTransforms, IdentityAndCollinearPoints) {
  // The fill value 42 shows that a successful call writes all six outputs. Arguments are the three
  // source points, their three images, then the coefficients by row.
  double m[6] = {42, 42, 42, 42, 42, 42};
  ASSERT_TRUE(TGeomTransforms::CalcTransMatrCoeffs(0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, m[0], m[1], m[2], m[3], m[4],
                                                   m[5]));
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 0);
  EXPECT_EQ(m[2], 0);
  EXPECT_EQ(m[3], 0);
  EXPECT_EQ(m[4], 1);
  EXPECT_EQ(m[5], 0);

  // The second triple is collinear at site size: from its first point the others lie at (1.5, 3)
  // and (2.5, 5), and 1.5 * 5 - 2.5 * 3 = 0. In the third triple two points coincide.
  const double site[][6] = {{0, 0, 1, 1, 2, 2}, {5e5, 6e6, 5e5 + 1.5, 6e6 + 3, 5e5 + 2.5, 6e6 + 5},
                            {3, 3, 3, 3, 7, -1}};
  for (const auto& p : site) {
    double c[6] = {42, 42, 42, 42, 42, 42};
    EXPECT_FALSE(TGeomTransforms::CalcTransMatrCoeffs(p[0], p[1], p[2], p[3], p[4], p[5], 0, 0, 1, 0, 0, 1, c[0],
                                                      c[1], c[2], c[3], c[4], c[5]));
    // A refused call must leave the caller's coefficients as they were.
    for (double v : c) EXPECT_EQ(v, 42);
  }
}

TEST(GeomTransforms, RotateScaleTranslate) {
  double x = 2, y = 1;
  // The centre comes first, and x and y are changed in place. A positive angle turns the x axis
  // towards the y axis: (2, 1) about (1, 1) goes to (1, 2), then to (0, 1). The cosine of the
  // rounded pi / 2 is not exactly zero, hence the tolerance.
  TGeomTransforms::Rotate(1, 1, std::numbers::pi / 2, x, y);
  EXPECT_NEAR(x, 1, 1e-15);
  EXPECT_NEAR(y, 2, 1e-15);
  TGeomTransforms::Rotate(1, 1, std::numbers::pi / 2, x, y);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);
  x = 2, y = 1;
  // The sine is passed before the cosine; with exactly 1 and 0 the quarter turn has no rounding
  // error.
  TGeomTransforms::RotateSinCos(1, 1, 1, 0, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  x = 3, y = -1;
  TGeomTransforms::RotateSinCos(1, 1, std::sqrt(0.5), std::sqrt(0.5), x, y);  // 45 degrees
  EXPECT_NEAR(x, 1 + 2 * std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(y, 1, 1e-14);
  x = 3, y = 5;
  // Scaling acts on the offset from the centre: (2, 4) becomes (4, -2), giving (5, -1), and the
  // negative factor mirrors y. Translate then continues from that result.
  TGeomTransforms::Scale(1, 1, 2, -0.5, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -1);
  TGeomTransforms::Translate(-5, 1.5, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0.5);
}

}  // namespace
