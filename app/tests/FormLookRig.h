// The main window with the real editor module, the plan scene of Scenova and the plan painter bound from the
// built libraries, and an example project opened, calculated and shown in it: the rig of the window's look tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "App.MessageBoxes.h"
#include "AppModules.h"
#include "Common.Helper.PaintBox.h"
#include "EditorFormRig.h"
#include "RuvoltCore.Project.h"
#include "Scenova.Lib.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_EditorForm.Main.h"

namespace app::testing {

// The plan scene of Scenova with the plan painter of RuvoltGraphics, as the program makes them.
inline IPtr<scenes::IModelScene> planScene() {
  auto scene = BindOut<scenes::IModelScene>("Scenova.dll", "CreateModelScene");
  auto painter = common::Supports<common::IRuvoltPainter>(TPainterCreator::CreatePainter(ptPlatePainter));
  if (!scene || !painter) return {};
  if (auto settings = painter->GetSettings()) settings->SetSource(nullptr);
  scene->SetGraph(painter);
  return scene;
}

// Shows the window at 1300 × 800 with the project on the plan scene and in the editor, fitted and painted.
inline bool showWithProject(TEditorForm& Form, TEditorModuleController& Controller,
                            const IPtr<scenes::IModelScene>& Scene, const IPtr<core::IRuvoltProject>& Project) {
  Scene->SetProject(Project);
  Form.Show();
  Form.Action("actWindowSize1300x800")->trigger();
  if (!QTest::qWaitForWindowExposed(&Form)) return false;
  Controller.SetScene(Scene);
  Controller.GetEditor()->SetProject(Project);
  QApplication::processEvents();
  Scene->Fit();
  Form.ImageBox()->repaint();
  return true;
}

// Opens and calculates an example (Prepare changes it first), shows it in a new window with the real editor
// module and plan scene, runs Body with the message boxes shown meanwhile, and takes it all down again.
using TShownBody = std::function<void(TEditorForm&, TEditorModuleController&, const IPtr<scenes::IModelScene>&,
                                      const IPtr<core::TProject>&, std::vector<std::string>&)>;
inline void withCalculatedShown(const char* File,
                                const std::function<void(const IPtr<core::TProject>&)>& Prepare,
                                const TShownBody& Body) {
  std::vector<std::string> boxes;
  auto savedBoxes = SetMessageBoxes(std::make_unique<testing::TBoxes>(&boxes));
  TEditorForm form;
  editor::TProgramForms::SetMainForm(&form);
  {
    TEditorModuleController controller;
    auto scene = planScene();
    auto project = common::Make<core::TProject>();
    bool ready = scene && project->OpenFromFile(std::string(RV_EXAMPLES_DIR "/") + File);
    if (ready) {
      if (Prepare) Prepare(project);
      auto executor = project->GetSolverExecutor();
      common::Supports<core::ISolver>(executor)->Check();
      executor->Execute();
      ready = project->GetResults()->GetIsValid() && showWithProject(form, controller, scene, project);
    }
    EXPECT_TRUE(ready) << File << " is not calculated and shown";
    if (ready) Body(form, controller, scene, project, boxes);
    controller.GetEditor()->SetProject(nullptr);
    controller.SetScene(nullptr);
  }
  editor::TProgramForms::Clear();
  SetMessageBoxes(std::move(savedBoxes));
}

}  // namespace app::testing
