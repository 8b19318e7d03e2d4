#include "Common.Geometry.Classes.PolygonCrossSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Triangulation.DelaunayMesh.h"
#include "Common.Math.Types.h"

namespace common {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double twoPi = 2 * std::numbers::pi;

using TXY = TLPoint;

// Bounds of a polygon, widened by the rounding of its sides; empty (inverted) without vertices.
struct TPolygonBox {
  double XMin = Inf, YMin = Inf, XMax = -Inf, YMax = -Inf;
  bool Holds(double X, double Y) const { return X >= XMin && X <= XMax && Y >= YMin && Y <= YMax; }
  bool HoldsBox(const TPolygonBox& B) const {
    return B.XMin >= XMin && B.XMax <= XMax && B.YMin >= YMin && B.YMax <= YMax;
  }
  bool Meets(const TPolygonBox& B) const {
    return B.XMin <= XMax && B.XMax >= XMin && B.YMin <= YMax && B.YMax >= YMin;
  }
};

// NaN coordinates give a box that holds everything, so that the exact tests decide.
TPolygonBox boxOf(const std::vector<TXY>& P) {
  TPolygonBox box;
  for (const TXY& v : P) {
    if (std::isnan(v.X) || std::isnan(v.Y)) return {-Inf, -Inf, Inf, Inf};
    box.XMin = std::min(box.XMin, v.X);
    box.YMin = std::min(box.YMin, v.Y);
    box.XMax = std::max(box.XMax, v.X);
    box.YMax = std::max(box.YMax, v.Y);
  }
  // The margin holds every point that the predicates put on the polygon's sides by their rounding.
  const double magnitude =
      std::max({std::fabs(box.XMin), std::fabs(box.XMax), std::fabs(box.YMin), std::fabs(box.YMax), 1.0});
  const double m = 1e-12 * magnitude + GeoTolerance((box.XMax - box.XMin) + (box.YMax - box.YMin), magnitude);
  return {box.XMin - m, box.YMin - m, box.XMax + m, box.YMax + m};
}

// A point strictly inside a polygon (even-odd rule): the middle of the widest interval that the polygon
// cuts from the horizontal line halfway across the widest gap between its vertex levels. False for a
// polygon without area.
bool interiorPoint(const std::vector<TXY>& P, double& X, double& Y) {
  std::vector<double> levels;
  for (const TXY& v : P) levels.push_back(v.Y);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  if (levels.size() < 2) return false;
  size_t widest = 0;
  for (size_t i = 1; i + 1 < levels.size(); ++i)
    if (levels[i + 1] - levels[i] > levels[widest + 1] - levels[widest]) widest = i;
  const double y = levels[widest] + (levels[widest + 1] - levels[widest]) / 2;
  std::vector<double> xs;
  const size_t n = P.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = P[i];
    const TXY& b = P[(i + 1) % n];
    if ((a.Y < y) != (b.Y < y)) xs.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
  }
  std::sort(xs.begin(), xs.end());
  if (xs.size() < 2) return false;
  size_t best = 0;
  for (size_t k = 2; k + 1 < xs.size(); k += 2)
    if (xs[k + 1] - xs[k] > xs[best + 1] - xs[best]) best = k;
  if (!(xs[best + 1] > xs[best])) return false;
  X = xs[best] + (xs[best + 1] - xs[best]) / 2;
  Y = y;
  return true;
}

// The side of an inner polygon that its bridges start from. The bridges run along the side's line beyond its
// ends, so a side of the polygon's hull (its line, by the exact orientation, has every vertex on one side) is
// taken first: its line never enters the polygon. The line of another side may run on through it and cut it
// into pieces its outline does not have (the concave arc of a ring sector). Of the hull's sides the first whose
// two ends keep off the container's outline, else the first with one end off it: a polygon that touches its
// container at a vertex would otherwise bridge from that vertex, where the side's line finds no crossing, and get
// no bridges at all. Without such a side the first side with both ends off the outline, else side 0. On the
// outline means on it by PlaceOfPoint within Eps, as the splitting joins it.
int32_t bridgeSide(const std::vector<TXY>& Inner, const std::vector<TXY>& Outline, double Eps) {
  const size_t n = Inner.size();
  std::vector<bool> isOff(n);
  for (size_t k = 0; k < n; ++k) isOff[k] = PlaceOfPoint(Outline, Inner[k], 0, Eps) != ppBoundary;
  const auto isHullSide = [&](size_t k) {
    const TPoint2D a = TPoint2D::Make(Inner[k].X, Inner[k].Y), b = TPoint2D::Make(Inner[(k + 1) % n].X, Inner[(k + 1) % n].Y);
    int sign = 0;
    for (const TXY& v : Inner) {
      const int side = exactOrient(a, b, TPoint2D::Make(v.X, v.Y));
      if (side == 0) continue;
      if (sign != 0 && side != sign) return false;
      sign = side;
    }
    return sign != 0;
  };
  int32_t hullTouching = -1, free = -1;
  for (size_t k = 0; k < n; ++k) {
    const bool offA = isOff[k], offB = isOff[(k + 1) % n];
    if (!offA && !offB) continue;
    const bool isHull = isHullSide(k);
    if (isHull && offA && offB) return int32_t(k);
    if (isHull && hullTouching < 0) hullTouching = int32_t(k);
    if (offA && offB && free < 0) free = int32_t(k);
  }
  if (hullTouching >= 0) return hullTouching;
  return free >= 0 ? free : 0;
}

}  // namespace

