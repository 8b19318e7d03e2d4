#include "RuvoltCore.Solver.LoadBalance.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Solver.Checks.h"

namespace core {

using common::TLPoint;

namespace {

double cross(double Ax, double Ay, double Bx, double By) { return Ax * By - Ay * Bx; }

double signedArea(const std::vector<TLPoint>& Ring) {
  double sum = 0;
  const TLPoint o = Ring[0];
  for (size_t k = 1; k + 1 < Ring.size(); ++k)
    sum += cross(Ring[k].X - o.X, Ring[k].Y - o.Y, Ring[k + 1].X - o.X, Ring[k + 1].Y - o.Y);
  return sum / 2;
}

// The ring counter-clockwise, in the frame of Origin.
std::vector<TLPoint> localCounterClockwise(const std::vector<TLPoint>& Ring, const TLPoint& Origin) {
  std::vector<TLPoint> result;
  result.reserve(Ring.size());
  for (const TLPoint& p : Ring) result.push_back(TLPoint::Make(p.X - Origin.X, p.Y - Origin.Y));
  if (result.size() >= 3 && signedArea(result) < 0) std::reverse(result.begin(), result.end());
  return result;
}

// The parameters along A–B (0 at A, 1 at B) where the sides of Ring cross it or its vertices lie on it, with
// both ends; sorted.
std::vector<double> cutsAlong(const TLPoint& A, const TLPoint& B, const std::vector<TLPoint>& Ring, double Scale) {
  std::vector<double> ts{0.0, 1.0};
  const double ux = B.X - A.X, uy = B.Y - A.Y, length2 = ux * ux + uy * uy;
  if (!(length2 > 0)) return ts;
  const size_t n = Ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TLPoint& c = Ring[k];
    const TLPoint& d = Ring[(k + 1) % n];
    if (common::IsPointOnSegment(c, A, B, Scale)) ts.push_back(((c.X - A.X) * ux + (c.Y - A.Y) * uy) / length2);
    const double vx = d.X - c.X, vy = d.Y - c.Y;
    const double denominator = cross(ux, uy, vx, vy);
    if (denominator == 0) continue;
    const double t = cross(c.X - A.X, c.Y - A.Y, vx, vy) / denominator;
    const double s = cross(c.X - A.X, c.Y - A.Y, ux, uy) / denominator;
    if (t > 0 && t < 1 && s >= 0 && s <= 1) ts.push_back(t);
  }
  for (double& t : ts) t = std::clamp(t, 0.0, 1.0);
  std::sort(ts.begin(), ts.end());
  return ts;
}

// The side of Ring that P lies on, running the same way as A–B; false when none does.
bool hasSideAlong(const std::vector<TLPoint>& Ring, const TLPoint& P, const TLPoint& A, const TLPoint& B,
                  double Scale) {
  const size_t n = Ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TLPoint& c = Ring[k];
    const TLPoint& d = Ring[(k + 1) % n];
    if (!common::IsPointOnSegment(P, c, d, Scale)) continue;
    if ((d.X - c.X) * (B.X - A.X) + (d.Y - c.Y) * (B.Y - A.Y) > 0) return true;
  }
  return false;
}

// Adds the boundary integrals of the pieces of Ring's sides that belong to the common part with Other.
void addSidesIn(const std::vector<TLPoint>& Ring, const std::vector<TLPoint>& Other, bool IsSharedSideCounted,
                double Scale, double& Area, double& Sx, double& Sy) {
  const size_t n = Ring.size();
  for (size_t k = 0; k < n; ++k) {
    const TLPoint& a = Ring[k];
    const TLPoint& b = Ring[(k + 1) % n];
    const std::vector<double> ts = cutsAlong(a, b, Other, Scale);
    for (size_t j = 0; j + 1 < ts.size(); ++j) {
      if (!(ts[j + 1] > ts[j])) continue;
      const auto at = [&](double t) { return TLPoint::Make(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)); };
      const TLPoint p = at(ts[j]), q = at(ts[j + 1]), m = at((ts[j] + ts[j + 1]) / 2);
      const common::TPointPlace place = common::PlaceOfPoint(Other, m, Scale);
      const bool isIn = place == common::ppInside ||
                        (place == common::ppBoundary && IsSharedSideCounted && hasSideAlong(Other, m, a, b, Scale));
      if (!isIn) continue;
      Area += cross(p.X, p.Y, q.X, q.Y) / 2;
      Sy += (q.Y - p.Y) * (p.X * p.X + p.X * q.X + q.X * q.X) / 6;
      Sx -= (q.X - p.X) * (p.Y * p.Y + p.Y * q.Y + q.Y * q.Y) / 6;
    }
  }
}

std::vector<std::vector<TLPoint>> ringsOf(const IPtr<IPlate>& Plate) {
  std::vector<std::vector<TLPoint>> result;
  if (!Plate) return result;
  for (const IPtr<common::IKVPolygon>& polygon : Plate->GetPolygons()->ToArray())
    if (polygon) result.push_back(common::RingOf(polygon));
  return result;
}

