// Jet fields: the pile grid of a regular field without cache, the full refresh (triangulation, cell and column
// areas, outline) of an irregular field with piles on a staggered grid, the search for equal points on a square
// grid (columns of one X), the adding of an irregular field's columns one by one, and a regular field whose step
// is far too small for its outline.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Math.Triangulation.Delaunay.h"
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

// The equal points of an N x N square grid at site coordinates, step 0.01 m (N = 2 116: 4.48 M points, the grid of
// a 21 m field at that step).
void BM_FirstOfEqualPoints(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<TPoint2D> points;
  points.reserve(size_t(n * n));
  for (int64_t k = 0; k < n; ++k)
    for (int64_t j = 0; j < n; ++j) points.push_back({512000 + 0.01 * double(j), 6123000 + 0.01 * double(k)});
  for (auto _ : state) benchmark::DoNotOptimize(FirstOfEqualPoints(points));
  state.counters["points"] = double(n * n);
}
BENCHMARK(BM_FirstOfEqualPoints)->Arg(500)->Arg(1000)->Arg(2116)->Unit(benchmark::kMillisecond)->Iterations(1);

// N columns added one by one to an irregular field through its notifying list, as the loader and the user add
// them; the field hears every event of the notifier.
void BM_AddIrregularColumns(benchmark::State& state) {
  const int64_t n = state.range(0);
  const int64_t row = int64_t(std::sqrt(double(n)));
  for (auto _ : state) {
    IPtr<INotifier> notifier = Make<TNotifier>();
    auto field = Make<TJetFieldIrregular>(notifier);
    const IPtr<IKVPointList> columns = field->GetPilePointList();
    for (int64_t i = 0; i < n; ++i) columns->AddNew(512000 + 1.2 * double(i % row), 6123000 + 1.2 * double(i / row));
    benchmark::DoNotOptimize(field->GetPileCount());
  }
  state.counters["columns"] = double(n);
}
BENCHMARK(BM_AddIrregularColumns)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A regular field of 21.16 x 21.16 m with step 0.01 m (4.48 M nodes, under the walk's bound): the columns it
// gets at open (none: more than the calculation holds) and the time to find that out.
void BM_TinyStepField(benchmark::State& state) {
  IPtr<INotifier> notifier = Make<TNotifier>();
  auto field = Make<TJetFieldRegular>(notifier);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{21.16, 0.0}, std::pair{21.16, 21.16}, std::pair{0.0, 21.16}})
    field->GetField()->GetPoints()->AddNew(512000 + x, 6123000 + y);
  field->SetStep(0.01);
  int32_t count = 0;
  for (auto _ : state) {
    field->SetStep(0.02);
    field->SetStep(0.01);
    count = field->GetPileCount();
    benchmark::DoNotOptimize(field->GetTriangleCount());
  }
  state.counters["piles"] = count;
}
BENCHMARK(BM_TinyStepField)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
