// Common small types of the system.
#pragma once

#include <cstdint>
#include <vector>

namespace common {

// Dynamic array of Integer.
using TArrInt = std::vector<int32_t>;

}  // namespace common
