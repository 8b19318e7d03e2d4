// The calculation's geometric tests, each at the origin and at site coordinates: points put on slanted sides by
// construction (so on them only up to the rounding of where they were typed), inner points of irregular rings
// checked by a crossing count of our own in long double, and overlay pieces that touch a polygon only at
// vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CircleTestUtils.h"
#include "Common.Geometry.Predicates.h"

using namespace common;
using common::test::circleOffset;

namespace {

constexpr TLPoint Offsets[] = {{0, 0}, {512345.678, 6012345.912}, {-0.3, 0.7}};

std::vector<TLPoint> moved(const std::vector<TLPoint>& Ring, const TLPoint& By) {
  std::vector<TLPoint> result;
  for (const TLPoint& p : Ring) result.push_back(TLPoint::Make(p.X + By.X, p.Y + By.Y));
  return result;
}

// Strictly inside by a crossing count in long double, relative to the point; false on a side.
bool insideByLongDouble(const std::vector<TLPoint>& Ring, const TLPoint& P) {
  bool inside = false;
  const size_t n = Ring.size();
  for (size_t i = 0; i < n; ++i) {
    const long double ax = (long double)Ring[i].X - P.X, ay = (long double)Ring[i].Y - P.Y;
    const long double bx = (long double)Ring[(i + 1) % n].X - P.X, by = (long double)Ring[(i + 1) % n].Y - P.Y;
    const long double c = ax * by - ay * bx;
    if (std::fabs(c) <= 1e-12L * std::hypot(bx - ax, by - ay) && ax * bx + ay * by <= 0) return false;
    if ((ay > 0) != (by > 0) && ((by > ay) ? c > 0 : c < 0)) inside = !inside;
  }
  return inside;
}

TEST(GeometryPredicates, PointOnASlantedSideIsOnItAnywhere) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-40, 40), share(0, 1);
  for (const TLPoint& offset : Offsets)
    for (int k = 0; k < 2000; ++k) {
      const TLPoint a = TLPoint::Make(offset.X + coordinate(random), offset.Y + coordinate(random));
      const TLPoint b = TLPoint::Make(offset.X + coordinate(random), offset.Y + coordinate(random));
      const double t = share(random);
      // Where a user would type the point: the exact place rounded to the coordinates' doubles.
      const TLPoint p = TLPoint::Make(double(a.X + t * ((long double)b.X - a.X)), double(a.Y + t * ((long double)b.Y - a.Y)));
      ASSERT_TRUE(IsPointOnSegment(p, a, b)) << "case " << k << " at " << offset.X;
      ASSERT_TRUE(IsPointOnSegment(a, a, b) && IsPointOnSegment(b, a, b));
      // A millimetre off the side is off it; past the ends too.
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      if (length < 0.01) continue;
      const double nx = -(b.Y - a.Y) / length * 1e-3, ny = (b.X - a.X) / length * 1e-3;
      ASSERT_FALSE(IsPointOnSegment(TLPoint::Make(p.X + nx, p.Y + ny), a, b)) << "case " << k;
      ASSERT_FALSE(IsPointOnSegment(TLPoint::Make(b.X + (b.X - a.X) / length * 1e-3, b.Y + (b.Y - a.Y) / length * 1e-3), a, b));
    }
}

