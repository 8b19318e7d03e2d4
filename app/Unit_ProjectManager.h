// The project manager: the one current project, its creation, opening, saving and closing with the questions
// around them, and the format plug-ins that offer further file types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common.Interfaces.h"
#include "Loader.Utils.h"
#include "Unit_AppInterfaces.h"
#include "Unit_Containers.h"
#include "Unit_KorvaneApplication.h"
#include "Unit_ProjectInterface.h"

namespace app {

// Hands the project's two events to callbacks.
class TCallBackAppDelegate : public common::TInterfacedObject, public virtual common::IApplicationDelegate {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::IApplicationDelegate)
  TCallBackAppDelegate(std::function<void()> OnChanged, std::function<void()> OnSaved)
      : FOnChanged(std::move(OnChanged)), FOnSaved(std::move(OnSaved)) {}
  void ProjectBecomeChanged() override {
    if (FOnChanged) FOnChanged();
  }
  void ProjectBecomeSaved() override {
    if (FOnSaved) FOnSaved();
  }
  // The receiver goes: later events go nowhere.
  void Clear() {
    FOnChanged = nullptr;
    FOnSaved = nullptr;
  }

 protected:
  ~TCallBackAppDelegate() override = default;

 private:
  std::function<void()> FOnChanged, FOnSaved;
};

// Whether the file is a DXF drawing (by its extension, in any case): such a file is imported, never a project.
bool IsDrawingFileName(const std::string& FileName);

// The dialog filter entry "%s(*.%s)|*.%s" of each format; entries joined by "|".
std::string FormatFilter(const std::vector<TFormatItem>& Formats, bool IsOpen);
// The extension (with its dot) of the FilterIndex-th entry's pattern; empty unless it starts with ".".
std::string ExtFromFilter(const std::string& Filter, int32_t FilterIndex);
// The same filter as the file dialog's name filters, separated by ";;".
std::string QtNameFilters(const std::string& Filter);

// The title of a project that has no file yet, as the window caption shows it once the project holds edits.
inline constexpr const char* UntitledProjectTitle = "Без имени";

class TProjectManager : public common::TInterfacedObject, public virtual IProjectManager {
 public:
  RV_INTERFACES(common::TInterfacedObject, IProjectManager)

  // The services are the application's and outlive the manager. FormatsFolder: where the format plug-ins are.
  TProjectManager(TPathProvider* PathProvider, common::IPtr<IRecentProjectsList> RecentProjectsList,
                  const TMessager* Messager, const std::string& FormatsFolder);

  void NewProject() override;
  void OpenProject() override { OpenProjectAs(""); }
  void OpenProjectAs(const std::string& FileName) override;
  bool SaveProject() override;
  bool SaveProjectAs() override;
  void CloseProject() override { NewProject(); }
  // The file name with " *" while modified; an untitled project: empty, or the untitled title with " *" once
  // it is modified.
  std::string FullTitle() override;
  void SetDelegate(const common::IPtr<IGUIDelegate>& Delegate) override { FDelegate = Delegate; }
  bool CanCloseProject() override;

  const common::IPtr<common::IKorvaneProject>& GetCurrentProject() const { return FProject; }
  const std::vector<TFormatItem>& GetFormats() const { return FFormats; }
  const std::string& GetOpenFilter() const { return FOpenFilter; }
  const std::string& GetSaveFilter() const { return FSaveFilter; }
  // The last format in list order with that filter index, to open or to save; nullptr when none.
  const TFormatItem* FindFormat(int32_t FilterIndex, bool IsOpen) const;

 protected:
  ~TProjectManager() override;

  virtual common::IPtr<common::IKorvaneProject> CreateProject() = 0;
  virtual void BeforeSave() {}
  virtual int32_t SetOpenFilterIndex(const std::string& Ext) { (void)Ext; return 1; }
  virtual int32_t SetSaveFilterIndex(const std::string& Ext) { (void)Ext; return 1; }
  virtual bool LoadFromFile(const std::string& FileName, int32_t FilterIndex);
  virtual bool SaveToFile(const std::string& FileName, int32_t FilterIndex);

  // The formats, with their filter indices, and the dialogs' filter strings.
  void BuildFilters();
  void ShowError(const std::string& Text) const;
  // The filter index of the last format, to open or to save, whose extension is the file's (exact); 0 if none.
  int32_t FilterIndexOfFile(const std::string& FileName, bool IsOpen) const;

  common::IPtr<common::IKorvaneProject> FProject;
  std::vector<TFormatItem> FFormats;
  std::string FOpenFilter, FSaveFilter;
  common::IPtr<TCallBackAppDelegate> DelegateToProject;
  common::IPtr<IGUIDelegate> FDelegate;
  // Why the last load or save through a plug-in failed.
  std::string FLastErrorText;

 private:
  void EnsureProject(bool Notify);
  void DropProject();

  TPathProvider* PathProvider;
  common::IPtr<IRecentProjectsList> RecentProjectsList;
  const TMessager* FMessager;
};

class TPlateProjectManager : public TProjectManager {
 public:
  TPlateProjectManager(TPathProvider* PathProvider, common::IPtr<IRecentProjectsList> RecentProjectsList,
                       const TMessager* Messager, const std::string& FormatsFolder, TProjectContainer* ProjectContainer,
                       TGruntaContainer* GruntaContainer);

  common::IPtr<core::IRuvoltProject> GetProject() const { return FProjectContainer->GetProject(); }

 protected:
  ~TPlateProjectManager() override;

  common::IPtr<common::IKorvaneProject> CreateProject() override;
  // The preview pictures in the project's temporary folder, for the saver to find.
  void BeforeSave() override;
  int32_t SetOpenFilterIndex(const std::string& Ext) override;
  int32_t SetSaveFilterIndex(const std::string& Ext) override;
  bool LoadFromFile(const std::string& FileName, int32_t FilterIndex) override;
  bool SaveToFile(const std::string& FileName, int32_t FilterIndex) override;

 private:
  // Loads or saves through the plug-in of the format; False with FLastErrorText when it cannot.
  bool RunFormat(const TFormatItem* Format, const std::string& FileName, bool IsLoad);

  TProjectContainer* FProjectContainer;
  TGruntaContainer* FGruntaContainer;
};

}  // namespace app
