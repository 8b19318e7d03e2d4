// The driver with the real stages on the example projects of examples/ at other mesh sizes than the committed
// files use.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Common.Math.Triangulation.WithSideSettings.h"
#include "ExampleProjects.h"
#include "ModelTransform.h"
#include "ProjectRun.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"
#include "RuvoltCore.Solver.h"

namespace core::test {
namespace {

using common::IPtr;
using common::Make;
using common::Supports;

struct TExampleRun {
  IPtr<IRuvoltProjectExt> Project = Make<TProject>();
  IPtr<IInnerResults> Results;
  IPtr<TSolver> Solver;

  template <class TBuild>
  explicit TExampleRun(TBuild&& Build) {
    Build(Project);
    Results = Supports<IInnerResults>(Project->GetResults());
    const auto model = Project->GetModel();
    const auto settings = Project->GetSettings();
    const auto calculated = Project->GetCalculatedData();
    Solver = Make<TSolver>(model, Results, settings, calculated,
                           TSolver::MakeParts(model, Results, settings, calculated));
  }
  void Run() {
    Solver->Check();
    Solver->Execute();
  }
};

// Settlement of the node nearest to (X, Y) of the plate's area; every node of it must have a finite one.
double settlementNear(const IPtr<IResults>& Results, double X, double Y) {
  const auto area = Results->GetArea(0);
  const auto mesh = area->GetMesh();
  const auto data = area->GetData();
  double best = std::numeric_limits<double>::infinity(), s = std::numeric_limits<double>::quiet_NaN();
  for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
    EXPECT_TRUE(std::isfinite(data->GetSp(i))) << "node " << i;
    const auto p = mesh->GetPoint(i);
    const double d = std::hypot(p.X - X, p.Y - Y);
    if (d < best) {
      best = d;
      s = data->GetSp(i);
    }
  }
  return s;
}

// The plate lies on the ground, and the virtual boreholes' tops, weighted sums of four equal tops, come out a
// rounding error above or below it at some nodes: the base is still on the surface there. The settlement at the
// centre and at a corner does not depend on the mesh size beyond the meshing's own error.
TEST(ExampleRuns, FlexiblePlateOnGroundSettlesAlikeOnAnyMesh) {
  const double cx = examples::FlexibleX0 + examples::FlexibleWidth / 2, cy = examples::FlexibleY0 + examples::FlexibleDepth / 2;
  double centre[2], corner[2];
  const double sides[2] = {0.5, 1.0};
  for (int32_t k = 0; k < 2; ++k) {
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildFlexibleExample(P);
      P->GetSettings()->GetMesh()->SetSideSize(sides[k]);
    });
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "") << "side " << sides[k];
    ASSERT_TRUE(run.Results->GetIsValid());
    EXPECT_EQ(run.Results->GetCalcResult(), crValid);
    centre[k] = settlementNear(run.Results, cx, cy);
    corner[k] = settlementNear(run.Results, examples::FlexibleX0, examples::FlexibleY0);
  }
  // β·p·t/E over the first 8 m under the full 150 kPa is 64 mm: the centre settles less, but of that order.
  EXPECT_GT(centre[0], 0.03);
  EXPECT_LT(centre[0], 0.064);
  EXPECT_NEAR(centre[1], centre[0], 0.01 * centre[0]);
  EXPECT_NEAR(corner[1], corner[0], 0.02 * corner[0]);
  EXPECT_LT(corner[0], centre[0]);
}

// What the stored state of the plate of area 0 carries: the pile forces, and the contact pressure taken linear
// over each triangle of the area's mesh.
struct TCarried {
  double Piles = 0, Soil = 0, MaxSettlement = 0;
};
TCarried carriedLoad(const IPtr<IResults>& Results) {
  TCarried c;
  const auto area = Results->GetArea(0);
  const auto mesh = area->GetMesh();
  const auto data = area->GetData();
  for (int32_t i = 0; i < data->GetPileCount(); ++i) c.Piles += data->GetPileF(i);
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem m = mesh->GetElem(e);
    const common::TLPoint a = mesh->GetPoint(m.Point1Index), b = mesh->GetPoint(m.Point2Index),
                          d = mesh->GetPoint(m.Point3Index);
    const double s = std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)) / 2;
    c.Soil += s * (data->GetP(m.Point1Index) + data->GetP(m.Point2Index) + data->GetP(m.Point3Index)) / 3;
  }
  for (int32_t i = 0; i < data->GetNodeCount(); ++i) c.MaxSettlement = std::fmax(c.MaxSettlement, data->GetSp(i));
  return c;
}

// With «Новые узлы для свай» off the finite-element raft got no pile springs while the soil stayed cut where
// the piles stand: a "valid" settlement about twice that with the setting on. The piles now act either way.
TEST(ExampleRuns, PilesUnderTheRaftActWithTheSettingForNewPileNodesOff) {
  TCarried carried[2];
  for (const bool on : {true, false}) {
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
      P->GetSettings()->GetMesh()->SetIsNewNodesForPiles(on);
    });
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "") << on;
    ASSERT_EQ(run.Results->GetCalcResult(), crValid) << on;
    carried[on] = carriedLoad(run.Results);
  }
  EXPECT_EQ(carried[0].MaxSettlement, carried[1].MaxSettlement);
  EXPECT_EQ(carried[0].Piles, carried[1].Piles);
  EXPECT_GT(carried[0].Piles, 0);
}

// The stored contact pressure was the pressure that went into the last iteration (in a single pass the input
// spread) and the pile forces those of its solve: with the load on piles they came to 1.26 to 1.34 times the
// load. Stored from one solve, the pressure and the pile forces carry the load within the discretisation, in a
// single pass and converged, on the standing piles and on the jet cluster.
TEST(ExampleRuns, StoredPressuresAndPileForcesCarryTheLoadOfARaftOnPiles) {
  for (const auto variant : {examples::TRaftVariant::StandingPiles, examples::TRaftVariant::JetCluster})
    for (const bool singlePass : {true, false}) {
      TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
        examples::BuildRaftExample(P, variant);
        P->GetSettings()->GetSoil()->SetIsSetCoSRToMin(singlePass);
      });
      run.Run();
      ASSERT_EQ(run.Solver->GetErrorText(), "");
      ASSERT_EQ(run.Results->GetCalcResult(), crValid);
      const TCarried c = carriedLoad(run.Results);
      const double load = run.Results->GetPlate(0)->GetPreCalc()->GetFz0();
      EXPECT_GT(c.Piles, 0.1 * load);
      EXPECT_NEAR(c.Piles + c.Soil, load, 0.005 * load)  // 0.07 to 0.13 % on the 2 m mesh
          << int(variant) << " " << singlePass << ": piles " << c.Piles << ", soil " << c.Soil;
    }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The soil stage (the soil's settlement, its stresses and epures, the parts of a pile foundation's settlement)
