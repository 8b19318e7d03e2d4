/*
 * Runs the modal dialog for a project's everyday calculation settings. Execute copies the
 * project's settings into the controls and remembers what the two edits and the spin box then
 * show; after that the user works on the controls alone. btnOKClick validates both numbers first,
 * then writes the settings and sets FApplied, which is the answer of Execute. Cancelling or
 * closing the window leaves the project untouched, because the project is written nowhere else.
 * The remembered contents let OK tell a real edit from a value that was merely rounded or limited
 * for display.
 */
#include "Unit_CalcSettingsForm.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.Helper.WrapCheckBox.h"
#include "Common.Helper.WrapComboBox.h"
#include "Unit_CommonExceptions.h"
#include "Unit_Containers.h"
#include "Unit_InputController.h"
#include "Unit_Util.h"

namespace app {

namespace {

// Stands for an edit that cannot be read as a number. It survives the division by kMillimetres, so
// checkPositive still recognises it after the unit conversion.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The tolerance is shown in millimetres.
constexpr double kMillimetres = 1000;

// The values from here down are what btnDefaultsClick puts into the controls. They use the units
// of the settings, not of the screen: the tolerance 0.0002 is in metres and appears as 0.2 mm.
constexpr int32_t kDefaultElemCount = 100;
constexpr core::TPlateType kDefaultPlateType = core::ptRigid;
constexpr double kDefaultConvergDF = 0.0002;
constexpr bool kDefaultConstantHc = false;
constexpr double kDefaultDepthStep = 0.2;
constexpr core::TJetCalcMethod kDefaultJetCalcMethod = core::jcmConditionalFoundation;

// Radio button i of the plate group is this plate type.
constexpr core::TPlateType kPlateTypeOfItem[3] = {core::ptRigid, core::ptFlexible, core::ptFiniteElement};

// These names serve both as labels and as the field name inside the warning of checkPositive, so
// the user finds the field under the same words.
const char* const kEpsDFName = "Пред. отклонение по перемещениям, мм";
const char* const kDepthStepName = "Шаг по глубине, м";

QString qs(const char* Text) { return QString::fromUtf8(Text); }

// Gives NaN instead of throwing, so a getter can be called on a half-typed text and the decision
// is left to checkPositive.
double readNumber(const QLineEdit* Edit) {
  return common::TDoubleStrConverter::StrToDoubleDef(Edit->text().toStdString(), kNaN);
}

}  // namespace

TfrmCalcSettings::TfrmCalcSettings(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(qs("Настройки расчета"));
  setFixedSize(265, 382);
  // The small dialog font, so that the long captions fit the narrow window.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  // A tool window with only the close button in its title bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);

  grpPlate = new QGroupBox(qs("Плиты"), this);
  rgPlateType = new QGroupBox(qs("Тип плит"), grpPlate);
  FPlateTypeButtons = new QButtonGroup(this);
  auto* plateItems = new QVBoxLayout(rgPlateType);
  const char* plateCaptions[3] = {"Абсолютно жесткие", "Абсолютно гибкие", "Конечной жесткости"};
  for (int i = 0; i < 3; ++i) {
    rbPlateTypes[i] = new QRadioButton(qs(plateCaptions[i]), rgPlateType);
    // The button's id is its position i, which is also the index into kPlateTypeOfItem. Captions,
    // ids and that table must stay in the same order.
    FPlateTypeButtons->addButton(rbPlateTypes[i], i);
    plateItems->addWidget(rbPlateTypes[i]);
  }
  (new QVBoxLayout(grpPlate))->addWidget(rgPlateType);
  // The group is hidden but still takes part in the data flow: Execute selects a button, the
  // defaults select the rigid one, and OK writes the selected type back.
  grpPlate->setVisible(false);
  layout->addWidget(grpPlate);

  grpMesh = new QGroupBox(qs("Сетка"), this);
  auto* meshLayout = new QHBoxLayout(grpMesh);
  lblElemCount = new QLabel(qs("Количество элементов"), grpMesh);
  seElemCount = new QSpinBox(grpMesh);
  // QSpinBox limits what it is given: a stored count of 5000 is shown as 1000. FFilledElemCount
  // exists so that such a limited number does not replace the stored one.
  seElemCount->setRange(10, 1000);
  seElemCount->setToolTip(qs("Ориентировочное количество элементов, на которые разбивается многоугольник плиты"));
  seElemCount->setFixedWidth(70);
  meshLayout->addWidget(lblElemCount);
  meshLayout->addStretch();
  meshLayout->addWidget(seElemCount);
  layout->addWidget(grpMesh);

  grpCalc = new QGroupBox(qs("Параметр сходимости"), this);
  auto* calcLayout = new QVBoxLayout(grpCalc);
  lblEpsDF = new QLabel(qs(kEpsDFName), grpCalc);
  lblEpsDF->setWordWrap(true);
  edtEpsDF = new QLineEdit(grpCalc);
  edtEpsDF->setToolTip(qs("Предельно допустимая невязка по перемещениям"));
  calcLayout->addWidget(lblEpsDF);
  calcLayout->addWidget(edtEpsDF);
  layout->addWidget(grpCalc);

  grpHc = new QGroupBox(qs("Параметры сжимаемой толщи"), this);
  auto* hcLayout = new QVBoxLayout(grpHc);
  chkConstantHc = new TWrapCheckBox(qs("Постоянная глубина сж. толщи для плиты"), grpHc);
  chkConstantHc->setToolTip(qs("Постоянная глубина сжимаемой толщи для плиты"));
  lblDepthStep = new QLabel(qs(kDepthStepName), grpHc);
  edtDepthStep = new QLineEdit(grpHc);
  edtDepthStep->setToolTip(qs("Шаг по глубине определяет точность аппроксимации напряжений в грунтовом массиве"));
  hcLayout->addWidget(chkConstantHc);
  hcLayout->addWidget(lblDepthStep);
  hcLayout->addWidget(edtDepthStep);
  layout->addWidget(grpHc);

  grpJet = new QGroupBox(qs("Модель учета Jet"), this);
  cbbModelJetCalcMethod = new TWrapComboBox(grpJet);
  // The position of an item is cast to TJetCalcMethod and back, so the captions must follow the
  // order of that enumeration. Inserting or sorting items would silently select another model.
  for (const char* item : {"Эффективный модуль", "Условный фундамент", "Свайный фундамент (БЕЗ УЧЕТА влияния грунта)",
                           "Свайный фундамент (С УЧЕТОМ влияния грунта)"})
    cbbModelJetCalcMethod->addItem(qs(item));
  // The models' names are longer than the narrow window: the closed box wraps the chosen name onto two lines,
  // the open list is as wide as its longest name, and the chosen name is the box's hint too.
  auto showChosen = [this](int Index) { cbbModelJetCalcMethod->setToolTip(cbbModelJetCalcMethod->itemText(Index)); };
  QObject::connect(cbbModelJetCalcMethod, &QComboBox::currentIndexChanged, this, showChosen);
  // Adding the first item already selected it, before the signal was connected, so the hint of the
  // initial choice has to be set by hand.
  showChosen(cbbModelJetCalcMethod->currentIndex());
  (new QVBoxLayout(grpJet))->addWidget(cbbModelJetCalcMethod);
  layout->addWidget(grpJet);
  layout->addStretch();
  for (QGroupBox* group : {grpMesh, grpCalc, grpHc, grpJet}) group->layout()->setContentsMargins(6, 4, 4, 6);

  auto* buttons = new QHBoxLayout();
  btnDefaults = new QPushButton(qs("По умолчанию"), this);
  btnOK = new QPushButton(qs("OK"), this);
  btnCancel = new QPushButton(qs("Отмена"), this);
  btnOK->setDefault(true);
  for (QPushButton* button : {btnOK, btnCancel}) button->setFixedWidth(64);
  buttons->addWidget(btnDefaults);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  // The handlers run inside GuardedCall because they can throw, for example GetModelJetCalcMethod
  // when no item is selected.
  connect(btnOK, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnOKClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnCancelClick(); }); });
  connect(btnDefaults, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnDefaultsClick(); }); });

  // The keyboard filter of the three edits; the spin box takes digits only.
  std::vector<std::unique_ptr<TicInputElement>> elems;
  elems.push_back(std::make_unique<TicInputElement>(edtEpsDF, TicOptions{icoAllowDecimalSeparator}));
  elems.push_back(std::make_unique<TicInputElement>(seElemCount, TicOptions{}));
  elems.push_back(std::make_unique<TicInputElement>(edtDepthStep, TicOptions{icoAllowDecimalSeparator}));
  FInputController = std::make_unique<TicInputController>(std::move(elems));
}

