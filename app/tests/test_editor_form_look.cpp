// The main window as a user sees it: the real editor module, the plan scene and painter bound from the built
// libraries and the raft example loaded. The picture goes to build/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>

#include "App.MessageBoxes.h"
#include "AppModules.h"
#include "Common.Helper.PaintBox.h"
#include "EditorFormRig.h"
#include "FormLookRig.h"
#include "GraphicsTestUtils.h"
#include "RuvoltCore.Project.h"
#include "Scenova.Lib.h"
#include "Unit_Creators.h"
#include "Unit_DllLoader.h"
#include "Unit_EditorForm.Main.h"

namespace app {
namespace {

using common::IPtr;
using testing::planScene;
using testing::showWithProject;
using testing::withCalculatedShown;

// How many distinct colours the widget shows, sampled every Step pixels.
int32_t colourCount(QWidget* Widget, int32_t Step) {
  const QImage image = Widget->grab().toImage();
  std::set<QRgb> colours;
  for (int32_t y = 0; y < image.height(); y += Step)
    for (int32_t x = 0; x < image.width(); x += Step) colours.insert(image.pixel(x, y));
  return int32_t(colours.size());
}

// Shows the raft example in a new window with the real editor module and plan scene, runs Body on them and
// takes the project off again.
void withRaftShown(const std::function<void(TEditorForm&, TEditorModuleController&)>& Body) {
  TEditorForm form;
  editor::TProgramForms::SetMainForm(&form);
  {
    TEditorModuleController controller;
    auto scene = planScene();
    auto project = common::Make<core::TProject>();
    const bool opened = scene && project->OpenFromFile(RV_EXAMPLES_DIR "/raft.rvpx");
    EXPECT_TRUE(opened);
    if (opened && showWithProject(form, controller, scene, project)) {
      QDir().mkpath(RV_SCREENSHOT_DIR);
      Body(form, controller);
    } else {
      ADD_FAILURE() << "the raft is not shown";
    }
    controller.GetEditor()->SetProject(nullptr);
    controller.SetScene(nullptr);
  }
  editor::TProgramForms::Clear();
}

TEST(EditorFormLook, TheRaftExampleShowsOnThePlan) {
  withRaftShown([](TEditorForm& form, TEditorModuleController&) {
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
  });
}

// While a drawing or transform tool runs, its entry strip stands above the plan at the window's default size:
// the fields and the prompt cover neither the X ruler's labels along the plan's top edge nor the Y ruler's.
TEST(EditorFormLook, EntryStripsStandAboveThePlanAndItsRulers) {
  const struct {
    const char* Action;
    const char* Strip;
  } cases[] = {{"actPlateCreate", "pnlXYEnter"}, {"actTranslate", "pnldXdYEnter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    withRaftShown([&](TEditorForm& form, TEditorModuleController&) {
      const int32_t planHeight = form.ImageBox()->height();
      form.Action(c.Action)->trigger();
      QApplication::processEvents();
      form.ImageBox()->repaint();
      auto* strip = form.GetImagePanel()->findChild<QWidget*>(c.Strip, Qt::FindDirectChildrenOnly);
      ASSERT_NE(strip, nullptr);
      ASSERT_TRUE(strip->isVisible());
      EXPECT_EQ(strip->pos(), QPoint(0, 0));
      // The plan, with the rulers it draws inside its own rectangle, begins below the strip and keeps the rest.
      EXPECT_FALSE(strip->geometry().intersects(form.ImageBox()->geometry()))
          << "strip bottom " << strip->geometry().bottom() << ", plan top " << form.ImageBox()->y();
      EXPECT_LE(strip->height(), 60);
      EXPECT_GE(form.ImageBox()->height(), planHeight - strip->height() - 10);
      EXPECT_TRUE(form.grab().save(QString(RV_SCREENSHOT_DIR "/main_window_%1.png").arg(c.Strip)));
    });
  }
}

// The prompt of each transform strip is whole at the smallest window the program supports and at a large one:
// wrapped at its label's width, it needs no more room, measured with the label's own font, than the label has,
// the label lies within the drawing panel, and the strip stays as low as the others (beside the fields of a
// small window the prompt was a column of single words, the strip twice as high).
TEST(EditorFormLook, TransformPromptsAreWholeAtTheSmallestAndALargeWindow) {
  const struct {
    const char* Action;
    const char* Strip;
    const char* Prompt;
  } cases[] = {{"actTranslate", "pnldXdYEnter", "lbldXdYEnterText"},
               {"actScale", "pnlScale", "lblScaleText"},
               {"actRotate", "pnlRot", "lblRotText"}};
  for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Action) + " at " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
      withRaftShown([&](TEditorForm& form, TEditorModuleController&) {
        form.resize(size);
        QApplication::processEvents();
        form.Action(c.Action)->trigger();
        QApplication::processEvents();
        QWidget* panel = form.GetImagePanel();
        auto* strip = panel->findChild<QWidget*>(c.Strip, Qt::FindDirectChildrenOnly);
        ASSERT_NE(strip, nullptr);
        auto* prompt = strip->findChild<QLabel*>(c.Prompt);
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        EXPECT_LE(strip->height(), 60);
        EXPECT_TRUE(form.grab().save(
            QString(RV_SCREENSHOT_DIR "/main_window_%1_%2x%3.png").arg(c.Strip).arg(size.width()).arg(size.height())));
        const QString text = prompt->text();
        EXPECT_FALSE(text.isEmpty());
        const QRect room = prompt->contentsRect();
        const QRect needed =
            prompt->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
        EXPECT_LE(needed.width(), room.width()) << text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
        const QRect onPanel(prompt->mapTo(panel, QPoint(0, 0)), prompt->size());
        EXPECT_TRUE(panel->rect().contains(onPanel))
            << onPanel.x() << ", " << onPanel.y() << " " << onPanel.width() << " x " << onPanel.height();
      });
    }
}

