/*
 * Checks the library loader mainly through real files in the program's folder, along with
 * exception texts and array helpers. The loader's failures go to one replaceable fatal reporter,
 * so the fixture swaps in its own and turns each report into an exception that a test can catch
 * and compare. Tests that need a different reporter, or the one already installed, use plain TEST
 * instead. Whoever replaces the reporter must put the previous one back, because it is shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "Common.DLL.Loader.h"
#include "Common.Helper.Arrays.h"
#include "Common.Notifier.Classes.h"
#include "TestModuleApi.h"
#include "Unit_CommonExceptions.h"

using namespace common;

namespace {

// A type of its own, so EXPECT_THROW passes only when the reporter was called and not on some
// other standard exception.
struct TReported : std::exception {};

// Replaces the fatal reporter with one that records the text and gives control back by throwing.
class ReporterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FPrevious = SetFatalReporter([this](const std::string& caption, const std::string& text) {
      Caption = caption;
      Text = text;
      // Thrown after both strings are stored, so the test can still read them once the loader's
      // call has been unwound.
      throw TReported();
    });
  }
  // The installed lambda holds this, so it must be replaced before the fixture is destroyed.
  void TearDown() override { SetFatalReporter(FPrevious); }
  std::string Caption, Text;

 private:
  TFatalReporter FPrevious;
};

const char* kModule = "RvTestModule.so";

std::string inProgramFolder(const char* name) {
  std::string path = ProgramFolder();
  path.append("/").append(name);
  return path;
}

}  // namespace

TEST(Exceptions, ExactTexts) {
  EXPECT_STREQ(ECEInvalidValue("TSLAUSolver.GaussSolve: A[i][i] = 0").what(),
               "Величина TSLAUSolver.GaussSolve: A[i][i] = 0 задана некорректно");
  EXPECT_STREQ(ECEUnassignedValue("X").what(), "Величина X не задана");
  EXPECT_STREQ(ECEUnassignedObject("TPlate").what(), "Объект класса TPlate не определён");
  EXPECT_STREQ(ECEUnassignedInterface("IPlate").what(), "Интерфейс IPlate не определён");
  EXPECT_STREQ(ECFFWrongClass("TSoil").what(), "Неправильный класс - TSoil");
  EXPECT_STREQ(EArgumentOutOfRangeException().what(), "Argument out of range");
}

TEST(DLLLoader, ValidHandlesStartAt32) {
  for (uintptr_t h = 0; h < 32; ++h) EXPECT_FALSE(TDLLLoader::IsValid(h));
  EXPECT_TRUE(TDLLLoader::IsValid(32));
}

TEST_F(ReporterFixture, LoadsOurModuleFromTheProgramFolderAndCachesIt) {
  TDLLLoader loader;
  const uintptr_t h = loader.LoadLibrary(kModule);
  ASSERT_TRUE(TDLLLoader::IsValid(h));
  // The second load finds the existing record: same handle, and still one record.
  EXPECT_EQ(loader.LoadLibrary(kModule), h);
  EXPECT_EQ(loader.Recs().size(), 1u);
  EXPECT_TRUE(loader.IsLoaded(kModule));
  EXPECT_TRUE(loader.IsLoaded(h));
  // Names are matched with regard to case.
  EXPECT_FALSE(loader.IsLoaded("rvtestmodule.so"));
  EXPECT_NE(loader.LoadProc(kModule, "CreateTestObject"), nullptr);
  EXPECT_NE(loader.LoadProc(h, "CreateTestObject"), nullptr);
}

TEST_F(ReporterFixture, MissingLibraryAndExportReachTheReporter) {
  TDLLLoader loader;
  EXPECT_THROW(loader.LoadLibrary("NoSuchLibrary.so"), TReported);
  EXPECT_EQ(Text, "Библиотека NoSuchLibrary.so не найдена");
  // Nothing has loaded the module in this loader yet. LoadProc by name loads it first, so the
  // report is about the export and not the library.
  EXPECT_THROW(loader.LoadProc(kModule, "NoSuchExport"), TReported);
  EXPECT_EQ(Text, "Функция NoSuchExport в библиотеке RvTestModule.so отсутствует");
  // 4096 passes IsValid, being at least 32, but belongs to no loaded library. There is no name to
  // print, hence the two spaces in the expected text.
  EXPECT_THROW(loader.LoadProc(uintptr_t(4096), "NoSuchExport"), TReported);
  EXPECT_EQ(Text, "Функция NoSuchExport в библиотеке  отсутствует");

  const std::string damaged = inProgramFolder("RvDamaged.so");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(damaged) << "not a library";
  EXPECT_THROW(loader.LoadLibrary("RvDamaged.so"), TReported);
  EXPECT_EQ(Text, "Библиотека RvDamaged.so повреждена");
  std::remove(damaged.c_str());

  // From here a failure comes back as 0 or nullptr. A call to the reporter would throw and fail
  // the test.
  loader.SetIsShowExceptions(false);
  EXPECT_EQ(loader.LoadLibrary("NoSuchLibrary.so"), 0u);
  EXPECT_EQ(loader.LoadProc("NoSuchLibrary.so", "X"), nullptr);
  EXPECT_EQ(loader.LoadProc(kModule, "NoSuchExport"), nullptr);
  EXPECT_FALSE(loader.IsLoaded("NoSuchLibrary.so"));
}

// Without IsShowExceptions the loader ends nothing and reports nothing; it keeps the text of its latest failure
// for the caller, who may pass it on with ReportError and go on.
TEST_F(ReporterFixture, NonFatalModeKeepsTheLastErrorText) {
  TDLLLoader loader;
  loader.SetIsShowExceptions(false);
  EXPECT_EQ(loader.LoadLibrary("NoSuchLibrary.so"), 0u);
  EXPECT_EQ(loader.GetLastErrorText(), "Библиотека NoSuchLibrary.so не найдена");
  // The load inside LoadProc fails first, so the text kept names the library and not the function
  // X.
  EXPECT_EQ(loader.LoadProc("NoSuchLibrary.so", "X"), nullptr);
  EXPECT_EQ(loader.GetLastErrorText(), "Библиотека NoSuchLibrary.so не найдена");
  EXPECT_EQ(loader.LoadProc(kModule, "NoSuchExport"), nullptr);
  EXPECT_EQ(loader.GetLastErrorText(), "Функция NoSuchExport в библиотеке RvTestModule.so отсутствует");
  EXPECT_EQ(loader.LoadProc(uintptr_t(4096), "Y"), nullptr);
  EXPECT_EQ(loader.GetLastErrorText(), "Функция Y в библиотеке  отсутствует");

  const std::string damaged = inProgramFolder("RvDamaged2.so");
  std::ofstream(damaged) << "not a library";
  EXPECT_EQ(loader.LoadLibrary("RvDamaged2.so"), 0u);
  std::remove(damaged.c_str());
  EXPECT_EQ(loader.GetLastErrorText(), "Библиотека RvDamaged2.so повреждена");
  EXPECT_TRUE(Text.empty()) << "nothing reaches the reporter by itself";

  EXPECT_NE(loader.LoadProc(kModule, "CreateTestObject"), nullptr);
  EXPECT_EQ(loader.GetLastErrorText(), "") << "a success clears the text";

  // ReportError hands a text to the reporter and returns (this reporter throws to show it was called).
  EXPECT_THROW(ReportError("Библиотека X.so не найдена"), TReported);
  EXPECT_EQ(Text, "Библиотека X.so не найдена");
}

TEST(DLLLoader, ReportErrorLetsTheProcessGoOn) {
  std::string seen;
  // The lambda refers to the local variable seen, so the previous reporter goes back before this
  // test returns.
  const TFatalReporter previous = SetFatalReporter([&](const std::string&, const std::string& text) { seen = text; });
  ReportError("Функция F в библиотеке L.so отсутствует");
  SetFatalReporter(previous);
  EXPECT_EQ(seen, "Функция F в библиотеке L.so отсутствует");
}

TEST(DLLLoader, FatalPathEndsTheProcessWithNonZeroCode) {
  // The statement runs in a child process, which must exit with code 1 and print the text to
  // stderr. The fixture's throwing reporter would prevent that exit.
  EXPECT_EXIT(DLLLoader().LoadLibrary("NoSuchLibrary.so"), ::testing::ExitedWithCode(1),
              "Библиотека NoSuchLibrary.so не найдена");
}

TEST(DLLLoader, AbsolutePathIsTakenAsItIs) {
  TDLLLoader loader;
  const std::string path = inProgramFolder(kModule);
  EXPECT_TRUE(TDLLLoader::IsValid(loader.LoadLibrary(path)));
  EXPECT_TRUE(loader.IsLoaded(path));
}

TEST(TwoModules, ObjectFromOneModuleAnswersSecondInterfaceInAnother) {
  // The cast is unchecked: TCreateTestObject must match the signature the module exports.
  auto create = reinterpret_cast<test::TCreateTestObject>(DLLLoader().LoadProc(kModule, "CreateTestObject"));
  ASSERT_NE(create, nullptr);
  IPtr<IModelObject> obj = IPtr<IModelObject>::Adopt(create("Из модуля"));
  EXPECT_EQ(obj->GetFullCaption(), "Из модуля: Тестовый объект -1");
  auto counter = Supports<test::ITestCounter>(obj);
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Next(), 1);
  EXPECT_EQ(counter->Next(), 2);
  EXPECT_TRUE(SameObject(counter, obj));
  EXPECT_TRUE(Supports<INotifiableObject>(counter));
  // An interface the object lacks gives an empty pointer, not an exception.
  EXPECT_FALSE(Supports<IGeometricObject>(obj));

  // The module's object lives in a list of ours and reports through our notifier.
  auto notifier = Make<TNotifier>();
  IPtr<IModelObjectList> list = Make<TModelObjectList>(notifier);
  list->Add(obj);
  EXPECT_EQ(obj->GetID(), 1);
}

TEST(ArrayHelper, Operations) {
  std::vector<int> a;
  // The arguments are array, value and index. An index past the end, here 5 in an empty array,
  // appends.
  EXPECT_TRUE(TArrayHelper<int>::AddElemToArray(a, 1, 5));
  EXPECT_EQ(a, (std::vector<int>{1}));
  // -1 means append, but -2 is refused and leaves the array as it was, so 2 is absent from the
  // result below.
  EXPECT_FALSE(TArrayHelper<int>::AddElemToArray(a, 2, -2));
  EXPECT_TRUE(TArrayHelper<int>::AddElemToArray(a, 0, 0));
  EXPECT_TRUE(TArrayHelper<int>::AddElemToArray(a, 9, -1));
  EXPECT_EQ(a, (std::vector<int>{0, 1, 9}));
  // Source and target are the same vector, so growing it must not disturb the elements still being
  // copied.
  EXPECT_TRUE(TArrayHelper<int>::AddArrayToArray(a, a));
  EXPECT_EQ(a, (std::vector<int>{0, 1, 9, 0, 1, 9}));
  // Deleting is stricter than adding: with six elements the valid indexes are 0 to 5, and -1 does
  // not mean the last one.
  EXPECT_FALSE(TArrayHelper<int>::DeleteElem(a, 6));
  EXPECT_FALSE(TArrayHelper<int>::DeleteElem(a, -1));
  // Leaves {1, 9, 0, 1, 9}, which reversed gives the expected {9, 1, 0, 9, 1}.
  EXPECT_TRUE(TArrayHelper<int>::DeleteElem(a, 0));
  EXPECT_EQ(TArrayHelper<int>::GetReversedArray(a), (std::vector<int>{9, 1, 0, 9, 1}));
  EXPECT_TRUE(TArrayHelper<int>::GetReversedArray({}).empty());
}

TEST_F(ReporterFixture, FolderOfTheLibraryNameIsReportedAsNotFound) {
  // The path exists but is a directory, so a bare existence test would not be enough. It must be
  // reported as not found, not as damaged.
  const std::string folder = inProgramFolder("RvFolder.so");
  ::mkdir(folder.c_str(), 0700);
  TDLLLoader loader;
  EXPECT_THROW(loader.LoadLibrary("RvFolder.so"), TReported);
  ::rmdir(folder.c_str());
  EXPECT_EQ(Text, "Библиотека RvFolder.so не найдена");
}