// read the area's surface load, which stayed the pressure that went into the last iteration: in a single pass
// the input spread of the whole load while the piles carried 42 % of it (the soil was loaded with 142 %), and
// converged the pressure of the solve before. Now the surface load is the stored contact pressure: with the
// pile forces it carries the plate's load, and the soil's stored settlements are those of the soil solved
// under it.
TEST(ExampleRuns, SoilFieldsReadTheStoredPressureNotTheLastIterationsInput) {
  for (const auto variant : {examples::TRaftVariant::StandingPiles, examples::TRaftVariant::JetCluster})
    for (const bool singlePass : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(variant) << (singlePass ? " single pass" : " converged"));
      TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
        examples::BuildRaftExample(P, variant);
        P->GetSettings()->GetSoil()->SetIsSetCoSRToMin(singlePass);
      });
      run.Run();
      ASSERT_EQ(run.Solver->GetErrorText(), "");
      const auto area = run.Results->GetArea(0);
      const auto mesh = area->GetMesh();
      const auto data = area->GetData();
      const auto surface = Supports<IResultsPlateArea>(area)->GetSurfLoad();
      const auto soil = area->GetSoil();
      ASSERT_EQ(surface->GetSigmaCount(), data->GetNodeCount());
      ASSERT_EQ(soil->GetSoilNodeCount(), data->GetNodeCount());
      double surfaceLoad = 0;
      for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
        const TMeshElem m = mesh->GetElem(e);
        const auto a = mesh->GetPoint(m.Point1Index), b = mesh->GetPoint(m.Point2Index), d = mesh->GetPoint(m.Point3Index);
        const double s = std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)) / 2;
        surfaceLoad += s * (surface->GetSigma(m.Point1Index) + surface->GetSigma(m.Point2Index) +
                            surface->GetSigma(m.Point3Index)) / 3;
      }
      const double load = run.Results->GetPlate(0)->GetPreCalc()->GetFz0();
      const TCarried c = carriedLoad(run.Results);
      ASSERT_GT(c.Piles, 0.1 * load);
      EXPECT_NEAR(surfaceLoad + c.Piles, load, 0.005 * load) << "surface load " << surfaceLoad << ", piles " << c.Piles;
      for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
        ASSERT_EQ(surface->GetSigma(i), data->GetP(i)) << "node " << i;
        ASSERT_EQ(soil->GetSoilNode(i)->GetSettlement(), data->GetSg(i)) << "node " << i;
      }
    }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// The force and the moments about (Xc, Yc), with the signs of the plate's load resultants, that the surface
// load of area 0 (linear over each triangle of its mesh) and the stored pile forces carry.
struct TResultant {
  double F = 0, Mx = 0, My = 0;
};
TResultant carriedResultant(const IPtr<IResults>& Results, double Xc, double Yc) {
  TResultant r;
  const auto area = Results->GetArea(0);
  const auto mesh = area->GetMesh();
  const auto surface = Supports<IResultsPlateArea>(area)->GetSurfLoad();
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem m = mesh->GetElem(e);
    double x[3], y[3], p[3];
    const int32_t ids[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
    for (int c = 0; c < 3; ++c) {
      x[c] = mesh->GetPoint(ids[c]).X - Xc;
      y[c] = mesh->GetPoint(ids[c]).Y - Yc;
      p[c] = surface->GetSigma(ids[c]);
    }
    const double s = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0])) / 2;
    // The integral of a product of two linear fields over a triangle: s/12·(Σ fi·gi + Σ fi·Σ gi).
    const auto product = [&](const double (&g)[3]) {
      return s / 12 * (p[0] * g[0] + p[1] * g[1] + p[2] * g[2] + (p[0] + p[1] + p[2]) * (g[0] + g[1] + g[2]));
    };
    r.F += s * (p[0] + p[1] + p[2]) / 3;
    r.Mx -= product(y);
    r.My += product(x);
  }
  const auto data = area->GetData();
  const auto piles = area->GetPiles();
  for (int32_t i = 0; i < data->GetPileCount(); ++i) {
    const auto at = piles->GetItem(i)->GetPile()->GetPosition();
    r.F += data->GetPileF(i);
    r.Mx -= data->GetPileF(i) * (at->GetY() - Yc);
    r.My += data->GetPileF(i) * (at->GetX() - Xc);
  }
  return r;
}

