// The creation handlers, the soil-section line and the measuring handlers in their states of the real editor
// core, driven through the command pipe with synthetic mouse and key events.
#include <gtest/gtest.h>

#include <numbers>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "EditorCoreFixture.h"
#include "Unit_JetFieldDefaults.h"
#include "Unit_CreatorEventHandlers.h"
#include "Unit_SectionEventHandlers.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;
using Points = std::vector<std::pair<double, double>>;
constexpr int32_t Shift = 2;
constexpr int32_t Ctrl = 1;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Raises on every addition to the model, as a list whose veto refuses.
class TRaisingOnAdd : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::ISubscriber)
  void Notify(const IPtr<common::IInterface>&, common::TNotifyType NotifyType, int32_t, int32_t, int32_t,
              void*) override {
    if (NotifyType == common::ntAdd) throw std::runtime_error("refused");
  }
};

Points pointsOf(const IPtr<common::IKVPointList>& List) {
  Points result;
  for (int32_t i = 0; List && i < List->GetCount(); ++i) result.emplace_back(List->GetItem(i)->GetX(), List->GetItem(i)->GetY());
  return result;
}

struct PlateFixture : EditorCoreFixture {
  PlateFixture() { editor->ActivateState(esPlate); }
  TPolygonObjCreatorEventHandler* creator() { return handlerOf<TPolygonObjCreatorEventHandler>(esPlate); }
  Points contour() { return creator()->GetContour() ? pointsOf(creator()->GetContour()->GetPoints()) : Points{}; }
  TObjDataCommunicator* communicator() {
    return static_cast<TObjDataCommunicator*>(editor->GetState(esPlate)->GetCommunicator());
  }
  void typeVertex(double X, double Y) {
    communicator()->SetPoint(TdPoint::Make(X, Y));
    communicator()->Notify(ntGetPointData);
  }
  IPtr<core::IPlateList> plates() { return model->GetPlates(); }
};

TEST(PlateCreator, ClickNearTheFirstVertexClosesWithThreeFixedVerticesAndAddsAVertexWithTwo) {
  PlateFixture f;
  f.click(20, 10);
  f.click(30, 10);
  f.click(30, 20);
  ASSERT_EQ(f.contour(), (Points{{20, 10}, {30, 10}, {30, 20}, {30, 20}}));
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 1);
  // 5 pixels from the first vertex: within the pick tolerance of 7.
  f.click(20.3, 10.4);
  ASSERT_EQ(f.plates()->GetCount(), 1);
  const auto plate = f.plates()->GetItem(0);
  EXPECT_EQ(pointsOf(plate->GetPolygons()->GetItem(0)->GetPoints()), (Points{{20, 10}, {30, 10}, {30, 20}}));
  EXPECT_DOUBLE_EQ(plate->GetArea(), 50);
  EXPECT_EQ(f.selected(), std::make_pair(otPlate, plate->GetID()));
  EXPECT_FALSE(f.creator()->GetContour());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 0);

  // After two fixed vertices the same click is a vertex of its own, at the true point under the cursor.
  f.click(20, 30);
  f.click(30, 30);
  f.click(20.3, 30.4);
  EXPECT_EQ(f.plates()->GetCount(), 1);
  EXPECT_EQ(f.contour(), (Points{{20, 30}, {30, 30}, {20.3, 30.4}, {20.3, 30.4}}));
}

TEST(PlateCreator, RightClickClosesWithThreeFixedVerticesNotWithTwo) {
  PlateFixture f;
  f.click(20, 10);
  f.click(30, 10);
  f.rightClick(30, 20);
  EXPECT_EQ(f.plates()->GetCount(), 0);
  EXPECT_EQ(f.contour().size(), 3u);
  f.click(30, 20);
  f.rightClick(25, 30);
  ASSERT_EQ(f.plates()->GetCount(), 1);
  EXPECT_EQ(pointsOf(f.plates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints()),
            (Points{{20, 10}, {30, 10}, {30, 20}}));
}

