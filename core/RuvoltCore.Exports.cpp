// The module's one export.
#include "RuvoltCore.Project.h"

// A new, empty project; the caller holds the one reference.
extern "C" __attribute__((visibility("default"))) void CreateProject(core::IRuvoltProjectExt** Result) {
  if (Result) *Result = common::IPtr<core::IRuvoltProjectExt>(common::Make<core::TProject>()).detach();
}
