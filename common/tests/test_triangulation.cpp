// Convex hull, incremental Delaunay, the contour mesher and the side-size triangulator: the system's own
// examples, independent checks (area sums, Euler's count, empty circumcircles) and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CircleTestUtils.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Stop.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "Common.Math.Triangulation.DelaunaySteps.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Common.Math.Triangulation.WithSideSettings.h"
#include "Unit_CommonExceptions.h"
#include "PlainSearch.h"
#include "Unit_TMyContour.h"
#include "Unit_TMyContourFront.h"

using namespace common;
using common::test::circleOffset;

namespace {

using TPoints = std::vector<TPoint2D>;

TPoint2DArrayRef shared(const TPoints& points) { return std::make_shared<TPoints>(points); }

std::vector<int32_t> hullOf(const TPoints& points) {
  TConvexHullCalculator_GiftWrapping hull;
  hull.SetPoints(points);
  return hull.GetCHIndices();
}

// Signed areas are taken relative to a point of the figure, so that coordinates far from the origin do not
// cost precision.
double ringArea(const TPoints& ring) {
  double sum = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TPoint2D a = ring[i] - ring[0];
    const TPoint2D b = ring[(i + 1) % ring.size()] - ring[0];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum / 2;
}

double signedArea(const TTriangle& t) {
  const TPoint2D b = t.GetPoint2() - t.GetPoint1(), c = t.GetPoint3() - t.GetPoint1();
  return (b.X * c.Y - c.X * b.Y) / 2;
}

// Structural checks of a triangle mesh: no clockwise triangle, areas summing to Area, and Euler's count
// T = 2V - B - 2 over the V nodes used, B of them on the boundary (edges used by one triangle).
void expectSoundMesh(const std::vector<TTriangle>& triangles, double area, const std::string& name,
                     size_t expectedBoundary = 0) {
  ASSERT_FALSE(triangles.empty()) << name;
  double sum = 0;
  std::set<int32_t> nodes;
  std::map<std::pair<int32_t, int32_t>, int> edges;
  for (const TTriangle& t : triangles) {
    EXPECT_EQ(t.Points, triangles[0].Points) << name << ": triangles share one array";
    EXPECT_GT(signedArea(t), 0) << name << ": triangle " << t.Point1ID << " " << t.Point2ID << " "
                                     << t.Point3ID << " is not counter-clockwise";
    sum += signedArea(t);
    const int32_t ids[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
    for (int k = 0; k < 3; ++k) {
      nodes.insert(ids[k]);
      const int32_t a = ids[k], b = ids[(k + 1) % 3];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  EXPECT_NEAR(sum, area, 1e-9 * std::max(1.0, std::fabs(area))) << name << ": area " << sum << " != " << area;
  size_t boundary = 0;
  for (const auto& [edge, count] : edges) {
    EXPECT_LE(count, 2) << name << ": edge " << edge.first << "-" << edge.second << " in more than two triangles";
    if (count == 1) ++boundary;
  }
  EXPECT_EQ(triangles.size(), 2 * nodes.size() - boundary - 2) << name << ": Euler's count";
  if (expectedBoundary > 0) {
    EXPECT_EQ(boundary, expectedBoundary) << name;
  }
}

// ---- Convex hull ----

TEST(ConvexHull, ExamplesOfTheSystem) {
  struct TCase {
    const char* Name;
    TPoints Points;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {2, 3, 0, 1}},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {1, 0, 2}},
      {"square with a point on the left side", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, {2, 3, 4, 0, 1}},
      {"square with centre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {2, 3, 0, 1}},
      {"one point", {{3, 4}}, {0}},
      {"two points", {{3, 4}, {1, 1}}, {0, 1}},
      {"none", {}, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(hullOf(c.Points), c.Expected) << c.Name;
}

TEST(ConvexHull, RecalculatesOnlyAfterSetPoints) {
  const TPoint2DArrayRef points = shared({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  TConvexHullCalculator_GiftWrapping hull(points);
  EXPECT_EQ(hull.GetCHIndices(), (std::vector<int32_t>{2, 3, 0, 1}));
  (*points)[2] = {5, 5};  // changing the shared array does not make the result stale
  points->push_back({9, -1});
  EXPECT_EQ(hull.GetCHIndices(), (std::vector<int32_t>{2, 3, 0, 1}));
  hull.SetPoints(points);
  EXPECT_EQ(hull.GetCHIndices(), (std::vector<int32_t>{2, 3, 0, 4}));
}

// ---- Delaunay ----

std::vector<TTriangle> delaunay(const TPoint2DArrayRef& points, bool isPlain = false) {
  if (isPlain) return test::TPlainDelaunay(points).GetTriangles();
  return TTriangulatorDelaunay_Incremental(points).GetTriangles();
}

TEST(Delaunay, FewOrCollinearPoints) {
  EXPECT_TRUE(delaunay(shared({{0, 0}, {1, 0}})).empty());
  const std::vector<TTriangle> three = delaunay(shared({{0, 0}, {1, 0}, {2, 0}}));
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].Points->size(), 3u);
  EXPECT_EQ(three[0].GetPoint3().X, 2);
  EXPECT_EQ(three[0].GetArea(), 0);
  EXPECT_TRUE(delaunay(shared({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}})).empty());
  EXPECT_TRUE(delaunay(shared({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 0}}), true).empty());
}

TEST(Delaunay, SquareWithCentreGivesFourCounterClockwiseTrianglesAndLeavesTheArray) {
  for (const bool isPlain : {true, false}) {
    const TPoints original{{1, 1}, {0, 1}, {0.5, 0.5}, {1, 0}, {0, 0}};  // the smallest point is not first
    const TPoint2DArrayRef points = shared(original);
    const std::vector<TTriangle> triangles = delaunay(points, isPlain);
    ASSERT_EQ(triangles.size(), 4u);
    for (size_t i = 0; i < original.size(); ++i) {
      EXPECT_EQ((*points)[i].X, original[i].X);
      EXPECT_EQ((*points)[i].Y, original[i].Y);
    }
    for (const TTriangle& t : triangles) {
      EXPECT_EQ(t.Points, points);
      EXPECT_TRUE(t.HasPointID(2));
      EXPECT_NEAR(t.GetDeterminant(), 0.5, 1e-15);
    }
    expectSoundMesh(triangles, 1, "square with centre", 4);
  }
}

TPoints randomPoints(uint32_t seed, int count, double scale = 1) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, scale);
  TPoints points;
  for (int i = 0; i < count; ++i) points.push_back({u(random), u(random)});
  return points;
}

TPoints gridPoints(int nx, int ny, double step, double angle = 0) {
  TPoints points;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = i * step, y = j * step;
      points.push_back({x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle)});
    }
  return points;
}

struct TPointSet {
  std::string Name;
  TPoints Points;
};

std::vector<TPointSet> pointSets() {
  std::vector<TPointSet> sets;
  for (uint32_t seed : {1u, 2u, 3u}) sets.push_back({"random " + std::to_string(seed), randomPoints(seed, 200)});
  sets.push_back({"random far from origin", [] {
                    TPoints p = randomPoints(7, 150, 10);
                    for (TPoint2D& q : p) q = q + TPoint2D{5e4, -3e4};
                    return p;
                  }()});
  sets.push_back({"grid 8 x 6", gridPoints(8, 6, 1)});
  sets.push_back({"grid 5 x 11, step 0.1", gridPoints(5, 11, 0.1)});
  sets.push_back({"rotated grid 9 x 7", gridPoints(9, 7, 0.5, 0.3)});
  sets.push_back({"grid shuffled", [] {
                    TPoints p = gridPoints(7, 7, 2);
                    std::shuffle(p.begin(), p.end(), std::mt19937(5));
                    return p;
                  }()});
  sets.push_back({"circle and centre", [] {
                    TPoints p;
                    for (int i = 0; i < 24; ++i)
                      p.push_back({std::cos(i * std::numbers::pi / 12), std::sin(i * std::numbers::pi / 12)});
                    p.push_back({0, 0});
                    return p;
                  }()});
  sets.push_back({"clustered", [] {
                    TPoints p = randomPoints(11, 60, 0.01);
                    const TPoints far = randomPoints(12, 60, 100);
                    p.insert(p.end(), far.begin(), far.end());
                    return p;
                  }()});
  sets.push_back({"grid with random points", [] {
                    TPoints p = gridPoints(6, 6, 1);
                    const TPoints r = randomPoints(13, 30, 5);
                    p.insert(p.end(), r.begin(), r.end());
                    return p;
                  }()});
  return sets;
}

// Sets that press on the grid search's tolerances: many cocircular points far from the origin, points a
// few resolutions apart, collinear runs with one point off, a very flat set, coordinates near the grid's
// limit and beyond it, and sets the grid leaves to the plain search (repeated and NaN points).
std::vector<TPointSet> hardPointSets() {
  const auto shifted = [](TPoints p, double dx, double dy) {
    for (TPoint2D& q : p) q = q + TPoint2D{dx, dy};
    return p;
  };
  const auto scaled = [](TPoints p, double s) {
    for (TPoint2D& q : p) q = q * s;
    return p;
  };
  std::vector<TPointSet> sets;
  sets.push_back({"grid 5 x 5 at 1e10", shifted(gridPoints(5, 5, 1), 1e10, 1e10)});
  sets.push_back({"grid 5 x 5, step 1e-4", gridPoints(5, 5, 1e-4)});
  sets.push_back({"octagon rings far from origin", [&] {
                    TPoints p;
                    for (int r = 1; r <= 3; ++r)
                      for (int i = 0; i < 8; ++i)
                        p.push_back({1e6 + r * std::cos(i * std::numbers::pi / 4), r * std::sin(i * std::numbers::pi / 4)});
                    std::shuffle(p.begin(), p.end(), std::mt19937(3));
                    return p;
                  }()});
  sets.push_back({"points 1e-11 apart", [] {
                    TPoints p = randomPoints(21, 15);
                    const size_t n = p.size();
                    for (size_t i = 0; i < n; ++i) p.push_back(p[i] + TPoint2D{1e-11 * double(1 + i % 3), 0});
                    return p;
                  }()});
  sets.push_back({"collinear run and one point off", [] {
                    TPoints p;
                    for (int i = 0; i < 12; ++i) p.push_back({i * 0.25, i * 0.5});
                    p.push_back({3, -1});
                    return p;
                  }()});
  sets.push_back({"two rows", [] {
                    TPoints p;
                    for (int i = 0; i < 10; ++i) p.push_back({double((i * 7) % 10), double(i % 2)});
                    return p;
                  }()});
  sets.push_back({"flat", [] {
                    TPoints p = randomPoints(23, 30);
                    for (TPoint2D& q : p) q = TPoint2D{q.X * 1000, q.Y * 1e-3};
                    return p;
                  }()});
  sets.push_back({"coordinates 1e99", scaled(randomPoints(25, 25), 1e99)});
  sets.push_back({"coordinates 1e101", scaled(randomPoints(26, 25), 1e101)});
  sets.push_back({"repeated points", [] {
                    TPoints p = gridPoints(4, 4, 1);
                    p.push_back({1, 1});
                    p.push_back({0, 0});
                    return p;
                  }()});
  sets.push_back({"NaN point", [] {
                    TPoints p = gridPoints(4, 3, 1);
                    p.push_back({std::numeric_limits<double>::quiet_NaN(), 0.5});
                    return p;
                  }()});
  return sets;
}

// The plain search's triangles of the distinct points (the first of points that are the same point within the
// rounding of their coordinates stands for them all), in the caller's indices; points that are not all finite are searched as they are.
std::vector<TTriangle> plainOfDistinctPoints(const TPoint2DArrayRef& Points) {
  const TPoints& p = *Points;
  const bool isFinite = std::all_of(p.begin(), p.end(), [](const TPoint2D& q) {
    return std::isfinite(q.X) && std::isfinite(q.Y);
  });
  if (!isFinite || p.size() <= 3) return delaunay(Points, true);
  std::vector<int32_t> first(p.size());
  for (size_t i = 0; i < p.size(); ++i) first[i] = int32_t(i);
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size() && first[i] == int32_t(i); ++j)
      if (first[j] == int32_t(j) && IsSamePoint(TLPoint::Make(p[j].X, p[j].Y), TLPoint::Make(p[i].X, p[i].Y)))
        first[j] = int32_t(i);
  std::vector<int32_t> original;
  TPoints distinct;
  for (size_t i = 0; i < p.size(); ++i)
    if (first[i] == int32_t(i)) {
      original.push_back(int32_t(i));
      distinct.push_back(p[i]);
    }
  // (Sets of fewer than four distinct points are not compared here.)
  if (distinct.size() <= 3) return delaunay(Points, false);
  const std::vector<TTriangle> plain = delaunay(shared(distinct), true);
  std::vector<TTriangle> result;
  for (const TTriangle& t : plain)
    result.push_back(TTriangle::Make(Points, original[size_t(t.Point1ID)], original[size_t(t.Point2ID)],
                                     original[size_t(t.Point3ID)]));
  return result;
}

TEST(Delaunay, GridSearchGivesTheTrianglesOfThePlainSearch) {
  std::vector<TPointSet> sets = pointSets();
  for (TPointSet& set : hardPointSets()) sets.push_back(std::move(set));
  for (const TPointSet& set : sets) {
    const TPoint2DArrayRef points = shared(set.Points);
    const std::vector<TTriangle> plain = plainOfDistinctPoints(points);
    const std::vector<TTriangle> grid = delaunay(points, false);
    ASSERT_EQ(grid.size(), plain.size()) << set.Name;
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(grid[i].Point1ID, plain[i].Point1ID) << set.Name << ": triangle " << i;
      EXPECT_EQ(grid[i].Point2ID, plain[i].Point2ID) << set.Name << ": triangle " << i;
      EXPECT_EQ(grid[i].Point3ID, plain[i].Point3ID) << set.Name << ": triangle " << i;
    }
  }
}

TEST(Delaunay, CoversTheHullWithEmptyCircumcircles) {
  for (const TPointSet& set : pointSets()) {
    const TPoint2DArrayRef points = shared(set.Points);
    const std::vector<TTriangle> triangles = delaunay(points);
    const std::vector<int32_t> hull = hullOf(set.Points);
    TPoints ring;
    for (const int32_t i : hull) ring.push_back(set.Points[size_t(i)]);
    expectSoundMesh(triangles, ringArea(ring), set.Name, hull.size());
    EXPECT_EQ(triangles.size(), 2 * set.Points.size() - 2 - hull.size()) << set.Name << ": every point is used";
    // No point lies strictly inside a triangle's circumcircle (brute force over all points).
    for (const TTriangle& t : triangles) {
      const TPoint2D a = t.GetPoint1(), b = t.GetPoint2(), c = t.GetPoint3();
      for (size_t i = 0; i < set.Points.size(); ++i) {
        if (t.HasPointID(int32_t(i))) continue;
        const TPoint2D& p = set.Points[i];
        const long double ax = a.X - p.X, ay = a.Y - p.Y, bx = b.X - p.X, by = b.Y - p.Y, cx = c.X - p.X,
                          cy = c.Y - p.Y;
        const long double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                                (cx * cx + cy * cy) * (ax * by - bx * ay);
        const long double scale = (ax * ax + ay * ay + bx * bx + by * by + cx * cx + cy * cy);
        EXPECT_LE(det, 1e-9L * scale * scale) << set.Name << ": point " << i << " inside the circle of triangle "
                                             << t.Point1ID << " " << t.Point2ID << " " << t.Point3ID;
      }
    }
  }
}

// Points a millimetre apart at 1e9 m are 8000 roundings of their coordinates apart, distinct points: the search
// took points within 1e-12 of their magnitude (1 mm there) as one and triangulated a 6 × 6 grid of 1 mm steps as
// 18 triangles over the few points left. Every point is a corner of the 50 triangles of its cells, each of them
// turning counter-clockwise by the exact test, with no point inside a circle beyond its rounding.
TEST(Delaunay, PointsAMillimetreApartFarFromTheOriginAreDistinct) {
  TPoints points;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) points.push_back({1e9 + 1e-3 * i, -1e9 + 1e-3 * j});
  for (const bool isExact : {false, true}) {
    const std::vector<TTriangle> triangles =
        isExact ? TTriangulatorDelaunay_Exact(shared(points)).GetTriangles() : delaunay(shared(points));
    ASSERT_EQ(triangles.size(), 50u) << isExact;
    std::set<int32_t> used;
    for (const TTriangle& t : triangles) {
      EXPECT_EQ(exactOrient(t.GetPoint1(), t.GetPoint2(), t.GetPoint3()), 1) << isExact;
      used.insert({t.Point1ID, t.Point2ID, t.Point3ID});
      for (const TPoint2D& p : points) {
        if (exactInCircle(t.GetPoint1(), t.GetPoint2(), t.GetPoint3(), p) > 0) {
          EXPECT_LE(circleOffset(t.GetPoint1(), t.GetPoint2(), t.GetPoint3(), p), 1e-3L) << isExact;
        }
      }
    }
    EXPECT_EQ(used.size(), points.size()) << isExact;
  }
}

