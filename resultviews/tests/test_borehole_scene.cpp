#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PaintCallPoints.h"
#include "RecordingPainter.h"
#include "RuvoltCore.Project.h"
#include "Unit_ResScenes.h"

namespace {

using common::IPtr;
using common::Make;
using editor::TRecordingPainter;
using resultviews::TBoreHoleContainer;
using resultviews::TBoreHoleScene;

class BoreHoleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Project = IPtr<core::IRuvoltProject>(Make<core::TProject>());
    Soil = Project->GetModel()->GetGeology()->GetSoils()->AddNew("ИГЭ-1", "Суглинок", 18000, 20000, 0.6, 0.4, 0.8,
                                                                  0.2, 0.5, 20e6, 0.3, 10000, false);
    Soil->GetAdditionalParams()->SetShadingIndex(5);
    Borehole = Project->GetModel()->GetGeology()->GetBoreholes()->AddNew(3, 4);
    Borehole->GetPosition()->SetZ(100);
    Scene = Make<TBoreHoleScene>(&Container);
    Painter = Make<TRecordingPainter>();
    Painter->SetViewport(nullptr, 0, 0, 100, 400);
  }
  std::string Paint() {
    Painter->ClearCalls();
    Scene->PaintTo(IPtr<common::IBasePainter>(Painter), editor::sltBulks);
    // The grid query is asked at every paint; the tests look at what is drawn.
    std::erase_if(Painter->Calls, [](const editor::TPaintCall& Call) { return Call.Name == "GetGridParams"; });
    return editor::CallsWithPoints(*Painter);
  }

  IPtr<core::IRuvoltProject> Project;
  IPtr<core::ISoil> Soil;
  IPtr<core::IBorehole> Borehole;
  TBoreHoleContainer Container;
  IPtr<editor::IPlateScene> Scene;
  IPtr<TRecordingPainter> Painter;
};

TEST_F(BoreHoleSceneTest, TwoLayersGiveTheirRectanglesAndTheModelRectangle) {
  Borehole->GetSoilLayers()->AddNew(Soil, 2);
  Borehole->GetSoilLayers()->AddNew(Soil, 3);
  Container.BoreHole = Borehole;
  EXPECT_EQ(Paint(),
            "SetRealRect(0, 101, 1, 95)\n"
            "DrawSoilLayer(5, \"ИГЭ-1\", \"Суглинок\") {(0, 100) (1, 100) (1, 98) (0, 98)}\n"
            "DrawBoreholeLayer(\"ИГЭ-1\", \"Суглинок\") {(0, 100) (1, 100) (1, 98) (0, 98)}\n"
            "DrawSoilLayer(5, \"ИГЭ-1\", \"Суглинок\") {(0, 98) (1, 98) (1, 95) (0, 95)}\n"
            "DrawBoreholeLayer(\"ИГЭ-1\", \"Суглинок\") {(0, 98) (1, 98) (1, 95) (0, 95)}\n");
}

TEST_F(BoreHoleSceneTest, NoLayersOrUnknownThicknessFitOneUnitBelowTheTop) {
  Container.BoreHole = Borehole;
  EXPECT_EQ(Paint(), "SetRealRect(0, 101, 1, 99)\n");
  // A layer of unknown thickness makes the sum unknown (taken as 1) and is itself skipped.
  Borehole->GetSoilLayers()->AddNew(Soil, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Paint(), "SetRealRect(0, 101, 1, 99)\n");
}

TEST_F(BoreHoleSceneTest, LayerWithoutSoilIsDrawnBlankAndWithoutBoreholeLayer) {
  Borehole->GetSoilLayers()->AddNew(nullptr, 4);
  Container.BoreHole = Borehole;
  EXPECT_EQ(Paint(), "SetRealRect(0, 101, 1, 96)\nDrawSoilLayer(0, \"\", \"\") {(0, 100) (1, 100) (1, 96) (0, 96)}\n");
}