TEST(PlateCreator, TypedVerticesAndTheCloseButton) {
  PlateFixture f;
  f.typeVertex(20, 10);
  f.typeVertex(30, 10);
  // Within 0.001 of the last vertex: nothing; a vertex that is not finite: nothing.
  f.typeVertex(30.0005, 10);
  f.typeVertex(nan, 20);
  f.typeVertex(30, inf);
  f.typeVertex(-inf, 20);
  EXPECT_EQ(f.contour(), (Points{{20, 10}, {30, 10}, {30, 10}}));
  // The close button with two fixed vertices does nothing.
  f.communicator()->Notify(ntFixObject);
  EXPECT_EQ(f.plates()->GetCount(), 0);
  f.typeVertex(30, 20);
  f.communicator()->Notify(ntFixObject);
  ASSERT_EQ(f.plates()->GetCount(), 1);
  EXPECT_EQ(pointsOf(f.plates()->GetItem(0)->GetPolygons()->GetItem(0)->GetPoints()),
            (Points{{20, 10}, {30, 10}, {30, 20}}));
  EXPECT_FALSE(f.creator()->GetContour());
}

// A first plate typed at site coordinates was drawn out of sight, and only a middle-button double click found
// it. The view now takes it in; a plate typed inside the view leaves the view as it was.
TEST(PlateCreator, NewPlateTypedByCoordinatesIsBroughtIntoView) {
  PlateFixture f;
  int32_t xe = 0, ye = 0;
  for (auto [x, y] : Points{{512300, 6012300}, {512330, 6012300}, {512330, 6012320}}) f.typeVertex(x, y);
  f.communicator()->Notify(ntFixObject);
  ASSERT_EQ(f.plates()->GetCount(), 1);
  for (const auto& p : f.plates()->GetItem(0)->GetAllPoints()->ToArray()) {
    f.scene->RealToScreen(p->GetX(), p->GetY(), xe, ye);
    EXPECT_TRUE(xe >= 0 && xe <= 1000 && ye >= 0 && ye <= 500) << p->GetX() << " " << p->GetY() << ": " << xe << " " << ye;
  }
  // A second plate typed in sight changes nothing of the view.
  f.scene->RealToScreen(512310, 6012310, xe, ye);
  const std::pair<int32_t, int32_t> fitted{xe, ye};
  for (auto [x, y] : Points{{512305, 6012305}, {512315, 6012305}, {512315, 6012315}}) f.typeVertex(x, y);
  f.communicator()->Notify(ntFixObject);
  ASSERT_EQ(f.plates()->GetCount(), 2);
  f.scene->RealToScreen(512310, 6012310, xe, ye);
  EXPECT_EQ(std::make_pair(xe, ye), fitted);
}

TEST(PlateCreator, ShiftKeepsSegmentsStraightAndPullsOntoTheFirstVertexFromTheThirdOn) {
  PlateFixture f;
  f.click(20, 10);
  f.moveTo(25, 11, Shift);
  EXPECT_EQ(f.contour().back(), std::make_pair(25.0, 10.0));
  f.moveTo(21, 15, Shift);
  EXPECT_EQ(f.contour().back(), std::make_pair(20.0, 15.0));
  f.moveTo(21, 15);
  EXPECT_EQ(f.contour().back(), std::make_pair(21.0, 15.0)) << "without Shift the cursor is followed";
  f.click(30, 10);
  f.click(30, 20);
  // Horizontal from (30, 20): an X within 10 pixels (1 unit) of the first vertex's goes onto it.
  f.moveTo(21, 20.3, Shift);
  EXPECT_EQ(f.contour().back(), std::make_pair(20.0, 20.0));
  f.moveTo(22, 20.3, Shift);
  EXPECT_EQ(f.contour().back(), std::make_pair(22.0, 20.0));
  // Vertical from (30, 20): a Y within 1 unit of the first vertex's goes onto it.
  f.moveTo(30.3, 11, Shift);
  EXPECT_EQ(f.contour().back(), std::make_pair(30.0, 10.0));
  // The editor's switch does the same without Shift.
  f.editor->GetModelEditorSettings().SetSwitch(estOrtoLines, true);
  f.moveTo(24, 22);
  EXPECT_EQ(f.contour().back(), std::make_pair(24.0, 20.0));
}

TEST(PlateCreator, EscDiscardsThePolygonAndASecondEscIsNotConsumed) {
  PlateFixture f;
  f.click(20, 10);
  f.click(30, 10);
  EXPECT_TRUE(f.escape());
  EXPECT_FALSE(f.creator()->GetContour());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 0);
  EXPECT_EQ(f.plates()->GetCount(), 0);
  EXPECT_FALSE(f.escape());
  EXPECT_EQ(f.editor->GetActiveState(), esPlate) << "the main window, not the handler, returns to the navigator";
}

