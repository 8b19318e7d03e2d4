// The memory of a dense turned jet field: the example raft (29.8 × 17.8 m field under a 30 × 18 m raft, mesh
// side 2 m) on an irregular field of N × N columns of 0.6 m taken as single piles, each pile a node of the
// mesh, the whole model turned by Degrees about the raft's centre (tools/make_turned_jet_field.py writes the
// same model as a file). Every stage before the settlement runs (mesh, jet, geology, loads, piles); the
// counters are the resident growth held then (held_MB) and its peak (peak_MB) over the size before the project
// was built, and the held bytes per mesh node. The virtual boreholes of the nodes, two per node with the jet
// layers of one, are most of it. Run each size in a process of its own
// (--benchmark_filter='BM_TurnedJetFieldMemory/200/45/'), so that no heap freed by an earlier run hides a peak.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../core/tests/TurnedJetField.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "support/ProcessMemory.h"

namespace {

using namespace core;
using common::IPtr;
using common::Supports;

constexpr TResultsElement StagesBeforeSettlement[] = {reRoundValues, reGeometry, reMesh,  rePlates, reBoundaryConditions,
                                                      reJet,         reGeology,  reLoads, rePiles};

// The raft example with its field replaced by N × N columns 0.1 m inside the raft's edges, turned.
IPtr<IRuvoltProjectExt> makeTurnedField(int32_t N, double Degrees) {
  const double x0 = test::RaftCornerX, y0 = test::RaftCornerY;
  std::vector<test::TColumnPoint> columns;
  for (int32_t j = 0; j < N; ++j)
    for (int32_t i = 0; i < N; ++i) columns.push_back({x0 + 0.1 + 29.8 * i / (N - 1), y0 + 0.1 + 17.8 * j / (N - 1)});
  return test::MakeRaftOnTurnedColumns(columns, Degrees);
}

void BM_TurnedJetFieldMemory(benchmark::State& State) {
  const int32_t n = int32_t(State.range(0));
  const double degrees = double(State.range(1));
  double held = 0, peak = 0;
  int32_t nodes = 0;
  std::string error;
  for (auto _ : State) {
    State.PauseTiming();
    const double before = double(bench::ProcStatusBytes("VmRSS:")) / (1 << 20);
    bench::ResetPeakRss();
    const IPtr<IRuvoltProjectExt> project = makeTurnedField(n, degrees);
    const auto results = Supports<IInnerResults>(project->GetResults());
    const IPtr<TSolver> solver = test::SolverOf(project);
    State.ResumeTiming();
    solver->Check();
    for (const TResultsElement stage : StagesBeforeSettlement)
      if (error.empty() && !solver->RunOneStage(stage))
        error = "a stage before the settlement answered False: " + solver->GetErrorText();
    State.PauseTiming();
    held = double(bench::ProcStatusBytes("VmRSS:")) / (1 << 20) - before;
    peak = bench::PeakRssMB() - before;
    nodes = 0;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a) nodes += results->GetArea(a)->GetMesh()->GetPointCount();
    State.ResumeTiming();
  }
  if (!error.empty()) {
    State.SkipWithError(error.c_str());
    return;
  }
  State.counters["columns"] = double(n) * n;
  State.counters["nodes"] = nodes;
  State.counters["held_MB"] = held;
  State.counters["peak_MB"] = peak;
  State.counters["held_KB_per_node"] = nodes > 0 ? held * 1024 / nodes : 0;
}

}  // namespace

BENCHMARK(BM_TurnedJetFieldMemory)
    ->ArgsProduct({{100, 200, 316}, {0, 45}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
