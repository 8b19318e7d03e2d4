// The editor module with a fake main window, on the core's real project and the real model scene: the
// shell's commands, the scenes of the three kinds, projects, the application, the settings facade, a click
// through the command pipe, and destruction while the window still holds the pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QTreeWidget>

#include "FakeMainForm.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "SceneDoubles.h"
#include "Unit_ModelEditor.h"
#include "Unit_ModelScene.h"
#include "Unit_PlateEditor.h"
#include "Unit_ResultsManager.h"
#include "Unit_UIFrame.h"
#include "Unit_Util.h"
#include "Unit_VisioSupplier.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// The model scene, remembering the tolerance and the size limits it is given.
class TLimitsModelScene : public scenes::TModelScene {
 public:
  // Starts at -1 so that a test can tell "not called yet" from a value that was handed over.
  int32_t Tolerance = -1;
  std::vector<double> Limits;
  // Records the value and then calls the real scene, so the plan still behaves as it does in the
  // editor.
  void SetTolerance(int32_t Value) override {
    Tolerance = Value;
    scenes::TModelScene::SetTolerance(Value);
  }
  void SetSizeLimits(double XMin, double XMax, double YMin, double YMax) override {
    Limits = {XMin, XMax, YMin, YMax};
    scenes::TModelScene::SetSizeLimits(XMin, XMax, YMin, YMax);
  }
};

// Unlike the model scene above, this one records the limits without passing them on. An empty
// Limits therefore means that the setter was not called, which is how a plan that is not a model
// scene is checked.
class TLimitsScene : public TMarkScene {
 public:
  using TMarkScene::TMarkScene;
  std::vector<double> Limits;
  void SetSizeLimits(double XMin, double XMax, double YMin, double YMax) override {
    Limits = {XMin, XMax, YMin, YMax};
  }
};

// In the order of the SetSizeLimits arguments: X from 0.001 to 10000, then the same range for Y.
const std::vector<double> kLimits{0.001, 10000, 0.001, 10000};

// Shared set-up for the tests that need a main window: a fake window, a recording painter, a
// project and a plan scene. The editor is built on them, but each test hands over the scene and
// the project itself, because many checks concern the state before that.
class PlateEditor : public ::testing::Test {
 protected:
  TFakeMainForm Form;
  IPtr<core::TProject> Project = Make<core::TProject>();
  IPtr<TRecordingPainter> Painter = Make<TRecordingPainter>();
  IPtr<TLimitsModelScene> Scene = Make<TLimitsModelScene>();
  IPtr<TPlateEditor> Editor;

  // The order matters: the main window must be registered before the editor is made, because the
  // constructor already hands the window its pack and its pipe.
  void SetUp() override {
    // The plan of SnapFixture: 1000 x 500 pixels over the model window (0, 0)-(100, 50), Y upwards.
    Painter->SetViewport(nullptr, 0, 0, 1000, 500);
    Painter->SetRealRect(0, 50, 100, 0);
    Scene->SetGraph(Painter);
    Scene->SetProject(Project);
    TProgramForms::SetMainForm(&Form);
    Editor = Make<TPlateEditor>();
  }
  // The editor goes first, while the window is still registered and the scene is still alive, so
  // that its destructor can detach from both. The child count is then checked after each test of
  // this fixture. A test that has already dropped the editor itself passes through here unharmed.
  void TearDown() override {
    Editor = nullptr;
    TProgramForms::Clear();
    EXPECT_EQ(Scene->GetChildrenCount(), 0) << "the module takes its scenes off the plan";
  }
  // Model to pixel with 10 pixels per unit: X 30 gives 300. In py the Y axis is turned over: Y 20
  // gives 500 - 200 = 300, and Y 40 gives 100.
  static int32_t px(double X) { return int32_t(std::lround(10 * X)); }
  static int32_t py(double Y) { return int32_t(std::lround(500 - 10 * Y)); }
  TModelEditor& core() { return Editor->GetModelEditor(); }
  int32_t selectionCount() { return core().GetSelectionsMngr().ObjSelectList().GetSelectionsCount(); }
};

