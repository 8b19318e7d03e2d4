// Calculation geometry: areas from plates, area loads and linear loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ModelTransform.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.Snap.h"
#include "RuvoltCore.SourceData.Model.h"

using namespace common;
using namespace core;
using core::test::invalidText;

namespace {

struct XY {
  double X, Y;
};

struct GeometryTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<IPlateData> PlateData = Make<TPlateData>(Model->GetPlates(), Settings->GetPlate());
  IPtr<TSolverGeometry> Solver = Make<TSolverGeometry>(Model, Settings, PlateData);
  IPtr<TResults> Results = Make<TResults>();

  GeometryTest() { Settings->GetPlate()->SetIsOneTypeForAll(false); }

  IPtr<IPlate> AddPlate(const std::vector<XY>& Corners, TPlateType Type) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetPlateType(Type);
    IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (const XY& p : Corners) polygon->GetPoints()->AddNew(p.X, p.Y);
    return plate;
  }
  static std::vector<XY> Rect(double X1, double Y1, double X2, double Y2) {
    return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  }
  void AddAreaLoad(const std::vector<XY>& Corners, double Value) {
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    for (const XY& p : Corners) polygon->GetPoints()->AddNew(p.X, p.Y);
    Model->GetLoads()->GetAreaLoads()->AddNew(polygon, 0, Value);
  }
  void AddLinearLoad(XY A, XY B, double Q1 = 1, double Q2 = 1) {
    Model->GetLoads()->GetLinearLoads()->AddNew(A.X, A.Y, Q1, 0, 0, B.X, B.Y, Q2, 0, 0);
  }
  IPtr<IResultsGeometry> Geometry(int32_t Area) { return Results->GetArea(Area)->GetGeometry(); }
  double TotalArea() {
    double sum = 0;
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) sum += Geometry(a)->GetArea();
    return sum;
  }
};

TEST_F(GeometryTest, LinearLoadCrossingARigidEdgeBecomesTwoWithInterpolatedValues) {
  AddPlate(Rect(0, 0, 10, 10), ptRigid);
  Model->GetLoads()->GetLinearLoads()->AddNew(5, 5, 10e3, 1e3, -2e3, 15, 5, 30e3, 3e3, 2e3);
  const IPtr<ILinearLoadList> loads = Solver->SplitLinearLoads();
  ASSERT_EQ(loads->GetCount(), 2);
  const IPtr<IPointLoad> a1 = loads->GetItem(0)->GetLoadNode1(), a2 = loads->GetItem(0)->GetLoadNode2();
  const IPtr<IPointLoad> b1 = loads->GetItem(1)->GetLoadNode1(), b2 = loads->GetItem(1)->GetLoadNode2();
  EXPECT_DOUBLE_EQ(a1->GetPoint()->GetX(), 5);
  EXPECT_DOUBLE_EQ(a2->GetPoint()->GetX(), 10);
  EXPECT_DOUBLE_EQ(b1->GetPoint()->GetX(), 10);
  EXPECT_DOUBLE_EQ(b2->GetPoint()->GetX(), 15);
  EXPECT_DOUBLE_EQ(a2->GetForceZ(), 20e3);
  EXPECT_DOUBLE_EQ(a2->GetMomentX(), 2e3);
  EXPECT_DOUBLE_EQ(a2->GetMomentY(), 0);
  EXPECT_DOUBLE_EQ(b1->GetForceZ(), 20e3);
  EXPECT_DOUBLE_EQ(b2->GetForceZ(), 30e3);
  EXPECT_DOUBLE_EQ(a1->GetForceZ(), 10e3);
  // The model's load is untouched.
  ASSERT_EQ(Model->GetLoads()->GetLinearLoads()->GetCount(), 1);
  EXPECT_DOUBLE_EQ(Model->GetLoads()->GetLinearLoads()->GetItem(0)->GetLoadNode2()->GetPoint()->GetX(), 15);
}

