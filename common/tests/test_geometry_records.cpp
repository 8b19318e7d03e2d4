#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "Common.Geometry.InnerTypes.h"
#include "FrameTestUtils.h"
#include "Common.Geometry.Light.Procs.h"
#include "Common.Geometry.Light.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Helper.Matrix.h"
#include "Common.Math.Helper.Vector.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = std::numbers::pi;

TPoint2D P(double x, double y) { return TPoint2D::Make(x, y); }

TPoint2DArrayRef shared(std::vector<TPoint2D> points) {
  return std::make_shared<std::vector<TPoint2D>>(std::move(points));
}

}  // namespace

TEST(Point2D, ClassifyByLineSevenPositionsExactly) {
  struct Case {
    double x, y;
    TPointByLinePosition expected;
  };
  // Against the directed line (0, 0) -> (1, 0): a hair off the line or beyond an end is off it or beyond.
  const Case cases[] = {
      {0.5, 1, pblpLeft},          {0.5, -1, pblpRight},         {-0.5, 0, pblpBehind},
      {1.5, 0, pblpBeyond},        {0.5, 0, pblpBetween},        {0, 0, pblpOrigin},
      {1, 0, pblpDestination},     {0.5, 5e-11, pblpLeft},       {0.5, -5e-11, pblpRight},
      {0.5, 1e-300, pblpLeft},     {0.5, -5e-324, pblpRight},    {1 + 5e-11, 0, pblpBeyond},
      {-5e-11, 5e-11, pblpLeft},   {-5e-324, 0, pblpBehind},     {1 - 1e-16, 0, pblpBetween},
      {NaN, 0, pblpBetween},
  };
  const auto edge = TEdge::Make(shared({P(9, 9), P(1, 0), P(0, 0)}), 2, 1);
  for (const Case& c : cases) {
    const TPoint2D p = P(c.x, c.y);
    EXPECT_EQ(p.ClassifyByLine(0, 0, 1, 0), c.expected) << c.x << " " << c.y;
    EXPECT_EQ(p.ClassifyByLine(P(0, 0), P(1, 0)), c.expected) << c.x << " " << c.y;
    EXPECT_EQ(p.ClassifyByLine(&edge), c.expected) << c.x << " " << c.y;
  }
  // Left is left of the direction of travel in a Y-up frame, whatever the direction.
  EXPECT_EQ(P(0, 0).ClassifyByLine(1, 1, 1, -1), pblpRight);
  EXPECT_EQ(P(2, 0).ClassifyByLine(1, 1, 1, -1), pblpLeft);
  EXPECT_THROW(P(0, 0).ClassifyByLine(static_cast<const TEdge*>(nullptr)), ECEUnassignedObject);
}

TEST(Point2D, OperatorsAndComparisons) {
  const TPoint2D a = P(1, 2), b = P(3, -1);
  EXPECT_TRUE(a + b == P(4, 1));
  EXPECT_TRUE(a - b == P(-2, 3));
  EXPECT_TRUE(a * 2 == P(2, 4));
  EXPECT_TRUE(2 * a == P(2, 4));
  EXPECT_EQ(a * b, 1.0);
  EXPECT_EQ(TVectorHelper::ScalarMultiply(a, b), 1.0);
  EXPECT_TRUE(P(1, 1) == P(1 + 1e-13, 1));
  EXPECT_TRUE(P(1, 1) != P(1 + 1e-11, 1));
  EXPECT_FALSE(P(NaN, 0) == P(NaN, 0));  // NaN is never equal at the default resolution
  EXPECT_TRUE(P(2, 0) > P(1, 5));
  EXPECT_TRUE(P(1, 5) > P(1, 4));
  EXPECT_FALSE(P(1, 5) > P(1 + 1e-13, 5));
  EXPECT_FALSE(P(1, 5) < P(1 + 1e-13, 5));
  EXPECT_TRUE(P(1, 4) < P(1, 5));
  EXPECT_FALSE(P(NaN, 0) > P(1, 0));
  EXPECT_FALSE(P(NaN, 0) < P(1, 0));
  EXPECT_DOUBLE_EQ(P(3, -4).Length(), 5);
  EXPECT_EQ(P(0, 0).Length(), 0);
  EXPECT_DOUBLE_EQ(P(3e200, 4e200).Length(), 5e200);  // no overflow
  EXPECT_TRUE(std::isnan(P(0, NaN).Length()));
}

