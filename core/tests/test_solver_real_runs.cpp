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
#include "RuvoltCore.Solver.Stress.Snapshot.h"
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

// Every ISolverStress call passed on to Inner.
class TForwardedStress : public virtual ISolverStress {
 public:
  TStressRec InitialLoadRec(int32_t A, int32_t P, double Z) override { return Inner()->InitialLoadRec(A, P, Z); }
  double InitialLoad(int32_t A, int32_t P, double Z) override { return Inner()->InitialLoad(A, P, Z); }
  double InitialLoad0(int32_t A, int32_t P) override { return Inner()->InitialLoad0(A, P); }
  TStressRec SigmaZRec(int32_t A, int32_t P, double Z) override { return Inner()->SigmaZRec(A, P, Z); }
  double SigmaZ(int32_t A, int32_t P, double Z) override { return Inner()->SigmaZ(A, P, Z); }
  double SigmaZ0(int32_t A, int32_t P) override { return Inner()->SigmaZ0(A, P); }
  double Weight(int32_t A, int32_t P, double Z) override { return Inner()->Weight(A, P, Z); }

 protected:
  virtual ISolverStress* Inner() = 0;
};

// Counts the nodes that the soil solver begins (one PrepareNode each) and runs OnNode at each; safe from the
// pool's threads.
struct TNodeWatch {
  std::atomic<int64_t> Nodes{0};
  std::function<void(int64_t Node)> OnNode;
};

// A snapshot of the real stress service that tells the watch of every node begun.
class TWatchedSnapshot : public common::TInterfacedObject, public TForwardedStress,
                         public virtual ISolverStressSnapshot {
 public:
  TWatchedSnapshot(IPtr<ISolverStressSnapshot> AInner, TNodeWatch& AWatch)
      : FInner(std::move(AInner)), FWatch(AWatch) {}
  RV_INTERFACES(TInterfacedObject, ISolverStressSnapshot, ISolverStress)

  bool PrepareNodes(const std::vector<TStressNodeDepths>& Nodes, const common::TRunControl& Control) override {
    return FInner->PrepareNodes(Nodes, Control);
  }
  bool PrepareNode(int32_t AreaIndex, int32_t PointIndex, const double* Zs, int32_t Count,
                   const common::TStopQuery* Stop) override {
    const int64_t node = FWatch.Nodes.fetch_add(1) + 1;
    if (FWatch.OnNode) FWatch.OnNode(node);
    return FInner->PrepareNode(AreaIndex, PointIndex, Zs, Count, Stop);
  }
  int64_t GetSigmaTermCount() override { return FInner->GetSigmaTermCount(); }

 protected:
  ISolverStress* Inner() override { return FInner.get(); }

 private:
  IPtr<ISolverStressSnapshot> FInner;
  TNodeWatch& FWatch;
};

