#include "Common.Math.Triangulation.Flips.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.Geometry.Predicates.h"

namespace common {

namespace {

TLPoint lightOf(const TMeshCoord& P) { return TLPoint::Make(P.X, P.Y); }

// Flips allowed per triangle before a run of flips is taken as endless (it cannot be: each flip shrinks the sum
// of the triangles' lifted volumes; the bound only guards the loop).
constexpr int64_t kFlipsPerTriangle = 64;

}  // namespace

TMeshFlips::TMeshFlips(AMeshCoords& Nodes, AIJK& Triangles, int32_t OutlineCount)
    : FNodes(Nodes), FTriangles(Triangles), FOutlineCount(OutlineCount) {
  FDead.assign(FTriangles.size(), false);
  FNodeTriangle.assign(FNodes.size(), -1);
  FRemoved.assign(FNodes.size(), false);
  if (FOutlineCount >= 2 && FNodes.size() >= 2)
    FTieAxis = TLPoint::Make(FNodes[1].X - FNodes[0].X, FNodes[1].Y - FNodes[0].Y);
  buildNeighbours();
}

int32_t TMeshFlips::corner(int32_t T, int32_t K) const {
  const TIJK& e = FTriangles[size_t(T)];
  return K == 0 ? e.I : (K == 1 ? e.J : e.K);
}

std::array<int32_t, 3> TMeshFlips::cornersOf(int32_t T) const {
  const TIJK& e = FTriangles[size_t(T)];
  return {e.I, e.J, e.K};
}

bool TMeshFlips::isOutlineSide(int32_t P, int32_t Q) const {
  if (P >= FOutlineCount || Q >= FOutlineCount) return false;
  const int32_t d = std::abs(P - Q);
  return d == 1 || d == FOutlineCount - 1;
}

bool TMeshFlips::isSound(int32_t A, int32_t B, int32_t C) const {
  return IsSoundTriangle(lightOf(FNodes[size_t(A)]), lightOf(FNodes[size_t(B)]), lightOf(FNodes[size_t(C)]));
}

void TMeshFlips::buildNeighbours() {
  // Every directed side with its triangle and corner, sorted; a side meets the one that runs it backwards.
  struct TSide {
    int64_t Key;
    int32_t Triangle, Corner;
  };
  const int64_t n = int64_t(FNodes.size()) + 1;
  std::vector<TSide> sides;
  sides.reserve(FTriangles.size() * 3);
  for (int32_t t = 0; t < int32_t(FTriangles.size()); ++t)
    for (int32_t k = 0; k < 3; ++k)
      sides.push_back({int64_t(corner(t, (k + 1) % 3)) * n + corner(t, (k + 2) % 3), t, k});
  std::sort(sides.begin(), sides.end(), [](const TSide& a, const TSide& b) {
    return a.Key < b.Key || (a.Key == b.Key && (a.Triangle < b.Triangle || (a.Triangle == b.Triangle && a.Corner < b.Corner)));
  });
  const auto count = [&](int64_t Key, size_t& First) {
    const auto it = std::lower_bound(sides.begin(), sides.end(), Key, [](const TSide& s, int64_t k) { return s.Key < k; });
    First = size_t(it - sides.begin());
    size_t last = First;
    while (last < sides.size() && sides[last].Key == Key) ++last;
    return last - First;
  };
  FNeighbours.assign(FTriangles.size(), {-1, -1, -1});
  for (const TSide& s : sides) {
    const int64_t p = s.Key / n, q = s.Key % n;
    size_t own = 0, back = 0;
    // A side that more than one triangle runs the same way, or more than one backwards, is no inner side.
    if (count(s.Key, own) != 1 || count(q * n + p, back) != 1) continue;
    FNeighbours[size_t(s.Triangle)][size_t(s.Corner)] = sides[back].Triangle;
  }
  for (int32_t t = 0; t < int32_t(FTriangles.size()); ++t)
    for (const int32_t v : cornersOf(t))
      if (FNodeTriangle[size_t(v)] < 0) FNodeTriangle[size_t(v)] = t;
}

int32_t TMeshFlips::ApexAcross(int32_t Triangle, int32_t Corner) const {
  const int32_t u = FNeighbours[size_t(Triangle)][size_t(Corner)];
  if (u < 0) return -1;
  const int32_t b = corner(Triangle, (Corner + 1) % 3), c = corner(Triangle, (Corner + 2) % 3);
  for (const int32_t v : cornersOf(u))
    if (v != b && v != c) return v;
  return -1;
}

std::vector<TMeshFlips::TOuterSide> TMeshFlips::detach(const std::vector<int32_t>& Region) const {
  std::vector<TOuterSide> outer;
  for (const int32_t t : Region)
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t u = FNeighbours[size_t(t)][size_t(k)];
      if (u >= 0 && std::find(Region.begin(), Region.end(), u) != Region.end()) continue;
      outer.push_back({corner(t, (k + 1) % 3), corner(t, (k + 2) % 3), u});
    }
  return outer;
}

