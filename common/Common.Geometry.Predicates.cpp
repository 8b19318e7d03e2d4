/*
 * Answers position questions about points, segments, rings and triangles in the plane: same place,
 * on a side, inside, nearest, flat, which side of a circle. The tolerant tests take their limit
 * from GeoTolerance, fed with a length and the largest coordinate involved. PlaceOfPoint settles
 * the boundary through onRing before it counts crossings; TriangleDistance builds on it, and
 * TriangleOfPoint on TriangleDistance. Where the sign of a rounded product would not do, RingsMeet
 * and CircleSide turn to exactOrient and exactInCircle. No state is kept between calls, and a
 * ring's last side runs back to its first vertex.
 */
#include "Common.Geometry.Predicates.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Common.Geometry.Classes.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"

namespace common {

namespace {

// The larger absolute coordinate, which sets the size of the rounding. fmax drops a NaN operand,
// so a NaN does not show here; isFinite has to catch it.
double magnitude(const TLPoint& P) { return std::fmax(std::fabs(P.X), std::fabs(P.Y)); }

bool isFinite(const TLPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

// The on-segment test in the frame of A, with the tolerance already known.
bool onSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B, double Scale) {
  // Differences from A come first, so that the products below are formed from short lengths and
  // not from large coordinates.
  const double ux = B.X - A.X, uy = B.Y - A.Y, px = P.X - A.X, py = P.Y - A.Y;
  const double length = std::hypot(ux, uy);
  const double tolerance = GeoTolerance(length, Scale);
  // A segment no longer than the tolerance has no usable direction and would spoil the division
  // below, so it is treated as the point A.
  if (!(length > tolerance)) return std::hypot(px, py) <= tolerance;
  // The cross product is the area of the parallelogram on A–B and A–P; divided by the base it
  // leaves the height, the distance to the infinite line.
  const double distance = std::fabs(ux * py - uy * px) / length;
  if (!(distance <= tolerance)) return false;
  const double along = (ux * px + uy * py) / length;  // signed distance along A–B from A
  return along >= -tolerance && along <= length + tolerance;
}

// P lies on a side of the ring within the rounding at Scale, or within Snap of one: the boundary of PlaceOfPoint.
bool onRing(const std::vector<TLPoint>& Ring, const TLPoint& P, double Scale, double Snap) {
  const size_t n = Ring.size();
  for (size_t i = 0; i < n; ++i)
    if (onSegment(P, Ring[i], Ring[(i + 1) % n], Scale)) return true;
  // Snap is an absolute distance, unlike the rounding tolerance above, and needs a pass of its
  // own; with Snap 0 the rounding alone decides.
  if (Snap > 0)
    for (size_t i = 0; i < n; ++i)
      if (SegmentDistance(P, Ring[i], Ring[(i + 1) % n]) <= Snap) return true;
  return false;
}

}  // namespace

double GeoTolerance(double Size, double Scale) {
  // A share of the measured size plus a number of rounding steps at the coordinates' magnitude.
  // The second term keeps the limit above zero for tiny figures far from the origin.
  return GeoRelTolerance * std::fabs(Size) + GeoRoundingUlps * DBL_EPSILON * std::fabs(Scale);
}

double SamePointTolerance(double Scale) { return GeoTolerance(0, Scale); }

bool IsSamePoint(const TLPoint& A, const TLPoint& B, double Scale) { return IsSamePlace(A, B, 0, Scale); }

bool IsSamePlace(const TLPoint& A, const TLPoint& B, double Size, double Scale) {
  if (!isFinite(A) || !isFinite(B)) return false;
  // The points' own coordinates can only raise the caller's Scale, so passing 0 still gives a
  // tolerance fit for them.
  const double scale = std::fmax(std::fabs(Scale), std::fmax(magnitude(A), magnitude(B)));
  return std::hypot(B.X - A.X, B.Y - A.Y) <= GeoTolerance(Size, scale);
}

bool IsSamePointWithin(const TLPoint& A, const TLPoint& B, double Reach, double Scale) {
  if (!isFinite(A) || !isFinite(B)) return false;
  // Points equal within rounding pass even with Reach 0.
  return std::hypot(B.X - A.X, B.Y - A.Y) <= Reach || IsSamePoint(A, B, Scale);
}

// Non-finite points are skipped, so one bad vertex does not make the scale infinite; an empty list
// gives 0.
double GeoScaleOf(const std::vector<TLPoint>& Points) {
  double result = 0;
  for (const TLPoint& p : Points)
    if (isFinite(p)) result = std::fmax(result, magnitude(p));
  return result;
}

bool IsPointOnSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B, double Scale) {
  if (!isFinite(P) || !isFinite(A) || !isFinite(B)) return false;
  const double scale = std::fmax(std::fabs(Scale), std::fmax(magnitude(P), std::fmax(magnitude(A), magnitude(B))));
  return onSegment(P, A, B, scale);
}

