/*
 * Places points against directed lines, intersects and turns edges, and computes areas, moments,
 * area coordinates and containment for triangles. Edge and triangle calculations read their
 * corners through the GetPoint getters, so a bad index raises when a corner is read, not when the
 * record is made. Two kinds of comparison live side by side: line classification uses exact signs
 * where the coordinates allow it, while IsEqual, the ordering operators and Contains work at a
 * tolerance. The perpendicular methods share one path: edgeNormal turns a copy of the edge, then
 * Intersect measures along the normal. Shared point arrays are only read here; Flip and
 * Rotate90DegClockwise change the edge record alone.
 */
#include "Common.Math.Geometry.h"

#include <cmath>
#include <limits>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Helper.Matrix.h"
#include "Common.Math.Helper.Vector.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The reference points into the shared array, so it lasts only while that array lives and is not
// reallocated. A null array raises the same exception as a bad index.
const TPoint2D& pointAt(const TPoint2DArrayRef& Points, int32_t ID) {
  if (!Points || ID < 0 || size_t(ID) >= Points->size()) throw EArgumentOutOfRangeException();
  return (*Points)[size_t(ID)];
}

// A NaN fails both comparisons and gives 0, so in ClassifyByLine it counts as on the line and goes
// on to PlaceAlongLine.
int signOf(double V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

bool isTestable(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C) {
  return isExactlyTestable(A) && isExactlyTestable(B) && isExactlyTestable(C);
}

// The sign of (B - A)·(P - C): exact where the coordinates allow it.
int dotSign(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& P) {
  if (isTestable(A, B, C) && isExactlyTestable(P)) return exactDot(A, B, C, P);
  return signOf((B.X - A.X) * (P.X - C.X) + (B.Y - A.Y) * (P.Y - C.Y));
}

// Exact equality, unlike operator==, which accepts points within the resolution; the exact signs
// in PlaceAlongLine would not agree with a tolerant test of the ends.
bool isSame(const TPoint2D& A, const TPoint2D& B) { return A.X == B.X && A.Y == B.Y; }

}  // namespace

TPointByLinePosition PlaceAlongLine(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B) {
  if (isSame(P, A)) return pblpOrigin;
  if (isSame(P, B)) return pblpDestination;
  // Without length both dot products below would be 0 and every point would come out as between,
  // so this case is settled first.
  if (isSame(A, B)) return std::isnan(P.X) || std::isnan(P.Y) ? pblpBetween : pblpBeyond;
  // For A (0, 0) and B (4, 0): P (-1, 0) gives -4 here, so it is behind; P (6, 0) gives 24 here
  // and 4 * 2 = 8 in the next test, so it is beyond.
  if (dotSign(A, B, A, P) < 0) return pblpBehind;
  if (dotSign(A, B, B, P) > 0) return pblpBeyond;
  return pblpBetween;
}

// ---- TPoint2D ----

TPoint2D TPoint2D::Make(double X, double Y) { return {X, Y}; }

TPoint2D TPoint2D::Rotate(double CenterX, double CenterY, double Angle) const {
  // With the centre at the origin and an angle of π/2, (1, 0) goes to (0, -1).
  const double c = std::cos(Angle), s = std::sin(Angle);
  const double dx = X - CenterX, dy = Y - CenterY;
  return {CenterX + c * dx + s * dy, CenterY - s * dx + c * dy};
}

TPointByLinePosition TPoint2D::ClassifyByLine(double X0, double Y0, double X1, double Y1) const {
  const TPoint2D o{X0, Y0}, d{X1, Y1};
  int side;
  if (isTestable(o, d, *this)) {
    side = exactOrient(o, d, *this);
  } else {
    // The same operations as the in-line copy of the triangulator's side test, which must give these bits.
    const double ax = X1 - X0, ay = Y1 - Y0, bx = X - X0, by = Y - Y0;
    side = signOf(ax * by - bx * ay);
  }
  // A positive sign is left: for the line (0, 0) to (1, 0) and the point (0, 1), 1 * 1 - 0 * 0 =
  // 1.
  if (side > 0) return pblpLeft;
  if (side < 0) return pblpRight;
  return PlaceAlongLine(*this, o, d);
}

