// Filling one underlay layer with lines, as a drawing's import does: each line's two points made by the layer's
// point list and the line added to its line list, both lists (as a layer makes them, with the project's
// notifier) numbering their items. Run for 10^5 and 10^6 lines in one run to show that filling grows linearly.
#include <benchmark/benchmark.h>

#include "Common.Geometry.Classes.h"
#include "Common.Notifier.Classes.h"

namespace {

void BM_FillOneLayer(benchmark::State& State) {
  const int32_t n = int32_t(State.range(0));
  for (auto _ : State) {
    auto notifier = common::Make<common::TNotifier>();
    auto points = common::Make<common::TKVPointList>(notifier);
    auto lines = common::Make<common::TKVLineList>(notifier);
    for (int32_t i = 0; i < n; ++i) {
      const double x = 500000.5 + i, y = 6000000.25 + (i % 1000);
      lines->AddNew(points->CreateNew(x, y), points->CreateNew(x + 1, y + 1), false);
    }
    benchmark::DoNotOptimize(lines->GetCount());
    State.PauseTiming();
    lines.reset();  // releasing the million objects is not filling
    State.ResumeTiming();
  }
  State.counters["ns_per_line"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillOneLayer)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
