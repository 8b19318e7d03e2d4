// The quantity an epure shows and the list of them.
#pragma once

#include "Common.Collections.Core.h"
#include "Plotvane.Lib.h"

namespace painters {

// A mutable record whose setters store the value as given and notify nobody, so other holders see
// a change only when they read again. The coefficient may be NaN, as in CreateEmpty, and NaN
// spreads through arithmetic, so test it before multiplying.
class TEpureValueType : public common::TInterfacedObject, public virtual IEpureValueType {
 public:
  TEpureValueType(const std::string& ACaption, const std::string& AMUName, double ACoef)
      : FCaption(ACaption), FMUName(AMUName), FCoef(ACoef) {}
  // Empty caption and unit, no factor.
  static IPtr<IEpureValueType> CreateEmpty();
  RV_INTERFACES(TInterfacedObject, IEpureValueType)

  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Value) override { FCaption = Value; }
  std::string GetMUName() override { return FMUName; }
  void SetMUName(const std::string& Value) override { FMUName = Value; }
  double GetCoef() override { return FCoef; }
  void SetCoef(double Value) override { FCoef = Value; }

 private:
  std::string FCaption;
  std::string FMUName;
  double FCoef;
};

// Adds no behaviour: storage and constructors come from TInterfacedList, and this class supplies
// the interface.
class TEpureValueTypeList : public common::TInterfacedList<IEpureValueType>, public virtual IEpureValueTypeList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IEpureValueTypeList)
};

}  // namespace painters
