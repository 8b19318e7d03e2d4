#include "Unit_JetFieldDefaults.h"

#include <cmath>
#include <vector>

#include "Unit_CreatorEventHandlers.h"

namespace editor {

namespace {

using TPoints = std::vector<common::IPtr<common::IKVPoint>>;

TPoints pointsOf(const common::IPtr<common::IKVPolygon>& Outline) {
  return Outline ? Outline->GetPoints()->ToArray() : TPoints();
}

// The mean of the vertices, taken relative to the first so that site coordinates lose nothing; False for none.
bool middleOf(const TPoints& Points, double& X, double& Y) {
  if (Points.empty()) return false;
  const double x0 = Points[0]->GetX(), y0 = Points[0]->GetY();
  double dx = 0, dy = 0;
  for (const auto& p : Points) {
    dx += p->GetX() - x0;
    dy += p->GetY() - y0;
  }
  X = x0 + dx / double(Points.size());
  Y = y0 + dy / double(Points.size());
  return std::isfinite(X) && std::isfinite(Y);
}

// The plates with a level, and the level they all share (NaN when they differ or there are none).
std::vector<common::IPtr<core::IPlate>> levelledPlates(const common::IPtr<core::IModel>& Model, double& Shared) {
  std::vector<common::IPtr<core::IPlate>> plates;
  for (const auto& plate : Model->GetPlates()->ToArray())
    if (plate && std::isfinite(plate->GetZ())) plates.push_back(plate);
  Shared = plates.empty() ? std::nan("") : plates[0]->GetZ();
  for (const auto& plate : plates)
    if (plate->GetZ() != Shared) Shared = std::nan("");
  return plates;
}

// The ground under an outline: the top of the borehole nearest its middle; without a middle the highest top.
double groundUnder(const common::IPtr<core::IModel>& Model, const TPoints& Points) {
  double x = 0, y = 0;
  if (middleOf(Points, x, y)) return NewBoreholeTop(Model, x, y);
  double top = std::nan("");
  const auto holes = Model->GetGeology()->GetBoreholes();
  for (int32_t i = 0; i < holes->GetCount(); ++i) {
    const auto hole = holes->GetItem(i);
    const double z = hole ? hole->GetPosition()->GetZ() : std::nan("");
    if (std::isfinite(z) && !(z <= top)) top = z;
  }
  return top;
}

// The plate over a field: the one holding the middle of its outline, else one holding a vertex of it.
common::IPtr<core::IPlate> plateOver(const std::vector<common::IPtr<core::IPlate>>& Plates, const TPoints& Points) {
  double cx = 0, cy = 0;
  if (!middleOf(Points, cx, cy)) return {};
  for (const auto& plate : Plates)
    if (plate->IsContainPoint(cx, cy)) return plate;
  for (const auto& p : Points)
    for (const auto& plate : Plates)
      if (plate->IsContainPoint(p->GetX(), p->GetY())) return plate;
  return {};
}

}  // namespace

void ApplyJetFieldDefaults(const common::IPtr<core::IModel>& Model, const common::IPtr<core::IJetField>& Field) {
  if (!Model || !Field) return;
  double shared = 0;
  const auto plates = levelledPlates(Model, shared);
  const TPoints outline = pointsOf(Field->GetField());
  double top = std::nan("");
  if (const auto plate = plateOver(plates, outline))
    top = plate->GetZ();
  else
    top = shared;
  if (!std::isfinite(top)) top = groundUnder(Model, outline);
  if (std::isfinite(top)) Field->SetZTop(top);
  for (int32_t i = 0; i < Field->GetJetSoilCount(); ++i) {
    const auto soil = Field->GetJetSoil(i);
    if (!soil) continue;
    if (std::isnan(soil->GetDiameter())) soil->SetDiameter(DefaultJetDiameter);
    if (std::isnan(soil->GetDefMod())) soil->SetDefMod(DefaultJetDefMod);
  }
}

double NewPlateBase(const common::IPtr<core::IModel>& Model, const common::IPtr<common::IKVPolygon>& Outline) {
  if (!Model) return std::nan("");
  double shared = 0;
  levelledPlates(Model, shared);
  return std::isfinite(shared) ? shared : groundUnder(Model, pointsOf(Outline));
}

}  // namespace editor
