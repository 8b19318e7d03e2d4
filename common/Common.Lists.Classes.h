#pragma once

#include "Common.Collections.Core.h"
#include "Common.Lists.h"

namespace common {

class TIntegerList : public TInterfacedList<int32_t>, public virtual IIntegerList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IIntegerList)
};

// Equality of doubles is equality of their bits: 0.0 and -0.0 differ, a NaN finds the same NaN.
class TDoubleList : public TInterfacedList<double>, public virtual IDoubleList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IDoubleList)
};

}  // namespace common
