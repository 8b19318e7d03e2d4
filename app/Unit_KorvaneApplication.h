// Small services of the application object: the recent-projects list, the folders, the messager and the file
// association.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App.MessageBoxes.h"
#include "Unit_AppInterfaces.h"
#include "Unit_ExecutorController.h"

namespace app {

// The per-user folder, the program folder and the temporary folders. A temporary folder is "Temp" plus a
// random part, made in one step, and holds a lock file with our process ID, so that the shut-down of one
// instance never deletes the folders of another that still runs.
class TPathProvider {
 public:
  // The per-user folder is $XDG_DATA_HOME/Korvane/<ProductTitle>/ (default ~/.local/share); when it cannot be
  // made, a private folder in the system's temporary folder stands in. The application's temporary folder is
  // made at once.
  explicit TPathProvider(const std::string& ProductTitle);
  // Deletes our own temporary folders and those left by instances that no longer run.
  ~TPathProvider();
  TPathProvider(const TPathProvider&) = delete;
  TPathProvider& operator=(const TPathProvider&) = delete;

  // The per-user folder, with a trailing separator.
  const std::string& GetFullPathSettingsDir() const { return InternalWorkDirectory; }
  // The application's temporary folder, with a trailing separator.
  const std::string& GetAppTempDirectory() const { return AppTempDirectory; }
  // A new temporary folder with a trailing separator; empty when none could be made.
  std::string GetNewTempDir();
  // Deletes a temporary folder and its content. Only a folder directly inside the per-user folder is deleted;
  // links are removed, never followed. Never raises.
  void DelTempDir(const std::string& FullPathTempDir);
  // The folder of the running program, without a trailing separator.
  const std::string& AppExeDirectory() const { return FAppExeDirectory; }
  // The program folder + "/Themes".
  std::string GetFullPathThemesDir() const;

  // The name of the lock file in every temporary folder.
  static constexpr const char* LockFileName = "instance.lock";

 private:
  std::string InternalWorkDirectory;
  std::string AppTempDirectory;
  std::string FAppExeDirectory;
  std::vector<std::string> FOwnTempDirs;
  // The private stand-in for the per-user folder made in the system's temporary folder; empty when not used.
  std::string FFallbackFolder;

  void deleteLeftovers();
};

// The recently opened projects in <per-user folder>RecentFiles.ini.
class TRecentProjectsList : public common::TInterfacedObject, public virtual IRecentProjectsList {
 public:
  RV_INTERFACES(common::TInterfacedObject, IRecentProjectsList)
  static constexpr int32_t MaxCount = 5;

  // Reads SettingsDir + "RecentFiles.ini" (SettingsDir ends with a separator).
  explicit TRecentProjectsList(const std::string& SettingsDir);

  std::string GetRecentProjName(int32_t i) override;
  int32_t GetCount() override { return FCount; }
  bool GetLoadLast() override { return FLoadLast; }
  void SetLoadLast(bool Value) override;
  void PushNewProjName(const std::string& ProjName) override;
  void SetDelegate(const common::IPtr<IGUIDelegate>& ADelegate) override;

  const std::string& FileName() const { return IniFileName; }

 private:
  std::string IniFileName;
  int32_t FCount = 0;
  std::array<std::string, MaxCount> FRecentProjNames;
  bool FLoadLast = false;
  // The listener is owned elsewhere (by the application object).
  common::TWeakRef<IGUIDelegate> Delegate;

  void read();
  void write() const;
};

// The four numbers of the program's version.
struct TVerInfo {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};

// The product's titles, file type and description. Without a version every title is the bare product title.
class TAppInfoProvider {
 public:
  // The version is the one the program was built with, when its build was given one.
  explicit TAppInfoProvider(std::string ProductName);
  TAppInfoProvider(std::string ProductName, const TVerInfo* Version);
  virtual ~TAppInfoProvider() = default;

  bool VerInfoAvailable() const { return FVerInfoAvailable; }
  const TVerInfo& VerInfo() const { return FVerInfo; }
  const std::string& ProductName() const { return FProductName; }
  // Title + " major.minor.release.build".
  const std::string& ProductNameFull() const { return FProductNameFull; }
  // Title + " major.minor": the caption of every message box.
  const std::string& ProductNameShort() const { return FProductNameShort; }
  const std::string& ClearProductName() const { return FClearProductName; }
  // Several extensions are separated by "|".
  const std::string& FileExt() const { return FFileExt; }
  const std::string& FileDescr() const { return FFileDescr; }
  const std::string& ProductDescription() const { return FProductDescription; }
  // "major.minor.release.build"; empty without a version.
  std::string VersionNumberFullWithBuild() const;

  virtual void ShowFormAbout() {}
  virtual void RunHelp() {}

 protected:
  std::string FFileExt, FFileDescr, FProductDescription;

