// The soil-foundation solver on the rafts of the synthetic projects with the real stress service, its snapshot
// and the worker pool: the first and a later SolvePlate (new contact pressures) timed apart for 1, 2, 4 and 8
// threads, with the efficiency T1/(p·Tp), the ratio later/first, the initial-load kernel terms of the later
// solve against the first's, and how long a stop takes to return during a solve on all cores. The misses of
// the snapshot: its passes over the loaded triangles for two levels or fewer (a node's depth list did not hold
// the levels asked, or a short profile), whose lanes go over triangles: "short_passes_first/later" of all
// "passes_first/later", and their share of the kernel terms, "short_terms_share_first/later". Single-threaded,
// the solve against its model: "model_ratio_first/later" is the time over all its kernel terms ("terms_*") at
// the bare loop's nanoseconds per term ("bare_ns_per_term", the loop of bench_stress, four lanes, timed in the
// same run); "lanes" is the width of the variant that ran. "snapshot_s": the snapshot a later solve takes
// before its parallel part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <thread>
#include <tuple>

#include "BareKernel.h"
#include "Common.WorkerPool.h"
#include "RuvoltCore.Solver.Jet.h"
#include "RuvoltCore.Solver.Soil.Foundation.h"
#include "RuvoltCore.Solver.Stress.Snapshot.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticProject.h"

