// Convergence norms of the plate solvers, the norm progress and the iteration log.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "RuvoltCore.Solver.PlateFoundation.Norm.h"
#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"
#include "ResultsTestUtils.h"

using namespace core;
using core::test::invalid;
using core::test::invalidText;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// NaN equals NaN; otherwise within a relative 1e-12.
void expectNorm(double Expected, double Actual, const std::string& What) {
  if (std::isnan(Expected)) {
    EXPECT_TRUE(std::isnan(Actual)) << What << ": " << Actual << " is not NaN";
  } else {
    EXPECT_NEAR(Expected, Actual, 1e-12 * std::max(1.0, std::fabs(Expected))) << What;
  }
}

// The three-level shape of a two-level array: each plate split into areas of at most two nodes, so that the
// walk crosses area boundaries.
TDoubleArray3 inAreas(const TDoubleArray2& A) {
  TDoubleArray3 r;
  for (const TDoubleArray& plate : A) {
    TDoubleArray2 areas;
    for (size_t j = 0; j < plate.size(); j += 2)
      areas.emplace_back(plate.begin() + long(j), plate.begin() + long(std::min(j + 2, plate.size())));
    r.push_back(areas);
  }
  return r;
}

std::vector<TVector3> asVectors(const TDoubleArray2& A) {
  std::vector<TVector3> r;
  for (const TDoubleArray& v : A) r.push_back({v.at(0), v.at(1), v.at(2)});
  return r;
}

