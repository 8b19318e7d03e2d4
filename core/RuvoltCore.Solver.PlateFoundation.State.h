// What every plate solver shares while it runs: the stop flag, the progress and the step text that the window's
// thread reads while the worker writes them, the progress figure derived from a convergence norm, and the
// calculation outcome of a run.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Common.Interfaces.h"
#include "Common.Stop.h"
#include "RuvoltCore.Solver.InnerTypes.h"

namespace core {

// The progress of an iterative solve from the norm N of each iteration and the tolerance Eps: 0 until the first
// finite norm N0, then how far log10 N has come from log10 N0 towards log10 Eps, within [0, 1]; 1 once N <= Eps.
// One object per solve.
class TNormProgress {
 public:
  void Reset();
  // The progress after an iteration whose norm is Norm. With IsGrowing the result never falls below the
  // greatest progress returned since Reset.
  double Next(double Norm, double Eps, bool IsGrowing);

 private:
  double FN0 = std::numeric_limits<double>::quiet_NaN();
  double FHighest = 0;
};

// Multiplies a relaxation coefficient by Factor for a scope and puts the kept value back however it ends.
class TKeptCoef {
 public:
  TKeptCoef(double& Coef, double Factor) : FCoef(Coef), FKept(Coef) { Coef *= Factor; }
  ~TKeptCoef() { FCoef = FKept; }
  TKeptCoef(const TKeptCoef&) = delete;
  TKeptCoef& operator=(const TKeptCoef&) = delete;

 private:
  double& FCoef;
  double FKept;
};

// The share of the new contact pressure that the simple, U and complex schemes take in a pass. Along the edge
// of the part of a plate that presses on the soil (where it lifts off, and under the points where a flexible
// plate bends most), a node's soil settlement comes mostly from its neighbours' pressure, so its bed
// coefficient P/Sg follows its own pressure one for one: a node pressed too hard in one pass gets a spring as
// much stiffer in the next, which lifts the plate off it, and so on. The pressure there swings from pass to
// pass with the same amplitude and the outer norm never falls below the tolerance. Each pass whose norm is not
// below the one before halves the share (to at most 1/16), which damps the swing as the P scheme does. A run
// whose norm falls pass by pass keeps the full step and its figures. One object per solve.
// With IsGrowingBack (the finite-element solver, which ends a run only on a full step) each pass whose norm
// falls doubles the share again (up to the full step), and a damped pass that meets the tolerance is followed
// by the full step that tests it: the damping only shrinks the steps, never the test. The rigid solver keeps
// the share once halved: it releases a lifted node at once and counts a pass with a pulling spring as
// unconverged, and its complex scheme swings again when the share comes back.
class TSwingDamping {
 public:
  explicit TSwingDamping(bool IsGrowingBack) : FIsGrowingBack(IsGrowingBack) {}
  double Share() const { return FShare; }
  // After a pass whose outer norm is Norm (a NaN counts as not falling), Eps being the tolerance.
  void Next(double Norm, double Eps) {
    if (FIsGrowingBack && Norm <= Eps)
      FShare = 1;
    else if (!std::isnan(FLast) && !(Norm < FLast))
      FShare = std::fmax(FShare / 2, 1.0 / 16);
    else if (FIsGrowingBack && !std::isnan(FLast))
      FShare = std::fmin(FShare * 2, 1.0);
    FLast = Norm;
  }

