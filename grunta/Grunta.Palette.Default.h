// The default soil palette: seven colour pairs per soil type.
#pragma once

#include "Grunta.Lib.h"

namespace grunta {

// A new collection whose lists hold the seven default pairs of each type.
common::IPtr<ISoilPaletteElementCollection> CreateDefaultSoilPalette();

}  // namespace grunta
