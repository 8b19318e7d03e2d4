// The project file's text: XML with a format version on its root. Numbers are written as the shortest text
// that gives back the same bits ("NaN" for a value not given) and read back without the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "RuvoltSaverLoader.Data.h"

namespace outside {

// A file that is not a project file of this program, or a damaged one; the message is for the user.
class EProjectFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits of a file the reader accepts, checked before anything of that size is allocated.
constexpr size_t MaxFileSize = size_t(256) << 20;
constexpr size_t MaxElementCount = size_t(1) << 21;
constexpr size_t MaxAttributeCount = size_t(1) << 23;

// The shortest decimal text of Value that reads back to the same bits; "NaN" for NaN.
std::string RealToText(double Value);
// Reads what RealToText writes: the whole text, a finite number, or "NaN" when IsNaNAllowed. False otherwise.
bool TextToReal(const char* First, const char* Last, bool IsNaNAllowed, double& Value);

// The file's text; raises EProjectFile for a value the format cannot hold (an infinite number).
std::string WriteProjectXml(const TProjectData& Data);
// Reads and checks a whole file (Buffer is parsed in place and changed). Raises EProjectFile with what is
// wrong and where.
TProjectData ReadProjectXml(std::string& Buffer);

// The tolerance within which the opening's rebuild of the plates merges points, from the calculation setting
// CrossPolygonsEps of the settings' values.
double CrossPolygonsEpsOf(const TSettingsRec& Settings);

// Why a boundary-condition line names no side of a plate of Data (a plate, one of its polygons and two
// neighbouring vertices of it that the rebuild's merging keeps apart), for the user; empty when it names one, and
// for a line on no plate (PlateIndex -1).
std::string BCLineFault(const TProjectData& Data, const TBCLineRec& Line);

}  // namespace outside
