// The program's whole life between its QApplication and its exit code: the single forms, the cursors, the
// application object with its event loop, and the shut-down.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct TProgramRunOptions {
  // The program's parameters without the program; unset: the process's own.
  std::optional<std::vector<std::string>> CommandLine;
  // Runs once the event loop runs (tests close the main window here).
  std::function<void()> WhenRunning;
};

// Needs the QApplication. Returns the process's exit code.
int RunProgram(const TProgramRunOptions& Options = {});

}  // namespace app