TEST(PlateCreator, ARaisingModelListLeavesNothingSelectedAndNoPolygon) {
  PlateFixture f;
  const auto raising = Make<TRaisingOnAdd>();
  f.click(20, 10);
  f.click(30, 10);
  f.click(30, 20);
  f.project->RegNotifyFunc(raising);
  f.click(20, 10);
  f.project->UnRegNotifyFunc(raising);
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_FALSE(f.creator()->GetContour());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 0);
}

TEST(PlateCreator, ClickOnAnExistingPlateSelectsItAndACtrlClickStartsNothing) {
  PlateFixture f;
  const auto polygons = Make<common::TKVPolygonList>();
  const auto polygon = polygons->AddNew();
  for (auto [x, y] : Points{{20, 10}, {30, 10}, {30, 20}, {20, 20}}) polygon->GetPoints()->AddNew(x, y);
  const auto plate = f.plates()->AddNew(polygons);
  f.click(25, 15);
  EXPECT_EQ(f.selected(), std::make_pair(otPlate, plate->GetID()));
  EXPECT_FALSE(f.creator()->GetContour());
  // A Ctrl click on empty ground is the navigator's: no polygon is started.
  f.click(40, 40, Ctrl);
  EXPECT_FALSE(f.creator()->GetContour());
  EXPECT_EQ(f.selected(), std::make_pair(otPlate, plate->GetID()));
}

TEST(PolygonCreators, AreaLoadAndRegularJetFieldFromThreeClicks) {
  {
    EditorCoreFixture f;
    f.editor->ActivateState(esPlgnLoads);
    for (auto [x, y] : Points{{20, 10}, {30, 10}, {30, 20}, {20, 10}}) f.click(x, y);
    const auto areas = f.loads()->GetAreaLoads();
    ASSERT_EQ(areas->GetCount(), 1);
    EXPECT_EQ(pointsOf(areas->GetItem(0)->GetPolygon()->GetPoints()), (Points{{20, 10}, {30, 10}, {30, 20}}));
    EXPECT_TRUE(std::isnan(areas->GetItem(0)->GetZ()));
    EXPECT_EQ(areas->GetItem(0)->GetValue(), 0);
    EXPECT_EQ(f.selected(), std::make_pair(otPlgnLoad, areas->GetItem(0)->GetID()));
  }
  {
    EditorCoreFixture f;
    f.editor->ActivateState(esJetFields);
    for (auto [x, y] : Points{{20, 10}, {30, 10}, {30, 20}, {20, 10}}) f.click(x, y);
    const auto fields = f.model->GetJetFields();
    ASSERT_EQ(fields->GetCount(), 1);
    EXPECT_TRUE(Supports<core::IJetFieldRegular>(fields->GetItem(0)));
    EXPECT_EQ(pointsOf(fields->GetItem(0)->GetField()->GetPoints()), (Points{{20, 10}, {30, 10}, {30, 20}}));
    EXPECT_EQ(f.selected(), std::make_pair(otJetField, fields->GetItem(0)->GetID()));
  }
}

// A new regular field under a plate at 133 had its top at 100 and neither modulus nor diameter for any soil, so
// the check refused it. Its top is now the base of the plate over it, and every soil gets a column.
TEST(PolygonCreators, NewRegularJetFieldTakesThePlateBaseAndSoilDefaults) {
  EditorCoreFixture f;
  const auto soils = f.model->GetGeology()->GetSoils();
  soils->AddNew("ИГЭ-1", "Суглинок", 18000, 20000, 0.6, 0.4, 0.8, 0.2, 0.5, 20e6, 0.3, 1e4, false);
  soils->AddNew("ИГЭ-2", "Песок", 17000, 19000, 0.6, 0.4, 0.8, 0.2, 0.5, 30e6, 0.3, 1e4, false);
  const auto polygons = Make<common::TKVPolygonList>();
  const auto outline = polygons->AddNew();
  for (auto [x, y] : Points{{0, 0}, {50, 0}, {50, 40}, {0, 40}}) outline->GetPoints()->AddNew(x, y);
  f.model->GetPlates()->AddNew(polygons)->SetZ(133);
  f.model->GetPlates()->AddNew()->SetZ(90);  // another plate elsewhere, at another level
  f.editor->ActivateState(esJetFields);
  for (auto [x, y] : Points{{20, 10}, {30, 10}, {30, 20}, {20, 10}}) f.click(x, y);
  const auto fields = f.model->GetJetFields();
  ASSERT_EQ(fields->GetCount(), 1);
  const auto field = fields->GetItem(0);
  EXPECT_EQ(field->GetZTop(), 133);
  ASSERT_EQ(field->GetJetSoilCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(field->GetJetSoil(i)->GetDiameter(), DefaultJetDiameter) << i;
    EXPECT_EQ(field->GetJetSoil(i)->GetDefMod(), DefaultJetDefMod) << i;
  }
  // Soil values already given are kept.
  field->GetJetSoil(0)->SetDiameter(0.8);
  field->SetZTop(120);
  ApplyJetFieldDefaults(f.model, field);
  EXPECT_EQ(field->GetJetSoil(0)->GetDiameter(), 0.8);
  EXPECT_EQ(field->GetZTop(), 133);
}

