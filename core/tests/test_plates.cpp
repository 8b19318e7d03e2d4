// Plates and the plate list: defaults and events, points and contours of pieces that share vertices, cached
// bounds, the quasi-rectangle, hit tests, clones and plates made from drawn polygons, at the origin and at
// site coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "PolygonTestUtils.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Plate.h"
#include "TestRecorder.h"

using namespace common;
using namespace core;
using common::test::TCoords;
using common::test::TNotifierFixture;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The two places every geometric case runs at: the origin and a site of a real project.
struct TSite {
  double X, Y;
};
const TSite Sites[] = {{0, 0}, {512345.6, 6123456.7}};

TCoords shifted(const TCoords& C, const TSite& S) {
  TCoords r;
  for (auto [x, y] : C) r.push_back({x + S.X, y + S.Y});
  return r;
}

// Area by the shoelace formula in long double relative to the first vertex (the test's own measure).
double shoelace(const TCoords& C) {
  long double sum = 0;
  for (size_t i = 1; i + 1 < C.size(); ++i) {
    const long double ax = C[i].first - C[0].first, ay = C[i].second - C[0].second;
    const long double bx = C[i + 1].first - C[0].first, by = C[i + 1].second - C[0].second;
    sum += ax * by - bx * ay;
  }
  return double(std::fabs(sum) / 2);
}

// A polygon through the given point objects (shared with whoever else holds them).
IPtr<IKVPolygon> polygonOf(const std::vector<IPtr<IKVPoint>>& Points, const IPtr<INotifier>& Notifier = nullptr) {
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(Notifier);
  for (const auto& p : Points) polygon->GetPoints()->Add(p);
  return polygon;
}

IPtr<IInnerPlate> inner(const IPtr<IPlate>& Plate) { return Supports<IInnerPlate>(Plate); }

// Two unit squares side by side, sharing the two vertex objects of their common side.
IPtr<IPlate> twoSquares(const TSite& S, const IPtr<INotifier>& Notifier = nullptr) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  auto pt = [&](double x, double y) { return IPtr<IKVPoint>(Make<TKVPoint>(Notifier, x + S.X, y + S.Y)); };
  const auto a = pt(0, 0), b = pt(1, 0), c = pt(2, 0), d = pt(2, 1), e = pt(1, 1), f = pt(0, 1);
  plate->GetPolygons()->Add(polygonOf({a, b, e, f}, Notifier));
  plate->GetPolygons()->Add(polygonOf({b, c, d, e}, Notifier));
  return plate;
}

IPtr<IPlate> plateOf(const TCoords& C, const IPtr<INotifier>& Notifier = nullptr) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  plate->GetPolygons()->Add(common::test::makePolygon(C, Notifier));
  return plate;
}

const TCoords LShape = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

