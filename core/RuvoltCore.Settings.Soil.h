// Soil settings of a project: how weights are entered, whether the saturated weight is computed, switches of
// the soil solver and the parameters of the layerwise summation.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsSoil : public TCoreModelObject, public virtual ISettingsSoil {
 public:
  enum : int32_t { fidDensityType = 1, fidWeightSatType = 2, fidIsSetCoSRToMin = 3, fidIsSurfaceCoefForSpSc = 4 };

  explicit TSettingsSoil(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TCoreModelObject, ISettingsSoil)

  IPtr<ISettingsSoilMethodLayerwiseSummationSP22> GetSP22() override { return FSP22; }
  TDensityType GetDensityType() override { return FDensityType; }
  void SetDensityType(TDensityType Value) override { SetValue(FDensityType, Value, fidDensityType); }
  TWeightSatType GetWeightSatType() override { return FWeightSatType; }
  void SetWeightSatType(TWeightSatType Value) override { SetValue(FWeightSatType, Value, fidWeightSatType); }
  bool GetIsSetCoSRToMin() override { return FIsSetCoSRToMin; }
  void SetIsSetCoSRToMin(bool Value) override { SetValue(FIsSetCoSRToMin, Value, fidIsSetCoSRToMin); }
  bool GetIsSurfaceCoefForSpSc() override { return FIsSurfaceCoefForSpSc; }
  void SetIsSurfaceCoefForSpSc(bool Value) override { SetValue(FIsSurfaceCoefForSpSc, Value, fidIsSurfaceCoefForSpSc); }
  // The layerwise-summation defaults (with the events of its IsUseDefault), then this object's defaults.
  void SetDefault() override;

 private:
  IPtr<ISettingsSoilMethodLayerwiseSummationSP22> FSP22;
  TDensityType FDensityType = dtDensity;
  TWeightSatType FWeightSatType = wstAuto;
  bool FIsSetCoSRToMin = false;
  bool FIsSurfaceCoefForSpSc = false;
};

}  // namespace core
