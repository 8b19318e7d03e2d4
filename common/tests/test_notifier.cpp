#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include <string>

#include "Common.Notifier.Classes.h"
#include "TestRecorder.h"

using namespace common;
using namespace common::test;

namespace {

class TNamedType : public TModelObject {
 public:
  using TModelObject::TModelObject;
  std::string GetTypeName() override { return "Скважина"; }
};

IPtr<IInterface> asIntf(IInterface* p) { return IPtr<IInterface>(p); }

}  // namespace

TEST(Notifier, NameChangeFiresFourThreeThreeFourAndEqualValueIsSilent) {
  TNotifierFixture f;
  auto obj = Make<TModelObject>(f.Notifier);
  std::vector<std::string> params;
  f.Recorder->OnEvent = [&](const TEventRec& e) { params.push_back(*static_cast<std::string*>(e.Param)); };
  obj->SetName("B1");
  EXPECT_EQ(params, std::vector<std::string>(4, "B1"));
  f.Recorder->OnEvent = nullptr;
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{4, 3, 3, 4}));
  ASSERT_EQ(f.Recorder->Events.size(), 4u);
  EXPECT_EQ(f.Recorder->Events[0].NotifyType, ntBeforeChange);
  EXPECT_EQ(f.Recorder->Events[1].NotifyType, ntBeforeChange);
  EXPECT_EQ(f.Recorder->Events[2].NotifyType, ntAfterChange);
  f.Recorder->Events.clear();
  obj->SetName("B1");
  obj->SetID(-1);
  EXPECT_TRUE(f.Recorder->Events.empty());
}

TEST(Notifier, IdChangeCarriesOldThenNewId) {
  TNotifierFixture f;
  auto obj = Make<TModelObject>(f.Notifier, 3);
  std::vector<int32_t> params;
  f.Recorder->OnEvent = [&](const TEventRec& e) { params.push_back(*static_cast<int32_t*>(e.Param)); };
  obj->SetID(5);
  EXPECT_EQ(params, (std::vector<int32_t>{5, 5}));
  ASSERT_EQ(f.Recorder->Events.size(), 2u);
  const auto& before = f.Recorder->Events[0];
  const auto& after = f.Recorder->Events[1];
  EXPECT_EQ(before.Sender, Identity(obj));
  EXPECT_EQ(before.NotifyType, ntBeforeChange);
  EXPECT_EQ(before.ElemID, 3);
  EXPECT_EQ(after.ElemID, 5);
  EXPECT_EQ(before.ElemIndex, -1);
  EXPECT_EQ(after.FieldID, 1);
}

TEST(Notifier, ObjectWithoutNotifierChangesSilently) {
  auto obj = Make<TModelObject>();
  obj->SetName("x");
  obj->SetID(4);
  EXPECT_EQ(obj->GetName(), "x");
  EXPECT_EQ(obj->GetID(), 4);
  obj->SetNotifier(Make<TNotifier>());  // giving a notifier later fires nothing
  EXPECT_TRUE(obj->GetNotifier());
}

TEST(Notifier, LockQueuesAndUnlockReplaysInOrderWithNullChangeParam) {
  TNotifierFixture f;
  auto a = Make<TModelObject>();
  int value = 1;
  f.Notifier->Lock();
  f.Notifier->DoEvent(asIntf(a.get()), ntBeforeChange, 1, 7, 101, &value);
  f.Notifier->DoEvent(asIntf(a.get()), ntAfterChange, 2, 8, 102, &value);
  f.Notifier->DoEvent(asIntf(a.get()), ntAdd, 3, 9, -1, static_cast<IInterface*>(a.get()));
  EXPECT_TRUE(f.Recorder->Events.empty());
  f.Notifier->Unlock(true);
  ASSERT_EQ(f.Recorder->Events.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Recorder->Events[i].ElemID, i + 1);
    EXPECT_EQ(f.Recorder->Events[i].ElemIndex, i + 7);
    EXPECT_EQ(f.Recorder->Events[i].Sender, Identity(a));
  }
  EXPECT_EQ(f.Recorder->Events[1].FieldID, 102);
  // The value a change event pointed at belonged to a finished call: replayed as null.
  EXPECT_EQ(f.Recorder->Events[0].Param, nullptr);
  // A list event keeps its list.
  EXPECT_EQ(f.Recorder->Events[2].Param, static_cast<void*>(static_cast<IInterface*>(a.get())));
}

