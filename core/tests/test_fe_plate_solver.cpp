// The finite-element plate solver on a soil double: closed-form settlements, the sparse solve against the dense
// Gauss elimination, the iteration outcomes and the written results.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include <fmt/printf.h>

#include "Common.Math.SLAU.h"
#include "FEPlateFixture.h"
#include "ResultsTestUtils.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.FEPlate.PileBlock.h"
#include "RuvoltCore.Solver.PlateFoundation.Norm.h"
#include "Unit_CommonExceptions.h"

namespace core {
namespace {

using test::makeGrid;
using test::TPlateCase;

const std::string cZeroPivot = test::invalid("TSLAUSolver.GaussSolve: A[i][i] = 0");

// The dense Gauss elimination of the common library on a dense copy of the plate's matrix.
TDoubleArray denseSolve(const TSparseMatrix& KM, const TDoubleArray& FV) {
  common::TDenseMatrix dense(size_t(KM.rows()), common::TDenseVector(size_t(KM.cols()), 0.0));
  for (Eigen::Index r = 0; r < KM.outerSize(); ++r)
    for (TSparseMatrix::InnerIterator it(KM, r); it; ++it) dense[size_t(it.row())][size_t(it.col())] = it.value();
  return common::SLAUSolver().GaussSolve(dense, FV);
}

// max|KM·u - f| / (‖KM‖∞·‖u‖∞ + ‖f‖∞).
double backwardError(const TSparseMatrix& KM, const TDoubleArray& U, const TDoubleArray& F) {
  const TDoubleArray r = PFSolverNorm().Multiply(KM, U);
  double res = 0, norm = 0, un = 0, fn = 0;
  for (Eigen::Index row = 0; row < KM.outerSize(); ++row) {
    double s = 0;
    for (TSparseMatrix::InnerIterator it(KM, row); it; ++it) s += std::fabs(it.value());
    norm = std::max(norm, s);
  }
  for (size_t i = 0; i < U.size(); ++i) {
    res = std::max(res, std::fabs(r[i] - F[i]));
    un = std::max(un, std::fabs(U[i]));
    fn = std::max(fn, std::fabs(F[i]));
  }
  return res / (norm * un + fn);
}

bool isBitwiseSymmetric(const TSparseMatrix& KM) {
  const TSparseMatrix t = KM.transpose();
  if (t.nonZeros() != KM.nonZeros()) return false;
  for (Eigen::Index r = 0; r < KM.outerSize(); ++r)
    for (TSparseMatrix::InnerIterator it(KM, r); it; ++it)
      if (std::bit_cast<uint64_t>(it.value()) != std::bit_cast<uint64_t>(KM.coeff(it.col(), it.row()))) return false;
  return true;
}

// A uniform pressure over a free plate of any mesh settles it evenly by p/k, without rotations or moments.
TEST(FEPlateSolver, UniformPressureSettlesByPressureOverBedCoefficient) {
  for (double jitter : {0.0, 0.3}) {
    TPlateCase plate(makeGrid(6, 4, 1.25, 500000, 6000000, jitter));
    const double p = 150e3, k = 20e6, a = 1.25;
    plate.AddPressure(p);
    plate.Solve();
    EXPECT_EQ(plate.Results->GetCalcResult(), crValid);
    const IPtr<IResultsAreaData> data = plate.Area->GetData();
    for (int32_t n = 0; n < data->GetNodeCount(); ++n) {
      EXPECT_NEAR(data->GetSp(n), p / k, 1e-7 * p / k) << "jitter " << jitter << " node " << n;
      EXPECT_NEAR(data->GetFiX(n), 0, 1e-6 * p / k);
      EXPECT_NEAR(data->GetFiY(n), 0, 1e-6 * p / k);
    }
    for (int32_t e = 0; e < data->GetElemCount(); ++e)
      for (const TElemValue& m : {data->GetMx(e), data->GetMy(e), data->GetMxy(e)})
        for (double v : {m.Value1, m.Value2, m.Value3}) EXPECT_NEAR(v, 0, 1e-6 * p * a * a);
  }
}

// A point load at the centre of a large plate on a Winkler base: w = P/(8·√(D·k)). The base takes no tension:
// alone, the load lifts the plate beyond 2.8ℓ and presses its centre 6.5 % deeper; a uniform pressure q keeps
// it in contact everywhere, and adds q/k.
TEST(FEPlateSolver, PointLoadOnAWinklerBaseMatchesTheClosedForm) {
  const double E = 30e9, t = 0.5, nu = 0.2, k = 20e6, P = 1e6;
  const double d = E * t * t * t / (12 * (1 - nu * nu));
  const double l = std::pow(d / k, 0.25);
  const int32_t cells = 52;
  const double h = 26.0 / cells;  // side 26 m ≥ 12ℓ, step 0.5 m ≤ ℓ/4
  ASSERT_LE(h, l / 4);
  TPlateCase plate(makeGrid(cells, cells, h, 500000, 6000000), E, nu, t, k);
  plate.Settings->GetSoil()->SetIsSetCoSRToMin(true);
  const common::TLPoint centre = plate.Grid.Points[size_t(plate.Grid.Node(cells / 2, cells / 2))];
  const double q = 20e3;
  plate.AddPressure(q);
  plate.AddPointLoad(centre.X, centre.Y, P, 0, 0);
  plate.Solve();
  ASSERT_EQ(plate.Area->GetSubDataCount(), 1);
  EXPECT_NEAR(P / (8 * std::sqrt(d * k)), 1.549e-3, 1e-6);
  const double expected = q / k + P / (8 * std::sqrt(d * k));
  EXPECT_NEAR(plate.Area->GetData()->GetSp(plate.Grid.Node(cells / 2, cells / 2)), expected, 0.02 * expected);
  EXPECT_TRUE(isBitwiseSymmetric(plate.Solver->GetIterDatas()[0].KMs[0]));
}

// A soil that stiffens with pressure and varies over the plan, so that the iterations differ.
void nonlinearSoil(TPlateCase& Plate) {
  Plate.Soil->Settle = [](double X, double Y, double P) {
    const double k = 15e6 * (1 + 0.3 * std::sin(0.7 * X) * std::cos(0.5 * Y));
    return P / k * (1 + P / 4e5);
  };
}

// Cluster piles at the special vertices; the coupling matrix Kc is not symmetric.
void addPileCluster(TPlateCase& Plate, const std::vector<int32_t>& Nodes, double Scale = 1) {
  const IPtr<IResultsMesh> areaMesh = Plate.Area->GetMesh();
  const IPtr<IResultsPileList> piles = Plate.Area->GetPiles();
  for (size_t i = 0; i < Nodes.size(); ++i) {
    const auto pile = common::Supports<IResultsPileEditable>(piles->AddNew(areaMesh, 0, 0, 0));
    pile->SetPileCount(int32_t(Nodes.size()));
    for (size_t j = 0; j < Nodes.size(); ++j)
      pile->SetPileData(int32_t(j), int32_t(j), Scale * (i == j ? 8e7 : -1e6 * double(1 + i + 2 * j)));
  }
  Plate.Plate->SetPiles(piles);
  Plate.Settings->GetModel()->SetJetCalcMethod(jcmPile);
}

struct TOracleCase {
  const char* Name;
  bool Piles;
  bool Symmetric;
};

// Against the dense Gauss elimination on every iteration: the same settlements, moments, iteration count and
// outcome; every sparse solve has a backward error at round-off.
TEST(FEPlateSolver, SparseSolveAgreesWithTheDenseElimination) {
  for (const TOracleCase& c : {TOracleCase{"free", false, true}, TOracleCase{"cluster", true, false}}) {
    const std::vector<int32_t> specials = {7, 23, 40};
    auto run = [&](bool Dense) {
      auto plate = std::make_unique<TPlateCase>(makeGrid(8, 6, 0.9, 500000, 6000000, 0.2), 30e9, 0.2, 0.4, 20e6,
                                                c.Piles ? specials : std::vector<int32_t>{});
      nonlinearSoil(*plate);
      plate->AddPressure(120e3);
      plate->AddPointLoad(500003.6, 6000002.7, 4e5, 2e4, -1e4);
      if (c.Piles) addPileCluster(*plate, specials);
      if (Dense) plate->Solver->SetLinearSolve(denseSolve);
      plate->Solve();
      return plate;
    };
    auto sparse = run(false);
    auto dense = run(true);
    ASSERT_GT(sparse->Area->GetSubDataCount(), 2) << c.Name;
    ASSERT_EQ(sparse->Area->GetSubDataCount(), dense->Area->GetSubDataCount()) << c.Name;
    EXPECT_EQ(sparse->Results->GetCalcResult(), dense->Results->GetCalcResult()) << c.Name;
    EXPECT_EQ(sparse->Solver->GetIsSymmetricSolves()[0], c.Symmetric) << c.Name;
    EXPECT_EQ(sparse->Solver->GetAnalysisCount(), 1) << c.Name;
    for (int32_t i = 0; i < sparse->Area->GetSubDataCount(); ++i) {
      const IPtr<IResultsAreaData> s = sparse->Data(i), d = dense->Data(i);
      for (int32_t n = 0; n < s->GetNodeCount(); ++n) EXPECT_NEAR(s->GetSp(n), d->GetSp(n), 1e-9) << c.Name << " " << i;
      double mMax = 0;
      for (int32_t e = 0; e < d->GetElemCount(); ++e) mMax = std::max(mMax, std::fabs(d->GetMx(e).Value1));
      for (int32_t e = 0; e < s->GetElemCount(); ++e) {
        EXPECT_NEAR(s->GetMx(e).Value2, d->GetMx(e).Value2, 1e-8 * mMax) << c.Name << " " << i;
        EXPECT_NEAR(s->GetMxy(e).Value3, d->GetMxy(e).Value3, 1e-8 * mMax) << c.Name << " " << i;
      }
    }
    for (const TFPIterData& r : sparse->Solver->GetIterDatas()) {
      EXPECT_LE(backwardError(r.KMs[0], r.UVs[0], r.FVs[0]), 1e-14) << c.Name;
      EXPECT_EQ(isBitwiseSymmetric(r.KMs[0]), c.Symmetric) << c.Name;
    }
  }
}

// A pile group is solved through its Schur complement: the plate's part by LDLᵀ when the springs allow it, by LU
// when one is negative (then the coupling goes batch by batch through the factor), and the group's block dense.
// Both give the dense elimination's settlements; the group's node pairs that share no element hold one entry of
// the pattern each, not a block of nine.
TEST(FEPlateSolver, PileGroupSolvesAsTheDenseEliminationWithSpringsOfEitherSign) {
  const std::vector<int32_t> specials = {7, 12, 23, 31, 40, 45};
  for (const bool negative : {false, true}) {
    auto solve = [&](bool Piles, bool Dense) {
      auto plate = std::make_unique<TPlateCase>(makeGrid(8, 6, 0.9, 500000, 6000000, 0.2), 30e9, 0.2, 0.4, 20e6, specials);
      plate->AddPressure(120e3);
      plate->AddPointLoad(500003.6, 6000002.7, 4e5, 2e4, -1e4);
      if (Piles) addPileCluster(*plate, specials);
      if (Dense) plate->Solver->SetLinearSolve(denseSolve);
      const int32_t ids[] = {0};
      plate->Solver->PrepareSolve(ids, 1);
      TDoubleArray2 kgs(1, TDoubleArray(size_t(plate->Area->GetMesh()->GetPointCount())));
      for (size_t n = 0; n < kgs[0].size(); ++n) kgs[0][n] = 15e6 * (1 + 0.3 * std::sin(0.7 * double(n)));
      if (negative) kgs[0][20] = -4e6;
      return plate->Solver->IterateWithBedCoefficients(kgs);
    };
    const TFPIterData sparse = solve(true, false), dense = solve(true, true), alone = solve(false, false);
    const TDoubleArray& u = sparse.UVs[0];
    const TDoubleArray& v = dense.UVs[0];
    ASSERT_EQ(u.size(), v.size());
    double vMax = 0;
    for (double x : v) vMax = std::max(vMax, std::fabs(x));
    for (size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], v[i], 1e-10 * vMax) << "negative " << negative << " dof " << i;
    EXPECT_LE(backwardError(sparse.KMs[0], u, sparse.FVs[0]), 1e-14) << "negative " << negative;
    // Against the plate without the group: rotation rows are unchanged, settlement rows gain settlements only.
    const TSparseMatrix& km = sparse.KMs[0];
    const TSparseMatrix& plain = alone.KMs[0];
    int64_t added = 0;
    for (Eigen::Index r = 0; r < km.rows(); ++r) {
      for (TSparseMatrix::InnerIterator it(km, r); it; ++it) {
        if (plain.coeff(r, it.col()) != 0 || it.value() == 0) continue;
        EXPECT_TRUE(r % 3 == 0 && it.col() % 3 == 0) << r << ", " << it.col();
        ++added;
      }
      if (r % 3 != 0) {
        EXPECT_EQ(km.outerIndexPtr()[r + 1] - km.outerIndexPtr()[r], plain.outerIndexPtr()[r + 1] - plain.outerIndexPtr()[r]);
      }
    }
    EXPECT_GT(added, 0);
  }
}

// Clockwise triangles assemble the same matrix as their counter-clockwise twins.
TEST(FEPlateSolver, ClockwiseMeshAssemblesTheSameMatrix) {
  TPlateCase ccw(makeGrid(4, 3, 1.1, 500000, 6000000, 0, false));
  TPlateCase cw(makeGrid(4, 3, 1.1, 500000, 6000000, 0, true));
  for (TPlateCase* p : {&ccw, &cw}) {
    p->AddPressure(1e5);
    p->Settings->GetSoil()->SetIsSetCoSRToMin(true);
    p->Solve();
  }
  const TSparseMatrix& a = ccw.Solver->GetIterDatas()[0].KMs[0];
  const TSparseMatrix& b = cw.Solver->GetIterDatas()[0].KMs[0];
  ASSERT_EQ(a.nonZeros(), b.nonZeros());
  for (Eigen::Index i = 0; i < a.nonZeros(); ++i) EXPECT_EQ(a.valuePtr()[i], b.valuePtr()[i]);
}

// Without springs and constraints a plate is singular: the solve reports the zero pivot instead of a result.
TEST(FEPlateSolver, FreePlateWithoutSpringsRaisesTheZeroPivot) {
  TPlateCase plate(makeGrid(4, 4, 1.0, 500000, 6000000), 30e9, 0.2, 0.5, 20e6, {6});
  plate.AddPressure(1e5);
  addPileCluster(plate, {6}, 0.0);  // piles of no stiffness: nothing holds the plate
  plate.Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  EXPECT_EQ(test::invalidText([&] { plate.Solve(); }), cZeroPivot);
  plate.Solver->SetLinearSolve(denseSolve);
  EXPECT_EQ(test::invalidText([&] { plate.Solve(); }), cZeroPivot);
}

// The sparse LU path (cluster piles, negative springs) checked only Eigen's own report, which fails on exact
// zeros alone: a plate held by nothing but piles of negligible stiffness is near-singular, and its "solution"
// meant nothing. The same plate on real piles solves.
TEST(FEPlateSolver, SparseLUPathRefusesANearSingularSystem) {
  const std::vector<int32_t> piles = {6, 8, 16};
  for (const double scale : {1.0, 1e-12}) {
    TPlateCase plate(makeGrid(4, 4, 1.0, 500000, 6000000), 30e9, 0.2, 0.5, 20e6, piles);
    plate.AddPressure(1e5);
    addPileCluster(plate, piles, scale);
    // Standing on its piles the plate has no soil springs: only the piles hold it.
    plate.Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
    if (scale == 1.0) {
      plate.Solve();
      EXPECT_FALSE(plate.Solver->GetIsSymmetricSolves()[0]);
      const TFPIterData& r = plate.Solver->GetIterDatas()[0];
      EXPECT_LE(backwardError(r.KMs[0], r.UVs[0], r.FVs[0]), 1e-12);
    } else {
      EXPECT_EQ(test::invalidText([&] { plate.Solve(); }), cZeroPivot);
    }
  }
}

// A NaN tolerance made a run that never converged end as valid (eps >= norm and norm > eps both false): the run
// is not converged at its limit, whatever the tolerance.
TEST(FEPlateSolver, NaNToleranceNeverTurnsTheIterationLimitIntoValid) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  plate.Settings->GetCalc()->SetNormEps(std::numeric_limits<double>::quiet_NaN());
  plate.Settings->GetCalc()->SetMaxIterCount(3);
  plate.Solve();
  EXPECT_EQ(plate.Area->GetSubDataCount(), 4);
  EXPECT_EQ(plate.Results->GetCalcResult(), crCycled);
}

