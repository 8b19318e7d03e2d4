// Save and open: every property comes back (doubles bit for bit, shared vertices shared), a second save gives the
// same bytes, also under a C locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>

#include "ProjectFixture.h"
#include "TestFiles.h"

using namespace outside::test;

namespace {

void roundTrip(const TempFolder& Folder) {
  const auto original = NewProject();
  FillEveryProperty(original);
  const auto saver = NewSaverLoader();
  const std::string first = Folder.File("first.rvpx");
  ASSERT_TRUE(saver->Save(first, original)) << saver->GetErrorText();
  EXPECT_EQ(saver->GetErrorText(), "");

  const auto loaded = NewProject();
  ASSERT_TRUE(saver->Load(first, loaded)) << saver->GetErrorText();
  ExpectSameProject(original, loaded);

  const std::string second = Folder.File("second.rvpx");
  ASSERT_TRUE(saver->Save(second, loaded)) << saver->GetErrorText();
  EXPECT_EQ(ReadFile(first), ReadFile(second));
}

TEST(ProjectFileRoundTrip, EveryPropertyComesBackAndSavesToTheSameBytes) {
  TempFolder folder;
  roundTrip(folder);
}

// Qt sets the C locale from the user's; with a Russian one, printf and strtod use a decimal comma.
TEST(ProjectFileRoundTrip, UnderARussianCLocale) {
  TempFolder folder;
  const std::string before = SavedText([] {
    auto p = NewProject();
    FillEveryProperty(p);
    return p;
  }(), folder);
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
    GTEST_SKIP() << "the locale ru_RU.UTF-8 is missing (scripts/install-deps.sh generates it)";
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  roundTrip(folder);
  auto p = NewProject();
  FillEveryProperty(p);
  const std::string under = SavedText(p, folder);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(before, under);
}

TEST(ProjectFileRoundTrip, AnEmptyProjectLoadsOverAFullOne) {
  TempFolder folder;
  const auto empty = NewProject();
  const std::string emptyText = SavedText(empty, folder);
  WriteFile(folder.File("empty.rvpx"), emptyText);
  const auto full = NewProject();
  FillEveryProperty(full);
  const auto loader = NewSaverLoader();
  ASSERT_TRUE(loader->Load(folder.File("empty.rvpx"), full)) << loader->GetErrorText();
  ExpectSameProject(empty, full);
}

}  // namespace
