// The report generator library RuvoltReporter as the program calls it. The generator object also supports
// IExecutorController: the program runs it on the worker thread with its progress dialog. Methods are numbered as
// the library's interface numbers them.
#pragma once

#include <string>

#include "Common.Interfaces.h"
#include "RepgrafaBase.Lib.h"
#include "Unit_ExecutorController.h"

namespace outside {

struct IRuvoltReportGenerator : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{62A69F44-297E-52B8-95FE-91BFBB0F3C11}");
  // 3
  virtual common::IPtr<common::IInterface> GetProject() = 0;
  virtual void SetProject(const common::IPtr<common::IInterface>& Project) = 0;          // 4
  virtual void SetReportGraphics(const common::IPtr<IRepgrafa>& ReportGraphics) = 0;    // 5
  // Ours. The report's file; empty: beside the project file (or in the documents folder) as the generator chooses.
  virtual void SetOutputFileName(const std::string& FileName) = 0;
  // Ours. The file the last run wrote; empty when it wrote none.
  virtual std::string GetReportFileName() = 0;
  // Ours. Why the last run wrote no report; empty after a success or a stop.
  virtual std::string GetErrorText() = 0;
  // Ours. Whether the generator itself opens the file it wrote (it does unless told otherwise). The program opens
  // it on its own, so that a file nothing could open is said in the program's window.
  virtual void SetOpensReport(bool Value) = 0;
};

// The message for a report written but not opened; %s is the file.
inline constexpr const char* ReportNotOpenedFormat =
    "Отчет сохранен: %s\nОткрыть его не удалось: не найдена программа для просмотра файлов PDF. "
    "Откройте файл вручную.";

// The export: stores a new generator with one reference for the caller, or nil.
using TCreateRuvoltReportWordGeneratorProc = void (*)(IRuvoltReportGenerator** Result);
inline constexpr const char* CreateRuvoltReportWordGeneratorName = "CreateRuvoltReportWordGenerator";

}  // namespace outside
