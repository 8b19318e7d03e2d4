// Convex hull: duplicated points against an independent monotone-chain hull, near the origin and at site
// coordinates; the smallest enclosing rectangle against a brute-force search; the peel of thin triangles along a
// triangulation's hull against the plain peel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Hull.h"
#include "Common.Math.ConvexHull.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "PlainSearch.h"

using namespace common;

namespace {

using TPoints = std::vector<TPoint2D>;

std::vector<int32_t> hullOf(const TPoints& points) {
  TConvexHullCalculator_GiftWrapping hull;
  hull.SetPoints(points);
  return hull.GetCHIndices();
}

// Orientation of a, b, c in long double on coordinates relative to a; exact for the lattice sets below.
long double cross(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c) {
  const long double bx = (long double)b.X - a.X, by = (long double)b.Y - a.Y;
  const long double cx = (long double)c.X - a.X, cy = (long double)c.Y - a.Y;
  return bx * cy - by * cx;
}

// The reference hull: the corners by Andrew's monotone chain (collinear points dropped), then every distinct
// point lying on a hull side inserted in order of its distance from the side's start; counter-clockwise,
// beginning after the lowest (then rightmost) point and ending with it. Of equal points the first index
// stands for all. Empty when the points have no area.
std::vector<int32_t> monotoneChainHull(const TPoints& points) {
  std::map<std::pair<double, double>, int32_t> firstOf;
  for (size_t i = 0; i < points.size(); ++i) firstOf.emplace(std::make_pair(points[i].X, points[i].Y), int32_t(i));
  std::vector<int32_t> sorted;
  for (const auto& [xy, index] : firstOf) sorted.push_back(index);  // by X, then Y
  if (sorted.size() < 3) return {};
  std::vector<int32_t> corners(2 * sorted.size());
  size_t k = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && cross(points[size_t(corners[k - 2])], points[size_t(corners[k - 1])], points[size_t(sorted[i])]) <= 0) --k;
    corners[k++] = sorted[i];
  }
  for (size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(points[size_t(corners[k - 2])], points[size_t(corners[k - 1])], points[size_t(sorted[i])]) <= 0) --k;
    corners[k++] = sorted[i];
  }
  corners.resize(k - 1);
  if (corners.size() < 3) return {};
  std::vector<int32_t> ring;
  for (size_t c = 0; c < corners.size(); ++c) {
    const TPoint2D& a = points[size_t(corners[c])];
    const TPoint2D& b = points[size_t(corners[(c + 1) % corners.size()])];
    std::vector<int32_t> onSide;
    for (int32_t i : sorted) {
      const TPoint2D& q = points[size_t(i)];
      const long double along = ((long double)q.X - a.X) * ((long double)b.X - a.X) +
                                ((long double)q.Y - a.Y) * ((long double)b.Y - a.Y);
      const long double length2 = ((long double)b.X - a.X) * ((long double)b.X - a.X) +
                                  ((long double)b.Y - a.Y) * ((long double)b.Y - a.Y);
      if (cross(a, b, q) == 0 && along > 0 && along < length2) onSide.push_back(i);
    }
    std::sort(onSide.begin(), onSide.end(), [&](int32_t u, int32_t v) {
      return std::hypot(points[size_t(u)].X - a.X, points[size_t(u)].Y - a.Y) <
             std::hypot(points[size_t(v)].X - a.X, points[size_t(v)].Y - a.Y);
    });
    ring.push_back(corners[c]);
    ring.insert(ring.end(), onSide.begin(), onSide.end());
  }
  // Lowest, then rightmost: the start, which the hull lists last.
  const auto start = std::min_element(ring.begin(), ring.end(), [&](int32_t u, int32_t v) {
    const TPoint2D& a = points[size_t(u)];
    const TPoint2D& b = points[size_t(v)];
    return a.Y < b.Y || (a.Y == b.Y && a.X > b.X);
  });
  std::rotate(ring.begin(), start + 1, ring.end());
  return ring;
}

}  // namespace

