// Soil types and colours shared by the program, the settlement-scheme painter and the soil types library.
// Values cross library boundaries as plain numbers, so every library compiles this one declaration.
#pragma once

#include <cstdint>

namespace common {

// The order is part of the contract: classification takes the first match in it, and palettes and base
// shadings are indexed by it.
enum TSoilType : uint8_t {
  stUnknown,
  stGravel,
  stSandGravel,
  stSand,
  stSandyLoam,
  stLoam,
  stClay,
  stFilledSoil,
  stRock,
  stPeat,
  stSilt,
  stSapropel,
};

constexpr int SoilTypeCount = stSapropel + 1;

// A type that came from another library as a plain byte may be out of range.
constexpr bool IsValidSoilType(TSoilType SoilType) { return SoilType <= stSapropel; }

// An RGB colour: red in the low byte, then green, then blue (0x00BBGGRR).
using TColor = uint32_t;

constexpr uint8_t GetRValue(TColor Color) { return uint8_t(Color); }
constexpr uint8_t GetGValue(TColor Color) { return uint8_t(Color >> 8); }
constexpr uint8_t GetBValue(TColor Color) { return uint8_t(Color >> 16); }
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return TColor(R) | TColor(G) << 8 | TColor(B) << 16; }

}  // namespace common
