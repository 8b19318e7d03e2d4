// The settings root of a project: creates, holds and resets its eight parts.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettings : public TCoreModelObject, public virtual ISettings {
 public:
  // Every part is created with the project's notifier.
  explicit TSettings(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TCoreModelObject, ISettings)

  IPtr<ISettingsMesh> GetMesh() override { return FMesh; }
  IPtr<ISettingsPlate> GetPlate() override { return FPlate; }
  IPtr<ISettingsFields> GetFields() override { return FFields; }
  IPtr<ISettingsDebug> GetDebug() override { return FDebug; }
  IPtr<ISettingsCalc> GetCalc() override { return FCalc; }
  IPtr<ISettingsSoil> GetSoil() override { return FSoil; }
  IPtr<ISettingsModel> GetModel() override { return FModel; }
  IPtr<ISettingsDXF> GetDXF() override { return FDXF; }
  void SetDefault() override;

 protected:
  ~TSettings() override;

 private:
  IPtr<ISettingsMesh> FMesh;
  IPtr<ISettingsPlate> FPlate;
  IPtr<ISettingsFields> FFields;
  IPtr<ISettingsDebug> FDebug;
  IPtr<ISettingsCalc> FCalc;
  IPtr<ISettingsSoil> FSoil;
  IPtr<ISettingsModel> FModel;
  IPtr<ISettingsDXF> FDXF;
};

}  // namespace core
