// The result field scene painted through the real plan painter on an off-screen picture: a linear field cut
// into four bands in isoline mode shows, at pixels clear of every band limit, the colour of the band that
// holds the field's value there. The picture is written to the build folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GraphicsTestUtils.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResFieldScene.h"

using namespace resultviews;
using common::IPtr;
using common::Make;
using common::TLPoint;

namespace {

// The unit square cut into N × N cells of two triangles each; as mesh nodes and as three corners a triangle.
struct TGridSquare {
  std::vector<TLPoint> Nodes;
  std::vector<core::TMeshElem> Elems;
  std::vector<TLPoint> Corners;
  explicit TGridSquare(int32_t N) {
    for (int32_t j = 0; j <= N; ++j)
      for (int32_t i = 0; i <= N; ++i) Nodes.push_back({double(i) / N, double(j) / N});
    for (int32_t j = 0; j < N; ++j)
      for (int32_t i = 0; i < N; ++i) {
        const int32_t a = j * (N + 1) + i, b = a + 1, c = a + N + 2, d = a + N + 1;
        Elems.push_back({a, b, c});
        Elems.push_back({a, c, d});
      }
    for (const auto& e : Elems)
      for (const int32_t k : {e.Point1Index, e.Point2Index, e.Point3Index}) Corners.push_back(Nodes[size_t(k)]);
  }
};

void paintAndProbe(int32_t Cells) {
  SCOPED_TRACE(Cells);
  test::TResultsProject P;
  const TGridSquare square(Cells);
  P.AddArea(square.Nodes, square.Elems);
  P.SetFieldPoints(square.Corners);
  // f = 10x cm: the settlement is stored in metres.
  std::vector<double> settlement;
  for (const auto& p : square.Corners) settlement.push_back(0.1 * p.X);
  P.SetField(0, core::rftS, settlement);
  P.Project->GetSettings()->GetMesh()->SetIsVisible(false);
  const auto drawing = P.fields()->GetField2DSettings();
  drawing->SetCalculationType(common::f2dctIsolines);
  drawing->SetRangeCount(4);

  TResFieldSceneSettings fields(&P.Container);
  TResPileFieldSceneSettings piles(&P.Container);
  fields.SetResFieldDataType(fdtSettlement);
  const auto scene = Make<TResFieldScene>(&fields, &piles);
  // About 400 pixels a metre; the square lies near pixels (100, 100) to (500, 500), clear of the legend and
  // the titles.
  const auto painter = outside::test::planPainter(800, 600, -0.25, 1.25, 1.75, -0.25);
  for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer)
    scene->PaintTo(painter, editor::TSceneLayerType(layer));
  const QImage& image = outside::test::surface(painter);
  image.save(QString::fromStdString(std::string(RV_TEST_OUTPUT_DIR) + "/res_field_isolines_" +
                                    std::to_string(Cells) + ".png"));

  // The bands as the test derives them: four equal bands from 0 to 10, coloured by the scheme's order.
  const auto ranges = fields.GetField2DDataManager()->GetCurrColorRangeList();
  ASSERT_EQ(ranges->GetCount(), 4);
  const double limits[5] = {0, 2.5, 5, 7.5, 10};
  for (int32_t b = 0; b < 4; ++b) {
    EXPECT_DOUBLE_EQ(ranges->GetItem(b)->GetValue1(), limits[b]);
    EXPECT_DOUBLE_EQ(ranges->GetItem(b)->GetValue2(), limits[b + 1]);
  }
  const double k = std::fabs(painter->PhysToScreenDX(1));
  ASSERT_NEAR(k, 400, 1);
  int32_t probes = 0;
  for (int32_t py = 110; py <= 490; py += 7)
    for (int32_t px = 103; px <= 497; px += 3) {
      const double x = painter->ScreenToPhysX(px), y = painter->ScreenToPhysY(py), f = 10 * x;
      // Pixels 3 or more from every band limit (and from the square's sides).
      bool clear = x * k >= 3 && (1 - x) * k >= 3 && y * k >= 3 && (1 - y) * k >= 3;
      for (const double limit : limits) clear = clear && std::fabs(f - limit) / 10 * k >= 3;
      if (!clear) continue;
      const int32_t band = std::min(3, int32_t(f / 2.5));
      ASSERT_EQ(image.pixel(px, py), outside::test::rgbOf(ranges->GetItem(band)->GetColor()))
          << "pixel (" << px << ", " << py << "), f = " << f;
      ++probes;
    }
  EXPECT_GT(probes, 1000);
}

