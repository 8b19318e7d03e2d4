// The epure painter on a canvas painter: value captions read through a recording canvas painter, pixels
// of the zero line, the epures and their auxiliary lines, the legend, and the canvas painter's scaler put
// back after every step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "Common.FormatSettings.h"
#include "EpureTestUtils.h"
#include "PainterTestUtils.h"
#include "Plotvane.Epures.Painter.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Grey = qRgb(128, 128, 128);

// A canvas painter that records the texts it is asked to draw, then draws them.
class TRecordingPainter : public TPainter {
 public:
  struct TTextRect {
    double X1, Y1, X2, Y2;
    std::string Text;
    uint32_t Flags;
  };
  struct TTextOut {
    double X, Y;
    std::string Text;
  };
  void DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) override {
    Rects.push_back({X1, Y1, X2, Y2, Text, Flags});
    TPainter::DrawTextRect(X1, Y1, X2, Y2, Text, Flags);
  }
  void DrawTextOut(double X, double Y, const std::string& Text) override {
    Outs.push_back({X, Y, Text});
    TPainter::DrawTextOut(X, Y, Text);
  }
  std::vector<TTextRect> Rects;
  std::vector<TTextOut> Outs;
};

// Model coordinates are pixels: the screen bound is 0..200 x 0..300.
struct EpurePainter : ::testing::Test {
  IPtr<TRecordingPainter> Painter;
  IPtr<TEpurePainter> Epures;
  char OldSeparator = FormatSettings().DecimalSeparator;

  void SetUp() override {
    FormatSettings().DecimalSeparator = ',';
    Painter = Make<TRecordingPainter>();
    Painter->SetBufferViewport(0, 0, 201, 301);
    Painter->SetRealRect(0, 0, 200, 300);
    Painter->BeginPaint();
    Epures = Make<TEpurePainter>(Painter.get());
    Epures->SetEpurePointScreen(GlobalFactory()->CreatePoint(100, 0));
  }
  void TearDown() override {
    FormatSettings().DecimalSeparator = OldSeparator;
    if (const char* keep = std::getenv("RV_KEEP_PICTURES")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      Painter->SaveToFile(std::string(keep) + "/epures_" + info->name() + ".png");
    }
  }
  // Draws the listed epures and checks that the canvas painter holds its own scaler afterwards.
  void Draw(std::vector<int32_t> Indices) {
    IPtr<IBoundScaler> before = Painter->GetScaler();
    Epures->DrawEpures(Indices.data(), int32_t(Indices.size()));
    EXPECT_TRUE(SameObject(Painter->GetScaler(), before));
  }
  // Without legend: an epure of two separate lines, (1, 2)-(2, 6) and (1, 8)-(2, 10), drawn on pixels
  // (125, 40)-(150, 120) and (125, 160)-(150, 200): values 0..4 onto 100..200, Y 0..15 onto 0..300.
  void AddTwoSegments() {
    Epures->GetSettings()->SetIsShowLegend(false);
    Epures->GetSettings()->SetIsIncludeXZero(true);
    Epures->GetSettings()->SetIsIncludeYZero(true);
    Epures->AddValueType("", "", NaN);
    Epures->SetLimitRect(0, GlobalFactory()->CreateRectangle(NaN, NaN, 4, 15));
    Epures->AddData(0, "", segmentsFunc({{1, 2, 2, 6}, {1, 8, 2, 10}}), nullptr);
  }
  QRgb Pixel(int X, int Y) { return Painter->GetDrawDC()->pixel(X, Y); }
  // The colour at (X, Y) or one of its eight neighbours (wide lines fall on either side).
  bool IsNear(int X, int Y, QRgb Color) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(X + dx, Y + dy) == Color) return true;
    return false;
  }
  int Count(QRgb Color) {
    int n = 0;
    const QImage& image = *Painter->GetDrawDC();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == Color;
    return n;
  }
};

