// Pixel probes of the drawing operations on an off-screen image, at places computed from the mapping and the
// layout constants.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "GraphicsTestUtils.h"

using namespace outside;
using namespace outside::test;
using common::IKVPointList;
using common::IKVPolygon;
using common::Make;
using common::TLPoint;

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

IPtr<IKVPointList> pointList(std::initializer_list<TLPoint> Points) {
  IPtr<IKVPointList> list = Make<common::TKVPointList>();
  for (const auto& p : Points) list->AddNew(p.X, p.Y);
  return list;
}

IPtr<IKVPolygon> polygon(std::initializer_list<TLPoint> Points) {
  IPtr<IKVPolygon> poly = Make<common::TKVPolygon>();
  poly->SetIsAllowSelfCrossing(true);
  for (const auto& p : Points) poly->GetPoints()->AddNew(p.X, p.Y);
  return poly;
}

// A plan 20 x 10 m on 201 x 101 pixels, Y up: 10 pixels a metre, (0, 10) at pixel (0, 0).
IPtr<TTestPainter> plan() { return planPainter(201, 101, 0, 10, 20, 0); }

// A text's width and height in pixels: the canvas measures in model units through its scaler.
double textWidthPx(const IPtr<TTestPainter>& P, const std::string& Text) {
  return std::fabs(P->Canvas->GetTextWidth(Text) * (P->PhysToScreenX(1) - P->PhysToScreenX(0)));
}
double textHeightPx(const IPtr<TTestPainter>& P, const std::string& Text) {
  return std::fabs(P->Canvas->GetTextHeight(Text) * (P->PhysToScreenY(1) - P->PhysToScreenY(0)));
}

// No two texts the painter wrote cover each other: their boxes, as wide as the canvas measures them in pixels
// and one text line high, are apart.
void expectTextsApart(const IPtr<TTestPainter>& P) {
  const auto& texts = P->Canvas->Texts;
  const double h = textHeightPx(P, "F");
  ASSERT_GT(h, 5);
  for (size_t a = 0; a < texts.size(); ++a)
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const double wa = textWidthPx(P, texts[a].Text), wb = textWidthPx(P, texts[b].Text);
      // Half a pixel for the rounding of the two measures.
      const double e = 0.5;
      const bool apart = texts[a].X + wa <= texts[b].X + e || texts[b].X + wb <= texts[a].X + e ||
                         texts[a].Y + h <= texts[b].Y + e || texts[b].Y + h <= texts[a].Y + e;
      EXPECT_TRUE(apart) << texts[a].Text << " at " << texts[a].X << ", " << texts[a].Y << " and " << texts[b].Text
                         << " at " << texts[b].X << ", " << texts[b].Y;
    }
}

std::string hexOf(uint32_t Colour) { return QString::asprintf("#%08x", Colour).toStdString(); }

std::vector<std::string> textsOf(const IPtr<TTestPainter>& P) {
  std::vector<std::string> out;
  for (const auto& t : P->Canvas->Texts) out.push_back(t.Text);
  return out;
}

}  // namespace

TEST(RuvoltDrawing, PlateFillsItsInsideAndLeavesTheOutside) {
  auto p = plan();
  p->DrawPlatePolygon(polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
  EXPECT_EQ(pixelAt(p, 5, 5), rgbOf(clPlateFill));
  EXPECT_EQ(pixelAt(p, 2, 5), rgbOf(clPlateLine));
  EXPECT_EQ(pixelAt(p, 15, 5), White);
  EXPECT_EQ(pixelAt(p, 5, 9), White);
}

TEST(RuvoltDrawing, SelectedAndHighlightedContoursDiffer) {
  QRgb seen[2];
  for (int flag : {common::rpSelected, common::rpHighlighted}) {
    auto p = plan();
    p->DrawAreaSelection(polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), flag);
    seen[flag] = pixelAt(p, 5, 2);
    EXPECT_EQ(pixelAt(p, 5, 5), White);
  }
  EXPECT_EQ(seen[0], rgbOf(clSelected));
  EXPECT_EQ(seen[1], rgbOf(clHighlighted));
  EXPECT_NE(seen[0], seen[1]);
}

TEST(RuvoltDrawing, PenAndBrushChangeOnlyWhenTheirValuesDo) {
  auto p = plan();
  const IPtr<IKVPolygon> plate = polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
  p->DrawPlatePolygon(plate);
  const int afterFirst = p->Canvas->Changes;
  for (int i = 0; i < 50; ++i) p->DrawPlatePolygon(plate);
  EXPECT_EQ(p->Canvas->Changes, afterFirst);
  // A contour of another colour and width, then plates again: two pen changes each way, one brush change.
  p->DrawSelectedContour(plate);
  for (int i = 0; i < 50; ++i) p->DrawPlatePolygon(plate);
  EXPECT_LE(p->Canvas->Changes - afterFirst, 6);
  const int beforeLines = p->Canvas->Changes;
  for (int i = 0; i < 100; ++i) p->DrawAuxLine(0x800080, 0, i * 0.1, 20, i * 0.1);
  EXPECT_EQ(p->Canvas->Changes, beforeLines);
}

TEST(RuvoltDrawing, BadInputDrawsNothingAndRaisesNothing) {
  auto p = plan();
  const QImage before = surface(p).copy();
  p->DrawPlatePolygon(nullptr);
  p->DrawPlatePolygon(polygon({{2, 2}, {NaN, 2}, {8, 8}}));
  p->DrawAreaLoad(polygon({{2, 2}, {8, 2}}));
  p->DrawColoredTriangles(nullptr, nullptr, 5);
  const TLPoint pts[3] = {{1, 1}, {5, 1}, {1, 5}};
  const uint32_t colors[3] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
  p->DrawColoredTriangles(pts, colors, 0);
  p->DrawColoredTriangles(pts, colors, -3);
  p->DrawColoredSegments(pts, colors, 0);
  p->DrawColorLegend(nullptr, 3);
  p->DrawMeasureArea(nullptr);
  p->DrawBorehole(NaN, 5);
  p->DrawCross(std::numeric_limits<double>::infinity(), 5);
  p->DrawAuxLine(0xFF, NaN, 0, 5, 5);
  p->DrawJetField(nullptr, nullptr, NaN, NaN);
  p->DrawSoilLayer("", "", nullptr, 0);
  p->DrawLegendTitles(nullptr, 4);
  EXPECT_EQ(surface(p), before);
}