// The controller unhooks its elements while the edits still exist.
TfrmCalcSettings::~TfrmCalcSettings() { FInputController.reset(); }

// Items 0 and 2 are looked up in the table. Item 1, and the id -1 that Qt gives when no button is
// checked, both come out as flexible.
core::TPlateType TfrmCalcSettings::GetPlateType() const {
  const int item = FPlateTypeButtons->checkedId();
  return item == 0 || item == 2 ? kPlateTypeOfItem[item] : core::ptFlexible;
}

void TfrmCalcSettings::SetPlateType(core::TPlateType Value) {
  for (int i = 0; i < 3; ++i)
    if (kPlateTypeOfItem[i] == Value) rbPlateTypes[i]->setChecked(true);
}

int32_t TfrmCalcSettings::GetElemCount() const { return seElemCount->value(); }
void TfrmCalcSettings::SetElemCount(int32_t Value) { seElemCount->setValue(Value); }

// Converts the shown millimetres to metres: a text of 0.2 gives 0.0002.
double TfrmCalcSettings::GetConvergDF() const { return readNumber(edtEpsDF) / kMillimetres; }
// The text is rounded for display, so reading it back need not give Value again. btnOKClick
// therefore goes through editedValue instead of trusting the getter.
void TfrmCalcSettings::SetConvergDF(double Value) {
  edtEpsDF->setText(QString::fromStdString(common::TDoubleStrConverter::DoubleToStr(Value * kMillimetres, 2)));
}