TPolygonCrossSolver::TPolygonCrossSolver() : FPoints(Make<TKVPointList>()) {}

// ---------------------------------------------------------------------------------------------------------------
// Nodes

void TPolygonCrossSolver::InitNodeIndex(double MaxAbs, const std::vector<TGridIndex::TPoint>& Layout) {
  FUseNodeGrid = !IsPlainSearch() && std::isfinite(FEps) && FEps >= 0 && std::isfinite(MaxAbs);
  // Points equal within Eps (or one point by IsSamePoint, up to MaxAbs) lie within this reach of each other.
  FNodeReach = 1.01 * std::max(FEps, SamePointTolerance(MaxAbs));
  FNodeLimit = MaxAbs;
  if (FUseNodeGrid) FNodeGrid.Layout(Layout);
}

int32_t TPolygonCrossSolver::FindNode(double X, double Y) {
  // Within Eps by distance, as the snap joins a point to a plate; without a tolerance, one point by IsSamePoint,
  // as MakePointsUnique merges the sources' vertices.
  const TLPoint p = TLPoint::Make(X, Y);
  auto same = [&](size_t i) {
    return FEps >= 0 ? IsSamePointWithin(TLPoint::Make(FX[i], FY[i]), p, FEps)
                    : TFloatHelper::SameValue(FX[i], X, FEps) && TFloatHelper::SameValue(FY[i], Y, FEps);
  };
  const bool inGrid = FUseNodeGrid && std::isfinite(X) && std::isfinite(Y) && std::fabs(X) <= FNodeLimit &&
                      std::fabs(Y) <= FNodeLimit;
  if (!inGrid) {
    for (size_t i = 0; i < FX.size(); ++i)
      if (same(i)) return int32_t(i);
    return -1;
  }
  FNodeGrid.Query(TGridBox::OfPoint(X, Y).Widened(FNodeReach), FIds);
  for (const int32_t i : FIds)
    if (same(size_t(i))) return i;
  return -1;
}

int32_t TPolygonCrossSolver::AddNode(const IPtr<IKVPoint>& Point) {
  const int32_t index = int32_t(FX.size());
  FPoints->Add(Point);
  const double x = Point->GetX(), y = Point->GetY();
  FX.push_back(x);
  FY.push_back(y);
  if (FUseNodeGrid && std::isfinite(x) && std::isfinite(y)) FNodeGrid.InsertPoint(index, x, y);
  return index;
}

// The first node equal to the point within Eps; otherwise the point (or its copy) becomes a new node.
int32_t TPolygonCrossSolver::NodeOf(const IPtr<IKVPoint>& Point, bool IsCopy) {
  const int32_t found = FindNode(Point->GetX(), Point->GetY());
  if (found >= 0) return found;
  return AddNode(IsCopy ? Point->Clone() : Point);
}

// ---------------------------------------------------------------------------------------------------------------
// Edges

void TPolygonCrossSolver::AddEdge(int32_t A, int32_t B) {
  FLines.push_back(TLineRec::Make(A, B));
  ++FEdgeCount[lineKey(FLines.back())];
}

void TPolygonCrossSolver::SetEdge(size_t Slot, const TLineRec& Line) {
  TLineRec& old = FLines[Slot];
  if (!old.IsEmpty()) {
    auto it = FEdgeCount.find(lineKey(old));
    if (--it->second == 0) FEdgeCount.erase(it);
  }
  old = Line;
  if (!Line.IsEmpty()) ++FEdgeCount[lineKey(Line)];
}

bool TPolygonCrossSolver::EdgeExists(const TLineRec& Line) {
  if (IsPlainSearch()) return std::find(FLines.begin(), FLines.end(), Line) != FLines.end();
  return FEdgeCount.count(lineKey(Line)) > 0;
}

// Edge Slot is replaced by its two halves; a half that is already an edge is not stored again.
bool TPolygonCrossSolver::ReplaceEdge(size_t Slot, const TLineRec& Half1, const TLineRec& Half2,
                                      std::vector<size_t>& Touched) {
  const bool stored1 = !EdgeExists(Half1);
  if (stored1) SetEdge(Slot, Half1);
  const bool stored2 = !EdgeExists(Half2);
  if (stored2) {
    if (!stored1) {
      SetEdge(Slot, Half2);
    } else {
      AddEdge(Half2.Point1Index, Half2.Point2Index);
      Touched.push_back(FLines.size() - 1);
    }
  }
  if (!stored1 && !stored2) SetEdge(Slot, TLineRec::Make(-1, -1));
  Touched.push_back(Slot);
  return stored1 || stored2;
}

