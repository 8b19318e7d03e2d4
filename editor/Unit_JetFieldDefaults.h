// The values a new jet field starts with, taken from the objects around it: its top at the base of the plate
// above it, and a column diameter and a soil-cement modulus for every soil, so that a field fresh from the
// plan is a field the calculation takes.
#pragma once

#include "RuvoltCore.Lib.h"

namespace editor {

// A column 0.6 m across of soil cement with a modulus of 200 MPa: a common first guess the user refines.
inline constexpr double DefaultJetDiameter = 0.6;
inline constexpr double DefaultJetDefMod = 200e6;

// Sets the top level to the base of the plate over the field's outline (its middle, else any vertex; for a
// field without an outline the level all plates share; none found: the top stays) and fills each jet soil's
// missing diameter and modulus, keeping those already given.
void ApplyJetFieldDefaults(const common::IPtr<core::IModel>& Model, const common::IPtr<core::IJetField>& Field);

}  // namespace editor
