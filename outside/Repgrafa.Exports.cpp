// The one export of the module Repgrafa.so.
#include "Common.FormatSettings.h"
#include "Repgrafa.Graphics.h"

namespace {

// The module's number format follows the user's locale.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();

}  // namespace

// A new report graphics object with one reference for the caller; nil after any failure.
extern "C" __attribute__((visibility("default"))) void CreatePlateReportGraphics(outside::IRepgrafaExt** Result) {
  if (!Result) return;
  *Result = nullptr;
  try {
    *Result = outside::CreatePlateReportGraphics().detach();
  } catch (...) {
    *Result = nullptr;
  }
}