// An area load typed with a vertex out of sight stayed partly out of view. A load not wholly in sight is
// brought into view; one typed in sight leaves the view as it was.
TEST(PolygonCreators, AnAreaLoadTypedPartlyOutOfViewIsBroughtIntoView) {
  EditorCoreFixture f;
  f.editor->ActivateState(esPlgnLoads);
  auto* communicator = static_cast<TObjDataCommunicator*>(f.editor->GetState(esPlgnLoads)->GetCommunicator());
  const auto type = [&](const Points& Vertices) {
    for (auto [x, y] : Vertices) {
      communicator->SetPoint(TdPoint::Make(x, y));
      communicator->Notify(ntGetPointData);
    }
    communicator->Notify(ntFixObject);
  };
  int32_t xe = 0, ye = 0;
  f.scene->RealToScreen(20, 10, xe, ye);
  const std::pair<int32_t, int32_t> before{xe, ye};
  type({{20, 10}, {30, 10}, {30, 20}});
  f.scene->RealToScreen(20, 10, xe, ye);
  EXPECT_EQ(std::make_pair(xe, ye), before) << "a load in sight keeps the view";
  type({{20, 10}, {30, 10}, {512330, 6012320}});
  const auto areas = f.loads()->GetAreaLoads();
  ASSERT_EQ(areas->GetCount(), 2);
  for (const auto& p : areas->GetItem(1)->GetPolygon()->GetPoints()->ToArray()) {
    f.scene->RealToScreen(p->GetX(), p->GetY(), xe, ye);
    EXPECT_TRUE(xe >= 0 && xe <= 1000 && ye >= 0 && ye <= 500) << p->GetX() << " " << p->GetY() << ": " << xe << " " << ye;
  }
}

// A new borehole's top stood at 100 while the plate stood at 147.5, so its layers lay 47.5 m too low. Its top is
// the top of the nearest borehole (the higher of two as near, whatever their order), and without boreholes the
// base of the plate over it, else the highest plate base; with neither, the model's own default.
TEST(PointCreators, ANewBoreholeTakesItsTopFromTheModel) {
  struct TCase {
    const char* Name;
    std::vector<std::tuple<double, double, double>> Holes;  // x, y, top
    std::pair<double, double> Click;
    double Top;  // NaN: the model's default
  };
  const TCase cases[] = {
      {"inside a plate", {}, {20, 10}, 147.5},
      {"beside the plates", {}, {80, 30}, 150},
      {"near the first hole", {{30, 30, 150.2}, {90, 30, 149}}, {40, 30}, 150.2},
      {"near the second hole", {{30, 30, 150.2}, {90, 30, 149}}, {80, 30}, 149},
      {"between two holes", {{30, 30, 149}, {90, 30, 150.2}}, {60, 30}, 150.2},
      {"between two holes listed the other way", {{90, 30, 150.2}, {30, 30, 149}}, {60, 30}, 150.2},
      {"no plate, no hole", {}, {20, 10}, nan},
  };
  for (const TCase& c : cases) {
    EditorCoreFixture f;
    if (!std::isnan(c.Top) || !c.Holes.empty()) {
      for (const auto& [outline, z] : {std::pair{Points{{0, 0}, {50, 0}, {50, 40}, {0, 40}}, 147.5},
                                       std::pair{Points{{100, 0}, {120, 0}, {120, 20}}, 150.0}}) {
        const auto polygons = Make<common::TKVPolygonList>();
        const auto polygon = polygons->AddNew();
        for (auto [x, y] : outline) polygon->GetPoints()->AddNew(x, y);
        f.model->GetPlates()->AddNew(polygons)->SetZ(z);
      }
    }
    const auto holes = f.model->GetGeology()->GetBoreholes();
    for (auto [x, y, z] : c.Holes) holes->AddNew(x, y)->GetPosition()->SetZ(z);
    f.editor->ActivateState(esBoreHoles);
    f.click(c.Click.first, c.Click.second);
    ASSERT_EQ(holes->GetCount(), int32_t(c.Holes.size()) + 1) << c.Name;
    const double top = holes->GetItem(holes->GetCount() - 1)->GetPosition()->GetZ();
    // Without plates and holes the top is that of a borehole the model makes itself.
    EXPECT_EQ(top, std::isnan(c.Top) ? holes->AddNew(5, 5)->GetPosition()->GetZ() : c.Top) << c.Name;
  }
}

