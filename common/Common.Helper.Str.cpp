#include "Common.Helper.Str.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

namespace {

// |Value| = 0.Digits x 10^Exponent; Digits has no trailing zeros and is empty for zero.
struct TDecimal {
  std::string Digits;
  int32_t Exponent = 0;
};

void stripTrailingZeros(TDecimal& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) D.Exponent = 0;
}

// Keeps at most Decimals digits after the point, rounding half away from zero on the decimal digits.
void roundToDecimals(TDecimal& D, int32_t Decimals) {
  const int64_t keep = int64_t(D.Exponent) + Decimals;
  if (D.Digits.empty() || keep >= int64_t(D.Digits.size())) return;
  if (keep < 0) {
    D.Digits.clear();
    D.Exponent = 0;
    return;
  }
  const bool up = D.Digits[size_t(keep)] >= '5';
  D.Digits.resize(size_t(keep));
  if (up) {
    int64_t i = keep - 1;
    while (i >= 0 && D.Digits[size_t(i)] == '9') D.Digits[size_t(i--)] = '0';
    if (i < 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.Exponent;
    } else {
      ++D.Digits[size_t(i)];
    }
  }
  stripTrailingZeros(D);
}

// |Value| (finite) to Precision significant digits: the 17 digits that identify the double, then rounded
// half away from zero as decimal text, so that 1234.5 shows as 1235 at four digits.
TDecimal toDecimal(double Value, int32_t Precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(Value));
  TDecimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  d.Exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  stripTrailingZeros(d);
  roundToDecimals(d, Precision - d.Exponent);
  return d;
}

char digitAt(const TDecimal& D, int64_t Pos) {
  return (Pos >= 0 && Pos < int64_t(D.Digits.size())) ? D.Digits[size_t(Pos)] : '0';
}

std::string integerDigits(const TDecimal& D) {
  if (D.Exponent <= 0) return "0";
  std::string s;
  for (int32_t i = 0; i < D.Exponent; ++i) s += digitAt(D, i);
  return s;
}

std::string grouped(const std::string& Digits, const std::string& Separator) {
  std::string s;
  const size_t n = Digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) s += Separator;
    s += Digits[i];
  }
  return s;
}

std::string exponentText(int32_t Exponent, int32_t MinDigits, bool IsAlwaysSigned) {
  std::string digits = std::to_string(Exponent < 0 ? -int64_t(Exponent) : int64_t(Exponent));
  if (int32_t(digits.size()) < MinDigits) digits.insert(0, size_t(MinDigits) - digits.size(), '0');
  return std::string("E") + (Exponent < 0 ? "-" : (IsAlwaysSigned ? "+" : "")) + digits;
}

// d[,ddd]E[-]x: the general format's exponent form.
std::string generalExponent(const TDecimal& D, int32_t MinExpDigits, const TFormatSettings& Settings) {
  if (D.Digits.empty()) return "0";
  std::string s(1, D.Digits[0]);
  if (D.Digits.size() > 1) s += Settings.DecimalSeparator + D.Digits.substr(1);
  return s + exponentText(D.Exponent - 1, MinExpDigits, false);
}

std::string general(const TDecimal& D, int32_t Precision, int32_t Digits, const TFormatSettings& Settings) {
  if (D.Digits.empty()) return "0";
  if (D.Exponent > Precision || D.Exponent < -4) return generalExponent(D, std::clamp(Digits, 0, 4), Settings);
  std::string s = integerDigits(D);
  const int64_t decimals = int64_t(D.Digits.size()) - D.Exponent;
  if (decimals > 0) {
    s += Settings.DecimalSeparator;
    for (int64_t i = 0; i < decimals; ++i) s += digitAt(D, D.Exponent + i);
  }
  return s;
}

std::string exponent(const TDecimal& D, int32_t Precision, int32_t Digits, const TFormatSettings& Settings) {
  std::string s(1, digitAt(D, 0));
  if (Precision > 1) {
    s += Settings.DecimalSeparator;
    for (int32_t i = 1; i < Precision; ++i) s += digitAt(D, i);
  }
  return s + exponentText(D.Digits.empty() ? 0 : D.Exponent - 1, std::clamp(Digits, 0, 4), true);
}