// A rigid plate's last pass stored the plate's settlement, tilts and pile forces of its own solve, but the
// contact pressure, the surface load and the soil solved under it of the pressure that went into that pass,
// and the settlement field of the solve before. In a single pass that pressure is the load spread evenly: the
// eccentric load's moments were missed by 3 and 8 % of the load times the plate's size, and on piles the
// soil took the whole load beside the piles (142 %; 200 % on piles standing on rock, where the soil takes
// nothing). Converged, the gap was the last step's (0.28 % on the piles). Now the stored settlement is the
// plate's own at every node, the pressure is its springs' reaction, the soil is solved under it, and with the
// pile forces it carries the load and its moments: exactly in a single pass (one bed coefficient, so the
// pressure is linear), within the mesh's discretisation when converged.
TEST(ExampleRuns, RigidPlateStoresTheReactionOfItsLastSolveNotThePressureThatWentIn) {
  // The rigid example, and the raft made a rigid plate on its piles, acting with the soil or standing on rock.
  enum TBase { Example, OnPiles, OnRock };
  struct TCase {
    const char* Name;
    TBase Base;
    bool SinglePass;
    double Tolerance;  // of the force, and of the moments over the load times the plate's size
  };
  // Converged, the gaps are 3.1e-4 of the force and 2.5e-3 of the moment on the rigid example's coarse mesh,
  // 4.3e-5 and 1.1e-4 on the piles.
  const TCase cases[] = {{"rigid example, single pass", Example, true, 1e-9},
                         {"rigid example, converged", Example, false, 4e-3},
                         {"on piles, single pass", OnPiles, true, 1e-9},
                         {"on piles, converged", OnPiles, false, 1e-3},
                         {"on piles standing on rock", OnRock, false, 1e-9}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      if (c.Base == Example) {
        examples::BuildRigidExample(P);
      } else {
        examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
        P->GetModel()->GetPlates()->GetItem(0)->SetPlateType(ptRigid);
        P->GetSettings()->GetPlate()->SetPlateType(ptRigid);
        if (c.Base == OnRock) P->GetSettings()->GetModel()->SetJetCalcMethod(jcmRigidStanding);
      }
      P->GetSettings()->GetSoil()->SetIsSetCoSRToMin(c.SinglePass);
    });
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    const auto plate = run.Results->GetPlate(0);
    const auto pre = plate->GetPreCalc();
    const double xc = pre->GetXc(), yc = pre->GetYc();
    const TResultant carried = carriedResultant(run.Results, xc, yc);
    const double load = pre->GetFz0(), moment = load * std::sqrt(pre->GetArea());
    EXPECT_NEAR(carried.F, load, c.Tolerance * load);
    EXPECT_NEAR(carried.Mx, pre->GetMx0(), c.Tolerance * moment);
    EXPECT_NEAR(carried.My, pre->GetMy0(), c.Tolerance * moment);

    const auto area = run.Results->GetArea(0);
    const auto mesh = area->GetMesh();
    const auto data = area->GetData();
    const auto surface = Supports<IResultsPlateArea>(area)->GetSurfLoad();
    const auto soil = area->GetSoil();
    EXPECT_EQ(data->GetPileCount() > 0, c.Base != Example);
    // The largest departures over the nodes, so that every case shows its own.
    double settlementGap = 0, surfaceGap = 0, soilGap = 0, lowest = 0, highest = 0;
    for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
      const auto at = mesh->GetPoint(i);
      const double own = plate->GetUz0() - (at.Y - yc) * plate->GetFiX() + (at.X - xc) * plate->GetFiY();
      settlementGap = std::fmax(settlementGap, std::fabs(data->GetSp(i) - own));
      surfaceGap = std::fmax(surfaceGap, std::fabs(surface->GetSigma(i) - data->GetP(i)));
      if (c.Base != OnRock)
        soilGap = std::fmax(soilGap, std::fabs(soil->GetSoilNode(i)->GetSettlement() - data->GetSg(i)));
      lowest = std::fmin(lowest, data->GetP(i));
      highest = std::fmax(highest, data->GetP(i));
    }
    EXPECT_LT(settlementGap, 1e-12);
    EXPECT_EQ(surfaceGap, 0);
    EXPECT_EQ(soilGap, 0);
    EXPECT_GE(lowest, 0);  // no node pulls the plate down
    if (c.Base == OnRock) {
      EXPECT_EQ(highest, 0);  // the soil takes nothing there
    }
  }
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

using common::TLPoint;
using common::TPoint2D;

// ---- Piled rafts of ordinary pile layouts ----

// The raft of the examples, and an irregular raft with a reflex corner and slanted sides.
const std::vector<TLPoint> RaftOutline = {{0, 0}, {30, 0}, {30, 18}, {0, 18}};
const std::vector<TLPoint> IrregularOutline = {{0, 0}, {26, 0}, {27, 8.5}, {16.3, 9.1}, {13.7, 19.6}, {-1.2, 15.4}};

// p turned by Degrees about the origin and moved by (X0, Y0); long double inside, so only the last rounding stays.
TLPoint placed(const TLPoint& P, double Degrees, double X0, double Y0) {
  const long double a = Degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
  return TLPoint::Make(double(X0 + c * P.X - s * P.Y), double(Y0 + s * P.X + c * P.Y));
}

double distanceToOutline(const std::vector<TLPoint>& Ring, const TLPoint& P) {
  double least = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < Ring.size(); ++k) {
    const TLPoint &a = Ring[k], &b = Ring[(k + 1) % Ring.size()];
    const double ux = b.X - a.X, uy = b.Y - a.Y;
    const double t = std::clamp(((P.X - a.X) * ux + (P.Y - a.Y) * uy) / (ux * ux + uy * uy), 0.0, 1.0);
    least = std::min(least, std::hypot(P.X - a.X - t * ux, P.Y - a.Y - t * uy));
  }
  return least;
}

// Piles of 0.3 m kept one diameter clear of the outline (in the outline's own frame).
constexpr double PileClearance = 0.3;

bool isPileSite(const std::vector<TLPoint>& Ring, const TLPoint& P) {
  return common::PlaceOfPoint(Ring, P) == common::ppInside && distanceToOutline(Ring, P) >= PileClearance;
}

// A grid of Sx × Sy centred in the outline's box; Staggered shifts every second row by Sx/2.
std::vector<TLPoint> gridPiles(const std::vector<TLPoint>& Ring, double Sx, double Sy, bool Staggered) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const TLPoint& p : Ring) x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  const int nx = int((x1 - x0) / Sx), ny = int((y1 - y0) / Sy);
  const double sx = x0 + (x1 - x0 - (nx - 1) * Sx) / 2, sy = y0 + (y1 - y0 - (ny - 1) * Sy) / 2;
  std::vector<TLPoint> piles;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const TLPoint p = TLPoint::Make(sx + i * Sx + (Staggered && j % 2 ? Sx / 2 : 0), sy + j * Sy);
      if (isPileSite(Ring, p)) piles.push_back(p);
    }
  return piles;
}

// Piles thrown at random (a fixed sequence) and kept when no kept pile stands nearer than Spacing.
std::vector<TLPoint> randomPiles(const std::vector<TLPoint>& Ring, double Spacing, uint32_t Seed) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const TLPoint& p : Ring) x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  uint64_t state = Seed * 2654435761u + 1;
  const auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  };
  std::vector<TLPoint> piles;
  for (int k = 0; k < 6000; ++k) {
    const TLPoint p = TLPoint::Make(x0 + next() * (x1 - x0), y0 + next() * (y1 - y0));
    if (!isPileSite(Ring, p)) continue;
    bool isApart = true;
    for (const TLPoint& q : piles) isApart = isApart && std::hypot(p.X - q.X, p.Y - q.Y) >= Spacing;
    if (isApart) piles.push_back(p);
  }
  return piles;
}

struct TLayout {
  std::string Name;
  std::vector<TLPoint> Piles;
};

