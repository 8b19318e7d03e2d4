// The editor module as the application shell sees it: one object behind IPlateEditor that builds and wires
// the model editor (scene containers, snapping binders, editor core, property panels, results manager,
// command pipe, settings), hands the main window its parts and answers the shell's commands; and the
// settings facade of the snapping grid and the cursor tolerance.
#pragma once

#include <cstdint>
#include <memory>

#include "Unit_Binders.h"
#include "Unit_CommandPipe.h"
#include "Unit_EditorForm.h"
#include "Unit_EvHndlrController.h"

namespace resultviews {
class TResultsManager;
}

namespace editor {

class TModelEditor;
class TVisioSupplier;

// A window as the shell passes it around: the main window's widget, or nil.
using TWindowHandle = void*;

enum TEditorCommand : int32_t {
  ecUnknown,
  ecOpen,
  ecClose,
  ecRefreshCaption,
  ecRefreshRecentProjsList,
  ecActivateResMngr,
  ecDeActivateResMngr,
  ecRefreshResMngr
};

struct IGridSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{EE825F6A-664D-5A0D-831F-58EE92327DA0}");
  virtual void GetGridParams(double& x0, double& y0, double& dx, double& dy) = 0;
  virtual void SetGridParams(double x0, double y0, double dx, double dy) = 0;
  virtual void SetIsAdaptive(bool Value) = 0;
  virtual bool GetIsAdaptive() = 0;
  virtual int32_t GetCursorScreenTolerance() = 0;
  virtual void SetCursorScreenTolerance(int32_t Value) = 0;
};

struct IEditorSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{7F27904C-B7DB-54AC-BAC4-CDD457CC3F47}");
  virtual IPtr<IGridSettings> GetGridderSettings() = 0;
};

struct IPlateEditor : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{F2CEF4B2-5A55-5CEB-994D-ECF6EA428EAC}");
  virtual void ExecCommand(TEditorCommand Command) = 0;
  virtual void SetAppHandle(TWindowHandle Handle) = 0;
  virtual void SetProject(const IPtr<core::IRuvoltProject>& Project) = 0;
  virtual void SetPlateApplication(const IPtr<app::IPlateApplication>& Application) = 0;
  // Kind 1: the main model scene; 2: the soil-section scene of the bottom panel (nil: none); 3: a child of
  // the main model scene.
  virtual void SetScene(const IPtr<IPlateScene>& Scene, uint8_t Kind) = 0;
  virtual void ExModuleDeActivated(app::TModuleType Module) = 0;
  virtual IPtr<ICommandHandler> GetCommandPipe() = 0;
  virtual IPtr<IPlateScene> GetModelScene() = 0;
  virtual void SetGruntaLib(const IPtr<grunta::IGruntaLib>& Lib) = 0;
  virtual TWindowHandle GetWNDHandle() = 0;
  virtual IPtr<IEditorSettings> GetEditorSettings() = 0;
};

// The grid binder's grid and the process-wide snap distance.
class TGridSettings : public common::TInterfacedObject, public virtual IGridSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IGridSettings)

  // The binder is not owned; nil gives a zero grid that ignores changes.
  explicit TGridSettings(TGridBinder* GridBinder) : FGridBinder(GridBinder) {}

  void GetGridParams(double& x0, double& y0, double& dx, double& dy) override;
  void SetGridParams(double x0, double y0, double dx, double dy) override;
  void SetIsAdaptive(bool Value) override;
  bool GetIsAdaptive() override;
  int32_t GetCursorScreenTolerance() override;
  void SetCursorScreenTolerance(int32_t Value) override;

 protected:
  ~TGridSettings() override = default;

 private:
  TGridBinder* FGridBinder;
};

class TEditorSettings : public common::TInterfacedObject, public virtual IEditorSettings {
 public:
  RV_INTERFACES(common::TInterfacedObject, IEditorSettings)

