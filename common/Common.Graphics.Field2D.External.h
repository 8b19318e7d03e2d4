// What the result views and the project settings share about colouring a result field: the calculation
// type, the digit-count function and the two colouring interfaces.
#pragma once

#include <cstdint>
#include <functional>

#include "Common.Interfaces.h"

namespace common {

// How a result field is turned into colours.
enum TF2DCalculationType : int32_t {
  f2dctWholeTriangle,  // one colour per whole triangle
  f2dctTriangle,       // colours graded within each triangle
  f2dctIsolines        // isolines
};

// Given a value and the untyped parameter of its field, the number of decimal digits to which colour-range
// bounds and legend values of that value are rounded. Copies share the callable.
using TDigitCountFunc = std::function<int32_t(double Value, void* Param)>;

// How all result fields are coloured.
struct IField2DSettings : virtual IInterface {
  static constexpr TGUID IID = guid("{D458FAD8-0045-5D43-92D1-30C209478178}");
  virtual TF2DCalculationType GetCalculationType() = 0;
  virtual void SetCalculationType(TF2DCalculationType Value) = 0;
  virtual int32_t GetRangeCount() = 0;
  virtual void SetRangeCount(int32_t Value) = 0;
  // Copies the calculation type and the range count of Source.
  virtual void Assign(const IPtr<IField2DSettings>& Source) = 0;
};

// Overrides of one result field: the digit count and the bounds of its colour scale.
struct IOneField2DSettings : virtual IInterface {
  static constexpr TGUID IID = guid("{9BFB9A7E-06B8-513F-BCCE-F602080D7EF7}");
  virtual TDigitCountFunc GetDigitCountFunc() = 0;
  virtual void SetDigitCountFunc(const TDigitCountFunc& Value) = 0;
  virtual void* GetDigitCountParam() = 0;
  virtual void SetDigitCountParam(void* Value) = 0;
  virtual int32_t GetAddDigitCount() = 0;
  virtual void SetAddDigitCount(int32_t Value) = 0;
  virtual bool GetIsUseMinimum() = 0;
  virtual void SetIsUseMinimum(bool Value) = 0;
  virtual bool GetIsUseMaximum() = 0;
  virtual void SetIsUseMaximum(bool Value) = 0;
  virtual double GetUsedMinimum() = 0;
  virtual void SetUsedMinimum(double Value) = 0;
  virtual double GetUsedMaximum() = 0;
  virtual void SetUsedMaximum(double Value) = 0;
  // Resets the digit offset and the scale bounds; the digit-count function and its parameter stay.
  virtual void SetDefault() = 0;
};

}  // namespace common
