// The common part of two rings and the part of a load a plate holds, as the loads stage and the balances ask
// them: a round plate of N vertices (R 10 m, at the site) against a ring-sector load near its edge and against
// the small triangles of a mesh along it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "RuvoltCore.Project.h"
#include "RuvoltCore.Solver.LoadBalance.h"

namespace {

using common::TLPoint;

constexpr double X0 = 512345.678, Y0 = 6012345.912;

std::vector<TLPoint> circle(int32_t N, double R) {
  std::vector<TLPoint> ring;
  for (int32_t k = 0; k < N; ++k) {
    const double a = 2 * std::numbers::pi * k / N;
    ring.push_back(TLPoint::Make(X0 + R * std::cos(a), Y0 + R * std::sin(a)));
  }
  return ring;
}

// A sector of the ring between R1 and R2 from 0 to 120°, in 3° steps.
std::vector<TLPoint> sector(double R1, double R2) {
  std::vector<TLPoint> ring;
  for (int32_t k = 0; k <= 40; ++k) {
    const double a = 2 * std::numbers::pi / 3 * k / 40;
    ring.push_back(TLPoint::Make(X0 + R2 * std::cos(a), Y0 + R2 * std::sin(a)));
  }
  for (int32_t k = 40; k >= 0; --k) {
    const double a = 2 * std::numbers::pi / 3 * k / 40;
    ring.push_back(TLPoint::Make(X0 + R1 * std::cos(a), Y0 + R1 * std::sin(a)));
  }
  return ring;
}

void BM_CommonPartOfRings(benchmark::State& state) {
  const std::vector<TLPoint> plate = circle(int32_t(state.range(0)), 10), load = sector(9, 9.995);
  double area = 0, sx, sy;
  for (auto _ : state) {
    core::CommonPartOfRings(plate, load, plate[0], area, sx, sy);
    benchmark::DoNotOptimize(area);
  }
  state.counters["area"] = area;
}

// The triangles of a 1 m strip along the plate's edge, each against the plate and the load.
void BM_HeldPartOfTriangles(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<TLPoint> plate = circle(n, 10), load = sector(9, 9.995);
  const auto project = common::Make<core::TProject>();
  const auto outline = project->GetModel()->GetPlates()->AddNew()->GetPolygons()->AddNew()->GetPoints();
  for (const TLPoint& p : plate) outline->AddNew(p.X, p.Y);
  const core::TPlateOutlines outlines(project->GetModel());
  std::vector<std::vector<TLPoint>> triangles;
  for (int32_t k = 0; k < 60; ++k) {
    const double a = 2 * std::numbers::pi / 3 * k / 60, b = 2 * std::numbers::pi / 3 * (k + 1) / 60;
    triangles.push_back({TLPoint::Make(X0 + 9.2 * std::cos(a), Y0 + 9.2 * std::sin(a)),
                         TLPoint::Make(X0 + 10.3 * std::cos(a), Y0 + 10.3 * std::sin(a)),
                         TLPoint::Make(X0 + 9.2 * std::cos(b), Y0 + 9.2 * std::sin(b))});
  }
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::vector<TLPoint>& t : triangles) {
      double area, sx, sy;
      outlines.HeldPartOf(0, {&load, &t}, t[0], area, sx, sy);
      total += area;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["area"] = total;
}

}  // namespace

BENCHMARK(BM_CommonPartOfRings)->Arg(72)->Arg(720)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldPartOfTriangles)->Arg(72)->Arg(720)->Arg(5000)->Unit(benchmark::kMillisecond);
