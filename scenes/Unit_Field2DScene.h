// The field 2D scene: the current colour field of a field data manager as coloured triangles with their
// edges, for the program's modules. It draws no legend and no isolines.
#pragma once

#include "RuvoltGraphics.Lib.h"
#include "Scenova.Lib.h"

namespace scenes {

class TField2DScene : public editor::TBaseScene, public virtual IField2DScene {
 public:
  RV_INTERFACES(editor::TBaseScene, IField2DScene)
  TField2DScene() = default;

  void SetField2DDataManager(const IPtr<common::IField2DDataManager>& Manager) override {
    FField2DDataManager = Manager;
  }

 protected:
  ~TField2DScene() override;
  void PaintLayer(editor::TSceneLayerType SceneLayerType) override;

 private:
  IPtr<common::IField2DDataManager> FField2DDataManager;
  IPtr<common::IRuvoltPainter> FCurrentGraph;
};

}  // namespace scenes
