// The library object behind IGruntaLib.
#pragma once

#include <memory>

#include "Grunta.Lib.h"
#include "Grunta.Shading.h"

namespace grunta {

// Implements the library interface as a reference-counted object that answers questions about soil
// names and supplies shadings and palettes. The name methods work from their arguments alone, and
// the two that rewrite a name change the caller's string in place. The shading methods share one
// image cache, so a repeated request for the same type and colours is served from the stored
// image. Palettes are built anew on each call and are not kept here, so changing one does not
// affect later ones.
class TGruntaLib : public common::TInterfacedObject, public virtual IGruntaLib {
 public:
  TGruntaLib();
  ~TGruntaLib() override;
  RV_INTERFACES(TInterfacedObject, IGruntaLib)

  std::string GetSoils(bool IsSimpleNames, bool IsIncludeOrganic) override;
  bool IsSoilIs(const std::string& SoilName, const std::string& SoilType) override;
  bool IsSoilIs(const std::string& SoilName, TSoilType SoilType, bool IsSimple) override;
  TSoilType SoilTypeOf(const std::string& SoilName, bool IsSimple) override;
  bool IsClayClass(const std::string& SoilName, bool IsSimple) override;
  bool IsOrganicClass(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsGravel(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsSandGravel(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsSand(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsSandyLoam(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsLoam(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsClay(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsFilledSoil(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsRock(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsPeat(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsSilt(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsSapropel(const std::string& SoilName, bool IsSimple) override;
  bool IsSoilIsOrganic(const std::string& SoilName, bool IsSimple) override;
  void ExpandSoilName(std::string& SoilName, double il) override;
  void CollapseSoilName(std::string& SoilName) override;
  QImage GetSoilBitmap(TSoilType SoilType, TColor ShColor, TColor BkColor) override;
  QImage GetSoilBitmap(const std::string& SoilName, TColor ShColor, TColor BkColor) override;
  QBrush GetSoilShading(TSoilType SoilType, TColor ShColor, TColor BkColor) override;
  QBrush GetSoilShading(const std::string& SoilName, TColor ShColor, TColor BkColor) override;
  common::IPtr<ISoilPaletteElementCollection> CreateEmptySoilPalette() override;
  common::IPtr<ISoilPaletteElementCollection> CreateDefaultSoilPalette() override;

 private:
  // Owned by this object alone, so two library objects do not share recoloured images. Images
  // already handed out stay valid after it is destroyed, because a QImage keeps its pixel data
  // alive by reference counting.
  std::unique_ptr<TShadingBitmap> FShadingBitmap;
};

}  // namespace grunta
