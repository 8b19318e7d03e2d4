// An imported drawing (an underlay) can hold thousands of objects and its deletion cannot be undone: the
// editor asks before it deletes one, whether from the plan or from the model tree.
#pragma once

#include <cstdint>
#include <string>

#include "RuvoltCore.Lib.h"
#include "Unit_EditorBases.h"

namespace editor {

// The drawing objects of an underlay: points, lines, circles, texts and polygons of all its layers.
int32_t UnderlayObjectCount(const common::IPtr<core::IAuxGeometryGroup>& Group);
// The question that names the underlay and what it holds.
std::string UnderlayDeletionQuestion(const common::IPtr<core::IAuxGeometryGroup>& Group);
// Asks the user through the application; True when the answer is Yes, or when there is no application to ask
// (a test or a tool without a window).
bool ConfirmUnderlayDeletion(TInfroStructPack* InfroStructPack, const common::IPtr<core::IAuxGeometryGroup>& Group);

}  // namespace editor
