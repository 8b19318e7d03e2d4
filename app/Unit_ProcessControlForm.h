// The modal progress dialog of a long task: the task's name and progress, polled by a timer, and a Stop button.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "Common.Interfaces.h"
#include "Unit_ExecutorController.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace app {

class TExecutorThread;

class TfrmProcessControl : public QDialog {
 public:
  static constexpr int DesignWidth = 428;
  static constexpr int DesignHeight = 131;
  static constexpr int DefaultInterval = 1000;

  explicit TfrmProcessControl(QWidget* Parent = nullptr);
  ~TfrmProcessControl() override;

  // Starts the thread and shows the dialog modally until the thread's task has returned, then frees the thread.
  // Nothing for no thread. Afterwards LastFailureText holds what escaped the task (empty when nothing did).
  void Execute(std::unique_ptr<TExecutorThread> Thread);
  // Stop request: progress and name freeze and the task is asked to stop; the dialog stays until it returns.
  void Stop();

  // The polling interval (ms); tests shorten it.
  void SetTimerInterval(int Ms);
  int GetTimerInterval() const;
  const std::string& LastFailureText() const { return FLastFailureText; }
  int SingleLineHeight() const { return FSingleLineHeight; }
  int SingleLineWndHeight() const { return FSingleLineWndHeight; }

  QLabel* lblInfo;
  QLabel* lbProcName;
  QProgressBar* ProcessProgressBar;
  QPushButton* btnStop;
  QTimer* Timer1;

  bool ProcessStopped = false;
  bool ProcessAborted = false;
  bool ProgressStageControlled = false;

 protected:
  // Esc and the window's close request both come here: while a task runs they mean Stop.
  void reject() override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Timer1Timer();
  void ThreadEnded();
  void placeControls();

  int FSingleLineHeight = 0;
  int FSingleLineWndHeight = DesignHeight;
  TExecutorThread* FThread = nullptr;
  std::string FLastFailureText;
};

// Runs the task on the worker thread behind Form and returns when the task has ended, with the text of an
// exception that escaped it (empty when none did). Nothing happens without an executor.
std::string RunExecutor(const common::IPtr<common::IExecutorController>& Executor, TfrmProcessControl& Form);

// The caption of a task name: its first line (up to the first CR LF), the whole name when it has one line.
std::string FirstLineOf(const std::string& Name);

// True while a task runs behind a progress dialog: the worker reads the project then, so the windows show their
// last pictures instead of drawing it again.
bool IsTaskRunning();

// Draws a scene again, or only shows its last picture while a task runs. Every repaint that a paint or a resize
// of the windows can start while the progress dialog is up goes through here.
template <class TScene>
void RepaintUnlessBusy(TScene& Scene) {
  if (IsTaskRunning()) Scene.Flush();
  else Scene.Repaint();
}

}  // namespace app
