// Stop and progress of long algorithms (the mesher, the worker pool, the solvers). An algorithm is handed a
// TRunControl and asks it between its steps whether to stop and how far it has come; the caller decides what a
// stop means and what the progress shows. Nothing here is global.
#pragma once

#include <atomic>
#include <functional>

namespace common {

// The one question a long algorithm asks between its steps: "stop now?". It may be asked on a worker thread
// while another thread asks for the stop.
class TStopQuery {
 public:
  virtual ~TStopQuery() = default;
  virtual bool IsStopNow() const = 0;
};

// A stop asked for once, from any thread (the window's Terminate), that holds until it is reset.
class TStopFlag final : public TStopQuery {
 public:
  void RequestStop() noexcept { FIsStop.store(true, std::memory_order_relaxed); }
  void Reset() noexcept { FIsStop.store(false, std::memory_order_relaxed); }
  bool IsStopNow() const noexcept override { return FIsStop.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> FIsStop{false};
};

// Called with the share of the work done, from 0 to 1, on the algorithm's thread.
using TProgressFunc = std::function<void(double Fraction)>;

// What a long algorithm takes: both parts optional. No stop query means never stop; no progress function means
// nobody listens.
struct TRunControl {
  const TStopQuery* Stop = nullptr;
  TProgressFunc Progress;

  bool IsStopNow() const { return Stop && Stop->IsStopNow(); }
  // Passes Fraction on clamped to [0, 1] (NaN as 0).
  void ReportProgress(double Fraction) const;
};

}  // namespace common
