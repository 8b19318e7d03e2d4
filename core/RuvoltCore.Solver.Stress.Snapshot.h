// The fast path of the vertical soil stress: an immutable snapshot of everything the stress reads (Gauss
// points of every loaded triangle, levels, the pressures of the main/additional split, the point and linear
// loads with their quadrature points), taken after the loads stage and whenever a plate solver has written new
// pressures. Its answers are the reference path's to the bit: the same expressions in the same order, with the
// triangles, Gauss points and areas summed in their order; lanes go over the depths of one node, or, for one or
// two depths, over triangles whose terms are then added one by one in triangle order.
//
// A node's depths are evaluated in one pass (SIMD lanes over depths) and kept by the exact bits of the level;
// later questions at those levels are answered from the store, others computed on demand. The initial load
// does not change after the loads stage, so its values are kept across snapshots for the whole calculation.
// Every const operation is safe from any number of threads.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Common.Stop.h"
#include "RuvoltCore.Lib.Extended.h"

namespace core {

class TSolverStress;
class TBorehole;

// The SIMD variant of the depth pass.
enum TStressLanes : int32_t { slAuto, slSSE2, slAVX2, slAVX512 };

// One node's levels to evaluate in advance.
struct TStressNodeDepths {
  int32_t AreaIndex = 0;
  int32_t PointIndex = 0;
  std::vector<double> Zs;
};

// Answers of one node, by the bits of the level, sorted. A cache line each: neighbouring nodes are solved on
// different threads at the same time, and every question locks the node's store.
struct alignas(64) TStressNodeStore {
  mutable std::mutex Lock;
  std::vector<std::pair<uint64_t, TStressRec>> Values;
  // Levels a node expects to be asked at but that are not evaluated yet (see DeferNode), highest first: for the
  // load stress, and for the initial load, whose answers are kept apart.
  std::vector<double> Pending, PendingInitial;
};

// The initial-load answers of every node of every area, kept for one calculation: valid while the data they
// were computed from have the same fingerprint.
struct TStressInitialStore {
  uint64_t Fingerprint = 0;
  std::vector<std::unique_ptr<TStressNodeStore[]>> Areas;
};

// A loaded triangle as the kernels read it.
struct TStressTriangle {
  double GX[3], GY[3];  // the Gauss points
  double Lev[3];        // the vertex levels before any lowering
  double AbsDet;        // |twice the area|, applied after the weighted sum
  // Pressures at the Gauss points: [0] as loaded, [1] the main part, [2] the other part of the CalcLSUpper split.
  double PG[3][3];
  bool IsZero[3];  // the set's three pressures are +0
  int32_t Ids[3];  // the vertex node indices
};

// The same triangles by field, each field's values in triangle order, padded with copies of the last triangle to
// whole lanes: the layout of the pass whose lanes run over triangles.
struct TStressColumns {
  int32_t Count = 0;  // triangles without the padding
  std::vector<double> GX[3], GY[3], Lev[3], AbsDet, PG[3][3];
  std::vector<double> Ids[3];  // the vertex node indices, exact as doubles
};

// A point load: place, force and level.
struct TStressPointLoad {
  double X, Y, F, Z;
};

// A linear load with the 100 × 3 quadrature points of its integral.
struct TStressLinearLoad {
  double X1, Y1, X2, Y2, Q1, Q2, Z1, Z2;
  std::vector<double> T, PX, PY, LQ, W;  // parameter, point, Len·q and the rule's weight at each point
  double HalfH;                           // half the length of a part in the parameter
  // The surface pressure S by node index of the owning area's mesh (only read for the owning area).
  std::vector<std::pair<int32_t, double>> S;
};

// The depth at which a flexible plate's node takes its surface pressure: the mean of the plate's element
// pressures about the node, weighted by their stress this far down (a node amid one pressure takes it whole, on
// the plate's outline too). The pressure at the surface steps at a load's side, and the first rows, drawn from
// the surface value to the stress below, stepped with it; the pressure about the node over the table's first
// layer (the default step, as for a wall's level) is continuous in the node's place.
inline constexpr double kSurfacePressureDepth = 0.2;

// A loaded triangle of a flexible plate with one pressure over the whole of it, at one level.
struct TUniformTriangle {
  double TX[3], TY[3];
  double P;    // pressure (Pa)
  double Lev;  // level (m)
  int32_t Ids[3];
};

// A side of the loaded triangles where the pressure changes: the stress of triangles of constant pressure is the
// sum over their sides, and a side between two triangles of one pressure at one level adds nothing. P: the sum of
// the pressures of the triangles on its left (running from A to B) less those on its right; One: the same count.
struct TUniformEdge {
  double AX, AY, BX, BY, Lev;
  double P, One;
};

// The loaded triangles of one source, with the smallest and largest pressure among them, and their sides where the
// pressure changes (Finish).
struct TUniformSet {
  std::vector<TUniformTriangle> Tris;
  std::vector<TUniformEdge> Edges;
  double Pmin = std::numeric_limits<double>::infinity(), Pmax = -std::numeric_limits<double>::infinity();
  // A triangle of nodes Ids (their places by PointOf) with pressure P at level Lev.
  void Add(double P, double Lev, const std::array<int32_t, 3>& Ids,
           const std::function<common::TLPoint(int32_t)>& PointOf);
  void Finish();
};

// The triangles of a flat load that holds its element pressures, over the area's mesh at the level Lev; False
// (and nothing made) when it holds none for this mesh.
bool MakeUniformFlatSet(IResultsMesh& Mesh, IResultsFlatDistLoad& Load, double Lev, TUniformSet& Out);
// Adds the set's stress at level Z under (X, Y) by the CalcLSUpper table, without the factor c; levels lowered
// to JetBottom. The number of triangles taken.
int64_t AddUniformSet(const TUniformSet& Set, TCalcLSUpper Upper, bool IsSamePlate, int32_t OwnId, double X,
                      double Y, double JetBottom, double Z, double& Main, double& Add);
// The weighted sum of the set's pressures about (X, Y) and the sum of the weights (see kSurfacePressureDepth).
void AddSurfacePressure(const TUniformSet& Set, double X, double Y, double& Sum, double& Weight);
// The largest of (P − P0)·w over the set's triangles, w being 1 within Reach of (X, Y), falling linearly to 0 at
// 2·Reach (a triangle holding the point is at distance 0); 0 when none lies above P0.
double UniformCapRise(const TUniformSet& Set, double X, double Y, double P0, double Reach);

struct TStressSource {
  int32_t PlateIndex = -1;
  bool IsActing = false;
  bool IsPlateArea = false;
  bool HasFlat = false;  // the flat load has a sigma (else it contributes nothing, loads included)
  std::vector<TStressTriangle> Flat;
  std::vector<TStressTriangle> Init;
  TStressColumns FlatColumns, InitColumns;
  std::vector<TStressPointLoad> Points;
  std::vector<TStressLinearLoad> Lines;
  // A flexible plate's loads element by element, for the nodes of flexible plates (HasFlatU: there are some).
  bool HasFlatU = false;
  TUniformSet FlatU;
};

// A node of an area as the target of the stress.
struct TStressTargetNode {
  double X, Y;
  double JetBottom;  // +inf when levels are not lowered
  double TopZ;       // top of the node's virtual borehole (NaN: none)
  double BaseZ;      // level of the node's foundation base
  double OwnSigma;   // the own area's surface (or flat) pressure at the node
  double InitSigma;  // the initial surface pressure at the node (plate areas), else 0
  bool HasOwnSigma, HasInitSigma;
  IBoreholeCalculator* Borehole;  // nil: none
  TBorehole* Built;               // the borehole when its weight records were built for the snapshot, else nil
};

struct TStressTargetArea {
  bool IsExact = false;  // a flexible plate's area: takes the element-wise loads of flexible plates
  std::vector<TStressTargetNode> Nodes;
  std::vector<IPtr<IBorehole>> Boreholes;  // holds the boreholes the nodes point at
};

struct ISolverStressSnapshot : virtual ISolverStress {
  static constexpr TGUID IID = guid("{7B0C1E5A-3D92-4F61-9A8E-52C4D7E1B603}");
  // Evaluates the levels of the nodes, each node's in one pass, on the worker pool; False on a stop.
  virtual bool PrepareNodes(const std::vector<TStressNodeDepths>& Nodes, const common::TRunControl& Control) = 0;
  // One node's levels in one pass; False when Stop asked to stop (nothing is kept then).
  virtual bool PrepareNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                           const common::TStopQuery* Stop) = 0;
  // Keeps the node's levels to evaluate when the node first asks at one of them: that level goes in one pass
  // with the next kDeferredBlock − 1 levels below it. For levels that are only a guess, most of whose deep end
  // the node never asks at. The answers are those of PrepareNode.
  virtual bool DeferNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                         const common::TStopQuery* Stop) {
    return PrepareNode(AreaIndex, PointIndex, Zs, Count, Stop);
  }
  // The kernel terms evaluated for the load stress by this snapshot (one term: one Gauss point at one level).
  virtual int64_t GetSigmaTermCount() = 0;
};

