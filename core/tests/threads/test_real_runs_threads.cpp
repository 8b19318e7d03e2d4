// The driver with the real stages on small synthetic rafts, run on a worker thread of its own with four pool
// workers while this thread polls it, as the program's progress dialog does. Under ThreadSanitizer (test.sh)
// this catches a race in whatever the pool's threads read lazily: the boreholes' weight records, the borehole
// data's triangulation, the jet fields' derived data.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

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

INSTANTIATE_TEST_SUITE_P(Variants, RealRunThreads,
                         ::testing::Values(TSyntheticVariant::FE, TSyntheticVariant::JETCF, TSyntheticVariant::P200),
                         [](const ::testing::TestParamInfo<TSyntheticVariant>& Info) {
                           return std::string(bench::SyntheticVariantName(Info.param));
                         });

}  // namespace
}  // namespace core::test
