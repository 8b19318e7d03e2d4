// Results jet fields: each jet field of the model frozen for a calculation (pile centres, triangles, per
// triangle the area and the column areas per jet soil, a virtual borehole under every pile).
#pragma once

#include <cstdint>
#include <vector>

#include "Common.Lists.Classes.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Lib.h"
#include "Unit_CommonExceptions.h"

namespace core {

// Two index spaces run through this class: a point index also selects the pile's borehole, and a
// triangle index also selects the cell area and the entry in each soil's row. SetData fixes all
// these sizes, so it comes before the setters by index.
class TResultsJetField : public common::TInterfacedObject, public virtual IResultsJetFieldEditable {
 public:
  TResultsJetField(std::vector<common::TLPoint> Points, std::vector<common::TLTriangle> Triangles);
  RV_INTERFACES(TInterfacedObject, IResultsJetFieldEditable, IResultsJetField)

  IPtr<IJetField> GetSourceJetField() override { return FSourceJetField; }
  bool GetIsComplex() override { return FIsComplex; }
  common::TLPoint GetPoint(int32_t Index) override { return At(FPoints, Index); }
  int32_t GetPointCount() override { return int32_t(FPoints.size()); }
  common::TLTriangle GetTriangle(int32_t Index) override { return At(FTriangles, Index); }
  int32_t GetTriangleCount() override { return int32_t(FTriangles.size()); }
  common::TLTriangleValue GetTrianglePileArea(int32_t SoilIndex, int32_t TriangleIndex) override {
    // The inner call picks the soil's row and the outer one the triangle, so each index is checked
    // against its own range.
    return At(At(FTrianglePileAreas, SoilIndex), TriangleIndex);
  }
  double GetTriangleCellArea(int32_t TriangleIndex) override { return At(FTriangleCellAreas, TriangleIndex); }
  IPtr<IBorehole> GetPileBorehole(int32_t PointIndex) override { return At(FPileBoreholes, PointIndex); }
  IPtr<ISimpleMeshData> GetMeshData() override;

  void SetSourceJetField(const IPtr<IJetField>& Value) override { FSourceJetField = Value; }
  void SetIsComplex(bool Value) override { FIsComplex = Value; }
  void SetTrianglePileArea(int32_t SoilIndex, int32_t TriangleIndex, const common::TLTriangleValue& Value) override {
    At(At(FTrianglePileAreas, SoilIndex), TriangleIndex) = Value;
  }
  void SetTriangleCellArea(int32_t TriangleIndex, double Value) override {
    At(FTriangleCellAreas, TriangleIndex) = Value;
  }
  // PointIndex is the index of the pile centre in the points; the entry is null until set.
  void SetPileBorehole(int32_t PointIndex, const IPtr<IBorehole>& Value) override {
    At(FPileBoreholes, PointIndex) = Value;
  }
  // Throws ECEInvalidValue on a negative count or on a null array with a positive count, before
  // anything is changed.
  void SetData(const common::TLPoint* PointArr, int32_t PointCount, const common::TLTriangle* TriangleArr,
               int32_t TriangleCount, int32_t SoilLayerCount) override;

 private:
  // Entry Index of an array; an index outside it raises EArgumentOutOfRangeException.
  template <class T>
  static T& At(std::vector<T>& Items, int32_t Index) {
    // With 3 items, 0 to 2 pass, and -1 and 3 throw.
    if (Index < 0 || size_t(Index) >= Items.size()) throw common::EArgumentOutOfRangeException();
    return Items[size_t(Index)];
  }
  // Does no checks: SoilLayerCount must already be known to be non-negative, as a negative one
  // cast to size_t would ask for an enormous array.
  void AssignData(std::vector<common::TLPoint> Points, std::vector<common::TLTriangle> Triangles,
                  int32_t SoilLayerCount);

  IPtr<IJetField> FSourceJetField;
  // Matters to GetMeshData when there are no triangles: if true, the points are still passed on;
  // if false, the mesh is empty.
  bool FIsComplex = false;
  std::vector<common::TLPoint> FPoints;
  std::vector<common::TLTriangle> FTriangles;
  std::vector<std::vector<common::TLTriangleValue>> FTrianglePileAreas;  // [soil][triangle]
  // By triangle index; 0 until set.
  std::vector<double> FTriangleCellAreas;
  // By point index, as long as FPoints after SetData.
  std::vector<IPtr<IBorehole>> FPileBoreholes;
};

// New fields start with no points or triangles, so SetData has to follow CreateNew or AddNew.
// AddNew also puts the field in the list, while CreateNew leaves that to the caller.
class TResultsJetFieldList : public common::TInterfacedList<IResultsJetField>, public virtual IResultsJetFieldList {
 public:
  TResultsJetFieldList() = default;
  RV_INTERFACES(TInterfacedList, IResultsJetFieldList)

  IPtr<IResultsJetField> CreateNew() override;
  IPtr<IResultsJetField> AddNew() override;
};

}  // namespace core
