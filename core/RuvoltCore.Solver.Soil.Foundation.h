// The soil settlement at every node of a plate's calculation areas under the pressures put on the soil: the
// solver of absolutely flexible plates (and of the areas outside every plate), and the soil service that the
// rigid and finite-element plate solvers call in every iteration.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Common.WorkerPool.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"
#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Solver.Stress.Snapshot.h"

namespace core {

class TSolverSoilFoundation : public TSolverPlateFoundationBase, public virtual ISolverSoilFoundation {
 public:
  TSolverSoilFoundation(const IPtr<IModel>& AModel, const IPtr<IResultsEditable>& AResults,
                        const IPtr<ICalculatedData>& ACalculatedData, const IPtr<ISettings>& ASettings,
                        const IPtr<ISolverStress>& ASolverStress);
  RV_INTERFACES(TSolverPlateFoundationBase, ISolverSoilFoundation)

  int32_t GetNameMaxLineCount() override { return 2; }
  // The flexible group: every listed plate once, then their saved results; always True.
  bool Solve(const int32_t* PlateIDs, int32_t Count) override;
  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override;
  // While a plate's nodes are solved: the nodes done of the plate's nodes (within the flexible group, of its
  // plates); otherwise the progress set last.
  double GetProgress() override;

  // The bed coefficient of a saved record: NaN when P or S is NaN or S is zero, else P/S, 0 when negative.
  static double BedCoefficient(double P, double S);

 private:
  // The method's view of the stop: the solver's own flag and the driver's request.
  class TStop final : public common::TStopQuery {
   public:
    explicit TStop(TSolverSoilFoundation& AOwner) : FOwner(AOwner) {}
    bool IsStopNow() const override { return FOwner.IsTerminated(); }

   private:
    TSolverSoilFoundation& FOwner;
  };

  void SaveSubData(const int32_t* PlateIDs, int32_t Count);
  // The method objects of the plate's kind, one per thread of the pool, the first FSolverSoil.
  std::vector<IPtr<TSolverSoilLayerwiseSummation>>& MethodsFor(bool IsJet, int32_t ThreadCount);
  // Solves the nodes of one area; False when a stop cut it short.
  bool SolveArea(int32_t AreaIndex, bool IsIgnoreTerminate, std::vector<IPtr<TSolverSoilLayerwiseSummation>>& Methods,
                 common::TWorkerPool& Pool);

  IPtr<IModel> FModel;
  IPtr<IResultsEditable> FResults;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISettings> FSettings;
  IPtr<ISolverStress> FSolverStress;
  IPtr<ISolverStressSnapshot> FSnapshot;  // while a plate is solved
  IPtr<TSolverSoilLayerwiseSummation> FSolverSoil;  // the one in use for the current plate
  IPtr<TSolverSoilLayerwiseSummation> FSolverStd;
  IPtr<TSolverSoilLayerwiseSummation> FSolverJet;
  std::vector<IPtr<TSolverSoilLayerwiseSummation>> FStdMethods;
  std::vector<IPtr<TSolverSoilLayerwiseSummation>> FJetMethods;
  TStop FStop{*this};
  // The nodes of the plate being solved and how many of them are done (any thread adds to it); the plate's
  // place in the flexible group. FNodeCount is 0 between plates.
  std::atomic<int32_t> FNodeCount{0};
  std::atomic<int32_t> FNodesDone{0};
  std::atomic<int32_t> FPlateOrdinal{0};
  std::atomic<int32_t> FPlateTotal{1};
};

}  // namespace core
