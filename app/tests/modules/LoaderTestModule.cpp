// A module for the loader's tests: it writes its name to the file named by RV_LOADER_TEST_LOG when it is loaded
// and unloaded, answers Answer with a number and has a factory that throws.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace common {
struct IInterface;
}

namespace {

void logEvent(const char* event) {
  const char* path = std::getenv("RV_LOADER_TEST_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", event, RV_MODULE_NAME);
    std::fclose(f);
  }
}

struct TLoadLog {
  TLoadLog() { logEvent("load"); }
  ~TLoadLog() { logEvent("unload"); }
} loadLog;

}  // namespace

extern "C" __attribute__((visibility("default"))) int Answer() { return RV_MODULE_ANSWER; }

extern "C" __attribute__((visibility("default"))) void CreateThrowing(common::IInterface** Result) {
  *Result = nullptr;
  throw std::runtime_error("фабрика не смогла");
}

// The format plug-ins' export, offering nothing: a library that must never be scanned from the program folder.
extern "C" __attribute__((visibility("default"))) void KVCreateSaverLoader(void** Result) {
  if (Result) *Result = nullptr;
}
