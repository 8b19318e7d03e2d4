// The point queries of the results manager against plain scans over every area.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Common.Math.Geometry.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.Results.Pile.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.SourceData.Pile.h"

using namespace core;
using common::Make;
using common::TLPoint;

namespace {

// The rounding of this formula decides which distances come out equal, and so which item wins a
// tie. A NaN coordinate makes the result NaN.
double distanceOf(double X, double Y, double PX, double PY) {
  return std::sqrt((PX - X) * (PX - X) + (PY - Y) * (PY - Y));
}

// The scans as written for the queries: strictly nearer wins, areas and items in order.
bool scanNode(IResults& Results, double X, double Y, int32_t& Area, int32_t& Node) {
  // Any finite distance beats infinity, while a NaN one fails the comparison below and cannot win.
  // The outs are written only on an improvement, so they keep the caller's values when nothing is
  // found.
  double best = INFINITY;
  bool found = false;
  for (int32_t a = 0; a < Results.GetAreaCount(); ++a) {
    // A null entry or an area without a mesh is passed over but still counted, so Area is the
    // index in the list of the results.
    auto mesh = Results.GetArea(a) ? Results.GetArea(a)->GetMesh() : nullptr;
    for (int32_t n = 0; mesh && n < mesh->GetPointCount(); ++n) {
      const double d = distanceOf(X, Y, mesh->GetPoint(n).X, mesh->GetPoint(n).Y);
      if (d < best) {
        best = d;
        Area = a;
        Node = n;
        found = true;
      }
    }
  }
  return found;
}

// Unlike the two nearest scans, this one stops at the first triangle that contains the point.
// Where areas overlap or triangles share an edge, the lowest area wins and then the lowest
// element.
bool scanElem(IResults& Results, double X, double Y, int32_t& Area, int32_t& Elem) {
  for (int32_t a = 0; a < Results.GetAreaCount(); ++a) {
    auto mesh = Results.GetArea(a) ? Results.GetArea(a)->GetMesh() : nullptr;
    if (!mesh) continue;
    auto points = std::make_shared<std::vector<common::TPoint2D>>();
    for (int32_t n = 0; n < mesh->GetPointCount(); ++n) points->push_back({mesh->GetPoint(n).X, mesh->GetPoint(n).Y});
    for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
      const TMeshElem t = mesh->GetElem(e);
      if (common::TTriangle::Make(points, t.Point1Index, t.Point2Index, t.Point3Index).Contains(X, Y, true)) {
        Area = a;
        Elem = e;
        return true;
      }
    }
  }
  return false;
}

bool scanPile(IResults& Results, double X, double Y, int32_t& Area, int32_t& Pile) {
  double best = INFINITY;
  bool found = false;
  for (int32_t a = 0; a < Results.GetAreaCount(); ++a) {
    auto piles = Results.GetArea(a) ? Results.GetArea(a)->GetPiles() : nullptr;
    for (int32_t p = 0; piles && p < piles->GetCount(); ++p) {
      auto position = piles->GetItem(p)->GetPile()->GetPosition();
      const double d = distanceOf(X, Y, position->GetX(), position->GetY());
      if (d < best) {
        best = d;
        Area = a;
        Pile = p;
        found = true;
      }
    }
  }
  return found;
}

// Areas of regular grids (with random diagonals, duplicate nodes, a NaN node and an overlap between areas) at
// the origin or at site coordinates, with piles on some nodes.
IPtr<TResults> randomResults(std::mt19937& Random, double Ox, double Oy, double Step) {
  auto results = Make<TResults>();
  const int32_t areaCount = 2 + int32_t(Random() % 3);
  for (int32_t a = 0; a < areaCount; ++a) {
    const int32_t nx = 3 + int32_t(Random() % 8), ny = 3 + int32_t(Random() % 8);
    // The offset goes into the grid index before the step is applied, so nodes shared by two areas
    // have bit-equal coordinates and give true ties.
    const int32_t i0 = int32_t(Random() % 6), j0 = int32_t(Random() % 6);  // areas overlap and share nodes
    std::vector<TLPoint> points;
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i) points.push_back({Ox + (i0 + i) * Step, Oy + (j0 + j) * Step});
    std::vector<TMeshElem> elems;
    for (int32_t j = 0; j + 1 < ny; ++j)
      for (int32_t i = 0; i + 1 < nx; ++i) {
        // Nodes are numbered row by row: p is the lower left corner of the cell, p + 1 its right
        // neighbour and p + nx the node above it.
        const int32_t p = j * nx + i;
        if (Random() % 2) {
          elems.push_back({p, p + 1, p + nx + 1});
          elems.push_back({p, p + nx + 1, p + nx});
        } else {
          elems.push_back({p, p + 1, p + nx});
          elems.push_back({p + 1, p + nx + 1, p + nx});
        }
      }
    points.push_back(points[Random() % points.size()]);  // a duplicate node
    if (Random() % 3 == 0) points.push_back({NAN, Oy});
    // The null entry takes up an index, so the area that follows is no longer number a in the
    // list.
    if (Random() % 4 == 0) results->GetAreaList()->Add(nullptr);  // a released entry
    auto area = core::test::addArea(results, core::test::makeMesh(points, elems));
    area->GetSubDataList()->AddNew();  // the pile query reads the last iteration
    for (int32_t k = 0; k < 4; ++k) {
      // Drawn from the grid nodes alone, not from the NaN node, so a pile has a finite position.
      // Two piles may land on one node, and then the first must win.
      const TLPoint p = points[Random() % (nx * ny)];
      area->GetPiles()->Add(Make<TResultsPile>(nullptr, Make<TPile>(nullptr, k, p.X, p.Y, 100.0)));
    }
  }
  results->SetIsValid(true);
  return results;
}

}  // namespace

