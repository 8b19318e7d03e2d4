// Underlay layers, groups and the collection: collected points and bounds, transforms of what the last
// Refresh collected, the nearest point with its tie rules (and against a brute-force search), containment and
// distance on bounds, captions, clones and the aux data root.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "RuvoltCore.AuxData.Geometry.h"
#include "RuvoltCore.AuxData.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using common::test::TNotifierFixture;

namespace {

using TXY = std::pair<double, double>;

// Keeps the list's order, so a comparison checks the sequence of the points as well as their
// places. Object identity is lost here; tests that need the very same object use SameObject.
std::vector<TXY> coords(const IPtr<IKVPointList>& List) {
  std::vector<TXY> r;
  for (const auto& p : List->ToArray()) r.emplace_back(p->GetX(), p->GetY());
  return r;
}

// The size is asserted first because the loop indexes Expected by Actual's size. The assertion
// leaves only this helper, so the calling test runs on. The tolerance is absolute and meant for
// small coordinates: at 5e5 neighbouring doubles are already about 6e-11 apart.
void expectNear(const std::vector<TXY>& Actual, const std::vector<TXY>& Expected) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t i = 0; i < Actual.size(); ++i) {
    EXPECT_NEAR(Actual[i].first, Expected[i].first, 1e-12) << "point " << i;
    EXPECT_NEAR(Actual[i].second, Expected[i].second, 1e-12) << "point " << i;
  }
}

// Notifier and Recorder come from the base, which is constructed before the members, so Layer can
// take Notifier in its initializer. Each test gets a fixture of its own and so starts with an
// empty Layer.
struct AuxGeometryTest : TNotifierFixture, ::testing::Test {
  IPtr<IAuxGeometry> Layer = Make<TAuxGeometry>(Notifier);

  // A layer with one segment (X1, Y1)-(X2, Y2), refreshed.
  IPtr<IAuxGeometry> layerWithBox(double X1, double Y1, double X2, double Y2) {
    // Separate from the fixture's Layer. The segment is the diagonal of the wanted box, and
    // Refresh is what turns it into a bound; without it containment and distance would have
    // nothing to work on.
    IPtr<IAuxGeometry> layer = Make<TAuxGeometry>(Notifier);
    layer->GetLines()->AddNew(X1, Y1, X2, Y2);
    layer->Refresh();
    return layer;
  }
};

// Before the first Refresh the collected points and the bound are null, not empty. Containment is
// then false in both modes even for a huge rectangle, and the distance is NaN.
TEST_F(AuxGeometryTest, NewLayerHasNothingDerivedAndIsSilentItself) {
  EXPECT_FALSE(Layer->GetAllPoints());
  EXPECT_FALSE(Layer->GetBound());
  EXPECT_FALSE(Layer->GetNearestPoint(0, 0));
  EXPECT_FALSE(Layer->IsContainedIn(-1e9, -1e9, 1e9, 1e9, false));
  EXPECT_FALSE(Layer->IsContainedIn(-1e9, -1e9, 1e9, 1e9, true));
  EXPECT_TRUE(std::isnan(Layer->DistanceTo(0, 0)));
  // Transforms work on what Refresh collected, so here they have nothing to move, and they must
  // not start a collection themselves: GetAllPoints stays null afterwards.
  Layer->Translate(1, 1);
  Layer->Rotate(0, 0, 1);
  EXPECT_FALSE(Layer->GetAllPoints());
  EXPECT_EQ(Layer->GetTypeName(), "Слой");
  // The layer reports nothing itself; its lists report through the notifier.
  EXPECT_EQ(Layer->GetNotifier(), nullptr);
  EXPECT_EQ(Layer->GetID(), -1);
  EXPECT_EQ(Layer->GetLines()->GetNotifier(), Notifier);
  EXPECT_EQ(Layer->GetPolygons()->GetNotifier(), Notifier);
  // Emptied so that the two checks below see only what SetName and then AddNew send.
  Recorder->Events.clear();
  Layer->SetName("A");
  EXPECT_TRUE(Recorder->Events.empty());
  Layer->GetPoints()->AddNew(1, 1);
  EXPECT_FALSE(Recorder->Events.empty());

  // Refreshing a layer without primitives gives an empty point list but still no bound. A null
  // list therefore means "never refreshed" and an empty one "refreshed, nothing found".
  Layer->GetPoints()->Clear();
  Layer->Refresh();
  ASSERT_TRUE(Layer->GetAllPoints());
  EXPECT_EQ(Layer->GetAllPoints()->GetCount(), 0);
  EXPECT_FALSE(Layer->GetBound());
}