TPointByLinePosition TPoint2D::ClassifyByLine(const TPoint2D& Point0, const TPoint2D& Point1) const {
  return ClassifyByLine(Point0.X, Point0.Y, Point1.X, Point1.Y);
}

TPointByLinePosition TPoint2D::ClassifyByLine(const TEdge* Edge) const {
  if (!Edge) throw ECEUnassignedObject("TEdge");
  return ClassifyByLine(Edge->GetPoint1(), Edge->GetPoint2());
}

double TPoint2D::Length() const { return hypotenuse(X, Y); }

bool TPoint2D::IsEqual(double AX, double AY) const { return sameValue(X, AX) && sameValue(Y, AY); }

bool TPoint2D::IsEqual(const TPoint2D& Point) const { return IsEqual(Point.X, Point.Y); }

bool operator>(const TPoint2D& A, const TPoint2D& B) {
  // X values within the resolution count as equal and leave the decision to Y. A NaN compares as
  // 2, so neither > nor < holds for it.
  const int byX = compareValue(A.X, B.X);
  return byX == 1 || (byX == 0 && compareValue(A.Y, B.Y) == 1);
}

bool operator<(const TPoint2D& A, const TPoint2D& B) {
  const int byX = compareValue(A.X, B.X);
  return byX == -1 || (byX == 0 && compareValue(A.Y, B.Y) == -1);
}

// ---- TEdge ----

TEdge TEdge::Make(const TPoint2D& Point1, const TPoint2D& Point2) {
  // The IDs keep their default of -1, which makes the getters return the edge's own points.
  TEdge e;
  e.FPoint1 = Point1;
  e.FPoint2 = Point2;
  return e;
}

TEdge TEdge::Make(const TPoint2DArrayRef& Points, int32_t Point1ID, int32_t Point2ID) {
  TEdge e;
  e.Points = Points;
  e.Point1ID = Point1ID;
  e.Point2ID = Point2ID;
  return e;
}

// Each end is resolved separately, so one may be the edge's own and the other indexed. The
// reference may point into this edge and must not outlive it.
const TPoint2D& TEdge::GetPoint1() const { return Point1ID == -1 ? FPoint1 : pointAt(Points, Point1ID); }

const TPoint2D& TEdge::GetPoint2() const { return Point2ID == -1 ? FPoint2 : pointAt(Points, Point2ID); }

TIntersectionType TEdge::Intersect(const TEdge& Edge, double& t) const {
  const TPoint2D a = GetPoint1(), b = GetPoint2();
  const TPoint2D c = Edge.GetPoint1(), d = Edge.GetPoint2();
  // n is normal to Edge, and t solves n·(a + t(b - a) - c) = 0. For this edge (0, 0)-(4, 0) and
  // Edge (1, -1)-(1, 1), n is (2, 0), denom is 8 and t = 2 / 8 = 0.25, the point (1, 0).
  const TPoint2D n{d.Y - c.Y, -(d.X - c.X)};
  const double denom = TVectorHelper::ScalarMultiply(n, b - a);
  // denom also vanishes when either edge has no length, not just for parallel ones. One end is
  // enough to tell parallel from collinear.
  if (isZero(denom)) {
    const TPointByLinePosition position = a.ClassifyByLine(c, d);
    return (position == pblpLeft || position == pblpRight) ? itParallel : itCollinear;
  }
  t = -TVectorHelper::ScalarMultiply(n, a - c) / denom;
  return itSkew;
}

