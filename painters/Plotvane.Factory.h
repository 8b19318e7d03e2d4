// The library's factory: every object a caller needs to talk to the painter, as interfaces.
#pragma once

#include "Plotvane.Lib.h"

namespace painters {

// Keeps nothing: every call returns a new object whose only reference is the returned interface.
class TPVFactory : public common::TInterfacedObject, public virtual IPVFactory {
 public:
  RV_INTERFACES(TInterfacedObject, IPVFactory)

  IPtr<IPVIntegerList> CreateIntegerList() override;
  // NaN marks a coordinate not yet set. It spreads through arithmetic and compares unequal even to
  // itself, so test for it with std::isnan, not with ==.
  IPtr<common::IKVPoint> CreatePoint() override;
  IPtr<common::IKVPoint> CreatePoint(double X, double Y) override;
  IPtr<common::IKVLine> CreateLine() override;
  IPtr<common::IKVLine> CreateLine(const IPtr<common::IKVPoint>& Point1, const IPtr<common::IKVPoint>& Point2) override;
  IPtr<common::IKVLine> CreateLine(double X1, double Y1, double X2, double Y2) override;
  // A rectangle is kept as the segment between two of its corners: (1, 2, 5, 9) builds the same
  // kind of object as the line from (1, 2) to (5, 9).
  IPtr<common::IKVRectangle> CreateRectangle() override;
  IPtr<common::IKVRectangle> CreateRectangle(const IPtr<common::IKVPoint>& Point1,
                                             const IPtr<common::IKVPoint>& Point2) override;
  IPtr<common::IKVRectangle> CreateRectangle(double X1, double Y1, double X2, double Y2) override;
  IPtr<common::IKVPointList> CreatePointList() override;
  IPtr<common::IKVPointHelper> CreatePointHelper() override;
  IPtr<common::IKVLineList> CreateLineList() override;
  IPtr<IPVPen> CreatePen() override;
  // The alpha byte of Color does not reach the canvas: 0x800000FF is drawn as 0x0000FF, plain red.
  IPtr<IPVPen> CreatePen(uint32_t Color, TPenMode Mode, TPenStyle Style, int32_t Width) override;
  IPtr<IPVBrush> CreateBrushNone() override;
  IPtr<IPVBrush> CreateBrushColor(uint32_t Color, TBrushStyle Style) override;
  IPtr<IPVBrush> CreateBrushBitmap(const QImage& Bitmap) override;
  IPtr<IPVBrush> CreateBrush() override;
  // BrushType alone says which of the other values is in force. It is not derived from them, so
  // passing a bitmap together with btColor still gives a colour brush.
  IPtr<IPVBrush> CreateBrush(TBrushType BrushType, uint32_t Color, TBrushStyle Style, const QImage& Bitmap,
                             const QBrush& Handle) override;
  IPtr<IPVFont> CreateFont() override;
  IPtr<IPVFont> CreateFont(uint32_t Color, const std::string& Name, int32_t Size, bool IsBold, bool IsItalic) override;
  IPtr<IBoundScaler> CreateScreenScaler(double ViewPortX1, double ViewPortY1, double ViewPortX2,
                                        double ViewPortY2) override;
  IPtr<IBoundScaler> CreateBoundScaler() override;
  IPtr<IBoundScaler> CreateBoundScaler(const IPtr<common::IKVRectangle>& PhysBound,
                                       const IPtr<common::IKVRectangle>& ScreenBound, bool IsEqualAxes) override;
  // The model bound comes first, then the screen bound, each as X1, Y1, X2, Y2. All eight are
  // doubles, so swapped groups still compile. Without equal axes, model X 0..10 on screen X
  // 100..300 gives a scale of 20, and model 4 lands on 4 * 20 + 100 = 180. With IsEqualAxes both
  // axes share one scale, so the model rectangle really shown can differ from the one given;
  // GetUPhysX1 and its siblings report it.
  IPtr<IBoundScaler> CreateBoundScaler(double PhysX1, double PhysY1, double PhysX2, double PhysY2, double ScreenX1,
                                       double ScreenY1, double ScreenX2, double ScreenY2, bool IsEqualAxes) override;
  IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter() override;
  IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter(const IPtr<common::IKVRectangle>& PhysBound,
                                                           const IPtr<common::IKVRectangle>& ScreenBound,
                                                           bool IsEqualAxes, const IPtr<common::IKVPoint>& ACenterPhys,
                                                           const IPtr<common::IKVPoint>& ACenterScreen) override;
  // ACenterPhys is in model units and ACenterScreen in pixels. Both have the same type, so the
  // compiler does not notice when they are swapped.
  IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter(double PhysX1, double PhysY1, double PhysX2, double PhysY2,
                                                           double ScreenX1, double ScreenY1, double ScreenX2,
                                                           double ScreenY2, bool IsEqualAxes,
                                                           const IPtr<common::IKVPoint>& ACenterPhys,
                                                           const IPtr<common::IKVPoint>& ACenterScreen) override;

  // A handle brush on the caller's Qt brush (not part of the interface).
  IPtr<IPVBrush> CreateBrushHandle(const QBrush& Handle);
};

// The factory the library's own classes use; made on first use, released when the library unloads.
const IPtr<IPVFactory>& GlobalFactory();

}  // namespace painters
