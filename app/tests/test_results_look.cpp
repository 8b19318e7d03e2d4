// The results of a calculation as a user meets them at the smallest window the program supports (1024 × 700)
// and at 1600 × 1000: the point loads' captions over the settlement field, and the epures at a point. The
// pictures go to build/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QDir>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "FormLookRig.h"
#include "GraphicsTestUtils.h"
#include "Unit_UIFrame.h"

namespace app {
namespace {

using common::IPtr;

const QSize Sizes[] = {QSize(1024, 700), QSize(1600, 1000)};

QString sizeName(const QSize& Size) { return QString("%1x%2").arg(Size.width()).arg(Size.height()); }

// A text's box in pixels as the painter measures it (the canvas measures in model units).
QRectF textBox(const IPtr<outside::test::TTestPainter>& P, const outside::test::TTextCall& Text) {
  const double kx = std::fabs(P->PhysToScreenX(1) - P->PhysToScreenX(0));
  const double ky = std::fabs(P->PhysToScreenY(1) - P->PhysToScreenY(0));
  return QRectF(Text.X, Text.Y, std::fabs(P->Canvas->GetTextWidth(Text.Text) * kx),
                std::fabs(P->Canvas->GetTextHeight(Text.Text) * ky));
}

// The raft after a calculation, its settlement field shown and the plan zoomed in on the loaded part of the
// plate: the column loads' captions crowd there. Every caption stands beside its own arrow (nearer to it than
// to any other, which it keeps a clear gap from), off the field's largest and smallest values, and off the
// other captions.
TEST(ResultsLook, LoadCaptionsStandBesideTheirArrowsAndOffTheFieldsExtremes) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    testing::withCalculatedShown("raft.rvpx", {}, [&](TEditorForm& form, TEditorModuleController& controller,
                                                      const IPtr<scenes::IModelScene>& scene,
                                                      const IPtr<core::TProject>& project, std::vector<std::string>&) {
      // The plan painter's own code, linked in, whose canvas records every text.
      auto painter = painters::TBasePainter::Create<outside::test::TTestPainter>();
      scene->SetGraph(painter);
      form.resize(size);
      QApplication::processEvents();
      controller.ActivateResultsManager();
      QApplication::processEvents();
      // The loads' box, widened by a quarter, fills the plan.
      const IPtr<core::IPointLoadList> loads = project->GetModel()->GetLoads()->GetPointLoads();
      ASSERT_GE(loads->GetCount(), 4);
      double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
      for (int32_t i = 0; i < loads->GetCount(); ++i) {
        const auto p = loads->GetItem(i)->GetPoint();
        x1 = std::min(x1, p->GetX()), y1 = std::min(y1, p->GetY());
        x2 = std::max(x2, p->GetX()), y2 = std::max(y2, p->GetY());
      }
      const double mx = (x2 - x1) / 4, my = (y2 - y1) / 4;
      painter->SetRealRect(x1 - mx, y2 + my, x2 + mx, y1 - my);
      painter->Canvas->Texts.clear();
      form.ImageBox()->repaint();
      // One paint's texts.
      const std::vector<outside::test::TTextCall> texts = painter->Canvas->Texts;
      const auto keepOff = painter->KeepOffPoints();
      QDir().mkpath(RV_SCREENSHOT_DIR);
      EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/results_load_captions_" + sizeName(size) + ".png"));

      std::vector<QPointF> arrows;
      for (int32_t i = 0; i < loads->GetCount(); ++i) {
        const auto p = loads->GetItem(i)->GetPoint();
        arrows.emplace_back(std::nearbyint(painter->PhysToScreenX(p->GetX())),
                            std::nearbyint(painter->PhysToScreenY(p->GetY())));
      }
      std::vector<QRectF> captions;
      for (const auto& t : texts)
        if (t.Text.find("кН") != std::string::npos && t.Text.find("кН/м") == std::string::npos)
          captions.push_back(textBox(painter, t));
      ASSERT_EQ(captions.size(), arrows.size()) << "every column load is captioned";
      EXPECT_FALSE(keepOff.empty()) << "the field's extremes are in the view";
      // The pixel span of an arrow (its shaft and head) and a caption's gap to it, across or along.
      const auto gapTo = [](const QRectF& Box, const QPointF& Arrow) {
        const QRectF arrow(Arrow.x() - 5, Arrow.y() - outside::PointLoadLength, 10, outside::PointLoadLength + 1);
        return std::max({0.0, arrow.left() - Box.right(), Box.left() - arrow.right(), arrow.top() - Box.bottom(),
                         Box.top() - arrow.bottom()});
      };
      for (size_t a = 0; a < captions.size(); ++a) {
        const QRectF& box = captions[a];
        // The captions are written in the loads' order; none stands nearer to another arrow than to its own.
        const size_t own = a;
        const double ownGap = gapTo(box, arrows[own]);
        EXPECT_LE(ownGap, outside::TextOffset + outside::CaptionReachLines * box.height())
            << "caption at " << box.x() << ", " << box.y() << ", its arrow at " << arrows[own].x() << ", "
            << arrows[own].y();
        for (size_t k = 0; k < arrows.size(); ++k) {
          if (k == own) continue;
          EXPECT_GE(gapTo(box, arrows[k]), std::max(outside::OtherArrowGap - 0.5, ownGap))
              << "caption at " << box.x() << ", " << box.y() << " beside arrow " << k;
        }
        for (const auto& p : keepOff)
          EXPECT_FALSE(box.adjusted(-outside::KeepOffPixels, -outside::KeepOffPixels, outside::KeepOffPixels,
                                    outside::KeepOffPixels)
                           .contains(QPointF(p[0], p[1])))
              << "caption at " << box.x() << ", " << box.y() << " over the extreme at " << p[0] << ", " << p[1];
        for (size_t b = a + 1; b < captions.size(); ++b)
          EXPECT_FALSE(box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(captions[b])) << box.x() << ", " << box.y();
      }
      controller.DeActivateResultsManager();
    });
  }
}

