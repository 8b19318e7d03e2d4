#include "Common.Math.Triangulation.WithSideSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Common.Geometry.Predicates.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// A point that does not end a side takes the place of a cut point no farther than this share of a part from it
// (the parts about it keep 0.75 to 1.25 of their length); a farther one comes in between two cut points (and
// parts of 0.25 to 0.75 of their length), so that no part is cut off short or stretched long, and a point at a
// part's middle, as drawn symmetrically, is not moved onto one cut or the other by rounding.
constexpr double kThroughShift = 0.25;

}  // namespace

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
  // The points that end a side: all of them, unless at least three remain when the through points are left out.
  std::vector<bool> isEnd(n, true);
  if (FThroughPoints.size() == n &&
      std::count(FThroughPoints.begin(), FThroughPoints.end(), false) >= 3)
    for (size_t i = 0; i < n; ++i) isEnd[i] = !FThroughPoints[i];
  // The side points by the side (its first point) nearest to each.
  std::vector<std::vector<TPoint2D>> sidePoints(FSidePoints.empty() || n < 3 ? 0 : n);
  for (const TPoint2D& q : FSidePoints) {
    if (sidePoints.empty()) break;
    const TLPoint point = TLPoint::Make(q.X, q.Y);
    // One of the ring's points already is a node.
    if (std::any_of(ring.begin(), ring.end(), [&](const TLPoint& R) { return IsSamePoint(point, R, scale); })) continue;
    size_t nearest = n;
    double least = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
      const double d = SegmentDistance(point, ring[i], ring[(i + 1) % n]);
      if (d < least) least = d, nearest = i;
    }
    if (nearest < n) sidePoints[nearest].push_back(q);
  }
  const auto partCount = [&](double Length) {
    if (!std::isfinite(Length)) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: SideLength");
    const double quotient = Length / FSideSize, multiple = std::round(quotient);
    const bool isMultiple = std::isfinite(FSideSize) &&
                            std::fabs(Length - multiple * FSideSize) <= std::fmax(GeoTolerance(Length, scale), snap);
    const double parts = isMultiple ? multiple : std::trunc(quotient);
    if (!(parts < double(MaxModifiedPointCount)))
      throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
    return int64_t(parts) + 1;
  };
  // Each run from a point that ends a side to the next one, with its part count.
  struct TRun {
    size_t First, Last;
    int64_t Count;
  };
  std::vector<TRun> runs;
  const size_t first = size_t(std::find(isEnd.begin(), isEnd.end(), true) - isEnd.begin());
  int64_t total = 0;
  for (size_t i = first; i < n;) {
    size_t j = (i + 1) % n;
    while (!isEnd[j]) j = (j + 1) % n;
    const int64_t count = partCount((p[j] - p[i]).Length());
    runs.push_back({i, j, count});
    total += count + int64_t((j + n - i) % n) - 1;
    if (!sidePoints.empty())
      for (size_t m = i; m != j; m = (m + 1) % n) total += int64_t(sidePoints[m].size());
    if (total > MaxModifiedPointCount) throw ECEInvalidValue("TTriangulatorWithSideSettings.Calc: PartCount");
    i = j;
    if (i == first) break;
  }
  std::vector<TPoint2D> points;
  points.reserve(size_t(total));
  std::vector<int32_t> initial(n);
  // The cut points are reckoned from the run's lesser end (by X, then Y), so that a polygon beyond a shared
  // side, running along it the other way, gets the very same points.
  for (const TRun& run : runs) {
    initial[run.First] = int32_t(points.size());
    const TPoint2D &start = p[run.First], &end = p[run.Last];
    const bool isFromEnd = end.X < start.X || (end.X == start.X && end.Y < start.Y);
    const double count = double(run.Count);
    const auto cutPoint = [&](int64_t K) {
      return isFromEnd ? end + (start - end) * ((count - double(K)) / count) : start + (end - start) * (double(K) / count);
    };
    points.push_back(start);
    bool isSidePoint = false;
    if (!sidePoints.empty())
      for (size_t m = run.First; m != run.Last && !isSidePoint; m = (m + 1) % n) isSidePoint = !sidePoints[m].empty();
    if ((run.First + 1) % n == run.Last && !isSidePoint) {
      for (int64_t k = 1; k < run.Count; ++k) points.push_back(cutPoint(k));
      continue;
    }
    // A run through points that do not end a side: its cut points, each through point in place of the nearest
    // one within kThroughShift of a part, or beside it, in their order along the run. The places are reckoned in
    // parts from the run's lesser end and the through points are taken from that end on, as the cut points are:
    // the polygon beyond a shared side, running along it the other way, puts every one of them where this one
    // does, and the two meshes meet at the same nodes.
    struct TNode {
      double Place;  // in parts from the lesser end
      TPoint2D P;
      size_t Input;  // the through point's index, or n for a cut point
    };
    std::vector<TNode> nodes;
    for (int64_t k = 1; k < run.Count; ++k) {
      const int64_t fromLesser = isFromEnd ? run.Count - k : k;
      nodes.push_back({double(fromLesser), cutPoint(k), n});
    }
    if (isFromEnd) std::reverse(nodes.begin(), nodes.end());
    const TPoint2D& lesser = isFromEnd ? end : start;
    const TPoint2D along = (isFromEnd ? start : end) - lesser;
    const double length2 = along * along;
    const auto placeOf = [&](const TPoint2D& Q) {
      return length2 > 0 ? std::clamp(((Q - lesser) * along) / length2, 0.0, 1.0) * count : 0;
    };
    std::vector<TNode> through;
    for (size_t m = (run.First + 1) % n; m != run.Last; m = (m + 1) % n) through.push_back({placeOf(p[m]), p[m], m});
    if (!sidePoints.empty())
      for (size_t m = run.First; m != run.Last; m = (m + 1) % n)
        for (const TPoint2D& q : sidePoints[m]) through.push_back({placeOf(q), q, n + 1});
    const auto byPlace = [](const TNode& A, const TNode& B) {
      return A.Place < B.Place || (A.Place == B.Place && (A.P.X < B.P.X || (A.P.X == B.P.X && A.P.Y < B.P.Y)));
    };
    std::stable_sort(through.begin(), through.end(), byPlace);
    for (const TNode& t : through) {
      const double k = std::round(t.Place);
      TNode* cut = k >= 1 && k < count && std::fabs(t.Place - k) <= kThroughShift ? &nodes[size_t(k) - 1] : nullptr;
      if (cut && cut->Input == n)
        *cut = t;
      else if (t.Input < n)
        nodes.push_back(t);
    }
    std::stable_sort(nodes.begin(), nodes.end(), byPlace);
    if (isFromEnd) std::reverse(nodes.begin(), nodes.end());
    for (const TNode& node : nodes) {
      if (node.Input < n) initial[node.Input] = int32_t(points.size());
      points.push_back(node.P);
    }
  }
  // Begun, as the input, at its first point.
  const int32_t shift = n > 0 ? initial[0] : 0;
  std::rotate(points.begin(), points.begin() + shift, points.end());
  for (int32_t& index : initial) index = (index - shift + int32_t(points.size())) % int32_t(points.size());
  const auto modified = std::make_shared<std::vector<TPoint2D>>(std::move(points));
  FModifiedPoints = modified;
  FInitialPointIndices = std::move(initial);
  FInnerTriangulator->SetPoints(FModifiedPoints);
  FTriangles = FInnerTriangulator->GetTriangles();
}

}  // namespace common
