// The report and the calculation as the application runs them: the scheme check with its boxes, the run behind
// the progress dialog and the boxes afterwards, with a scripted calculation and with the real core on an example.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

#include "AppModules.h"
#include "Common.Geometry.Classes.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.SchemeChecker.Event.h"
#include "ShellTestSupport.h"
#include "Unit_DllLoader.h"
#include "Unit_KorvaneApplication.h"
#include "Unit_ProcessControlForm.h"
#include "Unit_RunProcess.h"
#include "threads/FakeExecutor.h"

namespace fs = std::filesystem;

namespace app {
namespace {

using common::IPtr;
using common::Make;
using test::TFakeExecutor;

// Throws instead of returning a made-up value, so a call no test has foreseen does not go by
// unnoticed. The noreturn mark lets the non-void overrides below do without a return statement.
[[noreturn]] void notScripted() { throw std::logic_error("not scripted"); }

// The calculation driver as RunProcess sees it: Check stores the scripted events, Execute the scripted outcome.
class TScriptedSolver : public common::TInterfacedObject,
                        public virtual common::IExecutorController,
                        public virtual core::ISolver {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IExecutorController, core::ISolver)
  explicit TScriptedSolver(IPtr<core::IResultsEditable> Results) : FResults(std::move(Results)) {}

  // How many events of each class the next Check creates. The counts stay until a test changes
  // them.
  int Errors = 0, Warnings = 0, Hints = 0;
  bool Valid = true;
  core::TCalcResult Outcome = core::crValid;
  // Text of the exception Execute throws; empty means it returns normally.
  std::string Throw;
  std::string RunFinding;
  // Both counters only grow, so a test that loops over cases has to reset the one it compares.
  int Checks = 0, Runs = 0;

  // Returns true only when there are no events at all, so three hints also give false although the
  // calculation must then go ahead. The caller therefore has to look at the classes of the stored
  // events and not at this result alone.
  bool Check() override {
    ++Checks;
    auto events = Make<core::TSCEventList>();
    auto add = [&](int Count, core::TSchemeCheckerEventClass Class, core::TSchemeCheckerEventType Type) {
      for (int i = 0; i < Count; ++i) events->Add(Make<core::TSCEvent>(Class, Type, nullptr));
    };
    // Errors go in last: with Errors = 1 and Warnings = 2 the list reads warning, warning, error.
    // Code that judged by the first event would miss the error.
    add(Hints, core::scecHint, core::scetBoreholesEmpty);
    add(Warnings, core::scecWarning, core::scetBoreholesEmpty);
    add(Errors, core::scecError, core::scetGeologyEmpty);
    // Each Check stores a new list, so findings of an earlier pass, including those Execute
    // appended, do not pile up.
    FResults->SetEvents(events);
    return events->GetCount() == 0;
  }
  void Execute() override {
    // Counted before anything can throw, so a failing run counts as a run too.
    ++Runs;
    // Findings of the run itself, as the loads stage's warning of loads outside every plate.
    if (!RunFinding.empty()) {
      // Normally Check has stored a list already; this covers an Execute without one, or with none
      // left in the results.
      if (!FResults->GetEvents()) FResults->SetEvents(Make<core::TSCEventList>());
      // Appended to the list that Check stored, so findings of the run stand beside those of the
      // check instead of replacing them.
      FResults->GetEvents()->Add(Make<core::TSCTextEvent>(core::scecWarning, core::scetValueInvalid,
                                                           Make<common::TModelObjectList>(), RunFinding));
    }
    // Validity and outcome are stored before the throw, so a case can combine an escaped exception
    // with a chosen state of the results.
    FResults->SetIsValid(Valid);
    FResults->SetCalcResult(Outcome);
    if (!Throw.empty()) throw std::runtime_error(Throw);
  }
  std::string GetName() override { return "Расчёт осадки"; }
  double GetProgress() override { return 0; }
  // The scripted run is over when Execute returns, so there is no running state to report.
  bool GetIsRunning() override { return false; }
  int32_t GetNameMaxLineCount() override { return 1; }
  void Terminate() override {}
  // The run has to go through Check and Execute; the direct entry points of the solver throw.
  void CreateMesh() override { notScripted(); }
  void Solve(bool) override { notScripted(); }
  void RecalcResults() override { notScripted(); }
  void RefreshResults() override { notScripted(); }
  // Empty unless a case fills Detail, which stands for a core that has nothing more to say about a
  // failure.
  std::string GetErrorText() override { return Detail; }
  std::string Detail;  // the core's own error text of the run

