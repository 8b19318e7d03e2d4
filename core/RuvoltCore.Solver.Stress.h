// The vertical soil-stress service of the calculation.
//
// STAND-IN until the stress computation comes: every answer is NaN (no value), so nothing mistakes it for a
// stress.
#pragma once

#include "RuvoltCore.Lib.Extended.h"

namespace core {

class TSolverStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  TSolverStress() = default;
  RV_INTERFACES(TInterfacedObject, ISolverStress)

  TStressRec InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double InitialLoad(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double InitialLoad0(int32_t AreaIndex, int32_t PointIndex) override;
  TStressRec SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double SigmaZ(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double SigmaZ0(int32_t AreaIndex, int32_t PointIndex) override;
  double Weight(int32_t AreaIndex, int32_t PointIndex, double Z) override;
};

}  // namespace core
