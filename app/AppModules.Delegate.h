// The application's listener of project and recent-list events, part of the unit AppModules. It needs no more
// than Qt's core, so that the thread tests build it alone.
#pragma once

#include <functional>

#include "Common.Interfaces.h"
#include "Unit_AppInterfaces.h"

namespace app {

// The application's own listener of project and recent-list events: each operation calls its handler when
// set. A call that arrives on another thread (the worker) is re-posted to the GUI thread and runs there, with
// the handlers current at that time; no window is touched from the worker.
class TDelegateToAppLevel : public common::TInterfacedObject, public virtual IGUIDelegate {
 public:
  RV_INTERFACES(common::TInterfacedObject, IGUIDelegate)
  using THandler = std::function<void()>;

  TDelegateToAppLevel(THandler NewProjectCreated, THandler ProjectBecomeChanged, THandler ProjectBecomeSaved,
                      THandler RecentProjsListChanged);

  void NewProjectCreated() override { call(&TDelegateToAppLevel::FNewProjectCreated); }
  void ProjectBecomeChanged() override { call(&TDelegateToAppLevel::FProjectBecomeChanged); }
  void ProjectBecomeSaved() override { call(&TDelegateToAppLevel::FProjectBecomeSaved); }
  void RecentProjsListChanged() override { call(&TDelegateToAppLevel::FRecentProjsListChanged); }
  // The receiver goes: later events, and those already re-posted, go nowhere. GUI thread only.
  void Clear();

 protected:
  ~TDelegateToAppLevel() override = default;

 private:
  void call(THandler TDelegateToAppLevel::*Handler);

  THandler FNewProjectCreated, FProjectBecomeChanged, FProjectBecomeSaved, FRecentProjsListChanged;
};

// True on the thread of the QCoreApplication (and when there is none).
bool OnGuiThread();
// Runs Call on the GUI thread: at once when already there, else queued to the GUI thread's event loop.
void RunOnGuiThread(std::function<void()> Call);

}  // namespace app
