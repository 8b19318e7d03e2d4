// What a file and a setting say keeps its meaning across versions, saves and the settings' own setter: a MinHc
// that an earlier version's calculation wrote is not taken for the user's, a tolerance that would detach a
// condition or fold a plate is refused where it is set, and a plate cut at its own crossing saves the same twice.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.Polygon.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Dump.h"
#include "TestFiles.h"
#include "Unit_CommonExceptions.h"

using namespace outside::test;

namespace {

using common::Make;
using common::Supports;

std::string replaceOnce(std::string Text, const std::string& From, const std::string& To) {
  const size_t at = Text.find(From);
  EXPECT_NE(at, std::string::npos) << From;
  if (at != std::string::npos) Text.replace(at, From.size(), To);
  return Text;
}

IPtr<core::TProject> newProject() {
  const auto project = Make<core::TProject>();
  project->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
  return project;
}

IPtr<core::TProject> opened(const std::string& File) {
  const auto project = newProject();
  EXPECT_TRUE(project->OpenFromFile(File)) << project->GetFailureReason();
  return project;
}

// The program's order: the check, then the driver; the results' dump, or the failure.
std::string calculatedDump(const IPtr<core::TProject>& Project) {
  const IPtr<common::IExecutorController> executor = Project->GetSolverExecutor();
  const IPtr<core::ISolver> solver = Supports<core::ISolver>(executor);
  solver->Check();
  executor->Execute();
  const IPtr<core::IResults> results = Project->GetResults();
  if (!results->GetIsValid()) return "not valid: " + solver->GetErrorText();
  return core::DumpResults(results);
}

// A 30 × 18 m raft and a 2 × 2 m footing beside it at the site, both at 150 kPa on one sand, as flexible plates:
// the method's minimum thickness is 5.8 m under the raft and 1 m under the footing.
void buildRaftAndFooting(const IPtr<core::IRuvoltProject>& Project) {
  using namespace core;
  constexpr double X0 = 512345.5, Y0 = 6012345.25;
  const auto settings = Project->GetSettings();
  settings->GetMesh()->SetMeshMethod(mmApproxCountByPolygon);
  settings->GetMesh()->SetApproxCount(60);
  settings->GetPlate()->SetPlateType(ptFlexible);
  const auto model = Project->GetModel();
  const auto sand = model->GetGeology()->GetSoils()->AddNew("1", "Песок средней крупности", 18600, 20100, 0.62, 0.38,
                                                            0.8, 0.2, 0.6109, 2.8e7, 0.3, 0, false);
  const auto boreholes = model->GetGeology()->GetBoreholes();
  for (const auto& [x, y] : {std::pair{-5.0, -5.0}, {50.0, -5.0}, {20.0, 25.0}}) {
    const auto borehole = boreholes->AddNew(X0 + x, Y0 + y);
    borehole->GetPosition()->SetZ(150);
    const auto layers = borehole->GetSoilLayers();
    if (layers->GetCount() == 0) {
      layers->AddNew(sand, 40);
    } else {
      layers->GetItem(0)->SetSoil(sand);
      layers->GetItem(0)->SetL(40);
    }
  }
  for (const auto& [x1, y1, x2, y2] : {std::tuple{0.0, 0.0, 30.0, 18.0}, std::tuple{40.0, 5.0, 42.0, 7.0}}) {
    const auto plate = model->GetPlates()->AddNew();
    const auto points = plate->GetPolygons()->AddNew()->GetPoints();
    for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}) points->AddNew(X0 + x, Y0 + y);
    plate->SetZ(148.5);
    model->GetLoads()->GetPlateLoads()->AddNew(plate, 150e3);
  }
}

}  // namespace

