// Colour schemes and colour ranges: the result views' four-colour scheme at its stops and between them,
// weights, byte arithmetic, byte order, texts of bands and band lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common.FormatSettings.h"
#include "Common.Graphics.Field2D.ColorRange.h"
#include "Common.Graphics.Field2D.ColorScheme.Colored.h"
#include "ResultViewsTestUtils.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace resultviews;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The count is taken from colors alone, so weights needs at least as many entries. The pointers
// lead into by-value parameters that end with the call, so the tests rely on the scheme not
// reading them later.
IPtr<TField2DColorScheme_Colored> schemeABGR(std::vector<uint32_t> colors, std::vector<double> weights) {
  auto scheme = Make<TField2DColorScheme_Colored>();
  scheme->SetColorData_ABGR(colors.data(), weights.data(), int32_t(colors.size()));
  return scheme;
}

}  // namespace

TEST(ColorScheme, FourColourSchemeOfTheResultViews) {
  const IPtr<IField2DColorScheme_Colored> scheme = CreateResultViewsColorScheme();
  struct Case {
    double value;
    uint32_t color;
  };
  // Bytes run alpha, blue, green, red from the high end, so pure blue is 0x00FF0000. At 0.5, blue
  // falls from FF to 7F, red rises from 00 to 7F and green stays FF.
  const Case cases[] = {
      {0, 0x00FF0000u},         // blue
      {1.0 / 3, 0x00FFFF00u},   // cyan: the first segment holds its upper end
      {2.0 / 3, 0x0000FFFFu},   // yellow
      {1, 0x000000FFu},         // red
      {0.5, 0x007FFF7Fu},       // halfway from cyan to yellow: 127.5 truncated in both changing bytes
      {1.0 / 6, 0x00FF7F00u},   // halfway from blue to cyan
      {-0.5, 0x00FF0000u},      // below 0: the first colour
      {-1e300, 0x00FF0000u},
      {7, 0x000000FFu},         // above 1: the last colour
      {1e300, 0x000000FFu},
  };
  for (const Case& c : cases) EXPECT_EQ(scheme->ColorByValue(c.value), c.color) << "value " << c.value;
}

TEST(ColorScheme, WeightsWidenBothSegmentsOfAStop) {
  // With two colours there is a single segment, which spans 0 to 1 whatever the weights, because
  // its length is divided by itself: (1 + 3) / (1 + 3).
  auto two = schemeABGR({0x000000FFu, 0x00FF0000u}, {1, 3});
  ASSERT_EQ(two->GetRecs().size(), 1u);
  EXPECT_DOUBLE_EQ(two->GetRecs()[0].Value1, 0);
  EXPECT_DOUBLE_EQ(two->GetRecs()[0].Value2, 1);

  // S = (1 + 1) + (1 + 2) = 5: segments 0 .. 2/5 and 2/5 .. 1.
  auto three = schemeABGR({0x00000000u, 0x000000FFu, 0x0000FF00u}, {1, 1, 2});
  // ASSERT rather than EXPECT: the lines below index the records and must not run if one is
  // absent.
  ASSERT_EQ(three->GetRecs().size(), 2u);
  EXPECT_DOUBLE_EQ(three->GetRecs()[0].Value2, 0.4);
  EXPECT_DOUBLE_EQ(three->GetRecs()[1].Value1, 0.4);
  EXPECT_DOUBLE_EQ(three->GetRecs()[1].Value2, 1);
  EXPECT_EQ(three->GetRecs()[1].Color1, 0x000000FFu);
  EXPECT_EQ(three->GetRecs()[1].Color2, 0x0000FF00u);
  // t = 0.2 / 0.4 = 0.5, and 255 * 0.5 = 127.5 is cut to 0x7F.
  EXPECT_EQ(three->ColorByValue(0.2), 0x0000007Fu);  // halfway in the first segment
  EXPECT_EQ(three->ColorByValue(0.4), 0x000000FFu);
  // t = (0.7 - 0.4) / 0.6 = 0.5, so red falls and green rises to 127. Truncation also absorbs a t
  // that rounding leaves a hair off 0.5.
  EXPECT_EQ(three->ColorByValue(0.7), 0x00007F7Fu);  // halfway in the second
}

TEST(ColorScheme, OneColourGivesThatColourEverywhere) {
  // A single colour has no second stop to blend with, so neither the weight 5 nor a value outside
  // 0 .. 1 matters. Four different bytes would reveal a swapped order.
  auto one = schemeABGR({0x12345678u}, {5});
  for (double v : {-1.0, 0.0, 0.25, 1.0, 3.0}) EXPECT_EQ(one->ColorByValue(v), 0x12345678u);
}

TEST(ColorScheme, BytesAreTruncatedTowardZero) {
  // A byte falling from 255 to 0 at t = 0.5 gives 127, not 128; every byte, alpha included, on its own.
  EXPECT_EQ(TField2DColorScheme_Colored::InterpolateColor(0xFFFFFFFFu, 0x00000000u, 0.5), 0x7F7F7F7Fu);
  EXPECT_EQ(TField2DColorScheme_Colored::InterpolateColor(0x00000000u, 0xFFFFFFFFu, 0.5), 0x7F7F7F7Fu);
  // Falling bytes give 255 * 0.75 = 191.25, cut to BF; rising ones give 255 * 0.25 = 63.75, cut to
  // 3F.
  EXPECT_EQ(TField2DColorScheme_Colored::InterpolateColor(0xFF00FF00u, 0x00FF00FFu, 0.25), 0xBF3FBF3Fu);
  // The same truncation must hold when the colour is asked for through ColorByValue.
  auto fall = schemeABGR({0x000000FFu, 0x00000000u}, {1, 1});
  EXPECT_EQ(fall->ColorByValue(0.5), 0x0000007Fu);
}

