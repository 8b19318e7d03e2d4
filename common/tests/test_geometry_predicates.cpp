// The calculation's geometric tests, each at the origin and at site coordinates: points put on slanted sides by
// construction (so on them only up to the rounding of where they were typed), inner points of irregular rings
// checked by a crossing count of our own in long double, and overlay pieces that touch a polygon only at
// vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"

using namespace common;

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
