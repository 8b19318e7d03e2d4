// Borehole data: virtual boreholes inside the triangulation, along the nearest hull edge and beyond it,
// sections along a line, the borehole mesh and the split of flat triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"
#include "GeologyFixture.h"
#include "RuvoltCore.CalculatedData.BoreholeData.h"
#include "Unit_CommonExceptions.h"

using namespace common;
using namespace core;
using core::test::GeologyFixture;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Top level, thicknesses and water values of a borehole in one row.
std::vector<double> valuesOf(const IPtr<IBorehole>& B) {
  std::vector<double> v{B->GetPosition()->GetZ()};
  for (double L : GeologyFixture::Ls(B)) v.push_back(L);
  auto water = B->GetWaterLayers();
  for (int32_t i = 0; i < water->GetCount(); ++i) {
    auto w = water->GetItem(i);
    v.insert(v.end(), {w->GetZ1(), w->GetZ2(), w->GetHa()});
  }
  return v;
}

std::vector<double> mix(const std::vector<double>& A, double t, const std::vector<double>& B) {
  std::vector<double> r;
  for (size_t i = 0; i < A.size(); ++i) r.push_back(t * A[i] + (1 - t) * B[i]);
  return r;
}

void expectNear(const std::vector<double>& Actual, const std::vector<double>& Expected, double Tolerance,
                const std::string& Case) {
  ASSERT_EQ(Actual.size(), Expected.size()) << Case;
  for (size_t i = 0; i < Actual.size(); ++i) EXPECT_NEAR(Actual[i], Expected[i], Tolerance) << Case << ", value " << i;
}

struct BoreholeDataTest : GeologyFixture, ::testing::Test {
  IPtr<TBoreholeData> Data = Make<TBoreholeData>(Notifier, IPtr<IGeology>(Geology), IPtr<IJetFieldList>(),
                                                    IPtr<IResultsJetFieldList>(), Settings);

  std::vector<double> At(double X, double Y) {
    auto b = Data->CreateVirtualBorehole(X, Y, false);
    EXPECT_TRUE(b);
    if (!b) return {};
    EXPECT_EQ(b->GetPosition()->GetX(), X);
    EXPECT_EQ(b->GetPosition()->GetY(), Y);
    return valuesOf(b);
  }

  // The triangles as sets of borehole indices, in order.
  std::vector<std::vector<int32_t>> Triangulation() {
    auto mesh = Data->GetBoreholeMeshData();
    std::vector<std::vector<int32_t>> triangles;
    for (int32_t t = 0; t < mesh->GetTriangleCount(); ++t) {
      const TLTriangle tri = mesh->GetTriangle(t);
      std::vector<int32_t> ids = {tri.Point1ID, tri.Point2ID, tri.Point3ID};
      std::sort(ids.begin(), ids.end());
      triangles.push_back(ids);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
  }
};

}  // namespace

TEST_F(BoreholeDataTest, NoValidBoreholeGivesNothing) {
  EXPECT_FALSE(Data->CreateVirtualBorehole(0, 0, false));
  EXPECT_FALSE(Data->CreateSection(0, 0, 1, 1));
  EXPECT_FALSE(Data->GetBoreholeMeshData());
  Boreholes->AddNew(0, 0);  // no layers
  auto nan = AddBorehole(NaN, 0, 100, {});
  EXPECT_FALSE(Data->CreateVirtualBorehole(0, 0, false));
  auto mesh = Data->GetBoreholeMeshData();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetPointCount(), 0);
  EXPECT_EQ(mesh->GetTriangleCount(), 0);
  try {
    Data->GetBorehole(2);
    FAIL();
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), "Величина TBoreholeData.GetBorehole: Index задана некорректно");
  }
}

