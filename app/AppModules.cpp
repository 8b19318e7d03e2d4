/*
 * Connects the application to the editor, the section viewer, the soil section system and the
 * report generator, taking several of them from libraries bound at run time. The two section
 * controllers obtain their object, hand it the project, attach its scenes to the editor and then
 * activate it; deactivation detaches them again but keeps the object for the next time. When the
 * object cannot be obtained, they return before the base class's Activate. The soil section system
 * is shared by its controller, the monitor and the change subscriber, which has the section
 * recalculated when the model changes.
 */
#include "AppModules.h"

#include <QWidget>

#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_ReportGraphics.h"

namespace app {

using common::IPtr;

// Calls the factory anew each time, so the editor and report controllers hold the results of
// separate calls. A missing export gives an empty pointer, and a throwing factory is logged and
// ends the same way, so callers must test the result.
IPtr<grunta::IGruntaLib> BindGruntaLib() {
  auto proc = reinterpret_cast<grunta::TCreateGruntaLib>(
      TDllLoader::GetInstance().GetFuncAddr("Grunta.dll", grunta::CreateGruntaLibName));
  if (!proc) return {};
  try {
    return IPtr<grunta::IGruntaLib>::Adopt(proc());
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("Grunta.dll, CreateGruntaLib: ") + e.what());
  } catch (...) {
    TDllLoader::Log("Grunta.dll, CreateGruntaLib: неизвестная ошибка");
  }
  return {};
}