bool TfrmCalcSettings::GetConstantHc() const { return chkConstantHc->isChecked(); }
void TfrmCalcSettings::SetConstantHc(bool Value) { chkConstantHc->setChecked(Value); }

double TfrmCalcSettings::GetDepthStep() const { return readNumber(edtDepthStep); }
void TfrmCalcSettings::SetDepthStep(double Value) {
  edtDepthStep->setText(QString::fromStdString(common::TDoubleStrConverter::DoubleToStr(Value, 2)));
}

// The range check comes before the cast, so index -1 of an empty selection raises an exception
// instead of becoming an invalid enumeration value.
core::TJetCalcMethod TfrmCalcSettings::GetModelJetCalcMethod() const {
  const int item = cbbModelJetCalcMethod->currentIndex();
  if (item < core::jcmMGSU || item > core::jcmPile)
    throw common::ECEInvalidValue("TfrmCalcSettings.GetModelJetCalcMethod: cbbModelJetCalcMethod.ItemIndex");
  return core::TJetCalcMethod(item);
}

void TfrmCalcSettings::SetModelJetCalcMethod(core::TJetCalcMethod Value) {
  if (Value < core::jcmMGSU || Value > core::jcmPile)
    throw common::ECEInvalidValue("TfrmCalcSettings.SetModelJetCalcMethod: Value");
  cbbModelJetCalcMethod->setCurrentIndex(int(Value));
}

bool TfrmCalcSettings::Execute(TProjectContainer* ProjectContainer) {
  // The container is kept as a plain pointer and is not owned, so it must outlive its use here.
  // The handlers find the project through it while the dialog is open.
  FProjectContainer = ProjectContainer;
  if (!FProjectContainer || !FProjectContainer->GetProject()) return false;
  // Cleared for each showing, since an earlier OK would otherwise make a later Cancel look
  // confirmed.
  FApplied = false;
  const common::IPtr<core::ISettings> settings = FProjectContainer->GetProject()->GetSettings();
  SetPlateType(settings->GetPlate()->GetPlateType());
  SetElemCount(settings->GetMesh()->GetApproxCount());
  SetConvergDF(settings->GetCalc()->GetNormEps());
  SetConstantHc(settings->GetCalc()->GetIsOneHcForPlate());
  SetDepthStep(settings->GetSoil()->GetSP22()->GetDh());
  SetModelJetCalcMethod(settings->GetModel()->GetJetCalcMethod());
  // Taken from the controls after the setters have run, so these hold the rounded texts and the
  // limited count, which is exactly what an untouched control will show at OK.
  FFilledEpsDF = edtEpsDF->text();
  FFilledDepthStep = edtDepthStep->text();
  FFilledElemCount = GetElemCount();
  // Centres the dialog on its owner. With the owner's centre at (500, 400) and a dialog of 265 by
  // 382, whose own centre is (132, 190), it moves to (368, 210).
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  exec();
  return FApplied;
}

