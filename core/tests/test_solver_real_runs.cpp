// The driver with the real stages on small rafts of the benchmark builder: every plate type and both jet
// methods end valid, the canonical results text is the same bit for bit on a second run and with one or four
// worker threads, and a stop inside the settlement stage ends with valid results and crTerminated.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>

#include "Common.WorkerPool.h"
#include "RuvoltCore.Results.Dump.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.Stress.h"
#include "RuvoltCore.Solver.h"
#include "SyntheticProject.h"

namespace core::test {
namespace {

using bench::TSyntheticSize;
using bench::TSyntheticVariant;
using common::IPtr;
using common::Make;
using common::Supports;

// A coarse mesh keeps the sanitizer build quick: under two hundred nodes on the 60 × 40 m raft.
constexpr double CoarseSideSize = 8.0;

constexpr TSyntheticVariant Variants[] = {TSyntheticVariant::FE, TSyntheticVariant::RIGID, TSyntheticVariant::FLEX,
                                          TSyntheticVariant::P200, TSyntheticVariant::JETCF};

// Sets the worker count for one scope and restores the default after it.
struct TWorkers {
  explicit TWorkers(int32_t Count) { common::SetWorkerCount(Count); }
  ~TWorkers() { common::SetWorkerCount(0); }
};

// The real vertical stress stage, counting the calls that begin a node's walk (SigmaZ0) once the settlement
// stage has begun, and running OnNode at each of them. Safe from the pool's threads.
class TWatchedStress : public common::TInterfacedObject, public virtual ISolverStress {
 public:
  TWatchedStress(IPtr<ISolverStress> AInner, IPtr<IInnerResults> AResults)
      : FInner(std::move(AInner)), FResults(std::move(AResults)) {}
  RV_INTERFACES(TInterfacedObject, ISolverStress)

  TStressRec InitialLoadRec(int32_t A, int32_t P, double Z) override { return FInner->InitialLoadRec(A, P, Z); }
  double InitialLoad(int32_t A, int32_t P, double Z) override { return FInner->InitialLoad(A, P, Z); }
  double InitialLoad0(int32_t A, int32_t P) override { return FInner->InitialLoad0(A, P); }
  TStressRec SigmaZRec(int32_t A, int32_t P, double Z) override { return FInner->SigmaZRec(A, P, Z); }
  double SigmaZ(int32_t A, int32_t P, double Z) override { return FInner->SigmaZ(A, P, Z); }
  double SigmaZ0(int32_t A, int32_t P) override {
    // The piles stage is the last before the settlement; its member is set on the driver's thread before the
    // settlement stage hands any node to the pool.
    if (FResults->HasElement(rePiles)) {
      const int64_t n = SettlementCalls.fetch_add(1) + 1;
      if (OnNode) OnNode(n);
    }
    return FInner->SigmaZ0(A, P);
  }
  double Weight(int32_t A, int32_t P, double Z) override { return FInner->Weight(A, P, Z); }

  std::atomic<int64_t> SettlementCalls{0};
  std::function<void(int64_t Call)> OnNode;

 private:
  IPtr<ISolverStress> FInner;
  IPtr<IInnerResults> FResults;
};

// A synthetic raft on the coarse mesh with a driver of its own, built on the project's model and results.
struct TRealRun {
  IPtr<IRuvoltProjectExt> Project;
  IPtr<IInnerResults> Results;
  IPtr<TWatchedStress> Stress;
  IPtr<TSolver> Solver;

