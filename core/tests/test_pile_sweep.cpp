// Piles at and beside the sides of irregular plates, as an outside check draws them: outlines of 6 to 12 vertices,
// not convex, with sides of odd lengths and directions, drawn at the origin and at the site, turned by odd angles
// and by 45°; piles a constructed distance inside a side (through the snap and through the mesh's grading reach
// about a pile) and along it about a cut point of the side's mesh pieces. Every run is valid, carries its load and
// both moments, and its settlements move continuously with the piles, or towards the answer of a mesh twice as fine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ModelTransform.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticRun.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;

struct TXY {
  double X, Y;
};

constexpr double Degree = M_PI / 180;

struct TFrame {
  const char* Name;
  TPlaneTransform Transform;
};

// At the origin, at the site, turned by an odd angle and by 45° about the raft's middle, and both.
const TFrame Frames[] = {
    {"origin", {}},
    {"turned 23.7°", {23.7 * Degree, 30, 20, 0, 0}},
    {"turned 45° at the site", {45 * Degree, 30, 20, 512345.678, 6012345.912}},
    {"turned 128.3° at the site", {128.3 * Degree, 30, 20, 498765.4321, 5998877.6655}},
    {"site", {0, 30, 20, 734210.125, 5987650.375}},
};

const char* nameOf(TPlateType Type) {
  return Type == ptFiniteElement ? "FE" : Type == ptRigid ? "rigid" : "flexible";
}

// An irregular plate about the raft's middle (30, 20): Count vertices counter-clockwise at odd angles, by turns
// farther out and nearer in, so that every second vertex is a reflex one.
std::vector<TXY> irregularRing(uint32_t Seed) {
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const int32_t count = 6 + int32_t(random() % 7);
  const double start = unit(random) * 2 * M_PI, step = 2 * M_PI / count;
  std::vector<TXY> ring;
  for (int32_t k = 0; k < count; ++k) {
    const double angle = start + step * (k + 0.3 * (unit(random) - 0.5));
    const double radius = k % 2 == 0 ? 13 + 4 * unit(random) : 8.5 + 3 * unit(random);
    ring.push_back({30 + 1.35 * radius * std::cos(angle), 20 + radius * std::sin(angle)});
  }
  return ring;
}

double ringArea(const std::vector<TXY>& Ring) {
  double sum = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TXY &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum / 2;
}

TXY ringCentroid(const std::vector<TXY>& Ring) {
  double sx = 0, sy = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TXY &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
    const double cross = a.X * b.Y - b.X * a.Y;
    sx += (a.X + b.X) * cross;
    sy += (a.Y + b.Y) * cross;
  }
  const double area6 = 6 * ringArea(Ring);
  return {sx / area6, sy / area6};
}

// A plate of an irregular ring under 20 kPa with four columns of 1.6 MN about its middle and a pile at the middle,
// and a pile on each of its two longest sides: Distance (m) inside the side, Along × a mesh piece past the side's
// middle cut point (the side of trunc(length / SideSize) + 1 pieces, cut from its lesser end).
struct TPlateModel {
  std::vector<TXY> Ring;
  std::vector<TXY> Piles;
  std::vector<std::pair<TXY, double>> Points;
  double Pressure = 20e3;
};

TPlateModel plateModel(uint32_t Seed, double Distance, double Along, double SideSize) {
  TPlateModel m;
  m.Ring = irregularRing(Seed);
  for (const auto& [dx, dy] : {std::pair{4.0, 0.0}, std::pair{0.0, 3.5}, std::pair{-4.0, 0.0}, std::pair{0.0, -3.5}})
    m.Points.push_back({{30 + dx, 20 + dy}, 1.6e6});
  m.Piles.push_back({30, 20});
  const size_t n = m.Ring.size();
  std::vector<size_t> sides(n);
  for (size_t k = 0; k < n; ++k) sides[k] = k;
  const auto lengthOf = [&](size_t K) {
    const TXY &a = m.Ring[K], &b = m.Ring[(K + 1) % n];
    return std::hypot(b.X - a.X, b.Y - a.Y);
  };
  std::sort(sides.begin(), sides.end(), [&](size_t A, size_t B) { return lengthOf(A) > lengthOf(B); });
  for (size_t s = 0; s < 2; ++s) {
    TXY a = m.Ring[sides[s]], b = m.Ring[(sides[s] + 1) % n];
    // The inward normal of a counter-clockwise ring is to the left of a → b.
    const double length = lengthOf(sides[s]);
    const double nx = -(b.Y - a.Y) / length, ny = (b.X - a.X) / length;
    if (b.X < a.X || (b.X == a.X && b.Y < a.Y)) std::swap(a, b);
    const double pieces = std::trunc(length / SideSize) + 1, part = length / pieces;
    const double t = (std::floor(pieces / 2) + Along) * part / length;
    m.Piles.push_back({a.X + t * (b.X - a.X) + Distance * nx, a.Y + t * (b.Y - a.Y) + Distance * ny});
  }
  return m;
}

