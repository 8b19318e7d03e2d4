// Piles from jet columns: layers by the borehole, single and group stiffness, stiffness records and the check
// of the piles under rigid plates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PileProjectFixture.h"
#include "RuvoltCore.Solver.Pile.h"
#include "Unit_CommonExceptions.h"

using namespace core;
using common::ECEInvalidValue;
using common::Make;
using common::Supports;
using core::test::TXY;

namespace {

constexpr double cPi = 3.14159265358979323846;

// One soil (E = 20 MPa, ν = 0.3) 30 m deep under level 0; columns of 10 m, D = 0.6 m, E = 1 GPa from level 0.
struct SolverPileTest : core::test::PileProjectFixture, ::testing::Test {
  IPtr<ISoil> Soil = AddSoil("A", 20e6, 0.3);
  IPtr<TSolverPile> Solver = Make<TSolverPile>(Model, CalculatedData, Settings);

  SolverPileTest() {
    AddBorehole(0, 0, 0, {{Soil, 30}});
    Settings->GetModel()->SetJetCalcMethod(jcmPile);
    Settings->GetModel()->SetPileCountType(pctSingle);
  }

  // One area over (-20, -20)..(20, 20) with the columns at Points, solved.
  IPtr<IResultsPileList> SolvePiles(const std::vector<TXY>& Points, double Length = 10) {
    AddJetField(Points, 0, Length, 0.6, 1e9);
    AddArea(-20, -20, 20, 20, -1);
    Solver->Solve(Model, Results);
    return Results->GetArea(0)->GetPiles();
  }
};

TEST_F(SolverPileTest, SinglePileStiffnessByType) {
  struct {
    TPileType Type;
    double K;
  } cases[] = {{ptFloating, 6.568e7}, {ptStanding, 1.204e7}, {ptStandingSimple, 1e9 * cPi / 4 * 0.36 / 10}};
  auto piles = SolvePiles({{0, 0}});
  ASSERT_EQ(piles->GetCount(), 1);
  for (const auto& c : cases) {
    Settings->GetModel()->SetPileType(c.Type);
    EXPECT_NEAR(Solver->GetK(piles->GetItem(0)->GetPile()), c.K, c.K * 5e-4) << c.Type;
  }
  const TPileStiffnessData d = Solver->GetStiffnessData(piles->GetItem(0)->GetPile());
  EXPECT_NEAR(d.G1, 20e6 / 2.6, 1);
  EXPECT_NEAR(d.G2, 20e6 / 2.6, 1);
  EXPECT_DOUBLE_EQ(d.Nu1, 0.3);
}

TEST_F(SolverPileTest, SimpleStiffnessDoesNotDependOnTheSoil) {
  Settings->GetModel()->SetPileType(ptStandingSimple);
  auto piles = SolvePiles({{0, 0}});
  const double k = Solver->GetK(piles->GetItem(0)->GetPile());
  Soil->SetDefMod(3e6);
  Soil->SetNu(0.42);
  EXPECT_DOUBLE_EQ(Solver->GetK(piles->GetItem(0)->GetPile()), k);
  EXPECT_NEAR(k, 2.827e7, 1e4);
}

TEST_F(SolverPileTest, TwoFloatingPilesTwoMetresApart) {
  Settings->GetModel()->SetPileCountType(pctCluster);
  auto piles = SolvePiles({{0, 0}, {2, 0}});
  const TPileStiffnessData d = Solver->GetStiffnessData(piles->GetItem(0)->GetPile());
  const double x = 1.8822 * d.G1 * d.L / (2 * d.G2 * 2);
  EXPECT_NEAR(x, 4.7055, 1e-4);
  EXPECT_NEAR(TSolverPile::GetDelta(d, 2), 3.4227e-9, 1e-13);
  const double expected[2][2] = {{6.918e7, -1.555e7}, {-1.555e7, 6.918e7}};
  for (int32_t i = 0; i < 2; ++i) {
    auto pile = piles->GetItem(i);
    ASSERT_EQ(pile->GetPileCount(), 2);
    for (int32_t j = 0; j < 2; ++j) {
      EXPECT_EQ(pile->GetPileID(j), j);
      EXPECT_NEAR(pile->GetK(j), expected[i][j], 1e4) << i << j;
    }
  }
}

TEST_F(SolverPileTest, DistantPilesDoNotInteract) {
  Settings->GetModel()->SetPileCountType(pctCluster);
  auto piles = SolvePiles({{0, 0}, {9.5, 0}, {0, 12}});
  const double k = Solver->GetK(piles->GetItem(0)->GetPile());
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(piles->GetItem(i)->GetK(j), i == j ? k : 0, k * 1e-12);
}

TEST_F(SolverPileTest, SinglePileRecordsNameTheirOwnPile) {
  auto piles = SolvePiles({{0, 0}, {3, 0}, {0, 3}});
  ASSERT_EQ(piles->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(piles->GetItem(i)->GetPileCount(), 1);
    EXPECT_EQ(piles->GetItem(i)->GetPileID(0), i);
    EXPECT_EQ(piles->GetItem(i)->GetAreaID(), 0);
    EXPECT_NEAR(piles->GetItem(i)->GetK(0), 6.568e7, 5e4);
  }
}

// Piles of one area at one place, or without a finite stiffness, stop the stage with a text naming the value.
TEST_F(SolverPileTest, PilesWithoutFiniteStiffnessRaise) {
  EXPECT_THROW_TEXT(SolvePiles({{0, 0}}, 0), ECEInvalidValue, "TSolverPile.CalcK: Pile.Length");
}

TEST_F(SolverPileTest, PileWithUndefinedModulusRaises) {
  for (TPileCountType type : {pctSingle, pctCluster}) {
    Settings->GetModel()->SetPileCountType(type);
    AddJetField({{0, 0}}, 0, 10, 0.6, std::numeric_limits<double>::quiet_NaN());
    AddArea(-20, -20, 20, 20, -1);
    EXPECT_THROW_TEXT(Solver->Solve(Model, Results), ECEInvalidValue, "TSolverPile.AddKData: K");
  }
}

TEST_F(SolverPileTest, TwoColumnsAtOnePlaceRaiseInAGroup) {
  Settings->GetModel()->SetPileCountType(pctCluster);
  EXPECT_THROW_TEXT(SolvePiles({{1, 1}, {1, 1}}), ECEInvalidValue, "TSolverPile.CalcKs_Cluster: a");
}

// Kc is the inverse of the flexibility matrix built here from the pile values: Kc·F = I.
TEST_F(SolverPileTest, ClusterMatrixInvertsFlexibilityOnLayeredSoil) {
  IPtr<ISoil> soilB = AddSoil("B", 8e6, 0.35), soilC = AddSoil("C", 35e6, 0.25);
  SetLayers(Model->GetGeology()->GetBoreholes()->GetItem(0), {{Soil, 4}, {soilB, 3}, {soilC, 20}});
  AddBorehole(30, 0, 1, {{Soil, 2}, {soilB, 6}, {soilC, 20}});
  AddBorehole(0, 30, 0.5, {{Soil, 5}, {soilB, 1}, {soilC, 20}});
  Settings->GetModel()->SetPileCountType(pctCluster);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coord(0, 15);
  std::vector<TXY> points;
  for (int i = 0; i < 25; ++i) points.push_back({coord(random), coord(random)});
  auto piles = SolvePiles(points, 8);
  const size_t n = size_t(piles->GetCount());
  ASSERT_EQ(n, 25u);
  // The soil averages were asked once per pile, not once per matrix entry.
  EXPECT_EQ(Solver->GetAverageCallCount(), int64_t(4 * n));
  std::vector<TPileStiffnessData> data;
  for (size_t i = 0; i < n; ++i) data.push_back(Solver->GetStiffnessData(piles->GetItem(int32_t(i))->GetPile()));
  auto kv = [](double nu) { return 2.82 - 3.78 * nu + 2.18 * nu * nu; };
  for (size_t i = 0; i < n; ++i)
    for (size_t c = 0; c < n; ++c) {
      double sum = 0;
      for (size_t j = 0; j < n; ++j) {
        double f = 0;
        if (j == c) {
          f = 1 / Solver->CalcK(data[j]);
        } else {
          auto pj = piles->GetItem(int32_t(j))->GetPile()->GetPosition();
          auto pc = piles->GetItem(int32_t(c))->GetPile()->GetPosition();
          const double a = std::hypot(pj->GetX() - pc->GetX(), pj->GetY() - pc->GetY());
          const TPileStiffnessData& d = data[c];
          const double x = kv((d.Nu1 + d.Nu2) / 2) * d.G1 * d.L / (2 * d.G2 * a);
          f = x > 1 ? 0.17 * std::log(x) / (d.G1 * d.L) : 0;
        }
        sum += piles->GetItem(int32_t(i))->GetK(int32_t(j)) * f;
      }
      EXPECT_NEAR(sum, i == c ? 1 : 0, 1e-10) << i << " " << c;
    }
}

TEST_F(SolverPileTest, SegmentsFollowTheSoilLayers) {
  IPtr<ISoil> soilB = AddSoil("B", 8e6, 0.35), soilC = AddSoil("C", 35e6, 0.25);
  auto b = Model->GetGeology()->GetBoreholes()->GetItem(0);
  SetLayers(b, {{Soil, 2}, {soilB, 3}, {soilC, 10}});
  struct {
    double Head, Toe;
    std::vector<TPileSegment> Expected;
  } cases[] = {
      {0, -10, {{0, 2}, {1, 3}, {2, 5}}},  // across three layers
      {-1, -12, {{0, 1}, {1, 3}, {2, 7}}},
      {-2.5, -4, {{1, 1.5}}},              // inside one layer
      {-2, -5, {{1, 3}}},                  // exactly one layer
      {-12, -20, {{2, 8}}},                // below the last layer: the last one extended
  };
  for (const auto& c : cases) {
    const auto segments = TSolverPile::GetColumnSegments(b, c.Head, c.Toe);
    ASSERT_EQ(segments.size(), c.Expected.size()) << c.Head;
    double sum = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].first, c.Expected[i].first) << c.Head << " " << i;
      EXPECT_NEAR(segments[i].second, c.Expected[i].second, 1e-12) << c.Head << " " << i;
      sum += segments[i].second;
    }
    EXPECT_NEAR(sum, c.Head - c.Toe, 1e-12);
  }
}