 private:
  // The same object the project returns from GetResults, which is how what Check and Execute store
  // reaches the code under test.
  IPtr<core::IResultsEditable> FResults;
};

// A project with the core's real results and a scripted driver; nothing else of it is used.
class TScriptedProject : public common::TInterfacedObject, public virtual core::IRuvoltProject {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::IRuvoltProject, common::IKorvaneProject)
  IPtr<core::TResults> Results = Make<core::TResults>();
  // Must stay declared after Results: members are initialised in declaration order, and the solver
  // is built from that pointer.
  IPtr<TScriptedSolver> Solver = Make<TScriptedSolver>(Results);

  IPtr<core::IResults> GetResults() override { return Results; }
  IPtr<common::IExecutorController> GetSolverExecutor() override { return Solver; }

  bool GetModified() override { notScripted(); }
  void SetModified(bool) override { notScripted(); }
  std::string GetFullName() override { notScripted(); }
  std::string GetShortName() override { notScripted(); }
  std::string GetFullPath() override { notScripted(); }
  std::string GetTempDir() override { notScripted(); }
  void SetTempDir(const std::string&) override { notScripted(); }
  void SetFullName(const std::string&) override { notScripted(); }
  bool HasName() override { notScripted(); }
  bool SaveToFile(const std::string&) override { notScripted(); }
  bool OpenFromFile(const std::string&) override { notScripted(); }
  void SetDelegate(const IPtr<common::IApplicationDelegate>&) override { notScripted(); }
  // Returns null where most neighbours throw, so code that asks for the model gets an answer and
  // goes on without one.
  IPtr<core::IModel> GetModel() override { return nullptr; }
  IPtr<core::ICalculatedData> GetCalculatedData() override { notScripted(); }
  IPtr<core::ISettings> GetSettings() override { notScripted(); }
  IPtr<core::IAuxData> GetAuxData() override { notScripted(); }
  IPtr<core::IDebugFeatures> GetDebugFeatures() override { notScripted(); }
  void RegNotifyFunc(const IPtr<common::ISubscriber>&) override { notScripted(); }
  void UnRegNotifyFunc(const IPtr<common::ISubscriber>&) override { notScripted(); }
  void LockNotification() override { notScripted(); }
  void UnlockNotification() override { notScripted(); }
  void CreateMesh() override { notScripted(); }
  void Solve() override { notScripted(); }
  void Repaire() override { notScripted(); }
};

// One recorded call of ShowDialog with the arguments it was given.
struct TBox {
  std::string Text;
  TMsgDlgType DlgType;
  TMsgDlgButtons Buttons;
};

// RunProcess with recorded boxes answered from a script (mrNone when it runs out) and a counted refresh.
class RunProcessTest : public ::testing::Test {
 protected:
  std::vector<TBox> Boxes;
  // Taken from the front, one for each box shown.
  std::deque<int32_t> Answers;
  int Refreshes = 0;
  // Declared before Context, which holds a plain pointer to it, so the container is destroyed
  // after the context.
  TProjectContainer Projects;
  TRunProcessContext Context;

  // Derived fixtures call this first and then add their own parts to Context.
  void SetUp() override {
    Context.ProjectContainer = &Projects;
    Context.ShowDialog = [this](const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
      Boxes.push_back({Msg, DlgType, Buttons});
      // The cast gives both return statements the same type, which a lambda without a declared
      // return type requires.
      if (Answers.empty()) return int32_t(mrNone);
      // Copied before pop_front, which destroys the element.
      const int32_t answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
    Context.RefreshResultsView = [this] { ++Refreshes; };
  }
  // Comparing this list with the expected one checks number, order and wording of the boxes in one
  // step.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TBox& box : Boxes) texts.push_back(box.Text);
    return texts;
  }
};

