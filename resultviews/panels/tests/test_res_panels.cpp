// The results report and the epures panel on the real UI frame, offscreen, over a project whose results a
// test writes; the epures are painted into a recording settlement painter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "Common.FormatSettings.h"
#include "EditorFakes.h"
#include "RecordingSedimarkPainter.h"
#include "ResultsProjectFixture.h"
#include "Unit_ExecutorThread.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_ResPanels.h"
#include "Unit_UIFrame.h"

namespace resultviews::test {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The weight of the text of a block (of its first piece of text).
int fontWeight(const QTextBlock& Block) { return Block.begin().fragment().charFormat().fontWeight(); }

class ResPanelsTest : public ::testing::Test {
 protected:
  TResultsProject R;
  app::TGruntaContainer Grunta;
  app::TPlateAppContainer AppContainer;
  editor::TInfroStructPack Pack;
  std::unique_ptr<app::TfrmUIComp> Frame = std::make_unique<app::TfrmUIComp>();
  std::unique_ptr<QWidget> Target = std::make_unique<QWidget>();
  IPtr<editor::TRecordingPlateApplication> App = common::Make<editor::TRecordingPlateApplication>();
  IPtr<TRecordingSedimarkPainter> Painter = common::Make<TRecordingSedimarkPainter>();

  void SetUp() override {
    Pack.ProjectContainer = &R.Container;
    Pack.GruntaContainer = &Grunta;
    Pack.AppContainer = &AppContainer;
    App->Painter = Painter;
    AppContainer.SetApplication(App);
    Target->resize(420, 700);
    Target->show();
  }
  void Settle() {
    for (int32_t i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (Target->layout()) Target->layout()->activate();
  }
  int32_t PaintCount() const {
    int32_t n = 0;
    for (const auto& c : Painter->Calls) n += c.Name == "BeginPaint";
    return n;
  }
};

// ---------------------------------------------------------------------------------------------------------
// The report

TEST_F(ResPanelsTest, TheReportIsBuiltOncePerActivationAfterDockingUnderWhatIsDocked) {
  auto* above = new QWidget;
  above->setFixedHeight(50);
  editor::DockPanel(above, Target.get());
  editor::TCommunicator communicator;
  TResReportController report(&Pack, Frame.get(), Target.get());
  R.results()->SetIsValid(false);
  report.Activate(&communicator);
  EXPECT_EQ(report.GetRefreshCount(), 0);  // not yet: the report is docked first
  EXPECT_EQ(Frame->redtResReport->parentWidget(), Target.get());
  Settle();
  EXPECT_EQ(report.GetRefreshCount(), 1);
  Settle();
  EXPECT_EQ(report.GetRefreshCount(), 1);
  // Under what was docked, and the bar right below the report.
  EXPECT_GE(Frame->redtResReport->y(), 50);
  EXPECT_EQ(report.GetSplitter()->parentWidget(), Target.get());
  EXPECT_EQ(report.GetSplitter()->y(), Frame->redtResReport->y() + Frame->redtResReport->height());
  EXPECT_TRUE(report.GetSplitter()->isVisible());

  // Invalid results: the bold heading and the error text.
  const QTextDocument* doc = Frame->redtResReport->document();
  ASSERT_GE(doc->blockCount(), 2);
  EXPECT_EQ(doc->firstBlock().text(), QString::fromUtf8("Возникли следующие ошибки:"));
  EXPECT_EQ(fontWeight(doc->firstBlock()), QFont::Bold);
  const QTextBlock second = doc->firstBlock().next();
  EXPECT_NE(fontWeight(second), QFont::Bold);
  EXPECT_FALSE(Frame->redtResReport->toPlainText().contains(QString::fromUtf8("РЕЗУЛЬТАТЫ")));

  // Valid results: the heading in bold; a deactivation and two activations build the text once each.
  R.results()->SetIsValid(true);
  report.DeActivate();
  EXPECT_EQ(Frame->redtResReport->parentWidget(), Frame.get());
  report.Activate(&communicator);
  Settle();
  EXPECT_EQ(report.GetRefreshCount(), 2);
  EXPECT_EQ(doc->firstBlock().text(), QString::fromUtf8("      РЕЗУЛЬТАТЫ РАСЧЕТА"));
  Target->grab().save(QString(RV_TEST_OUTPUT_DIR) + "/res_report.png");
  EXPECT_EQ(fontWeight(doc->firstBlock()), QFont::Bold);
  report.DeActivate();
  Settle();
}

TEST_F(ResPanelsTest, ShowAndHideFollowTheDisplayNotifications) {
  editor::TCommunicator communicator;
  TResReportController report(&Pack, Frame.get(), Target.get());
  communicator.Subscribe(&report);
  communicator.Notify(editor::ntHideGUI);  // sent before the activation: applied at activation
  report.Activate(&communicator);
  Settle();
  EXPECT_FALSE(Frame->redtResReport->isVisible());
  EXPECT_FALSE(report.GetSplitter()->isVisible());
  communicator.Notify(editor::ntShowGUI);
  EXPECT_TRUE(Frame->redtResReport->isVisible());
  EXPECT_TRUE(report.GetSplitter()->isVisible());
  communicator.Notify(editor::ntGUIRefresh);
  EXPECT_TRUE(Frame->redtResReport->isVisible());
  communicator.Notify(editor::ntHideGUI);
  EXPECT_FALSE(Frame->redtResReport->isVisible());
  communicator.DeSubscribe(&report);
  report.DeActivate();
}

TEST_F(ResPanelsTest, DraggingTheBarSetsTheReportHeight) {
  editor::TCommunicator communicator;
  TResReportController report(&Pack, Frame.get(), Target.get());
  report.Activate(&communicator);
  Settle();
  const int32_t before = Frame->redtResReport->height();
  QWidget* bar = report.GetSplitter();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 1));
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 41), bar->mapToGlobal(QPointF(5, 41)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 41));
  Settle();
  EXPECT_EQ(Frame->redtResReport->height(), before + 40);
  EXPECT_EQ(bar->y(), Frame->redtResReport->y() + Frame->redtResReport->height());
  report.DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// The epures panel

