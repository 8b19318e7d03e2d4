// Drawing settings of the result fields of a project. Only the colouring is a model setting; the view level,
// the per-field overrides and the display switches change silently.
#pragma once

#include <vector>

#include "Common.Graphics.Field2D.Settings.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsFields : public TCoreModelObject, public virtual ISettingsFields {
 public:
  explicit TSettingsFields(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TCoreModelObject, ISettingsFields)

  IPtr<common::IField2DSettings> GetField2DSettings() override { return FField2DSettings; }
  double GetViewZ() override { return FViewZ; }
  void SetViewZ(double Value) override;
  bool GetIsViewZAuto() override { return FIsViewZAuto; }
  void SetIsViewZAuto(bool Value) override { FIsViewZAuto = Value; }
  // Index outside 0 .. FieldCount - 1: EArgumentOutOfRangeException.
  IPtr<common::IOneField2DSettings> GetField(int32_t Index) override;
  int32_t GetFieldCount() override { return static_cast<int32_t>(FFields.size()); }
  // Keeps the entries below Value, drops the rest and appends fresh ones; a negative count is refused.
  void SetFieldCount(int32_t Value) override;
  bool GetIsFlatFields() override { return FIsFlatFields; }
  void SetIsFlatFields(bool Value) override { FIsFlatFields = Value; }
  bool GetIsShowBoreholeMesh() override { return FIsShowBoreholeMesh; }
  void SetIsShowBoreholeMesh(bool Value) override { FIsShowBoreholeMesh = Value; }
  bool GetIsShowJetMesh() override { return FIsShowJetMesh; }
  void SetIsShowJetMesh(bool Value) override { FIsShowJetMesh = Value; }
  // Resets every per-field entry; everything else keeps its value.
  void SetDefault() override;

 private:
  IPtr<common::IField2DSettings> FField2DSettings;
  double FViewZ = 100;
  bool FIsViewZAuto = false;
  std::vector<IPtr<common::IOneField2DSettings>> FFields;
  bool FIsFlatFields = true;
  bool FIsShowBoreholeMesh = false;
  bool FIsShowJetMesh = false;
};

}  // namespace core