TEST_F(SolverPileTest, PileLayersFromTheJetSoilsOfItsSoils) {
  IPtr<ISoil> soilB = AddSoil("B", 8e6, 0.35), soilC = AddSoil("C", 35e6, 0.25);
  SetLayers(Model->GetGeology()->GetBoreholes()->GetItem(0), {{Soil, 2}, {soilB, 3}, {soilC, 20}});
  auto field = AddJetField({{0, 0}}, -1, 6, 0.6, 1e9);
  field->GetJetSoil(1)->SetDiameter(0.8);
  field->GetJetSoil(1)->SetDefMod(2e9);
  AddArea(-20, -20, 20, 20, -1);
  Solver->Solve(Model, Results);
  auto pile = Results->GetArea(0)->GetPiles()->GetItem(0)->GetPile();
  ASSERT_EQ(pile->GetLayerCount(), 3);
  const double lengths[] = {1, 3, 2}, diameters[] = {0.6, 0.8, 0.6}, moduli[] = {1e9, 2e9, 1e9};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(pile->GetLayer(i)->GetLength(), lengths[i], 1e-12);
    EXPECT_EQ(pile->GetLayer(i)->GetDiameter(), diameters[i]);
    EXPECT_EQ(pile->GetLayer(i)->GetDefMod(), moduli[i]);
  }
  EXPECT_NEAR(pile->GetLength(), 6, 1e-12);
  EXPECT_EQ(pile->GetPosition()->GetZ(), -1);
}

