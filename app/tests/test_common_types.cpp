// Index lists, numeric texts and version numbers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Unit_CommonTypes.h"

using namespace common;

// Feeds literals to the text helpers: index lists such as "1-3;5", version texts cut at their
// dots, and numbers filtered by locale. Where it matters the output is filled beforehand, which
// shows what a refused or short text leaves in it.
TEST(ParseIndexList, ExamplesAndKeptContent) {
  struct TCase {
    const char* Text;
    TArrInt Expected;
  };
  const TArrInt earlier{42, 43};
  const TCase cases[] = {
      {"1-3;5", {1, 2, 3, 5}}, {"7, 2", {7, 2}}, {"5-3", earlier}, {"-4", earlier}, {"", earlier},
      {"a;b;;", earlier},      {"3-", earlier},  {"1-2-3", earlier}, {"0", {0}}, {"2-2 x 9", {2, 9}},
      {"99999999999", earlier},  // not an Integer
  };
  for (const TCase& c : cases) {
    TArrInt indexes = earlier;
    ParseIndexList(c.Text, indexes);
    EXPECT_EQ(indexes, c.Expected) << '"' << c.Text << '"';
  }
}

TEST(ParseIndexList, HugeRangeIsCapped) {
  TArrInt indexes;
  ParseIndexList("0-2147483647", indexes);
  // An ASSERT, since back() on an empty vector is undefined. Indexes count from 0, so the last one
  // kept is the cap minus one.
  ASSERT_EQ(indexes.size(), MaxIndexListCount);
  EXPECT_EQ(indexes.back(), int32_t(MaxIndexListCount - 1));
}

TEST(SplitVersion, ZeroToFourDots) {
  struct TCase {
    const char* Text;
    const char* Parts[4];
  };
  const TCase cases[] = {
      {"12", {"12", "", "", ""}},
      {"1.2", {"1", "2", "", ""}},
      {"1.2.3", {"1", "2", "3", ""}},
      {"1.2.3.4", {"1", "2", "3", "4"}},
      {"1.2.3.4.5", {"1", "2", "3", "4.5"}},
      {"", {"", "", "", ""}},
  };
  for (const TCase& c : cases) {
    // Filled with "x" so that parts the text lacks must be emptied: "1.2" has to clear the third
    // and fourth.
    std::string p[4] = {"x", "x", "x", "x"};
    SplitVersion(c.Text, p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], c.Parts[i]) << c.Text << " part " << i;
  }
}

TEST(IsVersionOlder, ComparesPartsAsNumbers) {
  EXPECT_FALSE(IsVersionOlder("1.2.10.0", "1.2.9.5"));
  EXPECT_TRUE(IsVersionOlder("1.2.9.5", "1.2.10.0"));
  EXPECT_TRUE(IsVersionOlder("1.2", "1.2.0.1"));
  EXPECT_FALSE(IsVersionOlder("1.2.0.1", "1.2.0.1"));
  EXPECT_FALSE(IsVersionOlder("1.-1", "1.4000000000"));  // -1 is 4294967295; 4000000000 is no Integer: 0
  EXPECT_TRUE(IsVersionOlder("1.4294967294", "1.-1"));
  uint32_t n[4];
  VersionToNumbers("-1.x.7", n[0], n[1], n[2], n[3]);
  EXPECT_EQ(n[0], 4294967295u);
  EXPECT_EQ(n[1], 0u);
  EXPECT_EQ(n[2], 7u);
  EXPECT_EQ(n[3], 0u);
}

TEST(FilterNumericChars, KeepsTheLocalesSeparator) {
  EXPECT_EQ(FilterNumericChars("-1 234.5,6 м²"), "-1234.56");
  app::test::TRussianFormat russian;
  // The literal is split after \xA0 because a hex escape takes in as many hex digits as follow,
  // and "234" would join it.
  EXPECT_EQ(FilterNumericChars("-1\xC2\xA0" "234.5,6 м²"), "-12345,6");
}
