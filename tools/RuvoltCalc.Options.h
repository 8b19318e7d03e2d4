// The command line of RuvoltCalc.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

struct TCalcOptions {
  std::string ProjectFile;
  int32_t Threads = 0;    // 0: all cores
  std::string NodesFile;  // empty: no node file
  std::string SaveFile;   // empty: the project is not saved
};

// The usage line printed with every argument error.
extern const char* const CalcUsage;

// False with one Russian line in Error (the fault, then the usage) for anything but one project file and the
// known options, each given once.
bool ParseCalcOptions(int argc, const char* const* argv, TCalcOptions& Options, std::string& Error);

}  // namespace tools
