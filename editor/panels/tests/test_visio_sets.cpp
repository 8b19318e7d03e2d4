// The panel sets with test controllers: which panel the navigator set shows for a selection, the redraw lock
// around a swap, the supplier's set switching, docking order and the three commit paths of an edit.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "FakeMainForm.h"
#include "RuvoltCore.Project.h"
#include "Unit_BoreHolePanel.h"
#include "Unit_JetPanels.h"
#include "Unit_LoadPanels.h"
#include "Unit_SoilsWndController.h"
#include "Unit_UIFrame.h"
#include "Unit_VisioSupplier.h"

namespace editor {
namespace {

// Kinds that no real panel of the navigator set serves, so that the test controllers are the ones found.
constexpr TObjectType otTestFirst = TObjectType(8);
constexpr TObjectType otTestSecond = TObjectType(9);

// A panel of one object kind: an edit on a panel of its own on the frame. It logs its calls, with
// "[locked]" when the target panel does not repaint at that moment.
class TTestPanelController : public TPropEdtController {
 public:
  TTestPanelController(TInfroStructPack* Pack, QWidget* Target, app::TfrmUIComp* Frame, TObjectType Kind,
                       std::string Name, std::vector<std::string>* Log)
      : TPropEdtController(Pack, Target, Frame), FKind(Kind), FName(std::move(Name)), FLog(Log) {
    // A child of the frame, which owns it under Qt's rules until docking gives it another parent.
    Panel = new QWidget(Frame);
    Panel->setObjectName(QString::fromStdString(FName));
    // A fixed height lets the docking test expect exact positions and sums.
    Panel->setFixedHeight(60);
    auto* layout = new QVBoxLayout(Panel);
    layout->addWidget(new QLabel(QString::fromStdString(FName), Panel));
    Edit = new QLineEdit(Panel);
    layout->addWidget(Edit);
    // Hidden until the base class docks it; docked() relies on that.
    Panel->hide();
  }

  QWidget* Panel;
  QLineEdit* Edit;
  // Makes Activate throw before the base class has run, so the controller fails without having
  // become active.
  bool RaiseOnActivate = false;
  int32_t Commits = 0;
  double LastValue = 0;

  TObjectType SupportedObjType() override { return FKind; }
  void Activate(TCommunicator* Communicator) override {
    // Logged ahead of the base call, whose activation fills the panel, so that Activate stands
    // before Refresh in the log.
    log("Activate");
    if (RaiseOnActivate) throw std::runtime_error("panel failed");
    TPropEdtController::Activate(Communicator);
  }
  void DeActivate() override {
    // Sets may deactivate controllers that are not active; leaving those calls out keeps the log
    // to real changes.
    if (FActive) log("DeActivate");
    TPropEdtController::DeActivate();
  }
  void RefreshData() override { log("Refresh"); }
  void ApplyEditValue(QLineEdit* AEdit) override {
    ++Commits;
    // The default of -1 marks text that could not be parsed, so a test can tell it from a value
    // typed.
    LastValue = EditValue(AEdit, -1);
  }

 protected:
  // This and GetEdits are what the base class works with: the widget to dock, and the edits whose
  // Return and loss of focus lead to ApplyEditValue.
  QWidget* GetPanel() override { return Panel; }
  std::vector<QLineEdit*> GetEdits() override { return {Edit}; }

 private:
  void log(const char* What) {
    // The lock on the target panel is visible from outside as updates being disabled, so each
    // entry records whether the call fell inside a swap.
    FLog->push_back(FName + "." + What + (FTargetPanel->updatesEnabled() ? "" : "[locked]"));
  }
  TObjectType FKind;
  std::string FName;
  // Shared by the test controllers and owned by the fixture, so one list shows the order of calls
  // between panels.
  std::vector<std::string>* FLog;
};

// Holds a supplier with its navigator set switched on and three test controllers added to it.
// Tests change the selection in Comm, send a refresh and compare Log, the docked widgets and the
// active controller.
class VisioSets : public ::testing::Test {
 protected:
  TFakeMainForm Form;
  app::TProjectContainer Projects;
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  TObjDataCommunicator Comm;
  std::vector<std::string> Log;
  std::unique_ptr<TVisioSupplier> Supplier;
  TTestPanelController* Borehole = nullptr;
  TTestPanelController* Plate = nullptr;
  TTestPanelController* SecondPlate = nullptr;

