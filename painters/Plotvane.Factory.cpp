/*
 * Builds the objects a caller of the library needs and hands them out as interfaces, so that
 * callers need not name the concrete classes. A call either forwards its arguments to a
 * constructor through Make or starts from the class's own CreateEmpty, which supplies the default
 * state. The calls share no state and may come in any order. Library code reaches one shared
 * instance through GlobalFactory, while the exported CreateFactory makes a separate one at each
 * call.
 */
#include "Plotvane.Factory.h"

#include "Common.Geometry.Classes.h"
#include "Plotvane.Geometry.h"
#include "Plotvane.Painter.Settings.h"
#include "Plotvane.Scaler.h"

namespace painters {

using namespace common;

IPtr<IPVIntegerList> TPVFactory::CreateIntegerList() { return Make<TPVIntegerList>(); }

IPtr<IKVPoint> TPVFactory::CreatePoint() { return TKVPoint::CreateEmpty(); }

IPtr<IKVPoint> TPVFactory::CreatePoint(double X, double Y) { return Make<TKVPoint>(X, Y); }

IPtr<IKVLine> TPVFactory::CreateLine() { return TKVLine::CreateEmpty(); }

IPtr<IKVLine> TPVFactory::CreateLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2) {
  return Make<TKVLine>(Point1, Point2, true);
}

IPtr<IKVLine> TPVFactory::CreateLine(double X1, double Y1, double X2, double Y2) {
  return Make<TKVLine>(X1, Y1, X2, Y2);
}

// TKVLine stands behind both segments and rectangles. CreateEmpty's result is asked for its
// rectangle interface through Supports, whereas the overloads below get theirs straight from the
// TKVLine that Make returns.
IPtr<IKVRectangle> TPVFactory::CreateRectangle() { return Supports<IKVRectangle>(TKVLine::CreateEmpty()); }

IPtr<IKVRectangle> TPVFactory::CreateRectangle(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2) {
  return Make<TKVLine>(Point1, Point2, true);
}

IPtr<IKVRectangle> TPVFactory::CreateRectangle(double X1, double Y1, double X2, double Y2) {
  return Make<TKVLine>(X1, Y1, X2, Y2);
}

IPtr<IKVPointList> TPVFactory::CreatePointList() { return Make<TKVPointList>(); }

IPtr<IKVPointHelper> TPVFactory::CreatePointHelper() { return Make<TKVPointHelper>(); }

IPtr<IKVLineList> TPVFactory::CreateLineList() { return Make<TKVLineList>(); }

IPtr<IPVPen> TPVFactory::CreatePen() { return TPVPen::CreateEmpty(); }

IPtr<IPVPen> TPVFactory::CreatePen(uint32_t Color, TPenMode Mode, TPenStyle Style, int32_t Width) {
  return Make<TPVPen>(Color, Mode, Style, Width);
}

IPtr<IPVBrush> TPVFactory::CreateBrushNone() {
  IPtr<IPVBrush> brush = TPVBrush::CreateEmpty();
  // Only the type is switched, so the colour and style of the empty brush stay stored. A later
  // SetColor with a different colour, say 0x0000FF (red, as red is the lowest byte), therefore
  // turns this hollow brush into a btColor one.
  brush->SetBrushType(btNone);
  return brush;
}

IPtr<IPVBrush> TPVFactory::CreateBrushColor(uint32_t Color, TBrushStyle Style) { return Make<TPVBrush>(Color, Style); }

IPtr<IPVBrush> TPVFactory::CreateBrushBitmap(const QImage& Bitmap) { return Make<TPVBrush>(Bitmap); }

IPtr<IPVBrush> TPVFactory::CreateBrush() { return TPVBrush::CreateEmpty(); }

IPtr<IPVBrush> TPVFactory::CreateBrush(TBrushType BrushType, uint32_t Color, TBrushStyle Style, const QImage& Bitmap,
                                       const QBrush& Handle) {
  return Make<TPVBrush>(BrushType, Color, Style, Bitmap, Handle);
}

