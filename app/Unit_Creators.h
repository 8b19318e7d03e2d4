// Small factories over the program's loader: the painters and the 2D-field scene each holder gets for itself.
#pragma once

#include "Common.Interfaces.h"
#include "Common.Painter.h"
#include "Unit_BaseScene.h"
#include "Unit_PlateAppInterfaces.h"

namespace app {

class TPainterCreator {
 public:
  // ptPlatePainter: a new plan painter; ptSetPainter: a new settlement painter that draws no logo; anything else,
  // a missing library or a failing factory: nothing.
  static common::IPtr<common::IBasePainter> CreatePainter(TPainterType PainterType);
};

class TSceneCreator {
 public:
  // A new 2D-field scene of the scene library, or nothing.
  static common::IPtr<editor::IPlateScene> CreateField2DScene();
};

}  // namespace app