TEST_F(AuxGeometryTest, RefreshCollectsEveryPointObjectOnceInPrimitiveOrderAndBoundsCirclesByExtent) {
  IPtr<IKVPoint> free = Layer->GetPoints()->AddNew(10, 0);
  IPtr<IKVLine> line = Layer->GetLines()->AddNew(1, 1, 2, 2);
  // A second line sharing the first line's end object, and one whose end only lies at the same place.
  Layer->GetLines()->AddNew(line->GetPoint2(), Layer->GetPoints()->CreateNew(3, 3), false);
  Layer->GetLines()->AddNew(2, 2, 4, 4);
  IPtr<IKVCircle> circle = Layer->GetCircles()->AddNew(0, 0, 2);
  Layer->GetTexts()->AddNew(-5, 1, -4, 1, 0.5, "B");
  IPtr<IAuxPolygon> polygon = Layer->GetPolygons()->AddNew();
  polygon->GetPoints()->AddNew(0, 7);
  polygon->GetPoints()->AddNew(1, 7);
  // The bound joins extremes of different primitives: x runs from -5 (the text) to 10 (the free
  // point), y from -2 (the circle's extent) to 7 (the polygon).
  Layer->Refresh();
  // Eleven entries: one free point, two ends of the first line, only (3, 3) from the second since
  // its start is already collected, two from the third, then the circle, two text points and two
  // polygon points. (2, 2) appears twice because duplicates are recognised by object, not by
  // coordinates.
  expectNear(coords(Layer->GetAllPoints()), {{10, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {4, 4}, {0, 0}, {-5, 1},
                                             {-4, 1}, {0, 7}, {1, 7}});
  EXPECT_TRUE(SameObject(Layer->GetAllPoints()->GetItem(0), free));
  // The circle itself stands in the list as its centre point, so a transform of the collected
  // points moves the circle.
  EXPECT_TRUE(SameObject(Layer->GetAllPoints()->GetItem(6), circle));
  // Circles by their extent (down to -2), texts by their two points.
  expectNear(coords(Layer->GetBound()->GetPoints()), {{-5, -2}, {-5, 7}, {10, 7}, {10, -2}});
  EXPECT_EQ(Layer->GetBound()->GetNotifier(), nullptr);
}

// Fixes the corner order other tests rely on: (min, min), (min, max), (max, max), (max, min). The
// point list holds only the centre, so the bound cannot be derived from the collected points
// alone.
TEST_F(AuxGeometryTest, CircleBoundCornersInOrder) {
  IPtr<IKVCircle> circle = Layer->GetCircles()->AddNew(0, 0, 2);
  Layer->Refresh();
  ASSERT_EQ(Layer->GetAllPoints()->GetCount(), 1);
  EXPECT_TRUE(SameObject(Layer->GetAllPoints()->GetItem(0), circle));
  expectNear(coords(Layer->GetBound()->GetPoints()), {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}});
  // Scaling acts on the centre only; the radius stays 2 even with unequal factors.
  Layer->Scale(1, 1, 2, 3);
  EXPECT_EQ(circle->GetR(), 2);
}

