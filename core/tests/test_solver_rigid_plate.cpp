// The rigid-plate solver on a soil of its own making (settlement P/k at every node) and on piles: settlement
// and tilts against closed forms, the schemes, bed coefficients, the single pass, stops and the iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PileProjectFixture.h"
#include "RuvoltCore.Solver.PlateFoundation.Rigid.h"
#include "SolverDoubles.h"

using namespace core;
using common::Make;
using common::Supports;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A soil that settles P/k(x, y) under the surface load of every node of a plate's areas; each call makes new
// node objects, as the real soil solver does.
class TMockSoil : public TSolverPlateFoundationBase, public virtual ISolverSoilFoundation {
 public:
  explicit TMockSoil(IPtr<IResults> AResults) : FResults(std::move(AResults)) {}
  RV_INTERFACES(TSolverPlateFoundationBase, ISolverSoilFoundation)

  int32_t GetNameMaxLineCount() override { return 1; }
  bool Solve(const int32_t*, int32_t) override { return true; }
  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override {
    Calls.emplace_back(PlateIndex, IsIgnoreTerminate);
    if (OnSolve) OnSolve(int32_t(Calls.size()));
    for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
      auto area = FResults->GetArea(a);
      if (area->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
      auto load = Supports<IResultsPlateArea>(area)->GetSurfLoad();
      auto list = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
      list->Clear();
      for (int32_t p = 0; p < area->GetMesh()->GetPointCount(); ++p) {
        auto node = Supports<IResultsSoilNodeEditable>(list->AddNew(rsntBasic));
        const common::TLPoint pt = area->GetMesh()->GetPoint(p);
        node->SetSettlement(Settlement ? Settlement(p, pt, load->GetSigma(p)) : load->GetSigma(p) / K(pt));
        node->SetIsValid(true);
      }
      // A solve cut by a stop leaves nodes without a settlement: here all of them.
      if (IsCut && IsCut(int32_t(Calls.size()))) {
        list->Clear();
        return false;
      }
    }
    return true;
  }

  std::function<double(const common::TLPoint&)> K = [](const common::TLPoint&) { return 10e6; };
  std::function<double(int32_t, const common::TLPoint&, double)> Settlement;
  std::function<void(int32_t)> OnSolve;
  std::function<bool(int32_t)> IsCut;
  std::vector<std::pair<int32_t, bool>> Calls;

 private:
  IPtr<IResults> FResults;
};

// A 10 × 20 m plate (centroid (5, 10)) meshed 4 × 8, loaded with 20 MN at its centroid.
struct RigidPlateTest : core::test::PileProjectFixture, ::testing::Test {
  IPtr<TMockSoil> Soil = Make<TMockSoil>(IPtr<IResults>(Results));
  IPtr<TPFSolver> Solver;
  IPtr<IResultsAreaEditable> PlateArea;
  IPtr<IResultsPlateEditable> Plate;

  RigidPlateTest() {
    AddModelPlate(0, 0, 10, 20);
    PlateArea = AddArea(0, 0, 10, 20, 0, 4, 8);
    Plate = AddResultsPlate({0});
    auto preCalc = Plate->GetPreCalcE();
    preCalc->SetFz0(20e6);
    preCalc->SetMx0(0);
    preCalc->SetMy0(0);
    Settings->GetModel()->SetPileCountType(pctSingle);
    Settings->GetCalc()->SetNormType(cntDiffSAbs);
    Settings->GetCalc()->SetNormEps(1e-6);
    Settings->GetCalc()->SetNormEpsForAM(1e-9);
    Solver = Make<TPFSolver>(Model, IPtr<IResults>(Results), IPtr<ISolverSoilFoundation>(Soil), Settings,
                             Settings->GetDebug(), Settings->GetCalc());
  }

  void Solve() {
    const int32_t ids[] = {0};
    EXPECT_TRUE(Solver->Solve(ids, 1));
  }
  // A soil stiffer towards +X, so that the plate tilts and a second pass is needed.
  void UseSlopedSoil() {
    Soil->K = [](const common::TLPoint& P) { return 10e6 * (1 + P.X / 10); };
  }
  int32_t StoredCount() { return PlateArea->GetSubDataCount(); }
};

