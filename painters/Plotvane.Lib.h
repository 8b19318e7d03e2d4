// The public interfaces of the plotting library Plotvane: what its callers (the settlement painter library)
// include to talk to it. They reach the library only through these interfaces and its two exports.
#pragma once

#include <QBrush>
#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include "Common.Collections.h"
#include "Common.Geometry.Light.h"
#include "Common.Geometry.Utils.h"
#include "Common.Geometry.h"
#include "Common.Painter.h"
#include "Unit_CommonExceptions.h"

namespace painters {

using common::IInterface;
using common::IPtr;
using common::TGUID;

// Raster operation of a pen, in the order of the canvas library's enumeration (pmCopy = 4).
enum TPenMode : int32_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

// Dash style of a pen (psSolid = 0).
enum TPenStyle : int32_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};

// Fill style of a colour brush: solid, hollow, then the hatches.
enum TBrushStyle : int32_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// Which field of a brush is in force.
enum TBrushType : int32_t { btNone, btColor, btBitmap, btHandle };

// The library's integer list, as the factory hands it out.
struct IPVIntegerList : virtual common::IInterfacedList<int32_t> {
  static constexpr TGUID IID = common::guid("{13EC53BF-A800-5154-8D67-BCCF9DF0AD67}");
};

// Colours are 32-bit: red in the lowest byte, then green, blue and an alpha byte on top. A canvas receives
// them with the top byte cleared.
struct IPVPen : virtual IInterface {
  static constexpr TGUID IID = common::guid("{D0E9F86C-F939-50E1-936B-A4CD063C99B9}");
  virtual uint32_t GetColor() = 0;
  virtual void SetColor(uint32_t Value) = 0;
  virtual TPenMode GetMode() = 0;
  virtual void SetMode(TPenMode Value) = 0;
  virtual TPenStyle GetStyle() = 0;
  virtual void SetStyle(TPenStyle Value) = 0;
  virtual int32_t GetWidth() = 0;
  virtual void SetWidth(int32_t Value) = 0;
  // A new pen with the same values and no observers.
  virtual IPtr<IPVPen> Clone() = 0;
};

// A fill: a colour with a hatch style, a pattern image, or a ready-made Qt brush, as BrushType says.
// The image and the Qt brush stay the caller's (shared, as Qt shares them); the image is compared by
// its cacheKey(), the brush with ==.
struct IPVBrush : virtual IInterface {
  static constexpr TGUID IID = common::guid("{84CD3651-D765-5129-AEBD-B2279C982917}");
  virtual TBrushType GetBrushType() = 0;
  virtual void SetBrushType(TBrushType Value) = 0;
  virtual uint32_t GetColor() = 0;
  // A different colour or style makes the brush a colour brush.
  virtual void SetColor(uint32_t Value) = 0;
  virtual TBrushStyle GetStyle() = 0;
  virtual void SetStyle(TBrushStyle Value) = 0;
  virtual QImage GetBitmap() = 0;
  // A different image makes the brush a bitmap brush.
  virtual void SetBitmap(const QImage& Value) = 0;
  virtual QBrush GetHandle() = 0;
  // A different Qt brush makes the brush a handle brush.
  virtual void SetHandle(const QBrush& Value) = 0;
  virtual IPtr<IPVBrush> Clone() = 0;
};

// A text face: the name is kept as given (compared case-sensitively); the system's font matching picks
// the face that draws it.
struct IPVFont : virtual IInterface {
  static constexpr TGUID IID = common::guid("{13AFC7C5-FF1C-5384-A80B-944EB4783BF8}");
  virtual uint32_t GetColor() = 0;
  virtual void SetColor(uint32_t Value) = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& Value) = 0;
  // Points.
  virtual int32_t GetSize() = 0;
  virtual void SetSize(int32_t Value) = 0;
  virtual bool GetIsBold() = 0;
  virtual void SetIsBold(bool Value) = 0;
  virtual bool GetIsItalic() = 0;
  virtual void SetIsItalic(bool Value) = 0;
  virtual IPtr<IPVFont> Clone() = 0;
};

