#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "FrameTestUtils.h"
#include "PolygonTestUtils.h"
#include "TestRecorder.h"

using namespace common;
using namespace common::test;

namespace {

const TCoords Square2{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
const TCoords UnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

TEST(Polygon, AreaIsUnsignedAndZeroBelowThreeVertices) {
  EXPECT_DOUBLE_EQ(makePolygon(Square2)->GetArea(), 4);
  EXPECT_DOUBLE_EQ(makePolygon({{0, 2}, {2, 2}, {2, 0}, {0, 0}})->GetArea(), 4);
  EXPECT_EQ(makePolygon({{1, 1}})->GetArea(), 0);
  EXPECT_EQ(makePolygon({{1, 1}, {5, 3}})->GetArea(), 0);
  // The list sums unsigned areas, so a hole adds to the sum.
  EXPECT_DOUBLE_EQ(makePolygons({Square2, {{0.5, 0.5}, {1, 0.5}, {1, 1}}})->GetArea(), 4.125);
}

TEST(Polygon, CenterIsTheMeanOfTheVertices) {
  IPtr<IKVPoint> c = makePolygon({{0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}})->GetCenter();
  EXPECT_DOUBLE_EQ(c->GetX(), 1.2);
  EXPECT_DOUBLE_EQ(c->GetY(), 1.2);
  EXPECT_FALSE(makePolygon({})->GetCenter());
}

TEST(Polygon, GetCenterFiresNoChangeEvents) {
  TNotifierFixture f;
  IPtr<IKVPolygon> polygon = makePolygon(Square2, f.Notifier);
  f.Recorder->Events.clear();
  IPtr<IKVPoint> c = polygon->GetCenter();
  EXPECT_TRUE(f.Recorder->Events.empty());
  EXPECT_TRUE(SameObject(c->GetNotifier(), f.Notifier));
  EXPECT_EQ(c->GetID(), -1);
}

TEST(Polygon, FindNearestSide) {
  IPtr<IKVInnerPolygon> square = Supports<IKVInnerPolygon>(makePolygon(Square2));
  int32_t side = 7;
  double distance = 0;
  IPtr<IKVPoint> foot = Make<TKVPoint>(0.0, 0.0);
  // No perpendicular from (3, 3) falls on a side.
  EXPECT_FALSE(square->FindNearestSide(3, 3, side, distance, foot));
  EXPECT_EQ(side, -1);
  EXPECT_TRUE(std::isnan(distance));
  EXPECT_FALSE(foot);
  // (1, 0.5): 0.5 from side 0; (0.5, 0.5) is as far from side 0 as from side 3: the lower index wins.
  ASSERT_TRUE(square->FindNearestSide(1, 0.5, side, distance, foot));
  EXPECT_EQ(side, 0);
  EXPECT_DOUBLE_EQ(distance, 0.5);
  EXPECT_DOUBLE_EQ(foot->GetX(), 1);
  EXPECT_DOUBLE_EQ(foot->GetY(), 0);
  ASSERT_TRUE(square->FindNearestSide(0.5, 0.5, side, distance, foot));
  EXPECT_EQ(side, 0);
  EXPECT_FALSE(Supports<IKVInnerPolygon>(makePolygon({}))->FindNearestSide(1, 1, side, distance, foot));
}

TEST(Polygon, AddNearestPointOnBoundNearTheClosingSideBecomesTheFirstVertex) {
  TNotifierFixture f;
  IPtr<IKVPolygon> square = makePolygon(Square2, f.Notifier);
  IPtr<IKVPoint> added = square->AddNearestPointOnBound(-0.5, 1);
  ASSERT_TRUE(added);
  EXPECT_EQ(square->GetPoints()->GetCount(), 5);
  EXPECT_TRUE(SameObject(square->GetPoints()->GetItem(0), added));
  EXPECT_DOUBLE_EQ(added->GetX(), 0);
  EXPECT_DOUBLE_EQ(added->GetY(), 1);
  EXPECT_TRUE(SameObject(added->GetNotifier(), f.Notifier));
  // Near side 1 the vertex goes between vertices 1 and 2.
  IPtr<IKVPoint> second = square->AddNearestPointOnBound(Make<TKVPoint>(2.5, 0.5));
  EXPECT_TRUE(SameObject(square->GetPoints()->GetItem(3), second));
  EXPECT_FALSE(square->AddNearestPointOnBound(3, 3));
}

TEST(Polygon, AddNearestPointOnBoundHandsBackNoRefusedPoint) {
  // An outline that already crosses itself refuses every further vertex once the flag is FALSE.
  IPtr<IKVPolygon> bowTie = makePolygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  bowTie->SetIsAllowSelfCrossing(false);
  EXPECT_FALSE(bowTie->AddNearestPointOnBound(2.5, 1));
  EXPECT_EQ(bowTie->GetPoints()->GetCount(), 4);
  IPtr<IKVPolygonList> list = Make<TKVPolygonList>();
  list->Add(bowTie);
  EXPECT_FALSE(list->AddNearestPointOnBound(2.5, 1));
  EXPECT_FALSE(bowTie->GetPoints()->AddNew(5, 5));
  EXPECT_EQ(bowTie->GetPoints()->GetCount(), 4);
}

TEST(Polygon, VetoRefusesSelfCrossingAdditionsOnlyOnItsOwnList) {
  IPtr<IKVPolygon> vetoed = makePolygon(UnitSquare);
  vetoed->SetIsAllowSelfCrossing(false);
  EXPECT_FALSE(vetoed->GetPoints()->AddNew(2, 0.5));
  EXPECT_EQ(vetoed->GetPoints()->GetCount(), 4);
  EXPECT_TRUE(vetoed->GetPoints()->AddNew(-1, 0.5));  // a simple pentagon
  EXPECT_EQ(vetoed->GetPoints()->GetCount(), 5);

  IPtr<IKVPolygon> unvetoed = Make<TKVPolygon>(nullptr, 3, makePolygon(UnitSquare)->GetPoints());
  unvetoed->SetIsAllowSelfCrossing(false);
  unvetoed->GetPoints()->AddNew(2, 0.5);
  EXPECT_EQ(unvetoed->GetPoints()->GetCount(), 5);
  EXPECT_EQ(unvetoed->GetID(), 3);
}

TEST(Polygon, VetoJudgesAReplacementOnTheListAfterTheReplacement) {
  IPtr<IKVPolygon> square = makePolygon(Square2);
  square->SetIsAllowSelfCrossing(false);
  const IPtr<IKVPointList> points = square->GetPoints();
  // (2, 2) -> (1, 3) keeps the outline simple, although old and new vertex together would cross.
  IPtr<IKVPoint> apex = Make<TKVPoint>(1.0, 3.0);
  points->SetItem(2, apex);
  EXPECT_TRUE(SameObject(points->GetItem(2), apex));
  EXPECT_EQ(points->GetCount(), 4);
  // -> (-1, 1) would make the sides (2, 0)-(-1, 1) and (0, 2)-(0, 0) cross.
  points->SetItem(2, Make<TKVPoint>(-1.0, 1.0));
  EXPECT_TRUE(SameObject(points->GetItem(2), apex));
}

TEST(Polygon, EmptyPolygon) {
  IPtr<IKVPolygon> empty = makePolygon({});
  double a = 0, b = 0, c = 0, d = 0;
  EXPECT_FALSE(empty->GetBounds(a, b, c, d));
  EXPECT_TRUE(std::isnan(a) && std::isnan(b) && std::isnan(c) && std::isnan(d));
  EXPECT_TRUE(empty->IsContainedIn(0, 0, 1, 1, false));
  EXPECT_FALSE(empty->IsContainedIn(0, 0, 1, 1, true));
  EXPECT_FALSE(empty->IsIntersectLine(Make<TKVPoint>(0.0, 0.0), Make<TKVPoint>(1.0, 1.0), false));
  EXPECT_EQ(empty->DistanceTo(1, 1), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(empty->IsContainPoint(0, 0, 0));
  EXPECT_FALSE(makePolygon(Square2)->IsContainPolygon(empty, 0));
  EXPECT_FALSE(makePolygon(Square2)->IsContainPolygon(nullptr, 0));
}

TEST(Polygon, BoundsSkipUnsetVertices) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  double x1, y1, x2, y2;
  ASSERT_TRUE(makePolygon({{1, 5}, {NaN, 9}, {-2, 3}})->GetBounds(x1, y1, x2, y2));
  EXPECT_EQ(x1, -2);
  EXPECT_EQ(y1, 3);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 5);
}

TEST(Polygon, DistanceToMeasuresToSidesAsSegments) {
  IPtr<IKVPolygon> unit = makePolygon(UnitSquare);
  EXPECT_DOUBLE_EQ(unit->DistanceTo(5, 5), std::hypot(4.0, 4.0));
  EXPECT_DOUBLE_EQ(unit->DistanceTo(0.5, 3), 2);
  EXPECT_DOUBLE_EQ(unit->DistanceTo(0.5, 0.25), 0.25);
  // The service keeps the side-line distance.
  EXPECT_DOUBLE_EQ(PolygonHelper()->DistanceTo(unit->GetPoints(), 5, 5), 4);
  EXPECT_DOUBLE_EQ(PolygonHelper()->DistanceTo(0, 0, 1, 0, 5, 3), 3);
  EXPECT_DOUBLE_EQ(PolygonHelper()->DistanceTo(1, 1, 1, 1, 4, 5), 5);
  // At the site, along (3, 4): the point 20 steps along and 2 across is 10 m off the line (far beyond the
  // segment's end) up to the rounding of the coordinates (1e-10 m), not to that of their products (1e-4 m).
  const double x0 = 512345.6789, y0 = 6012345.4321;
  EXPECT_NEAR(PolygonHelper()->DistanceTo(x0, y0, x0 + 3, y0 + 4, x0 + 20 * 3 - 2 * 4, y0 + 20 * 4 + 2 * 3), 10, 1e-9);
  EXPECT_NEAR(PolygonHelper()->DistanceTo(x0 + 3, y0 + 4, x0, y0, x0 + 1 * 3 - 0.5 * 4, y0 + 1 * 4 + 0.5 * 3), 2.5, 1e-9);
}

TEST(Polygon, IsContainedInPartiallyCatchesBoxCrossingASide) {
  IPtr<IKVPolygon> square = makePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // A narrow box across the square: no vertex in it, none of its corners inside the square.
  EXPECT_TRUE(square->IsContainedIn(1, -1, 1.5, 5, true));
  EXPECT_FALSE(square->IsContainedIn(1, -1, 1.5, 5, false));
  EXPECT_TRUE(square->IsContainedIn(-1, -1, 5, 5, false));
  EXPECT_TRUE(square->IsContainedIn(1, 1, 2, 2, true));   // a corner inside
  EXPECT_TRUE(square->IsContainedIn(3, 3, 9, 9, true));   // a vertex inside
  EXPECT_FALSE(square->IsContainedIn(5, 5, 9, 9, true));
}

TEST(Polygon, IntersectionsAndContainmentOfPolygons) {
  IPtr<IKVPolygon> big = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  IPtr<IKVPolygon> inner = makePolygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  IPtr<IKVPolygon> across = makePolygon({{8, 8}, {12, 8}, {12, 12}, {8, 12}});
  EXPECT_FALSE(big->IsIntersectPolygon(inner, true));
  EXPECT_TRUE(big->IsContainPolygon(inner, 0));
  EXPECT_FALSE(inner->IsContainPolygon(big, 0));
  EXPECT_TRUE(big->IsIntersectPolygon(across, true));
  EXPECT_FALSE(big->IsContainPolygon(across, 0));
  // A crossing at a segment end counts only without IsIncludeBounds.
  EXPECT_TRUE(big->IsIntersectLine(Make<TKVPoint>(10.0, 5.0), Make<TKVPoint>(20.0, 5.0), false));
  EXPECT_FALSE(big->IsIntersectLine(Make<TKVPoint>(10.0, 5.0), Make<TKVPoint>(20.0, 5.0), true));
}

TEST(Polygon, PointInPolygonRule) {
  struct TCase {
    double X, Y, Eps;
    bool Inside;
  };
  // Eps is a distance: a point within it of a side lies on the side (the predicates' PlaceOfPoint).
  const TCase square[] = {{2, 2, 0, true},         {4, 2, 0, true},        {5, 2, 0, false},
                          {0, 0, 0, true},         {4, 4, 0, true},        {2, 4.001, 0, false},
                          {2, 4.001, 0.01, true},  {2, 4.011, 0.01, false}, {4.007, 4.007, 0.01, true},
                          {4.008, 4.008, 0.01, false}, {3.999, 0.5, 0, true}};
  const TCoords ccw{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const TCoords cw{{0, 4}, {4, 4}, {4, 0}, {0, 0}};
  for (const TCoords& order : {ccw, cw}) {
    IPtr<IKVPointList> points = makePolygon(order)->GetPoints();
    for (const TCase& c : square)
      EXPECT_EQ(PolygonHelper()->IsPointInPolygon(points, c.X, c.Y, c.Eps), c.Inside)
          << "(" << c.X << ", " << c.Y << ") eps " << c.Eps;
  }
  IPtr<IKVPointList> ell = makePolygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}})->GetPoints();
  EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(ell, 3, 3, 0));
  EXPECT_TRUE(PolygonHelper()->IsPointInPolygon(ell, 0.5, 3, 0));
  EXPECT_TRUE(PolygonHelper()->IsPointInPolygon(ell, Make<TKVPoint>(3.0, 0.5), 0));
  EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(Make<TKVPointList>(), 0, 0, 0));
  // An unset vertex leaves the polygon without inside, its valid vertices too.
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  IPtr<IKVPointList> broken = makePolygon({{0, 0}, {4, 0}, {NaN, 2}, {4, 4}, {0, 4}})->GetPoints();
  EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(broken, 1, 1, 0));
  EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(broken, 4, 4, 0));
}

