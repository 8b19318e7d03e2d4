// Colouring settings of result fields: plain reference-counted objects without notifier or events.
#pragma once

#include <cstdint>

#include "Common.Graphics.Field2D.External.h"

namespace common {

// Settings common to all fields. The setters store what they are given without a range check, so a
// caller must pass a usable band count itself.
class TField2DSettings : public TInterfacedObject, public virtual IField2DSettings {
 public:
  TField2DSettings() = default;
  RV_INTERFACES(TInterfacedObject, IField2DSettings)

  TF2DCalculationType GetCalculationType() override { return FCalculationType; }
  void SetCalculationType(TF2DCalculationType Value) override { FCalculationType = Value; }
  int32_t GetRangeCount() override { return FRangeCount; }
  void SetRangeCount(int32_t Value) override { FRangeCount = Value; }
  void Assign(const IPtr<IField2DSettings>& Source) override;

 private:
  // A new object starts with isolines and 12 bands; Assign overwrites both.
  TF2DCalculationType FCalculationType = f2dctIsolines;
  int32_t FRangeCount = 12;
};

// Settings of one field. The use flags and the bounds are independent: storing a bound does not
// switch it on, and clearing a flag keeps the stored number.
class TOneField2DSettings : public TInterfacedObject, public virtual IOneField2DSettings {
 public:
  TOneField2DSettings();
  RV_INTERFACES(TInterfacedObject, IOneField2DSettings)

  TDigitCountFunc GetDigitCountFunc() override { return FDigitCountFunc; }
  // An empty function is stored as it is, and calling it later would throw std::bad_function_call.
  void SetDigitCountFunc(const TDigitCountFunc& Value) override { FDigitCountFunc = Value; }
  void* GetDigitCountParam() override { return FDigitCountParam; }
  void SetDigitCountParam(void* Value) override { FDigitCountParam = Value; }
  int32_t GetAddDigitCount() override { return FAddDigitCount; }
  void SetAddDigitCount(int32_t Value) override { FAddDigitCount = Value; }
  bool GetIsUseMinimum() override { return FIsUseMinimum; }
  void SetIsUseMinimum(bool Value) override { FIsUseMinimum = Value; }
  bool GetIsUseMaximum() override { return FIsUseMaximum; }
  void SetIsUseMaximum(bool Value) override { FIsUseMaximum = Value; }
  double GetUsedMinimum() override { return FUsedMinimum; }
  void SetUsedMinimum(double Value) override { FUsedMinimum = Value; }
  double GetUsedMaximum() override { return FUsedMaximum; }
  void SetUsedMaximum(double Value) override { FUsedMaximum = Value; }
  void SetDefault() override;

 private:
  TDigitCountFunc FDigitCountFunc;
  // A raw pointer that this object neither owns nor frees; whoever sets it must keep its target
  // alive for as long as the digit-count function may use it.
  void* FDigitCountParam = nullptr;
  int32_t FAddDigitCount = 0;
  bool FIsUseMinimum = false;
  bool FIsUseMaximum = false;
  // These zeros do not outlast construction: the constructor calls SetDefault, which turns both
  // bounds into NaN.
  double FUsedMinimum = 0;
  double FUsedMaximum = 0;
};

}  // namespace common
