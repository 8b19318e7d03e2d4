// TInterfacedList<T> and the comparers.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "Common.Collections.h"
#include "Unit_CommonExceptions.h"

namespace common {

// Whether the stored bytes of T are its value, so that no padding (whose bytes are undefined) takes part in a
// comparison: types with unique object representations (integers, records of them without padding), and float
// and double, which lists compare bit for bit. A record that holds doubles and no padding may specialize this to
// true, beside a static_assert that its size is the sum of its fields' sizes.
template <class T>
inline constexpr bool IsComparedByBytes = std::has_unique_object_representations_v<T> ||
                                           std::is_same_v<T, float> || std::is_same_v<T, double>;

// The default comparer: the stored bytes of two values, first differing byte deciding; for interface
// references the identity of the references. A record with padding is compared by its fields instead (its
// operator==, 0 when equal, else 1).
template <class T>
class TComparer : public TInterfacedObject, public virtual IComparer<T> {
 public:
  using Item = TItemOf<T>;
  using Comparison = std::function<int32_t(const Item&, const Item&)>;

  int32_t Compare(const Item& Left, const Item& Right) override {
    if constexpr (std::is_base_of_v<IInterface, T> || IsComparedByBytes<T>) {
      return CompareBytes(Left, Right);
    } else {
      static_assert(std::equality_comparable<T>,
                    "T has padding, so its bytes are not its value: give it an operator== over its fields");
      return Left == Right ? 0 : 1;
    }
  }

  static int32_t CompareBytes(const Item& Left, const Item& Right) {
    if constexpr (std::is_base_of_v<IInterface, T>) {
      const auto l = reinterpret_cast<uintptr_t>(Left.get()), r = reinterpret_cast<uintptr_t>(Right.get());
      return std::memcmp(&l, &r, sizeof l);
    } else {
      static_assert(std::is_trivially_copyable_v<T> && IsComparedByBytes<T>,
                    "only types without padding are compared by their stored bytes");
      return std::memcmp(&Left, &Right, sizeof(T));
    }
  }

  static IPtr<IComparer<T>> Default();
  static IPtr<IComparer<T>> Construct(const Comparison& comparison);
};

// Holds a comparison function and calls it.
template <class T>
class TDelegatedComparer : public TInterfacedObject, public virtual IComparer<T> {
 public:
  using Item = TItemOf<T>;
  explicit TDelegatedComparer(typename TComparer<T>::Comparison comparison) : FComparison(std::move(comparison)) {}
  int32_t Compare(const Item& Left, const Item& Right) override { return FComparison(Left, Right); }

 private:
  typename TComparer<T>::Comparison FComparison;
};

template <class T>
IPtr<IComparer<T>> TComparer<T>::Default() {
  return Make<TComparer<T>>();
}
template <class T>
IPtr<IComparer<T>> TComparer<T>::Construct(const Comparison& comparison) {
  return Make<TDelegatedComparer<T>>(comparison);
}

// How a list keeps its items. The ordinary list owns them (a counted reference per interface item);
// the weak form only refers to them, so that holding an item in the list never keeps it alive.
template <class T>
struct TStrongStorage {
  using Item = TItemOf<T>;
  using Stored = Item;
  static Item Load(const Stored& s) { return s; }
  static Stored Store(const Item& v) { return v; }
  static bool Same(IComparer<T>* comparer, const Stored& s, const Item& v) { return comparer->Compare(s, v) == 0; }
  static bool IsDead(const Stored&) { return false; }
  static constexpr bool CanDie = false;
};

template <class T>
struct TWeakStorage {
  static_assert(std::is_base_of_v<IInterface, T>, "weak storage holds interfaces only");
  using Item = IPtr<T>;
  using Stored = TWeakRef<T>;
  static Item Load(const Stored& s) { return s.Lock(); }
  static Stored Store(const Item& v) { return Stored(v); }
  // By identity: an item that died keeps its identity, so it can still remove itself while it dies. A dead
  // entry is never taken for a new object at its reused address (that one has a weak block of its own), so
  // dead entries may wait for the next purge.
  static bool Same(IComparer<T>*, const Stored& s, const Item& v) {
    if (s.IdentityOf() != Identity(v)) return false;
    return s.IsAlive() || s.IsReferenceTo(v.get());
  }
  static constexpr bool CanDie = true;
  static bool IsDead(const Stored& s) { return !s.IsEmpty() && !s.IsAlive(); }
};

template <class T, class Storage = TStrongStorage<T>>
class TInterfacedList : public TInterfacedObject, public virtual IInterfacedList<T> {
 public:
  using Item = TItemOf<T>;
  using Stored = typename Storage::Stored;

