// The snapping cursor and its snap sources: the grid, the points of the drawing underlays and the
// characteristic points of the model; the grid scene and the cross scene that show them on the plan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "RuvoltGraphics.Lib.h"
#include "Unit_BaseScene.h"
#include "Unit_Containers.h"
#include "Unit_EditorBases.h"
#include "Unit_EdtEventHandler.h"

namespace editor {

// A snap source. It answers only while active; switching it tells the cursor binder through OnActivateEvent.
class TBinder {
 public:
  virtual ~TBinder() = default;

  bool GetActive() const { return FActive; }
  // Stores the value (also when unchanged), calls ActiveChanged, then the activation handler.
  void SetActive(bool Value);
  void SetOnActivateEvent(const TNotifyEvent& Value) { FOnActivateEvent = Value; }

  virtual void ActiveChanged() {}
  virtual void ConnectToScene(const IPtr<IPlateScene>& ParentScene) { (void)ParentScene; }
  // The snapped position for a true model position; True when this binder offers one.
  virtual bool GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) = 0;

 protected:
  bool FActive = false;
  TNotifyEvent FOnActivateEvent;
};

// Where the snapping cross stands and whether it is shown.
class TCrossSceneData {
 public:
  // CrossMoved becomes whether the point differs from the stored one.
  void SetCrossCoords(double x, double y);
  void GetCrossCoords(double& x, double& y) const {
    x = FCrossX;
    y = FCrossY;
  }
  bool GetCrossOn() const { return FCrossOn; }
  // A change marks the picture of the cross out of date.
  void SetCrossOn(bool Value);
  bool GetCrossMoved() const { return FCrossMoved; }
  void SetCrossMoved(bool Value) { FCrossMoved = Value; }

 private:
  double FCrossX = 0, FCrossY = 0;
  bool FCrossOn = false;
  bool FCrossMoved = false;
};

// Draws the cross while its data say so.
class TCrossScene : public TBaseScene {
 public:
  explicit TCrossScene(TCrossSceneData* CrossSceneData) : FCrossSceneData(CrossSceneData) {}

 protected:
  void PaintLayer(TSceneLayerType SceneLayerType) override;

 private:
  TCrossSceneData* FCrossSceneData;  // not owned
};

// Asks the plan painter of the main scene for a grid that suits the present zoom.
class TAdaptiveGridParamCalculator {
 public:
  explicit TAdaptiveGridParamCalculator(TSceneContainer* SceneContainer) : FSceneContainer(SceneContainer) {}
  // False when the container holds no scene, its own painter is not the plan painter, or no grid fits.
  bool GetGridParams(double& x0, double& y0, double& Dx, double& Dy);

 private:
  TSceneContainer* FSceneContainer;  // not owned
};

// The grid: a fixed origin and steps, or in adaptive mode the painter's grid with the smaller step on both axes.
class TGridSceneData {
 public:
  explicit TGridSceneData(TAdaptiveGridParamCalculator* Calculator) : FAdaptiveGridParamCalculator(Calculator) {}

  // The grid in effect; False when there is none a point can be snapped to (a step that is not a positive
  // finite number, an origin that is not finite, or an adaptive grid the painter does not give).
  bool GetGridData(double& x0, double& y0, double& Dx, double& Dy);
  void SetGridData(double x0, double y0, double Dx, double Dy);
  // The fixed grid as set, whatever the mode.
  void GetFixedGridData(double& x0, double& y0, double& Dx, double& Dy) const {
    x0 = Fx0;
    y0 = Fy0;
    Dx = FDx;
    Dy = FDy;
  }
  bool GetAdaptiveGrid() const { return FAdaptiveGrid; }
  void SetAdaptiveGrid(bool Value) { FAdaptiveGrid = Value; }

 private:
  double Fx0 = 0, Fy0 = 0, FDx = 0.5, FDy = 0.5;
  bool FAdaptiveGrid = false;
  TAdaptiveGridParamCalculator* FAdaptiveGridParamCalculator;  // not owned
};

// Draws the grid while it is active and valid.
class TGridScene : public TBaseScene {
 public:
  explicit TGridScene(TGridSceneData* GridSceneData) : FGridSceneData(GridSceneData) {}

 protected:
  void PaintLayer(TSceneLayerType SceneLayerType) override;

 private:
  TGridSceneData* FGridSceneData;  // not owned
};

// The snapping cursor: a list of binders it does not own, the cross and the snapped and true positions.
class TCursorBinder : public TCursorBinderBase {
 public:
  explicit TCursorBinder(TSceneContainer* SceneContainer);
  ~TCursorBinder() override;
  TCursorBinder(const TCursorBinder&) = delete;
  TCursorBinder& operator=(const TCursorBinder&) = delete;

