// Calculation areas of the results: everything the calculation knows of one piece of the plan (geometry,
// mesh, geology, loads, soil nodes, node constraints, piles) and the result arrays of every stored iteration.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

// The result arrays of one iteration of one area. Node and pile arrays are plain. An element array takes
// memory only when a writer asks for its pointer (or the producer, run once at the first access to the
// element values, fills it); until then its values read as three NaN.
class TResultsAreaData : public common::TInterfacedObject, public virtual IInnerResultsAreaData {
 public:
  // Starts with no nodes, elements or piles: the vectors are empty, FElemCount is 0 and no
  // producer is set.
  TResultsAreaData() = default;
  RV_INTERFACES(TInterfacedObject, IInnerResultsAreaData, IResultsAreaDataEditable, IResultsAreaData)

  int32_t GetNodeCount() override { return int32_t(FNodes[naSp].size()); }
  // Kept in a field of its own, because an element array that has no memory yet has size zero and
  // can't tell the count.
  int32_t GetElemCount() override { return FElemCount; }
  // The paK array speaks for the pile arrays here, as naSp does for the node arrays in
  // GetNodeCount, so arrays of one kind must keep equal lengths.
  int32_t GetPileCount() override { return int32_t(FPiles[paK].size()); }
  double GetSp(int32_t Index) override { return NodeValue(naSp, Index); }
  double GetSg(int32_t Index) override { return NodeValue(naSg, Index); }
  double GetP(int32_t Index) override { return NodeValue(naP, Index); }
  double GetKg(int32_t Index) override { return NodeValue(naKg, Index); }
  double GetHc(int32_t Index) override { return NodeValue(naHc, Index); }
  double GetFiX(int32_t Index) override { return NodeValue(naFiX, Index); }
  double GetFiY(int32_t Index) override { return NodeValue(naFiY, Index); }
  double GetSpfef(int32_t Index) override { return NodeValue(naSpfef, Index); }
  double GetSpfp(int32_t Index) override { return NodeValue(naSpfp, Index); }
  double GetSpfc(int32_t Index) override { return NodeValue(naSpfc, Index); }
  // Reading an element value is not a pure read: while a producer is waiting, the first such call
  // runs it, so that call can cost far more than the later ones and changes the object.
  TElemValue GetQEps1(int32_t Index) override { return ElemValue(eaQEps1, Index); }
  TElemValue GetQEps2(int32_t Index) override { return ElemValue(eaQEps2, Index); }
  TElemValue GetQEps3(int32_t Index) override { return ElemValue(eaQEps3, Index); }
  TElemValue GetMx(int32_t Index) override { return ElemValue(eaMx, Index); }
  TElemValue GetMy(int32_t Index) override { return ElemValue(eaMy, Index); }
  TElemValue GetMxy(int32_t Index) override { return ElemValue(eaMxy, Index); }
  TElemValue GetSigXt(int32_t Index) override { return ElemValue(eaSigXt, Index); }
  TElemValue GetSigXb(int32_t Index) override { return ElemValue(eaSigXb, Index); }
  TElemValue GetSigYt(int32_t Index) override { return ElemValue(eaSigYt, Index); }
  TElemValue GetSigYb(int32_t Index) override { return ElemValue(eaSigYb, Index); }
  TElemValue GetSigXYt(int32_t Index) override { return ElemValue(eaSigXYt, Index); }
  TElemValue GetSigXYb(int32_t Index) override { return ElemValue(eaSigXYb, Index); }
  double GetPileK(int32_t Index) override { return PileValue(paK, Index); }
  double GetPileS(int32_t Index) override { return PileValue(paS, Index); }
  double GetPileF(int32_t Index) override { return PileValue(paF, Index); }

