// The point service on outlines of growing size: area and moments (linear), self-crossing (every pair of sides).
#include <benchmark/benchmark.h>

#include "Common.Geometry.Classes.h"

using namespace common;

namespace {

IPtr<IKVPointList> circle(int32_t count) {
  IPtr<IKVPointList> l = Make<TKVPointList>();
  PointHelper()->SetPointsOfCircle(l, 5e5, 6e6, 100, count, true);
  return l;
}

void BM_GetGeometricData(benchmark::State& state) {
  const auto l = circle(int32_t(state.range(0)));
  for (auto _ : state) {
    double p, a, sx, sy;
    benchmark::DoNotOptimize(PointHelper()->GetGeometricData(l, p, a, sx, sy));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GetGeometricData)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

void BM_IsSelfCrossingPolygon(benchmark::State& state) {
  const auto l = circle(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PointHelper()->IsSelfCrossingPolygon(l));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsSelfCrossingPolygon)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

}  // namespace
