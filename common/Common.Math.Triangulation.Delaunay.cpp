#include "Common.Math.Triangulation.Delaunay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Arrays.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "Common.Math.Triangulation.DelaunaySteps.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace delaunay_steps {

// Where the perpendicular bisector of A->B (turned clockwise, so pointing to the right side) meets that of
// B->P: the centre of the circle through A, B and P is at parameter t of the first. Worked out relative to A:
// at site coordinates (x ~ 5e5, y ~ 6e6) the bisectors' points would carry only a few digits of the short
// differences that decide the circle.
bool mateParameter(const TPoint2D& A, const TPoint2D& B, const TPoint2D& P, double& t) {
  const TPoint2D b = B - A;
  TEdge f = TEdge::Make(TPoint2D{0, 0}, b);
  f.Rotate90DegClockwise();
  TEdge g = TEdge::Make(b, P - A);
  g.Rotate90DegClockwise();
  return f.Intersect(g, t) == itSkew;
}

// The position of P against the line A->B as ClassifyByLine gives it (the exact side), except that a point
// within the rounding noise of the set's coordinates (Noise: the spacing of doubles at their largest magnitude,
// times a few) of the line counts as on it and takes its place along the line. At site coordinates (x ~ 5e5,
// y ~ 6e6) a row of piles turned off the axes lies on its line only to within that noise, and the exact side
// would call some piles of the row left and others right, leave piles out of the triangulation and let edges
// run through them. Noise 0 gives the exact position.
TPointByLinePosition classify(const TPoint2D& P, const TPoint2D& A, const TPoint2D& B, double Noise) {
  const TPoint2D a = B - A, b = P - A;
  const double s = a.X * b.Y - b.X * a.Y;
  if (Noise > 0 && !(std::fabs(s) > Noise * (std::fabs(a.X) + std::fabs(a.Y) + std::fabs(b.X) + std::fabs(b.Y))))
    return PlaceAlongLine(P, A, B);
  return P.ClassifyByLine(A, B);
}

// Segments P1-P2 and Q1-Q2 cross (ends included) when each line meets the other segment.
bool segmentsCross(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2) {
  const TEdge e1 = TEdge::Make(P1, P2);
  const TEdge e2 = TEdge::Make(Q1, Q2);
  double t1 = 0, t2 = 0;
  if (e1.Intersect(e2, t1) != itSkew || e2.Intersect(e1, t2) != itSkew) return false;
  return t1 >= 0 && t1 <= 1 && t2 >= 0 && t2 <= 1;
}

}  // namespace delaunay_steps

namespace {

using namespace delaunay_steps;

// The largest Double: no circle found yet.
constexpr double kMaxDouble = 1.7976931348623157e308;
// Coordinates beyond this are searched the plain way (the grid arithmetic must not overflow).
constexpr double kMaxGridCoordinate = 1e100;

// A triangle as (edge's first point, mate, edge's second point), counter-clockwise.
struct TTriIndices {
  int32_t A, B, C;
};

// The noise of classify for a point set: 8 spacings of doubles at the largest coordinate magnitude.
double noiseOf(const std::vector<TPoint2D>& P) {
  double largest = 0;
  for (const TPoint2D& p : P) largest = std::max({largest, std::fabs(p.X), std::fabs(p.Y)});
  return 8 * std::numeric_limits<double>::epsilon() * largest;
}

// The candidate triangle T = (i, a, b) crosses the triangle O when an edge of one crosses an edge of the
// other; pairs of edges with a common corner do not count. IsInLine: with the grid search's copy of the test.
template <bool IsInLine>
bool trianglesCross(const std::vector<TPoint2D>& P, const TTriIndices& T, const TTriIndices& O) {
  const int32_t t[3] = {T.A, T.B, T.C};
  const int32_t o[3] = {O.A, O.B, O.C};
  for (int i = 0; i < 3; ++i) {
    const int32_t t1 = t[i], t2 = t[(i + 1) % 3];
    for (int j = 0; j < 3; ++j) {
      const int32_t o1 = o[j], o2 = o[(j + 1) % 3];
      if (t1 == o1 || t1 == o2 || t2 == o1 || t2 == o2) continue;
      const TPoint2D &p1 = P[size_t(t1)], &p2 = P[size_t(t2)], &q1 = P[size_t(o1)], &q2 = P[size_t(o2)];
      if (IsInLine ? segmentsCrossInLine(p1, p2, q1, q2) : segmentsCross(p1, p2, q1, q2)) return true;
    }
  }
  return false;
}

// The grid search needs finite coordinates of moderate size (its arithmetic must not overflow).
bool isGridSearchable(const std::vector<TPoint2D>& P) {
  return std::all_of(P.begin(), P.end(), [](const TPoint2D& p) {
    return std::fabs(p.X) <= kMaxGridCoordinate && std::fabs(p.Y) <= kMaxGridCoordinate;
  });
}

}  // namespace

