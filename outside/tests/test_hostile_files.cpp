// Damaged and foreign files: each answers False with a message that says what is wrong and where, and the project
// it was opened into stays as it was. A bounded mutation run shows that no damage crashes the reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>

#include <fmt/format.h>

#include "ProjectFixture.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Settings.Ranges.h"
#include "RuvoltSaverLoader.Format.h"
#include "RuvoltSaverLoader.Project.h"
#include "TestFiles.h"

using namespace outside;
using namespace outside::test;

namespace {

// The text of a saved project with something of everything in it.
const std::string& Example() {
  static const std::string text = [] {
    TempFolder folder;
    auto project = NewProject();
    FillEveryProperty(project);
    return SavedText(project, folder);
  }();
  return text;
}

// Example() with the first From replaced by To; From must be there.
std::string edit(const std::string& From, const std::string& To) {
  std::string text = Example();
  const size_t at = text.find(From);
  EXPECT_NE(at, std::string::npos) << From;
  return at == std::string::npos ? text : text.replace(at, From.size(), To);
}

// Example() without the text from the first Start up to and including the End after it.
std::string cut(const std::string& Start, const std::string& End) {
  std::string text = Example();
  const size_t from = text.find(Start);
  const size_t to = from == std::string::npos ? from : text.find(End, from + Start.size());
  EXPECT_NE(to, std::string::npos) << Start;
  return to == std::string::npos ? text : text.erase(from, to + End.size() - from);
}

std::string replaceAll(std::string Text, const std::string& From, const std::string& To) {
  for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

struct THostileCase {
  const char* Name;
  std::function<std::string()> Text;
  const char* Message;  // a part of the expected message
};

std::string nested(int Depth) {
  std::string open, close;
  for (int i = 0; i < Depth; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return edit("<Soils>", "<Soils>" + open + close);
}

const std::vector<THostileCase>& Cases() {
  static const std::vector<THostileCase> cases = {
      {"empty", [] { return std::string(); }, "не является документом XML"},
      {"not XML", [] { return std::string("Проект\n1;2;3\n"); }, "не является документом XML"},
      {"a DXF drawing", [] { return std::string("  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"); },
       "не является документом XML"},
      {"wrong root", [] { return replaceAll(Example(), "RuvoltProject", "Project"); },
       "корневой элемент <Project>"},
      {"newer version", [] { return edit("FormatVersion=\"2\"", "FormatVersion=\"3\""); }, "более новой версией"},
      {"missing attribute", [] { return cut(" IGE=\"", "\""); }, "нет атрибута IGE (строка"},
      {"doubled attribute", [] { return edit("<Soil ID=\"1\"", "<Soil ID=\"1\" ID=\"1\""); },
       "атрибут ID указан дважды"},
      {"unknown attribute", [] { return edit("<Plate ID=\"1\"", "<Plate Colour=\"red\" ID=\"1\""); },
       "лишний атрибут Colour"},
      {"unknown element", [] { return edit("<Boreholes>", "<Boreholes><Well/>"); }, "лишний элемент <Well>"},
      {"decimal comma", [] { return edit("G=\"18100.5\"", "G=\"1,5\""); }, "«1,5» не является числом"},
      {"infinity", [] { return edit("G=\"18100.5\"", "G=\"inf\""); }, "«inf» не является числом"},
      {"overflow", [] { return edit("X=\"512345.625\"", "X=\"1e999\""); }, "«1e999» не является числом"},
      {"NaN where an integer is due", [] { return edit("ShadingIndex=\"17\"", "ShadingIndex=\"NaN\""); },
       "атрибут ShadingIndex: «NaN» не является целым числом"},
      {"enumeration out of range", [] { return edit("PlateType=\"2\" DefMod", "PlateType=\"3\" DefMod"); },
       "атрибут PlateType: число 3 вне допустимых пределов 0 .. 2"},
      // The colour scale took any count of ranges; its control offers 1 to 48.
      // The saturated weight the soil derives overflowed: the file opened and no save could write it again.
      {"a void ratio whose saturated weight overflows", [] { return edit("E=\"0.8\"", "E=\"1e308\""); },
       "грунт 2 «ИГЭ-2»: удельный вес в водонасыщенном состоянии, который выводится из удельного веса G = 19500, "
       "коэффициента пористости E = 1e+308 и влажности W = 0.31, не выражается числом"},
      {"a weight and a water content whose saturated weight overflows",
       [] { return replaceAll(edit("G=\"19500\"", "G=\"1.5e308\""), "W=\"0.31\"", "W=\"-0.5\""); },
       "грунт 2 «ИГЭ-2»: удельный вес в водонасыщенном состоянии, который выводится из удельного веса G = 1.5e+308, "
       "коэффициента пористости E = 0.8 и влажности W = -0.5, не выражается числом"},
      {"count -1", [] { return edit("<Vertices Count=\"6\">", "<Vertices Count=\"-1\">"); },
       "число -1 вне допустимых пределов"},
      {"count 2^31", [] { return edit("<Vertices Count=\"6\">", "<Vertices Count=\"2147483648\">"); },
       "число 2147483648 вне допустимых пределов"},
      {"count above the rows", [] { return edit("<Vertices Count=\"6\">", "<Vertices Count=\"7\">"); },
       "данных меньше"},
      {"count below the rows", [] { return edit("<Vertices Count=\"6\">", "<Vertices Count=\"5\">"); },
       "данных больше"},
      {"vertex index out of range", [] { return edit(">0 1 2 3</Polygon>", ">0 1 2 6</Polygon>"); },
       "число 6 вне допустимых пределов 0 .. 5"},
      {"segment end out of range", [] { return edit("<Rows>1 0 1\n", "<Rows>1 0 9\n"); },
       "число 9 вне допустимых пределов 0 .. 5"},
      {"soil index out of range", [] { return edit("Soil=\"1\" L=\"NaN\"", "Soil=\"2\" L=\"NaN\""); },
       "число 2 вне допустимых пределов -1 .. 1"},
      {"plate index out of range", [] { return edit("Plate=\"0\"", "Plate=\"2\""); },
       "число 2 вне допустимых пределов 0 .. 1"},
      // Objects the opening dropped without a word: a condition that names no side of a plate, a load on no plate,
      // a plate narrower than the overlay's merging of points, and a merging wider than a footing.
      {"condition on a plate past the last", [] { return edit("PlateIndex=\"0\"", "PlateIndex=\"5\""); },
       "граничное условие 1: атрибут PlateIndex: число 5 вне допустимых пределов -1 .. 1 (строка 60"},
      {"condition on a plate index below -1", [] { return edit("PlateIndex=\"-1\"", "PlateIndex=\"-2\""); },
       "граничное условие 2: атрибут PlateIndex: число -2 вне допустимых пределов -1 .. 1 (строка 61"},
      {"condition on a missing polygon", [] { return edit("PolygonIndex=\"1\"", "PolygonIndex=\"4\""); },
       "граничное условие 1: атрибут PolygonIndex: число 4 вне допустимых пределов 0 .. 1"},
      {"condition at a missing vertex", [] { return edit("Point2Index=\"3\"", "Point2Index=\"9\""); },
       "граничное условие 1: атрибут Point2Index: число 9 вне допустимых пределов 0 .. 3"},
      {"condition between vertices that bound no side",
       [] { return edit("Point1Index=\"2\" Point2Index=\"3\"", "Point1Index=\"1\" Point2Index=\"3\""); },
       "вершины 1 и 3 многоугольника 1 плиты 0 не соседние, это не сторона многоугольника"},
      {"condition on a side shorter than the merging of points",
       [] { return edit("4 512360.3 6012350.2", "4 512350.101 6012350.2"); },
       "сторона, которую образуют вершины 2 и 3 многоугольника 1 плиты 0, не длиннее допуска совмещения точек "
       "CrossPolygonsEps = 0.0021 м"},
      {"plate load on no plate", [] { return edit("Plate=\"0\"", "Plate=\"-1\""); },
       "атрибут Plate: число -1 вне допустимых пределов 0 .. 1"},
      {"plate narrower than the merging of points",
       [] { return edit("2 512375.5 6012340\n3 512370 6012344.25", "2 512370.002 6012340\n3 512370 6012340.002"); },
       "плита 2: многоугольник 1 уже допуска совмещения точек CrossPolygonsEps = 0.0021 м"},
      {"sliver plate 10 m by 1e-9 m",
       [] { return edit("2 512375.5 6012340\n3 512370 6012344.25", "2 512380 6012340\n3 512380 6012340.000000001"); },
       "плита 2: многоугольник 1 уже допуска совмещения точек"},
      {"duplicate IDs", [] { return edit("<Soil ID=\"2\"", "<Soil ID=\"1\""); }, "ID 1 повторяется среди грунтов"},
      {"ID at the integer limit", [] { return edit("<Soil ID=\"2\"", "<Soil ID=\"2147483647\""); },
       "вне допустимых пределов -1 .. 2147483646"},
      {"unequal layer sequences", [] { return edit("Soil=\"1\" L=\"4\"", "Soil=\"0\" L=\"4\""); },
       "не совпадает с грунтом того же слоя первой скважины"},
      {"unequal layer counts", [] { return edit("<SoilLayer ID=\"2\" Name=\"\" Soil=\"1\" L=\"4\" />", ""); },
       "у скважины 1 слоёв грунта, а у первой скважины 2"},
      {"unequal water-layer counts", [] { return cut("<WaterLayer ID=\"1\" Name=\"\" Z1=\"98\"", "/>"); },
       "слоёв воды"},
      {"a missing jet soil", [] { return cut("<JetSoil ID=\"2\" Name=\"jet &lt;clay>\"", "/>"); },
       "у поля 1 грунтов струйной цементации, а грунтов в таблице 2"},
      {"a missing part", [] { return cut("<JetFields>", "</JetFields>"); }, "нет элемента <JetFields>"},
      // A second root element was read past without a word.
      {"a second root element", [] { return Example() + "<RuvoltProject FormatVersion=\"1\"/>"; },
       "после корневого элемента <RuvoltProject> идёт ещё один элемент <RuvoltProject>"},
      {"a doubled part", [] { return edit("<Sections ", "<JetFields/><Sections "); },
       "элемент <JetFields> указан дважды"},
      {"text where none belongs", [] { return edit("<Soils>", "<Soils>грунты"); }, "лишний текст"},
      {"deep nesting", [] { return nested(100000); }, "лишний элемент <a>"},
      {"over the element cap", [] { return edit("<Soils>", "<Soils>" + [] {
                                                   std::string s;
                                                   for (size_t i = 0; i <= MaxElementCount; ++i) s += "<a/>";
                                                   return s;
                                                 }()); },
       "слишком много элементов"},
  };
  return cases;
}

struct ProjectFileHostile : ::testing::Test {
  TempFolder Folder;
  IPtr<core::IRuvoltProject> Project = [] {
    auto p = NewProject();
    FillEveryProperty(p);
    return p;
  }();
  std::string Before = SavedText(Project, Folder);

  // Opens Text into the project: False, the message, the project as it was.
  std::string OpenFails(const std::string& Text, const std::string& Name) {
    const std::string file = Folder.File("hostile.rvpx");
    WriteFile(file, Text);
    const auto loader = NewSaverLoader();
    EXPECT_FALSE(loader->Load(file, Project)) << Name;
    EXPECT_EQ(SavedText(Project, Folder), Before) << Name << ": the project changed";
    return loader->GetErrorText();
  }
};

TEST_F(ProjectFileHostile, EveryDamageIsRefusedWithItsMessage) {
  for (const auto& c : Cases()) {
    const std::string message = OpenFails(c.Text(), c.Name);
    if (std::getenv("RV_PRINT_MESSAGES")) std::printf("%s: %s\n", c.Name, message.c_str());
    // Seeds of the fuzz target (outside/fuzz).
    if (const char* seeds = std::getenv("RV_WRITE_FUZZ_SEEDS"))
      if (std::string text = c.Text(); text.size() < 65536) WriteFile(std::string(seeds) + "/" + c.Name, text);
    EXPECT_NE(message.find("hostile.rvpx"), std::string::npos) << c.Name << ": " << message;
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Name << ": " << message;
  }
}

TEST_F(ProjectFileHostile, TheExampleCutAtEvery97thByte) {
  const size_t end = Example().rfind("</RuvoltProject>");
  for (size_t cut = 0; cut < end; cut += 97) {
    const std::string message = OpenFails(Example().substr(0, cut), "cut at " + std::to_string(cut));
    EXPECT_FALSE(message.empty()) << cut;
  }
}

// A NaN tolerance made a run that never converged end as valid; every tolerance, step and count the calculation
// reads is refused when it is NaN, infinite or out of its range, and the message names the attribute.
TEST_F(ProjectFileHostile, NaNToleranceAndOutOfRangeSettingsAreRefusedNamingTheAttribute) {
  for (const core::TSettingRange& range : core::SettingRanges) {
    const std::string element = std::string("<") + range.Element + " ";
    const std::string attribute = std::string(" ") + range.Attribute + "=\"";
    std::vector<std::string> bad = {"-1e300"};
    if (!range.IsNaNAllowed) bad.push_back("NaN");
    bad.push_back(fmt::format("{}", range.IsMinIncluded ? range.Min - 1 : range.Min));
    if (range.Max < core::cRangeHuge && range.Max < 2147483647.0) bad.push_back(fmt::format("{}", range.Max + 1));
    for (const std::string& value : bad) {
      std::string text = Example();
      const size_t at = text.find(element);
      ASSERT_NE(at, std::string::npos) << element;
      const size_t from = text.find(attribute, at) + attribute.size();
      text.replace(from, text.find('"', from) - from, value);
      const std::string name = std::string(range.Attribute) + "=" + value;
      const std::string message = OpenFails(text, name);
      EXPECT_NE(message.find(std::string("атрибут ") + range.Attribute), std::string::npos) << name << ": " << message;
    }
  }
  // The defaults and the values the dialogs write still open.
  const std::string file = Folder.File("good.rvpx");
  WriteFile(file, Example());
  EXPECT_TRUE(NewSaverLoader()->Load(file, Project));
}

TEST_F(ProjectFileHostile, AFileOverTheSizeCapIsNotRead) {
  const std::string file = Folder.File("huge.rvpx");
  // A sparse file: its size is refused before a byte of it is read.
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(MaxFileSize) + 1), 0);
  ::close(fd);
  const auto loader = NewSaverLoader();
  EXPECT_FALSE(loader->Load(file, Project));
  EXPECT_NE(loader->GetErrorText().find("слишком велик"), std::string::npos) << loader->GetErrorText();
  EXPECT_FALSE(loader->Load(Folder.File("absent.rvpx"), Project));
  EXPECT_NE(loader->GetErrorText().find("не открывается"), std::string::npos) << loader->GetErrorText();
  EXPECT_FALSE(loader->Load(Folder.Path, Project));
  EXPECT_EQ(SavedText(Project, Folder), Before);
}

// The text of Name as the program opens and saves it again (the real project: the loader, then the rebuild of
// the plates); empty with the reason in Reason when the opening refuses it.
std::string openedAndSaved(const std::string& Name, const TempFolder& Folder, std::string& Reason) {
  const auto project = Make<core::TProject>();
  project->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
  if (!project->OpenFromFile(Name)) {
    Reason = project->GetFailureReason();
    return {};
  }
  return SavedText(project, Folder);
}

TProjectData dataOf(std::string Text) { return ReadProjectXml(Text); }

// The two ends of the side a condition names, in a fixed order.
std::pair<std::pair<double, double>, std::pair<double, double>> sideOf(const TProjectData& Data, const TBCLineRec& L) {
  const TShapeRec& shape = Data.Plates.at(size_t(L.PlateIndex)).Shape;
  const auto& polygon = shape.Polygons.at(size_t(L.PolygonIndex)).Vertices;
  const auto at = [&](int32_t i) {
    const TVertexRec& v = shape.Vertices.at(size_t(polygon.at(size_t(i))));
    return std::make_pair(v.X, v.Y);
  };
  return std::minmax(at(L.Point1Index), at(L.Point2Index));
}

// What the opening must keep of a file: every plate with its load, and every condition on its side.
void expectNothingLost(const TProjectData& File, const TProjectData& Saved, const std::string& Name) {
  ASSERT_EQ(Saved.Plates.size(), File.Plates.size()) << Name;
  ASSERT_EQ(Saved.PlateLoads.size(), File.PlateLoads.size()) << Name;
  for (size_t i = 0; i < File.PlateLoads.size(); ++i) {
    EXPECT_EQ(Saved.PlateLoads[i].Plate, File.PlateLoads[i].Plate) << Name;
    EXPECT_EQ(Saved.PlateLoads[i].Pressure, File.PlateLoads[i].Pressure) << Name;
  }
  ASSERT_EQ(Saved.BCLines.size(), File.BCLines.size()) << Name;
  for (size_t i = 0; i < File.BCLines.size(); ++i) {
    const TBCLineRec &was = File.BCLines[i], &is = Saved.BCLines[i];
    ASSERT_EQ(is.PlateIndex, was.PlateIndex) << Name << ": condition " << was.ID;
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(std::isnan(is.Values[k]) ? std::isnan(was.Values[k]) : is.Values[k] == was.Values[k]) << Name;
    if (was.PlateIndex >= 0) {
      EXPECT_EQ(sideOf(Saved, is), sideOf(File, was)) << Name << ": condition " << was.ID;
    }
  }
}

// Values that earlier versions wrote and opened: a colour scale of any count and a tolerance the calculation does
// not take. Each opens (the count brought into the scale's range with a word to the user, the tolerance kept for
// the calculation's check to refuse), and the saved text opens and saves again unchanged.
TEST(ProjectFileOpenAndSave, ValuesOfEarlierVersionsOpenPutRightAndSaveAgainUnchanged) {
  TempFolder folder;
  struct TCase {
    const char *From, *To, *Saved, *Note;
  };
  const char* rangeCount = "RangeCount=\"7\"";
  const char* eps = "CrossPolygonsEps=\"0.0021\"";
  const std::vector<TCase> cases = {
      {rangeCount, "RangeCount=\"50\"", "RangeCount=\"48\"",
       "Число интервалов цветовой шкалы 50 вне допустимых значений (от 1 до 48): взято 48."},
      {rangeCount, "RangeCount=\"1000000000\"", "RangeCount=\"48\"",
       "Число интервалов цветовой шкалы 1000000000 вне допустимых значений (от 1 до 48): взято 48."},
      {rangeCount, "RangeCount=\"0\"", "RangeCount=\"1\"",
       "Число интервалов цветовой шкалы 0 вне допустимых значений (от 1 до 48): взято 1."},
      {rangeCount, "RangeCount=\"-12\"", "RangeCount=\"1\"",
       "Число интервалов цветовой шкалы -12 вне допустимых значений (от 1 до 48): взято 1."},
      {rangeCount, "RangeCount=\"48\"", "RangeCount=\"48\"", ""},
      {rangeCount, "RangeCount=\"1\"", "RangeCount=\"1\"", ""},
      {eps, "CrossPolygonsEps=\"0.02\"", "CrossPolygonsEps=\"0.02\"", ""},
      {eps, "CrossPolygonsEps=\"0.5\"", "CrossPolygonsEps=\"0.5\"", ""},
      {eps, "CrossPolygonsEps=\"1e+300\"", "CrossPolygonsEps=\"1e+300\"", ""},
  };
  const std::string file = folder.File("earlier.rvpx");
  WriteFile(file, Example());
  std::string reason;
  const std::string asOpened = openedAndSaved(file, folder, reason);
  ASSERT_FALSE(asOpened.empty()) << reason;
  for (const TCase& c : cases) {
    WriteFile(file, edit(c.From, c.To));
    const auto project = Make<core::TProject>();
    project->SetSaverLoaderLibrary(SAVERLOADER_MODULE_PATH, "CreateSaverLoader");
    ASSERT_TRUE(project->OpenFromFile(file)) << c.To << ": " << project->GetFailureReason();
    EXPECT_EQ(project->GetDrawingUnitNote(), c.Note) << c.To;
    const std::string saved = SavedText(project, folder);
    // Nothing else changes.
    EXPECT_EQ(saved, replaceAll(asOpened, c.From, c.Saved)) << c.To;
    WriteFile(file, saved);
    EXPECT_EQ(openedAndSaved(file, folder, reason), saved) << c.To << ": " << reason;
  }
}

// The shipped examples, and the raft with a condition on each side of its plate, open and save again with every
// plate, load and condition kept; none is refused.
TEST(ProjectFileOpenAndSave, TheExamplesAndARaftWithConditionsLoseNothing) {
  TempFolder folder;
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(RV_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".rvpx") files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
  }
  ASSERT_GE(files.size(), 6u);
  std::string raft = ReadFile(std::string(RV_EXAMPLES_DIR) + "/raft.rvpx");
  std::string lines = "<BoundaryConditions>\n";
  for (int i = 0; i < 4; ++i)
    lines += fmt::format("  <Line ID=\"{}\" Name=\"\" PlateIndex=\"0\" PolygonIndex=\"0\" Point1Index=\"{}\" "
                         "Point2Index=\"{}\" UZ=\"{}\" FiX=\"NaN\" FiY=\"{}\" />\n",
                         i + 1, (i + 1) % 4, i, i % 2 ? "NaN" : "0", i == 3 ? "0" : "NaN");
  lines += " </BoundaryConditions>";
  const size_t at = raft.find("<BoundaryConditions />");
  ASSERT_NE(at, std::string::npos);
  files.emplace_back("raft with conditions", raft.replace(at, std::strlen("<BoundaryConditions />"), lines));
  for (const auto& [name, text] : files) {
    const std::string file = folder.File("open.rvpx");
    WriteFile(file, text);
    std::string reason;
    const std::string saved = openedAndSaved(file, folder, reason);
    ASSERT_FALSE(saved.empty()) << name << ": " << reason;
    expectNothingLost(dataOf(text), dataOf(saved), name);
  }
}

