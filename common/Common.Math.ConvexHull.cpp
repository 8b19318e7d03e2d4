#include "Common.Math.ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

constexpr size_t kMaxIterCount = 10000;

// The corners of the convex hull counter-clockwise from the lowest point (the rightmost of equally low ones),
// points on its sides left out: Andrew's monotone chain, n log n however many points lie on the hull (an outline
// drawn as a circle of thousands of vertices). Turns are taken relative to the set's first point.
std::vector<TPoint2D> hullCorners(const std::vector<TPoint2D>& Points) {
  std::vector<TPoint2D> p = Points;
  std::sort(p.begin(), p.end(), [](const TPoint2D& A, const TPoint2D& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); });
  p.erase(std::unique(p.begin(), p.end(), [](const TPoint2D& A, const TPoint2D& B) { return A.X == B.X && A.Y == B.Y; }),
          p.end());
  if (p.size() < 3) return p;
  const TPoint2D o = Points.front();
  const auto cross = [&o](const TPoint2D& A, const TPoint2D& B, const TPoint2D& C) {
    const long double ax = (long double)A.X - o.X, ay = (long double)A.Y - o.Y;
    return ((long double)B.X - o.X - ax) * ((long double)C.Y - o.Y - ay) -
           ((long double)B.Y - o.Y - ay) * ((long double)C.X - o.X - ax);
  };
  std::vector<TPoint2D> hull(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  hull.resize(k - 1);
  size_t start = 0;
  for (size_t i = 1; i < hull.size(); ++i)
    if (hull[i].Y < hull[start].Y || (hull[i].Y == hull[start].Y && hull[i].X > hull[start].X)) start = i;
  std::rotate(hull.begin(), hull.begin() + std::ptrdiff_t(start), hull.end());
  return hull;
}

}  // namespace

void TConvexHullCalculator::SetPoints(const TPoint2DArrayRef& Value) {
  FPoints = Value;
  FIsCalculated = false;
}

void TConvexHullCalculator::SetPoints(const std::vector<TPoint2D>& Value) {
  SetPoints(std::make_shared<std::vector<TPoint2D>>(Value));
}

const std::vector<int32_t>& TConvexHullCalculator::GetCHIndices() {
  if (!FIsCalculated) {
    Calc();
    FIsCalculated = true;
  }
  return FCHIndices;
}

void TConvexHullCalculator_GiftWrapping::Calc() {
  static const std::vector<TPoint2D> noPoints;
  const std::vector<TPoint2D>& p = FPoints ? *FPoints : noPoints;
  const int32_t n = int32_t(p.size());
  FCHIndices.clear();
  if (n <= 2) {
    for (int32_t i = 0; i < n; ++i) FCHIndices.push_back(i);
    return;
  }
  FIsUseds.assign(size_t(n), false);
  // The lowest point, the rightmost among equally low ones.
  int32_t s = 0;
  for (int32_t i = 1; i < n; ++i) {
    const int byY = compareValue(p[size_t(i)].Y, p[size_t(s)].Y);
    if (byY == -1 || (byY == 0 && compareValue(p[size_t(i)].X, p[size_t(s)].X) == 1)) s = i;
  }
  // A point that coincides with a hull point already taken (or with the start) never wins a turn: its
  // direction from there is undefined, and as the next point it would end the walk or cut the hull short.
  // Of equal points the hull keeps the first (the start is the first of equal ones by the scan above).
  auto takeWithEquals = [&](int32_t Index) {
    for (int32_t i = 0; i < n; ++i)
      if (i != s && p[size_t(i)] == p[size_t(Index)]) FIsUseds[size_t(i)] = true;
  };
  takeWithEquals(s);
  FCHIndices.reserve(size_t(n));
  constexpr double fullTurn = 2 * std::numbers::pi;
  int32_t prev = -1, cur = s;
  while (true) {
    const TPoint2D& c = p[size_t(cur)];
    const double incoming = prev < 0 ? VectorAngle(1, 0) : VectorAngle(c.X - p[size_t(prev)].X, c.Y - p[size_t(prev)].Y);
    // The point with the smallest left turn from the incoming direction; the nearer one on equal turns.
    int32_t next = -1;
    double nextTurn = 0, nextDist = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (i == cur || FIsUseds[size_t(i)]) continue;
      const TPoint2D d = p[size_t(i)] - c;
      double turn = VectorAngle(d.X, d.Y) - incoming;
      while (compareValue(turn, 0) == -1) turn += fullTurn;
      for (int cmp = compareValue(turn, fullTurn); cmp == 0 || cmp == 1; cmp = compareValue(turn, fullTurn))
        turn -= fullTurn;
      const double dist = d.Length();
      const int byTurn = next < 0 ? -1 : compareValue(turn, nextTurn);
      if (byTurn == -1 || (byTurn == 0 && compareValue(dist, nextDist) == -1)) {
        next = i;
        nextTurn = turn;
        nextDist = dist;
      }
    }
    if (next < 0 && prev < 0 && std::count(FIsUseds.begin(), FIsUseds.end(), true) == n - 1) {
      FCHIndices.push_back(s);  // every point lies on the start: the hull is that one point
      break;
    }
    if (next < 0) throw ECEInvalidValue("NewPointIndex");
    FCHIndices.push_back(next);
    FIsUseds[size_t(next)] = true;
    takeWithEquals(next);
    if (FCHIndices.size() > kMaxIterCount)
      throw Exception("TConvexHullCalculator_GiftWrapping.Calc: IterCount > MaxIterCount");
    if (next == s) break;
    prev = cur;
    cur = next;
  }
  FCHIndices.shrink_to_fit();
}

