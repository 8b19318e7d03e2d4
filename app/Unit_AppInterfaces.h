// Interfaces of the program's shell.
#pragma once

#include <cstdint>
#include <string>

#include "App.MessageBoxes.h"
#include "Common.Interfaces.h"

namespace app {

// The user interface's listener of project and recent-list events.
struct IGUIDelegate : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{6A1C52E4-3B7D-4E0F-9C21-58D0A4F7B301}");
  virtual void NewProjectCreated() = 0;
  virtual void ProjectBecomeChanged() = 0;
  virtual void ProjectBecomeSaved() = 0;
  virtual void RecentProjsListChanged() = 0;
};

// The recently opened projects, most recent first.
struct IRecentProjectsList : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{B42E9F17-8C05-4A63-A1D8-2F6E07C9B512}");
  virtual std::string GetRecentProjName(int32_t i) = 0;  // empty when i is not below GetCount
  virtual int32_t GetCount() = 0;
  virtual bool GetLoadLast() = 0;
  virtual void SetLoadLast(bool Value) = 0;  // also rewrites the file
  virtual void PushNewProjName(const std::string& ProjName) = 0;
  virtual void SetDelegate(const common::IPtr<IGUIDelegate>& Delegate) = 0;  // notifies a new delegate at once
};

// Creates, opens, saves and closes the current project.
struct IProjectManager : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{E4B7C2A9-61D3-4F58-8A0E-3C9B5D2F7A14}");
  virtual void NewProject() = 0;
  virtual void OpenProject() = 0;
  virtual void OpenProjectAs(const std::string& FileName) = 0;
  virtual bool SaveProject() = 0;
  virtual bool SaveProjectAs() = 0;
  virtual void CloseProject() = 0;
  virtual std::string FullTitle() = 0;
  virtual void SetDelegate(const common::IPtr<IGUIDelegate>& Delegate) = 0;
  virtual bool CanCloseProject() = 0;
};

// The application object as every other part of the program reaches it.
struct IKorvaneApplication : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{3F8D1B62-9A47-4C05-B7E3-D1285C6A9F20}");
  virtual common::IPtr<IProjectManager> GetProjectManager() = 0;
  virtual common::IPtr<IRecentProjectsList> GetRecentProjectsList() = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Also handed to the project manager and the recent list.
  virtual void SetDelegate(const common::IPtr<IGUIDelegate>& Delegate) = 0;
  virtual std::string GetAppTempDir() = 0;
  // An information box.
  virtual void ShowMessage(const std::string& MessageString) = 0;
  // A question box; answers the code of the pressed button (TModalResult).
  virtual int32_t ShowDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) = 0;
  virtual std::string GetFullPathSettingsDir() = 0;
  virtual void ShowFormAbout() = 0;
  virtual std::string GetProductNameShort() = 0;
  virtual void RunHelp() = 0;
  // The program folder + "/Themes".
  virtual std::string GetFullPathThemesDir() = 0;
};

}  // namespace app
