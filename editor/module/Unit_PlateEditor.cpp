/*
 * Builds the editor's parts, links them through raw pointers in one shared pack, and forwards the
 * shell's calls to them. The constructor's order follows the dependencies: containers, binders,
 * editor core, view supplier, results manager, then the command pipe. Later calls fill the
 * containers with the project, application and scenes, which the parts reach through the pointers
 * they were given. The destructor detaches input first and frees the pack last. The main window is
 * optional, so its uses are guarded.
 */
#include "Unit_PlateEditor.h"

#include "Unit_ResPanels.h"

#include "Scenova.Lib.h"
#include "Unit_ModelEditor.h"
#include "Unit_ResPanels.h"
#include "Unit_ResultsManager.h"
#include "Unit_Util.h"
#include "Unit_VisioSupplier.h"

namespace editor {

// ---------------------------------------------------------------------------------------------------------
// TGridSettings

void TGridSettings::GetGridParams(double& x0, double& y0, double& dx, double& dy) {
  // Zeroed first, so the caller gets defined values when there is no binder.
  x0 = y0 = dx = dy = 0;
  if (FGridBinder) FGridBinder->GetFixedGridParams(x0, y0, dx, dy);
}

void TGridSettings::SetGridParams(double x0, double y0, double dx, double dy) {
  if (FGridBinder) FGridBinder->SetGridParams(x0, y0, dx, dy);
}

void TGridSettings::SetIsAdaptive(bool Value) {
  if (FGridBinder) FGridBinder->SetIsAdaptiveGrid(Value);
}

bool TGridSettings::GetIsAdaptive() { return FGridBinder && FGridBinder->GetIsAdaptiveGrid(); }

// The tolerance lives in static state outside the binder, so it works without one and a change
// reaches the whole process.
int32_t TGridSettings::GetCursorScreenTolerance() { return common::TScreenTolerancer::BinderTolerance(); }

void TGridSettings::SetCursorScreenTolerance(int32_t Value) { common::TScreenTolerancer::SetBinderTolerance(Value); }

// ---------------------------------------------------------------------------------------------------------
// TPlateEditor

TPlateEditor::TPlateEditor() : FEditorForm(TProgramForms::MainForm()) {
  // The scene containers come first because the binders and the event controller below take raw
  // pointers to them. They start without a scene; SetScene fills them later.
  FModelSceneContainer = std::make_unique<TSceneContainer>();
  FSoilSectionSceneContainer = std::make_unique<TSceneContainer>();

  FPlateAppContainer = std::make_unique<app::TPlateAppContainer>();
  FGruntaContainer = std::make_unique<app::TGruntaContainer>();
  if (FEditorForm) FEditorForm->SetPlateAppContainer(FPlateAppContainer.get());
  FProjectContainer = std::make_unique<app::TProjectContainer>();
  FInfroStructPack = std::make_unique<TInfroStructPack>();

  // The cursor asks grid, DXF underlay and model, in the order added.
  FCursorBinder = std::make_unique<TCursorBinder>(FModelSceneContainer.get());
  FGridBinder = std::make_unique<TGridBinder>(FModelSceneContainer.get());
  FCursorBinder->Add(FGridBinder.get());
  FDXFBinder = std::make_unique<TDXFBinder>(FProjectContainer.get());
  FCursorBinder->Add(FDXFBinder.get());
  FModelDataBinder = std::make_unique<TModelDataBinder>(FProjectContainer.get());
  FCursorBinder->Add(FModelDataBinder.get());

  TInfroStructPack& pack = *FInfroStructPack;
  // The core receives the pack's address while most of the pack is still unset. That is why its
  // Initialize is called at the very end of this constructor and not here.
  FModelEditor = std::make_unique<TModelEditor>(&pack);
  pack.ModelEditor = FModelEditor.get();
  pack.ProjectContainer = FProjectContainer.get();
  pack.MainSceneContainer = FModelSceneContainer.get();
  pack.SoilSectionSceneContainer = FSoilSectionSceneContainer.get();
  pack.AppContainer = FPlateAppContainer.get();
  pack.GruntaContainer = FGruntaContainer.get();
  pack.CursorBinder = FCursorBinder.get();
  pack.GridBinder = FGridBinder.get();
  pack.DXFBinder = FDXFBinder.get();
  pack.ModelDataBinder = FModelDataBinder.get();
  pack.ModelFieldPanel = FEditorForm ? FEditorForm->GetModelFieldPanel() : nullptr;

  // The supplier gets a pack that already names the core, containers and binders. The result
  // controllers are added to it before the results manager is built.
  FVisioSupplier = std::make_unique<TVisioSupplier>(&pack, FEditorForm);
  resultviews::AddResultControllers(*FVisioSupplier, &pack);
  pack.VisioSupplier = FVisioSupplier.get();
  FResultsManager = std::make_unique<resultviews::TResultsManager>(&pack);
  pack.ResultsManager = FResultsManager.get();

  // The window gets the pack once the supplier and the results manager are in it, so it does not
  // see a half-filled one.
  if (FEditorForm) {
    FEditorForm->SetInfroStructPack(&pack);
    FEditorForm->SetInitialViewPort();
  }

  FCommandPipe = common::Make<TCommandPipeEx>();
  if (FEditorForm) FEditorForm->SetCommandPipe(FCommandPipe);
  // The controller refers to the core's handler container, the cursor binder and the scene
  // container without owning them. The destructor must therefore detach it before it frees any of
  // those.
  FEvHndlrController = common::Make<TEvHndlrController>(&FModelEditor->GetEventHandlerContainer(),
                                                        FCursorBinder.get(), FModelSceneContainer.get());
  FCommandPipe->AddCommandHandler(FEvHndlrController);

  FEditorSettings = common::Make<TEditorSettings>(FGridBinder.get());
  FModelEditor->Initialize();
}

TPlateEditor::~TPlateEditor() {
  // The main window may still hold the pipe: it is taken from the window and emptied, and its controller lets
  // go of the core, the binders and the containers, so input that still reaches it does nothing.
  if (FEditorForm && common::SameObject(FEditorForm->GetCommandPipe(), FCommandPipe))
    FEditorForm->SetCommandPipe(nullptr);
  FEvHndlrController->Detach();
  FCommandPipe->RemoveCommandHandler(FEvHndlrController);
  FEvHndlrController = nullptr;

  // Runs while the pack and the parts it points to still exist, so the window can let go of them
  // in an orderly way.
  if (FEditorForm) FEditorForm->DeInitialize();
  FEditorSettings = nullptr;
  // The results manager goes before the core and the supplier. After each of these three the
  // pack's pointer is nulled, so a destructor that runs later and looks there finds null and not a
  // freed object.
  FResultsManager.reset();
  FInfroStructPack->ResultsManager = nullptr;
  FModelEditor.reset();
  FInfroStructPack->ModelEditor = nullptr;
  FVisioSupplier.reset();
  FInfroStructPack->VisioSupplier = nullptr;
  // The binders hold raw pointers to the project and scene containers, so they are freed before
  // those.
  FGridBinder.reset();
  FDXFBinder.reset();
  FModelDataBinder.reset();
  FCursorBinder.reset();
  FGruntaContainer.reset();
  FProjectContainer.reset();
  // The window lets go of the container before it is freed, but just if it still points to this
  // one.
  if (FEditorForm && FEditorForm->GetPlateAppContainer() == FPlateAppContainer.get())
    FEditorForm->SetPlateAppContainer(nullptr);
  FPlateAppContainer.reset();
  FCommandPipe = nullptr;
  FModelSceneContainer.reset();
  FSoilSectionSceneContainer.reset();
  if (FEditorForm && FEditorForm->GetInfroStructPack() == FInfroStructPack.get()) FEditorForm->SetInfroStructPack(nullptr);
  // Freed last, because the core, the supplier and the results manager were all built on its
  // address.
  FInfroStructPack.reset();
}

void TPlateEditor::ExecCommand(TEditorCommand Command) {
  switch (Command) {
    case ecOpen:
      if (FEditorForm) {
        FEditorForm->RefreshCaption();
        FEditorForm->Show();
      }
      break;
    case ecClose:
      // The core is shut down before the window closes, and this happens without a window too.
      FModelEditor->DeInitialize();
      if (FEditorForm) FEditorForm->Close();
      break;
    case ecRefreshCaption:
      if (FEditorForm) FEditorForm->RefreshCaption();
      break;
    case ecRefreshRecentProjsList:
      if (FEditorForm) FEditorForm->RefreshRecentProjsList();
      break;
    // The results manager commands do not depend on the main window, so they also work headless.
    case ecActivateResMngr: FResultsManager->Activate(); break;
    case ecDeActivateResMngr: FResultsManager->DeActivate(); break;
    case ecRefreshResMngr: FResultsManager->RefreshActivity(); break;
    // ecUnknown and values outside the enumeration are ignored.
    default: break;
  }
}

// Results are put away and the manager, core and window are reset while the container still holds
// the previous project. Only then is the new one stored, and the caption and the views are brought
// in line with it.
void TPlateEditor::SetProject(const IPtr<core::IRuvoltProject>& Project) {
  FResultsManager->DeActivate();
  FResultsManager->Initialize();
  FModelEditor->Initialize();
  if (FEditorForm) FEditorForm->Initialize();
  FProjectContainer->SetProject(Project);
  if (FEditorForm) FEditorForm->RefreshCaption();
  FVisioSupplier->AdjustToProject();
}

// The application is stored first: the window was given this same container in the constructor,
// and its calls below follow once it is filled.
void TPlateEditor::SetPlateApplication(const IPtr<app::IPlateApplication>& Application) {
  FPlateAppContainer->SetApplication(Application);
  if (FEditorForm) {
    FEditorForm->ReadLoadLastProjectSettings();
    FEditorForm->RefreshRecentProjsList();
  }
  // Binds the settlement painter's library early; the painter itself is not kept.
  if (Application) (void)Application->CreatePainter(app::ptSetPainter);
}

void TPlateEditor::SetScene(const IPtr<IPlateScene>& Scene, uint8_t Kind) {
  switch (Kind) {
    case 1: {
      // The container is filled before the core and the cursor binder are told to connect, since
      // the binder was built on this container and must find the new scene there.
      FModelSceneContainer->Scene = Scene;
      if (FEditorForm) FEditorForm->SetInitialViewPort();
      FModelEditor->ConnectEditorScene();
      FCursorBinder->ConnectScene();
      // A scene without the model interface is still connected; it just gets no tolerance or size
      // limits here.
      if (const auto modelScene = common::Supports<scenes::IModelScene>(Scene)) {
        modelScene->SetTolerance(common::TScreenTolerancer::GeneralTolerance());
        Scene->SetSizeLimits(0.001, 10000, 0.001, 10000);
      }
      break;
    }
    case 2:
      FSoilSectionSceneContainer->Scene = Scene;
      // A null scene passes false, so the window is told about the removal as well as the arrival
      // of the section.
      if (FEditorForm) FEditorForm->AdjustGUIForMonitor(app::TMonitorType::mtSoilSection, bool(Scene));
      if (Scene) Scene->SetSizeLimits(0.001, 10000, 0.001, 10000);
      break;
    case 3:
      // A child scene needs the main one in place: kind 1 has to be set before kind 3, otherwise
      // the call has no effect.
      if (FModelSceneContainer->Scene && Scene) FModelSceneContainer->Scene->AddScene(Scene);
      break;
    default: break;
  }
}

TWindowHandle TPlateEditor::GetWNDHandle() { return FEditorForm ? static_cast<TWindowHandle>(FEditorForm->GetWindow()) : nullptr; }

}  // namespace editor