// Code that holds only an IPVFactory, GlobalFactory()'s result included, cannot call this. Through
// the interface, a handle brush comes from CreateBrush with btHandle, or from SetHandle on an
// existing brush.
IPtr<IPVBrush> TPVFactory::CreateBrushHandle(const QBrush& Handle) { return Make<TPVBrush>(Handle); }

IPtr<IPVFont> TPVFactory::CreateFont() { return TPVFont::CreateEmpty(); }

IPtr<IPVFont> TPVFactory::CreateFont(uint32_t Color, const std::string& Name, int32_t Size, bool IsBold,
                                     bool IsItalic) {
  return Make<TPVFont>(Color, Name, Size, IsBold, IsItalic);
}

IPtr<IBoundScaler> TPVFactory::CreateScreenScaler(double ViewPortX1, double ViewPortY1, double ViewPortX2,
                                                  double ViewPortY2) {
  // The same four numbers serve as model and screen bound, so both scales are 1: with a viewport
  // of 0..800 in X, model 120 lands on pixel 120. The two bounds are separate afterwards: setting
  // only ScreenX2 to 1600 makes the X scale 2, and 120 lands on 240.
  return Make<TBoundScaler>(ViewPortX1, ViewPortY1, ViewPortX2, ViewPortY2, ViewPortX1, ViewPortY1, ViewPortX2,
                            ViewPortY2, false);
}

IPtr<IBoundScaler> TPVFactory::CreateBoundScaler() { return TBoundScaler::CreateEmpty(); }

IPtr<IBoundScaler> TPVFactory::CreateBoundScaler(const IPtr<IKVRectangle>& PhysBound,
                                                 const IPtr<IKVRectangle>& ScreenBound, bool IsEqualAxes) {
  return Make<TBoundScaler>(PhysBound, ScreenBound, IsEqualAxes);
}

IPtr<IBoundScaler> TPVFactory::CreateBoundScaler(double PhysX1, double PhysY1, double PhysX2, double PhysY2,
                                                 double ScreenX1, double ScreenY1, double ScreenX2, double ScreenY2,
                                                 bool IsEqualAxes) {
  return Make<TBoundScaler>(PhysX1, PhysY1, PhysX2, PhysY2, ScreenX1, ScreenY1, ScreenX2, ScreenY2, IsEqualAxes);
}

IPtr<IBoundScalerWithCenter> TPVFactory::CreateBoundScalerWithCenter() { return TBoundScalerWithCenter::CreateEmpty(); }

IPtr<IBoundScalerWithCenter> TPVFactory::CreateBoundScalerWithCenter(const IPtr<IKVRectangle>& PhysBound,
                                                                     const IPtr<IKVRectangle>& ScreenBound,
                                                                     bool IsEqualAxes,
                                                                     const IPtr<IKVPoint>& ACenterPhys,
                                                                     const IPtr<IKVPoint>& ACenterScreen) {
  return Make<TBoundScalerWithCenter>(PhysBound, ScreenBound, IsEqualAxes, ACenterPhys, ACenterScreen);
}

IPtr<IBoundScalerWithCenter> TPVFactory::CreateBoundScalerWithCenter(double PhysX1, double PhysY1, double PhysX2,
                                                                     double PhysY2, double ScreenX1, double ScreenY1,
                                                                     double ScreenX2, double ScreenY2, bool IsEqualAxes,
                                                                     const IPtr<IKVPoint>& ACenterPhys,
                                                                     const IPtr<IKVPoint>& ACenterScreen) {
  return Make<TBoundScalerWithCenter>(PhysX1, PhysY1, PhysX2, PhysY2, ScreenX1, ScreenY1, ScreenX2, ScreenY2,
                                      IsEqualAxes, ACenterPhys, ACenterScreen);
}

const IPtr<IPVFactory>& GlobalFactory() {
  // A local static is built once, on the first call, even when several threads arrive together.
  // The returned reference adds no count of its own. Statics are destroyed in reverse order of
  // construction, so a static built before this one that needs the factory in its destructor must
  // hold its own copy of the pointer.
  static const IPtr<IPVFactory> factory = Make<TPVFactory>();
  return factory;
}

}  // namespace painters