bool isOnRings(const std::vector<std::vector<TLPoint>>& Rings, const TLPoint& P, double Scale) {
  return std::any_of(Rings.begin(), Rings.end(),
                     [&](const std::vector<TLPoint>& r) { return common::PlaceOfPoint(r, P, Scale) != common::ppOutside; });
}

}  // namespace

TPlateOutlines::TPlateOutlines(const IPtr<IModel>& Model) {
  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    Rings.push_back(ringsOf(plates->GetItem(i)));
    for (const auto& ring : Rings.back()) Scale = std::fmax(Scale, common::GeoScaleOf(ring));
  }
}

double TPlateOutlines::ShareAt(int32_t Index, const TLPoint& P) const {
  if (!isOnRings(Rings[size_t(Index)], P, Scale)) return 0;
  int32_t count = 0;
  for (const auto& rings : Rings) count += isOnRings(rings, P, Scale) ? 1 : 0;
  return count > 0 ? 1.0 / count : 0;
}

void CommonPartOfRings(const std::vector<TLPoint>& A, const std::vector<TLPoint>& B, const TLPoint& Origin,
                       double& Area, double& Sx, double& Sy) {
  Area = Sx = Sy = 0;
  if (A.size() < 3 || B.size() < 3) return;
  const double scale = std::fmax(common::GeoScaleOf(A), common::GeoScaleOf(B));
  const std::vector<TLPoint> a = localCounterClockwise(A, Origin), b = localCounterClockwise(B, Origin);
  addSidesIn(a, b, true, scale, Area, Sx, Sy);
  addSidesIn(b, a, false, scale, Area, Sx, Sy);
}

TLoadResultant SourceLoadsOnPlate(const IPtr<IModel>& Model, const TPlateOutlines& Outlines, int32_t PlateIndex,
                                  double Xc, double Yc) {
  TLoadResultant r;
  const IPtr<IPlateList> plates = Model->GetPlates();
  if (PlateIndex < 0 || PlateIndex >= plates->GetCount() || size_t(PlateIndex) >= Outlines.Rings.size()) return r;
  const TPlateOutlines& rings = Outlines;
  const IPtr<ILoadCollection> loads = Model->GetLoads();
  double size = 0;
  for (const auto& ring : rings.Rings[size_t(PlateIndex)]) {
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const TLPoint& p : ring) x1 = std::fmin(x1, p.X), y1 = std::fmin(y1, p.Y), x2 = std::fmax(x2, p.X), y2 = std::fmax(y2, p.Y);
    if (std::isfinite(x2 - x1)) size = std::fmax(size, std::hypot(x2 - x1, y2 - y1));
  }
  if (!(size > 0)) size = 1;
  const auto add = [&](double F, double Mx, double My) {
    r.F += F;
    r.Mx += Mx;
    r.My += My;
    r.Magnitude += std::fabs(F) + (std::fabs(Mx) + std::fabs(My)) / size;
  };

  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray()) {
    if (!load || !load->GetPoint()) continue;
    const TLPoint p = TLPoint::Make(load->GetPoint()->GetX(), load->GetPoint()->GetY());
    const double share = rings.ShareAt(PlateIndex, p);
    if (share == 0) continue;
    const double f = load->GetForceZ() * share;
    add(f, load->GetMomentX() * share - f * (p.Y - Yc), load->GetMomentY() * share + f * (p.X - Xc));
  }

  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray()) {
    if (!load) continue;
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    const TLPoint a = TLPoint::Make(n1->GetPoint()->GetX(), n1->GetPoint()->GetY());
    const TLPoint b = TLPoint::Make(n2->GetPoint()->GetX(), n2->GetPoint()->GetY());
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    if (!(length > 0)) continue;
    std::vector<double> ts{0.0, 1.0};
    for (const auto& ring : rings.Rings[size_t(PlateIndex)]) {
      const std::vector<double> cuts = cutsAlong(a, b, ring, rings.Scale);
      ts.insert(ts.end(), cuts.begin(), cuts.end());
    }
    std::sort(ts.begin(), ts.end());
    const auto at = [&](double t, double (IPointLoad::*Value)()) {
      return (1 - t) * ((*n1).*Value)() + t * ((*n2).*Value)();
    };
    for (size_t j = 0; j + 1 < ts.size(); ++j) {
      const double t1 = ts[j], t2 = ts[j + 1];
      if (!(t2 > t1)) continue;
      const double tm = (t1 + t2) / 2;
      const double share = rings.ShareAt(PlateIndex, TLPoint::Make(a.X + tm * (b.X - a.X), a.Y + tm * (b.Y - a.Y)));
      if (share == 0) continue;
      // Simpson's rule is exact for the quadratics integrated here.
      double f = 0, mx = 0, my = 0;
      for (const auto& [t, w] : {std::pair{t1, 1.0}, std::pair{tm, 4.0}, std::pair{t2, 1.0}}) {
        const double q = at(t, &IPointLoad::GetForceZ);
        const double x = a.X + t * (b.X - a.X) - Xc, y = a.Y + t * (b.Y - a.Y) - Yc;
        f += w * q;
        mx += w * (at(t, &IPointLoad::GetMomentX) - q * y);
        my += w * (at(t, &IPointLoad::GetMomentY) + q * x);
      }
      const double scale = share * length * (t2 - t1) / 6;
      add(f * scale, mx * scale, my * scale);
    }
  }

  const TLPoint centre = TLPoint::Make(Xc, Yc);
  const auto addPressure = [&](double Pressure, const std::vector<TLPoint>& Ring) {
    for (const auto& plateRing : rings.Rings[size_t(PlateIndex)]) {
      double area = 0, sx = 0, sy = 0;
      CommonPartOfRings(Ring, plateRing, centre, area, sx, sy);
      add(Pressure * area, -Pressure * sx, Pressure * sy);
    }
  };
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray())
    if (load && load->GetPolygon()) addPressure(load->GetValue(), common::RingOf(load->GetPolygon()));
  const IPtr<IPlate> plate = plates->GetItem(PlateIndex);
  if (const IPtr<IPlateLoad> plateLoad = loads->GetPlateLoads()->ItemByPlate(plate))
    if (std::fabs(plateLoad->GetPressure()) > 1e-12)
      for (const auto& ring : rings.Rings[size_t(PlateIndex)]) addPressure(plateLoad->GetPressure(), ring);
  return r;
}

