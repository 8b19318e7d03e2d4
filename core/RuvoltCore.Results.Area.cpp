/*
 * Stores the numbers of a calculation per node, element and pile, and groups them with an area's
 * geometry, mesh, soil, loads and piles. Node and pile arrays get their full length when their
 * count is set, while an element array takes memory only once it is asked for in writable form.
 * Element values can also come from a producer, a callback that receives the data object at the
 * first element access. NaN marks a value that has not been set. An area starts with a new object
 * for each part, and the setters here accept only parts that offer the editable interface.
 */
#include "RuvoltCore.Results.Area.h"

#include <cassert>
#include <limits>
#include <string>
#include <utility>

#include "RuvoltCore.Results.BoundaryConditions.h"
#include "RuvoltCore.Results.Geometry.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Mesh.h"
#include "RuvoltCore.Results.Pile.h"
#include "RuvoltCore.Results.Soil.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;

namespace {

// NaN differs even from itself, so readers must test for it with std::isnan, as FixFields does,
// and not with ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TElemValue NaNElemValue{NaN, NaN, NaN};

// The editable view of a part given to an area; nil or a foreign object is a fault of the caller.
template <class E, class V>
IPtr<E> editablePart(const IPtr<V>& Value, const char* Where) {
  IPtr<E> result = common::Supports<E>(Value);
  if (!result) throw common::ECEInvalidValue(std::string(Where) + ": Value");
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TResultsAreaData

double TResultsAreaData::NodeValue(TNodeArray Array, int32_t Index) {
  assert(Index >= 0 && size_t(Index) < FNodes[Array].size());
  return FNodes[Array][size_t(Index)];
}

double TResultsAreaData::PileValue(TPileArray Array, int32_t Index) {
  assert(Index >= 0 && size_t(Index) < FPiles[Array].size());
  return FPiles[Array][size_t(Index)];
}

TElemValue TResultsAreaData::ElemValue(TElemArray Array, int32_t Index) {
  // The producer goes first because it receives the whole object and can change both the count and
  // the array read below.
  RunProducer();
  assert(Index >= 0 && Index < FElemCount);
  const std::vector<TElemValue>& values = FElems[Array];
  // With a count of 5, an array never requested through ElemArray is still empty, and its five
  // elements read as NaN without being allocated.
  return values.empty() ? NaNElemValue : values[size_t(Index)];
}

// The pointer holds until SetNodeCount next changes the length; with no nodes it is null.
double* TResultsAreaData::NodeArray(TNodeArray Array) {
  return FNodes[Array].empty() ? nullptr : FNodes[Array].data();
}

double* TResultsAreaData::PileArray(TPileArray Array) {
  return FPiles[Array].empty() ? nullptr : FPiles[Array].data();
}

TElemValue* TResultsAreaData::ElemArray(TElemArray Array) {
  RunProducer();
  if (FElemCount == 0) return nullptr;
  std::vector<TElemValue>& values = FElems[Array];
  if (values.empty()) values.assign(size_t(FElemCount), NaNElemValue);
  return values.data();
}

void TResultsAreaData::RunProducer() {
  if (!FProducer) return;
  // The member is emptied before the call, so a producer that asks for ElemArray does not start
  // itself again. The local copy keeps it alive while it runs.
  const TElemArraysProducer producer = std::exchange(FProducer, nullptr);
  producer(*this);
}

void TResultsAreaData::SetNodeCount(int32_t Value) {
  const size_t n = ResultsArrayLength(Value, "TResultsAreaData.SetNodeCount");
  // Going from 4 to 6 nodes keeps the first four values and adds two NaN; shrinking drops the
  // tail.
  for (auto& values : FNodes) values.resize(n, NaN);
}

void TResultsAreaData::SetElemCount(int32_t Value) {
  const size_t n = ResultsArrayLength(Value, "TResultsAreaData.SetElemCount");
  // Allocated arrays follow the count, since ElemValue checks its index against FElemCount alone.
  // Empty ones wait for ElemArray, which uses the count of that moment.
  for (auto& values : FElems)
    if (!values.empty()) values.resize(n, NaNElemValue);
  FElemCount = Value;
}

void TResultsAreaData::SetPileCount(int32_t Value) {
  const size_t n = ResultsArrayLength(Value, "TResultsAreaData.SetPileCount");
  for (auto& values : FPiles) values.resize(n, NaN);
}

// Counts capacity, so memory kept after shrinking is included. A waiting producer is not run.
size_t TResultsAreaData::GetArrayBytes() const {
  size_t result = 0;
  for (const auto& values : FNodes) result += values.capacity() * sizeof(double);
  for (const auto& values : FElems) result += values.capacity() * sizeof(TElemValue);
  for (const auto& values : FPiles) result += values.capacity() * sizeof(double);
  return result;
}

IPtr<IResultsAreaDataEditable> TResultsAreaDataList::CreateNew() { return Make<TResultsAreaData>(); }

// The entry is in the list before it has any length; FixFields sets its node count afterwards.
IPtr<IResultsAreaDataEditable> TResultsAreaDataList::AddNew() {
  IPtr<IResultsAreaDataEditable> result = CreateNew();
  Add(result);
  return result;
}

IPtr<IResultsAreaDataEditableList> TResultsAreaDataList::Clone() {
  auto result = Make<TResultsAreaDataList>();
  result->AddRange(ToArray());
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsArea, TResultsPlateArea, TResultsAreaList

TResultsArea::TResultsArea()
    : FGeometry(Make<TResultsGeometry>()),
      FMesh(Make<TResultsMesh>()),
      FGeology(Make<TResultsGeology>()),
      FSimpleLoad(Make<TResultsSimpleLoad>()),
      FLoad(Make<TResultsDistLoad>()),
      FFlatLoad(Make<TResultsFlatDistLoad>()),
      FSoil(Make<TResultsSoil>()),
      FDatas(Make<TResultsAreaDataList>()),
      FBoundaryConditions(Make<TResultsAreaBoundaryConditions>()),
      FPiles(Make<TResultsPileList>()) {}

void TResultsArea::SetMesh(const IPtr<IResultsMesh>& Value) {
  // If the part is refused, the exception comes before the assignment and the old mesh stays.
  FMesh = editablePart<IResultsMeshEditable>(Value, "TResultsArea.SetMesh");
}

void TResultsArea::SetFlatLoad(const IPtr<IResultsFlatDistLoad>& Value) {
  FFlatLoad = editablePart<IResultsFlatDistLoadEditable>(Value, "TResultsArea.SetFlatLoad");
}

TResultsPlateArea::TResultsPlateArea()
    : FSurfLoad(Make<TResultsFlatDistLoad>()),
      FInitLoad(Make<TResultsDistLoad>()),
      FInitSurfLoad(Make<TResultsFlatDistLoad>()) {}

// FixFields takes the pressures of a plate area from this load, and those of other areas from the
// flat load.
void TResultsPlateArea::SetSurfLoad(const IPtr<IResultsFlatDistLoad>& Value) {
  FSurfLoad = editablePart<IResultsFlatDistLoadEditable>(Value, "TResultsPlateArea.SetSurfLoad");
}

IPtr<IResultsArea> TResultsAreaList::CreateNewArea() { return Make<TResultsArea>(); }

IPtr<IResultsPlateArea> TResultsAreaList::CreateNewPlateArea() { return Make<TResultsPlateArea>(); }

IPtr<IResultsArea> TResultsAreaList::AddNewArea() {
  IPtr<IResultsArea> result = CreateNewArea();
  Add(result);
  return result;
}

IPtr<IResultsPlateArea> TResultsAreaList::AddNewPlateArea() {
  IPtr<IResultsPlateArea> result = CreateNewPlateArea();
  Add(result);
  return result;
}

}  // namespace core
