// The settlement painter: base painter, painter cases, layout, foundation, rulers, epures, soil, water, logo.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Common.FormatSettings.h"
#include "Common.Helper.Logo.h"
#include "SedimarkGraphics.Types.h"
#include "SedimarkTestUtils.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

// Passed as a thickness or a diameter it means "not given": a soil layer then runs to the column's
// bottom and a jet pile section takes a width in pixels.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Returns the painter's own buffer by reference, so filling it changes what the next drawing call
// paints over.
QImage& surface(const IPtr<TTestKVPainter>& P) { return *P->Painter()->GetBufferDC(); }

// A scheme painter laid out on its viewport (the legend reserve taken).
IPtr<TTestKVPainter> laidOutPainter(int W = 800, int H = 600) {
  auto p = schemePainter(W, H);
  // A new painter already holds the thickness 10, and setting an equal value lays nothing out.
  // Going to 11 first makes the following 10 a real change.
  p->SetVisibleSoilThickness(11);
  p->SetVisibleSoilThickness(10);
  return p;
}

// A painter whose scale makes 20 pixels of depth Target metres.
IPtr<TTestKVPainter> painterWithRulerLength(double Target) {
  auto p = laidOutPainter();
  const double a10 = p->ScreenToPhysDY(20);
  // Metres per pixel grow in proportion to the visible thickness. At 800 × 600 the 10 m take 519
  // pixels, so 20 pixels are about 0.385 m; for a target of 7 m the thickness becomes 10 * 7 /
  // 0.385, about 182 m.
  p->SetVisibleSoilThickness(10 * Target / a10);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TEST(SedimarkBasePainter, ScaleByScreenPointZoomsAboutThePointAndKeepsTheModelRectangle) {
  auto p = schemePainter();
  p->SetVisibleSoilThickness(12);
  // The model point under the pixel has to be read before the zoom, since it is the fixed point of
  // the formula below.
  const double px = p->ScreenToPhysX(100), py = p->ScreenToPhysY(50);
  // Two rectangles are kept apart: the U values are what the viewport shows, the others the model
  // rectangle that was set. The zoom may change only the first.
  const double u[4] = {p->GetURealX1(), p->GetURealY1(), p->GetURealX2(), p->GetURealY2()};
  const double r[4] = {p->GetRealX1(), p->GetRealY1(), p->GetRealX2(), p->GetRealY2()};
  p->ScaleByScreenPoint(100, 50, 1.1);
  // A factor above 1 moves the visible edges away from the fixed point, so 1.1 shows more of the
  // model. An edge 5 units from the point ends up 5.5 units from it.
  EXPECT_NEAR(p->GetURealX1(), px + 1.1 * (u[0] - px), 1e-9);
  EXPECT_NEAR(p->GetURealY1(), py + 1.1 * (u[1] - py), 1e-9);
  EXPECT_NEAR(p->GetURealX2(), px + 1.1 * (u[2] - px), 1e-9);
  EXPECT_NEAR(p->GetURealY2(), py + 1.1 * (u[3] - py), 1e-9);
  EXPECT_EQ(p->GetRealX1(), r[0]);
  EXPECT_EQ(p->GetRealY1(), r[1]);
  EXPECT_EQ(p->GetRealX2(), r[2]);
  EXPECT_EQ(p->GetRealY2(), r[3]);
  // Read after the zoom, because ten pixels now cover 1.1 times the model length they covered
  // before.
  const double x1 = p->GetURealX1(), shift = p->ScreenToPhysDX(10);
  p->TranslateByScreen(10, 0);
  EXPECT_NEAR(p->GetURealX1(), x1 + shift, 1e-9);
}

TEST(SedimarkBasePainter, ScreenScalerFollowsTheViewport) {
  auto p = schemePainter();
  p->SetVisibleSoilThickness(12);
  p->SetBufferViewport(0, 0, 300, 200);
  // For Y the value 299 lies beyond the 200 rows: the screen scaler must stay the identity outside
  // the viewport too.
  for (double v : {0.0, 17.0, 199.0, 299.0}) {
    EXPECT_DOUBLE_EQ(p->ScreenScaler()->PhysToScreenX(v), v);
    EXPECT_DOUBLE_EQ(p->ScreenScaler()->PhysToScreenY(v), v);
  }
  // The conversions of the painter still go through the model scaler.
  EXPECT_NE(p->ScreenToPhysY(199), 199);
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SedimarkPainterCases, EveryCaseSetsItsPenBrushAndFont) {
  struct TCase {
    int32_t Pen;  // colour, -1 none (default black), with the style below
    TPenStyle Style;
    int32_t Brush;  // colour, -1 none (hollow), -2 not given (default white)
    int32_t FontSize;  // 0 not given (default 8, plain, black)
    bool Bold;
    uint32_t FontColor;
  };
  // A row's position is its case number, counted from 0 along the lines, so the rows must keep the
  // order of the cases. Row 2, for example, has neither pen nor brush, but an 8-point plain black
  // font.
  const TCase cases[PainterCaseCount] = {
      {0x000000, psSolid, -2, 0, false, 0},        {0x000000, psSolid, 0xD9D9D9, 0, false, 0},
      {-1, psSolid, -1, 8, false, 0x000000},        {0x808080, psSolid, -1, 8, true, 0x808080},
      {0xC08000, psSolid, 0xC08000, 0, false, 0},   {0x000000, psClear, -2, 0, false, 0},
      {0xFF0000, psSolid, -1, 0, false, 0},         {-1, psSolid, -1, 8, true, 0xFF0000},
      {0x808080, psSolid, 0xC0C0C0, 0, false, 0},   {0x701919, psSolid, -1, 0, false, 0},
      {-1, psSolid, -1, 9, true, 0x000000},         {0x808080, psSolid, 0xC0C0C0, 0, false, 0},
      {-1, psSolid, -1, 8, false, 0x000000},        {0x000000, psSolid, 0x808080, 0, false, 0},
      {0x000000, psSolid, 0xFFFFFF, 0, false, 0},   {0x000000, psSolid, -1, 9, true, 0x000000},
      {0x000000, psDash, -1, 0, false, 0},          {0x000000, psSolid, -1, 9, true, 0x000000},
      {0x000000, psDash, -1, 0, false, 0},          {0x000000, psDash, -1, 0, false, 0},
      {0x808080, psSolid, -1, 0, false, 0},
  };
  auto p = schemePainter();
  // Asserted before the loop, so that no case number is applied that the collection lacks.
  ASSERT_EQ(p->PainterSettingsCollection().Count(), PainterCaseCount);
  EXPECT_EQ(pcGreyLine, 20);
  for (int32_t i = 0; i < PainterCaseCount; ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const TCase& c = cases[i];
    p->PainterSettingsCollection().Apply(i);
    IPtr<IPVPen> pen = p->Recorder->GetPen();
    // A case without a pen is expected to leave the default black one, not the pen of the case
    // applied before it.
    EXPECT_EQ(pen->GetColor(), c.Pen < 0 ? 0u : uint32_t(c.Pen));
    EXPECT_EQ(pen->GetStyle(), c.Style);
    EXPECT_EQ(pen->GetMode(), pmCopy);
    EXPECT_EQ(pen->GetWidth(), 1);
    IPtr<IPVBrush> brush = p->Recorder->GetBrush();
    EXPECT_EQ(brush->GetBrushType(), c.Brush == -1 ? btNone : btColor);
    // The colour of an empty brush has no effect on the drawing and is not compared.
    if (c.Brush != -1) {
      EXPECT_EQ(brush->GetColor(), c.Brush == -2 ? 0xFFFFFFu : uint32_t(c.Brush));
    }
    IPtr<IPVFont> font = p->Recorder->GetFont();
    EXPECT_EQ(font->GetName(), "Arial");
    EXPECT_EQ(font->GetSize(), c.FontSize ? c.FontSize : 8);
    EXPECT_EQ(font->GetIsBold(), c.Bold);
    EXPECT_EQ(font->GetColor(), c.FontColor);
    EXPECT_FALSE(font->GetIsItalic());
  }
}

TEST(SedimarkPainterCases, CaseWithoutPenResetsTheDefaultAndBadCaseChangesNothing) {
  auto p = schemePainter();
  p->PainterSettingsCollection().Apply(1);
  // Case 2 has no pen or brush of its own, so the grey fill of case 1 must be gone after it. Were
  // the settings left over, a drawing would depend on which case came before.
  p->PainterSettingsCollection().Apply(2);
  EXPECT_EQ(p->Recorder->GetPen()->GetColor(), 0u);
  EXPECT_EQ(p->Recorder->GetPen()->GetStyle(), psSolid);
  EXPECT_EQ(p->Recorder->GetBrush()->GetBrushType(), btNone);
  EXPECT_EQ(p->Recorder->GetFont()->GetSize(), 8);
  // Holding the objects keeps their addresses from being reused, so the pointer comparison below
  // proves that the same pen and brush are still set.
  IPtr<IPVPen> pen = p->Recorder->GetPen();
  IPtr<IPVBrush> brush = p->Recorder->GetBrush();
  // 21 is the first number past the last case, 20, and -1 the first below the range.
  for (int32_t bad : {21, -1}) {
    try {
      p->PainterSettingsCollection().Apply(bad);
      FAIL() << "no exception";
    } catch (const ECEInvalidValue& e) {
      EXPECT_STREQ(e.what(), "Величина TPainterSettingsCollection.Apply: PainterCase задана некорректно");
    }
  }
  EXPECT_EQ(p->Recorder->GetPen().get(), pen.get());
  EXPECT_EQ(p->Recorder->GetBrush().get(), brush.get());
  // A null painter or a null brush is answered with false, without an exception.
  EXPECT_FALSE(TPainterSettingsHelper::ApplyPen(nullptr, pen));
  EXPECT_FALSE(TPainterSettingsHelper::ApplyBrush(p->Recorder, nullptr));
}

TEST(SedimarkPainterCases, SettingsDefaults) {
  auto s = schemePainter()->GetSettings();
  auto fresh = Make<TKVPainterSettings>();
  EXPECT_TRUE(fresh->GetIsDrawLogo());
  EXPECT_TRUE(s->GetIsVisibleEpuresLegend());
  EXPECT_EQ(s->GetEpuresLegendPosition(), epTop);
  EXPECT_EQ(s->GetEpureZeroPosition(), ezpCenter);
  EXPECT_EQ(s->GetChosenPointIndex(), -1);
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SedimarkLayout, ColumnBelowTheLegendReserveWithEqualAxes) {
  auto p = schemePainter(800, 600);
  // The constructor ran without viewport: the thickness 10 it holds changes nothing.
  p->SetVisibleSoilThickness(10);
  // Depth 0 is still on row 0: the legend reserve of 80 pixels is taken only when the thickness
  // really changes.
  EXPECT_DOUBLE_EQ(p->PhysToScreenY(0), 0);
  p->SetVisibleSoilThickness(12);
  // Of the rows 0 .. 599, 80 go to the reserve and 519 remain for 12 m, which is 43.25 pixels a
  // metre. Depth 3 falls on 80 + 129.75 = 209.75 and depth 12 on the last row, 599.
  for (double d : {0.0, 3.0, 12.0}) EXPECT_NEAR(p->PhysToScreenY(d), 80 + 43.25 * d, 1e-9) << d;
  // The canvas maps the model onto pixel centres: X = 0 falls on column 400 of 0 .. 799.
  EXPECT_EQ(std::lround(p->PhysToScreenX(0)), 400);
  EXPECT_NEAR(p->PhysToScreenX(0), 399.5, 1e-9);
  EXPECT_NEAR(p->PhysToScreenDX(1), p->PhysToScreenDY(1), 1e-9);
  // Setting the model rectangle sets the visible thickness as well: its height of 20 m becomes the
  // column, laid out below the same reserve.
  p->SetRealRect(-5, 0, 5, 20);
  EXPECT_EQ(p->GetVisibleSoilThickness(), 20);
  EXPECT_NEAR(p->PhysToScreenY(20), 80 + 519, 1e-9);
}

TEST(SedimarkLayout, LowViewportKeepsNoReserve) {
  // With 60 rows a reserve of 80 would leave nothing for the column, so depth 0 stays at the top.
  auto p = schemePainter(200, 60);
  p->SetVisibleSoilThickness(12);
  EXPECT_NEAR(p->PhysToScreenY(0), 0, 1e-9);
}

// ---------------------------------------------------------------------------------------------------------------

class SedimarkFoundation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new painter for each test keeps recorded calls from leaking between them. The painting is
    // begun here and the tests draw straight away.
    p = schemePainter();
    p->BeginPaint();
  }
  // Returns copies, picked by kind from what was recorded so far. They do not follow later drawing
  // and must be fetched again after it.
  std::vector<TDrawCall> Calls(const std::string& Kind) { return p->Recorder->Of(Kind); }
  IPtr<TTestKVPainter> p;
};