 private:
  bool FIsGrowingBack;
  double FShare = 1;
  double FLast = std::numeric_limits<double>::quiet_NaN();
};

// Whether a pass's record was made on a full, undamped step (both relaxation coefficients at 1; they only take
// powers of two). Only such a pass ends an iteration as converged: a damped step is small because it was
// damped, not because plate and soil agree.
inline bool IsFullStep(double UCoef, double PCoef) { return UCoef == 1 && PCoef == 1; }

// The passes of a plate solver stop at the first full one whose norm Last is within the tolerance Eps, so the
// pass that ends them jumps by a whole pass where a norm crosses the tolerance as the model moves a little. The
// run ends instead at the point between the converged pass and the next where the norm, falling by the same
// ratio from Before to Last and on, meets Eps: the share of the next pass that this takes, 0 when Before just
// reaches Eps (the pass before would have ended it) and 1 when Last just reaches it (the next would). 0 where
// the norms do not fall through the tolerance so (a first pass, a norm held up by other conditions), and where
// the converged pass solved the plate and its soil to within cExactShare of the tolerance: the next pass would
// move it by about its norm, nothing to be seen.
inline constexpr double cExactShare = 1e-3;
double BlendShare(double Before, double Last, double Eps);

// The values a Share of the way from A to B, element by element; throws ECEInvalidValue where the shapes differ.
[[noreturn]] void ThrowPassesOfOtherShapes();
std::vector<double> PassesBetween(const std::vector<double>& A, const std::vector<double>& B, double Share);
template <class T>
std::vector<T> PassesBetween(const std::vector<T>& A, const std::vector<T>& B, double Share) {
  if (A.size() != B.size()) ThrowPassesOfOtherShapes();
  std::vector<T> result;
  result.reserve(B.size());
  for (size_t k = 0; k < B.size(); ++k) result.push_back(PassesBetween(A[k], B[k], Share));
  return result;
}

// Rounds of one pass of the relaxation schemes: a norm that never settles (NaN) must not halve for ever.
inline constexpr int32_t cMaxRelaxationRounds = 64;

// The relaxation coefficient of the next round of a pass: PCoef is halved; UCoef falls back to the previous
// record's UCoef when that is a number below it, else it is halved.
inline double NextRelaxationCoef(bool IsPCoef, double Coef, double PrevUCoef) {
  if (!IsPCoef && !std::isnan(PrevUCoef) && PrevUCoef < Coef) return PrevUCoef;
  return Coef / 2;
}

// One pass of the P or U relaxation scheme, the same loop for the rigid and the finite-element plate solvers:
// a full iteration from the same start, its norm, the coefficient reduced; the pass ends when the outer norm N
// is infinite, when two successive norms differ by less than EpsForAM, when IsBelow(n, N), on a stop, or after
// cMaxRelaxationRounds rounds. The coefficient is put back however the pass ends. The result is the last record
// when its norm is below N (or N is infinite, or the pass was stopped); when no coefficient brought the norm
// below N it is the first round's, the full step. The last round's step there is the smallest, which changes
// next to nothing: taken, it left the next pass where this one began, and the solve stalled until the iteration
// limit wherever the plain iteration converges through a norm that rises on its way (a load on a plate's corner,
// an area load reaching past a plate's side).
template <class TRecord, class TStep, class TNorm, class TIsBelow, class TIsStopped>
TRecord RunRelaxationPass(double& Coef, bool IsPCoef, double PrevUCoef, double N, double EpsForAM, TStep Step,
                          TNorm Norm, TIsBelow IsBelow, TIsStopped IsStopped) {
  const TKeptCoef restore(Coef, 1.0);
  TRecord first{}, last{};
  bool isFirstLast = true, isTaken = std::isinf(N);
  double previous = std::numeric_limits<double>::quiet_NaN();
  for (int32_t round = 0; round < cMaxRelaxationRounds; ++round) {
    TRecord r = Step();
    const double n = Norm(r);
    if (round == 0)
      first = std::move(r);
    else
      last = std::move(r);
    isFirstLast = round == 0;
    Coef = NextRelaxationCoef(IsPCoef, Coef, PrevUCoef);
    if (std::isinf(N)) break;
    isTaken = IsBelow(n, N);
    if (!std::isnan(previous) && std::fabs(n - previous) < EpsForAM) break;
    previous = n;
    if (isTaken || IsStopped()) {
      isTaken = true;
      break;
    }
  }
  // Moved out, not copied: a record holds the whole plate's node arrays.
  return std::move(isFirstLast || !isTaken ? first : last);
}

// The outcome of two plate groups solved one after the other: the iteration limit outweighs a stop, a stop a
// converged run, and any run a group that did not run.
TCalcResult CombineCalcResults(TCalcResult A, TCalcResult B);

// A plate that no load, pile or condition acts on has no answer of its own at 0: its settlement is the limit of
// the settlement under a load that goes to 0. The method gives that limit under a vanishing even pressure: the
// bed coefficients are the pressure over the soil's settlement, both the pressure and the plate's own share of
// the settlement shrink with the load, and what the neighbours settle stays. The plate is solved under this
// pressure (its own share of the settlement, some 10⁻⁷ m on soft soil, is below anything the results show), and
// its results are those of the limit: no pressure on the soil, no load, no bed coefficient, and the soil
// settled by the neighbours alone.
inline constexpr double cVanishingPressure = 1.0;  // Pa

// The node results of such a plate that are the limit's, not the solve's: no contact pressure, and neither a bed
// coefficient nor a compressible depth (both belong to a pressure the plate does not exert; NaN shows none).
void WriteUnloadedNodes(IResultsAreaDataEditable& Data);

// The step text of a plate's soil solve: which plate (of how many in the group) and which iteration.
std::string SoilSolveStepText(const std::string& PlateName, int32_t Ordinal, int32_t Count, int32_t IterIndex);

// Base of the plate solvers: the four operations of ISolverPlateFoundation that cross threads. The stop flag and
// the progress are atomics; the step text is copied under a lock. A solver implements Solve and
// GetNameMaxLineCount, tests IsTerminated wherever it may stop, and ends Solve with StoreCalcResult.
class TSolverPlateFoundationBase : public common::TInterfacedObject, public virtual ISolverPlateFoundation {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISolverPlateFoundation)

