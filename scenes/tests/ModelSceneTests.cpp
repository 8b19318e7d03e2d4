// The model scene on the core's real project: the recorded painting per layer, the mended load scales, the
// fit, the hit tests against hand pixels and a brute-force nearest, the settings and the box search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "Common.Geometry.Classes.Polygon.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Project.h"
#include "RuvoltCore.Results.Jet.h"
#include "SceneDoubles.h"
#include "Unit_ModelScene.h"
#include "Unit_ModelSceneHelpers.h"

namespace scenes {
namespace {

using common::IKVPolygon;
using common::IPtr;
using common::Make;
using common::Supports;
using common::TLPoint;
using editor::TPaintCall;
using editor::TRecordingPainter;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

template <class T>
IPtr<common::IInterface> identityOf(const IPtr<T>& p) {
  return IPtr<common::IInterface>(common::Identity(p));
}

void setSquare(const IPtr<IKVPolygon>& Polygon, double X, double Y, double Side) {
  const auto pts = Polygon->GetPoints();
  pts->AddNew(X, Y);
  pts->AddNew(X + Side, Y);
  pts->AddNew(X + Side, Y + Side);
  pts->AddNew(X, Y + Side);
}

// A painter of 200 x 100 pixels showing the model window (0, 0)-(100, 50), Y upwards: 2 pixels per unit,
// pixel (x, y) is the model point (x / 2, 50 - y / 2).
struct SceneSetup {
  IPtr<core::TProject> project = Make<core::TProject>();
  IPtr<TRecordingPainter> painter = Make<TRecordingPainter>();
  IPtr<TModelScene> scene = Make<TModelScene>();
  IPtr<core::IModel> model = project->GetModel();

  SceneSetup() {
    painter->SetViewport(nullptr, 0, 0, 200, 100);
    painter->SetRealRect(0, 50, 100, 0);
    scene->SetGraph(painter);
    scene->SetProject(project);
    painter->ClearCalls();
  }
  IPtr<core::ILoadCollection> loads() { return model->GetLoads(); }
  IPtr<core::IBoreholeList> boreholes() { return model->GetGeology()->GetBoreholes(); }
  std::vector<TPaintCall> calls(const std::string& Name) const {
    std::vector<TPaintCall> out;
    for (const auto& c : painter->Calls)
      if (c.Name == Name) out.push_back(c);
    return out;
  }
  std::vector<std::string> namesWithout(std::initializer_list<const char*> Skip) const {
    std::vector<std::string> out;
    for (const auto& n : painter->Names())
      if (std::find(Skip.begin(), Skip.end(), n) == Skip.end()) out.push_back(n);
    return out;
  }
};

// The small project of the painting tests: two plates, a regular and an irregular jet field, an area load,
// point loads inside and outside the window, a linear load, three boreholes, an underlay of two groups,
// both meshes shown and one results jet field with two triangles.
struct PaintedProject : SceneSetup {
  IPtr<core::IPlate> plate1, plate2;
  IPtr<core::IJetFieldRegular> regular;
  IPtr<core::IJetFieldIrregular> irregular;
  IPtr<core::IAreaLoad> area;
  IPtr<core::IPointLoad> inside, outside;
  IPtr<core::ILinearLoad> linear;

