// The main window: the editor's view it follows, its services and its diagnostic read-outs. Its creation,
// input, painting and commands are units of their own (Unit_EditorForm.Layout/.Input/.Paint/.Commands).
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
// The editor's view

void TEditorForm::SetInfroStructPack(TInfroStructPack* Pack) {
  TEditorFormBase::SetInfroStructPack(Pack);
  FSceneDragger->SetSceneContainer(Pack ? Pack->MainSceneContainer : nullptr);
  FSectionSceneDragger->SetSceneContainer(Pack ? Pack->SoilSectionSceneContainer : nullptr);
}

void TEditorForm::SetInitialViewPort() {
  if (IPtr<IPlateScene> scene = mainScene())
    scene->SetViewPort(pbImage, 0, 0, pnlImage->width() - 1, pnlImage->height() - 1);
}

void TEditorForm::Initialize() {
  {
    const QSignalBlocker blocker(rbnBase);
    rbnBase->setCurrentIndex(0);
  }
  TabChange(0);
  if (FInfroStructPack && FInfroStructPack->ResultsManager)
    FInfroStructPack->ResultsManager->SetOnFieldTypeChanged([this](void*) { RefreshUserLimits(); });
  RefreshUserLimits();
  FInitialized = true;
}

void TEditorForm::DeInitialize() {
  // The results manager goes with the editor module: it must not call back into the window afterwards.
  if (FInfroStructPack && FInfroStructPack->ResultsManager) FInfroStructPack->ResultsManager->SetOnFieldTypeChanged({});
  FInitialized = false;
}

void TEditorForm::RefreshCaption() {
  IPtr<IPlateApplication> app = application();
  if (!app) return;
  IPtr<IProjectManager> manager = app->GetProjectManager();
  const std::string title = manager ? manager->FullTitle() : std::string();
  std::string caption = app->GetProductNameShort();
  if (!title.empty()) caption += " - " + title;
  setWindowTitle(qs(caption));
}

void TEditorForm::RefreshRecentProjsList() {
  for (QAction* item : FRecentActions) {
    FAppMenu->removeAction(item);
    delete item;
  }
  FRecentActions.clear();
  IPtr<IPlateApplication> app = application();
  if (!app) return;
  IPtr<IRecentProjectsList> list = app->GetRecentProjectsList();
  if (!list) return;
  // Each name goes to the top of the list, so the last added (index 0) comes first.
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
    const std::string name = list->GetRecentProjName(i);
    auto* item = new QAction(qs(name), FAppMenu);
    item->setObjectName("recentItem");
    GuardedConnect(item, &QAction::triggered, this, [this, name] {
      if (IPtr<IPlateApplication> a = application())
        if (IPtr<IProjectManager> manager = a->GetProjectManager()) manager->OpenProjectAs(name);
    });
    QAction* before = FRecentActions.empty() ? nullptr : FRecentActions.front();
    FAppMenu->insertAction(before, item);
    FRecentActions.insert(FRecentActions.begin(), item);
  }
}

std::vector<std::string> TEditorForm::RecentItems() const {
  std::vector<std::string> names;
  for (QAction* item : FRecentActions) names.push_back(item->text().toStdString());
  return names;
}

void TEditorForm::ReadLoadLastProjectSettings() {
  IPtr<IPlateApplication> app = application();
  if (!app) return;
  if (IPtr<IRecentProjectsList> list = app->GetRecentProjectsList()) FActions["actLoadLast"]->setChecked(list->GetLoadLast());
}

void TEditorForm::AdjustGUIForMonitor(TMonitorType Monitor, bool Active) {
  if (Monitor != TMonitorType::mtSoilSection) return;
  setReported(FActions["actShowSectionPnl"], Active);
  pnlBtm->setVisible(Active);
  if (Active) sectionResize();
}

QWidget* TEditorForm::GetInfoPanel() { return pnlInfoClient; }
QWidget* TEditorForm::GetModelTreePanel() { return pnlModelTreeClient; }
QWidget* TEditorForm::GetImagePanel() { return pnlImage; }

void TEditorForm::SetEditorButtonState(TMdlEditorStateType State, bool Active) {
  for (const TStateAction& row : StateActions)
    if (row.State == State) setReported(FActions[row.Action], Active);
}

