// Duplicate removal of the Ext geometry: the fast removal against the steps as written, on drawings of lines
// at site coordinates whose ends meet (half of the points are duplicates).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../dxf/tests/ExtReference.h"
#include "Core.Classes.Lists.h"
#include "Core.Geometry.Classes.h"
#include "Core.Geometry.NearPoints.h"

namespace {

using common::IPtr;
using common::Make;
using namespace dxf;

// Lines along a serpentine path through a lattice of 1.2 m steps at site coordinates: each line starts
// where the previous one ended. PointCount points, PointCount / 2 lines.
IPtr<IDXFGeometry> drawingOfLines(int64_t PointCount, bool IsFarPoint) {
  auto geometry = TDXFGeometry::CreateEmpty(true);
  const int64_t lines = PointCount / 2;
  const int64_t side = 1000;
  const auto node = [&](int64_t k, double& X, double& Y) {
    const int64_t row = k / side, column = row % 2 == 0 ? k % side : side - 1 - k % side;
    X = 5e5 + 1.2 * double(column);
    Y = 6e6 + 1.2 * double(row);
  };
  auto extrusion = Make<TDXFVector>(0, 0, 1);
  auto lineList = geometry->GetLineList();
  lineList->SetCapacity(int32_t(lines));
  for (int64_t k = 0; k < lines; ++k) {
    double x1, y1, x2, y2;
    node(k, x1, y1);
    node(k + 1, x2, y2);
    lineList->Add(Make<TDXFLine>("0", nullptr, extrusion, true, x1, y1, 0, x2, y2, 0));
  }
  if (IsFarPoint) geometry->GetPointList()->Add(Make<TDXFPoint>("0", nullptr, extrusion, true, 1e15, 1e15, 0));
  return geometry;
}

void fastRemoval(benchmark::State& State, bool IsFarPoint) {
  const auto source = drawingOfLines(State.range(0), IsFarPoint);
  for (auto _ : State) {
    State.PauseTiming();
    auto ext = Make<TExtGeometry>(source);
    State.ResumeTiming();
    ext->DeleteDuplicates(0);
    benchmark::DoNotOptimize(ext->GetPointList()->GetCount());
    State.PauseTiming();
    ext.reset();
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
}

void BM_DeleteDuplicatesFast(benchmark::State& State) { fastRemoval(State, false); }
void BM_DeleteDuplicatesFastWithFarPoint(benchmark::State& State) { fastRemoval(State, true); }

void BM_DeleteDuplicatesAsWritten(benchmark::State& State) {
  const auto source = drawingOfLines(State.range(0), false);
  for (auto _ : State) {
    State.PauseTiming();
    auto ext = Make<TExtGeometry>(source);
    State.ResumeTiming();
    testing::DeleteDuplicatesAsWritten(*ext, 0);
    benchmark::DoNotOptimize(ext->GetPointList()->GetCount());
    State.PauseTiming();
    ext.reset();
    State.ResumeTiming();
  }
  State.SetComplexityN(State.range(0));
}

// The search alone, on the coordinates of the same drawings: what an exchange of the spatial index changes.
void BM_FindMergeTargets(benchmark::State& State) {
  const auto ext = Make<TExtGeometry>(drawingOfLines(State.range(0), false));
  std::vector<TNearPoint> points;
  for (const auto& p : ext->GetPointList()->ToArray()) points.push_back({p->GetX(), p->GetY(), p->GetZ()});
  for (auto _ : State) benchmark::DoNotOptimize(FindMergeTargets(points, 0).data());
  State.SetComplexityN(State.range(0));
}

void doublings(benchmark::internal::Benchmark* B, int64_t From, int64_t To) {
  for (int64_t n = From; n <= To; n *= 2) B->Arg(n);
}

BENCHMARK(BM_DeleteDuplicatesFast)
    ->Apply([](benchmark::internal::Benchmark* B) { doublings(B, 1000, 1024000); })
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeleteDuplicatesAsWritten)
    ->Apply([](benchmark::internal::Benchmark* B) { doublings(B, 1000, 16000); })
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_FindMergeTargets)
    ->Apply([](benchmark::internal::Benchmark* B) { doublings(B, 1000, 1024000); })
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
// With the default tolerance, one point at 1e15 beside a 1e5-point drawing.
BENCHMARK(BM_DeleteDuplicatesFast)->Name("BM_DeleteDuplicatesFast/Alone")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDuplicatesFastWithFarPoint)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
