/*
 * Turns the norms of an iterative plate solve into progress and blending figures, and carries
 * progress, step text and stop requests between the solving thread and the one watching it. The
 * worker writes through SetProgress, SetStepData and SolveSoilOfPlate; GetProgress and GetStepData
 * read that state and mix in the soil service's own progress while its pointer is set. A stop
 * sticks in one flag until Initialize clears it, and GetCalcOutcome consults it for the run's
 * outcome.
 */
#include "RuvoltCore.Solver.PlateFoundation.State.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/printf.h>

#include "Unit_CommonExceptions.h"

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
    // Measured on logarithms: a first norm of 1, Eps 1e-4 and Norm 1e-2 give (0 + 2) / (0 + 4) =
    // 0.5. A norm above the first one comes out negative and is clamped to 0.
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

double BlendShare(double Before, double Last, double Eps) {
  // The negated condition turns a NaN in any argument into 0 and keeps a Last of 0 out of the
  // division. Before 1e-2, Last 1e-4 and Eps 1e-3 give ln 10 / ln 100 = 0.5.
  if (!(Before > Eps && Eps >= Last && Last > cExactShare * Eps && std::isfinite(Before))) return 0;
  const double share = std::log(Before / Eps) / std::log(Before / Last);
  return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
}

void ThrowPassesOfOtherShapes() { throw common::ECEInvalidValue("PassesBetween: Length(A) <> Length(B)"); }

std::vector<double> PassesBetween(const std::vector<double>& A, const std::vector<double>& B, double Share) {
  if (A.size() != B.size()) ThrowPassesOfOtherShapes();
  std::vector<double> result(B.size());
  for (size_t k = 0; k < B.size(); ++k) result[k] = (1 - Share) * A[k] + Share * B[k];
  return result;
}

// On equal weights A is kept.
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
  // With p at 0.5 and the soil solve half done this is 0.5 + 0.5 * 0.1 * 0.5 = 0.525.
  return std::isfinite(p) ? p + (1 - p) * SoilShare * part : p;
}

std::string TSolverPlateFoundationBase::GetStepData() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(FStepDataGuard);
    text = FStepData;
  }
  // The soil service is asked with the lock released, so the worker's text updates do not wait for
  // that call.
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
  // Published after the step text is stored, so a reader that sees the pointer does not pair it
  // with the previous solve's text.
  FSoilInRun.store(&Soil, std::memory_order_release);
  // Clearing in a destructor also covers an exception out of SolvePlate; otherwise readers would
  // go on querying a soil solve that has ended.
  struct TDone {
    std::atomic<ISolverSoilFoundation*>& Running;
    ~TDone() { Running.store(nullptr, std::memory_order_release); }
  } done{FSoilInRun};
  return Soil.SolvePlate(PlateIndex, IsIgnoreTerminate);
}

void TSolverPlateFoundationBase::Stop() { SetTerminated(); }

// The stop query is kept, so a driver request still standing sets the flag again at the next
// IsTerminated.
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
  // This asks the driver once more, so a request made after the last pass still marks the run as
  // stopped.
  return IsTerminated() ? crTerminated : crValid;
}

void TSolverPlateFoundationBase::StoreCalcResult(IResultsEditable& Results, bool IsCycled) {
  Results.SetCalcResult(GetCalcOutcome(IsCycled));
}

void WriteUnloadedNodes(IResultsAreaDataEditable& Data) {
  // A negative count cast straight to size_t would become a huge fill length.
  const size_t count = size_t(std::max(Data.GetNodeCount(), 0));
  if (count == 0) return;
  std::fill_n(Data.GetPArray(), count, 0.0);
  std::fill_n(Data.GetKgArray(), count, std::numeric_limits<double>::quiet_NaN());
  std::fill_n(Data.GetHcArray(), count, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace core
