// Plate-model settings of a project.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsPlate : public TCoreModelObject, public virtual ISettingsPlate {
 public:
  // The numbers are local to the class: 1 is IsOneTypeForAll here but JetCalcMethod in
  // TSettingsModel, so an ID alone does not identify a setting.
  enum : int32_t { fidIsOneTypeForAll = 1, fidPlateType = 2, fidIsSoilEnabled = 3, fidIsBCEnabled = 4 };

  explicit TSettingsPlate(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) { SetDefault(); }
  RV_INTERFACES(TCoreModelObject, ISettingsPlate)

  bool GetIsOneTypeForAll() override { return FIsOneTypeForAll; }
  void SetIsOneTypeForAll(bool Value) override { SetValue(FIsOneTypeForAll, Value, fidIsOneTypeForAll); }
  TPlateType GetPlateType() override { return FPlateType; }
  void SetPlateType(TPlateType Value) override { SetValue(FPlateType, Value, fidPlateType); }
  bool GetIsSoilEnabled() override { return FIsSoilEnabled; }
  void SetIsSoilEnabled(bool Value) override { SetValue(FIsSoilEnabled, Value, fidIsSoilEnabled); }
  bool GetIsBCEnabled() override { return FIsBCEnabled; }
  void SetIsBCEnabled(bool Value) override { SetValue(FIsBCEnabled, Value, fidIsBCEnabled); }
  // Assigns past SetValue, so the four fields change without their events. The constructor runs it
  // as well, which makes these values, not the initialisers below, the ones that a new object ends
  // up with.
  void SetDefault() override {
    FIsOneTypeForAll = true;
    FPlateType = ptRigid;
    FIsSoilEnabled = true;
    FIsBCEnabled = true;
  }

 private:
  bool FIsOneTypeForAll = true;
  TPlateType FPlateType = ptRigid;
  bool FIsSoilEnabled = true;
  bool FIsBCEnabled = true;
};

}  // namespace core
