// Debug switches of a project. They have no defaults of their own to return to: the settings root's reset
// leaves them alone.
#pragma once

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

class TSettingsDebug : public TCoreModelObject, public virtual ISettingsDebug {
 public:
  enum : int32_t { fidIsSaveIterations = 1, fidAlphaBlend = 3, fidIsDecreasePolygonCount = 4, fidIsNewCalcStop = 5 };

  explicit TSettingsDebug(const IPtr<common::INotifier>& ANotifier) : TCoreModelObject(ANotifier) {}
  RV_INTERFACES(TCoreModelObject, ISettingsDebug)

  bool GetIsSaveIterations() override { return FIsSaveIterations; }
  void SetIsSaveIterations(bool Value) override { SetValue(FIsSaveIterations, Value, fidIsSaveIterations); }
  // Silent: the current iteration is a view state, not a change of the project.
  int32_t GetCurrIterIndex() override { return FCurrIterIndex; }
  void SetCurrIterIndex(int32_t Value) override { FCurrIterIndex = Value; }
  uint8_t GetAlphaBlend() override { return FAlphaBlend; }
  void SetAlphaBlend(uint8_t Value) override { SetValue(FAlphaBlend, Value, fidAlphaBlend); }
  bool GetIsDecreasePolygonCount() override { return FIsDecreasePolygonCount; }
  void SetIsDecreasePolygonCount(bool Value) override {
    SetValue(FIsDecreasePolygonCount, Value, fidIsDecreasePolygonCount);
  }
  bool GetIsNewCalcStop() override { return FIsNewCalcStop; }
  void SetIsNewCalcStop(bool Value) override { SetValue(FIsNewCalcStop, Value, fidIsNewCalcStop); }
  bool GetIsSkipSchemeCheck() override { return FIsSkipSchemeCheck; }
  void SetIsSkipSchemeCheck(bool Value) override { FIsSkipSchemeCheck = Value; }

 private:
  bool FIsSaveIterations = true;
  int32_t FCurrIterIndex = -1;
  uint8_t FAlphaBlend = 255;
  bool FIsDecreasePolygonCount = true;
  bool FIsNewCalcStop = true;
  bool FIsSkipSchemeCheck = false;
};

}  // namespace core