class ScriptedCalculationTest : public RunProcessTest {
 protected:
  // Kept under its concrete type so that tests can reach the script fields of the solver, also
  // after the container has let the project go.
  IPtr<TScriptedProject> Project = Make<TScriptedProject>();
  void SetUp() override {
    RunProcessTest::SetUp();
    Projects.SetProject(Project);
    // The run itself, without the dialog: what escapes is the failure text.
    Context.RunExecutor = [](const IPtr<common::IExecutorController>& Executor) {
      try {
        // Runs in the test's own thread and returns when the scripted run is over, so no event
        // loop is needed here.
        Executor->Execute();
      } catch (const std::exception& e) {
        // The string is the whole report of the run: the exception's text on failure, an empty
        // string when nothing escaped.
        return std::string(e.what());
      }
      return std::string();
    };
  }
  // Reads the results as they are now, so it has to be called after the RunProcess whose error is
  // wanted.
  std::string ErrorText() { return Project->Results->GetResultsManager()->GetErrorText(); }
};

// The check yields two warnings and one error. The error wins: one box with OK alone, no question
// and no run, yet the results view is refreshed once.
TEST_F(ScriptedCalculationTest, ErrorWithWarningsShowsOnlyTheErrorAndStartsNothing) {
  Project->Solver->Errors = 1;
  Project->Solver->Warnings = 2;
  RunProcess(2, Context);
  // Fatal on purpose, because the next lines index the first box.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, ErrorText());
  EXPECT_EQ(Boxes[0].DlgType, mtError);
  EXPECT_EQ(Boxes[0].Buttons, TMsgDlgButtons({mbOK}));
  EXPECT_EQ(Project->Solver->Runs, 0);
  EXPECT_EQ(Refreshes, 1);
}

// One fixture serves all three answers, so boxes and counters are set back before each pass. An
// answer of mrCancel has to count as a refusal just like mrNo.
TEST_F(ScriptedCalculationTest, WarningsAskAndOnlyYesRuns) {
  struct TCase {
    int32_t Answer;
    int Runs;
  };
  for (const TCase c : {TCase{mrNo, 0}, TCase{mrCancel, 0}, TCase{mrYes, 1}}) {
    SCOPED_TRACE(c.Answer);
    Boxes.clear();
    Refreshes = 0;
    Project->Solver->Runs = 0;
    Project->Solver->Warnings = 2;
    Project->Solver->Hints = 1;
    Answers = {c.Answer};
    RunProcess(2, Context);
    // Holds for mrYes too: the warnings are still in the list after the valid run, but having been
    // asked about they must not be told a second time.
    ASSERT_EQ(Boxes.size(), 1u);
    // The findings, then the question; once a run has made the results valid the findings alone are told.
    const std::string findings = Project->Results->GetResultsManager()->GetWarningText();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the findings come first in the box.
    EXPECT_EQ(Boxes[0].Text.rfind(findings, 0), 0u) << Boxes[0].Text;
    EXPECT_NE(Boxes[0].Text.find("Всё равно продолжить расчёт?"), std::string::npos) << Boxes[0].Text;
    EXPECT_EQ(Boxes[0].Buttons, TMsgDlgButtons({mbYes, mbNo}));
    EXPECT_EQ(Project->Solver->Runs, c.Runs);
    // The results view is refreshed either way.
    EXPECT_EQ(Refreshes, 1);
  }
}

// Check returns false here because three events exist, and still the calculation starts without a
// box.
TEST_F(ScriptedCalculationTest, HintsNeitherStopNorAsk) {
  Project->Solver->Hints = 3;
  RunProcess(2, Context);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Project->Solver->Runs, 1);
}

