// The canvas painter: paint cycles with a fake window, pixels at hand-computed places, text placement and
// the reference ring between a painter and its settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KnownFont.h"
#include "PainterTestUtils.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The box of the pixels that differ from white; empty when there are none.
QRect inkBox(const QImage& image) {
  // A default QRect is null and uniting it with another gives the other, so the first ink pixel
  // starts the box.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != White) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(PaintCycles, OnlyTheOutermostEndPaintCopiesToTheWindow) {
  // The painter keeps the address of the window, so the window is declared first and destroyed
  // last.
  TFakeWindow window;
  auto painter = Make<TPainter>();
  painter->SetViewport(&window, 0, 0, 100, 80);
  // The real bounds 0..99 by 0..79 match the 100 x 80 pixels, so model coordinates can be read as
  // pixel positions.
  painter->SetRealRect(0, 0, 99, 79);
  painter->BeginPaint();
  painter->DrawRectangle(10, 10, 20, 20);
  EXPECT_EQ(pixel(painter, 15, 15), White);  // default brush
  EXPECT_EQ(pixel(painter, 10, 15), qRgb(0, 0, 0));
  painter->BeginPaint();  // nested: white again
  EXPECT_EQ(pixel(painter, 10, 15), White);
  painter->DrawLine(0, 0, 50, 0);
  painter->EndPaint();
  // The inner EndPaint only lowers the nesting depth: the window has seen no change and still
  // shows its initial gray.
  EXPECT_EQ(window.Changes, 0);
  EXPECT_EQ(window.Surface.pixel(0, 0), QColor(Qt::gray).rgb());
  painter->EndPaint();
  EXPECT_EQ(window.Changes, 1);
  EXPECT_EQ(window.Surface.pixel(0, 0), qRgb(0, 0, 0));
  // The far corner was not drawn on, yet it turns from gray to white, so the copy covers the whole
  // viewport and not just the drawn part.
  EXPECT_EQ(window.Surface.pixel(99, 79), White);

  painter->DrawLine(0, 1, 50, 1);  // outside a cycle: Flush copies at any time
  painter->Flush();
  EXPECT_EQ(window.Changes, 2);
  EXPECT_EQ(window.Surface.pixel(10, 1), qRgb(0, 0, 0));

  try {
    painter->EndPaint();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TPainter.EndPaint: it is impossible to use EndPaint if BeginPaint was not been used");
  }
  // The refused EndPaint must leave the counter at 0; a negative count would upset the pairing of
  // the next cycle.
  EXPECT_EQ(painter->GetLockCount(), 0);
  EXPECT_EQ(window.Changes, 2);
}

TEST(PaintCycles, BufferViewportStaysBufferedAndCopiesNothing) {
  auto painter = Make<TPainter>();
  painter->SetBufferViewport(0, 0, 30, 20);
  // A buffer viewport has no window to draw on directly, so the request to leave buffered mode has
  // no effect.
  painter->SetIsBuffered(false);
  EXPECT_TRUE(painter->GetIsBuffered());
  ASSERT_NE(painter->GetDrawDC(), nullptr);
  EXPECT_EQ(painter->GetBufferDC(), painter->GetDrawDC());
  EXPECT_EQ(painter->GetDrawDC()->size(), QSize(30, 20));
  painter->BeginPaint();
  EXPECT_NO_THROW(painter->EndPaint());

  // A window painter answers no buffer.
  TFakeWindow window;
  painter->SetViewport(&window, 0, 0, 30, 20);
  EXPECT_EQ(painter->GetBufferDC(), nullptr);
}