std::vector<TLayout> pileLayouts(const std::vector<TLPoint>& Ring, bool IsWide) {
  std::vector<TLayout> layouts;
  const auto grid = [&](double Sx, double Sy) {
    layouts.push_back({"grid " + std::to_string(Sx) + " x " + std::to_string(Sy), gridPiles(Ring, Sx, Sy, false)});
  };
  const auto staggered = [&](double S) {
    layouts.push_back({"staggered " + std::to_string(S), gridPiles(Ring, S, S * std::sqrt(3.0) / 2, true)});
  };
  grid(1.3, 0.9);
  staggered(0.9);
  layouts.push_back({"random 0.9", randomPiles(Ring, 0.9, 9)});
  if (IsWide) {
    grid(0.9, 0.9);
    grid(1.0, 1.2);
    grid(1.8, 1.2);
    staggered(1.5);
  }
  return layouts;
}

// The triangles that meet at a pile node: the worst area over the square of the longest side (0.433 for an
// equilateral triangle, below 0.01 a sliver that the plate's solve cannot bear).
struct TPileMesh {
  bool IsMeshed = false;
  size_t OffNode = 0, Shared = 0, Clockwise = 0;
  double Covered = 0, Worst = INFINITY;
};

TPileMesh meshPiles(const std::vector<TLPoint>& Ring, const std::vector<TLPoint>& Piles, double Side) {
  // The calculation's frame: the lowest, leftmost corner of the plate's box.
  double ox = INFINITY, oy = INFINITY;
  for (const TLPoint& p : Ring) ox = std::min(ox, p.X), oy = std::min(oy, p.Y);
  std::vector<TPoint2D> ring, piles;
  for (const TLPoint& p : Ring) ring.push_back(TPoint2D::Make(p.X - ox, p.Y - oy));
  for (const TLPoint& p : Piles) piles.push_back(TPoint2D::Make(p.X - ox, p.Y - oy));
  common::TTriangulatorWithSideSettings sides;
  auto owned = std::make_unique<common::TTriangulatorEarClippingFromVandor>();
  common::TTriangulatorEarClippingFromVandor* inner = owned.get();
  inner->SetSpecialVertices(piles);
  sides.SetInnerTriangulator(std::move(owned));
  sides.SetSideSize(Side);
  sides.SetPoints(ring);
  const std::vector<common::TTriangle> triangles = sides.GetTriangles();
  TPileMesh r;
  r.IsMeshed = !triangles.empty() && !inner->IsFailed() && inner->SpecialVertexIDs().size() == piles.size();
  if (!r.IsMeshed) return r;
  const std::vector<TPoint2D>& nodes = *triangles[0].Points;
  const std::vector<int32_t>& ids = inner->SpecialVertexIDs();
  std::vector<bool> isPile(nodes.size(), false);
  for (size_t v = 0; v < piles.size(); ++v) {
    r.OffNode += !(nodes[size_t(ids[v])].X == piles[v].X && nodes[size_t(ids[v])].Y == piles[v].Y);
    r.Shared += isPile[size_t(ids[v])];
    isPile[size_t(ids[v])] = true;
  }
  for (const common::TTriangle& t : triangles) {
    const TPoint2D a = t.GetPoint1(), b = t.GetPoint2(), c = t.GetPoint3();
    const double area = ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2;
    r.Covered += std::fabs(area);
    r.Clockwise += area <= 0;
    if (!isPile[size_t(t.Point1ID)] && !isPile[size_t(t.Point2ID)] && !isPile[size_t(t.Point3ID)]) continue;
    const double longest = std::max({(b - a).Length(), (c - b).Length(), (a - c).Length()});
    r.Worst = std::min(r.Worst, std::fabs(area) / (longest * longest));
  }
  return r;
}

double ringArea(const std::vector<TLPoint>& Ring) {
  double s = 0;
  for (size_t k = 0; k < Ring.size(); ++k)
    s += (Ring[k].X - Ring[0].X) * (Ring[(k + 1) % Ring.size()].Y - Ring[0].Y) -
         (Ring[(k + 1) % Ring.size()].X - Ring[0].X) * (Ring[k].Y - Ring[0].Y);
  return std::fabs(s) / 2;
}

// Each pile node split the triangle it fell in, so several piles in one triangle left slivers round them: the
// raft of the examples under a 1.3 × 0.9 m grid of 0.3 m piles was refused at mesh sides 2 and 1.5 m («Сетка
// плиты 1 вокруг свай вырождена»; 12 of 28 grids of 0.9–1.8 × 0.9–1.2 m at sides 1.5 and 2 m), while 3, 1, 0.7
// and 0.5 m passed. Grids, staggered grids and random layouts with a least spacing, on that raft and on an
// irregular one turned by odd angles, at the origin and at the site, at every mesh side from 1 to 3 m: every
// pile stands on a node of its own and no triangle round a pile is thinner than 0.03 (measured 0.053 here, and
// 0.042 over 260 such meshes, at a pile 0.3 m from a 3 m side of the outline; before, every one of them had
// slivers, down to 1e-5 and 0).
TEST(PiledRafts, OrdinaryPileLayoutsMeshWithoutSliversAtAnyMeshSide) {
  struct TPlace {
    const char* Name;
    const std::vector<TLPoint>* Outline;
    double Degrees, X0, Y0;
    bool IsWide;  // every layout, or a few
  };
  const TPlace places[] = {{"raft at the origin", &RaftOutline, 0, 0, 0, true},
                           {"raft at the site", &RaftOutline, 0, 512600, 6012700, false},
                           {"irregular raft turned 17° at the site", &IrregularOutline, 17, 512345.678, 6012345.912, true},
                           {"irregular raft turned 45° at the origin", &IrregularOutline, 45, 0, 0, false}};
  double worst = INFINITY;
  std::string worstCase;
  size_t count = 0;
  for (const TPlace& place : places)
    for (const TLayout& layout : pileLayouts(*place.Outline, place.IsWide)) {
      std::vector<TLPoint> ring, piles;
      for (const TLPoint& p : *place.Outline) ring.push_back(placed(p, place.Degrees, place.X0, place.Y0));
      for (const TLPoint& p : layout.Piles) piles.push_back(placed(p, place.Degrees, place.X0, place.Y0));
      for (const double side : {1.0, 1.5, 2.0, 3.0}) {
        const std::string name = std::string(place.Name) + ", " + layout.Name + ", side " + std::to_string(side);
        const TPileMesh m = meshPiles(ring, piles, side);
        ++count;
        ASSERT_TRUE(m.IsMeshed) << name;
        EXPECT_EQ(m.OffNode, 0u) << name;
        EXPECT_EQ(m.Shared, 0u) << name;
        EXPECT_EQ(m.Clockwise, 0u) << name;
        EXPECT_NEAR(m.Covered, ringArea(*place.Outline), 1e-9 * ringArea(*place.Outline)) << name;
        EXPECT_GT(m.Worst, 0.03) << name << ": " << layout.Piles.size() << " piles";
        if (m.Worst < worst) worst = m.Worst, worstCase = name;
      }
    }
  std::printf("%zu meshes; the thinnest triangle round a pile: %.3f (%s)\n", count, worst, worstCase.c_str());
}