namespace {

using namespace core;
using common::IPtr;
using common::Supports;
using TClock = std::chrono::steady_clock;

bench::TSyntheticSize sizeOf(int64_t Index) {
  return Index == 0 ? bench::TSyntheticSize::B1k : bench::TSyntheticSize::B10k;
}

IPtr<IRuvoltProjectExt>& projectOf(int64_t Index) {
  static std::map<int64_t, IPtr<IRuvoltProjectExt>> projects;
  IPtr<IRuvoltProjectExt>& project = projects[Index];
  if (!project) {
    project = bench::MakeSyntheticProject(sizeOf(Index), bench::TSyntheticVariant::FE);
    bench::RunPreprocess(project);
    bench::FillSyntheticStressInputs(project);
  }
  return project;
}

// A new solver over a new stress service (nothing kept from earlier runs), the raft's nodes forgotten.
IPtr<TSolverSoilFoundation> freshSolver(const IPtr<IRuvoltProjectExt>& Project, IPtr<TSolverStress>& Stress) {
  const IPtr<IResultsEditable> results = Supports<IResultsEditable>(Project->GetResults());
  for (int32_t a = 0; a < results->GetAreaCount(); ++a)
    Supports<IResultsSoilEditable>(results->GetArea(a)->GetSoil())->GetSoilNodeList()->SetCount(0);
  bench::FillSyntheticStressInputs(Project);
  Stress = common::Make<TSolverStress>(Project->GetModel(), Project->GetResults(), Project->GetSettings());
  return common::Make<TSolverSoilFoundation>(Project->GetModel(), results, Project->GetCalculatedData(),
                                             Project->GetSettings(), Stress);
}

double secondsSince(TClock::time_point Start) { return std::chrono::duration<double>(TClock::now() - Start).count(); }

std::map<int64_t, std::pair<double, double>> singleThreaded;  // size → first, later (s)

// RV_STRESS_LANES=sse2|avx2|avx512 runs the passes of that variant (the processor's widest by default).
void setLanesFromEnvironment() {
  const char* value = std::getenv("RV_STRESS_LANES");
  const std::string name = value ? value : "";
  TSolverStressSnapshot::SetLanes(name == "sse2" ? slSSE2 : name == "avx2" ? slAVX2 : name == "avx512" ? slAVX512 : slAuto);
}

int32_t lanesInUse() {
  const TStressLanes lanes = TSolverStressSnapshot::GetLanesInUse();
  return lanes == slAVX512 ? 8 : lanes == slAVX2 ? 4 : 2;
}

void BM_SoilFoundationSolve(benchmark::State& State) {
  const int64_t size = State.range(0);
  const auto threads = int32_t(State.range(1));
  common::SetWorkerCount(threads);
  setLanesFromEnvironment();
  const IPtr<IRuvoltProjectExt> project = projectOf(size);
  double first = 0, later = 0, termRatio = 0, snapshot = 0;
  int32_t nodes = 0;
  using TPassCounts = TSolverStressSnapshot::TPassCounts;
  TPassCounts firstPasses, laterPasses;
  const auto since = [](const TPassCounts& From) {
    const TPassCounts now = TSolverStressSnapshot::GetPassCounts();
    return TPassCounts{now.Passes - From.Passes, now.ShortPasses - From.ShortPasses, now.Terms - From.Terms,
                       now.ShortTerms - From.ShortTerms};
  };
  for (auto _ : State) {
    IPtr<TSolverStress> stress;
    const auto solver = freshSolver(project, stress);
    TPassCounts mark = TSolverStressSnapshot::GetPassCounts();
    auto start = TClock::now();
    if (!solver->SolvePlate(0, false)) State.SkipWithError("the first solve stopped");
    first = secondsSince(start);
    firstPasses = since(mark);
    mark = TSolverStressSnapshot::GetPassCounts();
    const int64_t firstTerms = stress->GetInitialLoadTermCount();
    // The plate solver's next pressures.
    bench::FillSyntheticStressInputs(project, 1.05);
    start = TClock::now();
    if (!solver->SolvePlate(0, false)) State.SkipWithError("the later solve stopped");
    later = secondsSince(start);
    laterPasses = since(mark);
    // The snapshot a later solve starts with, on one thread, taken on its own.
    start = TClock::now();
    benchmark::DoNotOptimize(stress->TakeSnapshot());
    snapshot = secondsSince(start);
    termRatio = double(stress->GetInitialLoadTermCount() - firstTerms) / double(firstTerms);
    nodes = project->GetResults()->GetArea(0)->GetSoil()->GetSoilNodeCount();
  }
  if (threads == 1) singleThreaded[size] = {first, later};
  State.counters["nodes"] = nodes;
  State.counters["lanes"] = lanesInUse();
  State.counters["first_s"] = first;
  State.counters["later_s"] = later;
  State.counters["snapshot_s"] = snapshot;
  State.counters["later_over_first"] = later / first;
  State.counters["init_terms_later_over_first"] = termRatio;
  for (const auto& [name, counts] : {std::pair{"first", firstPasses}, std::pair{"later", laterPasses}}) {
    State.counters[std::string("passes_") + name] = double(counts.Passes);
    State.counters[std::string("short_passes_") + name] = double(counts.ShortPasses);
    State.counters[std::string("short_terms_share_") + name] =
        counts.Terms > 0 ? double(counts.ShortTerms) / double(counts.Terms) : 0;
  }
  // The model of a single-threaded solve: its kernel terms at the bare loop's speed, timed now.
  if (threads == 1) {
    const double bare = bench::BareNsPerTerm(400000000);
    State.counters["bare_ns_per_term"] = bare;
    for (const auto& [name, seconds, counts] :
         {std::tuple{"first", first, firstPasses}, std::tuple{"later", later, laterPasses}}) {
      State.counters[std::string("terms_") + name] = double(counts.Terms);
      State.counters[std::string("model_ratio_") + name] = seconds * 1e9 / (double(counts.Terms) * bare);
    }
  }
  if (singleThreaded.count(size)) {
    State.counters["efficiency_first"] = singleThreaded[size].first / (threads * first);
    State.counters["efficiency_later"] = singleThreaded[size].second / (threads * later);
  }
  common::SetWorkerCount(0);
}

// A stop during the first solve on all cores, asked after a quarter of the solve's expected time.
void BM_SoilFoundationStop(benchmark::State& State) {
  const int64_t size = State.range(0);
  common::SetWorkerCount(0);
  const IPtr<IRuvoltProjectExt> project = projectOf(size);
  double latency = 0;
  for (auto _ : State) {
    IPtr<TSolverStress> stress;
    const auto solver = freshSolver(project, stress);
    TClock::time_point asked, returned;
    bool result = true;
    std::thread worker([&] {
      result = solver->SolvePlate(0, false);
      returned = TClock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(size == 0 ? 100 : 2000));
    asked = TClock::now();
    solver->Stop();
    worker.join();
    latency = std::chrono::duration<double>(returned - asked).count();
    if (result) State.SkipWithError("the solve ended before the stop");
  }
  State.counters["stop_latency_s"] = latency;
  State.counters["threads"] = common::GetWorkerCount();
}

// Each first argument with 1, 2, 4 and 8 threads up to the machine's cores, one iteration each.
void withThreads(benchmark::internal::Benchmark* B, std::initializer_list<int64_t> Firsts) {
  const int32_t cores = int32_t(std::max(1u, std::thread::hardware_concurrency()));
  for (int64_t first : Firsts)
    for (int64_t p : {1, 2, 4, 8})
      if (p <= cores) B->Args({first, p});
  B->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

void solveArguments(benchmark::internal::Benchmark* B) { withThreads(B, {0, 1}); }

// The soil stage of a conditional foundation on a jet field of Side × Side columns of 0.2 m spread over the B1k
// raft (2 500 and 10 000 columns): the jet stage and the nodes' virtual boreholes with jet layers are made
// first, then one SolvePlate is timed. Every node asks the field for its column three times per jet layer.
// "cpu_s" is the process's CPU time over the solve (all threads), "wall_s" its wall time.
void BM_SoilStageJetColumns(benchmark::State& State) {
  const auto side = int32_t(State.range(0));
  const auto threads = int32_t(State.range(1));
  common::SetWorkerCount(threads);
  const IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(
      bench::TSyntheticSize::B1k, bench::TSyntheticVariant::JETCF, pctSingle, bench::TSyntheticPileGrid{side, side});
  const IPtr<IJetField> field = project->GetModel()->GetJetFields()->GetItem(0);
  for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) field->GetJetSoil(s)->SetDiameter(0.2);
  bench::RunPreprocess(project);
  const IPtr<IResultsEditable> results = Supports<IResultsEditable>(project->GetResults());
  common::Make<TSolverJet>(project->GetModel(), project->GetCalculatedData(), project->GetSettings())->FillJet(results);
  bench::FillSyntheticStressInputs(project);
  const auto stress = common::Make<TSolverStress>(project->GetModel(), project->GetResults(), project->GetSettings());
  const auto solver = common::Make<TSolverSoilFoundation>(project->GetModel(), results, project->GetCalculatedData(),
                                                          project->GetSettings(), stress);
  double wall = 0, cpu = 0;
  for (auto _ : State) {
    const std::clock_t cpuStart = std::clock();
    const auto start = TClock::now();
    if (!solver->SolvePlate(0, false)) State.SkipWithError("the solve stopped");
    wall = secondsSince(start);
    cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  }
  double settlement = 0;
  const IPtr<IResultsSoil> soil = project->GetResults()->GetArea(0)->GetSoil();
  for (int32_t j = 0; j < soil->GetSoilNodeCount(); ++j) if (const auto node = soil->GetSoilNode(j)) settlement += node->GetSettlement();
  State.counters["columns"] = field->GetPileCount();
  State.counters["nodes"] = soil->GetSoilNodeCount();
  State.counters["threads"] = threads;
  State.counters["wall_s"] = wall;
  State.counters["cpu_s"] = cpu;
  State.counters["sum_s_mm"] = settlement * 1e3;
  common::SetWorkerCount(0);
}

void jetColumnArguments(benchmark::internal::Benchmark* B) { withThreads(B, {50, 100}); }

}  // namespace

BENCHMARK(BM_SoilFoundationSolve)->Apply(solveArguments);
BENCHMARK(BM_SoilStageJetColumns)->Apply(jetColumnArguments);
BENCHMARK(BM_SoilFoundationStop)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
