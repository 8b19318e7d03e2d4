// The value types and epure kinds of the settlement scheme: captions, units, factors, titles and colours.
#pragma once

#include <array>
#include <string>

#include "SedimarkGraphics.Lib.h"

namespace painters {

struct TValueTypeRec {
  std::string Caption;
  std::string MUName;
  double Coef;
  static TValueTypeRec Create(std::string Caption, std::string MUName, double Coef) {
    return {std::move(Caption), std::move(MUName), Coef};
  }
};

struct TEpureDataRec {
  TValueTypeID ValueTypeIndex;
  std::string Title;
  common::TColor Color;
  int32_t CaptionDigits;
  bool IsAuxLines;
  static TEpureDataRec Create(TValueTypeID ValueTypeIndex, std::string Title, common::TColor Color,
                              int32_t CaptionDigits, bool IsAuxLines) {
    return {ValueTypeIndex, std::move(Title), Color, CaptionDigits, IsAuxLines};
  }
};

// Indexed by TValueTypeID; stored values are SI, Coef turns them into the shown unit.
const std::array<TValueTypeRec, ValueTypeIDCount>& ValueTypeRecs();
// Indexed by TEpureDataID.
const std::array<TEpureDataRec, EpureDataIDCount>& EpureDataRecs();

}  // namespace painters
