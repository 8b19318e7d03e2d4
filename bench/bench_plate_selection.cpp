// Restoring a plate selection from its plate: the clone, its unique points and contours, the edited contour
// and one marker per contour point, for plates of N vertices at site coordinates. Two shapes: one polygon of
// N vertices, and a strip of squares that share the vertices of their common sides (N = 2 (squares + 1)).
// Near-linear work keeps the time of N = 2000 within 15 times that of N = 200.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "Common.Geometry.Classes.Polygon.h"
#include "EditorBenchRig.h"
#include "Unit_Binders.h"
#include "Unit_ObjectSelections.h"

using namespace common;

namespace {

using Editor = bench::TEditorBenchRig;

IPtr<core::IPlate> circlePlate(Editor& E, int64_t N) {
  return E.project->GetModel()->GetPlates()->AddNewCircle(512100, 6123100, 50, int32_t(N));
}

IPtr<core::IPlate> stripPlate(Editor& E, int64_t N) {
  const int64_t squares = N / 2 - 1;
  const IPtr<IKVPolygonList> polygons = Make<TKVPolygonList>();
  std::vector<IPtr<IKVPoint>> lower, upper;
  for (int64_t i = 0; i <= squares; ++i) {
    lower.push_back(Make<TKVPoint>(512000 + 0.1 * double(i), 6123000.0));
    upper.push_back(Make<TKVPoint>(512000 + 0.1 * double(i), 6123000.1));
  }
  for (int64_t i = 0; i < squares; ++i) {
    const IPtr<IKVPointList> points = polygons->AddNew()->GetPoints();
    points->Add(lower[size_t(i)]);
    points->Add(lower[size_t(i + 1)]);
    points->Add(upper[size_t(i + 1)]);
    points->Add(upper[size_t(i)]);
  }
  return E.project->GetModel()->GetPlates()->AddNew(polygons);
}

template <IPtr<core::IPlate> (*MakePlate)(Editor&, int64_t)>
void BM_PlateSelectionRestore(benchmark::State& state) {
  Editor editor;
  const IPtr<core::IPlate> plate = MakePlate(editor, state.range(0));
  auto selection = editor::objsel::TPlateSelection::Create(plate->GetID(), &editor.pack, editor::objsel::tssSelected);
  for (auto _ : state) {
    selection->RestoreDataFromRealObject();
    benchmark::DoNotOptimize(selection->GetMarkersCount());
  }
  state.counters["vertices"] = double(selection->GetUniquePoints()->GetCount());
  state.counters["markers"] = double(selection->GetMarkersCount());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PlateSelectionRestore<circlePlate>)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_PlateSelectionRestore<stripPlate>)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
