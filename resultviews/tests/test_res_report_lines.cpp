// The results summary text through a recording sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "ReportTestSupport.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResFieldSceneSettings.h"

namespace resultviews::test {
namespace {

// Checks the results summary from single formatted lines up to the whole report. The plain tests
// call the caption and value formatters and the line list directly. The fixture tests put plates
// into a project and its results, hand the writer fixed summaries by plate index, and compare what
// lands in the sink. The sink keeps its lines between writes, so a test that writes twice clears
// it first.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). A Cyrillic letter takes two
// bytes, so size() would not give the width in characters.
size_t codePoints(const std::string& Text) {
  size_t n = 0;
  for (const char c : Text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TEST(ResReportLinesTest, CaptionsAreNineteenCharactersAndValuesCarryTheirUnits) {
  // Relies on the enumerators from ltSmax to ltMedPress being consecutive. ltUnknown and ltEmpty
  // have empty captions and must stay outside that range.
  for (int32_t t = ltSmax; t <= ltMedPress; ++t) EXPECT_EQ(codePoints(ParamLineCaption(TParamLineType(t))), 19u) << t;
  EXPECT_EQ(ParamLineCaption(ltSavg), "  Средн. осадка    ");
  EXPECT_EQ(ParamLineCaption(ltSmax), "  Макс. осадка     ");
  EXPECT_EQ(ParamLineCaption(ltdS_dL), "  Отн. разн. осадок");
  EXPECT_EQ(ParamLineCaption(ltUnknown), "");
  EXPECT_EQ(ParamLineCaption(ltEmpty), "");
  // Forces and moments change from кН to МН strictly above one million in magnitude: 1000000 stays
  // 1000.00 кН, -1000001 becomes -1.00 МН. Settlements go in as metres and come out in
  // centimetres, 0.0123 as 1.23 см. Area and pressure texts end in a space that is part of the
  // value.
  const struct {
    TParamLineType Type;
    double Value;
    const char* Text;
  } cases[] = {
      {ltF, 1500000, "1.50 МН"},        {ltF, 1000000, "1000.00 кН"},   {ltF, -1000001, "-1.00 МН"},
      {ltMx, 2500000, "2.50 МН·м"},     {ltMy, 1000000, "1000.00 кН·м"}, {ltSmax, 0.0123, "1.23 см"},  {ltSavg, 0.0137, "1.37 см"},
      {ltdS_dL, 0.00123, "0.0012"},     {ltHmin, 5, "5.00 м"},          {ltSquare, 12.5, "12.50 м² "},
      {ltMedPress, 250000, "0.25 МПа "},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamLineValue(c.Type, c.Value), c.Text) << c.Type << " " << c.Value;
  // The separator is shared, and the other expected texts need the point. EXPECT_EQ carries on
  // after a mismatch, so the old value is restored even then.
  const char old = common::FormatSettings().DecimalSeparator;
  common::FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(ParamLineValue(ltF, 1500000), "1,50 МН");
  common::FormatSettings().DecimalSeparator = old;
}

TEST(ResReportLinesTest, LinesAndTheirTabs) {
  TResReportLines lines;
  lines.AddDataLine(ltSmax, true, 0.02);
  // A NaN value adds no line, not even a blank one, so four calls leave three entries.
  lines.AddDataLine(ltdS_dL, true, NaN);
  lines.AddString("", false);
  lines.AddDataLine(ltHmin, false, 5);
  ASSERT_EQ(lines.size(), 3u);
  // A bold line has one tab between caption and value, a plain line two. An empty plain string
  // still yields its two tabs.
  EXPECT_EQ(lines[0].CreateLine(), "  Макс. осадка     \t2.00 см");
  EXPECT_EQ(lines[1].CreateLine(), "\t\t");
  EXPECT_EQ(lines[2].CreateLine(), "  Минимальная      \t\t5.00 м");
}

class ResReportTextTest : public ::testing::Test {
 protected:
  TResultsProject R;
  TRecordingSink Sink;
  TFixedSummaryWriter Writer{Sink};

  // Adds a square plate to the model and an entry to the results' plate list together, so the two
  // stay in step, and marks the results valid. The order of the calls gives the index used in
  // Writer.Summaries. A Side of zero leaves the outline without points and so without area.
  IPtr<core::IPlate> AddPlate(double Side) {
    auto outline = common::Make<common::TKVPolygon>();
    if (Side > 0)
      for (auto [x, y] : {std::pair{0.0, 0.0}, {Side, 0.0}, {Side, Side}, {0.0, Side}})
        outline->GetPoints()->AddNew(x, y);
    auto polygons = common::Make<common::TKVPolygonList>();
    polygons->Add(IPtr<common::IKVPolygon>(outline));
    auto plate = R.Project->GetModel()->GetPlates()->AddNew(IPtr<common::IKVPolygonList>(polygons));
    R.results()->GetPlateList()->AddNew();
    R.results()->SetIsValid(true);
    return plate;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : Sink.Lines) out.push_back(l.Text);
    return out;
  }
};

TEST_F(ResReportTextTest, OnePlateInOrderWithBoldLines) {
  const auto plate = AddPlate(10);
  Writer.Summaries[0] = common::Make<TFixedSummary>();
  Writer.Write(R.Project);
  // Comparing the whole list also catches a missing, extra or misplaced line. The side of 10 gives
  // 10 × 10 = 100.00 м², and 1.50 МН over it is about 0.015 МПа, shown as 0.01.
  const std::vector<TSinkLine> expected = {
      {"      РЕЗУЛЬТАТЫ РАСЧЕТА", true},
      {"", true},
      {plate->GetShortCaption(), true},
      {"Осадки по полю «Осадка плиты»:\t\t", false},
      {"  Макс. осадка     \t2.00 см", true},
      {"  Мин. осадка      \t\t1.00 см", false},
      {"  Средн. осадка    \t1.37 см", true},
      {"  Отн. разн. осадок\t0.0012", true},
      {"\t\t", false},
      {"  Сумм. сила       \t\t1.50 МН", false},
      {"  Площадь          \t\t100.00 м² ", false},
      {"  Средн. давление  \t\t0.01 МПа ", false},
      {"  Сумм. момент Mx  \t\t2.00 кН·м", false},
      {"  Сумм. момент My  \t\t-3.00 МН·м", false},
      {"\t\t", false},
      {"Глубины сжимаемой толщи:\t\t", false},
      {"  Минимальная      \t\t5.00 м", false},
      {"  Максимальная     \t\t7.00 м", false},
  };
  EXPECT_EQ(Sink.Lines, expected);
}

TEST_F(ResReportTextTest, ANaNDifferenceLeavesNoLineAndTwoPlatesAreSeparated) {
  AddPlate(10);
  AddPlate(4);
  auto first = common::Make<TFixedSummary>();
  first->SpGrd = NaN;
  Writer.Summaries[0] = first;
  Writer.Summaries[1] = common::Make<TFixedSummary>();
  Writer.Write(R.Project);
  const auto texts = Texts();
  // Heading 2 lines, caption, field heading, Smax, Smin, mean, then straight on to the blank before the force.
  EXPECT_EQ(texts[7], "\t\t");
  EXPECT_EQ(texts[8], "  Сумм. сила       \t\t1.50 МН");
  int32_t separators = 0;
  // Finds separators by their underscore, so no other line may contain one. The separator stands
  // between plates and not after the last, hence one for two plates.
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i].find('_') != std::string::npos) {
      ++separators;
      EXPECT_EQ(texts[i], std::string(47, '_'));
      ASSERT_LT(i + 1, texts.size());
      EXPECT_EQ(texts[i + 1], "");
      EXPECT_EQ(texts[i - 1], "  Максимальная     \t\t7.00 м");
    }
  EXPECT_EQ(separators, 1);
}

// The first plate has no summary and writes not even its caption, yet the separator still follows
// the title and its blank, at index 2. The second has zero area: the area prints as 0.00, and the
// pressure, a force over zero area, is left out.
TEST_F(ResReportTextTest, APlateWithoutSummaryEndsSilentlyAndAPlateWithoutAreaHasNoMeanPressure) {
  AddPlate(10);
  AddPlate(0);
  Writer.Summaries[1] = common::Make<TFixedSummary>();
  Writer.Write(R.Project);
  const auto texts = Texts();
  // The first plate wrote nothing, the second its lines after the separator.
  EXPECT_EQ(texts[2], std::string(47, '_'));
  bool area = false, pressure = false;
  for (const auto& t : texts) {
    area = area || t == "  Площадь          \t\t0.00 м² ";
    pressure = pressure || t.find("Средн. давление") != std::string::npos;
  }
  EXPECT_TRUE(area);
  EXPECT_FALSE(pressure);
}

// The summary's settlements are the plate's, while the window shows the soil settlement after a calculation:
// the summary names its field with the very title that field's legend carries.
TEST_F(ResReportTextTest, SummaryMaximumNamesTheFieldItComesFrom) {
  AddPlate(10);
  Writer.Summaries[0] = common::Make<TFixedSummary>();
  Writer.Write(R.Project);
  const auto texts = Texts();
  const auto smax = std::find(texts.begin(), texts.end(), "  Макс. осадка     \t2.00 см");
  ASSERT_NE(smax, texts.end());
  ASSERT_NE(smax, texts.begin());
  const std::string heading = *(smax - 1);
  EXPECT_NE(heading.find(std::string("«") + ResFieldKind(fdtPlateSettlement).Title + "»"), std::string::npos)
      << heading;
  EXPECT_EQ(heading.find(std::string("«") + ResFieldKind(fdtSettlement).Title + "»"), std::string::npos);
}

// A moment or force of a few newtons prints as zero, never as "-0.00".
TEST(ResReportLinesTest, SummaryShowsNoNegativeZero) {
  // The rounded figure decides the sign: -4.9 is -0.0049 кН·м and rounds to zero, so the minus
  // goes, while -5.1 is -0.0051 and rounds to -0.01, which keeps it.
  const struct {
    TParamLineType Type;
    double Value;
    const char* Text;
  } cases[] = {
      {ltMy, -0.4, "0.00 кН·м"}, {ltMx, -4.9, "0.00 кН·м"},   {ltF, -1e-9, "0.00 кН"},
      {ltSmin, -1e-6, "0.00 см"}, {ltdS_dL, -1e-7, "0.0000"}, {ltMy, -5.1, "-0.01 кН·м"},
      {ltSmax, -0.0001, "-0.01 см"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamLineValue(c.Type, c.Value), c.Text) << c.Type << " " << c.Value;
}

// Results of a calculation that did not finish are marked under the title, before any figure: a stopped run
// kept the results of its finished iterations, which read as a whole calculation's without the mark.
TEST_F(ResReportTextTest, UnfinishedResultsAreMarkedUnderTheTitle) {
  const struct {
    core::TCalcResult Outcome;
    const char* Note;  // nullptr: no mark
  } cases[] = {
      {core::crValid, nullptr},
      {core::crNotCalculated, nullptr},
      {core::crTerminated, "ВНИМАНИЕ! Расчет остановлен пользователем. Результаты расчета неполные."},
      {core::crCycled, "ВНИМАНИЕ! Превышено максимальное число итераций: результаты расчета не сошлись."},
      {core::crUnconverged, "ВНИМАНИЕ! Расчет не доведён до сходимости. Результаты расчета недействительны."},
  };
  AddPlate(10);
  Writer.Summaries[0] = common::Make<TFixedSummary>();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Outcome));
    R.results()->SetCalcResult(c.Outcome);
    // Without this the fixed indices below would keep reading the lines of the first outcome.
    Sink.Lines.clear();
    Writer.Write(R.Project);
    ASSERT_GE(Sink.Lines.size(), 4u);
    EXPECT_EQ(Sink.Lines[0], (TSinkLine{"      РЕЗУЛЬТАТЫ РАСЧЕТА", true}));
    // A note takes index 1 and pushes the blank line to index 2; without one no gap is left.
    if (c.Note) {
      EXPECT_EQ(Sink.Lines[1], (TSinkLine{c.Note, true}));
      EXPECT_EQ(Sink.Lines[2], (TSinkLine{"", true}));
    } else {
      EXPECT_EQ(Sink.Lines[1], (TSinkLine{"", true}));
    }
    EXPECT_EQ(UnfinishedResultsNote(R.Project->GetResults()), c.Note ? c.Note : "");
  }
  EXPECT_EQ(UnfinishedResultsNote(nullptr), "");
}

