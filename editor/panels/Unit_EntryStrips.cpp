/*
 * Carries typed coordinates, shifts, factors and angles to the running tool and shows the tool's
 * values in the same edits. Activation docks a panel, empties its edits and hooks their Enter key.
 * Enter then parses the edits, stores the result in the communicator, notifies it and repaints the
 * main scene. In the other direction, the strips that override ProcessNotification refill their
 * edits on ntGUIRefresh. The base class does the docking and hooking, while derived classes supply
 * the panel, the edits and the communicator class they work with. DeActivate clears FCommunicator,
 * and without it the handlers do nothing.
 */
#include "Unit_EntryStrips.h"

#include <cmath>
#include <numbers>

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "Unit_LoadPanels.h"
#include "scene/Unit_BaseScene.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"

namespace editor {

namespace {

// Passes the release of Enter in a watched edit to the strip.
class TEnterHook : public QObject {
 public:
  explicit TEnterHook(std::function<void(QLineEdit*)> OnEnter) : FOnEnter(std::move(OnEnter)) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The type must be checked before the static_cast below, which is valid for key events only.
    if (Event->type() != QEvent::KeyRelease) return false;
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    const auto* key = static_cast<QKeyEvent*>(Event);
    // A held key produces auto-repeat releases; skipping them makes one long press count as one
    // entry. Key_Return is the main key, Key_Enter the one on the keypad.
    if (edit && !key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
      FOnEnter(edit);
    // False lets the edit go on to handle the event itself, even after the strip has used it.
    return false;
  }

