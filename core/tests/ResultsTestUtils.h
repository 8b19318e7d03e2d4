// Small helpers of the results tests.
#pragma once

#include <functional>
#include <string>

#include "Unit_CommonExceptions.h"

namespace core::test {

// The message of the ECEInvalidValue that Call raises; "no exception" when it raises none.
inline std::string invalidText(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const common::ECEInvalidValue& e) {
    return e.what();
  }
  return "no exception";
}

// The full message of ECEInvalidValue for the value name Name.
inline std::string invalid(const std::string& Name) { return common::ECEInvalidValue(Name).Message(); }

}  // namespace core::test