TEST_F(SedimarkFoundation, PileRowsAcrossTheWidth) {
  // A width of 6 at a step of 1.5 holds four piles, set symmetrically about X = 0. They start at
  // depth 2 and are 10 long, hence the lower edge at 12; the diameter 0.5 gives 0.25 on either
  // side of a centre.
  p->DrawPiles(2, 6, 10, 0.5, 1.5);
  auto rects = Calls("rect");
  ASSERT_EQ(rects.size(), 4u);
  const double centres[] = {-2.25, -0.75, 0.75, 2.25};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(rects[i].V[0], centres[i] - 0.25, 1e-12);
    EXPECT_NEAR(rects[i].V[2], centres[i] + 0.25, 1e-12);
    EXPECT_EQ(rects[i].V[1], 2);
    EXPECT_EQ(rects[i].V[3], 12);
    EXPECT_EQ(rects[i].PenColor, 0x808080u);
  }
  // The recorder keeps adding calls, so the first four rectangles have to go before the next
  // count.
  p->Recorder->Calls.clear();
  // A step of 7 is wider than the foundation. One pile is still drawn, in the middle.
  p->DrawPiles(2, 6, 10, 0.5, 7);
  rects = Calls("rect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR((rects[0].V[0] + rects[0].V[2]) / 2, 0, 1e-12);
}