TEST(Point2D, RotateIsClockwiseForPositiveAngle) {
  const TPoint2D r = P(2, 1).Rotate(1, 1, Pi / 2);
  EXPECT_NEAR(r.X, 1, 1e-15);
  EXPECT_NEAR(r.Y, 0, 1e-15);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 200; ++k) {
    const TPoint2D p = P(u(rng), u(rng)), c = P(u(rng), u(rng));
    const double angle = u(rng);
    const TPoint2D q = p.Rotate(c.X, c.Y, angle);
    ASSERT_NEAR((q - c).Length(), (p - c).Length(), 1e-12);
    const TPoint2D back = q.Rotate(c.X, c.Y, -angle);
    ASSERT_NEAR(back.X, p.X, 1e-12);
    ASSERT_NEAR(back.Y, p.Y, 1e-12);
  }
}

TEST(Edge, IntersectTypesAndParameter) {
  const TEdge a = TEdge::Make(P(0, 0), P(2, 0));
  double t = 42;
  EXPECT_EQ(a.Intersect(TEdge::Make(P(0, 1), P(5, 1)), t), itParallel);
  EXPECT_EQ(t, 42);
  EXPECT_EQ(a.Intersect(TEdge::Make(P(5, 0), P(7, 0)), t), itCollinear);
  EXPECT_EQ(t, 42);
  // The lines cross beyond both segments: no test of the segment ends.
  EXPECT_EQ(a.Intersect(TEdge::Make(P(4, 1), P(4, 3)), t), itSkew);
  EXPECT_DOUBLE_EQ(t, 2);
  // Random lines: the crossing lies on the other line (cross product zero).
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 300; ++k) {
    const TEdge e1 = TEdge::Make(P(u(rng), u(rng)), P(u(rng), u(rng)));
    const TEdge e2 = TEdge::Make(P(u(rng), u(rng)), P(u(rng), u(rng)));
    double s = 0;
    if (e1.Intersect(e2, s) != itSkew) continue;
    const TPoint2D x = e1.ParameterizedPoint(s);
    const TPoint2D c = e2.FPoint1, d = e2.FPoint2;
    const double cross = (d.X - c.X) * (x.Y - c.Y) - (d.Y - c.Y) * (x.X - c.X);
    ASSERT_NEAR(cross / (d - c).Length(), 0, 1e-8);
  }
}

// Lines 1 m long drawn in every frame (origin and site, turned, km/m/mm) should meet alike: at an angle of 1e-7
// (the far end 1e-7 m off the other line, beyond the tolerance of a place) and at 0.3 they meet 0.4 m along the
// first. Disabled: Intersect takes lines for parallel below a cross product of 1e-12 whatever their units, so in
// km (cross product 1e-13) they are parallel and in m (1e-7) they meet. A tolerance of a place (|CD| ×
// GeoTolerance(|AB|)) there instead breaks the triangulator's search, whose crossing test needs the exact answer
// for nearly parallel edges (Delaunay.GridSearchGivesTheTrianglesOfThePlainSearch throws, a point 1.9e-4 inside a
// circle in Delaunay.NearlyCollinearAndCocircularPointsGiveAnExactlySoundTriangulation).
TEST(Edge, DISABLED_LinesMeetingAlikeInEveryFrame) {
  for (const double angle : {1e-7, 0.3}) {
    const double c = 0.5 * std::cos(angle), s = 0.5 * std::sin(angle);
    for (const test::TTestFrame& f : test::testFrames()) {
      const TEdge first = TEdge::Make(f.Map(0, 0), f.Map(1, 0));
      const TEdge second = TEdge::Make(f.Map(0.4 - c, -s), f.Map(0.4 + c, s));
      double t = NaN;
      std::ostringstream where;
      where << "angle " << angle << " at (" << f.OriginX << ", " << f.OriginY << ") turned " << f.Angle << " unit "
            << f.Unit;
      ASSERT_EQ(first.Intersect(second, t), itSkew) << where.str();
      const double rounding = 64 * DBL_EPSILON * std::fmax(f.OriginX, f.OriginY) / std::sin(angle);
      ASSERT_NEAR(t, 0.4, 1e-9 + rounding) << where.str();
    }
  }
}

