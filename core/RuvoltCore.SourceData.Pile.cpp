#include "RuvoltCore.SourceData.Pile.h"

#include <cmath>
#include <limits>

#include "Common.Geometry3d.Classes.h"

namespace core {

using common::Make;

namespace {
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

IPtr<IPileLayerList> TPileLayerList::Clone() {
  auto result = Make<TPileLayerList>(FNotifier);
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

TPile::TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID, double AX, double AY, double AZ)
    : TCoreModelObject(ANotifier, AID),
      FPosition(Make<common::TKVPoint3d>(ANotifier, AX, AY, AZ)),
      FLayerList(Make<TPileLayerList>(ANotifier)) {}

TPile::TPile(const IPtr<common::INotifier>& ANotifier, int32_t AID) : TPile(ANotifier, AID, NaN, NaN, NaN) {}

double TPile::GetLength() {
  double result = 0;
  for (int32_t i = 0; i < FLayerList->GetCount(); ++i) result += FLayerList->GetItem(i)->GetLength();
  return result;
}

// A layer without a diameter neither hides nor replaces the extreme of the others.
double TPile::ExtremeDiameter(bool IsMax) {
  double result = NaN;
  for (int32_t i = 0; i < FLayerList->GetCount(); ++i) {
    const double d = FLayerList->GetItem(i)->GetDiameter();
    if (std::isnan(d)) continue;
    if (std::isnan(result) || (IsMax ? d > result : d < result)) result = d;
  }
  return result;
}

double TPile::GetMinDiameter() { return ExtremeDiameter(false); }
double TPile::GetMaxDiameter() { return ExtremeDiameter(true); }

}  // namespace core