// Moving line by line would shift a shared end twice. Going over the collected objects moves a's
// end, which is also b's start, from 1 to 2 just once.
TEST_F(AuxGeometryTest, TranslateMovesEachCollectedObjectOnceAndNotLaterAdditions) {
  IPtr<IKVLine> a = Layer->GetLines()->AddNew(0, 0, 1, 0);
  IPtr<IKVLine> b = Layer->GetLines()->AddNew(a->GetPoint2(), Layer->GetPoints()->CreateNew(2, 0), false);
  IPtr<IKVLine> c = Layer->GetLines()->AddNew(2, 0, 3, 0);  // its Point1 lies where b's Point2 lies
  Layer->Refresh();
  // Added after Refresh, so it is not among the collected objects: Translate leaves it at 5 and
  // the bound does not reach it.
  IPtr<IKVLine> late = Layer->GetLines()->AddNew(5, 5, 6, 6);
  Layer->Translate(1, 0);
  EXPECT_EQ(a->GetX2(), 2);  // the shared object moved once
  EXPECT_EQ(b->GetX1(), 2);
  EXPECT_EQ(b->GetX2(), 3);  // both objects at one place moved
  EXPECT_EQ(c->GetX1(), 3);
  EXPECT_EQ(late->GetX1(), 5);
  // The lines lie on y = 0, so the bound has no height and its corners coincide in pairs. It ran
  // from 0 to 3 and moved along with the points to 1 to 4.
  expectNear(coords(Layer->GetBound()->GetPoints()), {{1, 0}, {1, 0}, {4, 0}, {4, 0}});
}

TEST_F(AuxGeometryTest, RotateScaleAndTransformFollowTheirFormulas) {
  IPtr<IKVPoint> p = Layer->GetPoints()->AddNew(1, 0);
  Layer->GetPoints()->AddNew(0, 0);
  Layer->Refresh();
  // A positive angle turns clockwise with y pointing up: (1, 0) goes to (0, -1). The cosine of the
  // rounded π/2 is not exactly zero, hence the small tolerance below.
  Layer->Rotate(0, 0, std::numbers::pi / 2);
  EXPECT_NEAR(p->GetX(), 0, 1e-15);
  EXPECT_NEAR(p->GetY(), -1, 1e-15);
  // The bound turned with the points: no longer what a Refresh would give.
  expectNear(coords(Layer->GetBound()->GetPoints()), {{0, 0}, {0, 0}, {0, -1}, {0, -1}});

  p->SetData(2, 2);
  // Each coordinate is scaled about the centre (1, 1) by its own factor: 1 + (2 - 1) · 2 = 3 and 1
  // + (2 - 1) · 3 = 4. The point was changed in place by SetData, so no new Refresh is needed for
  // it to be moved.
  Layer->Scale(1, 1, 2, 3);
  EXPECT_DOUBLE_EQ(p->GetX(), 3);
  EXPECT_DOUBLE_EQ(p->GetY(), 4);

  // The coefficients go row by row: x' = 1·3 + 0·4 + 5 = 8 and y' = 0·3 + 1·4 + 0 = 4. The last
  // row (7, 8, 9) has no effect; there is no division by a third coordinate.
  Layer->Transform(1, 0, 5, 0, 1, 0, 7, 8, 9);
  EXPECT_DOUBLE_EQ(p->GetX(), 8);
  EXPECT_DOUBLE_EQ(p->GetY(), 4);
}

// Expected nearest point of each case; nothing when Expected is empty.
struct TNearestCase {
  const char* Name;
  std::vector<TXY> Points;
  std::vector<std::pair<TXY, TXY>> Lines;
  TXY Query;
  // A vector used as an optional value: only the first element is read.
  std::vector<TXY> Expected;
};