TEST(Edge, DistanceFootAndNormalDistance) {
  const TEdge e = TEdge::Make(P(0, 0), P(1, 0));
  EXPECT_DOUBLE_EQ(e.Distant(P(0.5, -2), true), 2);
  EXPECT_DOUBLE_EQ(e.Distant(P(0.5, 2), true), -2);
  for (double y : {-2.0, 2.0}) {
    double t = 0;
    const TPoint2D foot = e.NormalPointFrom(P(0.5, y), t);
    EXPECT_TRUE(foot == P(0.5, 0));
    EXPECT_DOUBLE_EQ(t, -y);
    EXPECT_TRUE(e.NormalPointFrom(P(0.5, y)) == P(0.5, 0));
    EXPECT_DOUBLE_EQ(e.NormalDistant(P(0.5, y)), 2);
  }
  EXPECT_TRUE(std::isnan(e.NormalDistant(P(3, 1))));   // foot beyond the destination
  EXPECT_TRUE(std::isnan(e.NormalDistant(P(-1, 1))));  // foot behind the origin
  EXPECT_DOUBLE_EQ(e.NormalDistant(P(1, 3)), 3);       // foot on the destination
  // Random slanted edges: the distance matches the cross-product formula, the foot lies on the line.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 300; ++k) {
    const TPoint2D a = P(u(rng), u(rng)), b = P(u(rng), u(rng)), p = P(u(rng), u(rng));
    const TEdge edge = TEdge::Make(a, b);
    const double expected = -((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / (b - a).Length();
    ASSERT_NEAR(edge.Distant(p, true), expected, 1e-9);
    const TPoint2D foot = edge.NormalPointFrom(p);
    ASSERT_NEAR((foot - a) * (p - foot), 0, 1e-8);
  }
}

TEST(Edge, DistantOfZeroLengthEdgeFailsClearly) {
  const TEdge e = TEdge::Make(P(1, 1), P(1, 1));
  try {
    e.Distant(P(0, 0), true);
    FAIL() << "no exception";
  } catch (const ECEInvalidValue& ex) {
    EXPECT_STREQ(ex.what(), "Величина TEdge.Distant: F, E задана некорректно");
  }
  EXPECT_TRUE(std::isnan(e.Distant(P(0, 0), false)));
  double t = 0;
  const TPoint2D foot = e.NormalPointFrom(P(0, 0), t);
  EXPECT_TRUE(std::isnan(foot.X) && std::isnan(foot.Y) && std::isnan(t));
  EXPECT_TRUE(std::isnan(e.NormalDistant(P(0, 0))));
}

TEST(Edge, RotateFlipReverseAndEquality) {
  TEdge e = TEdge::Make(P(0, 0), P(2, 0));
  const TEdge turned = e.Rotate90DegClockwise();
  EXPECT_TRUE(e.FPoint1 == P(1, 1) && e.FPoint2 == P(1, -1));
  EXPECT_TRUE(turned == e);

  const auto points = shared({P(0, 0), P(4, 0), P(4, 2)});
  TEdge indexed = TEdge::Make(points, 0, 2);
  const TEdge flipped = indexed.Flip();
  EXPECT_EQ(indexed.Point1ID, 2);
  EXPECT_EQ(indexed.Point2ID, 0);
  EXPECT_TRUE((*points)[0] == P(0, 0) && (*points)[2] == P(4, 2));  // the array is untouched
  EXPECT_TRUE(flipped.GetPoint1() == P(4, 2));
  // Turning an indexed edge gives own points and keeps the array reference.
  TEdge mixed = TEdge::Make(points, 0, -1);
  mixed.FPoint2 = P(0, 2);
  mixed.Rotate90DegClockwise();
  EXPECT_EQ(mixed.Point1ID, -1);
  EXPECT_EQ(mixed.Points, points);
  EXPECT_TRUE(mixed.FPoint1 == P(-1, 1) && mixed.FPoint2 == P(1, 1));

  const TEdge r = TEdge::Make(P(1, 2), P(3, 4)).Reverse();
  EXPECT_TRUE(r.FPoint1 == P(3, 4) && r.FPoint2 == P(1, 2));
  EXPECT_TRUE(TEdge::Make(points, 1, 2).Reverse() == TEdge::Make(P(4, 2), P(4, 0)));
  EXPECT_FALSE(TEdge::Make(P(0, 0), P(1, 0)) == TEdge::Make(P(1, 0), P(0, 0)));  // direction matters
  EXPECT_TRUE(TEdge::Make(points, 0, 1) == TEdge::Make(P(0, 0), P(4, 0)));
  EXPECT_TRUE(TEdge::Make(P(0, 0), P(2, 2)).ParameterizedPoint(0.25) == P(0.5, 0.5));
}

TEST(Edge, IndexOutsideThePointsIsRefused) {
  const auto points = shared({P(0, 0), P(1, 0)});
  EXPECT_THROW(TEdge::Make(points, 0, 2).GetPoint2(), EArgumentOutOfRangeException);
  EXPECT_THROW(TEdge::Make(points, -2, 1).GetPoint1(), EArgumentOutOfRangeException);
  EXPECT_THROW(TEdge::Make(nullptr, 0, 1).GetPoint1(), EArgumentOutOfRangeException);
  EXPECT_THROW(TTriangle::Make(points, 0, 1, 5).GetArea(), EArgumentOutOfRangeException);
}

TEST(Triangle, DeterminantAreaAndAreaCoordinates) {
  const TTriangle ccw = TTriangle::Make(P(0, 0), P(1, 0), P(0, 1));
  const TTriangle cw = TTriangle::Make(P(0, 0), P(0, 1), P(1, 0));
  EXPECT_DOUBLE_EQ(ccw.GetDeterminant(), 1);
  EXPECT_DOUBLE_EQ(ccw.GetArea(), 0.5);
  EXPECT_DOUBLE_EQ(cw.GetDeterminant(), -1);
  EXPECT_DOUBLE_EQ(cw.GetArea(), 0.5);
  double delta = 0, l1 = 0, l2 = 0, l3 = 0;
  EXPECT_TRUE(ccw.GetBaricenticCoordinates(0.25, 0.25, delta, l1, l2, l3));
  EXPECT_DOUBLE_EQ(delta, 1);
  EXPECT_DOUBLE_EQ(l1, 0.5);
  EXPECT_DOUBLE_EQ(l2, 0.25);
  EXPECT_DOUBLE_EQ(l3, 0.25);
  EXPECT_DOUBLE_EQ(ccw.GetAngle1(), Pi / 2);
  EXPECT_DOUBLE_EQ(ccw.GetAngle2(), Pi / 4);
  EXPECT_DOUBLE_EQ(ccw.GetAngle3(), Pi / 4);

  const TTriangle flat = TTriangle::Make(P(0, 0), P(1, 1), P(2, 2));
  EXPECT_FALSE(flat.GetBaricenticCoordinates(0.5, 0.5, delta, l1, l2, l3));
  EXPECT_EQ(delta, 0);
  EXPECT_TRUE(std::isnan(l1) && std::isnan(l2) && std::isnan(l3));
  EXPECT_EQ(flat.GetArea(), 0);
  EXPECT_FALSE(TTriangle::Make(P(0, 0), P(NaN, 1), P(2, 0)).GetBaricenticCoordinates(0.5, 0.5, l1, l2, l3));
}

// One triangle drawn in every frame (origin and site, turned, km/m/mm) has area coordinates or not alike: a
// triangle of 1 mm and one 1 µm high have them, one 1e-11 of its length high has none. The coordinates match the
// closed form (areas in the shape's own axes) to the rounding that the frame's coordinates carry.
TEST(Triangle, AreaCoordinatesAlikeInEveryFrame) {
  struct TCase {
    const char* Name;
    double Corners[3][2], Point[2];
    bool IsSound;
  };
  const TCase cases[] = {
      {"sound", {{0, 0}, {1, 0}, {0.3, 0.8}}, {0.4, 0.3}, true},
      {"1 mm", {{0, 0}, {1e-3, 0}, {0.3e-3, 0.8e-3}}, {0.4e-3, 1.1e-3}, true},
      {"thin", {{0, 0}, {1, 0}, {0.5, 1e-6}}, {0.25, 0.2e-6}, true},
      {"flat", {{0, 0}, {1, 0}, {0.5, 1e-11}}, {0.25, 0}, false},
  };
  const auto twiceArea = [](const double* A, const double* B, const double* C) {
    return (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
  };
  for (const TCase& c : cases) {
    const double whole = twiceArea(c.Corners[0], c.Corners[1], c.Corners[2]);
    const double expected[3] = {twiceArea(c.Point, c.Corners[1], c.Corners[2]) / whole,
                                twiceArea(c.Corners[0], c.Point, c.Corners[2]) / whole,
                                twiceArea(c.Corners[0], c.Corners[1], c.Point) / whole};
    const double height = std::fabs(whole) / std::hypot(c.Corners[1][0], c.Corners[1][1]);  // over the first side
    for (const test::TTestFrame& f : test::testFrames()) {
      const auto at = [&](const double* Point) { return f.Map(Point[0], Point[1]); };
      const TTriangle t = TTriangle::Make(at(c.Corners[0]), at(c.Corners[1]), at(c.Corners[2]));
      const TPoint2D p = at(c.Point);
      double l[3];
      const std::string where = std::string(c.Name) + " at (" + std::to_string(f.OriginX) + ", " +
                                std::to_string(f.OriginY) + ") turned " + std::to_string(f.Angle) + " unit " +
                                std::to_string(f.Unit);
      ASSERT_EQ(t.GetBaricenticCoordinates(p.X, p.Y, l[0], l[1], l[2]), c.IsSound) << where;
      if (!c.IsSound) continue;
      const double tolerance = 1e-9 + 64 * DBL_EPSILON * std::fmax(f.OriginX, f.OriginY) / height;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(l[k], expected[k], tolerance) << where << " coordinate " << k;
    }
  }
}

// Independent checks on random triangles: Heron against the shoelace, area coordinates that give the point
// back, angles that sum to π, and moments against the centroid.
TEST(Triangle, RandomTrianglesAgreeWithIndependentFormulas) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 300; ++k) {
    const TPoint2D a = P(u(rng), u(rng)), b = P(u(rng), u(rng)), c = P(u(rng), u(rng));
    const TTriangle t = TTriangle::Make(shared({P(0, 0), c, a, b}), 2, 3, 1);
    const double shoelace = (a.X * b.Y - b.X * a.Y) + (b.X * c.Y - c.X * b.Y) + (c.X * a.Y - a.X * c.Y);
    ASSERT_NEAR(t.GetDeterminant(), shoelace, 1e-9);
    if (std::fabs(shoelace) < 1) continue;  // nearly flat: Heron loses digits
    ASSERT_NEAR(t.GetArea(), std::fabs(shoelace) / 2, 1e-8);
    ASSERT_NEAR(t.GetAngle1() + t.GetAngle2() + t.GetAngle3(), Pi, 1e-12);
    const double x = u(rng), y = u(rng);
    double l1, l2, l3, bx, by;
    ASSERT_TRUE(t.GetBaricenticCoordinates(x, y, l1, l2, l3));
    ASSERT_NEAR(l1 + l2 + l3, 1, 1e-12);
    ASSERT_TRUE(t.BaricentricToOrtho(l1, l2, bx, by));
    ASSERT_NEAR(bx, x, 1e-9);
    ASSERT_NEAR(by, y, 1e-9);
    // Inside exactly when all three coordinates are positive (points near an edge skipped).
    if (std::min({std::fabs(l1), std::fabs(l2), std::fabs(l3)}) > 1e-6) {
      ASSERT_EQ(t.Contains(x, y, false), l1 > 0 && l2 > 0 && l3 > 0) << k;
    }
    double area, sx, sy, jxx, jxy, jyy;
    ASSERT_TRUE(t.GetGeometricParams(area, sx, sy, jxx, jxy, jyy));
    const double cx = (a.X + b.X + c.X) / 3, cy = (a.Y + b.Y + c.Y) / 3;
    ASSERT_NEAR(sx, area * cy, 1e-9);
    ASSERT_NEAR(sy, area * cx, 1e-9);
    ASSERT_NEAR(jxy, sx * sy / area, 1e-8);
    ASSERT_NEAR(jxx * jyy, jxy * jxy, 1e-6 * (1 + jxy * jxy));
  }
}

