// The balances every calculation checks on its own data, each fed a sound input and a broken one: a mesh with a
// hole or a fold, an area load left without some of its elements, a pile beside its node, a load vector that
// lost a load, a plate's contact pressure that does not carry its load or its moments.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.Solver.LoadBalance.h"

using namespace core;
using common::TLPoint;

namespace {

std::string failureOf(const std::function<void()>& Work) {
  try {
    Work();
  } catch (const ECalcBalance& e) {
    return e.what();
  }
  return {};
}

bool startsWith(const std::string& Text, const std::string& Start) { return Text.rfind(Start, 0) == 0; }

TEST(CalcBalances, MeshWithAHoleOrAFoldFailsTheCoverCheck) {
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512310.0, 6012410.0}}) {
    // A 2 × 1 rectangle in four triangles around its centre.
    const std::vector<TLPoint> ring{{x0, y0}, {x0 + 2, y0}, {x0 + 2, y0 + 1}, {x0, y0 + 1}};
    std::vector<TLPoint> points = ring;
    points.push_back({x0 + 1, y0 + 0.5});
    const std::vector<std::array<int32_t, 3>> whole{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    EXPECT_EQ(failureOf([&] { CheckMeshCoversPolygon(ring, points, whole, "плиты 7"); }), "");
    const std::vector<std::array<int32_t, 3>> holed{{0, 1, 4}, {1, 2, 4}, {2, 3, 4}};
    const std::string hole = failureOf([&] { CheckMeshCoversPolygon(ring, points, holed, "плиты 7"); });
    EXPECT_TRUE(startsWith(hole, "Сетка плиты 7 построена неверно: её треугольники покрывают 1.500000 м² вместо "
                                 "площади контура 2.000000 м²."))
        << hole;
    EXPECT_NE(hole.find("CheckMeshCoversPolygon"), std::string::npos) << hole;
    // The centre moved out of the rectangle: the signed areas still sum to 2, the triangles fold over.
    std::vector<TLPoint> folded = points;
    folded[4] = {x0 + 1, y0 + 1.5};
    EXPECT_NE(failureOf([&] { CheckMeshCoversPolygon(ring, folded, whole, "плиты 7"); }), "");
  }
}

