#pragma once
// Which plate carries a plate that lies inside it. The calculation gives the overlap of plates to the plate
// listed first, so a plate wholly inside a plate before it has no area of its own: the outer plate is solved
// over its place and carries its loads.

#include <cstdint>
#include <vector>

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

}  // namespace core