  // Set the counts before taking array pointers: resizing a vector can move its storage, which
  // leaves a pointer taken earlier dangling.
  void SetNodeCount(int32_t Value) override;
  void SetElemCount(int32_t Value) override;
  void SetPileCount(int32_t Value) override;
  // Writers fill a whole array through the raw pointer. The object keeps ownership, and the valid
  // indexes end at GetNodeCount() - 1.
  double* GetSpArray() override { return NodeArray(naSp); }
  double* GetSgArray() override { return NodeArray(naSg); }
  double* GetPArray() override { return NodeArray(naP); }
  double* GetKgArray() override { return NodeArray(naKg); }
  double* GetHcArray() override { return NodeArray(naHc); }
  double* GetFiXArray() override { return NodeArray(naFiX); }
  double* GetFiYArray() override { return NodeArray(naFiY); }
  double* GetSpfefArray() override { return NodeArray(naSpfef); }
  double* GetSpfpArray() override { return NodeArray(naSpfp); }
  double* GetSpfcArray() override { return NodeArray(naSpfc); }
  // Asking for an element pointer is what gives that array its memory, so code that just reads
  // should call the indexed getters and leave unwritten arrays empty.
  TElemValue* GetQEps1Array() override { return ElemArray(eaQEps1); }
  TElemValue* GetQEps2Array() override { return ElemArray(eaQEps2); }
  TElemValue* GetQEps3Array() override { return ElemArray(eaQEps3); }
  TElemValue* GetMxArray() override { return ElemArray(eaMx); }
  TElemValue* GetMyArray() override { return ElemArray(eaMy); }
  TElemValue* GetMxyArray() override { return ElemArray(eaMxy); }
  TElemValue* GetSigXtArray() override { return ElemArray(eaSigXt); }
  TElemValue* GetSigXbArray() override { return ElemArray(eaSigXb); }
  TElemValue* GetSigYtArray() override { return ElemArray(eaSigYt); }
  TElemValue* GetSigYbArray() override { return ElemArray(eaSigYb); }
  TElemValue* GetSigXYtArray() override { return ElemArray(eaSigXYt); }
  TElemValue* GetSigXYbArray() override { return ElemArray(eaSigXYb); }
  double* GetPileKArray() override { return PileArray(paK); }
  double* GetPileSArray() override { return PileArray(paS); }
  double* GetPileFArray() override { return PileArray(paF); }
  // Stores the function without running it and replaces one set before. Whatever the function
  // captures must stay valid until the element values are first needed.
  void SetElemArraysProducer(TElemArraysProducer Producer) override { FProducer = std::move(Producer); }

  // Bytes held by the arrays (for the memory figures).
  size_t GetArrayBytes() const;

 private:
  // The enumerators index FNodes and naCount gives its size, so a new node array goes before
  // naCount and needs a getter and a pointer method to be reachable.
  enum TNodeArray : int32_t { naSp, naSg, naP, naKg, naHc, naFiX, naFiY, naSpfef, naSpfp, naSpfc, naCount };
  // Indexes FElems in the same way: eaQEps1 is 0, eaSigXYb is 11, and eaCount is therefore 12, the
  // number of vectors.
  enum TElemArray : int32_t {
    eaQEps1, eaQEps2, eaQEps3, eaMx, eaMy, eaMxy, eaSigXt, eaSigXb, eaSigYt, eaSigYb, eaSigXYt, eaSigXYb, eaCount
  };
  enum TPileArray : int32_t { paK, paS, paF, paCount };

  double NodeValue(TNodeArray Array, int32_t Index);
  double PileValue(TPileArray Array, int32_t Index);
  // Not const, since a read may have to run the producer first.
  TElemValue ElemValue(TElemArray Array, int32_t Index);
  double* NodeArray(TNodeArray Array);
  double* PileArray(TPileArray Array);
  // Shared by the twelve public pointer methods, so the rule for when an element array gets its
  // memory has one place.
  TElemValue* ElemArray(TElemArray Array);
  void RunProducer();

  // The length of the naSp vector is the node count; no separate field exists that could disagree
  // with it.
  std::array<std::vector<double>, naCount> FNodes;
  std::array<std::vector<TElemValue>, eaCount> FElems;  // each empty or of FElemCount entries
  // Entries an element array has once it holds memory; valid also while every vector in FElems is
  // empty.
  int32_t FElemCount = 0;
  std::array<std::vector<double>, paCount> FPiles;
  // Empty when there is nothing left to produce or no producer was given.
  TElemArraysProducer FProducer;
};

// The stored iterations of one area, held through the editable interface so that a writer can go
// on filling an entry that is already in the list.
class TResultsAreaDataList : public common::TInterfacedList<IResultsAreaDataEditable>,
                             public virtual IResultsAreaDataEditableList {
 public:
  TResultsAreaDataList() = default;
  RV_INTERFACES(TInterfacedList, IResultsAreaDataEditableList)

  IPtr<IResultsAreaDataEditable> CreateNew() override;
  IPtr<IResultsAreaDataEditable> AddNew() override;
  IPtr<IResultsAreaDataEditableList> Clone() override;
};

// One calculation area; every part is created with it and is never nil.
class TResultsArea : public common::TInterfacedObject, public virtual IResultsAreaEditable {
 public:
  // Has to leave the part pointers set: the getters hand them out unchecked, and GetData, GetDataE
  // and GetSubData call into FDatas without testing it.
  TResultsArea();
  RV_INTERFACES(TInterfacedObject, IResultsAreaEditable, IResultsArea)