// A raft whose side is drawn as a comb of thousands of teeth: each tooth is seen from the middle under an angle of
// a few 1e-7, whose cosine kept only half its digits, and the angles summed over 10 000 sides missed the full turn
// by far more than the tolerance: the middle of the raft was outside it. The turn is counted exactly now: the
// middle is inside, a point between two teeth outside, at the origin and at the site, turned.
TEST(Polygon, PointInPolygonOfThousandsOfShortSides) {
  for (const int32_t teeth : {100, 4000, 5000, 20000})
    for (const double degrees : {0.0, 23.7})
      for (const double x0 : {0.0, 512345.678}) {
        SCOPED_TRACE(::testing::Message() << teeth << " teeth, " << degrees << "° at " << x0);
        const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        const auto placed = [&](double X, double Y) { return TLPoint::Make(x0 + c * X - s * Y, 6e6 + s * X + c * Y); };
        // 30 × 18 m, the bottom side a comb of 2 mm teeth over its whole length.
        const double pitch = 30.0 / teeth;
        TCoords ring;
        for (int32_t k = 0; k < teeth; ++k) {
          const TLPoint base = placed(k * pitch, 0), tip = placed(k * pitch + pitch / 2, -0.002);
          ring.push_back({base.X, base.Y});
          ring.push_back({tip.X, tip.Y});
        }
        for (const auto& [x, y] : {std::pair{30.0, 0.0}, {30.0, 18.0}, {0.0, 18.0}}) {
          const TLPoint p = placed(x, y);
          ring.push_back({p.X, p.Y});
        }
        const IPtr<IKVPointList> points = makePolygon(ring)->GetPoints();
        const TLPoint middle = placed(15, 9), gap = placed(7 * pitch, -0.001), beyond = placed(15, 18.5);
        EXPECT_TRUE(PolygonHelper()->IsPointInPolygon(points, middle.X, middle.Y, 0));
        EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(points, gap.X, gap.Y, 0));
        EXPECT_FALSE(PolygonHelper()->IsPointInPolygon(points, beyond.X, beyond.Y, 0));
      }
}