// A part of the raft of the examples, W × D m under its own weight and the useful load only, on 0.3 m piles in
// layouts whose mesh used to be refused, one also turned by 17° at the site: the calculation is valid, every
// pile acts, and the pile forces with the soil carry the raft's load.
TEST(PiledRafts, RaftOnLayoutsThatWereRefusedCalculatesAndCarriesItsLoad) {
  struct TCase {
    const char* Name;
    double W, D, Sx, Sy, Side, Degrees;
  };
  // Refused before with «Сетка плиты 1 вокруг свай вырождена» (the worst triangle 5e-5 of the square of its long
  // side); the turned one is the first turned by 17° about the raft's corner and moved.
  const TCase cases[] = {{"15 x 12 m, piles 0.9 x 0.9 m, side 2 m", 15, 12, 0.9, 0.9, 2, 0},
                         {"20 x 12 m, piles 1.1 x 0.9 m, side 1.5 m", 20, 12, 1.1, 0.9, 1.5, 0},
                         {"15 x 12 m, piles 0.9 x 0.9 m, side 2 m, turned 17°", 15, 12, 0.9, 0.9, 2, 17}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TLPoint> outline = {{0, 0}, {c.W, 0}, {c.W, c.D}, {0, c.D}};
    const std::vector<TLPoint> layout = gridPiles(outline, c.Sx, c.Sy, false);
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildRaftExample(P, examples::TRaftVariant::StandingPiles);
      P->GetSettings()->GetMesh()->SetSideSize(c.Side);
      const auto model = P->GetModel();
      const auto ring = model->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
      const double x0 = ring->GetItem(0)->GetX(), y0 = ring->GetItem(0)->GetY();
      for (int32_t k = 0; k < ring->GetCount(); ++k) ring->GetItem(k)->SetData(x0 + outline[size_t(k)].X, y0 + outline[size_t(k)].Y);
      model->GetLoads()->GetPointLoads()->DeleteRange(0, model->GetLoads()->GetPointLoads()->GetCount());
      model->GetLoads()->GetLinearLoads()->DeleteRange(0, model->GetLoads()->GetLinearLoads()->GetCount());
      const auto field = model->GetJetFields()->GetItem(0);
      const auto piles = Supports<IJetFieldIrregular>(field)->GetPilePointList();
      piles->DeleteRange(0, piles->GetCount());
      for (const TLPoint& p : layout) piles->AddNew(x0 + p.X, y0 + p.Y);
      for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) field->GetJetSoil(i)->SetDiameter(0.3);
      if (c.Degrees != 0) TransformModel(model, TPlaneTransform{c.Degrees * M_PI / 180, x0, y0, 1234.5, -2345.6});
    });
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    EXPECT_EQ(run.Results->GetArea(0)->GetData()->GetPileCount(), int32_t(layout.size()));
    const double load = run.Results->GetPlate(0)->GetPreCalc()->GetFz0();
    const TCarried carried = carriedLoad(run.Results);
    EXPECT_GT(carried.Piles, 0.1 * load);
    EXPECT_NEAR(carried.Piles + carried.Soil, load, 0.005 * load) << "piles " << carried.Piles << ", soil " << carried.Soil;
    std::printf("%s: %zu piles carry %.1f %% of %.0f kN, the soil %.1f %%\n", c.Name, layout.size(),
                100 * carried.Piles / load, load / 1e3, 100 * carried.Soil / load);
  }
}


// The rigid example's plate as a circle of radius 5 m drawn with 100 or with 2 000 vertices (a round tank taken
// from a drawing): both drawings mesh at the mesh side, carry the load on the drawn area, and settle and tilt
// alike.
TEST(ExampleRuns, RoundPlateDrawnWithManyVerticesSettlesAsOneDrawnWithFew) {
  const double cx = 512405, cy = 6012505, r = 5;
  double settlement[2], tilt[2];
  const int32_t counts[2] = {100, 2000};
  for (int k = 0; k < 2; ++k) {
    const int32_t n = counts[k];
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildRigidExample(P);
      const auto outline = P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
      outline->Clear();
      for (int32_t i = 0; i < n; ++i)
        outline->AddNew(cx + r * std::cos(2 * std::numbers::pi * i / n), cy + r * std::sin(2 * std::numbers::pi * i / n));
    });
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    const double area = n * r * r * std::sin(2 * std::numbers::pi / n) / 2;
    EXPECT_NEAR(run.Results->GetPlate(0)->GetPreCalc()->GetFz0(), 60e3 * area + 3e6, 1e-6 * (60e3 * area + 3e6));
    EXPECT_LT(run.Results->GetArea(0)->GetMesh()->GetPointCount(), 300);
    settlement[k] = run.Results->GetPlate(0)->GetUz0();
    tilt[k] = run.Results->GetPlate(0)->GetFiY();
  }
  EXPECT_NEAR(settlement[1], settlement[0], 0.01 * std::fabs(settlement[0]));
  EXPECT_NEAR(tilt[1], tilt[0], 0.02 * std::fabs(tilt[0]));
}

}  // namespace
}  // namespace core::test

