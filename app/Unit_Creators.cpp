/*
 * Obtains painters, the 2D-field scene and the drawing importer from libraries loaded at run time,
 * and hands them out as interface pointers that may be empty. Painter creation turns exceptions
 * into a log entry and an empty pointer. A DXF import asks for a file, connects the unit question
 * to the loader, loads into the current project, and then uses the question's state to tell a
 * cancelled import from a failed one.
 */
#include "Unit_Creators.h"

#include <filesystem>

#include "App.MessageBoxes.h"
#include "RuvoltGraphics.Lib.h"
#include "RuvoltSaverLoader.Lib.h"
#include "Scenova.Lib.h"
#include "SedimarkGraphics.Lib.h"
#include "Unit_DllLoader.h"
#include "Unit_ProjectManager.h"

namespace app {

namespace {

common::IPtr<common::IBasePainter> createSetPainter() {
  auto proc = reinterpret_cast<painters::TCreateSedimarkPainterProc>(
      TDllLoader::GetInstance().GetFuncAddr("SedimarkGraphics.dll", painters::CreateSedimarkPainterProcName));
  // Both a missing function and a factory that returns nothing end in an empty pointer, so the
  // settings are touched only on a real painter.
  if (!proc) return {};
  auto painter = common::IPtr<painters::ISedimarkPainter>::Adopt(proc());
  if (!painter) return {};
  if (auto settings = painter->GetSettings()) settings->SetIsDrawLogo(false);
  return painter;
}

}  // namespace

// Callers must test the result: an unknown type, a failed binding and an exception look the same
// to them, and exceptions can be told apart only in the log.
common::IPtr<common::IBasePainter> TPainterCreator::CreatePainter(TPainterType PainterType) {
  try {
    switch (PainterType) {
      case ptPlatePainter:
        return BindOut<common::IRuvoltPainter>("RuvoltGraphics.dll", "CreatePainter", int32_t(0));
      case ptSetPainter:
        return createSetPainter();
      default:
        return {};
    }
  } catch (const std::exception& e) {
    TDllLoader::Log(std::string("TPainterCreator.CreatePainter: ") + e.what());
  } catch (...) {
    TDllLoader::Log("TPainterCreator.CreatePainter: неизвестная ошибка");
  }
  return {};
}

common::IPtr<editor::IPlateScene> TSceneCreator::CreateField2DScene() {
  return BindOut<scenes::IField2DScene>("Scenova.dll", "CreateField2DScene");
}

core::TDrawingUnit TDrawingUnitQuestion::AskDrawingUnit(const std::string& FileName, const std::string& Units) {
  // The question shows the file name without its folders.
  const std::string name = std::filesystem::path(FileName).filename().string();
  const TMsgDlgBtn answer = MessageBoxes().ShowBox(
      "Импорт чертежа DXF",
      core::DrawingUnitText(name, Units) + ".\nОн начерчен в миллиметрах?\n\n"
      "Да — в миллиметрах (как чертежи зданий), Нет — в метрах (как планы участков), Отмена — не импортировать.",
      mtConfirmation, {mbYes, mbNo, mbCancel});
  // An answer other than Yes or No counts as cancelling. The flag is set anew by each question, so
  // it describes the last one.
  FIsCancelled = answer != mbYes && answer != mbNo;
  if (FIsCancelled) return core::duNone;
  return answer == mbYes ? core::duMillimetres : core::duMetres;
}

void TDXFLoader::LoadDXF(TProjectContainer* ProjectContainer, const TMessager& Messager) {
  if (!ProjectContainer || !ProjectContainer->GetProject()) return;
  const auto project = ProjectContainer->GetProject();
  std::string fileName;
  int32_t filterIndex = 1;
  if (!MessageBoxes().AskFileNameWithFilter(fdkOpen, "", "", "Векторный формат (*.dxf)", fileName, filterIndex))
    return;
  // The saver/loader reads any other file as a project, replacing the model under the project's old name: the
  // import takes drawings only.
  if (!IsDrawingFileName(fileName)) {
    Messager.ShowMessageCF("Ошибка импорта чертежа DXF\nИмпортировать можно только чертёж DXF (*.dxf): «" +
                               fileName + "».",
                           mtError);
    return;
  }
  const auto saverLoader = BindOut<core::IProjectSaverLoader>("RuvoltSaverLoader.dll", "CreateSaverLoader");
  if (!saverLoader) return;
  saverLoader->SetTempDir(project->GetTempDir());
  // Held here for the whole import, because its cancel state is read after Load returns.
  const auto question = common::Make<TDrawingUnitQuestion>();
  // The asker is optional: a loader without IDrawingUnits still loads, but without asking.
  if (const auto drawings = common::Supports<core::IDrawingUnits>(saverLoader))
    drawings->SetDrawingUnitAsker(common::IPtr<core::IDrawingUnitAsker>(question.get()));
  // A failed Load after the user cancelled is intended and stays silent. Other failures are
  // reported, with the loader's reason if it gives one.
  if (!saverLoader->Load(fileName, project) && !question->GetIsCancelled()) {
    const std::string reason = saverLoader->GetErrorText();
    Messager.ShowMessageCF(reason.empty() ? "Ошибка импорта чертежа DXF" : "Ошибка импорта чертежа DXF\n" + reason,
                           mtError);
  }
}

}  // namespace app