namespace {

bool isSame(const TPoint2D& A, const TPoint2D& B) {
  return IsSamePoint(TLPoint::Make(A.X, A.Y), TLPoint::Make(B.X, B.Y));
}

}  // namespace

std::vector<int32_t> FirstOfEqualPoints(const std::vector<TPoint2D>& P, bool IsPlain) {
  const size_t n = P.size();
  std::vector<int32_t> first(n);
  std::iota(first.begin(), first.end(), 0);
  if (IsPlain) {
    for (size_t i = 0; i < n; ++i)
      if (first[i] == int32_t(i))
        for (size_t j = i + 1; j < n; ++j)
          if (first[j] == int32_t(j) && isSame(P[j], P[i])) first[j] = int32_t(i);
    return first;
  }
  // Sorted by X, then Y: points of one X (a row of a grid) are found by Y in their run, so that a point looks at
  // the few points near it and not at its whole column. A point the same as p (IsSamePoint) lies within the
  // rounding of the larger magnitude of the two, less than twice that of p's own; the windows below are that
  // wide and the test itself decides.
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
    const TPoint2D &a = P[size_t(i)], &b = P[size_t(j)];
    return a.X < b.X || (a.X == b.X && (a.Y < b.Y || (a.Y == b.Y && i < j)));
  });
  // The runs of one X: run r covers order[runStart[r] .. runStart[r + 1]).
  std::vector<size_t> runStart;
  std::vector<size_t> runOf(n);
  for (size_t k = 0; k < n; ++k) {
    if (k == 0 || P[size_t(order[k])].X != P[size_t(order[k - 1])].X) runStart.push_back(k);
    runOf[size_t(order[k])] = runStart.size() - 1;
  }
  runStart.push_back(n);

  const auto runX = [&](size_t r) { return P[size_t(order[runStart[r]])].X; };
  for (size_t i = 0; i < n; ++i) {
    if (first[i] != int32_t(i)) continue;
    const TPoint2D& p = P[i];
    const double wx = 2 * SamePointTolerance(std::max(std::fabs(p.X), std::fabs(p.Y))), wy = wx;
    const auto visit = [&](size_t r) {
      const auto lo = std::lower_bound(order.begin() + ptrdiff_t(runStart[r]), order.begin() + ptrdiff_t(runStart[r + 1]),
                                       p.Y - wy, [&](int32_t k, double y) { return P[size_t(k)].Y < y; });
      for (auto it = lo; it != order.begin() + ptrdiff_t(runStart[r + 1]) && P[size_t(*it)].Y <= p.Y + wy; ++it) {
        const size_t j = size_t(*it);
        if (j > i && first[j] == int32_t(j) && isSame(P[j], p)) first[j] = int32_t(i);
      }
    };
    const size_t own = runOf[i];
    for (size_t r = own; r + 1 < runStart.size() && runX(r) <= p.X + wx; ++r) visit(r);
    for (size_t r = own; r-- > 0 && runX(r) >= p.X - wx;) visit(r);
  }
  return first;
}

namespace {

// One calculation over the points in internal order (the smallest point at index 0).
class TDelaunayBuilder {
 public:
  TDelaunayBuilder(std::vector<TPoint2D> Points, int32_t FirstEdgeEnd, double Noise, bool IsGuided)
      : FP(std::move(Points)), FN(int32_t(FP.size())), FFirstEdgeEnd(FirstEdgeEnd), FNoise(Noise),
        FIsGuided(IsGuided) {
    FTris.reserve(2 * size_t(FN));
  }

  std::vector<TTriIndices> RunPlain();
  std::vector<TTriIndices> RunGrid();

