// Point, linear, area and plate loads, their lists and the load collection: events and their relays,
// captions, hit tests, clones and the loads' lifetime as subscribers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.SourceData.LoadCollection.h"
#include "RuvoltCore.SourceData.Loads.h"
#include "RuvoltCore.SourceData.Plate.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

// NaN compares unequal to itself, so expectations about it go through std::isnan, as EXPECT_EQ
// would fail even on the right result.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sender, kind and field ID of one event.
using TEv = std::tuple<IInterface*, TNotifyType, int32_t>;

// Reduces a reference to the IInterface pointer that stands for its object, so references of
// different interface types can be compared with each other and with an event's Sender.
template <class T>
IInterface* id(const IPtr<T>& p) {
  return Identity(p);
}

// Notifier and Recorder come from TNotifierFixture. Tests clear Recorder->Events just before the
// step they examine, because creating and adding objects may already have been recorded.
struct LoadTest : TNotifierFixture, ::testing::Test {
  // Comparing the whole sequence catches a wrong order and surplus events as well as missing ones.
  // ElemID, ElemIndex and Param are left out here, so tests that care about them read
  // Recorder->Events directly.
  std::vector<TEv> Events() const {
    std::vector<TEv> r;
    for (const auto& e : Recorder->Events) r.emplace_back(e.Sender, e.NotifyType, e.FieldID);
    return r;
  }
  // Events of one sender as (kind, field ID).
  std::vector<std::pair<TNotifyType, int32_t>> EventsOf(IInterface* Sender) const {
    // The recorded order is kept, but what other senders reported in between is lost; use Events()
    // where the interleaving matters.
    std::vector<std::pair<TNotifyType, int32_t>> r;
    for (const auto& e : Recorder->Events)
      if (e.Sender == Sender) r.emplace_back(e.NotifyType, e.FieldID);
    return r;
  }
  // Tests compare this count with an earlier reading, since the notifier may have subscribers
  // besides the loads.
  int32_t SubscriberCount() { return Notifier->GetSubscribers()->GetCount(); }
};

// Sets the module's decimal separator for the life of the object.
struct TSeparator {
  // Read in the initialiser list, before the constructor body overwrites the separator. The
  // destructor puts it back even when a failed ASSERT leaves the test early.
  char Old;
  explicit TSeparator(char Value) : Old(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = Value;
  }
  ~TSeparator() { FormatSettings().DecimalSeparator = Old; }
};

