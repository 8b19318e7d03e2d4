// RuvoltCalc as a user runs it: the example projects calculate to a valid outcome, bad input ends with exit code 1
// or 2 and one Russian line, writing nothing, and Ctrl+C stops a calculation with exit code 130.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Common.Geometry.Classes.Polygon.h"
#include "ExampleProjects.h"
#include "ProjectFixture.h"
#include "RuvoltCalc.Options.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "SyntheticProject.h"
#include "TestFiles.h"

using namespace outside::test;

namespace {

const std::string Tool = RUVOLTCALC_PATH;
const std::string ExamplesDir = RV_EXAMPLES_DIR;

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

// Runs the tool with the arguments, its output caught in files of the folder.
TRun runTool(const std::vector<std::string>& Args, const TempFolder& Folder) {
  const std::string out = Folder.File("stdout.txt"), err = Folder.File("stderr.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(Tool.c_str())};
    for (const auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(Tool.c_str(), argv.data());
    ::_exit(127);
  }
  TRun run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(out);
  run.Err = ReadFile(err);
  return run;
}

// The node file's rows (area, node, x, y, settlement, pressure, bed coefficient).
std::vector<std::vector<double>> readNodes(const std::string& FileName) {
  std::ifstream in(FileName);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ';');) row.push_back(std::stod(cell));
    rows.push_back(row);
  }
  return rows;
}

// A project made by a builder, saved to the folder through the project file library.
std::string savedProject(const TempFolder& Folder, const std::string& Name,
                         const std::function<void(const IPtr<core::IRuvoltProject>&)>& Build) {
  const auto project = NewProject();
  Build(project);
  const std::string fileName = Folder.File(Name);
  const auto saver = NewSaverLoader();
  EXPECT_TRUE(saver->Save(fileName, project)) << saver->GetErrorText();
  return fileName;
}

TEST(RuvoltCalc, EveryExampleCalculatesToAValidOutcome) {
  for (const auto& example : examples::ExampleFiles()) {
    TempFolder folder;
    const std::string file = ExamplesDir + "/" + example.FileName;
    const std::string before = ReadFile(file);
    const TRun run = runTool({"--threads", "2", "--nodes", folder.File("nodes.csv"), file}, folder);
    EXPECT_EQ(run.Code, 0) << example.FileName << ": " << run.Err;
    EXPECT_NE(run.Out.find("Итог: расчёт выполнен, результаты действительны."), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Плита 1 "), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("—"), std::string::npos) << example.FileName << ": a summary value is missing\n" << run.Out;
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    const auto rows = readNodes(folder.File("nodes.csv"));
    EXPECT_GT(rows.size(), 50u) << example.FileName;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 7u);
      for (const double v : row) ASSERT_TRUE(std::isfinite(v)) << example.FileName;
      // Settlement down, pressure onto the soil: both positive under these loads, and the bed coefficient too.
      EXPECT_GT(row[4], 0) << example.FileName;
      EXPECT_LT(row[4], 0.2) << example.FileName;
    }
    // The project file is never written without --save.
    EXPECT_EQ(ReadFile(file), before);
  }
}

// A plate without a name is printed by its number alone («Плита 1:»), never with empty quotes.
TEST(RuvoltCalc, APlateWithoutANameIsCalledByItsNumber) {
  TempFolder folder;
  std::string text = ReadFile(ExamplesDir + "/raft.rvpx");
  const std::string named = "<Plate ID=\"1\" Name=\"Фундаментная плита\"";
  const size_t at = text.find(named);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, named.size(), "<Plate ID=\"1\" Name=\"\"");
  const std::string file = folder.File("unnamed.rvpx");
  std::ofstream(file) << text;
  const TRun run = runTool({"--threads", "2", file}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nПлита 1: конечно-элементная, площадь "), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("«»"), std::string::npos) << run.Out;
}

