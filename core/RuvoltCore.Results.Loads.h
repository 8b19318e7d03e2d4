// The loads of a calculation area: as entered (with their mappings onto the area's mesh), as one load
// triangle per mesh element, and as one pressure per mesh node at one level.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Common.Collections.Core.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

class TResultsSurfaceLinearLoad : public common::TModelObject, public virtual IResultsSurfaceLinearLoadEditable {
 public:
  // Empty, with that notifier, ID -1 and no parent.
  explicit TResultsSurfaceLinearLoad(const IPtr<common::INotifier>& ANotifier) : TModelObject(ANotifier) {}
  RV_INTERFACES(TModelObject, IResultsSurfaceLinearLoadEditable, IResultsSurfaceLinearLoad)

  int32_t GetElemID(int32_t Index) override { return FElemIDs[size_t(Index)]; }
  int32_t* GetElemIDs() override { return FElemIDs.empty() ? nullptr : FElemIDs.data(); }
  int32_t GetPointID(int32_t Index) override { return FPointIDs[size_t(Index)]; }
  int32_t* GetPointArray() override { return FPointIDs.empty() ? nullptr : FPointIDs.data(); }
  double GetSigma(int32_t Index) override { return FSigmas[size_t(Index)]; }
  double* GetSigmaArray() override { return FSigmas.empty() ? nullptr : FSigmas.data(); }
  int32_t GetElemCount() override { return int32_t(FElemIDs.size()); }
  void SetElemID(int32_t Index, int32_t Value) override { FElemIDs[size_t(Index)] = Value; }
  void SetPointID(int32_t Index, int32_t Value) override { FPointIDs[size_t(Index)] = Value; }
  void SetSigma(int32_t Index, double Value) override { FSigmas[size_t(Index)] = Value; }
  void SetElemCount(int32_t Value) override;

 private:
  std::vector<int32_t> FElemIDs;
  std::vector<int32_t> FPointIDs;  // 3 per element
  std::vector<double> FSigmas;     // 3 per element, Pa
};

class TResultsSurfaceLinearLoadList : public common::TNotifiableList<IResultsSurfaceLinearLoad>,
                                      public virtual IResultsSurfaceLinearLoadList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IResultsSurfaceLinearLoadList)

  IPtr<IResultsSurfaceLinearLoad> CreateNew() override;
  IPtr<IResultsSurfaceLinearLoad> AddNew() override;
  IPtr<IResultsSurfaceLinearLoadList> Clone() override;
};

