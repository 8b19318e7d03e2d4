// The spatial grid against a scan over all items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.GridIndex.h"

using namespace common;

namespace {

// Uniform, clustered (a few tight Gaussian clusters and a sparse rest), collinear and far from the origin.
std::vector<TGridIndex::TPoint> pointsOf(const std::string& Kind, std::mt19937_64& Random, int Count) {
  std::uniform_real_distribution<double> u(0, 100);
  std::normal_distribution<double> g(0, 0.1);
  std::vector<TGridIndex::TPoint> points;
  for (int i = 0; i < Count; ++i) {
    if (Kind == "uniform") {
      points.push_back({u(Random), u(Random)});
    } else if (Kind == "clustered") {
      const int cluster = i % 5;
      if (i % 17 == 0)
        points.push_back({u(Random), u(Random)});
      else
        points.push_back({10.0 + 20 * cluster + g(Random), 50 + 7 * cluster + g(Random)});
    } else if (Kind == "line") {
      points.push_back({u(Random), 3});
    } else {  // site coordinates, repeated points
      points.push_back({5e5 + std::floor(u(Random)) * 0.3, 6e6 + std::floor(u(Random) / 10) * 0.3});
    }
  }
  return points;
}

TEST(GridIndex, AnswersWhatAScanAnswersInItsOrder) {
  std::mt19937_64 random(7);
  for (const std::string kind : {"uniform", "clustered", "line", "site"}) {
    for (const int count : {0, 1, 40, 3000}) {
      const std::vector<TGridIndex::TPoint> layout = pointsOf(kind, random, count);
      TGridIndex grid;
      grid.Layout(layout);
      // Items: the points, segments between them, boxes reaching far outside, and one with a NaN bound.
      std::vector<TGridBox> items;
      for (const auto& p : layout) items.push_back(TGridBox::OfPoint(p.X, p.Y));
      for (size_t i = 0; i + 1 < layout.size(); i += 7)
        items.push_back(TGridBox::OfSegment(layout[i].X, layout[i].Y, layout[i + 1].X, layout[i + 1].Y));
      items.push_back({-1e300, 2, 1e300, 3});
      items.push_back({-500, -500, -400, -400});
      items.push_back({std::numeric_limits<double>::quiet_NaN(), 0, 1, 1});
      for (size_t i = 0; i < items.size(); ++i) grid.Insert(int32_t(i), items[i]);

      const TGridBox around = layout.empty() ? TGridBox{0, 0, 100, 100} : grid.Bounds();
      std::uniform_real_distribution<double> x(around.XMin - 10, around.XMax + 10), y(around.YMin - 10, around.YMax + 10);
      std::exponential_distribution<double> size(0.5);
      std::vector<int32_t> answer;
      for (int q = 0; q < 300; ++q) {
        const double x0 = x(random), y0 = y(random);
        const TGridBox box = q == 0 ? TGridBox{-std::numeric_limits<double>::infinity(), 0, 0, 1}
                                    : TGridBox{x0, y0, x0 + size(random), y0 + size(random) * (q % 3)};
        grid.Query(box, answer);
        ASSERT_TRUE(std::is_sorted(answer.begin(), answer.end())) << kind;
        ASSERT_TRUE(std::adjacent_find(answer.begin(), answer.end()) == answer.end()) << kind;
        for (size_t i = 0; i < items.size(); ++i) {
          if (!items[i].HasNaN() && !items[i].Meets(box)) continue;
          ASSERT_TRUE(std::binary_search(answer.begin(), answer.end(), int32_t(i)))
              << kind << " " << count << ": item " << i << " missing from query " << q;
        }
      }
      grid.Query({std::numeric_limits<double>::quiet_NaN(), 0, 0, 0}, answer);
      EXPECT_EQ(answer.size(), items.size()) << "a NaN box meets everything";
    }
  }
}

TEST(GridIndex, ClusteredPointsGetSmallCells) {
  std::mt19937_64 random(3);
  const std::vector<TGridIndex::TPoint> points = pointsOf("clustered", random, 20000);
  TGridIndex grid;
  grid.Layout(points);
  for (const auto& p : points) grid.InsertPoint(0, p.X, p.Y);
  // A cluster (sigma 0.1 in a 100 m square) is laid out again inside: its cells are far below the top cells.
  EXPECT_LT(grid.CellAt(10, 50), grid.TopCell() / 10);
  // Items outside every point's cell still come back.
  std::vector<int32_t> answer;
  grid.Insert(1, {-1e9, -1e9, -1e9 + 1, -1e9 + 1});
  grid.Query({-2e9, -2e9, -1e9, -1e9}, answer);
  EXPECT_EQ(answer, (std::vector<int32_t>{1}));
}

}  // namespace
