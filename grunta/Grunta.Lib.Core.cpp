/*
 * Classifies soil names by searching them for known texts, rewrites clay-class names by liquidity
 * index, and hands out shadings and palettes. A type test lowers the name once and then goes
 * through belongsTo and containsAny to typeTexts, whose lists alone decide which names match a
 * type. Shading requests by name first turn the name into a type and then take the same way as
 * requests by type, ending in the cache this object owns. The name methods keep no state, so they
 * can be called in any order.
 */
#include "Grunta.Lib.Core.h"

#include <QtCore/QString>

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string_view>

#include "Grunta.Palette.Default.h"
#include "Grunta.Palette.h"
#include "Grunta.SoilNames.h"

namespace grunta {

using namespace common;
namespace sn = soilnames;

namespace {

using TTexts = std::span<const std::string_view>;

// Decodes to QString before lowering, because lowering UTF-8 byte by byte would miss letters
// outside ASCII. The size is passed along since a string_view need not end in a zero byte.
QString lowered(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower(); }

// The texts that make a name belong to the type, in the order they are tried.
TTexts typeTexts(TSoilType SoilType, bool IsSimple) {
  // The arrays are static because the returned span only points at them; ordinary locals would be
  // gone once the function returns.
  static constexpr std::string_view gravel[] = {sn::Gravel};
  static constexpr std::string_view sandGravel[] = {sn::SandGravelly};
  static constexpr std::string_view sandSimple[] = {sn::Sand};
  static constexpr std::string_view sand[] = {sn::Sand,          sn::SandFine,   sn::SandSilty,
                                              sn::SandCoarse,    sn::SandMedium, sn::SandGrus};
  static constexpr std::string_view sandyLoamSimple[] = {sn::SandyLoam};
  static constexpr std::string_view sandyLoam[] = {sn::SandyLoam, sn::SandyLoamSolid, sn::SandyLoamPlastic,
                                                   sn::SandyLoamFluid, sn::SandyLoamPlural};
  static constexpr std::string_view loamSimple[] = {sn::Loam};
  static constexpr std::string_view loam[] = {sn::Loam,            sn::LoamSolid,        sn::LoamSemiSolid,
                                              sn::LoamStiffPlastic, sn::LoamSoftPlastic, sn::LoamFluidPlastic,
                                              sn::LoamFluid};
  static constexpr std::string_view claySimple[] = {sn::Clay};
  static constexpr std::string_view clay[] = {sn::Clay,            sn::ClaySolid,        sn::ClaySemiSolid,
                                              sn::ClayStiffPlastic, sn::ClaySoftPlastic, sn::ClayFluidPlastic,
                                              sn::ClayFluid,        sn::ClayPlural};
  static constexpr std::string_view filledSoil[] = {sn::FilledSoil};

  switch (SoilType) {
    case stGravel: return gravel;
    case stSandGravel: return sandGravel;
    // The two arrays differ in length and therefore in type, so each is converted to TTexts to
    // give the conditional one result type. IsSimple matters for sand, sandy loam, loam and clay;
    // the other types use the same texts either way.
    case stSand: return IsSimple ? TTexts(sandSimple) : TTexts(sand);
    case stSandyLoam: return IsSimple ? TTexts(sandyLoamSimple) : TTexts(sandyLoam);
    case stLoam: return IsSimple ? TTexts(loamSimple) : TTexts(loam);
    case stClay: return IsSimple ? TTexts(claySimple) : TTexts(clay);
    case stFilledSoil: return filledSoil;
    // The organic types are known by their detailed forms only: the bare words match nothing.
    case stPeat: return sn::PeatForms;
    case stSilt: return sn::SiltForms;
    case stSapropel: return sn::SapropelForms;
    default: return {};  // stUnknown, stRock and values outside the enumeration
  }
}

// loweredName must already be lower-cased: only the searched texts are lowered here, and the
// comparison is case-sensitive. A match anywhere counts, even inside a longer word, and an empty
// list gives false.
bool containsAny(const QString& loweredName, TTexts texts) {
  for (std::string_view text : texts)
    if (loweredName.contains(lowered(text), Qt::CaseSensitive)) return true;
  return false;
}

bool belongsTo(const QString& loweredName, TSoilType SoilType, bool IsSimple) {
  return containsAny(loweredName, typeTexts(SoilType, IsSimple));
}

// The first of Types that the name belongs to; stUnknown (which no name belongs to) when none.
TSoilType firstTypeOf(const QString& loweredName, std::initializer_list<TSoilType> Types, bool IsSimple) {
  for (TSoilType type : Types)
    if (belongsTo(loweredName, type, IsSimple)) return type;
  return stUnknown;
}

// The order counts: firstTypeOf stops at the first match, so a name holding texts of two of these
// types is taken as the earlier one.
constexpr std::initializer_list<TSoilType> ClayClass = {stSandyLoam, stLoam, stClay};
constexpr std::initializer_list<TSoilType> OrganicClass = {stPeat, stSilt, stSapropel};

// Upper bounds of the consistency bands by liquidity index, each band closed at the top; the last form
// of a group is for the indices above every bound.
constexpr double SandyLoamBounds[] = {0, 1};
constexpr double LoamAndClayBounds[] = {0, 0.25, 0.5, 0.75, 1};

// Picks the form of the first bound that il does not exceed. With LoamAndClayBounds, 0.25 gives
// forms[1], 0.3 gives forms[2], and 1.2 passes all five bounds and gives forms[5]; a negative
// index gives forms[0]. A NaN would fail every comparison and come out as the last form, so
// ExpandSoilName returns before calling this.
template <class Forms, size_t N>
std::string_view formOfIndex(const Forms& forms, const double (&upperBounds)[N], double il) {
  // forms[N] is read below, so a form list needs exactly one entry more than its bounds. A new
  // band has to extend both, or the code does not compile.
  static_assert(std::size(Forms{}) == N + 1);
  for (size_t i = 0; i < N; ++i)
    if (il <= upperBounds[i]) return forms[i];
  return forms[N];
}

// Appends every name of the groups, each followed by CR LF.
template <class... Groups>
void appendNames(std::string& text, const Groups&... groups) {
  auto appendGroup = [&](const auto& group) {
    for (std::string_view name : group) text.append(name).append("\r\n");
  };
  (appendGroup(groups), ...);
}

}  // namespace

TGruntaLib::TGruntaLib() : FShadingBitmap(std::make_unique<TShadingBitmap>()) {}

TGruntaLib::~TGruntaLib() = default;

// The same eight names open the list in both modes, followed by the clay class and then, on
// request, the organic soils. Without organic soils the bare names make 11 lines (8 + 3) and the
// consistency forms 23 (8 + 3 + 6 + 6).
std::string TGruntaLib::GetSoils(bool IsSimpleNames, bool IsIncludeOrganic) {
  std::string text;
  appendNames(text, std::array{sn::FilledSoil, sn::Gravel, sn::SandGravelly, sn::SandCoarse, sn::SandMedium,
                               sn::SandFine, sn::SandSilty, sn::SandGrus});
  if (IsSimpleNames)
    appendNames(text, std::array{sn::SandyLoam, sn::Loam, sn::Clay});
  else
    appendNames(text, sn::SandyLoamForms, sn::LoamForms, sn::ClayForms);
  if (IsIncludeOrganic && IsSimpleNames) appendNames(text, std::array{sn::Peat, sn::Silt, sn::Sapropel});
  if (IsIncludeOrganic && !IsSimpleNames) appendNames(text, sn::PeatForms, sn::SiltForms, sn::SapropelForms);
  return text;
}

// An empty SoilType matches every name, because every string contains the empty one.
bool TGruntaLib::IsSoilIs(const std::string& SoilName, const std::string& SoilType) {
  return lowered(SoilName).contains(lowered(SoilType), Qt::CaseSensitive);
}

bool TGruntaLib::IsSoilIs(const std::string& SoilName, TSoilType SoilType, bool IsSimple) {
  return belongsTo(lowered(SoilName), SoilType, IsSimple);
}

// A name may hold texts of several types, and the lowest ordinal wins: stSandGravel, for example,
// is tried before stSand. The IsSoilIs tests look at one type alone, so they can be true for a
// type other than the one returned here.
TSoilType TGruntaLib::SoilTypeOf(const std::string& SoilName, bool IsSimple) {
  const QString name = lowered(SoilName);
  for (int type = 0; type < SoilTypeCount; ++type)
    if (belongsTo(name, TSoilType(type), IsSimple)) return TSoilType(type);
  return stUnknown;
}

bool TGruntaLib::IsClayClass(const std::string& SoilName, bool IsSimple) {
  return firstTypeOf(lowered(SoilName), ClayClass, IsSimple) != stUnknown;
}

bool TGruntaLib::IsOrganicClass(const std::string& SoilName, bool IsSimple) {
  return firstTypeOf(lowered(SoilName), OrganicClass, IsSimple) != stUnknown;
}

bool TGruntaLib::IsSoilIsGravel(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stGravel, IsSimple);
}
bool TGruntaLib::IsSoilIsSandGravel(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stSandGravel, IsSimple);
}
bool TGruntaLib::IsSoilIsSand(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stSand, IsSimple);
}
bool TGruntaLib::IsSoilIsSandyLoam(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stSandyLoam, IsSimple);
}
bool TGruntaLib::IsSoilIsLoam(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stLoam, IsSimple);
}
bool TGruntaLib::IsSoilIsClay(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stClay, IsSimple);
}
bool TGruntaLib::IsSoilIsFilledSoil(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stFilledSoil, IsSimple);
}
// False for every name, because typeTexts has no texts for stRock; rock can only be chosen by
// passing the type itself.
bool TGruntaLib::IsSoilIsRock(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stRock, IsSimple);
}
bool TGruntaLib::IsSoilIsPeat(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stPeat, IsSimple);
}
bool TGruntaLib::IsSoilIsSilt(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stSilt, IsSimple);
}
bool TGruntaLib::IsSoilIsSapropel(const std::string& SoilName, bool IsSimple) {
  return IsSoilIs(SoilName, stSapropel, IsSimple);
}
bool TGruntaLib::IsSoilIsOrganic(const std::string& SoilName, bool IsSimple) {
  return IsOrganicClass(SoilName, IsSimple);
}