 private:
  std::function<void(QLineEdit*)> FOnEnter;
};

// Marks a strip among the rows of the drawing panel, so that another strip docked later does not stretch it.
constexpr const char* EntryStripProperty = "rvEntryStrip";

constexpr const char* PointPrompt = "Введите координаты отсчетной точки или укажите ее положение мышью";

// The prompt of a two-stage tool: the point first (X and Y open), then the value (only the value open).
// Other stages leave the strip as it is.
void ShowStagePrompt(int32_t Stage, QLineEdit* X, QLineEdit* Y, QLineEdit* Value, QLabel* Info,
                     const char* ValuePrompt) {
  if (Stage != 0 && Stage != 1) return;
  X->setEnabled(Stage == 0);
  Y->setEnabled(Stage == 0);
  Value->setEnabled(Stage == 1);
  // Info comes from findChild and is null when the panel has no label of that name; the edits are
  // still switched.
  if (Info) Info->setText(Stage == 0 ? PointPrompt : ValuePrompt);
}

}  // namespace

// One turn is added or removed at most, so the input should stay within one and a half turns: 500
// degrees becomes 140, but 720 would only come down to 360.
double RadToNormalizedDeg(double Radians) {
  double degrees = Radians * 180 / std::numbers::pi;
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

// ---------------------------------------------------------------------------------------------------------
// TEntryStripController

TEntryStripController::TEntryStripController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                             app::TfrmUIComp* UIFrame)
    : TDataInputController(InfroStructPack, TargetPanel, UIFrame),
      FEnterHook(std::make_unique<TEnterHook>([this](QLineEdit* Edit) {
        if (FCommunicator) EnterPressed(Edit);
      })) {}

// The derived part is already gone here, so the pure virtual GetEdits() cannot be asked for the
// edits; FHookedEdits tells Unhook where the filters sit. Unhook runs in the body, while
// FEnterHook still exists.
TEntryStripController::~TEntryStripController() {
  FInputController.reset();
  Unhook();
}

void TEntryStripController::Unhook() {
  // An edit destroyed in the meantime has turned its QPointer null and is skipped.
  for (const QPointer<QLineEdit>& edit : FHookedEdits)
    if (edit) edit->removeEventFilter(FEnterHook.get());
  FHookedEdits.clear();
}

void TEntryStripController::Activate(TCommunicator* Communicator) {
  if (!FTargetPanel || !FUIFrame || !AcceptsCommunicator(Communicator)) return;
  TDataInputController::Activate(Communicator);
  QWidget* panel = GetPanel();
  std::vector<std::unique_ptr<app::TicInputElement>> inputs;
  // Starting from an empty list keeps a second activation without a DeActivate between from
  // listing the edits twice.
  Unhook();
  for (QLineEdit* edit : GetEdits()) {
    edit->clear();
    edit->installEventFilter(FEnterHook.get());
    FHookedEdits.push_back(edit);
    inputs.push_back(Input(edit, Signed()));
  }
  // At the top of the drawing panel. Where the panel lays out the plan, the strip takes the first row and the plan
  // the rest, so that the strip's fields and prompt never cover the rulers at the plan's top and left edges;
  // elsewhere the strip lies over the panel's top left corner.
  panel->setParent(FTargetPanel);
  if (auto* rows = qobject_cast<QBoxLayout*>(FTargetPanel->layout());
      rows && rows->direction() == QBoxLayout::TopToBottom) {
    // As high as its contents need at the panel's width: the rows below stretch and take every other pixel.
    panel->setProperty(EntryStripProperty, true);
    rows->insertWidget(0, panel, 0);
    // Row 0 is the strip itself. A plan with stretch 0 gets 1, a row that already has a stretch
    // keeps it, and other docked strips stay at 0. An item without a widget, such as a nested
    // layout, counts as an ordinary row.
    for (int32_t i = 1; i < rows->count(); ++i) {
      QWidget* row = rows->itemAt(i)->widget();
      if (rows->stretch(i) == 0 && !(row && row->property(EntryStripProperty).toBool())) rows->setStretch(i, 1);
    }
  } else {
    panel->move(0, 0);
    panel->adjustSize();
    panel->raise();
  }
  // Qt hides a widget when setParent changes its parent, so the panel must be shown again after
  // docking.
  panel->show();
  FInputController = std::make_unique<app::TicInputController>(std::move(inputs));
  ConnectButtons();
  // Comes last because it reads the communicator and sets the enabled state and prompt of the
  // docked panel; strips without stages inherit an empty version.
  ShowStage();
}

void TEntryStripController::DeActivate() {
  FInputController.reset();
  Unhook();
  DisconnectButtons();
  // From here on, a late Enter or button click finds no communicator and is dropped.
  FCommunicator = nullptr;
  // GetPanel() reads the panel through FUIFrame, so the frame is tested first.
  if (QWidget* panel = FUIFrame ? GetPanel() : nullptr) {
    panel->hide();
    // A panel already back under the frame is left in the frame's own layout.
    if (QWidget* host = panel->parentWidget(); host && host != FUIFrame && host->layout())
      host->layout()->removeWidget(panel);
    // Qt deletes children with their parent; back under the frame, the panel and its edits outlive
    // the drawing panel and can be docked again.
    panel->setParent(FUIFrame);
  }
  TDataInputController::DeActivate();
}

// The fallback is NaN and not 0, because 0 is a valid coordinate or shift. Callers must test with
// isnan or isfinite, since NaN compares unequal to everything.
double TEntryStripController::EditNumber(const QLineEdit* Edit) {
  return common::TDoubleStrConverter::StrToDoubleDef(Edit->text().trimmed().toStdString(), std::nan(""));
}

void TEntryStripController::RepaintMainScene() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

// ---------------------------------------------------------------------------------------------------------
// TXYEnterController

QWidget* TXYEnterController::GetPanel() { return FUIFrame->pnlXYEnter; }

std::vector<QLineEdit*> TXYEnterController::GetEdits() { return {FUIFrame->edtXEnter, FUIFrame->edtYEnter}; }

// Docking asks for a different class than EnterPressed, which needs a TPntDataCommunicator and
// otherwise ignores the key; the close button works with either.
bool TXYEnterController::AcceptsCommunicator(TCommunicator* Communicator) const {
  return dynamic_cast<TObjDataCommunicator*>(Communicator) != nullptr;
}

void TXYEnterController::EnterPressed(QLineEdit*) {
  auto* communicator = dynamic_cast<TPntDataCommunicator*>(FCommunicator);
  if (!communicator) return;
  const double x = EditNumber(FUIFrame->edtXEnter), y = EditNumber(FUIFrame->edtYEnter);
  // Both numbers are needed: Enter in X while Y is still empty sends nothing and leaves the typed
  // text in place.
  if (std::isnan(x) || std::isnan(y)) return;
  // The point is stored before the notification so that its handler can read it.
  communicator->SetPoint(TdPoint::Make(x, y));
  communicator->Notify(ntGetPointData);
  RepaintMainScene();
  // Ready for the next vertex; the old numbers stay in the edits until overwritten.
  FUIFrame->edtXEnter->setFocus();
}

void TXYEnterController::ConnectButtons() {
  // Ends the connection of an earlier activation, so that one click does not send ntFixObject
  // twice. On a connection never made this does nothing.
  QObject::disconnect(FCloseConnection);
  FCloseConnection = QObject::connect(FUIFrame->btnCloseContour, &QPushButton::clicked, [this] {
    if (FCommunicator) FCommunicator->Notify(ntFixObject);
  });
}

void TXYEnterController::DisconnectButtons() { QObject::disconnect(FCloseConnection); }

// ---------------------------------------------------------------------------------------------------------
// TdXdYEnterController

QWidget* TdXdYEnterController::GetPanel() { return FUIFrame->pnldXdYEnter; }

std::vector<QLineEdit*> TdXdYEnterController::GetEdits() { return {FUIFrame->edtdXEnter, FUIFrame->edtdYEnter}; }

bool TdXdYEnterController::AcceptsCommunicator(TCommunicator* Communicator) const {
  return dynamic_cast<TPntDataCommunicator*>(Communicator) != nullptr;
}

void TdXdYEnterController::EnterPressed(QLineEdit*) {
  auto* communicator = dynamic_cast<TPntDataCommunicator*>(FCommunicator);
  if (!communicator) return;
  const double dx = EditNumber(FUIFrame->edtdXEnter), dy = EditNumber(FUIFrame->edtdYEnter);
  // A zero in either field is a valid shift; only a missing or unreadable number stops the entry.
  if (std::isnan(dx) || std::isnan(dy)) return;
  communicator->SetPoint(TdPoint::Make(dx, dy));
  communicator->Notify(ntGetDataFromGUI);
  RepaintMainScene();
}

void TdXdYEnterController::ProcessNotification() {
  auto* communicator = dynamic_cast<TPntDataCommunicator*>(FCommunicator);
  // Any other notification, including the ntGetDataFromGUI this strip sends, leaves the typed text
  // alone.
  if (!communicator || communicator->GetNotification() != ntGUIRefresh) return;
  FUIFrame->edtdXEnter->setText(Num(communicator->GetPoint().x, 2));
  FUIFrame->edtdYEnter->setText(Num(communicator->GetPoint().y, 2));
}

// ---------------------------------------------------------------------------------------------------------
// TScalingDataController

QWidget* TScalingDataController::GetPanel() { return FUIFrame->pnlScale; }

std::vector<QLineEdit*> TScalingDataController::GetEdits() {
  return {FUIFrame->edtScaleXEnter, FUIFrame->edtScaleYEnter, FUIFrame->edtScaleCoefEnter};
}

bool TScalingDataController::AcceptsCommunicator(TCommunicator* Communicator) const {
  return dynamic_cast<TScaleCommunicator*>(Communicator) != nullptr;
}

void TScalingDataController::ShowStage() {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator) return;
  ShowStagePrompt(communicator->GetStage(), FUIFrame->edtScaleXEnter, FUIFrame->edtScaleYEnter,
                  FUIFrame->edtScaleCoefEnter, FUIFrame->pnlScale->findChild<QLabel*>("lblScaleText"),
                  "Введите масштабный коэффициент");
}

