#include "Common.Math.Triangulation.EarClippingFromVandor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <memory>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Math.Triangulation.Flips.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// A free inner node nearer to a special vertex than this share of the mesh's size about it makes room: it is
// moved straight away from the vertex, the more the nearer it stood (see giveRoom), so that no short side is
// left between them and no node comes or goes with the last digits of a drawing.
constexpr double kGiveWayShare = 0.5;
// A node moved to make room keeps at least this share of each of its triangles' areas.
constexpr double kKeptAreaShare = 0.5;
// Area coordinates at most this far from 0 put a special vertex on the opposite edge.
constexpr double kNearEdge = 0.1;
// A graded special vertex nearer to a piece of the outline than this share of the piece's length has the mesh
// graded down to it (farther off, the vertex's triangles are sound as they are).
constexpr double kGradingReach = 0.05;

// The radius out to which the grading's rings and its points along a piece of Length go about a vertex Distance
// from it: half the piece for a vertex on it, shrinking in proportion to nothing at the grading's reach. As the
// vertex moves away the rings (at 2, 4, 8 ... times its distance) leave one by one from the outermost, the last
// with the foot at a twenty-fourth of the piece, so that the mesh and the settlement move in small steps and do
// not lose every grading node at once at the reach.
double gradingRadius(double Distance, double Length) {
  return Length / 2 * (1 - Distance / (kGradingReach * Length));
}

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

// The point as the geometric predicates take it.
TLPoint lightOf(const TPoint2D& P) { return TLPoint::Make(P.X, P.Y); }

// A triangle turning counter-clockwise with no angle lost to rounding (the shared predicate).
bool isSoundTriangle(const TMeshCoord& A, const TMeshCoord& B, const TMeshCoord& C) {
  return IsSoundTriangle(TLPoint::Make(A.X, A.Y), TLPoint::Make(B.X, B.Y), TLPoint::Make(C.X, C.Y));
}

// The mesh's size at every node: the mean length of the sides that meet there (0 for a node on no triangle).
std::vector<double> nodeSizes(const AMeshCoords& Nodes, const AIJK& Triangles) {
  std::vector<double> sum(Nodes.size(), 0.0), count(Nodes.size(), 0.0);
  for (const TIJK& e : Triangles) {
    const int32_t c[3] = {e.I, e.J, e.K};
    for (int k = 0; k < 3; ++k) {
      const TMeshCoord &p = Nodes[size_t(c[k])], &q = Nodes[size_t(c[(k + 1) % 3])];
      const double length = std::hypot(q.X - p.X, q.Y - p.Y);
      for (const int32_t n : {c[k], c[(k + 1) % 3]}) sum[size_t(n)] += length, count[size_t(n)] += 1;
    }
  }
  for (size_t n = 0; n < sum.size(); ++n) sum[n] = count[n] > 0 ? sum[n] / count[n] : 0;
  return sum;
}

}  // namespace

