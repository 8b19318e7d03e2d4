// Small geometry enumerations shared by the painters.
#pragma once

#include <cstdint>

namespace common {

// Where an element (a legend, a caption block) stands relative to the picture.
enum TElementPosition : int32_t { epTop, epBottom, epLeft, epRight };

}  // namespace common
