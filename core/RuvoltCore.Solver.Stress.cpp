#include "RuvoltCore.Solver.Stress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Integral.h"
#include "Common.Math.Triangles.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

using common::Supports;
using common::TFloatHelper;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Below 0 beyond the default tolerance.
bool isBelowZero(double Value) { return Value < 0 && !TFloatHelper::SameValue(Value, 0.0); }
bool isZero(double Value) { return std::fabs(Value) <= 1e-12; }

// Twice the signed area, taken relative to the first vertex so that site coordinates lose nothing.
double triangleDeterminant(const double (&TX)[3], const double (&TY)[3]) {
  return (TX[1] - TX[0]) * (TY[2] - TY[0]) - (TX[2] - TX[0]) * (TY[1] - TY[0]);
}

struct TTriangleKernelParams {
  double X, Y;
  const double (*TX)[3];
  const double (*TY)[3];
  const double (*P)[3];
  const double (*DZ)[3];
};

struct TLineKernelParams {
  double X, Y, X1, Y1, X2, Y2, Q1, Q2, DZ1, DZ2, Len;
};

}  // namespace

struct TSolverStress::TTarget {
  int32_t AreaIndex;
  int32_t PointIndex;
  int32_t PlateIndex;
  double X, Y;
  // The bottom of the jet layers under the node when loaded levels are lowered to it, else +inf.
  double JetBottom;
};

TSolverStress::TSolverStress(const IPtr<IModel>& AModel, const IPtr<IResults>& AResults,
                             const IPtr<ISettings>& ASettings)
    : FModel(AModel), FResults(AResults), FSettings(ASettings) {}

IPtr<ISolverStressSnapshot> TSolverStress::TakeSnapshot() {
  return common::Make<TSolverStressSnapshot>(*this, FInitial, &FInitialTerms);
}

// ---------------------------------------------------------------------------------------------------------
// Kernels

double TSolverStress::TriangleKernel(double X, double Y, const double (&TX)[3], const double (&TY)[3],
                                     const double (&P)[3], const double (&DZ)[3]) {
  TTriangleKernelParams params{X, Y, &TX, &TY, &P, &DZ};
  const common::TFuncInTriangle func = [](void* Param, double L1, double L2) {
    const auto& q = *static_cast<const TTriangleKernelParams*>(Param);
    const double L3 = 1 - L1 - L2;
    const double px = L1 * (*q.TX)[0] + L2 * (*q.TX)[1] + L3 * (*q.TX)[2];
    const double py = L1 * (*q.TY)[0] + L2 * (*q.TY)[1] + L3 * (*q.TY)[2];
    const double p = L1 * (*q.P)[0] + L2 * (*q.P)[1] + L3 * (*q.P)[2];
    const double dz = L1 * (*q.DZ)[0] + L2 * (*q.DZ)[1] + L3 * (*q.DZ)[2];
    const double hx = q.X - px, hy = q.Y - py;
    return BoussinesqTerm(p, hx * hx + hy * hy, dz);
  };
  return common::TTriangleIntegrateSolver::IntegrateByDeterminant(triangleDeterminant(TX, TY), func, &params,
                                                                  common::timGauss3);
}

double TSolverStress::PointLoadKernel(double X, double Y, double PX, double PY, double F, double DZ) {
  const double hx = X - PX, hy = Y - PY;
  // A node within 1 mm of the load takes the stress of a node 1 mm from it (never more than the force over a
  // 1 cm square). The force spread over that square by the three-point rule, for a node within 1 mm only,
  // differed at a shallow level from the point solution a hair beyond 1 mm by the square's size (a third at
  // 1 cm down), so such a row jumped with the node's place.
  const double h2 = std::max(hx * hx + hy * hy, 1e-6);
  return std::min(BoussinesqTerm(F, h2, DZ), F / (0.01 * 0.01));
}

