// The DXF colour numbers 1..255 as colours: red in the lowest byte, then green and blue, the top byte 0.
#pragma once

#include <cstdint>

namespace dxf {

// Raises ECEInvalidValue("ColorNum") for a number outside 1..255 (0 by block, 256 by layer, negative for a
// switched-off layer).
uint32_t ColorByNumber(int32_t ColorNum);

}  // namespace dxf
