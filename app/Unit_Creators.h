// Small factories over the program's loader: the painters and the 2D-field scene each holder gets for itself.
#pragma once

#include "Common.Interfaces.h"
#include "Common.Painter.h"
#include "RuvoltSaverLoader.Lib.h"
#include "Unit_BaseScene.h"
#include "Unit_Containers.h"
#include "Unit_KorvaneApplication.h"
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

// Asks the user in which unit a drawing that names none is drawn: millimetres (building drawings) or metres
// (site plans); Cancel leaves the drawing out.
class TDrawingUnitQuestion : public common::TInterfacedObject, public virtual core::IDrawingUnitAsker {
 public:
  RV_INTERFACES(TInterfacedObject, core::IDrawingUnitAsker)
  core::TDrawingUnit AskDrawingUnit(const std::string& FileName, const std::string& Units) override;
  // The user cancelled the last question.
  bool GetIsCancelled() const { return FIsCancelled; }

 private:
  bool FIsCancelled = false;
};

class TDXFLoader {
 public:
  // Asks for a DXF drawing and adds it to the project's underlays through the project saver/loader; what it
  // adds arrives through the project's change events. Cancel or a missing saver/loader changes nothing; a
  // drawing the saver/loader refuses shows its reason.
  static void LoadDXF(TProjectContainer* ProjectContainer, const TMessager& Messager);
};

}  // namespace app
