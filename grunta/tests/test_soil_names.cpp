/*
 * Checks how soil names in free text are turned into types, listed, and rewritten between their
 * bare and detailed forms. Classification is a case-blind substring search with two vocabularies:
 * the short one knows the bare words, the detailed one adds the consistency forms and the plurals.
 * Most tests run over one table of names and derive the expected answer from the row and the
 * vocabulary. The rewriting tests edit a string in place, first adding the consistency that fits a
 * liquidity index and then taking it off again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Grunta.Lib.Core.h"

using namespace common;
using namespace grunta;

namespace {

// The catalogue of soil names with the type each belongs to.
struct TNameRow {
  const char* Name;
  TSoilType Type;
};

// Gives the type a name belongs to in the catalogue, which is not in each case what classification
// answers; expectedType makes the corrections.
const TNameRow NameTable[] = {
    {"Гравий", stGravel},
    {"Песок", stSand},
    {"Супесь", stSandyLoam},
    {"Суглинок", stLoam},
    {"Глина", stClay},
    {"Насыпной", stFilledSoil},
    {"Торф", stPeat},
    {"Ил", stSilt},
    {"Сапропели", stSapropel},
    {"Песок мелкий", stSand},
    {"Песок пылеватый", stSand},
    {"Песок крупный", stSand},
    {"Песок средней крупности", stSand},
    {"Песок дресвянистый", stSand},
    {"Песок гравелистый", stSandGravel},
    {"Супесь твердая", stSandyLoam},
    {"Супесь пластичная", stSandyLoam},
    {"Супесь текучая", stSandyLoam},
    {"Супеси", stSandyLoam},
    {"Суглинок твердый", stLoam},
    {"Суглинок полутвердый", stLoam},
    {"Суглинок тугопластичный", stLoam},
    {"Суглинок мягкопластичный", stLoam},
    {"Суглинок текучепластичный", stLoam},
    {"Суглинок текучий", stLoam},
    {"Глина твердая", stClay},
    {"Глина полутвердая", stClay},
    {"Глина тугопластичная", stClay},
    {"Глина мягкопластичная", stClay},
    {"Глина текучепластичная", stClay},
    {"Глина текучая", stClay},
    {"Глины", stClay},
    {"Торф открытый", stPeat},
    {"Торф погребенный", stPeat},
    {"Ил супесчаный", stSilt},
    {"Ил суглинистый", stSilt},
    {"Ил глинистый", stSilt},
    {"Сапропели минеральные", stSapropel},
    {"Сапропели среднеминеральные", stSapropel},
    {"Сапропели слабоминеральные", stSapropel},
};

// The type the classification gives: the table's, except the bare organic words (no type in either mode)
// and the plurals in the short vocabulary.
TSoilType expectedType(const TNameRow& row, bool isSimple) {
  const std::string name = row.Name;
  // Just the bare words are affected: a longer form such as "Торф открытый" classifies as peat in
  // both vocabularies.
  if (name == "Торф" || name == "Ил" || name == "Сапропели") return stUnknown;
  // The short vocabulary looks for "Супесь" and "Глина", and the plurals end in another letter, so
  // they do not contain those words.
  if (isSimple && (name == "Супеси" || name == "Глины")) return stUnknown;
  return row.Type;
}

// Splits at CR LF, which must end each name rather than stand between names. For "A\r\nB\r\n" the
// breaks are found at 1 and 4, the lines are A and B, and from ends at 6, the length of the text.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  // A last name without its line end would leave from short of the end. EXPECT is used because
  // ASSERT cannot stand in a function that returns a value.
  EXPECT_EQ(from, text.size()) << "every name, the last too, ends in CR LF";
  return lines;
}

class SoilNames : public ::testing::Test {
 protected:
  IPtr<IGruntaLib> Lib = Make<TGruntaLib>();
};

}  // namespace

TEST_F(SoilNames, CatalogueForTheFourSwitchPairs) {
  // These eight names open the list whatever the switches. Their order is that of the catalogue,
  // with filled soil first, and differs from the order in which names are classified.
  const std::vector<std::string> head = {"Насыпной",      "Гравий",          "Песок гравелистый",
                                         "Песок крупный", "Песок средней крупности", "Песок мелкий",
                                         "Песок пылеватый", "Песок дресвянистый"};
  const std::vector<std::string> simple = {"Супесь", "Суглинок", "Глина"};
  const std::vector<std::string> detailed = {
      "Супесь твердая",           "Супесь пластичная",       "Супесь текучая",
      "Суглинок твердый",         "Суглинок полутвердый",    "Суглинок тугопластичный",
      "Суглинок мягкопластичный", "Суглинок текучепластичный", "Суглинок текучий",
      "Глина твердая",            "Глина полутвердая",       "Глина тугопластичная",
      "Глина мягкопластичная",    "Глина текучепластичная",  "Глина текучая"};
  // The bare organic words are listed here although classification gives them no type.
  const std::vector<std::string> organicSimple = {"Торф", "Ил", "Сапропели"};
  const std::vector<std::string> organicDetailed = {
      "Торф открытый", "Торф погребенный", "Ил супесчаный", "Ил суглинистый", "Ил глинистый",
      "Сапропели минеральные", "Сапропели среднеминеральные", "Сапропели слабоминеральные"};
  // Takes pointers, so the shared lists are copied once, into the result.
  auto join = [](std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> all;
    for (auto* part : parts) all.insert(all.end(), part->begin(), part->end());
    return all;
  };
  struct {
    bool IsSimpleNames, IsIncludeOrganic;
    std::vector<std::string> Expected;
    // The sizes follow from the parts: 8 + 3 = 11, with the organic words 14; 8 + 15 = 23, with
    // the organic forms 31.
    size_t Count;
  } cases[] = {
      {true, false, join({&head, &simple}), 11},
      {true, true, join({&head, &simple, &organicSimple}), 14},
      {false, false, join({&head, &detailed}), 23},
      {false, true, join({&head, &detailed, &organicDetailed}), 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "simple " << c.IsSimpleNames << ", organic " << c.IsIncludeOrganic);
    const std::vector<std::string> lines = splitLines(Lib->GetSoils(c.IsSimpleNames, c.IsIncludeOrganic));
    EXPECT_EQ(lines.size(), c.Count);
    EXPECT_EQ(lines, c.Expected);
  }
}

TEST_F(SoilNames, EveryCatalogueNameClassifiesAsItsTableType) {
  for (bool isSimple : {true, false})
    for (const TNameRow& row : NameTable) {
      SCOPED_TRACE(testing::Message() << row.Name << ", simple " << isSimple);
      const TSoilType expected = expectedType(row, isSimple);
      // Cast to int so that a failure prints readable ordinals.
      EXPECT_EQ(int(Lib->SoilTypeOf(row.Name, isSimple)), int(expected));
      // Derived from the expected type and not from the table's, so a plural in the short
      // vocabulary must fail the class test as well.
      const bool clay = expected == stSandyLoam || expected == stLoam || expected == stClay;
      const bool organic = expected == stPeat || expected == stSilt || expected == stSapropel;
      EXPECT_EQ(Lib->IsClayClass(row.Name, isSimple), clay);
      EXPECT_EQ(Lib->IsOrganicClass(row.Name, isSimple), organic);
      EXPECT_EQ(Lib->IsSoilIsOrganic(row.Name, isSimple), organic);
    }
}

TEST_F(SoilNames, TypeTestsNameExactlyTheTypesANameHolds) {
  using TTest = bool (IGruntaLib::*)(const std::string&, bool);
  // Pairs each type with the method that tests for it. Unknown has no such method and is tested
  // separately below.
  const std::pair<TSoilType, TTest> tests[] = {
      {stGravel, &IGruntaLib::IsSoilIsGravel},         {stSandGravel, &IGruntaLib::IsSoilIsSandGravel},
      {stSand, &IGruntaLib::IsSoilIsSand},             {stSandyLoam, &IGruntaLib::IsSoilIsSandyLoam},
      {stLoam, &IGruntaLib::IsSoilIsLoam},             {stClay, &IGruntaLib::IsSoilIsClay},
      {stFilledSoil, &IGruntaLib::IsSoilIsFilledSoil}, {stRock, &IGruntaLib::IsSoilIsRock},
      {stPeat, &IGruntaLib::IsSoilIsPeat},             {stSilt, &IGruntaLib::IsSoilIsSilt},
      {stSapropel, &IGruntaLib::IsSoilIsSapropel},
  };
  for (bool isSimple : {true, false})
    for (const TNameRow& row : NameTable) {
      const TSoilType type = expectedType(row, isSimple);
      for (const auto& [testedType, test] : tests) {
        SCOPED_TRACE(testing::Message() << row.Name << ", simple " << isSimple << ", type " << int(testedType));
        // "Песок гравелистый" holds "Песок" too.
        const bool expected = testedType == type || (type == stSandGravel && testedType == stSand);
        // The named test and the general one with the type as argument must agree for each name,
        // type and vocabulary.
        EXPECT_EQ((Lib.get()->*test)(row.Name, isSimple), expected);
        EXPECT_EQ(Lib->IsSoilIs(row.Name, testedType, isSimple), expected);
      }
      // Holds also for names whose type is unknown, such as "Торф": SoilTypeOf answers stUnknown,
      // but no name counts as being of that type.
      EXPECT_FALSE(Lib->IsSoilIs(row.Name, stUnknown, isSimple));
    }
}

TEST_F(SoilNames, FurtherNames) {
  // The order of the search decides, not the order of the words: "ГЛИНА, ниже супесь" is sandy
  // loam although clay is named first. Words around a known text do no harm, while "Суглинки"
  // contains none of the texts and stays unknown.
  struct {
    const char* Name;
    TSoilType Simple, Detailed;
  } cases[] = {
      {"ПЕСОК МЕЛКИЙ", stSand, stSand},
      {"Песок гравелистый", stSandGravel, stSandGravel},
      {"песок ГРАВЕЛИСТЫЙ с галькой", stSandGravel, stSandGravel},
      {"Супесь с прослоями глины", stSandyLoam, stSandyLoam},
      {"ГЛИНА, ниже супесь", stSandyLoam, stSandyLoam},
      {"Торф погребенный", stPeat, stPeat},
      {"Глины ленточные", stUnknown, stClay},
      {"Суглинки", stUnknown, stUnknown},
      {"", stUnknown, stUnknown},
      {"Скальный грунт", stUnknown, stUnknown},
      {"Гравий", stGravel, stGravel},
      // "е" and "ё" are different letters.
      {"Торф погребённый", stUnknown, stUnknown},
      {"Глина", stClay, stClay},
      // Not UTF-8: still no type and no crash.
      {"\xff\xfe\xd0", stUnknown, stUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(int(Lib->SoilTypeOf(c.Name, true)), int(c.Simple));
    EXPECT_EQ(int(Lib->SoilTypeOf(c.Name, false)), int(c.Detailed));
    // Not even "Скальный грунт" answers as rock: rock has no text in the string table, so it
    // cannot come from a name.
    for (bool isSimple : {true, false}) EXPECT_FALSE(Lib->IsSoilIsRock(c.Name, isSimple));
  }
}

TEST_F(SoilNames, TextTestIsCaseBlindSubstringSearch) {
  // The name must contain the text, not the reverse, so "супесь" fails against a longer text. An
  // empty text is found in any name. Case is ignored for Cyrillic as well as Latin letters, and
  // "ё" does not match "е".
  struct {
    const char* Name;
    const char* Text;
    bool Expected;
  } cases[] = {
      {"Суглинок ТУГОПЛАСТИЧНЫЙ", "суглинок тугопластичный", true},
      {"ёлка", "ЁЛ", true},
      {"Ёлка", "ел", false},
      {"супесь", "Супесь пылеватая", false},
      {"Глина", "", true},
      {"", "Глина", false},
      {"Abc Глина", "abc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " / " << c.Text);
    EXPECT_EQ(Lib->IsSoilIs(c.Name, std::string(c.Text)), c.Expected);
  }
}

// The name tests answer false for such a value, whereas the palettes and shadings raise an
// exception for it.
TEST_F(SoilNames, TypeOutsideTheEnumerationBelongsToNoName) {
  for (int value : {12, 100, 255})
    for (bool isSimple : {true, false}) EXPECT_FALSE(Lib->IsSoilIs("Глина", TSoilType(value), isSimple));
}

TEST_F(SoilNames, ExpandGivesTheConsistencyOfTheLiquidityIndex) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A bound belongs to the band below it: 0.25 is still "полутвердый" and 0.2500001 is already
  // "тугопластичный". The whole name is replaced, so "глина с дресвой" loses its addition. Names
  // other than sandy loam, loam and clay stay as they are, and so does any name when the index is
  // not a number.
  struct {
    const char* Name;
    double IL;
    const char* Expected;
  } cases[] = {
      {"Суглинок", 0, "Суглинок твердый"},
      {"Суглинок", 0.25, "Суглинок полутвердый"},
      {"Суглинок", 0.2500001, "Суглинок тугопластичный"},
      {"Суглинок", 1, "Суглинок текучепластичный"},
      {"Суглинок", 1.01, "Суглинок текучий"},
      {"Супесь", 1, "Супесь пластичная"},
      {"Супесь твердая", 1.5, "Супесь текучая"},
      {"глина с дресвой", -0.1, "Глина твердая"},
      {"Песок мелкий", -1, "Песок мелкий"},
      {"Песок мелкий", 0.5, "Песок мелкий"},
      {"Песок мелкий", 2, "Песок мелкий"},
      {"Песок мелкий", nan, "Песок мелкий"},
      {"Суглинок", nan, "Суглинок"},
      {"Глина текучая", nan, "Глина текучая"},
      // The short vocabulary: the plurals hold no bare word.
      {"Глины", 0.5, "Глины"},
      {"Супеси", 0.5, "Супеси"},
      {"", 0.5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " IL " << c.IL);
    // The call rewrites its argument, so each case needs a string of its own.
    std::string name = c.Name;
    Lib->ExpandSoilName(name, c.IL);
    EXPECT_EQ(name, c.Expected);
  }
}

TEST_F(SoilNames, CollapseGivesTheBareWord) {
  // The plurals are recognised here, unlike in ExpandSoilName, and become the singular. The result
  // has the standard spelling, so capitals are lost. "Ил суглинистый" stays, since it does not
  // contain "Суглинок", and so do the sand kinds.
  struct {
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"Глина мягкопластичная", "Глина"},
      {"Гравий", "Гравий"},
      {"Супеси", "Супесь"},
      {"Глины", "Глина"},
      {"Суглинок текучий", "Суглинок"},
      {"СУПЕСЬ ПЛАСТИЧНАЯ", "Супесь"},
      {"Ил суглинистый", "Ил суглинистый"},
      {"Песок пылеватый", "Песок пылеватый"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string name = c.Name;
    Lib->CollapseSoilName(name);
    EXPECT_EQ(name, c.Expected);
  }
}

TEST_F(SoilNames, ExpandThenCollapseKeepsTheTypeAndPicksTheBandOfTheIndex) {
  // Consistency bands, each closed at the top.
  struct TBand {
    // Highest index that still belongs to the band; the lower bound is the Upper of the entry
    // before, so the entries must be in rising order.
    double Upper;
    const char* Suffix;
  };
  const std::vector<TBand> sandyLoamBands = {{0, "твердая"}, {1, "пластичная"}, {INFINITY, "текучая"}};
  // Loam is masculine in Russian and clay feminine, so the same limits need two tables of endings.
  const std::vector<TBand> loamBands = {{0, "твердый"},          {0.25, "полутвердый"},
                                        {0.5, "тугопластичный"},  {0.75, "мягкопластичный"},
                                        {1, "текучепластичный"}, {INFINITY, "текучий"}};
  const std::vector<TBand> clayBands = {{0, "твердая"},          {0.25, "полутвердая"},
                                        {0.5, "тугопластичная"},  {0.75, "мягкопластичная"},
                                        {1, "текучепластичная"}, {INFINITY, "текучая"}};
  // Returns the first band whose upper bound is not below the index: 0.5 gives the third loam
  // band, 0.51 the fourth. The infinite last bound catches everything else, so the empty string is
  // left for a value that is not a number, and the grid has none.
  auto bandOf = [](const std::vector<TBand>& bands, double il) {
    for (const TBand& band : bands)
      if (il <= band.Upper) return std::string(band.Suffix);
    return std::string();
  };

  // Four values far outside the limits, then five around each of the five limits, 29 in all.
  std::vector<double> grid = {-INFINITY, -3, INFINITY, 7};
  // Besides the limit itself, the nearest doubles on both sides are taken, so a "<" in place of
  // "<=" would be caught.
  for (double edge : {0.0, 0.25, 0.5, 0.75, 1.0})
    for (double il : {edge, std::nextafter(edge, -1.0), std::nextafter(edge, 2.0), edge - 0.1, edge + 0.1})
      grid.push_back(il);

  int checked = 0;
  for (const TNameRow& row : NameTable) {
    // Falls through to the clay word for any other type; such rows are skipped below before the
    // value is used.
    const std::string bare = row.Type == stSandyLoam ? "Супесь" : row.Type == stLoam ? "Суглинок" : "Глина";
    const std::vector<TBand>& bands =
        row.Type == stSandyLoam ? sandyLoamBands : row.Type == stLoam ? loamBands : clayBands;
    if (row.Type != stSandyLoam && row.Type != stLoam && row.Type != stClay) continue;
    if (std::string(row.Name) == "Супеси" || std::string(row.Name) == "Глины") continue;  // kept as they are
    for (double il : grid) {
      SCOPED_TRACE(testing::Message() << row.Name << " IL " << il);
      std::string name = row.Name;
      Lib->ExpandSoilName(name, il);
      // The new consistency depends on the index alone, so a name that already carried one, such
      // as "Глина текучая", gets it replaced and not doubled.
      EXPECT_EQ(name, bare + " " + bandOf(bands, il));
      // Works on the expanded text, so this is a round trip: it must end at the bare word even
      // when the row began with a detailed form.
      Lib->CollapseSoilName(name);
      EXPECT_EQ(name, bare);
      ++checked;
    }
  }
  // Eighteen rows remain: 3 bare words, 3 sandy loam forms, 6 loam forms and 6 clay forms. With 29
  // index values that makes 522 checks, and a row lost from the table would show here.
  EXPECT_EQ(checked, 18 * int(grid.size()));
}