TEST_F(RigidPlateTest, CentricForceOnUniformSoilUnderEveryScheme) {
  for (TPileCountType count : {pctSingle, pctCluster})
    for (TCalcMethod method : {cmSimple, cmUMethod, cmPMethod, cmComplex}) {
      Settings->GetModel()->SetPileCountType(count);
      Settings->GetCalc()->SetCalcMethod(method);
      Solve();
      const std::string name = std::to_string(count) + "/" + std::to_string(method);
      EXPECT_NEAR(Plate->GetUz0(), 20e6 / (10e6 * 200), 1e-12) << name;
      EXPECT_NEAR(Plate->GetFiX(), 0, 1e-14) << name;
      EXPECT_NEAR(Plate->GetFiY(), 0, 1e-14) << name;
      EXPECT_EQ(Solver->GetPassCount(), count == pctCluster ? 2 : 1) << name;
      EXPECT_EQ(Results->GetCalcResult(), crValid) << name;
      EXPECT_EQ(Solver->Settings().PCoef, 1.0) << name;
      EXPECT_EQ(Solver->Settings().UCoef, 1.0) << name;
      EXPECT_EQ(Solver->GetStepData(), "") << name;
      EXPECT_EQ(Solver->GetProgress(), 1.0) << name;
    }
  // Every node of the stored result settles like the soil under it.
  auto data = PlateArea->GetData();
  ASSERT_EQ(data->GetNodeCount(), 45);
  for (int32_t p = 0; p < 45; ++p) {
    EXPECT_NEAR(data->GetSp(p), 0.01, 1e-12);
    EXPECT_NEAR(data->GetSg(p), 0.01, 1e-12);
    EXPECT_NEAR(data->GetP(p), 1e5, 1e-6);
    EXPECT_NEAR(data->GetKg(p), 10e6, 1e-3);
    EXPECT_TRUE(std::isnan(data->GetHc(p)));
  }
  EXPECT_NEAR(Plate->GetFz(), 20e6, 1e-6);
}

// An eccentric force on a soil of uniform k: Uz = F/(kA), tilts from the moments over k·I.
TEST_F(RigidPlateTest, EccentricForceTiltsThePlate) {
  const double f = 20e6, ex = 0.5, ey = -1, k = 10e6;
  auto preCalc = Plate->GetPreCalcE();
  preCalc->SetMx0(-f * ey);
  preCalc->SetMy0(f * ex);
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  Settings->GetCalc()->SetNormType(cntSLAUDiffAbs);
  Settings->GetCalc()->SetNormEps(1e-3);
  Solve();
  const double ix = 10 * 20 * 20 * 20 / 12.0, iy = 20 * 10 * 10 * 10 / 12.0;
  EXPECT_NEAR(Plate->GetUz0(), f / (k * 200), 1e-12);
  EXPECT_NEAR(Plate->GetFiX(), -f * ey / (k * ix), 1e-12);
  EXPECT_NEAR(Plate->GetFiY(), f * ex / (k * iy), 1e-12);
  EXPECT_EQ(Results->GetCalcResult(), crValid);
}

// Four equal piles at the corners of a 6 m square centred on the centroid carry the plate alone.
struct RigidPlateOnPilesTest : RigidPlateTest {
  static constexpr double K = 5e7;
  void AddPiles(const double (&Kc)[4][4]) {
    Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
    auto piles = PlateArea->GetPiles();
    const core::test::TXY corners[] = {{2, 7}, {8, 7}, {8, 13}, {2, 13}};
    for (int32_t i = 0; i < 4; ++i) {
      auto pile = Supports<IResultsPileEditable>(piles->AddNew(PlateArea->GetMesh(), corners[i].X, corners[i].Y, 0));
      const bool isSingle = Settings->GetModel()->GetPileCountType() == pctSingle;
      pile->SetPileCount(isSingle ? 1 : 4);
      if (isSingle)
        pile->SetPileData(0, i, Kc[i][i]);
      else
        for (int32_t j = 0; j < 4; ++j) pile->SetPileData(j, j, Kc[i][j]);
    }
    Plate->GetPiles()->AddList(piles);
    Solver->SetSolverJetPiles(Make<core::testing::TSolverPileDouble>(K));
  }
};

