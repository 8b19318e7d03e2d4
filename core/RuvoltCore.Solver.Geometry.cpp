#include "RuvoltCore.Solver.Geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonCrossSolver.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Solver.Mesh.h"
#include "RuvoltCore.SourceData.Loads.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace core {

namespace {

const char* const Where = "TSolverGeometry.FillGeometry: ";

// A polygon below this share of the largest polygon's area is an artefact of the overlay.
constexpr double SliverAreaShare = 1e-6;

void checkPoint(const IPtr<IKVPoint>& Point, const std::string& Name) {
  if (!Point || !std::isfinite(Point->GetX()) || !std::isfinite(Point->GetY()))
    throw ECEInvalidValue(Where + Name);
}

void checkOutline(const IPtr<IKVPolygon>& Polygon, const std::string& Name) {
  if (!Polygon) return;
  const std::vector<IPtr<IKVPoint>> points = Polygon->GetPoints()->ToArray();
  for (size_t k = 0; k < points.size(); ++k) checkPoint(points[k], Name + ".Points[" + std::to_string(k) + "]");
}

double perimeterOf(const IPtr<IKVPolygon>& Polygon) {
  const std::vector<IPtr<IKVPoint>> points = Polygon->GetPoints()->ToArray();
  double result = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    const IPtr<IKVPoint>& a = points[k];
    const IPtr<IKVPoint>& b = points[(k + 1) % points.size()];
    result += std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY());
  }
  return result;
}

// The overlay merges points closer than Eps, so a piece narrower than that (twice its area over its
// perimeter is its mean width) is an artefact that no mesh can follow.
bool isNarrowerThan(const IPtr<IKVPolygon>& Polygon, double Eps) {
  const double perimeter = perimeterOf(Polygon);
  return perimeter > 0 && 2 * Polygon->GetArea() / perimeter < Eps;
}

// A piece of the overlay lies on the plate when a point strictly inside it does.
bool isPieceOnPlate(const std::vector<TLPoint>& Piece, const IPtr<IPlate>& Plate) {
  for (const IPtr<IKVPolygon>& polygon : Plate->GetPolygons()->ToArray())
    if (polygon && IsPieceInside(Piece, RingOf(polygon))) return true;
  return false;
}

// The overlay merges points within its tolerance, and crossings within it of a point: two plates drawn closer
// than that would take one outline between them, each the other's side and loads, depending on how the rounding
// of the drawing's place and turn falls. The overlay's tolerance is therefore kept to a quarter of the least gap
// between plates that lie apart (merged points move by up to the tolerance, so points of two plates stay
// apart), and to Eps where no plates are that close.
constexpr double PlateGapShare = 0.25;

struct TRingBox {
  std::vector<TLPoint> Ring;
  double XMin, YMin, XMax, YMax;
};

double overlayEpsBetweenPlates(const IPtr<IPlateList>& Plates, double Eps) {
  if (!(Eps > 0)) return Eps;
  std::vector<std::vector<TRingBox>> plates;
  for (int32_t i = 0; i < Plates->GetCount(); ++i) {
    plates.emplace_back();
    if (const IPtr<IPlate> plate = Plates->GetItem(i))
      for (const IPtr<IKVPolygon>& polygon : plate->GetPolygons()->ToArray()) {
        TRingBox box{RingOf(polygon), INFINITY, INFINITY, -INFINITY, -INFINITY};
        if (box.Ring.size() < 2) continue;
        for (const TLPoint& p : box.Ring)
          box.XMin = std::fmin(box.XMin, p.X), box.YMin = std::fmin(box.YMin, p.Y),
          box.XMax = std::fmax(box.XMax, p.X), box.YMax = std::fmax(box.YMax, p.Y);
        plates.back().push_back(std::move(box));
      }
  }
  double result = Eps;
  // The gap between two outlines is the least distance from a vertex of one to a side of the other; a vertex on
  // the other's side touches it, which the overlay joins as it should.
  const auto gapsOf = [&](const TRingBox& From, const TRingBox& To) {
    const double reach = result / PlateGapShare;
    if (From.XMin > To.XMax + reach || From.XMax < To.XMin - reach || From.YMin > To.YMax + reach ||
        From.YMax < To.YMin - reach)
      return;
    const size_t n = To.Ring.size();
    for (const TLPoint& v : From.Ring)
      for (size_t k = 0; k < n; ++k) {
        const TLPoint &a = To.Ring[k], &b = To.Ring[(k + 1) % n];
        const double d = SegmentDistance(v, a, b);
        if (!(d < result / PlateGapShare) || IsPointOnSegment(v, a, b)) continue;
        result = PlateGapShare * d;
      }
  };
  for (size_t i = 0; i < plates.size(); ++i)
    for (size_t j = i + 1; j < plates.size(); ++j)
      for (const TRingBox& a : plates[i])
        for (const TRingBox& b : plates[j]) {
          gapsOf(a, b);
          gapsOf(b, a);
        }
  return result;
}

// The share of the element size within which a load's vertex is put, for the mesh only, on a plate's vertex or
// side, on another load's vertex or side, or on a pile: the mesh then needs no strip of that width, which it
// could only fill with slivers. The load is carried by exact clipping whatever the mesh follows.
constexpr double MeshFollowShare = TSolverMesh::MeshFollowShare;

// The element size the mesh will aim at: the side size, or for a mesh by a number of elements the size that
// number gives on the smallest plate.
double elementSizeOf(const IPtr<ISettings>& Settings, const IPtr<IPlateList>& Plates) {
  const IPtr<ISettingsMesh> mesh = Settings->GetMesh();
  if (mesh->GetMeshMethod() == mmSideSize) return mesh->GetSideSize();
  double result = INFINITY;
  for (const IPtr<IPlate>& plate : Plates->ToArray())
    if (plate && mesh->GetApproxCount() > 0 && std::fabs(plate->GetArea()) > 1e-12)
      result = std::fmin(result, TSolverMesh::CalculateSideSizeOfPolygon(mesh->GetApproxCount(), plate->GetArea()));
  return std::isfinite(result) ? result : 0;
}

double distanceOf(const TLPoint& A, const TLPoint& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

// The pieces' sides along the walls dividing the mesh (Walls) run through the piles beside them (Piles) farther
// than Reach (the join's reach: a pile within it stands on the wall) but within Floor (the mesher's least grading
// round a pile). Such a pile keeps its node where it is drawn; were the pieces' sides straight, the mesh would need
// elements of the pile's distance from the wall between that node and the wall's, micrometres beside metre
// elements at a fine snap, and the plate's solve would lose every right digit. The sides only shape the mesh: they
// leave the wall Floor before the pile's foot, run through its node and come back Floor after it (the grading's
// first ring round the pile), in both pieces that share them, so that one gains the thin triangle the other loses
// and they still cover the plate once. The wall's load is carried onto the elements by exact clipping at its drawn
// place; it leaves the sides at an angle of at least the snap over Floor, not grazing them over metres. A side
// with a pile within 2 × Floor of its ends or of another pile along it is left as it is. IsBent: whether a piece
// (of a finite-element plate) may change.
void bendWallsThroughPiles(const IPtr<IKVPolygonList>& Pieces, const std::vector<bool>& IsBent,
                           const std::vector<std::pair<TLPoint, TLPoint>>& Walls, const std::vector<TLPoint>& Piles,
                           double Reach, double Floor, double Width) {
  if (Walls.empty() || Piles.empty() || !(Floor > Reach) || !(Width > 0)) return;
  // The piles within Floor of a wall, with the wall; whether one is beyond Reach.
  std::vector<std::pair<TLPoint, size_t>> near;
  bool isAnyBeside = false;
  for (const TLPoint& p : Piles)
    for (size_t w = 0; w < Walls.size(); ++w)
      if (const double off = SegmentDistance(p, Walls[w].first, Walls[w].second); off <= Floor) {
        near.emplace_back(p, w);
        isAnyBeside = isAnyBeside || off > Reach;
      }
  if (!isAnyBeside) return;
  std::vector<TGridBox> boxes;
  for (const auto& pile : near) boxes.push_back(TGridBox::OfPoint(pile.first.X, pile.first.Y));
  TGridIndex grid;
  grid.Build(boxes);
  std::vector<int32_t> found;
  for (int32_t j = 0; j < Pieces->GetCount(); ++j) {
    if (!IsBent[size_t(j)]) continue;
    const std::vector<TLPoint> ring = RingOf(Pieces->GetItem(j));
    std::vector<TLPoint> result;
    bool isChanged = false;
    for (size_t k = 0; k < ring.size(); ++k) {
      result.push_back(ring[k]);
      const TLPoint &u = ring[k], &v = ring[(k + 1) % ring.size()];
      const double length = distanceOf(u, v);
      if (!(length > 4 * Width)) continue;
      // From the side's lesser end, so that both pieces sharing it take the same piles.
      const bool isFromU = u.X < v.X || (u.X == v.X && u.Y < v.Y);
      const TLPoint& from = isFromU ? u : v;
      std::vector<std::pair<double, TLPoint>> feet;  // each pile with its foot's distance from `from`
      bool isBeside = false;
      grid.Query(TGridBox::OfSegment(u.X, u.Y, v.X, v.Y).Widened(Floor), found);
      for (const int32_t i : found) {
        const auto& [p, w] = near[size_t(i)];
        if (!IsPointOnSegment(u, Walls[w].first, Walls[w].second) ||
            !IsPointOnSegment(v, Walls[w].first, Walls[w].second))
          continue;
        const double off = SegmentDistance(p, u, v);
        if (!(off <= Floor)) continue;
        feet.emplace_back(distanceOf(from, NearestPointOnSegment(p, u, v)), p);
        isBeside = isBeside || off > Reach;
      }
      if (!isBeside) continue;
      std::sort(feet.begin(), feet.end(), [](const auto& L, const auto& R) { return L.first < R.first; });
      // The same pile twice (of two walls) once.
      const auto isSamePile = [](const auto& L, const auto& R) {
        return L.second.X == R.second.X && L.second.Y == R.second.Y;
      };
      feet.erase(std::unique(feet.begin(), feet.end(), isSamePile), feet.end());
      bool isSpaced = feet.front().first > 2 * Width && feet.back().first < length - 2 * Width;
      for (size_t f = 1; f < feet.size() && isSpaced; ++f) isSpaced = feet[f].first - feet[f - 1].first > 2 * Width;
      if (!isSpaced) continue;
      const TLPoint& to = isFromU ? v : u;
      const auto at = [&](double Along) {
        const double t = Along / length;
        return TLPoint::Make(from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y));
      };
      std::vector<TLPoint> route;
      for (const auto& [along, p] : feet)
        if (SegmentDistance(p, u, v) > Reach) route.insert(route.end(), {at(along - Width), p, at(along + Width)});
      if (!isFromU) std::reverse(route.begin(), route.end());
      result.insert(result.end(), route.begin(), route.end());
      isChanged = isChanged || !route.empty();
    }
    if (!isChanged) continue;
    const IPtr<IKVPointList> points = Pieces->GetItem(j)->GetPoints();
    points->Clear();
    for (const TLPoint& p : result) points->AddNew(p.X, p.Y);
  }
}

// The reach within which a pile joins a dividing line or its end: the snap, and at least what the mesher counts as one
// place with a node among triangles as large as the plates (it takes a contour vertex that near for the pile's
// node, so the pile must stand on it).
double pileJoinReach(const TModelSnap& Snap, double Eps) {
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  for (int32_t i = 0; i < Snap.PlateCount(); ++i)
    for (int32_t g = 0; g < Snap.PolygonCount(i); ++g)
      for (const TLPoint& p : Snap.PlateRing(i, g)) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
        xMin = std::fmin(xMin, p.X), yMin = std::fmin(yMin, p.Y);
        xMax = std::fmax(xMax, p.X), yMax = std::fmax(yMax, p.Y);
      }
  const double extent = xMax >= xMin ? std::hypot(xMax - xMin, yMax - yMin) : 0;
  return std::fmax(std::isfinite(Eps) && Eps > 0 ? Eps : 0, GeoRelTolerance * extent);
}

