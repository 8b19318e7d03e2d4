// Damaged and foreign files: each answers False with a message that says what is wrong and where, and the project
// it was opened into stays as it was. A bounded mutation run shows that no damage crashes the reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include <fmt/format.h>

#include "ProjectFixture.h"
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
      {"newer version", [] { return edit("FormatVersion=\"1\"", "FormatVersion=\"2\""); }, "более новой версией"},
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
      {"no colour ranges", [] { return edit("RangeCount=\"7\"", "RangeCount=\"0\""); },
       "атрибут RangeCount: число 0 вне допустимых пределов 1 .. 48"},
      {"negative colour ranges", [] { return edit("RangeCount=\"7\"", "RangeCount=\"-12\""); },
       "атрибут RangeCount: число -12 вне допустимых пределов 1 .. 48"},
      {"1e9 colour ranges", [] { return edit("RangeCount=\"7\"", "RangeCount=\"1000000000\""); },
       "атрибут RangeCount: число 1000000000 вне допустимых пределов 1 .. 48"},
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
       "число 2 вне допустимых пределов -1 .. 1"},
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
