#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "Common.Geometry.Classes.PolygonContourSolver.h"
#include "Common.Geometry.Classes.PolygonCrossSolver.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Predicates.h"
#include "PlainSearch.h"
#include "PolygonTestUtils.h"
#include "TestRecorder.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace common::test;

namespace {

TCoords rectangle(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

IPtr<IKVLineList> segments(const std::vector<std::array<double, 4>>& Lines) {
  IPtr<IKVLineList> list = Make<TKVLineList>();
  for (const auto& l : Lines) list->AddNew(l[0], l[1], l[2], l[3]);
  return list;
}

// The pieces as coordinate lists, each rotated to start at its lowest-leftmost vertex, sorted.
std::vector<TCoords> normalized(const IPtr<IKVPolygonList>& Pieces) {
  std::vector<TCoords> result;
  for (int32_t i = 0; i < Pieces->GetCount(); ++i) {
    TCoords c = coordsOf(Pieces->GetItem(i));
    std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
    result.push_back(c);
  }
  std::sort(result.begin(), result.end());
  return result;
}

void expectCounterClockwise(const IPtr<IKVPolygonList>& Pieces) {
  for (int32_t i = 0; i < Pieces->GetCount(); ++i)
    EXPECT_GT(signedArea2(coordsOf(Pieces->GetItem(i))), 0) << "piece " << i;
}

}  // namespace

TEST(PolygonCrossSolver, TwoOverlappingSquaresGiveThreeCounterClockwisePiecesSharingTheirNodes) {
  IPtr<IKVPolygonList> source = makePolygons({rectangle(0, 0, 2, 2), rectangle(1, 1, 3, 3)});
  const std::string before = source->AsText();
  IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(source, nullptr, 0.001);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->GetCount(), 3);
  expectCounterClockwise(pieces);
  EXPECT_EQ(normalized(pieces),
            (std::vector<TCoords>{{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                                  {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
                                  {{1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 3}, {1, 3}}}));
  // The new nodes (2, 1) and (1, 2) are one point object in every piece that has them.
  for (const auto& [x, y] : TCoords{{2, 1}, {1, 2}, {2, 2}, {1, 1}}) {
    std::set<IInterface*> objects;
    int uses = 0;
    for (int32_t i = 0; i < pieces->GetCount(); ++i)
      for (const IPtr<IKVPoint>& p : pieces->GetItem(i)->GetPoints()->ToArray())
        if (p->GetX() == x && p->GetY() == y) {
          objects.insert(Identity(p));
          ++uses;
        }
    EXPECT_EQ(objects.size(), 1u) << x << ", " << y;
    EXPECT_GE(uses, 2);
  }
  EXPECT_EQ(source->AsText(), before);
  EXPECT_DOUBLE_EQ(pieces->GetArea(), 7);
}

TEST(PolygonCrossSolver, SegmentsCutASquare) {
  // Through the square: its pieces outside end in dead ends.
  IPtr<IKVPolygonList> pieces =
      PolygonHelper()->CrossPolygons(makePolygons({rectangle(0, 0, 4, 4)}), segments({{2, -1, 2, 5}}), 0.001);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(normalized(pieces), (std::vector<TCoords>{{{0, 0}, {2, 0}, {2, 4}, {0, 4}}, {{2, 0}, {4, 0}, {4, 4}, {2, 4}}}));
  // Wholly inside: extended to the outline; the given segment stays as it was.
  IPtr<IKVLineList> inner = segments({{2, 1, 2, 3}});
  pieces = PolygonHelper()->CrossPolygons(makePolygons({rectangle(0, 0, 4, 4)}), inner, 0.001);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(normalized(pieces), (std::vector<TCoords>{{{0, 0}, {2, 0}, {2, 4}, {0, 4}}, {{2, 0}, {4, 0}, {4, 4}, {2, 4}}}));
  EXPECT_EQ(inner->GetItem(0)->GetY1(), 1);
}

TEST(PolygonCrossSolver, NestedSquaresGetTheirBridges) {
  IPtr<IKVLineList> lines = Make<TKVLineList>();
  IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(
      makePolygons({rectangle(0, 0, 10, 10), rectangle(4, 4, 6, 6)}), lines, 0.001);
  ASSERT_EQ(lines->GetCount(), 2);
  EXPECT_EQ(lines->AsText(), segments({{4, 4, 0, 4}, {6, 4, 10, 4}})->AsText());
  ASSERT_TRUE(pieces);
  expectCounterClockwise(pieces);
  EXPECT_EQ(normalized(pieces),
            (std::vector<TCoords>{{{0, 0}, {10, 0}, {10, 4}, {6, 4}, {4, 4}, {0, 4}},
                                  {{0, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 4}, {10, 4}, {10, 10}, {0, 10}},
                                  {{4, 4}, {6, 4}, {6, 6}, {4, 6}}}));
}

TEST(PolygonCrossSolver, NodesMergeWithinEpsOnly) {
  // Corners 0.0004 apart are one node; 0.01 apart they stay two and leave a sliver.
  IPtr<IKVPolygonList> merged = PolygonHelper()->CrossPolygons(
      makePolygons({rectangle(0, 0, 2, 2), {{2.0004, 0}, {4, 0}, {4, 2}, {2.0004, 2}}}), nullptr, 0.001);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->GetCount(), 2);
  IPtr<IKVPolygonList> apart = PolygonHelper()->CrossPolygons(
      makePolygons({rectangle(0, 0, 2, 2), {{2.01, 0}, {4, 0}, {4, 2}, {2.01, 2}}}), nullptr, 0.001);
  ASSERT_TRUE(apart);
  EXPECT_EQ(apart->GetCount(), 2);
  EXPECT_NEAR(apart->GetArea(), 4 + 1.99 * 2, 1e-9);
  std::set<IInterface*> objects;
  for (int32_t i = 0; i < merged->GetCount(); ++i)
    for (auto& p : merged->GetItem(i)->GetPoints()->ToArray()) objects.insert(Identity(p));
  EXPECT_EQ(objects.size(), 6u);
}

// A frame at the site turned by Degrees: the plane's point of (U, V).
struct TSiteFrame {
  double C, S, X0 = 512345.678, Y0 = 6012345.912;
  explicit TSiteFrame(double Degrees) : C(std::cos(Degrees * M_PI / 180)), S(std::sin(Degrees * M_PI / 180)) {}
  // The same turned frame at the origin of the plane.
  TSiteFrame(double Degrees, bool IsAtSite) : TSiteFrame(Degrees) {
    if (!IsAtSite) X0 = Y0 = 0;
  }
  TLPoint At(double U, double V) const { return TLPoint::Make(X0 + C * U - S * V, Y0 + S * U + C * V); }
  // The square (0, 0)-(10, 10) of the frame.
  TCoords Square() const {
    TCoords result;
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
      result.push_back({At(u, v).X, At(u, v).Y});
    return result;
  }
};

// Nodes join within Eps by distance, alike in every direction. A 10 m square at the site, turned, cut by a line
// across it F × Eps inside its bottom side (its ends, inside the square, are carried to the sides): from 1.01 × Eps
// on the line's ends stay points of the sides, a strip of 10 × F × Eps lies between the line and the bottom side,
// and the square keeps its corners; within Eps the ends join the corners and the square is whole. Before, nodes
// joined within Eps along each axis, up to 1.41 × Eps apart on a diagonal: turned 17°, the ends 1.01 × Eps up the
// sides joined the corners, and turned 45° up to 1.41 × Eps. Crossings are taken within Eps of an edge's end: a
// side cut 1.2 × Eps beyond a turned segment's end keeps no node there.
TEST(PolygonCrossSolver, NodesJoinWithinEpsByDistanceHoweverTurned) {
  const double eps = 0.001;
  for (const double degrees : {0.0, 17.0, 45.0, 128.3})
    for (const double factor : {0.5, 0.99, 1.01, 1.05, 1.4, 1.5, 2.0, 5.0})
      for (const bool isPlain : {false, true}) {
        SCOPED_TRACE(std::to_string(degrees) + "°, " + std::to_string(factor) + " × Eps" + (isPlain ? ", plain" : ""));
        const TSiteFrame frame(degrees);
        const auto at = [&](double U, double V) { return frame.At(U, V); };
        const TLPoint a = at(2, factor * eps), b = at(8, factor * eps);
        TPolygonCrossSolver indexed;
        TPlainPolygonCrossSolver plain;
        TPolygonCrossSolver& solver = isPlain ? plain : indexed;
        solver.SetEps(eps);
        const IPtr<IKVPolygonList> pieces =
            solver.Solve(makePolygons({frame.Square()}), segments({{a.X, a.Y, b.X, b.Y}}));
        ASSERT_TRUE(pieces);
        const bool isApart = factor > 1;
        EXPECT_EQ(pieces->GetCount(), isApart ? 2 : 1);
        if (pieces->GetCount() != (isApart ? 2 : 1)) continue;
        double least = INFINITY, total = 0;
        std::vector<TLPoint> vertices;
        for (int32_t i = 0; i < pieces->GetCount(); ++i) {
          least = std::fmin(least, pieces->GetItem(i)->GetArea());
          total += pieces->GetItem(i)->GetArea();
          for (const auto& p : pieces->GetItem(i)->GetPoints()->ToArray()) vertices.push_back(TLPoint::Make(p->GetX(), p->GetY()));
        }
        EXPECT_NEAR(total, 100, 1e-7);
        if (isApart) {
          EXPECT_NEAR(least, 10 * factor * eps, 1e-7);
        }
        const auto isVertex = [&](const TLPoint& P) {
          return std::any_of(vertices.begin(), vertices.end(), [&](const TLPoint& V) { return IsSamePoint(V, P); });
        };
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
          EXPECT_TRUE(isVertex(at(u, v))) << u << ", " << v;
        EXPECT_EQ(isVertex(at(0, factor * eps)), isApart);
        EXPECT_EQ(isVertex(at(10, factor * eps)), isApart);
      }
  // A segment ending 1.2 × Eps short of the square's bottom side, crossing it on its line, turned 45°: its end
  // is no node of the side, nor is the crossing.
  for (const double degrees : {0.0, 45.0}) {
    SCOPED_TRACE(std::to_string(degrees) + "°, a segment short of the side");
    const TSiteFrame frame(degrees);
    // Turned 45°, the end lies 0.85 × Eps from the crossing along each axis of the plane.
    const TLPoint a = frame.At(5, -1.2 * eps), b = frame.At(5, -3);
    TPolygonCrossSolver solver;
    solver.SetEps(eps);
    const IPtr<IKVPolygonList> pieces = solver.Solve(makePolygons({frame.Square()}), segments({{a.X, a.Y, b.X, b.Y}}));
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->GetCount(), 1);
    EXPECT_EQ(pieces->GetItem(0)->GetPoints()->GetCount(), 4);
    EXPECT_NEAR(pieces->GetItem(0)->GetArea(), 100, 1e-7);
  }
}