// The dividing lines that piles join, as the overlay runs them (an end inside a plate carried to its outline,
// TPolygonCrossSolver::CarriedSegments), and the points of them a pile stands on: the lines' ends (carried and
// drawn) and their crossings with each other and with the plates' sides. A pile within Reach of such a point
// (IsSamePointWithin) stands on the nearest one; so does a pile within Reach of a line and of another line or a
// plate's side crossing it (at most CrossingReachShare × Reach away), or whose nearest point on the line is; else
// a pile within Reach of a line stands on its nearest point of the nearest such line. The line is a line of the
// mesh on both of its sides: a pile left beside it within the snap would make slivers between its node and the
// line's nodes, and one drawn on it a rounding off would be on the line for one polygon's mesh and off it for the
// other's. So would a pile put on one of two crossing lines a hair from their crossing: within the snap of the
// other line but off it, beside the crossing's vertex.
class TLineJoin {
 public:
  struct TSegment {
    TLPoint A, B;
  };
  enum class TKind { None, Point, Line };
  // Where a pile goes: onto a point (an end or a crossing), onto a line, or nowhere (Point is the pile's own
  // place); Distance: how far it moves.
  struct TJoin {
    TLPoint Point;
    TKind Kind = TKind::None;
    double Distance = 0;
  };

  // Lines: the dividing lines as the overlay runs them; Ends: the lines' ends as drawn (a pile within the reach
  // of a wall's end inside the plate stands on it, a point of the line where the wall's load stops); Sides: the
  // plates' sides; Placed: where the plates' snap puts a point of a side (a line's crossing with a side within the
  // snap of the side's corner goes onto the corner, as the overlay joins it there).
  TLineJoin(const std::vector<TSegment>& Lines, const std::vector<TLPoint>& Ends, const std::vector<TSegment>& Sides,
            double Reach, std::function<TLPoint(const TLPoint&)> Placed)
      : FReach(Reach), FPlaced(std::move(Placed)) {
    for (const TSegment& line : Lines) {
      if (!isFinite(line.A) || !isFinite(line.B)) continue;
      FPoints.push_back(line.A), FPoints.push_back(line.B);
      if (!IsSamePoint(line.A, line.B)) FSegments.push_back(line);
    }
    for (const TLPoint& end : Ends)
      if (isFinite(end)) FPoints.push_back(end);
    FLineCount = FSegments.size();
    for (const TSegment& side : Sides)
      if (isFinite(side.A) && isFinite(side.B) && !IsSamePoint(side.A, side.B)) FSegments.push_back(side);
    std::vector<TGridBox> boxes;
    for (const TSegment& s : FSegments) boxes.push_back(TGridBox::OfSegment(s.A.X, s.A.Y, s.B.X, s.B.Y));
    FGrid.Build(boxes);
    std::vector<int32_t> found;
    TLPoint cross;
    for (size_t i = 0; i < FLineCount; ++i) {
      FGrid.Query(boxes[i], found);
      for (const int32_t k : found)
        if (size_t(k) > i && crossingOf(i, size_t(k), cross)) FPoints.push_back(cross);
    }
    std::sort(FPoints.begin(), FPoints.end(), [](const TLPoint& A, const TLPoint& B) { return A.X < B.X; });
  }

  // The points a pile stands on: the lines' ends (carried and drawn) and crossings (with each other and the sides).
  const std::vector<TLPoint>& Points() const { return FPoints; }

  TJoin Of(const TLPoint& P) {
    TJoin result{P, TKind::None, 0};
    if (FPoints.empty() || !isFinite(P)) return result;
    const double band = FReach + SamePointTolerance(std::fmax(std::fabs(P.X), std::fabs(P.Y)));
    if (nearestPoint(P, result.Point)) return {result.Point, TKind::Point, distanceOf(P, result.Point)};
    double bestDistance = INFINITY;
    // The nearest line within the reach, and the lines and sides within the reach of the pile.
    FGrid.Query(TGridBox::OfPoint(P.X, P.Y).Widened(band), FFound);
    size_t nearest = FSegments.size();
    std::vector<size_t> near;
    for (const int32_t k : FFound) {
      const TSegment& s = FSegments[size_t(k)];
      const double distance = SegmentDistance(P, s.A, s.B);
      if (!(distance <= FReach)) continue;
      near.push_back(size_t(k));
      if (size_t(k) < FLineCount && distance < bestDistance) nearest = size_t(k), bestDistance = distance;
    }
    if (nearest == FSegments.size()) return result;
    const TSegment& line = FSegments[nearest];
    const TLPoint foot = NearestPointOnSegment(P, line.A, line.B);
    result = {foot, TKind::Line, bestDistance};
    // A foot within the reach of a point stands on it, as the pile would.
    if (TLPoint point; nearestPoint(foot, point)) return {point, TKind::Point, distanceOf(P, point)};
    // The lines and sides within the reach of the foot too.
    FGrid.Query(TGridBox::OfPoint(foot.X, foot.Y).Widened(band), FFound);
    for (const int32_t k : FFound)
      if (SegmentDistance(foot, FSegments[size_t(k)].A, FSegments[size_t(k)].B) <= FReach) near.push_back(size_t(k));
    double crossingDistance = INFINITY;
    TLPoint cross;
    for (const size_t k : near)
      if (k != nearest && crossingOf(nearest, k, cross) && distanceOf(P, cross) <= CrossingReachShare * FReach &&
          distanceOf(P, cross) < crossingDistance)
        result = {cross, TKind::Point, distanceOf(P, cross)}, crossingDistance = result.Distance;
    return result;
  }

 private:
  // The farthest, in reaches, that a pile goes to a crossing of two lines within the reach of it: a pile within
  // the reach of two lines crossing at 30° (the least angle at which a wall divides the mesh with another line or a
  // side, see dividingWalls) is up to 3.9 reaches from their crossing, and one whose nearest point on either line
  // lies within the reach of the other up to 2.3 reaches.
  static constexpr double CrossingReachShare = 4;

  static bool isFinite(const TLPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

  // The nearest end or crossing within the reach of P.
  bool nearestPoint(const TLPoint& P, TLPoint& Point) const {
    // Every point within the reach lies within the reach (or the rounding at the site) in X.
    const double band = FReach + SamePointTolerance(std::fmax(std::fabs(P.X), std::fabs(P.Y)));
    const auto byX = [](const TLPoint& A, double X) { return A.X < X; };
    double bestDistance = INFINITY;
    for (auto it = std::lower_bound(FPoints.begin(), FPoints.end(), P.X - band, byX);
         it != FPoints.end() && it->X <= P.X + band; ++it)
      if (IsSamePointWithin(P, *it, FReach) && distanceOf(P, *it) < bestDistance)
        Point = *it, bestDistance = distanceOf(P, *it);
    return std::isfinite(bestDistance);
  }

  // The crossing of line I with line or side K; a crossing with a side where the plates' snap puts it.
  bool crossingOf(size_t I, size_t K, TLPoint& Cross) const {
    const TSegment &l = FSegments[I], &m = FSegments[K];
    // Lines that meet at an end (a wall ending on a side or on another wall) cross there, whatever the rounding of
    // the crossing of their lines.
    for (const auto& [end, other] : {std::pair{&l.A, &m}, std::pair{&l.B, &m}, std::pair{&m.A, &l}, std::pair{&m.B, &l}})
      if (IsPointOnSegment(*end, other->A, other->B)) {
        Cross = K >= FLineCount ? FPlaced(*end) : *end;
        return true;
      }
    const IPtr<IKVPoint> cross =
        PointHelper()->GetCross(l.A.X, l.A.Y, l.B.X, l.B.Y, m.A.X, m.A.Y, m.B.X, m.B.Y, false, false, 0);
    if (!cross || !std::isfinite(cross->GetX()) || !std::isfinite(cross->GetY())) return false;
    Cross = TLPoint::Make(cross->GetX(), cross->GetY());
    if (K >= FLineCount) Cross = FPlaced(Cross);
    return true;
  }

  std::vector<TLPoint> FPoints;
  // The lines, then the sides.
  std::vector<TSegment> FSegments;
  size_t FLineCount = 0;
  TGridIndex FGrid;
  std::vector<int32_t> FFound;
  double FReach;
  std::function<TLPoint(const TLPoint&)> FPlaced;
};

// The stretch of the segment A–B within Reach of the segment S1–S2, as places along A–B (0 at A, 1 at B); false
// when A–B passes farther off. The distance from a point moving along A–B to S1–S2 is convex in its place, so the
// stretch is one interval: its nearest place by a golden-section search, its ends by halving on either side.
bool stretchWithin(const TLPoint& A, const TLPoint& B, const TLPoint& S1, const TLPoint& S2, double Reach, double& T0,
                   double& T1) {
  const auto distanceAt = [&](double T) {
    return SegmentDistance(TLPoint::Make(A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)), S1, S2);
  };
  constexpr int32_t Steps = 64;
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double lo = 0, hi = 1;
  for (int32_t k = 0; k < Steps; ++k) {
    const double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
    if (distanceAt(m1) <= distanceAt(m2))
      hi = m2;
    else
      lo = m1;
  }
  double nearest = (lo + hi) / 2;
  for (const double end : {0.0, 1.0})
    if (distanceAt(end) < distanceAt(nearest)) nearest = end;
  if (!(distanceAt(nearest) <= Reach)) return false;
  // The last place within Reach going from Inside towards Outside.
  const auto edgeOf = [&](double Inside, double Outside) {
    if (distanceAt(Outside) <= Reach) return Outside;
    for (int32_t k = 0; k < Steps; ++k) {
      const double middle = (Inside + Outside) / 2;
      (distanceAt(middle) <= Reach ? Inside : Outside) = middle;
    }
    return Inside;
  };
  T0 = edgeOf(nearest, 0);
  T1 = edgeOf(nearest, 1);
  return true;
}

// A dividing line runs along another line when a stretch of it within Reach of that line is longer than this
// many times Reach (a crossing at less than 30° or a parallel run), or when it lies within Reach of it whole.
constexpr double AlongReachShare = 4;

// Which of the walls that may divide a finite-element plate's mesh (Optional) do: a wall running along a plate's
// side (Sides) or along a dividing line kept before it, within Reach of it, would leave a strip between them
// narrower than Reach that the mesher could only fill with slivers, or that the slivers' stage drops, splitting
// the plate's mesh in two. Such a wall does not divide the mesh; its load is carried onto the elements by exact
// clipping, as every wall's is where the mesh does not follow walls; so is a wall on a dividing line, which would
// divide nothing more. A wall on a plate's side (sharing a stretch of it) divides as before: the overlay makes the
// two one line. The other lines (Fixed) always divide.
std::vector<bool> dividingWalls(const std::vector<std::pair<TLPoint, TLPoint>>& Optional,
                                const std::vector<std::pair<TLPoint, TLPoint>>& Fixed,
                                const std::vector<std::pair<TLPoint, TLPoint>>& Sides, double Reach) {
  std::vector<bool> result(Optional.size(), true);
  if (!(Reach > 0)) return result;
  std::vector<std::pair<TLPoint, TLPoint>> kept = Sides;
  kept.insert(kept.end(), Fixed.begin(), Fixed.end());
  std::vector<TGridBox> boxes;
  for (const auto& [a, b] : kept) boxes.push_back(TGridBox::OfSegment(a.X, a.Y, b.X, b.Y).Widened(Reach));
  for (size_t i = 0; i < Optional.size(); ++i) {
    const auto& [a, b] = Optional[i];
    const double length = distanceOf(a, b);
    const TGridBox box = TGridBox::OfSegment(a.X, a.Y, b.X, b.Y);
    for (size_t j = 0; j < kept.size() && result[i]; ++j) {
      const auto& [s1, s2] = kept[j];
      if (!boxes[j].Meets(box) || (j < Sides.size() && IsWallAlongSide(a, b, s1, s2))) continue;
      double t0 = 0, t1 = 0;
      if (!stretchWithin(a, b, s1, s2, Reach, t0, t1)) continue;
      result[i] = !((t0 <= 0 && t1 >= 1) || (t1 - t0) * length > AlongReachShare * Reach);
    }
    if (!result[i]) continue;
    kept.push_back(Optional[i]);
    boxes.push_back(box.Widened(Reach));
  }
  return result;
}