// The vertices run from (X, Y) along X first, and the first one is not repeated at the end.
// Notifier may be null; otherwise clear the recorder afterwards if the additions must not count.
IPtr<IKVPolygon> square(const IPtr<INotifier>& Notifier, double X, double Y, double Side) {
  IPtr<IKVPolygon> p = Make<TKVPolygon>(Notifier);
  p->GetPoints()->AddNew(X, Y);
  p->GetPoints()->AddNew(X + Side, Y);
  p->GetPoints()->AddNew(X + Side, Y + Side);
  p->GetPoints()->AddNew(X, Y + Side);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Point loads

TEST_F(LoadTest, PointLoadSettersWrapTheirFieldInCaptionEvents) {
  IPtr<IPointLoadList> list = Make<TPointLoadList>(Notifier);
  IPtr<IPointLoad> load = list->AddNew(1, 2, 1000, 0, 0);
  ASSERT_EQ(load->GetID(), 1);
  std::vector<double> params;
  // Param is an untyped pointer, so the value is copied out during delivery. The cast to double*
  // holds only for events of the double setters, which is why the handler is installed after
  // AddNew.
  Recorder->OnEvent = [&](const common::test::TEventRec& e) { params.push_back(*static_cast<double*>(e.Param)); };
  Recorder->Events.clear();

  struct Row {
    void (IPointLoad::*Set)(double);
    int32_t FieldID;
  };
  // The load starts with 1000, 0 and 0, so 2500 is a real change for each of the three setters.
  for (const Row& row :
       {Row{&IPointLoad::SetForceZ, 103}, Row{&IPointLoad::SetMomentX, 104}, Row{&IPointLoad::SetMomentY, 105}}) {
    Recorder->Events.clear();
    params.clear();
    ((*load).*row.Set)(2500);
    // The caption's events (field 4) enclose those of the value: the caption is announced first
    // and completed last.
    const std::vector<TEv> expected = {{id(load), ntBeforeChange, 4},
                                       {id(load), ntBeforeChange, row.FieldID},
                                       {id(load), ntAfterChange, row.FieldID},
                                       {id(load), ntAfterChange, 4}};
    EXPECT_EQ(Events(), expected) << row.FieldID;
    // The four events carry the new value, including the two sent before the change; a listener
    // that needs the old value must ask the load for it.
    EXPECT_EQ(params, std::vector<double>(4, 2500)) << row.FieldID;
    for (const auto& e : Recorder->Events) EXPECT_EQ(e.ElemID, 1);
    // Change events give no position in the list, even though this load is in one.
    for (const auto& e : Recorder->Events) EXPECT_EQ(e.ElemIndex, -1);
    // The same value again: nothing.
    Recorder->Events.clear();
    ((*load).*row.Set)(2500);
    EXPECT_TRUE(Recorder->Events.empty()) << row.FieldID;
  }
  EXPECT_EQ(load->GetForceZ(), 2500);
  EXPECT_EQ(load->GetMomentX(), 2500);
  EXPECT_EQ(load->GetMomentY(), 2500);
}

TEST_F(LoadTest, PointLoadNaNOverNaNIsSilentAndZIsSetWithoutEvents) {
  IPtr<IPointLoad> load = Make<TPointLoad>(Notifier);
  Recorder->Events.clear();
  // The field is still NaN here. A plain comparison would take NaN over NaN for a change and send
  // events.
  load->SetForceZ(NaN);
  EXPECT_TRUE(Recorder->Events.empty());
  load->SetForceZ(1);
  // Going from NaN to a number is a change like any other: two caption events and two of the
  // field.
  EXPECT_EQ(Recorder->Events.size(), 4u);

  // Z is reached through a second interface of the same object, not through IPointLoad.
  IPtr<IInnerPointLoad> inner = Supports<IInnerPointLoad>(load);
  ASSERT_TRUE(inner);
  EXPECT_TRUE(std::isnan(inner->GetZ()));
  Recorder->Events.clear();
  inner->SetZ(95.5);
  // The second call replaces one number by another, so the silence is not just that of a first
  // assignment.
  inner->SetZ(96);
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_EQ(inner->GetZ(), 96);
}

TEST_F(LoadTest, PointLoadRelaysItsPointsMovesInsideThePointsEvents) {
  IPtr<IPointLoadList> list = Make<TPointLoadList>(Notifier);
  IPtr<IPointLoad> load = list->AddNew(0, 0, 1000, 0, 0);
  IPtr<IKVPoint> point = load->GetPoint();
  EXPECT_EQ(id(point), id(load->GetPoint()));  // always the same object
  Recorder->Events.clear();
  // SetData changes X and then Y as two separate changes, so listeners can see the point at (3, 0)
  // in between.
  point->SetData(3, 4);
  // The load answers each event of its point with one of its own at once, turning field 1 into 101
  // and field 2 into 102. Its before event therefore still comes ahead of the point's after event.
  const std::vector<TEv> expected = {{id(point), ntBeforeChange, 1}, {id(load), ntBeforeChange, 101},
                                     {id(point), ntAfterChange, 1},  {id(load), ntAfterChange, 101},
                                     {id(point), ntBeforeChange, 2}, {id(load), ntBeforeChange, 102},
                                     {id(point), ntAfterChange, 2},  {id(load), ntAfterChange, 102}};
  EXPECT_EQ(Events(), expected);
  // The relayed event carries the point's own ID and Param.
  EXPECT_EQ(Recorder->Events[1].ElemID, point->GetID());
  EXPECT_EQ(Recorder->Events[1].Param, Recorder->Events[0].Param);
  // The load keeps no position of its own: after the move to (3, 4) the distance to the origin is
  // sqrt(9 + 16) = 5.
  EXPECT_DOUBLE_EQ(load->DistanceTo(0, 0), 5);
}

TEST_F(LoadTest, PointLoadCaptions) {
  struct Row {
    double F, Mx, My;
    const char* Caption;
  };
  // Values are in N and N·m, captions in kN and kN·m with one decimal, so 12345 gives 12.3. Zero
  // and NaN parts are dropped, a force on its own loses its "F =", and with nothing left the
  // caption is a zero force.
  const Row rows[] = {
      {0, 0, 0, "0.0 кН"},
      {NaN, NaN, NaN, "0.0 кН"},
      {12345, 0, 0, "12.3 кН"},
      {0, 1500, 0, "Mx = 1.5 кН·м"},
      {10000, 1500, -2500, "F = 10.0 кН | Mx = 1.5 кН·м | My = -2.5 кН·м"},
      {5000, NaN, 2000, "F = 5.0 кН | My = 2.0 кН·м"},
      {0, 1e-10, 0, "0.0 кН"},       // 1e-13 kN·m counts as zero
      {0, 1e-8, 0, "Mx = 0.0 кН·м"},  // 1e-11 kN·m does not
  };
  for (const Row& r : rows) {
    IPtr<IPointLoad> load = Make<TPointLoad>(nullptr, 0, 0, r.F, r.Mx, r.My);
    EXPECT_EQ(load->GetShortCaption(), r.Caption) << r.F << " " << r.Mx << " " << r.My;
  }
  // The list's first load takes ID 1, so the one under test has ID 2, the number that opens its
  // full caption.
  IPtr<IPointLoadList> list = Make<TPointLoadList>(Notifier);
  list->AddNew(0, 0, 1, 0, 0);
  IPtr<IPointLoad> load = list->AddNew(1, 2, 1500, 0, -2000);
  load->SetName("ignored");
  EXPECT_EQ(load->GetTypeName(), "Сосредоточенная нагрузка");
  EXPECT_EQ(load->GetShortCaption(), "F = 1.5 кН | My = -2.0 кН·м");
  EXPECT_EQ(load->GetFullCaption(), "2: F = 1.5 кН | My = -2.0 кН·м");
  // Unlike the captions, this text keeps newtons and writes zero parts too.
  EXPECT_EQ(load->AsText(), "(Point=(X=1.00; Y=2.00); F=1500.0; Mx=0.0; My=-2000.0)");

  // Declared after the other checks, which expect a point as the separator.
  TSeparator comma(',');
  EXPECT_EQ(Make<TPointLoad>(nullptr, 0, 0, 0, 1500, 0)->GetShortCaption(), "Mx = 1,5 кН·м");
}

TEST_F(LoadTest, PointLoadHitTests) {
  IPtr<IPointLoad> load = Make<TPointLoad>(nullptr, 2, 3, 1, 0, 0);
  EXPECT_TRUE(load->IsContainedIn(0, 0, 5, 5, false));
  EXPECT_TRUE(load->IsContainedIn(5, 5, 0, 0, true));   // corners in either order
  EXPECT_TRUE(load->IsContainedIn(2, 3, 4, 4, false));  // bounds included
  // For a single point the last argument makes no difference: 2 is left of 2.1, so the load is
  // outside either way.
  EXPECT_FALSE(load->IsContainedIn(2.1, 0, 5, 5, true));
  EXPECT_DOUBLE_EQ(load->DistanceTo(5, 7), 5);
}

TEST_F(LoadTest, PointLoadCloneAndListOperations) {
  IPtr<IPointLoadList> list = Make<TPointLoadList>(Notifier);
  IPtr<IPointLoad> a = list->AddNew(1, 2, 10, 20, 30);
  a->SetName("A");
  // Given a value in the source so that the NaN found in the clone below shows that Z is not
  // copied.
  Supports<IInnerPointLoad>(a)->SetZ(7);
  IPtr<IPointLoad> c = a->Clone();
  EXPECT_NE(id(c), id(a));
  EXPECT_NE(id(c->GetPoint()), id(a->GetPoint()));
  EXPECT_EQ(c->GetPoint()->GetX(), 1);
  EXPECT_EQ(c->GetPoint()->GetY(), 2);
  EXPECT_EQ(c->GetForceZ(), 10);
  EXPECT_EQ(c->GetMomentX(), 20);
  EXPECT_EQ(c->GetMomentY(), 30);
  // A clone takes over the position, the force and the moments, but not Z, the ID or the name.
  EXPECT_TRUE(std::isnan(Supports<IInnerPointLoad>(c)->GetZ()));
  EXPECT_EQ(c->GetID(), -1);
  EXPECT_EQ(c->GetName(), "");
  EXPECT_EQ(id(c->GetNotifier()), id(Notifier));
  // The clone relays its own point's moves.
  Recorder->Events.clear();
  c->GetPoint()->SetX(5);
  // One before and one after event: the clone listens to its new point, not to the source's.
  EXPECT_EQ(EventsOf(id(c)).size(), 2u);
  EXPECT_EQ(a->GetPoint()->GetX(), 1);
  // A clone without notifier sends nothing.
  IPtr<IPointLoad> quiet = a->Clone(nullptr);
  Recorder->Events.clear();
  // Both the load's own setter and its point are tried, because the point must go without a
  // notifier as well.
  quiet->SetForceZ(1);
  quiet->GetPoint()->SetX(9);
  EXPECT_TRUE(Recorder->Events.empty());

  // The copy is a new object with the list's next ID. For a null source nothing is added and null
  // comes back; the count of 2 below confirms it.
  IPtr<IPointLoad> copy = list->AddCopyOf(a);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(copy->GetID(), 2);
  EXPECT_EQ(copy->GetMomentY(), 30);
  EXPECT_FALSE(list->AddCopyOf(nullptr));

  // The list's clone holds the same objects, keeps their IDs and reports each addition.
  Recorder->Events.clear();
  // Cloning a list is shallow, unlike cloning a load: the same objects are then in two lists, and
  // a change made through one shows in the other.
  IPtr<IPointLoadList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_EQ(id(clone->GetItem(0)), id(a));
  EXPECT_EQ(id(clone->GetItem(1)), id(copy));
  EXPECT_EQ(a->GetID(), 1);
  EXPECT_EQ(copy->GetID(), 2);
  const std::vector<TEv> added = {{id(a), ntAdd, -1}, {id(copy), ntAdd, -1}};
  EXPECT_EQ(Events(), added);

  // AddNew returns the load also when the veto refuses it.
  list->SetCheckFunc(
      [](const IPtr<IInterface>&, const IPtr<IPointLoad>&, int32_t, TCollectionNotification) { return false; });
  // A returned load is no proof that it was added. Ask IndexOf, which gives -1 for a refused one.
  IPtr<IPointLoad> refused = list->AddNew(0, 0, 0, 0, 0);
  EXPECT_TRUE(refused);
  EXPECT_EQ(list->IndexOf(refused), -1);
  list->SetCheckFunc({});
}

// A deleted and released load is destroyed at once (the notifier does not keep it), leaves the subscribers
// and is never called again.
TEST_F(LoadTest, LoadsLeaveTheSubscribersWhenDestroyed) {
  IPtr<ILoadCollection> loads = Make<TLoadCollection>(Notifier);
  // Taken once the collection exists, so that only the loads added below make a difference.
  const int32_t before = SubscriberCount();
  // Weak references do not prolong the loads' lives, and standing outside the block they can still
  // be asked after it.
  TWeakRef<IPointLoad> point;
  TWeakRef<ILinearLoad> linear;
  TWeakRef<IPointLoad> node;
  {
    IPtr<IPointLoad> p = loads->GetPointLoads()->AddNew(0, 0, 1, 0, 0);
    IPtr<ILinearLoad> l = loads->GetLinearLoads()->AddNew(0, 0, 1, 0, 0, 1, 1, 1, 0, 0);
    point = TWeakRef<IPointLoad>(p);
    linear = TWeakRef<ILinearLoad>(l);
    node = TWeakRef<IPointLoad>(l->GetLoadNode1());
    EXPECT_EQ(SubscriberCount(), before + 4);  // the point load, two nodes, the linear load
    // Deleting drops only the list's reference. p and l still hold their loads, which die at the
    // closing brace.
    loads->GetPointLoads()->Delete(0);
    loads->GetLinearLoads()->Delete(0);
  }
  EXPECT_FALSE(point.IsAlive());
  EXPECT_FALSE(linear.IsAlive());
  // The node was held only through its linear load, so it must go together with it.
  EXPECT_FALSE(node.IsAlive());
  EXPECT_EQ(SubscriberCount(), before);
  // Events after the deaths reach only the living (ASan would catch a call into a dead load).
  IPtr<IKVPoint> other = Make<TKVPoint>(Notifier, 0, 0);
  // The change of X sends events through the notifier, which would reach a destroyed load if it
  // were still subscribed.
  other->SetX(1);
}

// ---------------------------------------------------------------------------------------------------------
// Linear loads

TEST_F(LoadTest, LinearLoadRelaysNodeMovesWithoutCaptionEvents) {
  IPtr<ILinearLoadList> list = Make<TLinearLoadList>(Notifier);
  IPtr<ILinearLoad> load = list->AddNew(0, 0, 10000, 0, 0, 4, 0, 10000, 0, 0);
  IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
  // Nodes belong to their linear load and not to a list, so they get no number.
  EXPECT_EQ(n1->GetID(), -1);
  EXPECT_TRUE(std::isnan(Supports<IInnerPointLoad>(n1)->GetZ()));
  Recorder->Events.clear();
  n2->GetPoint()->SetX(5);
  IPtr<IKVPoint> p2 = n2->GetPoint();
  // One move climbs three levels, from point to node to load, before the next event is sent. Node
  // 1's fields 101 to 105 keep their numbers in the load and node 2's are raised by 5, so 101
  // becomes 106. Positions are not part of the caption, hence no field 4.
  const std::vector<TEv> expected = {{id(p2), ntBeforeChange, 1},     {id(n2), ntBeforeChange, 101},
                                     {id(load), ntBeforeChange, 106}, {id(p2), ntAfterChange, 1},
                                     {id(n2), ntAfterChange, 101},    {id(load), ntAfterChange, 106}};
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(Recorder->Events[2].ElemID, load->GetID());

  struct Row {
    IPtr<IKVPoint> Point;
    bool IsX;
    int32_t FieldID;
  };
  for (const Row& r :
       {Row{n1->GetPoint(), true, 101}, Row{n1->GetPoint(), false, 102}, Row{n2->GetPoint(), false, 107}}) {
    Recorder->Events.clear();
    // Adding 1 makes sure the coordinate differs from the old one; an unchanged value would send
    // nothing.
    if (r.IsX)
      r.Point->SetX(r.Point->GetX() + 1);
    else
      r.Point->SetY(r.Point->GetY() + 1);
    const std::vector<std::pair<TNotifyType, int32_t>> own = {{ntBeforeChange, r.FieldID}, {ntAfterChange, r.FieldID}};
    EXPECT_EQ(EventsOf(id(load)), own) << r.FieldID;
  }
}

TEST_F(LoadTest, LinearLoadRelaysNodeValuesAndAddsCaptionEventsOnlyForTheForces) {
  IPtr<ILinearLoadList> list = Make<TLinearLoadList>(Notifier);
  IPtr<ILinearLoad> load = list->AddNew(0, 0, 10000, 0, 0, 4, 0, 10000, 0, 0);
  IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();

  Recorder->Events.clear();
  n1->SetForceZ(12000);
  // The node's own caption events are not relayed; the load sends its own because a force shows in
  // its caption. In the load they follow the field's event both before and after, whereas in the
  // node they enclose it.
  const std::vector<TEv> expected = {{id(n1), ntBeforeChange, 4},     {id(n1), ntBeforeChange, 103},
                                     {id(load), ntBeforeChange, 103}, {id(load), ntBeforeChange, 4},
                                     {id(n1), ntAfterChange, 103},    {id(load), ntAfterChange, 103},
                                     {id(load), ntAfterChange, 4},    {id(n1), ntAfterChange, 4}};
  EXPECT_EQ(Events(), expected);

  using TOwn = std::vector<std::pair<TNotifyType, int32_t>>;
  // Own lists what the load itself must send. Moments are not in its caption, so their rows have
  // no field 4.
  struct Row {
    IPtr<IPointLoad> Node;
    void (IPointLoad::*Set)(double);
    TOwn Own;
  };
  const Row rows[] = {
      {n2,
       &IPointLoad::SetForceZ,
       {{ntBeforeChange, 108}, {ntBeforeChange, 4}, {ntAfterChange, 108}, {ntAfterChange, 4}}},
      {n1, &IPointLoad::SetMomentX, {{ntBeforeChange, 104}, {ntAfterChange, 104}}},
      {n1, &IPointLoad::SetMomentY, {{ntBeforeChange, 105}, {ntAfterChange, 105}}},
      {n2, &IPointLoad::SetMomentX, {{ntBeforeChange, 109}, {ntAfterChange, 109}}},
      {n2, &IPointLoad::SetMomentY, {{ntBeforeChange, 110}, {ntAfterChange, 110}}},
  };
  for (const Row& r : rows) {
    Recorder->Events.clear();
    ((*r.Node).*r.Set)(777);
    // The message names the first expected field, which is different in each row.
    EXPECT_EQ(EventsOf(id(load)), r.Own) << r.Own.front().second;
  }
  // A load that is not one of its nodes is not relayed.
  IPtr<IPointLoad> stranger = Make<TPointLoad>(Notifier, 0, 0, 1, 0, 0);
  // The stranger shares the notifier with the load, so the load has to tell its nodes from other
  // senders.
  Recorder->Events.clear();
  stranger->SetForceZ(5);
  EXPECT_TRUE(EventsOf(id(load)).empty());
}

TEST_F(LoadTest, LinearLoadCaptions) {
  struct Row {
    double Q1, Q2;
    const char* Caption;
  };
  // The last row: equal within the relative tolerance.
  const Row rows[] = {
      {10000, 10000, "10.0 кН/м"},
      {10000, 12000, "q1 = 10.0 | q2 = 12.0 кН/м"},
      {NaN, NaN, "0.0 кН/м"},
      {NaN, 0, "0.0 кН/м"},
      {1e15, 1e15 * (1 + 1e-13), "1000000000000.0 кН/м"},
  };
  // Equal ends are written as one value, with NaN counting as zero, so NaN and 0 are equal too. In
  // the last row the ends differ by about 100 N/m, which only a tolerance relative to their size
  // lets pass.
  for (const Row& r : rows)
    EXPECT_EQ(Make<TLinearLoad>(nullptr, 0, 0, r.Q1, 0, 0, 1, 0, r.Q2, 0, 0)->GetShortCaption(), r.Caption)
        << r.Q1 << " " << r.Q2;

  // The list is a temporary that is gone after this statement; the load lives on through its
  // reference and keeps ID 1.
  IPtr<ILinearLoad> load = Make<TLinearLoadList>(Notifier)->AddNew(0, 0, 1500, 0, 0, 3, 4, 2500, 0, 0);
  EXPECT_EQ(load->GetTypeName(), "Нагрузка на линию");
  EXPECT_EQ(load->GetFullCaption(), "1: q1 = 1.5 | q2 = 2.5 кН/м");
  EXPECT_EQ(load->AsText(),
            "(Node1=(Point=(X=0.00; Y=0.00); F=1500.0; Mx=0.0; My=0.0); "
            "Node2=(Point=(X=3.00; Y=4.00); F=2500.0; Mx=0.0; My=0.0))");
  EXPECT_DOUBLE_EQ(load->GetLength(), 5);
  // The load is the one already captioned with a point, so its caption must be formatted anew at
  // each call and not stored.
  TSeparator comma(',');
  EXPECT_EQ(load->GetShortCaption(), "q1 = 1,5 | q2 = 2,5 кН/м");
}

TEST_F(LoadTest, LinearLoadRectangleTests) {
  struct Row {
    double X1, Y1, X2, Y2;  // the load
    double R1, R2, R3, R4;  // the rectangle
    bool Partly, Wholly;
    const char* Case;
  };
  // Partly means at least one common point, wholly means both nodes inside; the sides belong to
  // the rectangle. The segment from (0, 2) to (2, 0) meets the corner (1, 1) and nothing else. In
  // the last two rows products of raw coordinates reach about 3e12, where neighbouring doubles are
  // some 0.0005 apart.
  const Row rows[] = {
      {1, 1, 2, 2, 0, 0, 3, 3, true, true, "both nodes inside"},
      {1, 1, 2, 2, 3, 3, 0, 0, true, true, "corners in either order"},
      {1, 1, 5, 5, 0, 0, 3, 3, true, false, "one node inside"},
      {-1, 1, 5, 1, 0, 0, 3, 3, true, false, "crossing, no node inside"},
      {0, 2, 2, 0, 1, 1, 3, 3, true, false, "touching a corner of the rectangle"},
      {0, 1, 5, 1, 1, 1, 3, 3, true, false, "running along a side"},
      {-1, 5, 5, 5.5, 0, 0, 3, 3, false, false, "passing above"},
      {0, 3, 3, 3, 0, 0, 3, 3, true, true, "lying on a side"},
      {-1, 1, 0, 1, 0, 0, 3, 3, true, false, "ending on a side"},
      {516999, 6e6 + 1, 517005, 6e6 + 1, 517000, 6e6, 517003, 6e6 + 3, true, false, "crossing at site coordinates"},
      {516999, 6e6 + 4, 517005, 6e6 + 5, 517000, 6e6, 517003, 6e6 + 3, false, false, "passing by at site coordinates"},
  };
  for (const Row& r : rows) {
    IPtr<ILinearLoad> load = Make<TLinearLoad>(nullptr, r.X1, r.Y1, 1, 0, 0, r.X2, r.Y2, 1, 0, 0);
    // The last argument selects the question: true accepts a partial hit, false demands the whole
    // load.
    EXPECT_EQ(load->IsContainedIn(r.R1, r.R2, r.R3, r.R4, true), r.Partly) << r.Case;
    EXPECT_EQ(load->IsContainedIn(r.R1, r.R2, r.R3, r.R4, false), r.Wholly) << r.Case;
  }
}

TEST_F(LoadTest, LinearLoadDistanceIsToTheSegment) {
  IPtr<ILinearLoad> load = Make<TLinearLoad>(nullptr, 0, 0, 1, 0, 0, 10, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(load->DistanceTo(5, 3), 3);
  EXPECT_DOUBLE_EQ(load->DistanceTo(5, -3), 3);   // either side
  EXPECT_DOUBLE_EQ(load->DistanceTo(15, 0), 5);   // beyond node 2 on the extension
  // The nearest point is node 2 at (10, 0), with offsets 3 and 4. The distance to the endless line
  // would be 4.
  EXPECT_DOUBLE_EQ(load->DistanceTo(13, 4), 5);   // beyond node 2, off the line
  EXPECT_DOUBLE_EQ(load->DistanceTo(-3, -4), 5);  // beyond node 1
  EXPECT_DOUBLE_EQ(load->DistanceTo(10, 0), 0);
  // Nodes that coincide give NaN, not the distance to their common point, and so does a load
  // without coordinates. Comparisons with NaN are false, so callers looking for the nearest load
  // must allow for it.
  EXPECT_TRUE(std::isnan(Make<TLinearLoad>(nullptr, 2, 2, 1, 0, 0, 2, 2, 1, 0, 0)->DistanceTo(0, 0)));
  EXPECT_TRUE(std::isnan(Make<TLinearLoad>(nullptr)->DistanceTo(0, 0)));
}

// The distance equals the least distance to densely sampled points of the segment (sampled in extended
// precision relative to the first node), near the origin and at site coordinates.
TEST_F(LoadTest, LinearLoadDistanceMatchesSampledSegment) {
  // The fixed seed repeats the same cases from run to run, so a reported case number can be found
  // again.
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> u(-10, 10);
  const int steps = 4000;
  for (const double origin : {0.0, 6e6}) {
    for (int k = 0; k < 100; ++k) {
      const double x1 = origin + u(rng), y1 = origin + u(rng), x2 = origin + u(rng), y2 = origin + u(rng);
      // Points are drawn from twice the range of the nodes, so that some lie beyond the segment's
      // ends.
      const double x = origin + 2 * u(rng), y = origin + 2 * u(rng);
      IPtr<ILinearLoad> load = Make<TLinearLoad>(nullptr, x1, y1, 1, 0, 0, x2, y2, 1, 0, 0);
      // Cast before subtracting, so the difference is formed in long double and the large origin
      // cancels without the rounding of a double.
      const long double dx = (long double)x2 - x1, dy = (long double)y2 - y1;
      const long double px = (long double)x - x1, py = (long double)y - y1;
      long double best = INFINITY;
      for (int i = 0; i <= steps; ++i) {
        const long double t = (long double)i / steps;
        best = std::min(best, std::hypot(t * dx - px, t * dy - py));
      }
      // The nearest sample is at most half a step from the true nearest point. For a segment of 20
      // m that is 20 / 4000 / 2 = 0.0025 m.
      const double halfStep = double(std::hypot(dx, dy)) / steps / 2;
      const double d = load->DistanceTo(x, y);
      // No sample can be nearer than the segment itself, so the distance may not exceed the best
      // sample; it may fall below it by half a step at most. The 1e-9 leaves room for rounding.
      EXPECT_LE(d, double(best) + 1e-9) << "case " << k << " at " << origin;
      EXPECT_GE(d, double(best) - halfStep - 1e-9) << "case " << k << " at " << origin;
    }
  }
}

TEST_F(LoadTest, LinearLoadClonesGetNewNodes) {
  IPtr<ILinearLoadList> list = Make<TLinearLoadList>(Notifier);
  // Ten different values, so that the text comparison below would reveal two of them swapped or a
  // node taken twice.
  IPtr<ILinearLoad> load = list->AddNew(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  Supports<IInnerPointLoad>(load->GetLoadNode1())->SetZ(50);
  IPtr<ILinearLoad> c = load->Clone();
  EXPECT_NE(id(c->GetLoadNode1()), id(load->GetLoadNode1()));
  EXPECT_NE(id(c->GetLoadNode2()->GetPoint()), id(load->GetLoadNode2()->GetPoint()));
  EXPECT_EQ(c->AsText(), load->AsText());
  EXPECT_TRUE(std::isnan(Supports<IInnerPointLoad>(c->GetLoadNode1())->GetZ()));
  EXPECT_EQ(c->GetID(), -1);
  c->GetLoadNode1()->GetPoint()->SetX(100);
  EXPECT_EQ(load->GetLoadNode1()->GetPoint()->GetX(), 1);

  IPtr<ILinearLoadList> clone = list->Clone();
  ASSERT_EQ(clone->GetCount(), 1);
  // The list's clone shares its loads, in contrast to the load's clone above with its new nodes.
  EXPECT_EQ(id(clone->GetItem(0)), id(load));
}

// ---------------------------------------------------------------------------------------------------------
// Area loads

TEST_F(LoadTest, AreaLoadEventsAndCaptions) {
  IPtr<IAreaLoadList> list = Make<TAreaLoadList>(Notifier);
  IPtr<IAreaLoad> load = list->AddNew(square(nullptr, 0, 0, 2), 100, 15000);
  EXPECT_EQ(load->GetTypeName(), "Нагрузка на область");
  EXPECT_EQ(load->GetShortCaption(), "15.0 кПа");
  EXPECT_EQ(load->GetFullCaption(), "1: 15.0 кПа");

  Recorder->Events.clear();
  load->SetZ(99);
  // The caption shows only the pressure, so a change of Z sends no caption events.
  const std::vector<TEv> z = {{id(load), ntBeforeChange, 101}, {id(load), ntAfterChange, 101}};
  EXPECT_EQ(Events(), z);
  Recorder->Events.clear();
  load->SetValue(20000);
  // The same nesting as in a point load: the caption's events enclose those of the value.
  const std::vector<TEv> value = {{id(load), ntBeforeChange, 4},
                                  {id(load), ntBeforeChange, 102},
                                  {id(load), ntAfterChange, 102},
                                  {id(load), ntAfterChange, 4}};
  EXPECT_EQ(Events(), value);
  Recorder->Events.clear();
  load->SetValue(20000);
  load->SetZ(99);
  EXPECT_TRUE(Recorder->Events.empty());

  // The load is made but not added. It still has an outline, one without vertices that uses the
  // list's notifier, so points can be added to it straight away.
  IPtr<IAreaLoad> empty = list->CreateNewEmpty();
  EXPECT_EQ(empty->GetShortCaption(), "0.0 кПа");
  EXPECT_EQ(empty->GetPolygon()->GetPoints()->GetCount(), 0);
  EXPECT_EQ(id(empty->GetPolygon()->GetNotifier()), id(Notifier));
  EXPECT_TRUE(std::isnan(empty->GetZ()));

  TSeparator comma(',');
  // A null outline is accepted here.
  IPtr<IAreaLoad> small = list->CreateNew(nullptr, 0, 1500);
  EXPECT_EQ(small->GetShortCaption(), "1,5 кПа");
}

TEST_F(LoadTest, AreaLoadHitTestsAreThoseOfItsOutline) {
  IPtr<IAreaLoad> load = Make<TAreaLoad>(nullptr, square(nullptr, 0, 0, 2), 0, 1);
  EXPECT_TRUE(load->IsContainedIn(-1, -1, 3, 3, false));
  // The rectangle starts at X = 1 and cuts the square of side 2 in half, so only the partial test
  // succeeds.
  EXPECT_FALSE(load->IsContainedIn(1, -1, 3, 3, false));
  EXPECT_TRUE(load->IsContainedIn(1, -1, 3, 3, true));
  EXPECT_DOUBLE_EQ(load->DistanceTo(5, 1), 3);
  // The distance is to the outline even from within: the square's centre is 1 from its sides, not
  // 0.
  EXPECT_DOUBLE_EQ(load->DistanceTo(1, 1), 1);
}

// Each area load owns its outline: a load made from a source, and a clone, have vertices of their own.
TEST_F(LoadTest, AreaLoadOwnsItsVertices) {
  IPtr<IKVPolygon> source = square(Notifier, 0, 0, 2);
  // Set here so that the load and later its clone can be checked for having taken the flag over
  // along with the vertices.
  source->SetIsAllowSelfCrossing(false);
  IPtr<IAreaLoadList> list = Make<TAreaLoadList>(Notifier);
  Recorder->Events.clear();
  IPtr<IAreaLoad> load = list->CreateNew(source, 1, 1000);
  EXPECT_TRUE(Recorder->Events.empty());  // a load not yet added reports nothing
  IPtr<IKVPointList> points = load->GetPolygon()->GetPoints();
  ASSERT_EQ(points->GetCount(), 4);
  EXPECT_NE(id(load->GetPolygon()), id(source));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NE(id(points->GetItem(i)), id(source->GetPoints()->GetItem(i)));
    // A tolerance of 0 asks for exactly the same coordinates.
    EXPECT_TRUE(points->GetItem(i)->Equal(source->GetPoints()->GetItem(i), 0));
  }
  EXPECT_FALSE(load->GetPolygon()->GetIsAllowSelfCrossing());

  // Moving a vertex and then deleting one covers both ways in which a shared point list would show
  // in the load.
  source->GetPoints()->GetItem(2)->SetX(10);
  EXPECT_EQ(points->GetItem(2)->GetX(), 2);
  source->GetPoints()->Delete(0);
  EXPECT_EQ(points->GetCount(), 4);

  // Moving the load's own vertex is reported, and moves nothing else.
  Recorder->Events.clear();
  points->GetItem(1)->SetY(5);
  // These are the vertex's own before and after events; the area load adds none for a change of
  // its outline.
  EXPECT_EQ(Recorder->Events.size(), 2u);
  // After the deletion above, the source's vertex 0 is its former vertex 1, the one from which the
  // moved vertex was copied.
  EXPECT_EQ(source->GetPoints()->GetItem(0)->GetY(), 0);

  IPtr<IAreaLoad> clone = load->Clone();
  EXPECT_EQ(clone->GetZ(), 1);
  EXPECT_EQ(clone->GetValue(), 1000);
  EXPECT_EQ(clone->GetID(), -1);
  EXPECT_FALSE(clone->GetPolygon()->GetIsAllowSelfCrossing());
  EXPECT_TRUE(clone->GetPolygon()->Equal(load->GetPolygon()));
  clone->GetPolygon()->GetPoints()->GetItem(0)->SetX(-7);
  EXPECT_EQ(points->GetItem(0)->GetX(), 0);

  // CreateNew did not put the load into the list, so the clone is empty until Add is called.
  IPtr<IAreaLoadList> listClone = list->Clone();
  EXPECT_EQ(listClone->GetCount(), 0);
  list->Add(load);
  EXPECT_EQ(id(list->Clone()->GetItem(0)), id(load));
}

// ---------------------------------------------------------------------------------------------------------
// Plate loads

TEST_F(LoadTest, PlateLoadEvents) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  IPtr<IPlateLoadList> list = Make<TPlateLoadList>(Notifier);
  IPtr<IPlateLoad> load = list->AddNew(nullptr, 1000);
  EXPECT_EQ(load->GetTypeName(), "");
  // Without a type name or a caption of its own, the load shows its class name and ID. Its setters
  // accordingly send no caption events.
  EXPECT_EQ(load->GetShortCaption(), "TPlateLoad 1");

  Recorder->Events.clear();
  load->SetPlate(plate);
  const std::vector<TEv> set = {{id(load), ntBeforeChange, 101}, {id(load), ntAfterChange, 101}};
  EXPECT_EQ(Events(), set);
  // Param is the plate's pointer itself, not the address of a variable as with the double setters,
  // so it is null when the plate is taken away.
  for (const auto& e : Recorder->Events) EXPECT_EQ(e.Param, static_cast<void*>(plate.get()));
  EXPECT_EQ(id(load->GetPlate()), id(plate));

  Recorder->Events.clear();
  load->SetPlate(plate);
  EXPECT_TRUE(Recorder->Events.empty());
  load->SetPlate(nullptr);
  // The recorder needs no clearing in between, because setting the same plate again left it empty.
  EXPECT_EQ(Events(), set);
  for (const auto& e : Recorder->Events) EXPECT_EQ(e.Param, nullptr);

  Recorder->Events.clear();
  load->SetPressure(2000);
  const std::vector<TEv> pressure = {{id(load), ntBeforeChange, 102}, {id(load), ntAfterChange, 102}};
  EXPECT_EQ(Events(), pressure);
  Recorder->Events.clear();
  load->SetPressure(2000);
  EXPECT_TRUE(Recorder->Events.empty());

  IPtr<IPlateLoad> empty = list->CreateNewEmpty();
  EXPECT_FALSE(empty->GetPlate());
  EXPECT_TRUE(std::isnan(empty->GetPressure()));
}

TEST_F(LoadTest, PlateLoadLookupGivesTheFirstLoadOfAPlate) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  IPtr<IPlate> other = Make<TPlate>(Notifier);
  IPtr<IPlate> bare = Make<TPlate>(Notifier);
  IPtr<IPlateLoadList> list = Make<TPlateLoadList>(Notifier);
  // A load without a plate comes first, so that the expected index is not 0 and the search has to
  // pass over a null plate.
  list->AddNew(nullptr, 1);
  IPtr<IPlateLoad> first = list->AddNew(plate, 2);
  list->AddNew(other, 3);
  // A second load on the same plate, at index 3, which the lookup must not return.
  list->AddNew(plate, 4);
  EXPECT_EQ(list->IndexByPlate(plate), 1);
  EXPECT_EQ(id(list->ItemByPlate(plate)), id(first));
  EXPECT_EQ(list->IndexByPlate(other), 2);
  EXPECT_EQ(list->IndexByPlate(bare), -1);
  EXPECT_FALSE(list->ItemByPlate(bare));

  IPtr<IPlateLoad> clone = first->Clone();
  EXPECT_NE(id(clone), id(first));
  // A clone refers to the same plate as its source, whereas the outline of an area load is copied.
  EXPECT_EQ(id(clone->GetPlate()), id(plate));
  EXPECT_EQ(clone->GetPressure(), 2);
  IPtr<IPlateLoadList> listClone = list->Clone();
  ASSERT_EQ(listClone->GetCount(), 4);
  EXPECT_EQ(id(listClone->GetItem(1)), id(first));
}

