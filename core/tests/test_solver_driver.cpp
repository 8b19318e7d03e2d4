// The calculation driver on stages that count their calls and answer as scripted: which stages run and which
// are skipped, plate grouping and progress, the combined outcome, stops, the error text and the plausibility
// check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "RuvoltCore.Results.Loads.h"
#include "SolverDriverFakes.h"

using namespace common;
using namespace core;
using namespace core::testing;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct DriverTest : ::testing::Test, TDriverRig {};

}  // namespace

// CreateMesh then Solve(True) keeps the result plates and runs stages 4 to 12 once; a second Solve(True) runs
// none; Solve(False) remakes the plates.
TEST_F(DriverTest, StagesRunOnceAndAreSkippedWhenDone) {
  AddPlate(0, ptRigid);
  AddPlate(5, ptFlexible);
  MakeSolver();
  Solver->CreateMesh();
  EXPECT_EQ(Calls.Geometry, 1);
  EXPECT_EQ(Calls.Mesh, 1);
  EXPECT_EQ(Calls.BC, 0);
  const IPtr<IResultsPlate> plate0 = Results->GetPlate(0);
  Solver->Solve(true);
  EXPECT_EQ(Solver->GetErrorText(), "");
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Identity(Results->GetPlate(0)), Identity(plate0));
  EXPECT_EQ(Calls.Geometry, 1);
  EXPECT_EQ(Calls.BC, 1);
  EXPECT_EQ(Jet->FillCount, 1);
  EXPECT_EQ(Calls.Boreholes, 9);  // three areas of three nodes, no jet field
  EXPECT_EQ(Calls.Loads, 1);
  EXPECT_EQ(Calls.Recalc, 1);
  EXPECT_EQ(Calls.Refresh, 1);
  ASSERT_EQ(Rigid->Solved.size(), 1u);
  EXPECT_EQ(Rigid->Solved[0], (std::vector<int32_t>{0}));
  EXPECT_EQ(Flexible->Solved[0], (std::vector<int32_t>{-1, 1}));  // -1 first
  EXPECT_TRUE(FE->Solved.empty());
  EXPECT_EQ(Results->GetCalcResult(), crValid);

  Solver->Solve(true);
  EXPECT_EQ(Calls.BC, 1);
  EXPECT_EQ(Calls.Recalc, 1);
  EXPECT_EQ(Rigid->Solved.size(), 1u);
  Solver->Solve(false);
  EXPECT_NE(Identity(Results->GetPlate(0)), Identity(plate0));
  EXPECT_TRUE(Results->GetIsValid());
}

// Check clears the results and stores the checker's list, empty for a sound scheme; RecalcResults runs jet,
// geology and piles where not done, and the fields.
TEST_F(DriverTest, CheckAndRecalcResults) {
  AddPlate(0, ptRigid);
  MakeSolver();
  Results->SetIsValid(true);
  EXPECT_TRUE(Solver->Check());
  EXPECT_FALSE(Results->GetIsValid());
  ASSERT_TRUE(Results->GetEvents());
  EXPECT_EQ(Results->GetEvents()->GetCount(), 0);
  Solver->CreateMesh();
  Solver->RecalcResults();
  EXPECT_EQ(Jet->FillCount, 1);
  EXPECT_EQ(Calls.Boreholes, 6);
  EXPECT_EQ(Calls.Recalc, 1);
  EXPECT_EQ(Calls.Refresh, 1);
  EXPECT_TRUE(Results->HasElement(rePiles));
  EXPECT_FALSE(Results->HasElement(reFields));
}

// Progress before any grouping is 0; then (0.5·2 rigid + 1·1 flexible) / 3, the pseudo plate -1 counting in
// the flexible group.
TEST_F(DriverTest, ProgressWeightedByGroupSizes) {
  AddPlate(0, ptRigid);
  AddPlate(5, ptRigid);
  MakeSolver();
  EXPECT_EQ(Solver->GetProgress(), 0);
  Solver->Execute();
  Rigid->SetProgress(0.5);
  Flexible->SetProgress(1.0);
  EXPECT_DOUBLE_EQ(Solver->GetProgress(), (0.5 * 2 + 1.0 * 1) / 3);
  EXPECT_EQ(Solver->GetNameMaxLineCount(), 6);
  EXPECT_EQ(Solver->GetName(), "Расчёт осадки");
}

