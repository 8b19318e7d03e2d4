// Plate resultants: the loads acting on one plate summed into a vertical force and two moments about the
// plate's centroid (N, N·m). A force F at (x, y) adds -F·(y - Yc) to Mx and F·(x - Xc) to My.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

class TSolverPlateLoads {
 public:
  TSolverPlateLoads(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults)
      : FModel(AModel), FResults(AResults) {}
  TSolverPlateLoads(const TSolverPlateLoads&) = delete;
  TSolverPlateLoads& operator=(const TSolverPlateLoads&) = delete;

  // The resultants of result plate PlateIndex over the simple loads of its areas (its pre-calculation area
  // list), about its pre-calculation centroid: point loads, then linear loads (exact integrals of their
  // linear distributions), then area loads (a rigid plate's by the load polygons, any other plate's by the
  // mesh elements each load uses). Zero for a plate without areas.
  void GetOnePlateForces(int32_t PlateIndex, double& F, double& Mx, double& My);
  // F / Area of the pre-calculation data; NaN when the area is NaN or zero.
  double GetOnePlateAvgPressure(int32_t PlateIndex);
  // (F, Mx, My).
  TVector3 GetOnePlateForceVector(int32_t PlateIndex);

 private:
  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
};

}  // namespace core
