// The calculation's stages before the solvers (calculation geometry and meshing) on the synthetic raft, at its
// three sizes in one run: B1k and B10k always, B100k with RUVOLT_BENCH_LARGE=1. Counters per size: mesh nodes
// and seconds; and the time ratio of each size to the one ten times smaller (about 10 for a linear cost).
// Argument: the variant (0 FE, 3 P200: the raft on 200 piles, whose positions become mesh nodes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "SyntheticProject.h"

namespace {

using bench::TSyntheticSize;
using bench::TSyntheticVariant;

bool isLargeRun() {
  const char* large = std::getenv("RUVOLT_BENCH_LARGE");
  return large && std::string(large) == "1";
}

void BM_Preprocess(benchmark::State& state) {
  const auto variant = TSyntheticVariant(state.range(0));
  std::vector<TSyntheticSize> sizes{TSyntheticSize::B1k, TSyntheticSize::B10k};
  if (isLargeRun()) sizes.push_back(TSyntheticSize::B100k);
  std::vector<double> seconds(sizes.size(), 0);
  std::vector<bench::TPreprocessCounts> counts(sizes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      // The project is built outside the timing; only the two stages count.
      state.PauseTiming();
      const auto project = bench::MakeSyntheticProject(sizes[i], variant);
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      counts[i] = bench::RunPreprocess(project);
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string name = bench::SyntheticSizeName(sizes[i]);
    seconds[i] /= double(state.iterations());
    state.counters["nodes_" + name] = double(counts[i].NodeCount);
    state.counters["s_" + name] = seconds[i];
    if (i > 0) state.counters["ratio_" + name] = seconds[i] / seconds[i - 1];
  }
}
BENCHMARK(BM_Preprocess)
    ->Arg(int64_t(TSyntheticVariant::FE))
    ->Arg(int64_t(TSyntheticVariant::P200))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
