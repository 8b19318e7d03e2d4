// The canvas painter: draws in model coordinates on an off-screen image that is copied to its window when a
// paint cycle ends, or straight on the window's image.
#pragma once

#include <QBrush>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdint>
#include <functional>

#include "Plotvane.Lib.h"
#include "Plotvane.Utils.h"

namespace painters {

// Left, Top, Right, Bottom in pixels; Right and Bottom are outside.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What is set on a drawing surface between primitives, as a device context keeps its selected objects.
struct TCanvasState {
  QPen Pen{Qt::black};
  QBrush Brush{Qt::white};
  QFont Font;
  QColor FontColor{Qt::black};
  QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
};

class TCustomPainter : public TPVGraphicObject, public virtual ICustomPainter {
 public:
  TCustomPainter();
  RV_INTERFACES(TPVGraphicObject, ICustomPainter)

  HDC GetDrawDC() override { return FDrawImage; }
  HDC GetBufferDC() override { return FViewportWnd == WndBuffer ? FDrawImage : nullptr; }
  HWND GetViewportWnd() override { return FViewportWnd; }
  void SetViewportWnd(HWND Value) override;
  int32_t GetViewportX1() override { return FViewportRect.Left; }
  int32_t GetViewportY1() override { return FViewportRect.Top; }
  int32_t GetViewportX2() override { return FViewportRect.Right; }
  int32_t GetViewportY2() override { return FViewportRect.Bottom; }
  double GetRealX1() override { return FRealRect->GetX1(); }
  double GetRealY1() override { return FRealRect->GetY1(); }
  double GetRealX2() override { return FRealRect->GetX2(); }
  double GetRealY2() override { return FRealRect->GetY2(); }
  double GetURealX1() override { return FScaler->ScreenToPhysX(FViewportRect.Left); }
  double GetURealY1() override { return FScaler->ScreenToPhysY(FViewportRect.Top); }
  double GetURealX2() override { return FScaler->ScreenToPhysX(FViewportRect.Right); }
  double GetURealY2() override { return FScaler->ScreenToPhysY(FViewportRect.Bottom); }
  bool GetIsBuffered() override { return FIsBuffered; }
  void SetIsBuffered(bool Value) override;
  IPtr<IBoundScaler> GetScaler() override { return FScaler; }
  void SetScaler(const IPtr<IBoundScaler>& Value) override;
  void SetViewport(HWND Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetScreenRect(double X1, double Y1, double X2, double Y2) override;
  void SetRealRect(double X1, double Y1, double X2, double Y2) override;

  const TRect& ViewportRect() const { return FViewportRect; }
  const IPtr<common::IKVRectangle>& RealRect() const { return FRealRect; }

 protected:
  // Chooses the drawing image: the buffer (sized to the viewport) when buffered, else the window's image.
  void UpdateCanvases();
  void UpdateScreenBound();
  void UpdatePhysBound();
  // The viewport of the drawing image copied onto the window's image, which is then shown again.
  void CopyToDestination();
  bool HasDestination() const { return FDestImage != nullptr; }

  HWND FViewportWnd = nullptr;
  TRect FViewportRect;
  IPtr<common::IKVRectangle> FRealRect;
  IPtr<common::IKVRectangle> FScreenRect;
  bool FIsBuffered = true;
  IPtr<IBoundScaler> FScaler;
  // The off-screen buffer.
  QImage FBitmap;
  // The screen's stand-in for window null: shown nowhere.
  QImage FScreenImage;
  // The window the destination image was taken from (kept with it) and that image; null without one.
  HWND FDestWnd = nullptr;
  QImage* FDestImage = nullptr;
  // Where primitives draw: the buffer or the destination image; null before a viewport exists.
  QImage* FDrawImage = nullptr;
};

class TPainter : public TCustomPainter, public virtual IPainter {
 public:
  TPainter();
  RV_INTERFACES(TCustomPainter, IPainter)