// A plate's outline with the feet of the piles inside it within Reach of a side: each foot farther than Reach
// from the side's ends, from the points of it where a dividing line ends or crosses it (Stops: the overlay makes
// them vertices of the side) and from the foot before it becomes a vertex of the side. A pile the snap put on a
// side is a vertex of it, and one left just inside must shape the mesh's outline the same way, so that the mesh
// does not change when the snap stops reaching the pile; near a line's end on the side that vertex is the end,
// where the snap puts a pile within its reach (a foot beside it would be one place with it for the overlay, which
// would carry the line's end onto the foot).
std::vector<TLPoint> withPileFeet(const std::vector<TLPoint>& Ring, const std::vector<TLPoint>& Piles, double Reach,
                                  const std::vector<TLPoint>& Stops) {
  const size_t n = Ring.size();
  if (n < 3 || Piles.empty() || !(Reach > 0)) return Ring;
  std::vector<TGridBox> boxes;
  for (const TLPoint& p : Piles) boxes.push_back(TGridBox::OfPoint(p.X, p.Y));
  TGridIndex grid;
  grid.Build(boxes);
  std::vector<TGridBox> stopBoxes;
  for (const TLPoint& p : Stops) stopBoxes.push_back(TGridBox::OfPoint(p.X, p.Y));
  TGridIndex stopGrid;
  stopGrid.Build(stopBoxes);
  std::vector<int32_t> found;
  std::vector<TLPoint> result;
  for (size_t i = 0; i < n; ++i) {
    result.push_back(Ring[i]);
    const TLPoint &a = Ring[i], &b = Ring[(i + 1) % n];
    const double length = distanceOf(a, b);
    if (!(length > 2 * Reach)) continue;
    // Each foot with its distance from the side's first end.
    std::vector<std::pair<double, TLPoint>> feet;
    grid.Query(TGridBox::OfSegment(a.X, a.Y, b.X, b.Y).Widened(Reach), found);
    for (const int32_t k : found) {
      const TLPoint& p = Piles[size_t(k)];
      const TLPoint foot = NearestPointOnSegment(p, a, b);
      const double along = distanceOf(a, foot), off = SegmentDistance(p, a, b);
      if (!(along > Reach && along < length - Reach && off > 0 && off <= Reach)) continue;
      if (PlaceOfPoint(Ring, p) != ppInside) continue;
      feet.emplace_back(along, foot);
    }
    std::sort(feet.begin(), feet.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // The places along the side of the stops on it.
    std::vector<double> stops;
    if (!feet.empty()) {
      stopGrid.Query(TGridBox::OfSegment(a.X, a.Y, b.X, b.Y).Widened(Reach), found);
      for (const int32_t k : found)
        if (IsPointOnSegment(Stops[size_t(k)], a, b)) stops.push_back(distanceOf(a, Stops[size_t(k)]));
    }
    double last = 0;
    for (const auto& foot : feet) {
      if (foot.first - last <= Reach || length - foot.first <= Reach) continue;
      if (std::any_of(stops.begin(), stops.end(), [&](double At) { return std::fabs(foot.first - At) <= Reach; }))
        continue;
      result.push_back(foot.second);
      last = foot.first;
    }
  }
  return result;
}

// The outlines the mesh follows for the area loads (Rings, the snapped outlines in model order; empty where
// the snap closed one): a vertex outside the plates where the load reaches past a plate by less than Reach goes
// away from the plate to Reach (below); any other vertex within Reach of a plate's vertex or side goes onto it
// (the side gains it as a vertex); a vertex within Reach of a pile, else of an earlier load's vertex, else of
// its side, goes onto it; a pile within Reach of a side becomes a vertex of it; a side that crosses a plate's
// outline within Reach of its vertex, or passes within Reach of a corner the load covers, takes the vertex or goes
// round the corner at Reach (crossingsOf, below). An outline left without area is none.
std::vector<std::vector<TLPoint>> meshOutlinesOf(const std::vector<std::vector<TLPoint>>& Rings, TModelSnap& Snap,
                                                 const IPtr<IPlateList>& Plates, const std::vector<TLPoint>& Piles,
                                                 double Reach) {
  std::vector<std::vector<TLPoint>> result(Rings.size());
  if (!(Reach > 0)) {
    result = Rings;
    return result;
  }
  // The loads' outlines and the piles by their boxes (a mesh outline moves by up to Reach from its own).
  std::vector<TGridBox> ringBoxes, pileBoxes;
  for (const std::vector<TLPoint>& ring : Rings) {
    TGridBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const TLPoint& p : ring)
      box = {std::fmin(box.XMin, p.X), std::fmin(box.YMin, p.Y), std::fmax(box.XMax, p.X), std::fmax(box.YMax, p.Y)};
    ringBoxes.push_back(ring.empty() || !std::isfinite(box.XMax - box.XMin) || !std::isfinite(box.YMax - box.YMin)
                            ? TGridBox::OfPoint(0, 0)
                            : box.Widened(Reach));
  }
  for (const TLPoint& p : Piles) pileBoxes.push_back(TGridBox::OfPoint(p.X, p.Y));
  TGridIndex ringGrid, pileGrid;
  ringGrid.Build(ringBoxes);
  pileGrid.Build(pileBoxes);
  std::vector<int32_t> ids;
  const auto candidates = [&](const TGridIndex& Grid, const TGridBox& Box) {
    ids.clear();
    Grid.ForEachCandidate(Box, [&](int32_t Id) { ids.push_back(Id); });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  };
  // The plates' own outlines, for the stretches of them that a load's side runs along.
  std::vector<std::vector<std::vector<TLPoint>>> plateRings;
  for (const IPtr<IPlate>& plate : Plates->ToArray()) {
    plateRings.emplace_back();
    if (plate)
      for (const IPtr<IKVPolygon>& polygon : plate->GetPolygons()->ToArray()) plateRings.back().push_back(RingOf(polygon));
  }
  // The vertices of a plate's outline strictly between two places on it, in one direction or the other, when
  // every one lies within Reach of the segment P–Q between them: a load's side that runs along a finely drawn
  // outline follows it, instead of leaving a crescent of slivers between its chord and the outline.
  const auto stretchBetween = [&](const TSnapPlace& A, const TSnapPlace& B, std::vector<TLPoint>& Stretch) {
    Stretch.clear();
    if (A.Kind == TSnapKind::None || B.Kind == TSnapKind::None || A.Plate != B.Plate || A.Polygon != B.Polygon ||
        size_t(A.Plate) >= plateRings.size() || size_t(A.Polygon) >= plateRings[size_t(A.Plate)].size())
      return;
    const std::vector<TLPoint>& outline = plateRings[size_t(A.Plate)][size_t(A.Polygon)];
    const size_t n = outline.size();
    if (n < 3) return;
    const auto positionOf = [&](const TSnapPlace& P) {
      if (P.Kind == TSnapKind::Vertex) return double(P.Index);
      const TLPoint &a = outline[size_t(P.Index)], &b = outline[(size_t(P.Index) + 1) % n];
      const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
      const double t = length2 > 0 ? ((P.Point.X - a.X) * dx + (P.Point.Y - a.Y) * dy) / length2 : 0;
      return P.Index + std::clamp(t, 0.0, 1.0);
    };
    const double from = positionOf(A), to = positionOf(B);
    // The vertices from position From on to position To, cyclically; false when one strays beyond Reach.
    const auto collect = [&](double From, double To, std::vector<TLPoint>& Vertices) {
      Vertices.clear();
      const double span = To > From ? To - From : To + double(n) - From;
      for (size_t k = size_t(std::floor(From)) + 1; double(k) < From + span; ++k) {
        const TLPoint& v = outline[k % n];
        if (SegmentDistance(v, A.Point, B.Point) > Reach) return false;
        Vertices.push_back(v);
      }
      return true;
    };
    std::vector<TLPoint> forward, backward;
    const bool isForward = collect(from, to, forward), isBackward = collect(to, from, backward);
    std::reverse(backward.begin(), backward.end());
    if (isForward && (!isBackward || forward.size() <= backward.size()))
      Stretch = std::move(forward);
    else if (isBackward)
      Stretch = std::move(backward);
  };
  // The ground beside a plate. A load's vertex outside every plate, beyond the snap and within Reach of the
  // lines of the plate's sides near it, whose foot on the outline the load covers (the load reaches over the
  // plate there), goes away from the plate to Reach: the ground keeps a strip as wide as Reach beside the plate,
  // which holds the load's part beyond the plate and carries it by exact clipping. Onto the plate it would leave
  // that part without an element; left where it is, it would leave a strip narrower than Reach, which the mesher
  // fills with slivers or not at all.
  struct TPlateRing {
    const std::vector<TLPoint>* Ring;
    double Orientation;  // +1 counter-clockwise, -1 clockwise
    TGridBox Box;
  };
  std::vector<TPlateRing> outlines;
  for (const auto& rings : plateRings)
    for (const std::vector<TLPoint>& outline : rings) {
      if (outline.size() < 3) continue;
      double twiceArea = 0;
      TGridBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (size_t k = 0; k < outline.size(); ++k) {
        const TLPoint &a = outline[k], &b = outline[(k + 1) % outline.size()];
        twiceArea += (a.X - outline[0].X) * (b.Y - outline[0].Y) - (b.X - outline[0].X) * (a.Y - outline[0].Y);
        box = {std::fmin(box.XMin, a.X), std::fmin(box.YMin, a.Y), std::fmax(box.XMax, a.X), std::fmax(box.YMax, a.Y)};
      }
      if (twiceArea != 0 && !box.HasNaN()) outlines.push_back({&outline, twiceArea > 0 ? 1.0 : -1.0, box});
    }
  const auto isOnOrInPlate = [&](const TLPoint& P) {
    for (const TPlateRing& outline : outlines)
      if (outline.Box.Meets(TGridBox::OfPoint(P.X, P.Y)) && PlaceOfPoint(*outline.Ring, P) != ppOutside) return true;
    return false;
  };
  // The nearest point of the plates' outlines to P within Margin (false: none), with its ring and side, and
  // whether it is the side's first vertex (At 0), its second (At 1) or between them (-1).
  struct TFoot {
    TLPoint Point{};
    const TPlateRing* Outline = nullptr;
    size_t Side = 0;
    int32_t At = -1;
    double Distance = INFINITY;
  };
  const auto footOf = [&](const TLPoint& P, double Margin, TFoot& Foot) {
    Foot = TFoot{};
    for (const TPlateRing& outline : outlines) {
      if (!outline.Box.Widened(Margin).Meets(TGridBox::OfPoint(P.X, P.Y))) continue;
      const std::vector<TLPoint>& ring = *outline.Ring;
      for (size_t k = 0; k < ring.size(); ++k) {
        const TLPoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
        const double d = SegmentDistance(P, a, b);
        if (!(d < Foot.Distance)) continue;
        // The foot is an end of the side where P's projection falls on it or beyond (by its parameter: the
        // nearest point computed at the site may come a rounding off the vertex).
        const double ex = b.X - a.X, ey = b.Y - a.Y, length2 = ex * ex + ey * ey;
        const double t = length2 > 0 ? ((P.X - a.X) * ex + (P.Y - a.Y) * ey) / length2 : 0;
        const int32_t at = t <= 0 ? 0 : t >= 1 ? 1 : -1;
        Foot = {at == 0 ? a : at == 1 ? b : NearestPointOnSegment(P, a, b), &outline, k, at, d};
      }
    }
    return Foot.Outline != nullptr && Foot.Distance <= Margin;
  };
  // The outward unit normal of side K of a plate's ring.
  const auto normalOf = [](const TPlateRing& Outline, size_t K, double& Nx, double& Ny) {
    const std::vector<TLPoint>& ring = *Outline.Ring;
    const TLPoint &a = ring[K], &b = ring[(K + 1) % ring.size()];
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0)) return false;
    Nx = Outline.Orientation * dy / length, Ny = -Outline.Orientation * dx / length;
    return true;
  };
  // The bevel round a corner V of a plate's outline sharper than 60° (N1, N2: its sides' outward unit normals), where
  // the corner of the two lines Reach off its sides lies beyond twice Reach: the points where those lines meet the
  // line square to the corner's bisector Reach beyond it, no nearer to the corner than Reach and no farther than
  // Reach·√2 (false for a corner without inside).
  const auto bevelOf = [&](const TLPoint& V, double N1x, double N1y, double N2x, double N2y, TLPoint(&Bevel)[2]) {
    const double bx = N1x + N2x, by = N1y + N2y, b = std::hypot(bx, by);
    if (!(b > 0)) return false;
    size_t j = 0;
    for (const auto& [nx, ny] : {std::pair{N1x, N1y}, std::pair{N2x, N2y}}) {
      const double along = 1 + (nx * bx + ny * by) / b;
      Bevel[j++] = TLPoint::Make(V.X + (nx + bx / b) * Reach / along, V.Y + (ny + by / b) * Reach / along);
    }
    return true;
  };
  // A point Reach off the plates is no nearer to one than that (a notch of a plate or a gap between two plates
  // narrower than twice Reach has no such point).
  const auto isClearAt = [&](const TLPoint& Q) {
    TFoot foot;
    return !isOnOrInPlate(Q) && !footOf(Q, Reach * (1 - 1e-6), foot);
  };
  // Each side K of a plate's outline that the segment U–W is not parallel to, with the parameters of the two lines'
  // crossing: S along U–W, R along the side.
  const auto forEachCrossing = [&](const TLPoint& U, const TLPoint& W, const auto& Take) {
    const double dx = W.X - U.X, dy = W.Y - U.Y;
    const TGridBox segment = TGridBox::OfSegment(U.X, U.Y, W.X, W.Y);
    for (const TPlateRing& outline : outlines) {
      if (!outline.Box.Meets(segment)) continue;
      const std::vector<TLPoint>& ring = *outline.Ring;
      for (size_t k = 0; k < ring.size(); ++k) {
        const TLPoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
        const double ex = b.X - a.X, ey = b.Y - a.Y, d = dx * ey - dy * ex;
        if (d == 0) continue;
        Take(outline, k, ((a.X - U.X) * ey - (a.Y - U.Y) * ex) / d, ((a.X - U.X) * dy - (a.Y - U.Y) * dx) / d);
      }
    }
  };
  // Where P (of the load's outline Ring) goes away from the plates; false where it does not.
  // A vertex beside a corner sharper than 60° goes to the two points of its bevel (Away, then Second, in the order
  // of the outline).
  const auto awayFromPlates = [&](const std::vector<TLPoint>& Ring, size_t K, TLPoint& Away, TLPoint& Second,
                                  bool& HasSecond) {
    HasSecond = false;
    const TLPoint& P = Ring[K];
    TFoot foot;
    if (!footOf(P, 2 * Reach, foot) || !(foot.Distance > Snap.GetEps()) || isOnOrInPlate(P)) return false;
    // The load reaches over the plate there: it covers the foot, or a side of it from P crosses the plate's
    // outline within Reach of the foot (a load's end drawn slanted to the plate's side leaves the foot a hair
    // beyond it, and the load's part beside the plate runs up to that side).
    bool isOver = PlaceOfPoint(Ring, foot.Point) != ppOutside;
    TLPoint crossing{};
    for (const size_t next : {(K + 1) % Ring.size(), (K + Ring.size() - 1) % Ring.size()}) {
      const TLPoint& W = Ring[next];
      forEachCrossing(P, W, [&](const TPlateRing& Outline, size_t Side, double S, double R) {
        if (isOver || &Outline != foot.Outline || !(S >= 0 && S <= 1 && R >= 0 && R <= 1)) return;
        const TLPoint &a = (*Outline.Ring)[Side], &b = (*Outline.Ring)[(Side + 1) % Outline.Ring->size()];
        crossing = TLPoint::Make(a.X + R * (b.X - a.X), a.Y + R * (b.Y - a.Y));
        isOver = distanceOf(crossing, foot.Point) <= Reach;
      });
    }
    if (!isOver) return false;
    const std::vector<TLPoint>& ring = *foot.Outline->Ring;
    const size_t n = ring.size();
    const double ux = (P.X - foot.Point.X) / foot.Distance, uy = (P.Y - foot.Point.Y) / foot.Distance;
    Away = TLPoint::Make(foot.Point.X + ux * Reach, foot.Point.Y + uy * Reach);
    bool isNear = foot.Distance <= Reach;
    double nx, ny;
    const double toCrossing = distanceOf(P, crossing);
    if (PlaceOfPoint(Ring, foot.Point) == ppOutside && toCrossing <= 2 * foot.Distance) {
      // Where the load's side crosses the plate's outline, along that side to Reach off the plate, so that the
      // strip beside the plate holds the load's part up to that side.
      Away = TLPoint::Make(crossing.X + (P.X - crossing.X) * Reach / foot.Distance,
                           crossing.Y + (P.Y - crossing.Y) * Reach / foot.Distance);
    } else if (foot.At < 0 && normalOf(*foot.Outline, foot.Side, nx, ny)) {
      // Beside a side within Reach of its end, from that end, as the plate's own mesh takes the vertex there.
      const TLPoint &a = ring[foot.Side], &b = ring[(foot.Side + 1) % n];
      const double toA = distanceOf(foot.Point, a), toB = distanceOf(foot.Point, b);
      const TLPoint& from = toA <= Reach && toA <= toB ? a : toB <= Reach ? b : foot.Point;
      Away = TLPoint::Make(from.X + nx * Reach, from.Y + ny * Reach);
    } else if (foot.At >= 0) {
      // Beside a corner: within Reach of both sides' lines, it goes to the corner of the two lines Reach off
      // them; beside a corner sharper than 60° (that point lies beyond twice Reach), within Reach of the corner, to
      // the corner's bevel.
      const size_t corner = (foot.Side + size_t(foot.At)) % n;
      double n1x, n1y, n2x, n2y;
      TLPoint bevel[2];
      if (normalOf(*foot.Outline, (corner + n - 1) % n, n1x, n1y) && normalOf(*foot.Outline, corner, n2x, n2y)) {
        const double cosine = n1x * n2x + n1y * n2y;
        const double rx = P.X - foot.Point.X, ry = P.Y - foot.Point.Y;
        if (1 + cosine >= 0.5) {
          isNear = rx * n1x + ry * n1y <= Reach && rx * n2x + ry * n2y <= Reach;
          Away = TLPoint::Make(foot.Point.X + (n1x + n2x) * Reach / (1 + cosine),
                               foot.Point.Y + (n1y + n2y) * Reach / (1 + cosine));
        } else if (bevelOf(foot.Point, n1x, n1y, n2x, n2y, bevel)) {
          const TLPoint& previous = Ring[(K + Ring.size() - 1) % Ring.size()];
          const bool isFirst = distanceOf(bevel[0], previous) <= distanceOf(bevel[1], previous);
          Away = bevel[isFirst ? 0 : 1], Second = bevel[isFirst ? 1 : 0], HasSecond = true;
        }
      }
    }
    return isNear && isClearAt(Away) && (!HasSecond || isClearAt(Second));
  };
  // Where the side from U (on or in a plate) to W (outside) last leaves the plates, and the point Reach off the
  // plate from there (false: none clear of the plates).
  const auto exitOf = [&](const TLPoint& U, const TLPoint& W, TLPoint& Exit, TLPoint& Off) {
    double t = 0;
    const double dx = W.X - U.X, dy = W.Y - U.Y;
    forEachCrossing(U, W, [&](const TPlateRing&, size_t, double S, double R) {
      if (S > t && S <= 1 && R >= 0 && R <= 1) t = S;
    });
    Exit = TLPoint::Make(U.X + t * dx, U.Y + t * dy);
    const double length = std::hypot(W.X - Exit.X, W.Y - Exit.Y);
    if (!(length > 0)) return false;
    // The side of the plate that the load's side runs off along: the one nearest to a point a little beyond.
    const double step = std::fmin(Reach, length) / 2;
    const TLPoint q = TLPoint::Make(Exit.X + (W.X - Exit.X) / length * step, Exit.Y + (W.Y - Exit.Y) / length * step);
    TFoot foot;
    double nx, ny;
    if (!footOf(q, 2 * Reach, foot) || !normalOf(*foot.Outline, foot.Side, nx, ny)) return false;
    // From where the exit goes on the plate's outline.
    const TSnapPlace place = Snap.PlaceWithin(Exit, Reach);
    const TLPoint& from = place.Kind == TSnapKind::None ? Exit : place.Point;
    Off = TLPoint::Make(from.X + nx * Reach, from.Y + ny * Reach);
    return isClearAt(Off);
  };
  // The vertices of a load's outline as the mesh's outline takes them: a vertex that goes away from the plates
  // (Away); between such a vertex and its neighbour on or in a plate, where the neighbour's side leaves the plate
  // (put on the plate's outline as any vertex near it) and Reach off it there (Fixed), so that the strip beside
  // the plate holds the load's part beyond it.
  enum class TVertexKind { Normal, Away, Fixed };
  struct TVertex {
    TLPoint Point;
    TVertexKind Kind;
  };
  std::vector<TVertex> vertices;
  // A side U–W of the load's outline Ring that crosses a plate's outline within Reach of one of its vertices (not
  // on it) goes through that vertex instead, as a vertex of the load near it would: the meshes then need no strip
  // narrower than Reach between the load's side and the plate's, inside the plate or beside it, and a load drawn
  // so does not mesh one way at the origin and another turned, where the overlay joins the crossing with the
  // vertex. Where the load covers the vertex (it reaches over the plate there), the side meets the plate's side it
  // crosses at Reach from the vertex, and goes along it to the vertex, so that the ground beside the plate holds
  // the load's part there. The load is carried by exact clipping.
  const auto crossingsOf = [&](const TLPoint& U, const TLPoint& W, const std::vector<TLPoint>& Ring) {
    struct TCrossing {
      double S;
      TLPoint Vertex, Off;
      bool IsCovered, IsEntering, IsBeside;
    };
    std::vector<TCrossing> found;
    forEachCrossing(U, W, [&](const TPlateRing& Outline, size_t K, double S, double R) {
      const std::vector<TLPoint>& ring = *Outline.Ring;
      const TLPoint &a = ring[K], &b = ring[(K + 1) % ring.size()];
      if (!(S > 0 && S < 1 && R >= 0 && R <= 1)) return;
      const TLPoint x = TLPoint::Make(a.X + R * (b.X - a.X), a.Y + R * (b.Y - a.Y));
      const TLPoint& v = R <= 0.5 ? a : b;
      const double toVertex = distanceOf(x, v);
      double nx, ny;
      if (!(toVertex > 0 && toVertex < Reach && distanceOf(a, b) > 2 * Reach) || !normalOf(Outline, K, nx, ny)) return;
      // Off lies on the plate's side Reach from the vertex, beyond the crossing; the corner is covered where the
      // load holds it inside (one on the load's outline is where the side passes through it, and there the side
      // takes the vertex alone: the plate's side beyond it may be the load's own).
      const TLPoint& w = R <= 0.5 ? b : a;
      const double length = distanceOf(a, b);
      found.push_back({S, v,
                       TLPoint::Make(v.X + (w.X - v.X) / length * Reach, v.Y + (w.Y - v.Y) / length * Reach),
                       PlaceOfPoint(Ring, v) == ppInside, (W.X - U.X) * nx + (W.Y - U.Y) * ny < 0, false});
    });
    // A plate's corner within Reach of the side, away from its ends, that the load covers (the load reaches past the
    // plate's sides there, by less than Reach): the side goes round it Reach off both its sides, as a vertex of the
    // load beside the corner would, so that the ground keeps a strip as wide as Reach beside the plate, which holds
    // the load's part beyond it.
    const double length2 = (W.X - U.X) * (W.X - U.X) + (W.Y - U.Y) * (W.Y - U.Y);
    for (const TPlateRing& outline : outlines) {
      if (!(length2 > 0) || !outline.Box.Meets(TGridBox::OfSegment(U.X, U.Y, W.X, W.Y).Widened(Reach))) continue;
      const std::vector<TLPoint>& ring = *outline.Ring;
      const size_t n = ring.size();
      for (size_t k = 0; k < n; ++k) {
        const TLPoint& v = ring[k];
        const double d = SegmentDistance(v, U, W);
        double n1x, n1y, n2x, n2y;
        if (!(d > 0 && d <= Reach) || !(distanceOf(v, U) > Reach && distanceOf(v, W) > Reach) ||
            PlaceOfPoint(Ring, v) != ppInside || !normalOf(outline, (k + n - 1) % n, n1x, n1y) ||
            !normalOf(outline, k, n2x, n2y))
          continue;
        const double cosine = n1x * n2x + n1y * n2y;
        const bool isCrossed = std::any_of(found.begin(), found.end(), [&](const TCrossing& C) {
          return C.Vertex.X == v.X && C.Vertex.Y == v.Y;
        });
        if (isCrossed) continue;
        // The corner of the two lines Reach off the sides; for a corner sharper than 60° the points of its bevel
        // that lie beyond the side as seen from the corner (a side from a load's vertex beyond the bevel passes one
        // of them only).
        TLPoint offs[2], bevel[2];
        size_t count = 0;
        if (1 + cosine >= 0.5) {
          offs[count++] =
              TLPoint::Make(v.X + (n1x + n2x) * Reach / (1 + cosine), v.Y + (n1y + n2y) * Reach / (1 + cosine));
        } else if (bevelOf(v, n1x, n1y, n2x, n2y, bevel)) {
          const auto sideOf = [&](const TLPoint& P) {
            return (W.X - U.X) * (P.Y - U.Y) - (W.Y - U.Y) * (P.X - U.X);
          };
          for (const TLPoint& off : bevel)
            if ((sideOf(off) > 0) != (sideOf(v) > 0)) offs[count++] = off;
        }
        if (count == 0 || !std::all_of(offs, offs + count, [&](const TLPoint& Off) { return isClearAt(Off); })) continue;
        for (size_t j = 0; j < count; ++j) {
          // In order along the side: by the corner, or by the bevel's own points.
          const TLPoint& at = 1 + cosine >= 0.5 ? v : offs[j];
          const double t = ((at.X - U.X) * (W.X - U.X) + (at.Y - U.Y) * (W.Y - U.Y)) / length2;
          found.push_back({t, v, offs[j], true, false, true});
        }
      }
    }
    std::sort(found.begin(), found.end(), [](const TCrossing& A, const TCrossing& B) { return A.S < B.S; });
    for (const TCrossing& crossing : found) {
      if (crossing.IsBeside) {
        vertices.push_back({crossing.Off, TVertexKind::Fixed});
        continue;
      }
      if (crossing.IsCovered && crossing.IsEntering) vertices.push_back({crossing.Off, TVertexKind::Fixed});
      vertices.push_back({crossing.Vertex, TVertexKind::Normal});
      if (crossing.IsCovered && !crossing.IsEntering) vertices.push_back({crossing.Off, TVertexKind::Fixed});
    }
  };
  const auto verticesOf = [&](const std::vector<TLPoint>& Ring) {
    vertices.clear();
    if (outlines.empty() || Ring.size() < 3) {
      for (const TLPoint& p : Ring) vertices.push_back({p, TVertexKind::Normal});
      return;
    }
    const size_t n = Ring.size();
    std::vector<TVertex> own;
    // The last point of each vertex as the mesh's outline takes it: its own, or the second of a bevel.
    std::vector<TLPoint> last;
    std::vector<char> isIn(n, 0), isBevel(n, 0);
    for (size_t k = 0; k < n; ++k) {
      TLPoint away, second;
      bool hasSecond = false;
      const bool isAway = awayFromPlates(Ring, k, away, second, hasSecond);
      own.push_back({isAway ? away : Ring[k], isAway ? TVertexKind::Away : TVertexKind::Normal});
      last.push_back(isAway && hasSecond ? second : own.back().Point);
      isBevel[k] = isAway && hasSecond;
      isIn[k] = !isAway && isOnOrInPlate(Ring[k]);
    }
    for (size_t k = 0; k < n; ++k) {
      const size_t next = (k + 1) % n;
      vertices.push_back(own[k]);
      if (isBevel[k]) vertices.push_back({last[k], TVertexKind::Away});
      const bool isOut = isIn[k] && own[next].Kind == TVertexKind::Away, isBack = isIn[next] && own[k].Kind == TVertexKind::Away;
      if (!isOut && !isBack) {
        crossingsOf(last[k], own[next].Point, Ring);
        continue;
      }
      TLPoint exit, off;
      if (!exitOf(isOut ? Ring[k] : Ring[next], isOut ? Ring[next] : Ring[k], exit, off)) continue;
      const TLPoint& outer = isOut ? own[next].Point : last[k];
      const bool isOffNeeded = distanceOf(off, outer) > Snap.GetEps();
      const bool isExitNeeded = distanceOf(exit, isOut ? Ring[k] : Ring[next]) > Snap.GetEps();
      if (isOut) {
        if (isExitNeeded) vertices.push_back({exit, TVertexKind::Normal});
        if (isOffNeeded) vertices.push_back({off, TVertexKind::Fixed});
      } else {
        if (isOffNeeded) vertices.push_back({off, TVertexKind::Fixed});
        if (isExitNeeded) vertices.push_back({exit, TVertexKind::Normal});
      }
    }
  };
  std::vector<TLPoint> stretch;
  // The piles within Reach of the side A–B of a load's outline, away from its ends, in order along it: each
  // becomes a vertex of the side.
  std::vector<TLPoint> along;
  const auto pilesAlong = [&](const TLPoint& A, const TLPoint& B) {
    std::vector<std::pair<double, TLPoint>> found;
    for (const int32_t k : candidates(pileGrid, TGridBox::OfSegment(A.X, A.Y, B.X, B.Y).Widened(Reach))) {
      const TLPoint& q = Piles[size_t(k)];
      const TLPoint foot = NearestPointOnSegment(q, A, B);
      if (SegmentDistance(q, A, B) <= Reach && distanceOf(q, A) > Reach && distanceOf(q, B) > Reach)
        found.emplace_back(distanceOf(A, foot), q);
    }
    std::sort(found.begin(), found.end(), [](const auto& U, const auto& V) { return U.first < V.first; });
    along.clear();
    for (const auto& f : found) along.push_back(f.second);
  };
  for (size_t l = 0; l < Rings.size(); ++l) {
    std::vector<TLPoint> ring;
    // The plate places of the vertices put in ring so far (None for a vertex that is on no plate's outline).
    std::vector<TSnapPlace> places;
    verticesOf(Rings[l]);
    for (const TVertex& vertex : vertices) {
      TLPoint p = vertex.Point;
      const TGridBox near = TGridBox::OfPoint(p.X, p.Y).Widened(Reach);
      // Any other vertex near a plate goes onto it: the mesh outside the plates follows the plate as the plate's
      // own does, and a strip narrower than Reach beside the plate is meshed by neither.
      TSnapPlace place;
      const bool isKept = vertex.Kind != TVertexKind::Normal;
      if (!isKept) place = Snap.SnapWithin(p, Reach);
      if (!isKept) p = place.Point;
      // The nearest pile, else the nearest vertex of an earlier load, else the nearest point of its sides.
      double best = isKept ? 0 : INFINITY;
      TLPoint moved = p;
      for (const int32_t k : candidates(pileGrid, near))
        if (const double d = distanceOf(p, Piles[size_t(k)]); d <= Reach && d < best) best = d, moved = Piles[size_t(k)];
      if (!std::isfinite(best))
        for (const int32_t m : candidates(ringGrid, near))
          if (size_t(m) < l)
            for (const TLPoint& q : result[size_t(m)])
              if (const double d = distanceOf(p, q); d <= Reach && d < best) best = d, moved = q;
      if (!std::isfinite(best))
        for (const int32_t m : candidates(ringGrid, near)) {
          const std::vector<TLPoint>& other = result[size_t(m)];
          for (size_t k = 0; size_t(m) < l && k < other.size(); ++k) {
            const TLPoint q = NearestPointOnSegment(p, other[k], other[(k + 1) % other.size()]);
            if (const double d = distanceOf(p, q); d <= Reach && d < best) best = d, moved = q;
          }
        }
      if (!(moved.X == p.X && moved.Y == p.Y)) place = TSnapPlace{};
      along.clear();
      if (!ring.empty()) pilesAlong(ring.back(), moved);
      // A side from one place on a plate's outline to another follows the outline between them; piles near it
      // stand on it instead.
      if (!places.empty() && along.empty()) stretchBetween(places.back(), place, stretch);
      for (const TLPoint& v : along.empty() ? stretch : along) ring.push_back(v), places.emplace_back();
      stretch.clear();
      if (ring.empty() || !(ring.back().X == moved.X && ring.back().Y == moved.Y)) ring.push_back(moved), places.push_back(place);
    }
    // The closing side, and a last vertex put where the first one is.
    if (ring.size() > 2) {
      const TLPoint b = ring.front();
      pilesAlong(ring.back(), b);
      if (along.empty()) stretchBetween(places.back(), places.front(), stretch);
      for (const TLPoint& v : along.empty() ? stretch : along) ring.push_back(v);
      if (ring.back().X == b.X && ring.back().Y == b.Y) ring.pop_back();
    }
    double area = 0;
    for (size_t k = 1; k + 1 < ring.size(); ++k)
      area += (ring[k].X - ring[0].X) * (ring[k + 1].Y - ring[0].Y) - (ring[k + 1].X - ring[0].X) * (ring[k].Y - ring[0].Y);
    if (ring.size() >= 3 && std::fabs(area) / 2 > Reach * Reach) result[l] = std::move(ring);
  }
  return result;
}

