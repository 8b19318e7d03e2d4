// The base of the painters that draw through the plotting library's canvas painter: it binds the canvas
// painter, the factory and a pixel-to-pixel scaler, and forwards every IBasePainter operation to them.
#pragma once

#include "Common.Painter.h"
#include "Grunta.Lib.h"
#include "Plotvane.Lib.h"

namespace painters {

// The address of an export through the module's loader, or null: a missing or damaged library neither shows
// a message nor ends the process here; the painter that needed it raises ECEUnassignedInterface instead.
void* LoadPainterProc(const char* LibName, const char* ProcName);

// Calls an export that hands back a new object with one reference for the caller; empty when the library or
// the export is missing.
template <class I>
IPtr<I> BindExport(const char* LibName, const char* ProcName) {
  using TProc = I* (*)();
  auto proc = reinterpret_cast<TProc>(LoadPainterProc(LibName, ProcName));
  return proc ? IPtr<I>::Adopt(proc()) : IPtr<I>();
}

inline constexpr const char* PlotvaneLibName = "Plotvane.so";

// Puts a canvas painter's scaler back when it goes out of scope, also when the step raised.
class TScalerRestorer {
 public:
  explicit TScalerRestorer(const IPtr<IPainter>& APainter) : FPainter(APainter), FScaler(APainter->GetScaler()) {}
  ~TScalerRestorer() { FPainter->SetScaler(FScaler); }
  TScalerRestorer(const TScalerRestorer&) = delete;
  TScalerRestorer& operator=(const TScalerRestorer&) = delete;
  const IPtr<IBoundScaler>& Scaler() const { return FScaler; }

 private:
  IPtr<IPainter> FPainter;
  IPtr<IBoundScaler> FScaler;
};

// PaletteIndex wrapped cyclically into 0 .. Count - 1 (-1 gives the last); 0 for an empty palette.
int32_t NormalizePaletteIndex(int32_t PaletteIndex, int32_t Count);

// The hatch and background colours of a soil type's palette element at the wrapped index; black on white
// when the palette has none.
void SoilPaletteColors(const IPtr<grunta::ISoilPaletteElementCollection>& Palette, common::TSoilType SoilType,
                       int32_t PaletteIndex, common::TColor& ShColor, common::TColor& BkColor);

class TBasePainter : public common::TInterfacedObject, public virtual common::IBasePainter {
 public:
  RV_INTERFACES(TInterfacedObject, common::IBasePainter)
  ~TBasePainter() override;

  // Makes a painter and binds it (the second phase runs the descendant's InitPainter, which a constructor
  // cannot dispatch to). A failed binding raises ECEUnassignedInterface and frees the half-made object.
  template <class T, class... Args>
  static IPtr<T> Create(Args&&... args) {
    IPtr<T> painter = common::Make<T>(std::forward<Args>(args)...);
    TBasePainter* base = painter.get();
    base->InitPainter();
    base->AfterInit();
    return painter;
  }

  bool GetIsBuffered() override { return FPainter->GetIsBuffered(); }
  void SetIsBuffered(bool Value) override { FPainter->SetIsBuffered(Value); }
  common::IPaintWindow* GetViewportWnd() override { return FPainter->GetViewportWnd(); }
  void SetViewportWnd(common::IPaintWindow* Value) override { FPainter->SetViewportWnd(Value); }
  int32_t GetViewportX1() override { return FPainter->GetViewportX1(); }
  int32_t GetViewportY1() override { return FPainter->GetViewportY1(); }
  int32_t GetViewportX2() override { return FPainter->GetViewportX2(); }
  int32_t GetViewportY2() override { return FPainter->GetViewportY2(); }
  double GetRealX1() override { return FPainter->GetRealX1(); }
  double GetRealY1() override { return FPainter->GetRealY1(); }
  double GetRealX2() override { return FPainter->GetRealX2(); }
  double GetRealY2() override { return FPainter->GetRealY2(); }
  double GetURealX1() override { return ScreenToPhysX(GetViewportX1()); }
  double GetURealY1() override { return ScreenToPhysY(GetViewportY1()); }
  double GetURealX2() override { return ScreenToPhysX(GetViewportX2()); }
  double GetURealY2() override { return ScreenToPhysY(GetViewportY2()); }
  void SetRealRect(double X1, double Y1, double X2, double Y2) override { DoSetRealRect(X1, Y1, X2, Y2); }
  void SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void BeginPaint() override { DoBeginPaint(); }
  void EndPaint() override { DoEndPaint(); }
  void Flush() override { DoFlush(); }
  void SaveToFile(const std::string& FileName) override { FPainter->SaveToFile(FileName); }
  void CopyToClipboard() override { FPainter->CopyToClipboard(); }
  double PhysToScreenX(double PhysX) override { return FPainter->GetScaler()->PhysToScreenX(PhysX); }
  double PhysToScreenY(double PhysY) override { return FPainter->GetScaler()->PhysToScreenY(PhysY); }
  double ScreenToPhysX(double ScreenX) override { return FPainter->GetScaler()->ScreenToPhysX(ScreenX); }
  double ScreenToPhysY(double ScreenY) override { return FPainter->GetScaler()->ScreenToPhysY(ScreenY); }
  double PhysToScreenDX(double PhysDX) override { return FPainter->GetScaler()->PhysToScreenDX(PhysDX); }
  double PhysToScreenDY(double PhysDY) override { return FPainter->GetScaler()->PhysToScreenDY(PhysDY); }
  double ScreenToPhysDX(double ScreenDX) override { return FPainter->GetScaler()->ScreenToPhysDX(ScreenDX); }
  double ScreenToPhysDY(double ScreenDY) override { return FPainter->GetScaler()->ScreenToPhysDY(ScreenDY); }
  void ScaleByScreenPoint(double ScreenX, double ScreenY, double ScaleCoef) override {
    FPainter->GetScaler()->ScaleByScreenPoint(ScreenX, ScreenY, ScaleCoef);
  }
  void TranslateByScreen(double ScreenDX, double ScreenDY) override {
    FPainter->GetScaler()->TranslateByScreen(ScreenDX, ScreenDY);
  }

  const IPtr<IPainter>& Painter() const { return FPainter; }
  const IPtr<IPVFactory>& Factory() const { return FFactory; }
  const IPtr<IBoundScaler>& ScreenScaler() const { return FScreenScaler; }

 protected:
  TBasePainter() = default;

  virtual IPtr<IPainter> GetPainter() = 0;
  virtual IPtr<IPVFactory> GetFactory() = 0;
  virtual IPtr<IBoundScaler> CreateScreenScaler();
  // Binds the canvas painter, the factory and the screen scaler, in this order; the first missing one
  // raises ECEUnassignedInterface with its GUID.
  virtual void InitPainter();
  // The rest of a descendant's construction, after the binding.
  virtual void AfterInit() {}
  virtual void DoSetRealRect(double X1, double Y1, double X2, double Y2) { FPainter->SetRealRect(X1, Y1, X2, Y2); }
  virtual void DoBeginPaint() { FPainter->BeginPaint(); }
  virtual void DoEndPaint() { FPainter->EndPaint(); }
  virtual void DoFlush() { FPainter->Flush(); }

  IPtr<IPainter> FPainter;
  IPtr<IPVFactory> FFactory;
  IPtr<IBoundScaler> FScreenScaler;
};

}  // namespace painters
