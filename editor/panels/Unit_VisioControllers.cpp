/*
 * Holds what the editor's panel controllers share: stacking panels in a target widget, and the
 * life cycle of a controller that edits properties. Activate docks the panel, hooks its edits and
 * loads the data; from then on Enter or leaving an edit leads to ApplyEditValue, and notifications
 * lead to a refresh or a commit. DeActivate goes back in the opposite direction, but first commits
 * what is still being typed, while the edited object is known.
 */
#include "Unit_VisioControllers.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "KVGridUnit.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"

namespace editor {

namespace {

// Passes Enter and a real focus-out of a watched edit to the controller. Losing the focus to another window
// or to a popup is not leaving the edit.
class TEditHook : public QObject {
 public:
  explicit TEditHook(std::function<void(QLineEdit*)> OnCommit) : FOnCommit(std::move(OnCommit)) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    if (!edit) return false;
    // Acting on the release and skipping auto-repeat makes a held Enter key commit once.
    if (Event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(Event);
      if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) FOnCommit(edit);
    } else if (Event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) FOnCommit(edit);
    }
    // The event is only observed: false lets the edit handle it as usual.
    return false;
  }

 private:
  std::function<void(QLineEdit*)> FOnCommit;
};

}  // namespace

// Lower edge of the lowest child that is not hidden: children at y 0 and 120 with heights 120 and
// 80 give 200. isHidden, unlike isVisible, still counts children whose parent is not on screen
// yet.
int32_t GetContentHeight(const QWidget* Target) {
  int32_t height = 0;
  if (!Target) return height;
  for (const QWidget* child : Target->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden()) height = std::max(height, int32_t(child->y() + child->height()));
  return height;
}

void DockPanel(QWidget* Panel, QWidget* Target) {
  if (!Panel || !Target) return;
  auto* layout = qobject_cast<QVBoxLayout*>(Target->layout());
  if (!layout && !Target->layout()) {
    layout = new QVBoxLayout(Target);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  // Measured before the panel becomes a child of the target, so that its own height does not push
  // it down. The position matters when the target has a layout of another type, as no layout
  // places the panel then.
  const int32_t top = GetContentHeight(Target);
  Panel->setParent(Target);
  Panel->move(0, top);
  if (layout) layout->addWidget(Panel);
  Panel->show();
}

void UndockPanel(QWidget* Panel, QWidget* Frame) {
  if (!Panel) return;
  if (QWidget* target = Panel->parentWidget(); target && target->layout()) target->layout()->removeWidget(Panel);
  Panel->hide();
  Panel->setParent(Frame);
}

TRedrawLock::TRedrawLock(QWidget* Widget) : FWidget(Widget) {
  if (FWidget) FWidget->setUpdatesEnabled(false);
}

TRedrawLock::~TRedrawLock() {
  if (!FWidget) return;
  FWidget->setUpdatesEnabled(true);
  FWidget->update();
}

// ---------------------------------------------------------------------------------------------------------

void TVisioElementController::Activate(TCommunicator* Communicator) {
  FCommunicator = Communicator;
  FActive = true;
}

void TVisioElementController::DeActivate() { FActive = false; }

// ---------------------------------------------------------------------------------------------------------

TPropEdtController::TPropEdtController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                       app::TfrmUIComp* UIFrame)
    : TDataInputController(InfroStructPack, TargetPanel, UIFrame),
      FEditHook(std::make_unique<TEditHook>([this](QLineEdit* Edit) { ApplyEditValue(Edit); })) {}

TPropEdtController::~TPropEdtController() {
  // The edits live on the frame, which outlives the controllers.
  UnhookEdits();
  FInputController.reset();
}

TObjDataCommunicator* TPropEdtController::ObjDataCommunicator() const {
  return dynamic_cast<TObjDataCommunicator*>(FCommunicator);
}

void TPropEdtController::ProcessNotification() {
  if (!FActive || !FCommunicator) return;
  switch (FCommunicator->GetNotification()) {
    case ntGUIRefresh: RefreshData(); break;
    case ntGUIFixEditedData: FixEditedData(); break;
    default: break;
  }
}

void TPropEdtController::Activate(TCommunicator* Communicator) {
  auto* communicator = dynamic_cast<TObjDataCommunicator*>(Communicator);
  // A second activation does nothing, so the panel is not docked twice nor its buttons connected
  // twice.
  if (FActive || !FTargetPanel || !FUIFrame || !communicator) return;
  TDataInputController::Activate(Communicator);
  QWidget* panel = GetPanel();
  DockPanel(panel, FTargetPanel);
  // An ID of -1 means that no single object is selected; DockPanel has just shown the panel, so it
  // is hidden again.
  if (panel && communicator->IfSingleObjectID() == -1) panel->hide();
  HookEdits();
  ConnectButtons();
  FInputController = std::make_unique<app::TicInputController>(CreateInputElements());
  RefreshData();
}

void TPropEdtController::DeActivate() {
  if (!FActive) return;
  // Must precede ForgetObject: without the object there is nothing left to store the typed value
  // in.
  FixEditedData();
  FInputController.reset();
  // Unhooked before the panel leaves: its focused edit loses the focus on the way, which is no commit.
  UnhookEdits();
  DisconnectButtons();
  UndockPanel(GetPanel(), FUIFrame);
  ForgetObject();
  TDataInputController::DeActivate();
}

void TPropEdtController::FixEditedData() {
  // Only the focused edit can hold text not yet committed by Enter or by leaving it.
  ApplyFocusedEdit();
  for (app::TKVGrid* grid : GetGrids())
    if (grid) grid->FixEditedData();
}

void TPropEdtController::ApplyFocusedEdit() {
  const QWidget* focused = QApplication::focusWidget();
  if (!focused) return;
  for (QLineEdit* edit : GetEdits())
    if (edit && edit == focused) {
      ApplyEditValue(edit);
      return;
    }
}

double TPropEdtController::EditValue(const QLineEdit* Edit, double Default) {
  if (!Edit) return Default;
  return common::TDoubleStrConverter::StrToDoubleDef(Edit->text().trimmed().toStdString(), Default);
}

// Text equal to the formatted current value counts as untouched and returns Current itself, so
// that just passing through the edit does not round the stored coordinate. Other text is parsed,
// and NaN means that it is no number.
double TPropEdtController::CoordValue(const QLineEdit* Edit, double Current) {
  if (Edit && !std::isnan(Current) &&
      Edit->text().trimmed().toStdString() == common::TDoubleStrConverter::CoordToStr(Current))
    return Current;
  return EditValue(Edit, std::nan(""));
}

void TPropEdtController::HookEdits() {
  // Clearing the old hooks first keeps each edit from being listed again when this runs twice.
  UnhookEdits();
  for (QLineEdit* edit : GetEdits())
    if (edit) {
      edit->installEventFilter(FEditHook.get());
      FHookedEdits.push_back(edit);
    }
}

void TPropEdtController::UnhookEdits() {
  // The entries turn null when their edit is destroyed, hence the check.
  for (const QPointer<QLineEdit>& edit : FHookedEdits)
    if (edit) edit->removeEventFilter(FEditHook.get());
  FHookedEdits.clear();
}

}  // namespace editor
