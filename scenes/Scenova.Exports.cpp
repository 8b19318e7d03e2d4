// The factories of Scenova.so, each handing out a new scene that the caller owns.
#include "Common.FormatSettings.h"
#include "Unit_Field2DScene.h"
#include "Unit_ModelScene.h"

namespace {
// The module's numbers follow the user's locale from the moment it is loaded.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();
}  // namespace

extern "C" __attribute__((visibility("default"))) void CreateModelScene(scenes::IModelScene** Result) {
  if (!Result) return;
  *Result = common::IPtr<scenes::IModelScene>(common::Make<scenes::TModelScene>()).detach();
}

extern "C" __attribute__((visibility("default"))) void CreateField2DScene(scenes::IField2DScene** Result) {
  if (!Result) return;
  *Result = common::IPtr<scenes::IField2DScene>(common::Make<scenes::TField2DScene>()).detach();
}