// Segments along integer directions (p, q) from integer corners: every point is exact, so the distance and the
// foot are known in closed form. The distance is measured in the frame of the point, so at the site it keeps the
// digits of a short distance (a few roundings of the offsets, not of the coordinates).
TEST(GeometryPredicates, SegmentDistanceAndFootAreTheClosedFormOnesAtTheOriginAndTheSite) {
  struct TDirection {
    double P, Q;
  } directions[] = {{1, 0}, {0, -1}, {3, 4}, {1, 1}, {-5, 12}, {7, -24}};
  struct TCase {
    double S, H, L;  // the point at S along and H across the segment, in steps of the direction; the length L
    const char* What;
  } cases[] = {
      {2, 3, 5, "foot inside"},    {-2, 1, 5, "beyond the start"}, {8, -4, 5, "beyond the end"},
      {5, 0, 5, "at the end"},     {2, 0, 5, "on the segment"},    {-3, 0, 5, "on the line before it"},
      {3, 4, 0, "no length"},      {0.5, -0.25, 1, "short"},
  };
  for (const TLPoint& origin : {TLPoint::Make(0, 0), TLPoint::Make(5e5, 6e6), TLPoint::Make(-512.75, 3.5)})
    for (const TDirection& d : directions)
      for (const TCase& c : cases)
        for (const bool reversed : {false, true}) {
          const TLPoint a = origin, b = TLPoint::Make(origin.X + c.L * d.P, origin.Y + c.L * d.Q);
          const TLPoint p = TLPoint::Make(origin.X + c.S * d.P - c.H * d.Q, origin.Y + c.S * d.Q + c.H * d.P);
          const double r = std::hypot(d.P, d.Q), along = std::clamp(c.S, 0.0, c.L);
          const double expected = r * std::hypot(c.S - along, c.H);
          const double distance = reversed ? SegmentDistance(p, b, a) : SegmentDistance(p, a, b);
          const double reach = r * (std::fabs(c.S) + std::fabs(c.H) + c.L);  // the offsets the distance is made of
          EXPECT_NEAR(distance, expected, 8 * DBL_EPSILON * reach)
              << c.What << " along (" << d.P << ", " << d.Q << ") at " << origin.X << (reversed ? " reversed" : "");
          const TLPoint foot = reversed ? NearestPointOnSegment(p, b, a) : NearestPointOnSegment(p, a, b);
          const double scale = std::fmax(std::fabs(origin.X), std::fabs(origin.Y)) + reach;
          EXPECT_NEAR(foot.X, origin.X + along * d.P, 4 * DBL_EPSILON * scale) << c.What;
          EXPECT_NEAR(foot.Y, origin.Y + along * d.Q, 4 * DBL_EPSILON * scale) << c.What;
        }
  EXPECT_TRUE(std::isnan(SegmentDistance(TLPoint::Make(NAN, 0), TLPoint::Make(0, 0), TLPoint::Make(1, 0))));
  EXPECT_TRUE(std::isnan(SegmentDistance(TLPoint::Make(0, 0), TLPoint::Make(0, 0), TLPoint::Make(1, NAN))));
}

// Two places are one up to a billionth of the size of the objects about them plus the rounding of their
// coordinates, and apart from 1.01 times that, at the origin and at the site; no size is the same-point rule.
TEST(GeometryPredicates, SamePlaceHoldsUpToTheToleranceOfItsSize) {
  for (const TLPoint& a : Offsets)
    for (const double size : {0.0, 0.857, 30.0})
      for (const double share : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) {
        const long double scale = std::fmax(std::fabs(a.X), std::fabs(a.Y));
        const long double tolerance = 1e-9L * size + 64 * (long double)DBL_EPSILON * scale;
        if (tolerance == 0) continue;  // only the point itself, at the origin
        const long double d = share * tolerance;
        const TLPoint b = TLPoint::Make(double(a.X + d * std::cos(0.3L)), double(a.Y + d * std::sin(0.3L)));
        const std::string name = std::to_string(share) + " of the tolerance of size " + std::to_string(size) +
                                 " at " + std::to_string(a.X);
        EXPECT_EQ(IsSamePlace(a, b, size), share < 1) << name;
        EXPECT_EQ(IsSamePlace(b, a, size), share < 1) << name;
        if (size == 0) {
          EXPECT_EQ(IsSamePoint(a, b), share < 1) << name;
        }
      }
  const TLPoint nan = TLPoint::Make(std::nan(""), 0);
  EXPECT_FALSE(IsSamePlace(nan, nan, 1));
}

