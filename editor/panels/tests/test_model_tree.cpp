// The model tree on the core's real project, off screen: the 50 ms batching of the project's change events,
// the selection in both directions, Delete, the enabling of groups, the registration of the change
// subscriber, and a change event sent from another thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "FakeMainForm.h"
#include "PanelRig.h"
#include "RuvoltCore.Project.h"
#include "Unit_ModelTree.h"
#include "Unit_UIFrame.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;

// How many times the subscriber is registered with the project's notifier.
int32_t registrations(const IPtr<core::IRuvoltProject>& Project, const IPtr<common::ISubscriber>& Subscriber) {
  // The plates list serves as the way to the notifier the project's objects share. The list is
  // counted through rather than searched, because a subscriber entered twice would receive each
  // event twice.
  const auto list =
      common::Supports<common::INotifiableObject>(Project->GetModel()->GetPlates())->GetNotifier()->GetSubscribers();
  int32_t count = 0;
  for (int32_t i = 0; i < list->GetCount(); ++i) count += common::SameObject(list->GetItem(i), Subscriber);
  return count;
}

// Fixture with a live tree over two boreholes, a plate and a point load. Model changes reach the
// tree through its subscriber and wait for a timer, so tests change the model, check the queue,
// call settle() and then look at the nodes. The other direction runs through Comm, whose
// notifications the logger records.
class ModelTree : public ::testing::Test {
 protected:
  IPtr<core::TProject> Project = Make<core::TProject>();
  app::TProjectContainer Projects;
  TSceneContainer Scenes;
  TInfroStructPack Pack;
  app::TfrmUIComp Frame;
  QWidget Target;
  TObjDataCommunicator Comm;
  TNotifLogger Logger{&Comm};
  // Held by pointer so that TearDown, and one test, can destroy the tree while the project lives
  // on.
  std::unique_ptr<TModelTreeController> Ctrl;
  IPtr<core::IBorehole> B1, B2;
  IPtr<core::IPlate> P1;
  // Kept apart from the controller so that registrations() can still look for it after the tree is
  // gone.
  IPtr<common::ISubscriber> Sub;

  void SetUp() override {
    B1 = boreholes()->AddNew(1, 2);
    B1->SetName("Скв. 1");
    B2 = boreholes()->AddNew(5, 2);
    B2->SetName("Скв. 2");
    P1 = Project->GetModel()->GetPlates()->AddNew();
    P1->SetName("Плита 1");
    Project->GetModel()->GetLoads()->GetPointLoads()->AddNew(3, 3, 1000, 0, 0);
    Projects.SetProject(Project);
    Pack.ProjectContainer = &Projects;
    Pack.MainSceneContainer = &Scenes;
    Target.resize(260, 360);
    Ctrl = std::make_unique<TModelTreeController>(&Pack, &Target, &Frame);
    Sub = Ctrl->GetSubscriber();
    Comm.Subscribe(&Logger);
    Ctrl->Activate(&Comm);
    // Fills the groups and registers the subscriber with the project. The objects above were made
    // earlier, so their creation is not queued and each test starts with no pending action.
    Ctrl->FullDataReload();
    Target.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The controller goes first because its destruction is what removes the subscriber. After a
    // test that has already reset it, this does nothing.
    Ctrl.reset();
    EXPECT_EQ(registrations(Project, Sub), 0) << "the subscriber leaves the project with the tree";
  }