void expectRect(const TRecordingPainter::TTextRect& R, double X1, double Y1, double X2, double Y2, uint32_t Flags,
                const std::string& Text, const std::string& Name) {
  const double got[] = {R.X1, R.Y1, R.X2, R.Y2}, want[] = {X1, Y1, X2, Y2};
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(got[k] == want[k] || std::abs(got[k] - want[k]) < 1e-9) << Name << ": " << got[k] << " != " << want[k];
  EXPECT_EQ(R.Flags, Flags) << Name;
  EXPECT_EQ(R.Text, Text) << Name;
}

}  // namespace

TEST_F(EpurePainter, CaptionsStandAtTheirCornerWithTheirFlags) {
  Epures->GetSettings()->SetIsShowLegend(false);
  Epures->AddValueType("", "", NaN);  // no factor: values shown as they are
  // Values -1..1 put 1 on pixel 200 and -1 on pixel 0; Y 0..20 runs down 0..300.
  Epures->AddData(0, "", polylineFunc({{0, 0}, {1, 10}, {0, 20}}), nullptr);
  Epures->AddData(0, "", polylineFunc({{0, 0}, {-1, 10}, {0, 20}}), nullptr);
  Draw({0, 1});
  ASSERT_EQ(Painter->Rects.size(), 6u);
  const auto& r = Painter->Rects;
  expectRect(r[0], -Inf, 0, 100, Inf, 0x22, "0,0", "first point of a rightward epure: bottom left");
  expectRect(r[1], 200, -Inf, Inf, 150, 0x28, "1,0", "its turning point: top right");
  expectRect(r[2], -Inf, -Inf, 100, 300, 0x2A, "0,0", "its last point: top left");
  // The two epures share their ends: the second's captions there stand 3 px off the first's, so the two values
  // do not run together.
  expectRect(r[3], 103, 0, Inf, Inf, 0x20, "0,0", "first point of a leftward epure: bottom right");
  expectRect(r[4], -Inf, -Inf, 0, 150, 0x2A, "-1,0", "its turning point: top left");
  expectRect(r[5], 103, -Inf, Inf, 300, 0x28, "0,0", "its last point: top right");
}

// Three epures of one shape: each caption of the second would lie on the first's, so it goes to its point's
// other side. The third finds both sides taken: its turning point's caption goes below the point, while its ends,
// at the drawing's top and bottom edges, have no free corner at their points and take their own a line further
// into the drawing (a text line is 14 pixels here), where it is free.
TEST_F(EpurePainter, ACaptionThatWouldCoverAnEarlierOneGoesToAFreeCornerOfItsPoint) {
  Epures->GetSettings()->SetIsShowLegend(false);
  Epures->AddValueType("", "", NaN);
  for (int k = 0; k < 3; ++k) Epures->AddData(0, "", polylineFunc({{0, 0}, {1, 10}, {0, 20}}), nullptr);
  Draw({0, 1, 2});
  ASSERT_EQ(Painter->Rects.size(), 9u);
  const auto& r = Painter->Rects;
  // Per epure its first point, its turning point and its last point.
  const struct {
    double X1, Y1, X2, Y2;
    uint32_t Flags;
    const char* Text;
  } want[] = {{-Inf, 0, 100, Inf, 0x22, "0,0"},     {200, -Inf, Inf, 150, 0x28, "1,0"},
              {-Inf, -Inf, 100, 300, 0x2A, "0,0"},  // the first as placed
              {103, 0, Inf, Inf, 0x20, "0,0"},      {-Inf, -Inf, 197, 150, 0x2A, "1,0"},
              {103, -Inf, Inf, 300, 0x28, "0,0"},   // the second on the other sides, 3 px off the first
              {-Inf, 14, 100, Inf, 0x22, "0,0"},    {-Inf, 150, 200, Inf, 0x22, "1,0"},
              {-Inf, -Inf, 100, 286, 0x2A, "0,0"}};  // the third
  for (size_t k = 0; k < 9; ++k)
    expectRect(r[k], want[k].X1, want[k].Y1, want[k].X2, want[k].Y2, want[k].Flags, want[k].Text,
               "caption " + std::to_string(k));
}

