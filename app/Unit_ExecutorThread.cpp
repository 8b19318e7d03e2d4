/*
 * Runs one task on a low-priority thread while another thread asks for its name and progress. The
 * task getters copy the counted reference under FGuard and call the task after the lock is
 * released, so a slow task does not hold the mutex. Start leads to run, which leaves the text of a
 * failure in FFailureText; Terminate only asks, and the destructor asks and then waits.
 */
#include "Unit_ExecutorThread.h"

#include <algorithm>
#include <exception>

namespace app {

using common::IExecutorController;
using common::IPtr;

TExecutorThread::TExecutorThread(const IPtr<IExecutorController>& Executor) : FExecutor(Executor) {}

TExecutorThread::~TExecutorThread() {
  if (isRunning()) Terminate();
  // Destroying a QThread that still runs is fatal.
  wait();
  // The worker's last use of the task happens before this point (the mutex orders it for the analysers too).
  std::lock_guard<std::mutex> lock(FGuard);
  FExecutor = nullptr;
}

IPtr<IExecutorController> TExecutorThread::GetExecutor() const {
  std::lock_guard<std::mutex> lock(FGuard);
  return FExecutor;
}

std::string TExecutorThread::GetName() const {
  const auto executor = GetExecutor();
  return executor ? executor->GetName() : std::string();
}

double TExecutorThread::GetProgressStage() const {
  const auto executor = GetExecutor();
  return executor ? executor->GetProgress() : 0.0;
}

int32_t TExecutorThread::GetNameMaxLineCount() const {
  const auto executor = GetExecutor();
  return executor ? std::max(executor->GetNameMaxLineCount(), int32_t(1)) : 1;
}

void TExecutorThread::Start() { start(QThread::LowPriority); }

void TExecutorThread::Terminate() {
  if (const auto executor = GetExecutor()) executor->Terminate();
  FTerminated.store(true);
}

std::string TExecutorThread::GetFailureText() const {
  std::lock_guard<std::mutex> lock(FGuard);
  return FFailureText;
}

void TExecutorThread::run() {
  const auto executor = GetExecutor();
  if (!executor) return;
  std::string failure;
  try {
    executor->Execute();
  } catch (const std::exception& e) {
    failure = e.what();
    // An empty text would read as success.
    if (failure.empty()) failure = "Процесс завершился с ошибкой.";
  } catch (...) {
    // An exception must not leave run, or the program ends.
    failure = "Процесс завершился с неизвестной ошибкой.";
  }
  std::lock_guard<std::mutex> lock(FGuard);
  FFailureText = std::move(failure);
}

}  // namespace app