TLPoint NearestPointOnSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;  // NaN for a NaN coordinate of B as of any other
  // The clamp holds the foot between the ends: for A (0, 0), B (10, 0) and P (13, 4) the share 1.3
  // becomes 1 and the result is B. A segment without length keeps t = 0 and answers A.
  if (length2 != 0) t = std::clamp(((P.X - A.X) * dx + (P.Y - A.Y) * dy) / length2, 0.0, 1.0);
  return TLPoint::Make(A.X + t * dx, A.Y + t * dy);
}

double SegmentDistance(const TLPoint& P, const TLPoint& A, const TLPoint& B) {
  // Moving P to the origin makes the nearest point itself the difference vector, so its length is
  // not taken from two large rounded coordinates. With P (13, 4), A (0, 0), B (10, 0) the nearest
  // is (-3, -4), the distance 5.
  const TLPoint a = TLPoint::Make(A.X - P.X, A.Y - P.Y), b = TLPoint::Make(B.X - P.X, B.Y - P.Y);
  const TLPoint nearest = NearestPointOnSegment(TLPoint::Make(0, 0), a, b);
  return std::hypot(nearest.X, nearest.Y);
}

bool IsSegmentAlongSide(const TLPoint& A, const TLPoint& B, const TLPoint& S1, const TLPoint& S2, double Scale) {
  // A segment is convex, so both ends on the side put everything between them there too.
  return IsPointOnSegment(A, S1, S2, Scale) && IsPointOnSegment(B, S1, S2, Scale);
}

TPointPlace PlaceOfPoint(const std::vector<TLPoint>& Ring, const TLPoint& P, double Scale, double Snap) {
  const size_t n = Ring.size();
  if (n < 3 || !isFinite(P)) return ppOutside;
  double scale = std::fmax(std::fabs(Scale), magnitude(P));
  for (const TLPoint& v : Ring) {
    if (!isFinite(v)) return ppOutside;
    scale = std::fmax(scale, magnitude(v));
  }
  // The boundary goes first: the crossing count below has no tolerance and could put a point on a
  // side either inside or outside.
  if (onRing(Ring, P, scale, Snap)) return ppBoundary;
  // Crossings of the ray from P to +X, half-open in Y, in the frame of P.
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    const double ax = Ring[i].X - P.X, ay = Ring[i].Y - P.Y;
    const double bx = Ring[(i + 1) % n].X - P.X, by = Ring[(i + 1) % n].Y - P.Y;
    // A vertex level with P counts as below it, so a ray through a vertex where the outline passes
    // on is counted once, and a level side is skipped.
    if ((ay > 0) == (by > 0)) continue;
    // The side crosses the line Y = 0 at X = ax + (bx - ax) * ay / (ay - by); the sign of that X decides.
    const double cross = ax * (by - ay) - ay * (bx - ax);  // X of the crossing times (by - ay)
    // The product carries the sign of (by - ay), so the wanted sign flips for a descending side.
    // For P (1, 1) and the square of side 4 at the origin, the right side gives 12 and toggles;
    // the left one, descending, gives 4 and does not.
    if ((by > ay) ? cross > 0 : cross < 0) inside = !inside;
  }
  return inside ? ppInside : ppOutside;
}