TEST(Polygon, EqualAssignAndClone) {
  TNotifierFixture f;
  IPtr<IKVPolygon> source = makePolygon(Square2, f.Notifier);
  source->SetID(5);
  source->SetIsAllowSelfCrossing(false);
  EXPECT_TRUE(source->Equal(makePolygon(Square2)));
  EXPECT_FALSE(source->Equal(makePolygon({{2, 0}, {2, 2}, {0, 2}, {0, 0}})));

  IPtr<IKVPolygon> shared = source->Clone(false);
  EXPECT_TRUE(SameObject(shared->GetPoints()->GetItem(1), source->GetPoints()->GetItem(1)));
  EXPECT_FALSE(shared->GetIsAllowSelfCrossing());
  EXPECT_EQ(shared->GetID(), -1);
  IPtr<IKVPolygon> copied = source->Clone(true);
  EXPECT_FALSE(SameObject(copied->GetPoints()->GetItem(1), source->GetPoints()->GetItem(1)));
  EXPECT_TRUE(copied->Equal(source));

  IPtr<IKVPolygon> target = makePolygon(UnitSquare);
  EXPECT_TRUE(target->Assign(source));
  EXPECT_EQ(target->GetID(), 5);
  EXPECT_TRUE(SameObject(target->GetNotifier(), f.Notifier));
  EXPECT_TRUE(target->Equal(source));
  EXPECT_FALSE(target->Assign(nullptr));
  // Assigning a polygon to itself keeps its vertices.
  EXPECT_TRUE(source->Assign(source, false, false));
  EXPECT_EQ(source->GetPoints()->GetCount(), 4);
  EXPECT_TRUE(source->Assign(source));
  EXPECT_EQ(source->GetPoints()->GetCount(), 4);

  auto* raw = dynamic_cast<TKVPolygon*>(target.get());
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->AssignPoints(makePolygon(UnitSquare)->GetPoints(), true));
  EXPECT_TRUE(target->Equal(makePolygon(UnitSquare)));
  EXPECT_FALSE(target->GetIsAllowSelfCrossing());
  EXPECT_FALSE(raw->AssignPoints(nullptr, true));
}