TEST_F(RigidPlateOnPilesTest, SinglePilesShareTheForce) {
  const double kc[4][4] = {{K, 0, 0, 0}, {0, K, 0, 0}, {0, 0, K, 0}, {0, 0, 0, K}};
  AddPiles(kc);
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 1);
  EXPECT_TRUE(Soil->Calls.empty());
  EXPECT_NEAR(Plate->GetUz0(), 20e6 / (4 * K), 1e-15);
  EXPECT_NEAR(Plate->GetFiX(), 0, 1e-15);
  EXPECT_NEAR(Plate->GetFiY(), 0, 1e-15);
  auto data = PlateArea->GetData();
  ASSERT_EQ(data->GetPileCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(data->GetPileF(i), 5e6, 1e-6);
    EXPECT_NEAR(data->GetPileK(i), K, 1e-6);
    EXPECT_NEAR(data->GetPileS(i), 0.1, 1e-15);
    EXPECT_TRUE(std::isnan(data->GetKg(i)));
    EXPECT_TRUE(std::isnan(data->GetSg(i)));
  }
  EXPECT_EQ(Results->GetCalcResult(), crValid);
}

TEST_F(RigidPlateOnPilesTest, PileGroupCarriesTheForceBySumOfItsMatrix) {
  Settings->GetModel()->SetPileCountType(pctCluster);
  // Neighbours along a side couple by -8e6, across the diagonal by -3e6.
  const double kc[4][4] = {
      {K, -8e6, -3e6, -8e6}, {-8e6, K, -8e6, -3e6}, {-3e6, -8e6, K, -8e6}, {-8e6, -3e6, -8e6, K}};
  AddPiles(kc);
  Solve();
  double sum = 0;
  for (const auto& row : kc)
    for (double v : row) sum += v;
  EXPECT_EQ(Solver->GetPassCount(), 1);
  EXPECT_NEAR(Plate->GetUz0(), 20e6 / sum, 1e-15);
  auto data = PlateArea->GetData();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(data->GetPileF(i), 5e6, 1e-6);
    EXPECT_NEAR(data->GetPileK(i), sum / 4, 1e-6);
  }
}

// A group's matrix need not be symmetric (each pile's stiffness comes from its own soils): the piles' forces
// still carry the force and both moments of an eccentric load, alone and with the soil.
TEST_F(RigidPlateOnPilesTest, UnsymmetricPileGroupCarriesTheLoadAndItsMoments) {
  Settings->GetModel()->SetPileCountType(pctCluster);
  const double kc[4][4] = {
      {K, -8e6, -3e6, -9e6}, {-6e6, 1.3 * K, -8e6, -2e6}, {-4e6, -7e6, 0.8 * K, -8e6}, {-8e6, -5e6, -9e6, 1.1 * K}};
  AddPiles(kc);
  const double mx = 3e6, my = -2e6;
  Plate->GetPreCalcE()->SetMx0(mx);
  Plate->GetPreCalcE()->SetMy0(my);
  for (const TJetCalcMethod method : {jcmRigidStanding, jcmPile}) {
    Settings->GetModel()->SetJetCalcMethod(method);
    Settings->GetCalc()->SetCalcMethod(cmSimple);
    Solve();
    const auto data = PlateArea->GetData();
    const core::test::TXY corners[] = {{2, 7}, {8, 7}, {8, 13}, {2, 13}};
    double f = 0, fmx = 0, fmy = 0;
    for (int32_t i = 0; i < 4; ++i) {
      f += data->GetPileF(i);
      fmx -= data->GetPileF(i) * (corners[i].Y - 10);
      fmy += data->GetPileF(i) * (corners[i].X - 5);
    }
    if (method == jcmPile) {
      // The soil's share: k·s over the plate, s linear, integrated exactly on the mesh.
      const double k = 10e6, uz = Plate->GetUz0(), fix = Plate->GetFiX(), fiy = Plate->GetFiY();
      f += k * 200 * uz;
      fmx += k * fix * (10 * 20 * 20 * 20 / 12.0);
      fmy += k * fiy * (20 * 10 * 10 * 10 / 12.0);
    }
    EXPECT_NEAR(f, 20e6, 1e-3) << method;
    EXPECT_NEAR(fmx, mx, 1e-3) << method;
    EXPECT_NEAR(fmy, my, 1e-3) << method;
    EXPECT_EQ(Results->GetCalcResult(), crValid) << method;
  }
}