  IPtr<IResultsGeometry> GetGeometry() override { return FGeometry; }
  // The field has the editable type and the getter returns the reading interface of the same
  // object, so later edits show through pointers handed out earlier.
  IPtr<IResultsMesh> GetMesh() override { return FMesh; }
  IPtr<IResultsGeology> GetGeology() override { return FGeology; }
  IPtr<IResultsSimpleLoad> GetSimpleLoad() override { return FSimpleLoad; }
  IPtr<IResultsDistLoad> GetLoad() override { return FLoad; }
  IPtr<IResultsFlatDistLoad> GetFlatLoad() override { return FFlatLoad; }
  IPtr<IResultsSoil> GetSoil() override { return FSoil; }
  // The last stored iteration; nil when there is none (the area of a plate that another plate carries).
  IPtr<IResultsAreaData> GetData() override {
    // The count is tested first so that an empty list gives nil. With three stored iterations this
    // is the same object as GetSubData(2).
    return FDatas->GetCount() > 0 ? FDatas->Last() : IPtr<IResultsAreaData>();
  }
  // Iterations are numbered from 0 in the order they were put into the list; Index must be below
  // GetSubDataCount().
  IPtr<IResultsAreaData> GetSubData(int32_t Index) override { return FDatas->GetItem(Index); }
  int32_t GetSubDataCount() override { return FDatas->GetCount(); }
  IPtr<IResultsAreaBoundaryConditions> GetBoundaryConditions() override { return FBoundaryConditions; }
  IPtr<IResultsPileList> GetPiles() override { return FPiles; }

  // Nil, or an object without the editable view, raises ECEInvalidValue: an area's parts are never nil.
  void SetMesh(const IPtr<IResultsMesh>& Value) override;
  void SetFlatLoad(const IPtr<IResultsFlatDistLoad>& Value) override;
  // Takes the last entry without the count test of GetData, so an iteration has to be stored
  // before this is called.
  IPtr<IResultsAreaDataEditable> GetDataE() override { return FDatas->Last(); }
  // Hands out the area's own list, not a copy: an iteration added through it at once becomes the
  // one GetData returns.
  IPtr<IResultsAreaDataEditableList> GetSubDataList() override { return FDatas; }
  IPtr<IResultsAreaBoundaryConditionsEditable> GetBoundaryConditionsE() override { return FBoundaryConditions; }

 private:
  // Parts that the calculation fills in place are held through their editable interfaces;
  // FSimpleLoad and FPiles are held through plain ones.
  IPtr<IResultsGeometryEditable> FGeometry;
  IPtr<IResultsMeshEditable> FMesh;
  IPtr<IResultsGeologyEditable> FGeology;
  IPtr<IResultsSimpleLoad> FSimpleLoad;
  IPtr<IResultsDistLoadEditable> FLoad;
  IPtr<IResultsFlatDistLoadEditable> FFlatLoad;
  IPtr<IResultsSoilEditable> FSoil;
  // The order matters, because the last entry counts as the area's current result.
  IPtr<IResultsAreaDataEditableList> FDatas;
  IPtr<IResultsAreaBoundaryConditionsEditable> FBoundaryConditions;
  IPtr<IResultsPileList> FPiles;
};

// The area of a plate, with the plate's surface loads.
class TResultsPlateArea : public TResultsArea, public virtual IResultsPlateAreaEditable {
 public:
  // Adds the three plate loads to the parts that the base constructor has already made.
  TResultsPlateArea();
  RV_INTERFACES(TResultsArea, IResultsPlateAreaEditable, IResultsPlateArea)

  IPtr<IResultsFlatDistLoad> GetSurfLoad() override { return FSurfLoad; }
  IPtr<IResultsDistLoad> GetInitLoad() override { return FInitLoad; }
  IPtr<IResultsFlatDistLoad> GetInitSurfLoad() override { return FInitSurfLoad; }
  void SetSurfLoad(const IPtr<IResultsFlatDistLoad>& Value) override;

 private:
  // Kept through the editable interface, although SetSurfLoad accepts the reading one.
  IPtr<IResultsFlatDistLoadEditable> FSurfLoad;
  // The two initial loads have no setter in this class and are kept through reading interfaces.
  IPtr<IResultsDistLoad> FInitLoad;
  IPtr<IResultsFlatDistLoad> FInitSurfLoad;
};

// Plain areas and plate areas share one list as IResultsArea. To reach the surface loads of an
// entry, query it for IResultsPlateArea, which gives nil for a plain area.
class TResultsAreaList : public common::TInterfacedList<IResultsArea>, public virtual IResultsAreaList {
 public:
  TResultsAreaList() = default;
  RV_INTERFACES(TInterfacedList, IResultsAreaList)

  IPtr<IResultsArea> CreateNewArea() override;
  // Returns the plate interface, so the caller can set the surface load without a query.
  IPtr<IResultsPlateArea> CreateNewPlateArea() override;
  IPtr<IResultsArea> AddNewArea() override;
  IPtr<IResultsPlateArea> AddNewPlateArea() override;
};

}  // namespace core
