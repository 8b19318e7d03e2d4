// The module's one export.
#include "Grunta.Lib.Core.h"

// A new library object with its own shading cache; the caller holds the one reference.
extern "C" __attribute__((visibility("default"))) grunta::IGruntaLib* CreateGruntaLib() {
  return common::IPtr<grunta::IGruntaLib>(common::Make<grunta::TGruntaLib>()).detach();
}
