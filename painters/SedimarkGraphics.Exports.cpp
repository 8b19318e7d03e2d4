// The exports of the module SedimarkGraphics.so.
#include <langinfo.h>
#include <locale.h>

#include "Common.FormatSettings.h"
#include "SedimarkGraphics.Painter.h"

namespace {

// The module's number format follows the user's locale (its one-byte decimal separator), read without
// touching the process's C locale.
bool setFormatFromLocale() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr));
  if (!loc) return false;
  const char* point = nl_langinfo_l(RADIXCHAR, loc);
  if (point && point[0] && !point[1]) common::FormatSettings().DecimalSeparator = point[0];
  freelocale(loc);
  return true;
}

[[maybe_unused]] const bool formatSetAtLoad = setFormatFromLocale();

}  // namespace

// A new settlement painter carrying one reference for the caller. A missing or damaged plotting or soil
// types library raises ECEUnassignedInterface, which reaches the caller.
extern "C" __attribute__((visibility("default"))) painters::ISedimarkPainter* CreateSedimarkPainter() {
  return painters::CreateSedimarkPainter().detach();
}
