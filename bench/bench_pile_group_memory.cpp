// What a pile group really holds: the synthetic raft (B1k) on a jet field of Columns × Rows columns of 0.2 m taken
// as piles with nodes of their own, calculated end to end (check and Execute) once with the piles one by one and
// once as a group. The growth of the peak resident set of each run over the resident size before it is measured;
// the group's own memory is the difference of the two (group_MB), and the memory gate's figure for that many piles
// (TSolverPile::ClusterMemoryOf, gate_MB) stands beside it with their ratio (gate_over_group). The gate's
// figure is taken from these runs; run each size in a process of its own (--benchmark_filter=.../<columns>/), so
// that no freed heap of an earlier run hides a peak.
#include <benchmark/benchmark.h>

#include <string>

#include "ProcessMemory.h"
#include "RuvoltCore.Solver.Pile.h"
#include "SyntheticProject.h"

namespace {

using common::IPtr;
using common::Supports;

// The peak growth of one calculation of the project, MB; negative when it did not end valid.
double calculationPeakMB(const IPtr<core::IRuvoltProjectExt>& Project, std::string& Error) {
  const IPtr<common::IExecutorController> executor = Project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  const double before = double(bench::ProcStatusBytes("VmRSS:")) / (1 << 20);
  bench::ResetPeakRss();
  solver->Check();
  executor->Execute();
  const double peak = bench::PeakRssMB() - before;
  if (!Project->GetResults()->GetIsValid()) {
    Error = "the calculation did not end valid: " + solver->GetErrorText();
    return -1;
  }
  return peak;
}

IPtr<core::IRuvoltProjectExt> makeProject(core::TPileCountType Type, int32_t Columns, int32_t Rows) {
  const IPtr<core::IRuvoltProjectExt> project = bench::MakeSyntheticProject(
      bench::TSyntheticSize::B1k, bench::TSyntheticVariant::P200, Type, bench::TSyntheticPileGrid{Columns, Rows});
  project->GetSettings()->GetMesh()->SetIsNewNodesForPiles(true);
  const auto field = project->GetModel()->GetJetFields()->GetItem(0);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) field->GetJetSoil(i)->SetDiameter(0.2);
  return project;
}

void pileGroupMemory(benchmark::State& State) {
  const int32_t columns = int32_t(State.range(0)), rows = int32_t(State.range(1));
  const double n = double(columns) * rows;
  double single = 0, group = 0;
  std::string error;
  for (auto _ : State) {
    // One by one first: its heap is small beside the group's, so what it leaves free hides little of the group.
    single = calculationPeakMB(makeProject(core::pctSingle, columns, rows), error);
    if (single >= 0) group = calculationPeakMB(makeProject(core::pctCluster, columns, rows), error);
  }
  if (!error.empty()) {
    State.SkipWithError(error.c_str());
    return;
  }
  const double groupMB = group - single, gateMB = core::TSolverPile::ClusterMemoryOf(n) / (1 << 20);
  State.counters["piles"] = n;
  State.counters["single_peak_MB"] = single;
  State.counters["cluster_peak_MB"] = group;
  State.counters["group_MB"] = groupMB;
  State.counters["group_bytes_per_pair"] = groupMB * (1 << 20) / (n * n);
  State.counters["gate_MB"] = gateMB;
  State.counters["gate_over_group"] = groupMB > 0 ? gateMB / groupMB : 0;
}

}  // namespace

BENCHMARK(pileGroupMemory)
    ->Args({50, 30})
    ->Args({50, 40})
    ->Args({50, 50})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