void TScalingDataController::EnterPressed(QLineEdit* Edit) {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator) return;
  // The edit decides what is sent, not the stage. The two agree because ShowStagePrompt disables
  // the edits of the other stage, and a disabled edit gets no keys.
  if (Edit == FUIFrame->edtScaleCoefEnter) {
    // A factor of 0 would collapse the selection onto the base point: such an entry is as incomplete as an
    // empty one. A negative factor mirrors and is kept.
    const double factor = EditNumber(Edit);
    // isfinite rejects infinity as well as the NaN of an empty edit: 2 and -1 pass, 0 does not.
    if (!std::isfinite(factor) || factor == 0) return;
    communicator->SetScale(factor);
  } else {
    const double x = EditNumber(FUIFrame->edtScaleXEnter), y = EditNumber(FUIFrame->edtScaleYEnter);
    if (std::isnan(x) || std::isnan(y)) return;
    communicator->SetPoint(TdPoint::Make(x, y));
  }
  communicator->Notify(ntGetDataFromGUI);
  RepaintMainScene();
}

void TScalingDataController::ProcessNotification() {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator || communicator->GetNotification() != ntGUIRefresh) return;
  // The point is refreshed only while it is being chosen; in stage 1 a factor being typed is not
  // overwritten.
  if (communicator->GetStage() == 0) {
    FUIFrame->edtScaleXEnter->setText(CoordNum(communicator->GetPoint().x));
    FUIFrame->edtScaleYEnter->setText(CoordNum(communicator->GetPoint().y));
  }
  // Runs for every refresh, since a move from stage 0 to 1 must also swap the enabled edits and
  // the prompt.
  ShowStage();
}

