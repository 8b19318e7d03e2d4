// The mapping between the model and the viewport (corners in either order, one scale, centring, Y up and
// down, zoom, pan) and the grid parameters against an enumeration of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "GraphicsTestUtils.h"

using namespace outside;
using namespace outside::test;

namespace {

struct TWindowCase {
  const char* Name;
  double X1, Y1, X2, Y2;
};

// The viewport 201 x 101 has pixels 0 .. 200 and 0 .. 100: the window is shown whole with one scale,
// centred on pixel (100, 50); Y grows upward on the screen when Y1 > Y2.
void expectMapping(const IPtr<TTestPainter>& P, const TWindowCase& C) {
  // The smaller of the two fits wins, so the whole window stays visible: the 10 x 100 window gives
  // min(20, 1) = 1 pixel per unit and fills only columns 95 to 105.
  const double s = std::min(200.0 / std::fabs(C.X2 - C.X1), 100.0 / std::fabs(C.Y2 - C.Y1));
  const double cx = (C.X1 + C.X2) / 2, cy = (C.Y1 + C.Y2) / 2;
  // With Y1 = 10 and Y2 = 0 the sign is -1, so y = 10 at scale 10 lands on 50 - 5 * 10 = 0, the
  // top row.
  const double ySign = C.Y1 > C.Y2 ? -1.0 : 1.0;
  for (double u : {0.0, 0.25, 1.0})
    for (double v : {0.0, 0.5, 1.0}) {
      const double x = C.X1 + u * (C.X2 - C.X1), y = C.Y1 + v * (C.Y2 - C.Y1);
      EXPECT_NEAR(P->PhysToScreenX(x), 100 + (x - cx) * s, 1e-6) << C.Name;
      EXPECT_NEAR(P->PhysToScreenY(y), 50 + ySign * (y - cy) * s, 1e-6) << C.Name;
      // A pixel error turns into model units by division by s, so the tolerance widens once a unit
      // is smaller than a pixel.
      EXPECT_NEAR(P->ScreenToPhysX(100 + (x - cx) * s), x, 1e-6 * std::max(1.0, 1 / s)) << C.Name;
    }
  // The corner (X1, Y1) lies left and above (X2, Y2).
  EXPECT_LT(P->PhysToScreenX(C.X1), P->PhysToScreenX(C.X2)) << C.Name;
  EXPECT_LT(P->PhysToScreenY(C.Y1), P->PhysToScreenY(C.Y2)) << C.Name;
}

// Each case needs X1 < X2 and Y1 different from Y2, or the corner order checks in expectMapping
// fail; swapping Y1 and Y2 is what selects the Y direction.
const TWindowCase windowCases[] = {
    {"equal aspect, Y up", 0, 10, 20, 0},
    {"equal aspect, Y down (depths)", 0, 0, 20, 10},
    {"tall window, Y up", 0, 100, 10, 0},
    {"wide window, Y down", -50, 2, 150, 4},
    {"site coordinates, Y up", 500000, 6000050, 500100, 6000000},
    {"site coordinates, tall", 512345.6, 6123500, 512347.6, 6123400},
};

}  // namespace

TEST(RuvoltMapping, WindowShownWholeAndCentredWithOneScaleInBothCornerOrders) {
  for (const auto& c : windowCases) {
    auto p = planPainter(201, 101, c.X1, c.Y1, c.X2, c.Y2);
    expectMapping(p, c);
    // A painter set up by separate calls, viewport first and then window, must give the same
    // mapping as planPainter.
    auto q = painters::TBasePainter::Create<TTestPainter>();
    q->SetBufferViewport(201, 101, 0, 0);
    q->SetRealRect(c.X1, c.Y1, c.X2, c.Y2);
    expectMapping(q, c);
    EXPECT_EQ(q->GetViewportX1(), 0);
    // The far edge is the size, 101, one past the last pixel row, 100.
    EXPECT_EQ(q->GetViewportY2(), 101);
    EXPECT_EQ(surface(q).size(), QSize(201, 101));
  }
}

