#include "Unit_TMyContour.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "Unit_CommonExceptions.h"
#include "Unit_TMyContourFront.h"

namespace common {

namespace {

const char* const kOpenContourText =
    "Область задана неверно.\r"
    "Выбранные линии не образуют замкнутый контур.";
const char* const kNoMinAngleText = "Невозможно определить минимальный угол.";
const char* const kZeroLengthText = "нулевая длина вектора";

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The widest interior angle at which an ear is cut: 85 degrees as stored.
constexpr double kCutAngleMax = 1.483529806137085;
// A ray that meets nothing is turned by 0.1 degree at a time, for one full turn at most.
constexpr int32_t kRayTurnCount = 3600;
// The element count above which a mesh is taken as running away (see EstimateMaxElementCount).
constexpr double kElementCountCap = 1e7;

double crossProduct(double AX, double AY, double BX, double BY) { return AX * BY - AY * BX; }

bool samePoint(const TMyContourPoint& P, const TMyContourPoint& Q) { return P.X == Q.X && P.Y == Q.Y; }

// Two sides of a ring cross at an inner point of both, or run along each other for a stretch. Sides next to each
// other only meet at their common vertex unless the second turns straight back along the first.
bool sidesOverlap(const TMyVector& S1, const TMyVector& S2, bool IsAdjacent) {
  const TMyContourPoint& p1 = S1.StartPoint();
  const TMyContourPoint& p2 = S1.EndPoint();
  const TMyContourPoint& q1 = S2.StartPoint();
  const TMyContourPoint& q2 = S2.EndPoint();
  const double o1 = crossProduct(p2.X - p1.X, p2.Y - p1.Y, q1.X - p1.X, q1.Y - p1.Y);
  const double o2 = crossProduct(p2.X - p1.X, p2.Y - p1.Y, q2.X - p1.X, q2.Y - p1.Y);
  if (o1 == 0 && o2 == 0) {
    // On one line: the stretch the two share along the line's longer axis.
    const bool byX = std::fabs(p2.X - p1.X) >= std::fabs(p2.Y - p1.Y);
    const double a0 = byX ? p1.X : p1.Y, a1 = byX ? p2.X : p2.Y, b0 = byX ? q1.X : q1.Y, b1 = byX ? q2.X : q2.Y;
    return std::max(std::min(a0, a1), std::min(b0, b1)) < std::min(std::max(a0, a1), std::max(b0, b1));
  }
  if (IsAdjacent) return false;
  const double o3 = crossProduct(q2.X - q1.X, q2.Y - q1.Y, p1.X - q1.X, p1.Y - q1.Y);
  const double o4 = crossProduct(q2.X - q1.X, q2.Y - q1.Y, p2.X - q1.X, p2.Y - q1.Y);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

// Twice the signed area of the triangle, positive when it turns counter-clockwise.
double twiceSignedArea(const AMeshCoords& Nodes, const TIJK& T) {
  const TMeshCoord& a = Nodes[size_t(T.I)];
  const TMeshCoord& b = Nodes[size_t(T.J)];
  const TMeshCoord& c = Nodes[size_t(T.K)];
  return a.X * b.Y - b.X * a.Y + a.Y * c.X - a.X * c.Y + b.X * c.Y - c.X * b.Y;
}

double distance(double X1, double Y1, double X2, double Y2) {
  return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
}

// A generous bound on the triangles of a mesh of this boundary: many times the count of equilateral
// triangles as small as the shortest side, capped. A mesh that grows beyond it is running away.
size_t estimateMaxElementCount(const TMyVectorList& Contour) {
  double sum = 0, minLength = kInfinity;
  for (int32_t i = 0; i < Contour.Count(); ++i) {
    const TMyVector& side = Contour[i];
    sum += (side.EndPoint().X - side.StartPoint().X) * (side.StartPoint().Y + side.EndPoint().Y) / 2;
    if (side.Length() > 0) minLength = std::min(minLength, side.Length());
  }
  double bound = 16.0 * Contour.Count() + 1024;
  if (std::isfinite(minLength)) bound += 64 * std::fabs(sum) / (minLength * minLength);
  if (!(bound < kElementCountCap)) bound = kElementCountCap;
  return size_t(bound);
}

}  // namespace

bool RaySegmentIntersection(int32_t Mode, const TMyContourPoint& P1, const TMyContourPoint& P2,
                            const TMyContourPoint& P3, const TMyContourPoint& P4, double& X, double& Y) {
  X = std::numeric_limits<double>::quiet_NaN();
  Y = std::numeric_limits<double>::quiet_NaN();
  const double d = (P4.Y - P3.Y) * (P2.X - P1.X) - (P4.X - P3.X) * (P2.Y - P1.Y);
  if (d == 0) return false;
  const double ua = ((P4.X - P3.X) * (P1.Y - P3.Y) - (P4.Y - P3.Y) * (P1.X - P3.X)) / d;
  const double ub = ((P2.X - P1.X) * (P1.Y - P3.Y) - (P2.Y - P1.Y) * (P1.X - P3.X)) / d;
  // Mode 1 takes a segment's ends by the shared on-segment rule, applied to the place where the ray's line meets
  // the segment's line, taken along the segment: a ray cast through a vertex of a ring (the way back along a
  // bisector meets the vertex it started from) has its parameter on both sides at the vertex a rounding off 0
  // and 1, and where the rounding put both outside, the ray slipped between the two sides and met a side far
  // beyond; which of the two happened followed the coordinates' rounding.
  // Between the ends it is on the segment, and a segment's length beyond them it is not: only the places near
  // an end ask the rule.
  const auto isOnSegment = [&] {
    if (ub >= 0 && ub <= 1) return true;
    if (!(ub > -1 && ub < 2)) return false;
    const TLPoint a = TLPoint::Make(P3.X, P3.Y), b = TLPoint::Make(P4.X, P4.Y);
    return IsPointOnSegment(TLPoint::Make(P3.X + ub * (P4.X - P3.X), P3.Y + ub * (P4.Y - P3.Y)), a, b);
  };
  const bool hit = Mode == 1 ? (ua >= 0 && isOnSegment()) : (ua > 0 && ub > 0 && ub < 1);
  if (!hit) return false;
  X = P1.X + ua * (P2.X - P1.X);
  Y = P1.Y + ua * (P2.Y - P1.Y);
  return true;
}

namespace {

// One cast of the ray in its present direction against the sides of List that Candidates gives (all of them when
// it is empty and IsAll): the nearest hit, the lowest side on equal distances.
template <class ForEach>
bool castOnce(const TMyVector& Ray, const TMyVectorList& List, int32_t SkipStart, int32_t SkipEnd, ForEach&& Sides,
              double& Dist, double& Size) {
  bool isHit = false;
  int32_t best = -1;
  Sides([&](int32_t j) {
    if (j == SkipStart || j == SkipEnd) return;
    const TMyVector& side = List[j];
    double x, y;
    if (!RaySegmentIntersection(1, Ray.StartPoint(), Ray.EndPoint(), side.StartPoint(), side.EndPoint(), x, y))
      return;
    isHit = true;
    const double d = distance(Ray.StartPoint().X, Ray.StartPoint().Y, x, y);
    if (d < Dist || (d == Dist && j < best)) {
      Dist = d;
      best = j;
      Size = ContourSideSizeAt(List, j, x, y);
    }
  });
  return isHit;
}

}  // namespace

bool CastRay(TMyVector& Ray, const TMyVectorList& List, double& Dist, double& Size) {
  Dist = kInfinity;
  Size = 1;
  if (Ray.Length() == 0) {
    Dist = 0;
    return true;
  }
  int32_t skipStart = -1, skipEnd = -1;
  for (int32_t j = 0; j < List.Count(); ++j) {
    if (samePoint(List[j].StartPoint(), Ray.StartPoint())) skipStart = j;
    if (samePoint(List[j].EndPoint(), Ray.StartPoint())) skipEnd = j;
  }
  const auto all = [&](auto&& Visit) {
    for (int32_t j = 0; j < List.Count(); ++j) Visit(j);
  };
  if (castOnce(Ray, List, skipStart, skipEnd, all, Dist, Size)) return true;

  // The turned casts ask only the sides that a ray from the start can meet in that direction: each side is
  // seen from the start within a window of directions, widened by far more than the rounding of the turned
  // ray and of the hit test, and asked only on the turns that fall in it. A side whose line passes through the
  // start (its window is no sound interval) is asked on every turn. The hits are those of casting against every
  // side on every turn, which this replaces: a start outside a ring whose rays turned away from it scanned
  // every side for up to 3 600 turns.
  constexpr double kStep = 0.1 * std::numbers::pi / 180;
  constexpr double kMargin = 1e-3;  // radians, a little over half a turn step
  const double twoPi = 2 * std::numbers::pi;
  const TMyContourPoint p = Ray.StartPoint();
  const double base = Ray.Angle();
  struct TWindow {
    int32_t From, To, Side;
  };
  std::vector<TWindow> windows;
  std::vector<int32_t> always;
  for (int32_t j = 0; j < List.Count(); ++j) {
    if (j == skipStart || j == skipEnd) continue;
    const TMyVector& side = List[j];
    // The ends as the hit test takes them, the on-segment tolerance beyond each, relative to the start.
    const double ux = side.EndPoint().X - side.StartPoint().X, uy = side.EndPoint().Y - side.StartPoint().Y;
    const double length = std::hypot(ux, uy);
    const double scale = std::fmax(std::fmax(std::fabs(side.StartPoint().X), std::fabs(side.StartPoint().Y)),
                                   std::fmax(std::fabs(side.EndPoint().X), std::fabs(side.EndPoint().Y)));
    const double beyond = length > 0 ? GeoTolerance(length, scale) / length : 0;
    const double ax = side.StartPoint().X - p.X - beyond * ux, ay = side.StartPoint().Y - p.Y - beyond * uy;
    const double bx = side.EndPoint().X - p.X + beyond * ux, by = side.EndPoint().Y - p.Y + beyond * uy;
    const double cross = ax * by - ay * bx;
    if (!std::isfinite(cross) || !std::isfinite(length)) continue;  // a NaN side meets no ray
    // The start on the side's line or at one of its ends: no sound window.
    const double near = 1e-6 * length;
    if (!(std::fabs(cross) > near * length) || !(std::hypot(ax, ay) > near) || !(std::hypot(bx, by) > near)) {
      always.push_back(j);
      continue;
    }
    const double width = std::atan2(std::fabs(cross), ax * bx + ay * by);
    const double first = cross > 0 ? std::atan2(ay, ax) : std::atan2(by, bx);
    double offset = std::fmod(first - kMargin - base, twoPi);
    if (offset < 0) offset += twoPi;
    const double span = width + 2 * kMargin;
    // The turns k (1 … kRayTurnCount - 1) with k × kStep in [offset, offset + span], the window wrapping past a
    // full turn too.
    const auto add = [&](double From, double To) {
      const int32_t k1 = std::max(1, int32_t(std::ceil(From / kStep)));
      const int32_t k2 = std::min(kRayTurnCount - 1, int32_t(std::floor(To / kStep)));
      if (k1 <= k2) windows.push_back({k1, k2, j});
    };
    add(offset, offset + span);
    if (offset + span > twoPi) add(0, offset + span - twoPi);
  }
  std::sort(windows.begin(), windows.end(), [](const TWindow& A, const TWindow& B) { return A.From < B.From; });
  std::vector<TWindow> open;
  size_t next = 0;
  for (int32_t turn = 1; turn < kRayTurnCount; ++turn) {
    Ray.Rot(0.1);
    // A turned ray that drifted from its place by more than the margin allows is cast against every side.
    const double drift = std::fabs(std::remainder(Ray.Angle() - base - turn * kStep, twoPi));
    const bool isDrifted = !(drift < kMargin / 2);
    for (; next < windows.size() && windows[next].From <= turn; ++next) open.push_back(windows[next]);
    open.erase(std::remove_if(open.begin(), open.end(), [&](const TWindow& W) { return W.To < turn; }), open.end());
    if (open.empty() && always.empty() && !isDrifted) continue;
    const auto candidates = [&](auto&& Visit) {
      if (isDrifted) return all(Visit);
      for (const TWindow& w : open) Visit(w.Side);
      for (const int32_t j : always) Visit(j);
    };
    if (castOnce(Ray, List, skipStart, skipEnd, candidates, Dist, Size)) return true;
  }
  return false;
}

TMyContour::TMyContour()
    : FirstPointInContour{0, 0, -1},
      FCutConditionCriterion_Max(kCutAngleMax),
      FCutConditionCriterion_Min(0),
      FElementCount(0) {}

TMyContour::~TMyContour() = default;

void TMyContour::AddOnePoint(const TMyContourPoint& Point) {
  if (VariableContour.Count() == 0) {
    // A first point given with N = -1 would otherwise be taken as the first point again and again.
    if (FirstPointInContour.N == -1 && !FHasFirstPoint) {
      FirstPointInContour = Point;
      FHasFirstPoint = true;
      return;
    }
    VariableContour.Add(TMyVector(FirstPointInContour, Point));
    FirstPointInContour.N = 0;
    return;
  }
  VariableContour.Add(TMyVector(VariableContour.Last().EndPoint(), Point));
}

void TMyContour::AddOnePoint(double X, double Y, int32_t N) { AddOnePoint(MakeContourPoint(X, Y, N)); }

void TMyContour::AddMeshCoord(const TMyContourPoint& Point) { MeshCoordsXY.push_back(TMeshCoord{Point.X, Point.Y}); }

int32_t TMyContour::NextIndex(int32_t Index) const { return Index == VariableContour.Count() - 1 ? 0 : Index + 1; }

// From the vertex between the two sides into the front along the bisector of the interior angle, a quarter of
// the two sides' lengths long.
TMyVector TMyContour::MakeBisector(const TMyVector& Side1, const TMyVector& Side2) const {
  TMyVector reversed = Side1;
  reversed.Reverse();
  const double theta = Side2.GetAngle(reversed);
  const double direction = reversed.Angle() - theta / 2;
  const double length = (Side1.Length() + Side2.Length()) / 4;
  const TMyContourPoint& vertex = Side1.EndPoint();
  return TMyVector(vertex, MakeContourPoint(vertex.X + length * std::cos(direction),
                                            vertex.Y + length * std::sin(direction)));
}

void TMyContour::PrepareContour() {
  const int32_t count = VariableContour.Count();
  // Walks the sides from P, each time to the first side that touches P and is not the one just taken.
  const auto walk = [&](TMyContourPoint P) {
    std::vector<int32_t> order{0};
    while (int32_t(order.size()) < count) {
      int32_t found = -1;
      for (int32_t i = 0; i < count && found < 0; ++i) {
        if (i == order.back()) continue;
        const TMyVector& side = VariableContour[i];
        if (samePoint(side.StartPoint(), P) || samePoint(side.EndPoint(), P)) found = i;
      }
      if (found < 0) throw Exception(kOpenContourText);
      order.push_back(found);
      const TMyVector& side = VariableContour[found];
      P = !samePoint(P, side.StartPoint()) ? side.StartPoint() : side.EndPoint();
    }
    return order;
  };
  const std::vector<int32_t> order = walk(VariableContour[0].EndPoint());
  walk(VariableContour[0].StartPoint());
  for (int32_t k = 0; k < count; ++k) VariableContour.Exchange(k, order[size_t(k)]);

  if (samePoint(VariableContour[1].StartPoint(), VariableContour[0].StartPoint()) ||
      samePoint(VariableContour[1].EndPoint(), VariableContour[0].StartPoint()))
    VariableContour[0].Reverse();
  for (int32_t k = 1; k < count; ++k)
    if (!samePoint(VariableContour[k].StartPoint(), VariableContour[k - 1].EndPoint())) VariableContour[k].Reverse();

  CheckSimpleRing();

  // A point just off the first vertex along its bisector must lie inside; otherwise the front runs clockwise.
  TMyVector b = MakeBisector(VariableContour[0], VariableContour[1]);
  b.Normalize();
  const double t = std::min(VariableContour[0].Length(), VariableContour[1].Length()) / 1e6;
  if (!MakePlainContourFront(VariableContour, ConstantContour)
           ->IsInsideContour(b.StartPoint().X + t * b.X(), b.StartPoint().Y + t * b.Y())) {
    for (int32_t i = 0; i <= (count - 1) / 2; ++i) VariableContour.Exchange(i, count - 1 - i);
    for (int32_t i = 0; i < count; ++i) VariableContour[i].Reverse();
  }
}

// The ordered front must be one closed ring of sides of non-zero length that neither cross nor run along
// each other; otherwise the mesh could only run away (a repeated or a NaN point leaves the walk above
// without a ring, a crossing ring has no inside).
void TMyContour::CheckSimpleRing() const {
  const int32_t count = VariableContour.Count();
  for (int32_t k = 0; k < count; ++k) {
    const TMyVector& side = VariableContour[k];
    if (!samePoint(side.EndPoint(), VariableContour[NextIndex(k)].StartPoint())) throw Exception(kOpenContourText);
    if (!(side.Length() > 0) || !std::isfinite(side.Length())) throw Exception(kOpenContourText);
  }
  // Only sides whose boxes meet can cross or overlap; the grid gives those pairs.
  const auto boxOf = [&](int32_t k) {
    const TMyContourPoint& a = VariableContour[k].StartPoint();
    const TMyContourPoint& b = VariableContour[k].EndPoint();
    return TGridBox::OfSegment(a.X, a.Y, b.X, b.Y);
  };
  std::vector<TGridBox> boxes;
  for (int32_t k = 0; k < count; ++k) boxes.push_back(boxOf(k));
  TGridIndex grid;
  grid.Build(boxes);
  std::vector<int32_t> near;
  for (int32_t i = 0; i < count; ++i) {
    const TGridBox box = boxOf(i);
    grid.Query(box, near);
    for (const int32_t j : near) {
      if (j <= i || !boxOf(j).Meets(box)) continue;
      const bool isAdjacent = NextIndex(i) == j || NextIndex(j) == i;
      if (sidesOverlap(VariableContour[i], VariableContour[j], isAdjacent))
        throw ECEInvalidValue("TMyContour.PrepareContour: SideCrossing");
    }
  }
}

void TMyContour::AddTriangle(int32_t I, int32_t J, int32_t K) {
  if (IJK.size() >= FMaxElementCount) throw ECEInvalidValue("TMyContour.Mesh: ElementCount");
  IJK.push_back(TIJK{I, J, K});
  ++FElementCount;
}

void TMyContour::CutLastTriangle(TMyContourFront& Front) {
  const int32_t side0 = Front.First(), side1 = Front.Next(side0);
  AddTriangle(Front.Side(side0).StartPoint().N, Front.Side(side0).EndPoint().N, Front.Side(side1).EndPoint().N);
  Front.Delete(Front.Next(side1));
}

void TMyContour::CutEar(TMyContourFront& Front, int32_t Side) {
  if (Front.Count() == 3) {
    CutLastTriangle(Front);
    return;
  }
  const int32_t n = Front.Next(Side);
  const TMyVector& sideK = Front.Side(Side);
  const TMyVector& sideN = Front.Side(n);
  if (Front.HasPointInTriangle(sideK, sideN) || Front.IsEarTooLarge(sideK, sideN)) {
    RefuseCorner(Front, Side, ContourVertexAngle(sideK, sideN));
    return;
  }
  AddTriangle(sideK.StartPoint().N, sideK.EndPoint().N, sideN.EndPoint().N);
  const TMyContourPoint end = sideN.EndPoint();
  Front.SetEndPoint(Side, end);
  Front.Delete(n);
  FCutConditionCriterion_Min = 0;
  FTieRefusedUpTo = -1;
}

void TMyContour::InsertPoint(TMyContourFront& Front, int32_t Side) {
  if (Front.Count() == 3) {
    CutLastTriangle(Front);
    return;
  }
  const int32_t n = Front.Next(Side);
  const TMyVector sideK = Front.Side(Side);
  const TMyVector sideN = Front.Side(n);
  TMyVector bisector = MakeBisector(sideK, sideN);

  // The size at the bisector's end, interpolated between the boundary sizes that rays in 60 directions meet,
  // nearer hits weighing more. The directions are counted from the bisector, so that a turned plate gets its
  // mesh turned: counted from the x axis, the rays of a plate turned by an angle that is no multiple of 3°
  // met its sides elsewhere and its inner nodes came out elsewhere.
  const TMyContourPoint b = bisector.EndPoint();
  double sumAW = 0, sumW = 0;
  const double base = bisector.Angle() * 180 / std::numbers::pi;
  for (int32_t i = 0; i < 60; ++i) {
    TMyVector ray1(b, MakeContourPoint(b.X + 1, b.Y));
    TMyVector ray2 = ray1;
    ray1.SetAngle(base + i * 3.0);
    ray2.SetAngle(base + i * 3.0 + 180);
    double d1, s1, d2, s2;
    Front.CastRayOnBoundary(ray1, d1, s1);
    Front.CastRayOnBoundary(ray2, d2, s2);
    // A probe that misses, or whose start lies on the boundary itself, says nothing about the size.
    if (!std::isfinite(d1) || !std::isfinite(d2) || !(d1 + d2 > 0)) continue;
    const double a = s2 + (s1 - s2) * d2 / (d1 + d2);
    const double w = 1 / std::pow(1 + std::min(d1, d2), 5);
    sumAW += a * w;
    sumW += w;
  }
  const double length = sumW > 0 ? sumAW / sumW : 0;
  TMyVector q = bisector;
  q.NewLength(length);
  if (!(q.Length() > 0) || !std::isfinite(q.Length())) throw Exception(kZeroLengthText);

  if (!Front.IsInsideContour(q.EndPoint().X, q.EndPoint().Y)) {
    double dist;
    if (!Front.CastRayOnFront(q, dist)) throw ECEInvalidValue("TMyContour.InsertPoint: Dist");
    q.NewLength(dist / 2);
  }
  if (Front.HasPointInTriangle(sideK, q) || Front.HasPointInTriangle(sideN, q)) {
    RefuseCorner(Front, Side, ContourVertexAngle(sideK, sideN));
    return;
  }

  TMyContourPoint p = q.EndPoint();
  bisector.SetEndPoint(p);
  double dist, size;
  if (!Front.CastRayOnBoundary(bisector, dist, size)) throw ECEInvalidValue("TMyContour.InsertPoint: Dist");
  if (bisector.Length() >= dist) {
    bisector.NewLength(dist / 2);
    p = bisector.EndPoint();
  }
  const int32_t m = int32_t(MeshCoordsXY.size());
  p.N = m;
  AddMeshCoord(p);
  AddTriangle(sideK.StartPoint().N, sideK.EndPoint().N, m);
  AddTriangle(sideN.StartPoint().N, sideN.EndPoint().N, m);
  Front.SetEndPoint(Side, p);
  Front.SetStartPoint(n, p);
  FCutConditionCriterion_Min = 0;
  FTieRefusedUpTo = -1;
}

void TMyContour::SettleAngleTie(TMyContourFront& Front, int32_t& Side, double& Angle) {
  // Moving the corner by the snap turns its two sides by up to Snap / their lengths.
  const double a = Front.Side(Side).Length(), b = Front.Side(Front.Next(Side)).Length();
  if (!(a > 0) || !(b > 0)) return;
  FTieUpper = Angle + FTieSnap * (1 / a + 1 / b);
  // The corners of the tie refused since the last cut or insertion come first in the front's order; the next
  // one after them is meshed.
  const int32_t first = Front.FirstAngleIn(FCutConditionCriterion_Min, FTieUpper, FTieRefusedUpTo);
  if (first < 0 || first == Side) return;
  Side = first;
  Angle = ContourVertexAngle(Front.Side(first), Front.Side(Front.Next(first)));
}

void TMyContour::RefuseCorner(TMyContourFront& Front, int32_t Side, double Angle) {
  // Another corner of the tie after this one is tried next, with the same lower bound: a tie member refused first
  // must not pass over the others (the smallest angle as the last digits have it among them), or a drawing a
  // hair off meshed a corner that the exact one cut.
  if (FTieUpper > 0 && Front.FirstAngleIn(FCutConditionCriterion_Min, FTieUpper, Side) >= 0) {
    FTieRefusedUpTo = Side;
    return;
  }
  FCutConditionCriterion_Min = std::max(Angle, FTieUpper);
  FTieRefusedUpTo = -1;
}

bool TMyContour::MeshStep(TMyContourFront& Front) {
  if (Front.Count() < 3) return false;
  int32_t side;
  double theta;
  Front.FindMinAngle(FCutConditionCriterion_Min, side, theta);
  if (side < 0) throw Exception(kNoMinAngleText);
  FTieUpper = 0;
  if (FTieSnap > 0) SettleAngleTie(Front, side, theta);
  if (theta <= FCutConditionCriterion_Min || theta > FCutConditionCriterion_Max)
    InsertPoint(Front, side);
  else
    CutEar(Front, side);
  return true;
}

bool TMyContour::MeshSteps(TMyContourFront& Front, int32_t TimeLimitSecs) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Asked before every step: one step of a long front can take a good part of a second.
    if (FStop && FStop->IsStopNow()) {
      FIsStopped = true;
      return false;
    }
    if (!MeshStep(Front)) return true;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed.count() > double(TimeLimitSecs)) {
      FFailMessage = ECEInvalidValue("TMyContour.Mesh: TimeLimitSecs").Message();
      return false;
    }
  }
}

