// Saving and opening a project file with 5 000 point loads and an underlay of 10^6 segments at site coordinates
// (each segment with ends of its own, as a drawing's lines come in); and opening files of 10^4, 4·10^4 and
// 1.6·10^5 point or linear loads as the project opens them (each load subscribes to the notifier, so what the
// project does with its subscribers around the loading is in the figure), and closing them (close_s).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ProjectDouble.h"
#include "RuvoltCore.Project.h"
#include "RuvoltSaverLoader.Project.h"
#include "RuvoltSaverLoader.SaverLoader.h"

namespace {

using common::IPtr;

constexpr int32_t PointLoadCount = 5000;
constexpr int32_t SegmentCount = 1000000;

// The loads are added as a user adds them; the million segments go in as the loader puts them (IDs given
// before they are added), since adding them one by one through the notifying list costs the square of their count.
IPtr<core::IRuvoltProject> bigProject() {
  IPtr<core::IRuvoltProject> project = common::Make<outside::test::TProjectDouble>();
  const auto loads = project->GetModel()->GetLoads()->GetPointLoads();
  for (int32_t i = 0; i < PointLoadCount; ++i)
    loads->AddNew(512000 + 0.1 * (i % 100), 6012000 + 1.2 * (i / 100), -1000.0 * (1 + i % 7), 0, 0);
  project->GetAuxData()->GetGeometryCollection()->AddNew()->AddNew();
  outside::TProjectData data = outside::TakeProject(project);
  auto& layer = data.Underlays.at(0).Layers.at(0);
  auto& vertices = layer.Shape.Vertices;
  for (int32_t i = 0; i < SegmentCount; ++i) {
    const double x = 512000 + 0.37 * (i % 1000), y = 6012000 + 0.53 * (i / 1000);
    const auto first = int32_t(vertices.size());
    vertices.push_back({2 * i + 1, x, y});
    vertices.push_back({2 * i + 2, x + 0.25, y + 0.125});
    layer.Lines.push_back({i + 1, first, first + 1});
  }
  IPtr<core::IRuvoltProject> filled = common::Make<outside::test::TProjectDouble>();
  outside::FillProject(data, filled);
  return filled;
}

std::string fileName() { return "/tmp/bench_project_file_" + std::to_string(::getpid()) + ".rvpx"; }

void saveProject(benchmark::State& state) {
  const auto project = bigProject();
  const auto saver = common::Make<outside::TProjectSaverLoader>();
  const std::string name = fileName();
  for (auto _ : state)
    if (!saver->Save(name, project)) state.SkipWithError(saver->GetErrorText().c_str());
  FILE* f = std::fopen(name.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["MB"] = static_cast<double>(std::ftell(f)) / 1e6;
    std::fclose(f);
  }
  std::remove(name.c_str());
}

void loadProject(benchmark::State& state) {
  const auto saver = common::Make<outside::TProjectSaverLoader>();
  const std::string name = fileName();
  saver->Save(name, bigProject());
  for (auto _ : state) {
    state.PauseTiming();
    IPtr<core::IRuvoltProject> project = common::Make<outside::test::TProjectDouble>();
    state.ResumeTiming();
    if (!saver->Load(name, project)) state.SkipWithError(saver->GetErrorText().c_str());
    state.PauseTiming();
    project.reset();  // the release of a million objects is not the file's cost
    state.ResumeTiming();
  }
  std::remove(name.c_str());
}

// A file of Count point loads (Kind 0) or linear loads (Kind 1) on a grid at site coordinates. The loads are
// written into the text of an empty project's file: adding them one by one to a project would cost more than the
// open that is measured.
std::string writeLoads(int64_t Kind, int64_t Count) {
  const std::string name = fileName() + "_loads";
  common::Make<outside::TProjectSaverLoader>()->Save(name, common::Make<outside::test::TProjectDouble>());
  std::ifstream in(name);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string empty = Kind == 0 ? "<PointLoads />" : "<LinearLoads />";
  std::string loads = Kind == 0 ? "<PointLoads>\n" : "<LinearLoads>\n";
  for (int64_t i = 0; i < Count; ++i) {
    const double x = 512000 + 0.5 * double(i % 400), y = 6012000 + 0.5 * double(i / 400);
    if (Kind == 0)
      loads += fmt::format("<PointLoad ID=\"{}\" Name=\"\" X=\"{}\" Y=\"{}\" ForceZ=\"{}\" MomentX=\"0\" MomentY=\"0\" />\n",
                           i + 1, x, y, -1000 * (1 + i % 7));
    else
      loads += fmt::format("<LinearLoad ID=\"{}\" Name=\"\" X1=\"{}\" Y1=\"{}\" ForceZ1=\"-1000\" MomentX1=\"0\" "
                           "MomentY1=\"0\" X2=\"{}\" Y2=\"{}\" ForceZ2=\"-2000\" MomentX2=\"0\" MomentY2=\"0\" />\n",
                           i + 1, x, y, x + 0.25, y + 0.25);
  }
  loads += Kind == 0 ? "</PointLoads>" : "</LinearLoads>";
  const size_t at = text.find(empty);
  if (at == std::string::npos) return {};
  text.replace(at, empty.size(), loads);
  std::ofstream(name, std::ios::trunc) << text;
  return name;
}

// Opening as the project does it: the notification locked around the loading and the repair.
void openLoads(benchmark::State& state) {
  const std::string name = writeLoads(state.range(0), state.range(1));
  if (name.empty()) {
    state.SkipWithError("no empty load list in the file of an empty project");
    return;
  }
  const auto loader = common::Make<outside::TProjectSaverLoader>();
  double closeSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    IPtr<core::TProject> project = common::Make<core::TProject>();
    state.ResumeTiming();
    project->LockNotification();
    if (!loader->Load(name, IPtr<core::IRuvoltProject>(project))) state.SkipWithError(loader->GetErrorText().c_str());
    project->Repaire();
    project->UnlockNotification();
    state.PauseTiming();
    // Closing is timed apart: each load leaves the notifier's subscribers as it is released.
    const auto start = std::chrono::steady_clock::now();
    project.reset();
    closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["close_s"] = closeSeconds / double(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "point loads" : "linear loads");
  std::remove(name.c_str());
}

}  // namespace

BENCHMARK(openLoads)
    ->ArgsProduct({{0, 1}, {10000, 40000, 100000, 160000}})
    ->ArgNames({"linear", "loads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(saveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadProject)->Unit(benchmark::kMillisecond)->Iterations(3);
