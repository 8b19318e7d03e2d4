#include "RuvoltCore.Solver.PlateFoundation.State.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/printf.h>

#include "RuvoltCore.Solver.PlateFoundation.SLAU.h"

namespace core {

void TNormProgress::Reset() {
  FN0 = std::numeric_limits<double>::quiet_NaN();
  FHighest = 0;
}

double TNormProgress::Next(double Norm, double Eps, bool IsGrowing) {
  const bool isFinite = std::isfinite(Norm);
  if (isFinite && std::isnan(FN0)) FN0 = Norm;
  double p = 0;
  if (!isFinite || std::isnan(FN0)) {
    p = 0;
  } else if (Norm <= Eps) {
    p = 1;  // converged, also when the first norm already was
  } else if (!(FN0 > Eps)) {
    p = 0;  // started at the tolerance: no way to measure how far a larger norm has come
  } else {
    p = (std::log10(FN0) - std::log10(Norm)) / (std::log10(FN0) - std::log10(Eps));
    p = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
  }
  if (IsGrowing) p = std::max(p, FHighest);
  FHighest = std::max(FHighest, p);
  return p;
}

namespace {
int32_t outcomeWeight(TCalcResult Value) {
  switch (Value) {
    case crCycled: return 4;
    case crUnconverged: return 3;
    case crTerminated: return 2;
    case crValid: return 1;
    default: return 0;
  }
}
}  // namespace

TCalcResult CombineCalcResults(TCalcResult A, TCalcResult B) {
  return outcomeWeight(B) > outcomeWeight(A) ? B : A;
}

std::string SoilSolveStepText(const std::string& PlateName, int32_t Ordinal, int32_t Count, int32_t IterIndex) {
  if (Count <= 1) return fmt::sprintf("Плита «%s», итерация: %d", PlateName, IterIndex);
  return fmt::sprintf("Плита %d из %d «%s», итерация: %d", Ordinal + 1, Count, PlateName, IterIndex);
}

double TSolverPlateFoundationBase::GetProgress() {
  const double p = FProgress.load(std::memory_order_relaxed);
  ISolverSoilFoundation* const soil = FSoilInRun.load(std::memory_order_acquire);
  if (!soil) return p;
  const double part = std::clamp(soil->GetProgress(), 0.0, 1.0);
  return std::isfinite(p) ? p + (1 - p) * SoilShare * part : p;
}

std::string TSolverPlateFoundationBase::GetStepData() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(FStepDataGuard);
    text = FStepData;
  }
  if (ISolverSoilFoundation* const soil = FSoilInRun.load(std::memory_order_acquire)) {
    std::string step;
    {
      std::lock_guard<std::mutex> lock(FStepDataGuard);
      step = FSoilStep;
    }
    const double part = std::clamp(soil->GetProgress(), 0.0, 1.0);
    step += fmt::sprintf(", грунт: %d %%", int(std::floor(part * 100)));
    text += (text.empty() ? "" : "\r\n") + step;
  }
  return text;
}

bool TSolverPlateFoundationBase::SolveSoilOfPlate(ISolverSoilFoundation& Soil, int32_t PlateIndex,
                                                  bool IsIgnoreTerminate, std::string Step) {
  {
    std::lock_guard<std::mutex> lock(FStepDataGuard);
    FSoilStep = std::move(Step);
  }
  FSoilInRun.store(&Soil, std::memory_order_release);
  struct TDone {
    std::atomic<ISolverSoilFoundation*>& Running;
    ~TDone() { Running.store(nullptr, std::memory_order_release); }
  } done{FSoilInRun};
  return Soil.SolvePlate(PlateIndex, IsIgnoreTerminate);
}

void TSolverPlateFoundationBase::Stop() { SetTerminated(); }

void TSolverPlateFoundationBase::Initialize() {
  FTerminated.store(false, std::memory_order_relaxed);
  FProgress.store(0.0, std::memory_order_relaxed);
  SetStepData(std::string());
}

