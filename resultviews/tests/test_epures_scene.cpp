// The epures scene painted into a recording settlement painter, on a project whose results are written
// through the results' editable interfaces and whose model holds one borehole under the node.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "RecordingPainter.h"
#include "RecordingSedimarkPainter.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResScenes.h"

namespace resultviews::test {
namespace {

using painters::TEpureDataID;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct TRow {
  double H1, H2, Szp1, Szp2, Szg1, Szg2, KSzg1, KSzg2, Szgamma1, Szgamma2, DS, S;
};

class EpuresSceneTest : public ::testing::Test {
 protected:
  TResultsProject R;
  app::TGruntaContainer Grunta;
  TResPntEpuresSceneSettings Settings{&R.Container, &Grunta};
  IPtr<TResEpuresScene> Scene = common::Make<TResEpuresScene>(&Settings);
  IPtr<TRecordingSedimarkPainter> Painter = common::Make<TRecordingSedimarkPainter>();
  IPtr<core::ISoil> Sand, Clay;

  IPtr<core::IModel> model() { return R.Project->GetModel(); }

  IPtr<core::ISoil> AddSoil(const std::string& Name, double G, double DefMod) {
    return model()->GetGeology()->GetSoils()->AddNew("ИГЭ", Name, G, G, 0.6, 0.4, 0.8, 0.2, 0.5, DefMod, 0.3,
                                                     10000, false);
  }
  IPtr<core::IBorehole> AddBorehole(double Top, const std::vector<std::pair<IPtr<core::ISoil>, double>>& Layers) {
    auto b = model()->GetGeology()->GetBoreholes()->AddNew(0, 0);
    b->GetPosition()->SetZ(Top);
    b->GetSoilLayers()->Clear();
    b->GetWaterLayers()->Clear();
    for (const auto& [soil, l] : Layers) b->GetSoilLayers()->AddNew(soil, l);
    return b;
  }
  // One area whose first node lies at (0, 0) with compressible depth Hc and this table.
  IPtr<core::IResultsSoilNodeLayerwiseSummationEditable> AddNode(double Hc, const std::vector<TRow>& Rows,
                                                                int32_t HcLayerIndex = -1) {
    const auto area = R.AddArea({{0, 0}, {10, 0}, {0, 10}}, {core::TMeshElem{0, 1, 2}}, Hc);
    const auto node = Supports<core::IResultsSoilNodeLayerwiseSummationEditable>(
        Supports<core::IResultsSoilEditable>(area->GetSoil())->GetSoilNodeList()->GetItem(0));
    const auto list = node->GetLayerList();
    for (const TRow& r : Rows) {
      const auto l = Supports<core::ILayerwiseSummationLayerEditable>(list->AddNew());
      l->SetH1(r.H1), l->SetH2(r.H2), l->SetSzp1(r.Szp1), l->SetSzp2(r.Szp2), l->SetSzg1(r.Szg1);
      l->SetSzg2(r.Szg2), l->SetKSzg1(r.KSzg1), l->SetKSzg2(r.KSzg2), l->SetSzgamma1(r.Szgamma1);
      l->SetSzgamma2(r.Szgamma2), l->SetDS(r.DS), l->SetS(r.S);
    }
    list->SetHcLayerIndex(HcLayerIndex);
    return node;
  }
  // Model edits mark the results stale: the tests' results stay valid for the model they build.
  void Paint(bool Valid = true) {
    if (Valid) R.results()->SetIsValid(true);
    Painter->Calls.clear();
    Scene->PaintTo(IPtr<common::IBasePainter>(Painter), editor::sltAll);
  }
  void ShowAll() {
    for (int32_t id = 0; id < painters::EpureDataIDCount; ++id) Settings.SetEpVis(TEpureDataID(id), true);
  }
  const TRecordingSedimarkPainter::TEpure& Epure(TEpureDataID ID) { return Painter->Epures.at(size_t(ID)); }

