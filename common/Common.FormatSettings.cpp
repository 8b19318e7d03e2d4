/*
 * Formats and parses numbers with a decimal separator held in one shared settings object.
 * Formatting walks a printf-style text one conversion at a time and swaps the point in each
 * converted piece before appending it. Parsing goes the other way: the separator becomes a point,
 * the grammar is checked, and only then does strtod run.
 */
#include "Common.FormatSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace common {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

bool SetFormatSettingsFromLocale() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr));
  if (!loc) return false;
  const char* point = nl_langinfo_l(RADIXCHAR, loc);
  // The setting holds one char, so a radix character of several bytes leaves the present separator
  // in place.
  if (point && point[0] && !point[1]) FormatSettings().DecimalSeparator = point[0];
  freelocale(loc);
  return true;
}

namespace detail {

std::string_view nextConversion(std::string_view Format, size_t& Pos, std::string& Out) {
  while (Pos < Format.size()) {
    const char c = Format[Pos];
    if (c != '%') {
      Out += c;
      ++Pos;
      continue;
    }
    if (Pos + 1 < Format.size() && Format[Pos + 1] == '%') {
      Out += '%';
      Pos += 2;
      continue;
    }
    const size_t start = Pos++;
    while (Pos < Format.size() && std::strchr("-+ #0123456789.*lhLqjzt", Format[Pos])) ++Pos;
    if (Pos < Format.size()) ++Pos;  // the conversion letter
    // For "%-8.3f mm" with Pos 0 this returns "%-8.3f" and leaves Pos at 6, on the blank.
    return Format.substr(start, Pos - start);
  }
  return {};
}

void appendConverted(std::string& Out, std::string_view Spec, std::string Piece, const TFormatSettings& Settings) {
  const char type = Spec.back();
  // Only floating conversions are changed, so a point inside a %s argument survives.
  if (Settings.DecimalSeparator != '.' && std::strchr("fFeEgG", type))
    for (char& ch : Piece)
      if (ch == '.') ch = Settings.DecimalSeparator;
  Out += Piece;
}

}  // namespace detail

namespace {
// Sign, digits with at most one point, an optional exponent: what strtod alone would widen to
// "nan", "inf" and hexadecimal texts.
bool isDecimalNumber(const std::string& s) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." and "-" end here.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}
}  // namespace

bool TextToFloat(const std::string& Text, double& Value, const TFormatSettings& Settings) {
  std::string s = Text;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t first = 0;
  while (first < s.size() && (s[first] == ' ' || s[first] == '\t')) ++first;
  s.erase(0, first);
  if (s.empty()) return false;
  for (char& ch : s)
    if (ch == Settings.DecimalSeparator) ch = '.';
  if (!isDecimalNumber(s)) return false;
  // strtod follows the C locale, which this program never changes from "C".
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // ERANGE turns away a well-formed text that a double cannot hold, such as "1e999"; Value is then
  // left untouched.
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  Value = v;
  return true;
}

}  // namespace common
