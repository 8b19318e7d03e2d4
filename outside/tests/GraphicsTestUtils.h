// A plan painter bound to this program's own plotting and soil types code, whose canvas painter records the
// texts it is asked to write.
#pragma once

#include <string>
#include <vector>

#include "Grunta.Lib.Core.h"
#include "Plotvane.Factory.h"
#include "Plotvane.Painter.h"
#include "RuvoltGraphics.Painter.h"

namespace outside::test {

struct TTextCall {
  double X = 0, Y = 0;  // the pixel the text starts at
  std::string Text;
};

class TRecordingCanvas : public painters::TPainter {
 public:
  void DrawTextOut(double X, double Y, const std::string& Text) override {
    Texts.push_back({GetScaler()->PhysToScreenX(X), GetScaler()->PhysToScreenY(Y), Text});
    TPainter::DrawTextOut(X, Y, Text);
  }
  // Every change of a pen, brush or font the canvas is told of.
  void Changed(const IPtr<common::IInterface>& Sender) override {
    ++Changes;
    TPainter::Changed(Sender);
  }
  std::vector<TTextCall> Texts;
  int Changes = 0;
};

class TTestPainter : public TRuvoltPainter {
 public:
  IPtr<TRecordingCanvas> Canvas;

 protected:
  IPtr<painters::IPainter> GetPainter() override {
    Canvas = common::Make<TRecordingCanvas>();
    return Canvas;
  }
  IPtr<painters::IPVFactory> GetFactory() override { return common::Make<painters::TPVFactory>(); }
  IPtr<grunta::IGruntaLib> GetGruntaLib() override { return common::Make<grunta::TGruntaLib>(); }
};

// A buffered painter of W x H pixels showing the model window, inside a paint bracket.
inline IPtr<TTestPainter> planPainter(int W, int H, double X1, double Y1, double X2, double Y2) {
  auto p = painters::TBasePainter::Create<TTestPainter>();
  p->SetBufferViewport(0, 0, W, H);
  p->SetRealRect(X1, Y1, X2, Y2);
  p->BeginPaint();
  return p;
}

inline QImage& surface(const IPtr<TTestPainter>& P) { return *P->Canvas->GetDrawDC(); }

inline QRgb pixelAt(const IPtr<TTestPainter>& P, double X, double Y) {
  return surface(P).pixel(int(std::nearbyint(P->PhysToScreenX(X))), int(std::nearbyint(P->PhysToScreenY(Y))));
}

// The opaque pixel of a colour with red in the lowest byte.
inline QRgb rgbOf(uint32_t Color) {
  return qRgb(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
}

}  // namespace outside::test