TEST(PaintCycles, WritingViewportWndRebuildsNothing) {
  TFakeWindow a, b;
  auto painter = Make<TPainter>();
  painter->SetViewport(&a, 0, 0, 100, 80);
  painter->SetRealRect(0, 0, 99, 79);
  QImage* drawing = painter->GetDrawDC();
  // Only the recorded window changes. The drawing image stays the same object, and the paint cycle
  // below still copies to a, the window given to SetViewport.
  painter->SetViewportWnd(&b);
  EXPECT_EQ(painter->GetViewportWnd(), &b);
  painter->SetViewportWnd(nullptr);  // ignored
  EXPECT_EQ(painter->GetViewportWnd(), &b);
  EXPECT_EQ(painter->GetDrawDC(), drawing);
  painter->BeginPaint();
  painter->EndPaint();
  EXPECT_EQ(a.Changes, 1);
  EXPECT_EQ(b.Changes, 0);

  // Unbuffered, the primitives draw on the window's image itself; after writing the buffer sentinel the
  // buffer answer is that image.
  painter->SetViewport(&a, 0, 0, 100, 80);
  // Without buffering, the drawing image is the window's own surface, so primitives reach it
  // without a copy.
  painter->SetIsBuffered(false);
  EXPECT_EQ(painter->GetDrawDC(), &a.Surface);
  painter->SetViewportWnd(WndBuffer);
  EXPECT_EQ(painter->GetBufferDC(), &a.Surface);
}

TEST(PaintCycles, NoViewportYetDrawsNothingAndMeasuresNaN) {
  auto painter = Make<TPainter>();
  EXPECT_EQ(painter->GetDrawDC(), nullptr);
  EXPECT_EQ(painter->GetBufferDC(), nullptr);
  // With no image to draw on, the primitives return quietly and the cycle still has to balance.
  // Text sizes come back as NaN, so they can't be mistaken for a real size of 0.
  painter->BeginPaint();
  painter->DrawLine(0, 0, 10, 10);
  painter->DrawRectangle(0, 0, 10, 10);
  painter->DrawTextOut(0, 0, "Осадка");
  painter->DrawCross(1, 1, 5);
  painter->DrawPoint(1, 1);
  EXPECT_TRUE(std::isnan(painter->GetTextWidth("Осадка")));
  EXPECT_TRUE(std::isnan(painter->GetTextHeight("Осадка")));
  painter->EndPaint();
}

TEST(PaintCycles, EmptySettingsAreRefused) {
  auto painter = Make<TPainter>();
  // Builds the whole expected message from the name of the refused value, so the checks below
  // cover the wording as well as the exception type.
  const auto text = [](const std::string& name) { return "Величина " + name + " задана некорректно"; };
  try {
    painter->SetPen(nullptr);
    ADD_FAILURE();
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), text("TPainter.SetPen: Value"));
  }
  try {
    painter->SetBrush(nullptr);
    ADD_FAILURE();
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), text("TPainter.SetBrush: Value"));
  }
  try {
    painter->SetFont(nullptr);
    ADD_FAILURE();
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), text("TPainter.SetFont: Value"));
  }
  // A refused null must leave the earlier settings in place, since drawing needs all three.
  EXPECT_TRUE(painter->GetPen() && painter->GetBrush() && painter->GetFont());
}

