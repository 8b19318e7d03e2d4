// The vertical soil stress on the synthetic rafts. BM_StressKernel: the snapshot's depth pass for 64 nodes of
// the B10k raft over their level lists (64 levels, 0.2 m apart) on 1, 2, 4 and 8 threads, with the time per kernel term per core, the
// efficiency T1/(p·Tp) and, single-threaded, the ratio to a bare vectorised loop of as many terms (one square
// root and one division each) timed in the same run. BM_StressIdentityB1k: the snapshot against the reference
// path at every node of the B1k raft and its neighbour (mismatches must be 0).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BareKernel.h"
#include "Common.WorkerPool.h"
#include "RuvoltCore.Solver.Stress.h"
#include "SyntheticProject.h"

namespace {

using namespace core;
using common::IPtr;
using common::Supports;

// The levels of a node as the summation asks them first: every 0.2 m from the raft's level, 60 rows.
std::vector<double> gridLevels(int32_t Count) {
  std::vector<double> zs;
  double h = 0;
  for (int32_t k = 0; k < Count; ++k, h += 0.2) zs.push_back(bench::SyntheticRaftZ - h);
  return zs;
}

// Levels per item: 64 nodes make four chunks of the pool, too few for eight threads, so each node's list is cut
// in two (RV_SLICE sets another cut).
const size_t kSlice = std::getenv("RV_SLICE") ? size_t(std::atoi(std::getenv("RV_SLICE"))) : 32;

struct TStressCase {
  IPtr<IRuvoltProjectExt> Project;
  IPtr<TSolverStress> Stress;
  std::vector<TStressNodeDepths> Items;  // 64 nodes, each cut into slices of 8 levels
};

TStressCase& kernelCase() {
  static TStressCase c = [] {
    TStressCase r;
    r.Project = bench::MakeSyntheticProject(bench::TSyntheticSize::B10k, bench::TSyntheticVariant::FE);
    bench::RunPreprocess(r.Project);
    bench::FillSyntheticStressInputs(r.Project);
    r.Stress = common::Make<TSolverStress>(r.Project->GetModel(), r.Project->GetResults(), r.Project->GetSettings());
    const IPtr<IResults> results = r.Project->GetResults();
    const int32_t count = results->GetArea(0)->GetMesh()->GetPointCount();
    const std::vector<double> zs = gridLevels(64);
    for (int32_t n = 0; n < 64; ++n)
      for (size_t s = 0; s < zs.size(); s += kSlice)
        r.Items.push_back({0, int32_t(int64_t(n) * count / 64),
                           std::vector<double>(zs.begin() + long(s), zs.begin() + long(s + kSlice))});
    return r;
  }();
  return c;
}

double singleThreadNsPerTerm = 0;

void BM_StressKernel(benchmark::State& State) {
  const auto threads = int32_t(State.range(0));
  common::SetWorkerCount(threads);
  TStressCase& c = kernelCase();
  // The initial load is kept across snapshots: warm it, so that the loop times the load stress alone.
  c.Stress->TakeSnapshot()->PrepareNodes(c.Items, {});
  int64_t terms = 0;
  double seconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const IPtr<ISolverStressSnapshot> snapshot = c.Stress->TakeSnapshot();
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    snapshot->PrepareNodes(c.Items, {});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    terms += snapshot->GetSigmaTermCount();
  }
  const double nsPerTermPerCore = seconds * 1e9 * threads / double(terms);
  State.counters["terms"] = double(terms) / double(State.iterations());
  State.counters["ns_per_term_core"] = nsPerTermPerCore;
  if (threads == 1) {
    singleThreadNsPerTerm = nsPerTermPerCore;
    const double bare = bench::BareNsPerTerm(terms);
    State.counters["bare_ns_per_term"] = bare;
    State.counters["ratio_to_bare"] = nsPerTermPerCore / bare;
  }
  if (singleThreadNsPerTerm > 0) State.counters["efficiency"] = singleThreadNsPerTerm / nsPerTermPerCore;
  State.counters["lanes"] = TSolverStressSnapshot::GetLanesInUse() == slAVX512 ? 8
                            : TSolverStressSnapshot::GetLanesInUse() == slAVX2 ? 4 : 2;
  common::SetWorkerCount(0);
}

void BM_StressIdentityB1k(benchmark::State& State) {
  const IPtr<IRuvoltProjectExt> project =
      bench::MakeSyntheticProject(bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
  bench::RunPreprocess(project);
  bench::FillSyntheticStressInputs(project);
  const auto stress = common::Make<TSolverStress>(project->GetModel(), project->GetResults(), project->GetSettings());
  const IPtr<IResults> results = project->GetResults();
  const std::vector<double> zs = gridLevels(12);
  int64_t mismatches = 0, compared = 0;
  for (auto _ : State) {
    const IPtr<ISolverStressSnapshot> snapshot = stress->TakeSnapshot();
    std::vector<TStressNodeDepths> nodes;
    for (int32_t a = 0; a < results->GetAreaCount(); ++a)
      for (int32_t j = 0; j < results->GetArea(a)->GetMesh()->GetPointCount(); ++j) nodes.push_back({a, j, zs});
    snapshot->PrepareNodes(nodes, {});
    for (const auto& node : nodes)
      for (double z : zs) {
        const TStressRec fast = snapshot->SigmaZRec(node.AreaIndex, node.PointIndex, z);
        const TStressRec slow = stress->SigmaZRec(node.AreaIndex, node.PointIndex, z);
        const TStressRec fastInit = snapshot->InitialLoadRec(node.AreaIndex, node.PointIndex, z);
        const TStressRec slowInit = stress->InitialLoadRec(node.AreaIndex, node.PointIndex, z);
        for (auto [a, b] : {std::pair{fast.SigmaMain, slow.SigmaMain}, {fast.SigmaAdd, slow.SigmaAdd},
                            {fastInit.SigmaMain, slowInit.SigmaMain}, {fastInit.SigmaAdd, slowInit.SigmaAdd}}) {
          mismatches += std::bit_cast<uint64_t>(a) != std::bit_cast<uint64_t>(b);
          ++compared;
        }
      }
  }
  State.counters["compared"] = double(compared);
  State.counters["mismatches"] = double(mismatches);
  if (mismatches != 0) State.SkipWithError("the snapshot differs from the reference");
}

}  // namespace

BENCHMARK(BM_StressIdentityB1k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressKernel)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