// A footing narrower than the overlay's merging of points, or a sliver, vanished on open with its load while the
// run went on as valid. Footings about that merging's size, turned by odd angles, at the origin and on site: each
// file is refused naming the plate and the tolerance, or opens and saves again with both plates and both loads.
TEST(ProjectFileOpenAndSave, AFootingOrASliverNarrowerThanTheMergingOfPointsIsRefusedOrKept) {
  TempFolder folder;
  const double eps = core::cCrossPolygonsEpsLimit;
  struct TShape {
    double W, H, Eps;
    int Expect;  // 1 opens, -1 refused, 0 either
  };
  const std::vector<TShape> shapes = {{0.4 * eps, 0.4 * eps, eps, -1}, {0.9 * eps, 0.9 * eps, eps, -1},
                                      {1.2 * eps, 1.2 * eps, eps, 0},  {1.6 * eps, 1.6 * eps, eps, 0},
                                      {3 * eps, 3 * eps, eps, 1},      {0.4, 0.4, eps, 1},
                                      {10, 1e-9, 0.001, -1},           {10, 2e-3, 0.001, 1}};
  int refused = 0, opened = 0;
  for (const auto& [ox, oy] : {std::pair{0.0, 0.0}, std::pair{512345.5, 6012345.25}})
    for (const double degrees : {0.0, 17.0, 45.0})
      for (const TShape& shape : shapes) {
        const auto project = NewProject();
        project->GetSettings()->GetCalc()->SetCrossPolygonsEps(shape.Eps);
        const auto plates = project->GetModel()->GetPlates();
        const auto square = [&, ox = ox, oy = oy](double X, double Y, double W, double H) {
          const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
          const auto plate = plates->AddNew();
          const auto points = plate->GetPolygons()->AddNew()->GetPoints();
          for (const auto& [u, v] : {std::pair{0.0, 0.0}, {W, 0.0}, {W, H}, {0.0, H}})
            points->AddNew(ox + X + c * u - s * v, oy + Y + s * u + c * v);
          return plate;
        };
        project->GetModel()->GetLoads()->GetPlateLoads()->AddNew(square(0, 0, 10, 8), 20000);
        project->GetModel()->GetLoads()->GetPlateLoads()->AddNew(square(20, 3, shape.W, shape.H), 150000);
        const std::string name = fmt::format("{} x {} m, snap {} m, {}°, at {} {}", shape.W, shape.H, shape.Eps,
                                             degrees, ox, oy);
        const std::string text = SavedText(project, folder);
        const std::string file = folder.File("footing.rvpx");
        WriteFile(file, text);
        std::string reason;
        const std::string saved = openedAndSaved(file, folder, reason);
        if (saved.empty()) {
          ++refused;
          EXPECT_NE(shape.Expect, 1) << name << ": " << reason;
          EXPECT_NE(reason.find("плита 2: многоугольник 1 уже допуска совмещения точек CrossPolygonsEps"),
                    std::string::npos)
              << name << ": " << reason;
          continue;
        }
        ++opened;
        EXPECT_NE(shape.Expect, -1) << name;
        expectNothingLost(dataOf(text), dataOf(saved), name);
      }
  EXPECT_GT(refused, 0);
  EXPECT_GT(opened, 0);
}