TEST(Pixels, ScreenCoordinatesRoundHalvesToEvenAndClamp) {
  auto painter = pixelPainter();
  // The expected values for infinity further down show the viewport used here: 40 x 30 pixels,
  // with model units equal to pixels.
  EXPECT_EQ(painter->ScreenX(2.5), 2);
  EXPECT_EQ(painter->ScreenX(3.5), 4);
  EXPECT_EQ(painter->ScreenY(-0.5), 0);
  // The coordinate is rounded before the offset is added: 2.5 becomes 2, and 2 + 3 = 5. Rounding
  // the sum 5.5 to even would give 6.
  EXPECT_EQ(painter->ScreenX(2.5, 3), 5);
  EXPECT_EQ(painter->ScreenX(1e20, 5), 2147483647);
  // The lower limit is -2147483647, not the smallest int32_t, so the range is symmetric and a
  // clamped value can be negated without overflow.
  EXPECT_EQ(painter->ScreenX(-1e20, -5), -2147483647);
  // NaN has no place on the screen and takes the upper limit, unlike infinity, which maps to a
  // viewport edge.
  EXPECT_EQ(painter->ScreenY(NaN), 2147483647);
  // 2147483646 + 5 does not fit in 32 bits, so the sum has to be formed in a wider type or checked
  // before it is clamped.
  EXPECT_EQ(painter->ScreenX(2147483646.0, 5), 2147483647);  // the offset never overflows
  // Infinity gives 40, one past the last column 39, because a line does not paint its end point; a
  // line to infinity then still covers column 39.
  EXPECT_EQ(painter->ScreenX(Inf), 40);
  EXPECT_EQ(painter->ScreenX(-Inf), 0);
  EXPECT_EQ(painter->ScreenY(Inf), 30);
}

TEST(Pixels, LinesAreHalfOpenAndSpanTheViewportAtInfinity) {
  auto painter = pixelPainter();
  // The end point is left out whatever the direction: 2 to 8 paints columns 2..7, and the upward
  // line from 10 to 4 paints rows 10..5.
  painter->DrawLine(2, 3, 8, 3);
  painter->DrawLine(5, 10, 5, 4);
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(pixel(painter, x, 3), qRgb(0, 0, 0)) << x;
  EXPECT_EQ(pixel(painter, 8, 3), White);
  EXPECT_EQ(pixel(painter, 1, 3), White);
  for (int y = 5; y <= 10; ++y) EXPECT_EQ(pixel(painter, 5, y), qRgb(0, 0, 0)) << y;
  EXPECT_EQ(pixel(painter, 5, 4), White);

  // The ends become columns 0 and 40, so all of 0..39 is painted.
  painter->DrawLine(-Inf, 20, Inf, 20);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(painter, x, 20), qRgb(0, 0, 0)) << x;

  // With the X axis reversed both infinite ends sit in column 0: nothing to draw.
  painter->SetRealRect(39, 0, 0, 29);
  painter->DrawLine(-Inf, 25, Inf, 25);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(painter, x, 25), White) << x;
}

TEST(Pixels, LinesToThePixelLimitFinish) {
  auto painter = pixelPainter();
  // The dashed styles matter here: following a dash pattern pixel by pixel over such lengths would
  // take practically forever. No pixel is checked; the test passes when every call returns.
  for (auto style : {psSolid, psDash, psDot, psDashDotDot}) {
    painter->GetPen()->SetStyle(style);
    // The ends are 4294967294 pixels apart, more than int32_t holds, so a difference computed in
    // 32 bits would overflow.
    painter->DrawLine(-2147483647.0, 5, 2147483647.0, 6);
    painter->DrawLine(0, 0, 1e300, 1e300);
    // Each end has one NaN coordinate, which must not stall the drawing either.
    painter->DrawLine(NaN, 0, 10, NaN);
    painter->DrawRectangle(-1e300, -1e300, 1e300, 1e300);
    painter->DrawEllipse(-1e12, -1e12, 1e12, 1e12);
  }
  SUCCEED();
}

TEST(Pixels, RectangleCornerOrderDoesNotMatter) {
  auto a = pixelPainter(), b = pixelPainter();
  a->DrawRectangle(10, 10, 0, 0);
  b->DrawRectangle(0, 0, 10, 10);
  EXPECT_EQ(*a->GetDrawDC(), *b->GetDrawDC());
  // Corners 0 and 10 are both painted, which makes 11 pixels per side.
  EXPECT_EQ(inkBox(*a->GetDrawDC()), QRect(0, 0, 11, 11));  // far edges included
}