TEST(FEPlateSolver, NormNoneStopsAfterTheFirstIteration) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  plate.Settings->GetCalc()->SetNormType(cntNone);
  plate.Solve();
  EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
  EXPECT_EQ(plate.Results->GetCalcResult(), crValid);
  EXPECT_EQ(plate.Solver->GetStepData(), "");
}

// The iteration limit: a NaN norm never converges and ends cycled; a run that converged in its last allowed
// iteration stays valid.
TEST(FEPlateSolver, IterationLimitCyclesOnlyWhenNotConverged) {
  {
    TPlateCase plate(makeGrid(3, 3, 1.0));
    plate.AddPressure(1e5);
    plate.Settings->GetCalc()->SetNormType(cntSmartSLAUDiffAbs);
    plate.Settings->GetCalc()->SetMaxIterCount(3);
    plate.Solve();
    EXPECT_EQ(plate.Area->GetSubDataCount(), 4);
    EXPECT_EQ(plate.Results->GetCalcResult(), crCycled);
  }
  {
    TPlateCase plate(makeGrid(3, 3, 1.0));
    plate.AddPressure(1e5);  // converges in the first iteration
    plate.Settings->GetCalc()->SetMaxIterCount(0);
    plate.Solve();
    EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
    EXPECT_EQ(plate.Results->GetCalcResult(), crValid);
  }
}

