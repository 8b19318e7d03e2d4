// The handler at the bottom of the editor's command pipe, which feeds the event handler of the current
// editor state, and the scene dragger, which pans a scene while the middle button is held.
#pragma once

#include <cstdint>

#include "Unit_BaseScene.h"
#include "Unit_CommandPipe.h"
#include "Unit_EdtEventHandler.h"

namespace editor {

// Holds the current event handler; the editor core changes it, the controller reads it on every event.
class TEventHandlerContainer {
 public:
  TEdtEventHandler* EventHandler = nullptr;  // not owned: its state owns it
};

class TEvHndlrController : public TCommandHandlerBase, public virtual ICommandHandler {
 public:
  RV_INTERFACES(TCommandHandlerBase, ICommandHandler)

  // None of the three is owned; the gridder may be nil.
  TEvHndlrController(TEventHandlerContainer* EHContainer, TCursorBinderBase* AGridder,
                     TSceneContainer* MainSceneContainer);

  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void Escape(bool& Processed) override;
  void Delete() override;
  void DoubleClick() override;
  void Click() override;

  // Drops the three references; from then on input is ignored. The editor module calls it before it frees
  // them, since the main window may still hold the pipe.
  void Detach();

 protected:
  ~TEvHndlrController() override = default;

 private:
  template <class F>
  void dispatch(F Call);

  TEventHandlerContainer* FEHContainer;
  TCursorBinderBase* FGridder;
  TSceneContainer* FMainSceneContainer;
};

// Pans the scene of a container by the mouse movement since the last point.
class TSceneDragger {
 public:
  ~TSceneDragger() { Release(); }

  // Remembers the anchor and becomes active; nothing when already active.
  void Capture(int32_t Xe, int32_t Ye);
  void DragTo(int32_t Xe, int32_t Ye);
  void Release() { FActive = false; }

  bool GetActive() const { return FActive; }
  void SetSceneContainer(TSceneContainer* Value) { FSceneContainer = Value; }

 private:
  int32_t FPrevXe = 0;
  int32_t FPrevYe = 0;
  bool FActive = false;
  TSceneContainer* FSceneContainer = nullptr;  // not owned
};

}  // namespace editor
