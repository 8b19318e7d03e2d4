// Stages of the calculation driver that count their calls and answer as scripted, and a rig that builds a
// driver of them on a small model. The driver tests and the tests that poll a running driver from another
// thread share them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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

namespace core::testing {

// One hook per stage: counts and an optional action.
struct TCalls {
  // The fakes raise these through a reference, so a test reads them while or after the driver
  // runs. Boreholes goes up once per virtual borehole asked for, whichever overload is called.
  int32_t Geometry = 0, Mesh = 0, BC = 0, Loads = 0, Recalc = 0, Refresh = 0, Boreholes = 0;
  // Its answer becomes the mesh stage's answer; when empty, the stage reports success.
  std::function<bool()> OnMesh;
  std::function<void()> OnBoreholes;
  // Runs before Loads is raised, so the hook still sees the count of the earlier calls.
  std::function<void(const IPtr<IResults>&)> OnLoads;
  // The settlement the fields stage gives every node of a plate's areas (-1: outside every plate).
  std::function<double(int32_t PlateIndex)> SpOfPlate = [](int32_t) { return 0.01; };
};

// Reads the plate count from the model when the stage runs, not when the fake is made, so plates
// added in between get their areas too.
class TGeometryFake : public common::TInterfacedObject, public virtual ISolverGeometry {
 public:
  TGeometryFake(TCalls& ACalls, IPtr<IModel> AModel) : FCalls(ACalls), FModel(std::move(AModel)) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverGeometry)
  // One area per plate and one outside every plate, each of one triangle.
  bool FillGeometry(const IPtr<IResults>& Results) override {
    ++FCalls.Geometry;
    auto results = common::Supports<IResultsEditable>(Results);
    // Without this a second run would add its areas to those of the first.
    results->GetAreaList()->Clear();
    // Starting at -1 puts the area outside the plates first: two plates give three areas, with
    // plate indices -1, 0 and 1.
    for (int32_t q = -1; q < FModel->GetPlates()->GetCount(); ++q) {
      auto list = results->GetAreaList();
      // The cast gives both branches of the conditional one type.
      auto area = q < 0 ? list->AddNewArea() : IPtr<IResultsArea>(list->AddNewPlateArea());
      // The triangle is the same for every area and has nothing to do with the plate's outline;
      // makeMesh fills the omitted coefficients with 1.
      common::Supports<IResultsAreaEditable>(area)->SetMesh(core::test::makeMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}));
      // TFieldsFake reads this index back to choose the settlement of the area.
      common::Supports<IResultsGeometryEditable>(area->GetGeometry())->SetPlateIndex(q);
    }
    return true;
  }

 private:
  // Not owned: the counters must outlive the fake, here and in the other stages that hold such a
  // reference.
  TCalls& FCalls;
  IPtr<IModel> FModel;
};

class TMeshFake : public common::TInterfacedObject, public virtual ISolverMesh {
 public:
  explicit TMeshFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverMesh)
  bool FillMesh(const IPtr<IResults>&) override {
    // Counted before the hook, so a mesh stage that fails or throws is counted as well.
    ++FCalls.Mesh;
    return FCalls.OnMesh ? FCalls.OnMesh() : true;
  }

 private:
  TCalls& FCalls;
};

// Succeeds on every call: the count is raised first, so the comparison sees at least 1.
class TBCFake : public common::TInterfacedObject, public virtual ISolverBoundaryConditions {
 public:
  explicit TBCFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverBoundaryConditions)
  bool FillBoundaryConditions(const IPtr<IModel>&, const IPtr<IResultsEditable>&) override { return ++FCalls.BC > 0; }

 private:
  TCalls& FCalls;
};

class TLoadsFake : public common::TInterfacedObject, public virtual ISolverLoads {
 public:
  explicit TLoadsFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverLoads)
  bool FillLoads(const IPtr<IResults>& Results) override {
    // A hook that throws leaves Loads as it was, since the count comes after it.
    if (FCalls.OnLoads) FCalls.OnLoads(Results);
    return ++FCalls.Loads > 0;
  }
  // Returns false and leaves the three output arguments untouched, so a caller must not read them
  // after this answer.
  bool GetForcesOfArea(int32_t, double&, double&, double&) override { return false; }
  bool GetForcesOfPlate(int32_t, double&, double&, double&) override { return false; }

 private:
  TCalls& FCalls;
};