TSparseMatrix sparseOf(const TDenseMatrix& Dense) {
  TSparseMatrix m(Eigen::Index(Dense.size()), Eigen::Index(Dense.empty() ? 0 : Dense[0].size()));
  std::vector<Eigen::Triplet<double>> entries;
  for (size_t i = 0; i < Dense.size(); ++i)
    for (size_t j = 0; j < Dense[i].size(); ++j)
      if (Dense[i][j] != 0) entries.emplace_back(Eigen::Index(i), Eigen::Index(j), Dense[i][j]);
  m.setFromTriplets(entries.begin(), entries.end());
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Settlement norms: one table, both shapes. The three-level shape splits every plate into areas; where a plate
// without nodes is involved the two shapes differ and the table says so.

TEST(PFSolverNorm, SettlementNormsInBothShapes) {
  struct Case {
    const char* Name;
    TDoubleArray2 V1, V2;  // V1 = Sps and the relative base, V2 = Sgs
    double Abs, Rel2, Rel3, Smart;
  };
  const Case cases[] = {
      {"equal arrays", {{1, 2, 3}, {4, 5}}, {{1, 2, 3}, {4, 5}}, 0, 0, 0, 0},
      // Differences 1, NaN, 0.5: the NaN once replaced the maximum 1 and was replaced by 0.5, a norm half the
      // true gap; an undefined entry now keeps the norm NaN (never converged).
      {"NaN never hides the maximum", {{0, 0, 0}}, {{1, NaN, 0.5}}, NaN, NaN, NaN, NaN},
      {"NaN first", {{0, 0, 0}}, {{NaN, 1, 0.5}}, NaN, NaN, NaN, NaN},
      {"NaN last gives NaN", {{0, 0, 0}}, {{1, 0.5, NaN}}, NaN, NaN, NaN, NaN},
      // Without the first entry of the first plate the seeded norms have nothing to start from; the
      // relative norm fails for the node-less plate in two levels and skips it in three.
      {"missing first entry", {{}, {1}}, {{}, {2}}, NaN, NaN, 1, NaN},
      {"no plates", {}, {}, NaN, 0, 0, NaN},
      // Soil settles at least as much as the plate everywhere: the smart norm is 0.
      {"soil below plate", {{1, 2}, {0.5}}, {{1.5, 2.5}, {0.5}}, 0.5, 0.25, 0.25, 0},
      {"plate below soil", {{3, 1}, {0.5}}, {{1, 2}, {0.25}}, 2, 2.0 / 3, 2.0 / 3, 2},
      // The plates' greatest values 4 and 10 divide their own differences only.
      {"two plates", {{2, 4, 1}, {10}}, {{2, 5, 1}, {12}}, 2, 0.25, 0.25, 0},
      // The greatest value 0 leaves absolute differences.
      {"greatest value zero", {{0, -1}}, {{0.5, -1.25}}, 0.5, 0.5, 0.5, 0.25},
      // A plate lifted everywhere: the greatest value -2 divides by its magnitude, so the relative
      // differences 0.5 and 0.25 count (signed they were negative and never counted).
      {"negative greatest value", {{-2, -4, -3}}, {{-3, -4, -3.5}}, 1, 0.5, 0.5, 1},
  };
  for (const Case& c : cases) {
    const std::string name = c.Name;
    expectNorm(c.Abs, TPFSolverNorm::GetDiffAbsNorm(c.V1, c.V2), name + ", abs 2");
    expectNorm(c.Abs, TPFSolverNorm::GetDiffAbsNorm(inAreas(c.V1), inAreas(c.V2)), name + ", abs 3");
    expectNorm(c.Rel2, TPFSolverNorm::GetDiffRelNorm(c.V1, c.V2), name + ", rel 2");
    expectNorm(c.Rel3, TPFSolverNorm::GetDiffRelNorm(inAreas(c.V1), inAreas(c.V2)), name + ", rel 3");
    expectNorm(c.Smart, TPFSolverNorm::GetDiffSSmartNorm(c.V1, c.V2), name + ", smart 2");
    expectNorm(c.Smart, TPFSolverNorm::GetDiffSSmartNorm(inAreas(c.V1), inAreas(c.V2)), name + ", smart 3");
  }
}

TEST(PFSolverNorm, ShapeMismatchesRaiseWithTheirTexts) {
  const std::string outer = invalid("TPFSolverNorm.CheckArrays: Length(A) <> Length(B)");
  const std::string row = invalid("TPFSolverNorm.CheckArrays: Length(A[i]) <> Length(B[i])");
  const std::string inner = invalid("TPFSolverNorm.CheckArrays: Length(A[i][j]) <> Length(B[i][j])");
  const TDoubleArray2 a{{1, 2}, {3}};
  EXPECT_EQ(outer, invalidText([&] { TPFSolverNorm::GetDiffAbsNorm(a, TDoubleArray2{{1, 2}}); }));
  EXPECT_EQ(row, invalidText([&] { TPFSolverNorm::GetDiffRelNorm(a, TDoubleArray2{{1, 2}, {3, 4}}); }));
  EXPECT_EQ(row, invalidText([&] { TPFSolverNorm::GetDiffSSmartNorm(TDoubleArray2{{}}, TDoubleArray2{{1}}); }));
  const TDoubleArray3 b{{{1}, {2, 3}}};
  EXPECT_EQ(outer, invalidText([&] { TPFSolverNorm::GetDiffAbsNorm(b, TDoubleArray3{}); }));
  EXPECT_EQ(row, invalidText([&] { TPFSolverNorm::GetDiffRelNorm(b, TDoubleArray3{{{1}}}); }));
  EXPECT_EQ(inner, invalidText([&] { TPFSolverNorm::GetDiffSSmartNorm(b, TDoubleArray3{{{1}, {2}}}); }));
  // The first mismatch in index order decides: an inner length of plate 0 before the row count of plate 1.
  EXPECT_EQ(inner, invalidText([&] { TPFSolverNorm::CheckLengthOfArrays(TDoubleArray3{{{1}}, {{1}}},
                                                                      TDoubleArray3{{{1, 2}}, {}}); }));
}

// The contact residual of a pass, from closed forms: where the plate presses on a spring at least as stiff as
// the plate's mean one it is |Sp - Sg|; where it lifts with pressure left under it, that pressure over the mean
// bed coefficient; a released node and a node whose full step keeps its pressure add nothing.
TEST(PFSolverNorm, ContactResidualSeesThePressingAndTheLiftedNodes) {
  // Node pressures 100, 100, 50, 0 Pa on soil settling 10, 10, 10, 5 mm: the mean bed coefficient is
  // 250 / 0.03 Pa/m.
  const TDoubleArray2 ps{{100, 100, 50, 0}}, sgs{{0.01, 0.01, 0.01, 0.005}};
  const TDoubleArray2 ks{{1e4, 1e4, 5e3, 1}};
  const double mean = 250 / 0.03;
  struct Case {
    const char* Name;
    TDoubleArray2 Sps;
    double Expected;
  };
  const Case cases[] = {
      {"at the solution", {{0.01, 0.01, 0.01, -0.001}}, 0},
      // 2 mm into the soil at a node stiffer than the mean.
      {"pressing, plate below the soil", {{0.012, 0.01, 0.01, -0.001}}, 0.002},
      {"pressing, plate above the soil", {{0.01, 0.008, 0.01, -0.001}}, 0.002},
      // The third node's spring pulls: its 50 Pa go, and the 10 Pa it pulls with, over the mean bed coefficient.
      {"lifted with pressure left", {{0.01, 0.01, -0.002, -0.001}}, 60 / mean},

      // A released node that the plate presses again takes 1 Pa/m × Sp: nothing to speak of.
      {"released node pressed again", {{0.01, 0.01, 0.01, 0.003}}, 0.003 / mean},
  };
  for (const Case& c : cases) expectNorm(c.Expected, TPFSolverNorm::GetContactResidual(ps, ks, c.Sps, sgs), c.Name);
  // A spring made of a vanishing pressure over a vanishing settlement (a node at the edge of the contact) is as
  // stiff as the soil under its first load: the 0.1 mm it pulls the plate down counts though its pressure is
  // nothing (clipped, it counted 3e-17 m and the accepted state kept the pull).
  expectNorm(1e-4, TPFSolverNorm::GetContactResidual({{100, 1e-6}}, {{1e4, 3e7}}, {{0.01, -1e-4}}, {{0.01, 3e-14}}),
             "stiff spring of no pressure pulls");
  // A plate that presses nowhere has no contact to settle.
  EXPECT_EQ(0, TPFSolverNorm::GetContactResidual({{0, 0}}, {{1, 1}}, {{0.1, -0.1}}, {{0.01, 0.01}}));
  EXPECT_EQ(invalid("TPFSolverNorm.CheckArrays: Length(A[i]) <> Length(B[i])"),
            invalidText([&] { TPFSolverNorm::GetContactResidual(ps, ks, {{0.01}}, sgs); }));
}

// Vector norms: TVector3 arrays and two-level arrays of three entries give the same values.
TEST(PFSolverNorm, VectorNormsInBothShapes) {
  struct Case {
    const char* Name;
    TDoubleArray2 V1, V2;
    double Abs, Rel;
  };
  const Case cases[] = {
      {"equal", {{1, 2, 3}, {4, 5, 6}}, {{1, 2, 3}, {4, 5, 6}}, 0, 0},
      {"relative to V1", {{1, 2, 3}, {4, 5, 6}}, {{1, 2.5, 3}, {4, 5, 7}}, 1, 0.25},
      // A zero right-hand side entry keeps the absolute difference; here it is also the seed.
      {"zero entry", {{0, 2, 0}}, {{0.3, 2, 0}}, 0.3, 0.3},
      {"zero entry later", {{1, 0, 4}}, {{1, 0.3, 4}}, 0.3, 0.3},
      // A negative entry counts by its magnitude: 2 / 4.
      {"negative entry", {{1, -4, 1}}, {{1, -2, 1}}, 2, 0.5},
      // The seed is the first difference, not divided.
      {"undivided seed", {{10, 1, 1}}, {{12, 1, 1}}, 2, 2},
      {"NaN last", {{1, 1, 1}}, {{1, 2, NaN}}, NaN, NaN},
      {"NaN in the middle", {{1, 1, 1}}, {{3, NaN, 1.5}}, NaN, NaN},
  };
  for (const Case& c : cases) {
    const std::string name = c.Name;
    const auto v1 = asVectors(c.V1);
    const auto v2 = asVectors(c.V2);
    expectNorm(c.Abs, TPFSolverNorm::GetDiffVectorAbsNorm(v1, v2), name + ", abs vectors");
    expectNorm(c.Abs, TPFSolverNorm::GetDiffVectorAbsNorm(c.V1, c.V2), name + ", abs rows");
    expectNorm(c.Rel, TPFSolverNorm::GetDiffVectorRelNorm(v1, v2, v1), name + ", rel vectors");
    expectNorm(c.Rel, TPFSolverNorm::GetDiffVectorRelNorm(c.V1, c.V2, c.V1), name + ", rel rows");
  }
  // Different or zero lengths give NaN, never an exception; so do rows of different length.
  const std::vector<TVector3> one{{1, 2, 3}};
  const std::vector<TVector3> two{{1, 2, 3}, {4, 5, 6}};
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffVectorAbsNorm(one, two)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffVectorAbsNorm(std::vector<TVector3>{}, std::vector<TVector3>{})));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffVectorRelNorm(one, one, two)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffVectorRelNorm(TDoubleArray2{{1, 2}}, TDoubleArray2{{1}},
                                                             TDoubleArray2{{1, 2}})));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffVectorAbsNorm(TDoubleArray2{{}}, TDoubleArray2{{}})));
}

