/*
 * Checks the soil tiles pixel by pixel, from the base patterns to the brushes that repeat them. A
 * request goes from the library object to the shading cache, which recolours the type's base
 * pattern once per combination of type, shading colour and background colour. The expected
 * patterns are written as functions of column and row, so they do not depend on the drawing code.
 * Identity is tested by cacheKey, which tells shared image data from an equal copy. Some tests use
 * a cache object directly, because its records can then be counted.
 */
#include <gtest/gtest.h>

#include <QtGui/QPainter>

#include <functional>

#include "Grunta.Lib.Core.h"
#include "Grunta.Shading.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace grunta;

namespace {

// The six channel values of Sh and Bk all differ, so swapped channels or swapped colours show up
// as wrong pixels.
constexpr TColor Sh = 0x0000A0C0;  // red C0, green A0, blue 00
constexpr TColor Bk = 0x00F0E0D0;  // red D0, green E0, blue F0
// Written out without ColorToRgb, so the conversion is checked against independent values.
const QRgb ShRgb = qRgb(0xC0, 0xA0, 0x00);
const QRgb BkRgb = qRgb(0xD0, 0xE0, 0xF0);

using TPixelSet = std::function<bool(int column, int row)>;

// Every pixel is ShColor where the set holds it and BkColor elsewhere.
void expectPattern(const QImage& image, const TPixelSet& isShading) {
  // A failed ASSERT leaves this helper only, and the calling test goes on with its next case. The
  // size has to be right before pixel() is called with coordinates up to 31.
  ASSERT_EQ(image.size(), QSize(32, 32));
  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  int wrong = 0;
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 32; ++column) {
      const QRgb expected = isShading(column, row) ? ShRgb : BkRgb;
      // The counter rises on each mismatch, but only the first five are reported; the total is
      // checked at the end.
      if (image.pixel(column, row) != expected && ++wrong <= 5)
        ADD_FAILURE() << "column " << column << " row " << row << ": " << std::hex << image.pixel(column, row);
    }
  EXPECT_EQ(wrong, 0);
}

// Three dots of 2 by 2 pixels, given by their upper left corners: the first covers columns 12 and
// 13 in rows 7 and 8.
bool sandDot(int column, int row) {
  auto in = [&](int c, int r) { return column >= c && column <= c + 1 && row >= r && row <= r + 1; };
  return in(12, 7) || in(24, 16) || in(7, 25);
}
// Two full horizontal lines with staggered uprights between them. The upright in column 8 runs
// through rows 23 to 31 and on through rows 0 to 4, so it joins up across the edge when tiles are
// stacked.
bool rockLine(int column, int row) {
  return row == 5 || row == 22 || (column == 8 && (row <= 4 || row >= 23)) || (column == 20 && row >= 6 && row <= 21);
}
// Column plus row is 15, 31 or 47 on these lines, which gives 16 + 32 + 16 = 64 pixels in a tile.
bool risingDiagonal(int column, int row) { return (column + row) % 16 == 15; }
// The difference runs from -31 to 31, and adding 32 keeps it positive before the remainder. This
// set also has 64 pixels and shares none with the rising one: that would need twice the column to
// leave 15 when divided by 16, and an even number cannot.
bool fallingDiagonal(int column, int row) { return (column - row + 32) % 16 == 0; }

// QImage's comparison also looks at the format, so both sides are brought to the same one and just
// the colours count.
bool samePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class Shadings : public ::testing::Test {
 protected:
  IPtr<IGruntaLib> Lib = Make<TGruntaLib>();
};

}  // namespace

// Ten of the twelve types; sandy loam and filled soil follow in the next test. Types without a
// pattern must come out entirely in the background colour.
TEST_F(Shadings, PatternsOfTheTypes) {
  struct {
    TSoilType Type;
    TPixelSet Shading;
  } cases[] = {
      {stUnknown, [](int, int) { return false; }},
      {stPeat, [](int, int) { return false; }},
      {stSilt, [](int, int) { return false; }},
      {stSapropel, [](int, int) { return false; }},
      {stSand, sandDot},
      {stSandGravel, sandDot},
      {stLoam, risingDiagonal},
      {stClay, [](int, int row) { return row == 7 || row == 23; }},
      {stRock, rockLine},
      {stGravel, rockLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Type));
    expectPattern(Lib->GetSoilBitmap(c.Type, Sh, Bk), c.Shading);
  }
}