  IPtr<core::IBoreholeList> boreholes() { return Project->GetModel()->GetGeology()->GetBoreholes(); }
  TModelTree& tree() { return *Ctrl->GetModelTree(); }
  QTreeWidget* view() { return Frame.tvModel; }
  TGroupNode* group(TObjectType Kind) { return tree().GetGroupNode(Kind); }
  // Gives null when the index is out of range or the child is no object node. Fetch nodes anew
  // after a full refresh, which replaces them.
  TObjectNode* node(TObjectType Kind, int32_t Index) { return dynamic_cast<TObjectNode*>(group(Kind)->child(Index)); }
  std::vector<std::string> texts(TObjectType Kind) {
    std::vector<std::string> result;
    for (int i = 0; i < group(Kind)->childCount(); ++i) result.push_back(group(Kind)->child(i)->text(0).toStdString());
    return result;
  }
  // Until the batch has been applied.
  void settle() {
    // Returns at once when no batch is pending and gives up after two seconds. A failed ASSERT in
    // a helper leaves just the helper, so the test itself carries on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree().IsTimerActive(); }, 2000));
    QApplication::processEvents();
  }
  void notify(TNotifType Notification) {
    // The controller is called without the notification as an argument, so it has to be in Comm
    // beforehand.
    Comm.SetNotification(Notification);
    Ctrl->ProcessNotification();
  }
  // Plays the editor's side of the selection: the list is replaced first and the tree told
  // afterwards, so that it reads the new items.
  void editorSelects(std::vector<TSelectionInfo> Items) {
    Comm.GetSelectionInfoList().Clear();
    for (const TSelectionInfo& item : Items) Comm.GetSelectionInfoList().Add(item);
    notify(ntRefreshModelTreeSelections);
  }
  std::vector<QTreeWidgetItem*> selected() {
    const auto items = view()->selectedItems();
    return {items.begin(), items.end()};
  }
  void clickOn(QTreeWidgetItem* Item, Qt::KeyboardModifiers Modifiers = {}) {
    // The click goes to the viewport, whose coordinates visualItemRect uses. The item has to be
    // laid out and its parents expanded, or its rectangle is empty; hence the setExpanded and
    // processEvents calls before clicks on object nodes.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Modifiers, view()->visualItemRect(Item).center());
    QApplication::processEvents();
  }
};

TEST_F(ModelTree, GroupsHoldTheModelInListOrder) {
  std::vector<std::string> top;
  for (int i = 0; i < view()->topLevelItemCount(); ++i) top.push_back(view()->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(top, (std::vector<std::string>{"Скважины", "Плиты", "Нагрузки", "Области Jet", "Области DXF"}));
  std::vector<std::string> loads;
  // The three kinds of load hang under a common root and not at the top level, so their groups are
  // visible only while that root is expanded.
  for (int i = 0; i < tree().GetLoadsRootNode()->childCount(); ++i)
    loads.push_back(tree().GetLoadsRootNode()->child(i)->text(0).toStdString());
  EXPECT_EQ(loads, (std::vector<std::string>{"В точке", "На линию", "На область"}));
  EXPECT_EQ(texts(otBoreHole), (std::vector<std::string>{"Скв. 1", "Скв. 2"}));
  EXPECT_EQ(texts(otPlate), std::vector<std::string>{"Плита 1"});
  ASSERT_EQ(group(otPntLoad)->childCount(), 1);
  EXPECT_EQ(node(otBoreHole, 1)->ObjectID(), idOf(B2));
  EXPECT_EQ(view()->indentation(), 19);
  EXPECT_EQ(view()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ModelTree, OneAddedObjectIsAppendedAndSelectedAfter50Ms) {
  const auto b3 = boreholes()->AddNew(9, 9);
  EXPECT_EQ(group(otBoreHole)->childCount(), 2) << "not before the timer";
  EXPECT_TRUE(tree().IsTimerActive());
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 1);
  // Remembered to tell the two ways of updating apart: appending keeps the existing nodes, a full
  // refresh makes new ones.
  TObjectNode* first = node(otBoreHole, 0);
  settle();
  ASSERT_EQ(group(otBoreHole)->childCount(), 3);
  EXPECT_EQ(node(otBoreHole, 0), first) << "a lone change is no full refresh";
  EXPECT_EQ(node(otBoreHole, 2)->ObjectID(), idOf(b3));
  EXPECT_EQ(selected(), std::vector<QTreeWidgetItem*>{node(otBoreHole, 2)});
  // The pick reaches the editor as the user's would.
  ASSERT_EQ(Comm.GetSelectionInfoList().Count(), 1);
  EXPECT_EQ(Comm.GetSelectionInfoList()[0].ObjectID, idOf(b3));
  EXPECT_EQ(Logger.Seen, (std::vector<TNotifType>{ntRenewSelections, ntGUIRefresh}));
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 0);
}

TEST_F(ModelTree, SecondChangeWithin50MsGivesOneFullRefreshKeepingExpansion) {
  group(otBoreHole)->setExpanded(true);
  // Collapsed while the others are expanded, so a refresh that simply expanded or collapsed
  // everything would fail.
  group(otPlate)->setExpanded(false);
  tree().GetLoadsRootNode()->setExpanded(true);
  group(otPntLoad)->setExpanded(true);
  // Compared by address after the rebuild and not dereferenced, since the node may be gone by
  // then.
  TObjectNode* oldB1 = node(otBoreHole, 0);
  Project->GetModel()->GetPlates()->AddNew()->SetName("Плита 2");  // an addition and a caption change
  B1->SetName("Скв. 1а");
  // Adding the plate, naming it and renaming the borehole make three actions. With more than one
  // waiting, the timer rebuilds the tree once instead of applying them one by one.
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 3);
  settle();
  EXPECT_NE(node(otBoreHole, 0), oldB1) << "rebuilt";
  EXPECT_EQ(texts(otBoreHole), (std::vector<std::string>{"Скв. 1а", "Скв. 2"}));
  EXPECT_EQ(texts(otPlate), (std::vector<std::string>{"Плита 1", "Плита 2"}));
  EXPECT_TRUE(group(otBoreHole)->isExpanded());
  EXPECT_FALSE(group(otPlate)->isExpanded());
  EXPECT_TRUE(tree().GetLoadsRootNode()->isExpanded());
  EXPECT_TRUE(group(otPntLoad)->isExpanded());
  EXPECT_TRUE(Logger.Seen.empty()) << "a refresh by the program is no pick of the user";
}

