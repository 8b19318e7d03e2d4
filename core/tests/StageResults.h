// A results root for the tests of the calculation stages: a real area list and the stage flags; what the
// stages under test do not read raises.
#pragma once

#include "RuvoltCore.Results.Area.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.Jet.h"
#include "Unit_CommonExceptions.h"

namespace core::test {

// Index access and the list getters work on the same two lists, so an area that one stage adds
// through GetAreaList is what the next finds through GetArea.
class TStageResults : public common::TInterfacedObject, public virtual IInnerResults {
 public:
  TStageResults() = default;
  RV_INTERFACES(TInterfacedObject, IResults, IResultsEditable, IInnerResults)

  bool GetIsValid() override { return false; }
  // Raising makes a stage that begins to use this member fail at once instead of going on with an
  // invented value.
  IPtr<ISchemeCheckerEventList> GetEvents() override { throw common::ENotImplemented("not in the double"); }
  IPtr<IResultsArea> GetArea(int32_t Index) override { return FAreas->GetItem(Index); }
  int32_t GetAreaCount() override { return FAreas->GetCount(); }
  IPtr<IResultsSimpleLoad> GetOuterLoad() override { throw common::ENotImplemented("not in the double"); }
  IPtr<IResultsPlate> GetPlate(int32_t) override { throw common::ENotImplemented("not in the double"); }
  // Zero keeps a loop over the plates from reaching GetPlate, which raises.
  int32_t GetPlateCount() override { return 0; }
  IPtr<IResultsJetField> GetJetField(int32_t Index) override { return FJetFields->GetItem(Index); }
  int32_t GetJetFieldCount() override { return FJetFields->GetCount(); }
  IPtr<IResultsManager> GetResultsManager() override { throw common::ENotImplemented("not in the double"); }
  TCalcResult GetCalcResult() override { return crNotCalculated; }

  // The value is dropped, as in SetEvents and SetCalcResult: GetIsValid stays false and
  // GetCalcResult stays crNotCalculated whatever a stage sets.
  void SetIsValid(bool) override {}
  void SetEvents(const IPtr<ISchemeCheckerEventList>&) override {}
  IPtr<IResultsAreaList> GetAreaList() override { return FAreas; }
  IPtr<IResultsPlateList> GetPlateList() override { throw common::ENotImplemented("not in the double"); }
  IPtr<IResultsJetFieldList> GetJetFieldList() override { return FJetFields; }
  void SetCalcResult(TCalcResult) override {}
  // Empties just the areas, whatever the argument; jet fields and stage flags remain, so a test
  // that needs a fresh start makes a new object.
  void Clear(bool) override { FAreas->Clear(); }

  // Flags accumulate, since no method here takes one out.
  void AddElement(TResultsElement Element) override { FElements.Include(Element); }
  bool HasElement(TResultsElement Element) override { return FElements.Contains(Element); }

 private:
  IPtr<IResultsAreaList> FAreas = common::Make<TResultsAreaList>();
  IPtr<IResultsJetFieldList> FJetFields = common::Make<TResultsJetFieldList>();
  TResultElements FElements;
};

}  // namespace core::test
