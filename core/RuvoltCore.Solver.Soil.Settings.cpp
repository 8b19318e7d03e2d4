/*
 * Builds the soil method settings in two states: empty, where NaN marks a number as not given, and
 * the fixed figures of SetDefault.
 */
#include "RuvoltCore.Solver.Soil.Settings.h"

#include <limits>

namespace core {

using namespace common;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

TSolverSoilSettings::TSolverSoilSettings(const IPtr<INotifier>& ANotifier)
    : TCoreModelObject(ANotifier, -1), FIsUseDefault(true) {}

IPtr<ISettingsSoilMethodBasic> TSolverSoilSettings::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TSolverSoilSettings>(ANotifier);
}

// The seven doubles are positional in the order MinHc, KCoef, KaddCoef, ECoef, Dh, HighE, LowE, so
// swapped arguments still compile.
TSolverSoilLayerwiseSummationSettings::TSolverSoilLayerwiseSummationSettings(
    const IPtr<INotifier>& ANotifier, double AMinHc, double AKCoef, double AKaddCoef, double AECoef, double ADh,
    double AHighE, double ALowE, bool AIsHighE, bool AIsLowE)
    : TSolverSoilSettings(ANotifier),
      FMinHc(AMinHc),
      FKCoef(AKCoef),
      FKaddCoef(AKaddCoef),
      FECoef(AECoef),
      FDh(ADh),
      FHighE(AHighE),
      FLowE(ALowE),
      FIsHighE(AIsHighE),
      FIsLowE(AIsLowE) {}

IPtr<ISettingsSoilMethodLayerwiseSummationSP22> TSolverSoilLayerwiseSummationSettings::CreateEmpty(
    const IPtr<INotifier>& ANotifier) {
  return Make<TSolverSoilLayerwiseSummationSettings>(ANotifier, NaN, NaN, NaN, NaN, NaN, NaN, NaN, true, true);
}

void TSolverSoilLayerwiseSummationSettings::SetDefault() {
  // Precedes the field writes, so a listener reading the settings during this call still gets the
  // old numbers.
  SetIsUseDefault(false);
  // Stays NaN because the minimum depends on each plate's width: 20 m gives 0.1·20 + 4 = 6 m.
  FMinHc = NaN;
  FKCoef = 0.5;
  FKaddCoef = 0.2;
  FECoef = 5;
  FDh = 0.2;
  FHighE = 100;
  FLowE = 5;
  FIsHighE = false;
  FIsLowE = true;
}

}  // namespace core
