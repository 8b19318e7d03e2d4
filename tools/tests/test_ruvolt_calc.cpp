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
    EXPECT_EQ(ReadFile(project), text);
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
