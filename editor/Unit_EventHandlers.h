// The event handlers that navigate and select on the plan, drag the selection, select with a box, translate,
// scale and rotate the selection, and pick a result point for the diagrams. Handlers change the model only
// through the selection managers, and only ask for repaints.
#pragma once

#include <cmath>
#include <cstdint>

#include "Common.Geometry.h"
#include "Unit_DrawnObjects.h"
#include "Unit_EdtEventHandler.h"
#include "Unit_SelectionsMngr.h"

namespace editor {

// The distance between two pixels in single precision, as the pick tests of the plan measure it.
inline float pixelDistance(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2) {
  return std::hypot(float(xe1) - float(xe2), float(ye1) - float(ye2));
}

// Ignores all input; Esc is not consumed.
class TEmptyEventHandler : public TEdtEventHandler {
 public:
  using TEdtEventHandler::TEdtEventHandler;
  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override { Processed = false; }
  void Delete() override {}
  void DoubleClick() override {}
  void Click() override {}

 protected:
  // The main scene's model point under a pixel; (0, 0) without a scene.
  void screenToReal(int32_t xe, int32_t ye, double& X, double& Y) const;
  // The snapped model point of the cursor; (0, 0) without a cursor binder.
  void griddedCoords(double& X, double& Y) const;
  // The cursor's model point: the snapped one while the cross is on, else the true one; (0, 0) without a
  // cursor binder.
  void cursorCoords(double& X, double& Y) const;
  // The pixel of a model point on the main scene; (0, 0) without a scene.
  void realToScreen(double X, double Y, int32_t& xe, int32_t& ye) const;
  // The main scene, empty when none is held.
  IPtr<IPlateScene> mainScene() const;
  // The snapping cross's pixel while the cross is on: True.
  bool crossScreenCoords(int32_t& xe, int32_t& ye) const;
  TDrawnObjectsList* drawnObjects() const { return FInfroStructPack ? FInfroStructPack->DrawnObjectsList : nullptr; }
  // Frees a drawn object of this handler and forgets it.
  template <class T>
  void removeDrawn(T*& Item) {
    if (Item && drawnObjects()) drawnObjects()->Remove(Item);
    Item = nullptr;
  }
  // Shows a drawn object; nil when there is no list to hold it.
  template <class T>
  T* showDrawn(std::unique_ptr<T> Item) {
    return drawnObjects() ? drawnObjects()->Add(std::move(Item)) : nullptr;
  }
  void activateChildState(TMdlEditorStateType State);
  void deActivateState(TMdlEditorStateType State);
};

// Hover highlight, click selection, grabbing for a drag, the rubber band, Esc, Delete and the special points
// of the selection under the cursor.
class TNavigatorEventHandler : public TEmptyEventHandler {
 public:
  // The manager is not owned.
  TNavigatorEventHandler(TInfroStructPack* InfroStructPack, TSelectionsMngr* SelectionsMngr)
      : TEmptyEventHandler(InfroStructPack), FAbstractSelMngr(SelectionsMngr) {}

  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;
  void Delete() override;
  void DoubleClick() override;
  void DeActivate() override;

 protected:
  // Sets the cursor for what lies under it among the selections: True when it is on a selection or the
  // picture of the special points changed.
  bool UpdateHoverCursor(int32_t xe, int32_t ye);

  TSelectionsMngr* FAbstractSelMngr;
};

// The navigator over the editor's model selection manager.
class TObjNavigatorEventHandler : public TNavigatorEventHandler {
 public:
  TObjNavigatorEventHandler(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr)
      : TNavigatorEventHandler(InfroStructPack, SelectionsMngr), FSelectionsMngr(SelectionsMngr) {}

 protected:
  TModelSelectionsMngr* FSelectionsMngr;
};

// A handler that works on the selection of the innermost selecting state: its manager is taken from the top
// of the stack on activation.
class TSelMngrDependentEventHandler : public TEmptyEventHandler {
 public:
  TSelMngrDependentEventHandler(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack)
      : TEmptyEventHandler(InfroStructPack), FSelectionsMngrStack(SelectionsMngrStack) {}
  void Activate() override;
  TSelectionsMngr* GetSelectionsMngr() const { return FSelectionsMngr; }

 protected:
  TSelectionsMngrStack* FSelectionsMngrStack;
  TSelectionsMngr* FSelectionsMngr = nullptr;
};

// Drags the grabbed selection (and the rest of the selection with it) to the snapping cross.
class TObjectDraggingEventHandler : public TSelMngrDependentEventHandler {
 public:
  using TSelMngrDependentEventHandler::TSelMngrDependentEventHandler;
  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

