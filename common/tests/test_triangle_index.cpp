// The triangle of a point through the grid of triangle boxes against the scan of TriangleOfPoint over all of
// them: the same index for every point, inside, on sides and corners, between triangles and far outside.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "Common.Geometry.TriangleIndex.h"

using namespace common;

namespace {

using TTriangles = std::vector<TTriangleIndex::TCorners>;

int32_t scan(const TTriangles& Triangles, const TLPoint& P) {
  const auto corners = [&](int32_t I, TLPoint& A, TLPoint& B, TLPoint& C) {
    A = Triangles[size_t(I)][0];
    B = Triangles[size_t(I)][1];
    C = Triangles[size_t(I)][2];
  };
  return TriangleOfPoint(int32_t(Triangles.size()), corners, P);
}

// The cells of a grid turned by Degrees at (X0, Y0), two triangles each, with holes where a cell is left out,
// a flat triangle along a row, a repeated triangle and one with a corner that is not a number.
TTriangles turnedMesh(int Columns, int Rows, double Step, double Degrees, double X0, double Y0) {
  const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const auto at = [&](int I, int J) { return TLPoint::Make(X0 + c * I * Step - s * J * Step, Y0 + s * I * Step + c * J * Step); };
  TTriangles triangles;
  for (int j = 0; j < Rows; ++j)
    for (int i = 0; i < Columns; ++i) {
      if ((i * 7 + j * 3) % 11 == 0) continue;  // a hole
      triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  triangles.push_back({at(0, 0), at(1, 0), at(2, 0)});
  const TTriangleIndex::TCorners repeated = triangles[5];
  triangles.push_back(repeated);
  triangles.push_back({at(3, 3), TLPoint::Make(std::nan(""), Y0), at(4, 4)});
  return triangles;
}

}  // namespace

TEST(TriangleIndex, AnswersTheScanOfTriangleOfPoint) {
  std::mt19937_64 random(187);
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {512345.678, 6123456.789}})
    for (const double degrees : {0.0, 45.0, 117.3}) {
      const std::string name = "turned " + std::to_string(degrees) + (x0 == 0 ? " at the origin" : " at the site");
      const TTriangles triangles = turnedMesh(10, 8, 1.5, degrees, x0, y0);
      const TTriangleIndex index(triangles);
      std::uniform_real_distribution<double> u(-5, 20);
      const double a = degrees * std::numbers::pi / 180;
      std::vector<TLPoint> points;
      for (int k = 0; k < 150; ++k) {
        const double i = u(random), j = u(random);
        points.push_back(TLPoint::Make(x0 + std::cos(a) * i - std::sin(a) * j, y0 + std::sin(a) * i + std::cos(a) * j));
      }
      for (size_t t = 0; t < triangles.size(); t += 7)
        for (int k = 0; k < 3; ++k) {
          const TLPoint& p = triangles[t][size_t(k)];
          const TLPoint& q = triangles[t][size_t((k + 1) % 3)];
          points.push_back(p);                                                           // a corner
          points.push_back(TLPoint::Make(p.X + (q.X - p.X) / 2, p.Y + (q.Y - p.Y) / 2));  // a side
          points.push_back(TLPoint::Make(p.X + (q.X - p.X) / 3 + 1e-7, p.Y + (q.Y - p.Y) / 3 - 1e-7));
        }
      points.push_back(TLPoint::Make(x0 - 1e4, y0 + 3e3));
      points.push_back(TLPoint::Make(std::nan(""), y0));
      for (const TLPoint& p : points)
        ASSERT_EQ(index.TriangleOf(p), scan(triangles, p)) << name << " at (" << p.X << ", " << p.Y << ")";
    }
  EXPECT_EQ(TTriangleIndex().TriangleOf(TLPoint::Make(0, 0)), -1);
}
