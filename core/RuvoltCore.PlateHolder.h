#pragma once
// Which plate carries a plate that lies inside it. The calculation gives the overlap of plates to the plate
// listed first, so a plate wholly inside a plate before it has no area of its own: the outer plate is solved
// over its place and carries its loads.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Lib.h"

namespace core {

// The index of the first plate before plate PlateIndex whose outline holds that plate's outline; -1 when there
// is none (the plate is covered by several plates together, or is not covered at all).
inline int32_t HoldingPlateIndex(const common::IPtr<IPlateList>& Plates, int32_t PlateIndex) {
  if (!Plates || PlateIndex < 0 || PlateIndex >= Plates->GetCount()) return -1;
  const common::IPtr<IPlate> plate = Plates->GetItem(PlateIndex);
  const common::IPtr<common::IKVPolygonList> own = plate ? plate->GetPolygons() : nullptr;
  if (!own || own->GetCount() == 0 || !own->GetItem(0)) return -1;
  const std::vector<common::TLPoint> ring = common::RingOf(own->GetItem(0));
  for (int32_t p = 0; p < PlateIndex; ++p) {
    const common::IPtr<IPlate> other = Plates->GetItem(p);
    if (!other) continue;
    for (const auto& polygon : other->GetPolygons()->ToArray())
      if (polygon && common::IsPieceInside(ring, common::RingOf(polygon))) return p;
  }
  return -1;
}

// The plate takes the point (X, Y) as the snapped calculation does: inside one of its polygons, on a side, or
// within Snap (the model's snap, which puts such a point onto the side) of a side. The checks ask this, so that a
// pile or a load corner a hair off a side is on the plate for them exactly when it is for the calculation.
inline bool IsPointOnPlate(const common::IPtr<IPlate>& Plate, double X, double Y, double Snap) {
  if (!Plate) return false;
  const double snap = std::isfinite(Snap) && Snap > 0 ? Snap : 0;
  for (const auto& polygon : Plate->GetPolygons()->ToArray())
    if (polygon &&
        common::PlaceOfPoint(common::RingOf(polygon), common::TLPoint::Make(X, Y), 0, snap) != common::ppOutside)
      return true;
  return false;
}

// The note on plate Index when it lies inside another plate and is calculated as part of it (its areas hold no
// iteration of their own); empty for every other plate and while the results are not valid.
inline std::string CoveredPlateNote(const common::IPtr<IResults>& Results, const common::IPtr<IPlateList>& Plates,
                                    int32_t Index) {
  if (!Results || !Results->GetIsValid() || !Plates || Index < 0 || Index >= Plates->GetCount()) return {};
  bool hasArea = false;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const common::IPtr<IResultsArea> area = Results->GetArea(a);
    if (!area || !area->GetGeometry() || area->GetGeometry()->GetPlateIndex() != Index) continue;
    if (area->GetSubDataCount() > 0) return {};
    hasArea = true;
  }
  if (!hasArea) return {};
  const int32_t id = Plates->GetItem(Index)->GetID();
  const int32_t holder = HoldingPlateIndex(Plates, Index);
  if (holder < 0)
    return common::FormatFS("Плита %d перекрыта плитами, стоящими в списке раньше неё, и рассчитана в их составе: "
                            "осадки и давления под ней даны в результатах этих плит.",
                            id);
  const int32_t holderID = Plates->GetItem(holder)->GetID();
  return common::FormatFS("Плита %d лежит внутри плиты %d и рассчитана в её составе: осадки и давления под ней "
                          "даны в результатах плиты %d.",
                          id, holderID, holderID);
}

// The note on plate Index when nothing loads it: it presses on nothing, and its settlement is that of the soil
// its neighbours settle, as the limit of a load that goes to 0. Empty for every other plate (a plate is unloaded
// here when its load, both moments and the pressure at every node of its last iteration are 0) and while the
// results are not valid.
inline std::string UnloadedPlateNote(const common::IPtr<IResults>& Results, const common::IPtr<IPlateList>& Plates,
                                     int32_t Index) {
  if (!Results || !Results->GetIsValid() || !Plates || Index < 0 || Index >= Plates->GetCount() ||
      Index >= Results->GetPlateCount())
    return {};
  const common::IPtr<IResultsPlate> plate = Results->GetPlate(Index);
  const common::IPtr<IResultsPlatePreCalc> pre = plate ? plate->GetPreCalc() : nullptr;
  if (!pre || plate->GetPlateType() == ptFlexible || pre->GetFz0() != 0 || pre->GetMx0() != 0 || pre->GetMy0() != 0)
    return {};
  bool hasData = false;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const common::IPtr<IResultsArea> area = Results->GetArea(a);
    if (!area || !area->GetGeometry() || area->GetGeometry()->GetPlateIndex() != Index) continue;
    if (area->GetSubDataCount() == 0) continue;
    const common::IPtr<IResultsAreaData> data = area->GetData();
    for (int32_t n = 0; n < data->GetNodeCount(); ++n)
      if (data->GetP(n) != 0) return {};
    hasData = hasData || data->GetNodeCount() > 0;
  }
  if (!hasData) return {};
  return common::FormatFS("Плита %d не нагружена и не давит на грунт: она лежит на грунте, осевшем от соседних "
                          "нагрузок, и её осадка — предел осадки при нагрузке, стремящейся к нулю; давления, "
                          "коэффициента постели и сжимаемой толщи у неё нет.",
                          Plates->GetItem(Index)->GetID());
}

}  // namespace core
