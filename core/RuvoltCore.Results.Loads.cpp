#include "RuvoltCore.Results.Loads.h"

#include <algorithm>
#include <limits>
#include <string>

#include "RuvoltCore.SourceData.Loads.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;

// ---------------------------------------------------------------------------------------------------------
// TResultsSurfaceLinearLoad

void TResultsSurfaceLinearLoad::SetElemCount(int32_t Value) {
  const size_t n = ResultsArrayLength(Value, "TResultsSurfaceLinearLoad.SetElemCount");
  FElemIDs.resize(n, 0);
  FPointIDs.resize(3 * n, 0);
  FSigmas.resize(3 * n, 0.0);
}

IPtr<IResultsSurfaceLinearLoad> TResultsSurfaceLinearLoadList::CreateNew() {
  return Make<TResultsSurfaceLinearLoad>(FNotifier);
}

IPtr<IResultsSurfaceLinearLoad> TResultsSurfaceLinearLoadList::AddNew() {
  IPtr<IResultsSurfaceLinearLoad> result = CreateNew();
  Add(result);
  return result;
}

IPtr<IResultsSurfaceLinearLoadList> TResultsSurfaceLinearLoadList::Clone() {
  auto result = Make<TResultsSurfaceLinearLoadList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsLinearLoad

int32_t TResultsLinearLoad::GetIndexByElemID(int32_t ElemID) {
  if (!FIsMapValid) {
    FFirstRecByElemID.clear();
    FFirstRecByElemID.reserve(FRecs.size());
    for (size_t i = 0; i < FRecs.size(); ++i) FFirstRecByElemID.emplace_back(FRecs[i].ElemID, int32_t(i));
    // Pairs are unique, so after sorting the first pair of each ID holds its first record.
    std::sort(FFirstRecByElemID.begin(), FFirstRecByElemID.end());
    FFirstRecByElemID.erase(std::unique(FFirstRecByElemID.begin(), FFirstRecByElemID.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; }),
                            FFirstRecByElemID.end());
    FIsMapValid = true;
  }
  const auto found = std::lower_bound(FFirstRecByElemID.begin(), FFirstRecByElemID.end(),
                                      std::make_pair(ElemID, std::numeric_limits<int32_t>::min()));
  return found != FFirstRecByElemID.end() && found->first == ElemID ? found->second : -1;
}

int32_t TResultsLinearLoad::IndexByElemIDScan(int32_t ElemID) const {
  for (size_t i = 0; i < FRecs.size(); ++i)
    if (FRecs[i].ElemID == ElemID) return int32_t(i);
  return -1;
}

void TResultsLinearLoad::SetElemCount(int32_t Value) {
  FRecs.resize(ResultsArrayLength(Value, "TResultsLinearLoad.SetElemCount"), TResultsLinearLoadRec{});
  FIsMapValid = false;
}

void TResultsLinearLoad::SetElemID(int32_t Index, int32_t Value) {
  FRecs[size_t(Index)].ElemID = Value;
  FIsMapValid = false;
}

IPtr<IResultsLinearLoad> TResultsLinearLoadList::CreateNewEmpty() { return Make<TResultsLinearLoad>(); }