// An earlier version's calculation wrote the raft's rule, MinHc 5.8 m, into the settings, and this program read it
// as typed: the footing settled 38 % more. A file without this version's mark calculates as the rules give, and the
// open says what was set aside; the same value typed in this version survives a save and acts. HighE and LowE
// are set aside the same way, unless they equal the method's own bounds.
TEST(SettingsMeaning, AMinHcAnEarlierRunWroteIsSetAsideAndATypedOneActs) {
  TempFolder folder;
  const auto original = newProject();
  buildRaftAndFooting(original);
  const std::string file = folder.File("raft.rvpx");
  ASSERT_TRUE(original->SaveToFile(file));
  const std::string current = ReadFile(file);
  ASSERT_NE(current.find("FormatVersion=\"2\""), std::string::npos);
  const std::string byRule = calculatedDump(opened(file));
  ASSERT_EQ(byRule.rfind("not valid", 0), std::string::npos) << byRule;

  const std::string earlier = replaceOnce(current, "FormatVersion=\"2\"", "FormatVersion=\"1\"");
  WriteFile(file, replaceOnce(earlier, "MinHc=\"NaN\"", "MinHc=\"5.8\""));
  const auto old = opened(file);
  EXPECT_TRUE(std::isnan(old->GetSettings()->GetSoil()->GetSP22()->GetMinHc()));
  EXPECT_NE(old->GetDrawingUnitNote().find("минимальная мощность сжимаемой толщи MinHc = 5.8 м"), std::string::npos)
      << old->GetDrawingUnitNote();
  const std::string oldDump = calculatedDump(old);
  EXPECT_TRUE(oldDump == byRule) << core::FirstDumpDifference(byRule, oldDump);

  // Typed in this version: kept through save and open, and acting.
  WriteFile(file, replaceOnce(current, "MinHc=\"NaN\"", "MinHc=\"5.8\""));
  const auto typed = opened(file);
  EXPECT_EQ(typed->GetDrawingUnitNote(), "");
  ASSERT_TRUE(typed->SaveToFile(file));
  const auto reopened = opened(file);
  EXPECT_EQ(reopened->GetSettings()->GetSoil()->GetSP22()->GetMinHc(), 5.8);
  const std::string typedDump = calculatedDump(reopened);
  EXPECT_EQ(typedDump.rfind("not valid", 0), std::string::npos) << typedDump;
  EXPECT_NE(typedDump, byRule);

  // The moduli bounds of an earlier file: one of the method's own stays silently, another is set aside and said.
  struct TModulusCase {
    const char *From, *To;
    bool IsSetAside;
  };
  for (const TModulusCase& c : {TModulusCase{"HighE=\"100\"", "HighE=\"200000000\"", true},
                                TModulusCase{"HighE=\"100\"", "HighE=\"100000000\"", false},
                                TModulusCase{"LowE=\"5\"", "LowE=\"12000000\"", true},
                                TModulusCase{"LowE=\"5\"", "LowE=\"7000000\"", false}}) {
    WriteFile(file, replaceOnce(earlier, c.From, c.To));
    const auto project = opened(file);
    const std::string note = project->GetDrawingUnitNote();
    EXPECT_EQ(note.find(std::string(c.To).substr(0, 4)) != std::string::npos, c.IsSetAside) << c.To << ": " << note;
    const auto method = project->GetSettings()->GetSoil()->GetSP22();
    const double value = c.From[0] == 'H' ? method->GetHighE() : method->GetLowE();
    EXPECT_EQ(std::isnan(value), c.IsSetAside) << c.To;
  }
}

