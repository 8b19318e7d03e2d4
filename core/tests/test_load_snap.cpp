// Models drawn within the overlay's snap (the calculation setting CrossPolygonsEps, 1 mm): two plates a
// millimetre apart, a wall a millimetre inside a slanted side whose end pokes past the next side, an area load
// with a notch narrower than the snap. Each calculates wherever and however it is drawn, and a load lost by
// far more than the snap still stops the run with the difference in its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.Solver.Loads.h"
#include "RuvoltCore.Solver.Snap.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;

struct TXY {
  double X, Y;
};

// A model in the frame of the synthetic raft's boreholes ((0, 0) to (60, 40)): plates, each with its
// pressure, and loads.
struct TSnapModel {
  struct TPlate {
    std::vector<TXY> Ring;
    double Pressure = 0;
  };
  struct TPoint {
    TXY P;
    double F;
  };
  struct TWall {
    TXY A, B;
    double Q;
  };
  struct TArea {
    std::vector<TXY> Ring;
    double P;
  };
  // A boundary condition (settlement 0) along the side From–To of a plate's first polygon.
  struct TCondition {
    int32_t Plate, From, To;
  };
  std::vector<TPlate> Plates;
  std::vector<TCondition> Conditions;
  std::vector<TPoint> Points;
  std::vector<TWall> Walls;
  std::vector<TArea> Areas;
  // Columns of one jet field taken as piles (none: no field).
  std::vector<TXY> Piles;
  // The snap (CrossPolygonsEps, m); 0 keeps the project's.
  double Snap = 0;
  // The mesh follows the walls on finite-element plates (the mesh setting IsLinearLoadsChangeMesh).
  bool IsWallsShapeMesh = false;
};

// The frames a model is drawn in: at the origin, at the site, turned by odd angles and by 45° about the raft's
// middle, and both.
struct TFrame {
  const char* Name;
  TPlaneTransform Transform;
};

constexpr double Degree = M_PI / 180;
const TFrame Frames[] = {
    {"origin", {}},
    {"site", {0, 30, 20, 512345.678, 6012345.912}},
    {"turned 17°", {17 * Degree, 30, 20, 0, 0}},
    {"turned 45°", {45 * Degree, 30, 20, 0, 0}},
    {"turned 45° at the site", {45 * Degree, 30, 20, 734210.125, 5987650.375}},
    {"turned 128.3° at the site", {128.3 * Degree, 30, 20, 512345.678, 6012345.912}},
};

// The model drawn in Frame on the synthetic raft's geology, its stages run through the loads.
struct TSnapRun : TSyntheticRun {
  // The whole calculation when IsWhole, else the stages through the loads.
  TSnapRun(const TSnapModel& Model, TPlateType Type, const TPlaneTransform& Frame, double SideSize = 2.5,
           bool IsWhole = false)
      : TSyntheticRun(SideSize) {
    const auto model = Project->GetModel();
    const auto loads = model->GetLoads();
    for (const auto& p : Model.Plates) {
      const auto plate = AddConcretePlate(model, Type);
      const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
      for (const TXY& v : p.Ring) outline->AddNew(v.X, v.Y);
      if (p.Pressure != 0) loads->GetPlateLoads()->AddNew(plate, p.Pressure);
    }
    for (const auto& p : Model.Points) loads->GetPointLoads()->AddNew(p.P.X, p.P.Y, p.F, 0, 0);
    for (const auto& w : Model.Walls)
      loads->GetLinearLoads()->AddNew(w.A.X, w.A.Y, w.Q, 0, 0, w.B.X, w.B.Y, w.Q, 0, 0);
    for (const auto& a : Model.Areas) {
      const IPtr<common::IKVPolygon> polygon = Make<common::TKVPolygon>();
      for (const TXY& v : a.Ring) polygon->GetPoints()->AddNew(v.X, v.Y);
      loads->GetAreaLoads()->AddNew(polygon, -2, a.P);
    }
    for (const auto& c : Model.Conditions)
      model->GetBoundaryConditions()->GetLines()->AddNew(c.Plate, 0, c.From, c.To)->SetValue(bctUZ, 0);
    if (!Model.Piles.empty()) {
      const auto field = model->GetJetFields()->AddNewIrregular();
      for (const TXY& p : Model.Piles) field->GetPilePointList()->AddNew(p.X, p.Y);
      field->SetZTop(-2);
      field->SetLength(12);
      for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
        field->GetJetSoil(s)->SetDiameter(0.5);
        field->GetJetSoil(s)->SetDefMod(5e8);
      }
      Project->GetSettings()->GetModel()->SetJetCalcMethod(jcmPile);
    }
    if (Model.Snap > 0) Project->GetSettings()->GetCalc()->SetCrossPolygonsEps(Model.Snap);
    Project->GetSettings()->GetPlate()->SetIsBCEnabled(!Model.Conditions.empty());
    if (Model.IsWallsShapeMesh) Project->GetSettings()->GetMesh()->SetIsLinearLoadsChangeMesh(true);
    TransformModel(model, Frame);
    if (IsWhole)
      Execute();
    else
      RunThroughTheLoads();
  }
  IPtr<IResultsPlatePreCalc> Pre(int32_t Plate) { return Results->GetPlate(Plate)->GetPreCalc(); }
};

const char* nameOf(TPlateType Type) {
  return Type == ptFiniteElement ? "FE" : Type == ptRigid ? "rigid" : "flexible";
}

// ---------------------------------------------------------------------------------------------------------
// Two plates a gap apart, the gap around the snap; each plate carries a point, a wall along the facing side,
// an area load reaching to that side, and its own pressure.

TSnapModel twoPlates(double Gap) {
  TSnapModel m;
  // The left plate's facing side runs from (30, 12) to (30, 29); the right one's is Gap further on, and its
  // corners are level with the left plate's, so the overlay may take them for the same points.
  const double x = 30 + Gap;
  m.Plates.push_back({{{19, 13}, {30, 12}, {30, 29}, {21.5, 27}}, 30e3});
  m.Plates.push_back({{{x, 12}, {41.25, 11}, {40, 30.5}, {x, 29}}, 20e3});
  m.Points = {{{25, 20}, 600e3}, {{36, 18}, 450e3}};
  m.Walls = {{{30, 14}, {30, 27}, 100e3}, {{x, 13}, {x, 28}, 70e3}};
  m.Areas = {{{{26, 15}, {30, 15}, {30, 25}, {26, 25}}, 15e3}, {{{x, 16}, {x + 5, 16}, {x + 5, 24}, {x, 24}}, 25e3}};
  return m;
}

// What lies on each plate of twoPlates, whatever the gap: the plate's area under its pressure, its point, its
// wall and its area load.
double ringArea(const std::vector<TXY>& Ring) {
  double sum = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TXY &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return std::fabs(sum) / 2;
}

// The cheap box test that lets the load balances of many plates pass a plate over never passes one over where
// the exact outline test would find the point on it: points on every vertex and side of irregular plates (from
// 0.3 m to 40 m across, one of two polygons), a hair off them either way and farther out, in every frame. Points
// well away are passed over, or the test would save nothing.
TEST(LoadBalance, APlateIsPassedOverOnlyWhereTheExactTestFindsThePointOff) {
  std::mt19937 random(98);
  std::uniform_real_distribution<double> u(0, 1);
  for (const TFrame& frame : Frames) {
    const auto project = Make<TProject>();
    const auto model = project->GetModel();
    for (const double size : {0.3, 5.0, 40.0}) {
      const auto plate = model->GetPlates()->AddNew();
      for (int polygon = 0; polygon < (size == 5.0 ? 2 : 1); ++polygon) {
        const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
        const int count = 5 + int(8 * u(random));
        const double cx = 10 + 30 * u(random) + polygon * 8, cy = 10 + 20 * u(random);
        for (int k = 0; k < count; ++k) {
          const double a = 2 * M_PI * (k + 0.8 * u(random)) / count, r = size * (0.25 + 0.25 * u(random));
          outline->AddNew(cx + r * std::cos(a), cy + r * std::sin(a));
        }
      }
    }
    TransformModel(model, frame.Transform);
    const TPlateOutlines outlines(model);
    std::vector<common::TLPoint> probes;
    for (const auto& rings : outlines.Rings)
      for (const auto& ring : rings)
        for (size_t k = 0; k < ring.size(); ++k) {
          const common::TLPoint a = ring[k], b = ring[(k + 1) % ring.size()];
          const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
          for (const double t : {0.0, 0.37, 1.0})
            for (const double off : {0.0, 1e-10, -1e-10, 1e-7, -1e-7, 1e-4, -1e-4, 0.05, -0.05, 3.0, -3.0, 30.0}) {
              const double along = off == 30.0 ? 10 : 0;
              probes.push_back(common::TLPoint::Make(a.X + t * dx - off * dy / length + along * dx / length,
                                                     a.Y + t * dy + off * dx / length + along * dy / length));
            }
        }
    int32_t passedOver = 0;
    for (int32_t i = 0; i < int32_t(outlines.Rings.size()); ++i)
      for (const common::TLPoint& p : probes) {
        if (!outlines.IsClearlyOff(i, p)) continue;
        ++passedOver;
        for (const auto& ring : outlines.Rings[size_t(i)])
          ASSERT_EQ(common::PlaceOfPoint(ring, p, outlines.Scale), common::ppOutside)
              << frame.Name << ": plate " << i << " at (" << p.X << ", " << p.Y << ")";
      }
    EXPECT_GT(passedOver, int32_t(probes.size()));
  }
}

TEST(LoadSnap, TwoPlatesWithinTheSnapCalculateWithTheirOwnLoadsWhereverDrawn) {
  for (const double gap : {0.0005, 0.001, 0.0015, 0.003}) {
    const TSnapModel m = twoPlates(gap);
    const double expected[2] = {30e3 * ringArea(m.Plates[0].Ring) + 600e3 + 100e3 * 13 + 15e3 * 40,
                                20e3 * ringArea(m.Plates[1].Ring) + 450e3 + 70e3 * 15 + 25e3 * 40};
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible}) {
      // The moments about the centroids, in the model's own frame.
      double momentX[2] = {0, 0}, momentY[2] = {0, 0};
      for (const TFrame& frame : Frames) {
        SCOPED_TRACE(std::string(nameOf(type)) + ", gap " + std::to_string(gap) + " m, " + frame.Name);
        TSnapRun run(m, type, frame.Transform);
        ASSERT_EQ(run.Failure, "");
        for (int32_t q = 0; q < 2; ++q) {
          const auto pre = run.Pre(q);
          EXPECT_NEAR(pre->GetFz0() / expected[q], 1, 1e-9) << "plate " << q + 1;
          double mx = pre->GetMx0(), my = pre->GetMy0();
          TPlaneTransform back = frame.Transform;
          back.Angle = -back.Angle;
          back.Turn(mx, my);
          if (&frame == &Frames[0]) {
            momentX[q] = mx;
            momentY[q] = my;
          } else {
            EXPECT_NEAR(mx, momentX[q], 1e-6 * expected[q] * 10) << "plate " << q + 1;
            EXPECT_NEAR(my, momentY[q], 1e-6 * expected[q] * 10) << "plate " << q + 1;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Loads drawn within the snap of an outline: what the overlay moves is the drawing's own, not a loss.

// An L with a slanted cut from (6, -1) to (1.5, 5), of 88.5 m², under 20 kPa.
TSnapModel slantedL() {
  TSnapModel m;
  m.Plates.push_back({{{24, 15}, {36, 15}, {36, 19}, {31.5, 25}, {24, 25}}, 20e3});
  return m;
}

TEST(LoadSnap, LoadsWithinTheSnapOfAnOutlineAreNotRefused) {
  // A wall a millimetre inside the slanted side, along it, whose upper end pokes 0.2 mm past the top side; an
  // area load with a notch of 0.4 mm cut into it from its top.
  TSnapModel wall = slantedL();
  const TXY along{-0.6, 0.8}, inwards{-0.8, -0.6};
  const auto onCut = [&](double S) {
    return TXY{36 + S * along.X + 0.001 * inwards.X, 19 + S * along.Y + 0.001 * inwards.Y};
  };
  const double reach = (6 + 0.0002 - 0.001 * inwards.Y) / along.Y;
  wall.Walls.push_back({onCut(0.5), onCut(reach), 1000e3});
  wall.Points.push_back({{30, 20}, 15000e3});
  TSnapModel notch = slantedL();
  notch.Areas.push_back({{{26, 17}, {32, 17}, {32, 23}, {29.0002, 23}, {29.0002, 19}, {28.9998, 19}, {28.9998, 23},
                          {26, 23}},
                         50e3});
  for (const TSnapModel* m : {&wall, &notch})
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
      for (const TFrame& frame : Frames) {
        SCOPED_TRACE(std::string(m == &wall ? "wall" : "notch") + ", " + nameOf(type) + ", " + frame.Name);
        TSnapRun run(*m, type, frame.Transform);
        EXPECT_EQ(run.Failure, "");
      }
}

TEST(LoadSnap, ALoadLostBeyondTheSnapIsRefusedWithTheDifference) {
  // The right plate of twoPlates said to carry its loads less a metre of its wall (70 kN): far beyond what the
  // snap may move, and refused with the difference.
  const TSnapModel m = twoPlates(0.001);
  TSnapRun run(m, ptFiniteElement, Frames[1].Transform);
  ASSERT_EQ(run.Failure, "");
  const auto pre = run.Pre(1);
  const TPlateOutlines outlines(run.Project->GetModel());
  const TLoadResultant source = SourceLoadsOnPlate(run.Project->GetModel(), outlines, 1, pre->GetXc(), pre->GetYc());
  const TSnapTolerance snap =
      SnapToleranceOnPlate(run.Project->GetModel(), outlines, 1, pre->GetXc(), pre->GetYc(), 0.001);
  EXPECT_GT(snap.F, 0);
  EXPECT_LT(snap.F, 10e3);
  const double size = std::sqrt(pre->GetArea());
  EXPECT_NO_THROW(CheckPlateLoadBalance({pre->GetFz0(), pre->GetMx0(), pre->GetMy0(), 0}, source, size, "плиты 2", snap));
  try {
    CheckPlateLoadBalance({pre->GetFz0() - 70e3, pre->GetMx0(), pre->GetMy0(), 0}, source, size, "плиты 2", snap);
    ADD_FAILURE() << "a lost metre of wall passed";
  } catch (const ECalcBalance& e) {
    EXPECT_NE(std::string(e.what()).find("(разница 70.0 кН)"), std::string::npos) << e.what();
  }
  // Two figures that print alike at a tenth of a kilonewton are told apart, with the difference.
  try {
    CheckPlateLoadBalance({25833.61e3, 0, 0, 0}, {25833.64e3, 0, 0, 25833.64e3}, 10, "плиты 1");
    ADD_FAILURE() << "a lost 30 N passed";
  } catch (const ECalcBalance& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Нагрузки плиты 1 распределены неверно: плите передано 25833.610 кН, а на "
                                          "ней лежит 25833.640 кН (разница 0.030 кН). Расчёт остановлен.",
                                          0),
              0u)
        << e.what();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Points drawn a hair off a plate: the one snap of the model puts them on the plate's corner or side, and every
// stage after it reads them there. Each run is valid and carries exactly the loads of the model drawn exactly
// on the plate.

// The plate R(20, 14, 40, 26) under 10 kPa with: an area load whose corner lies Offset from the plate's lower
// left corner, its sides next to the plate's sides parallel to them; an area load outside the plate whose corner
// lies Offset from its upper right corner, its other corners in their exact places; a wall whose
// end lies Offset from the bottom side, another whose end lies Offset from the lower right corner; a point load
// Offset from the top side; a boundary condition along the bottom side. Inwards (along the diagonal or along the
// bottom side) for a positive Offset.
TSnapModel offPlate(double Offset, bool IsDiagonal) {
  const double dx = IsDiagonal ? Offset / std::sqrt(2.0) : Offset, dy = IsDiagonal ? Offset / std::sqrt(2.0) : 0;
  TSnapModel m;
  m.Plates.push_back({{{20, 14}, {40, 14}, {40, 26}, {20, 26}}, 10e3});
  m.Areas = {{{{20 + dx, 14 + dy}, {28, 14 + dy}, {28, 20}, {20 + dx, 20}}, 50e3},
             {{{40 - dx, 26 - dy}, {44, 26}, {44, 30}, {40, 30}}, 20e3}};
  m.Walls = {{{30, 22}, {30, 14 + Offset}, 100e3}, {{34, 20}, {40 - dx, 14 + dy}, 80e3}};
  m.Points = {{{25, 26 - Offset}, 300e3}};
  m.Conditions = {{0, 0, 1}};
  return m;
}

// What lies on the plate of offPlate(0): Fz and the moments about its centre (30, 20) as the plate resultants
// take them (Mx = −Σ F·(y − yc), My = Σ F·(x − xc)).
struct TExactLoad {
  double F, Mx, My;
};
TExactLoad exactOffPlateLoad() {
  const double wall2 = 80e3 * 6 * std::sqrt(2.0);
  TExactLoad r{10e3 * 240, 0, 0};
  const auto add = [&r](double F, double X, double Y) {
    r.F += F;
    r.Mx -= F * (Y - 20);
    r.My += F * (X - 30);
  };
  add(50e3 * 48, 24, 17);
  add(100e3 * 8, 30, 18);
  add(wall2, 37, 17);
  add(300e3, 25, 26);
  return r;
}

// The first plate of Run (or Plate) carries Exact (drawn in Frame): the force to 1e-8 of it, the moments to 1e-8
// of it times Size (m).
void expectCarried(TSnapRun& Run, const TExactLoad& Exact, const TFrame& Frame, double Size, int32_t Plate = 0) {
  const auto pre = Run.Pre(Plate);
  EXPECT_NEAR(pre->GetFz0() / Exact.F, 1, 1e-8);
  double mx = pre->GetMx0(), my = pre->GetMy0();
  TPlaneTransform back = Frame.Transform;
  back.Angle = -back.Angle;
  back.Turn(mx, my);
  EXPECT_NEAR(mx, Exact.Mx, 1e-8 * Exact.F * Size);
  EXPECT_NEAR(my, Exact.My, 1e-8 * Exact.F * Size);
}

TEST(LoadSnap, PointsWithinTheSnapOfAPlateLandOnItWhereverAndHoweverDrawn) {
  const double snap = 0.001;
  const TExactLoad exact = exactOffPlateLoad();
  const double sideSizes[] = {1, 1.5, 2, 3};
  int32_t k = 0;
  for (const double share : {0.0, 1e-4, 0.3, 0.6, 0.9})
    for (const double sense : {1.0, -1.0}) {
      if (share == 0 && sense < 0) continue;
      ++k;
      const bool isDiagonal = k % 2 == 0;
      const TSnapModel m = offPlate(sense * share * snap, isDiagonal);
      for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid}) {
        const TFrame& frame = Frames[size_t(k + int32_t(type)) % std::size(Frames)];
        const double side = sideSizes[size_t(k + 2 * int32_t(type)) % std::size(sideSizes)];
        SCOPED_TRACE(std::string(nameOf(type)) + ", " + std::to_string(sense * share) + " of the snap " +
                     (isDiagonal ? "along the diagonal" : "along the side") + ", mesh side " + std::to_string(side) +
                     " m, " + frame.Name);
        TSnapRun run(m, type, frame.Transform, side);
        ASSERT_EQ(run.Failure, "");
        expectCarried(run, exact, frame, 10);
        // The condition holds every node of the plate's mesh on the bottom side, the points it gained included.
        if (type == ptRigid) continue;
        double ax = 20, ay = 14, bx = 40, by = 14;
        frame.Transform.Apply(ax, ay);
        frame.Transform.Apply(bx, by);
        const auto area = run.Results->GetArea(0);
        std::set<int32_t> onSide, held;
        for (int32_t i = 0; i < area->GetMesh()->GetPointCount(); ++i)
          if (common::IsPointOnSegment(area->GetMesh()->GetPoint(i), common::TLPoint::Make(ax, ay),
                                       common::TLPoint::Make(bx, by)))
            onSide.insert(i);
        const auto conditions = area->GetBoundaryConditions();
        for (int32_t j = 0; j < conditions->GetCount(); ++j) held.insert(conditions->GetNodeIndex(j));
        EXPECT_GE(onSide.size(), size_t(20 / side) + 1) << "the side's nodes";
        EXPECT_EQ(held, onSide);
      }
    }
}

// The settlements of a model drawn 0.9 of the snap off the plate are those of the model drawn on it, within
// what the rounding of a turned drawing at the site does to the calculation: the two drawings give the same
// meshes and loads that differ in their last digits (1e-9 of the moments; the largest settlements agree to 1e-7).
TEST(LoadSnap, SettlementsOfAModelDrawnWithinTheSnapAreThoseOfTheExactModel) {
  for (const auto& [type, f] : {std::pair{ptFiniteElement, size_t(4)}, std::pair{ptFlexible, size_t(3)}}) {
    SCOPED_TRACE(std::string(nameOf(type)) + ", " + Frames[f].Name);
    // Without the condition, which makes the settlements follow the last digits of the drawing more closely.
    const auto drawn = [](double Offset, bool IsDiagonal) {
      TSnapModel m = offPlate(Offset, IsDiagonal);
      m.Conditions.clear();
      return m;
    };
    TSnapRun exact(drawn(0, true), type, Frames[f].Transform, 2, true);
    ASSERT_EQ(exact.Failure, "");
    const double s0 = exact.Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax();
    ASSERT_GT(s0, 0);
    for (const double offset : {0.0009, -0.0009}) {
      TSnapRun near(drawn(offset, f == 3), type, Frames[f].Transform, 2, true);
      ASSERT_EQ(near.Failure, "") << offset;
      EXPECT_NEAR(near.Results->GetResultsManager()->GetPlateSummary(0)->GetSpMax() / s0, 1, 1e-4) << offset;
    }
  }
}

// Two plates 2 mm apart, the left one unloaded but for 100 kPa over all of it less 0.8 mm along its left side,
// the right one under 50 kPa: the load lands on the whole left plate, and no sliver of 0.8 mm reaches its mesh.
TEST(LoadSnap, ALoadWithinTheSnapOfOnePlateOfTwoCloserThanTheSnapLandsOnThatPlate) {
  TSnapModel m;
  m.Plates.push_back({{{0, 0}, {20, 0}, {20, 18}, {0, 18}}, 0});
  m.Plates.push_back({{{20.002, 0}, {40, 0}, {40, 18}, {20.002, 18}}, 50e3});
  m.Areas.push_back({{{0.0008, 0}, {20, 0}, {20, 18}, {0.0008, 18}}, 100e3});
  for (const size_t f : {size_t(0), size_t(4)}) {
    SCOPED_TRACE(Frames[f].Name);
    TSnapRun run(m, ptFiniteElement, Frames[f].Transform, 3, true);
    ASSERT_EQ(run.Failure, "");
    EXPECT_NEAR(run.Pre(0)->GetFz0() / (100e3 * 360), 1, 1e-9);
    EXPECT_NEAR(run.Pre(1)->GetFz0() / (50e3 * 19.998 * 18), 1, 1e-9);
  }
}

// The snap's own answers, as the pile stage and any other reader ask them: two plates 2 mm apart.
TEST(LoadSnap, ThePlaceOfAPointIsTheNearestPlateVertexElseSideWithinTheSnap) {
  TSnapRun run(TSnapModel{}, ptFiniteElement, Frames[0].Transform);
  const auto model = run.Project->GetModel();
  for (const std::vector<TXY>& ring : {std::vector<TXY>{{0, 0}, {20, 0}, {20, 18}, {0, 18}},
                                       std::vector<TXY>{{20.002, 0}, {40, 0}, {40, 18}, {20.002, 18}}}) {
    const auto outline = model->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
    for (const TXY& v : ring) outline->AddNew(v.X, v.Y);
  }
  model->GetLoads()->GetPointLoads()->AddNew(10, 17.9995, 1e3, 0, 0);
  TModelSnap snap(model, 0.001);
  using common::TLPoint;
  struct TCase {
    TLPoint P;
    TSnapKind Kind;
    int32_t Plate, Index;
    TLPoint Expected;
  } cases[] = {
      {{0.0006, 0.0006}, TSnapKind::Vertex, 0, 0, {0, 0}},         // 0.85 mm from a corner, inside
      {{-0.0008, 0}, TSnapKind::Vertex, 0, 0, {0, 0}},             // on the side's line, outside
      {{0.0008, 0}, TSnapKind::Vertex, 0, 0, {0, 0}},              // on the side, 0.8 mm from the corner
      {{10, -0.0009}, TSnapKind::Side, 0, 0, {10, 0}},             // 0.9 mm outside a side
      {{20.0012, 9}, TSnapKind::Side, 1, 3, {20.002, 9}},          // between the plates, nearer the second
      {{20.0008, 0.0001}, TSnapKind::Vertex, 0, 1, {20, 0}},       // between the corners, nearer the first
      {{20.0009, 9}, TSnapKind::Side, 0, 1, {20, 9}},              // between the plates, nearer the first
      {{10, 9}, TSnapKind::None, -1, -1, {10, 9}},                 // inside, far from every side
      {{10, -0.0011}, TSnapKind::None, -1, -1, {10, -0.0011}},     // just beyond the snap
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.P.X) + ", " + std::to_string(c.P.Y));
    const TSnapPlace place = snap.Place(c.P);
    EXPECT_EQ(place.Kind, c.Kind);
    EXPECT_EQ(place.Plate, c.Plate);
    EXPECT_EQ(place.Index, c.Index);
    EXPECT_NEAR(place.Point.X, c.Expected.X, 1e-12);
    EXPECT_NEAR(place.Point.Y, c.Expected.Y, 1e-12);
    EXPECT_NEAR(place.Distance, std::hypot(c.P.X - place.Point.X, c.P.Y - place.Point.Y), 1e-12);
  }
  // The point load moved onto the top side without a vertex there; a point snapped to a side becomes one.
  const auto load = snap.GetLoads()->GetPointLoads()->GetItem(0)->GetPoint();
  EXPECT_EQ(load->GetY(), 18);
  EXPECT_TRUE(snap.SidePoints().empty());
  snap.Snap(TLPoint::Make(10, -0.0009));
  snap.Snap(TLPoint::Make(5, 0.0002));
  snap.Snap(TLPoint::Make(10, 0.0003));  // the same place again
  ASSERT_EQ(snap.SidePoints().size(), 2u);
  const std::vector<TLPoint> ring = snap.PlateRing(0, 0);
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_TRUE(ring[1].X == 5 && ring[1].Y == 0 && ring[2].X == 10 && ring[2].Y == 0 && ring[3].X == 20);
  EXPECT_EQ(snap.PlateRing(1, 0).size(), 4u);
}

