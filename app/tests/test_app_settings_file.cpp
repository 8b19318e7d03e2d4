// The application settings file over the real editor module and model scene.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "Unit_CommonExceptions.h"
#include "Unit_KorvaneApplication.h"
#include "Unit_ModelScene.h"
#include "Unit_PlateApplication.h"
#include "uAppSettings.h"

using namespace app;
using common::IPtr;
using common::Make;

namespace {

// Real model scene whose Repaint only counts, so a test can check how often a repaint was
// requested without drawing anything.
class TCountingScene : public scenes::TModelScene {
 public:
  int32_t Repaints = 0;
  void Repaint() override { ++Repaints; }
};

struct TGrid {
  double x0, y0, dx, dy;
};

// Home is declared first, so it is set up before Paths and the editor and is destroyed after them.
// Editor, scene and data view live as long as the test, while settings controllers are made anew
// for each operation.
class AppSettingsFile : public ::testing::Test {
 protected:
  test::TDataHomeGuard Home;
  TPathProvider Paths{"Ruvolt Pro"};
  TEditorModuleController Editor;
  IPtr<TCountingScene> Scene = Make<TCountingScene>();
  IPtr<TDataViewSettings> DataView = Make<TDataViewSettings>();
  bool CheckUpdates = false;

  // Each call builds a fresh controller, so a value saved by one and loaded by the next can only
  // have travelled through the file. Passing false leaves out the editor or the scene.
  TAppSettingsController controller(bool WithEditor = true, bool WithScene = true) {
    TAppSettingsController c(&Paths, WithEditor ? &Editor : nullptr, WithScene ? Scene : IPtr<TCountingScene>(),
                             DataView);
    // The controller gets a pointer to the fixture's flag, so loading changes CheckUpdates here
    // directly.
    c.SetCheckUpdates(&CheckUpdates);
    return c;
  }
  IPtr<editor::IGridSettings> grid() { return Editor.GetEditor()->GetEditorSettings()->GetGridderSettings(); }
  TGrid gridParams() {
    TGrid g{};
    grid()->GetGridParams(g.x0, g.y0, g.dx, g.dy);
    return g;
  }
  // Gives an empty string when the file does not exist, because nothing can be read from an
  // unopened stream.
  std::string fileText() {
    std::ifstream in(Paths.GetFullPathSettingsDir() + "PlateAppSettings.ini");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeFile(const std::string& Text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it.
    std::ofstream(Paths.GetFullPathSettingsDir() + "PlateAppSettings.ini") << Text;
  }
};

TEST_F(AppSettingsFile, FirstStartGivesTheDefaults) {
  // The values set here differ from the defaults, so the checks below show which ones loading
  // resets without a file: grid origin and step, weight type and update flag. The adaptive mode
  // and the hidden caption keep their state.
  grid()->SetGridParams(5, 6, 7, 8);
  const bool adaptive = grid()->GetIsAdaptive();
  Scene->GetSettings()->SetObjectCaptionVisible(scenes::moPlate, false);
  DataView->SetWeightDataType(wdtWeight);
  controller().LoadFromFile();
  const TGrid g = gridParams();
  EXPECT_EQ(g.x0, 0);
  EXPECT_EQ(g.y0, 0);
  EXPECT_EQ(g.dx, 1.0);
  EXPECT_EQ(g.dy, 1.0);
  EXPECT_EQ(grid()->GetIsAdaptive(), adaptive);
  EXPECT_FALSE(Scene->GetSettings()->GetObjectCaptionVisible(scenes::moPlate));
  EXPECT_EQ(DataView->GetWeightDataType(), wdtDencity);
  EXPECT_TRUE(CheckUpdates);
}

TEST_F(AppSettingsFile, RoundTripUnderBothSeparatorsAndHiddenKindShowsAgain) {
  for (const char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    // The format settings are shared by the whole process, so a copy is kept and put back at the
    // end of each pass.
    const common::TFormatSettings saved = common::FormatSettings();
    common::FormatSettings().DecimalSeparator = sep;
    grid()->SetIsAdaptive(false);
    // The first number needs 17 significant digits. It is compared exactly after loading, so
    // writing fewer digits would fail the test.
    grid()->SetGridParams(-12.345678901234567, 0.1, 2.5, 1e-3);
    const auto settings = Scene->GetSettings();
    settings->SetObjectVisible(scenes::moBoreHole, false);
    settings->SetObjectCaptionVisible(scenes::moBoreHole, false);
    DataView->SetWeightDataType(wdtWeight);
    CheckUpdates = false;
    controller().SaveToFile();
    const std::string text = fileText();
    EXPECT_NE(text.find("moBoreHole=0"), std::string::npos);
    // The step 2.5 must appear as "2.5" in the first pass and as "2,5" in the second.
    EXPECT_NE(text.find(std::string("2") + sep + "5"), std::string::npos);
    EXPECT_NE(text.find("WeightData=1"), std::string::npos);
    EXPECT_NE(text.find("CheckUpdates=0"), std::string::npos);

    // Everything is changed to other values before loading, so a match afterwards proves that the
    // file supplied it.
    grid()->SetIsAdaptive(true);
    grid()->SetGridParams(0, 0, 1, 1);
    settings->SetDefault();
    DataView->SetWeightDataType(wdtDencity);
    CheckUpdates = true;
    controller().LoadFromFile();
    const TGrid g = gridParams();
    EXPECT_EQ(g.x0, -12.345678901234567);
    EXPECT_EQ(g.y0, 0.1);
    EXPECT_EQ(g.dx, 2.5);
    EXPECT_EQ(g.dy, 1e-3);
    EXPECT_FALSE(grid()->GetIsAdaptive());
    // The two flags of one kind behave differently: the hidden caption comes back hidden, while
    // the object is visible although it was hidden when saved.
    EXPECT_TRUE(settings->GetObjectVisible(scenes::moBoreHole));
    EXPECT_FALSE(settings->GetObjectCaptionVisible(scenes::moBoreHole));
    EXPECT_EQ(DataView->GetWeightDataType(), wdtWeight);
    EXPECT_FALSE(CheckUpdates);
    common::FormatSettings() = saved;
  }
}

TEST_F(AppSettingsFile, DamagedValuesGiveTheirDefaults) {
  struct TCase {
    const char* Text;
    TGrid Grid;
    TWeightDataType Weight;
  };
  // Each bad value is replaced on its own and good neighbours survive. In the first case "abc"
  // gives 0, Y0=2 is kept, steps 0 and -3 become 1 because a step must be positive, and weight
  // type 7 is out of range. In the second, nan, inf and the overflowing 1e999 fall back while dY=4
  // stays. In the third, the leading garbage does not stop [DataView] from being read.
  const TCase cases[] = {
      {"[Grid]\nX0=abc\nY0=2\ndX=0\ndY=-3\n[DataView]\nWeightData=7\n", {0, 2, 1.0, 1.0}, wdtDencity},
      {"[Grid]\nX0=nan\nY0=1e999\ndX=inf\ndY=4\n[DataView]\nWeightData=-1\n", {0, 0, 1.0, 4}, wdtDencity},
      {"\x01\x02 garbage without sections\n[DataView]\nWeightData=1", {0, 0, 1.0, 1.0}, wdtWeight},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    writeFile(c.Text);
    DataView->SetWeightDataType(wdtWeight);
    controller().LoadFromFile();
    const TGrid g = gridParams();
    EXPECT_EQ(g.x0, c.Grid.x0);
    EXPECT_EQ(g.y0, c.Grid.y0);
    EXPECT_EQ(g.dx, c.Grid.dx);
    EXPECT_EQ(g.dy, c.Grid.dy);
    EXPECT_EQ(DataView->GetWeightDataType(), c.Weight);
  }
}

TEST_F(AppSettingsFile, MissingEditorOrSceneSkipsItsSection) {
  controller(false, true).SaveToFile();
  EXPECT_EQ(fileText().find("[Grid]"), std::string::npos);
  EXPECT_NE(fileText().find("moSubstrateCaption=1"), std::string::npos);
  // Removed so that the next checks see only what the controller without a scene writes.
  std::filesystem::remove(Paths.GetFullPathSettingsDir() + "PlateAppSettings.ini");
  controller(true, false).SaveToFile();
  EXPECT_NE(fileText().find("dX="), std::string::npos);
  EXPECT_EQ(fileText().find("[ModelScene]"), std::string::npos);
  TAppSettingsController(nullptr, &Editor, Scene, DataView).SaveToFile();  // no folder: nothing happens
}

// The write is made to fail by a file size limit of a few bytes (works for root too).
TEST_F(AppSettingsFile, FailedWriteRaisesAndKeepsTheOldFile) {
  writeFile("[DataView]\nWeightData=1\n");
  // These 24 bytes are the reference for the last check: a failed save must not truncate or partly
  // overwrite them.
  const std::string before = fileText();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write returns an error that the program can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
  // restored without special rights.
  tiny.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // Stays empty if nothing is thrown, so a missing exception also fails the search for the message
  // text.
  std::string message;
  try {
    controller().SaveToFile();
  } catch (const common::Exception& e) {
    message = e.Message();
  }
  // Limit and signal handler are restored before the checks, since both apply to the whole
  // process, including any file the test output goes to.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(message.find("Не удалось записать файл настроек программы"), std::string::npos) << message;
  EXPECT_EQ(fileText(), before);
}

TEST_F(AppSettingsFile, ExecuteSavesOnConfirmAndRepaintsAlways) {
  for (const bool confirm : {false, true}) {
    // Each pass starts without a file, so its existence afterwards shows whether this pass saved.
    std::filesystem::remove(Paths.GetFullPathSettingsDir() + "PlateAppSettings.ini");
    Scene->Repaints = 0;
    TAppSettingsController c = controller();
    int runs = 0;
    // Stands in for the dialog: it receives the editor settings and the scene, and its result is
    // the user's answer.
    c.SetDialogRunner([&](const IPtr<editor::IEditorSettings>& Settings, const IPtr<scenes::IModelScene>& S) {
      ++runs;
      EXPECT_TRUE(Settings);
      EXPECT_EQ(S.get(), static_cast<scenes::IModelScene*>(Scene.get()));
      return confirm;
    });
    c.Execute();
    EXPECT_EQ(runs, 1);
    // One repaint is expected after a refusal too. Only the saving depends on the answer.
    EXPECT_EQ(Scene->Repaints, 1);
    EXPECT_EQ(std::filesystem::exists(Paths.GetFullPathSettingsDir() + "PlateAppSettings.ini"), confirm);
  }
}

}  // namespace

// The product data with and without a version.
TEST(RuvoltInfoProvider, TitlesWithAndWithoutVersion) {
  // Four different numbers show which parts each title uses: the short name takes the first two,
  // the full name all four.
  const TVerInfo version{1, 2, 3, 4};
  const TRuvoltInfoProvider with(&version);
  EXPECT_TRUE(with.VerInfoAvailable());
  EXPECT_EQ(with.ProductNameShort(), "Ruvolt Pro 1.2");
  EXPECT_EQ(with.ProductNameFull(), "Ruvolt Pro 1.2.3.4");
  EXPECT_EQ(with.VersionNumberFullWithBuild(), "1.2.3.4");
  EXPECT_EQ(with.ClearProductName(), "Ruvolt Pro");
  EXPECT_EQ(with.FileExt(), ".rvpx");
  EXPECT_EQ(with.FileDescr(), "RuvoltPro.rvpx");
  EXPECT_EQ(with.ProductDescription(), "Программа для расчета осадки свайно-плитных фундаментов");

  // A null version is allowed: the names then carry no number and no trailing space, and the
  // version string is empty.
  const TRuvoltInfoProvider without(nullptr);
  EXPECT_FALSE(without.VerInfoAvailable());
  EXPECT_EQ(without.ProductName(), "Ruvolt Pro");
  EXPECT_EQ(without.ProductNameShort(), "Ruvolt Pro");
  EXPECT_EQ(without.ProductNameFull(), "Ruvolt Pro");
  EXPECT_EQ(without.VersionNumberFullWithBuild(), "");
}
