/*
 * Chooses which points of a screen polyline get a caption and at which corner of the point each
 * caption goes. GetGraphSpecialPoints walks the points once in index order and asks the walk
 * object whether a point matters, whether it lies far enough from the last captioned one, and
 * which corner to use. The walk object carries state between points, the open column run and Last,
 * so the order of calls affects the result.
 */
#include "Plotvane.Epures.Types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Unit_CommonExceptions.h"

namespace painters {

namespace {

constexpr double BendLimit = 0.13962634;  // 8 degrees
// Relative to the largest |X| in Same, but an absolute distance in IsBent.
constexpr double Tiny = 1e-5;

// The direction of a vector as an angle in [0, 2 pi); 0 for a zero vector.
double direction(double DX, double DY) {
  if (DX == 0 && DY == 0) return 0;
  double a = std::atan2(DY, DX);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

}  // namespace

TGraphSpecialPoints::TGraphSpecialPoints(const std::vector<double>& SX, const std::vector<double>& SY, double MinDX,
                                         double MinDY, double ScaleX, double ScaleY, int32_t StartIndex,
                                         int32_t EndIndex)
    : FSX(SX),
      FSY(SY),
      FMinDX(MinDX),
      FMinDY(MinDY),
      FScaleX(ScaleX),
      FScaleY(ScaleY),
      FStartIndex(StartIndex),
      FEndIndex(EndIndex) {
  // The largest |X| sets the column tolerance: at 1000, points closer than 0.01 share a column. If
  // every X is 0, FM keeps its initial value.
  double m = 0;
  for (const double x : SX) m = std::max(m, std::abs(x));
  if (m != 0) FM = m;
}

bool TGraphSpecialPoints::Same(int32_t a, int32_t b) const {
  const int32_t n = int32_t(FSX.size());
  // A neighbour beyond the polyline (only in a range narrower than it) is never in the same column.
  if (a < 0 || b < 0 || a >= n || b >= n) return false;
  return std::abs(FSX[size_t(a)] - FSX[size_t(b)]) / FM < Tiny;
}

bool TGraphSpecialPoints::IsBent(int32_t i) const {
  if (i <= 0 || i + 1 >= int32_t(FSX.size())) return false;
  const size_t k = size_t(i);
  const double dX1 = FSX[k] - FSX[k - 1], dX2 = FSX[k + 1] - FSX[k];
  const double dY1 = FSY[k] - FSY[k - 1], dY2 = FSY[k + 1] - FSY[k];
  if (std::abs(dX1) < Tiny && std::abs(dY1) < Tiny) return false;
  // A negative product means the slope changes sign, which counts as a bend however small the
  // angle.
  if (dY1 * dX1 * dY2 * dX2 < 0) return true;
  const double a = std::hypot(dX1 * FScaleX, dY1 * FScaleY);
  const double b = std::hypot(dX2 * FScaleX, dY2 * FScaleY);
  const double c = std::hypot((FSX[k + 1] - FSX[k - 1]) * FScaleX, (FSY[k + 1] - FSY[k - 1]) * FScaleY);
  double angle = std::numbers::pi;
  // The law of cosines gives the angle at the point, pi when straight. Steps (10, 0) and (10, 1)
  // turn 5.7 degrees, no bend; (10, 0) and (10, 2) turn 11.3, a bend. The clamp keeps rounding
  // from making acos return NaN.
  if (a != 0 && b != 0) angle = std::acos(std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0));
  return std::numbers::pi - angle > BendLimit;
}

// Not a pure query: it opens and closes the run of points sharing a column, so a repeated call can
// answer differently.
bool TGraphSpecialPoints::IsNeedToShowCaption(int32_t i) {
  if (i < 0 || size_t(i) >= FSX.size())
    throw common::Exception("GetGraphSpecialPoints->IsNeedToShowCaption: Invalid index");
  if (i == FStartIndex || i == FEndIndex) return true;
  if (FRunStart >= 0) {
    if (Same(i + 1, FRunStart)) return false;
    FRunStart = -1;
    return true;
  }
  if (Same(i, i - 1)) {
    FRunStart = i - 1;
    return true;
  }
  return IsBent(i);
}

bool TGraphSpecialPoints::IsPointIsFar(int32_t i) const {
  if (i < 0 || size_t(i) >= FSX.size()) throw common::Exception("GetGraphSpecialPoints->IsPointIsFar: Invalid index");
  // Nothing is captioned yet. Later, exceeding the minimum distance on one axis is enough.
  if (Last == -1) return true;
  const size_t k = size_t(i), l = size_t(Last);
  return std::abs(FScaleX * (FSX[k] - FSX[l])) > FMinDX || std::abs(FScaleY * (FSY[k] - FSY[l])) > FMinDY;
}

TGraphPointCaptionPosition TGraphSpecialPoints::GetGPCP(int32_t i) const {
  const int32_t n = int32_t(FSX.size());
  if (i < 0 || i >= n) throw common::Exception("GetGraphSpecialPoints->GetGPCP: Invalid index");
  const size_t k = size_t(i);
  // An end point has one neighbour, and its caption goes on the side away from it. This needs at
  // least two points.
  if (i == 0 || i == n - 1) {
    const size_t nb = i == 0 ? 1 : size_t(n - 2);
    const bool left = FSX[k] < FSX[nb], above = FSY[k] < FSY[nb];
    if (left) return above ? gpcpBottomLeft : gpcpTopLeft;
    return above ? gpcpBottomRight : gpcpTopRight;
  }
  const size_t up = FSY[k - 1] > FSY[k + 1] ? k + 1 : k - 1;
  const size_t down = up == k + 1 ? k - 1 : k + 1;
  const double d = direction((FSX[k] - FSX[up]) * FScaleX, (FSY[k] - FSY[up]) * FScaleY);
  const double e = direction((FSX[down] - FSX[k]) * FScaleX, (FSY[down] - FSY[k]) * FScaleY);
  const bool upLeft = FSX[up] < FSX[k];
  // Steps (10, 10) then (0, 10) give d = 45 and e = 90 degrees with the upper neighbour on the
  // left, so the caption goes top right, outside the bend.
  if (e > d) return upLeft ? gpcpTopRight : gpcpBottomRight;
  return upLeft ? gpcpBottomLeft : gpcpTopLeft;
}

bool GetGraphSpecialPoints(const std::vector<double>& SX, const std::vector<double>& SY, double MinDX, double MinDY,
                           double ScaleX, double ScaleY, const std::vector<int32_t>& ChosenIndices,
                           std::vector<TGraphPointCaptionPosition>& Positions, int32_t StartIndex, int32_t EndIndex) {
  Positions.clear();
  if (SX.size() != SY.size() || SX.size() < 2) return false;
  const int32_t n = int32_t(SX.size());
  if (StartIndex == -1) StartIndex = 0;
  if (EndIndex == -1) EndIndex = n - 1;
  TGraphSpecialPoints walk(SX, SY, MinDX, MinDY, ScaleX, ScaleY, StartIndex, EndIndex);
  Positions.assign(SX.size(), gpcpNone);
  for (int32_t i = 0; i < n; ++i) {
    // With points 3 to 6 in one column, this call at 4 opens the run, so the second call below
    // rejects 4 and 5 and accepts 6.
    walk.IsNeedToShowCaption(i);  // only moves the run marker
    if (i < StartIndex || i > EndIndex) continue;
    const bool isChosen = std::find(ChosenIndices.begin(), ChosenIndices.end(), i) != ChosenIndices.end();
    // A chosen point skips the distance test yet still becomes Last, so it can suppress the
    // captions after it, even the one at EndIndex.
    if (isChosen || (walk.IsNeedToShowCaption(i) && walk.IsPointIsFar(i))) {
      Positions[size_t(i)] = walk.GetGPCP(i);
      walk.Last = i;
    }
  }
  return true;
}

}  // namespace painters
