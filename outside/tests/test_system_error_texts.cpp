// The system's reason for a failed save or open is told in the program's language, not in the C library's
// English.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "Common.SystemError.h"
#include "ProjectFixture.h"
#include "RuvoltSaverLoader.File.h"
#include "TestFiles.h"

using namespace outside;
using namespace outside::test;

namespace {

bool hasLatinLetter(const std::string& Text) {
  for (char c : Text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// The text in the last parentheses of a message: the system's reason.
std::string reasonOf(const std::string& Message) {
  const size_t open = Message.rfind('('), close = Message.rfind(')');
  return open == std::string::npos || close < open ? std::string() : Message.substr(open + 1, close - open - 1);
}

TEST(SystemErrorTexts, SaveAndOpenFailuresGiveTheSystemReasonInRussian) {
  TempFolder folder;
  const auto saver = NewSaverLoader();
  // A full disk.
  SetWriteFuncForTests([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(saver->Save(folder.File("project.rvpx"), NewProject()));
  SetWriteFuncForTests(nullptr);
  EXPECT_EQ(reasonOf(saver->GetErrorText()), "на устройстве не осталось места") << saver->GetErrorText();

  // A file that is not there.
  const auto project = NewProject();
  EXPECT_FALSE(saver->Load(folder.File("missing.rvpx"), project));
  const std::string reason = reasonOf(saver->GetErrorText());
  EXPECT_FALSE(reason.empty()) << saver->GetErrorText();
  EXPECT_FALSE(hasLatinLetter(reason)) << saver->GetErrorText();

  // Every errno value a file operation can give has a Russian text.
  for (int e = 1; e < 134; ++e) EXPECT_FALSE(hasLatinLetter(common::SystemErrorText(e))) << e;
}

}  // namespace
