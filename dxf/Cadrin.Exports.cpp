// The module's one export.
#include "Core.Classes.Reader.h"

// A new library object; the caller holds the one reference.
extern "C" __attribute__((visibility("default"))) void CreateCadrin(dxf::ICadrin** Result) {
  if (Result) *Result = common::IPtr<dxf::ICadrin>(common::Make<dxf::TCadrin>()).detach();
}