// The window never kept a lost load silent: what a valid run found is told after it, without the question.
TEST_F(ScriptedCalculationTest, LoadsOutsidePlatesAreToldAfterAValidRun) {
  // Check itself finds nothing, so no question comes before the run; the warning enters the list
  // only during Execute.
  Project->Solver->RunFinding = "Нагрузки вне плит (передаются на грунт, а не на плиты): 250.0 кН из 350.0 кН.";
  RunProcess(2, Context);
  ASSERT_EQ(Boxes.size(), 1u);
  // An exact match, so a question added to the text would fail here.
  EXPECT_EQ(Boxes[0].Text, "Нагрузки вне плит (передаются на грунт, а не на плиты): 250.0 кН из 350.0 кН.");
  EXPECT_EQ(Boxes[0].Buttons, TMsgDlgButtons({mbOK}));
}

// The solver has no findings for the check in these cases, so each recorded box comes from after
// the run. Validity and outcome vary separately: a cycled run with valid results gives the limit
// text alone, one with invalid results gives the error text first and the limit second.
TEST_F(ScriptedCalculationTest, OutcomeBoxesAfterTheRun) {
  struct TCase {
    bool Valid;
    core::TCalcResult Outcome;
    std::string Throw;
    std::vector<std::string> Expected;  // "<error>" stands for the results' error text
    // The default lets rows without a core text leave the field out.
    std::string Detail = {};            // the core's own error text
  };
  const std::string limit = "Расчет не выполнен. Превышено максимальное число итераций.";
  // An internal message of the core. It is expected only after the word for details, behind a
  // sentence that tells the engineer what to change.
  const std::string mesh = "Величина TSolverMesh.FillMesh: ElemCount задана некорректно";
  const std::vector<TCase> cases = {
      {true, core::crValid, "", {}},
      {true, core::crCycled, "", {limit}},
      {false, core::crCycled, "", {"<error>", limit}},
      // A run without a convergence norm keeps its one pass to be read and says it did not converge.
      {true, core::crUnconverged, "", {core::UnconvergedResultText}},
      {false, core::crValid, "", {"<error>"}},
      // What escaped the task is shown when the results hold no error of their own, said for an engineer.
      {false, core::crNotCalculated, "Сбой вычислений",
       {"Расчет не выполнен.\r\nРасчёт не выполнен из-за ошибки в исходных данных: проверьте плиты, грунты, скважины "
        "и настройки расчёта.\r\nПодробности: Сбой вычислений"}},
      // The core's own error text after a failed run, not only "check the model".
      {false, core::crNotCalculated, "",
       {"Расчет не выполнен.\r\nСетка плиты получается слишком мелкой: увеличьте размер стороны треугольника или "
        "уменьшите желаемое число элементов в настройках сетки.\r\nПодробности: " + mesh},
       mesh},
      // A stop is reported as such, also when the finished iterations were kept.
      {false, core::crTerminated, "", {CalculationStoppedText}},
      {true, core::crTerminated, "", {CalculationStoppedPartialText}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const TCase& c = cases[i];
    Boxes.clear();
    // All four script fields are set on each pass, so nothing carries over from the case before.
    Project->Solver->Valid = c.Valid;
    Project->Solver->Outcome = c.Outcome;
    Project->Solver->Throw = c.Throw;
    Project->Solver->Detail = c.Detail;
    RunProcess(2, Context);
    std::vector<std::string> expected = c.Expected;
    // The placeholder is replaced after the run, since the error text depends on the results that
    // run left behind. The reference makes the change reach the copied list.
    for (auto& text : expected)
      if (text == "<error>") text = ErrorText();
    EXPECT_EQ(Texts(), expected);
    for (const TBox& box : Boxes) EXPECT_EQ(box.Buttons, TMsgDlgButtons({mbOK}));
  }
}

// Kind 1 is the report and kind 2 the calculation in these tests; other numbers must be ignored
// even with a project present. Kind 2 is then tried without a project. Not even the refresh that
// follows a refused calculation may happen.
TEST_F(ScriptedCalculationTest, OtherKindsAndNoProjectDoNothing) {
  for (const uint8_t kind : {0, 3, 255}) RunProcess(kind, Context);
  Projects.SetProject(nullptr);
  RunProcess(2, Context);
  EXPECT_EQ(Project->Solver->Checks, 0);
  EXPECT_EQ(Refreshes, 0);
  EXPECT_TRUE(Boxes.empty());
}

// --- The report

using TLog = std::vector<std::string>;

// Records the section line it is given and ignores the rest.
class TSectionSettings : public common::TInterfacedObject, public virtual outside::ISectionSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, outside::ISectionSettings)
  explicit TSectionSettings(TLog* Log) : FLog(Log) {}
  bool GetIsSectionSet() override { return false; }
  void ClearSectionLine() override {}
  void SetSectionLine(double X1, double Y1, double X2, double Y2) override {
    // The braces print a double in its shortest form, so 7.0 appears as 7 and the expected log can
    // be written by hand.
    FLog->push_back(fmt::format("graphics.SetSectionLine {} {} {} {}", X1, Y1, X2, Y2));
  }

 private:
  // Not owned; the log belongs to the fixture and has to outlive this object.
  TLog* FLog;
};

