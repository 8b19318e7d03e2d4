// Our own addition to the report graphics, for our report generator: the pictures drawn into an image in
// memory instead of a file. Both libraries link Qt, so the image crosses between them as it is.
#pragma once

#include <cstdint>

#include "Common.Interfaces.h"
#include "RepgrafaBase.Lib.h"

class QImage;

namespace outside {

// The kinds of DrawPicture beyond those of SavePicture.
enum TRepgrafaReportPictureKind : int32_t { rpkSection = 3, rpkScheme = 4 };

struct IRepgrafaPictures : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{7C0E2F4B-93A1-4D6E-8B5F-2A61D0C9E3B7}");
  // Draws into Image, made Width × Height: rpkModel the plan with the model settings' switches; rpkResults the
  // plan with the result field of the results settings; rpkSection the soil section along the section line;
  // rpkScheme the settlement scheme under the plan point (X, Y). False, Image untouched, when the picture
  // cannot be drawn (another kind, no project, no painter, no section line, a size out of range).
  virtual bool DrawPicture(int32_t Kind, int32_t Width, int32_t Height, double X, double Y, QImage& Image) = 0;
};

}  // namespace outside