// A face is kept by a point strictly inside it, which lies inside a source or outside it whatever its distance
// from the source's sides. Two lines cut a 10 m square into three columns and run on F × Eps below its bottom
// side, where a third line closes a strip of width 2 F × Eps between them (its test point F × Eps off the side):
// the strip is left out, and the square is whole. Within Eps (F = 0.3) the lines' lower ends join the side's
// crossings, the side runs through them and the strip becomes a part of the square's pieces, which then cover
// the trapezium under the side as well. Mirrored into the square, the strip is a piece of it (within Eps the
// line across joins the square's corners and leaves none). At the origin and at the site, turned.
TEST(PolygonCrossSolver, FacesBesideASourcesSideAreKeptByTheirInsideAlone) {
  const double eps = 0.001;
  for (const bool isAtSite : {false, true})
    for (const double degrees : {0.0, 17.0, 45.0})
      for (const double factor : {0.3, 0.99, 1.01, 1.5, 2.0, 5.0})
        for (const double side : {-1.0, 1.0}) {
          SCOPED_TRACE(std::string(isAtSite ? "site, " : "origin, ") + std::to_string(degrees) + "°, " +
                       std::to_string(factor) + " × Eps " + (side < 0 ? "outside" : "inside"));
          const TSiteFrame frame(degrees, isAtSite);
          const double width = 2 * factor * eps, v = side * width;
          const TLPoint a = frame.At(2, std::min(v, -1.0)), b = frame.At(2, v), c = frame.At(8, v),
                        d = frame.At(8, std::min(v, -1.0)), a2 = frame.At(2, 11), d2 = frame.At(8, 11);
          TPolygonCrossSolver solver;
          solver.SetEps(eps);
          // Outside, the columns' lines start at the strip's corners; inside, they cross the whole square.
          const TLPoint& from1 = side < 0 ? b : a;
          const TLPoint& from2 = side < 0 ? c : d;
          const IPtr<IKVPolygonList> pieces = solver.Solve(
              makePolygons({frame.Square()}),
              segments({{from1.X, from1.Y, a2.X, a2.Y}, {from2.X, from2.Y, d2.X, d2.Y}, {b.X, b.Y, c.X, c.Y}}));
          ASSERT_TRUE(pieces);
          const bool isJoined = width <= eps;
          EXPECT_EQ(pieces->GetCount(), side < 0 || isJoined ? 3 : 6);
          double total = 0;
          for (int32_t i = 0; i < pieces->GetCount(); ++i) total += pieces->GetItem(i)->GetArea();
          EXPECT_NEAR(total, side < 0 && isJoined ? 100 + width * (6 + 10) / 2 : 100, 1e-6);
        }
}

