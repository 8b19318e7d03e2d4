// A repaint of the model scene into a painter that only counts its calls, for plans with 10^4 and 10^5
// underlay lines and 10^3 and 10^4 point loads: the loads go to the painter as one segment buffer and the
// underlay in four walks, so ten times the plan should cost about ten times the time.
#include <benchmark/benchmark.h>

#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "Unit_ModelScene.h"

namespace {

using common::IPtr;
using common::Make;

// The recording painter's map with the scene's drawing calls only counted.
class TCountingPainter : public editor::TRecordingPainter {
 public:
  int64_t Calls = 0;
  int64_t Segments = 0;
  void BeginPaint() override { ++Calls; }
  void EndPaint() override { ++Calls; }
  void DrawPlatePolygon(const IPtr<common::IKVPolygon>&) override { ++Calls; }
  void DrawPlateContour(const IPtr<common::IKVPolygon>&) override { ++Calls; }
  void DrawVertexMarker(double, double) override { ++Calls; }
  void DrawBorehole(double, double) override { ++Calls; }
  void DrawBoreholeCaption(const std::string&, double, double) override { ++Calls; }
  void DrawPointLoad(const std::string&, double, double) override { ++Calls; }
  void DrawLinearLoadCaption(const std::string&, double, double, double, double) override { ++Calls; }
  void DrawAreaLoad(const IPtr<common::IKVPolygon>&) override { ++Calls; }
  void DrawAreaLoadContour(const IPtr<common::IKVPolygon>&, const std::string&) override { ++Calls; }
  void DrawJetField(const IPtr<common::IKVPolygon>&, const IPtr<common::IKVPointList>&, double, double) override {
    ++Calls;
  }
  void DrawAuxCircle(double, double, double) override { ++Calls; }
  void DrawAuxText(const std::string&, double, double, double, double, double) override { ++Calls; }
  void DrawAuxLine(uint32_t, double, double, double, double) override { ++Calls; }
  void DrawColoredSegments(const common::TLPoint*, const uint32_t*, int32_t SegmentCount) override {
    ++Calls;
    Segments += SegmentCount;
  }
  void DrawMeshTriangle(double, double, double, double, double, double) override { ++Calls; }
  bool GetGridParams(int32_t, int32_t, double&, double&, double&, double&) override {
    ++Calls;
    return false;
  }
};

void repaintModelScene(benchmark::State& state) {
  const int32_t lines = int32_t(state.range(0)), loads = int32_t(state.range(1));
  auto project = Make<core::TProject>();
  // Built without events: every load listens to the project, and the plan is the subject here, not its making.
  common::TNotifierLock lock(common::Supports<core::IInnerModel>(project->GetModel())->GetNotifier());
  // Layers of a thousand lines each, as a drawing brings them: a list finds each new item's ID by a scan.
  const auto group = project->GetAuxData()->GetGeometryCollection()->AddNew();
  const int32_t side = 316;
  IPtr<core::IAuxGeometry> layer;
  for (int32_t i = 0; i < lines; ++i) {
    if (i % 1000 == 0) layer = group->AddNew();
    const double x = i % side, y = i / side;
    layer->GetLines()->AddNew(x, y, x + 0.8, y + 0.5);
  }
  const auto pointLoads = project->GetModel()->GetLoads()->GetPointLoads();
  for (int32_t i = 0; i < loads; ++i) pointLoads->AddNew(0.5 + i % 100 * 3.0, 0.5 + i / 100 * 3.0, 1000, 0, 0);

  lock.Unlock(false);

  auto painter = Make<TCountingPainter>();
  painter->SetViewport(nullptr, 0, 0, 1600, 1000);
  painter->SetRealRect(0, 320, 320, 0);
  auto scene = Make<scenes::TModelScene>();
  scene->SetGraph(painter);
  scene->SetProject(project);
  for (auto _ : state) scene->Repaint();
  state.counters["calls"] = double(painter->Calls) / double(state.iterations());
  state.counters["segments"] = double(painter->Segments) / double(state.iterations());
  scene->SetProject({});
}

}  // namespace

BENCHMARK(repaintModelScene)->Args({10000, 1000})->Args({100000, 10000})->Unit(benchmark::kMillisecond);
