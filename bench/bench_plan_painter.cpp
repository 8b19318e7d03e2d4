// The plan painter's result-field drawing on a 1000 x 800 off-screen picture at site coordinates: isolines one
// call at a time (as the auxiliary lines of an underlay come) against one call for all of them, and colour
// fields of 10^4 and 10^5 triangles over the same area; and the captions of state.range(0) column loads in
// rows 5 m apart (50 px, closer than their captions are wide), placed together.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <random>
#include <vector>

#include "Grunta.Lib.Core.h"
#include "Plotvane.Factory.h"
#include "Plotvane.Painter.h"
#include "RuvoltGraphics.Painter.h"

namespace {

constexpr double X0 = 512300, Y0 = 6123400, Width = 100, Height = 80;

class TBenchPainter : public outside::TRuvoltPainter {
 protected:
  common::IPtr<painters::IPainter> GetPainter() override { return common::Make<painters::TPainter>(); }
  common::IPtr<painters::IPVFactory> GetFactory() override { return common::Make<painters::TPVFactory>(); }
  common::IPtr<grunta::IGruntaLib> GetGruntaLib() override { return common::Make<grunta::TGruntaLib>(); }
};

common::IPtr<TBenchPainter> makePainter() {
  auto p = painters::TBasePainter::Create<TBenchPainter>();
  p->SetBufferViewport(0, 0, 1000, 800);
  p->SetRealRect(X0, Y0 + Height, X0 + Width, Y0);
  p->BeginPaint();
  return p;
}

struct TSegments {
  std::vector<common::TLPoint> Points;
  std::vector<uint32_t> Colors;
};

// Isoline pieces: short strokes (about 1 m, 10 px) all over the window, in a few colours.
const TSegments& segments() {
  static const TSegments s = [] {
    TSegments out;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 100000; ++i) {
      const double x = X0 + Width * u(rng), y = Y0 + Height * u(rng);
      out.Points.push_back({x, y});
      out.Points.push_back({x + u(rng) - 0.5, y + u(rng) - 0.5});
      const uint32_t c = 0xFF000000u | uint32_t(i % 7) * 0x203040u;
      out.Colors.push_back(c);
      out.Colors.push_back(c);
    }
    return out;
  }();
  return s;
}

void auxLinesOneByOne(benchmark::State& state) {
  auto p = makePainter();
  const TSegments& s = segments();
  for (auto _ : state)
    for (size_t i = 0; i < s.Colors.size() / 2; ++i) {
      const common::TLPoint* a = &s.Points[2 * i];
      p->DrawAuxLine(s.Colors[2 * i], a[0].X, a[0].Y, a[1].X, a[1].Y);
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.Colors.size() / 2));
}

void coloredSegmentsInOneCall(benchmark::State& state) {
  auto p = makePainter();
  const TSegments& s = segments();
  for (auto _ : state) p->DrawColoredSegments(s.Points.data(), s.Colors.data(), int32_t(s.Colors.size() / 2));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.Colors.size() / 2));
}

// A regular mesh of about state.range(0) triangles over the whole window, colours varying per vertex.
void coloredTriangles(benchmark::State& state) {
  const int64_t n = state.range(0);
  const int side = int(std::sqrt(double(n) / 2));
  std::vector<common::TLPoint> pts;
  std::vector<uint32_t> colors;
  const double dx = Width / side, dy = Height / side;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const double x = X0 + i * dx, y = Y0 + j * dy;
      for (const common::TLPoint& c :
           {common::TLPoint{x, y}, common::TLPoint{x + dx, y}, common::TLPoint{x + dx, y + dy}, common::TLPoint{x, y},
            common::TLPoint{x + dx, y + dy}, common::TLPoint{x, y + dy}}) {
        pts.push_back(c);
        colors.push_back(0xFF000000u | uint32_t((c.X - X0) / Width * 255) |
                         (uint32_t((c.Y - Y0) / Height * 255) << 16));
      }
    }
  auto p = makePainter();
  for (auto _ : state) p->DrawColoredTriangles(pts.data(), colors.data(), int32_t(pts.size() / 3));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size() / 3));
}

// Column loads on a grid 5 m apart over the window, each with a caption, every fifth one with a moment; one
// paint places and writes them all.
void pointLoadCaptions(benchmark::State& state) {
  // Texts are measured with the fonts of a GUI application, off the screen.
  if (!QGuiApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_plan_painter";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }
  const int64_t n = state.range(0);
  std::vector<common::TLPoint> loads;
  for (int64_t i = 0; i < n; ++i) loads.push_back({X0 + 2.5 + 5.0 * double(i % 20), Y0 + 2.5 + 5.0 * double(i / 20)});
  auto p = makePainter();
  p->EndPaint();
  for (auto _ : state) {
    p->BeginPaint();
    for (size_t i = 0; i < loads.size(); ++i)
      p->DrawPointLoad(i % 5 ? "1600.0 кН" : "F = 1600.0 кН | Mx = 60.0 кН·м", loads[i].X, loads[i].Y);
    p->EndPaint();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

}  // namespace

BENCHMARK(auxLinesOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(coloredSegmentsInOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(coloredTriangles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(pointLoadCaptions)->Arg(20)->Arg(100)->Arg(320)->Unit(benchmark::kMillisecond);