TEST(PolygonList, TextsCopiesAndNearestPoint) {
  FormatSettings().DecimalSeparator = '.';
  IPtr<IKVPolygonList> list = Make<TKVPolygonList>();
  EXPECT_EQ(list->AsText(), "[]");
  list->Add(makePolygon({{0, 0}, {1, 0}, {1, 1}}));
  list->Add(makePolygon({{5, 5}, {6, 5}, {6, 6}}));
  EXPECT_EQ(list->AsText(),
            "[{(X=0.00; Y=0.00) | (X=1.00; Y=0.00) | (X=1.00; Y=1.00)}|| "
            "{(X=5.00; Y=5.00) | (X=6.00; Y=5.00) | (X=6.00; Y=6.00)}]");

  IPtr<IKVPolygonList> copies = list->Clone(true);
  EXPECT_EQ(copies->GetCount(), 2);
  EXPECT_FALSE(SameObject(copies->GetItem(1)->GetPoints()->GetItem(0), list->GetItem(1)->GetPoints()->GetItem(0)));
  IPtr<IKVPolygon> sharing = list->AddCopyOf(list->GetItem(0), false);
  EXPECT_TRUE(SameObject(sharing->GetPoints()->GetItem(2), list->GetItem(0)->GetPoints()->GetItem(2)));
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_FALSE(list->AddCopyOf(nullptr, false));

  IPtr<IKVPolygonList> assigned = Make<TKVPolygonList>();
  EXPECT_TRUE(assigned->Assign(list));
  EXPECT_EQ(assigned->GetCount(), 3);
  EXPECT_TRUE(assigned->GetItem(1)->Equal(list->GetItem(1)));

  // The nearest foot over all polygons: (6.5, 5.5) is 0.5 from the second triangle.
  IPtr<IKVPoint> foot = list->GetNearestPointOnBound(6.5, 5.5);
  ASSERT_TRUE(foot);
  EXPECT_DOUBLE_EQ(foot->GetX(), 6);
  EXPECT_DOUBLE_EQ(foot->GetY(), 5.5);
  IPtr<IKVPoint> added = list->AddNearestPointOnBound(Make<TKVPoint>(6.5, 5.5));
  EXPECT_TRUE(SameObject(list->GetItem(1)->GetPoints()->GetItem(2), added));
}