TEST(FEPlateSolver, StopInTheFirstIterationStillWritesIt) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  plate.Soil->OnSolve = [&] { plate.Solver->Stop(); };
  plate.Solve();
  EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
  EXPECT_EQ(plate.Results->GetCalcResult(), crTerminated);
}

// A stop in a later iteration writes no data set and puts back the pressures and the soil of the previous one.
TEST(FEPlateSolver, StopInALaterIterationRestoresThePrevious) {
  for (bool putBack : {false, true}) {
    TPlateCase plate(makeGrid(3, 3, 1.0));
    plate.Settings->GetDebug()->SetIsNewCalcStop(putBack);
    nonlinearSoil(plate);
    plate.AddPressure(1e5);
    plate.Soil->OnSolve = [&] {
      if (plate.Soil->Calls == 2) plate.Solver->Stop();
    };
    plate.Solve();
    EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
    EXPECT_EQ(plate.Results->GetCalcResult(), crTerminated);
    // Either the soil is computed again under the restored pressures (those that went into the kept iteration)
    // or its saved nodes are put back.
    EXPECT_EQ(plate.Soil->RecomputeCalls, putBack ? 0 : 1);
    const IPtr<IResultsFlatDistLoad> surf = common::Supports<IResultsPlateArea>(plate.Area)->GetSurfLoad();
    const TFPIterData& kept = plate.Solver->GetIterDatas().back();
    ASSERT_EQ(size_t(surf->GetSigmaCount()), kept.Ps[0].size());
    for (int32_t n = 0; n < surf->GetSigmaCount(); ++n) EXPECT_EQ(surf->GetSigma(n), kept.Ps[0][size_t(n)]);
  }
}