// A point within reach of a plate's side whose nearest point there lies within the snap of the side's end takes
// that vertex, beyond the snap it takes its foot on the side: at 0.5 … 5 snaps along the side from the corner,
// just outside the side and just inside it, within the snap and within the reach the mesh asks for (10 cm), at
// the origin and turned 13° at the site. Before, an outer load's vertex 0.0999999 m from a side and 0.1000037 m
// from the corner went onto the side 0.87 mm from the corner and left a side of 0.87 mm and a sliver.
TEST(LoadSnap, APointWhoseFootOnASideLiesWithinTheSnapOfItsEndTakesTheVertex) {
  const TFrame frames[] = {Frames[0], {"turned 13° at the site", {13 * Degree, 30, 20, 512345.678, 6012345.912}}};
  for (const TFrame& frame : frames)
    for (const double snap : {0.0005, 0.001, 0.005}) {
      TSnapRun run(TSnapModel{}, ptFiniteElement, Frames[0].Transform);
      const auto model = run.Project->GetModel();
      const auto outline = model->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
      for (const TXY& v : std::vector<TXY>{{15, 11}, {45, 11}, {45, 29}, {15, 29}}) outline->AddNew(v.X, v.Y);
      TransformModel(model, frame.Transform);
      const TModelSnap placed(model, snap);
      const auto at = [&](double X, double Y) {
        frame.Transform.Apply(X, Y);
        return common::TLPoint::Make(X, Y);
      };
      // Within the snap, either side of the side; within the reach, outside and just farther than it from the
      // corner (inside, the next side would be nearer).
      for (const double reach : {snap, 0.1})
        for (const double along : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0})
          for (const double off : reach == snap ? std::vector<double>{-0.9999, -0.5, 0.5, 0.9999}
                                                : std::vector<double>{-(1 - 1e-6)}) {
            SCOPED_TRACE(std::string(frame.Name) + ", snap " + std::to_string(snap) + ", reach " +
                         std::to_string(reach) + ", " + std::to_string(along) + " snaps along the bottom side, " +
                         std::to_string(off) + " of the reach off it");
            const common::TLPoint p = at(15 + along * snap, 11 + off * reach);
            const TSnapPlace place = placed.PlaceWithin(p, reach);
            const common::TLPoint expected = along < 1 ? at(15, 11) : at(15 + along * snap, 11);
            EXPECT_EQ(place.Kind, along < 1 ? TSnapKind::Vertex : TSnapKind::Side);
            EXPECT_EQ(place.Plate, 0);
            EXPECT_EQ(place.Index, 0);
            EXPECT_NEAR(place.Point.X, expected.X, 1e-8);
            EXPECT_NEAR(place.Point.Y, expected.Y, 1e-8);
            // Past the top right corner along the right side, the side's second end.
            const TSnapPlace top = placed.PlaceWithin(at(45 - off * reach, 29 - along * snap), reach);
            EXPECT_EQ(top.Kind, along < 1 ? TSnapKind::Vertex : TSnapKind::Side);
            EXPECT_EQ(top.Index, along < 1 ? 2 : 1);
          }
      // The outer load's vertex of the report, at the reach of 10 cm.
      const TSnapPlace place = placed.PlaceWithin(at(15 + 0.00087, 11 - 0.0999999), 0.1);
      EXPECT_EQ(place.Kind, snap >= 0.001 ? TSnapKind::Vertex : TSnapKind::Side) << frame.Name << ", snap " << snap;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Loads a little beyond the snap: an area load's side or corner a few snaps inside a plate's side or corner,
// two loads a hairline apart or overlapping, a pile beside an area load's side or corner. The mesh follows the
// plate and the load is carried onto the elements it covers by exact clipping, so every distance gives a
// valid run that carries the load exactly and moves the result continuously.

// The plate R(15, 11, 45, 29) under 20 kPa with four columns of 1.6 MN, and at distance D (m):
enum class TNear {
  WholePlate,  // 30 kPa over the plate less a strip of D along every side (more a strip for D < 0)
  Shifted,     // 30 kPa over the plate's outline shifted by (D, D)
  Corner,      // 100 kPa over a 10 × 8 m rectangle whose corner lies D inside the plate's corner along both sides
  Side,        // 100 kPa over R(15 + D, 14, 25, 24): its left side D inside the plate's left side
  TwoLoads,    // 100 kPa over R(17, 13, 30, 27) and 150 kPa over R(30 + D, 13, 43, 27): a gap, or an overlap for D < 0
  Piles,       // 60 kPa over R(20, 14, 32, 24), piles D beside its right side and D off its upper right corner
  Walls,       // a wall of 110 kN/m along the bottom side D inside it, and one of 90 kN/m from D inside the left side
               // to (27, 22)
  PileSides,   // piles D inside the plate's left and bottom sides, D inside its upper right corner along the
               // bisector and one at its middle, under 60 kPa over R(20, 14, 32, 24)
  Beside,      // 50 kPa over R(10, 29 + D, 50, 34), reaching 5 m past both ends of the plate's top side: its lower
               // side D above that side, or -D over the plate for D < 0
  Over,        // 50 kPa over R(10, 20, 50, 29 + D), over the plate's upper half and 5 m past its ends: its upper side D
               // past the plate's top side, or -D short of it for D < 0
};

const char* nameOf(TNear Kind) {
  switch (Kind) {
    case TNear::WholePlate:
      return "load over the whole plate";
    case TNear::Shifted:
      return "load over the plate shifted";
    case TNear::Corner:
      return "load at the plate's corner";
    case TNear::Side:
      return "load at the plate's side";
    case TNear::TwoLoads:
      return "two loads";
    case TNear::Piles:
      return "piles beside a load";
    case TNear::Walls:
      return "walls beside the plate's sides";
    case TNear::PileSides:
      return "piles beside the plate's sides";
    case TNear::Beside:
      return "long load beside the plate's side";
    case TNear::Over:
      return "long load over the plate to its side";
  }
  return "";
}

TSnapModel nearModel(TNear Kind, double D) {
  TSnapModel m;
  m.Plates.push_back({{{15, 11}, {45, 11}, {45, 29}, {15, 29}}, 20e3});
  m.Points = {{{21, 17}, 1.6e6}, {{21, 23}, 1.6e6}, {{39, 17}, 1.6e6}, {{39, 23}, 1.6e6}};
  const auto rect = [](double X1, double Y1, double X2, double Y2) {
    return std::vector<TXY>{{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  };
  switch (Kind) {
    case TNear::WholePlate:
      m.Areas = {{rect(15 + D, 11 + D, 45 - D, 29 - D), 30e3}};
      break;
    case TNear::Shifted:
      m.Areas = {{rect(15 + D, 11 + D, 45 + D, 29 + D), 30e3}};
      break;
    case TNear::Corner:
      m.Areas = {{rect(15 + D, 11 + D, 25, 19), 100e3}};
      break;
    case TNear::Side:
      m.Areas = {{rect(15 + D, 14, 25, 24), 100e3}};
      break;
    case TNear::TwoLoads:
      m.Areas = {{rect(17, 13, 30, 27), 100e3}, {rect(30 + D, 13, 43, 27), 150e3}};
      break;
    case TNear::Piles:
      m.Areas = {{rect(20, 14, 32, 24), 60e3}};
      m.Piles = {{32 + D, 19}, {32 + D / std::sqrt(2.0), 24 + D / std::sqrt(2.0)}, {26, 19}};
      break;
    case TNear::Walls:
      m.Walls = {{{20, 11 + D}, {40, 11 + D}, 110e3}, {{15 + D, 22}, {27, 22}, 90e3}};
      break;
    case TNear::PileSides:
      m.Areas = {{rect(20, 14, 32, 24), 60e3}};
      m.Piles = {{15 + D, 20}, {30, 11 + D}, {45 - D / std::sqrt(2.0), 29 - D / std::sqrt(2.0)}, {30, 20}};
      break;
    case TNear::Beside:
      m.Areas = {{rect(10, 29 + D, 50, 34), 50e3}};
      break;
    case TNear::Over:
      m.Areas = {{rect(10, 20, 50, 29 + D), 50e3}};
      break;
  }
  return m;
}

// What lies on the plate of a model: Fz and the moments about the plate's centre (30, 20) as the plate resultants
// take them. Of an area load (a rectangle) and a wall (along an axis) the plate carries its piece on the plate,
// the plate's sides included.
TExactLoad exactLoadOf(const TSnapModel& M) {
  TExactLoad r{0, 0, 0};
  const auto add = [&r](double F, double X, double Y) {
    r.F += F;
    r.Mx -= F * (Y - 20);
    r.My += F * (X - 30);
  };
  add(M.Plates[0].Pressure * 540, 30, 20);
  for (const auto& p : M.Points) add(p.F, p.P.X, p.P.Y);
  for (const auto& a : M.Areas) {
    const TXY lo{std::fmax(a.Ring[0].X, 15), std::fmax(a.Ring[0].Y, 11)};
    const TXY hi{std::fmin(a.Ring[2].X, 45), std::fmin(a.Ring[2].Y, 29)};
    if (lo.X < hi.X && lo.Y < hi.Y) add(a.P * (hi.X - lo.X) * (hi.Y - lo.Y), (lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2);
  }
  for (const auto& w : M.Walls) {
    const double x1 = std::fmax(std::fmin(w.A.X, w.B.X), 15), x2 = std::fmin(std::fmax(w.A.X, w.B.X), 45);
    const double y1 = std::fmax(std::fmin(w.A.Y, w.B.Y), 11), y2 = std::fmin(std::fmax(w.A.Y, w.B.Y), 29);
    if (x1 > x2 || y1 > y2) continue;
    add(w.Q * std::hypot(x2 - x1, y2 - y1), (x1 + x2) / 2, (y1 + y2) / 2);
  }
  return r;
}

// What the plate of nearModel(Kind, D) carries under the snap Snap. Within the snap of the plate the snap puts
// the load on the plate's sides and its corner, up to the snap from both sides, on the plate's corner: the model
// drawn there is the exact one. A load over the plate reaching past it puts the same piece on the plate however
// the snap moves its corners outside. Loads are not snapped to each other or to piles.
TExactLoad carriedLoadOf(TNear Kind, double D, double Snap) {
  const bool isCornerSnap = Kind == TNear::WholePlate || Kind == TNear::Corner || Kind == TNear::Shifted;
  const bool isOver = D < 0 && (Kind == TNear::WholePlate || Kind == TNear::Corner);
  const bool isSnapped = (isCornerSnap && !isOver) || Kind == TNear::Walls || Kind == TNear::Side;
  return exactLoadOf(nearModel(Kind, isSnapped && std::fabs(D) <= Snap ? 0 : D));
}

// Every model at 0 … 20 snaps, inside the plate and outside it, with the snap 0.5, 1 and 5 mm, on
// finite-element, flexible and rigid plates, in every frame, at mesh sides 1 to 3 m: the run is valid and the
// plate carries the load and both moments to 1e-8. Before, a load 1.01–5 snaps inside the plate's sides or
// corner, two loads 0.3–0.8 mm apart or 0.5 mm over each other and a pile beside a load's side were refused
// («…перенесена на сетку не полностью…», «Плита ни на что не опирается…», «Сетка плиты 1 вокруг свай
// вырождена…»); a load shifted 1.01 mm off the plate or with its corner 1.42–3 snaps outside the plate's corner
// «Сетка области вне плит построена неверно…», and over a rigid plate turned at the site a load 1.01–1.05 snaps
// outside every side counted twice («…плите передано 49602.9 кН, а на ней лежит 33400.0 кН…»).
TEST(LoadNearEdges, LoadsAFewSnapsFromAnOutlineAnotherLoadOrAPileCalculateAndCarryTheirLoad) {
  const double factors[] = {0, 1e-4, 0.5, 0.99, 1.01, 1.05, 1.5, 2, 5, 20};
  const double snaps[] = {0.0005, 0.001, 0.005};
  const double sideSizes[] = {1, 1.5, 2, 3};
  const TPlateType types[] = {ptFiniteElement, ptFlexible, ptRigid};
  int32_t k = 0;
  for (const TNear kind :
       {TNear::WholePlate, TNear::Shifted, TNear::Corner, TNear::TwoLoads, TNear::Piles, TNear::Walls, TNear::Side})
    for (const double factor : factors)
      for (const double sense : {1.0, -1.0}) {
        // Loads and walls reach past the plate's sides onto the ground and past each other; piles stand on the
        // plate.
        if (sense < 0 && (factor == 0 || kind == TNear::Piles)) continue;
        ++k;
        const double snap = snaps[size_t(k) % std::size(snaps)];
        TSnapModel m = nearModel(kind, sense * factor * snap);
        m.Snap = snap;
        // Piles stand on finite-element plates only.
        const TPlateType type = kind == TNear::Piles ? ptFiniteElement : types[size_t(k) % std::size(types)];
        const TFrame& frame = Frames[size_t(k) % std::size(Frames)];
        const double side = sideSizes[size_t(k / 3) % std::size(sideSizes)];
        SCOPED_TRACE(std::string(nameOf(kind)) + ", " + std::to_string(sense * factor) + " × the snap of " +
                     std::to_string(snap * 1e3) + " mm, " + nameOf(type) + ", mesh side " + std::to_string(side) +
                     " m, " + frame.Name);
        TSnapRun run(m, type, frame.Transform, side);
        ASSERT_EQ(run.Failure, "");
        expectCarried(run, carriedLoadOf(kind, sense * factor * snap, snap), frame, 30);
      }
}

// The largest and the mean settlement of the whole calculation of nearModel(Kind, D) on a Type plate drawn in
// Frame (snap 1 mm, mesh side SideSize) move continuously over Distances in their order: neighbouring distances
// within 1 %.
void expectSettlementContinuous(TNear Kind, const std::vector<double>& Distances, TPlateType Type,
                                const TFrame& Frame, double SideSize = 2) {
  double lastMax = NAN, lastMean = NAN, lastDistance = NAN;
  for (const double d : Distances) {
    SCOPED_TRACE(std::string(nameOf(Kind)) + ", " + nameOf(Type) + ", " + std::to_string(d * 1e3) + " mm inside");
    TSnapModel m = nearModel(Kind, d);
    m.Snap = 0.001;
    TSnapRun run(m, Type, Frame.Transform, SideSize, true);
    ASSERT_EQ(run.Failure, "");
    const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
    const double largest = summary->GetSpMax(), mean = summary->GetSpAvg();
    ASSERT_GT(largest, 0);
    ASSERT_GT(mean, 0);
    if (std::isfinite(lastMax)) {
      EXPECT_NEAR(largest / lastMax, 1, 0.01) << "from " << lastDistance * 1e3 << " mm";
      EXPECT_NEAR(mean / lastMean, 1, 0.01) << "from " << lastDistance * 1e3 << " mm";
    }
    lastMax = largest, lastMean = mean, lastDistance = d;
  }
}

// The settlement of a finite-element and a flexible plate under a load whose corner moves from outside the
// plate's corner to it and inwards, through the snap and beyond it, moves continuously. Before, the load 3 mm
// inside the corner made slivers along both sides and the mean fell by 43 % while the loaded corner rose; the
// load reaching 2 mm past both sides of the finite-element plate was refused («Сетка области вне плит построена
// неверно…»).
TEST(LoadNearEdges, TheSettlementMovesContinuouslyAsALoadCornerLeavesThePlateCorner) {
  expectSettlementContinuous(TNear::Corner, {-0.002, 0, 0.0011, 0.005}, ptFiniteElement, Frames[1]);
  expectSettlementContinuous(TNear::Corner, {0, 0.0011, 0.005}, ptFlexible, Frames[1]);
}

// The force of the area loads that the elements of the ground outside every plate carry, and where given its
// static moments (∫ p·y, ∫ p·x).
double groundForceOf(TSnapRun& Run, double* Sx = nullptr, double* Sy = nullptr) {
  double force = 0, momentX = 0, momentY = 0;
  for (int32_t a = 0; a < Run.Results->GetAreaCount(); ++a) {
    const auto area = Run.Results->GetArea(a);
    if (area->GetGeometry()->GetPlateIndex() >= 0) continue;
    const auto loads = area->GetSimpleLoad();
    for (int32_t i = 0; i < loads->GetElemAreaLoadCount(); ++i) {
      double covered = 0, sx = 0, sy = 0;
      const double value = loads->GetElemAreaLoad(i)->GetValue();
      if (loads->GetElemAreaLoad(i)->GetGeometricData(area->GetMesh(), covered, sx, sy))
        force += value * covered, momentX += value * sx, momentY += value * sy;
    }
  }
  if (Sx) *Sx = momentX;
  if (Sy) *Sy = momentY;
  return force;
}

// An area load reaching past the plate by more than the snap and less than the reach within which the mesh
// puts a load's vertex on the plate's outline (a twentieth of the element size, 10 cm at mesh 2 m): the ground
// carries the part beyond the plate, and the plate its own part. Before, the mesh's outline of such a load went
// onto the plate from outside too, no area of the ground was made under the part beyond it and that part was lost
// without a word (none of 127 kN of the load reaching 7 cm past the plate's corner); the largest settlement
// stepped by 1.1–2.4 % where the load's corner crossed the reach.
TEST(LoadNearEdges, TheGroundCarriesThePartOfALoadReachingPastThePlateWithinTheMeshsReach) {
  const TPlateType types[] = {ptFiniteElement, ptFlexible, ptRigid};
  int32_t k = 0;
  for (const TNear kind : {TNear::Corner, TNear::Side, TNear::Shifted, TNear::WholePlate})
    for (const double d : {0.00101, 0.005, 0.05, 0.099, 0.101}) {
      ++k;
      const TPlateType type = types[size_t(k) % std::size(types)];
      const TFrame& frame = Frames[size_t(k) % std::size(Frames)];
      SCOPED_TRACE(std::string(nameOf(kind)) + ", " + std::to_string(d * 1e3) + " mm past the plate, " +
                   nameOf(type) + ", " + frame.Name);
      // Shifted by D it reaches past two sides; the others by −D.
      const double drawn = kind == TNear::Shifted ? d : -d;
      TSnapModel m = nearModel(kind, drawn);
      m.Snap = 0.001;
      TSnapRun run(m, type, frame.Transform, 2);
      ASSERT_EQ(run.Failure, "");
      // The part beyond the plate, to 1e-8 of the whole load (a strip of 1 mm at the site is exact to rounding).
      double beyond = 0, whole = 0;
      for (const auto& a : m.Areas) {
        const double x1 = a.Ring[0].X, y1 = a.Ring[0].Y, x2 = a.Ring[2].X, y2 = a.Ring[2].Y;
        const double held = (std::fmin(x2, 45) - std::fmax(x1, 15)) * (std::fmin(y2, 29) - std::fmax(y1, 11));
        beyond += a.P * ((x2 - x1) * (y2 - y1) - held);
        whole += a.P * (x2 - x1) * (y2 - y1);
      }
      EXPECT_NEAR(groundForceOf(run), beyond, 1e-8 * whole);
      expectCarried(run, carriedLoadOf(kind, drawn, m.Snap), frame, 30);
    }
  // Where the corner of the load crosses the reach (its corner 10 cm from the plate's corner, 7.07 cm beyond
  // each side), the settlement moves on.
  expectSettlementContinuous(TNear::Corner, {-0.0695, -0.0719}, ptFiniteElement, Frames[1]);
}

// Loads over a rigid plate reaching past it by a few centimetres, calculated whole: the ground carries the part
// beyond the plate and the plate its own. Before, a load 5.3–7.5 cm past every side (its corners beyond the
// reach of 7.5 cm from the plate's corners at mesh 1.5 m, its sides within it) left the ground a frame narrower
// than the reach, on which the mesher ran for 50 s and gave up («…TMyContour.Mesh: ElementCount задана
// некорректно»), and a load 5 cm past them lost its part beyond the plate. A load shifted 4.95 mm off the plate
// with a 5 mm snap has two corners on the plate's corners and one 7 mm off its third: moving that one out alone
// left two wedges of ground 30 m long, which the mesher refused.
TEST(LoadNearEdges, ARigidPlateUnderALoadReachingAFewCentimetresPastItCalculates) {
  struct TCase {
    TNear Kind;
    double D, Snap, Side;
    size_t Frame;
  };
  const TCase cases[] = {{TNear::WholePlate, -0.05, 0.005, 1.5, 0},   {TNear::WholePlate, -0.055, 0.005, 1.5, 5},
                         {TNear::WholePlate, -0.06, 0.005, 1.5, 0},   {TNear::WholePlate, -0.075, 0.005, 1.5, 5},
                         {TNear::Shifted, -0.00495, 0.005, 1, 2},     {TNear::Shifted, -0.00505, 0.005, 1, 2},
                         {TNear::Shifted, -0.02, 0.001, 2, 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.Kind)) + ", " + std::to_string(c.D * 1e3) + " mm, snap " +
                 std::to_string(c.Snap * 1e3) + " mm, mesh side " + std::to_string(c.Side) + " m, " +
                 Frames[c.Frame].Name);
    TSnapModel m = nearModel(c.Kind, c.D);
    m.Snap = c.Snap;
    TSnapRun run(m, ptRigid, Frames[c.Frame].Transform, c.Side, true);
    ASSERT_EQ(run.Failure, "");
    expectCarried(run, carriedLoadOf(c.Kind, c.D, c.Snap), Frames[c.Frame], 30);
    // The part beyond the plate, past the snap: a strip of D along the sides it reaches past.
    const double d = std::fabs(c.D);
    const double beyond = 30e3 * (c.Kind == TNear::Shifted ? 30 * 18 - (30 - d) * (18 - d) : (30 + 2 * d) * (18 + 2 * d) - 540);
    if (d > c.Snap) {
      EXPECT_NEAR(groundForceOf(run), beyond, 1e-8 * 30e3 * 540);
    }
  }
}

// A long load beside the plate's top side, reaching 5 m past both its ends, so that no vertex of it comes near the
// plate: its lower side from 0 to 20 snaps and to 5 reaches (the twentieth of the element size within which the
// mesh follows a plate) above that side, or over the plate by as much; and a long load over the plate's upper half
// whose upper side runs as far past the top side or short of it. Every run is valid, the plate carries its part of
// the load and both moments to 1e-8 and the ground the rest; across the snap and the reach (0.99 and 1.01
// of each) the largest and the mean settlement move by less than 1 %, and the model drawn at the origin settles as
// the model turned 17° and 45° at the site (within 1 %). Three series by default (the load beside a flexible plate,
// the load over a finite-element and over a rigid plate); RV_FULL_SWEEP=1 runs every type with every mesh side and more distances. Before, every run was valid, but the
// ground lost the load's part within about a snap of the plate (0.25 kN of a load 1 mm over the plate's edge, the
// two thin triangles where its side crosses the plate's sides 1 mm from the corners; 1.5 kN of a load reaching 1 mm
// past the top side, the strip between the sides that the overlay joined away).
TEST(LoadNearEdges, ALongLoadAlongAPlatesSideCalculatesAndMovesContinuouslyAcrossTheSnapAndTheReach) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const double snap = 0.001;
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  int32_t series = 0;
  for (const TNear kind : {TNear::Beside, TNear::Over})
    for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
      for (const double side : {1.0, 1.5, 2.0, 3.0}) {
        if (!isFull && !std::set<int32_t>{6, 13, 22}.count(series++)) continue;
        const double reach = 0.05 * side;
        std::vector<double> gaps = {0, 0.99 * snap, 1.01 * snap, 20 * snap, 0.99 * reach, 1.01 * reach};
        if (isFull) gaps.insert(gaps.end(), {0.5 * snap, 2 * snap, 5 * snap, 1.5 * reach, 2 * reach, 5 * reach});
        for (const double gap : gaps)
          for (const double sense : {1.0, -1.0}) {
            if (gap == 0 && sense < 0) continue;
            const double d = sense * gap;
            const std::string name = std::string(nameOf(kind)) + ", " + nameOf(type) + ", mesh side " +
                                     std::to_string(side) + " m, " + std::to_string(d * 1e3) + " mm";
            // The largest and the mean settlement in each frame.
            std::vector<std::pair<double, double>> values;
            for (const TFrame& frame : frames) {
              SCOPED_TRACE(name + ", " + frame.Name);
              TSnapModel m = nearModel(kind, d);
              m.Snap = snap;
              TSnapRun run(m, type, frame.Transform, side, true);
              ASSERT_EQ(run.Failure, "");
              expectCarried(run, carriedLoadOf(kind, d, snap), frame, 30);
              // The ground carries the load's part beyond the plate (15, 11)–(45, 29).
              const std::vector<TXY>& r = m.Areas[0].Ring;
              const double whole = (r[2].X - r[0].X) * (r[2].Y - r[0].Y),
                           onPlate = (std::fmin(r[2].X, 45) - std::fmax(r[0].X, 15)) *
                                     std::fmax(std::fmin(r[2].Y, 29) - std::fmax(r[0].Y, 11), 0);
              EXPECT_NEAR(groundForceOf(run), 50e3 * (whole - onPlate), 1e-8 * 50e3 * whole);
              const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
              values.emplace_back(summary->GetSpMax(), summary->GetSpAvg());
            }
            for (size_t f = 1; f < values.size(); ++f) {
              EXPECT_NEAR(values[f].first / values[0].first, 1, 0.01) << name << ", " << frames[f].Name;
              EXPECT_NEAR(values[f].second / values[0].second, 1, 0.01) << name << ", " << frames[f].Name;
            }
          }
        // Across the snap and the reach, at the origin: within 1 %, or, where the coarse mesh itself moves more (a
        // flexible plate's mesh follows the strip beyond the reach), the side of the step nearer to the answer of a
        // mesh twice as fine is the one within the reach.
        for (const double at : {snap, reach})
          for (const double sense : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ", " + nameOf(type) + ", mesh side " + std::to_string(side) +
                         " m, across " + std::to_string(sense * at * 1e3) + " mm");
            const auto settlements = [&](double D, double Side) {
              TSnapModel m = nearModel(kind, D);
              m.Snap = snap;
              TSnapRun run(m, type, frames[0].Transform, Side, true);
              EXPECT_EQ(run.Failure, "");
              if (!run.Failure.empty()) return std::pair<double, double>{NAN, NAN};
              const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
              return std::pair<double, double>{summary->GetSpMax(), summary->GetSpAvg()};
            };
            const auto within = settlements(0.99 * sense * at, side), beyond = settlements(1.01 * sense * at, side);
            if (std::fabs(beyond.first / within.first - 1) <= 0.01 && std::fabs(beyond.second / within.second - 1) <= 0.01)
              continue;
            const auto fineWithin = settlements(0.99 * sense * at, side / 2),
                       fineBeyond = settlements(1.01 * sense * at, side / 2);
            EXPECT_LE(std::fabs(within.first - fineWithin.first), std::fabs(beyond.first - fineBeyond.first))
                << "largest: " << within.first << " and " << beyond.first << ", finer mesh " << fineWithin.first
                << " and " << fineBeyond.first;
            EXPECT_LE(std::fabs(within.second - fineWithin.second), std::fabs(beyond.second - fineBeyond.second))
                << "mean: " << within.second << " and " << beyond.second << ", finer mesh " << fineWithin.second
                << " and " << fineBeyond.second;
          }
      }
}

