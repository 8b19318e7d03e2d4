// The calculation driver on stages that count their calls and answer as scripted: which stages run and which
// are skipped, plate grouping and progress, the combined outcome, stops, the error text and the plausibility
// check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "Common.Notifier.Classes.h"
#include "ResultsRootFixture.h"
#include "RuvoltCore.CalculatedData.PlateData.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Model.h"
#include "SolverDoubles.h"

using namespace common;
using namespace core;
using namespace core::testing;

namespace {

// One hook per stage: counts and an optional action.
struct TCalls {
  int32_t Geometry = 0, Mesh = 0, BC = 0, Loads = 0, Recalc = 0, Refresh = 0, Boreholes = 0;
  std::function<bool()> OnMesh;
  std::function<void()> OnBoreholes;
};

class TGeometryFake : public TInterfacedObject, public virtual ISolverGeometry {
 public:
  TGeometryFake(TCalls& ACalls, IPtr<IModel> AModel) : FCalls(ACalls), FModel(std::move(AModel)) {}
  RV_INTERFACES(TInterfacedObject, ISolverGeometry)
  // One area per plate and one outside every plate, each of one triangle.
  bool FillGeometry(const IPtr<IResults>& Results) override {
    ++FCalls.Geometry;
    auto results = Supports<IResultsEditable>(Results);
    results->GetAreaList()->Clear();
    for (int32_t q = -1; q < FModel->GetPlates()->GetCount(); ++q) {
      auto list = results->GetAreaList();
      auto area = q < 0 ? list->AddNewArea() : IPtr<IResultsArea>(list->AddNewPlateArea());
      Supports<IResultsAreaEditable>(area)->SetMesh(core::test::makeMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}));
      Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(q);
    }
    return true;
  }

 private:
  TCalls& FCalls;
  IPtr<IModel> FModel;
};

class TMeshFake : public TInterfacedObject, public virtual ISolverMesh {
 public:
  explicit TMeshFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(TInterfacedObject, ISolverMesh)
  bool FillMesh(const IPtr<IResults>&) override {
    ++FCalls.Mesh;
    return FCalls.OnMesh ? FCalls.OnMesh() : true;
  }

 private:
  TCalls& FCalls;
};

class TBCFake : public TInterfacedObject, public virtual ISolverBoundaryConditions {
 public:
  explicit TBCFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(TInterfacedObject, ISolverBoundaryConditions)
  bool FillBoundaryConditions(const IPtr<IModel>&, const IPtr<IResultsEditable>&) override { return ++FCalls.BC > 0; }

 private:
  TCalls& FCalls;
};

class TLoadsFake : public TInterfacedObject, public virtual ISolverLoads {
 public:
  explicit TLoadsFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(TInterfacedObject, ISolverLoads)
  bool FillLoads(const IPtr<IResults>&) override { return ++FCalls.Loads > 0; }
  bool GetForcesOfArea(int32_t, double&, double&, double&) override { return false; }
  bool GetForcesOfPlate(int32_t, double&, double&, double&) override { return false; }

 private:
  TCalls& FCalls;
};

class TFieldsFake : public TInterfacedObject, public virtual ISolverFields {
 public:
  explicit TFieldsFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(TInterfacedObject, ISolverFields)
  // Gives every area without one a stored iteration, as the plate solvers would, so the summaries can be read.
  void Recalc(const IPtr<IResults>& Results) override {
    ++FCalls.Recalc;
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
      auto area = Supports<IResultsAreaEditable>(Results->GetArea(a));
      if (area->GetSubDataCount() > 0) continue;
      auto data = area->GetSubDataList()->AddNew();
      data->SetNodeCount(area->GetMesh()->GetPointCount());
      for (int32_t k = 0; k < data->GetNodeCount(); ++k) data->GetSpArray()[k] = data->GetSgArray()[k] = SpValue;
    }
  }
  double SpValue = 0.01;
  void Refresh(const IPtr<IResultsFieldManagerEditable>&, const IPtr<IResultsEditable>&) override { ++FCalls.Refresh; }

 private:
  TCalls& FCalls;
};

class TBoreholeDataFake : public TInterfacedObject, public virtual IBoreholeData {
 public:
  explicit TBoreholeDataFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(TInterfacedObject, IBoreholeData)
  IPtr<IBorehole> CreateVirtualBorehole(double X, double Y, bool IsWithJet) override {
    return CreateVirtualBorehole(TLPoint::Make(X, Y), IsWithJet);
  }
  IPtr<IBorehole> CreateVirtualBorehole(const TLPoint& Point, bool) override {
    ++FCalls.Boreholes;
    if (FCalls.OnBoreholes) FCalls.OnBoreholes();
    return Make<TBorehole>(nullptr, Point.X, Point.Y);
  }
  IPtr<ICalculatedBoreholeList> CreateSection(double, double, double, double) override { return nullptr; }
  IPtr<ICalculatedBoreholeList> CreateSection(const IPtr<IKVPoint>&, const IPtr<IKVPoint>&) override { return nullptr; }
  IPtr<ISimpleMeshData> GetBoreholeMeshData() override { return nullptr; }
  void Repaire() override {}
  double GetCellAreaOfJetFieldAt(int32_t, double, double) override { return 0; }
  double GetPileAreaOfJetFieldAt(int32_t, double, double, double) override { return 0; }
  double GetDefModOfJetFieldAt(int32_t, double, double, double) override { return 0; }
  double GetDefModPileAvgOfJetFieldAt(int32_t, double, double, double) override { return 0; }