TLoadResultant SourceLoadsTotal(const IPtr<IModel>& Model) {
  TLoadResultant r;
  const auto add = [&r](double F) {
    if (!std::isfinite(F)) return;
    r.F += F;
    r.Magnitude += std::fabs(F);
  };
  const IPtr<ILoadCollection> loads = Model->GetLoads();
  for (const IPtr<IPointLoad>& load : loads->GetPointLoads()->ToArray())
    if (load) add(load->GetForceZ());
  for (const IPtr<ILinearLoad>& load : loads->GetLinearLoads()->ToArray())
    if (load) add((load->GetLoadNode1()->GetForceZ() + load->GetLoadNode2()->GetForceZ()) / 2 * load->GetLength());
  for (const IPtr<IAreaLoad>& load : loads->GetAreaLoads()->ToArray()) {
    double a = 0, sx = 0, sy = 0;
    if (load && load->GetPolygon() && load->GetPolygon()->GetGeometricData(a, sx, sy)) add(load->GetValue() * a);
  }
  const IPtr<IPlateList> plates = Model->GetPlates();
  for (int32_t i = 0; i < plates->GetCount(); ++i) {
    const IPtr<IPlate> plate = plates->GetItem(i);
    const IPtr<IPlateLoad> load = plate ? loads->GetPlateLoads()->ItemByPlate(plate) : nullptr;
    double a = 0, sx = 0, sy = 0;
    if (!load || !(std::fabs(load->GetPressure()) > 1e-12)) continue;
    for (const IPtr<common::IKVPolygon>& polygon : plate->GetPolygons()->ToArray())
      if (polygon && polygon->GetGeometricData(a, sx, sy)) add(load->GetPressure() * a);
  }
  return r;
}

void CheckPlateLoadBalance(const TLoadResultant& Assigned, const TLoadResultant& Source, double Size,
                           const std::string& AreaName) {
  const double size = Size > 0 ? Size : 1;
  const double scale = std::fmax(Source.Magnitude, std::fabs(Source.F) + (std::fabs(Source.Mx) + std::fabs(Source.My)) / size);
  const double tolerance = LoadBalanceTolerance * scale;
  const bool isForce = std::fabs(Assigned.F - Source.F) <= tolerance;
  const bool isMx = std::fabs(Assigned.Mx - Source.Mx) / size <= tolerance;
  const bool isMy = std::fabs(Assigned.My - Source.My) / size <= tolerance;
  if (isForce && isMx && isMy) return;
  const std::string text =
      !isForce ? fmt::format("Нагрузки {} распределены неверно: плите передано {:.1f} кН, а на ней лежит {:.1f} кН. "
                             "Расчёт остановлен.",
                             AreaName, Assigned.F / 1e3, Source.F / 1e3)
               : fmt::format("Нагрузки {} распределены неверно: момент переданных плите нагрузок (Mx {:.1f}, My "
                             "{:.1f} кН·м) не равен моменту лежащих на ней (Mx {:.1f}, My {:.1f} кН·м). Расчёт "
                             "остановлен.",
                             AreaName, Assigned.Mx / 1e3, Assigned.My / 1e3, Source.Mx / 1e3, Source.My / 1e3);
  throw ECalcBalance(text, fmt::format("CheckPlateLoadBalance: assigned ({}, {}, {}), on the plate ({}, {}, {})",
                                       Assigned.F, Assigned.Mx, Assigned.My, Source.F, Source.Mx, Source.My));
}

void CheckOutsideLoad(double Outside, double Magnitude) {
  if (!(Outside < -LoadBalanceTolerance * Magnitude)) return;
  throw ECalcBalance(fmt::format("Нагрузки распределены неверно: плитам передано на {:.1f} кН больше, чем задано "
                                 "нагрузок. Расчёт остановлен.",
                                 -Outside / 1e3),
                     fmt::format("CheckOutsideLoad: outside {}, magnitude {}", Outside, Magnitude));
}

}  // namespace core
