// The number format of the module's texts: the decimal separator is a setting read explicitly, never the
// C locale.
#pragma once

#include <string>
#include <string_view>

#include <fmt/printf.h>

namespace common {

struct TFormatSettings {
  char DecimalSeparator = '.';
  // Between groups of three integer digits in the number format (UTF-8: a Russian locale gives U+00A0).
  std::string ThousandSeparator = ",";
};

// The module-wide number format settings (one per library, like every common-library singleton).
TFormatSettings& FormatSettings();

// Sets the module's decimal separator from the user's locale (its one-byte radix character), read without
// touching the process's C locale. False when the locale cannot be opened. A module calls it once at load.
bool SetFormatSettingsFromLocale();

namespace detail {
// Copies the literal text of Format from Pos up to the next conversion into Out ("%%" gives "%"), and
// returns that conversion ("%-8.3f") with Pos moved past it; empty when there is none.
std::string_view nextConversion(std::string_view Format, size_t& Pos, std::string& Out);
void appendConverted(std::string& Out, std::string_view Spec, std::string Piece, const TFormatSettings& Settings);
}  // namespace detail

// sprintf-style formatting in which the decimal point of every floating conversion is the settings'
// separator; literal text stays as it is.
template <class... Args>
std::string FormatFS(const TFormatSettings& Settings, std::string_view Format, const Args&... args) {
  std::string out;
  size_t pos = 0;
  auto one = [&](const auto& arg) {
    const std::string_view spec = detail::nextConversion(Format, pos, out);
    if (!spec.empty()) detail::appendConverted(out, spec, fmt::sprintf(std::string(spec), arg), Settings);
  };
  (one(args), ...);
  // Literal text after the last argument (conversions without an argument are left out).
  while (!detail::nextConversion(Format, pos, out).empty()) {
  }
  return out;
}

template <class... Args>
std::string FormatFS(std::string_view Format, const Args&... args) {
  return FormatFS(FormatSettings(), Format, args...);
}

// Reads a decimal number written with the settings' separator (a point is accepted too); false when the
// text, blanks around it aside, is not a number as a whole.
bool TextToFloat(const std::string& Text, double& Value, const TFormatSettings& Settings = FormatSettings());

}  // namespace common