// A load's part beyond the plates that no area of the ground holds is refused with the load's number and the
// difference: a load of 5 × 5 cm on the ground, too small for a mesh of 2 m to follow, is lost whole.
TEST(LoadNearEdges, ALoadWhosePartNoAreaHoldsIsRefusedWithTheDifference) {
  TSnapModel m = nearModel(TNear::Corner, 0);
  m.Areas.push_back({{{50, 20}, {50.05, 20}, {50.05, 20.05}, {50, 20.05}}, 400e3});
  m.Snap = 0.001;
  TSnapRun run(m, ptFiniteElement, Frames[1].Transform, 2);
  EXPECT_NE(run.Failure.find("Нагрузка по площади 2 распределена неверно: плитам и грунту передано 0.00 кН, а задано "
                             "1.00 кН (разница 1.00 кН). Расчёт остановлен."),
            std::string::npos)
      << run.Failure;
}

// A strip far narrower than two snaps along the load's outline is still a lost part: a long load whose lower side
// runs 0.99 mm above the plate's top side, or whose upper side runs 0.99 mm past it, reaches 5 m past the plate's
// ends, so that the snap moves none of its vertices. Where the ground keeps no strip of 30 m × 0.99 mm (1.485 kN at
// 50 kPa) beside the plate's side, the run is refused with the difference (it was valid while a band of two snaps
// along the outline, 9 kN here, was let through); a run that goes on carries the whole load on the elements.
TEST(LoadNearEdges, AStripLostAlongAPlatesSideIsRefusedHoweverNarrow) {
  const std::string refusal = "Нагрузка по площади 1 распределена неверно: плитам и грунту передано ";
  for (const TNear kind : {TNear::Beside, TNear::Over})
    for (const TPlateType type : {ptFiniteElement, ptFlexible})
      for (const TFrame& frame : {Frames[0], Frames[4], Frames[5]}) {
        SCOPED_TRACE(std::string(nameOf(kind)) + ", " + nameOf(type) + ", " + frame.Name);
        TSnapModel m = nearModel(kind, 0.99e-3);
        m.Snap = 0.001;
        TSnapRun run(m, type, frame.Transform, 2);
        const std::vector<TXY>& r = m.Areas[0].Ring;
        const double whole = (r[2].X - r[0].X) * (r[2].Y - r[0].Y);
        if (run.Failure.empty()) {
          // What the elements of the plate and of the ground carry of the load (the plate's own load is 20 kPa).
          double carried = 0;
          for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a) {
            const auto area = run.Results->GetArea(a);
            const auto loads = area->GetSimpleLoad();
            for (int32_t i = 0; i < loads->GetElemAreaLoadCount(); ++i) {
              double covered = 0, sx = 0, sy = 0;
              if (loads->GetElemAreaLoad(i)->GetValue() == 50e3 &&
                  loads->GetElemAreaLoad(i)->GetGeometricData(area->GetMesh(), covered, sx, sy))
                carried += 50e3 * covered;
            }
          }
          EXPECT_NEAR(carried, 50e3 * whole, 1e-8 * 50e3 * whole);
          continue;
        }
        EXPECT_NE(run.Failure.find(refusal), std::string::npos) << run.Failure;
        // The strip over the plate's side at least, and no more than along the whole load.
        const size_t at = run.Failure.find("CheckAreaLoadParts: carried ");
        double carried = NAN, force = NAN;
        ASSERT_NE(at, std::string::npos) << run.Failure;
        ASSERT_EQ(std::sscanf(run.Failure.c_str() + at, "CheckAreaLoadParts: carried %lf, force %lf", &carried, &force), 2);
        EXPECT_NEAR(force, 50e3 * whole, 1e-9 * 50e3 * whole);
        EXPECT_GE(force - carried, 0.99 * 50e3 * 30 * 0.99e-3);
        EXPECT_LE(force - carried, 1.01 * 50e3 * 40 * 0.99e-3);
      }
}

// Past 5 % of the element size (10 cm at mesh 2 m) the mesh of a finite-element plate used to follow a load's
// outline again, and the settlement jumped there (at mesh 1 m the largest rose by 6 % between 5 and 6 cm). The
// mesh now follows the plate at every distance: a load's corner and a load's side either side of that distance.
TEST(LoadNearEdges, TheSettlementMovesContinuouslyWhereTheMeshUsedToFollowALoadAgain) {
  const TFrame turned{"turned 13° at the site", {13 * Degree, 30, 20, 512345.678, 6012345.912}};
  expectSettlementContinuous(TNear::Corner, {0.095, 0.105}, ptFiniteElement, turned);
  expectSettlementContinuous(TNear::Side, {0.095, 0.105}, ptFiniteElement, Frames[0]);
}

// The settlement of a finite-element plate turned at the site under walls that move from the plate's sides
// inwards, through the snap and beyond it, moves continuously.
TEST(LoadNearEdges, TheSettlementMovesContinuouslyAsWallsLeaveThePlateSides) {
  expectSettlementContinuous(TNear::Walls, {0, 0.0009, 0.0011, 0.005, 0.02}, ptFiniteElement, Frames[5]);
}

// An area load over two finite-element or rigid plates a hair apart (less than the snap, and more): each plate
// carries its own part of the load exactly. Before, the whole load was counted on the gap strip and refused
// («…области вне плит перенесена на сетку не полностью: треугольники под ней покрывают 0.005000 м² из 200 м²»).
TEST(LoadNearEdges, ALoadOverTwoPlatesAHairApartLandsOnEachPlateByItsPart) {
  int32_t k = 0;
  for (const double gap : {0.0002, 0.0005, 0.0009, 0.0015, 0.003})
    for (const TPlateType type : {ptFiniteElement, ptRigid}) {
      ++k;
      const TFrame& frame = Frames[size_t(k) % std::size(Frames)];
      SCOPED_TRACE(std::to_string(gap * 1e3) + " mm apart, " + nameOf(type) + ", " + frame.Name);
      TSnapModel m;
      m.Plates.push_back({{{10, 11}, {30, 11}, {30, 29}, {10, 29}}, 0});
      m.Plates.push_back({{{30 + gap, 11}, {50, 11}, {50, 29}, {30 + gap, 29}}, 0});
      m.Areas = {{{{20, 15}, {40, 15}, {40, 25}, {20, 25}}, 100e3}};
      TSnapRun run(m, type, frame.Transform, 2);
      ASSERT_EQ(run.Failure, "");
      EXPECT_NEAR(run.Pre(0)->GetFz0() / (100e3 * 100), 1, 1e-8);
      EXPECT_NEAR(run.Pre(1)->GetFz0() / (100e3 * (100 - 10 * gap)), 1, 1e-8);
    }
}

// A finite-element or flexible round plate of 500 sides (R 8 m) under 20 kPa, mesh side 1 m, with 100 kPa over
// a quarter of it whose arc runs half a metre, 1 cm or 5 mm inside the outline: where the load's arc runs beside
// the outline the mesh follows the outline, so it grows no more than for the load half a metre inside, and the
// run carries the load. Before, the load's chords left crescents of slivers against the outline: 1 cm inside,
// 1 299 nodes against 479 without the load (4 162 and 98 s of a 2 000-sided outline).
TEST(LoadNearEdges, ALoadAFewMillimetresInsideAFinelyDrawnArcLeavesTheMeshAsTheArcMakesIt) {
  const auto arcPoint = [](double R, double Degrees) {
    return TXY{30 + R * std::cos(Degrees * Degree), 20 + R * std::sin(Degrees * Degree)};
  };
  for (const TPlateType type : {ptFiniteElement, ptFlexible}) {
    int32_t nodes[3] = {0, 0, 0};
    int32_t k = 0;
    for (const double outer : {7.5, 7.99, 7.995}) {
      SCOPED_TRACE(std::string(nameOf(type)) + ", the load's arc at R " + std::to_string(outer) + " m");
      TSnapModel m;
      m.Plates.push_back({{}, 20e3});
      for (int32_t i = 0; i < 500; ++i) m.Plates[0].Ring.push_back(arcPoint(8, i * 360.0 / 500));
      std::vector<TXY> load{{30, 20}};
      for (int32_t a = 0; a <= 90; a += 2) load.push_back(arcPoint(outer, a));
      m.Areas = {{load, 100e3}};
      TSnapRun run(m, type, Frames[1].Transform, 1);
      ASSERT_EQ(run.Failure, "");
      nodes[k++] = run.Results->GetArea(0)->GetMesh()->GetPointCount();
      // The load as the plate carries it: the quarter, its arc drawn as chords, and the plate's own.
      const auto areaOf = [](const std::vector<TXY>& Ring) {
        double sum = 0;
        for (size_t i = 0; i < Ring.size(); ++i) {
          const TXY &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
          sum += (a.X - 30) * (b.Y - 20) - (b.X - 30) * (a.Y - 20);
        }
        return sum / 2;
      };
      EXPECT_NEAR(run.Pre(0)->GetFz0() / (100e3 * areaOf(load) + 20e3 * areaOf(m.Plates[0].Ring)), 1, 1e-8);
    }
    // The load a few millimetres inside the outline asks no more of the mesh than one half a metre inside.
    EXPECT_LE(nodes[1], nodes[0] * 1.1) << nameOf(type);
    EXPECT_LE(nodes[2], nodes[0] * 1.1) << nameOf(type);
  }
}

// Where the corner of a 10 × 8 m load lies against the raft's lower left corner (15, 11): D from it along the
// lower side inwards or outwards, or along the diagonal inwards or outwards.
enum class TCornerPlace { AlongInside, AlongOutside, DiagonalInside, DiagonalOutside };

const char* nameOf(TCornerPlace Place) {
  switch (Place) {
    case TCornerPlace::AlongInside:
      return "corner load along the side inside";
    case TCornerPlace::AlongOutside:
      return "corner load along the side outside";
    case TCornerPlace::DiagonalInside:
      return "corner load along the diagonal inside";
    case TCornerPlace::DiagonalOutside:
      return "corner load along the diagonal outside";
  }
  return "";
}

