// The loads stage on the synthetic rafts (flexible raft: surface pressures of the walls are computed; the
// finite-element load routine fills the load triangles): point, linear, area and plate loads onto the areas,
// element linear loads, the flat load per node and the initial loads from the natural soil weight. B10k always,
// B100k with RUVOLT_BENCH_LARGE=1 in the same run; its counter time_ratio is its time over B10k's (near 10 for
// a stage linear in the mesh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "RuvoltCore.Solver.FEPlate.h"
#include "RuvoltCore.Solver.Loads.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticProject.h"

namespace {

using namespace core;
using common::IPtr;
using common::Supports;

struct TCase {
  IPtr<IRuvoltProjectExt> Project;
  IPtr<IResultsEditable> Results;
  IPtr<TFPSolver> FPSolver;
  IPtr<TSolverLoads> Solver;
  int64_t Nodes = 0;
};

// The project meshed, with the virtual borehole of every node that the soil weight reads.
TCase makeCase(bench::TSyntheticSize Size) {
  TCase c;
  c.Project = bench::MakeSyntheticProject(Size, bench::TSyntheticVariant::FLEX);
  c.Nodes = bench::RunPreprocess(c.Project).NodeCount;
  c.Results = Supports<IResultsEditable>(c.Project->GetResults());
  const IPtr<ICalculatedData> calculated = c.Project->GetCalculatedData();
  for (int32_t a = 0; a < c.Results->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = c.Results->GetArea(a);
    const IPtr<IBoreholeList> boreholes = Supports<IResultsGeologyEditable>(area->GetGeology())->GetBoreholeList();
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    for (int32_t n = 0; n < mesh->GetPointCount(); ++n)
      boreholes->Add(calculated->GetBoreholeData()->CreateVirtualBorehole(mesh->GetPoint(n), false));
  }
  const IPtr<ISettings> settings = c.Project->GetSettings();
  const IPtr<IModel> model = c.Project->GetModel();
  c.FPSolver = common::Make<TFPSolver>(model, c.Results, nullptr, settings, settings->GetDebug(), settings->GetCalc());
  const IPtr<ISolverStress> stress = common::Make<TSolverStress>(model, c.Results, settings);
  c.Solver = common::Make<TSolverLoads>(
      model, c.Results, settings, stress, calculated,
      [fp = c.FPSolver](const IPtr<IResultsDistLoadEditable>& Load, int32_t Area) { fp->FillLoad(Load, Area); });
  return c;
}

// The lists the stage appends to, emptied between runs.
void clearAppendedLoads(IResultsEditable& Results) {
  const auto clear = [](const IPtr<IResultsSimpleLoad>& Loads) {
    const auto e = Supports<IResultsSimpleLoadEditable>(Loads);
    e->GetPointLoadList()->Clear();
    e->GetLinearLoadList()->Clear();
    e->GetSurfaceLinearLoadList()->Clear();
  };
  clear(Results.GetOuterLoad());
  for (int32_t a = 0; a < Results.GetAreaCount(); ++a) clear(Results.GetArea(a)->GetSimpleLoad());
}

std::map<int, double>& secondsPerRun() {
  static std::map<int, double> seconds;
  return seconds;
}

void BM_LoadsStage(benchmark::State& state) {
  const auto size = bench::TSyntheticSize(state.range(0));
  static std::map<int, TCase> cases;
  if (!cases.count(int(size))) cases.emplace(int(size), makeCase(size));
  TCase& c = cases.at(int(size));
  double total = 0;
  for (auto _ : state) {
    clearAppendedLoads(*c.Results);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(c.Solver->FillLoads(c.Results));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perRun = total / double(state.iterations());
  secondsPerRun()[int(size)] = perRun;
  state.counters["nodes"] = double(c.Nodes);
  state.counters["us_per_node"] = perRun * 1e6 / double(c.Nodes);
  if (size == bench::TSyntheticSize::B100k && secondsPerRun().count(int(bench::TSyntheticSize::B10k)))
    state.counters["time_ratio"] = perRun / secondsPerRun()[int(bench::TSyntheticSize::B10k)];
  state.SetLabel(bench::SyntheticSizeName(size));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(int(bench::TSyntheticSize::B10k));
  const char* large = std::getenv("RUVOLT_BENCH_LARGE");
  if (large && std::string(large) == "1") b->Arg(int(bench::TSyntheticSize::B100k));
}

}  // namespace

BENCHMARK(BM_LoadsStage)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
