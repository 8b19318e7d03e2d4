/*
 * Turns mouse, keyboard and panel input into selecting, dragging, translating, scaling, rotating
 * and picking a result point. The navigator starts a drag by activating a child state; the
 * dragging and transform handlers then work on the selection manager they find on top of the stack
 * when activated. Translate and rotate first preview on the selection data and change the real
 * objects on confirmation, while Escape restores the preview from the real objects. Values are
 * shared with the panels through a communicator: ntGUIRefresh goes out, ntGetDataFromGUI comes in.
 * Painting is only requested here.
 */
#include "Unit_EventHandlers.h"

#include <cmath>
#include <limits>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Unit_Binders.h"
#include "Unit_TryFinally.h"
#include "Unit_Util.h"

namespace editor {

using common::IKVPoint;
using common::Make;
using common::TShiftConverter;

namespace {

// Runs the body and drops any exception, for places where the steps after it, such as a repaint or
// the base DeActivate, must still run.
template <class F>
void swallowed(F&& Body) {
  try {
    Body();
  } catch (...) {
  }
}

bool finite(double Value) { return std::isfinite(Value); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TEmptyEventHandler

void TEmptyEventHandler::LeftMouseDwn(int32_t, int32_t, int32_t) {}
void TEmptyEventHandler::RightMouseDwn(int32_t, int32_t, int32_t) {}
void TEmptyEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) {}
void TEmptyEventHandler::RightMouseUp(int32_t, int32_t, int32_t) {}
void TEmptyEventHandler::MouseMoveTo(int32_t, int32_t, int32_t) {}

// Without a scene the result is the origin (0, 0), not an unset point.
void TEmptyEventHandler::screenToReal(int32_t xe, int32_t ye, double& X, double& Y) const {
  X = Y = 0;
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer && FInfroStructPack->MainSceneContainer->Scene)
    FInfroStructPack->MainSceneContainer->Scene->ScreenToReal(xe, ye, X, Y);
}

// Gives the snapped point. The controller moves the snapping cursor on mouse moves only, so a
// click reads the point left by the last move.
void TEmptyEventHandler::griddedCoords(double& X, double& Y) const {
  X = Y = 0;
  if (FInfroStructPack && FInfroStructPack->CursorBinder) FInfroStructPack->CursorBinder->GetGriddedCoords(X, Y);
}

void TEmptyEventHandler::cursorCoords(double& X, double& Y) const {
  X = Y = 0;
  if (FInfroStructPack && FInfroStructPack->CursorBinder) FInfroStructPack->CursorBinder->GetCoords(X, Y);
}

void TEmptyEventHandler::realToScreen(double X, double Y, int32_t& xe, int32_t& ye) const {
  xe = ye = 0;
  if (const auto scene = mainScene()) scene->RealToScreen(X, Y, xe, ye);
}

IPtr<IPlateScene> TEmptyEventHandler::mainScene() const {
  return FInfroStructPack && FInfroStructPack->MainSceneContainer ? FInfroStructPack->MainSceneContainer->Scene
                                                                   : IPtr<IPlateScene>();
}

// False means there is no cross position, and the caller has to fall back on the mouse position.
bool TEmptyEventHandler::crossScreenCoords(int32_t& xe, int32_t& ye) const {
  xe = ye = 0;
  return FInfroStructPack && FInfroStructPack->CursorBinder &&
         FInfroStructPack->CursorBinder->GetCrossScreenCoords(xe, ye);
}

void TEmptyEventHandler::activateChildState(TMdlEditorStateType State) {
  if (FInfroStructPack && FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->ActivateChildState(State);
}

void TEmptyEventHandler::deActivateState(TMdlEditorStateType State) {
  if (FInfroStructPack && FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->DeActivateState(State);
}

// ---------------------------------------------------------------------------------------------------------
// TNavigatorEventHandler

void TNavigatorEventHandler::LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) {
  // A press with Ctrl starts no drag; LeftMouseUp then adds or removes a selection instead.
  if (TShiftConverter::IsCntrl(ShiftState) || !FAbstractSelMngr) return;
  // A press on something that can be grabbed starts an object drag. Elsewhere it only anchors the
  // rectangle, and MouseMoveTo decides whether it becomes a box.
  if (FAbstractSelMngr->TryGrabObject(xe, ye))
    activateChildState(esDragging);
  else
    FAbstractSelMngr->GrabRect().Start(xe, ye);
}

void TNavigatorEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (!FAbstractSelMngr) return;
  FAbstractSelMngr->GrabRect().DragTo(xe, ye);
  // Once the rectangle is valid the gesture belongs to the box-dragging state, which goes on with
  // the same rectangle of the same manager, so hovering is not handled any more.
  if (FAbstractSelMngr->GrabRect().Valid()) {
    activateChildState(esBoxDragging);
    return;
  }
  if (FAbstractSelMngr->TryHighLightSingleObject(xe, ye)) RequestRepaint();
  if (TShiftConverter::IsCntrl(ShiftState))
    setPanelCursor(TModelFieldPanel::crDefault);
  else if (UpdateHoverCursor(xe, ye))
    // The hover highlight is dropped while the cursor is on a selection.
    FAbstractSelMngr->ObjSelectList().AddSingleHighLighting(nullptr);
}

// Returns True when the cursor is on a selection or when the check changed something; the caller
// then drops the hover highlight. A status other than body, free or marker leaves the panel cursor
// as it is.
bool TNavigatorEventHandler::UpdateHoverCursor(int32_t xe, int32_t ye) {
  bool changed = false;
  const objsel::TGrabStatus status = FAbstractSelMngr->CheckSubSelectn(xe, ye, changed);
  if (status == objsel::tgsBody)
    setPanelCursor(TModelFieldPanel::crSizeAll);
  else if (status == objsel::tgsFree || status == objsel::tgsMarker)
    setPanelCursor(TModelFieldPanel::crDefault);
  if (changed) RequestRepaint();
  return status != objsel::tgsFree || changed;
}

void TNavigatorEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (!FAbstractSelMngr) return;
  // The rectangle anchored by the press is given up, so that later moves do not turn a plain click
  // into a box.
  FAbstractSelMngr->GrabRect().Skip();
  if (TShiftConverter::IsCntrl(ShiftState)) {
    if (FAbstractSelMngr->TryAddRemoveSelection(xe, ye)) RequestRepaint();
    return;
  }
  // Counted before the click is applied: a click that selects nothing must still repaint if, say,
  // 3 objects were selected before it.
  const int32_t before = FAbstractSelMngr->ObjSelectList().GetSelectionsCount();
  if (FAbstractSelMngr->TrySetSingleSelection() || before > 0) RequestRepaint();
}

