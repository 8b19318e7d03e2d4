// The maker's logo stamped into the lower right corner of a finished picture, blended by its alpha.
#pragma once

#include <QImage>

#include <array>
#include <memory>

#include "Common.Painter.h"

namespace painters {

enum TLogoSize : int32_t { ls200x100 };

class TLogoHelper {
 public:
  // The cached image of that size, loaded on first use; the helper keeps it.
  const QImage& GetPNGImageBySize(TLogoSize LogoSize);
  // Draws the logo on the surface inside a Width x Height rectangle at its origin. A positive offset counts
  // from the left (top) edge, zero and negative ones from the right (bottom) edge. False when nothing was drawn.
  bool DrawLogo(QImage* DC, int32_t LogoX0, int32_t LogoY0, int32_t Width, int32_t Height, TLogoSize LogoSize);
  // The same with the logo 20 pixels from the right and 10 from the bottom.
  bool DrawLogo(QImage* DC, int32_t Width, int32_t Height, TLogoSize LogoSize);
  // On the surface a window shows; False for a window without one.
  bool DrawLogoWnd(common::IPaintWindow* Wnd, int32_t LogoX0, int32_t LogoY0, int32_t Width, int32_t Height,
                   TLogoSize LogoSize);
  bool DrawLogoWnd(common::IPaintWindow* Wnd, int32_t Width, int32_t Height, TLogoSize LogoSize);

 private:
  // A new image of that size from the compiled-in picture.
  static QImage CreatePNGImageBySize(TLogoSize LogoSize);

  std::array<std::unique_ptr<QImage>, 1> FPNGImages;
};

// The library's one logo helper.
TLogoHelper& LogoHelper();

}  // namespace painters