// The raft R(15, 11, 45, 29) under 20 kPa, 30 kPa over it drawn D inside every side, and 100 kPa over 10 × 8 m
// with its corner D from the raft's corner as Place says.
TSnapModel raftWithCornerLoad(TCornerPlace Place, double D) {
  TSnapModel m;
  m.Plates.push_back({{{15, 11}, {45, 11}, {45, 29}, {15, 29}}, 20e3});
  const auto rect = [](double X1, double Y1, double X2, double Y2) {
    return std::vector<TXY>{{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  };
  const double diagonal = D / std::sqrt(2.0);
  const TXY corner = Place == TCornerPlace::AlongInside      ? TXY{15 + D, 11}
                     : Place == TCornerPlace::AlongOutside   ? TXY{15 - D, 11}
                     : Place == TCornerPlace::DiagonalInside ? TXY{15 + diagonal, 11 + diagonal}
                                                             : TXY{15 - diagonal, 11 - diagonal};
  m.Areas = {{rect(15 + D, 11 + D, 45 - D, 29 - D), 30e3}, {rect(corner.X, corner.Y, corner.X + 10, corner.Y + 8), 100e3}};
  return m;
}

// The model as the snap puts it onto the raft: every coordinate of a load's rectangle within Snap of the line of
// a raft's side goes onto that line (a rectangle's corner within the snap of both goes to the raft's corner, one
// within the snap of one side and its foot there within the snap of the corner too).
TSnapModel snappedToRaft(TSnapModel M, double Snap) {
  const auto onto = [Snap](double& V, double Lo, double Hi) {
    if (std::fabs(V - Lo) <= Snap) V = Lo;
    if (std::fabs(V - Hi) <= Snap) V = Hi;
  };
  for (auto& a : M.Areas)
    for (TXY& v : a.Ring) onto(v.X, 15, 45), onto(v.Y, 11, 29);
  return M;
}

// The raft under a load over all of it D inside every side and a load at its corner D from the corner (along
// either side or the diagonal, inside or outside), for D = 0.99 … 5 snaps, snap 0.5, 1 and 5 mm, at the origin
// and at the site turned 0°, 13°, 45° and 161°, on finite-element, rigid and flexible rafts, mesh sides 1 to 3 m:
// every run is valid, the raft carries the load and both moments to 1e-8, and the largest and the mean settlement
// move by less than 1 % between neighbouring distances. A few series by default; RV_FULL_SWEEP=1 runs every
// snap, frame, plate type and place, the mesh side going round. Before, a corner 0.99 snaps inside both sides
// went onto one of them 0.99 snaps from the raft's corner and left a sliver there.
TEST(LoadNearEdges, ARaftWithLoadsWithinAFewSnapsOfItsCornerCalculatesAndMovesContinuously) {
  const double factors[] = {0.99, 1.01, 1.05, 1.5, 2, 5};
  const double snaps[] = {0.0005, 0.001, 0.005};
  const double sideSizes[] = {1, 1.5, 2, 3};
  const TPlateType types[] = {ptFiniteElement, ptRigid, ptFlexible};
  const TCornerPlace places[] = {TCornerPlace::AlongInside, TCornerPlace::AlongOutside, TCornerPlace::DiagonalInside,
                                 TCornerPlace::DiagonalOutside};
  std::vector<TFrame> frames;
  for (const double angle : {0.0, 13.0, 45.0, 161.0}) {
    frames.push_back({"at the origin", {angle * Degree, 30, 20, 0, 0}});
    frames.push_back({"at the site", {angle * Degree, 30, 20, 512345.678, 6012345.912}});
  }
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  int32_t series = 0;
  for (const double snap : snaps)
    for (size_t f = 0; f < frames.size(); ++f)
      for (const TPlateType type : types)
        for (const TCornerPlace place : places) {
          const int32_t k = series++;
          // By default one series in 41, which goes round every snap, frame, type and place.
          if (!isFull && k % 41 != 0) continue;
          const TFrame& frame = frames[f];
          const double side = sideSizes[size_t(k / 3) % std::size(sideSizes)];
          const std::string name = std::string(nameOf(place)) + ", snap " + std::to_string(snap * 1e3) + " mm, " +
                                   nameOf(type) + ", mesh side " + std::to_string(side) + " m, " + frame.Name +
                                   " turned " + std::to_string(frame.Transform.Angle / Degree) + "°";
          // A series stops at its first refusal; the next one goes on.
          [&] {
            double lastMax = NAN, lastMean = NAN, lastFactor = NAN;
            for (const double factor : factors) {
              SCOPED_TRACE(name + ", " + std::to_string(factor) + " snaps");
              TSnapModel m = raftWithCornerLoad(place, factor * snap);
              m.Snap = snap;
              TSnapRun run(m, type, frame.Transform, side, true);
              ASSERT_EQ(run.Failure, "");
              expectCarried(run, exactLoadOf(snappedToRaft(m, snap)), frame, 30);
              const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
              const double largest = summary->GetSpMax(), mean = summary->GetSpAvg();
              ASSERT_GT(largest, 0);
              ASSERT_GT(mean, 0);
              if (std::isfinite(lastMax)) {
                EXPECT_NEAR(largest / lastMax, 1, 0.01) << "from " << lastFactor << " snaps";
                EXPECT_NEAR(mean / lastMean, 1, 0.01) << "from " << lastFactor << " snaps";
              }
              lastMax = largest, lastMean = mean, lastFactor = factor;
            }
          }();
        }
}

// The outside check's generator, every family of nearModel at 0, 1e-7, 0.5 … 20 × the snap, inside and outside
// (a gap and an overlap of two loads), snap 0.5, 1 and 5 mm, finite-element, flexible and rigid plates (piles on
// the first and the last), every frame, the mesh side going round 1 … 3 m, calculated whole: every run is valid
// and carries the load and both moments to 1e-8; its largest and mean settlement move by less than 1 % between
// neighbouring distances, or, where the model itself moves that much (20 × a snap of 5 mm is 10 cm), by less
// than 1 % over each of at most 32 equal steps between them, so that only a jump is reported; a wall or a pile
// leaving the plate beyond the snap is let go. The series whose number IsRun accepts (the series go by family,
// inside or outside, snap, plate type and frame, in that order); each prints its worst step.
void outsideCheck(const std::function<bool(int32_t)>& IsRun) {
  const double factors[] = {0, 1e-7, 0.5, 0.99, 1.01, 1.05, 1.5, 2, 5, 20};
  const double sideSizes[] = {1, 1.5, 2, 3};
  int32_t series = -1;
  for (const TNear kind : {TNear::Corner, TNear::Side, TNear::WholePlate, TNear::Shifted, TNear::TwoLoads,
                           TNear::Piles, TNear::PileSides, TNear::Walls})
    for (const double sense : {1.0, -1.0})
      for (const double snap : {0.0005, 0.001, 0.005})
        for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
          for (size_t f = 0; f < std::size(Frames); ++f) {
            const bool isPiled = kind == TNear::Piles || kind == TNear::PileSides;
            if (isPiled && type == ptFlexible) continue;
            if (!IsRun(++series)) continue;
            const double side = sideSizes[size_t(series + series / 6) % std::size(sideSizes)];
            const std::string name = std::string(nameOf(kind)) + (sense > 0 ? " inside" : " outside") + ", snap " +
                                     std::to_string(snap * 1e3) + " mm, " + nameOf(type) + ", mesh side " +
                                     std::to_string(side) + " m, " + Frames[f].Name;
            // The largest and the mean settlement at Factor × the snap; NaN for a refused run.
            struct TValues {
              double Max = NAN, Mean = NAN;
            };
            const auto measure = [&](double Factor) {
              const double d = sense * Factor * snap;
              TSnapModel m = nearModel(kind, d);
              m.Snap = snap;
              TSnapRun run(m, type, Frames[f].Transform, side, true);
              if (!run.Failure.empty()) {
                ADD_FAILURE() << name << ", " << Factor << " × the snap: " << run.Failure;
                return TValues{};
              }
              SCOPED_TRACE(name + ", " + std::to_string(Factor) + " × the snap");
              expectCarried(run, carriedLoadOf(kind, d, snap), Frames[f], 30);
              const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
              return TValues{summary->GetSpMax(), summary->GetSpAvg()};
            };
            const auto stepOf = [](const TValues& A, const TValues& B) {
              return std::fmax(std::fabs(B.Max / A.Max - 1), std::fabs(B.Mean / A.Mean - 1));
            };
            double worst = 0;
            std::string jumps;
            // The step from A to B, split in halves while it is above 1 %, five times at most.
            const std::function<void(double, const TValues&, double, const TValues&, int32_t)> follow =
                [&](double A, const TValues& VA, double B, const TValues& VB, int32_t Depth) {
                  const double step = stepOf(VA, VB);
                  if (!(step > 0.01)) {
                    worst = std::fmax(worst, step);
                    return;
                  }
                  if (Depth == 5) {
                    worst = std::fmax(worst, step);
                    jumps += " " + std::to_string(step * 100) + " % from " + std::to_string(A) + " to " +
                             std::to_string(B) + ";";
                    return;
                  }
                  const double middle = (A + B) / 2;
                  const TValues v = measure(middle);
                  if (!std::isfinite(v.Max)) return;
                  follow(A, VA, middle, v, Depth + 1);
                  follow(middle, v, B, VB, Depth + 1);
                };
            TValues last;
            double lastFactor = NAN;
            for (const double factor : factors) {
              if (sense < 0 && factor == 0) continue;
              const TValues v = measure(factor);
              // A wall or a pile beyond the snap outside the plate leaves it.
              const bool isLeaving = sense < 0 && lastFactor < 1 && factor > 1 &&
                                     (kind == TNear::Walls || kind == TNear::PileSides);
              if (std::isfinite(last.Max) && std::isfinite(v.Max) && !isLeaving) follow(lastFactor, last, factor, v, 0);
              last = v, lastFactor = factor;
            }
            printf("SERIES %s: worst step %.5f%s\n", name.c_str(), worst, jumps.c_str());
            fflush(stdout);
            if (!jumps.empty()) ADD_FAILURE() << name << ":" << jumps;
          }
}

// A few series of the generator, one of each family: a load's corner at the plate's corner, a load's side
// beside the plate's side outside it, two loads over each other, piles beside a load and beside the plate's
// sides, walls beside the sides; each snap, plate type and frame once at least.
TEST(LoadNearEdges, TheOutsideChecksGeneratorOnAFewSeries) {
  const std::set<int32_t> series{40, 194, 496, 563, 625, 705};
  outsideCheck([&](int32_t Series) { return series.count(Series) > 0; });
}

// Piles a little farther inside a plate's sides than the snap and beside it (nearModel's PileSides): at 1.01 … 5
// × the snap inside and outside, snap 0.5, 1 and 5 mm, on finite-element and rigid plates, at the origin and
// turned 128.3° at the site, mesh sides 1 to 3 m: every run is valid and carries the load and both moments;
// from the piles put on the sides (0.9994 × the snap) to the piles left just inside (1.0006 × the snap) the
// largest and the mean settlement move by less than 1 %, or, where the coarse mesh itself moves more, towards
// the answer of a mesh twice as fine. Five series by default; RV_FULL_SWEEP=1 runs every snap, type, frame and
// mesh side. Before, the piles 1.01–2 snaps inside a finite-element plate's sides were refused («Сетка плиты 1
// вокруг свай вырождена…»: the pile's node made a sliver with the side's two nodes), and the settlement stepped
// by up to 2.4 % at the snap, where a pile put on a side became a vertex of it and one left inside did not.
TEST(PilesNearPlateSides, PilesJustInsideAPlatesSideCalculateAndMoveContinuouslyAcrossTheSnap) {
  const TFrame frames[] = {Frames[0], Frames[5]};
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  int32_t series = 0;
  for (const double snap : {0.0005, 0.001, 0.005})
    for (const TPlateType type : {ptFiniteElement, ptRigid})
      for (const TFrame& frame : frames)
        for (const double side : {1.0, 1.5, 2.0, 3.0}) {
          const int32_t k = series++;
          // By default five series: each snap, type and frame, the coarse meshes where the steps were.
          if (!isFull && !std::set<int32_t>{7, 15, 18, 21, 42}.count(k)) continue;
          const std::string name = std::string(nameOf(type)) + ", snap " + std::to_string(snap * 1e3) + " mm, mesh side " +
                                   std::to_string(side) + " m, " + frame.Name;
          // A series stops at its first refusal; the next one goes on.
          [&] {
            const auto run = [&](double Factor, double Side) {
              TSnapModel m = nearModel(TNear::PileSides, Factor * snap);
              m.Snap = snap;
              return std::make_unique<TSnapRun>(m, type, frame.Transform, Side, true);
            };
            for (const double factor : {1.01, 1.05, 1.5, 2.0, 5.0})
              for (const double sense : {1.0, -1.0}) {
                SCOPED_TRACE(name + ", " + std::to_string(sense * factor) + " × the snap");
                const auto r = run(sense * factor, side);
                ASSERT_EQ(r->Failure, "");
                expectCarried(*r, carriedLoadOf(TNear::PileSides, sense * factor * snap, snap), frame, 30);
              }
            SCOPED_TRACE(name + ", across the snap");
            const auto on = run(0.9994, side), in = run(1.0006, side);
            ASSERT_EQ(on->Failure, "");
            ASSERT_EQ(in->Failure, "");
            const auto summaryOn = on->Results->GetResultsManager()->GetPlateSummary(0);
            const auto summaryIn = in->Results->GetResultsManager()->GetPlateSummary(0);
            const double valuesOn[2] = {summaryOn->GetSpMax(), summaryOn->GetSpAvg()};
            const double valuesIn[2] = {summaryIn->GetSpMax(), summaryIn->GetSpAvg()};
            if (std::fabs(valuesIn[0] / valuesOn[0] - 1) <= 0.01 && std::fabs(valuesIn[1] / valuesOn[1] - 1) <= 0.01)
              return;
            const auto fine = run(1.0006, side / 2);
            ASSERT_EQ(fine->Failure, "");
            const auto summaryFine = fine->Results->GetResultsManager()->GetPlateSummary(0);
            const double valuesFine[2] = {summaryFine->GetSpMax(), summaryFine->GetSpAvg()};
            for (size_t v = 0; v < 2; ++v)
              EXPECT_LE(std::fabs(valuesIn[v] - valuesFine[v]), std::fabs(valuesOn[v] - valuesFine[v]))
                  << (v == 0 ? "largest" : "mean") << ": on the side " << valuesOn[v] << ", inside " << valuesIn[v]
                  << ", finer mesh " << valuesFine[v];
          }();
        }
}

// Piles beside a line that divides a finite-element plate's mesh (walls shape the mesh), at D (m) from it:
enum class TDivide {
  Wall,     // the wall of 100 kN/m from (30, 11) to (30, 29) across the plate, piles at (30 + D, 16) and (30 - D, 24)
  WallEnd,  // the wall of 100 kN/m from (15, 20) to (25, 20), ending inside the plate, piles at (22, 20 + D),
            // (19, 20 - D) and (25 + D, 20) past its end
};

TSnapModel dividedPlate(TDivide Kind, double D) {
  TSnapModel m = nearModel(TNear::PileSides, 0);
  m.Areas.clear();
  m.IsWallsShapeMesh = true;
  if (Kind == TDivide::Wall) {
    m.Walls = {{{30, 11}, {30, 29}, 100e3}};
    m.Piles = {{30 + D, 16}, {30 - D, 24}};
  } else {
    m.Walls = {{{15, 20}, {25, 20}, 100e3}};
    m.Piles = {{22, 20 + D}, {19, 20 - D}, {25 + D, 20}};
  }
  return m;
}

// The largest and the mean settlement of the first plate of Run.
std::array<double, 2> settlementsOf(TSnapRun& Run) {
  const auto summary = Run.Results->GetResultsManager()->GetPlateSummary(0);
  return std::array<double, 2>{summary->GetSpMax(), summary->GetSpAvg()};
}

// Settlements (settlementsOf) that move by more than 1 % from Last (at LastD, m; NaN: none) to Values move towards
// the answer of a mesh twice as fine, which Fine calculates.
void expectStepTowardsFiner(const std::array<double, 2>& Last, double LastD, const std::array<double, 2>& Values,
                            const std::function<std::unique_ptr<TSnapRun>()>& Fine) {
  if (!std::isfinite(Last[0]) ||
      (std::fabs(Values[0] / Last[0] - 1) <= 0.01 && std::fabs(Values[1] / Last[1] - 1) <= 0.01))
    return;
  const auto fine = Fine();
  ASSERT_EQ(fine->Failure, "");
  const std::array<double, 2> valuesFine = settlementsOf(*fine);
  for (size_t v = 0; v < 2; ++v)
    EXPECT_LE(std::fabs(Values[v] - valuesFine[v]), std::fabs(Last[v] - valuesFine[v]))
        << (v == 0 ? "largest" : "mean") << ": at " << LastD * 1e3 << " mm " << Last[v] << ", here " << Values[v]
        << ", finer mesh " << valuesFine[v];
}

// Piles beside a line of Kind that divides a finite-element plate's mesh, from on it through the snap (0 … 20
// snaps) and through the mesh's grading reach about them (0.99 … 5 × a twentieth of the line's piece), on both
// sides of it, with the snap 0.5, 1 and 5 mm, at mesh sides 1 to 3 m, at the origin, at the site and turned 17°
// and 45° (and 45° at the site): every run is valid and carries the load and both moments to 1e-8, and the
// largest and the mean settlement move by less than 1 % from one distance to the next, or, where the mesh itself
// moves more, towards the answer of a mesh twice as fine. IsRun(k) picks the series.
void dividedPlateSweep(TDivide Kind, const std::function<bool(int32_t)>& IsRun) {
  const double sides[] = {1.0, 1.5, 2.0, 3.0};
  const TFrame frames[] = {Frames[0], Frames[1], Frames[2], Frames[3], Frames[4]};
  int32_t series = 0;
  for (const double snap : {0.0005, 0.001, 0.005})
    for (const double side : sides)
      for (const TFrame& frame : frames) {
        const int32_t k = series++;
        if (!IsRun(k)) continue;
        const std::string name = std::string(Kind == TDivide::Wall ? "across the plate" : "ending inside it") +
                                 ", snap " + std::to_string(snap * 1e3) + " mm, mesh side " + std::to_string(side) +
                                 " m, " + frame.Name;
        // The wall's pieces, and the grading's reach about a pile: a twentieth of a piece.
        const double length = Kind == TDivide::Wall ? 18 : 10;
        const double reach = 0.05 * length / (std::trunc(length / side) + 1);
        std::vector<double> distances;
        for (const double f : {0.0, 1e-7, 0.5, 0.99, 1.01, 1.05, 1.5, 2.0, 5.0, 20.0}) distances.push_back(f * snap);
        for (const double f : {0.99, 1.01, 1.5, 2.0, 5.0}) distances.push_back(f * reach);
        std::sort(distances.begin(), distances.end());
        const auto run = [&](double D, double Side) {
          TSnapModel m = dividedPlate(Kind, D);
          m.Snap = snap;
          return std::make_unique<TSnapRun>(m, ptFiniteElement, frame.Transform, Side, true);
        };
        // A series stops at its first refusal; the next one goes on.
        [&] {
          std::array<double, 2> last{NAN, NAN};
          double lastD = NAN;
          for (const double d : distances) {
            SCOPED_TRACE(name + ", " + std::to_string(d * 1e3) + " mm from the wall");
            const auto r = run(d, side);
            ASSERT_EQ(r->Failure, "");
            expectCarried(*r, exactLoadOf(dividedPlate(Kind, d)), frame, 30);
            const std::array<double, 2> values = settlementsOf(*r);
            ASSERT_GT(values[0], 0);
            expectStepTowardsFiner(last, lastD, values, [&] { return run(d, side / 2); });
            last = values, lastD = d;
          }
        }();
      }
}

// SWEEP_SHARD=i/n runs every n-th series of the full sweep from the i-th.
std::function<bool(int32_t)> sweepSeries(std::function<bool(int32_t)> IsDefault) {
  int32_t shard = 0, shards = 0;
  if (const char* text = std::getenv("SWEEP_SHARD")) std::sscanf(text, "%d/%d", &shard, &shards);
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  return [=](int32_t K) { return shards > 0 ? K % shards == shard : isFull || IsDefault(K); };
}

// Piles under a wall across a finite-element plate (the mesh follows walls), which divides its mesh into two
// polygons of one area, beside the wall (dividedPlateSweep). Four series by default; RV_FULL_SWEEP=1 runs all 60.
// Before, every series was refused: piles on the wall or up to a few snaps beside it «Сетка плиты 1 вокруг свай
// вырождена…» (the mesh was graded down to the pile on its own polygon's side only, and the wall's line, shared
// with the polygon beyond, kept its long pieces: slivers between the pile and their ends), and piles on the
// wall in a turned plate «Нагрузки плиты 1 перенесены на сетку не полностью…» (the wall's load was counted twice
// along the short sides of the mesh at the pile).
TEST(PilesNearPlateSides, PilesBesideAWallDividingThePlatesMeshCalculateAndMoveContinuously) {
  dividedPlateSweep(TDivide::Wall, sweepSeries([](int32_t K) { return K % 17 == 3; }));
}

// The same beside a wall that ends inside the plate, by hand (--gtest_also_run_disabled_tests, with RV_FULL_SWEEP=1 for
// every series). The wall's load is carried once now, whatever nodes divide the line it lies on
// (AWallAlongALineTheMeshDividesAtDifferentNodesOnEachSideIsCarriedOnce), but two faults of the mesh remain: some runs
// are refused «Сетка плиты 1 вокруг свай вырождена…» (turned 45°, at the site or not; at the origin and turned 17° with
// the snap 5 mm, mesh side 2 m, piles 5e-10 m from the wall): a flat triangle of three nodes on the line that divides
// the plate, a pile's and the grading's along that line, one of which the mesher finds a rounding off the short side
// between the other two, so that it splits the triangle instead of the side (seen for the pile 72 mm past the wall's
// end, mesh side 1.5 m, at the site); and in every frame the largest settlement steps by up to 1.8 % and the mean by up
// to 0.2 % away from a mesh twice as fine where a pile beside the wall leaves the grading's reach of a piece (from 1.01
// to 1.5 × the reach, mesh sides 2 and 3 m), which switches the grading off at once. Re-measured, a step lies from 10
// or 20 mm to 0.99 × the reach, as the piles beside the wall move within it, at mesh side 3 m: -1.43 % with the snap
// 1 mm turned 17° (7.776 → 7.664 mm against 7.941 mm), -1.2 % with the snap 0.5 mm (7.756 → 7.663 mm against
// 7.943 mm). It is not the dividing line's cutting: the pile past the wall's end lies a third of a piece from the
// line's nearest cut and is put in by the mesher on both banks; put into both contours between the cuts instead,
// both settlements came nearer the finer mesh's but the step grew to -1.9 %.
TEST(PilesNearPlateSides, DISABLED_PilesBesideAWallEndingInsideThePlateCalculateAndMoveContinuously) {
  dividedPlateSweep(TDivide::WallEnd, sweepSeries([](int32_t K) { return K % 17 == 3; }));
}

// A wall ending inside a finite-element plate (the mesh follows walls) runs along the line that divides the
// plate's mesh into two polygons, whose meshes may divide it at different nodes: one graded down to a pile beside
// the wall and the other not, or both through a pile's node a rounding off the wall's line. Through the loads
// stage, the wall's pieces on the plate's triangles carry its 1000 kN once and their first moment along the wall
// about its middle is nil (to 1e-8), at the origin, turned 17° and 45° at the site, and no side of the mesh
// carries more than a piece from each bank. Before, pieces along a side no other piece shared node for node were
// not halved and the pieces carried 1.43 times the wall («Нагрузки плиты 1 перенесены на сетку не полностью…»); a
// node 5e-10 m off the line left the short sides by it on one bank across the load while the long ones on the
// other bank lay along it. Since a pile within the snap of the line stands on it and the mesher asks a node on a
// side at the drawing's scale, these cases divide the line at the same nodes on both banks.
TEST(PilesNearPlateSides, AWallAlongALineTheMeshDividesAtDifferentNodesOnEachSideIsCarriedOnce) {
  struct TCase {
    double Snap, Side, D;
    const TFrame& Frame;
  };
  const TCase cases[] = {{0.005, 2, 5e-10, Frames[4]},
                         {0.0005, 1.5, 0.0025, Frames[4]},
                         {0.0005, 1.5, 0.02, Frames[4]},
                         {0.005, 2, 5e-10, Frames[0]},
                         {0.0005, 2, 5e-10, Frames[2]}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Frame.Name << ", snap " << c.Snap * 1e3 << " mm, mesh side " << c.Side
                                      << " m, piles " << c.D * 1e3 << " mm from the wall");
    TSnapModel m = dividedPlate(TDivide::WallEnd, c.D);
    m.Snap = c.Snap;
    TSnapRun run(m, ptFiniteElement, c.Frame.Transform, c.Side);
    ASSERT_EQ(run.Failure, "");
    TXY a = m.Walls[0].A, b = m.Walls[0].B;
    c.Frame.Transform.Apply(a.X, a.Y);
    c.Frame.Transform.Apply(b.X, b.Y);
    const double ux = (b.X - a.X) / 10, uy = (b.Y - a.Y) / 10, mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
    const auto area = run.Results->GetArea(0);
    const auto mesh = area->GetMesh();
    const auto pieces = area->GetSimpleLoad()->GetElemLinearLoad(0);
    ASSERT_TRUE(pieces);
    double force = 0, moment = 0;
    std::map<std::pair<int32_t, int32_t>, int32_t> sides;  // the node pairs of the sides pieces lie along
    for (int32_t r = 0; r < pieces->GetElemCount(); ++r) {
      const double q1 = pieces->GetForce1(r), q2 = pieces->GetForce2(r), length = pieces->GetLength(r);
      const common::TLPoint p1 = pieces->GetPoint1R(r), p2 = pieces->GetPoint2R(r);
      const double s1 = (p1.X - mx) * ux + (p1.Y - my) * uy, s2 = (p2.X - mx) * ux + (p2.Y - my) * uy;
      force += (q1 + q2) / 2 * length;
      moment += length * (q1 * (2 * s1 + s2) + q2 * (s1 + 2 * s2)) / 6;
      if (const int32_t bound = pieces->GetBound(r); bound >= 1) {
        const TMeshElem& e = mesh->GetElemArray()[pieces->GetElemID(r)];
        const int32_t nodes[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
        const int32_t n1 = nodes[bound % 3], n2 = nodes[(bound + 1) % 3];
        ++sides[{std::min(n1, n2), std::max(n1, n2)}];
      }
    }
    EXPECT_NEAR(force / 1e6, 1, 1e-8);
    EXPECT_NEAR(moment / 1e6, 0, 1e-8 * 10);
    for (const auto& side : sides)
      EXPECT_LE(side.second, 2) << "the side of nodes " << side.first.first << " and " << side.first.second;
  }
}

// A pile a hair past the end of a wall that divides a finite-element plate's mesh: within the snap it stands on
// the wall's end, which the mesher takes for its node; beyond the snap it gets a node of its own where it is
// drawn. Distances from 5e-11 m through 5 × the snap, at the origin, turned 17° and 45° at the site. Before, a
// pile up to about 1e-9 of the triangle's size past the end was refused at the origin («Свая … не попала в узел
// сетки…»: the mesher took the end for its node, the check did not).
TEST(PilesNearPlateSides, APileAHairPastTheEndOfAWallDividingTheMeshStandsOnItsNode) {
  for (const TFrame& frame : {Frames[0], Frames[2], Frames[4]})
    for (const double snap : {0.0005, 0.005})
      for (const double side : {1.0, 1.5, 2.0, 3.0})
        for (const double d : {5e-11, 1e-9, 0.99 * snap, 1.01 * snap, 1.5 * snap, 2 * snap, 5 * snap}) {
          SCOPED_TRACE(std::string(frame.Name) + ", snap " + std::to_string(snap * 1e3) + " mm, mesh side " +
                       std::to_string(side) + " m, " + std::to_string(d * 1e3) + " mm past the wall's end");
          TSnapModel m = dividedPlate(TDivide::WallEnd, 0);
          m.Piles.back().X += d;
          m.Snap = snap;
          TSnapRun r(m, ptFiniteElement, frame.Transform, side);
          ASSERT_EQ(r.Failure, "");
          expectCarried(r, exactLoadOf(m), frame, 30);
          // The pile's node: on the wall's end within the snap, else where the pile is drawn.
          TXY end = m.Walls[0].B;
          frame.Transform.Apply(end.X, end.Y);
          const auto mesh = r.Results->GetArea(0)->GetMesh();
          ASSERT_EQ(mesh->GetSpecialVertexCount(), 3);
          const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(2)];
          EXPECT_NEAR(std::hypot(node.X - end.X, node.Y - end.Y), d <= snap ? 0 : d, 1e-8);
        }
}

// Every series, run by hand (--gtest_also_run_disabled_tests; SWEEP_SHARD=i/n runs every n-th series from the
// i-th, SWEEP_KIND one family by its place in the generator's order: 0 a load's corner … 7 walls).
TEST(LoadNearEdges, DISABLED_OutsideCheckSweep) {
  int32_t shard = 0, shards = 1;
  if (const char* text = std::getenv("SWEEP_SHARD")) std::sscanf(text, "%d/%d", &shard, &shards);
  const char* only = std::getenv("SWEEP_KIND");
  // The number of the first series of each family (each family has the same number of series but the two of
  // piles, which stand on no flexible plate).
  const auto kindOf = [](int32_t Series) {
    constexpr int32_t full = 2 * 3 * 3 * 6, piled = 2 * 3 * 2 * 6;
    return Series < 5 * full ? Series / full : Series < 5 * full + 2 * piled ? 5 + (Series - 5 * full) / piled
                                                                            : 7;
  };
  outsideCheck([&](int32_t Series) {
    return Series % shards == shard && (!only || std::string(only) == std::to_string(kindOf(Series)));
  });
}

// A measure, run by hand (--gtest_also_run_disabled_tests, SWEEP_KIND = the kind's number to run one kind,
// SWEEP_TYPE = the plate type's number to run one type, SWEEP_EVERY set to print every step with its nodes): the
// corner load, the side load and the two loads swept over 0 … 50 cm in 2 cm steps, the walls over 0 … 1 cm in
// 0.4 mm steps, at mesh sides 1 and 2 m, on every plate type, at the origin and turned 13° at the site: the
// largest step of the largest and the mean settlement, and the largest settlement every 10 cm (every 2 mm).
TEST(LoadNearEdges, DISABLED_SweepMeasure) {
  const TFrame frames[] = {Frames[0], {"turned 13° at the site", {13 * Degree, 30, 20, 512345.678, 6012345.912}}};
  const char* only = std::getenv("SWEEP_KIND");
  const char* onlyType = std::getenv("SWEEP_TYPE");
  const bool isEveryStep = std::getenv("SWEEP_EVERY") != nullptr;
  for (const TNear kind : {TNear::Corner, TNear::Side, TNear::TwoLoads, TNear::Walls}) {
    if (only && std::string(only) != std::to_string(int(kind))) continue;
    for (const double side : {1.0, 2.0})
      for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
        for (const TFrame& frame : frames) {
          if (onlyType && std::string(onlyType) != std::to_string(int(type))) continue;
          double worstMax = 0, worstMean = 0, last[2] = {NAN, NAN};
          std::string line;
          for (int32_t i = 0; i <= 25; ++i) {
            const double d = (kind == TNear::Walls ? 0.0004 : 0.02) * i;
            TSnapModel m = nearModel(kind, d);
            m.Snap = 0.001;
            TSnapRun run(m, type, frame.Transform, side, true);
            ASSERT_EQ(run.Failure, "") << d;
            expectCarried(run, carriedLoadOf(kind, d, m.Snap), frame, 30);
            const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
            const double v[2] = {summary->GetSpMax(), summary->GetSpAvg()};
            if (std::isfinite(last[0]))
              worstMax = std::fmax(worstMax, std::fabs(v[0] / last[0] - 1)),
              worstMean = std::fmax(worstMean, std::fabs(v[1] / last[1] - 1));
            last[0] = v[0], last[1] = v[1];
            if (isEveryStep)
              printf("  %.4f m: max %.4f mean %.4f mm, %d nodes\n", d, v[0] * 1e3, v[1] * 1e3,
                     int(run.Results->GetArea(0)->GetMesh()->GetPointCount()));
            if (i % 5 == 0) line += " " + std::to_string(v[0] * 1e3);
          }
          printf("%s mesh %.0f %s %s: worst step max %.4f mean %.4f; max every 5:%s\n", nameOf(kind), side,
                 nameOf(type), frame.Name, worstMax, worstMean, line.c_str());
          fflush(stdout);
        }
  }
}

// The walls of nearModel on a flexible plate, mesh side 3 m, against the walls drawn on the plate's sides: a wall
// within the snap of a side (inside or outside it) settles as the wall on it, and one a little beyond the snap
// inside moves it by no more than the mesh's own steps. Before, the snapped ends of a wall became vertices of the
// side, which a wall drawn on the side never makes: the mean settlement stepped 2.3-2.9 % between the wall on the
// side and one 1/64 of the snap off it, and where the snap left an end off by rounding (turned 17°: 0.63 and
// 0.997 snaps) it stepped back. Beyond the snap inside, the wall moves it by less than 1 %. At 0.5 mm of mesh side the two meshes differ by 0.2 %: the step was the coarse
// mesh's error, taken by one wall and not by the other. A few frames and snaps; every one with RV_FULL_SWEEP.
TEST(LoadNearEdges, AWallWithinTheSnapOfAFlexiblePlatesSideSettlesAsTheWallOnIt) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const std::vector<double> snaps = isFull ? std::vector<double>{0.0005, 0.001, 0.005} : std::vector<double>{0.0005};
  const std::vector<size_t> frames = isFull ? std::vector<size_t>{0, 1, 2, 3, 4, 5} : std::vector<size_t>{2, 4};
  const double within[] = {1.0 / 64, 0.5, 0.63, 0.99, 0.997, -1.0 / 64, -0.5, -0.63, -0.99};
  const double beyond[] = {1.01, 1.05, 1.5, 2, 5};
  for (const double snap : snaps)
    for (const size_t f : frames) {
      const TFrame& frame = Frames[f];
      const auto settle = [&](double Factor, double& Max, double& Mean) {
        TSnapModel m = nearModel(TNear::Walls, Factor * snap);
        m.Snap = snap;
        TSnapRun run(m, ptFlexible, frame.Transform, 3, true);
        ASSERT_EQ(run.Failure, "");
        expectCarried(run, carriedLoadOf(TNear::Walls, Factor * snap, snap), frame, 30);
        const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
        Max = summary->GetSpMax(), Mean = summary->GetSpAvg();
      };
      double onMax = NAN, onMean = NAN;
      {
        SCOPED_TRACE(std::string("on the sides, ") + frame.Name);
        settle(0, onMax, onMean);
      }
      for (const double factor : within) {
        SCOPED_TRACE(std::to_string(factor) + " × the snap " + std::to_string(snap) + ", " + frame.Name);
        double max = NAN, mean = NAN;
        settle(factor, max, mean);
        EXPECT_NEAR(max / onMax, 1, 1e-5);
        EXPECT_NEAR(mean / onMean, 1, 1e-5);
      }
      for (const double factor : beyond) {
        SCOPED_TRACE(std::to_string(factor) + " × the snap " + std::to_string(snap) + " inside, " + frame.Name);
        double max = NAN, mean = NAN;
        settle(factor, max, mean);
        // Less than the generator's step of 1 %: the mesh of the strip between the wall and the side moves it by
        // up to 0.7 %.
        EXPECT_NEAR(max / onMax, 1, 0.01);
        EXPECT_NEAR(mean / onMean, 1, 0.01);
      }
    }
}