TEST(Notifier, NestedLockDeliversOnlyTheLastBatch) {
  TNotifierFixture f;
  auto a = Make<TModelObject>();
  f.Notifier->Lock();
  f.Notifier->DoEvent(asIntf(a.get()), ntAfterChange, 1, -1, 1, nullptr);  // A
  f.Notifier->Lock();
  f.Notifier->DoEvent(asIntf(a.get()), ntAfterChange, 2, -1, 1, nullptr);  // B
  f.Notifier->Unlock(true);
  EXPECT_TRUE(f.Recorder->Events.empty());
  f.Notifier->Unlock(true);
  ASSERT_EQ(f.Recorder->Events.size(), 1u);
  EXPECT_EQ(f.Recorder->Events[0].ElemID, 2);
}

TEST(Notifier, UnlockWithoutReplayDropsTheBatchAndReleasesSenders) {
  TNotifierFixture f;
  TWeakRef<IModelObject> weak;
  {
    auto a = Make<TModelObject>();
    weak = TWeakRef<IModelObject>(a);
    f.Notifier->Lock();
    f.Notifier->DoEvent(asIntf(a.get()), ntAfterChange, 1, -1, 1, nullptr);
  }
  EXPECT_TRUE(weak.IsAlive());  // the queue holds its sender
  f.Notifier->Unlock(false);
  EXPECT_FALSE(weak.IsAlive());  // and lets it go when the batch ends
  auto b = Make<TModelObject>();
  f.Notifier->DoEvent(asIntf(b.get()), ntAfterChange, 2, -1, 1, nullptr);
  ASSERT_EQ(f.Recorder->Events.size(), 1u);
  EXPECT_EQ(f.Recorder->Events[0].ElemID, 2);
}

