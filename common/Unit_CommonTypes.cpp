/*
 * Parses index lists and dotted version numbers, and strips a text down to its numeric characters.
 * Integers are converted by one strict helper that returns a default on bad input, so a malformed
 * token is skipped and a malformed version part counts as zero. Version comparison rests on the
 * numeric split, which rests on the textual one.
 */
#include "Unit_CommonTypes.h"

#include <charconv>

#include "Common.FormatSettings.h"

namespace common {

namespace {

// An Integer, or Default when the whole text is not one.
int32_t strToIntDef(const std::string& Text, int32_t Default) {
  int32_t value = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  // Conversion stops at the first foreign character, so "12a" leaves ptr short of end and yields
  // Default, as does a number too large for int32_t.
  return (ec == std::errc() && ptr == end && !Text.empty()) ? value : Default;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void ParseIndexList(const std::string& Text, TArrInt& Indexes) {
  if (Text.empty()) return;
  TArrInt found;
  auto append = [&](int32_t Value) {
    if (found.size() < MaxIndexListCount) found.push_back(Value);
  };
  auto finish = [&](const std::string& Token) {
    const size_t dash = Token.find('-');
    if (dash == std::string::npos) {
      const int32_t value = strToIntDef(Token, -1);
      if (value >= 0) append(value);
      return;
    }
    const int32_t first = strToIntDef(Token.substr(0, dash), -1);
    // The split is at the first dash: "1-2-3" leaves "2-3", which does not convert, so the token
    // adds nothing.
    const int32_t last = strToIntDef(Token.substr(dash + 1), -1);
    if (first < 0 || last < 0 || last < first) return;
    // The counter is 64-bit because an int32_t would overflow when last is 2147483647.
    for (int64_t i = first; i <= last && found.size() < MaxIndexListCount; ++i) append(int32_t(i));
  };
  std::string token;
  for (char c : Text) {
    if (isDigit(c) || c == '-') {
      token += c;
    } else if (!token.empty()) {
      finish(token);
      token.clear();
    }
  }
  if (!token.empty()) finish(token);
  if (!found.empty()) Indexes = std::move(found);
}

std::string FilterNumericChars(const std::string& Text) {
  const char separator = FormatSettings().DecimalSeparator;
  std::string out;
  for (char c : Text)
    if (isDigit(c) || c == '-' || c == separator) out += c;
  return out;
}

void SplitVersion(const std::string& Text, std::string& Major, std::string& Minor, std::string& Release,
                  std::string& Build) {
  std::string* parts[] = {&Major, &Minor, &Release, &Build};
  for (std::string* part : parts) part->clear();
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    // The fourth part looks for no dot, so "1.2.3.4.5" gives Build "4.5", which VersionToNumbers
    // reads as 0.
    const size_t dot = i < 3 ? Text.find('.', pos) : std::string::npos;
    if (dot == std::string::npos) {
      *parts[i] = Text.substr(pos);
      return;
    }
    *parts[i] = Text.substr(pos, dot - pos);
    pos = dot + 1;
  }
}

void VersionToNumbers(const std::string& Text, uint32_t& Major, uint32_t& Minor, uint32_t& Release,
                      uint32_t& Build) {
  std::string parts[4];
  SplitVersion(Text, parts[0], parts[1], parts[2], parts[3]);
  Major = uint32_t(strToIntDef(parts[0], 0));
  Minor = uint32_t(strToIntDef(parts[1], 0));
  Release = uint32_t(strToIntDef(parts[2], 0));
  Build = uint32_t(strToIntDef(parts[3], 0));
}

bool IsVersionOlder(const std::string& A, const std::string& B) {
  uint32_t a[4], b[4];
  VersionToNumbers(A, a[0], a[1], a[2], a[3]);
  VersionToNumbers(B, b[0], b[1], b[2], b[3]);
  // The first differing part decides: "1.9" is older than "1.10", while "1.2" and "1.2.0" are
  // equal.
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

}  // namespace common