void TMeshFlips::attach(const std::vector<int32_t>& Region, const std::vector<TOuterSide>& Outer) {
  // The triangle of U whose side runs P -> Q, and the corner opposite it; -1 for none.
  const auto sideIn = [&](int32_t U, int32_t P, int32_t Q) {
    for (int32_t k = 0; k < 3; ++k)
      if (corner(U, (k + 1) % 3) == P && corner(U, (k + 2) % 3) == Q) return k;
    return -1;
  };
  for (const int32_t t : Region) {
    if (FDead[size_t(t)]) continue;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t p = corner(t, (k + 1) % 3), q = corner(t, (k + 2) % 3);
      int32_t across = -1;
      for (const int32_t s : Region)
        if (s != t && !FDead[size_t(s)] && sideIn(s, q, p) >= 0) across = s;
      if (across < 0)
        for (const TOuterSide& o : Outer)
          if (o.A == p && o.B == q && o.Triangle >= 0) {
            across = o.Triangle;
            const int32_t back = sideIn(across, q, p);
            if (back >= 0) FNeighbours[size_t(across)][size_t(back)] = t;
          }
      FNeighbours[size_t(t)][size_t(k)] = across;
    }
    for (const int32_t v : cornersOf(t)) FNodeTriangle[size_t(v)] = t;
  }
}

int32_t TMeshFlips::appendTriangle(const TIJK& T) {
  FTriangles.push_back(T);
  FNeighbours.push_back({-1, -1, -1});
  FDead.push_back(false);
  logChange(int32_t(FTriangles.size()) - 1);
  return int32_t(FTriangles.size()) - 1;
}

void TMeshFlips::SplitTriangle(int32_t Triangle, int32_t G) {
  FNodeTriangle.resize(FNodes.size(), -1);
  FRemoved.resize(FNodes.size(), false);
  const std::array<int32_t, 3> c = cornersOf(Triangle);
  const std::vector<TOuterSide> outer = detach({Triangle});
  FTriangles[size_t(Triangle)] = TIJK{c[0], c[1], G};
  logChange(Triangle);
  const int32_t t1 = appendTriangle(TIJK{c[1], c[2], G});
  const int32_t t2 = appendTriangle(TIJK{c[2], c[0], G});
  attach({Triangle, t1, t2}, outer);
}

void TMeshFlips::SplitSide(int32_t Triangle, int32_t Corner, int32_t G) {
  FNodeTriangle.resize(FNodes.size(), -1);
  FRemoved.resize(FNodes.size(), false);
  // (h, l): the side, m: the opposite corner, o: the apex across; each new triangle turns like the old ones.
  const int32_t m = corner(Triangle, Corner), h = corner(Triangle, (Corner + 1) % 3), l = corner(Triangle, (Corner + 2) % 3);
  const int32_t j = FNeighbours[size_t(Triangle)][size_t(Corner)];
  const int32_t o = ApexAcross(Triangle, Corner);
  std::vector<int32_t> region{Triangle};
  if (j >= 0) region.push_back(j);
  const std::vector<TOuterSide> outer = detach(region);
  FTriangles[size_t(Triangle)] = TIJK{m, h, G};
  logChange(Triangle);
  region.push_back(appendTriangle(TIJK{l, m, G}));
  if (j >= 0) {
    FTriangles[size_t(j)] = TIJK{h, o, G};
    logChange(j);
    region.push_back(appendTriangle(TIJK{o, l, G}));
  }
  attach(region, outer);
}