// The raft with an unloaded 6 × 6 m plate inside it, listed after it: the raft carries the inner plate's place,
// which has no iteration of its own. The node table holds the raft's nodes only and settles as the raft alone
// does (the inner outline refines the raft's mesh: the largest settlement within 2 %).
TEST(RuvoltCalc, APlateInsideTheRaftListedAfterItWritesTheNodeTable) {
  TempFolder folder;
  std::string text = ReadFile(ExamplesDir + "/raft.rvpx");
  const std::string inner =
      "  <Plate ID=\"2\" Name=\"Внутренняя плита\" Z=\"133\" PlateType=\"2\" DefMod=\"3e+10\" Nu=\"0.2\" "
      "Thickness=\"0.8\">\n   <Vertices Count=\"4\">\n    <Rows>1 512612 6012706\n2 512618 6012706\n"
      "3 512618 6012712\n4 512612 6012712\n</Rows>\n   </Vertices>\n"
      "   <Polygon ID=\"1\" Name=\"\" IsAllowSelfCrossing=\"true\" Count=\"4\">0 1 2 3</Polygon>\n  </Plate>\n";
  const size_t end = text.find(" </Plates>");
  ASSERT_NE(end, std::string::npos);
  text.insert(end, inner);
  const std::string file = folder.File("nested.rvpx");
  std::ofstream(file) << text;
  const TRun plain = runTool({"--threads", "2", "--nodes", folder.File("plain.csv"), ExamplesDir + "/raft.rvpx"},
                             folder);
  ASSERT_EQ(plain.Code, 0) << plain.Err;
  const TRun run = runTool({"--threads", "2", "--nodes", folder.File("nodes.csv"), file}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("Плита 2 «Внутренняя плита»: конечно-элементная, площадь 36.00 м², нагрузка 0.0 кН\n"
                         "  Плита 2 лежит внутри плиты 1 и рассчитана в её составе: осадки и давления под ней даны "
                         "в результатах плиты 1.\n"),
            std::string::npos)
      << run.Out;
  const auto largest = [](const std::vector<std::vector<double>>& Rows) {
    double value = 0;
    for (const auto& row : Rows) {
      EXPECT_EQ(row.size(), 7u);
      EXPECT_EQ(row[0], 0);  // the raft's area only
      for (const double v : row) EXPECT_TRUE(std::isfinite(v));
      value = std::max(value, row[4]);
    }
    return value;
  };
  const auto rows = readNodes(folder.File("nodes.csv")), plainRows = readNodes(folder.File("plain.csv"));
  EXPECT_GE(rows.size(), plainRows.size());
  EXPECT_NEAR(largest(rows), largest(plainRows), 0.02 * largest(plainRows));
}

TEST(RuvoltCalc, APointLoadOutsideEveryPlateIsShownOnALineOfItsOwn) {
  TempFolder folder;
  const std::string raft = ReadFile(ExamplesDir + "/raft.rvpx");
  // Every load of the raft acts on its plate: no line for loads outside plates.
  WriteFile(folder.File("raft.rvpx"), raft);
  TRun run = runTool({"--threads", "2", folder.File("raft.rvpx")}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out.find("Нагрузки вне плит"), std::string::npos) << run.Out;
  // A column of 3000 kN 50 m beside the plate.
  std::string text = raft;
  const std::string anchor = "<PointLoads>";
  ASSERT_NE(text.find(anchor), std::string::npos);
  text.insert(text.find(anchor) + anchor.size(),
              "\n   <PointLoad ID=\"99\" Name=\"\" X=\"512680\" Y=\"6012760\" ForceZ=\"3000000\" MomentX=\"0\" "
              "MomentY=\"0\" />");
  WriteFile(folder.File("beside.rvpx"), text);
  run = runTool({"--threads", "2", folder.File("beside.rvpx")}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("Нагрузки вне плит (передаются на грунт, а не на плиты): 3000.0 кН из "), std::string::npos)
      << run.Out;
}