// ---------------------------------------------------------------------------------------------------------
// Residual norms against residuals worked out by hand.

// Rigid plates: plate 0 has K = [[2,1,0],[1,3,1],[0,1,4]], u = (1,2,3), K·u = (4,10,14), F = (4,10.5,13):
// residuals 0, -0.5, 1. Plate 1 has K = diag(10,20,30), u = (1,1,1), F = (12,25,30): residuals -2, -5, 0.
TEST(PFSolverNorm, SLAUNormsOfRigidPlates) {
  const std::vector<TMatrix3x3> k{{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}}, {{{10, 0, 0}, {0, 20, 0}, {0, 0, 30}}}};
  const std::vector<TVector3> u{{1, 2, 3}, {1, 1, 1}};
  const std::vector<TVector3> f{{4, 10.5, 13}, {12, 25, 30}};
  EXPECT_DOUBLE_EQ(5, TPFSolverNorm::GetSLAUDiffAbs(k, u, f));
  // 0.5/10.5, 1/13, 2/12, 5/25: the largest is 0.2.
  EXPECT_DOUBLE_EQ(0.2, TPFSolverNorm::GetSLAUDiffRel(k, u, f, {}));
  // First equations only: 0 and 2.
  EXPECT_DOUBLE_EQ(2, TPFSolverNorm::GetSLAUForceDiff(k, u, f));
  // One plate only.
  EXPECT_DOUBLE_EQ(1, TPFSolverNorm::GetSLAUDiffAbs({k[0]}, {u[0]}, {f[0]}));
  EXPECT_DOUBLE_EQ(1.0 / 13, TPFSolverNorm::GetSLAUDiffRel({k[0]}, {u[0]}, {f[0]}, {}));
  EXPECT_DOUBLE_EQ(0, TPFSolverNorm::GetSLAUForceDiff({k[0]}, {u[0]}, {f[0]}));
  // Too few matrices, or no plates: NaN.
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUDiffAbs({k[0]}, u, f)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUForceDiff(k, {}, {})));
}

