#include "RuvoltCore.Solver.Loads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Helper.Matrix.h"
#include "Common.Math.Triangles.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.Geometry.h"
#include "RuvoltCore.Solver.LoadBalance.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Loads.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"

namespace core {

using common::ECEInvalidValue;
using common::Make;
using common::Supports;
using common::TFloatHelper;
using common::TLPoint;
using common::TPoint2D;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool isZero(double Value) { return std::fabs(Value) <= 1e-12; }

TPoint2D p2d(const TLPoint& P) { return TPoint2D::Make(P.X, P.Y); }

template <class T>
IPtr<T> editable(const IPtr<common::IInterface>& Object, const char* Where) {
  IPtr<T> result = Supports<T>(Object);
  if (!result) throw ECEInvalidValue(Where);
  return result;
}

// A box around a triangle that holds every point the stage's tests can accept for it: the vertex equality and
// the containment tests allow a few units of the last place.
common::TGridBox triangleBox(const TLoadsMesh& Mesh, const TMeshElem& E) {
  const TLPoint a = Mesh.Points[size_t(E.Point1Index)], b = Mesh.Points[size_t(E.Point2Index)],
                c = Mesh.Points[size_t(E.Point3Index)];
  common::TGridBox box{std::fmin(a.X, std::fmin(b.X, c.X)), std::fmin(a.Y, std::fmin(b.Y, c.Y)),
                       std::fmax(a.X, std::fmax(b.X, c.X)), std::fmax(a.Y, std::fmax(b.Y, c.Y))};
  const double size = std::fmax(box.XMax - box.XMin, box.YMax - box.YMin);
  const double scale = std::fmax(std::fmax(std::fabs(box.XMin), std::fabs(box.XMax)),
                                 std::fmax(std::fabs(box.YMin), std::fabs(box.YMax)));
  return box.Widened(1e-9 * (1 + scale + size));
}

// What triangle j gives at node n for the flat load, or NaN for nothing: the pressure of the vertex the node
// equals, else the mean of the three when the node lies inside or on a side.
double flatValueAt(const TLoadsMesh& Mesh, const std::vector<double>& ElemValues, size_t j, const TLPoint& Node,
                   common::TTriangle& Corners) {
  const TMeshElem& e = Mesh.Elems[j];
  const TLPoint v[3] = {Mesh.Points[size_t(e.Point1Index)], Mesh.Points[size_t(e.Point2Index)],
                        Mesh.Points[size_t(e.Point3Index)]};
  const double p = ElemValues[j];
  for (const TLPoint& vertex : v)
    if (common::IsSamePoint(Node, vertex)) return p;
  std::vector<TPoint2D>& corners = *Corners.Points;
  for (size_t k = 0; k < 3; ++k) corners[k] = p2d(v[k]);
  if (Corners.Contains(Node.X, Node.Y, false)) return (p + p + p) / 3;
  return NaN;
}

common::TTriangle cornerTriangle() {
  return common::TTriangle::Make(std::make_shared<std::vector<TPoint2D>>(3), 0, 1, 2);
}

// The piece of segment N1–N2 inside the triangle V: its parameters T0 < T1 along the segment (0 at N1, 1 at N2)
// and, when the segment runs along a side, Bound = 1, 2 or 3 for the side opposite that vertex (else -1). The
// segment is clipped by the three sides' half-planes in the frame of V[0], with distances against the
// triangle's size: a point on a side by construction stays on it anywhere in the plane. False for no piece
// (or a piece shorter than rounding).
struct TSegmentClip {
  double T0, T1;
  int32_t Bound;
};

bool clipToTriangle(const TLPoint (&V)[3], const TLPoint& N1, const TLPoint& N2, TSegmentClip& Clip) {
  const double ox = V[0].X, oy = V[0].Y;
  const double ax[3] = {0, V[1].X - ox, V[2].X - ox}, ay[3] = {0, V[1].Y - oy, V[2].Y - oy};
  const double px = N1.X - ox, py = N1.Y - oy, dx = N2.X - N1.X, dy = N2.Y - N1.Y;
  const double area2 = ax[1] * ay[2] - ay[1] * ax[2];
  double size = 0;
  for (int k = 0; k < 3; ++k) size = std::fmax(size, std::hypot(ax[(k + 1) % 3] - ax[k], ay[(k + 1) % 3] - ay[k]));
  if (common::IsFlatTriangle(V[0], V[1], V[2])) return false;
  const double turn = area2 > 0 ? 1 : -1;
  // The segment's ends were given where the plan lies: their rounding there counts, not only the triangle's size.
  const double scale = common::GeoScaleOf({V[0], V[1], V[2], N1, N2});
  const double tolerance = common::GeoTolerance(size, scale);
  Clip = {0, 1, -1};
  // A corner's distance from the segment's line: a side far shorter than the segment lies along it when both
  // its corners do, though its own line, turned by their rounding, passes the segment's far ends wider. Whether
  // a node lies on the load's line is asked at the load's size, as every triangle about the node asks it: a node
  // a rounding off a long load's line is on it for the long sides from it on one bank of the line and for the
  // short ones on the other alike, so that the load's stretch by the node lies along the sides of both.
  // A sliver whose three corners all lie on the line holds no piece: the triangles beyond its sides, on both
  // banks of the line, carry the load along them.
  const double segment = std::hypot(dx, dy);
  const double lineTolerance = std::fmax(tolerance, common::GeoTolerance(segment, scale));
  const auto isOnLoadLine = [&](int I) {
    return segment > 0 && std::fabs(dx * (ay[I] - py) - dy * (ax[I] - px)) / segment <= lineTolerance;
  };
  if (isOnLoadLine(0) && isOnLoadLine(1) && isOnLoadLine(2)) return false;
  for (int k = 0; k < 3; ++k) {
    // Side k runs from corner k + 1 to corner k + 2; f is the distance inwards from its line.
    const int b = (k + 1) % 3, c = (k + 2) % 3;
    const double sx = ax[c] - ax[b], sy = ay[c] - ay[b], len = std::hypot(sx, sy);
    const double f0 = turn * (sx * (py - ay[b]) - sy * (px - ax[b])) / len;
    const double fd = turn * (sx * dy - sy * dx) / len;
    if ((std::fabs(f0) <= tolerance && std::fabs(f0 + fd) <= tolerance) || (isOnLoadLine(b) && isOnLoadLine(c))) {
      Clip.Bound = k + 1;
      continue;
    }
    if (fd == 0) {
      if (f0 < 0) return false;
      continue;
    }
    const double t = -f0 / fd;
    if (fd > 0)
      Clip.T0 = std::fmax(Clip.T0, t);
    else
      Clip.T1 = std::fmin(Clip.T1, t);
  }
  // A piece no longer than the tolerance is a touch at a corner or rounding, not a piece.
  return (Clip.T1 - Clip.T0) * std::hypot(dx, dy) > tolerance;
}

// The piece of segment N1–N2 in the triangle V as a record: crossing points, their area coordinates and the
// intensities there (F1 at N1, F2 at N2).
bool pieceInTriangle(const TLPoint (&V)[3], const TLPoint& N1, const TLPoint& N2, double F1, double F2,
                     TLinearLoadPiece& Rec) {
  TSegmentClip clip{};
  if (!clipToTriangle(V, N1, N2, clip)) return false;
  // Area coordinates relative to the first corner too.
  const common::TTriangle corners = common::TTriangle::Make(
      TPoint2D::Make(0, 0), TPoint2D::Make(V[1].X - V[0].X, V[1].Y - V[0].Y), TPoint2D::Make(V[2].X - V[0].X, V[2].Y - V[0].Y));
  const double dx = N2.X - N1.X, dy = N2.Y - N1.Y;
  const TPoint2D l1 = TPoint2D::Make(N1.X - V[0].X + clip.T0 * dx, N1.Y - V[0].Y + clip.T0 * dy);
  const TPoint2D l2 = TPoint2D::Make(N1.X - V[0].X + clip.T1 * dx, N1.Y - V[0].Y + clip.T1 * dy);
  common::TBaricentricCoordinates b1, b2;
  if (!corners.GetBaricenticCoordinates(l1.X, l1.Y, b1.L1, b1.L2, b1.L3) ||
      !corners.GetBaricenticCoordinates(l2.X, l2.Y, b2.L1, b2.L2, b2.L3))
    return false;
  const TLPoint c1 = TLPoint::Make(N1.X + clip.T0 * dx, N1.Y + clip.T0 * dy);
  const TLPoint c2 = TLPoint::Make(N1.X + clip.T1 * dx, N1.Y + clip.T1 * dy);
  Rec = TLinearLoadPiece::Make(Rec.ElemID, c1, c2, b1, b2, F1 * (1 - clip.T0) + F2 * clip.T0,
                               F1 * (1 - clip.T1) + F2 * clip.T1, std::hypot(l2.X - l1.X, l2.Y - l1.Y), clip.Bound);
  return true;
}

// The piece of load N1–N2 in triangle j.
bool elemPieceOf(const TLoadsMesh& Mesh, size_t j, const TLPoint& N1, const TLPoint& N2, double F1, double F2,
                 TLinearLoadPiece& Rec) {
  const TMeshElem& e = Mesh.Elems[j];
  const TLPoint v[3] = {Mesh.Points[size_t(e.Point1Index)], Mesh.Points[size_t(e.Point2Index)],
                        Mesh.Points[size_t(e.Point3Index)]};
  Rec.ElemID = int32_t(j);
  return pieceInTriangle(v, N1, N2, F1, F2, Rec);
}

// The area coordinates of P in triangle j, relative to its first corner; false for a triangle of no area. A point
// outside the triangle gets coordinates past [0, 1], which the triangle's linear functions carry on to.
bool areaCoordinatesOf(const TLoadsMesh& Mesh, size_t j, const TLPoint& P, common::TBaricentricCoordinates& B) {
  const TMeshElem& e = Mesh.Elems[j];
  const TLPoint v0 = Mesh.Points[size_t(e.Point1Index)], v1 = Mesh.Points[size_t(e.Point2Index)],
                v2 = Mesh.Points[size_t(e.Point3Index)];
  const common::TTriangle corners = common::TTriangle::Make(
      TPoint2D::Make(0, 0), TPoint2D::Make(v1.X - v0.X, v1.Y - v0.Y), TPoint2D::Make(v2.X - v0.X, v2.Y - v0.Y));
  return corners.GetBaricenticCoordinates(P.X - v0.X, P.Y - v0.Y, B.L1, B.L2, B.L3);
}

// Moves end 1 or 2 of a piece of load N1–N2 (intensities F1, F2) to parameter T along the load.
void moveEndOf(const TLoadsMesh& Mesh, TLinearLoadPiece& Rec, int32_t End, double T, const TLPoint& N1,
               const TLPoint& N2, double F1, double F2) {
  const TLPoint p = TLPoint::Make(N1.X + T * (N2.X - N1.X), N1.Y + T * (N2.Y - N1.Y));
  common::TBaricentricCoordinates b{};
  if (!areaCoordinatesOf(Mesh, size_t(Rec.ElemID), p, b)) return;
  (End == 1 ? Rec.CrossP1 : Rec.CrossP2) = p;
  (End == 1 ? Rec.CrossB1 : Rec.CrossB2) = b;
  (End == 1 ? Rec.Value1 : Rec.Value2) = F1 * (1 - T) + F2 * T;
  Rec.Len = std::hypot(Rec.CrossP2.X - Rec.CrossP1.X, Rec.CrossP2.Y - Rec.CrossP1.Y);
}

// The distance from P to triangle j (0 inside).
double distanceToElem(const TLoadsMesh& Mesh, size_t j, const TLPoint& P) {
  const TMeshElem& e = Mesh.Elems[j];
  const TLPoint v[3] = {Mesh.Points[size_t(e.Point1Index)], Mesh.Points[size_t(e.Point2Index)],
                        Mesh.Points[size_t(e.Point3Index)]};
  common::TBaricentricCoordinates b{};
  if (areaCoordinatesOf(Mesh, j, P, b) && b.L1 >= 0 && b.L2 >= 0 && b.L3 >= 0) return 0;
  double result = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    const TLPoint a = v[k], c = v[(k + 1) % 3];
    result = std::fmin(result, common::SegmentDistance(P, a, c));
  }
  return result;
}

