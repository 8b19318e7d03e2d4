#include "Core.ColorTable.h"

#include <array>
#include <cmath>

#include "Unit_CommonExceptions.h"

namespace dxf {

namespace {

uint32_t rgb(uint32_t R, uint32_t G, uint32_t B) { return R | (G << 8) | (B << 16); }

// The integer part of a channel fraction times 255; the small margin keeps values that are whole numbers
// in exact arithmetic from falling one below through rounding.
uint32_t channel(double Fraction) { return uint32_t(std::floor(Fraction * 255.0 + 1e-9)); }

// Numbers 10..249: 24 hues 15 degrees apart, each with five values and two saturations.
uint32_t colorOfHue(int32_t Number) {
  static constexpr double kValues[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  const int32_t k = Number - 10;
  const int32_t j = k % 10;
  const double h = 15.0 * (k / 10);
  const double v = kValues[j / 2];
  const double s = j % 2 == 0 ? 1.0 : 0.5;
  // The usual conversion: sector of 60 degrees and position within it.
  const int32_t sector = int32_t(h / 60.0);
  const double f = h / 60.0 - sector;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return rgb(channel(r), channel(g), channel(b));
}

const std::array<uint32_t, 256>& colorTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    t[1] = rgb(255, 0, 0);
    t[2] = rgb(255, 255, 0);
    t[3] = rgb(0, 255, 0);
    t[4] = rgb(0, 255, 255);
    t[5] = rgb(0, 0, 255);
    t[6] = rgb(255, 0, 255);
    t[7] = rgb(255, 255, 255);
    t[8] = rgb(128, 128, 128);
    t[9] = rgb(192, 192, 192);
    for (int32_t n = 10; n <= 249; ++n) t[size_t(n)] = colorOfHue(n);
    t[250] = rgb(84, 84, 84);
    t[251] = rgb(118, 118, 118);
    t[252] = rgb(160, 160, 160);
    t[253] = rgb(192, 192, 192);
    t[254] = rgb(224, 224, 224);
    t[255] = rgb(0, 0, 0);
    return t;
  }();
  return table;
}

}  // namespace

uint32_t ColorByNumber(int32_t ColorNum) {
  if (ColorNum < 1 || ColorNum > 255) throw common::ECEInvalidValue("ColorNum");
  return colorTable()[size_t(ColorNum)];
}

}  // namespace dxf