namespace core::test {
namespace {

// Every node settlement of the first area, in node order.
std::vector<double> nodeSettlements(const IPtr<IResults>& Results) {
  std::vector<double> result;
  const auto data = Results->GetArea(0)->GetData();
  for (int32_t i = 0; i < data->GetNodeCount(); ++i) result.push_back(data->GetSp(i));
  return result;
}

}  // namespace

// The minimum compressible thickness and the strong and weak moduli typed in the settings changed nothing (even
// MinHc 1e300): the stage read the method's own. A typed value now moves the settlement the way it must; an
// empty one (NaN, or the 100 and 5 that a new project holds for the moduli) and a typed one equal to the method's
// own keep the default figures to the bit, and no run writes one plate's width rule into the settings that all
// plates share.
TEST(ExampleRuns, TypedMinimumThicknessAndModulusBoundsMoveTheSettlementEmptyOnesKeepIt) {
  using TSP22 = ISettingsSoilMethodLayerwiseSummationSP22;
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* Name;
    std::function<void(TSP22&)> Set;
    int Direction;  // of the plate's settlement against the default: -1, +1, or 0 for the same to the bit
  };
  // The rigid example: 10 m wide (the rule's minimum thickness 0.5·10 = 5 m), on a sand of 22 MPa over a clay of
  // 14 MPa.
  const TCase cases[] = {
      {"default", [](TSP22&) {}, 0},
      {"the rule's minimum thickness typed", [](TSP22& s) { s.SetMinHc(5); }, 0},
      {"the method's moduli typed", [](TSP22& s) { s.SetHighE(1e8); s.SetLowE(7e6); }, 0},
      {"moduli empty", [](TSP22& s) { s.SetHighE(NaN); s.SetLowE(NaN); }, 0},
      {"the strong rule on with the method's modulus", [](TSP22& s) { s.SetIsHighE(true); }, 0},
      {"every value the method's", [](TSP22& s) { s.SetMinHc(20); s.SetLowE(3e7); s.SetIsUseDefault(true); }, 0},
      {"a deeper minimum thickness", [](TSP22& s) { s.SetMinHc(12); }, +1},
      {"a shallower minimum thickness", [](TSP22& s) { s.SetMinHc(2); }, -1},
      {"the clay counted weak", [](TSP22& s) { s.SetLowE(15e6); }, +1},
      {"the clay counted strong", [](TSP22& s) { s.SetIsHighE(true); s.SetHighE(1e7); }, -1},
  };
  std::vector<double> base;
  double baseSettlement = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildRigidExample(P);
      c.Set(*P->GetSettings()->GetSoil()->GetSP22());
    });
    const bool isUseDefault = run.Project->GetSettings()->GetSoil()->GetSP22()->GetIsUseDefault();
    const double typedMinHc = run.Project->GetSettings()->GetSoil()->GetSP22()->GetMinHc();
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "");
    ASSERT_EQ(run.Results->GetCalcResult(), crValid);
    const std::vector<double> s = nodeSettlements(run.Results);
    const double settlement = run.Results->GetPlate(0)->GetUz0();
    // An empty minimum thickness stays empty, a typed one stays as typed.
    const double minHc = run.Project->GetSettings()->GetSoil()->GetSP22()->GetMinHc();
    if (isUseDefault || std::isnan(typedMinHc))
      EXPECT_TRUE(std::isnan(minHc)) << minHc;
    else
      EXPECT_EQ(minHc, typedMinHc);
    if (base.empty()) {
      base = s;
      baseSettlement = settlement;
      ASSERT_GT(baseSettlement, 0.005);
      continue;
    }
    if (c.Direction == 0) {
      EXPECT_EQ(s, base);
      EXPECT_EQ(settlement, baseSettlement);
    } else {
      EXPECT_GT(c.Direction * (settlement - baseSettlement), 0.01 * baseSettlement)
          << settlement << " against " << baseSettlement;
    }
  }
}

// Without a convergence norm the iterations stopped after one pass and the run ended "valid" with exactly the
// figures of an iteration limit of 0, which is refused. Such a run now keeps those figures to be read and says
// that they are one pass that did not converge; a run of one pass by design (uniform springs) stays valid.
TEST(ExampleRuns, ARunWithoutConvergenceNormIsOneUnconvergedPassNotAValidResult) {
  const auto runWith = [](const std::function<void(ISettings&)>& Set) {
    auto run = std::make_unique<TExampleRun>([&](const IPtr<IRuvoltProjectExt>& P) {
      examples::BuildRigidExample(P);
      Set(*P->GetSettings());
    });
    run->Run();
    EXPECT_EQ(run->Solver->GetErrorText(), "");
    EXPECT_TRUE(run->Results->GetIsValid());
    return run;
  };
  const auto none = runWith([](ISettings& S) { S.GetCalc()->SetNormType(cntNone); });
  const auto limit = runWith([](ISettings& S) { S.GetCalc()->SetMaxIterCount(0); });
  const auto converged = runWith([](ISettings&) {});
  EXPECT_EQ(none->Results->GetCalcResult(), crUnconverged);
  EXPECT_EQ(limit->Results->GetCalcResult(), crCycled);
  EXPECT_EQ(converged->Results->GetCalcResult(), crValid);
  EXPECT_EQ(nodeSettlements(none->Results), nodeSettlements(limit->Results));
  EXPECT_NE(nodeSettlements(none->Results), nodeSettlements(converged->Results));
  EXPECT_NE(std::string(UnconvergedResultText).find("«None»"), std::string::npos);
  const auto uniform = runWith([](ISettings& S) {
    S.GetCalc()->SetNormType(cntNone);
    S.GetSoil()->SetIsSetCoSRToMin(true);
  });
  EXPECT_EQ(uniform->Results->GetCalcResult(), crValid);
  // An unconverged group outweighs a valid or a stopped one, a cycled one outweighs it.
  EXPECT_EQ(CombineCalcResults(crValid, crUnconverged), crUnconverged);
  EXPECT_EQ(CombineCalcResults(crUnconverged, crTerminated), crUnconverged);
  EXPECT_EQ(CombineCalcResults(crUnconverged, crCycled), crCycled);
}

}  // namespace core::test