namespace {

// The plan painter with its settings object called once with nothing, as every holder of a plan painter does.
IPtr<common::IRuvoltPainter> preparePlanPainter(const IPtr<common::IBasePainter>& Painter) {
  auto painter = Supports<common::IRuvoltPainter>(Painter);
  if (painter)
    if (auto settings = painter->GetSettings()) settings->SetSource(nullptr);
  return painter;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TEditorModuleController

TEditorModuleController::TEditorModuleController(IPtr<editor::IPlateEditor> Editor)
    : FEditorInterface(std::move(Editor)) {
  FGruntaContainer.SetGruntaLib(BindGruntaLib());
  // A given editor is used as it is; otherwise one is made here, which is why the methods below
  // use FEditorInterface without testing it.
  if (!FEditorInterface) FEditorInterface = common::Make<editor::TPlateEditor>();
  if (FEditorInterface && FGruntaContainer.GetGruntaLib()) FEditorInterface->SetGruntaLib(FGruntaContainer.GetGruntaLib());
  // Must follow the choice of editor, because GetWNDHandle answers null without one.
  FMainWindowHandle = GetWNDHandle();
}

TEditorModuleController::~TEditorModuleController() = default;

void TEditorModuleController::Activate() {
  // The window handle and the application go in before ecOpen, so the editor already has both when
  // it opens.
  FEditorInterface->SetAppHandle(FMainWindowHandle);
  FEditorInterface->SetPlateApplication(Application());
  FEditorInterface->ExecCommand(editor::ecOpen);
  TModuleController::Activate();
}

void TEditorModuleController::DeActivate() {
  // The results manager is stopped while the editor still has its application; that link is cut
  // next, and then the editor closes.
  FEditorInterface->ExecCommand(editor::ecDeActivateResMngr);
  FEditorInterface->SetPlateApplication(nullptr);
  FEditorInterface->ExecCommand(editor::ecClose);
  TModuleController::DeActivate();
}

void TEditorModuleController::ExecuteCommand(editor::TEditorCommand Command) { FEditorInterface->ExecCommand(Command); }

void TEditorModuleController::RefreshProject() {
  const auto project = Project();
  // The project goes in first, so the caption and results commands that follow find the new one. A
  // null project is passed on too; it and missing or invalid results send no command to the
  // results manager.
  FEditorInterface->SetProject(project);
  RefreshCaption();
  if (project && project->GetResults() && project->GetResults()->GetIsValid()) ActivateResultsManager();
}

void TEditorModuleController::RefreshCaption() { ExecuteCommand(editor::ecRefreshCaption); }
void TEditorModuleController::RefreshRecentProjsList() { ExecuteCommand(editor::ecRefreshRecentProjsList); }
void TEditorModuleController::ActivateResultsManager() { ExecuteCommand(editor::ecActivateResMngr); }
void TEditorModuleController::DeActivateResultsManager() { ExecuteCommand(editor::ecDeActivateResMngr); }
void TEditorModuleController::RefreshResultsManager() { ExecuteCommand(editor::ecRefreshResMngr); }

void TEditorModuleController::SetScene(const IPtr<editor::IPlateScene>& ModelScene) {
  FEditorInterface->SetScene(ModelScene, 1);
}

void TEditorModuleController::SetSoilSectionScene(const IPtr<editor::IPlateScene>& Scene) {
  // Slot 2 is the soil section, beside slot 1 used by SetScene. The scene may be null: the soil
  // section controller passes null when it deactivates.
  FEditorInterface->SetScene(Scene, 2);
}

void TEditorModuleController::ExModuleDeActivated(TModuleType Module) { FEditorInterface->ExModuleDeActivated(Module); }

editor::TWindowHandle TEditorModuleController::GetWNDHandle() const {
  return FEditorInterface ? FEditorInterface->GetWNDHandle() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// TSecViewerModuleController

TSecViewerModuleController::TSecViewerModuleController(TEditorModuleController* EditorModuleController)
    : FEditorModuleController(EditorModuleController),
      FPainterSource([] { return TPainterCreator::CreatePainter(ptPlatePainter); }) {}

TSecViewerModuleController::~TSecViewerModuleController() = default;

void TSecViewerModuleController::Activate() {
  // The viewer is created at the first activation and kept. After a failure the pointer stays
  // empty, so the next activation tries again.
  if (!FSectionViewer) {
    using TProc = void (*)(QWidget*, scenes::ISectionViewer**);
    // The compiler cannot check this cast: TProc has to match the exported function's real
    // signature.
    if (auto proc = reinterpret_cast<TProc>(TDllLoader::GetInstance().GetFuncAddr("Secorra.dll", "CreateSecViewer"))) {
      scenes::ISectionViewer* raw = nullptr;
      try {
        proc(static_cast<QWidget*>(FMainWindowHandle), &raw);
      } catch (...) {
        TDllLoader::Log("Secorra.dll, CreateSecViewer: ошибка создания");
        // The factory may have written raw before it threw; clearing it keeps such a pointer from
        // being adopted.
        raw = nullptr;
      }
      FSectionViewer = IPtr<scenes::ISectionViewer>::Adopt(raw);
    }
  }
  if (!FSectionViewer) return;
  FSectionViewer->SetProject(Project());
  // The painter is requested again at each activation. An empty FPainterSource leads to a null
  // painter, which is still passed on.
  FSectionViewer->SetSectionPainter(preparePlanPainter(FPainterSource ? FPainterSource() : nullptr));
  const auto editorModule = FEditorModuleController ? FEditorModuleController->GetEditor() : nullptr;
  // Without an editor the viewer is still activated, but its scene and command handler stay
  // unattached.
  if (editorModule) {
    if (auto modelScene = editorModule->GetModelScene()) {
      if (auto editScene = FSectionViewer->GetEditScene()) {
        // The edit scene joins the model scene before it is activated; DeActivate goes the other
        // way, deactivating it and then disconnecting it.
        modelScene->AddScene(editScene);
        editScene->Activate();
      }
    }
    if (auto pipe = editorModule->GetCommandPipe())
      if (auto handler = FSectionViewer->GetCommandHandler()) handler->SetParent(pipe);
  }
  FSectionViewer->Activate(Application());
  TModuleController::Activate();
}

void TSecViewerModuleController::DeActivate() {
  // Without a viewer Activate never reached the base class, so there is nothing to undo here
  // either.
  if (!FSectionViewer) return;
  if (auto handler = FSectionViewer->GetCommandHandler()) handler->DisConnectFromParent();
  if (auto editScene = FSectionViewer->GetEditScene()) {
    editScene->DeActivate();
    editScene->DisConnectFromParent();
  }
  FSectionViewer->DeActivate();
  TModuleController::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TReportGenController

TReportGenController::TReportGenController() { FGruntaContainer.SetGruntaLib(BindGruntaLib()); }

IPtr<outside::IRepgrafaExt> TReportGenController::CreateReportPainter() {
  // A source that has been set replaces the standard graphics entirely; the project and the Grunta
  // library are then not consulted.
  if (FGraphicsSource) return FGraphicsSource();
  return CreateReportGraphics(Project(), FGruntaContainer.GetGruntaLib());
}

IPtr<common::IExecutorController> TReportGenController::GetGenerator(const IPtr<common::IKVPointList>& SectionLine) {
  // The try spans the whole setup, so an exception from the project or the graphics also ends in a
  // log entry and an empty result, not in the caller.
  try {
    const auto generator =
        FGeneratorSource ? FGeneratorSource()
                         : BindOut<outside::IRuvoltReportGenerator>("RuvoltReporter.dll",
                                                                    outside::CreateRuvoltReportWordGeneratorName);
    // Checked before the setup starts: a generator that cannot be run as an executor is dropped
    // without being given the project or graphics.
    const auto executor = Supports<common::IExecutorController>(generator);
    if (!executor) return {};
    generator->SetProject(Project());
    const auto graphics = CreateReportPainter();
    generator->SetReportGraphics(graphics);
    // A section needs two points, and later ones are ignored: (0, 0), (6, 0), (6, 4) sets the line
    // from (0, 0) to (6, 0). With fewer than two, the graphics keep the section settings they came
    // with.
    if (graphics && SectionLine && SectionLine->GetCount() >= 2) {
      const auto first = SectionLine->GetItem(0);
      const auto second = SectionLine->GetItem(1);
      if (const auto section = graphics->GetSectionSettings())
        section->SetSectionLine(first->GetX(), first->GetY(), second->GetX(), second->GetY());
    }
    return executor;
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("RuvoltReporter.dll: ") + e.what());
  } catch (...) {
    TDllLoader::Log("RuvoltReporter.dll: неизвестная ошибка");
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------------
// TSoilSecSystemController

TSoilSecSystemController::TSoilSecSystemController(TEditorModuleController* EditorModuleController,
                                                   const IPtr<common::IRuvoltPainter>& Painter,
                                                   editor::TSceneContainer* ModelSceneContainer)
    : FEditorModuleController(EditorModuleController), FModelSceneContainer(ModelSceneContainer), FPainter(Painter) {
  // Called just for its effect on the painter's settings; FPainter keeps the pointer as it was
  // given.
  preparePlanPainter(FPainter);
  FSoilSecMonitorSystem = common::Make<TSoilSecMonitorSystem>(this);
}

TSoilSecSystemController::~TSoilSecSystemController() {
  // Runs first because it still needs the system and, when active, the editor controller, which
  // therefore has to outlive this object.
  DeActivate();
  // The editor may still hold the monitor: it must no longer reach this controller.
  FSoilSecMonitorSystem->ForgetController();
  FSoilSecMonitorSystem = nullptr;
  // Other holders may keep the system alive after this reference goes, so the project is taken
  // from it explicitly.
  if (FSoilSecSystem) FSoilSecSystem->SetProject(nullptr);
  FSoilSecSystem = nullptr;
  FPainter = nullptr;
}

IPtr<scenes::ISoilSecSystem> TSoilSecSystemController::GetSoilSecSystem() {
  // Bound on first demand and retried after a failure. The monitor comes through here too, so one
  // of its queries can create the system while this controller is inactive.
  if (!FSoilSecSystem) FSoilSecSystem = BindOut<scenes::ISoilSecSystem>("Secorra.dll", "CreateSoilSecSystem");
  return FSoilSecSystem;
}

IPtr<ISoilSecMonitorSystem> TSoilSecSystemController::GetSoilSecMonitorSystem() const {
  return FSoilSecMonitorSystem;
}

IPtr<common::IKVPointList> TSoilSecSystemController::GetSectionLineSource() {
  // While active, the line comes from the system by way of the monitor.
  if (GetActive())
    return FSoilSecMonitorSystem ? FSoilSecMonitorSystem->GetSectionLineSource() : IPtr<common::IKVPointList>();
  // The system knows the project only while the section panel is shown; the report takes the section drawn on the
  // plan without it too, from the project.
  const auto project = Project();
  // Each link of this chain may be missing; the result is then an empty pointer, which
  // GetGenerator accepts as "no section line".
  const auto aux = project ? project->GetAuxData() : nullptr;
  const auto sections = aux ? aux->GetSectionData() : nullptr;
  return sections ? sections->GetActiveSection() : IPtr<common::IKVPointList>();
}

void TSoilSecSystemController::Activate() {
  // A repeated call would add the line scene to the model scene a second time.
  if (FActive) return;
  const auto system = GetSoilSecSystem();
  if (!system) return;
  // The project is set before the scenes are fetched and handed out.
  system->SetProject(Project());
  const auto modelScene = FModelSceneContainer ? FModelSceneContainer->Scene : nullptr;
  if (modelScene)
    if (auto lineScene = system->GetSectionLineScene()) modelScene->AddScene(lineScene);
  const auto sectionScene = system->GetSectionScene();
  // The scene gets its painter before the editor receives it. A missing scene is passed on as
  // null, which leaves the editor's slot 2 empty.
  if (sectionScene) sectionScene->SetGraph(FPainter);
  if (FEditorModuleController) FEditorModuleController->SetSoilSectionScene(sectionScene);
  system->Activate();
  // The line scene has just joined the model scene, and the repaint brings it into view.
  if (modelScene) modelScene->Repaint();
  TModuleController::Activate();
}

void TSoilSecSystemController::DeActivate() {
  // Makes the call harmless when inactive, which the destructor relies on.
  if (!FActive || !FSoilSecSystem) return;
  // The line scene leaves the plan and the editor's slot is emptied before the system itself is
  // deactivated. The system stays in FSoilSecSystem for the next Activate.
  if (auto lineScene = FSoilSecSystem->GetSectionLineScene()) lineScene->DisConnectFromParent();
  if (FEditorModuleController) FEditorModuleController->SetSoilSectionScene(nullptr);
  FSoilSecSystem->DeActivate();
  TModuleController::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// TSoilSecMonitorSystem

IPtr<scenes::ISoilSecSystem> TSoilSecMonitorSystem::System() {
  // Null without a controller, and the queries below then give empty results instead of failing,
  // even if the editor keeps the monitor longer than the controller lives.
  return FSoilSecSystemController ? FSoilSecSystemController->GetSoilSecSystem() : nullptr;
}

void TSoilSecMonitorSystem::ReCalcAndRefreshSoilSectn() {
  if (auto system = System()) system->ReCalcAndRefreshSoilSectn();
}

IPtr<common::IKVPointList> TSoilSecMonitorSystem::GetSectionLineSource() {
  auto system = System();
  return system ? system->GetSectionLineSource() : nullptr;
}

IPtr<editor::IPlateScene> TSoilSecMonitorSystem::GetSectionScene() {
  auto system = System();
  return system ? system->GetSectionScene() : nullptr;
}

IPtr<editor::IPlateScene> TSoilSecMonitorSystem::GetSectionLineScene() {
  auto system = System();
  return system ? system->GetSectionLineScene() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// TModelSectnChangeNotifSubscriber

TModelSectnChangeNotifSubscriber::~TModelSectnChangeNotifSubscriber() {
  if (const auto project = FProject.Lock()) project->UnRegNotifyFunc(IPtr<common::ISubscriber>(this));
}

void TModelSectnChangeNotifSubscriber::RegisterWith(const IPtr<core::IRuvoltProject>& Project) {
  const IPtr<common::ISubscriber> self(this);
  // Leaving the old project first means that passing the same project again does not register this
  // subscriber twice.
  if (const auto old = FProject.Lock()) old->UnRegNotifyFunc(self);
  // Reset before the null check, so that a null Project simply ends the subscription and leaves no
  // stale reference behind.
  FProject = common::TWeakRef<core::IRuvoltProject>();
  if (!Project) return;
  Project->RegNotifyFunc(self);
  // Held weakly, so the subscription does not keep a closed project alive.
  FProject = common::TWeakRef<core::IRuvoltProject>(Project);
}

bool TModelSectnChangeNotifSubscriber::IsSectionSource(const IPtr<common::IInterface>& Sender) {
  // These are the model objects whose changes redraw the section. A new kind that affects it must
  // be added here, or Notify will ignore its changes.
  return Sender && (Supports<core::IPlate>(Sender) || Supports<core::IBorehole>(Sender) ||
                    Supports<core::ISoil>(Sender) || Supports<core::ISoilLayer>(Sender) ||
                    Supports<core::IWaterLayer>(Sender) || Supports<common::IKVPoint>(Sender) ||
                    Supports<common::IKVPoint3d>(Sender) || Supports<core::ISoilAdditionalParams>(Sender) ||
                    Supports<core::IJetField>(Sender));
}

void TModelSectnChangeNotifSubscriber::Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType,
                                              int32_t ElemID, int32_t ElemIndex, int32_t FieldID, void* Param) {
  (void)ElemID;
  (void)ElemIndex;
  (void)FieldID;
  (void)Param;
  // Besides saving work, this keeps a notification from creating the system through
  // GetSoilSecSystem while the section is not shown.
  if (!FSoilSecSystemController || !FSoilSecSystemController->GetActive()) return;
  // Other notifications are dropped: ntAfterChange from a borehole recalculates the section, while
  // the same type from a sender outside IsSectionSource does not.
  if (NotifyType != common::ntAfterChange && NotifyType != common::ntAdd && NotifyType != common::ntDelete) return;
  if (!IsSectionSource(Sender)) return;
  if (auto system = FSoilSecSystemController->GetSoilSecSystem()) system->ReCalcAndRefreshSoilSectn();
}

}  // namespace app