TEST(PolygonRules, DeleteWrongPolygonsRemovesOnlyThoseBelowThreeVertices) {
  IPtr<IKVPolygonList> list = makePolygons({{{0, 0}, {1, 1}}, {{2, 2}, {2, 2}, {2, 2}}, {{0, 0}}, Square2});
  PolygonHelper()->DeleteWrongPolygons(list);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(0)->GetPoints()->GetCount(), 3);
}

TEST(PolygonRules, MakePointsUniqueSharesTheFirstSquaresCorners) {
  IPtr<IKVPolygonList> list = makePolygons({Square2, {{2.0004, -0.0003}, {4, 0}, {4, 2}, {1.9996, 2.0002}}});
  const IPtr<IKVPointList> first = list->GetItem(0)->GetPoints();
  PolygonHelper()->MakePointsUnique(list, 0.001);
  const IPtr<IKVPointList> second = list->GetItem(1)->GetPoints();
  EXPECT_TRUE(SameObject(second->GetItem(0), first->GetItem(1)));
  EXPECT_TRUE(SameObject(second->GetItem(3), first->GetItem(2)));
  EXPECT_DOUBLE_EQ(second->GetItem(0)->GetX(), 2);
  // Farther apart than Eps: separate.
  IPtr<IKVPolygonList> apart = makePolygons({Square2, {{2.01, 0}, {4, 0}, {4, 2}, {2.01, 2}}});
  PolygonHelper()->MakePointsUnique(apart, 0.001);
  EXPECT_FALSE(SameObject(apart->GetItem(1)->GetPoints()->GetItem(0), apart->GetItem(0)->GetPoints()->GetItem(1)));
  // 0.8 mm off along each axis, 1.13 mm apart: one point along each axis, two by distance.
  for (const bool isByDistance : {false, true}) {
    IPtr<IKVPolygonList> diagonal = makePolygons({Square2, {{2.0008, 0.0008}, {4, 0}, {4, 2}, {2, 2}}});
    TPolygonRules::MakePointsUnique(diagonal, 0.001, isByDistance);
    EXPECT_EQ(SameObject(diagonal->GetItem(1)->GetPoints()->GetItem(0), diagonal->GetItem(0)->GetPoints()->GetItem(1)),
              !isByDistance);
  }
}

