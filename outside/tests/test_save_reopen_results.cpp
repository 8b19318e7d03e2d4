// Saved and opened again, a project is the same model and calculates to the same bits. Generated projects at the
// origin and at the site, turned by odd angles and by 45°, their outlines drawn clockwise and counter-clockwise:
// an irregular raft with a smaller plate inside it, two soils under four boreholes, point loads, an area load
// inside the raft and one half off it, an irregular jet field and a section line. Each is calculated, saved,
// opened into a new project (as the program opens it), compared property by property, calculated again and its
// results compared bit for bit; a second save writes the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "ProjectFixture.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Dump.h"
#include "TestFiles.h"

using namespace outside::test;

namespace {

using common::Make;
using common::Supports;

struct TReopenCase {
  const char* Name;
  double X0, Y0;      // where the local origin of the generated model stands
  double Degrees;     // the model turned counter-clockwise about it
  bool IsClockwise;   // the outlines' direction as drawn
  core::TPlateType PlateType;
};

struct TPlacer {
  double X0, Y0, Cos, Sin;
  std::pair<double, double> operator()(double X, double Y) const {
    return {X0 + Cos * X - Sin * Y, Y0 + Sin * X + Cos * Y};
  }
};

// Vertices (local) added to Points in the drawn direction.
void addOutline(const IPtr<common::IKVPointList>& Points, const TPlacer& At, std::vector<std::pair<double, double>> Local,
                bool IsClockwise) {
  if (IsClockwise) std::reverse(Local.begin(), Local.end());
  for (const auto& [x, y] : Local) {
    const auto [X, Y] = At(x, y);
    Points->AddNew(X, Y);
  }
}

// The project as the window builds it: objects added one by one, as drawn or typed.
void buildProject(const IPtr<core::IRuvoltProject>& Project, const TReopenCase& Case) {
  using namespace core;
  const double angle = Case.Degrees * std::numbers::pi / 180;
  const TPlacer at{Case.X0, Case.Y0, std::cos(angle), std::sin(angle)};
  const auto settings = Project->GetSettings();
  settings->GetMesh()->SetMeshMethod(mmSideSize);
  settings->GetMesh()->SetSideSize(2.5);
  settings->GetPlate()->SetPlateType(Case.PlateType);

  const auto model = Project->GetModel();
  const auto soils = model->GetGeology()->GetSoils();
  const auto sand = soils->AddNew("1", "Песок средней крупности", 18600, 20100, 0.62, 0.38, 0.8, 0.2, 0.6109, 2.8e7,
                                  0.3, 0, false);
  const auto loam = soils->AddNew("2", "Суглинок тугопластичный", 19400, 20000, 0.7, 0.41, 0.95, 0.24, 0.3665, 1.6e7,
                                  0.35, 0, true);
  const auto boreholes = model->GetGeology()->GetBoreholes();
  const double corners[4][3] = {{-4, -3, 150.3}, {44, -2, 150.1}, {43, 33, 149.8}, {-3, 34, 150.05}};
  for (const auto& c : corners) {
    const auto [X, Y] = at(c[0], c[1]);
    const bool isFirst = boreholes->GetCount() == 0;
    const auto borehole = boreholes->AddNew(X, Y);
    borehole->GetPosition()->SetZ(c[2]);
    if (isFirst) {
      borehole->GetSoilLayers()->AddNew(sand, 3.7);
      borehole->GetSoilLayers()->AddNew(loam, 11.3);
    } else {
      borehole->GetSoilLayers()->GetItem(0)->SetL(3.7 + 0.1 * c[2] - 15);
      borehole->GetSoilLayers()->GetItem(1)->SetL(11.3);
    }
  }

  // The raft: irregular, about 40 × 30 m; the plate inside it 10 × 8 m with one corner moved.
  const auto plates = model->GetPlates();
  const auto loads = model->GetLoads();
  const std::vector<std::pair<double, double>> raft = {{0, 0}, {40, 0}, {40, 12.5}, {37.3, 18.1},
                                                       {40, 30}, {12.2, 30}, {0, 21.7}};
  const std::vector<std::pair<double, double>> inner = {{14, 9}, {24, 9}, {24, 17}, {14.4, 17.3}};
  for (const auto& [outline, z, pressure] :
       {std::tuple{raft, 148.0, 50e3}, std::tuple{inner, 147.0, 80e3}}) {
    const auto polygons = Make<common::TKVPolygonList>(plates->GetNotifier());
    const auto polygon = Make<common::TKVPolygon>(nullptr);
    addOutline(polygon->GetPoints(), at, outline, Case.IsClockwise);
    polygons->AddCopyOf(polygon, true);
    const auto plate = plates->AddNew(polygons);
    plate->SetZ(z);
    loads->GetPlateLoads()->AddNew(plate, pressure);
  }

  for (const auto& [x, y, f] : {std::tuple{6.0, 5.0, 900e3}, std::tuple{30.5, 24.0, 1.3e6}, std::tuple{19.0, 13.0, 2e6}}) {
    const auto [X, Y] = at(x, y);
    loads->GetPointLoads()->AddNew(X, Y, f, 0, 0);
  }
  for (const auto& [outline, value] :
       {std::pair{std::vector<std::pair<double, double>>{{3, 24}, {9, 24}, {9, 28}, {3, 28}}, 20e3},
        std::pair{std::vector<std::pair<double, double>>{{35, 3}, {45, 3}, {45, 9}, {35, 9}}, 30e3}}) {
    const auto polygon = Make<common::TKVPolygon>(nullptr);
    addOutline(polygon->GetPoints(), at, outline, Case.IsClockwise);
    loads->GetAreaLoads()->AddNew(polygon, std::numeric_limits<double>::quiet_NaN(), value);
  }

  // Seven columns, irregular, turned 30° more than the model about their first.
  const auto field = model->GetJetFields()->AddNewIrregular();
  field->SetZTop(146.5);
  field->SetLength(6);
  for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
    field->GetJetSoil(i)->SetDiameter(0.8);
    field->GetJetSoil(i)->SetDefMod(2e8);
    field->GetJetSoil(i)->SetWeight(21000);
  }
  const double turn = std::numbers::pi / 6;
  const std::pair<double, double> columns[] = {{0, 0}, {1.7, 0.2}, {3.1, -0.4}, {0.6, 1.9}, {2.4, 2.1}, {4.2, 1.6}, {1.5, 3.8}};
  for (const auto& [u, v] : columns) {
    const auto [X, Y] = at(27 + std::cos(turn) * u - std::sin(turn) * v, 20 + std::sin(turn) * u + std::cos(turn) * v);
    field->GetPilePointList()->AddNew(X, Y);
  }

