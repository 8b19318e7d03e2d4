// The results of a calculation as a user meets them at the smallest window the program supports (1024 × 700)
// and at 1600 × 1000: the point loads' captions over the settlement field, and the epures at a point. The
// pictures go to build/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "Common.Geometry.Classes.Polygon.h"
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


// The raft calculated and shown whole in the window at the given size, its settlement field on the plan drawn by
// the plan painter's own code (whose canvas records every text), zoomed in by ZoomSteps wheel steps about the
// point At of the plan, in parts of its width and height. Body gets the painter and the texts of the last paint.
using TPlanBody = std::function<void(TEditorForm&, const IPtr<core::TProject>&,
                                     const IPtr<outside::test::TTestPainter>&,
                                     const std::vector<outside::test::TTextCall>&)>;
void withRaftResultsAt(const QSize& Size, int ZoomSteps, QPointF At, const TPlanBody& Body,
                       const std::function<void(const IPtr<core::TProject>&)>& Prepare = {}) {
  testing::withCalculatedShown("raft.rvpx", Prepare, [&](TEditorForm& form, TEditorModuleController& controller,
                                                    const IPtr<scenes::IModelScene>& scene,
                                                    const IPtr<core::TProject>& project, std::vector<std::string>&) {
    auto painter = painters::TBasePainter::Create<outside::test::TTestPainter>();
    scene->SetGraph(painter);
    form.resize(Size);
    QApplication::processEvents();
    controller.ActivateResultsManager();
    form.Ribbon()->setCurrentIndex(1);
    QApplication::processEvents();
    scene->Fit();
    QWidget* plan = form.ImageBox();
    // A wheel step towards the screen shows a tenth less of the model.
    for (int i = 0; i < ZoomSteps; ++i) scene->Scale(int(At.x() * plan->width()), int(At.y() * plan->height()), 1 / 1.1);
    QApplication::processEvents();
    painter->Canvas->Texts.clear();
    plan->repaint();
    // One paint's texts: a grab paints again.
    const std::vector<outside::test::TTextCall> texts = painter->Canvas->Texts;
    Body(form, project, painter, texts);
    controller.DeActivateResultsManager();
  });
}

bool isLoadCaption(const std::string& Text) {
  return Text.find("кН") != std::string::npos && Text.find("кН/м") == std::string::npos;
}

// The legend's bounds: the texts of two decimals written one under another at the legend's column.
std::vector<std::pair<double, outside::test::TTextCall>> legendBounds(const std::vector<outside::test::TTextCall>& Texts) {
  std::vector<std::pair<double, outside::test::TTextCall>> out;
  const QRegularExpression number("^\\d+\\.\\d\\d$");
  for (const auto& t : Texts)
    if (number.match(QString::fromStdString(t.Text)).hasMatch()) out.emplace_back(std::stod(t.Text), t);
  return out;
}

// The colour legend's block: from its title («см») to the last bound's text, a column wide.
QRectF legendBlock(const IPtr<outside::test::TTestPainter>& P, const std::vector<outside::test::TTextCall>& Texts) {
  const auto bounds = legendBounds(Texts);
  for (const auto& t : Texts)
    if (t.Text == "см" && !bounds.empty()) {
      const double bottom = std::max_element(bounds.begin(), bounds.end(), [](const auto& A, const auto& B) {
                              return A.second.Y < B.second.Y;
                            })->second.Y;
      return QRectF(t.X, t.Y, outside::LegendColumnWidth,
                    bottom + textBox(P, bounds.front().second).height() - t.Y);
    }
  return {};
}