TEST(Pixels, EllipseBoxWithoutTheExtraPixel) {
  auto a = pixelPainter(), b = pixelPainter();
  a->DrawEllipse(2, 3, 12, 13);
  b->DrawEllipse(12, 13, 2, 3);
  EXPECT_EQ(*a->GetDrawDC(), *b->GetDrawDC());
  // X from 2 to 12 paints columns 2..11, so the box is 10 wide. A rectangle with the same corners
  // would be 11 wide, as the test above shows.
  EXPECT_EQ(inkBox(*a->GetDrawDC()), QRect(2, 3, 10, 10));
}

TEST(Pixels, CrossLeavesItsCentreEmpty) {
  auto painter = pixelPainter();
  // The sizes 4 and 10 are full widths of the gap and of the cross: the arms start 4 / 2 = 2
  // pixels from the centre and end at 10 / 2 = 5.
  painter->DrawCross(20, 15, 4, 10);
  const QImage& image = *painter->GetDrawDC();
  // The whole 3 x 3 block around the centre is checked, so an arm that starts one pixel too early
  // fails here.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(image.pixel(20 + dx, 15 + dy), White);
  for (int d = 2; d <= 5; ++d) {
    EXPECT_EQ(image.pixel(20 - d, 15), qRgb(0, 0, 0)) << d;
    EXPECT_EQ(image.pixel(20 + d, 15), qRgb(0, 0, 0)) << d;
    EXPECT_EQ(image.pixel(20, 15 - d), qRgb(0, 0, 0)) << d;
    EXPECT_EQ(image.pixel(20, 15 + d), qRgb(0, 0, 0)) << d;
  }
  // From 15 to 25 and from 10 to 20: each arm includes its outermost pixel, which gives 5 + 1 + 5
  // = 11.
  EXPECT_EQ(inkBox(image), QRect(15, 10, 11, 11));

  auto full = pixelPainter();
  // Without a gap size the arms run through the centre.
  full->DrawCross(20, 15, 6);
  EXPECT_EQ(pixel(full, 20, 15), qRgb(0, 0, 0));
}

