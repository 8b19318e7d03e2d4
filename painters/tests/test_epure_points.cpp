// Which points of an epure's polyline get a value caption and where, on pixel polylines whose answers were
// worked out by hand from the placement rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "Plotvane.Epures.Types.h"
#include "Unit_CommonExceptions.h"

using namespace painters;

namespace {

constexpr auto N = gpcpNone;
constexpr auto TL = gpcpTopLeft;
constexpr auto TR = gpcpTopRight;
constexpr auto BL = gpcpBottomLeft;
constexpr auto BR = gpcpBottomRight;

struct TPointsCase {
  const char* Name;
  std::vector<double> SX, SY;
  std::vector<int32_t> Chosen;
  std::vector<TGraphPointCaptionPosition> Expected;
};

double degToRad(double Degrees) { return Degrees * std::numbers::pi / 180; }

// Three points: 40 px right, then 40 px on at the given bend (screen Y down).
TPointsCase bend(const char* Name, double Degrees, std::vector<TGraphPointCaptionPosition> Expected) {
  const double a = degToRad(Degrees);
  return {Name, {0, 40, 40 + 40 * std::cos(a)}, {0, 0, 40 * std::sin(a)}, {}, std::move(Expected)};
}

}  // namespace

TEST(EpureCaptionPoints, PlacementTable) {
  const TPointsCase cases[] = {
      // Two points: the first always, the second only when more than 20 px away in X or Y.
      {"two points near", {0, 10}, {0, 10}, {}, {BL, N}},
      {"two points exactly 20 px apart", {0, 20}, {0, 20}, {}, {BL, N}},
      {"two points far in Y", {0, 10}, {0, 30}, {}, {BL, TR}},
      {"two points far in X", {0, 25}, {0, 5}, {}, {BL, TR}},
      // A straight run: first, chosen, and the last when far from the latest caption.
      {"straight run", {0, 10, 20, 30, 40}, {0, 10, 20, 30, 40}, {}, {BL, N, N, N, TR}},
      {"straight run, chosen point", {0, 10, 20, 30, 40}, {0, 10, 20, 30, 40}, {1}, {BL, BL, N, N, TR}},
      {"straight run, last too near the chosen one", {0, 10, 20, 30, 40}, {0, 10, 20, 30, 40}, {2}, {BL, N, BL, N, N}},
      {"chosen point needs no distance", {0, 1, 2}, {0, 1, 2}, {1}, {BL, BL, N}},
      bend("bend of 7 degrees", 7, {TL, N, TR}),
      bend("bend of 9 degrees", 9, {TL, TR, TR}),
      // Turning points (a local extreme of the value).
      {"turning point to the right", {0, 30, 0}, {0, 30, 60}, {}, {BL, TR, TL}},
      {"turning point to the left", {30, 0, 30}, {0, 30, 60}, {}, {BR, TL, TR}},
      {"turning point too near", {0, 10, 0}, {0, 10, 20}, {}, {BL, N, N}},
      // Runs of equal screen X: in a run of three the inner point gets none, the last one competes.
      {"vertical run of three", {0, 30, 30, 30, 0}, {0, 30, 60, 90, 120}, {}, {BL, TR, N, BR, TL}},
      {"vertical run of two", {0, 30, 30, 0}, {0, 30, 60, 90}, {}, {BL, TR, BR, TL}},
      // Left of column 0 the columns compare by the largest magnitude of X, not the largest X.
      {"vertical run left of column 0", {-100, -70, -70, -70, -100}, {0, 30, 60, 90, 120}, {}, {BL, TR, N, BR, TL}},
      {"two points left of column 0", {-100, -60}, {0, 30}, {}, {BL, TR}},
  };
  for (const TPointsCase& c : cases) {
    std::vector<TGraphPointCaptionPosition> positions;
    ASSERT_TRUE(GetGraphSpecialPoints(c.SX, c.SY, 20, 20, 1, 1, c.Chosen, positions)) << c.Name;
    EXPECT_EQ(positions, c.Expected) << c.Name;
  }
}

TEST(EpureCaptionPoints, RangeAndScales) {
  std::vector<TGraphPointCaptionPosition> positions;
  // Only points 1..3 may get one; point 1 opens the range and point 3 closes it.
  ASSERT_TRUE(GetGraphSpecialPoints({0, 10, 20, 30, 40}, {0, 10, 20, 30, 40}, 5, 5, 1, 1, {}, positions, 1, 3));
  EXPECT_EQ(positions, (std::vector<TGraphPointCaptionPosition>{N, BL, N, BL, N}));
  // Scale factors stretch the distances: 10 px in X count as 30.
  ASSERT_TRUE(GetGraphSpecialPoints({0, 10}, {0, 0}, 20, 20, 3, 1, {}, positions));
  EXPECT_EQ(positions, (std::vector<TGraphPointCaptionPosition>{TL, TR}));
}

TEST(EpureCaptionPoints, TooFewOrUnequalPointsGiveNothing) {
  std::vector<TGraphPointCaptionPosition> positions{N};
  EXPECT_FALSE(GetGraphSpecialPoints({0}, {0}, 20, 20, 1, 1, {}, positions));
  EXPECT_TRUE(positions.empty());
  EXPECT_FALSE(GetGraphSpecialPoints({}, {}, 20, 20, 1, 1, {}, positions));
  EXPECT_FALSE(GetGraphSpecialPoints({0, 1, 2}, {0, 1}, 20, 20, 1, 1, {}, positions));
  EXPECT_TRUE(positions.empty());
}

TEST(EpureCaptionPoints, TestsRejectIndicesOutsideThePoints) {
  const std::vector<double> sx{0, 10, 20}, sy{0, 10, 20};
  TGraphSpecialPoints walk(sx, sy, 20, 20, 1, 1, 0, 2);
  const auto message = [](const std::function<void()>& Call) -> std::string {
    try {
      Call();
    } catch (const common::Exception& e) {
      return e.Message();
    }
    return "no exception";
  };
  for (const int32_t i : {-1, 3}) {
    EXPECT_EQ(message([&] { walk.IsNeedToShowCaption(i); }),
              "GetGraphSpecialPoints->IsNeedToShowCaption: Invalid index");
    EXPECT_EQ(message([&] { walk.IsPointIsFar(i); }), "GetGraphSpecialPoints->IsPointIsFar: Invalid index");
    EXPECT_EQ(message([&] { walk.GetGPCP(i); }), "GetGraphSpecialPoints->GetGPCP: Invalid index");
  }
}
