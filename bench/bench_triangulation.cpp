// Delaunay triangulation of random point sets and of turned fields of jet columns, and the contour mesher on a
// plate-sized square.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "../common/tests/PlainSearch.h"
#include "Common.Geometry.Hull.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Common.Math.Triangulation.WithSideSettings.h"

#ifdef RV_BENCH_QHULL
#include <libqhull_r/qhull_ra.h>
#endif

using namespace common;

namespace {

TPoint2DArrayRef randomPoints(int count) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> u(0, 100);
  auto points = std::make_shared<std::vector<TPoint2D>>();
  for (int i = 0; i < count; ++i) points->push_back({u(random), u(random)});
  return points;
}

void BM_Delaunay(benchmark::State& state) {
  const TPoint2DArrayRef points = randomPoints(int(state.range(0)));
  // Third argument 1: one of the points is given twice (the grid search runs on the distinct points).
  if (state.range(2) != 0) points->push_back((*points)[points->size() / 2]);
  TTriangulatorDelaunay_Incremental grid;
  test::TPlainDelaunay plain;
  TTriangulatorDelaunay_Incremental& triangulator = state.range(1) != 0 ? plain : grid;
  size_t count = 0;
  for (auto _ : state) {
    triangulator.SetPoints(points);
    count = triangulator.GetTriangles().size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = double(count);
}
// Grid search for all sizes; the plain search for the smallest one, to compare; one repeated point.
BENCHMARK(BM_Delaunay)->Args({1000, 0, 0})->Args({10000, 0, 0})->Args({100000, 0, 0})->Args({1000, 1, 0})
    ->Args({500, 0, 1})->Args({1000, 0, 1})->Args({2000, 0, 1})->Unit(benchmark::kMillisecond);

// 1e5 points uniform over a 1000 m square, and 1e5 points in 100 Gaussian clusters of 1 m (0.1 % of the
// extent) spread over the same square, timed in one run: the clustered set must take at most twice as long.
void BM_DelaunayUniformAndClustered(benchmark::State& state) {
  constexpr int count = 100000;
  constexpr double extent = 1000;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, extent);
  std::normal_distribution<double> g(0, 0.001 * extent);
  auto uniform = std::make_shared<std::vector<TPoint2D>>();
  auto clustered = std::make_shared<std::vector<TPoint2D>>();
  std::vector<TPoint2D> centres;
  for (int c = 0; c < 100; ++c) centres.push_back({u(random), u(random)});
  for (int i = 0; i < count; ++i) {
    uniform->push_back({u(random), u(random)});
    const TPoint2D& centre = centres[size_t(i % 100)];
    clustered->push_back({centre.X + g(random), centre.Y + g(random)});
  }
  double uniformSeconds = 0, clusteredSeconds = 0;
  for (auto _ : state) {
    for (const bool isClustered : {false, true}) {
      TTriangulatorDelaunay_Incremental triangulator(isClustered ? clustered : uniform);
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(triangulator.GetTriangles().size());
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      (isClustered ? clusteredSeconds : uniformSeconds) += seconds;
    }
  }
  state.counters["uniform_s"] = uniformSeconds / double(state.iterations());
  state.counters["clustered_s"] = clusteredSeconds / double(state.iterations());
  state.counters["clustered_to_uniform"] = clusteredSeconds / uniformSeconds;
}
BENCHMARK(BM_DelaunayUniformAndClustered)->Unit(benchmark::kMillisecond)->Iterations(1);

// A field of jet columns: an n × n grid of 2 m turned by an angle about its first column, at the origin or at the
// site, taken relative to its first column as the jet fields take it.
std::shared_ptr<std::vector<TPoint2D>> turnedField(int N, double Degrees, bool IsAtSite) {
  const double a = Degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  const double x0 = IsAtSite ? 512615 : 0, y0 = IsAtSite ? 6012709 : 0;
  auto points = std::make_shared<std::vector<TPoint2D>>();
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) points->push_back({x0 + c * 2 * i - s * 2 * j, y0 + s * 2 * i + c * 2 * j});
  const TPoint2D first = points->front();
  for (TPoint2D& p : *points) p = {p.X - first.X, p.Y - first.Y};
  return points;
}