// Free points are considered before lines, each in list order, and a later candidate wins only
// when it is nearer. For the foot on the segment, (0, 4) projects onto (0, 0)-(4, 4) at t = 16 /
// 32 = 0.5, giving (2, 2).
TEST_F(AuxGeometryTest, NearestPointTieRules) {
  const std::vector<TNearestCase> cases = {
      {"free point before a line at the same distance", {{0, 1}}, {{{-1, -1}, {1, -1}}}, {0, 0}, {{0, 1}}},
      {"earlier line before a later one", {}, {{{-1, 1}, {1, 1}}, {{-1, -1}, {1, -1}}}, {0, 0}, {{0, 1}}},
      {"later line when it is nearer", {}, {{{-1, 1}, {1, 1}}, {{-1, -0.5}, {1, -0.5}}}, {0, 0}, {{0, -0.5}}},
      {"earlier free point before a later one", {{3, 4}, {-3, 4}, {4, 3}}, {}, {0, 0}, {{3, 4}}},
      {"foot on the segment", {}, {{{0, 0}, {4, 4}}}, {0, 4}, {{2, 2}}},
      {"beyond the segment's end: that end", {}, {{{0, 0}, {1, 0}}}, {5, 1}, {{1, 0}}},
      {"before the segment's start: that end", {}, {{{0, 0}, {1, 0}}}, {-5, 1}, {{0, 0}}},
      {"ends within the resolution: Point1", {}, {{{2, 0}, {2 + 1e-13, 0}}}, {5, 0}, {{2, 0}}},
      {"vertical segment at site coordinates",
       {},
       {{{500000.3, 6000000.1}, {500000.3, 6000010.1}}},
       {500003.3, 6000005.1},
       {{500000.3, 6000005.1}}},
      {"no points and no lines", {}, {}, {0, 0}, {}},
  };
  for (const auto& c : cases) {
    // A new layer for each case, so that primitives of earlier cases do not compete. It is not
    // refreshed, as the search does not need it.
    IPtr<IAuxGeometry> layer = Make<TAuxGeometry>(Notifier);
    for (auto [x, y] : c.Points) layer->GetPoints()->AddNew(x, y);
    for (auto [p1, p2] : c.Lines) layer->GetLines()->AddNew(p1.first, p1.second, p2.first, p2.second);
    IPtr<IKVPoint> r = layer->GetNearestPoint(c.Query.first, c.Query.second);
    // Must leave the iteration here: the checks below read Expected[0] and dereference the result.
    if (c.Expected.empty()) {
      EXPECT_FALSE(r) << c.Name;
      continue;
    }
    ASSERT_TRUE(r) << c.Name;
    // Near y = 6e6 neighbouring doubles are about 9.3e-10 apart, so 1e-9 allows roughly one step
    // of rounding there.
    EXPECT_NEAR(r->GetX(), c.Expected[0].first, 1e-9) << c.Name;
    EXPECT_NEAR(r->GetY(), c.Expected[0].second, 1e-9) << c.Name;
  }
}

// The circle's centre, a text point and the polygon's vertex all lie exactly at the query, so any
// of them would win at distance 0 if it were searched.
TEST_F(AuxGeometryTest, NearestPointIsANewPointAndIgnoresCirclesTextsAndPolygons) {
  Layer->GetCircles()->AddNew(0, 0, 1);
  Layer->GetTexts()->AddNew(0, 0, 1, 1, 1, "T");
  Layer->GetPolygons()->AddNew()->GetPoints()->AddNew(0, 0);
  EXPECT_FALSE(Layer->GetNearestPoint(0, 0));
  IPtr<IKVPoint> own = Layer->GetPoints()->AddNew(1, 1);
  IPtr<IKVPoint> a = Layer->GetNearestPoint(0, 0), b = Layer->GetNearestPoint(0, 0);
  ASSERT_TRUE(a && b);
  // The answer is a new object on each call, so changing it does not move the layer's own point.
  EXPECT_FALSE(SameObject(a, own));
  EXPECT_FALSE(SameObject(a, b));
  EXPECT_EQ(a->GetNotifier(), nullptr);
  EXPECT_EQ(a->GetID(), -1);
  // Searched over the current primitives, without a Refresh.
  own->SetData(0.5, 0);
  EXPECT_EQ(Layer->GetNearestPoint(0, 0)->GetX(), 0.5);
}

