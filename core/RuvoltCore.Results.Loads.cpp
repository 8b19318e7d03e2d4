/*
 * Holds loads as they are spread over mesh elements: pieces of linear loads, flags and corner
 * shares of area loads, and pressures with their points and triangles. Arrays are sized by a count
 * first and then filled by index, while the flags of an area load grow as needed. A linear load
 * finds an element's first record through a sorted map, rebuilt at the first lookup after a
 * change. Cloning a list hands over the same loads, whereas cloning an area load makes a separate
 * one.
 */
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
  // Every element has one ID, three point IDs and three pressures, so 2 elements give arrays of 2,
  // 6 and 6. A negative count throws before any array is resized.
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
  // The new list is given the loads themselves, not clones, so a change to a load shows in both
  // lists.
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsLinearLoad

int32_t TResultsLinearLoad::GetIndexByElemID(int32_t ElemID) {
  // Setters only mark the map as stale, so filling many records costs one sort at the next lookup,
  // not one per change. That lookup writes to members, so threads must not share it without a
  // lock.
  if (!FIsMapValid) {
    FFirstRecByElemID.clear();
    FFirstRecByElemID.reserve(FRecs.size());
    for (size_t i = 0; i < FRecs.size(); ++i) FFirstRecByElemID.emplace_back(FRecs[i].ElemID, int32_t(i));
    // Pairs are unique, so after sorting the first pair of each ID holds its first record.
    std::sort(FFirstRecByElemID.begin(), FFirstRecByElemID.end());
    // Records with IDs 7, 3, 7 give the pairs (7,0), (3,1), (7,2); sorted they are (3,1), (7,0),
    // (7,2), and this leaves (3,1), (7,0).
    FFirstRecByElemID.erase(std::unique(FFirstRecByElemID.begin(), FFirstRecByElemID.end(),
                                        [](const auto& a, const auto& b) { return a.first == b.first; }),
                            FFirstRecByElemID.end());
    FIsMapValid = true;
  }
  // The smallest int32_t sorts before every record index, so the search lands on the ID's pair if
  // there is one. With pairs (3,1), (7,0), a search for 5 lands on (7,0), and the ID check below
  // turns that into -1.
  const auto found = std::lower_bound(FFirstRecByElemID.begin(), FFirstRecByElemID.end(),
                                      std::make_pair(ElemID, std::numeric_limits<int32_t>::min()));
  return found != FFirstRecByElemID.end() && found->first == ElemID ? found->second : -1;
}

// Gives the same answer as GetIndexByElemID but leaves the map alone, at the price of walking the
// records on each call.
int32_t TResultsLinearLoad::IndexByElemIDScan(int32_t ElemID) const {
  for (size_t i = 0; i < FRecs.size(); ++i)
    if (FRecs[i].ElemID == ElemID) return int32_t(i);
  return -1;
}

void TResultsLinearLoad::SetElemCount(int32_t Value) {
  // Added records are zeroed, so they count as pieces of element 0 until SetElemID is called.
  FRecs.resize(ResultsArrayLength(Value, "TResultsLinearLoad.SetElemCount"), TResultsLinearLoadRec{});
  FIsMapValid = false;
}

