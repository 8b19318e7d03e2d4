/*
 * Builds the widgets of the editor's frame: property panels for boreholes, plates, loads and jet
 * fields, entry bars for coordinates and transforms, and the results and model tree. The
 * constructor runs one Create method per family of panels, and these put the panels together from
 * the small helpers at the top, which create a widget, name it and place it in a layout. The
 * pointers are kept in members for other code to fill and connect, while Qt's parent-child tree
 * owns the widgets. No signal is connected here, and the frame gets no layout of its own, so the
 * panels are placed and shown from elsewhere.
 */
#include "Unit_UIFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace app {

namespace {

// The captions are UTF-8 literals with Cyrillic and Greek letters, so they are decoded explicitly.
QString qs(const char* Text) { return QString::fromUtf8(Text); }

// "edtHoleX" -> "lblHoleX": the label beside an edit box or combo is named after it.
QString labelName(const char* ControlName) { return "lbl" + qs(ControlName).mid(3); }

// A panel of the frame: its parts stack from the top, under a bold title when it has one.
QVBoxLayout* makePanel(QWidget* Frame, QWidget*& Panel, const char* Name, const char* Title) {
  // Panel is a reference to the caller's member, so it is already set when the caller goes on to
  // make children for it.
  Panel = new QWidget(Frame);
  Panel->setObjectName(qs(Name));
  auto* layout = new QVBoxLayout(Panel);
  // Spare height collects below the parts instead of spreading them apart.
  layout->setAlignment(Qt::AlignTop);
  // An empty title gives a panel without a label. The pointer itself must not be null, because it
  // is read here.
  if (*Title) {
    auto* title = new QLabel(qs(Title), Panel);
    // The three-letter prefix is replaced: "pnlPlate" gives "lblPlateTitle".
    title->setObjectName("lbl" + qs(Name).mid(3) + "Title");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    // A long title goes on to a second line rather than being cut at the panel's edge.
    title->setWordWrap(true);
    layout->addWidget(title);
  }
  return layout;
}

// A bar panel: its parts left to right.
QHBoxLayout* makeBar(QWidget* Frame, QWidget*& Panel, const char* Name) {
  Panel = new QWidget(Frame);
  Panel->setObjectName(qs(Name));
  // Making the layout with the panel as its parent installs it there, so widgets added to it
  // become children of the panel.
  return new QHBoxLayout(Panel);
}

QGroupBox* addGroup(QVBoxLayout* Layout, const char* Name, const char* Title) {
  // The group starts without a parent; adding it to a layout that is installed on a panel makes it
  // that panel's child.
  auto* group = new QGroupBox(qs(Title));
  group->setObjectName(qs(Name));
  Layout->addWidget(group);
  return group;
}

// The first call for a group installs the form and later calls find it again, so fields can be
// added one by one. A widget holds only one layout: a group used with formOf must not be used with
// stackOf, or the second layout would not be installed.
QFormLayout* formOf(QGroupBox* Group) {
  if (auto* form = qobject_cast<QFormLayout*>(Group->layout())) return form;
  return new QFormLayout(Group);
}

// Works like formOf for a vertical stack. It lets addLayersGroup reach the stack that addGridGroup
// has already filled.
QVBoxLayout* stackOf(QGroupBox* Group) {
  if (auto* stack = qobject_cast<QVBoxLayout*>(Group->layout())) return stack;
  return new QVBoxLayout(Group);
}

QLabel* makeLabel(QWidget* Parent, QWidget* Buddy, const char* ControlName, const char* Text) {
  auto* label = new QLabel(qs(Text), Parent);
  label->setObjectName(labelName(ControlName));
  // The buddy gets the focus through the label's shortcut, if its text has one, so the control has
  // to exist before its label.
  label->setBuddy(Buddy);
  return label;
}

QLineEdit* makeEdit(QWidget* Parent, const char* Name, const char* Hint) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(qs(Name));
  // An empty hint means no tooltip; a null pointer is not accepted.
  if (*Hint) edit->setToolTip(qs(Hint));
  return edit;
}

// An edit box with its label on the left, in a group's form.
QLineEdit* addEdit(QGroupBox* Group, const char* Name, const char* Label, const char* Hint) {
  QLineEdit* edit = makeEdit(Group, Name, Hint);
  // formOf creates the group's form for its first field, and each later field goes into a new row
  // below.
  formOf(Group)->addRow(makeLabel(Group, edit, Name, Label), edit);
  return edit;
}

