// A borehole that keeps its layers as records, read and asked for its lists by many threads at once: every thread
// reads the same layers, and the lists are made once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RuvoltCore.Settings.Soil.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core::test {
namespace {

using common::Make;

TEST(BoreholeRecordsThreads, ManyThreadsReadTheRecordsAndAskForTheListsAtOnce) {
  const auto geology =
      Make<TGeology>(nullptr, IPtr<IJetFieldList>(), Make<TSettingsSoil>(nullptr), IPtr<ISettings>());
  geology->GetSettingsSoil()->SetWeightSatType(wstManual);
  const IPtr<ISoil> soil =
      geology->GetSoils()->AddNew("1", "Суглинок", 19000, 20000, 0.7, 0.41, 0.9, 0.25, 0.3, 12e6, 0.3, 100, false);
  constexpr int Threads = 8, Rounds = 50;
  for (int round = 0; round < Rounds; ++round) {
    const IPtr<TBorehole> b = Make<TBorehole>(nullptr, 512345.5, 6123456.5, true);
    for (int i = 0; i < 6; ++i) b->AddSoilLayer(soil, 0.5 + i);
    b->AddWaterLayer({97, 90, 0.5});
    // The weights are built before the threads read them as built.
    const double weight = b->GetWeightByH(2.0);
    // Everyone reads the records first, then asks for the lists, all at once.
    std::atomic<int> ready{0};
    std::vector<const void*> lists(Threads);
    std::vector<double> weights(Threads), averages(Threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
      pool.emplace_back([&, t] {
        weights[size_t(t)] = b->GetWeightByHAsBuilt(2.0) + TBoreholeLayerReader(b).L(5);
        ++ready;
        while (ready.load() < Threads) std::this_thread::yield();
        lists[size_t(t)] = b->GetSoilLayers().get();
        averages[size_t(t)] = b->GetWaterLayers()->GetItem(0)->GetH1() + b->GetSoilLayers()->GetItem(5)->GetL();
      });
    for (std::thread& t : pool) t.join();
    for (int t = 0; t < Threads; ++t) {
      EXPECT_EQ(lists[size_t(t)], lists[0]);
      EXPECT_EQ(averages[size_t(t)], 3 + 5.5);
      EXPECT_EQ(weights[size_t(t)], weight + 5.5);
    }
    EXPECT_EQ(b->GetSoilLayers()->GetCount(), 6);
  }
}

}  // namespace
}  // namespace core::test