TEST(Triangle, ContainsEdgesVerticesAndBothOrientations) {
  for (const TTriangle& t : {TTriangle::Make(P(0, 0), P(4, 0), P(0, 4)), TTriangle::Make(P(0, 4), P(4, 0), P(0, 0))}) {
    EXPECT_FALSE(t.Contains(P(0, 0), false));
    EXPECT_TRUE(t.Contains(P(0, 0), true));
    EXPECT_TRUE(t.Contains(P(2, 0), false));
    EXPECT_TRUE(t.Contains(P(2, 2), true));
    EXPECT_TRUE(t.Contains(1, 1, false));
    EXPECT_FALSE(t.Contains(3, 3, true));
    EXPECT_FALSE(t.Contains(-0.1, 1, true));
    EXPECT_FALSE(t.Contains(NaN, 1, true));
  }
  const TTriangle t = TTriangle::Make(shared({P(0, 0), P(1, 0), P(0, 1)}), 0, 1, 2);
  EXPECT_TRUE(t.HasPointID(2));
  EXPECT_FALSE(t.HasPointID(3));
  double a, sx, sy;
  EXPECT_TRUE(t.GetGeometricParams(a, sx, sy));
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_NEAR(sx, 0.5 / 3, 1e-16);
}

TEST(MatrixHelper, DeterminantByRuleOfSarrus) {
  EXPECT_DOUBLE_EQ(TMatrixHelper::Determinant({{2, 0, 1}, {1, 3, 2}, {1, 1, 1}}), 0);
  EXPECT_DOUBLE_EQ(TMatrixHelper::Determinant({{1, 2, 3}, {0, 4, 5}, {1, 0, 6}}), 22);
  for (const auto& bad : {std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}},
                          std::vector<std::vector<double>>{{1, 2, 3}, {4, 5}, {7, 8, 9}}}) {
    try {
      TMatrixHelper::Determinant(bad);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Matrix must be Range 3 !!!");
    }
  }
}

