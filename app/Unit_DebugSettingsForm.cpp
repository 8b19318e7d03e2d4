/*
 * Shows and edits the project's full calculation settings in a modal dialog with tabbed pages. A
 * table of links ties a control to its setting through a fill, a write and an optional check
 * function. Open runs the fills, records what the controls then show, and after closing writes
 * back the links whose content differs; reject keeps the dialog open while a changed value fails
 * its check. Some handlers act sooner: the field level, the iteration, the norm defaults, the
 * boundary conditions and the file buttons work on the project while the dialog is open. They
 * depend on FProject and FSettings, which are set just for the duration of Open.
 */
#include "Unit_DebugSettingsForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.Helper.Control.h"
#include "Common.Helper.WrapCheckBox.h"
#include "RuvoltCore.PlateOutlines.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "Unit_CommonExceptions.h"
#include "Unit_EditorBases.h"
#include "Unit_InputController.h"
#include "Unit_Util.h"

namespace app {

namespace {

// Used for boundary condition texts that are not numbers, and for the field limits when the
// project has no field kinds to show.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString qs(const char* Text) { return QString::fromUtf8(Text); }

// The Russian item texts of a list, in the order of its enumeration.
void addItems(QComboBox* Combo, std::initializer_list<const char*> Items) {
  for (const char* item : Items) Combo->addItem(qs(item));
}

// The helper takes a non-const edit, hence the cast. The result need not be finite, so code that
// depends on a real number tests it with isfinite first.
double readReal(const QLineEdit* Edit) {
  return TControlHelper::ReadFloatValue(const_cast<QLineEdit*>(Edit), 1, true);
}

// Every decimal is shown, trailing zeros too ("40,00").
void writeReal(QLineEdit* Edit, double Value, int32_t Digits) {
  TControlHelper::WriteFloatValueDTZ(Edit, Value, 1, Digits, false);
}

// A whole number written in decimal digits with an optional minus sign and blanks around; false otherwise.
bool readWhole(const QLineEdit* Edit, int64_t& Value) {
  const std::string text = Edit->text().trimmed().toStdString();
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // The whole text must be consumed: "12a" stops at the letter and is refused although 12 was
  // parsed. A number too large for 64 bits sets ec. Value may have been changed even when the
  // answer is false, so it is to be used after true alone.
  const auto [ptr, ec] = std::from_chars(text.data(), end, Value);
  return ec == std::errc() && ptr == end;
}

// Integers read 0 when the text is not one.
int32_t readInt(const QLineEdit* Edit) {
  // Read as 64 bits first, so that a number such as 3000000000 is recognised as too large for
  // int32_t and gives 0 instead of wrapping to a negative value.
  int64_t value = 0;
  if (!readWhole(Edit, value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    return 0;
  return int32_t(value);
}

void writeInt(QLineEdit* Edit, int64_t Value) { Edit->setText(QString::number(Value)); }

// Item i of a list is member i of its enumeration.
int32_t listIndex(const QComboBox* Combo, const char* Error) {
  // An empty selection has index -1. Throwing here keeps the getters from casting it to an
  // enumeration value that does not exist.
  const int index = Combo->currentIndex();
  if (index < 0 || index >= Combo->count()) throw common::ECEInvalidValue(Error);
  return index;
}

// Refuses a value that has no item, since Qt would otherwise just clear the selection. With the
// four items of cbxCalcMethod, 0 to 3 are accepted and 4 throws.
void setListIndex(QComboBox* Combo, int32_t Value, const char* Error) {
  if (Value < 0 || Value >= Combo->count()) throw common::ECEInvalidValue(Error);
  Combo->setCurrentIndex(Value);
}

// Checks of the values with limits: an empty text when acceptable, else what is expected.
std::string checkAbove(const QLineEdit* Edit, double Bound, bool IsStrict) {
  // NaN and infinity fail whatever the bound is. The messages speak of zero, so they fit the bound
  // 0 that the calls in buildLinks pass; another bound would need other words.
  const double value = readReal(Edit);
  if (std::isfinite(value) && (IsStrict ? value > Bound : value >= Bound)) return {};
  return IsStrict ? "ожидается число больше нуля" : "ожидается число не меньше нуля";
}

// The overlays' tolerance: the calculation refuses a larger one, so the dialog does not take it either. Nor does
// it take one that would fold an outline of a plate or detach a boundary condition from its side: the project
// saved with it would not open again, or open without the condition.
std::string checkCrossEps(const QLineEdit* Edit, const common::IPtr<core::IRuvoltProject>& Project) {
  // The range is tested first, so SnapFault is asked about a finite tolerance within the limit.
  // The factor 100 turns the limit from metres into the centimetres of the message. Without a
  // project the range is the whole test.
  const double value = readReal(Edit);
  if (!(std::isfinite(value) && value >= 0 && value <= core::cCrossPolygonsEpsLimit))
    return fmt::format("ожидается число не меньше нуля и не больше {:g} см", core::cCrossPolygonsEpsLimit * 100);
  return Project ? core::SnapFault(*Project->GetModel(), value) : std::string();
}

// A Max equal to the largest int32_t means "no upper limit" in the message, though larger numbers
// are still refused. So limits 1 and that maximum say "not less than 1", while 0 and 15 name both
// ends.
std::string checkWhole(const QLineEdit* Edit, int64_t Min, int64_t Max) {
  int64_t value = 0;
  if (readWhole(Edit, value) && value >= Min && value <= Max) return {};
  if (Max == std::numeric_limits<int32_t>::max()) return "ожидается целое число не меньше " + std::to_string(Min);
  return "ожидается целое число от " + std::to_string(Min) + " до " + std::to_string(Max);
}

QCheckBox* makeCheck(const char* Caption, QWidget* Parent) { return new TWrapCheckBox(qs(Caption), Parent); }

// A label and its control in one row of a form layout; returns the control.
template <class TControl>
TControl* addRow(QFormLayout* Layout, const char* Caption, TControl* Control) {
  Layout->addRow(qs(Caption), Control);
  return Control;
}

QFormLayout* makeForm(QGroupBox* Group) {
  auto* form = new QFormLayout(Group);
  form->setContentsMargins(6, 4, 6, 6);
  form->setVerticalSpacing(4);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

// Restores the view-level guard however the synchronisation ends.
struct TGuardReset {
  // A reference to the form's flag, not a copy: the destructor must change the flag that the
  // handlers test, also when an exception ends the synchronisation.
  bool& Guard;
  ~TGuardReset() { Guard = true; }
};

}  // namespace

// The names are keys for SetResultActions and ResultButton, and their order is the order of the
// buttons. They are built at the first call and live until the program ends, so the returned
// reference stays valid. The caption code cuts off the first three characters, so a new name needs
// the same "act" prefix.
const std::vector<std::string>& TfrmDebugSettings::ResultActionNames() {
  static const std::vector<std::string> names = {
      "actSigZField",    "actPressureField", "actFieldMx",      "actFieldMy",            "actFieldMxy",
      "actFieldFiX",     "actFieldFiY",      "actFieldQEps1",   "actFieldQEps2",         "actFieldQEps3",
      "actFieldSigXt",   "actFieldSigYt",    "actFieldSigXYt",  "actFieldSigXb",         "actFieldSigYb",
      "actFieldSigXYb",  "actFieldSef",      "actFieldSp",      "actFieldSc",            "actFieldStressJetPile",
      "actFieldStressJetSoil", "actFieldDefModEff", "actFieldDefMod0",
      "actFieldPileStiffness", "actFieldPileSettlement", "actFieldPileForce"};
  return names;
}

// The last three names are the piles' group.
static constexpr size_t kPileResultCount = 3;

TfrmDebugSettings::TfrmDebugSettings(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(qs("Отладочные настройки"));
  setFixedSize(266, 681);
  // The small dialog font, so that the seven pages' tabs and the long captions fit the narrow window.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The pages come first because buildLinks copies the control pointers and the captions of the
  // check boxes into its table.
  buildPages();
  buildLinks();
  std::vector<std::unique_ptr<TicInputElement>> elems;
  // The keyboard filter covers the edits for real numbers, with minus and decimal separator. The
  // whole-number edits and the list of line numbers are not filtered, so they can hold other text
  // and rely on being parsed when read.
  for (QLineEdit* edit : {edtMeshSideSize, edtSoilDh, edtSoilECoef, edtSoilKCoef, edtCalcNormEps, edtCalcNormEpsForAM,
                          edtCalcCrossPolygonsEps, edtFieldsViewZ, edtFieldsMinimum, edtFieldsMaximum, edtBCUZ,
                          edtBCFiX, edtBCFiY})
    elems.push_back(std::make_unique<TicInputElement>(edit, TicOptions{icoAllowMinus, icoAllowDecimalSeparator}));
  FInputController = std::make_unique<TicInputController>(std::move(elems));
  // At the first opening the page "Отладка"; later the page shown last.
  pclDebugSettings->setCurrentIndex(1);

  // An exception leaving a handler goes to the default error box.
  const auto guarded = [this](void (TfrmDebugSettings::*Handler)()) {
    // Wraps a method in a function without parameters. Qt drops the signal's arguments for it, so
    // one helper serves clicks, index changes and text changes alike.
    return [this, Handler] { GuardedCall([this, Handler] { (this->*Handler)(); }); };
  };
  connect(btnBCSet, &QPushButton::clicked, this, guarded(&TfrmDebugSettings::btnBCSetClick));
  connect(btnCalcConditionDefaultParams, &QPushButton::clicked, this,
          guarded(&TfrmDebugSettings::btnCalcConditionDefaultParamsClick));
  connect(btnFieldsViewZ, &QPushButton::clicked, this, guarded(&TfrmDebugSettings::btnFieldsViewZClick));
  connect(btnLoadPointLoads, &QPushButton::clicked, this, guarded(&TfrmDebugSettings::btnLoadPointLoadsClick));
  connect(btnSaveMesh, &QPushButton::clicked, this, guarded(&TfrmDebugSettings::btnSaveMeshClick));
  // This signal also fires when the code fills the list, so the handler tests FFilling to tell
  // that from a choice of the user.
  connect(cbxDebugCurrIterIndex, &QComboBox::currentIndexChanged, this,
          guarded(&TfrmDebugSettings::cbxDebugCurrIterIndexChange));
  // The clicked signal comes from the user and not from setChecked. The check boxes can therefore
  // be filled from the settings without starting their handlers, and need no guard.
  connect(chbFieldIsFlatFields, &QCheckBox::clicked, this, guarded(&TfrmDebugSettings::chbFieldIsFlatFieldsClick));
  connect(chbFieldIsViewZAuto, &QCheckBox::clicked, this, guarded(&TfrmDebugSettings::chbFieldIsViewZAutoClick));
  // The edit and the slider report changes made by code as well as by the user. Since each updates
  // the other, FViewZGuard has to break the circle.
  connect(edtFieldsViewZ, &QLineEdit::textChanged, this, guarded(&TfrmDebugSettings::edtFieldsViewZChange));
  connect(tbrFieldViewZ, &QSlider::valueChanged, this, guarded(&TfrmDebugSettings::tbrFieldViewZChange));
}

// The controller unhooks its elements while the edits still exist.
TfrmDebugSettings::~TfrmDebugSettings() { FInputController.reset(); }

void TfrmDebugSettings::buildPages() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pclDebugSettings = new QTabWidget(this);
  // Seven short pages side by side in the narrow window.
  pclDebugSettings->setStyleSheet("QTabBar::tab { padding: 3px 2px; font-size: 7pt; }");
  pclDebugSettings->setUsesScrollButtons(true);
  layout->addWidget(pclDebugSettings);

  // The page is created without a parent because addTab takes it over. Its vertical layout is part
  // of the contract: the two helpers below cast the page's layout to that type.
  const auto page = [this](const char* Caption) {
    auto* widget = new QWidget();
    auto* pageLayout = new QVBoxLayout(widget);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pclDebugSettings->addTab(widget, qs(Caption));
    return widget;
  };
  const auto group = [](QWidget* Page, const char* Caption) {
    auto* box = new QGroupBox(qs(Caption), Page);
    static_cast<QVBoxLayout*>(Page->layout())->addWidget(box);
    return box;
  };
  // Takes up the free height below the groups. It has to be called after the last group of a page,
  // or later groups would land beneath the gap.
  const auto finish = [](QWidget* Page) { static_cast<QVBoxLayout*>(Page->layout())->addStretch(); };

  // "Сетка"
  QWidget* meshPage = page("Сетка");
  QGroupBox* meshGroup = group(meshPage, "Сетка");
  QFormLayout* form = makeForm(meshGroup);
  cbxMeshMethod = addRow(form, "Метод задания", new QComboBox(meshGroup));
  // The item's position is the enumeration value, here and in the other lists of this method. The
  // captions may be reworded freely, but their order may not change without the enumeration.
  addItems(cbxMeshMethod, {"По размеру", "По количеству (полигон)", "По количеству (максимум в плите)"});
  // The combo box asks for the width of about eight characters instead of its longest item, which
  // would be wider than the fixed window.
  cbxMeshMethod->setMinimumContentsLength(8);
  cbxMeshMethod->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  edtMeshSideSize = addRow(form, "Размер сетки", new QLineEdit(meshGroup));
  edtMeshApproxCount = addRow(form, "Количество", new QLineEdit(meshGroup));
  chbMeshIsLinearLoadsChangeMesh = makeCheck("Линейные нагрузки меняют сетку (МКЭ)", meshGroup);
  chbMeshIsNewNodesForPiles = makeCheck("Новые узлы для свай", meshGroup);
  form->addRow(chbMeshIsLinearLoadsChangeMesh);
  form->addRow(chbMeshIsNewNodesForPiles);
  QGroupBox* otherGroup = group(meshPage, "Другое");
  chbMeshIsVisible = makeCheck("Отрисовывать сетку", otherGroup);
  makeForm(otherGroup)->addRow(chbMeshIsVisible);
  finish(meshPage);

  // "Отладка"
  QWidget* debugPage = page("Отладка");
  QGroupBox* debugGroup = group(debugPage, "Отладочная");
  form = makeForm(debugGroup);
  chbDebugIsSaveIterations = makeCheck("Сохранять итерации", debugGroup);
  form->addRow(chbDebugIsSaveIterations);
  // Left empty here, because the number of iterations depends on the project's results;
  // fillIterations fills it at each Open.
  cbxDebugCurrIterIndex = addRow(form, "Итерация", new QComboBox(debugGroup));
  edtDebugAlphaBlend = addRow(form, "Непрозрачность", new QLineEdit(debugGroup));
  chbDebugIsDecreasePolygonCount = makeCheck("Уменьшать количество полигонов", debugGroup);
  chbDebugIsNewCalcStop = makeCheck("Новый способ останавливать расчёт", debugGroup);
  chbDebugIsSkipSchemeCheck = makeCheck("Пропустить проверку схемы", debugGroup);
  for (QCheckBox* box : {chbDebugIsDecreasePolygonCount, chbDebugIsNewCalcStop, chbDebugIsSkipSchemeCheck})
    form->addRow(box);
  finish(debugPage);

  // "Расчёт"
  QWidget* calcPage = page("Расчёт");
  QGroupBox* calcGroup = group(calcPage, "Расчёт");
  form = makeForm(calcGroup);
  cbxCalcMethod = new QComboBox(calcGroup);
  addItems(cbxCalcMethod, {"Простые итерации", "U-автометод", "P-автометод", "Vandor-style"});
  form->addRow(cbxCalcMethod);
  chbCalcIsUseResultingForce = makeCheck("Использовать равнодействущую", calcGroup);
  // A disabled control keeps its link. The user cannot alter it, so its content still equals the
  // recorded one at closing and its setting is not written.
  chbCalcIsUseResultingForce->setEnabled(false);
  chbCalcIsGrowingProgress = makeCheck("Прогресс расчёта монотонный", calcGroup);
  chbIsCalcLSLower = makeCheck("Обрезка минимума напряжений", calcGroup);
  chbIsCalcLSLower->setEnabled(false);
  for (QCheckBox* box : {chbCalcIsUseResultingForce, chbCalcIsGrowingProgress, chbIsCalcLSLower}) form->addRow(box);
  cbxCalcLSUpper = new QComboBox(calcGroup);
  addItems(cbxCalcLSUpper, {"Отключить обрезку максимума", "Включить обрезку максимума",
                            "Обрезка максимума по минимуму", "Обрезка максимума по максимуму", "Обрезка по соседям"});
  form->addRow(cbxCalcLSUpper);
  edtSoilDh = addRow(form, "Шаг в грунте:", new QLineEdit(calcGroup));
  edtSoilDh->setEnabled(false);
  edtSoilECoef = addRow(form, "E2/E1", new QLineEdit(calcGroup));
  edtSoilKCoef = addRow(form, "K", new QLineEdit(calcGroup));
  chbCalcIsDivideCalcLayersBySoil = makeCheck("Разделять расчётные слои по грунту", calcGroup);
  chbSoilIsSetCoSRToMin = makeCheck("Жесткость грунта по минимуму", calcGroup);
  chbSoilIsSurfaceCoefForSpSc = makeCheck("Применять коэфф. пов-ти для усл. ф-та", calcGroup);
  for (QCheckBox* box : {chbCalcIsDivideCalcLayersBySoil, chbSoilIsSetCoSRToMin, chbSoilIsSurfaceCoefForSpSc})
    form->addRow(box);
  QGroupBox* conditionGroup = group(calcPage, "Условие сходимости");
  form = makeForm(conditionGroup);
  cbxCalcCondition = new QComboBox(conditionGroup);
  addItems(cbxCalcCondition, {"|Sps - Sgs| 1 side", "|Sps - Sgs|/|Sps|", "|Ku-F*|", "|Ku-F| / |F|", "|Ku-F|",
                              "|Ku-Fz|", "None", "|Sps - Sgs| original"});
  // Loads the default tolerances for the norm chosen beside it. This changes the project's
  // settings at once, not at closing.
  btnCalcConditionDefaultParams = new QPushButton(qs("Default"), conditionGroup);
  auto* conditionRow = new QHBoxLayout();
  conditionRow->addWidget(cbxCalcCondition, 1);
  conditionRow->addWidget(btnCalcConditionDefaultParams);
  form->addRow(conditionRow);
  edtCalcNormEps = addRow(form, "Eps", new QLineEdit(conditionGroup));
  edtCalcNormEpsForAM = addRow(form, "Eps автометода", new QLineEdit(conditionGroup));
  QGroupBox* crossGroup = group(calcPage, "Пересечение полигонов");
  edtCalcCrossPolygonsEps = addRow(makeForm(crossGroup), "Eps", new QLineEdit(crossGroup));
  QGroupBox* roundGroup = group(calcPage, "Округление величин");
  form = makeForm(roundGroup);
  chbCalcIsRoundValues = makeCheck("Округлять величины", roundGroup);
  form->addRow(chbCalcIsRoundValues);
  edtCalcRoundValuesDigits = addRow(form, "Кол-во цифр", new QLineEdit(roundGroup));
  finish(calcPage);

  // "Модель"
  QWidget* modelPage = page("Модель");
  QGroupBox* jetGroup = group(modelPage, "Jet");
  form = makeForm(jetGroup);
  cbxModelJetCalcMethod = addRow(form, "Метод", new QComboBox(jetGroup));
  // The calculation settings dialog edits the same setting with other captions; its first item,
  // for instance, is worded differently. Both cast the index to TJetCalcMethod, so the two lists
  // must keep the same order.
  addItems(cbxModelJetCalcMethod, {"МГСУ", "Условный фундамент", "Свайный фундамент (БЕЗ грунта)",
                                   "Свайный фундамент (С грунтом)"});
  chbModelIsCutJetFromModel = makeCheck("Вырезать Jet из грунта", jetGroup);
  form->addRow(chbModelIsCutJetFromModel);
  cbxModelRegularJetModelType = addRow(form, "Рег. Jet", new QComboBox(jetGroup));
  cbxModelIrregularJetModelType = addRow(form, "Нерег. Jet", new QComboBox(jetGroup));
  for (QComboBox* combo : {cbxModelRegularJetModelType, cbxModelIrregularJetModelType})
    addItems(combo, {"Треугольники - по 3 узлам", "Треугольники - по 1 узлу"});
  for (QComboBox* combo : {cbxModelJetCalcMethod, cbxModelRegularJetModelType, cbxModelIrregularJetModelType}) {
    combo->setMinimumContentsLength(8);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  QGroupBox* filesGroup = group(modelPage, "Файлы");
  auto* filesLayout = new QVBoxLayout(filesGroup);
  btnLoadPointLoads = new QPushButton(qs("Загрузить сосредоточенные силы из файла"), filesGroup);
  btnSaveMesh = new QPushButton(qs("Сохранить сетку в файл"), filesGroup);
  for (QPushButton* button : {btnLoadPointLoads, btnSaveMesh}) {
    button->setStyleSheet("text-align: left; padding: 3px;");
    filesLayout->addWidget(button);
  }
  // The long caption in a smaller font, so that it fits on one line.
  QFont buttonFont = btnLoadPointLoads->font();
  buttonFont.setPointSize(7);
  btnLoadPointLoads->setFont(buttonFont);
  QGroupBox* pilesGroup = group(modelPage, "Сваи");
  form = makeForm(pilesGroup);
  cbxPileCountType = addRow(form, "Количество", new QComboBox(pilesGroup));
  addItems(cbxPileCountType, {"Одна", "Куст"});
  cbxPileType = addRow(form, "Тип сваи", new QComboBox(pilesGroup));
  addItems(cbxPileType, {"Висящая", "Свая-стойка", "Свая-стойка (упрощ)"});
  finish(modelPage);

  // "ГУ"
  QWidget* bcPage = page("ГУ");
  QGroupBox* bcGroup = group(bcPage, "Граничные условия");
  form = makeForm(bcGroup);
  // Takes the numbers of the contour edges, counted from 0, that btnBCSetClick will use.
  edtBCLineNums = addRow(form, "Линии:", new QLineEdit(bcGroup));
  edtBCUZ = addRow(form, "UZ:", new QLineEdit(bcGroup));
  edtBCFiX = addRow(form, "FiX:", new QLineEdit(bcGroup));
  edtBCFiY = addRow(form, "FiY:", new QLineEdit(bcGroup));
  btnBCSet = new QPushButton(qs("Задать"), bcGroup);
  form->addRow(btnBCSet);
  finish(bcPage);

  // "Плита"
  QWidget* platePage = page("Плита");
  QGroupBox* plateGroup = group(platePage, "Плита");
  form = makeForm(plateGroup);
  chbPlateIsOneForAll = makeCheck("Один тип для всех плит", plateGroup);
  form->addRow(chbPlateIsOneForAll);
  cbxPlateType = addRow(form, "Тип плит", new QComboBox(plateGroup));
  addItems(cbxPlateType, {"Абсолютно гибкая", "Абсолютно жёсткая"});
  cbxPlateType->setEnabled(false);
  chbPlateIsSoilEnabled = makeCheck("Учёт грунта включен", plateGroup);
  chbPlateIsBCEnabled = makeCheck("Учёт граничных условий включен", plateGroup);
  form->addRow(chbPlateIsSoilEnabled);
  form->addRow(chbPlateIsBCEnabled);
  finish(platePage);

  // "Поля"
  QWidget* fieldsPage = page("Поля");
  static_cast<QVBoxLayout*>(fieldsPage->layout())->setSpacing(4);
  QGroupBox* fieldsGroup = group(fieldsPage, "Поля");
  form = makeForm(fieldsGroup);
  edtFieldsViewZ = new QLineEdit(fieldsGroup);
  btnFieldsViewZ = new QPushButton(qs("OK"), fieldsGroup);
  btnFieldsViewZ->setFixedWidth(36);
  chbFieldIsViewZAuto = makeCheck("Авто", fieldsGroup);
  auto* viewZRow = new QHBoxLayout();
  viewZRow->addWidget(edtFieldsViewZ, 1);
  viewZRow->addWidget(btnFieldsViewZ);
  viewZRow->addWidget(chbFieldIsViewZAuto);
  form->addRow(qs("Координата Z"), viewZRow);
  tbrFieldViewZ = new QSlider(Qt::Horizontal, fieldsGroup);
  // The slider has whole steps from 0 to 100, so it is coarser than the edit, which shows two
  // decimals. TbrViewZ_GUI2Real and TbrViewZ_Real2GUI read these limits from the slider and adapt
  // if they change.
  tbrFieldViewZ->setRange(0, 100);
  tbrFieldViewZ->setValue(100);
  form->addRow(tbrFieldViewZ);
  cbxFieldsCalculationType = addRow(form, "Метод расчёта", new QComboBox(fieldsGroup));
  addItems(cbxFieldsCalculationType, {"Однородные треугольники", "Треугольники", "Изолинии"});
  cbxFieldsCalculationType->setEnabled(false);
  edtFieldsRangeCount = addRow(form, "Кол-во отрезков", new QLineEdit(fieldsGroup));
  edtFieldsRangeCount->setEnabled(false);
  chbFieldsIsUseExtremums = new QCheckBox(fieldsGroup);
  chbFieldsIsUseExtremums->setEnabled(false);
  edtFieldsMinimum = new QLineEdit(fieldsGroup);
  edtFieldsMaximum = new QLineEdit(fieldsGroup);
  btnFieldsUseExtremums = new QPushButton(qs("OK"), fieldsGroup);
  btnFieldsUseExtremums->setFixedWidth(36);
  auto* limitsRow = new QGridLayout();
  limitsRow->addWidget(chbFieldsIsUseExtremums, 1, 0);
  limitsRow->addWidget(new QLabel(qs("Минимум"), fieldsGroup), 0, 1);
  limitsRow->addWidget(new QLabel(qs("Максимум"), fieldsGroup), 0, 2);
  limitsRow->addWidget(edtFieldsMinimum, 1, 1);
  limitsRow->addWidget(edtFieldsMaximum, 1, 2);
  limitsRow->addWidget(btnFieldsUseExtremums, 1, 3);
  form->addRow(limitsRow);
  // The element type is spelled out because the list mixes edits and a button, from which the
  // compiler cannot deduce a common type.
  for (QWidget* control : std::initializer_list<QWidget*>{edtFieldsMinimum, edtFieldsMaximum, btnFieldsUseExtremums})
    control->setEnabled(false);
  chbFieldIsFlatFields = makeCheck("Сглаживать поля", fieldsGroup);
  // The accuracy buttons are shown disabled and do nothing.
  auto* accuracyRow = new QHBoxLayout();
  auto* accuracyLabel = new QLabel(qs("Точность:"), fieldsGroup);
  accuracyLabel->setEnabled(false);
  form->addRow(chbFieldIsFlatFields);
  accuracyRow->addStretch();
  accuracyRow->addWidget(accuracyLabel);
  for (const char* caption : {"0", "+", "-"}) {
    auto* button = new QPushButton(qs(caption), fieldsGroup);
    button->setFixedWidth(22);
    button->setEnabled(false);
    accuracyRow->addWidget(button);
  }
  form->addRow(accuracyRow);

  // Builds one group from the names First up to, but not including, Last. The lambda captures
  // locals by reference, which is fine since it is called before this method returns.
  const auto resultGroup = [&](const char* Caption, size_t First, size_t Last) {
    QGroupBox* box = group(fieldsPage, Caption);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setSpacing(2);
    for (size_t i = First; i < Last; ++i) {
      const std::string& name = ResultActionNames()[i];
      // The name without its prefix is a placeholder: "actSigZField" shows as "SigZField" until
      // SetResultActions supplies the action's own text.
      auto* button = new QPushButton(QString::fromStdString(name.substr(3)), box);
      button->setFixedHeight(21);
      button->setEnabled(false);
      // Fills two columns row by row. The sixth button of a group has i - First = 5 and lands in
      // row 2, column 1.
      grid->addWidget(button, int(i - First) / 2, int(i - First) % 2);
      // The record starts without an action or connections, matching the disabled button.
      // SetResultActions completes it later.
      FResultButtons.push_back({name, button, nullptr, {}});
    }
  };
  const size_t resultCount = ResultActionNames().size();
  // With 26 names and 3 of them for piles, the first group takes indices 0 to 22 and the second
  // takes 23 to 25.
  resultGroup("Поля", 0, resultCount - kPileResultCount);
  resultGroup("Сваи", resultCount - kPileResultCount, resultCount);

  QGroupBox* viewGroup = group(fieldsPage, "Другое");
  form = makeForm(viewGroup);
  chbFieldIsShowBoreholeMesh = makeCheck("Отображать сетку скважин", viewGroup);
  chbFieldIsShowJetMesh = makeCheck("Отображать сетку Jet", viewGroup);
  form->addRow(chbFieldIsShowBoreholeMesh);
  form->addRow(chbFieldIsShowJetMesh);
  finish(fieldsPage);
}

// Property accessors.

core::TMeshMethod TfrmDebugSettings::GetMeshMethod() const {
  return core::TMeshMethod(listIndex(cbxMeshMethod, "TfrmDebugSettings.GetMeshMethod: cbxMeshMethod.ItemIndex"));
}
void TfrmDebugSettings::SetMeshMethod(core::TMeshMethod Value) {
  setListIndex(cbxMeshMethod, Value, "TfrmDebugSettings.SetMeshMethod: Value");
}
double TfrmDebugSettings::GetMeshSideSize() const { return readReal(edtMeshSideSize); }
void TfrmDebugSettings::SetMeshSideSize(double Value) { writeReal(edtMeshSideSize, Value, 2); }
int32_t TfrmDebugSettings::GetMeshApproxCount() const { return readInt(edtMeshApproxCount); }
void TfrmDebugSettings::SetMeshApproxCount(int32_t Value) { writeInt(edtMeshApproxCount, Value); }

int32_t TfrmDebugSettings::GetDebugCurrIterIndex() const { return cbxDebugCurrIterIndex->currentIndex(); }
// An index that has no item clears the selection instead of throwing, unlike the setters that go
// through setListIndex.
void TfrmDebugSettings::SetDebugCurrIterIndex(int32_t Value) {
  cbxDebugCurrIterIndex->setCurrentIndex(Value >= 0 && Value < cbxDebugCurrIterIndex->count() ? Value : -1);
}
// Throws for a text that is not a whole number. The mask keeps the low eight bits, so 300 would
// become 44; the closing check stops such a changed value before it is written.
uint8_t TfrmDebugSettings::GetDebugAlphaBlend() const {
  int64_t value = 0;
  if (!readWhole(edtDebugAlphaBlend, value))
    throw common::Exception("'" + edtDebugAlphaBlend->text().toStdString() + "' is not a valid integer value");
  return uint8_t(value & 0xFF);
}
void TfrmDebugSettings::SetDebugAlphaBlend(uint8_t Value) { writeInt(edtDebugAlphaBlend, Value); }

core::TCalcMethod TfrmDebugSettings::GetCalcMethod() const {
  return core::TCalcMethod(listIndex(cbxCalcMethod, "TfrmDebugSettings.GetCalcMethod: cbxCalcMethod.ItemIndex"));
}
void TfrmDebugSettings::SetCalcMethod(core::TCalcMethod Value) {
  setListIndex(cbxCalcMethod, Value, "TfrmDebugSettings.SetCalcMethod: Value");
}
core::TCalcLSLower TfrmDebugSettings::GetCalcLSLower() const {
  return chbIsCalcLSLower->isChecked() ? core::clslOn : core::clslOff;
}
// The check box has two states, so a value that is neither off nor on is refused rather than shown
// as unchecked.
void TfrmDebugSettings::SetCalcLSLower(core::TCalcLSLower Value) {
  if (Value != core::clslOff && Value != core::clslOn)
    throw common::ECEInvalidValue("TfrmDebugSettings.SetCalcLSLower: Value");
  chbIsCalcLSLower->setChecked(Value == core::clslOn);
}
core::TCalcLSUpper TfrmDebugSettings::GetCalcLSUpper() const {
  return core::TCalcLSUpper(listIndex(cbxCalcLSUpper, "TfrmDebugSettings.GetCalcLSUpper: cbxCalcLSUpper.ItemIndex"));
}
void TfrmDebugSettings::SetCalcLSUpper(core::TCalcLSUpper Value) {
  setListIndex(cbxCalcLSUpper, Value, "TfrmDebugSettings.SetCalcLSUpper: Value");
}
double TfrmDebugSettings::GetSoilDh() const { return readReal(edtSoilDh); }
void TfrmDebugSettings::SetSoilDh(double Value) { writeReal(edtSoilDh, Value, 3); }
double TfrmDebugSettings::GetSoilECoef() const { return readReal(edtSoilECoef); }
void TfrmDebugSettings::SetSoilECoef(double Value) { writeReal(edtSoilECoef, Value, 3); }
double TfrmDebugSettings::GetSoilKCoef() const { return readReal(edtSoilKCoef); }
void TfrmDebugSettings::SetSoilKCoef(double Value) { writeReal(edtSoilKCoef, Value, 3); }
core::TCalcNormType TfrmDebugSettings::GetCalcNormType() const {
  return core::TCalcNormType(
      listIndex(cbxCalcCondition, "TfrmDebugSettings.GetCalcNormType: cbxCalcCondition.ItemIndex"));
}
void TfrmDebugSettings::SetCalcNormType(core::TCalcNormType Value) {
  setListIndex(cbxCalcCondition, Value, "Error Message");
}
double TfrmDebugSettings::GetCalcNormEps() const { return readReal(edtCalcNormEps); }
// The tolerances get eight decimals because they are small: 0.0002 would be shown as zero with two
// or three. Still smaller digits are lost on the screen but not in the project while the text
// stays unchanged.
void TfrmDebugSettings::SetCalcNormEps(double Value) { writeReal(edtCalcNormEps, Value, 8); }
double TfrmDebugSettings::GetCalcNormEpsForAM() const { return readReal(edtCalcNormEpsForAM); }
void TfrmDebugSettings::SetCalcNormEpsForAM(double Value) { writeReal(edtCalcNormEpsForAM, Value, 8); }
double TfrmDebugSettings::GetCalcCrossPolygonsEps() const { return readReal(edtCalcCrossPolygonsEps); }
void TfrmDebugSettings::SetCalcCrossPolygonsEps(double Value) { writeReal(edtCalcCrossPolygonsEps, Value, 8); }
int32_t TfrmDebugSettings::GetCalcRoundValuesDigits() const { return readInt(edtCalcRoundValuesDigits); }
void TfrmDebugSettings::SetCalcRoundValuesDigits(int32_t Value) { writeInt(edtCalcRoundValuesDigits, Value); }

core::TJetCalcMethod TfrmDebugSettings::GetModelJetCalcMethod() const {
  return core::TJetCalcMethod(
      listIndex(cbxModelJetCalcMethod, "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex"));
}
void TfrmDebugSettings::SetModelJetCalcMethod(core::TJetCalcMethod Value) {
  setListIndex(cbxModelJetCalcMethod, Value, "TfrmDebugSettings.SetModelJetCalcMethod: Value");
}
core::TJetModelType TfrmDebugSettings::GetModelRegularJetModelType() const {
  return core::TJetModelType(listIndex(
      cbxModelRegularJetModelType, "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType"));
}
void TfrmDebugSettings::SetModelRegularJetModelType(core::TJetModelType Value) {
  setListIndex(cbxModelRegularJetModelType, Value, "TfrmDebugSettings.SetModelRegularJetModelType: Value");
}
core::TJetModelType TfrmDebugSettings::GetModelIrregularJetModelType() const {
  return core::TJetModelType(listIndex(
      cbxModelIrregularJetModelType,
      "TfrmDebugSettings.GetModelIrregularJetModelType: cbxModelIrregularJetModelType"));
}
void TfrmDebugSettings::SetModelIrregularJetModelType(core::TJetModelType Value) {
  setListIndex(cbxModelIrregularJetModelType, Value, "TfrmDebugSettings.SetModelIrregularJetModelType: Value");
}
core::TPileCountType TfrmDebugSettings::GetModelPileCountType() const {
  return core::TPileCountType(
      listIndex(cbxPileCountType, "TfrmDebugSettings.GetModelPileCountType: cbxPileCountType.ItemIndex"));
}
void TfrmDebugSettings::SetModelPileCountType(core::TPileCountType Value) {
  setListIndex(cbxPileCountType, Value, "TfrmDebugSettings.SetModelPileCountType: Value");
}
core::TPileType TfrmDebugSettings::GetModelPileType() const {
  return core::TPileType(listIndex(cbxPileType, "TfrmDebugSettings.GetModelPileType: cbxPileType.ItemIndex"));
}
void TfrmDebugSettings::SetModelPileType(core::TPileType Value) {
  setListIndex(cbxPileType, Value, "TfrmDebugSettings.SetModelPileType: Value");
}

double TfrmDebugSettings::GetFieldsViewZ() const { return readReal(edtFieldsViewZ); }
// No control is named as the sender, so both the edit and the slider are brought to Value.
void TfrmDebugSettings::SetFieldsViewZ(double Value) { syncViewZ(Value, nullptr); }
common::TF2DCalculationType TfrmDebugSettings::GetFieldsCalculationType() const {
  return common::TF2DCalculationType(listIndex(
      cbxFieldsCalculationType, "TfrmDebugSettings.GetFieldsCalculationType: cbxFieldsCalculationType.ItemIndex"));
}
void TfrmDebugSettings::SetFieldsCalculationType(common::TF2DCalculationType Value) {
  setListIndex(cbxFieldsCalculationType, Value, "TfrmDebugSettings.SetFieldsCalculationType: Value");
}
int32_t TfrmDebugSettings::GetFieldsRangeCount() const { return readInt(edtFieldsRangeCount); }
void TfrmDebugSettings::SetFieldsRangeCount(int32_t Value) { writeInt(edtFieldsRangeCount, Value); }
double TfrmDebugSettings::GetFieldsUsedMinimum() const { return readReal(edtFieldsMinimum); }
void TfrmDebugSettings::SetFieldsUsedMinimum(double Value) { writeReal(edtFieldsMinimum, Value, 2); }
double TfrmDebugSettings::GetFieldsUsedMaximum() const { return readReal(edtFieldsMaximum); }
void TfrmDebugSettings::SetFieldsUsedMaximum(double Value) { writeReal(edtFieldsMaximum, Value, 2); }

// An empty result is normal when nothing is typed; btnBCSetClick then does nothing. The numbers
// are not compared with the contour here, since its size is known there.
common::TArrInt TfrmDebugSettings::GetBCLineIDs() const {
  common::TArrInt ids;
  common::ParseIndexList(edtBCLineNums->text().toStdString(), ids);
  return ids;
}
// A text that is not a number gives NaN and not zero, so it stays distinct from a typed 0. The two
// rotations below are read in the same way.
double TfrmDebugSettings::GetBCUz() const {
  return common::TDoubleStrConverter::StrToDoubleDef(edtBCUZ->text().toStdString(), kNaN);
}
double TfrmDebugSettings::GetBCFiX() const {
  return common::TDoubleStrConverter::StrToDoubleDef(edtBCFiX->text().toStdString(), kNaN);
}
double TfrmDebugSettings::GetBCFiY() const {
  return common::TDoubleStrConverter::StrToDoubleDef(edtBCFiY->text().toStdString(), kNaN);
}

double TfrmDebugSettings::TbrViewZ_GUI2Real(int32_t Position) const {
  const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
  // Equal limits would make the next line divide by zero.
  if (min == max) throw common::ECEInvalidValue("TfrmDebugSettings.TbrViewZ_GUI2Real: tbrFieldViewZ.Min, tbrFieldViewZ.Max");
  // Maps the slider's range linearly onto levels 0 to 100. With limits 0 and 100 position 37 gives
  // 37; with limits 0 and 200 position 50 would give 25.
  return 100.0 / (max - min) * (Position - min) + 0;
}

// The inverse of TbrViewZ_GUI2Real. The result keeps its fraction and is not limited to the
// slider's range: with limits 0 and 100 a level of 150 gives 150.
double TfrmDebugSettings::TbrViewZ_Real2GUI(double Z) const {
  const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
  return (max - min) / 100.0 * (Z - 0) + min;
}

// The settings in the order in which Open fills them and closing writes them.
void TfrmDebugSettings::buildLinks() {
  // These are functions rather than stored pointers because FSettings is empty while the
  // constructor runs and belongs to another project at each Open. Calling them looks up the
  // settings of the moment; an object captured here would tie the table to one project.
  const auto mesh = [this] { return FSettings->GetMesh(); };
  const auto plate = [this] { return FSettings->GetPlate(); };
  const auto fields = [this] { return FSettings->GetFields(); };
  const auto debug = [this] { return FSettings->GetDebug(); };
  const auto calc = [this] { return FSettings->GetCalc(); };
  const auto soil = [this] { return FSettings->GetSoil(); };
  const auto sp22 = [this] { return FSettings->GetSoil()->GetSP22(); };
  const auto model = [this] { return FSettings->GetModel(); };
  // A check box bound to a Boolean setting.
  const auto check = [this](QCheckBox* Box, std::function<bool()> Get, std::function<void(bool)> Set) {
    // The box's own text becomes the link's caption, and there is no check because both states are
    // acceptable. The box and the functions are captured by value, since the link outlives this
    // call.
    FLinks.push_back({Box, Box->text().toStdString(), [Box, Get] { Box->setChecked(Get()); },
                      [Box, Set] { Set(Box->isChecked()); }, nullptr, {}});
  };
  // A link without a check is written exactly as its getter reads the control, so a setting with
  // limits must pass a check here. The caption appears in the warning that names the refused
  // value.
  const auto link = [this](QWidget* Control, const char* Caption, std::function<void()> Fill,
                           std::function<void()> Write, std::function<std::string()> Check = nullptr) {
    FLinks.push_back({Control, Caption, std::move(Fill), std::move(Write), std::move(Check), {}});
  };
  // Every per-kind field setting gets the same value.
  const auto eachField = [this](const std::function<void(common::IOneField2DSettings&)>& Set) {
    const common::IPtr<core::ISettingsFields> f = FSettings->GetFields();
    for (int32_t i = 0; i < f->GetFieldCount(); ++i) Set(*f->GetField(i));
  };
  const auto firstField = [this]() -> common::IPtr<common::IOneField2DSettings> {
    // Gives an empty pointer when there are no kinds; the fills that use it have to allow for
    // that.
    const common::IPtr<core::ISettingsFields> f = FSettings->GetFields();
    return f->GetFieldCount() > 0 ? f->GetField(0) : nullptr;
  };

  // Mesh.
  link(cbxMeshMethod, "Метод задания", [=, this] { SetMeshMethod(mesh()->GetMeshMethod()); },
       [=, this] { mesh()->SetMeshMethod(GetMeshMethod()); });
  // A side size of 1.234 appears with two decimals. Since an unchanged text is not written back,
  // the third decimal stays in the project until the user edits the field.
  link(edtMeshSideSize, "Размер сетки", [=, this] { SetMeshSideSize(mesh()->GetSideSize()); },
       [=, this] { mesh()->SetSideSize(GetMeshSideSize()); },
       [this] { return checkAbove(edtMeshSideSize, 0, true); });
  // The upper limit is the range of int32_t, which readInt needs: a larger number would be read as
  // 0.
  link(edtMeshApproxCount, "Количество", [=, this] { SetMeshApproxCount(mesh()->GetApproxCount()); },
       [=, this] { mesh()->SetApproxCount(GetMeshApproxCount()); },
       [this] { return checkWhole(edtMeshApproxCount, 1, std::numeric_limits<int32_t>::max()); });
  check(chbMeshIsLinearLoadsChangeMesh, [=] { return mesh()->GetIsLinearLoadsChangeMesh(); },
        [=](bool v) { mesh()->SetIsLinearLoadsChangeMesh(v); });
  check(chbMeshIsVisible, [=] { return mesh()->GetIsVisible(); }, [=](bool v) { mesh()->SetIsVisible(v); });
  check(chbMeshIsNewNodesForPiles, [=] { return mesh()->GetIsNewNodesForPiles(); },
        [=](bool v) { mesh()->SetIsNewNodesForPiles(v); });

  // Plate.
  check(chbPlateIsOneForAll, [=] { return plate()->GetIsOneTypeForAll(); },
        [=](bool v) { plate()->SetIsOneTypeForAll(v); });
  check(chbPlateIsSoilEnabled, [=] { return plate()->GetIsSoilEnabled(); },
        [=](bool v) { plate()->SetIsSoilEnabled(v); });
  check(chbPlateIsBCEnabled, [=] { return plate()->GetIsBCEnabled(); }, [=](bool v) { plate()->SetIsBCEnabled(v); });

  // Fields. The use-limits show the first kind and are written into every kind.
  link(cbxFieldsCalculationType, "Метод расчёта",
       [=, this] { SetFieldsCalculationType(fields()->GetField2DSettings()->GetCalculationType()); },
       [=, this] { fields()->GetField2DSettings()->SetCalculationType(GetFieldsCalculationType()); });
  link(edtFieldsRangeCount, "Кол-во отрезков",
       [=, this] { SetFieldsRangeCount(fields()->GetField2DSettings()->GetRangeCount()); },
       [=, this] { fields()->GetField2DSettings()->SetRangeCount(GetFieldsRangeCount()); });
  // The box shows the minimum flag of the first kind, while writing sets both flags in all kinds.
  // Kinds that differ from one another therefore keep their own flags as long as the box is not
  // changed.
  link(chbFieldsIsUseExtremums, "Минимум и максимум",
       [=, this] {
         const auto first = firstField();
         chbFieldsIsUseExtremums->setChecked(first && first->GetIsUseMinimum());
       },
       [=, this] {
         const bool use = chbFieldsIsUseExtremums->isChecked();
         eachField([use](common::IOneField2DSettings& s) {
           s.SetIsUseMinimum(use);
           s.SetIsUseMaximum(use);
         });
       });
  // With no kinds the fill passes NaN to the edit, and the write has nothing to loop over.
  link(edtFieldsMinimum, "Минимум",
       [=, this] {
         const auto first = firstField();
         SetFieldsUsedMinimum(first ? first->GetUsedMinimum() : kNaN);
       },
       [=, this] {
         const double value = GetFieldsUsedMinimum();
         eachField([value](common::IOneField2DSettings& s) { s.SetUsedMinimum(value); });
       });
  link(edtFieldsMaximum, "Максимум",
       [=, this] {
         const auto first = firstField();
         SetFieldsUsedMaximum(first ? first->GetUsedMaximum() : kNaN);
       },
       [=, this] {
         const double value = GetFieldsUsedMaximum();
         eachField([value](common::IOneField2DSettings& s) { s.SetUsedMaximum(value); });
       });
  // The fill goes through syncViewZ and so places the slider as well. The slider has no link of
  // its own; the edit alone carries the level back to the settings at closing.
  link(edtFieldsViewZ, "Координата Z", [=, this] { SetFieldsViewZ(fields()->GetViewZ()); },
       [=, this] { fields()->SetViewZ(GetFieldsViewZ()); });
  check(chbFieldIsViewZAuto, [=] { return fields()->GetIsViewZAuto(); }, [=](bool v) { fields()->SetIsViewZAuto(v); });
  check(chbFieldIsFlatFields, [=] { return fields()->GetIsFlatFields(); },
        [=](bool v) { fields()->SetIsFlatFields(v); });
  check(chbFieldIsShowBoreholeMesh, [=] { return fields()->GetIsShowBoreholeMesh(); },
        [=](bool v) { fields()->SetIsShowBoreholeMesh(v); });
  check(chbFieldIsShowJetMesh, [=] { return fields()->GetIsShowJetMesh(); },
        [=](bool v) { fields()->SetIsShowJetMesh(v); });

  // Debug. The iteration list is filled from the results; its last item is selected.
  check(chbDebugIsSaveIterations, [=] { return debug()->GetIsSaveIterations(); },
        [=](bool v) { debug()->SetIsSaveIterations(v); });
  // The fill ignores the stored iteration index and selects the last iteration. A different choice
  // is stored by cbxDebugCurrIterIndexChange at once, and the write at closing repeats it.
  link(cbxDebugCurrIterIndex, "Итерация", [this] { fillIterations(); },
       [=, this] { debug()->SetCurrIterIndex(GetDebugCurrIterIndex()); });
  // The upper limit 255 is the largest value of the uint8_t setting, so an accepted number passes
  // through the getter's mask unchanged.
  link(edtDebugAlphaBlend, "Непрозрачность", [=, this] { SetDebugAlphaBlend(debug()->GetAlphaBlend()); },
       [=, this] { debug()->SetAlphaBlend(GetDebugAlphaBlend()); },
       [this] { return checkWhole(edtDebugAlphaBlend, MinWindowAlphaBlend, 255); });
  check(chbDebugIsDecreasePolygonCount, [=] { return debug()->GetIsDecreasePolygonCount(); },
        [=](bool v) { debug()->SetIsDecreasePolygonCount(v); });
  check(chbDebugIsNewCalcStop, [=] { return debug()->GetIsNewCalcStop(); },
        [=](bool v) { debug()->SetIsNewCalcStop(v); });
  check(chbDebugIsSkipSchemeCheck, [=] { return debug()->GetIsSkipSchemeCheck(); },
        [=](bool v) { debug()->SetIsSkipSchemeCheck(v); });

  // Calculation.
  link(cbxCalcMethod, "Метод расчёта", [=, this] { SetCalcMethod(calc()->GetCalcMethod()); },
       [=, this] { calc()->SetCalcMethod(GetCalcMethod()); });
  check(chbCalcIsUseResultingForce, [=] { return calc()->GetIsUseResultingForce(); },
        [=](bool v) { calc()->SetIsUseResultingForce(v); });
  check(chbCalcIsGrowingProgress, [=] { return calc()->GetIsGrowingProgress(); },
        [=](bool v) { calc()->SetIsGrowingProgress(v); });
  // The meaning of the tolerance depends on this norm, yet choosing another one leaves the
  // tolerance edits as they are. The button beside the list is what brings them to the norm's
  // defaults.
  link(cbxCalcCondition, "Условие сходимости", [=, this] { SetCalcNormType(calc()->GetNormType()); },
       [=, this] { calc()->SetNormType(GetCalcNormType()); });
  link(chbIsCalcLSLower, "Обрезка минимума напряжений", [=, this] { SetCalcLSLower(calc()->GetCalcLSLower()); },
       [=, this] { calc()->SetCalcLSLower(GetCalcLSLower()); });
  link(cbxCalcLSUpper, "Обрезка максимума", [=, this] { SetCalcLSUpper(calc()->GetCalcLSUpper()); },
       [=, this] { calc()->SetCalcLSUpper(GetCalcLSUpper()); });
  link(edtCalcNormEps, "Eps", [=, this] { SetCalcNormEps(calc()->GetNormEps()); },
       [=, this] { calc()->SetNormEps(GetCalcNormEps()); }, [this] { return checkAbove(edtCalcNormEps, 0, true); });
  link(edtCalcNormEpsForAM, "Eps автометода", [=, this] { SetCalcNormEpsForAM(calc()->GetNormEpsForAM()); },
       [=, this] { calc()->SetNormEpsForAM(GetCalcNormEpsForAM()); },
       [this] { return checkAbove(edtCalcNormEpsForAM, 0, true); });
  check(chbCalcIsDivideCalcLayersBySoil, [=] { return calc()->GetIsDivideCalcLayersBySoil(); },
        [=](bool v) { calc()->SetIsDivideCalcLayersBySoil(v); });
  // The check looks at FProject when it runs, at closing, so it tests the tolerance against the
  // model as it is then and not as it was at opening.
  link(edtCalcCrossPolygonsEps, "Eps пересечения полигонов",
       [=, this] { SetCalcCrossPolygonsEps(calc()->GetCrossPolygonsEps()); },
       [=, this] { calc()->SetCrossPolygonsEps(GetCalcCrossPolygonsEps()); },
       [this] { return checkCrossEps(edtCalcCrossPolygonsEps, FProject); });
  check(chbCalcIsRoundValues, [=] { return calc()->GetIsRoundValues(); },
        [=](bool v) { calc()->SetIsRoundValues(v); });
  // The digits are limited to 0 to 15, and both ends are accepted. The check applies even when
  // rounding is switched off, provided the text was changed.
  link(edtCalcRoundValuesDigits, "Кол-во цифр",
       [=, this] { SetCalcRoundValuesDigits(calc()->GetRoundValuesDigits()); },
       [=, this] { calc()->SetRoundValuesDigits(GetCalcRoundValuesDigits()); },
       [this] { return checkWhole(edtCalcRoundValuesDigits, 0, 15); });

  // Soil.
  link(edtSoilDh, "Шаг в грунте", [=, this] { SetSoilDh(sp22()->GetDh()); },
       [=, this] { sp22()->SetDh(GetSoilDh()); }, [this] { return checkAbove(edtSoilDh, 0, true); });
  link(edtSoilECoef, "E2/E1", [=, this] { SetSoilECoef(sp22()->GetECoef()); },
       [=, this] { sp22()->SetECoef(GetSoilECoef()); });
  link(edtSoilKCoef, "K", [=, this] { SetSoilKCoef(sp22()->GetKCoef()); },
       [=, this] { sp22()->SetKCoef(GetSoilKCoef()); });
  check(chbSoilIsSetCoSRToMin, [=] { return soil()->GetIsSetCoSRToMin(); },
        [=](bool v) { soil()->SetIsSetCoSRToMin(v); });
  check(chbSoilIsSurfaceCoefForSpSc, [=] { return soil()->GetIsSurfaceCoefForSpSc(); },
        [=](bool v) { soil()->SetIsSurfaceCoefForSpSc(v); });

  // Model.
  link(cbxModelJetCalcMethod, "Метод", [=, this] { SetModelJetCalcMethod(model()->GetJetCalcMethod()); },
       [=, this] { model()->SetJetCalcMethod(GetModelJetCalcMethod()); });
  check(chbModelIsCutJetFromModel, [=] { return model()->GetIsCutJetFromSoil(); },
        [=](bool v) { model()->SetIsCutJetFromSoil(v); });
  link(cbxModelRegularJetModelType, "Рег. Jet",
       [=, this] { SetModelRegularJetModelType(model()->GetRegularJetModelType()); },
       [=, this] { model()->SetRegularJetModelType(GetModelRegularJetModelType()); });
  link(cbxModelIrregularJetModelType, "Нерег. Jet",
       [=, this] { SetModelIrregularJetModelType(model()->GetIrregularJetModelType()); },
       [=, this] { model()->SetIrregularJetModelType(GetModelIrregularJetModelType()); });
  link(cbxPileCountType, "Количество свай", [=, this] { SetModelPileCountType(model()->GetPileCountType()); },
       [=, this] { model()->SetPileCountType(GetModelPileCountType()); });
  link(cbxPileType, "Тип сваи", [=, this] { SetModelPileType(model()->GetPileType()); },
       [=, this] { model()->SetPileType(GetModelPileType()); });
}

void TfrmDebugSettings::fillIterations() {
  // Emptying and refilling the list changes its index and so emits signals. Open sets FFilling
  // around this call, which keeps them from overwriting the stored iteration.
  cbxDebugCurrIterIndex->clear();
  int32_t count = 0;
  // Results, their manager and the field manager may each be absent, for instance when there is
  // nothing calculated. The count then stays 0 and the list empty. FProject itself is not tested,
  // so this must run within Open.
  if (const common::IPtr<core::IResults> results = FProject->GetResults())
    if (const common::IPtr<core::IResultsManager> manager = results->GetResultsManager())
      if (const common::IPtr<core::IResultsFieldManager> fieldManager = manager->GetFieldManager())
        count = fieldManager->GetIterCount();
  for (int32_t i = 0; i < count; ++i)
    cbxDebugCurrIterIndex->addItem(QString::fromStdString(common::FormatFS(common::FormatSettings(), "Итерация %2d", i)));
  // With three iterations the items are numbered 0 to 2 and index 2 is selected. With none the
  // index is -1, meaning no selection.
  cbxDebugCurrIterIndex->setCurrentIndex(count - 1);
}

// Reduces a control to a text that can be compared: the typed text, the selected index or the
// checked state. Another kind of control yields an empty text every time and would look unchanged,
// so linking one requires a new branch here, or its value would not be written.
QString TfrmDebugSettings::contentOf(const QWidget* Control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(Control)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(Control)) return QString::number(combo->currentIndex());
  if (const auto* box = qobject_cast<const QCheckBox*>(Control)) return box->isChecked() ? "1" : "0";
  return {};
}

// Makes the present contents of the given controls the new baseline. It is meant for controls
// whose values are already in the settings, so that closing neither checks nor writes them again.
void TfrmDebugSettings::rememberContents(const std::vector<QWidget*>& Controls) {
  for (TSettingLink& link : FLinks)
    for (QWidget* control : Controls)
      if (link.Control == control) link.Filled = contentOf(control);
}

// Answers false for an empty project, without showing the dialog. Otherwise it answers true
// however the dialog was closed, since there is no separate confirmation: the changes are written
// after exec ends. An exception from a fill or a write passes on to the caller.
bool TfrmDebugSettings::Open(const common::IPtr<core::IRuvoltProject>& Project,
                             editor::TResultsManagerBase* ResultManager) {
  if (!Project) return false;
  FProject = Project;
  FSettings = Project->GetSettings();
  FResultManager = ResultManager;
  // The references are held until the end of Open, also when it fails.
  struct TRelease {
    // A reference to the form, so the destructor can clear its members on each way out of Open.
    // Afterwards the handlers find empty pointers and return at once. FFilling is reset too, as a
    // failing fill would otherwise leave it set.
    TfrmDebugSettings& Form;
    ~TRelease() {
      Form.FFilling = false;
      Form.FProject = nullptr;
      Form.FSettings = nullptr;
      Form.FResultManager = nullptr;
    }
  } release{*this};

  // Filling triggers the handlers of the iteration list and of the level. While this is set they
  // do not write to the settings or redraw the results.
  FFilling = true;
  for (TSettingLink& link : FLinks) link.Fill();
  // A second pass, run when all the fills are done, so that the baseline is what the controls
  // finally show, with any rounding. Comparing with the stored numbers instead would report
  // rounded values as changes.
  for (TSettingLink& link : FLinks) link.Filled = contentOf(link.Control);
  FFilling = false;

  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  exec();
  // By now reject has checked the changed values. The writing must happen before the release at
  // the end of Open, and before the refresh, so that the results are drawn with the new settings.
  writeChangedValues();
  refreshResults();
  return true;
}

// Stops at the first bad value in link order, so the user deals with one warning at a time.
bool TfrmDebugSettings::checkChangedValues() {
  for (const TSettingLink& link : FLinks) {
    // An unchanged control is skipped even if its stored value breaks a limit: the dialog does not
    // hold the user back over a value that was there before and will not be written.
    if (!link.Check || contentOf(link.Control) == link.Filled) continue;
    const std::string expected = link.Check();
    if (expected.empty()) continue;
    // The faulty control may be on another tab. Its page is brought to the front first, because a
    // hidden control could not be seen or take the focus.
    TControlHelper::TurnPageWithControl(link.Control);
    showWarning("Величина «" + link.Caption + "» задана некорректно: " + expected + ".");
    link.Control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(link.Control)) edit->selectAll();
    return false;
  }
  return true;
}

// Does no checking of its own and relies on checkChangedValues having passed. Writing just the
// differences keeps untouched settings at full precision, and keeps different limits of the field
// kinds apart.
void TfrmDebugSettings::writeChangedValues() {
  for (const TSettingLink& link : FLinks)
    if (contentOf(link.Control) != link.Filled) link.Write();
}

// The Esc key and the title bar's close button both arrive here in Qt, so this is the one gate for
// closing. Outside Open there are no settings to protect and the dialog closes directly.
void TfrmDebugSettings::reject() {
  // Nothing is written unless every changed value is acceptable: the form stays open until then.
  if (FSettings && !checkChangedValues()) return;
  QDialog::reject();
}

void TfrmDebugSettings::showWarning(const std::string& Text) {
  MessageBoxes().ShowBox(windowTitle().toStdString(), Text, mtWarning, {mbOK});
}

// The results manager is optional: without one the settings are still edited, and there is just
// nothing to redraw.
void TfrmDebugSettings::refreshResults() {
  if (FResultManager) FResultManager->Refresh();
}

// Sender is the control the level came from, and it is left alone: rewriting the edit during
// typing would turn "4" into "4,00" under the cursor. Moving the slider to 40 writes "40,00" into
// the edit, and typing 37 moves the slider to 37.
void TfrmDebugSettings::syncViewZ(double Level, const QObject* Sender) {
  {
    // While this is false the handlers of both controls return at once, so updating one does not
    // start a second round from the other. The inner block ends before the level is applied, so
    // the guard is back by then.
    FViewZGuard = false;
    const TGuardReset reset{FViewZGuard};
    if (Sender != edtFieldsViewZ) writeReal(edtFieldsViewZ, Level, 2);
    if (Sender != tbrFieldViewZ) TControlHelper::SetTrackBarValue(tbrFieldViewZ, TbrViewZ_Real2GUI(Level), true);
  }
  // The check box may still be set from an earlier opening while the fills run, so FFilling is
  // tested too. applyViewZ reads the edit rather than Level, which is why the controls have to be
  // updated first.
  if (!FFilling && chbFieldIsViewZAuto->isChecked()) applyViewZ();
}

void TfrmDebugSettings::applyViewZ() {
  const double level = GetFieldsViewZ();
  // A level that the edit does not read as a number is not applied.
  if (!FSettings || !std::isfinite(level)) return;
  // Goes straight to the settings because the refresh draws from them. The recorded content of the
  // edit is not renewed, so the closing pass writes the level once more.
  FSettings->GetFields()->SetViewZ(level);
  refreshResults();
}

void TfrmDebugSettings::tbrFieldViewZChange() {
  // Answers a movement by the user; one made by syncViewZ finds the guard down and is ignored.
  if (FViewZGuard) syncViewZ(TbrViewZ_GUI2Real(tbrFieldViewZ->value()), tbrFieldViewZ);
}

void TfrmDebugSettings::edtFieldsViewZChange() {
  if (FViewZGuard) syncViewZ(GetFieldsViewZ(), edtFieldsViewZ);
}

// Applies the typed level whether or not the automatic mode is on. With it off, this button is the
// way to see the level before the dialog closes.
void TfrmDebugSettings::btnFieldsViewZClick() { applyViewZ(); }

void TfrmDebugSettings::chbFieldIsViewZAutoClick() {
  // Switching the mode on applies the level that was typed meanwhile, so the picture matches the
  // edit at once. Switching it off leaves the last applied level.
  if (chbFieldIsViewZAuto->isChecked()) applyViewZ();
}

void TfrmDebugSettings::chbFieldIsFlatFieldsClick() { refreshResults(); }

void TfrmDebugSettings::cbxDebugCurrIterIndexChange() {
  // Returns while the list is being filled, as the indices passing through then are not choices of
  // the user, and also outside Open, when there are no settings to write to.
  if (FFilling || !FSettings) return;
  FSettings->GetDebug()->SetCurrIterIndex(GetDebugCurrIterIndex());
  refreshResults();
}

void TfrmDebugSettings::btnCalcConditionDefaultParamsClick() {
  if (!FSettings) return;
  const common::IPtr<core::ISettingsCalc> calc = FSettings->GetCalc();
  // The settings refuse the norm types without defaults; the user is told and nothing changes.
  try {
    // This writes into the project's settings immediately. The norm is taken from the list and not
    // from the settings, because a newly chosen norm has not been written yet.
    calc->ApplyDefaultSettingsFor(GetCalcNormType());
  } catch (const std::exception& e) {
    showWarning(e.what());
    return;
  }
  // The tolerances are read back from the settings, which know the defaults for the norm; the
  // dialog holds no copy of them.
  SetCalcNormEps(calc->GetNormEps());
  SetCalcNormEpsForAM(calc->GetNormEpsForAM());
  // The settings hold what the three controls show now.
  rememberContents({cbxCalcCondition, edtCalcNormEps, edtCalcNormEpsForAM});
}

// Works on the project at once and does not wait for the dialog to close. Cancelling the file
// question leaves the project as it was.
void TfrmDebugSettings::btnLoadPointLoadsClick() {
  if (!FProject) return;
  std::string fileName;
  if (!MessageBoxes().AskFileName(fdkOpen, btnLoadPointLoads->text().toStdString(), "", "", fileName)) return;
  FProject->GetDebugFeatures()->AddPointLoadsFromTextFile(fileName);
}

void TfrmDebugSettings::btnSaveMeshClick() {
  if (!FProject) return;
  std::string fileName;
  // The button's caption is reused as the title of the file question, so changing the caption
  // changes both.
  if (!MessageBoxes().AskFileName(fdkSave, btnSaveMesh->text().toStdString(), "", "", fileName)) return;
  FProject->GetDebugFeatures()->SaveMeshToTextFile(fileName, 0);
}

void TfrmDebugSettings::btnBCSetClick() {
  if (!FProject) return;
  // The numbers and the three values are read once, before the loop, so that all edges handled by
  // one click get the same conditions.
  const common::TArrInt numbers = GetBCLineIDs();
  const double uz = GetBCUz(), fiX = GetBCFiX(), fiY = GetBCFiY();
  const common::IPtr<core::IModel> model = FProject->GetModel();
  // Without line numbers, a model or a plate there is nothing to attach to, and the click ends
  // quietly. Testing the plate count here is what makes asking for item 0 below possible.
  if (numbers.empty() || !model || model->GetPlates()->GetCount() == 0) return;
  const common::IPtr<common::IKVPolygonList> polygons = model->GetPlates()->GetItem(0)->GetPolygons();
  if (!polygons || polygons->GetCount() == 0) return;
  // The numbers refer to the first polygon of the first plate; other plates and polygons are not
  // reached from here.
  const int32_t pointCount = polygons->GetItem(0)->GetPoints()->GetCount();
  const common::IPtr<core::IBoundaryConditionLineList> lines = model->GetBoundaryConditions()->GetLines();
  for (const int32_t j : numbers) {
    // Edge j runs from point j to the next one; the last closes the contour.
    int32_t second;
    // With four points, edges 0, 1 and 2 run to points 1, 2 and 3, and edge 3 runs back to point
    // 0. Numbers such as -1 or 4 match no edge and are skipped without a message, while the rest
    // of the list is still handled.
    if (j >= 0 && j < pointCount - 1) second = j + 1;
    else if (j >= 0 && j == pointCount - 1) second = 0;
    else continue;
    const common::IPtr<core::IBoundaryConditionLine> line = lines->AddNew(0, 0, j, second);
    line->SetValue(core::bctUZ, uz);
    line->SetValue(core::bctFiX, fiX);
    line->SetValue(core::bctFiY, fiY);
  }
}

// Binds the result buttons to the given actions by name and can be called again with another set.
// A name that is missing from the map leaves its button disabled with the placeholder caption, so
// a partial map is allowed.
void TfrmDebugSettings::SetResultActions(const std::map<std::string, QAction*>& Actions) {
  for (TResultButton& result : FResultButtons) {
    // The old connections go first. Otherwise a button bound twice would trigger its action twice
    // per click, and a former action could still change the button's text.
    for (const QMetaObject::Connection& connection : result.Connections) disconnect(connection);
    result.Connections.clear();
    const auto found = Actions.find(result.Name);
    result.Action = found != Actions.end() ? found->second : nullptr;
    QPushButton* button = result.Button;
    if (!result.Action) {
      button->setText(QString::fromStdString(result.Name.substr(3)));
      button->setEnabled(false);
      continue;
    }
    QAction* action = result.Action;
    // Makes the button a mirror of the action's text, hint and enabled state. It captures plain
    // pointers by value, because the loop variables are gone by the time a signal calls it.
    const auto showAction = [button, action] {
      button->setText(action->text());
      button->setToolTip(action->toolTip());
      button->setEnabled(action->isEnabled());
    };
    // Called once by hand, since the changed signal reports later changes and not the present
    // state.
    showAction();
    result.Connections.push_back(connect(action, &QAction::changed, button, showAction));
    // The click goes to the action, so what happens is decided where the action is handled. With
    // the action as context object, Qt drops this connection when the action is destroyed.
    result.Connections.push_back(connect(button, &QPushButton::clicked, action, [action] { action->trigger(); }));
    // A destroyed action can no longer report changes, so the button is disabled here and does not
    // stay clickable without effect.
    result.Connections.push_back(connect(action, &QObject::destroyed, button, [button] { button->setEnabled(false); }));
  }
}

// Searches by the full action name, prefix included. An unknown name gives a null pointer, which
// the caller has to test.
QPushButton* TfrmDebugSettings::ResultButton(const std::string& ActionName) const {
  for (const TResultButton& result : FResultButtons)
    if (result.Name == ActionName) return result.Button;
  return nullptr;
}

}  // namespace app
