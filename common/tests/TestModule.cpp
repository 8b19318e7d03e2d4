// A tiny module for the loader and the two-module tests.
#include "Common.Notifier.Classes.h"
#include "TestModuleApi.h"

namespace {

using namespace common;

// A named model object with its own call counter, which other modules reach only through the
// exported factory below.
class TTestObject : public TModelObject, public virtual test::ITestCounter {
 public:
  explicit TTestObject(const std::string& name) { FName = name; }
  RV_INTERFACES(TModelObject, test::ITestCounter)
  std::string GetTypeName() override { return "Тестовый объект"; }
  int32_t Next() override { return ++FCounter; }

 private:
  int32_t FCounter = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) common::IModelObject* CreateTestObject(const char* Name) {
  // detach gives up the reference without releasing it, so the caller must release the object.
  return common::Make<TTestObject>(Name).detach();
}