// An edit box shown but never typed into, its label in grey.
QLineEdit* addShownValue(QGroupBox* Group, const char* Name, const char* Label) {
  QLineEdit* edit = addEdit(Group, Name, Label, "");
  // Neither setting stops the program from calling setText, so the value can still be filled in
  // from code.
  edit->setReadOnly(true);
  edit->setEnabled(false);
  // addEdit has just put a label beside this field in the same form, so the lookup finds it.
  auto* label = qobject_cast<QLabel*>(formOf(Group)->labelForField(edit));
  // palette() returns a constant reference, so a copy is changed and then set back on the label.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::gray);
  label->setPalette(palette);
  return edit;
}

// An edit box with its label in a bar.
QLineEdit* addBarEdit(QHBoxLayout* Bar, QWidget* Panel, const char* Name, const char* Label, const char* Hint) {
  QLineEdit* edit = makeEdit(Panel, Name, Hint);
  // The limit keeps several short numeric fields side by side in one bar.
  edit->setMaximumWidth(90);
  Bar->addWidget(makeLabel(Panel, edit, Name, Label));
  Bar->addWidget(edit);
  return edit;
}

QPushButton* makeButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = "") {
  auto* button = new QPushButton(qs(Caption), Parent);
  button->setObjectName(qs(Name));
  if (*Hint) button->setToolTip(qs(Hint));
  return button;
}

// A button that stays down until pressed again.
QToolButton* makeToggle(QWidget* Parent, const char* Name, const char* Hint, QSize Size) {
  auto* button = new QToolButton(Parent);
  button->setObjectName(qs(Name));
  button->setToolTip(qs(Hint));
  button->setCheckable(true);
  // Buttons with the same parent stay independent: pressing one does not release another.
  button->setAutoExclusive(false);
  // Callers that need more room for a caption widen the button afterwards; the height stays as
  // given.
  button->setFixedSize(Size);
  return button;
}

// The picture of the irregular field's placement button: four columns seen from above and a fifth being set
// down (a plus), in the colours of the plan's jet columns.
QIcon columnPlacementIcon() {
  // Drawn at 32 by 32 pixels; the button that uses the icon shows it at 28.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(60, 60, 60), 1.5));
  painter.setBrush(QColor(150, 150, 150));
  // Three grey discs of radius 5 take three corners, and the larger green one of radius 7 takes
  // the fourth at (22, 22).
  for (const auto& [x, y] : {std::pair{8, 8}, {20, 8}, {8, 20}})
    painter.drawEllipse(QPointF(x, y), 5, 5);
  painter.setBrush(QColor(90, 160, 90));
  painter.drawEllipse(QPointF(22, 22), 7, 7);
  painter.setPen(QPen(Qt::white, 2.5));
  // The white strokes run from 17.5 to 26.5, which is 4.5 to each side of the centre at 22, so the
  // plus stays inside the green disc.
  painter.drawLine(QPointF(22, 17.5), QPointF(22, 26.5));
  painter.drawLine(QPointF(17.5, 22), QPointF(26.5, 22));
  return QIcon(pixmap);
}

// An editable grid with its column count and widths.
TKVGrid* makeGrid(QWidget* Parent, const char* Name, std::initializer_list<int> Widths) {
  auto* grid = new TKVGrid(Parent);
  grid->setObjectName(qs(Name));
  // The number of widths is the number of columns: {191, 70} gives two. The count is set first so
  // that the columns exist when their widths are assigned from 0 on.
  grid->SetColCount(int32_t(Widths.size()));
  int32_t col = 0;
  for (const int width : Widths) grid->SetColWidths(col++, width);
  grid->SetEditing(true);
  return grid;
}

// A button at the foot of a panel.
QPushButton* addButton(QBoxLayout* Layout, QWidget* Panel, const char* Name, const char* Caption,
                       const char* Hint = "") {
  // Taking a QBoxLayout lets one helper serve both the vertical panels and the horizontal bars,
  // such as the one with btnCloseContour.
  QPushButton* button = makeButton(Panel, Name, Caption, Hint);
  Layout->addWidget(button);
  return button;
}

// A group holding one grid.
TKVGrid* addGridGroup(QVBoxLayout* Layout, QGroupBox*& Group, const char* GroupName, const char* Title,
                      const char* GridName, std::initializer_list<int> Widths) {
  // Group is assigned first because the grid is created as its child.
  Group = addGroup(Layout, GroupName, Title);
  TKVGrid* grid = makeGrid(Group, GridName, Widths);
  stackOf(Group)->addWidget(grid);
  return grid;
}