class ResDiagramsTest : public ResPanelsTest {
 protected:
  editor::TPntDataCommunicator Communicator;
  std::unique_ptr<TResDiagramsController> Diagrams;

  void SetUp() override {
    ResPanelsTest::SetUp();
    Diagrams = std::make_unique<TResDiagramsController>(&Pack, Frame.get(), Target.get());
    Communicator.Initialize();
    Communicator.Subscribe(Diagrams.get());
  }
  void TearDown() override {
    Communicator.DeSubscribe(Diagrams.get());
    Diagrams->DeActivate();
  }
  void Pick(double X, double Y) {
    Communicator.SetPoint(editor::TdPoint{X, Y, NaN});
    Communicator.Notify(editor::ntGUIRefresh);
  }
};

TEST_F(ResDiagramsTest, ANaNPointHidesThePanelAndKeepsTheTitle) {
  Frame->pnlResDiagramsTitle->setText("старый");
  Communicator.SetPoint(editor::TdPoint{NaN, 5, NaN});
  Diagrams->Activate(&Communicator);
  Settle();
  EXPECT_FALSE(Frame->pnlResDiagrams->isVisible());
  EXPECT_EQ(Frame->pnlResDiagramsTitle->text(), QString::fromUtf8("старый"));
}

TEST_F(ResDiagramsTest, AValidPointGivesTheTitleAndRepaintsWithThatPoint) {
  Diagrams->Activate(&Communicator);
  const int32_t before = PaintCount();
  Pick(10, 5);
  EXPECT_TRUE(Frame->pnlResDiagrams->isVisible());
  EXPECT_EQ(Frame->pnlResDiagramsTitle->text(), QString::fromUtf8("Координаты точки, м: x = 10.000; y = 5.000"));
  EXPECT_EQ(Diagrams->GetSettings()->X(), 10.0);
  EXPECT_EQ(Diagrams->GetSettings()->Y(), 5.0);
  EXPECT_GT(PaintCount(), before);
  const char old = common::FormatSettings().DecimalSeparator;
  common::FormatSettings().DecimalSeparator = ',';
  Pick(1.5, 2);
  common::FormatSettings().DecimalSeparator = old;
  EXPECT_EQ(Frame->pnlResDiagramsTitle->text(), QString::fromUtf8("Координаты точки, м: x = 1,500; y = 2,000"));
}

TEST_F(ResDiagramsTest, ButtonsFollowTheFlagsAndToggleTheirEpures) {
  Diagrams->GetSettings()->SetEpVis(painters::edSzgSrc, true);
  Diagrams->Activate(&Communicator);
  Pick(1, 1);
  Settle();
  EXPECT_TRUE(Frame->btnSzgSat->isHidden());
  EXPECT_TRUE(Frame->btnSzgWater->isHidden());
  EXPECT_TRUE(Diagrams->GetSettings()->GetEpVis(painters::edSzgSrc));
  EXPECT_TRUE(Frame->btnSzgSat->isChecked());
  EXPECT_TRUE(Frame->btnSzp->isChecked());
  EXPECT_FALSE(Frame->btnSV->isChecked());
  EXPECT_EQ(Frame->btnSzp->toolTip(), QString::fromUtf8("Напряжение от приложенной нагрузки, кПа"));

  int32_t before = PaintCount();
  QTest::mouseClick(Frame->btnSV, Qt::LeftButton);
  EXPECT_TRUE(Diagrams->GetSettings()->GetEpVis(painters::edSV));
  EXPECT_GT(PaintCount(), before);
  QTest::mouseClick(Frame->btnSzp, Qt::LeftButton);
  EXPECT_FALSE(Diagrams->GetSettings()->GetEpVis(painters::edSzp));
  EXPECT_TRUE(Diagrams->GetSettings()->GetEpVis(painters::edSV));  // each button on its own

  before = PaintCount();
  QObject other;
  Diagrams->EpureButtonClick(&other);
  EXPECT_EQ(PaintCount(), before);
}

