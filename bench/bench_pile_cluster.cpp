// Jet columns acting as a pile group: one calculation area with n columns on a 1.5 m grid in layered soil at
// site coordinates, solved as a cluster (piles, layers, flexibility matrix and its inverse). The borehole
// averages are asked a fixed number of times per pile (counter avg_calls_per_pile), so that part grows with n,
// not n²; the dense inverse of the n × n matrix is what remains.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "../core/tests/ResultsRootFixture.h"
#include "Common.Notifier.Classes.h"
#include "Common.Stop.h"
#include "RuvoltCore.CalculatedData.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.Pile.h"
#include "RuvoltCore.SourceData.Model.h"

using namespace common;
using namespace core;

namespace {

constexpr double X0 = 512000, Y0 = 6123000, cStep = 1.5;

// Four boreholes of three layers round the field, one irregular jet field of Count columns 12 m long from
// 0.5 m under the ground, and one area over the field.
struct TPileSite {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = Make<TResults>();
  IPtr<ICalculatedData> CalculatedData = Make<TCalculatedData>(Notifier, Model, Results, Settings);

  explicit TPileSite(int32_t Count) {
    auto soils = Model->GetGeology()->GetSoils();
    const IPtr<ISoil> soil[3] = {
        soils->AddNew("1", "A", 18000, 19000, 0.8, 0.45, 0.9, 0.25, 0.3, 10e6, 0.3, 100, false),
        soils->AddNew("2", "B", 20000, 21000, 0.7, 0.41, 0.9, 0.22, 0.4, 20e6, 0.35, 100, false),
        soils->AddNew("3", "C", 19000, 20000, 0.6, 0.38, 0.9, 0.20, 0.5, 35e6, 0.25, 100, false)};
    const int32_t side = int32_t(std::ceil(std::sqrt(double(Count))));
    const double extent = side * cStep;
    const double corners[4][3] = {{-5, -5, 0}, {extent + 5, -5, 0.3}, {extent + 5, extent + 5, -0.2}, {-5, extent + 5, 0.1}};
    for (int b = 0; b < 4; ++b) {
      auto borehole = Model->GetGeology()->GetBoreholes()->AddNew(X0 + corners[b][0], Y0 + corners[b][1]);
      borehole->GetPosition()->SetZ(corners[b][2]);
      auto layers = borehole->GetSoilLayers();
      const double ls[3] = {3 + b * 0.5, 4 - b * 0.3, 25};
      for (int l = 0; l < 3; ++l) {
        if (l < layers->GetCount()) {
          layers->GetItem(l)->SetSoil(soil[l]);
          layers->GetItem(l)->SetL(ls[l]);
        } else {
          layers->AddNew(soil[l], ls[l]);
        }
      }
    }
    auto field = Model->GetJetFields()->AddNewIrregular();
    for (int32_t i = 0; i < Count; ++i)
      field->GetPilePointList()->AddNew(X0 + (i % side + 0.5) * cStep, Y0 + (i / side + 0.5) * cStep);
    field->SetZTop(-0.5);
    field->SetLength(12);
    for (int32_t s = 0; s < field->GetJetSoilCount(); ++s) {
      field->GetJetSoil(s)->SetDiameter(0.6 + 0.1 * s);
      field->GetJetSoil(s)->SetDefMod(1e9);
    }
    auto area = test::addArea(Results, test::makeMesh({}, {}), -1);
    IPtr<IKVPolygon> polygon = Supports<IResultsGeometryEditable>(area->GetGeometry())->GetPolygonList()->AddNew();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {extent, 0.0}, {extent, extent}, {0.0, extent}})
      polygon->GetPoints()->AddNew(X0 + x, Y0 + y);
    Settings->GetModel()->SetJetCalcMethod(jcmPile);
    Settings->GetModel()->SetPileCountType(pctCluster);
    Settings->GetModel()->SetPileType(ptFloating);
  }
  ~TPileSite() { Results->Clear(true); }
};

void pileCluster(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  TPileSite site(n);
  IPtr<TSolverPile> solver = Make<TSolverPile>(site.Model, site.CalculatedData, site.Settings);
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    site.Results->GetArea(0)->GetPiles()->Clear();
    state.ResumeTiming();
    solver->Solve(site.Model, site.Results);
    ++runs;
  }
  if (site.Results->GetArea(0)->GetPiles()->GetCount() != n) state.SkipWithError("not every column became a pile");
  state.counters["avg_calls_per_pile"] = double(solver->GetAverageCallCount()) / double(runs * n);
  state.SetComplexityN(n);
}

// How long a stop takes to end the cluster of n piles: the stop is asked while the flexibility matrix is
// inverted (after DelayMs), and the time until Solve returns is the latency (counter stop_latency_ms; the user
// waits for it after Ctrl+C). The piles are left without stiffness records.
void pileClusterStop(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const int32_t delayMs = int32_t(state.range(1));
  TPileSite site(n);
  IPtr<TSolverPile> solver = Make<TSolverPile>(site.Model, site.CalculatedData, site.Settings);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    site.Results->GetArea(0)->GetPiles()->Clear();
    TStopFlag stop;
    solver->SetStop(&stop);
    std::atomic<bool> isDone{false};
    std::chrono::steady_clock::time_point done;
    state.ResumeTiming();
    std::thread worker([&] {
      solver->Solve(site.Model, site.Results);
      done = std::chrono::steady_clock::now();
      isDone.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const auto asked = std::chrono::steady_clock::now();
    stop.RequestStop();
    worker.join();
    if (isDone.load()) worst = std::max(worst, std::chrono::duration<double, std::milli>(done - asked).count());
    solver->SetStop(nullptr);
  }
  state.counters["stop_latency_ms"] = worst;
}

}  // namespace

// Stops at several moments of the pile stage: the soil averages, the flexibility matrix, its inverse and the
// records of the piles.
BENCHMARK(pileClusterStop)
    ->Args({1881, 300})
    ->Args({1881, 1000})
    ->Args({1881, 1500})
    ->Args({1881, 3000})
    ->Args({1881, 6000})
    ->Args({1881, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(pileCluster)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