// The epures at the middle of the raft: in a window of 1024 × 700 the panel showed about 80 pixels of the scheme
// without a scroll bar. The scheme keeps a height at which it reads, and a lower panel scrolls it.
TEST(ResultsLook, TheEpuresPanelScrollsTheSchemeWhereItIsLow) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    testing::withCalculatedShown("raft.rvpx", {}, [&](TEditorForm& form, TEditorModuleController& controller,
                                                      const IPtr<scenes::IModelScene>& scene,
                                                      const IPtr<core::TProject>& project, std::vector<std::string>&) {
      form.resize(size);
      QApplication::processEvents();
      controller.ActivateResultsManager();
      form.Ribbon()->setCurrentIndex(1);
      QApplication::processEvents();
      form.Action("actResDiags")->trigger();
      // A click on the plate's middle picks the point.
      const auto outline = project->GetModel()->GetPlates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints();
      double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
      for (int32_t k = 0; k < outline->GetCount(); ++k) {
        x1 = std::min(x1, outline->GetItem(k)->GetX()), x2 = std::max(x2, outline->GetItem(k)->GetX());
        y1 = std::min(y1, outline->GetItem(k)->GetY()), y2 = std::max(y2, outline->GetItem(k)->GetY());
      }
      const auto graph = scene->GetGraph();
      const QPoint at(int(std::lround(graph->PhysToScreenX((x1 + x2) / 2))),
                      int(std::lround(graph->PhysToScreenY((y1 + y2) / 2))));
      QWidget* plan = form.ImageBox();
      for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(plan->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plan, &event);
      }
      QApplication::processEvents();
      auto* box = form.findChild<QWidget*>("pbResDiagramsPaint");
      auto* scroll = form.findChild<QScrollArea*>("sbxResDiagramsPaint");
      ASSERT_TRUE(box && scroll);
      ASSERT_TRUE(box->isVisible());
      box->repaint();
      QDir().mkpath(RV_SCREENSHOT_DIR);
      EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/results_epures_" + sizeName(size) + ".png"));
      EXPECT_TRUE(box->grab().save(RV_SCREENSHOT_DIR "/results_epures_scheme_" + sizeName(size) + ".png"));
      EXPECT_GE(box->height(), TfrmUIComp::ResDiagramsMinHeight);
      EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), scroll->viewport()->height() < box->height());
      EXPECT_EQ(box->width(), scroll->viewport()->width());
      // Scrolled to its end the scheme's bottom shows.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      QApplication::processEvents();
      EXPECT_GE(box->mapTo(scroll->viewport(), QPoint(0, box->height())).y(), scroll->viewport()->height() - 1);
      EXPECT_LE(box->mapTo(scroll->viewport(), QPoint(0, box->height())).y(), scroll->viewport()->height() + 1);
      controller.DeActivateResultsManager();
    });
  }
}

}  // namespace
}  // namespace app
