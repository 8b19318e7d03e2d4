/*
 * Forwards progress to the listener, if there is one, forced into range.
 */
#include "Common.Stop.h"

#include <algorithm>
#include <cmath>

namespace common {

void TRunControl::ReportProgress(double Fraction) const {
  if (!Progress) return;
  // std::clamp would let NaN through, so it is tested first.
  Progress(std::isnan(Fraction) ? 0.0 : std::clamp(Fraction, 0.0, 1.0));
}

}  // namespace common
