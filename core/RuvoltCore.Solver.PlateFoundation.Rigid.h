// The solver of rigid plates: three unknowns per plate (settlement of the centroid and two tilts) on a field
// of springs whose bed coefficients come from the soil settlement under the current contact pressures, and the
// springs of piles when jet columns act as piles. Iterates until plate and soil settlements agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RuvoltCore.Solver.PlateFoundation.Norm.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"
#include "RuvoltCore.Solver.PlateFoundation.Types.h"

namespace core {

class TPFSolver : public TSolverPlateFoundationBase, public virtual ISolverPlateFoundationWithJetPiles {
 public:
  TPFSolver(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults,
            const IPtr<ISolverSoilFoundation>& ASolverSoilFoundation, const IPtr<ISettings>& AProjectSettings,
            const IPtr<ISettingsDebug>& ASettingsDebug, const IPtr<ISettingsCalc>& ASettingsCalc);
  RV_INTERFACES(TSolverPlateFoundationBase, ISolverPlateFoundationWithJetPiles)

  // ISolverPlateFoundation
  int32_t GetNameMaxLineCount() override { return 6; }
  // The outcome goes to the results. False only when a stop came before the first pass was complete: then
  // nothing is written.
  bool Solve(const int32_t* PlateIDs, int32_t Count) override;
  // Also stops the soil-foundation solver.
  void Stop() override;

  // ISolverPlateFoundationWithJetPiles
  IPtr<ISolverPile> GetSolverJetPiles() override { return FSolverJetPiles; }
  void SetSolverJetPiles(const IPtr<ISolverPile>& Value) override { FSolverJetPiles = Value; }

  // The relaxation coefficients (1 and 1 unless a test sets others).
  TPFSettings& Settings() { return FSettings; }
  // The iteration records of the last solve, newest first (at most four).
  const std::vector<TIterData>& GetIterDatas() const { return FIterDatas; }
  // How many passes the last solve made.
  int32_t GetPassCount() const { return FPassCount; }

 private:
  void Prepare(const int32_t* PlateIDs, int32_t Count);
  TDoubleArray3 GetInitialPs();
  TIterData Iterate(const std::vector<TVector3>& U, const TIterData& Previous, bool IsFull);
  // The plate settlement of U at every node of every area.
  TDoubleArray3 GetSps(const std::vector<TVector3>& U);
  // Sets the areas' surface loads to the pressures; with IsSolve the soil of the plates carried by it follows.
  TDoubleArray3 SetPs(const TDoubleArray3& AllPs, bool IsSolve);
  TDoubleArray3 GetKs(const TDoubleArray3& AllPs, const TDoubleArray3& AllSgs);
  TDoubleArray3 GetHcs();
  std::vector<TMatrix3x3> GetKMs(const TDoubleArray3& AllKs);
  std::vector<TVector3> GetFVsWithoutPlacement(const std::vector<TVector3>& FVs);
  double GetNorm(const TIterData& Previous, const TIterData& Current, TCalcNormType NormType);
  // One pass of the scheme in force.
  TIterData RunScheme(TCalcMethod Method, const std::vector<TVector3>& U, const TIterData& Previous, double N);
  TIterData RunHalving(bool IsPCoef, const std::vector<TVector3>& U, const TIterData& Previous, double N);
  std::string GetStepText(int32_t Pass, const TIterData& Previous, const TIterData& Current);
  void WriteResults(const TIterData& Record, bool IsFirstPass);
  void SaveSoils();
  void RestoreSavedSoils();
  void Restore(const TIterData& Previous);
  // Stores the last solve's settlement field and the contact pressure of its springs, and the soil solved once
  // more under that pressure.
  // False when it did not run or a stop cut it.
  bool SettleSoilUnderStoredPressure();
  // In a single pass, on the springs of Record: releases the nodes the plate lifts and solves again until the
  // contact no longer changes. Throws ECalcBalance when the load cannot stand on the plate or the contact does
  // not settle.
  TIterData ReleaseLiftedNodes(TIterData Record);
  // Whether a node that pressed on the soil in Record's solve is lifted by it with its spring still pulling.
  bool HasTensileSpring(const TIterData& Record);
  // The record a Share of the way from the converged pass Converged to the pass Next after it: the pressure, the
  // soil's settlements, bed coefficients and compressible depths taken between the two, and the plate solved
  // on those springs.
  TIterData BlendPasses(const TIterData& Converged, const TIterData& Next, double Share);
  // The stored contact pressure and the piles' forces carry each plate's load and both its moments, within
  // what the linear pressure between the nodes misses of the solve's springs; throws ECalcBalance.
  void CheckStoredPressureBalance();
  // A plate that no load or pile acts on, carried by the soil: solved under the vanishing pressure, its results
  // are those of the limit (see cVanishingPressure).
  bool IsUnloaded(size_t PlateIDIndex);

  IPtr<IResultsArea> Area(int32_t AreaIndex);
  IPtr<IResultsPlateEditable> ResultsPlate(size_t PlateIDIndex);

  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
  IPtr<ISolverSoilFoundation> FSolverSoilFoundation;
  IPtr<ISolverPile> FSolverJetPiles;
  IPtr<ISettings> FProjectSettings;
  IPtr<ISettingsDebug> FSettingsDebug;
  IPtr<ISettingsCalc> FSettingsCalc;
  TPFSettings FSettings = TPFSettings::Make(1.0, 1.0);

  int32_t FIterIndex = 0;  // the outer iteration now running, for the step text
  std::vector<int32_t> FPlateIndices;
  std::vector<std::vector<int32_t>> FPlateAreaIDs;
  std::vector<TPreCalcPlateData> FPlateDatas;
  std::vector<bool> FIsSoilEnableds;
  bool FHasSoilEnabled = false;
  std::vector<TIterData> FIterDatas;
  // The loads solved for: a plate's own, or the vanishing pressure's on a plate that nothing loads.
  std::vector<TVector3> FFV0s;
  TDoubleArray3 FP0s;
  std::vector<bool> FIsUnloadeds;
  std::unique_ptr<TPFSolverLogger> FLogger;
  // Set when the pass at the iteration limit has run: ends the loop as a stop would, without being one.
  bool FIsLimitReached = false;
  int32_t FPassCount = 0;
  std::vector<std::vector<std::vector<IPtr<IResultsSoilNode>>>> FSavedResSoils;
};

}  // namespace core