// Far from the origin the mate parameter lost the digits that decide between close circles: the smallest
// case gave a sliver and a triangle over a point at (5e5, 6e6) and the right triangles at the origin.
TEST(Delaunay, MateParameterAtSiteCoordinatesKeepsItsDigits) {
  const TPoints atSite{
      {500000.4, 6000000.8}, {500000, 6000000.2}, {500000, 6000000.4}, {500000.2, 6000000.6}, {500000, 6000000.6}};
  const TPoints atOrigin{{0.4, 0.8}, {0, 0.2}, {0, 0.4}, {0.2, 0.6}, {0, 0.6}};
  const std::vector<std::array<int32_t, 3>> expected{{1, 3, 2}, {1, 0, 3}, {3, 4, 2}, {0, 4, 3}};
  for (const bool isPlain : {true, false})
    for (const TPoints* set : {&atOrigin, &atSite}) {
      const std::vector<TTriangle> triangles = delaunay(shared(*set), isPlain);
      std::vector<std::array<int32_t, 3>> ids;
      for (const TTriangle& t : triangles) ids.push_back({t.Point1ID, t.Point2ID, t.Point3ID});
      EXPECT_EQ(ids, expected) << (set == &atSite ? "at (5e5, 6e6)" : "at the origin") << (isPlain ? ", plain" : "");
    }
}

// One repeated point used to send the whole set to the plain search (quadratic in points times triangles).
// The grid search now runs on the distinct points; every triangle names the first of equal points.
TEST(Delaunay, OneDuplicatePointKeepsTheGridSearch) {
  TPoints distinct = randomPoints(31, 600, 100);
  TPoints withRepeats = distinct;
  withRepeats.push_back(distinct[17]);                               // the same point again
  withRepeats.insert(withRepeats.begin() + 5, distinct[400] + TPoint2D{1e-13, 0});  // equal at the resolution
  // Index of each point of withRepeats in distinct (its first occurrence in withRepeats stands for it).
  const auto firstOf = [&](int32_t i) {
    const TPoint2D& p = withRepeats[size_t(i)];
    for (int32_t j = 0; j < i; ++j)
      if (withRepeats[size_t(j)].IsEqual(p)) return j;
    return i;
  };
  const std::vector<TTriangle> expected = delaunay(shared(distinct));
  const std::vector<TTriangle> triangles = delaunay(shared(withRepeats));
  ASSERT_EQ(triangles.size(), expected.size());
  for (size_t k = 0; k < triangles.size(); ++k) {
    const TTriangle& t = triangles[k];
    for (const int32_t id : {t.Point1ID, t.Point2ID, t.Point3ID}) EXPECT_EQ(firstOf(id), id) << "triangle " << k;
    EXPECT_TRUE(t.GetPoint1().IsEqual(expected[k].GetPoint1()) && t.GetPoint2().IsEqual(expected[k].GetPoint2()) &&
                t.GetPoint3().IsEqual(expected[k].GetPoint3()))
        << "triangle " << k;
  }
}

// Equal points were looked for among all points of about the same X: on a grid of jet columns every column of
// one X was compared with itself pairwise (4.48 M centres took minutes). The sorted search must give what
// comparing every pair gives, chains of points each equal only to the next included; and a column of 200 000
// points at one X answers at once.
TEST(Delaunay, EqualPointsOfOneColumnWereComparedPairwise) {
  std::mt19937 random(5);
  const auto pick = [&](int N) { return std::uniform_int_distribution<int>(0, N - 1)(random); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const double base = round % 3 == 0 ? 0 : round % 3 == 1 ? 5e5 : -6e6;
    TPoints p;
    const int n = 1 + pick(60);
    for (int k = 0; k < n; ++k) {
      const int kind = pick(5);
      if (kind == 0 && !p.empty()) {
        p.push_back(p[size_t(pick(int(p.size())))]);  // the same again
      } else if (kind == 1 && !p.empty()) {
        // a step of 0.4 to 1.2 of the rounding from an earlier point: the same or not, and chains of them
        const TPoint2D q = p[size_t(pick(int(p.size())))];
        const double r = SamePointTolerance(std::fabs(base) + 4) * (0.4 + 0.2 * pick(5));
        p.push_back({q.X + (pick(2) ? r : 0), q.Y + (pick(2) ? -r : 0)});
      } else {
        p.push_back({base + pick(4), base + pick(4)});  // few distinct X: long runs of one X
      }
    }
    EXPECT_EQ(FirstOfEqualPoints(p), FirstOfEqualPoints(p, true));
  }

  TPoints column;
  for (int k = 0; k < 200000; ++k) column.push_back({5e5, 6e6 + 0.01 * (k / 2)});  // each point twice
  const auto started = std::chrono::steady_clock::now();
  const std::vector<int32_t> first = FirstOfEqualPoints(column);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));  // hang guard only
  for (size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], int32_t(k - k % 2)) << k;
}

// A grid of jet columns turned at the site and taken relative to its first column, as the calculation takes
// it: its rows are straight only up to the rounding of the site coordinates. The search passed over points of
// the rows (14 of 135 at 30°, 6 at 45°) or ran past its triangle bound (135°, 211°), and the flat triangles
// along the rows, taken out alone, left their middle points without triangles. Every point is a corner, and
// mended, the grid's 2 · 14 · 8 cells of the plain grid cover its 28 × 16 m.
TEST(Delaunay, GridTurnedAtTheSiteKeepsEveryPointAndMendsItsFlatTriangles) {
  const double cx = 512615, cy = 6012709;
  for (const double degrees : {0.0, 17.0, 30.0, 45.0, 60.0, 90.0, 135.0, 163.0, 211.0, 300.0}) {
    const long double a = degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
    TPoints site;
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 15; ++i) {
        const long double x = 2.0L * i - 14, y = 2.0L * j - 8;
        site.push_back({double(cx + c * x - s * y), double(cy + s * x + c * y)});
      }
    TPoints local;
    for (const TPoint2D& p : site) local.push_back({p.X - site[0].X, p.Y - site[0].Y});
    std::vector<TTriangle> triangles;
    ASSERT_NO_THROW(triangles = delaunay(shared(local))) << degrees << "°";
    const auto usedCount = [&] {
      std::vector<bool> used(local.size(), false);
      for (const TTriangle& t : triangles) used[size_t(t.Point1ID)] = used[size_t(t.Point2ID)] = used[size_t(t.Point3ID)] = true;
      return std::count(used.begin(), used.end(), true);
    };
    EXPECT_EQ(usedCount(), std::ptrdiff_t(local.size())) << degrees << "°";
    MendFlatTriangles(triangles, cy);
    EXPECT_EQ(usedCount(), std::ptrdiff_t(local.size())) << degrees << "°, mended";
    ASSERT_EQ(triangles.size(), 224u) << degrees << "°";
    double area = 0;
    for (const TTriangle& t : triangles) {
      const TPoint2D u = t.GetPoint2() - t.GetPoint1(), v = t.GetPoint3() - t.GetPoint1();
      const double size = (u.X * v.Y - u.Y * v.X) / 2;
      EXPECT_NEAR(size, 2, 1e-6) << degrees << "°: half of a 2 × 2 m cell, counter-clockwise";
      area += size;
    }
    EXPECT_NEAR(area, 448, 1e-6) << degrees << "°";
  }
}

// Pile grids at the origin and at site coordinates, axis-aligned and turned, raw and rounded to millimetres:
// every point used, 2n - 2 - h triangles, the hull's area, and no point inside a circumcircle beyond 1e-9 of
// its radius, all worked out in extended precision relative to the set's first point.
// Columns written beside columns of a turned grid taken relative to its first column, along a direction near
// the diagonal of the frame: from a few roundings off (the search may pass over them, as the plain search does)
// through 0.99 .. 5 times the distance at which two places of a set of this extent are one (a billionth of the
// extent and the rounding). Beyond it a point is a point of its own and a corner of the mesh, however the grid is
// turned or placed, and the triangles cover the grid's 28 × 16 m.
TEST(Delaunay, PointBesideAPointBeyondItsToleranceIsACorner) {
  for (const double degrees : {0.0, 30.0, 45.0, 163.0})
    for (const bool isSite : {false, true}) {
      const long double a = degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
      const long double cx = isSite ? 512615 : 0, cy = isSite ? 6012709 : 0;
      TPoints local;
      for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 15; ++i) {
          const long double x = 2.0L * i - 14, y = 2.0L * j - 8;
          local.push_back({double(cx + c * x - s * y), double(cy + s * x + c * y)});
        }
      const TPoint2D first = local[0];
      for (TPoint2D& p : local) p = p - first;
      double largest = 0, xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      for (const TPoint2D& p : local) {
        largest = std::max({largest, std::fabs(p.X), std::fabs(p.Y)});
        xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X), yMin = std::min(yMin, p.Y), yMax = std::max(yMax, p.Y);
      }
      const double rounding = 64 * DBL_EPSILON * largest;
      const double tolerance = 1e-9 * std::max(xMax - xMin, yMax - yMin) + rounding;
      size_t column = 16;
      for (const double distance : {1.01 * rounding, 2 * rounding, 5 * rounding, 0.99 * tolerance, 1.01 * tolerance,
                                    1.5 * tolerance, 2 * tolerance, 5 * tolerance}) {
        local.push_back({local[column].X + distance * std::cos(0.8), local[column].Y + distance * std::sin(0.8)});
        column += 7;
      }
      const std::string name = std::to_string(degrees) + (isSite ? "° at the site" : "° at the origin");
      std::vector<TTriangle> triangles;
      ASSERT_NO_THROW(triangles = delaunay(shared(local))) << name;
      std::vector<bool> used(local.size(), false);
      for (const TTriangle& t : triangles) used[size_t(t.Point1ID)] = used[size_t(t.Point2ID)] = used[size_t(t.Point3ID)] = true;
      for (size_t q = 0; q < local.size(); ++q) {
        long double nearest = INFINITY;
        for (size_t i = 0; i < local.size(); ++i) {
          if (i == q) continue;
          nearest = std::min(nearest, std::hypot((long double)local[i].X - local[q].X, (long double)local[i].Y - local[q].Y));
        }
        if (nearest > 1.001L * tolerance) {
          EXPECT_TRUE(used[q]) << name << ": point " << q << ", " << double(nearest / tolerance) << " tolerances off";
        }
      }
      long double area = 0;
      for (const TTriangle& t : triangles) {
        const TPoint2D p = t.GetPoint1(), q = t.GetPoint2(), r = t.GetPoint3();
        area += ((long double)(q.X - p.X) * (r.Y - p.Y) - (long double)(q.Y - p.Y) * (r.X - p.X)) / 2;
      }
      EXPECT_NEAR(double(area), 448, 1e-6) << name;
    }
}

TEST(Delaunay, PileGridsAtSiteCoordinatesAreDelaunay) {
  const auto pileGrid = [](int NX, int NY, double Step, double Angle, double X0, double Y0, bool IsRounded) {
    TPoints p;
    const double c = std::cos(Angle), s = std::sin(Angle);
    for (int j = 0; j < NY; ++j)
      for (int i = 0; i < NX; ++i) {
        const double x = i * Step, y = j * Step;
        TPoint2D q{X0 + c * x - s * y, Y0 + s * x + c * y};
        if (IsRounded) q = {std::round(q.X * 1000) / 1000, std::round(q.Y * 1000) / 1000};
        p.push_back(q);
      }
    return p;
  };
  using L = long double;
  struct TRel {
    L X, Y;
  };
  const std::pair<int, int> sizes[] = {{3, 6}, {10, 12}, {25, 50}};
  int checked = 0;
  for (const double step : {0.1, 0.3, 0.7, 1.2, 2.4})
    for (const double angle : {0.0, 17 * std::numbers::pi / 180})
      for (const bool isSite : {false, true})
        for (const bool isRounded : {false, true})
          for (const auto& [nx, ny] : sizes) {
            const TPoints points = pileGrid(nx, ny, step, angle, isSite ? 5e5 : 0, isSite ? 6e6 : 0, isRounded);
            const std::string name = "step " + std::to_string(step) + (angle > 0 ? ", turned" : "") +
                                     (isSite ? ", at (5e5, 6e6)" : ", at the origin") + (isRounded ? ", mm" : "") +
                                     ", " + std::to_string(points.size()) + " points";
            const size_t n = points.size();
            std::vector<TRel> r(n);
            for (size_t i = 0; i < n; ++i) r[i] = {L(points[i].X) - L(points[0].X), L(points[i].Y) - L(points[0].Y)};
            const auto cross = [&](size_t o, size_t a, size_t b) {
              return (r[a].X - r[o].X) * (r[b].Y - r[o].Y) - (r[a].Y - r[o].Y) * (r[b].X - r[o].X);
            };
            // The hull by a monotone chain over the relative coordinates (collinear points left out).
            std::vector<size_t> order(n);
            for (size_t i = 0; i < n; ++i) order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return r[a].X < r[b].X || (r[a].X == r[b].X && r[a].Y < r[b].Y); });
            std::vector<size_t> hull;
            for (int pass = 0; pass < 2; ++pass) {
              const size_t base = hull.size();
              for (const size_t i : order) {
                while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), i) <= 0) hull.pop_back();
                hull.push_back(i);
              }
              hull.pop_back();
              std::reverse(order.begin(), order.end());
            }
            L hullArea = 0;
            for (size_t k = 0; k < hull.size(); ++k) hullArea += cross(0, hull[k], hull[(k + 1) % hull.size()]) / 2;

            const std::vector<TTriangle> triangles = delaunay(shared(points));
            std::vector<bool> used(n, false);
            std::map<std::pair<int32_t, int32_t>, int> edges;
            L areaSum = 0;
            // Points sorted by X, for the circumcircle test over the points near each circle.
            std::vector<size_t> byX = order;
            std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return r[a].X < r[b].X; });
            for (const TTriangle& t : triangles) {
              const size_t a = size_t(t.Point1ID), b = size_t(t.Point2ID), c = size_t(t.Point3ID);
              used[a] = used[b] = used[c] = true;
              areaSum += cross(a, b, c) / 2;
              for (const auto& [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
                ++edges[{int32_t(std::min(u, v)), int32_t(std::max(u, v))}];
              // Circumcentre and radius relative to the first point.
              const L bx = r[b].X - r[a].X, by = r[b].Y - r[a].Y, cx = r[c].X - r[a].X, cy = r[c].Y - r[a].Y;
              const L d = 2 * (bx * cy - by * cx);
              ASSERT_GT(d, 0) << name << ": triangle " << a << " " << b << " " << c << " is not counter-clockwise";
              const L ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
              const L uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
              const L radius = std::sqrt(ux * ux + uy * uy);
              const L centreX = r[a].X + ux, centreY = r[a].Y + uy;
              auto it = std::lower_bound(byX.begin(), byX.end(), centreX - radius,
                                         [&](size_t i, L x) { return r[i].X < x; });
              for (; it != byX.end() && r[*it].X <= centreX + radius; ++it) {
                const size_t i = *it;
                if (i == a || i == b || i == c) continue;
                const L dx = r[i].X - centreX, dy = r[i].Y - centreY;
                ASSERT_GE(std::sqrt(dx * dx + dy * dy), radius * (1 - 1e-9L))
                    << name << ": point " << i << " inside the circle of " << a << " " << b << " " << c;
              }
            }
            size_t boundary = 0;
            for (const auto& [edge, count] : edges) {
              ASSERT_LE(count, 2) << name;
              if (count == 1) ++boundary;
            }
            ASSERT_EQ(std::count(used.begin(), used.end(), true), std::ptrdiff_t(n)) << name << ": a point left out";
            ASSERT_EQ(triangles.size(), 2 * n - 2 - boundary) << name;
            ASSERT_NEAR(double(areaSum), double(hullArea), 1e-9 * double(hullArea)) << name;
            // The plain search gives the same triangles on the small grids.
            if (n <= 18) {
              const std::vector<TTriangle> plain = delaunay(shared(points), true);
              ASSERT_EQ(plain.size(), triangles.size()) << name;
              for (size_t k = 0; k < plain.size(); ++k)
                ASSERT_TRUE(plain[k].Point1ID == triangles[k].Point1ID && plain[k].Point2ID == triangles[k].Point2ID &&
                            plain[k].Point3ID == triangles[k].Point3ID)
                    << name << ": triangle " << k;
            }
            ++checked;
          }
  EXPECT_EQ(checked, 120);
}

// The exact tests against values known in closed form, at site coordinates where the plain formulas lose the
// answer in rounding: points on a line and on a circle give 0; one step of a double off it gives the side.
TEST(DelaunayMesh, ExactTestsTellTheSideOfPointsOneRoundingStepOff) {
  const double x = 512345.125, y = 6123456.375;  // exact in binary, so the sets below are exact too
  const TPoint2D a{x, y}, b{x + 3, y + 1.5}, c{x + 6, y + 3};  // on one line
  EXPECT_EQ(exactOrient(a, b, c), 0);
  EXPECT_EQ(exactOrient(a, b, {c.X, std::nextafter(c.Y, 1e300)}), 1);
  EXPECT_EQ(exactOrient(a, b, {c.X, std::nextafter(c.Y, -1e300)}), -1);
  EXPECT_EQ(exactOrient(b, a, {c.X, std::nextafter(c.Y, 1e300)}), -1);
  // The corners of a 3 x 4 rectangle lie on one circle (its diagonal, 5, is the diameter).
  const TPoint2D p{x, y}, q{x + 3, y}, r{x + 3, y + 4}, s{x, y + 4};
  EXPECT_EQ(exactInCircle(p, q, r, s), 0);
  EXPECT_EQ(exactInCircle(p, q, r, {s.X, std::nextafter(s.Y, -1e300)}), 1);   // moved in
  EXPECT_EQ(exactInCircle(p, q, r, {s.X, std::nextafter(s.Y, 1e300)}), -1);   // moved out
  EXPECT_EQ(exactInCircle(p, q, r, {x + 1.5, y + 2}), 1);                      // the centre
  EXPECT_EQ(exactInCircle(p, r, q, {x + 1.5, y + 2}), -1);                     // clockwise
  EXPECT_FALSE(isExactlyTestable({{1e31, 0}}));
  EXPECT_FALSE(isExactlyTestable({{1e-31, 0}}));
  EXPECT_TRUE(isExactlyTestable({{0, -1e30}, {1e-30, 5e5}}));
}

