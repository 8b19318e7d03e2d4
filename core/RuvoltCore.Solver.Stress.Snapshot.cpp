/*
 * Copies the loads, meshes and boreholes of the results into plain arrays and answers stress,
 * initial load and weight for a node at a level. The constructor makes each area both a source of
 * load and a list of target nodes; the evaluations then sum every relevant source over a padded
 * set of levels, several numbers at a time. Answers are kept per node under a lock, keyed by the
 * level's bits. PrepareNode fills these stores ahead, while DeferNode only queues levels, which
 * SigmaZRec and InitialLoadRec later evaluate in blocks. The initial load's store can pass from
 * one snapshot to the next.
 */
#include "RuvoltCore.Solver.Stress.Snapshot.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include "Common.Math.Integral.h"
#include "Common.Math.Triangles.h"
#include "Common.WorkerPool.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Supports;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The widest variant has eight doubles to a lane; makeColumns pads to this, so the same columns
// serve all three variants.
constexpr int32_t kMaxLanes = 8;

// How a source's triangles split between the main and the additional part at a target node.
enum TTriangleMode : int32_t { tmOther, tmMin, tmMax, tmNeighbors, tmPlain };

// The setting is one for the whole process and is created at its first use, so it does not depend
// on the order in which static objects are initialised.
std::atomic<int32_t>& lanesSetting() {
  static std::atomic<int32_t> value{slAuto};
  return value;
}

[[noreturn]] void raise(const std::string& What) { throw common::ECEInvalidValue("TSolverStressSnapshot." + What); }

// The tolerance is absolute. NaN compares false and so does not count as zero.
bool isZero(double Value) { return std::fabs(Value) <= 1e-12; }

// A vertex's depth under a level counts as below 0 under this (the reference's isBelowZero): the level lies above
// the vertex, and the triangle adds nothing there.
constexpr double kBelowZero = -1e-12;

// Compares bits, so -0.0 is not accepted although it equals 0.0 as a number. Leaving out a term is
// exact only for a true +0.
bool isPositiveZero(double Value) { return std::bit_cast<uint64_t>(Value) == 0; }

// A job of the depth pass: one target node, one source, the levels in whole lanes.
struct TLaneJob {
  // JetBottom is a level, +inf for a node without jet layers.
  double X, Y, JetBottom;
  int32_t OwnId;
  int32_t Mode;
  // Points to Padded values, the ones past Count repeating the last level.
  const double* Zs;
  int32_t Count;   // levels in use
  int32_t Padded;  // levels with the lanes' padding
  double ZMax;     // the highest level in use (+inf: unknown)
  double ZMin;     // the lowest level in use (NaN: unknown)
  double* Main;
  double* Add;
  double L1[3], L2[3], L3[3], W[3];  // the three-point rule
};

// One kernel of a triangle: the pressures at its Gauss points and where the result goes.
struct TLaneKernel {
  const double* P;
  double* Acc;
  // True when the result is taken away from Acc instead of added; the tmMax split needs it, since
  // its second set holds Pmax - P.
  bool IsSub;
};

// The kernels of a triangle at the target, in the CalcLSUpper table's order; a set of +0 pressures on a
// triangle above every level is left out (its terms are exact zeros).
inline __attribute__((always_inline)) int32_t laneKernels(const TStressTriangle& T, const TLaneJob& Job, const double (&Lev)[3], TLaneKernel (&Out)[2]) {
  // Pressure set 0 is the whole load, set 1 the main part and set 2 the rest, as makeTriangle
  // fills them. The result is the number of kernels written to Out, from 0 to 2.
  int32_t n = 0;
  // A ZMax of +inf, used when a level is NaN, makes these comparisons false, so nothing is left
  // out in that case.
  const bool isAbove = Lev[0] > Job.ZMax && Lev[1] > Job.ZMax && Lev[2] > Job.ZMax;
  const auto add = [&](int32_t Set, double* Acc, bool IsSub) {
    if (T.IsZero[Set] && isAbove) return;
    Out[n++] = TLaneKernel{T.PG[Set], Acc, IsSub};
  };
  switch (Job.Mode) {
    case tmOther:
      add(0, Job.Add, false);
      break;
    case tmMin:
      add(1, Job.Main, false);
      add(2, Job.Add, false);
      break;
    // The whole load is Pmax minus the remainder: with Pmax 80 and a vertex pressure of 60, main
    // gets 80 and 20 is subtracted in the additional part.
    case tmMax:
      add(1, Job.Main, false);
      add(2, Job.Add, true);
      break;
    // A triangle with the target node among its vertices goes to the main part with its full
    // pressure, and the other triangles of the plate go to the additional part.
    case tmNeighbors: {
      const bool isOwn = T.Ids[0] == Job.OwnId || T.Ids[1] == Job.OwnId || T.Ids[2] == Job.OwnId;
      add(0, isOwn ? Job.Main : Job.Add, false);
      break;
    }
    default:
      add(0, Job.Main, false);
      break;
  }
  return n;
}

namespace sse2 {
// The included kernels are compiled once per namespace with these macros as their parameters. The
// macros are undefined after each include so that the next variant can define its own.
#define RV_LANES 2
#define RV_LANE_TARGET __attribute__((target("sse2")))
#define RV_LANE_SPLAT(v) TLane{v, v}
#define RV_LANE_SQRT(v) ((TLane)_mm_sqrt_pd((__m128d)(v)))
#include "RuvoltCore.Solver.Stress.Lanes.inc"
#undef RV_LANES
#undef RV_LANE_TARGET
#undef RV_LANE_SPLAT
#undef RV_LANE_SQRT
}  // namespace sse2

namespace avx2 {
#define RV_LANES 4
// The target attribute lets these functions use AVX2 whatever the instruction set of the rest of
// the build. They must therefore run only on a processor that has it, which GetLanesInUse checks.
#define RV_LANE_TARGET __attribute__((target("avx2")))
#define RV_LANE_SPLAT(v) TLane{v, v, v, v}
#define RV_LANE_SQRT(v) ((TLane)_mm256_sqrt_pd((__m256d)(v)))
// A half lane is two doubles here and four in the AVX-512 variant; the SSE2 variant defines none.
#define RV_HALF_LANE_SQRT(v) ((THalfLane)_mm_sqrt_pd((__m128d)(v)))
#include "RuvoltCore.Solver.Stress.Lanes.inc"
#undef RV_LANES
#undef RV_LANE_TARGET
#undef RV_LANE_SPLAT
#undef RV_LANE_SQRT
#undef RV_HALF_LANE_SQRT
}  // namespace avx2

// The square root in its masked form: GCC 12 warns on the undefined source of the plain one.
namespace avx512 {
#define RV_LANES 8
#define RV_LANE_TARGET __attribute__((target("avx512f")))
#define RV_LANE_SPLAT(v) TLane{v, v, v, v, v, v, v, v}
// The mask 0xff selects all eight lanes, so no element of the source operand passes through and
// the result equals the plain square root.
#define RV_LANE_SQRT(v) ((TLane)_mm512_mask_sqrt_pd((__m512d)(v), __mmask8(0xff), (__m512d)(v)))
#define RV_HALF_LANE_SQRT(v) ((THalfLane)_mm256_sqrt_pd((__m256d)(v)))
#include "RuvoltCore.Solver.Stress.Lanes.inc"
#undef RV_LANES
#undef RV_LANE_TARGET
#undef RV_LANE_SPLAT
#undef RV_LANE_SQRT
#undef RV_HALF_LANE_SQRT
}  // namespace avx512

// The processor is asked once and the answer is kept, as GetLanesInUse runs for every evaluation.
bool hasAvx2() {
  static const bool value = __builtin_cpu_supports("avx2");
  return value;
}

bool hasAvx512() {
  static const bool value = __builtin_cpu_supports("avx512f");
  return value;
}

// The values other than slAVX512 and slAVX2 give 2. GetLanesInUse has already replaced slAuto by a
// real variant when this is called.
int32_t lanesOf(TStressLanes Lanes) { return Lanes == slAVX512 ? 8 : Lanes == slAVX2 ? 4 : 2; }

