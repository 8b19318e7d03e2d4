#include "RuvoltCore.Solver.Mesh.Outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Common.Geometry.Predicates.h"

namespace core {

using common::TPoint2D;

namespace {

// A vertex where the outline turns by this much or more stays (a corner of the drawing).
constexpr double kMaxSmoothTurn = 20 * std::numbers::pi / 180;

// The lower of two points by X, then by Y: the rule that picks between points equal by every other measure.
bool isLower(const TPoint2D& A, const TPoint2D& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); }

double lengthOf(const TPoint2D& A, const TPoint2D& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

double segmentDistance(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B) {
  using common::TLPoint;
  return common::SegmentDistance(TLPoint::Make(P.X, P.Y), TLPoint::Make(A.X, A.Y), TLPoint::Make(B.X, B.Y));
}

class TCoarsener {
 public:
  TCoarsener(const std::vector<TPoint2D>& Points, double SideSize) : P(Points), n(int32_t(Points.size())), s(SideSize) {}

  int32_t next(int32_t i) const { return i + 1 == n ? 0 : i + 1; }
  int32_t prev(int32_t i) const { return i == 0 ? n - 1 : i - 1; }
  // Vertices strictly between A and B going forward.
  int32_t innerCount(int32_t A, int32_t B) const { return (B - A + n) % n - 1; }

  // The vertex among those strictly between A and B whose distance along the drawing from A is nearest Target
  // (nearly equal distances: the lower point), with that distance.
  int32_t nearestAlong(int32_t A, int32_t B, double Target, double Total) const {
    int32_t best = -1;
    double bestGap = 0;
    double along = 0;
    const double tie = 1e-9 * Total;
    for (int32_t i = next(A), k = A; i != B; k = i, i = next(i)) {
      along += lengthOf(P[size_t(k)], P[size_t(i)]);
      const double gap = std::fabs(along - Target);
      if (best < 0 || gap < bestGap - tie) {
        best = i;
        bestGap = gap;
      } else if (gap <= bestGap + tie && isLower(P[size_t(i)], P[size_t(best)])) {
        best = i;
        bestGap = std::min(bestGap, gap);
      }
    }
    return best;
  }

  double alongLength(int32_t A, int32_t B) const {
    double sum = 0;
    for (int32_t i = A; i != B; i = next(i)) sum += lengthOf(P[size_t(i)], P[size_t(next(i))]);
    return sum;
  }

  // The piece from A to B holds its inner vertices within the bounds.
  bool isPieceFit(int32_t A, int32_t B, double Length) const {
    if (Length > 2 * s) return false;
    for (int32_t i = next(A); i != B; i = next(i))
      if (segmentDistance(P[size_t(i)], P[size_t(A)], P[size_t(B)]) > s / 8) return false;
    return true;
  }

  // The node near the middle of the piece from A to B: the triangle it makes with the ends has the signed area
  // of the drawn run against the chord. Worked out from the lower end, so that both polygons of a shared run get
  // the same point.
  TPoint2D middleNode(int32_t A, int32_t B) const {
    const bool isForward = isLower(P[size_t(A)], P[size_t(B)]);
    const TPoint2D& p = P[size_t(isForward ? A : B)];
    const TPoint2D& q = P[size_t(isForward ? B : A)];
    long double area2 = 0;
    int32_t k = isForward ? A : B;
    while (k != (isForward ? B : A)) {
      const int32_t i = isForward ? next(k) : prev(k);
      const long double ax = (long double)P[size_t(k)].X - p.X, ay = (long double)P[size_t(k)].Y - p.Y;
      const long double bx = (long double)P[size_t(i)].X - p.X, by = (long double)P[size_t(i)].Y - p.Y;
      area2 += ax * by - ay * bx;
      k = i;
    }
    const long double ux = (long double)q.X - p.X, uy = (long double)q.Y - p.Y;
    const long double t = -area2 / (ux * ux + uy * uy);
    return TPoint2D::Make(double(((long double)p.X + q.X) / 2 - t * uy), double(((long double)p.Y + q.Y) / 2 + t * ux));
  }

  const std::vector<TPoint2D>& P;
  const int32_t n;
  const double s;
};

}  // namespace

TMeshOutline CoarsenOutline(const std::vector<TPoint2D>& Points, double SideSize, const std::vector<bool>& IsAnchor) {
  TMeshOutline result;
  const int32_t n = int32_t(Points.size());
  if (n < 4 || !(SideSize > 0) || !std::isfinite(SideSize)) return result;
  const TCoarsener c(Points, SideSize);
  const double shortSide = SideSize / 2;

  std::vector<bool> isKept(size_t(n), true);
  int32_t keptCount = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TPoint2D &a = Points[size_t(c.prev(i))], &p = Points[size_t(i)], &b = Points[size_t(c.next(i))];
    const double ux = p.X - a.X, uy = p.Y - a.Y, vx = b.X - p.X, vy = b.Y - p.Y;
    const double turn = std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
    const bool isAnchor = size_t(i) < IsAnchor.size() && IsAnchor[size_t(i)];
    const bool isSmooth = std::hypot(ux, uy) < shortSide && std::hypot(vx, vy) < shortSide && turn < kMaxSmoothTurn;
    isKept[size_t(i)] = isAnchor || !isSmooth;
    if (isKept[size_t(i)]) ++keptCount;
  }
  if (keptCount == n) return result;

