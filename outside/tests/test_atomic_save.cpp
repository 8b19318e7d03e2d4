// A failed save never costs the previous file: a write error halfway leaves it as it was and no temporary file
// behind; a save into a missing folder answers False.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "ProjectFixture.h"
#include "RuvoltSaverLoader.File.h"
#include "TestFiles.h"

using namespace outside;
using namespace outside::test;

namespace {

// Lets the first write through halfway, then fails as a full disk does.
struct FailingWrites {
  FailingWrites() {
    SetWriteFuncForTests([this](int Fd, const void* Data, size_t Size) -> ssize_t {
      if (Calls++ == 0) return ::write(Fd, Data, Size / 2);
      errno = ENOSPC;
      return -1;
    });
  }
  ~FailingWrites() { SetWriteFuncForTests(nullptr); }
  int Calls = 0;
};

TEST(ProjectFileSave, AWriteErrorHalfwayKeepsThePreviousFile) {
  TempFolder folder;
  const std::string name = folder.File("project.rvpx");
  const auto saver = NewSaverLoader();
  ASSERT_TRUE(saver->Save(name, NewProject())) << saver->GetErrorText();
  const std::string previous = ReadFile(name);

  const auto changed = NewProject();
  FillEveryProperty(changed);
  {
    FailingWrites failing;
    EXPECT_FALSE(saver->Save(name, changed));
    EXPECT_EQ(failing.Calls, 2);
  }
  EXPECT_NE(saver->GetErrorText().find("project.rvpx"), std::string::npos) << saver->GetErrorText();
  EXPECT_NE(saver->GetErrorText().find("ошибка записи"), std::string::npos) << saver->GetErrorText();
  EXPECT_EQ(ReadFile(name), previous);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"project.rvpx"});

  // The next save works again and replaces the file whole.
  ASSERT_TRUE(saver->Save(name, changed)) << saver->GetErrorText();
  EXPECT_EQ(saver->GetErrorText(), "");
  EXPECT_EQ(ReadFile(name), SavedText(changed, folder));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"project.rvpx"});
}

TEST(ProjectFileSave, AMissingFolderAnswersFalse) {
  TempFolder folder;
  const auto saver = NewSaverLoader();
  EXPECT_FALSE(saver->Save(folder.File("missing/project.rvpx"), NewProject()));
  EXPECT_NE(saver->GetErrorText().find("missing"), std::string::npos) << saver->GetErrorText();
  EXPECT_TRUE(folder.List().empty());
}

TEST(ProjectFileSave, ANewFileGetsTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
  TempFolder folder;
  const std::string name = folder.File("project.rvpx");
  const auto saver = NewSaverLoader();
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(saver->Save(name, NewProject()));
  ::umask(mask);
  EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  std::filesystem::permissions(name, std::filesystem::perms(0600));
  ASSERT_TRUE(saver->Save(name, NewProject()));
  EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0600));
}

}  // namespace