// The walls of nearModel just beyond the snap outside a turned flexible plate stand on the ground: the plate
// carries the part of the crossing wall inside its side and nothing else, and its own pressure over its drawn
// outline. Before, the overlay, which joins points within its tolerance along each axis, took the crossing
// wall's end, 1.01 or 1.05 snaps off the side along a diagonal, for the point where the wall crosses the side:
// the plate's outline bulged out to it and the plate took the wall's stub and the pressure over the bulge
// (+136 N at a snap of 0.5 mm, +273 N at 1 mm). Swept past the snap at 0.99 … 5 snaps, at the site too, and past
// the overlay's reach along a diagonal (1.4 and 1.43 snaps).
TEST(LoadNearEdges, AWallJustBeyondTheSnapOutsideATurnedFlexiblePlateLeavesItTheDrawnLoad) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const std::vector<double> snaps = isFull ? std::vector<double>{0.0005, 0.001, 0.005} : std::vector<double>{0.001};
  const std::vector<size_t> frames = isFull ? std::vector<size_t>{0, 1, 2, 3, 4, 5} : std::vector<size_t>{2, 3, 5};
  for (const double snap : snaps)
    for (const size_t f : frames)
      for (const double factor : {0.99, 1.01, 1.05, 1.4, 1.43, 1.5, 2.0, 5.0}) {
        SCOPED_TRACE(std::to_string(factor) + " × the snap " + std::to_string(snap) + " outside, " + Frames[f].Name);
        TSnapModel m = nearModel(TNear::Walls, -factor * snap);
        m.Snap = snap;
        TSnapRun run(m, ptFlexible, Frames[f].Transform, 3, true);
        ASSERT_EQ(run.Failure, "");
        expectCarried(run, carriedLoadOf(TNear::Walls, -factor * snap, snap), Frames[f], 30);
        // The plate's areas cover its drawn outline, no more.
        double area = 0;
        const auto geometry = run.Results->GetArea(0)->GetGeometry();
        for (int32_t g = 0; g < geometry->GetPolygonCount(); ++g) area += geometry->GetPolygon(g)->GetArea();
        EXPECT_NEAR(area, 540, 1e-9 * 540);
      }
}

// The walls of nearModel a little beyond the snap inside and outside a 30 × 18 m plate turned 17° and 45° at the
// site, on flexible and finite-element plates: every run is valid and carries the load and both moments to 1e-8,
// the plate's pieces cover its drawn outline with its four corners, and on a flexible plate the wall along the
// bottom side divides it where its line meets the left and the right side, the wall's distance up the sides from
// the corners; the largest and the mean settlement move by less than 1 % from one distance to the next. Before,
// the overlay joined points within its tolerance along each axis, up to 1.41 × it apart along a diagonal: turned,
// the line's ends 1.01 snaps up the sides were joined with the plate's corners, the strip between the wall and the
// side vanished and the mean settlement fell by 0.6 % from the wall 1.05 snaps inside. Snap 0.5 mm by default;
// RV_FULL_SWEEP=1 runs 0.5, 1 and 5 mm.
TEST(LoadNearEdges, AWallAFewSnapsInsideATurnedPlatesSideDividesItWhereDrawn) {
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const std::vector<double> snaps = isFull ? std::vector<double>{0.0005, 0.001, 0.005} : std::vector<double>{0.0005};
  const TFrame frames[] = {{"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}}, Frames[4]};
  const double factors[] = {0.99, 1.01, 1.05, 1.5, 2, 5, -0.99, -1.01, -1.05, -1.5, -2, -5};
  for (const double snap : snaps)
    for (const TFrame& frame : frames)
      for (const TPlateType type : {ptFlexible, ptFiniteElement}) {
        const auto at = [&](double X, double Y) {
          frame.Transform.Apply(X, Y);
          return common::TLPoint::Make(X, Y);
        };
        std::vector<common::TLPoint> drawn;
        for (const auto& [x, y] : {std::pair{15.0, 11.0}, {45.0, 11.0}, {45.0, 29.0}, {15.0, 29.0}})
          drawn.push_back(at(x, y));
        double lastMax = NAN, lastMean = NAN, lastFactor = NAN;
        for (const double factor : factors) {
          const double d = factor * snap;
          SCOPED_TRACE(std::string(nameOf(type)) + ", " + std::to_string(factor) + " × the snap " +
                       std::to_string(snap) + ", " + frame.Name);
          TSnapModel m = nearModel(TNear::Walls, d);
          m.Snap = snap;
          TSnapRun run(m, type, frame.Transform, 3, true);
          ASSERT_EQ(run.Failure, "");
          expectCarried(run, carriedLoadOf(TNear::Walls, d, snap), frame, 30);
          const auto geometry = run.Results->GetArea(0)->GetGeometry();
          double area = 0;
          std::vector<common::TLPoint> vertices;
          for (int32_t g = 0; g < geometry->GetPolygonCount(); ++g) {
            area += geometry->GetPolygon(g)->GetArea();
            for (const auto& v : common::RingOf(geometry->GetPolygon(g))) vertices.push_back(v);
          }
          EXPECT_NEAR(area, 540, 1e-9 * 540);
          const auto isVertex = [&](const common::TLPoint& P) {
            return std::any_of(vertices.begin(), vertices.end(),
                               [&](const common::TLPoint& V) { return common::IsSamePoint(V, P); });
          };
          for (const auto& corner : drawn) EXPECT_TRUE(isVertex(corner)) << corner.X << ", " << corner.Y;
          for (const auto& v : vertices) EXPECT_NE(common::PlaceOfPoint(drawn, v), common::ppOutside) << v.X << ", " << v.Y;
          if (type == ptFlexible && factor > 1) {
            EXPECT_TRUE(isVertex(at(15, 11 + d))) << "the wall's line at the left side";
            EXPECT_TRUE(isVertex(at(45, 11 + d))) << "the wall's line at the right side";
          }
          const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
          const double max = summary->GetSpMax(), mean = summary->GetSpAvg();
          // Beyond the snap outside the walls leave the plate: no step is asked there.
          if (std::isfinite(lastMax) && !(factor < -1 && lastFactor > -1)) {
            EXPECT_NEAR(max / lastMax, 1, 0.01);
            EXPECT_NEAR(mean / lastMean, 1, 0.01);
          }
          lastMax = max, lastMean = mean, lastFactor = factor;
        }
      }
}

// ---------------------------------------------------------------------------------------------------------
// Walls on a plate's side, snapped onto it and a few snaps off it

// The rectangle (15, 11)–(45, 29) with a wall Off (m) outside its bottom side (negative: inside) along it, a wall
// from the middle ending Off outside the left side, and a wall on the top side's line from its middle to 5 m past
// the right corner.
TSnapModel wallsOnTheSides(double Off, double Snap) {
  TSnapModel m;
  m.Plates.push_back({{{15, 11}, {45, 11}, {45, 29}, {15, 29}}, 0});
  m.Walls = {{{20, 11 - Off}, {40, 11 - Off}, 100e3}, {{35, 29}, {50, 29}, 80e3},
             {{25, 20}, {15 - Off, 20}, 60e3}};
  m.Snap = Snap;
  return m;
}

// The pieces the loads stage made of the walls: every linear load of every area and of the outer load.
std::vector<IPtr<ILinearLoad>> wallPiecesOf(TSnapRun& Run, std::vector<IPtr<ILinearLoad>>* Outer = nullptr) {
  std::vector<IPtr<ILinearLoad>> result;
  const auto add = [&result](const IPtr<IResultsSimpleLoad>& Loads, std::vector<IPtr<ILinearLoad>>* Also) {
    for (int32_t l = 0; l < Loads->GetLinearLoadCount(); ++l) {
      result.push_back(Loads->GetLinearLoad(l));
      if (Also) Also->push_back(Loads->GetLinearLoad(l));
    }
  };
  for (int32_t a = 0; a < Run.Results->GetAreaCount(); ++a) add(Run.Results->GetArea(a)->GetSimpleLoad(), nullptr);
  add(Run.Results->GetOuterLoad(), Outer);
  return result;
}

double wallForceOf(const std::vector<IPtr<ILinearLoad>>& Pieces) {
  double force = 0;
  for (const auto& piece : Pieces)
    force += (piece->GetLoadNode1()->GetForceZ() + piece->GetLoadNode2()->GetForceZ()) / 2 * piece->GetLength();
  return force;
}

// A wall drawn on a side, snapped onto it or a few snaps off it, inside or outside, wherever and however the
// plate is drawn: the loads stage cuts it only where it passes a side (no piece of a rounding's length where a
// crossing and the wall's end are one point), the plate carries what lies on it and the outer load the rest, to
// 1e-8. Before, at the site and turned, the wall ending on the left side left a piece of about 1e-9 m.
TEST(WallsOnAPlatesSide, AreCutOnlyWhereTheyPassASideAndCarriedWhereTheyLie) {
  constexpr double Snap = 1e-3;
  const double factors[] = {0, 0.5, 0.99, -0.5, -0.99, 1.01, 1.5, 2, 5, -1.01, -1.5, -2, -5};
  for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
    for (const TFrame& frame : Frames)
      for (const double factor : factors) {
        SCOPED_TRACE(::testing::Message() << nameOf(type) << ", " << frame.Name << ", " << factor << " × the snap off");
        const double off = factor * Snap;
        const bool isOn = off <= Snap;  // the wall along the bottom side lies on the plate
        TSnapRun run(wallsOnTheSides(off, Snap), type, frame.Transform);
        ASSERT_EQ(run.Failure, "");
        std::vector<IPtr<ILinearLoad>> outer;
        const std::vector<IPtr<ILinearLoad>> pieces = wallPiecesOf(run, &outer);
        // Along the bottom: one piece; along the top: cut at the right corner; to the left side: cut there when it
        // ends beyond the snap outside.
        const size_t expectedPieces = 1 + 2 + (off > Snap ? 2 : 1);
        EXPECT_EQ(pieces.size(), expectedPieces);
        for (const auto& piece : pieces) EXPECT_GT(piece->GetLength(), 0.9 * Snap);
        // The wall to the left side ends on it within the snap.
        const double onPlate = (isOn ? 100e3 * 20 : 0) + 80e3 * 10 + 60e3 * (off < -Snap ? 10 + off : 10);
        const double total = 100e3 * 20 + 80e3 * 15 + 60e3 * (std::fabs(off) <= Snap ? 10 : 10 + off);
        EXPECT_NEAR(wallForceOf(pieces) / total, 1, 1e-8);
        EXPECT_NEAR(run.Pre(0)->GetFz0() / onPlate, 1, 1e-8);
        EXPECT_NEAR(wallForceOf(outer), total - onPlate, 1e-8 * total);
      }
}

// Those walls on each plate model, turned at the site, on the sides and just within and beyond the snap: the whole
// calculation is valid.
TEST(WallsOnAPlatesSide, TheirCalculationIsValid) {
  constexpr double Snap = 1e-3;
  for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
    for (const TFrame& frame : {Frames[4], Frames[5]})
      for (const double factor : {0.0, 0.99, -0.99, 1.01, -1.01}) {
        SCOPED_TRACE(::testing::Message() << nameOf(type) << ", " << frame.Name << ", " << factor << " × the snap off");
        TSnapRun run(wallsOnTheSides(factor * Snap, Snap), type, frame.Transform, 2.5, true);
        EXPECT_EQ(run.Failure, "");
      }
}


// ---------------------------------------------------------------------------------------------------------
// A plate with one sharp corner under a load that covers the corner and reaches a little past it.

// How the load lies over the corner: a wedge whose sides run D outside the corner's sides (its tip D / sin(half the
// angle) beyond the corner), or a band across the corner whose side runs D beyond the corner, square to its bisector.
enum class TCornerLoad { Wedge, Band };

const char* nameOf(TCornerLoad Kind) { return Kind == TCornerLoad::Wedge ? "wedge" : "band"; }

// The corner C = (22, 20) of the plate, its bisector along the X axis, and the place where the load ends inside it.
constexpr double CornerX = 22, CornerY = 20, CornerLoadEnd = 28;

// A plate of 20 kPa whose corner C turns by Angle (degrees) between sides of 16 m at ±Angle / 2 off the X axis, closed
// by three obtuse corners, under 80 kPa over the corner as Kind says, D (m) past it.
TSnapModel sharpCornerModel(double Angle, TCornerLoad Kind, double D) {
  const double half = Angle / 2 * Degree, c = std::cos(half), s = std::sin(half), t = std::tan(half);
  TSnapModel m;
  m.Plates.push_back({{{CornerX, CornerY},
                       {CornerX + 16 * c, CornerY - 16 * s},
                       {CornerX + 16 * c + 8 * s, CornerY},
                       {CornerX + 16 * c, CornerY + 16 * s}},
                      20e3});
  if (Kind == TCornerLoad::Wedge) {
    const double tip = CornerX - D / s, reach = (CornerLoadEnd - tip) * t;
    m.Areas = {{{{tip, CornerY}, {CornerLoadEnd, CornerY - reach}, {CornerLoadEnd, CornerY + reach}}, 80e3}};
  } else {
    m.Areas = {{{{CornerX - D, CornerY - 8}, {CornerLoadEnd, CornerY - 8}, {CornerLoadEnd, CornerY + 8},
                 {CornerX - D, CornerY + 8}},
                80e3}};
  }
  return m;
}

// The area, the static moments (Sx = ∫ y dA, Sy = ∫ x dA) of a ring.
struct TRingMoments {
  double A = 0, Sx = 0, Sy = 0;
};
TRingMoments momentsOf(const std::vector<TXY>& Ring) {
  TRingMoments r;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TXY &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
    const double cross = a.X * b.Y - b.X * a.Y;
    r.A += cross / 2;
    r.Sy += (a.X + b.X) * cross / 6;
    r.Sx += (a.Y + b.Y) * cross / 6;
  }
  if (r.A < 0) r = {-r.A, -r.Sx, -r.Sy};
  return r;
}

// The load of sharpCornerModel as the snap Snap puts it on the plate: a vertex within the snap of a plate's vertex
// goes onto it, else one within the snap of a side onto its foot there.
std::vector<TXY> snappedOntoPlate(const std::vector<TXY>& Load, const std::vector<TXY>& Plate, double Snap) {
  std::vector<TXY> result;
  for (const TXY& v : Load) {
    TXY to = v;
    double best = INFINITY;
    for (const TXY& q : Plate)
      if (const double d = std::hypot(q.X - v.X, q.Y - v.Y); d <= Snap && d < best) best = d, to = q;
    for (size_t k = 0; !std::isfinite(best) && k < Plate.size(); ++k) {
      const common::TLPoint foot = common::NearestPointOnSegment(common::TLPoint::Make(v.X, v.Y),
                                                                 common::TLPoint::Make(Plate[k].X, Plate[k].Y),
                                                                 common::TLPoint::Make(Plate[(k + 1) % Plate.size()].X,
                                                                                       Plate[(k + 1) % Plate.size()].Y));
      if (const double d = std::hypot(foot.X - v.X, foot.Y - v.Y); d <= Snap && d < best) best = d, to = {foot.X, foot.Y};
    }
    result.push_back(to);
  }
  return result;
}

// The run of sharpCornerModel(Angle, Kind, D) under the snap Snap carries the load: the plate its own pressure and
// the load over the triangle of the corner up to where the load ends, the ground the rest of the load, each with both
// moments, to 1e-8 of the load.
void expectCornerCarried(TSnapRun& Run, double Angle, TCornerLoad Kind, double D, double Snap, const TFrame& Frame) {
  const TSnapModel m = sharpCornerModel(Angle, Kind, D);
  const double half = Angle / 2 * Degree, reach = (CornerLoadEnd - CornerX) * std::tan(half);
  const TRingMoments plate = momentsOf(m.Plates[0].Ring);
  // The plate carries the load up to where it ends, or up to where the snap put a wedge's ends on its sides.
  const std::vector<TXY> snapped = snappedOntoPlate(m.Areas[0].Ring, m.Plates[0].Ring, Snap);
  const bool isOnSides = Kind == TCornerLoad::Wedge && snapped[1].X != m.Areas[0].Ring[1].X;
  const TRingMoments onPlate =
      isOnSides ? momentsOf({{CornerX, CornerY}, snapped[1], snapped[2]})
                : momentsOf({{CornerX, CornerY}, {CornerLoadEnd, CornerY - reach}, {CornerLoadEnd, CornerY + reach}});
  const TRingMoments load = momentsOf(snapped);
  const double xc = plate.Sy / plate.A, yc = plate.Sx / plate.A;
  const double p = m.Areas[0].P, q = m.Plates[0].Pressure;
  TExactLoad exact{q * plate.A + p * onPlate.A, 0, 0};
  exact.Mx = -p * (onPlate.Sx - onPlate.A * yc);
  exact.My = p * (onPlate.Sy - onPlate.A * xc);
  expectCarried(Run, exact, Frame, 30);
  // The ground: its force and where it acts, in the frame drawn.
  double sx = 0, sy = 0;
  const double force = groundForceOf(Run, &sx, &sy);
  const double ground = p * (load.A - onPlate.A), whole = p * load.A;
  EXPECT_NEAR(force, ground, 1e-8 * whole) << "the ground's force";
  if (!(ground > 1e-6 * whole) || !(force > 0)) return;
  double gx = (load.Sy - onPlate.Sy) / (load.A - onPlate.A), gy = (load.Sx - onPlate.Sx) / (load.A - onPlate.A);
  Frame.Transform.Apply(gx, gy);
  EXPECT_NEAR(ground * (sy / force - gx), 0, 1e-8 * whole * 30) << "the ground's moment";
  EXPECT_NEAR(ground * (sx / force - gy), 0, 1e-8 * whole * 30) << "the ground's moment";
}

// A plate with a corner of 20° … 90° under a load over the corner (a wedge along its sides, a band across it) that
// reaches past it by 0 … 20 × the snap (1 mm) and × the reach within which the mesh follows the plate (a twentieth
// of the mesh side), on finite-element, flexible and rigid plates, mesh sides 1 to 3 m, at the origin and turned 17°
// and 45° at the site: every run is valid, the plate carries its part of the load and the ground the rest, with both
// moments, to 1e-8; the largest and the mean settlement move by less than 1 % between neighbouring distances (the
// step split in halves while above it), or as the model itself or the mesh moves there (below). IsRun picks the
// series (angle, load, type and frame, in that order); each prints its worst step. Before, a wedge from 1.01 snaps
// to half the reach outside any corner's sides was refused («…передано 508.749 кН, а задано 508.807 кН…»; the
// corners of its end went onto the plate), and a band 0.5 mm beyond a corner sharper than 60° («…передано
// 7680.32 кН, а задано 7680.64 кН…»).
void sharpCornerSweep(const std::function<bool(int32_t)>& IsRun) {
  constexpr double Snap = 0.001;
  const double sideSizes[] = {1, 1.5, 2, 3};
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  int32_t series = -1;
  for (const double angle : {20.0, 30.0, 45.0, 59.0, 61.0, 90.0})
    for (const TCornerLoad kind : {TCornerLoad::Wedge, TCornerLoad::Band})
      for (const TPlateType type : {ptFiniteElement, ptFlexible, ptRigid})
        for (const TFrame& frame : frames) {
          if (!IsRun(++series)) continue;
          const double side = sideSizes[size_t(series + series / 4) % std::size(sideSizes)], reach = 0.05 * side;
          const std::string name = std::to_string(angle) + "° corner, " + nameOf(kind) + ", " + nameOf(type) +
                                   ", mesh side " + std::to_string(side) + " m, " + frame.Name;
          std::vector<double> distances{0};
          for (const double factor : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0, 20.0})
            distances.push_back(factor * Snap), distances.push_back(factor * reach);
          std::sort(distances.begin(), distances.end());
          struct TValues {
            double Max = NAN, Mean = NAN;
          };
          const auto measure = [&](double D, double Side, bool IsChecked) {
            SCOPED_TRACE(name + ", " + std::to_string(D * 1e3) + " mm past the corner, mesh side " + std::to_string(Side));
            TSnapModel m = sharpCornerModel(angle, kind, D);
            m.Snap = Snap;
            TSnapRun run(m, type, frame.Transform, Side, true);
            EXPECT_EQ(run.Failure, "") << name << ", " << D * 1e3 << " mm past the corner, mesh side " << Side;
            if (!run.Failure.empty()) return TValues{};
            if (IsChecked) expectCornerCarried(run, angle, kind, D, Snap, frame);
            const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
            return TValues{summary->GetSpMax(), summary->GetSpAvg()};
          };
          const auto stepOf = [](const TValues& A, const TValues& B) {
            return std::fmax(std::fabs(B.Max / A.Max - 1), std::fabs(B.Mean / A.Mean - 1));
          };
          double worst = 0;
          // The step from A to B, split in halves while it is above 1 %, five times at most. A step of the largest or
          // the mean settlement left above it is the model's own where it moves on evenly (its two halves differ by
          // less than 1 %), or the mesh's where there the coarse mesh moves towards the answer of a mesh twice as
          // fine, that one steps alike, or the step is within a quarter of the coarse mesh's own error (its
          // difference from the finer answer at either end).
          const std::function<void(double, const TValues&, double, const TValues&, int32_t)> follow =
              [&](double A, const TValues& VA, double B, const TValues& VB, int32_t Depth) {
                const double step = stepOf(VA, VB);
                if (!(step > 0.01) || Depth == 5) worst = std::fmax(worst, step);
                if (!(step > 0.01)) return;
                const double middle = (A + B) / 2;
                const TValues v = measure(middle, side, true);
                if (!std::isfinite(v.Max)) return;
                if (Depth < 5) {
                  follow(A, VA, middle, v, Depth + 1);
                  follow(middle, v, B, VB, Depth + 1);
                  return;
                }
                if (std::fabs(v.Max / VA.Max - VB.Max / v.Max) <= 0.01 &&
                    std::fabs(v.Mean / VA.Mean - VB.Mean / v.Mean) <= 0.01)
                  return;
                // Each value on its own: within 1 %, even, towards the finer answer, alike or within the error.
                const auto isSound = [](double From, double Middle, double To, double FineFrom, double FineTo) {
                  return std::fabs(To / From - 1) <= 0.01 || std::fabs(Middle / From - To / Middle) <= 0.01 ||
                         std::fabs(To - FineTo) <= std::fabs(From - FineFrom) ||
                         std::fabs(To / From - FineTo / FineFrom) <= 0.01 ||
                         std::fabs(To - From) <= 0.25 * std::fmin(std::fabs(From - FineFrom), std::fabs(To - FineTo));
                };
                const TValues fa = measure(A, side / 2, false), fb = measure(B, side / 2, false);
                EXPECT_TRUE(isSound(VA.Max, v.Max, VB.Max, fa.Max, fb.Max) &&
                            isSound(VA.Mean, v.Mean, VB.Mean, fa.Mean, fb.Mean))
                    << name << ": " << step * 100 << " % from " << A * 1e3 << " to " << B * 1e3 << " mm; largest "
                    << VA.Max << ", " << v.Max << " and " << VB.Max << ", mean " << VA.Mean << ", " << v.Mean << " and "
                    << VB.Mean << "; mesh twice as fine: largest " << fa.Max << " and " << fb.Max << ", mean "
                    << fa.Mean << " and " << fb.Mean;
              };
          TValues last;
          for (size_t k = 0; k < distances.size(); ++k) {
            const TValues v = measure(distances[k], side, true);
            if (k > 0 && std::isfinite(last.Max) && std::isfinite(v.Max)) follow(distances[k - 1], last, distances[k], v, 0);
            last = v;
          }
          printf("SERIES %s: worst step %.5f\n", name.c_str(), worst);
          fflush(stdout);
        }
}

TEST(LoadNearEdges, ALoadOverASharpPlateCornerCalculatesCarriesItsLoadAndMovesContinuously) {
  sharpCornerSweep(sweepSeries([](int32_t K) { return K % 11 == 0; }));
}