// Finite-element plates: plate 0 is 6 × 6 (two nodes), 4 on the diagonal and -1 beside it; u = (1..6) gives
// K·u = (2,4,6,8,10,19), F = (2,4,6.5,8,10,19): one residual 0.5 in a moment row. Plate 1 is 3 × 3 with
// K = [[1,2,0],[0,1,0],[0,0,1]], u = (1,1,1), K·u = (3,1,1), F = (2.75,1,1): residual 0.25 in its force row.
TEST(PFSolverNorm, SLAUNormsOfFiniteElementPlates) {
  TDenseMatrix k0(6, TDenseVector(6, 0.0));
  for (size_t i = 0; i < 6; ++i) {
    k0[i][i] = 4;
    if (i > 0) k0[i][i - 1] = -1;
    if (i < 5) k0[i][i + 1] = -1;
  }
  const TDenseMatrix k1{{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<TSparseMatrix> k{sparseOf(k0), sparseOf(k1)};
  const TDoubleArray2 u{{1, 2, 3, 4, 5, 6}, {1, 1, 1}};
  const TDoubleArray2 f{{2, 4, 6.5, 8, 10, 19}, {2.75, 1, 1}};
  EXPECT_EQ((TDoubleArray{2, 4, 6, 8, 10, 19}), TPFSolverNorm::Multiply(k[0], u[0]));
  EXPECT_DOUBLE_EQ(0.5, TPFSolverNorm::GetSLAUDiffAbs(k, u, f));
  // 0.5/6.5 against 0.25/2.75.
  EXPECT_DOUBLE_EQ(0.25 / 2.75, TPFSolverNorm::GetSLAUDiffRel(k, u, f, {}));
  // The moment-row residual of plate 0 is not read.
  EXPECT_DOUBLE_EQ(0.25, TPFSolverNorm::GetSLAUForceDiff(k, u, f));
  EXPECT_DOUBLE_EQ(0, TPFSolverNorm::GetSLAUForceDiff({k[0]}, {u[0]}, {f[0]}));

  // A product that cannot be formed gives NaN; loads of another plate count raise like any shape mismatch.
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUDiffAbs({k[0]}, u, f)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUDiffAbs({k[1], k[0]}, u, f)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUForceDiff({k[1], k[0]}, u, f)));
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetSLAUDiffRel({TSparseMatrix(0, 6)}, {u[0]}, {f[0]}, {})));
  EXPECT_EQ(invalid("TPFSolverNorm.CheckArrays: Length(A) <> Length(B)"),
            invalidText([&] { TPFSolverNorm::GetSLAUDiffAbs(k, u, {f[0]}); }));
  EXPECT_EQ(invalid("TPFSolverNorm.Multiply: K.Cols <> Length(U)"),
            invalidText([&] { TPFSolverNorm::Multiply(k[0], u[1]); }));
}

