// The soil-section system: the section along the project's active section line, drawn in a panel of the
// main window, and the numbered section line drawn on the plan.
#pragma once

#include <functional>
#include <memory>

#include "Secorra.Lib.h"
#include "Secorra.SectionDraw.h"
#include "Unit_Containers.h"

namespace scenes {

// The soil columns along the section line as tables of levels, recomputed on demand.
class TSectionDataNew {
 public:
  explicit TSectionDataNew(std::shared_ptr<app::TProjectContainer> ProjectContainer);

  void Initialize() { CalcDrawData(); }
  void CalcDrawData();
  // Asks the section scene to refit its view.
  void ForceToRecalcRealBox();

  // The table value, or 0 outside the tables.
  double GetH1s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FH1s, FSoilLayerCount, iBoreHole, iLayer);
  }
  double GetH2s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FH2s, FSoilLayerCount, iBoreHole, iLayer);
  }
  double GetWH1s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FWH1s, FWaterLayerCount, iBoreHole, iLayer);
  }
  double GetWH2s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FWH2s, FWaterLayerCount, iBoreHole, iLayer);
  }
  // X1 = 0, Y1 = H1, X2 = the width, Y2 = H2.
  void GetRealBox(double& X1, double& Y1, double& X2, double& Y2) const;
  // The project's active section, or the fixed line when one is given.
  common::IPtr<common::IKVPointList> GetSectionLineSource() const;
  // A line of its own in place of the project's (the printed report's section); nil returns to the project's.
  void SetFixedLine(const common::IPtr<common::IKVPointList>& Line) { FFixedLine = Line; }

  bool GetDrawDataValid() const { return FDrawDataValid; }
  const common::IPtr<core::ICalculatedBoreholeList>& GetSectionBoreholes() const { return FSectionBoreholes; }
  int32_t GetSoilLayerCount() const { return FSoilLayerCount; }
  int32_t GetWaterLayerCount() const { return FWaterLayerCount; }
  double GetVisW() const { return FVisW; }
  double GetH1() const { return FH1; }
  double GetH2() const { return FH2; }
  app::TProjectContainer& GetProjectContainer() const { return *FProjectContainer; }

  std::function<void(void* Sender)> FSceneRecalcRealBoxCallBack;

 private:
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
  common::IPtr<common::IKVPointList> FFixedLine;
  bool FDrawDataValid = false;
  common::IPtr<core::ICalculatedBoreholeList> FSectionBoreholes;
  TLayerTable FH1s, FH2s, FWH1s, FWH2s;
  int32_t FSoilLayerCount = 0;
  int32_t FWaterLayerCount = 0;
  double FVisW = 10.0;
  double FH1 = 0;
  double FH2 = 0;
};

// The numbered section polyline on the plan.
class TSectionLineScene : public editor::TBaseScene {
 public:
  explicit TSectionLineScene(std::shared_ptr<TSectionDataNew> SectionData) : FSectionData(std::move(SectionData)) {}

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  std::shared_ptr<TSectionDataNew> FSectionData;
};

// The soil section: layers, water, plates, jet fields and the grid, x along the line and y the level.
class TSectionSceneNew : public editor::TBaseScene {
 public:
  TSectionSceneNew(std::shared_ptr<TSectionDataNew> SectionData, std::shared_ptr<app::TProjectContainer> Holder);
  void Activate() override;

 protected:
  ~TSectionSceneNew() override;
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;
  void FitToRealBox() override;

 private:
  void paintSection(common::IRuvoltPainter& Painter);
  // The plates and jet fields that the section line cuts.
  void paintCuts(common::IRuvoltPainter& Painter, const common::IPtr<common::IKVPointList>& Ground, double W);

  std::shared_ptr<TSectionDataNew> FSectionData;
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
  bool FNeedsToRecalcRealBox = true;
};

class TSoilSecSystem : public common::TInterfacedObject, public virtual ISoilSecSystem {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISoilSecSystem)

  TSoilSecSystem();

  void Activate() override;
  void DeActivate() override;
  void SetProject(const common::IPtr<core::IRuvoltProject>& RuvoltProject) override;
  void ReCalcAndRefreshSoilSectn() override;
  common::IPtr<editor::IPlateScene> GetSectionScene() override { return FSectionScene; }
  common::IPtr<editor::IPlateScene> GetSectionLineScene() override { return FSectionLineScene; }
  common::IPtr<common::IKVPointList> GetSectionLineSource() override { return FSectionData->GetSectionLineSource(); }

 protected:
  ~TSoilSecSystem() override;

 private:
  // Shared with the scenes, which a caller may hold longer than the system.
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
  std::shared_ptr<TSectionDataNew> FSectionData;
  common::IPtr<editor::IPlateScene> FSectionScene;
  common::IPtr<editor::IPlateScene> FSectionLineScene;
};

}  // namespace scenes
