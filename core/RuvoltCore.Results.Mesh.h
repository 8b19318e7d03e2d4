// The triangle mesh of a calculation area: nodes with their surface coefficients, triangles, the polygon
// sides with the nodes on them and the nodes of the special vertices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common.Collections.Core.h"
#include "Common.Geometry.Light.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

// Holds the nodes on one polygon side as an ordered list. The order carries meaning: InsertNode
// finds neighbours by position and treats the list as a ring, so the last node is also next to the
// first. The polygon and point indices read -1 until they are set.
class TResultsMeshSide : public common::TInterfacedObject, public virtual IResultsMeshSideEditable {
 public:
  TResultsMeshSide() = default;
  RV_INTERFACES(TInterfacedObject, IResultsMeshSideEditable, IResultsMeshSide)

  int32_t GetPolygonIndex() override { return FPolygonIndex; }
  int32_t GetPoint1Index() override { return FPoint1Index; }
  int32_t GetPoint2Index() override { return FPoint2Index; }
  int32_t GetNodeIndex(int32_t Index) override { return FNodeIndices[size_t(Index)]; }
  int32_t GetNodeCount() override { return int32_t(FNodeIndices.size()); }
  void SetPolygonIndex(int32_t Value) override { FPolygonIndex = Value; }
  void SetPoint1Index(int32_t Value) override { FPoint1Index = Value; }
  void SetPoint2Index(int32_t Value) override { FPoint2Index = Value; }
  void SetNodeIndex(int32_t Index, int32_t Value) override { FNodeIndices[size_t(Index)] = Value; }
  // Growing appends entries of -1, which SetNodeIndex must then fill; shrinking drops entries from
  // the end.
  void SetNodeCount(int32_t Value) override;
  // Puts the new node between two neighbours of the list, given in either order. With nodes {4, 7,
  // 9}, the call (4, 7, 12) gives {4, 12, 7, 9}, while (9, 4, 12) closes the ring and gives {4, 7,
  // 9, 12}. The result tells only whether Node1Index was found; when Node2Index is not next to it,
  // the list stays as it was.
  bool InsertNode(int32_t Node1Index, int32_t Node2Index, int32_t NodeNewIndex) override;

 private:
  int32_t FPolygonIndex = -1;
  int32_t FPoint1Index = -1;
  int32_t FPoint2Index = -1;
  std::vector<int32_t> FNodeIndices;
};

// AddNew appends a blank side, with indices of -1 and no nodes, and returns that same side for
// filling. TResultsMesh::SetSideCount grows its list this way.
class TResultsMeshSideList : public common::TInterfacedList<IResultsMeshSide>, public virtual IResultsMeshSideList {
 public:
  TResultsMeshSideList() = default;
  RV_INTERFACES(TInterfacedList, IResultsMeshSideList)

  IPtr<IResultsMeshSide> CreateNew() override;
  IPtr<IResultsMeshSide> AddNew() override;
};

// GetElemsOfNode builds a new list of this type at each call, by a pass over all triangles of the
// mesh.
class TMeshElemList : public common::TInterfacedList<TMeshElem>, public virtual IMeshElemList {
 public:
  TMeshElemList() = default;
  RV_INTERFACES(TInterfacedList, IMeshElemList)
};

// The arrays sit behind shared pointers that are never nil, because the constructor replaces a nil
// array by an empty one; the getters rely on this and dereference without a test. Triangles and
// special vertices refer to nodes by their index in the point array, so a change to the order of
// the nodes must be carried into both.
class TResultsMesh : public common::TInterfacedObject, public virtual IResultsMeshEditable {
 public:
  using TPoints = std::shared_ptr<std::vector<common::TLPoint>>;
  using TDoubles = std::shared_ptr<std::vector<double>>;
  using TElems = std::shared_ptr<std::vector<TMeshElem>>;
  using TIntegers = std::shared_ptr<std::vector<int32_t>>;