// Cluster piles: the factorisation with the pile block does not look at the stop while it runs, so a stop is
// looked at before it. A later iteration stopped in its soil solve is thrown away: it is not factorised.
TEST(FEPlateSolver, ClusterPilesStopBeforeTheFactorisationOfALaterIteration) {
  const std::vector<int32_t> piles = {6, 8, 16};
  TPlateCase plate(makeGrid(4, 4, 1.0, 500000, 6000000), 30e9, 0.2, 0.5, 20e6, piles);
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  addPileCluster(plate, piles);
  plate.Soil->OnSolve = [&] {
    if (plate.Soil->Calls == 2) plate.Solver->Stop();
  };
  plate.Solve();
  EXPECT_EQ(plate.Solver->GetFactorizationCount(), 1);
  EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
  EXPECT_EQ(plate.Results->GetCalcResult(), crTerminated);
}

// The complex and relaxation schemes reach the same settlement as plain iteration.
TEST(FEPlateSolver, SchemesConvergeToTheSameSettlement) {
  std::vector<double> centres;
  for (TCalcMethod method : {cmSimple, cmComplex, cmPMethod, cmUMethod}) {
    TPlateCase plate(makeGrid(4, 4, 1.0));
    nonlinearSoil(plate);
    plate.AddPressure(1e5);
    plate.Settings->GetCalc()->SetCalcMethod(method);
    plate.Settings->GetCalc()->SetNormEps(1e-9);
    plate.Settings->GetCalc()->SetMaxIterCount(60);
    plate.Solve();
    EXPECT_EQ(plate.Results->GetCalcResult(), crValid) << method;
    centres.push_back(plate.Area->GetData()->GetSp(plate.Grid.Node(2, 2)));
  }
  for (double c : centres) EXPECT_NEAR(c, centres[0], 1e-8);
}

