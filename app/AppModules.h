// The module controllers through which the application switches the editor, the stand-alone section viewer,
// the report generator and the soil-section system of the main window on and off.
#pragma once

#include <functional>

#include "Common.Notifier.h"
#include "Grunta.Lib.h"
#include "RuvoltGraphics.Lib.h"
#include "RuvoltReportGen.Lib.h"
#include "Secorra.Lib.h"
#include "AppModules.Delegate.h"
#include "Unit_Containers.h"
#include "Unit_PlateEditor.h"

class QWidget;

namespace app {

class TModuleController {
 public:
  virtual ~TModuleController() = default;
  virtual void Activate() { FActive = true; }
  virtual void DeActivate() { FActive = false; }
  bool GetActive() const { return FActive; }

  // The main window's widget (the parent of the section viewer's window).
  editor::TWindowHandle GetMainWindowHandle() const { return FMainWindowHandle; }
  void SetMainWindowHandle(editor::TWindowHandle Value) { FMainWindowHandle = Value; }
  // The holders are the application's; they outlive the controllers.
  void SetAppContainer(TPlateAppContainer* Value) { FAppContainer = Value; }
  void SetProjectContainer(TProjectContainer* Value) { FProjectContainer = Value; }

 protected:
  common::IPtr<IPlateApplication> Application() const {
    return FAppContainer ? FAppContainer->GetApplication() : common::IPtr<IPlateApplication>();
  }
  common::IPtr<core::IRuvoltProject> Project() const {
    return FProjectContainer ? FProjectContainer->GetProject() : common::IPtr<core::IRuvoltProject>();
  }

  bool FActive = false;
  editor::TWindowHandle FMainWindowHandle = nullptr;
  TPlateAppContainer* FAppContainer = nullptr;
  TProjectContainer* FProjectContainer = nullptr;
};

// A new soil types library of Grunta, or nothing.
common::IPtr<grunta::IGruntaLib> BindGruntaLib();

class TEditorModuleController : public TModuleController {
 public:
  // Editor: the editor module to drive; nothing creates the program's own TPlateEditor.
  explicit TEditorModuleController(common::IPtr<editor::IPlateEditor> Editor = {});
  ~TEditorModuleController() override;

  void Activate() override;
  void DeActivate() override;

  void RefreshProject();
  void RefreshCaption();
  void RefreshRecentProjsList();
  void ActivateResultsManager();
  void DeActivateResultsManager();
  void RefreshResultsManager();
  void SetScene(const common::IPtr<editor::IPlateScene>& ModelScene);
  void SetSoilSectionScene(const common::IPtr<editor::IPlateScene>& Scene);
  void ExModuleDeActivated(TModuleType Module);

  const common::IPtr<editor::IPlateEditor>& GetEditor() const { return FEditorInterface; }
  editor::TWindowHandle GetWNDHandle() const;
  TGruntaContainer& GetGruntaContainer() { return FGruntaContainer; }

 private:
  void ExecuteCommand(editor::TEditorCommand Command);

  common::IPtr<editor::IPlateEditor> FEditorInterface;
  TGruntaContainer FGruntaContainer;
};

// Makes the plan painters of the controllers; tests put recording painters here.
using TPlanPainterSource = std::function<common::IPtr<common::IBasePainter>()>;

class TSecViewerModuleController : public TModuleController {
 public:
  explicit TSecViewerModuleController(TEditorModuleController* EditorModuleController);
  ~TSecViewerModuleController() override;

  void Activate() override;
  void DeActivate() override;

  const common::IPtr<scenes::ISectionViewer>& GetSectionViewer() const { return FSectionViewer; }
  // Tests hand in a viewer (otherwise bound at the first activation) and a painter source.
  void SetSectionViewer(const common::IPtr<scenes::ISectionViewer>& Viewer) { FSectionViewer = Viewer; }
  void SetPainterSource(TPlanPainterSource Source) { FPainterSource = std::move(Source); }

 private:
  common::IPtr<scenes::ISectionViewer> FSectionViewer;
  TEditorModuleController* FEditorModuleController;
  TPlanPainterSource FPainterSource;
};

// Makes the report generator and the report graphics; tests put recording doubles here.
using TReportGeneratorSource = std::function<common::IPtr<outside::IRuvoltReportGenerator>()>;
using TReportGraphicsSource = std::function<common::IPtr<outside::IRepgrafaExt>()>;

class TReportGenController : public TModuleController {
 public:
  TReportGenController();
  TGruntaContainer& GetGruntaContainer() { return FGruntaContainer; }

