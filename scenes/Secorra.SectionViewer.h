// The section viewer: the user picks a straight section line on the plan with two clicks, and the soil
// section along it is drawn in a window of its own. This generation works in depths (the negated levels,
// growing downward).
#pragma once

#include <QPointer>
#include <memory>

#include "Common.Geometry.Light.h"
#include "Secorra.Lib.h"
#include "Secorra.SectionDraw.h"
#include "Secorra.SectionViewer.Form.h"
#include "Unit_Containers.h"

namespace scenes {

// The two picked points and the soil columns between them as tables of depths.
class TSectionData {
 public:
  explicit TSectionData(std::shared_ptr<app::TProjectContainer> ProjectContainer);

  // The line (0, 0)-(10, 10), complete, and its data.
  void Initialize();
  // The default line of the project: the box of its boreholes, a 10 x 10 diagonal centred on a single one.
  void CalcPointsPositions();
  void CalcDrawData();

  // The table value, or 0 outside the tables.
  double GetH1s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FH1s, FSoilLayerCount, iBoreHole, iLayer);
  }
  double GetH2s(int32_t iBoreHole, int32_t iLayer) const {
    return TableValue(FH2s, FSoilLayerCount, iBoreHole, iLayer);
  }
  // X1 = 0, Y1 = H1, X2 = the width, Y2 = H2.
  void GetRealBox(double& X1, double& Y1, double& X2, double& Y2) const;

  const common::TLPoint& GetPoint1() const { return FPoint1; }
  const common::TLPoint& GetPoint2() const { return FPoint2; }
  void SetPoint1(const common::TLPoint& Value) { FPoint1 = Value; }
  void SetPoint2(const common::TLPoint& Value) { FPoint2 = Value; }
  bool GetPointsFixed() const { return FPointsFixed; }
  void SetPointsFixed(bool Value) { FPointsFixed = Value; }
  bool GetDrawDataValid() const { return FDrawDataValid; }
  bool GetNewDrawData() const { return FNewDrawData; }
  void SetNewDrawData(bool Value) { FNewDrawData = Value; }
  const common::IPtr<core::ICalculatedBoreholeList>& GetSectionBoreholes() const { return FSectionBoreholes; }
  int32_t GetSoilLayerCount() const { return FSoilLayerCount; }
  double GetVisW() const { return FVisW; }
  double GetH1() const { return FH1; }
  double GetH2() const { return FH2; }
  // The ends of the line the tables were computed for: while a new line is being picked, the section keeps
  // showing the previous one, plates included.
  const common::TLPoint& GetDrawPoint1() const { return FDrawPoint1; }
  const common::TLPoint& GetDrawPoint2() const { return FDrawPoint2; }
  app::TProjectContainer& GetProjectContainer() const { return *FProjectContainer; }

 private:
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
  common::TLPoint FPoint1, FPoint2;
  bool FDrawDataValid = false;
  bool FPointsFixed = false;
  common::IPtr<core::ICalculatedBoreholeList> FSectionBoreholes;
  TLayerTable FH1s, FH2s;
  int32_t FSoilLayerCount = 0;
  double FH1 = 0;
  double FH2 = 0;
  double FVisW = 10.0;
  bool FNewDrawData = false;
  common::TLPoint FDrawPoint1, FDrawPoint2;
};

// The section in the viewer's window: soil layers, the ground line and the plate cuts, x along the line
// and y the depth.
class TSectionScene : public editor::TBaseScene {
 public:
  TSectionScene(std::shared_ptr<TSectionData> SectionData, std::shared_ptr<app::TProjectContainer> Holder)
      : FSectionData(std::move(SectionData)), FProjectContainer(std::move(Holder)) {}

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  void fit(common::IBasePainter& Painter);

  std::shared_ptr<TSectionData> FSectionData;
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
};

// The picked line on the plan.
class TEdtSectionScene : public editor::TBaseScene {
 public:
  explicit TEdtSectionScene(std::shared_ptr<TSectionData> SectionData) : FSectionData(std::move(SectionData)) {}

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  std::shared_ptr<TSectionData> FSectionData;
};

