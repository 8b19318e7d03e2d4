// The observer protocol of the library's drawing settings: a pen, brush or font tells its observers when
// one of its values changes. Used inside the library only.
#pragma once

#include "Common.Collections.h"
#include "Common.Interfaces.h"

namespace painters {

struct IObserver : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{ED9985D1-8F94-595E-B682-B62F1147F89B}");
  // Sender: the changed object.
  virtual void Changed(const common::IPtr<common::IInterface>& Sender) = 0;
};

// The observers of an object, held by counted reference.
struct IObserverList : virtual common::IInterfacedList<IObserver> {
  static constexpr common::TGUID IID = common::guid("{CD8DEFE6-C827-5169-801D-2C84E6492982}");
};

// An object that others may watch: they add themselves to its observer list and remove themselves.
struct IObservable : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{3E92F7D7-33B3-5AD4-A842-F051FAF2D5A3}");
  virtual common::IPtr<IObserverList> GetObservers() = 0;
};

}  // namespace painters