TEST(RuvoltMapping, RowOfObjectsTakesItsScaleFromTheAxisWithExtent) {
  // All boreholes on one vertical line: X has no extent, the Y extent fixes the scale.
  auto p = planPainter(201, 101, 7, 40, 7, 20);
  // The scale is 100 / 20 = 5 pixels per unit, and the single X value falls on the centre column.
  EXPECT_NEAR(p->PhysToScreenX(7), 100, 1e-9);
  EXPECT_NEAR(p->PhysToScreenY(40), 0, 1e-9);
  EXPECT_NEAR(p->PhysToScreenY(20), 100, 1e-9);
}

TEST(RuvoltMapping, ZoomKeepsThePointUnderThePixelAndPanMovesEveryPixel) {
  for (const auto& c : windowCases) {
    auto p = planPainter(201, 101, c.X1, c.Y1, c.X2, c.Y2);
    for (double coef : {0.5, 1.25}) {
      // The model point is read again on each pass, because the second zoom acts on the mapping
      // the first one left.
      const double x = p->ScreenToPhysX(70), y = p->ScreenToPhysY(30);
      p->ScaleByScreenPoint(70, 30, coef);
      EXPECT_NEAR(p->PhysToScreenX(x), 70, 1e-6) << c.Name;
      EXPECT_NEAR(p->PhysToScreenY(y), 30, 1e-6) << c.Name;
    }
    const double points[][2] = {{c.X1, c.Y1}, {c.X2, c.Y2}, {(c.X1 + c.X2) / 2, c.Y1}};
    double before[3][2];
    for (int i = 0; i < 3; ++i)
      before[i][0] = p->PhysToScreenX(points[i][0]), before[i][1] = p->PhysToScreenY(points[i][1]);
    // The shift moves the view, so the drawing goes the opposite way: a point at column 100 ends
    // at 87, and one at row 50 ends at 57. The pan starts from the zoomed state.
    p->TranslateByScreen(13, -7);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p->PhysToScreenX(points[i][0]), before[i][0] - 13, 1e-6) << c.Name;
      EXPECT_NEAR(p->PhysToScreenY(points[i][1]), before[i][1] + 7, 1e-6) << c.Name;
    }
  }
}

namespace {

// The smallest of 1, 2, 5 x 10^k (k from -12 to 15) spanning at least MinPixels at Scale pixels per unit.
double enumeratedStep(double Scale, double MinPixels) {
  // Steps are tried in ascending order, so the first one wide enough is the smallest: at 10 pixels
  // per unit and a minimum of 50, steps 1 and 2 give 10 and 20, and 5 is returned.
  for (int e = -12; e <= 15; ++e)
    for (double m : {1.0, 2.0, 5.0}) {
      const double step = m * std::pow(10.0, e);
      if (step * Scale >= MinPixels) return step;
    }
  // NaN equals nothing, so running out of steps fails the comparison in expectAxis.
  return std::numeric_limits<double>::quiet_NaN();
}

void expectAxis(double Origin, double Step, double Lower, double Scale, double MinPixels, const std::string& Name) {
  // The comparison is exact, so the step must be the very double that the enumeration computes.
  EXPECT_EQ(Step, enumeratedStep(Scale, MinPixels)) << Name;
  EXPECT_GE(Step * Scale, MinPixels) << Name;
  // With the next check this pins the origin to the last grid line not above the edge.
  EXPECT_LE(Origin, Lower) << Name;
  EXPECT_GT(Origin + Step, Lower - 1e-9 * std::fabs(Lower)) << Name;
  const double n = Origin / Step;
  EXPECT_NEAR(n, std::nearbyint(n), 1e-6 * std::max(1.0, std::fabs(n))) << Name;
}

}  // namespace