TEST(Pixels, TrianglesFillInTheirFirstColourAndLeaveTheLast) {
  auto painter = pixelPainter();
  const TLPoint points[] = {{0, 0}, {10, 0}, {0, 10}, {20, 0}, {30, 0}, {20, 10}};
  // One colour per vertex, three per triangle, with red in the lowest byte. Entries 0 and 3 decide
  // the fills: red, whose top byte 0xFF is dropped, and green. The other entries differ from them
  // so that a wrong index shows.
  const uint32_t colors[] = {0xFF0000FF, 0x00FFFFFF, 0x00FFFFFF, 0x0000FF00, 0, 0};
  painter->DrawTriangles(points, colors, 2);
  EXPECT_EQ(pixel(painter, 2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(painter, 22, 2), qRgb(0, 255, 0));
  // The call writes its colours into the current pen and brush and does not restore them, so the
  // last triangle's green remains for later drawing.
  EXPECT_EQ(painter->GetPen()->GetColor(), 0x0000FF00u);
  EXPECT_EQ(painter->GetBrush()->GetColor(), 0x0000FF00u);

  const TLPoint line[] = {{0, 20}, {10, 20}};
  const uint32_t lineColors[] = {0x00FF0000, 0};
  // Two colours per line, of which the first counts: 0x00FF0000 is blue. The call also leaves the
  // painter with an empty brush.
  painter->DrawLines(line, lineColors, 1);
  EXPECT_EQ(pixel(painter, 5, 20), qRgb(0, 0, 255));
  EXPECT_EQ(painter->GetBrush()->GetBrushType(), btNone);
  // A count of 0 must not touch the null arrays or the settings, so the pen keeps the blue that
  // DrawLines left.
  painter->DrawTriangles(nullptr, nullptr, 0);
  EXPECT_EQ(painter->GetPen()->GetColor(), 0x00FF0000u);
}

TEST(Pixels, PointUsesANewPenAtOnceAndColoursLoseTheirTopByte) {
  auto painter = pixelPainter();
  painter->SetPen(GlobalFactory()->CreatePen(0x0000FF00, pmCopy, psSolid, 1));
  // No other primitive comes between SetPen and DrawPoint, so the point itself has to apply the
  // new pen.
  painter->DrawPoint(3, 3);
  EXPECT_EQ(pixel(painter, 3, 3), qRgb(0, 255, 0));
  // The top byte 0x80 is ignored when drawing; the rest is blue at full strength.
  painter->GetPen()->SetColor(0x80FF0000);
  painter->DrawLine(0, 5, 10, 5);
  EXPECT_EQ(pixel(painter, 4, 5), qRgb(0, 0, 255));
}

TEST(Pixels, BrushesOnTheCanvas) {
  auto painter = pixelPainter();
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x000000FF, bsSolid));
  painter->DrawRectangle(0, 0, 20, 20);
  painter->SetBrush(GlobalFactory()->CreateBrushNone());
  painter->DrawRectangle(2, 2, 18, 18);
  EXPECT_EQ(pixel(painter, 10, 10), qRgb(255, 0, 0));  // hollow: the inside stays
  EXPECT_EQ(pixel(painter, 2, 10), qRgb(0, 0, 0));
  // The default brush is solid white and not hollow: it covers the red that the previous rectangle
  // left visible.
  painter->SetBrush(GlobalFactory()->CreateBrush());
  painter->DrawRectangle(2, 2, 18, 18);
  EXPECT_EQ(pixel(painter, 10, 10), White);

  // A bitmap brush tiles its image from the image origin.
  QImage tile(2, 2, QImage::Format_RGB32);
  // Four different colours make a shift or a swap of the axes visible.
  tile.setPixel(0, 0, qRgb(255, 0, 0));
  tile.setPixel(1, 0, qRgb(0, 255, 0));
  tile.setPixel(0, 1, qRgb(0, 0, 255));
  tile.setPixel(1, 1, qRgb(9, 9, 9));
  painter->SetBrush(GlobalFactory()->CreateBrushBitmap(tile));
  painter->GetPen()->SetStyle(psClear);
  // The corner is at odd coordinates on purpose. A pattern that started at the rectangle would put
  // tile pixel (0, 0) at (21, 1), while tiling from the image origin puts (1, 1) there.
  painter->DrawRectangle(21, 1, 35, 25);
  for (int y = 1; y <= 25; ++y)
    for (int x = 21; x <= 35; ++x) ASSERT_EQ(pixel(painter, x, y), tile.pixel(x % 2, y % 2)) << x << "," << y;
  EXPECT_EQ(pixel(painter, 36, 5), White);

  auto bad = pixelPainter();
  // The brush accepts an unknown type, and so does SetBrush; the error appears when a primitive
  // applies the brush. The calls before the try block must therefore pass.
  bad->SetBrush(GlobalFactory()->CreateBrush(TBrushType(7), 0, bsSolid, QImage(), QBrush()));
  try {
    bad->DrawRectangle(0, 0, 1, 1);
    ADD_FAILURE();
  } catch (const ECEInvalidValue& e) {
    EXPECT_EQ(e.Message(), "Величина TPainter.ApplyBrush: FBrush.BrushType задана некорректно");
  }
}

