// The document side of a project as the program's project manager sees it, and the program's callback object
// through which a project reports to the program.
#pragma once

#include <string>

#include "Common.Interfaces.h"

namespace common {

// The program's callback object, set on a project with SetDelegate.
struct IApplicationDelegate : virtual IInterface {
  static constexpr TGUID IID = guid("{52D925C4-6B4B-5A36-83AE-3F6D614C48D8}");
  // The project's data changed (called for every change event while the project reacts to changes).
  virtual void ProjectBecomeChanged() = 0;
  // The project was saved or opened, or got a new file name.
  virtual void ProjectBecomeSaved() = 0;
};

// A project document: modified flag, file name with its short name and folder, temporary folder, save and
// open with the name bookkeeping around them. Texts are UTF-8.
struct IKorvaneProject : virtual IInterface {
  static constexpr TGUID IID = guid("{9FAB07C4-1D01-5571-AFE3-320C3D6FB914}");
  virtual bool GetModified() = 0;
  virtual void SetModified(bool Value) = 0;
  virtual std::string GetFullName() = 0;
  virtual std::string GetShortName() = 0;
  virtual std::string GetFullPath() = 0;
  virtual std::string GetTempDir() = 0;
  virtual void SetTempDir(const std::string& Value) = 0;
  virtual void SetFullName(const std::string& Value) = 0;
  virtual bool HasName() = 0;
  virtual bool SaveToFile(const std::string& FileName) = 0;
  virtual bool OpenFromFile(const std::string& FileName) = 0;
  virtual void SetDelegate(const IPtr<IApplicationDelegate>& Delegate) = 0;
};

}  // namespace common
