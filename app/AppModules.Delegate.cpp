/*
 * Brings project and recent-list events to their handlers on the GUI thread. An event method
 * passes the address of its handler member to call, which runs the handler at once or queues a
 * lookup for later.
 */
#include "AppModules.Delegate.h"

#include <QCoreApplication>
#include <QThread>

namespace app {

using common::IPtr;

// ---------------------------------------------------------------------------------------------------------
// TDelegateToAppLevel

bool OnGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

void RunOnGuiThread(std::function<void()> Call) {
  if (OnGuiThread()) {
    Call();
    return;
  }
  // The instance exists here, since OnGuiThread answers true without one. The function returns
  // before Call has run, so whatever Call captures must outlive the wait in the queue.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Call), Qt::QueuedConnection);
}

TDelegateToAppLevel::TDelegateToAppLevel(THandler NewProjectCreated, THandler ProjectBecomeChanged,
                                         THandler ProjectBecomeSaved, THandler RecentProjsListChanged)
    : FNewProjectCreated(std::move(NewProjectCreated)), FProjectBecomeChanged(std::move(ProjectBecomeChanged)),
      FProjectBecomeSaved(std::move(ProjectBecomeSaved)), FRecentProjsListChanged(std::move(RecentProjsListChanged)) {}

void TDelegateToAppLevel::Clear() {
  FNewProjectCreated = nullptr;
  FProjectBecomeChanged = nullptr;
  FProjectBecomeSaved = nullptr;
  FRecentProjsListChanged = nullptr;
}

// Takes the member's address, not its value: if Clear runs between posting and delivery, the
// queued call finds an empty handler and does nothing.
void TDelegateToAppLevel::call(THandler TDelegateToAppLevel::*Handler) {
  if (OnGuiThread()) {
    // A copy: the handler may clear this delegate while it runs.
    if (const THandler handler = this->*Handler) handler();
    return;
  }
  // The queued call keeps this object alive and reads the handler only on the GUI thread.
  RunOnGuiThread([self = IPtr<TDelegateToAppLevel>(this), Handler] {
    if (const THandler handler = self.get()->*Handler) handler();
  });
}

}  // namespace app
