// The result field scene through a painter that records its calls: which layer pass draws what, the results
// mesh, the field and pile drawing, and the legend records and titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common.Graphics.Field2D.ColorRange.h"
#include "RecordingPainter.h"
#include "ResultsProjectFixture.h"
#include "Unit_ResFieldScene.h"

using namespace resultviews;
using common::IPtr;
using common::Make;
using common::TLPoint;

namespace {

// The plan painter's recorder, which also keeps the digit-count function of every legend record.
class TLegendPainter : public editor::TRecordingPainter {
 public:
  // Grows by one entry per legend record over all legend calls, so a test that repaints has to
  // clear it before it compares again.
  std::vector<TDigitCountProc> Functions;
  void DrawColorLegend(const common::TColorTableRec* Recs, int32_t Count) override {
    // The base recorder runs first, so the call still lands in Calls, where draws() and last()
    // look for it.
    TRecordingPainter::DrawColorLegend(Recs, Count);
    for (int32_t i = 0; i < Count; ++i) {
      // target() yields a pointer only when the stored callable has exactly the type
      // TDigitCountProc. Anything else, such as a lambda or an empty function, is kept as nullptr,
      // so the list stays aligned with the records and a comparison fails visibly.
      const TDigitCountProc* p = Recs[i].DigitCountFunc.target<TDigitCountProc>();
      Functions.push_back(p ? *p : nullptr);
    }
  }
};

// Two areas: a square of two triangles and one triangle beside it.
const std::vector<TLPoint> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<core::TMeshElem> kSquareElems{{0, 1, 2}, {0, 2, 3}};
const std::vector<TLPoint> kBeside{{2, 0}, {3, 0}, {2, 1}};
// Indices count within the area's own nodes. The element starts at node 2 on purpose, so a painter
// call that sorted or renumbered the corners would differ from the expected (2, 1), (2, 0), (3,
// 0).
const std::vector<core::TMeshElem> kBesideElems{{2, 0, 1}};
// Three corners a triangle, in the order of the elements above. Nodes (0, 0) and (1, 1) belong to
// both triangles of the square and therefore appear twice.
const std::vector<TLPoint> kCorners{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 0}, {3, 0}};

class ResFieldScene : public ::testing::Test {
 protected:
  // Must stay declared before Fields and Piles, which take the address of its Container, and those
  // before Scene, which takes theirs. Members are built in this order and destroyed in reverse.
  test::TResultsProject P;
  TResFieldSceneSettings Fields{&P.Container};
  TResPileFieldSceneSettings Piles{&P.Container};
  IPtr<TResFieldScene> Scene = Make<TResFieldScene>(&Fields, &Piles);
  IPtr<TLegendPainter> Painter = Make<TLegendPainter>();

  void SetUp() override {
    P.AddArea(kSquare, kSquareElems);
    P.AddArea(kBeside, kBesideElems);
    P.SetFieldPoints(kCorners);
    // Values pair with kCorners by position and are in metres: the smallest, 0.01, falls on (0, 0)
    // twice and the largest, 0.06, on (3, 0) once.
    P.SetField(0, core::rftS, {0.01, 0.02, 0.05, 0.01, 0.05, 0.03, 0.02, 0.04, 0.06});
    // With the mesh hidden, the tests that count or list drawing calls see the field, piles and
    // legend alone. Tests of the mesh switch it on again.
    P.Project->GetSettings()->GetMesh()->SetIsVisible(false);
    drawing()->SetCalculationType(common::f2dctIsolines);
    drawing()->SetRangeCount(4);
  }

  IPtr<common::IField2DSettings> drawing() { return P.fields()->GetField2DSettings(); }

  // One repaint: every layer pass in order, as the main scene hands them down.
  void paint() {
    for (int32_t layer = 0; layer < editor::SceneLayerTypeCount; ++layer)
      Scene->PaintTo(Painter, editor::TSceneLayerType(layer));
  }
  // The drawing calls, in order.
  std::vector<std::string> draws() const {
    // Filters by the prefix "Draw", so other recorded calls are left out of the comparison. Calls
    // pile up over repaints until ClearCalls.
    std::vector<std::string> names;
    for (const auto& c : Painter->Calls)
      if (c.Name.rfind("Draw", 0) == 0) names.push_back(c.Name);
    return names;
  }
  // Searches from the end, so after several repaints it gives the newest call of that name. The
  // reference points into Calls and must not be used after the painter records more or is cleared.
  // A missing call throws, which fails the test with the name in the message.
  const editor::TPaintCall& last(const std::string& Name) const {
    for (auto it = Painter->Calls.rbegin(); it != Painter->Calls.rend(); ++it)
      if (it->Name == Name) return *it;
    throw std::runtime_error("no call " + Name);
  }
};

