// The program's loader on a program folder of test modules, and the painter and scene factories over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common.DLL.Loader.h"
#include "SedimarkGraphics.Lib.h"
#include "TestSupport.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "ShellTestSupport.h"
#include "RuvoltCore.Project.h"

namespace fs = std::filesystem;

namespace app {
namespace {

class DllLoaderTest : public ::testing::Test {
 protected:
  fs::path Folder;
  std::vector<std::string> LogLines;
  test::TBoxesGuard Boxes;
  common::TFatalReporter PreviousReporter;

  void SetUp() override {
    TDllLoader::Destroy();
    Folder = fs::temp_directory_path() /
             ("rv_loader_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    ::setenv("RV_LOADER_TEST_LOG", (Folder / "events.txt").c_str(), 1);
    TDllLoader::SetLibraryFolder(Folder.string());
    TDllLoader::SetLogProc([this](const std::string& Line) { LogLines.push_back(Line); });
    // A box or a fatal end would be a fault here: the reporter makes it fail the test.
    PreviousReporter = common::SetFatalReporter([](const std::string&, const std::string& Text) {
      throw std::runtime_error("reported: " + Text);
    });
  }
  void TearDown() override {
    TDllLoader::Destroy();
    TDllLoader::SetLibraryFolder("");
    TDllLoader::SetLogProc({});
    common::SetFatalReporter(PreviousReporter);
    ::unsetenv("RV_LOADER_TEST_LOG");
    fs::remove_all(Folder);
    EXPECT_TRUE(Boxes.Shown.empty());
  }
  // Puts test module 1 or 2 into the program folder under the file name Name.
  void Install(int Module, const std::string& Name) {
    fs::copy_file(fs::path(RV_TEST_MODULES_DIR) / ("LoaderTestModule" + std::to_string(Module) + ".so"),
                  Folder / Name, fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> Events() {
    std::vector<std::string> lines;
    std::ifstream in(Folder / "events.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static int Answer(void* Proc) { return reinterpret_cast<int (*)()>(Proc)(); }
};

TEST_F(DllLoaderTest, WindowsNamesMapToSharedObjects) {
  const std::pair<const char*, const char*> cases[] = {
      {"Grunta.dll", "Grunta.so"}, {"RuvoltCore.dll", "RuvoltCore.so"}, {"A.so", "A.so"}, {".dll", ".dll"}};
  for (const auto& [name, file] : cases) EXPECT_EQ(LibFileName(name), file) << name;
}

TEST_F(DllLoaderTest, TwoBindingsLoadALibraryOnce) {
  Install(1, "A.so");
  void* first = TDllLoader::GetInstance().GetFuncAddr("A.dll", "Answer");
  void* second = TDllLoader::GetInstance().GetFuncAddr("A.dll", "CreateThrowing");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Answer(first), 1);
  EXPECT_EQ(Answer(TDllLoader::GetInstance().GetFuncAddr("A.dll", "Answer")), 1);
  EXPECT_EQ(Events(), std::vector<std::string>{"load LoaderTestModule1"});
  EXPECT_TRUE(LogLines.empty());
}

TEST_F(DllLoaderTest, AFailedLoadIsTriedAgain) {
  EXPECT_EQ(TDllLoader::GetInstance().GetFuncAddr("B.dll", "Answer"), nullptr);
  EXPECT_EQ(LogLines.size(), 1u);
  Install(2, "B.so");
  void* proc = TDllLoader::GetInstance().GetFuncAddr("B.dll", "Answer");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(Answer(proc), 2);
  EXPECT_EQ(LogLines.size(), 1u);
}

TEST_F(DllLoaderTest, LibrariesUnloadInReverseOrder) {
  Install(1, "A.so");
  Install(2, "B.so");
  ASSERT_NE(TDllLoader::GetInstance().GetFuncAddr("A.dll", "Answer"), nullptr);
  ASSERT_NE(TDllLoader::GetInstance().GetFuncAddr("B.dll", "Answer"), nullptr);
  TDllLoader::Destroy();
  EXPECT_EQ(Events(), (std::vector<std::string>{"load LoaderTestModule1", "load LoaderTestModule2",
                                                "unload LoaderTestModule2", "unload LoaderTestModule1"}));
  // A later request starts afresh.
  ASSERT_NE(TDllLoader::GetInstance().GetFuncAddr("A.dll", "Answer"), nullptr);
  EXPECT_EQ(Events().back(), "load LoaderTestModule1");
}

TEST_F(DllLoaderTest, AMissingExportOrAThrowingFactoryGivesNothingAndOneLogLine) {
  Install(1, "A.so");
  EXPECT_EQ(TDllLoader::GetInstance().GetFuncAddr("A.dll", "NoSuchExport"), nullptr);
  ASSERT_EQ(LogLines.size(), 1u);
  EXPECT_NE(LogLines[0].find("NoSuchExport"), std::string::npos) << LogLines[0];
  LogLines.clear();
  EXPECT_FALSE(BindOut<common::IInterface>("A.dll", "CreateThrowing"));
  ASSERT_EQ(LogLines.size(), 1u);
  EXPECT_NE(LogLines[0].find("фабрика не смогла"), std::string::npos) << LogLines[0];
  LogLines.clear();
  EXPECT_FALSE(BindOut<common::IInterface>("Missing.dll", "CreateThrowing"));
  EXPECT_EQ(LogLines.size(), 1u);
}

// The factories over the program's own folder, where the built libraries are.
class CreatorsTest : public ::testing::Test {
 protected:
  test::TBoxesGuard Boxes;
  void TearDown() override { EXPECT_TRUE(Boxes.Shown.empty()); }
};

TEST_F(CreatorsTest, SettlementPainterDrawsNoLogoAndUnknownKindGivesNothing) {
  auto painter = Supports<painters::ISedimarkPainter>(TPainterCreator::CreatePainter(ptSetPainter));
  ASSERT_TRUE(painter);
  EXPECT_FALSE(painter->GetSettings()->GetIsDrawLogo());
  EXPECT_FALSE(TPainterCreator::CreatePainter(ptUnknownPainter));
  // Each holder gets a painter of its own.
  auto plan1 = TPainterCreator::CreatePainter(ptPlatePainter);
  auto plan2 = TPainterCreator::CreatePainter(ptPlatePainter);
  ASSERT_TRUE(plan1 && plan2);
  EXPECT_NE(plan1.get(), plan2.get());
  EXPECT_TRUE(TSceneCreator::CreateField2DScene());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

class DXFImportTest : public ::testing::Test {
 protected:
  test::TDataHomeGuard DataHome;
  test::TBoxesGuard Boxes;
  TMessager Messager{"Ruvolt Pro 1.0"};
  TProjectContainer Projects;
  common::IPtr<core::IAuxGeometryCollection> Groups;
  void SetUp() override {
    auto project = common::Make<core::TProject>();
    project->SetTempDir(DataHome.Path() + "/");
    Projects.SetProject(project);
    Groups = project->GetAuxData()->GetGeometryCollection();
  }
  void Choose(const std::string& FileName) { Boxes.Boxes->FileAnswers.push_back({true, FileName, 1}); }
};

TEST_F(DXFImportTest, CancelChangesNothing) {
  TDXFLoader::LoadDXF(&Projects, Messager);
  EXPECT_EQ(Groups->GetGroupCount(), 0);
  EXPECT_TRUE(Boxes.Shown.empty());
  ASSERT_EQ(Boxes.Boxes->AskedFiles.size(), 1u);
  EXPECT_EQ(Boxes.Boxes->AskedFiles[0].Filter, "Векторный формат (*.dxf)");
  TDXFLoader::LoadDXF(nullptr, Messager);  // without a project nothing is asked
  EXPECT_EQ(Boxes.Boxes->AskedFiles.size(), 1u);
}

TEST_F(DXFImportTest, ADrawingAddsAnUnderlayGroup) {
  Choose(std::string(RV_DXF_TEST_DATA_DIR) + "/drawing_r12.dxf");
  TDXFLoader::LoadDXF(&Projects, Messager);
  EXPECT_EQ(Groups->GetGroupCount(), 1);
  // The drawing names no unit: the question, answered with its first button, millimetres, and nothing else.
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text.rfind("Чертёж «drawing_r12.dxf» не указывает единицы длины.", 0), 0u);
}

// A site plan in metres without $INSUNITS was read in millimetres without a word and landed at a thousandth of
// its size. The window asks: millimetres, metres, or nothing imported and nothing said.
TEST_F(DXFImportTest, DrawingWithoutUnitsWasReadInMillimetresWithoutAWord) {
  const auto firstX = [&] {
    const auto group = Groups->GetItem(Groups->GetCount() - 1);
    return group->GetItem(1)->GetPoints()->GetItem(0)->GetX();  // the piles layer's POINT
  };
  const std::string drawing = std::string(RV_DXF_TEST_DATA_DIR) + "/drawing_r12.dxf";
  Choose(drawing);
  Boxes.Boxes->Answers.push_back(mbYes);
  TDXFLoader::LoadDXF(&Projects, Messager);
  ASSERT_EQ(Groups->GetCount(), 1);
  const double inMillimetres = firstX();
  Choose(drawing);
  Boxes.Boxes->Answers.push_back(mbNo);
  TDXFLoader::LoadDXF(&Projects, Messager);
  ASSERT_EQ(Groups->GetCount(), 2);
  EXPECT_NE(inMillimetres, 0);
  EXPECT_DOUBLE_EQ(firstX(), inMillimetres * 1000);
  ASSERT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[1].DlgType, mtConfirmation);
  EXPECT_TRUE(Boxes.Shown[1].Buttons.Contains(mbCancel));

  Boxes.Shown.clear();
  Choose(drawing);
  Boxes.Boxes->Answers.push_back(mbCancel);
  TDXFLoader::LoadDXF(&Projects, Messager);
  EXPECT_EQ(Groups->GetCount(), 2);
  EXPECT_EQ(Boxes.Shown.size(), 1u);  // the question alone: no error follows a cancel
}

// A drawing whose $INSUNITS holds a code the import does not know was said to name no unit: the question names
// the code, and the answer scales the drawing as for one without units.
TEST_F(DXFImportTest, AnUnknownUnitCodeIsNamedInTheQuestion) {
  const std::string drawing = DataHome.Path() + "/microns.dxf";
  std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n13\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nPOINT\n"
                            "8\n0\n10\n1000\n20\n-2000\n30\n0\n0\nENDSEC\n0\nEOF\n";
  Choose(drawing);
  Boxes.Boxes->Answers.push_back(mbNo);
  TDXFLoader::LoadDXF(&Projects, Messager);
  ASSERT_EQ(Groups->GetCount(), 1);
  EXPECT_EQ(Groups->GetItem(0)->GetItem(0)->GetPoints()->GetItem(0)->GetX(), 1000.0);  // read in metres
  ASSERT_GE(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text,
            "Чертёж «microns.dxf» задаёт единицы длины кодом $INSUNITS «13» (микроны), которого импорт не знает.\n"
            "Он начерчен в миллиметрах?\n\nДа — в миллиметрах (как чертежи зданий), Нет — в метрах (как планы "
            "участков), Отмена — не импортировать.");
}

TEST_F(DXFImportTest, ADamagedDrawingShowsTheReason) {
  const std::string damaged = DataHome.Path() + "/damaged.dxf";
  std::ofstream(damaged) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
  Choose(damaged);
  TDXFLoader::LoadDXF(&Projects, Messager);
  EXPECT_EQ(Groups->GetGroupCount(), 0);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  const std::string prefix = "Ошибка импорта чертежа DXF\n";
  EXPECT_EQ(Boxes.Shown[0].Text.rfind(prefix, 0), 0u) << Boxes.Shown[0].Text;
  EXPECT_GT(Boxes.Shown[0].Text.size(), prefix.size());
}

// The import's dialog filter does not stop a typed name: another project named there must be refused, the
// model and the project's own name kept, so that the next save cannot write that project over the user's file.
TEST_F(DXFImportTest, ImportOfAnotherFileIsRefusedAndKeepsTheModel) {
  const auto project = Projects.GetProject();
  project->GetModel()->GetGeology()->GetBoreholes()->AddNew(1.5, 2.5);
  project->SetFullName(DataHome.Path() + "/mine.rvpx");
  auto other = common::Make<core::TProject>();
  other->SetTempDir(DataHome.Path() + "/");
  other->GetModel()->GetGeology()->GetBoreholes()->AddNew(7, 8);
  other->GetModel()->GetGeology()->GetBoreholes()->AddNew(9, 10);
  const std::string otherName = DataHome.Path() + "/other.rvpx";
  ASSERT_TRUE(other->SaveToFile(otherName));
  for (const std::string& name : {otherName, DataHome.Path() + "/notes.txt"}) {
    std::ofstream(DataHome.Path() + "/notes.txt") << "text";
    Boxes.Shown.clear();
    Choose(name);
    TDXFLoader::LoadDXF(&Projects, Messager);
    ASSERT_EQ(Boxes.Shown.size(), 1u) << name;
    EXPECT_EQ(Boxes.Shown[0].Text,
              "Ошибка импорта чертежа DXF\nИмпортировать можно только чертёж DXF (*.dxf): «" + name + "».");
    EXPECT_EQ(project->GetModel()->GetGeology()->GetBoreholes()->GetCount(), 1) << name;
    EXPECT_EQ(project->GetModel()->GetGeology()->GetBoreholes()->GetItem(0)->GetPosition()->GetX(), 1.5);
    EXPECT_EQ(project->GetFullName(), DataHome.Path() + "/mine.rvpx");
    EXPECT_EQ(Groups->GetGroupCount(), 0);
  }
  // A drawing whose extension is in capitals is still a drawing.
  const std::string upper = DataHome.Path() + "/PLAN.DXF";
  std::filesystem::copy_file(std::string(RV_DXF_TEST_DATA_DIR) + "/drawing_r12.dxf", upper);
  Boxes.Shown.clear();
  Choose(upper);
  TDXFLoader::LoadDXF(&Projects, Messager);
  EXPECT_EQ(Boxes.Shown.size(), 1u);  // the unit question alone
  EXPECT_EQ(Groups->GetGroupCount(), 1);
}

}  // namespace
}  // namespace app
