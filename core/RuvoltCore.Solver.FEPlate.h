// The solver of finite-element plates: each plate is a bending plate on springs whose bed coefficients come
// from the soil under the current contact pressure; the plate and the soil are solved in turn until their
// settlements agree, the user stops or the iteration limit is reached. Each plate's system is sparse: its
// pattern, the scatter map of the element blocks and the symbolic analysis are made once per Solve, the
// values and the numeric factorisation once per iteration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RuvoltCore.Solver.FEPlate.Element.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"
#include "RuvoltCore.Solver.PlateFoundation.Types.h"

namespace core {

// The linear solve of one plate's system KM·U = FV.
using TFPLinearSolve = std::function<TDoubleArray(const TSparseMatrix& KM, const TDoubleArray& FV)>;

// The routine that fills the load triangles of one calculation area, as the loads stage takes it.
using TFPFillLoad = std::function<void(const IPtr<IResultsDistLoadEditable>& Load, int32_t AreaIndex)>;

class TFPSolver : public TSolverPlateFoundationBase, public virtual ISolverPlateFoundationWithJetPiles {
 public:
  // ASolverSoilFoundation may be nil for a solver made only for FillLoad.
  TFPSolver(IPtr<IModel> AModel, IPtr<IResults> AResults, IPtr<ISolverSoilFoundation> ASolverSoilFoundation,
            IPtr<ISettings> AProjectSettings, IPtr<ISettingsDebug> ASettingsDebug, IPtr<ISettingsCalc> ASettingsCalc);
  ~TFPSolver() override;
  RV_INTERFACES(TSolverPlateFoundationBase, ISolverPlateFoundationWithJetPiles)

  int32_t GetNameMaxLineCount() override { return 6; }
  // False only when a stop came before the first iteration was complete: then nothing is written.
  bool Solve(const int32_t* PlateIDs, int32_t Count) override;
  // Also stops the soil solver.
  void Stop() override;

  IPtr<ISolverPile> GetSolverJetPiles() override { return FSolverJetPiles; }
  void SetSolverJetPiles(const IPtr<ISolverPile>& Value) override { FSolverJetPiles = Value; }

  // Load triangles of calculation area AreaIndex: the area's mesh nodes and, per element, the vertical nodal
  // forces (N) of its consistent load vector.
  void FillLoad(const IPtr<IResultsDistLoadEditable>& Load, int32_t AreaIndex);

  // Replaces the sparse solve (nil: back to it). For checks against another solver only.
  void SetLinearSolve(TFPLinearSolve Value) { FLinearSolve = std::move(Value); }
  // The last iteration records, newest first (at most four).
  const std::vector<TFPIterData>& GetIterDatas() const { return FIterDatas; }
  // Symbolic analyses made since creation (one per plate and Solve when the solver kind does not change).
  int32_t GetAnalysisCount() const { return FAnalysisCount; }
  // Numeric factorisations (or solves through SetLinearSolve) since creation.
  int32_t GetFactorizationCount() const { return FFactorizationCount; }
  // Of the last solve of each plate: True when it went through LDLᵀ, False through LU.
  const std::vector<bool>& GetIsSymmetricSolves() const { return FIsSymmetricSolves; }
  // How many passes the last solve made.
  int32_t GetPassCount() const { return FPassCount; }

  // Sets up a solve without iterating and runs one iteration without the soil: the plate solve on the bed
  // coefficients Kgs (per plate, per node). For timing the linear algebra alone.
  void PrepareSolve(const int32_t* PlateIDs, int32_t Count);
  TFPIterData IterateWithBedCoefficients(const TDoubleArray2& Kgs);

 private:
  struct TPlateSystem;

  // Setup
  void SetupSolve(const int32_t* PlateIDs, int32_t Count);
  void GetInitialPs();
  void BuildPlateSystems();
  void FillLoadVectors();

  // One iteration and the schemes around it
  TFPIterData Iterate(const TDoubleArray2& UIn, const TFPIterData& Prev);
  TFPIterData IterateP(const TDoubleArray2& UIn, const TFPIterData& Prev, double OuterNorm);
  TFPIterData IterateU(const TDoubleArray2& UIn, const TFPIterData& Prev, double OuterNorm);
  // One pass of the P scheme (IsPCoef) or the U scheme, by the relaxation loop shared with the rigid solver. Its
  // first, full round is taken once it meets the tolerance unless IsWithinTaken is false; FFirstRoundNorm gets
  // that round's norm.
  TFPIterData IterateRelaxed(const TDoubleArray2& UIn, const TFPIterData& Prev, double OuterNorm, bool IsPCoef,
                             bool IsWithinTaken = true);
  TFPIterData IterateComplex(const TDoubleArray2& UIn, const TFPIterData& Prev);
  // In a single pass, on the bed coefficients of Record: releases the nodes each plate lifts and solves again
  // until the contact no longer changes. Throws ECalcBalance when a load cannot stand on its plate or a contact
  // does not settle.
  TFPIterData ReleaseLiftedNodes(TFPIterData Record);
  // The record a Share of the way from the converged pass Converged to the pass Next after it: the pressure, the
  // soil's settlements, bed coefficients and compressible depths taken between the two, and the plates solved
  // on those springs.
  TFPIterData BlendPasses(const TFPIterData& Converged, const TFPIterData& Next, double Share);
  TFPIterData SolvePlates(const TDoubleArray2& UIn, TDoubleArray2 Sps, TDoubleArray2 FiXs, TDoubleArray2 FiYs,
                          TDoubleArray2 Ps, TDoubleArray2 Sgs, TDoubleArray2 Kgs, TDoubleArray2 Hcs);
  void ReadSoil(TDoubleArray2& Sgs, TDoubleArray2& Hcs);
  TDoubleArray2 GetKs(const TDoubleArray2& AllPs, const TDoubleArray2& AllSgs);
  void AssembleKM(TPlateSystem& System, size_t PlateIndex, const TDoubleArray& Kgs, TSparseMatrix& KM);
  void SetBoundaryConditions(TPlateSystem& System, size_t PlateIndex, TSparseMatrix& KM, TDoubleArray& FV);
  TDoubleArray SolveLinear(TPlateSystem& System, const TSparseMatrix& KM, const TDoubleArray& FV, bool IsSymmetric,
                           bool IsSpringsNonNegative);

