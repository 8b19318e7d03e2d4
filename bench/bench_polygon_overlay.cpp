// The polygon overlay on a few hundred overlapping plate-like outlines with cutting lines: the indexed
// search against the plain pass-by-pass one (cubic: kept to small sizes), and the vertex merging on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "../common/tests/PlainSearch.h"
#include "Common.Geometry.Classes.PolygonCrossSolver.h"

using namespace common;

namespace {

// N rectangles and pentagons scattered over a square field so that each overlaps a few neighbours, plus
// N / 20 cutting lines across the field.
struct TScene {
  IPtr<IKVPolygonList> Polygons = Make<TKVPolygonList>();
  IPtr<IKVLineList> Lines = Make<TKVLineList>();
};

TScene scene(int64_t n) {
  std::mt19937 random(7);
  const double field = 10 * std::sqrt(double(n));
  std::uniform_real_distribution<double> place(0, field), size(6, 14);
  TScene s;
  for (int64_t i = 0; i < n; ++i) {
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    const double x = place(random), y = place(random), w = size(random), h = size(random);
    const IPtr<IKVPointList> points = polygon->GetPoints();
    points->AddNew(x, y);
    points->AddNew(x + w, y);
    if (i % 2 == 0) points->AddNew(x + w * 1.2, y + h / 2);
    points->AddNew(x + w, y + h);
    points->AddNew(x, y + h);
    s.Polygons->Add(polygon);
  }
  for (int64_t i = 0; i < n / 20; ++i) s.Lines->AddNew(place(random), -1, place(random), field + 20);
  return s;
}

void overlay(benchmark::State& state, bool isPlain) {
  const TScene s = scene(state.range(0));
  int64_t pieces = 0;
  for (auto _ : state) {
    test::TPlainPolygonCrossSolver plainSolver;
    TPolygonCrossSolver indexedSolver;
    TPolygonCrossSolver& solver = isPlain ? plainSolver : indexedSolver;
    solver.SetEps(0.001);
    IPtr<IKVPolygonList> result = solver.Solve(s.Polygons, s.Lines->Clone());
    pieces = result ? result->GetCount() : 0;
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = double(pieces);
  state.SetComplexityN(state.range(0));
}

void BM_OverlayIndexed(benchmark::State& state) { overlay(state, false); }
BENCHMARK(BM_OverlayIndexed)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OverlayPlain(benchmark::State& state) { overlay(state, true); }
BENCHMARK(BM_OverlayPlain)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

void mergeVertices(benchmark::State& state, bool isPlain) {
  const TScene s = scene(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    IPtr<IKVPolygonList> work = s.Polygons->Clone(nullptr, true);
    state.ResumeTiming();
    if (isPlain)
      TPolygonRules::MakePointsUniquePlain(work, 0.001);
    else
      TPolygonRules::MakePointsUnique(work, 0.001);
  }
  state.SetComplexityN(state.range(0));
}

void BM_MakePointsUnique(benchmark::State& state) { mergeVertices(state, false); }
BENCHMARK(BM_MakePointsUnique)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MakePointsUniquePlain(benchmark::State& state) { mergeVertices(state, true); }
BENCHMARK(BM_MakePointsUniquePlain)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
