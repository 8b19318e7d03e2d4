// The worker pool of the calculation: a fixed set of threads that run a parallel-for over index chunks.
//
// Loops on the pool go over independent items (mesh nodes, depths) and write only their own outputs; a sum is
// never split between threads, so every thread count gives the same bits. The number of threads is one
// process-wide setting of each module's copy of this library (default: the hardware's), never stored in a
// project.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Common.Stop.h"

namespace common {

// The body of a parallel-for: one chunk [Begin, End) of the index range, on any thread of the pool.
using TParallelForBody = std::function<void(int32_t Begin, int32_t End)>;

class TWorkerPool {
 public:
  // ThreadCount threads take part in a loop: the caller and ThreadCount - 1 workers (at least one in all).
  explicit TWorkerPool(int32_t ThreadCount);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int32_t GetThreadCount() const { return int32_t(FWorkers.size()) + 1; }

  // Runs Body over [0, Count) in chunks of 16 to 64 indices, asking Control for a stop before every chunk.
  // Returns False when a stop left chunks undone. The first exception of a body ends the loop (chunks already
  // started finish) and is raised again here. A loop started from inside a body runs on the calling thread.
  // Loops from several threads take turns. Chunk > 0 sets the chunk size instead: for items that each take
  // long, where a last chunk of many would leave the other threads waiting.
  bool ParallelFor(int32_t Count, const TParallelForBody& Body, const TRunControl& Control = {}, int32_t Chunk = 0);

  // The chunk size for Count indices on this pool: about four chunks per thread, within 16..64.
  int32_t ChunkSizeFor(int32_t Count) const;

 private:
  void WorkerLoop();
  // Takes chunks until none is left, a stop is asked or a body failed.
  void RunChunks();

  std::vector<std::thread> FWorkers;
  std::mutex FRunLock;  // one loop at a time
  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FDone;
  uint64_t FGeneration = 0;
  bool FIsQuit = false;
  // The loop in progress; read by the workers between FWake and the end of RunChunks.
  const TParallelForBody* FBody = nullptr;
  const TRunControl* FControl = nullptr;
  int32_t FCount = 0;
  int32_t FChunk = 1;
  int32_t FNext = 0;  // next index to hand out, under FLock
  int32_t FBusy = 0;  // workers still inside the loop, under FLock
  bool FIsStopped = false;
  std::exception_ptr FError;
};

// The process-wide worker count of this module (>= 1); 0 or less given to SetWorkerCount restores the default,
// the hardware's thread count.
int32_t GetWorkerCount();
void SetWorkerCount(int32_t Count);

// The shared pool with the present worker count; a changed count gives a new pool at the next call, while
// holders of the old one may finish with it.
std::shared_ptr<TWorkerPool> GetSharedWorkerPool();

}  // namespace common