TEST_F(BoreholeDataTest, OneBoreholeIsCopiedEverywhere) {
  auto a = AddBorehole(3, 4, 97, {2, 3}, {{95, 90, 0.5}});
  for (auto [x, y] : {std::pair{3.0, 4.0}, {-100.0, 7.0}, {5e5, 6e6}}) {
    auto b = Data->CreateVirtualBorehole(x, y, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(valuesOf(b), valuesOf(a));
    EXPECT_EQ(SoilsOf(b), SoilsOf(a));
    EXPECT_FALSE(Supports<IBoreholeJet>(b));
    EXPECT_FALSE(b->GetNotifier());
  }
  // The first borehole's layers decide the soils of a virtual borehole.
  a->GetSoilLayers()->GetItem(0)->SetSoil(SoilC);
  EXPECT_EQ(SoilsOf(Data->CreateVirtualBorehole(0, 0, false))[0], Id(SoilC));
}

// Two valid boreholes, with an invalid one before each: t = 1 - |Proj - A| / |B - A| whatever the distance
// from the segment, and beyond an end a copy of that end.
TEST_F(BoreholeDataTest, TwoBoreholesInterpolateAlongTheirSegment) {
  auto nanX = AddBorehole(-50, -50, 100, {1, 1}, {{99, 98, 0}});
  auto a = AddBorehole(0, 0, 100, {2, 3}, {{95, 90, 0.5}});
  auto empty = AddBorehole(50, 50, 100, {}, {});
  auto b = AddBorehole(10, 0, 110, {4, 1}, {{97, 91, 1.5}});
  // Made invalid behind the geology's back, so that the others keep their layers.
  Notifier->Lock();
  nanX->GetPosition()->SetX(NaN);
  empty->GetSoilLayers()->Clear();
  Notifier->Unlock(false);
  const auto va = valuesOf(a), vb = valuesOf(b);
  expectNear(At(3, 5), mix(va, 0.7, vb), 1e-12, "(3, 5)");
  expectNear(At(3, -500), mix(va, 0.7, vb), 1e-12, "(3, -500)");
  expectNear(At(10, 2), vb, 1e-12, "(10, 2)");
  EXPECT_EQ(At(-2, 1), va);
  EXPECT_EQ(At(12, -3), vb);
}

// Collinear boreholes: no triangle (the triangulator's flat one is dropped); a point equally far from the edges A→M and B→A takes the shorter.
TEST_F(BoreholeDataTest, EqualDistancesTakeTheShorterHullEdge) {
  auto a = AddBorehole(0, 0, 100, {2}, {});
  auto m = AddBorehole(4, 0, 104, {6}, {});
  auto b = AddBorehole(10, 0, 90, {1}, {});
  auto mesh = Data->GetBoreholeMeshData();
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->GetTriangleCount(), 0);
  // On the line itself, between and beyond the boreholes.
  expectNear(At(2, 0), mix(valuesOf(a), 0.5, valuesOf(m)), 1e-12, "(2, 0)");
  EXPECT_EQ(At(14, 0), valuesOf(b));
  expectNear(At(1, 3), mix(valuesOf(a), 0.75, valuesOf(m)), 1e-12, "(1, 3)");
  expectNear(At(1, -3), mix(valuesOf(a), 0.75, valuesOf(m)), 1e-12, "(1, -3)");
  expectNear(At(7, 3), mix(valuesOf(m), 0.5, valuesOf(b)), 1e-12, "(7, 3)");
}

// Affine top levels, thicknesses and water values are reproduced exactly inside the hull, at the origin and
// at site coordinates, with a repeated borehole among them.
TEST_F(BoreholeDataTest, AffineDataReproducedInsideTheHull) {
  for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512345.6, 6123456.7}}) {
    Boreholes->Clear();
    auto affine = [&, ox = ox, oy = oy](double X, double Y) {
      const double dx = X - ox, dy = Y - oy;
      return std::vector<double>{100 + 0.01 * dx - 0.02 * dy, 2 + 0.01 * dx + 0.005 * dy, 3 - 0.01 * dx + 0.01 * dy,
                                 95 + 0.003 * dx, 90 - 0.004 * dy, 0.1 + 0.001 * dx};
    };
    auto add = [&](double X, double Y) {
      const auto v = affine(X, Y);
      AddBorehole(X, Y, v[0], {v[1], v[2]}, {{v[3], v[4], v[5]}});
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-2, 2);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double x = ox + 10 * i + (i % 4 ? jitter(rng) : 0), y = oy + 10 * j + (j % 4 ? jitter(rng) : 0);
        add(x, y);
        if (i == 2 && j == 2) add(x, y);  // a repeated borehole
      }
    // On a grid step of 1.2 m, with the same exactly representable steps users enter.
    std::uniform_real_distribution<double> inside(0.5, 39.5);
    for (int k = 0; k < 200; ++k) {
      const double x = ox + inside(rng), y = oy + inside(rng);
      expectNear(At(x, y), affine(x, y), 1e-9, "origin " + std::to_string(ox) + ", point " + std::to_string(k));
    }
    for (int i = 0; i <= 33; ++i) {
      const double x = ox + 1.2 * i, y = oy + 1.2 * (33 - i);
      expectNear(At(x, y), affine(x, y), 1e-9, "grid point " + std::to_string(i));
    }
  }
}