TEST(Pixels, TransparentAndBlendedRectangles) {
  auto painter = pixelPainter();
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x000000FF, bsSolid));  // red ground
  painter->DrawRectangle(0, 0, 39, 29);
  // Without outlines the pixels checked below show just the fill.
  painter->GetPen()->SetStyle(psClear);

  painter->SetBrush(GlobalFactory()->CreateBrush());  // white: the transparent colour
  // The fill colour equals the transparent colour, so nothing is painted and the red ground stays.
  painter->DrawTransparentRectangle(5, 5, 10, 10, 0xFFFFFF);
  EXPECT_EQ(pixel(painter, 7, 7), qRgb(255, 0, 0));
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x0000FF00, bsSolid));
  painter->DrawTransparentRectangle(5, 5, 10, 10, 0xFFFFFF);
  EXPECT_EQ(pixel(painter, 7, 7), qRgb(0, 255, 0));
  EXPECT_EQ(pixel(painter, 10, 10), qRgb(0, 255, 0));  // the far corner included
  EXPECT_EQ(pixel(painter, 11, 7), qRgb(255, 0, 0));

  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x00FF0000, bsSolid));  // blue over red
  // 96 of 255 is about 0.376, so blue over red gives a red of about 159 and a blue of 96. The
  // tolerance of 1 allows for rounding in the blend.
  painter->DrawAlphaBlendRectangle(20, 5, 30, 15, 96);
  const QColor blended = QColor::fromRgb(pixel(painter, 25, 10));
  const double a = 96 / 255.0;
  EXPECT_NEAR(blended.red(), 255 * (1 - a), 1.0);
  EXPECT_NEAR(blended.green(), 0, 1.0);
  EXPECT_NEAR(blended.blue(), 255 * a, 1.0);
}

TEST(Pixels, PenModesUseTheirRasterOperation) {
  auto painter = pixelPainter();
  // This mode inverts what is on the canvas and ignores the pen's red, so white turns black.
  painter->SetPen(GlobalFactory()->CreatePen(0x000000FF, pmNot, psSolid, 1));
  painter->DrawLine(0, 1, 10, 1);  // inverts the white ground
  EXPECT_EQ(pixel(painter, 4, 1), qRgb(0, 0, 0));
  painter->SetPen(GlobalFactory()->CreatePen(0x00FFFF00, pmXor, psSolid, 1));
  painter->DrawLine(0, 2, 10, 2);
  // The pen 0x00FFFF00 has green and blue set; xor with white clears those two and leaves red.
  EXPECT_EQ(pixel(painter, 4, 2), qRgb(255, 0, 0));  // white xor cyan
  painter->SetPen(GlobalFactory()->CreatePen(0x000000FF, pmNop, psSolid, 1));
  painter->DrawLine(0, 3, 10, 3);
  EXPECT_EQ(pixel(painter, 4, 3), White);
}

TEST(Pixels, OverlayRectanglesReachingThePixelLimit) {
  auto painter = pixelPainter();
  painter->GetPen()->SetStyle(psClear);
  painter->SetBrush(GlobalFactory()->CreateBrushColor(0x0000FF00, bsSolid));
  // Only rows 10..12 are bounded, so the fill must cover all 40 columns. An overlay image as large
  // as the rectangle could not be allocated; the work has to be limited to the visible part.
  painter->DrawTransparentRectangle(-1e300, 10, 1e300, 12, 0xFFFFFF);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(painter, x, 11), qRgb(0, 255, 0)) << x;
  EXPECT_EQ(pixel(painter, 5, 13), White);
  painter->GetPen()->SetStyle(psSolid);
  // Opacity 255 gives the plain brush colour. The side edges at columns 5 and 8 are visible, while
  // the top and bottom edges lie far outside the image and must not be drawn at its border.
  painter->DrawAlphaBlendRectangle(5, -1e300, 8, 1e300, 255);  // outline only where its edges are
  EXPECT_EQ(pixel(painter, 5, 20), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(painter, 8, 20), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(painter, 6, 20), qRgb(0, 255, 0));
}

