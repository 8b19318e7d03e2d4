// The setter pattern of the core's model objects: a setter compares first and does nothing for an equal
// value; a change is stored between a before-change and an after-change event that carry the field ID and
// a pointer to the new value. Also the scope that holds a notifier locked and drops what it queued.
#pragma once

#include <cstdint>

#include "Common.Helper.Float.h"
#include "Common.Notifier.Classes.h"

namespace core {

class TCoreModelObject : public common::TModelObject {
 public:
  using TModelObject::TModelObject;

 protected:
  // Stores Value into Field between the two change events of FieldID, without comparing.
  template <class T>
  void ChangeValue(T& Field, T Value, int32_t FieldID) {
    DoBeforeChange(FieldID, &Value);
    Field = Value;
    DoAfterChange(FieldID, &Value);
  }

  // Exact comparison (Booleans, integers, enumerations, texts); true when the value changed.
  template <class T>
  bool SetValue(T& Field, const T& Value, int32_t FieldID) {
    if (Field == Value) return false;
    ChangeValue(Field, Value, FieldID);
    return true;
  }

  // Doubles: equal by TFloatHelper::SameValue with the default resolution (two NaN are equal).
  bool SetValue(double& Field, double Value, int32_t FieldID) {
    if (common::TFloatHelper::SameValue(Field, Value)) return false;
    ChangeValue(Field, Value, FieldID);
    return true;
  }
};

}  // namespace core

namespace core {

// Adds Subscriber to the subscribers of Notifier; returns the notifier it joined (empty when there was none),
// which the subscriber keeps so that it can leave that very list when it dies.
inline common::IPtr<common::INotifier> joinSubscribers(const common::IPtr<common::INotifier>& Notifier,
                                                       common::ISubscriber* Subscriber) {
  if (!Notifier) return nullptr;
  const auto subscribers = Notifier->GetSubscribers();
  if (!subscribers) return nullptr;
  subscribers->Add(common::IPtr<common::ISubscriber>(Subscriber));
  return Notifier;
}

// Removes Subscriber from the subscribers of Notifier; for destructors, so it never raises.
inline void leaveSubscribers(const common::IPtr<common::INotifier>& Notifier,
                             common::ISubscriber* Subscriber) noexcept {
  if (!Notifier) return;
  try {
    if (const auto subscribers = Notifier->GetSubscribers())
      subscribers->Remove(common::IPtr<common::ISubscriber>(Subscriber));
  } catch (...) {
    // A veto of the subscriber list cannot keep a dying object; the list forgets dead subscribers anyway.
  }
}

}  // namespace core
