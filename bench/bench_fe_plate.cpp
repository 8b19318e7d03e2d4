// The finite-element plate solver on the 60 × 40 m raft of the synthetic projects: one plate iteration without
// the soil (element spring matrices, assembly through the scatter map, numeric factorisation, solve, residual)
// against the sparse factorisation and solve of the same matrix alone. Variants: no piles, 200 single piles
// (LDLᵀ), 200 piles in a cluster (LU). Counters: nodes, symbolic analyses, peak resident memory.
// RUVOLT_BENCH_LARGE=1 adds the 1e5-node raft. BM_FEPlatePileGroup: the B10k plate on pile groups of 200 and
// 1 881 columns, timed against the dense inverse of the group's own n × n matrix in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseLU>

#include "support/ProcessMemory.h"
#include "Common.Math.SLAU.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.FEPlate.h"
#include "SyntheticProject.h"

namespace {

using namespace core;
using common::IPtr;
using common::Supports;

enum TPiles { pilesNone, pilesSingle, pilesCluster };

using bench::PeakRssMB;

struct TCase {
  IPtr<IRuvoltProjectExt> Project;
  IPtr<TFPSolver> Solver;
  TDoubleArray2 Kgs;
  int32_t Nodes = 0;
};

TCase makeCase(bench::TSyntheticSize Size, TPiles Piles, bench::TSyntheticPileGrid Grid = {}) {
  TCase c;
  c.Project = bench::MakeSyntheticProject(Size, Piles == pilesNone ? bench::TSyntheticVariant::FE : bench::TSyntheticVariant::P200,
                                          Piles == pilesCluster ? pctCluster : pctSingle, Grid);
  bench::RunPreprocess(c.Project);
  const auto results = Supports<IResultsEditable>(c.Project->GetResults());
  const auto plate = Supports<IInnerResultsPlate>(results->GetPlateList()->AddNew());
  plate->SetPlateType(ptFiniteElement);
  std::vector<int32_t> areas;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a)
    if (results->GetArea(a)->GetGeometry()->GetPlateIndex() == 0) areas.push_back(a);
  plate->GetPreCalcE()->SetAreaIDCount(int32_t(areas.size()));
  for (size_t i = 0; i < areas.size(); ++i) plate->GetPreCalcE()->SetAreaID(int32_t(i), areas[i]);
  // The plate here gets no loads of its own (its load vector is zero): its resultant must say so, or the
  // solver refuses the plate for a load lost on the way to the mesh.
  plate->GetPreCalcE()->SetFz0(0);
  plate->UnionAreasToPlate(IPtr<IResults>(results));
  if (Piles != pilesNone) {
    const IPtr<IResultsPileList> all = plate->GetPiles();
    for (int32_t a : areas) {
      const IPtr<IResultsArea> area = results->GetArea(a);
      const IPtr<IResultsMesh> mesh = area->GetMesh();
      const int32_t count = mesh->GetSpecialVertexCount();
      for (int32_t i = 0; i < count; ++i) {
        const auto pile = Supports<IResultsPileEditable>(area->GetPiles()->AddNew(mesh, 0, 0, 0));
        if (Piles == pilesSingle) {
          pile->SetPileCount(1);
          pile->SetPileData(0, i, 8e7);
        } else {
          pile->SetPileCount(count);
          for (int32_t j = 0; j < count; ++j) pile->SetPileData(j, j, i == j ? 8e7 : -2e5 / (1 + std::abs(i - 2 * j)));
        }
        all->Add(pile);
      }
    }
  }
  const auto settings = c.Project->GetSettings();
  c.Solver = common::Make<TFPSolver>(c.Project->GetModel(), IPtr<IResults>(results), IPtr<ISolverSoilFoundation>(),
                                     settings, settings->GetDebug(), settings->GetCalc());
  const int32_t ids[] = {0};
  c.Solver->PrepareSolve(ids, 1);
  const IPtr<IResultsMesh> mesh = plate->GetMesh();
  c.Nodes = mesh->GetPointCount();
  // Bed coefficients as a soil would store them: varying over the plan.
  c.Kgs.assign(1, TDoubleArray(size_t(c.Nodes)));
  for (int32_t n = 0; n < c.Nodes; ++n) {
    const common::TLPoint p = mesh->GetPoint(n);
    c.Kgs[0][size_t(n)] = 20e6 * (1 + 0.3 * std::sin(p.X / 7) * std::cos(p.Y / 5));
  }
  return c;
}

bench::TSyntheticSize sizeOf(int64_t Index) {
  return Index == 0 ? bench::TSyntheticSize::B1k : Index == 1 ? bench::TSyntheticSize::B10k : bench::TSyntheticSize::B100k;
}

