// The results mesh of a calculation area, its sides and the integer array and stress records the solvers share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Helper.Arrays.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Results.Mesh.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A mesh over these nodes and triangles (surface coefficients 1).
IPtr<TResultsMesh> makeMesh(const std::vector<TLPoint>& Points, const std::vector<TMeshElem>& Elems) {
  return Make<TResultsMesh>(1.5, std::make_shared<std::vector<TLPoint>>(Points),
                            std::make_shared<std::vector<double>>(Points.size(), 1.0),
                            std::make_shared<std::vector<TMeshElem>>(Elems), std::make_shared<std::vector<int32_t>>());
}

std::vector<int32_t> nodesOf(IResultsMeshSide& Side) {
  std::vector<int32_t> r;
  for (int32_t i = 0; i < Side.GetNodeCount(); ++i) r.push_back(Side.GetNodeIndex(i));
  return r;
}

}  // namespace

TEST(ResultsMesh, NewMeshIsEmptyAtNaNLevel) {
  auto mesh = Make<TResultsMesh>();
  EXPECT_TRUE(std::isnan(mesh->GetZ()));
  EXPECT_EQ(mesh->GetPointCount(), 0);
  EXPECT_EQ(mesh->GetElemCount(), 0);
  EXPECT_EQ(mesh->GetSideCount(), 0);
  EXPECT_EQ(mesh->GetSpecialVertexCount(), 0);
  EXPECT_EQ(mesh->GetPointArray(), nullptr);
  EXPECT_EQ(mesh->GetElemArray(), nullptr);
  EXPECT_EQ(mesh->GetElemIndexByPoint(0, 0), -1);
}

// Two triangles sharing the edge (1,0)-(0,1); the second lies on the other side.
TEST(ResultsMesh, ElemIndexByPointGivesTheFirstTriangleThatHoldsThePoint) {
  auto mesh = makeMesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {1, 3, 2}});
  EXPECT_EQ(mesh->GetElemIndexByPoint(0.5, 0.5), 0);   // on the shared edge
  EXPECT_EQ(mesh->GetElemIndexByPoint(0.9, 0.9), 1);   // inside the second
  EXPECT_EQ(mesh->GetElemIndexByPoint(1, 0), 0);       // a node of both
  EXPECT_EQ(mesh->GetElemIndexByPoint(1, 1), 1);       // a node of the second only
  EXPECT_EQ(mesh->GetElemIndexByPoint(2, 2), -1);      // outside
  EXPECT_EQ(mesh->GetElemIndexByPoint(NaN, 0), -1);
  // At site coordinates the same.
  const double x0 = 512345.6, y0 = 6123456.7;
  auto site = makeMesh({{x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}}, {{0, 1, 2}, {1, 3, 2}});
  EXPECT_EQ(site->GetElemIndexByPoint(x0 + 0.5, y0 + 0.5), 0);
  EXPECT_EQ(site->GetElemIndexByPoint(x0 + 0.9, y0 + 0.9), 1);
}

TEST(ResultsMesh, SecondConstructorKeepsTheCallersArrays) {
  auto points = std::make_shared<std::vector<TLPoint>>(std::vector<TLPoint>{{0, 0}, {1, 0}, {0, 1}});
  auto elems = std::make_shared<std::vector<TMeshElem>>(std::vector<TMeshElem>{{0, 1, 2}});
  auto ids = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{2});
  auto mesh = Make<TResultsMesh>(7.0, points, std::make_shared<std::vector<double>>(3, 1.0), elems, ids);
  EXPECT_EQ(mesh->GetZ(), 7.0);
  EXPECT_EQ(mesh->GetPointArray(), points->data());
  EXPECT_EQ(mesh->GetElemArray(), elems->data());
  mesh->GetPointArray()[1].X = 4;
  EXPECT_EQ((*points)[1].X, 4);
  EXPECT_EQ(mesh->GetSpecialVertexID(0), 2);
  // Growing gives the mesh an array of its own; the caller's keeps its length.
  mesh->SetPointCount(5);
  EXPECT_EQ(points->size(), 3u);
  EXPECT_EQ(mesh->GetPointCount(), 5);
}

