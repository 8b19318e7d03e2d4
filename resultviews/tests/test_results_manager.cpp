// The results mode with recording fakes of the panel supplier and the editor core, on a project whose
// results a test writes: default kind, kinds lost while off, rebuilding, the report flag, the ordinal
// conversions and the pile summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFakes.h"
#include "ResultsProjectFixture.h"
#include "SceneDoubles.h"
#include "Unit_ResultsManager.h"

using namespace resultviews;
using common::IPtr;
using common::Make;
using common::TLPoint;

namespace {

// Drives the results mode through switching on, choosing kinds, refreshing and switching off, and
// checks what it tells its surroundings. The fixture writes one meshed area and two piles into a
// project, fills the pack with fakes and builds the manager from it. Calls to the fakes pile up in
// lists that clearCalls empties, so a test can look at one step alone. A choice of kind takes
// effect while the mode is active, so tests of a kind activate the manager first.
const std::vector<TLPoint> kNodes{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<core::TMeshElem> kElems{{0, 1, 2}, {0, 2, 3}};
// One point per triangle corner in the order of kElems, so both ends of the shared diagonal appear
// twice and a field needs 2 × 3 = 6 values.
const std::vector<TLPoint> kCorners{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

// Records every notification sent through the report panel's communicator.
class TNotifRecorder : public editor::TSubscriber {
 public:
  explicit TNotifRecorder(editor::TCommunicator* Communicator) : FCommunicator(Communicator) {}
  std::vector<editor::TNotifType> Seen;
  // The callback has no argument, so the type is read from the communicator while the notification
  // is being delivered.
  void ProcessNotification() override { Seen.push_back(FCommunicator->GetNotification()); }

 private:
  editor::TCommunicator* FCommunicator;
};

class ResultsManager : public ::testing::Test {
 protected:
  test::TResultsProject P;
  editor::TRecordingVisioSupplier Visio;
  editor::TRecordingModelEditor Editor;
  std::vector<std::string> PaintLog;
  IPtr<editor::TMarkScene> MainScene = Make<editor::TMarkScene>("plan", &PaintLog);
  editor::TSceneContainer MainContainer;
  editor::TInfroStructPack Pack;
  std::unique_ptr<TResultsManager> Manager;
  int32_t KindChanges = 0;

  void SetUp() override {
    P.AddArea(kNodes, kElems, 7.5);
    P.SetFieldPoints(kCorners);
    P.SetField(0, core::rftS, {0.01, 0.02, 0.03, 0.01, 0.03, 0.04});
    P.SetField(0, core::rftMx, {1, 2, 3, 4, 5, 6});
    P.SetPiles({{0, 0}, {1, 0}}, 0.6, core::rpftForce, {100e3, 200e3});
    MainContainer.Scene = MainScene;
    Pack.VisioSupplier = &Visio;
    Pack.ModelEditor = &Editor;
    Pack.ProjectContainer = &P.Container;
    Pack.MainSceneContainer = &MainContainer;
    Manager = std::make_unique<TResultsManager>(&Pack);
    Manager->SetOnFieldTypeChanged([this, manager = Manager.get()](void* Sender) {
      EXPECT_EQ(Sender, manager);
      ++KindChanges;
    });
  }
  void TearDown() override {
    // The manager has to go while the plan still exists, so that the child count shows whether its
    // scene was unhooked.
    Manager.reset();
    EXPECT_EQ(MainScene->GetChildrenCount(), 0) << "the field scene leaves the plan with the manager";
  }
  void clearCalls() {
    Visio.Calls.clear();
    Editor.Calls.clear();
  }
  // Needs a chosen kind with built data, since the current index is used without a check.
  std::string currentTitle() {
    const auto& manager = Manager->GetResFieldSceneSettings().GetField2DDataManager();
    return manager->GetSourceDatas()->GetItem(manager->GetCurrIndex())->GetTitle();
  }
};

TEST_F(ResultsManager, ActivateShowsSettlementAndPassesTheUnknownPileKind) {
  Manager->Activate();
  EXPECT_TRUE(Manager->GetActive());
  EXPECT_EQ(Manager->GetFieldDataType(), editor::dtSettlement);
  EXPECT_EQ(Manager->GetPileFieldDataType(), editor::pfdtUnknown);
  EXPECT_EQ(MainScene->GetChildrenCount(), 1);
  EXPECT_TRUE(Manager->GetField2DScene()->GetActive());
  // Settlement is chosen by releasing button 0 and pressing button 3. Both current kinds are then
  // passed once more, which gives the second press of 3 and the unknown pile kind 0. The handler
  // count of one shows that this second pass is not a change of kind.
  const std::vector<std::string> expected{
      "ActivateSet(5)",
      "SetFieldResultsTypeButtonState(0, 0)", "SetFieldResultsTypeButtonState(3, 1)",  // the kind is chosen
      "SetFieldResultsTypeButtonState(3, 1)", "SetPileFieldResultsTypeButtonState(0, 1)"};
  EXPECT_EQ(Visio.Calls, expected);
  EXPECT_EQ(KindChanges, 1);

  // A second activation changes nothing.
  clearCalls();
  Manager->Activate();
  EXPECT_TRUE(Visio.Calls.empty());
  EXPECT_EQ(MainScene->GetChildrenCount(), 1);
  EXPECT_EQ(KindChanges, 1);
}

TEST_F(ResultsManager, KindsChosenWhileOffAreLostAndEveryActivationStartsWithSettlement) {
  Manager->SetFieldDataType(editor::dtMx);
  Manager->SetPileFieldDataType(editor::pfdtForce);
  EXPECT_TRUE(Visio.Calls.empty());
  EXPECT_EQ(KindChanges, 0);
  Manager->Activate();
  EXPECT_EQ(Manager->GetFieldDataType(), editor::dtSettlement);
  EXPECT_EQ(Manager->GetPileFieldDataType(), editor::pfdtUnknown);

  Manager->SetFieldDataType(editor::dtMx);
  Manager->SetPileFieldDataType(editor::pfdtForce);
  EXPECT_EQ(Manager->GetFieldDataType(), editor::dtMx);
  // Holding this reference keeps the scene alive across the switch-off, so the later identity
  // check cannot be met by a new object at the same address.
  const IPtr<editor::IPlateScene> scene = Manager->GetField2DScene();
  clearCalls();
  Manager->DeActivate();
  EXPECT_FALSE(Manager->GetActive());
  EXPECT_FALSE(scene->GetActive());
  // An index of -1 means that the kind has no data set; choosing Mx again after the next
  // activation gives it one.
  EXPECT_EQ(Manager->GetResFieldSceneSettings().GetDataSetIndex(fdtMx), -1) << "built data dropped";
  EXPECT_EQ(Editor.Calls, std::vector<std::string>{"DeActivateState(8)"}) << "leaves esResDiagramsPnt";
  // The buttons of the current kinds, 14 for Mx and 3 for the pile force, are released first, and
  // the set itself is closed last.
  EXPECT_EQ(Visio.Calls.front(), "SetFieldResultsTypeButtonState(14, 0)");
  EXPECT_EQ(Visio.Calls[1], "SetPileFieldResultsTypeButtonState(3, 0)");
  EXPECT_EQ(Visio.Calls.back(), "DeActivateSet(5)");

  Manager->Activate();
  EXPECT_EQ(Manager->GetFieldDataType(), editor::dtSettlement);
  EXPECT_EQ(Manager->GetPileFieldDataType(), editor::pfdtUnknown);
  EXPECT_EQ(Identity(Manager->GetField2DScene()), Identity(scene)) << "the field scene is kept";
  EXPECT_EQ(MainScene->GetChildrenCount(), 1);
  Manager->SetFieldDataType(editor::dtMx);
  EXPECT_NE(Manager->GetResFieldSceneSettings().GetDataSetIndex(fdtMx), -1) << "built anew";
}

TEST_F(ResultsManager, HandlerRunsAfterEveryKindChange) {
  Manager->Activate();
  // Activation runs the handler too, so the count is taken from here: two field choices, dtUnknown
  // among them, and one pile choice add three.
  const int32_t afterActivate = KindChanges;
  Manager->SetFieldDataType(editor::dtMx);
  Manager->SetFieldDataType(editor::dtUnknown);
  Manager->SetPileFieldDataType(editor::pfdtForce);
  EXPECT_EQ(KindChanges, afterActivate + 3);
  // The handler sees the new kind.
  editor::TFieldDataType seen = editor::dtUnknown;
  Manager->SetOnFieldTypeChanged([&](void*) { seen = Manager->GetFieldDataType(); });
  Manager->SetFieldDataType(editor::dtMx);
  EXPECT_EQ(seen, editor::dtMx);
  // The handler refers to the local variable seen, so it is removed before the test body ends; the
  // manager lives on until TearDown.
  Manager->SetOnFieldTypeChanged({});
}

TEST_F(ResultsManager, RefreshRebuildsTheStressFieldAtTheChangedViewDepth) {
  Manager->Refresh();  // inactive: nothing
  EXPECT_TRUE(Visio.Calls.empty());
  P.fields()->SetViewZ(2.5);
  Manager->Activate();
  Manager->SetFieldDataType(editor::dtSigZ);
  EXPECT_EQ(currentTitle(), "Напряжение на отметке Z = 2.50 м");
  // The depth enters the title when the data is built, so a new view depth appears after Refresh,
  // which keeps the kind but builds its data again.
  P.fields()->SetViewZ(-3);
  EXPECT_EQ(currentTitle(), "Напряжение на отметке Z = 2.50 м") << "built once until refreshed";
  Manager->Refresh();
  EXPECT_EQ(Manager->GetFieldDataType(), editor::dtSigZ);
  EXPECT_EQ(currentTitle(), "Напряжение на отметке Z = -3.00 м");
}

TEST_F(ResultsManager, RefreshActivityFollowsTheValidityOfTheResults) {
  Manager->RefreshActivity();
  EXPECT_TRUE(Manager->GetActive());
  P.results()->SetIsValid(false);
  clearCalls();
  Manager->RefreshActivity();
  EXPECT_FALSE(Manager->GetActive());
  EXPECT_EQ(Visio.Calls.back(), "DeActivateSet(5)");
  Manager->RefreshActivity();
  EXPECT_FALSE(Manager->GetActive());
  // Without a project the mode stays off too.
  P.results()->SetIsValid(true);
  app::TProjectContainer empty;
  Pack.ProjectContainer = &empty;
  Manager->RefreshActivity();
  EXPECT_FALSE(Manager->GetActive());
  // The empty container is a local, so Pack is pointed back at the fixture's before it goes out of
  // scope; the manager is destroyed later, in TearDown.
  Pack.ProjectContainer = &P.Container;
}

TEST_F(ResultsManager, ReportFlagIsAnnouncedWhetherOrNotTheModeIsOn) {
  TNotifRecorder recorder(&Manager->GetCommunicator());
  Manager->GetCommunicator().Subscribe(&recorder);
  Manager->SetResReportDisplayAbility(false);
  EXPECT_EQ(recorder.Seen, std::vector<editor::TNotifType>{editor::ntHideGUI});
  Manager->SetResReportDisplayAbility(true);
  Manager->Activate();  // announces the flag again
  EXPECT_EQ(recorder.Seen, (std::vector<editor::TNotifType>{editor::ntHideGUI, editor::ntShowGUI, editor::ntShowGUI}));
  // The recorder dies at the end of the test body, before the manager, so it must have left the
  // subscriber list by then.
  Manager->GetCommunicator().DeSubscribe(&recorder);
}

TEST_F(ResultsManager, PileSummaryIsThePilesOne) {
  Manager->Activate();
  Manager->SetPileFieldDataType(editor::pfdtForce);
  ASSERT_TRUE(Manager->GetCurrPileDataSummary());
  EXPECT_DOUBLE_EQ(Manager->GetCurrPileDataSummary()->GetMinimum(), 100);
  EXPECT_DOUBLE_EQ(Manager->GetCurrPileDataSummary()->GetMaximum(), 200);
  ASSERT_TRUE(Manager->GetCurrDataSummary());
  EXPECT_DOUBLE_EQ(Manager->GetCurrDataSummary()->GetMaximum(), 4) << "settlement in cm";
  EXPECT_TRUE(Manager->GetCurrPileFieldSettings());
  EXPECT_TRUE(Manager->GetCurrFieldSettings());
}

TEST(ResultsManagerKinds, OrdinalsPassThroughAndOthersBecomeUnknown) {
  // Runs past both ends of the kinds: field kinds 1 to 28 and pile kinds 1 to 3 keep their number,
  // while others such as -1 or 29 give 0.
  for (int32_t i = -2; i <= 31; ++i) {
    const bool inside = i >= 1 && i <= 28;
    EXPECT_EQ(TResultsManager::ToResFieldDataType(editor::TFieldDataType(i)), inside ? i : 0) << i;
    EXPECT_EQ(TResultsManager::ToFieldDataType(TResFieldDataType(i)), inside ? i : 0) << i;
    const bool pile = i >= 1 && i <= 3;
    EXPECT_EQ(TResultsManager::ToResPileFieldDataType(editor::TPileFieldDataType(i)), pile ? i : 0) << i;
    EXPECT_EQ(TResultsManager::ToPileFieldDataType(TResPileFieldDataType(i)), pile ? i : 0) << i;
  }
  // The names agree member by member.
  EXPECT_EQ(int32_t(editor::dtDefModEff), int32_t(fdtDefModEff));
  EXPECT_EQ(int32_t(editor::dtSigZ), int32_t(fdtSigZ));
  EXPECT_EQ(int32_t(editor::pfdtForce), int32_t(rpfdtForce));
}

// Without a plan to hang the field scene under, the mode does not switch on.
TEST(ResultsManagerWithoutScene, ActivateWithoutAMainSceneLeavesTheModeOff) {
  test::TResultsProject p;
  editor::TRecordingVisioSupplier visio;
  editor::TSceneContainer container;
  editor::TInfroStructPack pack;
  pack.VisioSupplier = &visio;
  pack.ProjectContainer = &p.Container;
  pack.MainSceneContainer = &container;
  TResultsManager manager(&pack);
  // The container exists but holds no scene, and activation has to give up before the panel
  // supplier gets its first call.
  manager.Activate();
  EXPECT_FALSE(manager.GetActive());
  EXPECT_FALSE(manager.GetField2DScene());
  EXPECT_TRUE(visio.Calls.empty());
  pack.MainSceneContainer = nullptr;
  manager.RefreshActivity();
  EXPECT_FALSE(manager.GetActive());
}

}  // namespace
