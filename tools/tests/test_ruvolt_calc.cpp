// RuvoltCalc as a user runs it: the example projects calculate to a valid outcome, bad input ends with exit code 1
// or 2 and one Russian line, writing nothing, and Ctrl+C stops a calculation with exit code 130.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleProjects.h"
#include "ProjectFixture.h"
#include "RuvoltCalc.Options.h"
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
  EXPECT_NE(run.Out.find("Нагрузки вне плит (в расчете не учтены): 3000.0 кН из "), std::string::npos) << run.Out;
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