std::vector<TPoint2D> SideGradingNodes(const std::vector<TPoint2D>& Ring, const std::vector<TPoint2D>& Vertices,
                                       const std::vector<bool>& IsGraded, double Snap,
                                       const std::function<bool(const TPoint2D&)>& IsOwnOutline,
                                       const std::vector<TPoint2D>& Neighbours) {
  std::vector<TPoint2D> nodes;
  const size_t n = Ring.size();
  if (n < 3) return nodes;
  const double snap = Snap > 0 ? Snap : 0;
  // The pieces of the outline and the special vertices, each by its box.
  std::vector<TGridBox> pieces(n);
  double longest = 0;
  for (size_t j = 0; j < n; ++j) {
    const TPoint2D &a = Ring[j], &b = Ring[(j + 1) % n];
    pieces[j] = TGridBox::OfSegment(a.X, a.Y, b.X, b.Y);
    longest = std::fmax(longest, (b - a).Length());
  }
  if (!(longest > 0) || !std::isfinite(longest)) return nodes;
  TGridIndex pieceGrid;
  pieceGrid.Build(pieces);
  std::vector<TGridIndex::TPoint> own;
  for (const TPoint2D& v : Vertices) own.push_back({v.X, v.Y});
  TGridIndex pointGrid;
  pointGrid.Build(own);
  int32_t pointCount = int32_t(own.size());
  std::vector<int32_t> found;
  const auto distanceToOutline = [&](const TPoint2D& P, double Reach) {
    double least = std::numeric_limits<double>::infinity();
    pieceGrid.QueryUnordered(TGridBox::OfPoint(P.X, P.Y).Widened(Reach), found);
    for (const int32_t j : found) {
      const TPoint2D &a = Ring[size_t(j)], &b = Ring[(size_t(j) + 1) % n];
      least = std::fmin(least, SegmentDistance(lightOf(P), lightOf(a), lightOf(b)));
    }
    return least;
  };
  // Inside by the point-in-polygon rule (P lies well off the outline).
  std::vector<TLPoint> ring;
  ring.reserve(n);
  for (const TPoint2D& p : Ring) ring.push_back(TLPoint::Make(p.X, p.Y));
  const auto isInside = [&](const TPoint2D& P) { return PlaceOfPoint(ring, TLPoint::Make(P.X, P.Y)) == ppInside; };
  // Whether P keeps Reach from every special vertex and every node put in before.
  const auto isClear = [&](const TPoint2D& P, double Reach) {
    pointGrid.QueryUnordered(TGridBox::OfPoint(P.X, P.Y).Widened(Reach), found);
    for (const int32_t k : found) {
      const TPoint2D q = size_t(k) < Vertices.size() ? Vertices[size_t(k)] : nodes[size_t(k) - Vertices.size()];
      if ((q - P).Length() < Reach) return false;
    }
    return true;
  };
  const auto add = [&](const TPoint2D& P) {
    nodes.push_back(P);
    pointGrid.InsertPoint(pointCount++, P.X, P.Y);
  };
  // A bound on the rings of one vertex (2^64 times the snap is far beyond any plate).
  constexpr int32_t maxRings = 64;
  // A piece shared with a neighbouring polygon gets nodes from every graded vertex near it, this polygon's and
  // the neighbours', by a rule of the piece and the vertex alone: the foot and the points at 2, 4, 8 ... times
  // the larger of the vertex's distance from the piece and the snap, reckoned from the piece's lesser end, taken
  // nearest to their vertex first (then by place) where they keep their reach from every graded vertex and from
  // the nodes taken before on the same piece. The neighbour, given the same vertices, finds the very same nodes,
  // and the two meshes meet node to node: a node on another piece (of a line the neighbour does not share) never
  // stands in the way.
  if (IsOwnOutline) {
    std::vector<TPoint2D> graded;
    for (size_t v = 0; v < Vertices.size() && v < IsGraded.size(); ++v)
      if (IsGraded[v]) graded.push_back(Vertices[v]);
    graded.insert(graded.end(), Neighbours.begin(), Neighbours.end());
    struct TCandidate {
      double Distance;
      TPoint2D P;
      double Margin;
      int32_t Piece;
    };
    std::vector<TCandidate> candidates;
    for (const TPoint2D& vertex : graded) {
      pieceGrid.Query(TGridBox::OfPoint(vertex.X, vertex.Y).Widened(kGradingReach * longest), found);
      for (const int32_t j : found) {
        TPoint2D a = Ring[size_t(j)], b = Ring[(size_t(j) + 1) % n];
        if (b.X < a.X || (b.X == a.X && b.Y < a.Y)) std::swap(a, b);
        const double length = (b - a).Length();
        if (!(length > 0)) continue;
        const TPoint2D u = (b - a) * (1 / length);
        const double along = std::clamp((vertex - a) * u, 0.0, length);
        const double distance = SegmentDistance(lightOf(vertex), lightOf(a), lightOf(b));
        const double start = 2 * std::fmax(distance, snap);
        const double limit = gradingRadius(distance, length);
        if (!(distance < kGradingReach * length) || !(start > 0) || !(start < limit)) continue;
        const auto put = [&](double At, double Margin) {
          if (!(At >= Margin && At <= length - Margin)) return;
          const TPoint2D p = a + u * At;
          if (!IsOwnOutline(p)) candidates.push_back({(p - vertex).Length(), p, Margin, j});
        };
        if (distance >= start / 8) put(along, start / 4);
        double r = start;
        for (int32_t k = 0; k < maxRings && r < limit; ++k, r *= 2) {
          if (!(r >= 1.999 * distance)) continue;
          put(along - r, r / 4);
          put(along + r, r / 4);
        }
      }
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate& A, const TCandidate& B) {
      return std::tie(A.Distance, A.P.X, A.P.Y) < std::tie(B.Distance, B.P.X, B.P.Y);
    });
    std::vector<TGridIndex::TPoint> places;
    for (const TPoint2D& v : graded) places.push_back({v.X, v.Y});
    // The places taken, each with its piece (-1 for a graded vertex).
    std::vector<TPoint2D> taken = graded;
    std::vector<int32_t> takenPiece(graded.size(), -1);
    TGridIndex sharedGrid;
    sharedGrid.Build(places);
    for (const TCandidate& c : candidates) {
      sharedGrid.QueryUnordered(TGridBox::OfPoint(c.P.X, c.P.Y).Widened(c.Margin), found);
      if (std::any_of(found.begin(), found.end(), [&](int32_t k) {
            return (takenPiece[size_t(k)] < 0 || takenPiece[size_t(k)] == c.Piece) &&
                   (taken[size_t(k)] - c.P).Length() < c.Margin;
          }))
        continue;
      sharedGrid.InsertPoint(int32_t(taken.size()), c.P.X, c.P.Y);
      taken.push_back(c.P);
      takenPiece.push_back(c.Piece);
      add(c.P);
    }
  }
  // Each marked vertex, then each neighbour: the rings on this side of the shared pieces, and the nodes along this
  // polygon's own pieces near it (a neighbour by the corner where a shared piece meets an own one leaves its rings
  // beside the own piece, which would otherwise keep its coarse pieces and make slivers with them); the nodes on
  // the shared pieces were put in above.
  const size_t markedCount = std::min(Vertices.size(), IsGraded.size());
  for (size_t v = 0; v < markedCount + Neighbours.size(); ++v) {
    const bool isNeighbour = v >= markedCount;
    if (!isNeighbour && !IsGraded[v]) continue;
    const TPoint2D& vertex = isNeighbour ? Neighbours[v - markedCount] : Vertices[v];
    // The pieces whose nearest point to the vertex (a foot or an end) is within their reach.
    struct TNear {
      size_t Piece;
      double T, Distance, Length;
    };
    std::vector<TNear> near;
    pieceGrid.Query(TGridBox::OfPoint(vertex.X, vertex.Y).Widened(kGradingReach * longest), found);
    for (const int32_t j : found) {
      const TPoint2D &a = Ring[size_t(j)], &b = Ring[(size_t(j) + 1) % n];
      const TPoint2D u = b - a;
      const double length = u.Length();
      if (!(length > 0)) continue;
      const double t = std::clamp(((vertex - a) * u) / (length * length), 0.0, 1.0);
      const double distance = SegmentDistance(lightOf(vertex), lightOf(a), lightOf(b));
      if (distance < kGradingReach * length) near.push_back({size_t(j), t, distance, length});
    }
    if (near.empty()) continue;
    const auto nearest = std::min_element(near.begin(), near.end(), [](const TNear& A, const TNear& B) {
      return A.Distance < B.Distance;
    });
    const double start = 2 * std::fmax(nearest->Distance, snap);
    const double limit = gradingRadius(nearest->Distance, nearest->Length);
    if (!(start > 0) || !(start < limit)) continue;
    // Along each near piece: the foot (unless the vertex stands on it) and the points at the radii.
    for (const TNear& piece : near) {
      if (isNeighbour && !IsOwnOutline) break;
      const TPoint2D &a = Ring[piece.Piece], &b = Ring[(piece.Piece + 1) % n];
      const TPoint2D u = (b - a) * (1 / piece.Length);
      const double along = piece.T * piece.Length;
      const auto put = [&](double At, double Margin) {
        if (!(At >= Margin && At <= piece.Length - Margin)) return;
        const TPoint2D p = a + u * At;
        if (IsOwnOutline && !IsOwnOutline(p)) return;
        if (isClear(p, Margin)) add(p);
      };
      if (piece.Distance >= start / 8) put(along, start / 4);
      double r = start;
      for (int32_t k = 0; k < maxRings && r < gradingRadius(piece.Distance, piece.Length); ++k, r *= 2) {
        // No closer than twice the vertex's distance from the piece's nearest point (an end of it, or a foot
        // farther than the nearest): there the rings do not reach.
        if (!(r >= 1.999 * piece.Distance)) continue;
        put(along - r, r / 4);
        put(along + r, r / 4);
      }
    }
    // The rings, twelve nodes each, every other ring turned by half a step, from the nearest piece's
    // direction (so that the grading turns with the drawing); a node near the outline or an earlier node is
    // left out.
    const TPoint2D &a = Ring[nearest->Piece], &b = Ring[(nearest->Piece + 1) % n];
    const double angle0 = std::atan2(b.Y - a.Y, b.X - a.X);
    double r = start;
    for (int32_t k = 0; k < maxRings && r < limit; ++k, r *= 2)
      for (int32_t j = 0; j < 12; ++j) {
        const double angle = angle0 + (2 * j + k % 2) * std::numbers::pi / 12;
        const TPoint2D p = vertex + TPoint2D::Make(std::cos(angle), std::sin(angle)) * r;
        if (distanceToOutline(p, r / 4) < r / 4 || !isInside(p)) continue;
        if (isClear(p, 0.4 * r)) add(p);
      }
  }
  return nodes;
}