TEST_F(EpurePainter, CaptionTextUsesFactorDigitsUnitAndSeparator) {
  Epures->GetSettings()->SetIsIncludeXZero(true);
  Epures->AddValueType("Давление", "кПа", 100);
  Epures->AddData(0, "Давление", polylineFunc({{1.5, 0}, {1.5, 10}}), nullptr);
  IPtr<IEpureDataViewSettings> view = Epures->GetData(0)->GetViewSettings();
  view->SetCaptionDigits(2);
  view->SetIsAddMUToCaption(true);
  Draw({0});
  ASSERT_EQ(Painter->Rects.size(), 2u);
  EXPECT_EQ(Painter->Rects[0].Text, "150,00 кПа");
  EXPECT_EQ(Painter->Rects[1].Text, "150,00 кПа");

  // A changed factor shows at the next drawing.
  Epures->GetData(0)->GetValueType()->SetCoef(10);
  Painter->Rects.clear();
  Draw({0});
  ASSERT_EQ(Painter->Rects.size(), 2u);
  EXPECT_EQ(Painter->Rects[0].Text, "15,00 кПа");
}

TEST_F(EpurePainter, CountZeroChangesNothing) {
  Epures->AddValueType("", "", NaN);
  Epures->AddData(0, "Эпюра", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  Epures->AddData(0, "Эпюра", polylineFunc({{1, 0}, {3, 10}}), nullptr);
  Draw({1});
  const QImage before = Painter->GetDrawDC()->copy();
  const int32_t index = 0;
  Draw({});
  Epures->DrawEpures(&index, 0);
  EXPECT_EQ(*Painter->GetDrawDC(), before);
  EXPECT_FALSE(Epures->GetCollection()->GetVisible(0));
  EXPECT_TRUE(Epures->GetCollection()->GetVisible(1));
}

TEST_F(EpurePainter, ZeroLineAndEpureLines) {
  AddTwoSegments();
  Draw({0});
  // The grey dash-dot zero line stands in column 100 from level 0 to the bottom, nowhere else.
  const QImage& image = *Painter->GetDrawDC();
  int first = -1, last = -1, inColumn = 0;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(100, y) == Grey) {
      if (first < 0) first = y;
      last = y;
      ++inColumn;
    }
  EXPECT_EQ(Count(Grey), inColumn);
  EXPECT_GT(inColumn, 120);
  EXPECT_LE(first, 2);
  EXPECT_GE(last, 295);
  // The lines in the main pen's colour.
  EXPECT_TRUE(IsNear(137, 80, Red));
  EXPECT_TRUE(IsNear(137, 180, Red));
  EXPECT_FALSE(IsNear(137, 140, Red));  // not joined without the auxiliary lines
}

TEST_F(EpurePainter, AuxiliaryLinesOnlyWhereSwitchedOn) {
  AddTwoSegments();
  IPtr<IEpureDataViewSettings> view = Epures->GetData(0)->GetViewSettings();
  view->SetAuxPen(GlobalFactory()->CreatePen(0x00FF0000, pmCopy, psSolid, 1));
  struct TProbe {
    int X, Y;
  };
  const TProbe inner[] = {{137, 140}};                 // end of line 0 to start of line 1
  const TProbe outerX[] = {{112, 40}, {112, 200}};     // first and last points to the value 0
  const TProbe outerY[] = {{125, 20}, {150, 60}};      // first and last points up to level 0
  for (int mask = 0; mask < 8; ++mask) {
    view->SetIsDrawInnerAuxLines(mask & 1);
    view->SetIsDrawOuterXAuxLines(mask & 2);
    view->SetIsDrawOuterYAuxLines(mask & 4);
    Painter->BeginPaint();
    Draw({0});
    for (const auto& p : inner) EXPECT_EQ(IsNear(p.X, p.Y, Blue), bool(mask & 1)) << "inner, mask " << mask;
    for (const auto& p : outerX) EXPECT_EQ(IsNear(p.X, p.Y, Blue), bool(mask & 2)) << "outer X, mask " << mask;
    for (const auto& p : outerY) EXPECT_EQ(IsNear(p.X, p.Y, Blue), bool(mask & 4)) << "outer Y, mask " << mask;
    if (mask == 0) {
      EXPECT_EQ(Count(Blue), 0);
    }
    Painter->EndPaint();
  }
  // Without an auxiliary pen a copy of the main pen of width 1 draws them.
  view->SetAuxPen(nullptr);
  view->SetIsDrawInnerAuxLines(true);
  Painter->BeginPaint();
  Draw({0});
  EXPECT_TRUE(IsNear(137, 140, Red));
  EXPECT_EQ(Epures->GetData(0)->GetViewSettings()->GetMainPen()->GetWidth(), 2);
}

