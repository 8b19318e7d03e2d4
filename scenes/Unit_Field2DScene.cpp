/*
 * Paints the current colour field that the data manager hands over, and holds the painter just for
 * the length of one PaintLayer call.
 */
#include "Unit_Field2DScene.h"

namespace scenes {

TField2DScene::~TField2DScene() {
  FCurrentGraph.reset();
  FField2DDataManager.reset();
}

void TField2DScene::PaintLayer(editor::TSceneLayerType SceneLayerType) {
  if (!FField2DDataManager || FField2DDataManager->GetCount() == 0) return;
  FCurrentGraph = common::Supports<common::IRuvoltPainter>(Graph);
  if (!FCurrentGraph) return;
  try {
    if (SceneLayerType == editor::slt2DFields) {
      const IPtr<common::IField2DColorData> colorData = FField2DDataManager->GetCurrOutputData();
      if (colorData) {
        const common::TLPoint* points = colorData->GetPointArray();
        FCurrentGraph->DrawColoredTriangles(points, colorData->GetColorArray(), colorData->GetTriangleCount());
        FCurrentGraph->DrawTriangleEdges(points, colorData->GetTriangleCount());
      }
    }
  } catch (...) {
    // The painter is released before the exception goes on, so that a failed paint keeps no
    // reference to it.
    FCurrentGraph.reset();
    throw;
  }
  FCurrentGraph.reset();
}

}  // namespace scenes
