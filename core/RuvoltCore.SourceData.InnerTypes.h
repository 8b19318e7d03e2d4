// Interfaces that the core's own objects use among themselves; the program never sees them.
#pragma once

#include "RuvoltCore.Lib.h"

namespace core {

// The core-internal view of the geology. For now it holds only what a soil asks of its owner: the
// project's soil settings. The geology itself extends it (the public geology view and the removal of a
// soil from every layer) when it is built.
struct IInnerGeology : virtual common::IInterface {
  static constexpr TGUID IID = guid("{AAAC6FA3-34A9-4268-8A84-766D20873F81}");
  virtual IPtr<ISettingsSoil> GetSettingsSoil() = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Loads

// A point load with its level, which the calculation fills in.
struct IInnerPointLoad : virtual IPointLoad {
  static constexpr TGUID IID = guid("{BD098AA0-0453-56D7-B4F2-6216917FC5E4}");
  virtual double GetZ() = 0;
  // Stores the level without comparing and without events.
  virtual void SetZ(double Value) = 0;
};

}  // namespace core