// The overlays, crossing a side with another copy of itself computed at site coordinates, may leave vertices on
// a straight side where no outline has one (seven of them along a load's side 5 mm from a column, turned 13° at
// the site, and none drawn square): the meshes then split that side at points of their own, and the plate's mean
// stepped with them. A vertex that lies on the segment between its neighbours in every piece that has it, and is
// no vertex of an outline the overlays were given (Kept), is left out of every piece. Scale: the coordinates'
// magnitude.
void dropStrayVertices(const IPtr<IKVPolygonList>& Polygons, const std::vector<TLPoint>& Kept, double Scale) {
  const double reach = SamePointTolerance(Scale);
  std::vector<TGridIndex::TPoint> keptPlaces;
  for (const TLPoint& p : Kept) keptPlaces.push_back({p.X, p.Y});
  TGridIndex keptGrid;
  keptGrid.Build(keptPlaces);
  const auto isKept = [&](const TLPoint& P) {
    bool result = false;
    keptGrid.ForEachCandidate(TGridBox::OfPoint(P.X, P.Y).Widened(reach),
                              [&](int32_t Id) { result = result || IsSamePoint(P, Kept[size_t(Id)], Scale); });
    return result;
  };
  // Whether each vertex (by its place) may go: it lies on its neighbours' segment in every piece so far.
  std::map<std::pair<double, double>, bool> isStray;
  std::vector<std::vector<TLPoint>> rings;
  for (const IPtr<IKVPolygon>& polygon : Polygons->ToArray()) {
    rings.push_back(RingOf(polygon));
    const std::vector<TLPoint>& ring = rings.back();
    const size_t n = ring.size();
    for (size_t k = 0; k < n; ++k) {
      const TLPoint &p = ring[k], &a = ring[(k + n - 1) % n], &b = ring[(k + 1) % n];
      const bool isOnSide = n > 3 && !IsSamePoint(a, b, Scale) && !IsSamePoint(p, a, Scale) &&
                            !IsSamePoint(p, b, Scale) && IsPointOnSegment(p, a, b, Scale);
      const auto [at, isNew] = isStray.try_emplace({p.X, p.Y}, isOnSide);
      if (!isNew) at->second = at->second && isOnSide;
    }
  }
  for (auto& vertex : isStray)
    if (vertex.second) vertex.second = !isKept(TLPoint::Make(vertex.first.first, vertex.first.second));
  for (size_t j = 0; j < rings.size(); ++j) {
    const IPtr<IKVPointList> points = Polygons->GetItem(int32_t(j))->GetPoints();
    for (int32_t k = points->GetCount() - 1; k >= 0 && points->GetCount() > 3; --k) {
      const TLPoint& p = rings[j][size_t(k)];
      if (isStray.at({p.X, p.Y})) points->Delete(k);
    }
  }
}