// A pile group's matrices took minutes before the plate solver had a step to tell, and the dialog read «Расчёт
// осадки» alone all that time: the stage that runs is told until the solver has a step, and nothing after the run.
TEST_F(DriverTest, TheStageIsToldWhileNoPlateSolverStepIs) {
  AddPlate(0, ptRigid);
  MakeSolver();
  std::string during;
  Rigid->OnSolve = [&] { during = Solver->GetName(); };
  Solver->Execute();
  EXPECT_EQ(during, "Расчёт осадки\r\nОсадка плит: подготовка расчёта");
  EXPECT_EQ(Solver->GetName(), "Расчёт осадки");
}

// Rigid cycled and flexible valid give crCycled, not the last group's outcome.
TEST_F(DriverTest, CycledGroupIsNotOverwrittenByTheLastGroup) {
  AddPlate(0, ptRigid);
  AddPlate(5, ptFlexible);
  MakeSolver();
  Rigid->IsCycled = true;
  Solver->Execute();
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crCycled);
}

// A stop in the rigid group: the finite-element and flexible solvers are never called; the fields and the check
// still run and the results are valid with crTerminated.
TEST_F(DriverTest, StopInTheRigidGroupStartsNoFurtherGroup) {
  AddPlate(0, ptRigid);
  AddPlate(5, ptFiniteElement);
  AddPlate(10, ptFlexible);
  MakeSolver();
  Rigid->OnSolve = [this] {
    Solver->Terminate();
    // The stop reaches the solver in use within its next test.
    EXPECT_TRUE(Rigid->IsTerminated());
  };
  Solver->Execute();
  EXPECT_EQ(Rigid->Solved.size(), 1u);
  EXPECT_TRUE(FE->Solved.empty());
  EXPECT_TRUE(Flexible->Solved.empty());
  EXPECT_EQ(Calls.Refresh, 1);
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
}

// A stop during meshing (the mesher answers False) or during the geology stage ends that stage at its next step
// and the run with it: no solver is called, the results are cleared and invalid, crTerminated, and the stage is
// named.
TEST_F(DriverTest, StopBeforeTheSettlementStageEndsTheRun) {
  AddPlate(0, ptRigid);
  MakeSolver();
  Calls.OnMesh = [this] {
    Solver->Terminate();
    return false;
  };
  Solver->Execute();
  EXPECT_FALSE(Results->HasElement(reMesh));
  EXPECT_EQ(Calls.BC, 0);
  EXPECT_TRUE(Rigid->Solved.empty());
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_EQ(Solver->GetErrorText(), "DoMesh");

  Calls.OnMesh = nullptr;
  Calls.OnBoreholes = [this] { Solver->Terminate(); };
  Solver->Execute();
  EXPECT_EQ(Calls.Boreholes, 1);  // of two areas of three nodes: the stage ends at the next node
  EXPECT_EQ(Calls.Loads, 0);
  EXPECT_TRUE(Rigid->Solved.empty());
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Results->GetAreaCount() == 0 || !Results->GetArea(0), true);
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_EQ(Solver->GetErrorText(), "DoGeology");
}

// The user pressed Stop before the worker thread reached Execute: the run still ends as stopped, no stage runs,
// and the next run, started by the check, is not stopped by it.
TEST_F(DriverTest, StopBeforeExecuteIsNotLost) {
  AddPlate(0, ptRigid);
  MakeSolver();
  EXPECT_TRUE(Solver->Check());
  Solver->Terminate();
  Solver->Execute();
  EXPECT_EQ(Calls.Mesh, 0);
  EXPECT_TRUE(Rigid->Solved.empty());
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);

  // A stop that comes after a run ended reaches no later run.
  Solver->Terminate();
  EXPECT_TRUE(Solver->Check());
  Solver->Execute();
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Rigid->Solved.size(), 1u);
}

