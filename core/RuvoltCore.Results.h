// The results root.
//
// STAND-IN until the results model comes: it holds the validity flag, the completed stages, the outcome of the
// iterations, the prepared jet fields and a plain list of calculation areas. The result plates, the outer load,
// the results manager and the scheme checker's events are not held yet; their operations raise ENotImplemented
// (GetPlate: no plate, so EArgumentOutOfRangeException).
#pragma once

#include "Common.Collections.Core.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

class TResults : public common::TInterfacedObject, public virtual IInnerResults {
 public:
  TResults();
  RV_INTERFACES(TInterfacedObject, IResults, IResultsEditable, IInnerResults)

  // IResults
  bool GetIsValid() override { return FIsValid; }
  IPtr<ISchemeCheckerEventList> GetEvents() override;
  // An index outside the list raises EArgumentOutOfRangeException; a cleared entry is nil.
  IPtr<IResultsArea> GetArea(int32_t Index) override { return FAreas->GetItem(Index); }
  int32_t GetAreaCount() override { return FAreas->GetCount(); }
  IPtr<IResultsSimpleLoad> GetOuterLoad() override;
  IPtr<IResultsPlate> GetPlate(int32_t Index) override;
  int32_t GetPlateCount() override { return 0; }
  IPtr<IResultsJetField> GetJetField(int32_t Index) override { return FJetFields->GetItem(Index); }
  int32_t GetJetFieldCount() override { return FJetFields->GetCount(); }
  IPtr<IResultsManager> GetResultsManager() override;
  TCalcResult GetCalcResult() override { return FCalcResult; }

  // IResultsEditable
  void SetIsValid(bool Value) override { FIsValid = Value; }
  void SetEvents(const IPtr<ISchemeCheckerEventList>& Value) override;
  IPtr<IResultsAreaList> GetAreaList() override;
  IPtr<IResultsPlateList> GetPlateList() override;
  IPtr<IResultsJetFieldList> GetJetFieldList() override { return FJetFields; }
  void SetCalcResult(TCalcResult Value) override { FCalcResult = Value; }
  // Area entries become nil (the list keeps its length), the jet fields and the stages go, the results become
  // invalid. There are no events to drop yet.
  void Clear(bool IsWithEvents) override;

  // IInnerResults
  void AddElement(TResultsElement Element) override { FElements.Include(Element); }
  bool HasElement(TResultsElement Element) override { return FElements.Contains(Element); }

  // The calculation areas, until the area list of the results model takes their place.
  const IPtr<common::IInterfacedList<IResultsArea>>& GetAreas() const { return FAreas; }

 protected:
  ~TResults() override;

 private:
  bool FIsValid = false;
  IPtr<common::IInterfacedList<IResultsArea>> FAreas;
  IPtr<IResultsJetFieldList> FJetFields;
  TResultElements FElements;
  TCalcResult FCalcResult = crNotCalculated;
};

}  // namespace core