TEST(ColorScheme, ARGBInputIsKeptAsABGR) {
  // Alpha (11) and green (33) keep their places, while red (22) and blue (44) change over.
  EXPECT_EQ(TField2DColorScheme_Colored::ARGBToABGR(0x11223344u), 0x11443322u);
  auto scheme = Make<TField2DColorScheme_Colored>();
  const uint32_t argb[2] = {0x80FF0000u, 0x000000FFu};  // red with alpha, blue
  const double weights[2] = {1, 1};
  // The conversion applies to the input only: ColorByValue answers in ABGR here too, so 0x80FF0000
  // comes back as 0x800000FF with its alpha kept.
  scheme->SetColorData_ARGB(argb, weights, 2);
  EXPECT_EQ(scheme->ColorByValue(0), 0x800000FFu);
  EXPECT_EQ(scheme->ColorByValue(1), 0x00FF0000u);
}

TEST(ColorScheme, EmptySchemeRaisesItsText) {
  auto scheme = Make<TField2DColorScheme_Colored>();
  // The whole text is compared, so rewording the message or renaming the method in it breaks this
  // test.
  EXPECT_EQ(messageOf([&] { scheme->ColorByValue(0.5); }),
            "Величина TField2DColorScheme_Colored.ColorByValue: Length(FRecs) задана некорректно");
  // Count 0 empties a filled scheme.
  auto one = schemeABGR({0x1u}, {1});
  // Null arrays are accepted together with a count of 0.
  one->SetColorData_ABGR(nullptr, nullptr, 0);
  EXPECT_TRUE(one->GetRecs().empty());
  // NaN gives the same text: on an empty scheme it is the lack of records that is reported,
  // whatever the value.
  EXPECT_EQ(messageOf([&] { scheme->ColorByValue(NaN); }),
            "Величина TField2DColorScheme_Colored.ColorByValue: Length(FRecs) задана некорректно");
}

TEST(ColorRange, Texts) {
  auto list = Make<TField2DColorRangeList>();
  EXPECT_EQ(list->AsText(), "{}");
  // Bounds take two decimals and the colour eight hexadecimal digits with leading zeros.
  EXPECT_EQ(Make<TField2DColorRange>(0, 1.5, 0x00FF0000u)->AsText(), "(Min=0.00; Max=1.50; Color=00FF0000)");
  list->AddNew(0, 1, 0x00FF0000u);
  list->AddNew(1, 2, 0x00FFFF00u);
  EXPECT_EQ(list->AsText(), "{(Min=0.00; Max=1.00; Color=00FF0000)| (Min=1.00; Max=2.00; Color=00FFFF00)}");
  EXPECT_EQ(Make<TField2DColorRange>(-2.345, 1e3, 0xD2000000u)->AsText(),
            "(Min=-2.35; Max=1000.00; Color=D2000000)");

  // The decimal separator is the module's setting.
  const char saved = FormatSettings().DecimalSeparator;
  // FormatSettings gives access to shared state, so the saved separator must be put back or later
  // tests would see the comma. The check in between is an EXPECT, which does not leave the test
  // early.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(Make<TField2DColorRange>(0, 1.5, 0xABu)->AsText(), "(Min=0,00; Max=1,50; Color=000000AB)");
  FormatSettings().DecimalSeparator = saved;
}

TEST(ColorRange, IsValidLooksAtNumbersOnly) {
  auto list = Make<TField2DColorRangeList>();
  // An empty list counts as not valid, although it holds no bad number.
  EXPECT_FALSE(list->IsValid());
  list->AddNew(5, 1, 0);  // reversed and overlapping bands are not examined
  list->AddNew(0, 9, 0);
  EXPECT_TRUE(list->IsValid());
  list->AddNew(1, NaN, 0);
  EXPECT_FALSE(list->IsValid());
  // Index 2 is the band with the NaN upper bound. Removing it leaves two valid bands, so the next
  // failure can come only from the NaN lower bound.
  list->Delete(2);
  list->AddNew(NaN, 1, 0);
  EXPECT_FALSE(list->IsValid());
}

TEST(ColorRange, ListCreatesAddsAndClones) {
  auto list = Make<TField2DColorRangeList>();
  // CreateNew only makes a band; the count stays 0 until AddNew, which both makes and appends one.
  IPtr<IField2DColorRange> loose = list->CreateNew(1, 2, 3);
  EXPECT_EQ(list->GetCount(), 0);
  IPtr<IField2DColorRange> empty = list->CreateNewEmpty();
  EXPECT_EQ(empty->GetValue1(), 0);
  EXPECT_EQ(empty->GetValue2(), 0);
  EXPECT_EQ(empty->GetColor(), 0u);
  IPtr<IField2DColorRange> added = list->AddNew(1, 2, 3);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(SameObject(list->GetItem(0), added));

  IPtr<IField2DColorRangeList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 1);
  // The clone is shallow: it has its own list but shares the band objects, so a change to a band
  // is seen through both lists.
  EXPECT_TRUE(SameObject(clone->GetItem(0), added));
  EXPECT_TRUE(Supports<IField2DColorRangeList>(clone));
  // Deleting from the clone must leave the original's count at 1.
  clone->Delete(0);
  EXPECT_EQ(list->GetCount(), 1);
}
