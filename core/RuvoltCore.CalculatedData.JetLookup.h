// What the jet-field queries of the virtual boreholes read of one jet field and its prepared field, taken at
// once: the outline as plain points, the columns in a nearest-point index, the prepared triangles in a triangle
// index, the cell areas, the pile areas and moduli of the jet soils, and the soil layers of the column
// boreholes. A prepared field is complete before its first query. The lookup is never changed after it is made:
// the parallel loops of the calculation read it at every node without touching the fields' counted objects,
// whose shared reference counts made the threads fight over their cache lines.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common.Geometry.Light.h"
#include "Common.Geometry.NearestPoint.h"
#include "Common.Geometry.TriangleIndex.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TJetFieldLookup {
 public:
  // SoilIndexOf: the index of a soil in the geology's table (-1 when it is not there); Snap: the model's snap (m)
  // that the outline's test allows.
  TJetFieldLookup(const IPtr<IJetField>& Field, const IPtr<IResultsJetField>& Prepared,
                  const std::function<int32_t(const IPtr<ISoil>&)>& SoilIndexOf, double Snap = 0);

  // Made from these two fields.
  bool IsOf(const IJetField* Field, const IResultsJetField* Prepared) const {
    return Field == FField.get() && Prepared == FPrepared.get();
  }
  bool IsComplex() const { return FIsComplex; }
  // The point lies in the field's outline or on it (IsInJetFieldOutline).
  bool Contains(double X, double Y) const;
  // The column nearest to the point, the first in the field's order of equally near ones; -1 without columns.
  int32_t NearestColumn(double X, double Y) const { return FColumns.Nearest(X, Y); }
  // The column at the point: the nearest one inside the outline, else -1.
  int32_t ColumnAt(double X, double Y) const { return Contains(X, Y) ? NearestColumn(X, Y) : -1; }
  // The prepared triangle at the point inside the outline (TriangleOfPoint over the prepared triangles), else -1.
  int32_t TriangleAt(double X, double Y) const;

  // The field's values, as its own getters give them.
  double CellArea(int32_t Column) const;
  double PileArea(int32_t SoilIndex) const;
  double JetDefMod(int32_t SoilIndex) const;
  // The soil index of the layer of the column's borehole at level Z, with the modulus of that soil when asked;
  // -1 without a borehole, a layer or a soil of the geology.
  int32_t SoilIndexAtColumn(int32_t Column, double Z, double* SoilDefMod = nullptr) const;
  // The same read from a borehole itself.
  static int32_t SoilIndexAt(const IPtr<IBorehole>& Borehole, double Z,
                             const std::function<int32_t(const IPtr<ISoil>&)>& SoilIndexOf,
                             double* SoilDefMod = nullptr);

 private:
  // A column's borehole: its top and its layers, Count of them from First on in the layer arrays.
  struct TColumnBorehole {
    bool IsGiven = false;
    double TopZ = 0;
    uint32_t First = 0, Count = 0;
  };

  // Kept so that the addresses IsOf compares stay theirs; read again only for what was not taken.
  IPtr<IJetField> FField;
  IPtr<IResultsJetField> FPrepared;
  bool FIsComplex = false;
  bool FHasOutline = false;
  double FSnap = 0;
  std::vector<common::TLPoint> FOutline;
  common::TNearestPointIndex FColumns;
  common::TTriangleIndex FTriangles;
  std::vector<double> FCellAreas;
  std::vector<double> FPileAreas, FJetDefMods;
  std::vector<TColumnBorehole> FBoreholes;
  // The layers of all the columns' boreholes, column by column: thickness, soil index and its modulus.
  std::vector<double> FLayerLs;
  std::vector<int32_t> FLayerSoilIndices;
  std::vector<double> FLayerSoilDefMods;
  std::function<int32_t(const IPtr<ISoil>&)> FSoilIndexOf;
};

}  // namespace core
