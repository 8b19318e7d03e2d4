// Whether a plate's outline survives the overlay that builds the plate: shared by the project file's loader and
// the settings form, so that a tolerance the form takes never makes a saved project fail to open.
#pragma once

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Classes.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Settings.Ranges.h"

namespace core {

// The overlays merge points equal within Eps: an outline narrower than that folds into a line or a point and
// leaves no piece. Overlaid alone, a sound outline keeps at least half its area (merging moves its sides by no
// more than Eps).
inline bool IsOutlineKeptByOverlay(const common::IPtr<common::IKVPolygon>& Outline, double Eps) {
  const auto alone = common::Make<common::TKVPolygonList>();
  alone->Add(Outline->Clone(nullptr, true));
  double kept = 0;
  if (const auto pieces = common::PolygonHelper()->CrossPolygons(alone, nullptr, Eps))
    for (const auto& piece : pieces->ToArray())
      if (piece) kept += piece->GetArea();
  return kept > 0 && kept >= 0.5 * Outline->GetArea();
}

// The refusal of an outline that would fold: PlateName as "плита 2", Polygon counted from 1.
inline std::string FoldedOutlineText(const std::string& PlateName, size_t Polygon, const std::string& EpsText) {
  return fmt::format("{}: многоугольник {} уже допуска совмещения точек CrossPolygonsEps = {} м: при построении "
                     "плиты он стянулся бы в линию или точку",
                     PlateName, Polygon, EpsText);
}

// What the overlays' tolerance Eps would break in the model, in words, or empty: a plate's outline that folds,
// or a side carrying a boundary condition whose ends merge (the condition would come off its plate, and the
// project would be saved with it detached). Shared by the settings form and the settings' own setter.
inline std::string SnapFault(IModel& Model, double Eps) {
  const double eps = PlateBuildingEps(Eps);
  const std::vector<IPtr<IPlate>> plates = Model.GetPlates()->ToArray();
  for (const auto& plate : plates) {
    if (!plate) continue;
    const auto outlines = plate->GetPolygons()->ToArray();
    for (size_t k = 0; k < outlines.size(); ++k)
      if (outlines[k] && !IsOutlineKeptByOverlay(outlines[k], eps))
        return FoldedOutlineText(fmt::format("плита {}", plate->GetID()), k + 1, fmt::format("{:g}", Eps));
  }
  const auto conditions = Model.GetBoundaryConditions();
  const auto lines = conditions ? conditions->GetLines()->ToArray() : std::vector<IPtr<IBoundaryConditionLine>>{};
  for (const auto& line : lines) {
    if (!line || line->GetPlateIndex() < 0 || size_t(line->GetPlateIndex()) >= plates.size()) continue;
    const IPtr<IPlate>& plate = plates[size_t(line->GetPlateIndex())];
    const auto polygons = plate ? plate->GetPolygons() : nullptr;
    if (!polygons || line->GetPolygonIndex() < 0 || line->GetPolygonIndex() >= polygons->GetCount()) continue;
    const auto points = polygons->GetItem(line->GetPolygonIndex())->GetPoints();
    const int32_t i = line->GetPoint1Index(), j = line->GetPoint2Index();
    if (i < 0 || j < 0 || i >= points->GetCount() || j >= points->GetCount()) continue;
    const auto a = points->GetItem(i), b = points->GetItem(j);
    // The rebuild merges points equal within the tolerance along both axes (the saver's rule for a side).
    if (common::TFloatHelper::SameValue(a->GetX(), b->GetX(), eps) &&
        common::TFloatHelper::SameValue(a->GetY(), b->GetY(), eps))
      return fmt::format("граничное условие {}: сторона плиты {} между вершинами {} и {} многоугольника {} не "
                         "длиннее допуска совмещения точек CrossPolygonsEps = {:g} м: условие отделилось бы от "
                         "плиты; для этой стороны допуск должен быть меньше {:.3g} м",
                         line->GetID(), plate->GetID(), i + 1, j + 1, line->GetPolygonIndex() + 1, Eps,
                         std::fmax(std::fabs(a->GetX() - b->GetX()), std::fabs(a->GetY() - b->GetY())));
  }
  return {};
}

}  // namespace core
