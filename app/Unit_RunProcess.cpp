#include "Unit_RunProcess.h"

#include <fmt/printf.h>

#include <QDesktopServices>
#include <QUrl>

#include "AppModules.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.UserMessages.h"
#include "RuvoltReportGen.Lib.h"
#include "Unit_EditorForm.h"
#include "Unit_KorvaneApplication.h"
#include "Unit_ProcessControlForm.h"

namespace app {

using common::IExecutorController;
using common::IPtr;

namespace {

int32_t showBox(const TRunProcessContext& Context, const std::string& Text, TMsgDlgButtons Buttons) {
  return Context.ShowDialog ? Context.ShowDialog(Text, mtError, Buttons) : int32_t(mrNone);
}

std::string runTask(const TRunProcessContext& Context, const IPtr<IExecutorController>& Executor) {
  return Context.RunExecutor ? Context.RunExecutor(Executor) : RunExecutor(Executor);
}

bool openReport(const TRunProcessContext& Context, const std::string& File) {
  if (Context.OpenReport) return Context.OpenReport(File);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(File)));
}

// The report: the generator comes prepared from the controller; without one the user is told that the report
// library is missing. What made the run fail (an escaped exception, else the generator's own reason) is shown
// afterwards; a written report is named in the status bar and opened, and a report nothing could open is said
// in a box that names the file.
void runReport(const TRunProcessContext& Context) {
  if (!Context.ReportGenController) return;
  const auto generator =
      Context.ReportGenController->GetGenerator(Context.SectionLine ? Context.SectionLine() : nullptr);
  if (!generator) {
    showBox(Context, ReportLibraryMissingText, {mbOK});
    return;
  }
  const auto report = Supports<outside::IRuvoltReportGenerator>(generator);
  if (report) report->SetOpensReport(false);
  std::string failure = runTask(Context, generator);
  if (failure.empty() && report) failure = report->GetErrorText();
  if (!failure.empty()) {
    showBox(Context, failure, {mbOK});
    return;
  }
  const std::string file = report ? report->GetReportFileName() : std::string();
  if (file.empty()) return;
  if (Context.ShowStatus) Context.ShowStatus(fmt::sprintf(ReportSavedFormat, file));
  if (!openReport(Context, file)) showBox(Context, fmt::sprintf(outside::ReportNotOpenedFormat, file), {mbOK});
}

// The text after a calculation that ended without valid results: the results' own findings when they hold
// errors; else what the calculation raised (the core's own error text, or what escaped the task), said for an
// engineer with the detail after it; else the results' general text.
std::string calculationErrorText(const IPtr<core::IResults>& Results, const IPtr<core::ISolver>& Solver,
                                 const std::string& Failure) {
  const auto events = Results->GetEvents();
  const bool ownErrors = events && events->GetErrorCount() > 0;
  const std::string detail = !Failure.empty() ? Failure : Solver ? Solver->GetErrorText() : std::string();
  const auto manager = Results->GetResultsManager();
  const std::string own = manager ? manager->GetErrorText() : std::string();
  return core::FailedCalculationText(own, ownErrors, detail);
}

// The checked calculation of the current project; the results view is refreshed whatever happened.
void runCalculation(const TRunProcessContext& Context, const IPtr<core::IRuvoltProject>& Project) {
  const auto solver = Supports<core::ISolver>(Project->GetSolverExecutor());
  const auto results = Project->GetResults();
  if (solver && results) {
    solver->Check();
    const auto events = results->GetEvents();
    const auto manager = results->GetResultsManager();
    const int32_t errors = events ? events->GetErrorCount() : 0;
    const int32_t warnings = events ? events->GetWarningCount() : 0;
    bool start = true;
    if (errors > 0) {
      showBox(Context, manager ? manager->GetErrorText() : std::string(), {mbOK});
      start = false;
    } else if (warnings > 0) {
      start = showBox(Context, manager ? manager->GetWarningText() : std::string(), {mbYes, mbNo}) == mrYes;
    }
    if (start) {
      const std::string failure = runTask(Context, Project->GetSolverExecutor());
      const auto after = Project->GetResults();
      const bool valid = after->GetIsValid();
      const core::TCalcResult outcome = after->GetCalcResult();
      // A stopped calculation says so, also when it kept the results of its finished iterations.
      if (outcome == core::crTerminated)
        showBox(Context, valid ? CalculationStoppedPartialText : CalculationStoppedText, {mbOK});
      else if (!valid)
        showBox(Context, calculationErrorText(after, solver, failure), {mbOK});
      // What the calculation found on its way (loads outside every plate) is told once it is done.
      const auto found = after->GetEvents();
      const auto afterManager = after->GetResultsManager();
      if (valid && outcome != core::crTerminated && found && found->GetWarningCount() > warnings && afterManager)
        showBox(Context, afterManager->GetWarningText(), {mbOK});
      if (outcome == core::crCycled) showBox(Context, IterationLimitText, {mbOK});
      if (outcome == core::crUnconverged) showBox(Context, core::UnconvergedResultText, {mbOK});
    }
  }
  if (Context.RefreshResultsView) Context.RefreshResultsView();
}

}  // namespace

TShowDialogProc ShowDialogOf(IKorvaneApplication* Application) {
  return [Application](const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
    return Application ? Application->ShowDialog(Msg, DlgType, Buttons) : int32_t(mrNone);
  };
}

std::string RunExecutor(const IPtr<IExecutorController>& Executor) {
  if (!Executor) return {};
  if (TfrmProcessControl* form = editor::TProgramForms::ProcessControlForm()) return RunExecutor(Executor, *form);
  editor::TEditorFormBase* main = editor::TProgramForms::MainForm();
  TfrmProcessControl form(main ? main->GetWindow() : nullptr);
  return RunExecutor(Executor, form);
}

void RunProcess(uint8_t Kind, const TRunProcessContext& Context) {
  switch (Kind) {
    case 1:
      runReport(Context);
      break;
    case 2:
      if (const auto project = Context.ProjectContainer ? Context.ProjectContainer->GetProject() : nullptr)
        runCalculation(Context, project);
      break;
    default:
      break;
  }
}

}  // namespace app
