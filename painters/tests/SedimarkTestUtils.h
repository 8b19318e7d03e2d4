// A settlement painter bound to this program's own plotting and soil types code, whose canvas painter
// records the primitives it is asked to draw (in model coordinates) and then draws them.
#pragma once

#include <QFontMetricsF>
#include <QImage>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Grunta.Lib.Core.h"
#include "Plotvane.Factory.h"
#include "Plotvane.Painter.h"
#include "SedimarkGraphics.Painter.h"

namespace painters::test {

struct TDrawCall {
  std::string Kind;  // "rect", "poly", "text", "line", "arrows", "ellipse"
  std::vector<double> V;
  std::string Text;
  uint32_t Flags = 0;
  uint32_t PenColor = 0;
  TBrushType BrushType = btNone;
  uint32_t BrushColor = 0;
  const void* Scaler = nullptr;  // the canvas painter's scaler at the time
};

class TRecordingPainter : public TPainter {
 public:
  void DrawRectangle(double X1, double Y1, double X2, double Y2) override {
    Record("rect", {X1, Y1, X2, Y2});
    TPainter::DrawRectangle(X1, Y1, X2, Y2);
  }
  void DrawEllipse(double X1, double Y1, double X2, double Y2) override {
    Record("ellipse", {X1, Y1, X2, Y2});
    TPainter::DrawEllipse(X1, Y1, X2, Y2);
  }
  void DrawLine(double X1, double Y1, double X2, double Y2) override {
    Record("line", {X1, Y1, X2, Y2});
    TPainter::DrawLine(X1, Y1, X2, Y2);
  }
  void DrawPolygon(const IPtr<common::IKVPointList>& Points) override {
    std::vector<double> v;
    for (int32_t i = 0; i < Points->GetCount(); ++i) {
      v.push_back(Points->GetItem(i)->GetX());
      v.push_back(Points->GetItem(i)->GetY());
    }
    Record("poly", v);
    TPainter::DrawPolygon(Points);
  }
  void DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) override {
    Record("text", {X1, Y1, X2, Y2}, Text, Flags);
    const auto s = GetScaler();
    Boxes.push_back({Text, textBox(QRectF(QPointF(screen(s->PhysToScreenX(X1)), screen(s->PhysToScreenY(Y1))),
                                          QPointF(screen(s->PhysToScreenX(X2)), screen(s->PhysToScreenY(Y2)))),
                                   DrawTextFlagsToQt(Flags), Text)});
    TPainter::DrawTextRect(X1, Y1, X2, Y2, Text, Flags);
  }
  void DrawTextOut(double X, double Y, const std::string& Text) override {
    const auto s = GetScaler();
    Boxes.push_back({Text, textBox(QRectF(screen(s->PhysToScreenX(X)), screen(s->PhysToScreenY(Y)), 0, 0),
                                   Qt::AlignLeft | Qt::AlignTop, Text)});
    TPainter::DrawTextOut(X, Y, Text);
  }
  // Every text drawn and the box its letters take on the screen, in the font in use and with its alignment.
  struct TTextBox {
    std::string Text;
    QRectF Box;
  };
  std::vector<TTextBox> Boxes;
  void DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2, double ArrowStepMin,
                            double ArrowStepMax, double ArrowAngle, double ArrowEndLen, uint32_t ColorPos,
                            uint32_t ColorNeg, const IPtr<IScaler>& ValueScaler, bool IsDrawLine) override {
    Record("arrows", {X1, Y1, X2, Y2, V1, V2, double(ColorPos), double(ColorNeg)});
    TPainter::DrawArrowLinearEpure(X1, Y1, X2, Y2, V1, V2, ArrowStepMin, ArrowStepMax, ArrowAngle, ArrowEndLen,
                                   ColorPos, ColorNeg, ValueScaler, IsDrawLine);
  }
  std::vector<TDrawCall> Calls;

  std::vector<TDrawCall> Of(const std::string& Kind) const {
    std::vector<TDrawCall> out;
    for (const auto& c : Calls)
      if (c.Kind == Kind) out.push_back(c);
    return out;
  }

 private:
  // Screen coordinates as the canvas painter limits them.
  static double screen(double V) { return std::isnan(V) ? 0.0 : std::clamp(V, -1e6, 1e6); }
  QRectF textBox(const QRectF& Rect, int Alignment, const std::string& Text) {
    QFont font(QString::fromStdString(GetFont()->GetName()));
    if (GetFont()->GetSize() > 0) font.setPointSize(GetFont()->GetSize());
    font.setBold(GetFont()->GetIsBold());
    const QImage probe(1, 1, QImage::Format_RGB32);
    return QFontMetricsF(font, &probe).boundingRect(Rect.normalized(), Alignment | Qt::TextDontClip,
                                                    QString::fromStdString(Text));
  }
  void Record(const std::string& Kind, std::vector<double> V, const std::string& Text = {}, uint32_t Flags = 0) {
    TDrawCall c{Kind, std::move(V), Text, Flags};
    c.PenColor = GetPen()->GetColor();
    c.BrushType = GetBrush()->GetBrushType();
    c.BrushColor = GetBrush()->GetColor();
    c.Scaler = GetScaler().get();
    Calls.push_back(std::move(c));
  }
};

class TTestKVPainter : public TKVPainter {
 public:
  IPtr<TRecordingPainter> Recorder;
  int32_t GetPainterCalls = 0;
  bool IsFactoryMissing = false;

 protected:
  IPtr<IPainter> GetPainter() override {
    ++GetPainterCalls;
    Recorder = common::Make<TRecordingPainter>();
    return Recorder;
  }
  IPtr<IPVFactory> GetFactory() override {
    if (IsFactoryMissing) return nullptr;
    return common::Make<TPVFactory>();
  }
  IPtr<grunta::IGruntaLib> GetGruntaLib() override { return common::Make<grunta::TGruntaLib>(); }
};

// A buffered settlement painter of W x H pixels with the logo off, inside a paint bracket.
inline IPtr<TTestKVPainter> schemePainter(int W = 800, int H = 600) {
  auto p = TBasePainter::Create<TTestKVPainter>();
  p->GetSettings()->SetIsDrawLogo(false);
  p->SetBufferViewport(0, 0, W, H);
  return p;
}

}  // namespace painters::test
