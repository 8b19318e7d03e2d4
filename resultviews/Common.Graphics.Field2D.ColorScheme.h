// The base of every colour scheme: maps a position between 0 and 1 to an ABGR colour.
#pragma once

#include "Common.Graphics.Field2D.External.h"

namespace resultviews {

class TField2DColorScheme : public common::TInterfacedObject, public virtual common::IField2DColorScheme {
 public:
  RV_INTERFACES(TInterfacedObject, common::IField2DColorScheme)
  uint32_t ColorByValue(double Value) override = 0;
};

}  // namespace resultviews
