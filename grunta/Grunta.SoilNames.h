// The library's string table of standard soil names. Classification compares only against these texts.
#pragma once

#include <array>
#include <string_view>

namespace grunta::soilnames {

// Bare words.
inline constexpr std::string_view Gravel = "Гравий";
// The sand kinds and SandGravelly begin with this word too, so a substring search for it also
// finds them. Gravelly sand gets a type of its own only if it is looked for before plain sand.
inline constexpr std::string_view Sand = "Песок";
inline constexpr std::string_view SandyLoam = "Супесь";
inline constexpr std::string_view Loam = "Суглинок";
inline constexpr std::string_view Clay = "Глина";
inline constexpr std::string_view FilledSoil = "Насыпной";
inline constexpr std::string_view Peat = "Торф";
// With just two letters, this text can turn up inside unrelated words in a substring search; the
// detailed forms below add a second word.
inline constexpr std::string_view Silt = "Ил";
inline constexpr std::string_view Sapropel = "Сапропели";

// Sand kinds.
inline constexpr std::string_view SandFine = "Песок мелкий";
inline constexpr std::string_view SandSilty = "Песок пылеватый";
inline constexpr std::string_view SandCoarse = "Песок крупный";
inline constexpr std::string_view SandMedium = "Песок средней крупности";
inline constexpr std::string_view SandGrus = "Песок дресвянистый";
// Left out of SandKinds below, because this text stands for a soil type of its own.
inline constexpr std::string_view SandGravelly = "Песок гравелистый";

// Consistency forms, from solid to fluid, and the plurals.
inline constexpr std::string_view SandyLoamSolid = "Супесь твердая";
inline constexpr std::string_view SandyLoamPlastic = "Супесь пластичная";
inline constexpr std::string_view SandyLoamFluid = "Супесь текучая";
// Ends in "и" where SandyLoam ends in "ь", so neither text contains the other and a search for the
// bare word misses the plural.
inline constexpr std::string_view SandyLoamPlural = "Супеси";
inline constexpr std::string_view LoamSolid = "Суглинок твердый";
// The word "твердый" is the tail of "полутвердый", but LoamSolid has a space before it and so does
// not occur in this text. A substring search keeps the two forms apart.
inline constexpr std::string_view LoamSemiSolid = "Суглинок полутвердый";
inline constexpr std::string_view LoamStiffPlastic = "Суглинок тугопластичный";
inline constexpr std::string_view LoamSoftPlastic = "Суглинок мягкопластичный";
inline constexpr std::string_view LoamFluidPlastic = "Суглинок текучепластичный";
inline constexpr std::string_view LoamFluid = "Суглинок текучий";
inline constexpr std::string_view ClaySolid = "Глина твердая";
inline constexpr std::string_view ClaySemiSolid = "Глина полутвердая";
inline constexpr std::string_view ClayStiffPlastic = "Глина тугопластичная";
inline constexpr std::string_view ClaySoftPlastic = "Глина мягкопластичная";
inline constexpr std::string_view ClayFluidPlastic = "Глина текучепластичная";
// Not a prefix of ClayFluidPlastic: the two texts part after "текуч", so the order in which they
// are tried does not matter.
inline constexpr std::string_view ClayFluid = "Глина текучая";
// Differs from Clay in the last letter, so it needs an entry of its own to be found.
inline constexpr std::string_view ClayPlural = "Глины";

// Detailed forms of the organic soils.
inline constexpr std::string_view PeatOpen = "Торф открытый";
// Spelt with "е"; a name written with "ё" does not match, as ignoring case does not make the two
// letters equal.
inline constexpr std::string_view PeatBuried = "Торф погребенный";
inline constexpr std::string_view SiltSandyLoam = "Ил супесчаный";
inline constexpr std::string_view SiltLoamy = "Ил суглинистый";
inline constexpr std::string_view SiltClayey = "Ил глинистый";
inline constexpr std::string_view SapropelMineral = "Сапропели минеральные";
inline constexpr std::string_view SapropelMidMineral = "Сапропели среднеминеральные";
inline constexpr std::string_view SapropelLowMineral = "Сапропели слабоминеральные";

// Groups in the order of the table (classification order).
inline constexpr std::array SandKinds = {SandFine, SandSilty, SandCoarse, SandMedium, SandGrus};
// The length is deduced from the list, so adding a text here changes the array's type as well as
// its contents.
inline constexpr std::array SandyLoamForms = {SandyLoamSolid, SandyLoamPlastic, SandyLoamFluid};
inline constexpr std::array LoamForms = {LoamSolid,       LoamSemiSolid,    LoamStiffPlastic,
                                         LoamSoftPlastic, LoamFluidPlastic, LoamFluid};
inline constexpr std::array ClayForms = {ClaySolid,       ClaySemiSolid,    ClayStiffPlastic,
                                         ClaySoftPlastic, ClayFluidPlastic, ClayFluid};
inline constexpr std::array PeatForms = {PeatOpen, PeatBuried};
inline constexpr std::array SiltForms = {SiltSandyLoam, SiltLoamy, SiltClayey};
inline constexpr std::array SapropelForms = {SapropelMineral, SapropelMidMineral, SapropelLowMineral};

}  // namespace grunta::soilnames
