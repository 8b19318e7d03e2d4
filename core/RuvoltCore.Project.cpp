#include "RuvoltCore.Project.h"

#include <unordered_set>
#include <vector>

#include "Common.DLL.Loader.h"
#include "Common.Notifier.Classes.h"
#include "Common.WorkerPool.h"
#include "RuvoltCore.AuxData.h"
#include "RuvoltCore.CalculatedData.h"
#include "RuvoltCore.Debug.h"
#include "RuvoltCore.Repairer.h"
#include "RuvoltCore.Results.h"
#include "RuvoltCore.Settings.h"
#include "RuvoltCore.Solver.h"
#include "RuvoltCore.SourceData.Model.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::ISubscriber;
using common::ISubscriberList;
using common::Make;
using common::Supports;

namespace {

// Puts the module's loader into its non-fatal mode for a scope: a missing library must not end the program.
class TNonFatalLoading {
 public:
  TNonFatalLoading() : FWasFatal(common::DLLLoader().GetIsShowExceptions()) {
    common::DLLLoader().SetIsShowExceptions(false);
  }
  ~TNonFatalLoading() { common::DLLLoader().SetIsShowExceptions(FWasFatal); }
  TNonFatalLoading(const TNonFatalLoading&) = delete;
  TNonFatalLoading& operator=(const TNonFatalLoading&) = delete;

 private:
  bool FWasFatal;
};

}  // namespace

TProject::TProject() {
  FModified = false;
  FNotifier = Make<common::TNotifier>();
  FSettings = Make<TSettings>(FNotifier);
  FModel = Make<TModel>(FNotifier, FSettings);
  FResults = Make<TResults>();
  FCalculatedData = Make<TCalculatedData>(FNotifier, FModel, FResults, FSettings);
  FAuxData = Make<TAuxData>(FNotifier);
  // Directly, not through RegNotifyFunc: the project is one of the core's own subscribers. The list does not
  // keep it alive, so project and notifier never hold each other.
  FNotifier->GetSubscribers()->Add(IPtr<ISubscriber>(static_cast<ISubscriber*>(this)));
  FIsAllowChange = true;
  FSolver = Make<TSolver>(FModel, FResults, FSettings, FCalculatedData);
  const auto innerModel = Supports<IInnerModel>(FModel);
  FDebugFeatures = Make<TDebugFeatures>(innerModel, IPtr<IResultsEditable>(FResults));
  FRepairer = std::make_unique<TRepairer>(innerModel, IPtr<IResultsEditable>(FResults), FSolver, FSettings);
  FOuterSubscribers = Make<common::TSubscriberList>();
}

TProject::~TProject() {
  // The project leaves first, so that no event of the parts released below reaches it half destroyed.
  try {
    const IPtr<ISubscriber> self(static_cast<ISubscriber*>(this));
    if (FAllSubscribers) FAllSubscribers->Remove(self);
    if (FNotifier) FNotifier->GetSubscribers()->Remove(self);
  } catch (...) {
    // A veto of the subscriber list cannot keep a dying project; the list forgets dead subscribers anyway.
  }
  FRepairer.reset();
  FSolver.reset();
  FModel.reset();
  FCalculatedData.reset();
  FResults.reset();
  FSettings.reset();
  FAuxData.reset();
  FDebugFeatures.reset();
  FNotifier.reset();
  FOuterSubscribers.reset();
  FAllSubscribers.reset();
}

void TProject::SetWorkerCount(int32_t Count) { common::SetWorkerCount(Count); }

IPtr<common::IExecutorController> TProject::GetSolverExecutor() {
  return Supports<common::IExecutorController>(FSolver);
}

void TProject::RegNotifyFunc(const IPtr<ISubscriber>& Subscriber) {
  FNotifier->GetSubscribers()->Add(Subscriber);
  FOuterSubscribers->Add(Subscriber);
}

void TProject::UnRegNotifyFunc(const IPtr<ISubscriber>& Subscriber) {
  FNotifier->GetSubscribers()->Remove(Subscriber);
  FOuterSubscribers->Remove(Subscriber);
}

void TProject::LockNotification() {
  if (FAllSubscribers) throw common::EInvalidOp("TProject.LockNotification: model was already locked");
  const IPtr<ISubscriberList> all = FNotifier->GetSubscribers();
  const IPtr<ISubscriberList> inner = Make<common::TSubscriberList>();
  for (int32_t i = 0; i < all->GetCount(); ++i)
    if (const IPtr<ISubscriber> s = all->GetItem(i); s && !FOuterSubscribers->Contains(s)) inner->Add(s);
  FNotifier->SetSubscribers(inner);  // raises while the notifier itself is locked; nothing has changed then
  FAllSubscribers = all;
  FIsAllowChange = false;
}