// Piles that work with the soil add their springs to the soil's: Uz = F/(k·A + 4K).
TEST_F(RigidPlateOnPilesTest, PilesAndSoilTogether) {
  const double kc[4][4] = {{K, 0, 0, 0}, {0, K, 0, 0}, {0, 0, K, 0}, {0, 0, 0, K}};
  AddPiles(kc);
  Settings->GetModel()->SetJetCalcMethod(jcmPile);
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 2);
  EXPECT_NEAR(Plate->GetUz0(), 20e6 / (10e6 * 200 + 4 * K), 1e-14);
  EXPECT_NEAR(PlateArea->GetData()->GetPileF(0), K * 20e6 / (10e6 * 200 + 4 * K), 1e-6);
  EXPECT_EQ(Results->GetCalcResult(), crValid);
}

// K = P/Sg, 1 where Sg is NaN or zero (or P), a negative quotient as it is.
TEST_F(RigidPlateTest, BedCoefficients) {
  Settings->GetCalc()->SetMaxIterCount(0);
  Soil->Settlement = [](int32_t Node, const common::TLPoint&, double P) {
    switch (Node) {
      case 0: return NaN;
      case 1: return 0.0;
      case 2: return -P / 4e6;
      default: return P / 10e6;
    }
  };
  Solve();
  const TIterData& first = Solver->GetIterDatas().back();
  const auto& ks = first.Ks[0][0];
  EXPECT_EQ(ks[0], 1.0);
  EXPECT_EQ(ks[1], 1.0);
  EXPECT_NEAR(ks[2], -4e6, 1e-6);
  EXPECT_NEAR(ks[3], 10e6, 1e-6);
}

TEST_F(RigidPlateTest, SmallestBedCoefficientInOnePass) {
  UseSlopedSoil();
  Settings->GetSoil()->SetIsSetCoSRToMin(true);
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 1);
  for (double k : Solver->GetIterDatas().front().Ks[0][0]) EXPECT_NEAR(k, 10e6, 1e-3);
  EXPECT_NEAR(Plate->GetUz0(), 0.01, 1e-12);
  EXPECT_NEAR(Plate->GetFiY(), 0, 1e-15);
}

TEST_F(RigidPlateTest, SlopedSoilConvergesOnTheSecondPass) {
  UseSlopedSoil();
  std::string firstText;
  Soil->OnSolve = [&](int32_t Call) {
    if (Call == 2) firstText = Solver->GetStepData();
  };
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 2);
  EXPECT_EQ(Results->GetCalcResult(), crValid);
  EXPECT_EQ(StoredCount(), 2);
  // The force stays with the plate: ∫K·s dA = F.
  EXPECT_NEAR(Plate->GetFz(), 20e6, 1e-6);
  // k = k0·(1.5 + dx/10) about the centroid: 300·Uz + (500/3)·FiY = F/k0 and (500/3)·Uz + 2500·FiY = 0.
  const double uz = 2 / (300 - 500.0 / 3 * 500.0 / 3 / 2500);
  EXPECT_NEAR(Plate->GetUz0(), uz, 1e-12);
  EXPECT_NEAR(Plate->GetFiY(), -500.0 / 3 / 2500 * uz, 1e-12);
  EXPECT_NEAR(Plate->GetFiX(), 0, 1e-14);
  // The first pass has no residual yet; its plate settlements are not known before its solve.
  EXPECT_EQ(firstText.rfind("Итерация: 0\r\nРазность перемещений: ", 0), 0u) << firstText;
  EXPECT_NE(firstText.find(" мм\r\nНевязка: -\r\nОсадка плиты : 0.0 см - 0.0 см\r\nОсадка грунта: "),
            std::string::npos)
      << firstText;
}

