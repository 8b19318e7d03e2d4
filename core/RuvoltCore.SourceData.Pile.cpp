/*
 * Keeps the head and the layers of a pile either as plain values or as notifying objects, and lets
 * callers read and change both the same way. Two flags, one for the position and one for the layer
 * list, tell which form holds the values. A switch goes one way, from values to objects, under one
 * mutex, and each flag is raised only after its object is complete. The free functions at the
 * namespace level use the value form for a TPile and the interface for another implementation of
 * IPile.
 */
#include "RuvoltCore.SourceData.Pile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>

#include "Common.Geometry3d.Classes.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;

namespace {
// NaN compares unequal even to itself, so a test for it must go through std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

TPileLayer::TPileLayer(const IPtr<common::INotifier>& ANotifier, int32_t AID)
    : TPileLayer(ANotifier, AID, NaN, NaN, NaN) {}

IPtr<IPileLayer> TPileLayerList::CreateNewEmpty() { return Make<TPileLayer>(FNotifier, -1); }

IPtr<IPileLayer> TPileLayerList::CreateNew(double Diameter, double DefMod, double Length) {
  return Make<TPileLayer>(FNotifier, -1, Diameter, DefMod, Length);
}

IPtr<IPileLayer> TPileLayerList::AddNewEmpty() {
  IPtr<IPileLayer> result = CreateNewEmpty();
  Add(result);
  return result;
}

IPtr<IPileLayer> TPileLayerList::AddNew(double Diameter, double DefMod, double Length) {
  IPtr<IPileLayer> result = CreateNew(Diameter, DefMod, Length);
  Add(result);
  return result;
}

// The layer objects themselves are handed to the new list, not clones of them.
IPtr<IPileLayerList> TPileLayerList::Clone() {
  auto result = Make<TPileLayerList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

TPile::TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID, double AX, double AY, double AZ,
             bool AIsOfRecords)
    : TCoreModelObject(ANotifier, AID), FHead{AX, AY, AZ} {
  // A notifier overrides AIsOfRecords: such a pile gets its objects at once. Relaxed stores are
  // enough here, since no other thread can know the pile yet.
  if (!AIsOfRecords || ANotifier) {
    FPosition = Make<common::TKVPoint3d>(ANotifier, AX, AY, AZ);
    FHasPosition.store(true, std::memory_order_relaxed);
    FLayerList = Make<TPileLayerList>(ANotifier);
    FHasList.store(true, std::memory_order_relaxed);
  }
}

// AIsOfRecords stays false, so the position and the list are made here even without a notifier.
TPile::TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID) : TPile(ANotifier, AID, NaN, NaN, NaN) {}

// Layers as records -------------------------------------------------------------------------------------------

void TPile::MakeList() {
  // What AddNew would have made on the list.
  auto list = Make<TPileLayerList>(GetNotifier());
  list->SetCapacity(int32_t(FLayerItems.size()));
  for (const TPileLayerValues& item : FLayerItems) list->AddNew(item.Diameter, item.DefMod, item.Length);
  // The pointer is set before the flag is released, so a thread that sees the flag also sees the
  // filled list.
  FLayerList = list;
  FHasList.store(true, std::memory_order_release);
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<TPileLayerValues>().swap(FLayerItems);
}