TEST_F(PlateEditor, ConstructionWiresTheWindowThePackAndThePipe) {
  // The window must receive the pack before it is asked to set its first view, hence the check of
  // the first two calls by position.
  EXPECT_EQ(Form.Calls.front(), "SetInfroStructPack");
  EXPECT_EQ(Form.Calls[1], "SetInitialViewPort");
  EXPECT_EQ(Form.GetInfroStructPack(), &Editor->GetInfroStructPack());
  EXPECT_EQ(Form.GetPlateAppContainer(), &Editor->GetPlateAppContainer());
  EXPECT_TRUE(common::SameObject(Form.GetCommandPipe(), Editor->GetCommandPipe()));
  EXPECT_EQ(Editor->GetPipe().GetHandlersCount(), 1) << "only the event-handler controller";
  EXPECT_EQ(core().GetActiveState(), esNavigator);

  const TInfroStructPack& pack = Editor->GetInfroStructPack();
  EXPECT_EQ(pack.ModelEditor, &core());
  EXPECT_EQ(pack.VisioSupplier, &Editor->GetVisioSupplier());
  EXPECT_EQ(pack.ResultsManager, &Editor->GetResultsManager());
  EXPECT_EQ(pack.ProjectContainer, &Editor->GetProjectContainer());
  EXPECT_EQ(pack.SoilSectionSceneContainer, &Editor->GetSoilSectionSceneContainer());
  EXPECT_EQ(pack.GruntaContainer, &Editor->GetGruntaContainer());
  EXPECT_EQ(pack.ModelFieldPanel, &Form.FieldPanel);
  EXPECT_NE(pack.DrawnObjectsList, nullptr);
  // The cursor asks the grid, the drawing underlay and the model, in this order.
  TCursorBinder& cursor = Editor->GetCursorBinder();
  ASSERT_EQ(cursor.GetCount(), 3);
  EXPECT_EQ(cursor.GetItem(0), pack.GridBinder);
  EXPECT_EQ(cursor.GetItem(1), pack.DXFBinder);
  EXPECT_EQ(cursor.GetItem(2), pack.ModelDataBinder);

  EXPECT_FALSE(Editor->GetModelScene()) << "no plan before SetScene(scene, 1)";
  EXPECT_EQ(Editor->GetWNDHandle(), Form.Window.get());
  // The address of a local serves as an opaque handle. The test checks that the same pointer comes
  // back and does not look behind it.
  int dummy = 0;
  Editor->SetAppHandle(&dummy);
  EXPECT_EQ(Editor->GetAppHandle(), &dummy);
  // Compared with the shared static value and not with a number, because the settings object is
  // expected to read that value through.
  EXPECT_EQ(Editor->GetEditorSettings()->GetGridderSettings()->GetCursorScreenTolerance(),
            common::TScreenTolerancer::BinderTolerance());
}

TEST_F(PlateEditor, CommandsOfTheShell) {
  // Drops the calls recorded during construction, so that the emptiness check below concerns the
  // commands alone.
  Form.Calls.clear();
  Editor->ExecCommand(ecUnknown);
  // Plain integers cast to the command type. They must be ignored just as ecUnknown is: no call to
  // the window and no change of state.
  Editor->ExecCommand(TEditorCommand(8));
  Editor->ExecCommand(TEditorCommand(-1));
  EXPECT_TRUE(Form.Calls.empty());
  EXPECT_EQ(core().GetActiveState(), esNavigator);

  Editor->ExecCommand(ecOpen);
  Editor->ExecCommand(ecRefreshCaption);
  Editor->ExecCommand(ecRefreshRecentProjsList);
  // ecOpen accounts for the first two entries, the caption before the window is shown. The other
  // two come one each from the two refresh commands.
  EXPECT_EQ(Form.Calls, (std::vector<std::string>{"RefreshCaption", "Show", "RefreshCaption", "RefreshRecentProjsList"}));

  // Results mode follows the validity of the results, on the plan.
  Editor->SetScene(Scene, 1);
  Editor->SetProject(Project);
  // Counted after the scene and the project are set, so the editor's own scenes are in the
  // baseline and the later + 1 can come from the results alone.
  const int32_t children = Scene->GetChildrenCount();
  Editor->ExecCommand(ecRefreshResMngr);
  EXPECT_FALSE(Editor->GetResultsManager().GetActive()) << "no results yet";
  // Marks the results valid through the editing interface, without running a calculation. The same
  // refresh command that left the manager off now has to switch it on.
  common::Supports<core::IResultsEditable>(Project->GetResults())->SetIsValid(true);
  Editor->ExecCommand(ecRefreshResMngr);
  EXPECT_TRUE(Editor->GetResultsManager().GetActive());
  EXPECT_EQ(Scene->GetChildrenCount(), children + 1) << "the field scene under the plan";
  // The results stay valid here, so these two commands show that the mode can also be switched by
  // hand.
  Editor->ExecCommand(ecDeActivateResMngr);
  EXPECT_FALSE(Editor->GetResultsManager().GetActive());
  Editor->ExecCommand(ecActivateResMngr);
  EXPECT_TRUE(Editor->GetResultsManager().GetActive());

  Form.Calls.clear();
  // Closing has to empty the stack of states, the navigator included, and Close must be the last
  // call the window sees.
  Editor->ExecCommand(ecClose);
  EXPECT_EQ(core().GetStatesStack().Count(), 0) << "every state stopped";
  EXPECT_EQ(Form.Calls.back(), "Close");
}

