// The program's two long tasks, the report and the calculation of the current project: how they are prepared,
// run behind the progress dialog and reported afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "App.MessageBoxes.h"
#include "Common.Geometry.h"
#include "Common.Interfaces.h"
#include "Unit_AppInterfaces.h"
#include "Unit_Containers.h"
#include "Unit_ExecutorController.h"

namespace app {

class TReportGenController;

// The application's question box (IKorvaneApplication.ShowDialog): answers the TModalResult code.
using TShowDialogProc = std::function<int32_t(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)>;
// Runs a task behind the progress dialog; answers the text of what escaped the task (empty when nothing did).
using TRunExecutorProc = std::function<std::string(const common::IPtr<common::IExecutorController>& Executor)>;

// What RunProcess needs of the application object. Empty members are left out (no box, no refresh).
struct TRunProcessContext {
  TProjectContainer* ProjectContainer = nullptr;
  TReportGenController* ReportGenController = nullptr;
  // The soil-section line for the report.
  std::function<common::IPtr<common::IKVPointList>()> SectionLine;
  TShowDialogProc ShowDialog;
  // The editor module's RefreshResultsManager.
  std::function<void()> RefreshResultsView;
  // Empty: RunExecutor over the program's progress dialog.
  TRunExecutorProc RunExecutor;
  // Shows a line in the main window's status bar (where the report was written).
  std::function<void(const std::string&)> ShowStatus;
  // Opens a written report for the user: False when nothing could. Empty: the desktop's program for the file.
  std::function<bool(const std::string& File)> OpenReport;
};

// The status line after a report was written: where it lies, for a user without a PDF viewer.
inline constexpr const char* ReportSavedFormat = "Отчет сохранен: %s";
// The box when the report generator's library cannot be loaded.
inline constexpr const char* ReportLibraryMissingText =
    "Отчет не создан: не удалось загрузить библиотеку отчетов RuvoltReporter из папки программы. "
    "Переустановите программу.";

// The application's ShowDialog as a TShowDialogProc; the application must outlive it.
TShowDialogProc ShowDialogOf(IKorvaneApplication* Application);

// Runs the task behind the registered progress dialog (or a dialog of its own over the main window when none is
// registered) and returns when it has ended, with the text of what escaped the task. Nothing without a task.
std::string RunExecutor(const common::IPtr<common::IExecutorController>& Executor);

// 1: the report, 2: the calculation of the current project; other kinds do nothing.
void RunProcess(uint8_t Kind, const TRunProcessContext& Context);

// The box after a calculation that was stopped.
inline constexpr const char* CalculationStoppedText = "Расчет остановлен пользователем.";
inline constexpr const char* CalculationStoppedPartialText =
    "Расчет остановлен пользователем. Результаты расчета неполные.";
inline constexpr const char* IterationLimitText = "Расчет не выполнен. Превышено максимальное число итераций.";

}  // namespace app
