/*
 * Splits a section line into the stretches that lie on plates and picks the plate type that
 * applies. CreateSection takes one polygon at a time: fractionsOf gathers candidate cut points as
 * fractions of the line, they are sorted, and a test at the middle of each stretch decides whether
 * it becomes a piece with the plate's level and thickness. The lists are read afresh at each call,
 * so no result is kept between calls.
 */
#include "RuvoltCore.CalculatedData.PlateData.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace core {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The fractions of the line P1-P2 (length L) at which it enters, leaves or starts inside the polygon.
std::vector<double> fractionsOf(const IPtr<IKVPolygon>& Polygon, double X1, double Y1, double X2, double Y2,
                                double L) {
  // Unsorted and possibly with repeats; the caller sorts. An end inside the polygon counts as a
  // cut, or its stretch would have no bound: a 10 m line that starts inside and leaves at 4 m
  // gives 0 and 0.4.
  std::vector<double> result;
  if (Polygon->IsContainPoint(X1, Y1, 0)) result.push_back(0);
  if (Polygon->IsContainPoint(X2, Y2, 0)) result.push_back(1);
  IPtr<IKVPointList> points = Polygon->GetPoints();
  const IPtr<IKVPointHelper>& helper = PointHelper();
  for (int32_t side = 0; side < points->GetCount(); ++side) {
    int32_t i1 = -1, i2 = -1;
    helper->GetPointIndicesByLineIndex(points, side, i1, i2);
    IPtr<IKVPoint> a = points->GetItem(i1), b = points->GetItem(i2);
    IPtr<IKVPoint> c = helper->GetCross(X1, Y1, X2, Y2, a->GetX(), a->GetY(), b->GetX(), b->GetY(), false, false, 0);
    // The distance is measured from the first point, so L must be above zero; CreateSection
    // handles shorter lines before it calls this.
    if (c) result.push_back(std::hypot(c->GetX() - X1, c->GetY() - Y1) / L);
  }
  return result;
}

}  // namespace

IPtr<ISectionPlate> TSectionPlate::CreateEmpty() { return Make<TSectionPlate>(NaN, NaN, NaN, NaN); }

IPtr<ISectionPlate> TSectionPlateList::CreateNew(double T1, double T2, double Z, double T) {
  return Make<TSectionPlate>(T1, T2, Z, T);
}

IPtr<ISectionPlate> TSectionPlateList::AddNew(double T1, double T2, double Z, double T) {
  IPtr<ISectionPlate> piece = CreateNew(T1, T2, Z, T);
  Add(piece);
  return piece;
}

IPtr<ISectionPlateList> TSectionPlateList::Clone() {
  IPtr<ISectionPlateList> clone = Make<TSectionPlateList>();
  clone->AddRange(ToArray());
  return clone;
}

IPtr<ISectionPlateList> TPlateData::CreateSection(double X1, double Y1, double X2, double Y2) {
  IPtr<ISectionPlateList> result = Make<TSectionPlateList>();
  const double L = std::hypot(X2 - X1, Y2 - Y1);
  for (int32_t p = 0; p < FPlateList->GetCount(); ++p) {
    IPtr<IPlate> plate = FPlateList->GetItem(p);
    if (!plate) continue;
    // Written as a negation so that a NaN length also lands here, before anything is divided by L.
    if (!(L > 0) || IsSamePoint(TLPoint::Make(X1, Y1), TLPoint::Make(X2, Y2))) {
      if (plate->IsContainPoint(X1, Y1)) result->AddNew(0, 1, plate->GetZ(), plate->GetThickness());
      continue;
    }
    IPtr<IKVPolygonList> polygons = plate->GetPolygons();
    for (int32_t k = 0; k < polygons->GetCount(); ++k) {
      IPtr<IKVPolygon> polygon = polygons->GetItem(k);
      if (!polygon) continue;
      const std::vector<double> fractions =
          TFloatHelper::Sort(fractionsOf(polygon, X1, Y1, X2, Y2, L), true);
      for (size_t i = 1; i < fractions.size(); ++i) {
        const double a = fractions[i - 1], b = fractions[i];
        // Equal neighbours (a vertex or an end on the outline met twice) bound no stretch: a line that only
        // touches a plate gives no piece.
        if (TFloatHelper::SameValue(a, b)) continue;
        // Neighbouring cuts may enclose a gap, so the middle decides. Across a U-shaped plate with
        // cuts at 0.2, 0.4, 0.6 and 0.8, the middles 0.3 and 0.7 lie inside and give pieces, while
        // 0.5 lies in the gap and is dropped.
        const double m = (a + b) / 2;
        if (polygon->IsContainPoint(X1 + m * (X2 - X1), Y1 + m * (Y2 - Y1), 0))
          result->AddNew(a, b, plate->GetZ(), plate->GetThickness());
      }
    }
  }
  // An empty list, not null, when the line meets no plate.
  return result;
}

IPtr<ISectionPlateList> TPlateData::CreateSection(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2) {
  if (!Point1 || !Point2) throw ECEUnassignedInterface("IKVPoint");
  return CreateSection(Point1->GetX(), Point1->GetY(), Point2->GetX(), Point2->GetY());
}

// Index -1 gives the flexible type even when the settings impose one type for all. That common
// type comes before the plate's own, so the index must name an existing plate when it is off.
TPlateType TPlateData::GetPlateType(int32_t PlateIndex) {
  if (PlateIndex == -1) return ptFlexible;
  if (FSettingsPlate->GetIsOneTypeForAll()) return FSettingsPlate->GetPlateType();
  return FPlateList->GetItem(PlateIndex)->GetPlateType();
}

}  // namespace core