// The records of a linear load, one per element it crosses. GetIndexByElemID answers from a map of each
// element ID to its first record, built at the first lookup and dropped when records or their IDs change.
class TResultsLinearLoad : public common::TModelObject,
                           public virtual IInnerResultsLinearLoad,
                           public virtual IResultsLinearLoadEditable {
 public:
  TResultsLinearLoad() : TModelObject(nullptr) {}
  // Keeps the records it receives.
  explicit TResultsLinearLoad(std::vector<TResultsLinearLoadRec> ARecs) : TModelObject(nullptr), FRecs(std::move(ARecs)) {}
  RV_INTERFACES(TModelObject, IInnerResultsLinearLoad, IResultsLinearLoadEditable, IResultsLinearLoad)

  int32_t GetElemCount() override { return int32_t(FRecs.size()); }
  int32_t GetElemID(int32_t Index) override { return FRecs[size_t(Index)].ElemID; }
  common::TLPoint GetPoint1R(int32_t Index) override { return FRecs[size_t(Index)].CrossP1; }
  common::TLPoint GetPoint2R(int32_t Index) override { return FRecs[size_t(Index)].CrossP2; }
  common::TBaricentricCoordinates GetPoint1L(int32_t Index) override { return FRecs[size_t(Index)].CrossB1; }
  common::TBaricentricCoordinates GetPoint2L(int32_t Index) override { return FRecs[size_t(Index)].CrossB2; }
  double GetForce1(int32_t Index) override { return FRecs[size_t(Index)].Value1; }
  double GetForce2(int32_t Index) override { return FRecs[size_t(Index)].Value2; }
  double GetLength(int32_t Index) override { return FRecs[size_t(Index)].Len; }
  int32_t GetBound(int32_t Index) override { return FRecs[size_t(Index)].Bound; }
  int32_t GetIndexByElemID(int32_t ElemID) override;
  TResultsLinearLoadRec GetRec(int32_t Index) override { return FRecs[size_t(Index)]; }

  void SetElemCount(int32_t Value) override;
  void SetElemID(int32_t Index, int32_t Value) override;
  void SetPoint1R(int32_t Index, const common::TLPoint& Value) override { FRecs[size_t(Index)].CrossP1 = Value; }
  void SetPoint2R(int32_t Index, const common::TLPoint& Value) override { FRecs[size_t(Index)].CrossP2 = Value; }
  void SetPoint1L(int32_t Index, const common::TBaricentricCoordinates& Value) override {
    FRecs[size_t(Index)].CrossB1 = Value;
  }
  void SetPoint2L(int32_t Index, const common::TBaricentricCoordinates& Value) override {
    FRecs[size_t(Index)].CrossB2 = Value;
  }
  void SetForce1(int32_t Index, double Value) override { FRecs[size_t(Index)].Value1 = Value; }
  void SetForce2(int32_t Index, double Value) override { FRecs[size_t(Index)].Value2 = Value; }
  void SetLength(int32_t Index, double Value) override { FRecs[size_t(Index)].Len = Value; }
  void SetBound(int32_t Index, int32_t Value) override { FRecs[size_t(Index)].Bound = Value; }

  // The same answer as GetIndexByElemID by a scan from the first record (the reference of the map).
  int32_t IndexByElemIDScan(int32_t ElemID) const;

 private:
  std::vector<TResultsLinearLoadRec> FRecs;
  // (ElemID, first record index), sorted by ElemID; valid while FIsMapValid.
  std::vector<std::pair<int32_t, int32_t>> FFirstRecByElemID;
  bool FIsMapValid = false;
};

class TResultsLinearLoadList : public common::TInterfacedList<IResultsLinearLoad>,
                               public virtual IResultsLinearLoadList {
 public:
  TResultsLinearLoadList() = default;
  RV_INTERFACES(TInterfacedList, IResultsLinearLoadList)

  IPtr<IResultsLinearLoad> CreateNewEmpty() override;
  IPtr<IResultsLinearLoad> AddNewEmpty() override;
};

// An area load on the mesh: a flag per element (a missing flag is False), a level and a pressure.
// An area load on the mesh whose elements may be covered in part: such an element carries shares of the
// pressure at its corners, the linear field with the area and static moments of the covered part, so that it
// takes that part's force and both moments. (The element flags alone say whole elements.)
struct IInnerResultsAreaLoad : virtual IResultsAreaLoadEditable {
  static constexpr TGUID IID = guid("{5C1E2B7A-3F0D-4E58-9A61-2D7B8C4E9F13}");
  // The shares of the pressure at the corners of a used element, in the order of the mesh element's points:
  // 1, 1, 1 for an element wholly under the load. False (out values untouched) for an unused element.
  virtual bool GetElemShares(int32_t ElemIndex, double& S1, double& S2, double& S3) = 0;
  // Marks the element used with those shares; a negative index raises ECEInvalidValue.
  virtual void SetElemShares(int32_t ElemIndex, double S1, double S2, double S3) = 0;
};

// The shares of the pressure of Load at the corners of element ElemIndex (1, 1, 1 for a load without shares);
// False for an unused element.
bool ElemSharesOf(IResultsAreaLoad& Load, int32_t ElemIndex, double& S1, double& S2, double& S3);

