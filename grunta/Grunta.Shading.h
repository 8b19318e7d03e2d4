// Soil shadings: one black-and-white base pattern per soil type and recoloured copies of it, cached per
// library object.
#pragma once

#include <QtGui/QImage>
#include <QtGui/qrgb.h>

#include <array>
#include <string_view>
#include <vector>

#include "Common.Soils.h"

namespace grunta {

using common::TColor;
using common::TSoilType;

struct TBaseShadingRec {
  TSoilType SoilType;
  QImage Bitmap;  // the base pattern
};

struct TCachedShadingRec {
  TSoilType SoilType;
  TColor ShColor;
  TColor BkColor;
  QImage Bitmap;  // the recoloured copy
};

// Edge of a pattern tile in pixels.
inline constexpr int ShadingSize = 32;

// The pattern named Name (case-insensitive: "Sh_None", "Sh_Sand", "Sh_SandyLoam", "Sh_Loam", "Sh_Clay",
// "Sh_FilledSoil", "Sh_Rock"), drawn anew; a null image for any other name.
QImage LoadShadingResource(std::string_view Name);

// The module's base table, one record per type in ordinal order; built at first use.
const std::array<TBaseShadingRec, common::SoilTypeCount>& BaseShadings();

// The colour in Qt's layout.
constexpr QRgb ColorToRgb(TColor Color) {
  return qRgb(common::GetRValue(Color), common::GetGValue(Color), common::GetBValue(Color));
}

class TShadingBitmap {
 public:
  // The cached copy of the type's pattern in these colours, recoloured on the first request. A type
  // outside the table raises ECEInvalidValue and adds nothing.
  QImage GetShadingBitmap(TSoilType SoilType, TColor ShColor, TColor BkColor);

  const std::vector<TCachedShadingRec>& Recs() const { return FRecs; }

 private:
  static const QImage& GetBaseShadingBitmap(TSoilType SoilType);

  std::vector<TCachedShadingRec> FRecs;
};

}  // namespace grunta