bool TMyContour::Mesh(bool KeyFullMesh, int32_t TimeLimitSecs) {
  FFailMessage.clear();
  FIsStopped = false;
  if (VariableContour.Count() < 3) {
    // A front used up by earlier steps is no failure; one that never had three sides is.
    if (MeshCoordsXY.empty()) FFailMessage = kOpenContourText;
    return false;
  }
  FElementCount = 0;
  std::unique_ptr<TMyContourFront> front;
  try {
    if (MeshCoordsXY.empty()) {
      PrepareContour();
      ConstantContour = VariableContour;
      const int32_t count = VariableContour.Count();
      for (int32_t k = 0; k < count; ++k) {
        TMyVector& side = VariableContour[k];
        side.SetStartPointN(k);
        side.SetEndPointN(k == count - 1 ? 0 : k + 1);
        AddMeshCoord(side.StartPoint());
      }
      FMaxElementCount = estimateMaxElementCount(ConstantContour);
    }
    // A single step scans the front; a full mesh keeps it indexed and puts it back into VariableContour.
    if (!KeyFullMesh) return MeshStep(*MakePlainContourFront(VariableContour, ConstantContour));
    front = IsPlainSearch() ? MakePlainContourFront(VariableContour, ConstantContour)
                            : MakeIndexedContourFront(VariableContour, ConstantContour);
    const bool isDone = MeshSteps(*front, TimeLimitSecs);
    front->WriteBack(VariableContour);
    if (!isDone) return false;
    for (int pass = 0; pass < 3; ++pass) Optimization();
    return true;
  } catch (const std::exception& e) {
    if (front) front->WriteBack(VariableContour);
    FFailMessage = e.what();
    return false;
  }
}

