// The results root: everything a calculation produces, and which of its stages are done.
#pragma once

#include "Common.Collections.Core.h"
#include "RuvoltCore.Results.InnerTypes.h"

namespace core {

class TResultsManager;

class TResults : public common::TInterfacedObject, public virtual IInnerResults {
 public:
  TResults();
  RV_INTERFACES(TInterfacedObject, IResults, IResultsEditable, IInnerResults)

  // IResults
  bool GetIsValid() override { return FIsValid; }
  IPtr<ISchemeCheckerEventList> GetEvents() override { return FEvents; }
  // An index outside the list raises EArgumentOutOfRangeException; a cleared entry is nil.
  IPtr<IResultsArea> GetArea(int32_t Index) override;
  int32_t GetAreaCount() override;
  IPtr<IResultsSimpleLoad> GetOuterLoad() override { return FOuterLoad; }
  IPtr<IResultsPlate> GetPlate(int32_t Index) override;
  int32_t GetPlateCount() override;
  IPtr<IResultsJetField> GetJetField(int32_t Index) override;
  int32_t GetJetFieldCount() override;
  IPtr<IResultsManager> GetResultsManager() override;
  TCalcResult GetCalcResult() override { return FCalcResult; }

  // IResultsEditable
  void SetIsValid(bool Value) override;
  void SetEvents(const IPtr<ISchemeCheckerEventList>& Value) override { FEvents = Value; }
  IPtr<IResultsAreaList> GetAreaList() override { return FAreas; }
  IPtr<IResultsPlateList> GetPlateList() override { return FPlates; }
  IPtr<IResultsJetFieldList> GetJetFieldList() override { return FJetFields; }
  void SetCalcResult(TCalcResult Value) override { FCalcResult = Value; }
  // Area entries become nil (the list keeps its length), a new empty outer load, no plates, no jet fields, no
  // stages, invalid; the events go only with IsWithEvents. The outcome and the manager with its fields stay.
  void Clear(bool IsWithEvents) override;

  // IInnerResults
  void AddElement(TResultsElement Element) override { FElements.Include(Element); }
  bool HasElement(TResultsElement Element) override { return FElements.Contains(Element); }

  // The calculation areas (the same list as GetAreaList).
  const IPtr<IResultsAreaList>& GetAreas() const { return FAreas; }

 protected:
  ~TResults() override;

 private:
  bool FIsValid = false;
  IPtr<ISchemeCheckerEventList> FEvents;
  IPtr<TResultsManager> FResultsManager;
  IPtr<IResultsAreaList> FAreas;
  IPtr<IResultsSimpleLoad> FOuterLoad;
  IPtr<IResultsPlateList> FPlates;
  IPtr<IResultsJetFieldList> FJetFields;
  TResultElements FElements;
  TCalcResult FCalcResult = crNotCalculated;
};

}  // namespace core