class TLogGraphics : public common::TInterfacedObject, public virtual outside::IRepgrafaExt {
 public:
  RV_INTERFACES(common::TInterfacedObject, outside::IRepgrafa, outside::IRepgrafaExt)
  explicit TLogGraphics(TLog* Log) : FLog(Log) {}
  void SetTempDir(const std::string&) override {}
  void SetPictureFileName(const std::string&) override {}
  IPtr<outside::IModelFieldSettings> GetModelFieldSettings() override { return {}; }
  IPtr<outside::IResultsFieldSettings> GetResultsFieldSettings() override { return {}; }
  // A new object on each call is enough, because what counts goes into the shared log and not into
  // the settings.
  IPtr<outside::ISectionSettings> GetSectionSettings() override { return Make<TSectionSettings>(FLog); }
  std::string GetTempDir() override { return {}; }
  std::string GetPictureFileName() override { return {}; }
  bool SavePicture(int32_t) override { return false; }
  IPtr<common::IInterface> GetProject() override { return {}; }
  void SetPlatePainter(const IPtr<common::IBasePainter>&) override {}
  IPtr<common::IBasePainter> GetSettlementPainter() override { return {}; }
  void SetSettlementPainter(const IPtr<common::IBasePainter>&) override {}
  void SetGruntaLib(const IPtr<grunta::IGruntaLib>&) override {}
  void SetProject(const IPtr<common::IInterface>&) override {}

 private:
  TLog* FLog;
};

// The report generator: a scripted task that records how it was prepared.
class TFakeReportGenerator : public TFakeExecutor, public virtual outside::IRuvoltReportGenerator {
 public:
  RV_INTERFACES(TFakeExecutor, outside::IRuvoltReportGenerator)
  TFakeReportGenerator(TBody Body, TLog* Log) : TFakeExecutor(std::move(Body)), FLog(Log) {}
  IPtr<common::IInterface> GetProject() override { return {}; }
  void SetProject(const IPtr<common::IInterface>& Project) override {
    // A null project gets an entry of its own, so an exact comparison of the log also shows
    // whether the project was taken away again.
    FLog->push_back(Project ? "generator.SetProject" : "generator.SetProject(nil)");
  }
  void SetReportGraphics(const IPtr<outside::IRepgrafa>& Graphics) override {
    FLog->push_back(Graphics ? "generator.SetReportGraphics" : "generator.SetReportGraphics(nil)");
  }
  void SetOutputFileName(const std::string&) override {}
  void SetOpensReport(bool Value) override { FLog->push_back(Value ? "generator.OpensReport" : "generator.OpensNoReport"); }
  std::string GetReportFileName() override { return ReportFileName; }
  std::string GetErrorText() override { return ErrorText; }
  // Set by a test between WillBind and RunProcess, and handed out through the two getters above.
  std::string ErrorText, ReportFileName;

 private:
  TLog* FLog;
};

