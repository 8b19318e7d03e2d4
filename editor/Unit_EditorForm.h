// The main window as the model editor sees it, and the register of the program's single forms. The editor
// module takes the main window from the register; the main window derives from TEditorFormBase.
#pragma once

#include <cstdint>

#include "Unit_CommandPipe.h"
#include "Unit_EditorBases.h"
#include "Unit_PlateAppInterfaces.h"

class QWidget;

namespace editor {

class TSoilsFormBase;

class TEditorFormBase {
 public:
  virtual ~TEditorFormBase() = default;

  // Set by the editor module: the application holder, the command pipe that takes the plan's input.
  void SetPlateAppContainer(app::TPlateAppContainer* Value) { FPlateAppContainer = Value; }
  app::TPlateAppContainer* GetPlateAppContainer() const { return FPlateAppContainer; }
  void SetCommandPipe(const IPtr<ICommandHandler>& Value) { FCommandPipe = Value; }
  const IPtr<ICommandHandler>& GetCommandPipe() const { return FCommandPipe; }
  // Stores the pack; the window points its scene draggers at the pack's two scene containers.
  virtual void SetInfroStructPack(TInfroStructPack* Pack) { FInfroStructPack = Pack; }
  TInfroStructPack* GetInfroStructPack() const { return FInfroStructPack; }

  // The main scene's viewport becomes the drawing panel, when the main scene container holds a scene.
  virtual void SetInitialViewPort() = 0;
  virtual void Initialize() = 0;
  virtual void DeInitialize() = 0;
  virtual void RefreshCaption() = 0;
  virtual void RefreshRecentProjsList() = 0;
  virtual void ReadLoadLastProjectSettings() = 0;
  // Shows or hides the panel of a monitor (the soil section under the plan).
  virtual void AdjustGUIForMonitor(app::TMonitorType Monitor, bool Active) = 0;
  // The panels that receive the property panels and the model tree, and the plan's drawing panel.
  virtual QWidget* GetInfoPanel() = 0;
  virtual QWidget* GetModelTreePanel() = 0;
  virtual QWidget* GetImagePanel() = 0;
  virtual TModelFieldPanel* GetModelFieldPanel() = 0;
  virtual void SetEditorButtonState(TMdlEditorStateType State, bool Active) = 0;
  virtual void SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) = 0;
  virtual void SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // The window itself: the parent of the module's dialogs.
  virtual QWidget* GetWindow() = 0;

 protected:
  app::TPlateAppContainer* FPlateAppContainer = nullptr;
  IPtr<ICommandHandler> FCommandPipe;
  TInfroStructPack* FInfroStructPack = nullptr;
};

class TfrmAppSettings;

}  // namespace editor

namespace app {
class TfrmDebugSettings;
class TfrmCalcSettings;
class TCustomAboutForm;
class TfrmProcessControl;
}  // namespace app

namespace editor {

// The program's single forms, registered once at start-up (tests register fakes and clear them). None is
// owned here.
class TProgramForms {
 public:
  TProgramForms() = delete;

  static TEditorFormBase* MainForm();
  static void SetMainForm(TEditorFormBase* Value);
  static TSoilsFormBase* SoilsForm();
  static void SetSoilsForm(TSoilsFormBase* Value);
  // The application settings dialog.
  static TfrmAppSettings* SettingsDialog();
  static void SetSettingsDialog(TfrmAppSettings* Value);
  static app::TfrmDebugSettings* DebugSettingsForm();
  static void SetDebugSettingsForm(app::TfrmDebugSettings* Value);
  static app::TfrmCalcSettings* CalcSettingsForm();
  static void SetCalcSettingsForm(app::TfrmCalcSettings* Value);
  static app::TCustomAboutForm* AboutForm();
  static void SetAboutForm(app::TCustomAboutForm* Value);
  static app::TfrmProcessControl* ProcessControlForm();
  static void SetProcessControlForm(app::TfrmProcessControl* Value);
  static void Clear();
};

}  // namespace editor