// examples/raft.rvpx calculated, at 1024 × 700 the caption «F = 1600.0 кН | Mx = 60.0 кН·м» ran across the red
// core of the largest settlements, one «1600.0 кН» stood on the line load's arrows; placed one by one in the
// loads' order, two captions still stood on the core's edge and one touched the line load's arrow heads, the
// columns standing 50 pixels apart under captions 60 pixels wide. Shown whole at both sizes, every column load
// is captioned; no caption covers another caption or the colour legend, none comes within ArrowClearance pixels
// of an arrow (the lines a column load's arrow is drawn with, or a line load's epure, up to LineLoadEpurePixels
// over its line), and none covers a point of the band of the largest settlements: the nodes' settlements
// interpolated over the mesh at or above the legend's last band's lower bound.
TEST(ResultsLook, PointLoadCaptionsKeepOffTheLargestSettlementsAndTheLineLoadsArrows) {
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    withRaftResultsAt(size, 0, {0.5, 0.5}, [&](TEditorForm& form, const IPtr<core::TProject>& project,
                                       const IPtr<outside::test::TTestPainter>& painter,
                                       const std::vector<outside::test::TTextCall>& texts) {
      QDir().mkpath(RV_SCREENSHOT_DIR);
      EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/results_captions_" + sizeName(size) + ".png"));
      const auto px = [&](double X, double Y) { return QPointF(painter->PhysToScreenX(X), painter->PhysToScreenY(Y)); };
      const IPtr<core::IPointLoadList> loads = project->GetModel()->GetLoads()->GetPointLoads();
      std::vector<QRectF> arrows;
      for (int32_t i = 0; i < loads->GetCount(); ++i) {
        const QPointF a = px(loads->GetItem(i)->GetPoint()->GetX(), loads->GetItem(i)->GetPoint()->GetY());
        const double ax = std::nearbyint(a.x()), ay = std::nearbyint(a.y());
        arrows.emplace_back(QPointF(ax - 4, ay - outside::PointLoadLength), QPointF(ax + 4, ay));
      }
      std::vector<QRectF> captions;
      for (const auto& t : texts)
        if (isLoadCaption(t.Text)) captions.push_back(textBox(painter, t));
      ASSERT_EQ(captions.size(), arrows.size()) << "every column load is captioned";
      // The band of the largest settlements: the legend's last band.
      auto bounds = legendBounds(texts);
      ASSERT_GE(bounds.size(), 3u);
      std::sort(bounds.begin(), bounds.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
      // The band's bound is written rounded to its last digit: the points at or above the text's value and half a
      // unit of that digit are in the band for sure.
      const double lower = bounds[bounds.size() - 2].first + 0.005;
      std::vector<QPointF> largest;
      double top = -1;
      const IPtr<core::IResults> results = project->GetResults();
      for (int32_t a = 0; a < results->GetAreaCount(); ++a) {
        const auto mesh = results->GetArea(a)->GetMesh();
        const auto data = results->GetArea(a)->GetData();
        for (int32_t e = 0; e < mesh->GetElemCount(); ++e) {
          const core::TMeshElem elem = mesh->GetElem(e);
          const int32_t n[3] = {elem.Point1Index, elem.Point2Index, elem.Point3Index};
          double v[3];
          common::TLPoint p[3];
          for (int32_t k = 0; k < 3; ++k) v[k] = 100 * data->GetSp(n[k]), p[k] = mesh->GetPoint(n[k]);
          top = std::max({top, v[0], v[1], v[2]});
          constexpr int32_t steps = 8;
          for (int32_t i = 0; i <= steps; ++i)
            for (int32_t j = 0; i + j <= steps; ++j) {
              const double b0 = double(i) / steps, b1 = double(j) / steps, b2 = 1 - b0 - b1;
              if (b0 * v[0] + b1 * v[1] + b2 * v[2] < lower) continue;
              largest.push_back(px(b0 * p[0].X + b1 * p[1].X + b2 * p[2].X, b0 * p[0].Y + b1 * p[1].Y + b2 * p[2].Y));
            }
        }
      }
      // The field is the plate's settlement in centimetres, its largest value in the legend's last band.
      EXPECT_GE(top, lower);
      EXPECT_LE(top, bounds.back().first + 0.005);
      ASSERT_GT(largest.size(), 10u);
      const QRectF legend = legendBlock(painter, texts);
      EXPECT_FALSE(legend.isEmpty()) << "the legend is shown";
      const IPtr<core::ILinearLoadList> lines = project->GetModel()->GetLoads()->GetLinearLoads();
      // The gap, across or along, between two boxes.
      const auto gap = [](const QRectF& A, const QRectF& B) {
        return std::max({0.0, B.left() - A.right(), A.left() - B.right(), B.top() - A.bottom(), A.top() - B.bottom()});
      };
      for (size_t c = 0; c < captions.size(); ++c) {
        const QRectF box = captions[c].adjusted(0.5, 0.5, -0.5, -0.5);
        const std::string at = std::to_string(int(box.x())) + ", " + std::to_string(int(box.y()));
        for (const QRectF& arrow : arrows)
          EXPECT_GE(gap(captions[c], arrow), outside::ArrowClearance - 0.01) << "caption at " << at << " by an arrow";
        for (size_t d = c + 1; d < captions.size(); ++d) EXPECT_FALSE(box.intersects(captions[d])) << at;
        EXPECT_FALSE(box.intersects(legend)) << "caption at " << at << " under the legend";
        std::set<std::pair<int32_t, int32_t>> pixels;
        for (const QPointF& q : largest)
          if (box.contains(q)) pixels.emplace(int32_t(std::floor(q.x())), int32_t(std::floor(q.y())));
        EXPECT_EQ(pixels.size(), 0u) << "caption at " << at << " over the largest settlements";
        // The epure's arrows stand over the line up to LineLoadEpurePixels.
        const QRectF clear = captions[c].adjusted(-outside::ArrowClearance + 0.01, -outside::ArrowClearance + 0.01,
                                                  outside::ArrowClearance - 0.01, outside::ArrowClearance - 0.01);
        for (int32_t l = 0; l < lines->GetCount(); ++l) {
          const auto n1 = lines->GetItem(l)->GetLoadNode1()->GetPoint(), n2 = lines->GetItem(l)->GetLoadNode2()->GetPoint();
          const QPointF a = px(n1->GetX(), n1->GetY()), b = px(n2->GetX(), n2->GetY());
          if (std::fabs(b.x() - a.x()) < 1) continue;
          for (double x = std::max(clear.left(), std::min(a.x(), b.x()));
               x <= std::min(clear.right(), std::max(a.x(), b.x())); x += 0.5) {
            const double y = a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
            EXPECT_FALSE(clear.top() < y && y - outside::LineLoadEpurePixels < clear.bottom())
                << "caption at " << at << " by the arrows of line load " << l;
          }
        }
      }
    });
  }
}