// Generator, section settings, run and opening of the file all write to one log, so a single
// comparison checks their order across objects.
class ReportTest : public RunProcessTest {
 protected:
  // Declared first and so destroyed last, because the fakes and the callbacks below keep pointers
  // to it.
  TLog Log;
  TReportGenController Controller;
  IPtr<core::IRuvoltProject> Project = Make<TScriptedProject>();
  // Empty at first. The context hands out this same list, so points a test adds after SetUp are
  // seen by RunProcess.
  IPtr<common::IKVPointList> Line = Make<common::TKVPointList>();
  TfrmProcessControl Form;
  // Null until WillBind, which a test has to call before it runs a report through Controller.
  IPtr<TFakeReportGenerator> Generator;
  bool Opens = true;  // whether the desktop opens a written report

  void SetUp() override {
    RunProcessTest::SetUp();
    Projects.SetProject(Project);
    Controller.SetProjectContainer(&Projects);
    Controller.SetGraphicsSource([this] { return IPtr<outside::IRepgrafaExt>(Make<TLogGraphics>(&Log)); });
    Context.ReportGenController = &Controller;
    Context.SectionLine = [this] { return Line; };
    Context.OpenReport = [this](const std::string& File) {
      Log.push_back("open " + File);
      return Opens;
    };
    Form.SetTimerInterval(10);
    Context.RunExecutor = [this](const IPtr<common::IExecutorController>& Executor) {
      // Logged before the task starts, so entries ahead of it are preparation and entries behind
      // it are what follows the report.
      Log.push_back("run");
      return RunExecutor(Executor, Form);
    };
  }
  // The next generator the controller binds.
  void WillBind(TFakeExecutor::TBody Body) {
    // Replaces the previous generator, so error text and file name must be set after this call and
    // not before it.
    Generator = Make<TFakeReportGenerator>(std::move(Body), &Log);
    // The lambda reads Generator when the controller asks for it, so it returns the object the
    // tests configure and inspect.
    Controller.SetGeneratorSource([this] { return IPtr<outside::IRuvoltReportGenerator>(Generator); });
  }
};

TEST_F(ReportTest, PreparesTheGeneratorThenRunsItWithProgressNameAndStop) {
  // Three points, of which the first two make the section: the log must hold 1.5 2.5 7 -3 and no
  // trace of 9 9.
  Line->AddNew(1.5, 2.5);
  Line->AddNew(7, -3);
  Line->AddNew(9, 9);
  WillBind([](TFakeExecutor& Self) {
    Self.SetName("Формирование отчёта\r\nРисунки");
    Self.SetProgress(0.5);
    // Keeps the task alive until the stop arrives, which leaves the dialog open long enough for
    // the timer below to read it.
    TFakeExecutor::WaitFor([&] { return Self.TerminateCount.load() >= 1; });
  });
  // The name set in the body has two lines, and both are expected in the label.
  Generator->SetMaxLines(2);
  // Neither start value can pass the checks below, so a timer that never saw the progress makes
  // the test fail.
  int percent = -1;
  std::string label;
  // Owned by the form. It fires from the event loop that runs while the dialog is up, so it can
  // read the widgets and click the button in their own thread.
  auto* poll = new QTimer(&Form);
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    // The progress of 0.5 shows as 50 on the bar; earlier ticks are passed over.
    if (Form.ProcessProgressBar->value() != 50) return;
    // Stopped before the click so that the button is pressed once, which the count of one
    // termination relies on.
    poll->stop();
    percent = Form.ProcessProgressBar->value();
    label = Form.lbProcName->text().toStdString();
    Form.btnStop->click();
  });
  // Has to start before RunProcess, which returns only when the report is over.
  poll->start(2);
  RunProcess(1, Context);
  // The log ends with the run: with no report file name there is nothing to open.
  EXPECT_EQ(Log, (TLog{"generator.SetProject", "generator.SetReportGraphics", "graphics.SetSectionLine 1.5 2.5 7 -3",
                       "generator.OpensNoReport", "run"}));
  EXPECT_EQ(percent, 50);
  // The carriage return of the task's name must be gone from the label, the line break kept.
  EXPECT_EQ(label, "Формирование отчёта\nРисунки");
  EXPECT_EQ(Generator->TerminateCount.load(), 1);
  EXPECT_TRUE(Boxes.empty());
}

