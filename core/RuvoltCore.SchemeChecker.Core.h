// The scheme checker: independent checks that vet a model before it is calculated, run in a fixed order,
// and the float rules they share.
#pragma once

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.h"

namespace core {

// The base of the checks: the project's model, calculated data and settings, read at every check and never
// changed. A check reports the faults of the model as events and raises nothing of its own.
class TSCElement : public common::TInterfacedObject, public virtual ISchemeCheckerElement {
 public:
  TSCElement(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
             const IPtr<ISettings>& ASettings)
      : FModel(AModel), FCalculatedData(ACalculatedData), FSettings(ASettings) {}
  RV_INTERFACES(TInterfacedObject, ISchemeCheckerElement)

  // The float rules of the checks. Equal: |A - B| <= max(1e-12 * min(|A|, |B|), 1e-12); a NaN equals nothing.
  static bool IsEqual(double A, double B);
  // 0 when equal, otherwise -1 when A < B and +1 else (so also for a NaN).
  static int32_t Compare(double A, double B);
  // |A| <= 1e-12.
  static bool IsZero(double A);

 protected:
  IPtr<IModel> FModel;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISettings> FSettings;
};

class TSCElementList : public common::TInterfacedList<ISchemeCheckerElement>,
                       public virtual ISchemeCheckerElementList {
 public:
  TSCElementList() = default;
  RV_INTERFACES(TInterfacedList, ISchemeCheckerElementList)
};

// Runs all the checks, in their order, on every Check; keeps no state between checks.
class TSchemeChecker : public common::TInterfacedObject, public virtual ISchemeChecker {
 public:
  TSchemeChecker(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
                 const IPtr<ISettings>& ASettings);
  RV_INTERFACES(TInterfacedObject, ISchemeChecker)

  // A new list with the events of every check in check order; empty when the debug settings skip the check.
  // An exception of a check passes to the caller.
  IPtr<ISchemeCheckerEventList> Check() override;

  IPtr<ISchemeCheckerElementList> GetElements() { return FElements; }

 private:
  IPtr<IModel> FModel;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISettings> FSettings;
  IPtr<ISchemeCheckerElementList> FElements;
};

}  // namespace core
