// Jet columns acting as piles: the piles of every calculation area with their layers from the virtual borehole
// at each column, their vertical stiffness alone or coupled as a group, and the check that the piles under a
// rigid plate can carry it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Common.Math.SLAU.h"
#include "Common.Stop.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "Unit_CommonExceptions.h"

namespace core {

// Piles under a plate that cannot carry it (one or two piles, or all on one line).
class EPlatePilesInvalid : public common::ECEInvalidValue {
 public:
  using ECEInvalidValue::ECEInvalidValue;
};

// What the stiffness of one pile needs: column length, diameter, modulus and section, and the soil averages
// along the shaft (1) and in the half pile length under the toe (2). Computed once per pile.
struct TPileStiffnessData {
  double L = 0;
  double D = 0;
  double E = 0;
  double A = 0;
  double Nu1 = 0;
  double G1 = 0;
  double Nu2 = 0;
  double G2 = 0;
};

class TColumnBoreholes;

// One stretch of a column lying in one soil layer of a borehole: the layer's index and the length (m).
using TPileSegment = std::pair<int32_t, double>;

class TSolverPile : public common::TInterfacedObject, public virtual ISolverPile {
 public:
  TSolverPile(const IPtr<IModel>& AModel, const IPtr<ICalculatedData>& ACalculatedData,
              const IPtr<ISettings>& ASettings);
  RV_INTERFACES(TInterfacedObject, ISolverPile)

  // The single-pile stiffness (CalcK).
  double GetK(const IPtr<IPile>& Pile) override;
  // The piles of every area (a column inside several areas belongs to the first of them), their stiffness
  // records, the plates' pile lists and, for rigid standing piles, the stability check.
  void Solve(const IPtr<IModel>& Model, const IPtr<IResults>& Results) override;

  // The piles of area AreaIndex from the jet fields of Model, skipping the columns already taken by an earlier
  // area (Taken[field][column]), then their stiffness records. Columns: where given, a pile's borehole is the
  // prepared column's one when that holds the same data.
  void FillPiles(const IPtr<IModel>& Model, const IPtr<IResults>& Results, int32_t AreaIndex,
                 std::vector<std::vector<bool>>& Taken, TColumnBoreholes* Columns = nullptr);
  // The layers of the column of JetField at Pile from Borehole, top down.
  void FillPileLayersByBorehole(const IPtr<IPile>& Pile, const IPtr<IBorehole>& Borehole,
                                const IPtr<IJetField>& JetField);
  // The stretches of the column from level Head down to level Toe by the soil layers of Borehole, top down;
  // their lengths add up to Head - Toe.
  static std::vector<TPileSegment> GetColumnSegments(const IPtr<IBorehole>& Borehole, double Head, double Toe);
  // The stiffness records of the piles of one area by the pile count type of the settings.
  void AddKData(const IPtr<IResultsPileList>& ResPiles);
  // The stiffness matrix of the piles of one area acting as a group: the inverse of their flexibility matrix.
  common::TDenseMatrix CalcKs_Cluster(const IPtr<IResultsPileList>& ResPiles);
  // Under rigid standing piles: an error event naming every plate whose piles cannot carry it, then
  // EPlatePilesInvalid.
  void Check(const IPtr<IResults>& Results);
  // The calculation's stop: the group inverse looks at it between rows, and a stopped Solve leaves the piles
  // without stiffness records (the calculation ends after the stage).
  void SetStop(const common::TStopQuery* Stop) { FStop = Stop; }
  bool IsStopped() const { return FStop && FStop->IsStopNow(); }

  // Length, first layer and soil averages of a pile; a pile of length 0 or without a borehole raises.
  TPileStiffnessData GetStiffnessData(const IPtr<IPile>& Pile);
  // The single-pile stiffness from those values by the pile type of the settings.
  double CalcK(const TPileStiffnessData& Data);
  // The additional settlement of a pile per unit load on pile Data at plan distance a.
  static double GetDelta(const TPileStiffnessData& Data, double a);
  // False for one or two piles, or three and more on one line; True without piles.
  // Plate: the plate the piles carry, whose reach across a row the row must hold (none: the row rule alone).
  bool IsStable(const IPtr<IResultsPileList>& Piles, const IPtr<IPlate>& Plate = nullptr);

  // The memory the piles of one area need when they act as a group, about BytesPerPilePair for every pair of
  // piles: their flexibility matrix, its inverse with the inverse's working copy, the stiffness rows kept with
  // the piles, and the plate solver's Schur complement of the group with its LU and the coupling product it
  // subtracts (n × n each, so that 57 000 columns would need about 390 GB). The figure is measured: the peak of a
  // whole calculation with the group less the same with the piles one by one (bench_pile_group_memory) gave
  // 117, 122 and 130 bytes a pair at 1 500, 2 000 and 2 500 piles (88 at 1 000, where the rest of the run still
  // weighs in); 40, the count of the matrices alone, passed 8 010 piles that ran out of memory.
  static double ClusterMemoryOf(double PileCount) { return BytesPerPilePair * PileCount * PileCount; }
  static constexpr double BytesPerPilePair = 120;
  static constexpr double MaxClusterMemory = 6e9;
  // Under piles counted as a group (jet columns as piles or rigid standing piles, the group count type), an
  // ECalcBalance naming the plate and the figure when PileCount piles of the area of plate PlateIndex would need
  // more than MaxClusterMemory: the group's memory is claimed before anything of it is computed.
  static void CheckClusterSize(const IPtr<IModel>& Model, const IPtr<ISettings>& Settings, int32_t PlateIndex,
                               int32_t PileCount);

  // Borehole averages asked for since the solver was made (each pile asks four).
  int64_t GetAverageCallCount() const { return FAverageCallCount; }

 private:
  const common::TStopQuery* FStop = nullptr;
  IPtr<IModel> FModel;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<ISettings> FSettings;
  int64_t FAverageCallCount = 0;
};

}  // namespace core
