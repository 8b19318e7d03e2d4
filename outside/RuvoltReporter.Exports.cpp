// The one export of the module RuvoltReporter.so.
#include "Common.FormatSettings.h"
#include "RuvoltReporter.Generator.h"

namespace {

// The module's number format follows the user's locale.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();

}  // namespace

// A new report generator with one reference for the caller; nil after any failure.
extern "C" __attribute__((visibility("default"))) void CreateRuvoltReportWordGenerator(
    outside::IRuvoltReportGenerator** Result) {
  if (!Result) return;
  *Result = nullptr;
  try {
    *Result = outside::CreateRuvoltReportWordGenerator().detach();
  } catch (...) {
    *Result = nullptr;
  }
}
