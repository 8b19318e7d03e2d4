// The contour mesher offered as a triangulator: one simple closed polygon is meshed into triangles about as
// large as its sides near the boundary, growing smoothly inwards; given special vertices become mesh nodes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common.Math.Geometry.h"
#include "Common.Math.Triangulation.h"
#include "Unit_TMyContour.h"

namespace common {

// A contour that, once meshed, makes given points nodes of its mesh and keeps those nodes in place while
// smoothing.
class TMyContourWithSpecialVertices : public TMyContour {
 public:
  // Each point inside a triangle or on its sides takes the node it stands on, or splits its triangle (or the
  // two triangles at the nearest side when it lies near one); the sides round it are flipped to the Delaunay
  // rule (never a side of the outline), and the free inner nodes nearer to it than half the mesh's size there
  // are taken out. Every triangle made stays counter-clockwise. False for a point that lies on no triangle
  // (see FailedVertex), or when the stop asked before each point says stop (IsStopped): the mesh is then left
  // unfinished and must not be used.
  bool AddSpecialVertices(const std::vector<TPoint2D>& SpecialVertices);
  // Flips the sides of the mesh to the Delaunay rule again (after smoothing has moved its nodes).
  void RestoreDelaunay();
  // The index of the special vertex that the last AddSpecialVertices could not place, or -1.
  int32_t FailedVertex() const { return FFailedVertex; }
  // The smoothing pass that leaves the nodes of special vertices where they are.
  void Optimization() override;
  const std::vector<int32_t>& SpecialVertexIDs() const { return FSpecialVertexIDs; }
  // The magnitude of the drawing's own coordinates (0: those the contour is given in). A contour meshed
  // relative to a point of the drawing keeps the rounding that the drawing's coordinates carried: a vertex
  // put on a line at the site is off it by that much here too, and lies on a side or in a triangle within it.
  void SetGeoScale(double Scale) { FGeoScale = std::isfinite(Scale) ? std::fabs(Scale) : 0; }

 private:
  std::vector<int32_t> FSpecialVertexIDs;
  double FGeoScale = 0;
  std::vector<bool> FIsNodeIgnoreds;
  int32_t FFailedVertex = -1;
};

class TTriangulatorEarClippingFromVandor : public TTriangulatorWithSpecialVertices {
 public:
  using TTriangulatorWithSpecialVertices::TTriangulatorWithSpecialVertices;

  // Whether the last calculation failed to mesh the polygon (its triangles and special vertex IDs are then
  // empty), and the reason.
  bool IsFailed() const { return FIsFailed; }
  const std::string& FailMessage() const { return FFailMessage; }
  // The index of the special vertex that made the last calculation fail (it lies on no triangle of the
  // polygon), or -1.
  int32_t FailedSpecialVertex() const { return FFailedVertex; }
  // Passed to the contour mesher, which asks it every few hundred steps; nil never stops. Not owned.
  void SetStop(const TStopQuery* Value) { FStop = Value; }
  // The last calculation was told to stop: no triangles, and no failure either.
  bool IsStopped() const { return FIsStopped; }
  // The snap of the drawing (TMyContour::SetTieSnap) for the next calculations; 0 settles ties on the angle
  // grid alone.
  void SetTieSnap(double Snap) {
    if (Snap != FTieSnap) MarkStale();
    FTieSnap = Snap;
  }
  // The least first radius of the grading (the snap's place in it where the snap is finer): rings and nodes
  // finer than the mesh's own sizes allow would leave a stiffness matrix that no solve can trust. 0: the snap.
  void SetGradingFloor(double Floor) {
    const double value = std::isfinite(Floor) && Floor > 0 ? Floor : 0;
    if (value != FGradingFloor) MarkStale();
    FGradingFloor = value;
  }
  // The magnitude of the drawing's coordinates for the next calculations, where the points are given relative
  // to a point of the drawing (TMyContourWithSpecialVertices::SetGeoScale); 0: the points' own.
  void SetGeoScale(double Scale) {
    if (Scale != FGeoScale) MarkStale();
    FGeoScale = Scale;
  }
  // The special vertices (by their place in SpecialVertices, True) whose mesh is graded down to the outline
  // when they stand near it: a piece of the outline nearer to such a vertex than a twentieth of its length gets
  // nodes at the vertex's foot and at 2, 4, 8 ... times the larger of its distance and the snap on both sides of
  // the foot, and rings of nodes at those radii go round the vertex, so that no triangle at the vertex is a
  // sliver between it and the piece's two ends. The radii go out to half the piece for a vertex on it, less in
  // proportion to the vertex's distance, to nothing at a twentieth: the nodes leave a ring at a time as the vertex
  // moves away. IsOwnOutline tells whether a point of the outline is this
  // polygon's own (nil: everywhere); a piece shared with a neighbouring polygon gets its nodes by a rule of the
  // piece and the vertices near it alone (SideGradingNodes), from this polygon's graded vertices and the
  // neighbours' (Neighbours: the graded vertices of the polygons beside this one, which stand outside it), so
  // that the neighbour, given the same vertices, puts the very same nodes on it; a neighbour grades this polygon's
  // own pieces near it as this polygon's vertices do. The nodes on the outline come
  // after the outline's own in the node array: callers walk the mesh's boundary for its contour.
  // The grading nodes the last calculation put in (0 without grading).
  size_t GradingNodeCount() const { return FGradingNodeCount; }
  void SetGradedVertices(std::vector<bool> Value, std::function<bool(const TPoint2D&)> IsOwnOutline,
                         std::vector<TPoint2D> Neighbours = {}) {
    FGradedVertices = std::move(Value);
    FIsOwnOutline = std::move(IsOwnOutline);
    FNeighbours = std::move(Neighbours);
    MarkStale();
  }

 protected:
  // True: the contour scans its front on every step (the same mesh, slower; the reference of the tests).
  virtual bool IsPlainSearch() const { return false; }
  // Points: the polygon's vertices in ring order, the first not repeated. The triangles share one node array
  // that begins with the polygon's vertices (in reverse order for a clockwise ring), then the inner nodes.
  void Calc() override;

 private:
  // One calculation, with the grading nodes or without; False when a grading node found no triangle (nothing
  // is then kept).
  bool CalcWith(bool IsGraded);

  bool FIsFailed = false;
  bool FIsStopped = false;
  std::string FFailMessage;
  int32_t FFailedVertex = -1;
  const TStopQuery* FStop = nullptr;
  double FTieSnap = 0;
  double FGradingFloor = 0;
  double FGeoScale = 0;
  std::vector<bool> FGradedVertices;
  size_t FGradingNodeCount = 0;
  std::function<bool(const TPoint2D&)> FIsOwnOutline;
  std::vector<TPoint2D> FNeighbours;
};

// The nodes that grade the mesh of the ring (the outline's points in order) from each marked special vertex
// down to the outline pieces near it (see TTriangulatorEarClippingFromVandor::SetGradedVertices), in a fixed
// order: first the nodes on the pieces shared with a neighbour (those that IsOwnOutline denies), from the
// marked vertices and Neighbours alike, by their distance from their vertex; then for each marked vertex, and
// each neighbour, its foot and the points along each near piece of its own, then its rings outwards.
std::vector<TPoint2D> SideGradingNodes(const std::vector<TPoint2D>& Ring, const std::vector<TPoint2D>& Vertices,
                                       const std::vector<bool>& IsGraded, double Snap,
                                       const std::function<bool(const TPoint2D&)>& IsOwnOutline,
                                       const std::vector<TPoint2D>& Neighbours = {});

}  // namespace common
