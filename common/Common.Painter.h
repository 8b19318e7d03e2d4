// The window a painter draws on, as the painters see it: an image that the window shows. Common links no
// Qt, so the image type is only declared here.
#pragma once

class QImage;

namespace common {

// Implemented by whatever shows a painter's picture (a drawing panel, a test's fake window). The painter
// holds it without owning it: the window unbinds itself from the painter before it goes.
struct IPaintWindow {
  // The image the window shows; null when it has none. The painter keeps the pointer until its canvases are
  // next rebuilt, so the image object stays the same while the window lives (its size may change).
  virtual QImage* GetSurface() = 0;
  // The surface was drawn on: show it again.
  virtual void SurfaceChanged() = 0;

 protected:
  ~IPaintWindow() = default;
};

}  // namespace common
