// Residual norms of finite-element plates: one sparse matrix per plate (a triangle mesh gives each node six
// neighbours, so a row holds 21 entries), against the dense product of the same system where that still fits.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "RuvoltCore.Solver.PlateFoundation.Norm.h"
#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"

using namespace core;

namespace {

// A plate meshed as an n × n grid of nodes with one diagonal per cell: node (i, j) is coupled with itself and
// (i±1, j), (i, j±1), (i+1, j+1), (i-1, j-1); three degrees of freedom per node, diagonally dominant values.
struct TPlateSystem {
  TSparseMatrix K;
  TDoubleArray U;
  TDoubleArray F;
};

TPlateSystem makePlate(int n) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> value(-1, 1);
  const int nodes = n * n;
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(size_t(nodes) * 63);
  const int di[] = {0, 1, -1, 0, 0, 1, -1};
  const int dj[] = {0, 0, 0, 1, -1, 1, -1};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < 7; ++k) {
        const int ii = i + di[k];
        const int jj = j + dj[k];
        if (ii < 0 || jj < 0 || ii >= n || jj >= n) continue;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            entries.emplace_back(3 * (i * n + j) + a, 3 * (ii * n + jj) + b, k == 0 && a == b ? 50 : value(gen));
      }
  TPlateSystem s;
  s.K.resize(3 * nodes, 3 * nodes);
  s.K.setFromTriplets(entries.begin(), entries.end());
  s.U.resize(size_t(3 * nodes));
  for (double& v : s.U) v = value(gen);
  s.F = TPFSolverNorm::Multiply(s.K, s.U);
  for (double& v : s.F) v += 1e-3 * value(gen);
  return s;
}

void setCounters(benchmark::State& state, const TPlateSystem& s) {
  state.counters["nodes"] = double(s.U.size() / 3);
  state.counters["nonzeros"] = double(s.K.nonZeros());
  state.counters["matrix_MB"] = double(s.K.nonZeros()) * (sizeof(double) + sizeof(int)) / 1e6;
  state.counters["dense_MB"] = double(s.U.size()) * double(s.U.size()) * sizeof(double) / 1e6;
}

void BM_SLAUDiffAbsSparse(benchmark::State& state) {
  const TPlateSystem s = makePlate(int(state.range(0)));
  const std::vector<TSparseMatrix> k{s.K};
  const TDoubleArray2 u{s.U}, f{s.F};
  for (auto _ : state) benchmark::DoNotOptimize(TPFSolverNorm::GetSLAUDiffAbs(k, u, f));
  setCounters(state, s);
}
BENCHMARK(BM_SLAUDiffAbsSparse)->Arg(32)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond);

void BM_SLAUDiffRelSparse(benchmark::State& state) {
  const TPlateSystem s = makePlate(int(state.range(0)));
  const std::vector<TSparseMatrix> k{s.K};
  const TDoubleArray2 u{s.U}, f{s.F};
  for (auto _ : state) benchmark::DoNotOptimize(TPFSolverNorm::GetSLAUDiffRel(k, u, f, f));
  setCounters(state, s);
}
BENCHMARK(BM_SLAUDiffRelSparse)->Arg(32)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond);

// The dense product of the same system: (3N)² entries, only for the small plate.
void BM_DenseProduct(benchmark::State& state) {
  const TPlateSystem s = makePlate(int(state.range(0)));
  TDenseMatrix k(size_t(s.K.rows()), TDenseVector(size_t(s.K.cols()), 0.0));
  for (Eigen::Index i = 0; i < s.K.rows(); ++i)
    for (TSparseMatrix::InnerIterator it(s.K, i); it; ++it) k[size_t(i)][size_t(it.col())] = it.value();
  for (auto _ : state) benchmark::DoNotOptimize(TPFSolverSLAU::Multiply(k, s.U));
  setCounters(state, s);
}
BENCHMARK(BM_DenseProduct)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
