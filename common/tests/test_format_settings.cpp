/*
 * Checks number formatting and parsing under an explicitly passed decimal separator, including
 * which texts the parser refuses.
 */
#include <gtest/gtest.h>

#include "Common.FormatSettings.h"

using namespace common;

TEST(FormatSettings, SeparatorReplacesOnlyDecimalPointsOfNumbers) {
  TFormatSettings comma{','};
  EXPECT_EQ(FormatFS(comma, "(X=%.2f; Y=%.2f)", 1.5, -2.0), "(X=1,50; Y=-2,00)");
  // The point in "v." is literal text and stays. 0.25 is an exact tie, rounded to the even digit
  // 2.
  EXPECT_EQ(FormatFS(comma, "v.%d: %.1f%%", 3, 0.25), "v.3: 0,2%");
  EXPECT_EQ(FormatFS(TFormatSettings{}, "(X=%.0f; Y=%.0f)", 2.0, 1.0), "(X=2; Y=1)");
  EXPECT_EQ(FormatFS(comma, "%s = %.3e", std::string("E"), 12345.0), "E = 1,234e+04");
}

TEST(FormatSettings, TextToFloatReadsEitherSeparator) {
  TFormatSettings comma{','};
  double v = 0;
  EXPECT_TRUE(TextToFloat(" 10,5 ", v, comma));
  EXPECT_DOUBLE_EQ(v, 10.5);
  // A point is accepted even when the settings name a comma.
  EXPECT_TRUE(TextToFloat("2.25", v, comma));
  EXPECT_DOUBLE_EQ(v, 2.25);
  for (const char* bad : {"", "  ", "1,5x", "abc", "1e999"}) EXPECT_FALSE(TextToFloat(bad, v, comma)) << bad;
}

TEST(FormatSettings, TextToFloatRefusesWhatIsNotADecimalNumber) {
  double v = 7;
  // The C function strtod accepts words such as nan and inf and hexadecimal text, so these need
  // refusing separately. The 7 in v must survive each refusal.
  for (const char* bad : {"nan", "NAN", "inf", "-Infinity", "0x10", "1e", "+", "1,5,5"})
    EXPECT_FALSE(TextToFloat(bad, v, TFormatSettings{','})) << bad;
  EXPECT_EQ(v, 7);
  for (const auto& [text, value] : std::vector<std::pair<const char*, double>>{
           {"-1,5e3", -1500}, {"+2", 2}, {".5", 0.5}, {"3.", 3}, {"1E-2", 0.01}}) {
    EXPECT_TRUE(TextToFloat(text, v, TFormatSettings{','})) << text;
    EXPECT_DOUBLE_EQ(v, value) << text;
  }
}