void BM_FEPlateIterate(benchmark::State& State) {
  TCase c = makeCase(sizeOf(State.range(0)), TPiles(State.range(1)));
  for (auto _ : State) {
    TFPIterData r = c.Solver->IterateWithBedCoefficients(c.Kgs);
    benchmark::DoNotOptimize(r.UVs[0].data());
  }
  State.counters["nodes"] = c.Nodes;
  State.counters["analyses"] = c.Solver->GetAnalysisCount();
  State.counters["ldlt"] = c.Solver->GetIsSymmetricSolves()[0] ? 1 : 0;
  State.counters["peakRSS_MB"] = PeakRssMB();
}

// The factorisation and solve of the same matrix by the sparse library alone, analysis outside the loop.
void BM_EigenAlone(benchmark::State& State) {
  TCase c = makeCase(sizeOf(State.range(0)), TPiles(State.range(1)));
  const TFPIterData r = c.Solver->IterateWithBedCoefficients(c.Kgs);
  const TSparseMatrix& km = r.KMs[0];
  const Eigen::Map<const Eigen::VectorXd> rhs(r.FVs[0].data(), Eigen::Index(r.FVs[0].size()));
  const Eigen::SparseMatrix<double> cm = km;
  if (c.Solver->GetIsSymmetricSolves()[0]) {
    Eigen::SimplicialLDLT<TSparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt;
    ldlt.analyzePattern(km);
    for (auto _ : State) {
      ldlt.factorize(km);
      Eigen::VectorXd x = ldlt.solve(rhs);
      benchmark::DoNotOptimize(x.data());
    }
  } else {
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
    lu.analyzePattern(cm);
    for (auto _ : State) {
      lu.factorize(cm);
      Eigen::VectorXd x = lu.solve(rhs);
      benchmark::DoNotOptimize(x.data());
    }
  }
  State.counters["nodes"] = c.Nodes;
  State.counters["nnz"] = double(km.nonZeros());
}

void arguments(benchmark::internal::Benchmark* B) {
  const char* large = std::getenv("RUVOLT_BENCH_LARGE");
  const int64_t sizes = large && std::string(large) == "1" ? 3 : 2;
  for (int64_t s = 0; s < sizes; ++s)
    for (int64_t p : {pilesNone, pilesSingle, pilesCluster}) B->Args({s, p});
  B->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

// Process CPU time, s (the solve may use more than one thread).
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// One plate iteration on a pile group of Columns × Rows columns, and the dense inverse that gives a group its
// n × n matrix (the pile stage's own cost, which grows as n³) on a matrix of the same size. ratio: the plate
// iteration over the inverse, CPU time. Run each size in a process of its own for its peak memory.
void BM_FEPlatePileGroup(benchmark::State& State) {
  const bench::TSyntheticPileGrid grid{int32_t(State.range(0)), int32_t(State.range(1))};
  const size_t n = size_t(grid.Columns * grid.Rows);
  double t0 = 0, inverseS = 0;
  {
    // Freed before the plate is made, so that the peak memory is the calculation's own.
    common::TDenseMatrix f(n, common::TDenseVector(n));
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) f[i][j] = i == j ? 1.25e-8 : 2e-10 / (1 + double(i > j ? i - j : j - i) + 0.5 * double(j));
    t0 = cpuSeconds();
    const common::TDenseMatrix inverse = common::SLAUSolver().GaussInverse(f);
    inverseS = cpuSeconds() - t0;
    benchmark::DoNotOptimize(inverse.data());
  }
  TCase c = makeCase(bench::TSyntheticSize::B10k, pilesCluster, grid);
  const double setupMB = PeakRssMB();
  double plateS = 0;
  for (auto _ : State) {
    t0 = cpuSeconds();
    TFPIterData r = c.Solver->IterateWithBedCoefficients(c.Kgs);
    plateS = cpuSeconds() - t0;
    benchmark::DoNotOptimize(r.UVs[0].data());
  }
  State.counters["piles"] = double(n);
  State.counters["nodes"] = c.Nodes;
  State.counters["inverse_s"] = inverseS;
  State.counters["plate_s"] = plateS;
  State.counters["ratio"] = plateS / inverseS;
  State.counters["setup_peakRSS_MB"] = setupMB;
  State.counters["peakRSS_MB"] = PeakRssMB();
}

BENCHMARK(BM_FEPlateIterate)->Apply(arguments);
BENCHMARK(BM_FEPlatePileGroup)->Args({20, 10})->Args({57, 33})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EigenAlone)->Apply(arguments);

}  // namespace