TEST_F(GeometryTest, LinearLoadTouchingARigidCornerMakesNoZeroLengthPiece) {
  AddPlate(Rect(0, 0, 10, 10), ptRigid);
  AddLinearLoad({10, 10}, {20, 20});  // starts at the corner
  AddLinearLoad({20, 0}, {10, 10});   // ends at the corner
  const IPtr<ILinearLoadList> loads = Solver->SplitLinearLoads();
  ASSERT_EQ(loads->GetCount(), 2);
  for (const IPtr<ILinearLoad>& load : loads->ToArray()) EXPECT_NEAR(load->GetLength(), std::sqrt(200.0), 1e-9);
}

TEST_F(GeometryTest, OneFlexibleTypeForAllSplitsNothingAndEveryLoadDivides) {
  AddPlate(Rect(0, 0, 10, 10), ptRigid);
  AddLinearLoad({5, -5}, {5, 15});
  Settings->GetPlate()->SetIsOneTypeForAll(true);
  Settings->GetPlate()->SetPlateType(ptFlexible);
  EXPECT_EQ(Solver->SplitLinearLoads()->GetCount(), 1);
  ASSERT_TRUE(Solver->FillGeometry(Results));
  ASSERT_EQ(Results->GetAreaCount(), 1);
  EXPECT_EQ(Geometry(0)->GetPolygonCount(), 2);  // the load cuts the plate in two
  EXPECT_NEAR(TotalArea(), 100, 1e-9);

  // The plate's own type rigid: the load is cut into three and the plate stays whole.
  Settings->GetPlate()->SetIsOneTypeForAll(false);
  EXPECT_EQ(Solver->SplitLinearLoads()->GetCount(), 3);
  ASSERT_TRUE(Solver->FillGeometry(Results));
  EXPECT_EQ(Geometry(0)->GetPolygonCount(), 1);
}

// A flexible plate's mesh follows an area load's outline (its soil pressure is the load, node by node); a
// finite-element or rigid plate's follows the plate alone, and the load goes onto its elements by clipping.
// The ground's pieces follow the load either way.
TEST_F(GeometryTest, AreaLoadDividesFlexiblePlatesOnly) {
  for (TPlateType type : {ptFlexible, ptFiniteElement, ptRigid}) {
    SCOPED_TRACE(int(type));
    Model->GetPlates()->Clear();
    Model->GetLoads()->GetAreaLoads()->Clear();
    AddPlate(Rect(0, 0, 10, 10), type);
    AddAreaLoad(Rect(-2, -2, 4, 12), 1e3);  // over the plate's left part and beyond it
    ASSERT_TRUE(Solver->FillGeometry(Results));
    EXPECT_EQ(Geometry(0)->GetPolygonCount(), type == ptFlexible ? 2 : 1);
    EXPECT_NEAR(Geometry(0)->GetArea(), 100, 1e-9);
    EXPECT_NEAR(TotalArea(), 144, 1e-9);
  }
}

TEST_F(GeometryTest, FirstPlateWinsAndALaterPlateKeepsAnEmptyArea) {
  AddPlate(Rect(0, 0, 10, 10), ptFlexible);
  AddPlate(Rect(0, 0, 10, 10), ptFlexible);
  AddAreaLoad(Rect(20, 0, 25, 5), 1e3);  // outside every plate: an area of its own
  ASSERT_TRUE(Solver->FillGeometry(Results));
  ASSERT_EQ(Results->GetAreaCount(), 3);
  EXPECT_EQ(Geometry(0)->GetPlateIndex(), 0);
  EXPECT_EQ(Geometry(0)->GetPolygonCount(), 1);
  EXPECT_EQ(Geometry(1)->GetPlateIndex(), 1);
  EXPECT_EQ(Geometry(1)->GetPolygonCount(), 0);
  EXPECT_TRUE(Supports<IResultsPlateArea>(Results->GetArea(1)));
  EXPECT_EQ(Geometry(2)->GetPlateIndex(), -1);
  EXPECT_NEAR(Geometry(2)->GetArea(), 25, 1e-9);
  EXPECT_FALSE(Supports<IResultsPlateArea>(Results->GetArea(2)));
}