// The layer data of a jet field: the button that copies the current layer's data to all, above the grid.
TKVGrid* addLayersGroup(QVBoxLayout* Layout, QGroupBox*& Group, const char* GroupName, QPushButton*& Button,
                        const char* ButtonName, const char* ButtonHint, const char* GridName) {
  // Both jet panels use these four columns, so a change of the widths here applies to the regular
  // and the irregular field alike.
  TKVGrid* grid = addGridGroup(Layout, Group, GroupName, "Характеристики в слоях", GridName, {136, 58, 50, 35});
  Button = makeButton(Group, ButtonName, "Единые параметры", ButtonHint);
  // The grid is already in the stack, so the button is inserted at position 0 to stand above it.
  // Left alignment keeps it at its own width instead of the group's.
  stackOf(Group)->insertWidget(0, Button, 0, Qt::AlignLeft);
  return grid;
}

// One prompt shared by the move, scale and rotation bars through makePromptBar.
const char* const MoveText = "Введите величины смещений или укажите стартовую и конечную точки мышью";

QLabel* makeText(QWidget* Parent, const char* Name, const char* Text) {
  auto* label = new QLabel(qs(Text), Parent);
  label->setObjectName(qs(Name));
  label->setWordWrap(true);
  return label;
}

// A bar panel of a transform: its fields left to right, and under them its prompt across the whole bar, wrapped
// at the bar's width. Beside the fields the prompt had only what they leave of a small window's plan, too little
// for its longer words, which were cut.
QHBoxLayout* makePromptBar(QWidget* Frame, QWidget*& Panel, const char* Name, const char* PromptName) {
  Panel = new QWidget(Frame);
  Panel->setObjectName(qs(Name));
  auto* rows = new QVBoxLayout(Panel);
  // The bar stands above the plan: no more margin than the fields need.
  rows->setContentsMargins(6, 3, 6, 3);
  // The row of fields is made without a parent and is taken over by the column in the next step.
  auto* fields = new QHBoxLayout;
  rows->addLayout(fields);
  rows->addWidget(makeText(Panel, PromptName, MoveText));
  // Only the upper row is returned, so what the caller adds lands beside the other fields and not
  // under the prompt.
  return fields;
}

}  // namespace

// The order of the calls is the order in which the panels become children, which also gives their
// initial stacking and tab order.
TfrmUIComp::TfrmUIComp(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmUIComp");
  CreateBoreHolePanel();
  CreatePlatePanel();
  CreateEntryBars();
  CreateLoadPanels();
  CreateJetPanels();
  CreateResultPanels();
}

// Only the column placement state has a button to show it; other states are ignored. setChecked
// emits toggled but not clicked, so code listening to clicked does not take this for a press by
// the user.
void TfrmUIComp::SetEditorButtonState(editor::TMdlEditorStateType MdlEditorState, bool Active) {
  if (MdlEditorState == editor::esIrregJetFieldPileEdit) btnEditIrregJetField->setChecked(Active);
}

