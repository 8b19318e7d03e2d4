// The module controllers with recording doubles of the editor, the section viewer and the soil-section system,
// and the soil-section subscriber on the real project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppModules.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry3d.Classes.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "Unit_DllLoader.h"

namespace app {
namespace {

using common::IPtr;
using common::Make;
using TLog = std::vector<std::string>;

// Scene double that writes its calls, prefixed with its name, into a log shared with the other
// doubles, so one vector shows the order of calls across several objects. AddScene,
// DisConnectFromParent and SetGraph also run the base method, so parent and child links are really
// made. Activate, DeActivate and Repaint only log.
class TLogScene : public editor::TBaseScene {
 public:
  // The log is borrowed, not owned, so it must outlive the scene. The fixture's Log does.
  TLogScene(std::string Name, TLog* Log) : FName(std::move(Name)), FLog(Log) {}
  void Activate() override { log("Activate"); }
  void DeActivate() override { log("DeActivate"); }
  void AddScene(const IPtr<editor::IPlateScene>& AScene) override {
    log("AddScene");
    TBaseScene::AddScene(AScene);
  }
  // The entry is written before the base call, so whatever the base sets off comes after it:
  // "edit.DisConnectFromParent" precedes the parent's "model.Repaint".
  void DisConnectFromParent() override {
    log("DisConnectFromParent");
    TBaseScene::DisConnectFromParent();
  }
  // A null painter gets its own entry, so a test can tell handing over a painter from taking it
  // away.
  void SetGraph(const IPtr<common::IBasePainter>& AGraph) override {
    log(AGraph ? "SetGraph" : "SetGraph(nil)");
    TBaseScene::SetGraph(AGraph);
  }
  void Repaint() override { log("Repaint"); }

 protected:
  void PaintLayer(editor::TSceneLayerType) override {}

 private:
  void log(const std::string& What) { FLog->push_back(FName + "." + What); }
  std::string FName;
  TLog* FLog;
};

// Command pipe that logs being attached and detached and still does both through the base class.
class TLogHandler : public editor::TCommandPipe {
 public:
  explicit TLogHandler(TLog* Log) : FLog(Log) {}
  void SetParent(const IPtr<editor::ICommandHandlerBase>& AParent) override {
    FLog->push_back("handler.SetParent");
    TCommandPipe::SetParent(AParent);
  }
  void DisConnectFromParent() override {
    FLog->push_back("handler.DisConnectFromParent");
    TCommandPipe::DisConnectFromParent();
  }

 private:
  TLog* FLog;
};

// Editor double. Calls that matter to the expected sequences are logged, while
// ExModuleDeActivated, SetGruntaLib and the getters stay silent, so a controller may use them
// without changing a log. ModelScene and Pipe are null until a test fills them.
class TLogEditor : public common::TInterfacedObject, public virtual editor::IPlateEditor {
 public:
  RV_INTERFACES(common::TInterfacedObject, editor::IPlateEditor)
  explicit TLogEditor(TLog* Log) : FLog(Log) {}
  IPtr<editor::IPlateScene> ModelScene;
  IPtr<editor::ICommandHandler> Pipe;
  // The command is logged as its number, so a changed enum value shows up here as a different
  // string.
  void ExecCommand(editor::TEditorCommand Command) override { FLog->push_back("editor.Exec " + std::to_string(Command)); }
  void SetAppHandle(editor::TWindowHandle) override { FLog->push_back("editor.SetAppHandle"); }
  void SetProject(const IPtr<core::IRuvoltProject>&) override { FLog->push_back("editor.SetProject"); }
  void SetPlateApplication(const IPtr<IPlateApplication>& A) override {
    FLog->push_back(A ? "editor.SetPlateApplication" : "editor.SetPlateApplication(nil)");
  }
  // to_string promotes the uint8_t to int, so kind 2 prints as the digit 2. With a null scene the
  // entry becomes "editor.SetScene 2 nil".
  void SetScene(const IPtr<editor::IPlateScene>& Scene, uint8_t Kind) override {
    FLog->push_back("editor.SetScene " + std::to_string(Kind) + (Scene ? "" : " nil"));
  }
  void ExModuleDeActivated(TModuleType) override {}
  IPtr<editor::ICommandHandler> GetCommandPipe() override { return Pipe; }
  IPtr<editor::IPlateScene> GetModelScene() override { return ModelScene; }
  void SetGruntaLib(const IPtr<grunta::IGruntaLib>&) override {}
  editor::TWindowHandle GetWNDHandle() override { return nullptr; }
  IPtr<editor::IEditorSettings> GetEditorSettings() override { return {}; }

