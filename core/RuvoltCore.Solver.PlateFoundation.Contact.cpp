#include "RuvoltCore.Solver.PlateFoundation.Contact.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Common.Geometry.Hull.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Solver.Checks.h"

namespace core {

namespace {

// The band of settlements within which a node keeps its state, as a share of the plate's largest settlement:
// the rounding of the solve, far below anything the plate's tilt shows.
constexpr double cContactBand = 1e-9;

using common::TLPoint;

}  // namespace

TContactSet::TStep TContactSet::Update(const std::vector<double>& Settlements) {
  double largest = 0;
  for (double s : Settlements)
    if (std::isfinite(s)) largest = std::max(largest, std::fabs(s));
  const double band = cContactBand * largest;
  std::vector<char> next = FReleased;
  for (size_t n = 0; n < next.size() && n < Settlements.size(); ++n) {
    const double s = Settlements[n];
    if (!std::isfinite(s)) continue;
    if (next[n] && s > band) next[n] = 0;
    if (!next[n] && s < -band) next[n] = 1;
  }
  FChanged.clear();
  for (size_t n = 0; n < next.size(); ++n)
    if (next[n] != FReleased[n]) FChanged.push_back(n);
  if (next == FReleased) return csSettled;
  const bool isSeen = std::find(FSeen.begin(), FSeen.end(), next) != FSeen.end();
  FSeen.push_back(std::move(FReleased));
  FReleased = std::move(next);
  ++FSteps;
  if (isSeen) return csCycled;
  return FSteps >= cMaxContactSteps ? csLimit : csChanged;
}

size_t TContactSet::ReleasedCount() const { return size_t(std::count(FReleased.begin(), FReleased.end(), 1)); }

void CheckLoadCanBeCarriedInContact(const std::array<double, 3>& Load, double Xc, double Yc,
                                    const std::vector<TLPoint>& Nodes, const std::string& AreaName) {
  const double fz = Load[0];
  // Without a centroid or a whole load there is no resultant to place; the release loop still guards the rest.
  if (!std::all_of(Load.begin(), Load.end(), [](double v) { return std::isfinite(v); }) || !std::isfinite(Xc) ||
      !std::isfinite(Yc))
    return;
  if (!(fz > 0))
    throw ECalcBalance(fmt::format("Нагрузка {} не прижимает плиту к грунту (равнодействующая {:.1f} кН), а грунт не "
                                   "воспринимает растяжения: равновесия нет. Расчёт остановлен.",
                                   AreaName, fz / 1e3),
                       fmt::format("CheckLoadCanBeCarriedInContact: load ({}, {}, {})", Load[0], Load[1], Load[2]));
  // Relative to the centroid, where the resultant lies at (My / Fz, −Mx / Fz).
  std::vector<common::TPoint2D> points;
  points.reserve(Nodes.size());
  for (const TLPoint& p : Nodes) points.push_back(common::TPoint2D::Make(p.X - Xc, p.Y - Yc));
  const TLPoint at = TLPoint::Make(Load[2] / fz, -Load[1] / fz);
  const double scale = common::GeoScaleOf(Nodes);
  std::vector<TLPoint> hull;
  for (const int32_t i : common::ConvexHullCorners(points, scale))
    hull.push_back(TLPoint::Make(points[size_t(i)].X, points[size_t(i)].Y));
  // Strictly inside the nodes' hull: on its boundary the plate cannot hold the load either.
  if (common::PlaceOfPoint(hull, at, scale) == common::ppInside) return;
  throw ECalcBalance(
      fmt::format("Равнодействующая нагрузки {} ({:.1f} кН) приложена вне плиты, в точке ({:.2f}; {:.2f}) м: "
                  "плита, опертая на грунт, который не воспринимает растяжения, не может её уравновесить. "
                  "Расчёт остановлен.",
                  AreaName, fz / 1e3, Xc + at.X, Yc + at.Y),
      fmt::format("CheckLoadCanBeCarriedInContact: load ({}, {}, {}), centroid ({}, {})", Load[0], Load[1], Load[2],
                  Xc, Yc));
}

void ThrowContactNotSettled(TContactSet::TStep Step, int32_t Steps, const std::string& AreaName) {
  const std::string why =
      Step == TContactSet::csCycled
          ? fmt::format("после {} шагов набор оторвавшихся узлов повторяет один из прежних", Steps)
      : Step == TContactSet::csTooSmall
          ? fmt::format("после {} шагов прижатые узлы лежат на одной линии и не удерживают плиту", Steps)
          : fmt::format("набор оторвавшихся узлов меняется и после {} шагов", Steps);
  throw ECalcBalance(fmt::format("Область контакта {} с грунтом не установилась: {}. Расчёт остановлен.", AreaName, why),
                     fmt::format("ThrowContactNotSettled: step {}, steps {}", int(Step), Steps));
}

}  // namespace core