void TfrmUIComp::CreateBoreHolePanel() {
  QVBoxLayout* panel = makePanel(this, pnlBoreHole, "pnlBoreHole", "Скважина");
  gbHoleCommon = addGroup(panel, "gbHoleCommon", "Общие");
  // The group has no layout until this first field; the call creates the form that the following
  // fields share.
  edtHoleCaption = addEdit(gbHoleCommon, "edtHoleCaption", "Наименование", "Наименование скважины");
  edtHoleX = addEdit(gbHoleCommon, "edtHoleX", "x, м", "х - координата устья скважины");
  edtHoleY = addEdit(gbHoleCommon, "edtHoleY", "y, м", "y - координата устья скважины");
  edtHoleZ = addEdit(gbHoleCommon, "edtHoleZ", "Отметка устья, м", "Отметка устья скважины");

  pgcBoreHoleData = new QTabWidget(pnlBoreHole);
  pgcBoreHoleData->setObjectName("pgcBoreHoleData");
  panel->addWidget(pgcBoreHoleData);
  // Makes one tab page and returns its layout. The page has no parent until addTab hands it to the
  // tab widget, and the member is set at once, so that the buttons made next can use it as their
  // parent.
  const auto page = [this](QWidget*& Page, const char* Name, const char* Caption) {
    Page = new QWidget;
    Page->setObjectName(qs(Name));
    pgcBoreHoleData->addTab(Page, qs(Caption));
    return new QVBoxLayout(Page);
  };
  QVBoxLayout* soils = page(tsHoleSoils, "tsHoleSoils", "Грунты");
  btnHoleSoilDel = makeButton(tsHoleSoils, "btnHoleSoilDel", "Удалить слой");
  btnHoleSoilAdd = makeButton(tsHoleSoils, "btnHoleSoilAdd", "Добавить слой в конец списка");
  btnHoleSoilInsert = makeButton(tsHoleSoils, "btnHoleSoilInsert", "Вставить слой в текущей позиции");
  drwgrdHoleSoils = makeGrid(tsHoleSoils, "drwgrdHoleSoils", {191, 70});
  // The list gives the order from top to bottom. The casts bring the elements to one pointer type;
  // without them the type of the braced list could not be deduced.
  for (QWidget* w : {static_cast<QWidget*>(btnHoleSoilDel), static_cast<QWidget*>(btnHoleSoilAdd),
                     static_cast<QWidget*>(btnHoleSoilInsert), static_cast<QWidget*>(drwgrdHoleSoils)})
    soils->addWidget(w);
  QVBoxLayout* water = page(tsHoleWater, "tsHoleWater", "Грунтовые воды");
  btnHoleWaterDel = makeButton(tsHoleWater, "btnHoleWaterDel", "Удалить слой");
  btnHoleWaterAdd = makeButton(tsHoleWater, "btnHoleWaterAdd", "Добавить слой в конец списка");
  btnHoleWaterIns = makeButton(tsHoleWater, "btnHoleWaterIns", "Вставить слой в текущей позиции");
  drwgrdHoleWater = makeGrid(tsHoleWater, "drwgrdHoleWater", {80, 85, 76});
  // No fixed columns, so the first of the three scrolls and is edited like the others.
  drwgrdHoleWater->SetFixedCols(0);
  // With the scroll bar there from the start, the width left for the columns does not change as
  // layers are added.
  drwgrdHoleWater->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The minimum height holds HoleLayerRowsShown rows, one row more and the frame on both sides.
  // With a row height of 20 and a frame of 1, n rows need 20 * (n + 1) + 2 pixels.
  for (TKVGrid* grid : {drwgrdHoleSoils, drwgrdHoleWater})
    grid->setMinimumHeight((HoleLayerRowsShown + 1) * grid->DefaultRowHeight() + 2 * grid->frameWidth());
  for (QWidget* w : {static_cast<QWidget*>(btnHoleWaterDel), static_cast<QWidget*>(btnHoleWaterAdd),
                     static_cast<QWidget*>(btnHoleWaterIns), static_cast<QWidget*>(drwgrdHoleWater)})
    water->addWidget(w);

  pbHolePaint = new QWidget(pnlBoreHole);
  pbHolePaint->setObjectName("pbHolePaint");
  // Keeps the drawing area from being squeezed flat by the tabs above it.
  pbHolePaint->setMinimumHeight(150);
  panel->addWidget(pbHolePaint);
  btnHoleDel = addButton(panel, pnlBoreHole, "btnHoleDel", "Удалить скважину");
}

void TfrmUIComp::CreatePlatePanel() {
  QVBoxLayout* panel = makePanel(this, pnlPlate, "pnlPlate", "Плита");
  gbPlateCommon = addGroup(panel, "gbPlateCommon", "Общие");
  edtPlateCaption = addEdit(gbPlateCommon, "edtPlateCaption", "Наименование", "Наименование плиты");
  edtPlateDepth = addEdit(gbPlateCommon, "edtPlateDepth", "Отметка подошвы, м", "Отметка подошвы плиты");
  edtPlateLoading =
      addEdit(gbPlateCommon, "edtPlateLoading", "Давление на плиту, кПа", "Величина равномерного давления на плиту");
  // This and the area below are results, not input: they appear greyed out and are meant to be
  // filled from code.
  edtTotalPlateLoad = addShownValue(gbPlateCommon, "edtTotalPlateLoad", "Нагрузка от давления, кН");
  edtPlateArea = addShownValue(gbPlateCommon, "edtPlateArea", "Площадь плиты, м²");
  // The same three widths serve the vertex grids of the plate, the area load and the regular jet
  // field, so the tables look alike on the three panels.
  drwgrdPlatePnts =
      addGridGroup(panel, gbPlatePnts, "gbPlatePnts", "Координаты вершин", "drwgrdPlatePnts", {64, 104, 79});
  gbPlateStiffness = addGroup(panel, "gbPlateStiffness", "Жесткостные характеристики");
  edtPlateE = addEdit(gbPlateStiffness, "edtPlateE", "Модуль упругости, МПа", "Модуль упругости плиты, МПа");
  edtPlate_v = addEdit(gbPlateStiffness, "edtPlate_v", "Коэффициент Пуассона", "Коэффициент Пуассона плиты");
  // The thickness is entered in millimetres, as its label says.
  edtPlateH = addEdit(gbPlateStiffness, "edtPlateH", "Толщина плиты, мм", "Толщина плиты, мм");
  btnPlateDel = addButton(panel, pnlPlate, "btnPlateDel", "Удалить плиту");
}