TEST(PolygonCrossSolver, OnlySegmentsGiveTheirBoundedFacesUnfiltered) {
  IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(
      nullptr, segments({{0, 0, 3, 0}, {3, 0, 3, 3}, {3, 3, 0, 3}, {0, 3, 0, 0}, {1.5, -1, 1.5, 4}}), 0.001);
  ASSERT_TRUE(pieces);
  expectCounterClockwise(pieces);
  EXPECT_EQ(pieces->GetCount(), 2);
  EXPECT_DOUBLE_EQ(pieces->GetArea(), 9);
  EXPECT_FALSE(PolygonHelper()->CrossPolygons(nullptr, nullptr, 0.001));
  EXPECT_FALSE(PolygonHelper()->CrossPolygons(Make<TKVPolygonList>(), Make<TKVLineList>(), 0.001));
  // Segments that bound nothing.
  EXPECT_FALSE(PolygonHelper()->CrossPolygons(nullptr, segments({{0, 0, 1, 1}, {0, 1, 1, 0}}), 0.001));
}

TEST(PolygonCrossSolver, FilterDropsFaceInNotchOfConcavePolygon) {
  // The segment closes the notch of the L: the triangle it cuts off has every vertex on the L's outline but
  // lies outside it.
  const TCoords ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(makePolygons({ell}), segments({{4, 1, 1, 4}}), 0.001);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->GetCount(), 1);
  EXPECT_DOUBLE_EQ(pieces->GetArea(), 7);
}

TEST(PolygonCrossSolver, SourcePointsAndNotifierAreLeftAlone) {
  TNotifierFixture f;
  IPtr<IKVPolygonList> source = Make<TKVPolygonList>(f.Notifier);
  source->Add(makePolygon(rectangle(0, 0, 2, 2), f.Notifier));
  source->Add(makePolygon({{2.0004, 0}, {4, 0}, {4, 2}, {2.0004, 2}}, f.Notifier));
  const std::string before = source->AsText();
  f.Recorder->Events.clear();
  ASSERT_TRUE(PolygonHelper()->CrossPolygons(source, nullptr, 0.001));
  EXPECT_TRUE(f.Recorder->Events.empty());
  EXPECT_EQ(source->AsText(), before);
  EXPECT_FALSE(SameObject(source->GetItem(1)->GetPoints()->GetItem(0), source->GetItem(0)->GetPoints()->GetItem(1)));
}

TEST(PolygonCrossSolver, Diagnostics) {
  TPolygonCrossSolver solver;
  EXPECT_EQ(solver.GetEps(), 0);
  EXPECT_EQ(solver.LinesAsText(), "[]");
  EXPECT_EQ(solver.GetPointMinDist(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(solver.GetPointMinDistIndices().empty());
  solver.SetEps(0.001);
  ASSERT_TRUE(solver.Solve(makePolygons({{{0, 0}, {3, 0}, {0, 1}}}), nullptr));
  EXPECT_EQ(solver.LineAsText(0), "{(X=0.00; Y=0.00) | (X=3.00; Y=0.00)}");
  EXPECT_EQ(solver.LineAsText(3), "");
  EXPECT_EQ(solver.LinesAsText(),
            "[{(X=0.00; Y=0.00) | (X=3.00; Y=0.00)} || {(X=3.00; Y=0.00) | (X=0.00; Y=1.00)} || "
            "{(X=0.00; Y=1.00) | (X=0.00; Y=0.00)}]");
  EXPECT_FALSE(solver.LinesHasDuplicates());
  EXPECT_DOUBLE_EQ(solver.GetPointMinDist(), 1);
  EXPECT_EQ(solver.GetPointMinDistIndices(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(solver.GetPointsAsLPoints().size(), 3u);
}

// ------------------------------------------------------------------------------------------------------------
// Independent checks over a table of polygon sets: the pieces cover the union exactly once, their areas sum
// to its area, and each runs counter-clockwise.

namespace {

struct TOverlayCase {
  const char* Name;
  std::vector<TCoords> Polygons;
  std::vector<std::array<double, 4>> Lines;
  double Eps = 0.001;
};

std::vector<TOverlayCase> overlayCases() {
  return {
      {"overlapping squares", {rectangle(0, 0, 2, 2), rectangle(1, 1, 3, 3)}, {}},
      {"three overlapping", {rectangle(0, 0, 4, 2), rectangle(1, -1, 3, 3), rectangle(2, 1, 5, 4)}, {}},
      {"touching along a side", {rectangle(0, 0, 2, 2), rectangle(2, 0, 4, 2)}, {}},
      {"touching at a corner", {rectangle(0, 0, 2, 2), rectangle(2, 2, 4, 4)}, {}},
      {"partly shared side", {rectangle(0, 0, 2, 2), rectangle(2, 1, 4, 3)}, {}},
      {"nested", {rectangle(0, 0, 10, 10), rectangle(4, 4, 6, 6)}, {}},
      {"nested twice", {rectangle(0, 0, 10, 10), rectangle(2, 2, 8, 8), rectangle(4, 4, 5, 5)}, {}},
      {"nested touching", {rectangle(0, 0, 10, 10), rectangle(0, 4, 3, 6)}, {}},
      // The line of the inner polygon's first side leaves the container through a vertex: the bridge ends
      // there (it used to find no crossing on either side of the vertex, and the hole was not cut out).
      {"nested, bridge through a vertex",
       {{{0, 0}, {13.5, -0.5}, {15, 7}, {8, 11}, {0.5, 9.5}}, rectangle(1, 7, 4, 9)},
       {}},
      {"identical", {rectangle(0, 0, 2, 2), rectangle(0, 0, 2, 2)}, {}},
      {"concave with notch", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}}, {{4, 1, 1, 4}}},
      {"concave overlapped", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, rectangle(0.5, 0.5, 3, 3)}, {}},
      {"triangles", {{{0, 0}, {4, 0}, {2, 3}}, {{0, 2}, {4, 2}, {2, -1}}}, {}},
      {"star of segments", {rectangle(0, 0, 4, 4)}, {{-1, -1, 5, 5}, {-1, 5, 5, -1}, {2, -1, 2, 5}}},
      {"comb", {{{0, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 3}, {0, 3}}},
       {{0, 2, 6, 2}}},
      {"clockwise input", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, {}},
      // Nodes just beyond the tolerance from each other and from the sides: splitting used to reroute two
      // edges over a short edge between two such nodes for ever.
      {"near nodes rerouting edges",
       {{{0.5, 1}, {2, 0}, {1.5000000004201117, 1.9999999985000001}},
        {{1.5, 1.4999999985000001}, {1.5, 0.5}, {1, 1.5}},
        {{0.5, 1}, {1.5, 1.5}, {0.99999999849999999, 1.5}},
        {{1.5000000014999999, 1.9999999985000001}, {0.5, 0.5}, {1.5, 2}}},
       {},
       1e-9},
  };
}

void checkOverlay(const TOverlayCase& c, bool IsPlain) {
  IPtr<IKVPolygonList> source = makePolygons(c.Polygons);
  TPlainPolygonCrossSolver plainSolver;
  TPolygonCrossSolver indexedSolver;
  TPolygonCrossSolver& solver = IsPlain ? plainSolver : indexedSolver;
  solver.SetEps(c.Eps);
  IPtr<IKVLineList> lines = Make<TKVLineList>();
  for (const auto& l : c.Lines) lines->AddNew(l[0], l[1], l[2], l[3]);
  IPtr<IKVPolygonList> pieces = solver.Solve(source, lines);
  ASSERT_TRUE(pieces) << c.Name;
  std::vector<TCoords> coords;
  for (int32_t i = 0; i < pieces->GetCount(); ++i) {
    coords.push_back(coordsOf(pieces->GetItem(i)));
    // A sliver between nodes a few Eps apart may have no area left at the resolution of its coordinates.
    const double area2 = signedArea2(coords.back());
    EXPECT_TRUE(area2 > 0 || (area2 == 0 && c.Eps < 1e-6)) << c.Name << ": piece " << i << " is not counter-clockwise";
  }
  // Sample points off every outline (the offsets keep them off lines of these integer coordinates).
  double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
  for (const TCoords& p : c.Polygons)
    for (const auto& [x, y] : p) {
      xMin = std::min(xMin, x), yMin = std::min(yMin, y), xMax = std::max(xMax, x), yMax = std::max(yMax, y);
    }
  const int steps = 160;
  const double dx = (xMax - xMin) / steps, dy = (yMax - yMin) / steps;
  int inUnion = 0;
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j < steps; ++j) {
      const double x = xMin + (i + 0.5137) * dx, y = yMin + (j + 0.4719) * dy;
      bool covered = false;
      for (const TCoords& p : c.Polygons) covered = covered || insideByRay(p, x, y);
      int holders = 0;
      for (const TCoords& p : coords) holders += insideByRay(p, x, y) ? 1 : 0;
      ASSERT_EQ(holders, covered ? 1 : 0) << c.Name << ": (" << x << ", " << y << ")";
      inUnion += covered ? 1 : 0;
    }
  // The area sum against the sampled union area, within the sampling error along the outlines.
  double perimeter = 0;
  for (const TCoords& p : c.Polygons)
    for (size_t k = 0; k < p.size(); ++k)
      perimeter += std::hypot(p[(k + 1) % p.size()].first - p[k].first, p[(k + 1) % p.size()].second - p[k].second);
  EXPECT_NEAR(pieces->GetArea(), inUnion * dx * dy, perimeter * std::max(dx, dy)) << c.Name;
}

}  // namespace