TEST_F(GeometryTest, PilePointsBecomeSpecialVerticesOnlyForPileMethods) {
  AddPlate(Rect(0, 0, 10, 10), ptFlexible);
  const IPtr<IJetFieldIrregular> field = Model->GetJetFields()->AddNewIrregular();
  field->GetPilePointList()->AddNew(2, 2);
  field->GetPilePointList()->AddNew(50, 50);  // in no area: dropped
  for (TJetCalcMethod method : {jcmMGSU, jcmConditionalFoundation, jcmRigidStanding, jcmPile}) {
    SCOPED_TRACE(int(method));
    Settings->GetModel()->SetJetCalcMethod(method);
    ASSERT_TRUE(Solver->FillGeometry(Results));
    const bool isPile = method == jcmRigidStanding || method == jcmPile;
    ASSERT_EQ(Geometry(0)->GetSpecialVertexCount(), isPile ? 1 : 0);
    if (isPile) {
      EXPECT_DOUBLE_EQ(Geometry(0)->GetSpecialVertex(0)->GetX(), 2);
    }
  }
}

TEST_F(GeometryTest, NonFiniteCoordinateRaisesBeforeTheOverlay) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AddPlate(Rect(0, 0, 10, 10), ptFlexible);
  AddPlate({{20, 0}, {30, 0}, {30, std::numeric_limits<double>::infinity()}}, ptFlexible);
  EXPECT_EQ(invalidText([&] { Solver->FillGeometry(Results); }),
            "Величина TSolverGeometry.FillGeometry: Plates[1].Polygons[0].Points[2] задана некорректно");
  Model->GetPlates()->Delete(1);
  AddAreaLoad({{0, 0}, {nan, 1}, {1, 1}}, 1);
  EXPECT_EQ(invalidText([&] { Solver->FillGeometry(Results); }),
            "Величина TSolverGeometry.FillGeometry: AreaLoads[0].Polygon.Points[1] задана некорректно");
  Model->GetLoads()->GetAreaLoads()->Clear();
  AddLinearLoad({1, 1}, {nan, 2});
  EXPECT_EQ(invalidText([&] { Solver->FillGeometry(Results); }),
            "Величина TSolverGeometry.FillGeometry: LinearLoads[0].LoadNode2 задана некорректно");
  EXPECT_EQ(Results->GetAreaCount(), 0);
}

TEST_F(GeometryTest, SliverNarrowerThanTheOverlayToleranceIsDropped) {
  // A 100 m strip 1e-5 m wide is far above a millionth of the largest piece (it is the only one), but
  // narrower than the overlay's tolerance.
  Settings->GetCalc()->SetCrossPolygonsEps(1e-4);
  AddPlate(Rect(0, 0, 100, 1e-5), ptFlexible);
  // The overlay either gives nothing for it or a piece that is dropped; no piece reaches the mesher.
  if (Solver->FillGeometry(Results)) {
    ASSERT_EQ(Results->GetAreaCount(), 1);
    EXPECT_EQ(Geometry(0)->GetPolygonCount(), 0);
  }
  // A strip wider than the tolerance stays.
  Model->GetPlates()->Clear();
  AddPlate(Rect(0, 0, 100, 1e-3), ptFlexible);
  ASSERT_TRUE(Solver->FillGeometry(Results));
  EXPECT_EQ(Geometry(0)->GetPolygonCount(), 1);
}

// The exact area of a union of axis-parallel rectangles, by coordinate compression.
double unionArea(const std::vector<std::vector<XY>>& Rects) {
  std::set<double> xs, ys;
  for (const auto& r : Rects) xs.insert({r[0].X, r[2].X}), ys.insert({r[0].Y, r[2].Y});
  const std::vector<double> vx(xs.begin(), xs.end()), vy(ys.begin(), ys.end());
  double sum = 0;
  for (size_t i = 0; i + 1 < vx.size(); ++i)
    for (size_t j = 0; j + 1 < vy.size(); ++j) {
      const double cx = (vx[i] + vx[i + 1]) / 2, cy = (vy[j] + vy[j + 1]) / 2;
      for (const auto& r : Rects)
        if (cx > r[0].X && cx < r[2].X && cy > r[0].Y && cy < r[2].Y) {
          sum += (vx[i + 1] - vx[i]) * (vy[j + 1] - vy[j]);
          break;
        }
    }
  return sum;
}

