#include "Common.Math.Triangulation.EarClippingFromVandor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// Below this squared distance a special vertex takes over an inner node instead of making a new one.
constexpr double kSnapDist2 = 0.1;
// Area coordinates at most this far from 0 put a special vertex on the opposite edge.
constexpr double kNearEdge = 0.1;
// The least sine of a sound triangle's angle: beyond the rounding of site coordinates in the mesher's frame.
constexpr double kLeastSine = 1e-6;
// Area coordinates down to minus this still count as inside the triangle (a point on a side by rounding).
constexpr double kInsideTolerance = 1e-9;
// A special vertex this close to a node (relative to the triangle's size) stands on it.
constexpr double kSamePointShare = 1e-9;

// The contour of one calculation, indexed or scanning as its triangulator says.
class TCalcContour final : public TMyContourWithSpecialVertices {
 public:
  explicit TCalcContour(bool IsPlain) : FIsPlain(IsPlain) {}

 protected:
  bool IsPlainSearch() const override { return FIsPlain; }

 private:
  bool FIsPlain;
};

// Twice the signed area of (A, B, C), computed relative to A.
double doubleArea(const TMeshCoord& A, const TMeshCoord& B, const TMeshCoord& C) {
  return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

// A triangle turning counter-clockwise by more than rounding: its doubled area against the product of two sides
// (the sine of the angle at A), beyond the rounding of site coordinates in the mesher's frame. With 1e-12 a node
// moved onto a pile of a grid that lies on the line of two other nodes made a triangle turning either way by
// 1e-10, and the pile took the node at one place and a node of its own at another.
bool isCounterClockwise(const TMeshCoord& A, const TMeshCoord& B, const TMeshCoord& C) {
  const double ab = std::hypot(B.X - A.X, B.Y - A.Y), ac = std::hypot(C.X - A.X, C.Y - A.Y);
  return doubleArea(A, B, C) > kLeastSine * ab * ac;
}

}  // namespace

