// Value records of plane geometry: a point with vector operators and its position against a line, an
// edge (segment) with line intersection, perpendiculars and signed distance, and a triangle with area,
// moments, area coordinates and containment. Edges and triangles may share one point array.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace common {

// Position of a point against a directed line (the values cross library boundaries).
enum TPointByLinePosition : int32_t {
  pblpLeft,
  pblpRight,
  pblpBeyond,
  pblpBehind,
  pblpBetween,
  pblpOrigin,
  pblpDestination
};

enum TIntersectionType : int32_t { itCollinear, itParallel, itSkew, itSkewCross, itSkewNoCross };

struct TEdge;

struct TPoint2D {
  double X = 0;
  double Y = 0;

  static TPoint2D Make(double X, double Y);
  // Turned by Angle (radians) about the centre; clockwise for a positive angle in a Y-up frame.
  TPoint2D Rotate(double CenterX, double CenterY, double Angle) const;
  // Position against the directed line from (X0, Y0) to (X1, Y1): the side by the exact sign of the orientation,
  // and for a point exactly on the line its place along it (PlaceAlongLine). Coordinates beyond the range of
  // the exact tests (NaN, infinite, beyond 1e30 or below 1e-30 but not 0) take the floating sign.
  TPointByLinePosition ClassifyByLine(double X0, double Y0, double X1, double Y1) const;
  TPointByLinePosition ClassifyByLine(const TPoint2D& Point0, const TPoint2D& Point1) const;
  TPointByLinePosition ClassifyByLine(const TEdge* Edge) const;
  double Length() const;
  // Both coordinates equal at the default resolution (a NaN coordinate is never equal).
  bool IsEqual(double AX, double AY) const;
  bool IsEqual(const TPoint2D& Point) const;

  friend TPoint2D operator+(const TPoint2D& A, const TPoint2D& B) { return {A.X + B.X, A.Y + B.Y}; }
  friend TPoint2D operator-(const TPoint2D& A, const TPoint2D& B) { return {A.X - B.X, A.Y - B.Y}; }
  friend TPoint2D operator*(const TPoint2D& A, double S) { return {A.X * S, A.Y * S}; }
  friend TPoint2D operator*(double S, const TPoint2D& A) { return {A.X * S, A.Y * S}; }
  // Dot product.
  friend double operator*(const TPoint2D& A, const TPoint2D& B) { return A.X * B.X + A.Y * B.Y; }
  friend bool operator==(const TPoint2D& A, const TPoint2D& B) { return A.IsEqual(B); }
  friend bool operator!=(const TPoint2D& A, const TPoint2D& B) { return !A.IsEqual(B); }
  // Ordered by X, then by Y, each at the default resolution.
  friend bool operator>(const TPoint2D& A, const TPoint2D& B);
  friend bool operator<(const TPoint2D& A, const TPoint2D& B);
};

// The place of P along the line A->B, for a point on that line or within the caller's rounding of it: behind A,
// at A, between A and B, at B or beyond B, by the exact signs of the dot products (the ends exactly equal); every
// point but A lies beyond a line without length. Coordinates beyond the exact tests' range take the floating
// signs; a NaN lies between.
TPointByLinePosition PlaceAlongLine(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B);

// A point array shared by reference between edges and triangles (never copied by them).
using TPoint2DArrayRef = std::shared_ptr<std::vector<TPoint2D>>;

// A segment. An end with ID -1 is the edge's own point; any other ID indexes Points (an index outside
// the array raises EArgumentOutOfRangeException).
struct TEdge {
  TPoint2DArrayRef Points;
  int32_t Point1ID = -1;
  int32_t Point2ID = -1;
  TPoint2D FPoint1;
  TPoint2D FPoint2;

  static TEdge Make(const TPoint2D& Point1, const TPoint2D& Point2);
  static TEdge Make(const TPoint2DArrayRef& Points, int32_t Point1ID, int32_t Point2ID);

  // The resolved ends.
  const TPoint2D& GetPoint1() const;
  const TPoint2D& GetPoint2() const;