  // A new report generator, given the current project, new report graphics and the soil-section line (its first
  // two points, when it has at least two), ready to run as a task. Nothing when the library is missing, the
  // generator cannot run as a task or anything fails on the way.
  common::IPtr<common::IExecutorController> GetGenerator(const common::IPtr<common::IKVPointList>& SectionLine);
  // New report graphics of the current project with this controller's soil types library, or nothing.
  common::IPtr<outside::IRepgrafaExt> CreateReportPainter();

  void SetGeneratorSource(TReportGeneratorSource Source) { FGeneratorSource = std::move(Source); }
  void SetGraphicsSource(TReportGraphicsSource Source) { FGraphicsSource = std::move(Source); }

 private:
  TGruntaContainer FGruntaContainer;
  TReportGeneratorSource FGeneratorSource;
  TReportGraphicsSource FGraphicsSource;
};

class TSoilSecMonitorSystem;

class TSoilSecSystemController : public TModuleController {
 public:
  // The painter and the model scene holder may be nil; the editor controller and the holder are not owned.
  TSoilSecSystemController(TEditorModuleController* EditorModuleController,
                           const common::IPtr<common::IRuvoltPainter>& Painter,
                           editor::TSceneContainer* ModelSceneContainer);
  ~TSoilSecSystemController() override;

  // Only when inactive, and only with a system.
  void Activate() override;
  // Only when active and with a system.
  void DeActivate() override;

  // The system, bound at the first request; may be nothing.
  common::IPtr<scenes::ISoilSecSystem> GetSoilSecSystem();
  // Tests hand in a system instead of binding Secorra's.
  void SetSoilSecSystem(const common::IPtr<scenes::ISoilSecSystem>& System) { FSoilSecSystem = System; }
  common::IPtr<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() const;
  // The section line for the report: the system's (bound at the first request) while active, else the project's
  // active section; may be nothing.
  common::IPtr<common::IKVPointList> GetSectionLineSource();

 private:
  common::IPtr<scenes::ISoilSecSystem> FSoilSecSystem;
  common::IPtr<TSoilSecMonitorSystem> FSoilSecMonitorSystem;
  TEditorModuleController* FEditorModuleController;
  editor::TSceneContainer* FModelSceneContainer;
  common::IPtr<common::IRuvoltPainter> FPainter;
};

// The soil-section line and its refresh for the editor and the report, without owning the system.
class TSoilSecMonitorSystem : public common::TInterfacedObject, public virtual ISoilSecMonitorSystem {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISoilSecMonitorSystem)

  explicit TSoilSecMonitorSystem(TSoilSecSystemController* Controller) : FSoilSecSystemController(Controller) {}

  void ReCalcAndRefreshSoilSectn() override;
  common::IPtr<common::IKVPointList> GetSectionLineSource();
  common::IPtr<editor::IPlateScene> GetSectionScene();
  common::IPtr<editor::IPlateScene> GetSectionLineScene();
  // The controller goes: later calls do nothing.
  void ForgetController() { FSoilSecSystemController = nullptr; }

 protected:
  ~TSoilSecMonitorSystem() override = default;

 private:
  common::IPtr<scenes::ISoilSecSystem> System();

  TSoilSecSystemController* FSoilSecSystemController;
};

// Recomputes the soil section after a change of anything it is drawn from, while the system is active.
class TModelSectnChangeNotifSubscriber : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::ISubscriber)

  explicit TModelSectnChangeNotifSubscriber(TSoilSecSystemController* Controller)
      : FSoilSecSystemController(Controller) {}

  void Notify(const common::IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;
  // Registers with the project's notifier, remembering the project so as to leave it again.
  void RegisterWith(const common::IPtr<core::IRuvoltProject>& Project);
  // True for the senders the section is drawn from.
  static bool IsSectionSource(const common::IPtr<common::IInterface>& Sender);

 protected:
  ~TModelSectnChangeNotifSubscriber() override;

 private:
  TSoilSecSystemController* FSoilSecSystemController;
  common::TWeakRef<core::IRuvoltProject> FProject;
};

}  // namespace app
