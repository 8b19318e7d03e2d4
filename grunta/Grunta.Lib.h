// The soil types library's public interfaces: soil names and classification, soil shadings and palettes.
// The program and the settlement-scheme painter include this header and bind the library through its one
// export, CreateGruntaLib.
#pragma once

#include <QtGui/QBrush>
#include <QtGui/QImage>

#include <cstdint>
#include <string>

#include "Common.Collections.h"
#include "Common.Interfaces.h"
#include "Common.Soils.h"

namespace grunta {

using common::TColor;
using common::TSoilType;

// One colour pair of a palette: the shading colour of the pattern's lines on the background colour.
struct ISoilPaletteElement : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{6189F487-6583-5781-8BEC-7DE0E5D7E469}");
  virtual TColor GetShColor() = 0;
  virtual void SetShColor(TColor Value) = 0;
  virtual TColor GetBkColor() = 0;
  virtual void SetBkColor(TColor Value) = 0;
};

struct ISoilPaletteElementList : virtual common::IInterfacedList<ISoilPaletteElement> {
  static constexpr common::TGUID IID = common::guid("{943568A1-34C2-58C8-84C7-8F1E0F5AAC32}");
  // A new black-on-white element, not added to the list.
  virtual common::IPtr<ISoilPaletteElement> CreateElement() = 0;
  // A new element with the two colours, appended to the list.
  virtual common::IPtr<ISoilPaletteElement> AddNew(TColor ShColor, TColor BkColor) = 0;
};

// A list of colour pairs per soil type.
struct ISoilPaletteElementCollection : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{73E0CDE7-38A4-55EF-8E99-EDB8AC3C3ED2}");
  virtual common::IPtr<ISoilPaletteElementList> GetSoilPalette(TSoilType SoilType) = 0;
  virtual void SetSoilPalette(TSoilType SoilType, const common::IPtr<ISoilPaletteElementList>& Value) = 0;
  virtual common::IPtr<ISoilPaletteElement> GetPaletteElement(TSoilType SoilType, int32_t Index) = 0;
};

// Texts are UTF-8. IsSimple True means the name comes from the short catalogue (bare words); False means it
// may be any catalogue name or free text, and the consistency forms and plurals are tested too.
struct IGruntaLib : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{19ACEE3C-786C-50C8-8D1E-E6634C37B334}");

  // The catalogue for pick lists: every name followed by CR LF.
  virtual std::string GetSoils(bool IsSimpleNames, bool IsIncludeOrganic) = 0;
  // Does the lower-cased SoilType text occur in the lower-cased SoilName.
  virtual bool IsSoilIs(const std::string& SoilName, const std::string& SoilType) = 0;
  virtual bool IsSoilIs(const std::string& SoilName, TSoilType SoilType, bool IsSimple) = 0;
  // The first type in ordinal order that the name belongs to; stUnknown when none.
  virtual TSoilType SoilTypeOf(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsClayClass(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsOrganicClass(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsGravel(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsSandGravel(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsSand(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsSandyLoam(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsLoam(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsClay(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsFilledSoil(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsRock(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsPeat(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsSilt(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsSapropel(const std::string& SoilName, bool IsSimple) = 0;
  virtual bool IsSoilIsOrganic(const std::string& SoilName, bool IsSimple) = 0;
  // Gives a sandy loam, loam or clay its consistency name for the liquidity index il; other names, and
  // an il that is not a number, stay as they are.
  virtual void ExpandSoilName(std::string& SoilName, double il) = 0;
  // Turns a sandy loam, loam or clay name back into its bare word; other names stay as they are.
  virtual void CollapseSoilName(std::string& SoilName) = 0;
  // The type's pattern recoloured (32 x 32, white of the pattern in BkColor, the rest in ShColor). The
  // library keeps the image; the result shares its pixels (same cacheKey for the same type and colours).
  virtual QImage GetSoilBitmap(TSoilType SoilType, TColor ShColor, TColor BkColor) = 0;
  virtual QImage GetSoilBitmap(const std::string& SoilName, TColor ShColor, TColor BkColor) = 0;
  // A new texture brush of that image, the caller's.
  virtual QBrush GetSoilShading(TSoilType SoilType, TColor ShColor, TColor BkColor) = 0;
  virtual QBrush GetSoilShading(const std::string& SoilName, TColor ShColor, TColor BkColor) = 0;
  virtual common::IPtr<ISoilPaletteElementCollection> CreateEmptySoilPalette() = 0;
  virtual common::IPtr<ISoilPaletteElementCollection> CreateDefaultSoilPalette() = 0;
};

// The library's export: a new library object on every call, with one reference owned by the caller.
using TCreateGruntaLib = IGruntaLib* (*)();
inline constexpr const char* GruntaLibName = "Grunta.so";
inline constexpr const char* CreateGruntaLibName = "CreateGruntaLib";

}  // namespace grunta