TEST_F(PlateEditor, ScenesOfTheThreeKinds) {
  Form.Calls.clear();
  // The second argument selects the kind: 1 is the plan, 2 the soil section and 3 an additional
  // scene on the plan. 0 and 4 lie just outside that range and must leave the scene, the window
  // and the plan untouched.
  Editor->SetScene(Scene, 0);
  Editor->SetScene(Scene, 4);
  EXPECT_FALSE(Editor->GetModelScene());
  EXPECT_TRUE(Form.Calls.empty());
  EXPECT_EQ(Scene->Tolerance, -1);

  Editor->SetScene(Scene, 1);
  EXPECT_TRUE(common::SameObject(Editor->GetModelScene(), Scene));
  EXPECT_EQ(Form.Calls, std::vector<std::string>{"SetInitialViewPort"});
  // Both values arrive through the overrides of TLimitsModelScene, so they show what the editor
  // passes to a plan that is a model scene.
  EXPECT_EQ(Scene->Tolerance, 7);
  EXPECT_EQ(Scene->Limits, kLimits);
  // The overlay and selection scenes, then the grid and the cross.
  ASSERT_EQ(Scene->GetChildrenCount(), 4);
  EXPECT_TRUE(common::SameObject(Scene->GetChild(0), core().GetEditorScene()));
  EXPECT_TRUE(common::SameObject(Scene->GetChild(1), core().GetObjSelectnScene()));
  EXPECT_TRUE(common::SameObject(Scene->GetChild(2), Editor->GetGridBinder().GetGridScene()));
  EXPECT_TRUE(common::SameObject(Scene->GetChild(3), Editor->GetCursorBinder().GetCrossScene()));

  // The mark scenes need a log to write to; its content is not examined in this test.
  std::vector<std::string> log;
  const auto section = Make<TLimitsScene>("section", &log);
  Form.Calls.clear();
  Editor->SetScene(section, 2);
  EXPECT_TRUE(common::SameObject(Editor->GetSoilSectionSceneContainer().Scene, section));
  EXPECT_EQ(section->Limits, kLimits);
  // Passing null removes the section. The window is told both times: the second argument of
  // AdjustGUIForMonitor is 1 when a section arrives and 0 when it goes.
  Editor->SetScene(nullptr, 2);
  EXPECT_FALSE(Editor->GetSoilSectionSceneContainer().Scene);
  EXPECT_EQ(Form.Calls, (std::vector<std::string>{"AdjustGUIForMonitor(1, 1)", "AdjustGUIForMonitor(1, 0)"}));

  const auto extra = Make<TMarkScene>("extra", &log);
  // The additional scene joins the four children the plan already has, which makes five.
  Editor->SetScene(extra, 3);
  EXPECT_EQ(Scene->GetChildrenCount(), 5);
  // Taken off by hand, so that the count of zero on the old plan below speaks of the editor's own
  // scenes.
  Scene->RemoveScene(extra);

  // A plan that is not a model scene gets neither tolerance nor limits; nil leaves no plan.
  const auto plain = Make<TLimitsScene>("plain", &log);
  Editor->SetScene(plain, 1);
  EXPECT_TRUE(plain->Limits.empty());
  EXPECT_EQ(Scene->GetChildrenCount(), 0) << "the editor's scenes moved to the new plan";

  Editor->SetScene(nullptr, 1);
  EXPECT_FALSE(Editor->GetModelScene());
  EXPECT_EQ(plain->GetChildrenCount(), 0) << "no scene of the editor stays on the old plan";
  Editor->SetScene(extra, 3);  // without a plan: nothing
  EXPECT_EQ(plain->GetChildrenCount(), 0);
}