  TInterfacedList() : FComparer(TComparer<T>::Default()) {}
  explicit TInterfacedList(const IPtr<IComparer<T>>& AComparer)
      : FComparer(AComparer ? AComparer : TComparer<T>::Default()) {}

  TCollectionNotifyEvent<T> GetOnNotify() override { return FOnNotify; }
  void SetOnNotify(const TCollectionNotifyEvent<T>& Value) override { FOnNotify = Value; }
  TCollectionCheckFunc<T> GetCheckFunc() override { return FCheckFunc; }
  void SetCheckFunc(const TCollectionCheckFunc<T>& Value) override { FCheckFunc = Value; }

  int32_t GetCapacity() override { return int32_t(FItems.size()) - FFirst; }

  void SetCapacity(int32_t Value) override {
    if (Value < 0) throw EArgumentOutOfRangeException();
    if (Value < FCount) SetCount(Value);
    Compact();
    FItems.resize(size_t(Value));
    FItems.shrink_to_fit();
  }

  int32_t GetCount() override { return FCount; }

  void SetCount(int32_t Value) override {
    if (Value < 0) throw EArgumentOutOfRangeException();
    if (Value > GetCapacity()) {
      Compact();
      FItems.resize(size_t(Value));
    }
    if (Value < FCount) {
      DeleteRange(Value, FCount - Value);
      // A refused removal still shortens the list; the dropped items are released.
      for (int32_t i = Value; i < FCount; ++i) Slot(i) = Stored{};
    }
    FCount = Value;
  }

  Item GetItem(int32_t Index) override {
    CheckIndex(Index);
    return Storage::Load(Slot(Index));
  }

  void SetItem(int32_t Index, const Item& Value) override {
    CheckIndex(Index);
    Item old = Storage::Load(Slot(Index));
    if (!Allowed(old, Index, cnRemoved) || !Allowed(Value, Index, cnAdded)) return;
    Slot(Index) = Storage::Store(Value);
    Notify(old, Index, cnRemoved);
    Notify(Value, Index, cnAdded);
  }

  int32_t Add(const Item& Value) override {
    if constexpr (Storage::CanDie) {
      // Dead entries go when the list has grown to twice its size after the last purge, so an Add stays
      // constant-time on average.
      if (FCount >= FPurgeAt) {
        PurgeDead();
        FPurgeAt = int32_t(std::clamp<int64_t>(int64_t(FCount) * 2, kFirstPurgeAt, std::numeric_limits<int32_t>::max()));
      }
    }
    if (!Allowed(Value, FCount, cnAdded)) return -1;
    Grow(int64_t(FCount) + 1);
    const int32_t index = FCount;
    Slot(index) = Storage::Store(Value);
    ++FCount;
    Notify(Value, index, cnAdded);
    return index;
  }

  void AddRange(const std::vector<Item>& Values) override { InsertRange(FCount, Values); }
  void AddRange(const IPtr<IInterfacedList<T>>& Collection) override { InsertRange(FCount, Collection); }

  void Insert(int32_t Index, const Item& Value) override {
    if (Index < 0 || Index > FCount) throw EArgumentOutOfRangeException();
    if (!Allowed(Value, Index, cnAdded)) return;
    Grow(int64_t(FCount) + 1);
    for (int32_t i = FCount; i > Index; --i) Slot(i) = std::move(Slot(i - 1));
    Slot(Index) = Storage::Store(Value);
    ++FCount;
    Notify(Value, Index, cnAdded);
  }

  void InsertRange(int32_t Index, const std::vector<Item>& Values) override {
    if (Index < 0 || Index > FCount) throw EArgumentOutOfRangeException();
    const int32_t n = CheckedCount(Values.size());
    for (int32_t i = 0; i < n; ++i)
      if (!Allowed(Values[size_t(i)], Index + i, cnAdded)) return;
    if (n == 0) return;
    Grow(int64_t(FCount) + n);
    for (int32_t i = FCount - 1; i >= Index; --i) Slot(i + n) = std::move(Slot(i));
    for (int32_t i = 0; i < n; ++i) Slot(Index + i) = Storage::Store(Values[size_t(i)]);
    FCount += n;
    for (int32_t i = 0; i < n; ++i) Notify(Values[size_t(i)], Index + i, cnAdded);
  }