// An area load half beside the flexible plate, a column pulling up beside it and one with a moment: the outer half
// of the area load is an area of its own that settles, and the column loads the soil under the plate. The output
// said all of it was left out of the calculation; it says the ground takes them, and names apart only what the
// soil cannot take: the upward pull and the moments.
TEST(RuvoltCalc, LoadsBesideThePlatesAreSaidToLoadTheGround) {
  TempFolder folder;
  const double x0 = examples::FlexibleX0, y0 = examples::FlexibleY0;
  const std::string file = savedProject(folder, "beside.rvpx", [&](const IPtr<core::IRuvoltProject>& Project) {
    examples::BuildFlexibleExample(Project);
    Project->GetSettings()->GetMesh()->SetSideSize(1.0);
    const auto loads = Project->GetModel()->GetLoads();
    // 4 × 4 m at 100 kPa, the plate's edge x0 + 12 through its middle: 800 kN on the plate, 800 kN beside it.
    const auto square = common::Make<common::TKVPolygon>();
    for (const auto& [dx, dy] : {std::pair{10.0, 2.0}, {14.0, 2.0}, {14.0, 6.0}, {10.0, 6.0}})
      square->GetPoints()->AddNew(x0 + dx, y0 + dy);
    loads->GetAreaLoads()->AddNew(square, examples::FlexibleTop, 100e3);
    loads->GetPointLoads()->AddNew(x0 + 20, y0 + 4, -200e3, 0, 0);
    loads->GetPointLoads()->AddNew(x0 - 6, y0 + 4, 100e3, 50e3, 0);
  });
  const TRun run = runTool({"--threads", "2", "--nodes", folder.File("nodes.csv"), file}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  // 150 kPa over 96 m², 1600 kN, −200 kN and 100 kN; beside the plate 800 + 100 kN press down.
  EXPECT_NE(run.Out.find("Нагрузки вне плит (передаются на грунт, а не на плиты): 900.0 кН из 15900.0 кН"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("Нагрузки вне плит, направленные вверх (в расчете не учтены): 200.0 кН."), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("Моменты нагрузок вне плит (в расчете не учтены)."), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Нагрузки вне плит (в расчете не учтены)"), std::string::npos) << run.Out;
  // The ground beside the plate settles under its half of the area load.
  int32_t beside = 0;
  for (const auto& row : readNodes(folder.File("nodes.csv")))
    if (row[0] >= 1) {
      ++beside;
      EXPECT_GT(row[4], 1e-4) << "node " << row[1];
    }
  EXPECT_GT(beside, 0);
}

// The flexible example's plate made a triangle of 48 m² at site coordinates: the nodes the mesher puts on its
// slanting sides lie on them only up to rounding, and the plate's pressure must still act on every element.
TEST(RuvoltCalc, ATriangularPlateAtSiteCoordinatesCarriesItsWholePressure) {
  TempFolder folder;
  std::string text = ReadFile(ExamplesDir + "/flexible.rvpx");
  const std::string square = "<Vertices Count=\"4\">\n    <Rows>1 512310 6012410\n2 512322 6012410\n3 512322 6012418\n4 512310 6012418";
  const std::string triangle = "<Vertices Count=\"3\">\n    <Rows>1 512310 6012410\n2 512322 6012410\n3 512316 6012418";
  ASSERT_NE(text.find(square), std::string::npos);
  text.replace(text.find(square), square.size(), triangle);
  const std::string polygon = "Count=\"4\">0 1 2 3</Polygon>";
  ASSERT_NE(text.find(polygon), std::string::npos);
  text.replace(text.find(polygon), polygon.size(), "Count=\"3\">0 1 2</Polygon>");
  WriteFile(folder.File("triangle.rvpx"), text);
  const TRun run = runTool({"--threads", "2", folder.File("triangle.rvpx")}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("площадь 48.00 м², нагрузка 7200.0 кН"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Нагрузки вне плит"), std::string::npos) << run.Out;
}

// The only plate's outline crosses itself (a bow-tie, corners 3 and 4 swapped). Allowed by its polygon, it stays one
// plate of two triangles that meet at the crossing, calculates, and does so again after a save; forbidden, the check
// refuses it, naming the plate once.
TEST(RuvoltCalc, APlateWhoseOutlineCrossesItselfFollowsItsSetting) {
  TempFolder folder;
  std::string text = ReadFile(ExamplesDir + "/flexible.rvpx");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"3 512322 6012418", "3 512310 6012418"},
                                 {"4 512310 6012418", "4 512322 6012418"}}) {
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
  }
  const std::string flag = "IsAllowSelfCrossing=\"true\"";
  ASSERT_EQ(text.find(flag), text.rfind(flag));
  const size_t at = text.find(flag);
  WriteFile(folder.File("allowed.rvpx"), text);
  WriteFile(folder.File("forbidden.rvpx"), text.replace(at, flag.size(), "IsAllowSelfCrossing=\"false\""));

  TRun run = runTool({"--threads", "2", "--save", folder.File("saved.rvpx"), folder.File("allowed.rvpx")}, folder);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Плита 1 "), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Плита 2 "), std::string::npos) << run.Out;
  run = runTool({"--threads", "2", folder.File("saved.rvpx")}, folder);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Out.find("Плита 2 "), std::string::npos) << run.Out;

  run = runTool({"--threads", "2", folder.File("forbidden.rvpx")}, folder);
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Плиты пересекаются: 1."), std::string::npos) << run.Out << run.Err;
}