void TfrmUIComp::CreateEntryBars() {
  QHBoxLayout* xy = makeBar(this, pnlXYEnter, "pnlXYEnter");
  edtXEnter = addBarEdit(xy, pnlXYEnter, "edtXEnter", "x, м ", "х - координата точки");
  edtYEnter = addBarEdit(xy, pnlXYEnter, "edtYEnter", "y, м ", "y - координата точки");
  // The button goes straight into the bar after the two fields, before the stretch that closes the
  // row.
  btnCloseContour = addButton(xy, pnlXYEnter, "btnCloseContour", "Замкнуть контур", "Замкнуть контур и создать объект");
  // The stretch takes up the remaining width, so the fields stay together on the left. The other
  // bars below end the same way.
  xy->addStretch();

  // The prompt is already placed under the returned row, so the fields can be added as in a plain
  // bar.
  QHBoxLayout* move = makePromptBar(this, pnldXdYEnter, "pnldXdYEnter", "lbldXdYEnterText");
  edtdXEnter = addBarEdit(move, pnldXdYEnter, "edtdXEnter", "dx, м ", "Величина смещения вдоль оси х");
  edtdYEnter = addBarEdit(move, pnldXdYEnter, "edtdYEnter", "dy, м ", "Величина смещения вдоль оси y");
  move->addStretch();

  QHBoxLayout* scale = makePromptBar(this, pnlScale, "pnlScale", "lblScaleText");
  edtScaleXEnter = addBarEdit(scale, pnlScale, "edtScaleXEnter", "x, м ", "х - координата отсчетной точки");
  edtScaleYEnter = addBarEdit(scale, pnlScale, "edtScaleYEnter", "y, м ", "y - координата отсчетной точки");
  // A factor rather than a coordinate; the two fields before it give the point that stays as the
  // reference.
  edtScaleCoefEnter = addBarEdit(scale, pnlScale, "edtScaleCoefEnter", "Масштаб", "Величина масштабного коэффициента");
  scale->addStretch();

  QHBoxLayout* rot = makePromptBar(this, pnlRot, "pnlRot", "lblRotText");
  edtRotXEnter = addBarEdit(rot, pnlRot, "edtRotXEnter", "x, м", "х - координата центра вращения");
  edtRotYEnter = addBarEdit(rot, pnlRot, "edtRotYEnter", "y, м", "y - координата центра вращения");
  // The angle is entered in degrees, as the label says; code that passes it to trigonometric
  // functions has to convert it.
  edtRotAngle = addBarEdit(rot, pnlRot, "edtRotAngle", "Угол, град.", "Величина угла поворота");
  rot->addStretch();
}