TEST(Notifier, ErrorsOfUnlockAndSubscriberReplacement) {
  auto notifier = Make<TNotifier>();
  try {
    notifier->Unlock(true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TNotifier.Unlock: it is impossible to use Unlock if Lock was not been used");
  }
  EXPECT_EQ(notifier->GetLockCount(), 0);
  notifier->Lock();
  IPtr<ISubscriberList> other = Make<TSubscriberList>();
  try {
    notifier->SetSubscribers(other);
    FAIL();
  } catch (const EInvalidOp& e) {
    EXPECT_STREQ(e.what(), "TNotifier.SetSubscriberList: changing SubscriberList when notifier is locked");
  }
  EXPECT_FALSE(notifier->GetSubscribers() == other);
  notifier->Unlock(false);
  notifier->SetSubscribers(other);
  EXPECT_TRUE(notifier->GetSubscribers() == other);
}

TEST(Notifier, SubscriberListDoesNotKeepSubscribersAlive) {
  auto notifier = Make<TNotifier>();
  auto keeper = Make<TRecorder>();
  TWeakRef<ISubscriber> weak;
  {
    auto dying = Make<TRecorder>();
    weak = TWeakRef<ISubscriber>(dying);
    notifier->GetSubscribers()->Add(dying);
    notifier->GetSubscribers()->Add(keeper);
  }
  EXPECT_FALSE(weak.IsAlive());
  auto a = Make<TModelObject>(notifier);
  a->SetID(2);
  EXPECT_EQ(keeper->Events.size(), 2u);  // the dead one was skipped, not called
}

namespace {
// A subscriber that holds the notifier (as the project does) and leaves the list when it dies.
class TSelfRemoving : public TInterfacedObject, public virtual ISubscriber {
 public:
  explicit TSelfRemoving(const IPtr<INotifier>& n) : FNotifier(n) {
    FNotifier->GetSubscribers()->Add(IPtr<ISubscriber>(this));
  }
  ~TSelfRemoving() override { FNotifier->GetSubscribers()->Remove(IPtr<ISubscriber>(this)); }
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  void Notify(const IPtr<IInterface>&, TNotifyType, int32_t, int32_t, int32_t, void*) override {}
  IPtr<INotifier> FNotifier;
};
}  // namespace

TEST(Notifier, SubscriberHoldingItsNotifierLeavesWithoutCycle) {
  auto notifier = Make<TNotifier>();
  {
    auto s = Make<TSelfRemoving>(notifier);
    EXPECT_EQ(notifier->GetSubscribers()->GetCount(), 1);
  }
  EXPECT_EQ(notifier->GetSubscribers()->GetCount(), 0);  // LeakSanitizer checks the rest
}

TEST(Notifier, SubscriberExceptionInBeforeChangeKeepsOldValue) {
  struct TThrower : TInterfacedObject, virtual ISubscriber {
    RV_INTERFACES(TInterfacedObject, ISubscriber)
    void Notify(const IPtr<IInterface>&, TNotifyType t, int32_t, int32_t, int32_t, void*) override {
      if (t == ntBeforeChange) throw Exception("no");
    }
  };
  auto notifier = Make<TNotifier>();
  auto thrower = Make<TThrower>();
  notifier->GetSubscribers()->Add(thrower);
  auto obj = Make<TModelObject>(notifier, 1);
  EXPECT_THROW(obj->SetID(2), Exception);
  EXPECT_EQ(obj->GetID(), 1);
}

TEST(ModelObject, Captions) {
  auto unnamed = Make<TNamedType>(nullptr, 7);
  EXPECT_EQ(unnamed->GetShortCaption(), "Скважина 7");
  EXPECT_EQ(unnamed->GetFullCaption(), "Скважина 7");
  unnamed->SetName("B1");
  EXPECT_EQ(unnamed->GetShortCaption(), "B1");
  EXPECT_EQ(unnamed->GetFullCaption(), "B1: Скважина 7");

  auto plain = Make<TGeometricObject>();
  EXPECT_EQ(plain->GetShortCaption(), "TGeometricObject -1");
  plain->SetName("P");
  EXPECT_EQ(plain->GetFullCaption(), "P: TGeometricObject -1");
}

TEST(ModelObject, ParentIsSetWithEventsAndNotKeptAlive) {
  TNotifierFixture f;
  auto obj = Make<TModelObject>(f.Notifier);
  {
    auto owner = Make<TModelObject>();
    obj->SetParent(owner);
    EXPECT_TRUE(SameObject(obj->GetParent(), owner));
    obj->SetParent(owner);
    EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{2, 2}));
  }
  EXPECT_FALSE(obj->GetParent());
}

TEST(GeometricObject, BaseHitTestsAnswerFalseAndNaN) {
  auto obj = Make<TGeometricObject>();
  EXPECT_FALSE(obj->IsContainedIn(-1e9, -1e9, 1e9, 1e9, true));
  EXPECT_TRUE(std::isnan(obj->DistanceTo(0, 0)));
}

namespace {
// A subscriber that holds the last reference to its notifier and lets it go at the first event.
class TNotifierDropper : public TInterfacedObject, public virtual ISubscriber {
 public:
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  void Notify(const IPtr<IInterface>&, TNotifyType, int32_t, int32_t, int32_t, void*) override {
    ++Count;
    FNotifier.reset();
  }
  IPtr<INotifier> FNotifier;
  int Count = 0;
};

// An object that empties its notifying child list when it dies, so its destruction fires events.
class TOwnerOfChildren : public TModelObject {
 public:
  explicit TOwnerOfChildren(const IPtr<INotifier>& n) : TModelObject(n), FChildren(Make<TModelObjectList>(n)) {
    FChildren->Add(Make<TModelObject>());
  }
  ~TOwnerOfChildren() override { FChildren->Clear(); }
  IPtr<IModelObjectList> FChildren;
};
}  // namespace

