// The process's resident sizes, read from /proc/self/status, for benchmarks that report memory.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace bench {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:" ...) in bytes; 0 when it is missing.
inline size_t ProcStatusBytes(const char* Name) {
  std::ifstream in("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (in >> key) {
    if (key == Name) {
      in >> kb;
      return kb * 1024;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

// The peak resident set since the start or the last ResetPeakRss, MB.
inline double PeakRssMB() { return double(ProcStatusBytes("VmHWM:")) / (1 << 20); }

// Starts the peak resident set afresh from the current size.
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench
