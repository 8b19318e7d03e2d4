// The window as a new user meets it on a small screen (1024 × 700) and on a large one (1600 × 1000): a
// borehole's layers, a stopped calculation's results and an unloaded plate beside the raft. The pictures go to
// build/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "Unit_Util.h"
#include "FormLookRig.h"
#include "KVGridUnit.h"
#include "RuvoltCore.Lib.Editable.h"
#include "Unit_ModelTree.h"
#include "Unit_ResReportLines.h"
#include "Unit_UIFrame.h"

namespace app {
namespace {

using common::IPtr;

const QSize Sizes[] = {QSize(1024, 700), QSize(1600, 1000)};

std::string sizeName(const QSize& Size) { return std::to_string(Size.width()) + "x" + std::to_string(Size.height()); }

void save(QWidget* Widget, const std::string& Name) {
  QDir().mkpath(RV_SCREENSHOT_DIR);
  EXPECT_TRUE(Widget->grab().save(QString::fromStdString(std::string(RV_SCREENSHOT_DIR "/") + Name + ".png")));
}

// Shows the raft example uncalculated in a window of the given size with the real editor module and plan scene.
using TRaftBody = std::function<void(TEditorForm&, const IPtr<scenes::IModelScene>&, const IPtr<core::TProject>&)>;
void withRaftAt(const QSize& Size, const TRaftBody& Body) {
  TEditorForm form;
  editor::TProgramForms::SetMainForm(&form);
  {
    TEditorModuleController controller;
    auto scene = testing::planScene();
    auto project = common::Make<core::TProject>();
    const bool shown = scene && project->OpenFromFile(RV_EXAMPLES_DIR "/raft.rvpx") &&
                       testing::showWithProject(form, controller, scene, project);
    EXPECT_TRUE(shown) << "the raft is not shown";
    if (shown) {
      form.resize(Size);
      QApplication::processEvents();
      Body(form, scene, project);
    }
    controller.GetEditor()->SetProject(nullptr);
    controller.SetScene(nullptr);
  }
  editor::TProgramForms::Clear();
}

// Picks the object the model tree names Caption, as a click on its line does.
bool pickInTree(TEditorForm& Form, const char* Caption) {
  auto* tree = Form.findChild<QTreeWidget*>("tvModel");
  if (!tree) return false;
  for (int32_t wait = 0; wait < 50 && tree->findItems(Caption, Qt::MatchExactly | Qt::MatchRecursive).isEmpty(); ++wait)
    QTest::qWait(20);
  const QList<QTreeWidgetItem*> items = tree->findItems(Caption, Qt::MatchExactly | Qt::MatchRecursive);
  if (items.isEmpty()) return false;
  tree->setCurrentItem(items.front());
  QApplication::processEvents();
  return true;
}

// Tree → Скв. 1 → «Грунты»: the layers' grid had about 17 pixels at 1024 × 700 (a clipped header, no row). Its
// header and five rows show, and where the window is too low for the whole panel, the panel scrolls so that
// the grid comes into view whole.
TEST(SmallScreen, TheBoreholeLayersShowFiveRowsAndThePanelScrollsToThem) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size));
    withRaftAt(size, [&](TEditorForm& form, const IPtr<scenes::IModelScene>&, const IPtr<core::TProject>&) {
      ASSERT_TRUE(pickInTree(form, "Скв. 1"));
      auto* pages = form.findChild<QTabWidget*>("pgcBoreHoleData");
      auto* grid = form.findChild<TKVGrid*>("drwgrdHoleSoils");
      ASSERT_TRUE(pages && grid);
      ASSERT_TRUE(grid->isVisible()) << "the borehole panel is not shown";
      pages->setCurrentIndex(0);
      QApplication::processEvents();
      const int32_t needed = grid->rowHeight(0) + TfrmUIComp::HoleLayerRowsShown * grid->DefaultRowHeight();
      EXPECT_GE(grid->viewport()->height(), needed) << "grid " << grid->height() << " px high";
      auto* scroll = form.findChild<QScrollArea*>("pnlInfoScroll");
      ASSERT_TRUE(scroll) << "the properties panel does not scroll";
      scroll->ensureWidgetVisible(grid, 0, 0);
      QApplication::processEvents();
      const QRect inView(grid->mapTo(scroll->viewport(), QPoint(0, 0)), grid->size());
      EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
          << "grid at " << inView.y() << ".." << inView.bottom() << " in " << scroll->viewport()->height();
      // Nothing is cut at the side: the panel is as wide as its view.
      EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
      save(&form, "small_screen_borehole_" + sizeName(size));
    });
  }
}

