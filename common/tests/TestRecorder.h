// A subscriber that records the events it receives.
#pragma once

#include <functional>
#include <vector>

#include "Common.Notifier.Classes.h"

namespace common::test {

struct TEventRec {
  IInterface* Sender;
  TNotifyType NotifyType;
  int32_t ElemID;
  int32_t ElemIndex;
  int32_t FieldID;
  void* Param;
};

class TRecorder : public TInterfacedObject, public virtual ISubscriber {
 public:
  RV_INTERFACES(TInterfacedObject, ISubscriber)
  void Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
              int32_t FieldID, void* Param) override {
    Events.push_back({Sender.get(), NotifyType, ElemID, ElemIndex, FieldID, Param});
    if (OnEvent) OnEvent(Events.back());
  }
  std::vector<int32_t> FieldIDs() const {
    std::vector<int32_t> r;
    for (const auto& e : Events) r.push_back(e.FieldID);
    return r;
  }
  std::vector<TEventRec> Events;
  // Called during delivery, while Param still points at a live value.
  std::function<void(const TEventRec&)> OnEvent;
};

// A notifier with one recorder subscribed.
struct TNotifierFixture {
  IPtr<INotifier> Notifier = Make<TNotifier>();
  IPtr<TRecorder> Recorder = Make<TRecorder>();
  TNotifierFixture() { Notifier->GetSubscribers()->Add(Recorder); }
};

}  // namespace common::test
