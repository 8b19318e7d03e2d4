// The soil-section library as the program sees it: the soil-section system (a section panel of the main
// window and the section line on the plan) and the older section viewer with its own window.
#pragma once

#include "Common.Interfaces.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltGraphics.Lib.h"
#include "Unit_BaseScene.h"
#include "Unit_CommandPipe.h"
#include "Unit_PlateAppInterfaces.h"

namespace scenes {

struct ISoilSecSystem : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{31C5B767-306C-582A-BEC3-855346676963}");
  // The section scene first, then the section-line scene.
  virtual void Activate() = 0;
  virtual void DeActivate() = 0;
  // Only a project other than the held one is taken: the section is then recomputed and refitted.
  virtual void SetProject(const common::IPtr<core::IRuvoltProject>& RuvoltProject) = 0;
  virtual void ReCalcAndRefreshSoilSectn() = 0;
  virtual common::IPtr<editor::IPlateScene> GetSectionScene() = 0;
  virtual common::IPtr<editor::IPlateScene> GetSectionLineScene() = 0;
  // The project's active section polyline; nil without a project.
  virtual common::IPtr<common::IKVPointList> GetSectionLineSource() = 0;
};

struct ISectionViewer : virtual common::IInterface {
  static constexpr common::TGUID IID = common::guid("{DEC41271-0E9F-588F-9851-90E31E7183F9}");
  virtual void Activate(const common::IPtr<app::IPlateApplication>& PlateApplication) = 0;
  virtual void DeActivate() = 0;
  virtual void SetSectionPainter(const common::IPtr<common::IRuvoltPainter>& RuvoltPainter) = 0;
  virtual void SetProject(const common::IPtr<core::IRuvoltProject>& RuvoltProject) = 0;
  virtual common::IPtr<editor::ICommandHandler> GetCommandHandler() = 0;
  virtual common::IPtr<editor::IPlateScene> GetEditScene() = 0;
};

}  // namespace scenes
