// Test doubles of the published solver interfaces, for the tests of the calculation pipeline: each records
// what it was asked and answers with fixed values. The plate-solver doubles run on the shared plate-solver
// base, so their stop flag, progress and step text behave as a real solver's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"

namespace core::testing {

// Solve records the plate lists, sets progress 1 and a step text, and stores Outcome in Results when given.
class TSolverPlateFoundationDouble : public TSolverPlateFoundationBase {
 public:
  explicit TSolverPlateFoundationDouble(int32_t ANameMaxLineCount = 1) : FNameMaxLineCount(ANameMaxLineCount) {}

  int32_t GetNameMaxLineCount() override { return FNameMaxLineCount; }
  bool Solve(const int32_t* PlateIDs, int32_t Count) override {
    Solved.emplace_back(PlateIDs, PlateIDs + Count);
    SetProgress(1.0);
    SetStepData("Область " + std::to_string(Count) + " / " + std::to_string(Count));
    if (Results) StoreCalcResult(*Results, IsCycled);
    return true;
  }

  // Open to the tests.
  using TSolverPlateFoundationBase::GetCalcOutcome;
  using TSolverPlateFoundationBase::IsTerminated;
  using TSolverPlateFoundationBase::SetProgress;
  using TSolverPlateFoundationBase::SetStepData;
  using TSolverPlateFoundationBase::SetTerminated;

  std::vector<std::vector<int32_t>> Solved;
  IPtr<IResultsEditable> Results;
  bool IsCycled = false;

 private:
  int32_t FNameMaxLineCount;
};

// The rigid and finite-element solvers' second interface: keeps the pile solver it was given.
class TSolverPlateFoundationWithJetPilesDouble : public TSolverPlateFoundationDouble,
                                                 public virtual ISolverPlateFoundationWithJetPiles {
 public:
  using TSolverPlateFoundationDouble::TSolverPlateFoundationDouble;
  RV_INTERFACES(TSolverPlateFoundationDouble, ISolverPlateFoundationWithJetPiles)

  IPtr<ISolverPile> GetSolverJetPiles() override { return FSolverJetPiles; }
  void SetSolverJetPiles(const IPtr<ISolverPile>& Value) override { FSolverJetPiles = Value; }

 private:
  IPtr<ISolverPile> FSolverJetPiles;
};

// SolvePlate records its calls and answers False when a stop it does not ignore is pending.
class TSolverSoilFoundationDouble : public TSolverPlateFoundationDouble, public virtual ISolverSoilFoundation {
 public:
  TSolverSoilFoundationDouble() : TSolverPlateFoundationDouble(2) {}
  RV_INTERFACES(TSolverPlateFoundationDouble, ISolverSoilFoundation)

  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override {
    SolvedPlates.emplace_back(PlateIndex, IsIgnoreTerminate);
    return IsIgnoreTerminate || !IsTerminated();
  }

  std::vector<std::pair<int32_t, bool>> SolvedPlates;
};

class TSolverPileDouble : public common::TInterfacedObject, public virtual ISolverPile {
 public:
  explicit TSolverPileDouble(double AK) : FK(AK) {}
  RV_INTERFACES(common::TInterfacedObject, ISolverPile)

  double GetK(const IPtr<IPile>&) override { return FK; }
  void Solve(const IPtr<IModel>& Model, const IPtr<IResults>& Results) override {
    SolveCount++;
    LastModel = Model;
    LastResults = Results;
  }

  int32_t SolveCount = 0;
  IPtr<IModel> LastModel;
  IPtr<IResults> LastResults;

 private:
  double FK;
};

class TSolverJetDouble : public common::TInterfacedObject, public virtual ISolverJet {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISolverJet)
  void FillJet(const IPtr<IResultsEditable>& Results) override {
    FillCount++;
    LastResults = Results;
  }

  int32_t FillCount = 0;
  IPtr<IResultsEditable> LastResults;
};

}  // namespace core::testing
