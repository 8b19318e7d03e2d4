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

}  // namespace core
