// Real drawings (made by data/make_drawings.py): the same drawing in five versions and encodings, hand-made
// encodings, cut files, a mutation run over all of them, and the module loaded as a client loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "Core.Classes.h"
#include "DXFTestHelpers.h"
#include "ModuleExports.h"

namespace dxf {
namespace {

using testing::dataPath;
using testing::readFile;

// What a drawing read gives: layer names, texts, counts per list, the Ext points rounded to 1e-9.
struct TSummary {
  // Blocks leaves out names that begin with * or $. The other lists keep the order of the data
  // object, so a changed order counts as a difference.
  std::vector<std::string> Layers, Blocks, Texts, MTexts;
  std::vector<int32_t> Counts;
  std::vector<std::array<double, 3>> ExtPoints;
  int32_t ExtLines = 0, ExtPolylines = 0;
  bool operator==(const TSummary&) const = default;
};

// With WithR2000Kinds false the reader skips light polylines and MTEXT, which lets a newer file be
// compared with an R12 one. A file that does not open is recorded as a failure and gives an empty
// summary if there is no data.
TSummary summaryOf(const std::string& File, bool WithR2000Kinds) {
  auto reader = common::Make<TDXFReader>();
  reader->GetSettings()->SetIsReadLWPolylines(WithR2000Kinds);
  reader->GetSettings()->SetIsReadMTexts(WithR2000Kinds);
  // An EXPECT is needed here, as the ASSERT forms return without a value and do not compile in a
  // function that returns one. The null check below stops the reading instead.
  EXPECT_TRUE(reader->Open(dataPath(File))) << File << ": " << reader->GetLastErrorText();
  TSummary s;
  const auto data = reader->GetData();
  if (!data) return s;
  for (int32_t i = 0; i < data->GetLayerList()->GetCount(); ++i) s.Layers.push_back(data->GetLayerList()->GetItem(i)->GetName());
  for (int32_t i = 0; i < data->GetBlockList()->GetCount(); ++i) {
    const auto name = data->GetBlockList()->GetItem(i)->GetName();
    if (!name.starts_with("*") && !name.starts_with("$")) s.Blocks.push_back(name);  // layouts differ by version
  }
  const auto g = data->GetGeometry();
  for (int32_t i = 0; i < g->GetTextList()->GetCount(); ++i) s.Texts.push_back(g->GetTextList()->GetItem(i)->GetText());
  for (int32_t i = 0; i < g->GetMTextList()->GetCount(); ++i) {
    s.MTexts.push_back(g->GetMTextList()->GetItem(i)->GetText());
    EXPECT_DOUBLE_EQ(g->GetMTextList()->GetItem(i)->GetEntityTextHeight(), 5) << File;
  }
  // The order is fixed: points, lines, light polylines, polylines, circles, texts, MTEXT, solids.
  // The expected numbers in the tests rely on it.
  s.Counts = {g->GetPointList()->GetCount(),  g->GetLineList()->GetCount(),   g->GetLWPolylineList()->GetCount(),
              g->GetPolylineList()->GetCount(), g->GetCircleList()->GetCount(), g->GetTextList()->GetCount(),
              g->GetMTextList()->GetCount(),  g->GetSolidList()->GetCount()};
  const auto ext = data->GetExtGeometry();
  // Has to come before the points and lines are read, because it changes the very lists that are
  // summed up below.
  ext->DeleteDuplicates();
  for (int32_t i = 0; i < ext->GetPointList()->GetCount(); ++i) {
    const auto p = ext->GetPointList()->GetItem(i);
    // Rounded to nine decimals, so that differences in the last digits do not fail the exact
    // comparison.
    s.ExtPoints.push_back({std::round(p->GetX() * 1e9) / 1e9, std::round(p->GetY() * 1e9) / 1e9,
                           std::round(p->GetZ() * 1e9) / 1e9});
  }
  s.ExtLines = ext->GetLineList()->GetCount();
  s.ExtPolylines = ext->GetPolylineList()->GetCount();
  return s;
}

// Compares member by member, so that a failure names the part that differs and the file.
void expectSame(const TSummary& A, const TSummary& B, const std::string& Name) {
  EXPECT_EQ(A.Layers, B.Layers) << Name;
  EXPECT_EQ(A.Blocks, B.Blocks) << Name;
  EXPECT_EQ(A.Texts, B.Texts) << Name;
  EXPECT_EQ(A.MTexts, B.MTexts) << Name;
  EXPECT_EQ(A.Counts, B.Counts) << Name;
  EXPECT_EQ(A.ExtLines, B.ExtLines) << Name;
  EXPECT_EQ(A.ExtPolylines, B.ExtPolylines) << Name;
  // Must stop here when the sizes differ, since the loop indexes B with the size of A.
  ASSERT_EQ(A.ExtPoints.size(), B.ExtPoints.size()) << Name;
  for (size_t i = 0; i < A.ExtPoints.size(); ++i) EXPECT_EQ(A.ExtPoints[i], B.ExtPoints[i]) << Name << " point " << i;
}

TEST(DXFFiles, OneDrawingInFiveVersionsReadsAlike) {
  const TSummary r2018 = summaryOf("drawing_r2018.dxf", true);
  EXPECT_EQ(r2018.Texts, std::vector<std::string>{"Свая №1"});
  EXPECT_EQ(r2018.MTexts, std::vector<std::string>{"План этажа"});
  EXPECT_EQ(r2018.Blocks, std::vector<std::string>{"Опора"});
  EXPECT_EQ(r2018.Layers, (std::vector<std::string>{"0", "Defpoints", "Стены", "Сваи"}));
  // Two insertions of a block with a line, a circle and a solid, beside the entities of the drawing.
  EXPECT_EQ(r2018.Counts, (std::vector<int32_t>{1, 4, 1, 1, 3, 1, 1, 3}));
  for (const char* file : {"drawing_r2000_cp1251.dxf", "drawing_r2000_ansi1252.dxf", "drawing_r2007.dxf"})
    expectSame(summaryOf(file, true), r2018, file);
  // R12 has no light polylines and no MTEXT: compared with the others read without them.
  TSummary r12 = summaryOf("drawing_r12.dxf", false);
  TSummary r2018Plain = summaryOf("drawing_r2018.dxf", false);
  // Defpoints is taken out of both lists, so it does not matter which of the files has that layer;
  // the order of the others is kept.
  r12.Layers.erase(std::remove(r12.Layers.begin(), r12.Layers.end(), "Defpoints"), r12.Layers.end());
  r2018Plain.Layers.erase(std::remove(r2018Plain.Layers.begin(), r2018Plain.Layers.end(), "Defpoints"),
                          r2018Plain.Layers.end());
  expectSame(r12, r2018Plain, "R12");
}

TEST(DXFFiles, HandMadeEncodings) {
  struct TCase {
    const char* File;
    const char* Layer;
    const char* Text;
  };
  // The expected strings are UTF-8 whatever the file's encoding, and the last two files must give
  // the same text by different ways.
  const TCase cases[] = {{"small_cp1250.dxf", "Łódź", "Příliš žluťoučký kůň"},
                         {"small_8bit_no_codepage.dxf", "Фундамент", "Плита П-1"},
                         {"small_utf8_bom.dxf", "Фундамент", "Плита П-1"}};
  for (const auto& c : cases) {
    auto reader = common::Make<TDXFReader>();
    ASSERT_TRUE(reader->Open(dataPath(c.File))) << c.File << ": " << reader->GetLastErrorText();
    const auto data = reader->GetData();
    EXPECT_EQ(data->GetLayerList()->GetItem(0)->GetName(), c.Layer) << c.File;
    const auto text = data->GetGeometry()->GetTextList()->GetItem(0);
    EXPECT_EQ(text->GetText(), c.Text) << c.File;
    // The text finds its layer by name, so the name has to be decoded alike in the table and in
    // the entity.
    EXPECT_EQ(text->GetLayer().get(), data->GetLayerList()->GetItem(0).get()) << c.File;
  }
}

TEST(DXFFiles, CutFileReadsOnlyWithItsEnd) {
  const std::string bytes = readFile(dataPath("drawing_r2000_cp1251.dxf"));
  // The offset just past the last EOF marker. A cut there or later leaves the marker whole, with
  // or without the line end after it.
  const size_t eofEnd = bytes.rfind("EOF") + 3;
  // The step takes no account of line ends, so cuts also fall inside lines and inside values.
  for (size_t cut = 97; cut < bytes.size(); cut += 97) {
    auto reader = common::Make<TDXFReader>();
    const bool ok = reader->OpenBytes(bytes.substr(0, cut));
    EXPECT_EQ(ok, cut >= eofEnd) << "cut at " << cut << ": " << reader->GetLastErrorText();
    // The error text is empty exactly when the drawing was opened.
    EXPECT_EQ(reader->GetLastErrorText().empty(), ok) << cut;
  }
}

// Random damage to the seed drawings: every Open answers True or False, under the sanitizers.
TEST(DXFFiles, MutatedFilesOpenOrFailCleanly) {
  std::vector<std::string> seeds;
  for (const char* f : {"drawing_r12.dxf", "drawing_r2000_cp1251.dxf", "drawing_r2018.dxf", "small_cp1250.dxf",
                        "small_utf8_bom.dxf"})
    seeds.push_back(readFile(dataPath(f)));
  // The fixed seed makes each run damage the files in the same way, so the round number in a
  // failure is enough to repeat it.
  std::mt19937_64 random(20261214);
  // Gives a number from 0 to n - 1, and 0 for n = 0, where the remainder would otherwise divide by
  // zero.
  auto pick = [&](size_t n) { return size_t(random() % std::max<size_t>(n, 1)); };
  // Each piece keeps its line feed and a last line without one is kept too, so joining the pieces
  // gives back the same bytes.
  auto splitLines = [](const std::string& s) {
    std::vector<std::string> lines;
    size_t b = 0;
    for (size_t e; (e = s.find('\n', b)) != std::string::npos; b = e + 1) lines.push_back(s.substr(b, e - b + 1));
    if (b < s.size()) lines.push_back(s.substr(b));
    return lines;
  };
  const char* numbers[] = {"1e308", "-1e308", "2147483647", "-2147483648", "99999999999", "-1", "nan", "x", "", "0"};
  int opened = 0, refused = 0;
  for (int round = 0; round < 5000; ++round) {
    // Takes the seeds in turn: 5000 rounds over 5 files give each 1000.
    std::string s = seeds[size_t(round) % seeds.size()];
    const int steps = 1 + int(pick(3));
    for (int k = 0; k < steps; ++k) {
      auto lines = splitLines(s);
      switch (pick(7)) {
        case 0:  // bytes flipped
          for (int j = 0; j < 4 && !s.empty(); ++j) s[pick(s.size())] ^= char(1 << pick(8));
          // Goes to the next step and skips the joining below. This case changed s itself, and
          // joining the lines split before would undo the damage.
          continue;
        case 1: {  // a line doubled
          const size_t i = pick(lines.size());
          lines.insert(lines.begin() + long(i), lines[i]);
          break;
        }
        case 2:  // a line dropped
          lines.erase(lines.begin() + long(pick(lines.size())));
          break;
        case 3:  // two lines swapped
          std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
          break;
        case 4: {  // a value made huge, negative or not a number
          const size_t i = pick(lines.size());
          lines[i] = std::string(numbers[pick(std::size(numbers))]) + "\n";
          break;
        }
        case 5:  // cut
          s.resize(pick(s.size()));
          continue;
        default: {  // a block of pairs repeated
          // Rounds the start down to an even line, where a group code stands in an undamaged file,
          // and takes 2 to 40 lines, fewer at the end. Whole pairs are repeated, so codes and
          // values stay in step.
          const size_t i = pick(lines.size()) & ~size_t(1), n = std::min<size_t>(2 * (1 + pick(20)), lines.size() - i);
          lines.insert(lines.begin() + long(i), lines.begin() + long(i), lines.begin() + long(i + n));
          break;
        }
      }
      s.clear();
      for (const auto& l : lines) s += l;
    }
    auto reader = common::Make<TDXFReader>();
    if (reader->OpenBytes(s)) {
      ++opened;
      // The conversion and the duplicate removal run on the damaged drawings as well, where huge
      // or NaN coordinates may have been read.
      reader->GetData()->GetExtGeometry()->DeleteDuplicates();
    } else {
      ++refused;
      EXPECT_FALSE(reader->GetLastErrorText().empty()) << "round " << round;
    }
  }
  EXPECT_EQ(opened + refused, 5000);
  // Both outcomes have to occur: if all were refused, or none, the damage would exercise only one
  // side of the reader.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

TEST(DXFFiles, ModuleLoadedByPathReadsADrawing) {
  // RTLD_NOW resolves the module's symbols at loading, so an unresolved one fails here and not in
  // a later call. RTLD_LOCAL keeps its symbols out of the lookups of other libraries.
  void* module = dlopen(CADRIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using TCreate = void (*)(ICadrin**);
  // The plain name is looked up, so the factory has to be exported without C++ name mangling. The
  // cast cannot check the signature: TCreate must match it by hand.
  const auto create = reinterpret_cast<TCreate>(dlsym(module, "CreateCadrin"));
  ASSERT_NE(create, nullptr);
  {
    // The inner scope releases the factory, the reader and the geometry before dlclose, as their
    // code lives in the module and must not run once it is unloaded.
    ICadrin* raw = nullptr;
    create(&raw);
    ASSERT_NE(raw, nullptr);
    const auto cadrin = IPtr<ICadrin>::Adopt(raw);
    const auto reader = cadrin->CreateReader();
    ASSERT_TRUE(reader->Open(dataPath("drawing_r2000_cp1251.dxf"))) << reader->GetLastErrorText();
    const auto ext = reader->GetData()->GetExtGeometry();
    EXPECT_EQ(ext->GetTextList()->GetCount(), 2) << "TEXT and MTEXT";
    EXPECT_EQ(ext->GetPolylineList()->GetCount(), 3) << "the solids";
    EXPECT_EQ(cadrin->CreateKey(2, "HEADER")->GetValue(), "HEADER");
  }
  EXPECT_EQ(dlclose(module), 0);

  // The module exports the factory and nothing else.
  int exitCode = 0;
  EXPECT_EQ(common::test::DefinedDynamicSymbols(CADRIN_MODULE_PATH, exitCode),
            std::vector<std::string>{"CreateCadrin"});
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
}  // namespace dxf
