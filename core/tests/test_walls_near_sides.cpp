// Walls on flexible plates: a wall a hair inside a plate's side settles as the wall on the side does, and a
// curved wall drawn in short segments calculates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Loads.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::TLPoint;

struct TXY {
  double X, Y;
};

// A flexible plate under Pressure with walls (ends and intensity), on the synthetic raft's geology, calculated
// whole in the frame Frame.
struct TWallRun : TSyntheticRun {
  TWallRun(double Side, const std::vector<TXY>& Ring, double Pressure, const std::vector<std::pair<TXY, TXY>>& Walls,
           double Q, const TPlaneTransform& Frame = {})
      : TSyntheticRun(Side) {
    const auto model = Project->GetModel();
    const auto plate = AddConcretePlate(model, ptFlexible);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const TXY& v : Ring) outline->AddNew(v.X, v.Y);
    model->GetLoads()->GetPlateLoads()->AddNew(plate, Pressure);
    for (const auto& [a, b] : Walls) model->GetLoads()->GetLinearLoads()->AddNew(a.X, a.Y, Q, 0, 0, b.X, b.Y, Q, 0, 0);
    TransformModel(model, Frame);
    Execute();
  }
  double Largest() { return Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax(); }
};

// A 30 x 18 m plate under 20 kPa, a 20 m wall of 110 kN/m parallel to its bottom side, Inset inside it.
double wallNearTheSide(double Side, double Inset, const TPlaneTransform& Frame, std::string& Failure) {
  TWallRun run(Side, {{15, 11}, {45, 11}, {45, 29}, {15, 29}}, 20e3, {{{20, 11 + Inset}, {40, 11 + Inset}}}, 110e3,
               Frame);
  Failure = run.Failure;
  return run.Failure.empty() ? run.Largest() : NAN;
}

// A node a millimetre beside a wall took the wall's stress at its own level from the surface pressures of the
// triangles of the strip between the wall and the side, a hundred times those of a node on the wall: the
// largest settlement went 13.6 mm on the side, 520 mm 1.01 mm inside, 318 mm 5 mm inside. Swept from the side
// to 0.3 m inside, at the origin and turned at the site, it now moves by a few per cent at most, and as the wall
// moves in it only falls (its nodes lose the plate beyond the side).
TEST(WallNearAFlexiblePlateSide, LargestSettlementIsContinuousInTheDistance) {
  struct TFrame {
    const char* Name;
    TPlaneTransform Transform;
  };
  const TFrame frames[] = {{"origin", {}}, {"turned 17° at the site", {17 * M_PI / 180, 30, 20, 512345.678, 6012345.912}}};
  // The whole sweep at mesh side 2 m; the distances that failed most at 1 and 3 m, turned at the site.
  const std::vector<double> sweep = {0.0005, 0.00101, 0.005, 0.02, 0.3}, worst = {0.00101, 0.005};
  for (const auto& [side, frame] : {std::pair{2.0, 0}, std::pair{1.0, 1}, std::pair{3.0, 1}}) {
    SCOPED_TRACE(std::string(frames[frame].Name) + ", mesh " + std::to_string(side));
    std::string failure;
    const double onTheSide = wallNearTheSide(side, 0, frames[frame].Transform, failure);
    ASSERT_EQ(failure, "");
    double previous = onTheSide;
    for (const double inset : frame == 0 ? sweep : worst) {
      const double s = wallNearTheSide(side, inset, frames[frame].Transform, failure);
      ASSERT_EQ(failure, "") << inset;
      EXPECT_NEAR(s / onTheSide, 1, 0.03) << inset;
      EXPECT_NEAR(s / previous, 1, 0.015) << inset;
      EXPECT_LE(s, onTheSide * 1.001) << inset;
      previous = s;
    }
  }
}

