// Result scenes: the borehole column drawn in the borehole panel.
#pragma once

#include "RuvoltCore.Lib.h"
#include "Unit_BaseScene.h"

namespace resultviews {

// The borehole shown by the panel; nil when none is.
class TBoreHoleContainer {
 public:
  common::IPtr<core::IBorehole> BoreHole;
};

// One borehole as a column one unit wide: soil layers, ground water and a depth axis, fitted to the drawing.
class TBoreHoleScene : public editor::TBaseScene {
 public:
  explicit TBoreHoleScene(TBoreHoleContainer* BoreHoleContainer);

 protected:
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  TBoreHoleContainer* FBoreHoleContainer;
  // Four corners whose X give the column's edges; their Y are set for each layer.
  common::IPtr<common::IKVPointList> FPoints;
};

}  // namespace resultviews
