// Observers of the drawing settings: who hears of a change, how often, and what a dying object releases.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Plotvane.Factory.h"
#include "Plotvane.Geometry.h"
#include "Plotvane.Painter.Settings.h"

using namespace common;
using namespace painters;

namespace {

// One recorded call. Sender is a bare address used for comparison and holds no reference, so the
// log does not disturb the reference counts that the tests check.
struct TCall {
  int Observer;
  IInterface* Sender;
  bool operator==(const TCall&) const = default;
};

// Writes its calls to a log shared by several observers, which makes the order between them
// visible. The log belongs to the test and must outlive the observers.
class TTestObserver : public TInterfacedObject, public virtual IObserver {
 public:
  TTestObserver(int AName, std::vector<TCall>* ALog) : FName(AName), FLog(ALog) {}
  RV_INTERFACES(TInterfacedObject, IObserver)

  void Changed(const IPtr<IInterface>& Sender) override {
    // The entry is written before the hook runs, so a hook that unregisters observers cannot lose
    // the record of the current call.
    FLog->push_back({FName, Sender.get()});
    if (OnChanged) OnChanged();
  }

  std::function<void()> OnChanged;

 private:
  int FName;
  std::vector<TCall>* FLog;
};

// The result of Supports is used at once, so Object must implement IObservable.
IPtr<IObserverList> observersOf(const IPtr<IInterface>& Object) {
  return Supports<IObservable>(Object)->GetObservers();
}

}  // namespace

TEST(Observers, ChangeReachesEveryObserverInOrderOnceEqualValueNothing) {
  std::vector<TCall> log;
  IPtr<IPVPen> pen = TPVPen::CreateEmpty();
  // One object can have different addresses for its different interfaces; Identity gives the one
  // that the logged senders are compared with.
  IInterface* self = Identity(pen);
  auto a = Make<TTestObserver>(1, &log), b = Make<TTestObserver>(2, &log);
  auto observers = observersOf(pen);
  observers->Add(b);
  observers->Add(a);
  observers->Add(b);  // twice: called twice

  // A new pen already has colour 0 and width 1, so neither setter may notify.
  pen->SetColor(0);  // the value it has
  pen->SetWidth(1);
  EXPECT_TRUE(log.empty());

  pen->SetColor(0x00FF00);
  EXPECT_EQ(log, (std::vector<TCall>{{2, self}, {1, self}, {2, self}}));
}

TEST(Observers, WithoutObserversValuesChangeSilently) {
  IPtr<IPVFont> font = TPVFont::CreateEmpty();
  font->SetSize(12);
  font->SetIsBold(true);
  EXPECT_EQ(font->GetSize(), 12);
  EXPECT_TRUE(font->GetIsBold());
  EXPECT_EQ(observersOf(font)->GetCount(), 0);
}

TEST(Observers, DestroyingTheObjectDropsOneReferencePerRegistration) {
  std::vector<TCall> log;
  auto once = Make<TTestObserver>(1, &log), twice = Make<TTestObserver>(2, &log);
  {
    IPtr<IPVBrush> brush = TPVBrush::CreateEmpty();
    observersOf(brush)->Add(once);
    observersOf(brush)->Add(twice);
    observersOf(brush)->Add(twice);
    // One reference is the local variable and each registration adds one: 1 + 1 = 2 here and 1 + 2
    // = 3 for the observer added twice.
    EXPECT_EQ(once->GetRefCount(), 2);
    EXPECT_EQ(twice->GetRefCount(), 3);
  }
  EXPECT_EQ(once->GetRefCount(), 1);
  EXPECT_EQ(twice->GetRefCount(), 1);
  EXPECT_TRUE(log.empty());  // dying is no change
}

// An observer that unregisters itself and a later one inside Changed: the walk neither skips an observer
// nor runs past the shortened list; everyone registered at the change hears it exactly once.
TEST(Observers, ObserverLeavingDuringNotifyDoesNotHideOthers) {
  std::vector<TCall> log;
  IPtr<IPVPen> pen = TPVPen::CreateEmpty();
  auto observers = observersOf(pen);
  auto a = Make<TTestObserver>(1, &log), b = Make<TTestObserver>(2, &log), c = Make<TTestObserver>(3, &log);
  observers->Add(a);
  observers->Add(b);
  observers->Add(c);
  // Runs while the first of three observers is being called: a removes itself and c, whose turn
  // has not come yet. The log must still show 1, 2, 3 for this change.
  a->OnChanged = [&] {
    observers->Remove(IPtr<IObserver>(a));
    observers->Remove(IPtr<IObserver>(c));
  };

  pen->SetStyle(psDash);
  IInterface* self = Identity(pen);
  EXPECT_EQ(log, (std::vector<TCall>{{1, self}, {2, self}, {3, self}}));

  // The removals count from the next change on, when b alone is left.
  log.clear();
  pen->SetStyle(psDot);
  EXPECT_EQ(log, (std::vector<TCall>{{2, self}}));
}

TEST(Observers, ObserverReleasingTheLastReferenceToItselfInsideChangedIsSafe) {
  std::vector<TCall> log;
  IPtr<IPVPen> pen = TPVPen::CreateEmpty();
  auto observers = observersOf(pen);
  {
    auto a = Make<TTestObserver>(1, &log);
    observers->Add(a);
    TTestObserver* raw = a.get();
    // The hook holds a bare pointer to its own observer, since an IPtr would keep it alive. When
    // the block ends the list has the last reference, and Remove drops it while Changed is still
    // running.
    raw->OnChanged = [observers, raw] { observers->Remove(IPtr<IObserver>(raw)); };
  }
  auto b = Make<TTestObserver>(2, &log);
  observers->Add(b);
  pen->SetMode(pmXor);
  // One call for each observer, the first of which has left the list by now.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(observers->GetCount(), 1);
}

TEST(IntegerList, FactoryListBehavesAsTheCommonList) {
  IPtr<IPVIntegerList> list = GlobalFactory()->CreateIntegerList();
  ASSERT_TRUE(Supports<IPVIntegerList>(list));
  EXPECT_EQ(list->Add(7), 0);
  EXPECT_EQ(list->Add(-3), 1);
  EXPECT_EQ(list->IndexOf(-3), 1);
  EXPECT_EQ(list->IndexOf(5), -1);
  // Add returned the indices 0 and 1, so 2 is the first index past the end.
  EXPECT_THROW(list->GetItem(2), EArgumentOutOfRangeException);
}
