/*
 * Runs a task on a worker thread behind a modal dialog and returns to the caller only when that
 * thread has ended. Execute resets the state, starts the thread and enters the dialog's event
 * loop, where a timer polls progress and name. The thread's end only sets ProcessStopped; the next
 * tick sees it and closes the dialog, after which Execute joins the thread, keeps its failure text
 * and frees it. Stop merely asks the task to end, so closing takes the same path either way.
 */
#include "Unit_ProcessControlForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "Unit_ExecutorThread.h"

namespace app {

namespace {

constexpr int Margin = 8;
constexpr int Gap = 4;
constexpr int BarHeight = 20;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;

// Windows line breaks inside the name are the label's line breaks.
QString labelText(const std::string& Name) {
  QString text = QString::fromStdString(Name);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

std::string FirstLineOf(const std::string& Name) {
  const auto pos = Name.find("\r\n");
  return pos == std::string::npos ? Name : Name.substr(0, pos);
}

TfrmProcessControl::TfrmProcessControl(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Выполнение расчета"));
  setModal(true);
  lblInfo = new QLabel(QStringLiteral("Выполняется процесс: "), this);
  lbProcName = new QLabel(this);
  lbProcName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ProcessProgressBar = new QProgressBar(this);
  ProcessProgressBar->setRange(0, 100);
  ProcessProgressBar->setValue(0);
  btnStop = new QPushButton(QStringLiteral("Стоп"), this);
  // Without this, Enter anywhere in the dialog would press the button and stop the task.
  btnStop->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setInterval(DefaultInterval);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { Stop(); });

  FSingleLineHeight = lbProcName->fontMetrics().lineSpacing();
  FSingleLineWndHeight = DesignHeight;
  setFixedSize(DesignWidth, DesignHeight);
  placeControls();
}

TfrmProcessControl::~TfrmProcessControl() = default;

void TfrmProcessControl::SetTimerInterval(int Ms) { Timer1->setInterval(Ms); }
int TfrmProcessControl::GetTimerInterval() const { return Timer1->interval(); }

// The name label grows with the form; the bar and the button keep their place above the bottom edge.
void TfrmProcessControl::placeControls() {
  const int w = width() - 2 * Margin;
  const int infoHeight = lblInfo->fontMetrics().lineSpacing();
  lblInfo->setGeometry(Margin, Margin, w, infoHeight);
  const int buttonTop = height() - Margin - ButtonHeight;
  const int barTop = buttonTop - Gap - BarHeight;
  const int nameTop = Margin + infoHeight + Gap;
  // The label takes the height left above the bar, but at least one line.
  lbProcName->setGeometry(Margin, nameTop, w, std::max(FSingleLineHeight, barTop - Gap - nameTop));
  ProcessProgressBar->setGeometry(Margin, barTop, w, BarHeight);
  btnStop->setGeometry(width() - Margin - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight);
}

void TfrmProcessControl::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  placeControls();
}

namespace {
// A count rather than a flag, so an inner run that ends does not hide an outer one still going.
int runningTasks = 0;  // used on the GUI thread only

struct TRunningTask {
  TRunningTask() { ++runningTasks; }
  ~TRunningTask() { --runningTasks; }
  TRunningTask(const TRunningTask&) = delete;
  TRunningTask& operator=(const TRunningTask&) = delete;
};
}  // namespace

bool IsTaskRunning() { return runningTasks > 0; }

void TfrmProcessControl::Execute(std::unique_ptr<TExecutorThread> Thread) {
  if (!Thread) return;
  const TRunningTask running;
  FThread = Thread.get();
  FLastFailureText.clear();
  // The end notification runs on this thread, queued after the worker has left the task.
  const auto ended = connect(FThread, &QThread::finished, this, [this] { ThreadEnded(); }, Qt::QueuedConnection);

  lblInfo->setText(QStringLiteral("Выполняется процесс: "));
  const int lines = FThread->GetNameMaxLineCount();
  // One line gives the design height and each further line adds its own: 3 lines of 16 pixels make
  // 2 * 16 + 131 = 163.
  setFixedSize(DesignWidth, (lines - 1) * FSingleLineHeight + FSingleLineWndHeight);
  const std::string name = FThread->GetName();
  lbProcName->setText(labelText(name));
  setWindowTitle(QString::fromStdString(FirstLineOf(name)));

  // Reset before the start: a ProcessStopped left from an earlier run would close the dialog at
  // the first tick.
  ProcessStopped = false;
  ProcessAborted = false;
  ProgressStageControlled = true;
  ProcessProgressBar->setValue(0);
  ProcessProgressBar->setVisible(true);
  Timer1->start();
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
  }

  // A task that ends before the loop runs is not missed, since its queued notification waits for
  // exec to deliver it.
  FThread->Start();
  exec();

  // The loop ends only after the task has returned; should anything else end it, the task is asked to stop and
  // waited for when the thread goes.
  Timer1->stop();
  // Comes before the wait, so that a thread finishing during it queues no ThreadEnded that could
  // mark a later run as stopped.
  disconnect(ended);
  if (FThread->isRunning()) FThread->Terminate();
  FThread->wait();
  FLastFailureText = FThread->GetFailureText();
  // Cleared before the thread is freed, because Stop, reject and the timer take a non-null FThread
  // as a live task.
  FThread = nullptr;
  Thread.reset();
}

void TfrmProcessControl::Stop() {
  if (!FThread || ProcessStopped) return;
  ProgressStageControlled = false;
  FThread->Terminate();
}

void TfrmProcessControl::reject() {
  if (FThread) {
    Stop();
    return;
  }
  QDialog::reject();
}

// The dialog closes up to one timer interval after the task has ended.
void TfrmProcessControl::Timer1Timer() {
  if (ProcessStopped) {
    Timer1->stop();
    done(QDialog::Accepted);
    return;
  }
  if (ProgressStageControlled && FThread) {
    // A progress that is not a number leaves the bar where it was.
    const double progress = FThread->GetProgressStage();
    // Progress is a fraction: 0.456 shows as 46, and 1.7 is held at 100.
    if (std::isfinite(progress)) ProcessProgressBar->setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * 100.0)));
    lbProcName->setText(labelText(FThread->GetName()));
  }
}

void TfrmProcessControl::ThreadEnded() {
  ProcessStopped = true;
  ProcessAborted = true;
}

std::string RunExecutor(const common::IPtr<common::IExecutorController>& Executor, TfrmProcessControl& Form) {
  if (!Executor) return {};
  Form.Execute(std::make_unique<TExecutorThread>(Executor));
  return Form.LastFailureText();
}

}  // namespace app
