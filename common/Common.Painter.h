// The window a painter draws on, as the painters see it: an image that the window shows. Common links no
// Qt, so the image type is only declared here.
#pragma once

#include <string>

#include "Common.Interfaces.h"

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

// The painter every scene and view holds: viewport, buffer, model rectangle, paint brackets, picture output,
// conversions between model and screen coordinates, zoom and pan. The plan painter and the settlement-scheme
// painter extend it.
struct IBasePainter : virtual IInterface {
  static constexpr TGUID IID = guid("{6E0B5D2A-3C41-5F7B-9A84-21D6C3E0F915}");
  virtual bool GetIsBuffered() = 0;
  virtual void SetIsBuffered(bool Value) = 0;
  // The window drawn on; the value -1 stands for an off-screen buffer without window.
  virtual IPaintWindow* GetViewportWnd() = 0;
  virtual void SetViewportWnd(IPaintWindow* Value) = 0;
  virtual int32_t GetViewportX1() = 0;
  virtual int32_t GetViewportY1() = 0;
  virtual int32_t GetViewportX2() = 0;
  virtual int32_t GetViewportY2() = 0;
  // The model rectangle as last set.
  virtual double GetRealX1() = 0;
  virtual double GetRealY1() = 0;
  virtual double GetRealX2() = 0;
  virtual double GetRealY2() = 0;
  // The model coordinates of the viewport's edges.
  virtual double GetURealX1() = 0;
  virtual double GetURealY1() = 0;
  virtual double GetURealX2() = 0;
  virtual double GetURealY2() = 0;
  virtual void SetRealRect(double X1, double Y1, double X2, double Y2) = 0;
  virtual void SetViewport(IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  // An off-screen buffer of that pixel rectangle, without window.
  virtual void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void BeginPaint() = 0;
  virtual void EndPaint() = 0;
  virtual void Flush() = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;
  virtual void CopyToClipboard() = 0;
  virtual double PhysToScreenX(double PhysX) = 0;
  virtual double PhysToScreenY(double PhysY) = 0;
  virtual double ScreenToPhysX(double ScreenX) = 0;
  virtual double ScreenToPhysY(double ScreenY) = 0;
  virtual double PhysToScreenDX(double PhysDX) = 0;
  virtual double PhysToScreenDY(double PhysDY) = 0;
  virtual double ScreenToPhysDX(double ScreenDX) = 0;
  virtual double ScreenToPhysDY(double ScreenDY) = 0;
  // Zoom about a screen point: a coefficient above 1 shows more of the model, the point stays in place.
  virtual void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) = 0;
  // Pan by a screen offset.
  virtual void TranslateByScreen(double ScreenDX, double ScreenDY) = 0;
};

}  // namespace common
