/*
 * Owns the lists and loads of a calculation and keeps the manager in step with them. Changing
 * validity or clearing drops the manager's point index, and destruction detaches the manager
 * before the areas are released, since the manager can outlive this object.
 */
#include "RuvoltCore.Results.h"

#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.Jet.h"
#include "RuvoltCore.Results.Loads.h"
#include "RuvoltCore.Results.Manager.h"
#include "RuvoltCore.Results.Plate.h"

namespace core {

using common::Make;

TResults::TResults()
    : FAreas(Make<TResultsAreaList>()),
      FOuterLoad(Make<TResultsSimpleLoad>()),
      FPlates(Make<TResultsPlateList>()),
      FJetFields(Make<TResultsJetFieldList>()) {
  // The manager refers to the root without keeping it alive.
  FResultsManager = Make<TResultsManager>(IPtr<IResults>(static_cast<IResults*>(this)));
}

TResults::~TResults() {
  // A manager that a caller still holds answers as for invalid results from now on.
  FResultsManager->DetachResults();
  for (int32_t i = 0; i < FAreas->GetCount(); ++i) FAreas->SetItem(i, nullptr);
}

IPtr<IResultsArea> TResults::GetArea(int32_t Index) { return FAreas->GetItem(Index); }

int32_t TResults::GetAreaCount() { return FAreas->GetCount(); }

IPtr<IResultsPlate> TResults::GetPlate(int32_t Index) { return FPlates->GetItem(Index); }

int32_t TResults::GetPlateCount() { return FPlates->GetCount(); }

IPtr<IResultsJetField> TResults::GetJetField(int32_t Index) { return FJetFields->GetItem(Index); }

int32_t TResults::GetJetFieldCount() { return FJetFields->GetCount(); }

IPtr<IResultsManager> TResults::GetResultsManager() { return FResultsManager; }

void TResults::SetIsValid(bool Value) {
  FIsValid = Value;
  FResultsManager->DropPointIndex();
}

void TResults::Clear(bool IsWithEvents) {
  // The index goes first, before the area entries it could have been built from are emptied.
  FResultsManager->DropPointIndex();
  for (int32_t i = 0; i < FAreas->GetCount(); ++i) FAreas->SetItem(i, nullptr);
  // A new object replaces the load instead of being emptied in place, so a caller still holding
  // the former one keeps its values.
  FOuterLoad = Make<TResultsSimpleLoad>();
  FPlates->Clear();
  FJetFields->Clear();
  FElements = {};
  FIsValid = false;
  if (IsWithEvents) FEvents = nullptr;
}

}  // namespace core
