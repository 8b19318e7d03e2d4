/*
 * Runs an index loop on the calling thread and the pool's workers together. ParallelFor publishes
 * the loop's fields under FLock, raises the generation to wake the workers, takes chunks itself
 * and then waits until every worker has reported out. RunChunks hands out ranges from one shared
 * counter, so a faster thread simply takes more of them. A stop or an exception ends the handing
 * out and reaches the caller after that wait.
 */
#include "Common.WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace common {

namespace {

// Set on a thread while it runs chunks of a loop: a loop started there runs serially.
thread_local bool tlsIsInLoop = false;

// More threads than this is a mistake of the caller, not a wish to honour.
constexpr int32_t kMaxWorkerCount = 256;

std::atomic<int32_t>& workerCountSetting() {
  static std::atomic<int32_t> value{0};
  return value;
}

int32_t hardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : int32_t(std::min<unsigned>(n, kMaxWorkerCount));
}

struct TLoopFlag {
  TLoopFlag() { tlsIsInLoop = true; }
  ~TLoopFlag() { tlsIsInLoop = false; }
};

}  // namespace

TWorkerPool::TWorkerPool(int32_t ThreadCount) {
  const int32_t count = std::clamp(ThreadCount, 1, kMaxWorkerCount);
  FWorkers.reserve(size_t(count - 1));
  for (int32_t i = 1; i < count; ++i) FWorkers.emplace_back([this] { WorkerLoop(); });
}

TWorkerPool::~TWorkerPool() {
  {
    // Set under the lock, so a worker between testing its condition and falling asleep cannot miss
    // the wake-up.
    std::lock_guard<std::mutex> lock(FLock);
    FIsQuit = true;
  }
  FWake.notify_all();
  for (std::thread& worker : FWorkers) worker.join();
}

int32_t TWorkerPool::ChunkSizeFor(int32_t Count) const {
  // With 4 threads, 1000 indices give 1000 / 16 = 62 per chunk; 100 indices give 6, raised to 16.
  const int32_t perThread = Count / (4 * GetThreadCount());
  return std::clamp(perThread, 16, 64);
}

bool TWorkerPool::ParallelFor(int32_t Count, const TParallelForBody& Body, const TRunControl& Control,
                              int32_t Chunk) {
  if (Count <= 0) return true;
  const int32_t chunk = Chunk > 0 ? Chunk : ChunkSizeFor(Count);
  // A nested loop must not reach FRunLock: the outer loop holds it and cannot finish before the
  // nested one does.
  if (tlsIsInLoop || FWorkers.empty()) {
    for (int32_t begin = 0; begin < Count; begin += chunk) {
      if (Control.IsStopNow()) return false;
      Body(begin, std::min(begin + chunk, Count));
    }
    return true;
  }
  std::lock_guard<std::mutex> run(FRunLock);
  {
    std::lock_guard<std::mutex> lock(FLock);
    FBody = &Body;
    FControl = &Control;
    FCount = Count;
    FChunk = chunk;
    FNext = 0;
    // Counts every worker, even one that wakes too late to get a chunk. The wait below needs all
    // of them out, because they read Body and Control through pointers into the caller's data.
    FBusy = int32_t(FWorkers.size());
    FIsStopped = false;
    FError = nullptr;
    ++FGeneration;
  }
  FWake.notify_all();
  {
    TLoopFlag flag;
    RunChunks();
  }
  std::exception_ptr error;
  bool isStopped;
  {
    std::unique_lock<std::mutex> lock(FLock);
    FDone.wait(lock, [this] { return FBusy == 0; });
    error = FError;
    FError = nullptr;
    isStopped = FIsStopped;
    FBody = nullptr;
    FControl = nullptr;
  }
  if (error) std::rethrow_exception(error);
  return !isStopped;
}

void TWorkerPool::RunChunks() {
  for (;;) {
    int32_t begin, end;
    {
      std::lock_guard<std::mutex> lock(FLock);
      if (FError || FIsStopped || FNext >= FCount) return;
      // Asked under FLock, so the pool's threads query the stop one at a time; a slow query would
      // hold up the handing out.
      if (FControl->IsStopNow()) {
        FIsStopped = true;
        return;
      }
      begin = FNext;
      end = std::min(begin + FChunk, FCount);
      FNext = end;
    }
    try {
      (*FBody)(begin, end);
    } catch (...) {
      std::lock_guard<std::mutex> lock(FLock);
      if (!FError) FError = std::current_exception();
      return;
    }
  }
}

void TWorkerPool::WorkerLoop() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(FLock);
      // Comparing generations ignores spurious wake-ups, and lets a thread that starts after the
      // first loop was published (1 against 0) still join it and lower FBusy.
      FWake.wait(lock, [&] { return FIsQuit || FGeneration != seen; });
      if (FIsQuit) return;
      seen = FGeneration;
    }
    {
      TLoopFlag flag;
      RunChunks();
    }
    {
      std::lock_guard<std::mutex> lock(FLock);
      if (--FBusy == 0) FDone.notify_all();
    }
  }
}

int32_t GetWorkerCount() {
  const int32_t value = workerCountSetting().load(std::memory_order_relaxed);
  return value > 0 ? value : hardwareThreads();
}

void SetWorkerCount(int32_t Count) {
  workerCountSetting().store(Count > 0 ? std::min(Count, kMaxWorkerCount) : 0, std::memory_order_relaxed);
}

std::shared_ptr<TWorkerPool> GetSharedWorkerPool() {
  static std::mutex lock;
  static std::shared_ptr<TWorkerPool> pool;
  std::lock_guard<std::mutex> guard(lock);
  const int32_t count = GetWorkerCount();
  // The replaced pool's threads are joined when its last holder lets go.
  if (!pool || pool->GetThreadCount() != count) pool = std::make_shared<TWorkerPool>(count);
  return pool;
}

}  // namespace common