// After a calculation of the raft on piles the settlement field in triangles colours the plan, the window checks the button the
// results manager reports, and the diagnostic read-out names the element and the node under the cursor.
TEST(EditorFormLook, TheSettlementFieldAndTheReadoutsFollowACalculation) {
  withCalculatedShown("raft_piles.rvpx", {}, [](TEditorForm& form, TEditorModuleController& controller,
                                                const IPtr<scenes::IModelScene>&, const IPtr<core::TProject>& project,
                                                std::vector<std::string>& boxes) {
    const int32_t plainColours = colourCount(form.ImageBox(), 3);

    // The results mode starts with the settlement, and the window shows the manager's report.
    controller.ActivateResultsManager();
    EXPECT_TRUE(form.Action("actSettlementField")->isChecked());
    form.Ribbon()->setCurrentIndex(1);
    form.Action("actTriField")->trigger();
    EXPECT_EQ(project->GetSettings()->GetFields()->GetField2DSettings()->GetCalculationType(),
              common::f2dctWholeTriangle);
    QApplication::processEvents();
    form.ImageBox()->repaint();
    EXPECT_GT(colourCount(form.ImageBox(), 3), plainColours + 5) << "the bands colour the plate";
    QDir().mkpath(RV_SCREENSHOT_DIR);
    // The results summary shows every column: its control is as wide as its longest line, and the panel
    // beside the plan has widened to hold it, so nothing is left to scroll to sideways.
    auto* summary = form.findChild<QTextEdit*>("redtResReport");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->isVisible());
    EXPECT_FALSE(summary->toPlainText().isEmpty());
    EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0) << "summary " << summary->width() << " px wide";
    EXPECT_GE(summary->viewport()->width(), summary->document()->idealWidth());
    for (QWidget* w = summary; w->parentWidget() && w != form.ImageBox()->window(); w = w->parentWidget())
      EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString() << " cut off";
    EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/main_window_settlement_piles.png"));
    // The user limits are filled from the field's own extremes.
    EXPECT_FALSE(form.findChild<QLineEdit*>("edtFieldUserMin")->text().isEmpty());

    // Ctrl+Alt+Shift and a click in the plate's middle.
    QWidget* plan = form.ImageBox();
    const QPoint middle(plan->width() / 2, plan->height() / 2);
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(middle), QPointF(plan->mapToGlobal(middle)), Qt::LeftButton, Qt::NoButton, all);
      QApplication::sendEvent(plan, &event);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Элемент № ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("\r\nУзел № "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(" :: "), std::string::npos) << boxes[0];
    // Ctrl+Alt alone: the nearest pile, its stiffness in kN/mm.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(middle), QPointF(plan->mapToGlobal(middle)), Qt::LeftButton, Qt::NoButton,
                        Qt::ControlModifier | Qt::AltModifier);
      QApplication::sendEvent(plan, &event);
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("Узел № ", 0), 0u) << boxes[1];
    EXPECT_NE(boxes[1].find(" кН/мм\r\n  осадка "), std::string::npos) << boxes[1];

    // A press on the checked kind switches the field off; another kind then comes alone.
    form.Action("actSettlementField")->trigger();
    EXPECT_FALSE(form.Action("actSettlementField")->isChecked());
    form.Action("actHcField")->trigger();
    EXPECT_TRUE(form.Action("actHcField")->isChecked());
    form.Action("actSettlementField")->trigger();
    EXPECT_TRUE(form.Action("actSettlementField")->isChecked());
    EXPECT_FALSE(form.Action("actHcField")->isChecked());
    controller.DeActivateResultsManager();
    EXPECT_FALSE(form.Action("actSettlementField")->isChecked());
  });
}

