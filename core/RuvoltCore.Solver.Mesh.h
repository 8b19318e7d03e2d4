// Meshing of the calculation areas: each polygon of an area is triangulated on its own with a side size
// chosen by the mesh settings, and the polygon meshes are merged into one area mesh with shared nodes. Every
// node carries its surface coefficient, the share of a small disc around it that lies inside the area.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Math.Triangulation.Delaunay.h"
#include "Common.Math.Triangulation.EarClippingFromVandor.h"
#include "Common.Math.Triangulation.WithSideSettings.h"
#include "Common.Stop.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.Snap.h"

namespace core {

// The mesh of one polygon before the merge, or the merged mesh of an area.
struct TPolygonMesh {
  // The nodes on one side of a polygon, in order from its first vertex to its second.
  struct TSide {
    int32_t PolygonIndex;
    int32_t Point1Index;
    int32_t Point2Index;
    std::vector<int32_t> Nodes;
  };
  std::vector<common::TLPoint> Points;
  std::vector<double> SurfaceCoefs;
  std::vector<TMeshElem> Elems;
  std::vector<int32_t> SpecialVertexIDs;
  std::vector<TSide> Sides;
};

// Merging of the polygon meshes of an area. Shared points: for every pair of meshes (a before b), every point
// of a and every point of b equal to it both get min(coefficient in a + coefficient in b, 1). Then points are
// looked up in the merged list (the first equal one) and appended when not found; elements, special vertices and
// side nodes are translated. Two points are equal by the shared same-point test (IsSamePoint) at the magnitude of
// the largest coordinate of the meshes: a distance alike in every direction and wherever the plate stands, so
// that a plate at the site, turned, joins the nodes it joins at the origin. The fast form finds equal points
// through a grid; the plain form scans, and is kept for the tests that compare the two.
TPolygonMesh MergePolygonMeshes(std::vector<TPolygonMesh> Meshes);
TPolygonMesh MergePolygonMeshesPlain(std::vector<TPolygonMesh> Meshes);

// A mesh whose first ContourCount nodes are its outline in order, with more nodes on the outline among its
// other nodes (put there to grade the mesh down to a pile near it): those join the contour between the two
// contour nodes they lie between, in order along the outline, and the other nodes follow in their order.
// Points and elements are renumbered in place; the result maps each old node to its new one and
// NewContourCount is the length of the new contour. Empty (nothing changed) when no other node lies on the
// outline, or when the mesh's boundary does not run through the contour nodes in order.
std::vector<int32_t> JoinOutlineNodes(TPolygonMesh& Mesh, size_t ContourCount, size_t& NewContourCount);

class TSolverMesh : public common::TInterfacedObject, public virtual ISolverMesh {
 public:
  TSolverMesh(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults,
              const IPtr<ISettings>& AProjectSettings, const IPtr<ISettingsMesh>& ASettings);
  RV_INTERFACES(common::TInterfacedObject, ISolverMesh)

  // Side sizes and small polygons, then every area's mesh; the meshes are stored only when all are made.
  // False, with no mesh stored, when the stop query says stop (asked between polygons and inside the
  // contour mesher). A side size that is not a positive finite number, or sizes that would give more than
  // MaxElemCount triangles or MaxMeshMemory bytes (ECalcBalance naming the plate of the largest mesh and
  // its figures), raise before anything is meshed; so does a polygon with area
  // whose triangulation fails or gives no triangle (with the mesher's reason).
  bool FillMesh(const IPtr<IResults>& Results) override;
  // Not owned; nil never stops.
  void SetStop(const common::TStopQuery* Value) { FStop = Value; }
  // The snap the geometry was built from: the columns get their nodes at their snapped places.
  void SetSnaps(std::shared_ptr<TModelSnapHolder> Value) { FSnaps = std::move(Value); }

  // The side of an equilateral triangle of area Area / ApproxCount.
  static double CalculateSideSizeOfPolygon(int32_t ApproxCount, double Area);
  // The largest of the above over the geometry's polygons.
  static double CalculateSideSizeOfPolygons(const IPtr<IResultsGeometry>& Geometry, int32_t ApproxCount);
  // The interior angle of the contour at point I (A before it, B after it) over a full turn.
  static double GetSurfaceCoefOfPoint(const common::TLPoint& A, const common::TLPoint& I, const common::TLPoint& B,
                                      bool IsClockwise);

  // The mesh of polygon PolygonIndex of area AreaIndex, with the side size and small flag in force (valid
  // after the side sizes are computed, i.e. during or after FillMesh).
  TPolygonMesh MeshPolygon(int32_t AreaIndex, int32_t PolygonIndex);
  const std::vector<double>& GetSideSizes() const { return FSideSizes; }
  const std::vector<std::vector<bool>>& GetIsSmallPolygons() const { return FIsSmallPolygones; }

