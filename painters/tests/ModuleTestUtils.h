// Helpers of the tests of a loadable module: running a command (a driver, nm) and reading what a module
// exports. The plan painter's tests use them too.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace rvtest {

// Standard output of a shell command and its exit code (-1 when it did not exit normally).
inline std::string runCommand(const std::string& Command, int& ExitCode) {
  std::string out;
  FILE* pipe = ::popen(Command.c_str(), "r");
  if (!pipe) return out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = ::pclose(pipe);
  ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The defined dynamic symbols of a library in nm's order; empty when nm fails.
inline std::vector<std::string> exportedNames(const std::string& Path) {
  int code = -1;
  const std::string out = runCommand("nm -D --defined-only '" + Path + "'", code);
  std::vector<std::string> names;
  if (code != 0) return names;
  size_t pos = 0;
  while (pos < out.size()) {
    const size_t end = out.find('\n', pos);
    const std::string line = out.substr(pos, end - pos);
    if (!line.empty()) names.push_back(line.substr(line.rfind(' ') + 1));
    pos = end == std::string::npos ? out.size() : end + 1;
  }
  return names;
}

}  // namespace rvtest