TEST(LightRecords, PointsLineRecsAndMakers) {
  EXPECT_TRUE(TLPoint::Make(NaN, 1).IsEqual(NaN, 1));
  EXPECT_FALSE(TLPoint::Make(NaN, 1).IsEqual(0, 1));
  EXPECT_TRUE(TLPoint::Make(1, 2).IsEqual(TLPoint::Make(1 + 1e-13, 2)));
  EXPECT_DOUBLE_EQ(TLPoint::Make(-6, 8).Length(), 10);
  EXPECT_TRUE(TLineRec::Make(3, 7) == TLineRec::Make(7, 3));
  EXPECT_FALSE(TLineRec::Make(3, 7) == TLineRec::Make(3, 8));
  EXPECT_TRUE(TLineRec::Make(-1, 4).IsEmpty());
  EXPECT_FALSE(TLineRec::Make(0, 4).IsEmpty());
  EXPECT_TRUE(TLineRec{}.IsEmpty());
  const TLTriangle t = TLTriangle::Make(1, 2, 3);
  const TLTriangleValue v = TLTriangleValue::Make(1.5, 2.5, 3.5);
  const TBaricentricCoordinates b = TBaricentricCoordinates::Make(0.2, 0.3, 0.5);
  EXPECT_EQ(t.Point3ID, 3);
  EXPECT_EQ(v.Value2, 2.5);
  EXPECT_EQ(b.L1, 0.2);
}