// The type is found by its bare word, and the whole string is then replaced, so any other text in
// the name is lost. A sandy loam with il 0.4 gets the second of its three forms, while a loam with
// the same il gets the third of its six.
void TGruntaLib::ExpandSoilName(std::string& SoilName, double il) {
  // An index that is not a number falls in no band.
  if (std::isnan(il)) return;
  switch (firstTypeOf(lowered(SoilName), ClayClass, true)) {
    case stSandyLoam: SoilName = formOfIndex(sn::SandyLoamForms, SandyLoamBounds, il); break;
    case stLoam: SoilName = formOfIndex(sn::LoamForms, LoamAndClayBounds, il); break;
    case stClay: SoilName = formOfIndex(sn::ClayForms, LoamAndClayBounds, il); break;
    default: break;
  }
}

// Tests the detailed texts, so consistency forms and plurals are recognised too. As in
// ExpandSoilName, the whole string is replaced, not just the matching part.
void TGruntaLib::CollapseSoilName(std::string& SoilName) {
  switch (firstTypeOf(lowered(SoilName), ClayClass, false)) {
    case stSandyLoam: SoilName = sn::SandyLoam; break;
    case stLoam: SoilName = sn::Loam; break;
    case stClay: SoilName = sn::Clay; break;
    default: break;
  }
}

