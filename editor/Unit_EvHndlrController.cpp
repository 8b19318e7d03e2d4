/*
 * Passes each input event to the handler of the current editor state, then repaints the main scene
 * if a handler asked for it. A mouse move also brings the snapping cursor up to date before the
 * handler runs and redraws the cross after the repaint. The scene dragger works apart from this,
 * on its own anchor point.
 */
#include "Unit_EvHndlrController.h"

namespace editor {

TEvHndlrController::TEvHndlrController(TEventHandlerContainer* EHContainer, TCursorBinderBase* AGridder,
                                       TSceneContainer* MainSceneContainer)
    : FEHContainer(EHContainer), FGridder(AGridder), FMainSceneContainer(MainSceneContainer) {}

void TEvHndlrController::Detach() {
  FEHContainer = nullptr;
  FGridder = nullptr;
  FMainSceneContainer = nullptr;
}

template <class F>
void TEvHndlrController::dispatch(F Call) {
  if (!FEHContainer) return;
  // The pointer is read anew on each event, so a handler that switches the state takes effect from
  // the next event on.
  if (TEdtEventHandler* handler = FEHContainer->EventHandler) Call(*handler);
  // The handlers only ask for a repaint; it happens here, at most once per event.
  if (FMainSceneContainer && FMainSceneContainer->NeedsRepaint) FMainSceneContainer->RePaint();
}

void TEvHndlrController::LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  dispatch([&](TEdtEventHandler& h) { h.LeftMouseDwn(xe, ye, ShiftState); });
}
void TEvHndlrController::RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  dispatch([&](TEdtEventHandler& h) { h.RightMouseDwn(xe, ye, ShiftState); });
}
void TEvHndlrController::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  dispatch([&](TEdtEventHandler& h) { h.LeftMouseUp(xe, ye, ShiftState); });
}
void TEvHndlrController::RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  dispatch([&](TEdtEventHandler& h) { h.RightMouseUp(xe, ye, ShiftState); });
}

void TEvHndlrController::MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (!FEHContainer) return;
  // The binders work out the snapped and the true model point before the handler asks for them.
  if (FGridder) FGridder->SetCursorPos(xe, ye);
  dispatch([&](TEdtEventHandler& h) { h.MouseMoveTo(xe, ye, ShiftState); });
  if (FGridder) FGridder->RepaintIfCrossMoved();
}

void TEvHndlrController::Escape(bool& Processed) {
  // Set first, so that the caller gets False when there is no handler.
  Processed = false;
  dispatch([&](TEdtEventHandler& h) { h.Escape(Processed); });
}
void TEvHndlrController::Delete() {
  dispatch([](TEdtEventHandler& h) { h.Delete(); });
}
void TEvHndlrController::DoubleClick() {
  dispatch([](TEdtEventHandler& h) { h.DoubleClick(); });
}
void TEvHndlrController::Click() {
  dispatch([](TEdtEventHandler& h) { h.Click(); });
}

void TSceneDragger::Capture(int32_t Xe, int32_t Ye) {
  // A second capture during a drag keeps the anchor, so the scene does not jump.
  if (FActive) return;
  FPrevXe = Xe;
  FPrevYe = Ye;
  FActive = true;
}

void TSceneDragger::DragTo(int32_t Xe, int32_t Ye) {
  if (!FActive) return;
  if (FSceneContainer && FSceneContainer->Scene) FSceneContainer->Scene->MoveSceneBy(Xe - FPrevXe, Ye - FPrevYe);
  // The anchor moves along, so each call pans only by the new movement: from 100 to 110 and then
  // 115 gives 10 and 5.
  FPrevXe = Xe;
  FPrevYe = Ye;
}

}  // namespace editor