// Pressures at the Gauss points of a triangle with vertex pressures P, by the reference expression.
void gaussPressures(const double (&P)[3], double (&Out)[3]) {
  const auto& recs = common::GetTriangleIntegrateRecs(common::timGauss3);
  for (int g = 0; g < 3; ++g) {
    // L3 is derived as 1 - L1 - L2 in the same way here, in makeTriangle and in AddTriangles, so
    // positions, pressures and levels at a Gauss point rest on identical coordinates.
    const double L1 = recs[size_t(g)].FL1, L2 = recs[size_t(g)].FL2, L3 = 1 - L1 - L2;
    Out[g] = L1 * P[0] + L2 * P[1] + L3 * P[2];
  }
}

// A loaded triangle with vertices (TX, TY), pressures P and levels Lev, the CalcLSUpper split made from Pmin and
// Pmax.
TStressTriangle makeTriangle(const double (&TX)[3], const double (&TY)[3], const double (&P)[3],
                             const double (&Lev)[3], const int32_t (&Ids)[3], TCalcLSUpper Upper, double Pmin,
                             double Pmax) {
  TStressTriangle t{};
  const auto& recs = common::GetTriangleIntegrateRecs(common::timGauss3);
  for (int g = 0; g < 3; ++g) {
    const double L1 = recs[size_t(g)].FL1, L2 = recs[size_t(g)].FL2, L3 = 1 - L1 - L2;
    // The Gauss point is the mean of the vertices weighted by its triangle coordinates. Positions
    // depend only on the mesh, so they are worked out once here and not for every target node.
    t.GX[g] = L1 * TX[0] + L2 * TX[1] + L3 * TX[2];
    t.GY[g] = L1 * TY[0] + L2 * TY[1] + L3 * TY[2];
  }
  for (int v = 0; v < 3; ++v) {
    t.Lev[v] = Lev[v];
    t.Ids[v] = Ids[v];
  }
  // This is twice the triangle's area, and the absolute value makes the order of the vertices
  // irrelevant. Vertices (0,0), (2,0), (0,1) give 2 for an area of 1.
  t.AbsDet = std::fabs((TX[1] - TX[0]) * (TY[2] - TY[0]) - (TX[2] - TX[0]) * (TY[1] - TY[0]));
  // Under the other splits all three sets stay equal to P, and laneKernels then reads only set 0.
  double main[3] = {P[0], P[1], P[2]}, other[3] = {P[0], P[1], P[2]};
  if (Upper == clsuMin) {
    for (int v = 0; v < 3; ++v) {
      // With vertex pressures 50, 60, 80 and Pmin 50 the main part is 50 everywhere and the rest
      // is 0, 10, 30. Pmin is the minimum of the whole load and not of this triangle, so all
      // triangles split off the same even pressure.
      main[v] = Pmin;
      other[v] = P[v] - Pmin;
    }
  } else if (Upper == clsuMax) {
    for (int v = 0; v < 3; ++v) {
      main[v] = Pmax;
      // With pressures 50, 60, 80 and Pmax 80 this gives 30, 20, 0. The values are amounts to
      // subtract, which keeps them from being negative.
      other[v] = Pmax - P[v];
    }
  }
  gaussPressures(P, t.PG[0]);
  gaussPressures(main, t.PG[1]);
  gaussPressures(other, t.PG[2]);
  for (int s = 0; s < 3; ++s)
    t.IsZero[s] = isPositiveZero(t.PG[s][0]) && isPositiveZero(t.PG[s][1]) && isPositiveZero(t.PG[s][2]);
  return t;
}

// The triangles by field, padded to whole lanes of the widest variant.
TStressColumns makeColumns(const std::vector<TStressTriangle>& Tris) {
  TStressColumns c;
  c.Count = int32_t(Tris.size());
  // Rounds up to a multiple of eight: 10 triangles take 16 places, while Count stays 10.
  const size_t padded = (Tris.size() + kMaxLanes - 1) / kMaxLanes * kMaxLanes;
  const auto fill = [&](std::vector<double>& Column, auto&& Field) {
    Column.resize(padded);
    // The places past the end repeat the last triangle, so a full-width load reads ordinary
    // numbers there. With no triangles padded is 0 and there is nothing to repeat.
    for (size_t k = 0; k < padded; ++k) Column[k] = Field(Tris[std::min(k, Tris.size() - 1)]);
  };
  if (Tris.empty()) return c;
  for (int v = 0; v < 3; ++v) {
    fill(c.GX[v], [&](const TStressTriangle& T) { return T.GX[v]; });
    fill(c.GY[v], [&](const TStressTriangle& T) { return T.GY[v]; });
    fill(c.Lev[v], [&](const TStressTriangle& T) { return T.Lev[v]; });
    // A double holds every 32-bit integer exactly, so node numbers can be compared in the same
    // lanes as the coordinates without mistakes.
    fill(c.Ids[v], [&](const TStressTriangle& T) { return double(T.Ids[v]); });
    for (int s = 0; s < 3; ++s) fill(c.PG[s][v], [&](const TStressTriangle& T) { return T.PG[s][v]; });
  }
  fill(c.AbsDet, [](const TStressTriangle& T) { return T.AbsDet; });
  return c;
}

// FNV-1a over 64-bit words: the fingerprint of what the initial load is computed from.
struct TFingerprint {
  uint64_t Value = 14695981039346656037ull;
  void Add(uint64_t Word) {
    // The word goes in byte by byte, the lowest first, with the exclusive or before the
    // multiplication, as FNV-1a has it.
    for (int i = 0; i < 8; ++i) {
      Value ^= (Word >> (8 * i)) & 0xff;
      Value *= 1099511628211ull;
    }
  }
  // Hashing the bits means that any change of a number counts, even from 0.0 to -0.0, while the
  // same NaN bits give the same print.
  void Add(double V) { Add(std::bit_cast<uint64_t>(V)); }
  // The step through uint32_t stops sign extension: -1 enters as 0xffffffff with its upper half
  // zero.
  void Add(int32_t V) { Add(uint64_t(uint32_t(V))); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Taking the snapshot

TSolverStressSnapshot::TSolverStressSnapshot(TSolverStress& AService, std::shared_ptr<TStressInitialStore>& AInitial,
                                             std::atomic<int64_t>* AInitialTermCounter)
    : FInitialTerms(AInitialTermCounter) {
  const IPtr<IResults> results = AService.FResults;
  const IPtr<ISettings> settings = AService.FSettings;
  FCalcLSUpper = settings->GetCalc()->GetCalcLSUpper();
  const bool isJet = settings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation;
  const int32_t areaCount = results->GetAreaCount();
  // Sources and targets share the area index, so FSources[s] and FTargets[s] describe the same
  // area.
  FSources.resize(size_t(areaCount));
  FTargets.resize(size_t(areaCount));

  // Adds the point and linear loads of one result to a source; a null result leaves the source
  // without them. IsOwnS is set for an area's own loads, which have a surface load on that area's
  // mesh, and is false for the outer load.
  const auto readLoads = [&](TStressSource& Source, const IPtr<IResultsSimpleLoad>& Loads, bool IsOwnS) {
    if (!Loads) return;
    for (int32_t i = 0; i < Loads->GetPointLoadCount(); ++i) {
      const IPtr<IPointLoad> load = Loads->GetPointLoad(i);
      const IPtr<common::IKVPoint> p = load->GetPoint();
      Source.Points.push_back({p->GetX(), p->GetY(), load->GetForceZ(), Supports<IInnerPointLoad>(load)->GetZ()});
    }
    const auto& recs = common::GetLineIntegrateRecs(common::limGauss3);
    for (int32_t i = 0; i < Loads->GetLinearLoadCount(); ++i) {
      const IPtr<ILinearLoad> load = Loads->GetLinearLoad(i);
      const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
      const IPtr<common::IKVPoint> p1 = n1->GetPoint(), p2 = n2->GetPoint();
      TStressLinearLoad line{};
      line.X1 = p1->GetX();
      line.Y1 = p1->GetY();
      line.X2 = p2->GetX();
      line.Y2 = p2->GetY();
      line.Q1 = n1->GetForceZ();
      line.Q2 = n2->GetForceZ();
      line.Z1 = Supports<IInnerPointLoad>(n1)->GetZ();
      line.Z2 = Supports<IInnerPointLoad>(n2)->GetZ();
      // The quadrature of the common line integrator: 100 parts of [0, 1], three Gauss points each.
      const double len = std::hypot(line.X2 - line.X1, line.Y2 - line.Y1);
      const double x1 = 0, x2 = 1;
      const int32_t count = 100;
      const double h = (x2 - x1) / count;
      // The parameter t runs over [0, 1] in 100 parts, so h is 0.01 and HalfH 0.005, the factor
      // that takes a Gauss rule from [-1, 1] to one part.
      line.HalfH = h / 2;
      for (int32_t k = 0; k < count; ++k) {
        // Each bound is worked out from k instead of adding h repeatedly, so rounding does not
        // build up along the line.
        const double a = x1 + (x2 - x1) * k / count;
        const double b = x1 + (x2 - x1) * (k + 1) / count;
        for (const common::TLineIntegrateRec& rec : recs) {
          // Maps Ksi from [-1, 1] to the part [a, b]: in the first part, from 0 to 0.01, Ksi = 0
          // gives t = 0.005.
          const double t = a + (b - a) / 2 * (rec.Ksi + 1);
          line.T.push_back(t);
          line.PX.push_back(line.X1 + (line.X2 - line.X1) * t);
          line.PY.push_back(line.Y1 + (line.Y2 - line.Y1) * t);
          line.LQ.push_back(len * (line.Q1 + (line.Q2 - line.Q1) * t));
          line.W.push_back(rec.W);
        }
      }
      // S per node of the owning mesh, summed in the surface load's order.
      if (IsOwnS) {
        const IPtr<IResultsSurfaceLinearLoad> surface = Loads->GetSurfaceLinearLoad(i);
        if (surface) {
          std::vector<std::pair<int32_t, double>> sums;
          // There are three corners per element, so k runs over corners, and a node shared by two
          // triangles receives a term from each.
          for (int32_t k = 0; k < 3 * surface->GetElemCount(); ++k) {
            const int32_t id = surface->GetPointID(k);
            auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& e) { return e.first == id; });
            if (it == sums.end()) {
              sums.emplace_back(id, 0.0);
              it = sums.end() - 1;
            }
            it->second += surface->GetSigma(k);
          }
          std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
          line.S = std::move(sums);
        }
      }
      Source.Lines.push_back(std::move(line));
    }
  };