// On a soil stiffer towards +X (k = 10 MPa/m·(1 + x/10), the springs the mock soil gives from the second pass
// on) the plate settles and tilts by the closed form of a rigid plate on springs: K0·Uz + Kx·FiY = F and
// Kx·Uz + Kxx·FiY = 0 with K0 = ∫k, Kx = ∫k·(x - Xc), Kxx = ∫k·(x - Xc)², exact for k linear on the mesh. The
// complex scheme's inner iterations once solved against the resultant of their own pressures, which the
// pressure linear between the nodes moved a little each time: the run ended at the limit, and before that
// converged on 18 967 kN of the plate's 20 000 kN. Every scheme now converges to the closed form.
TEST_F(RigidPlateTest, EverySchemeOnASlopedSoilMeetsTheClosedForm) {
  UseSlopedSoil();
  const double f = 20e6, iy = 20 * 10 * 10 * 10 / 12.0;
  const double k0 = 10e6 * 1.5 * 200, kx = 1e6 * iy, kxx = 10e6 * 1.5 * iy;
  const double det = k0 * kxx - kx * kx;
  for (TCalcMethod method : {cmSimple, cmUMethod, cmPMethod, cmComplex}) {
    Settings->GetCalc()->SetCalcMethod(method);
    Settings->GetCalc()->SetMaxIterCount(20);
    Solve();
    const std::string name = "scheme " + std::to_string(method);
    EXPECT_EQ(Results->GetCalcResult(), crValid) << name;
    EXPECT_LE(Solver->GetPassCount(), 4) << name;
    EXPECT_NEAR(Plate->GetUz0(), f * kxx / det, 1e-9) << name;
    EXPECT_NEAR(Plate->GetFiY(), -f * kx / det, 1e-10) << name;
    EXPECT_NEAR(Plate->GetFiX(), 0, 1e-12) << name;
    EXPECT_NEAR(Plate->GetFz(), f, 1e-3) << name;
    EXPECT_NEAR(Plate->GetMx(), 0, 1e-3) << name;
    EXPECT_NEAR(Plate->GetMy(), 0, 1e-3) << name;
  }
}

TEST_F(RigidPlateTest, StopInTheFirstPassWritesIt) {
  Soil->OnSolve = [&](int32_t) { Solver->Stop(); };
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 1);
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_EQ(StoredCount(), 1);
  EXPECT_NEAR(Plate->GetUz0(), 0.01, 1e-12);
}

// A stop in the second pass keeps the first: its pressures go back on the areas and the soil follows them.
TEST_F(RigidPlateTest, LaterStopRestoresThePreviousPass) {
  for (bool isNewCalcStop : {true, false}) {
    UseSlopedSoil();
    Settings->GetDebug()->SetIsNewCalcStop(isNewCalcStop);
    Settings->GetCalc()->SetCalcMethod(cmSimple);
    Soil->Calls.clear();
    std::vector<IPtr<IResultsSoilNode>> firstNodes;
    Soil->OnSolve = [&](int32_t Call) {
      if (Call == 2) {
        auto soil = PlateArea->GetSoil();
        for (int32_t p = 0; p < soil->GetSoilNodeCount(); ++p) firstNodes.push_back(soil->GetSoilNode(p));
        Solver->Stop();
      }
    };
    const int32_t stored = StoredCount();
    Solve();
    EXPECT_EQ(Results->GetCalcResult(), crTerminated);
    EXPECT_EQ(StoredCount(), stored + 1);
    auto load = Supports<IResultsPlateArea>(PlateArea)->GetSurfLoad();
    auto soil = PlateArea->GetSoil();
    ASSERT_EQ(soil->GetSoilNodeCount(), 45);
    for (int32_t p = 0; p < 45; ++p) {
      EXPECT_NEAR(load->GetSigma(p), 1e5, 1e-6);
      const common::TLPoint pt = PlateArea->GetMesh()->GetPoint(p);
      EXPECT_NEAR(soil->GetSoilNode(p)->GetSettlement(), 1e5 / (10e6 * (1 + pt.X / 10)), 1e-15);
    }
    if (isNewCalcStop) {
      EXPECT_EQ(Soil->Calls.size(), 2u);
      for (int32_t p = 0; p < 45; ++p) EXPECT_EQ(soil->GetSoilNode(p).get(), firstNodes[size_t(p)].get());
    } else {
      ASSERT_EQ(Soil->Calls.size(), 3u);
      EXPECT_EQ(Soil->Calls.back(), std::make_pair(0, true));
    }
  }
}

