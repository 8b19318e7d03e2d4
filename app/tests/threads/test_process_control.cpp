// The worker thread and the progress dialog with scripted tasks: what the dialog shows, how it stops a task, and
// that it never ends before the task has returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "FakeExecutor.h"
#include "Unit_ExecutorThread.h"
#include "Unit_ProcessControlForm.h"

namespace app {
namespace {

using common::IPtr;
using common::Make;
using test::TFakeExecutor;

// Runs Action on the GUI thread, while the dialog's loop runs, once Condition holds (or after 10 s, so that a
// broken dialog fails the test instead of hanging it).
// The timer belongs to the application: its deferred delete waits for a later pass of an event loop, and should
// the last dialog's loop end first, the application's end frees it.
void whenReady(std::function<bool()> Condition, std::function<void()> Action) {
  auto* poll = new QTimer(QCoreApplication::instance());
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, Condition = std::move(Condition),
                                            Action = std::move(Action)] {
    if (!Condition() && clock->elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    Action();
  });
  poll->start(2);
}

void blockUntilReleased(TFakeExecutor& Self) { TFakeExecutor::WaitFor([&] { return Self.Released.load(); }); }

class ProcessControlTest : public ::testing::Test {
 protected:
  TfrmProcessControl Form;
  void SetUp() override { Form.SetTimerInterval(10); }
};

TEST_F(ProcessControlTest, DesignedFormWithoutCloseButton) {
  EXPECT_EQ(Form.width(), 428);
  EXPECT_EQ(Form.height(), 131);
  EXPECT_EQ(Form.windowTitle().toStdString(), "Выполнение расчета");
  EXPECT_FALSE(Form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(Form.isModal());
  EXPECT_EQ(TfrmProcessControl().GetTimerInterval(), 1000);
  EXPECT_FALSE(Form.Timer1->isActive());
}

TEST_F(ProcessControlTest, ShowsPercentNameAndCaption) {
  struct TCase {
    std::string Name, Caption, Label;
  };
  for (const TCase& c : {TCase{"A\r\nB", "A", "A\nB"}, TCase{"Расчёт осадки", "Расчёт осадки", "Расчёт осадки"}}) {
    SCOPED_TRACE(c.Name);
    auto task = Make<TFakeExecutor>(blockUntilReleased);
    task->SetName(c.Name);
    task->SetProgress(0.374);
    std::string caption, label, info;
    whenReady([&] { return Form.ProcessProgressBar->value() == 37; }, [&] {
      caption = Form.windowTitle().toStdString();
      label = Form.lbProcName->text().toStdString();
      info = Form.lblInfo->text().toStdString();
      task->Released.store(true);
    });
    EXPECT_EQ(RunExecutor(task, Form), "");
    EXPECT_EQ(caption, c.Caption);
    EXPECT_EQ(label, c.Label);
    EXPECT_EQ(info, "Выполняется процесс: ");
  }
}

TEST_F(ProcessControlTest, NameFollowsTheTaskWhileItRuns) {
  auto task = Make<TFakeExecutor>([](TFakeExecutor& Self) {
    Self.SetName("Расчёт осадки\r\nИтерация 1");
    blockUntilReleased(Self);
  });
  task->SetName("Расчёт осадки");
  task->SetMaxLines(2);
  std::string caption;
  whenReady([&] { return Form.lbProcName->text() == QStringLiteral("Расчёт осадки\nИтерация 1"); }, [&] {
    caption = Form.windowTitle().toStdString();
    task->Released.store(true);
  });
  RunExecutor(task, Form);
  // The caption is taken once, at the start.
  EXPECT_EQ(caption, "Расчёт осадки");
  EXPECT_EQ(Form.lbProcName->text().toStdString(), "Расчёт осадки\nИтерация 1");
}

TEST_F(ProcessControlTest, HeightFitsTheLongestName) {
  for (int lines : {1, 6}) {
    SCOPED_TRACE(lines);
    auto task = Make<TFakeExecutor>(blockUntilReleased);
    task->SetMaxLines(lines);
    int height = 0, labelHeight = 0, barBottomGap = 0;
    whenReady([&] { return Form.isVisible(); }, [&] {
      height = Form.height();
      labelHeight = Form.lbProcName->height();
      barBottomGap = Form.height() - Form.ProcessProgressBar->geometry().bottom();
      task->Released.store(true);
    });
    RunExecutor(task, Form);
    EXPECT_EQ(height, (lines - 1) * Form.SingleLineHeight() + Form.SingleLineWndHeight());
    EXPECT_GE(labelHeight, lines * Form.lbProcName->fontMetrics().lineSpacing());
    // The bar stays at its place above the bottom edge.
    EXPECT_LT(barBottomGap, 60);
  }
  EXPECT_EQ(Form.SingleLineWndHeight(), 131);
}

TEST_F(ProcessControlTest, TaskThatEndsBeforeTheFirstTickClosesOnIt) {
  Form.SetTimerInterval(300);
  int ticks = 0;
  QObject::connect(Form.Timer1, &QTimer::timeout, [&] { ++ticks; });
  auto task = Make<TFakeExecutor>([](TFakeExecutor&) {});
  EXPECT_EQ(RunExecutor(task, Form), "");
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_TRUE(Form.ProcessStopped && Form.ProcessAborted);
  EXPECT_EQ(task->TerminateCount.load(), 0);
}

TEST_F(ProcessControlTest, StopTwiceAsksTheTaskTwiceAndWaitsForIt) {
  bool visibleAfterStops = false, frozen = false;
  auto task = Make<TFakeExecutor>([](TFakeExecutor& Self) {
    TFakeExecutor::WaitFor([&] { return Self.TerminateCount.load() >= 2; });
    // Progress after the stop is not shown any more.
    Self.SetProgress(0.9);
    blockUntilReleased(Self);
  });
  whenReady([&] { return Form.isVisible(); }, [&] {
    Form.btnStop->click();
    Form.btnStop->click();
    whenReady([&] { return task->GetProgress() == 0.9; }, [&] {
      // Give the dialog a few ticks to show what it must not show.
      QTimer::singleShot(50, [&] {
        visibleAfterStops = Form.isVisible();
        frozen = Form.ProcessProgressBar->value() == 0 && !Form.ProgressStageControlled;
        task->Released.store(true);
      });
    });
  });
  RunExecutor(task, Form);
  EXPECT_EQ(task->TerminateCount.load(), 2);
  EXPECT_TRUE(visibleAfterStops);
  EXPECT_TRUE(frozen);
  EXPECT_FALSE(task->GetIsRunning());
}

TEST_F(ProcessControlTest, EscapeAndCloseRequestMeanStop) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "close");
    bool stillVisible = false;
    auto task = Make<TFakeExecutor>([](TFakeExecutor& Self) {
      TFakeExecutor::WaitFor([&] { return Self.TerminateCount.load() >= 1; });
      blockUntilReleased(Self);
    });
    whenReady([&] { return Form.isVisible(); }, [&] {
      if (escape) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&Form, &press);
      } else {
        Form.close();
      }
      whenReady([&] { return task->TerminateCount.load() >= 1; }, [&] {
        stillVisible = Form.isVisible();
        task->Released.store(true);
      });
    });
    RunExecutor(task, Form);
    EXPECT_EQ(task->TerminateCount.load(), 1);
    EXPECT_TRUE(stillVisible);
  }
}