// Rounds D to the decimals it shows.
std::string fixed(TDecimal& D, int32_t Precision, int32_t Digits, bool IsGrouped, const TFormatSettings& Settings) {
  if (D.Exponent > Precision) return generalExponent(D, 0, Settings);
  Digits = std::clamp(Digits, 0, 18);
  roundToDecimals(D, Digits);
  std::string s = integerDigits(D);
  if (IsGrouped) s = grouped(s, Settings.ThousandSeparator);
  if (Digits > 0) {
    s += Settings.DecimalSeparator;
    for (int32_t i = 0; i < Digits; ++i) s += digitAt(D, int64_t(D.Exponent) + i);
  }
  return s;
}

}  // namespace

std::string WithoutNegativeZero(std::string Text) {
  if (Text.empty() || Text.front() != '-') return Text;
  for (const char c : Text)
    if (c >= '1' && c <= '9') return Text;
  return Text.substr(1);
}

std::string FloatToStrF(double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TFormatSettings& Settings) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  Precision = std::clamp(Precision, 1, 17);
  TDecimal d = toDecimal(Value, Precision);
  std::string s;
  switch (Format) {
    case ffGeneral: s = general(d, Precision, Digits, Settings); break;
    case ffExponent: s = exponent(d, Precision, Digits, Settings); break;
    case ffFixed: s = fixed(d, Precision, Digits, false, Settings); break;
    case ffNumber:
    case ffCurrency: s = fixed(d, Precision, Digits, true, Settings); break;
  }
  // A sign only for a value that did not round to zero.
  if (std::signbit(Value) && !d.Digits.empty()) s.insert(0, "-");
  return s;
}

bool TextToFloatUngrouped(const std::string& Text, double& Value, const TFormatSettings& Settings) {
  static const std::string nbsp = "\xC2\xA0";
  std::string s;
  s.reserve(Text.size());
  const std::string& group = Settings.ThousandSeparator;
  const bool isGroupUsable = !group.empty() && group != std::string(1, Settings.DecimalSeparator);
  for (size_t i = 0; i < Text.size();) {
    if (isGroupUsable && Text.compare(i, group.size(), group) == 0) {
      i += group.size();
    } else if (Text.compare(i, nbsp.size(), nbsp) == 0) {
      i += nbsp.size();
    } else if (Text[i] == ' ' || Text[i] == '\t') {
      ++i;
    } else {
      s += Text[i++];
    }
  }
  return TextToFloat(s, Value, Settings);
}

TStrHelperSettings& TStrHelper::Settings() {
  static TStrHelperSettings settings(ffNumber, 15, true);
  return settings;
}

std::string TStrHelper::TruncateZeros(const std::string& Text, char DecimalSeparator) {
  const size_t e = Text.find_first_of("eE");
  std::string mantissa = Text.substr(0, e);
  if (mantissa.find(DecimalSeparator) == std::string::npos) return Text;
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == DecimalSeparator) mantissa.pop_back();
  return e == std::string::npos ? mantissa : mantissa + Text.substr(e);
}

std::string TStrHelper::ConvertFloatToStr(double AValue, TFloatFormat AFloatFormat, int32_t APrecision, int32_t ADigits,
                                          bool AIsTruncateZeros) {
  if (std::isnan(AValue)) return "";
  const std::string s = FloatToStrF(AValue, AFloatFormat, APrecision, ADigits);
  return AIsTruncateZeros ? TruncateZeros(s, FormatSettings().DecimalSeparator) : s;
}

std::string TStrHelper::ConvertFloatToStrD(double AValue, int32_t ADigits) {
  return ConvertFloatToStrDTZ(AValue, ADigits, Settings().GetIsTruncateZeros());
}

std::string TStrHelper::ConvertFloatToStrDTZ(double AValue, int32_t ADigits, bool AIsTruncateZeros) {
  return ConvertFloatToStr(AValue, Settings().GetFloatFormat(), Settings().GetFloatPrecision(), ADigits,
                           AIsTruncateZeros);
}

void AppendUTF8(std::string& Out, uint32_t Code) {
  if (Code < 0x80) {
    Out += char(Code);
  } else if (Code < 0x800) {
    Out += char(0xC0 | (Code >> 6));
    Out += char(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += char(0xE0 | (Code >> 12));
    Out += char(0x80 | ((Code >> 6) & 0x3F));
    Out += char(0x80 | (Code & 0x3F));
  } else {
    Out += char(0xF0 | (Code >> 18));
    Out += char(0x80 | ((Code >> 12) & 0x3F));
    Out += char(0x80 | ((Code >> 6) & 0x3F));
    Out += char(0x80 | (Code & 0x3F));
  }
}

}  // namespace common
