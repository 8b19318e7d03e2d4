/*
 * Lays out the dialog at fixed pixel positions and carries values between its controls and the two
 * settings objects. Execute loads the controls, runs the modal loop and reports through
 * FDataApplied whether something was stored. Inside the loop Apply and OK both go through
 * ApplyData, while the defaults button changes the controls alone. The settings objects are
 * dropped when Execute ends, so they have to be handed in again before the next run.
 */
#include "Unit_AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "App.MessageBoxes.h"
#include "Unit_Util.h"

namespace editor {

namespace {

const char* const kStepNotPositive = "Шаг сетки должен быть больше нуля.";
// Serves twice: as the step the defaults button shows and as the fallback for step text that is
// not a number.
constexpr double kDefaultStep = 0.5;

QCheckBox* makeBox(QWidget* Parent, const char* Caption, int x, int y, int w) {
  auto* box = new QCheckBox(QString::fromUtf8(Caption), Parent);
  box->setGeometry(x, y, w, 17);
  return box;
}

// The buttons share one row at y = 274, below the tab control, which ends at 265 in a window 306
// high.
QPushButton* makeButton(QWidget* Parent, const char* Caption, int x, int w) {
  auto* button = new QPushButton(QString::fromUtf8(Caption), Parent);
  button->setGeometry(x, 274, w, 25);
  return button;
}

}  // namespace

TfrmAppSettings::TfrmAppSettings(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QString::fromUtf8("Настройки"));
  setFixedSize(367, 306);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  pgcSettings = new QTabWidget(this);
  pgcSettings->setGeometry(0, 0, 367, 265);

  // Made without a parent: addTab below takes the page over, and the page owns the controls built
  // on it.
  tsGrid = new QWidget();
  grpGrid = new QGroupBox(QString::fromUtf8("Настройки сетки"), tsGrid);
  grpGrid->setGeometry(8, 8, 345, 90);
  chkIsAdaptive = makeBox(grpGrid, "Адаптивная сетка", 12, 24, 320);
  lblStepX = new QLabel(QString::fromUtf8("Шаг сетки, м"), grpGrid);
  lblStepX->setGeometry(12, 56, 160, 17);
  edtStepX = new QLineEdit(grpGrid);
  edtStepX->setGeometry(200, 52, 130, 21);
  grpCursorTolerance = new QGroupBox(QString::fromUtf8("Привязка курсора"), tsGrid);
  grpCursorTolerance->setGeometry(8, 106, 345, 60);
  lblCursorTolerance = new QLabel(QString::fromUtf8("Расстояние экранной привязки, пкс"), grpCursorTolerance);
  lblCursorTolerance->setGeometry(12, 28, 230, 17);
  cbbCursorTolerance = new QComboBox(grpCursorTolerance);
  cbbCursorTolerance->setGeometry(260, 24, 70, 21);
  // Item i stands for 10 + 5 * i pixels. LoadData and ApplyData compute with the index and do not
  // read the text, so new entries must keep the step of 5 and the start at 10, or both formulas
  // must change.
  cbbCursorTolerance->addItems({"10", "15", "20", "25"});
  pgcSettings->addTab(tsGrid, QString::fromUtf8("Привязка"));

  tsSceneSett = new QWidget();
  chkBoreHolesVis = makeBox(tsSceneSett, "Скважины", 12, 12, 200);
  chkBHCaptions = makeBox(tsSceneSett, "Название", 230, 12, 120);
  chkPlates = makeBox(tsSceneSett, "Плиты", 12, 44, 200);
  chkPntLoadsVis = makeBox(tsSceneSett, "Сосредоточенные нагрузки", 12, 76, 210);
  chkPntLoadsCaptions = makeBox(tsSceneSett, "Величина", 230, 76, 120);
  chkLineLoadsVis = makeBox(tsSceneSett, "Нагрузки на линию", 12, 108, 210);
  chkLineLdsCaption = makeBox(tsSceneSett, "Величина", 230, 108, 120);
  chkAreaLoads = makeBox(tsSceneSett, "Нагрузки на область", 12, 140, 210);
  chkAreaLdsCaption = makeBox(tsSceneSett, "Величина", 230, 140, 120);
  chkJetVis = makeBox(tsSceneSett, "Поля Jet", 12, 172, 200);
  pgcSettings->addTab(tsSceneSett, QString::fromUtf8("Отображение"));

