// The generic interfaced list: the one collection type that crosses interface boundaries.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "Common.Interfaces.h"

namespace common {

enum TCollectionNotification : int32_t { cnAdded, cnRemoved, cnExtracted };

enum TDirection : int32_t { FromBeginning, FromEnd };

// What a list of T stores and hands out: a counted reference for interface types, the value otherwise.
template <class T>
using TItemOf = std::conditional_t<std::is_base_of_v<IInterface, T>, IPtr<T>, T>;

// Change hook, called after an insertion or removal. Sender is the list object.
template <class T>
using TCollectionNotifyEvent =
    std::function<void(IInterface* Sender, const TItemOf<T>& Item, int32_t Index, TCollectionNotification Action)>;

// Veto function, asked before an insertion or removal; False refuses the change.
template <class T>
using TCollectionCheckFunc = std::function<bool(const IPtr<IInterface>& Sender, const TItemOf<T>& Item, int32_t Index,
                                                TCollectionNotification Action)>;

template <class T>
struct IComparer : virtual IInterface {
  using Item = TItemOf<T>;
  // Negative, 0 or positive; lists use it only to tell equal (0) from not equal.
  virtual int32_t Compare(const Item& Left, const Item& Right) = 0;
};

template <class T>
struct IInterfacedList : virtual IInterface {
  using Item = TItemOf<T>;

  virtual TCollectionNotifyEvent<T> GetOnNotify() = 0;
  virtual void SetOnNotify(const TCollectionNotifyEvent<T>& Value) = 0;
  virtual TCollectionCheckFunc<T> GetCheckFunc() = 0;
  virtual void SetCheckFunc(const TCollectionCheckFunc<T>& Value) = 0;
  virtual int32_t GetCapacity() = 0;
  virtual void SetCapacity(int32_t Value) = 0;
  virtual int32_t GetCount() = 0;
  virtual void SetCount(int32_t Value) = 0;
  virtual Item GetItem(int32_t Index) = 0;
  virtual void SetItem(int32_t Index, const Item& Value) = 0;
  virtual int32_t Add(const Item& Value) = 0;
  virtual void AddRange(const std::vector<Item>& Values) = 0;
  virtual void AddRange(const IPtr<IInterfacedList<T>>& Collection) = 0;
  virtual void Insert(int32_t Index, const Item& Value) = 0;
  virtual void InsertRange(int32_t Index, const std::vector<Item>& Values) = 0;
  virtual void InsertRange(int32_t Index, const IPtr<IInterfacedList<T>>& Collection) = 0;
  virtual int32_t Remove(const Item& Value) = 0;
  virtual int32_t RemoveItem(const Item& Value, TDirection Direction) = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void DeleteRange(int32_t AIndex, int32_t ACount) = 0;
  virtual Item Extract(const Item& Value) = 0;
  virtual Item ExtractItem(const Item& Value, TDirection Direction) = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2) = 0;
  virtual void Move(int32_t CurIndex, int32_t NewIndex) = 0;
  virtual Item First() = 0;
  virtual Item Last() = 0;
  virtual void Clear() = 0;
  virtual bool Contains(const Item& Value) = 0;
  virtual int32_t IndexOf(const Item& Value) = 0;
  virtual int32_t IndexOfItem(const Item& Value, TDirection Direction) = 0;
  virtual int32_t LastIndexOf(const Item& Value) = 0;
  virtual void Reverse() = 0;
  virtual void TrimExcess() = 0;
  virtual std::vector<Item> ToArray() = 0;
};

}  // namespace common
