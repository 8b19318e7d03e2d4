/*
 * Builds soil palettes: a collection holds one list of colour pairs per soil type, and its methods
 * check the type before using it as an array index. Elements and lists are handed out by
 * reference, so a caller's changes to them show in the palette.
 */
#include "Grunta.Palette.h"

#include "Unit_CommonExceptions.h"

namespace grunta {

using namespace common;

namespace {

// Must run before FSoilPalette is indexed, because std::array's operator[] does no range check of
// its own.
void checkSoilType(TSoilType SoilType, const char* ValueName) {
  if (!IsValidSoilType(SoilType)) throw ECEInvalidValue(ValueName);
}

}  // namespace

IPtr<ISoilPaletteElement> TSoilPaletteElement::CreateEmpty() {
  return Make<TSoilPaletteElement>(RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF));
}

IPtr<ISoilPaletteElement> TSoilPaletteElementList::CreateElement() { return TSoilPaletteElement::CreateEmpty(); }

IPtr<ISoilPaletteElement> TSoilPaletteElementList::AddNew(TColor ShColor, TColor BkColor) {
  IPtr<ISoilPaletteElement> element = Make<TSoilPaletteElement>(ShColor, BkColor);
  Add(element);
  return element;
}

TSoilPaletteElementCollection::TSoilPaletteElementCollection() {
  for (auto& list : FSoilPalette) list = Make<TSoilPaletteElementList>();
}

IPtr<ISoilPaletteElementList> TSoilPaletteElementCollection::GetSoilPalette(TSoilType SoilType) {
  checkSoilType(SoilType, "TSoilPaletteElementCollection.GetSoilPalette: SoilType");
  return FSoilPalette[SoilType];
}

void TSoilPaletteElementCollection::SetSoilPalette(TSoilType SoilType, const IPtr<ISoilPaletteElementList>& Value) {
  checkSoilType(SoilType, "TSoilPaletteElementCollection.SetSoilPalette: SoilType");
  // Stores the caller's list itself, not a copy. An empty reference is accepted too;
  // GetSoilPalette then returns it as it is, so its callers must allow for that.
  FSoilPalette[SoilType] = Value;
}

IPtr<ISoilPaletteElement> TSoilPaletteElementCollection::GetPaletteElement(TSoilType SoilType, int32_t Index) {
  checkSoilType(SoilType, "TSoilPaletteElementCollection.GetPaletteElement: SoilType");
  const IPtr<ISoilPaletteElementList>& list = FSoilPalette[SoilType];
  if (!list) return TSoilPaletteElement::CreateEmpty();
  return list->GetItem(Index);
}

IPtr<ISoilPaletteElementCollection> CreateEmptySoilPalette() { return Make<TSoilPaletteElementCollection>(); }

}  // namespace grunta