// A plate without a compressible depth (NaN, as an unloaded plate's) has neither its depths nor their heading.
TEST_F(ResReportTextTest, APlateWithoutCompressibleDepthHasNoDepthLines) {
  AddPlate(10);
  auto summary = common::Make<TFixedSummary>();
  // With both depths NaN the blank line ahead of their heading goes too, so the report ends on the
  // My moment.
  summary->HMin = summary->HMax = NaN;
  Writer.Summaries[0] = summary;
  Writer.Write(R.Project);
  const auto texts = Texts();
  for (const auto& t : texts) EXPECT_EQ(t.find("сжимаемой"), std::string::npos) << t;
  EXPECT_EQ(texts.back(), "  Сумм. момент My  \t\t-3.00 МН·м");
}

TEST_F(ResReportTextTest, InvalidResultsGiveTheErrors) {
  // Invalid results replace the whole summary with a bold heading and the error text in plain
  // type, so no plate is needed.
  R.results()->SetIsValid(false);
  Writer.Write(R.Project);
  ASSERT_EQ(Sink.Lines.size(), 2u);
  EXPECT_EQ(Sink.Lines[0], (TSinkLine{"Возникли следующие ошибки:", true}));
  EXPECT_EQ(Sink.Lines[1].Text, R.Project->GetResults()->GetResultsManager()->GetErrorText());
  EXPECT_FALSE(Sink.Lines[1].Bold);
  Sink.Lines.clear();
  Writer.Write(nullptr);
  EXPECT_TRUE(Sink.Lines.empty());
}

}  // namespace
}  // namespace resultviews::test
