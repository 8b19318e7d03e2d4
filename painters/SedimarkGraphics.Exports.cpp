// The exports of the module SedimarkGraphics.so.
#include "Common.FormatSettings.h"
#include "SedimarkGraphics.Painter.h"

namespace {

// The module's number format follows the user's locale.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();

}  // namespace

// A new settlement painter carrying one reference for the caller. A missing or damaged plotting or soil
// types library raises ECEUnassignedInterface, which reaches the caller.
extern "C" __attribute__((visibility("default"))) painters::ISedimarkPainter* CreateSedimarkPainter() {
  return painters::CreateSedimarkPainter().detach();
}