// The real vertical stress stage, whose snapshots (the soil solver's way of reading it) are watched.
class TWatchedStress : public common::TInterfacedObject, public TForwardedStress,
                       public virtual ISolverStressSnapshotSource {
 public:
  explicit TWatchedStress(IPtr<TSolverStress> AInner) : FInner(std::move(AInner)) {}
  RV_INTERFACES(TInterfacedObject, ISolverStress, ISolverStressSnapshotSource)

  IPtr<ISolverStressSnapshot> TakeSnapshot() override {
    const IPtr<ISolverStressSnapshot> inner = FInner->TakeSnapshot();
    return inner ? common::Make<TWatchedSnapshot>(inner, Watch) : nullptr;
  }
  // The soil's weight under a node, which the loads stage asks for at every node of a plate area.
  double Weight(int32_t A, int32_t P, double Z) override {
    if (OnWeight) OnWeight();
    return TForwardedStress::Weight(A, P, Z);
  }

  TNodeWatch Watch;
  std::function<void()> OnWeight;

 protected:
  ISolverStress* Inner() override { return FInner.get(); }

 private:
  IPtr<TSolverStress> FInner;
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
    // The setting for new pile nodes off: the finite-element raft still gives its 200 piles nodes of their own,
    // through which alone they act.
    if (Variant == TSyntheticVariant::P200) settings->GetMesh()->SetIsNewNodesForPiles(false);
    const auto model = Project->GetModel();
    const auto calculated = Project->GetCalculatedData();
    Stress = Make<TWatchedStress>(Make<TSolverStress>(model, Results, settings));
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
// the very first soil solve keeps nothing: see below.)
TEST(RealRunStop, StopMidSettlementKeepsValidResults) {
  TWorkers scope(4);
  TRealRun run(TSyntheticVariant::FE);
  const IPtr<IResults> results = run.Results;
  run.Stress->Watch.OnNode = [&run, results](int64_t Node) {
    const int64_t nodes = results->GetArea(0)->GetMesh()->GetPointCount();
    if (Node == nodes + nodes / 2) run.Solver->Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Solver->GetErrorText(), "");
  ASSERT_TRUE(run.Results->GetIsValid());
  EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
  expectValidSettlement(run.Results);
  EXPECT_EQ(run.Results->GetArea(0)->GetSubDataCount(), 1);
}

// A stop while the loads stage weighs the soil under the plate's nodes ends that stage at the next node (it used
// to run to its end): the run ends as a stop before the settlement stage does, and names the loads stage.
TEST(RealRunStop, StopInTheLoadsStageEndsItAtTheNextNode) {
  TWorkers scope(1);
  TRealRun run(TSyntheticVariant::FE);
  int64_t weights = 0;
  run.Stress->OnWeight = [&run, &weights] {
    if (++weights == 1) run.Solver->Terminate();
  };
  run.Run();
  EXPECT_EQ(weights, 1);
  EXPECT_EQ(run.Solver->GetErrorText(), "DoLoads");
  EXPECT_FALSE(run.Results->GetIsValid());
  EXPECT_FALSE(run.Results->HasElement(reLoads));
  EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
}

// The FE and the rigid raft stopped halfway through their very first soil solve: no iteration is complete (half
// the nodes have no settlement), so the run ends as a stop before the settlement stage does: results cleared
// and not valid, crTerminated, and no error of the scheme (no "settlements too large").
TEST(RealRunStop, StopInTheFirstSoilSolveKeepsNothing) {
  for (const TSyntheticVariant variant : {TSyntheticVariant::FE, TSyntheticVariant::RIGID}) {
    SCOPED_TRACE(bench::SyntheticVariantName(variant));
    TWorkers scope(4);
    TRealRun run(variant);
    const IPtr<IResults> results = run.Results;
    run.Stress->Watch.OnNode = [&run, results](int64_t Node) {
      if (Node == results->GetArea(0)->GetMesh()->GetPointCount() / 2) run.Solver->Terminate();
    };
    run.Run();
    EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
    EXPECT_FALSE(run.Results->GetIsValid());
    EXPECT_FALSE(run.Results->HasElement(reSettlement));
    if (const auto events = run.Results->GetEvents()) {
      for (int32_t e = 0; e < events->GetCount(); ++e) {
        EXPECT_NE(events->GetItem(e)->GetEventType(), scetSettlementsTooLarge);
      }
    }
  }
}

// The flexible raft's settlement stage is the soil solve itself: the driver's Terminate, asked from inside the
// solve, is seen by every worker before its next node, so no node is begun after the stop beyond one per worker
// that had passed its check already.
TEST(RealRunStop, TerminateReachesTheRunningSoilSolve) {
  constexpr int32_t Workers = 4;
  constexpr int64_t StopNode = 20;
  TWorkers scope(Workers);
  int64_t fullNodes = 0;
  {
    TRealRun full(TSyntheticVariant::FLEX);
    full.Run();
    fullNodes = full.Stress->Watch.Nodes.load();
  }
  TRealRun run(TSyntheticVariant::FLEX);
  run.Stress->Watch.OnNode = [&run](int64_t Node) {
    if (Node == StopNode) run.Solver->Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Results->GetCalcResult(), crTerminated);
  EXPECT_TRUE(run.Results->GetIsValid());
  EXPECT_GT(fullNodes, 100);
  EXPECT_LE(run.Stress->Watch.Nodes.load() - StopNode, Workers);
}

// The stages one at a time, in their order, leave the same results as a whole run (all but the first line:
// validity and outcome are the run's own, and so are the notices it says at its end).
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
  // What a whole run says at its end of its valid results (the mesh's notices) is its own too.
  if (const auto events = whole.Results->GetEvents())
    for (const auto& event : events->ToArray())
      if (event->GetEventClass() == scecHint) events->Remove(event);
  const auto afterFirstLine = [](const std::string& Text) { return Text.substr(Text.find('\n') + 1); };
  EXPECT_EQ(FirstDumpDifference(afterFirstLine(DumpResults(whole.Results)), afterFirstLine(DumpResults(staged.Results))),
            "");
}

}  // namespace
}  // namespace core::test