// Splits edges I and J at their crossing; TRUE when the last replacement stored a half.
bool TPolygonCrossSolver::ProcessPair(size_t I, size_t J, std::vector<size_t>& Touched) {
  const TLineRec e = FLines[I], f = FLines[J];
  if (e.IsEmpty() || f.IsEmpty()) return false;
  const int32_t p1 = e.Point1Index, p2 = e.Point2Index, q1 = f.Point1Index, q2 = f.Point2Index;
  if (p1 == q1 || p1 == q2 || p2 == q1 || p2 == q2) return false;
  const IPtr<IKVPoint> cross = PointHelper()->GetCross(FX[size_t(p1)], FY[size_t(p1)], FX[size_t(p2)],
                                                       FY[size_t(p2)], FX[size_t(q1)], FY[size_t(q1)],
                                                       FX[size_t(q2)], FY[size_t(q2)], false, false, FEps);
  if (!cross) return false;
  // The crossing of the two lines is taken within Eps of each edge by distance, as nodes are joined: a crossing
  // beyond an edge's end lies within Eps of that end, which it then joins, and no crossing is taken up to 1.41 ×
  // Eps beyond an end (the reach of the box along each axis on a diagonal), where it would be a node of its own
  // a hair beside the end.
  if (FEps > 0) {
    const TLPoint c = TLPoint::Make(cross->GetX(), cross->GetY());
    const auto isNear = [&](int32_t a, int32_t b) {
      return SegmentDistance(c, TLPoint::Make(FX[size_t(a)], FY[size_t(a)]), TLPoint::Make(FX[size_t(b)], FY[size_t(b)])) <=
             FEps;
    };
    if (!isNear(p1, p2) || !isNear(q1, q2)) return false;
  }
  const int32_t k = NodeOf(cross, false);
  // An edge is split only at a node strictly inside it (both halves shorter). A node found within the
  // tolerance just beyond an end would turn the edge into a longer one, and two such nodes joined by a short
  // edge would let two edges reroute each other over it for ever.
  auto splits = [&](int32_t a, int32_t b) {
    if (k == a || k == b) return false;
    auto distance2 = [&](int32_t u, int32_t v) {
      const double dx = FX[size_t(u)] - FX[size_t(v)], dy = FY[size_t(u)] - FY[size_t(v)];
      return dx * dx + dy * dy;
    };
    const double length2 = distance2(a, b);
    return distance2(a, k) < length2 && distance2(b, k) < length2;
  };
  bool result = false;
  if (splits(p1, p2)) result = ReplaceEdge(I, TLineRec::Make(p1, k), TLineRec::Make(p2, k), Touched);
  if (splits(q1, q2)) result = ReplaceEdge(J, TLineRec::Make(q1, k), TLineRec::Make(q2, k), Touched);
  return result;
}

// Passes over all pairs of edges in order; a pass ends at the first split that stored a half, and the
// splitting ends with a pass without one.
void TPolygonCrossSolver::SplitPlain() {
  std::vector<size_t> touched;
  bool changed = true;
  while (changed) {
    changed = false;
    const size_t count = FLines.size();
    for (size_t i = 0; i + 1 < count && !changed; ++i) {
      if (IsStopNow()) return;
      for (size_t j = i + 1; j < FLines.size() && !changed; ++j) {
        touched.clear();
        changed = ProcessPair(i, j, touched);
      }
    }
  }
}

TPolygonCrossSolver::TBox TPolygonCrossSolver::EdgeBox(size_t Slot) const {
  const TLineRec& e = FLines[Slot];
  if (e.IsEmpty()) return {Inf, Inf, -Inf, -Inf};
  const size_t a = size_t(e.Point1Index), b = size_t(e.Point2Index);
  return {std::min(FX[a], FX[b]) - FMargin, std::min(FY[a], FY[b]) - FMargin, std::max(FX[a], FX[b]) + FMargin,
          std::max(FY[a], FY[b]) + FMargin};
}