// A new plate's base and a new jet field's top stood at 100 under boreholes topped at 148.5 to 150: kept, they put
// the plate 20 m into the ground. A plate takes the level the other plates share, else the top of the borehole
// nearest its middle; a field off every plate takes that borehole's top too (one without an outline the highest).
TEST(PolygonCreators, ANewPlateAndJetFieldTakeTheirLevelsFromTheModel) {
  using THoles = std::vector<std::tuple<double, double, double>>;  // x, y, top
  struct TCase {
    const char* Name;
    THoles Holes;
    std::vector<double> PlateLevels;  // plates far off the drawn outline
    double Level;                     // NaN: the model's default
  };
  const THoles holes{{0, 0, 150}, {60, 0, 148.5}, {-60, 0, 149.2}};
  const TCase cases[] = {
      {"the nearest borehole", holes, {}, 148.5},
      {"the level the plates share", holes, {147.25, 147.25}, 147.25},
      {"plates at two levels: the nearest borehole", holes, {147.25, 146}, 148.5},
      {"nothing to go by", {}, {}, nan},
  };
  for (const TCase& c : cases) {
    for (const TMdlEditorStateType state : {esPlate, esJetFields}) {
      EditorCoreFixture f;
      for (auto [x, y, z] : c.Holes) f.model->GetGeology()->GetBoreholes()->AddNew(x, y)->GetPosition()->SetZ(z);
      for (const double z : c.PlateLevels) {
        const auto polygons = Make<common::TKVPolygonList>();
        const auto outline = polygons->AddNew();
        for (auto [x, y] : Points{{-500, 300}, {-490, 300}, {-490, 310}}) outline->GetPoints()->AddNew(x, y);
        f.model->GetPlates()->AddNew(polygons)->SetZ(z);
      }
      f.editor->ActivateState(state);
      // Drawn from its far corner, so that a level taken from the first vertex would be the first borehole's.
      for (auto [x, y] : Points{{10, -5}, {56, -5}, {56, 5}, {10, 5}, {10, -5}}) f.click(x, y);
      double level = 0, fallback = 0;
      if (state == esPlate) {
        ASSERT_EQ(f.model->GetPlates()->GetCount(), int32_t(c.PlateLevels.size()) + 1) << c.Name;
        level = f.model->GetPlates()->GetItem(f.model->GetPlates()->GetCount() - 1)->GetZ();
        fallback = f.model->GetPlates()->AddNew()->GetZ();
      } else {
        ASSERT_EQ(f.model->GetJetFields()->GetCount(), 1) << c.Name;
        level = f.model->GetJetFields()->GetItem(0)->GetZTop();
        fallback = f.model->GetJetFields()->AddNewRegular()->GetZTop();
      }
      EXPECT_EQ(level, std::isnan(c.Level) ? fallback : c.Level) << c.Name << (state == esPlate ? " plate" : " field");
    }
  }
  // A field without an outline (an irregular one before its first column) stands at the highest ground.
  EditorCoreFixture f;
  for (auto [x, y, z] : holes) f.model->GetGeology()->GetBoreholes()->AddNew(x, y)->GetPosition()->SetZ(z);
  const auto field = f.model->GetJetFields()->AddNewIrregular();
  ApplyJetFieldDefaults(f.model, field);
  EXPECT_EQ(field->GetZTop(), 150);
}