TEST(FEPlateSolver, SinglePassAddsOneDataSetAndShowsTheStepText) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  plate.Settings->GetSoil()->SetIsSetCoSRToMin(true);
  plate.Settings->GetCalc()->SetNormEps(1);
  plate.Solve();
  EXPECT_EQ(plate.Area->GetSubDataCount(), 1);
  EXPECT_EQ(plate.Results->GetCalcResult(), crValid);
  // Every node takes the plate's least bed coefficient.
  const IPtr<IResultsAreaData> data = plate.Area->GetData();
  for (int32_t n = 1; n < data->GetNodeCount(); ++n) EXPECT_EQ(data->GetKg(n), data->GetKg(0));
}

// On piles under the rigid-standing method the plate has no soil: no springs, zero bed coefficients and no
// soil settlement; the piles carry the load.
TEST(FEPlateSolver, RigidStandingPlateOnPilesHasNoSoil) {
  const std::vector<int32_t> specials = {0, 3, 12, 15, 5};
  TPlateCase plate(makeGrid(3, 3, 1.0), 30e9, 0.2, 0.5, 20e6, specials);
  plate.AddPressure(1e5);
  const IPtr<IResultsMesh> areaMesh = plate.Area->GetMesh();
  const IPtr<IResultsPileList> piles = plate.Area->GetPiles();
  for (size_t i = 0; i < specials.size(); ++i) {
    const auto pile = common::Supports<IResultsPileEditable>(piles->AddNew(areaMesh, 0, 0, 0));
    pile->SetPileCount(1);
    pile->SetPileData(0, int32_t(i), 5e7);
  }
  plate.Plate->SetPiles(piles);
  plate.Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  plate.Solve();
  EXPECT_EQ(plate.Soil->Calls, 0);
  EXPECT_TRUE(plate.Solver->GetIsSymmetricSolves()[0]);
  const IPtr<IResultsAreaData> data = plate.Area->GetData();
  double force = 0;
  for (int32_t n = 0; n < data->GetNodeCount(); ++n) {
    EXPECT_EQ(data->GetKg(n), 0);
    EXPECT_TRUE(std::isnan(data->GetSg(n)));
  }
  ASSERT_EQ(data->GetPileCount(), int32_t(specials.size()));
  for (int32_t i = 0; i < data->GetPileCount(); ++i) {
    EXPECT_NEAR(data->GetPileS(i), data->GetSp(specials[size_t(i)]), 1e-15);
    EXPECT_NEAR(data->GetPileK(i), 5e7, 1e-3);
    force += data->GetPileF(i);
  }
  EXPECT_NEAR(force, 1e5 * 9, 1e-6 * 9e5);  // the piles carry the whole load

}

// A pile group's matrix need not be symmetric (each pile's stiffness comes from its own soils): the force on
// pile i is Σ K(i, j)·w(j), in pile i's row. Standing on the group alone, the plate's piles carry the force and
// both moments of an eccentric load exactly, whatever the group's asymmetry.
TEST(FEPlateSolver, UnsymmetricPileGroupCarriesTheLoadAndItsMoments) {
  const std::vector<int32_t> specials = {0, 4, 15, 19, 7};
  const double x0 = 500000, y0 = 6000000, f = 6e5, xl = 4.1, yl = 1.3;
  TPlateCase plate(makeGrid(4, 3, 1.5, x0, y0), 30e9, 0.2, 0.5, 20e6, specials);
  plate.Plate->GetPreCalcE()->SetFz0(0);
  plate.AddPointLoad(x0 + xl, y0 + yl, f, 0, 0);
  addPileCluster(plate, specials);
  plate.Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  plate.Solve();
  ASSERT_EQ(plate.Results->GetCalcResult(), crValid);
  EXPECT_FALSE(plate.Solver->GetIsSymmetricSolves()[0]);
  const IPtr<IResultsAreaData> data = plate.Area->GetData();
  ASSERT_EQ(data->GetPileCount(), int32_t(specials.size()));
  double fz = 0, mx = 0, my = 0;
  for (int32_t i = 0; i < data->GetPileCount(); ++i) {
    const common::TLPoint at = plate.Grid.Points[size_t(specials[size_t(i)])];
    fz += data->GetPileF(i);
    mx += data->GetPileF(i) * (at.Y - y0);
    my += data->GetPileF(i) * (at.X - x0);
  }
  EXPECT_NEAR(fz, f, 1e-9 * f);
  EXPECT_NEAR(mx, f * yl, 1e-9 * f);
  EXPECT_NEAR(my, f * xl, 1e-9 * f);
}

// With the mesh setting «Новые узлы для свай» off the solver added no pile springs and wrote the piles' values
// as empty: the plate sank into the soil, whose piles had vanished. Its piles act whatever the setting.
TEST(FEPlateSolver, PilesActWhenTheSettingForNewPileNodesIsOff) {
  const std::vector<int32_t> specials = {0, 3, 12, 15, 5};
  std::vector<double> forces[2];
  for (const bool on : {true, false}) {
    TPlateCase plate(makeGrid(3, 3, 1.0), 30e9, 0.2, 0.5, 20e6, specials);
    plate.AddPressure(1e5);
    addPileCluster(plate, specials);
    plate.Settings->GetMesh()->SetIsNewNodesForPiles(on);
    plate.Solve();
    const IPtr<IResultsAreaData> data = plate.Area->GetData();
    for (int32_t i = 0; i < data->GetPileCount(); ++i) forces[on].push_back(data->GetPileF(i));
  }
  ASSERT_EQ(forces[1].size(), 5u);
  double total = 0;
  for (size_t i = 0; i < forces[1].size(); ++i) {
    EXPECT_EQ(forces[0][i], forces[1][i]) << i;
    total += forces[1][i];
  }
  EXPECT_GT(total, 0.2 * 9e5);  // stiff piles take a good part of the 900 kN
}

