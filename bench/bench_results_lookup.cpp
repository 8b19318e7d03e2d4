// Lookups of one finite-element load vector: for every element of a mesh of 2·10^4 elements, the record of
// each of 12 linear loads of 200 records that crosses it (GetIndexByElemID), by the per-load map of element
// IDs and by the scan from the first record. Also what the stored results take: a settlement table of 100
// sub-layers filled as the solver fills it, and an iteration's area data before and after its element arrays
// are asked for.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"

namespace {

constexpr int32_t ElemCount = 20000;
constexpr int32_t LoadCount = 12;
constexpr int32_t RecCount = 200;

// A load line crosses a run of neighbouring elements; some elements are met twice (a line along a side).
std::vector<common::IPtr<core::TResultsLinearLoad>> makeLoads() {
  std::mt19937 random(11);
  std::vector<common::IPtr<core::TResultsLinearLoad>> loads;
  for (int32_t l = 0; l < LoadCount; ++l) {
    std::vector<core::TResultsLinearLoadRec> recs;
    int32_t elem = int32_t(random() % (ElemCount - 3 * RecCount));
    for (int32_t r = 0; r < RecCount; ++r) {
      recs.push_back(core::TResultsLinearLoadRec::Make(elem, {0, 0}, {1, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 1, -1));
      if (random() % 8 != 0) elem += 1 + int32_t(random() % 3);
    }
    loads.push_back(common::Make<core::TResultsLinearLoad>(std::move(recs)));
  }
  return loads;
}

// By the map (built anew for each load vector) or by the scan.
void loadVectorLookups(benchmark::State& state, bool IsByMap) {
  auto loads = makeLoads();
  for (auto _ : state) {
    if (IsByMap)
      for (auto& load : loads) load->SetElemID(0, load->GetElemID(0));  // drops the map
    int64_t found = 0;
    for (int32_t e = 0; e < ElemCount; ++e)
      for (auto& load : loads) found += (IsByMap ? load->GetIndexByElemID(e) : load->IndexByElemIDScan(e)) >= 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["lookups"] =
      benchmark::Counter(double(ElemCount) * LoadCount, benchmark::Counter::kIsIterationInvariantRate);
}

void loadVectorLookupsByMap(benchmark::State& state) { loadVectorLookups(state, true); }
void loadVectorLookupsByScan(benchmark::State& state) { loadVectorLookups(state, false); }

void settlementTableOf100Rows(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto table = common::Make<core::TLayerwiseSummationLayerList>();
    double s = 0;
    for (int32_t i = 0; i < 100; ++i) {
      const double h1 = 0.2 * i, h2 = 0.2 * (i + 1);
      s += 1e-4;
      table->Add(common::Make<core::TLayerwiseSummationLayer>(h1, h2, 18000, 1e7, 1e5 / (1 + h1), 1e5 / (1 + h2),
                                                              18000 * h1, 18000 * h2, 3600 * h1, 3600 * h2, 0, 0,
                                                              1e-4, s));
    }
    table->SetHcLayerIndex(99);
    table->TrimExcess();
    bytes = table->GetRecordBytes();
    benchmark::DoNotOptimize(table->GetS());
  }
  state.counters["record bytes"] = double(bytes);
  state.counters["whole-record bytes"] = double(100 * sizeof(core::TLayerwiseSummationLayerRec));
}

void areaDataOfOneIteration(benchmark::State& state) {
  const int32_t nodes = 5000, elems = 2 * nodes;
  size_t untouched = 0, touched = 0;
  for (auto _ : state) {
    auto data = common::Make<core::TResultsAreaData>();
    data->SetNodeCount(nodes);
    data->SetElemCount(elems);
    data->SetPileCount(0);
    double* sp = data->GetSpArray();
    for (int32_t i = 0; i < nodes; ++i) sp[i] = 0.01;
    untouched = data->GetArrayBytes();
    data->GetMxArray();
    data->GetMyArray();
    data->GetMxyArray();
    touched = data->GetArrayBytes();
    benchmark::DoNotOptimize(data->GetMx(elems - 1));
  }
  state.counters["bytes/node"] = double(untouched) / nodes;
  state.counters["bytes/node, 3 element arrays"] = double(touched) / nodes;
}

}  // namespace

BENCHMARK(loadVectorLookupsByMap)->Unit(benchmark::kMillisecond);
BENCHMARK(loadVectorLookupsByScan)->Unit(benchmark::kMillisecond);
BENCHMARK(settlementTableOf100Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(areaDataOfOneIteration)->Unit(benchmark::kMicrosecond);