// Two boreholes on a slanted line interpolate as an axis-parallel pair does: five points from one to the other,
// and the same points 3 m off the line, take the share of their projection, near the origin and at site
// coordinates. The pair is the rigid example's: the column's weight there must be linear, not the nearer
// borehole's with a step half-way.
TEST_F(BoreholeDataTest, SlantedPairInterpolatesLikeAnAxisParallelOne) {
  for (const double degrees : {0.0, 17.0, 45.0, 107.0})
    for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512396.0, 6012505.0}}) {
      Boreholes->Clear();
      const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
      auto a = AddBorehole(ox, oy, 120.0, {3.0, 30.0}, {{117.5, 87, 0}});
      auto b = AddBorehole(ox + 18 * c, oy + 18 * s, 120.4, {6.5, 30.0}, {{117.6, 83.9, 0}});
      const auto va = valuesOf(a), vb = valuesOf(b);
      auto weight = [&](const IPtr<IBorehole>& B) {
        return SoilA->GetG() * B->GetSoilLayers()->GetItem(0)->GetL() + SoilB->GetG() * B->GetSoilLayers()->GetItem(1)->GetL();
      };
      for (int k = 0; k <= 4; ++k)
        for (const double off : {0.0, 3.0, -3.0}) {
          const double t = k / 4.0, x = ox + 18 * t * c - off * s, y = oy + 18 * t * s + off * c;
          const std::string name = std::to_string(degrees) + "°, origin " + std::to_string(ox) + ", t " +
                                   std::to_string(t) + ", off " + std::to_string(off);
          expectNear(At(x, y), mix(va, 1 - t, vb), 1e-7, name);
          EXPECT_NEAR(weight(Data->CreateVirtualBorehole(x, y, false)), (1 - t) * weight(a) + t * weight(b), 1e-4)
              << name;
        }
    }
}

// Three boreholes in one row turned off the axes at site coordinates (straight only up to rounding) make no
// triangle: a point beside the row takes the two boreholes of its part of the row, not area coordinates of a
// triangle without area.
TEST_F(BoreholeDataTest, TurnedRowOfBoreholesMakesNoTriangle) {
  const double angle = 17 * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
  const double ox = 512396.3, oy = 6012505.7;
  auto a = AddBorehole(ox, oy, 100, {2}, {});
  auto m = AddBorehole(ox + 4 * c, oy + 4 * s, 104, {6}, {});
  auto b = AddBorehole(ox + 10 * c, oy + 10 * s, 90, {1}, {});
  EXPECT_EQ(Data->GetBoreholeMeshData()->GetTriangleCount(), 0);
  for (const double off : {0.0, 1e-7, 3.0}) {
    expectNear(At(ox + 2 * c - off * s, oy + 2 * s + off * c), mix(valuesOf(a), 0.5, valuesOf(m)), 1e-7, "A-M");
    expectNear(At(ox + 7 * c + off * s, oy + 7 * s - off * c), mix(valuesOf(m), 0.5, valuesOf(b)), 1e-7, "M-B");
  }
}

