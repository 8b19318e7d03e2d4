// A scripted long task for the worker thread and the progress dialog: its name, progress and line count are set
// by the test, its body runs on the worker, and every cross-thread field is guarded as the real tasks guard theirs.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Common.Interfaces.h"
#include "Unit_ExecutorController.h"

namespace app::test {

class TFakeExecutor : public common::TInterfacedObject, public virtual common::IExecutorController {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IExecutorController)

  using TBody = std::function<void(TFakeExecutor&)>;
  explicit TFakeExecutor(TBody Body, std::atomic<int>* Destroyed = nullptr)
      : FBody(std::move(Body)), FDestroyed(Destroyed) {}

  std::string GetName() override {
    std::lock_guard<std::mutex> lock(FGuard);
    return FName;
  }
  double GetProgress() override { return FProgress.load(); }
  bool GetIsRunning() override { return FRunning.load(); }
  int32_t GetNameMaxLineCount() override { return FMaxLines.load(); }
  void Execute() override {
    FRunning.store(true);
    FBody(*this);
    FRunning.store(false);
  }
  void Terminate() override { TerminateCount.fetch_add(1); }

  void SetName(std::string Value) {
    std::lock_guard<std::mutex> lock(FGuard);
    FName = std::move(Value);
  }
  void SetProgress(double Value) { FProgress.store(Value); }
  void SetMaxLines(int32_t Value) { FMaxLines.store(Value); }

  // Waits on the worker until Condition holds or 10 s have passed; False on the time-out.
  static bool WaitFor(const std::function<bool()>& Condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::atomic<int> TerminateCount{0};
  // Set by the test on the GUI thread to let a blocked body return.
  std::atomic<bool> Released{false};

 protected:
  ~TFakeExecutor() override {
    if (FDestroyed) FDestroyed->fetch_add(1);
  }

 private:
  TBody FBody;
  std::atomic<int>* FDestroyed;
  std::mutex FGuard;
  std::string FName = "Задача";
  std::atomic<double> FProgress{0.0};
  std::atomic<int32_t> FMaxLines{1};
  std::atomic<bool> FRunning{false};
};

}  // namespace app::test
