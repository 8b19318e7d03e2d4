/*
 * Turns the outcome of saving or opening a project into True or False, with a message kept for
 * GetErrorText. Saving passes a snapshot through the XML writer to ReplaceFile; opening parses the
 * file into plain data first and fills the project second. A drawing takes its own path, where an
 * empty error text means success.
 */
#include "RuvoltSaverLoader.SaverLoader.h"

#include <fmt/format.h>

#include <new>

#include "RuvoltSaverLoader.DxfImport.h"
#include "RuvoltSaverLoader.File.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Project.h"

namespace outside {

int32_t TProjectSaverLoader::GetFormatVersion() { return ProjectFormatVersion; }

bool TProjectSaverLoader::Save(const std::string& FileName, const common::IPtr<core::IRuvoltProject>& Project) {
  FErrorText.clear();
  std::string reason;
  try {
    if (!Project) throw EProjectFile("нет проекта");
    // The snapshot and the XML text are complete before ReplaceFile is entered, so an exception
    // while building them reaches no file.
    ReplaceFile(FileName, WriteProjectXml(TakeProject(Project)));
    return true;
  } catch (const std::bad_alloc&) {
    reason = "не хватило памяти";
  } catch (const std::exception& e) {
    reason = e.what();
  }
  FErrorText = fmt::format("Не удалось сохранить проект в файл «{}»: {}.", FileName, reason);
  return false;
}

bool TProjectSaverLoader::Load(const std::string& FileName, const common::IPtr<core::IRuvoltProject>& Project) {
  FErrorText.clear();
  FUnitNote.clear();
  // A drawing is imported into the open project instead of replacing it.
  if (IsDxfFileName(FileName)) {
    FErrorText = ImportDxf(Project, FileName, FAsker, &FUnitNote);
    return FErrorText.empty();
  }
  std::string reason;
  bool isFilling = false;
  try {
    if (!Project) throw EProjectFile("нет проекта");
    TProjectData data;
    {
      // The inner scope frees the raw text before the filling starts.
      std::string text = ReadWholeFile(FileName, MaxFileSize);
      data = ReadProjectXml(text);
    }
    // From here on a failure may leave the project partly filled, and the message then says so.
    isFilling = true;
    FillProject(data, Project);
    FUnitNote = data.Note;
    return true;
  } catch (const std::bad_alloc&) {
    reason = "не хватило памяти";
  } catch (const std::exception& e) {
    reason = e.what();
  }
  FErrorText = fmt::format("Не удалось открыть проект «{}»: {}{}.", FileName, reason,
                           isFilling ? " (проект заполнен не полностью)" : "");
  return false;
}

}  // namespace outside