  // The mesh of one polygon as the side triangulator and the contour mesher will make it, about: triangles and
  // nodes (a small polygon keeps its own vertices).
  struct TMeshSize {
    double Elems = 0;
    double Nodes = 0;
  };
  static TMeshSize EstimatePolygonMesh(const std::vector<common::TLPoint>& Ring, double Area, double SideSize,
                                       bool IsSmall);
  // What the calculation keeps for a mesh of that size, in bytes: a node with its two triangles, its soil node,
  // virtual borehole, stress levels and settlement table took about 30 kB (the raft example at a 0.3 m mesh,
  // 7 000 nodes, peaked at 215 MB).
  static double MemoryOf(const TMeshSize& Size);
  // Bounds on the triangles and the memory of all areas together. 6 GB are 200 000 nodes: twice the largest
  // synthetic raft of the benchmarks and seven times a 100 x 60 m raft at a 0.5 m mesh; the soil stage, whose
  // work grows with the square of the nodes, would already take hours on such a mesh.
  static constexpr double MaxElemCount = 2e6;
  static constexpr double BytesPerNode = 30e3;
  static constexpr double MaxMeshMemory = 6e9;
  // A polygon narrower on average (twice its area over its perimeter) than a quarter of the side: the contour
  // mesher puts its trial nodes outside it, and every size probe from there that meets no side turns through a
  // full circle over all the outline's sides, so its time grows with the square of the outline pieces (a strip a
  // fifth of the side wide: 100 pieces 2 s, 200 pieces 4 s, 1 000 pieces 100 s; a plate with a corner 7e7 m away
  // at the side its area asks, 40 000 pieces, hours). The step is sharp: a straight strip 0.22 of the side wide
  // meshes 1 000 pieces in 0.15 s, one 0.21 wide took over a minute; the quarter keeps a margin for outlines whose
  // width varies. Such a polygon is meshed only up to the bound on its pieces (at 400, about 15 s by that growth).
  static constexpr double NarrowWidthRatio = 0.25;
  static constexpr double MaxNarrowOutlinePieces = 400;
  // The share of the element size below which the grading down to a pile on or near a side does not start,
  // however fine the snap (it starts at twice the larger of the two). Rings from a millionth of the element size
  // (a pile on a dividing line at the snap 1 µm, mesh side 2 m) left the plate's solve without a right digit
  // (its residual 8 % of the load vector); from 2e-4 of it the piles' balance still missed by 1e-6 of the load;
  // from 6e-4 it holds. At the snap 1 mm and mesh sides up to 3 m the snap is the larger: nothing changes there.
  static constexpr double PileDetailShare = 3e-4;
  // The share of the element size within which the mesh follows a nearby feature for its shape only: a load's
  // vertex goes onto a plate's side or a pile, a pile's foot becomes a node of the side beside it.
  static constexpr double MeshFollowShare = 0.05;

 private:
  // Whether the piles of plate PlateIndex (-1: outside the plates) become nodes of its mesh.
  bool IsPileNodes(int32_t PlateIndex);
  // Whether the point loads of plate PlateIndex become nodes of its mesh: those of a flexible plate, whose
  // settlement peaks at each column.
  bool IsColumnNodes(int32_t PlateIndex);
  bool IsPlateOfType(int32_t PlateIndex, TPlateType Type);
  // The nodes of the columns of a flexible plate's area that fall in its polygon PolygonIndex (Points: the
  // outline as meshed, in the local frame): a column's own node where the polygon holds it, and the rings round
  // every column of the area; put after the special vertices so far with index −1 − the column's place in the
  // loads.
  void AddColumnNodes(int32_t AreaIndex, int32_t PolygonIndex, const std::vector<common::TPoint2D>& Points,
                      std::vector<common::TPoint2D>& Special, std::vector<int32_t>& SpecialIndices);
  void CalculateSideSizes();
  void CalculateSmallPolygons();
  void CheckMeshSize();
  // Per vertex of the polygon: True where the polygons that hold the vertex differ from those that hold one of
  // its neighbours (a run shared with another polygon begins or ends there), so that both cut the run alike.
  std::vector<bool> AnchorsOf(int32_t AreaIndex, int32_t PolygonIndex);
  // The points that polygon PolygonIndex of area AreaIndex carries, in the calculation's local frame: the pile
  // points it gives nodes to and the loads' points (point loads, ends of linear loads, corners of area loads)
  // inside it, farther than the snap from its outline.
  std::vector<common::TPoint2D> CarriedPointsOf(int32_t AreaIndex, int32_t PolygonIndex);
  // The calculation's local frame: the lower-left corner of the plates' box (of the areas' without plates).
  void CalculateOrigin();

  IPtr<IModel> FModel;
  IPtr<IResultsEditable> FResults;
  IPtr<ISettings> FProjectSettings;
  IPtr<ISettingsMesh> FSettings;
  std::unique_ptr<common::TTriangulatorWithSideSettings> FTriangulator;
  std::unique_ptr<common::TTriangulatorEarClippingFromVandor> FTriangulatorEarClipping;
  std::unique_ptr<common::TTriangulatorDelaunay_Exact> FTriangulatorDelaunay;
  std::vector<double> FSideSizes;
  std::vector<std::vector<bool>> FIsSmallPolygones;
  const common::TStopQuery* FStop = nullptr;
  std::shared_ptr<TModelSnapHolder> FSnaps = std::make_shared<TModelSnapHolder>();
  // Set when the contour mesher was told to stop during the last MeshPolygon.
  bool FIsStoppedNow = false;
  // For each special vertex a polygon mesh reports, in report order: its index in the area geometry.
  std::vector<int32_t> FSpecialOwners;
  double FOriginX = 0, FOriginY = 0;
  // The polygons (area << 32 | polygon) that hold each vertex, made once per FillMesh.
  std::map<std::pair<double, double>, std::vector<int64_t>> FVertexOwners;
  bool FIsVertexOwnersMade = false;
};

}  // namespace core
