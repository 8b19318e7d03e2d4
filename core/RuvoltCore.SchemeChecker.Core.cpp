/*
 * Provides the tolerant float comparison of the checks and the checker that runs them. The
 * constructor gives the same model, calculated data and settings to every check, and Check joins
 * their events into one new list, so the order of construction is the order of the events.
 */
#include "RuvoltCore.SchemeChecker.Core.h"

#include <cmath>

#include "Common.Helper.Float.h"
#include "RuvoltCore.SchemeChecker.Elements.h"
#include "RuvoltCore.SchemeChecker.Event.h"

namespace core {

using common::Make;

namespace {
// Serves as both the relative and the absolute tolerance: near 100 values may differ by 1e-10,
// while below 1 the limit stays at 1e-12.
constexpr double Resolution = 1e-12;
}

bool TSCElement::IsEqual(double A, double B) { return common::resolutionSame<double>(A, B, 0, Resolution); }

int32_t TSCElement::Compare(double A, double B) {
  // Equality is tested first, so values within the tolerance do not count as smaller or greater.
  if (IsEqual(A, B)) return 0;
  return A < B ? -1 : 1;
}

bool TSCElement::IsZero(double A) { return std::fabs(A) <= Resolution; }

TSchemeChecker::TSchemeChecker(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
                               const IPtr<ISettings>& ASettings)
    : FModel(AModel), FCalculatedData(ACalculatedData), FSettings(ASettings), FElements(Make<TSCElementList>()) {
  FElements->Add(Make<TSCElementGeology>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementPlatesIntersect>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementPlatesOverGround>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementPlatesBelowBoreholes>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementJetOverflow>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementJetLesserThenPlate>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementJetInvalid>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementPlateForce>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementWaterLayers>(FModel, FCalculatedData, FSettings));
  FElements->Add(Make<TSCElementValues>(FModel, FCalculatedData, FSettings));
}

IPtr<ISchemeCheckerEventList> TSchemeChecker::Check() {
  IPtr<ISchemeCheckerEventList> result = Make<TSCEventList>();
  if (FSettings->GetDebug()->GetIsSkipSchemeCheck()) return result;
  // A check without findings may return nil, which is skipped.
  for (const auto& element : FElements->ToArray())
    if (const IPtr<ISchemeCheckerEventList> events = element->Check()) result->AddRange(events->ToArray());
  return result;
}

}  // namespace core
