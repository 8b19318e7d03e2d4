// Tests that start threads; test.sh runs them under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Common.BlockPool.h"

using namespace common;

// Four threads take blocks from one pool and free their neighbour's, as objects made on one thread die on another.
// Every block keeps what its owner wrote until it is freed, and the slabs go back at the end but the last.
TEST(BlockPoolThreads, BlocksTakenAndFreedOnDifferentThreadsNeverOverlap) {
  constexpr int32_t kThreads = 4, kRounds = 20, kPerRound = 3000;
  TBlockPool pool(48);
  std::mutex handOver;
  std::vector<std::vector<uint64_t*>> given(kThreads);  // blocks a thread leaves for its neighbour to free
  std::vector<int32_t> broken(kThreads, 0);
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int32_t round = 0; round < kRounds; ++round) {
        std::vector<uint64_t*> mine;
        for (int32_t i = 0; i < kPerRound; ++i) {
          auto* block = static_cast<uint64_t*>(pool.Allocate());
          for (int32_t w = 0; w < 6; ++w) block[w] = uint64_t(t) << 40 | uint64_t(round) << 20 | uint64_t(i);
          mine.push_back(block);
        }
        for (int32_t i = 0; i < kPerRound; ++i)
          for (int32_t w = 0; w < 6; ++w)
            if (mine[size_t(i)][w] != (uint64_t(t) << 40 | uint64_t(round) << 20 | uint64_t(i))) ++broken[size_t(t)];
        std::vector<uint64_t*> theirs;
        {
          const std::lock_guard<std::mutex> lock(handOver);
          theirs.swap(given[size_t((t + 1) % kThreads)]);
          given[size_t(t)].insert(given[size_t(t)].end(), mine.begin(), mine.end());
        }
        for (uint64_t* block : theirs) pool.Free(block);
      }
    });
  for (auto& thread : threads) thread.join();
  for (auto& blocks : given)
    for (uint64_t* block : blocks) pool.Free(block);
  for (int32_t t = 0; t < kThreads; ++t) EXPECT_EQ(broken[size_t(t)], 0) << "thread " << t;
  EXPECT_EQ(pool.GetSlabCount(), 1);
}