TEST(ConvexHull, DuplicatedLowestPointKeepsTheHull) {
  struct TCase {
    const char* Name;
    TPoints Points;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"lowest point twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}}, {2, 3, 0, 1}},
      {"lowest point twice, the copy first", {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 0}}, {2, 3, 1, 0}},
      {"another corner twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 1}}, {2, 3, 0, 1}},
      {"every point twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {2, 3, 0, 1}},
      {"a point on a side twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}, {0, 0.5}}, {2, 3, 4, 0, 1}},
      {"collinear with a copy", {{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {1, 0, 2}},
      {"three equal points", {{5, 5}, {5, 5}, {5, 5}}, {0}},
      {"lowest point twice at site coordinates",
       {{500000, 6000000}, {500001, 6000000}, {500001, 6000001}, {500000, 6000001}, {500001, 6000000}},
       {2, 3, 0, 1}},
  };
  for (const TCase& c : cases) EXPECT_EQ(hullOf(c.Points), c.Expected) << c.Name;
}

// Random sets on a small lattice (many duplicates and collinear points) and random real sets with copied
// points, near the origin and at site coordinates; the lattice steps are exact in binary, so collinear
// points stay exactly collinear far from the origin.
TEST(ConvexHull, DuplicatedLowestPointKeepsTheHullAgainstAMonotoneChain) {
  std::mt19937 random(20261214);
  const TPoint2D origins[] = {{0, 0}, {500000, 6000000}, {-500000, -6000000}};
  int compared = 0;
  for (const TPoint2D& origin : origins)
    for (int run = 0; run < 400; ++run) {
      const bool lattice = run % 4 != 3;
      const int count = 3 + int(random() % 40);
      const int cells = 2 + int(random() % 8);
      const double step = lattice ? 0.25 * double(1 + random() % 8) : 1;
      std::uniform_real_distribution<double> real(0, 100);
      TPoints points;
      for (int i = 0; i < count; ++i) {
        if (!points.empty() && random() % 4 == 0) {
          points.push_back(points[random() % points.size()]);  // a copy of an earlier point
          continue;
        }
        const double x = lattice ? step * double(random() % cells) : real(random);
        const double y = lattice ? step * double(random() % cells) : real(random);
        points.push_back({origin.X + x, origin.Y + y});
      }
      const std::vector<int32_t> expected = monotoneChainHull(points);
      if (expected.empty()) continue;  // no area: no hull to compare
      ++compared;
      ASSERT_EQ(hullOf(points), expected) << "origin (" << origin.X << ", " << origin.Y << "), run " << run;
    }
  EXPECT_GT(compared, 1000);
}

namespace {

// The enclosing rectangle of least area by brute force: every direction through two of the points (a side of
// the smallest one lies along a hull side, and so along such a direction), in long double.
long double bruteSmallestArea(const TPoints& points) {
  long double best = -1;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      const long double dx = (long double)points[j].X - points[i].X, dy = (long double)points[j].Y - points[i].Y;
      const long double length = std::sqrt(dx * dx + dy * dy);
      if (length == 0) continue;
      const long double ux = dx / length, uy = dy / length;
      long double lo = 0, hi = 0, near = 0, far = 0;
      for (const TPoint2D& q : points) {
        const long double qx = (long double)q.X - points[i].X, qy = (long double)q.Y - points[i].Y;
        const long double along = qx * ux + qy * uy, away = -qx * uy + qy * ux;
        lo = std::min(lo, along), hi = std::max(hi, along), near = std::min(near, away), far = std::max(far, away);
      }
      const long double area = (hi - lo) * (far - near);
      if (best < 0 || area < best) best = area;
    }
  return best;
}

}  // namespace

// Rectangles, an L and a strip keep their sides whichever way they are turned and wherever they lie; random sets
// give the brute-force least area; degenerate sets give zero sides.
TEST(SmallestEnclosingRectangle, SidesDoNotDependOnTurnOrPlace) {
  struct TShape {
    const char* Name;
    TPoints Points;
    double Width, Length;
  } shapes[] = {
      {"strip 40 × 4", {{0, 0}, {40, 0}, {40, 4}, {0, 4}}, 4, 40},
      {"L 10 × 10 without a 5 × 5 corner", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 10, 10},
      {"rectangle with points on its sides", {{0, 0}, {6, 0}, {12, 0}, {12, 8}, {0, 8}, {0, 3}}, 8, 12},
      {"trapezoid", {{0, 0}, {20, 0}, {16, 6}, {4, 6}}, 6, 20},
      // Each side of these triangles bounds a rectangle of the least area: the narrowest is the one.
      {"right triangle 12 × 9", {{0, 0}, {12, 0}, {0, 9}}, 7.2, 15},
      {"acute triangle", {{0, 0}, {14, 0}, {5, 11}}, 154 / std::hypot(9.0, 11.0), std::hypot(9.0, 11.0)},
  };
  for (const TShape& shape : shapes)
    for (const double degrees : {0.0, 17.0, 45.0, 90.0, 233.0})
      for (const TPoint2D origin : {TPoint2D{0, 0}, TPoint2D{512345.678, 6012345.912}}) {
        const double a = degrees * std::numbers::pi / 180;
        TPoints turned;
        for (const TPoint2D& p : shape.Points)
          turned.push_back(
              {origin.X + p.X * std::cos(a) - p.Y * std::sin(a), origin.Y + p.X * std::sin(a) + p.Y * std::cos(a)});
        const TEnclosingRectangle r = SmallestEnclosingRectangle(turned);
        const std::string name = std::string(shape.Name) + ", " + std::to_string(degrees) + "°, x " +
                                 std::to_string(origin.X);
        EXPECT_NEAR(r.Width, shape.Width, 1e-8) << name;
        EXPECT_NEAR(r.Length, shape.Length, 1e-8) << name;
        EXPECT_NEAR(std::hypot(r.Direction.X, r.Direction.Y), 1, 1e-12) << name;
      }
  std::mt19937 random(79);
  std::uniform_real_distribution<double> real(-30, 30);
  for (int run = 0; run < 300; ++run) {
    TPoints points;
    const int count = 3 + int(random() % 30);
    for (int i = 0; i < count; ++i) points.push_back({real(random), 0.3 * real(random)});
    const TEnclosingRectangle r = SmallestEnclosingRectangle(points);
    const long double expected = bruteSmallestArea(points);
    EXPECT_NEAR(r.Width * r.Length, double(expected), 1e-9 * double(expected)) << "run " << run;
    EXPECT_LE(r.Width, r.Length);
  }
  EXPECT_EQ(SmallestEnclosingRectangle({}).Length, 0);
  EXPECT_EQ(SmallestEnclosingRectangle({{5, 5}, {5, 5}}).Length, 0);
  const TEnclosingRectangle line = SmallestEnclosingRectangle({{0, 0}, {3, 4}, {6, 8}, {1.5, 2}});
  EXPECT_NEAR(line.Length, 10, 1e-12);
  EXPECT_NEAR(line.Width, 0, 1e-12);
}

namespace {

// An N × N grid of step S turned by Degrees about its centre at (X0, Y0), given relative to its first point as the
// jet fields give it; long double inside, so that only the rounding of each site coordinate is left.
TPoints turnedGrid(int32_t N, double S, double Degrees, double X0, double Y0) {
  const long double a = Degrees * std::numbers::pi_v<long double> / 180, c = std::cos(a), s = std::sin(a);
  TPoints result;
  for (int32_t j = 0; j < N; ++j)
    for (int32_t i = 0; i < N; ++i) {
      const long double dx = S * (i - (N - 1) / 2.0L), dy = S * (j - (N - 1) / 2.0L);
      result.push_back(TPoint2D::Make(double(X0 + c * dx - s * dy), double(Y0 + s * dx + c * dy)));
    }
  const TPoint2D origin = result.front();
  for (TPoint2D& p : result) p = TPoint2D::Make(p.X - origin.X, p.Y - origin.Y);
  return result;
}

// Twice the signed area of the ring, positive counter-clockwise.
long double twiceArea(const TPoints& Points, const std::vector<int32_t>& Ring) {
  long double result = 0;
  for (size_t k = 0; k < Ring.size(); ++k) {
    const TPoint2D &a = Points[size_t(Ring[k])], &b = Points[size_t(Ring[(k + 1) % Ring.size()])];
    result += (long double)a.X * b.Y - (long double)b.X * a.Y;
  }
  return result;
}

}  // namespace

// The gift wrapping went round twice through the side points of a 100 × 100 grid turned by 45° or 135° (straight
// only up to rounding): 66 indices and twice the grid's area. The monotone chain gives the four corners at every
// angle and place, also for the largest field.
TEST(ConvexHull, MonotoneChainGivesTheFourCornersOfATurnedGrid) {
  for (const int32_t n : {5, 100, 316})
    for (const double x0 : {0.0, 512345.678})
      for (const double degrees : {0.0, 15.0, 30.0, 44.0, 45.0, 46.0, 90.0, 135.0, 137.3, 225.0}) {
        SCOPED_TRACE(::testing::Message() << n << " × " << n << ", " << degrees << "° at " << x0);
        const TPoints points = turnedGrid(n, 2.0, degrees, x0, x0 * 11.7);
        std::vector<int32_t> ring = ConvexHullCorners(points, x0 * 11.7);
        EXPECT_NEAR(double(twiceArea(points, ring) / 2), 4.0 * (n - 1) * (n - 1), 1e-9 * 4.0 * n * n);
        std::sort(ring.begin(), ring.end());
        EXPECT_EQ(ring, (std::vector<int32_t>{0, n - 1, n * (n - 1), n * n - 1}));
      }
}

// On lattice points (exact orientations), with repeats and rows: the corners of the exact hull, each once, round
// counter-clockwise.
TEST(ConvexHull, MonotoneChainAgainstTheExactCorners) {
  std::mt19937 random(11);
  for (int32_t round = 0; round < 200; ++round) {
    std::uniform_int_distribution<int32_t> coordinate(0, round % 2 ? 4 : 40), count(1, 30);
    const double x0 = round % 3 ? 0 : 512345, y0 = round % 3 ? 0 : 6012345;
    TPoints points;
    for (int32_t k = count(random); k > 0; --k) points.push_back(TPoint2D::Make(x0 + coordinate(random), y0 + coordinate(random)));
    const std::vector<int32_t> reference = monotoneChainHull(points);
    std::vector<int32_t> corners;
    for (size_t k = 0; k < reference.size(); ++k) {
      const TPoint2D &a = points[size_t(reference[(k + reference.size() - 1) % reference.size()])],
                     &b = points[size_t(reference[k])], &c = points[size_t(reference[(k + 1) % reference.size()])];
      if (cross(a, b, c) != 0) corners.push_back(reference[k]);
    }
    std::vector<int32_t> ring = ConvexHullCorners(points);
    if (corners.empty()) {
      EXPECT_LE(ring.size(), 2u) << round;
      continue;
    }
    EXPECT_GT(twiceArea(points, ring), 0) << round;
    std::sort(ring.begin(), ring.end());
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(ring, corners) << round;
  }
}

namespace {

// The triangles' corners, in their order.
std::vector<std::array<int32_t, 3>> cornersOf(const std::vector<TTriangle>& Triangles) {
  std::vector<std::array<int32_t, 3>> result;
  for (const TTriangle& t : Triangles) result.push_back({t.Point1ID, t.Point2ID, t.Point3ID});
  return result;
}

// Peels a copy of Triangles both ways and expects the same triangles in the same order; gives how many went.
size_t expectPeeledAsThePlainPeel(const std::vector<TTriangle>& Triangles) {
  std::vector<TTriangle> flat = Triangles, plain = Triangles;
  PeelThinHullTriangles(flat);
  test::peelThinHullTrianglesPlain(plain);
  EXPECT_EQ(cornersOf(flat), cornersOf(plain));
  return Triangles.size() - flat.size();
}

}  // namespace

// A square whose lower side has a column a hair inside at its middle: the sliver under it goes, and only it.
// Two such columns in a row go layer by layer; a column that would keep no other triangle keeps its sliver.
TEST(ThinHullTriangles, PeelsTheSliversOfAColumnInsideTheEdge) {
  auto points = std::make_shared<TPoints>(TPoints{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0.01}, {2.5, 0.02}});
  const auto make = [&](std::initializer_list<std::array<int32_t, 3>> corners) {
    std::vector<TTriangle> result;
    for (const auto& c : corners) result.push_back(TTriangle::Make(points, c[0], c[1], c[2]));
    return result;
  };
  std::vector<TTriangle> one = make({{0, 1, 4}, {4, 1, 2}, {4, 2, 3}, {0, 4, 3}});
  PeelThinHullTriangles(one);
  EXPECT_EQ(cornersOf(one), (std::vector<std::array<int32_t, 3>>{{4, 1, 2}, {4, 2, 3}, {0, 4, 3}}));
  // The sliver 0-1-5 lies over the sliver 5-1-4: the outer one goes first, then the one it uncovered.
  std::vector<TTriangle> layered = make({{0, 1, 5}, {5, 1, 4}, {4, 1, 2}, {4, 2, 3}, {5, 4, 3}, {0, 5, 3}});
  PeelThinHullTriangles(layered);
  EXPECT_EQ(cornersOf(layered), (std::vector<std::array<int32_t, 3>>{{4, 1, 2}, {4, 2, 3}, {5, 4, 3}, {0, 5, 3}}));
  std::vector<TTriangle> alone = make({{0, 1, 4}});
  PeelThinHullTriangles(alone);
  EXPECT_EQ(alone.size(), 1u);
}

// Irregular fields of columns (a turned grid, inner columns shaken, edge columns drawn a hair inside their rows,
// some columns left out), at the origin and at the site, turned by odd angles and 45°, triangulated and mended as
// the jet fields do it: the flat peel takes the same triangles as the plain one and keeps the rest in order.
TEST(ThinHullTriangles, FieldsPeelAsThePlainPeel) {
  std::mt19937 random(98);
  size_t peeled = 0;
  for (const int32_t n : {4, 12, 40, 100})
    for (const double x0 : {0.0, 512615.0})
      for (const double degrees : {0.0, 30.0, 37.37, 45.0}) {
        if (n == 100 && degrees != (x0 == 0 ? 45.0 : 37.37)) continue;  // the medium size once at each place
        SCOPED_TRACE(::testing::Message() << n << " × " << n << ", " << degrees << "° at " << x0);
        const TPoints grid = turnedGrid(n, 2.0, degrees, x0, x0 * 11.7);
        const double a = degrees * std::numbers::pi / 180;
        std::uniform_real_distribution<double> shake(-0.3, 0.3), hair(0.001, 0.2), chance(0, 1);
        auto points = std::make_shared<TPoints>();
        for (int32_t j = 0; j < n; ++j)
          for (int32_t i = 0; i < n; ++i) {
            TPoint2D p = grid[size_t(j * n + i)];
            const bool isEdge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const bool isCorner = (i == 0 || i == n - 1) && (j == 0 || j == n - 1);
            if (!isCorner && chance(random) < 0.05) continue;
            double dx = 0, dy = 0;  // along the grid's own axes
            if (!isEdge) {
              dx = shake(random);
              dy = shake(random);
            } else if (!isCorner && chance(random) < 0.5) {
              dx = i == 0 ? hair(random) : i == n - 1 ? -hair(random) : 0;
              dy = j == 0 ? hair(random) : j == n - 1 ? -hair(random) : 0;
            }
            p.X += std::cos(a) * dx - std::sin(a) * dy;
            p.Y += std::sin(a) * dx + std::cos(a) * dy;
            points->push_back(p);
          }
        TTriangulatorDelaunay_Exact triangulator(points);
        std::vector<TTriangle> triangles = triangulator.GetTriangles();
        MendFlatTriangles(triangles, x0 * 11.7);
        peeled += expectPeeledAsThePlainPeel(triangles);
        // Listed backwards, the triangles are looked at in another order: still the same as the plain peel.
        std::reverse(triangles.begin(), triangles.end());
        expectPeeledAsThePlainPeel(triangles);
      }
  EXPECT_GT(peeled, 100u);  // the fields do have slivers to peel
}

// Triangle soups over a few points nearly in rows: repeated corners, sides shared by three triangles, triangles
// listed twice; the flat peel agrees with the plain one on each.
TEST(ThinHullTriangles, SoupsPeelAsThePlainPeel) {
  std::mt19937 random(7);
  size_t peeled = 0;
  for (int32_t round = 0; round < 400; ++round) {
    const int32_t count = 4 + round % 9;
    std::uniform_real_distribution<double> along(0, 10), across(-0.3, 0.3);
    auto points = std::make_shared<TPoints>();
    for (int32_t k = 0; k < count; ++k)
      points->push_back(k % 3 == 0 ? TPoint2D{along(random), along(random)} : TPoint2D{along(random), across(random)});
    std::uniform_int_distribution<int32_t> corner(0, count - 1), size(1, 3 * count);
    std::vector<TTriangle> soup;
    for (int32_t k = size(random); k > 0; --k) soup.push_back(TTriangle::Make(points, corner(random), corner(random), corner(random)));
    peeled += expectPeeledAsThePlainPeel(soup);
  }
  EXPECT_GT(peeled, 100u);
}
