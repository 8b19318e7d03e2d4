// The one snap of the model, made once per calculation where the calculation geometry is built.
//
// Drawings put loads, walls and piles a hair off a plate's side or corner. The snap (the calculation setting
// CrossPolygonsEps) puts every such point onto the plate, once, by one rule, and every later stage (the
// overlay, the loads, the coverage checks, the load balances, the piles) reads the snapped places, so that what
// the geometry made is what they check. (The overlay still joins, within its own tolerance, what the snap does
// not touch: the points of loads among themselves.)
//   - the plates' own vertices never move: two plates drawn closer than the snap stay apart, and no point of one
//     is merged with a point of the other;
//   - any other point (an area load's vertex, a linear load's end, a point load, a pile centre) within the snap
//     of a plate vertex is put on that vertex (the nearest one); else within the snap of a plate side it is put
//     on the side (its nearest point there), and the side gains that point as a vertex, so that the overlay
//     meets it exactly instead of finding it by a tolerance (a point load, no vertex of the overlay, moves
//     without one); a point whose nearest point on the side lies within the snap of the side's end is put on
//     that vertex instead, so that no side shorter than the snap is left beside a plate's corner;
//   - a point that lies on a side within rounding (the library's predicate) stays where it is and the side
//     gains nothing: the overlay finds it there, as before;
//   - a linear load's end (like a point load) moves without a vertex: a wall's line meets the side where it
//     crosses or ends on it, as a wall drawn there does, and a wall along the side leaves the side as a wall drawn
//     on it leaves it, so that a wall a hair off a side and one drawn on it give one mesh;
//   - where two plates lie closer than the snap, a side of the other plate nearer than the nearest vertex keeps
//     the point on that side;
//   - a point farther than the snap from every plate vertex and side keeps its place.
// Distances are plain Euclidean ones; whether a point already lies on a side is asked of the library's
// predicates (IsPointOnSegment), as everywhere else in the calculation.
//
// The snapped loads are copies (without a notifier): the model itself is never changed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Light.h"
#include "RuvoltCore.Lib.h"

namespace core {

enum class TSnapKind : int32_t {
  None,    // farther than the snap from every plate: the point keeps its place
  Vertex,  // put on a plate's vertex
  Side,    // put on a plate's side (a point already on the side counts too, at distance 0)
};

// Where a point was put. Plate, Polygon: the plate's index in the model and its polygon's index; Index: the
// vertex's index, or for a side the index of its first vertex (the side runs to Index + 1, cyclically), in the
// plate's own outline as the model gives it. Distance: how far the point moved.
struct TSnapPlace {
  common::TLPoint Point{};
  TSnapKind Kind = TSnapKind::None;
  int32_t Plate = -1, Polygon = -1, Index = -1;
  double Distance = 0;
};

// A point that a plate's side gained: it lies on side Index of polygon Polygon of plate Plate, at T (0 at the
// side's first vertex, 1 at the next one).
struct TSidePoint {
  int32_t Plate = -1, Polygon = -1, Index = -1;
  double T = 0;
  common::TLPoint Point{};
};

class TModelSnap {
 public:
  // Snaps the model's loads (point loads, linear loads' ends, area loads' vertices) to its plates with the snap
  // Eps (m; 0 or less snaps nothing).
  TModelSnap(const IPtr<IModel>& Model, double Eps);

  double GetEps() const { return FEps; }

  // Where P goes by the rule above; the snap itself is not changed (a side gains nothing). Only reads, so that
  // several threads may ask at once.
  TSnapPlace Place(const common::TLPoint& P) const;
  // The same, and a point put on a side becomes a vertex of that side in PlateRings (for pile centres and every
  // other point that the overlay must meet exactly). IsNode: a point already on the side becomes a vertex too (a
  // pile centre: the mesh must put a node under it, and the side's splitting must not put another a hair away).
  TSnapPlace Snap(const common::TLPoint& P, bool IsNode = false);
  // The same two with a reach of Reach in place of the snap: where the mesh is to put a load's vertex that lies
  // within a part of the element size of a plate (the load itself stays where the snap put it).
  TSnapPlace PlaceWithin(const common::TLPoint& P, double Reach) const;
  TSnapPlace SnapWithin(const common::TLPoint& P, double Reach);

  // The points the plates' sides gained, per plate, polygon and side in that order, along each side.
  std::vector<TSidePoint> SidePoints() const;
  // The outline of polygon Polygon of plate Plate with the points its sides gained (empty for a bad index).
  std::vector<common::TLPoint> PlateRing(int32_t Plate, int32_t Polygon) const;
  int32_t PlateCount() const { return int32_t(FRings.size()); }
  int32_t PolygonCount(int32_t Plate) const;

  // The model's loads with snapped places: point loads, linear loads and area loads are copies; the plate
  // loads are the model's own list (they have no place of their own).
  IPtr<ILoadCollection> GetLoads() const { return FLoads; }

 private:
  struct TVertexRef {
    int32_t Plate, Polygon, Index;
  };
  void SnapLoads(const IPtr<IModel>& Model);
  // A point put on a side becomes a vertex of that side (see Snap).
  TSnapPlace GainSidePoint(const TSnapPlace& Place, bool IsNode);

  double FEps = 0;
  // The plates' outlines as given, per plate and polygon.
  std::vector<std::vector<std::vector<common::TLPoint>>> FRings;
  // Every plate vertex (its item in FVertexGrid) and every plate side (its first vertex; its item in FSideGrid).
  std::vector<TVertexRef> FVertices;
  common::TGridIndex FVertexGrid, FSideGrid;
  std::vector<TSidePoint> FSidePoints;
  IPtr<ILoadCollection> FLoads;
};

// The snap of a calculation, shared by the stages that read it. The geometry stage makes it anew each time it
// builds the geometry; the stages after it take that one, so that what the geometry made is what they read.
class TModelSnapHolder {
 public:
  std::shared_ptr<TModelSnap> Make(const IPtr<IModel>& Model, double Eps);
  // The snap the geometry was built from; made now when there is none for this model and snap (a stage run
  // on its own, results read back from a file).
  std::shared_ptr<TModelSnap> Get(const IPtr<IModel>& Model, double Eps);

 private:
  std::mutex FGuard;
  std::shared_ptr<TModelSnap> FSnap;
  const IModel* FModel = nullptr;
  double FEps = 0;
};

}  // namespace core