TEST(Scale, ScreenRectReplacesTheViewportUntilRemoved) {
  auto painter = Make<TPainter>();
  painter->SetBufferViewport(0, 0, 101, 51);
  painter->SetRealRect(0, 0, 10, 5);
  // 101 pixels have the indices 0..100, so the last screen coordinate is the width less one.
  EXPECT_DOUBLE_EQ(painter->GetScaler()->GetScreenX2(), 100);
  // Right and bottom are exclusive here: 61 gives a last column of 60.
  painter->SetScreenRect(10, 10, 61, 31);
  EXPECT_DOUBLE_EQ(painter->GetScaler()->GetScreenX1(), 10);
  EXPECT_DOUBLE_EQ(painter->GetScaler()->GetScreenX2(), 60);
  painter->SetScreenRect(NaN, 0, 0, 0);  // removed, the bound stays until the next viewport
  EXPECT_DOUBLE_EQ(painter->GetScaler()->GetScreenX2(), 60);
  painter->SetBufferViewport(0, 0, 101, 51);
  EXPECT_DOUBLE_EQ(painter->GetScaler()->GetScreenX2(), 100);
  // The value is the model coordinate found at screen column 0, as the scaler converts it back.
  EXPECT_DOUBLE_EQ(painter->GetURealX1(), painter->GetScaler()->ScreenToPhysX(0));
  EXPECT_DOUBLE_EQ(painter->GetRealX2(), 10);
}

TEST(Text, HeightIsSignedByTheYAxis) {
  auto painter = pixelPainter();
  const double down = painter->GetTextHeight("Глина");
  EXPECT_GT(down, 0);
  EXPECT_GT(painter->GetTextWidth("Глина"), 0);
  painter->SetRealRect(0, 29, 39, 0);
  // Reversing the real Y bounds flips the axis but keeps the scale, so the height changes its sign
  // and not its size.
  EXPECT_DOUBLE_EQ(painter->GetTextHeight("Глина"), -down);
}

namespace {

// A painter of W x H pixels that writes in the known test face, 8 points, black.
IPtr<TPainter> knownFacePainter(int W, int H) {
  auto painter = pixelPainter(W, H);
  // Ink positions depend on the typeface, so the placement tests set a fixed one instead of the
  // painter's default font.
  painter->SetFont(GlobalFactory()->CreateFont(0, rvtest::UseKnownFont().toStdString(), 8, false, false));
  return painter;
}

}  // namespace

TEST(Text, TextRectPlacesTheInkByItsFlags) {
  // QRect takes a width and a height, and right() is left + width - 1: the rectangle spans columns
  // 10..190 and rows 10..70, with its centre at (100, 40).
  const QRect rect(10, 10, 181, 61);  // model = pixels
  const auto draw = [&](uint32_t flags) {
    auto painter = knownFacePainter(200, 80);
    painter->SetBrush(GlobalFactory()->CreateBrushNone());
    painter->DrawTextRect(rect.left(), rect.top(), rect.right(), rect.bottom(), "Суглинок", flags);
    return inkBox(*painter->GetDrawDC());
  };
  const QRect left = draw(DT_SINGLELINE), center = draw(DT_CENTER | DT_SINGLELINE),
              right = draw(DT_RIGHT | DT_SINGLELINE);
  // An empty box would make the comparisons below meaningless, so text that drew nothing stops the
  // test here.
  ASSERT_FALSE(left.isEmpty());
  // Glyphs have a little space at their sides, so the ink may begin a few pixels inside the edge.
  EXPECT_NEAR(left.left(), rect.left(), 3);
  EXPECT_NEAR(center.center().x(), rect.center().x(), 2);
  EXPECT_NEAR(right.right(), rect.right(), 3);
  // The tolerance above would also allow ink beyond the rectangle; this line rules that out, with
  // column 190 as the last one permitted.
  EXPECT_LT(right.right(), rect.right() + 1);
  const QRect top = draw(DT_SINGLELINE), middle = draw(DT_VCENTER | DT_SINGLELINE),
              bottom = draw(DT_BOTTOM | DT_SINGLELINE);
  // The three vertical flags are compared by the bottom of the ink, which must move down from one
  // to the next.
  EXPECT_LT(top.bottom(), middle.bottom());
  EXPECT_LT(middle.bottom(), bottom.bottom());
  // The line's height includes room above and below the letters, so the ink's centre may lie a few
  // pixels away from the rectangle's.
  EXPECT_NEAR(middle.center().y(), rect.center().y(), 4);
  EXPECT_GE(top.top(), rect.top());
  EXPECT_LE(bottom.bottom(), rect.bottom());

  // Clipped to its rectangle unless told otherwise.
  auto clipped = knownFacePainter(200, 80);
  // Corners 10 and 14 are both inside, so the text may mark at most a 5 x 5 block.
  clipped->DrawTextRect(10, 10, 14, 14, "Суглинок", DT_SINGLELINE);
  EXPECT_TRUE(QRect(10, 10, 5, 5).contains(inkBox(*clipped->GetDrawDC())));
  auto unclipped = knownFacePainter(200, 80);
  unclipped->DrawTextRect(10, 10, 14, 14, "Суглинок", DT_SINGLELINE | DT_NOCLIP);
  // The rectangle is 5 pixels wide, so ink wider than 20 proves that the text ran past it.
  EXPECT_GT(inkBox(*unclipped->GetDrawDC()).width(), 20);
}