TEST(GeometryPredicates, PlaceOfPointKnowsTheBoundaryOfIrregularRings) {
  // An L with a slanted cut, a repeated vertex and a nearly collinear one.
  const std::vector<TLPoint> l{{0, 0}, {12, 0}, {12, 0}, {12, 5}, {7.3, 9.1}, {3, 9.1}, {1.5, 9.1000000001}, {0, 9.1}};
  for (const TLPoint& offset : Offsets) {
    const std::vector<TLPoint> ring = moved(l, offset);
    const TLPoint slanted = TLPoint::Make(double(12 + offset.X + 0.37L * (7.3L - 12)), double(5 + offset.Y + 0.37L * (9.1L - 5)));
    EXPECT_EQ(PlaceOfPoint(ring, slanted), ppBoundary) << offset.X;
    for (const TLPoint& v : ring) EXPECT_EQ(PlaceOfPoint(ring, v), ppBoundary);
    EXPECT_EQ(PlaceOfPoint(ring, TLPoint::Make(offset.X + 6, offset.Y + 4)), ppInside);
    EXPECT_EQ(PlaceOfPoint(ring, TLPoint::Make(offset.X + 12, offset.Y + 8)), ppOutside);
    EXPECT_EQ(PlaceOfPoint(ring, TLPoint::Make(offset.X + 11.99, offset.Y + 6.9)), ppOutside);
    EXPECT_EQ(PlaceOfPoint(ring, TLPoint::Make(offset.X - 1e-3, offset.Y + 4)), ppOutside);
  }
  EXPECT_EQ(PlaceOfPoint({{0, 0}, {1, 0}}, TLPoint::Make(0.5, 0)), ppOutside);
  EXPECT_EQ(PlaceOfPoint({{0, 0}, {1, 0}, {NAN, 1}}, TLPoint::Make(0.5, 0.1)), ppOutside);
}

TEST(GeometryPredicates, InnerPointLiesStrictlyInsideRandomStarRings) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> radius(0.5, 20), turn(0.05, 1.2);
  for (const TLPoint& offset : Offsets)
    for (int k = 0; k < 300; ++k) {
      std::vector<TLPoint> ring;
      for (double angle = 0; angle < 6.2; angle += turn(random)) {
        const double r = radius(random);
        ring.push_back(TLPoint::Make(offset.X + r * std::cos(angle), offset.Y + r * std::sin(angle)));
        if (k % 5 == 0) ring.push_back(ring.back());  // a repeated vertex
      }
      if (ring.size() < 3) continue;
      TLPoint inner;
      ASSERT_TRUE(InnerPointOf(ring, inner)) << "case " << k;
      ASSERT_TRUE(insideByLongDouble(ring, inner)) << "case " << k << " at " << offset.X;
      ASSERT_EQ(PlaceOfPoint(ring, inner), ppInside) << "case " << k;
    }
  TLPoint p;
  EXPECT_FALSE(InnerPointOf({{0, 0}, {1, 1}, {2, 2}}, p));  // no area
  EXPECT_FALSE(InnerPointOf({{0, 0}, {1, 0}}, p));
}

TEST(GeometryPredicates, PieceInsideIsDecidedByItsInsideNotItsVertices) {
  // A U-shaped polygon and the notch between its arms: every vertex of the notch lies on the U.
  const std::vector<TLPoint> u{{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 2}, {3, 2}, {3, 6}, {0, 6}};
  const std::vector<TLPoint> notch{{3, 2}, {6, 2}, {6, 6}, {3, 6}};
  const std::vector<TLPoint> arm{{0, 2}, {3, 2}, {3, 6}, {0, 6}};
  // A triangle of the plate cut by a slanted load edge through two plate vertices.
  const std::vector<TLPoint> slanted{{0, 0}, {9, 0}, {9, 6}};
  for (const TLPoint& offset : Offsets) {
    EXPECT_FALSE(IsPieceInside(moved(notch, offset), moved(u, offset))) << offset.X;
    EXPECT_TRUE(IsPieceInside(moved(arm, offset), moved(u, offset))) << offset.X;
    EXPECT_TRUE(IsPieceInside(moved(slanted, offset), moved({{0, 0}, {9, 0}, {9, 6}, {0, 6}}, offset)));
    EXPECT_TRUE(IsSegmentAlongSide(TLPoint::Make(offset.X + 3, offset.Y + 2), TLPoint::Make(offset.X + 4.5, offset.Y + 3),
                                   TLPoint::Make(offset.X, offset.Y), TLPoint::Make(offset.X + 9, offset.Y + 6)));
  }
  // A piece without an inside lies nowhere.
  EXPECT_FALSE(IsPieceInside({{1, 1}, {2, 2}, {3, 3}}, u));
}

}  // namespace