TEST(LineLoadCreator, TwoClicksMakeALoadWithZeroForcesAndASecondClickOnTheFirstPointNothing) {
  EditorCoreFixture f;
  f.editor->ActivateState(esLineLoads);
  f.click(20, 10);
  f.click(25, 15);
  const auto lines = f.loads()->GetLinearLoads();
  ASSERT_EQ(lines->GetCount(), 1);
  const auto line = lines->GetItem(0);
  for (const auto& [node, x, y] : {std::tuple{line->GetLoadNode1(), 20.0, 10.0}, std::tuple{line->GetLoadNode2(), 25.0, 15.0}}) {
    EXPECT_EQ(node->GetPoint()->GetX(), x);
    EXPECT_EQ(node->GetPoint()->GetY(), y);
    EXPECT_EQ(node->GetForceZ(), 0);
    EXPECT_EQ(node->GetMomentX(), 0);
    EXPECT_EQ(node->GetMomentY(), 0);
  }
  EXPECT_EQ(f.selected(), std::make_pair(otLineLoad, line->GetID()));

  f.click(40, 10);
  f.moveTo(45, 15);
  f.rightClick(45, 15);
  f.click(40.2, 10.2);  // back on the first point
  EXPECT_EQ(lines->GetCount(), 1);
  const auto creator = f.handlerOf<TPolygonObjCreatorEventHandler>(esLineLoads);
  EXPECT_EQ(pointsOf(creator->GetContour()->GetPoints()), (Points{{40, 10}, {40, 10}})) << "still drawing";
}

TEST(PointCreators, AClickOnAnObjectSelectsItAndOnEmptyGroundCreatesOneAndOpensItsPanelOnce) {
  struct Case {
    TMdlEditorStateType State;
    TObjectType Kind;
  };
  for (const Case c : {Case{esBoreHoles, otBoreHole}, Case{esPntLoads, otPntLoad}}) {
    EditorCoreFixture f;
    const auto holes = f.model->GetGeology()->GetBoreholes();
    const auto points = f.loads()->GetPointLoads();
    const auto count = [&] { return c.Kind == otBoreHole ? holes->GetCount() : points->GetCount(); };
    const int32_t existing =
        c.Kind == otBoreHole ? holes->AddNew(30, 30)->GetID() : points->AddNew(30, 30, 1000, 0, 0)->GetID();
    f.editor->ActivateState(c.State);
    TNotifLog log(&f.mngr().Communicator());
    f.click(30.3, 30);
    EXPECT_EQ(count(), 1) << c.State;
    EXPECT_EQ(f.selected(), std::make_pair(c.Kind, existing)) << c.State;

    log.Take();
    f.click(60.2, 20.1);
    ASSERT_EQ(count(), 2) << c.State;
    const auto [x, y] = c.Kind == otBoreHole
                            ? std::pair{holes->GetItem(1)->GetPosition()->GetX(), holes->GetItem(1)->GetPosition()->GetY()}
                            : std::pair{points->GetItem(1)->GetPoint()->GetX(), points->GetItem(1)->GetPoint()->GetY()};
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(60.0, 20.0)) << "the snapped point";
    const int32_t created = c.Kind == otBoreHole ? holes->GetItem(1)->GetID() : points->GetItem(1)->GetID();
    EXPECT_EQ(f.selected(), std::make_pair(c.Kind, created));
    const auto seen = log.Take();
    const std::string opened = "RefreshModelTreeSelections[" + std::to_string(c.Kind) + ":" + std::to_string(created) + "]";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), opened), 1) << c.State;
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& s) { return s.rfind("RefreshModelTreeSelections", 0) == 0; }),
              1)
        << "no panel opened on the way";

    EXPECT_TRUE(f.escape()) << "the selection is cleared";
    EXPECT_EQ(f.list().Count(), 0);
    EXPECT_FALSE(f.escape());
  }
}

TEST(PointCreators, NothingIsCreatedWithoutAProject) {
  EditorCoreFixture f;
  f.editor->ActivateState(esBoreHoles);
  f.projectContainer.SetProject(nullptr);
  f.click(60, 20);
  f.projectContainer.SetProject(f.project);
  EXPECT_EQ(f.model->GetGeology()->GetBoreholes()->GetCount(), 0);
  EXPECT_EQ(f.list().Count(), 0);
}