// A grid of boreholes 3 × 4 on 12 × 8 m cells, each cell's corners on one circle, with layers that are not
// planar: the values at points of the cells are the same drawn along the axes near the origin, turned by 17°,
// 45° and 107° and moved to site coordinates (the cells' diagonals followed the rounding there).
TEST_F(BoreholeDataTest, GridOfRectanglesTakesTheSameDiagonalsWhereverItIsDrawn) {
  std::vector<std::vector<double>> reference;
  for (const double degrees : {0.0, 17.0, 45.0, 107.0})
    for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.3, 6012700.7}, {-1234567.1, 11912345.9}}) {
      Boreholes->Clear();
      const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
      auto at = [&, ox = ox, oy = oy](double U, double V) { return std::pair{ox + U * c - V * s, oy + U * s + V * c}; };
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
          const auto [x, y] = at(12 * i, 8 * j);
          AddBorehole(x, y, 135 - 0.1 * ((i * 7 + j * 3) % 5), {1 + 0.3 * ((i + 2 * j) % 3), 5 + 0.4 * ((2 * i + j) % 4)},
                      {});
        }
      std::vector<std::vector<double>> values;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
          for (const auto& [u, v] : {std::pair{3.0, 2.0}, {9.0, 2.0}, {3.0, 6.0}, {9.0, 6.0}}) {
            const auto [x, y] = at(12 * i + u, 8 * j + v);
            values.push_back(At(x, y));
          }
      if (reference.empty()) reference = values;
      for (size_t k = 0; k < values.size(); ++k)
        expectNear(values[k], reference[k], 1e-7, std::to_string(degrees) + "°, origin " + std::to_string(ox) +
                                                      ", point " + std::to_string(k));
    }
}

// Four boreholes on one circle, listed in each of their 24 orders: the diagonal they take followed the order
// (the raft's boreholes listed from the second settled 1 % more), so the values between them did. They are the
// same in every order, wherever the four are drawn, and, where one pair of sides is the longest (a rectangle,
// an irregular quadrilateral on a circle), however they are turned; a square keeps its diagonal where it is moved.
TEST_F(BoreholeDataTest, BoreholesInEveryOrderTakeTheSameDiagonal) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> Corners;
    bool IsTurnedAlike;
  };
  std::vector<TCase> cases = {{"rectangle 36 x 24", {{0, 0}, {36, 0}, {36, 24}, {0, 24}}, true},
                              {"square 20 x 20", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, false}};
  TCase onCircle{"irregular on a circle", {}, true};
  for (const double degrees : {10.0, 95.0, 172.0, 251.0})
    onCircle.Corners.push_back(
        {15 * std::cos(degrees * std::numbers::pi / 180), 15 * std::sin(degrees * std::numbers::pi / 180)});
  cases.push_back(onCircle);
  const double tops[4] = {135.2, 135.0, 134.7, 134.9};
  const std::vector<double> layers[4] = {{1.5, 5.0}, {1.2, 5.6}, {1.0, 4.8}, {1.4, 5.2}};
  for (const TCase& shape : cases) {
    double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    for (const auto& [u, v] : shape.Corners) {
      minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    std::vector<std::vector<double>> reference;
    for (const double degrees : {0.0, 17.0, 45.0})
      for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.3, 6012700.7}}) {
        const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
        auto at = [&, ox = ox, oy = oy](double U, double V) {
          return std::pair{ox + U * c - V * s, oy + U * s + V * c};
        };
        std::vector<std::vector<double>> drawn;
        int order[4] = {0, 1, 2, 3};
        do {
          Boreholes->Clear();
          for (const int k : order) {
            const auto [x, y] = at(shape.Corners[size_t(k)].first, shape.Corners[size_t(k)].second);
            AddBorehole(x, y, tops[k], layers[k], {{132.8 - 0.1 * k, 120, 0}});
          }
          std::vector<std::vector<double>> values;
          for (int i = 1; i < 5; ++i)
            for (int j = 1; j < 5; ++j) {
              const auto [x, y] = at(minU + (maxU - minU) * i / 5, minV + (maxV - minV) * j / 5);
              values.push_back(At(x, y));
            }
          if (drawn.empty()) drawn = values;
          const std::string name = std::string(shape.Name) + ", " + std::to_string(degrees) + "°, origin " +
                                   std::to_string(ox) + ", order " + std::to_string(order[0]) +
                                   std::to_string(order[1]) + std::to_string(order[2]) + std::to_string(order[3]);
          for (size_t k = 0; k < values.size(); ++k) expectNear(values[k], drawn[k], 1e-9, name);
          if (shape.IsTurnedAlike || degrees == 0) {
            if (reference.empty()) reference = values;
            for (size_t k = 0; k < values.size(); ++k) expectNear(values[k], reference[k], 1e-7, name + ", as drawn first");
          }
        } while (std::next_permutation(order, order + 4) && !HasFailure());
      }
  }
}

