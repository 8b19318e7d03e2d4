// Memory the results model keeps for a long calculation: one area of 10^4 nodes and 2·10^4 triangles, a
// layerwise soil node with 100 chained rows and a virtual borehole per node (from the sample project's
// geology), then 60 stored iterations: node arrays written, element arrays left to a producer holding three
// doubles per node, the result fields of every iteration behind producers, one field of the last read.
// Reported from the allocator's statistics: bytes per node per stored iteration (slope between 20 and 60
// iterations), bytes per node before the first iteration, and in all after the run; the budget is 150 B per
// node per stored iteration plus 12 KB per node.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

#include "ExampleProject.h"
#include "ResultsRunFill.h"
#include "RuvoltCore.Project.h"

namespace {

double allocatedBytes() {
  malloc_trim(0);
  const auto info = mallinfo2();
  return double(info.uordblks) + double(info.hblkhd);  // small blocks and mapped large ones
}

void storedBytes(benchmark::State& state) {
  const bench::TResultsRunShape shape{.Side = 100, .RowsPerNode = 100};
  const double nodes = shape.NodeCount();
  for (auto _ : state) {
    auto project = common::Make<core::TProject>();
    examples::BuildExampleProject(project);
    auto boreholeData = project->GetCalculatedData()->GetBoreholeData();
    const double start = allocatedBytes();
    bench::TResultsRunShape atSite = shape;
    atSite.X0 = 512300;  // over the sample's boreholes
    atSite.Y0 = 6012400;
    auto run = bench::MakeRunResults(atSite, boreholeData);
    const double base = allocatedBytes();
    double at[61] = {};
    for (int32_t iter = 0; iter < 60; ++iter) {
      bench::AddRunIteration(atSite, run, iter);
      if ((iter + 1) % 20 == 0) at[iter + 1] = allocatedBytes();
    }
    auto field = run.Results->GetResultsManager()->GetFieldManager()->GetSubField2D(59, core::rftS);
    benchmark::DoNotOptimize(field->GetValue(0));
    const double end = allocatedBytes();
    const double perIter = (at[60] - at[20]) / (40 * nodes);
    const double perNode = (base - start) / nodes;
    const double total = (end - start) / nodes;
    state.counters["B_per_node_iter"] = perIter;
    state.counters["B_per_node_iter_20_40"] = (at[40] - at[20]) / (20 * nodes);
    state.counters["B_per_node_base"] = perNode;
    state.counters["B_per_node_total"] = total;
    state.counters["budget_B_per_node"] = 150.0 * 60 + 12000;
    std::printf("nodes %.0f: %.1f B per node per stored iteration, %.0f B per node before the iterations, "
                "%.0f B per node in all (budget %.0f)\n",
                nodes, perIter, perNode, total, 150.0 * 60 + 12000);
  }
}
BENCHMARK(storedBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