TEST_F(Shadings, SandyLoamIsBrokenRisingStrokesAndFillIsADiamondLattice) {
  const QImage sandyLoam = Lib->GetSoilBitmap(stSandyLoam, Sh, Bk);
  const QImage fill = Lib->GetSoilBitmap(stFilledSoil, Sh, Bk);
  int strokePixels = 0, risingInFill = 0, fallingInFill = 0;
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 32; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      const bool stroke = sandyLoam.pixel(column, row) == ShRgb;
      const bool lattice = fill.pixel(column, row) == ShRgb;
      // Two colours only, on the 16-pixel repeat.
      EXPECT_TRUE(stroke || sandyLoam.pixel(column, row) == BkRgb);
      EXPECT_TRUE(lattice || fill.pixel(column, row) == BkRgb);
      // Comparing each pixel with the one 16 further on, wrapped at 32, proves the repeat in both
      // directions without fixing where the strokes are broken.
      EXPECT_EQ(sandyLoam.pixel(column, row), sandyLoam.pixel((column + 16) % 32, row));
      EXPECT_EQ(sandyLoam.pixel(column, row), sandyLoam.pixel(column, (row + 16) % 32));
      EXPECT_EQ(fill.pixel(column, row), fill.pixel((column + 16) % 32, row));
      EXPECT_EQ(fill.pixel(column, row), fill.pixel(column, (row + 16) % 32));
      // Strokes lie on the rising diagonals; the lattice is made of both diagonals.
      if (stroke) {
        EXPECT_TRUE(risingDiagonal(column, row));
        ++strokePixels;
      }
      if (lattice) {
        EXPECT_TRUE(risingDiagonal(column, row) || fallingDiagonal(column, row));
      }
      // Each term is 0 or 1. The diagonals have no common pixel, so none is counted in both sums.
      risingInFill += lattice && risingDiagonal(column, row);
      fallingInFill += lattice && fallingDiagonal(column, row);
    }
  // Broken: some but not all of the 64 diagonal pixels.
  EXPECT_GT(strokePixels, 16);
  // An unbroken set of rising diagonals would give exactly 64.
  EXPECT_LT(strokePixels, 64);
  // At least three quarters of the 64 pixels of each direction, which leaves room for gaps in the
  // lattice but not for a missing direction.
  EXPECT_GE(risingInFill, 48);
  EXPECT_GE(fallingInFill, 48);
}

TEST_F(Shadings, EqualColoursGiveAPlainTile) {
  for (int type = 0; type < SoilTypeCount; ++type) {
    SCOPED_TRACE(type);
    // With both colours equal, any pixel that kept a base colour stands out, whatever the pattern.
    const QImage image = Lib->GetSoilBitmap(TSoilType(type), Sh, Sh);
    int other = 0;
    for (int row = 0; row < 32; ++row)
      for (int column = 0; column < 32; ++column) other += image.pixel(column, row) != ShRgb;
    EXPECT_EQ(other, 0);
  }
}

TEST_F(Shadings, ColourLayoutIsRedInTheLowByte) {
  EXPECT_EQ(ColorToRgb(0x0000A0C0), qRgb(0xC0, 0xA0, 0x00));
  EXPECT_EQ(ColorToRgb(0x00FF0000), qRgb(0, 0, 0xFF));
  // Row 7 is one of the two clay lines, so this pixel carries the shading colour.
  const QColor clay = Lib->GetSoilBitmap(stClay, 0x0000A0C0, 0x00FFFFFF).pixelColor(0, 7);
  EXPECT_EQ(clay.red(), 0xC0);
  EXPECT_EQ(clay.green(), 0xA0);
  EXPECT_EQ(clay.blue(), 0x00);
}

TEST_F(Shadings, SameTripleIsServedFromTheCache) {
  TShadingBitmap shading;
  const QImage first = shading.GetShadingBitmap(stSand, Sh, Bk);
  // Equal keys mean that both images share the same data, so the second call did not recolour
  // again.
  EXPECT_EQ(shading.GetShadingBitmap(stSand, Sh, Bk).cacheKey(), first.cacheKey());
  EXPECT_EQ(shading.Recs().size(), 1u);
  // The next three requests each change one part of the key: the shading colour, the background
  // colour, then the type. Together with the first they make four records.
  const qint64 otherSh = shading.GetShadingBitmap(stSand, Bk, Bk).cacheKey();
  const qint64 otherBk = shading.GetShadingBitmap(stSand, Sh, Sh).cacheKey();
  const qint64 otherType = shading.GetShadingBitmap(stSandGravel, Sh, Bk).cacheKey();
  EXPECT_EQ(shading.Recs().size(), 4u);
  for (qint64 key : {otherSh, otherBk, otherType}) EXPECT_NE(key, first.cacheKey());
  EXPECT_NE(otherSh, otherBk);
  EXPECT_NE(otherType, otherSh);
  // Same pattern for gravelly sand and sand, but a record and an image of its own.
  EXPECT_TRUE(samePixels(shading.GetShadingBitmap(stSandGravel, Sh, Bk), first));
  // Through the library object too.
  EXPECT_EQ(Lib->GetSoilBitmap(stLoam, Sh, Bk).cacheKey(), Lib->GetSoilBitmap(stLoam, Sh, Bk).cacheKey());
  // The overload taking a name must end at the same cached image as the one taking a type.
  EXPECT_EQ(Lib->GetSoilBitmap("Суглинок текучий", Sh, Bk).cacheKey(), Lib->GetSoilBitmap(stLoam, Sh, Bk).cacheKey());
}

