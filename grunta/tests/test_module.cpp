/*
 * Loads the library through its exported creation function and checks what has to hold across the
 * module boundary. Objects from one loader share the loaded module but not their shading caches,
 * exceptions raised inside can be caught by type outside, and images stay usable after the module
 * has gone.
 */
#include <gtest/gtest.h>

#include "Common.DLL.Loader.h"
#include "Grunta.Lib.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace grunta;

namespace {

// A library object from the module, adopted with the one reference the export hands over.
IPtr<IGruntaLib> createLib(TDLLLoader& loader) {
  // The cast supplies the signature of the export; nothing checks it at run time, so
  // TCreateGruntaLib must match the module.
  auto create = reinterpret_cast<TCreateGruntaLib>(
      loader.LoadProc(ProgramFolder() + "/" + GruntaLibName, CreateGruntaLibName));
  return IPtr<IGruntaLib>::Adopt(create());
}

}  // namespace

TEST(GruntaModule, EveryCallGivesAnObjectWithItsOwnCache) {
  TDLLLoader loader;
  const IPtr<IGruntaLib> first = createLib(loader);
  const IPtr<IGruntaLib> second = createLib(loader);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(SameObject(first, second));
  // Both objects come from the same file, which the loader records once.
  EXPECT_EQ(loader.Recs().size(), 1u);
  const QImage a = first->GetSoilBitmap(stClay, 0x0000FF, 0xFFFFFF);
  EXPECT_EQ(first->GetSoilBitmap(stClay, 0x0000FF, 0xFFFFFF).cacheKey(), a.cacheKey());
  // The pixels are equal here; the key differs because the second object recoloured an image of
  // its own.
  EXPECT_NE(second->GetSoilBitmap(stClay, 0x0000FF, 0xFFFFFF).cacheKey(), a.cacheKey());
  EXPECT_TRUE(Supports<IGruntaLib>(first));
  EXPECT_EQ(first->SoilTypeOf("Суглинок текучий", false), stLoam);
}

TEST(GruntaModule, ErrorsOfTheModuleReachTheCaller) {
  TDLLLoader loader;
  const IPtr<IGruntaLib> lib = createLib(loader);
  EXPECT_THROW(lib->GetSoilBitmap(TSoilType(12), 0, 0), ECEInvalidValue);
  EXPECT_THROW(lib->CreateDefaultSoilPalette()->GetPaletteElement(stSand, 9), EArgumentOutOfRangeException);
}

TEST(GruntaModule, ImagesOutliveTheModule) {
  QImage image;
  QBrush brush;
  {
    TDLLLoader loader;
    // Declared after the loader and therefore destroyed before it, so the object is released while
    // the module's code is still loaded.
    const IPtr<IGruntaLib> lib = createLib(loader);
    image = lib->GetSoilBitmap(stClay, 0x0000FF, 0xFFFFFF);
    brush = lib->GetSoilShading(stSand, 0x0000FF, 0xFFFFFF);
  }
  // The library object and the module are gone; the images own their pixels.
  EXPECT_EQ(image.pixel(5, 7), qRgb(0xFF, 0, 0));
  EXPECT_EQ(image.pixel(5, 8), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(brush.textureImage().pixel(12, 7), qRgb(0xFF, 0, 0));
}
