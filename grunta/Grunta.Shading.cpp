#include "Grunta.Shading.h"

#include <QtCore/QString>

#include "Unit_CommonExceptions.h"

namespace grunta {

namespace {

using namespace common;

constexpr QRgb Ground = qRgb(0xFF, 0xFF, 0xFF);
constexpr QRgb Line = qRgb(0xC0, 0xC0, 0xC0);
constexpr QRgb Dot = qRgb(0x6E, 0x6E, 0x6E);

// Row and column of a pixel modulo the 16-pixel repeat of the diagonal patterns.
constexpr int mod16(int v) { return ((v % 16) + 16) % 16; }

// Diagonal rising to the right: column plus row is 15 modulo 16.
constexpr bool onRisingDiagonal(int column, int row) { return mod16(column + row) == 15; }
// Diagonal falling to the right: column minus row is 0 modulo 16.
constexpr bool onFallingDiagonal(int column, int row) { return mod16(column - row) == 0; }

// The colour of a pattern pixel.
using TPixelRule = QRgb (*)(int column, int row);

QImage drawPattern(TPixelRule rule) {
  QImage image(ShadingSize, ShadingSize, QImage::Format_RGB32);
  for (int row = 0; row < ShadingSize; ++row)
    for (int column = 0; column < ShadingSize; ++column) image.setPixel(column, row, rule(column, row));
  return image;
}

QRgb plain(int, int) { return Ground; }

// Three 2 x 2 dots: columns 12-13 rows 7-8, columns 24-25 rows 16-17, columns 7-8 rows 25-26.
QRgb sand(int column, int row) {
  auto dot = [&](int c, int r) { return column >= c && column <= c + 1 && row >= r && row <= r + 1; };
  return dot(12, 7) || dot(24, 16) || dot(7, 25) ? Dot : Ground;
}

// Rising diagonals broken into strokes of 8 pixels with gaps of 8.
QRgb sandyLoam(int column, int row) { return onRisingDiagonal(column, row) && mod16(column) < 8 ? Line : Ground; }

QRgb loam(int column, int row) { return onRisingDiagonal(column, row) ? Line : Ground; }

QRgb clay(int, int row) { return row == 7 || row == 23 ? Line : Ground; }

// Both diagonals: a lattice of diamonds 16 pixels wide.
QRgb filledSoil(int column, int row) {
  return onRisingDiagonal(column, row) || onFallingDiagonal(column, row) ? Line : Ground;
}

// Brick bond: bed joints at rows 5 and 22, head joints at column 8 above and below them and at column 20
// between them.
QRgb rock(int column, int row) {
  if (row == 5 || row == 22) return Line;
  if (column == 8 && (row <= 4 || row >= 23)) return Line;
  if (column == 20 && row >= 6 && row <= 21) return Line;
  return Ground;
}

struct TResourceRec {
  const char* Name;
  TPixelRule Rule;
};

constexpr TResourceRec Resources[] = {
    {"Sh_None", plain}, {"Sh_Sand", sand},           {"Sh_SandyLoam", sandyLoam}, {"Sh_Loam", loam},
    {"Sh_Clay", clay},  {"Sh_FilledSoil", filledSoil}, {"Sh_Rock", rock},
};

// The resource of each type, in ordinal order.
constexpr const char* TypeResources[SoilTypeCount] = {
    "Sh_None",  // stUnknown
    "Sh_Rock",  // stGravel
    "Sh_Sand",  // stSandGravel
    "Sh_Sand",  // stSand
    "Sh_SandyLoam",
    "Sh_Loam",
    "Sh_Clay",
    "Sh_FilledSoil",
    "Sh_Rock",
    "Sh_None",  // stPeat
    "Sh_None",  // stSilt
    "Sh_None",  // stSapropel
};

std::array<TBaseShadingRec, SoilTypeCount> loadBaseShadings() {
  std::array<TBaseShadingRec, SoilTypeCount> recs{};
  for (int i = 0; i < SoilTypeCount; ++i) {
    // Every record draws its own image, also where types share a pattern.
    QImage bitmap = LoadShadingResource(TypeResources[i]);
    if (bitmap.isNull()) bitmap = drawPattern(plain);  // a missing pattern draws as plain ground
    recs[size_t(i)] = {TSoilType(i), bitmap};
  }
  return recs;
}

}  // namespace

QImage LoadShadingResource(std::string_view Name) {
  const QString name = QString::fromUtf8(Name.data(), qsizetype(Name.size()));
  for (const TResourceRec& rec : Resources)
    if (name.compare(QLatin1String(rec.Name), Qt::CaseInsensitive) == 0) return drawPattern(rec.Rule);
  return QImage();
}

const std::array<TBaseShadingRec, SoilTypeCount>& BaseShadings() {
  static const std::array<TBaseShadingRec, SoilTypeCount> recs = loadBaseShadings();
  return recs;
}

const QImage& TShadingBitmap::GetBaseShadingBitmap(TSoilType SoilType) {
  for (const TBaseShadingRec& rec : BaseShadings())
    if (rec.SoilType == SoilType) return rec.Bitmap;
  throw ECEInvalidValue("TShadingBitmap.GetBaseShadingBitmap: SoilType ");
}

QImage TShadingBitmap::GetShadingBitmap(TSoilType SoilType, TColor ShColor, TColor BkColor) {
  for (const TCachedShadingRec& rec : FRecs)
    if (rec.SoilType == SoilType && rec.ShColor == ShColor && rec.BkColor == BkColor) return rec.Bitmap;

  const QImage& base = GetBaseShadingBitmap(SoilType);
  // The copy owns its pixels, so callers' copies outlive this object and the module.
  QImage bitmap(base.width(), base.height(), QImage::Format_RGB32);
  const QRgb sh = ColorToRgb(ShColor), bk = ColorToRgb(BkColor);
  // Exactly white becomes the background; every other pixel, light or dark, takes the shading colour.
  for (int row = 0; row < base.height(); ++row)
    for (int column = 0; column < base.width(); ++column)
      bitmap.setPixel(column, row, (base.pixel(column, row) & RGB_MASK) == (Ground & RGB_MASK) ? bk : sh);
  FRecs.push_back({SoilType, ShColor, BkColor, bitmap});
  return bitmap;
}

}  // namespace grunta
