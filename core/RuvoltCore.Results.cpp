#include "RuvoltCore.Results.h"

#include "RuvoltCore.Results.Jet.h"
#include "Unit_CommonExceptions.h"

namespace core {

namespace {

[[noreturn]] void notHeldYet(const char* what) {
  throw common::ENotImplemented(std::string("TResults: ") + what + " are not held yet");
}

}  // namespace

TResults::TResults()
    : FAreas(common::Make<common::TInterfacedList<IResultsArea>>()), FJetFields(common::Make<TResultsJetFieldList>()) {}

TResults::~TResults() {
  for (int32_t i = 0; i < FAreas->GetCount(); ++i) FAreas->SetItem(i, nullptr);
}

IPtr<ISchemeCheckerEventList> TResults::GetEvents() { notHeldYet("scheme checker events"); }

IPtr<IResultsSimpleLoad> TResults::GetOuterLoad() { notHeldYet("outer loads"); }

IPtr<IResultsPlate> TResults::GetPlate(int32_t) { throw common::EArgumentOutOfRangeException(); }

IPtr<IResultsManager> TResults::GetResultsManager() { notHeldYet("results managers"); }

void TResults::SetEvents(const IPtr<ISchemeCheckerEventList>&) { notHeldYet("scheme checker events"); }

IPtr<IResultsAreaList> TResults::GetAreaList() { notHeldYet("area lists"); }

IPtr<IResultsPlateList> TResults::GetPlateList() { notHeldYet("result plates"); }

void TResults::Clear(bool) {
  for (int32_t i = 0; i < FAreas->GetCount(); ++i) FAreas->SetItem(i, nullptr);
  FJetFields->Clear();
  FElements = {};
  FIsValid = false;
}

}  // namespace core
