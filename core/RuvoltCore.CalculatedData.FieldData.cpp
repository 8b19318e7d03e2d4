/*
 * Turns a level Z into a depth below a borehole's top and reads what is held at that depth. The
 * stress query takes the top level from the area's borehole and the stress from the summation
 * table of the same node. The two modulus queries share one helper and differ only in which of the
 * node's boreholes they hand it.
 */
#include "RuvoltCore.CalculatedData.FieldData.h"

#include <algorithm>
#include <cmath>

#include "Common.Helper.Float.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

using common::IPtr;
using common::Supports;
using common::TFloatHelper;

TFieldData::TFieldData(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults)
    : FModel(AModel), FResults(AResults) {}

double TFieldData::GetSzpAt(int32_t AreaIndex, int32_t PointIndex, double Z) {
  if (!FResults || !FResults->GetIsValid()) return 0;
  const IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  const IPtr<IResultsGeology> geology = area->GetGeology();
  const IPtr<IBorehole> borehole = geology ? geology->GetBorehole(PointIndex) : nullptr;
  if (!borehole) return 0;
  // A NaN level or top level makes h NaN, and the check below ends the query before the table is
  // searched with it.
  const double h = TopZOf(*borehole) - Z;
  if (std::isnan(h)) return 0;
  const IPtr<IResultsSoil> soil = area->GetSoil();
  const auto node = Supports<IResultsSoilNodeLayerwiseSummationEditable>(soil ? soil->GetSoilNode(PointIndex)
                                                                               : nullptr);
  if (!node) return 0;
  const IPtr<ILayerwiseSummationLayerList> layers = node->GetLayerList();
  const int32_t index = layers->GetIndexByH(h);
  if (index < 0) return 0;
  const IPtr<ILayerwiseSummationLayer> layer = layers->GetItem(index);
  if (!layer) return 0;
  const double h1 = layer->GetH1(), h2 = layer->GetH2();
  // The table answers its last sub-layer for depths below it: there is no stress to tell there.
  if (!TFloatHelper::SmartInRange(h, h1, h2, true, 0)) return 0;
  // A sub-layer without thickness would make the division below one by zero, so its first stress
  // stands for it.
  if (TFloatHelper::SameValue(h1, h2)) return layer->GetSzp1();
  // A depth within the tolerance of a bound stays at that bound rather than reaching past it.
  const double t = std::clamp((h - h1) / (h2 - h1), 0.0, 1.0);
  // With bounds 2 and 4, stresses 100 and 80 and h = 2.5, t is 0.25 and the result 95.
  return layer->GetSzp1() + (layer->GetSzp2() - layer->GetSzp1()) * t;
}

double TFieldData::GetDefMod0At(int32_t AreaIndex, int32_t PointIndex, double Z) {
  if (!FResults || !FResults->GetIsValid()) return 0;
  const IPtr<IResultsGeology> geology = FResults->GetArea(AreaIndex)->GetGeology();
  return geology ? DefModAt(geology->GetInitBorehole(PointIndex), Z) : 0;
}

double TFieldData::GetDefModEffAt(int32_t AreaIndex, int32_t PointIndex, double Z) {
  if (!FResults || !FResults->GetIsValid()) return 0;
  const IPtr<IResultsGeology> geology = FResults->GetArea(AreaIndex)->GetGeology();
  return geology ? DefModAt(geology->GetBorehole(PointIndex), Z) : 0;
}

double TFieldData::DefModAt(const IPtr<IBorehole>& Borehole, double Z) {
  const auto calculator = Supports<IBoreholeCalculator>(Borehole);
  if (!calculator) return 0;
  const double h = TopZOf(*calculator) - Z;
  if (std::isnan(h)) return 0;
  // Both bounds are the same depth, so the average is that of a single level.
  return calculator->GetAvgEByH(h, h);
}

}  // namespace core