bool RingsMeet(const std::vector<TLPoint>& A, const std::vector<TLPoint>& B, double Scale, double Snap) {
  const size_t n = A.size(), m = B.size();
  if (n < 3 || m < 3) return false;
  double scale = std::fabs(Scale);
  for (const std::vector<TLPoint>* ring : {&A, &B})
    for (const TLPoint& v : *ring) {
      if (!isFinite(v)) return false;
      scale = std::fmax(scale, magnitude(v));
    }
  // Both directions are needed: a corner of A may touch the middle of a side of B while no vertex
  // of B lies on A.
  for (const TLPoint& v : B)
    if (onRing(A, v, scale, Snap)) return true;
  for (const TLPoint& v : A)
    if (onRing(B, v, scale, Snap)) return true;
  // No vertex on the other's boundary: two sides meet only by crossing at an inner point of both.
  const auto point = [](const TLPoint& P) { return TPoint2D::Make(P.X, P.Y); };
  for (size_t i = 0; i < n; ++i) {
    const TPoint2D a1 = point(A[i]), a2 = point(A[(i + 1) % n]);
    for (size_t j = 0; j < m; ++j) {
      const TPoint2D b1 = point(B[j]), b2 = point(B[(j + 1) % m]);
      // Each side must have its ends strictly apart across the other's line; a zero product is no
      // crossing.
      if (exactOrient(a1, a2, b1) * exactOrient(a1, a2, b2) < 0 && exactOrient(b1, b2, a1) * exactOrient(b1, b2, a2) < 0)
        return true;
    }
  }
  // Also the answer for a ring wholly inside the other, as only the boundaries are compared.
  return false;
}

bool InnerPointOf(const std::vector<TLPoint>& Ring, TLPoint& Point) {
  const size_t n = Ring.size();
  if (n < 3) return false;
  for (const TLPoint& v : Ring)
    if (!isFinite(v)) return false;
  const double ox = Ring[0].X, oy = Ring[0].Y;
  std::vector<double> levels;
  levels.reserve(n);
  for (const TLPoint& v : Ring) levels.push_back(v.Y - oy);
  std::sort(levels.begin(), levels.end());
  // Equal levels must go, or they would only add gaps of zero width. One level left means that the
  // ring is a horizontal line without an interior.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  if (levels.size() < 2) return false;
  // The widest gap between vertex levels: the line through its middle meets no vertex.
  size_t best = 0;
  for (size_t k = 1; k + 1 < levels.size(); ++k)
    if (levels[k + 1] - levels[k] > levels[best + 1] - levels[best]) best = k;
  // For the L shape (0, 0), (6, 0), (6, 1), (2, 1), (2, 4), (0, 4) the levels are 0, 1, 4; the gap
  // from 1 to 4 wins and y is 2.5.
  const double y = (levels[best] + levels[best + 1]) / 2;
  std::vector<double> xs;
  for (size_t i = 0; i < n; ++i) {
    const double ax = Ring[i].X - ox, ay = Ring[i].Y - oy;
    const double bx = Ring[(i + 1) % n].X - ox, by = Ring[(i + 1) % n].Y - oy;
    if ((ay > y) == (by > y)) continue;
    xs.push_back(ax + (bx - ax) * ((y - ay) / (by - ay)));
  }
  std::sort(xs.begin(), xs.end());
  double width = 0, x = 0;
  // Sorted crossings pair up as entry and exit, and the middle of the widest span is farthest from
  // the sides along this line. The L shape above crosses at 0 and 2, which gives the point (1,
  // 2.5).
  for (size_t k = 0; k + 1 < xs.size(); k += 2)
    if (xs[k + 1] - xs[k] > width) {
      width = xs[k + 1] - xs[k];
      x = (xs[k] + xs[k + 1]) / 2;
    }
  if (!(width > 0)) return false;
  Point = TLPoint::Make(x + ox, y + oy);
  return true;
}

