// The format plug-in of the program's own project file: one format, offered to open and to save, read and
// written through the project saver/loader library.
#include "Common.DLL.Loader.h"
#include "Common.FormatSettings.h"
#include "FormatSaverLoader.Lib.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltSaverLoader.Lib.h"

namespace {

// Initialised while the module loads, so the number format is set before the export can be called.
[[maybe_unused]] const bool formatSetAtLoad = common::SetFormatSettingsFromLocale();

const char* const ProjectCaption = "Проект Ruvolt Pro";
const char* const ProjectExt = "rvpx";

// Load and Save both go through run, which creates a new project saver/loader for each operation.
// Only the temporary folder and the last error text are kept between calls.
class TRuvoltFormats : public common::TInterfacedObject, public virtual outside::IFormatSaverLoader {
 public:
  RV_INTERFACES(common::TInterfacedObject, outside::IFormatSaverLoader)

  // Index 0 opens, index 1 saves the same file type.
  int32_t GetFormatCount() override { return 2; }
  void GetFormatCaption(int32_t Index, std::string& Caption) override { Caption = valid(Index) ? ProjectCaption : ""; }
  void GetFormatExt(int32_t Index, std::string& Ext) override { Ext = valid(Index) ? ProjectExt : ""; }
  int32_t GetFormatPos(int32_t Index) override { return valid(Index) ? 1 : 0; }
  // Index 0 gives 1, a format to open; index 1 gives 0, a format to save. The hidden bit is not
  // set for either.
  int32_t GetFormatFlag(int32_t Index) override { return Index == 0 ? 1 : 0; }
  std::string GetErrorText() override { return FErrorText; }
  void SetTempDir(const std::string& TempDir) override { FTempDir = TempDir; }
  bool Load(const common::IPtr<common::IInterface>& Project, const std::string& FileName,
            int32_t FormatIndex) override {
    return run(Project, FileName, FormatIndex == 0, true);
  }
  bool Save(const common::IPtr<common::IInterface>& Project, const std::string& FileName,
            int32_t FormatIndex) override {
    return run(Project, FileName, FormatIndex == 1, false);
  }

 protected:
  ~TRuvoltFormats() override = default;

 private:
  static bool valid(int32_t Index) { return Index == 0 || Index == 1; }

  // RightIndex tells whether the format index suits the operation: Load passes true for index 0
  // only, Save for index 1 only, so loading with index 1 is refused although that index is valid.
  bool run(const common::IPtr<common::IInterface>& Project, const std::string& FileName, bool RightIndex,
           bool IsLoad) {
    // Cleared first, so that a success leaves no text of an earlier failure.
    FErrorText.clear();
    const auto project = Supports<core::IRuvoltProject>(Project);
    if (!project || !RightIndex) {
      FErrorText = "Формат не поддерживает эту операцию";
      return false;
    }
    common::TDLLLoader& loader = common::DLLLoader();
    // A library that fails to load is reported through the error text below.
    loader.SetIsShowExceptions(false);
    auto proc = reinterpret_cast<core::TCreateSaverLoaderProc>(loader.LoadProc("RuvoltSaverLoader.so", "CreateSaverLoader"));
    if (!proc) {
      FErrorText = loader.GetLastErrorText();
      return false;
    }
    // Starts as null, so an export that stores nothing ends in the error branch below.
    core::IProjectSaverLoader* raw = nullptr;
    proc(&raw);
    const auto saverLoader = common::IPtr<core::IProjectSaverLoader>::Adopt(raw);
    if (!saverLoader) {
      FErrorText = "Не удалось создать модуль чтения и записи проектов";
      return false;
    }
    // The saver/loader is new each time, so it has to be given the folder before every operation.
    saverLoader->SetTempDir(FTempDir);
    // A drawing that names no unit asks whom the project asks, and what the opening put right is the project's
    // note, for the program to show.
    const auto projectUnits = Supports<core::IDrawingUnits>(Project);
    const auto loaderUnits = Supports<core::IDrawingUnits>(saverLoader);
    if (projectUnits && loaderUnits) loaderUnits->SetDrawingUnitAsker(projectUnits->GetDrawingUnitAsker());
    // An old note is removed before the opening starts, so it cannot pass for a note on this file;
    // saving leaves the project's note alone.
    if (projectUnits && IsLoad) projectUnits->SetDrawingUnitNote("");
    const bool result = IsLoad ? saverLoader->Load(FileName, project) : saverLoader->Save(FileName, project);
    // Copied before the result is looked at, so a failed opening passes its note on too.
    if (projectUnits && loaderUnits && IsLoad) projectUnits->SetDrawingUnitNote(loaderUnits->GetDrawingUnitNote());
    if (!result) FErrorText = saverLoader->GetErrorText();
    return result;
  }

  std::string FTempDir;
  std::string FErrorText;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void KVCreateSaverLoader(outside::IFormatSaverLoader** Result,
                                                                          outside::TSaverLoaderRec /*Rec*/) {
  if (!Result) return;
  *Result = nullptr;
  // No exception may leave through the C interface, so a failure becomes a null result. On success
  // detach gives up the reference without releasing it, and the caller owns it.
  try {
    *Result = common::IPtr<outside::IFormatSaverLoader>(common::Make<TRuvoltFormats>()).detach();
  } catch (...) {
    *Result = nullptr;
  }
}
