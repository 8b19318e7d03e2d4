// Dense Gauss elimination of the plate solver's stiffness-like systems (diagonally dominant, no pivoting).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "Common.Math.SLAU.h"

namespace {

void denseGaussSolve(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> dist(-1, 1);
  common::TDenseMatrix A(n, common::TDenseVector(n));
  common::TDenseVector b(n);
  for (size_t i = 0; i < n; ++i) {
    double sum = 0;
    // The sum includes the diagonal's own draw, which is then overwritten. A first row of 0.5,
    // -0.3, 0.2 sums to 1.0 and gets the diagonal 2.0 against 0.5 beside it, so elimination needs
    // no row exchange.
    for (size_t j = 0; j < n; ++j) sum += std::fabs(A[i][j] = dist(gen));
    A[i][i] = sum + 1;
    b[i] = dist(gen);
  }
  for (auto _ : state) {
    // Every iteration solves the same A and b, so timings are comparable only while GaussSolve
    // leaves both unchanged.
    common::TDenseVector x = common::SLAUSolver().GaussSolve(A, b);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetComplexityN(int64_t(n));
}

}  // namespace

BENCHMARK(denseGaussSolve)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);