void TSolverPlateFoundationBase::SetStopQuery(const common::TStopQuery* Value) {
  FStopQuery.store(Value, std::memory_order_release);
}

bool TSolverPlateFoundationBase::IsTerminated() {
  if (FTerminated.load(std::memory_order_relaxed)) return true;
  const common::TStopQuery* query = FStopQuery.load(std::memory_order_acquire);
  if (query && query->IsStopNow()) {
    SetTerminated();
    return true;
  }
  return false;
}

void TSolverPlateFoundationBase::SetTerminated() { FTerminated.store(true, std::memory_order_relaxed); }

void TSolverPlateFoundationBase::SetProgress(double Value) { FProgress.store(Value, std::memory_order_relaxed); }

void TSolverPlateFoundationBase::SetStepData(std::string Value) {
  std::lock_guard<std::mutex> lock(FStepDataGuard);
  FStepData = std::move(Value);
}

TCalcResult TSolverPlateFoundationBase::GetCalcOutcome(bool IsCycled) {
  if (IsCycled) return crCycled;
  return IsTerminated() ? crTerminated : crValid;
}

void TSolverPlateFoundationBase::StoreCalcResult(IResultsEditable& Results, bool IsCycled) {
  Results.SetCalcResult(GetCalcOutcome(IsCycled));
}

bool TPlaneFit::Add(const IPtr<IResultsMesh>& Mesh, const std::vector<double>& Values) {
  if (!Mesh || Values.size() < size_t(Mesh->GetPointCount())) return false;
  if (std::any_of(Values.begin(), Values.end(), [](double v) { return !std::isfinite(v); })) return false;
  TMatrix3x3 m{};
  TVector3 r{};
  for (int32_t e = 0; e < Mesh->GetElemCount(); ++e) {
    const TMeshElem elem = Mesh->GetElem(e);
    const int32_t ids[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
    double phi[3][3], v[3], x[3], y[3];
    for (int c = 0; c < 3; ++c) {
      if (ids[c] < 0 || ids[c] >= Mesh->GetPointCount()) return false;
      const common::TLPoint p = Mesh->GetPoint(ids[c]);
      x[c] = p.X - FXc;
      y[c] = p.Y - FYc;
      phi[0][c] = 1;
      phi[1][c] = -y[c];
      phi[2][c] = x[c];
      v[c] = Values[size_t(ids[c])];
    }
    // The integral of the product of two fields linear over the triangle: A/12·(Σ f_i·g_i + Σ f_i·Σ g_i).
    const double area = std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    const auto integral = [&](const double (&F)[3], const double (&G)[3]) {
      return area / 12 * (F[0] * G[0] + F[1] * G[1] + F[2] * G[2] + (F[0] + F[1] + F[2]) * (G[0] + G[1] + G[2]));
    };
    for (size_t a = 0; a < 3; ++a) {
      for (size_t b = 0; b < 3; ++b) m[a][b] += integral(phi[a], phi[b]);
      r[a] += integral(phi[a], v);
    }
  }
  for (size_t a = 0; a < 3; ++a) {
    for (size_t b = 0; b < 3; ++b) FM[a][b] += m[a][b];
    FR[a] += r[a];
  }
  return true;
}

TVector3 TPlaneFit::Plane() const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!(FM[0][0] > 0 && FM[1][1] > 0 && FM[2][2] > 0)) return {nan, nan, nan};
  // Solved with a unit diagonal: the determinant of the plain moments of a small plate is below the solve's
  // absolute threshold.
  TVector3 scale{};
  for (size_t a = 0; a < 3; ++a) scale[a] = 1 / std::sqrt(FM[a][a]);
  TMatrix3x3 m{};
  TVector3 r{};
  for (size_t a = 0; a < 3; ++a) {
    for (size_t b = 0; b < 3; ++b) m[a][b] = FM[a][b] * scale[a] * scale[b];
    r[a] = FR[a] * scale[a];
  }
  TVector3 u = TPFSolverSLAU::Solve(m, r);
  for (size_t a = 0; a < 3; ++a) u[a] *= scale[a];
  return u;
}

}  // namespace core
