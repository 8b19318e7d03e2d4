// The paint box: a widget on which a painter draws. It keeps a surface image of its own size, which the
// painter draws on and the widget shows.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "Common.Painter.h"

namespace app {

class TPaintBox : public QWidget, public common::IPaintWindow {
 public:
  explicit TPaintBox(QWidget* Parent = nullptr);

  // The surface keeps its object for the box's whole life; a resize only gives it a new size.
  QImage* GetSurface() override;
  // Shows the surface again (at once when the box is painting, otherwise at the next paint).
  void SurfaceChanged() override;

  // Called at the start of every paint, before the surface is shown: the owner draws into it.
  std::function<void()> OnPaint;
  // Called after a resize has made the surface again: the owner binds its painter to the new size.
  std::function<void()> OnResize;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QImage FSurface;
  bool FPainting = false;
};

}  // namespace app
