/*
 * Supplies the input handlers' common services: the active flag, the panel cursor, the snapping
 * cross and the repaint request. Each helper reaches its target through the shared pack and does
 * nothing when the pack or that target is null.
 */
#include "Unit_EdtEventHandler.h"

#include "Unit_BaseScene.h"
#include "Unit_Binders.h"

namespace editor {

void TEdtEventHandler::Activate() {
  FActive = true;
  setPanelCursor(TModelFieldPanel::crDefault);
}

void TEdtEventHandler::DeActivate() {
  FActive = false;
  setCrossOn(false);
  setPanelCursor(TModelFieldPanel::crDefault);
}

void TEdtEventHandler::RequestRepaint() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer)
    FInfroStructPack->MainSceneContainer->NeedsRepaint = true;
}

void TEdtEventHandler::setPanelCursor(int32_t Cursor) {
  if (FInfroStructPack && FInfroStructPack->ModelFieldPanel) FInfroStructPack->ModelFieldPanel->SetCursor(Cursor);
}

void TEdtEventHandler::setCrossOn(bool Value) {
  if (FInfroStructPack && FInfroStructPack->CursorBinder) FInfroStructPack->CursorBinder->SetCrossOn(Value);
}

}  // namespace editor
