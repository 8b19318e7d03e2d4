// The one export of the module RuvoltGraphics.so.
#include "Common.FormatSettings.h"
#include "RuvoltGraphics.Painter.h"

namespace {

// The module's number format follows the user's locale.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();

}  // namespace

// A new plan painter with one reference for the caller. Any failure (a missing plotting or soil types library,
// any exception) leaves the out reference null, without a message: the program then draws no plan.
extern "C" __attribute__((visibility("default"))) void CreatePainter(common::IRuvoltPainter** Painter,
                                                                     int32_t /*Reserved*/) {
  if (!Painter) return;
  *Painter = nullptr;
  try {
    *Painter = outside::CreateRuvoltPainter().detach();
  } catch (...) {
    *Painter = nullptr;
  }
}