// The grid search's in-line copies of the search's floating steps against the originals, bit for bit: random
// points at several scales and at site coordinates, points a rounding step or two off a line, and inputs on
// the thresholds of the steps (ClassifyByLine's 1e-10, the noise, Intersect's 1e-12 denominator, crossings
// exactly at an end of a segment), with NaN and infinite coordinates.
TEST(DelaunaySteps, InLineCopiesGiveTheBitsOfTheOriginals) {
  using namespace delaunay_steps;
  int64_t checked = 0;
  std::string firstMismatch;
  const auto check = [&](const TPoint2D& A, const TPoint2D& B, const TPoint2D& P, const TPoint2D& Q, double Noise) {
    ++checked;
    const auto report = [&](const char* step) {
      if (!firstMismatch.empty()) return;
      std::ostringstream text;
      text << std::setprecision(17) << step << " at A (" << A.X << ", " << A.Y << "), B (" << B.X << ", " << B.Y
           << "), P (" << P.X << ", " << P.Y << "), Q (" << Q.X << ", " << Q.Y << "), noise " << Noise;
      firstMismatch = text.str();
    };
    if (classify(P, A, B, Noise) != classifyInLine(P, A, B, Noise)) report("classify");
    double t1 = 0.25, t2 = 0.25;
    const bool isMet1 = mateParameter(A, B, P, t1), isMet2 = mateParameterInLine(A, B, P, t2);
    // A NaN parameter is never taken, whichever NaN it is.
    const bool isSameT = std::bit_cast<uint64_t>(t1) == std::bit_cast<uint64_t>(t2) || (std::isnan(t1) && std::isnan(t2));
    if (isMet1 != isMet2 || !isSameT) report("mateParameter");
    if (segmentsCross(A, B, P, Q) != segmentsCrossInLine(A, B, P, Q)) report("segmentsCross");
    if (segmentsCross(P, Q, A, B) != segmentsCrossInLine(P, Q, A, B)) report("segmentsCross, turned round");
  };
  const auto up = [](double v, int steps) {
    for (; steps > 0; --steps) v = std::nextafter(v, 1e300);
    for (; steps < 0; ++steps) v = std::nextafter(v, -1e300);
    return v;
  };

  // Random points at several scales, some on or near the line A-B.
  std::mt19937_64 random(71);
  std::uniform_real_distribution<double> u(-1, 1);
  const double scales[] = {1e-6, 1e-3, 1, 100, 5e5, 6e6, 1e12};
  for (int i = 0; i < 60000; ++i) {
    const double at = scales[i % 7], size = scales[(i / 7) % 7];
    const TPoint2D origin{u(random) * at, u(random) * at};
    const auto near = [&] { return origin + TPoint2D{u(random) * size, u(random) * size}; };
    const TPoint2D a = near(), b = near();
    TPoint2D p = near(), q = near();
    if (i % 3 == 1) {
      const double s = 3 * u(random);
      p = {up(a.X + s * (b.X - a.X), int(i % 5) - 2), up(a.Y + s * (b.Y - a.Y), int(i % 7) - 3)};
    }
    if (i % 4 == 1) q = b;
    const double noise = 8 * std::numeric_limits<double>::epsilon() *
                         std::max({std::fabs(a.X), std::fabs(a.Y), std::fabs(b.X), std::fabs(b.Y), std::fabs(p.X), std::fabs(p.Y)});
    check(a, b, p, q, noise);
    check(a, b, p, q, 0);
  }

  // On the side test's tolerance: A-B along the axis gives the cross product P.Y exactly; the noise is put
  // on its bound too.
  for (const double x : {-0.5, 0.0, 0.5, 1.0, 3.0})
    for (const double y : {1e-10, -1e-10, 3e-10, -3e-10})
      for (int step = -2; step <= 2; ++step) {
        const TPoint2D a{0, 0}, b{1, 0}, p{x, up(y, step)};
        const double sum = 1 + std::fabs(p.X) + std::fabs(p.Y);
        for (const double noise : {0.0, 1e-6, std::fabs(p.Y) / sum, up(std::fabs(p.Y) / sum, 1), up(std::fabs(p.Y) / sum, -1)})
          check(a, b, p, {x, 1}, noise);
      }
  // A row turned off the axes at site coordinates, its points a step or two off the line.
  const TPoint2D site{512345.25, 6123456.5};
  for (int k = -3; k <= 9; ++k)
    for (int step = -2; step <= 2; ++step)
      check(site, site + TPoint2D{3, 4}, {up(site.X + 0.75 * k, step), up(site.Y + k, -step)}, site + TPoint2D{0, 5},
            8 * std::numeric_limits<double>::epsilon() * 6200000);
  // Intersect's denominator on its bound of 1e-12 (exactly: along the axis it is D.Y - C.Y), and around it:
  // nearly parallel segments and nearly collinear mates.
  for (int step = -2; step <= 2; ++step)
    for (const double sign : {1.0, -1.0}) check({0, 0}, {1, 0}, {0.25, 0}, {1.25, sign * up(1e-12, step)}, 0);
  for (int k = 0; k <= 400; ++k) {
    const double tilt = k * 1e-14;
    check({0, 0}, {1, 0}, {0.25, 1}, {1.25, 1 + tilt}, 0);
    check({0, 0}, {1, 0}, {2, tilt}, {3, 0}, 0);
    check({0, 0}, {1, 0}, {2, -tilt}, {0.5, -1}, 0);
  }
  // Crossings exactly at an end: a T, segments that meet end to end, and ends moved by a step.
  for (int step = -2; step <= 2; ++step) {
    check({0, 0}, {2, 0}, {1, up(0.0, step)}, {1, 1}, 0);
    check({0, 0}, {2, 0}, {up(2, step), 0}, {3, 1}, 0);
    check({0, 0}, {2, 2}, {up(1, step), 1}, {1, 3}, 0);
  }
  // Not numbers: NaN and infinite coordinates.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const TPoint2D& odd : {TPoint2D{nan, 0}, TPoint2D{0, nan}, TPoint2D{inf, 1}, TPoint2D{1, -inf}})
    for (int k = 0; k < 4; ++k) {
      TPoint2D corners[4] = {{0, 0}, {1, 0}, {0.5, -1}, {0.5, 1}};
      corners[k] = odd;
      check(corners[0], corners[1], corners[2], corners[3], 1e-15);
    }
  EXPECT_TRUE(firstMismatch.empty()) << firstMismatch;
  EXPECT_GT(checked, 120000);
}

// The side of a line and the place along it against exact integer arithmetic: lines turned by odd angles and
// by 45° at the origin and at the site, points on them, a rounding step or two off and a hair to either side,
// their ends themselves and points behind and beyond. Every coordinate is a whole multiple of 2^-Bits, so the
// products of their differences are exact in 128-bit integers. ClassifyByLine, the triangulator's side test
// without noise and its in-line copy all give the exact answer, and the distance to the segment is a number
// exactly where the point's foot falls on it (at the site the foot, rounded, lies off the line).
TEST(DelaunaySteps, SideAndPlaceAlongALineAreExact) {
  using namespace delaunay_steps;
  __extension__ typedef __int128 TWide;
  struct TFrame {
    TPoint2D Origin;
    int Bits;
  };
  const TFrame frames[] = {{{0, 0}, 44}, {{512345.678, 6123456.789}, 34}};
  const double angles[] = {0.1234, std::numbers::pi / 4, 1.9, 2.71828, 4.0};
  const double offsets[] = {0, 1e-13, -1e-13, 3e-11, -3e-11, 1e-7, -1e-7};
  const double places[] = {-0.5, 0, 0.25, 1, 1.5};
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> u(0, 1);
  int64_t checked = 0, onLine = 0, offByAHair = 0;
  for (const TFrame& frame : frames)
    for (const double angle : angles) {
      const double step = std::ldexp(1.0, -frame.Bits);
      const auto snap = [&](double v) { return std::ldexp(std::round(std::ldexp(v, frame.Bits)), -frame.Bits); };
      const auto whole = [&](double v) { return TWide(std::llround(std::ldexp(v, frame.Bits))); };
      const double c = std::cos(angle), s = std::sin(angle);
      for (int k = 0; k < 700; ++k) {
        const double length = 0.5 + 50 * u(random);
        const TPoint2D a{snap(frame.Origin.X + 10 * u(random) - 5), snap(frame.Origin.Y + 10 * u(random) - 5)};
        const TPoint2D b{snap(a.X + c * length), snap(a.Y + s * length)};
        const double t = k % 6 == 5 ? 3 * u(random) - 1 : places[k % 6];
        const double off = offsets[(k / 6) % 7];
        const TPoint2D on{snap(a.X + t * (b.X - a.X) - s * off), snap(a.Y + t * (b.Y - a.Y) + c * off)};
        for (int nudge = -2; nudge <= 2; ++nudge) {
          const TPoint2D p{on.X + nudge * step, on.Y - (nudge % 2) * step};
          ASSERT_EQ(p.X, snap(p.X));
          const TWide ax = whole(a.X), ay = whole(a.Y), bx = whole(b.X), by = whole(b.Y), px = whole(p.X),
                      py = whole(p.Y);
          const TWide cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
          const TWide fromA = (bx - ax) * (px - ax) + (by - ay) * (py - ay);
          const TWide fromB = (bx - ax) * (px - bx) + (by - ay) * (py - by);
          TPointByLinePosition place = pblpBetween;
          if (px == ax && py == ay)
            place = pblpOrigin;
          else if (px == bx && py == by)
            place = pblpDestination;
          else if (fromA < 0)
            place = pblpBehind;
          else if (fromB > 0)
            place = pblpBeyond;
          const TPointByLinePosition expected = cross > 0 ? pblpLeft : (cross < 0 ? pblpRight : place);
          onLine += cross == 0;
          offByAHair += cross != 0 && (cross > 0 ? cross : -cross) < TWide(std::ldexp(1e-10, 2 * frame.Bits));
          const auto text = [&] {
            std::ostringstream out;
            out << std::setprecision(17) << "A (" << a.X << ", " << a.Y << "), B (" << b.X << ", " << b.Y << "), P ("
                << p.X << ", " << p.Y << ")";
            return out.str();
          };
          ASSERT_EQ(p.ClassifyByLine(a, b), expected) << text();
          ASSERT_EQ(classify(p, a, b, 0), expected) << text();
          ASSERT_EQ(classifyInLine(p, a, b, 0), expected) << text();
          ASSERT_EQ(PlaceAlongLine(p, a, b), place) << text();
          // The distance to the segment: a number where the foot falls on it, the perpendicular's length.
          const double distance = TEdge::Make(a, b).NormalDistant(p);
          if (place == pblpBehind || place == pblpBeyond) {
            ASSERT_TRUE(std::isnan(distance)) << text();
          } else {
            const long double exact = std::fabs(std::ldexp((long double)cross, -2 * frame.Bits)) /
                                      std::hypot((long double)(b.X - a.X), (long double)(b.Y - a.Y));
            ASSERT_NEAR(distance, double(exact), 1e-12 + 64 * DBL_EPSILON * frame.Origin.Y) << text();
          }
          ++checked;
        }
      }
    }
  EXPECT_EQ(checked, 2 * 5 * 700 * 5);
  // Both kinds of hard cases were met: points exactly on a turned line, and points off it by less than 1e-10 m².
  EXPECT_GT(onLine, 200);
  EXPECT_GT(offByAHair, 200);
}

// Nearly collinear and nearly cocircular points, turned by odd angles and by 45° at the origin and at the site:
// rows a rounding step off their lines with points a hair to either side, and rings of points on one circle up
// to rounding about their centre. The triangulation is sound by exact arithmetic: every triangle turns
// counter-clockwise, no point lies inside a triangle's circle beyond a tie as drawn, and every distinct point
// is a corner or lies within the rounding of the set beside one.
TEST(Delaunay, NearlyCollinearAndCocircularPointsGiveAnExactlySoundTriangulation) {
  const TPoint2D sites[] = {{0, 0}, {512345.678, 6123456.789}};
  const double angles[] = {0.1234, std::numbers::pi / 4, 1.9, 4.0};
  int checked = 0;
  for (const TPoint2D& site : sites)
    for (const double angle : angles) {
      const double c = std::cos(angle), s = std::sin(angle);
      const auto at = [&](double x, double y) { return TPoint2D{site.X + c * x - s * y, site.Y + s * x + c * y}; };
      TPoints rows, rings;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 12; ++i) rows.push_back(at(0.7 * i, 2.0 * j));
      for (const double hair : {1e-11, -1e-11, 1e-9, -1e-9}) rows.push_back(at(3.05, 2.0 + hair));
      rows.push_back(at(3.5, 2.0 + 1e-12));
      for (const double radius : {3.0, 7.5}) {
        for (int k = 0; k < 24; ++k)
          rings.push_back(at(radius * std::cos(k * std::numbers::pi / 12), radius * std::sin(k * std::numbers::pi / 12)));
        rings.push_back(at(radius + 20, 0));
      }
      rings.push_back(at(0, 0));
      rings.push_back(at(1e-9, 3.0));
      for (const auto& [name, points] : {std::pair{"rows", rows}, std::pair{"rings", rings}}) {
        SCOPED_TRACE(testing::Message() << name << " at " << site.X << ", angle " << angle);
        const std::vector<TTriangle> triangles = delaunay(shared(points));
        ASSERT_FALSE(triangles.empty());
        const std::vector<int32_t> first = FirstOfEqualPoints(points);
        std::set<int32_t> used;
        for (const TTriangle& t : triangles) {
          const TPoint2D a = t.GetPoint1(), b = t.GetPoint2(), c3 = t.GetPoint3();
          ASSERT_EQ(exactOrient(a, b, c3), 1) << t.Point1ID << " " << t.Point2ID << " " << t.Point3ID;
          used.insert({t.Point1ID, t.Point2ID, t.Point3ID});
          // Inside only by the search's resolution of circles: quads equal as drawn are ties.
          for (size_t i = 0; i < points.size(); ++i) {
            if (first[i] == int32_t(i) && exactInCircle(a, b, c3, points[i]) > 0) {
              ASSERT_LE(circleOffset(a, b, c3, points[i]), 1e-12L)
                  << "point " << i << " inside the circle of " << t.Point1ID << " " << t.Point2ID << " " << t.Point3ID;
            }
          }
        }
        // Every point is a corner but those the same as an earlier one by the triangulator's rule (1e-9 m beside a
        // point at the site, where the rounding is 8.5e-8 m) and those the search passes over beside a corner,
        // within the rounding of the set.
        const double tolerance = GeoTolerance(30, std::fabs(site.Y) + 30);
        for (size_t i = 0; i < points.size(); ++i) {
          if (first[i] != int32_t(i) || used.count(int32_t(i))) continue;
          bool isBeside = false;
          for (const int32_t k : used) isBeside = isBeside || (points[size_t(k)] - points[i]).Length() <= tolerance;
          EXPECT_TRUE(isBeside) << "point " << i << " is left out";
        }
        ++checked;
      }
    }
  EXPECT_EQ(checked, 16);
}