// The error text: the text of what a stage raised, empty after success.
TEST_F(DriverTest, ErrorTextOfARaisingStage) {
  AddPlate(0, ptRigid);
  MakeSolver();
  Calls.OnMesh = []() -> bool { throw ECEInvalidValue("TSolverMesh.FillMesh: SideSize"); };
  Solver->Execute();
  EXPECT_EQ(Solver->GetErrorText(), ECEInvalidValue("TSolverMesh.FillMesh: SideSize").what());
  EXPECT_FALSE(Results->GetIsValid());
  Calls.OnMesh = nullptr;
  Solver->Execute();
  EXPECT_EQ(Solver->GetErrorText(), "");
  EXPECT_TRUE(Results->GetIsValid());
}

// The plausibility check: a plate whose largest plate settlement reaches the square root of its area (2 m for
// the 2 × 2 m plates) is flagged, equality included; NaN is not. One event names every flagged plate, and it
// outlives the clearing of the failed run's results.
TEST_F(DriverTest, SettlementsNotBelowTheRootOfTheAreaAreFlagged) {
  const IPtr<IPlate> equal = AddPlate(0, ptRigid), unknown = AddPlate(5, ptRigid), below = AddPlate(10, ptFlexible),
                     above = AddPlate(15, ptFiniteElement), lifted = AddPlate(20, ptFiniteElement),
                     liftedLess = AddPlate(25, ptFiniteElement);
  double sp[] = {2.0, NaN, 1.999, 2.5, -2.0, -1.999};
  Calls.SpOfPlate = [&sp](int32_t Plate) { return Plate < 0 ? 0.0 : sp[Plate]; };
  MakeSolver();
  Solver->Execute();
  EXPECT_EQ(Solver->GetErrorText(), ESettlementsTooLarge("TSolver.CheckSettlements: WrongPlateIDs").what());
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Results->GetAreaCount() == 0 || !Results->GetArea(0), true) << "the failed run's results are cleared";
  const IPtr<ISchemeCheckerEventList> events = Results->GetEvents();
  ASSERT_TRUE(events);
  ASSERT_EQ(events->GetCount(), 1);
  EXPECT_EQ(events->GetErrorCount(), 1);
  const IPtr<ISchemeCheckerEvent> event = events->GetItem(0);
  EXPECT_EQ(event->GetEventType(), scetSettlementsTooLarge);
  const IPtr<IModelObjectList> flagged = event->GetEvilObjects();
  ASSERT_EQ(flagged->GetCount(), 3);
  EXPECT_EQ(Identity(flagged->GetItem(0)), Identity(equal));
  EXPECT_EQ(Identity(flagged->GetItem(1)), Identity(above));
  EXPECT_EQ(Identity(flagged->GetItem(2)), Identity(lifted)) << "a lift as large as the bound is flagged too";

  // Below the bound everywhere: no error or warning (meshing clears the earlier ones; the 2 × 2 m plates' default
  // mesh is noticed, which stops nothing), valid results.
  sp[0] = sp[3] = 0.5;
  sp[4] = -0.5;
  Solver->Execute();
  EXPECT_EQ(Solver->GetErrorText(), "");
  EXPECT_TRUE(Results->GetIsValid());
  const IPtr<ISchemeCheckerEventList> after = Results->GetEvents();
  EXPECT_TRUE(!after || after->GetErrorCount() + after->GetWarningCount() == 0);
  (void)unknown;
  (void)below;
  (void)liftedLess;
}