TEST_F(ResDiagramsTest, TheViewportFollowsTheBoxAfterAResize) {
  Diagrams->Activate(&Communicator);
  Pick(1, 1);
  Settle();
  EXPECT_EQ(Painter->GetViewportWnd(), static_cast<common::IPaintWindow*>(Frame->pbResDiagramsPaint));
  Target->resize(500, 900);
  Settle();
  EXPECT_EQ(Painter->VX2, Frame->pbResDiagramsPaint->width());
  EXPECT_EQ(Painter->VY2, Frame->pbResDiagramsPaint->height());
  EXPECT_GT(Painter->VY2, 0);
  // A tall panel shows the whole box; in a low one (a window of 1024 x 700) the box keeps a height at which the
  // scheme reads and the panel scrolls it.
  auto* scroll = Frame->pnlResDiagrams->findChild<QScrollArea*>("sbxResDiagramsPaint");
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(Frame->pbResDiagramsPaint->height(), scroll->viewport()->height());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  Target->resize(500, 260);
  Settle();
  EXPECT_EQ(Frame->pbResDiagramsPaint->height(), app::TfrmUIComp::ResDiagramsMinHeight);
  EXPECT_EQ(Painter->VY2, app::TfrmUIComp::ResDiagramsMinHeight);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_EQ(Painter->VX2, scroll->viewport()->width());
  // The box's paint flushes the scene.
  Painter->Calls.clear();
  Frame->pbResDiagramsPaint->repaint();
  EXPECT_FALSE(Painter->Named("Flush").empty());
}

// A task for the progress dialog that holds the worker until the test releases it.
class TWaitingTask : public common::TInterfacedObject, public virtual common::IExecutorController {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IExecutorController)
  std::atomic<bool> Released{false};
  std::string GetName() override { return "Отчёт"; }
  double GetProgress() override { return 0; }
  bool GetIsRunning() override { return !Released.load(); }
  int32_t GetNameMaxLineCount() override { return 1; }
  void Execute() override {
    while (!Released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Terminate() override { Released = true; }
};

// A resize while a task reads the project behind the progress dialog takes the new size but only shows the
// last picture: the epures are not drawn from a project the worker is writing.
TEST_F(ResDiagramsTest, AResizeDuringATaskDrawsNoEpures) {
  Diagrams->Activate(&Communicator);
  Pick(1, 1);
  Settle();
  const auto task = common::Make<TWaitingTask>();
  app::TfrmProcessControl dialog;
  dialog.SetTimerInterval(10);
  int32_t paintsDuring = -1;
  QTimer::singleShot(0, &dialog, [&] {
    const int32_t before = PaintCount();
    Target->resize(500, 900);
    Settle();
    Frame->pbResDiagramsPaint->repaint();
    paintsDuring = PaintCount() - before;
    task->Released = true;
  });
  dialog.Execute(std::make_unique<app::TExecutorThread>(task));
  EXPECT_EQ(paintsDuring, 0);
  EXPECT_EQ(Painter->VX2, Frame->pbResDiagramsPaint->width());
  EXPECT_EQ(Painter->VY2, Frame->pbResDiagramsPaint->height());
  const int32_t before = PaintCount();
  Target->resize(480, 880);
  Settle();
  EXPECT_GT(PaintCount(), before);
}

TEST_F(ResDiagramsTest, WithoutASettlementPainterTheBoxStaysEmpty) {
  App->Painter = nullptr;
  Diagrams->Activate(&Communicator);
  Pick(1, 1);
  Settle();
  Frame->pbResDiagramsPaint->repaint();
  EXPECT_FALSE(Diagrams->GetScene()->GetGraph());
  EXPECT_TRUE(Frame->pnlResDiagrams->isVisible());
}

TEST_F(ResDiagramsTest, DeactivationUnhooksAndReturnsThePanel) {
  Diagrams->Activate(&Communicator);
  Diagrams->DeActivate();
  EXPECT_EQ(Frame->pnlResDiagrams->parentWidget(), Frame.get());
  EXPECT_FALSE(Frame->pbResDiagramsPaint->OnPaint);
  const bool flag = Diagrams->GetSettings()->GetEpVis(painters::edSV);
  QTest::mouseClick(Frame->btnSV, Qt::LeftButton);
  EXPECT_EQ(Diagrams->GetSettings()->GetEpVis(painters::edSV), flag);
}

}  // namespace
}  // namespace resultviews::test