// The guiding mesh itself: every point used, Euler's count 2n - 2 - h (a square grid has no point inside
// any circle, so the exact test over all points is the brute-force check), on a grid full of cocircular
// points and on random points at site coordinates.
TEST(DelaunayMesh, IsDelaunayByBruteForceOnCocircularAndSiteSets) {
  TPoints square;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) square.push_back({500000.0 + 0.5 * i, 6000000.0 + 0.5 * j});
  TPoints site = randomPoints(41, 300, 50);
  for (TPoint2D& p : site) p = p + TPoint2D{512345.6, 6123456.7};
  for (const auto& [name, points, hull] : {std::tuple{"grid 12 x 12", square, size_t(44)},
                                           std::tuple{"random at site", site, hullOf(site).size()}}) {
    TDelaunayMesh mesh;
    ASSERT_TRUE(mesh.Build(points)) << name;
    const std::vector<std::vector<int32_t>> triangles = mesh.Triangles();
    EXPECT_EQ(triangles.size(), 2 * points.size() - 2 - hull) << name;
    std::set<int32_t> used;
    for (const std::vector<int32_t>& t : triangles) {
      const TPoint2D &a = points[size_t(t[0])], &b = points[size_t(t[1])], &c = points[size_t(t[2])];
      ASSERT_EQ(exactOrient(a, b, c), 1) << name;
      used.insert(t.begin(), t.end());
      for (size_t i = 0; i < points.size(); ++i) ASSERT_LE(exactInCircle(a, b, c, points[i]), 0) << name << " " << i;
      // Each side's apex across it is the triangle's third corner.
      EXPECT_EQ(mesh.ApexRightOf(t[1], t[0]), t[2]) << name;
    }
    EXPECT_EQ(used.size(), points.size()) << name;
  }
  TDelaunayMesh line;
  EXPECT_FALSE(line.Build({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(line.ApexRightOf(0, 1), -1);
}

// The mesh only says where to look first: the triangles, their order and their corners' order stay those of
// the search without it, on sets large enough for the grid's clusters and full of ties.
TEST(Delaunay, MeshGuidedSearchGivesTheTrianglesOfTheUnguidedSearch) {
  std::vector<TPointSet> sets;
  sets.push_back({"random at site", [] {
                    TPoints p = randomPoints(51, 3000, 200);
                    for (TPoint2D& q : p) q = q + TPoint2D{500000, 6000000};
                    return p;
                  }()});
  sets.push_back({"gaussian clusters", [] {
                    std::mt19937 random(52);
                    std::uniform_real_distribution<double> u(0, 1000);
                    std::normal_distribution<double> g(0, 1);
                    TPoints centres, p;
                    for (int c = 0; c < 10; ++c) centres.push_back({u(random), u(random)});
                    for (int i = 0; i < 3000; ++i) p.push_back(centres[size_t(i % 10)] + TPoint2D{g(random), g(random)});
                    return p;
                  }()});
  sets.push_back({"turned grid at site with repeats", [] {
                    TPoints p = gridPoints(40, 30, 0.7, 0.3);
                    for (TPoint2D& q : p) q = q + TPoint2D{487654.3, 6054321.1};
                    for (size_t i = 0; i < 50; ++i) p.push_back(p[i * 17]);
                    return p;
                  }()});
  sets.push_back({"grid, rows and rings", [] {
                    TPoints p = gridPoints(30, 30, 1);
                    for (int i = 0; i < 200; ++i) p.push_back({-5 + 0.05 * i, -3});  // a collinear row below
                    for (int i = 0; i < 64; ++i)
                      p.push_back({15 + 4 * std::cos(i * std::numbers::pi / 32), 15 + 4 * std::sin(i * std::numbers::pi / 32)});
                    return p;
                  }()});
  for (TPointSet& set : pointSets()) sets.push_back(std::move(set));
  for (TPointSet& set : hardPointSets()) sets.push_back(std::move(set));
  for (const TPointSet& set : sets) {
    const TPoint2DArrayRef points = shared(set.Points);
    const std::vector<TTriangle> unguided = test::TUnguidedDelaunay(points).GetTriangles();
    const std::vector<TTriangle> guided = delaunay(points);
    ASSERT_EQ(guided.size(), unguided.size()) << set.Name;
    for (size_t i = 0; i < guided.size(); ++i)
      ASSERT_TRUE(guided[i].Point1ID == unguided[i].Point1ID && guided[i].Point2ID == unguided[i].Point2ID &&
                  guided[i].Point3ID == unguided[i].Point3ID)
          << set.Name << ": triangle " << i;
  }
}

// ---- Contour mesher ----

TEST(MyVector, AngleAlongXIsFullTurn) {
  const TMyVector v(MakeContourPoint(0, 0), MakeContourPoint(2, 0));
  EXPECT_DOUBLE_EQ(v.Angle(), 2 * std::numbers::pi);
  EXPECT_EQ(v.GetAngle(v), 0);
  const TMyVector up(MakeContourPoint(0, 0), MakeContourPoint(0, 3));
  EXPECT_DOUBLE_EQ(v.GetAngle(up), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(up.GetAngle(v), 3 * std::numbers::pi / 2);
  EXPECT_EQ(TMyVector().Angle(), 0);
  TMyVector w = up;
  w.NewLength(-1);
  EXPECT_NEAR(w.EndPoint().Y, -1, 1e-15);
  w.Rot(90);
  EXPECT_NEAR(w.EndPoint().X, 1, 1e-15);
  EXPECT_NEAR(w.Length(), 1, 1e-15);
}

TEST(MyContour, RayCastStopsAfterOneFullTurn) {
  // A single side that every ray from the start misses (it lies on the ray's own line behind it).
  TMyVectorList list;
  list.Add(TMyVector(MakeContourPoint(-2, 0), MakeContourPoint(-1, 0)));
  TMyVector ray(MakeContourPoint(0, 0), MakeContourPoint(0, 0));
  double dist, size;
  EXPECT_TRUE(CastRay(ray, list, dist, size));  // a ray of length 0
  EXPECT_EQ(dist, 0);
  TMyVectorList skipped;  // only sides that touch the ray's start: nothing to hit in any direction
  skipped.Add(TMyVector(MakeContourPoint(0, 0), MakeContourPoint(1, 1)));
  skipped.Add(TMyVector(MakeContourPoint(1, 1), MakeContourPoint(0, 0)));
  ray = TMyVector(MakeContourPoint(0, 0), MakeContourPoint(1, 0));
  EXPECT_FALSE(CastRay(ray, skipped, dist, size));
  EXPECT_TRUE(std::isinf(dist));
  EXPECT_EQ(size, 1);
  // A ray that misses at first is turned until it hits.
  TMyVectorList above;
  above.Add(TMyVector(MakeContourPoint(-1, 1), MakeContourPoint(1, 1)));
  ray = TMyVector(MakeContourPoint(0, 0), MakeContourPoint(0, -1));
  EXPECT_TRUE(CastRay(ray, above, dist, size));
  EXPECT_NEAR(ray.Angle(), std::numbers::pi / 4, 2e-3);  // turned from 270 degrees to the corner (1, 1)
  EXPECT_NEAR(dist, std::sqrt(2.0), 5e-3);
}

// A ray aimed a little beyond either end of a side turned 30°, at the origin and at the site: it meets the side
// within the distance at which two places on a side of this length are one (a billionth of the length, and the
// rounding of the coordinates), so that a ray through a vertex meets one of its sides however it is rounded, and
// misses it beyond; the open mode takes no end at all.
TEST(MyContour, RayMeetsASideUpToItsToleranceBeyondTheEnds) {
  const long double turn = std::numbers::pi_v<long double> / 6;
  for (const TPoint2D origin : {TPoint2D{0, 0}, TPoint2D{512615, 6012709}}) {
    const TMyContourPoint a = MakeContourPoint(origin.X + 0.25, origin.Y + 0.5);
    const TMyContourPoint b = MakeContourPoint(double(a.X + 1.3L * std::cos(turn)), double(a.Y + 1.3L * std::sin(turn)));
    const long double ux = (long double)b.X - a.X, uy = (long double)b.Y - a.Y, length = std::hypot(ux, uy);
    const double scale = std::max({std::fabs(a.X), std::fabs(a.Y), std::fabs(b.X), std::fabs(b.Y)});
    const long double tolerance = (1e-9L * length + 64 * (long double)DBL_EPSILON * scale) / length;
    for (const double share : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0})
      for (const bool isPastEnd : {false, true}) {
        const long double t = isPastEnd ? 1 + share * tolerance : -share * tolerance;
        const long double x = a.X + t * ux, y = a.Y + t * uy;  // aimed at, and the ray from 2 m off the side
        const TMyContourPoint to = MakeContourPoint(double(x), double(y));
        const TMyContourPoint from = MakeContourPoint(double(x + 2 * uy / length), double(y - 2 * ux / length));
        const std::string name = std::to_string(share) + (isPastEnd ? " past the end" : " before the start") +
                                 (origin.X == 0 ? " at the origin" : " at the site");
        double hx, hy;
        EXPECT_EQ(RaySegmentIntersection(1, from, to, a, b, hx, hy), share < 1) << name;
        if (share < 1) {
          EXPECT_LT(std::hypot(hx - (long double)to.X, hy - (long double)to.Y), 2 * tolerance * length) << name;
        }
        EXPECT_FALSE(RaySegmentIntersection(0, from, to, a, b, hx, hy)) << name;
      }
  }
}

// The ray cast as it was: every side on every turn, the first side on equal distances.
static bool castRayPlain(TMyVector& Ray, const TMyVectorList& List, double& Dist, double& Size) {
  Dist = std::numeric_limits<double>::infinity();
  Size = 1;
  if (Ray.Length() == 0) {
    Dist = 0;
    return true;
  }
  int32_t skipStart = -1, skipEnd = -1;
  for (int32_t j = 0; j < List.Count(); ++j) {
    const TMyContourPoint &a = List[j].StartPoint(), &b = List[j].EndPoint(), &p = Ray.StartPoint();
    if (a.X == p.X && a.Y == p.Y) skipStart = j;
    if (b.X == p.X && b.Y == p.Y) skipEnd = j;
  }
  for (int32_t turn = 0; turn < 3600; ++turn) {
    if (turn > 0) Ray.Rot(0.1);
    bool isHit = false;
    for (int32_t j = 0; j < List.Count(); ++j) {
      if (j == skipStart || j == skipEnd) continue;
      double x, y;
      if (!RaySegmentIntersection(1, Ray.StartPoint(), Ray.EndPoint(), List[j].StartPoint(), List[j].EndPoint(), x, y))
        continue;
      isHit = true;
      const double d = std::sqrt((x - Ray.StartPoint().X) * (x - Ray.StartPoint().X) +
                                 (y - Ray.StartPoint().Y) * (y - Ray.StartPoint().Y));
      if (d < Dist) {
        Dist = d;
        Size = ContourSideSizeAt(List, j, x, y);
      }
    }
    if (isHit) return true;
  }
  return false;
}

// The turned casts ask only the sides within their window of directions: the same hit, distance, size and
// turned ray as casting against every side on every turn, for starts inside, outside, on vertices and on sides
// of irregular rings (some finely drawn), at the origin and at the site, rays of any length. A start outside a
// ring whose rays turned away from it used to scan every side on up to 3 600 turns.
TEST(MyContour, TurnedRayCastMatchesThePlainCast) {
  std::mt19937 random(106);
  std::uniform_real_distribution<double> unit(0, 1);
  int32_t turned = 0;
  for (int32_t c = 0; c < 240; ++c) {
    const double ox = c % 2 ? 512345.678 : 0, oy = c % 2 ? 6012345.912 : 0;
    const int32_t n = 3 + int32_t(unit(random) * 40);
    std::vector<TMyContourPoint> ring;
    for (int32_t k = 0; k < n; ++k) {
      const double turn = 2 * std::numbers::pi * (k + (c % 3 ? 0.8 * unit(random) : 0)) / n;
      const double r = c % 3 ? 2 + 8 * unit(random) : 10;
      ring.push_back(MakeContourPoint(ox + r * std::cos(turn), oy + r * std::sin(turn)));
    }
    TMyVectorList list;
    for (int32_t k = 0; k < n; ++k) list.Add(TMyVector(ring[size_t(k)], ring[size_t(k + 1) % size_t(n)]));
    for (int32_t s = 0; s < 3; ++s) {
      TMyContourPoint start;
      switch ((c + s) % 4) {
        case 0: start = ring[size_t(s) % ring.size()]; break;  // on a vertex
        case 1: {  // on a side, as rounded
          const TMyContourPoint &a = ring[0], &b = ring[1];
          start = MakeContourPoint(a.X + 0.37 * (b.X - a.X), a.Y + 0.37 * (b.Y - a.Y));
          break;
        }
        default: start = MakeContourPoint(ox + 30 * (unit(random) - 0.5), oy + 30 * (unit(random) - 0.5));
      }
      const double angle = 2 * std::numbers::pi * unit(random), length = c % 5 ? 1 : 1e-3 + unit(random);
      const TMyVector ray(start, MakeContourPoint(start.X + length * std::cos(angle), start.Y + length * std::sin(angle)));
      TMyVector fast = ray, plain = ray;
      double d1, s1, d2, s2;
      const bool h1 = CastRay(fast, list, d1, s1), h2 = castRayPlain(plain, list, d2, s2);
      const std::string name = "case " + std::to_string(c) + "/" + std::to_string(s);
      ASSERT_EQ(h1, h2) << name;
      ASSERT_EQ(d1, d2) << name;
      ASSERT_EQ(s1, s2) << name;
      ASSERT_EQ(fast.EndPoint().X, plain.EndPoint().X) << name;
      ASSERT_EQ(fast.EndPoint().Y, plain.EndPoint().Y) << name;
      turned += plain.Angle() != ray.Angle();
    }
  }
  EXPECT_GT(turned, 50);  // many casts were turned at least once
}

TEST(MyContour, SquareFirstStepInsertsAtTheVertexAfterSideZero) {
  TMyContour contour;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})
    contour.AddOnePoint(x, y, 0);
  ASSERT_TRUE(contour.Mesh(false));
  ASSERT_EQ(contour.MeshCoordsXY.size(), 5u);
  ASSERT_EQ(contour.IJK.size(), 2u);
  EXPECT_EQ(contour.ElementCount(), 2u);
  EXPECT_EQ(contour.IJK[0].I, 0);
  EXPECT_EQ(contour.IJK[0].J, 1);
  EXPECT_EQ(contour.IJK[0].K, 4);
  EXPECT_EQ(contour.IJK[1].I, 1);
  EXPECT_EQ(contour.IJK[1].J, 2);
  EXPECT_EQ(contour.IJK[1].K, 4);
  // The new node lies on the bisector of the corner (1, 0), inside the square.
  const TMeshCoord& p = contour.MeshCoordsXY[4];
  EXPECT_NEAR(1 - p.X, p.Y, 1e-12);
  EXPECT_GT(p.Y, 0);
  EXPECT_LT(p.Y, 1);
}

std::vector<TTriangle> mesh(TTriangulatorEarClippingFromVandor& triangulator, const TPoints& points) {
  triangulator.SetPoints(points);
  return triangulator.GetTriangles();
}

TEST(EarClipping, TriangleSquareAndClockwiseRing) {
  TTriangulatorEarClippingFromVandor triangulator;
  const std::vector<TTriangle> one = mesh(triangulator, {{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Point1ID, 0);
  EXPECT_EQ(one[0].Point2ID, 1);
  EXPECT_EQ(one[0].Point3ID, 2);
  EXPECT_EQ(one[0].Points->size(), 3u);
  EXPECT_TRUE(triangulator.SpecialVertexIDs().empty());

  const TPoints square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<TTriangle> ccw = mesh(triangulator, square);
  expectSoundMesh(ccw, 1, "square", 4);
  for (size_t k = 0; k < square.size(); ++k) EXPECT_TRUE((*ccw[0].Points)[k].IsEqual(square[k]));

  const TPoints clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::vector<TTriangle> cw = mesh(triangulator, clockwise);
  expectSoundMesh(cw, 1, "clockwise square", 4);
  for (size_t k = 0; k < clockwise.size(); ++k) EXPECT_TRUE((*cw[0].Points)[k].IsEqual(clockwise[3 - k]));
}

TEST(EarClipping, FailedPolygonGetsNoTrianglesOfThePreviousOne) {
  TTriangulatorEarClippingFromVandor triangulator;
  ASSERT_FALSE(mesh(triangulator, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}).empty());
  EXPECT_FALSE(triangulator.IsFailed());
  for (const TPoints& bad : {TPoints{{0, 0}, {1, 0}}, TPoints{{2, 2}}, TPoints{}}) {
    EXPECT_TRUE(mesh(triangulator, bad).empty());
    EXPECT_TRUE(triangulator.IsFailed());
    EXPECT_EQ(triangulator.FailMessage(),
              "Область задана неверно.\rВыбранные линии не образуют замкнутый контур.");
  }
  EXPECT_FALSE(mesh(triangulator, {{0, 0}, {1, 0}, {0, 1}}).empty());
  EXPECT_FALSE(triangulator.IsFailed());
}

// Outlines that are no simple closed ring: before, some ran for minutes until the triangle bound stopped them
// and a crossing one was meshed as if it were sound.
TEST(EarClipping, DegenerateOutlineFailsBeforeMeshing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string openContour = "Область задана неверно.\rВыбранные линии не образуют замкнутый контур.";
  struct TCase {
    const char* Name;
    TPoints Ring;
    std::string Message;
  } cases[] = {
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "TMyContour.PrepareContour: SideCrossing"},
      {"star", {{0, 0}, {4, 2}, {0, 4}, {3, -1}, {3, 5}}, "TMyContour.PrepareContour: SideCrossing"},
      {"slit back along a side", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {2, 3}, {0, 4}},
       "TMyContour.PrepareContour: SideCrossing"},
      {"sides overlapping", {{0, 0}, {4, 0}, {4, 2}, {3, 0}, {1, 0}, {0, 2}}, "TMyContour.PrepareContour: SideCrossing"},
      {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, openContour},
      {"spike", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {1, 1}, {0, 1}}, "TMyContour.PrepareContour: SideCrossing"},
      {"NaN point", {{0, 0}, {nan, 0}, {1, 1}, {0, 1}}, openContour},
  };
  for (const TCase& c : cases) {
    TTriangulatorEarClippingFromVandor triangulator;
    EXPECT_TRUE(mesh(triangulator, c.Ring).empty()) << c.Name;
    EXPECT_TRUE(triangulator.IsFailed()) << c.Name;
    EXPECT_NE(triangulator.FailMessage().find(c.Message), std::string::npos) << c.Name << ": " << triangulator.FailMessage();
  }
}

struct TPolygonCase {
  std::string Name;
  TPoints Ring;
  double SideSize;
  TPoints SpecialVertices;
};

// The case turned by Degrees about Centre (rounding puts the points that lie on a side as drawn a little off it).
TPolygonCase turnedAbout(double Degrees, const TPoint2D& Centre, TPolygonCase Case) {
  const double c = std::cos(Degrees * std::numbers::pi / 180), s = std::sin(Degrees * std::numbers::pi / 180);
  Case.Name += ", turned by " + std::to_string(Degrees);
  for (TPoint2D& p : Case.Ring) p = TPoint2D{Centre.X + p.X * c - p.Y * s, Centre.Y + p.X * s + p.Y * c};
  for (TPoint2D& p : Case.SpecialVertices) p = TPoint2D{Centre.X + p.X * c - p.Y * s, Centre.Y + p.X * s + p.Y * c};
  return Case;
}

