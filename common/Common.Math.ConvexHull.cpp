#include "Common.Math.ConvexHull.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

constexpr size_t kMaxIterCount = 10000;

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

}  // namespace common
