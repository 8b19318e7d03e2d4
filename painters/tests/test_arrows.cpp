// Arrows, linear epures, size lines and crosses in model coordinates, through a painter that records the
// lines and text rectangles it is asked to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "PainterTestUtils.h"

using namespace common;
using namespace painters;
using namespace painters::test;

namespace {

struct TLine {
  double X1, Y1, X2, Y2;
  uint32_t Color;
};
struct TTextRect {
  double X1, Y1, X2, Y2;
  uint32_t Flags;
};

class TRecordingPainter : public TPainter {
 public:
  using TPainter::DrawLine;
  using TPainter::DrawTextRect;
  void DrawLine(double X1, double Y1, double X2, double Y2) override {
    Lines.push_back({X1, Y1, X2, Y2, GetPen()->GetColor()});
    TPainter::DrawLine(X1, Y1, X2, Y2);
  }
  void DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) override {
    Rects.push_back({X1, Y1, X2, Y2, Flags});
    TPainter::DrawTextRect(X1, Y1, X2, Y2, Text, Flags);
  }
  std::vector<TLine> Lines;
  std::vector<TTextRect> Rects;
};

// Pixels per model unit K on both axes, Y down.
IPtr<TRecordingPainter> recorder(double K) {
  auto painter = Make<TRecordingPainter>();
  painter->SetBufferViewport(0, 0, 200, 200);
  painter->SetScaler(GlobalFactory()->CreateBoundScaler(0, 0, 1, 1, 0, 0, K, K, false));
  painter->BeginPaint();
  return painter;
}

constexpr double Eps = 1e-9;

}  // namespace