class TFieldsFake : public common::TInterfacedObject, public virtual ISolverFields {
 public:
  explicit TFieldsFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverFields)
  // Gives every area without one a stored iteration, as the plate solvers would, so the summaries can be read.
  void Recalc(const IPtr<IResults>& Results) override {
    ++FCalls.Recalc;
    for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
      auto area = common::Supports<IResultsAreaEditable>(Results->GetArea(a));
      // Data already there is kept: a repeated Recalc adds no second iteration, and a changed
      // SpOfPlate has no effect on an area until the geometry stage has rebuilt the list.
      if (area->GetSubDataCount() > 0) continue;
      auto data = area->GetSubDataList()->AddNew();
      // Must come before the writes below, whose loop is bounded by this count.
      data->SetNodeCount(area->GetMesh()->GetPointCount());
      // Asked once per area, so its nodes share one value: by default the three nodes of the
      // triangle all get 0.01 in both arrays.
      const double sp = FCalls.SpOfPlate(area->GetGeometry()->GetPlateIndex());
      for (int32_t k = 0; k < data->GetNodeCount(); ++k) data->GetSpArray()[k] = data->GetSgArray()[k] = sp;
    }
  }
  void Refresh(const IPtr<IResultsFieldManagerEditable>&, const IPtr<IResultsEditable>&) override { ++FCalls.Refresh; }

 private:
  TCalls& FCalls;
};

class TBoreholeDataFake : public common::TInterfacedObject, public virtual IBoreholeData {
 public:
  explicit TBoreholeDataFake(TCalls& ACalls) : FCalls(ACalls) {}
  RV_INTERFACES(common::TInterfacedObject, IBoreholeData)
  IPtr<IBorehole> CreateVirtualBorehole(double X, double Y, bool IsWithJet) override {
    // Forwards to the overload below, which does the counting, so a call through either form
    // counts once and runs the hook once.
    return CreateVirtualBorehole(common::TLPoint::Make(X, Y), IsWithJet);
  }
  IPtr<IBorehole> CreateVirtualBorehole(const common::TLPoint& Point, bool) override {
    ++FCalls.Boreholes;
    // The count is already raised here, so the hook can act on, say, the third borehole by testing
    // for 3.
    if (FCalls.OnBoreholes) FCalls.OnBoreholes();
    // The borehole carries just its plan position; no soil layers are added to it.
    return common::Make<TBorehole>(nullptr, Point.X, Point.Y);
  }
  // Sections and mesh data are answered with null and the jet field queries below with zero, so a
  // test that needs them has to extend this fake.
  IPtr<ICalculatedBoreholeList> CreateSection(double, double, double, double) override { return nullptr; }
  IPtr<ICalculatedBoreholeList> CreateSection(const IPtr<common::IKVPoint>&, const IPtr<common::IKVPoint>&) override { return nullptr; }
  IPtr<ISimpleMeshData> GetBoreholeMeshData() override { return nullptr; }
  void Repaire() override {}
  double GetCellAreaOfJetFieldAt(int32_t, double, double) override { return 0; }
  double GetPileAreaOfJetFieldAt(int32_t, double, double, double) override { return 0; }
  double GetDefModOfJetFieldAt(int32_t, double, double, double) override { return 0; }
  double GetDefModPileAvgOfJetFieldAt(int32_t, double, double, double) override { return 0; }

 private:
  TCalls& FCalls;
};

// Does not look at the model: each check gives a new list to which no event is added, so even a
// faulty scheme reaches the stages.
class TCheckerFake : public common::TInterfacedObject, public virtual ISchemeChecker {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISchemeChecker)
  IPtr<ISchemeCheckerEventList> Check() override { return common::Make<TSCEventList>(); }
};

// A plate solver whose Solve runs a scripted action (a stop, an outcome) before the double's own work.
class TScriptedPlateSolver : public TSolverPlateFoundationWithJetPilesDouble {
 public:
  using TSolverPlateFoundationWithJetPilesDouble::TSolverPlateFoundationWithJetPilesDouble;
  bool Solve(const int32_t* PlateIDs, int32_t Count) override {
    // Runs first so that a stop, or a change of IsCycled or Results, is in place before the
    // outcome is stored.
    if (OnSolve) OnSolve();
    // The qualified name calls the base version; an unqualified call would recurse.
    TSolverPlateFoundationWithJetPilesDouble::Solve(PlateIDs, Count);
    if (Results) StoreCalcResult(*Results, IsCycled);
    // True whatever the script did, even after it asked for a stop.
    return true;
  }
  std::function<void()> OnSolve;
};

