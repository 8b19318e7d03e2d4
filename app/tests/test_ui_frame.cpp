// The editor's panel frame against the table of its panels: every named control with its kind, caption or
// label, hint and enabled state, the grids' columns, and the pile-editing button following the editor state.
#include <gtest/gtest.h>

#include <set>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "Plotvane.Lib.h"
#include "Unit_KVAdapters.h"
#include "Unit_UIFrame.h"

using namespace app;

namespace {

// The kind steers two switches: isKind picks the class test by it and textOf the source of the
// text. A new kind needs a case in isKind, otherwise its rows fail there; without a case in textOf
// its Text has to be "".
enum TKind { kEdit, kButton, kToggle, kCombo, kGrid, kPages, kGroup, kWidget, kLabel };

// One expected control. The comparisons are exact, so the blank at the end of "x, м " in
// pnlXYEnter counts, while the label of edtHoleX must have none.
struct TControlRow {
  // Looked up at any depth below the frame, so it may name a nested panel: pnlResDiagramsPaint has
  // a row here though it is not in Panels.
  const char* Panel;
  const char* Name;
  TKind Kind;
  const char* Text;  // caption, group title, or the label beside an edit box
  // An empty hint is an expectation too: the control must have no tooltip at all.
  const char* Hint;
  // The default lets a row stop after the hint. Only the four boxes for total load, plate area and
  // the two column counts spell out false.
  bool Enabled = true;
};

// Copied from the table of the frame's panels. Labels are the texts left of the edit boxes.
const TControlRow Rows[] = {
    {"pnlBoreHole", "lblBoreHoleTitle", kLabel, "Скважина", ""},
    {"pnlBoreHole", "gbHoleCommon", kGroup, "Общие", ""},
    {"pnlBoreHole", "edtHoleCaption", kEdit, "Наименование", "Наименование скважины"},
    {"pnlBoreHole", "edtHoleX", kEdit, "x, м", "х - координата устья скважины"},
    {"pnlBoreHole", "edtHoleY", kEdit, "y, м", "y - координата устья скважины"},
    {"pnlBoreHole", "edtHoleZ", kEdit, "Отметка устья, м", "Отметка устья скважины"},
    {"pnlBoreHole", "pgcBoreHoleData", kPages, "", ""},
    {"pnlBoreHole", "btnHoleSoilDel", kButton, "Удалить слой", ""},
    {"pnlBoreHole", "btnHoleSoilAdd", kButton, "Добавить слой в конец списка", ""},
    {"pnlBoreHole", "btnHoleSoilInsert", kButton, "Вставить слой в текущей позиции", ""},
    {"pnlBoreHole", "drwgrdHoleSoils", kGrid, "", ""},
    {"pnlBoreHole", "btnHoleWaterDel", kButton, "Удалить слой", ""},
    {"pnlBoreHole", "btnHoleWaterAdd", kButton, "Добавить слой в конец списка", ""},
    {"pnlBoreHole", "btnHoleWaterIns", kButton, "Вставить слой в текущей позиции", ""},
    {"pnlBoreHole", "drwgrdHoleWater", kGrid, "", ""},
    {"pnlBoreHole", "pbHolePaint", kWidget, "", ""},
    {"pnlBoreHole", "btnHoleDel", kButton, "Удалить скважину", ""},

    {"pnlPlate", "lblPlateTitle", kLabel, "Плита", ""},
    {"pnlPlate", "gbPlateCommon", kGroup, "Общие", ""},
    {"pnlPlate", "edtPlateCaption", kEdit, "Наименование", "Наименование плиты"},
    {"pnlPlate", "edtPlateDepth", kEdit, "Отметка подошвы, м", "Отметка подошвы плиты"},
    {"pnlPlate", "edtPlateLoading", kEdit, "Давление на плиту, кПа", "Величина равномерного давления на плиту"},
    {"pnlPlate", "edtTotalPlateLoad", kEdit, "Нагрузка от давления, кН", "", false},
    {"pnlPlate", "edtPlateArea", kEdit, "Площадь плиты, м²", "", false},
    {"pnlPlate", "gbPlatePnts", kGroup, "Координаты вершин", ""},
    {"pnlPlate", "drwgrdPlatePnts", kGrid, "", ""},
    {"pnlPlate", "gbPlateStiffness", kGroup, "Жесткостные характеристики", ""},
    {"pnlPlate", "edtPlateE", kEdit, "Модуль упругости, МПа", "Модуль упругости плиты, МПа"},
    {"pnlPlate", "edtPlate_v", kEdit, "Коэффициент Пуассона", "Коэффициент Пуассона плиты"},
    {"pnlPlate", "edtPlateH", kEdit, "Толщина плиты, мм", "Толщина плиты, мм"},  // the hint says мм, as the label
    {"pnlPlate", "btnPlateDel", kButton, "Удалить плиту", ""},

    {"pnlXYEnter", "edtXEnter", kEdit, "x, м ", "х - координата точки"},
    {"pnlXYEnter", "edtYEnter", kEdit, "y, м ", "y - координата точки"},
    {"pnlXYEnter", "btnCloseContour", kButton, "Замкнуть контур", "Замкнуть контур и создать объект"},
    {"pnldXdYEnter", "edtdXEnter", kEdit, "dx, м ", "Величина смещения вдоль оси х"},
    {"pnldXdYEnter", "edtdYEnter", kEdit, "dy, м ", "Величина смещения вдоль оси y"},
    {"pnldXdYEnter", "lbldXdYEnterText", kLabel, "Введите величины смещений или укажите стартовую и конечную точки мышью", ""},
    {"pnlScale", "edtScaleXEnter", kEdit, "x, м ", "х - координата отсчетной точки"},
    {"pnlScale", "edtScaleYEnter", kEdit, "y, м ", "y - координата отсчетной точки"},
    {"pnlScale", "edtScaleCoefEnter", kEdit, "Масштаб", "Величина масштабного коэффициента"},
    {"pnlScale", "lblScaleText", kLabel, "Введите величины смещений или укажите стартовую и конечную точки мышью", ""},
    {"pnlRot", "edtRotXEnter", kEdit, "x, м", "х - координата центра вращения"},
    {"pnlRot", "edtRotYEnter", kEdit, "y, м", "y - координата центра вращения"},
    {"pnlRot", "edtRotAngle", kEdit, "Угол, град.", "Величина угла поворота"},
    {"pnlRot", "lblRotText", kLabel, "Введите величины смещений или укажите стартовую и конечную точки мышью", ""},

    {"pnlPlgnLoad", "lblPlgnLoadTitle", kLabel, "Нагрузка на область", ""},
    {"pnlPlgnLoad", "gbPlgnLoadParams", kGroup, "Параметры", ""},
    {"pnlPlgnLoad", "edtPlgnLoading", kEdit, "Давление, кПа", "Величина равномерной нагрузки на область"},
    {"pnlPlgnLoad", "gbPlgnLoadPnts", kGroup, "Координаты вершин", ""},
    {"pnlPlgnLoad", "drwgrdPlgnLoadPnts", kGrid, "", ""},
    {"pnlPlgnLoad", "btnPlgnLoadDel", kButton, "Удалить нагрузку", ""},

    {"pnlLoad", "lblLoadTitle", kLabel, "Усилие в точке", ""},
    {"pnlLoad", "gbLoadCoords", kGroup, "Координаты", ""},
    {"pnlLoad", "edtLoadX", kEdit, "x, м", "x-координата точки приложения усилия, м"},
    {"pnlLoad", "edtLoadY", kEdit, "y, м", "y-координата точки приложения усилия, м"},
    {"pnlLoad", "gbLoadParams", kGroup, "Параметры", ""},
    {"pnlLoad", "edtLoadValue", kEdit, "Сила Fz, кН", "Вертикильная составляющая силы, кН"},
    {"pnlLoad", "edtLoadMx", kEdit, "Момент Mx, кН·м", "Величина момента относительно оси х, кН·м"},
    {"pnlLoad", "edtLoadMy", kEdit, "Момент My, кН·м", "Величина момента относительно оси y, кН·м"},
    {"pnlLoad", "btnPntLoadDel", kButton, "Удалить усилие", ""},

    {"pnlLineLoad", "lblLineLoadTitle", kLabel, "Усилие на линию", ""},
    {"pnlLineLoad", "gbLineLoadCoords", kGroup, "Координаты", ""},
    {"pnlLineLoad", "edtLineLoadX1", kEdit, "x1, м", "х - координата первой точки"},
    {"pnlLineLoad", "edtLineLoadY1", kEdit, "y1, м", "y - координата первой точки"},
    {"pnlLineLoad", "edtLineLoadX2", kEdit, "x2, м", "х - координата второй точки"},
    {"pnlLineLoad", "edtLineLoadY2", kEdit, "y2, м", "y - координата второй точки"},
    {"pnlLineLoad", "gbLineLoadParams", kGroup, "Параметры", ""},
    {"pnlLineLoad", "edtLineLoadF1", kEdit, "q1, кН/м", "Величина распределенной нагрузки в первой точке"},
    {"pnlLineLoad", "edtLineLoadF2", kEdit, "q2, кН/м", "Величина распределенной нагрузки во второй точке"},
    {"pnlLineLoad", "btnLineLoadDel", kButton, "Удалить усилие", ""},

    {"pnlJet", "lblJetTitle", kLabel, "Грунтоцементные сваи (регулярное поле)", ""},
    {"pnlJet", "gbJetParams", kGroup, "Параметры", ""},
    {"pnlJet", "edtJetDepth", kEdit, "Отметка верха, м", "Отметка верха сваи"},
    {"pnlJet", "edtJetLength", kEdit, "Длина, м", "Длина сваи"},
    {"pnlJet", "edtJetStep", kEdit, "Шаг, м", "Шаг установки сваи"},
    {"pnlJet", "cbbJetScheme", kCombo, "Схема установки", ""},
    {"pnlJet", "edtJetCount", kEdit, "Количество колонн", "", false},
    {"pnlJet", "gbJetCoords", kGroup, "Координаты вершин", ""},
    {"pnlJet", "drwgrdJetCoords", kGrid, "", ""},
    {"pnlJet", "gbJetLayers", kGroup, "Характеристики в слоях", ""},
    {"pnlJet", "btnJetFieldCloneLayerData", kButton, "Единые параметры", "Применить характеристики ко всем слоям"},
    {"pnlJet", "drwgrdJetLayers", kGrid, "", ""},
    {"pnlJet", "btnJetFieldDel", kButton, "Удалить", ""},

    {"pnlIrrJet", "lblIrrJetTitle", kLabel, "Грунтоцементные сваи (нерегулярное поле)", ""},
    {"pnlIrrJet", "gbIrrJetParams", kGroup, "Параметры", ""},
    {"pnlIrrJet", "edtIrrJetDepth", kEdit, "Отметка верха, м", "Отметка верха сваи"},
    {"pnlIrrJet", "edtIrrJetLength", kEdit, "Длина, м", "Длина сваи"},
    {"pnlIrrJet", "edtIrrJetCount", kEdit, "Количество колонн", "", false},
    {"pnlIrrJet", "gbIrrJetCoords", kGroup, "Координаты колонн", ""},
    {"pnlIrrJet", "drwgrdIrrJetCoords", kGrid, "", ""},
    {"pnlIrrJet", "btnEditIrregJetField", kToggle, "", "Режим редактирования положения и состава колонн"},
    {"pnlIrrJet", "gbIrrJetLayers", kGroup, "Характеристики в слоях", ""},
    {"pnlIrrJet", "btnIrrJetFieldCloneLayerData", kButton, "Единые параметры", "Применить текущие характеристики ко всем слоям"},
    {"pnlIrrJet", "drwgrdIrrJetLayers", kGrid, "", ""},
    {"pnlIrrJet", "btnIrrJetFieldDel", kButton, "Удалить", "Удаление поля Jet"},

    {"pnlResDiagrams", "pnlResDiagramsTitle", kLabel, "", ""},
    {"pnlResDiagrams", "pnlResDiagramsInstr", kWidget, "", ""},
    {"pnlResDiagrams", "btnSzp", kToggle, "", "Напряжение от приложенной нагрузки, кПа"},
    {"pnlResDiagrams", "btnSzgSat", kToggle, "", "Напряжение от веса грунта (без взвешивания), кПа"},
    {"pnlResDiagrams", "btnSzgWater", kToggle, "", "Взвешивающее напряжение, кПа"},
    {"pnlResDiagrams", "btnSzg", kToggle, "", "Напряжение от веса грунта, кПа"},
    {"pnlResDiagrams", "btnKSzg", kToggle, "", "Напряжение от веса грунта, умноженное на коэффициент k, кПа"},
    {"pnlResDiagrams", "btnSzgamma", kToggle, "", "Напряжение от собственного веса вынутого в котловане грунта, МПа"},
    {"pnlResDiagrams", "btnDefModEff", kToggle, "", "Эффективный модуль деформации, МПа"},
    {"pnlResDiagrams", "btnSV", kToggle, "", "Скорость роста осадки, см/м"},
    {"pnlResDiagrams", "btnS", kToggle, "", "Суммарная осадка, см"},
    {"pnlResDiagrams", "pnlResDiagramsPaint", kWidget, "", ""},
    {"pnlResDiagramsPaint", "pbResDiagramsPaint", kWidget, "", ""},
};

struct TGridRow {
  const char* Name;
  // One width per column in pixels, and the length doubles as the expected column count: {191, 70}
  // asks for exactly two columns.
  std::vector<int> Widths;
  int FixedCols;
};
// The same eight grids that have a kGrid row in Rows. They are found from the frame by name alone,
// so a new grid needs an entry in both tables and a name unique in the frame.
const TGridRow Grids[] = {
    {"drwgrdHoleSoils", {191, 70}, 1},          {"drwgrdHoleWater", {80, 85, 76}, 0},
    {"drwgrdPlatePnts", {64, 104, 79}, 1},      {"drwgrdPlgnLoadPnts", {64, 104, 79}, 1},
    {"drwgrdJetCoords", {64, 104, 79}, 1},      {"drwgrdJetLayers", {136, 58, 50, 35}, 1},
    {"drwgrdIrrJetCoords", {62, 62, 62}, 1},    {"drwgrdIrrJetLayers", {136, 58, 50, 35}, 1},
};

// These must be direct children of the frame, as both tests that walk the list search one level
// deep. The last two names have no rows in Rows, so only their presence and rendering are checked
// through this list.
const char* const Panels[] = {"pnlBoreHole", "pnlPlate",     "pnlXYEnter",     "pnldXdYEnter", "pnlScale",
                              "pnlRot",      "pnlPlgnLoad",  "pnlLoad",        "pnlLineLoad",  "pnlJet",
                              "pnlIrrJet",   "pnlResDiagrams", "redtResReport", "pnlModelTree"};

// The casts give a null pointer on a mismatch, which turns into false. They accept derived classes
// as well, so a subclass of QLineEdit still counts as kEdit. W must not be null, since the kWidget
// case calls it directly.
bool isKind(QWidget* W, TKind Kind) {
  switch (Kind) {
    case kEdit: return qobject_cast<QLineEdit*>(W);
    case kButton: return qobject_cast<QPushButton*>(W);
    case kToggle: {
      auto* b = qobject_cast<QToolButton*>(W);
      // Being a tool button is not enough: it must stay down when clicked, and an auto-exclusive
      // one would release its neighbours and could not be clicked up again.
      return b && b->isCheckable() && !b->autoExclusive();
    }
    case kCombo: return qobject_cast<QComboBox*>(W);
    // Asks for the C++ type instead of the Qt meta-object, so the answer does not depend on
    // TKVGrid carrying its own Q_OBJECT.
    case kGrid: return dynamic_cast<TKVGrid*>(W);
    case kPages: return qobject_cast<QTabWidget*>(W);
    case kGroup: return qobject_cast<QGroupBox*>(W);
    case kLabel: return qobject_cast<QLabel*>(W);
    // An exact match, unlike the casts above. Every control here is a QWidget, so a cast would
    // accept a button or a label; comparing meta-objects turns away classes that declare their
    // own.
    case kWidget: return W->metaObject() == &QWidget::staticMetaObject;
  }
  return false;
}

// Fetches the text that a row's Text is compared with. Kind has to be the true kind of W, because
// the results of the casts are used straight away.
QString textOf(QWidget* Frame, QWidget* W, TKind Kind) {
  switch (Kind) {
    case kEdit:
    case kCombo:
      // Edit boxes and combo boxes have no caption of their own, so the label is found backwards,
      // through its buddy. This ties label to box by function and not by position: a label placed
      // beside the box but without setBuddy is not found.
      for (QLabel* label : Frame->findChildren<QLabel*>())
        if (label->buddy() == W) return label->text();
      // No row has this text, so a missing buddy fails the comparison and names its cause in the
      // message. An empty string would be harder to tell from a label without text.
      return "<no label>";
    case kButton: return qobject_cast<QPushButton*>(W)->text();
    case kGroup: return qobject_cast<QGroupBox*>(W)->title();
    case kLabel: return qobject_cast<QLabel*>(W)->text();
    // Toggles, grids, pages and plain widgets give a null QString, which compares equal to the ""
    // of their rows. A toggle's caption is therefore not checked through the table; the tests for
    // the toggles further down do that.
    default: return {};
  }
}

TEST(UIFrame, EveryControlOfThePanelTable) {
  TfrmUIComp frame;
  for (const char* name : Panels) {
    // One level only, so a panel that slipped inside another one counts as missing.
    auto* panel = frame.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    // ASSERT ends the test here because the pointer is needed next; the EXPECT checks below carry
    // on, so one run reports every differing property of the rows it reaches.
    ASSERT_NE(panel, nullptr) << name;
  }
  for (const TControlRow& row : Rows) {
    auto* panel = frame.findChild<QWidget*>(row.Panel);
    ASSERT_NE(panel, nullptr) << row.Panel;
    // The search starts at the panel and goes to any depth. A control moved to another panel comes
    // out null, while one moved between group boxes of the same panel still passes.
    auto* control = panel->findChild<QWidget*>(row.Name);
    ASSERT_NE(control, nullptr) << row.Name;
    EXPECT_TRUE(isKind(control, row.Kind)) << row.Name;
    // The whole frame is passed, not the panel, so a label is found wherever it sits in the frame.
    EXPECT_EQ(textOf(&frame, control, row.Kind), QString::fromUtf8(row.Text)) << row.Name;
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(row.Hint)) << row.Name;
    // isEnabled also depends on the parents: a disabled panel or group box would make the enabled
    // rows inside it fail.
    EXPECT_EQ(control->isEnabled(), row.Enabled) << row.Name;
  }
  // Shown values: read-only, their labels grey.
  for (QLineEdit* edit : {frame.edtTotalPlateLoad, frame.edtPlateArea}) {
    EXPECT_TRUE(edit->isReadOnly());
    // A box without a label would pass this loop unnoticed, but the rows of both boxes above have
    // already asked for their label texts.
    for (QLabel* label : frame.findChildren<QLabel*>())
      if (label->buddy() == edit) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::gray));
      }
  }
}