TEST(RuvoltCalc, SaveWritesTheProjectThatOpensAgain) {
  TempFolder folder;
  const TRun run = runTool({"--save", folder.File("copy.rvpx"), ExamplesDir + "/rigid.rvpx"}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  const TRun again = runTool({folder.File("copy.rvpx")}, folder);
  EXPECT_EQ(again.Code, 0) << again.Err;
}

// A rigid plate under a centric load on level ground of one soil: it settles without tilt, so every node of the
// node file shows the same settlement (up to the small tilt that the mesh's asymmetry leaves).
TEST(RuvoltCalc, RigidPlateUnderACentricLoadSettlesEvenly) {
  TempFolder folder;
  const std::string file = savedProject(folder, "rigid.rvpx", [](const IPtr<core::IRuvoltProject>& Project) {
    examples::BuildFlexibleExample(Project);
    Project->GetModel()->GetPlates()->GetItem(0)->SetPlateType(core::ptRigid);
    Project->GetSettings()->GetPlate()->SetPlateType(core::ptRigid);
    Project->GetSettings()->GetMesh()->SetSideSize(0.8);
  });
  const TRun run = runTool({"--nodes", folder.File("nodes.csv"), file}, folder);
  ASSERT_EQ(run.Code, 0) << run.Err;
  const auto rows = readNodes(folder.File("nodes.csv"));
  ASSERT_GT(rows.size(), 100u);
  for (const auto& row : rows) EXPECT_NEAR(row[4], rows[0][4], 5e-3 * rows[0][4]) << "node " << row[1];
  EXPECT_GT(rows[0][4], 0.005);
}

TEST(RuvoltCalc, FailuresEndWithOneLineAndWriteNothing) {
  TempFolder folder;
  std::string damaged = ReadFile(ExamplesDir + "/flexible.rvpx");
  damaged.resize(damaged.size() / 2);
  WriteFile(folder.File("damaged.rvpx"), damaged);
  // An empty project: the checker finds no geology.
  const std::string empty = savedProject(folder, "empty.rvpx", [](const IPtr<core::IRuvoltProject>&) {});
  struct TCase {
    std::string File, Text;
  };
  // A finite-element plate without thickness is refused by the check, naming the plate.
  const std::string thin = savedProject(folder, "thin.rvpx", [](const IPtr<core::IRuvoltProject>& Project) {
    examples::BuildFlexibleExample(Project);
    Project->GetSettings()->GetPlate()->SetPlateType(core::ptFiniteElement);
    Project->GetModel()->GetPlates()->GetItem(0)->SetThickness(0);
  });
  const TCase cases[] = {
      {folder.File("missing.rvpx"), "Не удалось открыть проект"},
      {folder.File("damaged.rvpx"), "Не удалось открыть проект"},
      {empty, "Геология не задана."},
      {thin, "Плита 1: толщина 0 м"}};
  for (const auto& c : cases) {
    const std::string before = std::filesystem::exists(c.File) ? ReadFile(c.File) : std::string();
    const TRun run = runTool({"--nodes", folder.File("nodes.csv"), "--save", folder.File("saved.rvpx"), c.File}, folder);
    EXPECT_EQ(run.Code, 1) << c.File;
    EXPECT_NE(run.Err.find(c.Text), std::string::npos) << c.File << ": " << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("nodes.csv")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("saved.rvpx")));
    if (!before.empty()) {
      EXPECT_EQ(ReadFile(c.File), before);
    }
  }
}