  // The outer load has no plate whose type could switch it off, so it is marked as acting here.
  // The summing functions know it as source -1.
  FOuter.IsActing = true;
  readLoads(FOuter, results->GetOuterLoad(), false);

  for (int32_t s = 0; s < areaCount; ++s) {
    const IPtr<IResultsArea> area = results->GetArea(s);
    TStressSource& source = FSources[size_t(s)];
    source.PlateIndex = area->GetGeometry()->GetPlateIndex();
    // Controls the point and line loads and the uniform set of this area. The triangles of the
    // flat load are built whether or not the area is acting.
    source.IsActing = AService.PlateTypeOf(source.PlateIndex) == ptFlexible;
    const auto plateArea = Supports<IResultsPlateArea>(area);
    source.IsPlateArea = bool(plateArea);
    const IPtr<IResultsMesh> mesh = area->GetMesh();
    // An area without a mesh has no target nodes, and an area without geology has no boreholes;
    // both are then handled by counts of zero.
    const int32_t pointCount = mesh ? mesh->GetPointCount() : 0;
    const IPtr<IResultsGeology> geology = area->GetGeology();
    const int32_t boreholeCount = geology ? geology->GetBoreholeCount() : 0;
    // The 0 for an area outside plates is a filler: such areas take their levels from the borehole
    // tops.
    const double plateZ = source.PlateIndex == -1 ? 0 : AService.PlateZ(source.PlateIndex);
    const auto boreholeTop = [&](int32_t Index) {
      const IPtr<IBorehole> b = Index < boreholeCount ? geology->GetBorehole(Index) : IPtr<IBorehole>();
      if (!b) raise("Create: Borehole");
      return TopZOf(*b);
    };

    // The flat load and its triangles over the area's mesh.
    const IPtr<IResultsFlatDistLoad> flat = plateArea ? plateArea->GetSurfLoad() : area->GetFlatLoad();
    const int32_t sigmaCount = flat ? flat->GetSigmaCount() : 0;
    double pmin = kInf, pmax = -kInf;
    for (int32_t k = 0; k < sigmaCount; ++k) {
      // std::min keeps its first argument when the new value is NaN, so a NaN pressure does not
      // enter the range.
      pmin = std::min(pmin, flat->GetSigma(k));
      pmax = std::max(pmax, flat->GetSigma(k));
    }
    // Both bounds stay infinite when there are no pressures, or none but NaN, and then the area
    // has no flat load.
    source.HasFlat = !(std::isinf(pmin) || std::isinf(pmax));
    if (source.HasFlat) {
      source.Flat.reserve(size_t(mesh->GetElemCount()));
      for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
        const TMeshElem e = mesh->GetElem(k);
        const int32_t ids[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
        double TX[3], TY[3], P[3], lev[3];
        for (int v = 0; v < 3; ++v) {
          // One index serves both the mesh and the pressures, so it is checked against both counts
          // before either is read, and before boreholeTop uses it.
          if (ids[v] < 0 || ids[v] >= pointCount || ids[v] >= sigmaCount) raise("Create: FlatLoad");
          const common::TLPoint p = mesh->GetPoint(ids[v]);
          TX[v] = p.X;
          TY[v] = p.Y;
          P[v] = flat->GetSigma(ids[v]);
          // On a plate all vertices lie at the base level. Elsewhere each vertex takes the top of
          // its own borehole, so a triangle may be inclined.
          lev[v] = source.PlateIndex == -1 ? boreholeTop(ids[v]) : plateZ;
        }
        source.Flat.push_back(makeTriangle(TX, TY, P, lev, ids, FCalcLSUpper, pmin, pmax));
      }
    }
    // The initial (excavation) load of a plate area.
    if (plateArea) {
      const IPtr<IResultsDistLoad> init = plateArea->GetInitLoad();
      const int32_t elemCount = init->GetElemCount();
      // The range is found in a pass of its own, since the split of each triangle needs the
      // minimum and maximum of the whole load.
      double imin = kInf, imax = -kInf;
      for (int32_t k = 0; k < elemCount; ++k) {
        const TLoadElem e = init->GetElem(k);
        imin = std::min({imin, e.Pressure1, e.Pressure2, e.Pressure3});
        imax = std::max({imax, e.Pressure1, e.Pressure2, e.Pressure3});
      }
      source.Init.reserve(size_t(elemCount));
      for (int32_t k = 0; k < elemCount; ++k) {
        const TLoadElem e = init->GetElem(k);
        const int32_t ids[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
        double TX[3], TY[3];
        for (int v = 0; v < 3; ++v) {
          // The corners refer to the initial load's own point list and not to the area's mesh,
          // hence the different count in the check.
          if (ids[v] < 0 || ids[v] >= init->GetPointCount()) raise("Create: InitLoad");
          const common::TLPoint p = init->GetPoint(ids[v]);
          TX[v] = p.X;
          TY[v] = p.Y;
        }
        const double P[3] = {e.Pressure1, e.Pressure2, e.Pressure3};
        const double lev[3] = {e.Z, e.Z, e.Z};
        source.Init.push_back(makeTriangle(TX, TY, P, lev, ids, FCalcLSUpper, imin, imax));
      }
    }
    // The uniform set is made just for an acting plate with a flat load. If it cannot be made,
    // HasFlatU is false and the evaluation falls back to the triangles.
    if (source.IsActing && source.PlateIndex != -1 && source.HasFlat && flat)
      source.HasFlatU = MakeUniformFlatSet(*mesh, *flat, plateZ, source.FlatU);
    // The columns are copies of the triangle lists, so both lists must be complete at this point;
    // a triangle added later would be missing from the passes over columns.
    source.FlatColumns = makeColumns(source.Flat);
    source.InitColumns = makeColumns(source.Init);
    if (source.IsActing) readLoads(source, area->GetSimpleLoad(), true);

    // The area's nodes as targets.
    TStressTargetArea& target = FTargets[size_t(s)];
    // Marks the nodes of a flexible plate. EvaluateSigmaZ takes a source's uniform set when the
    // target has this mark and the source has such a set.
    target.IsExact = source.IsActing && source.PlateIndex != -1;
    target.Nodes.resize(size_t(pointCount));
    target.Boreholes.resize(size_t(pointCount));
    const IPtr<IResultsFlatDistLoad> initSurf = plateArea ? plateArea->GetInitSurfLoad() : nullptr;
    const int32_t initSurfCount = initSurf ? initSurf->GetSigmaCount() : 0;
    for (int32_t j = 0; j < pointCount; ++j) {
      TStressTargetNode& node = target.Nodes[size_t(j)];
      const common::TLPoint p = mesh->GetPoint(j);
      node.X = p.X;
      node.Y = p.Y;
      node.JetBottom = kInf;
      const IPtr<IBorehole> borehole = j < boreholeCount ? geology->GetBorehole(j) : IPtr<IBorehole>();
      // The reference is held here because node.Borehole and node.Built are plain pointers to the
      // same object and keep nothing alive.
      target.Boreholes[size_t(j)] = borehole;
      node.Borehole = borehole ? Supports<IBoreholeCalculator>(borehole).get() : nullptr;
      // NaN stands for a missing borehole, and outside plates it carries on into BaseZ, where
      // SigmaZ0 tests for it.
      node.TopZ = borehole ? TopZOf(*borehole) : std::numeric_limits<double>::quiet_NaN();
      if (isJet && borehole) {
        const auto jet = Supports<IBoreholeJet>(borehole);
        // H2 of the last jet layer is a depth below the borehole top: with the top at 100 and H2
        // of 12 the level is 88.
        if (jet && jet->GetJetLayerCount() > 0)
          node.JetBottom = node.TopZ - jet->GetJetLayer(jet->GetJetLayerCount() - 1)->GetH2();
      }
      node.BaseZ = source.PlateIndex == -1 ? node.TopZ : plateZ;
      node.HasOwnSigma = j < sigmaCount;
      node.OwnSigma = node.HasOwnSigma ? flat->GetSigma(j) : 0;
      // Outside plates a node counts as having an initial pressure, and it is 0. On a plate area a
      // node beyond the stored pressures has none, and InitialLoad0 raises for it.
      node.HasInitSigma = !plateArea || j < initSurfCount;
      node.InitSigma = plateArea && j < initSurfCount ? initSurf->GetSigma(j) : 0;
      // The weight records are built on first use: here, before any thread reads them. Then the threads read
      // them as built, without walking the layers (and counting references to their shared soils) at every
      // level. A borehole that cannot build them (no layers) raises again when its weight is asked.
      node.Built = nullptr;
      if (node.Borehole) try {
          // Called for its effect of building the records; the returned weight is not needed.
          node.Borehole->GetWeightByH(0);
          // A borehole of another class gives a null pointer here, and Weight then goes through
          // the interface.
          node.Built = dynamic_cast<TBorehole*>(node.Borehole);
        } catch (const common::Exception&) {
        }
    }
  }

  // These stores belong to this snapshot alone and start empty. They are held as arrays behind
  // pointers because a node's store contains a mutex, which cannot be copied or moved.
  FSigmaStore = std::make_unique<std::unique_ptr<TStressNodeStore[]>[]>(size_t(areaCount));
  for (int32_t s = 0; s < areaCount; ++s)
    FSigmaStore[size_t(s)] = std::make_unique<TStressNodeStore[]>(FTargets[size_t(s)].Nodes.size());

  // The initial load's store holds while everything it is computed from stays the same.
  TFingerprint print;
  print.Add(int32_t(FCalcLSUpper));
  print.Add(areaCount);
  for (int32_t s = 0; s < areaCount; ++s) {
    const TStressSource& source = FSources[size_t(s)];
    print.Add(source.PlateIndex);
    print.Add(int32_t(source.IsPlateArea));
    print.Add(int32_t(source.IsActing));
    // The length goes in before the contents, so that the same numbers divided differently between
    // areas give a different sequence of words.
    print.Add(int32_t(source.Init.size()));
    for (const TStressTriangle& t : source.Init) {
      // The index g runs over Gauss points for GX, GY and PG, and over vertices for Lev and Ids;
      // there are three of each.
      for (int g = 0; g < 3; ++g) {
        print.Add(t.GX[g]);
        print.Add(t.GY[g]);
        print.Add(t.Lev[g]);
        print.Add(t.Ids[g]);
        for (int k = 0; k < 3; ++k) print.Add(t.PG[k][g]);
      }
      print.Add(t.AbsDet);
    }
    print.Add(int32_t(FTargets[size_t(s)].Nodes.size()));
    // The target position and jet bottom are part of the print because AddTriangles reads them.
    // The levels asked are not, as they are the keys inside the store.
    for (const TStressTargetNode& node : FTargets[size_t(s)].Nodes) {
      print.Add(node.X);
      print.Add(node.Y);
      print.Add(node.JetBottom);
    }
  }
  // With an equal print the caller's store is taken over together with the answers already in it.
  // Otherwise a new empty one replaces it, while a snapshot still using the old store keeps it
  // alive through its own pointer.
  if (!AInitial || AInitial->Fingerprint != print.Value) {
    auto store = std::make_shared<TStressInitialStore>();
    store->Fingerprint = print.Value;
    for (int32_t s = 0; s < areaCount; ++s)
      store->Areas.push_back(std::make_unique<TStressNodeStore[]>(FTargets[size_t(s)].Nodes.size()));
    AInitial = std::move(store);
  }
  FInitial = AInitial;
}

// ---------------------------------------------------------------------------------------------------------
// Lanes

void TSolverStressSnapshot::SetLanes(TStressLanes Value) { lanesSetting().store(Value, std::memory_order_relaxed); }

// Takes the widest variant that is both allowed and supported. A request for slAVX512 on a
// processor without it falls to AVX2 and then to SSE2, so the result can be run on this machine.
TStressLanes TSolverStressSnapshot::GetLanesInUse() {
  const auto value = TStressLanes(lanesSetting().load(std::memory_order_relaxed));
  if ((value == slAuto || value == slAVX512) && hasAvx512()) return slAVX512;
  if (value != slSSE2 && hasAvx2()) return slAVX2;
  return slSSE2;
}

// ---------------------------------------------------------------------------------------------------------
// Sums of one source

void TSolverStressSnapshot::CheckNode(int32_t AreaIndex, int32_t PointIndex, const char* Operation) const {
  // The area is checked first because the point check indexes with it, and the negative test comes
  // before the cast, which would turn -1 into a huge number.
  if (AreaIndex < 0 || size_t(AreaIndex) >= FTargets.size()) raise(std::string(Operation) + ": AreaIndex");
  if (PointIndex < 0 || size_t(PointIndex) >= FTargets[size_t(AreaIndex)].Nodes.size())
    raise(std::string(Operation) + ": PointIndex");
}

// Areas of one plate count as the same surface. Areas outside plates all have index -1, so there
// an area matches itself only: areas 2 and 3, both with -1, are different.
bool TSolverStressSnapshot::IsSamePlate(int32_t Source, int32_t TargetArea) const {
  const int32_t plate = FSources[size_t(Source)].PlateIndex;
  const int32_t targetPlate = FSources[size_t(TargetArea)].PlateIndex;
  if (plate != -1) return plate == targetPlate;
  return targetPlate == -1 && Source == TargetArea;
}

// The split applies to loads of the target's own plate or area; the whole load of any other source
// is additional.
int32_t TSolverStressSnapshot::ModeOf(int32_t Source, int32_t TargetArea) const {
  if (!IsSamePlate(Source, TargetArea)) return tmOther;
  switch (FCalcLSUpper) {
    case clsuMin:
      return tmMin;
    case clsuMax:
      return tmMax;
    case clsuNeighbors:
      return tmNeighbors;
    default:
      return tmPlain;
  }
}

// Sums the point loads of one source at each of the first Count levels, without the factor
// kBoussinesqFactor, which the callers apply. The value written is 0 for a source that is not
// acting.
void TSolverStressSnapshot::PointLoadSums(const TStressTargetNode& Target, int32_t Source, const double* Zs,
                                          int32_t Count, double* Out) const {
  const TStressSource& source = Source == -1 ? FOuter : FSources[size_t(Source)];
  // The outer loads use the plain point kernel, and the loads of the areas use the column
  // footprint kernel.
  const auto kernel = Source == -1 ? TSolverStress::PointLoadKernel : TSolverStress::ColumnFootprintKernel;
  for (int32_t d = 0; d < Count; ++d) {
    double sum = 0;
    if (source.IsActing)
      for (const TStressPointLoad& load : source.Points) {
        const double dz = load.Z - Zs[d];
        // A load below the level adds nothing; one exactly at the level goes on to the kernel with
        // dz = 0.
        if (dz < 0) continue;
        // Negative results are cut off load by load, so an upward force does not reduce the effect
        // of the others. In this argument order std::max also turns a NaN into 0.
        sum += std::max(0.0, kernel(Target.X, Target.Y, load.X, load.Y, load.F, dz));
      }
    Out[d] = sum;
  }
}

// Sums the line loads of one source at each level, again without kBoussinesqFactor. IsLevelLoadOut
// leaves out a line with an end at the level itself; SigmaZ0 asks for that.
void TSolverStressSnapshot::LinearLoadSums(const TStressTargetNode& Target, int32_t TargetArea, int32_t TargetPoint,
                                           int32_t Source, const double* Zs, int32_t Count, double* Out,
                                           bool IsLevelLoadOut) const {
  const TStressSource& source = Source == -1 ? FOuter : FSources[size_t(Source)];
  // Cleared before the acting test, so that the caller gets zeros and not old values when the
  // source does not act.
  std::fill(Out, Out + Count, 0.0);
  if (!source.IsActing) return;
  std::vector<double> h2;
  // The surface pressures of the loads' triangles no longer enter: the load's own level takes its stress a fixed
  // depth down, the same for every node of every area.
  (void)TargetArea;
  (void)TargetPoint;
  for (const TStressLinearLoad& line : source.Lines) {
    h2.resize(line.T.size());
    // The squared horizontal distances do not depend on the level, so they are found once per line
    // and reused for all levels.
    for (size_t i = 0; i < line.T.size(); ++i) {
      const double hx = Target.X - line.PX[i], hy = Target.Y - line.PY[i];
      h2[i] = hx * hx + hy * hy;
    }
    for (int32_t d = 0; d < Count; ++d) {
      const double dz1 = line.Z1 - Zs[d], dz2 = line.Z2 - Zs[d];
      // A line counts only when both of its ends are at or above the level; one that crosses the
      // level is left out entirely.
      if (dz1 < 0 || dz2 < 0) continue;
      double K;
      // True when at least one end is at the level within the tolerance. The Boussinesq expression
      // has no usable value at zero depth under the load, so a separate kernel with a fixed depth
      // is used there.
      if (!(!isZero(dz1) && !isZero(dz2))) {
        if (IsLevelLoadOut) continue;
        K = TSolverStress::LevelLineLoadKernel(Target.X, Target.Y, line.X1, line.Y1, line.X2, line.Y2, line.Q1,
                                               line.Q2, kLineLoadLevelDepth);
      } else {
        K = 0;
        for (size_t i = 0; i < line.T.size(); ++i) {
          // The depth is interpolated between the ends: dz1 = 2 and dz2 = 4 give 3 at t = 0.5.
          const double dz = dz1 + (dz2 - dz1) * line.T[i];
          K += BoussinesqTerm(line.LQ[i], h2[i], dz) * line.HalfH * line.W[i];
        }
      }
      Out[d] += std::max(0.0, K);
    }
  }
}

namespace {

// The pass counts, in stripes: every pass of every thread adds to them, and one line written by all the threads
// would travel between their cores at every pass. A thread keeps to one stripe; the counts are the stripes' sums.
struct alignas(64) TPassStripe {
  std::atomic<int64_t> Passes{0}, ShortPasses{0}, Terms{0}, ShortTerms{0};
};
constexpr size_t kPassStripes = 64;
TPassStripe gPassStripes[kPassStripes];
std::atomic<size_t> gNextPassStripe{0};

void countPass(bool IsShort, int64_t Terms) {
  // A thread draws its stripe number at its first pass and keeps the stripe. Thread 65 shares a
  // stripe with the first one, so the counters still have to be atomic.
  thread_local TPassStripe& stripe =
      gPassStripes[gNextPassStripe.fetch_add(1, std::memory_order_relaxed) % kPassStripes];
  stripe.Passes.fetch_add(1, std::memory_order_relaxed);
  stripe.Terms.fetch_add(Terms, std::memory_order_relaxed);
  // Short passes are included in the totals as well, so the long ones are the difference of the
  // two counts.
  if (!IsShort) return;
  stripe.ShortPasses.fetch_add(1, std::memory_order_relaxed);
  stripe.ShortTerms.fetch_add(Terms, std::memory_order_relaxed);
}

}  // namespace

// Adds up the stripes without stopping the threads, so a pass that ends meanwhile may be counted
// in some of the four sums and not in others. The counts cover all snapshots of the process.
TSolverStressSnapshot::TPassCounts TSolverStressSnapshot::GetPassCounts() {
  TPassCounts counts;
  for (const TPassStripe& stripe : gPassStripes) {
    counts.Passes += stripe.Passes.load(std::memory_order_relaxed);
    counts.ShortPasses += stripe.ShortPasses.load(std::memory_order_relaxed);
    counts.Terms += stripe.Terms.load(std::memory_order_relaxed);
    counts.ShortTerms += stripe.ShortTerms.load(std::memory_order_relaxed);
  }
  return counts;
}

// Adds the kernels of a triangle list to Main and Add for one target node and raises Terms by the
// number of terms worked out. The result is false after a stop, and the two sums are then
// incomplete and must not be used.
bool TSolverStressSnapshot::AddTriangles(const std::vector<TStressTriangle>& Tris, const TStressColumns& Columns,
                                         TStressLanes Lanes, int32_t Mode,
                                         const TStressTargetNode& Target, int32_t TargetPoint, const double* Zs,
                                         int32_t Count, int32_t Padded, double ZMin, double ZMax, double* Main,
                                         double* Add, const common::TStopQuery* Stop, int64_t& Terms) const {
  TLaneJob job{};
  job.X = Target.X;
  job.Y = Target.Y;
  job.JetBottom = Target.JetBottom;
  job.OwnId = TargetPoint;
  job.Mode = Mode;
  job.Zs = Zs;
  job.Count = Count;
  job.Padded = Padded;
  job.ZMax = ZMax;
  job.ZMin = ZMin;
  job.Main = Main;
  job.Add = Add;
  const auto& recs = common::GetTriangleIntegrateRecs(common::timGauss3);
  for (int g = 0; g < 3; ++g) {
    job.L1[g] = recs[size_t(g)].FL1;
    job.L2[g] = recs[size_t(g)].FL2;
    job.L3[g] = 1 - job.L1[g] - job.L2[g];
    job.W[g] = recs[size_t(g)].FW;
  }
  // Two levels or fewer fill no lanes over depths: their lanes go over triangles.
  const bool isColumns = Padded <= 2;
  const int64_t termsBefore = Terms;
  // The destructor does the counting, so a pass is recorded on the normal return and also when a
  // stop ends it early.
  struct TCount {
    int64_t& Terms;
    int64_t Before;
    bool IsShort;
    ~TCount() { countPass(IsShort, Terms - Before); }
  } count{Terms, termsBefore, Padded <= 2};
  // The blocks in triangle order: a stop is asked between them, the sums go on in the same order.
  constexpr int32_t block = 2048;
  const int32_t triangles = int32_t(Tris.size());
  for (int32_t begin = 0; begin < triangles; begin += block) {
    if (Stop && Stop->IsStopNow()) return false;
    // With 5000 triangles the blocks are 2048, 2048 and 904 long. As 2048 is a multiple of eight,
    // each block starts on a whole lane of the columns.
    const int32_t n = std::min(block, triangles - begin);
    switch (Lanes) {
      case slAVX512:
        // The columns are passed whole together with the offset begin, while the other form gets a
        // pointer already moved to the block.
        Terms += isColumns ? avx512::addTriangleColumns(Columns, begin, n, job)
                           : avx512::addTriangleLanes(Tris.data() + begin, n, job);
        break;
      case slAVX2:
        Terms += isColumns ? avx2::addTriangleColumns(Columns, begin, n, job)
                           : avx2::addTriangleLanes(Tris.data() + begin, n, job);
        break;
      default:
        Terms += isColumns ? sse2::addTriangleColumns(Columns, begin, n, job)
                           : sse2::addTriangleLanes(Tris.data() + begin, n, job);
        break;
    }
  }
  return true;
}

// Evaluates the uniform set one level at a time for the target node, so it takes the Count real
// levels and needs no padding. IsSamePlate replaces the mode here, and the set's own function
// applies the split.
int64_t TSolverStressSnapshot::AddUniformLevels(const TUniformSet& Set, int32_t Source, int32_t TargetArea,
                                                int32_t TargetPoint, const double* Zs, int32_t Count, double* Main,
                                                double* Add) const {
  const TStressTargetNode& target = FTargets[size_t(TargetArea)].Nodes[size_t(TargetPoint)];
  const bool isSame = IsSamePlate(Source, TargetArea);
  int64_t terms = 0;
  for (int32_t d = 0; d < Count; ++d)
    terms += AddUniformSet(Set, FCalcLSUpper, isSame, TargetPoint, target.X, target.Y, target.JetBottom, Zs[d],
                           Main[d], Add[d]);
  return terms;
}

// ---------------------------------------------------------------------------------------------------------
// A node's levels in one pass

namespace {

// The working arrays of one evaluation, kept by each thread from one evaluation to the next: a node asks for
// a dozen evaluations, and fresh arrays each time came from the top of the thread's heap, a new page as often as
// not, while the node's answers are stored there too. Each array is filled anew by every evaluation; an
// evaluation runs to its end before its thread starts another.
struct TEvaluationArrays {
  std::vector<double> Zs, Main, Add, MainS, AddS, Points, Lines;
};

TEvaluationArrays& evaluationArrays() {
  // Since the reference leads to the same arrays for every call in a thread, starting a second
  // evaluation inside a first would overwrite its sums.
  thread_local TEvaluationArrays arrays;
  return arrays;
}

// The levels padded to whole lanes of the variant with the last one, the highest level (+inf when one is NaN)
// and the lowest (NaN when one is); two levels or fewer to two, for the lanes over triangles. The variant is
// chosen once for all sources.
struct TPaddedLevels {
  std::vector<double>& Zs;
  TStressLanes Lanes = TSolverStressSnapshot::GetLanesInUse();
  int32_t Count = 0, Padded = 0;
  double ZMax = -kInf, ZMin = kInf;
  TPaddedLevels(const double* From, int32_t N, std::vector<double>& Storage) : Zs(Storage), Count(N) {
    const int32_t lanes = N <= 2 ? 2 : lanesOf(Lanes);
    // Five levels become eight with AVX-512 or AVX2 and six with SSE2, while a single level
    // becomes two in every variant.
    Padded = (N + lanes - 1) / lanes * lanes;
    Zs.assign(From, From + N);
    Zs.resize(size_t(Padded), N > 0 ? From[N - 1] : 0.0);
    // Once ZMax is +inf it stays there, as no later level exceeds it.
    for (int32_t d = 0; d < N; ++d) ZMax = std::isnan(From[d]) ? kInf : std::max(ZMax, From[d]);
    // The loop ends at the first NaN, because a later std::min could replace it by an ordinary
    // number.
    for (int32_t d = 0; d < N && !std::isnan(ZMin); ++d)
      ZMin = std::isnan(From[d]) ? From[d] : std::min(ZMin, From[d]);
  }
};

}  // namespace

// Works out the stress of all loads at Count levels and writes it to Out, split into main and
// additional parts. A return of false means a stop; Out is filled at the very end, so it is then
// unchanged.
bool TSolverStressSnapshot::EvaluateSigmaZ(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                                           TStressRec* Out, const common::TStopQuery* Stop) const {
  CheckNode(AreaIndex, PointIndex, "SigmaZRec");
  if (Count <= 0) return true;
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  TEvaluationArrays& arrays = evaluationArrays();
  const TPaddedLevels levels(Zs, Count, arrays.Zs);
  const size_t padded = size_t(levels.Padded);
  for (std::vector<double>* v : {&arrays.Main, &arrays.Add, &arrays.MainS, &arrays.AddS, &arrays.Points, &arrays.Lines})
    v->assign(padded, 0.0);
  std::vector<double>& main = arrays.Main;
  std::vector<double>& add = arrays.Add;
  std::vector<double>& mainS = arrays.MainS;
  std::vector<double>& addS = arrays.AddS;
  std::vector<double>& points = arrays.Points;
  std::vector<double>& lines = arrays.Lines;
  PointLoadSums(target, -1, levels.Zs.data(), Count, points.data());
  LinearLoadSums(target, AreaIndex, PointIndex, -1, levels.Zs.data(), Count, lines.data());
  // The outer load belongs to no plate, so its stress goes wholly to the additional part.
  for (int32_t d = 0; d < Count; ++d) add[size_t(d)] = kBoussinesqFactor * (points[size_t(d)] + lines[size_t(d)]);
  int64_t terms = 0;
  for (int32_t s = 0; s < int32_t(FSources.size()); ++s) {
    const TStressSource& source = FSources[size_t(s)];
    if (!source.HasFlat) continue;  // adds exact zeros
    // Each source is summed on its own and then added to the total, so the order of additions is
    // by source at every level and does not depend on how many levels are asked together.
    std::fill(mainS.begin(), mainS.end(), 0.0);
    std::fill(addS.begin(), addS.end(), 0.0);
    // The uniform set needs both a target on a flexible plate and a source that has one; a node
    // outside such a plate goes over the triangles even when the source has the set.
    if (FTargets[size_t(AreaIndex)].IsExact && source.HasFlatU) {
      if (Stop && Stop->IsStopNow()) return false;
      terms += AddUniformLevels(source.FlatU, s, AreaIndex, PointIndex, levels.Zs.data(), Count, mainS.data(), addS.data());
    } else if (!AddTriangles(source.Flat, source.FlatColumns, levels.Lanes, ModeOf(s, AreaIndex), target, PointIndex, levels.Zs.data(), Count,
                             levels.Padded, levels.ZMin, levels.ZMax, mainS.data(), addS.data(), Stop, terms)) {
      FSigmaTerms.fetch_add(terms, std::memory_order_relaxed);
      return false;
    }
    PointLoadSums(target, s, levels.Zs.data(), Count, points.data());
    LinearLoadSums(target, AreaIndex, PointIndex, s, levels.Zs.data(), Count, lines.data());
    for (size_t d = 0; d < size_t(Count); ++d) {
      // Point and line loads are additional even when they stand on the target's own plate; only
      // the flat load is split.
      addS[d] += points[d] + lines[d];
      main[d] = main[d] + mainS[d] * kBoussinesqFactor;
      add[d] = add[d] + addS[d] * kBoussinesqFactor;
    }
  }
  for (size_t d = 0; d < size_t(Count); ++d) Out[d] = TStressRec::Make(main[d], add[d]);
  FSigmaTerms.fetch_add(terms, std::memory_order_relaxed);
  return true;
}

// Works out the stress of the initial load in the same way as EvaluateSigmaZ, but from the Init
// triangles alone and only for areas of the target's own plate.
bool TSolverStressSnapshot::EvaluateInitialLoad(int32_t AreaIndex, int32_t PointIndex, const double* Zs,
                                                int32_t Count, TStressRec* Out, const common::TStopQuery* Stop) const {
  CheckNode(AreaIndex, PointIndex, "InitialLoadRec");
  if (Count <= 0) return true;
  const TStressSource& own = FSources[size_t(AreaIndex)];
  if (!own.IsPlateArea) {
    // An area that is not a plate area has no initial load, so zeros are a complete answer and not
    // a sign of failure.
    std::fill(Out, Out + Count, TStressRec::Make(0, 0));
    return true;
  }
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  TEvaluationArrays& arrays = evaluationArrays();
  const TPaddedLevels levels(Zs, Count, arrays.Zs);
  const size_t padded = size_t(levels.Padded);
  for (std::vector<double>* v : {&arrays.Main, &arrays.Add, &arrays.MainS, &arrays.AddS}) v->assign(padded, 0.0);
  std::vector<double>& main = arrays.Main;
  std::vector<double>& add = arrays.Add;
  std::vector<double>& mainS = arrays.MainS;
  std::vector<double>& addS = arrays.AddS;
  int64_t terms = 0;
  for (int32_t s = 0; s < int32_t(FSources.size()); ++s) {
    const TStressSource& source = FSources[size_t(s)];
    if (!source.IsPlateArea || source.PlateIndex != own.PlateIndex) continue;
    std::fill(mainS.begin(), mainS.end(), 0.0);
    std::fill(addS.begin(), addS.end(), 0.0);
    if (!AddTriangles(source.Init, source.InitColumns, levels.Lanes, ModeOf(s, AreaIndex), target, PointIndex, levels.Zs.data(), Count,
                             levels.Padded, levels.ZMin, levels.ZMax, mainS.data(), addS.data(), Stop, terms)) {
      // The terms done before the stop are still counted. The counter is supplied by the creator
      // of the snapshot and may be null.
      if (FInitialTerms) FInitialTerms->fetch_add(terms, std::memory_order_relaxed);
      return false;
    }
    for (size_t d = 0; d < size_t(Count); ++d) {
      main[d] = main[d] + mainS[d] * kBoussinesqFactor;
      add[d] = add[d] + addS[d] * kBoussinesqFactor;
    }
  }
  for (size_t d = 0; d < size_t(Count); ++d) Out[d] = TStressRec::Make(main[d], add[d]);
  if (FInitialTerms) FInitialTerms->fetch_add(terms, std::memory_order_relaxed);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// The stores

void TSolverStressSnapshot::Store(TStressNodeStore& Node, const double* Zs, const TStressRec* Values, int32_t Count) {
  std::lock_guard<std::mutex> guard(Node.Lock);
  auto& values = Node.Values;
  // The key is the bit pattern of the level, so an answer is found again only for exactly the same
  // number: 0.0 and -0.0 are two entries, and NaN can be stored and found.
  for (int32_t d = 0; d < Count; ++d) values.emplace_back(std::bit_cast<uint64_t>(Zs[d]), Values[d]);
  // Stable, so that what was there first stays; then one entry per level.
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // When two threads have evaluated the same level, the entry stored first remains, so a stored
  // answer does not change afterwards.
  values.erase(std::unique(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               values.end());
}

bool TSolverStressSnapshot::Find(const TStressNodeStore& Node, double Z, TStressRec& Value) {
  const uint64_t bits = std::bit_cast<uint64_t>(Z);
  std::lock_guard<std::mutex> guard(Node.Lock);
  // The entries are in order of their bits as unsigned integers, which puts negative levels after
  // positive ones. This is enough for a search for equality, but the list must not be read as
  // sorted by level.
  const auto it = std::lower_bound(Node.Values.begin(), Node.Values.end(), bits,
                                   [](const auto& e, uint64_t b) { return e.first < b; });
  if (it == Node.Values.end() || it->first != bits) return false;
  Value = it->second;
  return true;
}

// Evaluates now the levels missing from either store of the node. A stop returns false and stores
// nothing from the unfinished evaluation, but stress answers already stored remain when the stop
// comes during the initial load.
bool TSolverStressSnapshot::PrepareNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                                        const common::TStopQuery* Stop) const {
  CheckNode(AreaIndex, PointIndex, "PrepareNode");
  // The levels to evaluate and their answers, kept by the thread like the evaluations' arrays.
  thread_local std::vector<double> sigmaZs, initZs;
  thread_local std::vector<TStressRec> values;
  sigmaZs.clear();
  initZs.clear();
  TStressRec found;
  TStressNodeStore& sigmaStore = FSigmaStore[size_t(AreaIndex)][size_t(PointIndex)];
  TStressNodeStore& initStore = FInitial->Areas[size_t(AreaIndex)][size_t(PointIndex)];
  for (int32_t d = 0; d < Count; ++d) {
    // The two stores are asked separately because the initial load's store may come from an
    // earlier snapshot and already know levels that the new stress store lacks.
    if (!Find(sigmaStore, Zs[d], found)) sigmaZs.push_back(Zs[d]);
    if (!Find(initStore, Zs[d], found)) initZs.push_back(Zs[d]);
  }
  // One array sized for the longer list serves both evaluations, as the first answers are stored
  // before the second evaluation overwrites them.
  values.assign(std::max(sigmaZs.size(), initZs.size()), TStressRec{});
  if (!sigmaZs.empty()) {
    if (!EvaluateSigmaZ(AreaIndex, PointIndex, sigmaZs.data(), int32_t(sigmaZs.size()), values.data(), Stop))
      return false;
    Store(sigmaStore, sigmaZs.data(), values.data(), int32_t(sigmaZs.size()));
  }
  if (!initZs.empty()) {
    if (!EvaluateInitialLoad(AreaIndex, PointIndex, initZs.data(), int32_t(initZs.size()), values.data(), Stop))
      return false;
    Store(initStore, initZs.data(), values.data(), int32_t(initZs.size()));
  }
  return true;
}

// Queues the missing levels of a node without evaluating them, replacing a queue set earlier. The
// return value is false when a stop is on, though the queue has been set by then.
bool TSolverStressSnapshot::DeferNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                                      const common::TStopQuery* Stop) {
  CheckNode(AreaIndex, PointIndex, "DeferNode");
  TStressNodeStore& sigmaStore = FSigmaStore[size_t(AreaIndex)][size_t(PointIndex)];
  const TStressNodeStore& initStore = FInitial->Areas[size_t(AreaIndex)][size_t(PointIndex)];
  // The levels not in Node's store, highest first, each once. A NaN level has no place in the order: it is
  // evaluated alone when asked.
  const auto missing = [&](const TStressNodeStore& Node) {
    std::vector<double> zs;
    {
      std::lock_guard<std::mutex> guard(Node.Lock);
      for (int32_t d = 0; d < Count; ++d) {
        if (std::isnan(Zs[d])) continue;
        const uint64_t bits = std::bit_cast<uint64_t>(Zs[d]);
        const auto it = std::lower_bound(Node.Values.begin(), Node.Values.end(), bits,
                                         [](const auto& e, uint64_t b) { return e.first < b; });
        if (it == Node.Values.end() || it->first != bits) zs.push_back(Zs[d]);
      }
    }
    // Highest first puts neighbouring levels next to each other, so a block taken from some level
    // on continues downwards from it.
    std::sort(zs.begin(), zs.end(), std::greater<double>());
    zs.erase(std::unique(zs.begin(), zs.end(),
                         [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }),
             zs.end());
    return zs;
  };
  // Both lists are made before the lock below is taken: missing locks the same stress store, and a
  // std::mutex must not be locked twice by one thread.
  std::vector<double> sigmaZs = missing(sigmaStore), initZs = missing(initStore);
  std::lock_guard<std::mutex> guard(sigmaStore.Lock);
  sigmaStore.Pending = std::move(sigmaZs);
  // The queue of the initial load is kept in the stress store too, because the initial store can
  // be shared with other snapshots and their queues would mix.
  sigmaStore.PendingInitial = std::move(initZs);
  return !(Stop && Stop->IsStopNow());
}

// Fills Block with Z and, if Z is queued, with the levels that follow it, removing them all from
// the queue. Pending tells which of the node's two queues to use.
void TSolverStressSnapshot::TakeDeferred(TStressNodeStore& Node, std::vector<double> TStressNodeStore::*Pending,
                                         double Z, std::vector<double>& Block) {
  Block.assign(1, Z);
  const uint64_t bits = std::bit_cast<uint64_t>(Z);
  std::lock_guard<std::mutex> guard(Node.Lock);
  std::vector<double>& pending = Node.*Pending;
  const auto at = std::find_if(pending.begin(), pending.end(),
                               [bits](double v) { return std::bit_cast<uint64_t>(v) == bits; });
  // A level that is not in the queue is evaluated alone.
  if (at == pending.end()) return;
  // The block size includes Z itself. If it were 2, asking for 9 in the queue 10, 9, 8, 7 would
  // take 9 and 8 and leave 10 and 7.
  const auto end = at + std::min<std::ptrdiff_t>(kDeferredBlock, pending.end() - at);
  Block.insert(Block.end(), at + 1, end);
  // Removing the levels under the lock keeps another thread from taking the same ones. If it asks
  // for one before it is stored, it evaluates that level alone, and Store keeps the first entry.
  pending.erase(at, end);
}

bool TSolverStressSnapshot::PrepareNodes(const std::vector<TStressNodeDepths>& Nodes,
                                         const common::TRunControl& Control) {
  // All indices are checked here, in the calling thread and before any work starts, so a wrong one
  // raises before the stores are touched.
  for (const TStressNodeDepths& node : Nodes) CheckNode(node.AreaIndex, node.PointIndex, "PrepareNodes");
  const auto pool = common::GetSharedWorkerPool();
  std::atomic<bool> isStopped{false};
  const bool isDone = pool->ParallelFor(
      int32_t(Nodes.size()),
      [&](int32_t Begin, int32_t End) {
        for (int32_t i = Begin; i < End; ++i) {
          const TStressNodeDepths& node = Nodes[size_t(i)];
          if (Control.IsStopNow() ||
              !PrepareNode(node.AreaIndex, node.PointIndex, node.Zs.data(), int32_t(node.Zs.size()), Control.Stop)) {
            // The return leaves just this range of nodes, so the flag carries the stop out to the
            // result.
            isStopped = true;
            return;
          }
        }
      },
      Control);
  return isDone && !isStopped;
}

// ---------------------------------------------------------------------------------------------------------
// Public operations

TStressRec TSolverStressSnapshot::SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) const {
  // Looks in the node's store first and evaluates when the level is missing, together with a block
  // of queued levels that are likely to be asked next. The lock is not held during the evaluation,
  // so two threads may work out the same level.
  CheckNode(AreaIndex, PointIndex, "SigmaZRec");
  TStressNodeStore& store = FSigmaStore[size_t(AreaIndex)][size_t(PointIndex)];
  TStressRec value;
  if (Find(store, Z, value)) return value;
  thread_local std::vector<double> block;
  thread_local std::vector<TStressRec> values;
  TakeDeferred(store, &TStressNodeStore::Pending, Z, block);
  values.assign(block.size(), TStressRec{});
  // No stop is passed, so the evaluation runs to its end and its result needs no test.
  EvaluateSigmaZ(AreaIndex, PointIndex, block.data(), int32_t(block.size()), values.data());
  Store(store, block.data(), values.data(), int32_t(block.size()));
  // TakeDeferred puts the asked level first in the block, so its answer is the first one.
  return values[0];
}