void TProject::UnlockNotification() {
  if (!FAllSubscribers) throw common::EInvalidOp("TProject.UnlockNotification: model was not locked");
  const IPtr<ISubscriberList> current = FNotifier->GetSubscribers();
  const IPtr<ISubscriberList> all = FAllSubscribers;
  // The lists are compared through sets of the objects they hold: an opened project brings one subscriber per
  // load, and a search of a list per entry would make the open quadratic in the number of loads.
  const auto identitiesOf = [](const std::vector<IPtr<ISubscriber>>& Items, std::unordered_set<const void*>& Set) {
    for (const IPtr<ISubscriber>& s : Items)
      if (s) Set.insert(common::Identity(s));
  };
  const std::vector<IPtr<ISubscriber>> newcomers = current->ToArray();
  std::unordered_set<const void*> staying;
  identitiesOf(newcomers, staying);
  identitiesOf(FOuterSubscribers->ToArray(), staying);
  // A saved entry stays while it is still subscribed (the core's own objects) or still registered (the
  // program's listeners): one that left during the lock, or died, does not come back.
  std::vector<IPtr<ISubscriber>> kept = all->ToArray();
  const size_t savedCount = kept.size();
  std::erase_if(kept, [&](const IPtr<ISubscriber>& s) { return !s || !staying.contains(common::Identity(s)); });
  if (kept.size() != savedCount) {
    all->Clear();
    all->AddRange(kept);
  }
  // Then the newcomers, in the order they came, each once.
  std::unordered_set<const void*> present;
  identitiesOf(kept, present);
  for (const IPtr<ISubscriber>& s : newcomers)
    if (s && present.insert(common::Identity(s)).second) all->Add(s);
  FNotifier->SetSubscribers(all);
  FAllSubscribers.reset();
  FIsAllowChange = true;
}

void TProject::Repaire() { FRepairer->Repaire(); }

bool TProject::IsOwnSectionData(const IPtr<common::IInterface>& Sender) {
  const IPtr<ISectionData> own = FAuxData->GetSectionData();
  if (!own) return false;
  if (Supports<ISectionData>(Sender)) return common::SameObject(Sender, own);
  if (!Supports<common::IKVPolygon>(Sender)) return false;
  const auto polygon = Supports<common::INotifiableObject>(Sender);
  const auto list = polygon ? Supports<common::IKVPolygonList>(polygon->GetParent()) : nullptr;
  const IPtr<common::IInterface> owner = list ? list->GetParent() : nullptr;
  return Supports<ISectionData>(owner) && common::SameObject(owner, own);
}

void TProject::Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType, int32_t, int32_t, int32_t, void*) {
  if (!FIsAllowChange) return;
  FModified = true;
  if (!IsOwnSectionData(Sender)) FResults->SetIsValid(false);
  if (const auto& delegate = GetDelegate()) delegate->ProjectBecomeChanged();
}

void TProject::SetSaverLoaderLibrary(const std::string& LibraryName, const std::string& ExportName) {
  FSaverLoaderLibrary = LibraryName;
  FSaverLoaderExport = ExportName;
}

IPtr<IProjectSaverLoader> TProject::CreateSaverLoader() {
  void* proc = nullptr;
  std::string error;
  {
    const TNonFatalLoading nonFatal;
    proc = common::DLLLoader().LoadProc(FSaverLoaderLibrary, FSaverLoaderExport);
    error = common::DLLLoader().GetLastErrorText();
  }
  if (!proc) {
    ReportFailure(error);
    return {};
  }
  IProjectSaverLoader* raw = nullptr;
  reinterpret_cast<TCreateSaverLoaderProc>(proc)(&raw);
  auto result = IPtr<IProjectSaverLoader>::Adopt(raw);
  if (result) result->SetTempDir(GetTempDir());
  return result;
}

void TProject::ReportFailure(const IPtr<IProjectSaverLoader>& SaverLoader) { ReportFailure(SaverLoader->GetErrorText()); }

void TProject::ReportFailure(const std::string& Text) {
  FFailureReason = Text;
  if (!Text.empty()) common::ReportError(Text);
}

bool TProject::DoSaveToFile(const std::string& FileName) {
  FFailureReason.clear();
  bool result = false;
  {
    const IPtr<IProjectSaverLoader> saver = CreateSaverLoader();
    if (!saver) return false;
    // An exception passes on with the saver released and the project still modified.
    result = saver->Save(FileName, IPtr<IRuvoltProject>(static_cast<IRuvoltProject*>(this)));
    if (!result) ReportFailure(saver);
  }
  if (!result) return false;
  // Saved first, then told: whoever is told reads the project as saved (the window drops its " *").
  FModified = false;
  if (const auto& delegate = GetDelegate()) delegate->ProjectBecomeSaved();
  return true;
}

void TProject::FinishOpen() {
  UnlockNotification();
  FModified = false;
  if (const auto& delegate = GetDelegate()) delegate->ProjectBecomeSaved();
}

bool TProject::DoOpenFromFile(const std::string& FileName) {
  FFailureReason.clear();
  FDrawingUnitNote.clear();
  LockNotification();
  bool result = false;
  try {
    if (const IPtr<IProjectSaverLoader> loader = CreateSaverLoader()) {
      const IPtr<IDrawingUnits> drawings = Supports<IDrawingUnits>(loader);
      if (drawings) drawings->SetDrawingUnitAsker(FDrawingUnitAsker);
      result = loader->Load(FileName, IPtr<IRuvoltProject>(static_cast<IRuvoltProject*>(this)));
      if (drawings) FDrawingUnitNote = drawings->GetDrawingUnitNote();
      if (!result) ReportFailure(loader);
      Repaire();
    }
  } catch (...) {
    FinishOpen();
    throw;
  }
  FinishOpen();
  return result;
}

}  // namespace core