  void InsertRange(int32_t Index, const IPtr<IInterfacedList<T>>& Collection) override {
    if (!Collection) return;
    const std::vector<Item> values = Collection->ToArray();
    for (size_t i = 0; i < values.size(); ++i) Insert(Index + int32_t(i), values[i]);
  }

  int32_t Remove(const Item& Value) override { return RemoveItem(Value, FromBeginning); }

  int32_t RemoveItem(const Item& Value, TDirection Direction) override {
    const int32_t index = IndexOfItem(Value, Direction);
    if (index < 0) return -1;
    Item removed;
    return RemoveAt(index, cnRemoved, removed) ? index : -1;
  }

  void Delete(int32_t Index) override {
    Item removed;
    RemoveAt(Index, cnRemoved, removed);
  }

  void DeleteRange(int32_t AIndex, int32_t ACount) override {
    if (AIndex < 0 || ACount < 0 || int64_t(AIndex) + ACount > FCount) throw EArgumentOutOfRangeException();
    if (ACount == 0) return;
    std::vector<Item> removed;
    removed.reserve(size_t(ACount));
    for (int32_t i = 0; i < ACount; ++i) {
      removed.push_back(Storage::Load(Slot(AIndex + i)));
      if (!Allowed(removed.back(), AIndex + i, cnRemoved)) return;
    }
    for (int32_t i = AIndex + ACount; i < FCount; ++i) Slot(i - ACount) = std::move(Slot(i));
    for (int32_t i = FCount - ACount; i < FCount; ++i) Slot(i) = Stored{};
    FCount -= ACount;
    for (int32_t i = 0; i < ACount; ++i) Notify(removed[size_t(i)], AIndex + i, cnRemoved);
  }

  Item Extract(const Item& Value) override { return ExtractItem(Value, FromBeginning); }

  Item ExtractItem(const Item& Value, TDirection Direction) override {
    const int32_t index = IndexOfItem(Value, Direction);
    Item removed{};
    if (index < 0) return Item{};
    if (!RemoveAt(index, cnExtracted, removed)) return Item{};
    return removed;
  }

  void Exchange(int32_t Index1, int32_t Index2) override {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(Slot(Index1), Slot(Index2));
  }

  void Move(int32_t CurIndex, int32_t NewIndex) override {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    Stored moving = std::move(Slot(CurIndex));
    if (CurIndex < NewIndex)
      for (int32_t i = CurIndex; i < NewIndex; ++i) Slot(i) = std::move(Slot(i + 1));
    else
      for (int32_t i = CurIndex; i > NewIndex; --i) Slot(i) = std::move(Slot(i - 1));
    Slot(NewIndex) = std::move(moving);
  }

  Item First() override { return GetItem(0); }
  Item Last() override { return GetItem(FCount - 1); }

  void Clear() override {
    std::vector<Item> copy = ToArray();
    std::vector<Stored>().swap(FItems);
    FCount = 0;
    FFirst = 0;
    for (int32_t i = int32_t(copy.size()) - 1; i >= 0; --i) Notify(copy[size_t(i)], i, cnRemoved);
  }

  bool Contains(const Item& Value) override { return IndexOf(Value) >= 0; }

  int32_t IndexOf(const Item& Value) override {
    for (int32_t i = 0; i < FCount; ++i)
      if (Storage::Same(FComparer.get(), Slot(i), Value)) return i;
    return -1;
  }

  int32_t IndexOfItem(const Item& Value, TDirection Direction) override {
    return Direction == FromBeginning ? IndexOf(Value) : LastIndexOf(Value);
  }

  int32_t LastIndexOf(const Item& Value) override {
    for (int32_t i = FCount - 1; i >= 0; --i)
      if (Storage::Same(FComparer.get(), Slot(i), Value)) return i;
    return -1;
  }

  void Reverse() override {
    for (int32_t i = 0, j = FCount - 1; i < j; ++i, --j) std::swap(Slot(i), Slot(j));
  }

  void TrimExcess() override { SetCapacity(FCount); }

  std::vector<Item> ToArray() override {
    std::vector<Item> result;
    result.reserve(size_t(FCount));
    for (int32_t i = 0; i < FCount; ++i) result.push_back(Storage::Load(Slot(i)));
    return result;
  }