// The distance of the answer equals the least distance to every point and segment, measured independently
// in extended precision, near the origin and at site coordinates.
TEST_F(AuxGeometryTest, NearestPointDistanceEqualsBruteForceMinimum) {
  std::mt19937 rng(7);
  for (double origin : {0.0, 5e5}) {
    std::uniform_real_distribution<double> u(origin - 50, origin + 50);
    IPtr<IAuxGeometry> layer = Make<TAuxGeometry>(nullptr);
    std::vector<std::array<long double, 4>> segments;
    for (int i = 0; i < 200; ++i) {
      // Subtracting origin brings the draws back to -50 to 50, so each segment extends at most 10
      // in x and in y, at the site as well as near zero.
      const double x1 = u(rng), y1 = u(rng), x2 = x1 + (u(rng) - origin) / 5, y2 = y1 + (u(rng) - origin) / 5;
      layer->GetLines()->AddNew(x1, y1, x2, y2);
      segments.push_back({x1, y1, x2, y2});
    }
    for (int q = 0; q < 200; ++q) {
      const long double x = u(rng), y = u(rng);
      long double best = std::numeric_limits<long double>::infinity();
      for (const auto& s : segments) {
        const long double dx = s[2] - s[0], dy = s[3] - s[1];
        // Parameter of the foot of the perpendicular along the segment; clamping it to 0 to 1
        // replaces a foot beyond an end by that end. The division needs a segment with a length.
        long double t = ((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0L, 1.0L);
        best = std::min(best, std::hypot(s[0] + t * dx - x, s[1] + t * dy - y));
      }
      IPtr<IKVPoint> r = layer->GetNearestPoint(double(x), double(y));
      ASSERT_TRUE(r);
      // Distances are compared, not points, since two segments may be almost equally near. The
      // tolerance leaves room for the rounding of coordinates around 5e5.
      EXPECT_NEAR(double(std::hypot(r->GetX() - x, r->GetY() - y)), double(best), 1e-7) << "origin " << origin;
    }
  }
}

// The search skips segments whose box lies farther than the best so far; it must answer exactly what a scan
// over every point and segment gives, ties included: grid strokes with repeated and mirrored segments (many
// equal distances), unset ends, near the origin and at site coordinates.
TEST_F(AuxGeometryTest, SkippingSearchEqualsThePlainScan) {
  std::mt19937 rng(19);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& origin : {std::pair{0.0, 0.0}, std::pair{5e5, 6e6}}) {
    IPtr<IAuxGeometry> layer = Make<TAuxGeometry>(nullptr);
    std::uniform_int_distribution<int> cell(-20, 20), kind(0, 9);
    for (int i = 0; i < 400; ++i) {
      // The coarse grid makes coinciding points and equal distances frequent, which random real
      // coordinates would hardly ever give.
      const double x = origin.first + cell(rng) * 1.2, y = origin.second + cell(rng) * 0.1;
      switch (kind(rng)) {
        case 0: layer->GetPoints()->AddNew(x, y); break;
        case 1: layer->GetLines()->AddNew(x, y, nan, y); break;
        case 2: layer->GetLines()->AddNew(nan, y, x, y); break;
        case 3: layer->GetLines()->AddNew(x, y, x, y); break;
        default: layer->GetLines()->AddNew(x, y, x + cell(rng) * 0.6, y - cell(rng) * 0.1);
      }
      // About one time in ten the last line enters the list again as the same object, so both
      // entries have exactly equal distances.
      if (kind(rng) == 0) layer->GetLines()->Add(layer->GetLines()->GetItem(layer->GetLines()->GetCount() - 1));
    }
    std::uniform_int_distribution<int> q(-50, 50);
    for (int k = 0; k < 2000; ++k) {
      // The query steps are a quarter of the grid's step in x and half of it in y, so many queries
      // fall on grid points or midway between them, where ties arise.
      const double x = origin.first + q(rng) * 0.3, y = origin.second + q(rng) * 0.05;
      // Starting from infinity lets the first candidate with a finite distance win. The distance
      // of a point is kept squared, on the same scale as D of NearestOnSegment, because bd is
      // carried over from the points to the lines.
      double bx = nan, by = nan, bd = std::numeric_limits<double>::infinity();
      for (const auto& p : layer->GetPoints()->ToArray()) {
        const double d = (p->GetX() - x) * (p->GetX() - x) + (p->GetY() - y) * (p->GetY() - y);
        if (IsCloser(d, bd)) bx = p->GetX(), by = p->GetY(), bd = d;
      }
      for (const auto& l : layer->GetLines()->ToArray()) {
        const TNearestOnSegment n = NearestOnSegment(l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2(), x, y);
        if (IsCloser(n.D, bd)) bx = n.X, by = n.Y, bd = n.D;
      }
      IPtr<IKVPoint> r = layer->GetNearestPoint(x, y);
      ASSERT_TRUE(r);
      // Exact equality is intended: a tie settled in favour of another candidate shows here even
      // though its distance is the same.
      ASSERT_EQ(r->GetX(), bx) << "query " << k;
      ASSERT_EQ(r->GetY(), by) << "query " << k;
    }
  }
}