// Four boreholes of a turned site written to a millimetre lie on one circle only within that millimetre, and the
// triangulator took the diagonal the rounding gave (the raft settled 2.7 % more under its centre). Each borehole
// moved by up to the snap in a random direction leaves the four within the snap of their circle: a tie, and the
// same diagonal as drawn exactly, at the origin and at the site. Moved by 5 snaps they are no tie: the
// triangulation is then the Delaunay one of the points as they stand.
TEST_F(BoreholeDataTest, FourBoreholesWithinTheSnapOfOneCircleTakeTheDiagonalOfTheExactOnes) {
  const double snap = Settings->GetCalc()->GetCrossPolygonsEps();
  ASSERT_GT(snap, 0);
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> Corners;
  };
  std::vector<TCase> cases = {{"rectangle 36 x 24", {{0, 0}, {36, 0}, {36, 24}, {0, 24}}},
                              {"square 20 x 20", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}}};
  TCase onCircle{"irregular on a circle", {}};
  for (const double degrees : {10.0, 95.0, 172.0, 251.0})
    onCircle.Corners.push_back(
        {15 * std::cos(degrees * std::numbers::pi / 180), 15 * std::sin(degrees * std::numbers::pi / 180)});
  cases.push_back(onCircle);
  std::mt19937 random(107);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const TCase& shape : cases)
    for (const double degrees : {0.0, 33.3, 82.5603, 133.0})
      for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.3, 6012700.7}}) {
        const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
        const auto place = [&, ox = ox, oy = oy](double Share) {
          Boreholes->Clear();
          for (const auto& [u, v] : shape.Corners) {
            const double a = 2 * std::numbers::pi * unit(random), r = Share * snap * unit(random);
            AddBorehole(ox + u * c - v * s + r * std::cos(a), oy + u * s + v * c + r * std::sin(a), 100, {2}, {});
          }
          return Triangulation();
        };
        const auto exact = place(0);
        ASSERT_EQ(exact.size(), 2u);
        for (int trial = 0; trial < 40 && !HasFailure(); ++trial)
          for (const double share : {0.5, 0.99})
            EXPECT_EQ(place(share), exact) << shape.Name << ", " << degrees << "°, origin " << ox << ", trial "
                                           << trial << ", moved by " << share << " snap";
      }
  // Beyond the snap the rule no longer applies: a rectangle whose corner is pulled 5 snaps outwards along its
  // diagonal takes the Delaunay diagonal, the one between its two neighbours, whichever the rule would take.
  for (const bool isOtherCorner : {false, true}) {
    Boreholes->Clear();
    const double d = 5 * snap / std::sqrt(2.0);
    AddBorehole(isOtherCorner ? 0 : -d, isOtherCorner ? 0 : -d, 100, {2}, {});
    AddBorehole(isOtherCorner ? 36 + d : 36, isOtherCorner ? -d : 0, 100, {2}, {});
    AddBorehole(36, 24, 100, {2}, {});
    AddBorehole(0, 24, 100, {2}, {});
    const auto triangles = Triangulation();
    ASSERT_EQ(triangles.size(), 2u);
    const int32_t pulled = isOtherCorner ? 1 : 0;
    for (const auto& t : triangles) {
      EXPECT_EQ(std::count(t.begin(), t.end(), (pulled + 1) % 4), 1) << pulled;
      EXPECT_EQ(std::count(t.begin(), t.end(), (pulled + 3) % 4), 1) << pulled;
    }
  }
}

