#include "RuvoltCore.Solver.Soil.LayerwiseSummation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "Common.Geometry.Predicates.h"
#include "Common.Math.ConvexHull.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.Soil.LayerwiseSummation.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "RuvoltCore.Solver.Checks.h"
#include "RuvoltCore.SourceData.Geology.h"
#include "RuvoltCore.SourceData.Plate.h"
#include "RuvoltCore.Solver.Soil.Settings.h"
#include "RuvoltCore.Solver.Stress.Snapshot.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;
using common::Supports;

namespace {

constexpr int32_t RecBlock = 1024;
constexpr double Infinity = std::numeric_limits<double>::infinity();
// A growth of the stress over the last step of the near-surface walk smaller than this share of the stress is
// taken as a tie of the two steps (see CalcProfiles).
constexpr double ProfileTieShare = 0.01;

// Equal within 1e-12 relative to the smaller magnitude, or 1e-12 absolute ("tolerant"); the same with 1e-16 ("fine").
bool sameWithin(double A, double B, double Eps) {
  return std::fabs(A - B) <= std::max(Eps * std::min(std::fabs(A), std::fabs(B)), Eps);
}
bool same(double A, double B) { return sameWithin(A, B, 1e-12); }
bool sameFine(double A, double B) { return sameWithin(A, B, 1e-16); }
bool isZero(double A) { return std::fabs(A) <= 1e-12; }

// The foundation width b of a plate: the shorter side of the rectangle with the plate's area and the proportions
// of its smallest enclosing rectangle (the narrowest of equal ones), so that a plate drawn turned has the width
// it has drawn along the axes. Where the axis-parallel box is that rectangle (a rectangle or an L shape drawn
// along the axes), the figure is the box's, computed as it always was; a box of the least area that is not the
// narrowest (a right triangle with its legs along the axes) is not.
double plateFoundationWidth(IInnerPlate& Plate, double& Scale) {
  const double boxX = Plate.GetWidthX(), boxY = Plate.GetWidthY(), box = boxX * boxY;
  const IPtr<IPlateOutlineShape> shape = Supports<IPlateOutlineShape>(&Plate);
  common::TEnclosingRectangle smallest;
  Scale = 0;
  if (shape) smallest = shape->GetSmallestEnclosingRectangle(Scale);
  const double area = smallest.Width * smallest.Length;
  const bool isBox = !(area > 0) || (!(area < box - common::GeoShapeTolerance * box) &&
                                      !(std::fabs(std::min(boxX, boxY) - smallest.Width) >
                                        common::GeoShapeTolerance * std::max(boxX, boxY)));
  const double x = isBox ? boxX : smallest.Length, y = isBox ? boxY : smallest.Width, product = x * y;
  const double factor = product > 0 ? std::sqrt(Plate.GetArea() / product) : 0;
  return std::min(x * factor, y * factor);
}
// A > B and A < B with equality by the tolerant or fine rule.
bool greater(double A, double B) { return A > B && !same(A, B); }
bool less(double A, double B) { return A < B && !same(A, B); }
bool lessOrSame(double A, double B) { return A < B || same(A, B); }
bool greaterOrSame(double A, double B) { return A > B || same(A, B); }

[[noreturn]] void raise(const std::string& Text) { throw common::ECEInvalidValue(Text); }

const char* const LSClassName = "TSolverSoilLayerwiseSummation";

// The least step the scheme check lets through walks the whole depth within the row bound.
static_assert(cMinDh * TSolverSoilLayerwiseSummation::MaxRecCount >= TSolverSoilLayerwiseSummation::MaxWalkDepth);

}  // namespace

TSolverSoilLayerwiseSummation::TSolverSoilLayerwiseSummation(const IPtr<IModel>& AModel,
                                                             const IPtr<IResults>& AResults,
                                                             const IPtr<ICalculatedData>& ACalculatedData,
                                                             const IPtr<ISettings>& ASettings,
                                                             const IPtr<ISettingsSoilMethodBasic>& ASettingsMethod,
                                                             const IPtr<ISolverStress>& ASolverStress)
    : TSolverSoil(AModel, AResults, ACalculatedData, ASettings, ASettingsMethod, ASolverStress), FUsedHc(NaN()) {}

double TSolverSoilLayerwiseSummation::NaN() { return std::numeric_limits<double>::quiet_NaN(); }

IPtr<IResultsSoilNode> TSolverSoilLayerwiseSummation::CreateEmptySoilNode() {
  if (FSettings->GetModel()->GetJetCalcMethod() == jcmConditionalFoundation)
    return TResultsSoilNodeLayerwiseSummationPileFoundation::CreateEmpty();
  return TResultsSoilNodeLayerwiseSummation::CreateEmpty();
}

IPtr<ISettingsSoilMethodBasic> TSolverSoilLayerwiseSummation::CreateEmptySettings() {
  auto notifiable = Supports<common::INotifiableObject>(FModel);
  return TSolverSoilLayerwiseSummationSettings::CreateEmpty(notifiable ? notifiable->GetNotifier()
                                                                       : IPtr<common::INotifier>());
}