  void SetUp() override {
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Supplier = std::make_unique<TVisioSupplier>(&Pack, &Form);
    Borehole = add(otTestFirst, "borehole");
    Plate = add(otTestSecond, "plate");
    // A second controller of the same kind, there to show which of the two is picked.
    SecondPlate = add(otTestSecond, "plate2");
    Supplier->ActivateSet(vsNavigator, &Comm);
  }
  // The supplier goes first, while the form, the pack and the communicator it was given still
  // exist.
  void TearDown() override { Supplier.reset(); }

  TTestPanelController* add(TObjectType Kind, const char* Name) {
    auto controller =
        std::make_unique<TTestPanelController>(&Pack, Form.InfoPanel, Supplier->GetUIFrame(), Kind, Name, &Log);
    TTestPanelController* raw = controller.get();
    // Ownership moves to the set, so the raw pointer returned is good only while the supplier
    // lives.
    Supplier->GetNavigatorSet()->AddController(std::move(controller));
    return raw;
  }
  void select(std::vector<TSelectionInfo> Items) {
    Comm.GetSelectionInfoList().Clear();
    for (const TSelectionInfo& item : Items) Comm.GetSelectionInfoList().Add(item);
    // Cleared right before the notification, so that after select() Log holds the calls of this
    // one refresh.
    Log.clear();
    Comm.Notify(ntGUIRefresh);
  }
  bool docked(const TTestPanelController* C) const {
    // isHidden reads the panel's own state. isVisible would also need the window to be shown,
    // which few of these tests do.
    return C->Panel->parentWidget() == Form.InfoPanel && !C->Panel->isHidden();
  }
};

TEST_F(VisioSets, SingleSelectionShowsItsKindsPanelAndLaterSubscribersIgnoreTheWalk) {
  TNotifLogger later(&Comm);
  Comm.Subscribe(&later);
  select({{otTestFirst, 1}});
  EXPECT_EQ(Supplier->GetNavigatorSet()->GetActiveController(), Borehole);
  EXPECT_TRUE(Borehole->GetActive());
  EXPECT_TRUE(docked(Borehole));
  EXPECT_FALSE(Plate->GetActive());
  // Filled once by its activation; the walk that showed it passes it and the later subscriber by.
  EXPECT_EQ(Log, (std::vector<std::string>{"borehole.Activate[locked]", "borehole.Refresh[locked]"}));
  // The walk still reaches subscribers behind the set, but with the notification turned into
  // ntUnknown, so they do not act on a refresh already handled.
  EXPECT_EQ(later.Seen, std::vector<TNotifType>{ntUnknown});
  EXPECT_TRUE(Form.InfoPanel->updatesEnabled());
  // A local object, while Comm belongs to the fixture and outlives it; left subscribed, it would
  // be a dangling pointer there.
  Comm.DeSubscribe(&later);
}

TEST_F(VisioSets, AnotherKindSwapsPanelsInsideOneRedrawLock) {
  select({{otTestFirst, 1}});
  select({{otTestSecond, 2}});
  // The order matters as well as the lock: the old panel goes before the new one is activated and
  // filled, so the two never share the space.
  EXPECT_EQ(Log, (std::vector<std::string>{"borehole.DeActivate[locked]", "plate.Activate[locked]",
                                           "plate.Refresh[locked]"}))
      << "the first controller of the kind is taken";
  EXPECT_TRUE(Form.InfoPanel->updatesEnabled());
  EXPECT_FALSE(Borehole->GetActive());
  EXPECT_EQ(Borehole->Panel->parentWidget(), Supplier->GetUIFrame()) << "back on the frame";
  EXPECT_TRUE(docked(Plate));
  // One item means that the old panel left the layout too and was not merely hidden.
  EXPECT_EQ(Form.InfoPanel->layout()->count(), 1);

  // The same kind keeps the panel, which refreshes itself when the walk reaches it.
  select({{otTestSecond, 3}});
  // No lock mark and no Activate: with the kind unchanged there is no swap.
  EXPECT_EQ(Log, std::vector<std::string>{"plate.Refresh"});
  EXPECT_EQ(Supplier->GetNavigatorSet()->GetActiveController(), Plate);
}

TEST_F(VisioSets, TwoSelectionsHideEveryPanelAndReactivationShowsTheSingleOneAgain) {
  select({{otTestSecond, 2}});
  select({{otTestSecond, 2}, {otTestFirst, 1}});
  EXPECT_EQ(Supplier->GetNavigatorSet()->GetActiveController(), nullptr);
  for (const auto* c : {Borehole, Plate, SecondPlate}) EXPECT_FALSE(docked(c));
  // SecondPlate and Borehole were not active, so the one entry is the panel that was showing.
  EXPECT_EQ(Log, std::vector<std::string>{"plate.DeActivate[locked]"});

  select({{otTestSecond, 2}});
  Supplier->DeActivateSet(vsNavigator);
  EXPECT_FALSE(Plate->GetActive());
  EXPECT_EQ(Supplier->GetNavigatorSet()->GetActiveController(), nullptr);
  // The selection still holds one plate, so a set that went on listening would dock its panel
  // here.
  Comm.Notify(ntGUIRefresh);
  EXPECT_FALSE(Plate->GetActive()) << "a set that is off shows nothing";
  Supplier->ActivateSet(vsNavigator, &Comm);
  // The selection was never cleared; a plain refresh is enough to bring the panel back.
  Comm.Notify(ntGUIRefresh);
  EXPECT_TRUE(Plate->GetActive());
  EXPECT_TRUE(docked(Plate));
}

TEST_F(VisioSets, RaisingActivateStillLiftsTheRedrawLock) {
  Plate->RaiseOnActivate = true;
  // A working panel is shown first, so that the failing swap has something to take away.
  select({{otTestFirst, 1}});
  Comm.GetSelectionInfoList().Clear();
  Comm.GetSelectionInfoList().Add(otTestSecond, 2);
  // The exception is passed on to the sender of the notification, so the lock has to be lifted
  // during unwinding. Otherwise the info panel would stay frozen.
  EXPECT_THROW(Comm.Notify(ntGUIRefresh), std::runtime_error);
  EXPECT_TRUE(Form.InfoPanel->updatesEnabled());
  // The old panel was already deactivated when the new one threw, and it is not brought back.
  EXPECT_FALSE(Borehole->GetActive());
  Plate->RaiseOnActivate = false;
  Supplier->DeActivateSet(vsNavigator);  // harmless after the failure
}

TEST_F(VisioSets, SupplierSwitchesSets) {
  // Already active through SetUp, which switched the navigator set on.
  TModelTreeController* tree = Supplier->GetNavigatorSet()->GetModelTreeController();
  EXPECT_TRUE(tree->GetActive());
  EXPECT_EQ(Supplier->GetCurrentSet(), Supplier->GetSet(vsNavigator));

  // Activating another set leaves the previous one as it is: deactivating it is the caller's task.
  TObjDataCommunicator other;
  // A communicator of its own keeps this set apart from the navigator set, which is still on Comm.
  Supplier->ActivateSet(vsTranslate, &other);
  EXPECT_EQ(Supplier->GetCurrentSet(), Supplier->GetSet(vsTranslate));
  EXPECT_TRUE(tree->GetActive());

  Supplier->DeActivateSet(vsNavigator);  // not the current one
  EXPECT_FALSE(tree->GetActive());
  // Switching off a set that is not current leaves the current one alone.
  EXPECT_EQ(Supplier->GetCurrentSet(), Supplier->GetSet(vsTranslate));
  Supplier->DeActivateSet(vsTranslate);
  EXPECT_EQ(Supplier->GetCurrentSet(), nullptr);
  // With no current set left, both ways of deactivating are repeated and must do nothing.
  Supplier->DeActivateSet(vsTranslate);
  Supplier->DeActivateCurrentSet();
  EXPECT_EQ(Supplier->GetCurrentSet(), nullptr);

  // Unknown set types are nothing.
  Supplier->ActivateSet(TVisioSetType(42), &other);
  // An unknown type neither activates a set nor fails, and the negative one below must not be used
  // as an index.
  EXPECT_EQ(Supplier->GetCurrentSet(), nullptr);
  Supplier->DeActivateSet(TVisioSetType(-1));
}

TEST_F(VisioSets, SupplierForwardsButtonStates) {
  Supplier->SetEditorButtonState(esIrregJetFieldPileEdit, true);
  // The state has two receivers: the check mark of the frame's own button here, and the main form,
  // whose recorded calls are compared at the end.
  EXPECT_TRUE(Supplier->GetUIFrame()->btnEditIrregJetField->isChecked());
  Supplier->SetEditorButtonState(esIrregJetFieldPileEdit, false);
  EXPECT_FALSE(Supplier->GetUIFrame()->btnEditIrregJetField->isChecked());
  Supplier->SetFieldResultsTypeButtonState(dtMx, true);
  Supplier->SetPileFieldResultsTypeButtonState(pfdtForce, false);
  // The form logs the number of the enum value and then the state as 1 or 0.
  EXPECT_EQ(Form.Calls, (std::vector<std::string>{"SetEditorButtonState(18, 1)", "SetEditorButtonState(18, 0)",
                                                  "SetFieldResultsTypeButtonState(14, 1)",
                                                  "SetPileFieldResultsTypeButtonState(3, 0)"}));
}

TEST_F(VisioSets, PanelDockedUnderTwoOthersLandsThird) {
  auto* first = new QWidget(Supplier->GetUIFrame());
  first->setFixedHeight(40);
  auto* second = new QWidget(Supplier->GetUIFrame());
  second->setFixedHeight(30);
  DockPanel(first, Form.InfoPanel);
  DockPanel(second, Form.InfoPanel);
  // Positions are given out when the layout runs, so the window is shown and its events are
  // processed before they are read.
  Form.Window->show();
  QApplication::processEvents();
  // 40 + 30, so neither spacing nor margins are counted.
  EXPECT_EQ(GetContentHeight(Form.InfoPanel), 70);
  select({{otTestSecond, 2}});
  QApplication::processEvents();
  ASSERT_EQ(Form.InfoPanel->layout()->count(), 3);
  EXPECT_EQ(Form.InfoPanel->layout()->itemAt(2)->widget(), Plate->Panel);
  // The third panel starts where the first two end, at 70, and its own 60 bring the content to
  // 130.
  EXPECT_EQ(Plate->Panel->y(), 70);
  EXPECT_EQ(GetContentHeight(Form.InfoPanel), 130);
  // Taken out, the panel leaves the others where they are.
  select({});
  QApplication::processEvents();
  EXPECT_EQ(Form.InfoPanel->layout()->count(), 2);
  EXPECT_EQ(GetContentHeight(Form.InfoPanel), 70);
  // No panel counts as no content, so callers may pass null.
  EXPECT_EQ(GetContentHeight(nullptr), 0);
}

TEST_F(VisioSets, EnterFocusOutAndFixEditedDataEachCommitOnce) {
  Form.Window->show();
  Form.Window->activateWindow();
  // Focus events need an active window. This is an ASSERT because the counts below mean nothing
  // without them.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.Window.get()));
  // Placed outside the info panel, so that taking the focus leaves the edit without touching the
  // docked panel.
  auto* elsewhere = new QPushButton("x", Form.ImagePanel);
  elsewhere->show();
  select({{otTestSecond, 2}});

  Plate->Edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Plate->Edit->hasFocus());
  Plate->Edit->setText("12.5");
  QTest::keyClick(Plate->Edit, Qt::Key_Return);
  EXPECT_EQ(Plate->Commits, 1);
  EXPECT_DOUBLE_EQ(Plate->LastValue, 12.5);

