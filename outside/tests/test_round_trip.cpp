// Save and open: every property comes back (doubles bit for bit, shared vertices shared), a second save gives the
// same bytes, also under a C locale with a decimal comma.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <limits>
#include <vector>

#include "Common.Notifier.Classes.h"
#include "ProjectFixture.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.SourceData.InnerTypes.h"
#include "TestFiles.h"

using namespace outside::test;

namespace {

void roundTrip(const TempFolder& Folder,
               const std::function<void(const IPtr<core::IRuvoltProject>&)>& Change = nullptr) {
  const auto original = NewProject();
  FillEveryProperty(original);
  if (Change) Change(original);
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

// Values that the calculation refuses as without physical sense open and save as they were, so that nothing the
// user wrote is lost before he mends it.
TEST(ProjectFileRoundTrip, ValuesTheCalculationRefusesComeBackUnchanged) {
  TempFolder folder;
  roundTrip(folder, [](const IPtr<core::IRuvoltProject>& Project) {
    using namespace core;
    const auto settings = Project->GetSettings();
    settings->GetCalc()->SetNormEps(1e300);
    settings->GetCalc()->SetMaxIterCount(1000000000);
    settings->GetMesh()->SetSideSize(1e6);
    settings->GetSoil()->GetSP22()->SetDh(1e-9);
    settings->GetSoil()->GetSP22()->SetECoef(1e-300);
    settings->GetSoil()->GetSP22()->SetMinHc(1e300);
    settings->GetSoil()->GetSP22()->SetKaddCoef(10);
    settings->GetSoil()->GetSP22()->SetKCoef(1e300);
    settings->GetSoil()->GetSP22()->SetLowE(6);
    const auto geology = Project->GetModel()->GetGeology();
    ASSERT_GT(geology->GetSoils()->GetCount(), 0);
    geology->GetSoils()->GetItem(0)->SetG(1e300);
    geology->GetSoils()->GetItem(0)->SetE(-0.5);
    geology->GetSoils()->GetItem(0)->SetGSat(1);
    ASSERT_GT(geology->GetBoreholes()->GetCount(), 0);
    geology->GetBoreholes()->GetItem(0)->GetSoilLayers()->GetItem(0)->SetL(NaN);
    const auto lines = Project->GetModel()->GetBoundaryConditions()->GetLines();
    ASSERT_GT(lines->GetCount(), 0);
    lines->GetItem(0)->SetValue(core::bctUZ, 1e308);
    lines->GetItem(0)->SetValue(core::bctFiY, 0.1);
  });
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

// Opening a project delivered each event of its reading and of the rebuilding of its plates to every plate (each
// plate was a subscriber), and the rebuilding handed the notifier to the whole plate list once per plate: the
// work grew with the square of the plates (5 000 plates took half a minute). The subscriber calls of an open,
// counted, must grow in proportion to the plates, and every plate's bounds must be those of its vertices.
TEST(ProjectFileOpen, EveryEventOfTheOpeningReachedEveryPlate) {
  using common::Make;
  TempFolder folder;
  std::vector<double> callsPerPlate;
  for (const int32_t n : {40, 80, 160}) {
    const auto source = Make<core::TProject>();
    const auto model = source->GetModel();
    for (int32_t i = 0; i < n; ++i) {
      const double x = 512000 + 6.0 * (i % 20), y = 6123000 + 5.0 * (i / 20);
      const auto polygons = Make<common::TKVPolygonList>();
      const auto points = polygons->AddNew()->GetPoints();
      points->AddNew(x, y), points->AddNew(x + 4, y), points->AddNew(x + 4, y + 3), points->AddNew(x, y + 3);
      model->GetLoads()->GetPlateLoads()->AddNew(model->GetPlates()->AddNew(polygons), 1e4);
    }
    const std::string file = folder.File("plates" + std::to_string(n) + ".rvpx");
    const auto saver = NewSaverLoader();
    ASSERT_TRUE(saver->Save(file, source)) << saver->GetErrorText();

    const auto opened = Make<core::TProject>();
    opened->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
    const auto plates = opened->GetModel()->GetPlates();
    auto* notifier = dynamic_cast<common::TNotifier*>(plates->GetNotifier().get());
    ASSERT_NE(notifier, nullptr);
    const uint64_t before = notifier->GetDeliveryCount();
    ASSERT_TRUE(opened->OpenFromFile(file)) << opened->GetFailureReason();
    callsPerPlate.push_back(double(notifier->GetDeliveryCount() - before) / n);
    ASSERT_EQ(plates->GetCount(), n);
    EXPECT_EQ(opened->GetModel()->GetLoads()->GetPlateLoads()->GetCount(), n);
    for (const auto& plate : plates->ToArray()) {
      double xMin = std::numeric_limits<double>::infinity(), yMax = -xMin;
      for (const auto& p : plate->GetAllPoints()->ToArray())
        xMin = std::min(xMin, p->GetX()), yMax = std::max(yMax, p->GetY());
      const auto in = common::Supports<core::IInnerPlate>(plate);
      EXPECT_EQ(in->GetXMin(), xMin);
      EXPECT_EQ(in->GetYMax(), yMax);
      EXPECT_EQ(in->GetWidthX(), 4);
    }
  }
  // Quadratic, each doubling would double the calls per plate.
  EXPECT_LT(callsPerPlate[1], 1.25 * callsPerPlate[0]) << callsPerPlate[0] << " " << callsPerPlate[1];
  EXPECT_LT(callsPerPlate[2], 1.25 * callsPerPlate[1]) << callsPerPlate[1] << " " << callsPerPlate[2];
}

}  // namespace
