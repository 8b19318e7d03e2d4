// Tests that start threads; test.sh runs them under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "Common.Interfaces.h"
#include "Common.Stop.h"

using namespace common;

namespace {

struct IValue : virtual IInterface {
  static constexpr TGUID IID = guid("{5B0E7C21-3A94-4D6F-8E12-7C4A9D3B6F05}");
  virtual int32_t Value() = 0;
};

std::atomic<int32_t> gDestroyed{0};

class TValue : public TInterfacedObject, public virtual IValue {
 public:
  explicit TValue(int32_t AValue) : FValue(AValue) {}
  ~TValue() override {
    FValue = -1;
    gDestroyed.fetch_add(1, std::memory_order_relaxed);
  }
  RV_INTERFACES(TInterfacedObject, IValue)
  int32_t Value() override { return FValue; }

 private:
  int32_t FValue;
};

// Waits for a round number another thread publishes: busy at first, so that the threads meet closely, then
// giving the core up, so that a loaded machine still lets the other thread run.
void waitFor(const std::atomic<int32_t>& counter, int32_t value) {
  for (int32_t polls = 0; counter.load(std::memory_order_acquire) < value; ++polls)
    if (polls > 100000) std::this_thread::yield();
}

// Busy for a while, so that the two threads meet at varying points.
void spin(int32_t count) {
  std::atomic<int32_t> i{0};
  while (i.load(std::memory_order_relaxed) < count) i.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Each round one thread drops the last reference while the other locks a weak reference to the object. Lock must
// either give a living object, which then dies with that reference, or nothing: never revive a dying one.
TEST(WeakRefThreads, LockRacingTheLastReleaseNeverRevivesADyingObject) {
  constexpr int32_t kRounds = 3000;
  gDestroyed = 0;
  TWeakRef<IValue> weak;           // written by the main thread before a round starts, read by the other
  std::atomic<int32_t> started{0};  // rounds begun by the main thread
  std::atomic<int32_t> finished{0};  // rounds finished by the locking thread
  std::atomic<int32_t> won{0}, wrong{0};
  std::thread locker([&] {
    for (int32_t r = 1; r <= kRounds; ++r) {
      waitFor(started, r);
      spin((r * 7) % 128);
      if (IPtr<IValue> p = weak.Lock()) {
        won.fetch_add(1, std::memory_order_relaxed);
        if (p->Value() != r) wrong.fetch_add(1, std::memory_order_relaxed);
      }
      finished.store(r, std::memory_order_release);
    }
  });
  for (int32_t r = 1; r <= kRounds; ++r) {
    IPtr<IValue> obj = Make<TValue>(r);
    weak = TWeakRef<IValue>(obj);
    started.store(r, std::memory_order_release);
    spin(r % 128);
    obj.reset();
    waitFor(finished, r);
  }
  locker.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(gDestroyed.load(), kRounds);  // every object died exactly once
  EXPECT_FALSE(weak.IsAlive());
  EXPECT_FALSE(weak.Lock());
  RecordProperty("LockWon", won.load());
}

TEST(StopThreads, StopAskedOnAnotherThreadIsSeenByTheWorker) {
  TStopFlag flag;
  const TRunControl control{&flag, {}};
  std::atomic<bool> running{false};
  std::thread worker([&] {
    running.store(true, std::memory_order_release);
    while (!control.IsStopNow()) std::this_thread::yield();
  });
  while (!running.load(std::memory_order_acquire)) std::this_thread::yield();
  flag.RequestStop();
  worker.join();
  EXPECT_TRUE(control.IsStopNow());
  flag.Reset();
  EXPECT_FALSE(control.IsStopNow());
}
