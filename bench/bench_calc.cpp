// The calculation end to end on the reference job B1k (the synthetic raft of about 10^3 nodes as a finite-element
// plate, on 200 jet columns taken as piles, and on the same field as a conditional foundation): the scheme check
// and the driver's whole Execute, timed for 1, 2, 4 and 8 worker threads up to the machine's cores. Each run
// also gives the SHA-256 of the canonical results text; a run whose text differs from the single-threaded run of
// its job is reported as an error, so the figures come with the proof that the thread count changes nothing.
// The CPU column is the whole process's CPU time (every thread), beside the wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "RuvoltCore.Results.Dump.h"
#include "Sha256.h"
#include "SyntheticProject.h"

namespace {

using common::IPtr;
using common::Supports;
using bench::TSyntheticVariant;

std::map<TSyntheticVariant, std::string> singleThreadedSha;

void calc(benchmark::State& State, TSyntheticVariant Variant, int32_t Threads) {
  const IPtr<core::IRuvoltProjectExt> project = bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, Variant);
  project->SetWorkerCount(Threads);
  const IPtr<common::IExecutorController> executor = project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  for (auto _ : State) {
    solver->Check();
    executor->Execute();
  }
  project->SetWorkerCount(0);
  const IPtr<core::IResults> results = project->GetResults();
  if (!results->GetIsValid() || results->GetCalcResult() != core::crValid) {
    State.SkipWithError(("the calculation did not end valid: " + solver->GetErrorText()).c_str());
    return;
  }
  const std::string sha = bench::Sha256Hex(core::DumpResults(results));
  if (Threads == 1) singleThreadedSha[Variant] = sha;
  const auto first = singleThreadedSha.find(Variant);
  State.SetLabel("sha256 " + sha.substr(0, 16));
  if (first != singleThreadedSha.end()) {
    State.counters["same_as_1_thread"] = first->second == sha ? 1 : 0;
    if (first->second != sha) State.SkipWithError("the results differ from those of one thread");
  }
  int64_t nodes = 0;
  for (int32_t a = 0; a < results->GetAreaCount(); ++a) nodes += results->GetArea(a)->GetMesh()->GetPointCount();
  State.counters["nodes"] = double(nodes);
  State.counters["threads"] = Threads;
}

const bool Registered = [] {
  const int32_t cores = int32_t(std::max(1u, std::thread::hardware_concurrency()));
  for (const TSyntheticVariant variant : {TSyntheticVariant::FE, TSyntheticVariant::P200, TSyntheticVariant::JETCF})
    for (const int32_t threads : {1, 2, 4, 8}) {
      if (threads > cores) continue;
      const std::string name = std::string("BM_Calc/B1k/") + bench::SyntheticVariantName(variant) +
                               "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), calc, variant, threads)
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    }
  return true;
}();

}  // namespace
