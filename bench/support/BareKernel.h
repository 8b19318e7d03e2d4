// The yardstick of the stress benchmarks: the bare vectorised loop of the kernel's term, p·dz³/(r²·r²·√r²) with
// one square root and one division per term, four lanes at a time over fixed arrays.
#pragma once

#include <cstdint>

namespace bench {

// Nanoseconds per term of the bare loop, timed now over Terms terms (at least a million).
double BareNsPerTerm(int64_t Terms);

}  // namespace bench