std::vector<TPolygonCase> polygonCases() {
  return {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.25, {}},
      {"rectangle 10 x 4", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, 1.5197, {}},
      {"triangle", {{0, 0}, {6, 0}, {2, 5}}, 1, {}},
      {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 0.5, {}},
      {"clockwise L shape", {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}}, 0.5, {}},
      {"long thin strip", {{0, 0}, {20, 0}, {20, 0.5}, {0, 0.5}}, 0.5, {}},
      {"hexagon", {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, 0.4, {}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
       0.4, {}},
      {"square with piles", {{0, 0}, {6, 0}, {6, 6}, {0, 6}}, 1, {{3, 3}, {1.3, 4.1}, {4.7, 1.6}, {5.5, 3.2}}},
      {"L shape with piles", {{0, 0}, {8, 0}, {8, 2}, {2, 2}, {2, 8}, {0, 8}}, 0.8, {{1, 1}, {5, 1}, {1, 6}, {0, 0}}},
      turnedAbout(37, {7, 8},
                  {"L shape with vertices along its sides",
                   {{1, 1}, {-3, 1}, {-3, 0}, {-2.5, 0}, {-1.5, 0}, {-1, 0}, {-1, 0.5}, {1, 0.5}},
                   2.5,
                   {}}),
  };
}

TEST(EarClipping, TableOfPolygonsMeshesSoundly) {
  for (const TPolygonCase& c : polygonCases()) {
    TTriangulatorWithSideSettings sides;
    auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
    TTriangulatorEarClippingFromVandor* inner = owned.get();
    sides.SetInnerTriangulator(std::move(owned));
    sides.SetSideSize(c.SideSize);
    inner->SetSpecialVertices(c.SpecialVertices);
    sides.SetPoints(c.Ring);
    const std::vector<TTriangle>& triangles = sides.GetTriangles();
    ASSERT_FALSE(inner->IsFailed()) << c.Name << ": " << inner->FailMessage();
    expectSoundMesh(triangles, std::fabs(ringArea(c.Ring)), c.Name, sides.ModifiedPoints().size());
    const TPoints& nodes = *triangles[0].Points;
    // The node array begins with the densified ring (reversed for a clockwise ring).
    const TPoints& ring = sides.ModifiedPoints();
    const bool isClockwise = ringArea(c.Ring) < 0;
    for (size_t k = 0; k < ring.size(); ++k)
      EXPECT_TRUE(nodes[k].IsEqual(ring[isClockwise ? ring.size() - 1 - k : k])) << c.Name << ": node " << k;
    // Every special vertex (inside the polygon or on its sides) is a node at its place.
    ASSERT_EQ(inner->SpecialVertexIDs().size(), c.SpecialVertices.size()) << c.Name;
    for (size_t v = 0; v < c.SpecialVertices.size(); ++v)
      EXPECT_TRUE(nodes[size_t(inner->SpecialVertexIDs()[v])].IsEqual(c.SpecialVertices[v])) << c.Name << ": vertex " << v;
  }
}

// A 30 × 12 m raft at side size 2 has sides of exact multiples: 16 and 7 parts. Turned at site coordinates and
// taken into the frame of its lowest, leftmost corner, as the mesher does, its sides are multiples only up to
// the rounding of the corners, and a side a hair short of 30 m got 15 parts: a turned plate had another mesh.
TEST(SideSettings, SideAMultipleOfTheSideSizeUpToRoundingKeepsItsPartCount) {
  const double cx = 512615, cy = 6012709;
  const double corners[4][2] = {{-15, -6}, {15, -6}, {15, 6}, {-15, 6}};
  int32_t short30 = 0;
  for (int32_t degrees = 0; degrees < 360; degrees += 7) {
    const long double c = std::cos(degrees * std::numbers::pi_v<long double> / 180),
                      s = std::sin(degrees * std::numbers::pi_v<long double> / 180);
    TPoints site;
    for (const auto& q : corners) site.push_back({double(cx + c * q[0] - s * q[1]), double(cy + s * q[0] + c * q[1])});
    double ox = site[0].X, oy = site[0].Y;
    for (const TPoint2D& p : site) ox = std::min(ox, p.X), oy = std::min(oy, p.Y);
    TPoints local;
    for (const TPoint2D& p : site) local.push_back({p.X - ox, p.Y - oy});
    if ((local[1] - local[0]).Length() < 30) ++short30;
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(std::make_unique<TTriangulatorEarClippingFromVandor>());
    sides.SetSideSize(2);
    sides.SetPoints(local);
    ASSERT_FALSE(sides.GetTriangles().empty()) << degrees << "°";
    EXPECT_EQ(sides.InitialPointIndices(), (std::vector<int32_t>{0, 16, 23, 39})) << degrees << "°";
  }
  EXPECT_GT(short30, 0);  // the table holds the case
  // A side clearly short of the multiple keeps the plain rule.
  TTriangulatorWithSideSettings sides;
  sides.SetInnerTriangulator(std::make_unique<TTriangulatorEarClippingFromVandor>());
  sides.SetSideSize(2);
  sides.SetPoints(TPoints{{0, 0}, {29.9999, 0}, {29.9999, 12}, {0, 12}});
  ASSERT_FALSE(sides.GetTriangles().empty());
  EXPECT_EQ(sides.InitialPointIndices(), (std::vector<int32_t>{0, 15, 22, 37}));
}

// Points put on a straight side only to become nodes (a pile's foot) do not end the side: the 30 × 18 ring at side
// size 3 keeps the cuts of its sides as without them (its left side 7 parts, not 4 + 4 from a point at its middle),
// each such point taking the place of a cut within a quarter of a part of it, or coming in between two cuts where
// it is farther from them, or the cut is an end of the side or taken by another. Before, the side was cut anew from
// each such point.
TEST(SideSettings, PointsThatDoNotEndASideKeepItsCuts) {
  const TPoints corners{{0, 0}, {30, 0}, {30, 18}, {0, 18}};
  const auto cut = [](const TPoints& Ring, std::vector<bool> Through, TPoints Side = {}) {
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(std::make_unique<TTriangulatorEarClippingFromVandor>());
    sides.SetSideSize(3);
    sides.SetThroughPoints(std::move(Through));
    sides.SetSidePoints(std::move(Side));
    sides.SetPoints(Ring);
    EXPECT_FALSE(sides.GetTriangles().empty());
    return std::make_pair(sides.ModifiedPoints(), sides.InitialPointIndices());
  };
  const auto [plain, plainInitial] = cut(corners, {});
  ASSERT_EQ(plain.size(), 36u);
  struct TCase {
    const char* Name;
    TPoints Feet;   // on the left side, downwards
    size_t Beside;  // how many come in between two cuts
  };
  const TCase cases[] = {{"at the middle", {{0, 9}}, 1},
                         {"a hair off a cut", {{0, 18 - 18.0 / 7 * 3 + 1e-6}}, 0},
                         {"a fifth of a part off a cut", {{0, 18 - 18.0 / 7 * 3.2}}, 0},
                         {"a third of a part off a cut", {{0, 18 - 18.0 / 7 * 3.33}}, 1},
                         {"near the lower end", {{0, 0.2}}, 1},
                         {"two by one cut", {{0, 18 - 18.0 / 7 * 3 + 0.3}, {0, 18 - 18.0 / 7 * 3 - 0.2}}, 1},
                         {"three along the side", {{0, 16}, {0, 9}, {0, 1.5}}, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPoints ring = corners;
    std::vector<bool> through(4, false);
    ring.insert(ring.end(), c.Feet.begin(), c.Feet.end());
    through.insert(through.end(), c.Feet.size(), true);
    const auto [points, initial] = cut(ring, through);
    // Every corner and every foot at its own node, in the ring's order, the nodes going down the left side.
    ASSERT_EQ(points.size(), plain.size() + c.Beside);
    ASSERT_EQ(initial.size(), ring.size());
    for (size_t k = 0; k < ring.size(); ++k) EXPECT_TRUE(points[size_t(initial[k])].IsEqual(ring[k])) << k;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(initial[k], plainInitial[k]) << k;
    for (size_t k = size_t(initial[3]); k + 1 < points.size(); ++k) EXPECT_GT(points[k].Y, points[k + 1].Y) << k;
    // Every cut of the plain ring is a node, but one for each foot that takes its place.
    size_t kept = 0;
    for (const TPoint2D& p : plain)
      kept += std::any_of(points.begin(), points.end(), [&](const TPoint2D& Q) { return Q.IsEqual(p); }) ? 1 : 0;
    EXPECT_EQ(kept, plain.size() - (c.Feet.size() - c.Beside));
    // The same points handed over as points on the ring's sides take the same cuts' places, and no other node
    // comes: those that would come in between are left to the inner triangulator. The ring beyond the left side,
    // running along it the other way, gets the very same nodes on it, in the opposite order.
    const auto [side, sideInitial] = cut(corners, {}, c.Feet);
    ASSERT_EQ(side.size(), plain.size());
    EXPECT_EQ(sideInitial, plainInitial);
    for (const TPoint2D& p : side)
      EXPECT_TRUE(std::find(points.begin(), points.end(), p) != points.end()) << p.X << " " << p.Y;
    const auto [beyond, beyondInitial] = cut({{-12, 0}, {0, 0}, {0, 18}, {-12, 18}}, {}, c.Feet);
    TPoints left(side.begin() + sideInitial[3], side.end()), right(beyond.begin() + beyondInitial[1],
                                                                  beyond.begin() + beyondInitial[2] + 1);
    left.push_back(side[0]);
    std::reverse(right.begin(), right.end());
    EXPECT_EQ(left, right);
  }
  // A point on a side at a corner is that corner's node.
  EXPECT_EQ(cut(corners, {}, {{0, 18}}).first, plain);
  // A ring of fewer than three points that end a side is cut as if every point ended one.
  const TPoints triangle{{0, 0}, {30, 0}, {0, 18}};
  EXPECT_EQ(cut(triangle, {false, true, true}).second, cut(triangle, {}).second);
}

// The mesh of a plate turned at the site is the plate's mesh turned. Two faults broke it: the corners of a
// rectangle are right angles only up to the rounding of the arccosines, and the front started from the smallest
// of them; and the size at a new node was read along rays counted from the x axis, which met the sides of a
// turned plate elsewhere (the sizes of this raft's sides differ: 30/16 and 12/6). An L-shaped outline and a pile
// inside are turned along.
TEST(SideSettings, TurnedPlateGetsItsMeshTurned) {
  const double cx = 512615, cy = 6012709;
  const TPoints shapes[] = {{{-15, -6}, {15, -6}, {15, 6}, {-15, 6}},
                            {{-9, -7}, {9, -7}, {9, -1}, {-1, -1}, {-1, 7}, {-9, 7}}};
  const TPoint2D pile{-5, -3};
  struct TMesh {
    TPoints Nodes;  // at the site, turned back
    size_t TriangleCount = 0;
  };
  const auto mesh = [&](const TPoints& Shape, double Degrees) {
    const long double a = Degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
    const auto turn = [&](const TPoint2D& q) {
      return TPoint2D{double(cx + c * q.X - s * q.Y), double(cy + s * q.X + c * q.Y)};
    };
    TPoints site;
    for (const TPoint2D& q : Shape) site.push_back(turn(q));
    // The mesher's frame: the lowest, leftmost corner of the box.
    double ox = site[0].X, oy = site[0].Y;
    for (const TPoint2D& p : site) ox = std::min(ox, p.X), oy = std::min(oy, p.Y);
    TPoints local;
    for (const TPoint2D& p : site) local.push_back({p.X - ox, p.Y - oy});
    TTriangulatorWithSideSettings sides;
    auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
    owned->SetSpecialVertices({TPoint2D{turn(pile).X - ox, turn(pile).Y - oy}});
    sides.SetInnerTriangulator(std::move(owned));
    sides.SetSideSize(2);
    sides.SetPoints(local);
    TMesh result;
    const std::vector<TTriangle>& triangles = sides.GetTriangles();
    result.TriangleCount = triangles.size();
    if (triangles.empty()) return result;
    for (const TPoint2D& p : *triangles[0].Points) {
      const long double dx = (long double)(p.X + ox) - cx, dy = (long double)(p.Y + oy) - cy;
      result.Nodes.push_back({double(c * dx + s * dy), double(-s * dx + c * dy)});
    }
    return result;
  };
  for (const TPoints& shape : shapes) {
    const TMesh plain = mesh(shape, 0);
    ASSERT_GT(plain.TriangleCount, 0u);
    for (const double degrees : {17.0, 45.0, 90.0, 163.0}) {
      const TMesh turned = mesh(shape, degrees);
      ASSERT_EQ(turned.Nodes.size(), plain.Nodes.size()) << shape.size() << " corners, " << degrees << "°";
      EXPECT_EQ(turned.TriangleCount, plain.TriangleCount) << shape.size() << " corners, " << degrees << "°";
      double worst = 0;
      for (size_t k = 0; k < plain.Nodes.size(); ++k)
        worst = std::max(worst, std::hypot(turned.Nodes[k].X - plain.Nodes[k].X, turned.Nodes[k].Y - plain.Nodes[k].Y));
      EXPECT_LT(worst, 1e-6) << shape.size() << " corners, " << degrees << "°";
    }
  }
}

TEST(EarClipping, PileOutsideThePolygonFailsTheMeshingInsteadOfTakingACorner) {
  TTriangulatorWithSideSettings sides;
  auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
  TTriangulatorEarClippingFromVandor* inner = owned.get();
  sides.SetInnerTriangulator(std::move(owned));
  sides.SetSideSize(1);
  inner->SetSpecialVertices({{3, 3}, {6.5, 3}});
  sides.SetPoints(TPoints{{0, 0}, {6, 0}, {6, 6}, {0, 6}});
  EXPECT_TRUE(sides.GetTriangles().empty());
  EXPECT_TRUE(inner->IsFailed());
  EXPECT_EQ(inner->FailedSpecialVertex(), 1);
  EXPECT_NE(inner->FailMessage().find("SpecialVertices[1]"), std::string::npos) << inner->FailMessage();
  EXPECT_TRUE(inner->SpecialVertexIDs().empty());
}

// A 12 × 8 m plate at side size 2 (local to its lowest corner, as the mesher gets it, turned 0°, 45° and 128.3°
// about a site point) with piles at D inside its bottom side, its left side and its upper right corner (along
// the bisector), D from 0.1 mm to the reach of the grading (a twentieth of a side's pieces of 2 m) and 1.01 to
// 5 times beyond, snap 0.5 mm. With grading every
// triangle keeps an area of at least 0.01 of its longest side squared (the plate solver's bound for a sliver),
// every pile is a node at its place, the mesh covers the plate once, and the grading adds a bounded number of
// nodes per pile. Without it the pile half a millimetre inside a side makes a sliver with the side's two nodes.
TEST(EarClipping, APileJustInsideASideGetsTheMeshGradedDownToIt) {
  const auto worstQuality = [](const std::vector<TTriangle>& Triangles) {
    double worst = std::numeric_limits<double>::infinity();
    for (const TTriangle& t : Triangles) {
      const TPoint2D a = t.GetPoint1(), b = t.GetPoint2(), c = t.GetPoint3();
      const double longest2 = std::max({(b - a) * (b - a), (c - b) * (c - b), (a - c) * (a - c)});
      worst = std::min(worst, signedArea(t) / longest2);
    }
    return worst;
  };
  const TPoint2D site{512345.678, 6012345.912};
  for (const double degrees : {0.0, 45.0, 128.3})
    for (const double d : {0.0001, 0.0005, 0.00051, 0.001, 0.01, 0.05, 0.099, 0.101, 0.15, 0.2, 0.5}) {
      const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
      const auto turn = [&](double X, double Y) { return TPoint2D{site.X + c * X - s * Y, site.Y + s * X + c * Y}; };
      TPoints ring{turn(0, 0), turn(12, 0), turn(12, 8), turn(0, 8)};
      TPoints piles{turn(5, d), turn(d, 3), turn(12 - d / std::sqrt(2.0), 8 - d / std::sqrt(2.0)), turn(6, 4)};
      double ox = INFINITY, oy = INFINITY;
      for (const TPoint2D& p : ring) ox = std::min(ox, p.X), oy = std::min(oy, p.Y);
      for (TPoint2D& p : ring) p = TPoint2D{p.X - ox, p.Y - oy};
      for (TPoint2D& p : piles) p = TPoint2D{p.X - ox, p.Y - oy};
      const std::string name = std::to_string(d) + " m inside, turned " + std::to_string(degrees) + "°";
      const auto mesh = [&](bool IsGraded, size_t& NodeCount) {
        TTriangulatorWithSideSettings sides;
        auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
        TTriangulatorEarClippingFromVandor* inner = owned.get();
        sides.SetInnerTriangulator(std::move(owned));
        sides.SetSideSize(2);
        inner->SetTieSnap(0.0005);
        inner->SetSpecialVertices(piles);
        inner->SetGradedVertices(IsGraded ? std::vector<bool>(piles.size(), true) : std::vector<bool>{}, nullptr);
        sides.SetPoints(ring);
        const std::vector<TTriangle> triangles = sides.GetTriangles();
        EXPECT_FALSE(inner->IsFailed()) << name << ": " << inner->FailMessage();
        NodeCount = triangles.empty() ? 0 : triangles[0].Points->size();
        if (IsGraded && !triangles.empty()) {
          EXPECT_NO_FATAL_FAILURE(expectSoundMesh(triangles, 96, name));
          const TPoints& nodes = *triangles[0].Points;
          EXPECT_EQ(inner->SpecialVertexIDs().size(), piles.size()) << name;
          for (size_t v = 0; v < inner->SpecialVertexIDs().size(); ++v)
            EXPECT_TRUE(nodes[size_t(inner->SpecialVertexIDs()[v])].IsEqual(piles[v])) << name << ": pile " << v;
        }
        return worstQuality(triangles);
      };
      size_t plain = 0, graded = 0;
      const double before = mesh(false, plain);
      EXPECT_GE(mesh(true, graded), 0.01) << name;
      // Twelve nodes a ring and two on the side, for the rings from twice the snap to half the side.
      EXPECT_LE(graded, plain + 4 * 14 * 11) << name;
      if (d == 0.0005) {
        EXPECT_LT(before, 0.01) << name;
      }
    }
}

// A raft of 30 × 18 m meshed at side size 2 under a pile grid as dense as the mesh or denser, at the origin and
// at site coordinates: every pile stands on a node of its own (no pile is left at a corner of the plate), and
// the triangles turn counter-clockwise and cover the raft once (a node moved onto a pile never folds its star).
TEST(EarClipping, DensePileGridPutsEveryPileOnItsOwnNodeWithoutFolds) {
  for (const double step : {0.9, 0.8, 0.7})
    for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512310.0, 6012410.0}}) {
      const std::string name = "step " + std::to_string(step) + " at " + std::to_string(x0);
      TPoints piles;
      for (int j = 1; 0.35 + j * step < 18; ++j)
        for (int i = 1; 0.35 + i * step < 30; ++i) piles.push_back({x0 + 0.35 + i * step, y0 + 0.35 + j * step});
      TTriangulatorWithSideSettings sides;
      auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
      TTriangulatorEarClippingFromVandor* inner = owned.get();
      sides.SetInnerTriangulator(std::move(owned));
      sides.SetSideSize(2);
      inner->SetSpecialVertices(piles);
      sides.SetPoints(TPoints{{x0, y0}, {x0 + 30, y0}, {x0 + 30, y0 + 18}, {x0, y0 + 18}});
      const std::vector<TTriangle> triangles = sides.GetTriangles();
      ASSERT_FALSE(inner->IsFailed()) << name << ": " << inner->FailMessage();
      ASSERT_FALSE(triangles.empty()) << name;
      const TPoints& nodes = *triangles[0].Points;
      // Areas in long double relative to the raft's corner: the check's own predicate.
      long double covered = 0;
      size_t clockwise = 0;
      for (const TTriangle& t : triangles) {
        const long double ax = t.GetPoint1().X - x0, ay = t.GetPoint1().Y - y0;
        const long double bx = t.GetPoint2().X - x0 - ax, by = t.GetPoint2().Y - y0 - ay;
        const long double cx = t.GetPoint3().X - x0 - ax, cy = t.GetPoint3().Y - y0 - ay;
        const long double area = (bx * cy - by * cx) / 2;
        covered += std::fabs(area);
        clockwise += area <= 0;
      }
      EXPECT_EQ(clockwise, 0u) << name;
      EXPECT_NEAR(double(covered), 540.0, 540.0 * 1e-9) << name;
      const std::vector<int32_t>& ids = inner->SpecialVertexIDs();
      ASSERT_EQ(ids.size(), piles.size()) << name;
      size_t off = 0;
      for (size_t v = 0; v < piles.size(); ++v)
        off += std::hypot(nodes[size_t(ids[v])].X - piles[v].X, nodes[size_t(ids[v])].Y - piles[v].Y) > 1e-6;
      EXPECT_EQ(off, 0u) << name << ": piles away from their nodes";
      EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size()) << name << ": piles sharing a node";
    }
}