  // A ring smooth all round is cut at its lowest vertex and at the vertex halfway round from it.
  if (keptCount == 0) {
    int32_t lowest = 0;
    for (int32_t i = 1; i < n; ++i)
      if (isLower(Points[size_t(i)], Points[size_t(lowest)])) lowest = i;
    isKept[size_t(lowest)] = true;
    keptCount = 1;
  }
  if (keptCount == 1) {
    const int32_t a = int32_t(std::find(isKept.begin(), isKept.end(), true) - isKept.begin());
    const double total = c.alongLength(a, c.prev(a)) + lengthOf(Points[size_t(c.prev(a))], Points[size_t(a)]);
    isKept[size_t(c.nearestAlong(a, a, total / 2, total))] = true;
  }

  // Runs between kept vertices are halved, at the vertex nearest the middle along the drawing, until each
  // piece fits.
  const int32_t first = int32_t(std::find(isKept.begin(), isKept.end(), true) - isKept.begin());
  const auto forEachPiece = [&](auto&& Visit) {
    for (int32_t a = first;;) {
      int32_t b = c.next(a);
      while (!isKept[size_t(b)]) b = c.next(b);
      Visit(a, b);
      a = b;
      if (a == first) break;
    }
  };
  std::vector<std::pair<int32_t, int32_t>> pending;
  forEachPiece([&](int32_t a, int32_t b) {
    if (c.innerCount(a, b) > 0) pending.emplace_back(a, b);
  });
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    const double length = c.alongLength(a, b);
    if (c.isPieceFit(a, b, length)) continue;
    const int32_t m = c.nearestAlong(a, b, length / 2, length);
    isKept[size_t(m)] = true;
    if (c.innerCount(a, m) > 0) pending.emplace_back(a, m);
    if (c.innerCount(m, b) > 0) pending.emplace_back(m, b);
  }

  if (std::find(isKept.begin(), isKept.end(), false) == isKept.end()) return result;

  // The outline: every kept vertex, and the middle node of every piece that leaves vertices out.
  result.IsChanged = true;
  result.Before.assign(size_t(n), -1);
  result.After.assign(size_t(n), -1);
  forEachPiece([&](int32_t a, int32_t b) {
    result.Before[size_t(a)] = result.After[size_t(a)] = int32_t(result.Points.size());
    result.Points.push_back(Points[size_t(a)]);
    if (c.innerCount(a, b) > 0) result.Points.push_back(c.middleNode(a, b));
  });
  forEachPiece([&](int32_t a, int32_t b) {
    for (int32_t i = c.next(a); i != b; i = c.next(i)) {
      result.Before[size_t(i)] = result.Before[size_t(a)];
      result.After[size_t(i)] = result.Before[size_t(b)];
    }
  });
  return result;
}

}  // namespace core