void TEditorForm::SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) {
  // Every kind has its command, the stresses 17 to 22 included, so that each button can switch its field off.
  if (FieldDataType < dtPressure || FieldDataType > dtDefModEff) return;
  setReported(FActions[FieldActionNames[FieldDataType - 1]], Active);
  RefreshUserLimits();
}

void TEditorForm::SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) {
  if (PileFieldDataType < pfdtStiffness || PileFieldDataType > pfdtForce) return;
  setReported(FActions[PileFieldActionNames[PileFieldDataType - 1]], Active);
}

void TEditorForm::Show() {
  showMaximized();
  if (!FShown) {
    FShown = true;
    formShow();
  }
}

void TEditorForm::Close() { close(); }

void TEditorForm::formShow() {
  edtDrawPnlFocusKeeper->setFocus();
  // The switches go down without their own handlers, so that each binder is switched on exactly once.
  for (QToolButton* button : {btnSnapToModel, btnSnapToDXF}) {
    const QSignalBlocker blocker(button);
    button->setChecked(true);
  }
  if (FInfroStructPack && FInfroStructPack->ModelDataBinder) FInfroStructPack->ModelDataBinder->SetActive(true);
  if (FInfroStructPack && FInfroStructPack->DXFBinder) FInfroStructPack->DXFBinder->SetActive(true);
}

void TEditorForm::SetCursor(int32_t Cursor) {
  pbImage->setCursor(Cursor == crSizeAll ? Qt::SizeAllCursor : Qt::CrossCursor);
}

QAction* TEditorForm::Action(const std::string& Name) const {
  auto it = FActions.find(Name);
  return it == FActions.end() ? nullptr : it->second;
}

std::map<std::string, QAction*> TEditorForm::ResultActions() const {
  std::map<std::string, QAction*> table;
  for (const char* name : FieldActionNames) table[name] = FActions.at(name);
  for (const char* name : PileFieldActionNames) table[name] = FActions.at(name);
  return table;
}

QString TEditorForm::StatusText(int32_t Index) const {
  return Index >= 0 && Index < 3 ? FStatusPanels[Index]->text() : QString();
}

// ---------------------------------------------------------------------------------------------------------
// Services

IPtr<IPlateApplication> TEditorForm::application() const {
  return FPlateAppContainer ? FPlateAppContainer->GetApplication() : IPtr<IPlateApplication>();
}

IPtr<core::IRuvoltProject> TEditorForm::project() const {
  return FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetProject()
                                                               : IPtr<core::IRuvoltProject>();
}

IPtr<IPlateScene> TEditorForm::mainScene() const {
  return FInfroStructPack && FInfroStructPack->MainSceneContainer ? FInfroStructPack->MainSceneContainer->Scene
                                                                 : IPtr<IPlateScene>();
}

IPtr<IPlateScene> TEditorForm::sectionScene() const {
  return FInfroStructPack && FInfroStructPack->SoilSectionSceneContainer
             ? FInfroStructPack->SoilSectionSceneContainer->Scene
             : IPtr<IPlateScene>();
}

IPtr<common::IOneField2DSettings> TEditorForm::currFieldSettings() const {
  return FInfroStructPack && FInfroStructPack->ResultsManager ? FInfroStructPack->ResultsManager->GetCurrFieldSettings()
                                                             : IPtr<common::IOneField2DSettings>();
}

bool TEditorForm::reported(QAction* A) { return A->property(ReportedProperty).toBool(); }

void TEditorForm::setReported(QAction* A, bool Checked) {
  A->setProperty(ReportedProperty, Checked);
  A->setChecked(Checked);
}

// ---------------------------------------------------------------------------------------------------------
// Diagnostic read-outs