  // -1 for nil; otherwise the binder's index. The binder's activation handler becomes this binder's.
  int32_t Add(TBinder* Binder);
  int32_t GetCount() const { return int32_t(FBinders.size()); }
  TBinder* GetItem(int32_t Index) const;

  // Hangs the binders' scenes and then the cross scene under the container's scene.
  void ConnectScene();
  void SetCursorPos(int32_t x, int32_t y) override;
  void RepaintIfCrossMoved() override;

  void GetGriddedCoords(double& xr, double& yr) const {
    xr = Fxr;
    yr = Fyr;
  }
  void GetTrueCoords(double& xr, double& yr) const {
    xr = FTrueXr;
    yr = FTrueYr;
  }
  // The snapped point while the cross is wanted, else the true one.
  void GetCoords(double& xr, double& yr) const;
  // The snapped point in pixels while the cross is wanted (True); else (0, 0) and False.
  bool GetCrossScreenCoords(int32_t& xe, int32_t& ye);

  bool GetCrossOn() const { return FCrossOn; }
  // Stores the wish and hides the cross until the next cursor move.
  void SetCrossOn(bool Value);

  TCrossSceneData& GetCrossSceneData() { return *FCrossSceneData; }
  const IPtr<IPlateScene>& GetCrossScene() const { return FCrossScene; }

 private:
  void BinderActivated();
  bool AnyActive() const;

  std::vector<TBinder*> FBinders;  // not owned
  TSceneContainer* FSceneContainer;
  double Fxr = 0, Fyr = 0;
  double FTrueXr = 0, FTrueYr = 0;
  std::unique_ptr<TCrossSceneData> FCrossSceneData;
  IPtr<IPlateScene> FCrossScene;
  bool FCrossOn = false;
  std::shared_ptr<TCursorBinder*> FAlive;  // what the binders' activation handlers hold weakly
};

// Snaps to the nearest grid node, halves to the even node.
class TGridBinder : public TBinder {
 public:
  explicit TGridBinder(TSceneContainer* SceneContainer);
  ~TGridBinder() override;
  TGridBinder(const TGridBinder&) = delete;
  TGridBinder& operator=(const TGridBinder&) = delete;

  void ConnectToScene(const IPtr<IPlateScene>& ParentScene) override;
  void ActiveChanged() override;
  bool GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) override;

  void SetGridParams(double x0, double y0, double Dx, double Dy) { FGridSceneData->SetGridData(x0, y0, Dx, Dy); }
  // The grid in effect (in adaptive mode the painter's); False when there is none.
  bool GetGridParams(double& x0, double& y0, double& Dx, double& Dy) {
    return FGridSceneData->GetGridData(x0, y0, Dx, Dy);
  }
  // The fixed grid as set, also in adaptive mode: what the settings file keeps.
  void GetFixedGridParams(double& x0, double& y0, double& Dx, double& Dy) const {
    FGridSceneData->GetFixedGridData(x0, y0, Dx, Dy);
  }
  bool GetIsAdaptiveGrid() const { return FGridSceneData->GetAdaptiveGrid(); }
  void SetIsAdaptiveGrid(bool Value) { FGridSceneData->SetAdaptiveGrid(Value); }
  const IPtr<IPlateScene>& GetGridScene() const { return FGridScene; }

  // The node of the grid (x0, Dx) nearest to Value: the node index is chosen by comparing the distances in
  // extended precision, halves going to the even index. False when no finite node can be given.
  static bool SnapToNode(double Value, double x0, double Dx, double& Node);

 private:
  [[maybe_unused]] TSceneContainer* FSceneContainer;  // not owned
  std::unique_ptr<TAdaptiveGridParamCalculator> FAdaptiveGridParamCalculator;
  std::unique_ptr<TGridSceneData> FGridSceneData;
  IPtr<IPlateScene> FGridScene;
};

// Snaps to the nearest point of the project's drawing underlays.
class TDXFBinder : public TBinder {
 public:
  explicit TDXFBinder(app::TProjectContainer* ProjectContainer) : FProjectContainer(ProjectContainer) {}
  bool GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) override;

 private:
  app::TProjectContainer* FProjectContainer;  // not owned
};

// Snaps to the nearest characteristic point of the model: boreholes, point loads, the ends of linear loads,
// plate vertices, jet-field outline vertices and area-load vertices, in that order (the first wins a tie).
class TModelDataBinder : public TBinder {
 public:
  explicit TModelDataBinder(app::TProjectContainer* ProjectContainer) : FProjectContainer(ProjectContainer) {}
  bool GetBindedCoords(double TrueXr, double TrueYr, double& xr, double& yr) override;

  // Every candidate point in the order the search visits them.
  static void ForEachCandidate(const IPtr<core::IModel>& Model, const std::function<void(double, double)>& Visit);

 private:
  app::TProjectContainer* FProjectContainer;  // not owned
};

}  // namespace editor