TEST(RuvoltGridParams, SmallestOneTwoFiveStepAndOriginBelowTheEdgeOnRandomWindows) {
  // The fixed seed repeats the same windows on each run with a given standard library, so a case
  // number in a failure message can be reproduced.
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    // Parity picks the coordinate size and i % 3 the Y direction, so all four combinations occur.
    const bool isSite = i % 2 == 1;
    const double x0 = isSite ? 5e5 + 1e4 * unit(rng) : -50 + 100 * unit(rng);
    const double y0 = isSite ? 6e6 + 1e4 * unit(rng) : -50 + 100 * unit(rng);
    // The exponent is uniform, which spreads widths evenly over the decades from 0.01 to 1000.
    const double w = std::pow(10.0, -2 + 5 * unit(rng)), h = w * (0.2 + 3 * unit(rng));
    const int vw = 50 + int(950 * unit(rng)), vh = 50 + int(700 * unit(rng));
    const int minX = 1 + int(150 * unit(rng)), minY = 1 + int(150 * unit(rng));
    const bool isUp = i % 3 != 0;
    auto p = planPainter(vw, vh, x0, isUp ? y0 + h : y0, x0 + w, isUp ? y0 : y0 + h);
    double X0 = 0, Y0 = 0, DX = 0, DY = 0;
    ASSERT_TRUE(p->GetGridParams(minX, minY, X0, Y0, DX, DY));
    // The expectations use the window read back from the painter, since the requested one seldom
    // has the proportions of the viewport.
    const double ux1 = p->GetURealX1(), ux2 = p->GetURealX2(), uy1 = p->GetURealY1(), uy2 = p->GetURealY2();
    const std::string name = "case " + std::to_string(i);
    // Pixels per unit here come from the full width vw, not from vw - 1 as in expectMapping.
    expectAxis(X0, DX, std::min(ux1, ux2), vw / std::fabs(ux2 - ux1), minX, name + " X");
    expectAxis(Y0, DY, std::min(uy1, uy2), vh / std::fabs(uy2 - uy1), minY, name + " Y");
  }
}

TEST(RuvoltGridParams, FalseWithoutViewportOrVisibleWindow) {
  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  // A window without extent on both axes gives no scale, unlike the row of objects, where one axis
  // still does.
  EXPECT_FALSE(planPainter(200, 100, 5, 5, 5, 5)->GetGridParams(50, 50, X0, Y0, DX, DY));
  EXPECT_FALSE(planPainter(0, 0, 0, 10, 10, 0)->GetGridParams(50, 50, X0, Y0, DX, DY));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(planPainter(200, 100, nan, 10, 10, 0)->GetGridParams(50, 50, X0, Y0, DX, DY));
  // The same viewport with a valid window succeeds, so the refusals above come from the bad input.
  EXPECT_TRUE(planPainter(200, 100, 0, 10, 10, 0)->GetGridParams(50, 50, X0, Y0, DX, DY));
}

TEST(RuvoltGridParams, AxisStepsOfTheHelper) {
  double origin = 0, step = 0;
  // Exactly 50 pixels is enough, and the origin rounds down rather than towards zero: -3.7 gives
  // -5, not 0.
  ASSERT_TRUE(GridAxisParams(-3.7, 10, 50, origin, step));  // 5 units of 10 px
  EXPECT_EQ(step, 5.0);
  EXPECT_EQ(origin, -5.0);
  ASSERT_TRUE(GridAxisParams(500000.37, 1000, 20, origin, step));  // 2 cm of 20 px
  EXPECT_DOUBLE_EQ(step, 0.02);
  // The origin is only bracketed here, as 0.02 has no exact double.
  EXPECT_LE(origin, 500000.37);
  EXPECT_GT(origin + step, 500000.37);
  // Zero pixels per unit can never reach the minimum spacing, and an infinite edge has no grid
  // line below it to start from.
  EXPECT_FALSE(GridAxisParams(0, 0, 20, origin, step));
  EXPECT_FALSE(GridAxisParams(std::numeric_limits<double>::infinity(), 1, 20, origin, step));
}
