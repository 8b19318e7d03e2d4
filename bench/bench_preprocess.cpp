// The calculation's stages before the solvers, one at a time, on the synthetic raft at its three sizes in one run:
// B1k and B10k always, B100k with RUVOLT_BENCH_LARGE=1. Stages 1 to 9 (rounding, geometry, meshing, result
// plates, node constraints, jet fields, geology, loads, piles) run through the driver's one-stage hook; then two
// stored iterations stand in for the settlement stage and the fields stage (11) runs on them. Counters per size:
// mesh nodes, seconds per stage ("s_<stage>_<size>"), the reading of every field value of the last iteration
// ("s_FieldsRead_<size>"), and for each stage the time ratio of a size to the one ten times smaller ("ratio_...";
// about 10 for a linear cost).
// Argument: the variant (0 FE, 3 P200: the raft on 200 piles, whose positions become mesh nodes).
//
// BM_StopLatency: how soon a stop takes effect in each stage of B10k, the settlement stage included. For each
// stage a new project is run up to it through the one-stage hook, the stage is started on a thread of its own,
// and this thread calls the driver's Terminate halfway through the stage's own time (measured first on another
// new project; at most 1 s; the settlement stage, minutes long, is stopped after 1 s). Counters per stage:
// "s_<stage>" the whole stage, "stop_s_<stage>" from Terminate to the stage's return, "stopped_<stage>" 1 when
// the stage answered False (it saw the stop), 0 when it ran to its end. The same on the B1k raft over a dense
// grid of columns that become mesh nodes (10^4 and 22 500), where placing the pile nodes dominates the mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticProject.h"

namespace {

using bench::TSyntheticSize;
using bench::TSyntheticVariant;
using common::IPtr;
using common::Supports;

bool isLargeRun() {
  const char* large = std::getenv("RUVOLT_BENCH_LARGE");
  return large && std::string(large) == "1";
}

struct TTimedStage {
  core::TResultsElement Member;
  const char* Name;
};
constexpr TTimedStage TimedStages[] = {{core::reRoundValues, "Round"}, {core::reGeometry, "Geometry"},
                                       {core::reMesh, "Mesh"},         {core::rePlates, "Plates"},
                                       {core::reBoundaryConditions, "BC"}, {core::reJet, "Jet"},
                                       {core::reGeology, "Geology"},   {core::reLoads, "Loads"},
                                       {core::rePiles, "Piles"},       {core::reFields, "Fields"}};
constexpr size_t StageCount = std::size(TimedStages);

// Two stored iterations on every area, as the plate solvers leave them: node values and a soil node per mesh
// node; the element values are left to be read as NaN.
void storeTwoIterations(const IPtr<core::IResults>& Results) {
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const auto area = Supports<core::IResultsAreaEditable>(Results->GetArea(a));
    const auto mesh = area->GetMesh();
    const int32_t n = mesh->GetPointCount();
    const auto nodes = Supports<core::IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
    nodes->Clear();
    for (int32_t k = 0; k < n; ++k) {
      const auto node = Supports<core::IResultsSoilNodeEditable>(nodes->AddNew(core::rsntBasic));
      node->SetIsValid(true);
      node->SetSettlement(0.02 + 1e-4 * std::sin(0.01 * k));
    }
    for (int32_t iter = 0; iter < 2; ++iter) {
      const auto data = area->GetSubDataList()->AddNew();
      data->SetNodeCount(n);
      data->SetElemCount(mesh->GetElemCount());
      double* arrays[] = {data->GetSpArray(), data->GetSgArray(), data->GetPArray(), data->GetKgArray(),
                          data->GetHcArray()};
      for (size_t q = 0; q < std::size(arrays); ++q)
        for (int32_t k = 0; k < n; ++k) arrays[q][k] = (1.0 + 0.1 * iter) * (q + 1) * (1.0 + 1e-3 * std::cos(0.01 * k));
    }
  }
}

// Reads every value of every field of the last iteration, so the fields' producers run.
double readLastFields(const IPtr<core::IResults>& Results) {
  const auto fields = Results->GetResultsManager()->GetFieldManager();
  double sum = 0;
  for (int32_t t = 0; t < core::ResultsFieldTypeCount; ++t) {
    const auto field = fields->GetField2D(core::TResultsFieldType(t));
    if (!field) continue;
    const double* values = field->GetValueArray();
    for (int64_t i = 0; values && i < 3 * int64_t(field->GetElemCount()); ++i)
      if (!std::isnan(values[i])) sum += values[i];
  }
  return sum;
}

double secondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_Preprocess(benchmark::State& state) {
  const auto variant = TSyntheticVariant(state.range(0));
  std::vector<TSyntheticSize> sizes{TSyntheticSize::B1k, TSyntheticSize::B10k};
  if (isLargeRun()) sizes.push_back(TSyntheticSize::B100k);
  // Per size: the stages, then the reading of the fields.
  std::vector<std::vector<double>> seconds(sizes.size(), std::vector<double>(StageCount + 1, 0.0));
  std::vector<int64_t> nodeCounts(sizes.size(), 0);
  double checksum = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      // The project and the driver are made outside the timing; so are the stand-in iterations.
      state.PauseTiming();
      const auto project = bench::MakeSyntheticProject(sizes[i], variant);
      const auto results = Supports<core::IInnerResults>(project->GetResults());
      const auto model = project->GetModel();
      const auto settings = project->GetSettings();
      const auto calculated = project->GetCalculatedData();
      const auto solver = common::Make<core::TSolver>(
          model, results, settings, calculated, core::TSolver::MakeParts(model, results, settings, calculated));
      solver->Check();
      state.ResumeTiming();
      for (size_t s = 0; s < StageCount; ++s) {
        if (TimedStages[s].Member == core::reFields) {
          state.PauseTiming();
          storeTwoIterations(results);
          state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        if (!solver->RunOneStage(TimedStages[s].Member)) {
          state.SkipWithError((std::string("stage ") + TimedStages[s].Name + " answered False").c_str());
          return;
        }
        seconds[i][s] += secondsSince(start);
      }
      const auto start = std::chrono::steady_clock::now();
      checksum += readLastFields(results);
      seconds[i][StageCount] += secondsSince(start);
      nodeCounts[i] = 0;
      for (int32_t a = 0; a < results->GetAreaCount(); ++a) nodeCounts[i] += results->GetArea(a)->GetMesh()->GetPointCount();
    }
  }
  benchmark::DoNotOptimize(checksum);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string size = bench::SyntheticSizeName(sizes[i]);
    state.counters["nodes_" + size] = double(nodeCounts[i]);
    for (size_t s = 0; s <= StageCount; ++s) {
      const std::string stage = s < StageCount ? TimedStages[s].Name : "FieldsRead";
      seconds[i][s] /= double(state.iterations());
      state.counters["s_" + stage + "_" + size] = seconds[i][s];
      if (i > 0 && seconds[i - 1][s] > 0) state.counters["ratio_" + stage + "_" + size] = seconds[i][s] / seconds[i - 1][s];
    }
  }
}
BENCHMARK(BM_Preprocess)
    ->Arg(int64_t(TSyntheticVariant::FE))
    ->Arg(int64_t(TSyntheticVariant::P200))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

constexpr TTimedStage StopStages[] = {{core::reRoundValues, "Round"}, {core::reGeometry, "Geometry"},
                                      {core::reMesh, "Mesh"},         {core::rePlates, "Plates"},
                                      {core::reBoundaryConditions, "BC"}, {core::reJet, "Jet"},
                                      {core::reGeology, "Geology"},   {core::reLoads, "Loads"},
                                      {core::rePiles, "Piles"},       {core::reSettlement, "Settlement"},
                                      {core::reFields, "Fields"}};

// A new B10k project with its driver, checked and run up to the stage Index of StopStages; the fields stage
// gets the stand-in iterations in place of the settlement stage. Null when a stage answered False. GridSide > 0:
// the B1k raft on a square grid of GridSide² columns 0.2 m across instead, every column a node of the mesh.
IPtr<core::TSolver> solverBefore(TSyntheticVariant Variant, int32_t GridSide, size_t Index) {
  const auto project = GridSide > 0 ? bench::MakeSyntheticProject(TSyntheticSize::B1k, Variant, core::pctSingle,
                                                                  bench::TSyntheticPileGrid{GridSide, GridSide})
                                    : bench::MakeSyntheticProject(TSyntheticSize::B10k, Variant);
  if (GridSide > 0) {
    const auto field = project->GetModel()->GetJetFields()->GetItem(0);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) field->GetJetSoil(i)->SetDiameter(0.2);
  }
  const auto results = Supports<core::IInnerResults>(project->GetResults());
  const auto model = project->GetModel();
  const auto settings = project->GetSettings();
  const auto calculated = project->GetCalculatedData();
  const auto solver = common::Make<core::TSolver>(model, results, settings, calculated,
                                                  core::TSolver::MakeParts(model, results, settings, calculated));
  solver->Check();
  for (size_t s = 0; s < Index; ++s) {
    if (StopStages[s].Member == core::reSettlement) continue;
    if (!solver->RunOneStage(StopStages[s].Member)) return nullptr;
  }
  if (StopStages[Index].Member == core::reFields) storeTwoIterations(results);
  return solver;
}

void BM_StopLatency(benchmark::State& state) {
  const auto variant = TSyntheticVariant(state.range(0));
  const auto gridSide = int32_t(state.range(1));
  for (auto _ : state) {
    for (size_t s = 0; s < std::size(StopStages); ++s) {
      const TTimedStage& stage = StopStages[s];
      double whole = 1.0;
      if (stage.Member != core::reSettlement) {
        const auto solver = solverBefore(variant, gridSide, s);
        if (!solver) return state.SkipWithError((std::string("before ") + stage.Name + ": a stage answered False").c_str());
        const auto start = std::chrono::steady_clock::now();
        solver->RunOneStage(stage.Member);
        whole = secondsSince(start);
        state.counters[std::string("s_") + stage.Name] = whole;
      }
      const auto solver = solverBefore(variant, gridSide, s);
      if (!solver) return state.SkipWithError((std::string("before ") + stage.Name + ": a stage answered False").c_str());
      bool answered = true;
      std::chrono::steady_clock::time_point end;
      std::thread worker([&] {
        answered = solver->RunOneStage(stage.Member);
        end = std::chrono::steady_clock::now();
      });
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(whole / 2, 1.0)));
      const auto stopAt = std::chrono::steady_clock::now();
      solver->Terminate();
      worker.join();
      state.counters[std::string("stop_s_") + stage.Name] =
          std::max(0.0, std::chrono::duration<double>(end - stopAt).count());
      state.counters[std::string("stopped_") + stage.Name] = answered ? 0 : 1;
    }
  }
}
// Arguments: the variant, and 0 for B10k or the side of the column grid under the B1k raft (100: 10^4 pile nodes).
BENCHMARK(BM_StopLatency)
    ->Args({int64_t(TSyntheticVariant::FE), 0})
    ->Args({int64_t(TSyntheticVariant::P200), 0})
    ->Args({int64_t(TSyntheticVariant::P200), 100})
    ->Args({int64_t(TSyntheticVariant::P200), 150})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
