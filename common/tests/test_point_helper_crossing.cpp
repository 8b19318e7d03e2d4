// The crossing tests of the point service against their all-pairs reference on random and adversarial
// outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "PlainSearch.h"

using namespace common;

namespace {

using TXYs = std::vector<std::pair<double, double>>;

IPtr<IKVPointList> listOf(const TXYs& Points) {
  IPtr<IKVPointList> l = Make<TKVPointList>();
  for (const auto& [x, y] : Points) l->AddNew(x, y);
  return l;
}

// Counts of outlines that the reference found crossing and not crossing.
struct TCounts {
  int Crossing = 0, Clear = 0;
};

void expectSelfCrossingAsPlain(const TXYs& Points, const std::string& Family, TCounts& Counts) {
  const auto l = listOf(Points);
  const bool plain = test::isSelfCrossingPolygonPlain(l);
  ASSERT_EQ(PointHelper()->IsSelfCrossingPolygon(l), plain) << Family << ", " << Points.size() << " points";
  ++(plain ? Counts.Crossing : Counts.Clear);
}

void expectPolygonsCrossAsPlain(const TXYs& P, const TXYs& Q, const std::string& Family, TCounts& Counts) {
  const auto p = listOf(P), q = listOf(Q);
  const bool plain = test::isPolygonsCrossPlain(p, q);
  ASSERT_EQ(PointHelper()->IsPolygonsCross(p, q), plain) << Family << ", " << P.size() << "+" << Q.size();
  ASSERT_EQ(PointHelper()->IsPolygonsCross(q, p), test::isPolygonsCrossPlain(q, p)) << Family;
  ++(plain ? Counts.Crossing : Counts.Clear);
}

// Families of outlines, each drawn from the generator with the given size.
using TFamily = std::function<TXYs(std::mt19937_64&, int)>;

double uniform(std::mt19937_64& R, double A, double B) { return std::uniform_real_distribution<double>(A, B)(R); }
int integer(std::mt19937_64& R, int A, int B) { return std::uniform_int_distribution<int>(A, B)(R); }

TXYs randomPoints(std::mt19937_64& R, int Count, double X0, double Y0, double Size) {
  TXYs p;
  for (int i = 0; i < Count; ++i) p.push_back({X0 + uniform(R, 0, Size), Y0 + uniform(R, 0, Size)});
  return p;
}

// A star-shaped (simple) outline around (X0, Y0).
TXYs star(std::mt19937_64& R, int Count, double X0, double Y0, double Size) {
  TXYs p;
  for (int i = 0; i < Count; ++i) {
    const double a = 2 * std::numbers::pi * (i + uniform(R, 0, 0.9)) / Count, r = Size * uniform(R, 0.3, 1);
    p.push_back({X0 + r * std::cos(a), Y0 + r * std::sin(a)});
  }
  return p;
}

// Points on a grid with few nodes: sides meet at vertices, run along each other and repeat points.
TXYs gridPoints(std::mt19937_64& R, int Count, double X0, double Y0, double Step, int Nodes) {
  TXYs p;
  for (int i = 0; i < Count; ++i) p.push_back({X0 + Step * integer(R, 0, Nodes), Y0 + Step * integer(R, 0, Nodes)});
  return p;
}

// Points on one rotated line, a few of them moved off it by tiny amounts.
TXYs collinear(std::mt19937_64& R, int Count, double X0, double Y0, double Size) {
  const double a = uniform(R, 0, std::numbers::pi), c = std::cos(a), s = std::sin(a);
  TXYs p;
  for (int i = 0; i < Count; ++i) {
    const double t = Size * uniform(R, 0, 1), off = integer(R, 0, 3) == 0 ? Size * uniform(R, -1e-12, 1e-12) : 0;
    p.push_back({X0 + t * c - off * s, Y0 + t * s + off * c});
  }
  return p;
}

// A simple outline with one vertex moved to within a tiny distance of (or just across) a non-adjacent side.
TXYs nearTouching(std::mt19937_64& R, int Count, double X0, double Y0, double Size) {
  TXYs p = star(R, std::max(Count, 5), X0, Y0, Size);
  const int n = int(p.size()), side = integer(R, 0, n - 1), vertex = (side + integer(R, 2, n - 2)) % n;
  const auto& a = p[size_t(side)];
  const auto& b = p[size_t((side + 1) % n)];
  const double t = uniform(R, 0, 1), dx = b.first - a.first, dy = b.second - a.second;
  const double len = std::hypot(dx, dy), gap = std::pow(10.0, uniform(R, -16, -3)) * Size * (integer(R, 0, 1) ? 1 : -1);
  p[size_t(vertex)] = {a.first + t * dx - gap * dy / len, a.second + t * dy + gap * dx / len};
  return p;
}

// Points O + k v + l w with v and w almost parallel lattice vectors (consecutive Fibonacci numbers): all of
// them lie within rounding of one line, where the crossing test may accept sides far apart.
TXYs nearlyCollinearLattice(std::mt19937_64& R, int Count) {
  std::vector<double> f{1, 1};
  while (f.size() < 80) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
  const double h = std::ldexp(1.0, -34), x0 = 5e5 + integer(R, 0, 1) * 0.37, y0 = 6e6 + integer(R, 0, 1) * 0.11;
  const double vx = f[78] * h, vy = f[79] * h, wx = f[77] * h, wy = f[78] * h;
  TXYs p;
  for (int i = 0; i < Count; ++i) {
    const int k = integer(R, 0, 7), l = integer(R, 0, 1);
    p.push_back({x0 + k * vx + l * wx, y0 + k * vy + l * wy});
  }
  return p;
}

// Some coordinates replaced by NaN or infinities, some points repeated.
TXYs spoiled(std::mt19937_64& R, TXYs P) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (auto& [x, y] : P) {
    const int k = integer(R, 0, 19);
    if (k == 0) x = bad[integer(R, 0, 2)];
    if (k == 1) y = bad[integer(R, 0, 2)];
  }
  for (int i = integer(R, 0, 3); i > 0 && !P.empty(); --i) {
    const size_t at = size_t(integer(R, 0, int(P.size()) - 1));
    P.insert(P.begin() + std::ptrdiff_t(at), P[at]);
  }
  return P;
}