// A piece of a plate's load lies inside the plate's outline, but the mesh's outline may cut inside it: an outline
// of many short sides is meshed through a coarser form, whose sides are chords of the drawn ones. The parts of
// load N1–N2 that no triangle holds are carried by the triangle of the piece they continue, whose record is
// stretched over them: its area coordinates, linear along the load, go on past its sides, so that the force and
// its moments stay where they were drawn. A load that meets no triangle at all goes to the nearest one.
void carryUncovered(const TLoadsMesh& Mesh, std::vector<TLinearLoadPiece>& Recs, const TLPoint& N1, const TLPoint& N2,
                    double F1, double F2) {
  const double dx = N2.X - N1.X, dy = N2.Y - N1.Y, length2 = dx * dx + dy * dy, length = std::sqrt(length2);
  if (!(length > 0) || Mesh.Elems.empty()) return;
  const double gap = common::GeoTolerance(length, common::GeoScaleOf({N1, N2})) / length;
  const auto along = [&](const TLPoint& P) { return ((P.X - N1.X) * dx + (P.Y - N1.Y) * dy) / length2; };
  if (Recs.empty()) {
    const TLPoint middle = TLPoint::Make(N1.X + dx / 2, N1.Y + dy / 2);
    size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < Mesh.Elems.size(); ++j)
      if (const double d = distanceToElem(Mesh, j, middle); d < best) best = d, nearest = j;
    TLinearLoadPiece rec{};
    rec.ElemID = int32_t(nearest);
    rec.Bound = -1;
    moveEndOf(Mesh, rec, 1, 0, N1, N2, F1, F2);
    moveEndOf(Mesh, rec, 2, 1, N1, N2, F1, F2);
    if (rec.Len > 0) Recs.push_back(rec);
    return;
  }
  // The pieces' spans along the load, in order of their starts.
  std::vector<std::pair<double, double>> spans;
  for (const TLinearLoadPiece& r : Recs) spans.push_back({along(r.CrossP1), along(r.CrossP2)});
  std::vector<size_t> order(Recs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t A, size_t B) { return spans[A].first < spans[B].first; });
  // Every piece whose span ends (or, at the load's start, begins) at the gap is stretched: two pieces along a
  // side shared by two triangles are halved later, so both take the gap.
  const auto stretch = [&](double From, double To) {
    bool isDone = false;
    for (size_t i = 0; i < Recs.size(); ++i)
      if (std::fabs(spans[i].second - From) <= gap) {
        moveEndOf(Mesh, Recs[i], 2, To, N1, N2, F1, F2);
        isDone = true;
      }
    if (isDone) return;
    for (size_t i = 0; i < Recs.size(); ++i)
      if (std::fabs(spans[i].first - To) <= gap) moveEndOf(Mesh, Recs[i], 1, From, N1, N2, F1, F2);
  };
  // Every gap, however short, is carried: the tolerance only matches the pieces at its ends. A gap below the
  // rounding of the site's coordinates is still load (a side leaving the load's line at a small angle leaves
  // the clipping such gaps of 1e-7 m at the site), and a tolerance there dropped it from the load vector.
  double reach = 0;
  for (const size_t i : order) {
    if (spans[i].first > reach) stretch(reach, spans[i].first);
    reach = std::fmax(reach, spans[i].second);
  }
  if (reach < 1) stretch(reach, 1);
}

}  // namespace