// The pieces of one plate join along whole sides: a vertex of a piece that lies on a side of another piece of the
// same plate (Plates: the plate of each piece, -1 for none), between its ends, becomes a vertex of that side too.
// The two overlays may leave such a vertex on one piece only (a point computed twice on a side that a load's
// outline runs along); each piece's mesh then split the shared side at points of its own, and the plate's mesh
// had a crack there, whose nodes saw the pressure of one side only. Scale: the coordinates' magnitude.
void joinPiecesOnSides(const IPtr<IKVPolygonList>& Polygons, const std::vector<int32_t>& Plates, double Scale) {
  struct TSide {
    int32_t Polygon, Vertex;
  };
  std::vector<std::vector<IPtr<IKVPoint>>> points;
  std::vector<TSide> sides;
  std::vector<TGridBox> boxes;
  for (int32_t j = 0; j < Polygons->GetCount(); ++j) {
    points.push_back(Polygons->GetItem(j)->GetPoints()->ToArray());
    const std::vector<IPtr<IKVPoint>>& ring = points.back();
    for (size_t k = 0; Plates[size_t(j)] >= 0 && ring.size() >= 3 && k < ring.size(); ++k) {
      const IPtr<IKVPoint> &a = ring[k], &b = ring[(k + 1) % ring.size()];
      const TGridBox box = TGridBox::OfSegment(a->GetX(), a->GetY(), b->GetX(), b->GetY());
      if (box.HasNaN()) continue;
      sides.push_back({j, int32_t(k)});
      boxes.push_back(box.Widened(SamePointTolerance(Scale)));
    }
  }
  if (sides.empty()) return;
  TGridIndex grid;
  grid.Build(boxes);
  // The vertices each side gains, with their places along it.
  std::vector<std::vector<std::pair<double, IPtr<IKVPoint>>>> gains(sides.size());
  bool isGained = false;
  for (size_t j = 0; j < points.size(); ++j) {
    if (Plates[j] < 0) continue;
    for (const IPtr<IKVPoint>& p : points[j]) {
      const TLPoint at = TLPoint::Make(p->GetX(), p->GetY());
      grid.ForEachCandidate(TGridBox::OfPoint(at.X, at.Y), [&](int32_t Id) {
        const TSide& side = sides[size_t(Id)];
        if (size_t(side.Polygon) == j || Plates[size_t(side.Polygon)] != Plates[j]) return;
        const std::vector<IPtr<IKVPoint>>& ring = points[size_t(side.Polygon)];
        const IPtr<IKVPoint> &a = ring[size_t(side.Vertex)], &b = ring[(size_t(side.Vertex) + 1) % ring.size()];
        const TLPoint pa = TLPoint::Make(a->GetX(), a->GetY()), pb = TLPoint::Make(b->GetX(), b->GetY());
        if (IsSamePoint(at, pa, Scale) || IsSamePoint(at, pb, Scale) || !IsPointOnSegment(at, pa, pb, Scale)) return;
        std::vector<std::pair<double, IPtr<IKVPoint>>>& gain = gains[size_t(Id)];
        const bool isKnown = std::any_of(gain.begin(), gain.end(), [&](const auto& G) {
          return IsSamePoint(at, TLPoint::Make(G.second->GetX(), G.second->GetY()), Scale);
        });
        if (!isKnown) gain.emplace_back(std::hypot(at.X - pa.X, at.Y - pa.Y), p), isGained = true;
      });
    }
  }
  if (!isGained) return;
  // The sides' gains go in from the last side back, each side's from its far end back, so that the indices of
  // the vertices before them hold.
  for (size_t s = sides.size(); s-- > 0;) {
    std::vector<std::pair<double, IPtr<IKVPoint>>>& gain = gains[s];
    if (gain.empty()) continue;
    std::sort(gain.begin(), gain.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    const IPtr<IKVPointList> list = Polygons->GetItem(sides[s].Polygon)->GetPoints();
    for (size_t g = gain.size(); g-- > 0;) list->Insert(sides[s].Vertex + 1, gain[g].second);
  }
}


}  // namespace

