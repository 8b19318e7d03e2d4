// The plate solvers' stop flag, progress and step text written on the worker while the window's thread reads
// them; test.sh runs these under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "Common.Stop.h"
#include "RuvoltCore.Solver.PlateFoundation.State.h"

using namespace core;

namespace {

// Step texts of very different lengths, so that a text read while it is rewritten would show.
std::string stepText(int32_t Iteration) {
  return "Итерация " + std::to_string(Iteration) + "\n" + std::string(size_t(Iteration % 97) * 7, '*');
}

bool isStepText(const std::string& Text) {
  if (Text.empty()) return true;
  const size_t end = Text.find('\n');
  if (end == std::string::npos || Text.rfind("Итерация ", 0) != 0) return false;
  return Text == stepText(std::stoi(Text.substr(sizeof("Итерация ") - 1, end)));
}

// Iterates until stopped, publishing progress and a step text at every iteration.
class TLoopSolver : public TSolverPlateFoundationBase {
 public:
  int32_t GetNameMaxLineCount() override { return 2; }
  bool Solve(const int32_t*, int32_t) override {
    for (int32_t i = 0; !IsTerminated(); ++i) {
      SetProgress(double(i % 1000) / 1000);
      SetStepData(stepText(i));
      Iterations.store(i + 1, std::memory_order_relaxed);
    }
    SetStepData(std::string());
    return true;
  }
  std::atomic<int32_t> Iterations{0};
};

// Reads progress and step text until the worker has made Count iterations.
void readWhileRunning(ISolverPlateFoundation& Solver, const TLoopSolver& Loop, int32_t Count) {
  int32_t reads = 0;
  while (Loop.Iterations.load(std::memory_order_relaxed) < Count || reads < 1000) {
    const double p = Solver.GetProgress();
    ASSERT_TRUE(p >= 0 && p < 1) << p;
    const std::string text = Solver.GetStepData();
    ASSERT_TRUE(isStepText(text)) << text;
    ++reads;
  }
}

}  // namespace

TEST(SolverStateThreads, StopFromAnotherThreadWhileTheWorkerWrites) {
  auto solver = common::Make<TLoopSolver>();
  IPtr<ISolverPlateFoundation> asInterface(solver);
  asInterface->Initialize();
  std::thread worker([&] { asInterface->Solve(nullptr, 0); });
  readWhileRunning(*asInterface, *solver, 2000);
  asInterface->Stop();
  worker.join();
  EXPECT_EQ("", asInterface->GetStepData());
}

TEST(SolverStateThreads, DriverStopRequestEndsTheSolve) {
  auto solver = common::Make<TLoopSolver>();
  common::TStopFlag driverStop;
  solver->SetStopQuery(&driverStop);
  solver->Initialize();
  std::thread worker([&] { solver->Solve(nullptr, 0); });
  readWhileRunning(*solver, *solver, 2000);
  driverStop.RequestStop();
  worker.join();
  EXPECT_GE(solver->Iterations.load(), 2000);
}
