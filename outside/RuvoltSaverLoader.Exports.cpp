// The module's one export.
#include "RuvoltSaverLoader.SaverLoader.h"

// A new saver/loader; the caller holds the one reference.
extern "C" __attribute__((visibility("default"))) void CreateSaverLoader(core::IProjectSaverLoader** Result) {
  if (Result) *Result = common::IPtr<core::IProjectSaverLoader>(common::Make<outside::TProjectSaverLoader>()).detach();
}