TEST_F(SedimarkFoundation, TinyPileStepDrawsAtMostOnePilePerPixel) {
  // Dividing the width by this step gives 6e300 piles, far beyond any integer counter. The number
  // has to be limited by the pixels of the width before the loop runs.
  p->DrawPiles(0, 6, 1, 0.5, 1e-300);
  const double pixels = p->PhysToScreenDX(6);
  const auto rects = Calls("rect");
  EXPECT_GE(rects.size(), 1u);
  EXPECT_LE(double(rects.size()), pixels);
}

TEST_F(SedimarkFoundation, RaftHasColumnAndBreakSymbol) {
  p->DrawRaft(2, 6);
  // The break symbol has a fixed size on the screen, so its 3-pixel offsets are turned into model
  // lengths at the current scale. Sizes written in metres would change with the zoom.
  const double a = p->ScreenToPhysDX(3), b = p->ScreenToPhysDY(3);
  // The sizes come from the column depth of 10: the slab is 0.165 thick and the column above it
  // 1.34 high, so its top is at 2 - 0.165 - 1.34 = 0.495. Its half-width is 0.33 of the slab's
  // half-width 3, which is 0.99.
  const double H = 10 * 0.2 * 0.33 * 0.25, C = 10 * 0.2 * 0.67, top = 2 - H - C, col = 0.33 * 3;
  const auto polys = Calls("poly");
  ASSERT_EQ(polys.size(), 1u);
  // The points run from the slab's lower left corner over the column to the lower right one. Depth
  // grows downwards, so top + b is the dip of the break symbol and top - b its peak.
  const std::vector<double> expected = {-3,   2,       -3,  2 - H, -col, 2 - H, -col, top, -2 * a, top, -a,
                                        top + b, a, top - b, 2 * a, top, col, top, col, 2 - H, 3, 2 - H, 3, 2};
  ASSERT_EQ(polys[0].V.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(polys[0].V[i], expected[i], 1e-12) << i;
  // The slab is a filled rectangle of its own beside the outline, starting at the same depth as
  // the outline's shoulders.
  const auto rects = Calls("rect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].V[1], 2 - H, 1e-12);
  EXPECT_EQ(rects[0].BrushColor, 0xC0C0C0u);
}

TEST_F(SedimarkFoundation, PressureArrowsAndLabel) {
  p->DrawPressure(2, 6, 150000);
  const auto arrows = Calls("arrows");
  ASSERT_EQ(arrows.size(), 1u);
  // The recorder stores numbers as doubles, so the two colours are compared after a conversion.
  EXPECT_EQ(arrows[0].V[6], double(0x701919));
  EXPECT_EQ(arrows[0].V[7], double(0x701919));
  EXPECT_EQ(arrows[0].V[0], -3);
  EXPECT_EQ(arrows[0].V[2], 3);
  const auto texts = Calls("text");
  ASSERT_EQ(texts.size(), 1u);
  // The pressure is given in pascals and written in kilopascals: 150000 / 1000 = 150.
  EXPECT_EQ(texts[0].Text, "150 кПа");
  EXPECT_EQ(texts[0].Flags, 0x2Au);
  // The label ends 4 pixels left of the foundation's left edge at -3. The gap is in pixels, so it
  // looks the same at any scale.
  EXPECT_NEAR(texts[0].V[2], -3 - p->ScreenToPhysDX(4), 1e-12);
  EXPECT_EQ(texts[0].V[3], 2);
}

TEST_F(SedimarkFoundation, NaNPressureDrawsNothing) {
  p->DrawPressure(2, 6, NaN);
  EXPECT_TRUE(p->Recorder->Calls.empty());
}

TEST_F(SedimarkFoundation, JetColumnOutlineIsSteppedAndMirrored) {
  const double lengths[] = {2, 3};
  // The second section has no diameter. It is drawn 20 pixels wide at the current scale, so half
  // of that, q below, stands on either side of the axis.
  const double diameters[] = {0.8, NaN};
  p->DrawJetPiles(1, 2, 10, lengths, diameters, 2);
  const double q = p->ScreenToPhysDX(20) / 2;
  const auto polys = Calls("poly");
  ASSERT_EQ(polys.size(), 1u);
  // The sections hang one below the other from depth 1: the first of length 2 ends at 3, the
  // second of length 3 at 6. The outline goes down the left side and comes back up the right one
  // with the signs changed.
  const std::vector<double> expected = {-0.4, 1, -0.4, 3, -q, 3, -q, 6, q, 6, q, 3, 0.4, 3, 0.4, 1};
  ASSERT_EQ(polys[0].V.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(polys[0].V[i], expected[i], 1e-12) << i;
  p->Recorder->Calls.clear();
  // With a section count of 0 the arrays are not to be used, and no empty outline is recorded
  // either.
  p->DrawJetPiles(1, 2, 10, lengths, diameters, 0);
  EXPECT_TRUE(p->Recorder->Calls.empty());
}

TEST_F(SedimarkFoundation, EpureKindOutsideTheTwelveRaises) {
  const double v[] = {1, 2};
  // The kinds are numbered 0 .. 11, so 12 is the first value outside them.
  const auto bad = TEpureDataID(12);
  // A failure inside this lambda leaves only the lambda, so the remaining calls are still tried.
  const auto expectRaise = [](auto&& Call, const char* Text) {
    try {
      Call();
      FAIL() << "no exception";
    } catch (const ECEInvalidValue& e) {
      EXPECT_STREQ(e.what(), Text);
    }
  };
  expectRaise([&] { p->SetEpureData(bad, v, v, 2); }, "Величина TKVPainter.SetEpureData: ID задана некорректно");
  // This is the overload with two further arrays; it reports the same text as the short one.
  expectRaise([&] { p->SetEpureData(TEpureDataID(-1), v, v, v, v, 2); },
              "Величина TKVPainter.SetEpureData: ID задана некорректно");
  expectRaise([&] { p->SetEpureTitle(bad, "x"); }, "Величина TKVPainter.SetEpureTitle: ID задана некорректно");
  // The good kind stands first on purpose. Since nothing may be recorded at the end, the whole
  // list has to be checked before the first epure is drawn.
  const TEpureDataID ids[] = {edS, bad};
  expectRaise([&] { p->DrawEpures(ids, 2); }, "Величина TKVPainter.DrawEpures: ID задана некорректно");
  p->GetSettings()->SetEpureZeroPosition(TEpureZeroPosition(3));
  // With a count of 1 only the good kind is passed, so the exception can come from the zero
  // position alone.
  expectRaise([&] { p->DrawEpures(ids, 1); },
              "Величина TKVPainter.DrawEpures: FSettings.EpureZeroPosition задана некорректно");
  EXPECT_TRUE(p->Recorder->Calls.empty());
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SedimarkRuler, StepOfTwentyPixels) {
  // Steps follow the row 1, 2, 5 and its tenfolds, and the next one above the length is taken: 3.2
  // gives 5 and 7 gives 10. A length of 10 goes on to 20.
  const std::pair<double, double> cases[] = {{0.8, 1}, {1.3, 2}, {3.2, 5}, {7, 10}, {10, 20}, {35, 50}};
  for (const auto& [length, step] : cases) {
    auto p = painterWithRulerLength(length);
    // Checks the helper's own arithmetic first, so that a wrong scale is not mistaken for a wrong
    // step.
    EXPECT_NEAR(p->ScreenToPhysDY(20), length, 1e-9 * length);
    EXPECT_EQ(p->GetRulerStep(), step) << length;
  }
}

TEST(SedimarkRuler, DepthRulerLabelsAndSegments) {
  // 133 pixels for the 10-m column: 20 pixels are 1.5 m, the step 2.
  auto p = laidOutPainter(300, 213);
  p->BeginPaint();
  ASSERT_EQ(p->GetRulerStep(), 2);
  p->DrawRuler();
  std::vector<std::string> labels;
  for (const auto& t : p->Recorder->Of("text")) {
    labels.push_back(t.Text);
    EXPECT_EQ(t.Flags, 0x12Au);
  }
  // The step of 2 puts a label on both ends of the 10-m column, which makes six labels for five
  // segments.
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
  std::vector<uint32_t> colours;
  for (const auto& r : p->Recorder->Of("rect")) {
    colours.push_back(r.BrushColor);
    // The segment's right edge is infinite. The drawing has to cope with that, and code that reads
    // these rectangles must not compute a width from it.
    EXPECT_EQ(r.V[2], Inf);
  }
  // The colours alternate downwards and start with grey at depth 0.
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x808080, 0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080}));
}

