// Result plates: one per model plate, with its pre-calculation data, merged mesh and rigid-body values.
#pragma once

#include <limits>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

// The area IDs kept here decide which areas TResultsPlate::UnionAreasToPlate merges and in what
// order. That order also gives the meaning of every AreaIDIndex in the plate's maps.
class TResultsPlatePreCalc : public common::TInterfacedObject, public virtual IResultsPlatePreCalcEditable {
 public:
  TResultsPlatePreCalc() = default;
  RV_INTERFACES(TInterfacedObject, IResultsPlatePreCalcEditable, IResultsPlatePreCalc)

  int32_t GetAreaID(int32_t AreaIDIndex) override { return FAreaIDs[size_t(AreaIDIndex)]; }
  int32_t GetAreaIDCount() override { return int32_t(FAreaIDs.size()); }
  double GetArea() override { return FArea; }
  double GetSx() override { return FSx; }
  double GetSy() override { return FSy; }
  double GetXc() override { return FXc; }
  double GetYc() override { return FYc; }
  double GetFz0() override { return FFz0; }
  double GetMx0() override { return FMx0; }
  double GetMy0() override { return FMy0; }

  // The entry must exist already: call SetAreaIDCount first, as the index is not checked.
  void SetAreaID(int32_t AreaIDIndex, int32_t Value) override { FAreaIDs[size_t(AreaIDIndex)] = Value; }
  // New entries read 0 until SetAreaID fills them, so fill them all before the areas are merged.
  void SetAreaIDCount(int32_t Value) override {
    FAreaIDs.resize(ResultsArrayLength(Value, "TResultsPlatePreCalc.SetAreaIDCount"));
  }
  void SetArea(double Value) override { FArea = Value; }
  void SetSx(double Value) override { FSx = Value; }
  void SetSy(double Value) override { FSy = Value; }
  void SetXc(double Value) override { FXc = Value; }
  void SetYc(double Value) override { FYc = Value; }
  void SetFz0(double Value) override { FFz0 = Value; }
  void SetMx0(double Value) override { FMx0 = Value; }
  void SetMy0(double Value) override { FMy0 = Value; }

 private:
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<int32_t> FAreaIDs;
  // NaN marks a value that was not set yet, and it carries through arithmetic instead of passing
  // for a real zero.
  double FArea = NaN;
  double FSx = NaN;
  double FSy = NaN;
  double FXc = NaN;
  double FYc = NaN;
  double FFz0 = NaN;
  double FMx0 = NaN;
  double FMy0 = NaN;
};

// Fill the area IDs through GetPreCalcE, then call UnionAreasToPlate, and only then ask for the
// area-to-plate indices: the maps behind them are empty until the merge. A change of the area IDs
// after that does not reach the mesh or the maps until the next merge.
class TResultsPlate : public common::TInterfacedObject, public virtual IInnerResultsPlate {
 public:
  // Rigid, no area, no mesh, an empty pile list, every value NaN.
  TResultsPlate();
  RV_INTERFACES(TInterfacedObject, IInnerResultsPlate, IResultsPlateEditable, IResultsPlate)

  IPtr<IResultsPlatePreCalc> GetPreCalc() override { return FPreCalc; }
  TPlateType GetPlateType() override { return FPlateType; }
  IPtr<IResultsMesh> GetMesh() override { return FMesh; }
  IPtr<IResultsPileList> GetPiles() override { return FPiles; }
  // AreaIDIndex is a position in the pre-calculation list, not an area ID: with area IDs {7, 3},
  // area 3 is asked for with 1. It is not checked against the range. The count is that of the
  // area's own nodes, including those joined with nodes of other areas.
  int32_t GetArea2PlateMeshNodeCount(int32_t AreaIDIndex) override {
    return int32_t(FMeshNodeIndices[size_t(AreaIDIndex)].size());
  }
  // Turns a node of an area's mesh into the node of the plate mesh. Nodes of different areas may
  // give the same plate node, where the areas meet, so the way back is not unique.
  int32_t GetArea2PlateMeshNodeIndex(int32_t AreaIDIndex, int32_t NodeIDIndex) override {
    return FMeshNodeIndices[size_t(AreaIDIndex)][size_t(NodeIDIndex)];
  }
  int32_t GetArea2PlateMeshElemCount(int32_t AreaIDIndex) override {
    return int32_t(FMeshElemIndices[size_t(AreaIDIndex)].size());
  }
  // Turns a triangle of an area into the triangle of the plate mesh. Triangles are never joined,
  // so each plate triangle of the merge belongs to exactly one area, and GetAreaElemIndex can
  // reverse this.
  int32_t GetArea2PlateMeshElemIndex(int32_t AreaIDIndex, int32_t ElemIDIndex) override {
    return FMeshElemIndices[size_t(AreaIDIndex)][size_t(ElemIDIndex)];
  }
  double GetUz0() override { return FUz0; }
  double GetFiX() override { return FFiX; }
  double GetFiY() override { return FFiY; }
  double GetFz() override { return FFz; }
  double GetMx() override { return FMx; }
  double GetMy() override { return FMy; }
  bool GetAreaElemIndex(int32_t PlateElemIndex, int32_t& AreaIDIndex, int32_t& ElemIndex) override;

  // Hands out the same object as GetPreCalc, with its setters; what is written here is what
  // readers of GetPreCalc see.
  IPtr<IResultsPlatePreCalcEditable> GetPreCalcE() override { return FPreCalc; }
  void SetPlateType(TPlateType Value) override { FPlateType = Value; }
  void SetMesh(const IPtr<IResultsMesh>& Value) override;
  // Replaces the list as a whole, nil included; the empty list from the constructor is then gone.
  void SetPiles(const IPtr<IResultsPileList>& Value) override { FPiles = Value; }
  void SetUz0(double Value) override { FUz0 = Value; }
  void SetFiX(double Value) override { FFiX = Value; }
  void SetFiY(double Value) override { FFiY = Value; }
  void SetFz(double Value) override { FFz = Value; }
  void SetMx(double Value) override { FMx = Value; }
  void SetMy(double Value) override { FMy = Value; }

  // A nil area or mesh raises ECEInvalidValue before the plate changes.
  void UnionAreasToPlate(const IPtr<IResults>& Results) override;

 private:
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  IPtr<IResultsPlatePreCalcEditable> FPreCalc;
  TPlateType FPlateType = ptRigid;
  // Kept by its editable interface, which is why SetMesh refuses a mesh that lacks it.
  IPtr<IResultsMeshEditable> FMesh;
  IPtr<IResultsPileList> FPiles;
  // First index the area's position, second the node within that area's mesh; the value is the
  // node in the plate mesh. The element maps below are built alike, and their lengths are what
  // GetAreaElemIndex counts by. Both change only in UnionAreasToPlate.
  std::vector<std::vector<int32_t>> FMeshNodeIndices;
  std::vector<std::vector<int32_t>> FMeshElemIndices;
  double FUz0 = NaN;
  double FFiX = NaN;
  double FFiY = NaN;
  double FFz = NaN;
  double FMx = NaN;
  double FMy = NaN;
};

class TResultsPlateList : public common::TInterfacedList<IResultsPlate>, public virtual IResultsPlateList {
 public:
  TResultsPlateList() = default;
  RV_INTERFACES(TInterfacedList, IResultsPlateList)

  IPtr<IResultsPlate> CreateNew() override;
  // The plate is in the list before the caller has filled it, so until then readers of the list
  // meet a rigid plate without a mesh and with NaN values.
  IPtr<IResultsPlate> AddNew() override;
  IPtr<IResultsPlateList> Clone() override;
};

}  // namespace core
