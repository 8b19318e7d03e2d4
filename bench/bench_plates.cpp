// Plates made from drawn polygons: the overlay, the neighbour table, the groups and the new plates for a
// plan of N overlapping slab outlines; the copy of a plate of many pieces that share their vertices; and the
// rebuilding of N separate plates with their loads when a project is opened.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Plate.h"

using namespace common;
using namespace core;

namespace {

// N rectangles on a 0.1 m grid at site coordinates, scattered so that most overlap a few neighbours and the
// plan falls into several separate plates.
IPtr<IKVPolygonList> outlines(int64_t n) {
  std::mt19937 random(11);
  const double field = 8 * std::sqrt(double(n));
  std::uniform_real_distribution<double> place(0, field), size(3, 9);
  auto grid = [](double v) { return std::round(v * 10) / 10; };
  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  for (int64_t i = 0; i < n; ++i) {
    const double x = 512000 + grid(place(random)), y = 6123000 + grid(place(random));
    const double w = grid(size(random)), h = grid(size(random));
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    const IPtr<IKVPointList> points = polygon->GetPoints();
    points->AddNew(x, y);
    points->AddNew(x + w, y);
    points->AddNew(x + w, y + h);
    points->AddNew(x, y + h);
    result->Add(polygon);
  }
  return result;
}

void BM_AddPlatesByPolygons(benchmark::State& state) {
  const IPtr<IKVPolygonList> polygons = outlines(state.range(0));
  const IPtr<INotifier> notifier = Make<TNotifier>();
  const IPtr<ISettings> settings = Make<TSettings>(notifier);
  int64_t plates = 0;
  for (auto _ : state) {
    IPtr<IPlateList> list = Make<TPlateList>(notifier, settings);
    list->AddPlatesByPolygons(polygons, state.range(1) != 0, true);
    plates = list->GetCount();
    benchmark::DoNotOptimize(list);
  }
  state.counters["plates"] = double(plates);
}
BENCHMARK(BM_AddPlatesByPolygons)->ArgsProduct({{25, 100, 400}, {0, 1}})->Unit(benchmark::kMillisecond);

// A plate of an N × N grid of unit squares that share their vertices.
void BM_PlateClone(benchmark::State& state) {
  const int64_t n = state.range(0);
  IPtr<IPlate> plate = Make<TPlate>(nullptr);
  std::vector<IPtr<IKVPoint>> nodes;
  for (int64_t j = 0; j <= n; ++j)
    for (int64_t i = 0; i <= n; ++i) nodes.push_back(Make<TKVPoint>(512000.0 + i, 6123000.0 + j));
  auto node = [&](int64_t i, int64_t j) { return nodes[size_t(j * (n + 1) + i)]; };
  for (int64_t j = 0; j < n; ++j)
    for (int64_t i = 0; i < n; ++i) {
      IPtr<IKVPolygon> square = plate->GetPolygons()->AddNew();
      for (const auto& p : {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)})
        square->GetPoints()->Add(p);
    }
  for (auto _ : state) benchmark::DoNotOptimize(plate->Clone());
  state.counters["polygons"] = double(n * n);
}
BENCHMARK(BM_PlateClone)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// N separate 4 x 3 m plates, each with a plate load, rebuilt as the opening of a project rebuilds them (1 250,
// 2 500 and 5 000 plates took 1.3, 5.6 and 27.7 s while the rebuilding was quadratic).
void BM_OpenPlates(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto project = Make<TProject>();
  const IPtr<IModel> model = project->GetModel();
  for (int64_t i = 0; i < n; ++i) {
    const double x = 512000 + 6.0 * double(i % 100), y = 6123000 + 5.0 * double(i / 100);
    IPtr<IKVPolygonList> polygons = Make<TKVPolygonList>();
    const IPtr<IKVPointList> points = polygons->AddNew()->GetPoints();
    points->AddNew(x, y), points->AddNew(x + 4, y), points->AddNew(x + 4, y + 3), points->AddNew(x, y + 3);
    model->GetLoads()->GetPlateLoads()->AddNew(model->GetPlates()->AddNew(polygons), 1e4);
  }
  for (auto _ : state) project->Repaire();
  state.counters["plates"] = double(model->GetPlates()->GetCount());
}
BENCHMARK(BM_OpenPlates)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
