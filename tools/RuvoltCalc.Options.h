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
  bool IsHelp = false;    // --help: print the usage and end
};

// The usage line printed with every argument error.
extern const char* const CalcUsage;

// False with one Russian line in Error (the fault, then the usage) for anything but one project file and the
// known options, each given once, for one file named by both --save and --nodes, or for a node file that is the
// project file (by any path to it). --help anywhere asks for the usage alone.
bool ParseCalcOptions(int argc, const char* const* argv, TCalcOptions& Options, std::string& Error);

// False with one Russian line in Error (the fault, then the usage) for an output file that is the program's own
// standard output or standard error (by any path to it).
bool CheckCalcOutputs(const TCalcOptions& Options, std::string& Error);

}  // namespace tools
