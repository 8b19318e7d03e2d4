// The divider against hand geometry: arrow heads, epure spacing, zero crossings, absolute ordinates and the
// mended ordinates of negative and mixed loads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Unit_PrimitiveDivider.h"

namespace scenes {
namespace {

using common::Make;
using common::TLPoint;
constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void expectPoint(const TLPoint& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.X, x, 1e-9) << what;
  EXPECT_NEAR(p.Y, y, 1e-9) << what;
}

TEST(PrimitiveDivider, ArrowAlongXMatchesHandGeometry) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  ASSERT_TRUE(d->AddArrowToLines(pts, 1.0, 0, 0, 10, 0, pi / 6, 8));
  ASSERT_EQ(pts.size(), 6u);
  const double w = 8 * std::tan(pi / 6);  // 4.6188
  EXPECT_NEAR(w, 4.6188, 1e-4);
  expectPoint(pts[0], 0, 0, "tail");
  expectPoint(pts[1], 10, 0, "tip");
  expectPoint(pts[2], 10, 0, "tip");
  // Local y runs along the right-hand normal, -Y here: the barb at local -w lies at +w.
  expectPoint(pts[3], 2, w, "left barb");
  expectPoint(pts[4], 10, 0, "tip");
  expectPoint(pts[5], 2, -w, "right barb");
}

TEST(PrimitiveDivider, BarbsAreSymmetricAboutTheShaftInEveryDirection) {
  auto d = Make<TPrimitiveDivider>();
  const double k = 2.5, len = 8;  // 8 px at 2.5 px per unit: 3.2 units
  for (int deg = 0; deg < 360; deg += 15) {
    const double a = deg * pi / 180, x1 = 5e5, y1 = 6e6;
    const double x2 = x1 + 7 * std::cos(a), y2 = y1 + 7 * std::sin(a);
    std::vector<TLPoint> pts{{1, 1}};
    ASSERT_TRUE(d->AddArrowToLines(pts, k, x1, y1, x2, y2, pi / 8, int32_t(len))) << deg;
    ASSERT_EQ(pts.size(), 7u) << deg;
    const TLPoint tip = pts[2], b1 = pts[4], b2 = pts[6];
    EXPECT_NEAR(tip.X, x2, 1e-6) << deg;
    EXPECT_NEAR(tip.Y, y2, 1e-6) << deg;
    // The barbs' midpoint lies on the shaft h before the tip; the barbs are h·tan(angle) from it.
    const double h = len / k, ux = std::cos(a), uy = std::sin(a);
    const double mx = (b1.X + b2.X) / 2, my = (b1.Y + b2.Y) / 2;
    EXPECT_NEAR(mx, x2 - h * ux, 1e-6) << deg;
    EXPECT_NEAR(my, y2 - h * uy, 1e-6) << deg;
    EXPECT_NEAR(std::hypot(b1.X - mx, b1.Y - my), h * std::tan(pi / 8), 1e-6) << deg;
    EXPECT_NEAR((b1.X - mx) * ux + (b1.Y - my) * uy, 0, 1e-6) << deg;
  }
}

TEST(PrimitiveDivider, ZeroLengthOrNoScaleGivesNoArrow) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  EXPECT_FALSE(d->AddArrowToLines(pts, 1.0, 3, 4, 3, 4, pi / 6, 8));
  for (double k : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(d->AddArrowToLines(pts, k, 0, 0, 10, 0, pi / 6, 8)) << k;
  EXPECT_TRUE(pts.empty());
}

// Arrows of an epure: every sixth point from index 0 is an arrow's tail, the next its tip.
struct TEpureArrows {
  std::vector<TLPoint> tails, tips;
};
TEpureArrows arrowsOf(const std::vector<TLPoint>& pts, size_t arrowCount) {
  TEpureArrows r;
  for (size_t i = 0; i < arrowCount; ++i) {
    r.tails.push_back(pts[6 * i]);
    r.tips.push_back(pts[6 * i + 1]);
  }
  return r;
}

TEST(PrimitiveDivider, EpureOf300PixelsHas21ArrowsWithTipsOnTheLoadLine) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  // 30 units at 10 px per unit: 300 px; S = 15, t = 20, step 15 px.
  ASSERT_TRUE(d->AddArrowLinearEpureToLines(pts, 10.0, 0, 0, 30, 0, 5, 5, 10, 20, pi / 8, nan, 8, 20, true));
  ASSERT_EQ(pts.size(), 21u * 6 + 2);
  const auto a = arrowsOf(pts, 21);
  for (size_t i = 0; i < 21; ++i) {
    expectPoint(a.tips[i], 1.5 * i, 0, "tip");
    // Uniform load: ordinate 20 px = 2 units to the right of +X, i.e. -Y.
    expectPoint(a.tails[i], 1.5 * i, -2, "tail");
  }
  expectPoint(pts[126], 0, -2, "outline start");
  expectPoint(pts[127], 30, -2, "outline end");
}