TEST(ResultsMesh, CountsKeepEntriesAndAddZeros) {
  auto mesh = makeMesh({{1, 2}, {3, 4}, {5, 6}}, {{0, 1, 2}});
  mesh->SetSurfaceCoef(2, 0.25);
  mesh->SetPointCount(5);
  ASSERT_EQ(mesh->GetPointCount(), 5);
  EXPECT_EQ(mesh->GetPoint(2).X, 5);
  EXPECT_EQ(mesh->GetSurfaceCoef(2), 0.25);
  for (int32_t i : {3, 4}) {
    EXPECT_EQ(mesh->GetPoint(i).X, 0);
    EXPECT_EQ(mesh->GetPoint(i).Y, 0);
    EXPECT_EQ(mesh->GetSurfaceCoef(i), 0);
  }
  mesh->SetElemCount(2);
  EXPECT_EQ(mesh->GetElem(1).Point1Index, 0);
  EXPECT_EQ(mesh->GetElem(1).Point3Index, 0);
  EXPECT_EQ(mesh->GetElem(0).Point3Index, 2);
  mesh->SetSpecialVertexCount(2);
  mesh->SetSpecialVertexID(1, 4);
  EXPECT_EQ(mesh->GetSpecialVertexID(1), 4);
  EXPECT_THROW(mesh->SetPointCount(-1), ECEInvalidValue);
}

TEST(ResultsMesh, SideCountAddsEmptySidesAndDeletesTheTail) {
  auto mesh = Make<TResultsMesh>();
  mesh->SetSideCount(2);
  ASSERT_EQ(mesh->GetSideCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    IPtr<IResultsMeshSide> side = mesh->GetSide(i);
    EXPECT_EQ(side->GetPolygonIndex(), -1);
    EXPECT_EQ(side->GetPoint1Index(), -1);
    EXPECT_EQ(side->GetPoint2Index(), -1);
    EXPECT_EQ(side->GetNodeCount(), 0);
  }
  IPtr<IResultsMeshSide> first = mesh->GetSide(0);
  mesh->SetSideCount(1);
  EXPECT_EQ(mesh->GetSideCount(), 1);
  EXPECT_TRUE(SameObject(mesh->GetSide(0), first));
  mesh->SetSideCount(0);
  EXPECT_EQ(mesh->GetSideCount(), 0);
  EXPECT_THROW(mesh->GetSide(0), EArgumentOutOfRangeException);
}

TEST(ResultsMeshSide, NodeCountAddsMinusOne) {
  auto side = Make<TResultsMeshSide>();
  side->SetNodeCount(2);
  side->SetNodeIndex(0, 7);
  side->SetNodeIndex(1, 8);
  side->SetNodeCount(4);
  EXPECT_EQ(nodesOf(*side), (std::vector<int32_t>{7, 8, -1, -1}));
  side->SetNodeCount(1);
  EXPECT_EQ(nodesOf(*side), (std::vector<int32_t>{7}));
}

TEST(ResultsMeshSide, InsertNodeBetweenNeighbours) {
  struct Case {
    std::vector<int32_t> Nodes;
    int32_t Node1, Node2;
    bool Result;
    std::vector<int32_t> After;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, 2, true, {1, 9, 2, 3}},    // Node2 after Node1
      {{1, 2, 3}, 2, 1, true, {1, 9, 2, 3}},    // Node2 before Node1
      {{1, 2, 3}, 3, 1, true, {1, 2, 3, 9}},    // after the last comes the first
      {{1, 2, 3}, 1, 3, true, {1, 2, 3, 9}},    // before the first comes the last
      {{1, 2, 3, 4}, 1, 3, true, {1, 2, 3, 4}}, // not a neighbour: nothing inserted
      {{1, 2, 3}, 5, 1, false, {1, 2, 3}},      // Node1 not on the side
      {{}, 1, 2, false, {}},
      {{4, 1, 4, 2}, 4, 2, true, {4, 1, 4, 2, 9}},  // the first occurrence of Node1 counts
  };
  for (const Case& c : cases) {
    auto side = Make<TResultsMeshSide>();
    side->SetNodeCount(int32_t(c.Nodes.size()));
    for (size_t i = 0; i < c.Nodes.size(); ++i) side->SetNodeIndex(int32_t(i), c.Nodes[i]);
    EXPECT_EQ(side->InsertNode(c.Node1, c.Node2, 9), c.Result) << c.Node1 << " " << c.Node2;
    EXPECT_EQ(nodesOf(*side), c.After) << c.Node1 << " " << c.Node2;
  }
}