// Zoomed in by 7 wheel steps about the plan's middle and its four quarters, the colour legend stood over the plate
// and hid a caption, its bounds written straight on the isolines. It keeps off every caption, and each bound stands
// on a light box: most of the pixels of its text's box are light over any band.
TEST(ResultsLook, ZoomedInTheLegendKeepsOffTheCaptionsAndItsBoundsStandOnALightBox) {
  for (const QSize size : Sizes)
    for (int32_t at = 0; at < 5; ++at) {
      SCOPED_TRACE(sizeName(size).toStdString() + " about " + std::to_string(at));
      const QPointF centre = at == 0 ? QPointF(0.5, 0.5) : QPointF(at % 2 ? 0.25 : 0.75, at < 3 ? 0.25 : 0.75);
      withRaftResultsAt(size, 7, centre, [&](TEditorForm& form, const IPtr<core::TProject>&,
                                         const IPtr<outside::test::TTestPainter>& painter,
                                         const std::vector<outside::test::TTextCall>& texts) {
        const QImage picture = form.ImageBox()->grab().toImage();
        const QString name = "/results_zoomed_legend_" + sizeName(size) + "_" + QString::number(at) + ".png";
        EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR + name));
        const QRectF legend = legendBlock(painter, texts);
        ASSERT_FALSE(legend.isEmpty());
        for (const auto& t : texts)
          if (isLoadCaption(t.Text) || t.Text.find("Скв.") == 0) {
            EXPECT_FALSE(textBox(painter, t).adjusted(0.5, 0.5, -0.5, -0.5).intersects(legend)) << t.Text;
          }
        const auto bounds = legendBounds(texts);
        ASSERT_GE(bounds.size(), 3u);
        for (const auto& [value, t] : bounds) {
          const QRect box = textBox(painter, t).toAlignedRect().intersected(picture.rect());
          int32_t light = 0, all = 0;
          for (int32_t y = box.top(); y <= box.bottom(); ++y)
            for (int32_t x = box.left(); x <= box.right(); ++x, ++all) {
              const QColor c = picture.pixelColor(x, y);
              light += c.red() >= 200 && c.green() >= 200 && c.blue() >= 200;
            }
          EXPECT_GE(2 * light, all) << t.Text << " at " << t.X << ", " << t.Y;
        }
      });
    }
}

