#include "Common.Geometry.Hull.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common.Geometry.Predicates.h"

namespace common {

std::vector<int32_t> ConvexHullCorners(const std::vector<TPoint2D>& Points, double Scale) {
  const std::vector<TPoint2D>& p = Points;
  std::vector<int32_t> order;
  order.reserve(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    if (std::isfinite(p[i].X) && std::isfinite(p[i].Y)) order.push_back(int32_t(i));
  const auto less = [&](int32_t A, int32_t B) {
    const TPoint2D &a = p[size_t(A)], &b = p[size_t(B)];
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  };
  std::stable_sort(order.begin(), order.end(), less);
  order.erase(std::unique(order.begin(), order.end(), [&](int32_t A, int32_t B) { return p[size_t(A)].X == p[size_t(B)].X && p[size_t(A)].Y == p[size_t(B)].Y; }),
              order.end());
  const auto light = [&](int32_t I) { return TLPoint::Make(p[size_t(I)].X, p[size_t(I)].Y); };
  double scale = std::fabs(Scale);
  for (const int32_t i : order) scale = std::fmax(scale, std::fmax(std::fabs(p[size_t(i)].X), std::fabs(p[size_t(i)].Y)));
  // B is a corner of A–B–C when C lies strictly left of A→B and B is not on A–C within the tolerance.
  const auto isCorner = [&](int32_t A, int32_t B, int32_t C) {
    const TPoint2D &a = p[size_t(A)], &b = p[size_t(B)], &c = p[size_t(C)];
    const double cross = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
    return cross > 0 && !IsPointOnSegment(light(B), light(A), light(C), scale);
  };
  if (order.size() < 3) return order;
  // The lower chain from the least point to the greatest, then the upper chain back; each drops its last point
  // while that point makes no left corner.
  std::vector<int32_t> hull;
  hull.reserve(order.size() + 1);
  for (const int32_t i : order) {
    while (hull.size() >= 2 && !isCorner(hull[hull.size() - 2], hull.back(), i)) hull.pop_back();
    hull.push_back(i);
  }
  const size_t lower = hull.size() + 1;
  for (size_t k = order.size() - 1; k-- > 0;) {
    const int32_t i = order[k];
    while (hull.size() >= lower && !isCorner(hull[hull.size() - 2], hull.back(), i)) hull.pop_back();
    hull.push_back(i);
  }
  hull.pop_back();  // the least point again
  // Where the chains meet, the least and the greatest point may still lie on a side of the ring (the rounding of a
  // row across the sort's direction puts them in its middle).
  for (bool isDropped = true; isDropped && hull.size() > 2;) {
    isDropped = false;
    for (size_t k = 0; k < hull.size() && hull.size() > 2; ++k) {
      const size_t prev = (k + hull.size() - 1) % hull.size(), next = (k + 1) % hull.size();
      if (IsPointOnSegment(light(hull[k]), light(hull[prev]), light(hull[next]), scale)) {
        hull.erase(hull.begin() + std::ptrdiff_t(k));
        isDropped = true;
        break;
      }
    }
  }
  return hull;
}

namespace {

// Sorts Slots (indices into Keys) stably by their keys: buckets by key, then each bucket in slot order.
void sortStablyByKey(std::vector<uint32_t>& Slots, const std::vector<uint32_t>& Keys, size_t KeyCount) {
  std::vector<uint32_t> start(KeyCount + 1, 0);
  for (const uint32_t s : Slots) ++start[size_t(Keys[s]) + 1];
  for (size_t k = 0; k < KeyCount; ++k) start[k + 1] += start[k];
  std::vector<uint32_t> sorted(Slots.size());
  for (const uint32_t s : Slots) sorted[start[size_t(Keys[s])]++] = s;
  Slots = std::move(sorted);
}

}  // namespace

std::vector<bool> ThinHullTriangles(const std::vector<TPoint2D>& Points, const std::vector<int32_t>& Corners) {
  const size_t count = Corners.size() / 3;
  std::vector<bool> isRemoved(count, false);
  if (count == 0) return isRemoved;
  // The corners are counted from the least of them, so that every corner is an index into the flat arrays.
  const auto [least, most] = std::minmax_element(Corners.begin(), Corners.begin() + std::ptrdiff_t(3 * count));
  const int64_t base = *least;
  const size_t span = size_t(int64_t(*most) - base + 1);
  const auto at = [&](int32_t Id) { return size_t(int64_t(Id) - base); };
  // Slot 3t + k is the side from corner k of triangle t to corner k + 1. The slots of one side (its lesser and
  // greater corner) follow each other in slot order: sorted by the greater corner, then stably by the lesser.
  const size_t slotCount = 3 * count;
  std::vector<uint32_t> lesser(slotCount), greater(slotCount);
  for (size_t s = 0; s < slotCount; ++s) {
    const size_t t = s / 3, k = s % 3;
    const size_t a = at(Corners[s]), b = at(Corners[3 * t + (k + 1) % 3]);
    lesser[s] = uint32_t(std::min(a, b));
    greater[s] = uint32_t(std::max(a, b));
  }
  std::vector<uint32_t> bySide(slotCount);
  for (size_t s = 0; s < slotCount; ++s) bySide[s] = uint32_t(s);
  sortStablyByKey(bySide, greater, span);
  sortStablyByKey(bySide, lesser, span);
  // The sides: sideOf each slot, the slots of side e at bySide[sideStart[e] .. sideStart[e + 1]), and how many
  // triangles that are still in hold it.
  std::vector<uint32_t> sideOf(slotCount), sideStart, owners;
  sideStart.reserve(slotCount / 2 + 2);
  owners.reserve(slotCount / 2 + 2);
  for (size_t i = 0; i < slotCount; ++i) {
    const uint32_t s = bySide[i];
    if (i == 0 || lesser[s] != lesser[bySide[i - 1]] || greater[s] != greater[bySide[i - 1]]) {
      sideStart.push_back(uint32_t(i));
      owners.push_back(0);
    }
    sideOf[s] = uint32_t(owners.size() - 1);
    ++owners.back();
  }
  sideStart.push_back(uint32_t(slotCount));
  std::vector<uint32_t>().swap(lesser);
  std::vector<uint32_t>().swap(greater);
  std::vector<int32_t> uses(span, 0);
  for (size_t s = 0; s < slotCount; ++s) ++uses[at(Corners[s])];

  const auto isThinOnBoundary = [&](size_t T) {
    const int32_t* v = &Corners[3 * T];
    for (size_t k = 0; k < 3; ++k)
      if (uses[at(v[k])] < 2) return false;
    for (size_t k = 0; k < 3; ++k) {
      const int32_t a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
      if (owners[sideOf[3 * T + k]] != 1) continue;
      const TPoint2D pa = Points[size_t(a)], d = Points[size_t(b)] - pa, e = Points[size_t(c)] - pa;
      const double length2 = d * d;
      if (!(length2 > 0)) continue;
      const double along = (d * e) / length2;  // where the corner projects, as a share of the side
      const double away = std::fabs(d.X * e.Y - d.Y * e.X) / length2;  // its distance, as a share of the side
      if (along > 0 && along < 1 && away < 0.125) return true;
    }
    return false;
  };
  // A stack of the triangles to look at, the last first; a triangle taken out puts the triangles beyond its
  // sides on it, in the order of their slots.
  std::vector<uint32_t> pending(count);
  for (size_t t = 0; t < count; ++t) pending[t] = uint32_t(t);
  while (!pending.empty()) {
    const size_t t = pending.back();
    pending.pop_back();
    if (isRemoved[t] || !isThinOnBoundary(t)) continue;
    isRemoved[t] = true;
    for (size_t k = 0; k < 3; ++k) --owners[sideOf[3 * t + k]];
    for (size_t k = 0; k < 3; ++k) {
      --uses[at(Corners[3 * t + k])];
      const uint32_t side = sideOf[3 * t + k];
      for (uint32_t i = sideStart[side]; i < sideStart[side + 1]; ++i)
        if (!isRemoved[bySide[i] / 3]) pending.push_back(bySide[i] / 3);
    }
  }
  return isRemoved;
}

void PeelThinHullTriangles(std::vector<TTriangle>& Triangles) {
  if (Triangles.empty()) return;
  std::vector<int32_t> corners;
  corners.reserve(3 * Triangles.size());
  for (const TTriangle& t : Triangles) corners.insert(corners.end(), {t.Point1ID, t.Point2ID, t.Point3ID});
  const std::vector<bool> isRemoved = ThinHullTriangles(*Triangles.front().Points, corners);
  size_t kept = 0;
  for (size_t t = 0; t < Triangles.size(); ++t)
    if (!isRemoved[t]) Triangles[kept++] = std::move(Triangles[t]);
  Triangles.resize(kept);
}

}  // namespace common
