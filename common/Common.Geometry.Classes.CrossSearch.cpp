#include "Common.Geometry.Classes.CrossSearch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Common.Helper.Float.h"
#include "Common.Math.Types.h"

namespace common {

namespace {

// Strictly inside (0, 1) at the default resolution.
bool isInnerParameter(double t) {
  return t > 0 && t < 1 && !TFloatHelper::SameValue(t, 0.0) && !TFloatHelper::SameValue(t, 1.0);
}

// Parameter along A->B at which it meets the line C-D; False for parallel lines.
bool parameterAgainst(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D, double& t) {
  const double nx = C.Y - D.Y, ny = D.X - C.X;
  const double g = nx * (B.X - A.X) + ny * (B.Y - A.Y);
  if (isZero(g)) return false;
  t = -(nx * (A.X - D.X) + ny * (A.Y - D.Y)) / g;
  return true;
}

}  // namespace

// The segments A-B and C-D cross at a point inside both (ends, parallel and collinear sides do not count).
bool crossProperly(const TLPoint& A, const TLPoint& B, const TLPoint& C, const TLPoint& D) {
  double tAB = 0, tCD = 0;
  return parameterAgainst(A, B, C, D, tAB) && parameterAgainst(C, D, A, B, tCD) && isInnerParameter(tAB) &&
         isInnerParameter(tCD);
}

namespace {

// One side of a closed outline for the crossing search: its ends, its index and the outline (0 or 1).
struct TSideRef {
  TLPoint A, B;
  int32_t Index, Owner;
};

void addSides(const std::vector<TLPoint>& P, int32_t Owner, std::vector<TSideRef>& Sides) {
  for (size_t i = 0; i < P.size(); ++i) Sides.push_back({P[i], P[(i + 1) % P.size()], int32_t(i), Owner});
}

// Whether crossProperly holds for some pair of Sides that IsPair admits, found without testing every pair.
// Sides are passed to crossProperly and IsPair in the order (Owner, Index), as the all-pairs loops do.
//
// Only pairs that crossProperly can accept are skipped; the bounds below follow from its rounding.
// Sides with an unset or infinite coordinate, and sides of zero length, are never accepted (a NaN or
// infinite determinant or parameter, or a zero determinant), so they take no part. For the others, with D
// an upper bound of the diameter of all their ends, eps = 2^-53 and g4 = 4 eps / (1 - 4 eps): each of the
// two parameters is computed from two sums of two products of differences, each with an error of at most
// g4 |u| |v| and g4 |v| |A - D| <= g4 |v| D (plus underflow, negligible beside the 1e-12 that the
// determinant must exceed). A parameter s in (0, 1) then means that the point A + s (B - A) of the one side
// lies within e = 2 g4 D of the line of the other side, and the other way round. If the sides meet at the
// angle phi, both points lie within e / sin(phi) of the crossing of the two lines, so the bounding boxes
// of the two sides are at most 2 e / sin(phi) apart:
//  - a sweep over the boxes sorted by their lower x tests every pair whose boxes are within m = D 2^-20 in
//    x and in y; a pair further apart can only be accepted with sin(phi) < 2 e / m (about 2.1e-9);
//  - such nearly parallel pairs lie on almost the same line: each side's midpoint lies within
//    e + 1.5 D phi of the other's line, so their directions (angle modulo pi) and their distances from a
//    common origin differ by less than one cell of a grid over (angle, |distance|), and the pairs of
//    neighbouring cells are tested too. Two exactly horizontal (or two exactly vertical) sides give an
//    exact zero determinant and are not paired there.
// Each margin below leaves room for the rounding of these tests themselves, and a larger D only widens them.
template <class IsPair>
bool anyProperCross(std::vector<TSideRef> Sides, IsPair&& isPair) {
  std::erase_if(Sides, [](const TSideRef& S) {
    return !std::isfinite(S.A.X) || !std::isfinite(S.A.Y) || !std::isfinite(S.B.X) || !std::isfinite(S.B.Y) ||
           (S.A.X == S.B.X && S.A.Y == S.B.Y);
  });
  const std::vector<TSideRef>& sides = Sides;
  const size_t n = sides.size();
  if (n < 2) return false;
  // The pair test in the order of the all-pairs loops.
  const auto test = [&](size_t I, size_t J) {
    const TSideRef* a = &sides[I];
    const TSideRef* b = &sides[J];
    if (std::make_pair(b->Owner, b->Index) < std::make_pair(a->Owner, a->Index)) std::swap(a, b);
    return isPair(*a, *b) && crossProperly(a->A, a->B, b->A, b->B);
  };

  struct TBox {
    double XMin, XMax, YMin, YMax;
    size_t Side;
  };
  std::vector<TBox> boxes(n);
  for (size_t i = 0; i < n; ++i) {
    const TSideRef& s = sides[i];
    boxes[i] = {std::min(s.A.X, s.B.X), std::max(s.A.X, s.B.X), std::min(s.A.Y, s.B.Y), std::max(s.A.Y, s.B.Y), i};
  }
  double x0 = boxes[0].XMin, y0 = boxes[0].YMin, x1 = boxes[0].XMax, y1 = boxes[0].YMax;
  for (const TBox& b : boxes) {
    x0 = std::min(x0, b.XMin);
    y0 = std::min(y0, b.YMin);
    x1 = std::max(x1, b.XMax);
    y1 = std::max(y1, b.YMax);
  }
  const double diameter = std::max(((x1 - x0) + (y1 - y0)) * 1.001, 1e-100);
  if (!(diameter <= 1e150)) {  // products of such differences may overflow: every pair
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j)
        if (test(i, j)) return true;
    return false;
  }

