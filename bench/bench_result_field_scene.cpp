// A repaint of the result field scene through the plan painter into a 1280 x 960 picture: the settlement of a
// plate meshed into 10^4 and 10^5 triangles, isolines with 12 bands and the results mesh shown. The colour
// data are computed before the timed repaints; the counter colour_computations (per repaint) shows that a
// repaint computes none.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <vector>

#include "GraphicsTestUtils.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResFieldScene.h"

namespace {

using common::TLPoint;

constexpr double X0 = 512300, Y0 = 6012400, Side = 60;

void repaintSettlement(benchmark::State& state) {
  // N × N cells of two triangles over the plate.
  const int32_t n = int32_t(std::lround(std::sqrt(double(state.range(0)) / 2)));
  resultviews::test::TResultsProject p;
  std::vector<TLPoint> nodes;
  std::vector<core::TMeshElem> elems;
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) nodes.push_back({X0 + Side * i / n, Y0 + Side * j / n});
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      elems.push_back({a, b, c});
      elems.push_back({a, c, d});
    }
  p.AddArea(nodes, elems);
  std::vector<TLPoint> corners;
  std::vector<double> settlement;
  for (const auto& e : elems)
    for (const int32_t k : {e.Point1Index, e.Point2Index, e.Point3Index}) {
      const TLPoint q = nodes[size_t(k)];
      corners.push_back(q);
      const double u = (q.X - X0) / Side - 0.5, v = (q.Y - Y0) / Side - 0.5;
      settlement.push_back(0.08 - 0.1 * (u * u + v * v) + 0.004 * std::sin(20 * u) * std::cos(17 * v));
    }
  p.SetFieldPoints(corners);
  p.SetField(0, core::rftS, settlement);
  p.Project->GetSettings()->GetMesh()->SetIsVisible(true);
  p.fields()->GetField2DSettings()->SetCalculationType(common::f2dctIsolines);
  p.fields()->GetField2DSettings()->SetRangeCount(12);

  resultviews::TResFieldSceneSettings fields(&p.Container);
  resultviews::TResPileFieldSceneSettings piles(&p.Container);
  fields.SetResFieldDataType(resultviews::fdtSettlement);
  const auto scene = common::Make<resultviews::TResFieldScene>(&fields, &piles);
  const auto painter = outside::test::planPainter(1280, 960, X0 - 5, Y0 + Side + 5, X0 + Side + 30, Y0 - 5);
  const auto repaint = [&] {
    for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer)
      scene->PaintTo(painter, editor::TSceneLayerType(layer));
  };
  repaint();  // the first repaint computes the colour data
  const int64_t before = fields.GetField2DDataManager()->GetRecalculateCount();
  for (auto _ : state) repaint();
  state.counters["triangles"] = double(elems.size());
  state.counters["colour_computations"] =
      double(fields.GetField2DDataManager()->GetRecalculateCount() - before) / double(state.iterations());
}

}  // namespace

BENCHMARK(repaintSettlement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The legend's texts need an application object; off screen unless a platform was chosen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