// Maps model coordinates ("Phys") to pixel coordinates ("Screen", as doubles) and back, each axis on its own.
struct IScaler : virtual IInterface {
  static constexpr TGUID IID = common::guid("{10390F97-6157-5351-B8F5-37393B562EAA}");
  virtual double PhysToScreenX(double PhysX) = 0;
  virtual double PhysToScreenY(double PhysY) = 0;
  virtual double ScreenToPhysX(double ScreenX) = 0;
  virtual double ScreenToPhysY(double ScreenY) = 0;
  // Signed lengths: the map of the value minus the map of 0.
  virtual double PhysToScreenDX(double PhysDX) = 0;
  virtual double PhysToScreenDY(double PhysDY) = 0;
  virtual double ScreenToPhysDX(double ScreenDX) = 0;
  virtual double ScreenToPhysDY(double ScreenDY) = 0;
  // The model coordinate of this scaler on the pixel where Scaler puts PhysX (PhysY, a length).
  virtual double PhysXBy(const IPtr<IScaler>& Scaler, double PhysX) = 0;
  virtual double PhysYBy(const IPtr<IScaler>& Scaler, double PhysY) = 0;
  virtual double PhysDXBy(const IPtr<IScaler>& Scaler, double PhysDX) = 0;
  virtual double PhysDYBy(const IPtr<IScaler>& Scaler, double PhysDY) = 0;
};

// The affine rule: screen = (phys - PhysBasePoint) * PhysToScreenCoefs + ScreenBasePoint, and back with
// ScreenToPhysCoefs. The points returned are the scaler's own: writing them changes the mapping at once.
struct ICustomScaler : virtual IScaler {
  static constexpr TGUID IID = common::guid("{9E29FBCC-DCCB-572B-8E9A-9C133BDF9506}");
  virtual IPtr<common::IKVPoint> GetPhysBasePoint() = 0;
  virtual IPtr<common::IKVPoint> GetScreenBasePoint() = 0;
  virtual IPtr<common::IKVPoint> GetPhysToScreenCoefs() = 0;
  virtual IPtr<common::IKVPoint> GetScreenToPhysCoefs() = 0;
};

// A scaler that maps a model bound rectangle onto a screen bound rectangle, optionally with one scale for
// both axes. Every write of a bound, and every change of the equal-axes settings, recomputes the mapping.
struct IBoundScaler : virtual ICustomScaler {
  static constexpr TGUID IID = common::guid("{010A4DA3-F961-5521-BEA0-07BA5BE0E206}");
  virtual double GetPhysX1() = 0;
  virtual void SetPhysX1(double Value) = 0;
  virtual double GetPhysY1() = 0;
  virtual void SetPhysY1(double Value) = 0;
  virtual double GetPhysX2() = 0;
  virtual void SetPhysX2(double Value) = 0;
  virtual double GetPhysY2() = 0;
  virtual void SetPhysY2(double Value) = 0;
  // The model coordinates of the screen bound's corners: with equal axes, the model rectangle really shown.
  virtual double GetUPhysX1() = 0;
  virtual double GetUPhysY1() = 0;
  virtual double GetUPhysX2() = 0;
  virtual double GetUPhysY2() = 0;
  virtual double GetScreenX1() = 0;
  virtual void SetScreenX1(double Value) = 0;
  virtual double GetScreenY1() = 0;
  virtual void SetScreenY1(double Value) = 0;
  virtual double GetScreenX2() = 0;
  virtual void SetScreenX2(double Value) = 0;
  virtual double GetScreenY2() = 0;
  virtual void SetScreenY2(double Value) = 0;
  virtual bool GetIsEqualAxes() = 0;
  virtual void SetIsEqualAxes(bool Value) = 0;
  virtual common::TEqualAxesAdjustMethod GetEqualAxesAdjustMethod() = 0;
  virtual void SetEqualAxesAdjustMethod(common::TEqualAxesAdjustMethod Value) = 0;
  virtual common::THAlign GetHAlign() = 0;
  virtual void SetHAlign(common::THAlign Value) = 0;
  virtual common::TVAlign GetVAlign() = 0;
  virtual void SetVAlign(common::TVAlign Value) = 0;
  virtual void SetPhysBound(double X1, double Y1, double X2, double Y2) = 0;
  virtual void SetScreenBound(double X1, double Y1, double X2, double Y2) = 0;
  // Zoom about a screen point: the visible model window is multiplied by the coefficient (below 1 zooms in).
  virtual void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoefX, double ScaleCoefY) = 0;
  virtual void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) = 0;
  // Pan: the picture moves by (-ScreenDX, -ScreenDY).
  virtual void TranslateByScreen(double ScreenDX, double ScreenDY) = 0;
};

