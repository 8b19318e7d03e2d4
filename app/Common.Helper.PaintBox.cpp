#include "Common.Helper.PaintBox.h"

#include <QPainter>
#include <QResizeEvent>

namespace app {

namespace {

QImage blankSurface(const QSize& Size) {
  QImage image(Size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent), FSurface(blankSurface(size())) {
  // The surface covers the whole box; the keys belong to the window around it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

QImage* TPaintBox::GetSurface() { return FSurface.isNull() ? nullptr : &FSurface; }

void TPaintBox::SurfaceChanged() {
  // A paint in progress shows the surface itself; asking for another would paint for ever.
  if (!FPainting) update();
}

void TPaintBox::paintEvent(QPaintEvent*) {
  FPainting = true;
  try {
    if (OnPaint) OnPaint();
  } catch (...) {
    // A failed picture leaves the surface as it was; the next paint starts afresh.
  }
  FPainting = false;
  QPainter painter(this);
  if (!FSurface.isNull()) painter.drawImage(0, 0, FSurface);
}

void TPaintBox::resizeEvent(QResizeEvent* Event) {
  FSurface = blankSurface(Event->size());
  if (OnResize) OnResize();
}

}  // namespace app
