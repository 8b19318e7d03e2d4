// The nearest point through the grid against scans over all points: the scan in double that keeps the first of
// equal squared distances (the rule the index keeps), and distances of our own in long double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.NearestPoint.h"

using namespace common;

namespace {

using TPoints = std::vector<TGridIndex::TPoint>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The scan in double: the first of equal squared distances, points with a NaN passed over.
int32_t scanDouble(const TPoints& Points, double X, double Y) {
  int32_t result = -1;
  double best = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    const double dx = X - Points[i].X, dy = Y - Points[i].Y, d = dx * dx + dy * dy;
    if (std::isnan(d)) continue;
    if (result < 0 || d < best) {
      result = int32_t(i);
      best = d;
    }
  }
  return result;
}

long double distanceLD(const TGridIndex::TPoint& P, double X, double Y) {
  const long double dx = static_cast<long double>(X) - P.X, dy = static_cast<long double>(Y) - P.Y;
  return std::sqrt(dx * dx + dy * dy);
}

// Checks one query. With the long double distances: the index's answer is the nearest point, or (where points
// are equally near up to the rounding of the double distance) as near as it; exactly equal distances go to
// the lowest index. Against the double scan: the same index always.
void expectNearest(const TNearestPointIndex& Index, const TPoints& Points, double X, double Y,
                   const std::string& Case) {
  const int32_t found = Index.Nearest(X, Y);
  ASSERT_EQ(found, scanDouble(Points, X, Y)) << Case << " at (" << X << ", " << Y << ")";
  int32_t nearest = -1;
  long double best = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    const long double d = distanceLD(Points[i], X, Y);
    if (std::isnan(d)) continue;
    if (nearest < 0 || d < best) {
      nearest = int32_t(i);
      best = d;
    }
  }
  if (nearest < 0) {
    ASSERT_EQ(found, -1) << Case;
    return;
  }
  ASSERT_GE(found, 0) << Case;
  const long double dFound = distanceLD(Points[size_t(found)], X, Y);
  // The double distance is off by a few units of the last place of the coordinates and of the distance.
  const long double scale = std::fabs(X) + std::fabs(Y) + best;
  const long double rounding = 16 * std::numeric_limits<double>::epsilon() * scale;
  ASSERT_LE(dFound - best, rounding) << Case << " at (" << X << ", " << Y << "): " << found << " for " << nearest;
  if (dFound == best) {
    ASSERT_LE(found, nearest) << Case << ": a later one of equal distances";
  }
}

// A grid of Columns × Rows on Step turned by Degrees about its first point, placed at (X0, Y0).
TPoints turnedGrid(int Columns, int Rows, double Step, double Degrees, double X0, double Y0) {
  const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  TPoints points;
  for (int j = 0; j < Rows; ++j)
    for (int i = 0; i < Columns; ++i) points.push_back({X0 + c * i * Step - s * j * Step, Y0 + s * i * Step + c * j * Step});
  return points;
}

}  // namespace