 private:
  void AddTriangle(int32_t A, int32_t Mate, int32_t B) {
    if (int64_t(FTris.size()) >= 2 * int64_t(FN))
      throw ECEInvalidValue("TTriangulatorDelaunay_Incremental.Calc: TriangleCount");
    FTris.push_back(TTriIndices{A, Mate, B});
  }

  int32_t PlainMate(int32_t IA, int32_t IB) const;

  // Grid search: the points and the triangles found so far, each in a grid laid out over the points.
  void BuildGrid();
  // Hint: the point across the edge in a Delaunay mesh of the points, or -1.
  int32_t GridMate(int32_t IA, int32_t IB, int32_t Hint);
  bool GridCrosses(const TTriIndices& T);
  TGridBox BoxOf(const TTriIndices& T) const;
  bool HullHasRightPoint(const TPoint2D& A, const TPoint2D& B);

  // A candidate mate and its circle parameter.
  struct TCandidate {
    double T;
    int32_t Index;
  };

  std::vector<TPoint2D> FP;
  int32_t FN;
  int32_t FFirstEdgeEnd;
  double FNoise;
  bool FIsGuided;
  std::vector<TTriIndices> FTris;

  TGridIndex FPointGrid, FTriangleGrid;
  double FCell = 1;
  std::vector<int32_t> FIds;
  std::vector<TCandidate> FFound, FCluster;  // GridMate's scratch, kept from edge to edge
  bool FIsHullBuilt = false;
  bool FIsHullExact = false;
  std::vector<int32_t> FHull;
};

int32_t TDelaunayBuilder::PlainMate(int32_t IA, int32_t IB) const {
  const TPoint2D& a = FP[size_t(IA)];
  const TPoint2D& b = FP[size_t(IB)];
  double best = kMaxDouble;
  int32_t mate = -1;
  for (int32_t i = 0; i < FN; ++i) {
    const TPoint2D& p = FP[size_t(i)];
    if (classify(p, a, b, FNoise) != pblpRight) continue;
    double t;
    if (!mateParameter(a, b, p, t)) continue;
    if (compareValue(t, best) != -1) continue;
    const TTriIndices candidate{i, IA, IB};
    bool crosses = false;
    for (const TTriIndices& old : FTris)
      if (trianglesCross<false>(FP, candidate, old)) {
        crosses = true;
        break;
      }
    if (crosses) continue;
    mate = i;
    best = t;
  }
  return mate;
}

std::vector<TTriIndices> TDelaunayBuilder::RunPlain() {
  const TPoint2DArrayRef points = std::make_shared<std::vector<TPoint2D>>(FP);
  std::vector<TEdge> front;
  TArrayHelper<TEdge>::AddElemToArray(front, TEdge::Make(points, 0, FFirstEdgeEnd), -1);
  // An edge equal to one in the front closes it; any other joins the front reversed.
  const auto update = [&](TEdge Edge) {
    for (size_t j = 0; j < front.size(); ++j)
      if (front[j] == Edge) {
        TArrayHelper<TEdge>::DeleteElem(front, int32_t(j));
        return;
      }
    Edge.Flip();
    TArrayHelper<TEdge>::AddElemToArray(front, Edge, -1);
  };
  while (!front.empty()) {
    size_t chosen = 0;
    for (size_t j = 1; j < front.size(); ++j) {
      const TPoint2D& first = front[j].GetPoint1();
      const TPoint2D& chosenFirst = front[chosen].GetPoint1();
      if (!(first < chosenFirst) && !(first > chosenFirst) && front[j].GetPoint2() < front[chosen].GetPoint2())
        chosen = j;
    }
    const TEdge e = front[chosen];
    TArrayHelper<TEdge>::DeleteElem(front, int32_t(chosen));
    const int32_t mate = PlainMate(e.Point1ID, e.Point2ID);
    if (mate < 0) continue;
    if (int64_t(FTris.size()) >= 2 * int64_t(FN))
      throw ECEInvalidValue("TTriangulatorDelaunay_Incremental.Calc: TriangleCount");
    update(TEdge::Make(points, mate, e.Point1ID));
    update(TEdge::Make(points, e.Point2ID, mate));
    AddTriangle(e.Point1ID, mate, e.Point2ID);
  }
  return std::move(FTris);
}

// ---- Grid search ----

void TDelaunayBuilder::BuildGrid() {
  std::vector<TGridBox> places;
  places.reserve(FP.size());
  for (const TPoint2D& p : FP) places.push_back(TGridBox::OfPoint(p.X, p.Y));
  FPointGrid.Build(places);
  FTriangleGrid = FPointGrid;
  FTriangleGrid.ClearItems();
  FCell = FPointGrid.TopCell();
}

TGridBox TDelaunayBuilder::BoxOf(const TTriIndices& T) const {
  const TPoint2D& a = FP[size_t(T.A)];
  const TPoint2D& b = FP[size_t(T.B)];
  const TPoint2D& c = FP[size_t(T.C)];
  return {std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}), std::max({a.Y, b.Y, c.Y})};
}

