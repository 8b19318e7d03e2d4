// The worker pool: every index once, the same results at every thread count, stop, exceptions, nested loops
// and the process-wide worker count. test.sh runs these under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Common.WorkerPool.h"

using namespace common;

namespace {

TEST(WorkerPool, EveryIndexRunsOnceInChunksOf16To64) {
  for (int32_t threads : {1, 2, 4, 8})
    for (int32_t count : {0, 1, 15, 16, 17, 100, 1000, 100000}) {
      TWorkerPool pool(threads);
      std::vector<std::atomic<int32_t>> hits(static_cast<size_t>(count));
      std::atomic<int32_t> badChunks{0};
      const bool done = pool.ParallelFor(count, [&](int32_t begin, int32_t end) {
        if (end - begin > 64 || (end - begin < 16 && end != count)) badChunks++;
        for (int32_t i = begin; i < end; ++i) hits[size_t(i)]++;
      });
      EXPECT_TRUE(done);
      EXPECT_EQ(badChunks.load(), 0) << threads << " threads, " << count;
      for (int32_t i = 0; i < count; ++i) ASSERT_EQ(hits[size_t(i)].load(), 1) << threads << " threads, index " << i;
    }
}

TEST(WorkerPool, PerIndexResultsAreTheSameBitsAtEveryThreadCount) {
  const int32_t count = 5000;
  const auto compute = [](int32_t threads) {
    TWorkerPool pool(threads);
    std::vector<double> out(count);
    pool.ParallelFor(count, [&](int32_t begin, int32_t end) {
      for (int32_t i = begin; i < end; ++i) {
        double s = 0;
        for (int32_t k = 1; k <= 200; ++k) s += std::sqrt(double(i) + k) / (k * k + 0.5);
        out[size_t(i)] = s;
      }
    });
    return out;
  };
  const std::vector<double> one = compute(1);
  for (int32_t threads : {2, 4, 8}) {
    const std::vector<double> many = compute(threads);
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(many[size_t(i)], one[size_t(i)]) << threads << " threads";
  }
}

TEST(WorkerPool, StopLeavesTheRestUndoneAndReportsIt) {
  TWorkerPool pool(4);
  TStopFlag stop;
  TRunControl control;
  control.Stop = &stop;
  std::atomic<int32_t> chunks{0};
  // The third chunk asks for the stop; the chunks started after it wait until the stop is there, so a thread
  // preempted between its count and its request cannot let the others run the whole loop meanwhile.
  const bool done = pool.ParallelFor(100000, [&](int32_t, int32_t) {
    if (++chunks == 3)
      stop.RequestStop();
    else
      while (chunks.load() > 3 && !stop.IsStopNow()) std::this_thread::yield();
  }, control);
  EXPECT_FALSE(done);
  EXPECT_LT(chunks.load(), 100000 / 64);
  // A stop asked before the loop runs nothing.
  std::atomic<int32_t> after{0};
  EXPECT_FALSE(pool.ParallelFor(1000, [&](int32_t, int32_t) { after++; }, control));
  EXPECT_EQ(after.load(), 0);
  // The pool serves the next loop.
  stop.Reset();
  EXPECT_TRUE(pool.ParallelFor(1000, [&](int32_t, int32_t) { after++; }, control));
  EXPECT_GT(after.load(), 0);
}

TEST(WorkerPool, AnExceptionOfABodyReachesTheCaller) {
  TWorkerPool pool(4);
  EXPECT_THROW(pool.ParallelFor(10000, [](int32_t begin, int32_t end) {
    if (begin <= 5000 && 5000 < end) throw std::runtime_error("bad node");
  }), std::runtime_error);
  std::atomic<int32_t> sum{0};
  EXPECT_TRUE(pool.ParallelFor(100, [&](int32_t begin, int32_t end) { sum += end - begin; }));
  EXPECT_EQ(sum.load(), 100);
}

TEST(WorkerPool, NestedLoopsAndLoopsFromSeveralThreadsFinish) {
  TWorkerPool pool(4);
  std::atomic<int64_t> total{0};
  pool.ParallelFor(200, [&](int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i)
      pool.ParallelFor(50, [&](int32_t b, int32_t e) { total += e - b; });
  });
  EXPECT_EQ(total.load(), 200 * 50);

  total = 0;
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t)
    callers.emplace_back([&] { pool.ParallelFor(3000, [&](int32_t b, int32_t e) { total += e - b; }); });
  for (std::thread& c : callers) c.join();
  EXPECT_EQ(total.load(), 3 * 3000);
}

TEST(WorkerPool, TheSharedPoolFollowsTheWorkerCount) {
  const int32_t saved = GetWorkerCount();
  SetWorkerCount(3);
  EXPECT_EQ(GetWorkerCount(), 3);
  const std::shared_ptr<TWorkerPool> pool = GetSharedWorkerPool();
  EXPECT_EQ(pool->GetThreadCount(), 3);
  EXPECT_EQ(GetSharedWorkerPool(), pool);
  SetWorkerCount(2);
  const std::shared_ptr<TWorkerPool> other = GetSharedWorkerPool();
  EXPECT_EQ(other->GetThreadCount(), 2);
  // The old pool still works for its holder.
  std::atomic<int32_t> n{0};
  EXPECT_TRUE(pool->ParallelFor(100, [&](int32_t b, int32_t e) { n += e - b; }));
  EXPECT_EQ(n.load(), 100);
  SetWorkerCount(0);
  EXPECT_GE(GetWorkerCount(), 1);
  SetWorkerCount(1000000);
  EXPECT_LE(GetWorkerCount(), 256);
  SetWorkerCount(saved);
}

}  // namespace