// The pairs in the order of SplitPlain, without its repeated scans: a pass that begins again after a split
// needs to look only at the pairs whose edges changed since they were last looked at (the others give the
// same no-change answer), and only pairs whose boxes meet can cross. The pairs not yet looked at at all
// ("unscanned") are taken row by row from the grid; the changed pairs before them are kept in order.
void TPolygonCrossSolver::SplitIndexed() {
  double xMin = Inf, yMin = Inf, xMax = -Inf, yMax = -Inf;
  size_t counted = 0;
  for (size_t s = 0; s < FLines.size(); ++s) {
    const TBox b = EdgeBox(s);
    if (!(b.XMax >= b.XMin)) continue;
    xMin = std::min(xMin, b.XMin);
    yMin = std::min(yMin, b.YMin);
    xMax = std::max(xMax, b.XMax);
    yMax = std::max(yMax, b.YMax);
    ++counted;
  }
  if (counted < 2 || !std::isfinite(xMax - xMin) || !std::isfinite(yMax - yMin)) return SplitPlain();
  // The cells are laid out over the edges' midpoints.
  std::vector<TGridBox> edgeBoxes;
  edgeBoxes.reserve(FLines.size());
  for (size_t s = 0; s < FLines.size(); ++s) edgeBoxes.push_back(EdgeBox(s));
  TGridIndex grid;
  grid.Build(edgeBoxes);

  auto meets = [&](size_t a, size_t b) {
    const TBox p = EdgeBox(a), q = EdgeBox(b);
    return p.XMin <= q.XMax && q.XMin <= p.XMax && p.YMin <= q.YMax && q.YMin <= p.YMax;
  };
  using TPair = std::pair<size_t, size_t>;
  std::set<TPair> dirty;     // changed pairs before the unscanned frontier
  size_t rowEdge = 0;        // the unscanned frontier: pairs (rowEdge, j) with j >= rowNext, and later rows
  size_t rowNext = 1;
  std::set<size_t> row;      // the partners of rowEdge at or after rowNext whose boxes meet its box
  std::vector<int32_t> found;
  auto fillRow = [&]() {
    row.clear();
    grid.Query(EdgeBox(rowEdge), found);
    for (const int32_t s : found)
      if (size_t(s) >= rowNext && size_t(s) != rowEdge && meets(rowEdge, size_t(s))) row.insert(size_t(s));
  };
  auto beforeFrontier = [&](const TPair& p) {
    return p.first < rowEdge || (p.first == rowEdge && p.second < rowNext);
  };
  fillRow();

  size_t passCount = FLines.size();  // the edge count at the start of the pass
  TPair from{0, 0};                  // the pass goes on at this pair
  std::vector<size_t> touched;
  while (!IsStopNow()) {
    // The next unscanned pair: rows advance until one has a partner.
    while (row.empty() && rowEdge + 1 < FLines.size()) {
      ++rowEdge;
      rowNext = rowEdge + 1;
      fillRow();
    }
    const bool hasRow = !row.empty() && rowEdge + 2 <= passCount;
    auto d = dirty.lower_bound(from);
    const bool hasDirty = d != dirty.end() && d->first + 2 <= passCount;
    if (!hasRow && !hasDirty) break;
    TPair pair;
    if (hasDirty && (!hasRow || *d < TPair{rowEdge, *row.begin()})) {
      pair = *d;
      dirty.erase(d);
    } else {
      pair = {rowEdge, *row.begin()};
      row.erase(row.begin());
      rowNext = pair.second + 1;
    }
    touched.clear();
    const bool changed = ProcessPair(pair.first, pair.second, touched);

    // Every pair of a changed edge is looked at again, before the frontier through the dirty set, after it
    // through the row.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (size_t m : touched) {
      if (FLines[m].IsEmpty()) continue;
      grid.Insert(int32_t(m), EdgeBox(m));
      if (m == rowEdge) {
        grid.Query(EdgeBox(rowEdge), found);
        for (const int32_t s : found)
          if (size_t(s) >= rowNext && size_t(s) != rowEdge && meets(rowEdge, size_t(s))) row.insert(size_t(s));
      }
      grid.Query(EdgeBox(m), found);
      for (const size_t s : found) {
        if (s == m || !meets(m, s)) continue;
        const TPair p{std::min(m, s), std::max(m, s)};
        if (beforeFrontier(p))
          dirty.insert(p);
        else if (p.first == rowEdge)
          row.insert(p.second);
      }
    }
    if (changed) {
      from = {0, 0};
      passCount = FLines.size();
    } else {
      from = {pair.first, pair.second + 1};
    }
  }
}

void TPolygonCrossSolver::CleanUp() {
  std::vector<TLineRec> kept;
  std::unordered_map<uint64_t, bool> seen;
  for (const TLineRec& line : FLines) {
    if (line.IsEmpty()) continue;
    if (IsPlainSearch()) {
      if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
    } else if (seen.emplace(lineKey(line), true).second) {
      kept.push_back(line);
    }
  }
  FLines = std::move(kept);
}

// ---------------------------------------------------------------------------------------------------------------
// Faces

// The angle swept clockwise (Y up) from the ray C->P to the ray C->N, in [0, 2π).
double TPolygonCrossSolver::Theta(int32_t P, int32_t C, int32_t N) const {
  double ux = FX[size_t(P)] - FX[size_t(C)], uy = FY[size_t(P)] - FY[size_t(C)];
  const double length = std::hypot(ux, uy);
  if (length > 0) {
    ux /= length;
    uy /= length;
  }
  const double vx = FX[size_t(N)] - FX[size_t(C)], vy = FY[size_t(N)] - FY[size_t(C)];
  const double cross = uy * vx - ux * vy, dot = ux * vx + uy * vy;
  const double h = std::hypot(cross, dot);
  if (!(h > 0) || !std::isfinite(h)) return 0;
  const double angle = double(ArcCos_s((long double)(dot / h)));
  return cross >= 0 ? angle : twoPi - angle;
}

// Nodes on some cycle of the edge graph: those left after dangling nodes (one neighbour or none) are taken
// away again and again.
std::vector<bool> TPolygonCrossSolver::NodesOnCycles() const {
  std::vector<size_t> degree(FNeighbors.size(), 0);
  for (size_t n = 0; n < FNeighbors.size(); ++n) degree[n] = FNeighbors[n].size();
  std::vector<bool> result(FNeighbors.size(), true);
  std::vector<size_t> loose;
  for (size_t n = 0; n < degree.size(); ++n)
    if (degree[n] <= 1) loose.push_back(n);
  while (!loose.empty()) {
    const size_t n = loose.back();
    loose.pop_back();
    if (!result[n]) continue;
    result[n] = false;
    for (int32_t m : FNeighbors[n])
      if (result[size_t(m)] && --degree[size_t(m)] == 1) loose.push_back(size_t(m));
  }
  return result;
}

