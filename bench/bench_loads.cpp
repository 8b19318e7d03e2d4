// Moving one load while many loads listen to the project's notifier: every event of the project reaches
// every point load, linear load and linear-load node, so the cost of one move grows with the load count.
#include <benchmark/benchmark.h>

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.SourceData.LoadCollection.h"

namespace {

void movePointLoadAmongLoads(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  common::IPtr<common::INotifier> notifier = common::Make<common::TNotifier>();
  common::IPtr<core::ILoadCollection> loads = common::Make<core::TLoadCollection>(notifier);
  for (int32_t i = 0; i < n; ++i) {
    loads->GetPointLoads()->AddNew(i, 0, 1000, 0, 0);
    loads->GetLinearLoads()->AddNew(i, 1, 1000, 0, 0, i, 2, 1000, 0, 0);
  }
  common::IPtr<common::IKVPoint> point = loads->GetPointLoads()->GetItem(0)->GetPoint();
  double x = 0;
  for (auto _ : state) point->SetX(x += 1);  // two point events and two relayed events
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(movePointLoadAmongLoads)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