TEST(ResultsMesh, ClearEmptyElemsDropsOnlyDegenerateTriangles) {
  // Triangle 1 has three nodes on one line; triangle 3 repeats a node.
  auto mesh = makeMesh({{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}},
                       {{0, 1, 2}, {0, 1, 3}, {1, 4, 2}, {1, 1, 4}, {1, 3, 4}});
  mesh->ClearEmptyElems();
  ASSERT_EQ(mesh->GetElemCount(), 3);
  EXPECT_EQ(mesh->GetElem(0).Point3Index, 2);
  EXPECT_EQ(mesh->GetElem(1).Point2Index, 4);  // {1, 4, 2} moved down to 1
  EXPECT_EQ(mesh->GetElem(2).Point2Index, 3);  // {1, 3, 4} moved down to 2
  EXPECT_EQ(mesh->GetPointCount(), 5);
  TMeshElem* before = mesh->GetElemArray();
  mesh->ClearEmptyElems();  // nothing degenerate left: nothing changes
  EXPECT_EQ(mesh->GetElemArray(), before);
  EXPECT_EQ(mesh->GetElemCount(), 3);
}

// A triangle is empty by the shared flatness test, relative to its size: a sound triangle of 1 µm sides (area
// 5e-13 m²) stays, and a row of three nodes on a slanted line at the site, straight only up to rounding (its
// Heron area there is well above 1e-12 m²), goes.
TEST(ResultsMesh, ClearEmptyElemsKeepsASmallSoundTriangleAndDropsARowAtTheSite) {
  auto small = makeMesh({{0, 0}, {1e-6, 0}, {0, 1e-6}, {1, 1}}, {{0, 1, 2}, {1, 3, 2}});
  small->ClearEmptyElems();
  EXPECT_EQ(small->GetElemCount(), 2);
  int32_t dropped = 0, rows = 0;
  for (int k = 0; k < 20; ++k) {
    const double x0 = 512345.678, y0 = 6012345.912, turn = 0.1 + 0.07 * k;
    const TLPoint a{x0, y0}, b{x0 + 17 * std::cos(turn), y0 + 17 * std::sin(turn)};
    const TLPoint c{a.X + 0.37 * (b.X - a.X), a.Y + 0.37 * (b.Y - a.Y)};
    auto mesh = makeMesh({a, b, c, {x0, y0 + 20}}, {{0, 1, 3}, {0, 2, 1}});
    rows += 1;
    mesh->ClearEmptyElems();
    dropped += mesh->GetElemCount() == 1;
  }
  EXPECT_EQ(dropped, rows);
}

