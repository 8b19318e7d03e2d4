// The vertical soil-stress service of the calculation: Boussinesq's solution for vertical loads on an elastic
// half-space, integrated over the loaded mesh triangles, along the linear loads and for the point loads, plus
// the unloading by the excavation and the natural weight of the soil.
//
// This is the reference path: every call reads the current results, walks all triangles of all areas in their
// order and integrates with the fixed rules (three points per triangle, 100 × 3 points per linear load).
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Solver.Stress.Snapshot.h"

namespace core {

// Boussinesq's factor 3 / (2π) that multiplies every kernel sum.
inline constexpr double kBoussinesqFactor = 3.0 / (2.0 * 3.14159265358979323846);

// One term of the Boussinesq kernel without its factor: p·dz³ / (h² + dz²)^(5/2), written as
// p·dz³ / (r²·r²·√r²). A point at depth 0 and distance 0 has no defined value and counts 0 (not 0/0).
// The depth whose stress a linear load gives at its own level. Right under a line the stress grows as 2q/(πz)
// towards the surface and off it falls to 0 there, so the level's row needs a width for the load: the surface
// pressures of the triangles along the line gave it the triangles' own, and a node on a strip a millimetre wide
// beside a wall took a hundred times the stress of a node on the wall. The line's stress 0.2 m down is the same
// on any mesh and continuous in the distance; under the line it is 2/π·q/0.2 m, what a wall about 0.3 m thick
// presses on the soil.
inline constexpr double kLineLoadLevelDepth = 0.2;

// A column on a flexible plate presses the soil through a square of the wall's width: the plate has no stiffness
// to spread its force, and under a true point the settlement has no bound (the stress grows as 1/z² towards
// the load), so a node on the column and one a hair beside it took whatever the node's distance gave.
inline constexpr double kColumnFootprintSide = kLineLoadLevelDepth;

inline double BoussinesqTerm(double p, double h2, double dz) {
  const double r2 = h2 + dz * dz;
  if (r2 == 0) return 0;
  return p * (dz * dz * dz) / (r2 * r2 * std::sqrt(r2));
}

class TSolverStress : public common::TInterfacedObject,
                      public virtual ISolverStress,
                      public virtual ISolverStressNear,
                      public virtual ISolverStressSnapshotSource {
 public:
  TSolverStress(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults, const IPtr<ISettings>& ASettings);
  RV_INTERFACES(TInterfacedObject, ISolverStress, ISolverStressNear, ISolverStressSnapshotSource)

  // The fast path: a snapshot of the present results (after the loads stage, and whenever a plate solver has
  // written new pressures). The initial load's answers carry over to the next snapshot while its data stay.
  IPtr<ISolverStressSnapshot> TakeSnapshot() override;
  // The initial-load kernel terms that the snapshots of this service have evaluated.
  int64_t GetInitialLoadTermCount() const { return FInitialTerms.load(std::memory_order_relaxed); }

  TStressRec InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double InitialLoad(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double InitialLoad0(int32_t AreaIndex, int32_t PointIndex) override;
  TStressRec SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double SigmaZ(int32_t AreaIndex, int32_t PointIndex, double Z) override;
  double SigmaZ0(int32_t AreaIndex, int32_t PointIndex) override;
  double Weight(int32_t AreaIndex, int32_t PointIndex, double Z) override;

  double GetSurfacePressure(int32_t AreaIndex, int32_t PointIndex) override;
  double GetCapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) override;

  // The kernels, open for the tests and the fast path. Node (X, Y); results without the factor c.
  // Triangle (X1..Y3) with vertex pressures and one depth, three-point Gauss rule.
  static double TriangleKernel(double X, double Y, const double (&TX)[3], const double (&TY)[3],
                               const double (&P)[3], const double (&DZ)[3]);
  // A triangle under the constant pressure 1, depth DZ, in closed form (exact at any distance and depth); 0 when
  // DZ is not above 0.
  static double UniformTriangleKernel(double X, double Y, const double (&TX)[3], const double (&TY)[3], double DZ);
  // A force F at (PX, PY), depth DZ: the point solution, a node within 1 mm taking that of a node 1 mm away;
  // never more than F / 0.0001.
  static double PointLoadKernel(double X, double Y, double PX, double PY, double F, double DZ);
  // A force F spread evenly over the square of side kColumnFootprintSide centred at (PX, PY), sides along the
  // axes, depth DZ: the exact stress of the loaded square (corner formula); 0 at the load's own level (DZ 0).
  static double ColumnFootprintKernel(double X, double Y, double PX, double PY, double F, double DZ);
  // A linear load from (X1, Y1) to (X2, Y2) with intensities Q1, Q2 and depths DZ1, DZ2; S is the surface
  // pressure of the load at the node (0: none), taken when a depth is 0.
  static double LinearLoadKernel(double X, double Y, double X1, double Y1, double X2, double Y2, double Q1,
                                 double Q2, double DZ1, double DZ2, double S);
  // A linear load at one depth DZ > 0 under the whole of it, in closed form (exact for any distance from it).
  static double LevelLineLoadKernel(double X, double Y, double X1, double Y1, double X2, double Y2, double Q1,
                                    double Q2, double DZ);

 private:
  friend class TSolverStressSnapshot;
  struct TTarget;
  TTarget MakeTarget(int32_t AreaIndex, int32_t PointIndex);
  // Whether the loads of a source (an area index, -1: the outer load) act on the soil directly.
  bool IsActingDirectly(int32_t Source);
  TPlateType PlateTypeOf(int32_t PlateIndex);
  double PlateZ(int32_t PlateIndex);
  // The point-load and linear-load sums of a source at level Z, without the factor c. The point loads of an area
  // (a flexible plate's columns) act through their footprints, those of the outer load as points.
  double PointLoadSum(const TTarget& Target, int32_t Source, double Z);
  // IsLevelLoadOut: a load at level Z (at either end) counts nothing, as in the base's own row (SigmaZ0), whose
  // stress the rows take again with the loads.
  double LinearLoadSum(const TTarget& Target, int32_t Source, double Z, bool IsLevelLoadOut = false);
  // A loaded triangle's level, lowered to the bottom of the jet layers under the target node when asked.
  double LoweredLevel(const TTarget& Target, double Level);
  bool IsSamePlate(int32_t Source, const TTarget& Target);
  // Whether the node's soil takes the loads of flexible plates element by element, exactly: a node of a
  // flexible plate.
  bool IsExactTarget(const TTarget& Target);
  // The element-wise triangles of a source's flat load for such a node; False when it has none.
  bool UniformFlatSetOf(int32_t Source, TUniformSet& Out);
  // Contribution of a distributed load (InitLoad) or a flat load (SurfLoad / FlatLoad) of source area s.
  TStressRec DistLoadContribution(int32_t Source, const IPtr<IResultsDistLoad>& Load, bool IsWithLoads,
                                  double Z, const TTarget& Target);
  TStressRec FlatLoadContribution(int32_t Source, const IPtr<IResultsFlatDistLoad>& Load, bool IsWithLoads,
                                  double Z, const TTarget& Target);
  // Adds one triangle by the CalcLSUpper table.
  void AddByTable(TStressRec& Rec, bool IsSamePlate, bool IsOwnNode, double Pmin, double Pmax, double X, double Y,
                  const double (&TX)[3], const double (&TY)[3], const double (&P)[3], const double (&DZ)[3]);

  IPtr<IModel> FModel;
  IPtr<IResults> FResults;
  IPtr<ISettings> FSettings;
  std::shared_ptr<TStressInitialStore> FInitial;
  // The snapshots' threads add to it at every evaluation of the initial load: a line of its own.
  alignas(64) std::atomic<int64_t> FInitialTerms{0};
};

}  // namespace core