  explicit TRealRun(TSyntheticVariant Variant)
      : Project(bench::MakeSyntheticProject(TSyntheticSize::B1k, Variant)),
        Results(Supports<IInnerResults>(Project->GetResults())) {
    const auto settings = Project->GetSettings();
    settings->GetMesh()->SetSideSize(CoarseSideSize);
    // At this size new nodes at the 200 piles would crowd the mesh; the piles take the nearest nodes.
    if (Variant == TSyntheticVariant::P200) settings->GetMesh()->SetIsNewNodesForPiles(false);
    const auto model = Project->GetModel();
    const auto calculated = Project->GetCalculatedData();
    Stress = Make<TWatchedStress>(Make<TSolverStress>(model, Results, settings), Results);
    Solver = Make<TSolver>(model, Results, settings, calculated,
                           TSolver::MakeParts(model, Results, settings, calculated, Stress));
  }
  // The program's order: the check on the window's thread, then the run.
  void Run() {
    Solver->Check();
    Solver->Execute();
  }
};

// Valid results: every node of the raft's area settled by a finite amount, the largest of the order of
// centimetres (the loads are about 200 kPa on soils of 5 to 120 MPa).
void expectValidSettlement(const IPtr<IResults>& Results) {
  ASSERT_EQ(Results->GetPlateCount(), 1);
  int32_t plateAreas = 0;
  for (int32_t a = 0; a < Results->GetAreaCount(); ++a) {
    const auto area = Results->GetArea(a);
    ASSERT_TRUE(area);
    if (area->GetGeometry()->GetPlateIndex() != 0) continue;
    ++plateAreas;
    const auto data = area->GetData();
    ASSERT_EQ(data->GetNodeCount(), area->GetMesh()->GetPointCount());
    double largest = 0;
    for (int32_t i = 0; i < data->GetNodeCount(); ++i) {
      ASSERT_TRUE(std::isfinite(data->GetSp(i))) << "node " << i;
      largest = std::fmax(largest, std::fabs(data->GetSp(i)));
    }
    EXPECT_GT(largest, 0.005);
    EXPECT_LT(largest, 1.0);
  }
  EXPECT_EQ(plateAreas, 1);
}

struct RealRuns : ::testing::TestWithParam<TSyntheticVariant> {};

TEST_P(RealRuns, EndValidAndTheSameWithOneOrFourThreads) {
  std::string dumps[3];
  const int32_t workers[3] = {1, 4, 4};
  for (int32_t k = 0; k < 3; ++k) {
    TWorkers scope(workers[k]);
    TRealRun run(GetParam());
    run.Run();
    ASSERT_EQ(run.Solver->GetErrorText(), "");
    ASSERT_TRUE(run.Results->GetIsValid());
    EXPECT_EQ(run.Results->GetCalcResult(), crValid);
    if (k == 0) expectValidSettlement(run.Results);
    dumps[k] = DumpResults(run.Results);
  }
  EXPECT_EQ(FirstDumpDifference(dumps[0], dumps[1]), "") << "one against four threads";
  EXPECT_EQ(FirstDumpDifference(dumps[1], dumps[2]), "") << "two runs with four threads";
}

INSTANTIATE_TEST_SUITE_P(Variants, RealRuns, ::testing::ValuesIn(Variants),
                         [](const ::testing::TestParamInfo<TSyntheticVariant>& Info) {
                           return std::string(bench::SyntheticVariantName(Info.param));
                         });

// The FE raft stopped halfway through the second soil solve of its settlement stage: the plate solver keeps its
// first iteration, the fields and the check still run, and the results are valid with crTerminated. (A stop in
// the very first soil solve leaves nodes without a bed coefficient, and the check then rejects the run.)
TEST(RealRunStop, StopMidSettlementKeepsValidResults) {
  TWorkers scope(4);
  TRealRun run(TSyntheticVariant::FE);
  const IPtr<IResults> results = run.Results;
  run.Stress->OnNode = [&run, results](int64_t Call) {
    const int64_t nodes = results->GetArea(0)->GetMesh()->GetPointCount();
    if (Call == nodes + nodes / 2) run.Solver->Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Solver->GetErrorText(), "");
  ASSERT_TRUE(run.Results->GetIsValid());
  EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
  expectValidSettlement(run.Results);
  EXPECT_EQ(run.Results->GetArea(0)->GetSubDataCount(), 1);
}

// The flexible raft's settlement stage is the soil solve itself: the driver's Terminate, asked from inside the
// solve, is seen by every worker before its next node, so only the nodes already begun are finished (a node
// begins its walk with at most two SigmaZ0 calls).
TEST(RealRunStop, TerminateReachesTheRunningSoilSolve) {
  constexpr int32_t Workers = 4;
  constexpr int64_t StopCall = 20;
  TWorkers scope(Workers);
  int64_t fullCalls = 0;
  {
    TRealRun full(TSyntheticVariant::FLEX);
    full.Run();
    fullCalls = full.Stress->SettlementCalls.load();
  }
  TRealRun run(TSyntheticVariant::FLEX);
  run.Stress->OnNode = [&run](int64_t Call) {
    if (Call == StopCall) run.Solver->Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
  EXPECT_TRUE(run.Results->GetIsValid());
  EXPECT_GT(fullCalls, 100);
  EXPECT_LE(run.Stress->SettlementCalls.load() - StopCall, 2 * Workers);
}

// The stages one at a time, in their order, leave the same results as a whole run (all but the first line:
// validity and outcome are the run's own).
TEST(RealRunStages, OneStageAtATimeEqualsAWholeRun) {
  TWorkers scope(4);
  TRealRun whole(TSyntheticVariant::FE), staged(TSyntheticVariant::FE);
  whole.Run();
  staged.Solver->Check();
  for (const TResultsElement member : {reRoundValues, reGeometry, reMesh, rePlates, reBoundaryConditions, reJet,
                                       reGeology, reLoads, rePiles, reSettlement, reFields}) {
    EXPECT_TRUE(staged.Solver->RunOneStage(member)) << member;
    // Rounding is off in these projects, and the rounding stage then records nothing.
    EXPECT_EQ(staged.Results->HasElement(member), member != reRoundValues) << member;
    EXPECT_FALSE(staged.Solver->GetIsRunning());
  }
  // A done stage is skipped.
  EXPECT_TRUE(staged.Solver->RunOneStage(reGeology));
  const auto afterFirstLine = [](const std::string& Text) { return Text.substr(Text.find('\n') + 1); };
  EXPECT_EQ(FirstDumpDifference(afterFirstLine(DumpResults(whole.Results)), afterFirstLine(DumpResults(staged.Results))),
            "");
}

}  // namespace
}  // namespace core::test