TEST(RuvoltDrawing, TrianglesFlatForEqualColoursMeanAtTheCentroidAndAlphaBlended) {
  auto p = plan();
  // Equal colours: every inside pixel has it.
  const TLPoint flat[3] = {{1, 1}, {9, 1}, {1, 9}};
  const uint32_t red[3] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
  p->DrawColoredTriangles(flat, red, 1);
  for (double x = 1.5; x < 5; x += 0.5) EXPECT_EQ(pixelAt(p, x, 2), qRgb(255, 0, 0));
  EXPECT_EQ(pixelAt(p, 8, 8), White);
  // Three colours: their mean at the centroid (pixel (120, 60) for the corners below).
  const TLPoint tri[3] = {{10, 1}, {16, 7}, {10, 4}};
  const uint32_t abgr[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};  // red, green, blue
  p->DrawColoredTriangles(tri, abgr, 1);
  const QRgb mid = pixelAt(p, 12, 4);
  EXPECT_NEAR(qRed(mid), 85, 2);
  EXPECT_NEAR(qGreen(mid), 85, 2);
  EXPECT_NEAR(qBlue(mid), 85, 2);
  // Alpha 128 over white and over the red triangle.
  const TLPoint over[3] = {{0, 0}, {20, 0}, {0, 10}};
  const uint32_t blue128[3] = {0x80FF0000, 0x80FF0000, 0x80FF0000};
  p->DrawColoredTriangles(over, blue128, 1);
  const auto blended = [](int Src, int Dst) { return Src * 128.0 / 255 + Dst * (1 - 128.0 / 255); };
  const QRgb onWhite = pixelAt(p, 6, 6), onRed = pixelAt(p, 2, 2);
  EXPECT_NEAR(qRed(onWhite), blended(0, 255), 1);
  EXPECT_NEAR(qBlue(onWhite), blended(255, 255), 1);
  EXPECT_NEAR(qRed(onRed), blended(0, 255), 1);
  EXPECT_NEAR(qGreen(onRed), blended(0, 0), 1);
  EXPECT_NEAR(qBlue(onRed), blended(255, 0), 1);
}

// The colour scales of the result fields give colours with alpha 0: a field in them is drawn opaque, as its
// legend is.
TEST(RuvoltDrawing, FieldColoursWithoutAlphaCoverThePicture) {
  auto p = plan();
  const TLPoint pts[3] = {{1, 1}, {9, 1}, {1, 9}};
  const uint32_t cyan[3] = {0x00FFFF00, 0x00FFFF00, 0x00FFFF00};
  p->DrawColoredTriangles(pts, cyan, 1);
  EXPECT_EQ(pixelAt(p, 2, 2), qRgb(0, 255, 255));
  EXPECT_EQ(pixelAt(p, 8, 8), White);
}

// Neighbours give their shared edge in opposite directions; at a scale that is not a whole number of pixels a
// metre, no pixel along it may fall between the two.
TEST(RuvoltDrawing, SharedEdgeLeavesNoGapAtAnyScale) {
  auto p = planPainter(800, 600, -0.25, 1.25, 1.75, -0.25);
  const TLPoint pts[6] = {{0.5, 0}, {0.5, 0.25}, {0.25, 0}, {0.5, 0.25}, {0.25, 0}, {0.25, 0.25}};
  uint32_t colors[6];
  std::fill(std::begin(colors), std::end(colors), 0xFFFFFF00u);
  p->DrawColoredTriangles(pts, colors, 2);
  int32_t inside = 0;
  for (int py = 0; py < 600; ++py)
    for (int px = 0; px < 800; ++px) {
      const double x = p->ScreenToPhysX(px), y = p->ScreenToPhysY(py);
      if (x < 0.26 || x > 0.49 || y < 0.01 || y > 0.24) continue;
      ++inside;
      ASSERT_EQ(surface(p).pixel(px, py), qRgb(0, 255, 255)) << px << ", " << py;
    }
  EXPECT_GT(inside, 5000);
}

TEST(RuvoltDrawing, SharedEdgeOfATranslucentFieldIsBlendedOnce) {
  auto p = plan();
  // Two triangles of a square split along its diagonal, alpha 128: every pixel of the square the same.
  const TLPoint pts[6] = {{2, 2}, {8, 2}, {8, 8}, {2, 2}, {8, 8}, {2, 8}};
  uint32_t colors[6];
  std::fill(std::begin(colors), std::end(colors), 0x800000FFu);
  p->DrawColoredTriangles(pts, colors, 2);
  const QRgb inside = pixelAt(p, 3, 6);
  for (double t = 2.5; t < 8; t += 0.5) EXPECT_EQ(pixelAt(p, t, t), inside) << t;
}

TEST(RuvoltDrawing, IsolinePixelsInTheSegmentColour) {
  auto p = plan();
  const TLPoint pts[4] = {{1, 5}, {19, 5}, {10, 1}, {10, 9}};
  const uint32_t colors[4] = {0xFF00A000, 0xFF00A000, 0xFFA00000, 0xFFA00000};
  p->DrawColoredSegments(pts, colors, 2);
  for (double x = 1; x <= 19; x += 0.7)
    if (std::fabs(x - 10) > 0.2) {
      EXPECT_EQ(pixelAt(p, x, 5), qRgb(0, 0xA0, 0)) << x;
    }
  EXPECT_EQ(pixelAt(p, 10, 2), qRgb(0, 0, 0xA0));
  EXPECT_EQ(pixelAt(p, 5, 6), White);
}

