/*
 * Scans /proc/self/status for the octal Umask line and keeps the preset 022 when the file or line
 * is absent.
 */
#include "Common.FileMode.h"

#include <cstdio>

namespace common {

mode_t CurrentUmask() {
  FILE* status = std::fopen("/proc/self/status", "r");
  unsigned mask = 022;
  if (status) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return static_cast<mode_t>(mask & 0777);
}

}  // namespace common