// Whether T crosses a triangle found so far: only triangles whose boxes come near T's box can. The margin
// keeps nearly touching ones in.
bool TDelaunayBuilder::GridCrosses(const TTriIndices& T) {
  const TGridBox box = BoxOf(T);
  const double margin = 1e-6 * (box.XMax - box.XMin + box.YMax - box.YMin + FCell);
  // Whether any crosses does not depend on the order of the answers.
  FTriangleGrid.QueryUnordered(box.Widened(margin), FIds);
  for (const int32_t index : FIds) {
    const TTriIndices& old = FTris[size_t(index)];
    if (!BoxOf(old).Widened(margin).Meets(box)) continue;
    if (trianglesCross<true>(FP, T, old)) return true;
  }
  return false;
}

// False only when no point lies to the right of A->B by the exact side: every vertex of the exact convex hull lies
// on the left or on the line. Coordinates beyond the exact tests' range never rule the right side out.
bool TDelaunayBuilder::HullHasRightPoint(const TPoint2D& A, const TPoint2D& B) {
  if (!FIsHullBuilt) {
    FIsHullBuilt = true;
    FIsHullExact = isExactlyTestable(FP);
    std::vector<int32_t> order(static_cast<size_t>(FN));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
      const TPoint2D& p = FP[size_t(i)];
      const TPoint2D& q = FP[size_t(j)];
      return p.X < q.X || (p.X == q.X && p.Y < q.Y);
    });
    // Monotone chain that keeps collinear points (only strict right turns are dropped).
    for (int pass = 0; pass < 2 && FIsHullExact; ++pass) {
      const size_t base = FHull.size();
      for (const int32_t i : order) {
        while (FHull.size() >= base + 2 &&
               exactOrient(FP[size_t(FHull[FHull.size() - 2])], FP[size_t(FHull.back())], FP[size_t(i)]) < 0)
          FHull.pop_back();
        FHull.push_back(i);
      }
      std::reverse(order.begin(), order.end());
    }
  }
  if (!FIsHullExact) return true;
  for (const int32_t v : FHull)
    if (exactOrient(A, B, FP[size_t(v)]) < 0) return true;
  return false;
}