  IPtr<IPVPen> GetPen() override { return FPen; }
  void SetPen(const IPtr<IPVPen>& Value) override;
  IPtr<IPVBrush> GetBrush() override { return FBrush; }
  void SetBrush(const IPtr<IPVBrush>& Value) override;
  IPtr<IPVFont> GetFont() override { return FFont; }
  void SetFont(const IPtr<IPVFont>& Value) override;
  uint32_t GetBkColor() override { return FBkColor; }
  void SetBkColor(uint32_t Value) override { FBkColor = Value; }
  IPtr<IEpurePainter> GetEpurePainter() override { return FEpurePainter; }
  void BeginPaint() override;
  void EndPaint() override;
  void Flush() override;
  void SaveToFile(const std::string& FileName) override;
  void CopyToClipboard() override;
  double GetTextWidth(const std::string& Text) override;
  double GetTextHeight(const std::string& Text) override;
  int32_t BeginPaintBlock() override { return -1; }
  void EndPaintBlock() override {}
  void PaintBlock(int32_t, double, double, double, double) override {}
  void DeleteBlock(int32_t) override {}
  void DrawPoint(double X, double Y) override;
  void DrawLine(double X1, double Y1, double X2, double Y2) override;
  void DrawLine(const IPtr<common::IKVPoint>& Point1, const IPtr<common::IKVPoint>& Point2) override;
  void DrawPolyline(const IPtr<common::IKVPointList>& PointList) override;
  void DrawRectangle(double X1, double Y1, double X2, double Y2) override;
  void DrawTransparentRectangle(double X1, double Y1, double X2, double Y2, uint32_t TransparentColor) override;
  void DrawAlphaBlendRectangle(double X1, double Y1, double X2, double Y2, uint8_t Opacity) override;
  void DrawPolygon(const IPtr<common::IKVPointList>& PointList) override;
  void DrawEllipse(double X1, double Y1, double X2, double Y2) override;
  void DrawTextOut(double X, double Y, const std::string& Text) override;
  void DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) override;
  void DrawTextAtLeftBottom(double X, double Y, const std::string& Text) override;
  void DrawVectorText(double, double, double, double, double, const std::string&, const std::string&) override {}
  void DrawArrow(double X1, double Y1, double X2, double Y2, double ArrowAngle, double ArrowEndLen) override;
  void DrawArrow(const IPtr<common::IKVPoint>& Point1, const IPtr<common::IKVPoint>& Point2, double ArrowAngle,
                 double ArrowEndLen) override;
  void DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2, double ArrowStepMin,
                            double ArrowStepMax, double ArrowAngle, double ArrowEndLen, double AllArrowAngle,
                            uint32_t ColorPos, uint32_t ColorNeg, const IPtr<IScaler>& ValueScaler,
                            bool IsDrawLine) override;
  void DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2, double ArrowStepMin,
                            double ArrowStepMax, double ArrowAngle, double ArrowEndLen, uint32_t ColorPos,
                            uint32_t ColorNeg, const IPtr<IScaler>& ValueScaler, bool IsDrawLine) override;
  void DrawSizeLine(double X1, double Y1, double X2, double Y2, double Distance, double ArrowAngle, double ArrowEndLen,
                    int32_t ScreenTextOffset, int32_t ScreenArrowOffset, bool IsHorizontal, bool IsPositive,
                    bool IsDrawLines, const std::string& Text) override;
  void DrawCross(double X, double Y, int32_t InnerSize, int32_t OuterSize) override;
  void DrawCross(double X, double Y, int32_t OuterSize) override;
  void DrawTriangles(const common::TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) override;
  void DrawLines(const common::TLPoint* Points, const uint32_t* Colors, int32_t LineCount) override;
  void DrawBitmap(const uint32_t*, double, double, double, double, int32_t, int32_t) override {}
  void DrawBitmapWithID(uint32_t, const uint32_t*, double, double, double, double, int32_t, int32_t) override {}
  void DrawPicture(const IPtr<IInterface>&, double, double, double, double) override {}

  // Raises the changed flag of the setting that sent the change.
  void Changed(const IPtr<IInterface>& Sender) override;

  // The pixel of a model coordinate: halves to even, clamped to +-2147483647 (NaN to the upper clamp); an
  // infinite coordinate is the viewport edge it points at.
  int32_t ScreenX(double X, int32_t Offset = 0);
  int32_t ScreenY(double Y, int32_t Offset = 0);
  // The direction of point 1 to point 2 from +X towards +Y; NaN for two equal points.
  static double GetAngle(double X1, double Y1, double X2, double Y2);

  int32_t GetLockCount() const { return FLockCount; }

 protected:
  ~TPainter() override;

  // Puts the changed pen, brush and font on the canvas state.
  void ApplyChanged();
  void ApplyPen();
  void ApplyBrush();
  void ApplyFont();

 private:
  // Registers the painter's forwarding observer with a pen, brush or font, once.
  void Watch(const IPtr<IInterface>& Setting);
  int32_t ScreenCoordinate(double V, int32_t Offset, double Coef, int32_t FarEdge);
  // A temporary image of the rectangle drawn with the canvas pen and brush (the transparent and blended
  // rectangles); false when nothing of it can show.
  bool DrawOverlay(double X1, double Y1, double X2, double Y2, const std::function<void(QImage&)>& Prepare,
                   qreal Opacity);
  // A line between two pixels, the end pixel left out.
  void LineTo(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2);

  IPtr<IPVPen> FPen;
  IPtr<IPVBrush> FBrush;
  IPtr<IPVFont> FFont;
  uint32_t FBkColor = 0;
  bool FIsPenChanged = false, FIsBrushChanged = false, FIsFontChanged = false;
  int32_t FLockCount = 0;
  QElapsedTimer FTickCounter;
  TCanvasState FCanvas;
  // Registered with the settings in the painter's place; holds the painter weakly, so a caller's pen never
  // keeps the painter alive.
  IPtr<IObserver> FForwarder;
  // Made with the painter; it refers back to the painter without owning it.
  IPtr<IEpurePainter> FEpurePainter;
};

}  // namespace painters
