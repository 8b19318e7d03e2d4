/*
 * Gives the process one lazily created loader through which exports of shared libraries are
 * resolved. A request for a function first passes through LoadDll, which searches the names
 * already loaded and only then loads the file and records its handle. A failure becomes a log line
 * and a null result. The folder and the log receiver are kept outside the instance, so they can be
 * set before it exists and survive Destroy.
 */
#include "Unit_DllLoader.h"

#include <iostream>

namespace app {

namespace {

std::unique_ptr<TDllLoader>& instance() {
  // The common loader's statics are built first, so they outlive an instance still alive at shut-down.
  common::DLLLoader();
  static std::unique_ptr<TDllLoader> value;
  return value;
}

std::string& libraryFolder() {
  static std::string value;
  return value;
}

TDllLogProc& logProc() {
  static TDllLogProc value;
  return value;
}

}  // namespace

// The ending is compared case-sensitively and needs a name before it: "Core.dll" gives "Core.so",
// while "Core.DLL" and a bare ".dll" are returned as they are.
std::string LibFileName(const std::string& DLLName) {
  static const std::string dll = ".dll";
  if (DLLName.size() > dll.size() && DLLName.compare(DLLName.size() - dll.size(), dll.size(), dll) == 0)
    return DLLName.substr(0, DLLName.size() - dll.size()) + ".so";
  return DLLName;
}

TDllLoader::TDllLoader() { FLoader.SetIsShowExceptions(false); }

// The common loader unloads its libraries in reverse order of loading.
TDllLoader::~TDllLoader() = default;

TDllLoader& TDllLoader::GetInstance() {
  auto& value = instance();
  if (!value) value.reset(new TDllLoader());
  return *value;
}

// Function addresses handed out earlier must not be called after this.
void TDllLoader::Destroy() { instance().reset(); }

void TDllLoader::SetLibraryFolder(const std::string& Folder) { libraryFolder() = Folder; }

std::string TDllLoader::GetLibraryFolder() {
  return libraryFolder().empty() ? common::ProgramFolder() : libraryFolder();
}

void TDllLoader::SetLogProc(TDllLogProc Proc) { logProc() = std::move(Proc); }

void TDllLoader::Log(const std::string& Line) {
  if (logProc())
    logProc()(Line);
  else
    std::cerr << Line << std::endl;
}

uintptr_t TDllLoader::LoadDll(const std::string& DLLName) {
  // With several equal names the last one wins.
  for (int32_t i = FCount - 1; i >= 0; --i)
    if (FNames[size_t(i)] == DLLName) return FHandles[size_t(i)];
  const uintptr_t handle = FLoader.LoadLibrary(GetLibraryFolder() + "/" + LibFileName(DLLName));
  // A failed load is not recorded, so the next request for the same name tries again.
  if (!common::TDLLLoader::IsValid(handle)) {
    Log(FLoader.GetLastErrorText());
    return 0;
  }
  // The lists grow ten entries at a time, so their size is the capacity and FCount marks the used
  // part.
  if (FCount == int32_t(FHandles.size())) {
    FHandles.resize(FHandles.size() + 10);
    FNames.resize(FNames.size() + 10);
  }
  FHandles[size_t(FCount)] = handle;
  FNames[size_t(FCount)] = DLLName;
  ++FCount;
  return handle;
}

void* TDllLoader::GetFuncAddr(const std::string& DLLName, const std::string& FuncName) {
  const uintptr_t handle = LoadDll(DLLName);
  if (!handle) return nullptr;
  void* address = FLoader.LoadProc(handle, FuncName);
  if (!address) Log(FLoader.GetLastErrorText());
  return address;
}

}  // namespace app