TEdge TEdge::Rotate90DegClockwise() {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2();
  const TPoint2D m = (p1 + p2) * 0.5;
  const TPoint2D v = p2 - p1;
  // For (0, 0)-(2, 0) the midpoint is (1, 0) and n is (0, -2), so the turned edge runs from (1, 1)
  // to (1, -1).
  const TPoint2D n{v.Y, -v.X};
  FPoint1 = m - 0.5 * n;
  FPoint2 = m + 0.5 * n;
  // Without this reset an indexed end would still resolve to the array and hide the new point.
  Point1ID = -1;
  Point2ID = -1;
  return *this;
}

TEdge TEdge::Flip() {
  // Both pairs are swapped so that an edge with one own and one indexed end flips correctly too.
  std::swap(Point1ID, Point2ID);
  std::swap(FPoint1, FPoint2);
  return *this;
}

TPoint2D TEdge::ParameterizedPoint(double t) const {
  // t is not clamped: 0 and 1 give the ends, other values outside that range lie on the extended
  // line.
  const TPoint2D p1 = GetPoint1();
  return p1 + t * (GetPoint2() - p1);
}

namespace {

// The perpendicular from Point on the edge's line: the unit left normal N of the edge and the signed
// distance t along it (positive on the right of the edge). False when the edge has no direction.
bool edgeNormal(const TEdge& Edge, const TPoint2D& Point, TPoint2D& N, double& t) {
  // Works on a copy. Flipping before the clockwise turn makes the normal point left: (0, 0)-(2, 0)
  // yields (0, 2), then (0, 1) as a unit vector.
  TEdge turned = Edge;
  turned.Flip();
  turned.Rotate90DegClockwise();
  N = turned.FPoint2 - turned.FPoint1;
  const double length = N.Length();
  // Written as a negation so that a NaN length fails as well.
  if (!(length > 0) || !std::isfinite(length)) return false;
  N = TPoint2D{N.X / length, N.Y / length};
  // N has unit length, so the line parameter t is itself a distance: 3 for the point (1, -3) and
  // -3 for (1, 3) against the edge (0, 0)-(2, 0). The denominator in Intersect then has the size
  // of the edge's length, so an edge short enough for isZero fails too.
  const TEdge f = TEdge::Make(Point, Point + N);
  return f.Intersect(Edge, t) == itSkew;
}

}  // namespace

double TEdge::Distant(const TPoint2D& Point, bool IsExceptionOnFail) const {
  TPoint2D n;
  double t = 0;
  if (edgeNormal(*this, Point, n, t)) return t;
  if (IsExceptionOnFail) throw ECEInvalidValue("TEdge.Distant: F, E");
  return NaN;
}

TPoint2D TEdge::NormalPointFrom(const TPoint2D& Point) const {
  double t;
  return NormalPointFrom(Point, t);
}

TPoint2D TEdge::NormalPointFrom(const TPoint2D& Point, double& t) const {
  TPoint2D n;
  t = 0;
  if (!edgeNormal(*this, Point, n, t)) {
    t = NaN;
    return {NaN, NaN};
  }
  // Along the perpendicular exactly as the intersection measured t, so that the foot lies on the line.
  return TEdge::Make(Point, Point + n).ParameterizedPoint(t);
}

double TEdge::NormalDistant(const TPoint2D& Point) const {
  // The foot lies on the line only up to the rounding of its construction; it lies along the edge where Point's
  // projection does, which the exact signs of Point's dot products tell.
  const TPoint2D foot = NormalPointFrom(Point);
  // For the edge (0, 0)-(4, 0), the point (1, 3) gives 3, while (5, 3) projects beyond the end and
  // gives NaN.
  switch (PlaceAlongLine(Point, GetPoint1(), GetPoint2())) {
    case pblpBetween:
    case pblpOrigin:
    case pblpDestination:
      return (Point - foot).Length();
    default:
      return NaN;
  }
}

// Unlike Flip, leaves this edge alone and copies the resolved ends, so later changes to the array
// do not reach the result.
TEdge TEdge::Reverse() const { return Make(GetPoint2(), GetPoint1()); }