// A stopped run keeps the results of its finished iterations as valid; the results panel marks them as a
// stopped calculation's under its title, before any figure, at both sizes.
TEST(SmallScreen, AStoppedCalculationsResultsAreMarkedInThePanel) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size));
    testing::withCalculatedShown("raft.rvpx", {}, [&](TEditorForm& form, TEditorModuleController& controller,
                                                      const IPtr<scenes::IModelScene>&,
                                                      const IPtr<core::TProject>& project, std::vector<std::string>&) {
      // What a stop leaves: the outcome terminated, the results of the iterations done kept valid.
      common::Supports<core::IResultsEditable>(project->GetResults())->SetCalcResult(core::crTerminated);
      ASSERT_TRUE(project->GetResults()->GetIsValid());
      form.resize(size);
      QApplication::processEvents();
      controller.ActivateResultsManager();
      form.Ribbon()->setCurrentIndex(1);
      QApplication::processEvents();
      QTest::qWait(50);
      auto* summary = form.findChild<QTextEdit*>("redtResReport");
      ASSERT_TRUE(summary && summary->isVisible());
      const QStringList lines = summary->toPlainText().split('\n');
      ASSERT_GE(lines.size(), 3);
      EXPECT_EQ(lines[0].trimmed(), "РЕЗУЛЬТАТЫ РАСЧЕТА");
      EXPECT_EQ(lines[1].toStdString(), resultviews::UnfinishedResultsNote(project->GetResults()));
      EXPECT_TRUE(lines[1].startsWith("ВНИМАНИЕ! Расчет остановлен пользователем.")) << lines[1].toStdString();
      // The note wraps in the panel rather than running past its edge.
      EXPECT_EQ(summary->horizontalScrollBar()->maximum(), 0);
      save(&form, "small_screen_stopped_results_" + sizeName(size));
      controller.DeActivateResultsManager();
    });
  }
}

// examples/raft.rvpx and an unloaded 8 × 8 m plate 6 m beside it: the compressible depth field painted the
// unloaded plate 4.00 m and the ribbon's minimum read 4.00, while the summary says the plate has no
// compressible depth. The field leaves it blank: the ribbon's minimum is the raft's own.
TEST(SmallScreen, AnUnloadedPlateShowsNoCompressibleDepth) {
  const auto addUnloaded = [](const IPtr<core::TProject>& Project) {
    const auto plates = Project->GetModel()->GetPlates();
    const auto raft = plates->GetItem(0);
    double x2 = -HUGE_VAL, y1 = HUGE_VAL;
    const auto outline = raft->GetPolygons()->GetItem(0)->GetPoints();
    for (int32_t k = 0; k < outline->GetCount(); ++k) {
      x2 = std::max(x2, outline->GetItem(k)->GetX());
      y1 = std::min(y1, outline->GetItem(k)->GetY());
    }
    const auto plate = plates->AddNew();
    plate->SetName("Без нагрузки");
    plate->SetZ(raft->GetZ());
    plate->SetPlateType(raft->GetPlateType());
    plate->SetDefMod(raft->GetDefMod());
    plate->SetNu(raft->GetNu());
    plate->SetThickness(raft->GetThickness());
    const auto points = plate->GetPolygons()->AddNew()->GetPoints();
    for (const auto& [dx, dy] : {std::pair{6.0, 0.0}, {14.0, 0.0}, {14.0, 8.0}, {6.0, 8.0}})
      points->AddNew(x2 + dx, y1 + dy);
  };
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size));
    testing::withCalculatedShown("raft.rvpx", addUnloaded, [&](TEditorForm& form, TEditorModuleController& controller,
                                                               const IPtr<scenes::IModelScene>& scene,
                                                               const IPtr<core::TProject>& project,
                                                               std::vector<std::string>&) {
      const auto manager = project->GetResults()->GetResultsManager();
      const auto raft = manager->GetPlateSummary(0);
      ASSERT_TRUE(raft && std::isfinite(raft->GetHMin()));
      form.resize(size);
      QApplication::processEvents();
      controller.ActivateResultsManager();
      form.Ribbon()->setCurrentIndex(1);
      form.Action("actHcField")->trigger();
      ASSERT_TRUE(form.Action("actHcField")->isChecked());
      QApplication::processEvents();
      scene->Fit();
      form.ImageBox()->repaint();
      auto* minimum = form.findChild<QLineEdit*>("edtFieldUserMin");
      ASSERT_TRUE(minimum);
      const double shown = common::TDoubleStrConverter::StrToDoubleDef(minimum->text().toStdString(), NAN);
      EXPECT_NEAR(shown, raft->GetHMin(), 0.006) << minimum->text().toStdString();
      // The summary names the plate without depths.
      auto* summary = form.findChild<QTextEdit*>("redtResReport");
      ASSERT_TRUE(summary);
      const QString text = summary->toPlainText();
      const auto unloadedAt = text.indexOf("не нагружена");
      ASSERT_GE(unloadedAt, 0) << text.toStdString();
      EXPECT_LT(text.indexOf("Глубины сжимаемой толщи", unloadedAt), 0) << text.toStdString();
      save(&form, "small_screen_unloaded_hc_" + sizeName(size));
      controller.DeActivateResultsManager();
    });
  }
}