TEST_F(SolverPileTest, HeadAboveTheBoreholeTopRaises) {
  AddJetField({{0, 0}}, 0.5, 10, 0.6, 1e9);
  AddArea(-20, -20, 20, 20, -1);
  EXPECT_THROW_TEXT(Solver->Solve(Model, Results), ECEInvalidValue,
                    "TSolverPile.FillPileLayersByBorehole: Pile.Position.Z > Borehole.Position.Z");
}

// A column on the common edge of two areas has one mesh node, in the first area: it is a pile of that area
// only, so the k-th pile of the second area stays its k-th special vertex.
TEST_F(SolverPileTest, ColumnOnACommonEdgeBelongsToTheFirstArea) {
  AddModelPlate(-10, -10, 0, 10);
  AddModelPlate(0, -10, 10, 10);
  AddJetField({{-5, 0}, {0, 0}, {5, 0}}, 0, 10, 0.6, 1e9);
  AddArea(-10, -10, 0, 10, 0);
  AddArea(0, -10, 10, 10, 1);
  AddResultsPlate({0});
  AddResultsPlate({1});
  Solver->Solve(Model, Results);
  auto first = Results->GetArea(0)->GetPiles(), second = Results->GetArea(1)->GetPiles();
  ASSERT_EQ(first->GetCount(), 2);
  ASSERT_EQ(second->GetCount(), 1);
  EXPECT_EQ(first->GetItem(1)->GetPile()->GetPosition()->GetX(), 0);
  EXPECT_EQ(second->GetItem(0)->GetPile()->GetPosition()->GetX(), 5);
  EXPECT_EQ(second->GetItem(0)->GetAreaID(), 1);
  // The plates collect the piles of their areas (the same objects).
  EXPECT_EQ(Results->GetPlate(0)->GetPiles()->GetCount(), 2);
  EXPECT_EQ(Results->GetPlate(1)->GetPiles()->GetItem(0).get(), second->GetItem(0).get());
}

TEST_F(SolverPileTest, ColumnsOutsideEveryAreaGiveNoPiles) {
  SolvePiles({{30, 30}});
  EXPECT_EQ(Results->GetArea(0)->GetPiles()->GetCount(), 0);
}