// Four cells a side put the band limits through mesh nodes and along cell sides; seven cells cut the
// triangles inside.
TEST(ResFieldPicture, IsolineBandsShowTheColourOfTheFieldsBand) {
  for (const int32_t cells : {4, 7}) paintAndProbe(cells);
}

// A field peaked 4 m right of and 3 m above a column load at the site, painted with the load by the real plan
// painter at the scale of a 1024 x 700 window (5 pixels a metre): the load's caption covered the field's red
// maximum. Its box now leaves the maximum's pixel clear. The picture is written to the build folder for a look.
TEST(ResFieldPicture, LoadCaptionLeavesTheFieldsMaximumInSight) {
  test::TResultsProject P;
  const double x0 = 5e5, y0 = 6e6;
  TGridSquare square(12);
  for (auto* points : {&square.Nodes, &square.Corners})
    for (auto& p : *points) p = {x0 + 60 * p.X, y0 + 60 * p.Y};
  P.AddArea(square.Nodes, square.Elems);
  P.SetFieldPoints(square.Corners);
  const TLPoint peak{x0 + 25, y0 + 30}, load{peak.X - 4, peak.Y - 3};
  std::vector<double> settlement;
  for (const auto& p : square.Corners) settlement.push_back(0.03 - 0.0004 * std::hypot(p.X - peak.X, p.Y - peak.Y));
  P.SetField(0, core::rftS, settlement);
  P.Project->GetSettings()->GetMesh()->SetIsVisible(false);
  P.fields()->GetField2DSettings()->SetCalculationType(common::f2dctTriangle);
  TResFieldSceneSettings fields(&P.Container);
  TResPileFieldSceneSettings piles(&P.Container);
  fields.SetResFieldDataType(fdtSettlement);
  const auto scene = Make<TResFieldScene>(&fields, &piles);
  const auto painter = outside::test::planPainter(760, 620, x0 - 10, y0 + 114, x0 + 142, y0 - 10);
  const std::string text = "F = 1600.0 кН | Mx = 60.0 кН·м";
  for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer) {
    scene->PaintTo(painter, editor::TSceneLayerType(layer));
    // The plan's loads are drawn in the pass of thin lines, after the field.
    if (layer == editor::sltThins) painter->DrawPointLoad(text, load.X, load.Y);
  }
  painter->EndPaint();
  const QImage& image = outside::test::surface(painter);
  image.save(QString::fromStdString(std::string(RV_TEST_OUTPUT_DIR) + "/res_field_load_caption.png"));
  const auto& texts = painter->Canvas->Texts;
  const auto caption = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.Text == text; });
  ASSERT_NE(caption, texts.end());
  const double k = std::fabs(painter->PhysToScreenDX(1));
  const double w = std::fabs(painter->Canvas->GetTextWidth(text) * k);
  const double h = std::fabs(painter->Canvas->GetTextHeight(text) * k);
  const double mx = painter->PhysToScreenX(peak.X), my = painter->PhysToScreenY(peak.Y);
  const bool clear = caption->X + w + 1 <= mx || mx <= caption->X - 1 || caption->Y + h <= my || my <= caption->Y;
  EXPECT_TRUE(clear) << "caption at " << caption->X << ", " << caption->Y << " (" << w << " x " << h
                     << "), maximum at " << mx << ", " << my;
}

}  // namespace