// Without a snap the boreholes' tie is the circle test's tie band, the one the triangulator settles its ties by: a
// rectangle whose lower-left corner is pushed towards its centre by half the band takes the diagonal of the exact
// rectangle (from the lower-right corner), and by 2 and 5 times the band the Delaunay diagonal through the pushed
// corner, at the origin and at the site, turned. (Within the band the triangulator took its own tie rule's
// diagonal and the boreholes, which asked for a tie within the rounding only, kept it.)
TEST_F(BoreholeDataTest, WithoutASnapFourBoreholesTieWithinTheCircleTestsOneBand) {
  Settings->GetCalc()->SetCrossPolygonsEps(0);
  ASSERT_EQ(Settings->GetCalc()->GetCrossPolygonsEps(), 0);
  const double radius = std::hypot(18.0, 12.0);
  for (const double degrees : {0.0, 33.3, 45.0, 133.0})
    for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.3, 6012700.7}})
      for (const double share : {0.0, 0.5, 2.0, 5.0}) {
        const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
        // The lower-left corner pushed towards the centre along the diagonal.
        const double d = share * common::CircleTieShare * radius;
        const double corners[4][2] = {{d * 18 / radius, d * 12 / radius}, {36, 0}, {36, 24}, {0, 24}};
        Boreholes->Clear();
        for (const auto& p : corners) AddBorehole(ox + p[0] * c - p[1] * s, oy + p[0] * s + p[1] * c, 100, {2}, {});
        const auto triangles = Triangulation();
        ASSERT_EQ(triangles.size(), 2u);
        // Within the band the diagonal 1–3 from the lower-right corner; beyond it the Delaunay one, 0–2 (corner 0
        // lies inside the circle of the others).
        const std::vector<std::vector<int32_t>> expected =
            share < 1 ? std::vector<std::vector<int32_t>>{{0, 1, 3}, {1, 2, 3}}
                      : std::vector<std::vector<int32_t>>{{0, 1, 2}, {0, 2, 3}};
        EXPECT_EQ(triangles, expected) << degrees << "°, origin " << ox << ", pushed by " << share << " × the band";
      }
}

// Five and six boreholes on one circle, listed in each of their orders (120 and 720): the pairs of triangles on
// the circle were settled one at a time in the order of their edges, so the triangles, and the layers between
// the boreholes, followed the order (a plate among five such boreholes settled from -3 % to +12 % of itself).
// The values inside the circle are the same in every order, at the origin and at the site, also for a regular
// hexagon, whose every quadrilateral is a tie.
TEST_F(BoreholeDataTest, FiveAndSixBoreholesOnOneCircleGiveTheSameValuesInEveryOrder) {
  const std::vector<std::vector<double>> shapes = {{12, 83, 151, 230, 297}, {0, 60, 120, 180, 240, 300}};
  const double firstLayers[6] = {2.0, 3.5, 5.0, 6.5, 8.0, 4.2};
  for (const auto& degrees : shapes)
    for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.3, 6012700.7}}) {
      std::vector<int> order(degrees.size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = int(k);
      std::vector<std::vector<double>> reference;
      do {
        Boreholes->Clear();
        for (const int k : order) {
          const double a = degrees[size_t(k)] * std::numbers::pi / 180;
          AddBorehole(ox + 15 * std::cos(a), oy + 15 * std::sin(a), 135 - 0.2 * k, {firstLayers[k], 10 - 0.3 * k},
                      {{131.5 - 0.1 * k, 120, 0}});
        }
        std::vector<std::vector<double>> values;
        for (int i = -4; i <= 4; ++i)
          for (int j = -4; j <= 4; ++j) values.push_back(At(ox + 2.5 * i + 0.3, oy + 2.5 * j - 0.2));
        if (reference.empty()) reference = values;
        std::string name = std::to_string(degrees.size()) + " boreholes at " + std::to_string(ox) + ", order";
        for (const int k : order) name += " " + std::to_string(k);
        for (size_t k = 0; k < values.size(); ++k) expectNear(values[k], reference[k], 1e-9, name);
      } while (std::next_permutation(order.begin(), order.end()) && !HasFailure());
    }
}