// A handler of the command pipe that does nothing with any event.
class TSimpleCommandHandler : public editor::TCommandHandlerBase, public virtual editor::ICommandHandler {
 public:
  RV_INTERFACES(editor::TCommandHandlerBase, editor::ICommandHandler)

  void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
  void RightMouseDwn(int32_t, int32_t, int32_t) override {}
  void LeftMouseUp(int32_t, int32_t, int32_t) override {}
  void RightMouseUp(int32_t, int32_t, int32_t) override {}
  void MouseMoveTo(int32_t, int32_t, int32_t) override {}
  void Escape(bool& Processed) override { Processed = false; }
  void Delete() override {}
  void DoubleClick() override {}
  void Click() override {}

 protected:
  ~TSimpleCommandHandler() override = default;
};

// Picking the line: the first click starts a line, the second ends it; between them the plan shows a rubber
// band to the cursor.
class TSecEdtState : public TSimpleCommandHandler {
 public:
  // A second click closer than this to the first point is ignored: the line stays open.
  static constexpr double MinLineLength = 0.1;

  TSecEdtState(std::shared_ptr<editor::TSceneContainer> SectSceneContainer,
               std::shared_ptr<editor::TSceneContainer> SectEdtSceneContainer,
               std::shared_ptr<TSectionData> SectionData)
      : FSectSceneContainer(std::move(SectSceneContainer)),
        FSectEdtSceneContainer(std::move(SectEdtSceneContainer)),
        FSectionData(std::move(SectionData)) {}

  void LeftMouseDwn(int32_t xe, int32_t ye, int32_t ShiftState) override;
  void MouseMoveTo(int32_t xe, int32_t ye, int32_t ShiftState) override;

 protected:
  ~TSecEdtState() override = default;

 private:
  common::TLPoint toModel(int32_t xe, int32_t ye) const;

  std::shared_ptr<editor::TSceneContainer> FSectSceneContainer;
  std::shared_ptr<editor::TSceneContainer> FSectEdtSceneContainer;
  std::shared_ptr<TSectionData> FSectionData;
};

class TSectionViewer : public common::TInterfacedObject, public virtual ISectionViewer {
 public:
  RV_INTERFACES(common::TInterfacedObject, ISectionViewer)

  // Parent: the window the viewer's window belongs to (null allowed).
  explicit TSectionViewer(QWidget* Parent = nullptr);

  void Activate(const common::IPtr<app::IPlateApplication>& PlateApplication) override;
  void DeActivate() override;
  void SetSectionPainter(const common::IPtr<common::IRuvoltPainter>& RuvoltPainter) override;
  void SetProject(const common::IPtr<core::IRuvoltProject>& RuvoltProject) override;
  common::IPtr<editor::ICommandHandler> GetCommandHandler() override { return FSecEdtState; }
  common::IPtr<editor::IPlateScene> GetEditScene() override { return FSectEdtSceneContainer->Scene; }

  // The window; null once it is gone.
  TfrmScWvr* GetForm() const { return FfrmScWvr; }
  const std::shared_ptr<TSectionData>& GetSectionData() const { return FSectionData; }
  common::IPtr<editor::IPlateScene> GetSectionScene() const { return FSectSceneContainer->Scene; }

 protected:
  ~TSectionViewer() override;

 private:
  // The window's answer when the user closes it while the viewer is active.
  void frmTryClose(bool& CanClose);

  // The window may go with its parent before the viewer: the guard then reads null.
  QPointer<TfrmScWvr> FfrmScWvr;
  std::shared_ptr<app::TPlateAppContainer> FPlateAppContainer;
  std::shared_ptr<app::TProjectContainer> FProjectContainer;
  std::shared_ptr<TSectionData> FSectionData;
  std::shared_ptr<editor::TSceneContainer> FSectSceneContainer;
  std::shared_ptr<editor::TSceneContainer> FSectEdtSceneContainer;
  common::IPtr<editor::ICommandHandler> FSecEdtState;
};

}  // namespace scenes