// Add plates with AddPlate, script the doubles and Calls, then call MakeSolver; Solver is null
// until then. The members are initialised in declaration order, which matters because Settings
// needs Notifier and Model needs both. A copied rig would share the solver, whose fakes still
// refer to the first rig's Calls.
struct TDriverRig {
  IPtr<common::INotifier> Notifier = common::Make<common::TNotifier>();
  IPtr<ISettings> Settings = common::Make<TSettings>(Notifier);
  IPtr<IModel> Model = common::Make<TModel>(Notifier, Settings);
  IPtr<TResults> Results = common::Make<TResults>();
  // Declared before Solver and so destroyed after it, which keeps the fakes' references valid
  // while the rig is torn down.
  TCalls Calls;
  IPtr<TSolverSoilFoundationDouble> Flexible = common::Make<TSolverSoilFoundationDouble>();
  // The arguments are the answers to GetNameMaxLineCount. With the 2 of Flexible the three solvers
  // differ, so a test can tell whose value was used.
  IPtr<TScriptedPlateSolver> Rigid = common::Make<TScriptedPlateSolver>(6);
  IPtr<TScriptedPlateSolver> FE = common::Make<TScriptedPlateSolver>(4);
  IPtr<TSolverJetDouble> Jet = common::Make<TSolverJetDouble>();
  IPtr<TSolver> Solver;

  TDriverRig() {
    // The rig sets the type plate by plate in AddPlate, so one common type is switched off.
    Settings->GetPlate()->SetIsOneTypeForAll(false);
    // The doubles store their outcome in the same root that the driver is given; with a null
    // Results they would skip storing.
    Flexible->Results = Results;
    Rigid->Results = Results;
    FE->Results = Results;
  }
  // Draws a 2 by 2 square with its left edge at X: X = 3 gives (3, 0), (5, 0), (5, 2), (3, 2).
  // Plates overlap unless their X values differ by at least 2.
  IPtr<IPlate> AddPlate(double X, TPlateType Type) {
    IPtr<IPlate> plate = Model->GetPlates()->AddNew();
    plate->SetPlateType(Type);
    IPtr<common::IKVPolygon> polygon = plate->GetPolygons()->AddNew();
    for (const common::TLPoint& p : std::vector<common::TLPoint>{{X, 0}, {X + 2, 0}, {X + 2, 2}, {X, 2}}) polygon->GetPoints()->AddNew(p.X, p.Y);
    return plate;
  }
  // Another call builds a new driver on the same doubles and Calls, so recorded calls and counts
  // carry on from the earlier one.
  void MakeSolver() {
    TSolverParts parts;
    parts.BoreholeData = common::Make<TBoreholeDataFake>(Calls);
    parts.Geometry = common::Make<TGeometryFake>(Calls, Model);
    parts.Mesh = common::Make<TMeshFake>(Calls);
    parts.BC = common::Make<TBCFake>(Calls);
    parts.Jet = Jet;
    parts.Loads = common::Make<TLoadsFake>(Calls);
    parts.Fields = common::Make<TFieldsFake>(Calls);
    // The same object is also the first plate solver below, so calls in either role are recorded
    // in one double.
    parts.SoilFoundation = Flexible;
    // The list is indexed by TPlateType, so its order has to follow that enumeration.
    parts.PlateSolvers = {Flexible, Rigid, FE};
    parts.SchemeChecker = common::Make<TCheckerFake>();
    TSolverPlateFoundationBase* solvers[] = {Flexible.get(), Rigid.get(), FE.get()};
    // The lambda keeps its own copy of the pointer array, as it outlives this function. The
    // pointers do not own the solvers; the rig's members keep them alive.
    parts.SetStop = [solvers](const common::TStopQuery* Stop) {
      for (auto* s : solvers) s->SetStopQuery(Stop);
    };
    auto calculated = common::Make<TCalculatedDataStandIn>(Model, Settings);
    // The parts are moved into the driver, so every field has to be filled before this line.
    Solver = common::Make<TSolver>(Model, Results, Settings, calculated, std::move(parts));
  }

  // The calculated data the grouping asks for its plate types.
  class TCalculatedDataStandIn : public common::TInterfacedObject, public virtual ICalculatedData {
   public:
    TCalculatedDataStandIn(const IPtr<IModel>& AModel, const IPtr<ISettings>& ASettings)
        : FPlateData(common::Make<TPlateData>(AModel->GetPlates(), ASettings->GetPlate())) {}
    RV_INTERFACES(common::TInterfacedObject, ICalculatedData)
    IPtr<IBoreholeData> GetBoreholeData() override { return nullptr; }
    // One object made at construction, so repeated calls see the same plate data; the other
    // getters give null.
    IPtr<IPlateData> GetPlateData() override { return FPlateData; }
    IPtr<IPileData> GetPileData() override { return nullptr; }
    IPtr<IFieldData> GetFieldData() override { return nullptr; }

   private:
    IPtr<IPlateData> FPlateData;
  };
};


}  // namespace core::testing