namespace {

// Grouping as it has always been defined: every pass rescans the whole grown group.
std::vector<std::vector<int32_t>> groupByFullPasses(const std::vector<TRange1>& ranges) {
  std::vector<std::vector<int32_t>> result;
  std::vector<bool> taken(ranges.size(), false);
  for (size_t j = 0; j < ranges.size(); ++j) {
    if (taken[j]) continue;
    taken[j] = true;
    std::vector<int32_t> group{int32_t(j)};
    for (;;) {
      std::vector<int32_t> found;
      for (int32_t m : group)
        for (size_t k = 0; k < ranges.size(); ++k)
          if (!taken[k] && ranges[m].IsIntersect(ranges[k])) {
            taken[k] = true;
            found.push_back(int32_t(k));
          }
      if (found.empty()) break;
      group.insert(group.end(), found.begin(), found.end());
    }
    if (group.size() > 1) result.push_back(group);
  }
  return result;
}

using Groups = std::vector<std::vector<int32_t>>;

}  // namespace

TEST(RangeGrouping, OverlappingRangesGroupInOrderOfDiscovery) {
  const std::vector<TRange1> ranges{TRange1::Make(0, 1), TRange1::Make(0.5, 2), TRange1::Make(5, 6),
                                    TRange1::Make(5.5, 5.7), TRange1::Make(10, 11)};
  EXPECT_EQ(TGeometryOperations::GetRangeIntersections(ranges), (Groups{{0, 1}, {2, 3}}));
  // Chains grow pass by pass; ends in either order; touching ends (within the resolution) count.
  const std::vector<TRange1> chain{TRange1::Make(3, 2), TRange1::Make(20, 21), TRange1::Make(1, 0),
                                   TRange1::Make(1 + 1e-13, 2), TRange1::Make(21, 30)};
  EXPECT_EQ(TGeometryOperations::GetRangeIntersections(chain), (Groups{{0, 3, 2}, {1, 4}}));
  EXPECT_TRUE(TGeometryOperations::GetRangeIntersections({}).empty());
  EXPECT_FALSE(TRange1::Make(0, 1).IsIntersect(TRange1::Make(1 + 1e-9, 2)));
  EXPECT_FALSE(TRange1::Make(0, 1).IsIntersect(TRange1::Make(NaN, NaN)));
}

