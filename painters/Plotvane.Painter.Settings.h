// Pens, brushes and fonts: how lines, fills and texts look, independent of any canvas. Each tells its
// observers when a value really changes.
#pragma once

#include "Plotvane.Lib.h"
#include "Plotvane.Utils.h"

namespace painters {

class TPVPen : public TPVGraphicObject, public virtual IPVPen {
 public:
  TPVPen(uint32_t AColor, TPenMode AMode, TPenStyle AStyle, int32_t AWidth);
  // Black, pmCopy, psSolid, width 1.
  static IPtr<IPVPen> CreateEmpty();

  RV_INTERFACES(TPVGraphicObject, IPVPen)

  uint32_t GetColor() override { return FColor; }
  void SetColor(uint32_t Value) override;
  TPenMode GetMode() override { return FMode; }
  void SetMode(TPenMode Value) override;
  TPenStyle GetStyle() override { return FStyle; }
  void SetStyle(TPenStyle Value) override;
  int32_t GetWidth() override { return FWidth; }
  void SetWidth(int32_t Value) override;
  IPtr<IPVPen> Clone() override;

 private:
  uint32_t FColor;
  TPenMode FMode;
  TPenStyle FStyle;
  int32_t FWidth;
};

class TPVBrush : public TPVGraphicObject, public virtual IPVBrush {
 public:
  TPVBrush(TBrushType ABrushType, uint32_t AColor, TBrushStyle AStyle, const QImage& ABitmap, const QBrush& AHandle);
  // btColor without image or Qt brush.
  TPVBrush(uint32_t AColor, TBrushStyle AStyle);
  // btBitmap, colour 0, bsSolid.
  explicit TPVBrush(const QImage& ABitmap);
  // btHandle, colour 0, bsSolid.
  explicit TPVBrush(const QBrush& AHandle);
  // btNone with colour 0 and bsSolid.
  static IPtr<IPVBrush> CreateNone();
  // White solid colour brush.
  static IPtr<IPVBrush> CreateEmpty();

  RV_INTERFACES(TPVGraphicObject, IPVBrush)

  TBrushType GetBrushType() override { return FBrushType; }
  void SetBrushType(TBrushType Value) override;
  uint32_t GetColor() override { return FColor; }
  void SetColor(uint32_t Value) override;
  TBrushStyle GetStyle() override { return FStyle; }
  void SetStyle(TBrushStyle Value) override;
  QImage GetBitmap() override { return FBitmap; }
  void SetBitmap(const QImage& Value) override;
  QBrush GetHandle() override { return FHandle; }
  void SetHandle(const QBrush& Value) override;
  IPtr<IPVBrush> Clone() override;

 private:
  TBrushType FBrushType;
  uint32_t FColor;
  TBrushStyle FStyle;
  QImage FBitmap;
  QBrush FHandle;
};

class TPVFont : public TPVGraphicObject, public virtual IPVFont {
 public:
  TPVFont(uint32_t AColor, const std::string& AName, int32_t ASize, bool AIsBold, bool AIsItalic);
  // Black 8-point "Arial", neither bold nor italic.
  static IPtr<IPVFont> CreateEmpty();

  RV_INTERFACES(TPVGraphicObject, IPVFont)

  uint32_t GetColor() override { return FColor; }
  void SetColor(uint32_t Value) override;
  std::string GetName() override { return FName; }
  void SetName(const std::string& Value) override;
  int32_t GetSize() override { return FSize; }
  void SetSize(int32_t Value) override;
  bool GetIsBold() override { return FIsBold; }
  void SetIsBold(bool Value) override;
  bool GetIsItalic() override { return FIsItalic; }
  void SetIsItalic(bool Value) override;
  IPtr<IPVFont> Clone() override;

 private:
  uint32_t FColor;
  std::string FName;
  int32_t FSize;
  bool FIsBold;
  bool FIsItalic;
};

}  // namespace painters
