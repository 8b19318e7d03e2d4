// Change notification: the event vocabulary, subscribers, the notifier and the model-object interfaces.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Collections.h"
#include "Common.Interfaces.h"

namespace common {

enum TNotifyType : int32_t {
  ntBeforeChange,  // a property of the sender is about to change
  ntAfterChange,   // a property of the sender has changed
  ntAdd,           // the sender was added to a notifying list
  ntDelete         // the sender was removed or extracted from a notifying list
};

// Field IDs of the bases.
constexpr int32_t fidID = 1;
constexpr int32_t fidParent = 2;
constexpr int32_t fidName = 3;
constexpr int32_t fidCaptions = 4;

// The six values of an event. Param depends on the kind of event:
// - ntBeforeChange, ntAfterChange: points at the new value (std::string*, double*, int32_t*,
//   IPtr<IInterface>* for parents ...), valid only during the call; replayed after a lock as null.
// - ntAdd, ntDelete: the list the sender was added to or removed from, as its identity (the list's IInterface*,
//   never a pointer to another of its interfaces). A locked notifier keeps that list alive until the event is
//   replayed or dropped. Fire list events with DoListEvent, which converts whatever interface pointer the caller
//   holds.
struct ISubscriber : virtual IInterface {
  static constexpr TGUID IID = guid("{4A48DD69-0BF3-5B18-A727-ADB662561A88}");
  virtual void Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                      int32_t FieldID, void* Param) = 0;
};

// The notifier's subscriber list. It refers to its subscribers without keeping them alive.
struct ISubscriberList : virtual IInterfacedList<ISubscriber> {
  static constexpr TGUID IID = guid("{C90EFD45-0ECA-51FE-AFEE-A240D7CA7333}");
};

struct INotifier : virtual IInterface {
  static constexpr TGUID IID = guid("{036873D8-32B6-5F27-85B0-DB49F3B93AA6}");
  virtual IPtr<ISubscriberList> GetSubscribers() = 0;
  virtual void SetSubscribers(const IPtr<ISubscriberList>& Value) = 0;
  // Param as ISubscriber::Notify describes it.
  virtual void DoEvent(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                       int32_t FieldID, void* Param) = 0;
  virtual void Lock() = 0;
  virtual void Unlock(bool IsHandleIfNeed) = 0;

  // An ntAdd or ntDelete event of List (any of its interfaces): Param becomes the list's identity.
  template <class L>
  void DoListEvent(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                   L* List) {
    DoEvent(Sender, NotifyType, ElemID, ElemIndex, -1, static_cast<void*>(Identity(List)));
  }
};

// Holds a notifier locked for a scope. However the scope is left, the lock ends without a replay, so an exception
// never leaves the queue holding its senders (which hold the notifier). An owner that wants the queued events
// delivered calls Unlock(true) at the end of its work; subscribers then run there, and what they raise reaches it.
class TNotifierLock {
 public:
  // An empty notifier is allowed: nothing is locked then.
  explicit TNotifierLock(const IPtr<INotifier>& ANotifier) : FNotifier(ANotifier) {
    if (FNotifier) FNotifier->Lock();
  }
  TNotifierLock(const TNotifierLock&) = delete;
  TNotifierLock& operator=(const TNotifierLock&) = delete;
  ~TNotifierLock() {
    try {
      if (IsLocked()) Unlock(false);
    } catch (...) {
      // Only an unpaired Unlock elsewhere makes this one fail; a destructor cannot report it.
    }
  }

  // Ends the lock now; with IsHandleIfNeed the outermost lock replays the queued events.
  void Unlock(bool IsHandleIfNeed) {
    const IPtr<INotifier> notifier = std::move(FNotifier);
    if (notifier) notifier->Unlock(IsHandleIfNeed);
  }
  bool IsLocked() const { return bool(FNotifier); }

 private:
  IPtr<INotifier> FNotifier;
};

struct INotifiableObject : virtual IInterface {
  static constexpr TGUID IID = guid("{DD4275D0-32A5-5BFD-B551-D34BEE1D231A}");
  // The owner; empty when there is none or it no longer exists (parents are not kept alive).
  virtual IPtr<IInterface> GetParent() = 0;
  virtual void SetParent(const IPtr<IInterface>& Value) = 0;
  virtual int32_t GetID() = 0;
  virtual void SetID(int32_t Value) = 0;
  virtual IPtr<INotifier> GetNotifier() = 0;
  virtual void SetNotifier(const IPtr<INotifier>& Value) = 0;
};

struct IModelObject : virtual INotifiableObject {
  static constexpr TGUID IID = guid("{BDC7B8BC-2770-5529-8233-11FE114BC3B3}");
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& Value) = 0;
  virtual std::string GetTypeName() = 0;
  virtual std::string GetShortCaption() = 0;
  virtual std::string GetFullCaption() = 0;
};

struct IGeometricObject : virtual IModelObject {
  static constexpr TGUID IID = guid("{D4D4148C-CBA0-5220-B64A-5569920BEECD}");
  virtual bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) = 0;
  virtual double DistanceTo(double X, double Y) = 0;
};

// A notifying list: an interfaced list that is itself a notifying object.
template <class T>
struct INotifiableList : virtual IInterfacedList<T>, virtual INotifiableObject {
  using Item = TItemOf<T>;
  virtual Item GetItemByID(int32_t ID) = 0;
  virtual int32_t GetIndexByID(int32_t ID) = 0;
  virtual std::string IntfsAsText() = 0;
};

struct IModelObjectList : virtual INotifiableList<IModelObject> {
  static constexpr TGUID IID = guid("{AD751975-BF44-5914-B06B-AD9EA0E88B8E}");
};

}  // namespace common
