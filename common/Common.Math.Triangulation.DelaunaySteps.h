// The floating steps of the Delaunay search, for the triangulator and its tests: the circle parameter of a
// candidate mate, the side of a point against an edge, and whether two segments cross. Each comes twice: as
// the search has always computed it (through TEdge and ClassifyByLine; the plain search uses these) and as a
// copy written out in line for the grid search, which must give the same bits.
#pragma once

#include <cmath>
#include <limits>

#include "Common.Math.Geometry.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"

namespace common::delaunay_steps {

// Where the perpendicular bisector of A->B (turned clockwise, so pointing to the right side) meets that of
// B->P: the centre of the circle through A, B and P is at parameter t of the first. False when they do not
// meet at one point.
bool mateParameter(const TPoint2D& A, const TPoint2D& B, const TPoint2D& P, double& t);
// The position of P against the line A->B by the exact side; a point within Noise (a share of the sizes) of the
// line counts as on it.
TPointByLinePosition classify(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B, double Noise);
// Segments P1-P2 and Q1-Q2 cross (ends included).
bool segmentsCross(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2);

// The grid search's copies: the same operations in the same order (TEdge's turn and Intersect, ClassifyByLine's
// side test), written out so that they compile in line, without the edges' records and three calls for every
// candidate. The build compiles without fused multiply-adds, so the same order gives the same bits.

// TEdge::Intersect of A-B with C-D: false where it is not itSkew.
inline bool intersectInLine(double AX, double AY, double BX, double BY, double CX, double CY, double DX, double DY,
                            double& t) {
  const double nx = DY - CY, ny = -(DX - CX);
  const double denom = nx * (BX - AX) + ny * (BY - AY);
  if (std::fabs(denom) <= 1e-12) return false;
  t = -(nx * (AX - CX) + ny * (AY - CY)) / denom;
  return true;
}

// The ends of the edge P1-P2 turned 90° clockwise about its midpoint, as TEdge::Rotate90DegClockwise gives them.
inline void turnedInLine(double X1, double Y1, double X2, double Y2, double& TX1, double& TY1, double& TX2,
                         double& TY2) {
  const double mx = (X1 + X2) * 0.5, my = (Y1 + Y2) * 0.5;
  const double vx = X2 - X1, vy = Y2 - Y1;
  const double nx = vy, ny = -vx;
  TX1 = mx - nx * 0.5;
  TY1 = my - ny * 0.5;
  TX2 = mx + nx * 0.5;
  TY2 = my + ny * 0.5;
}

inline bool mateParameterInLine(const TPoint2D& A, const TPoint2D& B, const TPoint2D& P, double& t) {
  const double bx = B.X - A.X, by = B.Y - A.Y;
  const double px = P.X - A.X, py = P.Y - A.Y;
  double f1x, f1y, f2x, f2y, g1x, g1y, g2x, g2y;
  turnedInLine(0.0, 0.0, bx, by, f1x, f1y, f2x, f2y);
  turnedInLine(bx, by, px, py, g1x, g1y, g2x, g2y);
  return intersectInLine(f1x, f1y, f2x, f2y, g1x, g1y, g2x, g2y, t);
}

inline TPointByLinePosition classifyInLine(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B, double Noise) {
  const double ax = B.X - A.X, ay = B.Y - A.Y, bx = P.X - A.X, by = P.Y - A.Y;
  const double left = ax * by, right = bx * ay;
  const double s = left - right;
  if (Noise > 0 && !(std::fabs(s) > Noise * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by))))
    return PlaceAlongLine(P, A, B);
  // Beyond its error bound the floating sign is the exact one (and, for coordinates beyond the exact tests' range,
  // the sign ClassifyByLine takes); anything closer, or NaN, takes the whole way.
  if (std::fabs(s) > kOrientErrorShare * (std::fabs(left) + std::fabs(right))) return s > 0 ? pblpLeft : pblpRight;
  return P.ClassifyByLine(A, B);
}

inline bool segmentsCrossInLine(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2) {
  double t1 = 0, t2 = 0;
  if (!intersectInLine(P1.X, P1.Y, P2.X, P2.Y, Q1.X, Q1.Y, Q2.X, Q2.Y, t1) || !(t1 >= 0 && t1 <= 1)) return false;
  if (!intersectInLine(Q1.X, Q1.Y, Q2.X, Q2.Y, P1.X, P1.Y, P2.X, P2.Y, t2)) return false;
  return t2 >= 0 && t2 <= 1;
}

}  // namespace common::delaunay_steps