// A point that a snap puts on a side of a triangle at the site (a combination of the side's ends) lies off it
// by rounding; the search finds the triangle by the shared tests, not by an exact sign.
TEST(ResultsMesh, ElemIndexByPointFindsAPointSnappedOnASideAtTheSite) {
  std::mt19937 random(8603);
  std::uniform_real_distribution<double> unit(0, 1);
  int32_t found = 0, total = 0;
  for (int k = 0; k < 200; ++k) {
    const double x0 = 512345.678, y0 = 6012345.912, turn = 2 * M_PI * unit(random);
    const TLPoint a{x0 + 3 * std::cos(turn), y0 + 3 * std::sin(turn)};
    const TLPoint b{x0 + 5 * std::cos(turn + 2.1), y0 + 5 * std::sin(turn + 2.1)};
    const TLPoint c{x0 + 4 * std::cos(turn + 4.0), y0 + 4 * std::sin(turn + 4.0)};
    auto mesh = makeMesh({a, b, c}, {{0, 1, 2}});
    const double t = unit(random);
    const TLPoint p{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
    ++total;
    found += mesh->GetElemIndexByPoint(p.X, p.Y) == 0;
  }
  EXPECT_EQ(found, total);
}

TEST(ResultsMesh, ElemsOfNodeAndElemInPolygon) {
  auto mesh = makeMesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 3}}, {{0, 1, 2}, {1, 3, 2}, {3, 4, 1}});
  IPtr<IMeshElemList> ofNode1 = mesh->GetElemsOfNode(1);
  ASSERT_EQ(ofNode1->GetCount(), 3);
  EXPECT_EQ(ofNode1->GetItem(1).Point2Index, 3);
  EXPECT_EQ(mesh->GetElemsOfNode(0)->GetCount(), 1);
  EXPECT_EQ(mesh->GetElemsOfNode(9)->GetCount(), 0);
  EXPECT_TRUE(TMeshElemHelper::HasPointIndex(mesh->GetElem(2), 4));
  EXPECT_FALSE(TMeshElemHelper::HasPointIndex(mesh->GetElem(2), 0));

  auto square = Make<TKVPolygon>();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) square->GetPoints()->AddNew(x, y);
  EXPECT_TRUE(mesh->IsElemInPolygon(0, square));   // nodes on the boundary count
  EXPECT_TRUE(mesh->IsElemInPolygon(1, square));
  EXPECT_FALSE(mesh->IsElemInPolygon(2, square));  // node 4 outside
}

// A triangle at site coordinates, its outline with a repeated corner, meshed as a fan round its centre from
// nodes put on its sides by interpolation: every element lies in it, though the nodes on the slanting sides lie
// on them only up to rounding; a node 1 cm outside keeps its element out.
TEST(ResultsMesh, ElemsWithNodesOnSlantingSidesAtSiteCoordinatesAreInThePolygon) {
  const double x0 = 512310, y0 = 6012410;
  const std::pair<double, double> corners[] = {{x0, y0}, {x0 + 12, y0}, {x0 + 6, y0 + 8}};
  auto outline = Make<TKVPolygon>();
  for (int k : {0, 1, 1, 2}) outline->GetPoints()->AddNew(corners[k].first, corners[k].second);
  std::vector<TLPoint> points{TLPoint::Make(x0 + 6, y0 + 8.0 / 3)};  // the centre
  constexpr int steps = 7;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < steps; ++k) {
      const double t = double(k) / steps;
      const auto& [ax, ay] = corners[c];
      const auto& [bx, by] = corners[(c + 1) % 3];
      points.push_back(TLPoint::Make(ax + (bx - ax) * t, ay + (by - ay) * t));
    }
  std::vector<TMeshElem> elems;
  const int32_t ring = 3 * steps;
  for (int32_t k = 0; k < ring; ++k) elems.push_back(TMeshElem::Make(0, 1 + k, 1 + (k + 1) % ring));
  auto mesh = makeMesh(points, elems);
  for (int32_t e = 0; e < mesh->GetElemCount(); ++e) EXPECT_TRUE(mesh->IsElemInPolygon(e, outline)) << e;
  // The rounding this guards against is there: nodes of the slanting sides lie off their sides' lines.
  int32_t offLine = 0;
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k < steps; ++k) {
      const TLPoint& p = points[size_t(1 + c * steps + k)];
      const auto& [ax, ay] = corners[c];
      const auto& [bx, by] = corners[(c + 1) % 3];
      offLine += common::exactOrient({ax, ay}, {bx, by}, {p.X, p.Y}) != 0;
    }
  EXPECT_GT(offLine, 0);

  // Node 11 (on the slanting side from the second corner) moved 1 cm out along the side's normal: the two
  // elements at it are out, their neighbours stay in.
  auto moved = points;
  moved[11] = TLPoint::Make(moved[11].X + 0.008, moved[11].Y + 0.006);
  auto outside = makeMesh(moved, elems);
  EXPECT_FALSE(outside->IsElemInPolygon(9, outline));
  EXPECT_FALSE(outside->IsElemInPolygon(10, outline));
  EXPECT_TRUE(outside->IsElemInPolygon(8, outline));
  EXPECT_TRUE(outside->IsElemInPolygon(11, outline));
}

