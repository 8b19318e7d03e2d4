// The project: the one object through which the program reaches the calculation core. It owns the notifier,
// the settings, the model, the results, the calculated data, the auxiliary data, the calculation driver, the
// debug features and the repairer, reacts to every change of its data, and saves and opens project files
// through the saver/loader library.
#pragma once

#include <memory>
#include <string>

#include "RuvoltCore.Lib.Errors.h"
#include "RuvoltCore.Lib.Extended.h"
#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Solver.InnerTypes.h"
#include "RuvoltSaverLoader.Lib.h"
#include "Unit_KorvaneProject.h"

namespace core {

class TRepairer;

class TProject : public common::TKorvaneProject,
                 public virtual common::ISubscriber,
                 public virtual IRuvoltProjectExt,
                 public virtual IProjectFailureReason,
                 public virtual IDrawingUnits {
 public:
  TProject();
  RV_INTERFACES(TKorvaneProject, common::ISubscriber, IRuvoltProject, IRuvoltProjectExt, IProjectFailureReason,
                IDrawingUnits)

  std::string GetFailureReason() override { return FFailureReason; }

  // Handed to the saver/loader of each open; the note is the last open's.
  void SetDrawingUnitAsker(const IPtr<IDrawingUnitAsker>& Asker) override { FDrawingUnitAsker = Asker; }
  IPtr<IDrawingUnitAsker> GetDrawingUnitAsker() override { return FDrawingUnitAsker; }
  std::string GetDrawingUnitNote() override { return FDrawingUnitNote; }
  void SetDrawingUnitNote(const std::string& Note) override { FDrawingUnitNote = Note; }

  bool GetModified() override { return FModified; }
  void SetModified(bool Value) override { FModified = Value; }

  IPtr<IModel> GetModel() override { return FModel; }
  IPtr<ICalculatedData> GetCalculatedData() override { return FCalculatedData; }
  IPtr<IResults> GetResults() override { return FResults; }
  IPtr<ISettings> GetSettings() override { return FSettings; }
  IPtr<IAuxData> GetAuxData() override { return FAuxData; }
  IPtr<common::IExecutorController> GetSolverExecutor() override;
  IPtr<IDebugFeatures> GetDebugFeatures() override { return FDebugFeatures; }
  IPtr<ISolverStress> GetSolverStress() override { return FSolver->GetSolverStress(); }
  void SetWorkerCount(int32_t Count) override;

  // The program's listeners: appended to the notifier's current subscribers and kept as outer subscribers.
  void RegNotifyFunc(const IPtr<common::ISubscriber>& Subscriber) override;
  // Removes the first equal entry from both lists; absent entries are ignored.
  void UnRegNotifyFunc(const IPtr<common::ISubscriber>& Subscriber) override;
  // Until UnlockNotification only the core's own subscribers hear events, and the project does not react.
  // Raises EInvalidOp when already locked (nothing changes then).
  void LockNotification() override;
  // Gives the notifier its full list back: the entries saved by LockNotification that are still subscribed (or,
  // for the program's listeners, still registered), then the newcomers. Raises EInvalidOp without a lock.
  void UnlockNotification() override;
  void CreateMesh() override { FSolver->CreateMesh(); }
  void Solve() override { FSolver->Solve(true); }
  void Repaire() override;

  // Any event while the project reacts: modified, results invalid unless the section lines changed, and the
  // delegate told.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

  // Where save and open find the saver/loader: a library in the program's folder (or an absolute path) and its
  // export. Tests point the project at a library of their own.
  void SetSaverLoaderLibrary(const std::string& LibraryName, const std::string& ExportName);

 protected:
  ~TProject() override;

  // A failed save (False or an exception) leaves the modified flag, and so the name, as they were.
  bool DoSaveToFile(const std::string& FileName) override;
  // Loads between LockNotification and UnlockNotification and repairs what was loaded; the project ends
  // unmodified whatever the answer.
  bool DoOpenFromFile(const std::string& FileName) override;

 private:
  std::string FFailureReason;
  IPtr<IDrawingUnitAsker> FDrawingUnitAsker;
  std::string FDrawingUnitNote;
  // A new saver/loader with the project's temporary folder; nil, with the loader's text sent to the reporter,
  // when the library or its export cannot be had.
  IPtr<IProjectSaverLoader> CreateSaverLoader();
  // The library said False: its reason goes to the reporter and is kept for GetFailureReason.
  void ReportFailure(const IPtr<IProjectSaverLoader>& SaverLoader);
  void ReportFailure(const std::string& Text);
  // Unlock, the delegate told, not modified: the end of every open.
  void FinishOpen();
  bool IsOwnSectionData(const IPtr<common::IInterface>& Sender);

  bool FModified = false;
  IPtr<common::INotifier> FNotifier;
  IPtr<IModel> FModel;
  IPtr<ICalculatedData> FCalculatedData;
  IPtr<IInnerResults> FResults;
  IPtr<ISettings> FSettings;
  IPtr<IAuxData> FAuxData;
  bool FIsAllowChange = false;
  IPtr<IInnerSolver> FSolver;
  IPtr<IDebugFeatures> FDebugFeatures;
  std::unique_ptr<TRepairer> FRepairer;
  IPtr<common::ISubscriberList> FOuterSubscribers;
  IPtr<common::ISubscriberList> FAllSubscribers;
  std::string FSaverLoaderLibrary = "RuvoltSaverLoader.so";
  std::string FSaverLoaderExport = "CreateSaverLoader";
};

}  // namespace core