// A click (or a move only) of the mouse on the plan at a pixel.
void mouseOnPlan(TEditorForm& Form, const QPoint& At, bool Click = true) {
  QWidget* plan = Form.ImageBox();
  const QEvent::Type moveOnly[] = {QEvent::MouseMove};
  const QEvent::Type click[] = {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
  for (const QEvent::Type type : Click ? std::vector<QEvent::Type>(std::begin(click), std::end(click))
                                       : std::vector<QEvent::Type>(std::begin(moveOnly), std::end(moveOnly))) {
    QMouseEvent event(type, QPointF(At), QPointF(plan->mapToGlobal(At)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plan, &event);
  }
  QApplication::processEvents();
}

// Поворот right after placing jet columns turned only the last column placed, while the tree showed the field
// selected. Columns placed with «Нерегулярное поле Jet» and clicks on the plan, then Поворот: a click at the base
// point, one a hundred pixels right of it fixing the direction and one a hundred pixels above it turn the field
// a quarter turn: every column turns about the base point, as one body, and the tree still shows the field, and
// only it, selected.
TEST(SmallScreen, PovorotRightAfterPlacingJetColumnsTurnsTheWholeField) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size));
    withRaftAt(size, [&](TEditorForm& form, const IPtr<scenes::IModelScene>& scene,
                         const IPtr<core::TProject>& project) {
      const auto fields = project->GetModel()->GetJetFields();
      const int32_t before = fields->GetCount();
      form.Action("actIrregJetCreate")->trigger();
      QApplication::processEvents();
      ASSERT_EQ(fields->GetCount(), before + 1) << "no field was started";
      const auto field = common::Supports<core::IJetFieldIrregular>(fields->GetItem(before));
      ASSERT_TRUE(field);
      QWidget* plan = form.ImageBox();
      const QPoint middle(plan->width() / 2, plan->height() / 2);
      for (const QPoint& at : {QPoint(-60, -40), QPoint(20, -40), QPoint(-20, 30), QPoint(60, 30)})
        mouseOnPlan(form, middle + at);
      const auto piles = field->GetPilePointList();
      ASSERT_EQ(piles->GetCount(), 4) << "a click places a column";
      std::vector<QPointF> placed;
      for (int32_t i = 0; i < piles->GetCount(); ++i) placed.emplace_back(piles->GetItem(i)->GetX(), piles->GetItem(i)->GetY());

      save(&form, "small_screen_jet_field_placed_" + sizeName(size));
      form.Action("actRotate")->trigger();
      QApplication::processEvents();
      const QPoint base = middle + QPoint(-100, 80);
      mouseOnPlan(form, base);
      mouseOnPlan(form, base + QPoint(100, 0), false);
      mouseOnPlan(form, base + QPoint(100, 0));
      mouseOnPlan(form, base + QPoint(0, -100), false);
      mouseOnPlan(form, base + QPoint(0, -100));
      save(&form, "small_screen_jet_field_turned_" + sizeName(size));

      ASSERT_EQ(piles->GetCount(), 4);
      // A quarter turn anticlockwise (up on the screen is north) about one centre: from the first column,
      // every column lies where the turn takes it, and the centre is the base point clicked.
      const auto turned = [&](int32_t I) { return QPointF(piles->GetItem(I)->GetX(), piles->GetItem(I)->GetY()); };
      const QPointF p0 = placed[0], q0 = turned(0);
      // q = c + R (p - c) with R a quarter turn: c = ((q.x + q.y) - (p.x - p.y), ...) solved for the centre.
      const QPointF centre((q0.x() + p0.x() + p0.y() - q0.y()) / 2, (q0.y() + p0.y() - p0.x() + q0.x()) / 2);
      // The base point is snapped to the editor's grid: within a few pixels of the click.
      const auto graph = scene->GetGraph();
      EXPECT_NEAR(graph->PhysToScreenX(centre.x()), base.x(), 10);
      EXPECT_NEAR(graph->PhysToScreenY(centre.y()), base.y(), 10);
      for (int32_t i = 0; i < 4; ++i) {
        const QPointF d = placed[size_t(i)] - centre, q = turned(i);
        EXPECT_NEAR(q.x(), centre.x() - d.y(), 1e-6) << "column " << i;
        EXPECT_NEAR(q.y(), centre.y() + d.x(), 1e-6) << "column " << i;
      }
      // The tree shows the field selected, and only it.
      auto* tree = form.findChild<QTreeWidget*>("tvModel");
      ASSERT_TRUE(tree);
      const QList<QTreeWidgetItem*> selected = tree->selectedItems();
      ASSERT_EQ(selected.size(), 1);
      const auto* node = dynamic_cast<const editor::TObjectNode*>(selected.front());
      ASSERT_TRUE(node) << selected.front()->text(0).toStdString();
      EXPECT_EQ(node->ObjectID(), field->GetID());
    });
  }
}

}  // namespace
}  // namespace app