namespace {

// The part of the uniform triangle kernel over the wedge from the foot of the perpendicular (length H > 0) from
// the node onto a side's line to the point T along it, in closed form: with R = √(H² + T² + DZ²),
// (atan(T / H) − atan(DZ·T / (H·R)) + DZ·H·T / ((H² + DZ²)·R)) / 3, odd in T.
double wedgeIntegral(double H, double T, double DZ) {
  const double R = std::sqrt(H * H + T * T + DZ * DZ);
  return (std::atan2(T, H) - std::atan2(DZ * T, H * R) + DZ * H * T / ((H * H + DZ * DZ) * R)) / 3;
}

// The distance from (X, Y) to the triangle (0 inside it or on its sides).
double distanceToTriangle(double X, double Y, const double (&TX)[3], const double (&TY)[3]) {
  double ax[3], ay[3];
  for (int v = 0; v < 3; ++v) ax[v] = TX[v] - X, ay[v] = TY[v] - Y;
  double best = std::numeric_limits<double>::infinity();
  int positive = 0, negative = 0;
  for (int v = 0; v < 3; ++v) {
    const int w = (v + 1) % 3;
    const double ex = ax[w] - ax[v], ey = ay[w] - ay[v];
    const double cross = ax[v] * ey - ay[v] * ex;
    if (cross > 0) ++positive;
    if (cross < 0) ++negative;
    best = std::min(best, common::SegmentDistance(common::TLPoint::Make(X, Y), common::TLPoint::Make(TX[v], TY[v]),
                                                  common::TLPoint::Make(TX[w], TY[w])));
  }
  return positive == 0 || negative == 0 ? 0 : best;
}

// The kernel over the triangle of the node and the side from A to B (offsets from the node), signed: positive
// when the node lies on the side's left.
double sideIntegral(double AX, double AY, double BX, double BY, double DZ) {
  const double ex = BX - AX, ey = BY - AY, len = std::hypot(ex, ey);
  if (!(len > 0)) return 0;
  const double ux = ex / len, uy = ey / len;
  const double h = AX * uy - AY * ux;  // the node's distance from the side's line, negative on its left
  if (std::fabs(h) <= 1e-12 * len) return 0;
  const double part = wedgeIntegral(std::fabs(h), BX * ux + BY * uy, DZ) - wedgeIntegral(std::fabs(h), AX * ux + AY * uy, DZ);
  return h > 0 ? part : -part;
}

}  // namespace

double TSolverStress::UniformTriangleKernel(double X, double Y, const double (&TX)[3], const double (&TY)[3],
                                            double DZ) {
  if (!(DZ > 0)) return 0;
  // Signed wedges from the node over the three sides add up to the triangle; offsets from the node lose nothing
  // at the site.
  double sum = 0;
  for (int v = 0; v < 3; ++v) {
    const int w = (v + 1) % 3;
    sum += sideIntegral(TX[v] - X, TY[v] - Y, TX[w] - X, TY[w] - Y, DZ);
  }
  return triangleDeterminant(TX, TY) < 0 ? -sum : sum;
}

void TUniformSet::Add(double P, double Lev, const std::array<int32_t, 3>& Ids,
                      const std::function<common::TLPoint(int32_t)>& PointOf) {
  TUniformTriangle T{{}, {}, P, Lev, {Ids[0], Ids[1], Ids[2]}};
  for (int v = 0; v < 3; ++v) {
    const common::TLPoint p = PointOf(Ids[size_t(v)]);
    T.TX[v] = p.X;
    T.TY[v] = p.Y;
  }
  Tris.push_back(T);
  Pmin = std::min(Pmin, T.P);
  Pmax = std::max(Pmax, T.P);
}

void TUniformSet::Finish() {
  // Each triangle's sides counter-clockwise, keyed by their nodes (the lower first) and level.
  struct TKey {
    int32_t A, B;
    double Lev;
    bool operator<(const TKey& O) const { return std::tie(A, B, Lev) < std::tie(O.A, O.B, O.Lev); }
  };
  std::map<TKey, TUniformEdge> sides;
  for (const TUniformTriangle& t : Tris) {
    const bool isClockwise = triangleDeterminant(t.TX, t.TY) < 0;
    for (int v = 0; v < 3; ++v) {
      int a = v, b = (v + 1) % 3;
      if (isClockwise) std::swap(a, b);
      const double sign = t.Ids[a] < t.Ids[b] ? 1 : -1;
      if (sign < 0) std::swap(a, b);
      TUniformEdge& e = sides.try_emplace(TKey{t.Ids[a], t.Ids[b], t.Lev},
                                          TUniformEdge{t.TX[a], t.TY[a], t.TX[b], t.TY[b], t.Lev, 0, 0})
                            .first->second;
      e.P += sign * t.P;
      e.One += sign;
    }
  }
  Edges.clear();
  for (const auto& side : sides)
    if (side.second.P != 0 || side.second.One != 0) Edges.push_back(side.second);
}

