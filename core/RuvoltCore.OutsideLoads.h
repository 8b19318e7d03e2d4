// What becomes of the loads that act outside every plate, said the same way by the program and by RuvoltCalc.
// The loads stage puts them on the ground: a point or linear load off every plate into the outer load, an area
// load (and a linear load lying in it) onto a calculation area of its own. They settle the ground and press on
// the soil under the plates, but no plate carries them. The soil stresses take no tension and a point of the
// ground no moment, so what pulls upwards there, and the moments of such loads, are left out.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "RuvoltCore.Lib.h"

namespace core {

struct TOutsideLoadParts {
  double Upward = 0;       // N, not below 0: the force of the loads off every plate that pull upwards
  int32_t WithMoments = 0;  // loads (or pieces of them) off every plate with a moment that is not zero
};

namespace outside_loads_detail {

inline void addForce(TOutsideLoadParts& Parts, double Force) {
  if (std::isfinite(Force) && Force < 0) Parts.Upward -= Force;
}

inline bool hasMoment(const common::IPtr<IPointLoad>& Load) {
  return Load && (Load->GetMomentX() != 0 || Load->GetMomentY() != 0);
}

inline void addLoads(TOutsideLoadParts& Parts, const common::IPtr<IResultsSimpleLoad>& Loads) {
  if (!Loads) return;
  for (int32_t i = 0; i < Loads->GetPointLoadCount(); ++i) {
    const common::IPtr<IPointLoad> load = Loads->GetPointLoad(i);
    if (!load) continue;
    addForce(Parts, load->GetForceZ());
    if (hasMoment(load)) ++Parts.WithMoments;
  }
  for (int32_t i = 0; i < Loads->GetLinearLoadCount(); ++i) {
    const common::IPtr<ILinearLoad> load = Loads->GetLinearLoad(i);
    if (!load || !load->GetLoadNode1() || !load->GetLoadNode2()) continue;
    addForce(Parts, (load->GetLoadNode1()->GetForceZ() + load->GetLoadNode2()->GetForceZ()) / 2 * load->GetLength());
    if (hasMoment(load->GetLoadNode1()) || hasMoment(load->GetLoadNode2())) ++Parts.WithMoments;
  }
  for (int32_t i = 0; i < Loads->GetAreaLoadCount(); ++i) {
    const common::IPtr<IAreaLoad> load = Loads->GetAreaLoad(i);
    if (load && load->GetPolygon()) addForce(Parts, load->GetValue() * std::fabs(load->GetPolygon()->GetArea()));
  }
}

}  // namespace outside_loads_detail

// The parts of the loads outside every plate that the calculation leaves out, as the loads stage placed them:
// the outer load and the simple loads of the areas outside every plate.
inline TOutsideLoadParts OutsideLoadPartsOf(const common::IPtr<IResults>& Results) {
  TOutsideLoadParts parts;
  if (!Results) return parts;
  outside_loads_detail::addLoads(parts, Results->GetOuterLoad());
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const common::IPtr<IResultsArea> area = Results->GetArea(a);
    const common::IPtr<IResultsGeometry> geometry = area ? area->GetGeometry() : nullptr;
    if (geometry && geometry->GetPlateIndex() == -1) outside_loads_detail::addLoads(parts, area->GetSimpleLoad());
  }
  return parts;
}

// The lines that tell the user about the loads outside every plate: Outside is the vertical force no plate
// carries and Total the force of all loads, N; Tolerance the force below which a part is not worth a word.
inline std::vector<std::string> OutsideLoadTexts(double Outside, double Total, const TOutsideLoadParts& Parts,
                                                 double Tolerance) {
  std::vector<std::string> lines;
  const bool hasUpward = Parts.Upward > Tolerance;
  // The ground takes what presses down; the upward part is named on a line of its own. The plates carry more
  // than was given only by what the overlay's snap moved onto them (the loads stage stops a run where they carry
  // more): that is no load outside.
  const double onGround = Outside + (hasUpward ? Parts.Upward : 0);
  if (onGround > Tolerance)
    lines.push_back(fmt::format("Нагрузки вне плит (передаются на грунт, а не на плиты): {:.1f} кН из {:.1f} кН.",
                                onGround / 1e3, Total / 1e3));
  if (hasUpward)
    lines.push_back(fmt::format("Нагрузки вне плит, направленные вверх (в расчете не учтены): {:.1f} кН.",
                                Parts.Upward / 1e3));
  if (Parts.WithMoments > 0)
    lines.push_back("Моменты нагрузок вне плит (в расчете не учтены).");
  return lines;
}

}  // namespace core