TEST(PolygonCrossSolver, PiecesCoverTheUnionOnceAndRunCounterClockwise) {
  for (const TOverlayCase& c : overlayCases()) checkOverlay(c, false);
}

TEST(PolygonCrossSolver, PlainSearchCoversTheUnionOnceToo) {
  for (const TOverlayCase& c : overlayCases()) checkOverlay(c, true);
}

TEST(PolygonCrossSolver, ExactAreaSumsOfRectangleSets) {
  // Unions of axis-parallel rectangles by counting unit cells: exact.
  for (const TOverlayCase& c : overlayCases()) {
    bool rectilinear = c.Lines.empty();
    for (const TCoords& p : c.Polygons)
      for (size_t k = 0; k < p.size(); ++k)
        rectilinear = rectilinear && (p[k].first == p[(k + 1) % p.size()].first ||
                                      p[k].second == p[(k + 1) % p.size()].second) &&
                      p[k].first == std::floor(p[k].first) && p[k].second == std::floor(p[k].second);
    if (!rectilinear) continue;
    int cells = 0;
    for (int x = -2; x < 12; ++x)
      for (int y = -2; y < 12; ++y) {
        bool covered = false;
        for (const TCoords& p : c.Polygons) covered = covered || insideByRay(p, x + 0.5, y + 0.5);
        cells += covered ? 1 : 0;
      }
    IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(makePolygons(c.Polygons), nullptr, 0.001);
    ASSERT_TRUE(pieces) << c.Name;
    EXPECT_NEAR(pieces->GetArea(), cells, 1e-9) << c.Name;
  }
}

namespace {

// The signed areas of the rings summed; with IsSimple each ring must hold no point object twice.
double signedAreaSum(const IPtr<IKVPolygonList>& Rings, bool IsSimple, const std::string& Name) {
  double sum = 0;
  for (int32_t i = 0; i < Rings->GetCount(); ++i) {
    const std::vector<IPtr<IKVPoint>> vertices = Rings->GetItem(i)->GetPoints()->ToArray();
    for (size_t a = 0; a < vertices.size() && IsSimple; ++a)
      for (size_t b = a + 1; b < vertices.size(); ++b)
        EXPECT_FALSE(SameObject(vertices[a], vertices[b])) << Name << ": ring " << i << " passes a point twice";
    sum += signedArea2(coordsOf(Rings->GetItem(i))) / 2;
  }
  return sum;
}

}  // namespace