// Without a tolerance, vertices merge when they are one point by the rounding of their coordinates, alike in every
// frame (origin and site, turned, km/m/mm): a corner computed twice, a unit of the last place apart, is one point;
// corners 3 µm or 1 mm apart are two, at the site too.
TEST(PolygonRules, MakePointsUniqueWithoutToleranceMergesAlikeInEveryFrame) {
  const struct {
    double Apart;  // m, along an odd direction; 0: the same corner a unit of the last place off
    bool IsMerged;
  } cases[] = {{0, true}, {3e-6, false}, {1e-3, false}};
  for (const auto& c : cases)
    for (const test::TTestFrame& f : test::testFrames())
      for (const bool isPlain : {false, true}) {
        const auto at = [&](double x, double y) {
          const TPoint2D p = f.Map(x, y);
          return std::pair{p.X, p.Y};
        };
        std::pair<double, double> corner = at(2 + c.Apart * 0.6, c.Apart * 0.8);
        if (c.Apart == 0) corner = {std::nextafter(corner.first, 1e300), std::nextafter(corner.second, -1e300)};
        IPtr<IKVPolygonList> list =
            makePolygons({{at(0, 0), at(2, 0), at(2, 2), at(0, 2)}, {corner, at(4, 0), at(4, 2), at(2, 2)}});
        if (isPlain)
          TPolygonRules::MakePointsUniquePlain(list, 0);
        else
          TPolygonRules::MakePointsUnique(list, 0);
        const IPtr<IKVPointList> first = list->GetItem(0)->GetPoints(), second = list->GetItem(1)->GetPoints();
        EXPECT_TRUE(SameObject(second->GetItem(3), first->GetItem(2)));  // computed alike: always one
        EXPECT_EQ(SameObject(second->GetItem(0), first->GetItem(1)), c.IsMerged)
            << c.Apart << " m apart at (" << f.OriginX << ", " << f.OriginY << ") turned " << f.Angle << " unit "
            << f.Unit << (isPlain ? " plain" : "");
      }
}