TEST(Arrows, AngleOfADirection) {
  EXPECT_DOUBLE_EQ(TPainter::GetAngle(0, 0, 1, 0), 0);
  EXPECT_DOUBLE_EQ(TPainter::GetAngle(0, 0, 0, 1), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(TPainter::GetAngle(0, 0, 0, -1), -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(TPainter::GetAngle(0, 0, -1, 0), -std::numbers::pi);
  EXPECT_TRUE(std::isnan(TPainter::GetAngle(3, 3, 3, 3)));
}

TEST(Arrows, ArrowHasAShaftAndTwoBarbs) {
  auto painter = recorder(10);
  painter->DrawArrow(0, 0, 10, 0, std::numbers::pi / 6, 10);
  ASSERT_EQ(painter->Lines.size(), 3u);
  const auto& l = painter->Lines;
  EXPECT_NEAR(l[0].X1, 0, Eps);
  EXPECT_NEAR(l[0].Y1, 0, Eps);
  EXPECT_NEAR(l[0].X2, 10, Eps);
  EXPECT_NEAR(l[0].Y2, 0, Eps);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(l[i].X1, 10, Eps);
    EXPECT_NEAR(l[i].X2, 9, Eps);
    EXPECT_NEAR(std::abs(l[i].Y2), 0.5, Eps);
  }
  EXPECT_NEAR(l[1].Y2 + l[2].Y2, 0, Eps);

  painter->Lines.clear();
  painter->DrawArrow(GlobalFactory()->CreatePoint(1, 1), GlobalFactory()->CreatePoint(1, 1), 0.5, 10);
  EXPECT_TRUE(painter->Lines.empty());
}

TEST(Arrows, LinearEpureArrowCount) {
  struct TCase {
    double LengthPx;
    size_t Arrows;
  };
  for (const TCase c : {TCase{200, 14}, TCase{5000, 51}}) {
    SCOPED_TRACE(c.LengthPx);
    auto painter = recorder(1);
    IPtr<IBoundScaler> values = GlobalFactory()->CreateScreenScaler(0, 0, 100, 100);
    painter->DrawArrowLinearEpure(0, 0, c.LengthPx, 0, 20, 20, 10, 20, 0.5, 5, 0xFF, 0xFF0000, values, false);
    ASSERT_EQ(painter->Lines.size(), 3 * c.Arrows);
    const double step = c.LengthPx / double(c.Arrows - 1);
    for (size_t i = 0; i < c.Arrows; ++i) {
      const TLine& shaft = painter->Lines[3 * i];
      EXPECT_NEAR(shaft.X2, step * double(i), 1e-9 * c.LengthPx);  // the head on the base
      EXPECT_NEAR(shaft.Y2, 0, Eps);
    }
  }
}

TEST(Arrows, LinearEpureCrossingSplitsColoursAndLine) {
  auto painter = recorder(1);
  IPtr<IPVPen> pen = GlobalFactory()->CreatePen();
  painter->SetPen(pen);
  IPtr<IBoundScaler> values = GlobalFactory()->CreateScreenScaler(0, 0, 100, 100);
  const uint32_t pos = 0x0000FF, neg = 0xFF0000;
  painter->DrawArrowLinearEpure(0, 0, 200, 0, -10, 30, 10, 20, 0.5, 5, pos, neg, values, true);
  const auto& l = painter->Lines;
  ASSERT_EQ(l.size(), 3 * 14 + 2);
  for (size_t i = 0; i < 14; ++i) {
    const double head = l[3 * i].X2;
    const double w = -10 + 40 * head / 200;
    EXPECT_EQ(l[3 * i].Color, w < 0 ? neg : pos) << i;
    // Without a common angle the tail stands across the base: (sin A, -cos A) * W with A = 0.
    EXPECT_NEAR(l[3 * i].X1, head, Eps);
    EXPECT_NEAR(l[3 * i].Y1, -w, Eps);
  }
  const TLine& a = l[42];
  const TLine& b = l[43];
  EXPECT_NEAR(a.X2, 50, Eps);
  EXPECT_NEAR(a.Y2, 0, Eps);  // the crossing at a quarter
  EXPECT_NEAR(b.X1, 50, Eps);
  EXPECT_NEAR(b.Y1, 0, Eps);
  EXPECT_EQ(a.Color, neg);
  EXPECT_EQ(b.Color, pos);
  EXPECT_NEAR(a.X1, 0, Eps);
  EXPECT_NEAR(a.Y1, 10, Eps);
  EXPECT_NEAR(b.X2, 200, Eps);
  EXPECT_NEAR(b.Y2, -30, Eps);
  EXPECT_EQ(pen->GetColor(), pos);  // the caller's pen keeps the last colour
}

TEST(Arrows, LinearEpureWithACommonAngleAndTooSmallSteps) {
  auto painter = recorder(1);
  IPtr<IBoundScaler> values = GlobalFactory()->CreateScreenScaler(0, 0, 100, 100);
  painter->DrawArrowLinearEpure(0, 0, 100, 100, 10, 20, 10, 20, 0.5, 5, std::numbers::pi / 2, 0xFF, 0xFF0000, values,
                                false);
  ASSERT_FALSE(painter->Lines.empty());
  for (size_t i = 0; i < painter->Lines.size(); i += 3) {
    const TLine& shaft = painter->Lines[i];
    EXPECT_NEAR(shaft.X1, shaft.X2, Eps);  // tail straight along +Y from the slanted base
    EXPECT_GT(shaft.Y1 - shaft.Y2, 9.999);
  }

  // A mean step under one pixel would divide by zero: nothing is drawn.
  painter->Lines.clear();
  painter->DrawArrowLinearEpure(0, 0, 100, 0, 10, 20, 0.4, 0.4, 0.5, 5, 0xFF, 0xFF0000, values, true);
  EXPECT_TRUE(painter->Lines.empty());
  // A shaft shorter on the screen than half the mean step: nothing either.
  painter->DrawArrowLinearEpure(0, 0, 5, 0, 10, 20, 10, 20, 0.5, 5, 0xFF, 0xFF0000, values, true);
  EXPECT_TRUE(painter->Lines.empty());
}

TEST(Arrows, SizeLinePlacesLineAndTextBySide) {
  struct TCase {
    bool IsHorizontal, IsPositive;
    int32_t TextOffset;
    uint32_t Flags;
  };
  const TCase cases[] = {{true, true, 4, 33}, {true, true, -4, 41}, {false, true, 4, 36}, {false, false, 4, 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    auto painter = recorder(10);
    painter->DrawSizeLine(1, 0, 5, 2, 1, 0.5, 5, c.TextOffset, 0, c.IsHorizontal, c.IsPositive, true, "4,00");
    ASSERT_EQ(painter->Lines.size(), 3u * 2 + 2);
    ASSERT_EQ(painter->Rects.size(), 1u);
    const TLine& shaft = painter->Lines[0];
    const TTextRect& r = painter->Rects[0];
    EXPECT_EQ(r.Flags, c.Flags);
    if (c.IsHorizontal) {
      EXPECT_NEAR(shaft.Y1, 3, Eps);  // max(Y1, Y2) + Distance
      EXPECT_NEAR(shaft.X1, 3, Eps);
      EXPECT_NEAR(shaft.X2, 1, Eps);
      EXPECT_NEAR(r.X1, 1, Eps);
      EXPECT_NEAR(r.X2, 5, Eps);
      EXPECT_TRUE(c.TextOffset > 0 ? std::isinf(r.Y2) && r.Y1 > 3 : std::isinf(r.Y1) && r.Y2 < 3);
      EXPECT_NEAR(painter->Lines[6].Y2, 3 - c.TextOffset / 10.0, Eps);  // the extension overshoots by the offset
    } else {
      const double level = c.IsPositive ? 6 : 0;
      EXPECT_NEAR(shaft.X1, level, Eps);
      EXPECT_NEAR(r.Y1, 0, Eps);
      EXPECT_NEAR(r.Y2, 2, Eps);
      EXPECT_TRUE(c.IsPositive ? std::isinf(r.X2) && r.X1 > level : std::isinf(r.X1) && r.X2 > level);
    }
  }
}