// A polygon nested in another and touching its outline at one vertex: the faces must be simple, run
// counter-clockwise, cover the union once and sum to its area, for every vertex order of either polygon, in
// either list order. The bridge used to start at the touching vertex and find no crossing there, and the
// face around the inner polygon closed at the touching node it only passes through.
TEST(PolygonCrossSolver, NestedPolygonTouchingAtOneVertexGivesFacesSummingToTheUnion) {
  struct TNested {
    const char* Name;
    TCoords Inner;
  } inners[] = {
      {"triangle touching a side", {{0, 5}, {4, 2}, {4, 8}}},
      {"triangle touching a corner", {{0, 0}, {4, 2}, {2, 4}}},
      {"concave inner touching a side", {{5, 0}, {8, 4}, {5, 2}, {2, 4}}},
  };
  auto orders = [](const TCoords& Ring) {
    std::vector<TCoords> result;
    for (int direction = 0; direction < 2; ++direction)
      for (size_t start = 0; start < Ring.size(); ++start) {
        TCoords order;
        for (size_t k = 0; k < Ring.size(); ++k) {
          const size_t step = direction == 0 ? k : Ring.size() - k;
          order.push_back(Ring[(start + step) % Ring.size()]);
        }
        result.push_back(order);
      }
    return result;
  };
  for (const TNested& nested : inners) {
    const double unionArea = 100;
    for (const TCoords& inner : orders(nested.Inner))
      for (const TCoords& outer : orders(rectangle(0, 0, 10, 10)))
        for (int innerFirst = 0; innerFirst < 2; ++innerFirst) {
          std::vector<TCoords> polygons = {outer, inner};
          if (innerFirst) std::swap(polygons[0], polygons[1]);
          std::string name = nested.Name;
          for (const auto& [x, y] : inner) name += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
          name += innerFirst ? ", inner first" : ", outer first";
          for (bool plain : {false, true}) {
            checkOverlay({name.c_str(), polygons, {}, 0.001}, plain);
            TPlainPolygonCrossSolver plainSolver;
            TPolygonCrossSolver indexedSolver;
            TPolygonCrossSolver& solver = plain ? plainSolver : indexedSolver;
            solver.SetEps(0.001);
            IPtr<IKVPolygonList> pieces = solver.Solve(makePolygons(polygons), nullptr);
            ASSERT_TRUE(pieces) << name;
            EXPECT_NEAR(signedAreaSum(pieces, true, name), unionArea, 1e-9) << name;
          }
        }
  }
}

// A ring sector inside a finely drawn circle, its outer arc a stretch of the circle (sides and vertices the
// circle's own) or half a metre inside it, at the origin and turned at the site: the bridges run along a side of
// the sector's hull, so the sector stays one piece and the pieces cover the circle once. Before, the bridge ran
// along the sector's first side, a chord of its concave arc, whose line runs on through the sector: it was cut
// into pieces its outline does not have (the meshing of a plate under such a load then failed).
TEST(PolygonCrossSolver, BridgesLeaveARingSectorWhole) {
  for (const double outer : {10.0, 9.5})
    for (const double degrees : {0.0, 13.0})
      for (const std::pair<double, double>& offset : {std::pair{0.0, 0.0}, std::pair{512345.678, 6012345.912}}) {
        const auto at = [&](double R, int32_t Step) {
          const double turn = (degrees + Step * 5.0) * M_PI / 180;
          return std::pair{offset.first + R * std::cos(turn), offset.second + R * std::sin(turn)};
        };
        TCoords circle, sector;
        for (int32_t k = 0; k < 72; ++k) circle.push_back(at(10, k));
        for (int32_t k = 0; k <= 12; ++k) sector.push_back(at(9, k));
        for (int32_t k = 12; k >= 0; --k) sector.push_back(at(outer, k));
        // Areas relative to the centre, so that site coordinates keep their digits.
        const auto area = [&](const TCoords& Ring) {
          TCoords local;
          for (const auto& [x, y] : Ring) local.push_back({x - offset.first, y - offset.second});
          return std::fabs(signedArea2(local)) / 2;
        };
        for (const bool plain : {false, true}) {
          const std::string name = "outer arc at R " + std::to_string(outer) + ", " + std::to_string(degrees) + "° at " +
                                   std::to_string(offset.first) + (plain ? ", plain" : "");
          TPlainPolygonCrossSolver plainSolver;
          TPolygonCrossSolver indexedSolver;
          TPolygonCrossSolver& solver = plain ? plainSolver : indexedSolver;
          solver.SetEps(0.001);
          const IPtr<IKVPolygonList> pieces = solver.Solve(makePolygons({circle, sector}), nullptr);
          ASSERT_TRUE(pieces) << name;
          double sum = 0;
          int32_t sectors = 0;
          for (int32_t i = 0; i < pieces->GetCount(); ++i) {
            const double a = area(coordsOf(pieces->GetItem(i)));
            sum += a;
            sectors += std::fabs(a / area(sector) - 1) < 1e-9;
          }
          EXPECT_EQ(sectors, 1) << name;
          EXPECT_NEAR(sum / area(circle), 1, 1e-9) << name;
        }
      }
}

// Where no bridge can be drawn (the free side's line runs into the container's corners) or the outline
// itself touches at a point, the face around the hole passes through the touching node twice. It used to
// close there, leaving the hole's loop and then the whole container as a face.
TEST(PolygonCrossSolver, FaceDoesNotCloseAtANodeItOnlyPassesThrough) {
  struct TCase {
    const char* Name;
    std::vector<TCoords> Polygons;
    double Area;
  } cases[] = {
      {"triangle bridged along the diagonal", {rectangle(0, 0, 10, 10), {{0, 5}, {2, 2}, {6, 6}}}, 100},
      {"the same, triangle first", {{{6, 6}, {0, 5}, {2, 2}}, rectangle(0, 0, 10, 10)}, 100},
      {"outline touching itself", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {4, 8}, {4, 2}, {0, 5}}}, 88},
  };
  for (const TCase& c : cases)
    for (bool plain : {false, true}) {
      checkOverlay({c.Name, c.Polygons, {}, 0.001}, plain);
      TPlainPolygonCrossSolver plainSolver;
      TPolygonCrossSolver indexedSolver;
      TPolygonCrossSolver& solver = plain ? plainSolver : indexedSolver;
      solver.SetEps(0.001);
      IPtr<IKVPolygonList> pieces = solver.Solve(makePolygons(c.Polygons), nullptr);
      ASSERT_TRUE(pieces) << c.Name;
      EXPECT_NEAR(signedAreaSum(pieces, false, c.Name), c.Area, 1e-9) << c.Name;
    }
}