void TfrmUIComp::CreateLoadPanels() {
  // The three load panels follow one pattern: parameter groups first and the delete button last.
  // Each panel keeps its own layout variable, so a part added to the wrong one would turn up on
  // another panel.
  QVBoxLayout* plgn = makePanel(this, pnlPlgnLoad, "pnlPlgnLoad", "Нагрузка на область");
  gbPlgnLoadParams = addGroup(plgn, "gbPlgnLoadParams", "Параметры");
  edtPlgnLoading =
      addEdit(gbPlgnLoadParams, "edtPlgnLoading", "Давление, кПа", "Величина равномерной нагрузки на область");
  drwgrdPlgnLoadPnts =
      addGridGroup(plgn, gbPlgnLoadPnts, "gbPlgnLoadPnts", "Координаты вершин", "drwgrdPlgnLoadPnts", {64, 104, 79});
  btnPlgnLoadDel = addButton(plgn, pnlPlgnLoad, "btnPlgnLoadDel", "Удалить нагрузку");

  QVBoxLayout* load = makePanel(this, pnlLoad, "pnlLoad", "Усилие в точке");
  gbLoadCoords = addGroup(load, "gbLoadCoords", "Координаты");
  edtLoadX = addEdit(gbLoadCoords, "edtLoadX", "x, м", "x-координата точки приложения усилия, м");
  edtLoadY = addEdit(gbLoadCoords, "edtLoadY", "y, м", "y-координата точки приложения усилия, м");
  gbLoadParams = addGroup(load, "gbLoadParams", "Параметры");
  edtLoadValue = addEdit(gbLoadParams, "edtLoadValue", "Сила Fz, кН", "Вертикильная составляющая силы, кН");
  edtLoadMx = addEdit(gbLoadParams, "edtLoadMx", "Момент Mx, кН·м", "Величина момента относительно оси х, кН·м");
  edtLoadMy = addEdit(gbLoadParams, "edtLoadMy", "Момент My, кН·м", "Величина момента относительно оси y, кН·м");
  btnPntLoadDel = addButton(load, pnlLoad, "btnPntLoadDel", "Удалить усилие");

  QVBoxLayout* line = makePanel(this, pnlLineLoad, "pnlLineLoad", "Усилие на линию");
  gbLineLoadCoords = addGroup(line, "gbLineLoadCoords", "Координаты");
  edtLineLoadX1 = addEdit(gbLineLoadCoords, "edtLineLoadX1", "x1, м", "х - координата первой точки");
  edtLineLoadY1 = addEdit(gbLineLoadCoords, "edtLineLoadY1", "y1, м", "y - координата первой точки");
  edtLineLoadX2 = addEdit(gbLineLoadCoords, "edtLineLoadX2", "x2, м", "х - координата второй точки");
  edtLineLoadY2 = addEdit(gbLineLoadCoords, "edtLineLoadY2", "y2, м", "y - координата второй точки");
  gbLineLoadParams = addGroup(line, "gbLineLoadParams", "Параметры");
  // q1 belongs to the point x1, y1 and q2 to x2, y2. Code that swaps the two ends must swap the
  // loads as well.
  edtLineLoadF1 =
      addEdit(gbLineLoadParams, "edtLineLoadF1", "q1, кН/м", "Величина распределенной нагрузки в первой точке");
  edtLineLoadF2 =
      addEdit(gbLineLoadParams, "edtLineLoadF2", "q2, кН/м", "Величина распределенной нагрузки во второй точке");
  btnLineLoadDel = addButton(line, pnlLineLoad, "btnLineLoadDel", "Удалить усилие");
}