  btnApply = makeButton(this, "Применить", 284, 75);
  btnCancel = makeButton(this, "Отмена", 203, 75);
  btnOk = makeButton(this, "OK", 122, 75);
  btnDefault = makeButton(this, "По умолчанию", 8, 95);
  btnOk->setDefault(true);

  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
  // A box changed from code runs its rule too, so loading and defaults keep the enabling in step.
  connect(chkIsAdaptive, &QCheckBox::toggled, this, [this] { chkIsAdaptiveClick(); });
  connect(chkBoreHolesVis, &QCheckBox::toggled, this, [this] { chkBoreHolesVisClick(); });
  connect(chkPntLoadsVis, &QCheckBox::toggled, this, [this] { chkPntLoadsVisClick(); });
  connect(chkLineLoadsVis, &QCheckBox::toggled, this, [this] { chkLineLoadsVisClick(); });
  connect(chkAreaLoads, &QCheckBox::toggled, this, [this] { chkAreaLoadsClick(); });
}

// Null both when no editor settings were given and when they have no grid; callers treat the two
// alike.
IPtr<IGridSettings> TfrmAppSettings::gridSettings() {
  return FEditorSettings ? FEditorSettings->GetGridderSettings() : nullptr;
}

IPtr<scenes::IModelSceneSettings> TfrmAppSettings::sceneSettings() {
  return FModelScene ? FModelScene->GetSettings() : nullptr;
}

bool TfrmAppSettings::Execute() {
  // The same dialog object can be run many times, so the result of an earlier run is cleared
  // first.
  FDataApplied = false;
  LoadData();
  // Centres the dialog on its owner: an owner at (0, 0) sized 1000 x 800 has its centre at (499,
  // 399), this dialog's own centre is (183, 152), so it moves to (316, 247).
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  // The modal result is not used: Apply followed by Cancel still has to count as applied.
  exec();
  const bool result = FDataApplied;
  // The dialog may outlive the scene and the settings, so it must not keep them alive between
  // runs.
  FEditorSettings = nullptr;
  FModelScene = nullptr;
  return result;
}

void TfrmAppSettings::LoadData() {
  const IPtr<IGridSettings> grid = gridSettings();
  // The page is hidden, not removed, so its index stays valid and a later run with a grid can show
  // it again.
  pgcSettings->setTabVisible(pgcSettings->indexOf(tsGrid), grid != nullptr);
  if (grid) {
    chkIsAdaptive->setChecked(grid->GetIsAdaptive());
    // setChecked emits toggled just when the state changes. A box that already matches the grid
    // would leave the step field's enabling as it was, so the rule is run by hand.
    chkIsAdaptiveClick();
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    // The call fills four values, but the dialog edits one step: dx is shown, and ApplyData writes
    // it to both axes.
    grid->GetGridParams(x0, y0, dx, dy);
    edtStepX->setText(QString::fromStdString(common::TDoubleStrConverter::DoubleToStr(dx, 2)));
    // A tolerance of 20 gives (20 - 10) / 5 = 2, the third item. The division is an integer one,
    // so 12 would show as the first item, 10.
    cbbCursorTolerance->setCurrentIndex((grid->GetCursorScreenTolerance() - 10) / 5);
  }
  if (const IPtr<scenes::IModelSceneSettings> s = sceneSettings()) {
    chkBoreHolesVis->setChecked(s->GetObjectVisible(scenes::moBoreHole));
    chkBHCaptions->setChecked(s->GetObjectCaptionVisible(scenes::moBoreHole));
    chkPlates->setChecked(s->GetObjectVisible(scenes::moPlate));
    chkPntLoadsVis->setChecked(s->GetObjectVisible(scenes::moPntLoad));
    chkPntLoadsCaptions->setChecked(s->GetObjectCaptionVisible(scenes::moPntLoad));
    chkLineLoadsVis->setChecked(s->GetObjectVisible(scenes::moLineLoad));
    chkLineLdsCaption->setChecked(s->GetObjectCaptionVisible(scenes::moLineLoad));
    chkAreaLoads->setChecked(s->GetObjectVisible(scenes::moPlgnLoad));
    chkAreaLdsCaption->setChecked(s->GetObjectCaptionVisible(scenes::moPlgnLoad));
    chkJetVis->setChecked(s->GetObjectVisible(scenes::moJetField));
  }
}