// The indexed search against the plain pass-by-pass one: the same graph (nodes and edges in the same order)
// and the same pieces, on random sets crowded with shared corners, collinear sides and crossings.
TEST(PolygonCrossSolver, IndexedSearchMatchesThePlainSearch) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(0, 8);
  for (int run = 0; run < 160; ++run) {
    std::vector<TCoords> polygons;
    const int count = run >= 40 && run % 2 ? 0 : 1 + run % 5;
    for (int p = 0; p < count; ++p) {
      if (random() % 3 == 0) {
        const double x = coordinate(random), y = coordinate(random);
        polygons.push_back({{x, y}, {x + 1 + double(random() % 4), y}, {x + double(random() % 3), y + 1 + double(random() % 3)}});
      } else {
        const double x1 = coordinate(random), y1 = coordinate(random);
        polygons.push_back(rectangle(x1, y1, x1 + 1 + double(random() % 5), y1 + 1 + double(random() % 5)));
      }
    }
    std::vector<std::array<double, 4>> lines;
    for (int l = 0; l < run % 3; ++l)
      lines.push_back({double(coordinate(random)), double(coordinate(random)), double(coordinate(random)) + 0.5,
                       double(coordinate(random))});
    // Later runs: many segments between lattice points shaken by less than Eps, so that crossings fall on
    // existing nodes and halves repeat edges that are already there.
    if (run >= 40) {
      std::uniform_real_distribution<double> shake(-4e-4, 4e-4);
      std::uniform_int_distribution<int> lattice(0, 4);
      for (int l = 0; l < 6 + run % 10; ++l)
        lines.push_back({lattice(random) + shake(random), lattice(random) + shake(random),
                         lattice(random) + shake(random), lattice(random) + shake(random)});
    }
    TPlainPolygonCrossSolver plain;
    TPolygonCrossSolver indexed;
    plain.SetEps(run % 4 == 0 ? 0 : 0.001);
    indexed.SetEps(plain.GetEps());
    IPtr<IKVPolygonList> a = plain.Solve(makePolygons(polygons), segments(lines));
    IPtr<IKVPolygonList> b = indexed.Solve(makePolygons(polygons), segments(lines));
    ASSERT_EQ(plain.GetLines().size(), indexed.GetLines().size()) << "run " << run;
    for (size_t k = 0; k < plain.GetLines().size(); ++k) {
      ASSERT_EQ(plain.GetLines()[k].Point1Index, indexed.GetLines()[k].Point1Index) << "run " << run << " edge " << k;
      ASSERT_EQ(plain.GetLines()[k].Point2Index, indexed.GetLines()[k].Point2Index) << "run " << run << " edge " << k;
    }
    const std::vector<TLPoint> pa = plain.GetPointsAsLPoints(), pb = indexed.GetPointsAsLPoints();
    ASSERT_EQ(pa.size(), pb.size()) << "run " << run;
    for (size_t k = 0; k < pa.size(); ++k) ASSERT_TRUE(pa[k].X == pb[k].X && pa[k].Y == pb[k].Y) << "run " << run;
    ASSERT_EQ(bool(a), bool(b)) << "run " << run;
    if (!a) continue;
    ASSERT_EQ(a->GetCount(), b->GetCount()) << "run " << run;
    for (int32_t i = 0; i < a->GetCount(); ++i) ASSERT_EQ(coordsOf(a->GetItem(i)), coordsOf(b->GetItem(i))) << "run " << run;
    if (!polygons.empty()) checkOverlay({"random", polygons, lines}, false);
  }
}

// The same comparison on data that crowds the tolerances: vertices on a half-unit lattice (collinear
// overlapping sides, T-junctions, vertices on sides), shaken within Eps or by 1.5 Eps, some far from the
// origin (x near 5e5, y near 6e6), some with unset coordinates; Eps 0, 0.001 and 1e-9.
TEST(PolygonCrossSolver, IndexedSearchMatchesThePlainSearchOnCrowdedAndFarData) {
  std::mt19937 random(123);
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  for (int run = 0; run < 300; ++run) {
    const int mode = run % 6;
    const bool far = mode == 2 || mode == 5;
    const double x0 = far ? 5e5 : 0, y0 = far ? 6e6 : 0;
    const double eps = (run / 6) % 3 == 0 ? 0 : ((run / 6) % 3 == 1 ? 0.001 : 1e-9);
    std::uniform_int_distribution<int> lattice(0, 4);
    std::uniform_real_distribution<double> shake(-0.9 * eps, 0.9 * eps);
    auto coordinate = [&](double Origin) {
      double v = Origin + lattice(random) * (mode >= 3 ? 0.5 : 1.0);
      if (random() % 3 == 0) v += shake(random);
      if (mode == 4 && random() % 3 == 0) v += (random() % 2 ? 1.5 : -1.5) * eps;
      return v;
    };
    std::vector<TCoords> polygons(1 + random() % 4);
    for (TCoords& c : polygons) {
      c.resize(3 + random() % 4);
      for (auto& [x, y] : c) x = coordinate(x0), y = coordinate(y0);
      if (mode == 1 && random() % 5 == 0) c[random() % c.size()].first = NaN;
    }
    std::vector<std::array<double, 4>> lines(random() % 5);
    for (auto& l : lines) l = {coordinate(x0), coordinate(y0), coordinate(x0), coordinate(y0)};
    if (mode == 1 && !lines.empty() && random() % 3 == 0) lines[0][1] = NaN;

    TPlainPolygonCrossSolver plain;
    TPolygonCrossSolver indexed;
    plain.SetEps(eps);
    indexed.SetEps(eps);
    IPtr<IKVPolygonList> a = plain.Solve(makePolygons(polygons), segments(lines));
    IPtr<IKVPolygonList> b = indexed.Solve(makePolygons(polygons), segments(lines));
    auto edges = [](const TPolygonCrossSolver& Solver) {
      std::vector<std::pair<int32_t, int32_t>> result;
      for (const TLineRec& e : Solver.GetLines()) result.push_back({e.Point1Index, e.Point2Index});
      return result;
    };
    auto nodes = [](TPolygonCrossSolver& Solver) {
      TCoords result;
      for (const TLPoint& p : Solver.GetPointsAsLPoints()) result.push_back({p.X, p.Y});
      return result;
    };
    ASSERT_EQ(edges(plain), edges(indexed)) << "run " << run;
    const TCoords plainNodes = nodes(plain), indexedNodes = nodes(indexed);
    ASSERT_EQ(plainNodes.size(), indexedNodes.size()) << "run " << run;
    for (size_t k = 0; k < plainNodes.size(); ++k)  // bit for bit, unset coordinates included
      ASSERT_EQ(std::memcmp(&plainNodes[k], &indexedNodes[k], sizeof(plainNodes[k])), 0) << "run " << run;
    ASSERT_EQ(bool(a), bool(b)) << "run " << run;
    if (!a) continue;
    ASSERT_EQ(a->GetCount(), b->GetCount()) << "run " << run;
    for (int32_t i = 0; i < a->GetCount(); ++i)
      ASSERT_EQ(a->GetItem(i)->AsText(17), b->GetItem(i)->AsText(17)) << "run " << run;
  }
}

// ------------------------------------------------------------------------------------------------------------
// Contours

