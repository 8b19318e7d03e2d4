/*
 * Turns arrows and load epures into pairs of points at the end of the caller's buffer. Both
 * methods lay a local frame along the segment, compute in it with pixel sizes divided by the
 * scale, and map the result back to model points. The epure builds its arrows through the
 * single-arrow method and then adds its outline. Input is checked before anything is appended, so
 * a False result leaves the buffer as it was.
 */
#include "Unit_PrimitiveDivider.h"

#include <algorithm>
#include <cmath>

#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace scenes {

using common::TLPoint;

namespace {

// The frame of a segment: its first point, unit direction d and right-hand normal n.
struct TSegmentFrame {
  double X1 = 0, Y1 = 0, L = 0;
  double DX = 0, DY = 0;  // d
  double NX = 0, NY = 0;  // n

  TSegmentFrame(double AX1, double AY1, double X2, double Y2) : X1(AX1), Y1(AY1) {
    L = std::hypot(X2 - X1, Y2 - Y1);
    if (common::isZero(L, 1e-12)) return;
    // The arc cosine covers only 0..pi, so the sign comes from the Y difference. For (0, 0)-(0, 5)
    // theta is pi/2, d = (0, 1) and n = (1, 0), to the right of the direction.
    double theta = double(common::ArcCos_s((long double)((X2 - X1) / L)));
    if (Y2 <= Y1) theta = -theta;
    DX = std::cos(theta);
    DY = std::sin(theta);
    NX = std::sin(theta);
    NY = -std::cos(theta);
  }
  bool IsEmpty() const { return common::isZero(L, 1e-12); }
  // The model point of the local point (x, y).
  TLPoint At(double x, double y) const { return {X1 + x * DX + y * NX, Y1 + x * DY + y * NY}; }
};

// Every pixel size is divided by the scale, so zero, negative, infinite and NaN values are refused
// up front.
bool isScale(double P2SCoef) { return std::isfinite(P2SCoef) && P2SCoef > 0; }

}  // namespace

bool TPrimitiveDivider::AddArrowToLines(std::vector<TLPoint>& Points, double P2SCoef, double X1, double Y1,
                                        double X2, double Y2, double ArrowAngle, int32_t ArrowEndLenScreen) {
  if (!isScale(P2SCoef)) return false;
  const TSegmentFrame f(X1, Y1, X2, Y2);
  if (f.IsEmpty()) return false;
  // h is the head length in model units, r its share of the shaft. With L = 10, scale 2 and 4
  // pixels, h = 2 and r = 0.2, so the barbs end at x = 8, offset by tan(ArrowAngle) * 2. The head
  // keeps its size on a shorter shaft and then reaches behind the tail.
  const double h = ArrowEndLenScreen / P2SCoef;
  const double r = h / f.L;
  const double w = std::tan(ArrowAngle) * r;
  const TLPoint p0 = f.At(0, 0), p1 = f.At(f.L, 0);
  const TLPoint p2 = f.At((1 - r) * f.L, -w * f.L), p3 = f.At((1 - r) * f.L, w * f.L);
  Points.insert(Points.end(), {p0, p1, p1, p2, p1, p3});
  return true;
}

bool TPrimitiveDivider::AddArrowLinearEpureToLines(std::vector<TLPoint>& Points, double P2SCoef, double X1,
                                                   double Y1, double X2, double Y2, double V1, double V2,
                                                   double ArrowStepMin, double ArrowStepMax, double ArrowAngle,
                                                   double AllArrowAngle, int32_t ArrowEndLen,
                                                   int32_t MaxValueScreen, bool IsDrawLine) {
  if (!isScale(P2SCoef)) return false;
  // The larger magnitude, so that negative values keep their side and no ordinate is longer than
  // MaxValueScreen; both zero gives nothing to draw.
  const double vmax = std::max(std::fabs(V1), std::fabs(V2));
  if (!(vmax > 0) || !std::isfinite(vmax)) return false;
  const TSegmentFrame f(X1, Y1, X2, Y2);
  if (f.IsEmpty()) return false;
  const double L = f.L;
  // Pixel lengths stay doubles until the interval count, capped, becomes an integer.
  const double lpx = std::nearbyint(L * P2SCoef);

  std::vector<double> mainX{0.0, L};
  // End ordinates in model units, signs kept. V1 = -10, V2 = 5, 40 pixels and scale 2 give -20 and
  // 10.
  const double vs1 = V1 / vmax * MaxValueScreen / P2SCoef;
  const double vs2 = V2 / vmax * MaxValueScreen / P2SCoef;
  auto ordinate = [&](double x) { return vs1 + (vs2 - vs1) * x / L; };

  const double s = double((int64_t(std::nearbyint(ArrowStepMin)) + int64_t(std::nearbyint(ArrowStepMax))) / 2);
  double t = std::nearbyint(lpx / s);
  // Written as a negation so that a NaN count is refused too.
  if (!(t >= 1)) return false;
  t = std::min(t, 50.0);
  // The spacing is rounded to whole pixels and the intervals are counted again from it. For lpx =
  // 180 and s = 25, t = 7, step = 26 and n = 7, which makes 8 arrows.
  const double step = std::nearbyint(lpx / t);
  const double nd = step > 0 ? std::nearbyint(L * P2SCoef / step) : 0.0;
  const int32_t n = nd >= 1 ? int32_t(std::min(nd, 1e6)) : 0;

  bool hasZero = false;
  double x0 = 0;
  if (vs1 * vs2 < 0 && !common::isZero((vs2 - vs1) / L, 1e-12)) {
    // Opposite signs put the zero strictly inside the segment: ordinates -20 and 10 over L = 90
    // give x0 = 60.
    x0 = -vs1 * L / (vs2 - vs1);
    mainX.push_back(x0);
    hasZero = true;
  }

  const bool absolute = !std::isnan(AllArrowAngle);
  const double ax = absolute ? std::cos(AllArrowAngle) : 0, ay = absolute ? std::sin(AllArrowAngle) : 0;
  auto epurePoint = [&](double x) {
    if (!absolute) return f.At(x, ordinate(x));
    const TLPoint b = f.At(x, 0);
    return TLPoint{b.X + ordinate(x) * ax, b.Y + ordinate(x) * ay};
  };

  TLPoint first, last;
  const int32_t count = n < 1 ? 1 : n + 1;
  for (int32_t i = 0; i < count; ++i) {
    const double x = n < 1 ? 0.0 : L * i / n;
    const TLPoint a = epurePoint(x), b = f.At(x, 0);
    // The outline ends are taken before the arrow is added, because a zero ordinate yields no
    // arrow but still needs its corner.
    if (i == 0) first = a;
    last = a;
    AddArrowToLines(Points, P2SCoef, a.X, a.Y, b.X, b.Y, ArrowAngle, ArrowEndLen);
  }

  if (IsDrawLine) {
    if (mainX.size() != 2 && mainX.size() != 3)
      throw common::ECEInvalidValue("TRuvoltPainter.AddArrowLinearEpureToLines: MainPoints");
    if (hasZero) {
      const TLPoint z = f.At(x0, 0);
      Points.insert(Points.end(), {first, z, z, last});
    } else {
      Points.insert(Points.end(), {first, last});
    }
  }
  return true;
}

}  // namespace scenes
