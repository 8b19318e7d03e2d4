// The sample project of examples/: the committed file is what its generator writes, and it opens through the
// saver/loader module (loaded by its absolute path, as the core loads it) with the generator's values.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "ExampleProjects.h"
#include "RuvoltCore.Lib.Extended.h"
#include "ProjectFixture.h"
#include "RuvoltSaverLoader.Data.h"
#include "TestFiles.h"

using namespace outside::test;

namespace {

const std::string ExampleFile = std::string(RV_EXAMPLES_DIR) + "/example.rvpx";

IPtr<core::IRuvoltProject> generated() {
  auto project = NewProject();
  examples::BuildExampleProject(project);
  return project;
}

TEST(SampleProject, TheCommittedFilesAreWhatTheGeneratorWrites) {
  TempFolder folder;
  for (const auto& example : examples::ExampleFiles()) {
    auto project = NewProject();
    example.Build(project);
    EXPECT_EQ(ReadFile(std::string(RV_EXAMPLES_DIR) + "/" + example.FileName), SavedText(project, folder))
        << "examples/" << example.FileName << " is stale: rebuild the examples with build/bin/make_example examples";
  }
}

TEST(SampleProject, OpensThroughTheModuleWithTheGeneratorsValues) {
  void* module = ::dlopen(SAVERLOADER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  const auto create = reinterpret_cast<core::TCreateSaverLoaderProc>(::dlsym(module, "CreateSaverLoader"));
  ASSERT_NE(create, nullptr);
  {
    core::IProjectSaverLoader* raw = nullptr;
    create(&raw);
    ASSERT_NE(raw, nullptr);
    const auto loader = IPtr<core::IProjectSaverLoader>::Adopt(raw);
    EXPECT_EQ(loader->GetFormatVersion(), outside::ProjectFormatVersion);
    const auto project = NewProject();
    ASSERT_TRUE(loader->Load(ExampleFile, project)) << loader->GetErrorText();
    ExpectSameProject(generated(), project);
    // A jet field made by the user gets its piles from the grid; so does the one opened from the file.
    const auto field = project->GetModel()->GetJetFields()->GetItem(0);
    EXPECT_EQ(field->GetPileCount(), generated()->GetModel()->GetJetFields()->GetItem(0)->GetPileCount());
    EXPECT_GT(field->GetPileCount(), 0);
    // Any other file answers False with the reason.
    EXPECT_FALSE(loader->Load(std::string(RV_TEST_DATA_DIR) + "/../CMakeLists.txt", project));
    EXPECT_FALSE(loader->GetErrorText().empty());
  }
  ::dlclose(module);
}

// The program's own path: the core's factory makes the project, and the project opens the file through the
// saver/loader module it finds beside the program.
TEST(SampleProject, OpensThroughTheCoresProject) {
  void* module = ::dlopen(RUVOLTCORE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  using TCreateProject = void (*)(core::IRuvoltProjectExt**);
  const auto create = reinterpret_cast<TCreateProject>(::dlsym(module, "CreateProject"));
  ASSERT_NE(create, nullptr);
  {
    core::IRuvoltProjectExt* raw = nullptr;
    create(&raw);
    ASSERT_NE(raw, nullptr);
    const auto project = IPtr<core::IRuvoltProjectExt>::Adopt(raw);
    ASSERT_TRUE(project->OpenFromFile(ExampleFile));
    // Opening repairs the project: its plates are rebuilt from their polygons, as they are here.
    core::IRuvoltProjectExt* rawExpected = nullptr;
    create(&rawExpected);
    ASSERT_NE(rawExpected, nullptr);
    const auto expected = IPtr<core::IRuvoltProjectExt>::Adopt(rawExpected);
    examples::BuildExampleProject(expected);
    expected->Repaire();
    ExpectSameProject(expected, project);
    EXPECT_EQ(project->GetFullName(), ExampleFile);
    EXPECT_EQ(project->GetShortName(), "example.rvpx");
    EXPECT_FALSE(project->GetModified());
  }
  ::dlclose(module);
}

}  // namespace
