// The worker thread that runs one long task (a calculation, a report) while the progress dialog polls it.
#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Common.Interfaces.h"
#include "Unit_ExecutorController.h"

namespace app {

// Runs the task's Execute once, one step below normal priority. The thread keeps its counted reference to the
// task until it is destroyed, so the task outlives its own Execute whatever the window does meanwhile. The
// window reaches the task only through the task's guarded getters and Terminate; the thread's own state that
// both sides read is under FGuard.
class TExecutorThread : public QThread {
 public:
  explicit TExecutorThread(const common::IPtr<common::IExecutorController>& Executor);
  // Asks a task that still runs to stop, then waits for it.
  ~TExecutorThread() override;
  TExecutorThread(const TExecutorThread&) = delete;
  TExecutorThread& operator=(const TExecutorThread&) = delete;

  common::IPtr<common::IExecutorController> GetExecutor() const;
  // The task's name; empty without a task.
  std::string GetName() const;
  // The task's progress (0 to 1); 0 without a task.
  double GetProgressStage() const;
  // The task's largest line count of its name, at least 1.
  int32_t GetNameMaxLineCount() const;

  // Starts the task at the lower priority.
  void Start();
  // Stop request, from the window's thread: asks the task to stop, every time it is asked (the task decides how
  // quickly it stops), and marks the thread terminated. The task is not released here.
  void Terminate();
  bool GetTerminated() const { return FTerminated.load(); }
  // The text of an exception that escaped the task's Execute; empty when Execute returned. Meant to be read
  // after the thread has ended.
  std::string GetFailureText() const;

 protected:
  void run() override;

 private:
  mutable std::mutex FGuard;
  common::IPtr<common::IExecutorController> FExecutor;
  std::string FFailureText;
  std::atomic<bool> FTerminated{false};
};

}  // namespace app