 private:
  void FinishDragging();
};

// Shows the rubber band and selects what it catches on release.
class TBoxDraggingEventHandler : public TSelMngrDependentEventHandler {
 public:
  using TSelMngrDependentEventHandler::TSelMngrDependentEventHandler;
  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  const IPtr<common::IKVPolygon>& GetContour() const { return FContour; }
  TSelectionBox* GetBox() const { return FBox; }

 private:
  void FinishBox();
  void removeBox();

  TSelectionBox* FBox = nullptr;  // held by the drawn-objects list
  IPtr<common::IKVPolygon> FContour;
};

// Moves the selection by a vector from a base point, previewed while the mouse moves, or by a typed
// displacement.
class TTranslateEventHandler : public TSelMngrDependentEventHandler {
 public:
  // The communicator is the state's; not owned.
  TTranslateEventHandler(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack,
                         TPntDataCommunicator* Communicator);

  void ProcessNotification() override;
  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  int32_t GetStage() const { return FStage; }
  const IPtr<common::IKVPointList>& GetVectorPoints() const { return FVectorPoints; }

 private:
  void ResetVector();
  IPtr<common::IKVPoint> P0() const { return FVectorPoints->GetItem(0); }
  IPtr<common::IKVPoint> P1() const { return FVectorPoints->GetItem(1); }

  TPntDataCommunicator* FCommunicator;
  uint8_t FStage = 0;
  IPtr<common::IKVPointList> FVectorPoints;
  TVectorLine* FVectorLine = nullptr;  // held by the drawn-objects list
};

// Scales the selection about a base point by a typed factor.
class TScaleEventHandler : public TSelMngrDependentEventHandler {
 public:
  // The communicator is the state's; not owned.
  TScaleEventHandler(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack,
                     TScaleCommunicator* Communicator)
      : TSelMngrDependentEventHandler(InfroStructPack, SelectionsMngrStack), FCommunicator(Communicator) {}

  void ProcessNotification() override;
  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  int32_t GetStage() const { return FCommunicator->GetStage(); }

 protected:
  // Shows the mark of the base point when the point is set: True.
  bool ShowBasePoint();
  void ResetScale();
  bool basePointValid() const;

  TScaleCommunicator* FCommunicator;
  TPointPlace* FPointSelection = nullptr;  // held by the drawn-objects list
};

// A point of the plan that may be unset.
struct TRelativePoint {
  double X;
  double Y;
  bool Defined;
  static TRelativePoint Undefined();
  static TRelativePoint Make(double X, double Y) { return TRelativePoint{X, Y, true}; }
};

// Rotates the selection about a base point: a click fixes the start direction, the mouse previews the turn
// and a click applies it; or by a typed angle.
class TRotateEventHandler : public TScaleEventHandler {
 public:
  using TScaleEventHandler::TScaleEventHandler;

  void ProcessNotification() override;
  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;

  bool GetDirLineFixed() const { return FDirLineFixed; }

 private:
  void ApplyRotation();
  // Applies the turn, then (also when that raised) back to choosing the base point without a direction.
  void applyAndReset();
  bool ShowDirLine();
  // The direction and its line are forgotten.
  void dropDirection();
  // The angle of the snapped cursor seen from the base point.
  double cursorAngle() const;

  double FOldAngle = 0;
  double FStartAngle = 0;
  TRelativePoint FSecondPoint = TRelativePoint::Undefined();
  TDirLine* FDirLineSelection = nullptr;  // held by the drawn-objects list
  bool FDirLineFixed = false;
};

// Picks the results node nearest to the cursor for the diagrams (results mode only).
class TPointSelectEventHandler : public TEmptyEventHandler {
 public:
  // The communicator is the result-point state's; not owned.
  TPointSelectEventHandler(TInfroStructPack* InfroStructPack, TPntDataCommunicator* Communicator)
      : TEmptyEventHandler(InfroStructPack), FCommunicator(Communicator) {}

  void Activate() override;
  void DeActivate() override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;

  TTmpPointSelection* GetHoverMark() const { return FPointSelection; }
  TPointSelection* GetFixedMark() const { return FPointFixedSelection; }

 private:
  // The results node nearest to the model point under the pixel; False without a project, results or node.
  bool findNode(int32_t xe, int32_t ye, double& XRes, double& YRes) const;

  TPntDataCommunicator* FCommunicator;
  TTmpPointSelection* FPointSelection = nullptr;   // held by the drawn-objects list
  TPointSelection* FPointFixedSelection = nullptr;  // held by the drawn-objects list
};

}  // namespace editor