// The sparse product forms the same sums as the dense one, bit for bit, on random finite data.
TEST(PFSolverNorm, SparseProductEqualsDenseProductBitForBit) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_real_distribution<double> fill(0, 1);
  auto value = [&] { return std::ldexp(mantissa(gen), exponent(gen)); };
  for (int trial = 0; trial < 50; ++trial) {
    const size_t n = 3 * (1 + size_t(trial % 12));
    const double density = 0.1 + 0.8 * fill(gen);
    TDenseMatrix dense(n, TDenseVector(n, 0.0));
    for (auto& row : dense)
      for (double& v : row)
        if (fill(gen) < density) v = value();
    TDenseVector u(n);
    for (double& v : u) v = value();
    const TDenseVector expected = TPFSolverSLAU::Multiply(dense, u);
    const TDoubleArray actual = TPFSolverNorm::Multiply(sparseOf(dense), u);
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i)
      ASSERT_EQ(std::bit_cast<uint64_t>(expected[i]), std::bit_cast<uint64_t>(actual[i]))
          << "trial " << trial << ", row " << i << ": " << expected[i] << " != " << actual[i];
  }
}

// ---------------------------------------------------------------------------------------------------------
// Progress

TEST(PFSolverNorm, ProgressFromNorms) {
  struct Case {
    const char* Name;
    double Eps;
    bool IsGrowing;
    std::vector<double> Norms, Progress;
  };
  const double p3 = 1 / std::log10(50.0);                              // 1e-3 from 1e-2 towards 2e-4
  const double p5 = (std::log10(5e-3) + 2) / (std::log10(2e-4) + 2);  // 5e-3 from 1e-2 towards 2e-4
  const Case cases[] = {
      {"first finite norm, then 1e-3", 2e-4, false, {1e-2, 1e-3}, {0, p3}},
      {"infinite and NaN norms", 2e-4, false, {Inf, NaN, 1e-2, Inf, 1e-3}, {0, 0, 0, 0, p3}},
      {"at or below the tolerance", 2e-4, false, {1e-2, 2e-4, 1e-5}, {0, 1, 1}},
      {"first norm already converged", 2e-4, false, {1e-4}, {1}},
      {"started converged, then grew", 2e-4, false, {2e-4, 1e-3}, {1, 0}},
      {"norm grows again", 2e-4, false, {1e-2, 1e-3, 5e-3, 2e-2, NaN}, {0, p3, p5, 0, 0}},
      {"growing progress never falls", 2e-4, true, {1e-2, 1e-3, 5e-3, 2e-2, NaN, 1e-4}, {0, p3, p3, p3, p3, 1}},
  };
  for (const Case& c : cases) {
    TNormProgress progress;
    for (size_t i = 0; i < c.Norms.size(); ++i)
      EXPECT_NEAR(c.Progress[i], progress.Next(c.Norms[i], c.Eps, c.IsGrowing), 1e-14) << c.Name << ", step " << i;
  }
  EXPECT_NEAR(0.58859, p3, 5e-6);
  // Reset starts a new solve.
  TNormProgress progress;
  progress.Next(1e-2, 2e-4, true);
  progress.Next(1e-4, 2e-4, true);
  progress.Reset();
  EXPECT_EQ(0, progress.Next(1e-3, 2e-4, true));
}

// ---------------------------------------------------------------------------------------------------------
// Iteration log

