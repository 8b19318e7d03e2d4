// The scan of the format plug-ins: every format that the libraries of the "formats" folder offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormatSaverLoader.Lib.h"

namespace app {

struct TFormatItem {
  std::string FCaption;
  std::string FExt;  // without the dot
  int32_t FPos = 0;
  int32_t FFlag = 0;  // bit 0: to open; bit 1: hidden
  std::string FLibName;  // the plug-in's full path
  int32_t FFormatIndex = 0;  // the format's index inside its plug-in
  int32_t FFilterIndex = -1;  // 1-based place in the dialog's filters, -1 when not offered
};

// One plug-in, loaded by its full path for the time of one use.
class TPluginLibrary {
 public:
  explicit TPluginLibrary(const std::string& Path);
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;
  void* Proc(const char* Name) const;

 private:
  void* FHandle;
};

// Loads every "*.so" of Folder by its full path, in name order, asks each that has the export for its formats
// and unloads it again; appends the formats to List and sorts it by position (equal positions keep their
// order). Libraries that do not load or lack the export are skipped.
void EnumLoaders(const outside::TSaverLoaderRec& Record, std::vector<TFormatItem>& List, const std::string& Folder);

}  // namespace app