void TResultsLinearLoad::SetElemID(int32_t Index, int32_t Value) {
  FRecs[size_t(Index)].ElemID = Value;
  // The map is keyed by element ID, so an old one could return a record that now belongs to
  // another element.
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

// Starts with no shares, so each used element counts as fully loaded.
TResultsAreaLoad::TResultsAreaLoad(std::vector<bool> AIsElemUseds, double AZ, double AValue)
    : TModelObject(nullptr), FIsElemUseds(std::move(AIsElemUseds)), FZ(AZ), FValue(AValue) {}

TResultsAreaLoad::TResultsAreaLoad(const std::vector<int32_t>& AMeshElemIDs, double AZ, double AValue)
    : TResultsAreaLoad(std::vector<bool>{}, AZ, AValue) {
  MarkUsed(AMeshElemIDs.data(), AMeshElemIDs.size(), "TResultsAreaLoad.Create");
}

TResultsAreaLoad::TResultsAreaLoad(const int32_t* AMeshElemIDArray, int32_t AMeshElemIDCount, double AZ,
                                   double AValue)
    : TResultsAreaLoad(std::vector<bool>{}, AZ, AValue) {
  // Null is accepted with count 0. A negative count passes this test and is refused by
  // ResultsArrayLength below.
  if (AMeshElemIDCount > 0 && !AMeshElemIDArray)
    throw common::ECEInvalidValue("TResultsAreaLoad.Create: AMeshElemIDArray <> nil");
  MarkUsed(AMeshElemIDArray, ResultsArrayLength(AMeshElemIDCount, "TResultsAreaLoad.Create"),
           "TResultsAreaLoad.Create");
}

// The flags grow to the highest ID met: IDs 2 and 5 give 6 flags with those two set. A repeated ID
// changes nothing.
void TResultsAreaLoad::MarkUsed(const int32_t* IDs, size_t Count, const char* Where) {
  for (size_t i = 0; i < Count; ++i) SetFlag(IDs[i], true, Where);
}

// A negative index would write before the flags: it is refused.
void TResultsAreaLoad::SetFlag(int32_t ElemIndex, bool Value, const char* Where) {
  if (ElemIndex < 0) throw common::ECEInvalidValue(std::string(Where) + ": ElemIndex >= 0");
  // Elements past the end are added as unused, so the IDs may come in any order.
  if (size_t(ElemIndex) >= FIsElemUseds.size()) FIsElemUseds.resize(size_t(ElemIndex) + 1, false);
  FIsElemUseds[size_t(ElemIndex)] = Value;
}

void TResultsAreaLoad::SetIsElemUsed(int32_t ElemIndex, bool Value) {
  SetFlag(ElemIndex, Value, "TResultsAreaLoad.SetIsElemUsed");
  // Shares go whichever value is set: an element marked as used here is loaded in full, even if
  // SetElemShares had given it less.
  FShares.erase(ElemIndex);
}

void TResultsAreaLoad::SetElemShares(int32_t ElemIndex, double S1, double S2, double S3) {
  SetFlag(ElemIndex, true, "TResultsAreaLoad.SetElemShares");
  // Full shares are not stored, since a used element without an entry already reads as 1, 1, 1.
  // The comparison is exact, so 0.999 is kept as a share.
  if (S1 == 1 && S2 == 1 && S3 == 1)
    FShares.erase(ElemIndex);
  else
    FShares[ElemIndex] = {S1, S2, S3};
}

bool TResultsAreaLoad::GetElemShares(int32_t ElemIndex, double& S1, double& S2, double& S3) {
  // An unused element leaves S1, S2 and S3 untouched, so the caller must test the result before
  // reading them.
  if (!GetIsElemUsed(ElemIndex)) return false;
  const auto share = FShares.find(ElemIndex);
  if (share == FShares.end()) {
    S1 = S2 = S3 = 1;
  } else {
    S1 = share->second[0], S2 = share->second[1], S3 = share->second[2];
  }
  return true;
}

bool ElemSharesOf(IResultsAreaLoad& Load, int32_t ElemIndex, double& S1, double& S2, double& S3) {
  // Only loads with the inner interface can hold shares; for others the cast gives null, and a
  // used element counts as fully loaded.
  if (const auto inner = dynamic_cast<IInnerResultsAreaLoad*>(&Load)) return inner->GetElemShares(ElemIndex, S1, S2, S3);
  if (!Load.GetIsElemUsed(ElemIndex)) return false;
  S1 = S2 = S3 = 1;
  return true;
}

bool TResultsAreaLoad::GetGeometricData(const IPtr<IResultsMesh>& Mesh, double& Area, double& Sx, double& Sy) {
  // Without a mesh or elements the outputs are not written. A mesh with no used element still
  // gives true, with all three sums 0.
  if (!Mesh || Mesh->GetElemCount() == 0) return false;
  Area = Sx = Sy = 0;
  const int32_t count = Mesh->GetElemCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!GetIsElemUsed(i)) continue;
    double a, sx, sy;
    Mesh->GetGeometricDataOf(i, a, sx, sy);
    const auto share = FShares.find(i);
    // The mesh's figures are for the whole element, so they are replaced when the load varies over
    // it.
    if (share != FShares.end()) {
      // A linear field s over the triangle: ∫s = A·mean(s), ∫s·y = A/12·(Σ s_k·y_k + Σ s_k·Σ y_k).
      const TMeshElem e = Mesh->GetElem(i);
      const common::TLPoint p[3] = {Mesh->GetPoint(e.Point1Index), Mesh->GetPoint(e.Point2Index),
                                    Mesh->GetPoint(e.Point3Index)};
      const std::array<double, 3>& s = share->second;
      const double sum = s[0] + s[1] + s[2], sumX = p[0].X + p[1].X + p[2].X, sumY = p[0].Y + p[1].Y + p[2].Y;
      // With area 6, shares 1, 0, 0 and corner Y values 0, 3, 0 this is 6 / 12 * (0 + 1 * 3) =
      // 1.5. Sx is taken from Y and Sy from X.
      sx = a / 12 * (s[0] * p[0].Y + s[1] * p[1].Y + s[2] * p[2].Y + sum * sumY);
      sy = a / 12 * (s[0] * p[0].X + s[1] * p[1].X + s[2] * p[2].X + sum * sumX);
      // Scaled last, because both moments above need the full area. In the same example 6 becomes
      // 2.
      a *= sum / 3;
    }
    Area += a;
    Sx += sx;
    Sy += sy;
  }
  return true;
}

