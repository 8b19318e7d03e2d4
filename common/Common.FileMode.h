// The rights a new file of the user's gets, for files made private first (temporary files) and renamed into place.
#pragma once

#include <sys/types.h>

namespace common {

// The process's file-creation mask, read without changing it (umask(2) would, for every thread); 022 when the
// system does not tell.
mode_t CurrentUmask();

// 0666 less the file-creation mask.
inline mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

}  // namespace common
