// What a module exports: the names `nm -D --defined-only` lists for it, for the tests that a module exports its
// factories and nothing else.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace common::test {

// The defined dynamic symbols of the module at Path, in nm's order; ExitCode gets nm's status.
inline std::vector<std::string> DefinedDynamicSymbols(const std::string& Path, int& ExitCode) {
  std::vector<std::string> symbols;
  ExitCode = -1;
  FILE* nm = popen(("nm -D --defined-only '" + Path + "'").c_str(), "r");
  if (!nm) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    symbols.push_back(s.substr(s.rfind(' ') + 1));
  }
  ExitCode = pclose(nm);
  return symbols;
}

}  // namespace common::test