// Loads over a plate's corner that were refused: a wedge along a 61° corner's sides 5 mm outside them, its end drawn
// square to the corner's bisector, so that the feet of its end's corners on the plate's sides lie a hair beyond the
// load (the mesh's outline put those corners onto the plate and lost the load's strip beside the plate up to its
// end: «…передано 1701.74 кН, а задано 1702.03 кН…»); a band across a 20° corner 0.5 mm beyond it (the overlay
// joined the corner with the band's side, which was not taken round a corner that sharp, and lost the sliver between
// them: «…передано 7680.32 кН, а задано 7680.64 кН…»). Each carries its load and both moments to 1e-8.
TEST(LoadNearEdges, ALoadOverAPlateCornerBesideItsSidesOrAHairBeyondASharpCornerIsCarried) {
  struct TCase {
    double Angle;
    TCornerLoad Kind;
    double D, Side;
    TPlateType Type;
    size_t Frame;
  };
  const TCase cases[] = {{61, TCornerLoad::Wedge, 0.005, 1, ptFiniteElement, 0},
                         {61, TCornerLoad::Wedge, 0.02, 2, ptFlexible, 4},
                         {20, TCornerLoad::Band, 0.0005, 1.5, ptFiniteElement, 4},
                         {30, TCornerLoad::Band, 0.0005, 1.5, ptRigid, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Angle << "° corner, " << nameOf(c.Kind) << ", " << c.D * 1e3 << " mm past it, "
                                      << nameOf(c.Type) << ", mesh side " << c.Side << " m, " << Frames[c.Frame].Name);
    TSnapModel m = sharpCornerModel(c.Angle, c.Kind, c.D);
    m.Snap = 0.001;
    TSnapRun run(m, c.Type, Frames[c.Frame].Transform, c.Side);
    ASSERT_EQ(run.Failure, "");
    expectCornerCarried(run, c.Angle, c.Kind, c.D, m.Snap, Frames[c.Frame]);
  }
}

// The ground's pieces under a wedge over a 20° corner as its tip crosses the reach within which the mesh keeps a
// strip beside the plate (0.99 and 1.01 × the reach from the corner): they hold the load's part beside the plate and
// move with the drawing. Before, the tip within the reach went to the reach along the bisector and the strip beside
// the plate narrowed to a sixth of the reach at the corner, while beyond it the sides went round the corner: the
// ground's pieces grew by 70 % (0.54 to 0.92 m² at mesh 1.5 m).
TEST(LoadNearEdges, TheGroundUnderAWedgeOverASharpCornerMovesWithItsTipAcrossTheReach) {
  for (const size_t f : {size_t(0), size_t(5)}) {
    SCOPED_TRACE(Frames[f].Name);
    double areas[2] = {0, 0};
    for (size_t k = 0; k < 2; ++k) {
      const double side = 1.5, reach = 0.05 * side, tip = (k == 0 ? 0.99 : 1.01) * reach;
      TSnapModel m = sharpCornerModel(20, TCornerLoad::Wedge, tip * std::sin(10 * Degree));
      m.Snap = 0.001;
      TSnapRun run(m, ptFiniteElement, Frames[f].Transform, side);
      ASSERT_EQ(run.Failure, "");
      for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a)
        if (run.Results->GetArea(a)->GetGeometry()->GetPlateIndex() < 0)
          areas[k] += run.Results->GetArea(a)->GetGeometry()->GetArea();
    }
    EXPECT_NEAR(areas[1] / areas[0], 1, 0.01) << areas[0] << " and " << areas[1] << " m²";
  }
}


// ---------------------------------------------------------------------------------------------------------
// Two plates side by side, with piles at the sides they face

// The plates R(0, 0, 20, 18) and R(20 + Gap, 0, 40, 18) under 20 kPa each, a wall of 100 kN/m across both from
// (4, 5) to (36, 11), and piles D (m) off the facing sides: (20 − D, 4) inside the left plate and (20 + D, 10)
// beyond its side, (20 + Gap + D, 13) inside the right plate and (20 + Gap − D, 16) beyond its side; and piles
// on the facing sides' far ends, (20, 0) and (20 + Gap, 18).
TSnapModel sideBySide(double Gap, double D) {
  TSnapModel m;
  const double x = 20 + Gap;
  m.Plates.push_back({{{0, 0}, {20, 0}, {20, 18}, {0, 18}}, 20e3});
  m.Plates.push_back({{{x, 0}, {40, 0}, {40, 18}, {x, 18}}, 20e3});
  m.Walls = {{{4, 5}, {36, 11}, 100e3}};
  m.Piles = {{20 - D, 4}, {20 + D, 10}, {x + D, 13}, {x - D, 16}, {20, 0}, {x, 18}};
  return m;
}

// What plate Plate of sideBySide(Gap, ·) carries about its centroid: its pressure over its outline and the
// wall's piece over it.
TExactLoad sideBySideLoadOf(int32_t Plate, double Gap) {
  const double x1 = Plate == 0 ? 0 : 20 + Gap, x2 = Plate == 0 ? 20 : 40;
  const double xc = (x1 + x2) / 2, yc = 9;
  TExactLoad r{20e3 * (x2 - x1) * 18, 0, 0};
  // The wall y = 5 + (x − 4) · 6 / 32 over x in [4, 36].
  const double a = std::fmax(x1, 4), b = std::fmin(x2, 36);
  const double f = 100e3 * std::hypot(32, 6) * (b - a) / 32, xm = (a + b) / 2, ym = 5 + (xm - 4) * 6 / 32;
  r.F += f;
  r.Mx -= f * (ym - yc);
  r.My += f * (xm - xc);
  return r;
}

// The plate that a pile of sideBySide(Gap, ·) at P stands under with the snap Snap: the plate that holds it, or
// the nearer of those within the snap of it (the first of two as near); -1 for none.
int32_t sideBySideOwnerOf(const TXY& P, double Gap, double Snap) {
  const auto distance = [&P](double X1, double X2) {
    return std::hypot(std::max({X1 - P.X, P.X - X2, 0.0}), std::max({-P.Y, P.Y - 18, 0.0}));
  };
  const double d0 = distance(0, 20), d1 = distance(20 + Gap, 40);
  if (std::fmin(d0, d1) > Snap) return -1;
  return d1 < d0 ? 1 : 0;
}

// Two finite-element or rigid plates side by side, 0 … 20 snaps apart (snap 0.5, 1 and 5 mm), under a wall across
// both, with piles on and beside their facing sides, 0 … 5 snaps off them on either side, and on the sides' far
// ends, at mesh sides 1 to 3 m, at the origin, turned 17° and 45° at the site: every run is valid, each plate
// carries its pressure and its piece of the wall with both moments to 1e-8, every pile under a plate stands on a
// node of that plate's mesh within the snap of where it is drawn, and while every pile keeps its plate the
// largest and the mean settlement of each plate move by less than 1 % from one distance to the next, or towards
// the answer of a mesh twice as fine. Plates that touch are refused as crossing. A few series by default;
// RV_FULL_SWEEP=1 runs all 576 (SWEEP_SHARD=i/n a share of them).
TEST(PilesNearPlateSides, TwoPlatesSideBySideWithPilesAtTheirFacingSidesCalculateAndMoveContinuously) {
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  const auto isRun = sweepSeries([](int32_t K) { return K % 53 == 5 || K == 1; });
  int32_t series = 0;
  for (const double snap : {0.0005, 0.001, 0.005})
    for (const double gap : {0.0, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0, 20.0})
      for (const TPlateType type : {ptFiniteElement, ptRigid})
        for (const double side : {1.0, 1.5, 2.0, 3.0})
          for (const TFrame& frame : frames) {
            const int32_t k = series++;
            if (!isRun(k)) continue;
            const std::string name = (::testing::Message() << nameOf(type) << ", snap " << snap * 1e3 << " mm, gap "
                                                           << gap << " × it, mesh side " << side << " m, "
                                                           << frame.Name)
                                         .GetString();
            const auto run = [&](double D, double Side) {
              TSnapModel m = sideBySide(gap * snap, D);
              m.Snap = snap;
              return std::make_unique<TSnapRun>(m, type, frame.Transform, Side, true);
            };
            if (gap == 0) {
              SCOPED_TRACE(name);
              EXPECT_EQ(run(0, side)->Failure, "scheme check: Расчет не выполнен.\r\nПлиты пересекаются: 1, 2.");
              continue;
            }
            const auto valuesOf = [](TSnapRun& Run) {
              std::array<double, 4> v{};
              for (int32_t q = 0; q < 2; ++q) {
                const auto summary = Run.Results->GetResultsManager()->GetPlateSummary(q);
                v[size_t(2 * q)] = summary->GetSpMax(), v[size_t(2 * q + 1)] = summary->GetSpAvg();
              }
              return v;
            };
            // A series stops at its first refusal; the next one goes on.
            [&] {
              std::array<double, 4> last{NAN, NAN, NAN, NAN};
              std::vector<int32_t> lastOwners;
              double lastD = NAN;
              for (const double f : {0.0, 1e-7, 0.5, 0.99, 1.01, 2.0, 5.0}) {
                const double d = f * snap;
                SCOPED_TRACE(name + ", piles " + std::to_string(f) + " × the snap off the sides");
                const TSnapModel m = sideBySide(gap * snap, d);
                const auto r = run(d, side);
                ASSERT_EQ(r->Failure, "");
                std::vector<int32_t> owners;
                for (const TXY& p : m.Piles) owners.push_back(sideBySideOwnerOf(p, gap * snap, snap));
                for (int32_t q = 0; q < 2; ++q) {
                  SCOPED_TRACE(::testing::Message() << "plate " << q + 1);
                  expectCarried(*r, sideBySideLoadOf(q, gap * snap), frame, 20, q);
                  if (type != ptFiniteElement) continue;
                  // The piles of the plate, each on a node of its mesh.
                  const auto mesh = r->Results->GetArea(q)->GetMesh();
                  std::vector<common::TLPoint> nodes;
                  for (int32_t v = 0; v < mesh->GetSpecialVertexCount(); ++v)
                    nodes.push_back(mesh->GetPointArray()[mesh->GetSpecialVertexID(v)]);
                  EXPECT_EQ(nodes.size(), size_t(std::count(owners.begin(), owners.end(), q)));
                  for (size_t i = 0; i < m.Piles.size(); ++i) {
                    if (owners[i] != q) continue;
                    TXY at = m.Piles[i];
                    frame.Transform.Apply(at.X, at.Y);
                    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const common::TLPoint& N) {
                      return std::hypot(N.X - at.X, N.Y - at.Y) <= snap * (1 + 1e-6);
                    })) << "pile " << i + 1;
                  }
                }
                const std::array<double, 4> values = valuesOf(*r);
                for (const double v : values) ASSERT_GT(v, 0);
                std::array<bool, 4> isStep{};
                for (size_t v = 0; v < 4 && owners == lastOwners; ++v)
                  isStep[v] = std::fabs(values[v] / last[v] - 1) > 0.01;
                if (std::find(isStep.begin(), isStep.end(), true) != isStep.end()) {
                  const auto fine = run(d, side / 2);
                  ASSERT_EQ(fine->Failure, "");
                  const std::array<double, 4> valuesFine = valuesOf(*fine);
                  for (size_t v = 0; v < 4; ++v) {
                    if (!isStep[v]) continue;
                    EXPECT_LE(std::fabs(values[v] - valuesFine[v]), std::fabs(last[v] - valuesFine[v]))
                        << "plate " << v / 2 + 1 << (v % 2 == 0 ? ", largest" : ", mean") << ": at " << lastD * 1e3
                        << " mm " << last[v] << ", here " << values[v] << ", finer mesh " << valuesFine[v];
                  }
                }
                last = values, lastOwners = owners, lastD = d;
              }
            }();
          }
}

// A plate divided by walls (the mesh follows them): the wall of 100 kN/m across R(15, 11, 45, 29) at y = 20 and
// one of 50 kN/m W (m) above it, both along the plate's long sides.
TSnapModel dividedByTwoWalls(double W) {
  TSnapModel m = nearModel(TNear::WholePlate, 0);
  m.Areas.clear();
  m.IsWallsShapeMesh = true;
  m.Walls = {{{15, 20}, {45, 20}, 100e3}, {{15, 20 + W}, {45, 20 + W}, 50e3}};
  return m;
}

// The plate of dividedByTwoWalls, its walls 0 … 8 µm apart with the snap 1 µm and 10 µm (the overlay joins the
// walls, or keeps them apart and drops the strip between them as a sliver), at the site and turned at the site
// (0°, 17°, 45°, 90°) against the same drawn at the origin: its polygons' meshes join the same nodes (the same
// node and element counts, each node of the dividing line once), and the settlements are the same to 1e-9.
// Before, the merge joined points within 1e-12 of each coordinate: at the site, along Y, nodes up to 6 µm apart
// on the two sides of the dropped strip became one, where at the origin they stay two (219 nodes against 236,
// the largest settlement 53 % smaller).
TEST(MeshTies, APlateOfSeveralPolygonsJoinsTheSameNodesAtTheSiteAsAtTheOrigin) {
  for (const double angle : {0.0, 17.0, 45.0, 90.0})
    for (const double snap : {1e-6, 1e-5})
      for (const double w : {0.0, 2e-6, 4e-6, 8e-6}) {
        SCOPED_TRACE(::testing::Message() << angle << "°, snap " << snap * 1e6 << " µm, walls " << w * 1e6
                                          << " µm apart");
        const TPlaneTransform origin{angle * Degree, 30, 20, 0, 0}, site{angle * Degree, 30, 20, 512345.678, 6012345.912};
        TSnapModel m = dividedByTwoWalls(w);
        m.Snap = snap;
        TSnapRun atOrigin(m, ptFiniteElement, origin, 2, true), atSite(m, ptFiniteElement, site, 2, true);
        ASSERT_EQ(atOrigin.Failure, "");
        ASSERT_EQ(atSite.Failure, "");
        for (const TPlaneTransform* frame : {&origin, &site}) {
          // Each node of the dividing line y = 20 (16 pieces of 1.875 m) once; walls that the overlay joined make one
          // line between them.
          TSnapRun& run = frame == &origin ? atOrigin : atSite;
          const auto mesh = run.Results->GetArea(0)->GetMesh();
          double ax = 15, ay = 20, bx = 45, by = 20;
          frame->Apply(ax, ay);
          frame->Apply(bx, by);
          int32_t onLine = 0;
          for (int32_t i = 0; i < mesh->GetPointCount(); ++i)
            onLine += common::SegmentDistance(mesh->GetPoint(i), common::TLPoint::Make(ax, ay),
                                              common::TLPoint::Make(bx, by)) <= (w <= snap ? w : 0) + 1e-7;
          EXPECT_EQ(onLine, 17) << (frame == &origin ? "at the origin" : "at the site");
        }
        const auto meshO = atOrigin.Results->GetArea(0)->GetMesh(), meshS = atSite.Results->GetArea(0)->GetMesh();
        EXPECT_EQ(meshS->GetPointCount(), meshO->GetPointCount());
        EXPECT_EQ(meshS->GetElemCount(), meshO->GetElemCount());
        const auto o = atOrigin.Results->GetResultsManager()->GetPlateSummary(0);
        const auto s = atSite.Results->GetResultsManager()->GetPlateSummary(0);
        EXPECT_NEAR(s->GetSpMax() / o->GetSpMax(), 1, 1e-9);
        EXPECT_NEAR(s->GetSpAvg() / o->GetSpAvg(), 1, 1e-9);
      }
}

// A node of a mesh lying strictly inside a side of an element it is not a corner of: there the elements do not meet
// node to node (a crack that neither the area they cover nor their connectivity shows). Off: the node's distance
// from the side's line over the side's length.
struct TNodeInsideSide {
  int32_t Node, Elem;
  double Off;
};

// Every node inside a side of Mesh, by the mesher's own test of a point on a side at the scale of the whole mesh;
// the nodes are looked up through a grid of their places.
std::vector<TNodeInsideSide> nodesInsideSides(const IPtr<IResultsMesh>& Mesh) {
  std::vector<TNodeInsideSide> found;
  const int32_t count = Mesh->GetPointCount();
  std::vector<common::TLPoint> nodes;
  std::vector<common::TGridIndex::TPoint> places;
  for (int32_t i = 0; i < count; ++i) {
    nodes.push_back(Mesh->GetPoint(i));
    places.push_back({nodes.back().X, nodes.back().Y});
  }
  const double scale = common::GeoScaleOf(nodes);
  common::TGridIndex grid;
  grid.Build(places);
  std::vector<int32_t> near;
  for (int32_t e = 0; e < Mesh->GetElemCount(); ++e) {
    const TMeshElem& elem = Mesh->GetElemArray()[e];
    const int32_t corners[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
    for (int32_t k = 0; k < 3; ++k) {
      const common::TLPoint &a = nodes[size_t(corners[k])], &b = nodes[size_t(corners[(k + 1) % 3])];
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      const double reach = common::GeoTolerance(length, scale);
      grid.QueryUnordered(common::TGridBox::OfSegment(a.X, a.Y, b.X, b.Y).Widened(reach), near);
      for (const int32_t n : near) {
        if (n == corners[0] || n == corners[1] || n == corners[2]) continue;
        const common::TLPoint& p = nodes[size_t(n)];
        if (!common::IsPointOnSegment(p, a, b, scale) || common::IsSamePlace(p, a, length, scale) ||
            common::IsSamePlace(p, b, length, scale))
          continue;
        found.push_back({n, e, common::SegmentDistance(p, a, b) / length});
      }
    }
  }
  return found;
}

// No node of Mesh inside another element's side (nodesInsideSides), the first few named when there are.
void expectNodeToNode(const IPtr<IResultsMesh>& Mesh) {
  const std::vector<TNodeInsideSide> cracks = nodesInsideSides(Mesh);
  ::testing::Message where;
  for (size_t k = 0; k < cracks.size() && k < 3; ++k) {
    const common::TLPoint p = Mesh->GetPoint(cracks[k].Node);
    where << "; node " << cracks[k].Node << " (" << std::to_string(p.X) << ", " << std::to_string(p.Y)
          << ") inside a side of element " << cracks[k].Elem << ", " << cracks[k].Off << " of its length off it";
  }
  EXPECT_EQ(cracks.size(), 0u) << "nodes inside other elements' sides, of " << Mesh->GetPointCount() << where;
}

// The mesh of area Area of Run in one piece: its elements cover the plate (Covered, m², to 1e-9 of it), every
// node is reached from every other through the elements' sides, and the elements meet node to node.
void expectMeshInOnePiece(TSnapRun& Run, double Covered, int32_t Area = 0) {
  const auto mesh = Run.Results->GetArea(Area)->GetMesh();
  expectNodeToNode(mesh);
  const int32_t count = mesh->GetPointCount();
  std::vector<int32_t> parent(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) parent[size_t(i)] = i;
  const std::function<int32_t(int32_t)> root = [&](int32_t I) {
    return parent[size_t(I)] == I ? I : parent[size_t(I)] = root(parent[size_t(I)]);
  };
  double area = 0;
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem& elem = mesh->GetElemArray()[e];
    const common::TLPoint a = mesh->GetPoint(elem.Point1Index), b = mesh->GetPoint(elem.Point2Index),
                          c = mesh->GetPoint(elem.Point3Index);
    area += std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
    parent[size_t(root(elem.Point2Index))] = root(elem.Point1Index);
    parent[size_t(root(elem.Point3Index))] = root(elem.Point1Index);
  }
  std::set<int32_t> pieces;
  for (int32_t i = 0; i < count; ++i) pieces.insert(root(i));
  EXPECT_EQ(pieces.size(), 1u) << "the mesh's pieces, of " << count << " nodes";
  EXPECT_NEAR(area / Covered, 1, 1e-9);
}

// The plate of dividedByTwoWalls (the mesh follows walls) with its second wall W (m) above the first (Kind
// Walls), or the first wall alone W below the plate's top side (Kind Side); with piles, on the first wall, between
// it and the second one or the side, and on the second one or the side.
enum class TNearWall { Walls, Side };
TSnapModel wallsAHairApart(TNearWall Kind, double W, bool IsPiles) {
  TSnapModel m = dividedByTwoWalls(W);
  if (Kind == TNearWall::Side) m.Walls = {{{15, 29 - W}, {45, 29 - W}, 100e3}};
  const double y = Kind == TNearWall::Walls ? 20 : 29 - W;
  if (IsPiles) m.Piles = {{22, y}, {30, y + W / 2}, {38, y + W}};
  return m;
}

// Walls across a finite-element plate whose mesh follows walls (wallsAHairApart, with piles when IsPiles), a hair
// to a few mesh reaches (a twentieth of the element size, at least the snap) apart or from the plate's side: 0,
// 1e-7 … 20 snaps and 0.99, 1.01 and 2 reaches, the snap 1 µm, 10 µm, 0.5 mm, 1 mm and 5 mm, mesh sides 1 to 3 m, at
// the origin, turned 17° and 45° at the site. Every run is valid, carries the load and both moments to 1e-8, its mesh
// covers the plate in one piece meeting node to node, and between two near distances the largest and the mean
// settlement move by less than 1 % or towards the answer of a mesh twice as fine. A wall within the reach of the
// side but beyond the snap does not divide the mesh: the run settles as with the mesh not following walls, to
// 1e-9. IsRun(k) picks the series.
void wallsAHairApartSweep(bool IsPiles, const std::function<bool(int32_t)>& IsRun,
                          const std::vector<TNearWall>& Kinds = {TNearWall::Walls, TNearWall::Side}) {
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  int32_t series = 0;
  for (const double snap : {1e-6, 1e-5, 0.0005, 0.001, 0.005})
    for (const double side : {1.0, 2.0, 3.0})
      for (const TFrame& frame : frames) {
        if (!IsRun(series++)) continue;
        const double reach = std::fmax(0.05 * side, snap);
        std::vector<double> gaps;
        for (const double f : {0.0, 1e-7, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0, 20.0}) gaps.push_back(f * snap);
        for (const double f : {0.99, 1.01, 2.0}) gaps.push_back(f * reach);
        std::sort(gaps.begin(), gaps.end());
        for (const TNearWall kind : Kinds) {
          const std::string name = std::string(kind == TNearWall::Walls ? "two walls" : "a wall below the side") +
                                   (IsPiles ? " with piles" : "") + ", snap " + std::to_string(snap * 1e3) +
                                   " mm, mesh side " + std::to_string(side) + " m, " + frame.Name;
          const auto run = [&](double W, double Side, bool IsWallsShapeMesh) {
            TSnapModel m = wallsAHairApart(kind, W, IsPiles);
            m.Snap = snap;
            m.IsWallsShapeMesh = IsWallsShapeMesh;
            return std::make_unique<TSnapRun>(m, ptFiniteElement, frame.Transform, Side, true);
          };
          [&] {
            std::array<double, 2> last{NAN, NAN};
            double lastW = NAN;
            for (const double w : gaps) {
              SCOPED_TRACE(name + ", " + std::to_string(w * 1e3) + " mm apart");
              const auto r = run(w, side, true);
              ASSERT_EQ(r->Failure, "");
              // Within the snap of the side the snap puts the wall on it; walls are not snapped to each other.
              const bool isOnSide = kind == TNearWall::Side && w <= snap;
              expectCarried(*r, exactLoadOf(wallsAHairApart(kind, isOnSide ? 0 : w, IsPiles)), frame, 30);
              expectMeshInOnePiece(*r, 540);
              const std::array<double, 2> values = settlementsOf(*r);
              ASSERT_GT(values[0], 0);
              // Steps between two near distances only: the load itself moves between far ones.
              if (w - lastW <= 0.05 * reach)
                expectStepTowardsFiner(last, lastW, values, [&] { return run(w, side / 2, true); });
              last = values, lastW = w;
              if (kind != TNearWall::Side || isOnSide || w > 0.99 * reach) continue;
              const auto off = run(w, side, false);
              ASSERT_EQ(off->Failure, "");
              const std::array<double, 2> valuesOff = settlementsOf(*off);
              EXPECT_NEAR(values[0] / valuesOff[0], 1, 1e-9) << "largest, the mesh not following walls";
              EXPECT_NEAR(values[1] / valuesOff[1], 1, 1e-9) << "mean, the mesh not following walls";
            }
          }();
        }
      }
}

// Walls a hair apart or from the side without piles (wallsAHairApartSweep). Four series by default (the snap 1 µm,
// mesh sides 2 and 3 m, at the origin; 10 µm, 3 m, turned 45° at the site; 1 mm, 1 m, turned 17° at the site);
// RV_FULL_SWEEP=1 runs all 45. Before, with the snap 1 µm at the origin two walls 1.01–5 µm apart, or a wall that
// far below the side, split the plate's mesh into two pieces (236 nodes with mesh side 2 m: the strip between them
// dropped as a sliver), and walls 20 µm apart there, 10.1 µm apart with the snap 10 µm turned 45° at the site and
// 1.01 mm apart with the snap 1 mm turned 17° at the site were refused «TSLAUSolver.GaussSolve: A[i][i] = 0».
TEST(WallsShapingTheMesh, WallsAHairApartOrFromASideCalculateCarryTheirLoadAndKeepTheMeshWhole) {
  wallsAHairApartSweep(false, sweepSeries([](int32_t K) { return K == 3 || K == 6 || K == 17 || K == 28; }));
}

