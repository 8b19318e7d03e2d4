/*
 * Exercises the geometry service returned by PointHelper(): crossings of segments and polygons,
 * area data, circles, duplicate removal, rounding and transforms. Outlines are built from plain
 * number pairs, passed through the service, then turned back into pairs for comparison, while
 * object identity and notifiers are checked separately. Methods that return new lists are compared
 * with their in-place counterparts, whose names mostly end in Source, and several tests confirm
 * that the input of the former is unchanged. Where event order matters, a notifier fixture records
 * field IDs, and the recorder is cleared after the list is built so that construction does not
 * count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "TestRecorder.h"

using namespace common;
using namespace common::test;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Builds a list without a notifier, moving each point by (dx, dy). Polygon methods join the last
// point back to the first, so the first corner need not be repeated at the end.
IPtr<IKVPointList> outline(std::initializer_list<std::pair<double, double>> points, double dx = 0, double dy = 0) {
  IPtr<IKVPointList> l = Make<TKVPointList>();
  for (const auto& [x, y] : points) l->AddNew(x + dx, y + dy);
  return l;
}

// Flattens a list into number pairs so that one EXPECT_EQ checks count, order and exact values.
// Two different objects with equal coordinates look the same here, so identity needs SameObject.
std::vector<std::pair<double, double>> coordinates(const IPtr<IKVPointList>& l) {
  std::vector<std::pair<double, double>> r;
  for (const auto& p : l->ToArray()) r.push_back({p->GetX(), p->GetY()});
  return r;
}

using TXYs = std::vector<std::pair<double, double>>;

const IPtr<IKVPointHelper>& H() { return PointHelper(); }

}  // namespace

TEST(PointHelper, OneServicePerLibrary) {
  // Must come first: two null pointers would also pass the comparison below.
  ASSERT_TRUE(PointHelper());
  EXPECT_EQ(PointHelper().get(), H().get());
}

TEST(PointHelper, CrossingTable) {
  struct Case {
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
    bool IsIncludeBounds, IsInfinite;
    bool Found;
    // Read only when Found is true; the zeros in the other rows are filler.
    double X, Y;
  } cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, false, false, true, 1, 1},
      {0, 0, 2, 2, 0, 2, 2, 0, true, false, true, 1, 1},
      // IsIncludeBounds TRUE rejects a crossing at an end; FALSE keeps it.
      {0, 0, 1, 0, 1, 0, 1, 1, false, false, true, 1, 0},
      {0, 0, 1, 0, 1, 0, 1, 1, true, false, false, 0, 0},
      {0, 0, 1, 0, 2, -1, 2, 1, false, false, false, 0, 0},
      {0, 0, 1, 0, 2, -1, 2, 1, false, true, true, 2, 0},
      // Parallel and collinear segments never cross, whatever the flags.
      {0, 0, 1, 0, 0, 1, 1, 1, false, false, false, 0, 0},
      {0, 0, 1, 0, 0, 1, 1, 1, true, true, false, 0, 0},
      {0, 0, 2, 0, 1, 0, 3, 0, false, true, false, 0, 0},
      // T-junction: the end of one segment on the other.
      {0, 0, 2, 0, 1, 0, 1, 1, false, false, true, 1, 0},
      {0, 0, 2, 0, 1, 0, 1, 1, true, false, false, 0, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // IsInfinite drops the range test: in row 6 the lines y = 0 and x = 2 meet at (2, 0), although
    // the first segment ends at x = 1. The last argument is the tolerance, 0 here for an exact
    // range test.
    auto p = H()->GetCross(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, c.X4, c.Y4, c.IsIncludeBounds, c.IsInfinite, 0);
    ASSERT_EQ(bool(p), c.Found) << "row " << row;
    if (!p) continue;
    EXPECT_DOUBLE_EQ(p->GetX(), c.X) << "row " << row;
    EXPECT_DOUBLE_EQ(p->GetY(), c.Y) << "row " << row;
    EXPECT_FALSE(p->GetNotifier());
    // The point overload gives the same.
    auto q = H()->GetCross(Make<TKVPoint>(c.X1, c.Y1), Make<TKVPoint>(c.X2, c.Y2), Make<TKVPoint>(c.X3, c.Y3),
                           Make<TKVPoint>(c.X4, c.Y4), c.IsIncludeBounds, c.IsInfinite, 0);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->Equal(p, 0));
  }
  // A tolerance widens the range test.
  EXPECT_FALSE(H()->GetCross(0, 0, 1, 0, 1.001, -1, 1.001, 1, false, false, 0));
  // The crossing at x = 1.001 lies 0.001 past the end of the first segment, which a tolerance of
  // 0.01 accepts and a tolerance of 0 does not.
  EXPECT_TRUE(H()->GetCross(0, 0, 1, 0, 1.001, -1, 1.001, 1, false, false, 0.01));
}

TEST(PointHelper, UnsetOrOverflowingEndsGiveNoCrossingInsteadOfANaNPoint) {
  // Two sides that meet at an unset vertex (NaN, NaN): the range tests take NaN for a bound NaN as "on the
  // bound", so a NaN point used to come back as a crossing even for finite segments.
  struct Case {
    double X1, Y1, X2, Y2, X3, Y3, X4, Y4;
  } cases[] = {
      {0, 0, NaN, NaN, NaN, NaN, 1, 0},
      {NaN, 0, 1, 1, 0, 1, 1, 0},
      {0, 0, 1, 1, 0, 1, 1, NaN},
      // The determinant overflows: the true crossing (0.5, 0.5) cannot be computed.
      {0, 0, 1e308, 1e308, 0, 1, 1, 0},
  };
  // In the last row the directions are (1e308, 1e308) and (1, -1), so their determinant has the
  // magnitude 2e308, beyond the largest double of about 1.8e308, and becomes infinite.
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // All four flag combinations are needed: with infinite lines no range test is left that could
    // reject a bad point, so the rejection must not depend on one.
    for (const bool infinite : {false, true})
      for (const bool includeBounds : {false, true})
        EXPECT_FALSE(H()->GetCross(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, c.X4, c.Y4, includeBounds, infinite, 0))
            << "row " << row << " infinite " << infinite << " bounds " << includeBounds;
    // The value -7 marks outputs as untouched: a failed call must leave both parameters as the
    // caller set them.
    double t1 = -7, t2 = -7;
    EXPECT_FALSE(H()->GetParameterizedCross(c.X1, c.Y1, c.X2, c.Y2, c.X3, c.Y3, c.X4, c.Y4, t1, t2)) << "row " << row;
    EXPECT_EQ(t1, -7) << "row " << row;
    EXPECT_EQ(t2, -7) << "row " << row;
  }
  // A segment with an unset end and its other end outside crosses none of the rectangle's sides.
  EXPECT_FALSE(Make<TKVLine>(NaN, NaN, 20.0, 5.0)->IsContainedIn(0, 0, 10, 10, true));
}

TEST(PointHelper, CrossingOfGeoreferencedSegmentsKeepsPrecision) {
  // Offsets of the size found in projected map coordinates. Near 6e6 neighbouring doubles are
  // about 9.3e-10 apart, so the 1e-9 tolerance below allows roughly one step. Products of absolute
  // coordinates would be near 3e12, where the step is about 5e-4, so a formula built on them would
  // fail here.
  const double dx = 5e5, dy = 6e6;
  // Without the offset these are (0, 0)-(3, 1) and (1, -1)-(1, 2). They meet at x = 1, a third of
  // the way along the first, so y = 1/3; on the second that is (1/3 + 1) / 3 = 4/9 of the way.
  auto p = H()->GetCross(0 + dx, 0 + dy, 3 + dx, 1 + dy, 1 + dx, -1 + dy, 1 + dx, 2 + dy, false, false, 0);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->GetX(), dx + 1, 1e-9);
  EXPECT_NEAR(p->GetY(), dy + 1.0 / 3, 1e-9);
  double t1 = 0, t2 = 0;
  ASSERT_TRUE(H()->GetParameterizedCross(0 + dx, 0 + dy, 3 + dx, 1 + dy, 1 + dx, -1 + dy, 1 + dx, 2 + dy, t1, t2));
  // The tolerance can be far tighter than for the point, because the parameters depend on
  // differences of the ends, and these whole-number coordinates subtract exactly.
  EXPECT_NEAR(t1, 1.0 / 3, 1e-12);
  EXPECT_NEAR(t2, 4.0 / 9, 1e-12);
}

TEST(PointHelper, ParameterizedCrossAndPoints) {
  // Each parameter is the fraction of the way from a line's first end to its second: 0 at the
  // first, 1 at the second, outside that range beyond the ends.
  double t1 = -7, t2 = -7;
  ASSERT_TRUE(H()->GetParameterizedCross(0, 0, 2, 0, 1, -1, 1, 1, t1, t2));
  EXPECT_DOUBLE_EQ(t1, 0.5);
  EXPECT_DOUBLE_EQ(t2, 0.5);  // from Y: the second line is vertical
  // The lines meet at (4, 0): 4 / 2 = 2 along the first, and (0 + 1) / 4 = 0.25 along the second.
  ASSERT_TRUE(H()->GetParameterizedCross(0, 0, 2, 0, 4, -1, 4, 3, t1, t2));
  EXPECT_DOUBLE_EQ(t1, 2);  // no range test
  EXPECT_DOUBLE_EQ(t2, 0.25);
  // Reset because the successful calls above have overwritten the markers.
  t1 = t2 = -7;
  EXPECT_FALSE(H()->GetParameterizedCross(0, 0, 1, 0, 0, 1, 1, 1, t1, t2));
  EXPECT_EQ(t1, -7);
  EXPECT_EQ(t2, -7);
  ASSERT_TRUE(H()->GetParameterizedCross(Make<TKVPoint>(0.0, 0.0), Make<TKVPoint>(0.0, 4.0),
                                         Make<TKVPoint>(-1.0, 1.0), Make<TKVPoint>(1.0, 1.0), t1, t2));
  EXPECT_DOUBLE_EQ(t1, 0.25);
  EXPECT_DOUBLE_EQ(t2, 0.5);

  // Moves a quarter of the way: 1 + 0.25 * 2 = 1.5 and 1 + 0.25 * 4 = 2.
  auto p = H()->GetParameterizedPointOnLine(1, 1, 3, 5, 0.25);
  EXPECT_DOUBLE_EQ(p->GetX(), 1.5);
  EXPECT_DOUBLE_EQ(p->GetY(), 2);
  EXPECT_TRUE(H()->GetParameterizedPointOnLine(Make<TKVPoint>(1.0, 1.0), Make<TKVPoint>(3.0, 5.0), 0.25)->Equal(p, 0));
}

TEST(PointHelper, SideIndicesBoundsAndReverse) {
  auto five = outline({{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}});
  int32_t a = -1, b = -1;
  // Side i runs from point i to point i + 1, and the last side wraps round, so side 4 of five
  // points joins points 4 and 0.
  H()->GetPointIndicesByLineIndex(five, 4, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, 0));
  H()->GetPointIndicesByLineIndex(five, 1, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(1, 2));

  double x1 = 9, y1 = 9, x2 = 9, y2 = 9;
  // An empty list and a null list both give false, and x1 keeps its old value.
  EXPECT_FALSE(H()->GetBound(Make<TKVPointList>(), x1, y1, x2, y2));
  EXPECT_FALSE(H()->GetBound(nullptr, x1, y1, x2, y2));
  EXPECT_EQ(x1, 9);
  // The results are minimum X, minimum Y, maximum X, maximum Y. They need not come from one point:
  // here -2 is from the second, -1 and 3 from the first and 7 from the third.
  ASSERT_TRUE(H()->GetBound(outline({{3, -1}, {-2, 4}, {1, 7}}), x1, y1, x2, y2));
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{-2, -1, 3, 7}));

  TNotifierFixture f;
  five->SetNotifier(f.Notifier);
  auto reversed = H()->ReverseList(five);
  // The reversed list holds the same point objects, not copies, so a change to a point through one
  // list shows in the other.
  EXPECT_TRUE(SameObject(reversed->GetItem(0), five->GetItem(4)));
  EXPECT_TRUE(SameObject(reversed->GetNotifier(), f.Notifier));
}

TEST(PointHelper, SelfCrossingAndMutualCrossing) {
  EXPECT_TRUE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 1}, {1, 0}, {0, 1}})));  // bow tie
  EXPECT_FALSE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
  // Repeating the first corner adds a closing side of zero length, which must not count as a
  // crossing.
  EXPECT_FALSE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})));
  // In a triangle every two sides share a corner, and such contact is not a crossing.
  EXPECT_FALSE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 1}, {1, 0}})));
  // A pentagram crosses itself.
  auto pentagram = Make<TKVPointList>();
  for (int i = 0; i < 5; ++i) {
    // Steps of 144 degrees visit every second corner of a regular pentagon, which makes the star.
    const double a = i * 4 * std::numbers::pi / 5;
    pentagram->AddNew(std::cos(a), std::sin(a));
  }
  EXPECT_TRUE(H()->IsSelfCrossingPolygon(pentagram));
  // Far from the origin the same answers hold.
  EXPECT_TRUE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 5e5, 6e6)));
  EXPECT_FALSE(H()->IsSelfCrossingPolygon(outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 5e5, 6e6)));

  auto square = outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_FALSE(H()->IsPolygonsCross(square, outline({{1, 1}, {2, 1}, {2, 2}, {1, 2}})));  // corner only
  // One square lies wholly inside the other. No sides cross, so false does not mean that the
  // polygons are disjoint.
  EXPECT_FALSE(H()->IsPolygonsCross(square, outline({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}})));
  EXPECT_FALSE(H()->IsPolygonsCross(square, outline({{1, 0}, {2, 0}, {2, 1}, {1, 1}})));  // common side
  // The outlines cross at (1, 0.5) and (0.5, 1).
  EXPECT_TRUE(H()->IsPolygonsCross(square, outline({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}})));
  EXPECT_FALSE(H()->IsPolygonsCross(square, Make<TKVPointList>()));
  // A null list throws here, whereas an empty one gives false.
  EXPECT_THROW(H()->IsPolygonsCross(square, nullptr), ECEUnassignedInterface);
}

// Reversing the corners flips the sign of a shoelace sum, yet area and moments must come out
// positive both ways.
TEST(PointHelper, GeometricDataOfTheUnitSquareInBothOrientations) {
  for (const auto& square : {outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), outline({{0, 0}, {0, 1}, {1, 1}, {1, 0}})}) {
    double p = 0, a = 0, sx = 0, sy = 0;
    ASSERT_TRUE(H()->GetGeometricData(square, p, a, sx, sy));
    EXPECT_DOUBLE_EQ(a, 1);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_DOUBLE_EQ(sy, 0.5);
    EXPECT_DOUBLE_EQ(p, 4);
  }
  double a = -1, sx = 5, sy = 5;
  EXPECT_FALSE(H()->GetGeometricData(Make<TKVPointList>(), a, sx, sy));
  EXPECT_EQ(a, -1);  // not written
  // The failed call sets sx to 0 but leaves a alone, so the return value has to be tested before
  // any output is used.
  EXPECT_EQ(sx, 0);
  EXPECT_FALSE(H()->GetGeometricData(nullptr, a, sx, sy));
}

TEST(PointHelper, GeometricDataOfGeoreferencedOutlinesMatchesTheOriginal) {
  // Closed forms: the unit square; the right triangle (0,0),(4,0),(0,3) with A = 6 and centroid (4/3, 1); the
  // L of a 2x1 and a 1x1 rectangle with A = 3 and centroid (5/6, 5/6).
  struct Case {
    std::initializer_list<std::pair<double, double>> Points;
    double A, Cx, Cy, P;
  } cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 0.5, 0.5, 4},
      {{{0, 0}, {4, 0}, {0, 3}}, 6, 4.0 / 3, 1, 12},
      {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3, 5.0 / 6, 5.0 / 6, 8},
  };
  const double dx = 5e5, dy = 6e6;
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    // Runs each shape four ways: at the origin and far from it, in both orientations. Area and
    // perimeter must not change, while the centroid moves by the offset.
    for (const bool shifted : {false, true})
      for (const bool reversed : {false, true}) {
        auto l = outline(c.Points, shifted ? dx : 0, shifted ? dy : 0);
        if (reversed) l = H()->ReverseList(l);
        double p = 0, a = 0, sx = 0, sy = 0;
        ASSERT_TRUE(H()->GetGeometricData(l, p, a, sx, sy));
        const std::string where = "case " + std::to_string(row) + (shifted ? " shifted" : "") +
                                  (reversed ? " reversed" : "");
        EXPECT_NEAR(a, c.A, 1e-9) << where;
        EXPECT_NEAR(p, c.P, 1e-9) << where;
        // The moments are crosswise: sy is area times centroid X, and sx is area times centroid Y.
        // For the triangle at the origin sy = 6 * 4/3 = 8 and sx = 6 * 1 = 6. The unit square at
        // the origin cannot show a mix-up, as both are 0.5.
        EXPECT_NEAR(sy / a, c.Cx + (shifted ? dx : 0), 1e-9) << where;
        EXPECT_NEAR(sx / a, c.Cy + (shifted ? dy : 0), 1e-9) << where;
      }
  }
}

TEST(PointHelper, PointsOfCircle) {
  TNotifierFixture f;
  IPtr<IKVPointList> l = Make<TKVPointList>(f.Notifier);
  l->AddNew(9, 9);
  // Centre (1, 1), radius 2, four points. The final true empties the list first, so (9, 9)
  // disappears. Points start at angle 0 and run counter-clockwise with Y up.
  ASSERT_TRUE(H()->SetPointsOfCircle(l, 1, 1, 2, 4, true));
  const TXYs expected = {{3, 1}, {1, 3}, {-1, 1}, {1, -1}};
  ASSERT_EQ(l->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(l->GetItem(i)->GetX(), expected[size_t(i)].first, 1e-12);
    EXPECT_NEAR(l->GetItem(i)->GetY(), expected[size_t(i)].second, 1e-12);
  }
  EXPECT_TRUE(SameObject(l->GetItem(0)->GetNotifier(), f.Notifier));
  // With false the three new points are appended to the four already there, giving 7.
  EXPECT_TRUE(H()->SetPointsOfCircle(l, 0, 0, 1, 3, false));
  EXPECT_EQ(l->GetCount(), 7);
  // A count of 0 or less is refused before the list is emptied: the flag is true, yet the 7 points
  // remain.
  EXPECT_FALSE(H()->SetPointsOfCircle(l, 0, 0, 1, 0, true));
  EXPECT_FALSE(H()->SetPointsOfCircle(l, 0, 0, 1, -5, true));
  EXPECT_FALSE(H()->SetPointsOfCircle(nullptr, 0, 0, 1, 4, true));
  EXPECT_EQ(l->GetCount(), 7);
}

TEST(PointHelper, NeighbourDuplicatesOfTheClosedOutline) {
  // The outline counts as closed, so the last point is a neighbour of the first. Both leading (0,
  // 0) points go and the one at the end stays, which means the start of the list can shift.
  auto l = outline({{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}});
  H()->DeleteNeighborDuplicates(l);
  EXPECT_EQ(coordinates(l), (TXYs{{1, 0}, {1, 1}, {0, 0}}));
  auto same = outline({{2, 2}, {2, 2}, {2, 2}});
  // When every point is equal one must remain, and it is the last object.
  auto last = same->GetItem(2);
  H()->DeleteNeighborDuplicates(same);
  ASSERT_EQ(same->GetCount(), 1);
  EXPECT_TRUE(SameObject(same->GetItem(0), last));
  auto run = outline({{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}});
  // Inside the list the first object of a run survives, unlike a run that wraps past the end.
  auto runFirst = run->GetItem(1);
  H()->DeleteNeighborDuplicates(run);
  EXPECT_EQ(coordinates(run), (TXYs{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(SameObject(run->GetItem(1), runFirst));
}

TEST(PointHelper, DuplicateObjectsAreRemovedByIdentity) {
  TNotifierFixture f;
  IPtr<IKVPointList> l = Make<TKVPointList>(f.Notifier, 42);
  auto a = l->AddNew(0, 0);
  l->AddNew(0, 0);  // equal coordinates, another object: stays
  l->Add(a);
  auto unique = H()->DeleteDuplicates(l);
  EXPECT_EQ(unique->GetCount(), 2);
  EXPECT_EQ(unique->GetID(), 42);
  EXPECT_TRUE(SameObject(unique->GetNotifier(), f.Notifier));
  // DeleteDuplicates leaves its input alone; DeleteDuplicatesSource below shortens the list
  // itself.
  EXPECT_EQ(l->GetCount(), 3);
  H()->DeleteDuplicatesSource(l);
  EXPECT_EQ(l->GetCount(), 2);
  EXPECT_TRUE(SameObject(l->GetItem(0), a));

  IPtr<IKVPointList> empty = Make<TKVPointList>();
  // An empty list comes back as the same object, not a copy, so a caller that adds to the result
  // also changes the input.
  EXPECT_TRUE(SameObject(H()->DeleteDuplicates(empty), empty));
  EXPECT_FALSE(H()->DeleteDuplicates(nullptr));

  // Against the plain definition (an object that occurred at a lower index) on random lists.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<IPtr<IKVPoint>> pool;
    // All points share the coordinates (0, 0), so a comparison by value would shrink every list to
    // one point. With five objects and up to 11 entries repeats are frequent, and a length of 0
    // covers the empty list.
    for (int i = 0; i < 5; ++i) pool.push_back(Make<TKVPoint>(0.0, 0.0));
    IPtr<IKVPointList> list = Make<TKVPointList>();
    const int n = int(rng() % 12);
    for (int i = 0; i < n; ++i) list->Add(pool[rng() % pool.size()]);
    std::vector<IPtr<IKVPoint>> expected;
    for (int i = 0; i < n; ++i) {
      bool earlier = false;
      for (int j = 0; j < i; ++j) earlier = earlier || SameObject(list->GetItem(j), list->GetItem(i));
      if (!earlier) expected.push_back(list->GetItem(i));
    }
    // Must be taken before the next line changes the list in place.
    auto result = H()->DeleteDuplicates(list)->ToArray();
    H()->DeleteDuplicatesSource(list);
    EXPECT_EQ(result, expected) << "round " << round;
    EXPECT_EQ(list->ToArray(), expected) << "round " << round;
  }
}

TEST(PointHelper, RoundingTiesToEven) {
  // Values such as 0.25 and 0.75 are exact in binary and so are true ties: they go to the even
  // digit, 0.2 and 0.8. At one digit 0.125 is no tie and gives 0.1; at two digits it is one and
  // gives 0.12.
  auto rounded = H()->RoundPolygon(outline({{0.25, 0.75}, {3.14159, 0.125}, {-0.25, 2.5}}), 1);
  EXPECT_EQ(coordinates(rounded), (TXYs{{0.2, 0.8}, {3.1, 0.1}, {-0.2, 2.5}}));
  EXPECT_EQ(coordinates(H()->RoundPolygon(outline({{3.14159, 0.125}}), 2)), (TXYs{{3.14, 0.12}}));
  // Negative digits act as 0: 1234.4 becomes 1234, not 1000.
  EXPECT_EQ(coordinates(H()->RoundPolygon(outline({{2.5, 3.5}, {-2.5, 1234.4}}), -3)), (TXYs{{2, 4}, {-2, 1234}}));
  EXPECT_EQ(coordinates(H()->RoundPolygon(outline({{500000.123456, 6000000.987654}}), 3)),
            (TXYs{{500000.123, 6000000.988}}));
  // Scaling 1e300 by 1e20 would exceed the range of a double, so such a value must come back
  // unchanged. NaN stays NaN, which needs isnan because NaN never equals itself.
  auto withNaN = H()->RoundPolygon(outline({{NaN, 1e300}}), 20);
  EXPECT_TRUE(std::isnan(withNaN->GetItem(0)->GetX()));
  EXPECT_EQ(withNaN->GetItem(0)->GetY(), 1e300);
}

TEST(PointHelper, RoundingKeepsTheNotifierIdAndPointsThatMeet) {
  TNotifierFixture f;
  IPtr<IKVPointList> l = Make<TKVPointList>(f.Notifier, 5);
  l->AddNew(0, 0);
  l->AddNew(1.001, 0);
  l->AddNew(1.002, 0.001);
  l->AddNew(1, 1);
  auto rounded = H()->RoundPolygon(l, 1);
  EXPECT_EQ(rounded->GetID(), 5);
  EXPECT_TRUE(SameObject(rounded->GetNotifier(), f.Notifier));
  EXPECT_EQ(coordinates(rounded), (TXYs{{0, 0}, {1, 0}, {1, 0}, {1, 1}}));  // new objects: both stay
  EXPECT_EQ(l->GetItem(1)->GetX(), 1.001);

  // Drops the events from building the list, so that only the rounding is recorded.
  f.Recorder->Events.clear();
  H()->RoundPolygonSource(l, 1);
  EXPECT_EQ(coordinates(l), (TXYs{{0, 0}, {1, 0}, {1, 0}, {1, 1}}));
  // Each changed coordinate adds its field ID twice, 1 for X and 2 for Y. The corners (0, 0) and
  // (1, 1) already have rounded values and add nothing.
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{1, 1, 1, 1, 2, 2}));  // X of two, Y of one
}

TEST(PointHelper, RoundingMergesCornersThatMeetWhenAsked) {
  auto l = outline({{0, 0}, {1.001, 0}, {1.002, 0.001}, {1, 1}, {0.0004, -0.0004}});
  // After rounding, the second and third points meet at (1, 0), and the last meets the first at
  // (0, 0). Merging follows the closed-outline rule, so the closing point survives and the list
  // starts at (1, 0).
  EXPECT_EQ(coordinates(H()->RoundPolygon(l, 2, true)), (TXYs{{1, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(l->GetCount(), 5);
  H()->RoundPolygonSource(l, 2, true);
  EXPECT_EQ(coordinates(l), (TXYs{{1, 0}, {1, 1}, {0, 0}}));
  // Without the option points that meet both stay.
  auto kept = outline({{0, 0}, {0.001, 0}, {1, 1}});
  H()->RoundPolygonSource(kept, 2, false);
  EXPECT_EQ(kept->GetCount(), 3);
}

TEST(PointHelper, RoundingBeyondTwentyDigitsFailsAndChangesNothing) {
  auto l = outline({{0.123, 0.456}});
  EXPECT_THROW(H()->RoundPolygon(l, 21), ECEInvalidValue);
  // The digit count has to be checked before the first point is written, or a failed call would
  // leave the list partly rounded.
  EXPECT_THROW(H()->RoundPolygonSource(l, 21), ECEInvalidValue);
  EXPECT_EQ(coordinates(l), (TXYs{{0.123, 0.456}}));
  EXPECT_EQ(coordinates(H()->RoundPolygon(l, 20)), (TXYs{{0.123, 0.456}}));
}

TEST(PointHelper, NeighbourIndicesAndCornerBisectors) {
  int32_t p = -9, n = -9;
  // Two points are too few for a corner with two separate neighbours.
  EXPECT_FALSE(H()->GetNeighborIndices(outline({{0, 0}, {1, 0}}), 0, p, n));
  auto square = outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_FALSE(H()->GetNeighborIndices(square, 4, p, n));
  EXPECT_FALSE(H()->GetNeighborIndices(square, -1, p, n));
  EXPECT_EQ(p, -9);
  // Neighbours wrap round the outline: corner 0 has 3 before it and 1 after it.
  ASSERT_TRUE(H()->GetNeighborIndices(square, 0, p, n));
  EXPECT_EQ(std::make_pair(p, n), std::make_pair(3, 1));
  ASSERT_TRUE(H()->GetNeighborIndices(square, 3, p, n));
  EXPECT_EQ(std::make_pair(p, n), std::make_pair(2, 0));

  // At corner (0, 0) the inner bisector points along (1, 1), scaled to length 1, so each part is
  // sqrt(0.5). The outer one is its exact opposite.
  auto inner = H()->GetInnerAngleVector(square, 0);
  auto outer = H()->GetOuterAngleVector(square, 0);
  ASSERT_TRUE(inner && outer);
  EXPECT_DOUBLE_EQ(inner->GetX(), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(inner->GetY(), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(outer->GetX(), -std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(outer->GetY(), -std::sqrt(0.5));
  auto straight = H()->GetInnerAngleVector(outline({{0, 0}, {1, 0}, {2, 0}, {1, 1}}), 1);
  ASSERT_TRUE(straight);
  // At a straight corner the directions to the two neighbours cancel. The result is a vector of
  // length 0 rather than null, so callers must test the length as well as the pointer.
  EXPECT_EQ(straight->GetLength(), 0);
  EXPECT_FALSE(H()->GetOuterAngleVector(square, 7));
}

TEST(PointHelper, TransformsInPlaceFireEventsXThenY) {
  TNotifierFixture f;
  IPtr<IKVPointList> l = Make<TKVPointList>(f.Notifier);
  l->AddNew(1, 2);
  l->AddNew(3, 4);
  f.Recorder->Events.clear();
  // The matrix is passed row by row: X becomes x + 5 and Y becomes y - 2, so (1, 2) goes to (6,
  // 0).
  H()->Transform(l, 1, 0, 5, 0, 1, -2, 7, 8, 9);  // the third row plays no part
  EXPECT_EQ(coordinates(l), (TXYs{{6, 0}, {8, 2}}));
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{1, 1, 2, 2, 1, 1, 2, 2}));

  H()->TranslateSource(l, -6, 0);
  // Scales about (0, 1) by 2 and 3. After the shift the points are (0, 0) and (2, 2), so the Y
  // values become 1 - 1 * 3 = -2 and 1 + 1 * 3 = 4.
  H()->ScaleXYSource(l, 0, 1, 2, 3);
  EXPECT_EQ(coordinates(l), (TXYs{{0, -2}, {4, 4}}));
  // Swaps X and Y of (0, -2). Computing Y from an X already overwritten would give (-2, -2)
  // instead of (-2, 0).
  H()->Transform(l->GetItem(0), 0, 1, 0, 1, 0, 0, 0, 0, 0);  // both from the old coordinates
  EXPECT_EQ(coordinates(l), (TXYs{{-2, 0}, {4, 4}}));

  auto p = Make<TKVPoint>(1.0, 0.0);
  H()->RotateSource(p, 0, 0, std::numbers::pi / 2);  // clockwise in a Y-up frame
  EXPECT_NEAR(p->GetX(), 0, 1e-15);
  EXPECT_NEAR(p->GetY(), -1, 1e-15);
  auto listToTurn = outline({{2, 1}});
  H()->RotateSource(listToTurn, 1, 1, std::numbers::pi);
  EXPECT_NEAR(listToTurn->GetItem(0)->GetX(), 0, 1e-15);
  EXPECT_NEAR(listToTurn->GetItem(0)->GetY(), 1, 1e-15);

  auto v = Make<TKVPoint>(3.0, 4.0);
  H()->Normalize(v);
  EXPECT_DOUBLE_EQ(v->GetX(), 0.6);
  EXPECT_DOUBLE_EQ(v->GetY(), 0.8);
  auto zero = Make<TKVPoint>(0.0, 0.0);
  // A zero vector has no direction and stays zero instead of being divided by its length; a null
  // point is ignored.
  H()->Normalize(zero);
  H()->Normalize(nullptr);
  EXPECT_EQ(zero->GetLength(), 0);
}

TEST(PointHelper, TransformsIntoNewObjects) {
  TNotifierFixture f;
  IPtr<IKVPointList> l = Make<TKVPointList>(f.Notifier);
  auto first = l->AddNew(1, 2);
  l->AddNew(3, 4);

  auto moved = H()->Translate(l, 1, -1);
  EXPECT_EQ(coordinates(moved), (TXYs{{2, 1}, {4, 3}}));
  EXPECT_TRUE(SameObject(moved->GetNotifier(), f.Notifier));
  EXPECT_TRUE(SameObject(moved->GetItem(0)->GetNotifier(), f.Notifier));
  EXPECT_EQ(coordinates(H()->Translate(l, Make<TKVPoint>(1.0, -1.0))), coordinates(moved));
  auto movedPoint = H()->Translate(first, 1, 1);
  EXPECT_TRUE(SameObject(movedPoint->GetNotifier(), f.Notifier));
  EXPECT_EQ(movedPoint->GetY(), 3);

  // The offset of (3, 4) from the centre is (2, 2); a clockwise quarter turn makes it (2, -2),
  // hence (3, 0).
  auto turned = H()->Rotate(l, Make<TKVPoint>(1.0, 2.0), std::numbers::pi / 2);
  // Rotating a list gives a result without a notifier, whereas Translate on a list and Rotate on a
  // single point keep it.
  EXPECT_FALSE(turned->GetNotifier());
  EXPECT_NEAR(turned->GetItem(1)->GetX(), 3, 1e-12);
  EXPECT_NEAR(turned->GetItem(1)->GetY(), 0, 1e-12);
  auto turnedPoint = H()->Rotate(first, 0, 0, std::numbers::pi);
  EXPECT_NEAR(turnedPoint->GetX(), -1, 1e-12);
  EXPECT_TRUE(SameObject(turnedPoint->GetNotifier(), f.Notifier));

  auto center = Make<TKVPoint>(1.0, 2.0), modifier = Make<TKVPoint>(2.0, -1.0);
  // A negative factor mirrors about the centre: (3, 4) goes to (1 + 2 * 2, 2 - 2 * 1) = (5, 0),
  // while the point at the centre stays put.
  EXPECT_EQ(coordinates(H()->ScaleXY(l, center, modifier)), (TXYs{{1, 2}, {5, 0}}));
  EXPECT_TRUE(H()->ScaleXY(l->GetItem(1), center, modifier)->Equal(Make<TKVPoint>(5.0, 0.0), 0));
  // The arguments are the fixed coordinate, then the factor: 1 + 2 * 3 = 7 here, and 2 + 2 * 0.5 =
  // 3 for ScaleY. The other coordinate is left as it was.
  EXPECT_EQ(coordinates(H()->ScaleX(l, 1, 3)), (TXYs{{1, 2}, {7, 4}}));
  EXPECT_EQ(coordinates(H()->ScaleY(l, 2, 0.5)), (TXYs{{1, 2}, {3, 3}}));
  EXPECT_EQ(coordinates(l), (TXYs{{1, 2}, {3, 4}}));  // untouched
}
