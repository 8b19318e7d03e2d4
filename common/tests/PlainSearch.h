// The plain searches, which compare everything with everything: the references that the indexed searches of
// the library must match, for the tests and the benchmarks.
#pragma once

#include <cstddef>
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

}  // namespace common::test