// Follows the same path as SigmaZRec with the initial load's store, while its queue is read from
// the node's stress store, where DeferNode put it.
TStressRec TSolverStressSnapshot::InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) const {
  CheckNode(AreaIndex, PointIndex, "InitialLoadRec");
  TStressNodeStore& store = FInitial->Areas[size_t(AreaIndex)][size_t(PointIndex)];
  TStressRec value;
  if (Find(store, Z, value)) return value;
  thread_local std::vector<double> block;
  thread_local std::vector<TStressRec> values;
  TakeDeferred(FSigmaStore[size_t(AreaIndex)][size_t(PointIndex)], &TStressNodeStore::PendingInitial, Z, block);
  values.assign(block.size(), TStressRec{});
  EvaluateInitialLoad(AreaIndex, PointIndex, block.data(), int32_t(block.size()), values.data());
  Store(store, block.data(), values.data(), int32_t(block.size()));
  return values[0];
}

// Gives the initial pressure at the base as it was copied by the constructor, without any summing.
double TSolverStressSnapshot::InitialLoad0(int32_t AreaIndex, int32_t PointIndex) const {
  CheckNode(AreaIndex, PointIndex, "InitialLoad0");
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  if (!target.HasInitSigma) raise("InitialLoad0: InitSurfLoad");
  return target.InitSigma;
}

