// The application object as the editor, the scene libraries and the result views see it.
#pragma once

#include <cstdint>

#include "Common.Interfaces.h"
#include "Common.Painter.h"
#include "Unit_AppInterfaces.h"
#include "Unit_BaseScene.h"

namespace app {

enum TModuleType : int32_t { mtUnknown, mtEditor, mtSecViewer };
// Scoped: its members share the names' prefix with TModuleType (both have an mtUnknown).
enum class TMonitorType : int32_t { mtUnknown, mtSoilSection };
enum TPainterType : int32_t { ptUnknownPainter, ptPlatePainter, ptSetPainter };

// The soil-section system as the application hands it out.
struct ISoilSecMonitorSystem : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{56BA7543-E730-4C3A-8949-EA6EA2D1A74E}");
  // Recomputes the section along the project's line and repaints it.
  virtual void ReCalcAndRefreshSoilSectn() = 0;
};

// How soil weights are shown: as density or as unit weight.
enum TWeightDataType : int32_t { wdtDencity, wdtWeight };

// The one holder of the weight display choice; the setter only stores.
struct IDataViewSettings : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{A7180A79-6201-564B-A433-F400C8F2A2E8}");
  virtual void SetWeightDataType(TWeightDataType Value) = 0;
  virtual TWeightDataType GetWeightDataType() = 0;
};

struct IPlateApplication : virtual IKorvaneApplication {
  static constexpr common::TGUID IID = common::guid("{DD13A4BC-8F6B-5F4D-89C7-3615FCB25723}");
  // 1 help, 3 program settings, 4 results mode on, 5 mesh, 6 calculation settings, 7 DXF import; others nothing.
  virtual void ExecuteCommand(uint8_t Command) = 0;
  // mtEditor or mtSecViewer; other values do nothing.
  virtual void ActivateModule(TModuleType Module) = 0;
  // Afterwards the editor module is told that the module went, also when deactivating it failed.
  virtual void DeActivateModule(TModuleType Module) = 0;
  // mtSoilSection switches the soil-section system on.
  virtual void ActivateMonitor(TMonitorType Monitor) = 0;
  virtual void DeActivateMonitor(TMonitorType Monitor) = 0;
  // 1 report, 2 calculation of the current project, both on the worker thread; others nothing.
  virtual void RunProcess(uint8_t Kind) = 0;
  // A new painter of that kind; empty when its library is missing.
  virtual common::IPtr<common::IBasePainter> CreatePainter(TPainterType PainterType) = 0;
  virtual common::IPtr<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() = 0;
  // Kind 1: a new 2D-field scene of the scene library; any other kind: empty.
  virtual common::IPtr<editor::IPlateScene> CreateScene(int32_t Kind) = 0;
  virtual common::IPtr<IDataViewSettings> GetDataViewSettings() = 0;
};

}  // namespace app
