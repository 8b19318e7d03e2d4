/*
 * Assembles the product's application object and routes its commands, modules, monitors and
 * background runs to the controllers that do the work. The constructor runs the base creation
 * steps, then makes the controllers, which share the containers and so find the current project by
 * themselves. Events of the project manager and the recent list come back through one delegate to
 * the On... handlers, which refresh the scene, the editor and the section monitor. Open comes
 * after construction, and Close before the last reference is dropped, because Close breaks the
 * reference cycle between this object and its application container.
 */
#include "Unit_PlateApplication.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QUrl>
#include <filesystem>

#include "App.Config.h"
#include "Common.About.Form.h"
#include "Common.DLL.Loader.h"
#include "Unit_CommonExceptions.h"
#include "Unit_CalcSettingsForm.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_EditorForm.h"
#include "Unit_ProjectManager.h"
#include "Unit_RunProcess.h"

namespace app {

using common::IPtr;

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------------------- help

std::string HelpFileName(const std::string& ProgramFolder) {
  // The ".." stays in the result and is resolved by the file system: "/opt/app/bin" gives
  // "/opt/app/bin/../ResourceData/Ruvolt Pro Help.pdf".
  return ProgramFolder + "/../ResourceData/Ruvolt Pro Help.pdf";
}

// False stands for an empty name, a missing file, a folder, a refused open and an exception alike,
// so callers need one test before showing their message.
bool OpenHelpFile(const std::string& FileName) {
  try {
    std::error_code ec;
    // With the error code argument a path that cannot be queried counts as not being a file
    // instead of raising.
    if (FileName.empty() || !fs::is_regular_file(FileName, ec)) return false;
    return OpenUrl(QUrl::fromLocalFile(QString::fromStdString(FileName)));
  } catch (...) {
    return false;
  }
}

// ------------------------------------------------------------------------------------------ TRuvoltInfoProvider

TRuvoltInfoProvider::TRuvoltInfoProvider() : TRuvoltInfoProvider(BuildVersion()) {}

// The base constructor has built the titles before this body runs, so they can be handed to the
// about form here. FProductDescription must be set before Init, which receives it.
TRuvoltInfoProvider::TRuvoltInfoProvider(const TVerInfo* Version)
    : TAppInfoProvider("Ruvolt Pro", Version), FHelpFile(HelpFileName(common::ProgramFolder())) {
  FFileExt = ".rvpx";
  FFileDescr = "RuvoltPro.rvpx";
  FProductDescription = "Программа для расчета осадки свайно-плитных фундаментов";
  if (TCustomAboutForm* about = editor::TProgramForms::AboutForm()) {
    about->ProgramDir = common::ProgramFolder();
    about->Init(ClearProductName(), VersionNumberFullWithBuild(), ProductNameFull(), ProductDescription(),
                BuiltInAddresses().ProductUrl, "AboutLogo");
  }
}

void TRuvoltInfoProvider::ShowFormAbout() {
  if (TCustomAboutForm* about = editor::TProgramForms::AboutForm()) about->ShowAbout();
}

// FMessager is linked only near the end of the application's constructor; until then a help file
// that cannot be opened is passed over silently.
void TRuvoltInfoProvider::RunHelp() {
  if (!OpenHelpFile(FHelpFile) && FMessager) FMessager->ShowMessageCF(HelpNotFoundText, mtWarning);
}

// -------------------------------------------------------------------------------------------- TPlateApplication

TPlateApplication::TPlateApplication(TPlateAppOptions Options)
    : TKorvaneApplication(Options.CommandLine ? std::move(*Options.CommandLine) : ProcessArguments(),
                          std::move(Options.Trace)),
      FSettingsDialogRunner(std::move(Options.SettingsDialogRunner)) {
  // Called here and not in the base constructor, so that the virtual creation steps reach this
  // class. The containers, path provider, messager and project manager it makes are used by the
  // steps below.
  Initialize();

  Trace("DataViewSettings");
  FDataViewSettings = Options.DataViewSettings ? Options.DataViewSettings
                                               : IPtr<IDataViewSettings>(common::Make<TDataViewSettings>());

  Trace("ModelSceneContainer");
  FModelSceneContainer = std::make_unique<editor::TSceneContainer>();

  Trace("ModelScene");
  // The scene may stay empty; later uses go through modelScene() and test its result.
  FModelSceneContainer->Scene = BindOut<scenes::IModelScene>("Scenova.dll", "CreateModelScene");
  if (FModelSceneContainer->Scene) {
    try {
      if (auto painter = TPainterCreator::CreatePainter(ptPlatePainter)) FModelSceneContainer->Scene->SetGraph(painter);
    } catch (...) {
      // Without the plan painter the scene draws nothing.
    }
  }

  Trace("EditorModuleController");
  // Made before the section viewer and soil-section controllers because both take a raw pointer to
  // it; the destructor releases them in the opposite order.
  FEditorModuleCntrlr = std::make_unique<TEditorModuleController>(Options.Editor);
  FEditorModuleCntrlr->SetAppContainer(FAppContainer.get());
  FEditorModuleCntrlr->SetProjectContainer(FProjectContainer.get());
  FEditorModuleCntrlr->SetScene(FModelSceneContainer->Scene);

  Trace("SecViewerModuleController");
  FSecViewerModuleController = std::make_unique<TSecViewerModuleController>(FEditorModuleCntrlr.get());
  if (Options.SectionViewer) FSecViewerModuleController->SetSectionViewer(Options.SectionViewer);
  FSecViewerModuleController->SetMainWindowHandle(FEditorModuleCntrlr->GetWNDHandle());
  FSecViewerModuleController->SetAppContainer(FAppContainer.get());
  FSecViewerModuleController->SetProjectContainer(FProjectContainer.get());

  Trace("ReportGenController");
  FReportGenController = std::make_unique<TReportGenController>();
  FReportGenController->SetProjectContainer(FProjectContainer.get());
  FReportGenController->SetAppContainer(FAppContainer.get());

  Trace("SoilSecSystemController");
  // This controller gets a plan painter from a separate CreatePainter call, not the one given to
  // the scene.
  FSoilSecSystemController = std::make_unique<TSoilSecSystemController>(
      FEditorModuleCntrlr.get(), Supports<common::IRuvoltPainter>(TPainterCreator::CreatePainter(ptPlatePainter)),
      FModelSceneContainer.get());
  if (Options.SoilSecSystem) FSoilSecSystemController->SetSoilSecSystem(Options.SoilSecSystem);
  FSoilSecSystemController->SetProjectContainer(FProjectContainer.get());

  Trace("DelegateToAppLevel");
  // The callbacks capture this, hence the Clear at the start of the destructor. The recent list
  // keeps only a weak reference, so this member is what keeps the delegate alive for it.
  FDelegateToAppLevel = common::Make<TDelegateToAppLevel>(
      [this] { OnNewProjectCreated(); }, [this] { OnProjectBecomeChanged(); }, [this] { OnProjectBecomeSaved(); },
      [this] { OnRecentProjsListChanged(); });

  Trace("SetDelegate");
  // Connected only now because the handlers use the editor and soil-section controllers without
  // testing them for null.
  FProjectManager->SetDelegate(FDelegateToAppLevel);
  FRecentProjectsList->SetDelegate(FDelegateToAppLevel);

  Trace("InfoProviderLinks");
  TRuvoltInfoProvider* info = InfoProvider();
  info->FPathProvider = FPathProvider.get();
  info->FMessager = FMessager.get();
  info->FMWHandle = FEditorModuleCntrlr->GetWNDHandle();

  Trace("LoadSettings");
  // Stands last because the settings controller is built from the editor controller, the scene and
  // the display settings made above.
  settingsController().LoadFromFile();
}

TPlateApplication::~TPlateApplication() {
  // Events that are still queued, and those of a project that outlives this object, go nowhere.
  if (FDelegateToAppLevel) FDelegateToAppLevel->Clear();
  // Registering with null detaches the subscriber from its project. It was given a raw pointer to
  // the soil-section controller, so this must come before that controller is released.
  if (FSectionSubscriber) FSectionSubscriber->RegisterWith(nullptr);
  FSectionSubscriber = nullptr;

  Trace("~SoilSecSystemController");
  FSoilSecSystemController.reset();
  Trace("~ReportGenController");
  FReportGenController.reset();
  Trace("~SecViewerModuleController");
  FSecViewerModuleController.reset();
  Trace("~EditorModuleController");
  FEditorModuleCntrlr.reset();

  Trace("~AppContainer");
  FAppContainer.reset();
  Trace("~ProjectContainer");
  FProjectContainer.reset();
  Trace("~GruntaContainer");
  FGruntaContainer.reset();
  Trace("~DelegateToAppLevel");
  FDelegateToAppLevel = nullptr;
  Trace("~ModelSceneContainer");
  FModelSceneContainer.reset();
  Trace("~DataViewSettings");
  FDataViewSettings = nullptr;
}

void TPlateApplication::CreateContainers() {
  FAppContainer = std::make_unique<TPlateAppContainer>();
  // The container now holds a reference to the object that owns it; the two keep each other alive
  // until Close sets this reference to null.
  FAppContainer->SetApplication(IPtr<IPlateApplication>(this));
  FProjectContainer = std::make_unique<TProjectContainer>();
  FGruntaContainer = std::make_unique<TGruntaContainer>();
  FGruntaContainer->SetGruntaLib(BindGruntaLib());
}

std::unique_ptr<TAppInfoProvider> TPlateApplication::CreateAppInfoProvider() {
  return std::make_unique<TRuvoltInfoProvider>();
}

// Relies on Initialize having made the containers, messager, path provider and recent list first,
// as their pointers are passed on here.
IPtr<IProjectManager> TPlateApplication::CreateProjectManager() {
  return common::Make<TPlateProjectManager>(FPathProvider.get(), FRecentProjectsList, FMessager.get(),
                                            TDllLoader::GetLibraryFolder() + "/formats", FProjectContainer.get(),
                                            FGruntaContainer.get());
}

// Empty both before the scene container exists and when no scene could be bound, so callers test
// one result for both cases.
IPtr<scenes::IModelScene> TPlateApplication::modelScene() const {
  return FModelSceneContainer ? Supports<scenes::IModelScene>(FModelSceneContainer->Scene)
                              : IPtr<scenes::IModelScene>();
}

// Builds a fresh controller for each load, save or dialog, so it works with the objects current at
// that moment. The update check setting is passed as the address of the about form's own field.
TAppSettingsController TPlateApplication::settingsController() const {
  TAppSettingsController controller(FPathProvider.get(), FEditorModuleCntrlr.get(), modelScene(), FDataViewSettings);
  if (TCustomAboutForm* about = editor::TProgramForms::AboutForm()) controller.SetCheckUpdates(&about->StartupCheck);
  if (FSettingsDialogRunner) controller.SetDialogRunner(FSettingsDialogRunner);
  return controller;
}

void TPlateApplication::Open() {
  TKorvaneApplication::Open();
  Trace("Open.ActivateEditor");
  // Must precede ShowStoredSection, which does nothing while the editor is inactive.
  ActivateModule(mtEditor);
  ShowStoredSection();
}

void TPlateApplication::ShowStoredSection() {
  const auto project = FProjectContainer->GetProject();
  const auto aux = project ? project->GetAuxData() : nullptr;
  const auto sections = aux ? aux->GetSectionData() : nullptr;
  const auto line = sections ? sections->GetActiveSection() : nullptr;
  // Fewer than two entries make no line to cut along: a count of 2 switches the monitor on, 1 or 0
  // leaves it off.
  if (line && line->GetCount() >= 2 && FEditorModuleCntrlr->GetActive()) ActivateMonitor(TMonitorType::mtSoilSection);
}

void TPlateApplication::Close() {
  // The container's reference goes below; the caller's keeps this object alive to the end.
  const IPtr<IPlateApplication> self(this);
  Trace("Close.DeActivateSoilSection");
  if (FSoilSecSystemController->GetActive()) FSoilSecSystemController->DeActivate();

  Trace("Close.SaveSettings");
  try {
    // Saved before the modules are deactivated, while the editor controller still has its working
    // state.
    settingsController().SaveToFile();
  } catch (const common::Exception& e) {
    // The previous file is intact; the shut-down goes on.
    FMessager->ShowMessageCF(e.Message(), mtError);
  }

  Trace("Close.DeActivateEditor");
  // A section viewer still open holds the application: it goes first.
  if (FSecViewerModuleController->GetActive()) FSecViewerModuleController->DeActivate();
  FEditorModuleCntrlr->DeActivate();

  Trace("Close.ReleaseAppContainer");
  FEditorModuleCntrlr->SetAppContainer(nullptr);
  // Ends the cycle made in CreateContainers; without this the destructor would never run.
  FAppContainer->SetApplication(nullptr);

  Trace("Close.CloseProject");
  // The controllers live until the destructor, so handlers called while the project closes still
  // find them.
  FProjectManager->CloseProject();
}

void TPlateApplication::ExecuteCommand(uint8_t Command) {
  switch (Command) {
    case 1:
      runHelpFromCommand();
      break;
    case 3: {
      TAppSettingsController controller = settingsController();
      controller.Execute();
      break;
    }
    case 4:
      FEditorModuleCntrlr->ActivateResultsManager();
      break;
    case 5:
      if (const auto project = FProjectContainer->GetProject()) project->CreateMesh();
      break;
    case 6:
      if (auto* form = editor::TProgramForms::CalcSettingsForm()) form->Execute(FProjectContainer.get());
      break;
    case 7: {
      // An imported drawing usually stands at site coordinates, far from the view: a new one is brought into it.
      const auto underlays = [this] {
        const auto project = FProjectContainer->GetProject();
        const auto aux = project ? project->GetAuxData() : nullptr;
        return aux ? aux->GetGeometryCollection()->GetCount() : 0;
      };
      // Comparing counts shows whether the import added anything: 2 before and 3 after fits the
      // view, 2 and 2 leaves it as the user had it. Without a project the count is 0.
      const int32_t before = underlays();
      TDXFLoader::LoadDXF(FProjectContainer.get(), *FMessager);
      if (underlays() > before)
        if (const auto scene = modelScene()) scene->Fit();
      break;
    }
    default:
      break;
  }
}

void TPlateApplication::runHelpFromCommand() {
  if (!OpenHelpFile(InfoProvider()->HelpFile())) ShowMessage(HelpNotFoundText);
}

void TPlateApplication::ActivateModule(TModuleType Module) {
  switch (Module) {
    case mtEditor:
      FEditorModuleCntrlr->Activate();
      break;
    case mtSecViewer:
      FSecViewerModuleController->Activate();
      break;
    default:
      break;
  }
}

void TPlateApplication::DeActivateModule(TModuleType Module) {
  try {
    switch (Module) {
      case mtEditor:
        FEditorModuleCntrlr->DeActivate();
        break;
      case mtSecViewer:
        FSecViewerModuleController->DeActivate();
        break;
      default:
        break;
    }
  } catch (...) {
    // The editor is told before the exception travels on, and the caller still receives the
    // original one.
    FEditorModuleCntrlr->ExModuleDeActivated(Module);
    throw;
  }
  // Kept outside the try, so an exception from this call cannot cause a second notification.
  FEditorModuleCntrlr->ExModuleDeActivated(Module);
}

void TPlateApplication::ActivateMonitor(TMonitorType Monitor) {
  if (Monitor == TMonitorType::mtSoilSection) FSoilSecSystemController->Activate();
}

void TPlateApplication::DeActivateMonitor(TMonitorType Monitor) {
  if (Monitor == TMonitorType::mtSoilSection) FSoilSecSystemController->DeActivate();
}

void TPlateApplication::RunProcess(uint8_t Kind) {
  TRunProcessContext context;
  context.ProjectContainer = FProjectContainer.get();
  context.ReportGenController = FReportGenController.get();
  // Asked for through a callback, so the line source is the one current when the run needs it.
  context.SectionLine = [this] { return FSoilSecSystemController->GetSectionLineSource(); };
  context.ShowDialog = ShowDialogOf(this);
  context.RefreshResultsView = [this] { FEditorModuleCntrlr->RefreshResultsManager(); };
  context.RunExecutor = [this](const IPtr<common::IExecutorController>& Executor) { return RunExecutor(Executor); };
  // The text is dropped when there is no main form or its window is not a QMainWindow.
  context.ShowStatus = [](const std::string& Text) {
    if (editor::TEditorFormBase* form = editor::TProgramForms::MainForm())
      if (auto* window = qobject_cast<QMainWindow*>(form->GetWindow()))
        window->statusBar()->showMessage(QString::fromStdString(Text));
  };
  // The qualifier is needed: the bare name would find this member function instead of the free
  // one.
  app::RunProcess(Kind, context);
}

IPtr<common::IBasePainter> TPlateApplication::CreatePainter(TPainterType PainterType) {
  return TPainterCreator::CreatePainter(PainterType);
}

IPtr<ISoilSecMonitorSystem> TPlateApplication::GetSoilSecMonitorSystem() {
  return FSoilSecSystemController->GetSoilSecMonitorSystem();
}

IPtr<editor::IPlateScene> TPlateApplication::CreateScene(int32_t Kind) {
  return Kind == 1 ? TSceneCreator::CreateField2DScene() : IPtr<editor::IPlateScene>();
}

// ---------------------------------------------------------------------------------------------------- events

void TPlateApplication::OnNewProjectCreated() {
  // May be null: the scene and the subscriber are still switched over, which lets go of the
  // previous project, and the function then returns early.
  const auto project = FProjectContainer->GetProject();
  if (FSoilSecSystemController->GetActive()) FSoilSecSystemController->DeActivate();
  const auto scene = modelScene();
  if (scene) scene->SetProject(project);
  FEditorModuleCntrlr->RefreshProject();
  if (scene) scene->Fit();

  // The old subscriber is detached before it is replaced, so the previous project no longer
  // reports to it.
  if (FSectionSubscriber) FSectionSubscriber->RegisterWith(nullptr);
  FSectionSubscriber = common::Make<TModelSectnChangeNotifSubscriber>(FSoilSecSystemController.get());
  FSectionSubscriber->RegisterWith(project);

  if (!project) return;
  // Notifications are held back so that carrying the user's display choice into the project does
  // not count as an edit of it.
  project->LockNotification();
  try {
    const auto soil = project->GetSettings() ? project->GetSettings()->GetSoil() : nullptr;
    const TWeightDataType weight = FDataViewSettings->GetWeightDataType();
    if (soil) soil->SetDensityType(weight == wdtWeight ? core::dtWeight : core::dtDensity);
  } catch (...) {
    // Unlocked on failure too; otherwise the project would stay silent from then on.
    project->UnlockNotification();
    throw;
  }
  project->UnlockNotification();
  // An opened project's section line was shown while it was drawn and is shown again; at start-up the editor
  // is not active yet, and Open shows it once it is.
  ShowStoredSection();
}

void TPlateApplication::OnProjectBecomeChanged() {
  FEditorModuleCntrlr->RefreshCaption();
  const auto project = FProjectContainer->GetProject();
  const auto results = project ? project->GetResults() : nullptr;
  // No project, no results and outdated results are treated alike: the results view closes, so it
  // never shows figures that no longer match the project.
  if (!results || !results->GetIsValid()) FEditorModuleCntrlr->DeActivateResultsManager();
}

void TPlateApplication::OnProjectBecomeSaved() { FEditorModuleCntrlr->RefreshCaption(); }

void TPlateApplication::OnRecentProjsListChanged() { FEditorModuleCntrlr->RefreshRecentProjsList(); }

}  // namespace app
