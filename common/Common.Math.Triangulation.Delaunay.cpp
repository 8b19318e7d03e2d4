#include "Common.Math.Triangulation.Delaunay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "Common.Helper.Arrays.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// The largest Double: no circle found yet.
constexpr double kMaxDouble = 1.7976931348623157e308;
// Coordinates beyond this are searched the plain way (the grid arithmetic must not overflow).
constexpr double kMaxGridCoordinate = 1e100;

// A triangle as (edge's first point, mate, edge's second point), counter-clockwise.
struct TTriIndices {
  int32_t A, B, C;
};

// Where the perpendicular bisector of A->B (turned clockwise, so pointing to the right side) meets that of
// B->P: the centre of the circle through A, B and P is at parameter t of the first.
bool mateParameter(const TPoint2D& A, const TPoint2D& B, const TPoint2D& P, double& t) {
  TEdge f = TEdge::Make(A, B);
  f.Rotate90DegClockwise();
  TEdge g = TEdge::Make(B, P);
  g.Rotate90DegClockwise();
  return f.Intersect(g, t) == itSkew;
}

// Segments P1-P2 and Q1-Q2 cross (ends included) when each line meets the other segment.
bool segmentsCross(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& Q1, const TPoint2D& Q2) {
  const TEdge e1 = TEdge::Make(P1, P2);
  const TEdge e2 = TEdge::Make(Q1, Q2);
  double t1 = 0, t2 = 0;
  if (e1.Intersect(e2, t1) != itSkew || e2.Intersect(e1, t2) != itSkew) return false;
  return t1 >= 0 && t1 <= 1 && t2 >= 0 && t2 <= 1;
}

// The candidate triangle T = (i, a, b) crosses the triangle O when an edge of one crosses an edge of the
// other; pairs of edges with a common corner do not count.
bool trianglesCross(const std::vector<TPoint2D>& P, const TTriIndices& T, const TTriIndices& O) {
  const int32_t t[3] = {T.A, T.B, T.C};
  const int32_t o[3] = {O.A, O.B, O.C};
  for (int i = 0; i < 3; ++i) {
    const int32_t t1 = t[i], t2 = t[(i + 1) % 3];
    for (int j = 0; j < 3; ++j) {
      const int32_t o1 = o[j], o2 = o[(j + 1) % 3];
      if (t1 == o1 || t1 == o2 || t2 == o1 || t2 == o2) continue;
      if (segmentsCross(P[size_t(t1)], P[size_t(t2)], P[size_t(o1)], P[size_t(o2)])) return true;
    }
  }
  return false;
}

// The grid search needs finite coordinates and points that are pairwise distinct at the default resolution
// (then an edge's equality by points is equality by indices).
bool isGridSearchable(const std::vector<TPoint2D>& P) {
  for (const TPoint2D& p : P)
    if (!(std::fabs(p.X) <= kMaxGridCoordinate) || !(std::fabs(p.Y) <= kMaxGridCoordinate)) return false;
  std::vector<int32_t> order(P.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) { return P[size_t(i)].X < P[size_t(j)].X; });
  for (size_t i = 0; i < order.size(); ++i) {
    const TPoint2D& p = P[size_t(order[i])];
    for (size_t j = i + 1; j < order.size(); ++j) {
      const TPoint2D& q = P[size_t(order[j])];
      // Beyond this, X can no longer be equal at the default resolution.
      if (q.X - p.X > 2e-12 * std::max({1.0, std::fabs(p.X), std::fabs(q.X)})) break;
      if (p.IsEqual(q)) return false;
    }
  }
  return true;
}