// The plate of Model, drawn in Frame on the synthetic raft's geology, calculated whole.
struct TPileRun : TSyntheticRun {
  TPileRun(const TPlateModel& Model, TPlateType Type, const TPlaneTransform& Frame, double SideSize, double Snap,
           bool IsSoil)
      : TSyntheticRun(SideSize) {
    const auto model = Project->GetModel();
    const auto loads = model->GetLoads();
    const auto plate = AddConcretePlate(model, Type);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const TXY& v : Model.Ring) outline->AddNew(v.X, v.Y);
    loads->GetPlateLoads()->AddNew(plate, Model.Pressure);
    for (const auto& [p, f] : Model.Points) loads->GetPointLoads()->AddNew(p.X, p.Y, f, 0, 0);
    const auto field = model->GetJetFields()->AddNewIrregular();
    for (const TXY& p : Model.Piles) field->GetPilePointList()->AddNew(p.X, p.Y);
    field->SetZTop(-2);
    field->SetLength(12);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(0.5);
      field->GetJetSoil(s)->SetDefMod(5e8);
    }
    const auto settings = Project->GetSettings();
    settings->GetModel()->SetJetCalcMethod(jcmPile);
    settings->GetCalc()->SetCrossPolygonsEps(Snap);
    settings->GetPlate()->SetIsSoilEnabled(IsSoil);
    TransformModel(model, Frame);
    Execute();
  }
};

// The run carries Model's load: the force to 1e-8 of it, both moments about the plate's centroid to 1e-8 of the
// force times 30 m.
void expectCarried(TPileRun& Run, const TPlateModel& Model, const TFrame& Frame) {
  const TXY c = ringCentroid(Model.Ring);
  double f = Model.Pressure * ringArea(Model.Ring), mx = 0, my = 0;
  for (const auto& [p, force] : Model.Points) {
    f += force;
    mx -= force * (p.Y - c.Y);
    my += force * (p.X - c.X);
  }
  const auto pre = Run.Results->GetPlate(0)->GetPreCalc();
  EXPECT_NEAR(pre->GetFz0() / f, 1, 1e-8);
  double runMx = pre->GetMx0(), runMy = pre->GetMy0();
  TPlaneTransform back = Frame.Transform;
  back.Angle = -back.Angle;
  back.Turn(runMx, runMy);
  EXPECT_NEAR(runMx, mx, 1e-8 * f * 30);
  EXPECT_NEAR(runMy, my, 1e-8 * f * 30);
}

// The largest and the mean settlement of the plate.
std::array<double, 2> settlementsOf(TPileRun& Run) {
  const auto summary = Run.Results->GetResultsManager()->GetPlateSummary(0);
  return {summary->GetSpMax(), summary->GetSpAvg()};
}

// Settlements that move by more than 1 % from Last to Values move towards the answer of a mesh twice as fine.
void expectStepTowardsFiner(const std::array<double, 2>& Last, const std::array<double, 2>& Values,
                            const std::function<std::unique_ptr<TPileRun>()>& Fine) {
  if (std::fabs(Values[0] / Last[0] - 1) <= 0.01 && std::fabs(Values[1] / Last[1] - 1) <= 0.01) return;
  const auto fine = Fine();
  ASSERT_EQ(fine->Failure, "");
  const std::array<double, 2> valuesFine = settlementsOf(*fine);
  for (size_t v = 0; v < 2; ++v)
    EXPECT_LE(std::fabs(Values[v] - valuesFine[v]), std::fabs(Last[v] - valuesFine[v]))
        << (v == 0 ? "largest" : "mean") << ": before " << Last[v] << ", here " << Values[v] << ", finer mesh "
        << valuesFine[v];
}