TEST(SedimarkRuler, NiceStepsOfTheVerticalAxis) {
  auto p = laidOutPainter(800, 600);
  double y0 = -1, dy = 0;
  ASSERT_TRUE(p->GetRulerSteps(20, y0, dy));
  // 30 steps over the visible depth range.
  const double d10 = (p->GetURealY2() - p->GetURealY1()) / 30;
  for (const auto& [d, expected] : {std::pair{0.1, 0.2}, std::pair{1.5, 2.0}}) {
    // The visible range grows in proportion to the thickness, so this makes one thirtieth of it
    // equal to d. The results are then 0.2 for 0.1 and 2 for 1.5.
    p->SetVisibleSoilThickness(10 * d / d10);
    ASSERT_TRUE(p->GetRulerSteps(20, y0, dy));
    EXPECT_EQ(y0, 0);
    EXPECT_NEAR(dy, expected, 1e-12) << d;
  }
  // 2000 pixels are more than the whole height, so not even one step fits; zero and negative steps
  // have no meaning. The call then returns false and leaves NaN in dy, so a caller has to look at
  // the result first.
  for (int32_t screenDY : {2000, 0, -20}) {
    EXPECT_FALSE(p->GetRulerSteps(screenDY, y0, dy)) << screenDY;
    EXPECT_TRUE(std::isnan(dy));
  }
}

TEST(SedimarkRuler, LevelRulerDecimalsAndColoursThroughAPan) {
  auto p = schemePainter(400, 300);
  p->BeginPaint();
  // Draws the level ruler again and returns the segment colour for each label. Rectangles and
  // texts are matched by their order of recording, which is why their counts must agree.
  auto levels = [&] {
    p->Recorder->Calls.clear();
    p->DrawRulerGeoVertical(150.5, 0.25);
    const auto rects = p->Recorder->Of("rect");
    const auto texts = p->Recorder->Of("text");
    EXPECT_EQ(rects.size(), texts.size());
    // The segments are given in pixels through the screen scaler, not in model coordinates.
    for (const auto& r : rects) EXPECT_EQ(r.Scaler, p->ScreenScaler().get());
    std::map<std::string, uint32_t> colourOf;
    for (size_t i = 0; i < std::min(rects.size(), texts.size()); ++i) colourOf[texts[i].Text] = rects[i].BrushColor;
    return colourOf;
  };
  const auto before = levels();
  ASSERT_TRUE(before.count("150.50"));
  // 148.75 is 150.5 - 7 * 0.25. The step needs two decimals, so the round levels are written with
  // two as well, as in 150.50.
  ASSERT_TRUE(before.count("148.75"));
  // The ruler switches to the screen scaler while it draws and has to put the model scaler back,
  // or later drawing would take metres for pixels.
  EXPECT_NE(p->Recorder->GetScaler().get(), p->ScreenScaler().get());
  // After the pan other levels are at the top of the view. A colour counted from the first visible
  // segment could flip here; one that depends on the level itself stays.
  p->TranslateByScreen(0, 37);
  const auto after = levels();
  int shared = 0;
  for (const auto& [text, colour] : after)
    if (before.count(text)) {
      ++shared;
      EXPECT_EQ(before.at(text), colour) << text;
    }
  // Without enough common labels the loop above would compare nothing and still pass.
  EXPECT_GT(shared, 5);
}