// Gives the stress at the base level: the flat pressure at the node plus the point and line loads
// of the outer load and the point loads of all areas.
double TSolverStressSnapshot::SigmaZ0(int32_t AreaIndex, int32_t PointIndex) const {
  CheckNode(AreaIndex, PointIndex, "SigmaZ0");
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  if (!target.HasOwnSigma) raise("SigmaZ0: Sigma");
  // Outside plates BaseZ is the borehole top, so NaN there means that the node has no borehole.
  if (std::isnan(target.BaseZ) && FSources[size_t(AreaIndex)].PlateIndex == -1) raise("SigmaZ0: Borehole");
  const double Z = target.BaseZ;
  double point = 0, line = 0;
  PointLoadSums(target, -1, &Z, 1, &point);
  // A wall of the outer load at the base's own level is not counted here: the rows take it with the loads.
  LinearLoadSums(target, AreaIndex, PointIndex, -1, &Z, 1, &line, true);
  double sum = point + line;
  for (int32_t s = 0; s < int32_t(FSources.size()); ++s) {
    PointLoadSums(target, s, &Z, 1, &point);
    sum += point;
  }
  // The factor applies to the summed kernels only, as the flat pressure already is a stress.
  return (FTargets[size_t(AreaIndex)].IsExact ? SurfacePressure(AreaIndex, PointIndex) : target.OwnSigma) +
         kBoussinesqFactor * sum;
}