bool operator==(const TEdge& A, const TEdge& B) {
  return A.GetPoint1() == B.GetPoint1() && A.GetPoint2() == B.GetPoint2();
}

// ---- TTriangle ----

TTriangle TTriangle::Make(const TPoint2DArrayRef& Points, int32_t Point1ID, int32_t Point2ID, int32_t Point3ID) {
  TTriangle t;
  t.Points = Points;
  t.Point1ID = Point1ID;
  t.Point2ID = Point2ID;
  t.Point3ID = Point3ID;
  return t;
}

TTriangle TTriangle::Make(const TPoint2D& Point1, const TPoint2D& Point2, const TPoint2D& Point3) {
  return Make(std::make_shared<std::vector<TPoint2D>>(std::vector<TPoint2D>{Point1, Point2, Point3}), 0, 1, 2);
}

const TPoint2D& TTriangle::GetPoint1() const { return pointAt(Points, Point1ID); }
const TPoint2D& TTriangle::GetPoint2() const { return pointAt(Points, Point2ID); }
const TPoint2D& TTriangle::GetPoint3() const { return pointAt(Points, Point3ID); }

double TTriangle::GetArea() const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  const double a = (p3 - p2).Length(), b = (p3 - p1).Length(), c = (p2 - p1).Length();
  // Sides 3, 4 and 5 give s = 6, a product of 6 * 3 * 2 * 1 = 36 and an area of 6.
  const double s = (a + b + c) / 2;
  const double product = s * (s - a) * (s - b) * (s - c);
  if (product <= 0) return 0;  // degenerate: rounding may make the product slightly negative
  return std::sqrt(product);
}

double TTriangle::GetAngle1() const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  // The vertex whose angle is wanted goes last; fabs drops the sign that depends on the vertex
  // order.
  return std::fabs(AngleBetween(p2.X, p2.Y, p3.X, p3.Y, p1.X, p1.Y));
}

double TTriangle::GetAngle2() const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  return std::fabs(AngleBetween(p3.X, p3.Y, p1.X, p1.Y, p2.X, p2.Y));
}

double TTriangle::GetAngle3() const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  return std::fabs(AngleBetween(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y));
}

bool TTriangle::GetGeometricParams(double& A, double& Sx, double& Sy, double& Jxx, double& Jxy,
                                   double& Jyy) const {
  // GetArea is unsigned, so the moments do not change sign with the vertex order.
  A = GetArea();
  const TPoint2D c = (GetPoint1() + GetPoint2() + GetPoint3()) * 0.3333333333333333;
  Sx = A * c.Y;
  Sy = A * c.X;
  Jxx = A * (c.Y * c.Y);
  Jxy = A * c.X * c.Y;
  Jyy = A * (c.X * c.X);
  return true;
}

bool TTriangle::GetGeometricParams(double& A, double& Sx, double& Sy) const {
  double jxx, jxy, jyy;
  return GetGeometricParams(A, Sx, Sy, jxx, jxy, jyy);
}

double TTriangle::GetDeterminant() const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  // Corners (0, 0), (1, 0), (0, 1) give 1, twice the area of 0.5; swapping two vertices flips the
  // sign.
  const double m[3][3] = {{1, 1, 1}, {p1.X, p2.X, p3.X}, {p1.Y, p2.Y, p3.Y}};
  return TMatrixHelper::Determinant(m);
}

