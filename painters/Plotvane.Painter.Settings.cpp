/*
 * Holds the look of lines, fills and texts as plain values and reports real changes. The setters
 * go through store, which tells whether the value differed, and only then call NotifyObservers. In
 * a brush, setting a colour, style, image or Qt brush also selects the matching brush type, so the
 * last changed value decides how it fills. Clone makes a new object from the current values.
 */
#include "Plotvane.Painter.Settings.h"

namespace painters {

using namespace common;

namespace {
// Every setter of the three objects: an equal value does nothing; True when a different one was stored.
template <class T>
bool store(T& Field, const T& Value) {
  // Leaving early here spares observers a call, and in the brush setters it also leaves the brush
  // type as it was.
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TPVPen

TPVPen::TPVPen(uint32_t AColor, TPenMode AMode, TPenStyle AStyle, int32_t AWidth)
    : FColor(AColor), FMode(AMode), FStyle(AStyle), FWidth(AWidth) {}

IPtr<IPVPen> TPVPen::CreateEmpty() { return Make<TPVPen>(0u, pmCopy, psSolid, 1); }

void TPVPen::SetColor(uint32_t Value) {
  if (store(FColor, Value)) NotifyObservers();
}

void TPVPen::SetMode(TPenMode Value) {
  if (store(FMode, Value)) NotifyObservers();
}

void TPVPen::SetStyle(TPenStyle Value) {
  if (store(FStyle, Value)) NotifyObservers();
}

void TPVPen::SetWidth(int32_t Value) {
  if (store(FWidth, Value)) NotifyObservers();
}

IPtr<IPVPen> TPVPen::Clone() { return Make<TPVPen>(FColor, FMode, FStyle, FWidth); }

// ---------------------------------------------------------------------------------------------------------------
// TPVBrush

TPVBrush::TPVBrush(TBrushType ABrushType, uint32_t AColor, TBrushStyle AStyle, const QImage& ABitmap,
                   const QBrush& AHandle)
    : FBrushType(ABrushType), FColor(AColor), FStyle(AStyle), FBitmap(ABitmap), FHandle(AHandle) {}

TPVBrush::TPVBrush(uint32_t AColor, TBrushStyle AStyle) : TPVBrush(btColor, AColor, AStyle, QImage(), QBrush()) {}

TPVBrush::TPVBrush(const QImage& ABitmap) : TPVBrush(btBitmap, 0, bsSolid, ABitmap, QBrush()) {}

TPVBrush::TPVBrush(const QBrush& AHandle) : TPVBrush(btHandle, 0, bsSolid, QImage(), AHandle) {}

IPtr<IPVBrush> TPVBrush::CreateNone() { return Make<TPVBrush>(btNone, 0u, bsSolid, QImage(), QBrush()); }

IPtr<IPVBrush> TPVBrush::CreateEmpty() { return Make<TPVBrush>(0xFFFFFFu, bsSolid); }

void TPVBrush::SetBrushType(TBrushType Value) {
  // The one brush setter that picks the type directly; colour, style, image and Qt brush stay
  // stored, so switching back brings them into use again.
  if (store(FBrushType, Value)) NotifyObservers();
}

void TPVBrush::SetColor(uint32_t Value) {
  if (!store(FColor, Value)) return;
  // The type is set before observers are told, so they see colour and type together. A brush built
  // from an image has colour 0, so SetColor(0) returns above and it stays btBitmap.
  FBrushType = btColor;
  NotifyObservers();
}

void TPVBrush::SetStyle(TBrushStyle Value) {
  if (!store(FStyle, Value)) return;
  FBrushType = btColor;
  NotifyObservers();
}

void TPVBrush::SetBitmap(const QImage& Value) {
  // Two images are the same bitmap when Qt shares one pixel buffer between them.
  if (FBitmap.cacheKey() == Value.cacheKey()) return;
  FBitmap = Value;
  FBrushType = btBitmap;
  NotifyObservers();
}

void TPVBrush::SetHandle(const QBrush& Value) {
  if (!store(FHandle, Value)) return;
  FBrushType = btHandle;
  NotifyObservers();
}

// The constructor with all five values is used, so those the current type does not use are carried
// over too. Observers are not passed on.
IPtr<IPVBrush> TPVBrush::Clone() { return Make<TPVBrush>(FBrushType, FColor, FStyle, FBitmap, FHandle); }

// ---------------------------------------------------------------------------------------------------------------
// TPVFont

TPVFont::TPVFont(uint32_t AColor, const std::string& AName, int32_t ASize, bool AIsBold, bool AIsItalic)
    : FColor(AColor), FName(AName), FSize(ASize), FIsBold(AIsBold), FIsItalic(AIsItalic) {}

IPtr<IPVFont> TPVFont::CreateEmpty() { return Make<TPVFont>(0u, "Arial", 8, false, false); }

void TPVFont::SetColor(uint32_t Value) {
  if (store(FColor, Value)) NotifyObservers();
}

void TPVFont::SetName(const std::string& Value) {
  if (store(FName, Value)) NotifyObservers();
}

void TPVFont::SetSize(int32_t Value) {
  if (store(FSize, Value)) NotifyObservers();
}

void TPVFont::SetIsBold(bool Value) {
  if (store(FIsBold, Value)) NotifyObservers();
}

void TPVFont::SetIsItalic(bool Value) {
  if (store(FIsItalic, Value)) NotifyObservers();
}

IPtr<IPVFont> TPVFont::Clone() { return Make<TPVFont>(FColor, FName, FSize, FIsBold, FIsItalic); }

}  // namespace painters
