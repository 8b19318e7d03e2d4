// The field calculator in its three modes on 10^4 and 10^5 triangles at site coordinates, on a smooth
// field with 12 bands (most triangles in one band) and on a rough one whose triangles cross many bands;
// and the cost of a shared-array triangle per sub-triangle against the light record the band cut emits.
//
// Warm runs reuse the memory of the previous call's output where the allocator keeps it (blocks up to
// 32 MB); cold runs hand all free memory back before each call, as after a results change, so every call
// touches fresh pages, whose first touch is a large part of the isoline mode's time on a rough field.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Common.Graphics.Field2D.Calculator.h"
#include "Common.Graphics.Field2D.ColorScheme.Colored.h"
#include "Common.Graphics.Field2D.Data.h"
#include "Common.Graphics.Field2D.Settings.h"
#include "Common.Math.Geometry.h"

using namespace common;
using namespace resultviews;

namespace {

// Triangles of a 100-cell-wide strip of 0.1 m cells at site coordinates, two per cell.
IPtr<TField2DData> makeField(int32_t triangleCount, bool rough) {
  const int32_t width = 100;
  std::vector<TLPoint> points;
  std::vector<double> values;
  points.reserve(3 * size_t(triangleCount));
  values.reserve(3 * size_t(triangleCount));
  auto corner = [&](int32_t i, int32_t j) {
    const double x = 0.1 * i, y = 0.1 * j;
    points.push_back(TLPoint::Make(5e5 + x, 6e6 + y));
    // Rough: a hash of the node spread over 0 .. 12, so neighbouring corners lie many bands apart.
    const uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(j) * 40503u;
    values.push_back(rough ? double(h % 1201) / 100 : 6 + 5 * std::sin(x / 3) * std::cos(y / 5));
  };
  for (int32_t cell = 0; 2 * cell < triangleCount; ++cell) {
    const int32_t i = cell % width, j = cell / width;
    corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
    corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
  }
  return Make<TField2DData>("f", "", 1.0, points.data(), values.data(), int32_t(values.size() / 3));
}

// Arguments: triangle count, rough (0/1), calculation type, cold (0/1).
void BM_Calc(benchmark::State& state) {
  const bool cold = state.range(3) != 0;
  const auto data = makeField(int32_t(state.range(0)), state.range(1) != 0);
  auto settings = Make<TField2DSettings>();
  settings->SetRangeCount(12);
  settings->SetCalculationType(TF2DCalculationType(state.range(2)));
  auto field = Make<TOneField2DSettings>();
  field->SetDigitCountFunc([](double, void*) { return 2; });
  auto calculator = Make<TField2DCalculator>(settings, CreateResultViewsColorScheme());
  IPtr<IField2DColorData> output;
  IPtr<IField2DColorRangeList> ranges;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      output.reset();
      ranges.reset();
      malloc_trim(0);
      state.ResumeTiming();
    }
    calculator->Calc(data, field, output, ranges);
    benchmark::DoNotOptimize(output.get());
  }
  state.counters["sub_triangles"] = double(output->GetTriangleCount());
  state.counters["segments"] = double(output->GetLineCount());
  state.counters["ns_per_triangle"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_Calc)
    ->ArgNames({"triangles", "rough", "mode", "cold"})
    ->ArgsProduct({{10000, 100000}, {0, 1}, {f2dctWholeTriangle, f2dctTriangle, f2dctIsolines}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What a sub-triangle would cost as the common triangle over its own point array, against the light record.
void BM_SubTriangleAsSharedArrayTriangle(benchmark::State& state) {
  const TPoint2D a{5e5, 6e6}, b{5e5 + 0.1, 6e6}, c{5e5, 6e6 + 0.1};
  std::vector<TTriangle> out;
  out.reserve(size_t(state.range(0)));
  for (auto _ : state) {
    out.clear();
    for (int64_t i = 0; i < state.range(0); ++i) out.push_back(TTriangle::Make(a, b, c));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SubTriangleAsSharedArrayTriangle)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SubTriangleAsLightRecord(benchmark::State& state) {
  const TLPoint a{5e5, 6e6}, b{5e5 + 0.1, 6e6}, c{5e5, 6e6 + 0.1};
  std::vector<TLPointTriangle> out;
  out.reserve(size_t(state.range(0)));
  for (auto _ : state) {
    out.clear();
    for (int64_t i = 0; i < state.range(0); ++i) out.push_back(TLPointTriangle::Make(a, b, c));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SubTriangleAsLightRecord)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
