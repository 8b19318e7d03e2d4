// The loads stage of the calculation: the user's point, linear, area and plate loads put onto the calculation
// areas and their meshes (simple loads, element linear and area loads, surface linear loads, the finite-element
// load triangles, the flat load per node) and, for plate areas, the surface load and the initial loads of the
// natural soil weight at the foundation level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Light.h"
#include "Common.Stop.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.FEPlate.h"
#include "RuvoltCore.Solver.Snap.h"

namespace core {

// The loads stage as the calculation driver sees it.
struct ISolverLoads : virtual common::IInterface {
  static constexpr TGUID IID = guid("{02BA8879-ADB8-5E7B-8102-AE9C67114FA8}");
  // Runs the whole stage on Results (the results the stage was made with); True. Failures are exceptions.
  virtual bool FillLoads(const IPtr<IResults>& Results) = 0;
  // Resultant of the simple loads of one plate area about the origin; an area that is not a plate area
  // raises EIntfCastError.
  virtual bool GetForcesOfArea(int32_t AreaIndex, double& F, double& Mx, double& My) = 0;
  // Sum of GetForcesOfArea over the areas of the plate.
  virtual bool GetForcesOfPlate(int32_t PlateIndex, double& F, double& Mx, double& My) = 0;
};

// One piece of a linear load on one mesh triangle, with its barycentric ends and intensities.
using TLinearLoadPiece = TResultsLinearLoadRec;

// ---------------------------------------------------------------------------------------------------------
// Mesh searches of the stage, each in a plain form (every triangle in turn) and an indexed form with the same
// answers in the same order, for the tests that compare the two.

// A mesh as plain arrays.
struct TLoadsMesh {
  std::vector<common::TLPoint> Points;
  std::vector<TMeshElem> Elems;
  static TLoadsMesh Of(IResultsMesh& Mesh);
};

// Flat load per node: the largest of 0 and what the triangles give at the node. A triangle (uniform value
// ElemValues[j]) gives its value when the node is one of its vertices (one point by the same-point test, at
// whatever place the mesh stands) or lies inside it or on one of its sides.
std::vector<double> FlatLoadByScan(const TLoadsMesh& Mesh, const std::vector<double>& ElemValues);

// The element pieces of one linear load N1–N2 (intensities F1, F2, length Length > 0) on the mesh's triangles,
// in triangle order, before halving.
std::vector<TLinearLoadPiece> ElemLinearLoadByScan(const TLoadsMesh& Mesh, const common::TLPoint& N1,
                                                   const common::TLPoint& N2, double F1, double F2, double Length);

// Halves the pieces of one load (ElemLinearLoad's) where the pieces of two triangles cover the same stretch of it
// (a side two triangles share, a line two polygons share), so that every stretch counts once in all.
void HalveSharedSides(std::vector<TLinearLoadPiece>& Recs);

// The same searches through a grid of the triangles' boxes (made once per mesh): only triangles whose box
// meets the node or the load's segment are examined, in triangle order.
class TLoadsMeshIndex {
 public:
  explicit TLoadsMeshIndex(TLoadsMesh AMesh);
  TLoadsMeshIndex(const TLoadsMeshIndex&) = delete;
  TLoadsMeshIndex& operator=(const TLoadsMeshIndex&) = delete;

  const TLoadsMesh& Mesh() const { return FMesh; }
  std::vector<double> FlatLoad(const std::vector<double>& ElemValues);
  std::vector<TLinearLoadPiece> ElemLinearLoad(const common::TLPoint& N1, const common::TLPoint& N2, double F1,
                                               double F2, double Length);
  // The triangles, in order, whose boxes may meet segment P1–P2; every triangle the segment touches is there.
  void SegmentCandidates(const common::TLPoint& P1, const common::TLPoint& P2, std::vector<int32_t>& Ids);

 private:
  TLoadsMesh FMesh;
  common::TGridIndex FGrid;
  std::vector<int32_t> FIds;
};

class TSolverLoads : public common::TInterfacedObject, public virtual ISolverLoads {
 public:
  // AFillLoad is the finite-element plate solver's load routine (the area's load triangles); the driver hands
  // in that of a finite-element solver made without a soil solver.
  TSolverLoads(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults, const IPtr<ISettings>& ASettings,
               const IPtr<ISolverStress>& ASolverStress, const IPtr<ICalculatedData>& ACalculatedData,
               TFPFillLoad AFillLoad);
  RV_INTERFACES(TInterfacedObject, ISolverLoads)

  // The driver's stop request, asked between areas and between nodes; null never stops.
  void SetStop(const common::TStopQuery* Value) { FStop = Value; }
  // The holder of the snap that the geometry was built from; the stage keeps one of its own until given.
  void SetSnaps(std::shared_ptr<TModelSnapHolder> Value) { FSnaps = std::move(Value); }