// One calculation over the points in internal order (the smallest point at index 0).
class TDelaunayBuilder {
 public:
  TDelaunayBuilder(std::vector<TPoint2D> Points, int32_t FirstEdgeEnd)
      : FP(std::move(Points)), FN(int32_t(FP.size())), FFirstEdgeEnd(FirstEdgeEnd) {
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

  // Grid search.
  void BuildGrid();
  void CellOf(double X, double Y, int32_t& CX, int32_t& CY) const;
  int32_t GridMate(int32_t IA, int32_t IB);
  bool GridCrosses(const TTriIndices& T);
  void AddToTriangleGrid(int32_t Index);
  // A triangle's box and the cells of its corners.
  struct TBox {
    double X0, Y0, X1, Y1;
    int32_t CX0, CY0, CX1, CY1;
  };
  TBox BoxOf(const TTriIndices& T) const;
  bool HullHasRightPoint(const TPoint2D& A, const TPoint2D& B);
  template <class Visit>
  void VisitRect(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Visit&& Visit_);

  std::vector<TPoint2D> FP;
  int32_t FN;
  int32_t FFirstEdgeEnd;
  std::vector<TTriIndices> FTris;

  double FMinX = 0, FMinY = 0, FCell = 1;
  int32_t FNX = 1, FNY = 1;
  std::vector<int32_t> FCellStart, FCellPoints;      // points per cell (compressed rows)
  std::vector<std::vector<int32_t>> FCellTriangles;  // triangles whose box meets the cell
  std::vector<uint32_t> FTriangleStamp;
  uint32_t FStamp = 0;
  bool FIsHullBuilt = false;
  std::vector<int32_t> FHull;
};

int32_t TDelaunayBuilder::PlainMate(int32_t IA, int32_t IB) const {
  const TPoint2D& a = FP[size_t(IA)];
  const TPoint2D& b = FP[size_t(IB)];
  double best = kMaxDouble;
  int32_t mate = -1;
  for (int32_t i = 0; i < FN; ++i) {
    const TPoint2D& p = FP[size_t(i)];
    if (p.ClassifyByLine(a, b) != pblpRight) continue;
    double t;
    if (!mateParameter(a, b, p, t)) continue;
    if (compareValue(t, best) != -1) continue;
    const TTriIndices candidate{i, IA, IB};
    bool crosses = false;
    for (const TTriIndices& old : FTris)
      if (trianglesCross(FP, candidate, old)) {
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
  double maxX = FP[0].X, maxY = FP[0].Y;
  FMinX = FP[0].X;
  FMinY = FP[0].Y;
  for (const TPoint2D& p : FP) {
    FMinX = std::min(FMinX, p.X);
    FMinY = std::min(FMinY, p.Y);
    maxX = std::max(maxX, p.X);
    maxY = std::max(maxY, p.Y);
  }
  const double w = maxX - FMinX, h = maxY - FMinY;
  // About two points per cell, and never more than a few cells per point however flat the set is.
  const double half = std::max(1.0, FN / 2.0);
  FCell = std::max(std::sqrt(w * h / half), std::max(w, h) / (2.0 * FN));
  FNX = int32_t(std::min(w / FCell, 4.0 * FN)) + 1;
  FNY = int32_t(std::min(h / FCell, 4.0 * FN)) + 1;
  const size_t cells = size_t(FNX) * size_t(FNY);
  FCellStart.assign(cells + 1, 0);
  std::vector<int32_t> cellOf(static_cast<size_t>(FN));
  for (int32_t i = 0; i < FN; ++i) {
    int32_t cx, cy;
    CellOf(FP[size_t(i)].X, FP[size_t(i)].Y, cx, cy);
    cellOf[size_t(i)] = cy * FNX + cx;
    ++FCellStart[size_t(cellOf[size_t(i)]) + 1];
  }
  for (size_t c = 0; c < cells; ++c) FCellStart[c + 1] += FCellStart[c];
  FCellPoints.assign(size_t(FN), 0);
  std::vector<int32_t> fill(FCellStart.begin(), FCellStart.end() - 1);
  for (int32_t i = 0; i < FN; ++i) FCellPoints[size_t(fill[size_t(cellOf[size_t(i)])]++)] = i;
  FCellTriangles.assign(cells, {});
  FTriangleStamp.assign(2 * size_t(FN), 0);
}

void TDelaunayBuilder::CellOf(double X, double Y, int32_t& CX, int32_t& CY) const {
  const double fx = std::floor((X - FMinX) / FCell), fy = std::floor((Y - FMinY) / FCell);
  CX = fx < 0 ? 0 : (fx >= FNX ? FNX - 1 : int32_t(fx));
  CY = fy < 0 ? 0 : (fy >= FNY ? FNY - 1 : int32_t(fy));
}

template <class Visit>
void TDelaunayBuilder::VisitRect(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Visit&& Visit_) {
  for (int32_t cy = std::max(Y0, 0); cy <= std::min(Y1, FNY - 1); ++cy)
    for (int32_t cx = std::max(X0, 0); cx <= std::min(X1, FNX - 1); ++cx) Visit_(cy * FNX + cx);
}

TDelaunayBuilder::TBox TDelaunayBuilder::BoxOf(const TTriIndices& T) const {
  const TPoint2D& a = FP[size_t(T.A)];
  const TPoint2D& b = FP[size_t(T.B)];
  const TPoint2D& c = FP[size_t(T.C)];
  TBox box{std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}),
           std::max({a.Y, b.Y, c.Y}), 0, 0, 0, 0};
  CellOf(box.X0, box.Y0, box.CX0, box.CY0);
  CellOf(box.X1, box.Y1, box.CX1, box.CY1);
  return box;
}

void TDelaunayBuilder::AddToTriangleGrid(int32_t Index) {
  const TBox box = BoxOf(FTris[size_t(Index)]);
  VisitRect(box.CX0, box.CY0, box.CX1, box.CY1, [&](int32_t cell) { FCellTriangles[size_t(cell)].push_back(Index); });
}

// Whether T crosses a triangle found so far: only triangles whose boxes come near T's box can.
bool TDelaunayBuilder::GridCrosses(const TTriIndices& T) {
  const TBox box = BoxOf(T);
  if (++FStamp == 0) {
    std::fill(FTriangleStamp.begin(), FTriangleStamp.end(), 0);
    FStamp = 1;
  }
  bool crosses = false;
  // Triangles whose boxes are clearly apart cannot cross; the margin keeps nearly touching ones in, and one
  // cell around the box as well.
  const double margin = 1e-6 * (box.X1 - box.X0 + box.Y1 - box.Y0 + FCell);
  VisitRect(box.CX0 - 1, box.CY0 - 1, box.CX1 + 1, box.CY1 + 1, [&](int32_t cell) {
    if (crosses) return;
    for (const int32_t index : FCellTriangles[size_t(cell)]) {
      if (FTriangleStamp[size_t(index)] == FStamp) continue;
      FTriangleStamp[size_t(index)] = FStamp;
      const TTriIndices& old = FTris[size_t(index)];
      const TBox oldBox = BoxOf(old);
      if (oldBox.X1 < box.X0 - margin || oldBox.X0 > box.X1 + margin || oldBox.Y1 < box.Y0 - margin ||
          oldBox.Y0 > box.Y1 + margin)
        continue;
      if (trianglesCross(FP, T, old)) {
        crosses = true;
        return;
      }
    }
  });
  return crosses;
}

// False only when no point can lie to the right of A->B: every vertex of the convex hull lies clearly on the
// left or on the line.
bool TDelaunayBuilder::HullHasRightPoint(const TPoint2D& A, const TPoint2D& B) {
  if (!FIsHullBuilt) {
    FIsHullBuilt = true;
    std::vector<int32_t> order(static_cast<size_t>(FN));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
      const TPoint2D& p = FP[size_t(i)];
      const TPoint2D& q = FP[size_t(j)];
      return p.X < q.X || (p.X == q.X && p.Y < q.Y);
    });
    // Monotone chain that keeps collinear points (only strict right turns are dropped).
    const auto cross = [&](int32_t o, int32_t a, int32_t b) {
      const TPoint2D& po = FP[size_t(o)];
      return (FP[size_t(a)].X - po.X) * (FP[size_t(b)].Y - po.Y) - (FP[size_t(a)].Y - po.Y) * (FP[size_t(b)].X - po.X);
    };
    for (int pass = 0; pass < 2; ++pass) {
      const size_t base = FHull.size();
      for (const int32_t i : order) {
        while (FHull.size() >= base + 2 && cross(FHull[FHull.size() - 2], FHull.back(), i) < 0) FHull.pop_back();
        FHull.push_back(i);
      }
      std::reverse(order.begin(), order.end());
    }
  }
  const TPoint2D a = B - A;
  for (const int32_t v : FHull) {
    const TPoint2D b = FP[size_t(v)] - A;
    const double s = a.X * b.Y - b.X * a.Y;
    const double margin = 1e-12 * (std::fabs(a.X) + std::fabs(a.Y)) * (std::fabs(b.X) + std::fabs(b.Y));
    if (s < -1e-10 + margin) return true;
  }
  return false;
}

