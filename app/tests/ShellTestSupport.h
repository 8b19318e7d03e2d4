// A private $XDG_DATA_HOME for one test.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

namespace app::test {

struct TDataHomeGuard {
  QTemporaryDir Dir;
  std::optional<std::string> Saved;
  TDataHomeGuard() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) Saved = old;
    setenv("XDG_DATA_HOME", Path().c_str(), 1);
  }
  ~TDataHomeGuard() {
    if (Saved) setenv("XDG_DATA_HOME", Saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::string Path() const { return Dir.path().toStdString(); }
};

}  // namespace app::test