// A bound scaler that also puts a model centre point on a screen centre point. A write keeps the given
// point object itself and recomputes the mapping.
struct IBoundScalerWithCenter : virtual IBoundScaler {
  static constexpr TGUID IID = common::guid("{89DFCBD1-7994-58CE-97B8-2C28AFB0718C}");
  virtual IPtr<common::IKVPoint> GetCenterPhys() = 0;
  virtual void SetCenterPhys(const IPtr<common::IKVPoint>& Value) = 0;
  virtual IPtr<common::IKVPoint> GetCenterScreen() = 0;
  virtual void SetCenterScreen(const IPtr<common::IKVPoint>& Value) = 0;
};

// Makes every object a caller needs to talk to the painter. Each call returns a new object; geometry
// objects have no change notifier.
struct IPVFactory : virtual IInterface {
  static constexpr TGUID IID = common::guid("{4BAE59F4-C651-59A7-9FD7-1FEC45B1B28C}");
  virtual IPtr<IPVIntegerList> CreateIntegerList() = 0;
  // Both coordinates NaN.
  virtual IPtr<common::IKVPoint> CreatePoint() = 0;
  virtual IPtr<common::IKVPoint> CreatePoint(double X, double Y) = 0;
  // All four coordinates NaN.
  virtual IPtr<common::IKVLine> CreateLine() = 0;
  // Holds copies of the two points: later moves of them do not move the segment.
  virtual IPtr<common::IKVLine> CreateLine(const IPtr<common::IKVPoint>& Point1,
                                           const IPtr<common::IKVPoint>& Point2) = 0;
  virtual IPtr<common::IKVLine> CreateLine(double X1, double Y1, double X2, double Y2) = 0;
  virtual IPtr<common::IKVRectangle> CreateRectangle() = 0;
  virtual IPtr<common::IKVRectangle> CreateRectangle(const IPtr<common::IKVPoint>& Point1,
                                                     const IPtr<common::IKVPoint>& Point2) = 0;
  virtual IPtr<common::IKVRectangle> CreateRectangle(double X1, double Y1, double X2, double Y2) = 0;
  virtual IPtr<common::IKVPointList> CreatePointList() = 0;
  virtual IPtr<common::IKVPointHelper> CreatePointHelper() = 0;
  virtual IPtr<common::IKVLineList> CreateLineList() = 0;
  // Black, pmCopy, psSolid, width 1.
  virtual IPtr<IPVPen> CreatePen() = 0;
  virtual IPtr<IPVPen> CreatePen(uint32_t Color, TPenMode Mode, TPenStyle Style, int32_t Width) = 0;
  // A hollow brush that keeps white and bsSolid in its fields.
  virtual IPtr<IPVBrush> CreateBrushNone() = 0;
  virtual IPtr<IPVBrush> CreateBrushColor(uint32_t Color, TBrushStyle Style) = 0;
  virtual IPtr<IPVBrush> CreateBrushBitmap(const QImage& Bitmap) = 0;
  // White solid colour brush.
  virtual IPtr<IPVBrush> CreateBrush() = 0;
  virtual IPtr<IPVBrush> CreateBrush(TBrushType BrushType, uint32_t Color, TBrushStyle Style, const QImage& Bitmap,
                                     const QBrush& Handle) = 0;
  // Black 8-point "Arial".
  virtual IPtr<IPVFont> CreateFont() = 0;
  virtual IPtr<IPVFont> CreateFont(uint32_t Color, const std::string& Name, int32_t Size, bool IsBold,
                                   bool IsItalic) = 0;
  // Model coordinates are pixels: both bounds are the given rectangle, without equal axes.
  virtual IPtr<IBoundScaler> CreateScreenScaler(double ViewPortX1, double ViewPortY1, double ViewPortX2,
                                                double ViewPortY2) = 0;
  virtual IPtr<IBoundScaler> CreateBoundScaler() = 0;
  // Keeps copies of both rectangles.
  virtual IPtr<IBoundScaler> CreateBoundScaler(const IPtr<common::IKVRectangle>& PhysBound,
                                               const IPtr<common::IKVRectangle>& ScreenBound, bool IsEqualAxes) = 0;
  virtual IPtr<IBoundScaler> CreateBoundScaler(double PhysX1, double PhysY1, double PhysX2, double PhysY2,
                                               double ScreenX1, double ScreenY1, double ScreenX2, double ScreenY2,
                                               bool IsEqualAxes) = 0;
  virtual IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter() = 0;
  virtual IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter(const IPtr<common::IKVRectangle>& PhysBound,
                                                                   const IPtr<common::IKVRectangle>& ScreenBound,
                                                                   bool IsEqualAxes,
                                                                   const IPtr<common::IKVPoint>& ACenterPhys,
                                                                   const IPtr<common::IKVPoint>& ACenterScreen) = 0;
  virtual IPtr<IBoundScalerWithCenter> CreateBoundScalerWithCenter(double PhysX1, double PhysY1, double PhysX2,
                                                                   double PhysY2, double ScreenX1, double ScreenY1,
                                                                   double ScreenX2, double ScreenY2, bool IsEqualAxes,
                                                                   const IPtr<common::IKVPoint>& ACenterPhys,
                                                                   const IPtr<common::IKVPoint>& ACenterScreen) = 0;
};