void TPolygonCrossSolver::TraceFaces() {
  const size_t nodeCount = FX.size();
  FNeighbors.assign(nodeCount, {});
  for (const TLineRec& line : FLines) {
    FNeighbors[size_t(line.Point1Index)].push_back(line.Point2Index);
    FNeighbors[size_t(line.Point2Index)].push_back(line.Point1Index);
  }
  FTrackPoints.assign(nodeCount, -1);
  // A walk holds each directed edge at most once; a node it passes through more than once has a slot each time.
  FContourPoints.assign(std::max(nodeCount, 2 * FLines.size() + 1), -1);
  FPolygons.clear();
  constexpr int32_t deadEnd = -2;
  auto dead = [&](int32_t n) { return FTrackPoints[size_t(n)] == deadEnd; };
  // The next node from C reached from P: the smallest clockwise turn, a turn back taken last. With IsOnCycle,
  // only nodes that lie on some cycle of the graph count (dangling segment ends lead nowhere).
  const std::vector<bool> onCycle = NodesOnCycles();
  auto choose = [&](int32_t p, int32_t c, bool IsOnCycle) {
    int32_t next = -1;
    double best = Inf;
    for (int32_t n : FNeighbors[size_t(c)]) {
      if (n == -1 || n == p || dead(n) || (IsOnCycle && !onCycle[size_t(n)])) continue;
      double theta = Theta(p, c, n);
      if (std::fabs(theta) <= 1e-12) theta = twoPi;
      if (theta < best) {
        best = theta;
        next = n;
      }
    }
    return next;
  };

  // Counter-clockwise faces turn left at their outermost node; the unbounded face is walked clockwise.
  auto isCounterClockwise = [&](const std::vector<int32_t>& Face) {
    size_t far = 0;
    double farDistance = -1;
    for (size_t k = 0; k < Face.size(); ++k) {
      const double d = std::hypot(FX[size_t(Face[k])], FY[size_t(Face[k])]);
      if (d > farDistance) {
        farDistance = d;
        far = k;
      }
    }
    const int32_t before = Face[(far + Face.size() - 1) % Face.size()], after = Face[(far + 1) % Face.size()];
    return Theta(before, Face[far], after) < std::numbers::pi;
  };

  // Twice the signed area of a face, on coordinates relative to its first node.
  auto signedArea = [&](const std::vector<int32_t>& Face) {
    const long double x0 = FX[size_t(Face[0])], y0 = FY[size_t(Face[0])];
    long double sum = 0;
    for (size_t k = 1; k + 1 < Face.size(); ++k) {
      const size_t u = size_t(Face[k]), v = size_t(Face[k + 1]);
      sum += (FX[u] - x0) * (FY[v] - y0) - (FX[v] - x0) * (FY[u] - y0);
    }
    return double(sum);
  };

  // One walk from the directed edge A -> B; the face it closes, or none. With PassThrough the walk closes
  // at a node of its own only when it would leave the node as it did before, and otherwise passes through
  // it (Passed tells); the nodes found to be dead ends are added to Died.
  auto walk = [&](int32_t A, int32_t B, bool PassThrough, bool& Passed, std::vector<int32_t>& Died) {
    Passed = false;
    Died.clear();
    size_t count = 0;
    auto place = [&](int32_t n) {
      FTrackPoints[size_t(n)] = int32_t(count);
      FContourPoints[count++] = n;
    };
    place(A);
    place(B);
    int32_t p = A, c = B;
    std::vector<int32_t> face;
    while (true) {
      const int32_t next = choose(p, c, false);
      if (next >= 0 && FTrackPoints[size_t(next)] >= 0) {
        int64_t from = FTrackPoints[size_t(next)];
        const int32_t after = PassThrough ? choose(c, next, true) : -1;
        if (after >= 0) {
          from = -1;
          for (size_t k = 0; k + 1 < count && from < 0; ++k)
            if (FContourPoints[k] == next && FContourPoints[k + 1] == after) from = int64_t(k);
        }
        if (from >= 0) {
          face.assign(FContourPoints.begin() + from, FContourPoints.begin() + int64_t(count));
          break;
        }
        Passed = true;
      }
      if (next < 0) {
        FTrackPoints[size_t(c)] = deadEnd;
        Died.push_back(c);
        if (count < 3) break;
        --count;
        c = FContourPoints[count - 1];
        p = FContourPoints[count - 2];
        continue;
      }
      if (count >= FContourPoints.size()) break;
      place(next);
      p = c;
      c = next;
    }
    for (size_t k = 0; k < count; ++k)
      if (!dead(FContourPoints[k])) FTrackPoints[size_t(FContourPoints[k])] = -1;
    return face;
  };

  size_t startNode = 0;  // no node before it has a free directed edge left (entries and nodes only die)
  const size_t attempts = 2 * FLines.size() + 1;
  for (size_t attempt = 0; attempt < attempts && !IsStopNow(); ++attempt) {
    int32_t a = -1, b = -1;
    for (; startNode < nodeCount && a < 0; ++startNode) {
      if (dead(int32_t(startNode))) continue;
      for (int32_t entry : FNeighbors[startNode])
        if (entry != -1 && !dead(entry)) {
          a = int32_t(startNode);
          b = entry;
          break;
        }
      if (a >= 0) break;
    }
    if (a < 0) break;

    bool passed = false;
    std::vector<int32_t> died;
    std::vector<int32_t> face = walk(a, b, true, passed, died);
    // A face through a node twice turns either way at that node, so its orientation is its signed area.
    const bool isBounded = passed && !face.empty() && signedArea(face) > 0;
    if (passed && !isBounded) {
      // Only a bounded face may pass through a node twice (a hole touching its outline at one point). Any
      // other walk closes at the first node it comes back to, as it always did: the unbounded face around
      // polygons that touch at a corner then yields their loops one by one.
      for (int32_t n : died) FTrackPoints[size_t(n)] = -1;
      face = walk(a, b, false, passed, died);
    }
    if (face.empty()) continue;

    for (size_t k = 0; k < face.size(); ++k) {
      std::vector<int32_t>& entries = FNeighbors[size_t(face[k])];
      auto it = std::find(entries.begin(), entries.end(), face[(k + 1) % face.size()]);
      if (it != entries.end()) *it = -1;
    }
    if (isBounded || isCounterClockwise(face)) FPolygons.push_back(std::move(face));
  }
}