TEST_F(Shadings, TypeOutsideTheTableRaisesAndCachesNothing) {
  TShadingBitmap shading;
  // The value 12 is the first one past the table, 200 lies well beyond it.
  for (int value : {12, 200}) {
    try {
      shading.GetShadingBitmap(TSoilType(value), Sh, Bk);
      ADD_FAILURE() << "no exception for type " << value;
    } catch (const ECEInvalidValue& e) {
      // The comparison is exact, including the two spaces after SoilType.
      EXPECT_STREQ(e.what(), "Величина TShadingBitmap.GetBaseShadingBitmap: SoilType  задана некорректно");
    }
  }
  // A refused type must leave no half-made record behind for a later lookup to find.
  EXPECT_TRUE(shading.Recs().empty());
  EXPECT_THROW(Lib->GetSoilBitmap(TSoilType(12), Sh, Bk), ECEInvalidValue);
  EXPECT_THROW(Lib->GetSoilShading(TSoilType(12), Sh, Bk), ECEInvalidValue);
}

TEST_F(Shadings, NamesAreClassifiedInTheDetailedVocabulary) {
  EXPECT_TRUE(samePixels(Lib->GetSoilBitmap("Глины", Sh, Bk), Lib->GetSoilBitmap(stClay, Sh, Bk)));
  // Holds whether the name is taken as gravelly sand or as sand, since the two patterns are alike;
  // the type itself is checked in the soil name tests.
  EXPECT_TRUE(samePixels(Lib->GetSoilBitmap("Песок гравелистый", Sh, Bk), Lib->GetSoilBitmap(stSand, Sh, Bk)));
  EXPECT_TRUE(samePixels(Lib->GetSoilBitmap("Неизвестный грунт", Sh, Bk), Lib->GetSoilBitmap(stUnknown, Sh, Bk)));
  const QBrush brush = Lib->GetSoilShading("Глины", Sh, Bk);
  EXPECT_TRUE(samePixels(brush.textureImage(), Lib->GetSoilBitmap(stClay, Sh, Bk)));
}

TEST_F(Shadings, BrushTilesTheBitmap) {
  for (TSoilType type : {stRock, stSandyLoam, stFilledSoil}) {
    SCOPED_TRACE(int(type));
    const QBrush brush = Lib->GetSoilShading(type, Sh, Bk);
    EXPECT_EQ(brush.style(), Qt::TexturePattern);
    // Room for two tiles each way, so the repeat is tested as well as the first copy. Black is
    // neither of the two colours, so an unpainted pixel counts as wrong.
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
      // The inner block ends the painter before the canvas is read.
      QPainter painter(&canvas);
      painter.fillRect(canvas.rect(), brush);
    }
    const QImage tile = Lib->GetSoilBitmap(type, Sh, Bk);
    int wrong = 0;
    for (int row = 0; row < 64; ++row)
      for (int column = 0; column < 64; ++column) wrong += canvas.pixel(column, row) != tile.pixel(column % 32, row % 32);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Shadings, CallersCopyOutlivesTheLibraryObject) {
  IPtr<IGruntaLib> lib = Make<TGruntaLib>();
  const QImage image = lib->GetSoilBitmap(stClay, Sh, Bk);
  const QBrush brush = lib->GetSoilShading(stClay, Sh, Bk);
  // Drops the only reference, and the cache goes with the object. The image and the brush live on
  // because QImage data is reference-counted.
  lib.reset();
  EXPECT_EQ(image.pixel(0, 7), ShRgb);
  EXPECT_EQ(brush.textureImage().pixel(0, 23), ShRgb);
  EXPECT_EQ(brush.textureImage().pixel(0, 0), BkRgb);
}

TEST(ShadingResources, LookedUpByNameIgnoringCase) {
  EXPECT_TRUE(samePixels(LoadShadingResource("sh_sand"), LoadShadingResource("Sh_Sand")));
  EXPECT_TRUE(samePixels(LoadShadingResource("SH_ROCK"), BaseShadings()[stRock].Bitmap));
  // Gravel is drawn with the rock pattern and has no pattern name of its own.
  EXPECT_TRUE(LoadShadingResource("Sh_Gravel").isNull());
  EXPECT_TRUE(LoadShadingResource("").isNull());
  // Base patterns: white ground, light grey lines, dark grey sand dots; each type its own image.
  const QImage sand = BaseShadings()[stSand].Bitmap;
  // Sand dots and lines have different greys in the base, 6E and C0, yet both become the shading
  // colour in a recoloured copy.
  EXPECT_EQ(sand.pixel(12, 7), qRgb(0x6E, 0x6E, 0x6E));
  EXPECT_EQ(sand.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(BaseShadings()[stClay].Bitmap.pixel(3, 23), qRgb(0xC0, 0xC0, 0xC0));
  // Each record must sit at its own ordinal, or indexing the table by type would return another
  // type's pattern.
  for (int type = 0; type < SoilTypeCount; ++type) EXPECT_EQ(int(BaseShadings()[size_t(type)].SoilType), type);
  EXPECT_NE(BaseShadings()[stSand].Bitmap.cacheKey(), BaseShadings()[stSandGravel].Bitmap.cacheKey());
}
