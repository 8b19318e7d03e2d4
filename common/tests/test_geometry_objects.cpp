/*
 * Exercises points, segments, intervals, circles, texts and their lists through their interfaces.
 * Change events go from an object through its notifier to the fixture's recorder, where tests
 * compare field IDs, order and payloads. Clone and assignment tests tell shared objects from
 * copies by identity and check which notifier the result carries. The decimal separator is shared
 * module state, so tests that depend on it set it through a scope guard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry3d.Classes.h"
#include "TestRecorder.h"

using namespace common;
using namespace common::test;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sets the module's decimal separator for one test and restores it.
struct TSeparatorGuard {
  // Member initializers run before the constructor body, so this captures the old separator before
  // it is overwritten.
  char Saved = FormatSettings().DecimalSeparator;
  explicit TSeparatorGuard(char Separator) { FormatSettings().DecimalSeparator = Separator; }
  // Runs on every exit from the scope, including the early return of a failed ASSERT, so later
  // tests do not inherit the separator.
  ~TSeparatorGuard() { FormatSettings().DecimalSeparator = Saved; }
};

// One recorded change. Value is copied while the event is delivered, so it does not depend on the
// life of the sender's data.
struct TFieldEvent {
  TNotifyType Type;
  int32_t FieldID;
  double Value;
};

// Records field IDs and the double each change event points at.
std::vector<TFieldEvent>& recordDoubles(TNotifierFixture& f, std::vector<TFieldEvent>& log) {
  // The handler keeps a reference to log, so log must outlive the events sent through this
  // fixture.
  f.Recorder->OnEvent = [&log](const TEventRec& e) {
    // The payload is untyped. The cast is valid only for events that carry a double, so this
    // handler must be removed before an object reports a change of another type, such as a text.
    log.push_back({e.NotifyType, e.FieldID, *static_cast<double*>(e.Param)});
  };
  return log;
}

}  // namespace

TEST(GeometryTexts, ExactTextsOfPointsListsSegmentsAndCircles) {
  // Fixes the separator so that the exact texts do not depend on the module's current setting.
  TSeparatorGuard point('.');
  EXPECT_EQ(Make<TKVPoint>(1.5, -2.0)->AsText(2), "(X=1.50; Y=-2.00)");
  EXPECT_EQ(Make<TKVPoint>(2.0, 1.0)->AsText(0), "(X=2; Y=1)");
  EXPECT_EQ(Make<TKVPoint>(1.0, 2.0)->AsText(3), "(X=1.000; Y=2.000)");
  EXPECT_EQ(Make<TKVPoint3d>(1.0, 2.0, -3.25)->AsText(2), "(X=1.00; Y=2.00; Z=-3.25)");

  auto points = Make<TKVPointList>();
  EXPECT_EQ(points->AsText(1), "{}");
  points->AddNew(1, 2);
  points->AddNew(3, 4);
  EXPECT_EQ(points->AsText(1), "{(X=1.0; Y=2.0) | (X=3.0; Y=4.0)}");

  EXPECT_EQ(Make<TKVLine>(0.0, 0.0, 1.0, 2.0)->AsText(), "[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]");
  auto lines = Make<TKVLineList>();
  EXPECT_EQ(lines->AsText(), "{}");
  lines->AddNew(0, 0, 1, 2);
  lines->AddNew(3, 4, 5, 6);
  // Segment and interval lists put no space before the bar, whereas point and circle lists do. The
  // texts are compared exactly, so the difference matters.
  EXPECT_EQ(lines->AsText(), "{[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]| [(X=3.00; Y=4.00) - (X=5.00; Y=6.00)]}");

  auto intervals = Make<TKVLine1DList>();
  intervals->AddNew(0, 1);
  intervals->AddNew(2, 3.5);
  EXPECT_EQ(intervals->AsText(), "{(X=0.00; Y=1.00)| (X=2.00; Y=3.50)}");

  auto circles = Make<TKVCircleList>();
  circles->AddNew(1, 2, 0.5);
  EXPECT_EQ(circles->AsText(), "{(X=1.00; Y=2.00; R=0.50)}");
  circles->AddNew(-1, 0, 3);
  EXPECT_EQ(circles->AsText(), "{(X=1.00; Y=2.00; R=0.50) | (X=-1.00; Y=0.00; R=3.00)}");
  EXPECT_EQ(Make<TKVCircleList>()->AsText(), "{}");
}

TEST(GeometryTexts, UseTheModuleDecimalSeparator) {
  TSeparatorGuard comma(',');
  EXPECT_EQ(Make<TKVPoint>(1.5, -2.0)->AsText(2), "(X=1,50; Y=-2,00)");
  EXPECT_EQ(Make<TKVCircle>(1.0, 2.0, 0.5)->AsText(), "(X=1,00; Y=2,00; R=0,50)");
  EXPECT_EQ(Make<TKVLine>(0.0, 0.0, 1.0, 2.0)->AsText(), "[(X=0,00; Y=0,00) - (X=1,00; Y=2,00)]");
}

TEST(GeometryTexts, UnsetPointAndOddPrecisionsGiveShortTexts) {
  // An unset point holds NaN coordinates, which makes it invalid and shows in its text.
  auto empty = TKVPoint::CreateEmpty();
  EXPECT_FALSE(empty->IsValid());
  EXPECT_EQ(empty->AsText(2), "(X=nan; Y=nan)");
  // A negative precision acts as 0 decimals, and a huge one is limited, so the text stays under
  // 200 characters.
  EXPECT_EQ(Make<TKVPoint>(2.0, 1.0)->AsText(-3), "(X=2; Y=1)");
  EXPECT_LT(Make<TKVPoint>(2.0, 1.0)->AsText(1000000).size(), 200u);
}

TEST(GeometrySetters, EventsOnlyForChangedValues) {
  TNotifierFixture f;
  std::vector<TFieldEvent> log;
  recordDoubles(f, log);
  auto p = Make<TKVPoint>(f.Notifier, 1.0, 5.0);
  // The setter drops the value as well as the events: X stays exactly 1.0 rather than moving by
  // 1e-13.
  p->SetX(1 + 1e-13);  // within the default resolution
  EXPECT_EQ(p->GetX(), 1.0);
  p->SetData(1.0, 5.0);
  EXPECT_TRUE(log.empty());
  p->SetData(2.0, 6.0);
  // Two changed fields with a before and an after event each, X completed before Y begins. The
  // before event already carries the new value, 2.0 and not 1.0.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].Type, ntBeforeChange);
  EXPECT_EQ(log[0].FieldID, 1);
  EXPECT_EQ(log[0].Value, 2.0);
  EXPECT_EQ(log[1].Type, ntAfterChange);
  EXPECT_EQ(log[2].FieldID, 2);
  EXPECT_EQ(log[3].Value, 6.0);
  EXPECT_EQ(f.Recorder->Events[0].Sender, Identity(p));

  log.clear();
  auto empty = TKVPoint::CreateEmpty(f.Notifier);
  // NaN != NaN is true, so a setter using a plain comparison would report a change here. Going
  // from NaN to 0 is a real change and gives the usual pair.
  empty->SetX(NaN);  // NaN over NaN
  empty->SetY(NaN);
  EXPECT_TRUE(log.empty());
  empty->SetX(0);
  EXPECT_EQ(log.size(), 2u);
}

TEST(GeometrySetters, FieldIDsOfPoint3dCircleIntervalAndText) {
  TNotifierFixture f;
  std::vector<TFieldEvent> log;
  recordDoubles(f, log);
  auto p3 = TKVPoint3d::CreateEmpty(f.Notifier);
  p3->SetData(1, 2, 3);
  // Each changed field appears twice, once before and once after the change.
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{1, 1, 2, 2, 3, 3}));
  EXPECT_TRUE(p3->IsValid());
  p3->SetZ(3 + 1e-13);
  EXPECT_EQ(f.Recorder->Events.size(), 6u);

  f.Recorder->Events.clear();
  auto c = Make<TKVCircle>(f.Notifier, 0.0, 0.0, 1.0);
  // Setting the radius it already has sends nothing, so the expected list begins with the change
  // to 2.0, field 3, followed by X, field 1.
  c->SetR(1.0);
  c->SetR(2.0);
  c->SetX(4.0);
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{3, 3, 1, 1}));

  f.Recorder->Events.clear();
  auto i = Make<TKVLine1D>(f.Notifier, 0.0, 1.0);
  i->SetX2(2.0);
  i->SetX1(0.0);
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{2, 2}));

  f.Recorder->Events.clear();
  // A text object sends a std::string for field 2, which the handler above would read as a double.
  // It is removed before such an object is used.
  f.Recorder->OnEvent = nullptr;
  std::vector<std::string> texts;
  auto t = Make<TKVText>(f.Notifier, 0.0, 0.0, 1.0, 0.0, 2.5, "Ось А");
  t->SetTextHeight(2.5);
  t->SetText("Ось А");
  EXPECT_TRUE(f.Recorder->Events.empty());
  f.Recorder->OnEvent = [&](const TEventRec& e) {
    // Field IDs are numbered per class: 2 is the text here, though it is Y for a point, so the
    // cast depends on the sender's type.
    if (e.FieldID == 2) texts.push_back(*static_cast<std::string*>(e.Param));
  };
  t->SetText("ОСЬ А");  // another letter case is another text
  t->SetTextHeight(3);
  EXPECT_EQ(t->GetText(), "ОСЬ А");
  // Two entries for one change: the before and the after event both point at the new text. The
  // height change is field 1 and is filtered out.
  EXPECT_EQ(texts, (std::vector<std::string>{"ОСЬ А", "ОСЬ А"}));
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{2, 2, 1, 1}));
}

TEST(GeometryPoints, EqualityWithinTolerance) {
  // With Eps 0.01 an offset of 0.009 passes and one of 0.02 fails. Eps 0 does not ask for exact
  // equality but falls back to the default resolution: 1e-13 passes and 1e-11 fails.
  struct Case {
    double X, Y, Eps;
    bool Expected;
  } cases[] = {
      {1.009, 0.995, 0.01, true}, {1.02, 1.0, 0.01, false}, {1 + 1e-13, 1.0, 0, true}, {1 + 1e-11, 1.0, 0, false},
  };
  auto p = Make<TKVPoint>(1.0, 1.0);
  for (const Case& c : cases) EXPECT_EQ(p->Equal(Make<TKVPoint>(c.X, c.Y), c.Eps), c.Expected) << c.X << " " << c.Y;
  // Two unset points are equal even though their coordinates are NaN; a missing point equals
  // nothing and causes no exception.
  EXPECT_TRUE(TKVPoint::CreateEmpty()->Equal(TKVPoint::CreateEmpty(), 0));
  EXPECT_FALSE(p->Equal(nullptr, 0));

  auto list = Make<TKVPointList>();
  list->AddNew(0, 0);
  auto first = list->AddNew(1, 1);
  list->AddNew(1, 1);
  // Two points in the list match, and the search returns the first of them.
  EXPECT_EQ(list->IndexOfEqual(Make<TKVPoint>(1.0, 1.0)), 1);
  EXPECT_EQ(list->IndexOfEqual(Make<TKVPoint>(2.0, 1.0)), -1);
  EXPECT_EQ(p->GetLength(), std::hypot(1.0, 1.0));
  EXPECT_DOUBLE_EQ(Make<TKVPoint>(3.0, 4.0)->DistanceTo(0, 0), 5);
  // The bounds are two corners, (2, 2) and (0, 1), so the point (1, 1) lies on the lower edge. In
  // the next case x runs from 1.1 to 2 and leaves it out.
  EXPECT_TRUE(p->IsContainedIn(2, 2, 0, 1, false));  // bounds in either order, included
  EXPECT_FALSE(p->IsContainedIn(2, 2, 1.1, 0, true));
}

TEST(GeometryPoints, AssignMovesCoordinatesSilentlyButTheIdThroughSetID) {
  TNotifierFixture f;
  auto source = Make<TKVPoint>(f.Notifier, 3.0, 4.0);
  source->SetID(7);
  source->SetName("src");
  auto target = Make<TKVPoint>(f.Notifier, 0.0, 0.0);
  // Drops whatever the setup sent, so that what follows comes from Assign alone.
  f.Recorder->Events.clear();
  EXPECT_TRUE(target->Assign(source));
  // Field 1 is also the ID of X, so the numbers alone do not tell the two apart. Had the
  // coordinates been reported too, there would be more than two entries.
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{1, 1}));  // the ID's events only
  EXPECT_EQ(target->GetID(), 7);
  EXPECT_EQ(target->GetX(), 3.0);
  EXPECT_EQ(target->GetY(), 4.0);
  EXPECT_EQ(target->GetName(), "");
  EXPECT_FALSE(target->Assign(nullptr));

  auto plain = Make<TKVPoint>(0.0, 0.0);  // takes the notifier of its source
  plain->Assign(source);
  EXPECT_TRUE(SameObject(plain->GetNotifier(), f.Notifier));

  // A clone made without arguments keeps the coordinates but neither the notifier nor the ID,
  // which is back at -1. Passing a notifier attaches it to the clone.
  auto clone = source->Clone();
  EXPECT_FALSE(clone->GetNotifier());
  EXPECT_EQ(clone->GetID(), -1);
  EXPECT_TRUE(clone->Equal(source, 0));
  EXPECT_TRUE(SameObject(source->Clone(f.Notifier)->GetNotifier(), f.Notifier));
}

TEST(GeometryPointLists, CloneSharesOrCopiesAndAssignCopies) {
  TNotifierFixture f;
  IPtr<IKVPointList> list = Make<TKVPointList>(f.Notifier);
  list->AddNew(1, 2);
  list->AddNew(3, 4);
  // The list numbers added points from 1.
  EXPECT_EQ(list->GetItem(0)->GetID(), 1);
  EXPECT_EQ(list->GetItem(1)->GetID(), 2);

  // With false the new list holds the same point objects and keeps the notifier, so a change made
  // through one list shows in the other. The copy below has its own points, here without a
  // notifier.
  auto shared = list->Clone(false);
  ASSERT_EQ(shared->GetCount(), 2);
  EXPECT_TRUE(SameObject(shared->GetItem(1), list->GetItem(1)));
  EXPECT_TRUE(SameObject(shared->GetNotifier(), f.Notifier));
  auto copied = list->Clone(nullptr, true);
  EXPECT_FALSE(SameObject(copied->GetItem(0), list->GetItem(0)));
  EXPECT_FALSE(copied->GetItem(0)->GetNotifier());
  EXPECT_TRUE(copied->GetItem(0)->Equal(list->GetItem(0), 0));

  IPtr<IKVPointList> target = Make<TKVPointList>();
  target->AddNew(9, 9);
  // Replaces the old point (9, 9) with copies and takes over the IDs and the notifier of the
  // source.
  target->Assign(list);
  ASSERT_EQ(target->GetCount(), 2);
  EXPECT_FALSE(SameObject(target->GetItem(0), list->GetItem(0)));
  EXPECT_EQ(target->AsText(0), "{(X=1; Y=2) | (X=3; Y=4)}");
  EXPECT_EQ(target->GetItem(1)->GetID(), 2);
  EXPECT_TRUE(SameObject(target->GetNotifier(), f.Notifier));

  // Source and target are one object here, so clearing the target before copying would leave
  // nothing to copy.
  target->Assign(target);  // assigning a list to itself keeps its points
  EXPECT_EQ(target->AsText(0), "{(X=1; Y=2) | (X=3; Y=4)}");

  // CreateNew makes a point with the list's notifier but does not add it, unlike AddNewEmpty,
  // which raises the count to 3.
  auto made = list->CreateNew(5, 6);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(SameObject(made->GetNotifier(), f.Notifier));
  EXPECT_FALSE(list->CreateNewEmpty()->IsValid());
  EXPECT_FALSE(list->AddNewEmpty()->IsValid());
  EXPECT_EQ(list->GetCount(), 3);
}

TEST(GeometryIntervals, ValuesCloneAndEquality) {
  TNotifierFixture f;
  IPtr<IKVLine1D> i = Make<TKVLine1D>(1.0, 2.0);
  EXPECT_FALSE(i->GetNotifier());
  // The source has a notifier and its clone does not. An interval list behaves differently: its
  // clone keeps the notifier, while its items are copied.
  auto clone = IPtr<IKVLine1D>(Make<TKVLine1D>(f.Notifier, 1.0, 2.0))->Clone();
  EXPECT_FALSE(clone->GetNotifier());
  EXPECT_EQ(clone->GetX1(), 1.0);
  EXPECT_EQ(clone->GetX2(), 2.0);
  EXPECT_TRUE(i->Equal(clone));
  // The order of the ends matters for an interval, unlike for a segment.
  EXPECT_FALSE(i->Equal(Make<TKVLine1D>(2.0, 1.0)));
  EXPECT_FALSE(TKVLine1D::CreateEmpty()->IsValid());
  EXPECT_TRUE(Supports<IKVPoint>(i));  // an interval also answers as a point
  EXPECT_EQ(i->AsText(1), "(X=1.0; Y=2.0)");

  auto list = Make<TKVLine1DList>(f.Notifier);
  list->AddNew(0, 1);
  EXPECT_EQ(list->GetCount(), 1);
  auto listClone = list->Clone();
  EXPECT_TRUE(SameObject(listClone->GetNotifier(), f.Notifier));
  EXPECT_FALSE(SameObject(listClone->GetItem(0), list->GetItem(0)));
}

TEST(GeometryIntervals, IntervalListIsNotAPointList) {
  IPtr<IKVLine1DList> intervals = Make<TKVLine1DList>();
  // An interval answers as a point, but that does not carry over to the lists. Both need distinct
  // interface IDs, or a query for one could return the other.
  EXPECT_FALSE(Supports<IKVPointList>(intervals));
  EXPECT_FALSE(Supports<IKVLine1DList>(Make<TKVPointList>()));
  EXPECT_FALSE(IKVLine1DList::IID == IKVPointList::IID);
}

TEST(GeometrySegments, EndPointsAreSharedOrCloned) {
  TNotifierFixture f;
  IPtr<IKVPoint> a = Make<TKVPoint>(f.Notifier, 0.0, 0.0), b = Make<TKVPoint>(f.Notifier, 1.0, 1.0);
  // The constructors with and without a notifier must treat the last argument alike: false keeps
  // the caller's points, true clones them.
  for (bool withNotifier : {false, true}) {
    IPtr<IKVLine> shared = withNotifier ? Make<TKVLine>(f.Notifier, a, b, false) : Make<TKVLine>(a, b, false);
    IPtr<IKVLine> cloned = withNotifier ? Make<TKVLine>(f.Notifier, a, b, true) : Make<TKVLine>(a, b, true);
    EXPECT_TRUE(SameObject(shared->GetPoint1(), a));
    EXPECT_FALSE(SameObject(cloned->GetPoint1(), a));
    // a has a notifier, but its clone inside the segment does not, even when the segment itself
    // was given one.
    EXPECT_FALSE(cloned->GetPoint1()->GetNotifier());
    EXPECT_TRUE(cloned->Equal(shared));
  }
  // A missing end is refused with an exception at construction, so no half-built segment results.
  EXPECT_THROW(Make<TKVLine>(a, nullptr, true), ECEUnassignedInterface);

  // Ends made from coordinates have no notifier, so moving them is silent.
  f.Recorder->Events.clear();
  auto line = Make<TKVLine>(f.Notifier, 0.0, 0.0, 1.0, 1.0);
  line->SetX1(5);
  line->SetData(1, 2, 3, 4);
  EXPECT_TRUE(f.Recorder->Events.empty());
  EXPECT_EQ(line->GetY2(), 4.0);
  // The copy has its own end points, so moving one segment leaves the other in place.
  auto lineClone = line->CloneLine();
  EXPECT_FALSE(SameObject(lineClone->GetPoint2(), line->GetPoint2()));
  EXPECT_EQ(line->CloneRectangle()->AsText(), line->AsText());
  EXPECT_FALSE(TKVLine::CreateEmpty()->IsValid());
  EXPECT_TRUE(Supports<IKVRectangle>(line));
}

TEST(GeometrySegments, EqualityAndEndPointContainment) {
  auto line = Make<TKVLine>(0.0, 0.0, 1.0, 1.0);
  // The ends are the same in swapped order, which still counts as equal.
  EXPECT_TRUE(line->Equal(Make<TKVLine>(1.0, 1.0, 0.0, 0.0)));
  EXPECT_FALSE(line->Equal(Make<TKVLine>(1.0, 1.0, 0.0, 0.1)));
  auto axis = Make<TKVLine>(0.0, 0.0, 2.0, 0.0);
  EXPECT_TRUE(axis->IsContainPoint(Make<TKVPoint>(2.0, 0.0)));
  // (1, 0) lies on the segment but is not one of its ends, and only the ends count.
  EXPECT_FALSE(axis->IsContainPoint(Make<TKVPoint>(1.0, 0.0)));
}

TEST(GeometrySegments, ContainmentInRectangle) {
  // Without Partially both ends must lie inside, so (1, 1) - (20, 1) fails. With it a crossing is
  // enough, even if both ends are outside as in (-5, 5) - (15, 5). The segment from (-5, -5) to
  // (-1, 20) stays left of the rectangle and fails either way.
  struct Case {
    double X1, Y1, X2, Y2;
    bool Partially, Expected;
  } cases[] = {
      {1, 1, 20, 1, false, false}, {1, 1, 20, 1, true, true},    {-5, 5, 15, 5, true, true},
      {-5, 5, 15, 5, false, false}, {1, 1, 9, 9, false, true},   {-5, -5, -1, 20, true, false},
      {-5, 10, 15, 10, true, true},  // along the top side: crossings at the ends of the side count
  };
  for (const Case& c : cases)
    EXPECT_EQ(Make<TKVLine>(c.X1, c.Y1, c.X2, c.Y2)->IsContainedIn(0, 0, 10, 10, c.Partially), c.Expected)
        << c.X1 << " " << c.Y1 << " " << c.X2 << " " << c.Y2 << " " << c.Partially;
}

TEST(GeometrySegments, SegmentDistanceIsToTheSegmentNotItsLine) {
  auto line = Make<TKVLine>(0.0, 0.0, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(line->DistanceTo(0.5, -2), 2);
  EXPECT_DOUBLE_EQ(line->DistanceTo(0.5, 2), 2);
  EXPECT_DOUBLE_EQ(line->DistanceTo(5, 1), std::hypot(4.0, 1.0));  // beyond the end: to the end point
  // The nearest point is the start (0, 0), so the distance is hypot(3, 4) = 5; the distance to the
  // infinite line would be 4.
  EXPECT_DOUBLE_EQ(line->DistanceTo(-3, -4), 5);
  EXPECT_DOUBLE_EQ(line->DistanceTo(1, 0), 0);
  // A segment of zero length gives NaN and not the distance to its point, as does an unset one.
  // Callers comparing distances must expect that, since comparisons with NaN are false.
  EXPECT_TRUE(std::isnan(Make<TKVLine>(1.0, 1.0, 1.0, 1.0)->DistanceTo(0, 0)));
  EXPECT_TRUE(std::isnan(Supports<IGeometricObject>(TKVLine::CreateEmpty())->DistanceTo(0, 0)));

  // A hit test at (100, 0.1) must pick the short wall (2 m off) rather than a far wall whose extension passes
  // near the point.
  auto far = Make<TKVLine>(0.0, 0.0, 1.0, 0.0);
  auto near = Make<TKVLine>(100.0, 2.1, 101.0, 2.1);
  // near is 2.0 away and far about 99. Measured to the infinite lines, far would be only 0.1 away
  // and would win.
  EXPECT_LT(near->DistanceTo(100, 0.1), far->DistanceTo(100, 0.1));
}

TEST(GeometryCircles, CloneKeepsTheNotifierAndListsShareOrCopy) {
  TNotifierFixture f;
  IPtr<IKVCircle> c = Make<TKVCircle>(f.Notifier, 1.0, 2.0, 0.5);
  IPtr<IKVCircle> clone = c->CloneCircle();
  EXPECT_TRUE(SameObject(clone->GetNotifier(), f.Notifier));
  EXPECT_EQ(clone->AsText(), "(X=1.00; Y=2.00; R=0.50)");
  // The call with a precision gives coordinates only, while the one without arguments above
  // includes the radius.
  EXPECT_EQ(c->AsText(1), "(X=1.0; Y=2.0)");  // the point's text
  EXPECT_FALSE(Supports<IKVCircle>(c->Clone(IPtr<INotifier>())));  // the point's clone is a plain point

  auto list = Make<TKVCircleList>(f.Notifier);
  list->AddNew(0, 0, 1);
  // The flag works as for point lists: false shares the circles, true copies them. In the copy,
  // the null notifier passed in replaces the one of the source list.
  EXPECT_TRUE(SameObject(list->Clone(false)->GetItem(0), list->GetItem(0)));
  auto copies = list->Clone(nullptr, true);
  EXPECT_FALSE(SameObject(copies->GetItem(0), list->GetItem(0)));
  EXPECT_FALSE(copies->GetNotifier());
  EXPECT_EQ(list->CreateNew(1, 1, 1)->GetR(), 1.0);
  // The circle from CreateNew was not added, so only the one from AddNew counts.
  EXPECT_EQ(list->GetCount(), 1);
}

TEST(GeometryTextObjects, CloneCarriesTextHeightAndNotifier) {
  TNotifierFixture f;
  auto list = Make<TKVTextList>(f.Notifier);
  // The arguments are the two ends, then the text height, then the text.
  auto t = list->AddNew(0, 0, 4, 0, 0.25, "Скв. 1");
  auto clone = t->Clone();
  EXPECT_EQ(clone->GetText(), "Скв. 1");
  EXPECT_EQ(clone->GetTextHeight(), 0.25);
  EXPECT_TRUE(SameObject(clone->GetNotifier(), f.Notifier));
  EXPECT_TRUE(clone->Equal(t));
  // The clone has its own end points, so moving it does not move the original.
  EXPECT_FALSE(SameObject(clone->GetPoint1(), t->GetPoint1()));
  // AsText describes the underlying segment; the caption itself comes from GetText.
  EXPECT_EQ(t->AsText(), "[(X=0.00; Y=0.00) - (X=4.00; Y=0.00)]");
  EXPECT_TRUE(SameObject(list->Clone(false)->GetItem(0), t));
  EXPECT_FALSE(SameObject(list->Clone(true)->GetItem(0), t));
  EXPECT_EQ(list->CreateNew(0, 0, 1, 1, 1, "x")->GetText(), "x");
  EXPECT_EQ(list->GetCount(), 1);
}