bool IsSliver(const std::vector<TLPoint>& Ring, double Scale) {
  const size_t n = Ring.size();
  if (n < 3) return true;
  const double ox = Ring[0].X, oy = Ring[0].Y;
  // A 10 by 0.1 rectangle gives 2 / 20.2, about 0.099. Vertices all in one place give 0 / 0, and
  // the negated comparison at the end counts that NaN as a sliver.
  double area2 = 0, perimeter = 0;
  for (size_t i = 0; i < n; ++i) {
    const double ax = Ring[i].X - ox, ay = Ring[i].Y - oy, bx = Ring[(i + 1) % n].X - ox, by = Ring[(i + 1) % n].Y - oy;
    area2 += ax * by - ay * bx;
    perimeter += std::hypot(bx - ax, by - ay);
  }
  // Twice the area over the perimeter is the mean width.
  return !(std::fabs(area2) / perimeter > GeoTolerance(perimeter, std::fmax(std::fabs(Scale), GeoScaleOf(Ring))));
}

// One inner point speaks for the whole piece, so the answer holds only for a piece that no side of
// Ring cuts through. Slivers are refused first, since their inner point would be lost in the
// rounding.
bool IsPieceInside(const std::vector<TLPoint>& Piece, const std::vector<TLPoint>& Ring, double Scale) {
  TLPoint inner;
  if (IsSliver(Piece, Scale) || !InnerPointOf(Piece, inner)) return false;
  return PlaceOfPoint(Ring, inner, std::fmax(std::fabs(Scale), GeoScaleOf(Piece))) != ppOutside;
}

bool IsFlatTriangle(const TLPoint& A, const TLPoint& B, const TLPoint& C, double Scale) {
  if (!isFinite(A) || !isFinite(B) || !isFinite(C)) return true;
  // Of three points in line one lies between the other two, but which one is unknown, so each
  // corner is tried against the opposite side.
  return IsPointOnSegment(A, B, C, Scale) || IsPointOnSegment(B, C, A, Scale) || IsPointOnSegment(C, A, B, Scale);
}

bool IsSoundTriangle(const TLPoint& A, const TLPoint& B, const TLPoint& C) {
  // The sine of the least angle is twice the area over the product of the two longer sides.
  const double ab = std::hypot(B.X - A.X, B.Y - A.Y), bc = std::hypot(C.X - B.X, C.Y - B.Y),
               ca = std::hypot(A.X - C.X, A.Y - C.Y);
  const double shortest = std::fmin(ab, std::fmin(bc, ca));
  // For sides 3, 4 and 5 this is 20 and twice the area is 12: the sine is 0.6, an angle of about
  // 36.9°.
  const double longer = shortest == ab ? bc * ca : (shortest == bc ? ab * ca : ab * bc);
  const double twiceArea = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
  // twiceArea is signed, so the corners must run counter-clockwise; both sides of the comparison
  // grow with the square of the size, which makes the test independent of it.
  return twiceArea > GeoShapeTolerance * longer;
}

bool CircleThrough(const TLPoint& A, const TLPoint& B, const TLPoint& C, TLPoint& Centre, double& Radius) {
  const double ux = B.X - A.X, uy = B.Y - A.Y, wx = C.X - A.X, wy = C.Y - A.Y;
  const double twice = 2 * (ux * wy - uy * wx);
  if (twice == 0 || std::isnan(twice)) return false;
  const double uu = ux * ux + uy * uy, ww = wx * wx + wy * wy;
  // Centre is relative to A, not a place in the plane: A (1, 1), B (3, 1), C (1, 3) give (1, 1),
  // meaning (2, 2). Its length is therefore the radius. On false both outputs stay untouched.
  Centre = TLPoint::Make((wy * uu - uy * ww) / twice, (ux * ww - wx * uu) / twice);
  Radius = std::hypot(Centre.X, Centre.Y);
  return true;
}

