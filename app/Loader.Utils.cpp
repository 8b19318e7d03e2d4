/*
 * Gathers the formats offered by a folder's plug-ins. Each library stays loaded only for its own
 * pass of the loop, so what outlives the scan is plain data in the list.
 */
#include "Loader.Utils.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app {

// RTLD_NOW makes a library with unresolved functions fail here, leaving a null handle, rather than
// at a later call.
TPluginLibrary::TPluginLibrary(const std::string& Path) : FHandle(::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

TPluginLibrary::~TPluginLibrary() {
  if (FHandle) ::dlclose(FHandle);
}

void* TPluginLibrary::Proc(const char* Name) const { return FHandle ? ::dlsym(FHandle, Name) : nullptr; }

void EnumLoaders(const outside::TSaverLoaderRec& Record, std::vector<TFormatItem>& List, const std::string& Folder) {
  std::vector<std::string> files;
  std::error_code error;
  // A folder that cannot be opened sets the error code and yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(Folder, error)) {
    std::error_code fileError;
    if (entry.path().extension() == ".so" && entry.is_regular_file(fileError))
      files.push_back(std::filesystem::absolute(entry.path(), fileError).string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    // Declared outside the try block so that the plug-in's object is released before its code is
    // unloaded.
    const TPluginLibrary library(file);
    auto proc = reinterpret_cast<outside::TKVCreateSaverLoaderProc>(library.Proc(outside::KVCreateSaverLoaderName));
    if (!proc) continue;
    try {
      outside::IFormatSaverLoader* raw = nullptr;
      proc(&raw, Record);
      const auto saverLoader = common::IPtr<outside::IFormatSaverLoader>::Adopt(raw);
      if (!saverLoader) continue;
      const int32_t count = saverLoader->GetFormatCount();
      for (int32_t i = 0; i < count; ++i) {
        TFormatItem item;
        saverLoader->GetFormatExt(i, item.FExt);
        item.FPos = saverLoader->GetFormatPos(i);
        item.FFlag = saverLoader->GetFormatFlag(i);
        saverLoader->GetFormatCaption(i, item.FCaption);
        item.FLibName = file;
        item.FFormatIndex = i;
        List.push_back(item);
      }
    } catch (...) {
      // A plug-in that fails while it is asked offers nothing.
    }
  }
  // Sorts entries already in List too: positions 2, 1, 1 become 1, 1, 2, the equal ones staying in
  // file order.
  std::stable_sort(List.begin(), List.end(),
                   [](const TFormatItem& a, const TFormatItem& b) { return a.FPos < b.FPos; });
}

}  // namespace app
