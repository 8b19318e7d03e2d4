// The point queries of the results manager (nearest soil node, containing triangle) over one area of 10^5
// nodes on a 1.2 m grid at site coordinates: 10^5 random queries through the manager's spatial index, and the
// same queries by the plain scan over every node and triangle. The index is built at the first query and is
// part of the first iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Common.Math.Geometry.h"
#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.h"

namespace {

using common::Make;
using common::TLPoint;
using core::TMeshElem;

constexpr int32_t Side = 316;  // about 10^5 nodes
constexpr int32_t QueryCount = 100000;
constexpr double Ox = 5e5, Oy = 6e6, Step = 1.2;

common::IPtr<core::TResults> makeResults() {
  auto points = std::make_shared<std::vector<TLPoint>>();
  auto elems = std::make_shared<std::vector<TMeshElem>>();
  for (int32_t j = 0; j < Side; ++j)
    for (int32_t i = 0; i < Side; ++i) points->push_back({Ox + i * Step, Oy + j * Step});
  for (int32_t j = 0; j + 1 < Side; ++j)
    for (int32_t i = 0; i + 1 < Side; ++i) {
      const int32_t p = j * Side + i;
      elems->push_back({p, p + 1, p + Side + 1});
      elems->push_back({p, p + Side + 1, p + Side});
    }
  auto results = Make<core::TResults>();
  auto area = common::Supports<core::IResultsAreaEditable>(results->GetAreaList()->AddNewArea());
  area->SetMesh(Make<core::TResultsMesh>(NAN, points, std::make_shared<std::vector<double>>(points->size(), 1.0),
                                         elems, std::make_shared<std::vector<int32_t>>()));
  results->SetIsValid(true);
  return results;
}

std::vector<TLPoint> makeQueries() {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> along(-2, Side * Step + 2);
  std::vector<TLPoint> queries;
  for (int32_t q = 0; q < QueryCount; ++q) queries.push_back({Ox + along(random), Oy + along(random)});
  return queries;
}

void byIndex(benchmark::State& state) {
  const auto queries = makeQueries();
  for (auto _ : state) {
    state.PauseTiming();
    auto results = makeResults();
    state.ResumeTiming();
    auto manager = results->GetResultsManager();
    int64_t sum = 0;
    for (const auto& q : queries) {
      int32_t area = -1, node = -1, elem = -1;
      common::IPtr<core::IResultsSoilNode> soil;
      int32_t plate;
      double x, y, coef;
      manager->GetSoilNodeData(q.X, q.Y, area, plate, node, soil, x, y, coef);
      manager->GetElemData(q.X, q.Y, area, elem);
      sum += node + elem;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * QueryCount);
}

// The plain scans over every node and every triangle, as the queries were first written.
void byScan(benchmark::State& state) {
  const auto queries = makeQueries();
  auto results = makeResults();
  auto mesh = results->GetArea(0)->GetMesh();
  const auto count = int32_t(state.range(0));
  for (auto _ : state) {
    auto points = std::make_shared<std::vector<common::TPoint2D>>();
    for (int32_t n = 0; n < mesh->GetPointCount(); ++n) points->push_back({mesh->GetPoint(n).X, mesh->GetPoint(n).Y});
    int64_t sum = 0;
    for (int32_t q = 0; q < count; ++q) {
      const TLPoint p = queries[size_t(q)];
      double best = INFINITY;
      int32_t node = -1, elem = -1;
      for (int32_t n = 0; n < mesh->GetPointCount(); ++n) {
        const TLPoint m = mesh->GetPoint(n);
        const double d = std::sqrt((m.X - p.X) * (m.X - p.X) + (m.Y - p.Y) * (m.Y - p.Y));
        if (d < best) best = d, node = n;
      }
      for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
        const TMeshElem t = mesh->GetElem(e);
        if (common::TTriangle::Make(points, t.Point1Index, t.Point2Index, t.Point3Index).Contains(p.X, p.Y, true)) {
          elem = e;
          break;
        }
      }
      sum += node + elem;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(byIndex)->Unit(benchmark::kMillisecond);
// The scan costs about 10^5 node and 2·10^5 triangle tests per query: 10^3 queries stand for the 10^5.
BENCHMARK(byScan)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