bool TMyContourWithSpecialVertices::AddSpecialVertices(const std::vector<TPoint2D>& SpecialVertices) {
  FSpecialVertexIDs.assign(SpecialVertices.size(), -1);
  FFailedVertex = -1;
  const int32_t boundaryCount = ConstantContour.Count();
  const auto cornersOf = [&](size_t t) {
    return std::array<int32_t, 3>{IJK[t].I, IJK[t].J, IJK[t].K};
  };
  const auto hasNode = [](const TIJK& e, int32_t n) { return e.I == n || e.J == n || e.K == n; };
  for (size_t v = 0; v < SpecialVertices.size(); ++v) {
    const TMeshCoord vertex{SpecialVertices[v].X, SpecialVertices[v].Y};
    // The triangle that holds the vertex: the first one that holds it strictly inside, else the first one it
    // lies on by its area coordinates (each computed relative to the triangle's first corner, so that the test
    // means the same anywhere in the plane). The first, not the best: a vertex on a side must pick the same
    // triangle when rounding moves it a little.
    int32_t i = -1;
    double best = -std::numeric_limits<double>::infinity();
    std::array<double, 3> l{};
    int32_t onSide = -1;
    std::array<double, 3> onSideL{};
    for (size_t t = 0; t < IJK.size(); ++t) {
      const std::array<int32_t, 3> c = cornersOf(t);
      const TMeshCoord &a = MeshCoordsXY[size_t(c[0])], &b = MeshCoordsXY[size_t(c[1])], &cc = MeshCoordsXY[size_t(c[2])];
      const double whole = doubleArea(a, b, cc);
      if (!(whole > 0)) continue;
      const std::array<double, 3> lt{doubleArea(vertex, b, cc) / whole, doubleArea(a, vertex, cc) / whole,
                                     doubleArea(a, b, vertex) / whole};
      const double least = std::min({lt[0], lt[1], lt[2]});
      if (least > kInsideTolerance) {
        best = least, i = int32_t(t), l = lt;
        break;
      }
      if (onSide < 0 && least >= -kInsideTolerance) onSide = int32_t(t), onSideL = lt;
    }
    if (i < 0 && onSide >= 0) i = onSide, l = onSideL, best = std::min({l[0], l[1], l[2]});
    if (i < 0 || !(best >= -kInsideTolerance)) {
      FFailedVertex = int32_t(v);
      return false;
    }
    const std::array<int32_t, 3> corners = cornersOf(size_t(i));
    const int32_t a = corners[0], b = corners[1], c = corners[2];
    double size = 0;
    for (int k = 0; k < 3; ++k) {
      const TMeshCoord &p = MeshCoordsXY[size_t(corners[k])], &q = MeshCoordsXY[size_t(corners[(k + 1) % 3])];
      size = std::max(size, std::hypot(q.X - p.X, q.Y - p.Y));
    }

    // A vertex standing on a corner takes that node: a new node there would leave two unconnected nodes at
    // one place once the zero-area triangles are dropped.
    double dist2[3];
    for (int k = 0; k < 3; ++k) {
      const TMeshCoord& p = MeshCoordsXY[size_t(corners[k])];
      dist2[k] = (p.X - vertex.X) * (p.X - vertex.X) + (p.Y - vertex.Y) * (p.Y - vertex.Y);
    }
    const int32_t closest = int32_t(std::min_element(dist2, dist2 + 3) - dist2);
    if (std::sqrt(dist2[closest]) <= kSamePointShare * size) {
      FSpecialVertexIDs[v] = corners[size_t(closest)];
      continue;
    }

    // An inner node close by moves onto the vertex, nearest first, when every triangle around it keeps
    // turning the same way. Boundary nodes never move, and neither does a node that an earlier special vertex
    // took: moving it would take it away from that vertex.
    int32_t order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int32_t x, int32_t y) { return dist2[x] < dist2[y] || (dist2[x] == dist2[y] && x < y); });
    int32_t snapped = -1;
    for (const int32_t k : order) {
      const int32_t node = corners[size_t(k)];
      if (!(dist2[k] < kSnapDist2) || node < boundaryCount) continue;
      if (std::find(FSpecialVertexIDs.begin(), FSpecialVertexIDs.begin() + std::ptrdiff_t(v), node) !=
          FSpecialVertexIDs.begin() + std::ptrdiff_t(v))
        continue;
      bool isSound = true;
      for (size_t t = 0; t < IJK.size() && isSound; ++t) {
        const TIJK& e = IJK[t];
        if (!hasNode(e, node)) continue;
        const auto at = [&](int32_t n) { return n == node ? vertex : MeshCoordsXY[size_t(n)]; };
        isSound = isCounterClockwise(at(e.I), at(e.J), at(e.K));
      }
      if (!isSound) continue;
      MeshCoordsXY[size_t(node)] = vertex;
      snapped = node;
      break;
    }
    if (snapped >= 0) {
      FSpecialVertexIDs[v] = snapped;
      continue;
    }

    // A new node: on (or near) the nearest side it splits the two triangles at that side, inside it splits
    // its triangle. (h, l): that side, m: the opposite corner; (h, l, m) turns like (a, b, c).
    const int32_t side = int32_t(std::min_element(l.begin(), l.end()) - l.begin());
    const int32_t h = corners[size_t((side + 1) % 3)], lo = corners[size_t((side + 2) % 3)], m = corners[size_t(side)];
    const bool isOnSide = l[size_t(side)] <= kInsideTolerance;
    int32_t j = -1;
    if (l[size_t(side)] <= kNearEdge)
      for (size_t t = 0; t < IJK.size() && j < 0; ++t)
        if (int32_t(t) != i && hasNode(IJK[t], h) && hasNode(IJK[t], lo)) j = int32_t(t);
    const int32_t g = int32_t(MeshCoordsXY.size());
    MeshCoordsXY.push_back(vertex);
    int32_t o = -1;
    if (j >= 0) {
      const TIJK& e = IJK[size_t(j)];
      o = (e.I != h && e.I != lo) ? e.I : ((e.J != h && e.J != lo) ? e.J : e.K);
      const TMeshCoord &ph = MeshCoordsXY[size_t(h)], &pl = MeshCoordsXY[size_t(lo)], &po = MeshCoordsXY[size_t(o)];
      // The fan over the ring h, o, l, m needs the new node to see o: off the side, the quadrangle may not be
      // convex there.
      if (!isOnSide && !(isCounterClockwise(ph, po, vertex) && isCounterClockwise(po, pl, vertex))) j = -1;
    }
    if (j >= 0) {
      // The fan around g over the ring h, o, l, m, each triangle counter-clockwise.
      IJK[size_t(i)] = TIJK{m, h, g};
      IJK[size_t(j)] = TIJK{h, o, g};
      IJK.push_back(TIJK{lo, m, g});
      IJK.push_back(TIJK{o, lo, g});
    } else if (isOnSide) {
      // On a side of the boundary: the triangle splits in two, with no flat triangle along that side.
      IJK[size_t(i)] = TIJK{m, h, g};
      IJK.push_back(TIJK{lo, m, g});
    } else {
      IJK[size_t(i)] = TIJK{a, b, g};
      IJK.push_back(TIJK{b, c, g});
      IJK.push_back(TIJK{c, a, g});
    }
    FSpecialVertexIDs[v] = g;
  }
  FIsNodeIgnoreds.assign(MeshCoordsXY.size(), false);
  for (const int32_t id : FSpecialVertexIDs) FIsNodeIgnoreds[size_t(id)] = true;
  return true;
}