TEST_F(ResFieldScene, MeshOnRequestOncePerElementInEveryLayerPass) {
  P.Project->GetSettings()->GetMesh()->SetIsVisible(true);
  paint();
  // Three elements in the two areas together, drawn anew in each layer pass.
  EXPECT_EQ(Painter->Count("DrawResultMeshTriangle"), 3 * editor::SceneLayerTypeCount);
  EXPECT_EQ(draws(), std::vector<std::string>(3 * editor::SceneLayerTypeCount, "DrawResultMeshTriangle"))
      << "with both kinds unknown only the mesh is drawn";
  // In node order, area by area.
  EXPECT_EQ(Painter->Calls[0].AsText(), "DrawResultMeshTriangle(0, 0, 1, 0, 1, 1)");
  // The third call is the first one of the second area, which shows that its indices 2, 0, 1 were
  // resolved against that area's nodes.
  EXPECT_EQ(Painter->Calls[2].AsText(), "DrawResultMeshTriangle(2, 1, 2, 0, 3, 0)");
  // Invalid results have no mesh to show.
  Painter->ClearCalls();
  // The mesh setting is still on here, so the empty result comes from the validity flag alone.
  P.results()->SetIsValid(false);
  paint();
  EXPECT_TRUE(draws().empty());
}

TEST_F(ResFieldScene, CalculationTypeDecidesTheMeshOverTheField) {
  struct TCase {
    common::TF2DCalculationType Type;
    std::vector<std::string> FieldPass;
  };
  // The mesh setting is off in all three cases. The two triangle types still draw the three
  // elements, after the coloured triangles so that they lie on top; isoline mode draws its
  // segments instead.
  const TCase cases[] = {
      {common::f2dctWholeTriangle,
       {"DrawColoredTriangles", "DrawResultMeshTriangle", "DrawResultMeshTriangle", "DrawResultMeshTriangle"}},
      {common::f2dctTriangle,
       {"DrawColoredTriangles", "DrawResultMeshTriangle", "DrawResultMeshTriangle", "DrawResultMeshTriangle"}},
      {common::f2dctIsolines, {"DrawColoredTriangles", "DrawColoredSegments"}}};
  for (const auto& c : cases) {
    drawing()->SetCalculationType(c.Type);
    // The kind is chosen again after Clear, so each case starts from the new calculation type and
    // not from the state the previous case left.
    Fields.Clear();
    Fields.SetResFieldDataType(fdtSettlement);
    Painter->ClearCalls();
    Scene->PaintTo(Painter, editor::slt2DFields);
    EXPECT_EQ(draws(), c.FieldPass) << c.Type;
    // The other passes draw no field.
    Painter->ClearCalls();
    // The legend layer is not in this list, because the legend calls would make draws() non-empty
    // there.
    for (const auto layer : {editor::sltAll, editor::sltBulks, editor::sltThins}) Scene->PaintTo(Painter, layer);
    EXPECT_TRUE(draws().empty()) << c.Type;
  }
}

TEST_F(ResFieldScene, FieldWithoutIsolinesMakesNoSegmentCall) {
  P.SetField(0, core::rftS, std::vector<double>(9, 0.02));
  Fields.SetResFieldDataType(fdtSettlement);
  paint();
  EXPECT_EQ(Painter->Count("DrawColoredTriangles"), 1);
  EXPECT_EQ(Painter->Count("DrawColoredSegments"), 0);
  // A constant field has one band: two bounds and one colour.
  const auto& legend = last("DrawColorLegend");
  // Six arguments for one band: the record count, one value not checked here, the bound count, two
  // bounds and one colour. Four bands were requested, but equal values leave one, and 0.02 m
  // appears as 2 cm for both bounds.
  ASSERT_EQ(legend.Args.size(), 6u);
  EXPECT_EQ(legend.Args[0], 1) << "one record";
  EXPECT_EQ(legend.Args[2], 2) << "two bounds";
  EXPECT_EQ(legend.Args[3], 2);
  EXPECT_EQ(legend.Args[4], 2);
}

