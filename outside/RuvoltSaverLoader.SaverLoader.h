// The project saver/loader: our own project file (.rvpx) for the calculation core's save and open.
#pragma once

#include <string>

#include "Common.Interfaces.h"
#include "RuvoltSaverLoader.Lib.h"

namespace outside {

class TProjectSaverLoader : public common::TInterfacedObject,
                            public virtual core::IProjectSaverLoader,
                            public virtual core::IDrawingUnits {
 public:
  RV_INTERFACES(TInterfacedObject, core::IProjectSaverLoader, core::IDrawingUnits)

  int32_t GetFormatVersion() override;
  // The temporary folder of the project; the file format needs none.
  void SetTempDir(const std::string& TempDir) override { FTempDir = TempDir; }
  // Writes the project's settings and source data; False (with the reason in GetErrorText) leaves a file
  // that existed under FileName as it was.
  bool Save(const std::string& FileName, const common::IPtr<core::IRuvoltProject>& Project) override;
  // Reads and checks the whole file, then replaces the project's settings and source data by it. A file that
  // fails the checks answers False and leaves the project untouched. A DXF drawing (a name ending in ".dxf")
  // is added to the project's underlays instead (ImportDxf).
  bool Load(const std::string& FileName, const common::IPtr<core::IRuvoltProject>& Project) override;
  std::string GetErrorText() override { return FErrorText; }

  // Who chooses the unit of a drawing that names none, and what the last Load took or put right.
  void SetDrawingUnitAsker(const common::IPtr<core::IDrawingUnitAsker>& Asker) override { FAsker = Asker; }
  common::IPtr<core::IDrawingUnitAsker> GetDrawingUnitAsker() override { return FAsker; }
  std::string GetDrawingUnitNote() override { return FUnitNote; }
  void SetDrawingUnitNote(const std::string& Note) override { FUnitNote = Note; }

 private:
  common::IPtr<core::IDrawingUnitAsker> FAsker;
  std::string FUnitNote;
  std::string FTempDir;
  std::string FErrorText;
};

}  // namespace outside