TEST_F(EpurePainter, LegendRowsFromTheBottom) {
  // H as the legend measures it: the height of "1" in its font, in pixels.
  auto measure = pixelPainter(201, 301);
  measure->SetFont(GlobalFactory()->CreateFont(0, "Arial", 10, true, false));
  const int h = int(measure->GetTextHeight("1"));
  ASSERT_GT(h, 5);

  Epures->AddValueType("Давление", "кПа", 1);
  const uint32_t colors[] = {0x000000FF, 0x0000FF00, 0x00FF0000};
  const char* titles[] = {"А", "Б", "В"};
  for (int k = 0; k < 3; ++k) {
    Epures->AddData(0, titles[k], polylineFunc({{1, 0}, {2.0 + k, 10}}), nullptr);
    Epures->GetData(k)->GetViewSettings()->SetMainPen(GlobalFactory()->CreatePen(colors[k], pmCopy, psSolid, 2));
  }
  Draw({0, 1, 2});
  ASSERT_EQ(Painter->Outs.size(), 3u);
  const int y0 = 301 - 3 * h - 10;
  const char* texts[] = {" 1 А, кПа", " 2 Б, кПа", " 3 В, кПа"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Painter->Outs[size_t(k)].X, 22);
    EXPECT_EQ(Painter->Outs[size_t(k)].Y, y0 + k * h);
    EXPECT_EQ(Painter->Outs[size_t(k)].Text, texts[k]);
    // The sample line from x 2 to 12, at the row's middle less half the pen width.
    const int lineY = y0 + k * h + h / 2 - 1;
    const QRgb color = qRgb(int(colors[k] & 0xFF), int((colors[k] >> 8) & 0xFF), int((colors[k] >> 16) & 0xFF));
    EXPECT_TRUE(IsNear(7, lineY, color)) << "row " << k;
    EXPECT_FALSE(IsNear(16, lineY, color)) << "row " << k;
  }

  Epures->GetSettings()->SetLegendPosition(epTop);
  Painter->Outs.clear();
  Draw({0, 2});
  ASSERT_EQ(Painter->Outs.size(), 2u);
  EXPECT_EQ(Painter->Outs[0].Y, 10);
  EXPECT_EQ(Painter->Outs[1].Y, 10 + h);
  EXPECT_EQ(Painter->Outs[1].Text, " 2 В, кПа");
}