// Two triangles (0, 1, 2) and (0, 2, 3) of a square with a third (1, 4, 2) beside it, and a pile inside the
// first at 8 cm from side 1–2 and 0.2 mm from side 0–2: splitting the first side it is near (1–2) left a
// triangle 0.2 mm high along 0–2; the nearest side (0–2) is split instead and every triangle stays thick.
TEST(EarClipping, SliverBesidePileSplitsTheNearestSide) {
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512310.0, 6012410.0}}) {
    TMyContourWithSpecialVertices contour;
    contour.MeshCoordsXY = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 10}, {x0, y0 + 10}, {x0 + 20, y0 + 5}};
    contour.IJK = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    const TPoint2D pile{x0 + 9.2, y0 + 9.2 - 2e-4};
    ASSERT_TRUE(contour.AddSpecialVertices({pile}));
    ASSERT_EQ(contour.SpecialVertexIDs().size(), 1u);
    const TMeshCoord node = contour.MeshCoordsXY[size_t(contour.SpecialVertexIDs()[0])];
    EXPECT_EQ(node.X, pile.X);
    EXPECT_EQ(node.Y, pile.Y);
    ASSERT_EQ(contour.IJK.size(), 5u);
    double covered = 0, thinnest = INFINITY;
    for (const TIJK& e : contour.IJK) {
      const TMeshCoord p[3] = {contour.MeshCoordsXY[size_t(e.I)], contour.MeshCoordsXY[size_t(e.J)],
                               contour.MeshCoordsXY[size_t(e.K)]};
      const double area = ((p[1].X - p[0].X) * (p[2].Y - p[0].Y) - (p[1].Y - p[0].Y) * (p[2].X - p[0].X)) / 2;
      EXPECT_GT(area, 0);
      covered += area;
      double longest = 0;
      for (int k = 0; k < 3; ++k)
        longest = std::max(longest, std::hypot(p[(k + 1) % 3].X - p[k].X, p[(k + 1) % 3].Y - p[k].Y));
      thinnest = std::min(thinnest, 2 * area / longest);
    }
    EXPECT_NEAR(covered, 150, 150 * 1e-9);
    EXPECT_GT(thinnest, 0.5) << "a triangle " << thinnest << " m high";
  }
}

// A free node 0.1 m above the side of a 2 m square, and 45 special vertices on a half circle of 0.3 m about the
// side's middle, each within the node's reach and pushing it towards the side: the node keeps half of its first
// height and every triangle stays sound, at the origin and at the site. Before, each vertex halved the node's
// height over the side afresh: it ended 2.8e-14 m over the side at the origin and on it at the site, its triangle
// flat (dropped from the mesh, which leaves a node inside the side of the mesh beyond).
TEST(EarClipping, ManyVerticesPushingOneFreeNodeDoNotPutItOnASide) {
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512310.0, 6012410.0}}) {
    SCOPED_TRACE(x0);
    TMyContourWithSpecialVertices contour;
    contour.MeshCoordsXY = {{x0, y0}, {x0 + 2, y0}, {x0 + 2, y0 + 2}, {x0, y0 + 2}, {x0 + 1, y0 + 0.1}};
    contour.IJK = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    TPoints vertices;
    for (int32_t k = 0; k < 45; ++k) {
      const double angle = (30 + 120.0 * k / 44) * std::numbers::pi / 180;
      vertices.push_back({x0 + 1 + 0.3 * std::cos(angle), y0 + 0.3 * std::sin(angle)});
    }
    ASSERT_TRUE(contour.AddSpecialVertices(vertices));
    const TMeshCoord& node = contour.MeshCoordsXY[4];
    EXPECT_GT(node.Y - y0, 0.049) << "the free node's height over the side";
    double covered = 0;
    for (const TIJK& e : contour.IJK) {
      const TMeshCoord p[3] = {contour.MeshCoordsXY[size_t(e.I)], contour.MeshCoordsXY[size_t(e.J)],
                               contour.MeshCoordsXY[size_t(e.K)]};
      EXPECT_TRUE(IsSoundTriangle(TLPoint::Make(p[0].X, p[0].Y), TLPoint::Make(p[1].X, p[1].Y),
                                  TLPoint::Make(p[2].X, p[2].Y)))
          << e.I << ", " << e.J << ", " << e.K;
      covered += ((p[1].X - p[0].X) * (p[2].Y - p[0].Y) - (p[1].Y - p[0].Y) * (p[2].X - p[0].X)) / 2;
    }
    EXPECT_NEAR(covered, 4, 4e-9);
  }
}

// A 6 m square meshed with side size 1, with special vertices placed on it.
class TSpecialVertexFixture : public ::testing::Test {
 protected:
  std::vector<TTriangle> MeshWith(const TPoints& vertices, std::vector<int32_t>& ids) {
    FSides.SetInnerTriangulator(FInner);
    FSides.SetSideSize(1);
    FInner.SetSpecialVertices(vertices);
    FSides.SetPoints(TPoints{{0, 0}, {6, 0}, {6, 6}, {0, 6}});
    const std::vector<TTriangle> triangles = FSides.GetTriangles();
    ids = FInner.SpecialVertexIDs();
    return triangles;
  }
  // The inner node (after the outline's First ones) nearest the square's centre.
  static size_t InnerNodeNearestTheCentre(const TPoints& Nodes, size_t First) {
    size_t node = First;
    for (size_t n = First; n < Nodes.size(); ++n)
      if ((Nodes[n] - TPoint2D{3, 3}).Length() < (Nodes[node] - TPoint2D{3, 3}).Length()) node = n;
    return node;
  }
  TTriangulatorEarClippingFromVandor FInner;  // borrowed by FSides, so it outlives it
  TTriangulatorWithSideSettings FSides;
};

TEST_F(TSpecialVertexFixture, TrianglesAroundSpecialVertexAreCounterClockwise) {
  std::vector<int32_t> plain;
  const std::vector<TTriangle> without = MeshWith({}, plain);
  ASSERT_FALSE(without.empty());
  // Mid-points of long inner edges (too far from both ends to take one over: each splits two triangles into
  // four) and a centroid (one into three), kept well apart.
  std::map<std::pair<int32_t, int32_t>, int> edges;
  for (const TTriangle& t : without) {
    const int32_t ids[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
    for (int k = 0; k < 3; ++k) ++edges[{std::min(ids[k], ids[(k + 1) % 3]), std::max(ids[k], ids[(k + 1) % 3])}];
  }
  const TPoints& nodes = *without[0].Points;
  TPoints vertices{(without[0].GetPoint1() + without[0].GetPoint2() + without[0].GetPoint3()) * (1.0 / 3)};
  for (const auto& [edge, count] : edges) {
    const TPoint2D mid = (nodes[size_t(edge.first)] + nodes[size_t(edge.second)]) * 0.5;
    bool isApart = count == 2 && (nodes[size_t(edge.first)] - nodes[size_t(edge.second)]).Length() > 0.7;
    for (const TPoint2D& v : vertices) isApart = isApart && (mid - v).Length() > 1.5;
    if (isApart) vertices.push_back(mid);
  }
  ASSERT_GE(vertices.size(), 5u);
  std::vector<int32_t> ids;
  const std::vector<TTriangle> with = MeshWith(vertices, ids);
  expectSoundMesh(with, 36, "square with special vertices on edges", FSides.ModifiedPoints().size());
  // Every node stands on triangles (inner nodes that gave way to a vertex are gone, not left unconnected): a
  // triangulated polygon with c nodes on its outline and n in all has 2n - c - 2 triangles.
  const size_t c = FSides.ModifiedPoints().size(), n = with[0].Points->size();
  EXPECT_EQ(with.size(), 2 * n - c - 2);
  EXPECT_EQ(without.size(), 2 * without[0].Points->size() - c - 2);
  ASSERT_EQ(ids.size(), vertices.size());
  for (size_t v = 0; v < vertices.size(); ++v) {
    EXPECT_TRUE((*with[0].Points)[size_t(ids[v])].IsEqual(vertices[v])) << v;
    EXPECT_GE(ids[v], int32_t(FSides.ModifiedPoints().size())) << v;
  }
}

TEST_F(TSpecialVertexFixture, VertexOnABoundaryCornerTakesThatNode) {
  std::vector<int32_t> ids;
  const std::vector<TTriangle> triangles = MeshWith({{6, 6}, {2.5, 0}}, ids);
  expectSoundMesh(triangles, 36, "square with vertices on the boundary", FSides.ModifiedPoints().size() + 1);
  EXPECT_TRUE((*triangles[0].Points)[size_t(ids[0])].IsEqual(TPoint2D{6, 6}));
  EXPECT_LT(ids[0], int32_t(FSides.ModifiedPoints().size()));
  EXPECT_TRUE((*triangles[0].Points)[size_t(ids[1])].IsEqual(TPoint2D{2.5, 0}));
}

// A vertex a little inside the square off its corner, from half to a thousand times the distance at which two
// places of a triangle there are one (a billionth of its size, and the rounding): within it the vertex takes the
// corner's node, beyond it a node of its own at the vertex; either way a sound mesh of the square.
TEST_F(TSpecialVertexFixture, VertexNearACornerTakesItWithinTheToleranceAndANodeOfItsOwnBeyond) {
  const double size = 6.0 / 7;  // the longest side of a triangle at the corner: a seventh of the square's side
  const double tolerance = 1e-9 * size + 64 * DBL_EPSILON * 6;
  for (const double share : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0, 1e3}) {
    const std::string name = std::to_string(share) + " of the tolerance off the corner";
    const double d = share * tolerance;
    const TPoint2D vertex{6 - d * std::cos(0.7), 6 - d * std::sin(0.7)};
    std::vector<int32_t> ids;
    const std::vector<TTriangle> triangles = MeshWith({vertex}, ids);
    expectSoundMesh(triangles, 36, name);
    ASSERT_EQ(ids.size(), 1u) << name;
    const TPoint2D node = (*triangles[0].Points)[size_t(ids[0])];
    const bool isCorner = node.X == 6 && node.Y == 6;
    if (share < 1) {
      EXPECT_TRUE(isCorner) << name;
    } else {
      EXPECT_FALSE(isCorner) << name;
      EXPECT_EQ(node.X, vertex.X) << name;
      EXPECT_EQ(node.Y, vertex.Y) << name;
    }
  }
}

// A pile drawn on a plate's side at the site, the plate turned: its point, as rounded there, lies off the side's
// line by a unit of the last place (about 1e-9 m at 6e6 m), and outside the plate by up to a few of them. That is
// more than a billionth of a boundary triangle's height, which the triangle's own test of "on a side" allowed, so
// the vertex found no triangle and the meshing failed; it lies on the side by the rounding of the point-in-polygon
// rule and splits it, leaving no sliver.
TEST(EarClipping, PileOnATurnedSideAtTheSiteSplitsTheSide) {
  for (const double degrees : {17.0, 45.0})
    for (const double along : {1.3, 2.5, 3.71})
      for (const int32_t ulps : {-4, -1, 0, 1, 4}) {
        const std::string name = std::to_string(degrees) + "°, " + std::to_string(along) + " m along, " +
                                 std::to_string(ulps) + " units of the last place out";
        const double c = std::cos(degrees * M_PI / 180), sn = std::sin(degrees * M_PI / 180);
        const auto at = [&](double U, double V) { return TPoint2D{512345.678 + c * U - sn * V, 6012345.912 + sn * U + c * V}; };
        // Off the bottom side along its outward normal (-sin, -cos turned), by whole units of the last place.
        const double ulp = std::nextafter(6012345.912, 1e7) - 6012345.912;
        TPoint2D vertex = at(along, 0);
        vertex.X += ulps * ulp * sn;
        vertex.Y -= ulps * ulp * c;
        TTriangulatorEarClippingFromVandor inner;
        TTriangulatorWithSideSettings sides;
        sides.SetInnerTriangulator(inner);
        sides.SetSideSize(1);
        inner.SetSpecialVertices({vertex});
        sides.SetPoints(TPoints{at(0, 0), at(6, 0), at(6, 6), at(0, 6)});
        const std::vector<TTriangle> triangles = sides.GetTriangles();
        ASSERT_FALSE(triangles.empty()) << name;
        ASSERT_EQ(inner.SpecialVertexIDs().size(), 1u) << name;
        const TPoint2D node = (*triangles[0].Points)[size_t(inner.SpecialVertexIDs()[0])];
        EXPECT_TRUE(node.X == vertex.X && node.Y == vertex.Y) << name;
        double covered = 0, lowest = INFINITY;
        for (const TTriangle& t : triangles) {
          const TPoint2D a = t.GetPoint1(), b = t.GetPoint2(), d = t.GetPoint3();
          const double twice = (b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X);
          const double longest = std::max({(b - a).Length(), (d - b).Length(), (a - d).Length()});
          covered += twice / 2;
          lowest = std::min(lowest, twice / longest);
        }
        EXPECT_NEAR(covered, 36, 1e-6) << name;
        EXPECT_GT(lowest, 0.01) << name << ": a triangle " << lowest << " m high";
      }
}

TEST_F(TSpecialVertexFixture, CloseVerticesKeepTheirOwnNodes) {
  std::vector<int32_t> plain;
  const std::vector<TTriangle> without = MeshWith({}, plain);
  // Two vertices 0.1 apart next to an inner node: the first takes the node over, the second must not move it.
  const TPoint2D& node = (*without[0].Points)[FSides.ModifiedPoints().size()];
  const TPoints vertices{node + TPoint2D{0.05, 0}, node + TPoint2D{-0.05, 0.02}};
  std::vector<int32_t> ids;
  const std::vector<TTriangle> with = MeshWith(vertices, ids);
  expectSoundMesh(with, 36, "square with close vertices", FSides.ModifiedPoints().size());
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  for (size_t v = 0; v < vertices.size(); ++v) EXPECT_TRUE((*with[0].Points)[size_t(ids[v])].IsEqual(vertices[v])) << v;
}

