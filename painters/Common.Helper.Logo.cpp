/*
 * Decodes the compiled-in PNG logo and blends it onto an image or onto the surface of a paint
 * window. The window calls fetch the surface and end in the image call, which works out the
 * corner, draws and reports success as a bool. Drawing decodes a fresh image each time; the cache
 * serves GetPNGImageBySize alone.
 */
#include "Common.Helper.Logo.h"

#include <QPainter>

#include "Unit_CommonExceptions.h"

// The PNG bytes, compiled in from resources/logo_200x100.png.
extern const unsigned char SedimarkLogoPng200x100[];
extern const unsigned int SedimarkLogoPng200x100Size;

namespace painters {

QImage TLogoHelper::CreatePNGImageBySize(TLogoSize LogoSize) {
  if (LogoSize != ls200x100) throw common::ECEInvalidValue("TLogoHelper.CreatePNGImageBySize: LogoSize");
  QImage image = QImage::fromData(SedimarkLogoPng200x100, int(SedimarkLogoPng200x100Size), "PNG");
  if (image.isNull()) throw common::ECEInvalidValue("TLogoHelper.CreatePNGImageBySize: LOGO_PNG_200x100");
  return image;
}

const QImage& TLogoHelper::GetPNGImageBySize(TLogoSize LogoSize) {
  // Checked before the array is indexed: FPNGImages has one slot, so another size would read past
  // its end.
  if (LogoSize != ls200x100) throw common::ECEInvalidValue("TLogoHelper.GetPNGImageBySize: LogoSize");
  auto& cached = FPNGImages[size_t(LogoSize)];
  if (!cached) cached = std::make_unique<QImage>(CreatePNGImageBySize(LogoSize));
  return *cached;
}

bool TLogoHelper::DrawLogo(QImage* DC, int32_t LogoX0, int32_t LogoY0, int32_t Width, int32_t Height,
                           TLogoSize LogoSize) {
  if (!DC || DC->isNull()) return false;
  try {
    const QImage logo = CreatePNGImageBySize(LogoSize);
    // In an 800 wide rectangle an offset of -20 puts a logo 200 wide at x = 800 - 20 - 200 = 580,
    // while an offset of 15 gives x = 15.
    const int x = LogoX0 > 0 ? LogoX0 : Width + LogoX0 - logo.width();
    const int y = LogoY0 > 0 ? LogoY0 : Height + LogoY0 - logo.height();
    QPainter painter(DC);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(x, y, logo);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TLogoHelper::DrawLogo(QImage* DC, int32_t Width, int32_t Height, TLogoSize LogoSize) {
  return DrawLogo(DC, -20, -10, Width, Height, LogoSize);
}

bool TLogoHelper::DrawLogoWnd(common::IPaintWindow* Wnd, int32_t LogoX0, int32_t LogoY0, int32_t Width,
                              int32_t Height, TLogoSize LogoSize) {
  QImage* surface = Wnd ? Wnd->GetSurface() : nullptr;
  if (!surface) return false;
  const bool drawn = DrawLogo(surface, LogoX0, LogoY0, Width, Height, LogoSize);
  // The QPainter inside DrawLogo is already destroyed here, so the window hears of the change
  // after painting has ended.
  if (drawn) Wnd->SurfaceChanged();
  return drawn;
}

bool TLogoHelper::DrawLogoWnd(common::IPaintWindow* Wnd, int32_t Width, int32_t Height, TLogoSize LogoSize) {
  return DrawLogoWnd(Wnd, -20, -10, Width, Height, LogoSize);
}

TLogoHelper& LogoHelper() {
  static TLogoHelper helper;
  return helper;
}

}  // namespace painters
