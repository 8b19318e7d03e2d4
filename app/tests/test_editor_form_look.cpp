// The main window as a user sees it: the real editor module, the plan scene and painter bound from the built
// libraries and the raft example loaded. The picture goes to build/screenshots/.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "AppModules.h"
#include "Common.Helper.PaintBox.h"
#include "RuvoltCore.Project.h"
#include "Scenova.Lib.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_EditorForm.Main.h"

namespace app {
namespace {

using common::IPtr;

TEST(EditorFormLook, TheRaftExampleShowsOnThePlan) {
  TEditorForm form;
  editor::TProgramForms::SetMainForm(&form);
  {
    TEditorModuleController controller;
    auto scene = BindOut<scenes::IModelScene>("Scenova.dll", "CreateModelScene");
    ASSERT_TRUE(scene);
    auto painter = common::Supports<common::IRuvoltPainter>(TPainterCreator::CreatePainter(ptPlatePainter));
    ASSERT_TRUE(painter);
    if (auto settings = painter->GetSettings()) settings->SetSource(nullptr);
    scene->SetGraph(painter);
    auto project = common::Make<core::TProject>();
    ASSERT_TRUE(project->OpenFromFile(RV_EXAMPLES_DIR "/raft.rvpx"));
    scene->SetProject(project);
    form.Show();
    form.Action("actWindowSize1300x800")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    controller.SetScene(scene);
    controller.GetEditor()->SetProject(project);
    QApplication::processEvents();
    scene->Fit();
    form.ImageBox()->repaint();

    QDir().mkpath(RV_SCREENSHOT_DIR);
    const QImage window = form.grab().toImage();
    EXPECT_TRUE(window.save(RV_SCREENSHOT_DIR "/main_window.png"));
    // The plan holds the drawing: more than one colour on the drawing panel.
    const QImage plan = form.ImageBox()->grab().toImage();
    const QRgb background = plan.pixel(2, 2);
    int32_t drawn = 0;
    for (int32_t y = 0; y < plan.height(); y += 4)
      for (int32_t x = 0; x < plan.width(); x += 4) drawn += plan.pixel(x, y) != background;
    EXPECT_GT(drawn, 100);
    form.Ribbon()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/main_window_analysis.png"));

    controller.GetEditor()->SetProject(nullptr);
    controller.SetScene(nullptr);
  }
  editor::TProgramForms::Clear();
}

}  // namespace
}  // namespace app