// A pile coming nearer to a free inner node along two directions, from twice the reach at which the node
// makes room (half the mesh's size about it) to a twentieth of it, through 0.99, 1 and 1.01 of it. The node
// gave way below the reach and stayed above it, so the count followed the last digits of a pile a hair from
// it. Now every mesh has the nodes of the plain mesh and the pile's own, no node comes nearer the pile than a
// quarter of the size, and through the reach the nodes move with the pile, not by a jump.
TEST_F(TSpecialVertexFixture, AFreeNodeMakesRoomForANearingPileWithoutAJump) {
  std::vector<int32_t> plain;
  const std::vector<TTriangle> without = MeshWith({}, plain);
  ASSERT_FALSE(without.empty());
  const TPoints nodes = *without[0].Points;
  const size_t outline = FSides.ModifiedPoints().size();
  // The inner node nearest the centre, and its size as the mesher takes it: the mean side at it.
  const size_t node = InnerNodeNearestTheCentre(nodes, outline);
  double sum = 0;
  int count = 0;
  for (const TTriangle& t : without) {
    const int32_t c[3] = {t.Point1ID, t.Point2ID, t.Point3ID};
    for (int k = 0; k < 3; ++k)
      for (const int32_t end : {c[k], c[(k + 1) % 3]})
        if (size_t(end) == node) sum += (nodes[size_t(c[(k + 1) % 3])] - nodes[size_t(c[k])]).Length(), ++count;
  }
  ASSERT_GT(count, 0);
  const double size = sum / count, reach = 0.5 * size;
  for (const double turn : {0.3, 2.2}) {
    TPoints previous;
    double previousShare = 0;
    for (const double share : {2.0, 1.5, 1.01, 1.0, 0.99, 0.6, 0.3, 0.05}) {
      const std::string name = "turn " + std::to_string(turn) + ", pile at " + std::to_string(share) + " of the reach";
      const TPoint2D pile = nodes[node] + TPoint2D{std::cos(turn), std::sin(turn)} * (share * reach);
      std::vector<int32_t> ids;
      const std::vector<TTriangle> with = MeshWith({pile}, ids);
      expectSoundMesh(with, 36, name, outline);
      ASSERT_EQ(ids.size(), 1u) << name;
      const TPoints& now = *with[0].Points;
      ASSERT_EQ(now.size(), nodes.size() + 1) << name;
      EXPECT_TRUE(now[size_t(ids[0])].IsEqual(pile)) << name;
      double nearest = INFINITY;
      for (size_t n = 0; n < now.size(); ++n)
        if (int32_t(n) != ids[0]) nearest = std::min(nearest, (now[n] - pile).Length());
      EXPECT_GT(nearest, 0.25 * size) << name;
      if (previousShare > 0 && previousShare - share < 0.02) {
        // The pile moved by a hundredth of the reach: no node moves by more than a few times that.
        double moved = 0;
        for (size_t n = 0; n < now.size(); ++n) moved = std::max(moved, (now[n] - previous[n]).Length());
        EXPECT_LT(moved, 0.05 * reach) << name;
      }
      previous = now;
      previousShare = share;
    }
  }
}

// A pile drawn on a free inner node, and the same written up to a millimetre off in eight directions (the
// drawing's snap 1 mm, so 1.99 mm when the node's outline is written off as well): the pile takes the node, which
// moves onto it, and the rest of the mesh stays within the offset of the pile drawn on the node. A new node
// beside the free
// one pushed that one a quarter of a side away in the direction the last digits gave. Beyond twice the snap
// the pile has a node of its own.
TEST_F(TSpecialVertexFixture, APileWrittenAMillimetreOffAFreeNodeTakesItAsDrawnOnIt) {
  FInner.SetTieSnap(1e-3);
  std::vector<int32_t> plain;
  const std::vector<TTriangle> without = MeshWith({}, plain);
  ASSERT_FALSE(without.empty());
  const TPoints nodes = *without[0].Points;
  const size_t outline = FSides.ModifiedPoints().size();
  const size_t node = InnerNodeNearestTheCentre(nodes, outline);
  std::vector<int32_t> onIds;
  const std::vector<TTriangle> on = MeshWith({nodes[node]}, onIds);
  ASSERT_FALSE(on.empty());
  const TPoints drawnOn = *on[0].Points;
  for (const double offset : {1e-3, 1.99e-3, 2.01e-3})
    for (int k = 0; k < 8; ++k) {
      const std::string name = std::to_string(offset * 1e3) + " mm off, direction " + std::to_string(k);
      const double turn = 0.1 + k * M_PI / 4;
      const TPoint2D pile = nodes[node] + TPoint2D{std::cos(turn), std::sin(turn)} * offset;
      std::vector<int32_t> ids;
      const std::vector<TTriangle> with = MeshWith({pile}, ids);
      expectSoundMesh(with, 36, name, outline);
      ASSERT_EQ(ids.size(), 1u) << name;
      const TPoints& now = *with[0].Points;
      EXPECT_TRUE(now[size_t(ids[0])].IsEqual(pile)) << name;
      if (offset > 2e-3) {
        EXPECT_EQ(now.size(), nodes.size() + 1) << name;
        continue;
      }
      ASSERT_EQ(now.size(), nodes.size()) << name;
      ASSERT_EQ(drawnOn.size(), nodes.size());
      EXPECT_EQ(size_t(ids[0]), node) << name;
      double moved = 0;
      for (size_t n = 0; n < nodes.size(); ++n) moved = std::max(moved, (now[n] - drawnOn[n]).Length());
      EXPECT_LE(moved, offset + 1e-12) << name;
    }
  FInner.SetTieSnap(0);
}

// ---- The indexed front against the plain scans ----

struct TMeshRun {
  std::vector<TTriangle> Triangles;
  std::vector<int32_t> SpecialVertexIDs;
  bool IsFailed = false;
  std::string FailMessage;
};

TMeshRun meshWith(std::unique_ptr<TTriangulatorEarClippingFromVandor> inner, const TPolygonCase& c) {
  TTriangulatorWithSideSettings sides;
  TTriangulatorEarClippingFromVandor* triangulator = inner.get();
  sides.SetInnerTriangulator(std::move(inner));
  sides.SetSideSize(c.SideSize);
  triangulator->SetSpecialVertices(c.SpecialVertices);
  sides.SetPoints(c.Ring);
  return {sides.GetTriangles(), triangulator->SpecialVertexIDs(), triangulator->IsFailed(),
          triangulator->FailMessage()};
}

bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The mesher with its indexed front gives the plain scans' mesh bit for bit: the same nodes at the same
// coordinates, the same triangles in the same order, the same special vertex nodes. Returns the triangle count.
size_t expectPlainMesh(const TPolygonCase& c) {
  const TMeshRun indexed = meshWith(std::make_unique<TTriangulatorEarClippingFromVandor>(), c);
  const TMeshRun plain = meshWith(std::make_unique<test::TPlainEarClipping>(), c);
  EXPECT_EQ(indexed.IsFailed, plain.IsFailed) << c.Name;
  EXPECT_EQ(indexed.FailMessage, plain.FailMessage) << c.Name;
  EXPECT_EQ(indexed.SpecialVertexIDs, plain.SpecialVertexIDs) << c.Name;
  EXPECT_EQ(indexed.Triangles.size(), plain.Triangles.size()) << c.Name;
  if (indexed.Triangles.size() != plain.Triangles.size() || plain.Triangles.empty()) return 0;
  const TPoints& nodes = *indexed.Triangles[0].Points;
  const TPoints& plainNodes = *plain.Triangles[0].Points;
  EXPECT_EQ(nodes.size(), plainNodes.size()) << c.Name;
  for (size_t k = 0; k < std::min(nodes.size(), plainNodes.size()); ++k)
    if (!sameBits(nodes[k].X, plainNodes[k].X) || !sameBits(nodes[k].Y, plainNodes[k].Y)) {
      ADD_FAILURE() << c.Name << ": node " << k << " (" << nodes[k].X << ", " << nodes[k].Y << ") != ("
                    << plainNodes[k].X << ", " << plainNodes[k].Y << ")";
      break;
    }
  for (size_t t = 0; t < plain.Triangles.size(); ++t) {
    const TTriangle& a = indexed.Triangles[t];
    const TTriangle& b = plain.Triangles[t];
    if (a.Point1ID != b.Point1ID || a.Point2ID != b.Point2ID || a.Point3ID != b.Point3ID) {
      ADD_FAILURE() << c.Name << ": triangle " << t << " (" << a.Point1ID << " " << a.Point2ID << " " << a.Point3ID
                    << ") != (" << b.Point1ID << " " << b.Point2ID << " " << b.Point3ID << ")";
      break;
    }
  }
  return plain.Triangles.size();
}

TPolygonCase shifted(TPolygonCase c, double dx, double dy) {
  c.Name += " at site coordinates";
  for (TPoint2D& p : c.Ring) p = p + TPoint2D{dx, dy};
  for (TPoint2D& p : c.SpecialVertices) p = p + TPoint2D{dx, dy};
  return c;
}

