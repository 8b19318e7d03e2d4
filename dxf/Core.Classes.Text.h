// Text services of the reader: numbers written with '.', whatever the locale; decoding of the file's bytes;
// \U+XXXX escapes; the inline format codes of MTEXT strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core.Geometry.Types.h"
#include "Unit_CommonExceptions.h"

namespace dxf {

// A value that had to be an integer (or an MTEXT height) and is not; the message names the line.
class EDXFConvertError : public common::Exception {
 public:
  using common::Exception::Exception;
};

// Optional spaces, optional sign, digits with at most one '.', optional exponent, optional spaces. Anything
// else (inf, nan, hex, "1,5", an exponent beyond the range of Double) gives NaN; a value too small for a
// Double gives a signed zero.
double DXFStrToFloat(std::string_view Text);
// Optional spaces, optional sign, decimal digits, nothing after; False when it is not a 32-bit integer.
bool DXFTryStrToInt(std::string_view Text, int32_t& Value);

bool IsValidUtf8(std::string_view Bytes);
// The code page a file's header names by $DWGCODEPAGE, as an iconv name, when it is ANSI_874 or ANSI_1250 to
// ANSI_1258; empty otherwise. A byte scan: the file is not decoded yet.
std::string ScanCodePage(std::string_view Bytes);
// The file's bytes as UTF-8: valid UTF-8 as it is (a BOM skipped), else from the code page the header names,
// else from CP1251. Bytes the code page does not define become U+FFFD.
std::string DecodeDXFBytes(std::string_view Bytes);
// The same, reusing the bytes' own memory when they are UTF-8 already (a large file is not held twice).
std::string DecodeDXFBytes(std::string&& Bytes);

// \U+XXXX (four hex digits) as the character it names; a surrogate or NUL stays as written.
std::string DecodeUnicodeEscapes(std::string_view Text);

// The MTEXT string without its format codes, in one pass: \P (and \X, \N) become line breaks, \~ a space,
// \\ \{ \} their character; the switches \L \l \O \o \K \k go; a code with a value (\f \H \C \S ...) goes up
// to its own ';' (a stacked \S keeps its numbers, as a/b); a code without its end, or not known, stays as
// text; { and } go. Tags receives the codes with a value, in order.
std::string RemoveMTextCodes(std::string_view Text, std::vector<TMTextTag>* Tags = nullptr);
// The height a \H code of the tags gives (the last one wins), Height being the entity's own; False when there
// is none. Raises EDXFConvertError when the code's value is not a number.
bool MTextHeightCode(const std::vector<TMTextTag>& Tags, double Height, double& Result);

}  // namespace dxf