// The step is checked before the first write, so a refusal leaves both the grid and the scene as
// they were.
bool TfrmAppSettings::ApplyData() {
  const IPtr<IGridSettings> grid = gridSettings();
  double step = kDefaultStep;
  if (grid) {
    // Text that is not a number becomes 0.5 and passes; a refusal needs text that parses to a
    // value not above zero. The test below is written as a negation so that NaN would fail it too.
    step = common::TDoubleStrConverter::StrToDoubleDef(edtStepX->text().toStdString(), kDefaultStep);
    // The grid needs a positive step: a zero or negative one is refused before anything is applied.
    if (!(step > 0)) {
      app::MessageBoxes().ShowBox(windowTitle().toStdString(), kStepNotPositive, app::mtWarning, {app::mbOK});
      // The step field may be on a hidden page, and a hidden widget cannot take the focus, so its
      // tab is brought forward first.
      pgcSettings->setCurrentWidget(tsGrid);
      edtStepX->setFocus();
      return false;
    }
  }
  // Past the one possible refusal: from here Execute returns true, whichever button closes the
  // dialog.
  FDataApplied = true;
  if (grid) {
    grid->SetIsAdaptive(chkIsAdaptive->isChecked());
    // The grid is stored with its origin at zero and square cells, whatever origin and dy it had
    // before.
    grid->SetGridParams(0, 0, step, step);
    // The inverse of the formula in LoadData: index 3 stores 3 * 5 + 10 = 25. With nothing
    // selected the index is -1 and 5 is stored.
    grid->SetCursorScreenTolerance(cbbCursorTolerance->currentIndex() * 5 + 10);
  }
  // Caption boxes are stored even while disabled, so a hidden kind keeps its caption choice for
  // when it is shown again.
  if (const IPtr<scenes::IModelSceneSettings> s = sceneSettings()) {
    s->SetObjectVisible(scenes::moBoreHole, chkBoreHolesVis->isChecked());
    s->SetObjectCaptionVisible(scenes::moBoreHole, chkBHCaptions->isChecked());
    s->SetObjectVisible(scenes::moPlate, chkPlates->isChecked());
    s->SetObjectVisible(scenes::moPntLoad, chkPntLoadsVis->isChecked());
    s->SetObjectCaptionVisible(scenes::moPntLoad, chkPntLoadsCaptions->isChecked());
    s->SetObjectVisible(scenes::moLineLoad, chkLineLoadsVis->isChecked());
    s->SetObjectCaptionVisible(scenes::moLineLoad, chkLineLdsCaption->isChecked());
    s->SetObjectVisible(scenes::moPlgnLoad, chkAreaLoads->isChecked());
    s->SetObjectCaptionVisible(scenes::moPlgnLoad, chkAreaLdsCaption->isChecked());
    s->SetObjectVisible(scenes::moJetField, chkJetVis->isChecked());
  }
  return true;
}

// Touches the controls alone; the grid and the scene change when Apply or OK follows, and Cancel
// discards it.
void TfrmAppSettings::SetDefaults() {
  chkIsAdaptive->setChecked(true);
  edtStepX->setText(QString::fromStdString(common::TDoubleStrConverter::DoubleToStr(kDefaultStep, 2)));
  cbbCursorTolerance->setCurrentIndex(0);
  for (QCheckBox* box : {chkBoreHolesVis, chkPlates, chkPntLoadsVis, chkLineLoadsVis, chkAreaLoads, chkJetVis})
    box->setChecked(true);
  chkBHCaptions->setChecked(true);
  chkAreaLdsCaption->setChecked(true);
  chkPntLoadsCaptions->setChecked(false);
  chkLineLdsCaption->setChecked(false);
}

void TfrmAppSettings::btnApplyClick() {
  if (ApplyData() && FModelScene) FModelScene->Repaint();
}

void TfrmAppSettings::btnOkClick() {
  // A refused step keeps the dialog open, so the user can correct it without losing the other
  // edits.
  if (!ApplyData()) return;
  if (FModelScene) FModelScene->Repaint();
  accept();
}

void TfrmAppSettings::btnCancelClick() { reject(); }

void TfrmAppSettings::btnDefaultClick() { SetDefaults(); }

// The field keeps its text while disabled, and ApplyData still reads it, so the fixed step is
// stored along with the adaptive switch.
void TfrmAppSettings::chkIsAdaptiveClick() {
  const bool fixed = !chkIsAdaptive->isChecked();
  edtStepX->setEnabled(fixed);
  lblStepX->setEnabled(fixed);
}

// This rule and the three below change the enabling alone: the caption's tick survives while its
// objects are hidden.
void TfrmAppSettings::chkBoreHolesVisClick() { chkBHCaptions->setEnabled(chkBoreHolesVis->isChecked()); }
void TfrmAppSettings::chkPntLoadsVisClick() { chkPntLoadsCaptions->setEnabled(chkPntLoadsVis->isChecked()); }
void TfrmAppSettings::chkLineLoadsVisClick() { chkLineLdsCaption->setEnabled(chkLineLoadsVis->isChecked()); }
void TfrmAppSettings::chkAreaLoadsClick() { chkAreaLdsCaption->setEnabled(chkAreaLoads->isChecked()); }

}  // namespace editor