int32_t CircleSide(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D, double TieShare) {
  if (!isFinite(A) || !isFinite(B) || !isFinite(C) || !isFinite(D)) return 0;
  const double adx = A.X - D.X, ady = A.Y - D.Y, bdx = B.X - D.X, bdy = B.Y - D.Y, cdx = C.X - D.X, cdy = C.Y - D.Y;
  const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
  // Positive for D inside the circle when A, B, C run counter-clockwise; a clockwise order
  // reverses the sign.
  const double det = alift * (bdx * cdy - bdy * cdx) + blift * (cdx * ady - cdy * adx) + clift * (adx * bdy - ady * bdx);
  if (TieShare > 0) {
    // D plainly beyond the band, told without the circle: the test about D is orient(A, B, C) (r² - d²), and D
    // within the band has |r² - d²| <= TieShare (2 + TieShare) r², where r² = |AB|² |BC|² |CA|² / (4 orient²).
    const double permanent = alift * (std::fabs(bdx * cdy) + std::fabs(bdy * cdx)) +
                             blift * (std::fabs(cdx * ady) + std::fabs(cdy * adx)) +
                             clift * (std::fabs(adx * bdy) + std::fabs(ady * bdx));
    const double ux = B.X - A.X, uy = B.Y - A.Y, wx = C.X - A.X, wy = C.Y - A.Y;
    const double orient = ux * wy - uy * wx;
    const double sides = (ux * ux + uy * uy) * (wx * wx + wy * wy) * ((wx - ux) * (wx - ux) + (wy - uy) * (wy - uy));
    // Only the part of the determinant beyond its possible rounding error counts as known.
    const double sure = std::fabs(det) - kInCircleErrorShare * permanent;
    // The band condition multiplied out by 4 orient², which avoids a division by a small orient;
    // the factor 1 + 1e-6 covers the rounding of the other terms.
    if (sure > 0 && 4 * sure * std::fabs(orient) > (1 + 1e-6) * TieShare * (2 + TieShare) * sides)
      return det > 0 ? 1 : -1;
  }
  TLPoint centre;
  double radius = 0;
  if (TieShare > 0 && CircleThrough(A, B, C, centre, radius)) {
    const double dx = D.X - A.X, dy = D.Y - A.Y;
    const double size = std::fmax(std::fmax(std::hypot(B.X - A.X, B.Y - A.Y), std::hypot(C.X - A.X, C.Y - A.Y)),
                                  std::hypot(dx, dy));
    // For nearly collinear corners the radius is huge, and a band that is a share of it could
    // swallow D at a plain distance from the arc; beyond 8 sizes the exact sign decides instead.
    if (radius <= 8 * size && std::fabs(std::hypot(dx - centre.X, dy - centre.Y) - radius) <= TieShare * radius)
      return 0;
  }
  const TPoint2D a{A.X, A.Y}, b{B.X, B.Y}, c{C.X, C.Y}, d{D.X, D.Y};
  if (isExactlyTestable(a) && isExactlyTestable(b) && isExactlyTestable(c) && isExactlyTestable(d))
    return exactInCircle(a, b, c, d);
  // Beyond the exact tests' range (a coordinate of 1e-31 m or 1e31 m): the sign of the rounded test about D.
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

bool IsTieFirst(const TLPoint& A, const TLPoint& B, const TLPoint& Axis) {
  // cos and sin of 0.3 rad, about 17.2°; the direction in the frame turned into the plane.
  constexpr double c = 0.955336489125606, s = 0.29552020666133955;
  const double length = std::hypot(Axis.X, Axis.Y);
  // An axis without length falls back to the X direction.
  const double ux = length > 0 ? Axis.X / length : 1, uy = length > 0 ? Axis.Y / length : 0;
  const double dx = c * ux - s * uy, dy = s * ux + c * uy;
  const double a = dx * A.X + dy * A.Y, b = dx * B.X + dy * B.Y;
  // The turned direction separates corners that are level along the axis: with Axis (1, 0), (0, 0)
  // gives 0 and (0, 1) gives 0.2955. Remaining ties go to the perpendicular coordinate, so only
  // coinciding projections leave neither point first.
  if (a != b) return a < b;
  return -dy * A.X + dx * A.Y < -dy * B.X + dx * B.Y;
}

bool IsTieDiagonal(const TLPoint& P, const TLPoint& Q, const TLPoint& R, const TLPoint& S, const TLPoint& Axis) {
  const TLPoint* first = &P;
  for (const TLPoint* corner : {&Q, &R, &S})
    if (IsTieFirst(*corner, *first, Axis)) first = corner;
  // P–Q and R–S are the two diagonals, and the one holding the first corner wins. Asking with the
  // pairs exchanged gives the opposite answer for distinct corners, so the choice does not depend
  // on the caller's order.
  return first == &P || first == &Q;
}

double TriangleDistance(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& P, double Scale) {
  if (!isFinite(A) || !isFinite(B) || !isFinite(C) || !isFinite(P)) return NAN;
  // Exactly 0 marks a point inside or on the boundary; TriangleOfPoint compares with it directly.
  if (PlaceOfPoint({A, B, C}, P, Scale) != ppOutside) return 0;
  return std::min({SegmentDistance(P, A, B), SegmentDistance(P, B, C), SegmentDistance(P, C, A)});
}

int32_t FirstOfNearest(const std::vector<std::pair<int32_t, double>>& Distances, double Scale) {
  double least = INFINITY;
  for (const auto& [index, distance] : Distances)
    if (distance < least) least = distance;
  // Nothing usable: the list is empty or holds only NaN and infinite distances, as NaN fails every
  // comparison above.
  if (!std::isfinite(least)) return -1;
  const double limit = least + GeoTolerance(least, Scale);
  int32_t result = -1;
  // The lowest index wins, not the first in the list: equal distances at indices 7 and 3 give 3 in
  // either order.
  for (const auto& [index, distance] : Distances)
    if (distance <= limit && (result < 0 || index < result)) result = index;
  return result;
}

int32_t TriangleOfPoint(int32_t Count, const std::function<void(int32_t, TLPoint&, TLPoint&, TLPoint&)>& Corners,
                        const TLPoint& P) {
  if (!isFinite(P)) return -1;
  std::vector<std::pair<int32_t, double>> distances;
  distances.reserve(size_t(std::max(Count, 0)));
  for (int32_t i = 0; i < Count; ++i) {
    TLPoint a, b, c;
    Corners(i, a, b, c);
    const double d = TriangleDistance(a, b, c, P);
    // The scan stops at the first hit, so a point on a shared side belongs to the triangle with
    // the lower index.
    if (d == 0) return i;
    distances.emplace_back(i, d);
  }
  // P lies outside all the triangles, so the nearest one is taken; -1 is left for no triangles or
  // none with finite corners.
  return FirstOfNearest(distances, magnitude(P));
}

int32_t TriangleOfPoint(const std::vector<TTriangle>& Triangles, const TLPoint& P) {
  const auto corners = [&](int32_t I, TLPoint& A, TLPoint& B, TLPoint& C) { CornersOf(Triangles[size_t(I)], A, B, C); };
  return TriangleOfPoint(int32_t(Triangles.size()), corners, P);
}

void CornersOf(const TTriangle& Triangle, TLPoint& A, TLPoint& B, TLPoint& C) {
  A = TLPoint::Make(Triangle.GetPoint1().X, Triangle.GetPoint1().Y);
  B = TLPoint::Make(Triangle.GetPoint2().X, Triangle.GetPoint2().Y);
  C = TLPoint::Make(Triangle.GetPoint3().X, Triangle.GetPoint3().Y);
}

std::vector<TLPoint> RingOf(const IPtr<IKVPointList>& Points) {
  std::vector<TLPoint> result;
  if (!Points) return result;
  result.reserve(size_t(Points->GetCount()));
  for (int32_t k = 0; k < Points->GetCount(); ++k) {
    const IPtr<IKVPoint> p = Points->GetItem(k);
    // A missing point keeps its place as NaN, so indices still match the list and PlaceOfPoint,
    // RingsMeet and InnerPointOf turn the ring down instead of closing over the gap.
    result.push_back(p ? TLPoint::Make(p->GetX(), p->GetY()) : TLPoint::Make(NAN, NAN));
  }
  return result;
}

std::vector<TLPoint> RingOf(const IPtr<IKVPolygon>& Polygon) {
  // No polygon gives an empty ring, which the ring tests treat like one of fewer than three
  // vertices.
  return Polygon ? RingOf(Polygon->GetPoints()) : std::vector<TLPoint>();
}

}  // namespace common