// Each query is put to the manager and to the plain scan, and both must name the same area and
// item, not just an equal distance. The two must therefore break ties alike.
TEST(ResultsPointIndex, AgreesWithPlainScans) {
  std::mt19937 random(2026);
  int64_t queries = 0, hits = 0;
  for (int32_t round = 0; round < 100; ++round) {
    const bool isSite = round % 2 == 1;
    const double ox = isSite ? 5e5 : 0, oy = isSite ? 6e6 : 0, step = round % 3 == 0 ? 0.1 : 1.2;
    auto results = randomResults(random, ox, oy, step);
    auto manager = results->GetResultsManager();
    // The grids reach from 0 to at most 14 steps (offset 5 plus 9 cells), so these points also
    // fall outside the areas on each side.
    std::uniform_real_distribution<double> along(-3 * step, 18 * step);
    std::vector<TLPoint> nodes;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a)
      if (auto area = results->GetArea(a))
        for (int32_t n = 0; n < area->GetMesh()->GetPointCount(); ++n) nodes.push_back(area->GetMesh()->GetPoint(n));
    for (int32_t q = 0; q < 1000; ++q, ++queries) {
      double x, y;
      switch (q % 5) {
        case 0: {  // on a node
          // The list includes the duplicate and NaN nodes, so some queries are made with a NaN x.
          const TLPoint p = nodes[random() % nodes.size()];
          x = p.X, y = p.Y;
          break;
        }
        case 1: {  // on a grid line (an edge) or halfway between nodes (equal distances)
          const int32_t i = int32_t(random() % 16), j = int32_t(random() % 16);
          x = ox + (i + 0.5) * step;
          // A whole j gives the middle of a horizontal edge, with two nodes equally near apart
          // from rounding. With j + 0.5 the point is the centre of a cell, on its diagonal
          // whichever way that runs, and four nodes tie.
          y = oy + (random() % 2 ? j : j + 0.5) * step;
          break;
        }
        default:
          x = ox + along(random);
          y = oy + along(random);
      }
      // Both sides start from the same marker, so on a miss the comparison of the node and element
      // outs also shows that the manager left them alone.
      int32_t a1 = -9, i1 = -9, a2 = -9, i2 = -9;
      IPtr<IResultsSoilNode> soil;
      int32_t plate = 0;
      double xr = 0, yr = 0, coef = 0;
      const bool byIndex = manager->GetSoilNodeData(x, y, a1, plate, i1, soil, xr, yr, coef);
      ASSERT_EQ(byIndex, scanNode(*results, x, y, a2, i2));
      ASSERT_EQ(a1, a2) << "round " << round << " node query " << x << " " << y;
      ASSERT_EQ(i1, i2) << "round " << round << " node query " << x << " " << y;
      a1 = i1 = a2 = i2 = -9;
      const bool elemByIndex = manager->GetElemData(x, y, a1, i1);
      ASSERT_EQ(elemByIndex, scanElem(*results, x, y, a2, i2)) << "round " << round << " " << x << " " << y;
      ASSERT_EQ(a1, a2);
      ASSERT_EQ(i1, i2);
      hits += elemByIndex;
      a1 = i1 = a2 = i2 = -9;
      double k, s, f;
      const bool pileByIndex = manager->GetPileData(x, y, a1, plate, i1, xr, yr, k, s, f);
      ASSERT_EQ(pileByIndex, scanPile(*results, x, y, a2, i2));
      if (!pileByIndex) a2 = i2 = -1;  // the pile query reports -1 when it finds nothing (a NaN point)
      ASSERT_EQ(a1, a2);
      ASSERT_EQ(i1, i2);
    }
  }
  EXPECT_EQ(queries, 100000);
  // Agreement on misses alone would prove little, so more than a third of the element queries must
  // hit a triangle.
  EXPECT_GT(hits, queries / 3);
}

TEST(ResultsPointIndex, NaNNeverWinsAndTheIndexFollowsTheRoot) {
  auto results = Make<TResults>();
  core::test::addArea(results, core::test::makeMesh({{NAN, NAN}, {3, 3}}, {}));
  results->SetIsValid(true);
  auto manager = results->GetResultsManager();
  int32_t a = -1, n = -1;
  IPtr<IResultsSoilNode> soil;
  int32_t plate;
  double x, y, coef;
  ASSERT_TRUE(manager->GetSoilNodeData(0, 0, a, plate, n, soil, x, y, coef));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(manager->GetSoilNodeData(NAN, 0, a, plate, n, soil, x, y, coef));
  // A new area after the validity is set again is found; after Clear nothing is.
  core::test::addArea(results, core::test::makeMesh({{0, 0}}, {}));
  results->SetIsValid(true);
  ASSERT_TRUE(manager->GetSoilNodeData(0, 0, a, plate, n, soil, x, y, coef));
  EXPECT_EQ(a, 1);
  results->Clear(false);
  // Validity is set again so that the false answer comes from the emptied areas and not from
  // invalid results.
  results->SetIsValid(true);
  EXPECT_FALSE(manager->GetSoilNodeData(0, 0, a, plate, n, soil, x, y, coef));
}