TEST(Notifier, NotifierReleasedByASubscriberDuringReplayFinishesTheReplay) {
  auto dropper = Make<TNotifierDropper>();
  auto a = Make<TModelObject>();
  INotifier* raw = nullptr;
  {
    auto n = Make<TNotifier>();
    n->GetSubscribers()->Add(dropper);
    dropper->FNotifier = n;
    raw = n.get();
    n->Lock();
    n->DoEvent(asIntf(a.get()), ntAfterChange, 1, -1, 1, nullptr);
    n->DoEvent(asIntf(a.get()), ntAfterChange, 2, -1, 1, nullptr);
  }
  raw->Unlock(true);  // the first replayed event drops the last reference to the notifier
  EXPECT_EQ(dropper->Count, 2);
  EXPECT_FALSE(dropper->FNotifier);
}

TEST(Notifier, LockReleasingAQueuedSenderThatFiresWhileDyingKeepsTheQueueSound) {
  TNotifierFixture f;
  auto owner = Make<TOwnerOfChildren>(f.Notifier);
  f.Recorder->Events.clear();
  f.Notifier->Lock();
  owner->SetID(5);  // queued: the queue now holds the owner
  owner.reset();
  f.Notifier->Lock();  // empties the queue; the owner dies and reports its child's removal meanwhile
  f.Notifier->Unlock(true);
  f.Notifier->Unlock(true);
  ASSERT_EQ(f.Recorder->Events.size(), 1u);
  EXPECT_EQ(f.Recorder->Events[0].NotifyType, ntDelete);
}

TEST(Notifier, SubscriberListVetoSeesTheIndexTheNewSubscriberGets) {
  IPtr<ISubscriberList> list = Make<TSubscriberList>();
  {
    auto dying = Make<TRecorder>();
    list->Add(dying);  // dies without leaving the list
  }
  int32_t asked = -2;
  list->SetCheckFunc([&](const IPtr<IInterface>&, const IPtr<ISubscriber>&, int32_t index, TCollectionNotification) {
    asked = index;
    return true;
  });
  EXPECT_EQ(list->Add(Make<TRecorder>()), asked);
}

namespace {
// Every instance lives at one address, as a new object at the place of a freed one does.
class TReusedOwner : public TModelObject {
 public:
  static void* operator new(size_t) { return FStorage; }
  static void operator delete(void*) {}

 private:
  alignas(64) static inline unsigned char FStorage[1024];
};
}  // namespace

TEST(ModelObject, NewParentAtTheAddressOfADeadParentIsStored) {
  static_assert(sizeof(TReusedOwner) <= 1024);
  TNotifierFixture f;
  auto obj = Make<TModelObject>(f.Notifier);
  IInterface* first = nullptr;
  {
    auto p1 = Make<TReusedOwner>();
    obj->SetParent(p1);
    first = Identity(p1);
  }
  EXPECT_FALSE(obj->GetParent());
  f.Recorder->Events.clear();
  auto p2 = Make<TReusedOwner>();
  ASSERT_EQ(Identity(p2), first);
  obj->SetParent(p2);
  EXPECT_TRUE(SameObject(obj->GetParent(), p2));
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{2, 2}));
}

namespace {
// Leaves the notifier's list when it receives its first event.
class TLeaveOnEvent : public TInterfacedObject, public virtual ISubscriber {
 public:
  explicit TLeaveOnEvent(const IPtr<INotifier>& n) : FNotifier(n) {}
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  void Notify(const IPtr<IInterface>&, TNotifyType, int32_t, int32_t, int32_t, void*) override {
    ++Calls;
    FNotifier->GetSubscribers()->Remove(IPtr<ISubscriber>(this));
  }
  int Calls = 0;

 private:
  IPtr<INotifier> FNotifier;
};
}  // namespace