void TNavigatorEventHandler::RightMouseUp(int32_t, int32_t, int32_t) {
  if (FAbstractSelMngr) FAbstractSelMngr->ApplySpecialPoints();
  RequestRepaint();
}

// The key counts as processed even when nothing was selected.
void TNavigatorEventHandler::Escape(bool& Processed) {
  Processed = true;
  if (FAbstractSelMngr) FAbstractSelMngr->Clear();
  RequestRepaint();
}

void TNavigatorEventHandler::Delete() {
  if (FAbstractSelMngr) FAbstractSelMngr->DeleteSelectedObjects();
  bool processed = false;
  // Escape is reused to clear what still refers to the deleted objects; its answer is not needed.
  Escape(processed);
  RequestRepaint();
}

void TNavigatorEventHandler::DoubleClick() {
  // The type is looked at only after GetSelectionTypeIfSingle succeeded, so several selected
  // objects or none open nothing.
  objsel::TObjectSelectionType type = objsel::ostpUnknown;
  if (FAbstractSelMngr && FAbstractSelMngr->ObjSelectList().GetSelectionTypeIfSingle(type) &&
      type == objsel::ostpIrregJetField)
    activateChildState(esIrregJetFieldPileEdit);
}

void TNavigatorEventHandler::DeActivate() {
  if (FAbstractSelMngr) FAbstractSelMngr->Clear();
  TEmptyEventHandler::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TSelMngrDependentEventHandler and the dragging handler

void TSelMngrDependentEventHandler::Activate() {
  // The manager is looked up once per activation, so the state that owns it must have pushed it
  // before. With no stack it is null, which the methods below check for.
  FSelectionsMngr = FSelectionsMngrStack ? FSelectionsMngrStack->TopElement() : nullptr;
}

void TObjectDraggingEventHandler::Activate() {
  TSelMngrDependentEventHandler::Activate();
  // Without a grabbed selection there is nothing to drag, so the state ends itself during its own
  // activation.
  if (!FSelectionsMngr || !FSelectionsMngr->ObjSelectList().GetIsSelectionGrabbed()) FinishDragging();
  setCrossOn(true);
}

// The order matters: the base call switches the cross off, so it has to come first.
void TObjectDraggingEventHandler::DeActivate() {
  TSelMngrDependentEventHandler::DeActivate();
  // The cross stays on for the state below.
  setCrossOn(true);
}

void TObjectDraggingEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  int32_t x = xe, y = ye;
  // The object follows the snapped cross, so that it lands on snapped points. When there is no
  // cross position the raw mouse position is set again, whatever the failed call left in x and y.
  if (!FInfroStructPack || !FInfroStructPack->CursorBinder || !FInfroStructPack->CursorBinder->GetCrossScreenCoords(x, y)) {
    x = xe;
    y = ye;
  }
  if (FSelectionsMngr) FSelectionsMngr->TryDragTo(x, y);
  RequestRepaint();
}

void TObjectDraggingEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) { FinishDragging(); }

void TObjectDraggingEventHandler::Escape(bool& Processed) {
  Processed = true;
  // The state is left even if the manager throws; otherwise input would stay with the dragging
  // handler.
  TryFinally(
      [&] {
        if (FSelectionsMngr) FSelectionsMngr->SkipDragging();
      },
      [&] { deActivateState(esDragging); });
}

// Ends the drag by releasing the selection, where Escape skips the drag instead. Here too the
// state is left whatever happens.
void TObjectDraggingEventHandler::FinishDragging() {
  TryFinally(
      [&] {
        if (FSelectionsMngr) FSelectionsMngr->Release();
      },
      [&] { deActivateState(esDragging); });
}

// ---------------------------------------------------------------------------------------------------------
// TBoxDraggingEventHandler

void TBoxDraggingEventHandler::removeBox() { removeDrawn(FBox); }

void TBoxDraggingEventHandler::Activate() {
  TSelMngrDependentEventHandler::Activate();
  if (!FSelectionsMngr) return;
  // A box starts a new selection, so the former one is dropped first.
  FSelectionsMngr->Clear();
  removeBox();
  TGrabRect& rect = FSelectionsMngr->GrabRect();
  // An invalid rectangle has no box to show, so the state finishes at once and no contour is
  // created.
  if (!rect.Valid()) {
    FinishBox();
    return;
  }
  int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
  rect.GetRect(xe1, ye1, xe2, ye2);
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  screenToReal(xe1, ye1, X1, Y1);
  screenToReal(xe2, ye2, X2, Y2);
  FContour = Make<common::TKVPolygon>();
  // MouseMoveTo shifts the corners one after another, so the contour can cross itself on the way.
  // With (0,0), (4,0), (4,3), (0,3) dragged to (-2,-1), moving only corner 1 to x = -2 already
  // makes two edges cross.
  FContour->SetIsAllowSelfCrossing(true);
  const auto points = FContour->GetPoints();
  // MouseMoveTo relies on this order: corner 0 is the anchor, corner 1 takes the new x, corner 2
  // both coordinates and corner 3 the new y.
  points->AddNew(X1, Y1);
  points->AddNew(X2, Y1);
  points->AddNew(X2, Y2);
  points->AddNew(X1, Y2);
  FBox = showDrawn(std::make_unique<TSelectionBox>(FContour));
  RequestRepaint();
}

void TBoxDraggingEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  // The contour is missing when activation ended early or after DeActivate.
  if (!FContour || !FSelectionsMngr) return;
  FSelectionsMngr->GrabRect().DragTo(xe, ye);
  int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
  FSelectionsMngr->GrabRect().GetRect(xe1, ye1, xe2, ye2);
  double X2 = 0, Y2 = 0;
  // Only the far corner is converted again; the anchor keeps the model position it got at
  // activation.
  screenToReal(xe2, ye2, X2, Y2);
  const auto points = FContour->GetPoints();
  // An anchor of (1,1) dragged to (5,4) gives (1,1), (5,1), (5,4), (1,4).
  points->GetItem(1)->SetX(X2);
  points->GetItem(2)->SetData(X2, Y2);
  points->GetItem(3)->SetY(Y2);
  RequestRepaint();
}

void TBoxDraggingEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) { FinishBox(); }

void TBoxDraggingEventHandler::FinishBox() {
  // Removed before selecting, so that the box is gone even if the selection fails.
  removeBox();
  TryFinally(
      [&] {
        if (FSelectionsMngr) FSelectionsMngr->SelectObjectsInGrabRect();
      },
      [&] { deActivateState(esBoxDragging); });
}

void TBoxDraggingEventHandler::Escape(bool& Processed) {
  Processed = true;
  TryFinally(
      [&] {
        // Skipping the rectangle instead of evaluating it leaves nothing selected by the box.
        if (FSelectionsMngr) FSelectionsMngr->GrabRect().Skip();
      },
      [&] { deActivateState(esBoxDragging); });
}

void TBoxDraggingEventHandler::DeActivate() {
  removeBox();
  // Without the contour, MouseMoveTo ignores input until the next activation creates a new one.
  FContour.reset();
}

// ---------------------------------------------------------------------------------------------------------
// TTranslateEventHandler

TTranslateEventHandler::TTranslateEventHandler(TInfroStructPack* InfroStructPack,
                                               TSelectionsMngrStack* SelectionsMngrStack,
                                               TPntDataCommunicator* Communicator)
    : TSelMngrDependentEventHandler(InfroStructPack, SelectionsMngrStack), FCommunicator(Communicator),
      FVectorPoints(Make<common::TKVPointList>()) {
  // The two ends of the displacement vector are made once here and afterwards only moved, since
  // the drawn line is built on this list.
  FVectorPoints->AddNew(0, 0);
  FVectorPoints->AddNew(0, 0);
}

// Returns to stage 0, waiting for the start point, and shows the panel an unset displacement. It
// does not touch the previewed selection, so callers must apply or restore that themselves.
void TTranslateEventHandler::ResetVector() {
  removeDrawn(FVectorLine);
  FCommunicator->SetPoint(TdPoint::Make(UnsetCoord(), UnsetCoord(), 0));
  P0()->SetData(0, 0);
  P1()->SetData(0, 0);
  FStage = 0;
  FCommunicator->Notify(ntGUIRefresh);
}

void TTranslateEventHandler::Activate() {
  TSelMngrDependentEventHandler::Activate();
  ResetVector();
  setCrossOn(true);
}

void TTranslateEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) {
  // The first click sets the start of the vector, the second one confirms the displacement.
  if (FStage == 0) {
    double X = 0, Y = 0;
    griddedCoords(X, Y);
    P0()->SetData(X, Y);
    // Both ends start at the click, so the first move is measured from there.
    P1()->SetData(X, Y);
    removeDrawn(FVectorLine);
    FVectorLine = showDrawn(std::make_unique<TVectorLine>(FVectorPoints));
    FStage = 1;
    FCommunicator->SetPoint(TdPoint::Unset());
    FCommunicator->Notify(ntGUIRefresh);
    RequestRepaint();
    return;
  }
  // The vector can go before the objects are changed, because the displacement is already in the
  // previewed selection.
  ResetVector();
  // A failure to apply is dropped, so that the repaint below is still requested.
  swallowed([&] {
    if (FSelectionsMngr) FSelectionsMngr->ApplyTransformsToRealObjects();
  });
  RequestRepaint();
}