void TfrmUIComp::CreateJetPanels() {
  QVBoxLayout* jet = makePanel(this, pnlJet, "pnlJet", "Грунтоцементные сваи (регулярное поле)");
  gbJetParams = addGroup(jet, "gbJetParams", "Параметры");
  edtJetDepth = addEdit(gbJetParams, "edtJetDepth", "Отметка верха, м", "Отметка верха сваи");
  edtJetLength = addEdit(gbJetParams, "edtJetLength", "Длина, м", "Длина сваи");
  edtJetStep = addEdit(gbJetParams, "edtJetStep", "Шаг, м", "Шаг установки сваи");
  // No helper covers a combo box, so it is made by hand and joined to the form with the same kind
  // of label as the edit boxes.
  cbbJetScheme = new QComboBox(gbJetParams);
  cbbJetScheme->setObjectName("cbbJetScheme");
  // The position is the value that readers of the combo get: 0 for the square scheme, 1 for the
  // triangular. New schemes belong at the end, so that these indices keep their meaning.
  cbbJetScheme->addItems({qs("Квадрат"), qs("Треугольник")});
  cbbJetScheme->setCurrentIndex(0);
  formOf(gbJetParams)->addRow(makeLabel(gbJetParams, cbbJetScheme, "cbbJetScheme", "Схема установки"), cbbJetScheme);
  // The number of columns is not for typing. The box is disabled, but unlike addShownValue this
  // leaves its label in the normal colour.
  edtJetCount = addEdit(gbJetParams, "edtJetCount", "Количество колонн", "");
  edtJetCount->setEnabled(false);
  drwgrdJetCoords =
      addGridGroup(jet, gbJetCoords, "gbJetCoords", "Координаты вершин", "drwgrdJetCoords", {64, 104, 79});
  // Besides returning the grid, the call sets gbJetLayers and the clone button through references.
  drwgrdJetLayers =
      addLayersGroup(jet, gbJetLayers, "gbJetLayers", btnJetFieldCloneLayerData, "btnJetFieldCloneLayerData",
                     "Применить характеристики ко всем слоям", "drwgrdJetLayers");
  btnJetFieldDel = addButton(jet, pnlJet, "btnJetFieldDel", "Удалить");

  QVBoxLayout* irr = makePanel(this, pnlIrrJet, "pnlIrrJet", "Грунтоцементные сваи (нерегулярное поле)");
  gbIrrJetParams = addGroup(irr, "gbIrrJetParams", "Параметры");
  edtIrrJetDepth = addEdit(gbIrrJetParams, "edtIrrJetDepth", "Отметка верха, м", "Отметка верха сваи");
  edtIrrJetLength = addEdit(gbIrrJetParams, "edtIrrJetLength", "Длина, м", "Длина сваи");
  edtIrrJetCount = addEdit(gbIrrJetParams, "edtIrrJetCount", "Количество колонн", "");
  edtIrrJetCount->setEnabled(false);
  gbIrrJetCoords = addGroup(irr, "gbIrrJetCoords", "Координаты колонн");
  // Laid out by hand to put the grid and the toggle side by side. The group now has its one
  // layout, so formOf and stackOf must not be used on it.
  auto* coords = new QHBoxLayout(gbIrrJetCoords);
  drwgrdIrrJetCoords = makeGrid(gbIrrJetCoords, "drwgrdIrrJetCoords", {62, 62, 62});
  btnEditIrregJetField = makeToggle(gbIrrJetCoords, "btnEditIrregJetField",
                                    "Режим редактирования положения и состава колонн", QSize(55, 55));
  // A picture and a word, so that the button reads as the switch of column placement, pressed or not.
  btnEditIrregJetField->setIcon(columnPlacementIcon());
  btnEditIrregJetField->setIconSize(QSize(28, 28));
  // The icon, its size, the text and the style are all set before the width is worked out below,
  // because sizeHint takes them into account.
  btnEditIrregJetField->setText(qs("Колонны"));
  btnEditIrregJetField->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // As wide as its word needs where the font's word is wider than the square: the caption is never cut.
  btnEditIrregJetField->setFixedWidth(std::max(55, btnEditIrregJetField->sizeHint().width()));
  coords->addWidget(drwgrdIrrJetCoords);
  // Top alignment keeps the button level with the first rows when the grid grows taller.
  coords->addWidget(btnEditIrregJetField, 0, Qt::AlignTop);
  drwgrdIrrJetLayers = addLayersGroup(irr, gbIrrJetLayers, "gbIrrJetLayers", btnIrrJetFieldCloneLayerData,
                                      "btnIrrJetFieldCloneLayerData", "Применить текущие характеристики ко всем слоям",
                                      "drwgrdIrrJetLayers");
  btnIrrJetFieldDel = addButton(irr, pnlIrrJet, "btnIrrJetFieldDel", "Удалить", "Удаление поля Jet");
}