IPtr<IResultsLinearLoad> TResultsLinearLoadList::AddNewEmpty() {
  IPtr<IResultsLinearLoad> result = CreateNewEmpty();
  Add(result);
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsAreaLoad

TResultsAreaLoad::TResultsAreaLoad() : TResultsAreaLoad(std::vector<bool>{}, std::numeric_limits<double>::quiet_NaN(), 0) {}

TResultsAreaLoad::TResultsAreaLoad(std::vector<bool> AIsElemUseds, double AZ, double AValue)
    : TModelObject(nullptr), FIsElemUseds(std::move(AIsElemUseds)), FZ(AZ), FValue(AValue) {}

TResultsAreaLoad::TResultsAreaLoad(const std::vector<int32_t>& AMeshElemIDs, double AZ, double AValue)
    : TResultsAreaLoad(std::vector<bool>{}, AZ, AValue) {
  MarkUsed(AMeshElemIDs.data(), AMeshElemIDs.size(), "TResultsAreaLoad.Create");
}

TResultsAreaLoad::TResultsAreaLoad(const int32_t* AMeshElemIDArray, int32_t AMeshElemIDCount, double AZ,
                                   double AValue)
    : TResultsAreaLoad(std::vector<bool>{}, AZ, AValue) {
  if (AMeshElemIDCount > 0 && !AMeshElemIDArray)
    throw common::ECEInvalidValue("TResultsAreaLoad.Create: AMeshElemIDArray <> nil");
  MarkUsed(AMeshElemIDArray, ResultsArrayLength(AMeshElemIDCount, "TResultsAreaLoad.Create"),
           "TResultsAreaLoad.Create");
}

void TResultsAreaLoad::MarkUsed(const int32_t* IDs, size_t Count, const char* Where) {
  for (size_t i = 0; i < Count; ++i) SetFlag(IDs[i], true, Where);
}

// A negative index would write before the flags: it is refused.
void TResultsAreaLoad::SetFlag(int32_t ElemIndex, bool Value, const char* Where) {
  if (ElemIndex < 0) throw common::ECEInvalidValue(std::string(Where) + ": ElemIndex >= 0");
  if (size_t(ElemIndex) >= FIsElemUseds.size()) FIsElemUseds.resize(size_t(ElemIndex) + 1, false);
  FIsElemUseds[size_t(ElemIndex)] = Value;
}

void TResultsAreaLoad::SetIsElemUsed(int32_t ElemIndex, bool Value) {
  SetFlag(ElemIndex, Value, "TResultsAreaLoad.SetIsElemUsed");
}

bool TResultsAreaLoad::GetGeometricData(const IPtr<IResultsMesh>& Mesh, double& Area, double& Sx, double& Sy) {
  if (!Mesh || Mesh->GetElemCount() == 0) return false;
  Area = Sx = Sy = 0;
  const int32_t count = Mesh->GetElemCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!GetIsElemUsed(i)) continue;
    double a, sx, sy;
    Mesh->GetGeometricDataOf(i, a, sx, sy);
    Area += a;
    Sx += sx;
    Sy += sy;
  }
  return true;
}

IPtr<IResultsAreaLoadEditable> TResultsAreaLoad::Clone() { return Make<TResultsAreaLoad>(FIsElemUseds, FZ, FValue); }

IPtr<IResultsAreaLoad> TResultsAreaLoadList::CreateNewEmpty() { return Make<TResultsAreaLoad>(); }

IPtr<IResultsAreaLoad> TResultsAreaLoadList::CreateNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) {
  return Make<TResultsAreaLoad>(IDArray, IDCount, Z, Value);
}

IPtr<IResultsAreaLoad> TResultsAreaLoadList::AddNew(const int32_t* IDArray, int32_t IDCount, double Z, double Value) {
  IPtr<IResultsAreaLoad> result = CreateNew(IDArray, IDCount, Z, Value);
  Add(result);
  return result;
}

IPtr<IResultsAreaLoadList> TResultsAreaLoadList::Clone() {
  auto result = Make<TResultsAreaLoadList>();
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsDistLoad, TResultsFlatDistLoad, TResultsSimpleLoad

bool TResultsDistLoad::GetElemPoints(int32_t TriangleIndex, common::TLPoint& Point1, common::TLPoint& Point2,
                                     common::TLPoint& Point3) {
  const TLoadElem& e = FElems[size_t(TriangleIndex)];
  Point1 = FPoints[size_t(e.Point1Index)];
  Point2 = FPoints[size_t(e.Point2Index)];
  Point3 = FPoints[size_t(e.Point3Index)];
  return true;
}

void TResultsDistLoad::SetPointCount(int32_t Value) {
  FPoints.resize(ResultsArrayLength(Value, "TResultsDistLoad.SetPointCount"), common::TLPoint{0, 0});
}

void TResultsDistLoad::SetElemCount(int32_t Value) {
  FElems.resize(ResultsArrayLength(Value, "TResultsDistLoad.SetElemCount"), TLoadElem{});
}

TResultsFlatDistLoad::TResultsFlatDistLoad() : FZ(std::numeric_limits<double>::quiet_NaN()) {}

void TResultsFlatDistLoad::SetSigmaCount(int32_t Value) {
  FSigmas.resize(ResultsArrayLength(Value, "TResultsFlatDistLoad.SetSigmaCount"), 0.0);
}

TResultsSimpleLoad::TResultsSimpleLoad()
    : FPointLoads(Make<TPointLoadList>(nullptr)),
      FLinearLoads(Make<TLinearLoadList>(nullptr)),
      FSurfaceLinearLoads(Make<TResultsSurfaceLinearLoadList>(nullptr)),
      FElemLinearLoads(Make<TResultsLinearLoadList>()),
      FAreaLoads(Make<TAreaLoadList>(nullptr)),
      FElemAreaLoads(Make<TResultsAreaLoadList>()) {}

}  // namespace core