bool MakeUniformFlatSet(IResultsMesh& Mesh, IResultsFlatDistLoad& Load, double Lev, TUniformSet& Out) {
  const auto inner = dynamic_cast<IInnerResultsFlatDistLoad*>(&Load);
  if (!inner || inner->GetElemSigmas().size() != size_t(Mesh.GetElemCount()) || Mesh.GetElemCount() == 0)
    return false;
  const std::vector<double>& sigmas = inner->GetElemSigmas();
  Out = TUniformSet{};
  Out.Tris.reserve(sigmas.size());
  for (int32_t k = 0; k < Mesh.GetElemCount(); ++k) {
    const TMeshElem e = Mesh.GetElem(k);
    Out.Add(sigmas[size_t(k)], Lev, {e.Point1Index, e.Point2Index, e.Point3Index},
            [&](int32_t Id) { return Mesh.GetPoint(Id); });
  }
  Out.Finish();
  return true;
}

int64_t AddUniformSet(const TUniformSet& Set, TCalcLSUpper Upper, bool IsSamePlate, int32_t OwnId, double X,
                      double Y, double JetBottom, double Z, double& Main, double& Add) {
  // Over the sides where the pressure changes: the loads' stress (P) and that of the pressure 1 over all the
  // triangles (One).
  int64_t terms = 0;
  double sumP = 0, sumOne = 0;
  for (const TUniformEdge& e : Set.Edges) {
    const double dz = std::min(e.Lev, JetBottom) - Z;
    if (isBelowZero(dz) || !(dz > 0)) continue;
    const double K = sideIntegral(e.AX - X, e.AY - Y, e.BX - X, e.BY - Y, dz);
    sumP += e.P * K;
    sumOne += e.One * K;
    ++terms;
  }
  if (!IsSamePlate) {
    Add += sumP;
    return terms;
  }
  switch (Upper) {
    case clsuMin:
      Main += Set.Pmin * sumOne;
      Add += sumP - Set.Pmin * sumOne;
      break;
    case clsuMax:
      Main += Set.Pmax * sumOne;
      Add -= Set.Pmax * sumOne - sumP;
      break;
    case clsuNeighbors: {
      // The node's own triangles go to the main part, the rest to the other.
      double own = 0;
      for (const TUniformTriangle& t : Set.Tris) {
        if (t.Ids[0] != OwnId && t.Ids[1] != OwnId && t.Ids[2] != OwnId) continue;
        const double dz = std::min(t.Lev, JetBottom) - Z;
        if (isBelowZero(dz)) continue;
        own += t.P * TSolverStress::UniformTriangleKernel(X, Y, t.TX, t.TY, dz);
        ++terms;
      }
      Main += own;
      Add += sumP - own;
      break;
    }
    default:
      Main += sumP;
      break;
  }
  return terms;
}

void AddSurfacePressure(const TUniformSet& Set, double X, double Y, double& Sum, double& Weight) {
  for (const TUniformEdge& e : Set.Edges) {
    const double K = sideIntegral(e.AX - X, e.AY - Y, e.BX - X, e.BY - Y, kSurfacePressureDepth);
    Sum += e.P * K;
    Weight += e.One * K;
  }
}

double UniformCapRise(const TUniformSet& Set, double X, double Y, double P0, double Reach) {
  double rise = 0;
  for (const TUniformTriangle& t : Set.Tris) {
    if (!(t.P - P0 > rise)) continue;
    const double d = distanceToTriangle(X, Y, t.TX, t.TY);
    const double w = Reach > 0 ? std::clamp(2 - d / Reach, 0.0, 1.0) : d == 0 ? 1.0 : 0.0;
    rise = std::max(rise, (t.P - P0) * w);
  }
  return rise;
}