  explicit TEditorSettings(TGridBinder* GridBinder) : FGridSettings(common::Make<TGridSettings>(GridBinder)) {}
  IPtr<IGridSettings> GetGridderSettings() override { return FGridSettings; }

 protected:
  ~TEditorSettings() override = default;

 private:
  IPtr<IGridSettings> FGridSettings;
};

class TPlateEditor : public common::TInterfacedObject, public virtual IPlateEditor {
 public:
  RV_INTERFACES(common::TInterfacedObject, IPlateEditor)

  // Takes the main window registered in TProgramForms (none is allowed: the module then works headless).
  TPlateEditor();

  void ExecCommand(TEditorCommand Command) override;
  void SetAppHandle(TWindowHandle Handle) override { FAppHandle = Handle; }
  void SetProject(const IPtr<core::IRuvoltProject>& Project) override;
  void SetPlateApplication(const IPtr<app::IPlateApplication>& Application) override;
  void SetScene(const IPtr<IPlateScene>& Scene, uint8_t Kind) override;
  void ExModuleDeActivated(app::TModuleType Module) override { (void)Module; }
  IPtr<ICommandHandler> GetCommandPipe() override { return FCommandPipe; }
  IPtr<IPlateScene> GetModelScene() override { return FModelSceneContainer->Scene; }
  void SetGruntaLib(const IPtr<grunta::IGruntaLib>& Lib) override { FGruntaContainer->SetGruntaLib(Lib); }
  TWindowHandle GetWNDHandle() override;
  IPtr<IEditorSettings> GetEditorSettings() override { return FEditorSettings; }

  TWindowHandle GetAppHandle() const { return FAppHandle; }
  TCommandPipeEx& GetPipe() { return *FCommandPipe; }
  TInfroStructPack& GetInfroStructPack() { return *FInfroStructPack; }
  TModelEditor& GetModelEditor() { return *FModelEditor; }
  TVisioSupplier& GetVisioSupplier() { return *FVisioSupplier; }
  resultviews::TResultsManager& GetResultsManager() { return *FResultsManager; }
  TCursorBinder& GetCursorBinder() { return *FCursorBinder; }
  TGridBinder& GetGridBinder() { return *FGridBinder; }
  TSceneContainer& GetSoilSectionSceneContainer() { return *FSoilSectionSceneContainer; }
  app::TProjectContainer& GetProjectContainer() { return *FProjectContainer; }
  app::TPlateAppContainer& GetPlateAppContainer() { return *FPlateAppContainer; }
  app::TGruntaContainer& GetGruntaContainer() { return *FGruntaContainer; }

 protected:
  ~TPlateEditor() override;

 private:
  TEditorFormBase* FEditorForm;
  std::unique_ptr<TSceneContainer> FModelSceneContainer;
  std::unique_ptr<TSceneContainer> FSoilSectionSceneContainer;
  std::unique_ptr<app::TPlateAppContainer> FPlateAppContainer;
  std::unique_ptr<app::TGruntaContainer> FGruntaContainer;
  std::unique_ptr<app::TProjectContainer> FProjectContainer;
  std::unique_ptr<TInfroStructPack> FInfroStructPack;
  std::unique_ptr<TCursorBinder> FCursorBinder;
  std::unique_ptr<TGridBinder> FGridBinder;
  std::unique_ptr<TDXFBinder> FDXFBinder;
  std::unique_ptr<TModelDataBinder> FModelDataBinder;
  std::unique_ptr<TModelEditor> FModelEditor;
  std::unique_ptr<TVisioSupplier> FVisioSupplier;
  std::unique_ptr<resultviews::TResultsManager> FResultsManager;
  IPtr<TCommandPipeEx> FCommandPipe;
  IPtr<TEvHndlrController> FEvHndlrController;
  IPtr<IEditorSettings> FEditorSettings;
  TWindowHandle FAppHandle = nullptr;
};

}  // namespace editor
