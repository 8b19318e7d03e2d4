#include "Unit_JetFieldDefaults.h"

#include <cmath>
#include <vector>

namespace editor {

namespace {

// The plate over a field: the one holding the middle of its outline, else one holding a vertex of it.
common::IPtr<core::IPlate> plateOver(const std::vector<common::IPtr<core::IPlate>>& Plates,
                                     const common::IPtr<common::IKVPolygon>& Outline) {
  const auto points = Outline ? Outline->GetPoints()->ToArray() : std::vector<common::IPtr<common::IKVPoint>>();
  if (points.empty()) return {};
  // The mean of the vertices, taken relative to the first so that site coordinates lose nothing.
  const double x0 = points[0]->GetX(), y0 = points[0]->GetY();
  double dx = 0, dy = 0;
  for (const auto& p : points) {
    dx += p->GetX() - x0;
    dy += p->GetY() - y0;
  }
  const double cx = x0 + dx / double(points.size()), cy = y0 + dy / double(points.size());
  for (const auto& plate : Plates)
    if (plate->IsContainPoint(cx, cy)) return plate;
  for (const auto& p : points)
    for (const auto& plate : Plates)
      if (plate->IsContainPoint(p->GetX(), p->GetY())) return plate;
  return {};
}

}  // namespace

void ApplyJetFieldDefaults(const common::IPtr<core::IModel>& Model, const common::IPtr<core::IJetField>& Field) {
  if (!Model || !Field) return;
  std::vector<common::IPtr<core::IPlate>> plates;
  for (const auto& plate : Model->GetPlates()->ToArray())
    if (plate && std::isfinite(plate->GetZ())) plates.push_back(plate);
  double top = std::nan("");
  if (const auto plate = plateOver(plates, Field->GetField())) {
    top = plate->GetZ();
  } else if (!plates.empty()) {
    top = plates[0]->GetZ();
    for (const auto& plate : plates)
      if (plate->GetZ() != top) top = std::nan("");
  }
  if (std::isfinite(top)) Field->SetZTop(top);
  for (int32_t i = 0; i < Field->GetJetSoilCount(); ++i) {
    const auto soil = Field->GetJetSoil(i);
    if (!soil) continue;
    if (std::isnan(soil->GetDiameter())) soil->SetDiameter(DefaultJetDiameter);
    if (std::isnan(soil->GetDefMod())) soil->SetDefMod(DefaultJetDefMod);
  }
}

}  // namespace editor