TEST_F(ModelTree, RenameRefreshesOnlyThatNodeAndOtherChangesLeaveTheTreeAlone) {
  TObjectNode* n1 = node(otBoreHole, 0);
  TObjectNode* n2 = node(otBoreHole, 1);
  B2->SetName("Скв. 2б");
  settle();
  EXPECT_EQ(node(otBoreHole, 0), n1);
  EXPECT_EQ(node(otBoreHole, 1), n2);
  EXPECT_EQ(texts(otBoreHole), (std::vector<std::string>{"Скв. 1", "Скв. 2б"}));

  // Neither a position nor a thickness appears in the tree, so these changes must not even start
  // the timer.
  B1->GetPosition()->SetX(7);
  P1->SetThickness(0.7);
  EXPECT_FALSE(tree().IsTimerActive());
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 0);
}

TEST_F(ModelTree, ClickOnAGroupRestoresTheNodeSelectionAndKeepsTheEditors) {
  editorSelects({{otBoreHole, idOf(B1)}});
  EXPECT_EQ(selected(), std::vector<QTreeWidgetItem*>{node(otBoreHole, 0)});
  Logger.Seen.clear();
  // NoUpdate makes the node current without touching the selection. The current item is thus known
  // to be set before the click, and finding it null afterwards proves that the click was handled;
  // an unchanged selection alone would also fit a click that missed.
  view()->setCurrentItem(node(otBoreHole, 0), 0, QItemSelectionModel::NoUpdate);
  clickOn(group(otPlate));
  EXPECT_EQ(view()->currentItem(), nullptr) << "the click reached the group and the selection was put back";
  EXPECT_EQ(selected(), std::vector<QTreeWidgetItem*>{node(otBoreHole, 0)});
  ASSERT_EQ(Comm.GetSelectionInfoList().Count(), 1);
  EXPECT_EQ(Comm.GetSelectionInfoList()[0].ObjectID, idOf(B1));
  EXPECT_TRUE(Logger.Seen.empty());

  // A click on an object node selects it in the editor.
  group(otPlate)->setExpanded(true);
  QApplication::processEvents();
  clickOn(node(otPlate, 0));
  ASSERT_EQ(Comm.GetSelectionInfoList().Count(), 1);
  EXPECT_EQ(Comm.GetSelectionInfoList()[0].ObjectType, otPlate);
  EXPECT_EQ(Logger.Seen, (std::vector<TNotifType>{ntRenewSelections, ntGUIRefresh}));
}

TEST_F(ModelTree, DeleteRemovesExactlyTheSelectedObjects) {
  // One object of each of two kinds is selected, leaving the second borehole and the point load to
  // show that nothing else is deleted.
  editorSelects({{otBoreHole, idOf(B1)}, {otPlate, idOf(P1)}});
  ASSERT_EQ(selected().size(), 2u);
  Logger.Seen.clear();
  QTest::keyClick(view(), Qt::Key_Delete);
  ASSERT_EQ(boreholes()->GetCount(), 1);
  EXPECT_EQ(idOf(boreholes()->GetItem(0)), idOf(B2));
  EXPECT_EQ(Project->GetModel()->GetPlates()->GetCount(), 0);
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetPointLoads()->GetCount(), 1);
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
  // The editor hears of the emptied selection at once, while the captions are checked only after
  // the batch has run.
  EXPECT_EQ(Logger.Seen, (std::vector<TNotifType>{ntRenewSelections, ntGUIRefresh}));
  EXPECT_TRUE(selected().empty());
  settle();
  EXPECT_EQ(texts(otBoreHole), std::vector<std::string>{"Скв. 2"});
  EXPECT_TRUE(texts(otPlate).empty());
}