 private:
  TLog* FLog;
};

// Section viewer double. It creates its scene and handler once and returns the same objects on
// each call, so what a controller connects on activation is what it later disconnects.
class TLogViewer : public common::TInterfacedObject, public virtual scenes::ISectionViewer {
 public:
  RV_INTERFACES(common::TInterfacedObject, scenes::ISectionViewer)
  TLogViewer(TLog* Log) : FLog(Log), EditScene(Make<TLogScene>("edit", Log)), Handler(Make<TLogHandler>(Log)) {}
  void Activate(const IPtr<IPlateApplication>&) override { FLog->push_back("viewer.Activate"); }
  void DeActivate() override { FLog->push_back("viewer.DeActivate"); }
  void SetSectionPainter(const IPtr<common::IRuvoltPainter>& P) override {
    FLog->push_back(P ? "viewer.SetSectionPainter" : "viewer.SetSectionPainter(nil)");
  }
  void SetProject(const IPtr<core::IRuvoltProject>&) override { FLog->push_back("viewer.SetProject"); }
  IPtr<editor::ICommandHandler> GetCommandHandler() override { return Handler; }
  IPtr<editor::IPlateScene> GetEditScene() override { return EditScene; }

 private:
  TLog* FLog;

 public:
  IPtr<editor::IPlateScene> EditScene;
  IPtr<editor::ICommandHandler> Handler;
};

// Soil-section system double with two scenes, "section" and "line", whose entries land in the same
// log as its own. Recalculations are counted instead of logged, so tests can compare the number
// before and after one event.
class TLogSoilSecSystem : public common::TInterfacedObject, public virtual scenes::ISoilSecSystem {
 public:
  RV_INTERFACES(common::TInterfacedObject, scenes::ISoilSecSystem)
  TLogSoilSecSystem(TLog* Log)
      : FLog(Log), Section(Make<TLogScene>("section", Log)), Line(Make<TLogScene>("line", Log)) {}
  int32_t Recalcs = 0;
  void Activate() override { FLog->push_back("system.Activate"); }
  void DeActivate() override { FLog->push_back("system.DeActivate"); }
  void SetProject(const IPtr<core::IRuvoltProject>& P) override {
    FLog->push_back(P ? "system.SetProject" : "system.SetProject(nil)");
  }
  void ReCalcAndRefreshSoilSectn() override { ++Recalcs; }
  IPtr<editor::IPlateScene> GetSectionScene() override { return Section; }
  IPtr<editor::IPlateScene> GetSectionLineScene() override { return Line; }
  // Never offers a line, so a line obtained through the controller must come from somewhere other
  // than the system.
  IPtr<common::IKVPointList> GetSectionLineSource() override { return {}; }

 private:
  TLog* FLog;