  const auto section = Make<common::TKVPointList>(nullptr);
  for (const auto& [x, y] : {std::pair{-2.0, 13.0}, std::pair{42.0, 15.0}}) {
    const auto [X, Y] = at(x, y);
    section->AddNew(X, Y);
  }
  Project->GetAuxData()->GetSectionData()->AddNewSection(section);
  Project->GetAuxData()->GetSectionData()->SetActiveIndex(0);
}

// The program's order: the check, then the driver; the results' dump, or the failure.
std::string calculatedDump(const IPtr<core::IRuvoltProjectExt>& Project) {
  const IPtr<common::IExecutorController> executor = Project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  solver->Check();
  executor->Execute();
  const IPtr<core::IResults> results = Project->GetResults();
  if (!results->GetIsValid()) return "not valid: " + solver->GetErrorText();
  return core::DumpResults(results);
}

TEST(SaveAndReopen, GeneratedProjectsCalculateToTheSameBits) {
  const TReopenCase cases[] = {
      {"at the origin, counter-clockwise", 0, 0, 0, false, core::ptFlexible},
      {"at the site, clockwise, turned 17.3°", 512345.678, 6012345.912, 17.3, true, core::ptFlexible},
      {"at the site, counter-clockwise, turned 45°", 498765.4321, 6023456.789, 45, false, core::ptRigid},
      {"at the site, clockwise, turned -61.7°", 512000.125, 6010000.375, -61.7, true, core::ptFiniteElement}};
  for (const TReopenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    const IPtr<core::IRuvoltProjectExt> original = Make<core::TProject>();
    buildProject(original, c);
    const std::string before = calculatedDump(original);
    ASSERT_EQ(before.rfind("not valid", 0), std::string::npos) << before;

    const std::string file = folder.File("saved.rvpx");
    ASSERT_TRUE(original->SaveToFile(file));
    const IPtr<core::IRuvoltProjectExt> reopened = Make<core::TProject>();
    ASSERT_TRUE(reopened->OpenFromFile(file));
    ExpectSameProject(original, reopened);
    const std::string after = calculatedDump(reopened);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << core::FirstDumpDifference(before, after);

    const std::string again = folder.File("again.rvpx");
    ASSERT_TRUE(reopened->SaveToFile(again));
    EXPECT_EQ(ReadFile(again), ReadFile(file));
  }
}

}  // namespace
