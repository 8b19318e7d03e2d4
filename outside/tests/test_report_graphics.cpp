// The report graphics and the report generator as the program binds them: each module from bin/ by its one
// export, set up in the program's order; the preview pictures of both kinds, and the kinds and folders that
// give no picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "../../painters/tests/ModuleTestUtils.h"
#include "ReportTestRig.h"
#include "RuvoltReportGen.Lib.h"

using namespace outside;
using common::IPtr;

namespace {

IPtr<IRepgrafaExt> graphicsFromModule() {
  const auto proc =
      reinterpret_cast<TCreatePlateReportGraphicsProc>(test::moduleProc("Repgrafa.so", CreatePlateReportGraphicsName));
  IRepgrafaExt* graphics = nullptr;
  if (proc) proc(&graphics);
  return IPtr<IRepgrafaExt>::Adopt(graphics);
}

IPtr<IRuvoltReportGenerator> generatorFromModule() {
  const auto proc = reinterpret_cast<TCreateRuvoltReportWordGeneratorProc>(
      test::moduleProc("RuvoltReporter.so", CreateRuvoltReportWordGeneratorName));
  IRuvoltReportGenerator* generator = nullptr;
  if (proc) proc(&generator);
  return IPtr<IRuvoltReportGenerator>::Adopt(generator);
}

// The screen pixel of a plan point in a picture fitted as the model scene fits it is not known here, so the
// plates' centres are found as the pixels that differ between a picture of the plan and one without plates.
// The parameter is the project's origin: local, or at site coordinates.
struct TPreviewFixture : ::testing::TestWithParam<std::pair<double, double>> {
  QTemporaryDir dir;
  IPtr<core::IRuvoltProjectExt> project = test::MakeTwoPlateProject(true, true, GetParam().first, GetParam().second);
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    project->SetTempDir(dir.path().toStdString() + "/");
  }
  std::string picture() const { return dir.path().toStdString() + "/Preview1280x960.bmp"; }
};

// The program's preview path: kind 1 with the model settings, kind 2 with the results settings.
bool savePreview(IRepgrafaExt& Graphics, int32_t Kind) {
  Graphics.SetPictureFileName("Preview1280x960.bmp");
  if (Kind == 2) {
    const auto settings = Graphics.GetResultsFieldSettings();
    settings->SetSize(1280, 960);
    settings->SetIsDrawCaptions(true);
    settings->SetIsDrawLegend(true);
    settings->SetResultsFieldType(2);
  } else {
    const auto settings = Graphics.GetModelFieldSettings();
    settings->SetSize(1280, 960);
    settings->SetIsDrawCaptions(true);
  }
  return Graphics.SavePicture(Kind);
}

TEST_P(TPreviewFixture, BothKindsWriteAPictureOfTheSetSizeThroughTheModule) {
  const auto graphics = graphicsFromModule();
  ASSERT_TRUE(graphics);
  test::SetUpGraphics(*graphics, project);

  ASSERT_TRUE(savePreview(*graphics, 1));
  const QImage model(QString::fromStdString(picture()));
  ASSERT_TRUE(savePreview(*graphics, 2));
  const QImage results(QString::fromStdString(picture()));
  for (const QImage* image : {&model, &results}) {
    ASSERT_FALSE(image->isNull());
    EXPECT_EQ(image->width(), 1280);
    EXPECT_EQ(image->height(), 960);
  }
  const QString suffix = GetParam().first == 0 ? "" : "_site";
  model.save(QString(RV_TEST_OUTPUT_DIR) + "/report_preview_model" + suffix + ".png");
  results.save(QString(RV_TEST_OUTPUT_DIR) + "/report_preview_results" + suffix + ".png");

  // The plates are the two clusters of the plate fill colour in the model picture, left and right of the
  // widest gap between its columns; each centre is the middle of its cluster's box.
  const QRgb fill = qRgb(0xEC, 0xE4, 0xD8), background = qRgb(255, 255, 255);
  std::vector<QPoint> filled;
  for (int32_t y = 0; y < 960; ++y)
    for (int32_t x = 0; x < 1280; ++x)
      if (model.pixel(x, y) == fill) filled.push_back({x, y});
  ASSERT_GT(filled.size(), 1000u);
  std::vector<int32_t> columns;
  for (const QPoint& p : filled) columns.push_back(p.x());
  std::sort(columns.begin(), columns.end());
  int32_t split = columns.front(), widest = 0;
  for (size_t i = 1; i < columns.size(); ++i)
    if (columns[i] - columns[i - 1] > widest) widest = columns[i] - columns[i - 1], split = columns[i];
  for (const bool isLeft : {true, false}) {
    QRect box;
    for (const QPoint& p : filled)
      if ((p.x() < split) == isLeft) box |= QRect(p, QSize(1, 1));
    const QPoint centre = box.center();
    SCOPED_TRACE(centre.x());
    EXPECT_GT(box.width(), 100);
    EXPECT_NE(model.pixel(centre), background);
    EXPECT_NE(results.pixel(centre), background);
    EXPECT_NE(model.pixel(centre), results.pixel(centre));
  }
}

TEST_P(TPreviewFixture, NoPictureForAnotherKindAMissingFolderOrNoPainter) {
  const auto graphics = graphicsFromModule();
  ASSERT_TRUE(graphics);
  test::SetUpGraphics(*graphics, project);
  for (const int32_t kind : {0, 3, 4, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(savePreview(*graphics, kind));
    EXPECT_FALSE(std::filesystem::exists(picture()));
  }
  graphics->SetTempDir(dir.path().toStdString() + "/missing/");
  EXPECT_FALSE(savePreview(*graphics, 1));
  EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/missing"));
  graphics->SetTempDir(dir.path().toStdString() + "/");
  graphics->SetPictureFileName("../escape.bmp");
  EXPECT_FALSE(graphics->SavePicture(1));

  const auto bare = graphicsFromModule();
  test::SetUpGraphics(*bare, project, false);
  EXPECT_FALSE(savePreview(*bare, 1));
  EXPECT_FALSE(savePreview(*bare, 2));
  EXPECT_FALSE(std::filesystem::exists(picture()));

  const auto noProject = graphicsFromModule();
  noProject->SetTempDir(dir.path().toStdString() + "/");
  noProject->SetPlatePainter(test::NewPlanPainter());
  EXPECT_FALSE(savePreview(*noProject, 1));
  EXPECT_FALSE(std::filesystem::exists(picture()));
}

INSTANTIATE_TEST_SUITE_P(Origins, TPreviewFixture,
                         ::testing::Values(std::pair<double, double>{0, 0},
                                           std::pair<double, double>{512600, 6012700}));

TEST(ReportModules, EachExportsOnlyItsFactory) {
  for (const auto& [module, name] : {std::pair{"Repgrafa.so", CreatePlateReportGraphicsName},
                                     std::pair{"RuvoltReporter.so", CreateRuvoltReportWordGeneratorName}}) {
    SCOPED_TRACE(module);
    EXPECT_EQ(rvtest::exportedNames(common::ProgramFolder() + "/" + module), std::vector<std::string>{name});
  }
}

TEST(ReportModules, TheGeneratorIsAnExecutorWithTheReportsName) {
  const auto generator = generatorFromModule();
  ASSERT_TRUE(generator);
  const auto executor = common::Supports<common::IExecutorController>(generator);
  ASSERT_TRUE(executor);
  EXPECT_EQ(executor->GetName(), "Формирование отчета");
  EXPECT_EQ(executor->GetNameMaxLineCount(), 1);
  EXPECT_EQ(executor->GetProgress(), 0);
}

}  // namespace