TEnclosingRectangle SmallestEnclosingRectangle(const std::vector<TPoint2D>& Points) {
  TEnclosingRectangle result;
  std::vector<TPoint2D> finite;
  finite.reserve(Points.size());
  for (const TPoint2D& p : Points)
    if (std::isfinite(p.X) && std::isfinite(p.Y)) finite.push_back(p);
  if (finite.empty()) return result;
  // The hull counter-clockwise, relative to its first point.
  std::vector<TPoint2D> q = hullCorners(finite);
  const TPoint2D origin = q.front();
  for (TPoint2D& p : q) p = p - origin;
  const size_t n = q.size();
  auto next = [n](size_t K) { return (K + 1) % n; };
  // For each hull side: the extent along it (from the point of least to the point of largest projection) and
  // away from it (to the farthest point). As the side turns counter-clockwise, each of the three points moves
  // forward round the hull, so each pointer only advances.
  size_t most = 0, least = 0, farthest = 0;
  bool isFirst = true;
  std::vector<TEnclosingRectangle> candidates;
  candidates.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const TPoint2D d = q[next(i)] - q[i];
    const double length = d.Length();
    if (!(length > 0)) continue;
    const TPoint2D u = d * (1 / length), v{-u.Y, u.X};
    auto along = [&](size_t K) { return q[K] * u; };
    auto away = [&](size_t K) { return (q[K] - q[i]) * v; };
    if (isFirst) {
      for (size_t k = 0; k < n; ++k) {
        if (along(k) > along(most)) most = k;
        if (along(k) < along(least)) least = k;
        if (away(k) > away(farthest)) farthest = k;
      }
    } else {
      for (size_t steps = 0; steps < n && along(next(most)) > along(most); ++steps) most = next(most);
      for (size_t steps = 0; steps < n && along(next(least)) < along(least); ++steps) least = next(least);
      for (size_t steps = 0; steps < n && away(next(farthest)) > away(farthest); ++steps) farthest = next(farthest);
    }
    const double extent = along(most) - along(least), depth = away(farthest);
    candidates.push_back({std::fmin(extent, depth), std::fmax(extent, depth), extent >= depth ? u : v});
    isFirst = false;
  }
  // Several sides may give the least area (each side of a triangle without an obtuse angle does): which of them
  // comes out least would follow the rounding of the turned or moved coordinates. Of the rectangles whose area
  // is the least one within the shape tolerance, the narrowest is taken, so the choice is the shape's own.
  double leastArea = 0;
  for (size_t k = 0; k < candidates.size(); ++k)
    if (k == 0 || candidates[k].Width * candidates[k].Length < leastArea)
      leastArea = candidates[k].Width * candidates[k].Length;
  const double areaLimit = leastArea + GeoShapeTolerance * leastArea;
  bool isTaken = false;
  for (const TEnclosingRectangle& candidate : candidates)
    if (candidate.Width * candidate.Length <= areaLimit && (!isTaken || candidate.Width < result.Width)) {
      result = candidate;
      isTaken = true;
    }
  return result;
}

}  // namespace common
