/*
 * Checks the soil palettes that the library object creates: a collection holds one list per soil
 * type, and a list holds elements with a shading and a background colour. The default palette is
 * compared with tables kept here, and the empty one is checked for separate, usable lists. Further
 * tests change one palette and look for effects in another, or pass bad indexes, bad types and a
 * null list. Two cases are easily confused: an empty list raises on any index, while a null list
 * answers with a fresh black-on-white element.
 */
#include <gtest/gtest.h>

#include "Grunta.Lib.Core.h"
#include "Grunta.Palette.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace grunta;

namespace {

// Colours are 0x00BBGGRR, with red in the low byte, so 0x0080A0 is red A0, green 80, blue 00.
struct TPair {
  TColor Sh, Bk;
};

// The default palette: element 0 of each type, then the shading colour of elements 1 to 6.
const struct {
  // Rows stand in ordinal order of TSoilType; a type moved in the enumeration needs its row moved
  // too.
  TPair First;
  TColor OtherSh;
} DefaultTable[SoilTypeCount] = {
    {{0xDFDFDF, 0xDFDFDF}, 0xDFDFDF}, {{0xA9A9A9, 0xB0CCC0}, 0xA9A9A9}, {{0x808080, 0xB8EDF0}, 0x6E6E6E},
    {{0x808080, 0xB8EDF0}, 0x6E6E6E}, {{0x00A0C0, 0x60D0E0}, 0xC0C0C0}, {{0x0080A0, 0x20B0D0}, 0xC0C0C0},
    {{0x006080, 0x2090C0}, 0xC0C0C0}, {{0x40C080, 0x60E0D0}, 0x40C080}, {{0x808080, 0xB0CDC0}, 0x808080},
    {{0xDFDFDF, 0xDFDFDF}, 0xDFDFDF}, {{0xDFDFDF, 0xDFDFDF}, 0xDFDFDF}, {{0xDFDFDF, 0xDFDFDF}, 0xDFDFDF},
};
// Shared by the twelve types: element i takes entry i - 1, so element 6 has 0x0B86B8.
const TColor OtherBackgrounds[6] = {0x8DE7E7, 0x96BCC4, 0xBCE3D6, 0xE4CCB8, 0xE2B38D, 0x0B86B8};

class Palettes : public ::testing::Test {
 protected:
  IPtr<IGruntaLib> Lib = Make<TGruntaLib>();
};

// Runs the action and returns the message of the exception it raises. A normal return gives a text
// that matches no expected message, so a missing exception fails the comparison. Exceptions not
// derived from Exception pass through to the test framework.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

}  // namespace

TEST_F(Palettes, DefaultPaletteMatchesBothTables) {
  const IPtr<ISoilPaletteElementCollection> palette = Lib->CreateDefaultSoilPalette();
  for (int type = 0; type < SoilTypeCount; ++type) {
    SCOPED_TRACE(type);
    const IPtr<ISoilPaletteElementList> list = palette->GetSoilPalette(TSoilType(type));
    ASSERT_EQ(list->GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
      // For clay, element 0 is the pair 0x006080 on 0x2090C0, and element 2 is 0xC0C0C0 on
      // OtherBackgrounds[1], that is 0x96BCC4.
      const TPair expected = i == 0 ? DefaultTable[type].First : TPair{DefaultTable[type].OtherSh, OtherBackgrounds[i - 1]};
      const IPtr<ISoilPaletteElement> element = palette->GetPaletteElement(TSoilType(type), i);
      // The collection and the list must hand out the same object, or a colour set through one
      // would not show through the other.
      EXPECT_TRUE(SameObject(element, list->GetItem(i)));
      EXPECT_EQ(element->GetShColor(), expected.Sh) << "element " << i;
      EXPECT_EQ(element->GetBkColor(), expected.Bk) << "element " << i;
    }
  }
  // The loop above goes by ordinal alone; these named types tie the rows to the enumerators.
  // Gravel and rock differ by one digit, 0xB0CCC0 against 0xB0CDC0.
  EXPECT_EQ(palette->GetPaletteElement(stLoam, 0)->GetShColor(), 0x0080A0u);
  EXPECT_EQ(palette->GetPaletteElement(stLoam, 0)->GetBkColor(), 0x20B0D0u);
  EXPECT_EQ(palette->GetPaletteElement(stGravel, 0)->GetBkColor(), 0xB0CCC0u);
  EXPECT_EQ(palette->GetPaletteElement(stRock, 0)->GetBkColor(), 0xB0CDC0u);
  for (int type = 0; type < SoilTypeCount; ++type)
    EXPECT_EQ(palette->GetPaletteElement(TSoilType(type), 6)->GetBkColor(), 0x0B86B8u);
}