// Halves, once, every piece of one load whose whole stretch of the load pieces of other triangles cover too: a
// piece along a side two triangles share, or along a line two polygons of the area share, whose meshes may
// divide it at different nodes, as where one of them is graded down to a pile beside the line and the other is
// not. Whether a side lies along the load is a tolerance of the side's size: a long side on one bank may take
// the load that the short sides on the other, by a node a rounding off the line, leave inside their triangles.
// The question is therefore the stretch of the load, not the sides' nodes nor their tolerance: every stretch of
// the load counts once in all, half in each of two triangles. Each triangle keeps one piece of a load.
void HalveSharedSides(std::vector<TLinearLoadPiece>& Recs) {
  if (Recs.size() < 2) return;
  size_t longest = 0;
  std::vector<TLPoint> ends;
  for (size_t i = 0; i < Recs.size(); ++i) {
    if (Recs[i].Len > Recs[longest].Len) longest = i;
    ends.push_back(Recs[i].CrossP1), ends.push_back(Recs[i].CrossP2);
  }
  const TLinearLoadPiece& base = Recs[longest];
  if (!(base.Len > 0)) return;
  // Places along the load's line (m), from an end of its longest piece; all its pieces lie on it.
  const double ux = (base.CrossP2.X - base.CrossP1.X) / base.Len, uy = (base.CrossP2.Y - base.CrossP1.Y) / base.Len;
  const auto along = [&](const TLPoint& P) { return (P.X - base.CrossP1.X) * ux + (P.Y - base.CrossP1.Y) * uy; };
  struct TSpan {
    double From, To;
    size_t Rec;
  };
  std::vector<TSpan> spans;
  for (size_t i = 0; i < Recs.size(); ++i) {
    const double a = along(Recs[i].CrossP1), b = along(Recs[i].CrossP2);
    spans.push_back({std::fmin(a, b), std::fmax(a, b), i});
  }
  std::sort(spans.begin(), spans.end(), [](const TSpan& A, const TSpan& B) { return A.From < B.From; });
  const double gap = common::GeoTolerance(spans.back().To - spans.front().From, common::GeoScaleOf(ends));
  // The farthest end of the spans up to each one: the spans that may reach a place begin after the last one
  // whose farthest end falls short of it.
  std::vector<double> reaches;
  for (const TSpan& span : spans) reaches.push_back(std::fmax(reaches.empty() ? -INFINITY : reaches.back(), span.To));
  std::vector<char> marked(Recs.size(), 0);
  // Of each piece covered only in part, by stretches longer than the tolerance: those stretches.
  std::vector<std::vector<std::pair<double, double>>> partly(Recs.size());
  for (const TSpan& span : spans) {
    // How far from its start the pieces of other triangles, in order of their starts, cover this one.
    double reach = span.From;
    bool isMet = false;
    for (size_t k = size_t(std::upper_bound(reaches.begin(), reaches.end(), span.From + gap) - reaches.begin());
         k < spans.size() && spans[k].From <= reach + gap && reach < span.To - gap; ++k) {
      const TSpan& other = spans[k];
      if (Recs[other.Rec].ElemID == Recs[span.Rec].ElemID || other.To <= reach + gap) continue;
      reach = other.To, isMet = true;
    }
    marked[span.Rec] = isMet && reach >= span.To - gap;
    if (marked[span.Rec]) continue;
    // Where the banks' sides leave the load's line at different nodes, one bank's piece along the line runs on
    // past the other's: the stretch both cover counts half in each, the rest whole.
    std::vector<std::pair<double, double>> covered;
    for (size_t k = size_t(std::upper_bound(reaches.begin(), reaches.end(), span.From + gap) - reaches.begin());
         k < spans.size() && spans[k].From < span.To - gap; ++k) {
      const TSpan& other = spans[k];
      if (Recs[other.Rec].ElemID == Recs[span.Rec].ElemID) continue;
      const double from = std::fmax(other.From, span.From), to = std::fmin(other.To, span.To);
      if (!(to - from > gap)) continue;
      if (!covered.empty() && from <= covered.back().second + gap)
        covered.back().second = std::fmax(covered.back().second, to);
      else
        covered.push_back({from, to});
    }
    if (!covered.empty()) partly[span.Rec] = std::move(covered);
  }
  for (size_t i = 0; i < Recs.size(); ++i) {
    TLinearLoadPiece& rec = Recs[i];
    if (marked[i])
      for (double* value : {&rec.Value1, &rec.Value2, &rec.MomentX1, &rec.MomentY1, &rec.MomentX2, &rec.MomentY2})
        *value /= 2;
    if (partly[i].empty()) continue;
    // The piece keeps one linear record: the one of the same force and moment about its first end as the load
    // counted half over the covered stretches (u from 0 at CrossP1 to 1 at CrossP2).
    const double a = along(rec.CrossP1), b = along(rec.CrossP2);
    if (!(std::fabs(b - a) > 0)) continue;
    std::vector<std::pair<double, double>> halves;
    for (const auto& [from, to] : partly[i]) {
      const double u0 = (from - a) / (b - a), u1 = (to - a) / (b - a);
      halves.push_back({std::clamp(std::fmin(u0, u1), 0.0, 1.0), std::clamp(std::fmax(u0, u1), 0.0, 1.0)});
    }
    for (const auto& [first, second] : {std::pair{&rec.Value1, &rec.Value2}, std::pair{&rec.MomentX1, &rec.MomentX2},
                                        std::pair{&rec.MomentY1, &rec.MomentY2}}) {
      const double v1 = *first, dv = *second - *first;
      // ∫q and ∫q·u over [C, D] for q = v1 + dv·u.
      const auto force = [&](double C, double D) { return v1 * (D - C) + dv * (D * D - C * C) / 2; };
      const auto moment = [&](double C, double D) {
        return v1 * (D * D - C * C) / 2 + dv * (D * D * D - C * C * C) / 3;
      };
      double i0 = force(0, 1), i1 = moment(0, 1);
      for (const auto& [c, d] : halves) i0 -= force(c, d) / 2, i1 -= moment(c, d) / 2;
      // A linear A·(1 − u) + B·u has ∫ = (A + B) / 2 and ∫·u = A / 6 + B / 3.
      *second = 6 * i1 - 2 * i0;
      *first = 4 * i0 - 6 * i1;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Mesh searches

TLoadsMesh TLoadsMesh::Of(IResultsMesh& Mesh) {
  TLoadsMesh result;
  const int32_t pointCount = Mesh.GetPointCount(), elemCount = Mesh.GetElemCount();
  const TLPoint* points = Mesh.GetPointArray();
  const TMeshElem* elems = Mesh.GetElemArray();
  if (pointCount > 0) result.Points.assign(points, points + pointCount);
  if (elemCount > 0) result.Elems.assign(elems, elems + elemCount);
  for (const TMeshElem& e : result.Elems)
    for (int32_t node : {e.Point1Index, e.Point2Index, e.Point3Index})
      if (node < 0 || node >= pointCount) throw ECEInvalidValue("TSolverLoads.Mesh: Elem");
  return result;
}

std::vector<double> FlatLoadByScan(const TLoadsMesh& Mesh, const std::vector<double>& ElemValues) {
  std::vector<double> sigmas(Mesh.Points.size(), 0.0);
  common::TTriangle corners = cornerTriangle();
  for (size_t n = 0; n < Mesh.Points.size(); ++n)
    for (size_t j = 0; j < Mesh.Elems.size(); ++j) {
      const double value = flatValueAt(Mesh, ElemValues, j, Mesh.Points[n], corners);
      if (value > sigmas[n]) sigmas[n] = value;
    }
  return sigmas;
}

std::vector<TLinearLoadPiece> ElemLinearLoadByScan(const TLoadsMesh& Mesh, const TLPoint& N1, const TLPoint& N2,
                                                   double F1, double F2, double /*Length*/) {
  std::vector<TLinearLoadPiece> recs;
  TLinearLoadPiece rec{};
  for (size_t j = 0; j < Mesh.Elems.size(); ++j)
    if (elemPieceOf(Mesh, j, N1, N2, F1, F2, rec)) recs.push_back(rec);
  carryUncovered(Mesh, recs, N1, N2, F1, F2);
  return recs;
}

TLoadsMeshIndex::TLoadsMeshIndex(TLoadsMesh AMesh) : FMesh(std::move(AMesh)) {
  std::vector<common::TGridBox> boxes;
  boxes.reserve(FMesh.Elems.size());
  for (const TMeshElem& e : FMesh.Elems) boxes.push_back(triangleBox(FMesh, e));
  FGrid.Build(boxes);
}

std::vector<double> TLoadsMeshIndex::FlatLoad(const std::vector<double>& ElemValues) {
  std::vector<double> sigmas(FMesh.Points.size(), 0.0);
  common::TTriangle corners = cornerTriangle();
  for (size_t n = 0; n < FMesh.Points.size(); ++n) {
    const TLPoint node = FMesh.Points[n];
    FGrid.Query(common::TGridBox::OfPoint(node.X, node.Y), FIds);
    for (int32_t j : FIds) {
      const double value = flatValueAt(FMesh, ElemValues, size_t(j), node, corners);
      if (value > sigmas[n]) sigmas[n] = value;
    }
  }
  return sigmas;
}

void TLoadsMeshIndex::SegmentCandidates(const TLPoint& P1, const TLPoint& P2, std::vector<int32_t>& Ids) {
  FGrid.Query(common::TGridBox::OfSegment(P1.X, P1.Y, P2.X, P2.Y), Ids);
}

std::vector<TLinearLoadPiece> TLoadsMeshIndex::ElemLinearLoad(const TLPoint& N1, const TLPoint& N2, double F1,
                                                              double F2, double /*Length*/) {
  std::vector<TLinearLoadPiece> recs;
  TLinearLoadPiece rec{};
  SegmentCandidates(N1, N2, FIds);
  for (int32_t j : FIds)
    if (elemPieceOf(FMesh, size_t(j), N1, N2, F1, F2, rec)) recs.push_back(rec);
  carryUncovered(FMesh, recs, N1, N2, F1, F2);
  return recs;
}

// ---------------------------------------------------------------------------------------------------------
// TSolverLoads

TSolverLoads::TSolverLoads(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults,
                           const IPtr<ISettings>& ASettings, const IPtr<ISolverStress>& ASolverStress,
                           const IPtr<ICalculatedData>& ACalculatedData, TFPFillLoad AFillLoad)
    : FModel(AModel),
      FResults(AResults),
      FSettings(ASettings),
      FSolverStress(ASolverStress),
      FCalculatedData(ACalculatedData),
      FFillLoad(std::move(AFillLoad)) {}

IPtr<IResultsArea> TSolverLoads::Area(int32_t AreaIndex) {
  IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  if (!area) throw ECEInvalidValue("TSolverLoads.Area: AreaIndex");
  return area;
}

TPlateType TSolverLoads::AreaPlateType(int32_t AreaIndex) {
  return FCalculatedData->GetPlateData()->GetPlateType(Area(AreaIndex)->GetGeometry()->GetPlateIndex());
}

double TSolverLoads::PlateZ(int32_t PlateIndex) {
  if (PlateIndex == -1) return NaN;
  const IPtr<IPlate> plate = FModel->GetPlates()->GetItem(PlateIndex);
  if (!plate) throw ECEInvalidValue("TSolverLoads.PlateZ: PlateIndex");
  return plate->GetZ();
}

double TSolverLoads::GroundLevel(double X, double Y) {
  const IPtr<IBoreholeData> data = FCalculatedData->GetBoreholeData();
  const IPtr<IBorehole> borehole = data ? data->CreateVirtualBorehole(X, Y, false) : nullptr;
  if (!borehole || !borehole->GetPosition()) return NaN;
  return TopZOf(*borehole);
}

TLoadsMeshIndex& TSolverLoads::Index(int32_t AreaIndex) {
  if (FIndexes.size() != size_t(FResults->GetAreaCount())) FIndexes.resize(size_t(FResults->GetAreaCount()));
  if (AreaIndex < 0 || size_t(AreaIndex) >= FIndexes.size()) throw ECEInvalidValue("TSolverLoads.Index: AreaIndex");
  std::unique_ptr<TLoadsMeshIndex>& index = FIndexes[size_t(AreaIndex)];
  if (!index) index = std::make_unique<TLoadsMeshIndex>(TLoadsMesh::Of(*Area(AreaIndex)->GetMesh()));
  return *index;
}

IPtr<ILoadCollection> TSolverLoads::SnappedLoads() {
  return FSnaps->Get(FModel, FSettings->GetCalc()->GetCrossPolygonsEps())->GetLoads();
}

bool TSolverLoads::FillLoads(const IPtr<IResults>& Results) {
  if (Results && Supports<common::IInterface>(Results).get() != Supports<common::IInterface>(FResults).get())
    throw ECEInvalidValue("TSolverLoads.FillLoads: Results");
  FIndexes.clear();
  struct TDropIndexes {
    std::vector<std::unique_ptr<TLoadsMeshIndex>>& Indexes;
    ~TDropIndexes() { Indexes.clear(); }
  } dropIndexes{FIndexes};

  const IPtr<ILoadCollection> loads = SnappedLoads();
  FillSimpleLoads(loads->GetPointLoads(), loads->GetLinearLoads(), loads->GetAreaLoads());
  const int32_t areaCount = FResults->GetAreaCount();
  for (int32_t i = 0; i < areaCount; ++i) {
    if (IsStopNow()) return false;
    if (!FFillLoad) throw ECEInvalidValue("TSolverLoads.FillLoads: FillLoad");
    FFillLoad(editable<IResultsDistLoadEditable>(Area(i)->GetLoad(), "TSolverLoads.FillLoads: Load"), i);
  }
  for (int32_t i = 0; i < areaCount; ++i) {
    if (IsStopNow()) return false;
    FillFlatLoad(i);
  }
  for (int32_t i = 0; i < areaCount; ++i) {
    const IPtr<IResultsPlateArea> plateArea = Supports<IResultsPlateArea>(Area(i));
    if (!plateArea) continue;
    const IPtr<IResultsFlatDistLoad> flat = plateArea->GetFlatLoad();
    const IPtr<IResultsFlatDistLoadEditable> surf =
        editable<IResultsFlatDistLoadEditable>(plateArea->GetSurfLoad(), "TSolverLoads.FillLoads: SurfLoad");
    const int32_t count = flat->GetSigmaCount();
    surf->SetSigmaCount(count);
    if (count > 0) std::copy(flat->GetSigmaArray(), flat->GetSigmaArray() + count, surf->GetSigmaArray());
    const auto from = Supports<IInnerResultsFlatDistLoad>(flat);
    if (const auto to = Supports<IInnerResultsFlatDistLoad>(surf)) to->SetElemSigmas(from ? from->GetElemSigmas() : std::vector<double>{});
  }
  for (int32_t i = 0; i < areaCount; ++i) {
    const IPtr<IResultsPlateArea> plateArea = Supports<IResultsPlateArea>(Area(i));
    if (plateArea && plateArea->GetGeometry()->GetPlateIndex() != -1) FillInitialLoads(i);
  }
  return !IsStopNow();
}

// The flat load of an area: per triangle the sum of the element area loads that use it, then per node the
// largest of 0 and what the triangles give there.
void TSolverLoads::FillFlatLoad(int32_t AreaIndex) {
  const IPtr<IResultsArea> area = Area(AreaIndex);
  TLoadsMeshIndex& index = Index(AreaIndex);
  const IPtr<IResultsSimpleLoad> simple = area->GetSimpleLoad();
  std::vector<double> values(index.Mesh().Elems.size(), 0.0);
  for (int32_t l = 0; l < simple->GetElemAreaLoadCount(); ++l) {
    const IPtr<IResultsAreaLoad> load = simple->GetElemAreaLoad(l);
    const double value = load->GetValue();
    // An element covered in part gives its mean pressure.
    double s1, s2, s3;
    for (size_t j = 0; j < values.size(); ++j)
      if (ElemSharesOf(*load, int32_t(j), s1, s2, s3)) values[j] += s1 == 1 && s2 == 1 && s3 == 1 ? value : value * (s1 + s2 + s3) / 3;
  }
  const std::vector<double> sigmas = index.FlatLoad(values);
  const IPtr<IResultsFlatDistLoadEditable> flat =
      editable<IResultsFlatDistLoadEditable>(area->GetFlatLoad(), "TSolverLoads.FillFlatLoad: FlatLoad");
  flat->SetSigmaCount(int32_t(sigmas.size()));
  if (!sigmas.empty()) std::copy(sigmas.begin(), sigmas.end(), flat->GetSigmaArray());
  // The element pressures stay with the node ones: a flexible plate's soil takes them as they are.
  if (const auto inner = Supports<IInnerResultsFlatDistLoad>(flat)) inner->SetElemSigmas(std::move(values));
}

void TSolverLoads::FillInitialLoads(int32_t AreaIndex) {
  const IPtr<IResultsPlateArea> area = Supports<IResultsPlateArea>(Area(AreaIndex));
  const int32_t plateIndex = area->GetGeometry()->GetPlateIndex();
  const double z = PlateZ(plateIndex);
  const IPtr<IResultsMesh> mesh = area->GetMesh();
  const int32_t pointCount = mesh->GetPointCount();
  const bool isJetFoundation = FSettings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation;
  const IPtr<IResultsGeology> geology = area->GetGeology();
  const IPtr<IResultsFlatDistLoadEditable> initSurf =
      editable<IResultsFlatDistLoadEditable>(area->GetInitSurfLoad(), "TSolverLoads.FillInitialLoads: InitSurfLoad");
  initSurf->SetSigmaCount(pointCount);
  double* sigmas = initSurf->GetSigmaArray();
  for (int32_t i = 0; i < pointCount; ++i) {
    if (IsStopNow()) return;  // the stage answers False
    double level = z;
    if (isJetFoundation && geology && i < geology->GetBoreholeCount()) {
      const IPtr<IBoreholeJet> jet = Supports<IBoreholeJet>(geology->GetBorehole(i));
      double top = 0, foot = 0;
      if (jet && jet->GetJetLayerCount() > 0 && jet->GetPosition() && JetColumnRange(*jet, top, foot))
        level = std::fmin(z, TopZOf(*jet) - foot);
    }
    sigmas[i] = FSolverStress->Weight(AreaIndex, i, level);
  }
  const IPtr<IResultsDistLoadEditable> init =
      editable<IResultsDistLoadEditable>(area->GetInitLoad(), "TSolverLoads.FillInitialLoads: InitLoad");
  init->SetPointCount(pointCount);
  for (int32_t i = 0; i < pointCount; ++i) init->SetPoint(i, mesh->GetPoint(i));
  const int32_t elemCount = mesh->GetElemCount();
  init->SetElemCount(elemCount);
  for (int32_t e = 0; e < elemCount; ++e) {
    const TMeshElem m = mesh->GetElem(e);
    init->SetElem(e, TLoadElem::Make(plateIndex, m.Point1Index, m.Point2Index, m.Point3Index, z,
                                     sigmas[m.Point1Index], sigmas[m.Point2Index], sigmas[m.Point3Index]));
  }
}

void TSolverLoads::FillSimpleLoads(const IPtr<IPointLoadList>& PointLoads, const IPtr<ILinearLoadList>& LinearLoads,
                                   const IPtr<IAreaLoadList>& AreaLoads) {
  FillSimpleLoads_PointLoads(PointLoads);
  FillSimpleLoads_LinearLoads(LinearLoads);
  FillSimpleLoads_SurfaceLinearLoads();
  FillSimpleLoads_AreaLoads(AreaLoads);
}

// ---------------------------------------------------------------------------------------------------------
// Point loads

namespace {

void setLevel(const IPtr<IPointLoad>& Load, double Z) {
  if (const IPtr<IInnerPointLoad> inner = Supports<IInnerPointLoad>(Load)) inner->SetZ(Z);
}

IPtr<IResultsSimpleLoadEditable> simpleLoadOf(const IPtr<IResultsSimpleLoad>& Load) {
  return editable<IResultsSimpleLoadEditable>(Load, "TSolverLoads.FillSimpleLoads: SimpleLoad");
}

}  // namespace

void TSolverLoads::FillSimpleLoads_PointLoads(const IPtr<IPointLoadList>& PointLoads) {
  if (!PointLoads) return;
  const int32_t areaCount = FResults->GetAreaCount();
  for (int32_t l = 0; l < PointLoads->GetCount(); ++l) {
    const IPtr<IPointLoad> load = PointLoads->GetItem(l);
    const double x = load->GetPoint()->GetX(), y = load->GetPoint()->GetY();
    std::vector<int32_t> areas;
    for (int32_t a = 0; a < areaCount; ++a) {
      const IPtr<IResultsGeometry> geometry = Area(a)->GetGeometry();
      if (geometry->GetPlateIndex() != -1 && geometry->IsContainPoint(x, y)) areas.push_back(a);
    }
    if (areas.empty()) {
      setLevel(simpleLoadOf(FResults->GetOuterLoad())->GetPointLoadList()->AddCopyOf(load), GroundLevel(x, y));
    } else if (areas.size() == 1) {
      const IPtr<IResultsArea> area = Area(areas[0]);
      setLevel(simpleLoadOf(area->GetSimpleLoad())->GetPointLoadList()->AddCopyOf(load),
               PlateZ(area->GetGeometry()->GetPlateIndex()));
    } else {
      const double n = double(areas.size());
      for (int32_t a : areas) {
        const IPtr<IResultsArea> area = Area(a);
        setLevel(simpleLoadOf(area->GetSimpleLoad())
                     ->GetPointLoadList()
                     ->AddNew(x, y, load->GetForceZ() / n, load->GetMomentX() / n, load->GetMomentY() / n),
                 PlateZ(area->GetGeometry()->GetPlateIndex()));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Linear loads

namespace {

struct TNodeValues {
  double X, Y, ForceZ, MomentX, MomentY;
  static TNodeValues Of(IPointLoad& Node) {
    return {Node.GetPoint()->GetX(), Node.GetPoint()->GetY(), Node.GetForceZ(), Node.GetMomentX(),
            Node.GetMomentY()};
  }
  TNodeValues At(const TNodeValues& Other, double T) const {
    const auto mix = [T](double A, double B) { return (1 - T) * A + T * B; };
    return {mix(X, Other.X), mix(Y, Other.Y), mix(ForceZ, Other.ForceZ), mix(MomentX, Other.MomentX),
            mix(MomentY, Other.MomentY)};
  }
};

TLPoint pointOf(common::IKVPoint& Point) { return TLPoint::Make(Point.GetX(), Point.GetY()); }

IPtr<ILinearLoad> addLinearLoad(const IPtr<ILinearLoadList>& List, const TNodeValues& A, const TNodeValues& B,
                                double Divisor) {
  return List->AddNew(A.X, A.Y, A.ForceZ / Divisor, A.MomentX / Divisor, A.MomentY / Divisor, B.X, B.Y,
                      B.ForceZ / Divisor, B.MomentX / Divisor, B.MomentY / Divisor);
}

}  // namespace

void TSolverLoads::FillSimpleLoads_LinearLoads(const IPtr<ILinearLoadList>& LinearLoads) {
  const IPtr<ILinearLoadList> pieces = Make<TLinearLoadList>(nullptr);
  const IPtr<common::IKVPointHelper>& helper = common::PointHelper();
  const IPtr<IPlateList> plates = FModel->GetPlates();
  for (int32_t l = 0; LinearLoads && l < LinearLoads->GetCount(); ++l) {
    const IPtr<ILinearLoad> load = LinearLoads->GetItem(l);
    const IPtr<common::IKVPoint> n1 = load->GetLoadNode1()->GetPoint(), n2 = load->GetLoadNode2()->GetPoint();
    const double length = std::hypot(n2->GetX() - n1->GetX(), n2->GetY() - n1->GetY());
    const TLPoint a = pointOf(*n1), b = pointOf(*n2);
    std::vector<double> ts;
    for (int32_t q = 0; length > 0 && q < plates->GetCount(); ++q) {
      const IPtr<common::IKVPolygonList> polygons = plates->GetItem(q)->GetPolygons();
      for (int32_t g = 0; g < polygons->GetCount(); ++g) {
        const IPtr<common::IKVPointList> points = polygons->GetItem(g)->GetPoints();
        const int32_t count = points->GetCount();
        for (int32_t k = 0; k < count; ++k) {
          const IPtr<common::IKVPoint> vertex = points->GetItem(k), next = points->GetItem(k + 1 == count ? 0 : k + 1);
          const TLPoint v = pointOf(*vertex);
          // A wall along the side meets it where the side's corners lie on it (below), not where two lines that
          // are one up to rounding cross.
          const IPtr<common::IKVPoint> cross = IsWallAlongSide(a, b, v, pointOf(*next))
                                                   ? nullptr
                                                   : helper->GetCross(n1, n2, vertex, next, false, false, 0);
          if (cross) ts.push_back(std::hypot(cross->GetX() - n1->GetX(), cross->GetY() - n1->GetY()) / length);
          // A wall through a plate's corner leaves or enters the plate there.
          if (common::IsPointOnSegment(v, a, b))
            ts.push_back(std::clamp(((v.X - a.X) * (b.X - a.X) + (v.Y - a.Y) * (b.Y - a.Y)) / (length * length), 0.0, 1.0));
        }
      }
    }
    const std::vector<double> cuts = WallCuts(a, b, std::move(ts));
    if (cuts.size() == 2) {
      pieces->Add(load->Clone());
      continue;
    }
    const TNodeValues v1 = TNodeValues::Of(*load->GetLoadNode1()), v2 = TNodeValues::Of(*load->GetLoadNode2());
    for (size_t j = 0; j + 1 < cuts.size(); ++j) addLinearLoad(pieces, v1.At(v2, cuts[j]), v1.At(v2, cuts[j + 1]), 1);
  }

  const IPtr<IResultsSimpleLoadEditable> outer = simpleLoadOf(FResults->GetOuterLoad());
  for (int32_t l = 0; l < pieces->GetCount(); ++l) {
    const IPtr<ILinearLoad> piece = pieces->GetItem(l);
    const std::vector<int32_t> areas = GetAreaIDsOfLinearLoad(piece);
    const IPtr<IPointLoad> p1 = piece->GetLoadNode1(), p2 = piece->GetLoadNode2();
    const auto setLevels = [&](const IPtr<ILinearLoad>& Target, int32_t PlateIndex) {
      if (PlateIndex == -1) {
        setLevel(Target->GetLoadNode1(), GroundLevel(p1->GetPoint()->GetX(), p1->GetPoint()->GetY()));
        setLevel(Target->GetLoadNode2(), GroundLevel(p2->GetPoint()->GetX(), p2->GetPoint()->GetY()));
      } else {
        setLevel(Target->GetLoadNode1(), PlateZ(PlateIndex));
        setLevel(Target->GetLoadNode2(), PlateZ(PlateIndex));
      }
    };
    if (areas.empty()) {
      const IPtr<ILinearLoad> clone = piece->Clone();
      outer->GetLinearLoadList()->Add(clone);
      setLevels(clone, -1);
    } else if (areas.size() == 1) {
      const IPtr<IResultsArea> area = Area(areas[0]);
      const IPtr<ILinearLoad> clone = piece->Clone();
      simpleLoadOf(area->GetSimpleLoad())->GetLinearLoadList()->Add(clone);
      setLevels(clone, area->GetGeometry()->GetPlateIndex());
    } else {
      const TNodeValues v1 = TNodeValues::Of(*p1), v2 = TNodeValues::Of(*p2);
      for (int32_t a : areas) {
        const IPtr<IResultsArea> area = Area(a);
        const IPtr<ILinearLoad> share =
            addLinearLoad(simpleLoadOf(area->GetSimpleLoad())->GetLinearLoadList(), v1, v2, double(areas.size()));
        setLevels(share, area->GetGeometry()->GetPlateIndex());
      }
    }
  }

  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsSimpleLoadEditable> simple = simpleLoadOf(Area(a)->GetSimpleLoad());
    const IPtr<IResultsLinearLoadList> elemLoads = simple->GetElemLinearLoadList();
    elemLoads->Clear();
    if (AreaPlateType(a) != ptRigid) FillElemLinearLoads(a, elemLoads, simple->GetLinearLoadList());
  }
}

std::vector<int32_t> TSolverLoads::GetAreaIDsOfLinearLoad(const IPtr<ILinearLoad>& LinearLoad) {
  const IPtr<common::IKVPoint> p1 = LinearLoad->GetLoadNode1()->GetPoint(), p2 = LinearLoad->GetLoadNode2()->GetPoint();
  const TLPoint end1 = pointOf(*p1), end2 = pointOf(*p2);
  std::vector<int32_t> result;
  const int32_t areaCount = FResults->GetAreaCount();
  for (int32_t a = 0; a < areaCount; ++a) {
    const IPtr<IResultsGeometry> geometry = Area(a)->GetGeometry();
    bool isFound = false;
    for (int32_t g = 0; g < geometry->GetPolygonCount() && !isFound; ++g) {
      const IPtr<common::IKVPointList> points = geometry->GetPolygon(g)->GetPoints();
      const int32_t count = points->GetCount();
      for (int32_t k = 0; k < count && !isFound; ++k) {
        int32_t i1 = 0, i2 = 0;
        common::PointHelper()->GetPointIndicesByLineIndex(points, k, i1, i2);
        const TLPoint s1 = pointOf(*points->GetItem(i1)), s2 = pointOf(*points->GetItem(i2));
        isFound = (common::IsSamePoint(s1, end1) && common::IsSamePoint(s2, end2)) ||
                  (common::IsSamePoint(s1, end2) && common::IsSamePoint(s2, end1));
      }
    }
    if (isFound) result.push_back(a);
  }
  if (result.empty()) {
    // A piece along no area side lies inside the areas that hold its midpoint (a side's points included); its
    // ends may touch others.
    const double mx = (p1->GetX() + p2->GetX()) / 2, my = (p1->GetY() + p2->GetY()) / 2;
    for (int32_t a = 0; a < areaCount; ++a)
      if (Area(a)->GetGeometry()->IsContainPoint(mx, my)) result.push_back(a);
  }
  // A wall on a plate's outline belongs to the plate, not to the soil area beyond that side (an area load
  // reaching past the plate makes one there).
  const bool isOnPlate = std::any_of(result.begin(), result.end(),
                                     [this](int32_t a) { return Area(a)->GetGeometry()->GetPlateIndex() != -1; });
  if (isOnPlate)
    result.erase(std::remove_if(result.begin(), result.end(),
                                [this](int32_t a) { return Area(a)->GetGeometry()->GetPlateIndex() == -1; }),
                 result.end());
  if (result.size() > 2) throw ECEInvalidValue("TSolverLoads.GetAreaIDsOfLinearLoad: Areas, LinearLoad");
  return result;
}

void TSolverLoads::FillElemLinearLoads(int32_t AreaIndex, const IPtr<IResultsLinearLoadList>& ElemLinearLoads,
                                       const IPtr<ILinearLoadList>& LinearLoads) {
  TLoadsMeshIndex& index = Index(AreaIndex);
  for (int32_t l = 0; l < LinearLoads->GetCount(); ++l) {
    const IPtr<ILinearLoad> load = LinearLoads->GetItem(l);
    const double length = load->GetLength();
    // Record l stays the record of linear load l: a load of no length gets an empty one.
    if (isZero(length)) {
      ElemLinearLoads->Add(Make<TResultsLinearLoad>(std::vector<TLinearLoadPiece>()));
      continue;
    }
    const IPtr<IPointLoad> node1 = load->GetLoadNode1(), node2 = load->GetLoadNode2();
    const TLPoint n1 = TLPoint::Make(node1->GetPoint()->GetX(), node1->GetPoint()->GetY());
    const TLPoint n2 = TLPoint::Make(node2->GetPoint()->GetX(), node2->GetPoint()->GetY());
    std::vector<TLinearLoadPiece> recs = index.ElemLinearLoad(n1, n2, node1->GetForceZ(), node2->GetForceZ(), length);
    // The moments per metre at the pieces' ends, by their place along the load.
    const double dx = n2.X - n1.X, dy = n2.Y - n1.Y, length2 = dx * dx + dy * dy;
    const auto along = [&](const TLPoint& P) { return ((P.X - n1.X) * dx + (P.Y - n1.Y) * dy) / length2; };
    const auto mix = [](double T, double A, double B) { return (1 - T) * A + T * B; };
    for (TLinearLoadPiece& rec : recs) {
      const double t1 = along(rec.CrossP1), t2 = along(rec.CrossP2);
      rec.MomentX1 = mix(t1, node1->GetMomentX(), node2->GetMomentX());
      rec.MomentY1 = mix(t1, node1->GetMomentY(), node2->GetMomentY());
      rec.MomentX2 = mix(t2, node1->GetMomentX(), node2->GetMomentX());
      rec.MomentY2 = mix(t2, node1->GetMomentY(), node2->GetMomentY());
    }
    HalveSharedSides(recs);
    ElemLinearLoads->Add(Make<TResultsLinearLoad>(std::move(recs)));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Surface linear loads

void TSolverLoads::FillSimpleLoads_SurfaceLinearLoads() {
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsSimpleLoadEditable> simple = simpleLoadOf(Area(a)->GetSimpleLoad());
    for (int32_t l = 0; l < simple->GetLinearLoadCount(); ++l) {
      const IPtr<IResultsSurfaceLinearLoadEditable> surface = editable<IResultsSurfaceLinearLoadEditable>(
          simple->GetSurfaceLinearLoadList()->AddNew(), "TSolverLoads.FillSimpleLoads_SurfaceLinearLoads: AddNew");
      FillSimpleLoads_SurfaceLinearLoads_OneLoad(a, simple->GetLinearLoad(l), surface);
    }
  }
  const IPtr<IResultsSimpleLoadEditable> outer = simpleLoadOf(FResults->GetOuterLoad());
  for (int32_t l = 0; l < outer->GetLinearLoadCount(); ++l) outer->GetSurfaceLinearLoadList()->Add(nullptr);
}

void TSolverLoads::FillSimpleLoads_SurfaceLinearLoads_OneLoad(
    int32_t AreaIndex, const IPtr<ILinearLoad>& LinearLoad, const IPtr<IResultsSurfaceLinearLoadEditable>& SurfaceLoad) {
  TLoadsMeshIndex& index = Index(AreaIndex);
  const TLoadsMesh& mesh = index.Mesh();
  const bool isFlexible = AreaPlateType(AreaIndex) == ptFlexible;
  const IPtr<IPointLoad> node1 = LinearLoad->GetLoadNode1(), node2 = LinearLoad->GetLoadNode2();
  const TLPoint p1 = TLPoint::Make(node1->GetPoint()->GetX(), node1->GetPoint()->GetY());
  const TLPoint p2 = TLPoint::Make(node2->GetPoint()->GetX(), node2->GetPoint()->GetY());
  // The same pieces as the element linear loads, a part past the mesh's outline included.
  std::vector<TLinearLoadPiece> pieces =
      index.ElemLinearLoad(p1, p2, node1->GetForceZ(), node2->GetForceZ(), LinearLoad->GetLength());
  // A load along a side shared by two triangles gives each of them half.
  HalveSharedSides(pieces);
  for (const TLinearLoadPiece& piece : pieces) {
    const int32_t i = piece.ElemID;
    const TMeshElem& e = mesh.Elems[size_t(i)];
    const TLPoint v1 = mesh.Points[size_t(e.Point1Index)], v2 = mesh.Points[size_t(e.Point2Index)],
                  v3 = mesh.Points[size_t(e.Point3Index)];
    double s1 = 0, s2 = 0, s3 = 0;
    if (isFlexible && !CalcPressuresOfTriangleByLinearLoad(v1, v2, v3, piece, s1, s2, s3))
      throw ECEInvalidValue(
          "TSolverLoads.FillSimpleLoads_SurfaceLinearLoads_OneLoad: Result of CalcPressuresOfTriangleByLinearLoad");
    const int32_t n = SurfaceLoad->GetElemCount() + 1;
    SurfaceLoad->SetElemCount(n);
    SurfaceLoad->SetElemID(n - 1, i);
    SurfaceLoad->SetPointID(3 * n - 3, e.Point1Index);
    SurfaceLoad->SetPointID(3 * n - 2, e.Point2Index);
    SurfaceLoad->SetPointID(3 * n - 1, e.Point3Index);
    SurfaceLoad->SetSigma(3 * n - 3, s1);
    SurfaceLoad->SetSigma(3 * n - 2, s2);
    SurfaceLoad->SetSigma(3 * n - 1, s3);
  }
}

bool TSolverLoads::GetIntersectionOfTriangleAndLine(const TLPoint& V1, const TLPoint& V2, const TLPoint& V3,
                                                    const TLPoint& P1, const TLPoint& P2, double F1, double F2,
                                                    TLinearLoadPiece& Rec) {
  const TLPoint v[3] = {V1, V2, V3};
  return pieceInTriangle(v, P1, P2, F1, F2, Rec);
}

bool TSolverLoads::CalcPressuresOfTriangleByLinearLoad(const TLPoint& V1, const TLPoint& V2, const TLPoint& V3,
                                                       const TLinearLoadPiece& Piece, double& p1, double& p2,
                                                       double& p3) {
  // Worked relative to the first vertex: a shift of the plan moves the static moments and the matrix rows
  // together and leaves the pressures as they are, but keeps the digits that site coordinates would lose.
  const double ox = V1.X, oy = V1.Y;
  const double vx[3] = {0, V2.X - ox, V3.X - ox}, vy[3] = {0, V2.Y - oy, V3.Y - oy};
  const double x1 = Piece.CrossP1.X - ox, y1 = Piece.CrossP1.Y - oy;
  const double dx = Piece.CrossP2.X - Piece.CrossP1.X, dy = Piece.CrossP2.Y - Piece.CrossP1.Y;
  const double q1 = Piece.Value1, q2 = Piece.Value2, dq = q2 - q1, len = Piece.Len;
  const double F = (q1 + q2) / 2 * len;
  double Sy = len * (q1 * dy / 2 + y1 * q1 + y1 * dq / 2 + dy * dq / 3);
  double Sx = len * (q1 * dx / 2 + x1 * q1 + x1 * dq / 2 + dx * dq / 3);
  // A piece stretched over a part of the load that no triangle holds (a gap of the mesh) may have its resultant
  // outside the triangle, where no field of non-negative pressures has its moments: the resultant goes to the
  // nearest point of the triangle. Force is kept; the moments move by the gap's width at most.
  if (F > 0) {
    const common::TLPoint corners[3] = {common::TLPoint::Make(vx[0], vy[0]), common::TLPoint::Make(vx[1], vy[1]),
                                        common::TLPoint::Make(vx[2], vy[2])};
    const common::TLPoint resultant = common::TLPoint::Make(Sx / F, Sy / F);
    if (common::PlaceOfPoint({corners[0], corners[1], corners[2]}, resultant) == common::ppOutside) {
      common::TLPoint nearest = resultant;
      double best = std::numeric_limits<double>::infinity();
      for (int k = 0; k < 3; ++k) {
        const common::TLPoint onSide = common::NearestPointOnSegment(resultant, corners[k], corners[(k + 1) % 3]);
        if (const double d = std::hypot(onSide.X - resultant.X, onSide.Y - resultant.Y); d < best)
          best = d, nearest = onSide;
      }
      Sx = F * nearest.X;
      Sy = F * nearest.Y;
    }
  }

  const double det = common::TTriangle::Make(TPoint2D::Make(vx[0], vy[0]), TPoint2D::Make(vx[1], vy[1]),
                                             TPoint2D::Make(vx[2], vy[2]))
                         .GetDeterminant();
  double M[3][3] = {};
  for (const common::TTriangleIntegrateRec& rec : common::TTriangleIntegrateSolver::GetRecsByMethod(common::timGauss3)) {
    const double L[3] = {rec.GetL1(), rec.GetL2(), rec.GetL3()};
    const double x = L[0] * vx[0] + L[1] * vx[1] + L[2] * vx[2], y = L[0] * vy[0] + L[1] * vy[1] + L[2] * vy[2];
    for (int k = 0; k < 3; ++k) {
      M[0][k] += rec.GetW() * L[k];
      M[1][k] += rec.GetW() * L[k] * y;
      M[2][k] += rec.GetW() * L[k] * x;
    }
  }
  for (auto& row : M)
    for (double& m : row) m *= std::fabs(det);
  // A matrix is singular when its determinant is negligible against the product of its rows' magnitudes: the
  // determinant grows with the eighth power of the triangle's size, so a fixed bound refused every small sound
  // triangle (legs of a few centimetres) and failed the calculation, while a degenerate triangle still gives zero.
  double scale = 1;
  for (const auto& row : M) scale *= std::max({std::fabs(row[0]), std::fabs(row[1]), std::fabs(row[2])});
  const double detM = common::TMatrixHelper::Determinant(M);
  if (!(std::fabs(detM) > 1e-12 * scale)) return false;
  const double rhs[3] = {F, Sy, Sx};
  double p[3];
  for (int k = 0; k < 3; ++k) {
    double Mk[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Mk[r][c] = c == k ? rhs[r] : M[r][c];
    p[k] = common::TMatrixHelper::Determinant(Mk) / detM;
  }
  double d[3] = {0, 0, 0};
  // A pressure within rounding of zero is zero: a load along a side gives the opposite corner's pressure as a
  // few units of the last place of the others, of either sign.
  const double roundingOfZero = 1e-9 * std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  for (double& v : p)
    if (std::fabs(v) <= roundingOfZero) v = 0;
  const bool n1 = p[0] < 0, n2 = p[1] < 0, n3 = p[2] < 0;
  const char* const failure = "TSolverLoads.CalcPressuresOfTriangleByLinearLoad: p1, p2, p3";
  if (n1 && n2 && n3) {
    throw ECEInvalidValue(failure);
  } else if (n1 && n2) {
    const double m = std::min(p[0], p[1]);
    d[0] = -m, d[1] = -m, d[2] = 2 * m;
  } else if (n1 && n3) {
    const double m = std::min(p[0], p[2]);
    d[0] = -m, d[1] = 2 * m, d[2] = -m;
  } else if (n2 && n3) {
    const double m = std::min(p[1], p[2]);
    d[0] = 2 * m, d[1] = -m, d[2] = -m;
  } else if (n1) {
    d[0] = -p[0], d[1] = p[0] * p[1] / (p[1] + p[2]), d[2] = p[0] * p[2] / (p[1] + p[2]);
  } else if (n2) {
    d[0] = p[0] * p[1] / (p[0] + p[2]), d[1] = -p[1], d[2] = p[1] * p[2] / (p[0] + p[2]);
  } else if (n3) {
    d[0] = p[0] * p[2] / (p[0] + p[1]), d[1] = p[1] * p[2] / (p[0] + p[1]), d[2] = -p[2];
  }
  for (int k = 0; k < 3; ++k) p[k] += d[k];
  // What the shifts leave of a zero is rounding.
  for (double& v : p)
    if (v < 0 && -v <= roundingOfZero) v = 0;
  if (p[0] < 0 || p[1] < 0 || p[2] < 0) throw ECEInvalidValue(failure);
  p1 = p[0];
  p2 = p[1];
  p3 = p[2];
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Area and plate loads

namespace {

// A piece of the overlay, or an element, lies under a load when most of its area lies within the load's
// outline. The overlay merges points within its snap, so a notch or a gap of the outline narrower than that is
// closed in the pieces and the mesh, and any one point of a piece may fall into it either way.
bool isMostlyUnder(const std::vector<common::TLPoint>& Piece, const std::vector<common::TLPoint>& Outline) {
  if (Piece.size() < 3 || common::IsSliver(Piece)) return false;
  // A piece with every vertex strictly inside and no vertex of the outline within it lies wholly inside.
  const bool isWhollyInside =
      std::all_of(Piece.begin(), Piece.end(),
                  [&](const common::TLPoint& p) { return common::PlaceOfPoint(Outline, p) == common::ppInside; }) &&
      std::none_of(Outline.begin(), Outline.end(),
                   [&](const common::TLPoint& p) { return common::PlaceOfPoint(Piece, p) != common::ppOutside; });
  if (isWhollyInside) return true;
  double common = 0, own = 0, sx, sy;
  CommonPartOfRings(Piece, Outline, Piece[0], common, sx, sy);
  for (size_t k = 1; k + 1 < Piece.size(); ++k)
    own += ((Piece[k].X - Piece[0].X) * (Piece[k + 1].Y - Piece[0].Y) -
            (Piece[k + 1].X - Piece[0].X) * (Piece[k].Y - Piece[0].Y)) / 2;
  return common > std::fabs(own) / 2;
}

// What an area load's outline covers of a mesh triangle, by exact clipping: nothing, the whole triangle, or a
// part of it. For a part, Shares are the corner values (in the triangle's order) of the linear field over the
// triangle with the part's area and static moments, and Covered is the part's area. A triangle covered but for
// rounding counts as whole, one touched only by rounding as not covered.
enum class TCover { None, Whole, Part };

// The share of an area that exact clipping leaves as rounding: the outline's coordinates relative to the
// triangle's carry about 1e-16 of the plan's size, far below it.
constexpr double ClipRounding = 1e-9;

// The corner values (in the triangle's order) of the linear field over triangle V whose integral is Area and
// whose static moments are Sx = ∫y, Sy = ∫x, relative to V[0]. A linear field s = Σ s_k·L_k has ∫s = A·Σs_k/3
// and its centre at Σ s_k·V_k / Σ s_k · 1/4 + 3/4 · the triangle's centroid; so s_k = 3·(Area/A)·L_k(q), with L
// the area coordinates of q = g + 4·(c − g), c the part's centroid and g the triangle's.
std::array<double, 3> linearShares(const TLPoint (&V)[3], double Area, double Sx, double Sy) {
  const double x2 = V[1].X - V[0].X, y2 = V[1].Y - V[0].Y, x3 = V[2].X - V[0].X, y3 = V[2].Y - V[0].Y;
  const double det = x2 * y3 - x3 * y2, own = std::fabs(det) / 2;
  const double cx = Sy / Area, cy = Sx / Area, gx = (x2 + x3) / 3, gy = (y2 + y3) / 3;
  const double qx = gx + 4 * (cx - gx), qy = gy + 4 * (cy - gy);
  const double l2 = (qx * y3 - qy * x3) / det, l3 = (x2 * qy - y2 * qx) / det, l1 = 1 - l2 - l3;
  const double m = 3 * Area / own;
  return {m * l1, m * l2, m * l3};
}

// The share of the overlay's tolerance that cuts the loads over a rigid plate into pieces.
constexpr double RigidCutShare = 0.01;

// The area and the static moments (Sx = ∫y, Sy = ∫x, relative to V[0]) of the part of triangle V that Outline
// covers: the outline clipped by the triangle's three half-planes. The clipped ring of a concave outline may run
// along the triangle's sides and back, which adds nothing to the boundary integrals; and a point a hair off a
// side is cut by the same half-plane from both rings, so sides of the two that run along each other a rounding
// apart are never counted twice (as a test of each ring's pieces against the other's may do).
void clippedPart(const TLPoint (&V)[3], const std::vector<TLPoint>& Outline, double& Area, double& Sx, double& Sy) {
  Area = Sx = Sy = 0;
  TLPoint corners[3] = {TLPoint::Make(0, 0), TLPoint::Make(V[1].X - V[0].X, V[1].Y - V[0].Y),
                        TLPoint::Make(V[2].X - V[0].X, V[2].Y - V[0].Y)};
  if (corners[1].X * corners[2].Y - corners[2].X * corners[1].Y < 0) std::swap(corners[1], corners[2]);
  std::vector<TLPoint> ring, next;
  for (const TLPoint& p : Outline) ring.push_back(TLPoint::Make(p.X - V[0].X, p.Y - V[0].Y));
  for (int k = 0; k < 3 && !ring.empty(); ++k) {
    const TLPoint &a = corners[k], &b = corners[(k + 1) % 3];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    ClipRingByHalfPlane(ring, next, [&](const TLPoint& P) { return dx * (P.Y - a.Y) - dy * (P.X - a.X); });
  }
  AddRingIntegrals(ring, 1, Area, Sx, Sy);
  // A clockwise outline gives the part with the opposite sign.
  if (Area < 0) Area = -Area, Sx = -Sx, Sy = -Sy;
}

TCover coverOf(const TLPoint (&V)[3], const std::vector<TLPoint>& Outline, std::array<double, 3>& Shares,
               double& Covered) {
  // Relative to the first corner, so that site coordinates keep their digits.
  const double x2 = V[1].X - V[0].X, y2 = V[1].Y - V[0].Y, x3 = V[2].X - V[0].X, y3 = V[2].Y - V[0].Y;
  const double det = x2 * y3 - x3 * y2, own = std::fabs(det) / 2;
  Shares = {1, 1, 1};
  Covered = own;
  if (!(own > 0)) return TCover::None;
  // Every corner inside and no vertex of the outline within the triangle do not make it whole: a notch of the
  // outline may cross the triangle between two of its corners. The clipping answers.
  double area = 0, sx = 0, sy = 0;
  clippedPart(V, Outline, area, sx, sy);
  if (!(area > ClipRounding * own)) return TCover::None;
  if (area >= (1 - ClipRounding) * own) return TCover::Whole;
  Covered = area;
  Shares = linearShares(V, area, sx, sy);
  return TCover::Part;
}

// The sides of a mesh that bound it (used by one element only), each going so that its element lies on its left.
struct TOuterSide {
  int32_t Elem, A, B;
};

std::vector<TOuterSide> outerSidesOf(const std::vector<TLPoint>& Points, IResultsMesh& Mesh) {
  std::vector<std::pair<std::pair<int32_t, int32_t>, TOuterSide>> sides;
  for (int32_t k = 0; k < Mesh.GetElemCount(); ++k) {
    const TMeshElem e = Mesh.GetElem(k);
    int32_t n[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
    const TLPoint &a = Points[size_t(n[0])], &b = Points[size_t(n[1])], &c = Points[size_t(n[2])];
    if ((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y) < 0) std::swap(n[1], n[2]);
    for (int j = 0; j < 3; ++j) {
      const int32_t u = n[j], v = n[(j + 1) % 3];
      sides.push_back({{std::min(u, v), std::max(u, v)}, TOuterSide{k, u, v}});
    }
  }
  std::sort(sides.begin(), sides.end(), [](const auto& P, const auto& Q) { return P.first < Q.first; });
  std::vector<TOuterSide> result;
  for (size_t i = 0; i < sides.size();) {
    size_t j = i + 1;
    while (j < sides.size() && sides[j].first == sides[i].first) ++j;
    if (j == i + 1) result.push_back(sides[i].second);
    i = j;
  }
  return result;
}

// A mesh made through a coarser form of a finely drawn outline (the mesher's outline) leaves thin crescents of
// the plate between the two outlines without elements, and its elements along the outline reach past the plate
// elsewhere. Each element along the mesh's outline takes the part of the load that the plate holds within the
// element and in the strip beyond its outer sides, the strips cut at the bisectors of the corners between
// outer sides and reaching half the shorter side at a corner. Parts: per such element near the load's box,
// the area and static moments relative to its first corner. False when the mesh's outline is not made of
// simple rings or a strip would fold: the plain clipping stands.
bool outlineStripParts(const std::vector<TLPoint>& Points, IResultsMesh& Mesh, const std::vector<TOuterSide>& Sides,
                       const TPlateOutlines& Plates, int32_t Holder, const std::vector<TLPoint>& Outline,
                       const common::TGridBox& Box, std::vector<std::pair<int32_t, std::array<double, 3>>>& Parts) {
  Parts.clear();
  if (Sides.empty()) return false;
  std::vector<int32_t> outgoing(Points.size(), -1), incoming(Points.size(), -1);
  for (size_t i = 0; i < Sides.size(); ++i) {
    int32_t& out = outgoing[size_t(Sides[i].A)];
    int32_t& in = incoming[size_t(Sides[i].B)];
    if (out >= 0 || in >= 0) return false;
    out = int32_t(i), in = int32_t(i);
  }
  const auto normalOf = [&](const TOuterSide& S, double& Length) {
    const TLPoint &a = Points[size_t(S.A)], &b = Points[size_t(S.B)];
    Length = std::hypot(b.X - a.X, b.Y - a.Y);
    return TLPoint::Make((b.Y - a.Y) / Length, -(b.X - a.X) / Length);
  };
  // The far end of the strips' common edge at a corner of the outline.
  const auto farEndAt = [&](int32_t Node, TLPoint& End) {
    const int32_t in = incoming[size_t(Node)], out = outgoing[size_t(Node)];
    if (in < 0 || out < 0) return false;
    double l1, l2;
    const TLPoint n1 = normalOf(Sides[size_t(in)], l1), n2 = normalOf(Sides[size_t(out)], l2);
    if (!(l1 > 0) || !(l2 > 0)) return false;
    const double dx = n1.X + n2.X, dy = n1.Y + n2.Y, length = std::hypot(dx, dy);
    if (!(length > 0)) return false;
    const double cosine = (dx * n2.X + dy * n2.Y) / length;
    if (!(cosine >= 0.5)) return false;
    const double reach = 0.5 * std::fmin(l1, l2) / cosine;
    const TLPoint& p = Points[size_t(Node)];
    End = TLPoint::Make(p.X + dx / length * reach, p.Y + dy / length * reach);
    return true;
  };
  const auto isNear = [&](const std::vector<TLPoint>& Ring) {
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const TLPoint& p : Ring) x1 = std::fmin(x1, p.X), y1 = std::fmin(y1, p.Y), x2 = std::fmax(x2, p.X), y2 = std::fmax(y2, p.Y);
    return !(x1 > Box.XMax || x2 < Box.XMin || y1 > Box.YMax || y2 < Box.YMin);
  };
  // The strips beyond the outer sides, by their elements.
  std::vector<std::pair<int32_t, std::vector<TLPoint>>> strips;
  for (const TOuterSide& side : Sides) {
    TLPoint endA, endB;
    if (!farEndAt(side.A, endA) || !farEndAt(side.B, endB)) return false;
    const TLPoint &a = Points[size_t(side.A)], &b = Points[size_t(side.B)];
    std::vector<TLPoint> strip{a, endA, endB, b};
    // A convex quadrilateral beyond the side, counter-clockwise (its element lies on the side's left).
    for (size_t k = 0; k < 4; ++k) {
      const TLPoint &p = strip[k], &q = strip[(k + 1) % 4], &r = strip[(k + 2) % 4];
      if (!((q.X - p.X) * (r.Y - q.Y) - (q.Y - p.Y) * (r.X - q.X) > 0)) return false;
    }
    if (isNear(strip)) strips.push_back({side.Elem, std::move(strip)});
  }
  std::sort(strips.begin(), strips.end(), [](const auto& P, const auto& Q) { return P.first < Q.first; });
  // Every element with a corner on the mesh's outline may reach past the plate: its own part is what the plate
  // holds of it.
  size_t next = 0;
  for (int32_t k = 0; k < Mesh.GetElemCount(); ++k) {
    const TMeshElem e = Mesh.GetElem(k);
    const std::vector<TLPoint> triangle{Points[size_t(e.Point1Index)], Points[size_t(e.Point2Index)],
                                        Points[size_t(e.Point3Index)]};
    const bool isOnOutline = outgoing[size_t(e.Point1Index)] >= 0 || outgoing[size_t(e.Point2Index)] >= 0 ||
                             outgoing[size_t(e.Point3Index)] >= 0;
    const bool hasStrip = next < strips.size() && strips[next].first == k;
    if (!hasStrip && !(isOnOutline && isNear(triangle))) continue;
    std::array<double, 3> sum{0, 0, 0};
    Plates.HeldPartOf(Holder, {&Outline, &triangle}, triangle[0], sum[0], sum[1], sum[2]);
    for (; next < strips.size() && strips[next].first == k; ++next) {
      double area, sx, sy;
      Plates.HeldPartOf(Holder, {&Outline, &strips[next].second}, triangle[0], area, sx, sy);
      sum[0] += area, sum[1] += sx, sum[2] += sy;
    }
    Parts.push_back({k, sum});
  }
  return true;
}

}  // namespace

namespace {

// The model's own area loads, for their numbers: the snap keeps their order and leaves out empty places only.
std::vector<IPtr<IAreaLoad>> ownAreaLoadsOf(const IPtr<IModel>& Model) {
  std::vector<IPtr<IAreaLoad>> own;
  for (const IPtr<IAreaLoad>& load : Model->GetLoads()->GetAreaLoads()->ToArray())
    if (load) own.push_back(load);
  return own;
}

}  // namespace

void TSolverLoads::FillSimpleLoads_AreaLoads(const IPtr<IAreaLoadList>& AreaLoads) {
  // Loads are cut by the tolerance the geometry's overlay used, so that the pieces are those of the areas.
  const double eps = OverlayEpsBetweenPlates(FModel->GetPlates(), FSettings->GetCalc()->GetCrossPolygonsEps());
  const IPtr<IPlateLoadList> plateLoads = FModel->GetLoads()->GetPlateLoads();
  // Per load of AreaLoads: whether a piece of it went onto the ground outside every plate, and onto a plate.
  const size_t loadCount = size_t(AreaLoads ? AreaLoads->GetCount() : 0);
  std::vector<bool> isOnGround(loadCount, false), isOnPlate(loadCount, false);
  // Per load, the area of its parts that the elements of the plates and of the ground carry (a rigid plate: its
  // part, spread over all its elements).
  std::vector<double> partArea(loadCount, 0);
  const TPlateOutlines plateOutlines(FModel);
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = Area(a);
    const IPtr<IResultsGeometry> geometry = area->GetGeometry();
    const IPtr<IResultsSimpleLoadEditable> simple = simpleLoadOf(area->GetSimpleLoad());
    const IPtr<IAreaLoadList> areaLoads = simple->GetAreaLoadList();
    const IPtr<IResultsAreaLoadList> elemAreaLoads = simple->GetElemAreaLoadList();
    areaLoads->Clear();
    elemAreaLoads->Clear();

    double gx1 = NaN, gy1 = NaN, gx2 = NaN, gy2 = NaN;
    for (int32_t g = 0; g < geometry->GetPolygonCount(); ++g) {
      double x1, y1, x2, y2;
      if (!geometry->GetPolygon(g)->GetBounds(x1, y1, x2, y2)) continue;
      gx1 = std::fmin(gx1, x1), gy1 = std::fmin(gy1, y1), gx2 = std::fmax(gx2, x2), gy2 = std::fmax(gy2, y2);
    }
    // A rigid plate's area is its whole outline, not the overlay's pieces, and its resultant is summed over the
    // pieces cut here: they are cut a hundred times tighter than the overlay, so that a strip a few snaps wide
    // between a load's side and the plate's stays a strip instead of merging into a piece across it.
    const double cutEps = AreaPlateType(a) == ptRigid ? RigidCutShare * eps : eps;
    // The loads acting on this area, each with its outline (empty for the plate's own load, which covers the
    // whole area), the area of its pieces here and its index in AreaLoads (-1 for a plate's own load).
    struct TSource {
      std::vector<common::TLPoint> Outline;
      double Z, Value, PieceArea;
      int32_t Load = -1;
    };
    std::vector<TSource> sources;
    // The pieces of a pressure over Outline that lie on this area.
    const auto addOutlineLoad = [&](const IPtr<common::IKVPolygon>& Outline, double Z, double Value) {
      // Outlines whose boxes lie apart (beyond the overlay's tolerance) have no piece in common.
      double x1, y1, x2, y2;
      if (!Outline || !Outline->GetBounds(x1, y1, x2, y2)) return;
      const double margin = 2 * eps + 1e-9 * (1 + std::fabs(gx1) + std::fabs(gy1));
      if (x1 > gx2 + margin || x2 < gx1 - margin || y1 > gy2 + margin || y2 < gy1 - margin) return;
      TSource source{common::RingOf(Outline), Z, Value, 0};
      // What the elements must carry: on a plate, the part of the outline that the plate holds, as its load
      // balance takes it; outside the plates, the common part of the outline and the area's polygons. A part of
      // rounding's size is none.
      const int32_t holder = geometry->GetPlateIndex();
      if (holder >= 0 && size_t(holder) < plateOutlines.Rings.size()) {
        double area = 0, sx = 0, sy = 0;
        if (source.Outline.size() >= 3) plateOutlines.HeldPartOf(holder, &source.Outline, source.Outline[0], area, sx, sy);
        source.PieceArea = area;
      }
      for (int32_t g = 0; holder < 0 && g < geometry->GetPolygonCount(); ++g) {
        const std::vector<TLPoint> ring = common::RingOf(geometry->GetPolygon(g));
        if (ring.size() < 3) continue;
        double area = 0, sx = 0, sy = 0;
        CommonPartOfRings(ring, source.Outline, ring[0], area, sx, sy);
        source.PieceArea += area;
      }
      if (!(source.PieceArea > ClipRounding * std::fabs(Outline->GetArea()))) return;
      const IPtr<common::IKVPolygonList> cutSources = Make<common::TKVPolygonList>(nullptr);
      cutSources->Add(Outline);
      for (int32_t g = 0; g < geometry->GetPolygonCount(); ++g) cutSources->Add(geometry->GetPolygon(g));
      const IPtr<common::IKVPolygonList> cut = common::PolygonHelper()->CrossPolygons(cutSources, nullptr, cutEps);
      std::vector<std::pair<IPtr<common::IKVPolygon>, std::vector<common::TLPoint>>> pieces;
      for (int32_t k = 0; cut && k < cut->GetCount(); ++k) {
        const IPtr<common::IKVPolygon> piece = cut->GetItem(k);
        // A piece belongs to this area when a point strictly inside it does, and to the load when most of it
        // lies under the load's outline (its vertices say nothing: a piece across a notch has every vertex on
        // the load, and a notch narrower than the snap is closed in the pieces).
        std::vector<common::TLPoint> ring = common::RingOf(piece);
        bool isInArea = false;
        for (int32_t g = 0; g < geometry->GetPolygonCount() && !isInArea; ++g)
          isInArea = common::IsPieceInside(ring, common::RingOf(geometry->GetPolygon(g)));
        if (!isInArea || !isMostlyUnder(ring, source.Outline)) continue;
        pieces.emplace_back(piece, std::move(ring));
      }
      // Pieces of a cut never overlap. A load drawn around the whole area within a few snaps of it leaves a
      // ring between them that the cut may give as its outer outline alone: a piece holding another piece is
      // that ring, and lies off the area.
      const auto boxOf = [](const std::vector<common::TLPoint>& Ring) {
        common::TGridBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const common::TLPoint& p : Ring)
          box = {std::fmin(box.XMin, p.X), std::fmin(box.YMin, p.Y), std::fmax(box.XMax, p.X), std::fmax(box.YMax, p.Y)};
        return box;
      };
      std::vector<common::TGridBox> boxes;
      for (const auto& piece : pieces) boxes.push_back(boxOf(piece.second));
      for (size_t i = 0; i < pieces.size(); ++i) {
        bool isHolder = false;
        for (size_t j = 0; j < pieces.size() && !isHolder; ++j)
          isHolder = j != i && std::fabs(pieces[j].first->GetArea()) < std::fabs(pieces[i].first->GetArea()) &&
                     boxes[j].XMin >= boxes[i].XMin && boxes[j].XMax <= boxes[i].XMax &&
                     boxes[j].YMin >= boxes[i].YMin && boxes[j].YMax <= boxes[i].YMax &&
                     common::IsPieceInside(pieces[j].second, pieces[i].second);
        if (!isHolder) areaLoads->AddNew(pieces[i].first, Z, Value);
      }
      sources.push_back(std::move(source));
    };
    const int32_t plateIndex = geometry->GetPlateIndex();
    for (int32_t l = 0; AreaLoads && l < AreaLoads->GetCount(); ++l) {
      const IPtr<IAreaLoad> load = AreaLoads->GetItem(l);
      const size_t before = sources.size();
      addOutlineLoad(load->GetPolygon(), load->GetZ(), load->GetValue());
      if (sources.size() == before) continue;
      (plateIndex == -1 ? isOnGround : isOnPlate)[size_t(l)] = true;
      sources.back().Load = l;
      // A rigid plate spreads its pieces' force over all its elements: it carries the pieces.
      if (AreaPlateType(a) == ptRigid) partArea[size_t(l)] += sources.back().PieceArea;
    }
    if (plateIndex != -1) {
      const IPtr<IPlateLoad> plateLoad = plateLoads->ItemByPlate(FModel->GetPlates()->GetItem(plateIndex));
      if (plateLoad && !isZero(plateLoad->GetPressure())) {
        TSource source{{}, PlateZ(plateIndex), plateLoad->GetPressure(), 0};
        for (int32_t g = 0; g < geometry->GetPolygonCount(); ++g) {
          areaLoads->AddNew(geometry->GetPolygon(g), PlateZ(plateIndex), plateLoad->GetPressure());
          source.PieceArea += geometry->GetPolygon(g)->GetArea();
        }
        sources.push_back(std::move(source));
      }
      // Another plate's own load over a part of its outline that this plate holds (the overlap of two plates
      // is the first one's) acts on this plate.
      for (int32_t j = 0; j < FModel->GetPlates()->GetCount(); ++j) {
        const IPtr<IPlate> other = FModel->GetPlates()->GetItem(j);
        const IPtr<IPlateLoad> otherLoad = j == plateIndex || !other ? nullptr : plateLoads->ItemByPlate(other);
        if (!otherLoad || isZero(otherLoad->GetPressure())) continue;
        for (const IPtr<common::IKVPolygon>& outline : other->GetPolygons()->ToArray())
          addOutlineLoad(outline, PlateZ(j), otherLoad->GetPressure());
      }
    }

    const IPtr<IResultsMesh> mesh = area->GetMesh();
    const int32_t elemCount = mesh->GetElemCount();
    std::vector<int32_t> ids;
    if (AreaPlateType(a) == ptRigid) {
      for (int32_t k = 0; k < elemCount; ++k) ids.push_back(k);
      for (int32_t l = 0; l < areaLoads->GetCount(); ++l) {
        const IPtr<IAreaLoad> load = areaLoads->GetItem(l);
        elemAreaLoads->AddNew(ids.data(), int32_t(ids.size()), load->GetZ(),
                              load->GetValue() * load->GetPolygon()->GetArea() / geometry->GetArea());
      }
      continue;
    }
    // The load is carried onto the elements by exact clipping: an element wholly under its outline takes its
    // pressure, one under it in part the linear field with the covered part's area and static moments. A
    // finite-element plate's mesh follows the plate alone, so its elements along a load's outline are covered in
    // part; the meshes of flexible plates and of the ground follow a load's outline where it keeps clear of the
    // plates' sides, the other loads and the piles by a part of the element size.
    std::vector<common::TLPoint> meshPoints;
    for (int32_t k = 0; k < mesh->GetPointCount(); ++k) meshPoints.push_back(mesh->GetPoint(k));
    std::vector<TOuterSide> outerSides;
    bool isOuterSides = false;
    for (const TSource& source : sources) {
      ids.clear();
      std::vector<std::pair<int32_t, std::array<double, 3>>> parts;
      double covered = 0;
      common::TGridBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (const common::TLPoint& p : source.Outline)
        box = {std::fmin(box.XMin, p.X), std::fmin(box.YMin, p.Y), std::fmax(box.XMax, p.X), std::fmax(box.YMax, p.Y)};
      for (int32_t k = 0; k < elemCount; ++k) {
        const TMeshElem e = mesh->GetElem(k);
        const TLPoint v[3] = {meshPoints[size_t(e.Point1Index)], meshPoints[size_t(e.Point2Index)],
                              meshPoints[size_t(e.Point3Index)]};
        if (source.Outline.empty()) {
          ids.push_back(k);
          covered += std::fabs((v[1].X - v[0].X) * (v[2].Y - v[0].Y) - (v[2].X - v[0].X) * (v[1].Y - v[0].Y)) / 2;
          continue;
        }
        // An element whose box lies apart from the outline's is not under it.
        if (std::fmax(v[0].X, std::fmax(v[1].X, v[2].X)) < box.XMin || std::fmin(v[0].X, std::fmin(v[1].X, v[2].X)) > box.XMax ||
            std::fmax(v[0].Y, std::fmax(v[1].Y, v[2].Y)) < box.YMin || std::fmin(v[0].Y, std::fmin(v[1].Y, v[2].Y)) > box.YMax)
          continue;
        std::array<double, 3> shares;
        double part = 0;
        switch (coverOf(v, source.Outline, shares, part)) {
          case TCover::None:
            continue;
          case TCover::Whole:
            ids.push_back(k);
            break;
          case TCover::Part:
            parts.emplace_back(k, shares);
            break;
        }
        covered += part;
      }
      // A part of the load in the crescents between a finely drawn outline and the mesh's coarser one has no
      // element, and an element reaching past the plate would take a part the plate does not hold: the elements
      // along the mesh's outline take what the plate holds of them and of the strips beyond their outer sides,
      // where that carries the load exactly.
      const int32_t holder = geometry->GetPlateIndex();
      if (!source.Outline.empty() && holder >= 0 && size_t(holder) < plateOutlines.Rings.size() &&
          std::fabs(covered - source.PieceArea) > ClipRounding * source.PieceArea) {
        if (!isOuterSides) outerSides = outerSidesOf(meshPoints, *mesh), isOuterSides = true;
        std::vector<std::pair<int32_t, std::array<double, 3>>> edge;
        if (outlineStripParts(meshPoints, *mesh, outerSides, plateOutlines, holder, source.Outline, box, edge)) {
          const auto ownAreaOf = [&](int32_t K, TLPoint (&V)[3]) {
            const TMeshElem e = mesh->GetElem(K);
            V[0] = meshPoints[size_t(e.Point1Index)], V[1] = meshPoints[size_t(e.Point2Index)],
            V[2] = meshPoints[size_t(e.Point3Index)];
            return std::fabs((V[1].X - V[0].X) * (V[2].Y - V[0].Y) - (V[2].X - V[0].X) * (V[1].Y - V[0].Y)) / 2;
          };
          std::vector<char> isEdge(size_t(elemCount), 0);
          double total = covered;
          TLPoint v[3];
          for (const auto& [k, part] : edge) isEdge[size_t(k)] = 1, total += part[0];
          for (const int32_t k : ids)
            if (isEdge[size_t(k)]) total -= ownAreaOf(k, v);
          for (const auto& [k, shares] : parts)
            if (isEdge[size_t(k)]) total -= ownAreaOf(k, v) * (shares[0] + shares[1] + shares[2]) / 3;
          if (std::fabs(total - source.PieceArea) <= ClipRounding * source.PieceArea) {
            ids.erase(std::remove_if(ids.begin(), ids.end(), [&](int32_t K) { return isEdge[size_t(K)] != 0; }), ids.end());
            parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const auto& P) { return isEdge[size_t(P.first)] != 0; }),
                        parts.end());
            for (const auto& [k, part] : edge) {
              const double own = ownAreaOf(k, v);
              if (!(std::fabs(part[0]) > ClipRounding * own)) continue;
              const std::array<double, 3> shares = linearShares(v, part[0], part[1], part[2]);
              if (std::all_of(shares.begin(), shares.end(), [](double S) { return std::fabs(S - 1) <= ClipRounding; }))
                ids.push_back(k);
              else
                parts.emplace_back(k, shares);
            }
            covered = total;
          }
        }
      }
      // The elements carry the load's pieces on this area: a piece left partly without elements would lose its
      // share of the load while the plate's resultant, summed over the same elements, agreed with it.
      // The overlay closes a notch or a gap of the outline narrower than its snap, and the mesh's nodes stand
      // where it merged them: the clipping of the elements against such a notch may differ from the exact part by
      // what a band of SnapBandWidth snaps along the outline holds, as the load balances allow. A larger
      // difference is a lost piece. What the elements carry is summed over the areas into the load's own check,
      // which holds the whole to the load's outline within rounding: a difference here is only ever moved
      // between a plate and the ground, never lost.
      double perimeter = 0;
      for (size_t k = 0; k < source.Outline.size(); ++k) {
        const TLPoint &a = source.Outline[k], &b = source.Outline[(k + 1) % source.Outline.size()];
        perimeter += std::hypot(b.X - a.X, b.Y - a.Y);
      }
      const bool isWithinSnap = std::fabs(covered - source.PieceArea) <= SnapBandWidth * eps * perimeter;
      CheckAreaLoadCovered(isWithinSnap ? covered : source.PieceArea, covered, ids.size() + parts.size(),
                           AreaNameOf(FModel, geometry->GetPlateIndex()));
      if (source.Load >= 0) partArea[size_t(source.Load)] += covered;
      const IPtr<IResultsAreaLoad> load = elemAreaLoads->AddNew(ids.data(), int32_t(ids.size()), source.Z, source.Value);
      const IPtr<IInnerResultsAreaLoad> editableLoad =
          editable<IInnerResultsAreaLoad>(load, "TSolverLoads.FillSimpleLoads_AreaLoads: ElemAreaLoad");
      for (const auto& [k, shares] : parts) editableLoad->SetElemShares(k, shares[0], shares[1], shares[2]);
    }
  }
  CheckAreaLoadParts(AreaLoads, partArea);
  NoteGroundLevelLoads(AreaLoads, isOnGround, isOnPlate);
}

void TSolverLoads::CheckAreaLoadParts(const IPtr<IAreaLoadList>& AreaLoads, const std::vector<double>& PartArea) {
  const std::vector<IPtr<IAreaLoad>> own = ownAreaLoadsOf(FModel);
  for (size_t l = 0; l < PartArea.size(); ++l) {
    const IPtr<IAreaLoad> load = AreaLoads->GetItem(int32_t(l));
    const IPtr<common::IKVPolygon> polygon = load ? load->GetPolygon() : nullptr;
    if (!polygon || !std::isfinite(load->GetValue())) continue;
    const std::vector<TLPoint> ring = common::RingOf(polygon);
    double perimeter = 0;
    for (size_t k = 0; k < ring.size(); ++k)
      perimeter += std::hypot(ring[(k + 1) % ring.size()].X - ring[k].X, ring[(k + 1) % ring.size()].Y - ring[k].Y);
    const double value = std::fabs(load->GetValue()), area = std::fabs(polygon->GetArea());
    // The load as the snap left it is what the stage was asked to carry, and its parts on the plates and on the
    // ground are clipped exactly: only the rounding of the clipping and of the coordinates where the load is
    // drawn may stand between them.
    const double rounding = common::GeoTolerance(0, common::GeoScaleOf(ring));
    const double tolerance = value * (CalcBalanceTolerance * area + perimeter * rounding);
    core::CheckAreaLoadParts(value * PartArea[l], value * area, tolerance, (l < own.size() ? own[l] : load)->GetID());
  }
}

void TSolverLoads::NoteGroundLevelLoads(const IPtr<IAreaLoadList>& AreaLoads, const std::vector<bool>& IsOnGround,
                                        const std::vector<bool>& IsOnPlate) {
  const std::vector<IPtr<IAreaLoad>> own = ownAreaLoadsOf(FModel);
  for (size_t l = 0; l < IsOnGround.size(); ++l) {
    if (!IsOnGround[l]) continue;
    const IPtr<IAreaLoad> load = AreaLoads->GetItem(int32_t(l));
    double A = 0, Sx = 0, Sy = 0;
    if (!load->GetPolygon()->GetGeometricData(A, Sx, Sy) || A == 0) continue;
    const double level = GroundLevel(Sy / A, Sx / A);
    // The level is told in centimetres: a load given at the ground's own level is no news.
    if (!std::isfinite(level) || std::fabs(load->GetZ() - level) < 0.005) continue;
    const int32_t id = (l < own.size() ? own[l] : load)->GetID();
    // A load drawn without a level of its own (not typed yet) is told so in words, not as a number.
    const std::string own = std::isfinite(load->GetZ()) ? fmt::format("а не на отметке нагрузки {:.2f} м.", load->GetZ())
                                                        : std::string("отметка самой нагрузки не задана.");
    const std::string text = fmt::format(
        "{} вне плит передана на грунт на уровне его поверхности (отметка {:.2f} м под центром нагрузки), {}",
        IsOnPlate[l] ? fmt::format("Часть нагрузки по площади {}", id) : fmt::format("Нагрузка по площади {}", id),
        level, own);
    if (!FResults->GetEvents()) FResults->SetEvents(Make<TSCEventList>());
    FResults->GetEvents()->Add(
        Make<TSCTextEvent>(scecWarning, scetValueInvalid, Make<common::TModelObjectList>(), text));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Resultants

bool TSolverLoads::GetForcesOfArea(int32_t AreaIndex, double& F, double& Mx, double& My) {
  const IPtr<IResultsPlateArea> area = Supports<IResultsPlateArea>(Area(AreaIndex));
  if (!area) throw common::EIntfCastError();
  F = Mx = My = 0;
  const IPtr<IResultsSimpleLoad> loads = area->GetSimpleLoad();
  for (int32_t i = 0; i < loads->GetPointLoadCount(); ++i) {
    const IPtr<IPointLoad> load = loads->GetPointLoad(i);
    const double x = load->GetPoint()->GetX(), y = load->GetPoint()->GetY(), f = load->GetForceZ();
    F += f;
    Mx += f * y + load->GetMomentX();
    My += f * x + load->GetMomentY();
  }
  for (int32_t i = 0; i < loads->GetLinearLoadCount(); ++i) {
    const IPtr<ILinearLoad> load = loads->GetLinearLoad(i);
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    const double x1 = n1->GetPoint()->GetX(), y1 = n1->GetPoint()->GetY();
    const double dx = n2->GetPoint()->GetX() - x1, dy = n2->GetPoint()->GetY() - y1;
    const double L = std::hypot(dx, dy), F1 = n1->GetForceZ(), dF = n2->GetForceZ() - F1;
    F += (F1 + n2->GetForceZ()) / 2 * L;
    Mx += (n1->GetMomentX() + n2->GetMomentX()) / 2 * L + L * (F1 * dy / 2 + F1 * y1 + y1 * dF / 2 + dy * dF / 3);
    My += (n1->GetMomentY() + n2->GetMomentY()) / 2 * L + L * (F1 * dx / 2 + F1 * x1 + x1 * dF / 2 + dx * dF / 3);
  }
  // Each area load once, at its own outline: its force and the static moments of that outline.
  for (int32_t i = 0; i < loads->GetAreaLoadCount(); ++i) {
    const IPtr<IAreaLoad> load = loads->GetAreaLoad(i);
    double A = 0, Sx = 0, Sy = 0;
    if (!load->GetPolygon()->GetGeometricData(A, Sx, Sy)) continue;
    F += load->GetValue() * A;
    Mx += load->GetValue() * Sx;
    My += load->GetValue() * Sy;
  }
  return true;
}

bool TSolverLoads::GetForcesOfPlate(int32_t PlateIndex, double& F, double& Mx, double& My) {
  F = Mx = My = 0;
  for (int32_t a = 0; a < FResults->GetAreaCount(); ++a) {
    if (Area(a)->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
    double f = 0, mx = 0, my = 0;
    GetForcesOfArea(a, f, mx, my);
    F += f;
    Mx += mx;
    My += my;
  }
  return true;
}

}  // namespace core