// A raft of 30 × 18 m whose bottom side is a saw of thousands of teeth 2 mm high was refused as narrower than the
// merging of points: the overlay's test of a point inside an outline of thousands of short sides missed the full
// turn, so the raft's own middle was outside it. Each saw opens and saves again with the plate and its load, in
// any count of teeth, pointing in or out, closed by the merging or not, at the origin and at the site, turned; a
// strip narrower than the merging is still refused.
TEST(ProjectFileOpenAndSave, ARaftWithASawToothSideOpensAndAStripNarrowerThanTheMergingDoesNot) {
  TempFolder folder;
  const auto fileOf = [&](int Teeth, double Length, double Height, double Width, double Degrees, double X0,
                          double Y0) {
    const auto project = NewProject();
    project->GetSettings()->GetCalc()->SetCrossPolygonsEps(0.001);
    const double a = Degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const auto plate = project->GetModel()->GetPlates()->AddNew();
    const auto points = plate->GetPolygons()->AddNew()->GetPoints();
    const auto add = [&](double U, double V) { points->AddNew(X0 + c * U - s * V, Y0 + s * U + c * V); };
    const double pitch = Length / std::max(Teeth, 1);
    for (int k = 0; k < Teeth; ++k) {
      add(k * pitch, 0);
      add(k * pitch + pitch / 2, Height);
    }
    add(30, 0);
    add(30, Width);
    add(0, Width);
    project->GetModel()->GetLoads()->GetPlateLoads()->AddNew(plate, 20000);
    const std::string text = SavedText(project, folder);
    WriteFile(folder.File("saw.rvpx"), text);
    return text;
  };
  // The teeth along Length of the side; the last, 0.9 mm high and 1.5 mm apart, close in the merging.
  struct TSaw {
    int Teeth;
    double Length, Height, Degrees, X0, Y0;
  };
  const TSaw saws[] = {{5000, 30, 0.002, 0, 0, 0},
                       {5000, 30, -0.002, 23.7, 512345.5, 6012345.25},
                       {8000, 30, 0.002, 45, 512345.5, 6012345.25},
                       {1000, 30, -0.002, 0, 512345.5, 6012345.25},
                       {2000, 3, 0.0009, 17, 512345.5, 6012345.25}};
  for (const TSaw& saw : saws) {
    const std::string name = fmt::format("{} teeth of {} m along {} m, {}° at {} {}", saw.Teeth, saw.Height,
                                         saw.Length, saw.Degrees, saw.X0, saw.Y0);
    const std::string text = fileOf(saw.Teeth, saw.Length, saw.Height, 18, saw.Degrees, saw.X0, saw.Y0);
    std::string reason;
    const std::string saved = openedAndSaved(folder.File("saw.rvpx"), folder, reason);
    ASSERT_FALSE(saved.empty()) << name << ": " << reason;
    expectNothingLost(dataOf(text), dataOf(saved), name);
  }
  for (const double width : {0.0006, 0.0009}) {
    fileOf(0, 30, 0, width, 23.7, 512345.5, 6012345.25);
    std::string reason;
    EXPECT_TRUE(openedAndSaved(folder.File("saw.rvpx"), folder, reason).empty()) << width;
    EXPECT_NE(reason.find("плита 1: многоугольник 1 уже допуска совмещения точек CrossPolygonsEps = 0.001 м: при "
                          "построении плиты он стянулся бы в линию или точку"),
              std::string::npos)
        << width << ": " << reason;
  }
}