TEST_F(ModelTree, OneEnabledGroupIsExpandedWithTheLoadsRootForALoadKind) {
  // With a single kind active, its group opens by itself. A load group also needs the loads root
  // open, or it would stay hidden.
  Comm.SetActiveObjectTypes(TObjectTypeSet{otPntLoad});
  notify(ntRefreshModelTreeEnabling);
  EXPECT_TRUE(group(otPntLoad)->IsEnabled());
  EXPECT_TRUE(group(otPntLoad)->isExpanded());
  EXPECT_TRUE(tree().GetLoadsRootNode()->isExpanded());
  EXPECT_FALSE(group(otBoreHole)->IsEnabled());
  EXPECT_FALSE(node(otBoreHole, 0)->flags().testFlag(Qt::ItemIsEnabled)) << "children follow their group";
  EXPECT_TRUE(node(otPntLoad, 0)->flags().testFlag(Qt::ItemIsEnabled));

  // A click on a disabled node picks nothing.
  group(otBoreHole)->setExpanded(true);
  QApplication::processEvents();
  Logger.Seen.clear();
  clickOn(node(otBoreHole, 0));
  EXPECT_TRUE(Logger.Seen.empty());

  // Collapsed by hand so that an unwanted expansion would show up when two kinds become active.
  tree().GetLoadsRootNode()->setExpanded(false);
  group(otPlate)->setExpanded(false);
  Comm.SetActiveObjectTypes(TObjectTypeSet{otBoreHole, otPlate});
  notify(ntRefreshModelTreeEnabling);
  EXPECT_TRUE(node(otBoreHole, 0)->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_FALSE(group(otPlate)->isExpanded()) << "two enabled groups: nothing is expanded";
  EXPECT_FALSE(tree().GetLoadsRootNode()->isExpanded());

  // New nodes of a disabled group are disabled too.
  Comm.SetActiveObjectTypes(TObjectTypeSet{otPlate});
  notify(ntRefreshModelTreeEnabling);
  boreholes()->AddNew(0, 0);
  settle();
  // Index 2 is the borehole just added behind the fixture's two. It has to take over the disabled
  // state of its group, as no enabling notification follows its creation.
  EXPECT_FALSE(node(otBoreHole, 2)->flags().testFlag(Qt::ItemIsEnabled));
}

TEST_F(ModelTree, CtrlClickTakingTheLastNodeClearsTheEditorSelection) {
  group(otBoreHole)->setExpanded(true);
  QApplication::processEvents();
  clickOn(node(otBoreHole, 1));
  ASSERT_EQ(Comm.GetSelectionInfoList().Count(), 1);
  Logger.Seen.clear();
  // Ctrl+click takes the node out of the selection again. With nothing left selected, the editor's
  // list has to be emptied too, instead of keeping the last object.
  clickOn(node(otBoreHole, 1), Qt::ControlModifier);
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(Comm.GetSelectionInfoList().Count(), 0);
  // More than one round of notifications is tolerated here, so just the last two and their order
  // are checked.
  ASSERT_GE(Logger.Seen.size(), 2u);
  EXPECT_EQ(Logger.Seen[Logger.Seen.size() - 2], ntRenewSelections);
  EXPECT_EQ(Logger.Seen.back(), ntGUIRefresh);
}

TEST_F(ModelTree, FullDataReloadTwiceRegistersOnce) {
  EXPECT_EQ(registrations(Project, Sub), 1);
  Ctrl->FullDataReload();
  EXPECT_EQ(registrations(Project, Sub), 1);
  boreholes()->AddNew(0, 0);
  // A double registration would show here as two queued actions for one new borehole, and two
  // actions would force a full refresh.
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 1);
  settle();
}

// Mended: the subscriber used to leave only the current project, so the old one kept calling the tree.
TEST_F(ModelTree, SubscriberLeavesTheOldProjectWhenAnotherIsSet) {
  IPtr<core::TProject> other = Make<core::TProject>();
  Projects.SetProject(other);
  // The reload moves the subscriber: it leaves the project it was registered with and joins the
  // one now in the container.
  Ctrl->FullDataReload();
  EXPECT_EQ(registrations(Project, Sub), 0);
  EXPECT_EQ(registrations(other, Sub), 1);
  EXPECT_EQ(group(otBoreHole)->childCount(), 0);
  // boreholes() still refers to the fixture's first project, which is no longer the one shown.
  boreholes()->AddNew(0, 0);
  EXPECT_FALSE(tree().IsTimerActive()) << "the old project is no longer heard";
  other->GetModel()->GetGeology()->GetBoreholes()->AddNew(1, 1);
  EXPECT_TRUE(tree().IsTimerActive());
  settle();
  EXPECT_EQ(group(otBoreHole)->childCount(), 1);

  // And it leaves at destruction: later changes of the project reach nobody.
  Ctrl.reset();
  EXPECT_EQ(registrations(other, Sub), 0);
  // With the controller destroyed, a leftover registration would pass this event on to a tree that
  // no longer exists.
  other->GetModel()->GetGeology()->GetBoreholes()->AddNew(2, 2);
  Projects.SetProject(Project);
}

