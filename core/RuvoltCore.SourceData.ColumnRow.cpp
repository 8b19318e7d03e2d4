/*
 * Fits a straight row to column centres and measures its width and how far a plate reaches to its
 * sides. ColumnRowOf comes first, as it sets the origin, direction and extents. ReachOfPlate then
 * measures an outline from the middle of that band, and FieldShare turns the width into a share
 * from 0 to 1.
 */
#include "RuvoltCore.SourceData.ColumnRow.h"

#include <algorithm>
#include <cmath>

#include "RuvoltCore.Lib.h"

namespace core {

using common::TLPoint;
using common::TPoint2D;

// With Tolerance 2 and Diameter 0.5, a Width up to 2 gives 0, 2.25 gives 0.5, and 2.5 or more
// gives 1.
double TColumnRow::FieldShare() const { return std::clamp((Width - Tolerance) / Diameter, 0.0, 1.0); }

void TColumnRow::ReachOfPlate(const std::vector<TPoint2D>& Outline) {
  const double middle = (AcrossMin + AcrossMax) / 2;
  PlateReach = 0;
  for (const TPoint2D& p : Outline) {
    const double dx = p.X - Origin.X, dy = p.Y - Origin.Y;
    if (const double across = dx * Direction.Y - dy * Direction.X; std::isfinite(across))
      PlateReach = std::fmax(PlateReach, std::fabs(across - middle));
  }
}

void TColumnRow::ReachOfPlate(IPlate& Plate) {
  std::vector<TPoint2D> outline;
  if (const IPtr<common::IKVPointList> points = Plate.GetAllPoints())
    for (int32_t i = 0; i < points->GetCount(); ++i)
      if (const IPtr<common::IKVPoint> p = points->GetItem(i); p && p->IsValid())
        outline.push_back(TPoint2D::Make(p->GetX(), p->GetY()));
  ReachOfPlate(outline);
}

TColumnRow ColumnRowOf(const std::vector<TPoint2D>& Centres, double Diameter) {
  TColumnRow row;
  if (Centres.empty()) return row;
  const TPoint2D origin = Centres.front();
  row.Origin = origin;
  const auto farthestFrom = [&](const TPoint2D& From) {
    size_t best = 0;
    double bestLength = -1;
    for (size_t i = 0; i < Centres.size(); ++i)
      if (const double l = (Centres[i] - From).Length(); l > bestLength) bestLength = l, best = i;
    return best;
  };
  // Two sweeps find the ends of a straight row without comparing all pairs: the centre farthest
  // from the first, then the one farthest from that.
  const TPoint2D a = Centres[farthestFrom(origin)], b = Centres[farthestFrom(a)];
  TPoint2D v = b - a;
  if (v.Length() > 0) {
    for (const TPoint2D& p : Centres)
      if (const TPoint2D w = p - origin; w.Length() > 0) {
        // Centres at X = 0, 4, 8 give v = (-8, 0), whose product with the step to 4 is -32, so v
        // is turned to follow the listed order.
        if (v * w < 0) v = v * -1.0;
        break;
      }
    row.Direction = TLPoint::Make(v.X / v.Length(), v.Y / v.Length());
  }
  for (size_t i = 0; i < Centres.size(); ++i) {
    const double dx = Centres[i].X - origin.X, dy = Centres[i].Y - origin.Y;
    const double along = dx * row.Direction.X + dy * row.Direction.Y;
    const double across = dx * row.Direction.Y - dy * row.Direction.X;
    if (along < row.AlongMin) row.AlongMin = along, row.First = i;
    if (along > row.AlongMax) row.AlongMax = along, row.Last = i;
    row.AcrossMin = std::fmin(row.AcrossMin, across);
    row.AcrossMax = std::fmax(row.AcrossMax, across);
  }
  row.Width = row.AcrossMax - row.AcrossMin;
  if (Centres.size() > 1) row.Spacing = (row.AlongMax - row.AlongMin) / double(Centres.size() - 1);
  // FieldShare divides by this, so a zero, negative or non-finite diameter becomes 1.
  row.Diameter = std::isfinite(Diameter) && Diameter > 1e-12 ? Diameter : 1.0;
  row.Tolerance = std::max(row.Diameter, row.Spacing / 2);
  return row;
}

}  // namespace core