TEST_F(Palettes, EmptyPaletteHasTwelveEmptyLists) {
  const IPtr<ISoilPaletteElementCollection> palette = Lib->CreateEmptySoilPalette();
  for (int type = 0; type < SoilTypeCount; ++type) {
    const IPtr<ISoilPaletteElementList> list = palette->GetSoilPalette(TSoilType(type));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
    // Compares each list with those of the lower ordinals, so every pair is checked once and a
    // list shared by two types would show.
    for (int other = 0; other < type; ++other) EXPECT_FALSE(SameObject(list, palette->GetSoilPalette(TSoilType(other))));
  }
  const IPtr<ISoilPaletteElementList> list = palette->GetSoilPalette(stClay);
  // CreateElement leaves the list as it is; AddNew below both creates the element and appends it.
  const IPtr<ISoilPaletteElement> element = list->CreateElement();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(element->GetShColor(), 0x000000u);
  EXPECT_EQ(element->GetBkColor(), 0xFFFFFFu);
  const IPtr<ISoilPaletteElement> added = list->AddNew(0x123456, 0x654321);
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(SameObject(list->GetItem(0), added));
  EXPECT_TRUE(Supports<ISoilPaletteElementList>(list));
  EXPECT_TRUE(Supports<ISoilPaletteElementCollection>(palette));
  EXPECT_TRUE(Supports<ISoilPaletteElement>(added));
}

TEST_F(Palettes, IndexOutsideTheListRaises) {
  const IPtr<ISoilPaletteElementCollection> palette = Lib->CreateDefaultSoilPalette();
  // With seven elements the valid indexes are 0 to 6, so 7 is the first one past the end.
  for (int32_t index : {-1, 7, 1000})
    EXPECT_EQ(messageOf([&] { palette->GetPaletteElement(stSand, index); }), "Argument out of range");
  EXPECT_EQ(messageOf([&] { Lib->CreateEmptySoilPalette()->GetPaletteElement(stSand, 0); }), "Argument out of range");
}

TEST_F(Palettes, PalettesAreIndependent) {
  const IPtr<ISoilPaletteElementCollection> first = Lib->CreateDefaultSoilPalette();
  const IPtr<ISoilPaletteElementCollection> second = Lib->CreateDefaultSoilPalette();
  // Changes made at three levels: the colours of an element, the length of a list, and the list
  // itself.
  first->GetPaletteElement(stClay, 2)->SetShColor(0x010203);
  first->GetPaletteElement(stClay, 2)->SetBkColor(0x040506);
  first->GetSoilPalette(stSand)->Delete(0);
  first->SetSoilPalette(stLoam, Lib->CreateEmptySoilPalette()->GetSoilPalette(stLoam));
  EXPECT_EQ(first->GetPaletteElement(stClay, 2)->GetShColor(), 0x010203u);
  EXPECT_EQ(first->GetPaletteElement(stClay, 2)->GetBkColor(), 0x040506u);
  EXPECT_EQ(second->GetPaletteElement(stClay, 2)->GetShColor(), 0xC0C0C0u);
  EXPECT_EQ(second->GetPaletteElement(stClay, 2)->GetBkColor(), 0x96BCC4u);
  EXPECT_EQ(second->GetSoilPalette(stSand)->GetCount(), 7);
  EXPECT_EQ(second->GetSoilPalette(stLoam)->GetCount(), 7);
  // A palette created after the changes must start from the defaults too, which rules out elements
  // shared between calls.
  EXPECT_EQ(Lib->CreateDefaultSoilPalette()->GetPaletteElement(stClay, 2)->GetShColor(), 0xC0C0C0u);
}

TEST_F(Palettes, TypeOutsideTheEnumerationRaises) {
  const IPtr<ISoilPaletteElementCollection> palette = Lib->CreateDefaultSoilPalette();
  // The ordinals run from 0 to 11, so 12 is the first value outside.
  const TSoilType bad = TSoilType(12);
  EXPECT_EQ(messageOf([&] { palette->GetSoilPalette(bad); }),
            "Величина TSoilPaletteElementCollection.GetSoilPalette: SoilType задана некорректно");
  EXPECT_EQ(messageOf([&] { palette->SetSoilPalette(bad, palette->GetSoilPalette(stClay)); }),
            "Величина TSoilPaletteElementCollection.SetSoilPalette: SoilType задана некорректно");
  // The text names GetPaletteElement itself, so the type is refused there under its own name and
  // not under GetSoilPalette's.
  EXPECT_EQ(messageOf([&] { palette->GetPaletteElement(TSoilType(255), 0); }),
            "Величина TSoilPaletteElementCollection.GetPaletteElement: SoilType задана некорректно");
}

TEST_F(Palettes, EmptiedListAnswersAnEmptyElement) {
  const IPtr<ISoilPaletteElementCollection> palette = Lib->CreateDefaultSoilPalette();
  // Null is accepted here and stays visible as a null list. Even index 3 then raises nothing,
  // whereas the empty list in IndexOutsideTheListRaises refuses index 0.
  palette->SetSoilPalette(stClay, nullptr);
  EXPECT_FALSE(palette->GetSoilPalette(stClay));
  const IPtr<ISoilPaletteElement> element = palette->GetPaletteElement(stClay, 3);
  ASSERT_TRUE(element);
  EXPECT_EQ(element->GetShColor(), 0x000000u);
  EXPECT_EQ(element->GetBkColor(), 0xFFFFFFu);
  // The other types keep their lists.
  EXPECT_EQ(palette->GetPaletteElement(stLoam, 0)->GetShColor(), 0x0080A0u);
}
