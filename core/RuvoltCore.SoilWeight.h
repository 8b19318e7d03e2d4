// The saturated unit weight a soil derives from its other values, shared by the soil and the project file's
// loader (which refuses a soil whose derived weight could not be written back).
#pragma once

#include <cmath>
#include <limits>

#include "Common.Math.Types.h"

namespace core {

// Unit weight of water, N/m³.
inline constexpr double cWaterUnitWeight = 9810.0;

// G/(1+W) + E·γw/(1+E) of the unit weight G (N/m³), void ratio E, water content W and saturation Sr; NaN when a
// value is not set, Sr lies outside 0..1 or a divisor is zero.
inline double SaturatedSoilWeight(double G, double E, double W, double Sr) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(G) || std::isnan(E) || std::isnan(W) || std::isnan(Sr)) return NaN;
  if (common::compareValue(Sr, 0) == -1 || common::compareValue(Sr, 1) == 1) return NaN;
  if (common::isZero(1 + W) || common::isZero(1 + E)) return NaN;
  return G / (1 + W) + E * cWaterUnitWeight / (1 + E);
}

}  // namespace core
