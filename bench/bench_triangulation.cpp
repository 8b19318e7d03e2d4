// Delaunay triangulation of random point sets and the contour mesher on a plate-sized square.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "../common/tests/PlainSearch.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Common.Math.Triangulation.WithSideSettings.h"

using namespace common;

namespace {

TPoint2DArrayRef randomPoints(int count) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> u(0, 100);
  auto points = std::make_shared<std::vector<TPoint2D>>();
  for (int i = 0; i < count; ++i) points->push_back({u(random), u(random)});
  return points;
}

void BM_Delaunay(benchmark::State& state) {
  const TPoint2DArrayRef points = randomPoints(int(state.range(0)));
  TTriangulatorDelaunay_Incremental grid;
  test::TPlainDelaunay plain;
  TTriangulatorDelaunay_Incremental& triangulator = state.range(1) != 0 ? plain : grid;
  size_t count = 0;
  for (auto _ : state) {
    triangulator.SetPoints(points);
    count = triangulator.GetTriangles().size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = double(count);
}
// Grid search for all sizes; the plain search for the smallest one, to compare.
BENCHMARK(BM_Delaunay)->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// A 100 m square with side size 1.52 m: about 1e4 triangles.
void BM_ContourMesher(benchmark::State& state) {
  TTriangulatorWithSideSettings sides;
  sides.SetInnerTriangulator(new TTriangulatorEarClippingFromVandor());
  sides.SetSideSize(1.52);
  const std::vector<TPoint2D> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  size_t count = 0;
  for (auto _ : state) {
    sides.SetPoints(square);
    count = sides.GetTriangles().size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = double(count);
}
BENCHMARK(BM_ContourMesher)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
