// Small helpers of the painter tests: a fake window and a painter on a pixel-for-pixel mapping.
#pragma once

#include <QImage>

#include "Plotvane.Factory.h"
#include "Plotvane.Painter.h"

namespace painters::test {

// A window that shows an image and counts how often it was told to show it again.
struct TFakeWindow : common::IPaintWindow {
  explicit TFakeWindow(int W = 100, int H = 80) : Surface(W, H, QImage::Format_RGB32) { Surface.fill(Qt::gray); }
  QImage* GetSurface() override { return Surface.isNull() ? nullptr : &Surface; }
  void SurfaceChanged() override { ++Changes; }
  QImage Surface;
  int Changes = 0;
};

constexpr QRgb White = 0xFFFFFFFF;

// A buffered painter whose model coordinates are its pixels (viewport 0..W-1, 0..H-1).
inline common::IPtr<TPainter> pixelPainter(int W = 40, int H = 30) {
  auto painter = common::Make<TPainter>();
  painter->SetBufferViewport(0, 0, W, H);
  painter->SetRealRect(0, 0, W - 1, H - 1);
  painter->BeginPaint();
  return painter;
}

inline QRgb pixel(const common::IPtr<TPainter>& Painter, int X, int Y) { return Painter->GetDrawDC()->pixel(X, Y); }

}  // namespace painters::test