// The stored state mixed two solves: settlements and pressures were those that went into the last iteration,
// the pile forces those of its solve, and the first pressure was the input spread. Stored together they missed
// the load by percents, and in a single pass the spread pressure plus the pile forces were a third more than
// the load. Now each data set is one solve: pressures are the springs' reactions on the stored settlements,
// pile forces follow from the stored settlements, and pressures and pile forces carry the load.
TEST(FEPlateSolver, StoredStateOfAPlateOnPilesBelongsToOneSolve) {
  const std::vector<int32_t> specials = {7, 12, 23, 31, 40, 45};
  for (const bool singlePass : {true, false}) {
    TPlateCase plate(makeGrid(8, 6, 0.5), 30e9, 0.2, 0.4, 20e6, specials);
    nonlinearSoil(plate);
    plate.AddPressure(120e3);
    addPileCluster(plate, specials);
    plate.Settings->GetSoil()->SetIsSetCoSRToMin(singlePass);
    plate.Settings->GetCalc()->SetNormEps(1e-5);
    plate.Solve();
    ASSERT_EQ(plate.Results->GetCalcResult(), crValid) << singlePass;
    ASSERT_EQ(plate.Area->GetSubDataCount() == 1, singlePass);
    const IPtr<IResultsAreaData> data = plate.Area->GetData();
    const IPtr<IResultsMesh> mesh = plate.Area->GetMesh();
    const IPtr<IResultsPileList> piles = plate.Area->GetPiles();
    double carried = 0;
    for (int32_t i = 0; i < data->GetPileCount(); ++i) {
      double force = 0;
      for (int32_t j = 0; j < piles->GetItem(i)->GetPileCount(); ++j)
        force += piles->GetItem(i)->GetK(j) * data->GetSp(piles->GetItem(i)->GetNodeID(j));
      EXPECT_NEAR(data->GetPileF(i), force, 1e-9 * std::fabs(force)) << singlePass << " pile " << i;
      carried += data->GetPileF(i);
    }
    for (int32_t n = 0; n < data->GetNodeCount(); ++n)
      EXPECT_EQ(data->GetP(n), std::max(data->GetKg(n) * data->GetSp(n), 0.0)) << singlePass << " node " << n;
    // The pressure, linear over each triangle, with the pile forces: the load within the discretisation.
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem m = mesh->GetElem(e);
      const common::TLPoint a = mesh->GetPoint(m.Point1Index), b = mesh->GetPoint(m.Point2Index),
                            c = mesh->GetPoint(m.Point3Index);
      const double area = std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / 2;
      carried += area * (data->GetP(m.Point1Index) + data->GetP(m.Point2Index) + data->GetP(m.Point3Index)) / 3;
    }
    const double load = 120e3 * 4 * 3;
    EXPECT_NEAR(carried, load, 0.01 * load) << singlePass;
  }
}

// The in-run balance of a plate on piles names the plate and the parts of the load it found.
TEST(FEPlateSolver, PileBalanceRefusesAStateThatMissesTheLoad) {
  EXPECT_NO_THROW(CheckPlatePileBalance(6e5, 4e5, 4e5, 0, 1e6, "плиты 1"));
  EXPECT_NO_THROW(CheckPlatePileBalance(6e5, 3e5, 3e5, 1e5, 1e6, "плиты 1"));
  try {
    CheckPlatePileBalance(6e5, 3.86e5, 3.86e5, 0, 1e6, "плиты 1");  // 1.4 % short
    ADD_FAILURE() << "no exception";
  } catch (const ECalcBalance& E) {
    EXPECT_EQ(std::string(E.what()).substr(0, std::string(E.what()).find("\r\n")),
              "Равновесие плиты 1 на сваях не выполнено: грунт несёт 600 кН, сваи 386 кН, опоры 0 кН, а нагрузка "
              "на плиту 1000 кН. Расчёт остановлен.");
  }
  EXPECT_THROW(CheckPlatePileBalance(std::numeric_limits<double>::quiet_NaN(), 4e5, 4e5, 0, 1e6, "плиты 1"),
               ECalcBalance);
}

// The LU path of a pile group (taken on a negative spring) had no pivot rule for the plate's part: a plate
// that can turn about the line of its two piles, loaded evenly on both sides, passed the factorisation and the
// residual with an arbitrary turn added. Both paths now refuse it by the same rule.
TEST(FEPlateSolver, PileGroupLUPathRefusesASingularPlatePart) {
  const std::vector<int32_t> piles = {7, 17};  // the middle line x = 2 of a 4 × 4 m plate
  for (const bool negative : {false, true}) {
    TPlateCase plate(makeGrid(4, 4, 1.0), 30e9, 0.2, 0.5, 20e6, piles);
    plate.AddPressure(1e5);
    addPileCluster(plate, piles);
    plate.Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
    const int32_t ids[] = {0};
    plate.Solver->PrepareSolve(ids, 1);
    TDoubleArray2 kgs(1, TDoubleArray(size_t(plate.Area->GetMesh()->GetPointCount()), 0.0));
    if (negative) kgs[0][3] = -1;  // no soil under the plate: only the choice of the path
    EXPECT_EQ(test::invalidText([&] { plate.Solver->IterateWithBedCoefficients(kgs); }), cZeroPivot) << negative;
  }
}

