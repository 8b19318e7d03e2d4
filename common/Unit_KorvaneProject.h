// The document side of a project: modified flag, file name with its short name and folder, the temporary
// folder, save and open with the name bookkeeping around them, and the program's delegate.
#pragma once

#include <string>

#include "Unit_ProjectInterface.h"

namespace common {

class TKorvaneProject : public TInterfacedObject, public virtual IKorvaneProject {
 public:
  TKorvaneProject() = default;
  RV_INTERFACES(TInterfacedObject, IKorvaneProject)

  // GetModified and SetModified are left to the derived class.
  std::string GetFullName() override { return FFullName; }
  std::string GetShortName() override { return FShortName; }
  std::string GetFullPath() override { return FFullPath; }
  std::string GetTempDir() override { return FTempDir; }
  void SetTempDir(const std::string& Value) override { FTempDir = Value; }
  // Splits the name at its last '/' or '\': the short name follows it, the full path ends with it. Then tells
  // the delegate that the project was saved.
  void SetFullName(const std::string& Value) override;
  bool HasName() override { return !FFullName.empty(); }
  // DoSaveToFile; the name is taken only when it answers True.
  bool SaveToFile(const std::string& FileName) override;
  // DoOpenFromFile; the name is taken only when it answers True and a file of that name exists.
  bool OpenFromFile(const std::string& FileName) override;
  void SetDelegate(const IPtr<IApplicationDelegate>& Delegate) override { FDelegate = Delegate; }

 protected:
  ~TKorvaneProject() override = default;

  virtual bool DoSaveToFile(const std::string& FileName) = 0;
  virtual bool DoOpenFromFile(const std::string& FileName) = 0;

  const IPtr<IApplicationDelegate>& GetDelegate() const { return FDelegate; }

 private:
  std::string FFullName;
  std::string FShortName;
  std::string FFullPath;
  std::string FTempDir;
  IPtr<IApplicationDelegate> FDelegate;
};

}  // namespace common
