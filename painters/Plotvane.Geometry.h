// The library's integer list.
#pragma once

#include "Common.Collections.Core.h"
#include "Plotvane.Lib.h"

namespace painters {

// The base's methods also implement those IPVIntegerList inherits, since both share one virtual
// IInterfacedList<int32_t>.
class TPVIntegerList : public common::TInterfacedList<int32_t>, public virtual IPVIntegerList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IPVIntegerList)
};

}  // namespace painters
