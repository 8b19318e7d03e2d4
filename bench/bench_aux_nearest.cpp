// Snapping to an underlay: the nearest point of a layer of many segments, asked on every mouse move. Segments
// lie on a grid of short strokes at site coordinates, like an imported drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "RuvoltCore.AuxData.Geometry.h"

namespace {

common::IPtr<core::IAuxGeometry> layerOfSegments(int32_t Count) {
  // Without a notifier: a list with one numbers each new item by a scan of the list, which would make
  // filling a million segments quadratic.
  common::IPtr<core::IAuxGeometry> layer = common::Make<core::TAuxGeometry>(nullptr);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  const int32_t side = int32_t(std::sqrt(double(Count))) + 1;
  for (int32_t i = 0; i < Count; ++i) {
    const double x = 5e5 + (i % side) * 1.2, y = 6e6 + (i / side) * 1.2;
    layer->GetLines()->AddNew(x, y, x + u(rng), y + u(rng));
  }
  return layer;
}

void nearestPointOfLayer(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  common::IPtr<core::IAuxGeometry> layer = layerOfSegments(n);
  const double extent = std::sqrt(double(n)) * 1.2;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, extent);
  for (auto _ : state) benchmark::DoNotOptimize(layer->GetNearestPoint(5e5 + u(rng), 6e6 + u(rng)));
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(nearestPointOfLayer)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
