// What the solvers ask of a borehole for every mesh node: the effective overburden weight at a depth and the
// depth-averaged modulus, on columns of a few to many layers with one water range; and the price of the
// rebuilt weight records after a change.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "../core/tests/GeologyStandIn.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.SourceData.Geology.h"

using namespace common;
using namespace core;

namespace {

struct TColumn {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<test::TGeologyStandIn> Geology = Make<test::TGeologyStandIn>(Notifier);
  IPtr<IBoreholeList> Boreholes = Make<TBoreholeList>(Notifier);
  IPtr<IBoreholeCalculator> Borehole;
  double Depth = 0;

  explicit TColumn(int32_t LayerCount) {
    Geology->GetSettingsSoil()->SetWeightSatType(wstManual);
    auto b = Boreholes->AddNew(0, 0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.5, 3);
    for (int32_t i = 0; i < LayerCount; ++i) {
      auto soil = Geology->GetSoils()->AddNew(std::to_string(i), "", 17000 + 100 * i, 20000, 0.8, 0.44, 0.9, 0.25,
                                              0.3, u(rng) * 1e7, 0.3, 100, false);
      const double L = u(rng);
      b->GetSoilLayers()->AddNew(soil, L);
      Depth += L;
    }
    b->GetWaterLayers()->AddNew(100 - Depth / 3, 100 - 2 * Depth, 0.5);
    Borehole = Supports<IBoreholeCalculator>(b);
  }
};

void BM_WeightByH(benchmark::State& state) {
  TColumn column(int32_t(state.range(0)));
  double h = 0;
  for (auto _ : state) {
    h = h > column.Depth ? 0 : h + 0.37;
    benchmark::DoNotOptimize(column.Borehole->GetWeightByH(h));
  }
}
BENCHMARK(BM_WeightByH)->Arg(4)->Arg(16)->Arg(64);

// Every read after a thickness change rebuilds the records.
void BM_WeightByHAfterChange(benchmark::State& state) {
  TColumn column(int32_t(state.range(0)));
  auto layer = column.Borehole->GetSoilLayers()->GetItem(0);
  const double L = layer->GetL();
  bool flip = false;
  for (auto _ : state) {
    layer->SetL((flip = !flip) ? L : L + 0.01);
    benchmark::DoNotOptimize(column.Borehole->GetWeightByH(column.Depth / 2));
  }
}
BENCHMARK(BM_WeightByHAfterChange)->Arg(4)->Arg(16)->Arg(64);

void BM_AvgEByH(benchmark::State& state) {
  TColumn column(int32_t(state.range(0)));
  double h = 0;
  for (auto _ : state) {
    h = h > column.Depth ? 0 : h + 0.37;
    benchmark::DoNotOptimize(column.Borehole->GetAvgEByH(h, h + 1.5));
  }
}
BENCHMARK(BM_AvgEByH)->Arg(4)->Arg(16)->Arg(64);

}  // namespace