// The working copy of the source polygons: it shares the source points but not their vertex lists, and its
// lists have no notifier, so that merging its vertices (by the rule that joins the nodes) reports nothing to the
// model; with each polygon's coordinates and box.
struct TWork {
  IPtr<IKVPolygonList> Polygons;
  std::vector<std::vector<TXY>> Points;
  std::vector<TPolygonBox> Boxes;
};

static TWork workOf(const IPtr<IKVPolygonList>& SourcePolygons, double Eps, bool IsPlainSearch) {
  TWork work;
  work.Polygons = SourcePolygons ? SourcePolygons->Clone(nullptr, false) : IPtr<IKVPolygonList>(Make<TKVPolygonList>());
  work.Polygons->SetNotifier(nullptr);
  if (IsPlainSearch)
    TPolygonRules::MakePointsUniquePlain(work.Polygons, Eps, true);
  else
    TPolygonRules::MakePointsUnique(work.Polygons, Eps, true);
  for (int32_t i = 0; i < work.Polygons->GetCount(); ++i) {
    work.Points.push_back(coordinatesOf(work.Polygons->GetItem(i)->GetPoints()));
    work.Boxes.push_back(boxOf(work.Points.back()));
  }
  return work;
}

// Each segment's end inside a polygon of Work (the first that holds it) carried along the segment's line to the
// farthest crossing of that line with the polygon's outline that way: a line divides the polygon it reaches into.
static void carryEndsToOutlines(const IPtr<IKVPolygonList>& Work, const std::vector<std::vector<TXY>>& WorkPoints,
                                const std::vector<TPolygonBox>& WorkBoxes, const std::vector<IPtr<IKVLine>>& Segments,
                                bool IsPlainSearch) {
  const size_t workCount = WorkPoints.size();
  auto firstContaining = [&](const IPtr<IKVPoint>& point) -> int32_t {
    const double x = point->GetX(), y = point->GetY();
    for (size_t i = 0; i < workCount; ++i)
      if ((IsPlainSearch || WorkBoxes[i].Holds(x, y)) && Work->GetItem(int32_t(i))->IsContainPoint(x, y, 0))
        return int32_t(i);
    return -1;
  };
  auto extend = [&](const IPtr<IKVLine>& segment, bool IsFirst) {
    const IPtr<IKVPoint> end = IsFirst ? segment->GetPoint1() : segment->GetPoint2();
    const int32_t index = firstContaining(end);
    if (index < 0) return;
    const std::vector<TXY>& outline = WorkPoints[size_t(index)];
    std::vector<double> ts;
    for (size_t k = 0; k < outline.size(); ++k) {
      const TXY& c = outline[k];
      const TXY& d = outline[(k + 1) % outline.size()];
      double t = 0, t2 = 0;
      if (PointHelper()->GetParameterizedCross(segment->GetX1(), segment->GetY1(), segment->GetX2(),
                                               segment->GetY2(), c.X, c.Y, d.X, d.Y, t, t2) &&
          TFloatHelper::SmartInRange(t2, 0, 1, true, 0))
        ts.push_back(t);
    }
    if (ts.size() < 2) return;
    const double t = IsFirst ? *std::min_element(ts.begin(), ts.end()) : *std::max_element(ts.begin(), ts.end());
    const IPtr<IKVPoint> moved = PointHelper()->GetParameterizedPointOnLine(segment->GetX1(), segment->GetY1(),
                                                                            segment->GetX2(), segment->GetY2(), t);
    end->SetX(moved->GetX());
    end->SetY(moved->GetY());
  };
  if (workCount > 0)
    for (const IPtr<IKVLine>& segment : Segments) {
      extend(segment, true);
      extend(segment, false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Solve

std::vector<std::pair<TLPoint, TLPoint>> TPolygonCrossSolver::CarriedSegments(const IPtr<IKVPolygonList>& SourcePolygons,
                                                                              const IPtr<IKVLineList>& Lines,
                                                                              double Eps) {
  std::vector<std::pair<TLPoint, TLPoint>> result;
  if (!Lines) return result;
  const TWork work = workOf(SourcePolygons, Eps, false);
  std::vector<IPtr<IKVLine>> segments;
  for (int32_t s = 0; s < Lines->GetCount(); ++s) segments.push_back(Lines->GetItem(s)->CloneLine());
  carryEndsToOutlines(work.Polygons, work.Points, work.Boxes, segments, false);
  for (const IPtr<IKVLine>& segment : segments)
    result.emplace_back(TLPoint::Make(segment->GetX1(), segment->GetY1()), TLPoint::Make(segment->GetX2(), segment->GetY2()));
  return result;
}


IPtr<IKVPolygonList> TPolygonCrossSolver::Solve(const IPtr<IKVPolygonList>& SourcePolygons,
                                                const IPtr<IKVLineList>& AddLines) {
  // A solver may be asked again: nothing of an earlier run is kept.
  FIsStopped = false;
  FLines.clear();
  FEdgeCount.clear();
  FPolygons.clear();
  FX.clear();
  FY.clear();
  FPoints->Clear();

  IPtr<IKVLineList> lines = AddLines ? AddLines : IPtr<IKVLineList>(Make<TKVLineList>());
  // The working copy, its vertices merged by the rule that joins the nodes.
  const TWork workCopy = workOf(SourcePolygons, FEps, IsPlainSearch());
  const IPtr<IKVPolygonList>& work = workCopy.Polygons;
  const std::vector<std::vector<TXY>>& workPoints = workCopy.Points;
  const std::vector<TPolygonBox>& workBoxes = workCopy.Boxes;
  const size_t workCount = workPoints.size();

  // Bridges: a polygon nested in another without touching its outline is joined to it by a side's line (see
  // bridgeSide), extended both ways to the container's outline.
  if (SourcePolygons && SourcePolygons->GetCount() > 0) {
    for (size_t i = 0; i < workCount && !IsStopNow(); ++i)
      for (size_t j = i + 1; j < workCount; ++j) {
        // Containment needs the inner box within the container's box.
        if (!IsPlainSearch() && !workBoxes[i].HoldsBox(workBoxes[j]) && !workBoxes[j].HoldsBox(workBoxes[i]))
          continue;
        const IPtr<IKVPolygon> pi = work->GetItem(int32_t(i)), pj = work->GetItem(int32_t(j));
        if (pi->IsIntersectPolygon(pj, true)) continue;
        IPtr<IKVPolygon> container, inner;
        if (pi->IsContainPolygon(pj, 0)) {
          container = pi;
          inner = pj;
        } else if (pj->IsContainPolygon(pi, 0)) {
          container = pj;
          inner = pi;
        } else {
          continue;
        }
        const IPtr<IKVPointList> innerPoints = inner->GetPoints();
        const std::vector<TXY> outline = coordinatesOf(container->GetPoints());
        const int32_t side = bridgeSide(coordinatesOf(innerPoints), outline, FEps);
        const IPtr<IKVPoint> a = innerPoints->GetItem(side), b = innerPoints->GetItem((side + 1) % innerPoints->GetCount());
        IPtr<IKVPoint> crossA, crossB;
        double bestA = Inf, bestB = Inf;
        // A crossing at a vertex of the outline counts: the line may leave the container through its corner.
        for (size_t k = 0; k < outline.size(); ++k) {
          const TXY& c = outline[k];
          const TXY& d = outline[(k + 1) % outline.size()];
          IPtr<IKVPoint> cross = PointHelper()->GetCross(a->GetX(), a->GetY(), b->GetX(), b->GetY(), c.X, c.Y, d.X,
                                                         d.Y, false, true, 0);
          if (!cross || !TFloatHelper::SmartInRange(cross->GetX(), c.X, d.X, true, 0) ||
              !TFloatHelper::SmartInRange(cross->GetY(), c.Y, d.Y, true, 0))
            continue;
          const double toA = std::hypot(cross->GetX() - a->GetX(), cross->GetY() - a->GetY());
          const double toB = std::hypot(cross->GetX() - b->GetX(), cross->GetY() - b->GetY());
          if (toA < toB) {
            if (toA < bestA) {
              bestA = toA;
              crossA = cross;
            }
          } else if (toB < bestB) {
            bestB = toB;
            crossB = cross;
          }
        }
        if (crossA && crossB) {
          lines->AddNew(a, crossA, true);
          lines->AddNew(b, crossB, true);
        }
      }
  }

  // The segments: copies, whose ends inside a polygon are carried to its outline.
  std::vector<IPtr<IKVLine>> segments;
  for (int32_t s = 0; s < lines->GetCount(); ++s) segments.push_back(lines->GetItem(s)->CloneLine());
  carryEndsToOutlines(work, workPoints, workBoxes, segments, IsPlainSearch());

  // Nodes and edges: polygon sides first, then the segments.
  double maxAbs = 0;
  std::vector<TGridIndex::TPoint> ends;
  for (const std::vector<TXY>& outline : workPoints)
    for (const TXY& v : outline) {
      maxAbs = std::max({maxAbs, std::fabs(v.X), std::fabs(v.Y)});
      ends.push_back({v.X, v.Y});
    }
  for (const IPtr<IKVLine>& segment : segments) {
    maxAbs = std::max({maxAbs, std::fabs(segment->GetX1()), std::fabs(segment->GetY1()),
                       std::fabs(segment->GetX2()), std::fabs(segment->GetY2())});
    ends.push_back({segment->GetX1(), segment->GetY1()});
    ends.push_back({segment->GetX2(), segment->GetY2()});
  }
  InitNodeIndex(maxAbs + std::max(FEps, 0.0), ends);
  // An edge from a node to itself (ends merged within Eps) bounds nothing and is left out.
  auto edge = [&](int32_t a, int32_t b) {
    if (a != b) AddEdge(a, b);
  };
  for (int32_t i = 0; i < work->GetCount(); ++i) {
    const std::vector<IPtr<IKVPoint>> vertices = work->GetItem(i)->GetPoints()->ToArray();
    std::vector<int32_t> nodes;
    for (const IPtr<IKVPoint>& v : vertices) nodes.push_back(NodeOf(v, true));
    for (size_t k = 0; k < nodes.size(); ++k) edge(nodes[k], nodes[(k + 1) % nodes.size()]);
  }
  for (const IPtr<IKVLine>& segment : segments) {
    const int32_t a = NodeOf(segment->GetPoint1(), false);
    const int32_t b = NodeOf(segment->GetPoint2(), false);
    edge(a, b);
  }

  FMargin = 2 * (std::max(FEps, 0.0) + 1e-12 * (maxAbs + 1));
  if (IsPlainSearch())
    SplitPlain();
  else
    SplitIndexed();
  if (IsStopNow()) return nullptr;
  CleanUp();
  TraceFaces();
  if (FPolygons.empty() || FIsStopped) return nullptr;

  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  const std::vector<IPtr<IKVPoint>> nodes = FPoints->ToArray();
  for (const std::vector<int32_t>& face : FPolygons) {
    IPtr<IKVPolygon> polygon = Make<TKVPolygon>();
    const IPtr<IKVPointList> points = polygon->GetPoints();
    for (int32_t n : face) points->Add(nodes[size_t(n)]);
    result->Add(polygon);
  }

  // Only the faces inside a source polygon are pieces. A face lies wholly inside or wholly outside each
  // polygon, so one point strictly inside the face decides (its vertices alone do not: a face in the notch
  // of a concave polygon has every vertex on that polygon's outline), by the rounding of the point-in-polygon
  // rule and not within Eps: a face outside a polygon holds points nearer to its side than Eps (a strip whose
  // own corners stayed apart from the side), and a point strictly inside a face inside one lies inside it.
  if (SourcePolygons && SourcePolygons->GetCount() > 0)
    for (int32_t i = result->GetCount() - 1; i >= 0; --i) {
      const std::vector<TXY> face = coordinatesOf(result->GetItem(i)->GetPoints());
      double x = 0, y = 0;
      bool keep = face.size() >= 3 && interiorPoint(face, x, y);
      if (keep) {
        keep = false;
        for (size_t w = 0; w < workCount && !keep; ++w)
          keep = workBoxes[w].Holds(x, y) && work->GetItem(int32_t(w))->IsContainPoint(x, y, 0);
      }
      if (!keep) result->Delete(i);
    }
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Diagnostics

std::string TPolygonCrossSolver::LineAsText(int32_t Index) {
  if (Index < 0 || size_t(Index) >= FLines.size()) return {};
  auto node = [&](int32_t n) {
    return n < 0 || n >= FPoints->GetCount() ? std::string("NIL") : FPoints->GetItem(n)->AsText(2);
  };
  return "{" + node(FLines[size_t(Index)].Point1Index) + " | " + node(FLines[size_t(Index)].Point2Index) + "}";
}

std::string TPolygonCrossSolver::LinesAsText() {
  std::string text = "[";
  for (size_t i = 0; i < FLines.size(); ++i) text += LineAsText(int32_t(i)) + " || ";
  if (text.size() > 4) text.erase(text.size() - 4);
  return text + "]";
}

bool TPolygonCrossSolver::LinesHasDuplicates() {
  std::unordered_map<uint64_t, bool> seen;
  for (const TLineRec& line : FLines)
    if (!seen.emplace(lineKey(line), true).second) return true;
  return false;
}

double TPolygonCrossSolver::GetPointMinDist() {
  const std::vector<int32_t> pair = GetPointMinDistIndices();
  if (pair.empty()) return Inf;
  const std::vector<TLPoint> p = GetPointsAsLPoints();
  return std::hypot(p[size_t(pair[0])].X - p[size_t(pair[1])].X, p[size_t(pair[0])].Y - p[size_t(pair[1])].Y);
}

std::vector<int32_t> TPolygonCrossSolver::GetPointMinDistIndices() {
  const std::vector<TLPoint> p = GetPointsAsLPoints();
  if (p.size() < 2) return {};
  double best = Inf;
  std::vector<int32_t> result;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      const double d = std::hypot(p[i].X - p[j].X, p[i].Y - p[j].Y);
      if (result.empty() || d < best) {
        best = d;
        result = {int32_t(i), int32_t(j)};
      }
    }
  return result;
}

std::vector<TLPoint> TPolygonCrossSolver::GetPointsAsLPoints() {
  std::vector<TLPoint> result;
  for (int32_t i = 0; i < FPoints->GetCount(); ++i) {
    const IPtr<IKVPoint> p = FPoints->GetItem(i);
    result.push_back(TLPoint::Make(p->GetX(), p->GetY()));
  }
  return result;
}

}  // namespace common