TEST(ResultsMesh, GeometricDataOfOneTriangle) {
  auto mesh = makeMesh({{0, 0}, {3, 0}, {0, 3}}, {{0, 2, 1}});
  double a = 0, sx = 0, sy = 0;
  EXPECT_TRUE(mesh->GetGeometricDataOf(0, a, sx, sy));
  EXPECT_DOUBLE_EQ(a, 4.5);  // never negative, whatever the orientation
  EXPECT_DOUBLE_EQ(sx, 4.5);
  EXPECT_DOUBLE_EQ(sy, 4.5);
}

// Over a random triangulation of a convex polygon the elements' areas and static moments add up to the
// polygon's, by the shoelace formulas (computed in extended precision about a local origin).
TEST(ResultsMesh, GeometricDataSumsToTheShoelaceValuesOfThePolygon) {
  std::mt19937 random(20261214);
  for (int32_t round = 0; round < 40; ++round) {
    const bool isSite = round % 2 == 1;
    const double x0 = isSite ? 512345.25 : 0, y0 = isSite ? 6123456.5 : 0;
    std::uniform_real_distribution<double> radius(2, 30), angleStep(0.2, 1.0);
    // A convex polygon: points on an ellipse at increasing angles.
    std::vector<TLPoint> points;
    for (double angle = 0; angle < 2 * std::numbers::pi - 0.2; angle += angleStep(random))
      points.push_back({x0 + 25 * std::cos(angle), y0 + 15 * std::sin(angle)});
    const int32_t n = int32_t(points.size());
    // A random triangulation: a fan from a random vertex, each triangle in a random orientation, plus an
    // inner node splitting one triangle into three.
    std::uniform_int_distribution<int32_t> pick(0, n - 1);
    const int32_t apex = pick(random);
    std::vector<TMeshElem> elems;
    for (int32_t k = 1; k + 1 < n; ++k) {
      const int32_t b = (apex + k) % n, c = (apex + k + 1) % n;
      elems.push_back(random() % 2 ? TMeshElem{apex, b, c} : TMeshElem{c, b, apex});
    }
    const TMeshElem split = elems[size_t(random() % elems.size())];
    const TLPoint p1 = points[size_t(split.Point1Index)], p2 = points[size_t(split.Point2Index)],
                  p3 = points[size_t(split.Point3Index)];
    points.push_back({(p1.X + p2.X + p3.X) / 3, (p1.Y + p2.Y + p3.Y) / 3});
    std::erase_if(elems, [&](const TMeshElem& e) { return e.Point1Index == split.Point1Index &&
                                                          e.Point2Index == split.Point2Index; });
    elems.push_back({split.Point1Index, split.Point2Index, n});
    elems.push_back({split.Point2Index, split.Point3Index, n});
    elems.push_back({split.Point3Index, split.Point1Index, n});
    std::shuffle(elems.begin(), elems.end(), random);
    auto mesh = makeMesh(points, elems);

    double area = 0, sx = 0, sy = 0;
    for (int32_t i = 0; i < mesh->GetElemCount(); ++i) {
      double a, x, y;
      mesh->GetGeometricDataOf(i, a, x, y);
      area += a;
      sx += x;
      sy += y;
    }
    long double a2 = 0, mx = 0, my = 0;  // about the local origin (x0, y0)
    for (int32_t i = 0; i < n; ++i) {
      const long double xa = (long double)points[size_t(i)].X - x0, ya = (long double)points[size_t(i)].Y - y0;
      const long double xb = (long double)points[size_t((i + 1) % n)].X - x0,
                        yb = (long double)points[size_t((i + 1) % n)].Y - y0;
      const long double cross = xa * yb - xb * ya;
      a2 += cross;
      mx += cross * (ya + yb);
      my += cross * (xa + xb);
    }
    const long double polygonArea = a2 / 2;
    const long double polygonSx = mx / 6 + polygonArea * y0, polygonSy = my / 6 + polygonArea * x0;
    EXPECT_NEAR(area, double(polygonArea), 1e-9 * double(polygonArea)) << "round " << round;
    EXPECT_NEAR(sx, double(polygonSx), 1e-9 * std::fabs(double(polygonSx))) << "round " << round;
    EXPECT_NEAR(sy, double(polygonSy), 1e-9 * std::fabs(double(polygonSy))) << "round " << round;
  }
}

