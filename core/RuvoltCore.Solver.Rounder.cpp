#include "RuvoltCore.Solver.Rounder.h"

#include <algorithm>

#include "Common.Geometry.Classes.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace core {

namespace {

// The largest digit count that the rounding can take.
constexpr int32_t MaxDigits = 20;

// The polygon's vertices rounded in place; a vertex equal to its predecessor after rounding goes.
void roundOutline(const IPtr<IKVPolygon>& Polygon, int32_t Digits) {
  if (Polygon) PointHelper()->RoundPolygonSource(Polygon->GetPoints(), Digits, true);
}

// One point rounded by the same rule, through a list of that point alone (made without a notifier, so the
// list itself adds no events and gives the point no ID).
void roundPoint(const IPtr<IKVPoint>& Point, int32_t Digits) {
  if (!Point) return;
  IPtr<IKVPointList> list = Make<TKVPointList>();
  list->Add(Point);
  PointHelper()->RoundPolygonSource(list, Digits);
}

}  // namespace

int32_t TSolverRounder::GetDigits() { return std::max(FSettings->GetCalc()->GetRoundValuesDigits(), 0); }

bool TSolverRounder::RoundModel(const IPtr<IModel>& Model) {
  if (!FSettings->GetCalc()->GetIsRoundValues()) return false;
  const int32_t digits = GetDigits();
  // Checked here, so that a failed rounding never leaves the model half rounded.
  if (digits > MaxDigits) throw ECEInvalidValue("TSolverRounder.RoundModel: Digits <= 20");
  if (!Model) throw ECEInvalidValue("TSolverRounder.RoundModel: Model <> nil");

  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    if (!plate) continue;
    const IPtr<IKVPolygonList> polygons = plate->GetPolygons();
    for (int32_t j = 0; j < polygons->GetCount(); ++j) roundOutline(polygons->GetItem(j), digits);
  }

  const IPtr<ILoadCollection> loads = Model->GetLoads();
  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray())
    if (load) roundPoint(load->GetPoint(), digits);
  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray())
    if (load) {
      roundPoint(load->GetLoadNode1()->GetPoint(), digits);
      roundPoint(load->GetLoadNode2()->GetPoint(), digits);
    }
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray())
    if (load) roundOutline(load->GetPolygon(), digits);
  return true;
}

}  // namespace core