// The last argument selects the mode: false asks whether the bound lies wholly in the rectangle,
// true whether the two meet at all.
TEST_F(AuxGeometryTest, ContainmentAndDistanceOnTheBound) {
  IPtr<IAuxGeometry> layer = layerWithBox(0, 0, 4, 2);
  EXPECT_TRUE(layer->IsContainedIn(0, 0, 4, 2, false));  // bounds touching
  // The rectangle's corners may be given in any order; this one spans (-1, -1) to (5, 3).
  EXPECT_TRUE(layer->IsContainedIn(5, 3, -1, -1, false));
  EXPECT_FALSE(layer->IsContainedIn(0, 0, 3, 2, false));
  EXPECT_TRUE(layer->IsContainedIn(1, 0.5, 2, 1, true));   // inside, holding no vertex of the bound
  EXPECT_TRUE(layer->IsContainedIn(3, 1, 10, 10, true));   // holds a vertex
  EXPECT_FALSE(layer->IsContainedIn(5, 5, 10, 10, true));
  EXPECT_DOUBLE_EQ(layer->DistanceTo(2, 5), 3);
  // The distance is to the outline of the bound, so a point inside does not give 0: (2, 1) is 1
  // away from both y = 0 and y = 2.
  EXPECT_DOUBLE_EQ(layer->DistanceTo(2, 1), 1);
}

// Setting the colour it already has sends nothing. A real change sends two events, both with the
// polygon as their sender.
TEST_F(AuxGeometryTest, FillColorEventsOnlyOnAChange) {
  IPtr<IAuxPolygon> polygon = Layer->GetPolygons()->AddNew();
  EXPECT_EQ(polygon->GetFillColor(), 0u);
  EXPECT_EQ(polygon->GetNotifier(), Notifier);
  Recorder->Events.clear();
  polygon->SetFillColor(0);
  EXPECT_TRUE(Recorder->Events.empty());
  polygon->SetFillColor(0xFF00FFu);
  EXPECT_EQ(polygon->GetFillColor(), 0xFF00FFu);
  ASSERT_EQ(Recorder->Events.size(), 2u);
  for (const auto& e : Recorder->Events) {
    EXPECT_EQ(e.Sender, Identity(polygon));
    EXPECT_EQ(e.FieldID, 1);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Groups, the collection and the aux data

struct AuxGroupTest : AuxGeometryTest {
  // Takes the fixture's notifier, so changes of its groups arrive in Recorder.
  IPtr<IAuxGeometryCollection> Collection = Make<TAuxGeometryCollection>(Notifier);
};

TEST_F(AuxGroupTest, GroupsAreNumberedAndCaptionedAndReportTheirName) {
  IPtr<IAuxGeometryGroup> g1 = Collection->AddNew(), g2 = Collection->AddNew();
  EXPECT_EQ(g1->GetID(), 1);
  EXPECT_EQ(g2->GetID(), 2);
  IPtr<IGeometricObject> o1 = Supports<IGeometricObject>(g1);
  ASSERT_TRUE(o1);
  EXPECT_EQ(o1->GetShortCaption(), "Подложка 1");
  EXPECT_EQ(Supports<IModelObject>(g2)->GetFullCaption(), "Подложка 2");
  Recorder->Events.clear();
  o1->SetName("N");
  o1->SetName("N");
  EXPECT_EQ(o1->GetName(), "N");
  EXPECT_EQ(o1->GetShortCaption(), "N");
  EXPECT_EQ(o1->GetFullCaption(), "N: Подложка 1");
  // Four events from two calls: the second SetName repeats the name and is silent. The
  // notifications are nested, field 3 inside field 4, so the "after" events come in the reverse
  // order of the "before" ones.
  ASSERT_EQ(Recorder->Events.size(), 4u);
  const std::vector<std::pair<TNotifyType, int32_t>> expected = {
      {ntBeforeChange, 4}, {ntBeforeChange, 3}, {ntAfterChange, 3}, {ntAfterChange, 4}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Recorder->Events[i].Sender, Identity(g1));
    EXPECT_EQ(std::make_pair(Recorder->Events[i].NotifyType, Recorder->Events[i].FieldID), expected[i]);
  }
  // Layers added through a group are numbered in it and carry the notifier.
  IPtr<IAuxGeometry> l1 = g1->AddNew(), l2 = g1->AddNew();
  EXPECT_EQ(l1->GetID(), 1);
  EXPECT_EQ(l2->GetID(), 2);
  EXPECT_EQ(l2->GetPoints()->GetNotifier(), Notifier);
  // CreateNew only makes a layer; without being added it has the number -1 and the count stays 2.
  EXPECT_EQ(g1->CreateNew()->GetID(), -1);
  EXPECT_EQ(g1->GetCount(), 2);
}

TEST_F(AuxGroupTest, GroupBoundSpansTheLayerBounds) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  group->Refresh();
  EXPECT_FALSE(group->GetBound());
  EXPECT_TRUE(std::isnan(Supports<IGeometricObject>(group)->DistanceTo(0, 0)));
  group->Add(layerWithBox(0, 0, 1, 1));
  group->Add(layerWithBox(5, -2, 6, 0));
  // Never refreshed, so it has no bound. The group's Refresh joins the bounds its layers already
  // have and does not refresh them; otherwise the group's bound would reach (100, 100).
  IPtr<IAuxGeometry> unrefreshed = group->AddNew();
  unrefreshed->GetPoints()->AddNew(100, 100);
  group->Refresh();
  ASSERT_TRUE(group->GetBound());
  expectNear(coords(group->GetBound()->GetPoints()), {{0, -2}, {0, 1}, {6, 1}, {6, -2}});
  EXPECT_EQ(group->GetBound()->GetPoints()->GetNotifier(), Notifier);
  EXPECT_DOUBLE_EQ(Supports<IGeometricObject>(group)->DistanceTo(3, 4), 3);

  IPtr<IGeometricObject> g = Supports<IGeometricObject>(group);
  EXPECT_TRUE(g->IsContainedIn(-1, -3, 7, 2, false));
  // Cuts through the second layer's box, which ends at x = 6.
  EXPECT_FALSE(g->IsContainedIn(-1, -3, 5.5, 2, false));
  EXPECT_TRUE(g->IsContainedIn(5.2, -1.5, 5.4, -1, true));  // inside the second layer's bound
  EXPECT_FALSE(g->IsContainedIn(2, -1.5, 4, -1, true));     // in the group's bound, in no layer's
}

