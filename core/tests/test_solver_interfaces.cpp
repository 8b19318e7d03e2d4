// The published solver interfaces driven through interface references, as the calculation pipeline drives
// them, and the shared plate-solver base.
#include <gtest/gtest.h>

#include <vector>

#include "Common.Stop.h"
#include "SolverDoubles.h"

using namespace core;
using namespace core::testing;

TEST(SolverInterfaces, PlateSolversThroughInterfaceReferences) {
  auto rigid = common::Make<TSolverPlateFoundationWithJetPilesDouble>(6);
  auto soil = common::Make<TSolverSoilFoundationDouble>();
  const std::vector<IPtr<ISolverPlateFoundation>> groups{IPtr<ISolverPlateFoundation>(soil),
                                                         IPtr<ISolverPlateFoundation>(rigid)};
  const int32_t ids[] = {-1, 0, 2};
  for (const auto& solver : groups) {
    solver->Initialize();
    EXPECT_EQ(0, solver->GetProgress());
    EXPECT_EQ("", solver->GetStepData());
    EXPECT_TRUE(solver->Solve(ids, 3));
    EXPECT_EQ(1, solver->GetProgress());
    EXPECT_EQ("Область 3 / 3", solver->GetStepData());
  }
  EXPECT_EQ(2, groups[0]->GetNameMaxLineCount());
  EXPECT_EQ(6, groups[1]->GetNameMaxLineCount());
  EXPECT_EQ((std::vector<std::vector<int32_t>>{{-1, 0, 2}}), rigid->Solved);

  // Asking for the interfaces: the soil-foundation solver is a plate solver, the rigid one takes piles.
  auto asSoil = common::Supports<ISolverSoilFoundation>(groups[0]);
  ASSERT_TRUE(asSoil);
  EXPECT_TRUE(common::SameObject(asSoil, groups[0]));
  EXPECT_FALSE(common::Supports<ISolverSoilFoundation>(groups[1]));
  EXPECT_FALSE(common::Supports<ISolverPlateFoundationWithJetPiles>(groups[0]));
  auto withPiles = common::Supports<ISolverPlateFoundationWithJetPiles>(groups[1]);
  ASSERT_TRUE(withPiles);
  EXPECT_FALSE(withPiles->GetSolverJetPiles());

  auto piles = common::Make<TSolverPileDouble>(2.5e8);
  withPiles->SetSolverJetPiles(IPtr<ISolverPile>(piles));
  const IPtr<ISolverPile> given = withPiles->GetSolverJetPiles();
  ASSERT_TRUE(given);
  EXPECT_EQ(2.5e8, given->GetK(nullptr));
  given->Solve(nullptr, nullptr);
  EXPECT_EQ(1, piles->SolveCount);
  withPiles->SetSolverJetPiles(nullptr);
  EXPECT_FALSE(withPiles->GetSolverJetPiles());

  // SolvePlate honours a stop unless told to ignore it.
  EXPECT_TRUE(asSoil->SolvePlate(0, false));
  asSoil->Stop();
  EXPECT_FALSE(asSoil->SolvePlate(1, false));
  EXPECT_TRUE(asSoil->SolvePlate(1, true));
  EXPECT_EQ(3u, soil->SolvedPlates.size());

  auto jetDouble = common::Make<TSolverJetDouble>();
  const IPtr<ISolverJet> jet = common::Supports<ISolverJet>(IPtr<common::IInterface>(jetDouble));
  ASSERT_TRUE(jet);
  jet->FillJet(nullptr);
  EXPECT_EQ(1, jetDouble->FillCount);
}

// Stop, the driver's stop request and the iteration limit decide the outcome the solver stores.
TEST(SolverInterfaces, StopRequestsAndOutcome) {
  auto solver = common::Make<TSolverPlateFoundationDouble>();
  EXPECT_EQ(crValid, solver->GetCalcOutcome(false));
  EXPECT_EQ(crCycled, solver->GetCalcOutcome(true));

  solver->Stop();
  EXPECT_TRUE(solver->IsTerminated());
  EXPECT_EQ(crTerminated, solver->GetCalcOutcome(false));
  EXPECT_EQ(crCycled, solver->GetCalcOutcome(true));  // the iteration limit outweighs the stop
  solver->SetProgress(0.5);
  solver->SetStepData("Итерация 3");
  solver->Initialize();
  EXPECT_FALSE(solver->IsTerminated());
  EXPECT_EQ(0, solver->GetProgress());
  EXPECT_EQ("", solver->GetStepData());

  // The driver's request is asked wherever the own flag is, and the answer stays once given.
  common::TStopFlag driverStop;
  solver->SetStopQuery(&driverStop);
  EXPECT_FALSE(solver->IsTerminated());
  driverStop.RequestStop();
  EXPECT_TRUE(solver->IsTerminated());
  driverStop.Reset();
  EXPECT_TRUE(solver->IsTerminated());
  EXPECT_EQ(crTerminated, solver->GetCalcOutcome(false));
  solver->Initialize();
  EXPECT_FALSE(solver->IsTerminated());
  solver->SetStopQuery(nullptr);
  driverStop.RequestStop();
  EXPECT_FALSE(solver->IsTerminated());
}

TEST(SolverInterfaces, OutcomesOfPlateGroupsCombine) {
  const TCalcResult order[] = {crNotCalculated, crValid, crTerminated, crCycled};
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = 0; b < 4; ++b)
      EXPECT_EQ(order[std::max(a, b)], CombineCalcResults(order[a], order[b])) << a << ", " << b;
}