 protected:
  ~TInterfacedList() override {
    // Refused removals are dropped anyway while the list dies, so the veto is not asked; a veto that
    // captured its dead owner must not be called here.
    FCheckFunc = nullptr;
    try {
      SetCapacity(0);
    } catch (...) {
      // A hook that fails while the list dies cannot stop it.
    }
  }

  // Calls the change hook when it is set.
  virtual void Notify(const Item& AItem, int32_t Index, TCollectionNotification Action) {
    if (FOnNotify) FOnNotify(static_cast<IInterface*>(this), AItem, Index, Action);
  }

  bool Allowed(const Item& AItem, int32_t Index, TCollectionNotification Action) {
    return !FCheckFunc || FCheckFunc(IPtr<IInterface>(static_cast<IInterface*>(this)), AItem, Index, Action);
  }

  void CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= FCount) throw EArgumentOutOfRangeException();
  }

 private:
  static int32_t CheckedCount(size_t n) {
    if (n > size_t(std::numeric_limits<int32_t>::max())) throw EOutOfMemory();
    return int32_t(n);
  }

  // Capacity for `needed` items: the needed count when empty, else doubled until it suffices.
  void Grow(int64_t needed) {
    if (needed > std::numeric_limits<int32_t>::max()) throw EOutOfMemory();
    if (needed <= int64_t(FItems.size()) - FFirst) return;
    Compact();
    int64_t capacity = int64_t(FItems.size());
    if (needed <= capacity) return;
    if (capacity == 0) {
      capacity = needed;
    } else {
      while (capacity < needed) capacity *= 2;
      if (capacity > std::numeric_limits<int32_t>::max()) throw EOutOfMemory();
    }
    FItems.resize(size_t(capacity));
  }

  // Removal of one item; False when the veto refused it.
  bool RemoveAt(int32_t Index, TCollectionNotification Action, Item& removed) {
    CheckIndex(Index);
    removed = Storage::Load(Slot(Index));
    if (!Allowed(removed, Index, cnRemoved)) return false;
    Slot(Index) = Stored{};
    if (Storage::CanDie && Index < FCount / 2) {
      // Subscribers mostly leave in the order they came (a project's loads as it closes): the items before
      // the removed one move up a place and the list starts one slot later, so that leaving from the front
      // costs no move of the whole list.
      for (int32_t i = Index; i > 0; --i) Slot(i) = std::move(Slot(i - 1));
      Slot(0) = Stored{};
      ++FFirst;
      --FCount;
    } else {
      --FCount;
      for (int32_t i = Index; i < FCount; ++i) Slot(i) = std::move(Slot(i + 1));
      Slot(FCount) = Stored{};
    }
    if (FCount == 0) FFirst = 0;
    Notify(removed, Index, Action);
    return true;
  }

  // Weak lists forget items that died without leaving, so a new object at a reused address is never
  // mistaken for them.
  void PurgeDead() {
    int32_t kept = 0;
    for (int32_t i = 0; i < FCount; ++i)
      if (!Storage::IsDead(Slot(i))) {
        if (kept != i) Slot(kept) = std::move(Slot(i));
        ++kept;
      }
    for (int32_t i = kept; i < FCount; ++i) Slot(i) = Stored{};
    FCount = kept;
  }

  // The place of item Index: the items are FItems[FFirst .. FFirst + FCount), every other slot empty.
  Stored& Slot(int32_t Index) { return FItems[size_t(FFirst) + size_t(Index)]; }
  const Stored& Slot(int32_t Index) const { return FItems[size_t(FFirst) + size_t(Index)]; }
  // Moves the items back to the start of the storage.
  void Compact() {
    if (FFirst == 0) return;
    for (int32_t i = 0; i < FCount; ++i) FItems[size_t(i)] = std::move(Slot(i));
    for (int32_t i = FCount; i < FFirst + FCount; ++i) FItems[size_t(i)] = Stored{};
    FFirst = 0;
  }

  static constexpr int32_t kFirstPurgeAt = 8;

  std::vector<Stored> FItems;
  int32_t FFirst = 0;  // weak lists: the empty slots before the first item, left by removals at the front
  int32_t FCount = 0;
  int32_t FPurgeAt = 0;  // weak lists: the count at which Add purges dead entries next
  IPtr<IComparer<T>> FComparer;
  TCollectionNotifyEvent<T> FOnNotify;
  TCollectionCheckFunc<T> FCheckFunc;
};

}  // namespace common