  // Crossing of the lines through this edge and Edge: itSkew with t (the crossing is
  // P1 + t * (P2 - P1)), or itParallel / itCollinear with t unchanged. Segment ends are not tested.
  TIntersectionType Intersect(const TEdge& Edge, double& t) const;
  // Turns this edge 90° clockwise about its midpoint (own points from then on); returns the turned edge.
  TEdge Rotate90DegClockwise();
  // Swaps the ends in place (indices and own points); returns the flipped edge.
  TEdge Flip();
  TPoint2D ParameterizedPoint(double t) const;
  // Signed distance from Point to the edge's line, positive on the right of the direction. When it
  // cannot be found (an edge of zero length): ECEInvalidValue "TEdge.Distant: F, E" with
  // IsExceptionOnFail, NaN otherwise.
  double Distant(const TPoint2D& Point, bool IsExceptionOnFail) const;
  // Foot of the perpendicular from Point on the edge's line; (NaN, NaN) for an edge of zero length.
  TPoint2D NormalPointFrom(const TPoint2D& Point) const;
  // The same, with the signed distance t as Distant gives it (NaN for an edge of zero length).
  TPoint2D NormalPointFrom(const TPoint2D& Point, double& t) const;
  // Distance from Point to its foot when the foot lies on the segment, otherwise NaN.
  double NormalDistant(const TPoint2D& Point) const;
  // A new edge with own points running the other way.
  TEdge Reverse() const;

  // Resolved ends equal in the same order.
  friend bool operator==(const TEdge& A, const TEdge& B);
};

// A triangle over a shared point array; vertex k is Points[PointkID] (an index outside the array raises
// EArgumentOutOfRangeException).
struct TTriangle {
  TPoint2DArrayRef Points;
  int32_t Point1ID = 0;
  int32_t Point2ID = 0;
  int32_t Point3ID = 0;

  static TTriangle Make(const TPoint2DArrayRef& Points, int32_t Point1ID, int32_t Point2ID, int32_t Point3ID);
  // A triangle over a new array of exactly these three points.
  static TTriangle Make(const TPoint2D& Point1, const TPoint2D& Point2, const TPoint2D& Point3);

  const TPoint2D& GetPoint1() const;
  const TPoint2D& GetPoint2() const;
  const TPoint2D& GetPoint3() const;
  // Area by Heron's formula, never negative (0 when rounding makes the product negative).
  double GetArea() const;
  // Interior angles at the three vertices, radians in [0, π].
  double GetAngle1() const;
  double GetAngle2() const;
  double GetAngle3() const;
  // Area, first moments Sx = A * Cy, Sy = A * Cx and second moments of the area concentrated in the
  // centroid (Jxx = A * Cy², Jxy = A * Cx * Cy, Jyy = A * Cx²). Always true.
  bool GetGeometricParams(double& A, double& Sx, double& Sy, double& Jxx, double& Jxy, double& Jyy) const;
  bool GetGeometricParams(double& A, double& Sx, double& Sy) const;
  // Twice the signed area, positive for counter-clockwise vertices in a Y-up frame.
  double GetDeterminant() const;
  // Area coordinates of (X, Y), Coefk belonging to vertex k; false with NaN coefficients for a
  // degenerate triangle (|Delta| <= 1e-12). Delta (twice the signed area) is written in every case.
  bool GetBaricenticCoordinates(double X, double Y, double& Delta, double& Coef1, double& Coef2,
                                double& Coef3) const;
  bool GetBaricenticCoordinates(double X, double Y, double& Coef1, double& Coef2, double& Coef3) const;
  // The point of area coordinates (L1, L2, 1 - L1 - L2). Always true.
  bool BaricentricToOrtho(double L1, double L2, double& X, double& Y) const;
  bool HasPointID(int32_t PointID) const;
  // Inside or on an edge (tolerance 1e-12); a vertex counts only with IsCheckVertexes; a NaN point is
  // never contained.
  bool Contains(double X, double Y, bool IsCheckVertexes) const;
  bool Contains(const TPoint2D& Point, bool IsCheckVertexes) const;
};

}  // namespace common