// A strip 1.5 mm wide along a side of a plate turned 13° at the site, with a vertex that the side gained halfway
// along it: that vertex, turned and rounded there like the corners, lies off the corners' line by the rounding,
// and a mesh whose triangles follow the side as drawn covers the strip but for that rounding. The strip is
// accepted as it is drawn, and refused without one of its triangles. Before, it was refused by a gap of 1e-8 m²
// against 1e-9 of its 0.042 m² («Сетка плиты 1 построена неверно: её треугольники покрывают 0.042000 м² вместо
// площади контура 0.042000 м²»).
TEST(CalcBalances, AThinStripAtTheSiteIsCoveredWithinTheRoundingOfItsCoordinatesAndNoMore) {
  const double angle = 13 * M_PI / 180, length = 28, width = 0.0015;
  const auto drawn = [&](long double X, long double Y) {
    const long double c = std::cos((long double)angle), s = std::sin((long double)angle);
    return TLPoint{double(512345.678L + c * X - s * Y), double(6012345.912L + s * X + c * Y)};
  };
  // The corners, and the side's vertex nudged inwards by a unit of the last place wherever the rounding left it
  // on the line, so that the mesh's flat triangle along the side overlaps the strip's outside.
  std::vector<TLPoint> points{drawn(0, 0), drawn(length / 2, 0), drawn(length, 0), drawn(length, width),
                              drawn(0, width)};
  points[1].Y = std::nextafter(points[1].Y, 1e9);
  const std::vector<TLPoint> ring = points;
  const std::vector<std::array<int32_t, 3>> whole{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
  EXPECT_EQ(failureOf([&] { CheckMeshCoversPolygon(ring, points, whole, "плиты 1"); }), "");
  const std::string lost = failureOf([&] { CheckMeshCoversPolygon(ring, points, {{0, 1, 2}, {0, 2, 3}}, "плиты 1"); });
  EXPECT_TRUE(startsWith(lost, "Сетка плиты 1 построена неверно: её треугольники покрывают 0.021000 м² вместо "
                               "площади контура 0.042000 м²."))
      << lost;

  // The same strip relative to an origin, as the mesh hands it over, with the site's magnitude named: a notch
  // along the long side 0.5 to 5 times as large as what the rounding there can make (the perimeter times 64
  // units of the last place of 6e6 m) passes up to it and is refused beyond it.
  const double scale = 6.01e6, allowed = 2 * (length + width) * 64 * DBL_EPSILON * scale;
  for (const double share : {0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) {
    SCOPED_TRACE(share);
    // The vertex halfway moved inwards by Depth adds twice its flat triangle, length × Depth / 2 each.
    const double depth = share * allowed / length;
    const std::vector<TLPoint> local{{0, 0}, {length / 2, depth}, {length, 0}, {length, width}, {0, width}};
    const std::string text = failureOf([&] { CheckMeshCoversPolygon(local, local, whole, "плиты 1", scale); });
    EXPECT_EQ(text.empty(), share < 1) << text;
    // Without the site's magnitude the strip at the origin is held to 1e-9 of its area.
    EXPECT_NE(failureOf([&] { CheckMeshCoversPolygon(local, local, whole, "плиты 1"); }), "");
  }
}

TEST(CalcBalances, AreaLoadWithoutSomeOfItsElementsFailsTheCoverCheck) {
  const double x0 = 512310, y0 = 6012410;
  const std::vector<TLPoint> ring{{x0, y0}, {x0 + 12, y0}, {x0 + 6, y0 + 8}};
  std::vector<TLPoint> points = ring;
  points.push_back({x0 + 6, y0 + 8.0 / 3});
  EXPECT_EQ(failureOf([&] { CheckAreaLoadCovered(ring, points, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, "плиты 1"); }), "");
  const std::string lost = failureOf([&] { CheckAreaLoadCovered(ring, points, {{0, 1, 3}, {1, 2, 3}}, "плиты 1"); });
  EXPECT_TRUE(startsWith(lost, "Нагрузка по площади плиты 1 перенесена на сетку не полностью: треугольники под ней "
                               "покрывают 32.000000 м² из 48.000000 м²."))
      << lost;
}

// The node of a pile is the pile's point: within the rounding of the coordinates, and no further, turned any way
// at the site and at the origin; given the size of the elements at the node and the mesh's scale, as the mesher
// takes a node for a pile: one place among objects of that size (a pile 1e-12 m off its node at the origin, with
// elements of 2 m, was refused though the mesher had taken that node), and no further.
TEST(CalcBalances, PileBesideItsNodeFailsTheNodeCheck) {
  const TLPoint pile{512310.25, 6012410.5};
  const std::string text = failureOf([&] { CheckSpecialVertexOnNode(pile, {512310.0, 6012410.0}, "плиты 1"); });
  EXPECT_TRUE(startsWith(text, "Свая в точке (512310.250; 6012410.500) не попала в узел сетки плиты 1")) << text;
  const std::string hair = failureOf([&] { CheckSpecialVertexOnNode(pile, {pile.X + 5e-7, pile.Y}, "плиты 1", 2); });
  EXPECT_NE(hair.find("стоит в 0.000000500 м от неё"), std::string::npos) << hair;
  EXPECT_EQ(failureOf([&] { CheckSpecialVertexOnNode({30.00000000000098, 20}, {30, 20}, "плиты 1", 2, 45); }), "");
  struct TCase {
    TLPoint At;
    double Size, Scale;
  };
  for (const TCase& c : {TCase{pile, 0, 0}, TCase{{0.25, -0.5}, 0, 0}, TCase{pile, 2, 0}, TCase{{0.25, -0.5}, 2, 0},
                         TCase{{0.25, -0.5}, 0, 45}, TCase{{0.25, -0.5}, 1.5, 6.1e6}})
    for (const double angle : {0.0, 0.3, std::numbers::pi / 4, 2.2}) {
      const TLPoint& at = c.At;
      const double tolerance =
          common::GeoTolerance(c.Size, std::fmax(c.Scale, std::fmax(std::fabs(at.X), std::fabs(at.Y))));
      for (const double share : {0.0, 0.5, 0.99, 1.01, 1.5, 2.0, 5.0}) {
        const TLPoint node{at.X + share * tolerance * std::cos(angle), at.Y + share * tolerance * std::sin(angle)};
        // The node as stored: the offset rounded into the coordinates must stay clear of the bound.
        const double distance = std::hypot(node.X - at.X, node.Y - at.Y);
        if (std::fabs(distance - tolerance) < 0.005 * tolerance) continue;
        EXPECT_EQ(failureOf([&] { CheckSpecialVertexOnNode(at, node, "плиты 1", c.Size, c.Scale); }).empty(),
                  distance <= tolerance)
            << at.X << " " << c.Size << " " << c.Scale << " " << angle << " " << share;
      }
    }
}

TEST(CalcBalances, LoadVectorThatLostALoadFailsTheBalance) {
  // Three nodes, three entries each: the vertical force first.
  std::vector<double> vector{4e5, 10, -3, 3e5, 0, 0, 3e5, 5, 5};
  EXPECT_EQ(failureOf([&] { CheckLoadVectorBalance(vector, 1e6, "плиты 2"); }), "");
  EXPECT_EQ(failureOf([&] { CheckLoadVectorBalance(vector, 1e6 * (1 + 5e-10), "плиты 2"); }), "");
  vector[3] = 2e5;
  const std::string text = failureOf([&] { CheckLoadVectorBalance(vector, 1e6, "плиты 2"); });
  EXPECT_TRUE(startsWith(text, "Нагрузки плиты 2 перенесены на сетку не полностью: сетка несёт 900 кН из 1000 кН."))
      << text;
}

TEST(CalcBalances, ContactPressureThatMissesTheLoadOrItsMomentsFailsTheBalance) {
  const std::array<double, 3> load{7.7e6, 4e7, -7e7}, tolerance{1e3, 2e4, 2e4};
  const auto check = [&](const std::array<double, 3>& Carried, int64_t Lifted) {
    return failureOf([&] { CheckPlatePressureBalance(Carried, load, tolerance, Lifted, 285, "плиты 1"); });
  };
  EXPECT_EQ(check({7.7e6 + 900, 4e7 - 1.9e4, -7e7 + 1.9e4}, 47), "");
  // Springs left pulling at lifted nodes: the pressure carried 117 % of the load.
  const std::string force = check({9.0504e6, 3.8392e7, -6.6566e7}, 47);
  EXPECT_TRUE(startsWith(force, "Давление плиты 1 на основание не уравновешивает её нагрузку: грунт и сваи несут 9050.4 "
                                "кН, а нагрузка на плиту 7700.0 кН (разница 1350.4 кН). Плита отрывается от грунта в 47 "
                                "узлах сетки из 285, а грунт не воспринимает растяжения. Расчёт остановлен."))
      << force;
  EXPECT_NE(force.find("CheckPlatePressureBalance"), std::string::npos) << force;
  const std::string moment = check({7.7e6, 4.1e7, -7e7}, 0);
  EXPECT_TRUE(startsWith(moment, "Давление плиты 1 на основание не уравновешивает её нагрузку: момент реакции грунта и "
                                 "свай (Mx 41000.0, My -70000.0 кН·м) не равен моменту нагрузки (Mx 40000.0, My "
                                 "-70000.0 кН·м; разница Mx 1000.0, My 0.0 кН·м). Расчёт остановлен."))
      << moment;
}

}  // namespace