TEST(PrimitiveDivider, EpureOf7PixelsIsNotDrawn) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts{{1, 2}};
  EXPECT_FALSE(d->AddArrowLinearEpureToLines(pts, 1.0, 0, 0, 7, 0, 5, 5, 10, 20, pi / 8, nan, 8, 20, true));
  EXPECT_FALSE(d->AddArrowLinearEpureToLines(pts, 1.0, 0, 0, 0, 0, 5, 5, 10, 20, pi / 8, nan, 8, 20, true));
  ASSERT_EQ(pts.size(), 1u);
}

TEST(PrimitiveDivider, OppositeValuesCrossAtTheMiddleAndTheOutlinePassesThere) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  ASSERT_TRUE(d->AddArrowLinearEpureToLines(pts, 10.0, 0, 0, 30, 0, 10, -10, 10, 20, pi / 8, nan, 8, 20, true));
  // 21 positions; the middle one has a zero ordinate and no arrow.
  ASSERT_EQ(pts.size(), 20u * 6 + 4);
  const size_t o = pts.size() - 4;
  expectPoint(pts[o], 0, -2, "A0");
  expectPoint(pts[o + 1], 15, 0, "zero");
  expectPoint(pts[o + 2], 15, 0, "zero");
  expectPoint(pts[o + 3], 30, 2, "A last");
}

TEST(PrimitiveDivider, AbsoluteOrdinatesPointAlongPlusYForEveryDirection) {
  auto d = Make<TPrimitiveDivider>();
  for (int deg = 0; deg < 360; deg += 30) {
    const double a = deg * pi / 180;
    std::vector<TLPoint> pts;
    ASSERT_TRUE(d->AddArrowLinearEpureToLines(pts, 10.0, 100, 200, 100 + 30 * std::cos(a), 200 + 30 * std::sin(a),
                                              4, 8, 10, 20, pi / 8, pi / 2, 8, 20, true))
        << deg;
    const size_t arrows = (pts.size() - 2) / 6;
    ASSERT_EQ(arrows, 21u) << deg;
    const auto ar = arrowsOf(pts, arrows);
    for (size_t i = 0; i < arrows; ++i) {
      EXPECT_NEAR(ar.tails[i].X, ar.tips[i].X, 1e-9) << deg;
      EXPECT_GT(ar.tails[i].Y, ar.tips[i].Y) << deg;
    }
    EXPECT_NEAR(ar.tails.back().Y - ar.tips.back().Y, 2.0, 1e-9) << deg;  // V2 = 8 is the larger: 20 px
    EXPECT_NEAR(ar.tails.front().Y - ar.tips.front().Y, 1.0, 1e-9) << deg;
  }
}

// Mended: ordinates scale by the larger magnitude, so negative loads keep their side and no ordinate passes
// MaxValueScreen / P2SCoef.
TEST(PrimitiveDivider, NegativeAndMixedLoadsScaleByTheLargerMagnitude) {
  struct Case {
    double v1, v2, ord1, ord2;  // expected ordinates at the ends along -Y (right of +X), model units
  } cases[] = {
      {-5, -10, -1, -2},  // both negative: to the left (+Y), longest 2 units
      {-10, 4, -2, 0.8},  // mixed, the larger magnitude negative
      {5, 10, 1, 2},      // non-negative: unchanged
      {10, -10, 1 * 2, -2},
  };
  auto d = Make<TPrimitiveDivider>();
  for (const auto& c : cases) {
    std::vector<TLPoint> pts;
    ASSERT_TRUE(d->AddArrowLinearEpureToLines(pts, 10.0, 0, 0, 30, 0, c.v1, c.v2, 10, 20, pi / 8, nan, 8, 20, true));
    const bool crosses = c.v1 * c.v2 < 0;
    const size_t o = pts.size() - (crosses ? 4 : 2);
    EXPECT_NEAR(-pts[o].Y, c.ord1, 1e-9) << c.v1 << " " << c.v2;
    EXPECT_NEAR(-pts.back().Y, c.ord2, 1e-9) << c.v1 << " " << c.v2;
    double longest = 0;
    for (const auto& p : pts) longest = std::max(longest, std::fabs(p.Y));
    EXPECT_NEAR(longest, 2.0, 1e-9);
  }
}

TEST(PrimitiveDivider, BothValuesZeroOrNoScaleDrawNoEpure) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  EXPECT_FALSE(d->AddArrowLinearEpureToLines(pts, 10.0, 0, 0, 30, 0, 0, 0, 10, 20, pi / 8, nan, 8, 20, true));
  for (double k : {0.0, nan, std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(d->AddArrowLinearEpureToLines(pts, k, 0, 0, 30, 0, 5, 5, 10, 20, pi / 8, nan, 8, 20, true)) << k;
  EXPECT_TRUE(pts.empty());
}

TEST(PrimitiveDivider, LongEpureHasAtMostFiftyIntervals) {
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> pts;
  ASSERT_TRUE(d->AddArrowLinearEpureToLines(pts, 1.0, 0, 0, 3000, 0, 5, 5, 10, 20, pi / 8, nan, 8, 20, false));
  EXPECT_EQ(pts.size(), 51u * 6);
}

}  // namespace
}  // namespace scenes