TEST(SedimarkRuler, LevelRulerWithBadStepDrawsNothingAndTinyStepEnds) {
  auto p = schemePainter(400, 300);
  p->BeginPaint();
  // Adding a step of zero, below zero or NaN never reaches the end of the range, so such steps
  // must be refused before any loop.
  for (double dy : {0.0, -1.0, NaN, Inf}) {
    p->DrawRulerGeoVertical(150.5, dy);
    EXPECT_TRUE(p->Recorder->Calls.empty()) << dy;
  }
  // In 300 rows a step of 1e-9 would mean a huge number of segments; about one a pixel row is the
  // limit, 301 with both ends.
  p->DrawRulerGeoVertical(150.5, 1e-9);
  EXPECT_LE(p->Recorder->Of("rect").size(), 301u);
  p->Recorder->Calls.clear();
  // One third has no finite decimal form, so the search for enough decimals has to stop somewhere:
  // at 15 digits after the point.
  p->DrawRulerGeoVertical(0, 1.0 / 3);
  const auto texts = p->Recorder->Of("text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].Text.size() - texts[0].Text.find('.') - 1, 15u) << texts[0].Text;
}

// ---------------------------------------------------------------------------------------------------------------

TEST(SedimarkEpures, LinesOfAKind) {
  auto p = schemePainter();
  IPtr<IEpureData> data = p->Recorder->GetEpurePainter()->GetData(p->EpureDataIndex(edS));
  const double depths[] = {0, 1, 2}, values[] = {3, 4, 5};
  p->SetEpureData(edS, depths, values, 1);
  // The lines are built from the points by the refresh, so it must come between setting the data
  // and counting them.
  data->Refresh();
  // One point cannot form a line. Three points give two, each joining a point to the next.
  EXPECT_EQ(data->GetLineCount(), 0);
  p->SetEpureData(edS, depths, values, 3);
  data->Refresh();
  ASSERT_EQ(data->GetLineCount(), 2);
  EXPECT_EQ(data->GetLine(1)->GetX1(), 4);
  EXPECT_EQ(data->GetLine(1)->GetY2(), 2);
  EXPECT_EQ(data->GetTitle(), "Суммарная осадка");
  EXPECT_EQ(data->GetViewSettings()->GetMainPen()->GetColor(), 0xFF0000u);
  EXPECT_EQ(data->GetValueType()->GetMUName(), "см");
  p->SetEpureTitle(edS, "Осадка");
  // A new title is there at once, without a refresh.
  EXPECT_EQ(data->GetTitle(), "Осадка");
}

TEST(SedimarkEpures, ChosenPointsAndZeroLine) {
  auto p = schemePainter(500, 400);
  p->BeginPaint();
  double depths[10], values[10];
  for (int i = 0; i < 10; ++i) depths[i] = i, values[i] = 1000 * i;
  p->SetEpureData(edSzp, depths, values, 10);
  // Has to be set before DrawEpures, which reads the zero position when it places the epures.
  p->GetSettings()->SetEpureZeroPosition(ezpRight);
  const TEpureDataID ids[] = {edSzp};
  p->DrawEpures(ids, 1);
  IPtr<IEpurePainter> ep = p->Recorder->GetEpurePainter();
  IPtr<IPVIntegerList> chosen = ep->GetData(p->EpureDataIndex(edSzp))->GetViewSettings()->GetChosenPointIndices();
  ASSERT_EQ(chosen->GetCount(), 3);
  // The list is not sorted: the first point comes first, then the last, then number 8. Code that
  // reads it must not expect rising indices.
  EXPECT_EQ(chosen->GetItem(0), 0);
  EXPECT_EQ(chosen->GetItem(1), 9);
  EXPECT_EQ(chosen->GetItem(2), 8);
  EXPECT_EQ(ep->GetEpurePointScreen()->GetX(), 450);
  // The epures hang from the row of depth 0, so they line up with the soil column; X is a fixed
  // place in the viewport.
  EXPECT_EQ(ep->GetEpurePointScreen()->GetY(), p->PhysToScreenY(0));
  EXPECT_FALSE(ep->GetSettings()->GetIsIncludeXZero());
}

// ---------------------------------------------------------------------------------------------------------------

class SedimarkSoil : public ::testing::Test {
 protected:
  void SetUp() override {
    p = schemePainter(400, 400);
    p->BeginPaint();
    // The pixel checks need a known background, as they tell drawn from untouched pixels by the
    // white.
    surface(p).fill(Qt::white);
  }
  QRgb At(int X, int Y) { return surface(p).pixel(X, Y); }
  // Rounds a depth to its nearest pixel row. The checks below stay a row or two off such edges,
  // where rounding could decide the colour.
  int Row(double Depth) { return int(std::lround(p->PhysToScreenY(Depth))); }
  IPtr<TTestKVPainter> p;
};

TEST_F(SedimarkSoil, LayerIsCutAtTheColumnBottomWithItsHatch) {
  // From depth 8 a thickness of 5 would reach 13 and NaN has no end at all. Both must stop at the
  // column's bottom, 10.
  for (double thickness : {5.0, NaN}) {
    surface(p).fill(Qt::white);
    p->Recorder->Calls.clear();
    p->DrawSoilLayer("1", "Глина", 8, thickness, stClay, 0x000000, 0xFFFFFF);
    const auto rects = p->Recorder->Of("rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].V[1], 8);
    EXPECT_EQ(rects[0].V[3], 10);
    EXPECT_EQ(rects[0].BrushType, btBitmap);
    int hatchRows = 0;
    for (int y = Row(8) + 2; y < Row(10) - 1; ++y) {
      // The hatch is tied to the rows of the buffer, not to the layer's top: its lines fall on
      // rows 7, 23, 39 and so on, 16 apart. Neighbouring layers therefore continue one pattern.
      const bool line = y % 32 == 7 || y % 32 == 23;
      hatchRows += line;
      EXPECT_EQ(At(200, y), line ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << y;
    }
    // A layer too thin to contain a hatch line would pass the loop without testing the hatch.
    EXPECT_GT(hatchRows, 0);
    EXPECT_EQ(At(200, Row(8) - 3), qRgb(255, 255, 255));
  }
}

TEST_F(SedimarkSoil, LayerAndCaptionBelowTheColumnDrawNothing) {
  p->DrawSoilLayer("1", "Глина", 10.5, 2, stClay, 0, 0xFFFFFF);
  p->DrawSoilLayerCaption("1", "Глина", 10.5, 2);
  p->DrawSoilLayer("1", "Глина", NaN, 2, stClay, 0, 0xFFFFFF);
  // A layer that starts exactly on the column's bottom counts as below it, like the one at 10.5.
  p->DrawSoilLayerCaption("1", "Глина", 10, 2);
  EXPECT_TRUE(p->Recorder->Of("rect").empty());
  EXPECT_TRUE(p->Recorder->Of("ellipse").empty());
  EXPECT_TRUE(p->Recorder->Of("text").empty());
}

TEST_F(SedimarkSoil, PaletteIndexWrapsAroundThePalette) {
  // The remainder of -1 by 7 is -1 in C++, so a negative index needs the palette size added: -1
  // gives 6, and -8 gives 6 too.
  EXPECT_EQ(NormalizePaletteIndex(-1, 7), 6);
  EXPECT_EQ(NormalizePaletteIndex(7, 7), 0);
  EXPECT_EQ(NormalizePaletteIndex(-8, 7), 6);
  // An empty palette must not lead to a division by zero; the index is then 0.
  EXPECT_EQ(NormalizePaletteIndex(5, 0), 0);
  auto picture = [&](int32_t Index) {
    surface(p).fill(Qt::white);
    p->DrawSoilLayer("1", "Суглинок", 1, 3, stLoam, Index);
    // A deep copy is needed, because the next call paints over the same surface.
    return surface(p).copy();
  };
  EXPECT_EQ(picture(-1), picture(6));
  EXPECT_EQ(picture(-8), picture(6));
  EXPECT_EQ(picture(7), picture(0));
  // Shows that the palette entries look different, without which the equalities above would prove
  // nothing.
  EXPECT_NE(picture(0), picture(6));
}

TEST_F(SedimarkSoil, CaptionStandsOnTheMiddleRowInPixels) {
  const IBoundScaler* model = p->Recorder->GetScaler().get();
  p->DrawSoilLayerCaption("ИГЭ-2", "Суглинок", 2, 2);
  const auto ellipses = p->Recorder->Of("ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  // The layer runs from depth 2 to 4, so its caption is centred on the row of depth 3.
  const double ys = p->PhysToScreenY(3);
  // The circle is 24 pixels across at a fixed distance from the left edge; only its row depends on
  // the model. It keeps its size at any zoom.
  EXPECT_EQ(ellipses[0].V, (std::vector<double>{20, ys - 12, 44, ys + 12}));
  EXPECT_EQ(ellipses[0].Scaler, p->ScreenScaler().get());
  const auto texts = p->Recorder->Of("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "ИГЭ-2");
  EXPECT_EQ(texts[0].Flags, 0x125u);
  EXPECT_EQ(texts[1].Flags, 0x124u);
  EXPECT_EQ(texts[1].V[0], 60);
  // The caption is drawn in pixels, after which the model scaler must be set again for the
  // following calls.
  EXPECT_EQ(p->Recorder->GetScaler().get(), model);
}

TEST_F(SedimarkSoil, WaterBandBlendsHatchesAndBoundsItself) {
  // A band whose two depths are equal has no height and leaves no trace, not even its boundary
  // line.
  p->DrawWaterLayer(3, 3);
  EXPECT_TRUE(p->Recorder->Calls.empty());
  // The band lies between depths 3 and 5, with the lower boundary given first.
  p->DrawWaterLayer(5, 3);
  const QRgb line = qRgb(0, 0, 255), dash = qRgb(84, 141, 212);
  EXPECT_EQ(At(200, Row(3)), line);
  EXPECT_EQ(At(200, Row(5)), line);
  // Off the dashes the band is C08000 at 20/255 over white.
  int blended = 0, dashes = 0;
  for (int y = Row(3) + 1; y < Row(5); ++y)
    for (int x = 0; x < 400; ++x) {
      const QRgb c = At(x, y);
      dashes += c == dash;
      if (c != dash) {
        ++blended;
        // At 20 / 255 opacity white keeps 235 parts. The colour has red in its low byte, so red is
        // 0 and gives 235, green 0x80 gives about 245 and blue 0xC0 about 250; the tolerance
        // covers rounding.
        EXPECT_NEAR(qRed(c), 255 - 255 * 20 / 255.0, 1.5);
        EXPECT_NEAR(qGreen(c), (255 * 235 + 0x80 * 20) / 255.0, 1.5);
        EXPECT_NEAR(qBlue(c), (255 * 235 + 0xC0 * 20) / 255.0, 1.5);
        // Stops at the first failure, as the loop visits thousands of pixels and would report each
        // of them.
        if (::testing::Test::HasFailure()) return;
      }
    }
  // Both kinds of pixels must occur, or one half of the check was never made.
  EXPECT_GT(blended, 0);
  EXPECT_GT(dashes, 0);
  // Nothing may spill above the boundary line.
  for (int x = 0; x < 400; ++x) EXPECT_EQ(At(x, Row(3) - 2), qRgb(255, 255, 255));
}

TEST(SedimarkWater, ShadingTile) {
  const QImage& tile = WaterShadingBitmap();
  ASSERT_EQ(tile.size(), QSize(50, 48));
  const QRgb dash = qRgb(84, 141, 212), white = qRgb(255, 255, 255);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 50; ++x) {
      bool isDash = false;
      // Dashes lie on rows 11, 23, 35 and 47, each 30 pixels long with gaps of 20. On the first
      // and third of these rows the dash crosses the tile's edge, 35 .. 49 and then 0 .. 14, so it
      // closes up when tiles are repeated; the other rows are shifted by half a tile.
      if (y % 12 == 11) isDash = (y / 12) % 2 == 0 ? (x <= 14 || x >= 35) : (x >= 10 && x <= 39);
      EXPECT_EQ(tile.pixel(x, y), isDash ? dash : white) << x << "," << y;
    }
}

// ---------------------------------------------------------------------------------------------------------------

namespace {
const QRgb LogoFrame = qRgb(40, 60, 110);
// A colour unlike the logo's frame, so that a pixel shows clearly whether the logo covered it.
const QRgb Ground = qRgb(10, 200, 30);
QImage ground() {
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Ground);
  return image;
}
}  // namespace

TEST(SedimarkLogo, PlacedFromTheCornerOrTheOffsets) {
  struct TCase {
    int X0, Y0, X, Y;
  };
  // Offsets of zero or less count from the far corner: 800 - 200 - 20 = 580 and 600 - 100 - 10 =
  // 490. Positive ones are positions from the left and top. The axes are treated apart, so (0, 5)
  // gives 600 and 5.
  for (const TCase& c : {TCase{-20, -10, 580, 490}, TCase{15, 5, 15, 5}, TCase{0, 5, 600, 5}}) {
    QImage image = ground();
    ASSERT_TRUE(LogoHelper().DrawLogo(&image, c.X0, c.Y0, 800, 600, ls200x100));
    // The frame's left edge at logo pixel (5, 50); the logo's corner pixel is transparent.
    EXPECT_EQ(image.pixel(c.X + 5, c.Y + 50), LogoFrame) << c.X << "," << c.Y;
    EXPECT_EQ(image.pixel(c.X + 3, c.Y + 50), Ground);
    EXPECT_EQ(image.pixel(c.X, c.Y), Ground);
  }
  QImage image = ground();
  ASSERT_TRUE(LogoHelper().DrawLogo(&image, 800, 600, ls200x100));
  // Without offsets the logo stands where -20 and -10 put it: its frame is at 580 + 5 and 490 +
  // 50.
  EXPECT_EQ(image.pixel(585, 540), LogoFrame);
  EXPECT_FALSE(LogoHelper().DrawLogo(nullptr, 800, 600, ls200x100));
  // A size outside the known ones and a missing target are both answered with false.
  EXPECT_FALSE(LogoHelper().DrawLogo(&image, 800, 600, TLogoSize(1)));
  EXPECT_FALSE(LogoHelper().DrawLogoWnd(nullptr, 800, 600, ls200x100));
  const QImage& png = LogoHelper().GetPNGImageBySize(ls200x100);
  EXPECT_EQ(png.size(), QSize(200, 100));
  EXPECT_TRUE(png.hasAlphaChannel());
}

TEST(SedimarkLogo, StampedAfterEndPaintUnlessSwitchedOff) {
  for (bool isDrawLogo : {true, false}) {
    auto p = schemePainter(800, 600);
    p->GetSettings()->SetIsDrawLogo(isDrawLogo);
    p->BeginPaint();
    p->EndPaint();
    // Compares two truth values, so one line checks that the frame is there when switched on and
    // absent when switched off.
    EXPECT_EQ(surface(p).pixel(585, 540) == LogoFrame, isDrawLogo);
  }
}

// ---------------------------------------------------------------------------------------------------------------

// The epures panel as the results scene draws it, in a narrow window: soil layers with their level marks, the
// plate's mark, the level ruler at the right edge and three epures with their legend at the top, whose first
// entry is long. The ruler's labels stand clear of the marks, the epures' captions and the legend's lines: the
// marks step left of the labels' column, the epures and the legend end short of it and a caption that would
// reach it goes to its point's left; marks close together stand side by side. The picture is kept for a look.
TEST(SedimarkEpuresPanel, LevelLabelsStandClearOfTheMarksAndTheLegend) {
  for (const int width : {260, 340, 520}) {
    SCOPED_TRACE(width);
    auto p = schemePainter(width, 420);
    p->GetSettings()->SetEpuresLegendPosition(epTop);
    p->SetVisibleSoilThickness(14);
    p->BeginPaint();
    surface(p).fill(Qt::white);
    const double z0 = 141.26;  // the borehole's top: level marks of two decimals, ruler labels every 2 m
    const double tops[] = {0, 1.3, 6.3, 9.1};
    const char* names[] = {"Насыпной грунт", "Песок средней крупности", "Суглинок тугопластичный", "Глина"};
    for (int i = 0; i < 4; ++i) {
      // The lowest layer has no next top to end at, so its thickness is NaN and it fills the
      // column to the bottom.
      p->DrawSoilLayer(std::to_string(i + 1), names[i], tops[i], i < 3 ? tops[i + 1] - tops[i] : NaN, stSand, i);
      p->DrawSoilLayerCaption(std::to_string(i + 1), names[i], tops[i], i < 3 ? tops[i + 1] - tops[i] : NaN);
      // Two decimals give a mark a point, as in 139.96 for 141.26 - 1.3. The sorting of the boxes
      // below tells marks from ruler labels by that point.
      p->DrawSoilLayerMark(tops[i], FormatFS("%.2f", z0 - tops[i]));
    }
    p->DrawPlate(1.1, NaN);
    p->DrawSoilLayerMark(1.1, FormatFS("%.2f", z0 - 1.1));
    double y0 = 0, dy = 0;
    ASSERT_TRUE(p->GetRulerSteps(20, y0, dy));
    // A step of at least 1 keeps the ruler's labels free of decimals, which the same sorting
    // relies on.
    p->DrawRulerGeoVertical(z0, std::max(dy, 1.0));
    // Boxes are recorded in drawing order, so this count separates the soil, its marks and the
    // ruler from the epures and the legend that follow.
    const size_t rulerEnd = p->Recorder->Boxes.size();
    const double depths[] = {1.1, 3, 5, 7, 9, 11};
    const double stress[] = {180000, 150000, 110000, 80000, 60000, 45000};
    const double settl[] = {0.0, 0.004, 0.009, 0.012, 0.014, 0.015};
    p->SetEpureData(edSzp, depths, stress, 6);
    p->SetEpureData(edSzg, depths, stress, 6);
    p->SetEpureTitle(edSzp, "Дополнительные вертикальные напряжения от нагрузки на плиту");
    p->SetEpureData(edS, depths, settl, 6);
    const TEpureDataID ids[] = {edSzp, edSzg, edS};
    p->DrawEpures(ids, 3);
    p->EndPaint();
    surface(p).save(QStringLiteral(RV_TEST_OUTPUT_DIR "/epures_panel_%1.png").arg(width));

    const auto& boxes = p->Recorder->Boxes;
    std::vector<size_t> labels, others;
    for (size_t k = 0; k < boxes.size(); ++k) {
      // A ruler label is a text from before the epures that ends in a digit, lies in the right
      // half and has no point. The cast is needed because bytes of Cyrillic letters may be
      // negative as char, for which isdigit is undefined.
      const bool isLevel = k < rulerEnd && std::isdigit(static_cast<unsigned char>(boxes[k].Text.back())) &&
                           boxes[k].Box.left() > width / 2.0 && boxes[k].Text.find('.') == std::string::npos;
      (isLevel ? labels : others).push_back(k);
    }
    ASSERT_GE(labels.size(), 5u);
    for (const size_t a : labels)
      for (const size_t b : others) {
        // A pixel of antialiasing on each side may touch.
        const QRectF la = boxes[a].Box.adjusted(1, 1, -1, -1), lb = boxes[b].Box.adjusted(1, 1, -1, -1);
        EXPECT_FALSE(la.intersects(lb)) << "«" << boxes[a].Text << "» and «" << boxes[b].Text << "»";
      }
    // Nor do the level marks cover each other (the plate's mark is 0.2 m above a layer's).
    std::vector<size_t> marks;
    for (const size_t k : others)
      if (k < rulerEnd && boxes[k].Text.find('.') != std::string::npos) marks.push_back(k);
    // Four layers and the plate make five marks; any other number means the sorting went wrong.
    ASSERT_EQ(marks.size(), 5u);
    for (size_t a = 0; a < marks.size(); ++a)
      for (size_t b = a + 1; b < marks.size(); ++b) {
        const QRectF ma = boxes[marks[a]].Box.adjusted(1, 1, -1, -1);
        const QRectF mb = boxes[marks[b]].Box.adjusted(1, 1, -1, -1);
        EXPECT_FALSE(ma.intersects(mb)) << "«" << boxes[marks[a]].Text << "» and «" << boxes[marks[b]].Text << "»";
        // Marks that step aside to the left must still begin inside the picture.
        EXPECT_GE(ma.left(), 0) << boxes[marks[a]].Text;
      }
    // Nor does an epure's value caption lie on a mark.
    const auto isNumber = [](const std::string& T) {
      // Accepts texts made of digits, point and minus, so captions such as 150 pass while legend
      // entries with words do not.
      return !T.empty() && T.find_first_not_of("0123456789.-") == std::string::npos;
    };
    int captions = 0;
    for (size_t k = rulerEnd; k < boxes.size(); ++k) {
      if (!isNumber(boxes[k].Text)) continue;
      ++captions;
      for (const size_t m : marks) {
        const QRectF c = boxes[k].Box.adjusted(1, 1, -1, -1), mb = boxes[m].Box.adjusted(1, 1, -1, -1);
        EXPECT_FALSE(c.intersects(mb)) << "«" << boxes[k].Text << "» and «" << boxes[m].Text << "»";
      }
    }
    // Guards against an empty loop: without captions the checks above would hold by themselves.
    EXPECT_GE(captions, 6);
    // Every entry of the legend is written.
    int legendLines = 0;
    // Legend lines are known by their place, a left edge of exactly 22 and a top above row 80.
    // Moving the legend means changing this number here and in the next test.
    for (const auto& b : boxes) legendLines += b.Box.left() == 22 && b.Box.top() < 80;
    EXPECT_GE(legendLines, 3);
  }
}

// The epures panel at the sizes the window gives it (the panel beside the plan of a 1600 × 1000 and of a
// 1024 × 700 window, whose scheme scrolls at its least height): the legend was cut to «1 Давление от
// приложенной нагрузки,…», the load's epure crossed a layer's name and the values «1.91» and «80» stood over
// «Песок средней крупности». The column is laid out below the whole legend; the layers' names are written again
// over the epures' lines, on a light box; the values keep off the names, the level marks and the legend.
TEST(SedimarkEpuresPanel, LegendWholeNamesOverTheLinesAndValuesOffTheLabels) {
  const TEpureDataID ids[] = {edSzp, edKSzg, edS};
  for (const int width : {300, 420})
    for (const int height : {440, 700}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      auto p = schemePainter(width, height);
      p->GetSettings()->SetEpuresLegendPosition(epTop);
      p->SetVisibleSoilThickness(14);
      // The kinds must be known before the painting starts, because the height of their legend
      // decides where the column begins. Depths turned into pixels before this call would be out
      // of date.
      p->SetLegendEpures(ids, 3);
      EXPECT_GT(p->GetTopReserve(), TKVPainter::MinTopReserve) << "three entries of two lines or more";
      const double columnTop = p->PhysToScreenY(0);
      EXPECT_NEAR(columnTop, p->GetTopReserve(), 1e-9);
      p->BeginPaint();
      surface(p).fill(Qt::white);
      const double z0 = 150.0;
      const double tops[] = {0, 1.6, 3.1, 8.4};
      const char* names[] = {"Насыпной грунт", "Песок средней крупности", "Суглинок тугопластичный", "Глина"};
      for (int i = 0; i < 4; ++i) {
        const double thickness = i < 3 ? tops[i + 1] - tops[i] : NaN;
        p->DrawSoilLayer(std::to_string(i + 1), names[i], tops[i], thickness, stSand, i);
        p->DrawSoilLayerCaption(std::to_string(i + 1), names[i], tops[i], thickness);
        p->DrawSoilLayerMark(tops[i], FormatFS("%.2f", z0 - tops[i]));
      }
      p->DrawPlate(1.5, NaN);
      p->DrawSoilLayerMark(1.5, FormatFS("%.2f", z0 - 1.5));
      double y0 = 0, dy = 0;
      ASSERT_TRUE(p->GetRulerSteps(20, y0, dy));
      p->DrawRulerGeoVertical(z0, std::max(dy, 1.0));
      // Marks the end of what is drawn before the epures; a layer name found after it is the
      // second writing over the lines.
      const size_t before = p->Recorder->Boxes.size();
      const double depths[] = {1.5, 2.5, 3.5, 5, 7, 9.5};
      const double stress[] = {180000, 160000, 120000, 80000, 55000, 40000};
      const double weight[] = {30000, 50000, 70000, 95000, 130000, 175000};
      const double settl[] = {0.0, 0.006, 0.011, 0.015, 0.018, 0.0191};
      p->SetEpureData(edSzp, depths, stress, 6);
      p->SetEpureData(edKSzg, depths, weight, 6);
      p->SetEpureData(edS, depths, settl, 6);
      // Index 5 is the last point, at depth 9.5. Its settlement of 0.0191 m is written as 1.91, in
      // centimetres.
      p->GetSettings()->SetChosenPointIndex(5);
      p->DrawEpures(ids, 3);
      p->EndPaint();
      const QImage& image = surface(p);
      image.save(QStringLiteral(RV_TEST_OUTPUT_DIR "/epures_panel_whole_%1x%2.png").arg(width).arg(height));

      const auto& boxes = p->Recorder->Boxes;
      const auto isNumber = [](const std::string& T) {
        return !T.empty() && T.find_first_not_of("0123456789.-") == std::string::npos;
      };
      std::vector<QRectF> legend, labels, values;
      std::vector<std::pair<std::string, QRectF>> nameBoxes;
      for (size_t k = 0; k < boxes.size(); ++k) {
        const auto& b = boxes[k];
        // The order of these branches matters: the legend is taken out by position first, then the
        // numbers among the epures, so a value is not counted as a level mark.
        if (k >= before && b.Box.left() == 22) {
          legend.push_back(b.Box);
          // An ellipsis means that an entry was shortened to fit; long entries have to be wrapped
          // instead.
          EXPECT_EQ(b.Text.find("\u2026"), std::string::npos) << "«" << b.Text << "» cut";
          EXPECT_LE(b.Box.bottom(), columnTop) << "«" << b.Text << "» over the column";
          EXPECT_LE(b.Box.right(), width) << "«" << b.Text << "»";
        } else if (k >= before && isNumber(b.Text)) {
          values.push_back(b.Box);
        } else if (std::find(std::begin(names), std::end(names), b.Text) != std::end(names)) {
          // Both writings of a name count as labels to keep clear of, but only the second one goes
          // on to the pixel check.
          labels.push_back(b.Box);
          if (k >= before) nameBoxes.push_back({b.Text, b.Box});
        } else if (k < before && b.Text.find('.') != std::string::npos) {
          labels.push_back(b.Box);  // a level mark
        }
      }
      EXPECT_GE(legend.size(), 3u);
      EXPECT_GE(values.size(), 6u);
      // Every name is written again after the epures' lines.
      EXPECT_EQ(nameBoxes.size(), 4u);
      for (const QRectF& v : values) {
        // One pixel is taken off each side for antialiasing, so boxes that merely touch do not
        // count as overlapping.
        const QRectF shrunk = v.adjusted(1, 1, -1, -1);
        for (const QRectF& l : labels) EXPECT_FALSE(shrunk.intersects(l.adjusted(1, 1, -1, -1))) << "a value on a label";
        for (const QRectF& l : legend) EXPECT_FALSE(shrunk.intersects(l)) << "a value on the legend";
      }
      // Under a name no pixel has an epure's own colour: the lines pass under its box.
      std::vector<QRgb> epureColours;
      for (const TEpureDataID id : ids) {
        const uint32_t c = EpureDataRecs()[size_t(id)].Color;
        // The colour keeps red in its low byte and blue in its third, the reverse of QRgb, so the
        // bytes are taken apart: 0xFF0000 becomes pure blue.
        epureColours.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
      }
      for (const auto& [name, box] : nameBoxes) {
        // The box is rounded out to whole pixels, then drawn in by one to leave its border out,
        // and cut to the picture because reading a pixel outside it is not valid.
        const QRect inner = box.toAlignedRect().adjusted(1, 1, -1, -1).intersected(image.rect());
        for (int y = inner.top(); y <= inner.bottom(); ++y)
          for (int x = inner.left(); x <= inner.right(); ++x)
            ASSERT_EQ(std::count(epureColours.begin(), epureColours.end(), image.pixel(x, y) | 0xFF000000u), 0)
                << "«" << name << "» crossed at " << x << ", " << y;
      }
    }
}
