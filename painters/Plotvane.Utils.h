// The observable base of the library's pens, brushes, fonts and canvas painter.
#pragma once

#include "Common.Collections.Core.h"
#include "Plotvane.InnerInterfaces.h"

namespace painters {

class TObserverList : public common::TInterfacedList<IObserver>, public virtual IObserverList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IObserverList)
};

// Keeps a list of observers and tells them of its changes. It never adds or removes observers itself.
class TPVGraphicObject : public common::TInterfacedObject, public virtual IObserver, public virtual IObservable {
 public:
  TPVGraphicObject();
  RV_INTERFACES(TInterfacedObject, IObserver, IObservable)

  common::IPtr<IObserverList> GetObservers() override { return FObservers; }
  // What this object does when something it watches changes; nothing here.
  void Changed(const common::IPtr<common::IInterface>& Sender) override;

 protected:
  // Drops the observer references one by one while the list keeps its length, then the list.
  ~TPVGraphicObject() override;

  // Calls Changed(this) of every observer registered now, once each, in list order. The walk goes over a
  // copy, so an observer that leaves (or removes another) inside Changed hides nobody from the call.
  void NotifyObservers();

  common::IPtr<IObserverList> FObservers;
};

}  // namespace painters