TEST(Notifier, SubscriberLeavingDuringDeliveryDoesNotMakeTheNextOneMissTheEvent) {
  // The leaver in the front half of a longer list too, where the list closes the gap from its front.
  for (const int32_t others : {2, 9})
    for (int32_t at = 1; at < others; at += 3) {
      auto notifier = Make<TNotifier>();
      std::vector<IPtr<TRecorder>> recorders;
      auto leaver = Make<TLeaveOnEvent>(notifier);
      for (int32_t i = 0; i < others; ++i) {
        if (i == at) notifier->GetSubscribers()->Add(leaver);
        recorders.push_back(Make<TRecorder>());
        notifier->GetSubscribers()->Add(recorders.back());
      }
      auto obj = Make<TModelObject>(notifier, 1);
      obj->SetID(2);
      for (const IPtr<TRecorder>& r : recorders) EXPECT_EQ(r->Events.size(), 2u) << others << " " << at;
      EXPECT_EQ(leaver->Calls, 1);  // left at its first event, so the second never reached it
      EXPECT_EQ(notifier->GetSubscribers()->GetCount(), others);
    }
}

// Subscribers leave a weak list from anywhere (a closing project's loads from its front): the list keeps the
// order and the indices of a plain vector through additions, insertions, moves and capacity changes after it.
TEST(SubscriberList, RemovalsAnywhereKeepTheOrderOfAPlainVector) {
  std::mt19937_64 random(111);
  IPtr<ISubscriberList> list = Make<TSubscriberList>();
  std::vector<IPtr<ISubscriber>> model;
  const auto pick = [&](size_t Count) { return int32_t(std::uniform_int_distribution<size_t>(0, Count - 1)(random)); };
  for (int step = 0; step < 3000; ++step) {
    const int op = pick(10);
    if (op < 3 || model.empty()) {
      model.push_back(Make<TRecorder>());
      EXPECT_EQ(list->Add(model.back()), int32_t(model.size()) - 1);
    } else if (op < 6) {
      // Mostly from the front, as a project closes.
      const int32_t i = op < 5 ? std::min(pick(4), int32_t(model.size()) - 1) : pick(model.size());
      EXPECT_EQ(list->Remove(model[size_t(i)]), i);
      model.erase(model.begin() + i);
    } else if (op == 6) {
      const int32_t i = pick(model.size() + 1);
      model.insert(model.begin() + i, Make<TRecorder>());
      list->Insert(i, model[size_t(i)]);
    } else if (op == 7) {
      const int32_t i = pick(model.size()), j = pick(model.size());
      list->Move(i, j);
      IPtr<ISubscriber> moving = model[size_t(i)];
      model.erase(model.begin() + i);
      model.insert(model.begin() + j, moving);
    } else if (op == 8) {
      list->Delete(int32_t(model.size()) - 1);
      model.pop_back();
    } else {
      if (step % 3 == 0) list->TrimExcess();
      if (step % 3 == 1) list->SetCapacity(list->GetCount() + 5);
      if (step % 3 == 2) list->SetCount(list->GetCount());
    }
    ASSERT_EQ(list->GetCount(), int32_t(model.size())) << step;
    ASSERT_GE(list->GetCapacity(), list->GetCount()) << step;
    const std::vector<IPtr<ISubscriber>> items = list->ToArray();
    for (size_t k = 0; k < model.size(); ++k) ASSERT_TRUE(SameObject(items[k], model[k])) << step << " " << k;
  }
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(SubscriberList, SearchingPastASubscriberThatDiedInTheListTouchesNoDeadObject) {
  IPtr<ISubscriberList> list = Make<TSubscriberList>();
  auto y = Make<TRecorder>();
  {
    auto x = Make<TRecorder>();
    list->Add(x);
    list->Add(y);
  }  // x dies without leaving the list; AddressSanitizer reports any look at it
  EXPECT_TRUE(list->Contains(y));
  EXPECT_EQ(list->IndexOf(y), 1);
  EXPECT_EQ(list->LastIndexOf(y), 1);
  EXPECT_EQ(list->Remove(y), 1);
  EXPECT_FALSE(list->Contains(y));
  EXPECT_EQ(list->GetCount(), 1);  // the dead entry stays until the next Add
  EXPECT_FALSE(list->GetItem(0));
}

TEST(Notifier, QueuedListEventFiredWithAListInterfacePointerReplaysWithTheLiveList) {
  TNotifierFixture f;
  auto item = Make<TModelObject>();
  IPtr<IModelObjectList> list = Make<TModelObjectList>();
  list->Add(item);
  const IInterface* identity = Identity(list);
  // The list interface is another subobject than the identity: taken as IInterface* it would be a wrong pointer.
  ASSERT_NE(static_cast<void*>(list.get()), static_cast<const void*>(identity));
  int32_t countSeen = -1;
  f.Recorder->OnEvent = [&](const TEventRec& e) {
    if (auto l = Supports<IModelObjectList>(static_cast<IInterface*>(e.Param))) countSeen = l->GetCount();
  };
  f.Notifier->Lock();
  f.Notifier->DoListEvent(IPtr<IInterface>(Identity(item)), ntDelete, 4, 0, list.get());
  list.reset();  // only the queue holds the list now
  f.Notifier->Unlock(true);
  ASSERT_EQ(f.Recorder->Events.size(), 1u);
  EXPECT_EQ(f.Recorder->Events[0].Param, identity);
  EXPECT_EQ(f.Recorder->Events[0].FieldID, -1);
  EXPECT_EQ(countSeen, 1);
}

TEST(NotifierLock, ExceptionInsideTheLockLeavesNoCycleBetweenQueueAndNotifier) {
  TWeakRef<INotifier> weakNotifier;
  TWeakRef<IModelObject> weakSender;
  {
    auto notifier = Make<TNotifier>();
    weakNotifier = TWeakRef<INotifier>(notifier);
    auto sender = Make<TModelObject>(notifier);  // holds the notifier
    weakSender = TWeakRef<IModelObject>(sender);
    try {
      TNotifierLock lock(notifier);
      sender->SetID(3);  // queued: the queue holds the sender
      throw Exception("stop");
    } catch (const Exception&) {
    }
    EXPECT_EQ(notifier->GetLockCount(), 0);
  }
  // LeakSanitizer reports the pair as well.
  EXPECT_FALSE(weakSender.IsAlive());
  EXPECT_FALSE(weakNotifier.IsAlive());
}

TEST(NotifierLock, ReplaysOnlyWhenTheOwnerAsks) {
  TNotifierFixture f;
  auto obj = Make<TModelObject>(f.Notifier, 1);
  {
    TNotifierLock lock(f.Notifier);
    obj->SetID(2);
  }
  EXPECT_TRUE(f.Recorder->Events.empty());
  {
    TNotifierLock outer(f.Notifier);
    {
      TNotifierLock inner(f.Notifier);
      obj->SetID(3);
      inner.Unlock(true);  // not the outermost lock: nothing yet
      EXPECT_FALSE(inner.IsLocked());
    }
    EXPECT_TRUE(f.Recorder->Events.empty());
    outer.Unlock(true);
    EXPECT_EQ(f.Recorder->Events.size(), 2u);
  }
  EXPECT_EQ(f.Recorder->Events.size(), 2u);
  TNotifierLock none(nullptr);  // no notifier: nothing to lock
  EXPECT_FALSE(none.IsLocked());
}

// The list keeps its greatest ID between additions instead of searching all items for it on every addition;
// whatever happens to the list and to the IDs of its items, the kept value must be the searched one.
TEST(NotifiableList, NumbersNewItemsFromItsKeptGreatestIDAsASearchWould) {
  auto notifier = Make<TNotifier>();
  // The third is a scratch list without notifier, whose members' ID changes are not counted until it gets one.
  IPtr<TModelObjectList> lists[3] = {Make<TModelObjectList>(notifier), Make<TModelObjectList>(notifier),
                                     Make<TModelObjectList>()};
  std::vector<IPtr<TModelObject>> all;
  uint32_t seed = 12345;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    auto& list = lists[rnd(3)];
    const int32_t count = list->GetCount();
    switch (rnd(9)) {
      case 0:
      case 1:
        all.push_back(Make<TModelObject>(notifier));
        list->Add(all.back());
        break;
      case 2:
        all.push_back(Make<TModelObject>(notifier, int32_t(rnd(200))));
        list->Insert(int32_t(rnd(uint32_t(count + 1))), all.back());
        break;
      case 3:  // an object of the other list (or a removed one) joins this one
        if (!all.empty()) list->Add(all[rnd(uint32_t(all.size()))]);
        break;
      case 4:
        if (count > 0) list->Delete(int32_t(rnd(uint32_t(count))));
        break;
      case 5:  // renumbering an item in place, also back to "no ID"
        if (count > 0) Supports<INotifiableObject>(list->GetItem(int32_t(rnd(uint32_t(count)))))->SetID(int32_t(rnd(300)) - 1);
        break;
      case 6:
        if (count > 0) list->SetItem(int32_t(rnd(uint32_t(count))), Make<TModelObject>(notifier));
        break;
      case 7:
        if (count > 0) list->SetCount(int32_t(rnd(uint32_t(count))));
        break;
      default:
        if (rnd(20) == 0)
          list->Clear();
        else if (rnd(8) == 0)  // a scratch list becomes a model list, or the other way round
          list->SetNotifier(list->GetNotifier() ? nullptr : IPtr<INotifier>(notifier));
        break;
    }
    for (const auto& l : lists) ASSERT_EQ(l->NextIDKept(), l->NextIDBySearch()) << "step " << step;
  }
  // A list filled from empty numbers its items 1, 2, 3 ...
  auto fresh = Make<TModelObjectList>(notifier);
  for (int i = 0; i < 100; ++i) fresh->Add(Make<TModelObject>(notifier));
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(Supports<INotifiableObject>(fresh->GetItem(i))->GetID(), i + 1);
}

