// The plan of the whole project: plates, jet fields, loads, boreholes, the drawing underlays, the two optional
// meshes and the rulers, painted through the plan painter; it also answers the editor's hit tests and box
// searches and fits the view to the model. The other plan scenes hang under it as children.
#pragma once

#include <cstdint>
#include <vector>

#include "RuvoltGraphics.Lib.h"
#include "Scenova.Lib.h"
#include "Unit_Containers.h"
#include "Unit_PrimitiveDivider.h"

namespace scenes {

class TRealBox;

class TModelScene : public editor::TBaseScene, public virtual IModelScene, public virtual editor::ILegendRoom {
 public:
  RV_INTERFACES(editor::TBaseScene, IModelScene, editor::ILegendRoom)
  TModelScene();

  void SetProject(const IPtr<core::IRuvoltProject>& Project) override;
  int32_t FindNearestObjID(int32_t xe, int32_t ye, TModelObjType ObjType) override;
  bool IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType ObjType, int32_t ObjID) override;
  void SetTolerance(int32_t Value) override { FTolerance = Value; }
  IPtr<IBoxSelectnSearcher> GetBoxSelectnSearcher() override { return FBoxSelectnSearcher; }
  IPtr<IModelSceneSettings> GetSettings() override { return FSettings; }
  bool IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double Rad) override;
  void MakeRoomForLegends() override;

 protected:
  ~TModelScene() override;
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;
  void FitToRealBox() override;

 private:
  // Widens Box by every drawn object of the model: boreholes, plates, loads, jet fields and underlays.
  void accountModel(TRealBox& Box);
  // The width in pixels of the legend columns the child scenes draw at the viewport's right edge; 0 without.
  double legendReserve();
  bool visible(TModelObjType Kind) { return FSettings->GetObjectVisible(Kind); }
  bool captioned(TModelObjType Kind) { return FSettings->GetObjectCaptionVisible(Kind); }
  // Pixels per model unit of the painter being drawn into; 0 when that is not a finite positive number.
  double p2sCoef();
  void growColors(uint32_t Color);

  void PaintPlates();
  void PaintJetFields();
  void PaintAreaLoads();
  void PaintBoreholeMesh();
  void PaintJetMeshes();
  void PaintAuxGeometry();
  void PaintBoreholes();
  void ClearLineBuffer();
  void PaintLinearLoads();
  void PaintPointLoads();
  void FlushLineBuffer();
  void PaintRulers();
  void paintMesh(const IPtr<core::ISimpleMeshData>& Mesh);

  IPtr<TPrimitiveDivider> FDivider;
  uint32_t FAuxLineColor = 0;
  uint32_t FPointLoadColor = 0;
  uint32_t FLinearLoadColor = 0;
  std::vector<common::TLPoint> FLineBufferPoints;
  std::vector<uint32_t> FLineBufferColors;
  app::TProjectContainer FProjectContainer;
  int32_t FTolerance = 10;
  IPtr<common::IRuvoltPainter> FCurrentGraph;
  IPtr<IBoxSelectnSearcher> FBoxSelectnSearcher;
  IPtr<IModelSceneSettings> FSettings;
};

}  // namespace scenes