void TfrmUIComp::CreateResultPanels() {
  pnlResDiagrams = new QWidget(this);
  pnlResDiagrams->setObjectName("pnlResDiagrams");
  auto* diagrams = new QVBoxLayout(pnlResDiagrams);
  // The title starts empty; its text depends on the point being shown and is set from elsewhere.
  pnlResDiagramsTitle = new QLabel(pnlResDiagrams);
  pnlResDiagramsTitle->setObjectName("pnlResDiagramsTitle");
  // font() gives a constant reference, so a copy is made bold and set back.
  QFont bold = pnlResDiagramsTitle->font();
  bold.setBold(true);
  pnlResDiagramsTitle->setFont(bold);
  // The point's site coordinates are long: in the narrow information panel they wrap rather than lose the y.
  pnlResDiagramsTitle->setWordWrap(true);
  diagrams->addWidget(pnlResDiagramsTitle);
  pnlResDiagramsInstr = new QWidget(pnlResDiagrams);
  pnlResDiagramsInstr->setObjectName("pnlResDiagramsInstr");
  auto* bar = new QHBoxLayout(pnlResDiagramsInstr);
  // No margins and a gap of one pixel let the row of buttons fit a narrow panel.
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(1);
  // Each button toggles on its own, so that any number of epures can be shown.
  // Each button names its epure with the engineer's short symbol; the hint says it in full.
  const auto epure = [this, bar](const char* Name, const char* Text, const char* Hint) {
    // 30 by 29 is the smallest size; the width is adjusted below once the caption is known.
    QToolButton* button = makeToggle(pnlResDiagramsInstr, Name, Hint, QSize(30, 29));
    button->setText(qs(Text));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Long captions widen the button by their own width plus 8 pixels: a text of 34 gives 42,
    // while a text of 12 keeps the 30. The height is untouched.
    button->setFixedWidth(std::max(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8));
    bar->addWidget(button);
    return button;
  };
  // The order of these calls is the order of the buttons from left to right.
  btnSzp = epure("btnSzp", "σzp", "Напряжение от приложенной нагрузки, кПа");
  btnSzgSat = epure("btnSzgSat", "σzg'", "Напряжение от веса грунта (без взвешивания), кПа");
  btnSzgWater = epure("btnSzgWater", "σw", "Взвешивающее напряжение, кПа");
  btnSzg = epure("btnSzg", "σzg", "Напряжение от веса грунта, кПа");
  btnKSzg = epure("btnKSzg", "kσzg", "Напряжение от веса грунта, умноженное на коэффициент k, кПа");
  btnSzgamma = epure("btnSzgamma", "σzγ", "Напряжение от собственного веса вынутого в котловане грунта, МПа");
  btnDefModEff = epure("btnDefModEff", "E", "Эффективный модуль деформации, МПа");
  btnSV = epure("btnSV", "V", "Скорость роста осадки, см/м");
  btnS = epure("btnS", "S", "Суммарная осадка, см");
  // Added after the last button, so the row stays packed to the left.
  bar->addStretch();
  diagrams->addWidget(pnlResDiagramsInstr);
  pnlResDiagramsPaint = new QWidget(pnlResDiagrams);
  pnlResDiagramsPaint->setObjectName("pnlResDiagramsPaint");
  auto* paint = new QVBoxLayout(pnlResDiagramsPaint);
  paint->setContentsMargins(0, 0, 0, 0);
  // The scheme keeps a height at which its legend, its layers and its epures read; a lower panel scrolls it.
  auto* scroll = new QScrollArea(pnlResDiagramsPaint);
  scroll->setObjectName("sbxResDiagramsPaint");
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area resizes the paint box to its viewport, but not below the minimum height set
  // further down; from there on the vertical scroll bar appears.
  scroll->setWidgetResizable(true);
  // The box follows the viewport's width, so the scheme is fitted to the width and scrolls only up
  // and down.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pbResDiagramsPaint = new TPaintBox(scroll);
  pbResDiagramsPaint->setObjectName("pbResDiagramsPaint");
  pbResDiagramsPaint->setMinimumHeight(ResDiagramsMinHeight);
  // The scroll area takes ownership of the paint box here and manages its size from now on.
  scroll->setWidget(pbResDiagramsPaint);
  paint->addWidget(scroll);
  // The stretch factor of 1 gives this part the height that the title and the buttons leave over.
  diagrams->addWidget(pnlResDiagramsPaint, 1);
  redtPntRep = new QTextEdit(pnlResDiagrams);
  redtPntRep->setObjectName("redtPntRep");
  redtPntRep->setReadOnly(true);
  // Hidden from the start; a hidden widget takes no room in the layout, so the diagrams have the
  // space until it is shown.
  redtPntRep->hide();
  diagrams->addWidget(redtPntRep);

  // The report is aligned in columns: a monospaced face (the one every installation has). Its notes (a plate
  // without load, one inside another, unfinished results) wrap at the panel's edge; the pane widens for the
  // columns (FitReportWidth).
  redtResReport = new QTextEdit(this);
  redtResReport->setObjectName("redtResReport");
  redtResReport->setReadOnly(true);
  QFont mono(qs("DejaVu Sans Mono"));
  // If the named family is not installed, the hint makes Qt look for another monospaced font,
  // which keeps the columns aligned.
  mono.setStyleHint(QFont::Monospace);
  redtResReport->setFont(mono);
  redtResReport->setLineWrapMode(QTextEdit::WidgetWidth);
  // A scroll bar that came and went would change the wrapping width and reflow the text; keeping
  // it on avoids that.
  redtResReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A low minimum lets the report pane be made very small when it shares its space with other
  // parts.
  redtResReport->setMinimumHeight(20);

  pnlModelTree = new QWidget(this);
  pnlModelTree->setObjectName("pnlModelTree");
  auto* tree = new QVBoxLayout(pnlModelTree);
  tree->setContentsMargins(0, 0, 0, 0);
  tvModel = new QTreeWidget(pnlModelTree);
  tvModel->setObjectName("tvModel");
  // Several nodes can be selected at once with Ctrl and Shift, so code reading the selection must
  // expect more than one item.
  tvModel->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Item texts cannot be edited in place by the user; code can still change them.
  tvModel->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvModel->setIndentation(19);
  tvModel->setFrameShape(QFrame::NoFrame);
  tvModel->setHeaderHidden(true);
  tree->addWidget(tvModel);
}

}  // namespace app
