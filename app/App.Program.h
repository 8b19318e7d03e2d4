// The program's whole life between its QApplication and its exit code: the single forms, the cursors, the
// application object with its event loop, and the shut-down.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTranslator;

namespace app {

struct TProgramRunOptions {
  // The program's parameters without the program; unset: the process's own.
  std::optional<std::vector<std::string>> CommandLine;
  // Runs once the event loop runs (tests close the main window here).
  std::function<void()> WhenRunning;
};

// Qt's own texts (the standard buttons, the file dialogs) in Russian for as long as it lives: Qt's Russian
// translation from its translations folder, installed into the application, and over it the button "OK",
// which that translation keeps in Latin letters, as "ОК". Without the file Qt stays in English and the program
// runs on.
class TQtRussianTexts {
 public:
  TQtRussianTexts();
  ~TQtRussianTexts();
  TQtRussianTexts(const TQtRussianTexts&) = delete;
  TQtRussianTexts& operator=(const TQtRussianTexts&) = delete;
  bool IsInstalled() const { return FInstalled; }

 private:
  std::unique_ptr<QTranslator> FTranslator;
  std::unique_ptr<QTranslator> FOk;
  bool FInstalled = false;
};

// Needs the QApplication. Returns the process's exit code.
int RunProgram(const TProgramRunOptions& Options = {});

}  // namespace app