void TTranslateEventHandler::MouseMoveTo(int32_t, int32_t, int32_t) {
  if (FStage != 1 || !FVectorLine) return;
  double X = 0, Y = 0;
  griddedCoords(X, Y);
  // Only the step since the last move is added to the preview. From a start at (0,0), moves to
  // (3,0) and (5,1) add (3,0) and (2,1), while the panel shows the total (5,1).
  const double dx = X - P1()->GetX(), dy = Y - P1()->GetY();
  P1()->SetData(X, Y);
  if (FSelectionsMngr) FSelectionsMngr->ObjSelectList().TranslateSelections(dx, dy);
  FCommunicator->SetPoint(TdPoint::Make(X - P0()->GetX(), Y - P0()->GetY(), 0));
  FCommunicator->Notify(ntGUIRefresh);
  RequestRepaint();
}

void TTranslateEventHandler::ProcessNotification() {
  // This handler sends ntGUIRefresh through the same communicator; filtering here keeps its own
  // messages from being taken for panel input.
  if (FCommunicator->GetNotification() != ntGetDataFromGUI) return;
  const TdPoint typed = FCommunicator->GetPoint();
  // A displacement that is not a finite number would write infinities or NaN into the model.
  if (!finite(typed.x) || !finite(typed.y)) return;
  // The rest of the typed displacement goes on top of what is already previewed.
  const double dx = typed.x - (P1()->GetX() - P0()->GetX());
  // With (10,0) typed after a preview of (4,1), the remainder is (6,-1). At stage 0 both ends are
  // (0,0), so the typed displacement counts in full.
  const double dy = typed.y - (P1()->GetY() - P0()->GetY());
  TryFinally(
      [&] {
        if (FSelectionsMngr) FSelectionsMngr->TranslateSelectedObjects(dx, dy);
      },
      [&] { ResetVector(); });
}

void TTranslateEventHandler::Escape(bool& Processed) {
  // With no vector begun the key is left unprocessed for the caller to use.
  if (FStage == 0) {
    Processed = false;
    return;
  }
  Processed = true;
  // The preview is thrown away by reading the selection data back from the unchanged real objects.
  swallowed([&] {
    if (FSelectionsMngr) FSelectionsMngr->ObjSelectList().RestoreSelctDataFromRealObjects();
  });
  ResetVector();
  RequestRepaint();
}

void TTranslateEventHandler::DeActivate() {
  // Leaving in the middle of a displacement drops the preview as Escape does. The two steps are
  // guarded separately, so a failure in one stops neither the other nor the base call.
  if (FStage == 1) {
    swallowed([&] {
      if (FSelectionsMngr) FSelectionsMngr->ObjSelectList().RestoreSelctDataFromRealObjects();
    });
    swallowed([&] { ResetVector(); });
  }
  TSelMngrDependentEventHandler::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TScaleEventHandler

bool TScaleEventHandler::basePointValid() const {
  const TdPoint& p = FCommunicator->GetPoint();
  // Unset coordinates are NaN, so this test rejects a missing point as well as an infinite one.
  return finite(p.x) && finite(p.y);
}

bool TScaleEventHandler::ShowBasePoint() {
  // The old marker goes first, so an invalid base point leaves none on the plan.
  removeDrawn(FPointSelection);
  if (!basePointValid()) return false;
  const TdPoint& p = FCommunicator->GetPoint();
  FPointSelection = showDrawn(std::make_unique<TPointPlace>(p.x, p.y));
  return true;
}

void TScaleEventHandler::ResetScale() {
  removeDrawn(FPointSelection);
  FCommunicator->Initialize();
  FCommunicator->Notify(ntGUIRefresh);
}

void TScaleEventHandler::Activate() {
  TSelMngrDependentEventHandler::Activate();
  ResetScale();
  setCrossOn(true);
}

void TScaleEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  // At stage 0 the base point follows the mouse; once it is fixed, moves no longer change it.
  if (FCommunicator->GetStage() != 0) return;
  double X = 0, Y = 0;
  // The panel shows the true position while moving, but a click takes the snapped one.
  screenToReal(xe, ye, X, Y);
  FCommunicator->SetPoint(TdPoint::Make(X, Y, 0));
  FCommunicator->Notify(ntGUIRefresh);
}

