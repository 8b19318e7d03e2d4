/*
 * Builds the blank value type, with a NaN coefficient for no factor.
 */
#include "Plotvane.ValueType.h"

#include <limits>

namespace painters {

IPtr<IEpureValueType> TEpureValueType::CreateEmpty() {
  return common::Make<TEpureValueType>("", "", std::numeric_limits<double>::quiet_NaN());
}

}  // namespace painters
