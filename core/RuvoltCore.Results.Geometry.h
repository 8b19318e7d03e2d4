// The geometry of a calculation area: its polygons, plate, special vertices and compressible depth.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "RuvoltCore.Lib.Editable.h"

namespace core {

class TResultsGeometry : public common::TInterfacedObject, public virtual IResultsGeometryEditable {
 public:
  // Plate index -1, empty lists without a notifier, UsedHc NaN.
  TResultsGeometry();
  RV_INTERFACES(TInterfacedObject, IResultsGeometryEditable, IResultsGeometry)

  int32_t GetPlateIndex() override { return FPlateIndex; }
  IPtr<common::IKVPolygon> GetPolygon(int32_t Index) override { return FPolygonList->GetItem(Index); }
  int32_t GetPolygonCount() override { return FPolygonList->GetCount(); }
  IPtr<common::IKVPoint> GetSpecialVertex(int32_t Index) override { return FSpecialVertexList->GetItem(Index); }
  int32_t GetSpecialVertexCount() override { return FSpecialVertexList->GetCount(); }
  int32_t GetSpecialVertexField(int32_t Index) override { return ownerOf(Index).first; }
  int32_t GetSpecialVertexPile(int32_t Index) override { return ownerOf(Index).second; }
  double GetUsedHc() override { return FUsedHc; }
  double GetArea() override { return FPolygonList->GetArea(); }
  bool IsContainPoint(double X, double Y) override;
  // A nil point is contained nowhere.
  bool IsContainPoint(const IPtr<common::IKVPoint>& Point) override;
  bool IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) override;

  void SetPlateIndex(int32_t Value) override { FPlateIndex = Value; }
  IPtr<common::IKVPolygonList> GetPolygonList() override { return FPolygonList; }
  IPtr<common::IKVPointList> GetSpecialVertexList() override { return FSpecialVertexList; }
  void AddPileVertex(double X, double Y, int32_t FieldIndex, int32_t PileIndex) override;
  void SetUsedHc(double Value) override { FUsedHc = Value; }

 private:
  std::pair<int32_t, int32_t> ownerOf(int32_t Index) const;

  int32_t FPlateIndex = -1;
  IPtr<common::IKVPolygonList> FPolygonList;
  IPtr<common::IKVPointList> FSpecialVertexList;
  // (field, pile) of the special vertices, by index; a vertex added through the list directly has none.
  std::vector<std::pair<int32_t, int32_t>> FPileOwners;
  double FUsedHc;
};

// The virtual boreholes of an area's mesh nodes: entry i of either list belongs to node i.
class TResultsGeology : public common::TInterfacedObject, public virtual IResultsGeologyEditable {
 public:
  // Both lists empty, without a notifier.
  TResultsGeology();
  RV_INTERFACES(TInterfacedObject, IResultsGeologyEditable, IResultsGeology)

  IPtr<IBorehole> GetBorehole(int32_t Index) override { return FBoreholeList->GetItem(Index); }
  int32_t GetBoreholeCount() override { return FBoreholeList->GetCount(); }
  IPtr<IBorehole> GetInitBorehole(int32_t Index) override { return FInitBoreholeList->GetItem(Index); }
  int32_t GetInitBoreholeCount() override { return FInitBoreholeList->GetCount(); }
  IPtr<IBoreholeList> GetBoreholeList() override { return FBoreholeList; }
  IPtr<IBoreholeList> GetInitBoreholeList() override { return FInitBoreholeList; }

 private:
  IPtr<IBoreholeList> FBoreholeList;
  IPtr<IBoreholeList> FInitBoreholeList;
};

}  // namespace core
