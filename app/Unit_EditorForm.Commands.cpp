// The main window's commands wired to the editor, the application, the project manager and the results.
#include "Unit_EditorForm.Main.h"
#include "Unit_EditorForm.Parts.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <fmt/printf.h>

#include "App.ErrorBox.h"
#include "App.MessageBoxes.h"
#include "Common.Helper.PaintBox.h"
#include "RuvoltCore.Lib.h"
#include "Unit_EditorBases.h"
#include "Unit_EvHndlrController.h"
#include "Unit_InputController.h"
#include "Unit_Binders.h"
#include "Unit_DebugSettingsForm.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_Util.h"

namespace app {

using common::IPtr;
using namespace editor;
using namespace editorform;

// ---------------------------------------------------------------------------------------------------------
// Commands

void TEditorForm::connectActions() {
  // Binds a command's handler to its action by name. The lookup uses at(), so a name that was
  // never registered raises here, at connection, instead of leaving a command that does nothing.
  auto on = [this](const char* Name, std::function<void()> Handler) {
    QAction* action = FActions.at(Name);
    GuardedConnect(action, &QAction::triggered, this, [this, action, Handler = std::move(Handler)] {
      // The commands the window checks from reports keep their mark until the report comes.
      if (action->isCheckable() && !action->property("autoCheck").toBool()) {
        // Qt has already flipped the mark when triggered arrives, so it is set back to the last
        // reported state before the handler runs. In a group one click can change the marks of two
        // members, hence the loop over the whole group. setChecked emits toggled but not
        // triggered, so this does not start a command again.
        if (QActionGroup* group = action->actionGroup()) {
          for (QAction* member : group->actions()) member->setChecked(reported(member));
        } else {
          action->setChecked(reported(action));
        }
      }
      Handler();
      // The hint shown while the pointer was over the command's button would stay up after a command that
      // ran a modal dialog; a line the command wrote itself stays.
      if (statusBar()->currentMessage() == action->statusTip()) statusBar()->clearMessage();
    });
  };
  // Wraps a command that needs the application. The application is looked up at each click, not at
  // connection, so one that appears later is found, and without one the click does nothing. The
  // command is captured by copy because the argument is gone by the time of the click.
  auto withApp = [this](const std::function<void(IPlateApplication&)>& Command) {
    return [this, Command] {
      if (IPtr<IPlateApplication> app = application()) Command(*app);
    };
  };

  on("actNewProject", [this] { fileCommand([](IProjectManager& M) { M.NewProject(); }); });
  on("actOpenProject", [this] { fileCommand([](IProjectManager& M) { M.OpenProject(); }); });
  on("actSaveProject", [this] { fileCommand([](IProjectManager& M) { M.SaveProject(); }); });
  on("actSaveProjectAs", [this] { fileCommand([](IProjectManager& M) { M.SaveProjectAs(); }); });
  // The handler reads the mark as Qt has just flipped it, so this action depends on its autoCheck
  // property: without it the mark would be set back first and the old value stored. The same holds
  // for actOrtoLines below.
  on("actLoadLast", withApp([this](IPlateApplication& A) {
       if (IPtr<IRecentProjectsList> list = A.GetRecentProjectsList())
         list->SetLoadLast(FActions["actLoadLast"]->isChecked());
     }));
  on("actLoadDXF", withApp([](IPlateApplication& A) { A.ExecuteCommand(7); }));
  on("actExit", [this] { close(); });
  on("actHelp", withApp([](IPlateApplication& A) { A.RunHelp(); }));
  on("actAbout", withApp([](IPlateApplication& A) { A.ShowFormAbout(); }));
  on("actAppSettings", withApp([](IPlateApplication& A) { A.ExecuteCommand(3); }));
  on("actCalcSettings", [this] {
    if (FInfroStructPack && FInfroStructPack->AppContainer)
      if (IPtr<IPlateApplication> app = FInfroStructPack->AppContainer->GetApplication()) app->ExecuteCommand(6);
  });
  on("actMainMenuOpen", [this] { FAppMenu->popup(FAppMenuButton->mapToGlobal(QPoint(0, FAppMenuButton->height()))); });
  on("actScreenShot", [this] { ScreenShot(); });
  on("actReport", withApp([](IPlateApplication& A) { A.RunProcess(1); }));
  on("actCalc", [this] {
    // The editor is switched to esNavigator before the process starts, so the process does not run
    // with another editing state active. The scene is repainted once RunProcess has returned. Each
    // step tests its own object, so a missing one does not stop the others.
    if (FInfroStructPack && FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->ActivateState(esNavigator);
    if (IPtr<IPlateApplication> app = application()) app->RunProcess(2);
    if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
  });

  for (const TStateToggle& toggle : StateToggles) {
    QAction* action = FActions[toggle.Action];
    // The table entry is captured by value, so the handler keeps its own copy of the state and of
    // the child flag.
    on(toggle.Action, [this, action, toggle] { toggleState(action, toggle.State, toggle.Child); });
  }
  on("actShowSectionPnl", [this] { showSectionPanel(); });
  on("actIrregJetCreate", [this] {
    if (FInfroStructPack && FInfroStructPack->ModelEditor)
      FInfroStructPack->ModelEditor->CreateAndStartEditObject(otJetField, ostJetFieldIrregular);
  });
  on("actOrtoLines", [this] {
    if (FInfroStructPack && FInfroStructPack->ModelEditor)
      FInfroStructPack->ModelEditor->GetModelEditorSettings().SetSwitch(estOrtoLines,
                                                                        FActions["actOrtoLines"]->isChecked());
  });

  // The name at index i belongs to the enumeration value i + 1: index 0 selects value 1, and the
  // last index, dtDefModEff - 1, selects dtDefModEff. The name table must therefore follow the
  // order of TFieldDataType; a kind inserted into only one of them would shift the buttons after
  // it.
  for (int32_t i = 0; i < dtDefModEff; ++i) {
    QAction* action = FActions[FieldActionNames[i]];
    on(FieldActionNames[i], [this, action, i] { selectField(action, TFieldDataType(i + 1)); });
  }
  // The same pairing for piles: index i selects value i + 1 of TPileFieldDataType, up to and
  // including pfdtForce.
  for (int32_t i = 0; i < pfdtForce; ++i) {
    QAction* action = FActions[PileFieldActionNames[i]];
    on(PileFieldActionNames[i], [this, action, i] { selectPileField(action, TPileFieldDataType(i + 1)); });
  }

  on("actFieldAccuracyPlus", [this] { fieldAccuracy(1); });
  on("actFieldAccuracyMinus", [this] { fieldAccuracy(-1); });
  on("actFieldUserDefinedLims", [this] { userDefinedLims(); });
  on("actIsoBands", [this] { setCalculationType(common::f2dctIsolines); });
  on("acSmoothField", [this] { setCalculationType(common::f2dctTriangle); });
  on("actTriField", [this] { setCalculationType(common::f2dctWholeTriangle); });
  on("actSoftPlates", [this] { setPlateType(core::ptFlexible); });
  on("actRigidPlates", [this] { setPlateType(core::ptRigid); });
  on("actFiniteStiffnessPlates", [this] { setPlateType(core::ptFiniteElement); });

  on("actOpenDebugSettings", [this] { openDebugSettings(); });
  on("actShowHideBetaLogo", [this] {
    pnlBetaVersionLogo->setVisible(!pnlBetaVersionLogo->isVisible());
    placeBetaLogo();
  });
  on("actWindowSize1280x720", [this] { resizeWindow(1280, 720); });
  on("actWindowSize1300x800", [this] { resizeWindow(1300, 800); });
  on("actWindowSize1130x800", [this] { resizeWindow(1300, 800); });
  on("actDebugScreenShotSize", [this] { resizeWindow(1300, 1040); });
}

// Has the editor fix the data being edited. It does nothing without an editor, so callers need no
// test of their own.
void TEditorForm::commitEdit() {
  if (FInfroStructPack && FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->FixEditedData();
}

// Runs one project manager command. The edit in progress is fixed first, so that saving, or
// leaving the project for another, does not start with an edit still open. This happens even when
// no manager is found and the command itself is dropped.
void TEditorForm::fileCommand(const std::function<void(IProjectManager&)>& Command) {
  commitEdit();
  if (IPtr<IPlateApplication> app = application())
    if (IPtr<IProjectManager> manager = app->GetProjectManager()) Command(*manager);
}

// The direction comes from the reported state, not from the action's mark: a state reported as
// active is left, any other is entered. The mark is not touched here; it changes when the editor
// reports the new state. Child chooses between ActivateChildState and ActivateState on entering
// and plays no part on leaving.
void TEditorForm::toggleState(QAction* Sender, TMdlEditorStateType State, bool Child) {
  if (!FInfroStructPack || !FInfroStructPack->ModelEditor) return;
  TModelEditorBase& editor = *FInfroStructPack->ModelEditor;
  if (reported(Sender)) editor.DeActivateState(State);
  else if (Child) editor.ActivateChildState(State);
  else editor.ActivateState(State);
}

// Choosing the kind already reported as shown switches the field off by passing dtUnknown;
// choosing any other kind passes that kind. So a second click on the same button undoes the first,
// once the report of the first has come.
void TEditorForm::selectField(QAction* Sender, TFieldDataType Kind) {
  if (!FInfroStructPack || !FInfroStructPack->ResultsManager) return;
  FInfroStructPack->ResultsManager->SetFieldDataType(reported(Sender) ? dtUnknown : Kind);
}

// Works as selectField does, with pfdtUnknown as the value that switches the pile field off.
void TEditorForm::selectPileField(QAction* Sender, TPileFieldDataType Kind) {
  if (!FInfroStructPack || !FInfroStructPack->ResultsManager) return;
  FInfroStructPack->ResultsManager->SetPileFieldDataType(reported(Sender) ? pfdtUnknown : Kind);
}

void TEditorForm::showSectionPanel() {
  if (!FInfroStructPack || !FInfroStructPack->AppContainer) return;
  IPtr<IPlateApplication> app = FInfroStructPack->AppContainer->GetApplication();
  if (!app) return;
  if (reported(FActions["actShowSectionPnl"])) {
    app->DeActivateMonitor(TMonitorType::mtSoilSection);
    TModelEditorBase* editor = FInfroStructPack->ModelEditor;
    // Closing the panel also ends the drawing of a section, which would otherwise go on without
    // its panel. The active state is tested first, so that closing the panel leaves any other
    // editing state alone.
    if (editor && editor->GetActiveState() == esSoilSectionCreator) editor->DeActivateState(esSoilSectionCreator);
  } else {
    app->ActivateMonitor(TMonitorType::mtSoilSection);
  }
}

// Brings the limits command and its two boxes in line with the current field. It also writes to
// the settings: bounds that the user has not fixed are replaced by the extremes of the field.
// Without a project, field settings or a chosen field, the command is disabled and the boxes are
// emptied.
void TEditorForm::RefreshUserLimits() {
  QAction* lims = FActions["actFieldUserDefinedLims"];
  TResultsManagerBase* results = FInfroStructPack ? FInfroStructPack->ResultsManager : nullptr;
  IPtr<common::IOneField2DSettings> settings = currFieldSettings();
  if (project() && settings && results->GetFieldDataType() != dtUnknown) {
    lims->setEnabled(true);
    // The minimum's flag stands for both bounds here, because userDefinedLims sets the two flags
    // together.
    setReported(lims, settings->GetIsUseMinimum());
    // Until the user fixes bounds of their own, the boxes follow the extremes of the field now shown, so that
    // after a new calculation they read what the summary and the legend read.
    if (!settings->GetIsUseMinimum() || std::isnan(settings->GetUsedMinimum()))
      if (IPtr<common::IField2DDataSummary> summary = results->GetCurrDataSummary())
        settings->SetUsedMinimum(summary->GetMinimum());
    // Each bound is judged by its own flag. A NaN is replaced even while the user's limits are on,
    // so a bound without a number falls back to the field's extreme. Without a summary the stored
    // value stays as it is.
    if (!settings->GetIsUseMaximum() || std::isnan(settings->GetUsedMaximum()))
      if (IPtr<common::IField2DDataSummary> summary = results->GetCurrDataSummary())
        settings->SetUsedMaximum(summary->GetMaximum());
    edtFieldUserMin->setEnabled(lims->isChecked());
    edtFieldUserMax->setEnabled(lims->isChecked());
    edtFieldUserMin->setText(qs(common::TDoubleStrConverter::DoubleToStr(settings->GetUsedMinimum(), 2)));
    edtFieldUserMax->setText(qs(common::TDoubleStrConverter::DoubleToStr(settings->GetUsedMaximum(), 2)));
  } else {
    lims->setEnabled(false);
    setReported(lims, false);
    for (QLineEdit* edit : {edtFieldUserMin, edtFieldUserMax}) {
      edit->clear();
      edit->setEnabled(false);
    }
  }
}

// Switches the user's limits on or off for both bounds at once. The new state is the opposite of
// the minimum's flag, so flags that differ are made equal: minimum off and maximum on gives both
// on.
void TEditorForm::userDefinedLims() {
  if (!project()) return;
  if (IPtr<common::IOneField2DSettings> settings = currFieldSettings()) {
    const bool use = !settings->GetIsUseMinimum();
    settings->SetIsUseMinimum(use);
    settings->SetIsUseMaximum(use);
  }
  // Must come before the results are refreshed, since it settles the bounds they are drawn with.
  // After switching off, the user's numbers are overwritten by the field's extremes; after
  // switching on, the bounds stored so far remain as the starting point.
  RefreshUserLimits();
  if (FInfroStructPack->ResultsManager) FInfroStructPack->ResultsManager->Refresh();
}

// Takes both bounds from the boxes, even if only one was edited. The settings then hold the
// numbers as the boxes show them, so digits lost when the text was formatted are lost in the bound
// too.
void TEditorForm::applyUserLimits() {
  IPtr<common::IOneField2DSettings> settings = currFieldSettings();
  if (!settings) return;
  settings->SetUsedMinimum(common::TDoubleStrConverter::StrToDouble(edtFieldUserMin->text().toStdString()));
  settings->SetUsedMaximum(common::TDoubleStrConverter::StrToDouble(edtFieldUserMax->text().toStdString()));
  FInfroStructPack->ResultsManager->Refresh();
}

void TEditorForm::fieldAccuracy(int32_t Step) {
  if (!project()) return;
  IPtr<common::IOneField2DSettings> settings = currFieldSettings();
  if (!settings) return;
  const int32_t digits = settings->GetAddDigitCount();
  // Steps stay within 0 to 5: from 4 a plus gives 5, and a further plus returns without a refresh.
  // Only the direction that leads outwards is blocked, so a stored 7 can still be stepped down.
  if ((Step < 0 && digits <= 0) || (Step > 0 && digits >= 5)) return;
  settings->SetAddDigitCount(digits + Step);
  FInfroStructPack->ResultsManager->Refresh();
}

namespace {

// Walks from the project to its field settings and gives an empty reference as soon as one link is
// missing, so callers need a single test.
IPtr<common::IField2DSettings> fieldSettingsOf(const IPtr<core::IRuvoltProject>& Project) {
  IPtr<core::ISettings> settings = Project ? Project->GetSettings() : IPtr<core::ISettings>();
  IPtr<core::ISettingsFields> fields = settings ? settings->GetFields() : IPtr<core::ISettingsFields>();
  return fields ? fields->GetField2DSettings() : IPtr<common::IField2DSettings>();
}

IPtr<core::ISettingsPlate> plateSettingsOf(const IPtr<core::IRuvoltProject>& Project) {
  IPtr<core::ISettings> settings = Project ? Project->GetSettings() : IPtr<core::ISettings>();
  return settings ? settings->GetPlate() : IPtr<core::ISettingsPlate>();
}

}  // namespace

void TEditorForm::rangeCountChanged(int32_t Value) {
  IPtr<common::IField2DSettings> fields = fieldSettingsOf(project());
  if (!fields) return;
  fields->SetRangeCount(Value);
  if (FInfroStructPack->ResultsManager) FInfroStructPack->ResultsManager->Refresh();
}

// Type must be a value of TF2DCalculationType, since the cast does not check it. The setting
// belongs to the project's fields as a whole, not to the one field now shown.
void TEditorForm::setCalculationType(int32_t Type) {
  IPtr<common::IField2DSettings> fields = fieldSettingsOf(project());
  if (!fields) return;
  fields->SetCalculationType(common::TF2DCalculationType(Type));
  if (FInfroStructPack->ResultsManager) FInfroStructPack->ResultsManager->Refresh();
}

// Only stores the type in the project. Unlike setCalculationType it does not refresh the results.
void TEditorForm::setPlateType(int32_t Type) {
  if (IPtr<core::ISettingsPlate> plate = plateSettingsOf(project())) plate->SetPlateType(core::TPlateType(Type));
}

// Copies the project's settings into the controls, the opposite way to the handlers above. Without
// field settings it returns early and the plate marks are not updated either.
void TEditorForm::refreshAnalysisControls() {
  IPtr<core::IRuvoltProject> prj = project();
  IPtr<common::IField2DSettings> fields = fieldSettingsOf(prj);
  if (!fields) return;
  {
    // Without the blocker setValue would emit valueChanged as if the user had typed the number,
    // and the value just read could be written back.
    const QSignalBlocker blocker(rseFieldRangeCount);
    rseFieldRangeCount->setValue(fields->GetRangeCount());
  }
  // setChecked does not emit triggered, so marking an action here does not run its command or
  // write the setting again.
  switch (fields->GetCalculationType()) {
    case common::f2dctWholeTriangle: FActions["actTriField"]->setChecked(true); break;
    case common::f2dctTriangle: FActions["acSmoothField"]->setChecked(true); break;
    case common::f2dctIsolines: FActions["actIsoBands"]->setChecked(true); break;
  }
  if (IPtr<core::ISettingsPlate> plate = plateSettingsOf(prj)) {
    switch (plate->GetPlateType()) {
      case core::ptFlexible: FActions["actSoftPlates"]->setChecked(true); break;
      case core::ptRigid: FActions["actRigidPlates"]->setChecked(true); break;
      case core::ptFiniteElement: FActions["actFiniteStiffnessPlates"]->setChecked(true); break;
    }
  }
}

void TEditorForm::resizeWindow(int32_t Width, int32_t Height) {
  // A maximized or minimized window is restored first, because the new size is meant for its
  // normal state. The size given to resize excludes the window frame, so the window takes up
  // slightly more of the screen.
  if (isMaximized() || isMinimized()) showNormal();
  resize(Width, Height);
  move(0, 0);
}

void TEditorForm::openDebugSettings() {
  IPtr<core::IRuvoltProject> prj = project();
  if (OpenDebugSettings) OpenDebugSettings(prj, FInfroStructPack ? FInfroStructPack->ResultsManager : nullptr);
  // The settings are read after the call returns, so an opacity changed during it takes effect at
  // once. The opacity is applied even when no OpenDebugSettings handler is set.
  IPtr<core::ISettings> settings = prj ? prj->GetSettings() : IPtr<core::ISettings>();
  IPtr<core::ISettingsDebug> debug = settings ? settings->GetDebug() : IPtr<core::ISettingsDebug>();
  if (!debug) return;
  // A project may hold a smaller value (its file allows 0): the window stays visible all the same.
  const uint8_t alpha = std::max(debug->GetAlphaBlend(), MinWindowAlphaBlend);
  // The byte is scaled to Qt's range of 0 to 1: a stored 0 is raised to 51 and gives 51 / 255 =
  // 0.2, and 128 gives about 0.5.
  setWindowOpacity(alpha == 255 ? 1.0 : alpha / 255.0);
}

}  // namespace app
