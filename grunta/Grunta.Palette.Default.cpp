#include "Grunta.Palette.Default.h"

#include "Grunta.Palette.h"

namespace grunta {

using namespace common;

namespace {

constexpr int DefaultElementCount = 7;

struct TDefaultColors {
  TColor FirstShColor;
  TColor FirstBkColor;
  TColor OtherShColor;  // shading colour of elements 1 to 6
};

// Per type in ordinal order; colours as 0x00BBGGRR.
constexpr TDefaultColors DefaultColors[SoilTypeCount] = {
    {0xDFDFDF, 0xDFDFDF, 0xDFDFDF},  // stUnknown
    {0xA9A9A9, 0xB0CCC0, 0xA9A9A9},  // stGravel
    {0x808080, 0xB8EDF0, 0x6E6E6E},  // stSandGravel
    {0x808080, 0xB8EDF0, 0x6E6E6E},  // stSand
    {0x00A0C0, 0x60D0E0, 0xC0C0C0},  // stSandyLoam
    {0x0080A0, 0x20B0D0, 0xC0C0C0},  // stLoam
    {0x006080, 0x2090C0, 0xC0C0C0},  // stClay
    {0x40C080, 0x60E0D0, 0x40C080},  // stFilledSoil
    {0x808080, 0xB0CDC0, 0x808080},  // stRock
    {0xDFDFDF, 0xDFDFDF, 0xDFDFDF},  // stPeat
    {0xDFDFDF, 0xDFDFDF, 0xDFDFDF},  // stSilt
    {0xDFDFDF, 0xDFDFDF, 0xDFDFDF},  // stSapropel
};

// Backgrounds of elements 1 to 6, the same for every type.
constexpr TColor OtherBkColors[DefaultElementCount - 1] = {0x8DE7E7, 0x96BCC4, 0xBCE3D6, 0xE4CCB8, 0xE2B38D, 0x0B86B8};

}  // namespace

IPtr<ISoilPaletteElementCollection> CreateDefaultSoilPalette() {
  IPtr<ISoilPaletteElementCollection> palette = CreateEmptySoilPalette();
  for (int type = 0; type < SoilTypeCount; ++type) {
    const TDefaultColors& colors = DefaultColors[type];
    IPtr<ISoilPaletteElementList> list = Make<TSoilPaletteElementList>();
    list->AddNew(colors.FirstShColor, colors.FirstBkColor);
    for (TColor bk : OtherBkColors) list->AddNew(colors.OtherShColor, bk);
    palette->SetSoilPalette(TSoilType(type), list);
  }
  return palette;
}

}  // namespace grunta