// The indexed merging against the plain comparison of every vertex with every later one, on crowded random
// vertex sets (chains of near points, repeated objects, collapsing polygons).
TEST(PolygonRules, MakePointsUniqueMatchesThePlainComparison) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> coordinate(0, 12);
  std::uniform_int_distribution<int> jitter(-3, 3);
  for (int run = 0; run < 60; ++run) {
    std::vector<TCoords> polygons;
    const int count = 1 + run % 6;
    for (int p = 0; p < count; ++p) {
      TCoords c;
      const int n = 2 + int(random() % 6);
      for (int k = 0; k < n; ++k)
        c.push_back({coordinate(random) * 0.5 + jitter(random) * 1e-4, coordinate(random) * 0.5 + jitter(random) * 1e-4});
      polygons.push_back(c);
    }
    const double eps = run % 3 == 0 ? 0 : 2.5e-4;
    IPtr<IKVPolygonList> fast = makePolygons(polygons), plain = makePolygons(polygons);
    if (run % 4 == 1) fast->GetItem(0)->SetIsAllowSelfCrossing(false), plain->GetItem(0)->SetIsAllowSelfCrossing(false);
    const bool isByDistance = run % 2 == 1;
    TPolygonRules::MakePointsUnique(fast, eps, isByDistance);
    TPolygonRules::MakePointsUniquePlain(plain, eps, isByDistance);
    ASSERT_EQ(fast->GetCount(), plain->GetCount()) << "run " << run;
    // Same coordinates and the same sharing pattern of point objects.
    std::vector<IInterface*> fastObjects, plainObjects;
    for (int32_t i = 0; i < fast->GetCount(); ++i) {
      ASSERT_EQ(coordsOf(fast->GetItem(i)), coordsOf(plain->GetItem(i))) << "run " << run << " polygon " << i;
      for (auto& p : fast->GetItem(i)->GetPoints()->ToArray()) fastObjects.push_back(Identity(p));
      for (auto& p : plain->GetItem(i)->GetPoints()->ToArray()) plainObjects.push_back(Identity(p));
    }
    for (size_t a = 0; a < fastObjects.size(); ++a)
      for (size_t b = a + 1; b < fastObjects.size(); ++b)
        ASSERT_EQ(fastObjects[a] == fastObjects[b], plainObjects[a] == plainObjects[b]) << "run " << run;
  }
}