TEST(PFSolverNorm, LoggerWritesHeaderRowsAndMarks) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rv_pf_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "Log.txt").string();
  { std::ofstream(file) << "old text\n"; }

  TIterData first;
  first.Sps = {{{0.010, 0.012}}};
  first.Sgs = {{{0.011, 0.010}}};
  first.UVs = {{1, 2, 3}};
  first.UCoef = first.PCoef = 1;
  TIterData second;
  second.Sps = {{{0.0105, 0.0115}}};
  second.Sgs = {{{0.0105, 0.0110}}};
  second.KMs = {{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}}};
  second.FVs = {{4, 10.5, 13}};
  second.UCoef = 0.5;
  second.PCoef = 1;

  TPFSolverLogger log(file);
  log.Init();
  log.AddStep({first}, 0, 1, 1);
  log.AddStep({second, first}, 1, 1, 1);
  log.Free();

  const std::string header =
      "  #:    NormRel * |  NormAbs, mm * |     SLAUDiff, N/Nm * |     SLAUDiffRel, % * |   SLAUForceDiff, N * | "
      "Sg_min, mm | Sg_max, mm | Sp_min, mm | Sp_max, mm |      UCoef * |      PCoef *";
  const std::string rule(header.size(), '-');
  // Row 0: NormRel 0.002/0.012, NormAbs 2 mm, no previous solution (NaN), every norm marked as the first.
  // Row 1: smaller settlement norms (no mark), SLAU norms against row 0's NaN (marked): residuals 0, -0.5, 1
  // give 1.0, 1/13 = 7.7 % and 0.0; UCoef 0.5 differs from 1 (marked).
  const std::vector<std::string> expected{
      "**** Расчёт ****",
      header,
      rule,
      "  0:      0.167 * |         2.00 * |                nan * |                nan * |                nan * | "
      "      10.0 |       11.0 |       10.0 |       12.0 |     1.0000   |     1.0000  ",
      "  1:      0.043   |         0.50   |                1.0 * |                7.7 * |                0.0 * | "
      "      10.5 |       11.0 |       10.5 |       11.5 |     0.5000 * |     1.0000  ",
      rule,
      "**** Конец расчёта ****",
  };
  EXPECT_EQ(expected, log.GetLines());

  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string joined;
  for (const std::string& line : expected) joined += line + "\n";
  EXPECT_EQ(joined, text.str());
  std::filesystem::remove_all(dir);

  // The solver's log lies in the running program's folder.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ((self.parent_path() / "Log.txt").string(), PFSolverLogFileName());
}

// The older per-area records: their two norms over the areas, and their log row without residual norms.
TEST(PFSolverNorm, OldPerAreaNormsAndTheirLogRow) {
  auto record = [](TDoubleArray Sps, TDoubleArray Sgs) {
    TIterDataOld d;
    d.Sps = std::move(Sps);
    d.Sgs = std::move(Sgs);
    return d;
  };
  const std::vector<TIterDataOld> first = {record({0.010, 0.012}, {0.011, 0.010}), record({0.020}, {0.017})};
  const std::vector<TIterDataOld> second = {record({0.0105, 0.0115}, {0.0105, 0.0110}), record({0.018}, {0.0175})};
  // Largest |Sg - Sp|: 3 mm in the second area; relative to each area's greatest plate settlement: 2/12 in the
  // first area beats 3/20 in the second.
  EXPECT_NEAR(TPFSolverNorm::GetDiffSAbsNorm__Old(first), 0.003, 1e-15);
  EXPECT_NEAR(TPFSolverNorm::GetDiffSRelNorm__Old(first), 0.002 / 0.012, 1e-12);
  EXPECT_TRUE(std::isnan(TPFSolverNorm::GetDiffSAbsNorm__Old({})));
  EXPECT_EQ(TPFSolverNorm::GetDiffSAbsNorm__Old({record({1, 2}, {1, 2})}), 0);
  EXPECT_EQ(test::invalidText([&] { TPFSolverNorm::GetDiffSAbsNorm__Old({record({1, 2}, {1})}); }),
            test::invalid("TPFSolverNorm.CheckArrays: Length(A[i]) <> Length(B[i])"));

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rv_pf_log_old_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TPFSolverLogger log((dir / "Log.txt").string());
  log.Init();
  log.AddStep__Old({}, 0, 1, 1, 1, 1);
  log.AddStep__Old(first, 0, 0.5, 1, 1, 1);
  log.AddStep__Old(second, 1, 1, 1, 1, 1);
  const std::vector<std::string> rows(log.GetLines().begin() + 3, log.GetLines().end());
  const std::vector<std::string> expected{
      "  0:      0.167 * |         3.00 * |                nan * |                nan * |                nan * | "
      "      10.0 |       17.0 |       10.0 |       20.0 |     0.5000 * |     1.0000  ",
      "  1:      0.043   |         0.50   |                nan * |                nan * |                nan * | "
      "      10.5 |       17.5 |       10.5 |       18.0 |     1.0000   |     1.0000  ",
  };
  EXPECT_EQ(rows, expected);
  std::filesystem::remove_all(dir);
}
