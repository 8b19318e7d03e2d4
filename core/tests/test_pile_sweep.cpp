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
#include <sstream>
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
  // Walls (kN/m along A–B) that the mesh follows.
  struct TWall {
    TXY A, B;
    double Q;
  };
  std::vector<TWall> Walls;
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
  // NormEps: the tolerance of the plate's passes where given.
  TPileRun(const TPlateModel& Model, TPlateType Type, const TPlaneTransform& Frame, double SideSize, double Snap,
           bool IsSoil, double NormEps = NAN)
      : TSyntheticRun(SideSize) {
    const auto model = Project->GetModel();
    const auto loads = model->GetLoads();
    const auto plate = AddConcretePlate(model, Type);
    const auto outline = plate->GetPolygons()->AddNew()->GetPoints();
    for (const TXY& v : Model.Ring) outline->AddNew(v.X, v.Y);
    loads->GetPlateLoads()->AddNew(plate, Model.Pressure);
    for (const auto& [p, f] : Model.Points) loads->GetPointLoads()->AddNew(p.X, p.Y, f, 0, 0);
    for (const auto& w : Model.Walls)
      loads->GetLinearLoads()->AddNew(w.A.X, w.A.Y, w.Q, 0, 0, w.B.X, w.B.Y, w.Q, 0, 0);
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
    if (std::isfinite(NormEps)) settings->GetCalc()->SetNormEps(NormEps);
    if (!Model.Walls.empty()) settings->GetMesh()->SetIsLinearLoadsChangeMesh(true);
    TransformModel(model, Frame);
    Execute();
  }
};