// A point strictly inside the polygon: the centroid of an ear-free fan is not enough for concave pieces, so
// the midpoint of the longest horizontal chord through a vertex-free level is used.
XY innerPoint(const IPtr<IKVPolygon>& Polygon) {
  const std::vector<IPtr<IKVPoint>> pts = Polygon->GetPoints()->ToArray();
  double yMin = 1e300, yMax = -1e300;
  for (const auto& p : pts) yMin = std::min(yMin, p->GetY()), yMax = std::max(yMax, p->GetY());
  const double y = yMin + (yMax - yMin) * 0.3819660112501051;
  std::vector<double> xs;
  for (size_t k = 0; k < pts.size(); ++k) {
    const auto &a = pts[k], &b = pts[(k + 1) % pts.size()];
    if ((a->GetY() > y) != (b->GetY() > y))
      xs.push_back(a->GetX() + (y - a->GetY()) * (b->GetX() - a->GetX()) / (b->GetY() - a->GetY()));
  }
  std::sort(xs.begin(), xs.end());
  return {(xs[0] + xs[1]) / 2, y};
}

TEST_F(GeometryTest, AreasSumToTheUnionAndEachLiesInOnePlateOrNone) {
  for (double origin : {0.0, 5e5}) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> coordinate(0, 40);
    for (int round = 0; round < 15; ++round) {
      SCOPED_TRACE("round " + std::to_string(round) + " origin " + std::to_string(origin));
      Model->GetPlates()->Clear();
      Model->GetLoads()->GetAreaLoads()->Clear();
      std::vector<std::vector<XY>> all, plates;
      // Plates side by side in separate columns of 50 m, so no two overlap; area loads anywhere.
      for (int i = 0; i < 3; ++i) {
        const double x1 = origin + 50.0 * i + coordinate(random) / 4.0, y1 = origin + coordinate(random);
        const auto r = Rect(x1, y1, x1 + 5 + coordinate(random) / 2.0, y1 + 5 + coordinate(random) / 2.0);
        AddPlate(r, TPlateType(round % 3));
        plates.push_back(r);
        all.push_back(r);
      }
      for (int i = 0; i < 3; ++i) {
        const double x1 = origin + coordinate(random) * 3.5, y1 = origin + coordinate(random);
        const auto r = Rect(x1, y1, x1 + 3 + coordinate(random) / 3.0, y1 + 3 + coordinate(random) / 3.0);
        AddAreaLoad(r, 1e3);
        all.push_back(r);
      }
      ASSERT_TRUE(Solver->FillGeometry(Results));
      // Area loads inside rigid plates take no part; they lie inside the union anyway.
      EXPECT_NEAR(TotalArea(), unionArea(all), 1e-6 * unionArea(all));
      for (int32_t a = 0; a < Results->GetAreaCount(); ++a)
        for (int32_t j = 0; j < Geometry(a)->GetPolygonCount(); ++j) {
          const XY p = innerPoint(Geometry(a)->GetPolygon(j));
          int32_t inPlate = -1, count = 0;
          for (size_t i = 0; i < plates.size(); ++i)
            if (p.X > plates[i][0].X && p.X < plates[i][2].X && p.Y > plates[i][0].Y && p.Y < plates[i][2].Y)
              inPlate = int32_t(i), ++count;
          EXPECT_LE(count, 1);
          EXPECT_EQ(Geometry(a)->GetPlateIndex(), inPlate) << "area " << a << " polygon " << j;
        }
    }
  }
}

}  // namespace