// With no bounded layer nothing contradicts "wholly inside", so that mode answers true, unlike a
// single unrefreshed layer, which answers false. The meeting mode needs at least one layer that
// meets the rectangle.
TEST_F(AuxGroupTest, GroupWithoutBoundedLayersIsWhollyInAnyRectangle) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  group->AddNew()->GetPoints()->AddNew(1, 1);
  IPtr<IGeometricObject> g = Supports<IGeometricObject>(group);
  EXPECT_TRUE(g->IsContainedIn(10, 10, 11, 11, false));
  EXPECT_FALSE(g->IsContainedIn(10, 10, 11, 11, true));
}

// The layer without primitives is passed over. (3, 4) and (-3, 4) are both 5 away, so the earlier
// layer wins until a later one offers a point at distance 1.
TEST_F(AuxGroupTest, GroupNearestPointOverLayersFirstLayerOnATie) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  EXPECT_FALSE(group->GetNearestPoint(0, 0));
  group->AddNew();
  group->AddNew()->GetPoints()->AddNew(3, 4);
  group->AddNew()->GetPoints()->AddNew(-3, 4);
  IPtr<IKVPoint> r = group->GetNearestPoint(0, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetX(), 3);
  EXPECT_EQ(r->GetY(), 4);
  group->AddNew()->GetPoints()->AddNew(0, 1);
  EXPECT_EQ(group->GetNearestPoint(0, 0)->GetY(), 1);
}