 private:
  TCalls& FCalls;
};

class TCheckerFake : public TInterfacedObject, public virtual ISchemeChecker {
 public:
  RV_INTERFACES(TInterfacedObject, ISchemeChecker)
  IPtr<ISchemeCheckerEventList> Check() override { return Make<TSCEventList>(); }
};

// A plate solver whose Solve runs a scripted action (a stop, an outcome) before the double's own work.
class TScriptedPlateSolver : public TSolverPlateFoundationWithJetPilesDouble {
 public:
  using TSolverPlateFoundationWithJetPilesDouble::TSolverPlateFoundationWithJetPilesDouble;
  bool Solve(const int32_t* PlateIDs, int32_t Count) override {
    if (OnSolve) OnSolve();
    TSolverPlateFoundationWithJetPilesDouble::Solve(PlateIDs, Count);
    if (Results) StoreCalcResult(*Results, IsCycled);
    return true;
  }
  std::function<void()> OnSolve;
};

struct DriverTest : ::testing::Test {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<ISettings> Settings = Make<TSettings>(Notifier);
  IPtr<IModel> Model = Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = Make<TResults>();
  TCalls Calls;
  IPtr<TSolverSoilFoundationDouble> Flexible = Make<TSolverSoilFoundationDouble>();
  IPtr<TScriptedPlateSolver> Rigid = Make<TScriptedPlateSolver>(6);
  IPtr<TScriptedPlateSolver> FE = Make<TScriptedPlateSolver>(4);
  IPtr<TSolverJetDouble> Jet = Make<TSolverJetDouble>();
  IPtr<TSolver> Solver;

  DriverTest() {
    Settings->GetPlate()->SetIsOneTypeForAll(false);
    Flexible->Results = Results;
    Rigid->Results = Results;
    FE->Results = Results;
  }
  IPtr<IPlate> AddPlate(double X, TPlateType Type) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetPlateType(Type);
    IPtr<IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (const TLPoint& p : std::vector<TLPoint>{{X, 0}, {X + 2, 0}, {X + 2, 2}, {X, 2}}) polygon->GetPoints()->AddNew(p.X, p.Y);
    return plate;
  }
  void MakeSolver() {
    TSolverParts parts;
    parts.BoreholeData = Make<TBoreholeDataFake>(Calls);
    parts.Geometry = Make<TGeometryFake>(Calls, Model);
    parts.Mesh = Make<TMeshFake>(Calls);
    parts.BC = Make<TBCFake>(Calls);
    parts.Jet = Jet;
    parts.Loads = Make<TLoadsFake>(Calls);
    parts.Fields = Make<TFieldsFake>(Calls);
    parts.SoilFoundation = Flexible;
    parts.PlateSolvers = {Flexible, Rigid, FE};
    parts.SchemeChecker = Make<TCheckerFake>();
    TSolverPlateFoundationBase* solvers[] = {Flexible.get(), Rigid.get(), FE.get()};
    parts.SetStop = [solvers](const TStopQuery* Stop) {
      for (auto* s : solvers) s->SetStopQuery(Stop);
    };
    auto calculated = Make<TCalculatedDataStandIn>(Model, Settings);
    Solver = Make<TSolver>(Model, Results, Settings, calculated, std::move(parts));
  }

  // The calculated data the grouping asks for its plate types.
  class TCalculatedDataStandIn : public TInterfacedObject, public virtual ICalculatedData {
   public:
    TCalculatedDataStandIn(const IPtr<IModel>& AModel, const IPtr<ISettings>& ASettings)
        : FPlateData(Make<TPlateData>(AModel->GetPlates(), ASettings->GetPlate())) {}
    RV_INTERFACES(TInterfacedObject, ICalculatedData)
    IPtr<IBoreholeData> GetBoreholeData() override { return nullptr; }
    IPtr<IPlateData> GetPlateData() override { return FPlateData; }
    IPtr<IPileData> GetPileData() override { return nullptr; }
    IPtr<IFieldData> GetFieldData() override { return nullptr; }

   private:
    IPtr<IPlateData> FPlateData;
  };
};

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

// A stop during meshing (the mesher answers False) or during the geology stage ends the run after that stage: no
// solver is called, the results are cleared and invalid, crTerminated, and the stage is named.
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
  EXPECT_EQ(Calls.Boreholes, 6);  // the geology stage runs to its end: two areas of three nodes
  EXPECT_EQ(Calls.Loads, 0);
  EXPECT_TRUE(Rigid->Solved.empty());
  EXPECT_FALSE(Results->GetIsValid());
  EXPECT_EQ(Results->GetAreaCount() == 0 || !Results->GetArea(0), true);
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
  EXPECT_EQ(Solver->GetErrorText(), "DoGeology");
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
