// The point service on outlines of growing size: area and moments (linear), self-crossing and mutual
// crossing (nearby and nearly parallel sides, against the all-pairs reference), and a polygon built vertex
// by vertex under the self-crossing veto.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "../common/tests/PlainSearch.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"

using namespace common;

namespace {

IPtr<IKVPointList> circle(int32_t count, double Radius = 100) {
  IPtr<IKVPointList> l = Make<TKVPointList>();
  PointHelper()->SetPointsOfCircle(l, 5e5, 6e6, Radius, count, true);
  return l;
}

// A comb of about count points whose sides all run in two directions, turned by 30 degrees: many nearly
// parallel sides, each on its own line.
IPtr<IKVPointList> turnedComb(int32_t count) {
  IPtr<IKVPointList> l = Make<TKVPointList>();
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const auto add = [&](double x, double y) { l->AddNew(5e5 + x * c - y * s, 6e6 + x * s + y * c); };
  const int32_t teeth = std::max(count / 4, 1);
  for (int32_t i = 0; i < teeth; ++i) {
    add(2.0 * i, 5e-4 * i);
    add(2.0 * i, 10 + 5e-4 * i);
    add(2.0 * i + 1, 10 + 5e-4 * i);
    add(2.0 * i + 1, 5e-4 * (i + 1));
  }
  add(2.0 * teeth, 5e-4 * teeth);
  add(2.0 * teeth, -1);
  add(0, -1);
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
BENCHMARK(BM_IsSelfCrossingPolygon)->RangeMultiplier(4)->Range(16, 65536)->Complexity(benchmark::oNLogN);

void BM_IsSelfCrossingPolygonPlain(benchmark::State& state) {
  const auto l = circle(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(test::isSelfCrossingPolygonPlain(l));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsSelfCrossingPolygonPlain)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oNSquared);

void BM_IsSelfCrossingPolygonTurnedComb(benchmark::State& state) {
  const auto l = turnedComb(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PointHelper()->IsSelfCrossingPolygon(l));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsSelfCrossingPolygonTurnedComb)->RangeMultiplier(4)->Range(16, 65536)->Complexity(benchmark::oNLogN);

void BM_IsSelfCrossingPolygonTurnedCombPlain(benchmark::State& state) {
  const auto l = turnedComb(int32_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(test::isSelfCrossingPolygonPlain(l));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsSelfCrossingPolygonTurnedCombPlain)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity(benchmark::oNSquared);

// Two concentric circles: no crossing, so every candidate pair is looked at.
void BM_IsPolygonsCross(benchmark::State& state) {
  const auto a = circle(int32_t(state.range(0))), b = circle(int32_t(state.range(0)), 50);
  for (auto _ : state) benchmark::DoNotOptimize(PointHelper()->IsPolygonsCross(a, b));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsPolygonsCross)->RangeMultiplier(4)->Range(16, 65536)->Complexity(benchmark::oNLogN);

void BM_IsPolygonsCrossPlain(benchmark::State& state) {
  const auto a = circle(int32_t(state.range(0))), b = circle(int32_t(state.range(0)), 50);
  for (auto _ : state) benchmark::DoNotOptimize(test::isPolygonsCrossPlain(a, b));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IsPolygonsCrossPlain)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oNSquared);

// A polygon that refuses self-crossing, built by appending the points of a circle: the veto tests the whole
// outline on every vertex.
void BM_PolygonBuiltUnderSelfCrossingVeto(benchmark::State& state) {
  const auto points = circle(int32_t(state.range(0)));
  for (auto _ : state) {
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    polygon->SetIsAllowSelfCrossing(false);
    const IPtr<IKVPointList> vertices = polygon->GetPoints();
    for (int32_t i = 0; i < points->GetCount(); ++i) vertices->Add(points->GetItem(i));
    benchmark::DoNotOptimize(vertices->GetCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PolygonBuiltUnderSelfCrossingVeto)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity(benchmark::oNSquared);

}  // namespace