TEST_F(ResFieldScene, PileKindAloneDrawsCirclesOneRecordAndOneTitle) {
  P.SetPiles({{0.5, 0.5}, {2.5, 0.5}}, 0.6, core::rpftForce, {100e3, 250e3});
  Piles.SetResFieldDataType(rpfdtForce);
  paint();
  // The plate kind stays unknown, so no triangles or segments appear. The forces are given in
  // newtons and labelled in kN.
  EXPECT_EQ(draws(), (std::vector<std::string>{"DrawColoredCircles", "DrawColorLegend", "DrawLegendTitles"}));
  EXPECT_EQ(last("DrawColoredCircles").Args[0], 2);
  EXPECT_EQ(last("DrawColorLegend").Args[0], 1);
  EXPECT_EQ(last("DrawColorLegend").Texts, std::vector<std::string>{"кН"});
  EXPECT_EQ(last("DrawLegendTitles").Texts, std::vector<std::string>{"Усилия в сваях, кН"});
}

TEST_F(ResFieldScene, FieldRecordComesFirstAndEachKeepsItsFunction) {
  P.SetPiles({{0.5, 0.5}, {2.5, 0.5}}, 0.6, core::rpftSettlement, {0.02, 0.04});
  Fields.SetResFieldDataType(fdtSettlement);
  Piles.SetResFieldDataType(rpfdtSettlement);
  paint();
  // Circles come after the field and so lie over it. Both legends share one DrawColorLegend call
  // and one title call.
  EXPECT_EQ(draws(), (std::vector<std::string>{"DrawColoredTriangles", "DrawColoredSegments", "DrawColoredCircles",
                                               "DrawColorLegend", "DrawLegendTitles"}));
  EXPECT_EQ(last("DrawLegendTitles").Texts, (std::vector<std::string>{"Осадка, см", "Осадка свай, см"}));
  EXPECT_EQ(Painter->Functions, (std::vector<TDigitCountProc>{DigitCountS, DigitCountP2}));
  // A second repaint: the settlement legend still carries its own function after the pile legend was drawn.
  Painter->Functions.clear();
  paint();
  EXPECT_EQ(Painter->Functions, (std::vector<TDigitCountProc>{DigitCountS, DigitCountP2}));
  // Two repaints have run by now, so a count of 1 shows that the second one reused the data.
  EXPECT_EQ(Fields.GetField2DDataManager()->GetRecalculateCount(), 1) << "colour data are computed once";
  EXPECT_EQ(Piles.GetField2DDataManager()->GetRecalculateCount(), 1);
}

TEST_F(ResFieldScene, PileKindWithoutPilesLeavesThePlateFieldAlone) {
  Fields.SetResFieldDataType(fdtSettlement);
  Piles.SetResFieldDataType(rpfdtForce);
  paint();
  EXPECT_EQ(Painter->Count("DrawColoredCircles"), 0);
  EXPECT_EQ(Painter->Count("DrawColoredTriangles"), 1);
  EXPECT_EQ(last("DrawColorLegend").Args[0], 1);
  EXPECT_EQ(last("DrawLegendTitles").Texts, std::vector<std::string>{"Осадка, см"});
}

TEST_F(ResFieldScene, TitleWithoutUnitStandsAlone) {
  Fields.SetResFieldDataType(fdtSettlement);
  // The unit is set on the data of the current kind, so the kind has to be chosen first. With an
  // empty unit the title also loses its comma.
  Fields.GetField2DDataManager()->GetCurrOutputData()->SetMeasureUnit("");
  paint();
  EXPECT_EQ(last("DrawLegendTitles").Texts, std::vector<std::string>{"Осадка"});
}

TEST_F(ResFieldScene, LegendCallsComeEvenWithoutBands) {
  // Every value missing: colour data without triangles, bands that are not valid.
  P.SetField(0, core::rftS, std::vector<double>(9, std::numeric_limits<double>::quiet_NaN()));
  Fields.SetResFieldDataType(fdtSettlement);
  paint();
  // The only argument is a record count of 0. The call is still made, with no bounds or colours
  // following.
  EXPECT_EQ(last("DrawColorLegend").Args, std::vector<double>{0});
  EXPECT_EQ(last("DrawLegendTitles").Args, std::vector<double>{0});
}

// A painter that is also told which points the loads' captions should keep off.
class TKeepOffPainter : public TLegendPainter, public virtual common::IRuvoltPainterKeepOff {
 public:
  RV_INTERFACES(TLegendPainter, common::IRuvoltPainterKeepOff)
  std::vector<std::vector<TLPoint>> KeptOff;
  // Copies the points, so the record does not depend on the caller's array after the call. One
  // entry per call also lets a test tell "no call" from "a call with no points".
  void KeepCaptionsOff(const TLPoint* Points, int32_t Count) override {
    KeptOff.emplace_back(Points, Points + Count);
  }
  std::vector<std::vector<TLPoint>> KeptOffAreas;
  // Count is in triangles here, three points each, unlike KeepCaptionsOff, where it is in points.
  void KeepCaptionsOffArea(const TLPoint* Triangles, int32_t Count) override {
    KeptOffAreas.emplace_back(Triangles, Triangles + 3 * Count);
  }
};