// Every vertex object of every polygon of every plate of the list.
std::vector<std::set<IInterface*>> vertexSets(const IPtr<IPlateList>& Plates) {
  std::vector<std::set<IInterface*>> r;
  for (const auto& plate : Plates->ToArray()) {
    std::set<IInterface*> s;
    for (const auto& polygon : plate->GetPolygons()->ToArray())
      for (const auto& p : polygon->GetPoints()->ToArray()) s.insert(Identity(p));
    r.push_back(s);
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Defaults and events

struct PlateTest : TNotifierFixture, ::testing::Test {};

TEST_F(PlateTest, NewPlateHasTheDefaultsAndNoGeometry) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  EXPECT_EQ(plate->GetZ(), 100.0);
  EXPECT_EQ(plate->GetPlateType(), ptRigid);
  EXPECT_EQ(plate->GetDefMod(), 3e10);
  EXPECT_EQ(plate->GetNu(), 0.3);
  EXPECT_EQ(plate->GetThickness(), 0.8);
  EXPECT_EQ(plate->GetID(), -1);
  EXPECT_EQ(plate->GetPolygons()->GetCount(), 0);
  EXPECT_EQ(plate->GetArea(), 0);
  auto in = inner(plate);
  ASSERT_TRUE(in);
  for (double v : {in->GetXMin(), in->GetXMax(), in->GetYMin(), in->GetYMax(), in->GetWidthX(), in->GetWidthY()})
    EXPECT_EQ(v, 0);
  // The quasi-rectangle of a plate without extent is empty rather than NaN.
  EXPECT_EQ(in->GetQuasiRectWidthX(), 0);
  EXPECT_EQ(in->GetQuasiRectWidthY(), 0);
  EXPECT_EQ(plate->DistanceTo(0, 0), Inf);
  EXPECT_FALSE(plate->IsContainPoint(0, 0));
  EXPECT_FALSE(plate->IsContainedIn(-1, -1, 1, 1, true));
  EXPECT_TRUE(plate->IsContainedIn(-1, -1, 1, 1, false));
  double a = -1, sx = -1, sy = -1;
  EXPECT_TRUE(plate->GetGeometricData(a, sx, sy));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  EXPECT_EQ(plate->GetAllPoints()->GetCount(), 0);
  EXPECT_EQ(plate->GetContours()->GetCount(), 0);
  EXPECT_EQ(plate->GetTypeName(), "Плита");
  plate->SetID(3);
  EXPECT_EQ(plate->GetShortCaption(), "Плита 3");
  EXPECT_TRUE(Recorder->Events.size() == 2);  // only the ID change
}

TEST_F(PlateTest, SettersFireTheirFieldIDOnlyForANewValue) {
  IPtr<IPlate> plate = Make<TPlate>(Notifier);
  struct TCase {
    int32_t FieldID;
    std::function<void(double)> Set;
  };
  const std::vector<TCase> cases = {{101, [&](double v) { plate->SetZ(v); }},
                                    {103, [&](double v) { plate->SetDefMod(v); }},
                                    {104, [&](double v) { plate->SetNu(v); }},
                                    {105, [&](double v) { plate->SetThickness(v); }}};
  for (const auto& c : cases) {
    Recorder->Events.clear();
    c.Set(7.5);
    c.Set(7.5);  // the same value: nothing
    c.Set(NaN);
    c.Set(NaN);  // NaN over NaN: nothing
    c.Set(2);    // a number over NaN
    ASSERT_EQ(Recorder->Events.size(), 6u) << c.FieldID;
    for (size_t i = 0; i < 6; ++i) {
      const auto& e = Recorder->Events[i];
      EXPECT_EQ(e.Sender, Identity(plate));
      EXPECT_EQ(e.NotifyType, i % 2 == 0 ? ntBeforeChange : ntAfterChange);
      EXPECT_EQ(e.FieldID, c.FieldID);
    }
  }
  EXPECT_EQ(plate->GetZ(), 2);
  EXPECT_EQ(plate->GetThickness(), 2);

  Recorder->Events.clear();
  Recorder->OnEvent = [](const test::TEventRec& e) { EXPECT_EQ(*static_cast<TPlateType*>(e.Param), ptFlexible); };
  plate->SetPlateType(ptFlexible);
  plate->SetPlateType(ptFlexible);
  Recorder->OnEvent = nullptr;
  EXPECT_EQ(Recorder->FieldIDs(), (std::vector<int32_t>{102, 102}));

  // Without a notifier the values change silently.
  IPtr<IPlate> silent = Make<TPlate>(nullptr);
  Recorder->Events.clear();
  silent->SetZ(5);
  EXPECT_EQ(silent->GetZ(), 5);
  EXPECT_TRUE(Recorder->Events.empty());
}

namespace {

// A notifier that is not the library's own class: it hands everything to one.
class TForwardingNotifier : public TInterfacedObject, public virtual INotifier {
 public:
  RV_INTERFACES(TInterfacedObject, INotifier)
  IPtr<ISubscriberList> GetSubscribers() override { return FInner->GetSubscribers(); }
  void SetSubscribers(const IPtr<ISubscriberList>& Value) override { FInner->SetSubscribers(Value); }
  void DoEvent(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
               int32_t FieldID, void* Param) override {
    FInner->DoEvent(Sender, NotifyType, ElemID, ElemIndex, FieldID, Param);
  }
  void Lock() override { FInner->Lock(); }
  void Unlock(bool IsHandleIfNeed) override { FInner->Unlock(IsHandleIfNeed); }

 private:
  IPtr<INotifier> FInner = Make<TNotifier>();
};

}  // namespace

// Each plate subscribed to the notifier only to forget its bounds, so every event of a rebuild was delivered
// to every plate and opening thousands of plates took minutes. A plate now compares the notifier's event count:
// it joins no subscriber list, and its bounds follow every change, even one made while the notifier was locked
// and released without a replay (a subscriber never hears of that one).
TEST_F(PlateTest, EveryEventWasDeliveredToEveryPlate) {
  const int32_t before = Notifier->GetSubscribers()->GetCount();
  std::vector<IPtr<IPlate>> plates;
  for (int32_t i = 0; i < 20; ++i)
    plates.push_back(plateOf(shifted({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {512000.0 + 10 * i, 6123000}), Notifier));
  EXPECT_EQ(Notifier->GetSubscribers()->GetCount(), before);
  auto in = inner(plates[7]);
  EXPECT_EQ(in->GetXMax(), 512074);
  {
    TNotifierLock lock(Notifier);
    plates[7]->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1)->SetX(512077);
    EXPECT_EQ(in->GetXMax(), 512077) << "a change under a lock";
  }
  plates[7]->Translate(-1, 0);
  EXPECT_EQ(in->GetXMax(), 512076);
  EXPECT_EQ(in->GetWidthX(), 7);
  // A plate under a notifier of another kind subscribes as before, follows what it hears, and leaves when it dies.
  const IPtr<INotifier> other = Make<TForwardingNotifier>();
  {
    IPtr<IPlate> plate = plateOf({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, other);
    EXPECT_EQ(other->GetSubscribers()->GetCount(), 1);
    EXPECT_EQ(inner(plate)->GetXMax(), 4);
    plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1)->SetX(5);
    EXPECT_EQ(inner(plate)->GetXMax(), 5);
  }
  EXPECT_EQ(other->GetSubscribers()->GetCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

TEST(PlateGeometry, TwoSquaresSharingASide) {
  for (const TSite& s : Sites) {
    SCOPED_TRACE(s.X);
    IPtr<IPlate> plate = twoSquares(s);
    EXPECT_DOUBLE_EQ(plate->GetArea(), 2);
    EXPECT_EQ(plate->GetAllPoints()->GetCount(), 8);
    const IPtr<IKVPointList> unique = plate->GetUniquePoints();
    ASSERT_EQ(unique->GetCount(), 6);
    // The plate's own point objects, in order of first appearance.
    EXPECT_TRUE(SameObject(unique->GetItem(0), plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(0)));
    EXPECT_TRUE(SameObject(unique->GetItem(4), plate->GetPolygons()->GetItem(1)->GetPoints()->GetItem(1)));
    const IPtr<IKVPolygonList> contours = plate->GetContours();
    ASSERT_EQ(contours->GetCount(), 1);
    const TCoords outline = common::test::coordsOf(contours->GetItem(0));
    EXPECT_NEAR(shoelace(outline), 2, 1e-9);
    for (auto [x, y] : outline) {
      EXPECT_TRUE(x == s.X || x == s.X + 1 || x == s.X + 2);
      EXPECT_TRUE(y == s.Y || y == s.Y + 1);
    }
    EXPECT_EQ(plate->GetAllContourPoints()->GetCount(), int32_t(outline.size()));
    // Both the shared side's vertices are on the outline only if it kept collinear corners; the rectangle's
    // four corners always are.
    EXPECT_GE(outline.size(), 4u);

    double a, sx, sy;
    ASSERT_TRUE(plate->GetGeometricData(a, sx, sy));
    EXPECT_NEAR(a, 2, 1e-9 * std::max(1.0, s.Y));
    EXPECT_NEAR(sy / a, s.X + 1, 1e-6);  // centroid of the 2 x 1 rectangle
    EXPECT_NEAR(sx / a, s.Y + 0.5, 1e-6);

    auto in = inner(plate);
    EXPECT_EQ(in->GetXMin(), s.X);
    EXPECT_EQ(in->GetXMax(), s.X + 2);
    EXPECT_EQ(in->GetYMax(), s.Y + 1);
    EXPECT_EQ(in->GetWidthX(), 2);
    EXPECT_EQ(in->GetWidthY(), 1);
    EXPECT_TRUE(plate->IsContainPoint(s.X + 1, s.Y + 0.5));  // on the shared side
    EXPECT_TRUE(plate->IsContainPoint(s.X + 1.5, s.Y + 0.5));
    EXPECT_FALSE(plate->IsContainPoint(s.X + 2.5, s.Y + 0.5));
    EXPECT_NEAR(plate->DistanceTo(s.X + 3, s.Y + 0.5), 1, 1e-9);
  }
}

TEST(PlateGeometry, QuasiRectangleKeepsAreaAndAspect) {
  for (const TSite& s : Sites) {
    SCOPED_TRACE(s.X);
    auto l = inner(plateOf(shifted(LShape, s)));
    EXPECT_NEAR(l->GetQuasiRectWidthX(), 4 * std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(l->GetQuasiRectWidthY(), 3.4641016151377544, 1e-9);
    auto r = inner(plateOf(shifted({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, s)));
    EXPECT_NEAR(r->GetQuasiRectWidthX(), 4, 1e-9);
    EXPECT_NEAR(r->GetQuasiRectWidthY(), 2, 1e-9);
  }
  // Random star-shaped polygons: product = area, ratio = the bounding box's, against the test's own measures.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> radius(0.5, 30), stretch(0.2, 5);
  for (int k = 0; k < 200; ++k) {
    const TSite& s = Sites[k % 2];
    const int n = 3 + k % 9;
    const double sy = stretch(rng);
    TCoords c;
    for (int i = 0; i < n; ++i) {
      const double angle = 2 * std::numbers::pi * (i + 0.5 * (k % 3) / 3.0) / n;
      const double r = radius(rng);
      c.push_back({s.X + r * std::cos(angle), s.Y + sy * r * std::sin(angle)});
    }
    double xMin = Inf, xMax = -Inf, yMin = Inf, yMax = -Inf;
    for (auto [x, y] : c) {
      xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
    auto plate = inner(plateOf(c));
    const double qx = plate->GetQuasiRectWidthX(), qy = plate->GetQuasiRectWidthY();
    const double area = shoelace(c);
    EXPECT_NEAR(qx * qy, area, 1e-7 * area) << "case " << k;
    EXPECT_NEAR(qx / qy, (xMax - xMin) / (yMax - yMin), 1e-9 * qx / qy) << "case " << k;
  }
}

TEST_F(PlateTest, BoundsFollowAMovedVertexOnlyThroughTheNotifier) {
  for (const TSite& s : Sites) {
    IPtr<IPlate> plate = plateOf(shifted({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, s), Notifier);
    auto in = inner(plate);
    EXPECT_EQ(in->GetXMax(), s.X + 4);
    plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1)->SetX(s.X + 6);
    EXPECT_EQ(in->GetXMax(), s.X + 6);
    EXPECT_EQ(in->GetWidthX(), 6);

    // A plate without notifier hears of nothing and keeps the bounds it computed first.
    IPtr<IPlate> loose = plateOf(shifted({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, s));
    auto looseInner = inner(loose);
    EXPECT_EQ(looseInner->GetXMax(), s.X + 4);
    loose->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1)->SetX(s.X + 6);
    EXPECT_EQ(looseInner->GetXMax(), s.X + 4);
  }
}

// The smallest enclosing rectangle is kept between calls, but never past a move of a vertex: a plate in a model
// hears it through the notifier, a plate without one computes it on every call.
TEST_F(PlateTest, SmallestRectangleFollowsAMovedVertex) {
  const auto same = [](const TEnclosingRectangle& A, const TEnclosingRectangle& B) {
    return A.Width == B.Width && A.Length == B.Length && A.Direction.X == B.Direction.X &&
           A.Direction.Y == B.Direction.Y;
  };
  const auto pointsOf = [](const IPtr<IPlate>& Plate) {
    std::vector<TPoint2D> r;
    for (const auto& p : Plate->GetAllPoints()->ToArray()) r.push_back(TPoint2D::Make(p->GetX(), p->GetY()));
    return r;
  };
  for (const TSite& s : Sites)
    for (const bool isInModel : {true, false}) {
      SCOPED_TRACE(::testing::Message() << s.X << (isInModel ? " in a model" : " loose"));
      IPtr<IPlate> plate = plateOf(shifted(LShape, s), isInModel ? Notifier : nullptr);
      const auto in = Supports<IPlateOutlineShape>(plate);
      ASSERT_TRUE(in);
      double scale = -1;
      EXPECT_TRUE(same(in->GetSmallestEnclosingRectangle(scale), SmallestEnclosingRectangle(pointsOf(plate))));
      EXPECT_EQ(scale, std::max({std::fabs(s.X), std::fabs(s.Y), std::fabs(s.X + 4), std::fabs(s.Y + 4)}));
      EXPECT_NEAR(in->GetSmallestEnclosingRectangle(scale).Length, 4, 1e-9);
      // The inner corner pulled out far along the diagonal: the rectangle grows past the old box.
      const auto corner = plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(3);
      corner->SetX(s.X + 9);
      corner->SetY(s.Y + 9);
      const TEnclosingRectangle moved = in->GetSmallestEnclosingRectangle(scale);
      EXPECT_TRUE(same(moved, SmallestEnclosingRectangle(pointsOf(plate))));
      EXPECT_GT(moved.Length, 9);
      EXPECT_EQ(scale, std::max({std::fabs(s.X), std::fabs(s.Y), std::fabs(s.X + 9), std::fabs(s.Y + 9)}));
    }
}

TEST(PlateGeometry, RectangleTests) {
  for (const TSite& s : Sites) {
    SCOPED_TRACE(s.X);
    IPtr<IPlate> plate = plateOf(shifted({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, s));
    struct TCase {
      double X1, Y1, X2, Y2;
      bool Partially, Wholly;
      const char* What;
    };
    const TCase cases[] = {
        {4, 4, 6, 6, true, false, "small rectangle inside: a corner is in the plate"},
        {-1, 4, 11, 4.5, true, false, "thin rectangle across the plate: sides cross, no vertex, no corner inside"},
        {9.5, -1, 20, 0.5, true, false, "holds the vertex (10, 0)"},
        {-1, -1, 11, 11, true, true, "encloses the plate"},
        {11, 11, -1, -1, true, true, "corners in the other order"},
        {12, 0, 13, 10, false, false, "beside the plate"},
        {10, 2, 12, 3, true, false, "touches a side from outside"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(plate->IsContainedIn(s.X + c.X1, s.Y + c.Y1, s.X + c.X2, s.Y + c.Y2, true), c.Partially) << c.What;
      EXPECT_EQ(plate->IsContainedIn(s.X + c.X1, s.Y + c.Y1, s.X + c.X2, s.Y + c.Y2, false), c.Wholly) << c.What;
    }
    // A thin box over one side of the L-shaped plate, between its two vertices, with no corner inside.
    IPtr<IPlate> l = plateOf(shifted(LShape, s));
    EXPECT_TRUE(l->IsContainedIn(s.X + 1, s.Y - 0.5, s.X + 1.5, s.Y + 4.5, true));
    EXPECT_FALSE(l->IsContainedIn(s.X + 3, s.Y + 3, s.X + 5, s.Y + 5, true));  // in the notch
  }
}

TEST(PlateGeometry, ContainmentOfPointsAndPolygons) {
  for (const TSite& s : Sites) {
    IPtr<IPlate> l = plateOf(shifted(LShape, s));
    // All vertices inside the concave plate while a side crosses the notch: only vertices are tested.
    EXPECT_TRUE(l->IsContainPolygon(common::test::makePolygon(shifted({{3.5, 1.5}, {1.5, 3.5}, {1, 1}}, s))));
    EXPECT_FALSE(l->IsContainPolygon(common::test::makePolygon(shifted({{3, 1}, {3, 3}, {1, 1}}, s))));
    EXPECT_FALSE(l->IsContainPolygon(nullptr));
    EXPECT_FALSE(l->IsContainPolygon(Make<TKVPolygon>()));
    EXPECT_TRUE(l->IsContainPoint(IPtr<IKVPoint>(Make<TKVPoint>(s.X + 4, s.Y + 2))));  // a vertex
    EXPECT_FALSE(l->IsContainPoint(IPtr<IKVPoint>()));

    IPtr<IPlate> crossing = plateOf(shifted({{3, -1}, {5, -1}, {5, 1}, {3, 1}}, s));
    IPtr<IPlate> apart = plateOf(shifted({{5, 5}, {6, 5}, {6, 6}}, s));
    EXPECT_TRUE(l->IsIntersect(crossing));
    EXPECT_TRUE(crossing->IsIntersect(l));
    EXPECT_FALSE(l->IsIntersect(apart));
    EXPECT_FALSE(l->IsIntersect(Make<TPlate>(nullptr)));
    EXPECT_FALSE(l->IsIntersect(nullptr));
  }
}

TEST(PlateGeometry, MovesTurnAndRemoveSharedVerticesOnce) {
  for (const TSite& s : Sites) {
    IPtr<IPlate> plate = twoSquares(s);
    plate->Translate(3, -2);
    auto in = inner(plate);
    EXPECT_EQ(in->GetXMin(), s.X + 3);  // never computed before: no notifier needed
    const auto shared = plate->GetPolygons()->GetItem(0)->GetPoints()->GetItem(1);
    EXPECT_EQ(shared->GetX(), s.X + 1 + 3);  // moved once, not twice
    EXPECT_EQ(shared->GetY(), s.Y - 2);

    IPtr<IPlate> turned = twoSquares(s);
    turned->Rotate(s.X, s.Y, std::numbers::pi / 2);  // clockwise: (1, 0) goes to (0, -1)
    const auto b = turned->GetPolygons()->GetItem(1)->GetPoints()->GetItem(0);
    EXPECT_NEAR(b->GetX() - s.X, 0, 1e-9);
    EXPECT_NEAR(b->GetY() - s.Y, -1, 1e-9);
    EXPECT_NEAR(turned->GetArea(), 2, 1e-6);

    EXPECT_TRUE(turned->RemovePoint(b));
    EXPECT_EQ(turned->GetPolygons()->GetItem(0)->GetPoints()->GetCount(), 3);
    EXPECT_EQ(turned->GetPolygons()->GetItem(1)->GetPoints()->GetCount(), 3);
    EXPECT_FALSE(turned->RemovePoint(b));
    EXPECT_FALSE(turned->RemovePoint(IPtr<IKVPoint>(Make<TKVPoint>(s.X, s.Y))));  // equal place, other object
  }
}

TEST_F(PlateTest, CloneCopiesEverythingAndKeepsVertexSharing) {
  IPtr<IPlate> plate = twoSquares(Sites[1], Notifier);
  plate->SetID(7);
  plate->SetName("Секция 1");
  plate->SetZ(95.5);
  plate->SetPlateType(ptFiniteElement);
  plate->SetDefMod(2.5e10);
  plate->SetNu(0.2);
  plate->SetThickness(1.2);
  Recorder->Events.clear();
  IPtr<IPlate> copy = plate->Clone();
  EXPECT_TRUE(Recorder->Events.empty());
  EXPECT_FALSE(copy->GetNotifier());
  EXPECT_EQ(copy->GetID(), 7);
  EXPECT_EQ(copy->GetName(), "Секция 1");
  EXPECT_EQ(copy->GetZ(), 95.5);
  EXPECT_EQ(copy->GetPlateType(), ptFiniteElement);
  EXPECT_EQ(copy->GetDefMod(), 2.5e10);
  EXPECT_EQ(copy->GetNu(), 0.2);
  EXPECT_EQ(copy->GetThickness(), 1.2);
  ASSERT_EQ(copy->GetPolygons()->GetCount(), 2);
  EXPECT_EQ(copy->GetUniquePoints()->GetCount(), 6);
  EXPECT_EQ(copy->GetAllPoints()->GetCount(), 8);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_TRUE(copy->GetPolygons()->GetItem(i)->Equal(plate->GetPolygons()->GetItem(i)));
  // The copy's shared vertex is one new object, and no vertex object is shared with the source.
  const auto p0 = copy->GetPolygons()->GetItem(0)->GetPoints(), p1 = copy->GetPolygons()->GetItem(1)->GetPoints();
  EXPECT_TRUE(SameObject(p0->GetItem(1), p1->GetItem(0)));
  std::set<IInterface*> source;
  for (const auto& p : plate->GetAllPoints()->ToArray()) source.insert(Identity(p));
  for (const auto& p : copy->GetAllPoints()->ToArray()) {
    EXPECT_FALSE(source.contains(Identity(p)));
    EXPECT_FALSE(p->GetNotifier());
  }
}

// ---------------------------------------------------------------------------------------------------------
// The plate list

struct PlateListTest : TNotifierFixture, ::testing::Test {
  IPtr<ISettings> Settings = Make<TSettings>(nullptr);
  IPtr<IPlateList> Plates = Make<TPlateList>(Notifier, Settings);

  // The summed area of the list's plates and the vertex sets, checked to be disjoint.
  double checkPlates() {
    double sum = 0;
    for (const auto& plate : Plates->ToArray()) sum += plate->GetArea();
    const auto sets = vertexSets(Plates);
    std::set<IInterface*> all;
    size_t count = 0;
    for (const auto& s : sets) {
      all.insert(s.begin(), s.end());
      count += s.size();
    }
    EXPECT_EQ(all.size(), count) << "a vertex object is shared by two plates";
    return sum;
  }
};

TEST_F(PlateListTest, NewPlatesAndCircles) {
  IPtr<IKVPolygonList> source = common::test::makePolygons({{{0, 0}, {1, 0}, {1, 1}}, {{1, 0}, {2, 0}, {1, 1}}});
  IPtr<IPlate> made = Plates->CreateNew(source);
  EXPECT_EQ(Plates->GetCount(), 0);
  EXPECT_TRUE(SameObject(made->GetNotifier(), Notifier));
  ASSERT_EQ(made->GetPolygons()->GetCount(), 2);
  // New polygons over the very vertex objects of the source.
  EXPECT_FALSE(SameObject(made->GetPolygons()->GetItem(0), source->GetItem(0)));
  EXPECT_TRUE(SameObject(made->GetPolygons()->GetItem(0)->GetPoints()->GetItem(2),
                         source->GetItem(0)->GetPoints()->GetItem(2)));

  Recorder->Events.clear();
  IPtr<IPlate> added = Plates->AddNew();
  EXPECT_EQ(added->GetID(), 1);
  EXPECT_EQ(Plates->GetCount(), 1);
  ASSERT_FALSE(Recorder->Events.empty());
  EXPECT_EQ(Recorder->Events.back().NotifyType, ntAdd);
  EXPECT_EQ(Recorder->Events.back().Sender, Identity(added));

  IPtr<IPlate> circle = Plates->AddNewCircle(5, 5, 2, 64);
  EXPECT_EQ(circle->GetID(), 2);
  ASSERT_EQ(circle->GetPolygons()->GetCount(), 1);
  EXPECT_EQ(circle->GetPolygons()->GetItem(0)->GetPoints()->GetCount(), 64);
  EXPECT_NEAR(circle->GetArea(), 0.5 * 64 * 4 * std::sin(2 * std::numbers::pi / 64), 1e-9);  // regular 64-gon
  EXPECT_NEAR(inner(circle)->GetXMax(), 7, 1e-12);

  IPtr<IPlateList> clone = Plates->Clone();
  ASSERT_EQ(clone->GetCount(), 2);
  EXPECT_FALSE(clone->GetNotifier());
  EXPECT_TRUE(SameObject(clone->GetItem(0), added));
  EXPECT_TRUE(SameObject(clone->GetItem(1), circle));
}

TEST_F(PlateListTest, NoPolygonsAddNothing) {
  EXPECT_FALSE(Plates->AddPlatesByPolygons(nullptr, true, true));
  EXPECT_FALSE(Plates->AddPlatesByPolygons(Make<TKVPolygonList>(), true, true));
  EXPECT_EQ(Plates->GetCount(), 0);
}

TEST_F(PlateListTest, PlatesByPolygons) {
  const TCoords a = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const TCoords b = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};          // overlaps a
  const TCoords far = {{10, 10}, {11, 10}, {11, 11}, {10, 11}};  // apart from a
  const TCoords corner = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};       // touches a at one corner
  // Two squares on a common side and a triangle touching both at one end of that side only.
  const TCoords lower = {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, upper = {{1, 2}, {2, 2}, {2, 3}, {1, 3}};
  const TCoords touching = {{0, 2}, {1, 2}, {0, 3}};
  // The union of a and b, outlined by hand.
  const TCoords unionAB = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}};
  struct TCase {
    std::vector<TCoords> Input;
    bool Decrease, Cross;
    std::vector<int32_t> PolygonCounts;  // per added plate
    double Area;                          // of all added plates together
    const char* What;
  };
  const std::vector<TCase> cases = {
      {{a, b}, true, true, {1}, shoelace(unionAB), "overlapping, crossed, one outline"},
      {{a, b}, false, true, {3}, shoelace(unionAB), "overlapping, crossed, the pieces"},
      {{a, far}, true, true, {1, 1}, 5, "far apart"},
      {{a, corner}, true, true, {1, 1}, 8, "touching at a corner"},
      {{a, b}, true, false, {1, 1}, 8, "overlapping, not crossed"},
      {{touching, lower, upper}, true, true, {1, 1}, 2.5, "a vertex shared by both groups stays shared inside one"},
      {{lower, upper, touching}, true, true, {1, 1}, 2.5, "the same in another order"},
  };
  for (const TSite& s : Sites)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (s.X ? " at the site" : " at the origin"));
      Plates->Clear();
      std::vector<TCoords> input;
      for (const auto& p : c.Input) input.push_back(shifted(p, s));
      IPtr<IKVPolygonList> polygons = common::test::makePolygons(input);
      ASSERT_TRUE(Plates->AddPlatesByPolygons(polygons, c.Decrease, c.Cross));
      ASSERT_EQ(Plates->GetCount(), int32_t(c.PolygonCounts.size()));
      for (size_t i = 0; i < c.PolygonCounts.size(); ++i) {
        IPtr<IPlate> plate = Plates->GetItem(int32_t(i));
        EXPECT_EQ(plate->GetPolygons()->GetCount(), c.PolygonCounts[i]) << "plate " << i;
        // Everything of the plate reports through the list's notifier.
        EXPECT_TRUE(SameObject(plate->GetNotifier(), Notifier));
        for (const auto& polygon : plate->GetPolygons()->ToArray()) {
          EXPECT_TRUE(SameObject(polygon->GetNotifier(), Notifier));
          for (const auto& p : polygon->GetPoints()->ToArray()) EXPECT_TRUE(SameObject(p->GetNotifier(), Notifier));
        }
      }
      EXPECT_NEAR(checkPlates(), c.Area, 1e-6);
      // The input is left as it was.
      for (size_t i = 0; i < input.size(); ++i)
        EXPECT_EQ(common::test::coordsOf(polygons->GetItem(int32_t(i))), input[i]);
    }
}

TEST_F(PlateListTest, GroupsFollowSharedSidesAndKeepEarlierPlates) {
  // Three squares in a row, the middle one overlapping both others, and a fourth touching the row's end at
  // a corner only: one plate for the row, one for the corner square, none sharing a vertex object.
  for (const TSite& s : Sites) {
    Plates->Clear();
    IPtr<IPlate> earlier = Plates->AddNew(common::test::makePolygons({shifted({{-9, -9}, {-8, -9}, {-8, -8}}, s)}));
    const std::vector<TCoords> input = {{{0, 0}, {2, 0}, {2, 1}, {0, 1}},
                                        {{1.5, 0}, {4, 0}, {4, 1}, {1.5, 1}},
                                        {{3.5, 0}, {6, 0}, {6, 1}, {3.5, 1}},
                                        {{6, 1}, {7, 1}, {7, 2}, {6, 2}}};
    std::vector<TCoords> placed;
    for (const auto& c : input) placed.push_back(shifted(c, s));
    ASSERT_TRUE(Plates->AddPlatesByPolygons(common::test::makePolygons(placed), false, true));
    ASSERT_EQ(Plates->GetCount(), 3);
    EXPECT_TRUE(SameObject(Plates->GetItem(0), earlier));
    EXPECT_NEAR(Plates->GetItem(1)->GetArea(), 6, 1e-6);
    EXPECT_EQ(Plates->GetItem(1)->GetPolygons()->GetCount(), 5);
    EXPECT_EQ(Plates->GetItem(1)->GetContours()->GetCount(), 1);
    EXPECT_NEAR(Plates->GetItem(2)->GetArea(), 1, 1e-6);
    EXPECT_NEAR(checkPlates(), 7.5, 1e-6);
  }
}

namespace {

// The plain reading of the grouping: pieces are neighbours when two sides have the same two vertex objects
// (found by comparing every side with every side), groups are a recursive depth-first walk visiting
// neighbours in the order of the shared sides' first appearance. Answers the pieces' indices per group.
std::vector<std::vector<int32_t>> plainGroups(const std::vector<IPtr<IKVPolygon>>& Pieces) {
  struct TSide {
    IInterface *A, *B;
    int32_t Piece;
  };
  std::vector<TSide> sides;  // in order of appearance
  for (size_t p = 0; p < Pieces.size(); ++p) {
    const auto points = Pieces[p]->GetPoints()->ToArray();
    for (size_t i = 0; i < points.size(); ++i)
      sides.push_back({Identity(points[i]), Identity(points[(i + 1) % points.size()]), int32_t(p)});
  }
  auto same = [](const TSide& s, const TSide& t) { return (s.A == t.A && s.B == t.B) || (s.A == t.B && s.B == t.A); };
  // The number of a side: the index of the first side equal to it.
  std::vector<size_t> number(sides.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    number[i] = i;
    for (size_t j = 0; j < i; ++j)
      if (same(sides[i], sides[j])) {
        number[i] = number[j];
        break;
      }
  }
  std::vector<std::vector<int32_t>> neighbours(Pieces.size());
  for (size_t p = 0; p < Pieces.size(); ++p) {
    std::vector<std::pair<size_t, int32_t>> shared;  // side number, other piece
    for (size_t i = 0; i < sides.size(); ++i)
      if (sides[i].Piece == int32_t(p))
        for (size_t j = 0; j < sides.size(); ++j)
          if (sides[j].Piece != int32_t(p) && number[j] == number[i]) shared.push_back({number[i], sides[j].Piece});
    std::stable_sort(shared.begin(), shared.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto [side, other] : shared)
      if (std::find(neighbours[p].begin(), neighbours[p].end(), other) == neighbours[p].end())
        neighbours[p].push_back(other);
  }
  std::vector<bool> visited(Pieces.size());
  std::vector<std::vector<int32_t>> groups;
  std::function<void(int32_t)> visit = [&](int32_t p) {
    visited[size_t(p)] = true;
    groups.back().push_back(p);
    for (int32_t q : neighbours[size_t(p)])
      if (!visited[size_t(q)]) visit(q);
  };
  for (size_t p = 0; p < Pieces.size(); ++p)
    if (!visited[p]) {
      groups.emplace_back();
      visit(int32_t(p));
    }
  return groups;
}

}  // namespace

TEST_F(PlateListTest, GroupingAgreesWithThePlainWalk) {
  // Random overlapping rectangles: the plates keep the pieces of the overlay (made here the same way) in the
  // groups and order of the plain walk.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> place(0, 12), size(1, 5);
  int32_t severalGroups = 0, largeGroups = 0;  // the rounds must exercise the walk
  for (int round = 0; round < 12; ++round) {
    const TSite& s = Sites[round % 2];
    std::vector<TCoords> input;
    for (int i = 0; i < 3 + round; ++i) {
      const double x = std::round(place(rng) * 10) / 10, y = std::round(place(rng) * 10) / 10;
      const double w = std::round(size(rng) * 10) / 10, h = std::round(size(rng) * 10) / 10;
      input.push_back(shifted({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, s));
    }
    const IPtr<IKVPolygonList> crossed =
        PolygonHelper()->CrossPolygons(common::test::makePolygons(input), nullptr,
                                       Settings->GetCalc()->GetCrossPolygonsEps());
    const std::vector<IPtr<IKVPolygon>> pieces = crossed->ToArray();
    const auto groups = plainGroups(pieces);
    severalGroups += groups.size() > 1;
    for (const auto& g : groups) largeGroups += g.size() >= 5;

    Plates->Clear();
    ASSERT_TRUE(Plates->AddPlatesByPolygons(common::test::makePolygons(input), false, true));
    ASSERT_EQ(Plates->GetCount(), int32_t(groups.size())) << "round " << round;
    double total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      const IPtr<IKVPolygonList> polygons = Plates->GetItem(int32_t(g))->GetPolygons();
      ASSERT_EQ(polygons->GetCount(), int32_t(groups[g].size())) << "round " << round << ", group " << g;
      for (size_t k = 0; k < groups[g].size(); ++k) {
        EXPECT_EQ(common::test::coordsOf(polygons->GetItem(int32_t(k))),
                  common::test::coordsOf(pieces[size_t(groups[g][k])]))
            << "round " << round << ", group " << g << ", piece " << k;
        total += shoelace(common::test::coordsOf(pieces[size_t(groups[g][k])]));
      }
    }
    EXPECT_NEAR(checkPlates(), total, 1e-6 * std::max(1.0, total));
  }
  EXPECT_GE(severalGroups, 3);
  EXPECT_GE(largeGroups, 3);
}