namespace core::test {

// A strip 200 m long and 1 cm wide drawn on the raft (542 m² against 540 m²) filled the mesh with its nodes, and
// the mean of the nodes fell to 2.8 mm while the raft's part of the field kept a mean of 6.9 mm. The mean over the
// plate's area is the raft's but for the strip's share of the area. (The strip also narrows the foundation width
// that the soil method takes from the plate's enclosing rectangle, so the raft settles less than without it.)
TEST(ExampleRuns, AThinStripDrawnOnTheRaftLeavesTheMeanSettlementToTheRaft) {
  const double x0 = 512600, y0 = 6012700;
  TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
    examples::BuildRaftExample(P);
    const auto outline = P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
    outline->Clear();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {30.0, 0.0}, {30.0, 9.0}, {230.0, 9.0}, {230.0, 9.01},
                               {30.0, 9.01}, {30.0, 18.0}, {0.0, 18.0}})
      outline->AddNew(x0 + x, y0 + y);
  });
  run.Run();
  ASSERT_EQ(run.Solver->GetErrorText(), "");
  ASSERT_EQ(run.Results->GetCalcResult(), crValid);
  const auto mesh = run.Results->GetArea(0)->GetMesh();
  const auto data = run.Results->GetArea(0)->GetData();
  // The raft's part of the field by its triangles' corner means, and the strip's nodes.
  double raftArea = 0, raftIntegral = 0, nodeSum = 0;
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem m = mesh->GetElem(e);
    const TLPoint p1 = mesh->GetPoint(m.Point1Index), p2 = mesh->GetPoint(m.Point2Index), p3 = mesh->GetPoint(m.Point3Index);
    if ((p1.X + p2.X + p3.X) / 3 > x0 + 30) continue;
    const double a = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p3.X - p1.X) * (p2.Y - p1.Y)) / 2;
    raftArea += a;
    raftIntegral += a * (data->GetSp(m.Point1Index) + data->GetSp(m.Point2Index) + data->GetSp(m.Point3Index)) / 3;
  }
  for (int32_t i = 0; i < data->GetNodeCount(); ++i) nodeSum += data->GetSp(i);
  ASSERT_NEAR(raftArea, 540, 1e-6);
  const double raft = raftIntegral / raftArea, mean = run.Results->GetResultsManager()->GetPlateSummary(0)->GetSpAvg();
  EXPECT_GT(raft, 0.005);
  EXPECT_LT(nodeSum / data->GetNodeCount(), 0.5 * raft);  // the crowd of the strip's nodes
  EXPECT_NEAR(mean, raft, 0.005 * raft);
}

// A 20 × 16 m plate inside five boreholes on a circle of radius 15 m whose top layers are 2.0 to 8.0 m thick:
// listed from each of them, forwards and backwards, the boreholes gave mean settlements 3 % below to 15 % above
// one another, as the triangles between them followed the order. Every order now settles the plate alike.
TEST(ExampleRuns, FiveBoreholesOnOneCircleSettleThePlateAlikeInEveryOrder) {
  const double cx = 512410, cy = 6012508;
  const double degrees[5] = {18, 90, 162, 234, 306}, tops[5] = {2.0, 3.5, 5.0, 6.5, 8.0};
  std::vector<double> means;
  for (const int direction : {1, -1})
    for (int start = 0; start < 5; ++start) {
      TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
        examples::BuildRigidExample(P);
        const auto boreholes = P->GetModel()->GetGeology()->GetBoreholes();
        while (boreholes->GetCount() > 1) boreholes->Delete(boreholes->GetCount() - 1);
        std::vector<std::pair<std::pair<double, double>, double>> listed;
        for (int k = 0; k < 5; ++k) {
          const int b = ((start + direction * k) % 5 + 5) % 5;
          const double a = degrees[b] * std::numbers::pi / 180;
          listed.push_back({{cx + 15 * std::cos(a), cy + 15 * std::sin(a)}, tops[b]});
        }
        for (size_t k = 1; k < listed.size(); ++k) boreholes->AddNew(listed[k].first.first, listed[k].first.second);
        for (size_t k = 0; k < listed.size(); ++k) {
          const auto borehole = boreholes->GetItem(int32_t(k));
          borehole->GetPosition()->SetX(listed[k].first.first);
          borehole->GetPosition()->SetY(listed[k].first.second);
          borehole->GetPosition()->SetZ(120.0);
          borehole->GetSoilLayers()->GetItem(0)->SetL(listed[k].second);
          borehole->GetSoilLayers()->GetItem(1)->SetL(30.0);
        }
        const auto outline = P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
        outline->Clear();
        for (const auto& [u, v] : {std::pair{-10.0, -8.0}, {10.0, -8.0}, {10.0, 8.0}, {-10.0, 8.0}})
          outline->AddNew(cx + u, cy + v);
        P->GetModel()->GetLoads()->GetPointLoads()->GetItem(0)->GetPoint()->SetData(cx + 2.5, cy + 1);
      });
      run.Run();
      ASSERT_EQ(run.Solver->GetErrorText(), "");
      ASSERT_EQ(run.Results->GetCalcResult(), crValid);
      means.push_back(run.Results->GetResultsManager()->GetPlateSummary(0)->GetSpAvg());
    }
  for (size_t k = 1; k < means.size(); ++k) EXPECT_NEAR(means[k], means[0], 1e-9 * std::fabs(means[0])) << "order " << k;
}

// A rigid plate's settlement is a plane about its centroid, so its mean over the plate is its settlement there:
// an irregular plate at the site, turned by an odd angle and tilted by the column off its centre.
TEST(ExampleRuns, TheMeanSettlementOfARigidPlateIsItsCentreSettlement) {
  TExampleRun run([&](const IPtr<IRuvoltProjectExt>& P) {
    examples::BuildRigidExample(P);
    const auto outline = P->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
    outline->Clear();
    const double angle = 37 * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {9.3, -0.7}, {11.2, 4.1}, {6.4, 5.2}, {7.9, 10.6}, {1.3, 9.4},
                               {-0.8, 4.7}})
      outline->AddNew(512400 + u * c - v * s, 6012500 + u * s + v * c);
    P->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
    P->GetSettings()->GetMesh()->SetSideSize(0.7);
  });
  run.Run();
  ASSERT_EQ(run.Solver->GetErrorText(), "");
  ASSERT_EQ(run.Results->GetCalcResult(), crValid);
  const auto summary = run.Results->GetResultsManager()->GetPlateSummary(0);
  ASSERT_TRUE(summary);
  const double uz0 = run.Results->GetPlate(0)->GetUz0();
  EXPECT_GT(std::fabs(uz0), 1e-3);
  EXPECT_NEAR(summary->GetSpAvg(), uz0, 1e-7 * std::fabs(uz0));
  EXPECT_GT(std::fabs(run.Results->GetPlate(0)->GetFiX()) + std::fabs(run.Results->GetPlate(0)->GetFiY()), 1e-6);
}

}  // namespace core::test

