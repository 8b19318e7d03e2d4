// The program's one loader of the system's libraries: every binding to another deliverable goes through it.
// A library is loaded at most once per process, from the program's folder, and stays loaded until Destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common.DLL.Loader.h"
#include "Common.Interfaces.h"

namespace app {

// Receives one line per library or export that could not be bound.
using TDllLogProc = std::function<void(const std::string& Line)>;

class TDllLoader {
 public:
  // The instance, created at the first call (and again after Destroy).
  static TDllLoader& GetInstance();
  // Unloads every library, the last loaded first, and forgets the instance.
  static void Destroy();

  // The folder the libraries are loaded from; empty restores the program's folder. Tests point it at a folder of
  // their own modules.
  static void SetLibraryFolder(const std::string& Folder);
  static std::string GetLibraryFolder();
  // Replaces the log of failed bindings; an empty one restores the default (standard error).
  static void SetLogProc(TDllLogProc Proc);
  static void Log(const std::string& Line);

  // The export of a library known by its Windows file name ("X.dll"), or nullptr when the library does not load
  // or lacks it. Never shows a message: each failure leaves one log line.
  void* GetFuncAddr(const std::string& DLLName, const std::string& FuncName);

  ~TDllLoader();
  TDllLoader(const TDllLoader&) = delete;
  TDllLoader& operator=(const TDllLoader&) = delete;

 private:
  TDllLoader();
  uintptr_t LoadDll(const std::string& DLLName);

  // Parallel lists of the handles and of the names they were loaded under; FCount entries are in use.
  std::vector<uintptr_t> FHandles;
  std::vector<std::string> FNames;
  int32_t FCount = 0;
  common::TDLLLoader FLoader;
};

// The file that stands for a library's Windows name: "X.dll" is "X.so"; any other name is kept.
std::string LibFileName(const std::string& DLLName);

// Calls a factory export of the form void(Out**, Args...) and adopts the reference it hands out. A missing library
// or export and a factory that throws give an empty reference and one log line.
template <class T, class... Args>
common::IPtr<T> BindOut(const std::string& DLLName, const std::string& FuncName, Args... args) {
  using TProc = void (*)(T**, Args...);
  auto proc = reinterpret_cast<TProc>(TDllLoader::GetInstance().GetFuncAddr(DLLName, FuncName));
  if (!proc) return {};
  T* raw = nullptr;
  try {
    proc(&raw, args...);
  } catch (const std::exception& e) {
    TDllLoader::Log(DLLName + ", " + FuncName + ": " + e.what());
    return {};
  } catch (...) {
    TDllLoader::Log(DLLName + ", " + FuncName + ": неизвестная ошибка");
    return {};
  }
  return common::IPtr<T>::Adopt(raw);
}

}  // namespace app
