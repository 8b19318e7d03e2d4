/*
 * Exercises TProject from the outside: its starting state, change tracking, the notification lock,
 * saving and opening through a loadable library, and the built module's export. The fixture gives
 * each test a fresh project wired to a fake saver library, a temporary folder and a delegate spy,
 * and collects fatal messages in a vector. Listeners and the spy count what reaches the program,
 * while the notifier's subscriber list is inspected directly to see who is subscribed and in which
 * order. Preparatory edits notify too, so tests put the modified flag and the counters back just
 * before the action they measure. The module test stands apart from the fixture and goes through
 * dlopen.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "Common.DLL.Loader.h"
#include "Common.Geometry.Classes.h"
#include "Common.Notifier.Classes.h"
#include "ModuleExports.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "Unit_CommonExceptions.h"

using namespace core;
using common::IPtr;
using common::ISubscriber;
using common::Make;
using common::Supports;

namespace {

// Stands in for the application and counts the two delegate callbacks. The fixture holds it by its
// concrete type, so a test can read and reset the counters between steps.
class TDelegateSpy : public common::TInterfacedObject, public virtual common::IApplicationDelegate {
 public:
  RV_INTERFACES(TInterfacedObject, common::IApplicationDelegate)
  void ProjectBecomeChanged() override { ++Changed; }
  void ProjectBecomeSaved() override { ++Saved; }
  int Changed = 0;
  int Saved = 0;
};

// A subscriber that counts each notification whatever its type or arguments. One edit can
// therefore add more than one: a single SetZ on a plate is expected to give 2.
class TListener : public common::TInterfacedObject, public virtual ISubscriber {
 public:
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  void Notify(const IPtr<common::IInterface>&, common::TNotifyType, int32_t, int32_t, int32_t, void*) override {
    ++Events;
  }
  int Events = 0;
};

// Tests keep the TListener pointer to read Events, while the subscriber lists take the interface.
// Both pointers share one object, so the result of a later call still matches the earlier
// registration.
IPtr<ISubscriber> asSubscriber(const IPtr<TListener>& listener) { return IPtr<ISubscriber>(listener); }

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this fixture, so the previous reporter is kept and put back in TearDown;
    // otherwise a later message would call into a destroyed object.
    FPrevious = common::SetFatalReporter(
        [this](const std::string&, const std::string& text) { Reported.push_back(text); });
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/rvprjXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    Folder = folder;
    Project = Make<TProject>();
    Project->SetSaverLoaderLibrary("RvFakeSaverLoader.so", "CreateSaverLoader");
    Project->SetTempDir(Folder + "/temp");
    Delegate = Make<TDelegateSpy>();
    Project->SetDelegate(Delegate);
    // The fixture holds the notifier on its own, so the subscriber list can still be examined
    // after a test has released the project.
    Notifier = Supports<IInnerModel>(Project->GetModel())->GetNotifier();
  }
  void TearDown() override {
    common::SetFatalReporter(FPrevious);
    // rmdir removes an empty directory and nothing else, so the files that tests created have to
    // go first.
    for (const std::string& f : Files) std::remove(f.c_str());
    ::rmdir(Folder.c_str());
  }
  // Builds a path in the test's folder and books it for removal; it does not create the file.
  // Tests that expect no file to appear join the path by hand instead.
  std::string File(const std::string& name) {
    Files.push_back(Folder + "/" + name);
    return Files.back();
  }
  // Serves mostly as a typical edit that makes the model notify; the values matter little to the
  // tests here.
  IPtr<ISoil> AddSoil() {
    return Project->GetModel()->GetGeology()->GetSoils()->AddNew("1", "Суглинок", 19000, 20000, 0.6, 0.4, 0.8, 0.2,
                                                                   0.3, 1.5e7, 0.35, 0, false);
  }
  // A new project's results are invalid, so a test of invalidation must first force them valid or
  // its check would pass without any effect.
  void MakeResultsValid() { Supports<IResultsEditable>(Project->GetResults())->SetIsValid(true); }
  // Compares identities, because one object reached through two interfaces can have two pointer
  // values. The argument is compared and not dereferenced, so the address of an object already
  // released may be passed; -1 means not subscribed.
  int IndexInNotifier(common::IInterface* object) {
    const auto list = Notifier->GetSubscribers();
    for (int32_t i = 0; i < list->GetCount(); ++i)
      if (common::Identity(list->GetItem(i)) == object) return i;
    return -1;
  }

  std::string Folder;
  std::vector<std::string> Files;
  std::vector<std::string> Reported;
  IPtr<TProject> Project;
  IPtr<TDelegateSpy> Delegate;
  IPtr<common::INotifier> Notifier;

 private:
  common::TFatalReporter FPrevious;
};

TEST_F(ProjectTest, NewProjectState) {
  EXPECT_FALSE(Project->GetModified());
  EXPECT_FALSE(Project->HasName());
  EXPECT_TRUE(Project->GetModel());
  EXPECT_TRUE(Supports<IInnerModel>(Project->GetModel()));
  EXPECT_TRUE(Project->GetResults());
  EXPECT_FALSE(Project->GetResults()->GetIsValid());
  EXPECT_TRUE(Supports<IInnerResults>(Project->GetResults()));
  EXPECT_TRUE(Project->GetSettings());
  EXPECT_TRUE(Project->GetAuxData());
  EXPECT_TRUE(Project->GetAuxData()->GetSectionData());
  EXPECT_TRUE(Project->GetDebugFeatures());
  const auto calculated = Project->GetCalculatedData();
  ASSERT_TRUE(calculated);
  EXPECT_TRUE(calculated->GetBoreholeData());
  EXPECT_TRUE(calculated->GetPlateData());
  EXPECT_TRUE(calculated->GetPileData());
  EXPECT_TRUE(calculated->GetFieldData());
  // Supports and GetName are called on the same held pointer, and the ASSERT stops the test before
  // a null one is used.
  const auto executor = Project->GetSolverExecutor();
  ASSERT_TRUE(executor);
  EXPECT_EQ(executor->GetName(), "Расчёт осадки");
  EXPECT_TRUE(Supports<ISolver>(executor));
  EXPECT_TRUE(Project->GetSolverStress());
  // Two calls must give the same object, so a caller may keep the pointer or ask again.
  EXPECT_EQ(Project->GetSolverStress(), Project->GetSolverStress());
  EXPECT_ANY_THROW(Project->GetSolverStress()->SigmaZ(0, 0, 90)) << "no calculation area yet";
  EXPECT_TRUE(Supports<IRuvoltProjectExt>(Project));
  EXPECT_TRUE(common::SameObject(Supports<common::IKorvaneProject>(Project), Supports<IRuvoltProject>(Project)));

  // Inner subscribers in construction order: the model (and the rest the parts add), then the project.
  const int model = IndexInNotifier(common::Identity(Project->GetModel()));
  const int project = IndexInNotifier(common::Identity(Supports<IRuvoltProject>(Project)));
  EXPECT_GE(model, 0);
  // Together with the check above this also proves that the project is subscribed, since a missing
  // one would give -1. The order means the model handles an event before the project does.
  EXPECT_GT(project, model);
  EXPECT_EQ(IndexInNotifier(common::Identity(calculated->GetBoreholeData())) < project, true);
}

TEST_F(ProjectTest, SoilEditMarksModifiedInvalidatesResultsAndCallsTheDelegateTwice) {
  const auto soil = AddSoil();
  // Adding the soil has already marked the project modified and called the delegate, so the
  // starting point is restored before the one edit that is measured.
  Project->SetModified(false);
  MakeResultsValid();
  Delegate->Changed = 0;
  soil->SetIGE("2");
  EXPECT_TRUE(Project->GetModified());
  EXPECT_FALSE(Project->GetResults()->GetIsValid());
  EXPECT_EQ(Delegate->Changed, 2) << "before and after the change";
  // Saved is not reset in this test, so the zero also shows that SetModified(false) above does not
  // count as a save.
  EXPECT_EQ(Delegate->Saved, 0);
}

TEST_F(ProjectTest, SectionEditKeepsResultsValid) {
  const auto section = Project->GetAuxData()->GetSectionData();
  const auto points = Make<common::TKVPointList>();
  // A section from (0, 0) to (10, 0); moving its second point to x = 12 below is a real change of
  // shape, not a repeated value.
  points->AddNew(0, 0);
  points->AddNew(10, 0);
  section->AddNewSection(points);
  Project->SetModified(false);
  MakeResultsValid();
  Delegate->Changed = 0;
  section->GetSection(0)->GetItem(1)->SetX(12);  // the polyline moves
  EXPECT_TRUE(Project->GetModified());
  EXPECT_GT(Delegate->Changed, 0);
  EXPECT_TRUE(Project->GetResults()->GetIsValid());

  // The same kind of event from anything else invalidates them.
  Project->GetModel()->GetPlates()->AddNew();
  EXPECT_FALSE(Project->GetResults()->GetIsValid());
}

// During the lock the outside world hears nothing, yet the model's internal upkeep must go on, or
// objects depending on deleted ones would be left behind.
TEST_F(ProjectTest, LockPairSilencesTheProgramAndTheProjectButNotTheCore) {
  const auto listener = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(listener));
  const auto plate = Project->GetModel()->GetPlates()->AddNew();
  // The load gives the deletion under the lock something to cascade to: removing plate 0 must take
  // this load with it.
  Project->GetModel()->GetLoads()->GetPlateLoads()->AddNew(plate, 1000);
  Project->SetModified(false);
  listener->Events = 0;
  Delegate->Changed = 0;

  Project->LockNotification();
  try {
    // Locks do not nest. The try block is used instead of EXPECT_THROW because the message is
    // checked too, and ADD_FAILURE covers the case where nothing is thrown.
    Project->LockNotification();
    ADD_FAILURE() << "a second lock must raise";
  } catch (const common::EInvalidOp& e) {
    EXPECT_STREQ(e.what(), "TProject.LockNotification: model was already locked");
  }
  // The refused second lock must leave the first in force, so these edits still have to stay
  // silent.
  AddSoil()->SetIGE("7");
  Project->GetModel()->GetPlates()->Delete(0);
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetPlateLoads()->GetCount(), 0) << "the model's own rule still works";
  EXPECT_EQ(listener->Events, 0);
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(Delegate->Changed, 0);
  Project->UnlockNotification();

  AddSoil();
  EXPECT_GT(listener->Events, 0);
  EXPECT_TRUE(Project->GetModified());
  EXPECT_GT(Delegate->Changed, 0);

  try {
    // The refused second lock did not raise a count: one unlock was enough, and another one is an
    // error.
    Project->UnlockNotification();
    ADD_FAILURE() << "an unlock without lock must raise";
  } catch (const common::EInvalidOp& e) {
    EXPECT_STREQ(e.what(), "TProject.UnlockNotification: model was not locked");
  }
}

// While locked: a listener registered meanwhile hears events and stays; inner subscribers that left or died and a
// listener unregistered meanwhile do not come back; the order is the saved one, then the newcomers.
TEST_F(ProjectTest, SubscribersRegisteredOrGoneWhileLocked) {
  const auto stays = Make<TListener>(), unregistered = Make<TListener>(), late = Make<TListener>();
  // Not const, because innerDies is reset later to let the object die while it is still
  // subscribed.
  auto innerLeaves = Make<TListener>(), innerDies = Make<TListener>();
  const auto innerStays = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(stays));
  Project->RegNotifyFunc(asSubscriber(unregistered));
  // These go straight into the notifier's list, bypassing RegNotifyFunc, so the project treats
  // them as inner subscribers and leaves them in place during a lock.
  for (const auto& inner : {innerLeaves, innerDies, innerStays}) Notifier->GetSubscribers()->Add(asSubscriber(inner));
  const int before = Notifier->GetSubscribers()->GetCount();

  Project->LockNotification();
  // The two missing entries are stays and unregistered. The inner listeners remain, and so does
  // the project's own entry, although its reaction is silenced.
  EXPECT_EQ(Notifier->GetSubscribers()->GetCount(), before - 2) << "the program's listeners are out";
  Project->RegNotifyFunc(asSubscriber(late));
  Project->UnRegNotifyFunc(asSubscriber(unregistered));
  Notifier->GetSubscribers()->Remove(asSubscriber(innerLeaves));
  // This drops the last owning pointer. The subscriber list does not keep its entries alive, so
  // the unlock has to cope with an entry that died.
  innerDies.reset();
  AddSoil();
  EXPECT_GT(late->Events, 0) << "a listener registered during the lock hears at once";
  EXPECT_EQ(stays->Events, 0);
  EXPECT_GT(innerStays->Events, 0);
  Project->UnlockNotification();

  const auto list = Notifier->GetSubscribers();
  // Three are gone (unregistered, innerLeaves, innerDies) and one is new (late), so the count ends
  // two below the one before the lock.
  EXPECT_EQ(list->GetCount(), before - 3 + 1);
  EXPECT_FALSE(list->Contains(asSubscriber(unregistered)));
  EXPECT_FALSE(list->Contains(asSubscriber(innerLeaves)));
  EXPECT_EQ(list->IndexOf(asSubscriber(late)), list->GetCount() - 1) << "newcomers last";
  // Here stays returns to its old place ahead of innerStays; appending it at the unlock would
  // reverse the order in which the two are notified.
  EXPECT_LT(list->IndexOf(asSubscriber(stays)), list->IndexOf(asSubscriber(innerStays)));
  for (int32_t i = 0; i < list->GetCount(); ++i) EXPECT_TRUE(list->GetItem(i)) << "no dead entry, index " << i;

  late->Events = stays->Events = unregistered->Events = innerLeaves->Events = innerStays->Events = 0;
  AddSoil();
  EXPECT_GT(stays->Events, 0);
  // Comparing with stays exposes a double entry: a listener listed twice would count twice as many
  // events for the same edit.
  EXPECT_EQ(late->Events, stays->Events) << "listed once";
  EXPECT_EQ(innerStays->Events, stays->Events);
  EXPECT_EQ(unregistered->Events, 0);
  EXPECT_EQ(innerLeaves->Events, 0);
}

// The subscriber lists that an unlock gives back, against the list-searching way it was first written (each
// saved entry looked up in the current and the registered lists, each newcomer in the saved list): random
// subscriptions, departures, registrations and deaths during the lock, duplicates included.
TEST_F(ProjectTest, UnlockGivesTheSameSubscribersAsTheSearchingWay) {
  using common::ISubscriberList;
  // Reference result for an unlock: saved entries survive if alive and either still current or
  // registered, then newcomers follow once each. With saved [a, b, c], current [c, d, d] and
  // registered [a], b is dropped and d added once, giving [a, c, d].
  const auto searchingUnlock = [](const IPtr<ISubscriberList>& All, const IPtr<ISubscriberList>& Current,
                                  const IPtr<ISubscriberList>& Outer) {
    // Runs backwards because Delete shifts the later entries down; going forwards would skip the
    // one after each deletion.
    for (int32_t i = All->GetCount() - 1; i >= 0; --i) {
      const IPtr<ISubscriber> s = All->GetItem(i);
      if (!s || !(Current->Contains(s) || Outer->Contains(s))) All->Delete(i);
    }
    for (int32_t i = 0; i < Current->GetCount(); ++i)
      if (const IPtr<ISubscriber> s = Current->GetItem(i); s && !All->Contains(s)) All->Add(s);
  };
  // A dead entry becomes a null pointer, so a list that kept one differs from a list that dropped
  // it.
  const auto identities = [](const IPtr<ISubscriberList>& List) {
    std::vector<const void*> result;
    for (const IPtr<ISubscriber>& s : List->ToArray()) result.push_back(s ? common::Identity(s) : nullptr);
    return result;
  };
  // The fixed seed makes each run take the same steps, so the scenario number in a failure message
  // is enough to reproduce it.
  std::mt19937 random(91);
  for (int scenario = 0; scenario < 300; ++scenario) {
    std::vector<IPtr<TListener>> pool;
    // Eight listeners share 22 steps, so repeated subscriptions and repeated departures of the
    // same object come up often.
    for (int k = 0; k < 8; ++k) pool.push_back(Make<TListener>());
    const auto outer = Make<common::TSubscriberList>();  // what the project keeps as registered
    // Returns a reference to the pool's slot, because the death step must clear the slot itself
    // and not a copy of the pointer.
    const auto pick = [&]() -> IPtr<TListener>& { return pool[random() % pool.size()]; };
    // One random step: an inner subscription (twice at times), a departure, a registration or its end, a death.
    const auto step = [&](bool IsLocked) {
      IPtr<TListener>& l = pick();
      // A listener that has already died is passed over, so such a step does nothing.
      if (!l) return;
      // Before the lock only cases 0 to 2 can come up; direct removal and death are added once the
      // lock is held.
      switch (random() % (IsLocked ? 5 : 3)) {
        case 0: Notifier->GetSubscribers()->Add(asSubscriber(l)); break;
        // Each registration is mirrored in outer, as is its end in the next case. The reference
        // way relies on this copy matching what the project has registered.
        case 1: Project->RegNotifyFunc(asSubscriber(l)); outer->Add(asSubscriber(l)); break;
        case 2: Project->UnRegNotifyFunc(asSubscriber(l)); outer->Remove(asSubscriber(l)); break;
        case 3: Notifier->GetSubscribers()->Remove(asSubscriber(l)); break;
        default: l.reset();
      }
    };
    for (int k = 0; k < 10; ++k) step(false);
    const IPtr<ISubscriberList> saved = Notifier->GetSubscribers();
    Project->LockNotification();
    for (int k = 0; k < 12; ++k) step(true);
    const auto expected = Make<common::TSubscriberList>();
    for (const IPtr<ISubscriber>& s : saved->ToArray()) expected->Add(s);
    // Has to run before the unlock: the notifier must still give the list as it stands under the
    // lock, which serves as the current one.
    searchingUnlock(expected, Notifier->GetSubscribers(), outer);
    Project->UnlockNotification();
    ASSERT_EQ(identities(Notifier->GetSubscribers()), identities(expected)) << "scenario " << scenario;
    // The same project serves all 300 scenarios, so subscriptions left over here would leak into
    // the next one.
    for (const IPtr<ISubscriber>& s : outer->ToArray())
      if (s) Project->UnRegNotifyFunc(s);
    // The call is repeated until it returns a negative index, since a listener may have been added
    // several times.
    for (const IPtr<TListener>& l : pool)
      if (l) while (Notifier->GetSubscribers()->Remove(asSubscriber(l)) >= 0) {}
  }
}

// Project, model and plates leave the subscribers when they go, the project first; the notifier never keeps the
// project alive.
TEST_F(ProjectTest, ReleasedProjectLeavesTheNotifier) {
  const auto listener = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(listener));
  const auto plate = Project->GetModel()->GetPlates()->AddNew();
  // The weak reference shows whether the project dies, and the raw identity is what the list is
  // searched for afterwards. Both must be taken while the project still exists.
  const common::TWeakRef<IRuvoltProject> weakProject(Supports<IRuvoltProject>(Project));
  const common::IInterface* projectId = common::Identity(Supports<IRuvoltProject>(Project));
  // Holding the model past the project's end separates the two departures, so each can be checked
  // alone.
  IPtr<IModel> model = Project->GetModel();
  Project.reset();
  EXPECT_FALSE(weakProject.IsAlive());
  EXPECT_EQ(IndexInNotifier(const_cast<common::IInterface*>(projectId)), -1);
  EXPECT_GE(IndexInNotifier(common::Identity(model)), 0) << "the model lives on while held";
  listener->Events = 0;
  plate->SetZ(3);  // nothing half destroyed hears it
  // Two events come from one edit, before and after the change. A listener registered through the
  // project thus stays subscribed after the project has gone.
  EXPECT_EQ(listener->Events, 2);
  const int withModel = Notifier->GetSubscribers()->GetCount();
  model.reset();
  // Checks for fewer entries, not exactly one fewer, because parts of the model may leave along
  // with it.
  EXPECT_LT(Notifier->GetSubscribers()->GetCount(), withModel) << "the model left too";
}

TEST_F(ProjectTest, SaveThroughTheLibrary) {
  AddSoil();
  // Without this the later check that saving clears the flag would pass on a project that was
  // never modified.
  ASSERT_TRUE(Project->GetModified());
  const std::string path = File("house.rvpx");
  EXPECT_TRUE(Project->SaveToFile(path));
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(Project->GetFullName(), path);
  EXPECT_EQ(Project->GetShortName(), "house.rvpx");
  EXPECT_GE(Delegate->Saved, 1);
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "fake project");
  // The fake library writes the folder it was given as its second line, which proves that the
  // SetTempDir value crossed the library boundary.
  EXPECT_EQ(second, Folder + "/temp") << "the library got the project's temporary folder";
  EXPECT_TRUE(Reported.empty());
}

// Whatever goes wrong, a failed save must leave the project as it was: still modified, under its
// old name, no save announced to the delegate and no file on disk.
TEST_F(ProjectTest, FailedSaveKeepsModifiedFlag) {
  struct Case {
    const char* name;
    const char* library;
    const char* exportName;
    const char* file;
    const char* reported;  // nullptr: nothing reported
    bool raises;
  };
  // The first two cases share library and export and differ in file name alone, so the name is
  // what makes the fake library answer False or raise. An exception passes through to the caller,
  // and an export that makes nothing fails without a message.
  const Case cases[] = {
      {"library answers False", "RvFakeSaverLoader.so", "CreateSaverLoader", "a-false.rvpx", "Нет доступа к файлу",
       false},
      {"library raises", "RvFakeSaverLoader.so", "CreateSaverLoader", "a-raise.rvpx", nullptr, true},
      {"library missing", "NoSuchSaverLoader.so", "CreateSaverLoader", "a.rvpx",
       "Библиотека NoSuchSaverLoader.so не найдена", false},
      {"export missing", "RvFakeSaverLoader.so", "NoSuchExport", "a.rvpx",
       "Функция NoSuchExport в библиотеке RvFakeSaverLoader.so отсутствует", false},
      {"export makes nothing", "RvFakeSaverLoader.so", "CreateNothing", "a.rvpx", nullptr, false},
  };
  for (const Case& c : cases) {
    // The cases share one project, so the name, flag, counter and messages are set anew each time
    // and no case can pass on the state left by another.
    Project->SetFullName("/old/name.rvpx");
    Project->SetModified(true);
    Delegate->Saved = 0;
    Reported.clear();
    Project->SetSaverLoaderLibrary(c.library, c.exportName);
    const std::string path = Folder + "/" + c.file;
    if (c.raises)
      EXPECT_THROW(Project->SaveToFile(path), std::runtime_error) << c.name;
    else
      EXPECT_FALSE(Project->SaveToFile(path)) << c.name;
    EXPECT_TRUE(Project->GetModified()) << c.name;
    EXPECT_EQ(Project->GetFullName(), "/old/name.rvpx") << c.name;
    EXPECT_EQ(Delegate->Saved, 0) << c.name;
    if (c.reported)
      EXPECT_EQ(Reported, std::vector<std::string>{c.reported}) << c.name;
    else
      EXPECT_TRUE(Reported.empty()) << c.name;
    EXPECT_EQ(::access(path.c_str(), F_OK), -1) << c.name;
  }
}

TEST_F(ProjectTest, OpenAnsweringFalseRepairsUnlocksAndKeepsTheName) {
  const auto listener = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(listener));
  Project->SetFullName("/old/name.rvpx");
  const std::string path = File("b-false.rvpx");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // project opens the file.
  std::ofstream(path) << "x";
  Project->SetModified(true);
  Delegate->Saved = 0;
  EXPECT_FALSE(Project->OpenFromFile(path));
  EXPECT_EQ(Reported, std::vector<std::string>{"Файл проекта повреждён"});
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(Project->GetFullName(), "/old/name.rvpx");
  // Even a failed open ends with the flag cleared, and that reaches the delegate as one saved
  // call.
  EXPECT_EQ(Delegate->Saved, 1);
  EXPECT_EQ(listener->Events, 0) << "loading reaches no listener of the program";
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetPlateLoads()->GetCount(), 0) << "the repair dropped it";
  EXPECT_EQ(Project->GetSettings()->GetDebug()->GetCurrIterIndex(), -1);
  EXPECT_FALSE(Project->GetResults()->GetIsValid());
  // Unlocked: a new lock works, and changes reach the listener again.
  Project->LockNotification();
  Project->UnlockNotification();
  AddSoil();
  EXPECT_GT(listener->Events, 0);
}

TEST_F(ProjectTest, OpenOfAnExistingFileTakesItsName) {
  const auto listener = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(listener));
  const std::string path = File("c.rvpx");
  std::ofstream(path) << "x";
  EXPECT_TRUE(Project->OpenFromFile(path));
  EXPECT_EQ(Project->GetFullName(), path);
  EXPECT_FALSE(Project->GetModified());
  EXPECT_EQ(listener->Events, 0);
  // A new project has no point loads, so this one can only have come from the loader: its data
  // reached the model even though the listener heard nothing.
  EXPECT_EQ(Project->GetModel()->GetLoads()->GetPointLoads()->GetCount(), 1);
  EXPECT_TRUE(Reported.empty());
}

TEST_F(ProjectTest, OpenThatRaisesOrFindsNoLibraryStillUnlocks) {
  Project->SetModified(true);
  // An exception from the library reaches the caller, but the modified flag must be cleared and
  // the lock released on the way out.
  EXPECT_THROW(Project->OpenFromFile(Folder + "/d-raise.rvpx"), std::runtime_error);
  EXPECT_FALSE(Project->GetModified());
  // Probes the lock state: LockNotification would raise here if the failed open had left the model
  // locked.
  Project->LockNotification();
  Project->UnlockNotification();

  // A missing library takes another way out, reported and answered with false instead of thrown,
  // and it must release the lock as well.
  Project->SetSaverLoaderLibrary("NoSuchSaverLoader.so", "CreateSaverLoader");
  Project->SetModified(true);
  EXPECT_FALSE(Project->OpenFromFile(Folder + "/e.rvpx"));
  EXPECT_EQ(Reported, std::vector<std::string>{"Библиотека NoSuchSaverLoader.so не найдена"});
  EXPECT_FALSE(Project->GetModified());
  EXPECT_FALSE(Project->HasName());
  Project->LockNotification();
  Project->UnlockNotification();
}

TEST_F(ProjectTest, CalculationForwardersHoldTheNotifierWithoutReplay) {
  const auto listener = Make<TListener>();
  Project->RegNotifyFunc(asSubscriber(listener));
  Project->CreateMesh();
  Project->Solve();
  Project->GetSolverExecutor()->Execute();
  // An edit after the three calls has to reach the listener, which shows that none of them left
  // the notifier held.
  AddSoil();
  EXPECT_GT(listener->Events, 0);
}

// The debug import on the real model: the loads arrive like any edit, so the project becomes modified.
TEST_F(ProjectTest, DebugImportMarksTheProjectModified) {
  const std::string path = File("loads.csv");
  std::ofstream(path) << "header\n0;1;2;;;;;;;;;;;1;0;0\n";
  Project->GetDebugFeatures()->AddPointLoadsFromTextFile(path);
  const auto loads = Project->GetModel()->GetLoads()->GetPointLoads();
  ASSERT_EQ(loads->GetCount(), 1);
  // The file holds no number above 2, so the 9810 shows that the import scales the force instead
  // of storing it as written.
  EXPECT_DOUBLE_EQ(loads->GetItem(0)->GetForceZ(), 9810);
  EXPECT_TRUE(Project->GetModified());
  EXPECT_GT(Delegate->Changed, 0);
}

// The module as the program loads it: one export, a project made and released (LeakSanitizer watches the rest).
TEST(RuvoltCoreModule, CreateProjectIsTheOnlyExport) {
  // RTLD_NOW resolves all functions at once, so an unresolved symbol fails here and not at a later
  // call; RTLD_LOCAL keeps the module's symbols from being used by libraries loaded afterwards.
  void* module = dlopen(RUVOLTCORE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using TCreate = void (*)(IRuvoltProjectExt**);
  const auto create = reinterpret_cast<TCreate>(dlsym(module, "CreateProject"));
  ASSERT_NE(create, nullptr);
  {
    IRuvoltProjectExt* raw = nullptr;
    create(&raw);
    ASSERT_NE(raw, nullptr);
    // Takes over the reference that create returned, so the project is released at the end of this
    // block. That must come before dlclose, because the project's code, destructor included, lives
    // in the module.
    const auto project = IPtr<IRuvoltProjectExt>::Adopt(raw);
    EXPECT_FALSE(project->GetModified());
    project->GetModel()->GetPlates()->AddNew();
    EXPECT_TRUE(project->GetModified());
    EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 1);
    EXPECT_TRUE(project->GetSolverStress());
  }
  EXPECT_EQ(dlclose(module), 0);

  int exitCode = 0;
  // The symbols are looked up by the module's path, so this works after the unload. A further
  // export, even an accidental one, would make the lists differ.
  EXPECT_EQ(common::test::DefinedDynamicSymbols(RUVOLTCORE_MODULE_PATH, exitCode),
            std::vector<std::string>{"CreateProject"});
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