// A legend entry longer than the drawing is wide wraps at its words: every line ends inside the drawing and
// the lines together give the whole text, the rows one text line apart above the bottom margin.
TEST_F(EpurePainter, LongLegendEntriesWrapInsideTheDrawing) {
  Epures->AddValueType("Давление", "кПа", 1);
  const std::string title = "Давление от веса грунта, умноженное на коэффициент";
  Epures->AddData(0, "А", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  Epures->AddData(0, title, polylineFunc({{1, 0}, {3, 10}}), nullptr);
  Draw({0, 1});
  ASSERT_GT(Painter->Outs.size(), 2u) << "the long entry takes more than one line";
  const int h = int(Painter->GetTextHeight("1"));
  std::string second;
  for (size_t k = 0; k < Painter->Outs.size(); ++k) {
    const auto& out = Painter->Outs[k];
    EXPECT_EQ(out.X, 22);
    EXPECT_LE(out.X + Painter->GetTextWidth(out.Text), 201) << out.Text;
    if (k > 0) {
      EXPECT_EQ(out.Y, Painter->Outs[k - 1].Y + h);
      second += (k > 1 ? " " : "") + out.Text;
    }
  }
  EXPECT_EQ(Painter->Outs[0].Text, " 1 А, кПа");
  EXPECT_EQ(second, " 2 " + title + ", кПа");
  EXPECT_EQ(Painter->Outs.back().Y + h, 301 - 10);
}

// A top legend over a drawing that keeps rows free above it (the settlement scheme keeps 80 pixels): the
// entries share those rows, each at least one, and an entry whose text goes on ends in "…"; no row runs into
// the drawing.
TEST_F(EpurePainter, TopLegendKeepsToTheRowsAboveTheDrawing) {
  Epures->GetSettings()->SetLegendPosition(epTop);
  // H as the legend measures it: the height of "1" in its font, in pixels.
  auto measure = pixelPainter(201, 301);
  measure->SetFont(GlobalFactory()->CreateFont(0, "Arial", 10, true, false));
  const int h = int(measure->GetTextHeight("1"));
  ASSERT_GT(h, 5);
  const double drawingTop = 10 + 3 * h + 2;  // three rows
  Painter->GetScaler()->SetScreenY1(drawingTop);
  Epures->AddValueType("Давление", "кПа", 1);
  Epures->AddData(0, "Давление от приложенной нагрузки на плиту", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  Epures->AddData(0, "Давление от веса грунта, умноженное на коэффициент", polylineFunc({{1, 0}, {3, 10}}),
                  nullptr);
  Draw({0, 1});
  ASSERT_EQ(Painter->Outs.size(), 3u);
  for (const auto& out : Painter->Outs) {
    EXPECT_LE(out.Y + h, drawingTop) << out.Text;
    EXPECT_LE(out.X + Painter->GetTextWidth(out.Text), 201) << out.Text;
  }
  EXPECT_EQ(Painter->Outs[0].Text.rfind(" 1 Давление", 0), 0u);
  EXPECT_EQ(Painter->Outs[2].Text.rfind(" 2 Давление", 0), 0u);
  EXPECT_EQ(Painter->Outs[2].Text.substr(Painter->Outs[2].Text.size() - 3), "…");
}

TEST_F(EpurePainter, SideLegendRaisesOnlyWhenShown) {
  Epures->AddValueType("", "", NaN);
  Epures->AddData(0, "", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  const int32_t index = 0;
  IPtr<IBoundScaler> scaler = Painter->GetScaler();
  for (const TElementPosition position : {epLeft, epRight}) {
    Epures->GetSettings()->SetLegendPosition(position);
    Epures->GetSettings()->SetIsShowLegend(true);
    try {
      Epures->DrawEpures(&index, 1);
      ADD_FAILURE() << "no exception";
    } catch (const ECEInvalidValue& e) {
      EXPECT_EQ(e.Message(),
                "Величина TEpurePainter.DrawLegend->GetInitialY: FSettings.LegendPosition задана некорректно");
    }
    EXPECT_TRUE(SameObject(Painter->GetScaler(), scaler));
    Epures->GetSettings()->SetIsShowLegend(false);
    Draw({0});
  }
}

TEST_F(EpurePainter, ScalerIsPutBackWhenAnEpureFails) {
  Epures->AddValueType("", "", NaN);
  Epures->AddData(0, "", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  Epures->GetData(0)->GetViewSettings()->SetMainPen(nullptr);
  IPtr<IBoundScaler> scaler = Painter->GetScaler();
  const int32_t index = 0;
  EXPECT_THROW(Epures->DrawEpures(&index, 1), ECEInvalidValue);
  EXPECT_TRUE(SameObject(Painter->GetScaler(), scaler));
}

TEST_F(EpurePainter, EpureOfADeletedValueTypeIsSkipped) {
  Epures->GetSettings()->SetIsShowLegend(false);
  Epures->AddValueType("", "", NaN);
  Epures->AddValueType("", "", NaN);
  Epures->AddData(0, "", polylineFunc({{1, 0}, {2, 10}}), nullptr);
  Epures->AddData(1, "", polylineFunc({{-1, 0}, {-2, 10}}), nullptr);
  Epures->DeleteValueType(1);
  Draw({0, 1});
  EXPECT_EQ(Epures->GetCalculatedData()->GetVisibleCount(), 1);
  EXPECT_EQ(Painter->Rects.size(), 2u);  // the captions of epure 0 only
}

TEST(EpurePainterLifetime, CanvasPainterFreesItsEpurePainterAndCallbacks) {
  auto shared = std::make_shared<int>(0);
  TWeakRef<IPainter> weakPainter;
  TWeakRef<IEpurePainter> weakEpures;
  IPtr<IEpurePainter> survivor;
  {
    IPtr<IPainter> painter = Make<TPainter>();
    painter->SetBufferViewport(0, 0, 100, 100);
    painter->SetRealRect(0, 0, 99, 99);
    IPtr<IEpurePainter> epures = painter->GetEpurePainter();
    ASSERT_TRUE(epures);
    EXPECT_TRUE(SameObject(painter->GetEpurePainter(), epures));
    epures->AddValueType("Осадка", "мм", 1000);
    epures->AddData(0, "Осадка", polylineFunc({{0, 0}, {1, 10}}, shared), nullptr);
    epures->SetEpurePointScreen(GlobalFactory()->CreatePoint(50, 0));
    const int32_t index = 0;
    painter->BeginPaint();
    epures->DrawEpures(&index, 1);
    painter->EndPaint();
    EXPECT_EQ(*shared, 1);
    weakPainter = painter;
    weakEpures = epures;
  }
  EXPECT_FALSE(weakPainter.IsAlive());
  EXPECT_FALSE(weakEpures.IsAlive());
  EXPECT_EQ(shared.use_count(), 1);

  // A canvas painter without viewport has nothing to draw on, and nothing fails.
  {
    IPtr<IPainter> painter = Make<TPainter>();
    IPtr<IEpurePainter> epures = painter->GetEpurePainter();
    epures->AddValueType("", "", NaN);
    epures->AddData(0, "Эпюра", polylineFunc({{0, 0}, {1, 10}}), nullptr);
    const int32_t index = 0;
    EXPECT_NO_THROW(epures->DrawEpures(&index, 1));
  }

  // An epure painter kept beyond its canvas painter draws nothing.
  {
    IPtr<IPainter> painter = Make<TPainter>();
    survivor = painter->GetEpurePainter();
  }
  survivor->AddValueType("", "", NaN);
  survivor->AddData(0, "", polylineFunc({{0, 0}, {1, 10}}, shared), nullptr);
  const int32_t index = 0;
  survivor->DrawEpures(&index, 1);
  EXPECT_EQ(*shared, 1);
}

TEST_F(EpurePainter, SettlementScene) {
  // A picture to look at (RV_KEEP_PICTURES): two value types, three epures, captions and legend.
  Painter->SetBufferViewport(0, 0, 401, 501);
  Painter->SetRealRect(0, 0, 400, 500);
  Painter->BeginPaint();
  Epures->SetEpurePointScreen(GlobalFactory()->CreatePoint(200, 40));
  Epures->GetSettings()->SetIsIncludeXZero(true);
  Epures->GetSettings()->SetX1Ratio(0.9);
  Epures->GetSettings()->SetX2Ratio(0.9);
  Epures->AddValueType("Давление", "кПа", 0.001);
  Epures->AddValueType("Осадка", "мм", 1000);
  Epures->AddData(0, "Бытовое давление", polylineFunc({{0, 0}, {40000, 2}, {90000, 5}, {150000, 9}, {210000, 13}}),
                  nullptr);
  Epures->AddData(0, "Дополнительное давление",
                  polylineFunc({{250000, 0}, {240000, 2}, {190000, 5}, {120000, 9}, {80000, 13}}), nullptr);
  Epures->AddData(1, "Осадка", polylineFunc({{0.0, 0}, {-0.012, 3}, {-0.02, 7}, {-0.024, 13}}), nullptr);
  Epures->GetData(1)->GetViewSettings()->SetMainPen(GlobalFactory()->CreatePen(0x00C00000, pmCopy, psSolid, 2));
  Epures->GetData(2)->GetViewSettings()->SetMainPen(GlobalFactory()->CreatePen(0x00008000, pmCopy, psSolid, 2));
  for (int k = 0; k < 3; ++k) {
    Epures->GetData(k)->GetViewSettings()->SetIsDrawOuterXAuxLines(true);
    Epures->GetData(k)->GetViewSettings()->SetIsAddMUToCaption(true);
  }
  Draw({0, 1, 2});
  EXPECT_GT(Count(Red), 0);
  EXPECT_EQ(Painter->Outs.size(), 3u);
}
