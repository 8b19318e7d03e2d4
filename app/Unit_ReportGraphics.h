// The report graphics object with the project, its painters and the soil types library given, shared by the
// preview pictures and the report.
#pragma once

#include <string>

#include "RepgrafaBase.Lib.h"
#include "RuvoltCore.Lib.h"

namespace app {

// Nothing when the library is missing or anything fails on the way.
common::IPtr<outside::IRepgrafaExt> CreateReportGraphics(const common::IPtr<core::IRuvoltProject>& Project,
                                                         const common::IPtr<grunta::IGruntaLib>& GruntaLib);

// Writes the project's preview pictures into its temporary folder: the 1280 × 960 picture of the results (when
// valid) or of the model, and its 320 × 240 thumbnail as PNG. Old previews are deleted first; any failure leaves
// the pictures that could not be made missing, and never raises.
void WriteProjectPreviews(const common::IPtr<core::IRuvoltProject>& Project,
                          const common::IPtr<grunta::IGruntaLib>& GruntaLib);

inline constexpr const char* PreviewPictureName = "Preview1280x960.bmp";
inline constexpr const char* PreviewThumbnailName = "Preview320x240.png";

}  // namespace app
