/*
 * Tests how a document keeps its file name: how the name splits, whom a change of name informs,
 * and when a save or open adopts a new one. TDocument replaces the real reading and writing with a
 * preset answer and notes the name it was given, while TDelegateSpy counts the calls it gets. The
 * last test works in a fresh temporary folder, since opening depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "Unit_KorvaneProject.h"

using namespace common;

namespace {

class TDelegateSpy : public TInterfacedObject, public virtual IApplicationDelegate {
 public:
  RV_INTERFACES(TInterfacedObject, IApplicationDelegate)
  void ProjectBecomeChanged() override { ++Changed; }
  void ProjectBecomeSaved() override { ++Saved; }
  int Changed = 0;
  int Saved = 0;
};

// A document whose save and open answer what the test asks.
class TDocument : public TKorvaneProject {
 public:
  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  bool Answer = true;
  // Noted before the answer is returned, so a test can tell a refused save from one that never
  // reached this hook.
  std::string LastFile;

 protected:
  bool DoSaveToFile(const std::string& FileName) override {
    LastFile = FileName;
    return Answer;
  }
  bool DoOpenFromFile(const std::string& FileName) override {
    LastFile = FileName;
    return Answer;
  }
};

}  // namespace

TEST(KorvaneProject, NewDocumentHasNoNameNoFolderNoDelegate) {
  auto doc = Make<TDocument>();
  EXPECT_FALSE(doc->HasName());
  EXPECT_EQ(doc->GetFullName(), "");
  EXPECT_EQ(doc->GetShortName(), "");
  EXPECT_EQ(doc->GetFullPath(), "");
  EXPECT_EQ(doc->GetTempDir(), "");
  doc->SetTempDir("/tmp/rv-1");
  EXPECT_EQ(doc->GetTempDir(), "/tmp/rv-1");
  doc->SetFullName("a.rvpx");  // no delegate: nothing to call
  EXPECT_TRUE(doc->HasName());
}

// The name splits at the last separator of either kind.
TEST(KorvaneProject, FullNameSplitsAtTheLastSlashOrBackslash) {
  struct Case {
    const char* full;
    const char* shortName;
    // Keeps its trailing separator, so path followed by shortName gives full again.
    const char* path;
  };
  const Case cases[] = {
      {"/home/user/Проекты/Дом.rvpx", "Дом.rvpx", "/home/user/Проекты/"},
      {"C:\\Projects\\House.rvpx", "House.rvpx", "C:\\Projects\\"},
      {"House.rvpx", "House.rvpx", ""},
      {"dir/sub\\file.rvpx", "file.rvpx", "dir/sub\\"},
      {"dir\\sub/file.rvpx", "file.rvpx", "dir\\sub/"},
      {"folder/", "", "folder/"},
      {"", "", ""},
  };
  // One document serves all cases, so each name must fully replace the last; the final empty one
  // must turn HasName back to false.
  auto doc = Make<TDocument>();
  for (const Case& c : cases) {
    doc->SetFullName(c.full);
    EXPECT_EQ(doc->GetFullName(), c.full);
    EXPECT_EQ(doc->GetShortName(), c.shortName) << c.full;
    EXPECT_EQ(doc->GetFullPath(), c.path) << c.full;
    EXPECT_EQ(doc->HasName(), *c.full != '\0');
  }
}

TEST(KorvaneProject, SettingTheNameTellsTheDelegateOnce) {
  auto doc = Make<TDocument>();
  auto spy = Make<TDelegateSpy>();
  doc->SetDelegate(spy);
  doc->SetFullName("/p/a.rvpx");
  EXPECT_EQ(spy->Saved, 1);
  // Setting a name counts as a save for the delegate, not as a change.
  EXPECT_EQ(spy->Changed, 0);
  doc->SetDelegate(nullptr);
  doc->SetFullName("/p/b.rvpx");
  EXPECT_EQ(spy->Saved, 1);
}

TEST(KorvaneProject, NameFollowsOnlyASuccessfulSaveOrOpenOfAnExistingFile) {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/rvkpXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string existing = std::string(folder) + "/present.rvpx";
  // The unnamed stream closes at the end of this statement, so the file is on disk before the
  // first open.
  std::ofstream(existing) << "x";
  const std::string missing = std::string(folder) + "/absent.rvpx";

  auto doc = Make<TDocument>();
  doc->SetFullName("/old/name.rvpx");

  doc->Answer = false;
  EXPECT_FALSE(doc->SaveToFile(missing));
  EXPECT_EQ(doc->LastFile, missing);
  EXPECT_EQ(doc->GetFullName(), "/old/name.rvpx");
  EXPECT_FALSE(doc->OpenFromFile(existing));
  EXPECT_EQ(doc->GetFullName(), "/old/name.rvpx");

  doc->Answer = true;
  // The result is still true: it reports the answer of DoOpenFromFile, not whether the name was
  // adopted.
  EXPECT_TRUE(doc->OpenFromFile(missing));
  EXPECT_EQ(doc->GetFullName(), "/old/name.rvpx") << "an open of a name that is no file keeps the old name";
  EXPECT_TRUE(doc->OpenFromFile(folder));
  EXPECT_EQ(doc->GetFullName(), "/old/name.rvpx") << "a folder is no file";
  EXPECT_TRUE(doc->OpenFromFile(existing));
  EXPECT_EQ(doc->GetFullName(), existing);
  EXPECT_EQ(doc->GetShortName(), "present.rvpx");
  // Unlike an open, a save needs no existing file: this DoSaveToFile writes nothing, so
  // absent.rvpx is still absent when its name is adopted.
  EXPECT_TRUE(doc->SaveToFile(missing));
  EXPECT_EQ(doc->GetFullName(), missing);
  EXPECT_EQ(doc->GetFullPath(), std::string(folder) + "/");

  // The file has to go first, because rmdir removes an empty folder only.
  std::remove(existing.c_str());
  ::rmdir(folder);
}
