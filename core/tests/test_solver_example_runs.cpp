// The driver with the real stages on the example projects of examples/ at other mesh sizes than the committed
// files use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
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