  PaintedProject() {
    const auto soil = model->GetGeology()->GetSoils()->AddNew("1", "Суглинок", 19000, 20000, 0.6, 0.4, 0.8, 0.2,
                                                               0.3, 1.5e7, 0.35, 0, false);
    plate1 = model->GetPlates()->AddNewCircle(20, 20, 8, 12);
    plate2 = model->GetPlates()->AddNewCircle(26, 20, 8, 12);
    regular = model->GetJetFields()->AddNewRegular();
    setSquare(regular->GetField(), 60, 10, 20);
    regular->SetStep(2.0);
    regular->GetJetSoil(0)->SetDiameter(0.6);
    irregular = model->GetJetFields()->AddNewIrregular();
    for (auto [x, y] : {std::pair{40.0, 5.0}, {44.0, 5.0}, {42.0, 9.0}}) irregular->GetPilePointList()->AddNew(x, y);
    irregular->GetJetSoil(0)->SetDiameter(nan);
    auto square = Make<common::TKVPolygon>();
    setSquare(square, 5, 35, 10);
    area = loads()->GetAreaLoads()->AddNew(square, nan, 5000);
    inside = loads()->GetPointLoads()->AddNew(10, 10, 1000, 0, 0);
    outside = loads()->GetPointLoads()->AddNew(500, 500, 1000, 0, 0);
    linear = loads()->GetLinearLoads()->AddNew(20, 40, 1000, 0, 0, 60, 40, 2000, 0, 0);
    for (auto [x, y] : {std::pair{5.0, 5.0}, {95.0, 5.0}, {50.0, 45.0}})
      boreholes()->AddNew(x, y)->GetSoilLayers()->AddNew(soil, 10);
    const auto underlay = project->GetAuxData()->GetGeometryCollection();
    for (int g = 0; g < 2; ++g) {
      const auto layer = underlay->AddNew()->AddNew();
      layer->GetLines()->AddNew(g, 0, g, 10);
      layer->GetPoints()->AddNew(g, 1);
      layer->GetCircles()->AddNew(g, 2, 0.5);
      layer->GetTexts()->AddNew(g, 3, g + 1, 3, 0.4, "T" + std::to_string(g));
      layer->Refresh();
      underlay->GetItem(g)->Refresh();
    }
    const auto fields = project->GetSettings()->GetFields();
    fields->SetIsShowBoreholeMesh(true);
    fields->SetIsShowJetMesh(true);
    const auto results = Supports<core::IResultsEditable>(project->GetResults());
    results->GetJetFieldList()->Add(Make<core::TResultsJetField>(
        std::vector<TLPoint>{{60, 10}, {80, 10}, {80, 30}, {60, 30}},
        std::vector<common::TLTriangle>{{0, 1, 2}, {0, 2, 3}}));
    painter->ClearCalls();
  }
};

std::vector<std::string> repeat(const std::string& Name, size_t Count) { return std::vector<std::string>(Count, Name); }
std::vector<std::string>& operator+=(std::vector<std::string>& A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(ModelScenePaint, LayersDrawTheirStepsInOrder) {
  PaintedProject p;
  p.scene->Repaint();
  const auto boreholeMesh = p.project->GetCalculatedData()->GetBoreholeData()->GetBoreholeMeshData();
  ASSERT_TRUE(boreholeMesh);
  std::vector<std::string> expected{"BeginPaint"};
  for (const auto& plate : {p.plate1, p.plate2}) {
    expected += repeat("DrawPlatePolygon", size_t(plate->GetPolygons()->GetCount()));
    expected += repeat("DrawPlateContour", size_t(plate->GetContours()->GetCount()));
  }
  expected += {"DrawJetField", "DrawJetField", "DrawAreaLoad", "DrawAreaLoadContour"};
  expected += repeat("DrawMeshTriangle", size_t(boreholeMesh->GetTriangleCount()) + 2);
  expected += {"DrawAuxLine", "DrawAuxLine", "DrawVertexMarker", "DrawVertexMarker", "DrawAuxCircle",
               "DrawAuxCircle", "DrawAuxText", "DrawAuxText"};
  for (int i = 0; i < 3; ++i) expected += {"DrawBorehole", "DrawBoreholeCaption"};
  expected += {"DrawLinearLoadCaption", "DrawPointLoad", "DrawPointLoad", "DrawColoredSegments"};
  expected += {"GetGridParams", "EndPaint"};
  EXPECT_EQ(p.painter->Names(), expected) << p.painter->AsText();

  // Plates hand over their own polygons, then their contours.
  const auto polygons = p.calls("DrawPlatePolygon");
  EXPECT_EQ(polygons.front().Objects[0], identityOf(p.plate1->GetPolygons()->GetItem(0)));
  EXPECT_EQ(polygons.back().Objects[0], identityOf(p.plate2->GetPolygons()->GetItem(0)));
  // The regular field with its step and diameter; the irregular one with Step NaN and the NaN diameter as 1.
  const auto jets = p.calls("DrawJetField");
  EXPECT_EQ(jets[0].Args, (std::vector<double>{2.0, 0.6}));
  EXPECT_EQ(jets[0].Objects[0], identityOf(p.regular->GetField()));
  EXPECT_TRUE(std::isnan(jets[1].Args[0]));
  EXPECT_EQ(jets[1].Args[1], 1.0);
  EXPECT_EQ(p.calls("DrawAreaLoadContour")[0].Texts[0], p.area->GetShortCaption());
  // The jet mesh triangle by triangle after the borehole mesh.
  const auto triangles = p.calls("DrawMeshTriangle");
  EXPECT_EQ(triangles.back().Args, (std::vector<double>{60, 10, 80, 30, 60, 30}));
  const common::TLTriangle t0 = boreholeMesh->GetTriangle(0);
  EXPECT_EQ(triangles[0].Args[0], boreholeMesh->GetPoint(t0.Point1ID).X);
  // The underlay: lines of both groups first, then the points, circles and texts.
  EXPECT_EQ(p.calls("DrawAuxLine")[1].Args, (std::vector<double>{double(0x800080), 1, 0, 1, 10}));
  EXPECT_EQ(p.calls("DrawAuxText")[1].Texts[0], "T1");
  EXPECT_EQ(p.calls("DrawAuxText")[1].Args, (std::vector<double>{1, 3, 2, 3, 0.4}));
  // Captions of every borehole and load, the point load outside the window included.
  const auto boreholeCaption = p.calls("DrawBoreholeCaption")[2];
  EXPECT_EQ(boreholeCaption.Texts[0], p.boreholes()->GetItem(2)->GetShortCaption());
  EXPECT_EQ(boreholeCaption.Args, (std::vector<double>{50, 45}));
  EXPECT_EQ(p.calls("DrawPointLoad")[1].Args, (std::vector<double>{500, 500}));
  EXPECT_EQ(p.calls("DrawLinearLoadCaption")[0].Args, (std::vector<double>{20, 40, 60, 40}));
}

// The segments of one paint: the linear load's epure with its own segment, then one arrow for the point load
// inside the window; none for the one outside.
TEST(ModelScenePaint, LoadSegmentsGoToThePainterInOneCall) {
  PaintedProject p;
  p.scene->Repaint();
  const auto seg = p.calls("DrawColoredSegments");
  ASSERT_EQ(seg.size(), 1u);
  // Expected from the divider: 40 units at 2 px per unit is 80 px, S = 15, t = 5, step 16 px, 6 arrows.
  auto d = Make<TPrimitiveDivider>();
  std::vector<TLPoint> want;
  ASSERT_TRUE(d->AddArrowLinearEpureToLines(want, 2.0, 20, 40, 60, 40, 1000, 2000, 10, 20, std::numbers::pi / 8,
                                            std::numbers::pi / 2, 8, 20, true));
  EXPECT_EQ(want.size(), 6u * 6 + 2);
  want.push_back({20, 40});
  want.push_back({60, 40});
  ASSERT_TRUE(d->AddArrowToLines(want, 2.0, 10, 20, 10, 10, std::numbers::pi / 6, 8));  // 20 px = 10 units
  const auto& a = seg[0].Args;
  ASSERT_EQ(a[0], double(want.size() / 2));
  ASSERT_EQ(a.size(), 1 + 3 * want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(a[1 + 3 * i], want[i].X) << i;
    EXPECT_DOUBLE_EQ(a[2 + 3 * i], want[i].Y) << i;
    EXPECT_EQ(a[3 + 3 * i], double(0x800080)) << i;
  }
  // The buffer is rebuilt, not appended to, on the next paint.
  p.painter->ClearCalls();
  p.scene->Repaint();
  EXPECT_EQ(p.calls("DrawColoredSegments")[0].Args, a);
}

TEST(ModelScenePaint, NoLoadsStillFlushOnceWithZeroSegments) {
  SceneSetup s;
  s.scene->Repaint();
  const auto seg = s.calls("DrawColoredSegments");
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0].Args, (std::vector<double>{0}));
}

// Mended: a viewport of zero width, or a window of zero width (infinite scale), draws no arrows, epures or
// load captions.
TEST(ModelScenePaint, ZeroWidthViewportOrWindowDrawsNoLoads) {
  for (bool zeroViewport : {true, false}) {
    PaintedProject p;
    if (zeroViewport) {
      p.painter->SetViewport(nullptr, 0, 0, 0, 100);
      p.painter->SetRealRect(0, 50, 100, 0);
    } else {
      p.painter->ScaleByScreenPoint(100, 50, 0.0);  // the window shrinks to a point: infinite scale
    }
    p.painter->ClearCalls();
    p.scene->Repaint();
    EXPECT_EQ(p.painter->Count("DrawPointLoad"), 0) << zeroViewport;
    EXPECT_EQ(p.painter->Count("DrawLinearLoadCaption"), 0) << zeroViewport;
    ASSERT_EQ(p.painter->Count("DrawColoredSegments"), 1);
    EXPECT_EQ(p.calls("DrawColoredSegments")[0].Args, (std::vector<double>{0})) << zeroViewport;
    EXPECT_EQ(p.painter->Count("DrawBorehole"), 3);
  }
}

TEST(ModelScenePaint, HiddenCaptionsAndKinds) {
  PaintedProject p;
  const auto settings = p.scene->GetSettings();
  for (auto k : {moBoreHole, moPntLoad, moLineLoad, moPlgnLoad}) settings->SetObjectCaptionVisible(k, false);
  p.scene->Repaint();
  // Boreholes keep their caption call with an empty text; load captions are not drawn at all.
  const auto captions = p.calls("DrawBoreholeCaption");
  ASSERT_EQ(captions.size(), 3u);
  for (const auto& c : captions) EXPECT_EQ(c.Texts[0], "");
  EXPECT_EQ(p.painter->Count("DrawPointLoad"), 0);
  EXPECT_EQ(p.painter->Count("DrawLinearLoadCaption"), 0);
  EXPECT_EQ(p.calls("DrawAreaLoadContour")[0].Texts[0], "");
  EXPECT_GT(p.calls("DrawColoredSegments")[0].Args[0], 0);

  // Hiding the underlay kind changes nothing; hiding the others removes them.
  p.painter->ClearCalls();
  p.scene->Repaint();
  const std::string before = p.painter->AsText();
  settings->SetObjectVisible(moSubstrate, false);
  p.painter->ClearCalls();
  p.scene->Repaint();
  EXPECT_EQ(p.painter->AsText(), before);
  for (auto k : {moBoreHole, moPlate, moPntLoad, moPlgnLoad, moLineLoad, moJetField})
    settings->SetObjectVisible(k, false);
  p.painter->ClearCalls();
  p.scene->Repaint();
  EXPECT_EQ(p.namesWithout({"DrawMeshTriangle", "DrawAuxLine", "DrawVertexMarker", "DrawAuxCircle", "DrawAuxText"}),
            (std::vector<std::string>{"BeginPaint", "DrawColoredSegments", "GetGridParams", "EndPaint"}));

  // New settings show every kind with captions.
  auto fresh = Make<TModelSceneSettings>();
  for (int32_t k = 0; k < ModelObjTypeCount; ++k) {
    EXPECT_TRUE(fresh->GetObjectVisible(TModelObjType(k)));
    EXPECT_TRUE(fresh->GetObjectCaptionVisible(TModelObjType(k)));
  }
}

TEST(ModelScenePaint, MeshesFollowTheFieldSettingsAndNotTheResultsValidity) {
  PaintedProject p;
  const auto fields = p.project->GetSettings()->GetFields();
  ASSERT_FALSE(p.project->GetResults()->GetIsValid());
  fields->SetIsShowBoreholeMesh(false);
  p.scene->Repaint();
  EXPECT_EQ(p.painter->Count("DrawMeshTriangle"), 2);
  fields->SetIsShowJetMesh(false);
  p.painter->ClearCalls();
  p.scene->Repaint();
  EXPECT_EQ(p.painter->Count("DrawMeshTriangle"), 0);
}

TEST(ModelScenePaint, RulersUseTheSmallerStepOnlyWhenAGridFits) {
  SceneSetup s;
  s.scene->Repaint();
  EXPECT_EQ(s.painter->Count("DrawAxisX"), 0);
  EXPECT_EQ(s.calls("GetGridParams")[0].Args, (std::vector<double>{50, 50}));
  s.painter->GridFits = true;
  s.painter->GridX0 = 1;
  s.painter->GridY0 = 2;
  s.painter->GridDX = 5;
  s.painter->GridDY = 2.5;
  s.painter->ClearCalls();
  s.scene->Repaint();
  EXPECT_EQ(s.calls("DrawAxisX")[0].Args, (std::vector<double>{1, 2.5}));
  EXPECT_EQ(s.calls("DrawAxisY")[0].Args, (std::vector<double>{2, 2.5}));
}

TEST(ModelScenePaint, NoProjectOrNoPlanPainterDrawsNothing) {
  PaintedProject p;
  p.scene->SetProject({});
  p.scene->Repaint();
  EXPECT_EQ(p.painter->Names(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
  p.scene->SetProject(p.project);
  p.painter->AnswersRuvoltPainter = false;
  p.painter->ClearCalls();
  p.scene->Repaint();
  EXPECT_EQ(p.painter->Names(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
}

// A model whose plates raise, with the real project's geology.
class TRaisingModel : public editor::TFakeModel {
 public:
  explicit TRaisingModel(IPtr<core::IModel> Real) : FReal(std::move(Real)) {}
  IPtr<core::IGeology> GetGeology() override { return FReal->GetGeology(); }
  IPtr<core::IPlateList> GetPlates() override { throw common::Exception("plates"); }
  IPtr<core::ILoadCollection> GetLoads() override { return FReal->GetLoads(); }

 private:
  IPtr<core::IModel> FReal;
};

int32_t refCount(const IPtr<TRecordingPainter>& Painter) {
  Painter->AddRef();
  return Painter->Release();
}

TEST(ModelScenePaint, RaisingModelEndsTheLayerAndReleasesThePainter) {
  SceneSetup s;
  s.boreholes()->AddNew(1, 1);
  const auto project = Make<editor::TFakeProject>(Make<TRaisingModel>(s.model));
  s.scene->SetProject(project);
  const int32_t before = refCount(s.painter);
  s.scene->Repaint();
  EXPECT_EQ(s.painter->Names(), (std::vector<std::string>{"BeginPaint", "EndPaint"}));
  EXPECT_EQ(refCount(s.painter), before);
  s.scene->SetProject({});
}

// ---------------------------------------------------------------------------------------------------------
// Fit

TEST(ModelSceneFit, BoxOfTheModel) {
  struct Case {
    const char* name;
    std::vector<TLPoint> boreholes;
    double minX, minY, maxX, maxY;
  } cases[] = {
      {"empty", {}, 0, 0, 10, 10},
      {"one borehole", {{3, 4}}, -3, -2, 9, 10},
      {"two boreholes", {{0, 0}, {100, 20}}, -10, -10, 110, 30},
      {"at site", {{5e5, 6e6}, {5e5 + 100, 6e6 + 20}}, 5e5 - 10, 6e6 - 10, 5e5 + 110, 6e6 + 30},
  };
  for (const auto& c : cases) {
    SceneSetup s;
    for (const auto& b : c.boreholes) s.boreholes()->AddNew(b.X, b.Y);
    s.scene->Fit();
    const auto rect = s.calls("SetRealRect");
    ASSERT_EQ(rect.size(), 1u) << c.name;
    // Top-left then bottom-right: MinX, MaxY, MaxX, MinY.
    EXPECT_DOUBLE_EQ(rect[0].Args[0], c.minX) << c.name;
    EXPECT_DOUBLE_EQ(rect[0].Args[1], c.maxY) << c.name;
    EXPECT_DOUBLE_EQ(rect[0].Args[2], c.maxX) << c.name;
    EXPECT_DOUBLE_EQ(rect[0].Args[3], c.minY) << c.name;
  }
}

TEST(ModelSceneFit, EveryKindCountsAndARaisingCollectorLeavesTheOthers) {
  PaintedProject p;
  p.scene->Fit();
  // The outside point load at (500, 500) and the underlay's bound, from (-0.5, 0) with its first circle, bound
  // the box: 500.5 wide, every side expanded by 50.05.
  const auto rect = p.calls("SetRealRect")[0].Args;
  const double want[] = {-50.55, 550.05, 550.05, -50.05};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[size_t(i)], want[i], 1e-9) << i;

  SceneSetup s;
  s.boreholes()->AddNew(0, 0);
  s.boreholes()->AddNew(100, 20);
  s.scene->SetProject(Make<editor::TFakeProject>(Make<TRaisingModel>(s.model)));
  s.scene->Fit();
  EXPECT_EQ(s.calls("SetRealRect")[0].Args, (std::vector<double>{-10, 30, 110, -10}));
  s.scene->SetProject({});
}

// A child scene that draws Columns colour legends at the right edge.
class TLegendChild : public editor::TBaseScene, public virtual editor::ILegendScene {
 public:
  RV_INTERFACES(editor::TBaseScene, editor::ILegendScene)
  int32_t Columns = 0;
  int32_t GetLegendColumnCount() override { return Columns; }

 protected:
  void PaintLayer(editor::TSceneLayerType) override {}
};

// At the smallest window the colour legend of a result field found no free place beside the raft and covered
// its corner and captions: while a child scene draws a legend, the fit leaves a strip at the right as wide as
// the legend and its margin, and the model fills the rest.
TEST(ModelSceneFit, LeavesRoomAtTheRightForTheLegendsShown) {
  SceneSetup s;
  s.painter->SetViewport(nullptr, 0, 0, 600, 300);
  s.boreholes()->AddNew(0, 0);
  s.boreholes()->AddNew(100, 20);  // the box -10 .. 110 by -10 .. 30
  const auto child = Make<TLegendChild>();
  s.scene->AddScene(child);
  for (const int32_t columns : {0, 1}) {
    SCOPED_TRACE(columns);
    child->Columns = columns;
    s.painter->ClearCalls();
    s.scene->Fit();
    const auto rect = s.calls("SetRealRect");
    ASSERT_EQ(rect.size(), 1u);
    if (columns == 0) {
      EXPECT_EQ(rect[0].Args, (std::vector<double>{-10, 30, 110, -10}));
      continue;
    }
    // 600 - 120 pixels for the box's 120 m: 4 pixels a metre, the whole window 150 m wide and 75 m high, the box
    // at its left edge and centred in its height.
    const double strip = common::ColorLegendColumnWidth + common::ColorLegendMargin;
    ASSERT_EQ(strip, 120);
    const std::vector<double> want{-10, 47.5, 140, -27.5};
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(rect[0].Args[k], want[k], 1e-9) << k;
  }
  s.scene->RemoveScene(child);
}

// ---------------------------------------------------------------------------------------------------------
// Hit tests (pixel (x, y) is the model point (x / 2, 50 - y / 2))

TEST(ModelSceneHits, BoreholesByTolerancesOfTheirOwn) {
  SceneSetup s;
  const auto b = s.boreholes()->AddNew(10, 30);  // pixel (20, 40)
  const int32_t id = b->GetID();
  EXPECT_EQ(s.scene->FindNearestObjID(30, 40, moBoreHole), id);  // 10 px away: within 10
  EXPECT_FALSE(s.scene->IsObjectAtPoint(30, 40, moBoreHole, id));  // fixed 8 px
  EXPECT_TRUE(s.scene->IsObjectAtPoint(28, 40, moBoreHole, id));
  EXPECT_EQ(s.scene->FindNearestObjID(31, 40, moBoreHole), -1);
  EXPECT_FALSE(s.scene->IsObjectAtPoint(20, 40, moBoreHole, id + 100));
  s.scene->SetTolerance(12);
  EXPECT_EQ(s.scene->FindNearestObjID(31, 40, moBoreHole), id);
  s.scene->GetSettings()->SetObjectVisible(moBoreHole, false);
  EXPECT_EQ(s.scene->FindNearestObjID(20, 40, moBoreHole), -1);
  EXPECT_TRUE(s.scene->IsObjectAtPoint(20, 40, moBoreHole, id));  // visibility not tested
  EXPECT_EQ(s.scene->FindNearestObjID(20, 40, moUnknown), -1);
  EXPECT_FALSE(s.scene->IsObjectAtPoint(20, 40, moUnknown, id));
}

// Mended: pixel distances are doubles, so an object millions of pixels away never wraps into the tolerance.
TEST(ModelSceneHits, FarObjectsNeverWrapIntoTheTolerance) {
  SceneSetup s;
  s.painter->SetRealRect(0, 5e-6, 1e-5, 0);  // 2e7 pixels per unit
  const auto b = s.boreholes()->AddNew(5e5, 6e6);
  const auto l = s.loads()->GetPointLoads()->AddNew(-5e5, 6e6, 1, 0, 0);
  EXPECT_EQ(s.scene->FindNearestObjID(0, 0, moBoreHole), -1);
  EXPECT_EQ(s.scene->FindNearestObjID(0, 0, moPntLoad), -1);
  EXPECT_FALSE(s.scene->IsObjectAtPoint(0, 0, moBoreHole, b->GetID()));
  EXPECT_FALSE(s.scene->IsObjectAtPoint(0, 0, moPntLoad, l->GetID()));
}

TEST(ModelSceneHits, LinearLoadOnlyBesideItsSegment) {
  SceneSetup s;
  const auto l = s.loads()->GetLinearLoads()->AddNew(10, 25, 1, 0, 0, 30, 25, 1, 0, 0);  // pixels (20..60, 50)
  const int32_t id = l->GetID();
  EXPECT_EQ(s.scene->FindNearestObjID(40, 56, moLineLoad), id);
  EXPECT_TRUE(s.scene->IsObjectAtPoint(40, 56, moLineLoad, id));
  EXPECT_EQ(s.scene->FindNearestObjID(40, 60, moLineLoad), id);  // 10 px
  EXPECT_FALSE(s.scene->IsObjectAtPoint(40, 60, moLineLoad, id));  // strictly less than 10
  // Beyond the end, however close.
  EXPECT_EQ(s.scene->FindNearestObjID(62, 50, moLineLoad), -1);
  EXPECT_FALSE(s.scene->IsObjectAtPoint(62, 50, moLineLoad, id));
}

TEST(ModelSceneHits, PolygonKindsTheLastOnTopWins) {
  PaintedProject p;
  // Pixel (46, 60) is the model point (23, 20), inside both plates.
  EXPECT_EQ(p.scene->FindNearestObjID(46, 60, moPlate), p.plate2->GetID());
  EXPECT_EQ(p.scene->FindNearestObjID(26, 60, moPlate), p.plate1->GetID());
  EXPECT_TRUE(p.scene->IsObjectAtPoint(46, 60, moPlate, p.plate1->GetID()));
  EXPECT_EQ(p.scene->FindNearestObjID(20, 20, moPlgnLoad), p.area->GetID());  // (10, 40)
  EXPECT_TRUE(p.scene->IsObjectAtPoint(20, 20, moPlgnLoad, p.area->GetID()));
  EXPECT_EQ(p.scene->FindNearestObjID(140, 60, moJetField), p.regular->GetID());  // (70, 20)
  EXPECT_FALSE(p.scene->IsObjectAtPoint(20, 20, moJetField, p.regular->GetID()));
  EXPECT_EQ(p.scene->FindNearestObjID(150, 95, moPlate), -1);
}

TEST(ModelSceneHits, SubstratesAreFoundWhenHiddenButNotBoxSearched) {
  SceneSetup s;
  const auto group = s.project->GetAuxData()->GetGeometryCollection()->AddNew();
  const auto layer = group->AddNew();
  layer->GetLines()->AddNew(2, 2, 8, 8);
  layer->Refresh();
  group->Refresh();
  ASSERT_TRUE(group->GetBound());
  s.scene->GetSettings()->SetObjectVisible(moSubstrate, false);
  EXPECT_EQ(s.scene->FindNearestObjID(10, 90, moSubstrate), group->GetID());  // (5, 5)
  EXPECT_TRUE(s.scene->IsObjectAtPoint(10, 90, moSubstrate, group->GetID()));
  const auto box = s.scene->GetBoxSelectnSearcher();
  box->Search(0, 0, 200, 100, true, moSubstrate);
  EXPECT_EQ(box->GetFoundObjectsCount(), 0);
  s.scene->GetSettings()->SetObjectVisible(moSubstrate, true);
  box->Search(0, 0, 200, 100, true, moSubstrate);
  ASSERT_EQ(box->GetFoundObjectsCount(), 1);
  EXPECT_EQ(box->GetFoundObjectID(0), group->GetID());
  EXPECT_EQ(box->GetFoundObjectID(-1), -1);
  EXPECT_EQ(box->GetFoundObjectID(1), -1);
}

TEST(ModelSceneHits, PointInCircleIsStrict) {
  SceneSetup s;
  // Pixel (20, 80) is (10, 10).
  EXPECT_TRUE(s.scene->IsPointInCircle(20, 80, 10, 12, 2.0001));
  EXPECT_FALSE(s.scene->IsPointInCircle(20, 80, 10, 12, 2.0));
}

TEST(ModelSceneHits, NoProjectOrPainterFindsNothing) {
  SceneSetup s;
  const auto b = s.boreholes()->AddNew(10, 30);
  auto bare = Make<TModelScene>();
  bare->SetProject(s.project);
  EXPECT_EQ(bare->FindNearestObjID(20, 40, moBoreHole), -1);
  EXPECT_FALSE(bare->IsObjectAtPoint(20, 40, moBoreHole, b->GetID()));
  s.scene->SetProject({});
  EXPECT_EQ(s.scene->FindNearestObjID(20, 40, moBoreHole), -1);
  const auto box = s.scene->GetBoxSelectnSearcher();
  box->Search(0, 0, 200, 100, true, moBoreHole);
  EXPECT_EQ(box->GetFoundObjectsCount(), 0);
}

TEST(ModelSceneHits, NearestEqualsBruteForceOnRandomObjects) {
  SceneSetup s;
  s.painter->SetRealRect(5e5, 6e6 + 50, 5e5 + 100, 6e6);  // at site, 2 px per unit
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ux(5e5, 5e5 + 100), uy(6e6, 6e6 + 50);
  std::vector<std::pair<TLPoint, int32_t>> holes, loads;
  for (int i = 0; i < 40; ++i) {
    const auto b = s.boreholes()->AddNew(ux(rng), uy(rng));
    holes.push_back({{b->GetPosition()->GetX(), b->GetPosition()->GetY()}, b->GetID()});
    const auto l = s.loads()->GetPointLoads()->AddNew(ux(rng), uy(rng), 1, 0, 0);
    loads.push_back({{l->GetPoint()->GetX(), l->GetPoint()->GetY()}, l->GetID()});
  }
  std::uniform_int_distribution<int32_t> px(0, 200), py(0, 100);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t xe = px(rng), ye = py(rng);
    const long double X = 5e5L + xe / 2.0L, Y = 6e6L + 50 - ye / 2.0L;
    for (auto [kind, objects] : {std::pair{moBoreHole, &holes}, {moPntLoad, &loads}}) {
      long double best = 1e300L;
      int32_t want = -1;
      for (const auto& [p, id] : *objects) {
        const long double d = std::hypot((long double)p.X - X, (long double)p.Y - Y);
        if (d < best) {
          best = d;
          want = id;
        }
      }
      const long double pixels = best * 2;
      if (std::fabs(pixels - 10.5L) < 1e-3L) continue;  // too close to the rounding edge to call
      if (pixels > 10.5L) want = -1;
      EXPECT_EQ(s.scene->FindNearestObjID(xe, ye, kind), want) << trial << " " << kind;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Box search and DistFromLine

TEST(ModelSceneBox, WhollyInsideAgainstPartlyInside) {
  PaintedProject p;
  const auto box = p.scene->GetBoxSelectnSearcher();
  // Pixels (0, 0)-(60, 100) are the model (0, 50)-(30, 0): the linear load (20..60, 40) is partly inside.
  box->Search(0, 0, 60, 100, false, moLineLoad);
  EXPECT_EQ(box->GetFoundObjectsCount(), 0);
  box->Search(0, 0, 60, 100, true, moLineLoad);
  ASSERT_EQ(box->GetFoundObjectsCount(), 1);
  EXPECT_EQ(box->GetFoundObjectID(0), p.linear->GetID());
  box->Search(0, 0, 60, 100, false, moBoreHole);
  ASSERT_EQ(box->GetFoundObjectsCount(), 1);
  EXPECT_EQ(box->GetFoundObjectID(0), p.boreholes()->GetItem(0)->GetID());
  box->Search(0, 0, 200, 100, false, moPntLoad);
  ASSERT_EQ(box->GetFoundObjectsCount(), 1);
  EXPECT_EQ(box->GetFoundObjectID(0), p.inside->GetID());
  box->Search(0, 0, 200, 100, true, moUnknown);
  EXPECT_EQ(box->GetFoundObjectsCount(), 0);
}

TEST(ModelSceneBox, GrowsPastItsFirstHundred) {
  SceneSetup s;
  for (int i = 0; i < 250; ++i) s.boreholes()->AddNew(1 + i * 0.1, 10);
  const auto box = s.scene->GetBoxSelectnSearcher();
  box->Search(0, 0, 200, 100, true, moBoreHole);
  ASSERT_EQ(box->GetFoundObjectsCount(), 250);
  EXPECT_EQ(box->GetFoundObjectID(249), s.boreholes()->GetItem(249)->GetID());
}

TEST(GeomHelper, DistFromLine) {
  struct Case {
    double x1, y1, x2, y2, X, Y, want;
  } cases[] = {
      {0, 0, 10, 0, 5, 3, 3},      {0, 0, 10, 0, 5, -3, 3},  {0, 0, 10, 0, 0, 2, 2},
      {0, 0, 10, 0, 10, 2, 2},     {0, 0, 10, 0, -0.1, 0, nan}, {0, 0, 10, 0, 10.1, 1, nan},
      {0, 0, 3, 4, 5.5, -1, 5},      {0, 0, 3, 4, 3.1, 4.1, nan}, {1, 1, 1, 1, 1, 1, nan},
      {5e5, 6e6, 5e5 + 10, 6e6, 5e5 + 5, 6e6 + 2, 2},
  };
  for (const auto& c : cases) {
    const double d = TGeomHelper::DistFromLine(c.x1, c.y1, c.x2, c.y2, c.X, c.Y);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(d)) << c.X << " " << c.Y;
    else
      EXPECT_NEAR(d, c.want, 1e-9) << c.X << " " << c.Y;
  }
}

}  // namespace
}  // namespace scenes