// The captions of the loads covered the field's red maximum: the painter was never told where it lies. The
// field pass names the points of the field's largest and smallest value, each once (the smallest stands at two
// corners of the same node); a field of one value names none.
TEST_F(ResFieldScene, FieldPassTellsThePainterWhereTheFieldsExtremesLie) {
  // Orders by X, then Y, so the comparison does not depend on whether the largest or the smallest
  // point is named first.
  const auto sorted = [](std::vector<TLPoint> Points) {
    std::sort(Points.begin(), Points.end(), [](const TLPoint& A, const TLPoint& B) {
      return A.X < B.X || (A.X == B.X && A.Y < B.Y);
    });
    return Points;
  };
  const auto painter = Make<TKeepOffPainter>();
  Fields.SetResFieldDataType(fdtSettlement);
  Scene->PaintTo(painter, editor::slt2DFields);
  ASSERT_EQ(painter->KeptOff.size(), 1u);
  const std::vector<TLPoint> expected{{0, 0}, {3, 0}};
  const auto& got = sorted(painter->KeptOff[0]);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].X, expected[i].X);
    EXPECT_EQ(got[i].Y, expected[i].Y);
  }
  // Other passes name nothing.
  for (const auto layer : {editor::sltAll, editor::sltBulks, editor::sltThins, editor::sltLegends})
    Scene->PaintTo(painter, layer);
  // Still the one entry from the field pass.
  EXPECT_EQ(painter->KeptOff.size(), 1u);
  painter->KeptOff.clear();
  P.SetField(0, core::rftS, std::vector<double>(9, 0.02));
  // The values changed under a kind that was already chosen, so the settings are cleared and the
  // kind chosen again before the next pass.
  Fields.Clear();
  Fields.SetResFieldDataType(fdtSettlement);
  Scene->PaintTo(painter, editor::slt2DFields);
  EXPECT_TRUE(painter->KeptOff.empty());
}

TEST_F(ResFieldScene, NothingWithoutThePlanPainterOrWhenInactive) {
  // Mesh and field are both switched on, so an empty list can only come from the painter's answer
  // or from the inactive scene.
  P.Project->GetSettings()->GetMesh()->SetIsVisible(true);
  Fields.SetResFieldDataType(fdtSettlement);
  Painter->AnswersRuvoltPainter = false;
  paint();
  EXPECT_TRUE(draws().empty());
  Painter->AnswersRuvoltPainter = true;
  Scene->DeActivate();
  paint();
  EXPECT_TRUE(draws().empty());
  Scene->Activate();
  paint();
  // Nothing was recorded before this repaint, so any drawing call here comes from the reactivated
  // scene.
  EXPECT_FALSE(draws().empty());
}

TEST_F(ResFieldScene, DrawingFollowsTheProjectsCurrentSettings) {
  drawing()->SetCalculationType(common::f2dctWholeTriangle);
  drawing()->SetRangeCount(7);
  Fields.SetResFieldDataType(fdtSettlement);
  // Changed after the kind was chosen but before painting: the expected 3 bands, not 7, show that
  // the settings are followed up to the repaint.
  drawing()->SetRangeCount(3);
  paint();
  EXPECT_EQ(Fields.GetField2DDataManager()->GetSettings()->GetRangeCount(), 3);
  EXPECT_EQ(Fields.GetField2DDataManager()->GetCurrColorRangeList()->GetCount(), 3);
}

TEST(ResFieldRanges, ColorsAndValuesOfARangeList) {
  // Both outputs start with a stale 9, which shows that the function empties them even for a null
  // or empty list.
  std::vector<uint32_t> colors{9};
  std::vector<double> values{9};
  GetRangeColorsAndValues(nullptr, colors, values);
  EXPECT_TRUE(colors.empty() && values.empty());
  auto list = Make<TField2DColorRangeList>();
  GetRangeColorsAndValues(list, colors, values);
  EXPECT_TRUE(colors.empty() && values.empty());
  list->AddNew(1, 2, 10);
  list->AddNew(2, 4, 20);
  GetRangeColorsAndValues(list, colors, values);
  EXPECT_EQ(colors, (std::vector<uint32_t>{10, 20}));
  // Neighbouring bands share a limit, which is listed once: bands 1 to 2 and 2 to 4 give the three
  // values 1, 2, 4 beside two colours.
  EXPECT_EQ(values, (std::vector<double>{1, 2, 4}));
}

}  // namespace
