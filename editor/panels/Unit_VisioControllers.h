// The bases of the property-panel controllers. A controller docks one panel of the hidden UI frame into a
// panel of the main window while its set is active, fills it from the model object selected on its
// communicator, writes every committed edit straight into the model and takes the panel back onto the frame
// when it is deactivated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"
#include "Unit_InputController.h"

#include <QLineEdit>

namespace app {
class TfrmUIComp;
class TKVGrid;
}  // namespace app

namespace editor {

// The lowest edge of the target's child widgets: where a panel docked next lands. 0 without children.
int32_t GetContentHeight(const QWidget* Target);
// Appends Panel to Target's top-aligned vertical layout (made when Target has none) and shows it under what
// is docked already.
void DockPanel(QWidget* Panel, QWidget* Target);
// Takes Panel out of its target and back onto the frame, hidden.
void UndockPanel(QWidget* Panel, QWidget* Frame);

// Keeps a widget from repainting while it lives; afterwards the widget repaints once.
class TRedrawLock {
 public:
  explicit TRedrawLock(QWidget* Widget);
  ~TRedrawLock();
  TRedrawLock(const TRedrawLock&) = delete;
  TRedrawLock& operator=(const TRedrawLock&) = delete;

 private:
  QWidget* FWidget;
};

class TVisioElementController : public TSubscriber {
 public:
  explicit TVisioElementController(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {}
  TVisioElementController(const TVisioElementController&) = delete;
  TVisioElementController& operator=(const TVisioElementController&) = delete;

  // Stores the communicator and becomes active.
  virtual void Activate(TCommunicator* Communicator);
  virtual void DeActivate();
  // The kind of object whose panel this is; otUnknown for the others.
  virtual TObjectType SupportedObjType() { return otUnknown; }
  bool GetActive() const { return FActive; }

 protected:
  bool FActive = false;
  TInfroStructPack* FInfroStructPack;         // not owned
  TCommunicator* FCommunicator = nullptr;     // the bus of the activating state; not owned
};

class TInplaceController : public TVisioElementController {
 public:
  TInplaceController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame)
      : TVisioElementController(InfroStructPack), FTargetPanel(TargetPanel), FUIFrame(UIFrame) {}
  // Re-reads the shown object and fills the panel.
  virtual void RefreshData() {}

 protected:
  QWidget* FTargetPanel;       // not owned
  app::TfrmUIComp* FUIFrame;   // not owned
};

class TDataInputController : public TInplaceController {
 public:
  using TInplaceController::TInplaceController;

 protected:
  // The key filters of the panel's edits and grids: made at activation, freed at deactivation.
  std::unique_ptr<app::TicInputController> FInputController;
};

// A property panel of one object kind, docked while its set is active.
class TPropEdtController : public TDataInputController {
 public:
  TPropEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
  ~TPropEdtController() override;

  void ProcessNotification() override;
  // Docks and fills the panel; ignored while active, without target or frame, or on a communicator that
  // carries no selection.
  void Activate(TCommunicator* Communicator) override;
  // Commits, then undocks; harmless when inactive.
  void DeActivate() override;
  // Parses one edit and writes it into the model.
  virtual void ApplyEditValue(QLineEdit* Edit) { (void)Edit; }
  // Commits the edit that has the focus and the in-place editors of the panel's grids.
  virtual void FixEditedData();

 protected:
  // The frame's panel that this controller docks.
  virtual QWidget* GetPanel() = 0;
  // The edits whose Enter and focus-out commit, and the grids whose in-place editors FixEditedData commits.
  virtual std::vector<QLineEdit*> GetEdits() { return {}; }
  virtual std::vector<app::TKVGrid*> GetGrids() { return {}; }
  // One input filter per edit or grid.
  virtual std::vector<std::unique_ptr<app::TicInputElement>> CreateInputElements() { return {}; }
  // Connects the panel's buttons; DisconnectButtons undoes it.
  virtual void ConnectButtons() {}
  virtual void DisconnectButtons() {}
  // Drops the shown object at deactivation.
  virtual void ForgetObject() {}

  // The selection carried by the communicator; nil when it carries none.
  TObjDataCommunicator* ObjDataCommunicator() const;
  // The number in an edit, Default for an empty or unparsable text; never raises.
  static double EditValue(const QLineEdit* Edit, double Default);
  // A coordinate in an edit: Current itself while the edit still shows it (its text rounds Current to the
  // millimetre, and committing an untouched edit must not move the object), else as EditValue with NaN.
  static double CoordValue(const QLineEdit* Edit, double Current);
  void ApplyFocusedEdit();

 private:
  void HookEdits();
  void UnhookEdits();

  std::unique_ptr<QObject> FEditHook;  // the event filter of the hooked edits
  std::vector<QPointer<QLineEdit>> FHookedEdits;
};

}  // namespace editor