struct PileFixture : EditorCoreFixture {
  IPtr<core::IJetFieldIrregular> field = model->GetJetFields()->AddNewIrregular();
  IPtr<common::IKVPointList> piles = field->GetPilePointList();
  PileFixture() {
    piles->AddNew(30, 30);
    piles->AddNew(33, 30);
    mngr().SelectObject(field->GetID(), otJetField);
    editor->ActivateChildState(esIrregJetFieldPileEdit);
  }
  TIrregJetPilesSelMngr& pileMngr() {
    return static_cast<TIrregJetFieldPileEditState*>(editor->GetState(esIrregJetFieldPileEdit))->GetPilesMngr();
  }
  std::vector<int32_t> selectedPiles() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < pileMngr().ObjSelectList().Count(); ++i)
      ids.push_back(pileMngr().ObjSelectList().Item(i)->GetObjectID());
    return ids;
  }
};

// Поворот right after placing columns turned only the last column placed while the tree showed the field
// selected: the turn ran over pile editing on the pile manager. Started over pile editing, a transform ends it
// and turns what the model selection holds, the whole field.
TEST(PileCreator, ATurnStartedOverPileEditingTurnsTheSelectedField) {
  PileFixture f;
  f.click(40.2, 40.1);
  ASSERT_EQ(f.piles->GetCount(), 3);
  ASSERT_EQ(f.selectedPiles(), std::vector<int32_t>{f.piles->GetItem(2)->GetID()});
  f.editor->ActivateChildState(esObjectsRotate);
  EXPECT_EQ(f.states(), (std::vector{esNavigator, esObjectsRotate}));
  TSelectionsMngr* turned = f.editor->GetSelectionsMngrStack().TopElement();
  ASSERT_EQ(turned, &f.mngr());
  ASSERT_EQ(f.list().Count(), 1);
  EXPECT_EQ(f.list().Item(0)->GetObjectID(), f.field->GetID());
  const auto before = pointsOf(f.piles);
  turned->RotateSelectedObjects(0, 0, std::numbers::pi / 2);
  const auto after = pointsOf(f.piles);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].first, -before[i].second, 1e-9) << i;
    EXPECT_NEAR(after[i].second, before[i].first, 1e-9) << i;
  }
}

TEST(PileCreator, NearerOfTwoPilesWithin20PixelsIsSelectedFartherAPileIsAdded) {
  PileFixture f;
  ASSERT_EQ(f.states(), (std::vector{esNavigator, esIrregJetFieldPileEdit}));
  // 10 and 20 pixels from the two piles after snapping to (31, 30).
  f.click(31.2, 30);
  EXPECT_EQ(f.selectedPiles(), std::vector<int32_t>{f.piles->GetItem(0)->GetID()});
  f.click(31.7, 30);  // snapped to (32, 30): 20 and 10 pixels
  EXPECT_EQ(f.selectedPiles(), std::vector<int32_t>{f.piles->GetItem(1)->GetID()});
  EXPECT_EQ(f.piles->GetCount(), 2);

  TNotifLog log(&f.mngr().Communicator());
  f.click(40.2, 40.1);
  ASSERT_EQ(f.piles->GetCount(), 3);
  EXPECT_EQ(pointsOf(f.piles).back(), std::make_pair(40.0, 40.0));
  EXPECT_EQ(f.selectedPiles(), std::vector<int32_t>{f.piles->GetItem(2)->GetID()});
  const auto seen = log.Take();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (std::vector<std::string>{"GUIRefresh", "SelectDataRefresh"}));

  EXPECT_TRUE(f.escape());
  EXPECT_TRUE(f.selectedPiles().empty());
  EXPECT_FALSE(f.escape());
}

