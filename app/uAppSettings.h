// The user's view settings kept between runs in <per-user folder>PlateAppSettings.ini: the editor's snapping
// grid, which kinds of plan objects show captions, how soil weights are shown, and whether the about box checks
// for updates at start-up.
#pragma once

#include <functional>
#include <string>

#include "AppModules.h"
#include "Scenova.Lib.h"
#include "Unit_PlateAppInterfaces.h"

namespace app {

class TPathProvider;

class TDataViewSettings : public common::TInterfacedObject, public virtual IDataViewSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IDataViewSettings)
  void SetWeightDataType(TWeightDataType Value) override { FWeightDataType = Value; }
  TWeightDataType GetWeightDataType() override { return FWeightDataType; }

 private:
  TWeightDataType FWeightDataType = wdtDencity;
};

// Runs the application settings dialog over the editor's settings and the model scene; true when applied.
using TAppSettingsDialogRunner =
    std::function<bool(const common::IPtr<editor::IEditorSettings>&, const common::IPtr<scenes::IModelScene>&)>;

// Short-lived: made for one load, one save or one settings dialog, then freed. Every reference may be nil;
// the part of the file it stands for is then skipped.
class TAppSettingsController : public TModuleController {
 public:
  TAppSettingsController(const TPathProvider* PathProvider, TEditorModuleController* EditorModuleController,
                         common::IPtr<scenes::IModelScene> ModelScene,
                         common::IPtr<IDataViewSettings> DataViewSettings);

  // The about box's start-up check, loaded and saved with the rest; nil: not handled.
  void SetCheckUpdates(bool* Value) { FCheckUpdates = Value; }
  // Tests put a recording dialog here; by default the program's settings dialog runs.
  void SetDialogRunner(TAppSettingsDialogRunner Value) { FDialogRunner = std::move(Value); }

  // A missing file or value gives the defaults; every kind of object is visible afterwards.
  void LoadFromFile();
  // Raises common::Exception with the reason when the file could not be written; the previous file is then
  // left as it was.
  void SaveToFile();
  // Runs the dialog, saves when it was applied and repaints the scene in any case.
  void Execute();

  std::string FileName() const;

 private:
  common::IPtr<editor::IGridSettings> gridSettings() const;
  common::IPtr<scenes::IModelSceneSettings> sceneSettings() const;

  const TPathProvider* FPathProvider;
  TEditorModuleController* FEditorModuleController;
  common::IPtr<scenes::IModelScene> FModelScene;
  std::string FSettingsFileName = "PlateAppSettings.ini";
  common::IPtr<IDataViewSettings> FDataViewSettings;
  bool* FCheckUpdates = nullptr;
  TAppSettingsDialogRunner FDialogRunner;
};

}  // namespace app