namespace {

// The soil solver of the uniform compressible depth pass: gives each node of the plate's areas a depth from
// HcOf and notes the surface pressure it was solved under.
class THcSoilSolver : public TSolverSoilFoundationDouble {
 public:
  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override {
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
      const IPtr<IResultsArea> area = Results->GetArea(a);
      if (area->GetGeometry()->GetPlateIndex() != PlateIndex) continue;
      const IPtr<IResultsSoilNodeList> nodes = Supports<IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList();
      nodes->Clear();
      for (int32_t k = 0; k < area->GetMesh()->GetPointCount(); ++k) {
        const auto node = Supports<IResultsSoilNodeLayerwiseSummation>(nodes->AddNew(rsntLayerwiseSummation));
        Supports<IHcDataEditable>(node->GetHcData())->SetHc(HcOf(PlateIndex, k));
      }
      SurfaceSeen.push_back(Supports<IResultsPlateArea>(area)->GetSurfLoad()->GetSigma(0));
    }
    return TSolverSoilFoundationDouble::SolvePlate(PlateIndex, IsIgnoreTerminate);
  }
  std::function<double(int32_t Plate, int32_t Node)> HcOf;
  std::vector<double> SurfaceSeen;
};

}  // namespace

// The uniform compressible depth: every area of a plate gets one UsedHc, the largest of its nodes' depths (a NaN
// node, before or after the largest, does not reset it; NaN only when no node has a depth). The pass solves
// under the mean pressure Fz0 / A and puts the loads stage's surface loads back afterwards.
TEST_F(DriverTest, UniformCompressibleDepthIsTheLargestAndLoadsComeBack) {
  AddPlate(0, ptRigid);
  AddPlate(5, ptRigid);
  AddPlate(10, ptFlexible);
  const double hc[3][3] = {{4, 9, NaN}, {NaN, 3, 2}, {NaN, NaN, NaN}};
  auto soil = Make<THcSoilSolver>();
  soil->Results = Results;
  soil->HcOf = [&hc](int32_t Plate, int32_t Node) { return hc[Plate][Node]; };
  Flexible = soil;
  Settings->GetCalc()->SetIsOneHcForPlate(true);
  std::vector<IPtr<IResultsFlatDistLoad>> loadsStage;
  Calls.OnLoads = [&loadsStage](const IPtr<IResults>& R) {
    for (int32_t a = 0; a < R->GetAreaCount(); ++a)
      if (const auto plateArea = Supports<IResultsPlateAreaEditable>(R->GetArea(a))) {
        loadsStage.push_back(Make<TResultsFlatDistLoad>(std::vector<double>(3, 7000.0 + a), -1.0));
        plateArea->SetSurfLoad(loadsStage.back());
      }
  };
  MakeSolver();
  Solver->Execute();
  ASSERT_EQ(Solver->GetErrorText(), "");
  ASSERT_EQ(loadsStage.size(), 3u);
  const double expected[] = {9, 3, NaN};
  ASSERT_EQ(soil->SurfaceSeen.size(), 3u);
  int32_t plateAreas = 0;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const IPtr<IResultsArea> area = Results->GetArea(a);
    const int32_t b = area->GetGeometry()->GetPlateIndex();
    if (b < 0) {
      EXPECT_TRUE(std::isnan(area->GetGeometry()->GetUsedHc()));
      continue;
    }
    const double used = area->GetGeometry()->GetUsedHc();
    if (std::isnan(expected[b]))
      EXPECT_TRUE(std::isnan(used)) << "plate " << b;
    else
      EXPECT_EQ(used, expected[b]) << "plate " << b;
    // Solved under Fz0 / A (no loads on these plates: 0), then the loads stage's own load is back.
    const IPtr<IResultsPlatePreCalc> pre = Results->GetPlate(b)->GetPreCalc();
    EXPECT_EQ(soil->SurfaceSeen[size_t(b)], pre->GetFz0() / pre->GetArea()) << "plate " << b;
    EXPECT_EQ(Identity(Supports<IResultsPlateArea>(area)->GetSurfLoad()), Identity(loadsStage[size_t(plateAreas)]));
    EXPECT_EQ(Supports<IResultsPlateArea>(area)->GetSurfLoad()->GetSigma(0), 7000.0 + a);
    ++plateAreas;
  }
  EXPECT_EQ(plateAreas, 3);
}
