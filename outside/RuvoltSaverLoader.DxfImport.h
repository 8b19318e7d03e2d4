// Import of a DXF drawing into the underlay of an open project: the drawing is read by the DXF reader library
// (Cadrin) and becomes one new underlay group with a layer per drawing layer.
#pragma once

#include <string>

#include "RuvoltCore.Lib.h"
#include "RuvoltSaverLoader.Lib.h"

namespace outside {

// The text that answers when the drawing holds nothing to show.
inline const std::string DxfNothingToImportText = "В файле DXF нет элементов для подложки.";

// The text that answers when the asker left a drawing that names no unit out.
inline const std::string DxfImportCancelledText = "Импорт чертежа отменён.";

// True for a name ending in ".dxf", in any letter case.
bool IsDxfFileName(const std::string& FileName);

// Adds the drawing FileName to the project's underlays as one group named after the file, and answers an empty
// text. Otherwise answers why (for the user) and leaves the project as it was: a missing reader library or
// export, a file the reader refuses, a drawing without anything to show.
//
// The group is built with the project's notifier while that notifier is locked and its events dropped; the
// project hears one event, the addition of the group to its collection. Coordinates are converted to metres by
// the drawing's $INSUNITS. A drawing that names no unit the import knows is read in the unit Asker answers (none:
// nothing is imported, DxfImportCancelledText), or in millimetres without an asker; *UnitNote then says which unit
// was taken, and is emptied otherwise. Elements that are not visible are left out unless the project's DXF
// settings ask to show them.
std::string ImportDxf(const common::IPtr<core::IRuvoltProject>& Project, const std::string& FileName,
                      const common::IPtr<core::IDrawingUnitAsker>& Asker = {}, std::string* UnitNote = nullptr);

// Where the reader library is looked for: "Cadrin.so" in the program's folder by default. Tests put another
// path here; an empty one restores the default.
void SetDxfReaderLibraryForTests(const std::string& Path);

}  // namespace outside
