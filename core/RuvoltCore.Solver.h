// The calculation driver: the one object that runs a calculation of the project. It owns one object per stage,
// runs the stages in their fixed order, records in the results which stages are done (a stage already done is
// skipped), and is the long task that the program's worker thread runs behind its progress dialog.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common.Stop.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.Loads.h"
#include "RuvoltCore.Solver.PlateLoads.h"
#include "RuvoltCore.Solver.Snap.h"
#include "Unit_CommonExceptions.h"
#include "Unit_ExecutorController.h"

namespace core {

// A plate whose largest plate settlement is not below the square root of its area.
class ESettlementsTooLarge : public common::ECEInvalidValue {
 public:
  using common::ECEInvalidValue::ECEInvalidValue;
};

// Per plate type, the indices of the result plates of that type (-1: the areas outside every plate).
using TPlateIDs = std::array<std::vector<int32_t>, 3>;

// The stage objects of a driver. The project's driver makes the real ones; tests hand in their own.
struct TSolverParts {
  IPtr<IBoreholeData> BoreholeData;
  IPtr<ISolverRounder> Rounder;
  IPtr<ISolverGeometry> Geometry;
  IPtr<ISolverStress> Stress;
  IPtr<ISolverMesh> Mesh;
  IPtr<ISolverBoundaryConditions> BC;
  IPtr<ISolverJet> Jet;
  IPtr<ISolverLoads> Loads;
  IPtr<ISolverFields> Fields;
  IPtr<ISolverSoilFoundation> SoilFoundation;
  // By TPlateType: flexible (the soil-foundation solver), rigid, finite element.
  std::array<IPtr<ISolverPlateFoundation>, 3> PlateSolvers;
  IPtr<ISchemeChecker> SchemeChecker;
  // The jet-pile solver of one calculation.
  std::function<IPtr<ISolverPile>()> MakeJetPiles;
  // Hands the driver's stop request to the geometry (overlay), meshing, jet and loads stages and the plate
  // solvers (which pass it on to the pool).
  std::function<void(const common::TStopQuery* Stop)> SetStop;
  // The snap of the model that the geometry stage makes and the stages after it read; nil: the driver makes
  // the snap again from the model where it needs one.
  std::shared_ptr<TModelSnapHolder> Snaps;
};

class TSolver : public common::TInterfacedObject,
                public virtual common::IExecutorController,
                public virtual IInnerSolver {
 public:
  // The project's driver with the real stages. AModel must support IInnerModel (its notifier).
  TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
          const IPtr<ICalculatedData>& ACalculatedData);
  TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
          const IPtr<ICalculatedData>& ACalculatedData, TSolverParts AParts);
  ~TSolver() override;
  RV_INTERFACES(TInterfacedObject, common::IExecutorController, ISolver, IInnerSolver)

  // IExecutorController: the first four and Terminate are safe from the window's thread while Execute runs.
  std::string GetName() override;
  // The plate solvers' progress weighted by their group sizes; 0 before the first grouping.
  double GetProgress() override;
  bool GetIsRunning() override { return FIsRunning.load(); }
  int32_t GetNameMaxLineCount() override;
  // CreateMesh, then Solve(True), with one stop request for both.
  void Execute() override;
  // Sets the driver's stop request and stops the plate solver in use. A stop before the settlement stage ends
  // the run after the running stage with the results cleared; during it, the plate groups not yet started are
  // skipped and the results become valid with crTerminated.
  void Terminate() override;

  // ISolver
  bool Check() override;
  void CreateMesh() override;
  void Solve(bool IsContinueIfNeed) override;
  void RecalcResults() override;
  void RefreshResults() override;
  std::string GetErrorText() override;

  // IInnerSolver
  IPtr<ISolverStress> GetSolverStress() override { return FParts.Stress; }

  const TPlateIDs& GetPlateIDs() const { return FPlateIDs; }

  // One stage alone, as Solve runs it (skipped when its member is present), for the benchmarks and tests that
  // take the calculation stage by stage; the first stage starts from cleared results with new result plates.
  // False when the stage answered False or a stop was asked for; what the stage raises is passed on.
  bool RunOneStage(TResultsElement Member);

  // The real stages, in the order the project makes them. AStress, when given, is the vertical stress stage
  // that the loads stage and the soil solver use in place of a new one (a test wraps the real one to watch it).
  static TSolverParts MakeParts(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults,
                                const IPtr<ISettings>& ASettings, const IPtr<ICalculatedData>& ACalculatedData,
                                const IPtr<ISolverStress>& AStress = nullptr);

 private:

  struct TStage {
    TResultsElement Member;
    const char* Name;
    bool (TSolver::*Work)();
  };
  // Stages 1 to 11 in their running order.
  static const std::array<TStage, 11>& Stages();
  // What the progress dialog says while a stage runs, or null.
  static const char* StageCaption(TResultsElement Member);

  void RunCreateMesh();
  void RunSolve(bool IsContinueIfNeed);
  void BeginRun();
  void RefillPlates();
  // Runs one stage unless its member is present; False ends the run (the stage's name becomes the error text).
  bool RunStage(TResultsElement Member, const char* Name, const std::function<bool()>& Work);
  bool IsStopped() const { return FStop.IsStopNow(); }
  void SetErrorText(std::string Value);
  void SetUsedPlateSolver(const IPtr<ISolverPlateFoundation>& Value);
  IPtr<ISolverPlateFoundation> GetUsedPlateSolver();

  bool DoRoundValues();
  bool DoGeometry();
  bool DoMesh();
  bool DoPlates();
  bool DoBoundaryConditions();
  bool DoJet();
  bool DoGeology();
  bool DoLoads();
  bool DoPiles();
  bool DoSettlement();
  bool DoFields();
  void CheckSettlements();
  // Says with the results of which plates the mesh makes the settlement come out low, and by how much: those the
  // scheme check let run without a question (a side between the one that keeps the mesh's error within 5 % and a
  // quarter of the width) and those it asked about (coarser), as notices that stop nothing.
  void NoteCoarseMeshes();
  // The loads stage's balances: each plate's resultant against the model's loads that lie on it, the loads
  // outside every plate never negative, and a warning naming the loads left outside. OnPlates: the sum of the
  // plates' Fz0.
  void CheckLoadBalances(double OnPlates);
  // Tells the user that plate PlateIndex lies inside plates before it, which carry it.
  void NoteCoveredPlate(int32_t PlateIndex);
  void FillOneHcForPlates();
  // Whether the settlement stage iterates plates and soil towards agreement: not with uniform springs, with the
  // soil off, or when every plate stands on its piles alone.
  bool IsSettlementIterated();
  IPtr<IResultsFieldManagerEditable> FieldManager();

  IPtr<IModel> FModel;
  IPtr<IInnerResults> FResults;
  IPtr<ISettings> FSettings;
  IPtr<ICalculatedData> FCalculatedData;
  TSolverParts FParts;
  TPlateIDs FPlateIDs;
  std::unique_ptr<TSolverPlateLoads> FSolverPlateLoads;
  IPtr<ISolverPile> FSolverJetPiles;

  common::TStopFlag FStop;
  std::atomic<bool> FIsRunning{false};
  std::atomic<int32_t> FNameMaxLineCount{-1};
  // The stage that runs, in the user's words, for the progress dialog (a static text; null before the first).
  std::atomic<const char*> FStageCaption{nullptr};
  std::array<std::atomic<int32_t>, 3> FGroupSizes{};
  // The plate solver in use and the error text cross threads under this lock.
  std::mutex FGuard;
  IPtr<ISolverPlateFoundation> FUsedPlateSolver;
  std::string FErrorText;
};

}  // namespace core