// Mended: a calculation on its worker may send change events; they wait for the user-interface thread.
TEST_F(ModelTree, ChangeEventFromAnotherThreadIsQueuedToTheGuiThread) {
  const IPtr<common::ISubscriber> subscriber = Ctrl->GetSubscriber();
  const IPtr<common::IInterface> sender(B1);
  const int32_t id = idOf(B1);
  B1->SetName("Скв. 1в");  // the event is sent by hand below
  // Each rename is settled on its own, so the queue is empty when the worker starts and the counts
  // below concern its event alone.
  settle();
  B1->SetName("Скв. 1г");
  settle();
  std::thread worker([&] { subscriber->Notify(sender, common::ntAfterChange, id, -1, common::fidCaptions, nullptr); });
  // After the join, Notify has returned, but this thread has not run its event loop yet. The queue
  // must therefore still be empty; processEvents then delivers the waiting event and the count
  // becomes 1.
  worker.join();
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 0) << "the tree is not touched on the worker";
  EXPECT_FALSE(tree().IsTimerActive());
  QApplication::processEvents();
  EXPECT_EQ(tree().GetUnhandledActionsCount(), 1);
  settle();
  EXPECT_EQ(texts(otBoreHole).front(), "Скв. 1г");
}

TEST_F(ModelTree, SendersOfEveryKindAndNoProject) {
  const auto model = Project->GetModel();
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(B1), otBoreHole);
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(P1), otPlate);
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(model->GetLoads()->GetPointLoads()->GetItem(0)), otPntLoad);
  // The objects created for these checks are real additions to the project, so after settle() they
  // must also appear in their groups.
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(model->GetLoads()->GetLinearLoads()->AddNew(0, 0, 1, 0, 0, 1, 1, 1, 0, 0)),
            otLineLoad);
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(model->GetJetFields()->AddNewRegular()), otJetField);
  // These objects live in the project's auxiliary data and not in its model, yet the tree lists
  // them as well.
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(Project->GetAuxData()->GetGeometryCollection()->AddNew()),
            otSubstrate);
  // The model itself and a null sender belong to no group, so both give otUnknown instead of
  // failing.
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(model), otUnknown);
  EXPECT_EQ(TModelChangeNotifSubscriber::ObjectTypeOf(nullptr), otUnknown);
  settle();
  EXPECT_EQ(group(otLineLoad)->childCount(), 1);
  EXPECT_EQ(group(otJetField)->childCount(), 1);
  EXPECT_EQ(group(otSubstrate)->childCount(), 1);

  Projects.SetProject(nullptr);
  // Reloading without a project has to empty the groups and also leave the project shown before.
  Ctrl->FullDataReload();
  for (const TObjectType kind : {otBoreHole, otPlate, otPntLoad, otLineLoad, otPlgnLoad, otJetField, otSubstrate})
    EXPECT_EQ(group(kind)->childCount(), 0) << kind;
  EXPECT_EQ(registrations(Project, Sub), 0);
  Projects.SetProject(Project);
  // Registers the subscriber again, so that TearDown checks a real removal.
  Ctrl->FullDataReload();
}

TEST_F(ModelTree, PictureOfTheTree) {
  group(otBoreHole)->setExpanded(true);
  group(otPlate)->setExpanded(true);
  tree().GetLoadsRootNode()->setExpanded(true);
  group(otPntLoad)->setExpanded(true);
  Comm.SetActiveObjectTypes(TObjectTypeSet{otBoreHole, otPlate, otPntLoad});
  notify(ntRefreshModelTreeEnabling);
  editorSelects({{otBoreHole, idOf(B2)}});
  QApplication::processEvents();
  const QString file = QString(RV_TEST_OUTPUT_DIR) + "/model_tree.png";
  // The picture is meant for looking at: the test checks that it could be written, not what it
  // shows. Saving creates no folders, so the output directory must exist.
  EXPECT_TRUE(Target.grab().save(file));
}

}  // namespace
}  // namespace editor