TEST(EarClipping, IndexedFrontMeshesTheTableAsThePlainScans) {
  for (const TPolygonCase& c : polygonCases()) {
    EXPECT_GT(expectPlainMesh(c), 0u) << c.Name;
    expectPlainMesh(shifted(c, 512345.6, 6123456.7));
  }
  // A polygon the mesher cannot finish fails alike.
  expectPlainMesh({"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0.5, {}});
}

// Strips as thin as the side size or thinner, along the axes and slanted, and a thin zigzag.
TEST(EarClipping, IndexedFrontMeshesThinStripsAsThePlainScans) {
  std::vector<TPolygonCase> cases{
      {"strip 30 x 0.2", {{0, 0}, {30, 0}, {30, 0.2}, {0, 0.2}}, 0.2, {}},
      {"strip 30 x 0.05, side 0.2", {{0, 0}, {30, 0}, {30, 0.05}, {0, 0.05}}, 0.2, {}},
      {"strip 10 x 0.001", {{0, 0}, {10, 0}, {10, 0.001}, {0, 0.001}}, 0.5, {}},
      {"upright strip", {{0, 0}, {0.3, 0}, {0.3, 25}, {0, 25}}, 0.3, {}},
      {"zigzag", {{0, 0}, {4, 3}, {8, 0}, {12, 3}, {12, 3.4}, {8, 0.4}, {4, 3.4}, {0, 0.4}}, 0.3, {}},
  };
  for (const double degrees : {30.0, 45.0, 117.0}) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    TPolygonCase slanted{"strip slanted by " + std::to_string(int(degrees)), {}, 0.25, {}};
    for (const TPoint2D& p : TPoints{{0, 0}, {20, 0}, {20, 0.25}, {0, 0.25}})
      slanted.Ring.push_back({p.X * c - p.Y * s, p.X * s + p.Y * c});
    cases.push_back(slanted);
  }
  for (const TPolygonCase& c : cases) {
    expectPlainMesh(c);
    expectPlainMesh(shifted(c, 487654.3, 6054321.1));
  }
}

// A comb whose grid spans many blocks of cells: the inside test's rays and the size probes cross the gaps
// between the teeth and the meshed parts, which hold no front.
TEST(EarClipping, IndexedFrontMeshesAWideCombAsThePlainScans) {
  TPolygonCase comb{"comb", {{0, 0}, {31, 0}, {31, 3}}, 0.45, {}};
  for (int tooth = 4; tooth >= 0; --tooth) {
    const double x = 6.5 * tooth, top = 14 + 2.5 * tooth;
    comb.Ring.push_back({x + 3.2, 3});
    comb.Ring.push_back({x + 3.2, top});
    comb.Ring.push_back({x, top});
    if (tooth > 0) comb.Ring.push_back({x, 3});
  }
  EXPECT_GT(expectPlainMesh(shifted(comb, 503210.7, 6081234.3)), 1500u);
}

// Random star-shaped polygons (radii drawn at sorted angles), some with piles inside.
TEST(EarClipping, IndexedFrontMeshesRandomPolygonsAsThePlainScans) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> u(0, 1);
  size_t triangles = 0;
  for (int n = 0; n < 48; ++n) {
    // The second half: spiky outlines with sides left long, whose ears often hold another vertex.
    const bool isSpiky = n >= 24;
    const int count = 3 + int(u(random) * (isSpiky ? 30 : 14));
    std::vector<double> angles;
    for (int i = 0; i < count; ++i) angles.push_back(u(random) * 2 * std::numbers::pi);
    std::sort(angles.begin(), angles.end());
    const double scale = 2 + 10 * u(random);
    TPolygonCase c{"random polygon " + std::to_string(n), {}, scale * (isSpiky ? 0.5 : 0.06 + 0.1 * u(random)), {}};
    for (const double a : angles) {
      const double r = scale * (isSpiky ? 0.05 + 0.95 * u(random) : 0.3 + 0.7 * u(random));
      c.Ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    if (n % 3 == 0)
      for (int v = 0; v < 3; ++v)
        c.SpecialVertices.push_back({scale * 0.2 * (u(random) - 0.5), scale * 0.2 * (u(random) - 0.5)});
    if (n % 2 == 1) std::reverse(c.Ring.begin(), c.Ring.end());
    triangles += expectPlainMesh(n % 4 == 2 ? shifted(c, 500000, 6000000) : c);
  }
  EXPECT_GT(triangles, 2000u);
}

// Pile grids over a plate, on the lines of its boundary nodes and between them, turned and at the site, and a
// pile off the plate: each pile finds its triangle through the grid of boxes as the scan over all triangles
// finds it, so the meshes are the same bit for bit (and the pile off the plate fails alike).
TEST(EarClipping, IndexedPileLookUpPlacesPileGridsAsThePlainScan) {
  for (const double degrees : {0.0, 30.0, 45.0})
    for (const double start : {0.5, 0.25}) {
      const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
      const auto turned = [&](double X, double Y) { return TPoint2D{X * c - Y * s, X * s + Y * c}; };
      TPolygonCase pile{"pile grid from " + std::to_string(start) + " turned by " + std::to_string(int(degrees)), {}, 0.5, {}};
      for (const TPoint2D& q : TPoints{{0, 0}, {12, 0}, {12, 9}, {0, 9}}) pile.Ring.push_back(turned(q.X, q.Y));
      for (double x = start; x < 12; x += 0.5)
        for (double y = start; y < 9; y += 0.5) pile.SpecialVertices.push_back(turned(x, y));
      EXPECT_GT(expectPlainMesh(pile), 800u) << pile.Name;
      expectPlainMesh(shifted(pile, 512345.6, 6123456.7));
      if (start == 0.25) {
        pile.SpecialVertices.push_back(turned(12.5, 4));
        expectPlainMesh(pile);
      }
    }
}

// Dense piles: a hundred and more in one triangle of the mesh without them (a grid turned 45°, a jittered field,
// a tight cluster in one corner), where the triangles the flips write far outnumber the first ones and the grid
// of boxes is made again many times: each pile still finds the triangle the scan finds.
TEST(EarClipping, IndexedPileLookUpPlacesDensePilesAsThePlainScan) {
  std::mt19937_64 random(111);
  std::uniform_real_distribution<double> jitter(-0.08, 0.08);
  const double a = 45 * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const auto turned = [&](double X, double Y) { return TPoint2D{X * c - Y * s, X * s + Y * c}; };
  for (const int kind : {0, 1, 2}) {
    TPolygonCase pile{kind == 0 ? "dense grid" : kind == 1 ? "jittered field" : "cluster", {}, 3, {}};
    for (const TPoint2D& q : TPoints{{0, 0}, {12, 0}, {12, 9}, {0, 9}}) pile.Ring.push_back(turned(q.X, q.Y));
    const double step = kind == 2 ? 0.1 : 0.2, width = kind == 2 ? 2 : 11.8, height = kind == 2 ? 2 : 8.8;
    for (double x = 0.1; x < width; x += step)
      for (double y = 0.1; y < height; y += step)
        pile.SpecialVertices.push_back(kind == 1 ? turned(x + jitter(random), y + jitter(random)) : turned(x, y));
    EXPECT_GT(expectPlainMesh(pile), 2 * pile.SpecialVertices.size()) << pile.Name;
    if (kind == 1) expectPlainMesh(shifted(pile, 512345.6, 6123456.7));
  }
}

// ---- Side-size triangulator ----

TEST(SideSettings, SquareWithSideSizeHalf) {
  TTriangulatorWithSideSettings sides;
  sides.SetInnerTriangulator(std::make_unique<TTriangulatorDelaunay_Incremental>());
  sides.SetSideSize(0.5);
  sides.SetPoints(TPoints{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::vector<TTriangle>& triangles = sides.GetTriangles();
  ASSERT_EQ(sides.ModifiedPoints().size(), 12u);
  EXPECT_EQ(sides.InitialPointIndices(), (std::vector<int32_t>{0, 3, 6, 9}));
  EXPECT_NEAR(sides.ModifiedPoints()[1].X, 1.0 / 3, 1e-15);
  EXPECT_NEAR(sides.ModifiedPoints()[11].Y, 1.0 / 3, 1e-15);
  EXPECT_EQ(triangles[0].Points->data(), sides.ModifiedPoints().data());
  expectSoundMesh(triangles, 1, "densified square", 12);

  sides.SetSideSize(std::numeric_limits<double>::infinity());  // sides left whole
  sides.SetPoints(TPoints{{0, 0}, {3, 0}, {0, 4}});
  EXPECT_EQ(sides.GetTriangles().size(), 1u);
  EXPECT_EQ(sides.ModifiedPoints().size(), 3u);
  EXPECT_EQ(sides.InitialPointIndices(), (std::vector<int32_t>{0, 1, 2}));

  sides.SetSideSize(0.5);
  sides.SetPoints(TPoints{{2, 2}});
  EXPECT_TRUE(sides.GetTriangles().empty());
  ASSERT_EQ(sides.ModifiedPoints().size(), 1u);
  EXPECT_EQ(sides.InitialPointIndices(), (std::vector<int32_t>{0}));

  sides.SetPoints(TPoints{});
  EXPECT_TRUE(sides.GetTriangles().empty());
  EXPECT_TRUE(sides.ModifiedPoints().empty());
  EXPECT_TRUE(sides.InitialPointIndices().empty());
  EXPECT_TRUE(sides.InnerTriangulator()->Points()->empty());
}

TEST(SideSettings, WithoutInnerTriangulatorNothingChanges) {
  TTriangulatorWithSideSettings sides;
  sides.SetSideSize(0.5);
  sides.SetPoints(TPoints{{0, 0}, {1, 0}, {1, 1}});
  EXPECT_TRUE(sides.GetTriangles().empty());
  EXPECT_TRUE(sides.ModifiedPoints().empty());
  EXPECT_TRUE(sides.InitialPointIndices().empty());
}

namespace {
// Counts its destructions.
class TCountedDelaunay : public TTriangulatorDelaunay_Incremental {
 public:
  explicit TCountedDelaunay(int& destroyed) : FDestroyed(destroyed) {}
  ~TCountedDelaunay() override { ++FDestroyed; }

 private:
  int& FDestroyed;
};
}  // namespace

TEST(SideSettings, OwnershipOfTheInnerTriangulator) {
  TTriangulatorDelaunay_Incremental kept;
  {
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(kept);
    EXPECT_FALSE(sides.IsOwnInnerTriangulator());
    sides.SetSideSize(10);
    sides.SetPoints(TPoints{{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(sides.GetTriangles().size(), 1u);
  }
  kept.SetPoints(TPoints{{0, 0}, {1, 0}, {0, 1}});  // still alive after the wrapper
  EXPECT_EQ(kept.GetTriangles().size(), 1u);
  // An owned inner triangulator is destroyed with the wrapper.
  int destroyed = 0;
  {
    TTriangulatorWithSideSettings owner;
    EXPECT_TRUE(owner.IsOwnInnerTriangulator());
    owner.SetInnerTriangulator(std::make_unique<TCountedDelaunay>(destroyed));
    EXPECT_TRUE(owner.IsOwnInnerTriangulator());
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(SideSettings, SettingAnInnerTriangulatorOverAnOwnedOneDoesNotLeakIt) {
  int destroyed = 0;
  TTriangulatorDelaunay_Incremental borrowed;
  TTriangulatorWithSideSettings sides;
  sides.SetInnerTriangulator(std::make_unique<TCountedDelaunay>(destroyed));
  sides.SetInnerTriangulator(std::make_unique<TCountedDelaunay>(destroyed));
  EXPECT_EQ(destroyed, 1);  // the first one went when the second took its place
  sides.SetInnerTriangulator(*sides.InnerTriangulator());  // the one in use, already owned: kept
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(sides.IsOwnInnerTriangulator());
  sides.SetInnerTriangulator(borrowed);
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(sides.IsOwnInnerTriangulator());
  sides.SetSideSize(10);
  sides.SetPoints(TPoints{{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(sides.GetTriangles().size(), 1u);
  EXPECT_EQ(sides.InnerTriangulator(), &borrowed);
  sides.SetInnerTriangulator(nullptr);
  EXPECT_EQ(sides.InnerTriangulator(), nullptr);
}

TEST(SideSettings, InvalidSideSizeRaisesInsteadOfDividing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double size : {0.0, -1.0, nan, 1e-300}) {
    TTriangulatorWithSideSettings sides;
    sides.SetInnerTriangulator(std::make_unique<TTriangulatorDelaunay_Incremental>());
    sides.SetSideSize(size);
    sides.SetPoints(TPoints{{0, 0}, {1, 0}, {1, 1}});
    try {
      sides.GetTriangles();
      ADD_FAILURE() << "side size " << size;
    } catch (const ECEInvalidValue& e) {
      const std::string expected = size == 1e-300 ? "TTriangulatorWithSideSettings.Calc: PartCount"
                                                  : "TTriangulatorWithSideSettings.Calc: SideSize";
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    EXPECT_TRUE(sides.ModifiedPoints().empty());
  }
  TTriangulatorWithSideSettings sides;
  sides.SetInnerTriangulator(std::make_unique<TTriangulatorDelaunay_Incremental>());
  sides.SetSideSize(1);
  sides.SetPoints(TPoints{{0, 0}, {nan, 0}, {1, 1}});
  EXPECT_THROW(sides.GetTriangles(), ECEInvalidValue);
}

// ---- The exact triangulator of the jet fields

// A grid of Nx × Ny points of step S turned by Degrees about its first point, placed at (X0, Y0) and taken
// relative to its first point, as a jet field takes its columns.
TPoints turnedGrid(int Nx, int Ny, double S, double Degrees, double X0, double Y0) {
  const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  TPoints points;
  for (int j = 0; j < Ny; ++j)
    for (int i = 0; i < Nx; ++i) points.push_back({X0 + c * S * i - s * S * j, Y0 + s * S * i + c * S * j});
  const TPoint2D first = points.front();
  for (TPoint2D& p : points) p = {p.X - first.X, p.Y - first.Y};
  return points;
}

// Twice the signed area in long double, relative to the first corner.
long double twiceArea(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C) {
  const long double bx = (long double)B.X - A.X, by = (long double)B.Y - A.Y;
  const long double cx = (long double)C.X - A.X, cy = (long double)C.Y - A.Y;
  return bx * cy - by * cx;
}

// A turned grid at the origin and at the site, at angles with 45° and 135° among them: every point is a corner,
// no triangle turns clockwise, the areas add up to the grid's own area (its closed form), and after the flat
// triangles along rows straight only up to rounding are mended every cell is two triangles whose long sides
// all run one way: the tie of a cell's four corners is settled by the cell's place, never by rounding.
TEST(DelaunayExact, TurnedGridsUseEveryPointAndSettleEveryCellAlike) {
  constexpr int nx = 13, ny = 9;
  constexpr double step = 1.2;
  for (const double degrees : {0.0, 17.3, 30.0, 45.0, 60.0, 90.0, 135.0, 203.1})
    for (const bool isAtSite : {false, true}) {
      const TPoints points = turnedGrid(nx, ny, step, degrees, isAtSite ? 512615.37 : 0, isAtSite ? 6012709.81 : 0);
      const std::string name = std::to_string(degrees) + (isAtSite ? "° at the site" : "° at the origin");
      TTriangulatorDelaunay_Exact triangulator;
      triangulator.SetPoints(points);
      std::vector<TTriangle> triangles = triangulator.GetTriangles();
      std::vector<bool> isUsed(points.size(), false);
      long double area = 0;
      for (const TTriangle& t : triangles) {
        const long double a = twiceArea(t.GetPoint1(), t.GetPoint2(), t.GetPoint3()) / 2;
        EXPECT_GE(a, -1e-9L) << name;
        area += a;
        for (const int32_t id : {t.Point1ID, t.Point2ID, t.Point3ID}) isUsed[size_t(id)] = true;
      }
      EXPECT_EQ(std::count(isUsed.begin(), isUsed.end(), false), 0) << name;
      EXPECT_NEAR(double(area), (nx - 1) * (ny - 1) * step * step, 1e-8) << name;
      MendFlatTriangles(triangles, 6e6);
      ASSERT_EQ(triangles.size(), size_t(2 * (nx - 1) * (ny - 1))) << name;
      int ways[2] = {0, 0};
      for (const TTriangle& t : triangles) {
        EXPECT_NEAR(double(twiceArea(t.GetPoint1(), t.GetPoint2(), t.GetPoint3())) / 2, step * step / 2, 1e-8) << name;
        // The long side against the grid's first diagonal (+1, +1) turned with it.
        const TPoint2D corners[3] = {t.GetPoint1(), t.GetPoint2(), t.GetPoint3()};
        int k = 0;
        for (int i = 1; i < 3; ++i)
          if ((corners[(i + 1) % 3] - corners[i]).Length() > (corners[(k + 1) % 3] - corners[k]).Length()) k = i;
        const TPoint2D side = corners[(k + 1) % 3] - corners[k];
        const double a = degrees * std::numbers::pi / 180;
        const TPoint2D u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
        const double along = (side.X * u.X + side.Y * u.Y) * (side.X * v.X + side.Y * v.Y);
        ++ways[along > 0 ? 0 : 1];
      }
      EXPECT_TRUE(ways[0] == 0 || ways[1] == 0) << name << ": " << ways[0] << " cells one way, " << ways[1] << " the other";
    }
}

// The result does not show the order of the points: the same turned grid at the site, its points shuffled,
// gives the same triangles (by their corners' places) in the same order.
TEST(DelaunayExact, TrianglesDoNotDependOnTheOrderOfThePoints) {
  for (const double degrees : {0.0, 30.0, 45.0}) {
    const TPoints points = turnedGrid(11, 7, 0.9, degrees, 512615.37, 6012709.81);
    TPoints shuffled = points;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    const auto places = [](const TPoints& P) {
      TTriangulatorDelaunay_Exact triangulator;
      triangulator.SetPoints(P);
      std::vector<std::array<double, 6>> result;
      for (const TTriangle& t : triangulator.GetTriangles())
        result.push_back({t.GetPoint1().X, t.GetPoint1().Y, t.GetPoint2().X, t.GetPoint2().Y, t.GetPoint3().X,
                          t.GetPoint3().Y});
      return result;
    };
    EXPECT_EQ(places(points), places(shuffled)) << degrees;
  }
}

// With the tie rule's frame turned with the points, a set of cocircular cells (a grid, every cell a tie, and a
// regular octagon) gives the same triangles, by point index and in the same order, however it is turned and
// wherever it stands; in the plane's own frame the unturned set is the reference.
TEST(DelaunayExact, TieFrameTurnedWithThePointsGivesTheSameTriangles) {
  const auto withOctagon = [](TPoints P, double Degrees, TPoint2D Centre) {
    const double a = Degrees * std::numbers::pi / 180;
    for (int k = 0; k < 8; ++k) {
      const double b = a + 0.2 + k * std::numbers::pi / 4;
      P.push_back(Centre + TPoint2D{3 * std::cos(b), 3 * std::sin(b)});
    }
    return P;
  };
  const auto ids = [](const TPoints& P, const TPoint2D& Axis) {
    TTriangulatorDelaunay_Exact triangulator;
    triangulator.SetPoints(P);
    triangulator.SetTieAxis(Axis);
    // (Flat triangles of hull rows straight only up to rounding are the caller's to mend: left out.)
    std::vector<std::array<int32_t, 3>> result;
    for (const TTriangle& t : triangulator.GetTriangles())
      if (twiceArea(t.GetPoint1(), t.GetPoint2(), t.GetPoint3()) > 1e-6L)
        result.push_back({t.Point1ID, t.Point2ID, t.Point3ID});
    return result;
  };
  const TPoints plain = turnedGrid(6, 4, 1.5, 0, 0, 0);
  const auto reference = ids(withOctagon(plain, 0, TPoint2D{20, 2}), TPoint2D{1, 0});
  ASSERT_FALSE(reference.empty());
  for (const double degrees : {17.3, 45.0, 90.0, 133.7, 211.9, 301.0})
    for (const bool isAtSite : {false, true}) {
      const double a = degrees * std::numbers::pi / 180;
      const TPoint2D axis{std::cos(a), std::sin(a)};
      const TPoint2D centre = TPoint2D{20 * axis.X - 2 * axis.Y, 20 * axis.Y + 2 * axis.X};
      TPoints points = turnedGrid(6, 4, 1.5, degrees, isAtSite ? 512615.37 : 0, isAtSite ? 6012709.81 : 0);
      points = withOctagon(points, degrees, centre);
      if (isAtSite)
        for (TPoint2D& p : points) p = p + TPoint2D{512615.37, 6012709.81};
      EXPECT_EQ(ids(points, TPoint2D{2.5 * axis.X, 2.5 * axis.Y}), reference)
          << degrees << (isAtSite ? "° at the site" : "° at the origin");
    }
}

// Where the Delaunay triangulation is unique (random points, at the origin and at the site) the exact
// triangulator gives the search's triangles.
TEST(DelaunayExact, GivesTheSearchsTrianglesWhereTheyAreUnique) {
  for (const TPoint2D shift : {TPoint2D{0, 0}, TPoint2D{512345.6, 6123456.7}}) {
    TPoints points = randomPoints(17, 1500, 100);
    for (TPoint2D& p : points) p = p + shift;
    const auto corners = [](const std::vector<TTriangle>& Triangles) {
      std::set<std::array<int32_t, 3>> result;
      for (const TTriangle& t : Triangles) {
        std::array<int32_t, 3> ids{t.Point1ID, t.Point2ID, t.Point3ID};
        std::sort(ids.begin(), ids.end());
        result.insert(ids);
      }
      return result;
    };
    TTriangulatorDelaunay_Exact exact;
    exact.SetPoints(points);
    TTriangulatorDelaunay_Incremental search;
    search.SetPoints(points);
    EXPECT_EQ(corners(exact.GetTriangles()), corners(search.GetTriangles())) << shift.X;
  }
}

// A stop asked for while the points go in ends the triangulation with no triangles and leaves it stale: the
// next request without the stop triangulates in full.
TEST(DelaunayExact, StopEndsTheTriangulationAndLeavesItStale) {
  class TCountingStop final : public TStopQuery {
   public:
    bool IsStopNow() const override {
      ++Asked;
      return true;
    }
    mutable int Asked = 0;
  } stop;
  const TPoints points = turnedGrid(150, 150, 2, 30, 512615.37, 6012709.81);
  TTriangulatorDelaunay_Exact triangulator;
  triangulator.SetPoints(points);
  triangulator.SetStop(&stop);
  EXPECT_TRUE(triangulator.GetTriangles().empty());
  EXPECT_TRUE(triangulator.IsStopped());
  EXPECT_EQ(stop.Asked, 1);
  triangulator.SetStop(nullptr);
  EXPECT_GE(triangulator.GetTriangles().size(), size_t(2 * 149 * 149));
  EXPECT_FALSE(triangulator.IsStopped());
}


// A pile on a side of a 12 x 8 m rectangle (side size 2) graded down to it with the snap 0.5 µm, drawn at the origin
// and at the site (meshed relative to its corner): every node lies on a triangle and the triangles cover the rectangle. With a grading floor of 0.6 mm
// no triangle side is shorter than the floor. Before, the mesher dropped every triangle under 1e-12 m² as one of
// no area, and the grading's triangles round the pile (sides of 0.5–1 µm) went with them: the mesh had nodes on no
// triangle and a hole at the pile, which left the plate's solve singular.
TEST(EarClipping, TinyGradingRoundAPileOnASideKeepsEveryTriangle) {
  for (const double scale : {0.0, 6012345.912})
    for (const double floor : {0.0, 6e-4}) {
      const std::string name = "drawn at " + std::to_string(scale) + ", floor " + std::to_string(floor);
      TTriangulatorWithSideSettings sides;
      auto owned = std::make_unique<TTriangulatorEarClippingFromVandor>();
      TTriangulatorEarClippingFromVandor* inner = owned.get();
      sides.SetInnerTriangulator(std::move(owned));
      sides.SetSideSize(2);
      inner->SetTieSnap(5e-7);
      inner->SetGradingFloor(floor);
      inner->SetGeoScale(scale);
      inner->SetSpecialVertices({TPoint2D{5, 0}});
      // The side y = 0 is shared with a polygon below.
      inner->SetGradedVertices({true}, [](const TPoint2D& P) { return P.Y > 0; });
      sides.SetPoints(TPoints{{0, 0}, {12, 0}, {12, 8}, {0, 8}});
      const std::vector<TTriangle> triangles = sides.GetTriangles();
      ASSERT_FALSE(inner->IsFailed()) << name << ": " << inner->FailMessage();
      ASSERT_FALSE(triangles.empty()) << name;
      const TPoints& nodes = *triangles[0].Points;
      std::vector<bool> isUsed(nodes.size(), false);
      double covered = 0, shortest = INFINITY;
      for (const TTriangle& t : triangles) {
        for (const int32_t id : {t.Point1ID, t.Point2ID, t.Point3ID}) isUsed[size_t(id)] = true;
        covered += t.GetArea();
        const TPoint2D p[3] = {t.GetPoint1(), t.GetPoint2(), t.GetPoint3()};
        for (int k = 0; k < 3; ++k) shortest = std::min(shortest, (p[(k + 1) % 3] - p[k]).Length());
      }
      EXPECT_EQ(std::count(isUsed.begin(), isUsed.end(), false), 0) << name << ": nodes on no triangle";
      EXPECT_NEAR(covered, 96, 96 * 1e-12) << name;
      if (floor > 0) {
        EXPECT_GE(shortest, floor) << name;
      }
      const std::vector<int32_t>& ids = inner->SpecialVertexIDs();
      ASSERT_EQ(ids.size(), 1u) << name;
      EXPECT_TRUE(nodes[size_t(ids[0])].IsEqual(TPoint2D{5, 0})) << name;
    }
}

}  // namespace