bool TTriangle::GetBaricenticCoordinates(double X, double Y, double& Delta, double& Coef1, double& Coef2,
                                         double& Coef3) const {
  // Worked relative to the first corner, so that site coordinates keep the digits of a small triangle.
  const TPoint2D o = GetPoint1(), p1{0, 0}, p2 = GetPoint2() - o, p3 = GetPoint3() - o;
  // Taken from the corners before the shift, since the rounding left in the differences depends on
  // the original magnitudes. fmax skips a NaN, so a NaN corner has to be caught through Delta
  // below.
  double scale = 0;
  for (const TPoint2D& c : {o, GetPoint2(), GetPoint3()})
    scale = std::fmax(scale, std::fmax(std::fabs(c.X), std::fabs(c.Y)));
  X -= o.X;
  Y -= o.Y;
  const double m[3][3] = {{1, 1, 1}, {p1.X, p2.X, p3.X}, {p1.Y, p2.Y, p3.Y}};
  Delta = TMatrixHelper::Determinant(m);
  // Degenerate (a corner on the opposite side, at any scale), or a NaN vertex.
  if (IsFlatTriangle(TLPoint::Make(0, 0), TLPoint::Make(p2.X, p2.Y), TLPoint::Make(p3.X, p3.Y), scale) ||
      !(std::fabs(Delta) > 0)) {
    Coef1 = Coef2 = Coef3 = NaN;
    return false;
  }
  // Cramer's rule: the point replaces one corner's column at a time. For (0, 0), (4, 0), (0, 4)
  // and the point (1, 1), Delta is 16, the determinants are 8 and 4, and the coefficients 0.5,
  // 0.25 and 0.25.
  const double m1[3][3] = {{1, 1, 1}, {X, p2.X, p3.X}, {Y, p2.Y, p3.Y}};
  const double m2[3][3] = {{1, 1, 1}, {p1.X, X, p3.X}, {p1.Y, Y, p3.Y}};
  Coef1 = TMatrixHelper::Determinant(m1) / Delta;
  Coef2 = TMatrixHelper::Determinant(m2) / Delta;
  Coef3 = 1 - Coef1 - Coef2;
  return true;
}

bool TTriangle::GetBaricenticCoordinates(double X, double Y, double& Coef1, double& Coef2, double& Coef3) const {
  double delta;
  return GetBaricenticCoordinates(X, Y, delta, Coef1, Coef2, Coef3);
}

bool TTriangle::BaricentricToOrtho(double L1, double L2, double& X, double& Y) const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  const double l3 = 1 - L1 - L2;
  X = p1.X * L1 + p2.X * L2 + p3.X * l3;
  Y = p1.Y * L1 + p2.Y * L2 + p3.Y * l3;
  return true;
}

bool TTriangle::HasPointID(int32_t PointID) const {
  // Compares indices only; an equal point stored under another index does not count.
  return PointID == Point1ID || PointID == Point2ID || PointID == Point3ID;
}

bool TTriangle::Contains(double X, double Y, bool IsCheckVertexes) const {
  const TPoint2D p1 = GetPoint1(), p2 = GetPoint2(), p3 = GetPoint3();
  // Must come before the side tests, which would accept a vertex as lying on an edge.
  if (!IsCheckVertexes && (p1.IsEqual(X, Y) || p2.IsEqual(X, Y) || p3.IsEqual(X, Y))) return false;
  const auto side = [X, Y](const TPoint2D& U, const TPoint2D& V) {
    return (X - V.X) * (U.Y - V.Y) - (U.X - V.X) * (Y - V.Y);
  };
  bool positive = false, negative = false;
  // Either vertex order works, since only mixed signs mean outside. For (0, 0), (4, 0), (0, 4),
  // the point (1, 1) gives 4, 8, 4 and is inside; (5, 1) gives 4 and then -8 and is outside. A
  // zero sets neither flag, which lets edge points in.
  for (double d : {side(p1, p2), side(p2, p3), side(p3, p1)}) {
    const int sign = compareValue(d, 0);
    if (sign == 2) return false;  // NaN: no answer, so not contained
    positive = positive || sign == 1;
    negative = negative || sign == -1;
  }
  return !(positive && negative);
}

bool TTriangle::Contains(const TPoint2D& Point, bool IsCheckVertexes) const {
  return Contains(Point.X, Point.Y, IsCheckVertexes);
}

}  // namespace common