TEST_F(AuxGroupTest, TransformsMoveLayersAndBoundWithoutRefreshing) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  IPtr<IAuxGeometry> layer = layerWithBox(0, 0, 1, 1);
  group->Add(layer);
  group->Refresh();
  group->Rotate(0, 0, std::numbers::pi / 2);
  expectNear(coords(layer->GetAllPoints()),
             {{0, 0}, {1, -1}});
  expectNear(coords(group->GetBound()->GetPoints()), {{0, 0}, {1, 0}, {1, -1}, {0, -1}});
  // After the rotation the far point is (1, -1). Scaling doubles its x to 2, Transform adds (1, 1)
  // and Translate takes it off again, leaving (2, -1).
  group->Scale(0, 0, 2, 1);
  group->Transform(1, 0, 1, 0, 1, 1, 0, 0, 0);
  group->Translate(-1, -1);
  expectNear(coords(layer->GetAllPoints()), {{0, 0}, {2, -1}});
  expectNear(coords(layer->GetBound()->GetPoints()), {{0, 0}, {2, 0}, {2, -1}, {0, -1}});
}

TEST_F(AuxGroupTest, CloneSharesLayersButNotTheBound) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  Supports<IModelObject>(group)->SetName("N");
  IPtr<IAuxGeometry> layer = layerWithBox(0, 0, 1, 1);
  group->Add(layer);
  group->Refresh();
  IPtr<IAuxGeometryGroup> clone = group->Clone();
  EXPECT_EQ(clone->GetID(), -1);
  EXPECT_EQ(Supports<IModelObject>(clone)->GetName(), "");
  EXPECT_FALSE(clone->GetBound());
  ASSERT_EQ(clone->GetCount(), 1);
  EXPECT_TRUE(SameObject(clone->GetItem(0), layer));
  // The layer is shared, so moving the clone moves the original group's line too. The original's
  // bound is its own and keeps its old corners until it is refreshed.
  clone->Translate(10, 0);
  EXPECT_EQ(layer->GetLines()->GetItem(0)->GetX1(), 10);
  expectNear(coords(group->GetBound()->GetPoints()), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});

  IPtr<IAuxGeometryCollection> copy = Collection->Clone();
  ASSERT_EQ(copy->GetGroupCount(), 1);
  EXPECT_TRUE(SameObject(copy->GetItem(0), group));
}

TEST_F(AuxGroupTest, CollectionDataAccess) {
  IPtr<IAuxGeometryGroup> group = Collection->AddNew();
  group->AddNew();
  IPtr<IAuxGeometry> l1 = group->AddNew();
  Collection->AddNew();
  EXPECT_EQ(Collection->GetGroupCount(), 2);
  EXPECT_EQ(Collection->GetDataCount(0), 2);
  EXPECT_EQ(Collection->GetDataCount(1), 0);
  EXPECT_TRUE(SameObject(Collection->GetData(0, 1), l1));
  // Indices out of range, including one just past the end and any index into a group without
  // layers, give null, whereas GetDataCount throws for an unknown group.
  for (auto [g, d] : {std::pair{0, 5}, {0, 2}, {0, -1}, {-1, 0}, {2, 0}, {1, 0}})
    EXPECT_FALSE(Collection->GetData(g, d)) << g << ", " << d;
  try {
    Collection->GetDataCount(3);
    // Reached only if nothing was thrown; the try block is used so that the message can be checked
    // as well as the type.
    FAIL() << "no exception";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Argument out of range");
  }
  EXPECT_EQ(Collection->CreateNew()->GetID(), -1);
}

TEST_F(AuxGroupTest, NewAuxData) {
  IPtr<IAuxData> data = Make<TAuxData>(Notifier);
  ASSERT_TRUE(data->GetSectionData());
  // Repeated calls return the same object, so a caller may change the section data through the
  // getter. With no sections the active index is -1.
  EXPECT_TRUE(SameObject(data->GetSectionData(), data->GetSectionData()));
  EXPECT_EQ(data->GetSectionData()->GetSectionCount(), 0);
  EXPECT_EQ(data->GetSectionData()->GetActiveIndex(), -1);
  ASSERT_TRUE(data->GetGeometryCollection());
  EXPECT_EQ(data->GetGeometryCollection()->GetGroupCount(), 0);
  EXPECT_EQ(data->GetGeometryCollection()->GetNotifier(), Notifier);
  EXPECT_FALSE(data->GetGeometryCollection()->GetData(0, 0));
}

}  // namespace