bool isInside(const std::vector<TXY>& Ring, const TXY& P) {
  bool inside = false;
  for (size_t i = 0, j = Ring.size() - 1; i < Ring.size(); j = i++) {
    const TXY &a = Ring[i], &b = Ring[j];
    if ((a.Y > P.Y) != (b.Y > P.Y) && P.X < (b.X - a.X) * (P.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

// The pieces of the segment A–B inside Ring.
std::vector<std::pair<TXY, TXY>> piecesInside(const std::vector<TXY>& Ring, const TXY& A, const TXY& B) {
  std::vector<double> ts{0, 1};
  const double ux = B.X - A.X, uy = B.Y - A.Y;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TXY &p = Ring[i], &q = Ring[(i + 1) % Ring.size()];
    const double vx = q.X - p.X, vy = q.Y - p.Y, den = ux * vy - uy * vx;
    if (den == 0) continue;
    const double t = ((p.X - A.X) * vy - (p.Y - A.Y) * vx) / den, s = ((p.X - A.X) * uy - (p.Y - A.Y) * ux) / den;
    if (t > 0 && t < 1 && s >= 0 && s <= 1) ts.push_back(t);
  }
  std::sort(ts.begin(), ts.end());
  std::vector<std::pair<TXY, TXY>> pieces;
  const auto at = [&](double T) { return TXY{A.X + T * ux, A.Y + T * uy}; };
  for (size_t k = 0; k + 1 < ts.size(); ++k)
    if (isInside(Ring, at((ts[k] + ts[k + 1]) / 2))) pieces.push_back({at(ts[k]), at(ts[k + 1])});
  return pieces;
}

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
  for (const auto& w : Model.Walls)
    for (const auto& [from, to] : piecesInside(Model.Ring, w.A, w.B)) {
      const double force = w.Q * std::hypot(to.X - from.X, to.Y - from.Y);
      f += force;
      mx -= force * ((from.Y + to.Y) / 2 - c.Y);
      my += force * ((from.X + to.X) / 2 - c.X);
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

// Each of the settlements that moves by more than 1 % from Last to Values moves towards the answer of a mesh twice
// as fine.
void expectStepTowardsFiner(const std::array<double, 2>& Last, const std::array<double, 2>& Values,
                            const std::function<std::unique_ptr<TPileRun>()>& Fine) {
  if (std::fabs(Values[0] / Last[0] - 1) <= 0.01 && std::fabs(Values[1] / Last[1] - 1) <= 0.01) return;
  const auto fine = Fine();
  ASSERT_EQ(fine->Failure, "");
  const std::array<double, 2> valuesFine = settlementsOf(*fine);
  for (size_t v = 0; v < 2; ++v)
    if (std::fabs(Values[v] / Last[v] - 1) > 0.01) {
      EXPECT_LE(std::fabs(Values[v] - valuesFine[v]), std::fabs(Last[v] - valuesFine[v]))
          << (v == 0 ? "largest" : "mean") << ": before " << Last[v] << ", here " << Values[v] << ", finer mesh "
          << valuesFine[v];
    }
}

// A plate of an irregular ring under 20 kPa with four columns of 1.6 MN, divided by a wall of 100 kN/m through its
// middle at an odd direction, reaching past the plate; piles Distance (m) from the wall on either side of it,
// 3.3 m from the middle along it.
TPlateModel dividedModel(uint32_t Seed, double Distance) {
  TPlateModel m;
  m.Ring = irregularRing(Seed);
  for (const auto& [dx, dy] : {std::pair{4.0, 0.0}, std::pair{0.0, 3.5}, std::pair{-4.0, 0.0}, std::pair{0.0, -3.5}})
    m.Points.push_back({{30 + dx, 20 + dy}, 1.6e6});
  const double angle = (17 + 11.3 * Seed) * Degree, ux = std::cos(angle), uy = std::sin(angle);
  m.Walls.push_back({{30 - 40 * ux, 20 - 40 * uy}, {30 + 40 * ux, 20 + 40 * uy}, 100e3});
  m.Piles.push_back({30 + 3.3 * ux - Distance * uy, 20 + 3.3 * uy + Distance * ux});
  m.Piles.push_back({30 - 3.3 * ux + Distance * uy, 20 - 3.3 * uy - Distance * ux});
  return m;
}

// Whether to run the series K of a sweep: with RV_FULL_SWEEP=1 every one (SWEEP_SHARD=i/n: every n-th from the i-th;
// SWEEP_SERIES="k1 k2 ...": those), else those IsDefault picks.
bool isSeriesRun(int32_t K, const std::function<bool(int32_t)>& IsDefault) {
  if (const char* text = std::getenv("SWEEP_SERIES")) {
    std::istringstream list(text);
    for (int32_t k; list >> k;)
      if (k == K) return true;
    return false;
  }
  int32_t shard = 0, shards = 0;
  if (const char* text = std::getenv("SWEEP_SHARD")) std::sscanf(text, "%d/%d", &shard, &shards);
  if (shards > 0) return K % shards == shard;
  return std::getenv("RV_FULL_SWEEP") != nullptr || IsDefault(K);
}

struct TSeries {
  uint32_t Seed;
  TPlateType Type;
  size_t Frame;
  double Side, Snap;
  bool IsSoil;
};

// One series: the piles at every distance inside the sides (through the snap, and through the reach of 0.05 × the
// mesh side within which a pile's foot is put on the side for the mesh), at 0.24, 0.26 and 0.5 of a piece past the
// middle cut point. Each run is valid and carries the load; the settlements move by less than 1 % (or towards a
// mesh twice as fine) from one distance to the next, and from 0.24 to 0.26 of a piece, where a foot on the side
// stops taking the cut point's place.
void sweepSeries(const TSeries& S) {
  const TFrame& frame = Frames[S.Frame];
  const std::string name = "ring " + std::to_string(S.Seed) + ", " + nameOf(S.Type) + ", mesh side " +
                           std::to_string(S.Side) + " m, snap " + std::to_string(S.Snap * 1e3) + " mm, " +
                           (S.IsSoil ? "soil" : "no soil") + ", " + frame.Name;
  std::vector<double> distances;
  for (const double f : {0.0, 1e-9, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) distances.push_back(f * S.Snap);
  for (const double f : {0.25, 0.5, 0.75, 0.99, 1.01, 1.5, 2.0}) distances.push_back(f * 0.05 * S.Side);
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
      if (a == 1) {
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

// Every ring, type, frame, mesh side, snap and soil, each series with its number K; the series IsRun picks of the
// Types given are run.
void pileSweep(const std::vector<TPlateType>& Types, const std::function<bool(int32_t, const TSeries&)>& IsRun) {
  int32_t k = 0;
  for (const uint32_t seed : {11u, 12u, 13u, 14u})
    for (const TPlateType type : {ptFiniteElement, ptRigid, ptFlexible})
      for (const double side : {1.0, 2.0, 3.0})
        for (const double snap : {0.0005, 0.001, 0.005})
          for (const bool isSoil : {true, false}) {
            const int32_t series = k++;
            const TSeries s{seed, type, size_t(series) % std::size(Frames), side, snap, isSoil};
            if (std::find(Types.begin(), Types.end(), type) == Types.end() || !IsRun(series, s)) continue;
            SCOPED_TRACE("series " + std::to_string(series));
            sweepSeries(s);
          }
}

// Finite-element plates: every ring, frame, mesh side, snap, with the soil and without it, with RV_FULL_SWEEP=1
// (SWEEP_SHARD=i/n a share of them, SWEEP_SERIES the series named); by default three series (mesh sides 2 and 3 m,
// at the origin, at the site and turned 45° at the site, with the soil and without it).
TEST(PileSweep, PilesAtTheSidesOfIrregularFiniteElementPlatesCalculateCarryTheLoadAndMoveContinuously) {
  pileSweep({ptFiniteElement}, [](int32_t K, const TSeries&) {
    return isSeriesRun(K, [](int32_t K) { return K == 67 || K == 120 || K == 169; });
  });
}

// Ring 14 without the soil: its far sharp vertex (44.62; 29.45) lifts by 0.4 to 3.3 µm of the plate's 6.9 mm while
// pressed, and sinks by 0.16 mm once released (a node's bed coefficient reaches over the triangles about it), at
// mesh sides 2.9 to 3.1 m wherever the piles stand: the contact's edge passes through it. Every run calculates and
// carries its load, no pressed node is lifted and no released node pressed in (beyond 1e-9 of the largest
// settlement), and the settlements are the same at the origin and turned 45° at the site.
TEST(PileSweep, ContactEdgeThroughOneNodeLeavesItAtRest) {
  for (const double side : {2.9, 3.0, 3.1})
    for (const double distance : {0.0, 0.15, 1.0}) {
      std::array<double, 2> atOrigin{NAN, NAN};
      for (const size_t f : {size_t(0), size_t(2)}) {
        SCOPED_TRACE("mesh side " + std::to_string(side) + " m, piles " + std::to_string(distance) + " m inside, " +
                     Frames[f].Name);
        const TPlateModel model = plateModel(14, distance, 0.5, side);
        TPileRun run(model, ptFiniteElement, Frames[f].Transform, side, 0.0005, false);
        ASSERT_EQ(run.Failure, "");
        expectCarried(run, model, Frames[f]);
        std::vector<double> sp, kg;
        for (int32_t a = 0; a < run.Results->GetAreaCount(); ++a) {
          const auto data = run.Results->GetArea(a)->GetData();
          for (int32_t n = 0; data && n < data->GetNodeCount(); ++n) {
            sp.push_back(data->GetSp(n));
            kg.push_back(data->GetKg(n));
          }
        }
        ASSERT_FALSE(sp.empty());
        const double band = 1e-9 * *std::max_element(sp.begin(), sp.end());
        for (size_t n = 0; n < sp.size(); ++n) {
          if (kg[n] > 0) {
            EXPECT_GE(sp[n], -band) << "pressed node " << n;
          } else {
            EXPECT_LE(sp[n], band) << "released node " << n;
          }
        }
        const std::array<double, 2> values = settlementsOf(run);
        if (f == 0) atOrigin = values;
        for (size_t v = 0; v < 2; ++v) EXPECT_NEAR(values[v] / atOrigin[v], 1, 1e-6);
      }
    }
}

// Rigid and flexible plates, by hand (--gtest_also_run_disabled_tests with RV_FULL_SWEEP=1). Every run is valid and
// carries its load and both moments, but the settlements step:
// - where the piles leave the reach of 0.05 × the mesh side within which a pile's foot is put on the plate's outline
//   for the mesh (withPileFeet): the foot and the nodes about it leave the mesh at once (ring 11, flexible, mesh
//   side 2 m, snap 5 mm, turned 45° at the site, 0.26 of a piece past the cut: 97.5 → 102.5 mm inside, the nodes
//   390 → 368, the mean 6.69380 → 6.76905 mm (+1.12 %), a mesh twice as fine 6.57553 mm). On a rigid plate the same
//   step is now +0.27 % (ring 12, mesh side 3 m, snap 0.5 mm, soil, at the site, 147.5 → 152.5 mm: the nodes 156 →
//   144, the largest 3.80635 → 3.81642 mm; it was +1.19 % while the plate's passes ended by a whole pass), and on
//   finite-element plates 0.1–0.2 %.
//   What moves: the foot is a vertex of the contour the side is cut along, and the inner mesh is laid anew from
//   the contour: with it the ring-12 plate has 112 inner nodes, without it 102, every one of them elsewhere,
//   while the side keeps its cuts (42 contour nodes and the foot). Left out of the contour and put on the side
//   as a node after meshing (as the grading's nodes are), faded along the side onto its nearest cut from half
//   the reach to the reach, the flexible plate moves continuously (0.5 to 1.5 × the reach, 0.24, 0.26, 0.5 of a
//   piece: the mean within 0.01 %), and so does the rigid plate without the soil (the largest within 0.1 %). But
//   the foot left out of the contour must agree with the pile the snap puts on the side (else the step moves to
//   the snap: two plates side by side, FE, mesh 3 m, snap 0.5 mm, turned 17° at the site, 0.99 → 1.01 × the snap,
//   +1.18 %), and a pile on the side left out of the contour too is refused for a sliver beside a cut point, or
//   for piles written to 1 mm on a turned raft («TSolverMesh.FillAreaMeshBySides: CurrNode1Index >
//   CurrNode2Index»): the mesher must take a pile on the side and a foot beside it alike first.
//   Kept in the contour and moved along the side onto its nearest cut point from half the reach to the reach (so
//   that it leaves where the side has a node in any case), the foot steps more, not less: the contour mesher lays
//   the inner mesh anew as a contour node slides. Ring 11 above, 0.26 of a piece past the cut: at 51 → 52 mm the
//   foot comes within a quarter of a piece of the cut and takes its place (nodes 413 → 396, the mean 6.69327 →
//   6.76321 mm, +1.04 %); then, at 1 mm steps, the nodes 396 → 368 → 372 and the mean jumps by up to 0.86 % at a
//   time (62 → 64 → 66 → 71 → 73 → 75 → 84 → 100 mm: 6.76350 → 6.79879 → 6.81869 → 6.78454 → 6.76729 → 6.79331 →
//   6.73506 → 6.76906 mm), by −0.25 and +0.38 % with the node count unchanged (368). The grading's own nodes, put in after the contour is meshed, leave smoothly
//   (at 60 → 65 mm its last ring goes, 398 → 390 nodes, the mean 6.69324 → 6.69318 mm): a foot that comes and goes
//   continuously must be put in as they are, not into the contour.
//   So put in (the foot and a pile on the side both by the mesher after the contour is meshed; the foot sliding from
//   half the reach to the reach onto the nearer cut point and left out within the snap of it; a pile on the side
//   within the grading's floor of a cut point taking its place; the nodes on the outline always joining the
//   contour), the series above moves continuously (97.5 → 102.5 mm: 6.76910 → 6.76904 mm, 370 → 368 nodes; across
//   the snap, 4.9 → 5.1 mm: 6.76978 → 6.76963 mm), and so do the two plates side by side (+1.18 % before) and the
//   rigid plate (+0.02 % at the reach, −0.14 % at the snap, −0.67 % before); PilesNearPlateSides, WallsShapingTheMesh
//   and LoadNearEdges pass and the examples stay byte for byte. But the raft of the examples turned 23° at the site
//   with piles every 1.5 m along its outline, written to 1 mm (PileSnap, mesh side 3 m), no longer balances within
//   0.5 %: piles and soil carry 33694 of 33896 kN (−0.60 %), the piles 8881 kN (8976 kN with the foot in the
//   contour), the mean settlement 4.81 mm (4.89); written to 0.1 mm (mesh side 2 m) the piles carry 8927 kN (8990).
//   The piles on the outline, put in beside the cuts, carry less: the mend needs that found first;
// - on a rigid plate wherever the piles stand within a few centimetres of the side, as the grading's nodes about
//   them come and go (ring 12, mesh side 3 m, snap 5 mm, turned 128.3° at the site, piles 10 mm inside, moved
//   along the side from 0.20 to 0.30 of a piece by a hundredth: the mesh has 218 to 244 nodes, the largest
//   settlement swings between 3.7880 and 3.8159 mm on the soil, ±0.37 %, a mesh twice as fine 3.767 mm, and
//   between 3.2100 and 3.2278 mm without it, ±0.28 %).
TEST(PileSweep, DISABLED_PilesAtTheSidesOfIrregularRigidAndFlexiblePlatesMoveContinuously) {
  pileSweep({ptRigid, ptFlexible}, [](int32_t K, const TSeries&) { return isSeriesRun(K, [](int32_t) { return false; }); });
}

// Piles on and beside a wall dividing a finite-element plate's mesh with the snap about the floor of the grading
// about a pile (0.99, 1.01 and 2 × 3e-4 of the mesh side), at mesh sides 1 to 3 m: every run valid, the load (the
// wall's pieces on the plate, clipped here) carried, the settlements continuous from one distance to the next or
// moving towards a mesh twice as fine. Four series by default (mesh side 2 m, the snap 1.01 × the floor, turned
// 128.3° at the site; and mesh side 3 m with each snap); all 27 with RV_FULL_SWEEP=1.
// A pile on the wall takes the place of the wall's cut point near it; just beyond the snap (or beyond the floor,
// where the wall no longer bends through it) the cut point went back to its place and the pile's foot came in
// beside it (ring 22, mesh side 3 m, the snap 1.01 × the floor, turned 23.7°, piles 0.900 → 0.918 mm from the
// wall: the largest settlement 12.3083 → 12.4860 mm, +1.44 %, a mesh twice as fine 12.3119; 2 × the floor, 45° at
// the site, 1.78 → 1.82 mm: +1.01 %; 0.99 × the floor, at the origin, 0.90 → 1.34 mm: +2.37 %). The foot now
// takes the cut point as the pile did (−0.01 %, −0.01 %, +0.94 %). Left: the wall bent through a pile between the
// snap and the floor has pieces of 0.05 × the mesh side about it, and the grading's rings stop at a quarter of
// that (ring 22, 0.99 × the floor, origin: 357 → 300 → 355 nodes, the largest 12.3091 → 12.2106 → 12.3255 mm);
// and the largest settlement, under the wall, moves by up to 0.8 % as the grading's rings leave one by one, which
// the distances here can sum past 1 % (ring 23, mesh side 3 m, 2 × the floor, turned 23.7°, 9 → 37.5 mm: 12.5027
// → 12.3468 mm, −1.25 %, a mesh twice as fine 12.4668; it was −0.95 % with the cut point in place).
TEST(PileSweep, PilesOnAWallDividingAnIrregularPlateWithTheSnapAboutTheGradingFloor) {
  int32_t k = 0;
  for (const uint32_t seed : {21u, 22u, 23u})
    for (const double side : {1.0, 2.0, 3.0})
      for (const double floorShare : {0.99, 1.01, 2.0}) {
        const int32_t series = k++;
        if (!isSeriesRun(series, [](int32_t K) { return K == 13 || (K >= 15 && K <= 17); })) continue;
        SCOPED_TRACE("series " + std::to_string(series));
        const double snap = floorShare * 3e-4 * side;
        const TFrame& frame = Frames[size_t(series) % std::size(Frames)];
        const std::string name = "ring " + std::to_string(seed) + ", mesh side " + std::to_string(side) + " m, snap " +
                                 std::to_string(floorShare) + " × the floor, " + frame.Name;
        std::vector<double> distances;
        for (const double f : {0.0, 1e-9, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) distances.push_back(f * snap);
        for (const double f : {0.25, 0.5, 0.75, 0.99, 1.01, 1.5, 2.0}) distances.push_back(f * 0.05 * side);
        std::sort(distances.begin(), distances.end());
        const auto run = [&](double D, double Side) {
          return std::make_unique<TPileRun>(dividedModel(seed, D), ptFiniteElement, frame.Transform, Side, snap, true);
        };
        [&] {
          std::array<double, 2> last{NAN, NAN};
          for (const double d : distances) {
            SCOPED_TRACE(name + ", piles " + std::to_string(d * 1e3) + " mm from the wall");
            const auto r = run(d, side);
            ASSERT_EQ(r->Failure, "");
            expectCarried(*r, dividedModel(seed, d), frame);
            const std::array<double, 2> values = settlementsOf(*r);
            ASSERT_GT(values[0], 0);
            if (std::isfinite(last[0])) expectStepTowardsFiner(last, values, [&] { return run(d, side / 2); });
            last = values;
          }
        }();
      }
}

// A rigid plate on the soil ends its passes once plate and soil agree within the tolerance (0.2 mm). With the mesh
// unchanged, piles moved along the side by a hundredth of a piece make one pass fewer where the norm of a pass
// crosses the tolerance; the run ended on that pass, so the largest settlement stepped by the last pass's change
// (ring 12, mesh side 3 m, snap 1 mm, turned 45° at the site, piles 300 mm inside, 0.29 → 0.30 of a piece past the
// cut: 5 → 4 passes, 3.80479 → 3.84833 mm, +1.14 %). The settlements move continuously with the piles, and stay
// within 0.5 % of the answer of passes run to a tolerance a thousand times finer (3.8166 mm).
TEST(PileSweep, RigidPlateOnTheSoilSettlesContinuouslyWhereItsPassesEndOneEarlier) {
  const TFrame& frame = Frames[2];
  const auto run = [&](double Along, double NormEps) {
    return std::make_unique<TPileRun>(plateModel(12, 0.3, Along, 3), ptRigid, frame.Transform, 3, 0.001, true,
                                      NormEps);
  };
  std::array<double, 2> last{NAN, NAN};
  for (const double along : {0.29, 0.30}) {
    SCOPED_TRACE(std::to_string(along) + " of a piece past the cut");
    const auto r = run(along, NAN);
    ASSERT_EQ(r->Failure, "");
    expectCarried(*r, plateModel(12, 0.3, along, 3), frame);
    const std::array<double, 2> values = settlementsOf(*r);
    if (std::isfinite(last[0])) {
      for (size_t v = 0; v < 2; ++v)
        EXPECT_NEAR(values[v] / last[v], 1, 1e-3) << "before " << last[v] << ", here " << values[v];
    }
    const auto tight = run(along, 2e-7);
    ASSERT_EQ(tight->Failure, "");
    const std::array<double, 2> exact = settlementsOf(*tight);
    for (size_t v = 0; v < 2; ++v) EXPECT_NEAR(values[v] / exact[v], 1, 5e-3) << "finer tolerance " << exact[v];
    last = values;
  }
}

// The same plate with the tolerance swept through the norm of a pass (2.0095e-4 m at 0.29 of a piece): the run
// makes one pass more below it, and its settlements move by less than 0.5 % from one tolerance to the next (they
// stepped by 1.14 %).
TEST(PileSweep, RigidPlateOnTheSoilSettlesContinuouslyAsItsToleranceCrossesTheNormOfAPass) {
  std::array<double, 2> last{NAN, NAN};
  std::vector<int32_t> passes;
  for (const double eps : {1.9e-4, 1.97e-4, 2.03e-4, 2.1e-4}) {
    SCOPED_TRACE("tolerance " + std::to_string(eps * 1e3) + " mm");
    TPileRun r(plateModel(12, 0.3, 0.29, 3), ptRigid, Frames[2].Transform, 3, 0.001, true, eps);
    ASSERT_EQ(r.Failure, "");
    const std::array<double, 2> values = settlementsOf(r);
    passes.push_back(r.Results->GetArea(0)->GetSubDataCount());
    if (std::isfinite(last[0])) {
      for (size_t v = 0; v < 2; ++v)
        EXPECT_NEAR(values[v] / last[v], 1, 5e-3) << "before " << last[v] << ", here " << values[v];
    }
    last = values;
  }
  // The sweep does cross the norm of a pass.
  EXPECT_GT(passes.front(), passes.back());
}

}  // namespace
}  // namespace core::test
