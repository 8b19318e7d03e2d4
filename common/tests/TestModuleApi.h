// What the small test module hands out: a model object that also supports a second interface.
#pragma once

#include "Common.Notifier.h"

namespace common::test {

struct ITestCounter : virtual IInterface {
  static constexpr TGUID IID = guid("{0E4B7C21-5A3F-4D8E-9B16-7F2C8A4D3E90}");
  virtual int32_t Next() = 0;
};

// Export of RvTestModule: a new object (count 1, owned by the caller) as IModelObject.
using TCreateTestObject = IModelObject* (*)(const char* Name);

}  // namespace common::test