int32_t TDelaunayBuilder::GridMate(int32_t IA, int32_t IB, int32_t Hint) {
  const TPoint2D a = FP[size_t(IA)];
  const TPoint2D b = FP[size_t(IB)];
  std::vector<TCandidate>& found = FFound;
  found.clear();
  const auto consider = [&](const TGridBox& Box, double doneBelow) {
    // The candidates are put in order of their parameters and indices below (and only the least matters
    // before that), so the order of the answers does not matter.
    FPointGrid.QueryUnordered(Box, FIds);
    for (const int32_t i : FIds) {
      const TPoint2D& p = FP[size_t(i)];
      if (classifyInLine(p, a, b, FNoise) != pblpRight) continue;
      double t;
      if (!mateParameterInLine(a, b, p, t) || !std::isfinite(t) || t <= doneBelow) continue;
      found.push_back(TCandidate{t, i});
    }
  };
  const TGridBox& bounds = FPointGrid.Bounds();
  const auto coversAll = [&](const TGridBox& Box) {
    return Box.XMin <= bounds.XMin && Box.YMin <= bounds.YMin && Box.XMax >= bounds.XMax && Box.YMax >= bounds.YMax;
  };

  // A first candidate: squares around the edge's midpoint, from the cell there, doubled until one is found and
  // once more after that. The search below finds the same mate from any candidate, so a hint (a candidate
  // itself) stands for the squares: for all of them when the second square holds it, else for those after the
  // second (the first two still decide whether the hull is asked).
  const TPoint2D middle = (a + b) * 0.5;
  double half = 0.5 * FPointGrid.CellAt(middle.X, middle.Y);
  TCandidate hint{0, Hint};
  const bool isHinted = Hint >= 0 && classifyInLine(FP[size_t(Hint)], a, b, FNoise) == pblpRight &&
                        mateParameterInLine(a, b, FP[size_t(Hint)], hint.T) && std::isfinite(hint.T);
  const bool isHintNear = isHinted && std::fabs(FP[size_t(Hint)].X - middle.X) <= 2 * half &&
                          std::fabs(FP[size_t(Hint)].Y - middle.Y) <= 2 * half;
  int32_t firstStep = -1;
  if (isHintNear) found.push_back(hint);
  for (int32_t step = 0; !isHintNear; ++step) {
    const TGridBox square{middle.X - half, middle.Y - half, middle.X + half, middle.Y + half};
    found.clear();
    consider(square, -kMaxDouble);
    if (!found.empty() && firstStep < 0) firstStep = step;
    if ((firstStep >= 0 && step >= firstStep + 1) || coversAll(square) || !std::isfinite(half)) break;
    if (found.empty() && step == 1 && !HullHasRightPoint(a, b)) return -1;
    if (found.empty() && step == 1 && isHinted) {
      found.push_back(hint);
      break;
    }
    half *= 2;
  }
  if (found.empty()) return -1;

  // Every candidate whose circle is at most as large as the one of parameter T lies in the part of that circle
  // to the right of the edge. The candidates are taken in clusters of parameters that no comparison at the
  // default resolution can tell apart from each other in a chain; between clusters every comparison is clear.
  // The plain scan's choice is then the first cluster's scan in index order, or, when all of that cluster's
  // triangles cross earlier ones, the next cluster's.
  double tLow = found[0].T;
  for (const TCandidate& c : found) tLow = std::min(tLow, c.T);
  double delta = 1e-6 * (1 + std::fabs(tLow));
  double doneBelow = -kMaxDouble;
  const TPoint2D v = b - a;
  const TPoint2D n{v.Y, -v.X};
  const TPoint2D f1 = (a + b) * 0.5 - 0.5 * n;
  std::vector<TCandidate>& cluster = FCluster;
  while (true) {
    const double T = tLow + delta;
    const TPoint2D centre = f1 + T * n;
    const double radius = (centre - a).Length();
    double x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
    const double sideMargin = 1e-9 * (std::fabs(v.X) + std::fabs(v.Y)) * (radius + FCell);
    for (const TPoint2D& q : {centre + TPoint2D{radius, 0}, centre - TPoint2D{radius, 0},
                              centre + TPoint2D{0, radius}, centre - TPoint2D{0, radius}}) {
      if (v.X * (q.Y - a.Y) - (q.X - a.X) * v.Y > sideMargin) continue;
      x0 = std::min(x0, q.X);
      x1 = std::max(x1, q.X);
      y0 = std::min(y0, q.Y);
      y1 = std::max(y1, q.Y);
    }
    const double margin = 1e-7 * ((std::fabs(v.X) + std::fabs(v.Y)) + FCell);
    x0 -= margin;
    y0 -= margin;
    x1 += margin;
    y1 += margin;
    const TGridBox circleBox{x0, y0, x1, y1};
    const bool isAllCovered = !std::isfinite(radius) || coversAll(circleBox);
    found.clear();
    consider(isAllCovered ? TGridBox{-kMaxDouble, -kMaxDouble, kMaxDouble, kMaxDouble} : circleBox, doneBelow);
    std::sort(found.begin(), found.end(),
              [](const TCandidate& p, const TCandidate& q) { return p.T < q.T || (p.T == q.T && p.Index < q.Index); });

    size_t start = 0;
    while (start < found.size()) {
      size_t end = start + 1;
      double maxAbs = std::fabs(found[start].T);
      while (end < found.size()) {
        const double u = found[end - 1].T, w = found[end].T;
        maxAbs = std::max(maxAbs, std::fabs(u));
        if (w - u > 4e-12 * std::max({1.0, maxAbs, std::fabs(w)})) break;
        ++end;
      }
      const double last = found[end - 1].T;
      maxAbs = std::max(maxAbs, std::fabs(last));
      const bool isSeparated = end < found.size() || isAllCovered ||
                               T - last > 4e-12 * std::max(1.0, maxAbs) + 1e-9 * (1 + std::fabs(T));
      const bool isCovered = isAllCovered || T - last > 4e-12 * std::max(1.0, maxAbs) + 1e-9 * (1 + std::fabs(T));
      if (!isSeparated || !isCovered) break;
      cluster.assign(found.begin() + std::ptrdiff_t(start), found.begin() + std::ptrdiff_t(end));
      std::sort(cluster.begin(), cluster.end(), [](const TCandidate& p, const TCandidate& q) { return p.Index < q.Index; });
      double best = kMaxDouble;
      int32_t mate = -1;
      for (const TCandidate& c : cluster) {
        if (compareValue(c.T, best) != -1) continue;
        if (GridCrosses(TTriIndices{c.Index, IA, IB})) continue;
        mate = c.Index;
        best = c.T;
      }
      if (mate >= 0) return mate;
      doneBelow = last;
      start = end;
    }
    if (isAllCovered) return -1;
    delta *= 16;
  }
}

