// Interfaced lists of plain numbers, compared bit for bit.
#pragma once

#include <cstdint>

#include "Common.Collections.h"

namespace common {

struct IIntegerList : virtual IInterfacedList<int32_t> {
  static constexpr TGUID IID = guid("{9570B319-B839-5EAE-ADED-539FBEE4D4E4}");
};

struct IDoubleList : virtual IInterfacedList<double> {
  static constexpr TGUID IID = guid("{A453754F-1945-5F37-B8B3-424ADEC418B2}");
};

}  // namespace common