void TScaleEventHandler::LeftMouseUp(int32_t, int32_t, int32_t) {
  // After the base point is fixed, further clicks do nothing: the factor comes from the panel.
  if (FCommunicator->GetStage() != 0) return;
  double X = 0, Y = 0;
  griddedCoords(X, Y);
  // Must be set before ShowBasePoint, which reads the point from the communicator.
  FCommunicator->SetPoint(TdPoint::Make(X, Y, 0));
  ShowBasePoint();
  RequestRepaint();
  FCommunicator->SetStage(1);
  FCommunicator->Notify(ntGUIRefresh);
}

void TScaleEventHandler::ProcessNotification() {
  if (FCommunicator->GetNotification() != ntGetDataFromGUI) return;
  // At stage 0 the panel's input is the base point. The stage advances only if that point is
  // valid, and the panel is refreshed in either case.
  if (FCommunicator->GetStage() == 0) {
    if (ShowBasePoint()) FCommunicator->SetStage(1);
    FCommunicator->Notify(ntGUIRefresh);
    return;
  }
  // A factor that is not a finite number, or 0 (everything pulled onto the base point for good), changes
  // nothing; a negative factor mirrors.
  const double factor = FCommunicator->GetScale();
  if (!finite(factor) || factor == 0 || !basePointValid()) return;
  // One factor serves both axes, so the objects keep their proportions.
  const TdPoint base = FCommunicator->GetPoint();
  // The marker and the panel values are reset even if scaling throws.
  TryFinally(
      [&] {
        if (FSelectionsMngr) FSelectionsMngr->ScaleSelectedObjects(base.x, base.y, factor, factor);
      },
      [&] {
        removeDrawn(FPointSelection);
        FCommunicator->Initialize();
        FCommunicator->Notify(ntGUIRefresh);
      });
}

void TScaleEventHandler::Escape(bool& Processed) {
  // Escape is used up only to give back a fixed base point; otherwise it is left for the caller.
  if (FCommunicator->GetStage() != 1) {
    Processed = false;
    return;
  }
  ResetScale();
  RequestRepaint();
  Processed = true;
}

void TScaleEventHandler::DeActivate() {
  removeDrawn(FPointSelection);
  setCrossOn(false);
  TSelMngrDependentEventHandler::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TRotateEventHandler

TRelativePoint TRelativePoint::Undefined() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return TRelativePoint{nan, nan, false};
}

// Direction from the base point to the snapped cursor, in radians from the x axis, between -pi and
// pi. For a base of (1,1) and a cursor at (1,3) it is atan2(2, 0), about 1.571; on the base point
// itself it is 0.
double TRotateEventHandler::cursorAngle() const {
  double X = 0, Y = 0;
  griddedCoords(X, Y);
  const TdPoint& p = FCommunicator->GetPoint();
  return std::atan2(Y - p.y, X - p.x);
}

bool TRotateEventHandler::ShowDirLine() {
  removeDrawn(FDirLineSelection);
  // The line needs both ends; without them the old line has still been removed.
  if (!basePointValid() || !FSecondPoint.Defined) return false;
  const TdPoint& p = FCommunicator->GetPoint();
  FDirLineSelection = showDrawn(std::make_unique<TDirLine>(p.x, p.y, FSecondPoint.X, FSecondPoint.Y));
  return true;
}