TEST_F(SolverPileTest, NoPilesAndNoCheckForAConditionalFoundation) {
  Settings->GetModel()->SetJetCalcMethod(jcmConditionalFoundation);
  AddModelPlate(-20, -20, 20, 20);
  AddJetField({{0, 0}}, 0, 10, 0.6, 1e9);
  AddArea(-20, -20, 20, 20, 0);
  AddResultsPlate({0});
  Solver->Solve(Model, Results);
  EXPECT_EQ(Results->GetArea(0)->GetPiles()->GetCount(), 0);
  EXPECT_FALSE(Results->GetEvents());
}

struct SolverPileCheckTest : SolverPileTest {
  // Plates side by side along X, 10 m wide each, with the columns given per plate.
  void SolvePlates(const std::vector<std::vector<TXY>>& PilesPerPlate) {
    for (size_t p = 0; p < PilesPerPlate.size(); ++p) {
      const double x = 10.0 * double(p);
      AddModelPlate(x, 0, x + 10, 10);
      AddArea(x, 0, x + 10, 10, int32_t(p));
      AddResultsPlate({int32_t(p)});
      std::vector<TXY> points;
      for (const TXY& q : PilesPerPlate[p]) points.push_back({x + q.X, q.Y});
      if (!points.empty()) AddJetField(points, 0, 10, 0.6, 1e9);
    }
    Solver->Solve(Model, Results);
  }
};

TEST_F(SolverPileCheckTest, UnstablePilesUnderRigidPlatesRaiseAfterOneEvent) {
  Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  const std::vector<std::vector<TXY>> piles = {
      {{5, 5}},                          // one pile
      {{2, 2}, {8, 8}, {2, 8}},          // stable
      {{2, 2}, {8, 8}},                  // two piles
      {},                                // no piles
      {{1, 1}, {3, 3}, {5, 5}, {7, 7}},  // on one line
  };
  EXPECT_THROW_TEXT(SolvePlates(piles), EPlatePilesInvalid, "TSolverPile.Check: WrongPlateIDs");
  auto events = Results->GetEvents();
  ASSERT_TRUE(events);
  ASSERT_EQ(events->GetCount(), 1);
  auto event = events->GetItem(0);
  EXPECT_EQ(event->GetEventClass(), scecError);
  EXPECT_EQ(event->GetEventType(), scetJetOfPlateInvalid);
  auto evil = event->GetEvilObjects();
  ASSERT_EQ(evil->GetCount(), 3);
  auto plates = Model->GetPlates();
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(common::Identity(evil->GetItem(i).get()), common::Identity(plates->GetItem(std::array{0, 2, 4}[size_t(i)]).get()));
}

// Five columns 2 m apart (D = 0.6 m) at 3 m from the side of a plate 10 m wide, the middle one Bend off their row
// towards the plate's middle: a plate on them alone turns about the row until the columns leave it by the row rule,
// half the spacing (1 m), and by a third of the plate's reach from the row's middle, (7 − Bend / 2) / 3, which the
// bend passes at 2 m. Measured on the old code: any bend passed, for its triangles had some area; then bends past
// half the spacing passed.
TEST_F(SolverPileCheckTest, ARowBentByLessThanAThirdOfThePlatesReachIsUnstable) {
  Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  const std::vector<double> bends = {0.0, 1e-6, 1e-3, 0.1, 0.5, 0.99, 1.01, 1.98, 2.02, 3.0, 4.0};
  std::vector<std::vector<TXY>> piles;
  for (const double bend : bends) {
    piles.emplace_back();
    for (int32_t i = 0; i < 5; ++i) piles.back().push_back({1.0 + 2 * i, 3 + (i == 2 ? bend : 0)});
  }
  EXPECT_THROW_TEXT(SolvePlates(piles), EPlatePilesInvalid, "TSolverPile.Check: WrongPlateIDs");
  ASSERT_TRUE(Results->GetEvents());
  ASSERT_EQ(Results->GetEvents()->GetCount(), 1);
  const auto evil = Results->GetEvents()->GetItem(0)->GetEvilObjects();
  ASSERT_EQ(evil->GetCount(), 8);
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(common::Identity(evil->GetItem(i).get()), common::Identity(Model->GetPlates()->GetItem(i).get())) << i;
}

TEST_F(SolverPileCheckTest, StablePilesAndPlatesWithoutPilesPass) {
  Settings->GetModel()->SetJetCalcMethod(jcmRigidStanding);
  SolvePlates({{{2, 2}, {8, 2}, {5, 8}}, {}});
  EXPECT_FALSE(Results->GetEvents());
}

TEST_F(SolverPileCheckTest, PilesAreNotCheckedWhenTheyWorkWithTheSoil) {
  Settings->GetModel()->SetJetCalcMethod(jcmPile);
  SolvePlates({{{5, 5}}});
  EXPECT_FALSE(Results->GetEvents());
  EXPECT_EQ(Results->GetPlate(0)->GetPiles()->GetCount(), 1);
}

}  // namespace