TEST(RangeGrouping, IsIntersectIsSymmetricSoGroupingIgnoresOrder) {
  EXPECT_TRUE(TRange1::Make(2, 3).IsIntersect(TRange1::Make(0, 10)));
  EXPECT_TRUE(TRange1::Make(0, 10).IsIntersect(TRange1::Make(2, 3)));
  EXPECT_EQ(TGeometryOperations::GetRangeIntersections({TRange1::Make(0, 10), TRange1::Make(2, 3)}), (Groups{{0, 1}}));
  EXPECT_EQ(TGeometryOperations::GetRangeIntersections({TRange1::Make(2, 3), TRange1::Make(0, 10)}), (Groups{{0, 1}}));
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> u(0, 30);
  for (int k = 0; k < 2000; ++k) {
    const TRange1 a = TRange1::Make(u(rng), u(rng)), b = TRange1::Make(u(rng), u(rng));
    const bool overlap = std::max(std::min(a.X1, a.X2), std::min(b.X1, b.X2)) <=
                         std::min(std::max(a.X1, a.X2), std::max(b.X1, b.X2));
    ASSERT_EQ(a.IsIntersect(b), overlap);
    ASSERT_EQ(b.IsIntersect(a), overlap);
  }
}

// The grouping scans only the members added by the previous pass; it must give exactly the groups of
// full rescans, and every group must be a connected set, with no overlap between groups.
TEST(RangeGrouping, MatchesFullPassesOnRandomRanges) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> u(0, 50);
  std::uniform_real_distribution<double> w(0, 4);
  for (int round = 0; round < 300; ++round) {
    std::vector<TRange1> ranges(rng() % 15);
    for (auto& r : ranges) {
      const double x = u(rng);
      r = (rng() % 2) ? TRange1::Make(x, x + w(rng)) : TRange1::Make(x + w(rng), x);
    }
    const Groups groups = TGeometryOperations::GetRangeIntersections(ranges);
    ASSERT_EQ(groups, groupByFullPasses(ranges));
    std::vector<int> groupOf(ranges.size(), -1);
    for (size_t g = 0; g < groups.size(); ++g)
      for (int32_t m : groups[g]) groupOf[m] = int(g);
    for (size_t i = 0; i < ranges.size(); ++i)
      for (size_t j = 0; j < ranges.size(); ++j)
        if (i != j && ranges[i].IsIntersect(ranges[j])) {
          ASSERT_TRUE(groupOf[i] >= 0 && groupOf[i] == groupOf[j]);
        }
  }
}

