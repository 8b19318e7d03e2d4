/*
 * Holds the copying and resetting of the colouring settings; the constructor of the per-field
 * settings runs the same reset that callers can request later.
 */
#include "Common.Graphics.Field2D.Settings.h"

#include <limits>

#include "Unit_CommonExceptions.h"

namespace common {

void TField2DSettings::Assign(const IPtr<IField2DSettings>& Source) {
  if (!Source) throw ECEUnassignedInterface("IField2DSettings");
  // Both values are read before either is stored, so a getter that throws leaves this object
  // unchanged.
  const TF2DCalculationType calculationType = Source->GetCalculationType();
  const int32_t rangeCount = Source->GetRangeCount();
  FCalculationType = calculationType;
  FRangeCount = rangeCount;
}

// Until another function is set, every value gets one decimal digit.
TOneField2DSettings::TOneField2DSettings() : FDigitCountFunc([](double, void*) { return int32_t(1); }) {
  SetDefault();
}

void TOneField2DSettings::SetDefault() {
  FAddDigitCount = 0;
  FIsUseMinimum = false;
  FIsUseMaximum = false;
  FUsedMinimum = std::numeric_limits<double>::quiet_NaN();
  FUsedMaximum = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace common