// The seconds that the exact triangulator (IsExact) or the incremental search takes over Points; Count: the
// triangles.
double triangulated(const TPoint2DArrayRef& Points, bool IsExact, size_t& Count) {
  const auto start = std::chrono::steady_clock::now();
  if (IsExact) {
    TTriangulatorDelaunay_Exact triangulator(Points);
    Count = triangulator.GetTriangles().size();
  } else {
    TTriangulatorDelaunay_Incremental triangulator(Points);
    Count = triangulator.GetTriangles().size();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The turned field triangulated as the jet fields triangulate it: range(0) columns on a side (100: 10^4
// columns, 316: 10^5, the column limit), range(1) the angle in degrees, range(2) 1 at the site, range(3) the
// triangulator: 0 the incremental search (with its fallback to the exact mesh), 1 the exact triangulator.
// The counter random_ms is the exact triangulator on the same number of random points, the plain yardstick;
// to_random is this set's time over it.
void BM_TurnedField(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto points = turnedField(n, double(state.range(1)) + (state.range(1) == 37 ? 0.37 : 0.0), state.range(2) != 0);
  const TPoint2DArrayRef random = randomPoints(n * n);
  double ours = 0, plain = 0;
  size_t count = 0;
  for (auto _ : state) {
    ours += triangulated(points, state.range(3) != 0, count);
    size_t randomCount = 0;
    plain += triangulated(random, true, randomCount);
    benchmark::DoNotOptimize(randomCount);
  }
  state.counters["triangles"] = double(count);
  state.counters["random_ms"] = 1e3 * plain / double(state.iterations());
  state.counters["to_random"] = ours / plain;
}
// The exact triangulator at every angle, size and place; the search at 10^4 columns at every angle and at 10^5
// only unturned (turned, it runs for minutes).
void turnedFieldArguments(benchmark::internal::Benchmark* B) {
  for (const int method : {1, 0})
    for (const int n : {100, 316})
      for (const int angle : {0, 30, 45, 37})
        for (const int site : {0, 1})
          if (method == 1 || n == 100 || angle == 0) B->Args({n, angle, site, method});
}
BENCHMARK(BM_TurnedField)->Apply(turnedFieldArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef RV_BENCH_QHULL
// qhull's Delaunay triangulation of the points as a yardstick (the options a common scientific library gives it
// in two dimensions): the number of lower-hull facets, which are the triangles.
size_t qhullTriangles(const std::vector<TPoint2D>& Points) {
  std::vector<coordT> coordinates;
  coordinates.reserve(2 * Points.size());
  for (const TPoint2D& p : Points) {
    coordinates.push_back(p.X);
    coordinates.push_back(p.Y);
  }
  qhT qhData;
  qhT* qh = &qhData;
  qh_zero(qh, stderr);
  char options[] = "qhull d Qt Qbb Qc Qz Q12";
  size_t count = 0;
  if (qh_new_qhull(qh, 2, int(Points.size()), coordinates.data(), False, options, nullptr, stderr) == 0) {
    facetT* facet;
    FORALLfacets {
      if (!facet->upperdelaunay) ++count;
    }
  }
  qh_freeqhull(qh, !qh_ALL);
  int curlong = 0, totlong = 0;
  qh_memfreeshort(qh, &curlong, &totlong);
  return count;
}

// Our triangulation against qhull's on the same points in the same run: range(0) points, uniform over a 1000 m
// square (range(1) = 0) or in 100 Gaussian clusters of 1 m, 0.1 % of the extent (range(1) = 1); range(2) 0 the
// incremental search, 1 the exact triangulator (the one every calculation takes). The counter to_qhull is our
// time over qhull's.
void BM_DelaunayAgainstQhull(benchmark::State& state) {
  const int count = int(state.range(0));
  constexpr double extent = 1000;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, extent);
  std::normal_distribution<double> g(0, 0.001 * extent);
  auto points = std::make_shared<std::vector<TPoint2D>>();
  std::vector<TPoint2D> centres;
  for (int c = 0; c < 100; ++c) centres.push_back({u(random), u(random)});
  for (int i = 0; i < count; ++i)
    if (state.range(1) == 0)
      points->push_back({u(random), u(random)});
    else
      points->push_back({centres[size_t(i % 100)].X + g(random), centres[size_t(i % 100)].Y + g(random)});
  double ours = 0, theirs = 0;
  size_t ourCount = 0, theirCount = 0;
  for (auto _ : state) {
    ours += triangulated(points, state.range(2) != 0, ourCount);
    const auto start = std::chrono::steady_clock::now();
    theirCount = qhullTriangles(*points);
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(ourCount);
    benchmark::DoNotOptimize(theirCount);
  }
  state.counters["ours_ms"] = 1e3 * ours / double(state.iterations());
  state.counters["qhull_ms"] = 1e3 * theirs / double(state.iterations());
  state.counters["to_qhull"] = ours / theirs;
  state.counters["triangles"] = double(ourCount);
  state.counters["qhull_triangles"] = double(theirCount);
}
BENCHMARK(BM_DelaunayAgainstQhull)->ArgsProduct({{10000, 100000}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DelaunayAgainstQhull)->ArgsProduct({{1000000}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The turned field of BM_TurnedField by the exact triangulator against qhull on the same points in the same run;
// range(3) 0 takes the incremental search instead. The counter to_qhull is our time over qhull's.
void BM_TurnedFieldAgainstQhull(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto points = turnedField(n, double(state.range(1)) + (state.range(1) == 37 ? 0.37 : 0.0), state.range(2) != 0);
  double ours = 0, theirs = 0;
  size_t ourCount = 0, theirCount = 0;
  for (auto _ : state) {
    ours += triangulated(points, state.range(3) != 0, ourCount);
    const auto start = std::chrono::steady_clock::now();
    theirCount = qhullTriangles(*points);
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ours_ms"] = 1e3 * ours / double(state.iterations());
  state.counters["qhull_ms"] = 1e3 * theirs / double(state.iterations());
  state.counters["to_qhull"] = ours / theirs;
  state.counters["triangles"] = double(ourCount);
  state.counters["qhull_triangles"] = double(theirCount);
}
BENCHMARK(BM_TurnedFieldAgainstQhull)->Apply(turnedFieldArguments)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// An irregular field of jet columns as an engineer lays one out: the n × n grid of 2 m turned by an angle, inner
// columns shaken by up to 0.3 m, every other column of the edge rows drawn up to 0.2 m inside its row (slivers
// along the hull to peel), at the site and taken relative to the first column; triangulated and mended as the
// jet fields do it.
std::vector<TTriangle> irregularFieldTriangles(int N, double Degrees) {
  const double a = Degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  std::mt19937 random(98);
  std::uniform_real_distribution<double> shake(-0.3, 0.3), hair(0.001, 0.2);
  auto points = std::make_shared<std::vector<TPoint2D>>();
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      double dx = 0, dy = 0;
      const bool isEdge = i == 0 || j == 0 || i == N - 1 || j == N - 1;
      if (!isEdge) {
        dx = shake(random);
        dy = shake(random);
      } else if ((i + j) % 2 == 1) {
        dx = i == 0 ? hair(random) : i == N - 1 ? -hair(random) : 0;
        dy = j == 0 ? hair(random) : j == N - 1 ? -hair(random) : 0;
      }
      const double x = 2 * i + dx, y = 2 * j + dy;
      points->push_back({512615 + c * x - s * y, 6012709 + s * x + c * y});
    }
  const TPoint2D first = points->front();
  for (TPoint2D& p : *points) p = {p.X - first.X, p.Y - first.Y};
  TTriangulatorDelaunay_Exact triangulator(points);
  std::vector<TTriangle> triangles = triangulator.GetTriangles();
  MendFlatTriangles(triangles, 6.1e6);
  return triangles;
}

// The peel of thin hull triangles over an irregular turned field (range(0) columns on a side, range(1) the angle
// in degrees): range(2) 0 the flat peel, 1 the plain one with its maps. Each iteration peels a fresh copy.
void BM_PeelThinHullTriangles(benchmark::State& state) {
  const std::vector<TTriangle> triangles = irregularFieldTriangles(int(state.range(0)), double(state.range(1)));
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TTriangle> copy = triangles;
    state.ResumeTiming();
    if (state.range(2) != 0)
      test::peelThinHullTrianglesPlain(copy);
    else
      PeelThinHullTriangles(copy);
    kept = copy.size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["triangles"] = double(triangles.size());
  state.counters["peeled"] = double(triangles.size() - kept);
}
BENCHMARK(BM_PeelThinHullTriangles)->ArgsProduct({{100, 200, 316}, {30, 45}, {0, 1}})->Unit(benchmark::kMillisecond);

// A 100 m square meshed into about range(0) triangles (side size 1.52 m gives 1e4), with the indexed front or,
// for range(1) = 1, the plain scans. The time per triangle should stay about the same as the mesh grows.
void BM_ContourMesher(benchmark::State& state) {
  const double sideSize = 1.52 * std::sqrt(1e4 / double(state.range(0)));
  TTriangulatorWithSideSettings sides;
  if (state.range(1) != 0)
    sides.SetInnerTriangulator(std::make_unique<test::TPlainEarClipping>());
  else
    sides.SetInnerTriangulator(std::make_unique<TTriangulatorEarClippingFromVandor>());
  sides.SetSideSize(sideSize);
  const std::vector<TPoint2D> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  size_t count = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    sides.SetPoints(square);
    count = sides.GetTriangles().size();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = double(count);
  state.counters["us_per_triangle"] = 1e6 * seconds / double(state.iterations()) / double(count);
}
BENCHMARK(BM_ContourMesher)->Args({10000, 0})->Args({40000, 0})->Args({100000, 0})->Args({160000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// A 100 m square at the site, turned 30°, meshed at a side of 1.5 pile steps with an n × n grid of piles
// (range(0) = n), each pile a node of the mesh: the piles find their triangles through the grid of boxes, or,
// for range(1) = 1, by the plain scan over all triangles. The time per pile should stay about the same as
// the grid grows.
// The mesher of a plate with its piles: the indexed lookup of each pile's triangle, or the plain scan.
std::unique_ptr<TTriangulatorEarClippingFromVandor> pileMesher(bool IsPlain, const std::vector<TPoint2D>& Piles) {
  auto inner = IsPlain ? std::unique_ptr<TTriangulatorEarClippingFromVandor>(new test::TPlainEarClipping())
                       : std::make_unique<TTriangulatorEarClippingFromVandor>();
  inner->SetSpecialVertices(Piles);
  return inner;
}

// The outline meshed at SideSize with the piles of the inner mesher that Inner makes, timed without the set-up;
// the counters tell the piles, the triangles and the time per pile.
void meshWithPiles(benchmark::State& state, const std::vector<TPoint2D>& Outline, const std::vector<TPoint2D>& Piles,
                   double SideSize, const std::function<std::unique_ptr<TTriangulatorEarClippingFromVandor>()>& Inner) {
  size_t count = 0;
  double seconds = 0;
  for (auto _ : state) {
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(Inner());
    sides.SetSideSize(SideSize);
    const auto start = std::chrono::steady_clock::now();
    sides.SetPoints(Outline);
    count = sides.GetTriangles().size();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["piles"] = double(Piles.size());
  state.counters["triangles"] = double(count);
  state.counters["us_per_pile"] = 1e6 * seconds / double(state.iterations()) / double(Piles.size());
}

void BM_PileNodes(benchmark::State& state) {
  const int n = int(state.range(0));
  const double step = 100.0 / n, a = 30 * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  const auto turned = [&](double X, double Y) { return TPoint2D{512615 + X * c - Y * s, 6012709 + X * s + Y * c}; };
  std::vector<TPoint2D> square, piles;
  for (const TPoint2D& q : std::vector<TPoint2D>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}) square.push_back(turned(q.X, q.Y));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) piles.push_back(turned((i + 0.5) * step, (j + 0.5) * step));
  // Taken relative to the first corner, as the mesher takes a plate.
  const TPoint2D origin = square.front();
  for (TPoint2D& p : square) p = p - origin;
  for (TPoint2D& p : piles) p = p - origin;
  meshWithPiles(state, square, piles, 1.5 * step, [&] { return pileMesher(state.range(1) != 0, piles); });
}
BENCHMARK(BM_PileNodes)->ArgsProduct({{50, 100, 200}, {0}})->Args({50, 1})->Args({100, 1})->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Dense piles: the example raft's field of n × n pile columns over 29.8 × 17.8 m at the site, the whole turned
// 45°, meshed at side range(2) decimetres: at 2 m about 30 (100²), 120 (200²) and 300 (316²) piles share one
// triangle of the mesh without piles, at 3.5 m about 1 000 (316²). range(1) = 1: the plain scan. The label is a
// hash of the mesh (nodes' bits, triangles, the piles' nodes), the same for both searches.
void BM_PileNodesDense(benchmark::State& state) {
  const int n = int(state.range(0));
  const double sideSize = double(state.range(2)) / 10, a = 45 * 3.14159265358979323846 / 180;
  const double c = std::cos(a), s = std::sin(a);
  const auto turned = [&](double X, double Y) { return TPoint2D{512615 + X * c - Y * s, 6012709 + X * s + Y * c}; };
  std::vector<TPoint2D> raft, piles;
  for (const TPoint2D& q : std::vector<TPoint2D>{{-15, -9}, {15, -9}, {15, 9}, {-15, 9}}) raft.push_back(turned(q.X, q.Y));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) piles.push_back(turned(-14.9 + 29.8 * i / (n - 1), -8.9 + 17.8 * j / (n - 1)));
  const TPoint2D origin = raft.front();
  for (TPoint2D& p : raft) p = p - origin;
  for (TPoint2D& p : piles) p = p - origin;
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  size_t count = 0;
  double seconds = 0;
  for (auto _ : state) {
    TTriangulatorWithSideSettings sides;
    auto inner = pileMesher(state.range(1) != 0, piles);
    TTriangulatorEarClippingFromVandor* triangulator = inner.get();
    sides.SetInnerTriangulator(std::move(inner));
    sides.SetSideSize(sideSize);
    const auto start = std::chrono::steady_clock::now();
    sides.SetPoints(raft);
    const std::vector<TTriangle>& triangles = sides.GetTriangles();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    count = triangles.size();
    hash = 1469598103934665603ull;
    if (!triangles.empty())
      for (const TPoint2D& p : *triangles[0].Points) mix(std::bit_cast<uint64_t>(p.X)), mix(std::bit_cast<uint64_t>(p.Y));
    for (const TTriangle& t : triangles) mix(uint64_t(t.Point1ID)), mix(uint64_t(t.Point2ID)), mix(uint64_t(t.Point3ID));
    for (const int32_t id : triangulator->SpecialVertexIDs()) mix(uint64_t(id));
  }
  const double triangleArea = std::sqrt(3.0) / 4 * sideSize * sideSize;
  state.counters["piles"] = double(piles.size());
  state.counters["piles_per_triangle"] = double(piles.size()) / (30 * 18 / triangleArea);
  state.counters["triangles"] = double(count);
  state.counters["us_per_pile"] = 1e6 * seconds / double(state.iterations()) / double(piles.size());
  char label[32];
  std::snprintf(label, sizeof label, "mesh %016llx", static_cast<unsigned long long>(hash));
  state.SetLabel(label);
}
BENCHMARK(BM_PileNodesDense)->ArgsProduct({{100, 200, 316}, {0}, {20}})->Args({316, 0, 35})->Args({100, 1, 20})
    ->Args({200, 1, 20})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Piles just inside every side of a square of range(0) m (one a metre, 5 cm in, each graded down to its side),
// the outline drawn at a side of 0.25 m. Each ring node of the grading is tested against the whole outline by
// the point-in-polygon rule; the time is the mesh's (it grows with the plate's area), that test a small part.
void BM_GradedPilesAlongSides(benchmark::State& state) {
  const int side = int(state.range(0));
  std::vector<TPoint2D> square{{0, 0}, {double(side), 0}, {double(side), double(side)}, {0, double(side)}}, piles;
  for (int i = 1; i < side; ++i) {
    const double t = i + 0.37;
    piles.push_back({t, 0.05});
    piles.push_back({side - 0.05, t});
    piles.push_back({side - t, side - 0.05});
    piles.push_back({0.05, side - t});
  }
  meshWithPiles(state, square, piles, 0.25, [&] {
    auto inner = pileMesher(false, piles);
    inner->SetGradedVertices(std::vector<bool>(piles.size(), true), nullptr);
    return inner;
  });
}
BENCHMARK(BM_GradedPilesAlongSides)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