// A report can fail in two ways: an exception escapes the task, or the task ends normally and the
// generator holds an error text. Either text must reach the user unchanged in one box.
TEST_F(ReportTest, FailedReportSaysWhy) {
  struct TCase {
    std::string Throw, GeneratorError, Expected;
  };
  for (const TCase& c : {TCase{"Нет доступа к файлу отчёта", "", "Нет доступа к файлу отчёта"},
                         TCase{"", "Не удалось создать документ", "Не удалось создать документ"}}) {
    Boxes.clear();
    // The body holds its own copy of the text and so does not depend on the loop variable.
    WillBind([Throw = c.Throw](TFakeExecutor&) {
      if (!Throw.empty()) throw std::runtime_error(Throw);
    });
    Generator->ErrorText = c.GeneratorError;
    RunProcess(1, Context);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.Expected});
  }
}

// The generator opened the report itself, and a report nothing could open was said only on the terminal. The
// program now opens it, and says in a box where it went when nothing could.
TEST_F(ReportTest, AReportWithoutAViewerTellsWhereItWent) {
  std::vector<std::string> status;
  Context.ShowStatus = [&](const std::string& Text) { status.push_back(Text); };
  // An empty body ends at once without an error, which makes this a successful report.
  WillBind([](TFakeExecutor&) {});
  Generator->ReportFileName = "/home/инженер/Отчёты/raft.pdf";
  RunProcess(1, Context);
  EXPECT_EQ(status, std::vector<std::string>{"Отчет сохранен: /home/инженер/Отчёты/raft.pdf"});
  // The file is opened by the program after the run, through the context, so this is the last
  // entry.
  EXPECT_EQ(Log.back(), "open /home/инженер/Отчёты/raft.pdf");
  EXPECT_TRUE(Boxes.empty());

  status.clear();
  // From here the desktop refuses the file. The status line still names it, and a box repeats the
  // path with advice to open it by hand.
  Opens = false;
  WillBind([](TFakeExecutor&) {});
  Generator->ReportFileName = "/home/инженер/Отчёты/raft (2).pdf";
  RunProcess(1, Context);
  EXPECT_EQ(status, std::vector<std::string>{"Отчет сохранен: /home/инженер/Отчёты/raft (2).pdf"});
  EXPECT_EQ(Texts(), std::vector<std::string>{"Отчет сохранен: /home/инженер/Отчёты/raft (2).pdf\nОткрыть его не "
                                              "удалось: не найдена программа для просмотра файлов PDF. Откройте "
                                              "файл вручную."});
  Boxes.clear();

  // A failed report says why and names no file.
  status.clear();
  WillBind([](TFakeExecutor&) {});
  Generator->ErrorText = "Не удалось создать документ";
  RunProcess(1, Context);
  EXPECT_TRUE(status.empty());
}

// A missing report library made «Отчёт» do nothing visible; the user is now told.
TEST_F(ReportTest, ShortSectionLineIsNotPassedAndMissingLibraryIsSaid) {
  // A single point makes no section, so the graphics are still handed over but no section line is
  // set.
  Line->AddNew(1, 1);
  WillBind([](TFakeExecutor&) {});
  RunProcess(1, Context);
  EXPECT_EQ(Log, (TLog{"generator.SetProject", "generator.SetReportGraphics", "generator.OpensNoReport", "run"}));

  // The real binding, with no report library in the program's folder.
  Log.clear();
  // The loader's folder and log procedure are static settings, shared with other tests. They are
  // put back below, and the checks in between are of the non-fatal kind, so a failure does not
  // skip that.
  QTemporaryDir emptyFolder;
  TDllLoader::SetLibraryFolder(emptyFolder.path().toStdString());
  TDllLoader::SetLogProc([](const std::string&) {});
  {
    // A fresh controller without a generator source, since the fixture's own one would return the
    // fake.
    TReportGenController controller;
    EXPECT_FALSE(controller.GetGenerator(Line));
    // A copy, so the fixture's context keeps pointing at its own controller after this one is
    // gone.
    TRunProcessContext context = Context;
    context.ReportGenController = &controller;
    RunProcess(1, context);
  }
  TDllLoader::SetLogProc(nullptr);
  TDllLoader::SetLibraryFolder("");
  // Neither a run nor an attempt to open a file may follow when there is no generator.
  EXPECT_TRUE(Log.empty());
  // Boxes were not cleared after the first report, so this also shows that the short section line
  // caused none.
  EXPECT_EQ(Texts(), std::vector<std::string>{ReportLibraryMissingText});
}