void TSolverSoilLayerwiseSummation::FillSettings(const IPtr<ISettingsSoilMethodBasic>& Settings) {
  auto s = Supports<ISettingsSoilMethodLayerwiseSummationSP22>(Settings);
  if (!s) raise(std::string(LSClassName) + ".FillSettings: Settings");
  const bool all = s->GetIsUseDefault();
  auto fill = [&](double (ISettingsSoilMethodLayerwiseSummationSP22::*Get)(),
                  void (ISettingsSoilMethodLayerwiseSummationSP22::*Set)(double), double Default) {
    if (all || std::isnan(((*s).*Get)())) ((*s).*Set)(Default);
  };
  using S = ISettingsSoilMethodLayerwiseSummationSP22;
  if (all) s->SetMinHc(NaN());
  fill(&S::GetKCoef, &S::SetKCoef, GetDefaultKCoef());
  fill(&S::GetKaddCoef, &S::SetKaddCoef, GetDefaultKaddCoef());
  fill(&S::GetECoef, &S::SetECoef, GetDefaultECoef());
  fill(&S::GetDh, &S::SetDh, GetDefaultDh());
  fill(&S::GetHighE, &S::SetHighE, GetDefaultHighE());
  fill(&S::GetLowE, &S::SetLowE, GetDefaultLowE());
  if (all) {
    s->SetIsHighE(false);
    s->SetIsLowE(true);
  }
  FValues = {s->GetMinHc(),
             s->GetKCoef(),
             s->GetKaddCoef(),
             s->GetECoef(),
             s->GetDh(),
             GivenModulusBound(s->GetHighE(), cHighEDefaultMark),
             GivenModulusBound(s->GetLowE(), cLowEDefaultMark),
             s->GetIsHighE(),
             s->GetIsLowE()};
}

double TSolverSoilLayerwiseSummation::UsedMinHc() {
  return std::isnan(FValues.MinHc) ? GetDefaultMinHc() : FValues.MinHc;
}
double TSolverSoilLayerwiseSummation::UsedHighE() {
  return std::isnan(FValues.HighE) ? GetDefaultHighE() : FValues.HighE;
}
double TSolverSoilLayerwiseSummation::UsedLowE() { return std::isnan(FValues.LowE) ? GetDefaultLowE() : FValues.LowE; }

double TSolverSoilLayerwiseSummation::GetDh() {
  auto s = Supports<ISettingsSoilMethodLayerwiseSummationSP22>(FSettingsMethod);
  if (!s || s->GetIsUseDefault() || std::isnan(s->GetDh())) return GetDefaultDh();
  return s->GetDh();
}

void TSolverSoilLayerwiseSummation::Solve() {
  FillSettings(FSettingsMethod);
  SolvePrepared();
}

void TSolverSoilLayerwiseSummation::SolvePrepared() {
  FIsStopped = false;
  try {
    CalcHc();
    TSolverSoil::Solve();
  } catch (const TStopped&) {
    FIsStopped = true;
    SetEmpty();
  }
}

void TSolverSoilLayerwiseSummation::Clear() {
  TSolverSoil::Clear();
  FWidthAreaIndex = -1;
  FBaseAreaIndex = -1;
}

double TSolverSoilLayerwiseSummation::GetFoundationWidth() {
  if (FWidthAreaIndex == FAreaIndex) return FWidth;
  FWidthScale = 0;
  if (auto plate = GetPlate())
    FWidth = plateFoundationWidth(*plate, FWidthScale);
  else
    FWidth = std::sqrt(FResults->GetArea(FAreaIndex)->GetGeometry()->GetArea());
  FWidthAreaIndex = FAreaIndex;
  return FWidth;
}

double TSolverSoilLayerwiseSummation::GetFoundationDepth() {
  // Every node asks three times, and the area, its geometry, the plate list and the plate are shared by all the
  // threads that solve the area's nodes: their reference counts would travel between the cores.
  if (FAreaIndex < 0 || FBaseAreaIndex != FAreaIndex) {
    const int32_t plateIndex = FResults->GetArea(FAreaIndex)->GetGeometry()->GetPlateIndex();
    FIsBaseOfPlate = plateIndex != -1;
    FBaseZ = FIsBaseOfPlate ? FModel->GetPlates()->GetItem(plateIndex)->GetZ() : 0;
    FBaseAreaIndex = FAreaIndex;
  }
  if (!FIsBaseOfPlate) return 0;
  // The top of a virtual borehole is a weighted sum of the tops around it, so under a base laid on the ground it
  // comes out a rounding error above or below the base. Such a base is on the surface: a row of the table a
  // rounding error above the soil would average its modulus over no soil (0) and settle without bound.
  const double top = TopZOf(*FBorehole), base = FBaseZ;
  if (same(top, base)) return 0;
  return top - base;
}

