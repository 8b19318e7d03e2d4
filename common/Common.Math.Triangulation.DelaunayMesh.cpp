#include "Common.Math.Triangulation.DelaunayMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common.Geometry.Predicates.h"
#include "Common.Stop.h"

namespace common {

namespace {

// ---- Exact signs: a fast estimate with its error bound, and sums of non-overlapping doubles when the
// estimate is too close to zero to tell.

// The error bounds of the estimates for doubles rounded one operation at a time, doubled: a compiler that
// fuses a multiply and an add rounds less, never more.
constexpr double kOrientBound = kOrientErrorShare;
constexpr double kInCircleBound = kInCircleErrorShare;

using TExpansion = std::vector<double>;

void twoSum(double A, double B, double& X, double& Y) {
  X = A + B;
  const double bv = X - A;
  const double av = X - bv;
  Y = (A - av) + (B - bv);
}

void twoProduct(double A, double B, double& X, double& Y) {
  X = A * B;
  Y = std::fma(A, B, -X);
}

// A difference as a sum of two doubles, the smaller first.
TExpansion difference(double A, double B) {
  const double x = A - B;
  const double bv = A - x;
  const double av = x + bv;
  const double y = (A - av) + (bv - B);
  return y != 0 ? TExpansion{y, x} : TExpansion{x};
}

// E + B, components in increasing magnitude, zeros left out.
TExpansion grow(const TExpansion& E, double B) {
  TExpansion h;
  h.reserve(E.size() + 1);
  double q = B;
  for (const double e : E) {
    double sum, error;
    twoSum(q, e, sum, error);
    q = sum;
    if (error != 0) h.push_back(error);
  }
  if (q != 0 || h.empty()) h.push_back(q);
  return h;
}

TExpansion add(TExpansion E, const TExpansion& F) {
  for (const double f : F) E = grow(E, f);
  return E;
}

TExpansion negated(TExpansion E) {
  for (double& e : E) e = -e;
  return E;
}

TExpansion scale(const TExpansion& E, double B) {
  TExpansion h;
  h.reserve(2 * E.size());
  double q, error;
  twoProduct(E[0], B, q, error);
  if (error != 0) h.push_back(error);
  for (size_t i = 1; i < E.size(); ++i) {
    double high, low, sum;
    twoProduct(E[i], B, high, low);
    twoSum(q, low, sum, error);
    if (error != 0) h.push_back(error);
    twoSum(high, sum, q, error);
    if (error != 0) h.push_back(error);
  }
  if (q != 0 || h.empty()) h.push_back(q);
  return h;
}

TExpansion multiply(const TExpansion& E, const TExpansion& F) {
  TExpansion result{0.0};
  for (const double f : F) result = add(std::move(result), scale(E, f));
  return result;
}

int signOf(const TExpansion& E) {
  const double top = E.back();
  return top > 0 ? 1 : (top < 0 ? -1 : 0);
}

// ---- Insertion order: along a Hilbert curve over the points' box.

uint64_t hilbertKey(uint32_t X, uint32_t Y) {
  constexpr uint32_t n = 1u << 16;
  uint64_t d = 0;
  for (uint32_t s = n / 2; s > 0; s /= 2) {
    const uint32_t rx = (X & s) != 0 ? 1 : 0;
    const uint32_t ry = (Y & s) != 0 ? 1 : 0;
    d += uint64_t(s) * uint64_t(s) * uint64_t((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        X = n - 1 - X;
        Y = n - 1 - Y;
      }
      std::swap(X, Y);
    }
  }
  return d;
}

std::vector<int32_t> hilbertOrder(const std::vector<TPoint2D>& P) {
  double x0 = P[0].X, y0 = P[0].Y, x1 = x0, y1 = y0;
  for (const TPoint2D& p : P) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  const double side = std::max(x1 - x0, y1 - y0);
  const double toCell = side > 0 && std::isfinite(side) ? 65535.0 / side : 0;
  std::vector<std::pair<uint64_t, int32_t>> keyed(P.size());
  for (size_t i = 0; i < P.size(); ++i) {
    const auto cell = [&](double v, double origin) {
      return uint32_t(std::clamp((v - origin) * toCell, 0.0, 65535.0));
    };
    keyed[i] = {hilbertKey(cell(P[i].X, x0), cell(P[i].Y, y0)), int32_t(i)};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int32_t> order(P.size());
  for (size_t i = 0; i < P.size(); ++i) order[i] = keyed[i].second;
  return order;
}

bool isTestableValue(double V) {
  const double a = std::fabs(V);
  return a == 0 || (a >= 1e-30 && a <= 1e30);
}

}  // namespace

int exactOrient(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C) {
  const double left = (A.X - C.X) * (B.Y - C.Y);
  const double right = (A.Y - C.Y) * (B.X - C.X);
  const double det = left - right;
  const double bound = kOrientBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  const TExpansion e = add(multiply(difference(A.X, C.X), difference(B.Y, C.Y)),
                           negated(multiply(difference(A.Y, C.Y), difference(B.X, C.X))));
  return signOf(e);
}

int exactInCircle(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D) {
  const double adx = A.X - D.X, bdx = B.X - D.X, cdx = C.X - D.X;
  const double ady = A.Y - D.Y, bdy = B.Y - D.Y, cdy = C.Y - D.Y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy, blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kInCircleBound * permanent;
  if (det > bound) return 1;
  if (-det > bound) return -1;
  const TExpansion ax = difference(A.X, D.X), bx = difference(B.X, D.X), cx = difference(C.X, D.X);
  const TExpansion ay = difference(A.Y, D.Y), by = difference(B.Y, D.Y), cy = difference(C.Y, D.Y);
  const auto lift = [](const TExpansion& x, const TExpansion& y) { return add(multiply(x, x), multiply(y, y)); };
  const auto cross = [](const TExpansion& x1, const TExpansion& y1, const TExpansion& x2, const TExpansion& y2) {
    return add(multiply(x1, y2), negated(multiply(x2, y1)));
  };
  TExpansion e = multiply(lift(ax, ay), cross(bx, by, cx, cy));
  e = add(std::move(e), multiply(lift(bx, by), cross(cx, cy, ax, ay)));
  e = add(std::move(e), multiply(lift(cx, cy), cross(ax, ay, bx, by)));
  return signOf(e);
}

int exactDot(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, const TPoint2D& D) {
  const double left = (B.X - A.X) * (D.X - C.X);
  const double right = (B.Y - A.Y) * (D.Y - C.Y);
  const double sum = left + right;
  // A sum of two products has the error bound of their difference.
  const double bound = kOrientBound * (std::fabs(left) + std::fabs(right));
  if (sum > bound) return 1;
  if (-sum > bound) return -1;
  const TExpansion e = add(multiply(difference(B.X, A.X), difference(D.X, C.X)),
                           multiply(difference(B.Y, A.Y), difference(D.Y, C.Y)));
  return signOf(e);
}

bool isExactlyTestable(const TPoint2D& P) { return isTestableValue(P.X) && isTestableValue(P.Y); }

bool isExactlyTestable(const std::vector<TPoint2D>& Points) {
  return std::all_of(Points.begin(), Points.end(),
                     [](const TPoint2D& p) { return isTestableValue(p.X) && isTestableValue(p.Y); });
}

// ---- The mesh

bool TDelaunayMesh::IsInCircle(const TTri& T, const TPoint2D& Q) const {
  const std::vector<TPoint2D>& P = *FP;
  for (int i = 0; i < 3; ++i) {
    if (T.V[i] != FGhost) continue;
    // A hull triangle: its circle is the open half-plane beyond the hull side, with the side itself.
    const TPoint2D& x = P[size_t(T.V[(i + 1) % 3])];
    const TPoint2D& y = P[size_t(T.V[(i + 2) % 3])];
    const int side = exactOrient(x, y, Q);
    if (side != 0) return side > 0;
    // On the side's line: inside when between its ends. The products of differences keep their signs exactly,
    // and on a line both have the same sign.
    return (Q.X - x.X) * (Q.X - y.X) + (Q.Y - x.Y) * (Q.Y - y.Y) < 0;
  }
  return exactInCircle(P[size_t(T.V[0])], P[size_t(T.V[1])], P[size_t(T.V[2])], Q) > 0;
}

bool TDelaunayMesh::Insert(int32_t Q, int32_t& Last) {
  const std::vector<TPoint2D>& P = *FP;
  const TPoint2D& q = P[size_t(Q)];
  const int64_t limit = 64 * int64_t(FGhost) + 4096;
  // The walk towards Q through the sides that have Q beyond them, ending in the triangle that holds Q or in the
  // hull triangle beyond the side that has it outside.
  int32_t t = Last;
  int32_t turn = Q % 3;
  while (true) {
    const TTri& tri = FTris[size_t(t)];
    if (tri.V[0] == FGhost || tri.V[1] == FGhost || tri.V[2] == FGhost) break;
    int32_t next = -1;
    for (int j = 0; j < 3 && next < 0; ++j) {
      const int i = (turn + j) % 3;
      if (exactOrient(P[size_t(tri.V[(i + 1) % 3])], P[size_t(tri.V[(i + 2) % 3])], q) < 0) next = tri.N[i];
    }
    if (next < 0) break;
    t = next;
    turn = (turn + 1) % 3;
    if (++FSteps > limit) return false;
  }
  if (!IsInCircle(FTris[size_t(t)], q)) return false;

  // The cavity: the triangles whose circles hold Q, found from the first through their neighbours.
  ++FMarkValue;
  FCavity.assign(1, t);
  FMark[size_t(t)] = FMarkValue;
  std::vector<TSide>& sides = FSides;
  sides.clear();
  for (size_t k = 0; k < FCavity.size(); ++k) {
    const TTri tri = FTris[size_t(FCavity[k])];
    for (int i = 0; i < 3; ++i) {
      const int32_t n = tri.N[i];
      if (FMark[size_t(n)] == FMarkValue) continue;
      if (FMark[size_t(n)] != -FMarkValue) {
        if (IsInCircle(FTris[size_t(n)], q)) {
          FMark[size_t(n)] = FMarkValue;
          FCavity.push_back(n);
          continue;
        }
        FMark[size_t(n)] = -FMarkValue;
      }
      sides.push_back(TSide{tri.V[(i + 1) % 3], tri.V[(i + 2) % 3], n});
    }
  }
  if (FSteps += int64_t(FCavity.size()); FSteps > limit) return false;

  // A fan of new triangles from Q over the cavity's sides, in the cavity's places first.
  for (const int32_t c : FCavity) FFree.push_back(c);
  // The cavity's outline must pass each corner once (it does for exact tests; a guard against damage).
  for (const TSide& s : sides) FStartOf[size_t(s.U)] = -1;
  for (const TSide& s : sides) {
    if (FStartOf[size_t(s.U)] == -2) return false;
    FStartOf[size_t(s.U)] = -2;
  }
  FNew.clear();
  for (const TSide& s : sides) {
    int32_t index;
    if (!FFree.empty()) {
      index = FFree.back();
      FFree.pop_back();
    } else {
      index = int32_t(FTris.size());
      FTris.push_back(TTri{});
      FMark.push_back(0);
    }
    FTris[size_t(index)] = TTri{{s.U, s.W, Q}, {-1, -1, s.Outer}};
    TTri& outer = FTris[size_t(s.Outer)];
    for (int j = 0; j < 3; ++j)
      if (outer.V[(j + 1) % 3] == s.W && outer.V[(j + 2) % 3] == s.U) outer.N[j] = index;
    FStartOf[size_t(s.U)] = index;
    FNew.push_back(index);
  }
  if (int64_t(FTris.size()) > 2 * int64_t(FGhost) + 8) return false;
  // Each new triangle (U, W, Q) meets the one that starts at W across (W, Q), and the one that ends at U across
  // (Q, U).
  for (const int32_t index : FNew) {
    TTri& tri = FTris[size_t(index)];
    const int32_t next = FStartOf[size_t(tri.V[1])];
    tri.N[0] = next;
    FTris[size_t(next)].N[1] = index;
    if (tri.V[0] != FGhost && tri.V[1] != FGhost) Last = index;
  }
  return true;
}

bool TDelaunayMesh::Build(const std::vector<TPoint2D>& Points, const TStopQuery* Stop) {
  FP = &Points;
  FTris.clear();
  FFree.clear();
  FSteps = 0;
  FIsStopped = false;
  const int32_t n = int32_t(Points.size());
  FGhost = n;
  const auto fail = [&] {
    FTris.clear();
    FCorner.clear();
    return false;
  };
  if (n < 3) return fail();
  const std::vector<int32_t> order = hilbertOrder(Points);
  // The first triangle: the first two points and the first after them off their line.
  size_t third = 2;
  while (third < order.size() &&
         exactOrient(Points[size_t(order[0])], Points[size_t(order[1])], Points[size_t(order[third])]) == 0)
    ++third;
  if (third == order.size()) return fail();
  int32_t a = order[0], b = order[1];
  const int32_t c = order[third];
  if (exactOrient(Points[size_t(a)], Points[size_t(b)], Points[size_t(c)]) < 0) std::swap(a, b);
  FTris.reserve(2 * size_t(n) + 8);
  // The triangle and the three hull triangles beyond its sides.
  FTris.push_back(TTri{{a, b, c}, {2, 3, 1}});
  FTris.push_back(TTri{{b, a, FGhost}, {3, 2, 0}});
  FTris.push_back(TTri{{c, b, FGhost}, {1, 3, 0}});
  FTris.push_back(TTri{{a, c, FGhost}, {2, 1, 0}});
  FMark.assign(FTris.size(), 0);
  FMarkValue = 0;
  FStartOf.assign(size_t(n) + 1, -1);
  int32_t last = 0;
  for (size_t k = 2; k < order.size(); ++k) {
    if (k == third) continue;
    // Asked every few thousand points: a stop ends a mesh of the column limit within milliseconds.
    if (Stop && k % 4096 == 0 && Stop->IsStopNow()) {
      FIsStopped = true;
      return fail();
    }
    if (!Insert(order[k], last)) return fail();
  }
  IndexCorners();
  return true;
}

void TDelaunayMesh::IndexCorners() {
  FCorner.assign(size_t(FGhost) + 1, -1);
  std::vector<bool> isFree(FTris.size(), false);
  for (const int32_t f : FFree) isFree[size_t(f)] = true;
  for (size_t t = 0; t < FTris.size(); ++t)
    if (!isFree[t])
      for (const int32_t v : FTris[t].V) FCorner[size_t(v)] = int32_t(t);
}

bool TieFirst(const TPoint2D& A, const TPoint2D& B, const TPoint2D& Axis) {
  return IsTieFirst(TLPoint::Make(A.X, A.Y), TLPoint::Make(B.X, B.Y), TLPoint::Make(Axis.X, Axis.Y));
}

bool TDelaunayMesh::SettleSide(int32_t T, int I, double Tolerance, const TPoint2D& Axis) {
  const std::vector<TPoint2D>& P = *FP;
  const int32_t n = FTris[size_t(T)].N[I];
  if (n < 0) return false;
  const TTri t = FTris[size_t(T)];
  const int32_t a = t.V[I], u = t.V[(I + 1) % 3], w = t.V[(I + 2) % 3];
  if (a == FGhost || u == FGhost || w == FGhost) return false;
  const TTri m = FTris[size_t(n)];
  int j = 0;
  while (j < 3 && !(m.V[(j + 1) % 3] == w && m.V[(j + 2) % 3] == u)) ++j;
  if (j == 3) return false;
  const int32_t b = m.V[j];
  if (b == FGhost) return false;
  const TPoint2D &pa = P[size_t(a)], &pu = P[size_t(u)], &pw = P[size_t(w)], &pb = P[size_t(b)];
  // The chosen diagonal runs through the first corner; the present one is u-w.
  const auto light = [](const TPoint2D& Q) { return TLPoint::Make(Q.X, Q.Y); };
  if (!IsTieDiagonal(light(pa), light(pb), light(pu), light(pw), light(Axis))) return false;
  // b on the circle through the counter-clockwise a, u, w within the tie band (the circle of a flat triangle
  // makes no tie).
  if (exactOrient(pa, pu, pw) <= 0) return false;
  if (CircleSide(light(pa), light(pu), light(pw), light(pb), Tolerance) != 0) return false;
  if (exactOrient(pa, pu, pb) <= 0 || exactOrient(pa, pb, pw) <= 0) return false;
  // (a, u, b) takes T's place and (a, b, w) n's.
  const int32_t tAU = t.N[(I + 2) % 3], tWA = t.N[(I + 1) % 3];
  const int32_t nUB = m.N[(j + 1) % 3], nBW = m.N[(j + 2) % 3];
  FTris[size_t(T)] = TTri{{a, u, b}, {nUB, n, tAU}};
  FTris[size_t(n)] = TTri{{a, b, w}, {nBW, tWA, T}};
  const auto relink = [&](int32_t Outer, int32_t X, int32_t Y, int32_t Index) {
    TTri& o = FTris[size_t(Outer)];
    for (int k = 0; k < 3; ++k)
      if (o.V[(k + 1) % 3] == X && o.V[(k + 2) % 3] == Y) o.N[k] = Index;
  };
  relink(nUB, b, u, T);
  relink(tWA, a, w, n);
  return true;
}

int64_t TDelaunayMesh::SettleTies(double Tolerance, const TPoint2D& Axis) {
  if (FTris.empty()) return 0;
  std::vector<bool> isFree(FTris.size(), false);
  for (const int32_t f : FFree) isFree[size_t(f)] = true;
  std::vector<std::pair<int32_t, int>> work;
  for (size_t t = FTris.size(); t-- > 0;)
    if (!isFree[t])
      for (int i = 2; i >= 0; --i) work.push_back({int32_t(t), i});
  // Each flip settles a tie for good in a set of points on one circle; the bound keeps chains of near-ties of
  // different circles from going round.
  const int64_t limit = 4 * int64_t(FGhost) + 64;
  int64_t flips = 0;
  while (!work.empty() && flips < limit) {
    const auto [t, i] = work.back();
    work.pop_back();
    const int32_t n = FTris[size_t(t)].N[i];
    if (!SettleSide(t, i, Tolerance, Axis)) continue;
    ++flips;
    for (const int32_t x : {t, n})
      for (int k = 0; k < 3; ++k) work.push_back({x, k});
  }
  if (flips > 0) IndexCorners();
  return flips;
}

int32_t TDelaunayMesh::ApexRightOf(int32_t A, int32_t B) const {
  if (FCorner.empty() || A < 0 || B < 0 || A >= FGhost || B >= FGhost) return -1;
  const int32_t start = FCorner[size_t(B)];
  int32_t t = start;
  for (int32_t guard = 0; guard <= FGhost; ++guard) {
    const TTri& tri = FTris[size_t(t)];
    const int i = tri.V[0] == B ? 0 : (tri.V[1] == B ? 1 : 2);
    if (tri.V[(i + 1) % 3] == A) {
      const int32_t apex = tri.V[(i + 2) % 3];
      return apex == FGhost ? -1 : apex;
    }
    t = tri.N[(i + 1) % 3];
    if (t == start) break;
  }
  return -1;
}

std::vector<std::vector<int32_t>> TDelaunayMesh::Triangles() const {
  std::vector<bool> isFree(FTris.size(), false);
  for (const int32_t f : FFree) isFree[size_t(f)] = true;
  std::vector<std::vector<int32_t>> result;
  for (size_t t = 0; t < FTris.size(); ++t) {
    const TTri& tri = FTris[t];
    if (isFree[t] || tri.V[0] == FGhost || tri.V[1] == FGhost || tri.V[2] == FGhost) continue;
    result.push_back({tri.V[0], tri.V[1], tri.V[2]});
  }
  return result;
}

}  // namespace common
