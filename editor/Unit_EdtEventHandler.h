// The input handler of an editor state, and the snapping cursor as the event-handler controller drives it.
#pragma once

#include <cstdint>

#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"

namespace editor {

// Every editor state owns one; the event-handler controller passes it the input of the plan. Handlers do not
// repaint: they ask for it with RequestRepaint and the controller repaints once after the event.
class TEdtEventHandler : public TSubscriber {
 public:
  explicit TEdtEventHandler(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {}

  virtual void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void RightMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void LeftMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void RightMouseUp(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) = 0;
  virtual void Escape(bool& Processed) = 0;
  virtual void Delete() = 0;
  virtual void DoubleClick() = 0;
  virtual void Click() = 0;
  // The panel's cursor becomes the default one.
  virtual void Activate();
  // Also switches the snapping cross off.
  virtual void DeActivate();

  bool GetActive() const { return FActive; }
  // Marks the plan for one repaint after the current event.
  void RequestRepaint();

 protected:
  // The drawing panel's cursor, when there is a panel.
  void setPanelCursor(int32_t Cursor);
  // The snapping cross, when there is a cursor binder.
  void setCrossOn(bool Value);

  bool FActive = false;
  TInfroStructPack* FInfroStructPack;
};

// The snapping cursor: moved to the mouse before the handler runs, and asked afterwards to redraw the cross
// when it jumped to another snapped point.
class TCursorBinderBase {
 public:
  virtual ~TCursorBinderBase() = default;
  virtual void SetCursorPos(int32_t xe, int32_t ye) = 0;
  virtual void RepaintIfCrossMoved() = 0;
};

}  // namespace editor
