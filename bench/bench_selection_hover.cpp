// Hover moves of the navigator's model selection manager over a plate that is already highlighted, for plates
// of N vertices at site coordinates: the kind and ID under the cursor are looked up and found in the list, so no
// new selection (no clone of the plate) is made. The work is the hit test alone, linear in N: the time of
// N = 2000 stays within 15 times that of N = 200.
#include <benchmark/benchmark.h>

#include "EditorBenchRig.h"
#include "Unit_SelectionsMngr.h"

using namespace common;

namespace {

using Editor = bench::TEditorBenchRig;

void BM_HoverOverHighlightedPlate(benchmark::State& state) {
  Editor editor;
  editor.project->GetModel()->GetPlates()->AddNewCircle(512100, 6123100, 50, int32_t(state.range(0)));
  editor::TModelSelectionsMngr mngr(&editor.pack);
  mngr.SetActiveScanners({editor::otBoreHole, editor::otPntLoad, editor::otLineLoad, editor::otPlgnLoad,
                          editor::otJetField, editor::otPlate, editor::otSubstrate});
  // The centre of the plate is pixel (500, 400); the moves wander a few pixels around it.
  if (!mngr.TryHighLightSingleObject(500, 400)) state.SkipWithError("the plate was not highlighted");
  int32_t step = 0;
  for (auto _ : state) {
    const bool changed = mngr.TryHighLightSingleObject(500 + step % 7, 400 - step % 5);
    benchmark::DoNotOptimize(changed);
    ++step;
  }
  if (mngr.ObjSelectList().GetHighLightingsCount() != 1) state.SkipWithError("the highlight was lost");
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_HoverOverHighlightedPlate)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

// For comparison: a hover that makes the plate's selection first and only then finds it in the list.
void BM_HoverMakingTheSelectionFirst(benchmark::State& state) {
  Editor editor;
  editor.project->GetModel()->GetPlates()->AddNewCircle(512100, 6123100, 50, int32_t(state.range(0)));
  editor::TObjSelectList list;
  editor::TPlateScanner scanner(&editor.pack);
  list.AddSingleHighLighting(scanner.TryCreateHighLighting(500, 400));
  int32_t step = 0;
  for (auto _ : state) {
    auto selection = scanner.TryCreateHighLighting(500 + step % 7, 400 - step % 5);
    editor::objsel::TSelectionStatus status;
    benchmark::DoNotOptimize(list.IsSelectionPresent(selection->GetObjectType(), selection->GetObjectID(), status));
    ++step;
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_HoverMakingTheSelectionFirst)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