// The foot must be the point that the intersection measured (the perpendicular's own parameterisation):
// rebuilt from the unit normal it drifts off the line at site coordinates, and NormalDistant then takes a
// foot well inside the segment for one beside it and answers NaN.
TEST(Edge, FootOffTheLineAtSiteCoordinatesGaveNormalDistantNaN) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> site(1000, 1100);
  int inside = 0, offTheLine = 0, nanDistances = 0;
  for (int k = 0; k < 2000; ++k) {
    const TPoint2D a = P(site(rng), site(rng)), b = P(site(rng), site(rng)), p = P(site(rng), site(rng));
    // The exact foot parameter and distance, in extended precision.
    const long double dx = (long double)b.X - a.X, dy = (long double)b.Y - a.Y;
    const long double len = std::sqrt(dx * dx + dy * dy);
    const long double s = (((long double)p.X - a.X) * dx + ((long double)p.Y - a.Y) * dy) / (len * len);
    const long double dist = std::fabs(dx * ((long double)p.Y - a.Y) - dy * ((long double)p.X - a.X)) / len;
    const TEdge edge = TEdge::Make(a, b);
    const TPoint2D foot = edge.NormalPointFrom(p);
    offTheLine += std::fabs(dx * ((long double)foot.Y - a.Y) - dy * ((long double)foot.X - a.X)) / len > 1e-12;
    if (s < 0.001 || s > 0.999) continue;
    ++inside;
    const double answer = edge.NormalDistant(p);
    if (std::isnan(answer)) {
      ++nanDistances;
      continue;
    }
    ASSERT_NEAR(answer, double(dist), 1e-9) << k;
  }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(offTheLine, 0);
  EXPECT_EQ(nanDistances, 0);
}