TEST(RuvoltCalc, BadArgumentsGiveExitCodeTwo) {
  TempFolder folder;
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"--threads"},
                                                       {"--threads", "0", "a.rvpx"},
                                                       {"--threads", "x", "a.rvpx"},
                                                       {"--threads", "2", "--threads", "3", "a.rvpx"},
                                                       {"--nodes", "", "a.rvpx"},
                                                       {"--frobnicate", "a.rvpx"},
                                                       {"a.rvpx", "b.rvpx"}};
  for (const auto& args : cases) {
    const TRun run = runTool(args, folder);
    EXPECT_EQ(run.Code, 2) << testing::PrintToString(args);
    EXPECT_NE(run.Err.find(tools::CalcUsage), std::string::npos) << run.Err;
  }
  tools::TCalcOptions options;
  std::string error;
  const char* argv[] = {"RuvoltCalc", "--save", "b.rvpx", "--threads", "8", "a.rvpx", "--nodes", "n.csv"};
  ASSERT_TRUE(tools::ParseCalcOptions(8, argv, options, error)) << error;
  EXPECT_EQ(options.ProjectFile, "a.rvpx");
  EXPECT_EQ(options.Threads, 8);
  EXPECT_EQ(options.NodesFile, "n.csv");
  EXPECT_EQ(options.SaveFile, "b.rvpx");
}

// The raft on piles with every (From, To) pair replaced once; each From must be there.
std::string editedRaftOnPiles(const std::vector<std::pair<std::string, std::string>>& Edits) {
  std::string text = ReadFile(ExamplesDir + "/raft_piles.rvpx");
  for (const auto& [from, to] : Edits) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// Hostile values in the raft on piles: each one was opened and calculated to a "valid" result (or lost an object
// at the next save, or ran to NaN iterations). Now the loader refuses the file, or the scheme check refuses the
// calculation, with one line that names the object and the value; nothing is written.
TEST(RuvoltCalc, HostileValuesAreRefusedNamingTheObjectAndTheValue) {
  const std::string rigid = "<Plate IsOneTypeForAll=\"true\" PlateType=\"1\"";
  const std::string feSetting = "<Plate IsOneTypeForAll=\"true\" PlateType=\"2\"";
  const std::string thickness = "Thickness=\"0.8\"";
  const std::string corner1 = "<Rows>1 512600 6012700\n", corner2 = "2 512630 6012700\n";
  const std::string pile1 = "1 512602.5 6012701.5\n", pile2 = "2 512607.5 6012701.5\n";
  const std::string polygon = "Count=\"4\">0 1 2 3</Polygon>";
  const std::string vertices = "<Vertices Count=\"4\">\n    <Rows>1 512600 6012700\n2 512630 6012700\n"
                               "3 512630 6012718\n4 512600 6012718\n</Rows>";
  struct TCase {
    const char* Fault;
    std::vector<std::pair<std::string, std::string>> Edits;
    const char* Message;
  };
  const TCase cases[] = {
      {"NaN coordinate of the first pile", {{pile1, "1 NaN 6012701.5\n"}}, "Поле Jet 1: свая 1 задана не числами"},
      {"NaN coordinate of the second pile", {{pile2, "2 512607.5 NaN\n"}}, "Поле Jet 1: свая 2 задана не числами"},
      {"pile at X = 1e308", {{pile1, "1 1e308 6012701.5\n"}}, "свая 1 лежит дальше 1e+08 м от начала координат"},
      {"negative pile modulus", {{"DefMod=\"3e+10\" Weight", "DefMod=\"-3e10\" Weight"}},
       "Поле Jet 1: грунт 1: диаметр 0.5 м, модуль деформации -30000 МПа"},
      {"pile 100 m long under boreholes of 34 m", {{"Length=\"12\"", "Length=\"100\""}},
       "Поле Jet 1: низ колонн на отметке 33.000 м при длине 100 м лежит ниже самой глубокой скважины"},
      {"pile 1e6 m long", {{"Length=\"12\"", "Length=\"1e6\""}}, "при длине 1e+06 м лежит ниже"},
      {"rigid plate thickness -1.2", {{feSetting, rigid}, {thickness, "Thickness=\"-1.2\""}},
       "Плита 1: толщина -1.2 м, а она должна быть от 0 до 100 м"},
      {"rigid plate thickness 1e308", {{feSetting, rigid}, {thickness, "Thickness=\"1e308\""}},
       "Плита 1: толщина 1e+308 м"},
      {"water layer with Z1 < Z2", {{"Z1=\"132.8\" Z2=\"101.19999999999999\"", "Z1=\"101.2\" Z2=\"132.8\""}},
       "Скважина 1: уровень грунтовых вод 1 имеет верх 101.2 ниже низа 132.8"},
      {"wall end at X = 1e308", {{"X1=\"512600.3\"", "X1=\"1e308\""}},
       "Линейная нагрузка 1: конец 1 лежит дальше 1e+08 м от начала координат (X = 1e+308"},
      {"borehole at X = 1e308", {{"X=\"512597\"", "X=\"1e308\""}}, "Скважина 1: положение (X = 1e+308"},
      {"point load of +1e308", {{"ForceZ=\"1600000\" MomentX=\"60000\"", "ForceZ=\"1e308\" MomentX=\"60000\""}},
       "Сосредоточенная нагрузка 1: сила 1e+308 Н"},
      {"point load of -1e308", {{"ForceZ=\"1600000\" MomentX=\"60000\"", "ForceZ=\"-1e308\" MomentX=\"60000\""}},
       "Сосредоточенная нагрузка 1: сила -1e+308 Н"},
      {"point moment of 1e308", {{"MomentX=\"60000\"", "MomentX=\"1e308\""}}, "моменты 1e+308 и 0 Н·м"},
      {"plate pressure of 1e308", {{"Pressure=\"20000\"", "Pressure=\"1e308\""}},
       "Нагрузка на плиту 1: давление 1e+308 Па"},
      // The loader's part: a plate the opening could not rebuild would vanish with its load at the next save.
      {"plate with a NaN vertex", {{corner1, "<Rows>1 NaN 6012700\n"}}, "плита 1: вершина №0 (NaN 6012700)"},
      {"plate with a vertex at 1e308", {{corner2, "2 1e+308 6012700\n"}}, "плита 1: вершина №1 (1e+308 6012700)"},
      {"plate with 0 vertices",
       {{vertices, "<Vertices Count=\"0\">\n    <Rows></Rows>"}, {polygon, "Count=\"0\"></Polygon>"}},
       "плита 1: многоугольник 1 имеет 0 вершин"},
      {"plate with 2 vertices", {{polygon, "Count=\"2\">0 1</Polygon>"}}, "плита 1: многоугольник 1 имеет 2 вершин"},
      {"plate of zero area", {{"3 512630 6012718\n4 512600 6012718", "3 512640 6012700\n4 512650 6012700"}},
       "плита 1: многоугольник 1 не ограничивает площадь"},
      {"polygon 0 1 1 3 (a vertex twice in a row)", {{polygon, "Count=\"4\">0 1 1 3</Polygon>"}},
       "плита 1: многоугольник 1: вершина №1 повторяется подряд"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    WriteFile(folder.File("hostile.rvpx"), editedRaftOnPiles(c.Edits));
    const TRun run =
        runTool({"--nodes", folder.File("nodes.csv"), "--save", folder.File("saved.rvpx"), folder.File("hostile.rvpx")},
                folder);
    EXPECT_EQ(run.Code, 1) << c.Fault << ": " << run.Out << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Fault << ": " << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << c.Fault << ": " << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("nodes.csv"))) << c.Fault;
    EXPECT_FALSE(std::filesystem::exists(folder.File("saved.rvpx"))) << c.Fault;
  }
}

