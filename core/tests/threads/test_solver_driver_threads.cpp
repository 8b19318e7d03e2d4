// The window's thread polls the calculation driver while the worker runs Execute: the name with the step text,
// the progress, the running flag and Terminate, all at any moment of the run. test.sh runs these under
// ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/SolverDriverFakes.h"

using namespace core;
using namespace core::testing;

namespace {

// Long enough for any loaded machine; a wait that runs out fails the test instead of hanging it.
constexpr auto WaitLimit = std::chrono::seconds(30);

// Waits until Ready answers True, running Step meanwhile; False when the limit ran out.
template <typename TReady, typename TStep>
bool waitFor(TReady Ready, TStep Step) {
  const auto deadline = std::chrono::steady_clock::now() + WaitLimit;
  for (int32_t i = 0; !Ready(); ++i) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Step(i);
    std::this_thread::yield();
  }
  return true;
}

// The progress dialog's timer on a thread of its own: reads the name, the progress and the running flag in a
// loop, and from poll TerminateFrom on, once a plate group's step text has shown, also calls Terminate at every
// poll (-1: never).
class TPoller {
 public:
  TPoller(TSolver& ASolver, int32_t ATerminateFrom) : FSolver(ASolver), FTerminateFrom(ATerminateFrom) {
    FThread = std::thread([this] { Run(); });
  }
  ~TPoller() { Finish(); }
  void Finish() {
    FDone.store(true);
    if (FThread.joinable()) FThread.join();
  }

  std::atomic<int32_t> Polls{0};
  std::atomic<bool> SawRunning{false}, SawStepText{false}, BadName{false}, BadProgress{false};

 private:
  void Run() {
    while (!FDone.load()) {
      const std::string name = FSolver.GetName();
      if (name.rfind("Расчёт осадки", 0) != 0) BadName.store(true);
      if (name.find("\r\nШаг ") != std::string::npos) SawStepText.store(true);
      const double progress = FSolver.GetProgress();
      if (!(progress >= 0 && progress <= 1)) BadProgress.store(true);
      if (FSolver.GetIsRunning()) SawRunning.store(true);
      const int32_t poll = Polls.fetch_add(1) + 1;
      if (FTerminateFrom >= 0 && poll >= FTerminateFrom && SawStepText.load()) FSolver.Terminate();
      std::this_thread::yield();
    }
  }

  TSolver& FSolver;
  const int32_t FTerminateFrom;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

// A soil solver whose solve of a plate for the uniform compressible depth runs until it sees a stop.
class TWaitingSoilSolver : public TSolverSoilFoundationDouble {
 public:
  bool SolvePlate(int32_t PlateIndex, bool IsIgnoreTerminate) override {
    Entered.store(true);
    SawStop = waitFor([this] { return IsTerminated(); }, [](int32_t) {});
    return TSolverSoilFoundationDouble::SolvePlate(PlateIndex, IsIgnoreTerminate);
  }
  std::atomic<bool> Entered{false};
  bool SawStop = false;
};

struct DriverThreads : ::testing::Test, TDriverRig {
  DriverThreads() {
    AddPlate(0, ptRigid);
    AddPlate(5, ptFiniteElement);
    AddPlate(10, ptFlexible);
  }
  // The rigid group rewrites its progress and step text until Ready answers True.
  void RigidWorksUntil(std::function<bool()> Ready) {
    Rigid->OnSolve = [this, Ready] {
      RigidWaited = waitFor(Ready, [this](int32_t i) {
        Rigid->SetProgress(double(i % 100) / 100);
        Rigid->SetStepData("Шаг " + std::to_string(i) + std::string(size_t(i % 37), '.'));
      });
    };
  }
  bool RigidWaited = false;
};

TEST_F(DriverThreads, PollingDuringARunChangesNothing) {
  MakeSolver();
  TPoller* poller = nullptr;
  RigidWorksUntil([&poller] { return poller->Polls.load() >= 300 && poller->SawStepText.load(); });
  TPoller running(*Solver, -1);
  poller = &running;
  Solver->Execute();
  running.Finish();
  EXPECT_TRUE(RigidWaited);
  EXPECT_TRUE(running.SawRunning.load());
  EXPECT_FALSE(running.BadName.load());
  EXPECT_FALSE(running.BadProgress.load());
  EXPECT_FALSE(Solver->GetIsRunning());
  EXPECT_EQ(Rigid->Solved.size(), 1u);
  EXPECT_EQ(FE->Solved.size(), 1u);
  EXPECT_EQ(Flexible->Solved.size(), 1u);
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crValid);
  EXPECT_EQ(Solver->GetErrorText(), "");
}

// Terminate from the polling thread reaches the rigid solver in use; no later group starts and the run ends
// with valid results and crTerminated.
TEST_F(DriverThreads, TerminateFromThePollingThreadStopsTheGroupInUse) {
  MakeSolver();
  RigidWorksUntil([this] { return Rigid->IsTerminated(); });
  TPoller running(*Solver, 100);
  Solver->Execute();
  running.Finish();
  EXPECT_TRUE(RigidWaited);
  EXPECT_FALSE(running.BadName.load());
  EXPECT_FALSE(running.BadProgress.load());
  EXPECT_TRUE(FE->Solved.empty());
  EXPECT_TRUE(Flexible->Solved.empty());
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
}

// The uniform compressible depth pass runs the soil solver before any plate group: the driver's Terminate
// reaches that soil solve through the stop request it was given.
TEST_F(DriverThreads, TerminateReachesARunningSoilSolve) {
  auto soil = common::Make<TWaitingSoilSolver>();
  soil->Results = Results;
  Flexible = soil;
  Settings->GetCalc()->SetIsOneHcForPlate(true);
  MakeSolver();
  std::thread window([this, soil] {
    if (waitFor([soil] { return soil->Entered.load(); }, [](int32_t) {})) Solver->Terminate();
  });
  Solver->Execute();
  window.join();
  EXPECT_TRUE(soil->SawStop);
  EXPECT_TRUE(Rigid->Solved.empty());
  EXPECT_TRUE(Results->GetIsValid());
  EXPECT_EQ(Results->GetCalcResult(), crTerminated);
}

}  // namespace
