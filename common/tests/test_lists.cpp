/*
 * Exercises the counted lists, from plain integers up to lists of model objects that raise events.
 * The first tests cover growth, ranges and editing, then the two callbacks a list can carry: a
 * check function that may refuse a change and a hook told of changes made. Later ones cover how
 * items are compared and how a notifier-backed list assigns IDs and parents. THookLog gathers hook
 * calls as index and action pairs, while TNotifierFixture supplies a recorder for events; tests
 * clear that recorder after setup so that the expected sequences start clean.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Common.Lists.Classes.h"
#include "Common.Notifier.Classes.h"
#include "TestRecorder.h"

using namespace common;
using namespace common::test;

namespace {

// Records the change hook's calls.
struct THookLog {
  std::vector<std::pair<int32_t, TCollectionNotification>> Calls;  // (index, action)
  template <class T>
  void Attach(IInterfacedList<T>& list) {
    // The hook holds a bare pointer to this log. Both tests that use it declare the log after the
    // list, so it dies first, and they empty the list before that happens.
    list.SetOnNotify([this](IInterface*, const TItemOf<T>&, int32_t i, TCollectionNotification a) {
      Calls.push_back({i, a});
    });
  }
};

IPtr<IIntegerList> ints(std::initializer_list<int32_t> values) {
  IPtr<IIntegerList> l = Make<TIntegerList>();
  // Filled before a test installs a hook or check function, so the setup is neither logged nor
  // refused.
  l->AddRange(std::vector<int32_t>(values));
  return l;
}

std::vector<int32_t> items(const IPtr<IIntegerList>& l) { return l->ToArray(); }

}  // namespace

TEST(InterfacedList, GrowthDoublesFromTheNeededCount) {
  auto l = Make<TIntegerList>();
  std::vector<int32_t> capacities;
  for (int i = 0; i < 5; ++i) {
    l->Add(i);
    capacities.push_back(l->GetCapacity());
  }
  // The third item needs 3 places, and doubling from 1 gives 4; the fourth fits; the fifth needs 5
  // and gets 8.
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));
  l->TrimExcess();
  EXPECT_EQ(l->GetCapacity(), 5);
}

TEST(InterfacedList, RangeErrors) {
  auto l = ints({1, 2, 3});
  l->Insert(3, 4);  // at the count: appends
  EXPECT_EQ(items(l), (std::vector<int32_t>{1, 2, 3, 4}));
  // With four items, Insert takes indexes 0 to 4 and the other calls 0 to 3. DeleteRange(2, 3)
  // would end at 5. DeleteRange(1, INT32_MAX) guards against a check that adds index and count,
  // since that sum overflows 32 bits.
  const std::vector<std::function<void()>> bad = {
      [&] { l->Insert(5, 0); },          [&] { l->Insert(-1, 0); },    [&] { l->GetItem(4); },
      [&] { l->SetItem(-1, 0); },        [&] { l->Delete(4); },        [&] { l->DeleteRange(2, 3); },
      [&] { l->DeleteRange(-1, 1); },    [&] { l->DeleteRange(1, -1); }, [&] { l->DeleteRange(1, INT32_MAX); },
      [&] { l->SetCount(-1); },          [&] { l->Exchange(0, 4); },   [&] { l->Exchange(-1, 0); },
      [&] { l->Move(4, 0); },            [&] { l->Move(0, 4); },       [&] { Make<TIntegerList>()->First(); },
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    try {
      bad[i]();
      ADD_FAILURE() << "case " << i << " raised nothing";
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "Argument out of range") << "case " << i;
    }
  }
  // The range checks come before any change, so the failed calls leave the items as they were.
  EXPECT_EQ(items(l), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(InterfacedList, EditingOperations) {
  auto l = ints({10, 20, 30, 40, 50});
  // The target is the item's index after the move: 10 leaves index 0, the next three shift down,
  // and it lands at 3.
  l->Move(0, 3);
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 30, 40, 10, 50}));
  l->Move(4, 1);
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 50, 30, 40, 10}));
  l->Exchange(0, 4);
  // The exchange gives 10, 50, 30, 40, 20, which is then turned round.
  l->Reverse();
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 40, 30, 50, 10}));
  l->Add(40);
  // The value 40 now sits at 1 and 5. A search from the end finds 5, while Remove takes the first
  // one, at 1.
  EXPECT_EQ(l->IndexOfItem(40, FromEnd), 5);
  EXPECT_EQ(l->LastIndexOf(40), 5);
  EXPECT_EQ(l->Remove(40), 1);
  EXPECT_EQ(l->Remove(99), -1);
  l->DeleteRange(1, 2);
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 10, 40}));
  l->SetCount(5);
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 10, 40, 0, 0}));
  // A capacity below the count cuts off the tail instead of raising an error.
  l->SetCapacity(2);
  EXPECT_EQ(items(l), (std::vector<int32_t>{20, 10}));
  EXPECT_EQ(l->GetCapacity(), 2);
}

TEST(InterfacedList, DeleteMovesDownAndZeroesTheFreedSlot) {
  auto l = ints({1, 2, 3});
  l->Delete(1);
  EXPECT_EQ(items(l), (std::vector<int32_t>{1, 3}));
  l->SetCount(3);  // the freed slot comes back as 0
  EXPECT_EQ(l->GetItem(2), 0);
}

TEST(InterfacedList, HookOrderForRangesAndClear) {
  auto l = ints({1, 2, 3, 4});
  THookLog log;
  log.Attach<int32_t>(*l);
  l->DeleteRange(0, 0);
  EXPECT_TRUE(log.Calls.empty());
  l->DeleteRange(1, 2);
  l->InsertRange(1, std::vector<int32_t>{7, 8});
  l->Clear();
  using P = std::pair<int32_t, TCollectionNotification>;
  // Ranges report upwards with the indexes the items had before removal, hence 1 and 2 and not 1
  // twice. Clear reports from the last item down: the list is 1, 7, 8, 4 by then, so 3 to 0.
  EXPECT_EQ(log.Calls, (std::vector<P>{{1, cnRemoved}, {2, cnRemoved}, {1, cnAdded}, {2, cnAdded},
                                       {3, cnRemoved}, {2, cnRemoved}, {1, cnRemoved}, {0, cnRemoved}}));
  EXPECT_EQ(l->GetCapacity(), 0);
}

TEST(InterfacedList, VetoRefusals) {
  auto l = ints({1, 2, 3});
  THookLog log;
  log.Attach<int32_t>(*l);
  // Refuses two things: the removal of 2 and the addition of 9.
  l->SetCheckFunc([](const IPtr<IInterface>&, const int32_t& v, int32_t, TCollectionNotification a) {
    return !(v == 2 && a == cnRemoved) && !(v == 9 && a == cnAdded);
  });
  EXPECT_EQ(l->Add(9), -1);
  l->InsertRange(0, std::vector<int32_t>{5, 9, 6});  // one refusal stops the whole range
  EXPECT_EQ(l->Remove(2), -1);                        // refused: not removed, -1
  // A refused Extract answers 0, the same as for an absent value, so the result alone does not
  // tell what happened.
  EXPECT_EQ(l->Extract(2), 0);
  // The range holds 1 and 2; the refusal for 2 keeps 1 in the list as well.
  l->DeleteRange(0, 2);
  // Replacing also counts as removing the old item. The new value 4 is acceptable, but the 2 at
  // this index may not go.
  l->SetItem(1, 4);
  EXPECT_EQ(items(l), (std::vector<int32_t>{1, 2, 3}));
  // The hook stays silent even for the acceptable items of a refused range, so listeners never see
  // half of an undone change.
  EXPECT_TRUE(log.Calls.empty());
  l->SetCount(1);  // the tail is dropped even though the veto refuses it
  EXPECT_EQ(items(l), (std::vector<int32_t>{1}));
  l->Clear();  // the veto cannot stop a clear
  EXPECT_EQ(l->GetCount(), 0);
}

TEST(InterfacedList, RefusedInterfaceItemsDroppedBySetCountAreReleased) {
  TWeakRef<IModelObject> weak;
  IPtr<IInterfacedList<IModelObject>> l = Make<TInterfacedList<IModelObject>>();
  {
    auto obj = Make<TModelObject>();
    weak = TWeakRef<IModelObject>(obj);
    l->Add(obj);
  }
  l->SetCheckFunc([](auto&&...) { return false; });
  // The reference from Lock ends with this statement, leaving the list as the sole owner for the
  // checks below.
  EXPECT_FALSE(l->ExtractItem(weak.Lock(), FromBeginning));
  EXPECT_TRUE(weak.IsAlive());
  // The dropped slot must let go of its reference; kept in spare capacity, it would hold the
  // object alive.
  l->SetCount(0);
  EXPECT_FALSE(weak.IsAlive());
}

TEST(InterfacedList, InterfaceItemsFoundByIdentityAndReleasedOnRemoval) {
  IPtr<IInterfacedList<IModelObject>> l = Make<TInterfacedList<IModelObject>>();
  auto a = Make<TModelObject>();
  // Built just like the first object, so a comparison by content could mistake one for the other.
  auto twin = Make<TModelObject>();
  l->Add(a);
  EXPECT_EQ(a->GetRefCount(), 2);
  EXPECT_EQ(l->IndexOf(twin), -1);
  EXPECT_EQ(l->IndexOf(a), 0);
  // The returned reference is a temporary, so the count falls back to 1 after this line.
  EXPECT_TRUE(SameObject(l->Extract(a), a));
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_FALSE(l->Extract(a));
}

TEST(DoubleList, ComparesBits) {
  IPtr<IDoubleList> l = Make<TDoubleList>();
  // Two NaNs that differ in their low bits alone. Under the == operator neither would equal even
  // itself, and 0.0 would match -0.0; comparing bits reverses both results.
  const double nan1 = std::bit_cast<double>(uint64_t(0x7FF8000000000001));
  const double nan2 = std::bit_cast<double>(uint64_t(0x7FF8000000000002));
  l->Add(0.0);
  l->Add(nan1);
  l->Add(1.0);
  EXPECT_EQ(l->IndexOf(-0.0), -1);
  EXPECT_EQ(l->IndexOf(nan1), 1);
  EXPECT_EQ(l->IndexOf(nan2), -1);
  EXPECT_EQ(l->IndexOf(std::nextafter(1.0, 2.0)), -1);
  EXPECT_TRUE(Supports<IDoubleList>(IPtr<IInterface>(static_cast<IInterface*>(l.get()))));
}

namespace {
// A record with three bytes of padding after A.
struct TPadded {
  int8_t A;
  int32_t B;
  bool operator==(const TPadded&) const = default;
};
// Has no operator==, so its bytes are all there is to compare; two ints of equal size leave no gap
// between them.
struct TPackedInts {
  int32_t A, B;
};
}  // namespace

TEST(InterfacedList, DefaultComparerIgnoresThePaddingOfARecord) {
  static_assert(IsComparedByBytes<int32_t> && IsComparedByBytes<double> && IsComparedByBytes<TPackedInts>);
  // On x86-64 a long double uses 10 of its 16 bytes, so equal values may differ in the rest.
  static_assert(!IsComparedByBytes<TPadded> && !IsComparedByBytes<long double>);
  // Two equal records whose padding bytes differ, as copies from different places of memory may.
  alignas(TPadded) unsigned char first[sizeof(TPadded)], second[sizeof(TPadded)];
  std::memset(first, 0x11, sizeof first);
  std::memset(second, 0xEE, sizeof second);
  // Without braces or parentheses nothing is zeroed, so the fill pattern can survive in the
  // padding. The memcmp below confirms that the two records really differ in memory before the
  // list is tried.
  TPadded* a = new (first) TPadded;
  TPadded* b = new (second) TPadded;
  a->A = b->A = 5;
  a->B = b->B = -7;
  ASSERT_NE(std::memcmp(first, second, sizeof first), 0);
  auto l = Make<TInterfacedList<TPadded>>();
  l->Add(*a);
  EXPECT_EQ(l->IndexOf(*b), 0);
  EXPECT_EQ(l->IndexOf(TPadded{5, 7}), -1);
}

TEST(IntegerList, ExtractOfAbsentValueIsZero) {
  auto l = ints({1, 2});
  EXPECT_EQ(l->Extract(5), 0);
  EXPECT_EQ(items(l), (std::vector<int32_t>{1, 2}));
}

TEST(NotifiableList, IdsParentsAndEvents) {
  TNotifierFixture f;
  IPtr<IModelObjectList> list = Make<TModelObjectList>(f.Notifier);
  auto a = Make<TModelObject>(nullptr, 3);
  auto b = Make<TModelObject>(nullptr, 8);
  auto c = Make<TModelObject>();
  list->Add(a);
  list->Add(b);
  EXPECT_FALSE(a->GetParent());  // a list without a parent leaves parents alone
  list->Add(c);
  // An item without an ID gets the greatest one in the list plus one: 3 and 8 are present, so 9.
  EXPECT_EQ(c->GetID(), 9);
  auto d = Make<TModelObject>(nullptr, 3);
  list->Add(d);  // keeps its ID even though 3 is taken
  EXPECT_EQ(d->GetID(), 3);
  const auto& add = f.Recorder->Events.back();
  EXPECT_EQ(add.NotifyType, ntAdd);
  EXPECT_EQ(add.ElemIndex, 3);
  EXPECT_EQ(add.FieldID, -1);
  // The event carries the list's IInterface address as an untyped pointer. Other base pointers of
  // the same object may have another value, so a receiver must compare against this cast.
  EXPECT_EQ(add.Param, static_cast<void*>(static_cast<IInterface*>(list.get())));
  EXPECT_EQ(list->GetIndexByID(8), 1);
  EXPECT_TRUE(SameObject(list->GetItemByID(9), c));
  EXPECT_EQ(list->GetIndexByID(42), -1);
  EXPECT_FALSE(list->GetItemByID(42));

  f.Recorder->Events.clear();
  list->Clear();
  ASSERT_EQ(f.Recorder->Events.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.Recorder->Events[i].NotifyType, ntDelete);
    // Items go from the last to the first, so each index is still valid in the shrinking list: 3,
    // 2, 1, 0.
    EXPECT_EQ(f.Recorder->Events[i].ElemIndex, 3 - i);
  }
}

TEST(NotifiableList, FirstIdIsOneAndAddedItemGetsListAsParent) {
  TNotifierFixture f;
  IPtr<IModelObjectList> list = Make<TModelObjectList>(f.Notifier);
  auto owner = Make<TModelObject>();
  list->SetParent(owner);
  auto item = Make<TModelObject>(f.Notifier);
  // Dropped here so that the events of the setup do not mix with those of Add. The item shares the
  // notifier, so its own field changes are recorded too.
  f.Recorder->Events.clear();
  list->Add(item);
  EXPECT_EQ(item->GetID(), 1);
  EXPECT_TRUE(SameObject(item->GetParent(), list));
  // parent (2) then ID (1) as before/after pairs, then the add
  EXPECT_EQ(f.Recorder->FieldIDs(), (std::vector<int32_t>{2, 2, 1, 1, -1}));
  list->SetParent(nullptr);
  EXPECT_FALSE(item->GetParent());
  // A new parent is handed on to the items themselves: the item now points to owner, whereas
  // adding it had made the list its parent.
  list->SetParent(owner);
  EXPECT_TRUE(SameObject(item->GetParent(), owner));
}

TEST(NotifiableList, WithoutNotifierAssignsNoIdAndFiresNothing) {
  IPtr<IModelObjectList> list = Make<TModelObjectList>();
  auto item = Make<TModelObject>();
  list->Add(item);
  // The value -1 stands for no ID, and it stays because numbering needs a notifier.
  EXPECT_EQ(item->GetID(), -1);
  auto other = Make<TModelObject>();
  list->Add(other);
  // The text shows addresses of the IModelObject part, hence the casts; a pointer to the whole
  // object could print differently.
  EXPECT_EQ(list->IntfsAsText(), "($" + PointerText(static_cast<IModelObject*>(item.get())) + "; $" +
                                     PointerText(static_cast<IModelObject*>(other.get())) + ")");
  EXPECT_EQ(PointerText(item.get()).size(), 16u);
  EXPECT_EQ(Make<TModelObjectList>()->IntfsAsText(), "()");
}

TEST(NotifiableList, DyingListFiresNoDeleteEvents) {
  TNotifierFixture f;
  auto item = Make<TModelObject>();
  {
    IPtr<IModelObjectList> list = Make<TModelObjectList>(f.Notifier);
    list->Add(item);
    f.Recorder->Events.clear();
  }
  EXPECT_TRUE(f.Recorder->Events.empty());
  // The list still released its reference, although it fired no event.
  EXPECT_EQ(item->GetRefCount(), 1);
}

TEST(NotifiableList, ItemWithoutNotifiableInterfaceIsACastError) {
  // Implements all of IModelObject, so Add accepts it at compile time, but not the notifiable
  // interface that Add looks up at run time.
  struct TBare : TInterfacedObject, virtual IModelObject {
    IPtr<IInterface> GetParent() override { return {}; }
    void SetParent(const IPtr<IInterface>&) override {}
    int32_t GetID() override { return 0; }
    void SetID(int32_t) override {}
    IPtr<INotifier> GetNotifier() override { return {}; }
    void SetNotifier(const IPtr<INotifier>&) override {}
    std::string GetName() override { return {}; }
    void SetName(const std::string&) override {}
    std::string GetTypeName() override { return {}; }
    std::string GetShortCaption() override { return {}; }
    std::string GetFullCaption() override { return {}; }
  };
  IPtr<IModelObjectList> list = Make<TModelObjectList>();
  // This list has no notifier, so the lookup must happen even when there is nobody to inform.
  EXPECT_THROW(list->Add(Make<TBare>()), EIntfCastError);
}

TEST(NotifiableList, DyingListDoesNotAskItsVeto) {
  // Declared outside the inner scope because the check function refers to it until the list is
  // gone.
  int asked = 0;
  TWeakRef<IModelObject> weak;
  {
    IPtr<IModelObjectList> list = Make<TModelObjectList>(Make<TNotifier>());
    auto item = Make<TModelObject>();
    weak = TWeakRef<IModelObject>(item);
    list->Add(item);
    list->SetCheckFunc([&](auto&&...) {
      ++asked;
      return false;
    });
  }
  EXPECT_EQ(asked, 0);
  // A check function that refuses everything must not keep the items of a dying list alive.
  EXPECT_FALSE(weak.IsAlive());
}

TEST(NotifiableList, GreatestIdAtTheIntegerLimitGivesAnErrorNotAnOverflow) {
  TNotifierFixture f;
  IPtr<IModelObjectList> list = Make<TModelObjectList>(f.Notifier);
  // The given ID is kept, so the next one would be 2147483647 + 1, which does not fit in int32_t.
  list->Add(Make<TModelObject>(nullptr, std::numeric_limits<int32_t>::max()));  // as read from a damaged file
  auto item = Make<TModelObject>();
  EXPECT_THROW(list->Add(item), ECEInvalidValue);
  // The error comes before the ID is assigned, so the rejected item is still unnumbered.
  EXPECT_EQ(item->GetID(), -1);
}
