// Rounding of the plan coordinates of plates and loads, the first stage of a calculation, so that points
// meant to coincide do coincide in the polygon overlay and the mesh.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

class TSolverRounder : public common::TInterfacedObject, public virtual ISolverRounder {
 public:
  explicit TSolverRounder(const IPtr<ISettings>& ASettings) : FSettings(ASettings) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverRounder)

  // Rounds X and Y of every plate vertex, point-load point, linear-load node and area-load vertex to Digits
  // decimals (ties to even); a vertex that lands on its neighbour's place is removed. Digits above 20 raise
  // ECEInvalidValue before anything changes.
  bool RoundModel(const IPtr<IModel>& Model) override;

  // The calculation setting RoundValuesDigits, a negative value read as 0.
  int32_t GetDigits();

 private:
  IPtr<ISettings> FSettings;
};

}  // namespace core
