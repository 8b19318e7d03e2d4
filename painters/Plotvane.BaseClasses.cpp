#include "Plotvane.BaseClasses.h"

namespace painters {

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
  FScreenScaler = CreateScreenScaler();
  if (!FScreenScaler) throw common::ECEUnassignedInterface(IScaler::IID);
}

void TBasePainter::SetViewport(common::IPaintWindow* Wnd, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FPainter->SetViewport(Wnd, X1, Y1, X2, Y2);
  FScreenScaler = CreateScreenScaler();
}

void TBasePainter::SetBufferViewport(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FPainter->SetBufferViewport(X1, Y1, X2, Y2);
  FScreenScaler = CreateScreenScaler();
}

}  // namespace painters