TEST(SoilSectionLine, ActivationCreatesTheSectionAndTheLineFollowsTheMouseOnceLongEnough) {
  EditorCoreFixture f;
  const auto sections = f.project->GetAuxData()->GetSectionData();
  ASSERT_EQ(sections->GetSectionCount(), 0);
  f.editor->ActivateState(esSoilSectionCreator);
  ASSERT_EQ(sections->GetSectionCount(), 1);
  EXPECT_EQ(sections->GetActiveIndex(), 0);
  EXPECT_EQ(f.application->Calls, std::vector<std::string>{"ActivateMonitor(1)"});
  const auto line = sections->GetActiveSection();

  // A pixel is 0.1 here: a grid of 0.07 through the first point gives a second point closer than that.
  f.useFixedGrid(20, 10, 0.07, 0.07);
  f.click(20, 10);
  f.click(20.1, 10);  // snapped 0.07 from the first point: ignored
  EXPECT_TRUE(pointsOf(line).empty());
  EXPECT_EQ(f.monitor->Recalcs, 0);
  EXPECT_TRUE(f.handlerOf<TSoilSectionCreatorEventHandler>(esSoilSectionCreator)->GetLineCreationStarted());
  f.useFixedGrid(0, 0, 1, 1);
  f.moveTo(23, 14);
  EXPECT_EQ(pointsOf(line), (Points{{20, 10}, {23, 14}}));
  EXPECT_EQ(f.monitor->Recalcs, 1);
  f.click(25, 10);
  EXPECT_EQ(pointsOf(sections->GetActiveSection()), (Points{{20, 10}, {25, 10}}));
  EXPECT_GE(f.monitor->Recalcs, 3);
  EXPECT_FALSE(f.handlerOf<TSoilSectionCreatorEventHandler>(esSoilSectionCreator)->GetLineCreationStarted());
  EXPECT_FALSE(f.escape()) << "not drawing";

  // Esc while drawing is consumed and keeps the last copy.
  f.click(30, 30);
  f.moveTo(31, 30);
  EXPECT_TRUE(f.escape());
  f.moveTo(35, 30);
  EXPECT_EQ(pointsOf(sections->GetActiveSection()), (Points{{30, 30}, {31, 30}}));
}

TEST(MeasureLine, AThirdClickStartsANewLineAndEscRemovesIt) {
  EditorCoreFixture f;
  f.editor->ActivateState(esMeasureLine);
  const auto handler = f.handlerOf<TMeasureLineCreatorEventHandler>(esMeasureLine);
  f.click(20, 10);
  f.moveTo(23, 14);
  f.click(23, 14);
  ASSERT_TRUE(handler->GetMeasureLine());
  f.moveTo(40, 40);
  const auto line = handler->GetMeasureLine();
  EXPECT_EQ(std::hypot(line->GetX2() - line->GetX1(), line->GetY2() - line->GetY1()), 5) << "fixed by the second click";
  f.click(40, 40);
  ASSERT_EQ(f.editor->GetDrawnObjectsList().Count(), 1);
  EXPECT_EQ(handler->GetMeasureLine()->GetX1(), 40);
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 0);
  EXPECT_FALSE(f.escape());
}

TEST(MeasureArea, ClosesNearTheFirstPointRightClickNeedsThreeAndMayCrossItself) {
  EditorCoreFixture f;
  f.editor->ActivateState(esMeasureArea);
  const auto handler = f.handlerOf<TMeasureAreaCreatorEventHandler>(esMeasureArea);
  const auto polygon = [&] { return pointsOf(handler->GetPoints()->GetPoints()); };
  f.click(20, 10);
  f.click(30, 10);
  f.click(30, 20);
  f.click(20.3, 10.4);
  EXPECT_EQ(polygon(), (Points{{20, 10}, {30, 10}, {30, 20}}));
  EXPECT_FALSE(handler->GetCreationStarted());
  EXPECT_DOUBLE_EQ(std::fabs(handler->GetPoints()->GetArea()), 50);

  // A new polygon replaces the closed one; a right click with two fixed points does nothing.
  f.click(20, 30);
  f.click(30, 40);
  f.rightClick(30, 30);
  EXPECT_TRUE(handler->GetCreationStarted());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 1);
  // A bow tie: the third segment crosses the first.
  f.click(30, 30);
  f.click(20, 40);
  f.rightClick(20, 40);
  EXPECT_EQ(polygon(), (Points{{20, 30}, {30, 40}, {30, 30}, {20, 40}}));
  EXPECT_FALSE(handler->GetCreationStarted());

  EXPECT_TRUE(f.escape());
  EXPECT_TRUE(polygon().empty());
  EXPECT_EQ(f.editor->GetDrawnObjectsList().Count(), 0);
  EXPECT_FALSE(f.escape());
}

}  // namespace
}  // namespace editor