// A row of three points turned off the axes is flat wherever it lies; a triangle a millimetre high is not.
TEST(GeometryPredicates, TurnedRowIsAFlatTriangle) {
  for (const TLPoint& offset : Offsets)
    for (const double degrees : {0.0, 17.0, 23.0, 45.0}) {
      const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
      auto at = [&](double U, double V) { return TLPoint::Make(offset.X + U * c - V * s, offset.Y + U * s + V * c); };
      EXPECT_TRUE(IsFlatTriangle(at(0, 0), at(1.5, 0), at(3, 0))) << degrees << "° at " << offset.X;
      EXPECT_TRUE(IsFlatTriangle(at(3, 0), at(0, 0), at(1.5, 0))) << degrees << "° at " << offset.X;
      EXPECT_TRUE(IsFlatTriangle(at(0, 0), at(0, 0), at(3, 1))) << degrees << "° at " << offset.X;
      EXPECT_FALSE(IsFlatTriangle(at(0, 0), at(1.5, 1e-3), at(3, 0))) << degrees << "° at " << offset.X;
    }
  EXPECT_TRUE(IsFlatTriangle(TLPoint::Make(NAN, 0), TLPoint::Make(1, 0), TLPoint::Make(0, 1)));
}

// Two outlines meet when a vertex of either lies on the other's boundary (shared vertices, shared sides, a vertex on
// a side, or within the snap of one) or when two sides cross; a fine circle and a ring sector inside it, at the
// origin and turned at the site, with the sector's outer arc on the circle's own vertices or moved inwards by
// shares of the snap on either side of it.
TEST(GeometryPredicates, RingsMeetAtSharedSidesVerticesAndWithinTheSnapOnly) {
  constexpr double snap = 0.001;
  constexpr int32_t sides = 72;
  for (const TLPoint& offset : Offsets)
    for (const double degrees : {0.0, 13.0, 161.0}) {
      const auto at = [&](double R, int32_t Step) {
        const double turn = (degrees + Step * 360.0 / sides) * M_PI / 180;
        return TLPoint::Make(offset.X + R * std::cos(turn), offset.Y + R * std::sin(turn));
      };
      std::vector<TLPoint> circle;
      for (int32_t k = 0; k < sides; ++k) circle.push_back(at(10, k));
      // The sector over steps 0 … 12 from R 9 out to R 10 - Inset.
      const auto sector = [&](double Inset) {
        std::vector<TLPoint> ring;
        for (int32_t k = 0; k <= 12; ++k) ring.push_back(at(9, k));
        for (int32_t k = 12; k >= 0; --k) ring.push_back(at(10 - Inset, k));
        return ring;
      };
      const std::string where = std::to_string(degrees) + "° at " + std::to_string(offset.X);
      const struct {
        double Share;  // of the snap, the outer arc's inset
        bool Meets;
      } insets[] = {{0, true}, {0.5, true}, {0.99, true}, {1.01, false}, {1.5, false}, {2, false}, {5, false}};
      for (const auto& c : insets) {
        const std::vector<TLPoint> inner = sector(c.Share * snap);
        EXPECT_EQ(RingsMeet(circle, inner, 0, snap), c.Meets) << c.Share << " × the snap, " << where;
        EXPECT_EQ(RingsMeet(inner, circle, 0, snap), c.Meets) << c.Share << " × the snap, " << where;
      }
      // Without a snap only the rounding joins: the shared arc meets, a micrometre inside does not.
      EXPECT_TRUE(RingsMeet(circle, sector(0))) << where;
      EXPECT_FALSE(RingsMeet(circle, sector(1e-6))) << where;
      // One vertex on a side between two of the circle's; a triangle that crosses two sides with no vertex on
      // either ring; an island.
      const TLPoint a = at(10, 30), b = at(10, 31);
      const TLPoint middle = TLPoint::Make(a.X + (b.X - a.X) / 2, a.Y + (b.Y - a.Y) / 2);
      EXPECT_TRUE(RingsMeet(circle, {middle, at(8, 29), at(8, 32)})) << where;
      EXPECT_TRUE(RingsMeet(circle, {at(11, 30), at(8, 29), at(8, 32)})) << where;
      EXPECT_FALSE(RingsMeet(circle, {at(2, 30), at(8, 29), at(8, 32)})) << where;
    }
  EXPECT_FALSE(RingsMeet({{0, 0}, {1, 0}, {NAN, 1}}, {{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_FALSE(RingsMeet({{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}}));
}

namespace {

// The exact sign of the circle test for coordinates on a grid of 2^-30 m within 2 m of each other: the differences
// about D in units of the grid fit in 31 bits, so the lifts and the cross products in 63 and their products in
// 126; the sign of the sum of three such products is taken without leaving 127 bits.
int exactInCircleOnGrid(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D) {
  using int128 = __int128;
  const auto units = [](double V) {
    const double scaled = std::ldexp(V, 30);
    EXPECT_EQ(scaled, std::round(scaled));
    EXPECT_LT(std::fabs(scaled), 0x1p31);
    return int128(int64_t(scaled));
  };
  const int128 ax = units(A.X - D.X), ay = units(A.Y - D.Y), bx = units(B.X - D.X), by = units(B.Y - D.Y),
               cx = units(C.X - D.X), cy = units(C.Y - D.Y);
  const int128 t1 = (ax * ax + ay * ay) * (bx * cy - by * cx), t2 = (bx * bx + by * by) * (cx * ay - cy * ax),
               t3 = (cx * cx + cy * cy) * (ax * by - ay * bx);
  const auto sign = [](int128 V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); };
  const int128 s = t1 + t2;
  if (sign(s) == sign(t3) || sign(t3) == 0) return sign(s) != 0 ? sign(s) : sign(t3);
  return sign(s + t3);
}

// Onto the grid of 2^-30 m.
double onGrid(double V) { return std::ldexp(std::round(std::ldexp(V, 30)), -30); }

}  // namespace

// The circle test is the exact one, at the origin and at the site, turned by odd angles and by 45°: for a fourth
// corner on the circle up to the rounding of its turned coordinates, a step of the grid off it, and at 0.99 to 5
// times the tie band in and out. With the tie band it answers "on it" within 0.99 of the band and the exact sign
// from 1.01 of it on (both by the offset in long double). Corners on one circle exactly (a 3-4-5 circle on the
// grid) are on it by both, and a step of the grid moves the fourth in or out.
TEST(GeometryPredicates, CircleSideIsExactOutsideItsOneTieBand) {
  const TLPoint sites[] = {{0, 0}, {512000, 6012000}};
  const double shares[] = {0, 0.5, 0.99, 1.01, 1.5, 2, 5};
  int inBand = 0, beyond = 0;
  for (const TLPoint& site : sites)
    for (const double degrees : {0.0, 17.3, 45.0, 203.9}) {
      const double turn = degrees * M_PI / 180, radius = 0.75;
      const auto at = [&](double Angle, double Radius) {
        return TLPoint::Make(site.X + onGrid(0.3 + Radius * std::cos(turn + Angle)),
                             site.Y + onGrid(-0.2 + Radius * std::sin(turn + Angle)));
      };
      const TLPoint a = at(0.4, radius), b = at(2.3, radius), c = at(4.1, radius);
      for (const double angle : {1.1, 3.3, 5.9})
        for (const double share : shares)
          for (const double side : {-1.0, 1.0}) {
            const TLPoint d = at(angle, radius * (1 + side * share * CircleTieShare));
            const std::string where = testing::PrintToString(site.X) + " " + std::to_string(degrees) + "° at " +
                                      std::to_string(angle) + ", " + std::to_string(side * share) + " × the band";
            const int exact = exactInCircleOnGrid(a, b, c, d);
            EXPECT_EQ(CircleSide(a, b, c, d), exact) << where;
            EXPECT_EQ(CircleSide(a, b, c, d), -CircleSide(a, c, b, d)) << where;
            const long double offset = circleOffset(a, b, c, d) / CircleTieShare;
            if (offset <= 0.995L) {
              EXPECT_EQ(CircleSide(a, b, c, d, CircleTieShare), 0) << where;
              ++inBand;
            } else if (offset >= 1.005L) {
              EXPECT_EQ(CircleSide(a, b, c, d, CircleTieShare), exact) << where;
              EXPECT_EQ(exact, side < 0 ? 1 : -1) << where;
              ++beyond;
            }
            // A step of the grid off the circle: by the exact sign, within the band.
            for (const double step : {-0x1p-30, 0x1p-30}) {
              const TLPoint e = TLPoint::Make(d.X, d.Y + step);
              EXPECT_EQ(CircleSide(a, b, c, e), exactInCircleOnGrid(a, b, c, e)) << where;
            }
          }
      // Exactly on one circle: the 3-4-5 points about a centre on the grid, and the last a step of the grid in
      // or out.
      const auto grid = [&](double X, double Y) { return TLPoint::Make(site.X + 0.25 + X, site.Y - 0.125 + Y); };
      const TLPoint p = grid(0.625, 0), q = grid(0.375, 0.5), r = grid(-0.5, 0.375), s = grid(0, -0.625);
      EXPECT_EQ(CircleSide(p, q, r, s), 0) << site.X;
      EXPECT_EQ(CircleSide(p, q, r, s, CircleTieShare), 0) << site.X;
      EXPECT_EQ(CircleSide(p, q, r, TLPoint::Make(s.X, s.Y + 0x1p-30)), 1) << site.X;
      EXPECT_EQ(CircleSide(p, q, r, TLPoint::Make(s.X, s.Y - 0x1p-30)), -1) << site.X;
      EXPECT_EQ(CircleSide(p, q, r, TLPoint::Make(s.X, s.Y - 0x1p-30), CircleTieShare), 0) << site.X;
    }
  EXPECT_GT(inBand, 50);
  EXPECT_GT(beyond, 50);
  // A nearly flat triangle's circle (radius 5000 m over corners 2 m apart) makes no tie: a corner 1 mm off it,
  // within a millionth of its radius, is inside or outside by the exact sign.
  for (const TLPoint& site : sites) {
    const auto at = [&](double X, double Y) { return TLPoint::Make(site.X + X, site.Y + Y); };
    const double y = 1e-4 - (5000 - std::sqrt(5000.0 * 5000.0 - 0.25));  // on the circle at x = 1.5
    for (const double off : {-1e-3, 1e-3}) {
      const TLPoint a = at(0, 0), b = at(2, 0), c = at(1, 1e-4), d = at(1.5, y + off);
      EXPECT_EQ(CircleSide(a, b, c, d, CircleTieShare), off < 0 ? 1 : -1) << site.X << " " << off;
    }
  }
  EXPECT_EQ(CircleSide(TLPoint::Make(NAN, 0), TLPoint::Make(1, 0), TLPoint::Make(0, 1), TLPoint::Make(1, 1)), 0);
}
