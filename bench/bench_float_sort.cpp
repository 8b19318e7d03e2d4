// Sorting, index sorting and duplicate removal of the float helper on large arrays (with and without NaN),
// and the grouping of 1D ranges.
#include <benchmark/benchmark.h>

#include <limits>
#include <random>

#include "Common.Geometry.Light.Procs.h"
#include "Common.Helper.Float.h"

using namespace common;

namespace {

std::vector<double> randomValues(size_t n, bool withNaN) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> u(0, int(n));
  std::vector<double> values(n);
  for (auto& v : values) v = (withNaN && u(rng) % 50 == 0) ? std::numeric_limits<double>::quiet_NaN() : u(rng);
  return values;
}

void BM_Sort(benchmark::State& state) {
  const auto values = randomValues(size_t(state.range(0)), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(TFloatHelper::Sort(values, true));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Sort)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Complexity();

void BM_SortIndices(benchmark::State& state) {
  const auto values = randomValues(size_t(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(TFloatHelper::SortIndices(values, false));
}
BENCHMARK(BM_SortIndices)->Arg(1000)->Arg(100000);

void BM_DeleteDuplicates(benchmark::State& state) {
  const auto values = randomValues(size_t(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(TFloatHelper::DeleteDuplicates(values));
}
BENCHMARK(BM_DeleteDuplicates)->Arg(1000)->Arg(100000);

// A chain of overlapping ranges: one group grown one member per pass.
void BM_RangeChain(benchmark::State& state) {
  std::vector<TRange1> ranges;
  for (int64_t i = 0; i < state.range(0); ++i) ranges.push_back(TRange1::Make(double(i), i + 1.5));
  for (auto _ : state) benchmark::DoNotOptimize(TGeometryOperations::GetRangeIntersections(ranges));
}
BENCHMARK(BM_RangeChain)->Arg(100)->Arg(1000);

}  // namespace
