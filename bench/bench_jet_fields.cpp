// Jet fields: the pile grid of a regular field without cache, and the full refresh (triangulation, cell and
// column areas, outline) of an irregular field with piles on a staggered grid.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.CalculatedData.PileData.h"
#include "RuvoltCore.SourceData.Jet.h"

using namespace common;
using namespace core;

namespace {

// A square of side L at site coordinates, pile step 1.2 m, triangular grid.
void BM_PileGrid(benchmark::State& state) {
  const double side = double(state.range(0));
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(nullptr);
  polygon->GetPoints()->AddNew(512000, 6123000);
  polygon->GetPoints()->AddNew(512000 + side, 6123000);
  polygon->GetPoints()->AddNew(512000 + side, 6123000 + side);
  polygon->GetPoints()->AddNew(512000, 6123000 + side);
  int32_t count = 0;
  for (auto _ : state) {
    count = TPileData::CalcPilePoints(polygon, 1.2, 0.6, false)->GetCount();
    benchmark::DoNotOptimize(count);
  }
  state.counters["piles"] = count;
}
BENCHMARK(BM_PileGrid)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_IrregularRefresh(benchmark::State& state) {
  const int n = int(state.range(0));
  IPtr<INotifier> notifier = Make<TNotifier>();
  auto field = Make<TJetFieldIrregular>(notifier);
  field->GetJetSoilList()->AddNew(nullptr, 0.6, 1e8, 2e4);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      field->GetPilePointList()->AddNew(512000 + 1.2 * j + (k % 2 ? 0.6 : 0), 6123000 + 1.2 * std::sqrt(3.0) / 2 * k);
  for (auto _ : state) {
    field->RefreshPiles();
    benchmark::DoNotOptimize(field->GetCellAreaAvg());
  }
  state.counters["piles"] = n * n;
}
BENCHMARK(BM_IrregularRefresh)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