// The jet raft with its columns 3 m apart after a calculation, as a new user meets it at the smallest window
// and at a large one: the settlement field with its legend in the set number of bands, and a summary that
// names the field its settlements come from. The pictures go to build/screenshots/ to be looked at.
TEST(EditorFormLook, JetRaftResultsAtTheSmallestAndALargeWindow) {
  const auto jetStep3 = [](const IPtr<core::TProject>& Project) {
    if (const auto jet = common::Supports<core::IJetFieldRegular>(Project->GetModel()->GetJetFields()->GetItem(0)))
      jet->SetStep(3.0);
  };
  withCalculatedShown("raft_jet.rvpx", jetStep3, [](TEditorForm& form, TEditorModuleController& controller,
                                                    const IPtr<scenes::IModelScene>& scene,
                                                    const IPtr<core::TProject>&, std::vector<std::string>&) {
    controller.ActivateResultsManager();
    EXPECT_TRUE(form.Action("actSettlementField")->isChecked());
    QDir().mkpath(RV_SCREENSHOT_DIR);
    for (const auto& [w, h] : {std::pair{1024, 700}, {1920, 1080}}) {
      form.resize(w, h);
      QApplication::processEvents();
      scene->Fit();
      form.ImageBox()->repaint();
      auto* summary = form.findChild<QTextEdit*>("redtResReport");
      ASSERT_NE(summary, nullptr);
      EXPECT_NE(summary->toPlainText().indexOf(QString::fromUtf8("Осадки по полю «Осадка плиты»")), -1)
          << summary->toPlainText().toStdString();
      EXPECT_EQ(summary->toPlainText().indexOf(QString::fromUtf8("-0.00")), -1);
      EXPECT_TRUE(form.grab().save(QString(RV_SCREENSHOT_DIR "/main_window_raft_jet_%1x%2.png").arg(w).arg(h)));
    }
    controller.DeActivateResultsManager();
  });
}

