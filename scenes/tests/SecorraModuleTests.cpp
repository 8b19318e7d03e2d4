/*
 * Loads the module with dlopen, looks up its two factories by name, makes one system and two
 * viewers through them, and unloads the module again. The objects live in inner blocks, so they
 * are released while the module's code is still mapped. At the end the dynamic symbols of the
 * module file are compared with the two factory names, so an additional export fails the test too.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QWidget>

#include "ModuleExports.h"
#include "Secorra.Lib.h"

namespace {

using common::IPtr;

// The module as the program loads it: two factories, objects made and released (LeakSanitizer watches).
TEST(SecorraModule, FactoriesAreTheOnlyExports) {
  // RTLD_NOW binds undefined symbols here, so one that can't be resolved fails the load and not a
  // later call.
  void* module = dlopen(SECORRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using TCreateSystem = void (*)(scenes::ISoilSecSystem**);
  using TCreateViewer = void (*)(QWidget*, scenes::ISectionViewer**);
  const auto createSystem = reinterpret_cast<TCreateSystem>(dlsym(module, "CreateSoilSecSystem"));
  const auto createViewer = reinterpret_cast<TCreateViewer>(dlsym(module, "CreateSecViewer"));
  ASSERT_NE(createSystem, nullptr);
  ASSERT_NE(createViewer, nullptr);
  {
    scenes::ISoilSecSystem* raw = nullptr;
    createSystem(&raw);
    ASSERT_NE(raw, nullptr);
    // Adopt takes over the reference handed out by the factory.
    const auto system = IPtr<scenes::ISoilSecSystem>::Adopt(raw);
    EXPECT_TRUE(system->GetSectionScene());
    EXPECT_FALSE(system->GetSectionLineSource());
  }
  {
    scenes::ISectionViewer* first = nullptr;
    scenes::ISectionViewer* second = nullptr;
    createViewer(nullptr, &first);
    createViewer(nullptr, &second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto a = IPtr<scenes::ISectionViewer>::Adopt(first);
    const auto b = IPtr<scenes::ISectionViewer>::Adopt(second);
    EXPECT_FALSE(common::SameObject(a, b));
    EXPECT_TRUE(a->GetEditScene());
    EXPECT_TRUE(a->GetCommandHandler());
    // Shown and closed again, as the viewer module does, before the module goes.
    a->Activate(nullptr);
    a->DeActivate();
  }
  EXPECT_EQ(dlclose(module), 0);

  int exitCode = 0;
  EXPECT_EQ(common::test::DefinedDynamicSymbols(SECORRA_MODULE_PATH, exitCode),
            (std::vector<std::string>{"CreateSecViewer", "CreateSoilSecSystem"}));
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