  // While a soil solve of SolveSoilOfPlate runs, the progress also moves with the soil nodes done: the part of
  // what is left up to the next iteration's figure, SoilShare of it over the whole soil solve.
  double GetProgress() override;
  // A copy, safe while the worker rewrites the text; during a soil solve a last line names the plate, the
  // iteration and the share of the soil's nodes done.
  std::string GetStepData() override;
  void Stop() override;
  void Initialize() override;

  // The calculation driver's stop request, asked together with the own flag; nil for none. Not owned: the
  // driver keeps it alive while the solver may run.
  void SetStopQuery(const common::TStopQuery* Value);

 protected:
  // The own flag, or the driver's request (which then sets the own flag too, so the answer stays).
  bool IsTerminated();
  // Sets the own flag without anything else Stop does in a derived solver.
  void SetTerminated();
  void SetProgress(double Value);
  void SetStepData(std::string Value);
  // The soil solve of one plate through the soil service, with Step (which plate, which iteration) in the step
  // text and the service's node count in the progress while it runs.
  bool SolveSoilOfPlate(ISolverSoilFoundation& Soil, int32_t PlateIndex, bool IsIgnoreTerminate, std::string Step);
  static constexpr double SoilShare = 0.1;
  // crCycled when IsCycled, else crTerminated after a stop, else crValid.
  TCalcResult GetCalcOutcome(bool IsCycled);
  void StoreCalcResult(IResultsEditable& Results, bool IsCycled);

  // Set when a soil solve of the pass now running was cut short by a stop: the soil nodes of that pass are
  // incomplete (the ones not reached are empty), so the pass cannot stand as a result. Reset by the solver at
  // the start of each pass.
  bool FIsSoilCut = false;

 private:
  std::atomic<bool> FTerminated{false};
  std::atomic<double> FProgress{0.0};
  std::atomic<const common::TStopQuery*> FStopQuery{nullptr};
  // The soil service while SolveSoilOfPlate runs, else nil. Its owner keeps it alive longer than any solve.
  std::atomic<ISolverSoilFoundation*> FSoilInRun{nullptr};
  std::mutex FStepDataGuard;
  std::string FStepData;
  std::string FSoilStep;  // the plate and the iteration of the soil solve now running
};

}  // namespace core