TEST(ResultsRecords, IntegerArrayOperations) {
  std::vector<int32_t> a{7, 8};
  EXPECT_TRUE(TArrayHelper<int32_t>::AddElemToArray(a, 5, 0));
  EXPECT_EQ(a, (std::vector<int32_t>{5, 7, 8}));
  a = {7, 8};
  EXPECT_TRUE(TArrayHelper<int32_t>::AddElemToArray(a, 5, 5));
  EXPECT_EQ(a, (std::vector<int32_t>{7, 8, 5}));
  a = {7, 8};
  EXPECT_TRUE(TArrayHelper<int32_t>::AddElemToArray(a, 5, -1));
  EXPECT_EQ(a, (std::vector<int32_t>{7, 8, 5}));
  a = {7, 8};
  EXPECT_FALSE(TArrayHelper<int32_t>::AddElemToArray(a, 5, -2));
  EXPECT_EQ(a, (std::vector<int32_t>{7, 8}));
  EXPECT_TRUE(TArrayHelper<int32_t>::AddArrayToArray(a, {}));
  EXPECT_TRUE(TArrayHelper<int32_t>::AddArrayToArray(a, {1, 2}));
  EXPECT_EQ(a, (std::vector<int32_t>{7, 8, 1, 2}));
  EXPECT_TRUE(TArrayHelper<int32_t>::DeleteElem(a, 1));
  EXPECT_FALSE(TArrayHelper<int32_t>::DeleteElem(a, 3));
  EXPECT_FALSE(TArrayHelper<int32_t>::DeleteElem(a, -1));
  EXPECT_EQ(TArrayHelper<int32_t>::GetReversedArray(a), (std::vector<int32_t>{2, 1, 7}));
}

TEST(ResultsRecords, StressAndLoadRecords) {
  EXPECT_EQ(TStressRec::Make(-3, 1).GetSigma(), 0);
  EXPECT_EQ(TStressRec::Make(2, 1).GetSigma(), 3);
  EXPECT_TRUE(std::isnan(TStressRec::Make(NaN, 1).GetSigma()));
  const TLoadElem e = TLoadElem::Make(4, 1, 2, 3, 10, 100, 200, 300);
  EXPECT_EQ(e.PlateIndex, 4);
  EXPECT_EQ(e.Pressure3, 300);
  EXPECT_TRUE(e.HasPointIndex(3));
  EXPECT_FALSE(e.HasPointIndex(4));  // the plate index is not a node
  const TResultsLinearLoadRec r = TResultsLinearLoadRec::Make(5, {1, 2}, {3, 4}, {0.5, 0.5, 0}, {0, 0.5, 0.5}, 10, 20,
                                                              2.5, -1);
  EXPECT_EQ(r.ElemID, 5);
  EXPECT_EQ(r.CrossP2.Y, 4);
  EXPECT_EQ(r.CrossB2.L3, 0.5);
  EXPECT_EQ(r.Value2, 20);
  EXPECT_EQ(r.Len, 2.5);
  EXPECT_EQ(r.Bound, -1);
}