// The residual of an LU solution was measured over the whole right-hand side, which a prescribed non-zero
// value turns into 1e100 × the value through the penalty: any solution passed. The rows the penalty fixes are
// left out, and the others are measured against the load they carry.
TEST(FEPlateSolver, LUResidualIsMeasuredWithoutThePenaltyRows) {
  // Row 0 fixes x0 = 0.5; the others: -x0 + 2·x1 - x2 = 0, -x1 + 2·x2 = 1, so x = (0.5, 2/3, 5/6).
  TSparseMatrix km(3, 3);
  const std::vector<Eigen::Triplet<double>> entries = {{0, 0, 1e100}, {1, 0, -1}, {1, 1, 2}, {1, 2, -1},
                                                       {2, 1, -1},    {2, 2, 2}};
  km.setFromTriplets(entries.begin(), entries.end());
  const Eigen::Vector3d rhs(0.5e100, 0, 1), exact(0.5, 2.0 / 3, 5.0 / 6);
  const Eigen::Vector3d wrong(0.5, 0.7, 5.0 / 6);  // misses its rows by 0.067 of a load of 1.1
  const std::vector<bool> fixed = {true, false, false};
  EXPECT_TRUE(IsLUResidualSmall(km, exact, rhs, fixed, 1e-4));
  EXPECT_FALSE(IsLUResidualSmall(km, wrong, rhs, fixed, 1e-4));
  // Against the whole right-hand side the wrong solution looked exact.
  EXPECT_LT((km * wrong - rhs).norm(), 1e-4 * rhs.norm());
  // Loads that come only from the fixed value: the free rows carry -K·x of the fixed row.
  const Eigen::Vector3d byValue(0.5e100, 0, 0), solved(0.5, 1.0 / 3, 1.0 / 6);
  EXPECT_TRUE(IsLUResidualSmall(km, solved, byValue, fixed, 1e-4));
  EXPECT_FALSE(IsLUResidualSmall(km, Eigen::Vector3d(0.5, 0.3, 1.0 / 6), byValue, fixed, 1e-4));
  const Eigen::Vector3d nan(0.5, std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_FALSE(IsLUResidualSmall(km, nan, rhs, fixed, 1e-4));
}

// A pile whose special vertex the plate mesh lacks is refused with a clear text, not read out of range.
TEST(FEPlateSolver, PileWithoutItsSpecialVertexIsRefused) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  plate.AddPressure(1e5);
  const auto pile = common::Supports<IResultsPileEditable>(plate.Area->GetPiles()->AddNew(plate.Area->GetMesh(), 0, 0, 0));
  pile->SetPileCount(1);
  pile->SetPileData(0, 0, 5e7);
  plate.Plate->SetPiles(plate.Area->GetPiles());
  plate.Settings->GetModel()->SetJetCalcMethod(jcmPile);
  EXPECT_EQ(test::invalidText([&] { plate.Solve(); }),
            test::invalid("TFPSolver.ModifyKMByJet: SpecialVertexID"));
}

// Constraints: a NaN value is ignored, bctFiX fixes entry 3n + 1; a fixed settlement holds.
TEST(FEPlateSolver, BoundaryConditions) {
  TPlateCase plate(makeGrid(3, 3, 1.0));
  plate.AddPressure(1e5);
  const auto bc = plate.Area->GetBoundaryConditionsE();
  bc->SetBC(5, bctFiX, 0.001);
  bc->SetBC(6, bctUZ, std::numeric_limits<double>::quiet_NaN());
  bc->SetBC(10, bctUZ, 0.002);
  plate.Settings->GetSoil()->SetIsSetCoSRToMin(true);
  plate.Solve();
  const TFPIterData& r = plate.Solver->GetIterDatas()[0];
  EXPECT_EQ(r.KMs[0].coeff(3 * 5 + 1, 3 * 5 + 1), 1e100);
  EXPECT_EQ(r.FVs[0][3 * 5 + 1], 0.001 * 1e100);
  EXPECT_NE(r.KMs[0].coeff(3 * 6, 3 * 6), 1e100);
  EXPECT_NEAR(r.UVs[0][3 * 5 + 1], 0.001, 1e-12);
  EXPECT_NEAR(r.UVs[0][3 * 10], 0.002, 1e-12);
}

// A node whose plate lifts off the soil (negative settlement) gets no pressure.
TEST(FEPlateSolver, LiftingNodeGetsNoPressure) {
  TPlateCase plate(makeGrid(6, 1, 1.0), 30e9, 0.2, 0.5, 20e6);
  plate.Soil->Settle = [](double, double, double P) { return P / 20e6; };
  // A heavy force at one end tilts the stiff strip up at the other.
  const common::TLPoint end = plate.Grid.Points[0];
  plate.Loads()->GetPointLoadList()->AddNew(end.X, end.Y, 2e6, 0, 0);
  plate.Loads()->GetPointLoadList()->AddNew(end.X, end.Y + 1, 2e6, 0, 0);
  plate.Plate->GetPreCalcE()->SetFz0(4e6);
  plate.Settings->GetCalc()->SetMaxIterCount(2);
  plate.Solve();
  const TFPIterData& last = plate.Solver->GetIterDatas()[0];
  const TFPIterData& before = plate.Solver->GetIterDatas()[1];
  bool lifted = false;
  for (size_t n = 0; n < last.Sps[0].size(); ++n) {
    if (last.Sps[0][n] * before.Kgs[0][n] < 0) {
      lifted = true;
      EXPECT_EQ(last.Ps[0][n], 0);
    }
  }
  EXPECT_TRUE(lifted);
}