class TResultsAreaLoad : public common::TModelObject, public virtual IInnerResultsAreaLoad {
 public:
  // No flags, Z NaN, Value 0.
  TResultsAreaLoad();
  // Keeps the flags it receives.
  TResultsAreaLoad(std::vector<bool> AIsElemUseds, double AZ, double AValue);
  // Marks the listed elements used; a negative index raises ECEInvalidValue.
  TResultsAreaLoad(const std::vector<int32_t>& AMeshElemIDs, double AZ, double AValue);
  TResultsAreaLoad(const int32_t* AMeshElemIDArray, int32_t AMeshElemIDCount, double AZ, double AValue);
  RV_INTERFACES(TModelObject, IInnerResultsAreaLoad, IResultsAreaLoadEditable, IResultsAreaLoad)

  bool GetIsElemUsed(int32_t ElemIndex) override {
    return ElemIndex >= 0 && size_t(ElemIndex) < FIsElemUseds.size() && FIsElemUseds[size_t(ElemIndex)];
  }
  double GetZ() override { return FZ; }
  double GetValue() override { return FValue; }
  bool GetElemShares(int32_t ElemIndex, double& S1, double& S2, double& S3) override;
  bool GetGeometricData(const IPtr<IResultsMesh>& Mesh, double& Area, double& Sx, double& Sy) override;
  void SetIsElemUsed(int32_t ElemIndex, bool Value) override;
  void SetElemShares(int32_t ElemIndex, double S1, double S2, double S3) override;
  void SetZ(double Value) override { FZ = Value; }
  void SetValue(double Value) override { FValue = Value; }
  IPtr<IResultsAreaLoadEditable> Clone() override;

 private:
  void MarkUsed(const int32_t* IDs, size_t Count, const char* Where);
  void SetFlag(int32_t ElemIndex, bool Value, const char* Where);

  std::vector<bool> FIsElemUseds;
  // The elements covered in part, with their corner shares (the others used take 1, 1, 1).
  std::map<int32_t, std::array<double, 3>> FShares;
  double FZ;
  double FValue;
};

class TResultsAreaLoadList : public common::TInterfacedList<IResultsAreaLoad>, public virtual IResultsAreaLoadList {
 public:
  TResultsAreaLoadList() = default;
  RV_INTERFACES(TInterfacedList, IResultsAreaLoadList)

  IPtr<IResultsAreaLoad> CreateNewEmpty() override;
  IPtr<IResultsAreaLoad> CreateNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) override;
  IPtr<IResultsAreaLoad> AddNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) override;
  IPtr<IResultsAreaLoadList> Clone() override;
};

class TResultsDistLoad : public common::TInterfacedObject, public virtual IResultsDistLoadEditable {
 public:
  TResultsDistLoad() = default;
  // Keeps both arrays it receives.
  TResultsDistLoad(std::vector<common::TLPoint> APoints, std::vector<TLoadElem> ALoadTriangles)
      : FPoints(std::move(APoints)), FElems(std::move(ALoadTriangles)) {}
  RV_INTERFACES(TInterfacedObject, IResultsDistLoadEditable, IResultsDistLoad)

  common::TLPoint GetPoint(int32_t Index) override { return FPoints[size_t(Index)]; }
  common::TLPoint* GetPointArray() override { return FPoints.empty() ? nullptr : FPoints.data(); }
  int32_t GetPointCount() override { return int32_t(FPoints.size()); }
  TLoadElem GetElem(int32_t Index) override { return FElems[size_t(Index)]; }
  TLoadElem* GetElemArray() override { return FElems.empty() ? nullptr : FElems.data(); }
  int32_t GetElemCount() override { return int32_t(FElems.size()); }
  bool GetElemPoints(int32_t TriangleIndex, common::TLPoint& Point1, common::TLPoint& Point2,
                     common::TLPoint& Point3) override;
  void SetPoint(int32_t Index, const common::TLPoint& Value) override { FPoints[size_t(Index)] = Value; }
  void SetPointCount(int32_t Value) override;
  void SetElem(int32_t Index, const TLoadElem& Value) override { FElems[size_t(Index)] = Value; }
  void SetElemCount(int32_t Value) override;

 private:
  std::vector<common::TLPoint> FPoints;
  std::vector<TLoadElem> FElems;
};