// Beyond a slanted side of the hull of four boreholes (a square turned by 17° at site coordinates) a point takes
// the two boreholes of that side by its projection, as beyond an axis-parallel side; beyond a corner, the
// corner's borehole.
TEST_F(BoreholeDataTest, PointBeyondASlantedHullSideInterpolatesAlongIt) {
  for (const double degrees : {0.0, 17.0})
    for (auto [ox, oy] : {std::pair{0.0, 0.0}, {512600.0, 6012700.0}}) {
      Boreholes->Clear();
      const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
      auto at = [&, ox = ox, oy = oy](double U, double V) { return std::pair{ox + U * c - V * s, oy + U * s + V * c}; };
      const double corners[4][2] = {{0, 0}, {36, 0}, {36, 24}, {0, 24}};
      const double tops[4] = {135.2, 135.0, 134.7, 134.9};
      const std::vector<double> layers[4] = {{1.5, 5.0}, {1.2, 5.6}, {1.0, 4.8}, {1.4, 5.2}};
      std::vector<std::vector<double>> v;
      for (int i = 0; i < 4; ++i) {
        const auto [x, y] = at(corners[i][0], corners[i][1]);
        v.push_back(valuesOf(AddBorehole(x, y, tops[i], layers[i], {{132.8 - 0.1 * i, 120, 0}})));
      }
      const std::string name = std::to_string(degrees) + "°, origin " + std::to_string(ox);
      for (int k = 1; k <= 3; ++k) {
        const double t = k / 4.0;
        // Beyond each of the four sides, 5 m out.
        auto [x1, y1] = at(36 * t, -5);
        expectNear(At(x1, y1), mix(v[0], 1 - t, v[1]), 1e-7, name + ", below");
        auto [x2, y2] = at(41, 24 * t);
        expectNear(At(x2, y2), mix(v[1], 1 - t, v[2]), 1e-7, name + ", right");
        auto [x3, y3] = at(36 * (1 - t), 29);
        expectNear(At(x3, y3), mix(v[2], 1 - t, v[3]), 1e-7, name + ", above");
        auto [x4, y4] = at(-5, 24 * (1 - t));
        expectNear(At(x4, y4), mix(v[3], 1 - t, v[0]), 1e-7, name + ", left");
      }
      auto [x, y] = at(40, 28);
      expectNear(At(x, y), v[2], 1e-9, name + ", beyond a corner");
    }
}

// Two boreholes at one plan position: the first of them takes part, the triangulation stays sound.
TEST_F(BoreholeDataTest, RepeatedBoreholeEntersOnce) {
  auto a = AddBorehole(0, 0, 100, {2}, {});
  AddBorehole(10, 0, 100, {2}, {});
  AddBorehole(0, 10, 100, {2}, {});
  auto twin = AddBorehole(10, 0, 120, {5}, {});
  auto mesh = Data->GetBoreholeMeshData();
  EXPECT_EQ(mesh->GetPointCount(), 3);
  EXPECT_EQ(mesh->GetTriangleCount(), 1);
  EXPECT_EQ(At(10, 0), valuesOf(Boreholes->GetItem(1)));
  expectNear(At(5, 0), std::vector<double>{100, 2}, 1e-12, "(5, 0)");
  // The twin keeps its own values; it is no source.
  EXPECT_EQ(valuesOf(twin), (std::vector<double>{120, 5}));
  (void)a;
}

TEST_F(BoreholeDataTest, SectionWithEqualEndsIsOneBoreholeWithoutT) {
  AddBorehole(0, 0, 100, {2}, {});
  auto section = Data->CreateSection(3, 4, 3, 4);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->GetCount(), 1);
  EXPECT_TRUE(std::isnan(section->GetT(0)));
  EXPECT_THROW(section->GetT(1), EArgumentOutOfRangeException);
  auto p1 = Make<TKVPoint>(IPtr<INotifier>(), 3.0, 4.0);
  EXPECT_EQ(Data->CreateSection(p1, p1)->GetCount(), 1);
}

