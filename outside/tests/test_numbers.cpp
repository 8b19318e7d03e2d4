// Numbers of the project file: the shortest text that gives back the same bits, and only that is read back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "RuvoltSaverLoader.Format.h"

using namespace outside;

namespace {

// The end pointer comes from the string's size, so an empty string is passed as an empty range.
bool read(const std::string& Text, bool IsNaNAllowed, double& Value) {
  return TextToReal(Text.data(), Text.data() + Text.size(), IsNaNAllowed, Value);
}

TEST(ProjectFileNumbers, EveryBitPatternComesBack) {
  std::mt19937_64 random(20261214);
  std::vector<double> values = {0.0, -0.0, 0.1, 1.0 / 3, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
                                512345.67, 6012345.125, 9810, 1e-7};
  for (int i = 0; i < 20000; ++i) {
    // Random bits, not random values, spread the cases over the whole exponent range and both
    // signs.
    const double v = std::bit_cast<double>(random());
    // Patterns with all exponent bits set, about 1 in 2048, are infinities or NaN and are left
    // out.
    if (std::isfinite(v)) values.push_back(v);
  }
  for (double v : values) {
    const std::string text = RealToText(v);
    double back = 1;
    ASSERT_TRUE(read(text, false, back)) << text;
    // Bits are compared because -0.0 == 0.0 holds, so a lost sign would pass a plain comparison.
    EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(back)) << text;
  }
  EXPECT_EQ(RealToText(0.1), "0.1");
  EXPECT_EQ(RealToText(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(ProjectFileNumbers, OnlyTheFormatsOwnTextIsRead) {
  double v = 0;
  EXPECT_TRUE(read("NaN", true, v));
  EXPECT_TRUE(std::isnan(v));
  // "NaN" is refused here only because the flag is false; 1e999 exceeds the double range and must
  // fail, not become infinity.
  for (const char* bad : {"NaN", "nan", "inf", "-inf", "Infinity", "1e999", "-1e999", "1,5", " 1", "1 ", "+1", "0x10",
                          "", "-", "1e", "NaN1"})
    EXPECT_FALSE(read(bad, false, v)) << bad;
  // The flag admits the exact spelling "NaN" and loosens nothing else.
  for (const char* bad : {"nan", "1,5", "inf"}) EXPECT_FALSE(read(bad, true, v)) << bad;
}

}  // namespace