void TRotateEventHandler::dropDirection() {
  FSecondPoint = TRelativePoint::Undefined();
  removeDrawn(FDirLineSelection);
  FDirLineFixed = false;
}

void TRotateEventHandler::ApplyRotation() {
  // For rotation the communicator's scale value holds the turn measured from FStartAngle; NaN
  // means no angle yet. With FStartAngle 0.5, FOldAngle 0.8 and a wanted turn of 1.0, the preview
  // already shows 0.3 and the remaining 0.7 is applied.
  const double angle = FCommunicator->GetScale();
  if (std::isnan(angle) || !FSelectionsMngr) return;
  const TdPoint base = FCommunicator->GetPoint();
  // The rest of the wanted angle goes on top of the preview.
  FSelectionsMngr->RotateSelectedObjects(base.x, base.y, angle + FStartAngle - FOldAngle);
}

void TRotateEventHandler::Activate() {
  TScaleEventHandler::Activate();
  FSecondPoint = TRelativePoint::Undefined();
  // Has to follow the base Activate, whose Initialize would overwrite it.
  FCommunicator->SetScale(std::numeric_limits<double>::quiet_NaN());
  FDirLineFixed = false;
}

void TRotateEventHandler::MouseMoveTo(int32_t, int32_t, int32_t) {
  double X = 0, Y = 0;
  griddedCoords(X, Y);
  if (FCommunicator->GetStage() == 0) {
    FCommunicator->SetPoint(TdPoint::Make(X, Y, 0));
    FCommunicator->Notify(ntGUIRefresh);
    return;
  }
  // Until the second click, the line's free end follows the cursor and nothing is turned.
  if (!FDirLineFixed) {
    FSecondPoint = TRelativePoint::Make(X, Y);
    ShowDirLine();
    RequestRepaint();
    return;
  }
  const double a = cursorAngle();
  const TdPoint base = FCommunicator->GetPoint();
  // The preview turns by the step since the last move: from 0.5 to 0.7 and then 1.0 gives 0.2 and
  // 0.3. When the angle jumps from 3.1 to -3.1, the step of -6.2 ends in the same position as a
  // turn of about 0.083.
  if (FSelectionsMngr) FSelectionsMngr->ObjSelectList().RotateSelections(base.x, base.y, a - FOldAngle);
  FOldAngle = a;
  FCommunicator->SetScale(a - FStartAngle);
  FCommunicator->Notify(ntGUIRefresh);
  RequestRepaint();
}

// Three clicks make a rotation: the first sets the base point, the second the reference direction,
// the third applies the turn.
void TRotateEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) {
  if (FCommunicator->GetStage() == 0) {
    TScaleEventHandler::LeftMouseUp(xe, ye, ShiftState);
    // With both angles at 0, an angle typed before a direction is fixed is applied in full.
    FOldAngle = FStartAngle = 0;
    double X = 0, Y = 0;
    griddedCoords(X, Y);
    FSecondPoint = TRelativePoint::Make(X, Y);
    ShowDirLine();
    RequestRepaint();
    return;
  }
  if (!FDirLineFixed) {
    // Both angles start equal, so the preview begins without a turn.
    FStartAngle = FOldAngle = cursorAngle();
    FDirLineFixed = true;
    return;
  }
  applyAndReset();
}

void TRotateEventHandler::applyAndReset() {
  // The rotation must come first, since ResetScale clears the base point and the angle it reads.
  // The reset follows even if it throws.
  TryFinally([&] { ApplyRotation(); },
             [&] {
               ResetScale();
               dropDirection();
               RequestRepaint();
             });
}

