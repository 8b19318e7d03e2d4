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
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "Unit_Util.h"
#include "FormLookRig.h"
#include "KVGridUnit.h"
#include "RuvoltCore.Lib.Editable.h"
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
void withRaftAt(const QSize& Size, const std::function<void(TEditorForm&)>& Body) {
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
      Body(form);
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
    withRaftAt(size, [&](TEditorForm& form) {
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

}  // namespace
}  // namespace app