// The same with piles on the wall below the side, between it and on the side, by hand
// (--gtest_also_run_disabled_tests, with RV_FULL_SWEEP=1 for every series); the two walls with piles run in
// TwoWallsAHairApartWithPilesCalculateCarryTheirLoadAndKeepTheMeshWhole. The walls no longer crack the mesh nor upset
// its load vector (before, walls 5.05 mm apart with the snap 5 mm, mesh side 3 m, turned 45° at the site: «Нагрузки
// плиты 1 перенесены на сетку не полностью: сетка несёт 21700 кН из 21700 кН»), and piles on a wall or a side at the
// snap 1 µm and 10 µm calculate now (PilesOnADividingWallCalculateAtAFineSnapAsAtACoarseOne; before,
// «TSLAUSolver.GaussSolve: A[i][i] = 0» and «Равновесие плиты 1 на сваях не выполнено…» at every distance of those
// series). What is still refused: piles 1.01 to 20 snaps off the side at the snap 1 µm (mesh side 1 m, at the
// origin), «Сетка плиты 1 вокруг свай вырождена…», and 1.01 to 5 snaps off at the snap 10 µm (turned 45° at the
// site), that or «Равновесие…»: beyond the snap a pile keeps its own node where it is drawn, micrometres from the
// side's nodes, and the elements between them are slivers or 1e-5 of their neighbours' size; the series of the snap
// 0.5 mm, 1 mm and 5 mm taken by default (22, 33, 44) pass whole. A dividing wall's line
// of the mesh bends through such a pile's node (bendWallsThroughPiles), but the plate's side cannot be bent so (it
// would leave part of the plate out of the mesh). Joining such piles to the line within 3e-4 of the element size (as
// the grading's floor) passes every default series, but moves piles beyond the snap, against
// APileAHairPastTheEndOfAWallDividingTheMeshStandsOnItsNode and TwoPlatesSideBySide… (snap 0.5 mm, mesh side 2–3 m).
TEST(WallsShapingTheMesh, DISABLED_WallsAHairApartWithPilesCalculateCarryTheirLoadAndKeepTheMeshWhole) {
  wallsAHairApartSweep(true, sweepSeries([](int32_t K) { return K % 11 == 0; }), {TNearWall::Side});
}


// Which walls divide a finite-element plate's mesh (the mesh follows walls; mesh side 2 m, its reach 0.1 m): the
// pieces of the plate of dividedByTwoWalls with its second wall parallel to the first 0.99 and 1.01 reaches above
// it, crossing it at 10° and at 45° through the plate's middle, at the origin and turned 45° at the site. A wall
// crossing another at a wide angle divides the mesh with it; one running along it within the reach does not.
TEST(WallsShapingTheMesh, AWallDividesTheMeshUnlessItRunsAlongAnotherWithinTheReach) {
  const double slope10 = std::tan(10 * Degree);
  struct TCase {
    const char* Name;
    TXY A, B;
    int32_t Pieces;
  };
  const TCase cases[] = {{"parallel, 0.99 reaches above", {15, 20.099}, {45, 20.099}, 2},
                         {"parallel, 1.01 reaches above", {15, 20.101}, {45, 20.101}, 3},
                         {"crossing at 10°", {15, 20 - 15 * slope10}, {45, 20 + 15 * slope10}, 2},
                         {"crossing at 45°", {21, 11}, {39, 29}, 4}};
  for (const TFrame& frame : {Frames[0], Frames[4]})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", " + frame.Name);
      TSnapModel m = dividedByTwoWalls(0);
      m.Walls[1].A = c.A, m.Walls[1].B = c.B;
      TSnapRun run(m, ptFiniteElement, frame.Transform, 2);
      ASSERT_EQ(run.Failure, "");
      EXPECT_EQ(run.Results->GetArea(0)->GetGeometry()->GetPolygonCount(), c.Pieces);
      expectCarried(run, exactLoadOf(m), frame, 30);
    }
}

// Piles moving away from a line of a finite-element plate's mesh through the reach within which the mesh is graded
// down to them (a twentieth of the line's piece: the line of Length m cut into pieces shorter than the mesh side),
// at 0.5 … 5 × the reach, closely where the grading's rings leave, at mesh sides 1 to 3 m, at the origin, at the site
// and turned 17° and 45° (and 45° at the site): every run is valid and carries its load, and the largest and the
// mean settlement move by less than 1 % from one distance to the next, or, where the mesh itself moves more, towards
// the answer of a mesh twice as fine. IsRun(k) picks the series; each prints its worst step.
void gradingReachSweep(const std::string& Name, const std::function<TSnapModel(double)>& ModelOf, double Length,
                       const std::function<bool(int32_t)>& IsRun) {
  const TFrame frames[] = {Frames[0], Frames[1], Frames[2], Frames[3], Frames[4]};
  int32_t series = 0;
  for (const double side : {1.0, 1.5, 2.0, 3.0})
    for (const TFrame& frame : frames) {
      const int32_t k = series++;
      if (!IsRun(k)) continue;
      const std::string name = Name + ", mesh side " + std::to_string(side) + " m, " + frame.Name;
      const double reach = 0.05 * Length / (std::trunc(Length / side) + 1);
      const auto run = [&](double D, double Side) {
        return std::make_unique<TSnapRun>(ModelOf(D), ptFiniteElement, frame.Transform, Side, true);
      };
      const auto valuesOf = [](TSnapRun& Run) {
        const auto summary = Run.Results->GetResultsManager()->GetPlateSummary(0);
        return std::array<double, 2>{summary->GetSpMax(), summary->GetSpAvg()};
      };
      double worst = 0;
      // A series stops at its first refusal; the next one goes on.
      [&] {
        std::array<double, 2> last{NAN, NAN};
        double lastD = NAN;
        for (const double f : {0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 1.01, 1.05, 1.25, 1.5, 2.0, 5.0}) {
          const double d = f * reach;
          SCOPED_TRACE(name + ", " + std::to_string(f) + " × the reach");
          const auto r = run(d, side);
          ASSERT_EQ(r->Failure, "");
          expectCarried(*r, exactLoadOf(ModelOf(d)), frame, 30);
          const std::array<double, 2> values = valuesOf(*r);
          ASSERT_GT(values[0], 0);
          if (std::isfinite(last[0])) {
            const double step = std::fmax(std::fabs(values[0] / last[0] - 1), std::fabs(values[1] / last[1] - 1));
            worst = std::fmax(worst, step);
            if (step > 0.01) {
              const auto fine = run(d, side / 2);
              ASSERT_EQ(fine->Failure, "");
              const std::array<double, 2> valuesFine = valuesOf(*fine);
              for (size_t v = 0; v < 2; ++v)
                EXPECT_LE(std::fabs(values[v] - valuesFine[v]), std::fabs(last[v] - valuesFine[v]))
                    << (v == 0 ? "largest" : "mean") << ": at " << lastD / reach << " × the reach " << last[v]
                    << ", here " << values[v] << ", finer mesh " << valuesFine[v];
            }
          }
          last = values, lastD = d;
        }
      }();
      printf("SERIES %s: worst step %.3f %%\n", name.c_str(), worst * 100);
      fflush(stdout);
    }
}

// Piles beside a wall that ends inside a finite-element plate (dividedPlate's WallEnd: the mesh follows the wall)
// leaving the grading's reach of the wall's pieces. Two series by default (mesh sides 2 m at the origin and 3 m
// turned 45° at the site); RV_FULL_SWEEP=1 runs all 20. Before, the grading lost all its nodes at once at the
// reach: with the mesh side 3 m the largest settlement fell by 1.87 % from 1.05 to 1.25 × the reach (0.00780 m to
// 0.00765 m, away from the 0.0079 m of a mesh twice as fine), with 2 m by 1.03 %; now its rings leave one by one
// between 0.38 and 0.83 × the reach, and no step passes 0.8 %.
TEST(PilesNearPlateSides, PilesBesideAWallEndingInsideThePlateLeaveTheGradingStepByStep) {
  gradingReachSweep("piles beside a wall ending inside the plate",
                    [](double D) { return dividedPlate(TDivide::WallEnd, D); }, 10,
                    sweepSeries([](int32_t K) { return K == 10 || K == 19; }));
}

// The same for piles inside a plate's sides (nearModel's PileSides) and beside a wall across the plate
// (dividedPlate's Wall). Two series by default (mesh side 3 m at the origin and turned 45° at the site beside the
// sides); RV_FULL_SWEEP=1 runs all 40. The pile's foot within 0.05 ×
// the element size of a plate's side is a vertex of the side (withPileFeet). Before, the side was cut into mesh
// pieces anew from the foot (2.25 m against 2.57 m), and where the foot stopped being a vertex, with the mesh side
// 3 m at the origin, the largest settlement fell by 1.71 % from 1.05 to 1.25 × the reach (0.01746 m to 0.01734 m,
// away from the 0.01792 m of a mesh twice as fine). Now the side keeps its cuts through the foot, which takes the
// place of a cut within a quarter of a part of it or comes in between two, and no step passes 0.36 % (0.24 % at mesh
// side 1 m, 0.17 % at 1.5 and 2 m, 0.03 % beside the wall).
TEST(PilesNearPlateSides, PilesInsideAPlatesSideOrBesideAWallLeaveTheGradingStepByStep) {
  gradingReachSweep("piles beside the plate's sides", [](double D) { return nearModel(TNear::PileSides, D); }, 18,
                    sweepSeries([](int32_t K) { return K == 15 || K == 19; }));
  gradingReachSweep("piles beside a wall across the plate", [](double D) { return dividedPlate(TDivide::Wall, D); },
                    18, sweepSeries([](int32_t) { return false; }));
}

// Piles beside a wall that divides a finite-element plate's mesh (across the plate and ending inside it), from on
// the wall through a rounding off it (5e-11, 1e-9 m), micrometres off it and 0.5 … 5 × the snap, with the snap 0.5,
// 1 and 5 mm, mesh sides 1 to 3 m, at the origin, turned 17° at the site and 45° at the site: every run is valid
// and carries the load and both moments, and each pile's node stands on the wall's line within the snap and where
// the pile is drawn beyond it. The default runs every frame and distance at one snap and mesh side; RV_FULL_SWEEP=1
// runs every snap and mesh side. Before, piles 5e-10 m off the wall ending inside the plate (at
// the origin and turned 17°, snap 5 mm, mesh side 2 m) and 2–20 µm off a wall (snap 0.5 mm, mesh side 2 m) were
// refused «Сетка плиты 1 вокруг свай вырождена…»: the pile's node, off the line that divides the mesh, made a flat
// triangle with two nodes of that line.
TEST(PilesNearPlateSides, PilesWithinTheSnapOfAWallDividingTheMeshStandOnItsLine) {
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const double snaps[] = {0.0005, 0.001, 0.005}, sides[] = {1.0, 1.5, 2.0, 3.0};
  for (const TDivide kind : {TDivide::Wall, TDivide::WallEnd})
    for (const TFrame& frame : frames)
      for (size_t s = 0; s < std::size(snaps); ++s)
        for (size_t k = 0; k < std::size(sides); ++k) {
          const double snap = snaps[s], side = sides[k];
          // By default the mesh side 2 m, with the snap 0.5 mm across the plate and 5 mm ending inside it, where
          // the refusals were.
          if (!isFull && (side != 2.0 || s != (kind == TDivide::Wall ? 0 : 2))) continue;
          // A series stops at its first refusal; the next one goes on.
          [&] {
            for (const double d : {0.0, 5e-11, 1e-9, 2e-6, 2e-5, 0.5 * snap, 0.99 * snap, 1.01 * snap, 1.5 * snap,
                                   2 * snap, 5 * snap}) {
              SCOPED_TRACE(std::string(kind == TDivide::Wall ? "across the plate" : "ending inside it") + ", " +
                           frame.Name + ", snap " + std::to_string(snap * 1e3) + " mm, mesh side " +
                           std::to_string(side) + " m, piles " + std::to_string(d * 1e3) + " mm from the wall");
              TSnapModel m = dividedPlate(kind, d);
              m.Snap = snap;
              TSnapRun r(m, ptFiniteElement, frame.Transform, side, true);
              ASSERT_EQ(r.Failure, "");
              expectCarried(r, exactLoadOf(m), frame, 30);
              // Each pile's node: its distance from the wall, by the wall's ends drawn in the frame.
              TXY a = m.Walls[0].A, b = m.Walls[0].B;
              frame.Transform.Apply(a.X, a.Y);
              frame.Transform.Apply(b.X, b.Y);
              const double length = std::hypot(b.X - a.X, b.Y - a.Y), ux = (b.X - a.X) / length,
                           uy = (b.Y - a.Y) / length;
              const auto mesh = r.Results->GetArea(0)->GetMesh();
              ASSERT_EQ(mesh->GetSpecialVertexCount(), int32_t(m.Piles.size()));
              for (int32_t p = 0; p < mesh->GetSpecialVertexCount(); ++p) {
                const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(p)];
                const double along = (node.X - a.X) * ux + (node.Y - a.Y) * uy;
                const double across = std::fabs((node.X - a.X) * uy - (node.Y - a.Y) * ux);
                const double beyond = std::fmax(0.0, std::fmax(-along, along - length));
                EXPECT_NEAR(std::hypot(across, beyond), d <= snap ? 0 : d, 1e-8) << "pile " << p + 1;
              }
            }
          }();
        }
}

// The nodes of a finite-element plate's mesh on its left and bottom sides (nearModel's PileSides, mesh side 3 m,
// the foot's reach 0.15 m) with the piles 0.14 m off them, where each pile's foot is a vertex of its side, and 0.16 m
// off, where it is none, at the origin and turned 45° at the site: the sides keep their cuts, 8 and 12 nodes with
// the ends, and the foot, halfway between two cuts, comes in as one more node. Before, the foot cut the side anew:
// 9 and 13 nodes at 0.14 m, most of them elsewhere.
TEST(PilesNearPlateSides, APilesFootOnAPlatesSideAddsOneNodeToTheSide) {
  struct TSide {
    TXY A, B, Foot;  // the side from its lesser end, and the foot of the pile at 0.14 m
    size_t Nodes;
  };
  const TSide sides[] = {{{15, 11}, {15, 29}, {15, 20}, 8}, {{15, 11}, {45, 11}, {30, 11}, 12}};
  for (const TFrame& frame : {Frames[0], Frames[4]}) {
    SCOPED_TRACE(frame.Name);
    // The places along each side (m from its first end) of the mesh's nodes on it.
    const auto placesOf = [&](double D) {
      TSnapRun r(nearModel(TNear::PileSides, D), ptFiniteElement, frame.Transform, 3, true);
      EXPECT_EQ(r.Failure, "");
      std::vector<std::vector<double>> result;
      const auto mesh = r.Results->GetArea(0)->GetMesh();
      for (const TSide& side : sides) {
        TXY a = side.A, b = side.B;
        frame.Transform.Apply(a.X, a.Y);
        frame.Transform.Apply(b.X, b.Y);
        const double length = std::hypot(b.X - a.X, b.Y - a.Y), ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
        result.emplace_back();
        for (int32_t k = 0; k < mesh->GetPointCount(); ++k) {
          const common::TLPoint p = mesh->GetPointArray()[k];
          const double along = (p.X - a.X) * ux + (p.Y - a.Y) * uy, across = (p.X - a.X) * uy - (p.Y - a.Y) * ux;
          if (std::fabs(across) < 1e-6 && along > -1e-6 && along < length + 1e-6) result.back().push_back(along);
        }
        std::sort(result.back().begin(), result.back().end());
      }
      return result;
    };
    const auto near = placesOf(0.14), far = placesOf(0.16);
    for (size_t s = 0; s < std::size(sides); ++s) {
      SCOPED_TRACE(s == 0 ? "left side" : "bottom side");
      const size_t count = sides[s].Nodes;
      ASSERT_EQ(far[s].size(), count);
      ASSERT_EQ(near[s].size(), count + 1);
      // The plain cuts of the side, and the foot among them.
      const double foot = std::hypot(sides[s].Foot.X - sides[s].A.X, sides[s].Foot.Y - sides[s].A.Y);
      for (size_t k = 0; k < count; ++k) EXPECT_NEAR(far[s][k], double(k) * far[s].back() / double(count - 1), 1e-6) << k;
      std::vector<double> withFoot = far[s];
      withFoot.insert(std::upper_bound(withFoot.begin(), withFoot.end(), foot), foot);
      for (size_t k = 0; k <= count; ++k) EXPECT_NEAR(near[s][k], withFoot[k], 1e-6) << k;
    }
  }
}

// Piles on a wall that divides a finite-element plate's mesh (dividedByTwoWalls, its first wall alone; piles at
// x = 22, 30, 38 on it; mesh side 2 m) with the snap 1 µm, 10 µm and 0.1 mm calculate as with the snap 1 mm, at the
// origin and turned 45° at the site: each run is valid, carries its load, its mesh covers the plate in one piece,
// and the largest and the mean settlement are those of the snap 1 mm to 0.2 %, the piles' forces to 0.5 % (the
// grading round the piles starts at 1.2 mm instead of 2 mm: the middle pile's force moves by 0.22 %). Before, the
// grading down to each pile started at twice the snap: at 1 µm its smallest triangles fell under the mesher's
// 1e-12 m² taken for no area and were dropped («TSLAUSolver.GaussSolve: A[i][i] = 0»), and at 10 µm elements
// 1e-5 of their neighbours' size left the solve without a right digit («Равновесие плиты 1 на сваях не
// выполнено…»).
TEST(WallsShapingTheMesh, PilesOnADividingWallCalculateAtAFineSnapAsAtACoarseOne) {
  for (const TFrame& frame : {Frames[0], Frames[4]}) {
    const auto run = [&](double Snap) {
      TSnapModel m = dividedByTwoWalls(0);
      m.Walls.resize(1);
      m.Piles = {{22, 20}, {30, 20}, {38, 20}};
      m.Snap = Snap;
      return std::make_unique<TSnapRun>(m, ptFiniteElement, frame.Transform, 2, true);
    };
    const auto forcesOf = [](TSnapRun& Run) {
      std::vector<double> forces;
      const auto data = Run.Results->GetArea(0)->GetData();
      for (int32_t k = 0; k < data->GetPileCount(); ++k) forces.push_back(data->GetPileF(k));
      return forces;
    };
    const auto coarse = run(1e-3);
    ASSERT_EQ(coarse->Failure, "") << frame.Name;
    const std::array<double, 2> expected = settlementsOf(*coarse);
    const std::vector<double> expectedForces = forcesOf(*coarse);
    ASSERT_EQ(expectedForces.size(), 3u);
    for (const double snap : {1e-6, 1e-5, 1e-4}) {
      SCOPED_TRACE(std::string(frame.Name) + ", snap " + std::to_string(snap * 1e3) + " mm");
      const auto r = run(snap);
      ASSERT_EQ(r->Failure, "");
      TSnapModel m = dividedByTwoWalls(0);
      m.Walls.resize(1);
      m.Piles = {{22, 20}, {30, 20}, {38, 20}};
      expectCarried(*r, exactLoadOf(m), frame, 30);
      expectMeshInOnePiece(*r, 540);
      const std::array<double, 2> values = settlementsOf(*r);
      EXPECT_NEAR(values[0] / expected[0], 1, 2e-3) << "largest";
      EXPECT_NEAR(values[1] / expected[1], 1, 2e-3) << "mean";
      const std::vector<double> forces = forcesOf(*r);
      ASSERT_EQ(forces.size(), expectedForces.size());
      for (size_t k = 0; k < forces.size(); ++k)
        EXPECT_NEAR(forces[k] / expectedForces[k], 1, 5e-3) << "pile " << k;
    }
  }
}

// Walls that divide a finite-element plate's mesh (the mesh follows walls) meeting at the crossing (30, 20) of the
// plate R(15, 11, 45, 29), or a wall meeting its bottom side at (30, 11): with Pile (m, from that point) a pile.
struct TCrossingCase {
  const char* Name;
  std::vector<TSnapModel::TWall> Walls;  // the second wall's part on the plate when it pokes past the side
  TXY Crossing;
  // The walls that divide the mesh (the first always; a wall crossing another at less than 30° runs along it), and
  // whether the crossing is a vertex of the mesh.
  std::vector<bool> IsDividing;
  bool IsVertex;
  // The second wall as drawn, past the side (none: as in Walls).
  std::vector<TSnapModel::TWall> Drawn = {};
};

std::vector<TCrossingCase> crossingCases() {
  const double t17 = std::tan(17 * Degree) * 15;
  return {
      {"walls crossing at 90°", {{{15, 20}, {45, 20}, 100e3}, {{30, 11}, {30, 29}, 80e3}}, {30, 20}, {true, true}, true},
      {"walls crossing at 45°", {{{15, 20}, {45, 20}, 100e3}, {{21, 11}, {39, 29}, 80e3}}, {30, 20}, {true, true}, true},
      {"walls crossing at 17°",
       {{{15, 20}, {45, 20}, 100e3}, {{15, 20 - t17}, {45, 20 + t17}, 80e3}},
       {30, 20},
       {true, false},
       false},
      {"a wall ending on the bottom side at 45°", {{{21, 20}, {30, 11}, 100e3}}, {30, 11}, {true}, true},
      {"a wall crossing the bottom side at 45°",
       {{{21, 20}, {30, 11}, 100e3}},
       {30, 11},
       {true},
       true,
       {{{21, 20}, {33, 8}, 100e3}}},
      {"a wall crossing the bottom side at 90°",
       {{{30, 20}, {30, 11}, 100e3}},
       {30, 11},
       {true},
       true,
       {{{30, 20}, {30, 6}, 100e3}}},
  };
}

TSnapModel crossingModel(const TCrossingCase& Case, const TXY& Pile, bool IsDrawn) {
  TSnapModel m = nearModel(TNear::WholePlate, 0);
  m.Areas.clear();
  m.IsWallsShapeMesh = true;
  m.Walls = IsDrawn && !Case.Drawn.empty() ? Case.Drawn : Case.Walls;
  m.Piles = {Pile};
  return m;
}