std::vector<TTriIndices> TDelaunayBuilder::RunGrid() {
  BuildGrid();
  // A Delaunay mesh of the points tells each edge where its mate most likely is.
  TDelaunayMesh guide;
  const bool isGuided = FIsGuided && isExactlyTestable(FP) && guide.Build(FP);
  // The live front entries that start at a point, in front order: a list through Next from firstOf to lastOf
  // (a point starts only a few live entries at a time, so lists beat a vector per point).
  struct TFrontEdge {
    int32_t P1, P2;
    int32_t Next;
    bool IsAlive;
  };
  std::vector<TFrontEdge> front;
  front.reserve(3 * size_t(FN) + 8);
  std::vector<int32_t> firstOf(size_t(FN), -1), lastOf(size_t(FN), -1);
  size_t head = 0;
  size_t alive = 0;
  const auto append = [&](int32_t p1, int32_t p2) {
    const int32_t entry = int32_t(front.size());
    front.push_back(TFrontEdge{p1, p2, -1, true});
    if (lastOf[size_t(p1)] < 0)
      firstOf[size_t(p1)] = entry;
    else
      front[size_t(lastOf[size_t(p1)])].Next = entry;
    lastOf[size_t(p1)] = entry;
    ++alive;
  };
  const auto remove = [&](int32_t entry) {
    TFrontEdge& e = front[size_t(entry)];
    e.IsAlive = false;
    int32_t before = -1;
    for (int32_t k = firstOf[size_t(e.P1)]; k != entry; k = front[size_t(k)].Next) before = k;
    (before < 0 ? firstOf[size_t(e.P1)] : front[size_t(before)].Next) = e.Next;
    if (lastOf[size_t(e.P1)] == entry) lastOf[size_t(e.P1)] = before;
    --alive;
  };
  const auto update = [&](int32_t p1, int32_t p2) {
    for (int32_t entry = firstOf[size_t(p1)]; entry >= 0; entry = front[size_t(entry)].Next)
      if (front[size_t(entry)].P2 == p2) {
        remove(entry);
        return;
      }
    append(p2, p1);
  };
  append(0, FFirstEdgeEnd);
  while (alive > 0) {
    while (!front[head].IsAlive) ++head;
    // Among the live entries that start where the first one starts, the first with the smallest second point.
    int32_t chosen = int32_t(head);
    for (int32_t entry = firstOf[size_t(front[head].P1)]; entry >= 0; entry = front[size_t(entry)].Next)
      if (entry != chosen && FP[size_t(front[size_t(entry)].P2)] < FP[size_t(front[size_t(chosen)].P2)])
        chosen = entry;
    const TFrontEdge e = front[size_t(chosen)];
    remove(chosen);
    const int32_t mate = GridMate(e.P1, e.P2, isGuided ? guide.ApexRightOf(e.P1, e.P2) : -1);
    if (mate < 0) continue;
    if (int64_t(FTris.size()) >= 2 * int64_t(FN))
      throw ECEInvalidValue("TTriangulatorDelaunay_Incremental.Calc: TriangleCount");
    update(mate, e.P1);
    update(e.P2, mate);
    AddTriangle(e.P1, mate, e.P2);
    FTriangleGrid.Insert(int32_t(FTris.size()) - 1, BoxOf(FTris.back()));
  }
  return std::move(FTris);
}