double OverlayEpsBetweenPlates(const IPtr<IPlateList>& Plates, double Eps) {
  return overlayEpsBetweenPlates(Plates, Eps);
}

bool CalcFrameOrigin(const IPtr<IModel>& Model, double& X, double& Y) {
  X = Y = std::numeric_limits<double>::infinity();
  const IPtr<IPlateList> plates = Model ? Model->GetPlates() : nullptr;
  for (int32_t i = 0; plates && i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (!plate) continue;
    for (const IPtr<IKVPolygon>& polygon : plate->GetPolygons()->ToArray())
      for (const TLPoint& p : RingOf(polygon))
        if (std::isfinite(p.X) && std::isfinite(p.Y)) {
          X = std::fmin(X, p.X);
          Y = std::fmin(Y, p.Y);
        }
  }
  return std::isfinite(X) && std::isfinite(Y);
}

void TSolverGeometry::CheckCoordinates() {
  const std::vector<IPtr<IPlate>> plates = FModel->GetPlates()->ToArray();
  for (size_t i = 0; i < plates.size(); ++i) {
    if (!plates[i]) continue;
    const std::vector<IPtr<IKVPolygon>> polygons = plates[i]->GetPolygons()->ToArray();
    for (size_t j = 0; j < polygons.size(); ++j)
      checkOutline(polygons[j], "Plates[" + std::to_string(i) + "].Polygons[" + std::to_string(j) + "]");
  }
  const IPtr<ILoadCollection> loads = FModel->GetLoads();
  const std::vector<IPtr<IAreaLoad>> areaLoads = loads->GetAreaLoads()->ToArray();
  for (size_t i = 0; i < areaLoads.size(); ++i)
    if (areaLoads[i]) checkOutline(areaLoads[i]->GetPolygon(), "AreaLoads[" + std::to_string(i) + "].Polygon");
  const std::vector<IPtr<ILinearLoad>> linearLoads = loads->GetLinearLoads()->ToArray();
  for (size_t i = 0; i < linearLoads.size(); ++i) {
    if (!linearLoads[i]) continue;
    const std::string name = "LinearLoads[" + std::to_string(i) + "].LoadNode";
    checkPoint(linearLoads[i]->GetLoadNode1()->GetPoint(), name + "1");
    checkPoint(linearLoads[i]->GetLoadNode2()->GetPoint(), name + "2");
  }
}

int32_t TSolverGeometry::PlateIndexOfPolygon(const IPtr<IKVPolygon>& Polygon) {
  const std::vector<TLPoint> piece = RingOf(Polygon);
  const IPtr<IPlateList> plates = FModel->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (plate && isPieceOnPlate(piece, plate)) return i;
  }
  return -1;
}

int32_t TSolverGeometry::PlateIndexOfPoint(double X, double Y) {
  const IPtr<IPlateList> plates = FModel->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (!plate) continue;
    for (const IPtr<IKVPolygon>& polygon : plate->GetPolygons()->ToArray())
      if (polygon && PlaceOfPoint(RingOf(polygon), TLPoint::Make(X, Y)) != ppOutside) return i;
  }
  return -1;
}

void TSolverGeometry::NoteOutsidePiles(const IPtr<IResultsEditable>& Results, const IPtr<IJetField>& Field,
                                       const std::vector<int32_t>& Piles) {
  if (Piles.empty()) return;
  // Each pile by its number up to a bound; the rest of the field's such piles in one sentence.
  constexpr size_t NamedCount = 10;
  std::vector<std::string> texts;
  for (size_t i = 0; i < Piles.size() && i < NamedCount; ++i)
    texts.push_back(fmt::format("Свая {} поля Jet {} лежит вне плит и в расчёт не входит.", Piles[i] + 1,
                                Field->GetID()));
  if (Piles.size() > NamedCount)
    texts.push_back(fmt::format("Других свай поля Jet {}, лежащих вне плит и не входящих в расчёт: {}.",
                                Field->GetID(), Piles.size() - NamedCount));
  if (!Results->GetEvents()) Results->SetEvents(Make<TSCEventList>());
  for (const std::string& text : texts)
    Results->GetEvents()->Add(
        Make<TSCTextEvent>(scecWarning, scetValueInvalid, Make<common::TModelObjectList>(), text));
}

std::vector<double> WallCuts(const TLPoint& A, const TLPoint& B, std::vector<double> Crossings) {
  const auto pointAt = [&](double t) { return TLPoint::Make((1 - t) * A.X + t * B.X, (1 - t) * A.Y + t * B.Y); };
  std::sort(Crossings.begin(), Crossings.end());
  std::vector<double> cuts{0.0};
  for (const double t : Crossings)
    if (!IsSamePoint(pointAt(t), pointAt(cuts.back())) && !IsSamePoint(pointAt(t), B)) cuts.push_back(t);
  cuts.push_back(1.0);
  return cuts;
}

bool IsWallAlongSide(const TLPoint& A, const TLPoint& B, const TLPoint& S1, const TLPoint& S2) {
  std::vector<TLPoint> shared;
  for (const TLPoint& end : {A, B})
    if (IsPointOnSegment(end, S1, S2)) shared.push_back(end);
  for (const TLPoint& end : {S1, S2})
    if (IsPointOnSegment(end, A, B)) shared.push_back(end);
  for (size_t i = 0; i < shared.size(); ++i)
    for (size_t j = i + 1; j < shared.size(); ++j)
      if (!IsSamePoint(shared[i], shared[j])) return true;
  return false;
}