 private:
  bool FVerInfoAvailable = false;
  TVerInfo FVerInfo;
  std::string FProductName, FProductNameFull, FProductNameShort, FClearProductName;
};

// The version the program was built with; nothing when its build was configured without one.
const TVerInfo* BuildVersion();

// Codes of the buttons a message box answers with.
enum TModalResult : int32_t { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows every message box of the program, captioned with the short product title.
class TMessager {
 public:
  explicit TMessager(std::string ProductNameShort) : FCaption(std::move(ProductNameShort)) {}
  // A message with the icon of DlgType and an OK button.
  void ShowMessageCF(const std::string& Msg, TMsgDlgType DlgType) const;
  // A plain box: Yes and No give a Yes/No box, with Cancel a Yes/No/Cancel box, anything else an OK box.
  // DlgType is not used. Answers the code of the pressed button.
  int32_t MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) const;

 private:
  std::string FCaption;
};

// Associates the project files with the program for the desktop: a desktop entry and a shared-mime-info
// package under $XDG_DATA_HOME. Both are written only when missing or when they name another program; the
// association never makes the program the default handler.
class TOSRegisterer {
 public:
  // FileExt: extensions separated by "|" (".rvpx"); FileDescr: "RuvoltPro.rvpx"; ExePath: the program file.
  TOSRegisterer(std::string ProductNameShort, std::string FileExt, std::string FileDescr, std::string ExePath);
  // False when there is no extension or a file could not be written.
  bool SetAssociation() const;

  static constexpr const char* MimeType = "application/x-ruvoltpro-project";
  // $XDG_DATA_HOME/applications/ruvoltpro.desktop and $XDG_DATA_HOME/mime/packages/ruvoltpro.xml.
  static std::string DesktopFileName();
  static std::string MimePackageFileName();
  // The desktop entry's Exec value for a program path (quoted when it holds blanks or special characters).
  static std::string ExecLine(const std::string& ExePath);

 private:
  std::string FProductNameShort, FFileExt, FFileDescr, FExePath;
};

// Receives the name of every start-up, close and shut-down step of the application object, in the order they
// run; tests record them.
using TAppStepTrace = std::function<void(const std::string& Step)>;

// The product-independent part of the application object: the providers, the messager, the project manager,
// the recent list and the registrar. A derived class calls Initialize from its constructor, so that the
// virtual creation steps reach its own versions.
class TKorvaneApplication : public common::TInterfacedObject, public virtual IKorvaneApplication {
 public:
  RV_INTERFACES(common::TInterfacedObject, IKorvaneApplication)

  common::IPtr<IProjectManager> GetProjectManager() override { return FProjectManager; }
  common::IPtr<IRecentProjectsList> GetRecentProjectsList() override { return FRecentProjectsList; }
  // Registers the file association, opens the start-up project and then the one of the command line.
  void Open() override;
  void Close() override {}
  void SetDelegate(const common::IPtr<IGUIDelegate>& ADelegate) override;
  std::string GetAppTempDir() override { return FAppTempDir; }
  void ShowMessage(const std::string& MessageString) override;
  int32_t ShowDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override;
  std::string GetFullPathSettingsDir() override;
  void ShowFormAbout() override;
  std::string GetProductNameShort() override;
  void RunHelp() override;
  std::string GetFullPathThemesDir() override;

  // Runs a long task on the worker thread behind the progress dialog and returns when it has ended, with the
  // text of what escaped the task (empty when nothing did); nothing without an executor.
  virtual std::string RunExecutor(const common::IPtr<common::IExecutorController>& Executor);

  TAppInfoProvider* AppInfoProvider() const { return FAppInfoProvider.get(); }
  TPathProvider* PathProvider() const { return FPathProvider.get(); }
  const TMessager* Messager() const { return FMessager.get(); }

 protected:
  // CommandLine: the program's parameters without the program itself; the first names a project to open.
  TKorvaneApplication(std::vector<std::string> CommandLine, TAppStepTrace Trace);
  ~TKorvaneApplication() override;

  // The base creation steps: containers, info provider, messager, path provider, recent list, project manager,
  // temporary folder and registrar.
  void Initialize();
  virtual common::IPtr<IProjectManager> CreateProjectManager() = 0;
  virtual std::unique_ptr<TAppInfoProvider> CreateAppInfoProvider() = 0;
  virtual void CreateContainers() {}
  void Trace(const std::string& Step) const {
    if (FTrace) FTrace(Step);
  }

  common::IPtr<IProjectManager> FProjectManager;
  common::IPtr<IRecentProjectsList> FRecentProjectsList;
  std::unique_ptr<TPathProvider> FPathProvider;
  std::unique_ptr<TAppInfoProvider> FAppInfoProvider;
  common::IPtr<IGUIDelegate> Delegate;
  std::string FAppTempDir;
  std::unique_ptr<TMessager> FMessager;
  std::unique_ptr<TOSRegisterer> FOSRegisterer;
  std::vector<std::string> FCommandLine;
  TAppStepTrace FTrace;
};

// The process's parameters without the program itself (empty without a QCoreApplication).
std::vector<std::string> ProcessArguments();

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; no trailing separator.
std::string XdgDataHome();

}  // namespace app