int32_t TDelaunayBuilder::GridMate(int32_t IA, int32_t IB) {
  const TPoint2D a = FP[size_t(IA)];
  const TPoint2D b = FP[size_t(IB)];
  struct TCandidate {
    double T;
    int32_t Index;
  };
  std::vector<TCandidate> found;
  const auto consider = [&](int32_t cell, double doneBelow) {
    for (int32_t k = FCellStart[size_t(cell)]; k < FCellStart[size_t(cell) + 1]; ++k) {
      const int32_t i = FCellPoints[size_t(k)];
      const TPoint2D& p = FP[size_t(i)];
      if (p.ClassifyByLine(a, b) != pblpRight) continue;
      double t;
      if (!mateParameter(a, b, p, t) || !std::isfinite(t) || t <= doneBelow) continue;
      found.push_back(TCandidate{t, i});
    }
  };

  // A first candidate: rings of cells around the edge's midpoint, one more ring after the first find.
  int32_t mx, my;
  CellOf((a.X + b.X) / 2, (a.Y + b.Y) / 2, mx, my);
  const int32_t maxRing = std::max({mx, FNX - 1 - mx, my, FNY - 1 - my});
  int32_t firstRing = -1;
  for (int32_t r = 0; r <= maxRing; ++r) {
    const auto ringCell = [&](int32_t cx, int32_t cy) {
      if (cx >= 0 && cx < FNX && cy >= 0 && cy < FNY) consider(cy * FNX + cx, -kMaxDouble);
    };
    if (r == 0) {
      ringCell(mx, my);
    } else {
      for (int32_t d = -r; d <= r; ++d) {
        ringCell(mx + d, my - r);
        ringCell(mx + d, my + r);
      }
      for (int32_t d = -r + 1; d <= r - 1; ++d) {
        ringCell(mx - r, my + d);
        ringCell(mx + r, my + d);
      }
    }
    if (!found.empty() && firstRing < 0) firstRing = r;
    if (firstRing >= 0 && r >= firstRing + 1) break;
    if (found.empty() && r == 1 && !HullHasRightPoint(a, b)) return -1;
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
  std::vector<TCandidate> cluster;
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
    const bool isAllCovered =
        !std::isfinite(radius) || (x0 <= FMinX && y0 <= FMinY && x1 >= FMinX + FNX * FCell && y1 >= FMinY + FNY * FCell);
    int32_t cx0 = 0, cy0 = 0, cx1 = FNX - 1, cy1 = FNY - 1;
    if (!isAllCovered) {
      CellOf(x0, y0, cx0, cy0);
      CellOf(x1, y1, cx1, cy1);
    }
    found.clear();
    VisitRect(cx0, cy0, cx1, cy1, [&](int32_t cell) { consider(cell, doneBelow); });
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
  struct TFrontEdge {
    int32_t P1, P2;
    bool IsAlive;
  };
  std::vector<TFrontEdge> front;
  std::vector<std::vector<int32_t>> byStart(static_cast<size_t>(FN));  // live front entries by first point, in front order
  size_t head = 0;
  size_t alive = 0;
  const auto append = [&](int32_t p1, int32_t p2) {
    byStart[size_t(p1)].push_back(int32_t(front.size()));
    front.push_back(TFrontEdge{p1, p2, true});
    ++alive;
  };
  const auto remove = [&](int32_t entry) {
    front[size_t(entry)].IsAlive = false;
    auto& list = byStart[size_t(front[size_t(entry)].P1)];
    list.erase(std::find(list.begin(), list.end(), entry));
    --alive;
  };
  const auto update = [&](int32_t p1, int32_t p2) {
    for (const int32_t entry : byStart[size_t(p1)])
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
    const auto& sameStart = byStart[size_t(front[head].P1)];
    int32_t chosen = int32_t(head);
    for (const int32_t entry : sameStart)
      if (entry != chosen && FP[size_t(front[size_t(entry)].P2)] < FP[size_t(front[size_t(chosen)].P2)])
        chosen = entry;
    const TFrontEdge e = front[size_t(chosen)];
    remove(chosen);
    const int32_t mate = GridMate(e.P1, e.P2);
    if (mate < 0) continue;
    if (int64_t(FTris.size()) >= 2 * int64_t(FN))
      throw ECEInvalidValue("TTriangulatorDelaunay_Incremental.Calc: TriangleCount");
    update(mate, e.P1);
    update(e.P2, mate);
    AddTriangle(e.P1, mate, e.P2);
    AddToTriangleGrid(int32_t(FTris.size()) - 1);
  }
  return std::move(FTris);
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
  // The calculation runs on a copy with the smallest point moved to index 0, so that the caller's array is
  // never changed, not even when the calculation fails.
  std::vector<TPoint2D> p = points;
  int32_t m = 0;
  for (int32_t i = 1; i < n; ++i)
    if (p[size_t(i)] < p[size_t(m)]) m = i;
  std::swap(p[0], p[size_t(m)]);
  FSwapPointIndex = m;
  // The first edge runs from the smallest point so that no point lies to its left.
  int32_t k = 1;
  for (int32_t i = 2; i < n; ++i) {
    const TPointByLinePosition position = p[size_t(i)].ClassifyByLine(p[0], p[size_t(k)]);
    if (position == pblpLeft || position == pblpBetween) k = i;
  }
  const bool isGrid = !FIsPlainSearch && isGridSearchable(p);
  TDelaunayBuilder builder(std::move(p), k);
  const std::vector<TTriIndices> tris = isGrid ? builder.RunGrid() : builder.RunPlain();
  // Back to the caller's order.
  const auto original = [m](int32_t index) { return index == 0 ? m : (index == m ? 0 : index); };
  FTriangles.reserve(tris.size());
  for (const TTriIndices& t : tris)
    FTriangles.push_back(TTriangle::Make(FPoints, original(t.A), original(t.B), original(t.C)));
  FTriangleCount = int32_t(FTriangles.size());
}

}  // namespace common