// The rigid example on its default mesh: the calculation runs without a box, and the results summary says under
// the plate's name by how much the mesh makes its settlement low, wrapped at the panel's edge. The picture goes
// to build/screenshots/ to be looked at.
TEST(EditorFormLook, TheRigidExamplesSummarySaysWhatItsMeshCosts) {
  withCalculatedShown("rigid.rvpx", {}, [](TEditorForm& form, TEditorModuleController& controller,
                                           const IPtr<scenes::IModelScene>&, const IPtr<core::TProject>&,
                                           std::vector<std::string>& boxes) {
    controller.ActivateResultsManager();
    form.Ribbon()->setCurrentIndex(1);
    form.resize(1024, 700);
    QApplication::processEvents();
    auto* summary = form.findChild<QTextEdit*>("redtResReport");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->isVisible());
    const QString text = summary->toPlainText();
    const qsizetype notice = text.indexOf(QString::fromUtf8("выходит заниженной до 12 %"));
    EXPECT_NE(notice, -1) << text.toStdString();
    EXPECT_LT(notice, text.indexOf(QString::fromUtf8("Осадки по полю"))) << "the notice stands above the figures";
    EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0) << "summary " << summary->width() << " px wide";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    QDir().mkpath(RV_SCREENSHOT_DIR);
    EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/main_window_rigid_mesh_notice.png"));
    controller.DeActivateResultsManager();
  });
}

// The plan scene of Scenova drawn by the plan painter's own code, linked in, whose canvas records every text.
IPtr<scenes::IModelScene> recordingPlanScene(IPtr<outside::test::TTestPainter>& Painter) {
  auto scene = BindOut<scenes::IModelScene>("Scenova.dll", "CreateModelScene");
  Painter = painters::TBasePainter::Create<outside::test::TTestPainter>();
  if (!scene) return {};
  scene->SetGraph(Painter);
  return scene;
}

// A text's box in pixels as the painter measures it (the canvas measures in model units).
QRectF textBox(const IPtr<outside::test::TTestPainter>& P, const outside::test::TTextCall& Text) {
  const double kx = std::fabs(P->PhysToScreenX(1) - P->PhysToScreenX(0));
  const double ky = std::fabs(P->PhysToScreenY(1) - P->PhysToScreenY(0));
  return QRectF(Text.X, Text.Y, P->Canvas->GetTextWidth(Text.Text) * kx, P->Canvas->GetTextHeight(Text.Text) * ky);
}