// A type outside the enumeration raises ECEInvalidValue from the cache. Each new combination of
// type and colours adds an image to that cache.
QImage TGruntaLib::GetSoilBitmap(TSoilType SoilType, TColor ShColor, TColor BkColor) {
  return FShadingBitmap->GetShadingBitmap(SoilType, ShColor, BkColor);
}

// An unrecognised name becomes stUnknown, whose pattern is plain ground, so the image comes out
// entirely in BkColor instead of raising an error.
QImage TGruntaLib::GetSoilBitmap(const std::string& SoilName, TColor ShColor, TColor BkColor) {
  return GetSoilBitmap(SoilTypeOf(SoilName, false), ShColor, BkColor);
}

QBrush TGruntaLib::GetSoilShading(TSoilType SoilType, TColor ShColor, TColor BkColor) {
  return QBrush(GetSoilBitmap(SoilType, ShColor, BkColor));
}

QBrush TGruntaLib::GetSoilShading(const std::string& SoilName, TColor ShColor, TColor BkColor) {
  return GetSoilShading(SoilTypeOf(SoilName, false), ShColor, BkColor);
}

// The grunta:: qualifier is needed: the bare name would find this method first and recurse without
// end.
IPtr<ISoilPaletteElementCollection> TGruntaLib::CreateEmptySoilPalette() { return grunta::CreateEmptySoilPalette(); }

IPtr<ISoilPaletteElementCollection> TGruntaLib::CreateDefaultSoilPalette() {
  return grunta::CreateDefaultSoilPalette();
}

}  // namespace grunta
