/*
 * Copies what point and depth queries need from a jet field and its prepared counterpart into flat
 * arrays and search indexes, all in the constructor. The queries are const and read these copies;
 * an index beyond them goes to the source objects instead. A soil index found at a column's depth
 * selects the pile area and jet modulus. Later changes of the fields don't reach the copies, so
 * they need a new lookup.
 */
#include "RuvoltCore.CalculatedData.JetLookup.h"

#include <algorithm>
#include <limits>

#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

using namespace common;

// Both fields must be given, as they are read at once. SoilIndexOf is also kept for columns that
// are not copied, so whatever it captures has to outlive this object.
TJetFieldLookup::TJetFieldLookup(const IPtr<IJetField>& Field, const IPtr<IResultsJetField>& Prepared,
                                 const std::function<int32_t(const IPtr<ISoil>&)>& SoilIndexOf, double Snap)
    : FField(Field), FPrepared(Prepared), FSnap(Snap), FSoilIndexOf(SoilIndexOf) {
  FIsComplex = FPrepared->GetIsComplex();
  const IPtr<IKVPolygon> outline = FField->GetField();
  FHasOutline = bool(outline);
  FOutline = RingOf(outline);
  const int32_t columnCount = FField->GetPileCount();
  std::vector<TGridIndex::TPoint> columns;
  columns.reserve(size_t(columnCount));
  FCellAreas.reserve(size_t(columnCount));
  for (int32_t i = 0; i < columnCount; ++i) {
    const IPtr<IKVPoint> p = FField->GetPilePoint(i);
    columns.push_back({p->GetX(), p->GetY()});
    FCellAreas.push_back(FField->GetCellArea(i));
  }
  FColumns = TNearestPointIndex(std::move(columns));
  if (FIsComplex) {
    std::vector<TTriangleIndex::TCorners> triangles;
    triangles.reserve(size_t(FPrepared->GetTriangleCount()));
    for (int32_t t = 0; t < FPrepared->GetTriangleCount(); ++t) {
      const TLTriangle triangle = FPrepared->GetTriangle(t);
      triangles.push_back({FPrepared->GetPoint(triangle.Point1ID), FPrepared->GetPoint(triangle.Point2ID),
                           FPrepared->GetPoint(triangle.Point3ID)});
    }
    FTriangles = TTriangleIndex(std::move(triangles));
  }
  for (int32_t s = 0; s < FField->GetJetSoilCount(); ++s) {
    FPileAreas.push_back(FField->GetPileArea(s));
    FJetDefMods.push_back(FField->GetJetSoil(s)->GetDefMod());
  }
  // The columns' boreholes as far as the prepared field has them; the others are asked when needed, as before.
  const int32_t boreholeCount = std::min(columnCount, FPrepared->GetPointCount());
  // With 10 columns and 8 prepared points, 8 entries are made, and columns 8 and 9 are asked of
  // the prepared field by SoilIndexAtColumn.
  FBoreholes.resize(size_t(boreholeCount));
  for (int32_t i = 0; i < boreholeCount; ++i) {
    const IPtr<IBorehole> b = FPrepared->GetPileBorehole(i);
    // A column without a borehole still keeps its entry, so that the position in FBoreholes stays
    // the column index.
    if (!b) continue;
    TColumnBorehole& column = FBoreholes[size_t(i)];
    column.IsGiven = true;
    column.TopZ = TopZOf(*b);
    const TBoreholeLayerReader layers(b);
    // Layers of all columns lie end to end: if the first column has 3 layers and the second 2, the
    // second gets First 3 and Count 2.
    column.First = uint32_t(FLayerLs.size());
    column.Count = uint32_t(layers.SoilCount());
    for (int32_t l = 0; l < layers.SoilCount(); ++l) {
      FLayerLs.push_back(layers.L(l));
      const IPtr<ISoil> soil = layers.Soil(l);
      FLayerSoilIndices.push_back(SoilIndexOf(soil));
      // NaN holds the place of a missing soil, which keeps the three layer arrays of equal length
      // under one index.
      FLayerSoilDefMods.push_back(soil ? soil->GetDefMod() : std::numeric_limits<double>::quiet_NaN());
    }
  }
  FLayerLs.shrink_to_fit();
  FLayerSoilIndices.shrink_to_fit();
  FLayerSoilDefMods.shrink_to_fit();
}

bool TJetFieldLookup::Contains(double X, double Y) const {
  return FHasOutline && PlaceOfPoint(FOutline, TLPoint::Make(X, Y), 0, FSnap) != ppOutside;
}

double TJetFieldLookup::CellArea(int32_t Column) const {
  if (Column >= 0 && size_t(Column) < FCellAreas.size()) return FCellAreas[size_t(Column)];
  return FField->GetCellArea(Column);
}

double TJetFieldLookup::PileArea(int32_t SoilIndex) const {
  if (SoilIndex >= 0 && size_t(SoilIndex) < FPileAreas.size()) return FPileAreas[size_t(SoilIndex)];
  return FField->GetPileArea(SoilIndex);
}

double TJetFieldLookup::JetDefMod(int32_t SoilIndex) const {
  if (SoilIndex >= 0 && size_t(SoilIndex) < FJetDefMods.size()) return FJetDefMods[size_t(SoilIndex)];
  return FField->GetJetSoil(SoilIndex)->GetDefMod();
}

int32_t TJetFieldLookup::TriangleAt(double X, double Y) const {
  // The outline decides first: a point outside it gets -1 even if a triangle would contain it.
  return Contains(X, Y) ? FTriangles.TriangleOf(TLPoint::Make(X, Y)) : -1;
}

// Reads the borehole itself instead of the copies. SoilDefMod may be null, and it is written only
// when a soil index is found, so the caller's value survives a result of -1.
int32_t TJetFieldLookup::SoilIndexAt(const IPtr<IBorehole>& Borehole, double Z,
                                     const std::function<int32_t(const IPtr<ISoil>&)>& SoilIndexOf,
                                     double* SoilDefMod) {
  if (!Borehole) return -1;
  const TBoreholeLayerReader layers(Borehole);
  const int32_t li = layers.IndexByH(TopZOf(*Borehole) - Z);
  if (li < 0) return -1;
  const IPtr<ISoil> soil = layers.Soil(li);
  const int32_t s = SoilIndexOf(soil);
  if (s >= 0 && SoilDefMod) *SoilDefMod = soil->GetDefMod();
  return s;
}

int32_t TJetFieldLookup::SoilIndexAtColumn(int32_t Column, double Z, double* SoilDefMod) const {
  if (Column < 0 || size_t(Column) >= FBoreholes.size())
    return SoilIndexAt(FPrepared->GetPileBorehole(Column), Z, FSoilIndexOf, SoilDefMod);
  const TColumnBorehole& column = FBoreholes[size_t(Column)];
  if (!column.IsGiven) return -1;
  // The search sees only this column's slice, so li counts from the column's first layer. With
  // First 3 and li 1, the entry in the shared arrays is k = 4.
  const int32_t li =
      SoilLayerIndexByH(std::span<const double>(FLayerLs).subspan(column.First, column.Count), column.TopZ - Z);
  if (li < 0) return -1;
  const size_t k = column.First + size_t(li);
  const int32_t s = FLayerSoilIndices[k];
  if (s >= 0 && SoilDefMod) *SoilDefMod = FLayerSoilDefMods[k];
  return s;
}

}  // namespace core
