/*
 * Repairs a triangle list that has nodes lying on the edges of its triangles, and keeps a
 * triangulator's result until its input changes. MendFlatTriangles drops the flat triangles and
 * hands their corners to InsertPointsOnEdges, which splits the edges under those corners that no
 * triangle uses any more. Apart from that, the setters store the input and clear FIsCalculated,
 * and the next GetTriangles call runs Calc.
 */
#include "Common.Math.Triangulation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"

namespace common {

// Points must not be null, and every corner id and candidate must be a valid index into it, since
// nothing here checks them. A candidate that lies on no edge stays out of the mesh.
void InsertPointsOnEdges(std::vector<TTriangle>& Triangles, const TPoint2DArrayRef& Points,
                         const std::vector<int32_t>& Candidates, double Scale) {
  const std::vector<TPoint2D>& P = *Points;
  std::vector<bool> isUsed(P.size(), false);
  for (const TTriangle& t : Triangles)
    for (const int32_t id : {t.Point1ID, t.Point2ID, t.Point3ID}) isUsed[size_t(id)] = true;
  std::vector<int32_t> lost;
  for (const int32_t i : Candidates)
    if (!isUsed[size_t(i)]) lost.push_back(i);
  if (lost.empty() || Triangles.empty()) return;
  const auto light = [&](int32_t I) { return TLPoint::Make(P[size_t(I)].X, P[size_t(I)].Y); };
  // The smaller node comes first, so two neighbours that run a shared edge opposite ways meet
  // under one key.
  const auto edgeOf = [](int32_t A, int32_t B) { return std::make_pair(std::min(A, B), std::max(A, B)); };
  std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> owners;
  const auto index = [&](size_t T) {
    const int32_t ids[3] = {Triangles[T].Point1ID, Triangles[T].Point2ID, Triangles[T].Point3ID};
    for (int32_t k = 0; k < 3; ++k) owners[edgeOf(ids[k], ids[(k + 1) % 3])].push_back(T);
  };
  for (size_t t = 0; t < Triangles.size(); ++t) index(t);
  // The triangles near a point come from a grid of their boxes, in the order of a scan over all of them; the
  // query reaches as far as the widest tolerance of an edge.
  const auto boxOf = [](const TTriangle& T) {
    const TPoint2D &a = T.GetPoint1(), &b = T.GetPoint2(), &c = T.GetPoint3();
    return TGridBox{std::fmin(a.X, std::fmin(b.X, c.X)), std::fmin(a.Y, std::fmin(b.Y, c.Y)),
                    std::fmax(a.X, std::fmax(b.X, c.X)), std::fmax(a.Y, std::fmax(b.Y, c.Y))};
  };
  std::vector<TGridBox> boxes;
  double extent = 0, magnitude = std::fabs(Scale);
  for (const TTriangle& t : Triangles) {
    boxes.push_back(boxOf(t));
    const TGridBox& box = boxes.back();
    extent = std::fmax(extent, std::fmax(box.XMax - box.XMin, box.YMax - box.YMin));
    magnitude = std::fmax(magnitude, std::fmax(std::fmax(std::fabs(box.XMin), std::fabs(box.XMax)),
                                               std::fmax(std::fabs(box.YMin), std::fabs(box.YMax))));
  }
  const double reach = 2 * GeoTolerance(extent, magnitude);
  TGridIndex grid;
  grid.Build(boxes);
  std::vector<int32_t> near;
  for (const int32_t q : lost) {
    const TLPoint pq = light(q);
    int32_t a = -1, b = -1;
    grid.Query(TGridBox::OfPoint(pq.X, pq.Y).Widened(reach), near);
    for (size_t i = 0; i < near.size() && a < 0; ++i) {
      const size_t t = size_t(near[i]);
      const int32_t ids[3] = {Triangles[t].Point1ID, Triangles[t].Point2ID, Triangles[t].Point3ID};
      for (int32_t k = 0; k < 3 && a < 0; ++k) {
        const TLPoint pa = light(ids[k]), pb = light(ids[(k + 1) % 3]);
        if (!IsPointOnSegment(pq, pa, pb, Scale)) continue;
        // A point at an end is one of the ends, not a point of the edge.
        if (IsPointOnSegment(pq, pa, pa, Scale) || IsPointOnSegment(pq, pb, pb, Scale)) break;
        a = ids[k];
        b = ids[(k + 1) % 3];
      }
    }
    if (a < 0) continue;
    // A copy, because the entry is erased next and the loop adds others to the map. Every triangle
    // on the edge is split, or the new node would hang on the neighbour's unsplit side.
    const std::vector<size_t> split = owners[edgeOf(a, b)];
    owners.erase(edgeOf(a, b));
    for (const size_t n : split) {
      // The triangle as (x, y, apex) in its own turn, x-y the edge.
      int32_t v[3] = {Triangles[n].Point1ID, Triangles[n].Point2ID, Triangles[n].Point3ID};
      // Rotation keeps the turning direction. With corners (7, 4, 9) and the edge 9-7, two turns
      // give (9, 7, 4), so the apex 4 is last.
      for (int32_t turn = 0; turn < 3 && (v[2] == a || v[2] == b); ++turn) std::rotate(v, v + 1, v + 3);
      if (v[2] == a || v[2] == b) continue;  // a triangle with a repeated corner
      // The side from y to the apex passes to the appended triangle, while the side from x to the
      // apex stays with n. A stale owner here would make a later point on that side split the
      // wrong triangle.
      std::erase(owners[edgeOf(v[1], v[2])], n);
      Triangles[n] = TTriangle::Make(Points, v[0], q, v[2]);
      Triangles.push_back(TTriangle::Make(Points, q, v[1], v[2]));
      // Both halves enter the grid so that a later lost point on the same original edge can find
      // them.
      grid.Insert(int32_t(n), boxOf(Triangles[n]));
      grid.Insert(int32_t(Triangles.size() - 1), boxOf(Triangles.back()));
      owners[edgeOf(v[0], q)].push_back(n);
      owners[edgeOf(q, v[2])].push_back(n);
      owners[edgeOf(q, v[1])].push_back(Triangles.size() - 1);
      owners[edgeOf(v[1], v[2])].push_back(Triangles.size() - 1);
      owners[edgeOf(v[2], q)].push_back(Triangles.size() - 1);
    }
  }
}

// If flat triangle (0, 1, 2) has node 1 between 0 and 2, its neighbour (2, 0, 3) becomes (2, 1, 3)
// and (1, 0, 3), provided no remaining triangle uses node 1. If all triangles are flat, the list
// ends up empty.
void MendFlatTriangles(std::vector<TTriangle>& Triangles, double Scale) {
  if (Triangles.empty()) return;
  const auto light = [](const TPoint2D& P) { return TLPoint::Make(P.X, P.Y); };
  std::vector<int32_t> corners;
  std::erase_if(Triangles, [&](const TTriangle& T) {
    if (!IsFlatTriangle(light(T.GetPoint1()), light(T.GetPoint2()), light(T.GetPoint3()), Scale)) return false;
    corners.insert(corners.end(), {T.Point1ID, T.Point2ID, T.Point3ID});
    return true;
  });
  if (corners.empty() || Triangles.empty()) return;
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  // The first remaining triangle supplies the point array, so all triangles must index the same
  // one.
  InsertPointsOnEdges(Triangles, Triangles.front().Points, corners, Scale);
}

TTriangulator::TTriangulator(const TPoint2DArrayRef& Points) : FPoints(Points) {}

// The array is shared, so changing its contents in place does not mark the result stale.
void TTriangulator::SetPoints(const TPoint2DArrayRef& Value) {
  FPoints = Value;
  FIsCalculated = false;
}

void TTriangulator::SetPoints(const std::vector<TPoint2D>& Value) {
  SetPoints(std::make_shared<std::vector<TPoint2D>>(Value));
}

// Calc can set FIsLeftStale to have the next call calculate again. If it throws, FIsCalculated
// stays false and the next call retries. The returned reference shows the new triangles after a
// recalculation.
const std::vector<TTriangle>& TTriangulator::GetTriangles() {
  if (!FIsCalculated) {
    FIsLeftStale = false;
    Calc();
    FIsCalculated = !FIsLeftStale;
  }
  return FTriangles;
}

const std::vector<TPoint2D>& TTriangulator::PointList() const {
  static const std::vector<TPoint2D> empty;
  return FPoints ? *FPoints : empty;
}

void TTriangulatorWithSpecialVertices::SetSpecialVertices(const std::vector<TPoint2D>& Value) {
  FSpecialVertices = Value;
  FIsCalculated = false;
}

}  // namespace common