// ---------------------------------------------------------------------------------------------------------
// TRotateDataController

QWidget* TRotateDataController::GetPanel() { return FUIFrame->pnlRot; }

std::vector<QLineEdit*> TRotateDataController::GetEdits() {
  return {FUIFrame->edtRotXEnter, FUIFrame->edtRotYEnter, FUIFrame->edtRotAngle};
}

// The same class as for the scale strip, so the communicator alone does not tell the two tools
// apart; whoever activates a strip has to pick the right one.
bool TRotateDataController::AcceptsCommunicator(TCommunicator* Communicator) const {
  return dynamic_cast<TScaleCommunicator*>(Communicator) != nullptr;
}

void TRotateDataController::ShowStage() {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator) return;
  ShowStagePrompt(communicator->GetStage(), FUIFrame->edtRotXEnter, FUIFrame->edtRotYEnter, FUIFrame->edtRotAngle,
                  FUIFrame->pnlRot->findChild<QLabel*>("lblRotText"), "Введите величину угла поворота");
}

void TRotateDataController::EnterPressed(QLineEdit* Edit) {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator) return;
  if (Edit == FUIFrame->edtRotAngle) {
    const double degrees = EditNumber(Edit);
    if (std::isnan(degrees)) return;
    // The communicator's scale value carries the angle here, in radians: 90 is stored as about
    // 1.5708. Unlike a scale factor, 0 is accepted.
    communicator->SetScale(degrees * std::numbers::pi / 180);
  } else {
    const double x = EditNumber(FUIFrame->edtRotXEnter), y = EditNumber(FUIFrame->edtRotYEnter);
    if (std::isnan(x) || std::isnan(y)) return;
    communicator->SetPoint(TdPoint::Make(x, y));
  }
  communicator->Notify(ntGetDataFromGUI);
  RepaintMainScene();
}

void TRotateDataController::ProcessNotification() {
  auto* communicator = dynamic_cast<TScaleCommunicator*>(FCommunicator);
  if (!communicator || communicator->GetNotification() != ntGUIRefresh) return;
  if (communicator->GetStage() == 0) {
    FUIFrame->edtRotXEnter->setText(CoordNum(communicator->GetPoint().x));
    FUIFrame->edtRotYEnter->setText(CoordNum(communicator->GetPoint().y));
  } else if (communicator->GetStage() == 1) {
    // Unlike the scale strip, this one also shows the tool's value in stage 1. An angle of 4.712
    // radians, about 270 degrees, appears as -90.
    FUIFrame->edtRotAngle->setText(Num(RadToNormalizedDeg(communicator->GetScale()), 0));
  }
  ShowStage();
}

}  // namespace editor