std::vector<int32_t> TMeshFlips::starOf(int32_t V, bool& Closed) const {
  std::vector<int32_t> star;
  Closed = false;
  const int32_t first = size_t(V) < FNodeTriangle.size() ? FNodeTriangle[size_t(V)] : -1;
  if (first < 0) return star;
  const auto at = [&](int32_t T) {
    for (int32_t k = 0; k < 3; ++k)
      if (corner(T, k) == V) return k;
    return -1;
  };
  // Counter-clockwise: from (V, p, q) over the side V–q.
  int32_t t = first;
  while (t >= 0) {
    star.push_back(t);
    const int32_t k = at(t);
    if (k < 0) return {};
    t = FNeighbours[size_t(t)][size_t((k + 1) % 3)];
    if (t == first) {
      Closed = true;
      return star;
    }
    if (star.size() > FTriangles.size()) return {};
  }
  // Open: clockwise from the first over the side V–p, the triangles put in front.
  std::vector<int32_t> before;
  t = FNeighbours[size_t(first)][size_t((at(first) + 2) % 3)];
  while (t >= 0) {
    before.push_back(t);
    const int32_t k = at(t);
    if (k < 0 || before.size() > FTriangles.size()) return {};
    t = FNeighbours[size_t(t)][size_t((k + 2) % 3)];
  }
  std::reverse(before.begin(), before.end());
  before.insert(before.end(), star.begin(), star.end());
  return before;
}

std::vector<int32_t> TMeshFlips::NeighboursOf(int32_t V) const {
  bool closed = false;
  std::vector<int32_t> result;
  for (const int32_t t : starOf(V, closed))
    for (const int32_t v : cornersOf(t))
      if (v != V && std::find(result.begin(), result.end(), v) == result.end()) result.push_back(v);
  return result;
}

bool TMeshFlips::circleWantsFlip(int32_t A, int32_t B, int32_t C, int32_t D) const {
  if (!isSound(A, B, C) || !isSound(D, C, B)) return true;
  // The quadrangle A, B, D, C (counter-clockwise) is read from its corner that comes first by the tie rule: the
  // circle test's tie band is measured about the circle of the first three corners it is given, so read from
  // each triangle and each diagonal in turn it could call the same four corners a tie one way and a strict case
  // the other, and flip them back and forth until the flip budget ran out. Read one way, the four corners get
  // one answer.
  std::array<TLPoint, 4> q{lightOf(FNodes[size_t(A)]), lightOf(FNodes[size_t(B)]), lightOf(FNodes[size_t(D)]),
                           lightOf(FNodes[size_t(C)])};
  size_t first = 0;
  for (size_t k = 1; k < 4; ++k)
    if (IsTieFirst(q[k], q[first], FTieAxis)) first = k;
  std::rotate(q.begin(), q.begin() + std::ptrdiff_t(first), q.end());
  // The fourth corner inside the circle of the first three wants the diagonal from the second to the fourth; on
  // it, the tie rule's diagonal through the first corner.
  const bool isFromFirst = CircleSide(q[0], q[1], q[2], q[3], CircleTieShare) <= 0;
  // A–D is the diagonal through the first corner when that is A or D.
  return isFromFirst == (first == 0 || first == 2);
}

bool TMeshFlips::flip(int32_t T, int32_t K, bool IsForced) {
  const int32_t u = FNeighbours[size_t(T)][size_t(K)];
  if (u < 0) return false;
  const int32_t a = corner(T, K), b = corner(T, (K + 1) % 3), c = corner(T, (K + 2) % 3);
  if (isOutlineSide(b, c)) return false;
  const int32_t d = ApexAcross(T, K);
  if (d < 0 || d == a) return false;
  // The new diagonal a–d: both triangles must be sound, which also makes the quadrangle convex.
  if (!isSound(a, b, d) || !isSound(a, d, c)) return false;
  if (!IsForced && !circleWantsFlip(a, b, c, d)) return false;
  const std::vector<TOuterSide> outer = detach({T, u});
  FTriangles[size_t(T)] = TIJK{a, b, d};
  FTriangles[size_t(u)] = TIJK{a, d, c};
  logChange(T);
  logChange(u);
  attach({T, u}, outer);
  pushSides(T);
  pushSides(u);
  return true;
}

void TMeshFlips::pushSides(int32_t T) {
  for (int32_t k = 0; k < 3; ++k) FQueue.push_back({T, corner(T, (k + 1) % 3), corner(T, (k + 2) % 3)});
}

void TMeshFlips::runQueue() {
  FFlipBudget = std::max<int64_t>(FFlipBudget, kFlipsPerTriangle * int64_t(FTriangles.size() + 16));
  while (!FQueue.empty()) {
    const std::array<int32_t, 3> side = FQueue.back();
    FQueue.pop_back();
    const int32_t t = side[0];
    if (FDead[size_t(t)]) continue;
    for (int32_t k = 0; k < 3; ++k)
      if (corner(t, (k + 1) % 3) == side[1] && corner(t, (k + 2) % 3) == side[2]) {
        if (FFlipBudget > 0 && flip(t, k, false)) --FFlipBudget;
        break;
      }
  }
}