  // The sweep over the boxes. (For this one pass over all pairs a sweep beats the grid index, which serves
  // the searches that ask again and again.)
  const double margin = std::ldexp(diameter, -20);
  std::sort(boxes.begin(), boxes.end(), [](const TBox& A, const TBox& B) { return A.XMin < B.XMin; });
  for (size_t a = 0; a < n; ++a) {
    const TBox& i = boxes[a];
    for (size_t b = a + 1; b < n; ++b) {
      const TBox& j = boxes[b];
      if (j.XMin - i.XMax > margin) break;
      if (j.YMin - i.YMax > margin || i.YMin - j.YMax > margin) continue;
      if (test(i.Side, j.Side)) return true;
    }
  }

  // The nearly parallel pairs, by cells of (direction modulo pi, |distance| from (x0, y0)): the angle cell
  // is wider than phi up to 4e-9 (> 2.1e-9 pi / 2) and splits pi evenly, so that two such sides lie in the
  // same or in cyclically neighbouring angle cells; the distance cell is twice e + 1.5 D phi, so that their
  // distance cells differ by at most one. Cells are keys of a sorted array: each side looks at its own
  // and the next angle cell, the sides along the two axes are kept apart.
  constexpr int64_t angleCells = 700000000;  // cells of about 4.5e-9
  const double angleCell = std::numbers::pi / double(angleCells);
  const double distanceCell = 1.2e-8 * diameter;
  constexpr int64_t distanceCells = int64_t(1) << 28;  // |distance| <= D: fewer than 1e8 cells are used
  struct TCellEntry {
    uint64_t Key;  // angle cell * distanceCells + distance cell
    size_t Side;
    bool operator<(const TCellEntry& Other) const {
      return Key < Other.Key || (Key == Other.Key && Side < Other.Side);
    }
  };
  const auto key = [](int64_t Angle, int64_t Distance) {
    return uint64_t(Angle) * distanceCells + uint64_t(Distance);
  };
  std::vector<TCellEntry> slanted, axial;  // axial: exactly horizontal or vertical sides
  for (size_t i = 0; i < n; ++i) {
    const TSideRef& s = sides[i];
    const double dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y;
    double angle = std::atan2(dy, dx);
    if (angle < 0) angle += std::numbers::pi;
    if (angle >= std::numbers::pi) angle -= std::numbers::pi;
    const double mx = ((s.A.X - x0) + (s.B.X - x0)) / 2, my = ((s.A.Y - y0) + (s.B.Y - y0)) / 2;
    const double distance = std::fabs(dx * my - dy * mx) / std::hypot(dx, dy);
    const double a = angle / angleCell, d = distance / distanceCell;
    const int64_t ka = a >= 0 && a < double(angleCells) ? int64_t(a) : angleCells - 1;
    const int64_t kd = d >= 0 && d < double(distanceCells) ? int64_t(d) : distanceCells - 1;
    (dx == 0 || dy == 0 ? axial : slanted).push_back({key(ka, kd), i});
  }
  std::sort(slanted.begin(), slanted.end());
  std::sort(axial.begin(), axial.end());
  // Tests Side against the entries of Cells in angle cell Angle and distance cells Distance - 1 ..
  // Distance + 1.
  const auto testCell = [&](const std::vector<TCellEntry>& Cells, size_t Side, int64_t Angle, int64_t Distance) {
    const TCellEntry from{key(Angle, std::max<int64_t>(Distance - 1, 0)), 0};
    const auto first = std::lower_bound(Cells.begin(), Cells.end(), from);
    const uint64_t last = key(Angle, std::min(Distance + 1, distanceCells - 1));
    for (auto e = first; e != Cells.end() && e->Key <= last; ++e)
      if (test(Side, e->Side)) return true;
    return false;
  };
  for (size_t p = 0; p < slanted.size(); ++p) {
    const size_t i = slanted[p].Side;
    const int64_t ka = int64_t(slanted[p].Key / distanceCells), kd = int64_t(slanted[p].Key % distanceCells);
    // The following entries of the same angle cell and of distance cells kd and kd + 1.
    const uint64_t last = key(ka, std::min(kd + 1, distanceCells - 1));
    for (size_t q = p + 1; q < slanted.size() && slanted[q].Key <= last; ++q)
      if (test(i, slanted[q].Side)) return true;
    if (testCell(slanted, i, (ka + 1) % angleCells, kd)) return true;
    // Sides along an axis near this direction (two axial sides in one direction never cross).
    if (!axial.empty())
      for (const int64_t a : {(ka + angleCells - 1) % angleCells, ka, (ka + 1) % angleCells})
        if (testCell(axial, i, a, kd)) return true;
  }
  return false;
}

}  // namespace

bool anySelfCross(const std::vector<TLPoint>& P) {
  const int32_t n = int32_t(P.size());
  if (n <= 3) return false;
  std::vector<TSideRef> sides;
  addSides(P, 0, sides);
  // Adjacent sides share a point and are not compared.
  return anyProperCross(sides, [n](const TSideRef& S1, const TSideRef& S2) {
    return S2.Index != S1.Index + 1 && !(S1.Index == 0 && S2.Index == n - 1);
  });
}

bool anyCrossBetween(const std::vector<TLPoint>& P, const std::vector<TLPoint>& Q) {
  if (P.empty() || Q.empty()) return false;
  std::vector<TSideRef> sides;
  addSides(P, 0, sides);
  addSides(Q, 1, sides);
  return anyProperCross(sides, [](const TSideRef& S1, const TSideRef& S2) { return S1.Owner != S2.Owner; });
}

}  // namespace common