void TEditorForm::showReadouts(int32_t X, int32_t Y, int32_t Shift) {
  const int32_t ctrlAlt = common::TShiftConverter::CtrlBit | common::TShiftConverter::AltBit;
  if ((Shift & ctrlAlt) != ctrlAlt) return;
  double x = 0, y = 0;
  IPtr<IPlateScene> scene = mainScene();
  if (scene) scene->ScreenToReal(X, Y, x, y);
  std::string text;
  if (Shift & common::TShiftConverter::ShiftBit) {
    text = (scene ? elementReadout(x, y) : std::string()) + "\r\n" + (scene ? nodeReadout(x, y) : std::string());
  } else {
    text = scene ? pileReadout(x, y) : std::string();
  }
  IPtr<IPlateApplication> app = application();
  MessageBoxes().ShowBox(app ? app->GetProductNameShort() : std::string("Ruvolt"), text, mtCustom, {mbOK});
}

namespace {

IPtr<core::IResultsManager> resultsManagerOf(const IPtr<core::IRuvoltProject>& Project) {
  if (!Project) return {};
  IPtr<core::IResults> results = Project->GetResults();
  return results ? results->GetResultsManager() : IPtr<core::IResultsManager>();
}

}  // namespace

std::string TEditorForm::elementReadout(double X, double Y) {
  IPtr<core::IResultsManager> manager = resultsManagerOf(project());
  int32_t area = 0, element = 0;
  if (!manager || !manager->GetElemData(X, Y, area, element)) return {};
  return fmt::sprintf("Элемент № %2d - %2d (X = %.2f | Y = %.2f)", area, element, X, Y);
}

std::string TEditorForm::nodeReadout(double X, double Y) {
  IPtr<core::IRuvoltProject> prj = project();
  IPtr<core::IResultsManager> manager = resultsManagerOf(prj);
  int32_t area = 0, plate = 0, node = 0;
  IPtr<core::IResultsSoilNode> soilNode;
  double nx = 0, ny = 0, coef = 0;
  if (!manager || !manager->GetSoilNodeData(X, Y, area, plate, node, soilNode, nx, ny, coef)) return {};
  double plateArea = std::nan("");
  if (plate != -1) {
    IPtr<core::IModel> model = prj->GetModel();
    IPtr<core::IPlateList> plates = model ? model->GetPlates() : IPtr<core::IPlateList>();
    if (plates && plate >= 0 && plate < plates->GetCount())
      if (IPtr<core::IPlate> p = plates->GetItem(plate)) plateArea = p->GetArea();
  }
  std::string text =
      fmt::sprintf("Узел № %2d - %2d (X = %.2f | Y = %.2f) - %.3f\r\n  плита %2d (площадь = %.2f):", area, node, nx,
                   ny, coef, plate, plateArea) +
      "\r\n\r\n";
  if (IPtr<core::IResultsSoilNodeLayerwiseSummation> ls = common::Supports<core::IResultsSoilNodeLayerwiseSummation>(soilNode)) {
    const int32_t count = ls->GetLayerCount();
    for (int32_t i = 0; i < count; ++i) {
      IPtr<core::ILayerwiseSummationLayer> layer = ls->GetLayer(i);
      if (!layer) continue;
      text += fmt::sprintf("%.2f - %.2f :: %.1f - %.1f | %.1f - %.1f | %.1f | %.1f", layer->GetH1(), layer->GetH2(),
                           layer->GetSzp1() / 1000, layer->GetSzp2() / 1000, layer->GetSzg1() / 1000,
                           layer->GetSzg2() / 1000, layer->GetSzgamma() / 1000, layer->GetS() * 1000);
      if (i == ls->GetHcLayerIndex()) text += " *";
      text += "\r\n";
    }
  }
  return text;
}

std::string TEditorForm::pileReadout(double X, double Y) {
  IPtr<core::IResultsManager> manager = resultsManagerOf(project());
  int32_t area = 0, plate = 0, pile = 0;
  double px = 0, py = 0, k = 0, s = 0, f = 0;
  if (!manager || !manager->GetPileData(X, Y, area, plate, pile, px, py, k, s, f)) return {};
  // The stiffness is kept in N/m: a millionth of it is kN/mm.
  return fmt::sprintf(
      "Узел № %2d - %2d (X = %.2f | Y = %.2f)\r\n  жесткость %.2f кН/мм\r\n  осадка %.2f мм\r\n  нагрузка %.2f "
      "кН\r\n\r\n",
      area, pile, px, py, k / 1000000, s * 1000, f / 1000);
}

}  // namespace app
