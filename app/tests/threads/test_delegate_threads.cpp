// The application's listener of project events called from a worker thread: the call is re-posted to the GUI
// thread and runs there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>
#include <vector>

#include "AppModules.Delegate.h"

namespace app {
namespace {

using common::Make;

TEST(DelegateToAppLevel, ACallFromAnotherThreadRunsOnTheGuiThread) {
  std::vector<std::thread::id> ran;
  auto handler = [&] { ran.push_back(std::this_thread::get_id()); };
  auto delegate = Make<TDelegateToAppLevel>(handler, handler, handler, handler);
  delegate->ProjectBecomeChanged();  // on the GUI thread: at once
  ASSERT_EQ(ran.size(), 1u);
  std::thread worker([&] {
    delegate->NewProjectCreated();
    delegate->ProjectBecomeChanged();
    delegate->ProjectBecomeSaved();
    delegate->RecentProjsListChanged();
  });
  worker.join();
  EXPECT_EQ(ran.size(), 1u);  // nothing ran on the worker
  QCoreApplication::processEvents();
  ASSERT_EQ(ran.size(), 5u);
  for (const auto& id : ran) EXPECT_EQ(id, std::this_thread::get_id());

  // Cleared before the GUI thread gets to them: the re-posted calls go nowhere.
  std::thread late([&] { delegate->ProjectBecomeSaved(); });
  late.join();
  delegate->Clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.size(), 5u);
}

}  // namespace
}  // namespace app