// Brings the editor into a state with something to reset, with results shown and the borehole
// state active, and then sets the same project again. Setting a project must reset the editor even
// when the project has not changed.
TEST_F(PlateEditor, SetProjectTwiceLeavesTheNavigatorWithAnEmptySelectionAndResultsOff) {
  const auto borehole = Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(30, 20);
  borehole->SetName("Скв. 7");
  common::Supports<core::IResultsEditable>(Project->GetResults())->SetIsValid(true);
  Editor->SetScene(Scene, 1);
  Editor->SetProject(Project);
  Editor->ExecCommand(ecActivateResMngr);
  ASSERT_TRUE(Editor->GetResultsManager().GetActive());
  // Leaves the navigator on purpose; otherwise the check that SetProject returns to it would prove
  // nothing.
  core().ActivateState(esBoreHoles);

  Form.Calls.clear();
  Editor->SetProject(Project);
  // The second call in a row finds an editor that is already reset. The counts of 2 below show
  // that each call initialises the window and refreshes the caption once.
  Editor->SetProject(Project);
  EXPECT_EQ(core().GetActiveState(), esNavigator);
  EXPECT_EQ(selectionCount(), 0);
  EXPECT_FALSE(Editor->GetResultsManager().GetActive());
  EXPECT_EQ(Form.Count("Initialize"), 2);
  EXPECT_EQ(Form.Count("RefreshCaption"), 2);
  // The model tree shows the project's objects.
  const auto* tree = Editor->GetVisioSupplier().GetNavigatorSet()->GetModelTreeController()->GetModelTree();
  // One node after three SetProject calls: the tree is filled anew each time, and the borehole is
  // not appended again.
  ASSERT_EQ(tree->GetGroupNode(otBoreHole)->childCount(), 1);
  EXPECT_EQ(tree->GetGroupNode(otBoreHole)->child(0)->text(0).toStdString(), "Скв. 7");
  // The project still holds valid results, so the mode that SetProject switched off can be
  // switched on again.
  Editor->ExecCommand(ecActivateResMngr);
  EXPECT_TRUE(Editor->GetResultsManager().GetActive());
}

TEST_F(PlateEditor, LeftClickThroughThePipeOnABoreholesPixelSelectsIt) {
  const auto borehole = Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(30, 20);
  // A second borehole at pixel (600, 100), away from the click at (300, 300). A selection of
  // exactly one, with the ID of the first, then shows that the position decided.
  Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(60, 40);
  Editor->SetScene(Scene, 1);
  Editor->SetProject(Project);
  // Taken from the window and not from the editor, so the click travels the way the window's own
  // input would.
  const IPtr<ICommandHandler> pipe = Form.GetCommandPipe();
  // The gesture in its natural order: the cursor reaches the pixel before the button goes down,
  // and the button is released on the same spot.
  pipe->MouseMoveTo(px(30), py(20), 0);
  pipe->LeftMouseDwn(px(30), py(20), 0);
  pipe->LeftMouseUp(px(30), py(20), 0);
  ASSERT_EQ(selectionCount(), 1);
  const auto* first = core().GetSelectionsMngr().ObjSelectList().GetFirsrtSelection();
  EXPECT_EQ(first->GetObjectType(), otBoreHole);
  // The ID is read through INotifiableObject, the interface that carries it; the selection stores
  // the type and ID of an object.
  EXPECT_EQ(first->GetObjectID(), common::Supports<common::INotifiableObject>(borehole)->GetID());
  // The tree shows the editor's selection.
  const auto* tree = Editor->GetVisioSupplier().GetNavigatorSet()->GetModelTreeController()->GetModelTree();
  const auto selected = tree->GetTreeView()->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front(), tree->GetGroupNode(otBoreHole)->child(0));

  // A picture of the window as the user sees it.
  Form.Window->show();
  // Lets Qt handle the pending show and layout events before the window is grabbed. The test also
  // fails if the picture cannot be written to the output folder.
  QApplication::processEvents();
  EXPECT_TRUE(Form.Window->grab().save(QString(RV_TEST_OUTPUT_DIR) + "/editor_window.png"));
}

TEST_F(PlateEditor, SetPlateApplicationTakesOneSettlementPainterAndReleasesIt) {
  const auto application = Make<TRecordingPlateApplication>();
  const auto painter = Make<TRecordingPainter>();
  application->Painter = painter;
  Form.Calls.clear();
  Editor->SetPlateApplication(application);
  EXPECT_TRUE(common::SameObject(Editor->GetPlateAppContainer().GetApplication(), application));
  EXPECT_EQ(application->Calls, std::vector<std::string>{"CreatePainter(2)"});
  // The two holders are the local variable and the Painter field of the application. A reference
  // kept by the editor would make it 3.
  EXPECT_EQ(painter->GetRefCount(), 2) << "released at once: held by the test and the application only";
  EXPECT_EQ(Form.Calls, (std::vector<std::string>{"ReadLoadLastProjectSettings", "RefreshRecentProjsList"}));
  Editor->SetPlateApplication(nullptr);
  EXPECT_FALSE(Editor->GetPlateAppContainer().GetApplication());
  // Still the one CreatePainter call from before: taking the application away must not ask for
  // another painter.
  EXPECT_EQ(application->Calls.size(), 1u);
}