// Takes a weighted mean of the pressures that the uniform sets of the target's own plate give at
// the node. The node's stored pressure is returned if the area is not exact, or if the weight is 0
// and there is nothing to divide by.
double TSolverStressSnapshot::SurfacePressure(int32_t AreaIndex, int32_t PointIndex) const {
  CheckNode(AreaIndex, PointIndex, "SurfacePressure");
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  if (!target.HasOwnSigma) raise("SurfacePressure: Sigma");
  if (!FTargets[size_t(AreaIndex)].IsExact) return target.OwnSigma;
  double sum = 0, weight = 0;
  for (int32_t s = 0; s < int32_t(FSources.size()); ++s)
    if (FSources[size_t(s)].HasFlatU && IsSamePlate(s, AreaIndex))
      AddSurfacePressure(FSources[size_t(s)].FlatU, target.X, target.Y, sum, weight);
  return weight > 0 ? sum / weight : target.OwnSigma;
}

// Takes the largest rise among the uniform sets of the target's own plate, not their sum. It
// starts from 0, so the result is not negative, and an area that is not exact gives 0.
double TSolverStressSnapshot::CapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) const {
  CheckNode(AreaIndex, PointIndex, "CapRise");
  if (!FTargets[size_t(AreaIndex)].IsExact) return 0;
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  double rise = 0;
  for (int32_t s = 0; s < int32_t(FSources.size()); ++s)
    if (FSources[size_t(s)].HasFlatU && IsSamePlate(s, AreaIndex))
      rise = std::max(rise, UniformCapRise(FSources[size_t(s)].FlatU, target.X, target.Y, P0, Reach));
  return rise;
}

double TSolverStressSnapshot::Weight(int32_t AreaIndex, int32_t PointIndex, double Z) const {
  CheckNode(AreaIndex, PointIndex, "Weight");
  const TStressTargetNode& target = FTargets[size_t(AreaIndex)].Nodes[size_t(PointIndex)];
  if (!target.Borehole) raise("Weight: Borehole");
  // Boreholes are asked by depth: with the top at 100 and Z at 96.5, H is 3.5.
  const double H = target.TopZ - Z;
  // Built is set when the constructor managed to build the records, and reading them changes
  // nothing, so several threads can do it together. Otherwise the call through the interface
  // either works out the weight or raises.
  return target.Built ? target.Built->GetWeightByHAsBuilt(H) : target.Borehole->GetWeightByH(H);
}

}  // namespace core
