// The values a new jet field or plate starts with, taken from the objects around it: a field's top at the base of
// the plate above it, and a column diameter and a soil-cement modulus for every soil, so that a field fresh from
// the plan is a field the calculation takes; a plate's base at the level of the other plates or at the ground.
#pragma once

#include "RuvoltCore.Lib.h"

namespace editor {

// A column 0.6 m across of soil cement with a modulus of 200 MPa: a common first guess the user refines.
inline constexpr double DefaultJetDiameter = 0.6;
inline constexpr double DefaultJetDefMod = 200e6;

// Sets the top level to the base of the plate over the field's outline (its middle, else any vertex), else the
// level all plates share; with neither, the ground: the top of the borehole
// nearest the outline's middle (a field without an outline: the highest borehole top); none found: the top
// stays. Fills each jet soil's missing diameter and modulus, keeping those already given.
void ApplyJetFieldDefaults(const common::IPtr<core::IModel>& Model, const common::IPtr<core::IJetField>& Field);

// The base level of a new plate of that outline: the level all other plates share; else the ground, the top of
// the borehole nearest the outline's middle; else NaN (the model's own default stays).
double NewPlateBase(const common::IPtr<core::IModel>& Model, const common::IPtr<common::IKVPolygon>& Outline);

}  // namespace editor