// After the last pass the soil is solved once more under the pressure of the stored solve; a stop that cuts
// that solve leaves the last pass as it was written: its surface load and its soil's nodes.
TEST_F(RigidPlateTest, StopInTheSoilSolveAfterTheLastPassKeepsThatPass) {
  UseSlopedSoil();
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  std::vector<IPtr<IResultsSoilNode>> lastNodes;
  Soil->OnSolve = [&](int32_t Call) {
    if (Call != 3) return;
    const auto soil = PlateArea->GetSoil();
    for (int32_t p = 0; p < soil->GetSoilNodeCount(); ++p) lastNodes.push_back(soil->GetSoilNode(p));
    Solver->Stop();
  };
  Soil->IsCut = [](int32_t Call) { return Call == 3; };
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 2);
  ASSERT_EQ(Soil->Calls.size(), 3u);
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_EQ(StoredCount(), 2);
  const TIterData& last = Solver->GetIterDatas().front();
  const auto load = Supports<IResultsPlateArea>(PlateArea)->GetSurfLoad();
  const auto soil = PlateArea->GetSoil();
  const auto data = PlateArea->GetData();
  ASSERT_EQ(soil->GetSoilNodeCount(), 45);
  ASSERT_EQ(lastNodes.size(), 45u);
  for (int32_t p = 0; p < 45; ++p) {
    EXPECT_EQ(load->GetSigma(p), last.Ps[0][0][size_t(p)]);
    EXPECT_EQ(data->GetP(p), last.Ps[0][0][size_t(p)]);
    EXPECT_EQ(soil->GetSoilNode(p).get(), lastNodes[size_t(p)].get());
    EXPECT_EQ(data->GetSg(p), lastNodes[size_t(p)]->GetSettlement());
  }
}

TEST_F(RigidPlateTest, IterationLimit) {
  struct {
    bool IsSloped;
    TPileCountType Count;
    int32_t Passes, Stored;
    TCalcResult Result;
  } cases[] = {
      {true, pctSingle, 1, 1, crCycled},   // not converged at the limit
      {false, pctSingle, 1, 1, crValid},   // converged at the limit: no longer "iterations exceeded"
      {false, pctCluster, 2, 1, crValid},  // the second pass runs and is given back
      {true, pctCluster, 2, 1, crCycled},
  };
  Settings->GetCalc()->SetMaxIterCount(0);
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  for (const auto& c : cases) {
    if (c.IsSloped) UseSlopedSoil();
    else Soil->K = [](const common::TLPoint&) { return 10e6; };
    Settings->GetModel()->SetPileCountType(c.Count);
    const int32_t stored = StoredCount();
    Solve();
    EXPECT_EQ(Solver->GetPassCount(), c.Passes) << c.IsSloped << c.Count;
    EXPECT_EQ(StoredCount() - stored, c.Stored) << c.IsSloped << c.Count;
    EXPECT_EQ(Results->GetCalcResult(), c.Result) << c.IsSloped << c.Count;
  }
}

// A NaN tolerance made a run that never converged end as valid: at the limit the run is not converged,
// whatever the tolerance.
TEST_F(RigidPlateTest, NaNToleranceNeverTurnsTheIterationLimitIntoValid) {
  Soil->K = [](const common::TLPoint&) { return 10e6; };
  Settings->GetModel()->SetPileCountType(pctSingle);
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  Settings->GetCalc()->SetMaxIterCount(2);
  Settings->GetCalc()->SetNormEps(std::numeric_limits<double>::quiet_NaN());
  Solve();
  EXPECT_EQ(Solver->GetPassCount(), 3);
  EXPECT_EQ(Results->GetCalcResult(), crCycled);
}

TEST_F(RigidPlateTest, UnknownSchemeOrNormRaises) {
  Settings->GetCalc()->SetCalcMethod(TCalcMethod(9));
  EXPECT_THROW_TEXT(Solve(), common::ECEInvalidValue, "TPFSolver.Solve: FSettingsCalc.CalcMethod");
  Settings->GetCalc()->SetCalcMethod(cmSimple);
  Settings->GetCalc()->SetNormType(TCalcNormType(12));
  EXPECT_THROW_TEXT(Solve(), common::ECEInvalidValue, "TPFSolver.GetNorm: FSettings.NormType");
}

}  // namespace
