#include "Common.Notifier.Classes.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <fmt/printf.h>

namespace common {

THandleRec THandleRec::Make(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID,
                            int32_t ElemIndex, int32_t FieldID, void* Param) {
  THandleRec rec{Sender, NotifyType, ElemID, ElemIndex, FieldID, Param, {}};
  if (NotifyType == ntAdd || NotifyType == ntDelete) {
    // List events carry the list's identity (INotifier's contract); keep the list alive while the event waits.
    rec.ParamHolder = IPtr<IInterface>(static_cast<IInterface*>(Param));
  } else {
    // A change event points at a value of the call that fired it; that value is gone at replay time.
    rec.Param = nullptr;
  }
  return rec;
}

std::atomic<uint64_t> TListMember::FIDChanges{0};

std::string PointerText(const void* p) { return fmt::format("{:016X}", reinterpret_cast<uintptr_t>(p)); }

// ---------------------------------------------------------------------------------------------------------
// TNotifier

TNotifier::TNotifier() : FSubscriberList(Make<TSubscriberList>()) {}

IPtr<ISubscriberList> TNotifier::GetSubscribers() { return FSubscriberList; }

void TNotifier::SetSubscribers(const IPtr<ISubscriberList>& Value) {
  if (FLockCount > 0) throw EInvalidOp("TNotifier.SetSubscriberList: changing SubscriberList when notifier is locked");
  FSubscriberList = Value;
}

void TNotifier::PassOn(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                       int32_t FieldID, void* Param) {
  IPtr<ISubscriberList> list = FSubscriberList;
  if (!list) return;
  // Walks the subscribers counted at the start. A subscriber that leaves the list while it is called lets its
  // successor move into its slot, which is then called next instead of being skipped.
  const int32_t count = list->GetCount();
  int32_t i = 0;
  for (int32_t delivered = 0; delivered < count && i < list->GetCount(); ++delivered) {
    IPtr<ISubscriber> subscriber = list->GetItem(i);
    if (subscriber) {
      ++FDeliveryCount;
      subscriber->Notify(Sender, NotifyType, ElemID, ElemIndex, FieldID, Param);
    }
    const bool left = subscriber && (i >= list->GetCount() || !SameObject(list->GetItem(i), subscriber));
    if (!left) ++i;
  }
}

void TNotifier::DoEvent(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                        int32_t FieldID, void* Param) {
  ++FEventCount;
  // With nobody to tell, an unlocked notifier has nothing to do (filling a layer fires millions of events).
  if (FLockCount <= 0 && (!FSubscriberList || FSubscriberList->GetCount() == 0)) return;
  IPtr<IInterface> holder = Sender;
  if (FLockCount <= 0)
    PassOn(holder, NotifyType, ElemID, ElemIndex, FieldID, Param);
  else
    FHandleRecList.push_back(THandleRec::Make(holder, NotifyType, ElemID, ElemIndex, FieldID, Param));
}

void TNotifier::Lock() {
  ++FLockCount;
  // Released after the queue is empty again: a sender that dies here may fire events of its own.
  std::vector<THandleRec> dropped = std::move(FHandleRecList);
  FHandleRecList.clear();
}

void TNotifier::Unlock(bool IsHandleIfNeed) {
  if (FLockCount <= 0) throw Exception("TNotifier.Unlock: it is impossible to use Unlock if Lock was not been used");
  --FLockCount;
  if (FLockCount != 0) return;
  // The batch ends here: take it out of the notifier, so that its senders are released afterwards.
  std::vector<THandleRec> batch = std::move(FHandleRecList);
  FHandleRecList.clear();
  if (!IsHandleIfNeed) return;
  // A subscriber may release the notifier's last owner; the replay still needs the notifier.
  const IPtr<INotifier> keepAlive(this);
  const size_t count = batch.size();
  for (size_t i = 0; i < count; ++i) {
    const THandleRec& rec = batch[i];
    PassOn(rec.Sender, rec.NotifyType, rec.ElemID, rec.ElemIndex, rec.FieldID, rec.Param);
  }
}

// ---------------------------------------------------------------------------------------------------------
// TModelObject

void TModelObject::SetName(const std::string& Value) {
  if (Value == FName) return;
  std::string v = Value;
  DoBeforeChange(fidCaptions, &v);
  DoBeforeChange(fidName, &v);
  FName = v;
  DoAfterChange(fidName, &v);
  DoAfterChange(fidCaptions, &v);
}

std::string TModelObject::TypeLabel() {
  std::string label = GetTypeName();
  return label.empty() ? ClassName() : label;
}

std::string TModelObject::GetShortCaption() {
  if (!FName.empty()) return FName;
  return fmt::sprintf("%s %d", TypeLabel(), FID);
}

std::string TModelObject::GetFullCaption() {
  if (!FName.empty()) return fmt::sprintf("%s: %s %d", FName.Get(), TypeLabel(), FID);
  return fmt::sprintf("%s %d", TypeLabel(), FID);
}

// ---------------------------------------------------------------------------------------------------------
// TGeometricObject

bool TGeometricObject::IsContainedIn(double, double, double, double, bool) { return false; }

double TGeometricObject::DistanceTo(double, double) { return std::nan(""); }

}  // namespace common
