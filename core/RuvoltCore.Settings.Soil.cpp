/*
 * Creates the nested layerwise-summation settings with the project's notifier, then resets them
 * together with the soil part's own switches.
 */
#include "RuvoltCore.Settings.Soil.h"

#include <limits>

#include "RuvoltCore.Solver.Soil.Settings.h"

namespace core {

using namespace common;

TSettingsSoil::TSettingsSoil(const IPtr<INotifier>& ANotifier) : TCoreModelObject(ANotifier) {
  FSP22 = Make<TSolverSoilLayerwiseSummationSettings>(ANotifier, std::numeric_limits<double>::quiet_NaN(), 0.5, 0.2,
                                                      5.0, 0.2, 100.0, 5.0, false, true);
  FSP22->SetIsUseDefault(false);
  // Has to follow the creation of FSP22, which SetDefault dereferences first.
  SetDefault();
}

void TSettingsSoil::SetDefault() {
  FSP22->SetDefault();
  FDensityType = dtDensity;
  FWeightSatType = wstAuto;
  FIsSetCoSRToMin = false;
  FIsSurfaceCoefForSpSc = false;
}

}  // namespace core