namespace {

// ∫₀^A ∫₀^B DZ³ / (x² + y² + DZ²)^(5/2) dy dx for DZ > 0: the corner formula of a loaded rectangle without the
// factor 3 / (2π), odd in A and in B, so that signed corners add up to any rectangle round any point.
double cornerIntegral(double A, double B, double DZ) {
  const double a2 = A * A, b2 = B * B, z2 = DZ * DZ, r = std::sqrt(a2 + b2 + z2);
  return (A * B * DZ * (a2 + b2 + 2 * z2) / ((a2 + z2) * (b2 + z2) * r) + std::atan(A * B / (DZ * r))) / 3;
}

}  // namespace

double TSolverStress::ColumnFootprintKernel(double X, double Y, double PX, double PY, double F, double DZ) {
  // At the load's own level the column counts nothing, as a point load always has: the level's row takes the
  // plate's own pressure (SigmaZ0), and the exact stress there (the force over the footprint inside it, none
  // outside) would jump at the footprint's edge.
  if (!(DZ > 0) || isZero(DZ)) return 0;
  const double half = kColumnFootprintSide / 2;
  // The node's offsets to the square's sides: the offset to the centre first, which loses nothing at the site.
  const double dx = PX - X, dy = PY - Y, x1 = dx - half, x2 = dx + half, y1 = dy - half, y2 = dy + half;
  const double sum = cornerIntegral(x2, y2, DZ) - cornerIntegral(x1, y2, DZ) - cornerIntegral(x2, y1, DZ) +
                     cornerIntegral(x1, y1, DZ);
  return F / (kColumnFootprintSide * kColumnFootprintSide) * sum;
}

double TSolverStress::LinearLoadKernel(double X, double Y, double X1, double Y1, double X2, double Y2, double Q1,
                                       double Q2, double DZ1, double DZ2, double S) {
  const double len = std::hypot(X2 - X1, Y2 - Y1);
  TLineKernelParams params{X, Y, X1, Y1, X2, Y2, Q1, Q2, DZ1, DZ2, len};
  const auto integral = [&] {
    const common::TMathFunc1 func = [](void* Param, double t) {
      const auto& q = *static_cast<const TLineKernelParams*>(Param);
      const double px = q.X1 + (q.X2 - q.X1) * t, py = q.Y1 + (q.Y2 - q.Y1) * t;
      const double load = q.Q1 + (q.Q2 - q.Q1) * t;
      const double dz = q.DZ1 + (q.DZ2 - q.DZ1) * t;
      const double hx = q.X - px, hy = q.Y - py;
      return BoussinesqTerm(q.Len * load, hx * hx + hy * hy, dz);
    };
    return common::TLineIntegrateSolver::Integrate(func, &params, 0, 1, common::limGauss3, 100);
  };
  if (!isZero(DZ1) && !isZero(DZ2)) return integral();
  // The load's own level: its stress a fixed depth down (kLineLoadLevelDepth), whatever triangles border it.
  (void)S;
  return LevelLineLoadKernel(X, Y, X1, Y1, X2, Y2, Q1, Q2, kLineLoadLevelDepth);
}

double TSolverStress::LevelLineLoadKernel(double X, double Y, double X1, double Y1, double X2, double Y2, double Q1,
                                          double Q2, double DZ) {
  // Along the load from its first end: s0 the foot of the node, A the square of its distance in space from
  // the load's line; the intensity is Q1 + (Q2 − Q1)·s / L. With x = s − s0 the integrand is
  // q·DZ³ / (A + x²)^(5/2), whose two parts have the antiderivatives below.
  const double ux = X2 - X1, uy = Y2 - Y1, length = std::hypot(ux, uy);
  if (!(length > 0) || !(DZ > 0)) return 0;
  const double px = X - X1, py = Y - Y1;
  const double s0 = (px * ux + py * uy) / length;
  const double across = (px * uy - py * ux) / length;
  const double A = DZ * DZ + across * across;
  const auto i0 = [A](double x) { return x * (2 * x * x + 3 * A) / (3 * A * A * std::pow(A + x * x, 1.5)); };
  const auto i1 = [A](double x) { return -1 / (3 * std::pow(A + x * x, 1.5)); };
  const double slope = (Q2 - Q1) / length, atFoot = Q1 + slope * s0;
  const double x1 = -s0, x2 = length - s0;
  return DZ * DZ * DZ * (atFoot * (i0(x2) - i0(x1)) + slope * (i1(x2) - i1(x1)));
}