// The stress of a linear load at its own level is its stress at kLineLoadLevelDepth, continuous across it and
// the same closed form as a fine quadrature; below that level the quadrature of every depth stays as it was.
TEST(WallNearAFlexiblePlateSide, ALineLoadsLevelTakesItsStressAFixedDepthDown) {
  for (const double origin : {0.0, 5e5}) {
    const double x1 = origin + 1, y1 = 2, x2 = origin + 13, y2 = 7, q1 = 80e3, q2 = 140e3;
    const auto fine = [&](double X, double Y, double DZ) {
      // 20 000 midpoints along the load.
      const int n = 20000;
      const double length = std::hypot(x2 - x1, y2 - y1);
      double sum = 0;
      for (int k = 0; k < n; ++k) {
        const double t = (k + 0.5) / n, px = x1 + (x2 - x1) * t, py = y1 + (y2 - y1) * t;
        sum += BoussinesqTerm((q1 + (q2 - q1) * t) * length / n, (X - px) * (X - px) + (Y - py) * (Y - py), DZ);
      }
      return sum;
    };
    for (const auto& [t, off] : {std::pair{0.5, 0.0}, {0.5, 0.001}, {0.3, 0.25}, {0.0, 0.0}, {1.2, 0.1}, {0.7, 3.0}}) {
      SCOPED_TRACE(std::to_string(t) + ", " + std::to_string(off));
      // A point along the load at t, Off across it.
      const double length = std::hypot(x2 - x1, y2 - y1);
      const double X = x1 + (x2 - x1) * t - (y2 - y1) / length * off, Y = y1 + (y2 - y1) * t + (x2 - x1) / length * off;
      const double atLevel = TSolverStress::LinearLoadKernel(X, Y, x1, y1, x2, y2, q1, q2, 0, 0, 12345);
      const double expected = fine(X, Y, kLineLoadLevelDepth);
      EXPECT_NEAR(atLevel, expected, 1e-5 * expected + 1e-9);
      EXPECT_NEAR(TSolverStress::LevelLineLoadKernel(X, Y, x1, y1, x2, y2, q1, q2, 1.5), fine(X, Y, 1.5),
                  1e-5 * fine(X, Y, 1.5));
    }
    // On the line and a millimetre off it: the same to 1e-4.
    const double onIt = TSolverStress::LinearLoadKernel(origin + 7, 4.5, x1, y1, x2, y2, q1, q2, 0, 0, 0);
    const double beside = TSolverStress::LinearLoadKernel(origin + 7, 4.5 + 0.001, x1, y1, x2, y2, q1, q2, 0, 0, 0);
    EXPECT_GT(onIt, 0);
    EXPECT_NEAR(beside / onIt, 1, 1e-4);
  }
}

// A piece of a wall stretched over a gap of the mesh may have its resultant outside its triangle; the surface
// pressures of a flexible plate refused it («…CalcPressuresOfTriangleByLinearLoad: p1, p2, p3»). Now the
// resultant goes to the nearest point of the triangle: the force is kept, the pressures are not negative.
TEST(CurvedWallOnAFlexiblePlate, APieceWhoseResultantLiesOutsideItsTriangleKeepsItsForce) {
  for (const double origin : {0.0, 5e5}) {
    const TLPoint V[3] = {{origin, 6e6 * (origin > 0)}, {origin + 0.1, 6e6 * (origin > 0) + 0.002},
                          {origin + 0.05, 6e6 * (origin > 0) + 1.7}};
    for (const double beyond : {0.0005, 0.002, 0.05}) {
      SCOPED_TRACE(std::to_string(origin) + ", " + std::to_string(beyond));
      TLinearLoadPiece piece{};
      piece.CrossP1 = {V[0].X - beyond, V[0].Y - 0.08};
      piece.CrossP2 = {V[0].X - beyond * 0.5, V[0].Y + 0.01};
      piece.Value1 = 300e3;
      piece.Value2 = 280e3;
      piece.Len = std::hypot(piece.CrossP2.X - piece.CrossP1.X, piece.CrossP2.Y - piece.CrossP1.Y);
      double p[3];
      ASSERT_TRUE(TSolverLoads::CalcPressuresOfTriangleByLinearLoad(V[0], V[1], V[2], piece, p[0], p[1], p[2]));
      for (double v : p) EXPECT_GE(v, 0);
      // A linear field's force is the mean of its corners' pressures times the area.
      const double area = std::fabs((V[1].X - V[0].X) * (V[2].Y - V[0].Y) - (V[2].X - V[0].X) * (V[1].Y - V[0].Y)) / 2;
      EXPECT_NEAR((p[0] + p[1] + p[2]) / 3 * area, 290e3 * piece.Len, 1e-6 * 290e3 * piece.Len);
    }
  }
}

