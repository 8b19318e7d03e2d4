// Helpers shared by the result views' tests.
#pragma once

#include <functional>
#include <string>

#include "Unit_CommonExceptions.h"

// The message of the ECEInvalidValue that the action raises, or "(no exception)".
inline std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const common::ECEInvalidValue& e) {
    return e.Message();
  }
  return "(no exception)";
}
