// The calculation driver: check, mesh and solve of a project, and the long task the program's worker thread runs.
//
// STAND-IN until the calculation pipeline comes: CreateMesh and Solve hold the model's notifier locked for the
// run and release it without replay, as the real driver does, and compute nothing; Check raises ENotImplemented.
// GetSolverStress hands out the same stress service at every call.
#pragma once

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "Unit_ExecutorController.h"

namespace core {

class TSolver : public common::TInterfacedObject,
                public virtual common::IExecutorController,
                public virtual IInnerSolver {
 public:
  // AModel must support IInnerModel (its notifier).
  TSolver(const IPtr<IModel>& AModel, const IPtr<IInnerResults>& AResults, const IPtr<ISettings>& ASettings,
          const IPtr<ICalculatedData>& ACalculatedData);
  RV_INTERFACES(TInterfacedObject, common::IExecutorController, ISolver, IInnerSolver)

  // IExecutorController
  std::string GetName() override;
  double GetProgress() override { return 0; }
  bool GetIsRunning() override { return false; }
  int32_t GetNameMaxLineCount() override { return 1; }
  // CreateMesh, then Solve(True).
  void Execute() override;
  void Terminate() override {}

  // ISolver
  bool Check() override;
  void CreateMesh() override;
  void Solve(bool IsContinueIfNeed) override;
  void RecalcResults() override {}
  void RefreshResults() override {}

  // IInnerSolver
  IPtr<ISolverStress> GetSolverStress() override { return FSolverStress; }

 private:
  // Locks the model's notifier and releases it without replay, so the run's events reach nobody.
  void RunLocked();

  IPtr<IModel> FModel;
  IPtr<IInnerResults> FResults;
  IPtr<ISettings> FSettings;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISolverStress> FSolverStress;
};

}  // namespace core