struct TSeries {
  uint32_t Seed;
  TPlateType Type;
  size_t Frame;
  double Side, Snap;
  bool IsSoil;
};

// One series: the piles at every distance inside the sides, at 0.24, 0.26 and 0.5 of a piece past the middle cut
// point. Each run is valid and carries the load; the settlements move by less than 1 % (or towards a mesh twice as
// fine) from one distance to the next and from one place along the side to the next.
void sweepSeries(const TSeries& S) {
  const TFrame& frame = Frames[S.Frame];
  const std::string name = "ring " + std::to_string(S.Seed) + ", " + nameOf(S.Type) + ", mesh side " +
                           std::to_string(S.Side) + " m, snap " + std::to_string(S.Snap * 1e3) + " mm, " +
                           (S.IsSoil ? "soil" : "no soil") + ", " + frame.Name;
  std::vector<double> distances;
  for (const double f : {0.0, 1e-9, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) distances.push_back(f * S.Snap);
  for (const double f : {0.99, 1.01, 1.5, 2.0}) distances.push_back(f * 0.05 * S.Side);
  std::sort(distances.begin(), distances.end());
  const double alongs[] = {0.24, 0.26, 0.5};
  const auto run = [&](double D, double Along, double Side) {
    return std::make_unique<TPileRun>(plateModel(S.Seed, D, Along, S.Side), S.Type, frame.Transform, Side, S.Snap,
                                      S.IsSoil);
  };
  // A series stops at its first refusal; the next one goes on.
  std::vector<std::array<double, 2>> previous(std::size(alongs), {NAN, NAN});
  for (const double d : distances) {
    std::array<double, 2> last{NAN, NAN};
    for (size_t a = 0; a < std::size(alongs); ++a) {
      SCOPED_TRACE(name + ", piles " + std::to_string(d * 1e3) + " mm inside, " + std::to_string(alongs[a]) +
                   " of a piece past the cut");
      const auto r = run(d, alongs[a], S.Side);
      ASSERT_EQ(r->Failure, "");
      expectCarried(*r, plateModel(S.Seed, d, alongs[a], S.Side), frame);
      const std::array<double, 2> values = settlementsOf(*r);
      ASSERT_GT(values[0], 0);
      ASSERT_GT(values[1], 0);
      if (std::isfinite(last[0])) {
        SCOPED_TRACE("from " + std::to_string(alongs[a - 1]) + " of a piece");
        expectStepTowardsFiner(last, values, [&] { return run(d, alongs[a], S.Side / 2); });
      }
      if (std::isfinite(previous[a][0])) {
        SCOPED_TRACE("from the previous distance");
        expectStepTowardsFiner(previous[a], values, [&] { return run(d, alongs[a], S.Side / 2); });
      }
      last = previous[a] = values;
    }
  }
}

// Every ring, type, frame, mesh side, snap and soil with RV_FULL_SWEEP=1 (SWEEP_SHARD=i/n a share of them); by
// default a few series spread over them.
TEST(PileSweep, PilesAtTheSidesOfIrregularPlatesCalculateCarryTheLoadAndMoveContinuously) {
  int32_t shard = 0, shards = 0;
  if (const char* text = std::getenv("SWEEP_SHARD")) std::sscanf(text, "%d/%d", &shard, &shards);
  const bool isFull = std::getenv("RV_FULL_SWEEP") != nullptr;
  int32_t k = 0;
  for (const uint32_t seed : {11u, 12u, 13u, 14u})
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
      for (const double side : {1.0, 2.0, 3.0})
        for (const double snap : {0.0005, 0.001, 0.005})
          for (const bool isSoil : {true, false}) {
            const int32_t series = k++;
            const bool isRun = shards > 0 ? series % shards == shard : isFull || series % 37 == 5;
            if (!isRun) continue;
            sweepSeries({seed, type, size_t(series) % std::size(Frames), side, snap, isSoil});
          }
}

}  // namespace
}  // namespace core::test