// Two million soil layers (107 MB) opened and then grew the calculation past 13 GB. The check refuses a borehole
// of more layers than the calculation is built for before any stage allocates per layer; a log just at the bound
// is no finding.
TEST(RuvoltCalc, SoilLayersWithoutBoundAreRefusedBeforeTheCalculation) {
  const auto withLayers = [](int Count) {
    std::string text = ReadFile(ExamplesDir + "/raft_piles.rvpx");
    std::string layers;
    for (int i = 0; i < Count; ++i) layers += fmt::format("   <SoilLayer ID=\"{}\" Name=\"\" Soil=\"3\" L=\"0.03\" />\n", i + 1);
    for (size_t at = text.find("   <SoilLayer"); at != std::string::npos; at = text.find("   <SoilLayer", at)) {
      const size_t end = text.find("   <WaterLayer", at);
      text.replace(at, end - at, layers);
      at += layers.size();
    }
    return text;
  };
  TempFolder folder;
  WriteFile(folder.File("layers.rvpx"), withLayers(core::cMaxSoilLayerCount + 1));
  const TRun run = runTool({folder.File("layers.rvpx")}, folder);
  EXPECT_EQ(run.Code, 1) << run.Out << run.Err;
  EXPECT_NE(run.Err.find(fmt::format("Скважина 1: слоёв грунта {}, а расчёт допускает не более {}",
                                     core::cMaxSoilLayerCount + 1, core::cMaxSoilLayerCount)),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("слоёв грунта 1000,"), std::string::npos) << run.Err;
}

