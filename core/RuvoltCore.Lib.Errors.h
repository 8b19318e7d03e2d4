// Why the core's last save or open of a project failed, for the program's error box. The core keeps its own
// copy of the common error reporter, which writes to stderr; the program asks the project instead.
#pragma once

#include <string>

#include "Common.Interfaces.h"

namespace core {

struct IProjectFailureReason : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{8C41E0D7-2B6A-4F93-A5C8-D06E1B7F3A92}");
  // The reason of the last failed save or open (the project file library's text, or a library not found);
  // empty after one that succeeded.
  virtual std::string GetFailureReason() = 0;
};

}  // namespace core