namespace {

// Piles kept as records are read from many threads; the list and the position of one are made once.
std::mutex& listMaking() {
  // One mutex serves all piles. It is not recursive, so code run under it must not ask a pile for
  // a list or position that is still to be made.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

IPtr<common::IKVPoint3d> TPile::GetPosition() {
  if (!FHasPosition.load(std::memory_order_acquire)) {
    std::lock_guard lock(listMaking());
    // The second look is needed because another thread may have made the position while this one
    // waited for the lock.
    if (!FHasPosition.load(std::memory_order_relaxed)) {
      FPosition = Make<common::TKVPoint3d>(GetNotifier(), FHead.X, FHead.Y, FHead.Z);
      FHasPosition.store(true, std::memory_order_release);
    }
  }
  return FPosition;
}

TPileHead TPile::GetHead() {
  if (!FHasPosition.load(std::memory_order_acquire)) return FHead;
  // Once the position exists it may have been moved, so FHead no longer counts.
  return {FPosition->GetX(), FPosition->GetY(), FPosition->GetZ()};
}

TPileHead PileHeadOf(const IPtr<IPile>& Pile) {
  // Pile must not be null: a failed cast leads straight to a call through it.
  if (TPile* const own = dynamic_cast<TPile*>(Pile.get())) return own->GetHead();
  const IPtr<common::IKVPoint3d> position = Pile->GetPosition();
  if (!position) return {NaN, NaN, NaN};
  return {position->GetX(), position->GetY(), position->GetZ()};
}

TPileLayerValues PileLayerValuesOf(const IPtr<IPile>& Pile, int32_t Index) {
  if (TPile* const own = dynamic_cast<TPile*>(Pile.get())) return own->GetLayerValues(Index);
  const IPtr<IPileLayer> layer = Pile->GetLayer(Index);
  return {layer->GetDiameter(), layer->GetDefMod(), layer->GetLength()};
}

void SetPileLayersOf(const IPtr<IPile>& Pile, const std::vector<TPileLayerValues>& Layers) {
  if (TPile* const own = dynamic_cast<TPile*>(Pile.get())) {
    own->ClearLayers();
    own->ReserveLayers(Layers.size());
    for (const TPileLayerValues& layer : Layers) own->AddLayer(layer);
    return;
  }
  const IPtr<IPileLayerList> list = Pile->GetLayerList();
  list->Clear();
  for (const TPileLayerValues& layer : Layers) list->AddNew(layer.Diameter, layer.DefMod, layer.Length);
}

IPtr<IPileLayerList> TPile::GetLayerList() {
  if (IsOfRecords()) {
    std::lock_guard lock(listMaking());
    if (IsOfRecords()) MakeList();
  }
  return FLayerList;
}

int32_t TPile::GetLayerCount() { return IsOfRecords() ? int32_t(FLayerItems.size()) : FLayerList->GetCount(); }

TPileLayerValues TPile::GetLayerValues(int32_t Index) {
  if (IsOfRecords()) {
    // The sign is tested before the cast to size_t. With 3 layers, -1 and 3 both raise and 2 is
    // the last valid index.
    if (Index < 0 || size_t(Index) >= FLayerItems.size()) throw common::EArgumentOutOfRangeException();
    return FLayerItems[size_t(Index)];
  }
  const IPtr<IPileLayer> layer = FLayerList->GetItem(Index);
  return {layer->GetDiameter(), layer->GetDefMod(), layer->GetLength()};
}

void TPile::AddLayer(const TPileLayerValues& Value) {
  if (IsOfRecords())
    FLayerItems.push_back(Value);
  else
    FLayerList->AddNew(Value.Diameter, Value.DefMod, Value.Length);
}

void TPile::ClearLayers() {
  if (IsOfRecords())
    FLayerItems.clear();
  else
    FLayerList->Clear();
}

// Capacity only grows: a Count below the present one changes nothing in either form.
void TPile::ReserveLayers(size_t Count) {
  if (IsOfRecords())
    FLayerItems.reserve(Count);
  else if (Count > size_t(FLayerList->GetCapacity()))
    FLayerList->SetCapacity(int32_t(std::min<size_t>(Count, INT32_MAX)));
}

// The sum of the layer lengths: 2.5 and 1.5 give 4, no layers give 0, and one NaN length makes the
// whole sum NaN.
double TPile::GetLength() {
  double result = 0;
  const int32_t n = GetLayerCount();
  for (int32_t i = 0; i < n; ++i) result += GetLayerValues(i).Length;
  return result;
}

// A layer without a diameter neither hides nor replaces the extreme of the others.
double TPile::ExtremeDiameter(bool IsMax) {
  // NaN means that no diameter was found yet, so the first number is taken whatever IsMax says.
  // Diameters NaN, 0.6 and 0.8 give 0.6 as the smallest and 0.8 as the largest.
  double result = NaN;
  const int32_t n = GetLayerCount();
  for (int32_t i = 0; i < n; ++i) {
    const double d = GetLayerValues(i).Diameter;
    if (std::isnan(d)) continue;
    if (std::isnan(result) || (IsMax ? d > result : d < result)) result = d;
  }
  return result;
}

double TPile::GetMinDiameter() { return ExtremeDiameter(false); }
double TPile::GetMaxDiameter() { return ExtremeDiameter(true); }

}  // namespace core
