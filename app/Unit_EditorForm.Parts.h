// The parts of the main window that its units share (creation, input, painting, commands): the command tables,
// the ribbon's small builders and the wheel's steps. Private to the main window's units.
#pragma once

#include <cstdint>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "App.ErrorBox.h"
#include "Unit_EditorTypes.h"
#include "Unit_Util.h"

namespace app::editorform {

// The zoom steps of the wheel: five Ctrl steps make one plain step, Alt makes three.
inline constexpr double WheelStepPlain = 1.1;
// Steps multiply, so this is the fifth root of WheelStepPlain: 1.0192448765 taken five times as a
// factor gives about 1.1. A new plain step needs this value and the Alt one worked out again.
inline constexpr double WheelStepCtrl = 1.0192448765;
// 1.1 * 1.1 * 1.1 = 1.331.
inline constexpr double WheelStepAlt = 1.331;
// Qt counts wheel rotation in eighths of a degree, so a usual notch of 15 degrees comes as 15 * 8
// = 120.
inline constexpr int32_t WheelUnitsPerStep = 120;

// The result commands in the order of their kinds: dtPressure (1) to dtDefModEff (28), then the pile kinds.
inline constexpr const char* FieldActionNames[] = {
    "actPressureField", "actSigZField", "actSettlementField", "actPlateSettlementField", "actFieldSef",
    "actFieldSp", "actFieldSc", "actHcField", "actSzpField", "actCoSRField", "actFieldQEps1", "actFieldQEps2",
    "actFieldQEps3", "actFieldMx", "actFieldMy", "actFieldMxy", "actFieldSigXt", "actFieldSigXb", "actFieldSigYt",
    "actFieldSigYb", "actFieldSigXYt", "actFieldSigXYb", "actFieldFiX", "actFieldFiY", "actFieldStressJetPile",
    "actFieldStressJetSoil", "actFieldDefMod0", "actFieldDefModEff"};
// Position carries the meaning here too, counted from zero again: an entry inserted in the middle
// shifts all that follow it.
inline constexpr const char* PileFieldActionNames[] = {"actFieldPileStiffness", "actFieldPileSettlement",
                                                "actFieldPileForce"};

// Names the command that stands for an editor state.
struct TStateAction {
  editor::TMdlEditorStateType State;
  const char* Action;
};
// To be searched by state, which is unique here. The command is not: esSoilSection and
// esSoilSectionCreator both give actSoilSectionView, so a search by command needs StateToggles.
inline constexpr TStateAction StateActions[] = {
    {editor::esSoils, "actSoils"},
    {editor::esBoreHoles, "actBoreHoles"},
    {editor::esSoilSection, "actSoilSectionView"},
    {editor::esSoilSectionCreator, "actSoilSectionView"},
    {editor::esPlate, "actPlateCreate"},
    {editor::esResDiagramsPnt, "actResDiags"},
    {editor::esObjectsTranslate, "actTranslate"},
    {editor::esObjectsScale, "actScale"},
    {editor::esObjectsRotate, "actRotate"},
    {editor::esPntLoads, "actPointLoad"},
    {editor::esPlgnLoads, "actPlgnLoad"},
    {editor::esLineLoads, "actLineLoad"},
    {editor::esJetFields, "actJetFields"},
    {editor::esMeasureLine, "actMeasureLine"},
    {editor::esMeasurePolyLine, "actMeasurePolyLine"},
    {editor::esMeasureArea, "actMeasureArea"},
};

// The toggles of editor states: command, state, entered as a child state.
struct TStateToggle {
  const char* Action;
  editor::TMdlEditorStateType State;
  // True just for translate, scale and rotate.
  bool Child;
};
// Each command occurs once, with the one state it enters. The pairs must agree with StateActions,
// which holds the same ones plus esSoilSection, a state that no toggle here enters.
inline constexpr TStateToggle StateToggles[] = {
    {"actSoils", editor::esSoils, false},
    {"actBoreHoles", editor::esBoreHoles, false},
    {"actSoilSectionView", editor::esSoilSectionCreator, false},
    {"actPlateCreate", editor::esPlate, false},
    {"actPointLoad", editor::esPntLoads, false},
    {"actLineLoad", editor::esLineLoads, false},
    {"actPlgnLoad", editor::esPlgnLoads, false},
    {"actJetFields", editor::esJetFields, false},
    {"actTranslate", editor::esObjectsTranslate, true},
    {"actScale", editor::esObjectsScale, true},
    {"actRotate", editor::esObjectsRotate, true},
    {"actMeasureLine", editor::esMeasureLine, false},
    {"actMeasurePolyLine", editor::esMeasurePolyLine, false},
    {"actMeasureArea", editor::esMeasureArea, false},
    {"actResDiags", editor::esResDiagramsPnt, false},
};

inline constexpr const char* ReportedProperty = "rvReportedChecked";

// Tests each modifier by itself, so Ctrl+Shift puts both into the set before it is turned into a
// number. Other modifiers, such as Meta or the keypad flag, are dropped and do not change the
// code.
inline int32_t shiftCode(Qt::KeyboardModifiers Modifiers) {
  common::TShiftState shift;
  if (Modifiers & Qt::ShiftModifier) shift.Include(common::ssShift);
  if (Modifiers & Qt::ControlModifier) shift.Include(common::ssCtrl);
  if (Modifiers & Qt::AltModifier) shift.Include(common::ssAlt);
  return common::TShiftConverter::FillShiftState(shift);
}

// Reads the bytes as UTF-8.
inline QString qs(const std::string& Text) { return QString::fromStdString(Text); }

// A captioned group of a ribbon page: its controls above, its caption below.
struct TRibbonGroup {
  QFrame* Frame;
  QGridLayout* Grid;
  QHBoxLayout* CaptionRow;
};

// Builds the frame from the outside in: a column holding the grid, then the caption row. Both
// layouts come back empty of controls, for the caller to fill.
inline TRibbonGroup addGroup(QHBoxLayout* Page, const char* Name, const char* Caption) {
  auto* frame = new QFrame;
  frame->setObjectName(Name);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(3, 2, 3, 1);
  column->setSpacing(1);
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  // Stretch 1 gives the grid all the spare height, which keeps the caption at the bottom edge.
  column->addLayout(grid, 1);
  auto* captionRow = new QHBoxLayout;
  auto* caption = new QLabel(QString::fromUtf8(Caption));
  caption->setAlignment(Qt::AlignCenter);
  // The caption takes the spare width, so a widget added to this row later sits at its right end.
  captionRow->addWidget(caption, 1);
  column->addLayout(captionRow);
  // The frame is created without a parent; the widget that carries the page's layout becomes its
  // parent and deletes it.
  Page->addWidget(frame);
  return {frame, grid, captionRow};
}

inline QToolButton* actionButton(QAction* Action, bool Large, const QString& Text = {}) {
  auto* button = new QToolButton;
  // The action supplies the icon, tooltip, checked and enabled state, and a click triggers it.
  button->setDefaultAction(Action);
  if (!Text.isEmpty()) button->setText(Text);
  button->setToolButtonStyle(Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  // Large buttons grow to the full height of their group.
  if (Large) button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return button;
}

// A check box that shows and runs a command.
inline QCheckBox* actionCheckBox(QAction* Action, const QString& Text) {
  auto* box = new QCheckBox(Text);
  box->setToolTip(Action->toolTip());
  // The changed signal reports later changes only, so the present state is copied here.
  box->setChecked(Action->isChecked());
  box->setEnabled(Action->isEnabled());
  GuardedConnect(box, &QCheckBox::clicked, Action, [Action, box] {
    // The click has already flipped the box. It is set back first, so that it shows the command's
    // state even if the command refuses to change: with an unchecked action the box goes on, off
    // again here, and on once trigger has checked the action. The setChecked call does not emit
    // clicked, so there is no loop.
    box->setChecked(Action->isChecked());
    Action->trigger();
  });
  GuardedConnect(Action, &QAction::changed, box, [Action, box] {
    box->setChecked(Action->isChecked());
    box->setEnabled(Action->isEnabled());
  });
  return box;
}

}  // namespace app::editorform