// ---------------------------------------------------------------------------------------------------------
// Load collection

TEST_F(LoadTest, CollectionHoldsFourListsNumberedApart) {
  IPtr<ILoadCollection> loads = Make<TLoadCollection>(Notifier);
  EXPECT_EQ(id(loads->GetPointLoads()), id(loads->GetPointLoads()));
  // Each list is viewed through the interface they have in common, so one loop can check the
  // notifier, ID and parent of the four.
  for (IPtr<INotifiableObject> list :
       {IPtr<INotifiableObject>(loads->GetPointLoads()), IPtr<INotifiableObject>(loads->GetLinearLoads()),
        IPtr<INotifiableObject>(loads->GetAreaLoads()), IPtr<INotifiableObject>(loads->GetPlateLoads())}) {
    EXPECT_EQ(id(list->GetNotifier()), id(Notifier));
    EXPECT_EQ(list->GetID(), -1);
    EXPECT_FALSE(list->GetParent());
  }
  EXPECT_EQ(loads->GetPointLoads()->GetCount(), 0);
  EXPECT_EQ(loads->GetLinearLoads()->GetCount(), 0);
  EXPECT_EQ(loads->GetAreaLoads()->GetCount(), 0);
  EXPECT_EQ(loads->GetPlateLoads()->GetCount(), 0);

  EXPECT_EQ(loads->GetPointLoads()->AddNew(0, 0, 1, 0, 0)->GetID(), 1);
  // Gets ID 1 although a point load already has it, so an ID identifies a load only within its own
  // list.
  EXPECT_EQ(loads->GetAreaLoads()->AddNew(nullptr, 0, 1)->GetID(), 1);
  EXPECT_EQ(loads->GetPointLoads()->AddNew(0, 0, 1, 0, 0)->GetID(), 2);
  IPtr<IPointLoad> own = loads->GetPointLoads()->CreateNew(0, 0, 1, 0, 0);
  // An ID set beforehand survives Add, and numbering goes on from it: the next new load gets 18,
  // not 3.
  own->SetID(17);
  loads->GetPointLoads()->Add(own);
  EXPECT_EQ(own->GetID(), 17);
  EXPECT_EQ(loads->GetPointLoads()->AddNew(0, 0, 1, 0, 0)->GetID(), 18);
}