namespace {

// Polygons over shared point objects: Points[k] is the point (X, Y) of the k-th coordinate pair.
struct TSharedPoints {
  std::vector<IPtr<IKVPoint>> Points;
  explicit TSharedPoints(const TCoords& Coords) {
    for (const auto& [x, y] : Coords) Points.push_back(Make<TKVPoint>(x, y));
  }
  IPtr<IKVPolygon> polygon(const std::vector<int>& Indices) const {
    IPtr<IKVPolygon> result = Make<TKVPolygon>();
    for (int i : Indices) result->GetPoints()->Add(Points[size_t(i)]);
    return result;
  }
};

IPtr<IKVPolygonList> listOf(const std::vector<IPtr<IKVPolygon>>& Polygons) {
  IPtr<IKVPolygonList> list = Make<TKVPolygonList>();
  for (const auto& p : Polygons) list->Add(p);
  return list;
}

}  // namespace

TEST(PolygonContourSolver, TwoSquaresSharingASide) {
  // 0 (0,0)  1 (1,0)  2 (1,1)  3 (0,1)  4 (2,0)  5 (2,1)
  TSharedPoints pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
  IPtr<IKVPolygonList> contours = PolygonHelper()->GetContours(listOf({pts.polygon({0, 1, 2, 3}), pts.polygon({1, 4, 5, 2})}));
  ASSERT_EQ(contours->GetCount(), 1);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}}));
  EXPECT_TRUE(SameObject(contours->GetItem(0)->GetPoints()->GetItem(5), pts.Points[1]));
  EXPECT_LT(signedArea2(coordsOf(contours->GetItem(0))), 0);

  // Equal coordinates but separate objects: nothing is common.
  contours = PolygonHelper()->GetContours(makePolygons({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}}));
  ASSERT_EQ(contours->GetCount(), 2);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(coordsOf(contours->GetItem(1)), (TCoords{{1, 0}, {1, 1}, {2, 1}, {2, 0}}));
}

TEST(PolygonContourSolver, SinglePolygonsAndEmptyLists) {
  IPtr<IKVPolygonList> contours = PolygonHelper()->GetContours(makePolygons({{{0, 0}, {3, 0}, {0, 2}}}));
  ASSERT_EQ(contours->GetCount(), 1);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 2}, {3, 0}}));

  IPtr<IKVPolygonList> segment = makePolygons({{{0, 0}, {3, 0}}});
  contours = PolygonHelper()->GetContours(segment);
  ASSERT_EQ(contours->GetCount(), 1);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {3, 0}}));
  EXPECT_FALSE(SameObject(contours->GetItem(0)->GetPoints()->GetItem(0), segment->GetItem(0)->GetPoints()->GetItem(0)));

  EXPECT_EQ(PolygonHelper()->GetContours(Make<TKVPolygonList>())->GetCount(), 0);
  EXPECT_EQ(PolygonHelper()->GetContours(nullptr)->GetCount(), 0);
  // One polygon given twice: every side is common.
  TSharedPoints pts({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(PolygonHelper()->GetContours(listOf({pts.polygon({0, 1, 2}), pts.polygon({0, 1, 2})}))->GetCount(), 0);
}

TEST(PolygonContourSolver, FourSquaresAroundACorner) {
  // 3x3 grid of points, index 3 * row + column.
  TCoords grid;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.push_back({c, r});
  TSharedPoints pts(grid);
  IPtr<IKVPolygonList> contours = PolygonHelper()->GetContours(listOf(
      {pts.polygon({0, 1, 4, 3}), pts.polygon({1, 2, 5, 4}), pts.polygon({3, 4, 7, 6}), pts.polygon({4, 5, 8, 7})}));
  ASSERT_EQ(contours->GetCount(), 1);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}));
}

TEST(PolygonContourSolver, SquaresTouchingAtACornerGiveTwoContours) {
  // 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1) 4 (2,1) 5 (2,2) 6 (1,2)
  TSharedPoints pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 2}, {1, 2}});
  IPtr<IKVPolygonList> contours =
      PolygonHelper()->GetContours(listOf({pts.polygon({0, 1, 2, 3}), pts.polygon({2, 4, 5, 6})}));
  ASSERT_EQ(contours->GetCount(), 2);
  EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(coordsOf(contours->GetItem(1)), (TCoords{{1, 1}, {1, 2}, {2, 2}, {2, 1}}));
}

// Where parts of the union touch at one point, the walk used to take the first unused line at the shared
// node, which could lead into the other part against its direction: one figure-8 contour with a lobe walked
// backwards and a shoelace area below the union's. Each contour must be simple (no point object twice) and
// the signed areas must sum to minus the union's area (clockwise contours of counter-clockwise pieces).
namespace {

void expectSimpleContoursOfArea(const IPtr<IKVPolygonList>& Pieces, double SignedArea, const std::string& Name) {
  EXPECT_NEAR(signedAreaSum(PolygonHelper()->GetContours(Pieces), true, Name), SignedArea, 1e-9) << Name;
}

// The same pieces walked the other way round (sharing their point objects).
IPtr<IKVPolygonList> reversed(const IPtr<IKVPolygonList>& Pieces) {
  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  for (int32_t i = 0; i < Pieces->GetCount(); ++i) {
    std::vector<IPtr<IKVPoint>> vertices = Pieces->GetItem(i)->GetPoints()->ToArray();
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) polygon->GetPoints()->Add(*it);
    result->Add(polygon);
  }
  return result;
}

}  // namespace

TEST(PolygonContourSolver, FigureEightContourWalksNoLobeBackwards) {
  std::vector<TCoords> rectangles = {rectangle(10, 3, 18, 8), rectangle(9, 7, 12, 12), rectangle(7, 4, 9, 7)};
  std::sort(rectangles.begin(), rectangles.end());
  do {
    IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(makePolygons(rectangles), nullptr, 0.001);
    ASSERT_TRUE(pieces);
    // 40 + 15 + 6 less the overlap of 2 of the first two; clockwise pieces give counter-clockwise contours.
    expectSimpleContoursOfArea(pieces, -59, "counter-clockwise pieces");
    expectSimpleContoursOfArea(reversed(pieces), 59, "clockwise pieces");
    EXPECT_EQ(PolygonHelper()->GetContours(pieces)->GetCount(), 2);
  } while (std::next_permutation(rectangles.begin(), rectangles.end()));
}

// Random unions of lattice rectangles, overlaid first: corners touching, holes touching the outline at a
// point, and strips; the union's area is counted in unit cells.
TEST(PolygonContourSolver, FigureEightContourWalksNoLobeBackwardsOnRandomRectangles) {
  std::mt19937 random(113);
  for (int run = 0; run < 300; ++run) {
    std::vector<TCoords> rectangles;
    const int count = 2 + int(random() % 5);
    for (int i = 0; i < count; ++i) {
      const int x = int(random() % 6), y = int(random() % 6);
      rectangles.push_back(rectangle(x, y, x + 1 + int(random() % 3), y + 1 + int(random() % 3)));
    }
    int cells = 0;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) {
        bool covered = false;
        for (const TCoords& r : rectangles) covered = covered || insideByRay(r, x + 0.5, y + 0.5);
        cells += covered ? 1 : 0;
      }
    IPtr<IKVPolygonList> pieces = PolygonHelper()->CrossPolygons(makePolygons(rectangles), nullptr, 0.001);
    ASSERT_TRUE(pieces);
    expectSimpleContoursOfArea(pieces, -cells, "run " + std::to_string(run));
    expectSimpleContoursOfArea(reversed(pieces), cells, "reversed, run " + std::to_string(run));
  }
}