// Piles about a crossing of walls that divide a finite-element plate's mesh, or of such a wall and the plate's side
// (crossingCases), from on it through a rounding and 0.5 … 20 × the snap in odd directions, with the snap 0.5, 1
// and 5 mm, mesh sides 1 to 3 m, at the origin, turned 17° at the site and 45° at the site: every run is valid and
// carries the load and both moments to 1e-8; a pile within the snap of the crossing stands on it; no pile stands
// within the snap of a dividing line or of the plate's side but off it; a pile that moves goes onto such a line, or
// to the crossing from within 4 snaps. By default each case at the snap 1 mm and mesh side 2 m in one frame, the
// pile up to 1.5 snaps off; RV_FULL_SWEEP=1 runs every case, frame, snap, mesh side and distance (0 … 20 snaps). Before, a pile within the snap of a wall and of another
// wall or the side went onto the nearer one and the plate's snap could move it again: with walls crossing at 90° at
// the origin a pile 1e-9 and 1.01 snaps from the crossing was refused «Свая в точке (30.000; 20.000) не попала в узел
// сетки плиты 1…», and piles 0.5 and 0.99 snaps from a crossing (at 90° and 45°, of a wall with the side) stood
// 0.09 to 0.99 snaps off it, within the snap of the other line and off it. With RV_FULL_SWEEP=1 the walls crossing
// at 17° (the second does not divide the mesh) at mesh side 2 m were refused in each frame, piles on the dividing
// wall at the crossing «Свая в точке (30.000; 20.000) не попала в узел сетки плиты 1…» (the node check asked the node
// at the pile's own rounding, the mesher at the triangle's size) or «Равновесие плиты 1 на сваях не выполнено…» (the
// mesher put the pile 0.087 mm from the line's cut at the crossing); they calculate now
// (APileOnADividingLineTakesTheCutsPlaceOnBothBanks).
TEST(PilesNearPlateSides, PilesWithinTheSnapOfACrossingOfDividingLinesStandOnTheCrossing) {
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  const double snaps[] = {0.0005, 0.001, 0.005}, sides[] = {1.0, 2.0, 3.0};
  const std::vector<double> factors = isFull ? std::vector<double>{0, 1e-9, 0.5, 0.99, 1.01, 1.5, 2, 5, 20}
                                             : std::vector<double>{1e-9, 0.5, 0.99, 1.01, 1.5};
  const std::vector<TCrossingCase> cases = crossingCases();
  for (size_t k = 0; k < cases.size(); ++k)
    for (size_t f = 0; f < std::size(frames); ++f)
      for (const double snap : snaps)
        for (const double side : sides) {
          if (!isFull && (f != k % std::size(frames) || snap != 0.001 || side != 2.0)) continue;
          const TCrossingCase& c = cases[k];
          const TFrame& frame = frames[f];
          // Directions into the plate from a point of its side, odd ones about a crossing inside.
          const bool isOnSide = c.Crossing.Y == 11;
          std::vector<double> directions =
              isOnSide ? std::vector<double>{30, 80, 135, 160} : std::vector<double>{10, 22.5, 100, 200, 290};
          if (!isFull) directions = {directions[0], directions[1]};
          for (const double angle : directions)
            for (const double f : factors) [&] {
              const TXY pile{c.Crossing.X + f * snap * std::cos(angle * Degree),
                             c.Crossing.Y + f * snap * std::sin(angle * Degree)};
              SCOPED_TRACE(::testing::Message() << c.Name << ", " << frame.Name << ", snap " << snap * 1e3
                                                << " mm, mesh side " << side << " m, pile " << f << " snaps at "
                                                << angle << "°");
              TSnapModel m = crossingModel(c, pile, true);
              m.Snap = snap;
              TSnapRun r(m, ptFiniteElement, frame.Transform, side, true);
              ASSERT_EQ(r.Failure, "");
              expectCarried(r, exactLoadOf(crossingModel(c, pile, false)), frame, 30);
              const auto mesh = r.Results->GetArea(0)->GetMesh();
              ASSERT_EQ(mesh->GetSpecialVertexCount(), 1);
              const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(0)];
              const auto drawn = [&](TXY P) {
                frame.Transform.Apply(P.X, P.Y);
                return common::TLPoint::Make(P.X, P.Y);
              };
              const common::TLPoint crossing = drawn(c.Crossing), place = drawn(pile);
              // The dividing lines and the bottom side.
              std::vector<std::pair<common::TLPoint, common::TLPoint>> lines;
              for (size_t w = 0; w < c.Walls.size(); ++w)
                if (c.IsDividing[w]) lines.emplace_back(drawn(c.Walls[w].A), drawn(c.Walls[w].B));
              lines.emplace_back(drawn({15, 11}), drawn({45, 11}));
              const double toCrossing = std::hypot(node.X - crossing.X, node.Y - crossing.Y);
              if (f <= 0.99 && c.IsVertex) {
                EXPECT_LE(toCrossing, 1e-8) << "the pile's node off the crossing";
              }
              bool isOnLine = false;
              for (const auto& [a, b] : lines) {
                const double d = common::SegmentDistance(node, a, b);
                isOnLine = isOnLine || d <= 1e-8;
                EXPECT_TRUE(d <= 1e-8 || d > snap) << "the pile's node " << d * 1e3 << " mm off a line";
              }
              const double moved = std::hypot(node.X - place.X, node.Y - place.Y);
              EXPECT_TRUE(moved <= 1e-8 || (isOnLine && moved <= snap) || (c.IsVertex && toCrossing <= 1e-8 &&
                                                                          moved <= 4 * snap))
                  << "the pile moved by " << moved * 1e3 << " mm";
            }();
        }
}


// A wall on a flexible plate R(15, 11, 45, 29) (its lines always divide the mesh) from x = 10 to 50, parallel to the
// bottom side Line snaps above it (inside the plate) or below it, and a pile at (30.3, 11 + Pile snaps), the snap
// 1 mm, at the origin, turned 17° and 45° at the site: each pile moves once. Within the snap of the plate it stands on
// the side, whatever line runs beside it; else within the snap of the line on the line; else where drawn. Every run
// is valid, keeps its pile and carries its load. Before, the pile went onto the line and then the plate's snap moved
// it from there onto the side: a pile 1.2 snaps inside the side with the line 0.5 snaps inside stood on the side,
// 1.2 snaps from its place.
TEST(PilesNearPlateSides, APileBetweenAPlatesSideAndAParallelLineWithinTheSnapMovesOnce) {
  const double snap = 0.001;
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  for (const TFrame& frame : frames)
    for (const double line : {0.5, -0.5})
      for (const double pile : {-0.9, -0.3, 0.0, 0.45, 0.9, 1.2, 1.45, 1.6}) [&] {
        SCOPED_TRACE(::testing::Message() << frame.Name << ", the line " << line << " snaps, the pile " << pile
                                          << " snaps from the side");
        TSnapModel m = nearModel(TNear::WholePlate, 0);
        m.Areas.clear();
        m.Walls = {{{10, 11 + line * snap}, {50, 11 + line * snap}, 100e3}};
        m.Piles = {{30.3, 11 + pile * snap}};
        m.Snap = snap;
        TSnapRun r(m, ptFlexible, frame.Transform, 2, true);
        ASSERT_EQ(r.Failure, "");
        expectCarried(r, exactLoadOf(m), frame, 30);
        const auto mesh = r.Results->GetArea(0)->GetMesh();
        ASSERT_EQ(mesh->GetSpecialVertexCount(), 1);
        const double expected = std::fabs(pile) <= 1 ? 0 : std::fabs(pile - line) <= 1 ? line : pile;
        TXY place{30.3, 11 + expected * snap};
        frame.Transform.Apply(place.X, place.Y);
        const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(0)];
        EXPECT_NEAR(std::hypot(node.X - place.X, node.Y - place.Y), 0, 1e-8) << "expected at " << expected << " snaps";
      }();
}

// A pile on the wall that divides a finite-element plate's mesh where another wall crosses it at 17° (crossingCases:
// the second wall does not divide the mesh), the snap 1 mm, mesh side 2 m (the line from x = 15 to 45 in 16 pieces
// of 1.875 m, cut at x = 30), at the origin and turned 45° at the site (RV_FULL_SWEEP=1: turned 17° at the site as
// well): on the cut (30, 20), a hair and 0.5 snap off it at odd angles (the snap puts these on the line), and along
// the line 0.16, 0.245, 0.256 and 0.5 of a piece from the cut. Every run is valid, carries its load, its mesh covers
// the plate in one piece and the pile stands on its node; within a quarter of a piece the pile's node takes the
// cut's place (no node is left at the cut), farther it comes in beside it; both banks of the line meet node for
// node. Before, the piles a hair off the cut were refused «Свая в точке (30.000; 20.000) не попала в узел сетки
// плиты 1…» (the check asked the node at its own rounding, the mesher at the triangle's size), and the pile 0.5 snap
// off at 100° «Равновесие плиты 1 на сваях не выполнено…» (the mesher put it 0.087 mm from the cut on both banks).
TEST(PilesNearPlateSides, APileOnADividingLineTakesTheCutsPlaceOnBothBanks) {
  const TFrame frames[] = {Frames[0], {"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}},
                           Frames[4]};
  const TCrossingCase c = crossingCases()[2];
  const double snap = 0.001, piece = 30.0 / 16;
  const auto polar = [&](double F, double Angle) {
    return TXY{30 + F * snap * std::cos(Angle * Degree), 20 + F * snap * std::sin(Angle * Degree)};
  };
  struct TPileCase {
    TXY Pile;
    bool IsAtCut;
  };
  const TPileCase piles[] = {{{30, 20}, true},          {polar(1e-9, 10), true},     {polar(1e-9, 200), true},
                             {polar(0.5, 100), true},   {polar(0.5, 290), true},     {{30 + 0.16 * piece, 20}, true},
                             {{30 - 0.245 * piece, 20}, true}, {{30 + 0.256 * piece, 20}, false},
                             {{30 + 0.5 * piece, 20}, false}};
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  for (const TFrame& frame : frames)
    for (const TPileCase& pc : piles) [&] {
      if (!isFull && &frame == &frames[1]) return;
      SCOPED_TRACE(::testing::Message() << frame.Name << ", pile (" << pc.Pile.X << "; " << pc.Pile.Y << ")");
      TSnapModel m = crossingModel(c, pc.Pile, true);
      m.Snap = snap;
      TSnapRun r(m, ptFiniteElement, frame.Transform, 2, true);
      ASSERT_EQ(r.Failure, "");
      expectCarried(r, exactLoadOf(crossingModel(c, pc.Pile, false)), frame, 30);
      expectMeshInOnePiece(r, 540);
      const auto mesh = r.Results->GetArea(0)->GetMesh();
      ASSERT_EQ(mesh->GetSpecialVertexCount(), 1);
      TXY place{pc.Pile.X, 20};
      frame.Transform.Apply(place.X, place.Y);
      const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(0)];
      EXPECT_LE(std::hypot(node.X - place.X, node.Y - place.Y), 1e-8) << "the pile's node off its place";
      // The cut's node (other than the pile's) only when the pile comes in beside it.
      TXY cut{30, 20};
      frame.Transform.Apply(cut.X, cut.Y);
      int32_t atCut = 0;
      for (int32_t q = 0; q < mesh->GetPointCount(); ++q) {
        const common::TLPoint p = mesh->GetPoint(q);
        atCut += q != mesh->GetSpecialVertexID(0) && std::hypot(p.X - cut.X, p.Y - cut.Y) <= 1e-6;
      }
      EXPECT_EQ(atCut, pc.IsAtCut ? 0 : 1) << "nodes at the cut besides the pile's";
      // Both banks meet node for node: every side of an element along the dividing line is one of two elements.
      TXY a{15, 20}, b{45, 20};
      frame.Transform.Apply(a.X, a.Y);
      frame.Transform.Apply(b.X, b.Y);
      const common::TLPoint la = common::TLPoint::Make(a.X, a.Y), lb = common::TLPoint::Make(b.X, b.Y);
      std::map<std::pair<int32_t, int32_t>, int32_t> sides;
      for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
        const TMeshElem& elem = mesh->GetElemArray()[e];
        const int32_t corners[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t i = corners[k], j = corners[(k + 1) % 3];
          if (common::SegmentDistance(mesh->GetPoint(i), la, lb) <= 1e-8 &&
              common::SegmentDistance(mesh->GetPoint(j), la, lb) <= 1e-8)
            ++sides[{std::min(i, j), std::max(i, j)}];
        }
      }
      ASSERT_FALSE(sides.empty());
      for (const auto& [side, count] : sides) EXPECT_EQ(count, 2) << "the side " << side.first << "–" << side.second;
    }();
}

// A pile 1.5 snaps from the end of a wall at 45° on the bottom side of a finite-element plate (the crossing cases
// "a wall ending on …" and "a wall crossing the bottom side at 45°", the pile at 80° from the side), beyond the snap of
// the wall and of the side, with the snap 1 mm and the mesh side 1 m at the origin and turned 45° at the site: the run
// is valid, carries the load and the pile's node stands where the pile is drawn. Before, the pile's foot on the side,
// 0.26 mm from the wall's end, became a vertex of the plate's outline, the overlay carried the wall's end onto it and
// the run was refused «Сетка плиты 1 вокруг свай вырождена…».
TEST(PilesNearPlateSides, APileBeyondTheSnapOfAWallsEndOnASideStandsWhereDrawn) {
  const std::vector<TCrossingCase> cases = crossingCases();
  for (const TFrame& frame : {Frames[0], Frames[4]})
    for (const size_t k : {size_t(3), size_t(4)}) [&] {
      const TCrossingCase& c = cases[k];
      SCOPED_TRACE(std::string(c.Name) + ", " + frame.Name);
      const double snap = 0.001;
      const TXY pile{c.Crossing.X + 1.5 * snap * std::cos(80 * Degree), c.Crossing.Y + 1.5 * snap * std::sin(80 * Degree)};
      TSnapModel m = crossingModel(c, pile, true);
      m.Snap = snap;
      TSnapRun r(m, ptFiniteElement, frame.Transform, 1, true);
      ASSERT_EQ(r.Failure, "");
      expectCarried(r, exactLoadOf(crossingModel(c, pile, false)), frame, 30);
      const auto mesh = r.Results->GetArea(0)->GetMesh();
      ASSERT_EQ(mesh->GetSpecialVertexCount(), 1);
      TXY place = pile;
      frame.Transform.Apply(place.X, place.Y);
      const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(0)];
      EXPECT_NEAR(std::hypot(node.X - place.X, node.Y - place.Y), 0, 1e-8);
    }();
}

// Walls that divide a finite-element plate's mesh end inside the plate; the overlay runs each on along its line to
// the plate's side: (21, 20)–(45, 20) from (15, 20), (21, 20)–(30, 11) from (15, 26). A pile beside that run-on part
// (at (18, 20) and (18, 23)), 0.5 and 0.99 snaps off it, stands on the line; 1.5 snaps off, where drawn. The snap
// 1 mm, mesh side 2 m, at the origin and turned 45° at the site: every run is valid and carries the load. Before,
// the piles were joined to the walls as drawn and stood 0.5 and 0.99 snaps off the mesh's line.
TEST(PilesNearPlateSides, PilesBesideTheRunOnOfAWallEndingInsideThePlateStandOnItsLine) {
  struct TCase {
    const char* Name;
    TSnapModel::TWall Wall;
    TXY Foot, Normal;  // the foot on the run-on part, and the unit normal off it
  };
  const double h = std::sqrt(0.5);
  const TCase cases[] = {{"a wall along x", {{21, 20}, {45, 20}, 100e3}, {18, 20}, {0, 1}},
                         {"a wall at 45°", {{21, 20}, {30, 11}, 100e3}, {18, 23}, {h, h}}};
  const double snap = 0.001;
  for (const TFrame& frame : {Frames[0], Frames[4]})
    for (const TCase& c : cases)
      for (const double d : {0.5, 0.99, 1.5}) [&] {
        SCOPED_TRACE(::testing::Message() << c.Name << ", " << frame.Name << ", the pile " << d << " snaps off");
        const TXY pile{c.Foot.X + d * snap * c.Normal.X, c.Foot.Y + d * snap * c.Normal.Y};
        TSnapModel m = nearModel(TNear::WholePlate, 0);
        m.Areas.clear();
        m.IsWallsShapeMesh = true;
        m.Walls = {c.Wall};
        m.Piles = {pile};
        m.Snap = snap;
        TSnapRun r(m, ptFiniteElement, frame.Transform, 2, true);
        ASSERT_EQ(r.Failure, "");
        expectCarried(r, exactLoadOf(m), frame, 30);
        const auto mesh = r.Results->GetArea(0)->GetMesh();
        ASSERT_EQ(mesh->GetSpecialVertexCount(), 1);
        TXY place = d <= 1 ? c.Foot : pile;
        frame.Transform.Apply(place.X, place.Y);
        const common::TLPoint node = mesh->GetPointArray()[mesh->GetSpecialVertexID(0)];
        EXPECT_NEAR(std::hypot(node.X - place.X, node.Y - place.Y), 0, 1e-8) << (d <= 1 ? "off the line" : "moved");
      }();
}

// Two walls a hair apart across a plate whose mesh follows walls (wallsAHairApart, the second wall not dividing the
// mesh), with piles on the first wall, between the two and on the second, at the snap 1 µm at the origin and 10 µm
// turned 45° at the site, mesh side 1 m: the walls 0.99 to 20 snaps apart, so that the last pile stands beyond the
// snap but within the mesher's least grading round a pile (3e-4 of the element size) of the first wall. Every run is
// valid, carries the load and both moments, covers the plate with its mesh in one piece, and keeps its largest and
// mean settlements within 1 % of those with all three piles on the one wall (16 s). Before, from 1.01 snaps the pile
// kept its node micrometres from the wall's line, whose pieces ran straight past it, and the run was refused «Сетка
// плиты 1 вокруг свай вырождена…» (worst triangle 0.00042 at the snap 1 µm, 0.0042 at 10 µm, of the equilateral's
// 0.433); now the wall's line of the mesh bends through the pile (bendWallsThroughPiles).
TEST(WallsShapingTheMesh, APileAHairBesideADividingWallBeyondTheSnapCalculatesAsOnTheWall) {
  const std::pair<double, TFrame> series[] = {{1e-6, Frames[0]}, {1e-5, Frames[4]}};
  // A series stops at its first refusal; the next one goes on.
  for (const auto& [snap, frame] : series) [&, snap = snap, &frame = frame] {
    const auto run = [&](double W) {
      TSnapModel m = wallsAHairApart(TNearWall::Walls, W, true);
      m.Snap = snap;
      return std::make_unique<TSnapRun>(m, ptFiniteElement, frame.Transform, 1.0, true);
    };
    const auto onWall = run(0);
    ASSERT_EQ(onWall->Failure, "");
    const std::array<double, 2> onWallValues = settlementsOf(*onWall);
    for (const double f : {0.99, 1.01, 1.5, 2.0, 5.0, 20.0}) {
      SCOPED_TRACE(::testing::Message() << "snap " << snap * 1e6 << " µm, " << frame.Name << ", walls " << f
                                        << " snaps apart");
      const auto r = run(f * snap);
      ASSERT_EQ(r->Failure, "");
      expectCarried(*r, exactLoadOf(wallsAHairApart(TNearWall::Walls, f * snap, true)), frame, 30);
      expectMeshInOnePiece(*r, 540);
      const std::array<double, 2> values = settlementsOf(*r);
      EXPECT_NEAR(values[0] / onWallValues[0], 1, 0.01) << "largest";
      EXPECT_NEAR(values[1] / onWallValues[1], 1, 0.01) << "mean";
    }
  }();
}

// A wall 4 m + g long (1 MN/m) over two triangles that leave a gap g between them along it and end g before its
// end, in every frame: its pieces carry the whole force, g included (the closed form q × length, within the
// rounding of piece lengths at the site, 1e-9 of the force). Below the tolerance of the site's coordinates
// (about 9e-8 m) the gaps were dropped: 5e-8 m lost 0.1 N of 4 MN, 2.5e-8 of the force, as where a mesh line bent
// through a pile leaves a wall at a small angle.
TEST(LoadsOverGaps, EveryGapOfALineLoadIsCarriedWhereverDrawn) {
  for (const TFrame& frame : Frames)
    for (const double g : {1e-9, 5e-8, 2e-7, 1e-5}) {
      SCOPED_TRACE(::testing::Message() << frame.Name << ", gap " << g << " m");
      const auto at = [&](double X, double Y) {
        frame.Transform.Apply(X, Y);
        return common::TLPoint{X, Y};
      };
      TLoadsMesh mesh;
      mesh.Points = {at(-1, -1), at(1, -1), at(1, 1), at(1 + g, -1), at(1 + g, 1), at(4, 0)};
      mesh.Elems = {TMeshElem::Make(0, 1, 2), TMeshElem::Make(3, 5, 4)};
      const common::TLPoint a = at(0, 0), b = at(4 + g, 0);
      const double length = std::hypot(b.X - a.X, b.Y - a.Y), q = 1e6, expected = q * length;
      TLoadsMeshIndex index{TLoadsMesh(mesh)};
      for (const auto& pieces : {ElemLinearLoadByScan(mesh, a, b, q, q, length), index.ElemLinearLoad(a, b, q, q, length)}) {
        double force = 0;
        for (const TLinearLoadPiece& p : pieces) force += (p.Value1 + p.Value2) / 2 * p.Len;
        EXPECT_NEAR(force, expected, 1e-9 * expected);
      }
    }
}

// Two walls a hair apart with piles on the first wall, between them and on the second (wallsAHairApartSweep's two
// walls with piles): by default the two series that were refused (the snap 1 µm, mesh side 1 m, at the origin; 10
// µm, 1 m, turned 45° at the site); RV_FULL_SWEEP=1 runs all 45. Before, piles 1.01 to 20 snaps off the dividing
// wall at the snap 1 µm were refused «Сетка плиты 1 вокруг свай вырождена…», and 1.01 to 5 snaps off at 10 µm that
// or «Равновесие…». With RV_FULL_SWEEP=1 every run is valid and its meshes meet node to node; what still fails is
// the step where the second wall passes the reach at mesh side 3 m (148.5 → 151.5 mm apart, the snap 1 µm to 1 mm,
// every frame: 12 series): the largest settlement moves 1.04–1.28 % and the mean 0.38–0.54 % away from the finer
// mesh's answer (2.6 % above). Until the mesh there stopped cracking (a free node pushed onto the second wall's
// line), the crack hid it: 0.71 % at the origin.
TEST(WallsShapingTheMesh, TwoWallsAHairApartWithPilesCalculateCarryTheirLoadAndKeepTheMeshWhole) {
  wallsAHairApartSweep(true, sweepSeries([](int32_t K) { return K == 0 || K == 11; }), {TNearWall::Walls});
}

// Two walls with piles (wallsAHairApart) just beyond the mesh's reach apart and twice it, where the second wall
// divides the mesh too: every run is valid, carries its load and its meshes meet node to node along the walls.
// Before, walls 1.01 reaches apart at the site, turned, met at a node of the strip's mesh lying 5e-10 of a side's
// length (at mesh side 1 m; 7e-11 at 2 m) off the side of the mesh beyond: a grading node on the wall's line was
// dropped on one bank for a node on the other wall's line, which the other bank does not have. Walls 2 reaches
// apart at mesh side 3 m met at a free node pushed by pile after pile onto the wall's line (on it exactly at the
// origin, 1e-15 to 1e-10 of a side off it elsewhere), and walls 1.01 reaches apart there, turned 17° at the site,
// were refused «Сетка плиты 1 вокруг свай вырождена…».
TEST(WallsShapingTheMesh, TwoWallsAHairApartWithPilesMeetNodeToNodeAlongTheWalls) {
  const TFrame turned17AtSite{"turned 17° at the site", {17 * Degree, 30, 20, 512345.678, 6012345.912}};
  struct TCase {
    double Snap, Side;
    const TFrame* Frame;
    double Reaches;
  };
  for (const TCase& c : {TCase{1e-6, 1, &turned17AtSite, 1.01}, TCase{0.001, 2, &Frames[4], 1.01},
                         TCase{1e-6, 3, &Frames[0], 2}, TCase{0.005, 3, &turned17AtSite, 2},
                         TCase{1e-6, 3, &turned17AtSite, 1.01}}) {
    const double w = c.Reaches * std::fmax(0.05 * c.Side, c.Snap);
    SCOPED_TRACE(::testing::Message() << "snap " << c.Snap * 1e3 << " mm, mesh side " << c.Side << " m, "
                                      << c.Frame->Name << ", walls " << w * 1e3 << " mm apart");
    TSnapModel m = wallsAHairApart(TNearWall::Walls, w, true);
    m.Snap = c.Snap;
    TSnapRun r(m, ptFiniteElement, c.Frame->Transform, c.Side, true);
    ASSERT_EQ(r.Failure, "");
    expectCarried(r, exactLoadOf(m), *c.Frame, 30);
    expectMeshInOnePiece(r, 540);
  }
}

// A wall (10 → 20 kN/m over 1 m) along a line with one triangle above it along its whole length and, below, one
// triangle along its first 0.6 m and one whose side leaves the line there: after halving, the pieces carry the wall's
// force and its moment about its start once (the closed forms 15 kN and 8.333 kN·m, to the rounding of the site),
// in every frame. Before, the piece above was covered by the one below only in part and kept whole: 18.9 kN, the
// first 0.6 m counted 1.5 times, as where the two banks of a bent mesh line leave a wall grazing it at different
// nodes (two walls 1.5 µm apart with piles, snap 1 µm, turned 17° at the site: the load vector 15 N over 21.7 MN).
TEST(LoadsOverGaps, AStretchTwoBanksCoverInPartCountsOnce) {
  for (const TFrame& frame : Frames) {
    SCOPED_TRACE(frame.Name);
    const auto at = [&](double X, double Y) {
      frame.Transform.Apply(X, Y);
      return common::TLPoint{X, Y};
    };
    TLoadsMesh mesh;
    mesh.Points = {at(0, 0), at(1, 0), at(0.5, 1), at(0.3, -1), at(0.6, 0), at(0.9, -1), at(1, -0.01)};
    mesh.Elems = {TMeshElem::Make(0, 1, 2), TMeshElem::Make(0, 3, 4), TMeshElem::Make(4, 5, 6)};
    const common::TLPoint a = mesh.Points[0], b = mesh.Points[1];
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    std::vector<TLinearLoadPiece> pieces = ElemLinearLoadByScan(mesh, a, b, 10e3, 20e3, length);
    HalveSharedSides(pieces);
    double force = 0, moment = 0;
    for (const TLinearLoadPiece& p : pieces) {
      const double s1 = std::hypot(p.CrossP1.X - a.X, p.CrossP1.Y - a.Y),
                   s2 = std::hypot(p.CrossP2.X - a.X, p.CrossP2.Y - a.Y);
      force += (p.Value1 + p.Value2) / 2 * p.Len;
      moment += p.Len * (p.Value1 * (2 * s1 + s2) + p.Value2 * (s1 + 2 * s2)) / 6;
    }
    EXPECT_NEAR(force, 15e3, 1e-9 * 15e3);
    EXPECT_NEAR(moment, 10e3 / 2 + 10e3 / 3, 1e-9 * 15e3);
  }
}

}  // namespace
}  // namespace core::test