// The surface pressure and the bound of the stress under a node of a flexible plate, taken from the plate's
// element pressures (both continuous in the node's place). Elsewhere the node's own pressure and no rise.
struct ISolverStressNear : virtual common::IInterface {
  static constexpr TGUID IID = guid("{9D4B2E67-1A3C-4F85-B0D9-6E7C3A5F2B81}");
  // The plate's pressure at the node, without the point loads that SigmaZ0 adds.
  virtual double GetSurfacePressure(int32_t AreaIndex, int32_t PointIndex) = 0;
  // How far the largest element pressure of the node's plate within Reach of the node (falling to none at
  // 2·Reach) lies above P0; 0 when none does.
  virtual double GetCapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) = 0;
};

// What the stress service offers beyond the reference answers.
struct ISolverStressSnapshotSource : virtual common::IInterface {
  static constexpr TGUID IID = guid("{2E6A9F41-8C07-4B3D-B5E2-91D0A6C47F18}");
  // A new snapshot of the present results, loads and settings.
  virtual IPtr<ISolverStressSnapshot> TakeSnapshot() = 0;
};

class TSolverStressSnapshot : public common::TInterfacedObject,
                              public virtual ISolverStressSnapshot,
                              public virtual ISolverStressNear {
 public:
  // Reads everything from the reference service's model, results and settings. AInitial is the service's
  // initial-load store, replaced by an empty one when what it was computed from has changed.
  TSolverStressSnapshot(TSolverStress& AService, std::shared_ptr<TStressInitialStore>& AInitial,
                        std::atomic<int64_t>* AInitialTermCounter);
  RV_INTERFACES(TInterfacedObject, ISolverStressSnapshot, ISolverStressNear)

  TStressRec InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) const;
  TStressRec SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) const;
  double InitialLoad0(int32_t AreaIndex, int32_t PointIndex) const;
  double SigmaZ0(int32_t AreaIndex, int32_t PointIndex) const;
  double Weight(int32_t AreaIndex, int32_t PointIndex, double Z) const;
  double SurfacePressure(int32_t AreaIndex, int32_t PointIndex) const;
  double CapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) const;
  double GetSurfacePressure(int32_t AreaIndex, int32_t PointIndex) override {
    return SurfacePressure(AreaIndex, PointIndex);
  }
  double GetCapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) override {
    return CapRise(AreaIndex, PointIndex, P0, Reach);
  }

  TStressRec InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) override {
    return std::as_const(*this).InitialLoadRec(AreaIndex, PointIndex, Z);
  }
  double InitialLoad(int32_t AreaIndex, int32_t PointIndex, double Z) override {
    return std::as_const(*this).InitialLoadRec(AreaIndex, PointIndex, Z).GetSigma();
  }
  double InitialLoad0(int32_t AreaIndex, int32_t PointIndex) override {
    return std::as_const(*this).InitialLoad0(AreaIndex, PointIndex);
  }
  TStressRec SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) override {
    return std::as_const(*this).SigmaZRec(AreaIndex, PointIndex, Z);
  }
  double SigmaZ(int32_t AreaIndex, int32_t PointIndex, double Z) override {
    return std::as_const(*this).SigmaZRec(AreaIndex, PointIndex, Z).GetSigma();
  }
  double SigmaZ0(int32_t AreaIndex, int32_t PointIndex) override {
    return std::as_const(*this).SigmaZ0(AreaIndex, PointIndex);
  }
  double Weight(int32_t AreaIndex, int32_t PointIndex, double Z) override {
    return std::as_const(*this).Weight(AreaIndex, PointIndex, Z);
  }
  bool PrepareNodes(const std::vector<TStressNodeDepths>& Nodes, const common::TRunControl& Control) override;
  bool PrepareNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                   const common::TStopQuery* Stop) override {
    return std::as_const(*this).PrepareNode(AreaIndex, PointIndex, Zs, Count, Stop);
  }
  int64_t GetSigmaTermCount() override { return FSigmaTerms.load(std::memory_order_relaxed); }
  bool DeferNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                 const common::TStopQuery* Stop) override;
  // The levels evaluated in one pass when a node asks at a deferred one.
  static constexpr int32_t kDeferredBlock = 16;

  // One node's levels in one pass (both the load stress and the initial load), kept for later questions; False
  // when Stop asked to stop, between blocks of triangles (nothing is kept then).
  bool PrepareNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                   const common::TStopQuery* Stop = nullptr) const;
  // The stresses at the levels, computed now and not kept; False on a stop.
  bool EvaluateSigmaZ(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count, TStressRec* Out,
                      const common::TStopQuery* Stop = nullptr) const;
  bool EvaluateInitialLoad(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count, TStressRec* Out,
                           const common::TStopQuery* Stop = nullptr) const;

  // The variant of the passes: slAuto picks the widest the processor has; a variant it lacks gives the next
  // narrower one. For the tests and the benchmarks.
  static void SetLanes(TStressLanes Value);
  static TStressLanes GetLanesInUse();

  // Passes over the loaded triangles of a source, for all snapshots of the process since the start: all of
  // them, and those for two levels or fewer, whose lanes go over triangles (a node whose depth list missed the
  // levels asked, or a short profile), with their kernel terms. For the benchmarks.
  struct TPassCounts {
    int64_t Passes = 0, ShortPasses = 0, Terms = 0, ShortTerms = 0;
  };
  static TPassCounts GetPassCounts();

 private:
  void CheckNode(int32_t AreaIndex, int32_t PointIndex, const char* Operation) const;
  bool IsSamePlate(int32_t Source, int32_t TargetArea) const;
  // The point-load and linear-load sums of a source (-1: the outer load) at each level, without the factor c.
  void PointLoadSums(const TStressTargetNode& Target, int32_t Source, const double* Zs, int32_t Count,
                     double* Out) const;
  // IsLevelLoadOut: a load at the level (at either end) counts nothing there (the base's own row, SigmaZ0).
  void LinearLoadSums(const TStressTargetNode& Target, int32_t TargetArea, int32_t TargetPoint, int32_t Source,
                      const double* Zs, int32_t Count, double* Out, bool IsLevelLoadOut = false) const;
  // Adds the triangles of one source at all levels (padded to whole lanes; ZMin and ZMax the lowest and the
  // highest in use) into Main and Add; the term count. False when Stop asked to stop between blocks of triangles.
  bool AddTriangles(const std::vector<TStressTriangle>& Tris, const TStressColumns& Columns, TStressLanes Lanes,
                    int32_t Mode, const TStressTargetNode& Target, int32_t TargetPoint, const double* Zs,
                    int32_t Count, int32_t Padded, double ZMin, double ZMax, double* Main, double* Add,
                    const common::TStopQuery* Stop, int64_t& Terms) const;
  int32_t ModeOf(int32_t Source, int32_t TargetArea) const;
  // Adds a flexible plate's loads element by element at all levels into Main and Add; the term count.
  int64_t AddUniformLevels(const TUniformSet& Set, int32_t Source, int32_t TargetArea, int32_t TargetPoint,
                           const double* Zs, int32_t Count, double* Main, double* Add) const;
  // Stores values by level bits, keeping what is there.
  static void Store(TStressNodeStore& Node, const double* Zs, const TStressRec* Values, int32_t Count);
  static bool Find(const TStressNodeStore& Node, double Z, TStressRec& Value);
  // Takes Z and the deferred levels below it (kDeferredBlock in all at most) out of Pending into Block; Z alone
  // when it is not deferred.
  static void TakeDeferred(TStressNodeStore& Node, std::vector<double> TStressNodeStore::*Pending, double Z,
                           std::vector<double>& Block);

  std::vector<TStressSource> FSources;  // by area index
  TStressSource FOuter;
  std::vector<TStressTargetArea> FTargets;
  TCalcLSUpper FCalcLSUpper = clsuOff;
  std::unique_ptr<std::unique_ptr<TStressNodeStore[]>[]> FSigmaStore;
  std::shared_ptr<TStressInitialStore> FInitial;
  std::atomic<int64_t>* FInitialTerms;
  // Every evaluation adds to it from its thread: a line of its own, apart from what every thread reads.
  alignas(64) mutable std::atomic<int64_t> FSigmaTerms{0};
};

}  // namespace core
