// Findings of the scheme checker and their list.
#pragma once

#include <string>
#include <utility>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.h"

namespace core {

// One finding; its three values are fixed by the constructor. The object list is shared with its creator.
class TSCEvent : public common::TInterfacedObject, public virtual ISchemeCheckerEvent {
 public:
  TSCEvent(TSchemeCheckerEventClass AEventClass, TSchemeCheckerEventType AEventType,
           const IPtr<common::IModelObjectList>& AObjs)
      : FEventClass(AEventClass), FEventType(AEventType), FEvilObjects(AObjs) {}
  RV_INTERFACES(TInterfacedObject, ISchemeCheckerEvent)

  TSchemeCheckerEventClass GetEventClass() override { return FEventClass; }
  TSchemeCheckerEventType GetEventType() override { return FEventType; }
  IPtr<common::IModelObjectList> GetEvilObjects() override { return FEvilObjects; }

 private:
  TSchemeCheckerEventClass FEventClass;
  TSchemeCheckerEventType FEventType;
  IPtr<common::IModelObjectList> FEvilObjects;
};

// A finding that carries its own text: a value the calculation cannot use, said with the object it belongs to.
struct ISCEventText : virtual common::IInterface {
  static constexpr TGUID IID = guid("{3F0B6C52-8E1D-4A7B-9C25-71D4E0A9B6F3}");
  virtual std::string GetText() = 0;
};

class TSCTextEvent : public TSCEvent, public virtual ISCEventText {
 public:
  TSCTextEvent(TSchemeCheckerEventClass AEventClass, TSchemeCheckerEventType AEventType,
               const IPtr<common::IModelObjectList>& AObjs, std::string AText)
      : TSCEvent(AEventClass, AEventType, AObjs), FText(std::move(AText)) {}
  RV_INTERFACES(TSCEvent, ISCEventText)

  std::string GetText() override { return FText; }

 private:
  std::string FText;
};

// The findings of one run in the order they were added.
class TSCEventList : public common::TInterfacedList<ISchemeCheckerEvent>, public virtual ISchemeCheckerEventList {
 public:
  TSCEventList() = default;
  RV_INTERFACES(TInterfacedList, ISchemeCheckerEventList)

  int32_t GetHintCount() override { return GetCountOf(scecHint); }
  int32_t GetWarningCount() override { return GetCountOf(scecWarning); }
  int32_t GetErrorCount() override { return GetCountOf(scecError); }

 private:
  int32_t GetCountOf(TSchemeCheckerEventClass EventClass);
};

}  // namespace core