  elsewhere->setFocus();
  QApplication::processEvents();
  // Leaving commits even though the text has not changed since Return.
  EXPECT_EQ(Plate->Commits, 2) << "leaving the edit";

  Plate->Edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Plate->Commits, 2) << "entering it commits nothing";
  Plate->Edit->setText("не число");
  // Commits the edit that has the focus without moving it, for moments when the typed text must be
  // stored before something else happens.
  Comm.Notify(ntGUIFixEditedData);
  EXPECT_EQ(Plate->Commits, 3);
  EXPECT_DOUBLE_EQ(Plate->LastValue, -1) << "unparsable text gives the default";

  // Deactivation commits the focused edit once; the focus it loses on the way is no second commit.
  Supplier->DeActivateSet(vsNavigator);
  QApplication::processEvents();
  EXPECT_EQ(Plate->Commits, 4);
  // Unhooked: an inactive panel's edit commits nothing.
  QTest::keyClick(Plate->Edit, Qt::Key_Return);
  EXPECT_EQ(Plate->Commits, 4);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// The real panels of the sets: the navigator's in their order before the tree, the soils and borehole sets'
// own, and the navigator showing the real panel of a selected point load.
TEST_F(VisioSets, SetsHoldTheRealPanelsInOrder) {
  const TNavigatorVisioSet* navigator = Supplier->GetNavigatorSet();
  std::vector<TObjectType> kinds;
  // Stops at seven because SetUp put the test controllers into the same set.
  for (int32_t i = 0; i < 7; ++i) kinds.push_back(navigator->GetController(i)->SupportedObjType());
  EXPECT_EQ(kinds, (std::vector<TObjectType>{otBoreHole, otPlate, otPntLoad, otPlgnLoad, otLineLoad, otJetField,
                                             otUnknown}));
  // The kind alone does not tell which class serves it, so the jet panel's type is checked too.
  EXPECT_TRUE(dynamic_cast<const TScopeJetEdtController*>(navigator->GetController(5)));
  // The tree is the entry that reports otUnknown, behind the six panels that serve a kind.
  EXPECT_EQ(navigator->GetController(6), navigator->GetModelTreeController());
  EXPECT_TRUE(dynamic_cast<TSoilsTableWndController*>(Supplier->GetSet(vsSoils)->GetController(0)));
  EXPECT_TRUE(dynamic_cast<TBoreHoleEdtController*>(Supplier->GetSet(vsBoreHole)->GetController(0)));

  const auto project = common::Make<core::TProject>();
  const auto load = project->GetModel()->GetLoads()->GetPointLoads()->AddNew(1, 2, 5000, 0, 0);
  Projects.SetProject(project);
  select({{otPntLoad, load->GetID()}});
  EXPECT_TRUE(dynamic_cast<TPntLoadEdtController*>(navigator->GetActiveController()));
  EXPECT_EQ(Supplier->GetUIFrame()->pnlLoad->parentWidget(), Form.InfoPanel);
  // The load was made with 5000 and is shown divided by 1000 with two decimals.
  EXPECT_EQ(Supplier->GetUIFrame()->edtLoadValue->text(), "5.00");
  Projects.SetProject(nullptr);
}

}  // namespace
}  // namespace editor