// A project may hold a load on no plate, or a condition whose polygon or vertex was deleted since: the file it
// saves opens again, without the load (which acts on nothing) and with the condition on no plate, its values kept.
TEST(ProjectFileOpenAndSave, ALoadOnNoPlateAndAConditionOnAGoneSideSaveAFileThatOpens) {
  TempFolder folder;
  const auto project = NewProject();
  FillEveryProperty(project);
  const auto model = project->GetModel();
  model->GetLoads()->GetPlateLoads()->AddNew(nullptr, 5000);
  const auto stale = model->GetBoundaryConditions()->GetLines()->AddNew(0, 1, 3, 4);
  stale->SetValue(core::bctUZ, 0.002);
  const std::string file = folder.File("stale.rvpx");
  WriteFile(file, SavedText(project, folder));
  const auto loaded = NewProject();
  const auto loader = NewSaverLoader();
  ASSERT_TRUE(loader->Load(file, loaded)) << loader->GetErrorText();
  const auto plateLoads = loaded->GetModel()->GetLoads()->GetPlateLoads();
  EXPECT_EQ(plateLoads->GetCount(), model->GetLoads()->GetPlateLoads()->GetCount() - 1);
  for (int32_t i = 0; i < plateLoads->GetCount(); ++i) EXPECT_TRUE(plateLoads->GetItem(i)->GetPlate());
  const auto lines = loaded->GetModel()->GetBoundaryConditions()->GetLines();
  ASSERT_EQ(lines->GetCount(), 3);
  EXPECT_EQ(lines->GetItem(0)->GetPlateIndex(), 0);
  EXPECT_EQ(lines->GetItem(2)->GetPlateIndex(), -1);
  EXPECT_EQ(lines->GetItem(2)->GetValue(core::bctUZ), 0.002);
}