namespace {

// Walls that end on a rigid plate's side, or a hair off it (the snap puts such an end on the side), and walls
// through a side, at the origin and at a site, turned: a wall is cut only where it passes through a side, never
// into a piece shorter than the rounding of its coordinates, and its pieces cover it end to end.
TEST_F(GeometryTest, WallEndingOnARigidSideIsCutOnlyWhereItPassesThrough) {
  Settings->GetCalc()->SetCrossPolygonsEps(1e-3);
  struct TCase {
    double EndOff;  // how far the wall's end stays outside the side (negative: inside), m
    int32_t Pieces;
  };
  // Ends within the snap (1 mm) go onto the side; ends beyond it stay, short of it or through it.
  const TCase cases[] = {{0, 1},        {0.3e-3, 1},   {0.99e-3, 1},  {-0.5e-3, 1}, {-0.99e-3, 1},
                         {1.01e-3, 1},  {-1.01e-3, 2}, {-1.5e-3, 2},  {2e-3, 1},    {-5e-3, 2}, {-2, 2}};
  for (const double angle : {0.0, 0.3, M_PI / 4, 1.234})
    for (const double site : {0.0, 1.0}) {
      const core::test::TPlaneTransform t{angle, 0, 0, 5e5 * site, 6e6 * site};
      const auto at = [&](double X, double Y) {
        t.Apply(X, Y);
        return XY{X, Y};
      };
      for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " site " << site << " off " << c.EndOff);
        Model->GetPlates()->Clear();
        Model->GetLoads()->GetLinearLoads()->Clear();
        AddPlate({at(0, 0), at(10, 0), at(10, 10), at(0, 10)}, ptRigid);
        const XY a = at(17.3, 4.1), b = at(10 + c.EndOff, 6.7);
        AddLinearLoad(a, b, 1e3, 3e3);
        // A solver of its own: the snap is made once per model.
        Solver = Make<TSolverGeometry>(Model, Settings, PlateData);
        const IPtr<ILinearLoadList> loads = Solver->SplitLinearLoads();
        ASSERT_EQ(loads->GetCount(), c.Pieces);
        double length = 0;
        for (const IPtr<ILinearLoad>& load : loads->ToArray()) {
          EXPECT_GT(load->GetLength(), 1e-6);
          length += load->GetLength();
        }
        const IPtr<ILinearLoad> snapped = TModelSnap(Model, 1e-3).GetLoads()->GetLinearLoads()->GetItem(0);
        EXPECT_NEAR(length, snapped->GetLength(), 1e-8);
      }
    }
}

// A wall on a rigid side's line, within the side or from its middle to past its corner, wherever and however
// drawn: cut at the corner only. Turned at the site the two lines are one only up to rounding, and their crossing
// cut the wall anywhere along the side.
TEST_F(GeometryTest, WallAlongARigidSideIsCutOnlyAtTheCorner) {
  struct TCase {
    double From, To;  // along the bottom side (0, 0)–(10, 0)
    std::vector<double> Lengths;
  };
  const TCase cases[] = {{2.3, 8.1, {5.8}}, {1.7, 9.9, {8.2}}, {3.7, 14.2, {6.3, 4.2}}};
  for (const double angle : {0.0, 17 * M_PI / 180, M_PI / 4, 128.3 * M_PI / 180})
    for (const double site : {0.0, 1.0})
      for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " site " << site << " from " << c.From);
        const core::test::TPlaneTransform t{angle, 0, 0, 5e5 * site, 6e6 * site};
        const auto at = [&](double X, double Y) {
          t.Apply(X, Y);
          return XY{X, Y};
        };
        Model->GetPlates()->Clear();
        Model->GetLoads()->GetLinearLoads()->Clear();
        AddPlate({at(0, 0), at(10, 0), at(10, 10), at(0, 10)}, ptRigid);
        AddLinearLoad(at(c.From, 0), at(c.To, 0), 1e3, 3e3);
        Solver = Make<TSolverGeometry>(Model, Settings, PlateData);
        const IPtr<ILinearLoadList> loads = Solver->SplitLinearLoads();
        ASSERT_EQ(loads->GetCount(), int32_t(c.Lengths.size()));
        for (size_t k = 0; k < c.Lengths.size(); ++k)
          EXPECT_NEAR(loads->GetItem(int32_t(k))->GetLength(), c.Lengths[k], 1e-8);
      }
}

}  // namespace
