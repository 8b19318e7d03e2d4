#include <gtest/gtest.h>

#include <dlfcn.h>

#include "ModuleExports.h"
#include "Secorra.Lib.h"

namespace {

using common::IPtr;

// The module as the program loads it: two factories, objects made and released (LeakSanitizer watches).
TEST(SecorraModule, FactoriesAreTheOnlyExports) {
  void* module = dlopen(SECORRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using TCreateSystem = void (*)(scenes::ISoilSecSystem**);
  const auto createSystem = reinterpret_cast<TCreateSystem>(dlsym(module, "CreateSoilSecSystem"));
  ASSERT_NE(createSystem, nullptr);
  {
    scenes::ISoilSecSystem* raw = nullptr;
    createSystem(&raw);
    ASSERT_NE(raw, nullptr);
    const auto system = IPtr<scenes::ISoilSecSystem>::Adopt(raw);
    EXPECT_TRUE(system->GetSectionScene());
    EXPECT_FALSE(system->GetSectionLineSource());
  }
  EXPECT_EQ(dlclose(module), 0);

  int exitCode = 0;
  EXPECT_EQ(common::test::DefinedDynamicSymbols(SECORRA_MODULE_PATH, exitCode),
            std::vector<std::string>{"CreateSoilSecSystem"});
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
