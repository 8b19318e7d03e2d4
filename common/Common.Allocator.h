// How the program's processes ask the C library's allocator to keep their memory.
#pragma once

#include <malloc.h>

#include <cstdlib>

namespace common {

// One allocator arena for the whole process, unless the user's environment chose (MALLOC_ARENA_MAX). A project is
// opened on one thread and calculated on others: with an arena per thread, what the open freed stays with the
// opening thread while the calculation takes fresh memory elsewhere, and every worker keeps its own freed
// memory through the solve (a large pile field peaked 200 MB higher). The small blocks the calculation's threads
// take and give back go through their own caches, without the arena's lock. Called first thing in main, before
// any thread starts.
inline void UseOneAllocatorArena() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace common
