// Number texts shown by the program: the run-time's float format kinds, the global number settings of the
// views, and the zero trimming of shown values. Every text follows the module's FormatSettings. Also the UTF-8
// form of one code point, for the readers of foreign texts.
#pragma once

#include <cstdint>
#include <string>

#include "Common.FormatSettings.h"

namespace common {

enum TFloatFormat : int32_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Value rounded to Precision significant digits (1..17) and written in the kind Format:
// - ffGeneral: the shorter of plain and exponent form, no trailing zeros; exponent form when the integer part
//   has more digits than Precision or the magnitude is below 1e-5 (Digits: least exponent digits, 0..4);
// - ffExponent: "d,dddE+dd" with Precision digits and at least Digits exponent digits (0..4);
// - ffFixed: sign, integer digits, the separator and exactly Digits decimals (0..18); exponent form, as
//   ffGeneral, when the integer part has more digits than Precision;
// - ffNumber, ffCurrency: ffFixed with the thousands separator between groups of three integer digits (the
//   program has no currency sign, so ffCurrency is written as ffNumber).
// Decimals are rounded half away from zero on the Precision-digit text. A value rounded to zero has no sign.
// NaN gives "NAN", infinities "INF" and "-INF".
std::string FloatToStrF(double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TFormatSettings& Settings = FormatSettings());

// Reads a number that may carry thousands separators and blanks between its digits (as the number format
// writes it, or as a user pastes it): both are removed before TextToFloat.
bool TextToFloatUngrouped(const std::string& Text, double& Value, const TFormatSettings& Settings = FormatSettings());

// A number text (a unit after it aside) without the sign of a value that rounds to zero: "-0,00 см" reads as a
// real, if tiny, negative value and gives "0,00 см". Any other text is returned as it is.
std::string WithoutNegativeZero(std::string Text);

// Appends the UTF-8 bytes of the code point Code (at most U+10FFFF; surrogates are the caller's concern).
void AppendUTF8(std::string& Out, uint32_t Code);

// The number format of shown values.
class TStrHelperSettings {
 public:
  TStrHelperSettings(TFloatFormat AFloatFormat, int32_t AFloatPrecision, bool AIsTruncateZeros)
      : FFloatFormat(AFloatFormat), FFloatPrecision(AFloatPrecision), FIsTruncateZeros(AIsTruncateZeros) {}

  TFloatFormat GetFloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(TFloatFormat Value) { FFloatFormat = Value; }
  int32_t GetFloatPrecision() const { return FFloatPrecision; }
  void SetFloatPrecision(int32_t Value) { FFloatPrecision = Value; }
  bool GetIsTruncateZeros() const { return FIsTruncateZeros; }
  void SetIsTruncateZeros(bool Value) { FIsTruncateZeros = Value; }

 private:
  TFloatFormat FFloatFormat;
  int32_t FFloatPrecision;
  bool FIsTruncateZeros;
};

struct TStrHelper {
  TStrHelper() = delete;

  // The module's settings: number format with thousands separators, precision 15, zeros trimmed.
  static TStrHelperSettings& Settings();

  // "" for NaN; otherwise FloatToStrF, then the zero trimming when asked.
  static std::string ConvertFloatToStr(double AValue, TFloatFormat AFloatFormat, int32_t APrecision, int32_t ADigits,
                                       bool AIsTruncateZeros);
  // With the format, precision and trimming of Settings().
  static std::string ConvertFloatToStrD(double AValue, int32_t ADigits);
  // With the format and precision of Settings() and an explicit trimming choice.
  static std::string ConvertFloatToStrDTZ(double AValue, int32_t ADigits, bool AIsTruncateZeros);

  // Only a text holding the decimal separator is trimmed: trailing "0" are removed, then a separator left
  // last. In an exponent form only the mantissa is trimmed, so "1,50E10" gives "1,5E10" and not "1,50E1".
  static std::string TruncateZeros(const std::string& Text, char DecimalSeparator);
};

}  // namespace common
