// The plain searches, which compare everything with everything: the references that the indexed searches of
// the library must match, for the tests and the benchmarks.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.CrossSearch.h"
#include "Common.Geometry.Classes.PolygonCrossSolver.h"
#include "Common.Geometry.Classes.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Unit_TMyContour.h"

namespace common::test {

// The Delaunay triangulator that searches every edge's mate among all points.
class TPlainDelaunay : public TTriangulatorDelaunay_Incremental {
 public:
  using TTriangulatorDelaunay_Incremental::TTriangulatorDelaunay_Incremental;

 protected:
  bool IsPlainSearch() const override { return true; }
};

// The Delaunay triangulator whose grid search finds every edge's first candidate by itself, without a mesh.
class TUnguidedDelaunay : public TTriangulatorDelaunay_Incremental {
 public:
  using TTriangulatorDelaunay_Incremental::TTriangulatorDelaunay_Incremental;

 protected:
  bool IsMeshGuided() const override { return false; }
};

// The contour mesher that scans its whole front on every step, and the triangulator that meshes with it.
class TPlainContour : public TMyContourWithSpecialVertices {
 protected:
  bool IsPlainSearch() const override { return true; }
};
class TPlainEarClipping : public TTriangulatorEarClippingFromVandor {
 public:
  using TTriangulatorEarClippingFromVandor::TTriangulatorEarClippingFromVandor;

 protected:
  bool IsPlainSearch() const override { return true; }
};

// The overlay that compares every pair of edges again after each split and looks nodes and polygons up one
// by one.
class TPlainPolygonCrossSolver : public TPolygonCrossSolver {
 protected:
  bool IsPlainSearch() const override { return true; }
};

// IsSelfCrossingPolygon by testing every pair of sides that are not neighbours.
inline bool isSelfCrossingPolygonPlain(const IPtr<IKVPointList>& Points) {
  const std::vector<TLPoint> p = coordinatesOf(Points, "TKVPointHelper.IsSelfCrossingPolygon: Points");
  const size_t n = p.size();
  if (n <= 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const size_t i2 = (i + 1) % n;
    for (size_t j = i + 1; j < n; ++j) {
      const size_t j2 = (j + 1) % n;
      if (j == i2 || j2 == i) continue;  // adjacent sides share a point
      if (crossProperly(p[i], p[i2], p[j], p[j2])) return true;
    }
  }
  return false;
}

// IsPolygonsCross by testing every side of the one against every side of the other.
inline bool isPolygonsCrossPlain(const IPtr<IKVPointList>& Points1, const IPtr<IKVPointList>& Points2) {
  const std::vector<TLPoint> p = coordinatesOf(Points1, "TKVPointHelper.IsPolygonsCross: Points1");
  const std::vector<TLPoint> q = coordinatesOf(Points2, "TKVPointHelper.IsPolygonsCross: Points2");
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = 0; j < q.size(); ++j)
      if (crossProperly(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()])) return true;
  return false;
}

// PeelThinHullTriangles with a map of the triangles of every side and a map of the triangles of every corner,
// looked up on every step.
inline void peelThinHullTrianglesPlain(std::vector<TTriangle>& Triangles) {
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
      const double along = (d * e) / length2;
      const double away = std::fabs(d.X * e.Y - d.Y * e.X) / length2;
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
      for (const size_t n : sharers) pending.push_back(n);
    }
  }
  size_t kept = 0;
  for (size_t t = 0; t < Triangles.size(); ++t)
    if (!isRemoved[t]) Triangles[kept++] = Triangles[t];
  Triangles.resize(kept);
}

}  // namespace common::test