TEST(RuvoltDrawing, LegendBoxesShowTheirColoursAndBoundsFollowTheDigitCount) {
  auto p = planPainter(400, 300, 0, 10, 20, 0);
  const uint32_t colors[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  const double values[4] = {-1.25, 0.5, 2, 10};
  // Two decimals below 1 in magnitude, none above, plus the user's one more.
  const common::TDigitCountFunc digits = [](double Value, void*) { return std::fabs(Value) < 1 ? 2 : 0; };
  const common::TColorTableRec recs[2] = {common::TColorTableRec::Make("см", digits, nullptr, 1, colors, values, 4),
                                          common::TColorTableRec::Make("кПа", nullptr, nullptr, 0, colors, values, 2)};
  common::FormatSettings().DecimalSeparator = ',';
  p->DrawColorLegend(recs, 2);
  common::FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(textsOf(p), (std::vector<std::string>{"см", "-1,2", "0,500", "2,0", "10,0", "кПа", "-1", "0"}));
  const double top = LegendTop + LegendTitleHeight;
  for (int r = 0; r < 2; ++r) {
    const int left = 400 - LegendMargin - (2 - r) * LegendColumnWidth;
    for (int k = 0; k < (r == 0 ? 3 : 1); ++k) {
      const QRgb box =
          surface(p).pixel(left + LegendBoxWidth / 2, int(top + k * LegendBoxHeight + LegendBoxHeight / 2));
      EXPECT_EQ(box, rgbOf(colors[k])) << r << " " << k;
    }
  }
  // Bounds stand right of the boxes, at the box edges.
  const auto& t = p->Canvas->Texts;
  EXPECT_EQ(t[1].X, 400 - LegendMargin - 2 * LegendColumnWidth + LegendBoxWidth + LegendTextGap);
  EXPECT_EQ(t[2].Y - t[1].Y, LegendBoxHeight);
}

// A field whose least value is a tiny negative one (a heave of a hundredth of a millimetre) wrote its lowest
// bound "-0.0", read as a real negative settlement: a bound that rounds to zero has no sign.
TEST(RuvoltDrawing, LegendBoundThatRoundsToZeroHasNoMinus) {
  auto p = planPainter(400, 300, 0, 10, 20, 0);
  const uint32_t colors[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  const double values[4] = {-0.04, -0.0, 0.5, 1};
  const common::TColorTableRec rec = common::TColorTableRec::Make("см", nullptr, nullptr, 1, colors, values, 4);
  p->DrawColorLegend(&rec, 1);
  EXPECT_EQ(textsOf(p), (std::vector<std::string>{"см", "0.0", "0.0", "0.5", "1.0"}));
  // A negative bound that does not round to zero keeps its sign.
  EXPECT_EQ(FormatNumber(-0.05, 1), "-0.1");
  EXPECT_EQ(FormatNumber(-0.004, 3), "-0.004");
}

// A borehole near the plan's top right corner: its caption, drawn before the colour legend, stays readable, as
// the legend's block moves down below it; without such a caption the legend keeps its place.
TEST(RuvoltDrawing, ColourLegendKeepsOffABoreholeCaptionDrawnBeforeIt) {
  const uint32_t colors[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  const double values[4] = {0.3, 0.4, 0.5, 0.6};
  const common::TColorTableRec rec = common::TColorTableRec::Make("см", nullptr, nullptr, 1, colors, values, 4);
  for (const bool withBorehole : {false, true}) {
    SCOPED_TRACE(withBorehole);
    // 10 pixels a metre: the borehole at (28, 24) is under the legend's column, 60 pixels from the top.
    auto p = planPainter(400, 300, 0, 30, 40, 0);
    if (withBorehole) p->DrawBoreholeCaption("Скв. 3", 28, 24);
    const size_t before = p->Canvas->Texts.size();
    p->DrawColorLegend(&rec, 1);
    const auto& texts = p->Canvas->Texts;
    ASSERT_EQ(texts.size(), before + 5);
    EXPECT_EQ(texts[before].Text, "см");
    if (!withBorehole) {
      EXPECT_EQ(texts[before].Y, LegendTop);
      continue;
    }
    expectTextsApart(p);
    // Nor does a colour box lie on the caption.
    const double h = textHeightPx(p, "F");
    const auto& caption = texts[0];
    const double w = textWidthPx(p, caption.Text);
    const double left = 400 - LegendMargin - LegendColumnWidth, boxTop = texts[before].Y + LegendTitleHeight;
    const bool apart = caption.X + w <= left || left + LegendBoxWidth <= caption.X || caption.Y + h <= boxTop;
    EXPECT_TRUE(apart) << "caption at " << caption.X << ", " << caption.Y << "; boxes from " << boxTop;
    EXPECT_LE(boxTop + 3 * LegendBoxHeight, 300);
  }
}

// The legend covered a plate's corner where the plan was small: it takes the first place, down the right edge
// and then down the left one, that covers neither a label nor the drawing, and the top right where the drawing
// is everywhere.
TEST(RuvoltDrawing, ColourLegendKeepsOffThePlateWhereAPlaceIsFree) {
  const uint32_t colors[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  const double values[4] = {0.3, 0.4, 0.5, 0.6};
  const common::TColorTableRec rec = common::TColorTableRec::Make("см", nullptr, nullptr, 1, colors, values, 4);
  const double height = LegendTitleHeight + 3 * LegendBoxHeight + 2 * FontSize;
  const double rightColumn = 400 - LegendMargin - LegendColumnWidth, leftColumn = LegendMargin + LegendLeftIndent;
  const struct {
    const char* Name;
    TLPoint Low, High;  // the plate's corners in metres, 10 pixels a metre, (0, 30) at the top left
    double Column;
    bool Free;
  } cases[] = {
      {"the top right corner", {20, 15}, {45, 35}, rightColumn, true},
      {"the right half", {20, -5}, {45, 35}, leftColumn, true},
      {"everywhere", {-5, -5}, {45, 35}, rightColumn, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto p = planPainter(400, 300, 0, 30, 40, 0);
    p->DrawPlatePolygon(polygon({c.Low, {c.High.X, c.Low.Y}, c.High, {c.Low.X, c.High.Y}}));
    const size_t before = p->Canvas->Texts.size();
    p->DrawColorLegend(&rec, 1);
    ASSERT_GT(p->Canvas->Texts.size(), before);
    const auto& title = p->Canvas->Texts[before];
    EXPECT_EQ(title.X, c.Column);
    EXPECT_LE(title.Y + height, 300);
    // The block's pixels lie off the plate: its rows from the plate's lower edge (150) down, or its columns left
    // of the plate's left edge (200).
    const double plateLeft = p->PhysToScreenX(c.Low.X), plateBottom = p->PhysToScreenY(c.Low.Y);
    const bool off = title.Y >= plateBottom || title.X + LegendColumnWidth <= plateLeft;
    EXPECT_EQ(off, c.Free) << "legend at " << title.X << ", " << title.Y;
    if (!c.Free) {
      EXPECT_EQ(title.Y, LegendTop);
    }
  }
}

// Captions drawn after the colour legend keep off its whole block, the colour boxes too: a borehole under the
// legend's title, under its boxes and under its last bound moves off it and is still written.
TEST(RuvoltDrawing, CaptionsDrawnAfterTheColourLegendKeepOffIt) {
  const uint32_t colors[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  const double values[4] = {0.3, 0.4, 0.5, 0.6};
  const common::TColorTableRec rec = common::TColorTableRec::Make("см", nullptr, nullptr, 1, colors, values, 4);
  const double right = 400 - LegendMargin, left = right - LegendColumnWidth;
  const double bottom = LegendTop + LegendTitleHeight + 3 * LegendBoxHeight + 2 * FontSize;
  // 10 pixels a metre from (0, 30) at the top left: a caption starts TextOffset right of and 2 FontSize +
  // TextOffset above its point. Pixel rows 32 (the title), 60 (the boxes) and bottom - 10 (the last bound).
  for (const double row : {32.0, 60.0, bottom - 10}) {
    for (const double column : {left + 4, left + LegendBoxWidth / 2.0, right - 30}) {
      SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
      auto p = planPainter(400, 300, 0, 30, 40, 0);
      p->DrawColorLegend(&rec, 1);
      const size_t before = p->Canvas->Texts.size();
      const double x = (column - TextOffset) / 10, y = 30 - (row + TextOffset + 2 * FontSize) / 10;
      p->DrawBoreholeCaption("Скв. 12", x, y);
      const auto& texts = p->Canvas->Texts;
      ASSERT_EQ(texts.size(), before + 1) << "the caption was left out";
      expectTextsApart(p);
      const auto& caption = texts.back();
      const double w = textWidthPx(p, caption.Text), h = textHeightPx(p, caption.Text);
      const bool apart = caption.X + w <= left || right <= caption.X || caption.Y + h <= LegendTop || bottom <= caption.Y;
      EXPECT_TRUE(apart) << "caption at " << caption.X << ", " << caption.Y << " size " << w << " x " << h;
      EXPECT_GE(caption.X, 0);
      EXPECT_LE(caption.X + w, 400);
    }
  }
}

// The contrast ratio of two colours as the web's accessibility guidelines define it (relative luminance of the
// linearised sRGB channels); 4.5 is their least for small text.
namespace {
double contrastRatio(QRgb A, QRgb B) {
  const auto luminance = [](QRgb C) {
    const auto channel = [](int V) {
      const double c = V / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(C)) + 0.7152 * channel(qGreen(C)) + 0.0722 * channel(qBlue(C));
  };
  const double a = luminance(A), b = luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
}  // namespace

// Load captions could not be read on a result field (dark red «1600.0 кН» on red and orange bands): a movable
// caption stands on a light box, so that its text contrasts with what lies around it by at least 4.5 : 1 on any
// band, and the field still shows beside it.
TEST(RuvoltDrawing, LoadCaptionsReadOnAResultFieldsBands) {
  const uint32_t bands[] = {0xFF0000FF, 0xFF008CFF, 0xFF00C0FF, 0xFF800000, 0xFF000000};  // red, orange, amber, navy, black
  for (const uint32_t band : bands) {
    SCOPED_TRACE(hexOf(band));
    auto p = plan();
    const TLPoint whole[6] = {{-1, -1}, {21, -1}, {21, 11}, {-1, -1}, {21, 11}, {-1, 11}};
    const uint32_t colours[6] = {band, band, band, band, band, band};
    p->DrawColoredTriangles(whole, colours, 2);
    p->DrawPointLoad("1600.0 кН", 4, 4);
    p->DrawLinearLoadCaption("110.0 кН/м", 2, 2, 12, 2);
    p->DrawBoreholeCaption("Скв. 3", 15, 3);
    const auto& texts = p->Canvas->Texts;
    ASSERT_EQ(texts.size(), 3u);
    for (const auto& t : texts) {
      const double w = textWidthPx(p, t.Text), h = textHeightPx(p, t.Text);
      // The commonest colour inside the text's box is its background; the text's own colour is the darkest.
      std::map<QRgb, int> counts;
      QRgb darkest = White;
      for (int y = int(std::ceil(t.Y)); y < int(t.Y + h); ++y)
        for (int x = int(std::ceil(t.X)); x < int(t.X + w); ++x) {
          const QRgb c = surface(p).pixel(x, y);
          ++counts[c];
          if (qGray(c) < qGray(darkest)) darkest = c;
        }
      ASSERT_FALSE(counts.empty());
      const QRgb background =
          std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      EXPECT_GE(contrastRatio(background, darkest), 4.5)
          << "«" << t.Text << "» background " << hexOf(background) << ", text " << hexOf(darkest);
    }
    // Away from the captions the band shows as it is.
    EXPECT_EQ(pixelAt(p, 10, 8), rgbOf(band));
  }
}

TEST(RuvoltDrawing, MeasureTextsGiveLengthAndAreaWithTwoDecimals) {
  auto p = plan();
  p->DrawMeasureLine(1, 1, 4, 5);
  // A square 4 x 3 and a bow-tie whose loops cancel except for what the test computes.
  const TLPoint square[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  const TLPoint bowTie[4] = {{1, 1}, {7, 5}, {7, 1}, {1, 3}};
  const auto shoelace = [](const TLPoint* P, int N) {
    long double s = 0;
    for (int i = 0; i < N; ++i) {
      const TLPoint& a = P[i];
      const TLPoint& b = P[(i + 1) % N];
      s += (long double)a.X * b.Y - (long double)b.X * a.Y;
    }
    return double(std::fabs(s) / 2);
  };
  p->DrawMeasureArea(pointList({square[0], square[1], square[2], square[3]}));
  p->DrawMeasureArea(pointList({bowTie[0], bowTie[1], bowTie[2], bowTie[3]}));
  char expectedSquare[32], expectedBowTie[32];
  std::snprintf(expectedSquare, sizeof expectedSquare, "%.2f м²", shoelace(square, 4));
  std::snprintf(expectedBowTie, sizeof expectedBowTie, "%.2f м²", shoelace(bowTie, 4));
  EXPECT_EQ(textsOf(p), (std::vector<std::string>{"5.00 м", expectedSquare, expectedBowTie}));
  EXPECT_EQ(std::string(expectedSquare), "12.00 м²");
  // The separator of the module's settings.
  common::FormatSettings().DecimalSeparator = ',';
  p->DrawMeasureLine(0, 0, 0.3, 0.4);
  common::FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(textsOf(p).back(), "0,50 м");
}

TEST(RuvoltDrawing, GridLinesWhereTheGridParametersPutThem) {
  auto p = planPainter(401, 201, 500000, 6000020, 500040, 6000000);
  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  ASSERT_TRUE(p->GetGridParams(30, 30, X0, Y0, DX, DY));
  p->DrawGrid(X0, Y0, DX, DY);
  int lines = 0;
  for (double x = X0; x <= p->GetURealX2(); x += DX) {
    const int sx = int(std::nearbyint(p->PhysToScreenX(x)));
    if (sx < 0 || sx + 2 > 400) continue;
    EXPECT_EQ(surface(p).pixel(sx, 77), rgbOf(clGrid)) << x;
    EXPECT_EQ(surface(p).pixel(sx + 2, 77) == rgbOf(clGrid), false) << x;
    ++lines;
  }
  EXPECT_GE(lines, 4);
  for (double y = Y0; y <= p->GetURealY1(); y += DY) {
    const int sy = int(std::nearbyint(p->PhysToScreenY(y)));
    if (sy >= 0 && sy < 200) {
      EXPECT_EQ(surface(p).pixel(333, sy), rgbOf(clGrid)) << y;
    }
  }
}

TEST(RuvoltDrawing, CrossIsCentredOnItsPointsPixel) {
  auto p = plan();
  p->DrawCross(7.3, 4.1);
  const int x = int(std::nearbyint(p->PhysToScreenX(7.3))), y = int(std::nearbyint(p->PhysToScreenY(4.1)));
  const int half = CrossSize / 2;
  for (int d = -half; d <= half; ++d) {
    EXPECT_EQ(surface(p).pixel(x + d, y), rgbOf(clCross)) << d;
    EXPECT_EQ(surface(p).pixel(x, y + d), rgbOf(clCross)) << d;
  }
  for (int d : {-half - 1, half + 1}) {
    EXPECT_EQ(surface(p).pixel(x + d, y), White);
    EXPECT_EQ(surface(p).pixel(x, y + d), White);
  }
}

TEST(RuvoltDrawing, SoilLayerHatchIsTheSoilTypesBitmap) {
  auto p = plan();
  const std::string name = "Суглинок текучий";
  p->DrawSoilLayer("ИГЭ-2", name, pointList({{1, 1}, {19, 1}, {19, 9}, {1, 9}}), 9);
  const common::TSoilType type = p->GruntaLib()->SoilTypeOf(name, false);
  ASSERT_EQ(type, common::stLoam);
  // Index 9 of a palette of seven is its element 2.
  IPtr<grunta::ISoilPaletteElement> e = p->GruntaLib()->CreateDefaultSoilPalette()->GetPaletteElement(type, 2);
  const QImage tile =
      p->GruntaLib()->GetSoilBitmap(type, e->GetShColor(), e->GetBkColor()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(tile.isNull());
  int differ = 0, checked = 0;
  for (int y = 15; y < 85; y += 3)
    for (int x = 15; x < 185; x += 7, ++checked)
      differ += surface(p).pixel(x, y) != tile.pixel(x % tile.width(), y % tile.height());
  EXPECT_EQ(differ, 0) << checked;
}

TEST(RuvoltDrawing, AuxTextDrawnAtItsHeightAndSkippedBelowThreePixels) {
  auto p = plan();
  const QImage before = surface(p).copy();
  p->DrawAuxText("Ось А", 2, 5, 12, 5, 0.25);  // 2.5 px
  EXPECT_EQ(surface(p), before);
  p->DrawAuxText("Ось А", 2, 5, 12, 5, 1.5);  // 15 px on the base line y = 5 m (pixel 50)
  int above = 0, below = 0;
  for (int y = 30; y < 50; ++y)
    for (int x = 15; x < 120; ++x) above += surface(p).pixel(x, y) != White;
  for (int y = 53; y < 70; ++y)
    for (int x = 15; x < 120; ++x) below += surface(p).pixel(x, y) != White;
  EXPECT_GT(above, 30);
  EXPECT_EQ(below, 0);
}

// Zoomed into a plate that fills the plan: the rulers' numbers stand on white boxes of their own over the
// plate's fill, so that they read; the plate shows everywhere else.
TEST(RuvoltDrawing, RulerNumbersReadOverAPlateThatFillsThePlan) {
  auto p = plan();
  p->DrawPlatePolygon(polygon({{-5, -5}, {25, -5}, {25, 15}, {-5, 15}}));
  p->DrawAxisX(0, 5);
  p->DrawAxisY(0, 2);
  const auto& texts = p->Canvas->Texts;
  // Those at the picture's edges are left out, as the edge would cut them.
  ASSERT_GE(texts.size(), 3u);
  for (const auto& t : texts) {
    const double w = textWidthPx(p, t.Text), h = textHeightPx(p, t.Text);
    // The box's corners, just inside it, are the background's (or another ruler's tick), not the plate's.
    for (const auto& [x, y] : {std::pair{t.X, t.Y + 1}, {t.X + w, t.Y + 1}, {t.X, t.Y + h - 1}, {t.X + w, t.Y + h - 1}}) {
      const int px = int(std::floor(x)), py = int(std::floor(y));
      if (px < 0 || py < 0 || px >= 201 || py >= 101) continue;
      EXPECT_NE(surface(p).pixel(px, py), rgbOf(clPlateFill)) << t.Text << " at " << px << ", " << py;
    }
  }
  EXPECT_EQ(pixelAt(p, 10, 5), rgbOf(clPlateFill));
  // Every tick is still drawn, after the boxes too: the X ruler's ticks at 5 and 15 m along the top edge.
  for (double x : {5.0, 15.0})
    EXPECT_EQ(surface(p).pixel(int(std::nearbyint(p->PhysToScreenX(x))), 2), rgbOf(clRuler)) << x;
}

// A borehole without soil in its panel: the levels 99, 100 and 101 at the drawing's bottom, middle and top, 75
// pixels a metre. A number the edge would cut is left out, so 100 alone stands, whole; the X ruler's last
// number (4 at the right edge) likewise.
TEST(RuvoltDrawing, RulerNumbersTheEdgeWouldCutAreLeftOut) {
  auto p = planPainter(300, 150, 0, 101, 4, 99);
  p->DrawDepthAxis(99, 1);
  p->DrawAxisX(0, 1);
  std::vector<std::string> levels;
  for (const auto& t : p->Canvas->Texts) {
    const double w = textWidthPx(p, t.Text), h = textHeightPx(p, t.Text);
    EXPECT_TRUE(t.X >= 0 && t.X + w <= 300 && t.Y >= 0 && t.Y + h <= 150)
        << "«" << t.Text << "» at " << t.X << ", " << t.Y << " size " << w << " x " << h;
    if (t.X == RulerLabelOffset) levels.push_back(t.Text);
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"100"}));
  EXPECT_EQ(textsOf(p), (std::vector<std::string>{"100", "0", "1", "2", "3"}));
  expectTextsApart(p);
}

TEST(RuvoltDrawing, GuardsFinishOnDegenerateSteps) {
  auto p = plan();
  const QImage before = surface(p).copy();
  for (double step : {0.0, -1.0, 1e-9, NaN, std::numeric_limits<double>::infinity()}) {
    p->DrawGrid(0, 0, step, step);
    p->DrawAxisX(0, step);
    p->DrawAxisY(0, step);
    p->DrawDepthAxis(0, step);
  }
  EXPECT_EQ(surface(p), before);
  // A window 10^12 wide: the grid of its own parameters, and rulers of a tiny step.
  auto wide = planPainter(300, 200, -5e11, 1e12, 5e11, 0);
  double X0 = 0, Y0 = 0, DX = 0, DY = 0;
  ASSERT_TRUE(wide->GetGridParams(20, 20, X0, Y0, DX, DY));
  wide->DrawGrid(X0, Y0, DX, DY);
  wide->DrawGrid(X0, Y0, 1e-3, 1e-3);
  wide->DrawAxisX(X0, DX);
  wide->DrawAxisX(X0, 1);
  wide->DrawAxisY(Y0, DY);
  EXPECT_NE(surface(wide).pixel(int(std::nearbyint(wide->PhysToScreenX(X0 + DX))), 100), White);
  // Far from the origin of the steps, where adding one step no longer changes a coordinate.
  auto far = planPainter(300, 200, 1e17, 1e17 + 2000, 1e17 + 3000, 1e17);
  far->DrawGrid(0, 0, 16, 16);
  far->DrawAxisX(0, 16);
  far->DrawAxisY(0, 16);
  // Triangles whose corners lie far outside the picture.
  const TLPoint huge[3] = {{-1e30, -1e30}, {1e30, -1e30}, {0, 1e30}};
  const uint32_t colors[3] = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  p->DrawColoredTriangles(huge, colors, 1);
  EXPECT_EQ(pixelAt(p, 10, 5), qRgb(0, 255, 0));
}

TEST(RuvoltDrawing, SavedPngReadsBackEqualToTheBuffer) {
  auto p = plan();
  p->DrawPlatePolygon(polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
  p->DrawBorehole(12, 5);
  QTemporaryDir dir;
  const std::string file = dir.filePath("plan.png").toStdString();
  p->SaveToFile(file);
  const QImage back(QString::fromStdString(file));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), surface(p));
}

TEST(RuvoltDrawing, SettingsIgnoreTheirSourceAndPaintModeChangesNothing) {
  auto p = plan();
  IPtr<common::IRuvoltPainterSettings> s = p->GetSettings();
  ASSERT_TRUE(s);
  s->SetSource(nullptr);
  p->SetPaintMode(0);
  EXPECT_EQ(p->GetSettings(), s);
}

// The settlement field covered the area loads' captions: the loads are drawn under the field, and so were
// their captions. The caption is written after a field drawn over its load: on its light box over the red.
TEST(RuvoltDrawing, AnAreaLoadsCaptionStandsOverAFieldDrawnAfterIt) {
  auto p = plan();
  const auto square = polygon({{4, 2}, {16, 2}, {16, 8}, {4, 8}});
  p->DrawAreaLoad(square);
  p->DrawAreaLoadContour(square, "15.0 кПа");
  const TLPoint corners[6] = {{0, 0}, {20, 0}, {20, 10}, {0, 0}, {20, 10}, {0, 10}};
  const uint32_t red[6] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
  p->DrawColoredTriangles(corners, red, 2);
  p->EndPaint();
  ASSERT_EQ(textsOf(p), std::vector<std::string>{"15.0 кПа"});
  const auto& t = p->Canvas->Texts[0];
  const QRect box = QRectF(t.X, t.Y, textWidthPx(p, t.Text), textHeightPx(p, t.Text)).toAlignedRect();
  int32_t light = 0, all = 0;
  for (int32_t y = box.top(); y <= box.bottom(); ++y)
    for (int32_t x = box.left(); x <= box.right(); ++x, ++all) light += qGreen(surface(p).pixel(x, y)) >= 200;
  EXPECT_GE(2 * light, all) << "the caption's box is " << light << " of " << all << " light pixels";
}

// Load labels that would cover each other: the later one moves a text line down or up, or is shortened to its
// first value («1600.0 кН») where the whole text finds no free place, or is left out; none covers another, and
// the first stays where it was asked.
TEST(RuvoltDrawing, LoadLabelsThatWouldCoverEachOtherDoNot) {
  auto p = plan();
  for (int i = 0; i < 5; ++i) p->DrawPointLoad("F = 1600.0 кН | Mx = 60.0 кНм", 2 + 0.5 * i, 5);
  p->DrawLinearLoadCaption("110.0 кН/м", 1, 5.2, 5, 5.2);
  p->EndPaint();
  const auto& texts = p->Canvas->Texts;
  ASSERT_GE(texts.size(), 2u);
  const auto whole = std::count_if(texts.begin(), texts.end(), [](const TTextCall& t) {
    return t.Text == "F = 1600.0 кН | Mx = 60.0 кНм";
  });
  const auto brief = std::count_if(texts.begin(), texts.end(), [](const TTextCall& t) { return t.Text == "1600.0 кН"; });
  EXPECT_LT(whole, 5) << "some label must have been shortened or left out";
  EXPECT_EQ(whole + brief + 1, std::ssize(texts));
  EXPECT_EQ(texts[0].X, std::nearbyint(p->PhysToScreenX(2)) + TextOffset);
  expectTextsApart(p);
  // A new picture starts with no label taken: a lone caption stands where it is asked, written by the paint's
  // end at the latest.
  p->BeginPaint();
  p->DrawPointLoad("F", 2, 5);
  p->EndPaint();
  EXPECT_EQ(p->Canvas->Texts.back().Text, "F");
  EXPECT_EQ(p->Canvas->Texts.back().Y, std::nearbyint(p->PhysToScreenY(5)) - PointLoadLength);
}

// Column loads in rows, 6 m apart as in the raft example at the scale of the smallest window: a long caption
// (a load with a moment) ran across the arrows of the loads drawn after it. No caption covers an arrow, its own
// or another's, and each is written.
TEST(RuvoltDrawing, PointLoadCaptionsKeepOffTheArrowsOfTheLoadsBesideThem) {
  for (const double scale : {10.0, 14.0, 20.0}) {
    SCOPED_TRACE(scale);
    auto p = planPainter(600, 300, 0, 300 / scale, 600 / scale, 0);
    std::vector<TLPoint> loads;
    for (const double y : {6.0, 12.0})
      for (const double x : {6.0, 12.0, 18.0, 24.0}) loads.push_back({x, y});
    for (size_t k = 0; k < loads.size(); ++k)
      p->DrawPointLoad(k == 0 ? "F = 1600.0 кН | Mx = 60.0 кНм" : "1600.0 кН", loads[k].X, loads[k].Y);
    p->EndPaint();
    const auto& texts = p->Canvas->Texts;
    ASSERT_EQ(texts.size(), loads.size());
    expectTextsApart(p);
    for (const auto& t : texts) {
      const double w = textWidthPx(p, t.Text), h = textHeightPx(p, t.Text);
      for (const TLPoint& load : loads) {
        // The arrow: its shaft from PointLoadLength pixels above the point down to it, its head 4 pixels wide.
        const double ax = std::nearbyint(p->PhysToScreenX(load.X)), ay = std::nearbyint(p->PhysToScreenY(load.Y));
        // Half a pixel for the rounding of the two measures.
        const double e = 0.5;
        const bool apart =
            t.X + w <= ax - 4 + e || ax + 4 <= t.X + e || t.Y + h <= ay - PointLoadLength + e || ay <= t.Y + e;
        EXPECT_TRUE(apart) << "«" << t.Text << "» at " << t.X << ", " << t.Y << " on the arrow at " << ax << ", " << ay;
      }
    }
  }
}

// Column loads 6 m apart, at the scale of a 1024 x 700 window zoomed out (5 pixels a metre) and of a large one:
// the captions of crowded loads were pushed along their line past every caption beside them, far from their
// arrows, and one at the picture's right edge was pushed into the picture. Each caption written stands next to
// its own arrow: its near edge TextOffset pixels right or left of the shaft, or straight over or under the arrow
// (spanning the shaft, ArrowClearance pixels above its top or below its point), at most CaptionReachLines text
// lines above or below the arrow's top; none covers another or an arrow.
TEST(RuvoltDrawing, CrowdedLoadCaptionsStayNextToTheirArrows) {
  for (const double scale : {5.0, 20.0}) {
    SCOPED_TRACE(scale);
    auto p = planPainter(760, 620, 0, 620 / scale, 760 / scale, 0);
    std::map<std::string, TLPoint> loads;
    int32_t n = 0;
    for (const double y : {6.0, 12.0, 18.0})
      for (const double x : {6.0, 12.0, 18.0, 24.0}) {
        const std::string text = n == 5 ? "F = 1600.0 кН | Mx = 60.0 кНм" : std::to_string(1600 + n) + ".0 кН";
        loads[text] = {x, y};
        p->DrawPointLoad(text, x, y);
        ++n;
      }
    // A load a metre from the picture's right edge: its caption goes left of its arrow, not into the picture
    // over the loads beside it.
    const std::string edge = "F = 900.0 кН | Mx = 30.0 кНм";
    loads[edge] = {760 / scale - 1, 18};
    p->DrawPointLoad(edge, 760 / scale - 1, 18);
    p->EndPaint();
    const auto& texts = p->Canvas->Texts;
    ASSERT_FALSE(texts.empty());
    // Where the loads stand closer than their captions are wide, some are left out, never most of them.
    EXPECT_GE(2 * texts.size(), loads.size());
    if (scale > 10) {
      EXPECT_EQ(texts.size(), loads.size());
    }
    expectTextsApart(p);
    const double h = textHeightPx(p, "F"), e = 0.5;
    for (const auto& t : texts) {
      ASSERT_EQ(loads.count(t.Text), 1u) << t.Text;
      const TLPoint load = loads[t.Text];
      const double ax = std::nearbyint(p->PhysToScreenX(load.X));
      const double top = std::nearbyint(p->PhysToScreenY(load.Y)) - PointLoadLength;
      const double w = textWidthPx(p, t.Text);
      const bool spans = t.X + TextOffset <= ax + e && ax <= t.X + w - TextOffset + e;
      const bool beside = std::fabs(t.X - (ax + TextOffset)) <= e || std::fabs(t.X + w - (ax - TextOffset)) <= e ||
                          (spans && (std::fabs(t.Y + h - (top - ArrowClearance)) <= e ||
                                     std::fabs(t.Y - (top + PointLoadLength + ArrowClearance)) <= e));
      EXPECT_TRUE(beside) << "«" << t.Text << "» at x " << t.X << " (" << w << " wide), its arrow at " << ax;
      EXPECT_LE(std::fabs(t.Y - top), CaptionReachLines * h + e) << "«" << t.Text << "» at y " << t.Y;
      for (const auto& [other, at] : loads) {
        const double bx = std::nearbyint(p->PhysToScreenX(at.X)), by = std::nearbyint(p->PhysToScreenY(at.Y));
        EXPECT_TRUE(t.X + w <= bx - 4 + e || bx + 4 <= t.X + e || t.Y + h <= by - PointLoadLength + e ||
                    by <= t.Y + e)
            << "«" << t.Text << "» on the arrow of «" << other << "»";
      }
    }
  }
}

// The point loads' captions' places chosen together. A few captions with up to four places each, on a small grid
// so that they meet often and their costs tie, in two clusters far apart in some rounds: the search gives the
// choice that trying every combination gives. Without steps to spare it gives the first choice it finds: each
// caption in turn its most preferred place (cheapest, then first given) that meets none taken before it.
TEST(RuvoltDrawing, CaptionPlacesChosenTogetherAreTheBestOfAllCombinations) {
  std::mt19937 random(110);
  const auto pick = [&](uint32_t N) { return int32_t(random() % N); };
  for (int32_t round = 0; round < 240; ++round) {
    SCOPED_TRACE(round);
    const int32_t count = 1 + round % 6;
    std::vector<std::vector<TCaptionPlace>> places(size_t(count), std::vector<TCaptionPlace>{});
    for (int32_t i = 0; i < count; ++i) {
      const double apart = round % 3 == 0 && i % 2 ? 1000 : 0;
      for (int32_t k = pick(5); k > 0; --k) {
        TCaptionPlace p;
        const double x = apart + 20.0 * pick(6), y = 10.0 * pick(3);
        p.Box = {x, y, x + 40, y + 10};
        p.Cost.Epures = 64 * pick(2) * pick(2);
        p.Cost.NotNearest = pick(4) == 0;
        p.Cost.Area = 16 * pick(3);
        p.Cost.NearOther = pick(2);
        p.Cost.Shortened = pick(2);
        places[size_t(i)].push_back(p);
      }
    }
    EXPECT_EQ(ChooseCaptionPlaces(places, std::numeric_limits<int64_t>::max()), ChooseCaptionPlacesByTrial(places));
    std::vector<int32_t> first(size_t(count), -1);
    for (size_t i = 0; i < places.size(); ++i) {
      std::vector<int32_t> order(places[i].size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = int32_t(k);
      std::stable_sort(order.begin(), order.end(),
                       [&](int32_t A, int32_t B) { return places[i][size_t(A)].Cost < places[i][size_t(B)].Cost; });
      for (const int32_t k : order) {
        bool meets = false;
        for (size_t j = 0; j < i; ++j)
          meets = meets || (first[j] >= 0 && CaptionsMeet(places[i][size_t(k)].Box, places[j][size_t(first[j])].Box));
        if (!meets) {
          first[i] = k;
          break;
        }
      }
    }
    EXPECT_EQ(ChooseCaptionPlaces(places, 0), first);
  }
}

// A column load with the field's largest value a little right of and above its arrow, at the scale of a
// 1024 x 700 window (5 pixels a metre) and of a large one, at the origin and at the site: the caption's box
// covered the field's maximum. Told where the field's extremes lie, the caption stands next to its arrow (as
// above) and keeps KeepOffPixels from each of them; where every place next to the arrow would hide one, the
// caption is still written.
TEST(RuvoltDrawing, LoadCaptionKeepsOffTheFieldsMaximum) {
  const std::string text = "F = 1600.0 кН | Mx = 60.0 кН·м";
  for (const TLPoint origin : {TLPoint{0, 0}, TLPoint{5e5, 6e6}})
    for (const double scale : {5.0, 20.0})
      // The maximum's offset from the arrow's point, in pixels (right, up): under the caption's first place,
      // and under it and the place a line lower.
      for (const TLPoint offset : {TLPoint{20, 18}, TLPoint{60, 14}, TLPoint{9, 24}, TLPoint{40, 5}}) {
        SCOPED_TRACE(testing::Message() << origin.X << " " << scale << " " << offset.X << "," << offset.Y);
        auto p = planPainter(760, 620, origin.X, origin.Y + 620 / scale, origin.X + 760 / scale, origin.Y);
        const TLPoint load{origin.X + 60 / scale, origin.Y + 60 / scale};
        const TLPoint top{load.X + offset.X / scale, load.Y + offset.Y / scale};
        // The field: a fan of triangles around its maximum, red there, blue at the rim.
        std::vector<TLPoint> corners;
        std::vector<uint32_t> colours;
        const double r = 40 / scale;
        for (int32_t k = 0; k < 7; ++k) {
          const double a1 = 0.9 * k, a2 = 0.9 * (k + 1);
          corners.insert(corners.end(), {top,
                                         {top.X + r * std::cos(a1), top.Y + r * std::sin(a1)},
                                         {top.X + r * std::cos(a2), top.Y + r * std::sin(a2)}});
          colours.insert(colours.end(), {0x0000FFu, 0xFF0000u, 0xFF0000u});
        }
        p->DrawColoredTriangles(corners.data(), colours.data(), int32_t(colours.size() / 3));
        const IPtr<common::IRuvoltPainterKeepOff> keepOff = common::Supports<common::IRuvoltPainterKeepOff>(p);
        ASSERT_TRUE(keepOff);
        keepOff->KeepCaptionsOff(&top, 1);
        p->DrawPointLoad(text, load.X, load.Y);
        p->EndPaint();
        ASSERT_EQ(textsOf(p), std::vector<std::string>{text});
        const auto& t = p->Canvas->Texts[0];
        const double w = textWidthPx(p, text), h = textHeightPx(p, "F"), e = 0.5;
        const double ax = std::nearbyint(p->PhysToScreenX(load.X)), ay = std::nearbyint(p->PhysToScreenY(load.Y));
        const double mx = p->PhysToScreenX(top.X), my = p->PhysToScreenY(top.Y);
        const bool spans = t.X + TextOffset <= ax + e && ax <= t.X + w - TextOffset + e;
        const bool beside = std::fabs(t.X - (ax + TextOffset)) <= e || std::fabs(t.X + w - (ax - TextOffset)) <= e ||
                            (spans && (std::fabs(t.Y + h - (ay - PointLoadLength - ArrowClearance)) <= e ||
                                       std::fabs(t.Y - (ay + ArrowClearance)) <= e));
        EXPECT_TRUE(beside) << t.X;
        EXPECT_LE(std::fabs(t.Y - (ay - PointLoadLength)), CaptionReachLines * h + e) << t.Y;
        const bool clear = t.X + w + 1 + KeepOffPixels <= mx + e || mx + e <= t.X - 1 - KeepOffPixels ||
                           t.Y + h + KeepOffPixels <= my + e || my + e <= t.Y - KeepOffPixels;
        EXPECT_TRUE(clear) << "caption at " << t.X << ", " << t.Y << " (" << w << " x " << h << "), maximum at " << mx
                           << ", " << my;
      }
  // Points to keep off all round the arrow: no place is clear of them, the caption takes its first free place.
  auto p = planPainter(760, 620, 0, 124, 152, 0);
  std::vector<TLPoint> everywhere;
  for (double x = 0; x <= 152; x += 0.5)
    for (double y = 0; y <= 124; y += 0.5) everywhere.push_back({x, y});
  common::Supports<common::IRuvoltPainterKeepOff>(p)->KeepCaptionsOff(everywhere.data(), int32_t(everywhere.size()));
  p->DrawPointLoad(text, 60, 60);
  p->EndPaint();
  ASSERT_EQ(textsOf(p), std::vector<std::string>{text});
  EXPECT_NEAR(p->Canvas->Texts[0].X, std::nearbyint(p->PhysToScreenX(60)) + TextOffset, 0.5);
  EXPECT_NEAR(p->Canvas->Texts[0].Y, std::nearbyint(p->PhysToScreenY(60)) - PointLoadLength, 0.5);
}

// A line load's caption stands clear of its epure: the arrows rise up to LineLoadEpurePixels above the line, so
// over the whole width of the text the line lies at least that far below the text's bottom, for a level line,
// lines rising either way and a steep one; the caption still starts right of the line's middle.
TEST(RuvoltDrawing, LineLoadCaptionStandsAboveTheArrowsOfItsEpure) {
  const struct {
    double X1, Y1, X2, Y2;
  } lines[] = {{2, 5, 18, 5}, {2, 1, 18, 6}, {2, 6, 18, 1}, {9, 2, 11, 5}};
  for (const auto& l : lines) {
    SCOPED_TRACE(::testing::Message() << l.X1 << " " << l.Y1 << " " << l.X2 << " " << l.Y2);
    auto p = plan();
    p->DrawLinearLoadCaption("q = 110.0 кН/м", l.X1, l.Y1, l.X2, l.Y2);
    p->EndPaint();
    ASSERT_EQ(p->Canvas->Texts.size(), 1u);
    const auto& t = p->Canvas->Texts[0];
    const double w = textWidthPx(p, t.Text), h = textHeightPx(p, t.Text);
    ASSERT_GT(h, 5);
    const double sx1 = p->PhysToScreenX(l.X1), sy1 = p->PhysToScreenY(l.Y1);
    const double sx2 = p->PhysToScreenX(l.X2), sy2 = p->PhysToScreenY(l.Y2);
    EXPECT_DOUBLE_EQ(t.X, (sx1 + sx2) / 2 + TextOffset);
    for (double x = t.X; x <= t.X + w; x += 0.5) {
      const double along = std::clamp((x - sx1) / (sx2 - sx1), 0.0, 1.0);
      EXPECT_LE(t.Y + h + LineLoadEpurePixels, sy1 + along * (sy2 - sy1) + 0.5) << "at pixel " << x;
    }
  }
}

// The field's titles stand at the bottom left, where the level ruler writes its lowest labels: whatever the
// ruler's step, each title is written and covers no ruler label.
TEST(RuvoltDrawing, FieldTitlesKeepOffTheRulerLabels) {
  const std::string titles[] = {"Осадка, см", "Осадка свай, см"};
  for (const double step : {1.0, 2.0, 0.5}) {
    SCOPED_TRACE(step);
    auto p = plan();
    p->DrawAxisX(0, step);
    p->DrawAxisY(0, step);
    const size_t rulerTexts = p->Canvas->Texts.size();
    p->DrawLegendTitles(titles, 2);
    ASSERT_EQ(p->Canvas->Texts.size(), rulerTexts + 2);
    EXPECT_EQ(p->Canvas->Texts[rulerTexts].Text, titles[0]);
    EXPECT_EQ(p->Canvas->Texts[rulerTexts + 1].Text, titles[1]);
    expectTextsApart(p);
  }
}

// A soil section's end markers stand at the ground on the picture's left and right edges, where the level
// ruler writes its labels and past which a text would be cut: drawn after the rulers, each marker keeps out of
// the ruler labels and inside the picture, and is still written.
TEST(RuvoltDrawing, SectionEndMarkersKeepOffTheRulerLabelsAndInsideThePicture) {
  for (const double ground : {8.0, 6.0, 5.3, 4.55}) {
    SCOPED_TRACE(ground);
    // 40 m of section over 12 m of depth on 401 x 121 pixels.
    auto p = planPainter(401, 121, 0, 10, 40, -2);
    p->DrawAxisX(0, 5);
    p->DrawDepthAxis(-2, 1);
    const size_t rulerTexts = p->Canvas->Texts.size();
    ASSERT_GT(rulerTexts, 4u);
    p->DrawPointLabel("1 ", 0, ground);
    p->DrawPointLabel("2 ", 40, ground);
    const auto& texts = p->Canvas->Texts;
    ASSERT_EQ(texts.size(), rulerTexts + 2) << "both markers are written";
    EXPECT_EQ(texts[rulerTexts].Text, "1 ");
    EXPECT_EQ(texts[rulerTexts + 1].Text, "2 ");
    for (size_t k = rulerTexts; k < texts.size(); ++k) {
      EXPECT_GE(texts[k].X, 0);
      EXPECT_LE(texts[k].X + textWidthPx(p, texts[k].Text), 401) << texts[k].Text;
      EXPECT_GE(texts[k].Y, 0);
    }
    expectTextsApart(p);
  }
}