// Whether the triangles leave out a point of P that is not one place with a point of theirs among objects of the
// set's extent (the search, as the plain one, may pass over a point that near another); no triangle at all (points
// on one line) misses nothing.
bool missesAPoint(const std::vector<TTriIndices>& Tris, const std::vector<TPoint2D>& P) {
  if (Tris.empty()) return false;
  std::vector<bool> isUsed(P.size(), false);
  for (const TTriIndices& t : Tris) isUsed[size_t(t.A)] = isUsed[size_t(t.B)] = isUsed[size_t(t.C)] = true;
  if (std::find(isUsed.begin(), isUsed.end(), false) == isUsed.end()) return false;
  double xMin = P[0].X, xMax = P[0].X, yMin = P[0].Y, yMax = P[0].Y, largest = 0;
  std::vector<int32_t> byX;
  for (size_t i = 0; i < P.size(); ++i) {
    xMin = std::min(xMin, P[i].X), xMax = std::max(xMax, P[i].X);
    yMin = std::min(yMin, P[i].Y), yMax = std::max(yMax, P[i].Y);
    largest = std::max({largest, std::fabs(P[i].X), std::fabs(P[i].Y)});
    if (isUsed[i]) byX.push_back(int32_t(i));
  }
  const double extent = std::max(xMax - xMin, yMax - yMin);
  // The window by X holds every point that the rule can call the same place.
  const double window = GeoTolerance(extent, largest);
  std::sort(byX.begin(), byX.end(), [&](int32_t a, int32_t b) { return P[size_t(a)].X < P[size_t(b)].X; });
  const auto point = [&](size_t i) { return TLPoint::Make(P[i].X, P[i].Y); };
  for (size_t q = 0; q < P.size(); ++q) {
    if (isUsed[q]) continue;
    auto it = std::lower_bound(byX.begin(), byX.end(), P[q].X - window,
                               [&](int32_t i, double x) { return P[size_t(i)].X < x; });
    bool isBeside = false;
    for (; it != byX.end() && P[size_t(*it)].X <= P[q].X + window && !isBeside; ++it)
      isBeside = IsSamePlace(point(size_t(*it)), point(q), extent, largest);
    if (!isBeside) return true;
  }
  return false;
}

// The first of each set of equal points, in the caller's order, with its index there.
void distinctPoints(const std::vector<TPoint2D>& Points, std::vector<int32_t>& Original,
                    std::vector<TPoint2D>& Distinct) {
  const std::vector<int32_t> first = FirstOfEqualPoints(Points);
  for (int32_t i = 0; i < int32_t(Points.size()); ++i)
    if (first[size_t(i)] == i) {
      Original.push_back(i);
      Distinct.push_back(Points[size_t(i)]);
    }
}

}  // namespace