// Element results are made at the first read of a data set and equal those of an eager computation.
TEST(FEPlateSolver, ElementResultsOnDemandMatchAnEagerComputation) {
  TPlateCase plate(makeGrid(3, 2, 1.0, 500000, 6000000));
  nonlinearSoil(plate);
  plate.AddPressure(1e5);
  plate.AddPointLoad(500001.0, 6000001.0, 3e5, 0, 0);
  plate.Solve();
  const TFPIterData& r = plate.Solver->GetIterDatas()[0];
  const IPtr<IResultsAreaData> data = plate.Area->GetData();
  const IPtr<IResultsMesh> mesh = plate.Area->GetMesh();
  const TMatrix3x3 d = GetPlateD(30e9, 0.2, 0.5);
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
    const TMeshElem m = mesh->GetElem(e);
    const int32_t nodes[3] = {m.Point1Index, m.Point2Index, m.Point3Index};
    const TFPElement el = TFPElement::Make({mesh->GetPoint(nodes[0]), mesh->GetPoint(nodes[1]), mesh->GetPoint(nodes[2])});
    TVector9 ue{};
    for (size_t c = 0; c < 3; ++c)
      for (size_t k = 0; k < 3; ++k) ue[3 * c + k] = r.UVs[0][3 * size_t(nodes[el.Order[c]]) + k];
    const TFPElemResults eager = GetElemResults(el, d, 0.5, ue);
    for (const auto& [a, b] : {std::pair{data->GetMx(e), eager.Mx}, std::pair{data->GetSigXYb(e), eager.SigXYb},
                               std::pair{data->GetQEps2(e), eager.QEps2}}) {
      EXPECT_EQ(std::bit_cast<uint64_t>(a.Value1), std::bit_cast<uint64_t>(b.Value1));
      EXPECT_EQ(std::bit_cast<uint64_t>(a.Value3), std::bit_cast<uint64_t>(b.Value3));
    }
  }
}

// The loads stage's routine: per element the vertical nodal forces of the consistent load vector.
TEST(FEPlateSolver, FillLoadGivesTheNodalForces) {
  TPlateCase plate(makeGrid(2, 2, 1.0, 500000, 6000000, 0, true));
  plate.AddPressure(2e4);
  plate.Source->SetZ(-1.5);
  const IPtr<IResultsDistLoadEditable> load = common::Make<TResultsDistLoad>();
  const TFPFillLoad fill = [solver = plate.Solver](const IPtr<IResultsDistLoadEditable>& Load, int32_t Area) {
    solver->FillLoad(Load, Area);
  };
  fill(load, 0);
  ASSERT_EQ(load->GetPointCount(), 9);
  ASSERT_EQ(load->GetElemCount(), 8);
  double sum = 0;
  for (int32_t e = 0; e < 8; ++e) {
    const TLoadElem l = load->GetElem(e);
    const TMeshElem m = plate.Area->GetMesh()->GetElem(e);
    EXPECT_EQ(l.Point2Index, m.Point2Index);
    EXPECT_EQ(l.Z, -1.5);
    EXPECT_EQ(l.PlateIndex, 0);
    sum += l.Pressure1 + l.Pressure2 + l.Pressure3;
  }
  EXPECT_NEAR(sum, 2e4 * 4, 1e-6);
}


// The settlement gap of the step text: the plain largest |Sp - Sg| on the first iteration, only the places
// where the plate settles more than the soil afterwards.
TEST(FEPlateSolver, SettlementGapIsPlainFirstAndOneSidedAfter) {
  test::TPlateCase plate(test::makeGrid(4, 4, 1.0));
  plate.Soil->Settle = [](double X, double, double P) { return P / (8e6 * (1 + 0.2 * X)) * (1 + P / 3e5); };
  plate.AddPressure(2e5);
  plate.AddPointLoad(0, 0, 2e6, 0, 0);
  plate.Settings->GetCalc()->SetMaxIterCount(2);
  plate.Settings->GetCalc()->SetNormEps(1e-12);
  std::vector<std::string> texts;
  plate.Soil->OnSolve = [&] { texts.push_back(plate.Solver->GetStepData()); };
  plate.Solve();
  // Three iterations, and the soil solved under the stored pressure after them.
  ASSERT_EQ(texts.size(), 4u);
  const auto& records = plate.Solver->GetIterDatas();
  ASSERT_EQ(records.size(), 3u);
  const auto gaps = [](const TFPIterData& R) {
    double plain = 0, oneSided = 0;
    for (size_t n = 0; n < R.Sgs[0].size(); ++n) {
      const double d = R.UVs[0][3 * n] - R.Sgs[0][n];
      plain = std::max(plain, std::fabs(d));
      oneSided = std::max(oneSided, d);
    }
    return std::pair{plain, oneSided};
  };
  // The second line of a step text.
  const auto line = [](const std::string& Text) {
    const size_t from = Text.find("\r\n") + 2;
    return Text.substr(from, Text.find("\r\n", from) - from);
  };
  const double plain0 = gaps(records[2]).first;
  const auto [plain1, oneSided1] = gaps(records[1]);
  ASSERT_GT(std::fabs(plain1 - oneSided1) * 1000, 0.01);
  EXPECT_EQ(line(texts[1]), fmt::sprintf("Разность перемещений: %.2f мм", plain0 * 1000));
  EXPECT_EQ(line(texts[2]), fmt::sprintf("Разность перемещений: %.2f мм", oneSided1 * 1000));
  EXPECT_EQ(texts[1].substr(0, texts[1].find("\r\n")), "Итерация: 0");
  EXPECT_NE(texts[1].find("\r\nНевязка: -\r\nОсадка плиты : "), std::string::npos);
}

}  // namespace
}  // namespace core
