// The geometric tests of the calculation, in one place: a point on a segment, a point in a polygon with its
// boundary, a point strictly inside a polygon, a piece of an overlay inside a polygon, a segment along a side.
// Every routine that assigns loads, piles, boreholes or areas asks these and keeps no tolerance of its own.
//
// The tolerance is relative to the sizes compared, and never below the rounding that the coordinates carry
// where they were given: a point typed on a slanted side at site coordinates (6e6 m) is off the side's line by
// a unit of the last place there, about 1e-9 m, which is more than 1e-9 of a short side. Each test works
// relative to a point of its own input (a segment's first end, a ring's first vertex), so its arithmetic keeps
// the digits that the coordinates' magnitude would take away.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Geometry.Polygon.h"
#include "Common.Math.Geometry.h"

namespace common {

// The share of the compared size below which two places are one.
constexpr double GeoRelTolerance = 1e-9;
// Units of the last place of the largest coordinate that count as rounding.
constexpr double GeoRoundingUlps = 64;

// The distance below which two places are one, for objects of size Size whose coordinates have magnitude Scale.
double GeoTolerance(double Size, double Scale);

// The distance below which two computed places are one point: the rounding that coordinates of magnitude Scale
// carry (GeoTolerance of no size), so that one corner computed twice is one point wherever it is drawn.
double SamePointTolerance(double Scale);
// A and B are one point within SamePointTolerance of their own magnitude (raised to Scale); never for NaN. The one
// same-point test of the stages that merge computed points or match a point to a node.
bool IsSamePoint(const TLPoint& A, const TLPoint& B, double Scale = 0);
// A and B are one place among objects of size Size (a triangle about them, a set of points): within
// GeoTolerance(Size) at their own magnitude (raised to Scale); never for NaN. IsSamePoint is this for no size.
bool IsSamePlace(const TLPoint& A, const TLPoint& B, double Size, double Scale = 0);
// A and B are one point for a merge within Reach (m): no farther apart than Reach, measured as the snap measures
// it (a plain distance, alike in every direction, so that a drawing turned by any angle merges alike), or one
// point by IsSamePoint. The join of the overlay and of every stage that merges points within the model's snap.
bool IsSamePointWithin(const TLPoint& A, const TLPoint& B, double Reach, double Scale = 0);

// The largest magnitude of the coordinates of Points (0 for none); NaN coordinates are skipped.
double GeoScaleOf(const std::vector<TLPoint>& Points);

// P lies on the segment A–B, ends included, within GeoTolerance(|AB|, Scale). Scale below the magnitude of
// the three points is raised to it.
bool IsPointOnSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B, double Scale = 0);

// The point of the segment A–B nearest to P: its foot on A–B's line, or the nearer end beyond either end; A for a
// segment without length. Its place along A–B is taken relative to A, so that site coordinates keep their digits.
// The one foot on a segment of the program: every distance to a segment and every snap onto one asks it.
TLPoint NearestPointOnSegment(const TLPoint& P, const TLPoint& A, const TLPoint& B);

// The distance from P to the segment A–B (NaN for a NaN coordinate), measured in the frame of P, so that site
// coordinates keep the digits of a short distance.
double SegmentDistance(const TLPoint& P, const TLPoint& A, const TLPoint& B);

// Both ends of A–B lie on the side S1–S2 (so the whole segment runs along it).
bool IsSegmentAlongSide(const TLPoint& A, const TLPoint& B, const TLPoint& S1, const TLPoint& S2, double Scale = 0);

enum TPointPlace : int32_t { ppOutside, ppBoundary, ppInside };

// Where P lies against the closed ring (the last vertex joins the first; either orientation; repeated vertices
// allowed): on a side within the tolerance of IsPointOnSegment, or within Snap (m) of it, else inside or
// outside by the crossing rule. Snap is the model's snap where a check must classify a point as the snapped
// calculation will (a pile or a load corner a hair off a plate's side lies on it there); 0 asks the rounding
// alone. The one point-in-polygon rule of the program: every other test of a point against an outline asks it.
// A ring with a NaN vertex or fewer than three vertices holds nothing inside.
TPointPlace PlaceOfPoint(const std::vector<TLPoint>& Ring, const TLPoint& P, double Scale = 0, double Snap = 0);

// The outlines of the two closed rings meet: a vertex of either lies on the other's boundary by the rule of
// PlaceOfPoint (within Snap; shared vertices, a vertex on a side and shared sides all meet), or two sides cross
// at an inner point of both by the exact orientation. Rings that neither meet nor hold each other are apart;
// a ring nested in another without meeting it is an island. False for a ring with a NaN vertex or under three.
bool RingsMeet(const std::vector<TLPoint>& A, const std::vector<TLPoint>& B, double Scale = 0, double Snap = 0);

// A point strictly inside the ring, far from its sides: the middle of the widest span that a horizontal line
// between two vertex levels cuts out of it. False when the ring has no inside (under three distinct vertices,
// zero area, NaN).
bool InnerPointOf(const std::vector<TLPoint>& Ring, TLPoint& Point);

