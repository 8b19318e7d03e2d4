// Saving and opening a project file with 5 000 point loads and an underlay of 10^6 segments at site coordinates
// (each segment with ends of its own, as a drawing's lines come in).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "ProjectDouble.h"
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

}  // namespace

BENCHMARK(saveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadProject)->Unit(benchmark::kMillisecond)->Iterations(3);