TEST_F(ProcessControlTest, TextOfWhatEscapedTheTaskIsReturned) {
  EXPECT_EQ(RunExecutor(Make<TFakeExecutor>([](TFakeExecutor&) { throw std::runtime_error("Нет связи с Word"); }),
                        Form),
            "Нет связи с Word");
  EXPECT_EQ(RunExecutor(Make<TFakeExecutor>([](TFakeExecutor&) { throw 42; }), Form),
            "Процесс завершился с неизвестной ошибкой.");
  // The next run starts clean.
  EXPECT_EQ(RunExecutor(Make<TFakeExecutor>([](TFakeExecutor&) {}), Form), "");
  // Without a task nothing is shown.
  EXPECT_EQ(RunExecutor(nullptr, Form), "");
  EXPECT_FALSE(Form.isVisible());
}

TEST_F(ProcessControlTest, GuiTimersKeepTickingWhileTheDialogIsUp) {
  std::atomic<int> ticks{0};
  QTimer gui;
  QObject::connect(&gui, &QTimer::timeout, [&] { ticks.fetch_add(1); });
  gui.start(5);
  bool seen = false;
  auto task = Make<TFakeExecutor>([&](TFakeExecutor&) {
    seen = TFakeExecutor::WaitFor([&] { return ticks.load() >= 5; });
  });
  RunExecutor(task, Form);
  EXPECT_TRUE(seen);
}

// The Part's thread let go of its task at the first stop while Execute still ran; here the task lives until the
// thread object goes, however often it is stopped.
TEST(ExecutorThreadTest, KeepsTheTaskUntilItHasFinished) {
  std::atomic<int> destroyed{0};
  std::atomic<int> workDone{0};
  auto task = Make<TFakeExecutor>(
      [&](TFakeExecutor& Self) {
        TFakeExecutor::WaitFor([&] { return Self.TerminateCount.load() >= 2; });
        // Still touching its own state after both stop requests.
        Self.SetName("после остановки");
        workDone.store(Self.GetName() == "после остановки" ? 1 : -1);
      },
      &destroyed);
  auto thread = std::make_unique<TExecutorThread>(task);
  task = nullptr;
  thread->Start();
  EXPECT_EQ(thread->priority(), QThread::LowPriority);
  thread->Terminate();
  thread->Terminate();
  EXPECT_TRUE(thread->GetTerminated());
  EXPECT_TRUE(thread->GetExecutor());
  thread->wait();
  EXPECT_EQ(workDone.load(), 1);
  EXPECT_EQ(destroyed.load(), 0);
  thread.reset();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(ExecutorThreadTest, WithoutTaskAnswersNeutralValues) {
  TExecutorThread thread(nullptr);
  EXPECT_EQ(thread.GetName(), "");
  EXPECT_EQ(thread.GetProgressStage(), 0.0);
  EXPECT_EQ(thread.GetNameMaxLineCount(), 1);
  thread.Terminate();
  thread.Start();
  thread.wait();
  EXPECT_EQ(thread.GetFailureText(), "");
}

}  // namespace
}  // namespace app