// The ring is no wider than the tolerance (its mean width, twice its area over its perimeter): a piece of no
// area that an overlay leaves where outlines touch. NaN vertices make a sliver too.
bool IsSliver(const std::vector<TLPoint>& Ring, double Scale = 0);

// A piece of an overlay (which never crosses the sides of the polygons it was cut from) lies inside Ring: a
// point strictly inside the piece lies inside Ring or on its boundary. A sliver lies nowhere.
bool IsPieceInside(const std::vector<TLPoint>& Piece, const std::vector<TLPoint>& Ring, double Scale = 0);

// The triangle A, B, C has no inside: a corner lies on the opposite side (three points of a row turned off the
// axes, which is straight only up to rounding, or a repeated point). NaN corners make no triangle either.
bool IsFlatTriangle(const TLPoint& A, const TLPoint& B, const TLPoint& C, double Scale = 0);

// The share of a mesh's own sizes below which its shapes count as degenerate: far beyond the rounding that
// turning a mesh or moving it to site coordinates brings into its nodes, so that a mesh decides alike wherever it
// is drawn.
constexpr double GeoShapeTolerance = 1e-6;

// The triangle A, B, C turns counter-clockwise, and the sine of each of its angles passes GeoShapeTolerance.
bool IsSoundTriangle(const TLPoint& A, const TLPoint& B, const TLPoint& C);

// The share of a circle's radius within which a fourth corner counts as on the circle for the tie rule below:
// far beyond the rounding that turning a mesh or moving it to site coordinates brings into four corners of one
// circle (a grid's cell), far below any corner plainly off it, so that equal cells decide alike wherever they
// are drawn. The one tie band of the circle test.
constexpr double CircleTieShare = 1e-6;

// Where D lies against the circle through the counter-clockwise triangle A, B, C: +1 inside, -1 outside, 0 on it,
// by the exact circle test (exactInCircle); a clockwise triangle gives the signs the other way round. TieShare > 0
// widens "on it" to D within TieShare × the radius of the circle (CircleTieShare for the tie rule of the meshes),
// where the circle is no larger than 8 times the distance from A to the farthest of B, C and D (the circle of a
// nearly flat triangle runs far from its corners, and a corner near it is no tie); beyond that band the sign is
// the exact one. NaN corners give 0. The one circle test of the program: the meshes' flips and ties, and the
// boreholes' triangulation, ask it.
int32_t CircleSide(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D, double TieShare = 0);

// The circle through A, B and C: its centre relative to A (so that site coordinates keep their digits) and its
// radius; false when the three lie on one line.
bool CircleThrough(const TLPoint& A, const TLPoint& B, const TLPoint& C, TLPoint& Centre, double& Radius);

// The tie rule of the meshes, for choices that are equal as drawn (the two diagonals of four corners on one
// circle): A comes before B along a fixed direction about 17.2° off the X axis of a frame whose X axis points
// along Axis (any length but 0; (1, 0) for the plane's own axes), and where both lie level along it, along that
// direction turned 90° counter-clockwise. The direction is odd, off the frame's axes and off 45°, so that no
// grid drawn along the frame puts two corners of a cell level along it; a mesh that takes its frame from its own
// outline decides alike however it is turned. Each point gets a key of its own, so the rule orders any set.
bool IsTieFirst(const TLPoint& A, const TLPoint& B, const TLPoint& Axis);
// The tie rule's diagonal of a quadrangle whose corners lie on one circle: true when it is P–Q (the other is
// R–S), the diagonal through the corner that comes first by IsTieFirst.
bool IsTieDiagonal(const TLPoint& P, const TLPoint& Q, const TLPoint& R, const TLPoint& S, const TLPoint& Axis);

// The distance from P to the triangle A, B, C: 0 where PlaceOfPoint puts P in it or on a side, else the distance
// to its nearest side; NaN for NaN corners.
double TriangleDistance(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& P, double Scale = 0);

// The triangle a point takes among triangles at the distances Distances[i] (TriangleDistance, NaN for none):
// the first of those within GeoTolerance(least, Scale) of the least distance, so that a point between two
// triangles takes the same one however the drawing is turned; -1 when no distance is a number.
int32_t FirstOfNearest(const std::vector<std::pair<int32_t, double>>& Distances, double Scale);

// The triangle of P among Count triangles whose corners Corners(i, A, B, C) gives: the first that holds P, its
// sides included; else the nearest by FirstOfNearest at the scale of P. -1 when there is none or P is NaN.
int32_t TriangleOfPoint(int32_t Count, const std::function<void(int32_t, TLPoint&, TLPoint&, TLPoint&)>& Corners,
                        const TLPoint& P);
// The same over triangles of a point array.
int32_t TriangleOfPoint(const std::vector<TTriangle>& Triangles, const TLPoint& P);
// The corners of a triangle of a point array as plain points.
void CornersOf(const TTriangle& Triangle, TLPoint& A, TLPoint& B, TLPoint& C);

// The vertices of a polygon or of a point list as plain points (empty for none).
std::vector<TLPoint> RingOf(const IPtr<IKVPolygon>& Polygon);
std::vector<TLPoint> RingOf(const IPtr<IKVPointList>& Points);

}  // namespace common