TEST(Text, TextAtLeftBottomStandsOnItsPoint) {
  auto painter = pixelPainter(200, 80);
  painter->SetBrush(GlobalFactory()->CreateBrushNone());
  painter->DrawTextAtLeftBottom(20, 50, "Песок");
  const QRect ink = inkBox(*painter->GetDrawDC());
  // The given point is the lower left corner of the text, so the ink lies at or above row 50 and
  // to the right of column 20.
  EXPECT_LE(ink.bottom(), 50);
  EXPECT_GE(ink.left(), 20);
  auto top = pixelPainter(200, 80);
  top->SetBrush(GlobalFactory()->CreateBrushNone());
  // The same point now acts as the upper left corner, and the ink starts at row 50 or below.
  top->DrawTextOut(20, 50, "Песок");
  EXPECT_GE(inkBox(*top->GetDrawDC()).top(), 50);
}

// The painter's pens, brushes and fonts only know it weakly: a caller that keeps them does not keep the
// painter alive, and changing them after it went is harmless.
TEST(Ring, PainterReleasedWhileACallerKeepsItsPen) {
  IPtr<IPVPen> pen = GlobalFactory()->CreatePen();
  IPtr<IPVFont> font;
  {
    IPtr<IPainter> painter = Make<TPainter>();
    painter->SetPen(pen);
    // Setting the same pen again must not add a second registration, or each change would reach
    // the painter twice.
    painter->SetPen(pen);  // registered once
    font = painter->GetFont();
    EXPECT_EQ(Supports<IObservable>(pen)->GetObservers()->GetCount(), 1);
  }
  // The painter has been destroyed by now, so its registration must be gone too: a notification to
  // it would touch freed memory.
  pen->SetColor(0xFF);
  font->SetSize(20);
  EXPECT_EQ(pen->GetColor(), 0xFFu);
}

TEST(Ring, ChangesOfTheHeldSettingsReachTheCanvas) {
  auto painter = pixelPainter();
  IPtr<IPVPen> pen = painter->GetPen();
  painter->DrawLine(0, 1, 10, 1);
  // The pen is changed through a reference taken earlier, without another SetPen. The painter must
  // notice it for the next line, while the line already drawn stays black.
  pen->SetColor(0x000000FF);
  painter->DrawLine(0, 2, 10, 2);
  EXPECT_EQ(pixel(painter, 3, 1), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(painter, 3, 2), qRgb(255, 0, 0));
  // The same holds for a brush reached through its getter: the change takes effect at the next
  // fill.
  painter->GetBrush()->SetColor(0x0000FF00);
  painter->DrawRectangle(20, 20, 25, 25);
  EXPECT_EQ(pixel(painter, 22, 22), qRgb(0, 255, 0));
}