TEST_F(BoreHoleSceneTest, WaterIsDrawnBetweenItsDepthsUnlessTheyAreEqual) {
  Borehole->GetSoilLayers()->AddNew(Soil, 10);
  Borehole->GetWaterLayers()->AddNew(98, 95, 0);
  Borehole->GetWaterLayers()->AddNew(93, 93, 0);
  Container.BoreHole = Borehole;
  Paint();
  ASSERT_EQ(Painter->Count("DrawWaterPolygon"), 1) << Painter->AsText();
  for (const auto& call : Painter->Calls) {
    if (call.Name == "DrawWaterPolygon") {
      EXPECT_EQ(editor::CallWithPoints(call), "DrawWaterPolygon() {(0, 98) (1, 98) (1, 95) (0, 95)}");
    }
  }
}

TEST_F(BoreHoleSceneTest, DepthAxisStepBelowOneBecomesOne) {
  Container.BoreHole = Borehole;
  Painter->GridFits = true;
  Painter->GridY0 = 99.5;
  Painter->GridDY = 0.25;
  Paint();
  // The origin goes onto the metre too, so that each label names its own line.
  EXPECT_EQ(Painter->Calls.back().AsText(), "DrawDepthAxis(99, 1)");
}

// A deep borehole in the panel's small drawing: one unit would be a few pixels wide, so the column is widened
// about its middle to the readable width while the depth still fills the drawing's height; a shallow one in a
// tall drawing keeps its one unit (see above).
TEST_F(BoreHoleSceneTest, ADeepBoreholeInASmallDrawingGetsAReadableColumn) {
  const struct {
    int32_t Width, Height;
    double Depth, MinPixels;
  } cases[] = {{280, 150, 34, 40}, {280, 150, 120, 40}, {90, 150, 34, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height << ", " << c.Depth << " m");
    while (Borehole->GetSoilLayers()->GetCount() > 0) Borehole->GetSoilLayers()->Delete(0);
    Borehole->GetSoilLayers()->AddNew(Soil, c.Depth / 2);
    Borehole->GetSoilLayers()->AddNew(Soil, c.Depth / 2);
    Container.BoreHole = Borehole;
    Painter->SetViewport(nullptr, 0, 0, c.Width, c.Height);
    Paint();
    ASSERT_FALSE(Painter->Calls.empty());
    ASSERT_EQ(Painter->Calls.front().Name, "SetRealRect");
    const std::vector<double> rect = Painter->Calls.front().Args;  // X1, Y1, X2, Y2
    EXPECT_DOUBLE_EQ(rect[1], 101);
    EXPECT_DOUBLE_EQ(rect[3], 100 - c.Depth);
    // One scale for both axes: the depth's, as long as the column's width does not ask for a smaller one.
    const double depthScale = c.Height / (rect[1] - rect[3]);
    EXPECT_GE(c.Width / (rect[2] - rect[0]), depthScale - 1e-9);
    const double columnPixels = (rect[2] - rect[0]) * depthScale;
    EXPECT_GE(columnPixels, c.MinPixels - 1e-9);
    EXPECT_LE(columnPixels, c.Width / 2.0);
    EXPECT_DOUBLE_EQ((rect[0] + rect[2]) / 2, 0.5) << "about the one unit's middle";
    // Every layer spans the whole column.
    for (const auto& call : Painter->Calls) {
      if (call.Name != "DrawSoilLayer") continue;
      const std::string text = editor::CallWithPoints(call);
      EXPECT_NE(text.find("(" + fmt::format("{}", rect[0])), std::string::npos) << text;
      EXPECT_NE(text.find("(" + fmt::format("{}", rect[2])), std::string::npos) << text;
    }
  }
}

TEST_F(BoreHoleSceneTest, EmptyContainerOrAnotherPainterDrawsNothing) {
  EXPECT_EQ(Paint(), "");
  Container.BoreHole = Borehole;
  Painter->AnswersRuvoltPainter = false;
  EXPECT_EQ(Paint(), "");
}

}  // namespace