// The node table went through a rename of its own: it replaced a read-only file, a link (the file it led to stayed
// stale) and a named pipe, and with --save naming the same file the table replaced the project, all with exit
// code 0. It now goes through the project file's safe writer, and one file for both outputs is refused.
TEST(RuvoltCalc, NodesWriterRefusesWhatTheProjectSaveRefuses) {
  TempFolder folder;
  const std::string project = ExamplesDir + "/rigid.rvpx";
  // A read-only file stays as it was.
  const std::string locked = folder.File("locked.csv");
  WriteFile(locked, "old");
  ::chmod(locked.c_str(), 0444);
  TRun run = runTool({"--nodes", locked, project}, folder);
  EXPECT_EQ(run.Code, 1) << run.Err;
  EXPECT_NE(run.Err.find("файл защищён от записи"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFile(locked), "old");
  // A named pipe is no regular file: refused without opening it.
  const std::string pipe = folder.File("pipe.csv");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  run = runTool({"--nodes", pipe, project}, folder);
  EXPECT_EQ(run.Code, 1) << run.Err;
  EXPECT_NE(run.Err.find("это не обычный файл"), std::string::npos) << run.Err;
  // A link stays a link, and the file it leads to gets the table.
  const std::string real = folder.File("real.csv"), link = folder.File("link.csv");
  WriteFile(real, "old");
  ASSERT_EQ(::symlink("real.csv", link.c_str()), 0);
  run = runTool({"--nodes", link, project}, folder);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real).rfind("area;node;", 0), 0u);
  // One file for both outputs, by the same name or another path to it, is a bad argument.
  for (const auto& other : {folder.File("same.rvpx"), folder.Path + "/./same.rvpx"}) {
    run = runTool({"--save", folder.File("same.rvpx"), "--nodes", other, project}, folder);
    EXPECT_EQ(run.Code, 2) << other << ": " << run.Err;
    EXPECT_NE(run.Err.find("задают один и тот же файл"), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("same.rvpx")));
  }
}

// `--nodes p.rvpx p.rvpx` replaced the project by its node table with success, and a node file reached through
// /dev/stdout was renamed over the file the output went to, losing the report. An output that is the project
// (by any path to it) or the program's own output or error stream is a bad argument: nothing is calculated or
// written.
TEST(RuvoltCalc, AnOutputOverTheProjectOrTheOwnStreamsIsRefused) {
  TempFolder folder;
  const std::string project = folder.File("p.rvpx");
  const std::string text = ReadFile(ExamplesDir + "/flexible.rvpx");
  WriteFile(project, text);
  const std::string name = std::filesystem::path(folder.Path).filename().string();
  ASSERT_EQ(::link(project.c_str(), folder.File("hard.rvpx").c_str()), 0);
  ASSERT_EQ(::symlink("p.rvpx", folder.File("soft.csv").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/stdout", folder.File("out.csv").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/stderr", folder.File("err.csv").c_str()), 0);
  struct TCase {
    std::vector<std::string> Args;
    std::string Text;
  };
  const std::string overProject = "задаёт файл проекта";
  const TCase cases[] = {
      {{"--nodes", project, project}, overProject},
      {{"--nodes", folder.Path + "/./p.rvpx", project}, overProject},
      {{"--nodes", folder.Path + "/../" + name + "/p.rvpx", project}, overProject},
      {{"--nodes", folder.File("hard.rvpx"), project}, overProject},
      {{"--nodes", folder.File("soft.csv"), project}, overProject},
      {{"--nodes", folder.File("out.csv"), project}, "задаёт стандартный вывод программы"},
      {{"--nodes", folder.File("stdout.txt"), project}, "задаёт стандартный вывод программы"},
      {{"--save", folder.File("out.csv"), project}, "задаёт стандартный вывод программы"},
      {{"--nodes", folder.File("err.csv"), project}, "задаёт стандартный поток ошибок программы"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const TRun run = runTool(c.Args, folder);
    EXPECT_EQ(run.Code, 2);
    EXPECT_NE(run.Err.find(c.Text), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out.find("area;node;"), std::string::npos) << run.Out.substr(0, 200);
    EXPECT_TRUE(ReadFile(project) == text) << "the project was overwritten";
    EXPECT_FALSE(std::filesystem::is_symlink(project));
    EXPECT_EQ(std::filesystem::hard_link_count(project), 2u);
  }
  // The project saved over itself stays allowed.
  tools::TCalcOptions options;
  std::string error;
  const char* argv[] = {"RuvoltCalc", "--save", project.c_str(), project.c_str()};
  EXPECT_TRUE(tools::ParseCalcOptions(4, argv, options, error)) << error;
  EXPECT_TRUE(tools::CheckCalcOutputs(options, error)) << error;
}

// --help answered with exit code 2 and a usage that did not say a drawing can be given.
TEST(RuvoltCalc, HelpExitsWithZeroAndTheUsageNamesDrawings) {
  TempFolder folder;
  for (const char* arg : {"--help", "-h"}) {
    const TRun run = runTool({arg}, folder);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find(tools::CalcUsage), std::string::npos) << run.Out;
    EXPECT_TRUE(run.Err.empty()) << run.Err;
  }
  EXPECT_NE(std::string(tools::CalcUsage).find(".dxf"), std::string::npos);
}

