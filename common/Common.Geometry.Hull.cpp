#include "Common.Geometry.Hull.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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

void PeelThinHullTriangles(std::vector<TTriangle>& Triangles) {
  if (Triangles.empty()) return;
  const auto edgeOf = [](int32_t A, int32_t B) { return std::make_pair(std::min(A, B), std::max(A, B)); };
  std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> owners;
  std::map<int32_t, int32_t> uses;
  const auto cornersOf = [&](size_t T) {
    return std::array<int32_t, 3>{Triangles[T].Point1ID, Triangles[T].Point2ID, Triangles[T].Point3ID};
  };
  for (size_t t = 0; t < Triangles.size(); ++t) {
    const auto v = cornersOf(t);
    for (int32_t k = 0; k < 3; ++k) {
      owners[edgeOf(v[size_t(k)], v[size_t((k + 1) % 3)])].push_back(t);
      ++uses[v[size_t(k)]];
    }
  }
  const TPoint2DArrayRef& points = Triangles.front().Points;
  std::vector<bool> isRemoved(Triangles.size(), false);
  const auto isThinOnBoundary = [&](size_t T) {
    const auto v = cornersOf(T);
    for (const int32_t id : v)
      if (uses[id] < 2) return false;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t a = v[size_t(k)], b = v[size_t((k + 1) % 3)], c = v[size_t((k + 2) % 3)];
      if (owners[edgeOf(a, b)].size() != 1) continue;
      const TPoint2D pa = (*points)[size_t(a)], d = (*points)[size_t(b)] - pa, e = (*points)[size_t(c)] - pa;
      const double length2 = d * d;
      if (!(length2 > 0)) continue;
      const double along = (d * e) / length2;  // where the corner projects, as a share of the side
      const double away = std::fabs(d.X * e.Y - d.Y * e.X) / length2;  // its distance, as a share of the side
      if (along > 0 && along < 1 && away < 0.125) return true;
    }
    return false;
  };
  std::vector<size_t> pending(Triangles.size());
  for (size_t t = 0; t < pending.size(); ++t) pending[t] = t;
  while (!pending.empty()) {
    const size_t t = pending.back();
    pending.pop_back();
    if (isRemoved[t] || !isThinOnBoundary(t)) continue;
    isRemoved[t] = true;
    const auto v = cornersOf(t);
    for (int32_t k = 0; k < 3; ++k) {
      --uses[v[size_t(k)]];
      std::vector<size_t>& sharers = owners[edgeOf(v[size_t(k)], v[size_t((k + 1) % 3)])];
      std::erase(sharers, t);
      // The triangle beyond this side is on the boundary now.
      for (const size_t n : sharers) pending.push_back(n);
    }
  }
  size_t kept = 0;
  for (size_t t = 0; t < Triangles.size(); ++t)
    if (!isRemoved[t]) Triangles[kept++] = Triangles[t];
  Triangles.resize(kept);
}

}  // namespace common
