#include "Common.Math.Triangulation.WithSideSettings.h"

#include <cmath>
#include <memory>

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
  // Part count of each side: Trunc(length / side size) + 1, so every part is shorter than the side size. A side
  // that is a multiple of the side size within the shared tolerance, or within the multiple tolerance (the
  // snap), counts as that multiple: drawn turned, or with its vertices written to a tenth of a millimetre, its
  // length is a hair off the multiple, and the count must not follow that hair. The snap is taken up to an
  // eighth of the side size, so that only lengths that are plainly a multiple count as one.
  std::vector<TLPoint> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = TLPoint::Make(p[i].X, p[i].Y);
  const double scale = GeoScaleOf(ring);
  const double snap = FMultipleTolerance > 0 ? std::fmin(FMultipleTolerance, FSideSize / 8) : 0;
  std::vector<int64_t> counts(n);
  int64_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    const double length = (p[(i + 1) % n] - p[i]).Length();
    if (!std::isfinite(length)) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: SideLength");
    const double quotient = length / FSideSize, multiple = std::round(quotient);
    const bool isMultiple = std::isfinite(FSideSize) &&
                            std::fabs(length - multiple * FSideSize) <= std::fmax(GeoTolerance(length, scale), snap);
    const double parts = isMultiple ? multiple : std::trunc(quotient);
    if (!(parts < double(MaxModifiedPointCount)))
      throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
    counts[i] = int64_t(parts) + 1;
    total += counts[i];
    if (total > MaxModifiedPointCount) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
  }
  const auto modified = std::make_shared<std::vector<TPoint2D>>();
  modified->reserve(size_t(total));
  std::vector<int32_t> initial(n);
  // The cut points are reckoned from the side's lesser end (by X, then Y), so that a polygon beyond a shared
  // side, running along it the other way, gets the very same points.
  for (size_t i = 0; i < n; ++i) {
    initial[i] = int32_t(modified->size());
    const TPoint2D &start = p[i], &end = p[(i + 1) % n];
    const bool isFromEnd = end.X < start.X || (end.X == start.X && end.Y < start.Y);
    const double count = double(counts[i]);
    modified->push_back(start);
    for (int64_t k = 1; k < counts[i]; ++k)
      modified->push_back(isFromEnd ? end + (start - end) * ((count - double(k)) / count)
                                    : start + (end - start) * (double(k) / count));
  }
  FModifiedPoints = modified;
  FInitialPointIndices = std::move(initial);
  FInnerTriangulator->SetPoints(FModifiedPoints);
  FTriangles = FInnerTriangulator->GetTriangles();
}

}  // namespace common