// --- The real core on an example project

std::string readAll(const fs::path& File) {
  // Binary mode keeps line ends as they are, so two reads compare byte for byte.
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works on a copy of the example in a temporary data folder and keeps its original bytes, so a
// test can show that calculating does not write to the project file.
class RealCalculationTest : public RunProcessTest {
 protected:
  test::TDataHomeGuard DataHome;
  // Depends on DataHome and must stay declared after it.
  fs::path File = fs::path(DataHome.Path()) / "raft.rvpx";
  std::string Original;
  IPtr<core::IRuvoltProject> Project;

  void SetUp() override {
    RunProcessTest::SetUp();
    fs::copy_file(fs::path(RV_EXAMPLES_DIR) / "raft.rvpx", File);
    // Read before the project is opened, so a change made by opening would be noticed as well.
    Original = readAll(File);
    Project = BindOut<core::IRuvoltProjectExt>("RuvoltCore.dll", "CreateProject");
    // A fatal failure in SetUp keeps the test body from running, so the tests below can use
    // Project without a null check.
    ASSERT_TRUE(Project);
    ASSERT_TRUE(Project->OpenFromFile(File.string()));
    Projects.SetProject(Project);
    // Warnings, if any, are answered Yes.
    Answers = {mrYes};
  }
};

TEST_F(RealCalculationTest, ExampleCalculatesBehindTheDialog) {
  TfrmProcessControl form;
  form.SetTimerInterval(20);
  Context.RunExecutor = [&](const IPtr<common::IExecutorController>& Executor) { return RunExecutor(Executor, form); };
  RunProcess(2, Context);
  // No box at all is fine, and so is the question about warnings. Boxes after a run carry OK
  // alone, so one of those fails here.
  for (const TBox& box : Boxes) EXPECT_EQ(box.Buttons, TMsgDlgButtons({mbYes, mbNo})) << box.Text;
  EXPECT_TRUE(Project->GetResults()->GetIsValid());
  EXPECT_EQ(Project->GetResults()->GetCalcResult(), core::crValid);
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(readAll(File), Original);
}

// The stop is asked for as soon as the core reports that it runs; the example takes far longer than one poll.
TEST_F(RealCalculationTest, StopMidRunReportsTheStopAndLeavesTheFile) {
  TfrmProcessControl form;
  form.SetTimerInterval(20);
  Context.RunExecutor = [&](const IPtr<common::IExecutorController>& Executor) {
    // A child of the form, so it goes away with it.
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, [&form, poll, Executor] {
      // Ticks before the start are passed over, so the stop meets a calculation in progress and
      // not one still waiting to begin.
      if (!Executor->GetIsRunning()) return;
      poll->stop();
      form.Stop();
    });
    // Started first, because the next call blocks until the run has ended.
    poll->start(1);
    return RunExecutor(Executor, form);
  };
  RunProcess(2, Context);
  const auto results = Project->GetResults();
  EXPECT_EQ(results->GetCalcResult(), core::crTerminated);
  ASSERT_FALSE(Boxes.empty());
  // Where the stop lands depends on timing, so validity of the results decides which text is
  // expected. The last box is taken because a question about warnings may come before it.
  EXPECT_EQ(Boxes.back().Text, results->GetIsValid() ? CalculationStoppedPartialText : CalculationStoppedText);
  EXPECT_EQ(readAll(File), Original);
}

}  // namespace
}  // namespace app