IPtr<IResultsAreaLoadEditable> TResultsAreaLoad::Clone() {
  const IPtr<TResultsAreaLoad> result = Make<TResultsAreaLoad>(FIsElemUseds, FZ, FValue);
  // The constructor does not take shares; without this line the clone would count partly loaded
  // elements as full.
  result->FShares = FShares;
  return result;
}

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
  // Unlike TResultsAreaLoad::Clone, this does not duplicate the loads: both lists refer to the
  // same ones.
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsDistLoad, TResultsFlatDistLoad, TResultsSimpleLoad

bool TResultsDistLoad::GetElemPoints(int32_t TriangleIndex, common::TLPoint& Point1, common::TLPoint& Point2,
                                     common::TLPoint& Point3) {
  // Neither TriangleIndex nor the element's point indices are checked, so both arrays must be
  // filled consistently before this is called. The result is always true.
  const TLoadElem& e = FElems[size_t(TriangleIndex)];
  Point1 = FPoints[size_t(e.Point1Index)];
  Point2 = FPoints[size_t(e.Point2Index)];
  Point3 = FPoints[size_t(e.Point3Index)];
  return true;
}

void TResultsDistLoad::SetPointCount(int32_t Value) {
  // Kept points hold their values and added ones lie at the origin. Elements are not adjusted, so
  // after shrinking they must not refer to points that are gone.
  FPoints.resize(ResultsArrayLength(Value, "TResultsDistLoad.SetPointCount"), common::TLPoint{0, 0});
}

void TResultsDistLoad::SetElemCount(int32_t Value) {
  FElems.resize(ResultsArrayLength(Value, "TResultsDistLoad.SetElemCount"), TLoadElem{});
}

// Z reads as NaN until it is set.
TResultsFlatDistLoad::TResultsFlatDistLoad() : FZ(std::numeric_limits<double>::quiet_NaN()) {}

void TResultsFlatDistLoad::SetSigmaCount(int32_t Value) {
  FSigmas.resize(ResultsArrayLength(Value, "TResultsFlatDistLoad.SetSigmaCount"), 0.0);
}

// All six lists are created empty here, so none of the pointers is null on a new load. Those that
// take a notifier get none.
TResultsSimpleLoad::TResultsSimpleLoad()
    : FPointLoads(Make<TPointLoadList>(nullptr)),
      FLinearLoads(Make<TLinearLoadList>(nullptr)),
      FSurfaceLinearLoads(Make<TResultsSurfaceLinearLoadList>(nullptr)),
      FElemLinearLoads(Make<TResultsLinearLoadList>()),
      FAreaLoads(Make<TAreaLoadList>(nullptr)),
      FElemAreaLoads(Make<TResultsAreaLoadList>()) {}

}  // namespace core
