// The calculation end to end on the reference job B1k (the synthetic raft of about 10^3 nodes as a finite-element
// plate, on 200 jet columns taken as piles, and on the same field as a conditional foundation): the scheme check
// and the driver's whole Execute, timed for 1, 2, 4 and 8 worker threads up to the machine's cores. Each run
// also gives the SHA-256 of the canonical results text; a run whose text differs from the single-threaded run of
// its job is reported as an error, so the figures come with the proof that the thread count changes nothing.
// The CPU column is the whole process's CPU time (every thread), beside the wall time.
// RUVOLT_BENCH_LARGE=1 adds BM_CalcFE/side:<mm>/threads:1: the FE job on one thread with the raft meshed at
// side sizes from B1k's 1.66 m down to 0.83 m (about 1.2, 1.7, 2.4 and 4.8 thousand nodes), for the growth of
// the job with its mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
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

// SideSize > 0 meshes the raft at that side size (m) instead of B1k's.
void calc(benchmark::State& State, TSyntheticVariant Variant, int32_t Threads, double SideSize) {
  const IPtr<core::IRuvoltProjectExt> project = bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, Variant);
  if (SideSize > 0) project->GetSettings()->GetMesh()->SetSideSize(SideSize);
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
  if (Threads == 1 && SideSize == 0) singleThreadedSha[Variant] = sha;
  const auto first = singleThreadedSha.find(Variant);
  State.SetLabel("sha256 " + sha.substr(0, 16));
  if (first != singleThreadedSha.end() && SideSize == 0) {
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
      benchmark::RegisterBenchmark(name.c_str(), calc, variant, threads, 0.0)
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    }
  if (std::getenv("RUVOLT_BENCH_LARGE"))
    for (const double side : {1.66, 1.4, 1.17, 0.83}) {
      const std::string name = "BM_CalcFE/side:" + std::to_string(int32_t(std::lround(side * 1000))) + "/threads:1";
      benchmark::RegisterBenchmark(name.c_str(), calc, TSyntheticVariant::FE, 1, side)
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
    }
  return true;
}();

}  // namespace