void TMyContour::SmoothInnerNodes(const std::vector<bool>& Fixed) {
  const int32_t nodeCount = int32_t(MeshCoordsXY.size());
  const TStarNodalStructure star = MakeStarNodalStructure(IJK, nodeCount);
  for (int32_t node = ConstantContour.Count(); node < nodeCount; ++node) {
    if (size_t(node) < Fixed.size() && Fixed[size_t(node)]) continue;
    TMeshCoord& coord = MeshCoordsXY[size_t(node)];
    const TMeshCoord old = coord;
    double a = 0, sx = 0, sy = 0;
    // The node moves to the area-weighted mean of its triangles' centroids; each move is seen by the next
    // triangles of its list.
    for (const int32_t t : star[size_t(node)]) {
      const TIJK& e = IJK[size_t(t)];
      const double m = twiceSignedArea(MeshCoordsXY, e);
      const TMeshCoord& p1 = MeshCoordsXY[size_t(e.I)];
      const TMeshCoord& p2 = MeshCoordsXY[size_t(e.J)];
      const TMeshCoord& p3 = MeshCoordsXY[size_t(e.K)];
      const double cx = (p1.X + p2.X + p3.X) / 3, cy = (p1.Y + p2.Y + p3.Y) / 3;
      a += m;
      sx += m * cx;
      sy += m * cy;
      if (a > 0) coord = TMeshCoord{sx / a, sy / a};
    }
    for (const int32_t t : star[size_t(node)])
      if (twiceSignedArea(MeshCoordsXY, IJK[size_t(t)]) < 0) {
        coord = old;
        break;
      }
  }
}

void TMyContour::Optimization() { SmoothInnerNodes({}); }

double TMyContour::GetQuality() const {
  if (IJK.empty()) return 0;
  double sum = 0;
  for (const TIJK& e : IJK) {
    const TMeshCoord& p1 = MeshCoordsXY[size_t(e.I)];
    const TMeshCoord& p2 = MeshCoordsXY[size_t(e.J)];
    const TMeshCoord& p3 = MeshCoordsXY[size_t(e.K)];
    const double a = distance(p2.X, p2.Y, p3.X, p3.Y);
    const double b = distance(p1.X, p1.Y, p3.X, p3.Y);
    const double c = distance(p1.X, p1.Y, p2.X, p2.Y);
    const double s = (a + b + c) / 2;
    const double area = std::sqrt(s * (s - a) * (s - b) * (s - c));
    const double R = a * b * c / (4 * area);
    const double r = std::sqrt((s - a) * (s - b) * (s - c) / s);
    const double measure = R / (2 * r) - 1;
    sum += std::isfinite(measure) ? measure : kInfinity;
  }
  return sum / double(IJK.size());
}

}  // namespace common
