// A pile that keeps its head and layers as records, read and asked for its list and position by many threads at
// once: every thread reads the same values, and the list and the position are made once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RuvoltCore.SourceData.Pile.h"

namespace core::test {
namespace {

using common::Make;

TEST(PileRecordsThreads, ManyThreadsReadTheRecordsAndAskForTheListAndPositionAtOnce) {
  constexpr int Threads = 8, Rounds = 50;
  for (int round = 0; round < Rounds; ++round) {
    const IPtr<TPile> p = Make<TPile>(nullptr, -1, 512345.5, 6123456.5, 101.0, true);
    for (int i = 0; i < 4; ++i) p->AddLayer({0.5 + 0.1 * i, 1e8, 0.5 + i});
    // Everyone reads the records first, then asks for the list and the position, all at once.
    std::atomic<int> ready{0};
    std::vector<const void*> lists(Threads), positions(Threads);
    std::vector<double> read(Threads), asked(Threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
      pool.emplace_back([&, t] {
        read[size_t(t)] = p->GetLength() + p->GetMaxDiameter() + p->GetLayerValues(3).Length + p->GetHead().Z;
        ++ready;
        while (ready.load() < Threads) std::this_thread::yield();
        const IPtr<IPile> pile = p;
        if (t % 2 == 0) {
          positions[size_t(t)] = pile->GetPosition().get();
          lists[size_t(t)] = pile->GetLayerList().get();
        } else {
          lists[size_t(t)] = pile->GetLayerList().get();
          positions[size_t(t)] = pile->GetPosition().get();
        }
        asked[size_t(t)] = pile->GetLength() + pile->GetLayer(3)->GetDiameter() + pile->GetPosition()->GetZ();
      });
    for (std::thread& t : pool) t.join();
    for (int t = 0; t < Threads; ++t) {
      EXPECT_EQ(lists[size_t(t)], lists[0]);
      EXPECT_EQ(positions[size_t(t)], positions[0]);
      EXPECT_EQ(read[size_t(t)], 8.0 + 0.8 + 3.5 + 101.0);
      EXPECT_EQ(asked[size_t(t)], 8.0 + 0.8 + 101.0);
    }
    EXPECT_EQ(p->GetLayerList()->GetCount(), 4);
  }
}

}  // namespace
}  // namespace core::test