TEST(PolygonContourSolver, VertexObjectRepeatedInARowGivesNoExtraContour) {
  // The same point object twice in a row (or first and last) makes a side from a node to itself; it bounds
  // nothing and used to be left over as a contour that cannot close.
  TSharedPoints pts({{0, 0}, {1, 0}, {0, 1}});
  for (const std::vector<int>& vertices : {std::vector<int>{0, 1, 1, 2}, std::vector<int>{0, 1, 2, 0}}) {
    IPtr<IKVPolygonList> contours = PolygonHelper()->GetContours(listOf({pts.polygon(vertices)}));
    ASSERT_EQ(contours->GetCount(), 1);
    EXPECT_EQ(coordsOf(contours->GetItem(0)), (TCoords{{0, 0}, {0, 1}, {1, 0}}));
  }
}

TEST(PolygonContourSolver, SidesThatDoNotCloseRaise) {
  // Three triangles on one side: its ends keep three lines each.
  TSharedPoints pts({{0, 0}, {1, 0}, {0.5, 1}, {0.5, -1}, {0.5, 2}});
  try {
    PolygonHelper()->GetContours(listOf({pts.polygon({0, 1, 2}), pts.polygon({1, 0, 3}), pts.polygon({0, 1, 4})}));
    FAIL() << "no error";
  } catch (const ECEInvalidValue& e) {
    EXPECT_NE(std::string(e.what()).find("TPolygonContourSolver.GetContourByLineGroup"), std::string::npos);
  }
}

// The groups in first-reach order against the enumeration of all simple paths from each seed.
TEST(PolygonContourSolver, DepthFirstGroupsMatchThePathEnumeration) {
  std::mt19937 random(11);
  for (int run = 0; run < 200; ++run) {
    const int nodes = 3 + run % 5;
    std::vector<TLineRec> lines;
    const int count = 2 + int(random() % 7);
    for (int l = 0; l < count; ++l) {
      const int a = int(random() % nodes), b = int(random() % nodes);
      if (a != b) lines.push_back(TLineRec::Make(a, b));
    }
    // Reference: neighbours as the solver lists them, groups by enumerating simple paths.
    std::vector<std::vector<int32_t>> neighbors(lines.size());
    for (int node = 0; node < nodes; ++node) {
      std::vector<int32_t> at;
      for (size_t l = 0; l < lines.size(); ++l)
        if (lines[l].Point1Index == node || lines[l].Point2Index == node) at.push_back(int32_t(l));
      for (int32_t l1 : at)
        for (int32_t l2 : at)
          if (l1 != l2 && std::find(neighbors[size_t(l1)].begin(), neighbors[size_t(l1)].end(), l2) ==
                              neighbors[size_t(l1)].end())
            neighbors[size_t(l1)].push_back(l2);
    }
    std::vector<std::vector<int32_t>> expected;
    std::vector<bool> grouped(lines.size(), false);
    for (size_t seed = 0; seed < lines.size(); ++seed) {
      if (grouped[seed]) continue;
      std::vector<int32_t> group{int32_t(seed)};
      std::vector<int32_t> path{int32_t(seed)};
      std::function<void()> enumerate = [&]() {
        for (int32_t n : neighbors[size_t(path.back())]) {
          if (std::find(path.begin(), path.end(), n) != path.end()) continue;
          if (std::find(group.begin(), group.end(), n) == group.end()) group.push_back(n);
          path.push_back(n);
          enumerate();
          path.pop_back();
        }
      };
      enumerate();
      for (int32_t l : group) grouped[size_t(l)] = true;
      expected.push_back(group);
    }
    ASSERT_EQ(TPolygonContourSolver::GetLineGroups(lines, nodes), expected) << "run " << run;
  }
}

namespace {

// Says stop at its StopAt-th question and counts the questions.
struct TStopAtQuestion final : TStopQuery {
  explicit TStopAtQuestion(int64_t N) : StopAt(N) {}
  bool IsStopNow() const override { return ++Asked >= StopAt; }
  int64_t StopAt;
  mutable int64_t Asked = 0;
};

// The overlay of a plate crossed by a grid of linear loads, at the site: 40 x 40 lines make 1 681 pieces.
IPtr<IKVPolygonList> overlayOfGrid(TPolygonCrossSolver& Solver) {
  const double x0 = 512345.25, y0 = 6012345.75, size = 100;
  IPtr<IKVLineList> lines = Make<TKVLineList>();
  for (int k = 1; k <= 40; ++k) {
    const double t = size * k / 41;
    lines->AddNew(x0 + t, y0 - 1, x0 + t, y0 + size + 1);
    lines->AddNew(x0 - 1, y0 + t, x0 + size + 1, y0 + t);
  }
  Solver.SetEps(0.001);
  return Solver.Solve(makePolygons({{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}}), lines);
}

}  // namespace

// The overlay of the calculation's geometry never asked for the stop: a plate crossed by thousands of linear loads
// kept a stopped calculation running until its overlay was done. It asks between pairs of edges and between
// faces now, and a stop gives no pieces.
TEST(PolygonCrossSolver, OverlayOfManyLoadsWasDeafToTheStop) {
  TPolygonCrossSolver solver;
  TStopAtQuestion never(int64_t(1) << 40);
  solver.SetStop(&never);
  const IPtr<IKVPolygonList> pieces = overlayOfGrid(solver);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(pieces->GetCount(), 41 * 41);
  EXPECT_FALSE(solver.IsStopped());
  // Asked at least once per piece traced (and per pair of crossing edges split before that).
  EXPECT_GE(never.Asked, 41 * 41);
  for (const int64_t at : {int64_t(1), int64_t(100), never.Asked / 2, never.Asked}) {
    TStopAtQuestion stop(at);
    solver.SetStop(&stop);
    EXPECT_FALSE(overlayOfGrid(solver)) << at;
    EXPECT_TRUE(solver.IsStopped()) << at;
    EXPECT_EQ(stop.Asked, at) << "no question after the one that said stop";
  }
  solver.SetStop(nullptr);
  ASSERT_TRUE(overlayOfGrid(solver));
  EXPECT_FALSE(solver.IsStopped());
}