TEST(PolygonHelper, ProjectPolygonOnLine) {
  IPtr<IKVPolygon> square = makePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  auto intervals = [&](double x1, double y1, double x2, double y2) {
    std::vector<std::pair<double, double>> result;
    IPtr<IKVLine1DList> list = PolygonHelper()->ProjectPolygonOnLine(square, Make<TKVLine>(x1, y1, x2, y2));
    if (!list) return std::vector<std::pair<double, double>>{{-1, -1}};
    for (auto& i : list->ToArray()) result.push_back({i->GetX1(), i->GetX2()});
    return result;
  };
  auto across = intervals(-1, 2, 5, 2);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_DOUBLE_EQ(across[0].first, 1.0 / 6);
  EXPECT_DOUBLE_EQ(across[0].second, 5.0 / 6);
  EXPECT_EQ(intervals(1, 2, 3, 2), (std::vector<std::pair<double, double>>{{0, 1}}));
  // A line without length answers its whole range, inside the square or not.
  EXPECT_EQ(intervals(2, 3, 2, 3), (std::vector<std::pair<double, double>>{{0, 1}}));
  EXPECT_EQ(intervals(7, 7, 7, 7), (std::vector<std::pair<double, double>>{{0, 1}}));
  EXPECT_EQ(intervals(5, 5, 9, 9), (std::vector<std::pair<double, double>>{{-1, -1}}));  // nil: outside
}

TEST(PolygonHelper, ProjectPolygonOnLineThroughVertexMergesParameters) {
  IPtr<IKVPolygon> square = makePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Through the corner (0, 0) and out through the side x = 4 at (4, 2).
  IPtr<IKVLine1DList> list = PolygonHelper()->ProjectPolygonOnLine(square, Make<TKVLine>(-2.0, -1.0, 6.0, 3.0));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_NEAR(list->GetItem(0)->GetX1(), 0.25, 1e-12);
  EXPECT_NEAR(list->GetItem(0)->GetX2(), 0.75, 1e-12);
  // The diagonal through two corners.
  list = PolygonHelper()->ProjectPolygonOnLine(square, Make<TKVLine>(-1.0, -1.0, 5.0, 5.0));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_NEAR(list->GetItem(0)->GetX1(), 1.0 / 6, 1e-12);
  EXPECT_NEAR(list->GetItem(0)->GetX2(), 5.0 / 6, 1e-12);
  // Ending on the outline, from inside.
  list = PolygonHelper()->ProjectPolygonOnLine(square, Make<TKVLine>(2.0, 2.0, 4.0, 2.0));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_NEAR(list->GetItem(0)->GetX2(), 1, 1e-12);
}

TEST(PolygonHelper, LinesOfPolygonsAndTheirCrossings) {
  IPtr<IKVPolygonList> polygons = makePolygons({Square2, {{5, 5}, {6, 5}, {6, 6}}});
  IPtr<IKVLineList> lines = PolygonHelper()->GetLinesOfPolygons(polygons);
  ASSERT_EQ(lines->GetCount(), 7);
  EXPECT_DOUBLE_EQ(lines->GetItem(3)->GetX1(), 0);
  EXPECT_DOUBLE_EQ(lines->GetItem(3)->GetY1(), 2);
  EXPECT_DOUBLE_EQ(lines->GetItem(3)->GetY2(), 0);
  EXPECT_FALSE(SameObject(lines->GetItem(0)->GetPoint1(), polygons->GetItem(0)->GetPoints()->GetItem(0)));

  IPtr<IKVLineList> star = Make<TKVLineList>();
  star->AddNew(0, 0, 2, 2);
  star->AddNew(0, 2, 2, 0);
  star->AddNew(1, -1, 1, 3);
  IPtr<IKVPointList> crosses = PolygonHelper()->GetLineCrosses(star, false, false);
  ASSERT_EQ(crosses->GetCount(), 1);
  EXPECT_DOUBLE_EQ(crosses->GetItem(0)->GetX(), 1);
  EXPECT_DOUBLE_EQ(crosses->GetItem(0)->GetY(), 1);
}
