// The application object of Ruvolt Pro and its product data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppModules.h"
#include "Scenova.Lib.h"
#include "Unit_Containers.h"
#include "Unit_KorvaneApplication.h"
#include "uAppSettings.h"

namespace app {

// The help file: <program folder>/../ResourceData/Ruvolt Pro Help.pdf.
std::string HelpFileName(const std::string& ProgramFolder);
// Opens the help file through the program's URL opener; False when the file is missing or nothing opened it
// (the desktop's opener does not report a missing file itself).
bool OpenHelpFile(const std::string& FileName);
// The message shown when the help file cannot be opened.
inline constexpr const char* HelpNotFoundText = "Файл справки не найден.";

class TRuvoltInfoProvider : public TAppInfoProvider {
 public:
  // Sets up the about box registered among the program's forms, when there is one.
  TRuvoltInfoProvider();
  // Tests give a version of their own.
  explicit TRuvoltInfoProvider(const TVerInfo* Version);

  // The about box, modally.
  void ShowFormAbout() override;
  // Opens the help file; a missing file shows HelpNotFoundText as a warning.
  void RunHelp() override;

  // The help file; tests point it elsewhere.
  const std::string& HelpFile() const { return FHelpFile; }
  void SetHelpFile(std::string Value) { FHelpFile = std::move(Value); }

  // Written once by the application after creation; not owned.
  TPathProvider* FPathProvider = nullptr;
  const TMessager* FMessager = nullptr;
  editor::TWindowHandle FMWHandle = nullptr;

 private:
  std::string FHelpFile;
};

// How the application is made; every member may stay empty, and then the program's own part is used.
struct TPlateAppOptions {
  // The editor module to drive; nil: the program's own.
  common::IPtr<editor::IPlateEditor> Editor;
  // The program's parameters without the program; unset: the process's own.
  std::optional<std::vector<std::string>> CommandLine;
  // Receives the name of every creation, close and destruction step.
  TAppStepTrace Trace;
  // Stand-ins for the section viewer and the soil-section system of Secorra.
  common::IPtr<scenes::ISectionViewer> SectionViewer;
  common::IPtr<scenes::ISoilSecSystem> SoilSecSystem;
  // The data-view settings; nil: a new TDataViewSettings.
  common::IPtr<IDataViewSettings> DataViewSettings;
  // Runs the program settings dialog of command 3; empty: the program's own dialog.
  TAppSettingsDialogRunner SettingsDialogRunner;
};

class TPlateApplication : public TKorvaneApplication, public virtual IPlateApplication {
 public:
  RV_INTERFACES(TKorvaneApplication, IPlateApplication)

  explicit TPlateApplication(TPlateAppOptions Options = {});

  void Open() override;
  void Close() override;

  void ExecuteCommand(uint8_t Command) override;
  void ActivateModule(TModuleType Module) override;
  void DeActivateModule(TModuleType Module) override;
  void ActivateMonitor(TMonitorType Monitor) override;
  void DeActivateMonitor(TMonitorType Monitor) override;
  // The report (1) and the calculation (2) on the worker thread.
  void RunProcess(uint8_t Kind) override;
  common::IPtr<common::IBasePainter> CreatePainter(TPainterType PainterType) override;
  common::IPtr<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override;
  common::IPtr<editor::IPlateScene> CreateScene(int32_t Kind) override;
  common::IPtr<IDataViewSettings> GetDataViewSettings() override { return FDataViewSettings; }

  TPlateAppContainer* AppContainer() const { return FAppContainer.get(); }
  TProjectContainer* ProjectContainer() const { return FProjectContainer.get(); }
  TGruntaContainer* GruntaContainer() const { return FGruntaContainer.get(); }
  editor::TSceneContainer* ModelSceneContainer() const { return FModelSceneContainer.get(); }
  TEditorModuleController* EditorModuleController() const { return FEditorModuleCntrlr.get(); }
  TSoilSecSystemController* SoilSecSystemController() const { return FSoilSecSystemController.get(); }
  TRuvoltInfoProvider* InfoProvider() const { return static_cast<TRuvoltInfoProvider*>(FAppInfoProvider.get()); }

 protected:
  ~TPlateApplication() override;

  common::IPtr<IProjectManager> CreateProjectManager() override;
  std::unique_ptr<TAppInfoProvider> CreateAppInfoProvider() override;
  void CreateContainers() override;

 private:
  void OnNewProjectCreated();
  // Shows the project's stored section line and its section, as they were shown when the line was drawn.
  void ShowStoredSection();
  void OnProjectBecomeChanged();
  void OnProjectBecomeSaved();
  void OnRecentProjsListChanged();
  // A settings controller over this application's parts, for one load, save or dialog.
  TAppSettingsController settingsController() const;
  common::IPtr<scenes::IModelScene> modelScene() const;
  // The help file through the application: the message is an information box.
  void runHelpFromCommand();

  TAppSettingsDialogRunner FSettingsDialogRunner;
  std::unique_ptr<TPlateAppContainer> FAppContainer;
  std::unique_ptr<TProjectContainer> FProjectContainer;
  std::unique_ptr<TEditorModuleController> FEditorModuleCntrlr;
  std::unique_ptr<TSecViewerModuleController> FSecViewerModuleController;
  std::unique_ptr<TReportGenController> FReportGenController;
  std::unique_ptr<TSoilSecSystemController> FSoilSecSystemController;
  common::IPtr<TDelegateToAppLevel> FDelegateToAppLevel;
  std::unique_ptr<editor::TSceneContainer> FModelSceneContainer;
  std::unique_ptr<TGruntaContainer> FGruntaContainer;
  common::IPtr<IDataViewSettings> FDataViewSettings;
  // The soil section's listener of the current project.
  common::IPtr<TModelSectnChangeNotifSubscriber> FSectionSubscriber;
};

}  // namespace app