// Every Add searched the whole list for dead entries, which made filling any list quadratic in unoptimised
// builds. Now only weak lists purge, when they have doubled since the last purge.
TEST(SubscriberList, AddPurgesDeadEntriesOnlyAsTheListGrows) {
  IPtr<ISubscriberList> list = Make<TSubscriberList>();
  auto keeper = Make<TRecorder>();
  list->Add(keeper);
  int32_t greatest = 0;
  for (int i = 0; i < 1000; ++i) {
    list->Add(Make<TRecorder>());  // dies at once
    greatest = std::max(greatest, list->GetCount());
  }
  EXPECT_LE(greatest, 16);  // dead entries never pile up
  EXPECT_EQ(list->IndexOf(keeper), 0);
}

namespace {
// Every instance lives at one address, as a new object at the place of a freed one does.
struct TReusedSubscriber : TRecorder {
  static void* operator new(size_t) { return FStorage; }
  static void operator delete(void*) {}
  alignas(64) static inline unsigned char FStorage[1024];
};
}  // namespace

TEST(SubscriberList, NewSubscriberAtTheAddressOfADeadOneIsNotTakenForIt) {
  static_assert(sizeof(TReusedSubscriber) <= 1024);
  IPtr<ISubscriberList> list = Make<TSubscriberList>();
  IInterface* first = nullptr;
  {
    auto dead = Make<TReusedSubscriber>();
    list->Add(dead);
    first = Identity(dead.get());
  }
  auto reborn = Make<TReusedSubscriber>();
  ASSERT_EQ(Identity(reborn.get()), first);
  EXPECT_FALSE(list->Contains(reborn));
  EXPECT_EQ(list->Remove(reborn), -1);
  list->Add(reborn);
  const int32_t last = list->GetCount() - 1;
  EXPECT_EQ(list->IndexOf(reborn), last);
  EXPECT_EQ(list->Remove(reborn), last);
  EXPECT_FALSE(list->Contains(reborn));
}
