// The colour-number table.
#include <gtest/gtest.h>

#include <string>

#include "Core.ColorTable.h"
#include "Unit_CommonExceptions.h"

namespace dxf {
namespace {

// Checks ColorByNumber, which turns a drawing colour number into a packed colour with red in the
// lowest byte, green above it and blue above that. A list of known rows pins the fixed colours and
// some hue rows, numbers outside 1 to 255 must raise, and rows 10 to 249 are computed again here
// in integers and compared one by one.
uint32_t rgb(uint32_t R, uint32_t G, uint32_t B) { return R | (G << 8) | (B << 16); }

TEST(DXFColorTable, FixedAndTellingRows) {
  const struct {
    int32_t Number;
    uint32_t R, G, B;
  } rows[] = {
      {1, 255, 0, 0},      {2, 255, 255, 0},    {3, 0, 255, 0},      {4, 0, 255, 255},    {5, 0, 0, 255},
      {6, 255, 0, 255},    {7, 255, 255, 255},  {8, 128, 128, 128},  {9, 192, 192, 192},  {250, 84, 84, 84},
      {251, 118, 118, 118}, {252, 160, 160, 160}, {253, 192, 192, 192}, {254, 224, 224, 224}, {255, 0, 0, 0},
      {10, 255, 0, 0},     {11, 255, 127, 127}, {12, 165, 0, 0},     {13, 165, 82, 82},   {18, 38, 0, 0},
      {19, 38, 19, 19},    {20, 255, 63, 0},    {21, 255, 159, 127}, {29, 38, 23, 19},    {50, 255, 255, 0},
      {95, 63, 127, 63},   {130, 0, 255, 255},  {131, 127, 255, 255}, {170, 0, 0, 255},   {210, 255, 0, 255},
      {249, 38, 19, 23},
  };
  for (const auto& row : rows) EXPECT_EQ(ColorByNumber(row.Number), rgb(row.R, row.G, row.B)) << row.Number;
  // 255 * 0.65 is 165.75, cut to 165. With green and blue at 0 the packed value is plain 165,
  // which pins red to the low byte without help from rgb.
  EXPECT_EQ(ColorByNumber(12), 165u);
}

TEST(DXFColorTable, NumbersOutsideTheTableRaise) {
  // 0 and 256 lie just outside the table. The negative numbers show that the sign is not dropped
  // before the lookup.
  for (const int32_t number : {0, 256, -3, -255, 1000}) {
    try {
      ColorByNumber(number);
      ADD_FAILURE() << number << " did not raise";
    } catch (const common::ECEInvalidValue& e) {
      EXPECT_EQ(std::string(e.what()), "Величина ColorNum задана некорректно") << number;
    }
  }
}

// Hue, saturation and value with exact integer fractions: V = v/20, S = s/2, position in the 60-degree
// sector f = q/4; each channel is the integer part of 255 times its fraction.
TEST(DXFColorTable, HueRowsFollowTheHsvRuleExactly) {
  const int64_t values[5] = {20, 13, 10, 6, 3};  // 1, 0.65, 0.5, 0.3, 0.15 in twentieths
  for (int32_t n = 10; n <= 249; ++n) {
    // The last digit selects the shade: j / 2 picks the value, odd j halves the saturation. For
    // 131, k is 121 and j is 1, so hue is 180, v is 20 and s is 1, which gives 127, 255, 255.
    const int32_t k = n - 10, j = k % 10;
    const int32_t hue = 15 * (k / 10);
    const int64_t v = values[j / 2], s = j % 2 == 0 ? 2 : 1;
    const int32_t sector = hue / 60;
    const int64_t q = (hue % 60) / 15;
    const int64_t top = 255 * v / 20;                     // V * 255
    const int64_t bottom = 255 * v * (2 - s) / 40;        // V * (1 - S) * 255
    // Divides only once, at the end. For 21, position 1 gives 5100 * 5 / 160 = 159.
    const auto between = [&](int64_t position) {          // bottom + (top - bottom) * position / 4, exactly
      return 255 * v * (4 * (2 - s) + s * position) / 160;
    };
    const int64_t rising = between(q), falling = between(4 - q);
    int64_t r = 0, g = 0, b = 0;
    switch (sector) {
      case 0: r = top, g = rising, b = bottom; break;
      case 1: r = falling, g = top, b = bottom; break;
      case 2: r = bottom, g = top, b = rising; break;
      case 3: r = bottom, g = falling, b = top; break;
      case 4: r = rising, g = bottom, b = top; break;
      default: r = top, g = bottom, b = falling; break;
    }
    EXPECT_EQ(ColorByNumber(n), rgb(uint32_t(r), uint32_t(g), uint32_t(b))) << n;
  }
}

}  // namespace
}  // namespace dxf