void TRotateEventHandler::ProcessNotification() {
  if (FCommunicator->GetNotification() != ntGetDataFromGUI) return;
  if (FCommunicator->GetStage() == 0) {
    TScaleEventHandler::ProcessNotification();
    FOldAngle = 0;
    return;
  }
  // An angle that is not a finite number changes nothing and keeps the stage.
  if (!finite(FCommunicator->GetScale())) return;
  // The direction goes with the applied turn, as after a click: the next base point starts afresh.
  applyAndReset();
}

void TRotateEventHandler::Escape(bool& Processed) {
  FDirLineFixed = false;
  FStartAngle = 0;
  dropDirection();
  // The stage has to be read before the base Escape, which resets the communicator and sets
  // Processed.
  if (FCommunicator->GetStage() == 1 && FSelectionsMngr)
    FSelectionsMngr->ObjSelectList().RestoreSelctDataFromRealObjects();
  TScaleEventHandler::Escape(Processed);
}

void TRotateEventHandler::DeActivate() {
  // A preview still open is dropped on leaving; a failure there must not stop the removal of the
  // line and the marker.
  if (FCommunicator->GetStage() == 1 && FSelectionsMngr)
    swallowed([&] { FSelectionsMngr->ObjSelectList().RestoreSelctDataFromRealObjects(); });
  dropDirection();
  TScaleEventHandler::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TPointSelectEventHandler

bool TPointSelectEventHandler::findNode(int32_t xe, int32_t ye, double& XRes, double& YRes) const {
  // Any missing link from project to results manager means there are no results, and no node is
  // found.
  const auto project = FInfroStructPack && FInfroStructPack->ProjectContainer
                           ? FInfroStructPack->ProjectContainer->GetProject()
                           : nullptr;
  const auto results = project ? project->GetResults() : nullptr;
  const auto manager = results ? results->GetResultsManager() : nullptr;
  if (!manager) return false;
  double X = 0, Y = 0;
  screenToReal(xe, ye, X, Y);
  // These are filled by the query but not needed here; only the resulting coordinates are passed
  // on.
  int32_t area = -1, plate = -1, node = -1;
  IPtr<core::IResultsSoilNode> soilNode;
  double surfaceCoef = 0;
  return manager->GetSoilNodeData(X, Y, area, plate, node, soilNode, XRes, YRes, surfaceCoef);
}

void TPointSelectEventHandler::Activate() {
  TEmptyEventHandler::Activate();
  // Clears the point left from an earlier activation.
  FCommunicator->Initialize();
}

void TPointSelectEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t) {
  double X = 0, Y = 0;
  if (!findNode(xe, ye, X, Y)) return;
  const TdPoint& current = FCommunicator->GetPoint();
  const bool unset = std::isnan(current.x) || std::isnan(current.y);
  // Moves that stay on the same node change nothing and so cause no repaint.
  if (!unset && current.x == X && current.y == Y) return;
  // Hovering stores the point without notifying; only a click sends ntGUIRefresh.
  FCommunicator->SetPoint(TdPoint::Make(X, Y, 0));
  removeDrawn(FPointSelection);
  FPointSelection = showDrawn(std::make_unique<TTmpPointSelection>(X, Y, false, -1));
  RequestRepaint();
}

void TPointSelectEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t) {
  double X = 0, Y = 0;
  if (!findNode(xe, ye, X, Y)) return;
  FCommunicator->SetPoint(TdPoint::Make(X, Y, 0));
  // The fixed marker is kept apart from the hover marker, so it stays in place while the mouse
  // moves on to other nodes.
  removeDrawn(FPointFixedSelection);
  FPointFixedSelection = showDrawn(std::make_unique<TPointSelection>(X, Y, true, -1));
  RequestRepaint();
  FCommunicator->Notify(ntGUIRefresh);
}

void TPointSelectEventHandler::DeActivate() {
  // Both markers are taken off here, as they would otherwise remain on the plan after the state is
  // left.
  removeDrawn(FPointSelection);
  removeDrawn(FPointFixedSelection);
  TEmptyEventHandler::DeActivate();
}

}  // namespace editor
