#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "Common.Helper.PaintBox.h"

namespace {

// The surface the painters hold stays one object for the box's life and takes the box's size; a paint
// lets the owner draw first and survives a failing owner.
TEST(PaintBox, SurfaceFollowsTheBoxAndPaintAsksTheOwnerFirst) {
  app::TPaintBox box;
  QImage* surface = box.GetSurface();
  int resizes = 0, paints = 0;
  box.OnResize = [&] { ++resizes; };
  box.OnPaint = [&] {
    ++paints;
    box.GetSurface()->fill(Qt::red);
    box.SurfaceChanged();  // inside a paint: no further paint is asked for
  };
  box.resize(120, 40);
  box.show();
  QElapsedTimer timer;
  timer.start();
  while (box.size() != QSize(120, 40) && timer.elapsed() < 2000) QCoreApplication::processEvents();
  ASSERT_EQ(box.size(), QSize(120, 40));
  EXPECT_EQ(box.GetSurface(), surface);
  EXPECT_EQ(surface->size(), QSize(120, 40));
  EXPECT_GE(resizes, 1);

  paints = 0;
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(shown.pixel(60, 20), qRgb(255, 0, 0));

  box.OnPaint = [] { throw std::runtime_error("no picture"); };
  EXPECT_NO_THROW(box.grab());

  box.resize(0, 0);
  timer.restart();
  while (box.size() != QSize(0, 0) && timer.elapsed() < 2000) QCoreApplication::processEvents();
  EXPECT_EQ(box.GetSurface(), nullptr);
}

}  // namespace
