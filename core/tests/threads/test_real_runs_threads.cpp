// The driver with the real stages on small synthetic rafts, run on a worker thread of its own with four pool
// workers while this thread polls it, as the program's progress dialog does. Under ThreadSanitizer (test.sh)
// this catches a race in whatever the pool's threads read lazily: the boreholes' weight records, the borehole
// data's triangulation, the jet fields' derived data.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Common.WorkerPool.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticProject.h"

namespace core::test {
namespace {

using bench::TSyntheticSize;
using bench::TSyntheticVariant;
using common::IPtr;
using common::Make;
using common::Supports;

struct TWorkers {
  explicit TWorkers(int32_t Count) { common::SetWorkerCount(Count); }
  ~TWorkers() { common::SetWorkerCount(0); }
};

struct RealRunThreads : ::testing::TestWithParam<TSyntheticVariant> {};

TEST_P(RealRunThreads, EndValidWhilePolled) {
  TWorkers scope(4);
  const IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(TSyntheticSize::B1k, GetParam());
  const auto settings = project->GetSettings();
  // A coarse mesh keeps the run short under the sanitizer: under two hundred nodes on the 60 × 40 m raft.
  settings->GetMesh()->SetSideSize(8.0);
  if (GetParam() == TSyntheticVariant::P200) settings->GetMesh()->SetIsNewNodesForPiles(false);
  const IPtr<IInnerResults> results = Supports<IInnerResults>(project->GetResults());
  const auto solver = Make<TSolver>(project->GetModel(), results, settings, project->GetCalculatedData());
  solver->Check();
  std::atomic<bool> isDone{false};
  std::thread worker([&] {
    solver->Execute();
    isDone = true;
  });
  int64_t polls = 0;
  while (!isDone) {
    EXPECT_FALSE(solver->GetName().empty());
    const double p = solver->GetProgress();
    EXPECT_TRUE(std::isnan(p) || (p >= 0 && p <= 1)) << p;
    solver->GetIsRunning();
    ++polls;
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_GT(polls, 0);
  ASSERT_EQ(solver->GetErrorText(), "");
  EXPECT_TRUE(results->GetIsValid());
  EXPECT_EQ(results->GetCalcResult(), crValid);
}

// A raft of a few hundred nodes: its first soil solve takes seconds here. While it runs, the progress rises
// with the nodes done and the step text names the plate, the iteration and the share of nodes done.
TEST(SoilSolveProgress, RisesDuringTheFirstSoilSolveOfALargePlate) {
  TWorkers scope(2);
  const IPtr<IRuvoltProjectExt> project = bench::MakeSyntheticProject(TSyntheticSize::B1k, TSyntheticVariant::FE);
  // A few hundred nodes: still seconds for the first soil solve under the sanitizers, minutes less for the test.
  project->GetSettings()->GetMesh()->SetSideSize(4.0);
  const IPtr<IInnerResults> results = Supports<IInnerResults>(project->GetResults());
  const auto solver = Make<TSolver>(project->GetModel(), results, project->GetSettings(), project->GetCalculatedData());
  solver->Check();
  std::atomic<bool> isDone{false};
  std::thread worker([&] {
    solver->Execute();
    isDone = true;
  });
  std::vector<double> seen;  // the progress figures shown during the first soil solve, as they changed
  std::string text;
  while (!isDone) {
    // The figure first: a text that still names the first soil solve then vouches for it.
    const double p = solver->GetProgress();
    const std::string name = solver->GetName();
    if (name.find("итерация: 0") != std::string::npos && name.find(", грунт: ") != std::string::npos && p > 0 &&
        (seen.empty() || p != seen.back())) {
      seen.push_back(p);
      text = name;
    }
    std::this_thread::yield();
  }
  worker.join();
  ASSERT_EQ(solver->GetErrorText(), "");
  ASSERT_GE(seen.size(), 3u) << "the progress stood still during the first soil solve";
  // The figure and the text are read one after the other: the last figure may already be that of the next step
  // while the text still names the soil solve, so it is left out.
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
  EXPECT_NE(text.find("Плита «"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Variants, RealRunThreads,
                         ::testing::Values(TSyntheticVariant::FE, TSyntheticVariant::JETCF, TSyntheticVariant::P200),
                         [](const ::testing::TestParamInfo<TSyntheticVariant>& Info) {
                           return std::string(bench::SyntheticVariantName(Info.param));
                         });

}  // namespace
}  // namespace core::test