// Thousands of random damages of the example (fixed seed): every one is read and checked, and filled into a
// project when it passes, without a crash under the sanitizers. (Load adds only the reading of the file.)
TEST(ProjectFileMutations, EveryMutationAnswersTrueOrFalse) {
  std::mt19937 random(18);
  const std::vector<std::string> tokens = {"NaN", "-1", "2147483647", "1e999", "<", ">", "\"", "&", "&#0;", "</a>",
                                           "<Soil/>", " ", "0", "\n", "Count=\"99\""};
  const std::string& example = Example();
  int opened = 0;
  const int runs = 3000;
  for (int run = 0; run < runs; ++run) {
    std::string text = example;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          text.erase(at, 1 + random() % 16);
          break;
        case 2:
          text.insert(at, tokens[random() % tokens.size()]);
          break;
        case 3: {
          const size_t from = random() % text.size();
          text.insert(at, text.substr(from, 1 + random() % 64));
          break;
        }
      }
    }
    bool ok = false;
    try {
      const TProjectData data = ReadProjectXml(text);
      FillProject(data, NewProject());
      ok = true;
    } catch (const EProjectFile& e) {
      EXPECT_GT(std::strlen(e.what()), 0u) << run;
    }
    opened += ok;
  }
  // Some damages land where any value is right (a name, a digit of a number): those open.
  EXPECT_GT(opened, 0);
  EXPECT_LT(opened, runs);
}

}  // namespace
