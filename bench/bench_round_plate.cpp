// A round plate drawn with many vertices (a tank or a column footing taken from a drawing): the rigid example's
// plate replaced by a circle of radius 5 m given by n vertices, at the example's own mesh setting (about 100
// triangles over the plate, a mesh side of 1.35 m). BM_RoundPlateMesh times the scheme check and the mesh;
// BM_RoundPlateCalc the whole calculation. Counters: the mesh's nodes and triangles, the run's peak resident set
// (the process's high-water mark is reset before each run) and, for the calculation, the rigid plate's settlement at its centre of load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "support/ProcessMemory.h"
#include "ExampleProjects.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"

namespace {

using namespace core;
using common::IPtr;
using common::Make;
using common::Supports;

using bench::PeakRssMB;
using bench::ResetPeakRss;

struct TRoundRun {
  IPtr<IRuvoltProjectExt> Project = Make<TProject>();
  IPtr<IInnerResults> Results;
  IPtr<TSolver> Solver;

  explicit TRoundRun(int32_t VertexCount) {
    examples::BuildRigidExample(Project);
    const auto outline = Project->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
    outline->Clear();
    const double cx = 512405, cy = 6012505, r = 5;
    for (int32_t i = 0; i < VertexCount; ++i) {
      const double a = 2 * std::numbers::pi * i / VertexCount;
      outline->AddNew(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    Results = Supports<IInnerResults>(Project->GetResults());
    const auto model = Project->GetModel();
    const auto settings = Project->GetSettings();
    const auto calculated = Project->GetCalculatedData();
    Solver = Make<TSolver>(model, Results, settings, calculated, TSolver::MakeParts(model, Results, settings, calculated));
  }
};

void report(benchmark::State& State, const TRoundRun& Run, double PeakMB) {
  const auto mesh = Run.Results->GetArea(0)->GetMesh();
  State.counters["nodes"] = mesh->GetPointCount();
  State.counters["triangles"] = mesh->GetElemCount();
  State.counters["peak_MB"] = PeakMB;
}

// Runs Step on a fresh round plate in each iteration, the plate made outside the timing; answers the last run and
// the peak resident size of its step.
std::unique_ptr<TRoundRun> runRoundPlate(benchmark::State& State, void (*Step)(TRoundRun&), double& Peak) {
  const int32_t n = int32_t(State.range(0));
  std::unique_ptr<TRoundRun> run;
  for (auto _ : State) {
    State.PauseTiming();
    run.reset();
    ResetPeakRss();
    run = std::make_unique<TRoundRun>(n);
    State.ResumeTiming();
    run->Solver->Check();
    Step(*run);
    Peak = PeakRssMB();
  }
  return run;
}

void roundPlateMesh(benchmark::State& State) {
  double peak = 0;
  const auto run = runRoundPlate(State, [](TRoundRun& Run) { Run.Solver->CreateMesh(); }, peak);
  if (!run->Solver->GetErrorText().empty()) State.SkipWithError(run->Solver->GetErrorText().c_str());
  else report(State, *run, peak);
}

void roundPlateCalc(benchmark::State& State) {
  double peak = 0;
  const auto run = runRoundPlate(State, [](TRoundRun& Run) { Run.Solver->Execute(); }, peak);
  if (run->Results->GetCalcResult() != crValid) {
    State.SkipWithError(("the calculation did not end valid: " + run->Solver->GetErrorText()).c_str());
    return;
  }
  report(State, *run, peak);
  State.counters["uz0_mm"] = 1000 * run->Results->GetPlate(0)->GetUz0();
}

// A strip plate turned by 41.6° at a mesh side of 1 m, cut into about n outline pieces (length n / 2 m), its
// width given in thousandths of the side: 2000 is a sound strip two triangles wide, 10 a sliver far narrower
// than the side (a plate with one corner drawn far away at the example's own mesh setting). BM_StripPlateMesh
// times the scheme check and the mesh. A strip narrower than a quarter of the side is refused beyond 400 outline
// pieces (the run then ends with the refusal as its error): before that bound, on 8 cores at a load of 5 to 13,
// such a strip took 1.1 to 2.0 s at 100 pieces, 3.7 s at 200 and 98 to 111 s at 1 000 (a tenth of the side wide
// and less alike) and 0.21 of the side wide over 60 s at 1 000, where a strip 0.22 of the side wide took 0.14 s at
// 1 000 and 0.6 s at 5 000, a quarter of it 0.15 s at 1 000, and a sound one 16 to 20 s at 40 000.
struct TStripRun : TRoundRun {
  TStripRun(int32_t PieceCount, int32_t WidthPerMille) : TRoundRun(3) {
    const auto outline = Project->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
    outline->Clear();
    const double x0 = 512400, y0 = 6012500, a = 41.6 * std::numbers::pi / 180;
    const double length = PieceCount / 2.0, width = WidthPerMille / 1000.0;
    const double ux = std::cos(a), uy = std::sin(a);
    outline->AddNew(x0, y0);
    outline->AddNew(x0 + length * ux, y0 + length * uy);
    outline->AddNew(x0 + length * ux - width * uy, y0 + length * uy + width * ux);
    outline->AddNew(x0 - width * uy, y0 + width * ux);
    Project->GetSettings()->GetMesh()->SetMeshMethod(mmSideSize);
    Project->GetSettings()->GetMesh()->SetSideSize(1.0);
    const auto loads = Project->GetModel()->GetLoads()->GetPointLoads();  // the column stays on the strip
    loads->GetItem(0)->GetPoint()->SetX(x0 + length / 2 * ux - width / 2 * uy);
    loads->GetItem(0)->GetPoint()->SetY(y0 + length / 2 * uy + width / 2 * ux);
  }
};

void stripPlateMesh(benchmark::State& State) {
  std::unique_ptr<TStripRun> run;
  for (auto _ : State) {
    State.PauseTiming();
    run.reset();
    run = std::make_unique<TStripRun>(int32_t(State.range(0)), int32_t(State.range(1)));
    State.ResumeTiming();
    run->Solver->Check();
    run->Solver->CreateMesh();
  }
  if (!run->Solver->GetErrorText().empty()) State.SkipWithError(run->Solver->GetErrorText().c_str());
  else report(State, *run, 0);
}

BENCHMARK(roundPlateMesh)->Name("BM_RoundPlateMesh")->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(roundPlateCalc)->Name("BM_RoundPlateCalc")->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)->Iterations(1)
    ->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(stripPlateMesh)->Name("BM_StripPlateMesh")->ArgsProduct({{100, 200, 1000, 5000, 20000, 40000}, {2000, 300, 250, 220, 210, 200, 10}})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