  // The model's loads as the snap placed them (FillLoads takes these, not the model's own).
  IPtr<ILoadCollection> SnappedLoads();

  // False when told to stop: the loads are then incomplete and the caller drops them.
  bool FillLoads(const IPtr<IResults>& Results) override;
  bool GetForcesOfArea(int32_t AreaIndex, double& F, double& Mx, double& My) override;
  bool GetForcesOfPlate(int32_t PlateIndex, double& F, double& Mx, double& My) override;

  // The simple loads of every area and of the outer load: point loads, linear loads (cut at the plate
  // outlines), element linear loads, surface linear loads, area and plate loads.
  void FillSimpleLoads(const IPtr<IPointLoadList>& PointLoads, const IPtr<ILinearLoadList>& LinearLoads,
                       const IPtr<IAreaLoadList>& AreaLoads);

  // The piece of a line load in a triangle (V1, V2, V3) by the crossings of its sides with segment P1–P2
  // (F1, F2 the intensities at P1, P2); False when the segment does not cross exactly two sides.
  static bool GetIntersectionOfTriangleAndLine(const common::TLPoint& V1, const common::TLPoint& V2,
                                               const common::TLPoint& V3, const common::TLPoint& P1,
                                               const common::TLPoint& P2, double F1, double F2,
                                               TLinearLoadPiece& Rec);
  // Three node pressures of a linear pressure field on the triangle with the piece's force and both static
  // moments, corrected towards non-negative values; False for a degenerate system.
  static bool CalcPressuresOfTriangleByLinearLoad(const common::TLPoint& V1, const common::TLPoint& V2,
                                                  const common::TLPoint& V3, const TLinearLoadPiece& Piece,
                                                  double& p1, double& p2, double& p3);

 private:

  void FillSimpleLoads_PointLoads(const IPtr<IPointLoadList>& PointLoads);
  void FillSimpleLoads_LinearLoads(const IPtr<ILinearLoadList>& LinearLoads);
  void FillSimpleLoads_SurfaceLinearLoads();
  void FillSimpleLoads_SurfaceLinearLoads_OneLoad(int32_t AreaIndex, const IPtr<ILinearLoad>& LinearLoad,
                                                  const IPtr<IResultsSurfaceLinearLoadEditable>& SurfaceLoad);
  void FillSimpleLoads_AreaLoads(const IPtr<IAreaLoadList>& AreaLoads);
  // Each area load's force, over its outline as the snap left it, is what the elements of the plates and of the
  // ground carry of it (PartArea: the area they carry, per load of AreaLoads), within the rounding of the clipping
  // and of the coordinates; throws ECalcBalance where a part is lost.
  void CheckAreaLoadParts(const IPtr<IAreaLoadList>& AreaLoads, const std::vector<double>& PartArea);
  // A warning for each area load of AreaLoads with a piece on the ground outside every plate (IsOnGround; and
  // IsOnPlate when another piece lies on a plate) whose level is not the ground's: the ground takes it at its
  // surface, whatever the load's own level.
  void NoteGroundLevelLoads(const IPtr<IAreaLoadList>& AreaLoads, const std::vector<bool>& IsOnGround,
                            const std::vector<bool>& IsOnPlate);
  void FillElemLinearLoads(int32_t AreaIndex, const IPtr<IResultsLinearLoadList>& ElemLinearLoads,
                           const IPtr<ILinearLoadList>& LinearLoads);
  std::vector<int32_t> GetAreaIDsOfLinearLoad(const IPtr<ILinearLoad>& LinearLoad);
  void FillFlatLoad(int32_t AreaIndex);
  void FillInitialLoads(int32_t AreaIndex);

  IPtr<IResultsArea> Area(int32_t AreaIndex);
  TPlateType AreaPlateType(int32_t AreaIndex);
  double PlateZ(int32_t PlateIndex);
  // The ground level at a plan point: the top of a virtual borehole there; NaN without boreholes.
  double GroundLevel(double X, double Y);
  TLoadsMeshIndex& Index(int32_t AreaIndex);
  bool IsStopNow() const { return FStop && FStop->IsStopNow(); }

  IPtr<IModel> FModel;
  IPtr<IResultsEditable> FResults;
  IPtr<ISettings> FSettings;
  IPtr<ISolverStress> FSolverStress;
  IPtr<ICalculatedData> FCalculatedData;
  TFPFillLoad FFillLoad;
  // Per area while the stage runs: its mesh as arrays with the triangle grid, made on first use.
  std::vector<std::unique_ptr<TLoadsMeshIndex>> FIndexes;
  const common::TStopQuery* FStop = nullptr;
  std::shared_ptr<TModelSnapHolder> FSnaps = std::make_shared<TModelSnapHolder>();
};

}  // namespace core