void TTriangulatorDelaunay_Incremental::Calc() {
  const std::vector<TPoint2D>& points = PointList();
  const int32_t n = int32_t(points.size());
  FTriangles.clear();
  FTriangleCount = 0;
  if (n <= 2) return;
  if (n == 3) {
    FTriangles.push_back(TTriangle::Make(points[0], points[1], points[2]));
    FTriangleCount = 1;
    return;
  }
  // The grid search runs on the distinct points (the first of equal points stands for them all) and its
  // triangles are given back in the caller's indices; the plain search runs on all points.
  const bool isGrid = !IsPlainSearch() && isGridSearchable(points);
  std::vector<int32_t> original;  // index of the calculation -> the caller's index
  std::vector<TPoint2D> p;
  if (isGrid) {
    distinctPoints(points, original, p);
    if (p.size() < 3) return;
  } else {
    original.resize(size_t(n));
    std::iota(original.begin(), original.end(), 0);
    p = points;
  }
  // The calculation runs on a copy with the smallest point moved to index 0, so that the caller's array is
  // never changed, not even when the calculation fails.
  const int32_t count = int32_t(p.size());
  int32_t m = 0;
  for (int32_t i = 1; i < count; ++i)
    if (p[size_t(i)] < p[size_t(m)]) m = i;
  std::swap(p[0], p[size_t(m)]);
  std::swap(original[0], original[size_t(m)]);
  FSwapPointIndex = original[0];
  // The first edge runs from the smallest point so that no point lies to its left.
  const double noise = noiseOf(p);
  int32_t k = 1;
  for (int32_t i = 2; i < count; ++i) {
    const TPointByLinePosition position = classify(p[size_t(i)], p[0], p[size_t(k)], noise);
    if (position == pblpLeft || position == pblpBetween) k = i;
  }
  // The search takes near-collinear points by a tolerance, and a row of points turned off the axes, or drawn at
  // the site and taken relative to a point of it, is straight only up to rounding: on a grid so turned the search
  // passed over points of its rows (a tenth of a 15 × 9 grid turned 30°) or ran on past its triangle bound.
  // The exact mesh of the same points then stands for it: every point in, flat triangles along such rows left
  // to the caller. Points passed over beside a point that was taken (nearer than the rounding of the set) are
  // not missed.
  const std::vector<TPoint2D> exactInput = p;
  TDelaunayBuilder builder(std::move(p), k, noise, IsMeshGuided());
  std::vector<TTriIndices> tris;
  bool hasFailed = false;
  try {
    tris = isGrid ? builder.RunGrid() : builder.RunPlain();
  } catch (const ECEInvalidValue&) {
    if (!isGrid) throw;
    hasFailed = true;
  }
  if (isGrid && (hasFailed || missesAPoint(tris, exactInput))) {
    TDelaunayMesh mesh;
    if (isExactlyTestable(exactInput) && mesh.Build(exactInput)) {
      tris.clear();
      for (const std::vector<int32_t>& t : mesh.Triangles()) tris.push_back(TTriIndices{t[0], t[1], t[2]});
    } else if (hasFailed) {
      throw ECEInvalidValue("TTriangulatorDelaunay_Incremental.Calc: TriangleCount");
    }
  }
  FTriangles.reserve(tris.size());
  for (const TTriIndices& t : tris)
    FTriangles.push_back(TTriangle::Make(FPoints, original[size_t(t.A)], original[size_t(t.B)], original[size_t(t.C)]));
  FTriangleCount = int32_t(FTriangles.size());
}

void TTriangulatorDelaunay_Exact::Calc() {
  const std::vector<TPoint2D>& points = PointList();
  const int32_t n = int32_t(points.size());
  FTriangles.clear();
  FIsStopped = false;
  if (n <= 2) return;
  if (n == 3) {
    FTriangles.push_back(TTriangle::Make(points[0], points[1], points[2]));
    return;
  }
  if (!isGridSearchable(points) || !isExactlyTestable(points)) {
    TTriangulatorDelaunay_Incremental search(FPoints);
    FTriangles = search.GetTriangles();
    return;
  }
  std::vector<int32_t> original;  // index of the mesh -> the caller's index
  std::vector<TPoint2D> p;
  distinctPoints(points, original, p);
  if (p.size() < 3) return;
  TDelaunayMesh mesh;
  if (!mesh.Build(p, FStop)) {
    if (mesh.IsStopped()) {
      FIsStopped = true;
      FIsLeftStale = true;
    }
    // Otherwise the points lie on one line: no triangle.
    return;
  }
  mesh.SettleTies(CircleTieShare, FTieAxis);
  std::vector<std::vector<int32_t>> tris = mesh.Triangles();
  const auto before = [&](int32_t A, int32_t B) { return TieFirst(p[size_t(A)], p[size_t(B)], FTieAxis); };
  for (std::vector<int32_t>& t : tris) {
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (before(t[size_t(i)], t[size_t(k)])) k = i;
    std::rotate(t.begin(), t.begin() + k, t.end());
  }
  std::sort(tris.begin(), tris.end(), [&](const std::vector<int32_t>& A, const std::vector<int32_t>& B) {
    for (size_t i = 0; i < 3; ++i)
      if (A[i] != B[i]) return before(A[i], B[i]);
    return false;
  });
  FTriangles.reserve(tris.size());
  for (const std::vector<int32_t>& t : tris)
    FTriangles.push_back(TTriangle::Make(FPoints, original[size_t(t[0])], original[size_t(t[1])], original[size_t(t[2])]));
}

}  // namespace common