  // Norms and texts
  double GetNorm(TCalcNormType NormType, const TFPIterData& Prev, const TFPIterData& Curr);
  // The norm the outer loop and the relaxation passes test: GetNorm of the setting; with the settlement norm,
  // also how far the pass stands from the contact's solution on a full, undamped step (the pressure that the
  // lifted nodes still keep, the plate above the soil where it presses), which the settlement norm alone does
  // not see.
  double GetConvergenceNorm(TCalcNormType NormType, const TFPIterData& Prev, const TFPIterData& Curr);
  std::string GetStepText(const TFPIterData& Prev, const TFPIterData& Curr, int32_t IterIndex);

  // Writing
  void WriteToModelPs(const TDoubleArray2& Ps);
  void WriteResults(const TFPIterData& Curr, int32_t IterIndex);
  void SaveSoils();
  void RestoreSavedSoils();
  void RestorePrevious(const TFPIterData& Prev);
  // Solves the soil once more under the stored state's contact pressure and stores its settlements.
  void SettleSoilUnderStoredPressure();
  // A plate that no load or pile acts on, carried by the soil, whose conditions hold nothing away from 0: solved
  // under the vanishing pressure, its results are those of the limit (see cVanishingPressure).
  bool IsUnloaded(size_t PlateIndex);
  // The load a plate's contact must carry: its own, or the vanishing pressure's resultant.
  TVector3 ContactLoad(size_t PlateIndex);

  // Ends the run unless the soil springs, the piles (forces summing to PileForces, their magnitudes to
  // PileMagnitude) and the supports of a stored state carry the plate's load.
  void CheckPileBalance(TPlateSystem& System, size_t PlateIndex, const TDoubleArray& Kgs, const TDoubleArray& U,
                        double PileForces, double PileMagnitude);
  int32_t GetPileNodeID(const IPtr<IResultsMesh>& PlateMesh, const IPtr<IResultsPile>& Pile, int32_t Position);
  bool IsPileSprings();

  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
  IPtr<ISolverSoilFoundation> FSolverSoilFoundation;
  IPtr<ISolverPile> FSolverJetPiles;
  IPtr<ISettings> FProjectSettings;
  IPtr<ISettingsDebug> FSettingsDebug;
  IPtr<ISettingsCalc> FSettingsCalc;
  TPFSettings FSettings;
  std::vector<int32_t> FPlateIndices;
  std::vector<std::vector<int32_t>> FPlateAreaIDs;
  std::vector<bool> FIsSoilEnableds;
  bool FHasSoilEnabled = false;
  int32_t FIterIndex = 0;  // the outer iteration now running, for the step text
  // Set for a pass that tests a damped pass which met the tolerance: the full step keeps that pass's contact.
  // Released there, a node at the edge of the contact whose spring (a vanishing pressure over a vanishing
  // settlement, as stiff as the soil's first load) pulls the plate by less than the tolerance let the plate
  // sink into the soil by more, and pressed again it pulled: the run swung between the two to its limit. Held,
  // the step ends the run when the pull, like every other residual, is within the tolerance.
  bool FIsContactHeld = false;
  double FFirstRoundNorm = 0;  // the norm of the full round that began the last relaxed pass
  std::vector<TFPIterData> FIterDatas;
  std::vector<TVector3> FForces;
  // The load vectors solved for: a plate's own, or the vanishing pressure's on a plate that nothing loads.
  TDoubleArray2 FFV0s;
  TDoubleArray2 FP0s;
  std::vector<bool> FIsUnloadeds;
  std::vector<std::vector<std::vector<IPtr<IResultsSoilNode>>>> FSavedResSoils;

  std::vector<std::unique_ptr<TPlateSystem>> FSystems;
  TFPLinearSolve FLinearSolve;
  int32_t FAnalysisCount = 0;
  int32_t FFactorizationCount = 0;
  int32_t FPassCount = 0;
  std::vector<bool> FIsSymmetricSolves;
};

}  // namespace core
