/*
 * Binds a painter to its canvas painter, factory and screen scaler, and holds the shared helpers
 * for library exports and soil palettes. InitPainter must run before the other calls, since they
 * use the bound pointers unchecked. Each viewport change here also replaces the screen scaler.
 */
#include "Plotvane.BaseClasses.h"

#include "Common.DLL.Loader.h"

namespace painters {

void* LoadPainterProc(const char* LibName, const char* ProcName) {
  common::TDLLLoader& loader = common::DLLLoader();
  loader.SetIsShowExceptions(false);
  return loader.LoadProc(LibName, ProcName);
}

int32_t NormalizePaletteIndex(int32_t PaletteIndex, int32_t Count) {
  if (Count <= 0) return 0;
  const int32_t r = PaletteIndex % Count;
  // The remainder keeps the sign of PaletteIndex: -7 with Count 5 gives -2, which becomes 3.
  return r < 0 ? r + Count : r;
}

void SoilPaletteColors(const IPtr<grunta::ISoilPaletteElementCollection>& Palette, common::TSoilType SoilType,
                       int32_t PaletteIndex, common::TColor& ShColor, common::TColor& BkColor) {
  IPtr<grunta::ISoilPaletteElementList> list = Palette ? Palette->GetSoilPalette(SoilType) : nullptr;
  const int32_t n = list ? list->GetCount() : 0;
  IPtr<grunta::ISoilPaletteElement> e =
      n > 0 ? Palette->GetPaletteElement(SoilType, NormalizePaletteIndex(PaletteIndex, n)) : nullptr;
  ShColor = e ? e->GetShColor() : 0x000000;
  BkColor = e ? e->GetBkColor() : 0xFFFFFF;
}

TBasePainter::~TBasePainter() {
  FPainter = nullptr;
  FFactory = nullptr;
  FScreenScaler = nullptr;
}

IPtr<IBoundScaler> TBasePainter::CreateScreenScaler() {
  return FFactory->CreateScreenScaler(GetViewportX1(), GetViewportY1(), GetViewportX2(), GetViewportY2());
}

void TBasePainter::InitPainter() {
  FPainter = GetPainter();
  if (!FPainter) throw common::ECEUnassignedInterface(IPainter::IID);
  FFactory = GetFactory();
  if (!FFactory) throw common::ECEUnassignedInterface(IPVFactory::IID);
  // Comes last because it reads the viewport through FPainter and creates the scaler through
  // FFactory.
  FScreenScaler = CreateScreenScaler();
  if (!FScreenScaler) throw common::ECEUnassignedInterface(IScaler::IID);
}

void TBasePainter::SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FPainter->SetViewport(Wnd, X1, Y1, X2, Y2);
  // The scaler was created from the old corners, so it is made anew after the painter has the new
  // ones.
  FScreenScaler = CreateScreenScaler();
}

void TBasePainter::SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FPainter->SetBufferViewport(X1, Y1, X2, Y2);
  FScreenScaler = CreateScreenScaler();
}

}  // namespace painters