// A 5 mm chamfer carrying a boundary condition: a snap of 6 mm saved the condition detached (PlateIndex -1), and a
// snap wider than a 5 mm strip folded it and the saved file did not open. The settings' setter refuses such a
// snap naming the condition or the plate and keeps the old one; any snap it takes saves a file that opens with the
// condition on its side and every plate. Swept across the chamfer's size, at the origin and at the site, turned,
// with and without the strip.
TEST(SettingsMeaning, ASnapThatWouldDetachAConditionOrFoldAPlateIsRefusedWhereItIsSet) {
  TempFolder folder;
  int refused = 0, taken = 0, detachRefused = 0;
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512345.5, 6012345.25}})
    for (const double degrees : {0.0, 17.0})
      for (const bool isStrip : {false, true})
        for (const double snap : {0.002, 0.0045, 0.00495, 0.00505, 0.006, 0.01}) {
          const std::string name =
              fmt::format("snap {} at {} {}, {}°{}", snap, x0, y0, degrees, isStrip ? ", with the strip" : "");
          const auto project = newProject();
          const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
          const auto plates = project->GetModel()->GetPlates();
          const auto add = [&, x0 = x0, y0 = y0](const std::vector<std::pair<double, double>>& Outline) {
            const auto points = plates->AddNew()->GetPolygons()->AddNew()->GetPoints();
            for (const auto& [u, v] : Outline) points->AddNew(x0 + c * u - s * v, y0 + s * u + c * v);
          };
          add({{0, 0}, {10, 0}, {10, 7.995}, {9.995, 8}, {0, 8}});
          const auto line = project->GetModel()->GetBoundaryConditions()->GetLines()->AddNew(0, 0, 2, 3);
          line->SetValue(core::bctUZ, -0.01);
          if (isStrip) add({{20, 0}, {30, 0}, {30, 0.005}, {20, 0.005}});
          const auto calc = project->GetSettings()->GetCalc();
          bool isRefused = false;
          try {
            calc->SetCrossPolygonsEps(snap);
          } catch (const common::ECEInvalidValue& e) {
            isRefused = true;
            const std::string text = e.what();
            const bool isDetach = text.find("граничное условие 1: сторона плиты") != std::string::npos;
            detachRefused += isDetach ? 1 : 0;
            EXPECT_TRUE(isDetach || (isStrip && text.find("плита 2: многоугольник 1") != std::string::npos))
                << name << ": " << text;
            EXPECT_NE(text.find(fmt::format("CrossPolygonsEps = {:g} м", snap)), std::string::npos) << name << ": " << text;
          }
          EXPECT_EQ(calc->GetCrossPolygonsEps(), isRefused ? 0.001 : snap) << name;
          (isRefused ? refused : taken) += 1;

          const std::string file = folder.File("chamfer.rvpx");
          ASSERT_TRUE(project->SaveToFile(file)) << name;
          const auto again = newProject();
          ASSERT_TRUE(again->OpenFromFile(file)) << name << ": " << again->GetFailureReason();
          ASSERT_EQ(again->GetModel()->GetBoundaryConditions()->GetLines()->GetCount(), 1) << name;
          EXPECT_EQ(again->GetModel()->GetBoundaryConditions()->GetLines()->GetItem(0)->GetPlateIndex(), 0) << name;
          EXPECT_EQ(again->GetModel()->GetPlates()->GetCount(), isStrip ? 2 : 1) << name;
        }
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
  EXPECT_GT(detachRefused, 0);
}

// A bow-tie outline is cut at its crossing into two triangles of one plate; opened again, the overlay listed them
// the other way round, so the second save differed from the first. Drawn either way, at the origin and at the
// site, the saves after the first are the same bytes.
TEST(SettingsMeaning, ABowTiePlateSavesTheSameTwice) {
  TempFolder folder;
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, std::pair{512345.5, 6012345.25}})
    for (const bool isReversed : {false, true}) {
      const std::string name = fmt::format("at {} {}{}", x0, y0, isReversed ? ", reversed" : "");
      const auto project = newProject();
      const auto plate = project->GetModel()->GetPlates()->AddNew();
      const auto polygon = plate->GetPolygons()->AddNew();
      polygon->SetIsAllowSelfCrossing(true);
      std::vector<std::pair<double, double>> tie = {{0, 0}, {10, 8}, {10, 0}, {0, 8}};
      if (isReversed) std::reverse(tie.begin(), tie.end());
      for (const auto& [x, y] : tie) polygon->GetPoints()->AddNew(x0 + x, y0 + y);
      const std::string file = folder.File("tie.rvpx");
      ASSERT_TRUE(project->SaveToFile(file)) << name;
      std::vector<std::string> saves;
      for (int k = 0; k < 3; ++k) {
        const auto again = opened(file);
        ASSERT_TRUE(again->SaveToFile(file)) << name;
        saves.push_back(ReadFile(file));
      }
      EXPECT_EQ(saves[1], saves[0]) << name;
      EXPECT_EQ(saves[2], saves[0]) << name;
    }
}