// ---------------------------------------------------------------------------------------------------------
// Sources and levels

TSolverStress::TTarget TSolverStress::MakeTarget(int32_t AreaIndex, int32_t PointIndex) {
  const IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  const common::TLPoint point = area->GetMesh()->GetPoint(PointIndex);
  TTarget target{AreaIndex, PointIndex, area->GetGeometry()->GetPlateIndex(), point.X, point.Y, kInf};
  if (FSettings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation) {
    const auto jet = Supports<IBoreholeJet>(area->GetGeology()->GetBorehole(PointIndex));
    if (jet && jet->GetJetLayerCount() > 0)
      target.JetBottom = TopZOf(*jet) - jet->GetJetLayer(jet->GetJetLayerCount() - 1)->GetH2();
  }
  return target;
}

TPlateType TSolverStress::PlateTypeOf(int32_t PlateIndex) {
  if (PlateIndex == -1) return ptFlexible;
  const IPtr<ISettingsPlate> plate = FSettings->GetPlate();
  if (plate->GetIsOneTypeForAll()) return plate->GetPlateType();
  return FModel->GetPlates()->GetItem(PlateIndex)->GetPlateType();
}

double TSolverStress::PlateZ(int32_t PlateIndex) { return FModel->GetPlates()->GetItem(PlateIndex)->GetZ(); }

bool TSolverStress::IsActingDirectly(int32_t Source) {
  if (Source == -1) return true;
  return PlateTypeOf(FResults->GetArea(Source)->GetGeometry()->GetPlateIndex()) == ptFlexible;
}

double TSolverStress::LoweredLevel(const TTarget& Target, double Level) { return std::min(Level, Target.JetBottom); }

bool TSolverStress::IsSamePlate(int32_t Source, const TTarget& Target) {
  const int32_t plate = FResults->GetArea(Source)->GetGeometry()->GetPlateIndex();
  if (plate != -1) return plate == Target.PlateIndex;
  return Target.PlateIndex == -1 && Source == Target.AreaIndex;
}

bool TSolverStress::IsExactTarget(const TTarget& Target) {
  return Target.PlateIndex != -1 && PlateTypeOf(Target.PlateIndex) == ptFlexible;
}

bool TSolverStress::UniformFlatSetOf(int32_t Source, TUniformSet& Out) {
  const IPtr<IResultsArea> area = FResults->GetArea(Source);
  const int32_t plate = area->GetGeometry()->GetPlateIndex();
  if (plate == -1 || !IsActingDirectly(Source)) return false;
  const auto plateArea = Supports<IResultsPlateArea>(area);
  const IPtr<IResultsFlatDistLoad> flat = plateArea ? plateArea->GetSurfLoad() : area->GetFlatLoad();
  return flat && MakeUniformFlatSet(*area->GetMesh(), *flat, PlateZ(plate), Out);
}

double TSolverStress::PointLoadSum(const TTarget& Target, int32_t Source, double Z) {
  if (!IsActingDirectly(Source)) return 0;
  const IPtr<IResultsSimpleLoad> loads =
      Source == -1 ? FResults->GetOuterLoad() : FResults->GetArea(Source)->GetSimpleLoad();
  double sum = 0;
  for (int32_t i = 0; i < loads->GetPointLoadCount(); ++i) {
    const IPtr<IPointLoad> load = loads->GetPointLoad(i);
    const double dz = Supports<IInnerPointLoad>(load)->GetZ() - Z;
    if (dz < 0) continue;
    const IPtr<common::IKVPoint> p = load->GetPoint();
    const auto kernel = Source == -1 ? PointLoadKernel : ColumnFootprintKernel;
    sum += std::max(0.0, kernel(Target.X, Target.Y, p->GetX(), p->GetY(), load->GetForceZ(), dz));
  }
  return sum;
}