// A section across a square of four boreholes: its ends, the two hull sides and the diagonal; every
// borehole lies on the line at its T and equals the virtual borehole there.
TEST_F(BoreholeDataTest, SectionCrossesTrianglesAndHullNormals) {
  AddBorehole(0, 0, 100, {2, 3}, {{95, 90, 0}});
  AddBorehole(10, 0, 104, {1, 3}, {{96, 90, 0}});
  AddBorehole(10, 10, 98, {2, 4}, {{95, 91, 0}});
  AddBorehole(0, 10, 101, {3, 3}, {{94, 90, 0}});
  auto section = Data->CreateSection(-5, 5, 15, 5);
  ASSERT_TRUE(section);
  std::vector<double> ts;
  for (int32_t i = 0; i < section->GetCount(); ++i) ts.push_back(section->GetT(i));
  EXPECT_EQ(ts, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  for (int32_t i = 0; i < section->GetCount(); ++i) {
    auto b = section->GetItem(i);
    const double x = -5 + 20 * ts[size_t(i)];
    EXPECT_DOUBLE_EQ(b->GetPosition()->GetX(), x);
    EXPECT_DOUBLE_EQ(b->GetPosition()->GetY(), 5);
    EXPECT_EQ(valuesOf(b), valuesOf(Data->CreateVirtualBorehole(b->GetPosition()->GetX(), 5, false)));
  }
  // A slanted section far outside the hull keeps its ends and crosses the lines through the edges.
  auto outside = Data->CreateSection(-100, -50, -20, -90);
  ASSERT_GE(outside->GetCount(), 2);
  double previous = -1;
  for (int32_t i = 0; i < outside->GetCount(); ++i) {
    EXPECT_GT(outside->GetT(i), previous);
    previous = outside->GetT(i);
  }
  EXPECT_EQ(outside->GetT(0), 0);
  EXPECT_EQ(outside->GetT(outside->GetCount() - 1), 1);
}

TEST_F(BoreholeDataTest, MeshIsTheTriangulationOfTheValidBoreholes) {
  AddBorehole(0, 0, 100, {2}, {});
  AddBorehole(10, 0, 100, {2}, {});
  AddBorehole(0, 10, 100, {2}, {});
  auto mesh = Data->GetBoreholeMeshData();
  ASSERT_EQ(mesh->GetPointCount(), 3);
  EXPECT_EQ(mesh->GetPoint(1).X, 10);
  EXPECT_EQ(mesh->GetTriangleCount(), 1);
  // A new borehole is seen at the next query.
  AddBorehole(10, 10, 100, {2}, {});
  EXPECT_EQ(Data->GetBoreholeMeshData()->GetPointCount(), 4);
  EXPECT_EQ(Data->GetBoreholeMeshData()->GetTriangleCount(), 2);
}

// A 170°/5°/5° triangle gets a borehole at the foot of the perpendicular from the wide vertex, a copy of that
// vertex's borehole; a triangle with one angle of 9° stays.
TEST_F(BoreholeDataTest, RepaireSplitsFlatTriangles) {
  const double h5 = 5 * std::tan(5 * std::numbers::pi / 180);
  AddBorehole(0, 0, 100, {2, 3}, {{95, 90, 0}});
  AddBorehole(10, 0, 102, {1, 3}, {{96, 90, 0}});
  auto wide = AddBorehole(5, h5, 107, {4, 2}, {{97, 91, 0.5}});
  Recorder->Events.clear();
  Data->Repaire();
  ASSERT_EQ(Boreholes->GetCount(), 4);
  auto added = Boreholes->GetItem(3);
  EXPECT_NEAR(added->GetPosition()->GetX(), 5, 1e-12);
  EXPECT_NEAR(added->GetPosition()->GetY(), 0, 1e-12);
  EXPECT_EQ(valuesOf(added), valuesOf(wide));
  EXPECT_EQ(SoilsOf(added), SoilsOf(wide));
  EXPECT_FALSE(Recorder->Events.empty());  // the addition reaches the notifier
  // The next query triangulates the four boreholes.
  EXPECT_EQ(Data->GetBoreholeMeshData()->GetTriangleCount(), 2);
  Data->Repaire();
  EXPECT_EQ(Boreholes->GetCount(), 4);

  Boreholes->Clear();
  // Angles 85.5°, 85.5° and 9° at the apex.
  AddBorehole(0, 0, 100, {2}, {});
  AddBorehole(1, 0, 100, {2}, {});
  AddBorehole(0.5, 0.5 / std::tan(4.5 * std::numbers::pi / 180), 100, {2}, {});
  Data->Repaire();
  EXPECT_EQ(Boreholes->GetCount(), 3);
}
