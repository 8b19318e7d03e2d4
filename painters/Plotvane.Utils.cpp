/*
 * Gives a drawing object its observer list, passes change notices on to it and releases the
 * observers at destruction, swallowing failures.
 */
#include "Plotvane.Utils.h"

#include <vector>

namespace painters {

using namespace common;

TPVGraphicObject::TPVGraphicObject() : FObservers(Make<TObserverList>()) {}

TPVGraphicObject::~TPVGraphicObject() {
  try {
    for (int32_t i = 0; i < FObservers->GetCount(); ++i) FObservers->SetItem(i, nullptr);
  } catch (...) {
    // An observer's destructor that fails cannot stop this object from dying.
  }
  FObservers.reset();
}

void TPVGraphicObject::Changed(const IPtr<IInterface>&) {}

void TPVGraphicObject::NotifyObservers() {
  // The copy holds its own references, so an observer removed during the walk stays alive until it
  // ends.
  const std::vector<IPtr<IObserver>> observers = FObservers->ToArray();
  const IPtr<IInterface> self(static_cast<IInterface*>(static_cast<IObserver*>(this)));
  for (const auto& observer : observers)
    if (observer) observer->Changed(self);
}

}  // namespace painters
