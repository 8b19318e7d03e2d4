// Soil palettes: lists of colour pairs per soil type.
#pragma once

#include <array>

#include "Common.Collections.Core.h"
#include "Grunta.Lib.h"

namespace grunta {

class TSoilPaletteElement : public common::TInterfacedObject, public virtual ISoilPaletteElement {
 public:
  TSoilPaletteElement(TColor AShColor, TColor ABkColor) : FShColor(AShColor), FBkColor(ABkColor) {}
  RV_INTERFACES(TInterfacedObject, ISoilPaletteElement)

  // Black on white.
  static common::IPtr<ISoilPaletteElement> CreateEmpty();

  TColor GetShColor() override { return FShColor; }
  void SetShColor(TColor Value) override { FShColor = Value; }
  TColor GetBkColor() override { return FBkColor; }
  void SetBkColor(TColor Value) override { FBkColor = Value; }

 private:
  TColor FShColor;
  TColor FBkColor;
};

class TSoilPaletteElementList : public common::TInterfacedList<ISoilPaletteElement>,
                                public virtual ISoilPaletteElementList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, ISoilPaletteElementList)

  common::IPtr<ISoilPaletteElement> CreateElement() override;
  common::IPtr<ISoilPaletteElement> AddNew(TColor ShColor, TColor BkColor) override;
};

using TSoilPaletteElementListArray = std::array<common::IPtr<ISoilPaletteElementList>, common::SoilTypeCount>;

// Every type starts with an empty list of its own.
class TSoilPaletteElementCollection : public common::TInterfacedObject, public virtual ISoilPaletteElementCollection {
 public:
  TSoilPaletteElementCollection();
  RV_INTERFACES(TInterfacedObject, ISoilPaletteElementCollection)

  // A type outside the enumeration raises ECEInvalidValue in all three.
  common::IPtr<ISoilPaletteElementList> GetSoilPalette(TSoilType SoilType) override;
  void SetSoilPalette(TSoilType SoilType, const common::IPtr<ISoilPaletteElementList>& Value) override;
  // Item Index of the type's list ("Argument out of range" outside it); a new black-on-white element when
  // the type's list was replaced by an empty reference.
  common::IPtr<ISoilPaletteElement> GetPaletteElement(TSoilType SoilType, int32_t Index) override;

 private:
  TSoilPaletteElementListArray FSoilPalette;
};

// A new collection of 12 empty lists.
common::IPtr<ISoilPaletteElementCollection> CreateEmptySoilPalette();

}  // namespace grunta