TEST_F(PlateEditor, GridSettingsReadAndWriteTheGridBinderAndTheSnapDistance) {
  const IPtr<IGridSettings> grid = Editor->GetEditorSettings()->GetGridderSettings();
  EXPECT_TRUE(grid->GetIsAdaptive()) << "the grid binder's default";
  grid->SetIsAdaptive(false);
  EXPECT_FALSE(Editor->GetGridBinder().GetIsAdaptiveGrid());
  // The four values are read back in the same order. They differ from one another, so a swapped
  // pair would show.
  grid->SetGridParams(1, 2, 0.5, 0.25);
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  Editor->GetGridBinder().GetGridParams(x0, y0, dx, dy);
  EXPECT_EQ(std::vector<double>({x0, y0, dx, dy}), std::vector<double>({1, 2, 0.5, 0.25}));
  grid->SetIsAdaptive(true);
  EXPECT_TRUE(Editor->GetGridBinder().GetIsAdaptiveGrid());
  EXPECT_TRUE(grid->GetIsAdaptive());
  // The settings file keeps the fixed grid also while the adaptive one is shown.
  grid->GetGridParams(x0, y0, dx, dy);
  EXPECT_EQ(std::vector<double>({x0, y0, dx, dy}), std::vector<double>({1, 2, 0.5, 0.25}));
  grid->SetCursorScreenTolerance(20);
  // Setting the tolerance here must reach the static value that the rest of the editor reads, not
  // a copy inside the settings.
  EXPECT_EQ(common::TScreenTolerancer::BinderTolerance(), 20);
  EXPECT_EQ(grid->GetCursorScreenTolerance(), 20);
  // The tolerance is static and outlives this test, so it is not left at 20 for the tests that
  // follow.
  grid->SetCursorScreenTolerance(10);

  // Without a binder: a zero grid that ignores changes.
  const auto none = Make<TGridSettings>(nullptr);
  none->SetGridParams(1, 1, 1, 1);
  none->SetIsAdaptive(true);
  // Starts from 9 so that the zeros below prove that the getter wrote its outputs.
  x0 = y0 = dx = dy = 9;
  none->GetGridParams(x0, y0, dx, dy);
  EXPECT_EQ(std::vector<double>({x0, y0, dx, dy}), std::vector<double>({0, 0, 0, 0}));
  EXPECT_FALSE(none->GetIsAdaptive());
}

// Mended: the module freed the core, the binders and the containers while the main window still held the
// pipe, whose controller kept pointing at them.
TEST_F(PlateEditor, DestructionWhileTheWindowStillHoldsThePipeLeavesAnInertPipe) {
  Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(30, 20);
  Editor->SetScene(Scene, 1);
  Editor->SetProject(Project);
  // A second reference that keeps the pipe alive after the editor is gone, as a window in the
  // middle of handling input might.
  const IPtr<ICommandHandler> held = Form.GetCommandPipe();
  Form.Calls.clear();
  Editor = nullptr;
  EXPECT_FALSE(Form.GetCommandPipe()) << "taken from the window";
  EXPECT_EQ(Form.Calls.front(), "DeInitialize");
  EXPECT_EQ(Scene->GetChildrenCount(), 0);
  // Counted after destruction, so that painting done while the editor was being taken down does
  // not blur the comparison below.
  const int32_t paints = Painter->Count("BeginPaint");
  held->MouseMoveTo(px(30), py(20), 0);
  held->LeftMouseDwn(px(30), py(20), 0);
  held->LeftMouseUp(px(30), py(20), 0);
  bool processed = true;
  held->Escape(processed);
  held->Delete();
  EXPECT_EQ(Painter->Count("BeginPaint"), paints) << "input reaching the released pipe does nothing";
}

// Uses TEST and not the fixture, because the fixture registers a main window. Apart from the null
// window handle the check is that nothing crashes: each command runs with no window and no plan,
// and the editor is destroyed while the project is still alive.
TEST(PlateEditorHeadless, WorksWithoutAMainWindow) {
  TProgramForms::Clear();
  IPtr<core::TProject> project = Make<core::TProject>();
  project->GetModel()->GetGeology()->GetBoreholes()->AddNew(1, 1);
  IPtr<TPlateEditor> editor = Make<TPlateEditor>();
  EXPECT_EQ(editor->GetWNDHandle(), nullptr);
  editor->SetProject(project);
  editor->ExecCommand(ecOpen);
  editor->ExecCommand(ecRefreshResMngr);
  editor->SetScene(nullptr, 2);
  editor->ExecCommand(ecClose);
  editor = nullptr;
}

}  // namespace
}  // namespace editor
