#include "Common.Geometry.TriangleIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "Common.Geometry.Predicates.h"

namespace common {

namespace {

double magnitude(const TLPoint& P) { return std::fmax(std::fabs(P.X), std::fabs(P.Y)); }

}  // namespace

TTriangleIndex::TTriangleIndex(std::vector<TCorners> Triangles) : FTriangles(std::move(Triangles)) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<TGridBox> boxes;
  boxes.reserve(FTriangles.size());
  for (const TCorners& t : FTriangles) {
    const bool isFinite = std::all_of(t.begin(), t.end(), [](const TLPoint& p) {
      return std::isfinite(p.X) && std::isfinite(p.Y);
    });
    // A triangle with a corner that is not finite is at no distance from anything: never an answer.
    if (!isFinite) {
      boxes.push_back({1, 1, 0, 0});
      continue;
    }
    double side = 0, scale = 0;
    for (size_t k = 0; k < 3; ++k) {
      side = std::fmax(side, std::hypot(t[(k + 1) % 3].X - t[k].X, t[(k + 1) % 3].Y - t[k].Y));
      scale = std::fmax(scale, magnitude(t[k]));
    }
    // The box widened by more than the tolerance of the on-side test and the rounding of its arithmetic: a point
    // that the triangle holds, sides included, lies inside it.
    const double margin = 4 * GeoTolerance(side, scale) + 1e-9 * (1 + scale);
    const TGridBox box{std::min({t[0].X, t[1].X, t[2].X}), std::min({t[0].Y, t[1].Y, t[2].Y}),
                       std::max({t[0].X, t[1].X, t[2].X}), std::max({t[0].Y, t[1].Y, t[2].Y})};
    boxes.push_back(std::isfinite(margin) ? box.Widened(margin) : TGridBox{nan, nan, nan, nan});
  }
  FGrid.Build(boxes);
}

double TTriangleIndex::Distance(int32_t Index, const TLPoint& P) const {
  const TCorners& t = FTriangles[size_t(Index)];
  return TriangleDistance(t[0], t[1], t[2], P);
}

int32_t TTriangleIndex::TriangleOf(const TLPoint& P) const {
  if (FTriangles.empty() || !std::isfinite(P.X) || !std::isfinite(P.Y)) return -1;
  thread_local std::vector<int32_t> ids;
  const auto collect = [&](const TGridBox& Box) {
    ids.clear();
    FGrid.ForEachCandidate(Box, [&](int32_t Id) { ids.push_back(Id); });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  };
  // The first that holds the point is among the boxes that hold it.
  collect(TGridBox::OfPoint(P.X, P.Y));
  for (const int32_t id : ids)
    if (Distance(id, P) == 0) return id;
  // Else the nearest: boxes ever wider around the point until every triangle within the tolerance of the least
  // distance found is surely among them.
  const double scale = magnitude(P);
  const TGridBox& bounds = FGrid.Bounds();
  const bool hasBounds = bounds.XMin <= bounds.XMax;
  const double whole = hasBounds ? std::max({std::fabs(P.X - bounds.XMin), std::fabs(P.X - bounds.XMax),
                                             std::fabs(P.Y - bounds.YMin), std::fabs(P.Y - bounds.YMax)})
                                 : 0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double radius = FGrid.CellAt(P.X, P.Y);
  if (!(radius > 0) || !std::isfinite(radius)) radius = 1;
  std::vector<std::pair<int32_t, double>> distances;
  for (;;) {
    const bool isWhole = !hasBounds || !(radius < whole);
    collect(isWhole ? TGridBox{nan, nan, nan, nan}
                    : TGridBox{P.X - radius, P.Y - radius, P.X + radius, P.Y + radius});
    distances.clear();
    double least = INFINITY;
    for (const int32_t id : ids) {
      const double d = Distance(id, P);
      distances.emplace_back(id, d);
      if (d < least) least = d;
    }
    const double slack = 1e-12 * (1 + scale + radius);
    if (isWhole || (std::isfinite(least) && least + GeoTolerance(least, scale) < radius - slack))
      return FirstOfNearest(distances, scale);
    radius *= 2;
  }
}

}  // namespace common