// A flexible 20 x 20 m plate, 100 kPa, mesh side 2 m, a 300 kN/m wall along an arc of R 5 m from 0° to 40° in
// 1° segments (8.7 cm each) was refused since walls' parts past a mesh's outline stay with their plate; the
// same arc in 2° segments calculated. Both calculate, their largest settlements within a few per cent.
TEST(CurvedWallOnAFlexiblePlate, OneDegreeSegmentsCalculateAsCoarserOnesDo) {
  std::vector<double> largest;
  for (const double step : {1.0, 2.0}) {
    SCOPED_TRACE(step);
    std::vector<std::pair<TXY, TXY>> walls;
    const auto at = [](double Degrees) {
      return TXY{30 + 5 * std::cos(Degrees * M_PI / 180), 20 + 5 * std::sin(Degrees * M_PI / 180)};
    };
    for (double a = 0; a < 40 - 1e-9; a += step) walls.push_back({at(a), at(a + step)});
    TWallRun run(2, {{20, 10}, {40, 10}, {40, 30}, {20, 30}}, 100e3, walls, 300e3);
    ASSERT_EQ(run.Failure, "");
    largest.push_back(run.Largest());
  }
  EXPECT_NEAR(largest[0] / largest[1], 1, 0.05);
}

// A wall of the outer load (on the ground, in no area) beside an area load outside the plates, on flat ground,
// so that the wall stands at the level of the area's nodes: the base's row of every node of the area takes the
// node's own pressure (times its surface coefficient) and the wall's stress 0.2 m down once, by Boussinesq's
// solution summed along the wall. Before, the base's own stress (SigmaZ0) counted the wall as well, and the row
// took it once more with the loads: 1.5 to 2 times the wall's share (a node 0.5 m off took 19.1 kPa for 16.1).
TEST(WallOfTheOuterLoad, TheBaseRowCountsItOnceAtItsOwnLevel) {
  TSyntheticRun run(2);
  const auto model = run.Project->GetModel();
  for (const auto& borehole : model->GetGeology()->GetBoreholes()->ToArray()) borehole->GetPosition()->SetZ(0.1);
  const auto plate = AddConcretePlate(model, ptFlexible);
  const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) outline->AddNew(x, y);
  model->GetLoads()->GetPlateLoads()->AddNew(plate, 20e3);
  const common::IPtr<common::IKVPolygon> polygon = common::Make<common::TKVPolygon>();
  for (const auto& [u, v] : {std::pair{20.0, 0.0}, {30.0, 0.0}, {30.0, 10.0}, {20.0, 10.0}}) polygon->GetPoints()->AddNew(u, v);
  model->GetLoads()->GetAreaLoads()->AddNew(polygon, 0, 20e3);
  const double wx = 30.5, y1 = 1, y2 = 9, q = 100e3;
  model->GetLoads()->GetLinearLoads()->AddNew(wx, y1, q, 0, 0, wx, y2, q, 0, 0);
  run.Execute();
  ASSERT_EQ(run.Failure, "");
  ASSERT_EQ(run.Results->GetOuterLoad()->GetLinearLoadCount(), 1);
  // The wall's stress 0.2 m down at (X, Y): the point solution summed over 0.4 mm pieces.
  const auto wall = [&](double X, double Y) {
    const int n = 20000;
    const double z = 0.2, ds = (y2 - y1) / n;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      const double r2 = (X - wx) * (X - wx) + (Y - y1 - (k + 0.5) * ds) * (Y - y1 - (k + 0.5) * ds) + z * z;
      sum += q * ds * z * z * z / (r2 * r2 * std::sqrt(r2));
    }
    return kBoussinesqFactor * sum;
  };
  const auto stress = common::Make<TSolverStress>(model, run.Results, run.Project->GetSettings());
  int32_t checked = 0;
  for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a) {
    const auto area = run.Results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() != -1) continue;
    const auto mesh = area->GetMesh();
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
      const auto node = common::Supports<IResultsSoilNodeLayerwiseSummation>(area->GetSoil()->GetSoilNode(i));
      ASSERT_TRUE(node);
      const common::TLPoint p = mesh->GetPoint(i);
      SCOPED_TRACE(std::to_string(p.X) + " " + std::to_string(p.Y));
      const double own = area->GetFlatLoad()->GetSigma(i);
      // The base's own stress is the node's own pressure, on the fast path and on the reference one.
      EXPECT_NEAR(stress->SigmaZ0(a, i), own, 1e-9 * own);
      // (The fast path leaves out a line's share of a few pascals far off it.)
      const double expected = mesh->GetSurfaceCoef(i) * own + wall(p.X, p.Y);
      EXPECT_NEAR(node->GetLayer(0)->GetSzp1(), expected, 1e-6 * expected + 5);
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace core::test
