#include "Unit_Creators.h"

#include "RuvoltGraphics.Lib.h"
#include "Scenova.Lib.h"
#include "SedimarkGraphics.Lib.h"
#include "Unit_DllLoader.h"

namespace app {

namespace {

common::IPtr<common::IBasePainter> createSetPainter() {
  auto proc = reinterpret_cast<painters::TCreateSedimarkPainterProc>(
      TDllLoader::GetInstance().GetFuncAddr("SedimarkGraphics.dll", painters::CreateSedimarkPainterProcName));
  if (!proc) return {};
  auto painter = common::IPtr<painters::ISedimarkPainter>::Adopt(proc());
  if (!painter) return {};
  if (auto settings = painter->GetSettings()) settings->SetIsDrawLogo(false);
  return painter;
}

}  // namespace

common::IPtr<common::IBasePainter> TPainterCreator::CreatePainter(TPainterType PainterType) {
  try {
    switch (PainterType) {
      case ptPlatePainter:
        return BindOut<common::IRuvoltPainter>("RuvoltGraphics.dll", "CreatePainter", int32_t(0));
      case ptSetPainter:
        return createSetPainter();
      default:
        return {};
    }
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("TPainterCreator.CreatePainter: ") + e.what());
  } catch (...) {
    TDllLoader::Log("TPainterCreator.CreatePainter: неизвестная ошибка");
  }
  return {};
}

common::IPtr<editor::IPlateScene> TSceneCreator::CreateField2DScene() {
  return BindOut<scenes::IField2DScene>("Scenova.dll", "CreateField2DScene");
}

}  // namespace app
