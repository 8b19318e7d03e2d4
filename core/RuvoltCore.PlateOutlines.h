// Whether a plate's outline survives the overlay that builds the plate: shared by the project file's loader and
// the settings form, so that a tolerance the form takes never makes a saved project fail to open.
#pragma once

#include <string>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.Classes.h"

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

}  // namespace core