double TSolverStress::LinearLoadSum(const TTarget& Target, int32_t Source, double Z, bool IsLevelLoadOut) {
  if (!IsActingDirectly(Source)) return 0;
  const IPtr<IResultsSimpleLoad> loads =
      Source == -1 ? FResults->GetOuterLoad() : FResults->GetArea(Source)->GetSimpleLoad();
  double sum = 0;
  for (int32_t i = 0; i < loads->GetLinearLoadCount(); ++i) {
    const IPtr<ILinearLoad> load = loads->GetLinearLoad(i);
    const IPtr<IPointLoad> n1 = load->GetLoadNode1(), n2 = load->GetLoadNode2();
    const double dz1 = Supports<IInnerPointLoad>(n1)->GetZ() - Z;
    const double dz2 = Supports<IInnerPointLoad>(n2)->GetZ() - Z;
    if (dz1 < 0 || dz2 < 0 || (IsLevelLoadOut && (isZero(dz1) || isZero(dz2)))) continue;
    // The load's own level takes its stress a fixed depth down, not the surface pressures of its triangles.
    const double S = 0;
    const IPtr<common::IKVPoint> p1 = n1->GetPoint(), p2 = n2->GetPoint();
    sum += std::max(0.0, LinearLoadKernel(Target.X, Target.Y, p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(),
                                          n1->GetForceZ(), n2->GetForceZ(), dz1, dz2, S));
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------------------
// Contributions of loaded triangles

void TSolverStress::AddByTable(TStressRec& Rec, bool IsSamePlate, bool IsOwnNode, double Pmin, double Pmax,
                               double X, double Y, const double (&TX)[3], const double (&TY)[3],
                               const double (&P)[3], const double (&DZ)[3]) {
  if (!IsSamePlate) {
    Rec.SigmaAdd += TriangleKernel(X, Y, TX, TY, P, DZ);
    return;
  }
  switch (FSettings->GetCalc()->GetCalcLSUpper()) {
    case clsuMin: {
      const double main[3] = {Pmin, Pmin, Pmin};
      const double add[3] = {P[0] - Pmin, P[1] - Pmin, P[2] - Pmin};
      Rec.SigmaMain += TriangleKernel(X, Y, TX, TY, main, DZ);
      Rec.SigmaAdd += TriangleKernel(X, Y, TX, TY, add, DZ);
      break;
    }
    case clsuMax: {
      const double main[3] = {Pmax, Pmax, Pmax};
      const double sub[3] = {Pmax - P[0], Pmax - P[1], Pmax - P[2]};
      Rec.SigmaMain += TriangleKernel(X, Y, TX, TY, main, DZ);
      Rec.SigmaAdd -= TriangleKernel(X, Y, TX, TY, sub, DZ);
      break;
    }
    case clsuNeighbors:
      if (IsOwnNode)
        Rec.SigmaMain += TriangleKernel(X, Y, TX, TY, P, DZ);
      else
        Rec.SigmaAdd += TriangleKernel(X, Y, TX, TY, P, DZ);
      break;
    default:
      Rec.SigmaMain += TriangleKernel(X, Y, TX, TY, P, DZ);
      break;
  }
}

TStressRec TSolverStress::DistLoadContribution(int32_t Source, const IPtr<IResultsDistLoad>& Load,
                                               bool IsWithLoads, double Z, const TTarget& Target) {
  TStressRec rec = TStressRec::Make(0, 0);
  double pmin = kInf, pmax = -kInf;
  for (int32_t k = 0; k < Load->GetElemCount(); ++k) {
    const TLoadElem e = Load->GetElem(k);
    pmin = std::min({pmin, e.Pressure1, e.Pressure2, e.Pressure3});
    pmax = std::max({pmax, e.Pressure1, e.Pressure2, e.Pressure3});
  }
  const bool same = IsSamePlate(Source, Target);
  for (int32_t k = 0; k < Load->GetElemCount(); ++k) {
    const TLoadElem e = Load->GetElem(k);
    const double dz = LoweredLevel(Target, e.Z) - Z;
    if (isBelowZero(dz)) continue;
    const common::TLPoint a = Load->GetPoint(e.Point1Index), b = Load->GetPoint(e.Point2Index),
                          c = Load->GetPoint(e.Point3Index);
    const double TX[3] = {a.X, b.X, c.X}, TY[3] = {a.Y, b.Y, c.Y};
    const double P[3] = {e.Pressure1, e.Pressure2, e.Pressure3};
    const double DZ[3] = {dz, dz, dz};
    AddByTable(rec, same, e.HasPointIndex(Target.PointIndex), pmin, pmax, Target.X, Target.Y, TX, TY, P, DZ);
  }
  if (IsWithLoads) rec.SigmaAdd += PointLoadSum(Target, Source, Z) + LinearLoadSum(Target, Source, Z);
  return TStressRec::Make(rec.SigmaMain * kBoussinesqFactor, rec.SigmaAdd * kBoussinesqFactor);
}

TStressRec TSolverStress::FlatLoadContribution(int32_t Source, const IPtr<IResultsFlatDistLoad>& Load,
                                               bool IsWithLoads, double Z, const TTarget& Target) {
  TStressRec rec = TStressRec::Make(0, 0);
  double pmin = kInf, pmax = -kInf;
  for (int32_t k = 0; k < Load->GetSigmaCount(); ++k) {
    pmin = std::min(pmin, Load->GetSigma(k));
    pmax = std::max(pmax, Load->GetSigma(k));
  }
  if (std::isinf(pmin) || std::isinf(pmax)) return rec;
  if (TUniformSet set; IsExactTarget(Target) && UniformFlatSetOf(Source, set)) {
    AddUniformSet(set, FSettings->GetCalc()->GetCalcLSUpper(), IsSamePlate(Source, Target), Target.PointIndex,
                  Target.X, Target.Y, Target.JetBottom, Z, rec.SigmaMain, rec.SigmaAdd);
    if (IsWithLoads) rec.SigmaAdd += PointLoadSum(Target, Source, Z) + LinearLoadSum(Target, Source, Z);
    return TStressRec::Make(rec.SigmaMain * kBoussinesqFactor, rec.SigmaAdd * kBoussinesqFactor);
  }
  const IPtr<IResultsArea> area = FResults->GetArea(Source);
  const IPtr<IResultsMesh> mesh = area->GetMesh();
  const int32_t plate = area->GetGeometry()->GetPlateIndex();
  const double plateZ = plate == -1 ? 0 : PlateZ(plate);
  const IPtr<IResultsGeology> geology = plate == -1 ? area->GetGeology() : nullptr;
  const bool same = IsSamePlate(Source, Target);
  for (int32_t k = 0; k < mesh->GetElemCount(); ++k) {
    const TMeshElem e = mesh->GetElem(k);
    const int32_t ids[3] = {e.Point1Index, e.Point2Index, e.Point3Index};
    double TX[3], TY[3], P[3], DZ[3];
    bool counts = true;
    for (int v = 0; v < 3; ++v) {
      const common::TLPoint p = mesh->GetPoint(ids[v]);
      TX[v] = p.X;
      TY[v] = p.Y;
      P[v] = Load->GetSigma(ids[v]);
      const double level = plate == -1 ? TopZOf(*geology->GetBorehole(ids[v])) : plateZ;
      DZ[v] = LoweredLevel(Target, level) - Z;
      if (isBelowZero(DZ[v])) counts = false;
    }
    if (!counts) continue;
    AddByTable(rec, same, TMeshElemHelper::HasPointIndex(e, Target.PointIndex), pmin, pmax, Target.X, Target.Y, TX,
               TY, P, DZ);
  }
  if (IsWithLoads) rec.SigmaAdd += PointLoadSum(Target, Source, Z) + LinearLoadSum(Target, Source, Z);
  return TStressRec::Make(rec.SigmaMain * kBoussinesqFactor, rec.SigmaAdd * kBoussinesqFactor);
}

// ---------------------------------------------------------------------------------------------------------
// Public operations

TStressRec TSolverStress::InitialLoadRec(int32_t AreaIndex, int32_t PointIndex, double Z) {
  TStressRec rec = TStressRec::Make(0, 0);
  if (!Supports<IResultsPlateArea>(FResults->GetArea(AreaIndex))) return rec;
  const TTarget target = MakeTarget(AreaIndex, PointIndex);
  for (int32_t s = 0; s < FResults->GetAreaCount(); ++s) {
    const auto area = Supports<IResultsPlateArea>(FResults->GetArea(s));
    if (!area || area->GetGeometry()->GetPlateIndex() != target.PlateIndex) continue;
    rec = rec + DistLoadContribution(s, area->GetInitLoad(), false, Z, target);
  }
  return rec;
}

double TSolverStress::InitialLoad(int32_t AreaIndex, int32_t PointIndex, double Z) {
  return InitialLoadRec(AreaIndex, PointIndex, Z).GetSigma();
}

double TSolverStress::InitialLoad0(int32_t AreaIndex, int32_t PointIndex) {
  const auto area = Supports<IResultsPlateArea>(FResults->GetArea(AreaIndex));
  return area ? area->GetInitSurfLoad()->GetSigma(PointIndex) : 0;
}

TStressRec TSolverStress::SigmaZRec(int32_t AreaIndex, int32_t PointIndex, double Z) {
  const TTarget target = MakeTarget(AreaIndex, PointIndex);
  TStressRec rec = TStressRec::Make(
      0, kBoussinesqFactor * (PointLoadSum(target, -1, Z) + LinearLoadSum(target, -1, Z)));
  for (int32_t s = 0; s < FResults->GetAreaCount(); ++s) {
    const IPtr<IResultsArea> area = FResults->GetArea(s);
    const auto plateArea = Supports<IResultsPlateArea>(area);
    rec = rec + FlatLoadContribution(s, plateArea ? plateArea->GetSurfLoad() : area->GetFlatLoad(), true, Z, target);
  }
  return rec;
}

double TSolverStress::SigmaZ(int32_t AreaIndex, int32_t PointIndex, double Z) {
  return SigmaZRec(AreaIndex, PointIndex, Z).GetSigma();
}

double TSolverStress::SigmaZ0(int32_t AreaIndex, int32_t PointIndex) {
  const IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  const double own = GetSurfacePressure(AreaIndex, PointIndex);
  const TTarget target = MakeTarget(AreaIndex, PointIndex);
  const double Z = target.PlateIndex == -1 ? TopZOf(*area->GetGeology()->GetBorehole(PointIndex))
                                           : PlateZ(target.PlateIndex);
  // A wall of the outer load at the base's own level is not counted here: every row takes its stress a fixed
  // depth down with the loads (SigmaAdd), and the base's row would take it twice (as the columns' footprints at
  // their own level count nothing).
  double sum = PointLoadSum(target, -1, Z) + LinearLoadSum(target, -1, Z, true);
  for (int32_t s = 0; s < FResults->GetAreaCount(); ++s) sum += PointLoadSum(target, s, Z);
  return own + kBoussinesqFactor * sum;
}

double TSolverStress::GetSurfacePressure(int32_t AreaIndex, int32_t PointIndex) {
  const IPtr<IResultsArea> area = FResults->GetArea(AreaIndex);
  const auto plateArea = Supports<IResultsPlateArea>(area);
  const double own = (plateArea ? plateArea->GetSurfLoad() : area->GetFlatLoad())->GetSigma(PointIndex);
  const TTarget target = MakeTarget(AreaIndex, PointIndex);
  if (!IsExactTarget(target)) return own;
  double sum = 0, weight = 0;
  for (int32_t s = 0; s < FResults->GetAreaCount(); ++s)
    if (TUniformSet set; IsSamePlate(s, target) && UniformFlatSetOf(s, set))
      AddSurfacePressure(set, target.X, target.Y, sum, weight);
  return weight > 0 ? sum / weight : own;
}

double TSolverStress::GetCapRise(int32_t AreaIndex, int32_t PointIndex, double P0, double Reach) {
  const TTarget target = MakeTarget(AreaIndex, PointIndex);
  if (!IsExactTarget(target)) return 0;
  double rise = 0;
  for (int32_t s = 0; s < FResults->GetAreaCount(); ++s)
    if (TUniformSet set; IsSamePlate(s, target) && UniformFlatSetOf(s, set))
      rise = std::max(rise, UniformCapRise(set, target.X, target.Y, P0, Reach));
  return rise;
}

double TSolverStress::Weight(int32_t AreaIndex, int32_t PointIndex, double Z) {
  const IPtr<IBorehole> borehole = FResults->GetArea(AreaIndex)->GetGeology()->GetBorehole(PointIndex);
  const double H = TopZOf(*borehole) - Z;
  return Supports<IBoreholeCalculator>(borehole)->GetWeightByH(H);
}

}  // namespace core
