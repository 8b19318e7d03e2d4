// The editor's message bus and the small shared records.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "EditorFakes.h"
#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"

namespace editor {
namespace {

// Logs "Name:notification" with the kind it reads from the communicator when called, then acts.
class TLogSubscriber : public TSubscriber {
 public:
  // Neither the communicator nor the log is owned: both are kept as plain pointers, so they have
  // to outlive every notification this subscriber receives.
  TLogSubscriber(std::string Name, TCommunicator* C, std::vector<std::string>* Log)
      : FName(std::move(Name)), FC(C), FLog(Log) {}
  std::function<void()> Action;
  void ProcessNotification() override {
    FLog->push_back(FName + ":" + std::to_string(int32_t(FC->GetNotification())));
    // The entry is written before Action runs, so it shows the kind as it was on arrival even when
    // Action resets it. An empty function is skipped, because calling it would throw.
    if (Action) Action();
  }

 private:
  std::string FName;
  TCommunicator* FC;
  std::vector<std::string>* FLog;
};

std::vector<TSubscriber*> subscribersOf(const TCommunicator& c) {
  std::vector<TSubscriber*> out;
  for (int32_t i = 0; i < c.GetSubscribersCount(); ++i) out.push_back(c.GetSubscriber(i));
  return out;
}

TEST(Communicator, NotifyWithoutSubscribersOnlySetsTheKind) {
  TCommunicator c;
  EXPECT_EQ(c.GetNotification(), ntUnknown);
  c.Notify(ntGUIRefresh);
  EXPECT_EQ(c.GetNotification(), ntGUIRefresh);
}

TEST(Communicator, SubscribeKeepsOneEntryAndUnsubscribeMovesTheLastIntoTheGap) {
  std::vector<std::string> log;
  TCommunicator c;
  TLogSubscriber a("A", &c, &log), b("B", &c, &log), cc("C", &c, &log), d("D", &c, &log), e("E", &c, &log),
      f("F", &c, &log);
  c.Subscribe(&a);
  c.Subscribe(&b);
  c.Subscribe(&cc);
  c.DeSubscribe(&a);
  // Removing A from {A, B, C} puts the last entry, C, into slot 0, which gives {C, B}.
  // Subscription order is therefore not kept after a removal.
  EXPECT_EQ(subscribersOf(c), (std::vector<TSubscriber*>{&cc, &b}));
  c.DeSubscribe(&a);  // unknown: ignored
  EXPECT_EQ(c.GetSubscribersCount(), 2);

  c.Subscribe(&a);
  c.Subscribe(&d);
  c.Subscribe(&e);
  EXPECT_EQ(c.GetCapacity(), 5);
  c.Subscribe(&f);  // the sixth
  EXPECT_EQ(c.GetCapacity(), 10);
  c.Subscribe(&b);  // already there
  EXPECT_EQ(c.GetSubscribersCount(), 6);
  c.Notify(ntRePaint);
  EXPECT_EQ(log, (std::vector<std::string>{"C:4", "B:4", "A:4", "D:4", "E:4", "F:4"}));
  c.DeSubscribeAll();
  EXPECT_EQ(c.GetSubscribersCount(), 0);
}

TEST(Communicator, WalkSkipsSubscribersRemovedOrFreedDuringItAndLeavesNewOnesForTheNext) {
  std::vector<std::string> log;
  TCommunicator c;
  auto a = std::make_unique<TLogSubscriber>("A", &c, &log);
  auto b = std::make_unique<TLogSubscriber>("B", &c, &log);
  auto x = std::make_unique<TLogSubscriber>("X", &c, &log);
  auto old = std::make_unique<TLogSubscriber>("Old", &c, &log);
  auto f = std::make_unique<TLogSubscriber>("F", &c, &log);
  auto fresh = std::make_unique<TLogSubscriber>("New", &c, &log);
  for (auto* s : {a.get(), b.get(), x.get(), old.get(), f.get()}) c.Subscribe(s);
  // A removes X and frees it.
  a->Action = [&] {
    // DeSubscribe has to come first, since x.get() is null after the reset. The walk is still
    // running when X is destroyed, so it must not touch that pointer again.
    c.DeSubscribe(x.get());
    x.reset();
  };
  // B swaps the old panel for a new one and resets the kind, as the navigator panel set does.
  b->Action = [&] {
    c.DeSubscribe(old.get());
    c.Subscribe(fresh.get());
    c.SetNotification(ntUnknown);
  };
  c.Notify(ntGUIRefresh);
  // X and Old are not called; New waits for the next walk; F reads the reset kind.
  EXPECT_EQ(log, (std::vector<std::string>{"A:2", "B:2", "F:0"}));

  log.clear();
  // With its action left in place, B would set the kind back to 0 and the subscribers called after
  // it would not log 1.
  a->Action = nullptr;
  b->Action = nullptr;
  c.Notify(ntQuit);
  EXPECT_EQ(log.size(), 4u);
  // A, B, F and New make the four entries. New is checked for presence and not for position,
  // because removals reorder the slots.
  EXPECT_NE(std::find(log.begin(), log.end(), "New:1"), log.end());
}

TEST(Communicator, InitializeResetsWhatEachKindCarries) {
  TScaleCommunicator s;
  EXPECT_TRUE(std::isnan(s.GetScale()));
  s.SetNotification(ntGetDataFromGUI);
  s.SetStage(1);
  s.SetPoint(TdPoint::Make(1, 2));
  s.SetScale(2.5);
  s.Initialize();
  EXPECT_EQ(s.GetNotification(), ntUnknown);
  EXPECT_EQ(s.GetStage(), 0);
  // z was 0 after Make(1, 2), so Initialize has to put NaN back into all three coordinates, not
  // just the two that were given.
  EXPECT_TRUE(std::isnan(s.GetPoint().x) && std::isnan(s.GetPoint().y) && std::isnan(s.GetPoint().z));
  EXPECT_TRUE(std::isnan(s.GetScale()));

  TObjDataCommunicator o;
  EXPECT_TRUE(o.GetActiveObjectTypes().IsEmpty());
  o.SetActiveObjectTypes({otPlate, otJetField});
  o.GetSelectionInfoList().Add(otPlate, 5);
  o.SetStage(2);
  o.Initialize();
  EXPECT_EQ(o.GetSelectionInfoList().Count(), 0);
  EXPECT_EQ(o.GetStage(), 0);
  // Initialize clears the selection list and the stage but keeps the active object types that were
  // set before it.
  EXPECT_EQ(o.GetActiveObjectTypes(), (TObjectTypeSet{otPlate, otJetField}));
}

TEST(Communicator, PointDataIsValidWhenXAndYAreSet) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TPntDataCommunicator p;
  EXPECT_FALSE(p.DataValid());
  struct Case {
    double x, y, z;
    bool Valid;
  } cases[] = {{1, 2, nan, true}, {0, 0, 0, true}, {1, nan, 0, false}, {nan, 2, 0, false}};
  for (const Case& c : cases) {
    // Built from braces because Make(x, y) gives z = 0, and a NaN z is one of the cases: {1, 2,
    // NaN} is valid, and so is {0, 0, 0}, since zero counts as set.
    p.SetPoint(TdPoint{c.x, c.y, c.z});
    EXPECT_EQ(p.DataValid(), c.Valid) << c.x << " " << c.y;
  }
  p.Initialize();
  EXPECT_FALSE(p.DataValid());
}

TEST(Communicator, SingleObjectQueriesAnswerOnlyForExactlyOneEntry) {
  TObjDataCommunicator o;
  EXPECT_EQ(o.IfSingleObjectType(), otUnknown);
  EXPECT_EQ(o.IfSingleObjectID(), -1);
  o.GetSelectionInfoList().Add(otPlate, 5);
  EXPECT_EQ(o.IfSingleObjectType(), otPlate);
  EXPECT_EQ(o.IfSingleObjectID(), 5);
  o.GetSelectionInfoList().Add(otBoreHole, 7);
  // Two entries give the same answers as an empty list, so otUnknown and -1 do not tell a caller
  // whether nothing or several objects are selected.
  EXPECT_EQ(o.IfSingleObjectType(), otUnknown);
  EXPECT_EQ(o.IfSingleObjectID(), -1);
  EXPECT_TRUE(o.GetSelectionInfoList().AreObjectsOfTypePresent(otBoreHole));
  EXPECT_FALSE(o.GetSelectionInfoList().AreObjectsOfTypePresent(otJetField));
}

TEST(EditorTypes, UnsetPointAndSettingsDefaults) {
  const TdPoint p;
  // NaN compares unequal even to itself, so the bits are compared. The pattern is a quiet NaN with
  // the sign bit set; a NaN with other bits would fail here.
  for (double v : {p.x, p.y, p.z}) EXPECT_EQ(std::bit_cast<uint64_t>(v), 0xFFF8000000000000ULL);
  EXPECT_EQ(TdPoint::Make(1, 2).z, 0);

  TRecordingModelEditor editor;
  EXPECT_FALSE(editor.GetModelEditorSettings().GetSwitch(estOrtoLines));
  editor.GetModelEditorSettings().SetSwitch(estOrtoLines, true);
  EXPECT_TRUE(editor.GetModelEditorSettings().GetSwitch(estOrtoLines));
  EXPECT_FALSE(editor.GetModelEditorSettings().GetSwitch(TModelEdtrSettingsSwitchType(7)));
  editor.ActivateChildState(esObjectsRotate);
  EXPECT_EQ(editor.Calls, (std::vector<std::string>{"ActivateChildState(13)"}));
}

}  // namespace
}  // namespace editor