std::vector<std::pair<std::string, TFamily>> families() {
  return {
      {"random", [](auto& r, int n) { return randomPoints(r, n, 0, 0, 10); }},
      {"random georeferenced", [](auto& r, int n) { return randomPoints(r, n, 5e5, 6e6, 50); }},
      {"random huge", [](auto& r, int n) { return randomPoints(r, n, -5e5, 6e6, 6e6); }},
      {"random tiny", [](auto& r, int n) { return randomPoints(r, n, 1, 1, 1e-6); }},
      {"random very tiny", [](auto& r, int n) { return randomPoints(r, n, 0, 0, 1e-300); }},
      {"star", [](auto& r, int n) { return star(r, n, 5e5, 6e6, 30); }},
      {"grid", [](auto& r, int n) { return gridPoints(r, n, 0, 0, 1, 3); }},
      {"grid georeferenced", [](auto& r, int n) { return gridPoints(r, n, 5e5, 6e6, 0.1, 4); }},
      {"collinear", [](auto& r, int n) { return collinear(r, n, 0, 0, 10); }},
      {"collinear georeferenced", [](auto& r, int n) { return collinear(r, n, 5e5, 6e6, 1e3); }},
      {"near touching", [](auto& r, int n) { return nearTouching(r, n, 0, 0, 1); }},
      {"near touching georeferenced", [](auto& r, int n) { return nearTouching(r, n, 5e5, 6e6, 100); }},
      {"nearly collinear lattice", [](auto& r, int n) { return nearlyCollinearLattice(r, n); }},
      {"spoiled random", [](auto& r, int n) { return spoiled(r, randomPoints(r, n, 0, 0, 10)); }},
      {"spoiled grid", [](auto& r, int n) { return spoiled(r, gridPoints(r, n, 5e5, 6e6, 1, 3)); }},
      {"spoiled star", [](auto& r, int n) { return spoiled(r, star(r, n, 0, 0, 1)); }},
  };
}

}  // namespace

TEST(PointHelperCrossing, SelfCrossingAgreesWithEveryPairOnRandomAndAdversarialOutlines) {
  TCounts counts;
  for (const auto& [name, family] : families()) {
    std::mt19937_64 r(20240611);
    for (int i = 0; i < 300; ++i) {
      const int n = i < 250 ? integer(r, 0, 12) : integer(r, 13, 120);
      expectSelfCrossingAsPlain(family(r, n), name, counts);
      if (HasFatalFailure()) return;
    }
    // Each family gives both answers, except those that cannot cross.
  }
  // Both answers are well represented (most families give both).
  EXPECT_GT(counts.Crossing, 1000);
  EXPECT_GT(counts.Clear, 1000);
}

TEST(PointHelperCrossing, PolygonsCrossAgreesWithEveryPairOnRandomAndAdversarialOutlines) {
  TCounts counts;
  for (const auto& [name, family] : families()) {
    std::mt19937_64 r(77);
    for (int i = 0; i < 200; ++i) {
      const int n = i < 150 ? integer(r, 0, 8) : integer(r, 9, 80);
      expectPolygonsCrossAsPlain(family(r, n), family(r, integer(r, 0, n + 3)), name, counts);
      if (HasFatalFailure()) return;
    }
  }
  // Both answers are well represented (most families give both).
  EXPECT_GT(counts.Crossing, 1000);
  EXPECT_GT(counts.Clear, 1000);
}

// Two sides kilometres apart on (almost) one line, which the crossing test accepts from rounding alone: a
// search that only compared sides with overlapping bounding boxes would miss this pair.
TEST(PointHelperCrossing, FarApartNearlyCollinearSidesAcceptedByRoundingAreStillFound) {
  const TXYs ab = {{500000.37, 6000000.1100000003}, {3869603.216139162, 11452132.043641547}};
  const TXYs cd = {{6396805.3507435331, 15541230.993872706}, {7759838.3341539204, 17746664.688817885}};
  ASSERT_GT(cd[0].first - ab[1].first, 2e6);  // the boxes are far apart
  ASSERT_TRUE(test::isPolygonsCrossPlain(listOf(ab), listOf(cd)));
  EXPECT_TRUE(PointHelper()->IsPolygonsCross(listOf(ab), listOf(cd)));
  // The same two sides as sides 0 and 3 of one outline, joined by sides far off the line.
  const TXYs outline = {ab[0], ab[1], {3869603.216139162, 2e7}, cd[0], cd[1], {0, 3e7}};
  ASSERT_TRUE(test::isSelfCrossingPolygonPlain(listOf(outline)));
  EXPECT_TRUE(PointHelper()->IsSelfCrossingPolygon(listOf(outline)));
}