void TMeshFlips::FlipAround(int32_t G) {
  bool closed = false;
  for (const int32_t t : starOf(G, closed)) pushSides(t);
  runQueue();
}

void TMeshFlips::MakeDelaunay() {
  for (int32_t t = int32_t(FTriangles.size()) - 1; t >= 0; --t)
    if (!FDead[size_t(t)]) pushSides(t);
  runQueue();
}

bool TMeshFlips::RemoveNode(int32_t V) {
  if (V < FOutlineCount || IsRemoved(V)) return false;
  std::vector<int32_t> touched;
  for (size_t guard = 0; guard <= FTriangles.size(); ++guard) {
    bool closed = false;
    const std::vector<int32_t> star = starOf(V, closed);
    if (!closed || star.size() < 3) return false;
    // The ring round V: star[i] = (V, w[i], w[i + 1]).
    const size_t n = star.size();
    std::vector<int32_t> w(n);
    for (size_t i = 0; i < n; ++i)
      for (int32_t k = 0; k < 3; ++k)
        if (corner(star[i], k) == V) w[i] = corner(star[i], (k + 1) % 3);
    if (n == 3) {
      if (!isSound(w[0], w[1], w[2])) return false;
      const std::vector<TOuterSide> outer = detach(star);
      FTriangles[size_t(star[0])] = TIJK{w[0], w[1], w[2]};
      FDead[size_t(star[1])] = FDead[size_t(star[2])] = true;
      for (const int32_t t : star) logChange(t);
      FNodeTriangle[size_t(V)] = -1;
      attach({star[0]}, outer);
      FRemoved[size_t(V)] = true;
      pushSides(star[0]);
      for (const int32_t t : touched)
        if (!FDead[size_t(t)]) pushSides(t);
      runQueue();
      return true;
    }
    // Flip away the side V–w[i] whose ear (w[i−1], w[i], w[i+1]) has the least power of V against its circle:
    // that ear belongs to the Delaunay triangulation of the ring.
    size_t best = n;
    double bestPower = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
      const int32_t a = w[(i + n - 1) % n], x = w[i], b = w[(i + 1) % n];
      if (!isSound(a, x, b) || !isSound(V, a, b)) continue;
      const TMeshCoord &pv = FNodes[size_t(V)], &pa = FNodes[size_t(a)], &px = FNodes[size_t(x)], &pb = FNodes[size_t(b)];
      const double adx = pa.X - pv.X, ady = pa.Y - pv.Y, xdx = px.X - pv.X, xdy = px.Y - pv.Y, bdx = pb.X - pv.X,
                   bdy = pb.Y - pv.Y;
      const double circle = (adx * adx + ady * ady) * (xdx * bdy - xdy * bdx) +
                            (xdx * xdx + xdy * xdy) * (bdx * ady - bdy * adx) +
                            (bdx * bdx + bdy * bdy) * (adx * xdy - ady * xdx);
      const double orient = (xdx - adx) * (bdy - ady) - (xdy - ady) * (bdx - adx);
      const double power = -circle / orient;
      if (power < bestPower) bestPower = power, best = i;
    }
    if (best == n) return false;
    // star[best] = (V, w[best], w[best + 1]): its side V–w[best] lies opposite w[best + 1].
    const int32_t t = star[best];
    int32_t k = 0;
    while (corner(t, k) != w[(best + 1) % n]) ++k;
    const int32_t other = star[(best + n - 1) % n];
    if (!flip(t, k, true)) return false;
    FQueue.clear();
    touched.push_back(t);
    touched.push_back(other);
  }
  return false;
}

std::vector<int32_t> TMeshFlips::Compact() {
  std::vector<int32_t> map(FNodes.size(), -1);
  int32_t next = 0;
  for (size_t v = 0; v < FNodes.size(); ++v)
    if (!IsRemoved(int32_t(v))) {
      map[v] = next;
      FNodes[size_t(next++)] = FNodes[v];
    }
  FNodes.resize(size_t(next));
  size_t kept = 0;
  for (size_t t = 0; t < FTriangles.size(); ++t) {
    if (FDead[t]) continue;
    const TIJK& e = FTriangles[t];
    FTriangles[kept++] = TIJK{map[size_t(e.I)], map[size_t(e.J)], map[size_t(e.K)]};
  }
  FTriangles.resize(kept);
  return map;
}

}  // namespace common
