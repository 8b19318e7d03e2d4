/*
 * Opens shared libraries with dlopen, remembers each handle under the name the caller used and
 * finds exports in it. A load goes from the name cache through path resolution to dlopen; a
 * success is entered both in the loader's own records and in a module-wide list of live handles,
 * which the lookup by handle consults before dlsym. Failures meet in one method that either ends
 * the process through the replaceable reporter or keeps the text for the caller. No lock guards
 * the records, the handle list or the reporter, so calls from several threads must be ordered
 * outside.
 */
#include "Common.DLL.Loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fmt/printf.h>

#include "Unit_CommonExceptions.h"

namespace common {

namespace {

void reportToStderr(const std::string& caption, const std::string& text) {
  std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << std::endl;
}

TFatalReporter& reporter() {
  static TFatalReporter value = reportToStderr;
  return value;
}

// The library's absolute path: a bare name lies in the program's folder. Empty when that folder is unknown, so
// that nothing is loaded from the working folder or the system's search path instead.
std::string resolvePath(const std::string& name) {
  // With the program in /opt/app, "a.so" becomes "/opt/app/a.so", while "/usr/lib/a.so" comes back
  // unchanged.
  if (!name.empty() && name.front() == '/') return name;
  const std::string folder = ProgramFolder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

std::string& programLink() {
  static std::string link = "/proc/self/exe";
  return link;
}

// Handles of every library a loader of this module holds: only those are handed to the system, so a
// stray handle gives "not found" instead of a crash in the system's lookup.
std::vector<uintptr_t>& liveHandles() {
  static std::vector<uintptr_t> handles;
  return handles;
}

bool isLiveHandle(uintptr_t handle) {
  for (uintptr_t h : liveHandles())
    if (h == handle) return true;
  return false;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

TFatalReporter SetFatalReporter(TFatalReporter value) {
  TFatalReporter previous = reporter();
  // Calling an empty std::function throws bad_function_call, so an empty value is turned into the
  // stderr reporter here.
  reporter() = value ? std::move(value) : TFatalReporter(reportToStderr);
  return previous;
}

void FatalError(const std::string& text) {
  reporter()(ApplicationCaption(), text);
  // _Exit runs no destructors and need not write out stdio buffers, so pending output is flushed
  // first.
  std::fflush(nullptr);
  std::_Exit(1);
}

void ReportError(const std::string& text) { reporter()(ApplicationCaption(), text); }

std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink(programLink().c_str(), path.data(), path.size());
  // readlink cuts a long path silently and adds no terminator, so a result that fills the whole
  // buffer may be incomplete and counts as unknown.
  if (n <= 0 || size_t(n) >= path.size()) return {};
  path.resize(size_t(n));
  const size_t slash = path.rfind('/');
  if (path.front() != '/' || slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void SetProgramLinkForTests(const std::string& Link) { programLink() = Link.empty() ? "/proc/self/exe" : Link; }

TDLLLoader::~TDLLLoader() {
  // Closes in the reverse order of loading, so a library opened later goes before the ones it may
  // rely on.
  for (auto it = FRecs.rbegin(); it != FRecs.rend(); ++it) {
    auto& live = liveHandles();
    for (auto h = live.begin(); h != live.end(); ++h)
      if (*h == it->Handle) {
        live.erase(h);
        // Removes one entry only: dlopen gives the same handle again when one library is opened
        // under two names, and each load has its own entry and its own dlclose.
        break;
      }
    ::dlclose(reinterpret_cast<void*>(it->Handle));
  }
}

uintptr_t TDLLLoader::CachedHandle(const std::string& DLLName) const {
  for (const TDLLRec& rec : FRecs)
    if (rec.Name == DLLName) return rec.Handle;
  return 0;
}

bool TDLLLoader::IsLoaded(const std::string& DLLName) const { return CachedHandle(DLLName) != 0; }

bool TDLLLoader::IsLoaded(uintptr_t DLLHandle) const {
  for (const TDLLRec& rec : FRecs)
    if (rec.Handle == DLLHandle) return true;
  return false;
}

void TDLLLoader::Fail(const std::string& Text) {
  if (FIsShowExceptions) FatalError(Text);
  FLastErrorText = Text;
}

uintptr_t TDLLLoader::LoadLibrary(const std::string& DLLName) {
  FLastErrorText.clear();
  if (uintptr_t cached = CachedHandle(DLLName); IsValid(cached)) return cached;
  const std::string path = resolvePath(DLLName);
  if (path.empty()) {
    Fail(fmt::sprintf("Папка программы не определена: библиотека %s не загружается", DLLName));
    return 0;
  }
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the symbols out of the lookup of libraries loaded later.
  const auto handle = reinterpret_cast<uintptr_t>(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (IsValid(handle)) {
    FRecs.push_back({handle, DLLName});
    liveHandles().push_back(handle);
    return handle;
  }
  // A null from dlopen does not tell the cases apart, so the presence of the file chooses the
  // message.
  Fail(fmt::sprintf(fileExists(path) ? "Библиотека %s повреждена" : "Библиотека %s не найдена", DLLName));
  return 0;
}

void* TDLLLoader::LoadProc(uintptr_t DLLHandle, const std::string& ProcName) {
  FLastErrorText.clear();
  void* address = isLiveHandle(DLLHandle) ? ::dlsym(reinterpret_cast<void*>(DLLHandle), ProcName.c_str()) : nullptr;
  if (address) return address;
  // Stays empty in the message when this loader has no record of the handle.
  std::string name;
  for (const TDLLRec& rec : FRecs)
    if (rec.Handle == DLLHandle) name = rec.Name;
  Fail(fmt::sprintf("Функция %s в библиотеке %s отсутствует", ProcName, name));
  return nullptr;
}

void* TDLLLoader::LoadProc(const std::string& DLLName, const std::string& ProcName) {
  FLastErrorText.clear();
  uintptr_t handle = CachedHandle(DLLName);
  if (!IsValid(handle)) handle = LoadLibrary(DLLName);
  // LoadLibrary has already reported or stored the reason, which a second Fail would overwrite.
  if (!IsValid(handle)) return nullptr;
  void* address = ::dlsym(reinterpret_cast<void*>(handle), ProcName.c_str());
  if (!address) Fail(fmt::sprintf("Функция %s в библиотеке %s отсутствует", ProcName, DLLName));
  return address;
}

TDLLLoader& DLLLoader() {
  liveHandles();  // built first, so it outlives the loader at shut-down
  static TDLLLoader loader;
  return loader;
}

}  // namespace common