  // An empty mesh, level NaN.
  TResultsMesh();
  // Keeps the caller's arrays (shared, not copied; a nil array reads as empty). Resizing an array that
  // someone else still holds resizes a copy, so the caller's array keeps its length.
  TResultsMesh(double AZ, TPoints APoints, TDoubles ASurfaceCoefs, TElems ATriangles, TIntegers ASpecialVertexIDs);
  RV_INTERFACES(TInterfacedObject, IResultsMeshEditable, IResultsMesh)

  double GetZ() const { return FZ; }
  void SetZ(double Value) { FZ = Value; }

  common::TLPoint GetPoint(int32_t Index) override { return (*FPoints)[size_t(Index)]; }
  // Nil for an empty mesh. The pointer holds only until the point count changes, since a resize
  // may move the array or put a copy in its place; fetch it again afterwards. The same goes for
  // the other array getters.
  common::TLPoint* GetPointArray() override { return FPoints->empty() ? nullptr : FPoints->data(); }
  double GetSurfaceCoef(int32_t Index) override { return (*FSurfaceCoefs)[size_t(Index)]; }
  double* GetSurfaceCoefArray() override { return FSurfaceCoefs->empty() ? nullptr : FSurfaceCoefs->data(); }
  int32_t GetPointCount() override { return int32_t(FPoints->size()); }
  TMeshElem GetElem(int32_t Index) override { return (*FElems)[size_t(Index)]; }
  TMeshElem* GetElemArray() override { return FElems->empty() ? nullptr : FElems->data(); }
  int32_t GetElemCount() override { return int32_t(FElems->size()); }
  IPtr<IResultsMeshSide> GetSide(int32_t Index) override { return FSideList->GetItem(Index); }
  int32_t GetSideCount() override { return FSideList->GetCount(); }
  int32_t GetSpecialVertexID(int32_t Index) override { return (*FSpecialVertexIDs)[size_t(Index)]; }
  int32_t GetSpecialVertexCount() override { return int32_t(FSpecialVertexIDs->size()); }
  bool GetGeometricDataOf(int32_t ElemIndex, double& Area, double& Sx, double& Sy) override;
  // Tests the three corners only; a corner on the polygon's border counts as inside.
  bool IsElemInPolygon(int32_t ElemIndex, const IPtr<common::IKVPolygon>& Polygon) override;
  // Returns -1 when no triangle holds the point. The search runs through the triangles in order,
  // so its cost grows with their number.
  int32_t GetElemIndexByPoint(double X, double Y) override;
  IPtr<IMeshElemList> GetElemsOfNode(int32_t NodeIndex) override;

  // Writes into the shared array itself: unlike a resize, the change is seen by everyone who holds
  // the same array.
  void SetPoint(int32_t Index, const common::TLPoint& Value) override { (*FPoints)[size_t(Index)] = Value; }
  void SetSurfaceCoef(int32_t Index, double Value) override { (*FSurfaceCoefs)[size_t(Index)] = Value; }
  // Resizes points and surface coefficients together, so one index stays valid for both. New nodes
  // lie at (0, 0) with coefficient 0. Triangles are not adjusted, so those that name a removed
  // node must be changed by the caller.
  void SetPointCount(int32_t Value) override;
  void SetElemCount(int32_t Value) override;
  void SetSideCount(int32_t Value) override;
  IPtr<IResultsMeshSideList> GetSideList() override { return FSideList; }
  void SetSpecialVertexID(int32_t Index, int32_t Value) override { (*FSpecialVertexIDs)[size_t(Index)] = Value; }
  void SetSpecialVertexCount(int32_t Value) override;
  // Later triangles move down to close the gaps: when triangle 1 of four goes, the former 2
  // becomes 1. Element indices taken before the call, such as a plate's element maps, no longer
  // fit after a removal.
  void ClearEmptyElems() override;

 private:
  double FZ;
  TPoints FPoints;
  TDoubles FSurfaceCoefs;
  TElems FElems;
  IPtr<IResultsMeshSideList> FSideList;
  // Node indices, one per special vertex; TResultsPile::GetNodeID finds the node of a pile here by
  // the pile's number.
  TIntegers FSpecialVertexIDs;
};

}  // namespace core
