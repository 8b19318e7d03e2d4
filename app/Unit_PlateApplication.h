// The application object of Ruvolt Pro and its product data.
#pragma once

#include "Unit_KorvaneApplication.h"

namespace app {

class TRuvoltInfoProvider : public TAppInfoProvider {
 public:
  TRuvoltInfoProvider();
  // Tests give a version of their own.
  explicit TRuvoltInfoProvider(const TVerInfo* Version);
};

}  // namespace app
