// A failed save never costs the previous file: a write error halfway leaves it as it was and no temporary file
// behind; a save into a missing folder answers False.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>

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

// A project file reached through links (relative, then absolute) is replaced where it lies; the links stay.
TEST(ProjectFileSave, SavingThroughALinkReplacesTheFileItLeadsTo) {
  namespace fs = std::filesystem;
  TempFolder folder;
  fs::create_directory(folder.File("real"));
  const std::string real = folder.File("real/project.rvpx");
  const auto saver = NewSaverLoader();
  ASSERT_TRUE(saver->Save(real, NewProject())) << saver->GetErrorText();
  fs::create_symlink("real/project.rvpx", folder.File("near.rvpx"));
  fs::create_symlink(folder.File("near.rvpx"), folder.File("far.rvpx"));
  const auto changed = NewProject();
  FillEveryProperty(changed);
  for (const char* link : {"near.rvpx", "far.rvpx"}) {
    ASSERT_TRUE(saver->Save(folder.File(link), changed)) << saver->GetErrorText();
    EXPECT_TRUE(fs::is_symlink(folder.File(link))) << link;
    EXPECT_EQ(ReadFile(real), SavedText(changed, folder)) << link;
    fs::remove(folder.File("snapshot.rvpx"));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"far.rvpx", "near.rvpx", "real"})) << link;
    ASSERT_TRUE(saver->Save(real, NewProject()));
  }
  // A link to a file not made yet makes it.
  fs::create_symlink("real/new.rvpx", folder.File("new.rvpx"));
  ASSERT_TRUE(saver->Save(folder.File("new.rvpx"), changed)) << saver->GetErrorText();
  EXPECT_TRUE(fs::is_symlink(folder.File("new.rvpx")));
  EXPECT_TRUE(fs::is_regular_file(folder.File("real/new.rvpx")));
}

// A read-only project file is not replaced, though its folder is writable: the save answers False with the
// reason and the file keeps its content.
TEST(ProjectFileSave, AReadOnlyProjectFileIsNotReplaced) {
  TempFolder folder;
  const std::string name = folder.File("project.rvpx");
  const auto saver = NewSaverLoader();
  ASSERT_TRUE(saver->Save(name, NewProject()));
  const std::string previous = ReadFile(name);
  std::filesystem::permissions(name, std::filesystem::perms(0444));
  const auto changed = NewProject();
  FillEveryProperty(changed);
  EXPECT_FALSE(saver->Save(name, changed));
  EXPECT_EQ(saver->GetErrorText(),
            "Не удалось сохранить проект в файл «" + name + "»: файл защищён от записи.");
  EXPECT_EQ(ReadFile(name), previous);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"project.rvpx"});
}

// A named pipe given as a project is refused at once, never waited on. Should the open block, the test
// writes to the pipe itself after a generous while, so that it fails instead of hanging.
TEST(ProjectFileOpen, OpeningAFifoAsAProjectIsRefusedWithoutHanging) {
  TempFolder folder;
  const std::string name = folder.File("pipe.rvpx");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const auto loader = NewSaverLoader();
  auto loading = std::async(std::launch::async, [&] { return loader->Load(name, NewProject()); });
  if (loading.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << "opening a named pipe waited";
  }
  EXPECT_FALSE(loading.get());
  EXPECT_NE(loader->GetErrorText().find("это не обычный файл"), std::string::npos) << loader->GetErrorText();
}

// Sets the modification time of a file Hours back from now.
void makeOlder(const std::string& FileName, int Hours) {
  std::filesystem::last_write_time(FileName,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(Hours));
}

// The temporary file of a save killed before its rename goes at the next successful save of the same file; a
// young one (another instance's save in progress) stays, and so do the user's files that only look alike.
TEST(ProjectFileSave, LeftoverCleanUpDeletesOnlyOldTemporaryFilesOfItsOwn) {
  TempFolder folder;
  const std::string name = folder.File("project.rvpx");
  for (const char* other : {".project.rvpx.ruvolt-save.a1B2c3", ".project.rvpx.ruvolt-save.Zz9Yy8",
                            ".project.rvpx.ruvolt-save.Q1w2E3", ".project.rvpx.backup", ".project.rvpx.a1B2c3",
                            ".project.rvpx.tmp", ".other.rvpx.ruvolt-save.a1B2c3", ".project.rvpx.ruvolt-save.a1-2c3"})
    WriteFile(folder.File(other), "<half");
  for (const char* old : {".project.rvpx.ruvolt-save.a1B2c3", ".project.rvpx.ruvolt-save.Zz9Yy8", ".project.rvpx.backup",
                          ".project.rvpx.a1B2c3", ".other.rvpx.ruvolt-save.a1B2c3", ".project.rvpx.ruvolt-save.a1-2c3"})
    makeOlder(folder.File(old), 2);
  const auto saver = NewSaverLoader();
  ASSERT_TRUE(saver->Save(name, NewProject())) << saver->GetErrorText();
  EXPECT_EQ(folder.List(),
            (std::vector<std::string>{".other.rvpx.ruvolt-save.a1B2c3", ".project.rvpx.a1B2c3", ".project.rvpx.backup",
                                      ".project.rvpx.ruvolt-save.Q1w2E3", ".project.rvpx.ruvolt-save.a1-2c3",
                                      ".project.rvpx.tmp", "project.rvpx"}));
}

}  // namespace