// A failed picture file operation; the text names the file or the folder.
class EInOutError : public common::Exception {
 public:
  using Exception::Exception;
};

// The window a painter draws on (not owned). Null is the screen: a surface of the painter's own, shown
// nowhere. WndBuffer stands for an off-screen buffer without window and is only compared, never used.
using HWND = common::IPaintWindow*;
inline HWND const WndBuffer = reinterpret_cast<HWND>(intptr_t(-1));
// A drawing surface: the image a painter draws on.
using HDC = QImage*;

// Text placement flags of DrawTextRect (the numbers the drawing code passes).
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_NOCLIP = 0x100;

// The Qt alignment and text flags of DT_* flags (DT_NOCLIP is the caller's to honour).
inline int DrawTextFlagsToQt(uint32_t Flags) {
  int result = (Flags & DT_CENTER) ? Qt::AlignHCenter : (Flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  result |= (Flags & DT_VCENTER) ? Qt::AlignVCenter : (Flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  if (Flags & DT_SINGLELINE) result |= Qt::TextSingleLine;
  else if (Flags & DT_WORDBREAK) result |= Qt::TextWordWrap;
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Epures: diagrams of a value (X) against depth or level (Y), drawn over a canvas painter.

// The quantity an epure shows: caption, unit name and the factor from stored to shown values (NaN: none).
struct IEpureValueType : virtual IInterface {
  static constexpr TGUID IID = common::guid("{CAB23E17-6E6C-5509-A869-73D897ECC534}");
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& Value) = 0;
  virtual std::string GetMUName() = 0;
  virtual void SetMUName(const std::string& Value) = 0;
  virtual double GetCoef() = 0;
  virtual void SetCoef(double Value) = 0;
};

struct IEpureValueTypeList : virtual common::IInterfacedList<IEpureValueType> {
  static constexpr TGUID IID = common::guid("{327A0064-2AE2-5C66-AB68-551F2719E14E}");
};

// How one epure looks. The pens and the index list are held by reference: changing them changes the epure.
struct IEpureDataViewSettings : virtual IInterface {
  static constexpr TGUID IID = common::guid("{CC958D0E-5FFD-5614-9073-567052311675}");
  virtual IPtr<IPVPen> GetMainPen() = 0;
  virtual void SetMainPen(const IPtr<IPVPen>& Value) = 0;
  // None: a copy of the main pen with width 1 draws the auxiliary lines.
  virtual IPtr<IPVPen> GetAuxPen() = 0;
  virtual void SetAuxPen(const IPtr<IPVPen>& Value) = 0;
  virtual int32_t GetCaptionDigits() = 0;
  virtual void SetCaptionDigits(int32_t Value) = 0;
  virtual bool GetIsAddMUToCaption() = 0;
  virtual void SetIsAddMUToCaption(bool Value) = 0;
  virtual bool GetIsDrawInnerAuxLines() = 0;
  virtual void SetIsDrawInnerAuxLines(bool Value) = 0;
  virtual bool GetIsDrawInnerXAuxLines() = 0;
  virtual void SetIsDrawInnerXAuxLines(bool Value) = 0;
  virtual bool GetIsDrawInnerYAuxLines() = 0;
  virtual void SetIsDrawInnerYAuxLines(bool Value) = 0;
  virtual bool GetIsDrawOuterXAuxLines() = 0;
  virtual void SetIsDrawOuterXAuxLines(bool Value) = 0;
  virtual bool GetIsDrawOuterYAuxLines() = 0;
  virtual void SetIsDrawOuterYAuxLines(bool Value) = 0;
  // Indices of the points that always get a value caption.
  virtual IPtr<IPVIntegerList> GetChosenPointIndices() = 0;
};

// Supplies the current lines of an epure: the callback creates the output list and fills it; Param is the
// pointer given at registration. The result is not used. Every module is built by one compiler and
// run-time, so a std::function may cross from the settlement painter into this library.
using TCalcEpureDataFunc = std::function<bool(IPtr<common::IKVLineList>& Lines, void* Param)>;

// One epure: its lines come from the callback on demand (model units, X = value, Y = depth or level).
struct IEpureData : virtual IInterface {
  static constexpr TGUID IID = common::guid("{5DFAFDEF-8F88-5C37-BEDB-D09DB70BC8F4}");
  virtual IPtr<IEpureValueType> GetValueType() = 0;
  virtual void SetValueType(const IPtr<IEpureValueType>& Value) = 0;
  virtual std::string GetTitle() = 0;
  virtual void SetTitle(const std::string& Value) = 0;
  virtual IPtr<IEpureDataViewSettings> GetViewSettings() = 0;
  // Fetches the lines first when they were marked changed; raises "Argument out of range" for a bad index.
  virtual IPtr<common::IKVLine> GetLine(int32_t Index) = 0;
  // The number of lines of the latest fetch; fetches nothing.
  virtual int32_t GetLineCount() = 0;
  virtual TCalcEpureDataFunc GetCalcEpureDataFunc() = 0;
  virtual void SetCalcEpureDataFunc(const TCalcEpureDataFunc& Value) = 0;
  virtual void* GetCalcEpureDataParam() = 0;
  virtual void SetCalcEpureDataParam(void* Value) = 0;
  // Fetches the lines through the callback (kept as they are without one) and clears the changed mark.
  virtual void Refresh() = 0;
  // Marks the lines for fetching again.
  virtual void Changed() = 0;
};

struct IEpureDataList : virtual common::IInterfacedList<IEpureData> {
  static constexpr TGUID IID = common::guid("{A0F6CA41-50A9-5ACE-AA54-3B0943BE68AB}");
};

// The value types and epures of one epure painter, with a visibility flag per epure and a limit rectangle
// per value type. Every index outside its list raises "Argument out of range".
struct IEpureDataCollection : virtual IInterface {
  static constexpr TGUID IID = common::guid("{CE1878A6-E774-5FF7-9E0E-0B2FD5976F79}");
  virtual IPtr<IEpureValueType> GetValueType(int32_t Index) = 0;
  virtual int32_t GetValueTypeCount() = 0;
  virtual IPtr<IEpureData> GetData(int32_t Index) = 0;
  virtual int32_t GetDataCount() = 0;
  virtual bool GetVisible(int32_t Index) = 0;
  virtual void SetVisible(int32_t Index, bool Value) = 0;
  // Null until set. Its coordinates that are numbers fix the bounds of the value type's scaler.
  virtual IPtr<common::IKVRectangle> GetLimitRect(int32_t Index) = 0;
  virtual void SetLimitRect(int32_t Index, const IPtr<common::IKVRectangle>& Value) = 0;
  virtual int32_t AddValueType(const std::string& Caption, const std::string& MUName, double Coef) = 0;
  virtual void DeleteValueType(int32_t Index) = 0;
  // A new epure starts invisible.
  virtual int32_t AddData(int32_t ValueTypeIndex, const std::string& Title, const TCalcEpureDataFunc& CalcEpureDataFunc,
                          void* CalcEpureDataParam) = 0;
  virtual void DeleteData(int32_t Index) = 0;
  // Marks every epure for fetching again.
  virtual void Changed() = 0;
};

// How the epures are laid out and whether the legend shows. A ratio below 1 widens the range on its side.
struct IEpurePainterSettings : virtual IInterface {
  static constexpr TGUID IID = common::guid("{3372686B-2F41-54B9-8B46-43045E482487}");
  virtual common::TElementPosition GetLegendPosition() = 0;
  virtual void SetLegendPosition(common::TElementPosition Value) = 0;
  virtual bool GetIsShowLegend() = 0;
  virtual void SetIsShowLegend(bool Value) = 0;
  virtual double GetX1Ratio() = 0;
  virtual void SetX1Ratio(double Value) = 0;
  virtual double GetY1Ratio() = 0;
  virtual void SetY1Ratio(double Value) = 0;
  virtual double GetX2Ratio() = 0;
  virtual void SetX2Ratio(double Value) = 0;
  virtual double GetY2Ratio() = 0;
  virtual void SetY2Ratio(double Value) = 0;
  virtual bool GetIsIncludeXZero() = 0;
  virtual void SetIsIncludeXZero(bool Value) = 0;
  virtual bool GetIsIncludeYZero() = 0;
  virtual void SetIsIncludeYZero(bool Value) = 0;
  // Pixels at the drawing's right edge that the epures, their captions and the legend's lines keep free (a
  // ruler's labels stand there).
  virtual int32_t GetRightReserve() = 0;
  virtual void SetRightReserve(int32_t Value) = 0;
};

// The epure painter of a canvas painter: registers value types and epures, and draws a chosen set of them
// with captions, auxiliary lines, a zero line and a legend.
struct IEpurePainter : virtual IInterface {
  static constexpr TGUID IID = common::guid("{8F52A2EA-2A15-5FD1-999D-5DE314FFB90A}");
  // The pixel where value 0 and Y 0 of every value type lie.
  virtual IPtr<common::IKVPoint> GetEpurePointScreen() = 0;
  virtual void SetEpurePointScreen(const IPtr<common::IKVPoint>& Value) = 0;
  virtual IPtr<IEpurePainterSettings> GetSettings() = 0;
  virtual IPtr<common::IKVRectangle> GetLimitRect(int32_t Index) = 0;
  virtual void SetLimitRect(int32_t Index, const IPtr<common::IKVRectangle>& Value) = 0;
  virtual IPtr<IEpureData> GetData(int32_t Index) = 0;
  virtual int32_t AddValueType(const std::string& Caption, const std::string& MUName, double Coef) = 0;
  virtual void DeleteValueType(int32_t Index) = 0;
  virtual int32_t AddData(int32_t ValueTypeIndex, const std::string& Title, const TCalcEpureDataFunc& CalcEpureDataFunc,
                          void* CalcEpureDataParam) = 0;
  virtual void DeleteData(int32_t Index) = 0;
  // Draws exactly the epures listed (Count data indices); with Count 0 nothing happens at all.
  virtual void DrawEpures(const int32_t* Indices, int32_t Count) = 0;
  // Screen boxes (pixels) of texts already drawn, which the value captions keep off where they can.
  virtual void ClearTakenBoxes() = 0;
  virtual void AddTakenBox(double Left, double Top, double Right, double Bottom) = 0;
  // The pixels from the viewport's top that a legend at the top takes for these data indices, every entry
  // written whole at the viewport's width; 0 when the legend is hidden or there is nothing to measure with.
  virtual int32_t GetLegendHeight(const int32_t* Indices, int32_t Count) = 0;
  // Called by DrawEpures after the epures' lines and before their captions (texts that must stand over the
  // lines but under the values); empty for none.
  virtual void SetBeforeCaptions(const std::function<void()>& Hook) = 0;
};

// Viewport, buffer, drawing surfaces, model rectangle and scaler of a canvas painter.
struct ICustomPainter : virtual IInterface {
  static constexpr TGUID IID = common::guid("{7F81CBE0-A46F-53AD-BE8D-F9E3588BF043}");
  // The image every primitive draws on; null before a viewport exists.
  virtual HDC GetDrawDC() = 0;
  // The drawing image while the window is WndBuffer, else null.
  virtual HDC GetBufferDC() = 0;
  virtual HWND GetViewportWnd() = 0;
  // Stores a non-null window and updates the scaler's screen bound; rebuilds nothing.
  virtual void SetViewportWnd(HWND Value) = 0;
  virtual int32_t GetViewportX1() = 0;
  virtual int32_t GetViewportY1() = 0;
  virtual int32_t GetViewportX2() = 0;
  virtual int32_t GetViewportY2() = 0;
  virtual double GetRealX1() = 0;
  virtual double GetRealY1() = 0;
  virtual double GetRealX2() = 0;
  virtual double GetRealY2() = 0;
  // The model coordinates of the viewport's edges.
  virtual double GetURealX1() = 0;
  virtual double GetURealY1() = 0;
  virtual double GetURealX2() = 0;
  virtual double GetURealY2() = 0;
  virtual bool GetIsBuffered() = 0;
  virtual void SetIsBuffered(bool Value) = 0;
  virtual IPtr<IBoundScaler> GetScaler() = 0;
  // Replaces the scaler as it is: no bounds are pushed into it.
  virtual void SetScaler(const IPtr<IBoundScaler>& Value) = 0;
  virtual void SetViewport(HWND Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  // Any NaN removes the screen rectangle (the scaler keeps its screen bound).
  virtual void SetScreenRect(double X1, double Y1, double X2, double Y2) = 0;
  virtual void SetRealRect(double X1, double Y1, double X2, double Y2) = 0;
};

// The canvas painter: pens, brushes, fonts, paint cycles, picture output, text measures and the drawing
// primitives, all in model coordinates unless stated.
struct IPainter : virtual ICustomPainter {
  static constexpr TGUID IID = common::guid("{123630A8-92FB-502C-B06E-9AF9736A855D}");
  virtual IPtr<IPVPen> GetPen() = 0;
  virtual void SetPen(const IPtr<IPVPen>& Value) = 0;
  virtual IPtr<IPVBrush> GetBrush() = 0;
  virtual void SetBrush(const IPtr<IPVBrush>& Value) = 0;
  virtual IPtr<IPVFont> GetFont() = 0;
  virtual void SetFont(const IPtr<IPVFont>& Value) = 0;
  virtual uint32_t GetBkColor() = 0;
  virtual void SetBkColor(uint32_t Value) = 0;
  virtual IPtr<IEpurePainter> GetEpurePainter() = 0;
  virtual void BeginPaint() = 0;
  virtual void EndPaint() = 0;
  virtual void Flush() = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;
  virtual void CopyToClipboard() = 0;
  virtual double GetTextWidth(const std::string& Text) = 0;
  virtual double GetTextHeight(const std::string& Text) = 0;
  virtual int32_t BeginPaintBlock() = 0;
  virtual void EndPaintBlock() = 0;
  virtual void PaintBlock(int32_t Index, double X, double Y, double Z, double Scale) = 0;
  virtual void DeleteBlock(int32_t Index) = 0;
  virtual void DrawPoint(double X, double Y) = 0;
  virtual void DrawLine(double X1, double Y1, double X2, double Y2) = 0;
  virtual void DrawLine(const IPtr<common::IKVPoint>& Point1, const IPtr<common::IKVPoint>& Point2) = 0;
  virtual void DrawPolyline(const IPtr<common::IKVPointList>& PointList) = 0;
  virtual void DrawRectangle(double X1, double Y1, double X2, double Y2) = 0;
  virtual void DrawTransparentRectangle(double X1, double Y1, double X2, double Y2, uint32_t TransparentColor) = 0;
  virtual void DrawAlphaBlendRectangle(double X1, double Y1, double X2, double Y2, uint8_t Opacity) = 0;
  virtual void DrawPolygon(const IPtr<common::IKVPointList>& PointList) = 0;
  virtual void DrawEllipse(double X1, double Y1, double X2, double Y2) = 0;
  virtual void DrawTextOut(double X, double Y, const std::string& Text) = 0;
  virtual void DrawTextRect(double X1, double Y1, double X2, double Y2, const std::string& Text, uint32_t Flags) = 0;
  virtual void DrawTextAtLeftBottom(double X, double Y, const std::string& Text) = 0;
  virtual void DrawVectorText(double X1, double Y1, double X2, double Y2, double TextHeight, const std::string& Text,
                              const std::string& FontName) = 0;
  virtual void DrawArrow(double X1, double Y1, double X2, double Y2, double ArrowAngle, double ArrowEndLen) = 0;
  virtual void DrawArrow(const IPtr<common::IKVPoint>& Point1, const IPtr<common::IKVPoint>& Point2, double ArrowAngle,
                         double ArrowEndLen) = 0;
  virtual void DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2,
                                    double ArrowStepMin, double ArrowStepMax, double ArrowAngle, double ArrowEndLen,
                                    double AllArrowAngle, uint32_t ColorPos, uint32_t ColorNeg,
                                    const IPtr<IScaler>& ValueScaler, bool IsDrawLine) = 0;
  virtual void DrawArrowLinearEpure(double X1, double Y1, double X2, double Y2, double V1, double V2,
                                    double ArrowStepMin, double ArrowStepMax, double ArrowAngle, double ArrowEndLen,
                                    uint32_t ColorPos, uint32_t ColorNeg, const IPtr<IScaler>& ValueScaler,
                                    bool IsDrawLine) = 0;
  virtual void DrawSizeLine(double X1, double Y1, double X2, double Y2, double Distance, double ArrowAngle,
                            double ArrowEndLen, int32_t ScreenTextOffset, int32_t ScreenArrowOffset, bool IsHorizontal,
                            bool IsPositive, bool IsDrawLines, const std::string& Text) = 0;
  virtual void DrawCross(double X, double Y, int32_t InnerSize, int32_t OuterSize) = 0;
  virtual void DrawCross(double X, double Y, int32_t OuterSize) = 0;
  // Colours: 32-bit values as above, one per vertex (the first of each triangle or line is used).
  virtual void DrawTriangles(const common::TLPoint* Points, const uint32_t* Colors, int32_t TriangleCount) = 0;
  virtual void DrawLines(const common::TLPoint* Points, const uint32_t* Colors, int32_t LineCount) = 0;
  virtual void DrawBitmap(const uint32_t* Colors, double X1, double Y1, double X2, double Y2, int32_t Width,
                          int32_t Height) = 0;
  virtual void DrawBitmapWithID(uint32_t ID, const uint32_t* Colors, double X1, double Y1, double X2, double Y2,
                                int32_t Width, int32_t Height) = 0;
  virtual void DrawPicture(const IPtr<IInterface>& PictureAccess, double X1, double Y1, double X2, double Y2) = 0;
};

// The library's exports, looked up by name. Each returns a new object carrying one reference for the
// caller, who takes it over with IPtr::Adopt.
using TCreateFactoryProc = IPVFactory* (*)();
inline constexpr const char* CreateFactoryProcName = "CreateFactory";
using TCreatePainterProc = IPainter* (*)();
inline constexpr const char* CreatePainterProcName = "CreatePainter";

}  // namespace painters