bool TSolverSoilLayerwiseSummation::ExpectedLevels(std::vector<double>& Levels) {
  Levels.clear();
  if (!FBorehole) return false;
  const double dh = std::isnan(FValues.Dh) ? 0.2 : FValues.Dh;
  if (!(dh > 0) || std::isinf(dh)) return false;  // the calculation raises
  const double top = TopZOf(*FBorehole);
  const double w = GetFoundationDepth();
  const auto add = [&](double H) {
    if (Levels.size() < MaxExpectedLevels) Levels.push_back(top - H);
  };
  // The stress profiles walk 2·Dh at a time from the base and stop within a few steps.
  double z = w;
  for (int32_t i = 0; i < 4; ++i) add(z += 2 * dh);
  const auto last = Supports<IResultsSoilNodeLayerwiseSummation>(
      FResults->GetArea(FAreaIndex)->GetSoil()->GetSoilNode(FPointIndex));
  if (last && last->GetLayerCount() > 0) {
    add(last->GetLayer(0)->GetH1());
    for (int32_t r = 0; r < last->GetLayerCount(); ++r) add(last->GetLayer(r)->GetH2());
    return true;
  }
  const double hmin = UsedMinHc();
  // Only the blocks the node reaches are evaluated (see ISolverStressSnapshot::DeferNode): the grid reaches well
  // below where nodes commonly stop, so that few rows are left for one-level passes.
  const double bottom = w + 4.8 * (std::isnan(hmin) ? 10.0 : hmin);
  z = w;
  add(z);
  while (z < bottom && Levels.size() < MaxExpectedLevels) add(z += dh);
  if (FSettings->GetCalc()->GetIsDivideCalcLayersBySoil()) {
    const TBoreholeLayerReader layers(FBorehole);
    for (int32_t i = 0; i + 1 < layers.SoilCount(); ++i) {
      const double h = layers.H2(i);
      if (h > w && h < bottom) add(h);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void TSolverSoilLayerwiseSummation::CheckWalk(double Z, double W, const char* Walk) const {
  if (!(Z <= W + MaxWalkDepth) || int32_t(FRecs.size()) >= MaxRecCount)
    raise(std::string(LSClassName) + "." + Walk + ": MaxDepth");
  CheckStop();
}

TLSRec TSolverSoilLayerwiseSummation::CalcRec(double Z, double K, double Kadd) {
  const bool capped = FCalcLSUpper != clsuOff;
  TStressRec p = GetSigmaZRecAt(Z);
  if (Z < FEoESzpH2) p.SigmaMain = FEoESzpS1 + (FEoESzpS2 - FEoESzpS1) / (FEoESzpH2 - FEoESzpH1) * (Z - FEoESzpH1);
  if (capped) p.SigmaMain = std::min(p.SigmaMain, LoadCap(Z));
  TStressRec q = GetInitialLoadRecAt(Z);
  if (Z < FEoESzgammaH2)
    q.SigmaMain = FEoESzgammaS1 + (FEoESzgammaS2 - FEoESzgammaS1) / (FEoESzgammaH2 - FEoESzgammaH1) * (Z - FEoESzgammaH1);
  if (capped && q.SigmaMain > FEoESzgammaS1) q.SigmaMain = FEoESzgammaS1;
  const double szp = p.GetSigma(), szgamma = q.GetSigma(), szg = GetWeightAt(Z);
  return TLSRec::Make(Z, szp, 0, szg, szgamma, GetConditionValue(szp, szg, K), szp - Kadd * szg);
}

void TSolverSoilLayerwiseSummation::AddRec(const TLSRec& Rec) {
  if (FRecs.size() == FRecs.capacity()) FRecs.reserve(FRecs.size() + RecBlock);
  FRecs.push_back(Rec);
}

void TSolverSoilLayerwiseSummation::AddSoilBoundaryRecs(double Z1, double Z2, double K, double Kadd) {
  for (const double h : FSoilHs) {
    if (!(h > Z1 && h < Z2)) continue;
    const TLSRec rec = CalcRec(h, K, Kadd);
    if (std::isnan(rec.CV)) raise(std::string(LSClassName) + ".CalcMainHc: ConditionValue");
    AddRec(rec);
  }
}

void TSolverSoilLayerwiseSummation::InsertZeroRec(TZeroKind Kind, double K, double Kadd) {
  if (FRecs.size() < 2) return;
  const TLSRec& a = FRecs[FRecs.size() - 2];
  const TLSRec& b = FRecs.back();
  const double c1 = Kind == TZeroKind::Main ? a.CV : a.CVW;
  const double c2 = Kind == TZeroKind::Main ? b.CV : b.CVW;
  if (same(c2, c1)) return;
  const double h1 = a.h, h2 = b.h;
  const double z = h1 + (h2 - h1) / (c2 - c1) * (0 - c1);
  if (!(greaterOrSame(z, h1) && lessOrSame(z, h2)) || same(z, h2)) return;
  const TLSRec rec = CalcRec(z, K, Kadd);
  FRecs.insert(FRecs.end() - 1, rec);
}

void TSolverSoilLayerwiseSummation::CalcProfiles(double W, double Dh) {
  const bool capped = FCalcLSUpper != clsuOff;
  // Walks down in steps of 2·Dh from the base while the stress still grows (capped at the load's bound at that
  // depth); the line ends at the first step at which it no longer grew. Which step that is turns on a comparison of two
  // stresses: where they are nearly equal a change of the pressures too small to see moves the end a whole step
  // and the settlement of every row above it with it, and the plate's iterations go round that step forever. So
  // when the last growth before the stop, b - a, is within ProfileTieShare of the stress b (a, b, c the last
  // three stresses of the walk), the end moves up towards the step above by the share
  // (1 - u)·v/(u + v), u = (b - a)/(ProfileTieShare·b), v = (b - c)/(ProfileTieShare·b): a whole step as the
  // growth vanishes (where the walk would have stopped one step earlier), none as the fall c vanishes (where it
  // would have gone one step further) or as the growth reaches the share. Elsewhere the end stays on its step.
  auto walk = [&](double S1, auto&& StressAt, auto&& CapAt, double& H1, double& OutS1, double& H2, double& S2) {
    H1 = W;
    OutS1 = S1;
    const auto capAt = [&](double Z) {
      const double s = StressAt(Z);
      return capped ? std::min(s, CapAt(Z)) : s;
    };
    double s = 0, z = W, prev = 0, beforePrev = 0;
    int32_t steps = 0;
    do {
      z += 2 * Dh;
      CheckWalk(z, W, "CalcProfiles");
      beforePrev = prev;
      prev = s;
      s = capAt(z);
      ++steps;
    } while (greater(s, prev));
    H2 = z;
    S2 = s;
    // The first step is compared with no stress above it: its growth is no tie.
    if (steps < 3 || !(s < prev) || !(prev > 0)) return;
    const double u = (prev - beforePrev) / (ProfileTieShare * prev), v = (prev - s) / (ProfileTieShare * prev);
    if (!(u < 1)) return;
    const double share = (1 - u) * v / (u + v);
    if (!(share > 0)) return;
    H2 = z - 2 * Dh * std::min(share, 1.0);
    S2 = capAt(H2);
  };
  FEoESzpH1 = FEoESzpH2 = FEoESzgammaH1 = FEoESzgammaH2 = 0;
  FEoESzpS1 = FEoESzpS2 = FEoESzgammaS1 = FEoESzgammaS2 = NaN();
  const auto near = Supports<ISolverStressNear>(FSolverStress);
  FSurfacePressure = near ? near->GetSurfacePressure(FAreaIndex, FPointIndex) : 0;
  walk(FSurfaceCoef * FSolverStress->SigmaZ0(FAreaIndex, FPointIndex),
       [&](double Z) { return GetSigmaZRecAt(Z).SigmaMain; }, [&](double Z) { return LoadCap(Z); }, FEoESzpH1,
       FEoESzpS1, FEoESzpH2, FEoESzpS2);
  const double initial = FSurfaceCoef * FSolverStress->InitialLoad0(FAreaIndex, FPointIndex);
  walk(initial, [&](double Z) { return GetInitialLoadRecAt(Z).SigmaMain; }, [&](double) { return initial; },
       FEoESzgammaH1, FEoESzgammaS1, FEoESzgammaH2, FEoESzgammaS2);
}

double TSolverSoilLayerwiseSummation::LoadCap(double Z) {
  const auto near = Supports<ISolverStressNear>(FSolverStress);
  if (!near) return FEoESzpS1;
  return FEoESzpS1 + FSurfaceCoef * near->GetCapRise(FAreaIndex, FPointIndex, FSurfacePressure, Z - FEoESzpH1);
}

// ---------------------------------------------------------------------------------------------------------
// The compressible thickness

void TSolverSoilLayerwiseSummation::RaiseMainHcNotFound(double W, const TLSRec& Last, double K) {
  // How much the natural stress still grows a metre near the end of the walk: the figure the engineer changes
  // through the soils' weights.
  const double growth = (Last.Szg - GetWeightAt(Last.h - 10)) / 10;
  std::string bottomSoil;
  const TBoreholeLayerReader layers(FBorehole);
  if (layers.SoilCount() > 0)
    if (const auto soil = layers.Soil(layers.SoilCount() - 1))
      bottomSoil = fmt::format(" (ниже скважин — как у нижнего грунта {})", soil->GetIGE());
  const int32_t plateIndex = FResults->GetArea(FAreaIndex)->GetGeometry()->GetPlateIndex();
  throw ECalcBalance(
      fmt::format("Нижняя граница сжимаемой толщи {} не найдена: в точке X = {:.2f}, Y = {:.2f} и на глубине {:.0f} м "
                  "ниже подошвы дополнительное давление от нагрузок {:.4g} кПа всё ещё больше доли K = {:g} от "
                  "давления собственного веса грунта ({:.4g} кПа), а собственный вес грунта на этой глубине "
                  "прибавляет лишь {:.3g} кПа на метр{}. Граница лежит там, где давление от нагрузок падает до "
                  "доли K от давления собственного веса: проверьте удельный вес грунтов под плитой (ниже уровня "
                  "грунтовых вод — удельный вес в водонасыщенном состоянии, он должен быть заметно больше веса "
                  "воды) и нагрузки плиты. Расчёт остановлен.",
                  AreaNameOf(FModel, plateIndex), FBorehole->GetPosition()->GetX(),
                  FBorehole->GetPosition()->GetY(), Last.h - W, Last.Szp / 1e3, K, K * Last.Szg / 1e3,
                  growth / 1e3, bottomSoil),
      std::string(LSClassName) + ".CalcMainHc: MaxDepth");
}

int32_t TSolverSoilLayerwiseSummation::CalcMainHc(double W, double Dh, double Hmin, double K, double Kadd) {
  auto step = [&](double Z) {
    TLSRec rec = CalcRec(Z, K, Kadd);
    if (std::isnan(rec.CV)) raise(std::string(LSClassName) + ".CalcMainHc: ConditionValue");
    AddRec(rec);
    return rec;
  };
  double z = W;
  TLSRec last = step(z);
  while (z + Dh < W + Hmin || sameFine(z + Dh, W + Hmin)) {
    CheckWalk(z + Dh, W, "CalcMainHc");
    AddSoilBoundaryRecs(z, z + Dh, K, Kadd);
    z += Dh;
    last = step(z);
  }
  while (last.CV > 0) {
    if (!(z + Dh <= W + MaxWalkDepth) || int32_t(FRecs.size()) >= MaxRecCount) RaiseMainHcNotFound(W, last, K);
    CheckWalk(z + Dh, W, "CalcMainHc");
    AddSoilBoundaryRecs(z, z + Dh, K, Kadd);
    z += Dh;
    last = step(z);
  }
  const auto index = int32_t(FRecs.size()) - 1;
  if (z > W + Hmin && !sameFine(z, W + Hmin)) InsertZeroRec(TZeroKind::Main, K, Kadd);
  return index;
}

int32_t TSolverSoilLayerwiseSummation::CalcWeakHc(int32_t Index, double Foot, double W, double Dh, double K,
                                                  double Kadd) {
  double z = W + Dh * (std::trunc((FRecs[size_t(Index)].h - W) / Dh) + 1);
  TLSRec last = CalcRec(z, K, Kadd);
  if (!same(z, FRecs.back().h)) AddRec(last);
  bool isFootReached = false;
  while (last.CVW > 0 && !isFootReached) {
    const double prev = z;
    z += Dh;
    if (z >= Foot) {
      z = Foot;
      isFootReached = true;
    }
    CheckWalk(z, W, "CalcWeakHc");
    AddSoilBoundaryRecs(prev, z, K, Kadd);
    last = CalcRec(z, K, Kadd);
    AddRec(last);
  }
  const size_t n = FRecs.size();
  if (n >= 2 && greater(FRecs[n - 2].h, FRecs[n - 1].h)) std::swap(FRecs[n - 2], FRecs[n - 1]);
  const auto index = int32_t(FRecs.size()) - 1;
  InsertZeroRec(TZeroKind::Weak, K, Kadd);
  return index;
}

void TSolverSoilLayerwiseSummation::CalcSettingHc(double W, double Dh, double Hc, double K, double Kadd) {
  double z = W;
  while (less(z, Hc)) {
    CheckWalk(z, W, "CalcSettingHc");
    const TLSRec rec = CalcRec(z, K, Kadd);
    if (std::isnan(rec.CV)) return;
    AddRec(rec);
    z += Dh;
  }
  if (!FRecs.empty() && same(FRecs.back().h, Hc)) return;
  CheckWalk(Hc, W, "CalcSettingHc");
  const TLSRec rec = CalcRec(Hc, K, Kadd);
  if (!std::isnan(rec.CV)) AddRec(rec);
}

double TSolverSoilLayerwiseSummation::HcTolerance(double Hc) {
  GetFoundationWidth();
  return common::GeoTolerance(Hc, FWidthScale);
}

void TSolverSoilLayerwiseSummation::FixRecs(double Hc, double W, double Dh, double K, double Kadd) {
  // The table reaches the first row below 1.2·Hc; 1.2·Hc on a row (within its tolerance) counts as that row.
  const double target = W + Dh * (std::trunc((1.2 * Hc + HcTolerance(1.2 * Hc) - W) / Dh) + 1);
  if (FRecs.empty()) {
    const TLSRec rec = CalcRec(W, K, Kadd);
    if (std::isnan(rec.CV)) return;
    AddRec(rec);
  }
  const double last = FRecs.back().h;
  if (greaterOrSame(last, target)) {
    while (!FRecs.empty() && FRecs.back().h > target) FRecs.pop_back();
  } else {
    // Tolerant, so that the steps' rounding does not add a row one step past the target.
    double z = last;
    while (less(z, target)) {
      CheckWalk(z + Dh, W, "FixRecs");
      AddSoilBoundaryRecs(z, z + Dh, K, Kadd);
      z += Dh;
      AddRec(CalcRec(z, K, Kadd));
    }
  }
  FRecHcIndex = -1;
  const double tolerance = HcTolerance(Hc);
  for (size_t i = 0; i < FRecs.size(); ++i)
    if (greaterOrSame(FRecs[i].h, Hc) || FRecs[i].h >= Hc - tolerance) {
      FRecHcIndex = int32_t(i);
      break;
    }
  if (FRecHcIndex < 0) raise(std::string(LSClassName) + ".FixRecs: FRecs, Hc");
  // The summation ends at Hc itself: a depth between two rows (the minimum depth of a width a hair off a whole
  // number, the top of a strong layer) gets a row of its own, so that the settlement follows Hc continuously
  // instead of taking the next row's layer in full.
  const size_t hcRow = size_t(FRecHcIndex);
  if (hcRow > 0 && FRecs[hcRow].h > Hc + tolerance && !same(FRecs[hcRow].h, Hc)) {
    CheckWalk(Hc, W, "FixRecs");
    FRecs.insert(FRecs.begin() + std::ptrdiff_t(hcRow), CalcRec(Hc, K, Kadd));
  }
}

double TSolverSoilLayerwiseSummation::GetStrongSoilTop(double Limit, double W) {
  const TBoreholeLayerReader layers(FBorehole);
  double d = 0;
  for (int32_t i = 0; i < layers.SoilCount(); ++i) {
    if (layers.Soil(i)->GetDefMod() > Limit && d >= W) return d;
    d += layers.L(i);
  }
  return NaN();
}

double TSolverSoilLayerwiseSummation::GetWeakSoilFoot(double Limit, double Hc0) {
  const TBoreholeLayerReader layers(FBorehole);
  const int32_t count = layers.SoilCount();
  if (count == 0) return NaN();
  bool isWeakBegun = false, isStiff = false;
  // Hc0 on a layer boundary within its tolerance lies in the layer below the boundary.
  const double tolerance = HcTolerance(Hc0);
  double d = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double bottom = d + layers.L(i);
    isStiff = greater(layers.Soil(i)->GetDefMod(), Limit);
    if (isWeakBegun) {
      if (isStiff) return d;
    } else if ((lessOrSame(d, Hc0) || d <= Hc0 + tolerance) && Hc0 < bottom - tolerance &&
               !sameFine(Hc0, bottom)) {
      if (isStiff) return NaN();
      isWeakBegun = true;
    } else if (isStiff && greater(d, Hc0) && d > Hc0 + tolerance) {
      return d;
    }
    d = bottom;
  }
  if (isWeakBegun) return Infinity;
  return isStiff ? NaN() : Infinity;
}

void TSolverSoilLayerwiseSummation::CalcHc() {
  FRecs.clear();
  FRecs.reserve(RecBlock);
  FRecHcIndex = -1;
  FCalcLSUpper = FSettings->GetCalc()->GetCalcLSUpper();
  const double hmin = UsedMinHc();
  const double dh = std::isnan(FValues.Dh) ? 0.2 : FValues.Dh;
  if (!(dh > 0) || std::isinf(dh)) raise(std::string(LSClassName) + ".CalcHc: Dh");
  const double k = FValues.KCoef, kadd = FValues.KaddCoef;
  auto hc = Make<THcData>(lshcUnknown, NaN(), hmin, NaN(), NaN(), NaN(), NaN(), NaN());
  const double w = GetFoundationDepth();
  FSoilHs.clear();
  if (FSettings->GetCalc()->GetIsDivideCalcLayersBySoil()) {
    const TBoreholeLayerReader layers(FBorehole);
    for (int32_t i = 0; i + 1 < layers.SoilCount(); ++i) FSoilHs.push_back(layers.H2(i));
  }
  CalcProfiles(w, dh);

  if (FSettings->GetCalc()->GetIsOneHcForPlate() && !std::isnan(FUsedHc)) {
    hc->SetHcCondition(lshcSetting);
    hc->SetHcSetting(w + FUsedHc);
    hc->SetHc(hc->GetHcSetting());
    CalcSettingHc(w, dh, hc->GetHc(), k, kadd);
  } else {
    const int32_t i = CalcMainHc(w, dh, hmin, k, kadd);
    hc->SetHcMain(FRecs[size_t(i)].h);
    double hc0 = hc->GetHcMain();
    bool isMinGoverning = false;
    if (w + hmin > hc->GetHcMain()) {
      hc0 = w + hmin;
      isMinGoverning = true;
    }
    bool isDecided = false;
    if (const double highE = UsedHighE(); FValues.IsHighE && !std::isnan(highE)) {
      hc->SetHcStrong(GetStrongSoilTop(highE, w));
      if (!std::isnan(hc->GetHcStrong()) && hc->GetHcMain() > hc->GetHcStrong()) {
        hc->SetHc(std::max(hc->GetHcStrong(), w + hmin));
        hc->SetHcCondition(lshcStrongSoil);
        isDecided = true;
      }
    }
    if (!isDecided) {
      if (const double lowE = UsedLowE(); FValues.IsLowE && !std::isnan(lowE))
        hc->SetHcWeakFoot(GetWeakSoilFoot(lowE, hc0));
      if (std::isnan(hc->GetHcWeakFoot())) {
        hc->SetHc(hc0);
        hc->SetHcCondition(isMinGoverning ? lshcHmin : lshcMain);
      } else {
        const int32_t j = CalcWeakHc(i, hc->GetHcWeakFoot(), w, dh, k, kadd);
        hc->SetHcWeakCondition(FRecs[size_t(j)].h);
        if (!std::isnan(hc->GetHcWeakCondition()) && hc->GetHcWeakFoot() > hc->GetHcWeakCondition()) {
          hc->SetHc(hc->GetHcWeakCondition());
          hc->SetHcCondition(lshcWeakSoilCondition);
        } else {
          hc->SetHc(hc->GetHcWeakFoot());
          hc->SetHcCondition(lshcWeakSoil);
        }
      }
    }
  }
  FixRecs(hc->GetHc(), w, dh, k, kadd);
  auto relative = [&](double (IHcData::*Get)(), void (IHcDataEditable::*Set)(double)) {
    const double v = ((*hc).*Get)();
    if (!std::isnan(v)) ((*hc).*Set)(v - w);
  };
  relative(&IHcData::GetHcMain, &IHcDataEditable::SetHcMain);
  relative(&IHcData::GetHcStrong, &IHcDataEditable::SetHcStrong);
  relative(&IHcData::GetHcWeakFoot, &IHcDataEditable::SetHcWeakFoot);
  relative(&IHcData::GetHcWeakCondition, &IHcDataEditable::SetHcWeakCondition);
  relative(&IHcData::GetHcSetting, &IHcDataEditable::SetHcSetting);
  relative(&IHcData::GetHc, &IHcDataEditable::SetHc);
  FHcData = hc;
}

// ---------------------------------------------------------------------------------------------------------
// Settlement

double TSolverSoilLayerwiseSummation::GetS() {
  const double k = FValues.KCoef;
  auto node = Supports<IInnerResultsSoilNodeLayerwiseSummation>(GetResultNode());
  node->SetHcData(FHcData);
  const double addS = GetAddS();
  node->SetAddS(addS);
  auto table = node->GetLayerList();
  table->Clear();
  if (!FHcData || std::isnan(FHcData->GetHc())) return NaN();
  const double w = GetFoundationDepth();
  const double g0 = GetWeightAt(w);
  auto calculator = Supports<IBoreholeCalculator>(FBorehole);
  if (!calculator) raise(std::string(LSClassName) + ".GetS: Borehole");
  if (const TBorehole* own = TBoreholeLayerReader(FBorehole).Own())
    FSoilColumn.Read(*own);
  else
    FSoilColumn.Read(*FBorehole->GetSoilLayers());
  double s = 0;
  if (FRecs.size() > 1) table->SetCapacity(int32_t(FRecs.size() - 1));
  for (size_t i = 0; i + 1 < FRecs.size(); ++i) {
    const TLSRec& a = FRecs[i];
    const TLSRec& b = FRecs[i + 1];
    const double g = FSoilColumn.AvgGNatByH(a.h, b.h), e = FSoilColumn.AvgEByH(a.h, b.h);
    const double ds = GetLayerS(e, b.h - a.h, (a.Szp + b.Szp) / 2, (a.Szgamma + b.Szgamma) / 2, g0);
    if (ds < 0 && !isZero(ds)) return NaN();
    s += ds;
    table->Add(Make<TLayerwiseSummationLayer>(a.h, b.h, g, e, a.Szp, b.Szp, a.Szg, b.Szg, k * a.Szg, k * b.Szg,
                                              a.Szgamma, b.Szgamma, ds, s));
  }
  table->SetHcLayerIndex(FRecHcIndex - 1);
  if (FRecHcIndex < 1 || FRecHcIndex - 1 >= table->GetCount()) return NaN();
  return table->GetItem(FRecHcIndex - 1)->GetS() + addS;
}

// ---------------------------------------------------------------------------------------------------------
// SP 22.13330.2011

double TSolverSoilLayerwiseSummation_SP_22_13330_2011::MinHcOfWidth(double B) {
  if (std::isnan(B)) return 10;
  if (B < 10) return B / 2;
  if (B < 60) return 0.1 * B + 4;
  return 10;
}

double TSolverSoilLayerwiseSummation_SP_22_13330_2011::GetDefaultMinHc() { return MinHcOfWidth(GetFoundationWidth()); }

double TSolverSoilLayerwiseSummation_SP_22_13330_2011::GetLayerS(double E, double T, double P, double Q, double) {
  constexpr double beta = 0.8;
  const double ee = GetSettingsValues().ECoef * E;
  if (P > Q) return beta * (P - Q) * T / E + beta * Q * T / ee;
  return beta * P * T / ee;
}

// ---------------------------------------------------------------------------------------------------------
// Under jet-grouting columns

bool JetColumnRange(IBoreholeJet& Borehole, double& Top, double& Foot) {
  bool isFound = false;
  for (int32_t l = 0; l < Borehole.GetJetLayerCount(); ++l) {
    auto layer = Borehole.GetJetLayer(l);
    double share = 0;
    for (int32_t j = 0; j < layer->GetCoefCount(); ++j) share += layer->GetCoef(j);
    if (!(share > 0)) continue;
    if (!isFound) Top = layer->GetH1();
    Foot = layer->GetH2();
    isFound = true;
  }
  return isFound;
}

double TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet::GetFoundationDepth() {
  double top = 0, foot = 0;
  if (auto jet = Supports<IBoreholeJet>(FBorehole); jet && JetColumnRange(*jet, top, foot)) return foot;
  return TSolverSoilLayerwiseSummation_SP_22_13330_2011::GetFoundationDepth();
}

double TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet::GetAddS() {
  const std::string where = "TSolverSoilLayerwiseSummation_SP_22_13330_2011_Jet.GetAddS: ";
  double sc = 0, sp = 0;
  auto jet = Supports<IBoreholeJet>(FBorehole);
  double p0 = FSolverStress->SigmaZ0(FAreaIndex, FPointIndex);
  if (FSettings->GetSoil()->GetIsSurfaceCoefForSpSc()) p0 *= FSurfaceCoef;
  double h1 = 0, foot = 0;
  if (jet && JetColumnRange(*jet, h1, foot) && !isZero(p0)) {
    auto calculator = Supports<IBoreholeCalculator>(FBorehole);
    auto boreholeData = FCalculatedData->GetBoreholeData();
    auto jetFields = FModel->GetJetFields();
    const double x = FBorehole->GetPosition()->GetX(), y = FBorehole->GetPosition()->GetY();
    const double top = TopZOf(*FBorehole);
    const double length = foot - h1;
    const double hc = GetHcData() ? GetHcData()->GetHc() : NaN();
    const double e1 = calculator->GetAvgEByH(h1, h1 + length);
    const double e2 = calculator->GetAvgEByH(h1 + length, h1 + length + hc);
    const double nu2 = calculator->GetAvgNuByH(h1 + length, h1 + length + hc);
    double beta = e1 / e2;
    if (greater(beta, 1)) beta = 1;
    double sa = 0, sb = 0;
    bool isSaGiven = false, isSbGiven = false;
    for (int32_t l = 0; l < jet->GetJetLayerCount(); ++l) {
      auto layer = jet->GetJetLayer(l);
      const double t = layer->GetH2() - layer->GetH1();
      const double zm = top - (layer->GetH1() + layer->GetH2()) / 2;
      double sumC = 0, sumK = 0, sumKA = 0, sumKB = 0;
      for (int32_t j = 0; j < layer->GetCoefCount(); ++j) {
        const int32_t f = layer->GetJFID(j);
        const double c = layer->GetCoef(j);
        const double ap = boreholeData->GetPileAreaOfJetFieldAt(f, x, y, zm);
        const double ac = boreholeData->GetCellAreaOfJetFieldAt(f, x, y);
        const double ep = boreholeData->GetDefModPileAvgOfJetFieldAt(f, x, y, zm);
        const double d = jetFields->GetItem(f)->GetJetSoil(layer->GetSoilID())->GetDiameter();
        sumC += c;
        sumK += c * ep * ap / (ac * t);
        const std::string field = " (JetFields[" + std::to_string(f) + "])";
        const double divisorA = (1 - nu2 * nu2) * (1 - std::sqrt(ap / ac)) * ac;
        if (!(divisorA > 0)) raise(where + "kA" + field);
        sumKA += c * length / t * d * e2 / divisorA;
        const double divisorB = (1 - nu2 * nu2) * std::numbers::pi * (std::sqrt(ac) - 1.5 * d);
        if (!(divisorB > 0)) raise(where + "kB" + field);
        sumKB += c * length / t * 4 * e2 / divisorB;
      }
      if (isZero(sumC)) continue;
      const double k = sumK / sumC;
      if (!isZero(k)) sc += p0 / k;
      const double ka = sumKA / sumC, kb = sumKB / sumC;
      if (!isZero(ka)) {
        sa += p0 / ka;
        isSaGiven = true;
      }
      if (!isZero(kb)) {
        sb += p0 / kb;
        isSbGiven = true;
      }
    }
    // With nothing in either sum the quotient is 0/0: no settlement of the column foundation.
    sp = isSaGiven && isSbGiven ? sb / (beta + sb / sa * (1 - beta)) : 0;
  }
  if (auto node = Supports<IResultsSoilNodeLayerwiseSummationPileFoundationEditable>(GetResultNode())) {
    node->SetSc(sc);
    node->SetSp(sp);
  }
  return sc + sp;
}

}  // namespace core
