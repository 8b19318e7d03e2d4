// Loads the system's libraries from the program's folder, caches them by name and looks up their exports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace common {

struct TDLLRec {
  uintptr_t Handle;
  std::string Name;  // exactly as passed to LoadLibrary
};

// Shows a fatal message (caption, text). The default writes to stderr; the program puts a message box here,
// tests put something that records the text and throws.
using TFatalReporter = std::function<void(const std::string& Caption, const std::string& Text)>;

// Replaces the reporter; an empty one restores the default. Returns the previous reporter.
TFatalReporter SetFatalReporter(TFatalReporter reporter);

// Reports the text through the reporter, then ends the process with exit code 1. A reporter that throws
// gives control back to the caller through its exception instead.
[[noreturn]] void FatalError(const std::string& Text);

// Reports the text through the same reporter and lets the process go on (a feature that cannot be loaded is
// left out, the program keeps running).
void ReportError(const std::string& Text);

// The folder of the running executable, without a trailing slash; empty when /proc/self/exe cannot be read
// (then no library is loaded by a bare name, and the program does not start).
std::string ProgramFolder();
// Reads the program's path from Link instead of /proc/self/exe (empty: that again).
void SetProgramLinkForTests(const std::string& Link);

class TDLLLoader {
 public:
  TDLLLoader() = default;
  ~TDLLLoader();
  TDLLLoader(const TDLLLoader&) = delete;
  TDLLLoader& operator=(const TDLLLoader&) = delete;

  static bool IsValid(uintptr_t DLLHandle) { return DLLHandle > 31; }

  bool IsLoaded(const std::string& DLLName) const;
  bool IsLoaded(uintptr_t DLLHandle) const;

  // A bare or relative name is a file in the program's folder; an absolute path is taken as it is.
  uintptr_t LoadLibrary(const std::string& DLLName);
  void* LoadProc(uintptr_t DLLHandle, const std::string& ProcName);
  void* LoadProc(const std::string& DLLName, const std::string& ProcName);

  // True (the default): a missing or damaged library or a missing export is fatal. False: the call answers 0 or
  // nil and the message is kept in GetLastErrorText.
  bool GetIsShowExceptions() const { return FIsShowExceptions; }
  void SetIsShowExceptions(bool Value) { FIsShowExceptions = Value; }
  // Why the latest LoadLibrary or LoadProc failed without ending the process; empty after a success.
  const std::string& GetLastErrorText() const { return FLastErrorText; }

  const std::vector<TDLLRec>& Recs() const { return FRecs; }

 private:
  uintptr_t CachedHandle(const std::string& DLLName) const;
  // Fatal with IsShowExceptions, else kept as the last error text.
  void Fail(const std::string& Text);

  std::vector<TDLLRec> FRecs;
  bool FIsShowExceptions = true;
  std::string FLastErrorText;
};

// The module's one loader (each library has its own); created at first use, freed with the module.
TDLLLoader& DLLLoader();

}  // namespace common
