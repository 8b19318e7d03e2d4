// The texts of exceptions, for tests that check them.
#pragma once

#include <string>

#include "Unit_CommonExceptions.h"

namespace core::testing {

// The full message of ECEInvalidValue for the value name Name.
inline std::string invalid(const std::string& Name) { return common::ECEInvalidValue(Name).Message(); }

// The message of the exception f raises, "no exception" when it raises none.
template <class F>
std::string messageOf(F&& f) {
  try {
    f();
  } catch (const common::Exception& e) {
    return e.Message();
  }
  return "no exception";
}

}  // namespace core::testing