IPtr<ILinearLoadList> TSolverGeometry::SplitLinearLoads() {
  IPtr<ILinearLoadList> result = Make<TLinearLoadList>();
  const IPtr<ISettingsPlate> plateSettings = FSettings->GetPlate();
  const bool isNeverSplit = plateSettings->GetIsOneTypeForAll() && plateSettings->GetPlateType() == ptFlexible;

  // The sides of the rigid plates, as segments.
  struct TSide {
    double X1, Y1, X2, Y2;
  };
  std::vector<TSide> rigidSides;
  if (!isNeverSplit) {
    const IPtr<IPlateList> plates = FModel->GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i) {
      const IPtr<IPlate> plate = plates->GetItem(i);
      if (!plate || FPlateData->GetPlateType(i) != ptRigid) continue;
      for (const IPtr<IKVPolygon>& polygon : plate->GetPolygons()->ToArray()) {
        if (!polygon) continue;
        const std::vector<IPtr<IKVPoint>> points = polygon->GetPoints()->ToArray();
        for (size_t k = 0; k < points.size(); ++k) {
          const IPtr<IKVPoint>& a = points[k];
          const IPtr<IKVPoint>& b = points[(k + 1) % points.size()];
          rigidSides.push_back({a->GetX(), a->GetY(), b->GetX(), b->GetY()});
        }
      }
    }
  }

  const std::shared_ptr<TModelSnap> snap = FSnaps->Get(FModel, FSettings->GetCalc()->GetCrossPolygonsEps());
  for (const IPtr<ILinearLoad>& load : snap->GetLoads()->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    const double x1 = n1->GetPoint()->GetX(), y1 = n1->GetPoint()->GetY();
    const double x2 = n2->GetPoint()->GetX(), y2 = n2->GetPoint()->GetY();
    const double length = std::hypot(x2 - x1, y2 - y1);
    std::vector<double> params;
    for (const TSide& side : rigidSides) {
      if (IsWallAlongSide(TLPoint::Make(x1, y1), TLPoint::Make(x2, y2), TLPoint::Make(side.X1, side.Y1),
                          TLPoint::Make(side.X2, side.Y2)))
        continue;
      const IPtr<IKVPoint> cross =
          PointHelper()->GetCross(x1, y1, x2, y2, side.X1, side.Y1, side.X2, side.Y2, false, false, 0);
      if (cross) params.push_back(std::hypot(cross->GetX() - x1, cross->GetY() - y1) / length);
    }
    const auto at = [](double t, double v1, double v2) { return (1 - t) * v1 + t * v2; };
    const std::vector<double> cuts = WallCuts(TLPoint::Make(x1, y1), TLPoint::Make(x2, y2), std::move(params));
    if (cuts.size() == 2) {
      result->Add(load->Clone());
      continue;
    }
    for (size_t j = 0; j + 1 < cuts.size(); ++j) {
      const double ta = cuts[j], tb = cuts[j + 1];
      result->AddNew(at(ta, x1, x2), at(ta, y1, y2), at(ta, n1->GetForceZ(), n2->GetForceZ()),
                     at(ta, n1->GetMomentX(), n2->GetMomentX()), at(ta, n1->GetMomentY(), n2->GetMomentY()),
                     at(tb, x1, x2), at(tb, y1, y2), at(tb, n1->GetForceZ(), n2->GetForceZ()),
                     at(tb, n1->GetMomentX(), n2->GetMomentX()), at(tb, n1->GetMomentY(), n2->GetMomentY()));
    }
  }
  return result;
}