class TResultsFlatDistLoad : public common::TInterfacedObject,
                             public virtual IResultsFlatDistLoadEditable,
                             public virtual IInnerResultsFlatDistLoad {
 public:
  // No pressures, level NaN.
  TResultsFlatDistLoad();
  // Keeps the array it receives.
  TResultsFlatDistLoad(std::vector<double> ASigmas, double AZ) : FSigmas(std::move(ASigmas)), FZ(AZ) {}
  RV_INTERFACES(TInterfacedObject, IResultsFlatDistLoadEditable, IResultsFlatDistLoad, IInnerResultsFlatDistLoad)

  double GetSigma(int32_t Index) override { return FSigmas[size_t(Index)]; }
  double* GetSigmaArray() override { return FSigmas.empty() ? nullptr : FSigmas.data(); }
  int32_t GetSigmaCount() override { return int32_t(FSigmas.size()); }
  double GetZ() override { return FZ; }
  void SetSigmaCount(int32_t Value) override;
  void SetZ(double Value) override { FZ = Value; }
  const std::vector<double>& GetElemSigmas() override { return FElemSigmas; }
  void SetElemSigmas(std::vector<double> Value) override { FElemSigmas = std::move(Value); }

 private:
  std::vector<double> FSigmas;
  double FZ;
  std::vector<double> FElemSigmas;
};

// The loads of an area as entered: six lists, created empty (the model-load lists without a notifier).
class TResultsSimpleLoad : public common::TInterfacedObject, public virtual IResultsSimpleLoadEditable {
 public:
  TResultsSimpleLoad();
  RV_INTERFACES(TInterfacedObject, IResultsSimpleLoadEditable, IResultsSimpleLoad)

  IPtr<IPointLoad> GetPointLoad(int32_t Index) override { return FPointLoads->GetItem(Index); }
  int32_t GetPointLoadCount() override { return FPointLoads->GetCount(); }
  IPtr<ILinearLoad> GetLinearLoad(int32_t Index) override { return FLinearLoads->GetItem(Index); }
  IPtr<IResultsSurfaceLinearLoad> GetSurfaceLinearLoad(int32_t Index) override {
    return FSurfaceLinearLoads->GetItem(Index);
  }
  int32_t GetLinearLoadCount() override { return FLinearLoads->GetCount(); }
  IPtr<IResultsLinearLoad> GetElemLinearLoad(int32_t Index) override { return FElemLinearLoads->GetItem(Index); }
  int32_t GetElemLinearLoadCount() override { return FElemLinearLoads->GetCount(); }
  IPtr<IAreaLoad> GetAreaLoad(int32_t Index) override { return FAreaLoads->GetItem(Index); }
  int32_t GetAreaLoadCount() override { return FAreaLoads->GetCount(); }
  IPtr<IResultsAreaLoad> GetElemAreaLoad(int32_t Index) override { return FElemAreaLoads->GetItem(Index); }
  int32_t GetElemAreaLoadCount() override { return FElemAreaLoads->GetCount(); }

  IPtr<IPointLoadList> GetPointLoadList() override { return FPointLoads; }
  IPtr<ILinearLoadList> GetLinearLoadList() override { return FLinearLoads; }
  IPtr<IResultsSurfaceLinearLoadList> GetSurfaceLinearLoadList() override { return FSurfaceLinearLoads; }
  IPtr<IResultsLinearLoadList> GetElemLinearLoadList() override { return FElemLinearLoads; }
  IPtr<IAreaLoadList> GetAreaLoadList() override { return FAreaLoads; }
  IPtr<IResultsAreaLoadList> GetElemAreaLoadList() override { return FElemAreaLoads; }

 private:
  IPtr<IPointLoadList> FPointLoads;
  IPtr<ILinearLoadList> FLinearLoads;
  IPtr<IResultsSurfaceLinearLoadList> FSurfaceLinearLoads;
  IPtr<IResultsLinearLoadList> FElemLinearLoads;
  IPtr<IAreaLoadList> FAreaLoads;
  IPtr<IResultsAreaLoadList> FElemAreaLoads;
};

}  // namespace core
