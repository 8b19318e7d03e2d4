#include "Common.Math.Triangulation.WithSideSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Common.Geometry.Predicates.h"
#include "Unit_CommonExceptions.h"

namespace common {

void TTriangulatorWithSideSettings::SetInnerTriangulator(std::unique_ptr<TTriangulator> Value) {
  FInnerTriangulator = Value.get();
  FOwnedInnerTriangulator = std::move(Value);
}

void TTriangulatorWithSideSettings::SetInnerTriangulator(TTriangulator& Value) {
  if (&Value == FOwnedInnerTriangulator.get()) return;  // already in use, and owned
  FInnerTriangulator = &Value;
  FOwnedInnerTriangulator.reset();
}

const std::vector<TPoint2D>& TTriangulatorWithSideSettings::ModifiedPoints() const {
  static const std::vector<TPoint2D> empty;
  return FModifiedPoints ? *FModifiedPoints : empty;
}

void TTriangulatorWithSideSettings::Calc() {
  if (!FInnerTriangulator) return;
  if (!(FSideSize > 0)) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: SideSize");
  const std::vector<TPoint2D>& p = PointList();
  const size_t n = p.size();
  std::vector<TLPoint> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = TLPoint::Make(p[i].X, p[i].Y);
  const double scale = GeoScaleOf(ring);
  // The stops of each side: its start, the stations on it in order from the start, its end.
  const double stationScale = std::fmax(scale, FStationScale);
  std::vector<std::vector<TPoint2D>> stops(n);
  for (size_t i = 0; i < n; ++i) {
    const TPoint2D &a = p[i], &b = p[(i + 1) % n];
    const TLPoint la = ring[i], lb = ring[(i + 1) % n];
    const double tolerance = GeoTolerance((b - a).Length(), stationScale);
    std::vector<std::pair<double, TPoint2D>> along;
    for (const TPoint2D& s : FStations) {
      if (s.X < std::fmin(a.X, b.X) - tolerance || s.X > std::fmax(a.X, b.X) + tolerance ||
          s.Y < std::fmin(a.Y, b.Y) - tolerance || s.Y > std::fmax(a.Y, b.Y) + tolerance)
        continue;
      if (!IsPointOnSegment(TLPoint::Make(s.X, s.Y), la, lb, stationScale)) continue;
      if ((s - a).Length() <= tolerance || (s - b).Length() <= tolerance) continue;
      along.emplace_back((s - a).Length(), s);
    }
    std::sort(along.begin(), along.end(), [](const auto& L, const auto& R) { return L.first < R.first; });
    stops[i].push_back(a);
    for (const auto& [distance, s] : along)
      if ((s - stops[i].back()).Length() > tolerance) stops[i].push_back(s);
    stops[i].push_back(b);
  }
  // Part count of each piece: Trunc(length / side size) + 1, so every part is shorter than the side size. A
  // piece that is a multiple of the side size within the shared tolerance counts as that multiple: drawn turned,
  // its length is off by the rounding of its ends, and the count must not follow that rounding.
  std::vector<std::vector<int64_t>> counts(n);
  int64_t total = 0;
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k + 1 < stops[i].size(); ++k) {
      const double length = (stops[i][k + 1] - stops[i][k]).Length();
      if (!std::isfinite(length)) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: SideLength");
      const double quotient = length / FSideSize, multiple = std::round(quotient);
      const bool isMultiple =
          std::isfinite(FSideSize) && std::fabs(length - multiple * FSideSize) <= GeoTolerance(length, scale);
      const double parts = isMultiple ? multiple : std::trunc(quotient);
      if (!(parts < double(MaxModifiedPointCount)))
        throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
      counts[i].push_back(int64_t(parts) + 1);
      total += counts[i].back();
      if (total > MaxModifiedPointCount) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
    }
  const auto modified = std::make_shared<std::vector<TPoint2D>>();
  modified->reserve(size_t(total));
  std::vector<int32_t> initial(n);
  for (size_t i = 0; i < n; ++i) {
    initial[i] = int32_t(modified->size());
    for (size_t k = 0; k + 1 < stops[i].size(); ++k) {
      const TPoint2D& start = stops[i][k];
      const TPoint2D piece = stops[i][k + 1] - start;
      const int64_t count = counts[i][k];
      for (int64_t j = 0; j < count; ++j) modified->push_back(start + piece * (double(j) / double(count)));
    }
  }
  FModifiedPoints = modified;
  FInitialPointIndices = std::move(initial);
  FInnerTriangulator->SetPoints(FModifiedPoints);
  FTriangles = FInnerTriangulator->GetTriangles();
}

}  // namespace common