// A drawing that names no unit of length was read in millimetres without a word: the tool says what it took.
TEST(RuvoltCalc, ADrawingWithoutUnitsSaysItWasReadInMillimetres) {
  TempFolder folder;
  const auto drawing = [&](const std::string& Name, const std::string& Header) {
    WriteFile(folder.File(Name), "0\nSECTION\n2\nHEADER\n" + Header +
                                     "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1000\n21\n0\n"
                                     "0\nENDSEC\n0\nEOF\n");
    return folder.File(Name);
  };
  const TRun none = runTool({drawing("план.dxf", "")}, folder);
  EXPECT_NE(none.Out.find("\nЧертёж «план.dxf» не указывает единицы длины: он прочитан в миллиметрах.\n"),
            std::string::npos)
      << none.Out;
  const TRun miles = runTool({drawing("мили.dxf", "9\n$INSUNITS\n70\n3\n")}, folder);
  EXPECT_NE(miles.Out.find("\nЧертёж «мили.dxf» задаёт единицы длины кодом $INSUNITS «3» (мили), которого импорт не "
                           "знает: он прочитан в миллиметрах.\n"),
            std::string::npos)
      << miles.Out;
  // A code padded by its writer is the code.
  for (const char* units : {"6", "6 "}) {
    const TRun metres = runTool({drawing("участок.dxf", std::string("9\n$INSUNITS\n70\n") + units + "\n")}, folder);
    EXPECT_NE(metres.Out.find("Проект "), std::string::npos) << metres.Out << metres.Err;
    EXPECT_EQ(metres.Out.find("единицы длины"), std::string::npos) << metres.Out;
  }
}

// Ctrl+C after the first progress line: the calculation stops, says so, and writes nothing.
TEST(RuvoltCalc, InterruptStopsTheCalculation) {
  TempFolder folder;
  const std::string file = savedProject(folder, "b1k.rvpx", [](const IPtr<core::IRuvoltProject>& Project) {
    bench::BuildSyntheticProject(Project, bench::TSyntheticSize::B1k, bench::TSyntheticVariant::FE);
  });
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const std::string err = folder.File("stderr.txt");
  const std::string nodes = folder.File("nodes.csv");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(e, STDERR_FILENO);
    ::close(out[0]);
    ::execl(Tool.c_str(), Tool.c_str(), "--nodes", nodes.c_str(), file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char c;
  // The first progress line comes after the project line.
  int lines = 0;
  while (lines < 2 && ::read(out[0], &c, 1) == 1) {
    text += c;
    if (c == '\n') ++lines;
  }
  ASSERT_EQ(lines, 2) << text;
  const auto start = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  while (::read(out[0], &c, 1) == 1) text += c;
  ::close(out[0]);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 130) << text << ReadFile(err);
  // How soon it stops is measured by the benchmarks (BM_StopLatency, every stage); here only a hang fails, with
  // a guard far above any honest run of the sanitizer build on a busy machine.
  RecordProperty("seconds_to_stop", std::to_string(seconds));
  EXPECT_LT(seconds, 300.0);
  EXPECT_NE(ReadFile(err).find("Расчёт остановлен"), std::string::npos) << ReadFile(err);
  EXPECT_EQ(text.find("результаты действительны"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(nodes));
}

}  // namespace