 public:
  IPtr<editor::IPlateScene> Section, Line;
};

// A plan painter whose settings object counts the calls of its one method.
class TSettingsCountingPainter : public editor::TRecordingPainter {
 public:
  struct TSettings : common::TInterfacedObject, virtual common::IRuvoltPainterSettings {
    RV_INTERFACES(common::TInterfacedObject, common::IRuvoltPainterSettings)
    int32_t Calls = 0;
    // Stays true only while each value received is null. It is also true after no calls at all, so
    // it means something only together with Calls.
    bool GotNothing = true;
    void SetSource(const IPtr<common::IInterface>& Value) override {
      ++Calls;
      GotNothing = GotNothing && !Value;
    }
  };
  IPtr<TSettings> Settings = Make<TSettings>();
  // Returns the same object each time, so Calls adds up over the painter's whole life.
  IPtr<common::IRuvoltPainterSettings> GetSettings() override { return Settings; }
};

// Log is declared first and therefore destroyed last, which keeps the raw pointers held by the
// doubles valid while the other members are torn down. Projects already holds the project when a
// test body starts.
class AppModulesTest : public ::testing::Test {
 protected:
  TLog Log;
  TProjectContainer Projects;
  IPtr<core::TProject> Project = Make<core::TProject>();
  IPtr<TLogEditor> Editor = Make<TLogEditor>(&Log);
  void SetUp() override { Projects.SetProject(Project); }
};

TEST_F(AppModulesTest, SectionViewerActivatesAndDeactivatesInOrder) {
  TEditorModuleController editorController(Editor);
  // The controller above already holds this editor, so filling its scene and pipe now is enough
  // for the viewer controller to find them through it.
  Editor->ModelScene = Make<TLogScene>("model", &Log);
  Editor->Pipe = Make<editor::TCommandPipe>();
  TSecViewerModuleController viewer(&editorController);
  viewer.SetProjectContainer(&Projects);
  auto logViewer = Make<TLogViewer>(&Log);
  viewer.SetSectionViewer(logViewer);
  auto painter = Make<TSettingsCountingPainter>();
  // The painter is supplied through a callback, and the lambda captures the local variable by
  // reference, so painter must stay in scope while the controller can still ask for it.
  viewer.SetPainterSource([&] { return IPtr<common::IBasePainter>(painter); });
  // Drops whatever the setup calls logged, so the comparison covers activation alone.
  Log.clear();
  viewer.Activate();
  // The project and painter reach the viewer before its scene joins the model scene and its
  // handler gets a parent. The viewer's own Activate comes last, when everything it may use is in
  // place.
  EXPECT_EQ(Log, (TLog{"viewer.SetProject", "viewer.SetSectionPainter", "model.AddScene", "edit.Activate",
                       "handler.SetParent", "viewer.Activate"}));
  // Activation passes the plan painter's settings a null source exactly once.
  EXPECT_EQ(painter->Settings->Calls, 1);
  EXPECT_TRUE(painter->Settings->GotNothing);
  EXPECT_TRUE(viewer.GetActive());
  Log.clear();
  // The handler is detached first and the scene is deactivated before it leaves its parent. The
  // viewer itself is told last.
  viewer.DeActivate();
  // The model scene repaints itself when a child leaves it.
  EXPECT_EQ(Log, (TLog{"handler.DisConnectFromParent", "edit.DeActivate", "edit.DisConnectFromParent",
                       "model.Repaint", "viewer.DeActivate"}));
  EXPECT_FALSE(viewer.GetActive());
}

// The log is not cleared between the four calls, so the comparison also fixes their order relative
// to each other: the empty soil-section scene is set before the project is passed on. No plate
// application was given, hence the nil entry at both ends.
TEST_F(AppModulesTest, EditorControllerDrivesTheEditor) {
  TEditorModuleController controller(Editor);
  controller.SetProjectContainer(&Projects);
  Log.clear();
  controller.Activate();
  controller.SetSoilSectionScene(nullptr);
  controller.RefreshProject();  // no valid results: no results manager
  controller.DeActivate();
  EXPECT_EQ(Log, (TLog{"editor.SetAppHandle", "editor.SetPlateApplication(nil)", "editor.Exec 1", "editor.SetScene 2 nil",
                       "editor.SetProject", "editor.Exec 3", "editor.Exec 6", "editor.SetPlateApplication(nil)",
                       "editor.Exec 2"}));
}

TEST_F(AppModulesTest, ControllersBindTheirOwnSoilTypesLibraries) {
  TEditorModuleController editorController;  // the program's own editor module, headless
  // Built without an argument, the controller has to provide an editor itself. The test stops here
  // if it has none.
  ASSERT_TRUE(editorController.GetEditor());
  TReportGenController reportController;
  // Both libraries must exist before they are compared, because a null pointer and a real library
  // would also count as different.
  ASSERT_TRUE(editorController.GetGruntaContainer().GetGruntaLib());
  ASSERT_TRUE(reportController.GetGruntaContainer().GetGruntaLib());
  EXPECT_NE(editorController.GetGruntaContainer().GetGruntaLib().get(),
            reportController.GetGruntaContainer().GetGruntaLib().get());
}

TEST_F(AppModulesTest, SoilSectionSystemSwitchesOnlyWhenItsStateChanges) {
  TEditorModuleController editorController(Editor);
  editor::TSceneContainer modelScene;
  modelScene.Scene = Make<TLogScene>("model", &Log);
  auto painter = Make<TSettingsCountingPainter>();
  // Held by unique_ptr so that the test can destroy the controller halfway through and go on using
  // the monitor.
  auto controller = std::make_unique<TSoilSecSystemController>(&editorController, painter, &modelScene);
  // The constructor alone already makes one call on the painter's settings, before any activation.
  EXPECT_EQ(painter->Settings->Calls, 1);
  controller->SetProjectContainer(&Projects);
  auto system = Make<TLogSoilSecSystem>(&Log);
  controller->SetSoilSecSystem(system);
  Log.clear();
  controller->DeActivate();  // inactive: nothing
  EXPECT_TRUE(Log.empty());
  controller->Activate();
  // The scene added to the model is the line, as its later disconnection shows, while the editor
  // receives a scene of kind 2. The system is activated after both steps, and the model repaints
  // at the end.
  EXPECT_EQ(Log, (TLog{"system.SetProject", "model.AddScene", "section.SetGraph", "editor.SetScene 2",
                       "system.Activate", "model.Repaint"}));
  Log.clear();
  controller->Activate();  // already active: nothing
  EXPECT_TRUE(Log.empty());
  controller->DeActivate();
  // The line leaves the model and the editor's scene of kind 2 is cleared before the system is
  // deactivated, so no scene of the system is still on show when it stops.
  EXPECT_EQ(Log, (TLog{"line.DisConnectFromParent", "model.Repaint", "editor.SetScene 2 nil", "system.DeActivate"}));
  Log.clear();
  controller->DeActivate();
  EXPECT_TRUE(Log.empty());

  // The monitor forwards to the system while the controller lives, and does nothing afterwards.
  auto monitor = controller->GetSoilSecMonitorSystem();
  // The controller is inactive at this point and the call still goes through: forwarding by the
  // monitor depends on the controller being alive, not on it being active.
  monitor->ReCalcAndRefreshSoilSectn();
  EXPECT_EQ(system->Recalcs, 1);
  // Activated again so that the destructor meets an active controller.
  controller->Activate();
  Log.clear();
  controller.reset();
  // Destruction runs the full deactivation sequence first and only then takes the project from the
  // system.
  EXPECT_EQ(Log, (TLog{"line.DisConnectFromParent", "model.Repaint", "editor.SetScene 2 nil", "system.DeActivate",
                       "system.SetProject(nil)"}));
  // The monitor outlives its controller, so it must notice that the controller is gone. The count
  // stays at 1.
  monitor->ReCalcAndRefreshSoilSectn();
  EXPECT_EQ(system->Recalcs, 1);
}

// The report once had the soil section only while the section panel was shown: the system, which knows the
// project only while active, gave no line otherwise. The line drawn on the plan reaches the report either way.
TEST_F(AppModulesTest, TheReportTakesTheSectionLineWhileTheSectionPanelIsHidden) {
  // Editor, painter and model scene are all null, as finding the section line needs none of them.
  TSoilSecSystemController controller(nullptr, nullptr, nullptr);
  controller.SetProjectContainer(&Projects);
  controller.SetSoilSecSystem(Make<TLogSoilSecSystem>(&Log));
  // Neither the system nor the new project has a line yet, so the result is null.
  EXPECT_FALSE(controller.GetSectionLineSource());
  const IPtr<common::IKVPointList> drawn = Make<common::TKVPointList>();
  drawn->AddNew(1.5, 2.5);
  drawn->AddNew(7, -3);
  const IPtr<core::ISectionData> sections = Project->GetAuxData()->GetSectionData();
  sections->AddNewSection(drawn);
  // The new section is the last one, so its index is the count minus one. Making it active matters
  // because a project can hold several sections.
  sections->SetActiveIndex(sections->GetSectionCount() - 1);
  ASSERT_FALSE(controller.GetActive());
  const IPtr<common::IKVPointList> line = controller.GetSectionLineSource();
  ASSERT_TRUE(line);
  ASSERT_EQ(line->GetCount(), 2);
  // One coordinate of each point is enough to tell them apart: X of (1.5, 2.5) and Y of (7, -3).
  EXPECT_EQ(line->GetItem(0)->GetX(), 1.5);
  EXPECT_EQ(line->GetItem(1)->GetY(), -3);
}

TEST_F(AppModulesTest, MonitorWithoutASystemDoesNothing) {
  // A monitor of a controller whose system is missing: the binding finds no Secorra in an empty folder.
  TDllLoader::Destroy();
  TDllLoader::SetLibraryFolder("/nonexistent");
  TDllLoader::SetLogProc([](const std::string&) {});
  {
    // The inner block destroys the controller and monitor before the loader is reset below.
    TSoilSecSystemController controller(nullptr, nullptr, nullptr);
    auto monitor = controller.GetSoilSecMonitorSystem();
    monitor->ReCalcAndRefreshSoilSectn();
    // Without a system the request is ignored and the controller stays inactive.
    controller.Activate();
    EXPECT_FALSE(controller.GetActive());
  }
  TDllLoader::Destroy();
  // Folder and log procedure are put back so that later tests in this process do not inherit them.
  TDllLoader::SetLibraryFolder("");
  TDllLoader::SetLogProc({});
}

// Runs 12 senders through 4 event kinds and 2 controller states, 96 notifications in all. A
// recalculation is expected for 9 senders, 3 kinds and the active state only, which makes 27.
TEST_F(AppModulesTest, SubscriberRecalculatesForSectionSourcesOnly) {
  TSoilSecSystemController controller(nullptr, nullptr, nullptr);
  auto system = Make<TLogSoilSecSystem>(&Log);
  controller.SetSoilSecSystem(system);
  // The subscriber is not registered with the project, so creating the objects below does not
  // trigger it. Only the direct Notify calls do.
  auto subscriber = Make<TModelSectnChangeNotifSubscriber>(&controller);
  auto model = Project->GetModel();
  auto soils = model->GetGeology()->GetSoils();
  auto soil = soils->AddNew("1", "Песок", 18000, 20000, 0.6, 0.4, 0.8, 0.2, 30, 2e7, 0.3, 0, false);
  auto borehole = model->GetGeology()->GetBoreholes()->AddNew(1, 2);
  auto layer = borehole->GetSoilLayers()->AddNew(soil, 3);
  auto water = borehole->GetWaterLayers()->AddNew(0, 1, 0);
  auto pointLoad = model->GetLoads()->GetPointLoads()->AddNew(3, 3, 1000, 0, 0);
  auto linearLoad = model->GetLoads()->GetLinearLoads()->AddNew(0, 0, 1, 0, 0, 1, 1, 1, 0, 0);
  struct TCase {
    const char* Name;
    // Held as the bare interface, so the subscriber has to find out from the object itself what
    // kind of sender it is.
    IPtr<common::IInterface> Sender;
    bool Recalculates;
  };
  const TCase cases[] = {
      {"plate", model->GetPlates()->AddNew(), true},
      {"borehole", borehole, true},
      {"soil", soil, true},
      {"soil layer", layer, true},
      {"water layer", water, true},
      {"soil shading", soil->GetAdditionalParams(), true},
      {"jet field", model->GetJetFields()->AddNewRegular(), true},
      {"point", Make<common::TKVPoint>(1.0, 2.0), true},
      {"3D point", Make<common::TKVPoint3d>(1.0, 2.0, 3.0), true},
      {"point load", pointLoad, false},
      {"linear load", linearLoad, false},
      {"nothing", nullptr, false},
  };
  for (const auto& c : cases) {
    for (auto kind : {common::ntBeforeChange, common::ntAfterChange, common::ntAdd, common::ntDelete}) {
      for (bool active : {false, true}) {
        if (active) {
          controller.Activate();
        } else {
          controller.DeActivate();
        }
        // The counter keeps growing through the loops, so each check looks at the difference made
        // by one call.
        const int32_t before = system->Recalcs;
        subscriber->Notify(c.Sender, kind, 0, 0, 0, nullptr);
        // For example, a borehole with ntAdd gives 1 while active and 0 while inactive. With
        // ntBeforeChange it gives 0 in both states, since the data has not changed yet.
        const bool expected = c.Recalculates && active && kind != common::ntBeforeChange;
        EXPECT_EQ(system->Recalcs - before, expected ? 1 : 0) << c.Name << ", event " << kind << ", active " << active;
      }
    }
  }
}

TEST_F(AppModulesTest, SubscriberFollowsTheProjectAndLeavesItWhenDestroyed) {
  TSoilSecSystemController controller(nullptr, nullptr, nullptr);
  auto system = Make<TLogSoilSecSystem>(&Log);
  controller.SetSoilSecSystem(system);
  // Must precede the model changes, because an inactive controller would leave the count at 0 for
  // every sender.
  controller.Activate();
  auto subscriber = Make<TModelSectnChangeNotifSubscriber>(&controller);
  subscriber->RegisterWith(Project);
  auto model = Project->GetModel();
  // Covers two changes to a load, adding it and then altering its force. Neither may cause a
  // recalculation.
  model->GetLoads()->GetPointLoads()->AddNew(3, 3, 1000, 0, 0)->SetForceZ(2000);
  EXPECT_EQ(system->Recalcs, 0);
  model->GetGeology()->GetBoreholes()->AddNew(1, 2);
  // Only "more than zero" is required, so the test does not depend on how many notifications
  // adding one borehole sends.
  EXPECT_GT(system->Recalcs, 0);
  // Gone: later changes reach nothing (the sanitizer sees a use of a freed subscriber).
  subscriber = nullptr;
  const int32_t before = system->Recalcs;
  model->GetGeology()->GetBoreholes()->AddNew(2, 2);
  EXPECT_EQ(system->Recalcs, before);
}

}  // namespace
}  // namespace app