// At the smallest window the program supports (1024 × 700) the colour legend covered the plate's corner and a
// wall load's caption, and the column loads' captions ran into each other. After a calculation of the raft, with
// its settlement field shown, at that size and at 1920 × 1080: no text the plan painter writes covers another or
// stands closer than a gap beside one on its line, none lies under the legend, and the legend covers neither the
// plate nor a borehole.
TEST(EditorFormLook, CaptionsKeepOffTheLegendAndEachOtherAtTheSmallestWindow) {
  std::vector<std::string> boxes;
  auto savedBoxes = SetMessageBoxes(std::make_unique<testing::TBoxes>(&boxes));
  for (const QSize size : {QSize(1024, 700), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    TEditorForm form;
    editor::TProgramForms::SetMainForm(&form);
    {
      TEditorModuleController controller;
      IPtr<outside::test::TTestPainter> painter;
      auto scene = recordingPlanScene(painter);
      ASSERT_TRUE(scene);
      auto project = common::Make<core::TProject>();
      ASSERT_TRUE(project->OpenFromFile(RV_EXAMPLES_DIR "/raft.rvpx"));
      auto executor = project->GetSolverExecutor();
      common::Supports<core::ISolver>(executor)->Check();
      executor->Execute();
      ASSERT_TRUE(project->GetResults()->GetIsValid());
      ASSERT_TRUE(showWithProject(form, controller, scene, project));
      form.resize(size);
      QApplication::processEvents();
      // The results shown after the calculation: the plan is fitted anew as they come, at this size.
      controller.ActivateResultsManager();
      form.Ribbon()->setCurrentIndex(1);
      QApplication::processEvents();
      painter->Canvas->Texts.clear();
      form.ImageBox()->repaint();
      // One paint's texts; the legend's are its title (the unit) and the bounds written right of its boxes.
      std::vector<outside::test::TTextCall> texts = painter->Canvas->Texts;
      QDir().mkpath(RV_SCREENSHOT_DIR);
      EXPECT_TRUE(form.grab().save(
          QString(RV_SCREENSHOT_DIR "/main_window_settlement_%1x%2.png").arg(size.width()).arg(size.height())));
      EXPECT_EQ(form.size(), size);

      const auto title = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.Text == "см"; });
      ASSERT_NE(title, texts.end()) << "no legend";
      const double boundsX = title->X + outside::LegendBoxWidth + outside::LegendTextGap;
      auto last = title + 1;
      while (last != texts.end() && last->X == boundsX) ++last;
      const int32_t bands = int32_t(last - title) - 2;
      ASSERT_GE(bands, 2);
      // The legend as drawn: from its boxes' left edge to the right edge of its widest text.
      double legendRight = title->X + outside::LegendBoxWidth;
      for (auto t = title; t != last; ++t) legendRight = std::max(legendRight, textBox(painter, *t).right());
      const QRectF legend(title->X, title->Y, legendRight - title->X,
                          outside::LegendTitleHeight + bands * outside::LegendBoxHeight + 2 * outside::FontSize);
      texts.erase(title, last);
      ASSERT_GT(texts.size(), 8u) << "the loads' captions";
      int32_t loadCaptions = 0;
      for (size_t a = 0; a < texts.size(); ++a) {
        const QRectF box = textBox(painter, texts[a]);
        loadCaptions += texts[a].Text.find("кН") != std::string::npos;
        EXPECT_FALSE(box.intersects(legend)) << "«" << texts[a].Text << "» under the legend";
        for (size_t b = a + 1; b < texts.size(); ++b) {
          const QRectF other = textBox(painter, texts[b]);
          // Half a pixel for the rounding of the two measures; on one line a gap between them.
          const bool sameLine = box.top() < other.bottom() - 0.5 && other.top() < box.bottom() - 0.5;
          const double gap = sameLine ? 3 : -0.5;
          EXPECT_TRUE(box.right() + gap <= other.left() || other.right() + gap <= box.left() || !sameLine)
              << "«" << texts[a].Text << "» at " << box.x() << ", " << box.y() << " and «" << texts[b].Text << "» at "
              << other.x() << ", " << other.y();
        }
      }
      EXPECT_GE(loadCaptions, 8) << "every column load is captioned";
      // The legend keeps off the plate and the boreholes (their symbols, BoreholeRadius around their points).
      const IPtr<core::IPlate> plate = project->GetModel()->GetPlates()->GetItem(0);
      const IPtr<common::IKVPointList> outline = plate->GetPolygons()->GetItem(0)->GetPoints();
      QRectF plateBox;
      for (int32_t k = 0; k < outline->GetCount(); ++k) {
        const QPointF p(painter->PhysToScreenX(outline->GetItem(k)->GetX()),
                        painter->PhysToScreenY(outline->GetItem(k)->GetY()));
        plateBox = k == 0 ? QRectF(p, QSizeF(0, 0)) : plateBox.united(QRectF(p, QSizeF(0, 0)));
      }
      EXPECT_FALSE(plateBox.intersects(legend)) << "legend at " << legend.x() << ", " << legend.y();
      const IPtr<core::IBoreholeList> holes = project->GetModel()->GetGeology()->GetBoreholes();
      for (int32_t k = 0; k < holes->GetCount(); ++k) {
        const IPtr<common::IKVPoint3d> p = holes->GetItem(k)->GetPosition();
        const QPointF at(painter->PhysToScreenX(p->GetX()), painter->PhysToScreenY(p->GetY()));
        const double r = outside::BoreholeRadius + 1;
        EXPECT_FALSE(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r).intersects(legend)) << "borehole " << k;
      }
      controller.DeActivateResultsManager();
      controller.GetEditor()->SetProject(nullptr);
      controller.SetScene(nullptr);
    }
    editor::TProgramForms::Clear();
  }
  SetMessageBoxes(std::move(savedBoxes));
}

}  // namespace
}  // namespace app
