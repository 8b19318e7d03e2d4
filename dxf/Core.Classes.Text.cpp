/*
 * Turns raw DXF text into usable values: strict number parsing, decoding of the file's bytes to
 * UTF-8, and removal of the escapes and formatting codes found in drawing texts. DecodeDXFBytes
 * keeps valid UTF-8 as it is, and otherwise converts from the code page that ScanCodePage finds in
 * the header. The number parsers must match the whole field; on a mismatch the real one answers
 * NaN and the integer one false. RemoveMTextCodes can collect the codes it cuts out as tags, from
 * which MTextHeightCode then reads the text height. The functions share no state.
 */
#include "Core.Classes.Text.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include "Common.Helper.Str.h"

namespace dxf {

namespace {
bool isSpace(char C) { return C == ' ' || C == '\t'; }
bool isDigit(char C) { return C >= '0' && C <= '9'; }
bool isAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
int hexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}
}  // namespace

// Blanks around the number are allowed, but anything else left over makes the result NaN, so
// callers test with isnan.
double DXFStrToFloat(std::string_view Text) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  size_t b = 0, e = Text.size();
  while (b < e && isSpace(Text[b])) ++b;
  while (e > b && isSpace(Text[e - 1])) --e;
  std::string_view t = Text.substr(b, e - b);
  // Check the grammar first: from_chars would also take inf, nan and other forms.
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here because from_chars refuses a leading plus; a minus is put back at
  // the end.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const size_t numberStart = i;
  size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  // Digits are counted on both sides of the point, so "5." and ".5" are numbers and "." is not.
  if (digits == 0) return NaN;
  bool negativeExponent = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    size_t expDigits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++expDigits;
    if (expDigits == 0) return NaN;
  }
  if (i != t.size()) return NaN;
  double value = 0;
  const auto r = std::from_chars(t.data() + numberStart, t.data() + t.size(), value, std::chars_format::general);
  if (r.ptr != t.data() + t.size()) return NaN;
  // from_chars reports too large and too small alike and leaves value unset, so the sign of the
  // exponent decides: 1e-400 gives 0 and 1e400 gives NaN.
  if (r.ec == std::errc::result_out_of_range) {
    // Below the smallest Double the number is as good as zero; above the largest it is not a coordinate.
    if (!negativeExponent) return NaN;
    value = 0;
  } else if (r.ec != std::errc()) {
    return NaN;
  }
  return negative ? -value : value;
}

// Blanks may stand in front of the number but not after it: "  0" is taken and "0 " is refused.
// Value changes only on success.
bool DXFTryStrToInt(std::string_view Text, int32_t& Value) {
  size_t i = 0;
  while (i < Text.size() && isSpace(Text[i])) ++i;
  bool plus = false;
  if (i < Text.size() && Text[i] == '+') ++i, plus = true;
  if (i >= Text.size()) return false;
  // Without this test "+-5" would pass as -5, since the plus is already skipped and from_chars
  // takes the minus.
  if (plus && Text[i] == '-') return false;
  // from_chars takes '-' itself; a second sign or a space after the number is refused by the length check.
  if (Text[i] == '-' && (i + 1 >= Text.size() || !isDigit(Text[i + 1]))) return false;
  if (Text[i] != '-' && !isDigit(Text[i])) return false;
  int32_t v = 0;
  const auto r = std::from_chars(Text.data() + i, Text.data() + Text.size(), v, 10);
  // A number beyond 32 bits, such as 2147483648, fails here as well.
  if (r.ec != std::errc() || r.ptr != Text.data() + Text.size()) return false;
  Value = v;
  return true;
}