// Random fields (uniform and clustered, a few points repeated) and grids turned by odd angles and 45°, at the
// origin and at the site; the queries are random, on columns, half a step between them and far outside.
TEST(NearestPoint, AnswersTheScanOnRandomFieldsAndTurnedGrids) {
  std::mt19937_64 random(87);
  struct TCase {
    std::string Name;
    TPoints Points;
    double Step;
  };
  std::vector<TCase> cases;
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {512345.678, 6123456.789}}) {
    const std::string where = x0 == 0 ? " at the origin" : " at the site";
    std::uniform_real_distribution<double> u(0, 80);
    std::normal_distribution<double> g(0, 0.05);
    TPoints uniform, clustered;
    for (int i = 0; i < 600; ++i) uniform.push_back({x0 + u(random), y0 + u(random)});
    for (int i = 0; i < 40; ++i) uniform.push_back(uniform[size_t(i * 7)]);  // repeated columns
    for (int i = 0; i < 600; ++i)
      clustered.push_back(i % 13 == 0 ? TGridIndex::TPoint{x0 + u(random), y0 + u(random)}
                                      : TGridIndex::TPoint{x0 + 10 * (i % 6) + g(random), y0 + 5 * (i % 6) + g(random)});
    cases.push_back({"uniform" + where, uniform, 3});
    cases.push_back({"clustered" + where, clustered, 3});
    for (const double degrees : {0.0, 17.3, 30.0, 45.0, 135.0, 301.7})
      cases.push_back({"grid turned " + std::to_string(degrees) + where, turnedGrid(25, 20, 1.5, degrees, x0, y0), 1.5});
  }
  for (const TCase& c : cases) {
    const TNearestPointIndex index(c.Points);
    double xMin = c.Points[0].X, yMin = c.Points[0].Y, xMax = xMin, yMax = yMin;
    for (const auto& p : c.Points) {
      xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X), yMin = std::min(yMin, p.Y), yMax = std::max(yMax, p.Y);
    }
    std::uniform_real_distribution<double> qx(xMin - 5, xMax + 5), qy(yMin - 5, yMax + 5);
    for (int k = 0; k < 400; ++k) expectNearest(index, c.Points, qx(random), qy(random), c.Name);
    for (size_t i = 0; i + 1 < c.Points.size(); i += 7) {
      const auto& p = c.Points[i];
      const auto& q = c.Points[i + 1];
      expectNearest(index, c.Points, p.X, p.Y, c.Name + " on a column");
      expectNearest(index, c.Points, p.X + (q.X - p.X) / 2, p.Y + (q.Y - p.Y) / 2, c.Name + " between columns");
    }
    for (const double far : {1e3, 1e6})
      expectNearest(index, c.Points, xMin - far, yMax + far / 3, c.Name + " far outside");
  }
}

// Points exactly as near as each other (a grid on a step that site coordinates hold exactly: the centres of
// its cells are as near to four columns, the middles of its sides to two, and columns are repeated) go to the
// lowest index, whatever order the columns come in.
TEST(NearestPoint, EqualDistancesGoToTheLowestIndex) {
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {512000.0, 6123000.0}}) {
    TPoints points = turnedGrid(12, 9, 1.25, 0, x0, y0);
    for (int i = 0; i < 108; i += 5) points.push_back(points[size_t(i)]);
    std::mt19937_64 random(5);
    for (int order = 0; order < 3; ++order) {
      if (order > 0) std::shuffle(points.begin(), points.end(), random);
      const TNearestPointIndex index(points);
      for (int j = -1; j < 9; ++j)
        for (int i = -1; i < 12; ++i)
          for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, {0.5, 0.0}, {0.0, 0.5}, {0.0, 0.0}}) {
            const double x = x0 + (i + fx) * 1.25, y = y0 + (j + fy) * 1.25;
            expectNearest(index, points, x, y, "order " + std::to_string(order));
            // Every column at the least distance, found by our own distances: the answer is the lowest.
            long double best = INFINITY;
            for (const auto& p : points) best = std::min(best, distanceLD(p, x, y));
            int32_t lowest = -1;
            for (size_t k = 0; k < points.size() && lowest < 0; ++k)
              if (distanceLD(points[k], x, y) == best) lowest = int32_t(k);
            ASSERT_EQ(index.Nearest(x, y), lowest) << "(" << x << ", " << y << ") order " << order;
          }
    }
  }
}

// Columns without coordinates are never taken (a scan that started with one kept it for every point); no
// columns, or a query without coordinates, give -1.
TEST(NearestPoint, ColumnsWithoutCoordinatesAreNeverTaken) {
  const TPoints points{{NaN, NaN}, {4, 4}, {NaN, 1}, {1, 1}, {2, NaN}};
  const TNearestPointIndex index(points);
  EXPECT_EQ(index.Nearest(0, 0), 3);
  EXPECT_EQ(index.Nearest(5, 5), 1);
  EXPECT_EQ(index.Nearest(1e9, -1e9), 1);
  EXPECT_EQ(index.Nearest(NaN, 0), -1);
  EXPECT_EQ(TNearestPointIndex(TPoints{{NaN, NaN}}).Nearest(0, 0), -1);
  EXPECT_EQ(TNearestPointIndex().Nearest(0, 0), -1);
}