// The texts are compared, not the numbers. If a stored 0.20004 mm is displayed as 0.2 and the text
// is left alone, the stored value is returned with its full precision.
double TfrmCalcSettings::editedValue(const QLineEdit* Edit, const QString& FilledText, double Stored, double Read) {
  return Edit->text() == FilledText ? Stored : Read;
}

// NaN, infinity, zero and negative numbers are refused. After the box closes, the edit has the
// focus and its text is selected, so typing replaces it at once.
bool TfrmCalcSettings::checkPositive(double Value, QLineEdit* Edit, const char* FieldName) {
  if (std::isfinite(Value) && Value > 0) return true;
  MessageBoxes().ShowBox(windowTitle().toStdString(),
                         std::string("Поле «") + FieldName + "» должно содержать положительное число.", mtWarning,
                         {mbOK});
  Edit->setFocus();
  Edit->selectAll();
  return false;
}

void TfrmCalcSettings::btnOKClick() {
  if (!FProjectContainer || !FProjectContainer->GetProject()) return;
  const common::IPtr<core::ISettings> settings = FProjectContainer->GetProject()->GetSettings();
  const common::IPtr<core::ISettingsCalc> calc = settings->GetCalc();
  const common::IPtr<core::ISettingsSoilMethodLayerwiseSummationSP22> sp22 = settings->GetSoil()->GetSP22();
  // Both numbers are checked before anything is written: a NaN tolerance never converges and a zero depth
  // step would never end the summation.
  const double convergDF = editedValue(edtEpsDF, FFilledEpsDF, calc->GetNormEps(), GetConvergDF());
  const double depthStep = editedValue(edtDepthStep, FFilledDepthStep, sp22->GetDh(), GetDepthStep());
  // The first failure ends the test, so a single box appears even when both fields are wrong, and
  // the dialog stays open.
  if (!checkPositive(convergDF, edtEpsDF, kEpsDFName) || !checkPositive(depthStep, edtDepthStep, kDepthStepName))
    return;
  // Read before the first setter because it can throw; a failure here leaves the project's
  // settings unchanged as a whole.
  const core::TJetCalcMethod jetCalcMethod = GetModelJetCalcMethod();
  settings->GetPlate()->SetPlateType(GetPlateType());
  // A count outside the spin box's range (set in the debug form) stays as it is unless the user changes it.
  const common::IPtr<core::ISettingsMesh> mesh = settings->GetMesh();
  // With a stored 5000 shown as 1000, an untouched box still equals FFilledElemCount and 5000 is
  // kept. Changing the box to 800 stores 800.
  mesh->SetApproxCount(GetElemCount() == FFilledElemCount ? mesh->GetApproxCount() : GetElemCount());
  calc->SetNormEps(convergDF);
  calc->SetIsOneHcForPlate(GetConstantHc());
  sp22->SetDh(depthStep);
  settings->GetModel()->SetJetCalcMethod(jetCalcMethod);
  // Set after the last write and before accept, which ends the exec call in Execute.
  FApplied = true;
  accept();
}

void TfrmCalcSettings::btnCancelClick() { reject(); }

// Changes the controls and not the project, so Cancel still discards the defaults.
void TfrmCalcSettings::btnDefaultsClick() {
  SetElemCount(kDefaultElemCount);
  SetPlateType(kDefaultPlateType);
  SetConvergDF(kDefaultConvergDF);
  SetConstantHc(kDefaultConstantHc);
  SetDepthStep(kDefaultDepthStep);
  SetModelJetCalcMethod(kDefaultJetCalcMethod);
}

}  // namespace app
