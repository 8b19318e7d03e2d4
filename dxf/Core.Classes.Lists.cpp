/*
 * Implements the vertex list's two storage forms and the copying of vertex and point lists. A
 * vertex list starts as a flat array of doubles and switches to a list of vector objects the first
 * time an operation needs them; the switch is one way, and only one of the two stores holds the
 * items at a time. Coordinate reads and writes work on whichever form is current, so passes that
 * stay with them leave the list compact.
 */
#include "Core.Classes.Lists.h"

#include <algorithm>
#include <limits>

#include "Core.Geometry.Classes.h"

namespace dxf {

namespace {
// A new list of the same class holding the clone of each item.
template <class TList, class IList>
IPtr<IList> cloneItems(IList& Source) {
  auto result = common::Make<TList>();
  const int32_t count = Source.GetCount();
  result->SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    auto item = Source.GetItem(i);
    // An unassigned item is added as null, so every clone keeps its source's index.
    result->Add(item ? item->Clone() : nullptr);
  }
  return result;
}
}  // namespace

// Copies in the form the list is in: a compact list gives a compact copy without making objects.
// The hooks are not carried over.
IPtr<IDXFVectorList> TDXFVectorList::Clone() {
  if (FObjects) return cloneItems<TDXFVectorList, IDXFVectorList>(*this);
  auto result = common::Make<TDXFVectorList>();
  result->FCoordinates = FCoordinates;
  return result;
}

common::TInterfacedList<IDXFVector>& TDXFVectorList::objects() {
  if (!FObjects) {
    auto objects = common::Make<common::TInterfacedList<IDXFVector>>();
    const int32_t count = int32_t(FCoordinates.size() / 3);
    objects->SetCapacity(count);
    for (size_t i = 0; i < FCoordinates.size(); i += 3)
      objects->Add(common::Make<TDXFVector>(FCoordinates[i], FCoordinates[i + 1], FCoordinates[i + 2]));
    // Assigned only once every object exists, so an exception in the loop leaves the compact form
    // intact.
    FObjects = objects;
    // Swapping with an empty vector frees the memory, which clear() would keep allocated.
    std::vector<double>().swap(FCoordinates);
  }
  return *FObjects;
}

void TDXFVectorList::Reserve(int32_t Count) {
  // A negative count would wrap to a huge size_t, hence the clamp to 0.
  if (!FObjects) FCoordinates.reserve(3 * size_t(std::max(Count, 0)));
}

void TDXFVectorList::AddCoordinates(double X, double Y, double Z) {
  if (FObjects) {
    Add(common::Make<TDXFVector>(X, Y, Z));
    return;
  }
  // Keeps the item count within int32_t, to which GetCount narrows it.
  if (FCoordinates.size() / 3 >= size_t(std::numeric_limits<int32_t>::max())) throw common::EOutOfMemory();
  FCoordinates.insert(FCoordinates.end(), {X, Y, Z});
}

void TDXFVectorList::GetCoordinates(int32_t Index, double& X, double& Y, double& Z) {
  if (Index < 0 || Index >= GetCount()) throw common::EArgumentOutOfRangeException();
  if (!FObjects) {
    // Index 2 reads elements 6, 7 and 8. Widening before the multiplication keeps large indices
    // from overflowing int32_t.
    const double* c = &FCoordinates[3 * size_t(Index)];
    X = c[0], Y = c[1], Z = c[2];
    return;
  }
  const auto v = FObjects->GetItem(Index);
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  X = v ? v->GetX() : nan, Y = v ? v->GetY() : nan, Z = v ? v->GetZ() : nan;
}

void TDXFVectorList::SetCoordinates(int32_t Index, double X, double Y, double Z) {
  if (Index < 0 || Index >= GetCount()) throw common::EArgumentOutOfRangeException();
  if (!FObjects) {
    double* c = &FCoordinates[3 * size_t(Index)];
    c[0] = X, c[1] = Y, c[2] = Z;
    return;
  }
  // Changes the vector object in place, so whoever else holds it sees the move; SetItem is not
  // involved.
  if (const auto v = FObjects->GetItem(Index)) v->SetX(X), v->SetY(Y), v->SetZ(Z);
}

void VertexAt(IDXFVectorList& List, int32_t Index, double& X, double& Y, double& Z) {
  // GetItem on the library's own list would make all its objects, so that class is picked out
  // first. Other lists do their own index checking.
  if (auto* own = dynamic_cast<TDXFVectorList*>(&List)) return own->GetCoordinates(Index, X, Y, Z);
  const auto v = List.GetItem(Index);
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  X = v ? v->GetX() : nan, Y = v ? v->GetY() : nan, Z = v ? v->GetZ() : nan;
}

void SetVertexAt(IDXFVectorList& List, int32_t Index, double X, double Y, double Z) {
  if (auto* own = dynamic_cast<TDXFVectorList*>(&List)) return own->SetCoordinates(Index, X, Y, Z);
  if (const auto v = List.GetItem(Index)) v->SetX(X), v->SetY(Y), v->SetZ(Z);
}

common::TCollectionNotifyEvent<IDXFVector> TDXFVectorList::GetOnNotify() {
  return FHooks ? FHooks->OnNotify : nullptr;
}

common::TCollectionCheckFunc<IDXFVector> TDXFVectorList::GetCheckFunc() {
  return FHooks ? FHooks->CheckFunc : nullptr;
}

// The hooks live in this list, which owns the object list, so the wrappers never outlive what they call.
void TDXFVectorList::SetOnNotify(const common::TCollectionNotifyEvent<IDXFVector>& Value) {
  if (!FHooks) FHooks = std::make_unique<THooks>();
  FHooks->OnNotify = Value;
  // Removing a hook needs no objects, so a compact list stays compact; setting one converts it.
  if (!Value) {
    if (FObjects) FObjects->SetOnNotify(nullptr);
    return;
  }
  // The objects are made before the wrapper is attached, so the conversion itself is not reported
  // to the client.
  objects().SetOnNotify([this](IInterface*, const Item& AItem, int32_t Index, common::TCollectionNotification Action) {
    FHooks->OnNotify(static_cast<IInterface*>(this), AItem, Index, Action);
  });
}

void TDXFVectorList::SetCheckFunc(const common::TCollectionCheckFunc<IDXFVector>& Value) {
  if (!FHooks) FHooks = std::make_unique<THooks>();
  FHooks->CheckFunc = Value;
  if (!Value) {
    if (FObjects) FObjects->SetCheckFunc(nullptr);
    return;
  }
  objects().SetCheckFunc(
      [this](const IPtr<IInterface>&, const Item& AItem, int32_t Index, common::TCollectionNotification Action) {
        return FHooks->CheckFunc(IPtr<IInterface>(static_cast<IInterface*>(this)), AItem, Index, Action);
      });
}

// Calls the items' Clone, not CloneCircle, so a circle's copy has its centre but no radius.
IPtr<IDXFPointList> TDXFPointList::Clone() { return cloneItems<TDXFPointList, IDXFPointList>(*this); }

}  // namespace dxf