// At 1024 × 700, with the results panel widened, the plan's level ruler lost its numbers: the boreholes' and line
// loads' captions at the plan's left edge stood where the numbers are written, and a number that would cover a
// caption is left out. Those captions keep off the ruler's strip; a number is missing only where a column load's
// caption, which stays next to its arrow, stands on it.
TEST(ResultsLook, TheLevelRulerKeepsItsNumbersWhenTheResultsPanelWidens) {
  for (const int widen : {0, 100, 200}) {
    SCOPED_TRACE(widen);
    withRaftResultsAt(QSize(1024, 700), 0, {0.5, 0.5}, [&](TEditorForm& form, const IPtr<core::TProject>&,
                                                           const IPtr<outside::test::TTestPainter>& painter,
                                                           const std::vector<outside::test::TTextCall>&) {
      auto* splitter = form.findChild<QSplitter*>("spl1");
      ASSERT_TRUE(splitter);
      QList<int> sizes = splitter->sizes();
      ASSERT_EQ(sizes.size(), 3);
      sizes[1] += widen, sizes[2] -= widen;
      splitter->setSizes(sizes);
      QApplication::processEvents();
      painter->Canvas->Texts.clear();
      form.ImageBox()->repaint();
      const std::vector<outside::test::TTextCall> texts = painter->Canvas->Texts;
      EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/results_level_ruler_1024x700_wider_by_" + QString::number(widen) + ".png"));
      // The level ruler's numbers: whole metres written at its left edge.
      std::map<int64_t, outside::test::TTextCall> levels;
      for (const auto& t : texts)
        if (t.X == outside::RulerLabelOffset && QRegularExpression("^\\d{7}$").match(QString::fromStdString(t.Text)).hasMatch())
          levels[std::stoll(t.Text)] = t;
      ASSERT_GE(levels.size(), 2u);
      const int64_t step = std::next(levels.begin())->first - levels.begin()->first;
      ASSERT_GT(step, 0);
      const double height = form.ImageBox()->height();
      const double strip = outside::RulerLabelOffset + textBox(painter, levels.begin()->second).width();
      int32_t missing = 0;
      for (int64_t v = levels.begin()->first - 20 * step; v <= levels.rbegin()->first + 20 * step; v += step) {
        if ((v - levels.begin()->first) % step != 0 || levels.count(v)) continue;
        const outside::test::TTextCall would{double(outside::RulerLabelOffset),
                                             std::nearbyint(painter->PhysToScreenY(double(v))) - outside::FontSize,
                                             std::to_string(v)};
        const QRectF box = textBox(painter, would);
        if (box.top() < 30 || box.bottom() > height - 30) continue;
        ++missing;
        const bool underLoad = std::any_of(texts.begin(), texts.end(), [&](const outside::test::TTextCall& t) {
          return isLoadCaption(t.Text) && textBox(painter, t).intersects(box);
        });
        EXPECT_TRUE(underLoad) << "the number " << v << " is missing";
      }
      EXPECT_LE(missing, 1);
      // The boreholes', line loads' and the legend titles' captions stand right of the strip.
      for (const auto& t : texts)
        if (t.Text.find("Скв.") == 0 || t.Text.find("кН/м") != std::string::npos) {
          EXPECT_GE(t.X, strip) << t.Text;
        }
    });
  }
}

// The settlement field covered the area loads' captions. An area load of 15 kPa on the raft between its columns:
// over the field its caption stands on its light box, most of its box's pixels light.
TEST(ResultsLook, AnAreaLoadsCaptionStandsOverTheSettlementField) {
  const auto addAreaLoad = [](const IPtr<core::TProject>& Project) {
    const auto model = Project->GetModel();
    const auto plate = model->GetPlates()->GetItem(0);
    const auto outline = plate->GetPolygons()->GetItem(0)->GetPoints();
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (int32_t k = 0; k < outline->GetCount(); ++k) {
      x1 = std::min(x1, outline->GetItem(k)->GetX()), x2 = std::max(x2, outline->GetItem(k)->GetX());
      y1 = std::min(y1, outline->GetItem(k)->GetY()), y2 = std::max(y2, outline->GetItem(k)->GetY());
    }
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const IPtr<common::IKVPolygon> square = common::Make<common::TKVPolygon>(nullptr);
    for (const auto& [dx, dy] : {std::pair{-4.0, -2.0}, {4.0, -2.0}, {4.0, 2.0}, {-4.0, 2.0}})
      square->GetPoints()->AddNew(cx + dx, cy + dy);
    model->GetLoads()->GetAreaLoads()->AddNew(square, plate->GetZ(), 15000);
  };
  for (const QSize size : Sizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    withRaftResultsAt(size, 0, {0.5, 0.5}, [&](TEditorForm& form, const IPtr<core::TProject>&,
                                               const IPtr<outside::test::TTestPainter>& painter,
                                               const std::vector<outside::test::TTextCall>& texts) {
      const QImage picture = form.ImageBox()->grab().toImage();
      EXPECT_TRUE(form.grab().save(RV_SCREENSHOT_DIR "/results_area_load_" + sizeName(size) + ".png"));
      const auto caption = std::find_if(texts.begin(), texts.end(), [](const outside::test::TTextCall& t) {
        return t.Text.rfind("15.0", 0) == 0;
      });
      ASSERT_NE(caption, texts.end()) << "the area load is captioned";
      const QRect box = textBox(painter, *caption).toAlignedRect().intersected(picture.rect());
      int32_t light = 0, all = 0;
      for (int32_t y = box.top(); y <= box.bottom(); ++y)
        for (int32_t x = box.left(); x <= box.right(); ++x, ++all) {
          const QColor c = picture.pixelColor(x, y);
          light += c.red() >= 200 && c.green() >= 200 && c.blue() >= 200;
        }
      EXPECT_GE(2 * light, all) << caption->Text << ": " << light << " of " << all << " pixels light";
    }, addAreaLoad);
  }
}

}  // namespace
}  // namespace app
