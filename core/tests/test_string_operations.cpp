// Splitting UTF-8 text at delimiter characters, and repeating a text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RuvoltCore.StringOperations.h"

using namespace core;

namespace {
using Pieces = std::vector<std::string>;
}

TEST(StringOperations, SplitByDelimitersCases) {
  struct Row {
    std::string Text, Delimiters;
    Pieces Expected;
  };
  const Row rows[] = {
      {"a;b;;c", ";", {"a", "b", "", "c"}},
      {";", ";", {"", ""}},
      {"a b,c", " ,", {"a", "b", "c"}},
      {"", ";", {}},
      {"abc", ";", {"abc"}},
      {"abc", "", {"abc"}},
      {";a;", ";", {"", "a", ""}},
      // A delimiter is one character: "б" shares its first byte with "а" and "в" and must not split them.
      {"абв", "б", {"а", "в"}},
      {"x—y—", "—", {"x", "y", ""}},
      {"1🙂2", "🙂", {"1", "2"}},
      {"а;б ж", "; ж", {"а", "б", "", ""}},
      // A byte that begins no valid character is a character of its own.
      {"a\xD0;b", ";", {"a\xD0", "b"}},
      {"a\xD0"
       "b",
       "\xD0",
       {"a", "b"}},
      {"\xD0\xB1", "\xD0", {"\xD0\xB1"}},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitByDelimiters(r.Text, r.Delimiters), r.Expected) << r.Text;
}

// Random texts over letters of one to four bytes: joining the pieces with the one delimiter gives the text
// back, there is one piece more than delimiters, and no piece holds the delimiter.
TEST(StringOperations, SplitPiecesJoinBackToTheText) {
  const std::vector<std::string> alphabet = {"a", ";", " ", "ж", "б", "—", "🙂", "\xD0", "\xB1"};
  std::mt19937 rng(5109);
  std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1), length(0, 30);
  for (int k = 0; k < 500; ++k) {
    std::string text;
    const size_t n = length(rng);
    for (size_t i = 0; i < n; ++i) text += alphabet[letter(rng)];
    const std::string delimiter = alphabet[letter(rng) % 7];  // whole characters only
    const Pieces pieces = SplitByDelimiters(text, delimiter);
    if (text.empty()) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) joined += delimiter;
      joined += pieces[i];
      EXPECT_EQ(pieces[i].find(delimiter), std::string::npos) << "case " << k;
    }
    EXPECT_EQ(joined, text) << "case " << k;
    size_t count = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, at + delimiter.size()))
      ++count;
    EXPECT_EQ(pieces.size(), count + 1) << "case " << k;
  }
}

TEST(StringOperations, RepeatString) {
  EXPECT_EQ(RepeatString("-", 5), "-----");
  EXPECT_EQ(RepeatString("-", 0), "");
  EXPECT_EQ(RepeatString("-", -3), "");
  EXPECT_EQ(RepeatString("", 5), "");
  EXPECT_EQ(RepeatString("аб", 3), "абабаб");
}

TEST(StringOperations, RemoveSpacesDropsOnlyTheSpaceCharacter) {
  EXPECT_EQ(RemoveSpaces("1 000"), "1000");
  EXPECT_EQ(RemoveSpaces("  п  л ита "), "плита");
  EXPECT_EQ(RemoveSpaces("без"), "без");
  EXPECT_EQ(RemoveSpaces("a\tb\u00A0c"), "a\tb\u00A0c") << "tabs and no-break spaces stay";
  EXPECT_EQ(RemoveSpaces(""), "");
  EXPECT_EQ(RemoveSpaces("   "), "");
}