TEST(UIFrame, GridsPagesAndOtherControls) {
  TfrmUIComp frame;
  for (const TGridRow& row : Grids) {
    auto* grid = frame.findChild<TKVGrid*>(row.Name);
    ASSERT_NE(grid, nullptr) << row.Name;
    EXPECT_EQ(grid->ColCount(), int(row.Widths.size())) << row.Name;
    // Column c is matched with the entry at c: for drwgrdJetLayers columns 0 to 3 must be 136, 58,
    // 50 and 35 wide.
    for (size_t c = 0; c < row.Widths.size(); ++c) EXPECT_EQ(grid->ColWidths(int32_t(c)), row.Widths[c]) << row.Name;
    EXPECT_EQ(grid->FixedCols(), row.FixedCols) << row.Name;
    EXPECT_TRUE(grid->Editing()) << row.Name;
  }
  EXPECT_EQ(frame.drwgrdHoleWater->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // ASSERT, since the tab texts below are read by index.
  ASSERT_EQ(frame.pgcBoreHoleData->count(), 2);
  EXPECT_EQ(frame.pgcBoreHoleData->tabText(0), "Грунты");
  EXPECT_EQ(frame.pgcBoreHoleData->tabText(1), "Грунтовые воды");
  // isAncestorOf accepts any depth, so layouts or containers may stand between the page and its
  // grid.
  EXPECT_TRUE(frame.tsHoleSoils->isAncestorOf(frame.drwgrdHoleSoils));
  EXPECT_TRUE(frame.tsHoleWater->isAncestorOf(frame.drwgrdHoleWater));

  EXPECT_FALSE(frame.cbbJetScheme->isEditable());
  ASSERT_EQ(frame.cbbJetScheme->count(), 2);
  EXPECT_EQ(frame.cbbJetScheme->itemText(1), "Треугольник");
  // With two items and "Треугольник" at index 1, this also fixes index 0 as "Квадрат" and the
  // initial choice as the first item.
  EXPECT_EQ(frame.cbbJetScheme->currentText(), "Квадрат");

  // The height is exact, but the width is only a lower bound, because the button widens to fit its
  // caption.
  EXPECT_EQ(frame.btnEditIrregJetField->height(), 55);
  EXPECT_GE(frame.btnEditIrregJetField->width(), 55);
  // At least 30 x 29; wider where the epure's symbol needs it.
  for (QToolButton* b : frame.pnlResDiagramsInstr->findChildren<QToolButton*>()) {
    EXPECT_GE(b->width(), 30);
    EXPECT_EQ(b->height(), 29);
  }
  // Keeps the loop above from passing on an empty list, and matches the nine toggles that Rows
  // gives for pnlResDiagrams.
  EXPECT_EQ(frame.pnlResDiagramsInstr->findChildren<QToolButton*>().size(), 9);
  // The clicks run in sequence: btnSzp goes down, btnS goes down without releasing it, and a
  // second click lifts btnSzp again. click() works on a frame that was never shown, but does
  // nothing on a disabled button.
  frame.btnSzp->click();
  frame.btnS->click();
  EXPECT_TRUE(frame.btnSzp->isChecked() && frame.btnS->isChecked());  // any number can be down
  frame.btnSzp->click();
  EXPECT_FALSE(frame.btnSzp->isChecked());
  // isHidden asks whether the widget itself was hidden. isVisible would be false for any child
  // here, because the frame is not shown.
  EXPECT_TRUE(frame.redtPntRep->isHidden());

  EXPECT_TRUE(frame.redtResReport->isReadOnly());
  EXPECT_EQ(frame.redtResReport->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_EQ(frame.redtResReport->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(frame.redtResReport->minimumHeight(), 20);
  // QFontInfo describes the font that was really matched, not the one requested, so this needs a
  // fixed-pitch font on the machine that runs the test.
  EXPECT_TRUE(QFontInfo(frame.redtResReport->font()).fixedPitch());

  EXPECT_EQ(frame.tvModel->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(frame.tvModel->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(frame.tvModel->indentation(), 19);
  EXPECT_EQ(frame.tvModel->frameShape(), QFrame::NoFrame);
  EXPECT_FALSE(frame.isVisible());
}

// The placement switch of the irregular field was a blank grey square, pressed for a new field: a user took it
// for nothing and switched placement off. It carries a picture and a word under it, and keeps its hint.
TEST(UIFrame, IrregularJetPlacementToggleHasIconAndHint) {
  TfrmUIComp frame;
  QToolButton* button = frame.btnEditIrregJetField;
  // Checked first, because a null icon would give an empty image and make the colour count below
  // pointless.
  ASSERT_FALSE(button->icon().isNull());
  EXPECT_EQ(button->text(), "Колонны");
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  // The caption read "Ко…ны" in a square too narrow for it: the button is as wide as its word needs.
  EXPECT_GE(button->width(), button->sizeHint().width());
  EXPECT_FALSE(button->toolTip().isEmpty());
  // The picture is no blank: it holds several colours.
  const QImage icon = button->icon().pixmap(QSize(28, 28)).toImage();
  // Distinct pixel values, alpha included: a square of one flat colour gives 1 and a flat square
  // with a border of another colour 2, both below the 4 needed to pass.
  std::set<QRgb> colours;
  // The bounds come from the image and not from the 28 asked for, as the pixmap returned may have
  // another size, for instance on a scaled screen.
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
  EXPECT_GT(colours.size(), 3u);
}

TEST(UIFrame, PileEditingStateMovesItsButton) {
  TfrmUIComp frame;
  frame.SetEditorButtonState(editor::esIrregJetFieldPileEdit, true);
  EXPECT_TRUE(frame.btnEditIrregJetField->isChecked());
  // With the button down, switching off any other state must leave it down. The loop counts on the
  // state values running without gaps from 0 up to MdlEditorStateTypeCount.
  for (int32_t s = 0; s < editor::MdlEditorStateTypeCount; ++s)
    if (s != editor::esIrregJetFieldPileEdit) {
      frame.SetEditorButtonState(editor::TMdlEditorStateType(s), false);
    }
  EXPECT_TRUE(frame.btnEditIrregJetField->isChecked());
  frame.SetEditorButtonState(editor::esIrregJetFieldPileEdit, false);
  EXPECT_FALSE(frame.btnEditIrregJetField->isChecked());
  // The loop above sent only false, so this covers the other direction: switching on a different
  // state must not press the button.
  frame.SetEditorButtonState(editor::esJetFields, true);
  EXPECT_FALSE(frame.btnEditIrregJetField->isChecked());
}

// Each panel renders; with RV_PANEL_PICTURES set, the pictures are written there to be looked at.
TEST(UIFrame, PanelsRender) {
  TfrmUIComp frame;
  // Gives an empty string when the variable is not set, and the pictures are then rendered but not
  // saved. The folder has to exist already, since saving does not create it.
  const QString folder = qEnvironmentVariable("RV_PANEL_PICTURES");
  for (const char* name : Panels) {
    auto* panel = frame.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    // Without a parent the panel is a window of its own, so the frame's layout no longer decides
    // its size. Until it is handed back, the frame does not own it.
    panel->setParent(nullptr);
    // Takes the larger value in each direction: a hint of 200 x 300 becomes 280 x 300, so a panel
    // with a small or invalid hint still gets a usable area.
    panel->resize(panel->sizeHint().expandedTo(QSize(280, 120)));
    // grab paints into a pixmap without showing the panel.
    const QPixmap picture = panel->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    if (!folder.isEmpty()) picture.save(QDir(folder).filePath(QString(name) + ".png"));
    // Gives ownership back, so the frame's destructor deletes the panel.
    panel->setParent(&frame);
  }
  // A grid with content: centred header cells, a grey column, a selected range and the current cell.
  struct TVertices : TKVGridDataAdapter {
    // As many columns as drwgrdPlatePnts has widths in Grids.
    int32_t GetColCount() override { return 3; }
    // Row 0 is the header, which leaves rows 1 to 11 for the vertices.
    int32_t GetRowCount() override { return 12; }
    std::string GetData(int32_t ACol, int32_t ARow) override {
      if (ARow == 0) return ACol == 0 ? "№" : ACol == 1 ? "x, м" : "y, м";
      // The ",25" belongs to the coordinate branch only. Row 3 reads "3", "500009,25",
      // "500009,25": six digits and a fraction, to show how long coordinates fit the columns.
      return ACol == 0 ? std::to_string(ARow) : std::to_string(500000 + ARow * 3) + ",25";
    }
    std::optional<QBrush> GetCellBrush(int32_t ACol, int32_t ARow) override {
      // Grey from row 1 down in the last column; the header cell above it and the other columns
      // return no brush.
      return ACol == 2 && ARow > 0 ? std::optional<QBrush>(QColor(0xEA, 0xEA, 0xEA)) : std::nullopt;
    }
    void GetTextFormat(int32_t ACol, int32_t ARow, uint32_t& Format) override {
      // The parentheses choose the horizontal alignment first, and the other two flags are then
      // added to either choice: cell (1, 0) is centred, cell (1, 4) is set to the right.
      Format = (ARow == 0 || ACol == 0 ? painters::DT_CENTER : painters::DT_RIGHT) | painters::DT_VCENTER |
               painters::DT_SINGLELINE;
    }
    void GetCellMargins(int32_t, int32_t, QMargins& Margins) override { Margins = QMargins(3, 0, 3, 0); }
  };
  TKVGrid* grid = frame.drwgrdPlatePnts;
  // Comes before the current row and the selection are set, because both refer to rows that this
  // adapter supplies.
  grid->SetData(common::Make<TVertices>());
  grid->setParent(nullptr);
  // The three columns take 64 + 104 + 79 = 247 pixels, so a width of 270 leaves 23 for the frame
  // and a scroll bar.
  grid->resize(270, 200);
  grid->SetRow(3);
  // Model rows 2 to 4 in columns 1 and 2, six cells. The Select flag adds them to the selection
  // without clearing what is already selected.
  grid->selectionModel()->select(QItemSelection(grid->model()->index(2, 1), grid->model()->index(4, 2)),
                                 QItemSelectionModel::Select);
  const QPixmap picture = grid->grab();
  EXPECT_FALSE(picture.isNull());
  if (!folder.isEmpty()) picture.save(QDir(folder).filePath("drwgrdPlatePnts.png"));
  // Back under its group box, so that it is deleted together with the frame.
  grid->setParent(frame.gbPlatePnts);
}

}  // namespace

// The epure toggles are no grey squares: each shows its epure's symbol, whole within the button, and its hint.
TEST(UIFrame, EpureTogglesShowTheirSymbolAndHint) {
  TfrmUIComp frame;
  const std::pair<const char*, const char*> buttons[] = {
      {"btnSzp", "σzp"}, {"btnSzgSat", "σzg'"}, {"btnSzgWater", "σw"}, {"btnSzg", "σzg"}, {"btnKSzg", "kσzg"},
      {"btnSzgamma", "σzγ"}, {"btnDefModEff", "E"}, {"btnSV", "V"}, {"btnS", "S"}};
  QStringList texts;
  for (const auto& [name, text] : buttons) {
    // Searched inside the button strip only, so a toggle placed elsewhere on the panel counts as
    // missing.
    auto* button = frame.pnlResDiagramsInstr->findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), QString::fromUtf8(text)) << name;
    EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    // Compares the drawn width of the symbol plus 4 pixels with the button: a symbol 26 wide just
    // fits the minimum of 30, and one of 27 needs a button of at least 31.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 4, button->width()) << name;
    texts << button->text();
  }
  // Nine texts remain only if no two toggles share a symbol, which also guards the table above
  // against a symbol entered twice.
  texts.removeDuplicates();
  EXPECT_EQ(texts.size(), 9);
}
