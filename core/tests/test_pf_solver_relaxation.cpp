// The relaxation pass that the rigid and the finite-element plate solvers share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "RuvoltCore.Solver.PlateFoundation.State.h"

namespace core {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct TPass {
  int32_t Rounds = 0;
  double Coef = 1;
  std::vector<double> Coefs;  // the coefficient each round ran with

  // Norms n(round); the pass goes on while the norm is not below N.
  int32_t Run(const std::function<double(int32_t)>& Norms, double N, double EpsForAM, bool IsPCoef = true,
              double PrevUCoef = NaN) {
    Rounds = 0;
    Coefs.clear();
    return RunRelaxationPass<int32_t>(
        Coef, IsPCoef, PrevUCoef, N, EpsForAM,
        [&] {
          Coefs.push_back(Coef);
          return Rounds++;
        },
        [&](int32_t Round) { return Norms(Round); }, [](double A, double B) { return !(A >= B); },
        [] { return false; });
  }
};

}  // namespace

// The finite-element relaxation loop had no cap on its rounds: a norm that keeps changing and never falls
// below the outer norm ran for ever. Both solvers now share one pass with the rigid solver's cap.
TEST(RelaxationPass, FiniteElementRelaxationLoopEndsAtTheRoundCap) {
  TPass pass;
  pass.Run([](int32_t Round) { return 10.0 + Round; }, 1.0, 1e-7);
  EXPECT_EQ(pass.Rounds, cMaxRelaxationRounds);
  EXPECT_EQ(pass.Coef, 1.0) << "the coefficient is put back";
  EXPECT_EQ(pass.Coefs[3], 0.125);
}

TEST(RelaxationPass, EndsByItsRules) {
  TPass pass;
  // The first pass of a solve (outer norm infinite) makes one round.
  pass.Run([](int32_t) { return 5.0; }, std::numeric_limits<double>::infinity(), 1e-7);
  EXPECT_EQ(pass.Rounds, 1);
  // Below the outer norm at the third round.
  pass.Run([](int32_t Round) { return 4.0 - Round; }, 2.5, 1e-7);
  EXPECT_EQ(pass.Rounds, 3);
  // Two norms closer than EpsForAM.
  pass.Run([](int32_t Round) { return Round < 2 ? 9.0 - Round : 8.0 + 1e-9; }, 1.0, 1e-7);
  EXPECT_EQ(pass.Rounds, 3);
  // A NaN norm is not below anything for the rigid rule but ends the finite-element rule at once.
  pass.Run([](int32_t) { return NaN; }, 1.0, 1e-7);
  EXPECT_EQ(pass.Rounds, 1);
  // The U scheme falls back to the previous record's smaller coefficient before it halves.
  pass.Coef = 0.8;
  pass.Run([](int32_t Round) { return 10.0 + Round; }, 1.0, 1e-7, false, 0.3);
  EXPECT_EQ(pass.Coefs[0], 0.8);
  EXPECT_EQ(pass.Coefs[1], 0.3);
  EXPECT_EQ(pass.Coefs[2], 0.15);
  EXPECT_EQ(pass.Coef, 0.8);
}

// A pass in which no coefficient brought the norm below the outer one ended with the smallest step, which changes
// next to nothing: the next pass began where this one did, and the solve stalled at the iteration limit (an
// FE plate with a load on its corner, or an area load past its side: 200 iterations where the plain iteration
// needs 6 and 13). Such a pass now gives the full step; a pass that finds a coefficient keeps its record.
TEST(RelaxationPass, PassThatFindsNoSmallerNormTakesTheFullStepInsteadOfStalling) {
  TPass pass;
  // The norm rises with the full step and settles as the coefficient shrinks: ended by EpsForAM.
  EXPECT_EQ(pass.Run([](int32_t Round) { return 2.0 + std::ldexp(1.0, -2 * Round); }, 1.5, 1e-7), 0);
  EXPECT_GT(pass.Rounds, 5);
  // Ended by the round cap.
  EXPECT_EQ(pass.Run([](int32_t Round) { return 10.0 + Round; }, 1.0, 1e-7), 0);
  EXPECT_EQ(pass.Rounds, cMaxRelaxationRounds);
  // Below the outer norm at the third round, also when that round's norm is within EpsForAM of the one before.
  EXPECT_EQ(pass.Run([](int32_t Round) { return 4.0 - Round; }, 2.5, 1e-7), 2);
  EXPECT_EQ(pass.Run([](int32_t Round) { return Round < 1 ? 1.5 + 4e-8 : 1.5 - 4e-8; }, 1.5, 1e-7), 1);
}

}  // namespace core
