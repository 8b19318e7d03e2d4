#include "RuvoltCore.Solver.Stress.h"

#include <limits>

namespace core {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TStressRec TSolverStress::InitialLoadRec(int32_t, int32_t, double) { return TStressRec::Make(kNaN, kNaN); }
double TSolverStress::InitialLoad(int32_t, int32_t, double) { return kNaN; }
double TSolverStress::InitialLoad0(int32_t, int32_t) { return kNaN; }
TStressRec TSolverStress::SigmaZRec(int32_t, int32_t, double) { return TStressRec::Make(kNaN, kNaN); }
double TSolverStress::SigmaZ(int32_t, int32_t, double) { return kNaN; }
double TSolverStress::SigmaZ0(int32_t, int32_t) { return kNaN; }
double TSolverStress::Weight(int32_t, int32_t, double) { return kNaN; }

}  // namespace core