void TMyContourWithSpecialVertices::Optimization() { SmoothInnerNodes(FIsNodeIgnoreds); }

void TTriangulatorEarClippingFromVandor::Calc() {
  const std::vector<TPoint2D>& points = PointList();
  const int32_t n = int32_t(points.size());
  FIsFailed = false;
  FIsStopped = false;
  FFailMessage.clear();
  FFailedVertex = -1;
  TCalcContour contour(IsPlainSearch());
  contour.SetStop(FStop);
  if (n > 0) {
    // The contour is given counter-clockwise: the turn at the leftmost vertex tells the ring's direction.
    int32_t i0 = 0;
    for (int32_t i = 1; i < n; ++i)
      if (points[size_t(i)].X < points[size_t(i0)].X) i0 = i;
    const TPoint2D& p0 = points[size_t(i0)];
    const TPoint2D& prev = points[size_t((i0 + n - 1) % n)];
    const TPoint2D& next = points[size_t((i0 + 1) % n)];
    const bool isClockwise = (prev.X - p0.X) * (next.Y - p0.Y) - (prev.Y - p0.Y) * (next.X - p0.X) > 0;
    for (int32_t k = 0; k < n; ++k) {
      const TPoint2D& p = points[size_t(isClockwise ? n - 1 - k : k)];
      contour.AddOnePoint(p.X, p.Y, k);
    }
    const TPoint2D& first = points[size_t(isClockwise ? n - 1 : 0)];
    contour.AddOnePoint(first.X, first.Y, 0);
  }

  if (contour.Mesh(true)) {
    if (!FSpecialVertices.empty()) {
      if (contour.AddSpecialVertices(FSpecialVertices)) {
        for (int pass = 0; pass < 3; ++pass) contour.Optimization();
        FSpecialVertexIDs = contour.SpecialVertexIDs();
      } else {
        // A special vertex on no triangle of the polygon: no mesh rather than a pile on a node elsewhere.
        FIsFailed = true;
        FFailedVertex = contour.FailedVertex();
        const TPoint2D& p = FSpecialVertices[size_t(FFailedVertex)];
        FFailMessage = "TMyContourWithSpecialVertices.AddSpecialVertices: SpecialVertices[" +
                       std::to_string(FFailedVertex) + "] = (" + std::to_string(p.X) + ", " + std::to_string(p.Y) +
                       ") lies in no triangle";
        FTriangles.clear();
        FSpecialVertexIDs.clear();
        return;
      }
    } else {
      FSpecialVertexIDs.clear();
    }
    const auto nodes = std::make_shared<std::vector<TPoint2D>>();
    nodes->reserve(contour.MeshCoordsXY.size());
    for (const TMeshCoord& c : contour.MeshCoordsXY) nodes->push_back(TPoint2D::Make(c.X, c.Y));
    FTriangles.clear();
    FTriangles.reserve(contour.IJK.size());
    for (const TIJK& e : contour.IJK) FTriangles.push_back(TTriangle::Make(nodes, e.I, e.J, e.K));
  } else if (contour.IsStopped()) {
    // Told to stop: no triangles; the caller sees IsStopped and drops the result.
    FIsStopped = true;
    FTriangles.clear();
    FSpecialVertexIDs.clear();
  } else {
    // A polygon that cannot be meshed gets no triangles at all (never those of the previous polygon).
    FIsFailed = true;
    FFailMessage = contour.FailMessage();
    FTriangles.clear();
    FSpecialVertexIDs.clear();
  }
  std::erase_if(FTriangles, [](const TTriangle& t) { return t.GetArea() <= 1e-12; });
}

}  // namespace common