bool TSolverGeometry::FillGeometry(const IPtr<IResults>& Results) {
  const IPtr<IResultsEditable> results = Supports<IResultsEditable>(Results);
  if (!results) throw ECEInvalidValue(std::string(Where) + "Results is IResultsEditable");
  CheckCoordinates();

  const IPtr<IPlateList> plates = FModel->GetPlates();
  const int32_t plateCount = plates->GetCount();
  // 0. The snap: every load point within the snap of a plate is put on it, once, here; the stages after this
  // one read the same snapped loads.
  const std::shared_ptr<TModelSnap> snap = FSnaps->Make(FModel, FSettings->GetCalc()->GetCrossPolygonsEps());
  const IPtr<ILoadCollection> loads = snap->GetLoads();
  // 2, 3. Linear loads split at rigid plates, and the lines that divide the areas.
  const IPtr<ILinearLoadList> linearLoads = SplitLinearLoads();
  const bool isLinearLoadsChangeMesh = FSettings->GetMesh()->GetIsLinearLoadsChangeMesh();
  const double crossEps = overlayEpsBetweenPlates(plates, FSettings->GetCalc()->GetCrossPolygonsEps());
  const double eps = FSettings->GetCalc()->GetCrossPolygonsEps();
  const double reach = std::fmax(MeshFollowShare * elementSizeOf(FSettings, plates), eps);
  // The lines that divide the areas, in the loads' order. The walls on finite-element plates divide the mesh
  // where the mesh follows walls, unless they run within the reach of a plate's side or of another dividing line
  // (dividingWalls).
  using TSegment = std::pair<TLPoint, TLPoint>;
  std::vector<std::pair<TSegment, bool>> candidates;  // each line, and whether it is such a wall
  std::vector<TSegment> fixedLines, walls;
  for (const IPtr<ILinearLoad>& load : linearLoads->ToArray()) {
    const IPtr<IKVPoint> p1 = load->GetLoadNode1()->GetPoint(), p2 = load->GetLoadNode2()->GetPoint();
    const int32_t plateIndex =
        PlateIndexOfPoint((p1->GetX() + p2->GetX()) / 2, (p1->GetY() + p2->GetY()) / 2);
    const TPlateType type = plateIndex >= 0 ? FPlateData->GetPlateType(plateIndex) : ptFlexible;
    const bool isFiniteElement = plateIndex >= 0 && type == ptFiniteElement;
    if (plateIndex >= 0 && (type == ptRigid || (!isLinearLoadsChangeMesh && isFiniteElement))) continue;
    const TSegment line{TLPoint::Make(p1->GetX(), p1->GetY()), TLPoint::Make(p2->GetX(), p2->GetY())};
    candidates.emplace_back(line, isFiniteElement);
    (isFiniteElement ? walls : fixedLines).push_back(line);
  }
  std::vector<bool> isDividing(walls.size(), true);
  if (!walls.empty()) {
    std::vector<TSegment> sides;
    for (int32_t i = 0; i < snap->PlateCount(); ++i)
      for (int32_t g = 0; g < snap->PolygonCount(i); ++g) {
        const std::vector<TLPoint> ring = snap->PlateRing(i, g);
        for (size_t k = 0; k < ring.size(); ++k) sides.emplace_back(ring[k], ring[(k + 1) % ring.size()]);
      }
    isDividing = dividingWalls(walls, fixedLines, sides, reach);
  }
  IPtr<IKVLineList> lines = Make<TKVLineList>();
  size_t wallAt = 0;
  std::vector<bool> isWallLine;  // of each line, whether it is a wall dividing a finite-element plate's mesh
  for (const auto& [line, isWall] : candidates)
    if (!isWall || isDividing[wallAt++]) {
      lines->AddNew(line.first.X, line.first.Y, line.second.X, line.second.Y);
      isWallLine.push_back(isWall);
    }
  // The piles' centres by the same snap, before the outlines are taken: a pile put on a side is a vertex of it.
  // A pile that the snap joins to a dividing line's end, or to a crossing of the line with another line or with a
  // plate's side, stands on that point, which is a vertex of the overlay: the mesher would take that vertex for the
  // pile's node in any case; one that the snap joins to the line elsewhere stands on the line (TLineJoin).
  const TJetCalcMethod jetMethod = FSettings->GetModel()->GetJetCalcMethod();
  const bool isPileNodes = jetMethod == jcmRigidStanding || jetMethod == jcmPile;
  // The lines as the overlay runs them: an end inside a plate is carried along its line to the plate's outline.
  std::vector<TLineJoin::TSegment> lineSegments, plateSides;
  std::vector<TLPoint> lineEnds;
  for (const IPtr<IKVLine>& line : lines->ToArray())
    for (const IPtr<IKVPoint>& end : {line->GetPoint1(), line->GetPoint2()})
      lineEnds.push_back(TLPoint::Make(end->GetX(), end->GetY()));
  if (lines->GetCount() > 0) {
    const IPtr<IKVPolygonList> rings = Make<TKVPolygonList>();
    for (int32_t i = 0; i < snap->PlateCount(); ++i)
      for (int32_t g = 0; g < snap->PolygonCount(i); ++g) {
        const std::vector<TLPoint> ring = snap->PlateRing(i, g);
        if (ring.empty()) continue;
        const IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
        for (const TLPoint& p : ring) polygon->GetPoints()->AddNew(p.X, p.Y);
        rings->Add(polygon);
        for (size_t k = 0; k < ring.size(); ++k) plateSides.push_back({ring[k], ring[(k + 1) % ring.size()]});
      }
    for (const auto& [a, b] : TPolygonCrossSolver::CarriedSegments(rings, lines, crossEps)) lineSegments.push_back({a, b});
  }
  const double joinReach = pileJoinReach(*snap, FSettings->GetCalc()->GetCrossPolygonsEps());
  TLineJoin join(lineSegments, lineEnds, plateSides, joinReach,
                 [&](const TLPoint& P) { return snap->Place(P).Point; });
  // One move for each pile: onto a point (a line's end or crossing, a plate's vertex; of two the nearer, the
  // plate's at a tie) within reach, else onto a plate's side within the snap, else onto a line within reach. The
  // place is not snapped again: a pile put on a line within the snap of a plate's side parallel to it stays on the
  // line, and one within the snap of the plate stays on the plate, whatever line runs beside the side. A pile on a
  // plate's side becomes a vertex of it.
  const auto pilePlace = [&](const TLPoint& P) {
    const TLineJoin::TJoin joined = join.Of(P);
    const TSnapPlace place = snap->Place(P);
    const int32_t joinedRank =
        joined.Kind == TLineJoin::TKind::Point ? 3 : joined.Kind == TLineJoin::TKind::Line ? 1 : 0;
    const int32_t placeRank = place.Kind == TSnapKind::Vertex ? 3 : place.Kind == TSnapKind::Side ? 2 : 0;
    const auto onPoint = [&](const TLPoint& Q) {
      const TLPoint on = snap->Place(Q).Point;
      if (on.X == Q.X && on.Y == Q.Y) snap->Snap(Q, true);
      return Q;
    };
    if (joinedRank == 0 || placeRank > joinedRank || (placeRank == joinedRank && place.Distance <= joined.Distance)) {
      // A pile put on a side within the reach of a line's end or crossing there stands on that point.
      if (place.Kind == TSnapKind::Side)
        if (const TLineJoin::TJoin onSide = join.Of(place.Point); onSide.Kind == TLineJoin::TKind::Point)
          return onPoint(onSide.Point);
      return snap->Snap(P, true).Point;
    }
    return onPoint(joined.Point);
  };
  std::vector<std::vector<TLPoint>> pilePlaces;
  for (const IPtr<IJetField>& field : FModel->GetJetFields()->ToArray()) {
    pilePlaces.emplace_back();
    for (int32_t k = 0; isPileNodes && field && k < field->GetPileCount(); ++k) {
      const IPtr<IKVPoint> point = field->GetPilePoint(k);
      pilePlaces.back().push_back(pilePlace(TLPoint::Make(point->GetX(), point->GetY())));
    }
  }
  // The outlines the mesh follows for the area loads. A load that the snap closed into a line or a point (a
  // load narrower than the snap along a side) has none.
  std::vector<std::vector<TLPoint>> loadRings;
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray())
    loadRings.push_back(load && load->GetPolygon() && load->GetPolygon()->GetPoints()->GetCount() >= 3
                            ? RingOf(load->GetPolygon())
                            : std::vector<TLPoint>{});
  std::vector<TLPoint> piles;
  for (const std::vector<TLPoint>& field : pilePlaces) piles.insert(piles.end(), field.begin(), field.end());
  loadRings = meshOutlinesOf(loadRings, *snap, plates, piles, reach);

  // The plates' outlines with the points their sides gained: all of them for the ground's pieces, which follow
  // the area loads' outlines up to the plates; for the finite-element and rigid plates' own pieces only the
  // piles' and the ends of the lines that divide the areas (a line ending on a side splits it there in any
  // case). Such a plate's mesh follows the plate, not the area loads on it nor a wall's end that the mesh does
  // not follow: the loads are carried onto its elements by exact clipping, so that the result moves
  // continuously however near a load comes to a plate's side.
  std::vector<TLPoint> meshPoints = lineEnds;
  for (const std::vector<TLPoint>& field : pilePlaces) meshPoints.insert(meshPoints.end(), field.begin(), field.end());
  const auto isBefore = [](const TLPoint& A, const TLPoint& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); };
  std::sort(meshPoints.begin(), meshPoints.end(), isBefore);
  const auto isMeshPoint = [&](const TLPoint& P, const std::vector<TLPoint>& Own) {
    const auto at = std::lower_bound(meshPoints.begin(), meshPoints.end(), P, isBefore);
    return (at != meshPoints.end() && at->X == P.X && at->Y == P.Y) ||
           std::any_of(Own.begin(), Own.end(), [&](const TLPoint& Q) { return Q.X == P.X && Q.Y == P.Y; });
  };
  // A flexible plate's soil pressure is its load itself, node by node: its mesh follows the area loads'
  // outlines, as the ground's does.
  const auto isFollowingLoads = [&](int32_t Plate) { return FPlateData->GetPlateType(Plate) == ptFlexible; };
  const bool hasLoadRings = std::any_of(loadRings.begin(), loadRings.end(), [](const auto& R) { return !R.empty(); });
  std::vector<std::vector<IPtr<IKVPolygon>>> plateOutlines(static_cast<size_t>(std::max(plateCount, 0)));
  std::vector<std::vector<IPtr<IKVPolygon>>> groundOutlines(plateOutlines.size());
  for (int32_t i = 0; i < plateCount; ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    const std::vector<IPtr<IKVPolygon>> own = plate ? plate->GetPolygons()->ToArray() : std::vector<IPtr<IKVPolygon>>{};
    for (int32_t g = 0; g < snap->PolygonCount(i); ++g) {
      const std::vector<TLPoint> ownRing = size_t(g) < own.size() ? RingOf(own[size_t(g)]) : std::vector<TLPoint>{};
      const IPtr<IKVPolygon> outline = Make<TKVPolygon>(), ground = Make<TKVPolygon>();
      std::vector<TLPoint> outlineRing;
      for (const TLPoint& p : snap->PlateRing(i, g)) {
        ground->GetPoints()->AddNew(p.X, p.Y);
        if (isMeshPoint(p, ownRing)) outlineRing.push_back(p);
      }
      for (const TLPoint& p : withPileFeet(outlineRing, piles, reach, join.Points())) outline->GetPoints()->AddNew(p.X, p.Y);
      if (outline->GetPoints()->GetCount() > 0) plateOutlines[size_t(i)].push_back(outline);
      if (ground->GetPoints()->GetCount() > 0) groundOutlines[size_t(i)].push_back(ground);
    }
  }

  // 1. Source polygons: the plates'. With area loads, the pieces of the ground and of the flexible plates come
  // of a second overlay of the plates' outlines and the area loads'.
  IPtr<IKVPolygonList> sources = Make<TKVPolygonList>();
  for (const std::vector<IPtr<IKVPolygon>>& outlines : plateOutlines)
    for (const IPtr<IKVPolygon>& polygon : outlines) sources->Add(polygon);
  IPtr<IKVPolygonList> groundSources = Make<TKVPolygonList>();
  for (const std::vector<IPtr<IKVPolygon>>& outlines : groundOutlines)
    for (const IPtr<IKVPolygon>& polygon : outlines) groundSources->Add(polygon);
  for (const std::vector<TLPoint>& ring : loadRings) {
    if (ring.empty()) continue;
    const IPtr<IKVPolygon> outline = Make<TKVPolygon>();
    for (const TLPoint& p : ring) outline->GetPoints()->AddNew(p.X, p.Y);
    groundSources->Add(outline);
  }

  // 4. Overlay.
  TPolygonCrossSolver overlay;
  overlay.SetEps(crossEps);
  overlay.SetStop(FStop);
  const IPtr<IKVPolygonList> polygons =
      sources->GetCount() > 0 || !hasLoadRings ? overlay.Solve(sources, lines) : Make<TKVPolygonList>();
  if (!polygons) return false;
  std::vector<IPtr<IKVPolygon>> groundPieces;
  if (hasLoadRings) {
    TPolygonCrossSolver groundOverlay;
    groundOverlay.SetEps(crossEps);
    groundOverlay.SetStop(FStop);
    const IPtr<IKVPolygonList> pieces = groundOverlay.Solve(groundSources, lines);
    if (!pieces) return false;
    for (const IPtr<IKVPolygon>& piece : pieces->ToArray()) {
      const int32_t plateIndex = PlateIndexOfPolygon(piece);
      if (plateIndex < 0 || isFollowingLoads(plateIndex)) groundPieces.push_back(piece);
    }
  }

  // 5. Rigid plates whole. The copies take copies of the plate's vertices, so that nothing done to the
  // result reaches the model. A plate holds only the pieces that no plate before it covers: where an earlier
  // plate lies on it, it keeps the pieces it holds instead of its outlines. Only the pieces of the overlay are
  // asked (they never cross an outline); the outlines put in are not.
  const int32_t pieceCount = polygons->GetCount();
  bool hasRigid = false;
  for (int32_t i = 0; i < plateCount && !hasRigid; ++i) hasRigid = FPlateData->GetPlateType(i) == ptRigid;
  std::vector<int32_t> holders(size_t(pieceCount), -1);
  for (int32_t j = 0; j < pieceCount && hasRigid; ++j) holders[size_t(j)] = PlateIndexOfPolygon(polygons->GetItem(j));
  std::vector<bool> isReplaced(size_t(pieceCount), false);
  std::vector<IPtr<IKVPolygon>> wholes;
  for (int32_t i = 0; i < plateCount; ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (!plate || FPlateData->GetPlateType(i) != ptRigid) continue;
    bool isCoveredInPart = false;
    for (int32_t j = 0; j < pieceCount && !isCoveredInPart; ++j)
      isCoveredInPart = holders[size_t(j)] != i && isPieceOnPlate(RingOf(polygons->GetItem(j)), plate);
    if (isCoveredInPart) continue;
    for (int32_t j = 0; j < pieceCount; ++j)
      if (holders[size_t(j)] == i) isReplaced[size_t(j)] = true;
    for (const IPtr<IKVPolygon>& polygon : plateOutlines[size_t(i)]) wholes.push_back(polygon);
  }
  for (int32_t j = pieceCount - 1; j >= 0; --j)
    if (isReplaced[size_t(j)]) polygons->Delete(j);
  for (const IPtr<IKVPolygon>& polygon : wholes) polygons->Add(polygon);
  // With area loads, the flexible plates' pieces and the ground's are those of the overlay with the loads.
  if (hasLoadRings) {
    for (int32_t j = polygons->GetCount() - 1; j >= 0; --j) {
      const int32_t plateIndex = PlateIndexOfPolygon(polygons->GetItem(j));
      if (plateIndex >= 0 && isFollowingLoads(plateIndex)) polygons->Delete(j);
    }
    for (const IPtr<IKVPolygon>& polygon : groundPieces) polygons->Add(polygon);
  }

  // 6. Shared points: the same corner computed by two overlays is one point within the rounding of the model's
  // coordinates, by distance as every same-point test of the calculation (alike however the drawing is turned).
  double scale = 0;
  for (const IPtr<IKVPolygon>& polygon : polygons->ToArray()) scale = std::fmax(scale, GeoScaleOf(RingOf(polygon)));
  TPolygonRules::MakePointsUnique(polygons, SamePointTolerance(scale), true);

  // 7. Slivers: tiny pieces and pieces narrower than the overlay's own tolerance.
  double maxArea = 0;
  for (const IPtr<IKVPolygon>& polygon : polygons->ToArray()) maxArea = std::max(maxArea, polygon->GetArea());
  for (int32_t j = polygons->GetCount() - 1; j >= 0; --j) {
    const IPtr<IKVPolygon> polygon = polygons->GetItem(j);
    if (polygon->GetArea() < SliverAreaShare * maxArea || isNarrowerThan(polygon, crossEps)) polygons->Delete(j);
  }
  {
    std::vector<TLPoint> outlineVertices = meshPoints;
    for (const IPtr<IKVPolygonList>& list : {sources, groundSources})
      for (const IPtr<IKVPolygon>& polygon : list->ToArray())
        for (const TLPoint& p : RingOf(polygon)) outlineVertices.push_back(p);
    for (int32_t i = 0; i < plateCount; ++i)
      for (int32_t g = 0; g < snap->PolygonCount(i); ++g)
        for (const TLPoint& p : snap->PlateRing(i, g)) outlineVertices.push_back(p);
    std::vector<int32_t> plateOfPiece;
    for (const IPtr<IKVPolygon>& polygon : polygons->ToArray()) plateOfPiece.push_back(PlateIndexOfPolygon(polygon));
    dropStrayVertices(polygons, outlineVertices, scale);
    joinPiecesOnSides(polygons, plateOfPiece, scale);
  }

  // The pieces of finite-element plates run through the piles just beside a wall dividing the mesh
  // (bendWallsThroughPiles).
  if (std::find(isWallLine.begin(), isWallLine.end(), true) != isWallLine.end()) {
    std::vector<std::pair<TLPoint, TLPoint>> dividing;
    // The overlays append their bridge lines of nested outlines to `lines`: only the drawn ones come first.
    const std::vector<IPtr<IKVLine>> drawn = lines->ToArray();
    for (size_t i = 0; i < drawn.size() && i < isWallLine.size(); ++i)
      if (isWallLine[i])
        dividing.emplace_back(TLPoint::Make(drawn[i]->GetPoint1()->GetX(), drawn[i]->GetPoint1()->GetY()),
                              TLPoint::Make(drawn[i]->GetPoint2()->GetX(), drawn[i]->GetPoint2()->GetY()));
    std::vector<bool> isBent;
    for (const IPtr<IKVPolygon>& polygon : polygons->ToArray()) {
      const int32_t plateIndex = PlateIndexOfPolygon(polygon);
      isBent.push_back(plateIndex >= 0 && FPlateData->GetPlateType(plateIndex) == ptFiniteElement);
    }
    bendWallsThroughPiles(polygons, isBent, dividing, piles, joinReach,
                          TSolverMesh::PileDetailShare * elementSizeOf(FSettings, plates), reach);
  }

  // 8, 9. Areas: one per plate, then one per polygon outside every plate.
  const IPtr<IResultsAreaList> areas = results->GetAreaList();
  areas->Clear();
  for (int32_t i = 0; i < plateCount; ++i)
    Supports<IResultsGeometryEditable>(areas->AddNewPlateArea()->GetGeometry())->SetPlateIndex(i);
  for (const IPtr<IKVPolygon>& polygon : polygons->ToArray()) {
    const int32_t plateIndex = PlateIndexOfPolygon(polygon);
    const IPtr<IResultsArea> area = plateIndex < 0 ? areas->AddNewArea() : areas->GetItem(plateIndex);
    const IPtr<IResultsGeometryEditable> geometry = Supports<IResultsGeometryEditable>(area->GetGeometry());
    geometry->SetPlateIndex(plateIndex);
    geometry->GetPolygonList()->Add(polygon);
  }

  // 10. Pile nodes, each at its snapped place, in the first area that holds that place.
  const IPtr<IJetFieldList> fields = FModel->GetJetFields();
  for (int32_t f = 0; isPileNodes && f < fields->GetCount(); ++f) {
    const IPtr<IJetField> field = fields->GetItem(f);
    if (!field) continue;
    std::vector<int32_t> outside;
    for (int32_t k = 0; k < field->GetPileCount(); ++k) {
      const TLPoint& place = pilePlaces[size_t(f)][size_t(k)];
      int32_t holder = -1;
      for (int32_t a = 0; a < areas->GetCount() && holder < 0; ++a)
        if (areas->GetItem(a)->GetGeometry()->IsContainPoint(place.X, place.Y)) holder = a;
      if (holder < 0 || areas->GetItem(holder)->GetGeometry()->GetPlateIndex() < 0) {
        outside.push_back(k);
        continue;
      }
      Supports<IResultsGeometryEditable>(areas->GetItem(holder)->GetGeometry())->AddPileVertex(place.X, place.Y, f, k);
    }
    NoteOutsidePiles(results, field, outside);
  }
  return true;
}

}  // namespace core
