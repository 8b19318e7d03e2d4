// A stand-in for the core's project until it is built: the real settings, model root and auxiliary data on one
// notifier. What the saver/loader does not use raises.
#pragma once

#include "Common.Notifier.Classes.h"
#include "RuvoltCore.AuxData.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.SourceData.Model.h"
#include "Unit_CommonExceptions.h"

namespace outside::test {

using common::IPtr;
using common::Make;

// Being [[noreturn]] lets the overrides below that return a value consist of this call alone, with
// no dummy return statement.
[[noreturn]] inline void notInDouble() { throw common::ENotImplemented("not provided by the test double"); }

// An unexpected use of the project shows up as common::ENotImplemented at the call itself, instead
// of passing with a made-up value. Code under test that starts to need another member has to get a
// real implementation here first.
class TProjectDouble : public common::TInterfacedObject, public virtual core::IRuvoltProject {
 public:
  // The members are initialised in the order of their declaration, not of this list. FNotifier has
  // to exist before the three objects that receive it, and FSettings before FModel.
  TProjectDouble()
      : FNotifier(Make<common::TNotifier>()),
        FSettings(Make<core::TSettings>(FNotifier)),
        FModel(Make<core::TModel>(FNotifier, FSettings)),
        FAuxData(Make<core::TAuxData>(FNotifier)) {}
  RV_INTERFACES(TInterfacedObject, core::IRuvoltProject, common::IKorvaneProject)

  IPtr<common::INotifier> GetNotifier() { return FNotifier; }

  bool GetModified() override { notInDouble(); }
  void SetModified(bool) override { notInDouble(); }
  std::string GetFullName() override { notInDouble(); }
  std::string GetShortName() override { notInDouble(); }
  std::string GetFullPath() override { notInDouble(); }
  std::string GetTempDir() override { notInDouble(); }
  void SetTempDir(const std::string&) override { notInDouble(); }
  void SetFullName(const std::string&) override { notInDouble(); }
  bool HasName() override { notInDouble(); }
  bool SaveToFile(const std::string&) override { notInDouble(); }
  bool OpenFromFile(const std::string&) override { notInDouble(); }
  void SetDelegate(const IPtr<common::IApplicationDelegate>&) override { notInDouble(); }

  // The same object comes back on each call, so what a loader fills in through one call is there
  // for the next reader.
  IPtr<core::IModel> GetModel() override { return FModel; }
  IPtr<core::ICalculatedData> GetCalculatedData() override { notInDouble(); }
  IPtr<core::IResults> GetResults() override { notInDouble(); }
  IPtr<core::ISettings> GetSettings() override { return FSettings; }
  IPtr<core::IAuxData> GetAuxData() override { return FAuxData; }
  IPtr<common::IExecutorController> GetSolverExecutor() override { notInDouble(); }
  IPtr<core::IDebugFeatures> GetDebugFeatures() override { notInDouble(); }
  // Subscribing and locking through the project raise too; a test that wants the notifier takes it
  // from GetNotifier.
  void RegNotifyFunc(const IPtr<common::ISubscriber>&) override { notInDouble(); }
  void UnRegNotifyFunc(const IPtr<common::ISubscriber>&) override { notInDouble(); }
  void LockNotification() override { notInDouble(); }
  void UnlockNotification() override { notInDouble(); }
  void CreateMesh() override { notInDouble(); }
  void Solve() override { notInDouble(); }
  void Repaire() override { notInDouble(); }

 private:
  // Keep this order of declaration: the constructor passes the earlier members to the later ones.
  IPtr<common::INotifier> FNotifier;
  IPtr<core::ISettings> FSettings;
  IPtr<core::IModel> FModel;
  IPtr<core::IAuxData> FAuxData;
};

}  // namespace outside::test