  void SetUp() override {
    R.Project->GetSettings()->GetSoil()->SetWeightSatType(core::wstManual);
    Sand = AddSoil("Песок", 18000, 20e6);
    Clay = AddSoil("Глина", 19000, 8e6);
  }
};

const std::vector<TRow> ThreeRows = {{0, 2, 100, 80, 10, 30, 1, 3, 5, 6, 0.01, 0.01},
                                     {2, 2, 80, 80, 30, 30, 3, 3, 6, 6, 0.0, 0.01},
                                     {2, 5, 80, 50, 30, 60, 3, 6, 6, 9, 0.03, 0.04}};

TEST(EpuresSceneSettingsTest, AFreshObjectShowsTheLoadStressTheWeightedSoilStressAndTheSettlement) {
  TResPntEpuresSceneSettings s(nullptr, nullptr);
  for (int32_t id = 0; id < painters::EpureDataIDCount; ++id)
    EXPECT_EQ(s.GetEpVis(TEpureDataID(id)), id == painters::edSzp || id == painters::edKSzg || id == painters::edS)
        << id;
  s.SetEpVis(painters::edSV, true);
  EXPECT_TRUE(s.GetEpVis(painters::edSV));
}

TEST_F(EpuresSceneTest, AThreeLayerTableGivesFourPointsAndThreeIntervalsWithTheTabledValues) {
  AddBorehole(0, {{Sand, 3}, {Clay, 20}});
  AddNode(4, ThreeRows, 1);
  ShowAll();
  Paint();
  const std::vector<double> depths{0, 2, 2, 5};
  const std::vector<std::pair<TEpureDataID, std::vector<double>>> points = {
      {painters::edSzp, {100, 80, 80, 50}}, {painters::edSzg, {10, 30, 30, 60}}, {painters::edKSzg, {1, 3, 3, 6}},
      {painters::edSzgamma, {5, 6, 6, 9}}};
  for (const auto& [id, values] : points) {
    EXPECT_FALSE(Epure(id).Interval) << id;
    EXPECT_EQ(Epure(id).Count, 4) << id;
    EXPECT_EQ(Epure(id).Depths1, depths) << id;
    EXPECT_EQ(Epure(id).Values1, values) << id;
  }
  const auto& sv = Epure(painters::edSV);
  EXPECT_TRUE(sv.Interval);
  EXPECT_EQ(sv.Count, 3);
  EXPECT_EQ(sv.Depths1, (std::vector<double>{0, 2, 2}));
  EXPECT_EQ(sv.Depths2, (std::vector<double>{2, 2, 5}));
  EXPECT_DOUBLE_EQ(sv.Values1[0], 0.005);
  EXPECT_EQ(sv.Values1[1], 0.0);  // a layer of zero thickness
  EXPECT_DOUBLE_EQ(sv.Values1[2], 0.01);
  EXPECT_EQ(sv.Values2, sv.Values1);
  // The modulus: the soil layers clipped to the zone 0..5.
  const auto& e = Epure(painters::edDefModEff);
  EXPECT_EQ(e.Depths1, (std::vector<double>{0, 3}));
  EXPECT_EQ(e.Depths2, (std::vector<double>{3, 5}));
  EXPECT_EQ(e.Values1, (std::vector<double>{20e6, 8e6}));
  // Never given data by this scene.
  for (TEpureDataID id : {painters::edKaddSzg, painters::edSigmaCol, painters::edDS}) EXPECT_EQ(Epure(id).Count, -1);
}

// The summed settlement went on below the compressible depth to the table's last row, and its end read as a
// settlement larger than the node's (2.14 cm against 1.91 cm at Hc). It ends at the row that holds the
// compressible depth, at the node's settlement; a table whose depth row is not set is drawn whole.
TEST_F(EpuresSceneTest, TheSettlementEpureEndsAtTheCompressibleDepth) {
  AddBorehole(0, {{Sand, 3}, {Clay, 20}});
  const auto node = AddNode(4, ThreeRows, 1);
  Paint();
  const auto& s = Epure(painters::edS);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.Depths1, (std::vector<double>{0, 2, 2}));
  EXPECT_EQ(s.Values1, (std::vector<double>{0, 0.01, 0.01}));
  EXPECT_EQ(s.Values1.back(), node->GetSef());
  // The other epures keep the whole table.
  EXPECT_EQ(Epure(painters::edSzp).Count, 4);
  for (const int32_t row : {-1, 3}) {
    SCOPED_TRACE(row);
    node->GetLayerList()->SetHcLayerIndex(row);
    Paint();
    EXPECT_EQ(Epure(painters::edS).Values1, (std::vector<double>{0, 0.01, 0.01, 0.04}));
  }
}

TEST_F(EpuresSceneTest, TheSoilWeightAndTheWaterPressureFollowTheBoreholeColumn) {
  const double gamma = 19000, w = 1.5;
  const auto soil = AddSoil("Суглинок", gamma, 10e6);
  const auto b = AddBorehole(0, {{soil, 30}});
  b->GetWaterLayers()->AddNew(-w, -30, 0);
  AddNode(NaN, {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                {2.5, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  Settings.SetEpVis(painters::edSzgSrc, true);
  Settings.SetEpVis(painters::edSzw, true);
  Paint();
  const auto& src = Epure(painters::edSzgSrc);
  const auto& water = Epure(painters::edSzw);
  ASSERT_EQ(src.Count, 4);
  ASSERT_EQ(water.Count, 4);
  for (int32_t i = 0; i < 4; ++i) {
    const double h = src.Depths1[size_t(i)];
    EXPECT_NEAR(src.Values1[size_t(i)], gamma * h, 1e-6) << h;
    EXPECT_NEAR(water.Values1[size_t(i)], h > w ? -9810 * (h - w) : 0.0, 1e-6) << h;
  }
}

// The report's scheme of the raft labelled its settlement epure 1.04 cm, at four fifths of the table, while
// the node settles 1.00 cm down to its compressible depth: the chosen point (the compressible depth's) was set
// after the epures were drawn, so a first drawing labelled the painter's default point. The epures are drawn
// with the compressible depth's point already chosen.
TEST_F(EpuresSceneTest, TheFirstDrawingLabelsTheEpuresAtTheCompressibleDepth) {
  AddBorehole(100, {{Sand, 3}, {Clay, 20}});
  AddNode(4, ThreeRows, 1);
  ASSERT_EQ(Painter->Settings->ChosenPointIndex, -1);
  Paint();
  // Point k is the top of row k: the node's compressible depth ends its second row (index 1).
  EXPECT_EQ(Painter->ChosenPointIndexAtDraw, 2);
}

TEST_F(EpuresSceneTest, VisibleThickness) {
  // No layer, no compressible depth, no plate: 15.
  AddBorehole(0, {{Sand, 30}});
  AddNode(NaN, {});
  Paint();
  EXPECT_EQ(Painter->VisibleSoilThickness, 15.0);
}

TEST_F(EpuresSceneTest, ACompressibleDepthOfTenUnderATableEndingAtTwelveShowsSixteen) {
  AddBorehole(0, {{Sand, 30}});
  AddNode(10, {{0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  Paint();
  EXPECT_DOUBLE_EQ(Painter->VisibleSoilThickness, 16.0);
}

TEST_F(EpuresSceneTest, TheCallsComeInTheirOrder) {
  AddBorehole(100, {{Sand, 3}, {Clay, 20}});
  const auto area = AddNode(4, ThreeRows, 1);
  // The node's virtual borehole of the results stands at level 100 too.
  auto geology = Supports<core::IResultsAreaEditable>(R.Project->GetResults()->GetArea(0))->GetGeology();
  geology->GetBorehole(0)->GetPosition()->SetZ(100);
  Paint();
  std::vector<std::string> names;
  for (const auto& n : Painter->Names())
    if (n != "SetEpureData" && n != "SetEpureData2") names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"SetVisibleSoilThickness", "SetLegendEpures", "DrawSoilLayer",
                                             "DrawSoilLayerCaption",
                                             "DrawSoilLayerMark", "DrawSoilLayer", "DrawSoilLayerCaption",
                                             "DrawSoilLayerMark", "GetRulerSteps", "DrawRulerGeoVertical",
                                             "DrawEpures", "DrawHcSizeLine"}));
  const auto layers = Painter->Named("DrawSoilLayer");
  EXPECT_EQ(layers[0].Args[1], 3.0);
  EXPECT_TRUE(std::isnan(layers[1].Args[1]));  // the last layer runs to the bottom
  EXPECT_EQ(layers[0].Args[2], double(common::stUnknown));
  EXPECT_EQ(layers[0].Args[3], 1.0);
  const auto marks = Painter->Named("DrawSoilLayerMark");
  EXPECT_EQ(marks[0].Text, "100.00");
  EXPECT_EQ(marks[1].Text, "97.00");
  EXPECT_EQ(Painter->Named("DrawRulerGeoVertical")[0].Args, (std::vector<double>{100, 1}));  // 0.5 raised to 1
  EXPECT_EQ(Painter->Named("GetRulerSteps")[0].Args[0], 20.0);
  // Shown epures in table order: Szp, S, KSzg.
  EXPECT_EQ(Painter->Named("DrawEpures")[0].Args,
            (std::vector<double>{double(painters::edSzp), double(painters::edS), double(painters::edKSzg)}));
  // The column is laid out below the legend of the same epures, before it is drawn.
  EXPECT_EQ(Painter->Named("SetLegendEpures")[0].Args, Painter->Named("DrawEpures")[0].Args);
  // Hidden ones are cleared.
  EXPECT_EQ(Epure(painters::edSzg).Count, 0);
  EXPECT_EQ(Painter->Settings->ChosenPointIndex, 2);
  EXPECT_EQ(Painter->Settings->ZeroPosition, painters::ezpLeft);
  const auto hc = Painter->Named("DrawHcSizeLine")[0];
  EXPECT_EQ(hc.Args, (std::vector<double>{0, 4}));
  EXPECT_EQ(hc.Text, "4.00");
  (void)area;
}

TEST_F(EpuresSceneTest, TextsFollowTheDecimalSeparator) {
  const char old = common::FormatSettings().DecimalSeparator;
  common::FormatSettings().DecimalSeparator = ',';
  AddBorehole(0, {{Sand, 3}, {Clay, 20}});
  AddNode(4.5, ThreeRows);
  Paint();
  common::FormatSettings().DecimalSeparator = old;
  EXPECT_EQ(Painter->Named("DrawHcSizeLine")[0].Text, "4,50");
  EXPECT_EQ(Painter->Named("DrawSoilLayerMark")[1].Text, "-3,00");
}

TEST_F(EpuresSceneTest, APlateAndAWaterTableAreDrawn) {
  AddBorehole(0, {{Sand, 30}});
  auto outline = common::Make<common::TKVPolygon>();
  for (auto [x, y] : {std::pair{-5.0, -5.0}, {5.0, -5.0}, {5.0, 5.0}, {-5.0, 5.0}}) outline->GetPoints()->AddNew(x, y);
  auto polygons = common::Make<common::TKVPolygonList>();
  polygons->Add(IPtr<common::IKVPolygon>(outline));
  model()->GetPlates()->AddNew(IPtr<common::IKVPolygonList>(polygons))->SetZ(-2);
  model()->GetGeology()->GetBoreholes()->GetItem(0)->GetWaterLayers()->AddNew(-4, -30, 0);
  AddNode(NaN, ThreeRows);
  Paint();
  ASSERT_EQ(Painter->Named("DrawPlate").size(), 1u);
  EXPECT_EQ(Painter->Named("DrawPlate")[0].Args[0], 2.0);
  EXPECT_EQ(Painter->Named("DrawSoilLayerMark").back().Text, "-2.00");
  ASSERT_EQ(Painter->Named("DrawWaterLayer").size(), 1u);
  EXPECT_EQ(Painter->Named("DrawWaterLayer")[0].Args, (std::vector<double>{4, 30}));
}

TEST_F(EpuresSceneTest, NothingIsDrawnWithoutANodeOnAnInactiveSceneOrThroughAnotherPainter) {
  AddBorehole(0, {{Sand, 30}});
  Paint();  // no calculation area: no node
  EXPECT_TRUE(Painter->Calls.empty());
  AddNode(4, ThreeRows);
  Scene->DeActivate();
  Paint();
  EXPECT_TRUE(Painter->Calls.empty());
  Scene->Activate();
  R.results()->SetIsValid(false);
  Paint(false);
  EXPECT_TRUE(Painter->Calls.empty());
  R.results()->SetIsValid(true);
  Scene->PaintTo(IPtr<common::IBasePainter>(common::Make<editor::TRecordingPainter>()), editor::sltAll);
  Paint();
  EXPECT_FALSE(Painter->Calls.empty());
  Painter->Calls.clear();
  Scene->PaintTo(IPtr<common::IBasePainter>(Painter), editor::sltBulks);
  EXPECT_TRUE(Painter->Calls.empty());
}

TEST_F(EpuresSceneTest, ANodeWithAnEmptyTableGivesEmptyPointEpures) {
  AddBorehole(0, {{Sand, 30}});
  AddNode(4, {});
  ShowAll();
  Paint();
  for (TEpureDataID id : {painters::edSzp, painters::edS, painters::edSzgSrc}) {
    EXPECT_EQ(Epure(id).Count, 0) << id;
  }
  EXPECT_EQ(Epure(painters::edSV).Count, 0);
  EXPECT_EQ(Epure(painters::edDefModEff).Count, 0);
  EXPECT_TRUE(Painter->Named("DrawHcSizeLine").empty());
  EXPECT_EQ(Painter->Settings->ChosenPointIndex, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The soil-cement columns and the modulus zone.

class JetDataTest : public EpuresSceneTest {
 protected:
  IPtr<core::IJetField> AddField(double ZTop, double Length, double SandD, double ClayD) {
    auto f = model()->GetJetFields()->AddNewRegular();
    f->SetZTop(ZTop);
    f->SetLength(Length);
    f->GetJetSoil(0)->SetDiameter(SandD);
    f->GetJetSoil(1)->SetDiameter(ClayD);
    return f;
  }
};

TEST_F(JetDataTest, AColumnFromOneToFiveOverTwoLayersGivesPiecesOneAndThree) {
  const auto b = AddBorehole(0, {{Sand, 2}, {Clay, 8}});
  std::vector<double> lengths, diameters;
  ASSERT_TRUE(TResEpuresScene::GetJetData(model(), b, AddField(-1, 4, 0.6, 0.8), lengths, diameters));
  EXPECT_EQ(lengths, (std::vector<double>{1, 3}));
  EXPECT_EQ(diameters, (std::vector<double>{0.6, 0.8}));
  EXPECT_FALSE(TResEpuresScene::GetJetData(model(), nullptr, AddField(-1, 4, 0.6, 0.8), lengths, diameters));
  EXPECT_FALSE(TResEpuresScene::GetJetData(model(), b, nullptr, lengths, diameters));
}

TEST_F(JetDataTest, ALayerWithoutSoilGivesDiameterZero) {
  const auto b = AddBorehole(0, {{Sand, 2}, {nullptr, 3}, {Clay, 8}});
  std::vector<double> lengths, diameters;
  ASSERT_TRUE(TResEpuresScene::GetJetData(model(), b, AddField(-1, 6, 0.6, 0.8), lengths, diameters));
  EXPECT_EQ(lengths, (std::vector<double>{1, 3, 2}));
  EXPECT_EQ(diameters, (std::vector<double>{0.6, 0, 0.8}));
}

TEST_F(JetDataTest, TheSceneDrawsTheColumnsAndKeepsTheRestOfThePictureOverALayerWithoutSoil) {
  AddBorehole(0, {{Sand, 2}, {nullptr, 1}, {Clay, 8}});
  const auto f = AddField(-1, 4, 0.6, 0.8);
  for (auto [x, y] : {std::pair{-5.0, -5.0}, {5.0, -5.0}, {5.0, 5.0}, {-5.0, 5.0}}) f->GetField()->GetPoints()->AddNew(x, y);
  AddNode(4, ThreeRows);
  Paint();
  const auto piles = Painter->Named("DrawJetPiles");
  ASSERT_EQ(piles.size(), 1u);
  // Depth 1, three entries: lengths 1, 1, 2 and diameters 0.6, 0, 0.8.
  const std::vector<double>& a = piles[0].Args;
  EXPECT_EQ(a[0], 1.0);
  EXPECT_TRUE(std::isnan(a[1]) && std::isnan(a[2]));
  EXPECT_EQ(std::vector<double>(a.begin() + 3, a.end()), (std::vector<double>{3, 1, 1, 2, 0.6, 0, 0.8}));
  EXPECT_FALSE(Painter->Named("DrawEpures").empty());
}

TEST_F(JetDataTest, OnRandomStacksThePiecesSumToTheColumnAndLieInTheirLayers) {
  std::mt19937 rng(53);
  std::uniform_real_distribution<double> thick(0.2, 4), top(0, 10), len(0.1, 12);
  for (int32_t trial = 0; trial < 200; ++trial) {
    std::vector<std::pair<IPtr<core::ISoil>, double>> spec;
    const int32_t n = 1 + int32_t(rng() % 6);
    for (int32_t i = 0; i < n; ++i) spec.push_back({i % 2 ? Clay : Sand, thick(rng)});
    const auto b = AddBorehole(0, spec);
    const double colTop = top(rng), colLen = len(rng);
    std::vector<double> lengths, diameters;
    ASSERT_TRUE(TResEpuresScene::GetJetData(model(), b, AddField(-colTop, colLen, 0.5, 0.7), lengths, diameters));
    ASSERT_EQ(lengths.size(), size_t(n));
    double sum = 0;
    for (double l : lengths) sum += l;
    // Below the borehole's last layer the last piece is stretched; above it the column simply ends.
    double layersBottom = 0;
    for (const auto& s : spec) layersBottom += s.second;
    if (colTop < layersBottom) {
      EXPECT_NEAR(sum, colLen, 1e-9) << trial;
    }
    // Piece k lies in the k-th layer that the column passes.
    double t = 0;
    size_t k = 0;
    for (int32_t i = 0; i < n && k < lengths.size(); ++i) {
      const double a = std::max(t, colTop), c = std::min(t + spec[size_t(i)].second, colTop + colLen);
      t += spec[size_t(i)].second;
      if (c - a <= 1e-12) continue;
      if (i < n - 1) {
        EXPECT_NEAR(lengths[k], c - a, 1e-9) << trial;
      }
      EXPECT_EQ(diameters[k], i % 2 ? 0.7 : 0.5) << trial;
      ++k;
    }
    model()->GetJetFields()->Clear();
    model()->GetGeology()->GetBoreholes()->Clear();
  }
}

TEST_F(JetDataTest, TheModulusZoneClipsTheSoilLayers) {
  struct TCase {
    std::vector<double> Layers;
    double H1, H2;
    std::vector<double> D1, D2;
  };
  const std::vector<TCase> cases = {
      {{2, 8}, 1, 5, {1, 2}, {2, 5}},        // across a boundary
      {{10, 8}, 1, 5, {1}, {5}},             // the whole zone in the first layer
      {{2, 3, 8}, 0, 5, {0, 2}, {2, 5}},     // the zone ends on a boundary
      {{2, 3}, 1, 9, {1, 2}, {2, 9}},        // the last layer stretched to the zone's bottom
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<IPtr<core::ISoil>, double>> spec;
    for (size_t i = 0; i < c.Layers.size(); ++i) spec.push_back({i % 2 ? Clay : Sand, c.Layers[i]});
    const auto b = AddBorehole(0, spec);
    std::vector<double> d1, d2, v;
    TResEpuresScene::ClipSoilLayersToZone(b, c.H1, c.H2, d1, d2, v);
    EXPECT_EQ(d1, c.D1) << c.H1 << " " << c.H2;
    EXPECT_EQ(d2, c.D2) << c.H1 << " " << c.H2;
    model()->GetGeology()->GetBoreholes()->Clear();
  }
  std::vector<double> d1, d2, v;
  EXPECT_THROW(TResEpuresScene::ClipSoilLayersToZone(AddBorehole(0, {{Sand, 2}}), NaN, 5, d1, d2, v),
               common::ECEInvalidValue);
}

}  // namespace
}  // namespace resultviews::test