// Plain ASCII passes too, so such a file needs no conversion.
bool IsValidUtf8(std::string_view Bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(Bytes.data());
  const size_t n = Bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t code;
    // C0 and C1 could only begin overlong forms of ASCII, so lead bytes start at C2.
    if (c >= 0xC2 && c <= 0xDF) len = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, code = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms are refused: E0 80 80 carries the code 0, which fits in one byte. The upper
    // bound is the last Unicode code point.
    if ((len == 3 && code < 0x800) || (len == 4 && (code < 0x10000 || code > 0x10FFFF))) return false;
    // Surrogates are halves of UTF-16 pairs and are not characters in UTF-8.
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

// Gives the name that iconv knows the code page by, or an empty string when the variable is
// missing, malformed or names a page not handled here.
std::string ScanCodePage(std::string_view Bytes) {
  // Only the header is looked at: the variable stands long before the entities.
  const size_t name = Bytes.find("$DWGCODEPAGE");
  if (name == std::string_view::npos) return {};
  // The lines after the name: a group-code line 3, then the value.
  size_t pos = name;
  // Skips the rest of the current line, then takes the next one without stepping past it. The
  // first call therefore starts inside the name's line and gives the line below.
  auto nextLine = [&](std::string_view& line) {
    size_t end = Bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) return false;
    pos = end + ((Bytes[end] == '\r' && end + 1 < Bytes.size() && Bytes[end + 1] == '\n') ? 2 : 1);
    end = Bytes.find_first_of("\r\n", pos);
    line = Bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    return true;
  };
  std::string_view code, value;
  if (!nextLine(code) || !nextLine(value)) return {};
  int32_t c = 0;
  if (!DXFTryStrToInt(code, c) || c != 3) return {};
  while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
  while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
  std::string upper(value);
  for (auto& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  if (upper == "ANSI_874") return "CP874";
  // "ANSI_125" is eight characters long, so the ninth picks the page: ANSI_1251 becomes CP1251.
  if (upper.size() == 9 && upper.starts_with("ANSI_125") && upper[8] >= '0' && upper[8] <= '8')
    return "CP125" + upper.substr(8);
  return {};
}

// Valid UTF-8 keeps its buffer, which spares a second copy of a large drawing. Other bytes go to
// the overload below; the explicit string_view selects it.
std::string DecodeDXFBytes(std::string&& Bytes) {
  if (IsValidUtf8(Bytes)) {
    if (std::string_view(Bytes).starts_with("\xEF\xBB\xBF")) Bytes.erase(0, 3);
    return std::move(Bytes);
  }
  return DecodeDXFBytes(std::string_view(Bytes));
}

std::string DecodeDXFBytes(std::string_view Bytes) {
  if (IsValidUtf8(Bytes)) {
    if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.remove_prefix(3);
    return std::string(Bytes);
  }
  std::string codePage = ScanCodePage(Bytes);
  // Cyrillic Windows is assumed when the header names no usable page.
  if (codePage.empty()) codePage = "CP1251";
  iconv_t cd = iconv_open("UTF-8", codePage.c_str());
  if (cd == iconv_t(-1)) throw common::Exception("Кодовая страница " + codePage + " недоступна");
  std::string out;
  // Twice the size suits Cyrillic, where one byte becomes two in UTF-8; the string grows if more
  // is needed.
  out.reserve(Bytes.size() * 2);
  char buffer[16384];
  char* in = const_cast<char*>(Bytes.data());
  size_t inLeft = Bytes.size();
  // iconv moves in and inLeft forward itself. A full buffer gives E2BIG, and the next round goes
  // on from there.
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // Appended before the error is looked at, because the buffer holds what was converted ahead of
    // the bad byte.
    out.append(buffer, size_t(o - buffer));
    if (r == size_t(-1) && errno != E2BIG) {
      // A byte the code page leaves undefined.
      out += "\xEF\xBF\xBD";
      // Stepping over the byte keeps the loop moving; iconv would stop at it again.
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

// Replaces a backslash, "U+" and four hex digits with the character: \U+0416 becomes Ж. An escape
// that is cut short or has other digits stays as written.
std::string DecodeUnicodeEscapes(std::string_view Text) {
  if (Text.find("\\U+") == std::string_view::npos) return std::string(Text);
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    if (Text[i] == '\\' && i + 7 <= Text.size() && Text[i + 1] == 'U' && Text[i + 2] == '+') {
      uint32_t code = 0;
      bool ok = true;
      for (size_t k = 3; k < 7; ++k) {
        const int d = hexDigit(Text[i + k]);
        if (d < 0) ok = false;
        code = code * 16 + uint32_t(d < 0 ? 0 : d);
      }
      // Zero and surrogate codes are no usable characters, so their escapes also stay as text.
      if (ok && code != 0 && (code < 0xD800 || code > 0xDFFF)) {
        common::AppendUTF8(out, code);
        i += 7;
        continue;
      }
    }
    out += Text[i++];
  }
  return out;
}

namespace {
// Codes that carry a value up to their closing ';': font, height, colour, tracking, obliquing, width,
// alignment, paragraph indents and stacked fractions.
bool takesValue(char Code) { return std::string_view("fFHCcTQWApS").find(Code) != std::string_view::npos; }

// A cut-out code as a tag: its key (the letters after the backslash) and the rest up to the ';'.
TMTextTag tagOf(std::string_view Piece) {
  // For \H2.5x; the key is H and the value 2.5x. The key runs over all the letters that follow, so
  // \fArial|b0; gives the key fArial and the value |b0.
  TMTextTag tag;
  if (Piece.size() >= 3) {
    size_t k = 1;
    // Letters: ASCII ones and every character beyond ASCII.
    while (k < Piece.size() - 1 && (isAsciiLetter(Piece[k]) || (unsigned char)Piece[k] >= 0x80)) ++k;
    tag.Key = std::string(Piece.substr(1, k - 1));
    tag.Value = std::string(Piece.substr(k, Piece.size() - 1 - k));
  }
  return tag;
}
}  // namespace

// Gives the text as it is shown. The cut-out codes that carry a value are added to Tags in text
// order, unless Tags is null.
std::string RemoveMTextCodes(std::string_view Text, std::vector<TMTextTag>* Tags) {
  std::string out;
  out.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    const char c = Text[i];
    if (c == '{' || c == '}') {  // grouping only
      ++i;
      continue;
    }
    // A backslash at the very end has no code after it and is kept.
    if (c != '\\' || i + 1 >= Text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char code = Text[i + 1];
    switch (code) {
      case 'P':  // paragraph
      case 'X':  // break below a dimension line
      case 'N':  // column break
        out += '\n';
        i += 2;
        continue;
      case '~':  // non-breaking space
        out += ' ';
        i += 2;
        continue;
      case '\\':
      case '{':
      case '}':
        out += code;
        i += 2;
        continue;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':  // underline, overline, strike on and off
        i += 2;
        continue;
      default:
        break;
    }
    const size_t end = takesValue(code) ? Text.find(';', i + 2) : std::string_view::npos;
    // Only the backslash is copied here; the characters after it go through the loop as ordinary
    // text.
    if (end == std::string_view::npos) {  // not a code this reader knows, or one without its end: kept as text
      out += c;
      ++i;
      continue;
    }
    const std::string_view piece = Text.substr(i, end - i + 1);
    if (Tags) Tags->push_back(tagOf(piece));
    if (code == 'S') {  // a stacked fraction shows as its numerator and denominator
      // The piece runs from the backslash to the ';', so the slice drops two characters in front
      // and one behind: \S1#2; shows as 1/2.
      for (char s : piece.substr(2, piece.size() - 3)) out += (s == '^' || s == '#') ? '/' : s;
    }
    i = end + 1;
  }
  return out;
}

bool MTextHeightCode(const std::vector<TMTextTag>& Tags, double Height, double& Result) {
  for (auto it = Tags.rbegin(); it != Tags.rend(); ++it) {
    if (it->Key != "H") continue;
    std::string_view value = it->Value;
    const bool relative = !value.empty() && value.back() == 'x';
    if (relative) value.remove_suffix(1);
    const double number = DXFStrToFloat(value);
    // An empty value also parses as NaN and is reported this way.
    if (std::isnan(number))
      throw EDXFConvertError("высота «" + it->Value + "» в тексте MTEXT не является числом");
    Result = relative ? number * Height : number;
    return true;
  }
  return false;
}

}  // namespace dxf
