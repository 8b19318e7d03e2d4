// The table of the project settings as the file holds them: one row per value with its element, attribute,
// kind and range, and how it is read from and written to the settings of a project.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "RuvoltCore.Lib.h"
#include "RuvoltSaverLoader.Data.h"

namespace outside {

enum TSettingKind : int32_t {
  skBool,  // "true" / "false"
  skInt,   // an integer within Min .. Max (enumerations: 0 .. the last member)
  skReal   // a finite double or NaN (not given: the method's own default)
};

struct TSettingDesc {
  const char* Element;  // child of <Settings>
  const char* Attribute;
  TSettingKind Kind;
  int64_t Min;
  int64_t Max;
  std::function<TSettingValue(core::ISettings&)> Get;
  std::function<void(core::ISettings&, const TSettingValue&)> Set;
};

// In file order; the elements come in runs, each element once.
const std::vector<TSettingDesc>& SettingsTable();

// The counts of intervals the colour scale's control offers; a file's count beyond them is brought within.
inline constexpr int64_t ColourRangeCountMin = 1;
inline constexpr int64_t ColourRangeCountMax = 48;

}  // namespace outside