bool TMyContourWithSpecialVertices::AddSpecialVertices(const std::vector<TPoint2D>& SpecialVertices) {
  FSpecialVertexIDs.assign(SpecialVertices.size(), -1);
  FFailedVertex = -1;
  const int32_t boundaryCount = ConstantContour.Count();
  const auto cornersOf = [&](size_t t) {
    return std::array<int32_t, 3>{IJK[t].I, IJK[t].J, IJK[t].K};
  };
  // Each vertex gets a node by splitting the triangle (or the two triangles at the side) it lies in; the sides
  // round it are then flipped to the Delaunay rule, and the free inner nodes too close to it move away from it,
  // so that no short side is left between a vertex and a free node.
  TMeshFlips flips(MeshCoordsXY, IJK, boundaryCount);
  std::vector<double> sizes = nodeSizes(MeshCoordsXY, IJK);
  std::vector<bool> isTaken(MeshCoordsXY.size(), false);
  // Every free inner node next to G within the share R of its size moves away from G to the distance
  // (R^2 + d^2) / 2R, which is R/2 at d = 0, grows with d and meets d with the same slope at R: the mesh
  // changes continuously as a pile comes nearer, and the node is never taken out. The move stops where one of
  // the node's triangles would keep less than kKeptAreaShare of its area (each area is linear in the move), so
  // the triangles stay sound and the stop too moves continuously; the sides round the node are then flipped
  // to the Delaunay rule. The area kept is measured both as the triangle stands and as it stood with the node
  // where it was before its first move: a node that many vertices push in turn towards one side keeps half of
  // its first height over it, where halving its height at every push would creep it onto the side (a node of
  // one mesh inside a side of the next). The moved triangles are logged for the lookup grid.
  std::vector<int32_t>* changeLog = nullptr;
  std::vector<TMeshCoord> firstPlace;
  std::vector<bool> isMoved;
  const auto giveRoom = [&](int32_t G) {
    const TMeshCoord pg = MeshCoordsXY[size_t(G)];
    for (const int32_t n : flips.NeighboursOf(G)) {
      if (n < boundaryCount || isTaken[size_t(n)] || flips.IsRemoved(n)) continue;
      TMeshCoord& p = MeshCoordsXY[size_t(n)];
      const double dx = p.X - pg.X, dy = p.Y - pg.Y;
      const double d = std::hypot(dx, dy);
      const double reach = kGiveWayShare * sizes[size_t(n)];
      if (!(d > 0) || !(d < reach)) continue;
      const double ux = dx / d, uy = dy / d;
      double shift = (reach - d) * (reach - d) / (2 * reach);
      // A node whose triangles do not go round it lies on the mesh's edge: it stays.
      bool isClosed = false;
      const std::vector<int32_t> star = flips.TrianglesAt(n, isClosed);
      if (!isClosed) continue;
      if (size_t(n) >= isMoved.size()) isMoved.resize(size_t(n) + 1, false), firstPlace.resize(size_t(n) + 1);
      const TMeshCoord first = isMoved[size_t(n)] ? firstPlace[size_t(n)] : p;
      for (const int32_t t : star) {
        const std::array<int32_t, 3> c = cornersOf(size_t(t));
        const int32_t k = c[0] == n ? 0 : c[1] == n ? 1 : 2;
        const TMeshCoord &a = MeshCoordsXY[size_t(c[size_t((k + 1) % 3)])], &b = MeshCoordsXY[size_t(c[size_t((k + 2) % 3)])];
        // Twice the area of (n + s u, a, b) is whole - s * loss.
        const double whole = doubleArea(p, a, b), loss = ux * (b.Y - a.Y) - uy * (b.X - a.X);
        const double kept = kKeptAreaShare * std::max(whole, doubleArea(first, a, b));
        if (loss > 0) shift = std::min(shift, std::max(whole - kept, 0.0) / loss);
      }
      if (!(shift > 0)) continue;
      if (!isMoved[size_t(n)]) isMoved[size_t(n)] = true, firstPlace[size_t(n)] = p;
      p = TMeshCoord{p.X + shift * ux, p.Y + shift * uy};
      if (changeLog)
        for (const int32_t t : star) changeLog->push_back(t);
      flips.FlipAround(n);
    }
  };
  // The triangles are looked up through a grid of their boxes, each widened far beyond the area coordinates'
  // tolerance, and asked in index order: the scan over all triangles gives the same one. A triangle that the
  // flips change is entered again with its new box; its old entries stay behind. The grid is made again over
  // the live triangles once the entries made since its making outnumber them, so that stale entries never
  // pile up in a cell (hundreds of piles in one triangle) and the cells follow the triangles as they shrink;
  // each making costs the entries that led to it, so the lookups stay linear in all.
  const bool isIndexed = !IsPlainSearch();
  TGridIndex grid;
  std::vector<int32_t> changed, candidates;
  std::vector<TLPoint> ring(3);
  size_t enteredSince = 0, liveAtMaking = 0;
  const auto boxOf = [&](size_t t) {
    const std::array<int32_t, 3> c = cornersOf(t);
    const TMeshCoord &a = MeshCoordsXY[size_t(c[0])], &b = MeshCoordsXY[size_t(c[1])], &cc = MeshCoordsXY[size_t(c[2])];
    const TGridBox box{std::min({a.X, b.X, cc.X}), std::min({a.Y, b.Y, cc.Y}), std::max({a.X, b.X, cc.X}),
                       std::max({a.Y, b.Y, cc.Y})};
    // Widened by twice the rounding within which the point-in-polygon rule puts a special vertex on a side.
    const double magnitude = std::max(
        {std::fabs(box.XMin), std::fabs(box.XMax), std::fabs(box.YMin), std::fabs(box.YMax), FGeoScale});
    return box.Widened(2 * GeoTolerance(box.XMax - box.XMin + box.YMax - box.YMin, magnitude));
  };
  const auto makeGrid = [&] {
    std::vector<TGridIndex::TPoint> centres;
    std::vector<int32_t> live;
    centres.reserve(IJK.size());
    live.reserve(IJK.size());
    for (size_t t = 0; t < IJK.size(); ++t) {
      if (flips.IsDead(int32_t(t))) continue;
      const TGridBox b = boxOf(t);
      centres.push_back({b.XMin + (b.XMax - b.XMin) / 2, b.YMin + (b.YMax - b.YMin) / 2});
      live.push_back(int32_t(t));
    }
    grid.Layout(std::move(centres));
    for (const int32_t t : live) grid.Insert(t, boxOf(size_t(t)));
    changed.clear();
    enteredSince = 0;
    liveAtMaking = live.size();
  };
  if (isIndexed && !SpecialVertices.empty()) {
    makeGrid();
    flips.SetChangeLog(&changed);
    changeLog = &changed;
  }
  for (size_t v = 0; v < SpecialVertices.size(); ++v) {
    if (IsStopNow()) return false;
    const TMeshCoord vertex{SpecialVertices[v].X, SpecialVertices[v].Y};
    if (isIndexed) {
      if (enteredSince + changed.size() > liveAtMaking) {
        makeGrid();
      } else {
        for (const int32_t t : changed) grid.Insert(t, boxOf(size_t(t)));
        enteredSince += changed.size();
        changed.clear();
      }
      grid.Query(TGridBox::OfPoint(vertex.X, vertex.Y), candidates);
    }
    // The triangle that holds the vertex: the first one that holds it strictly inside, else the first one it
    // lies on, its sides included, by the point-in-polygon rule. The first, not the best: a vertex on a side
    // must pick the same triangle when rounding moves it a little. The area coordinates (each computed
    // relative to the triangle's first corner) then tell the side it lies nearest to.
    int32_t i = -1;
    std::array<double, 3> l{};
    int32_t onSide = -1;
    std::array<double, 3> onSideL{};
    const TLPoint point = TLPoint::Make(vertex.X, vertex.Y);
    const size_t count = isIndexed ? candidates.size() : IJK.size();
    for (size_t k = 0; k < count; ++k) {
      const size_t t = isIndexed ? size_t(candidates[k]) : k;
      if (flips.IsDead(int32_t(t))) continue;
      const std::array<int32_t, 3> c = cornersOf(t);
      const TMeshCoord &a = MeshCoordsXY[size_t(c[0])], &b = MeshCoordsXY[size_t(c[1])], &cc = MeshCoordsXY[size_t(c[2])];
      const double whole = doubleArea(a, b, cc);
      if (!(whole > 0)) continue;
      for (size_t m = 0; m < 3; ++m) ring[m] = TLPoint::Make(MeshCoordsXY[size_t(c[m])].X, MeshCoordsXY[size_t(c[m])].Y);
      const TPointPlace place = PlaceOfPoint(ring, point, FGeoScale);
      if (place == ppOutside || (place == ppBoundary && onSide >= 0)) continue;
      const std::array<double, 3> lt{doubleArea(vertex, b, cc) / whole, doubleArea(a, vertex, cc) / whole,
                                     doubleArea(a, b, vertex) / whole};
      if (place == ppInside) {
        i = int32_t(t), l = lt;
        break;
      }
      onSide = int32_t(t), onSideL = lt;
    }
    if (i < 0 && onSide >= 0) i = onSide, l = onSideL;
    if (i < 0) {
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
    // one place once the zero-area triangles are dropped. A free inner node within twice the drawing's snap
    // is taken as well: a pile drawn on it and the same written a millimetre off (each of them off by up to
    // the snap) get the same mesh, where a new node would push the free one half a side away. The free node
    // moves onto the vertex where its triangles stay sound.
    double dist2[3];
    for (int k = 0; k < 3; ++k) {
      const TMeshCoord& p = MeshCoordsXY[size_t(corners[k])];
      dist2[k] = (p.X - vertex.X) * (p.X - vertex.X) + (p.Y - vertex.Y) * (p.Y - vertex.Y);
    }
    const int32_t closest = int32_t(std::min_element(dist2, dist2 + 3) - dist2);
    const int32_t near = corners[size_t(closest)];
    const bool isFree = near >= boundaryCount && !isTaken[size_t(near)];
    // On the corner: one place with it among objects of the triangle's size, as its area coordinates put a
    // vertex on a side.
    const TMeshCoord& nearest = MeshCoordsXY[size_t(near)];
    if (IsSamePlace(TLPoint::Make(vertex.X, vertex.Y), TLPoint::Make(nearest.X, nearest.Y), size) ||
        (isFree && std::sqrt(dist2[closest]) <= 2 * TieSnap())) {
      if (isFree) {
        bool isClosed = false;
        const std::vector<int32_t> star = flips.TrianglesAt(near, isClosed);
        bool isSound = isClosed;
        for (const int32_t t : star) {
          std::array<TMeshCoord, 3> p;
          const std::array<int32_t, 3> cs = cornersOf(size_t(t));
          for (size_t k = 0; k < 3; ++k) p[k] = cs[k] == near ? vertex : MeshCoordsXY[size_t(cs[k])];
          isSound = isSound && isSoundTriangle(p[0], p[1], p[2]);
        }
        if (isSound) {
          MeshCoordsXY[size_t(near)] = vertex;
          if (changeLog)
            for (const int32_t t : star) changeLog->push_back(t);
        }
      }
      FSpecialVertexIDs[v] = corners[size_t(closest)];
      isTaken[size_t(corners[size_t(closest)])] = true;
      giveRoom(corners[size_t(closest)]);
      continue;
    }

    // A new node: on (or near) the nearest side it splits the two triangles at that side, inside it splits
    // its triangle. (h, l): that side, m: the opposite corner; (h, l, m) turns like (a, b, c).
    const int32_t side = int32_t(std::min_element(l.begin(), l.end()) - l.begin());
    const int32_t h = corners[size_t((side + 1) % 3)], lo = corners[size_t((side + 2) % 3)];
    // On the side by the rule that put it on the triangle's boundary, at the scale of the whole triangle and of
    // the drawing.
    const auto plain = [&](int32_t Node) { return TLPoint::Make(MeshCoordsXY[size_t(Node)].X, MeshCoordsXY[size_t(Node)].Y); };
    const bool isOnSide = IsPointOnSegment(point, plain(h), plain(lo),
                                           std::fmax(FGeoScale, GeoScaleOf({plain(a), plain(b), plain(c)})));
    bool isAtSide = isOnSide;
    if (!isOnSide && l[size_t(side)] <= kNearEdge) {
      // The fan over the ring h, o, l, m needs the new node to see o: off the side, the quadrangle may not be
      // convex there.
      const int32_t o = flips.ApexAcross(i, side);
      isAtSide = o >= 0 && isSoundTriangle(MeshCoordsXY[size_t(h)], MeshCoordsXY[size_t(o)], vertex) &&
                 isSoundTriangle(MeshCoordsXY[size_t(o)], MeshCoordsXY[size_t(lo)], vertex);
    }
    const int32_t g = int32_t(MeshCoordsXY.size());
    MeshCoordsXY.push_back(vertex);
    sizes.push_back((sizes[size_t(a)] + sizes[size_t(b)] + sizes[size_t(c)]) / 3);
    isTaken.push_back(true);
    if (isAtSide)
      flips.SplitSide(i, side, g);
    else
      flips.SplitTriangle(i, g);
    flips.FlipAround(g);
    FSpecialVertexIDs[v] = g;
    giveRoom(g);
  }
  flips.SetChangeLog(nullptr);
  // The mesh round the piles keeps the Delaunay rule; then the triangles merged away are dropped.
  if (IsStopNow()) return false;
  flips.MakeDelaunay();
  const std::vector<int32_t> map = flips.Compact();
  for (int32_t& id : FSpecialVertexIDs) id = map[size_t(id)];
  FIsNodeIgnoreds.assign(MeshCoordsXY.size(), false);
  for (const int32_t id : FSpecialVertexIDs) FIsNodeIgnoreds[size_t(id)] = true;
  return true;
}

void TMyContourWithSpecialVertices::RestoreDelaunay() {
  TMeshFlips flips(MeshCoordsXY, IJK, ConstantContour.Count());
  flips.MakeDelaunay();
}

void TMyContourWithSpecialVertices::Optimization() { SmoothInnerNodes(FIsNodeIgnoreds); }

void TTriangulatorEarClippingFromVandor::Calc() {
  const bool isGraded = std::find(FGradedVertices.begin(), FGradedVertices.end(), true) != FGradedVertices.end() ||
                        !FNeighbours.empty();
  // With grading first; a grading node that found no triangle (it lies inside or on the outline, so it cannot)
  // leaves the special vertices alone, as without grading.
  if (!isGraded || !CalcWith(true)) CalcWith(false);
}

bool TTriangulatorEarClippingFromVandor::CalcWith(bool IsGraded) {
  const std::vector<TPoint2D>& points = PointList();
  const int32_t n = int32_t(points.size());
  FIsFailed = false;
  FIsStopped = false;
  FFailMessage.clear();
  FFailedVertex = -1;
  FGradingNodeCount = 0;
  TCalcContour contour(IsPlainSearch());
  contour.SetStop(FStop);
  contour.SetTieSnap(FTieSnap);
  contour.SetGeoScale(FGeoScale);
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
    if (!FSpecialVertices.empty() || (IsGraded && !FNeighbours.empty())) {
      // The grading nodes go in after the special vertices; only the special vertices' nodes are reported.
      std::vector<TPoint2D> all = FSpecialVertices;
      if (IsGraded) {
        const std::vector<TPoint2D> grading =
            SideGradingNodes(points, FSpecialVertices, FGradedVertices, std::fmax(FTieSnap, FGradingFloor),
                             FIsOwnOutline, FNeighbours);
        all.insert(all.end(), grading.begin(), grading.end());
        FGradingNodeCount = grading.size();
      }
      const bool isAdded = contour.AddSpecialVertices(all);
      if (!isAdded && !contour.IsStopped() && contour.FailedVertex() >= int32_t(FSpecialVertices.size()))
        return false;
      for (int pass = 0; pass < 3 && isAdded && !contour.IsStopNow(); ++pass) {
        contour.Optimization();
        contour.RestoreDelaunay();
      }
      if (contour.IsStopped()) {
        // Told to stop while the piles were being placed: no triangles, as for a stop during the mesh.
        FIsStopped = true;
        FTriangles.clear();
        FSpecialVertexIDs.clear();
        return true;
      }
      if (isAdded) {
        FSpecialVertexIDs = contour.SpecialVertexIDs();
        FSpecialVertexIDs.resize(FSpecialVertices.size());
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
        return true;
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
  // The triangles of no area that the mesher left (a corner on the opposite side, at the drawing's rounding) go;
  // a small one round a pile graded down from a fine snap is a triangle like any other.
  std::erase_if(FTriangles, [this](const TTriangle& t) {
    if (!(t.GetArea() <= 1e-12)) return false;
    TLPoint a, b, c;
    CornersOf(t, a, b, c);
    return IsFlatTriangle(a, b, c, FGeoScale);
  });
  return true;
}

}  // namespace common
