/*
 * Splits, repeats and strips UTF-8 strings without keeping state. Splitting measures delimiters
 * and text with the same character-length function, so a multi-byte delimiter matches only as a
 * whole character.
 */
#include "RuvoltCore.StringOperations.h"

#include <string_view>
#include <unordered_set>

namespace core {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the UTF-8 character at Pos: the length of a well-formed sequence, else 1.
size_t charLength(std::string_view Text, size_t Pos) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(Text[Pos + k]); };
  const unsigned char c = at(0);
  size_t n = 1;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so they stay at length 1.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong form
    if (c == 0xED) high = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  }
  // The size check must come before the reads of later bytes, which a truncated sequence lacks.
  if (n == 1 || Pos + n > Text.size()) return 1;
  if (at(1) < low || at(1) > high) return 1;
  for (size_t k = 2; k < n; ++k)
    if (!isContinuation(at(k))) return 1;
  return n;
}

}  // namespace

std::vector<std::string> SplitByDelimiters(const std::string& Text, const std::string& Delimiters) {
  std::vector<std::string> result;
  if (Text.empty()) return result;
  const std::string_view text(Text), delimiters(Delimiters);
  // The views point into Delimiters, which outlives the set.
  std::unordered_set<std::string_view> set;
  for (size_t i = 0; i < delimiters.size();) {
    const size_t n = charLength(delimiters, i);
    set.insert(delimiters.substr(i, n));
    i += n;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = charLength(text, i);
    // With "," as delimiter, "a,,b" gives "a", "" and "b".
    if (set.count(text.substr(i, n))) {
      result.emplace_back(text.substr(start, i - start));
      start = i + n;
    }
    i += n;
  }
  // Added even when empty, so a trailing delimiter yields a last empty piece.
  result.emplace_back(text.substr(start));
  return result;
}

std::string RepeatString(const std::string& S, int32_t Count) {
  std::string result;
  if (Count <= 0 || S.empty()) return result;
  result.reserve(S.size() * size_t(Count));
  for (int32_t i = 0; i < Count; ++i) result += S;
  return result;
}

std::string RemoveSpaces(const std::string& Text) {
  std::string result;
  result.reserve(Text.size());
  // Going byte by byte is enough, since every byte of a multi-byte UTF-8 character is at least
  // 0x80.
  for (char c : Text)
    if (c != ' ') result += c;
  return result;
}

}  // namespace core
