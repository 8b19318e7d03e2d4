#include "Unit_EdtEventHandler.h"

#include "Unit_BaseScene.h"

namespace editor {

void TEdtEventHandler::RequestRepaint() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer)
    FInfroStructPack->MainSceneContainer->NeedsRepaint = true;
}

}  // namespace editor