namespace core::test {
namespace {

// The largest and the mean settlement of a finite-element plate on the soil built by Build, with the tolerance
// NormEps (NaN: the project's own), and the passes its run made.
using TBuild = std::function<void(const IPtr<IRuvoltProject>&)>;
std::array<double, 2> settleFiniteElement(const TBuild& Build, double NormEps, int32_t* Passes = nullptr) {
  const IPtr<IRuvoltProjectExt> project = Make<TProject>();
  Build(project);
  project->GetSettings()->GetPlate()->SetPlateType(ptFiniteElement);
  if (!std::isnan(NormEps)) project->GetSettings()->GetCalc()->SetNormEps(NormEps);
  const TSettledPlates r = SettlePlates(project);
  EXPECT_EQ(r.Failure, "");
  if (Passes) *Passes = project->GetResults()->GetArea(0)->GetSubDataCount();
  return {r.Max, r.Mean};
}

// The settlements Settle(x) gives move by less than Step from one x of Sweep to the next, and the sweep crosses the
// norm of a pass (the run makes more passes at its first x than at its last).
void expectContinuousAlong(const std::function<std::array<double, 2>(double, int32_t*)>& Settle,
                           std::initializer_list<double> Sweep, double Step) {
  std::array<double, 2> last{NAN, NAN};
  std::vector<int32_t> passes;
  for (const double x : Sweep) {
    SCOPED_TRACE("at " + std::to_string(x * 1e6) + " µm");
    int32_t count = 0;
    const std::array<double, 2> values = Settle(x, &count);
    passes.push_back(count);
    if (std::isfinite(last[0])) {
      for (size_t v = 0; v < 2; ++v)
        EXPECT_NEAR(values[v] / last[v], 1, Step) << "before " << last[v] << ", here " << values[v];
    }
    last = values;
  }
  EXPECT_GT(passes.front(), passes.back());
}

// The same along the tolerances of Sweep.
void expectContinuousAcross(const TBuild& Build, std::initializer_list<double> Sweep, double Step) {
  expectContinuousAlong([&](double Eps, int32_t* Passes) { return settleFiniteElement(Build, Eps, Passes); }, Sweep,
                        Step);
}

void buildRaft(const IPtr<IRuvoltProject>& Project) { examples::BuildRaftExample(Project); }
void buildExample(const IPtr<IRuvoltProject>& Project) { examples::BuildExampleProject(Project); }

}  // namespace

// The raft's finite-element plate on the soil ended its passes at the first whose norm met the tolerance, so its
// settlement stepped by a whole pass where the tolerance crossed the norm of a pass (1.2774e-4 m, the fifth: the
// largest settlement 9.8808 → 9.9091 mm, +0.29 %, the mean +0.14 %; a load moved by 2 µm made the same step). It
// ends between the converged pass and the next now: the settlement moves by less than 0.004 % from one tolerance
// to the next, and at the set tolerance the largest and the mean are within 0.08 % and 0.06 % of a run to one 100
// times tighter (they were 0.23 % and 0.13 % off).
TEST(ExampleRuns, FiniteElementRaftOnTheSoilSettlesContinuouslyAsItsToleranceCrossesTheNormOfAPass) {
  expectContinuousAcross(buildRaft, {1.25e-4, 1.27e-4, 1.285e-4, 1.3e-4}, 2e-4);
  const IPtr<IRuvoltProjectExt> raft = Make<TProject>();
  buildRaft(raft);
  const double eps = raft->GetSettings()->GetCalc()->GetNormEps();
  const std::array<double, 2> set = settleFiniteElement(buildRaft, NAN),
                              tight = settleFiniteElement(buildRaft, eps / 100);
  for (size_t v = 0; v < 2; ++v) EXPECT_NEAR(set[v] / tight[v], 1, 1e-3) << set[v] << " against " << tight[v];
}

// Where a run ends through damped passes, the path of those passes depends on the tolerance itself: the relaxation
// takes a pass's full round once its norm is within the tolerance, even where the norm did not fall. The example
// project as a finite-element plate ends so (the P scheme: pass 5 damped, the pressure's share halved; the sixth,
// the full test of it, 3.4488e-4 m). With the tolerance just below that norm the sixth pass went on to its damped
// round and the seventh tested it; just above, the run ended on the sixth: 8 passes → 7, the largest settlement
// 5.79348 → 5.79837 mm (+0.085 %; 100 times tighter 5.79350 mm), the plate's mean 2.90931 → 2.89979 mm (−0.33 %;
// 100 times tighter 2.90899 mm), and a point load moved by 5 µm made the same step. The run ends now between such
// a full round and the full pass its damped rounds lead to, and the converged pass is kept through damped passes
// after it: the settlement moves by less than 0.009 % from one tolerance to the next, by less than 2e-6 of itself
// from one place of the load to the next, and at each tolerance it is within 0.011 % of a run 100 times tighter
// (it was 0.084 % and 0.32 % off above the norm). At the project's own tolerance (2e-4 m, 9 passes instead of 8)
// the mean is 7.5e-5 of itself off a run 100 times tighter instead of 1.17e-4.
TEST(ExampleRuns, FiniteElementPlateEndingThroughDampedPassesSettlesContinuouslyInItsTolerance) {
  expectContinuousAcross(buildExample, {3.40e-4, 3.44e-4, 3.46e-4, 3.50e-4}, 2e-4);
  const std::array<double, 2> tight = settleFiniteElement(buildExample, 3.44e-6);
  for (const double eps : {3.40e-4, 3.46e-4, 3.50e-4}) {
    const std::array<double, 2> set = settleFiniteElement(buildExample, eps);
    for (size_t v = 0; v < 2; ++v)
      EXPECT_NEAR(set[v] / tight[v], 1, 5e-4) << "tolerance " << eps << ": " << set[v] << " against " << tight[v];
  }
  // A point load moved by micrometres while the tolerance stands at the sixth pass's norm.
  expectContinuousAlong(
      [](double Shift, int32_t* Passes) {
        return settleFiniteElement(
            [Shift](const IPtr<IRuvoltProject>& Project) {
              buildExample(Project);
              const auto point = Project->GetModel()->GetLoads()->GetPointLoads()->GetItem(0)->GetPoint();
              point->SetX(point->GetX() + Shift);
            },
            3.44877e-4, Passes);
      },
      {100e-6, 20e-6, 5e-6, 0, -5e-6, -20e-6, -100e-6}, 2e-5);
}

}  // namespace core::test
