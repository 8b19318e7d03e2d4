#include "Common.Math.Triangulation.EarClippingFromVandor.h"

#include <algorithm>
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

// The contour of one calculation, indexed or scanning as its triangulator says.
class TCalcContour final : public TMyContourWithSpecialVertices {
 public:
  explicit TCalcContour(bool IsPlain) : FIsPlain(IsPlain) {}

 protected:
  bool IsPlainSearch() const override { return FIsPlain; }

 private:
  bool FIsPlain;
};

}  // namespace

void TMyContourWithSpecialVertices::AddSpecialVertices(const std::vector<TPoint2D>& SpecialVertices) {
  FSpecialVertexIDs.assign(SpecialVertices.size(), 0);
  const int32_t boundaryCount = ConstantContour.Count();
  const auto pointOf = [&](int32_t node) {
    const TMeshCoord& c = MeshCoordsXY[size_t(node)];
    return TPoint2D::Make(c.X, c.Y);
  };
  // The nodes as points, kept equal to MeshCoordsXY, so that the triangles tried share one array.
  const auto nodes = std::make_shared<std::vector<TPoint2D>>();
  nodes->reserve(MeshCoordsXY.size() + SpecialVertices.size());
  for (size_t k = 0; k < MeshCoordsXY.size(); ++k) nodes->push_back(pointOf(int32_t(k)));
  for (size_t v = 0; v < SpecialVertices.size(); ++v) {
    const TPoint2D& vertex = SpecialVertices[v];
    int32_t i = -1;
    TTriangle triangle;
    for (size_t t = 0; t < IJK.size() && i < 0; ++t) {
      triangle = TTriangle::Make(nodes, IJK[t].I, IJK[t].J, IJK[t].K);
      if (triangle.Contains(vertex, true)) i = int32_t(t);
    }
    if (i < 0) continue;
    const int32_t a = IJK[size_t(i)].I, b = IJK[size_t(i)].J, c = IJK[size_t(i)].K;
    const int32_t corners[3] = {a, b, c};

    // A vertex standing exactly on a corner takes that node: a new node there would leave two unconnected
    // nodes at one place once the zero-area triangles are dropped.
    int32_t same = -1;
    for (int j = 0; j < 3 && same < 0; ++j)
      if (pointOf(corners[j]).IsEqual(vertex)) same = corners[j];
    if (same >= 0) {
      FSpecialVertexIDs[v] = same;
      continue;
    }

    // Boundary nodes never move, and neither does a node that an earlier special vertex took: moving it
    // would take it away from that vertex.
    double dist2[3];
    for (int j = 0; j < 3; ++j) {
      const TPoint2D d = pointOf(corners[j]) - vertex;
      const bool isTaken = std::find(FSpecialVertexIDs.begin(), FSpecialVertexIDs.begin() + std::ptrdiff_t(v),
                                     corners[j]) != FSpecialVertexIDs.begin() + std::ptrdiff_t(v);
      dist2[j] = corners[j] < boundaryCount || isTaken ? std::numeric_limits<double>::infinity() : d.X * d.X + d.Y * d.Y;
    }
    int32_t nearest = 0;
    for (int j = 1; j < 3; ++j)
      if (dist2[j] < dist2[nearest]) nearest = j;
    if (nearest < 0 || nearest > 2)
      throw ECEInvalidValue("TMyContourWithSpecialVertices.AddSpecialVertices: MinDist2Index");
    if (dist2[nearest] < kSnapDist2) {
      const int32_t node = corners[nearest];
      MeshCoordsXY[size_t(node)] = TMeshCoord{vertex.X, vertex.Y};
      (*nodes)[size_t(node)] = pointOf(node);
      FSpecialVertexIDs[v] = node;
      continue;
    }

    double l1, l2, l3;
    if (!triangle.GetBaricenticCoordinates(vertex.X, vertex.Y, l1, l2, l3)) continue;
    // (h, l): the edge the vertex lies near, m: the opposite corner; (h, l, m) turns like (a, b, c).
    int32_t h = -1, l = -1, m = -1;
    if (std::fabs(l1) <= kNearEdge) {
      h = b, l = c, m = a;
    } else if (std::fabs(l2) <= kNearEdge) {
      h = c, l = a, m = b;
    } else if (std::fabs(l3) <= kNearEdge) {
      h = a, l = b, m = c;
    }
    int32_t j = -1;
    if (h >= 0)
      for (size_t t = 0; t < IJK.size() && j < 0; ++t) {
        const TIJK& e = IJK[t];
        const bool hasH = e.I == h || e.J == h || e.K == h;
        const bool hasL = e.I == l || e.J == l || e.K == l;
        if (int32_t(t) != i && hasH && hasL) j = int32_t(t);
      }

    const int32_t g = int32_t(MeshCoordsXY.size());
    MeshCoordsXY.push_back(TMeshCoord{vertex.X, vertex.Y});
    nodes->push_back(pointOf(g));
    IJK.resize(IJK.size() + 2);
    const size_t last = IJK.size();
    if (j >= 0) {
      const TIJK& e = IJK[size_t(j)];
      const int32_t o = (e.I != h && e.I != l) ? e.I : ((e.J != h && e.J != l) ? e.J : e.K);
      // The fan around g over the ring h, o, l, m, each triangle counter-clockwise.
      IJK[size_t(i)] = TIJK{m, h, g};
      IJK[last - 2] = TIJK{l, m, g};
      IJK[size_t(j)] = TIJK{h, o, g};
      IJK[last - 1] = TIJK{o, l, g};
    } else {
      IJK[size_t(i)] = TIJK{a, b, g};
      IJK[last - 2] = TIJK{b, c, g};
      IJK[last - 1] = TIJK{c, a, g};
    }
    FSpecialVertexIDs[v] = g;
  }
  FIsNodeIgnoreds.assign(MeshCoordsXY.size(), false);
  for (const int32_t id : FSpecialVertexIDs) FIsNodeIgnoreds[size_t(id)] = true;
}

void TMyContourWithSpecialVertices::Optimization() { SmoothInnerNodes(FIsNodeIgnoreds); }

void TTriangulatorEarClippingFromVandor::Calc() {
  const std::vector<TPoint2D>& points = PointList();
  const int32_t n = int32_t(points.size());
  FIsFailed = false;
  FIsStopped = false;
  FFailMessage.clear();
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
      contour.AddSpecialVertices(FSpecialVertices);
      for (int pass = 0; pass < 3; ++pass) contour.Optimization();
      FSpecialVertexIDs = contour.SpecialVertexIDs();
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
