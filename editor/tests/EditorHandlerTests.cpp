// The navigation, drag, box, transform and result-point handlers driven through the command pipe and the
// event-handler controller with synthetic mouse and key events, on the real project and model scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "HandlerFixture.h"
#include "SceneDoubles.h"
#include "Unit_ObjectSelections.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;
// Typed input that is not a finite number. The transform tests below expect it to be refused with
// the stage and the model left as they were.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Passed as the last argument of the mouse helpers and pipe calls; 0 there means that no key is
// held.
constexpr int32_t Ctrl = 1;

// With Ctrl held the object changes on the release, not on the press. The moves in between prove
// that the press left no grab rectangle behind that could grow into a band.
TEST(Navigator, CtrlPressStartsNothingAndItsReleaseTogglesTheObject) {
  HandlerFixture f;
  const auto borehole = f.addBorehole(30, 30);
  f.moveTo(30, 30, Ctrl);
  ASSERT_EQ(f.list().GetHighLightingsCount(), 1);
  f.press(30, 30, Ctrl);
  EXPECT_FALSE(f.mngr.GrabRect().GetStarted());
  f.moveTo(33, 33, Ctrl);  // 42 pixels: a band had it been started
  f.moveTo(30, 30, Ctrl);
  // Calls collects the state changes requested of the core as text, so an empty list means that
  // neither a box nor a drag was begun.
  EXPECT_TRUE(f.core.Calls.empty());
  f.release(30, 30, Ctrl);
  ASSERT_EQ(f.list().GetSelectionsCount(), 1);
  EXPECT_EQ(f.list().GetFirsrtSelection()->GetObjectID(), borehole->GetID());
  // The second Ctrl click on it removes it again.
  f.moveTo(30, 30, Ctrl);
  // The borehole is selected by now. A plain press on a selected object starts a drag, as the
  // dragging test below shows; with Ctrl it must not, hence the empty call list at the end.
  f.press(30, 30, Ctrl);
  f.release(30, 30, Ctrl);
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_TRUE(f.core.Calls.empty());
}

// A plain press starts the grab rectangle, but a hand that trembles by a few pixels must still
// count as a click. The release then selects the highlighted object and ends the rectangle without
// entering the box state.
TEST(Navigator, ShortMovesBetweenPressAndReleaseSelectTheHighlightedObject) {
  HandlerFixture f;
  const auto borehole = f.addBorehole(30, 30);
  f.moveTo(30, 30);
  const int32_t before = f.repaints();
  EXPECT_GT(before, 0) << "the new highlight is painted";
  f.press(30, 30);
  EXPECT_TRUE(f.mngr.GrabRect().GetStarted());
  // The pipe takes pixels, while moveTo and press take model coordinates. Here (30, 30) is pixel
  // (300, 200), so this move is 5 pixels each way, hypot(5, 5) = 7.07.
  f.pipe->MouseMoveTo(305, 205, 0);  // 7 pixels of diagonal
  f.pipe->LeftMouseUp(305, 205, 0);
  EXPECT_TRUE(f.core.Calls.empty()) << "no box selection";
  EXPECT_FALSE(f.mngr.GrabRect().GetStarted());
  ASSERT_EQ(f.list().Count(), 1);
  EXPECT_EQ(f.list().GetFirsrtSelection()->GetObjectID(), borehole->GetID());
  EXPECT_GT(f.repaints(), before);
  // A click on empty ground clears the selection.
  f.moveTo(80, 5);
  f.press(80, 5);
  f.release(80, 5);
  EXPECT_EQ(f.list().Count(), 0);
}

// The navigator consumes Esc even when there is nothing to clear, unlike the translate and scale
// tools, which return false once they are back in stage 0.
TEST(Navigator, EscClearsAndIsConsumedDeleteRemovesFromTheModel) {
  HandlerFixture f;
  const auto a = f.addBorehole(30, 30), b = f.addBorehole(40, 30);
  f.mngr.SelectObject(a->GetID(), otBoreHole);
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_TRUE(f.escape()) << "consumed also with nothing selected";

  f.mngr.SelectObject(b->GetID(), otBoreHole);
  f.pipe->Delete();
  const auto holes = f.model->GetGeology()->GetBoreholes();
  ASSERT_EQ(holes->GetCount(), 1);
  // The count alone would not show which borehole went. The one deselected by Esc has to survive,
  // and the one selected when Delete came has to be gone.
  EXPECT_EQ(holes->GetItem(0)->GetID(), a->GetID());
  EXPECT_EQ(f.list().Count(), 0);
}

TEST(Navigator, SizeAllCursorOverTheBodyOfASelectedPoint) {
  HandlerFixture f;
  const auto load = f.loads()->GetPointLoads()->AddNew(30, 30, 1000, 0, 0);
  f.mngr.SelectObject(load->GetID(), otPntLoad);
  // Dropped so that the comparison below sees just the cursors set by the next move, and none from
  // the selection.
  f.panel.Cursors.clear();
  // 0.3 units are 3 pixels from the load, near enough to count as being over it. An object already
  // selected gets the move cursor and no highlight.
  f.moveTo(30.3, 30);
  EXPECT_EQ(f.panel.Cursors, std::vector<int32_t>{TModelFieldPanel::crSizeAll});
  EXPECT_EQ(f.list().GetHighLightingsCount(), 0);
  f.moveTo(60, 30);
  EXPECT_EQ(f.panel.Cursors.back(), TModelFieldPanel::crDefault);
  // With Ctrl held the cursor stays the default one.
  f.moveTo(30.3, 30, Ctrl);
  EXPECT_EQ(f.panel.Cursors.back(), TModelFieldPanel::crDefault);
}

TEST(Navigator, DoubleClickOnOneIrregularFieldAsksForPileEditing) {
  HandlerFixture f;
  const auto regular = f.model->GetJetFields()->AddNewRegular();
  const auto irregular = f.model->GetJetFields()->AddNewIrregular();
  f.mngr.SelectObject(regular->GetID(), otJetField);
  // A double click carries no position here: it acts on what is selected. The regular field
  // requests no state, and the irregular one requests a child state.
  f.pipe->DoubleClick();
  EXPECT_TRUE(f.core.Calls.empty());
  f.mngr.SelectObject(irregular->GetID(), otJetField);
  f.pipe->DoubleClick();
  EXPECT_EQ(f.core.Calls, std::vector<std::string>{"ActivateChildState(18)"});
}

TEST(Navigator, RightClickAppliesThePendingSidePointOrVertexDeletion) {
  struct Case {
    int32_t x, y;
    size_t points;
  };
  // 3 pixels below the middle of the lower side: a new vertex; on the marker of (10, 10): that vertex goes.
  for (const Case& c : {Case{150, 403, 5}, Case{100, 400, 3}}) {
    // Each case needs a fresh area of four vertices because the right click changes it: four
    // become five by an insertion or three by a deletion.
    HandlerFixture f;
    const auto area = f.addArea(HandlerFixture::square(10, 10, 20, 20));
    f.mngr.SelectObject(area->GetID(), otPlgnLoad);
    // The move comes first because it finds the side point or vertex that the right click then
    // applies. The lower side, y = 10, lies at pixel row 400 and its middle, x = 15, at column
    // 150.
    f.pipe->MouseMoveTo(c.x, c.y, 0);
    f.pipe->RightMouseDwn(c.x, c.y, 0);
    f.pipe->RightMouseUp(c.x, c.y, 0);
    EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()).size(), c.points) << c.x << ", " << c.y;
  }
}

// The navigator starts the band and hands over to the box handler once the mouse has moved far
// enough. The box handler redraws its contour on each move, and on the release it selects, ends
// its own state and removes the contour.
TEST(BoxHandler, CornersFollowTheBandAndReleaseSelectsByDirection) {
  HandlerFixture f;
  // Pixel (140, 140), inside the final band of x 10 to 20 and y 34 to 40. The second borehole at
  // (40, 10) lies outside and must stay unselected.
  const auto inside = f.addBorehole(14, 36);
  f.addBorehole(40, 10);
  f.pipe->MouseMoveTo(100, 100, 0);
  f.pipe->LeftMouseDwn(100, 100, 0);
  // 50 by 30 pixels from the press, well past the few pixels that still count as a click.
  f.pipe->MouseMoveTo(150, 130, 0);
  EXPECT_EQ(f.core.Calls, std::vector<std::string>{"ActivateChildState(10)"});
  ASSERT_EQ(f.current(), &f.box);
  ASSERT_EQ(f.drawn.Count(), 1);
  // The contour begins at the pressed corner, goes along x to the cursor's column, then to the
  // cursor and back below the start. Pixel (150, 130) is the model point (15, 37), since y runs
  // downwards on the screen.
  EXPECT_EQ(HandlerFixture::pointsOf(f.box.GetContour()),
            (std::vector<std::pair<double, double>>{{10, 40}, {15, 40}, {15, 37}, {10, 37}}));
  f.pipe->MouseMoveTo(200, 160, 0);
  EXPECT_EQ(HandlerFixture::pointsOf(f.box.GetContour()),
            (std::vector<std::pair<double, double>>{{10, 40}, {20, 40}, {20, 34}, {10, 34}}));
  f.pipe->LeftMouseUp(200, 160, 0);
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(10)");
  EXPECT_EQ(f.current(), &f.navigator);
  EXPECT_EQ(f.drawn.Count(), 0);
  ASSERT_EQ(f.list().Count(), 1);
  EXPECT_EQ(f.list().GetFirsrtSelection()->GetObjectID(), inside->GetID());
}

TEST(BoxHandler, EscDropsTheBand) {
  HandlerFixture f;
  f.addBorehole(14, 36);
  f.pipe->MouseMoveTo(100, 100, 0);
  f.pipe->LeftMouseDwn(100, 100, 0);
  f.pipe->MouseMoveTo(200, 160, 0);
  ASSERT_EQ(f.current(), &f.box);
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(10)");
  EXPECT_EQ(f.current(), &f.navigator);
  EXPECT_EQ(f.drawn.Count(), 0);
  // Both traces of the band have to go: the drawn contour and the manager's grab rectangle.
  EXPECT_FALSE(f.mngr.GrabRect().GetStarted());
  EXPECT_EQ(f.list().Count(), 0);
}

// Pressing on a selected object enters the drag state at once, without waiting for a move. While
// dragging, the model keeps its values; the release writes the whole displacement to all that is
// selected.
TEST(DraggingHandler, DragMovesTheSelectionAndTheCrossStaysOn) {
  HandlerFixture f;
  const auto a = f.addBorehole(30, 30), b = f.addBorehole(40, 30);
  f.mngr.SelectObject(a->GetID(), otBoreHole);
  // Adds to the selection made on the line above, so that the drag has a second object to carry
  // along.
  f.mngr.ScanerPool().AddObjectSelection(b->GetID(), otBoreHole);
  f.moveTo(30, 30);
  f.press(30, 30);
  EXPECT_EQ(f.core.Calls, std::vector<std::string>{"ActivateChildState(9)"});
  ASSERT_EQ(f.current(), &f.dragging);
  EXPECT_TRUE(f.cursor.GetCrossOn());
  f.moveTo(32, 31);
  f.moveTo(35, 33);
  EXPECT_EQ(a->GetPosition()->GetX(), 30) << "applied on release only";
  f.release(35, 33);
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(9)");
  EXPECT_EQ(f.current(), &f.navigator);
  // Grabbed at (30, 30) and released at (35, 33), the vector is (5, 3). The second borehole, which
  // the cursor never touched, goes from (40, 30) to (45, 33) by the same vector.
  EXPECT_EQ(a->GetPosition()->GetX(), 35);
  EXPECT_EQ(a->GetPosition()->GetY(), 33);
  EXPECT_EQ(b->GetPosition()->GetX(), 45);
  EXPECT_EQ(b->GetPosition()->GetY(), 33);
  EXPECT_TRUE(f.cursor.GetCrossOn()) << "the cross stays on after the drag";

  // Esc drops a drag: the model and the selections stay where they were.
  f.moveTo(35, 33);
  f.press(35, 33);
  f.moveTo(50, 20);
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(9)");
  EXPECT_EQ(a->GetPosition()->GetX(), 35);
  // The selection holds coordinates of its own, which the drag had moved. Checking the model alone
  // would miss a selection left at the dropped position.
  EXPECT_EQ(static_cast<objsel::TBoreHoleSelection*>(f.list().GetFirsrtSelection())->GetX(), 35);
}

TEST(DraggingHandler, FinishesAtOnceWithoutAGrabbedSelection) {
  HandlerFixture f;
  // Entered directly, without a press, so the manager has grabbed nothing. The handler has to end
  // its state during the activation, or the editor would stay in a drag that no release belongs
  // to.
  f.core.ActivateChildState(esDragging);
  EXPECT_EQ(f.core.Calls, (std::vector<std::string>{"ActivateChildState(9)", "DeActivateState(9)"}));
  EXPECT_EQ(f.current(), &f.navigator);
  EXPECT_TRUE(f.cursor.GetCrossOn());
}

// A manager whose writes into the model raise.
class TRaisingMngr : public TSelectionsMngr {
 public:
  using TSelectionsMngr::TSelectionsMngr;
  bool TryHighLightSingleObject(int32_t, int32_t) override { return false; }
  void Release() override { throw std::runtime_error("release refused"); }
  void SelectObjectsInGrabRect() override { throw std::runtime_error("search refused"); }
};

// An exception from the manager must reach the caller, yet the state must still be ended.
// Otherwise the navigator would not get control back and the band would stay drawn.
TEST(ChildStateHandlers, EachEndsItsOwnStateAlsoWhenTheManagerRaises) {
  HandlerFixture f;
  TRaisingMngr raising(&f.pack);
  // The handlers work on the manager at the top of the stack, so from here on their calls reach
  // the raising one.
  f.stack.Push(&raising);
  // Nothing is grabbed, so the drag finishes within its own activation, and the exception
  // therefore comes out of this call rather than out of a later mouse event.
  EXPECT_THROW(f.core.ActivateChildState(esDragging), std::runtime_error);
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(9)");
  // No navigator press precedes the box state here, so the grab rectangle is started and stretched
  // by hand, in pixels.
  raising.GrabRect().Start(100, 100);
  raising.GrabRect().DragTo(150, 150);
  f.core.ActivateChildState(esBoxDragging);
  ASSERT_EQ(f.current(), &f.box);
  EXPECT_THROW(f.pipe->LeftMouseUp(150, 150, 0), std::runtime_error);
  EXPECT_EQ(f.core.Calls.back(), "DeActivateState(10)");
  EXPECT_EQ(f.current(), &f.navigator);
  EXPECT_EQ(f.drawn.Count(), 0);
}

// The transform handlers as child states over the navigator, each with its state's communicator.
struct TransformFixture : HandlerFixture {
  // The communicators are declared before the handlers because members are constructed in this
  // order and the handlers receive their addresses.
  TPntDataCommunicator translateData;
  // Scaling and rotation share one type: the same value is a factor for the first and an angle in
  // radians for the second.
  TScaleCommunicator scaleData, rotateData;
  TTranslateEventHandler translate{&pack, &stack, &translateData};
  TScaleEventHandler scale{&pack, &stack, &scaleData};
  TRotateEventHandler rotate{&pack, &stack, &rotateData};
  TransformFixture() {
    // The subscription is the path for typed values: type() stores the value and notifies, and the
    // communicator passes that on to its handler.
    translateData.Subscribe(&translate);
    scaleData.Subscribe(&scale);
    rotateData.Subscribe(&rotate);
    // The core looks up the handler of an activated state here, so a state has to be entered in
    // this table before a test activates it.
    core.Handlers[esObjectsTranslate] = &translate;
    core.Handlers[esObjectsScale] = &scale;
    core.Handlers[esObjectsRotate] = &rotate;
  }
  IPtr<core::IAreaLoad> selectedSquare() {
    const auto area = addArea(square(10, 10, 20, 20));
    mngr.SelectObject(area->GetID(), otPlgnLoad);
    return area;
  }
  // Two numbers are a point: the displacement for the translate tool, the base point for the scale
  // tool. The scale communicator can be passed here too, since it converts to this type, and the
  // number of arguments then picks the overload.
  void type(TPntDataCommunicator& Data, double X, double Y) {
    Data.SetPoint(TdPoint::Make(X, Y, 0));
    Data.Notify(ntGetDataFromGUI);
  }
  void type(TScaleCommunicator& Data, double Value) {
    Data.SetScale(Value);
    Data.Notify(ntGetDataFromGUI);
  }
  // The translate tool with its base point at the origin and the mouse at (3, 4).
  void translateToThreeFour() {
    // Leaves the tool in stage 1 with the displacement (3, 4) previewed and the model untouched.
    // The release fixes the base point; no press is needed.
    core.ActivateChildState(esObjectsTranslate);
    moveTo(0, 0);
    release(0, 0);
    moveTo(3, 4);
  }
  // The rotate tool about (10, 10) with its start direction along X.
  void rotateFromTenTen() {
    // The first release fixes the centre and the second the start direction. After that the mouse
    // previews the angle, and a third release would apply it.
    core.ActivateChildState(esObjectsRotate);
    moveTo(10, 10);
    release(10, 10);
    moveTo(20, 10);
    release(20, 10);
  }
  // Reads the contour held by the selection, which is the preview, as opposed to the polygon in
  // the model. The cast is unchecked, so the first selected object must be a polygon.
  std::vector<std::pair<double, double>> edited() {
    return pointsOf(static_cast<objsel::TPolygoneSelection*>(list().GetFirsrtSelection())->GetContour());
  }
};

using Points = std::vector<std::pair<double, double>>;

TEST(TranslateHandler, PressMoveReleaseMovesByTheVector) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.core.ActivateChildState(esObjectsTranslate);
  f.moveTo(0, 0);
  f.release(0, 0);
  EXPECT_EQ(f.translate.GetStage(), 1);
  EXPECT_EQ(f.drawn.Count(), 1) << "the vector is shown";
  f.moveTo(3, 4);
  // The preview has moved by (3, 4), from (10, 10) to (13, 14), while the model, checked next, has
  // not.
  EXPECT_EQ(f.edited(), (Points{{13, 14}, {23, 14}, {23, 24}, {13, 24}}));
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
  EXPECT_EQ(f.translateData.GetPoint().x, 3);
  EXPECT_EQ(f.translateData.GetPoint().y, 4);
  f.release(3, 4);
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), (Points{{13, 14}, {23, 14}, {23, 24}, {13, 24}}));
  EXPECT_EQ(f.translate.GetStage(), 0);
  EXPECT_EQ(f.drawn.Count(), 0);
}

TEST(TranslateHandler, TypedDisplacementCountsFromTheBasePoint) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.translateToThreeFour();
  // Not a finite number: nothing changes and the stage stays.
  for (auto [x, y] : {std::pair{inf, 0.0}, {0.0, -inf}, {nan, 1.0}}) {
    // Either coordinate alone is enough for a refusal. The preview must also stay at (3, 4), so
    // the tool can go on as if nothing had been typed.
    f.type(f.translateData, x, y);
    EXPECT_EQ(f.translate.GetStage(), 1);
    EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
    EXPECT_EQ(f.edited(), (Points{{13, 14}, {23, 14}, {23, 24}, {13, 24}}));
  }
  // The typed displacement replaces the previewed one. The corner goes from (10, 10) to (20, 10);
  // added to the preview it would have ended at (23, 14).
  f.type(f.translateData, 10, 0);
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(20, 10, 30, 20));
  EXPECT_EQ(f.translate.GetStage(), 0);
  // Typed in stage 0 it moves by the whole displacement.
  f.type(f.translateData, -5, 2.5);
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(15, 12.5, 25, 22.5));
}

TEST(TranslateHandler, EscInStageOneRestoresThePreviewAndTheSecondIsNotConsumed) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.translateToThreeFour();
  // The first Esc leaves stage 1 and puts the preview back on the model's outline. The second
  // finds nothing to undo and returns false.
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.translate.GetStage(), 0);
  EXPECT_EQ(f.edited(), HandlerFixture::square(10, 10, 20, 20));
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
  EXPECT_EQ(f.drawn.Count(), 0);
  EXPECT_FALSE(f.escape());
}

// The square scaled by Factor about (Xc, Yc), computed here.
Points scaledSquare(double Xc, double Yc, double Factor) {
  Points result;
  // With centre (12, 14) and factor 2 the corner (10, 10) goes to (8, 6) and (20, 20) to (28, 26).
  // These values are exact in binary, so the tests can compare them for equality.
  for (auto [x, y] : HandlerFixture::square(10, 10, 20, 20))
    result.emplace_back(Xc + Factor * (x - Xc), Yc + Factor * (y - Yc));
  return result;
}

TEST(ScaleHandler, FactorAboutTheBasePointAndTheRefusedFactors) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.core.ActivateChildState(esObjectsScale);
  f.type(f.scaleData, 2);
  EXPECT_EQ(f.scale.GetStage(), 0) << "no base point yet";
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
  f.moveTo(12, 14);
  f.release(12, 14);
  ASSERT_EQ(f.scale.GetStage(), 1);
  EXPECT_EQ(f.drawn.Count(), 1) << "the base point is marked";
  // 0 would pull everything onto the base point for good; infinities and NaN are no factor.
  for (const double refused : {0.0, -0.0, inf, -inf, nan}) {
    f.type(f.scaleData, refused);
    EXPECT_EQ(f.scale.GetStage(), 1) << refused;
    EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20)) << refused;
  }
  // The refused factors have kept the base point, so a valid factor applies without a new click.
  f.type(f.scaleData, 2);
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), scaledSquare(12, 14, 2));
  EXPECT_EQ(f.scale.GetStage(), 0);
  EXPECT_EQ(f.drawn.Count(), 0);
  // A negative factor mirrors.
  f.moveTo(12, 14);
  // Applying a factor drops the base point, so it has to be fixed again before the next one.
  f.release(12, 14);
  f.type(f.scaleData, -0.5);
  Points expected;
  // The second scaling works on the result of the first. The corner at (8, 6) goes to 12 + 2 = 14
  // and 14 + 4 = 18, on the other side of the base point.
  for (auto [x, y] : scaledSquare(12, 14, 2)) expected.emplace_back(12 - 0.5 * (x - 12), 14 - 0.5 * (y - 14));
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), expected);
}

TEST(ScaleHandler, TypedBasePointAndEsc) {
  TransformFixture f;
  f.selectedSquare();
  f.core.ActivateChildState(esObjectsScale);
  f.type(f.scaleData, inf, 3);
  EXPECT_EQ(f.scale.GetStage(), 0) << "an infinite base point is no base point";
  // A typed base point leads to stage 1 just as a click does.
  f.type(f.scaleData, 5, 3);
  EXPECT_EQ(f.scale.GetStage(), 1);
  EXPECT_TRUE(f.escape());
  EXPECT_EQ(f.scale.GetStage(), 0);
  EXPECT_EQ(f.drawn.Count(), 0);
  EXPECT_FALSE(f.escape());
}

TEST(RotateHandler, QuarterTurnAboutTheBasePoint) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.rotateFromTenTen();
  EXPECT_TRUE(f.rotate.GetDirLineFixed());
  f.moveTo(10, 20);  // a quarter turn
  // From the start direction along X to (10, 20), straight above the centre, is a quarter turn,
  // reported in radians.
  EXPECT_NEAR(f.rotateData.GetScale(), std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
  f.release(10, 20);
  const Points real = HandlerFixture::pointsOf(area->GetPolygon());
  const Points original = HandlerFixture::square(10, 10, 20, 20);
  // The cosine of the rounded pi / 2 is not exactly zero, so the corners are compared within a
  // tolerance. The corner (20, 10) has dx = 10 and dy = 0 and goes to (10, 20).
  const double c = std::cos(std::numbers::pi / 2), s = std::sin(std::numbers::pi / 2);
  for (size_t i = 0; i < original.size(); ++i) {
    const double dx = original[i].first - 10, dy = original[i].second - 10;
    EXPECT_NEAR(real[i].first, 10 + c * dx - s * dy, 1e-12) << i;
    EXPECT_NEAR(real[i].second, 10 + s * dx + c * dy, 1e-12) << i;
  }
  EXPECT_EQ(f.rotate.GetStage(), 0);
  EXPECT_FALSE(f.rotate.GetDirLineFixed());
  EXPECT_EQ(f.drawn.Count(), 0);
}

TEST(RotateHandler, TypedAngleAppliesTheRestAndRefusesNonFiniteAngles) {
  TransformFixture f;
  const auto area = f.selectedSquare();
  f.rotateFromTenTen();
  f.moveTo(20, 20);  // an eighth turn previewed
  for (const double refused : {inf, nan}) {
    f.type(f.rotateData, refused);
    EXPECT_EQ(f.rotate.GetStage(), 1);
    EXPECT_EQ(HandlerFixture::pointsOf(area->GetPolygon()), HandlerFixture::square(10, 10, 20, 20));
  }
  // An eighth turn is already previewed, so three eighths remain to be applied. Taking the typed
  // angle on top of the preview would give five eighths; the half turn in all takes (20, 20) to
  // (0, 0).
  f.type(f.rotateData, std::numbers::pi);  // the whole turn wanted: a half turn in all
  const Points real = HandlerFixture::pointsOf(area->GetPolygon());
  const Points expected = {{10, 10}, {0, 10}, {0, 0}, {10, 0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(real[i].first, expected[i].first, 1e-12) << i;
    EXPECT_NEAR(real[i].second, expected[i].second, 1e-12) << i;
  }
  // The direction went with the turn: the next base point starts afresh.
  EXPECT_EQ(f.rotate.GetStage(), 0);
  EXPECT_FALSE(f.rotate.GetDirLineFixed());
  EXPECT_EQ(f.drawn.Count(), 0);
  f.moveTo(30, 30);
  f.release(30, 30);
  f.moveTo(40, 40);
  // The release at (30, 30) has fixed just a new centre. With the old direction still in force
  // this move would already have turned the preview.
  EXPECT_EQ(f.edited(), HandlerFixture::pointsOf(area->GetPolygon())) << "no turn before the direction is fixed";
}

// Results whose manager answers the nearest of its nodes.
class TFakeResultsManager : public common::TInterfacedObject, public virtual core::IResultsManager {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::IResultsManager)
  std::vector<std::pair<double, double>> Nodes;
  IPtr<core::IResultsFieldManager> GetFieldManager() override { return {}; }
  IPtr<core::IResultsSoilNode> GetSoilNode(double, double) override { return {}; }
  // A linear search for the node with the smallest distance. The comparison is strict, so the
  // first of two equally near nodes wins. Without nodes it returns false with the indices at -1,
  // and XRes and YRes are left as the caller had them.
  bool GetSoilNodeData(double X, double Y, int32_t& AreaIndex, int32_t& PlateIndex, int32_t& NodeIndex,
                       IPtr<core::IResultsSoilNode>& SoilNode, double& XRes, double& YRes,
                       double& SurfaceCoef) override {
    SoilNode.reset();
    AreaIndex = PlateIndex = NodeIndex = -1;
    SurfaceCoef = 1;
    for (size_t i = 0; i < Nodes.size(); ++i)
      if (NodeIndex == -1 || std::hypot(Nodes[i].first - X, Nodes[i].second - Y) < std::hypot(XRes - X, YRes - Y)) {
        NodeIndex = int32_t(i);
        XRes = Nodes[i].first;
        YRes = Nodes[i].second;
      }
    // There is a single area and a single plate, so both indices are 0 whenever a node was found.
    AreaIndex = PlateIndex = NodeIndex == -1 ? -1 : 0;
    return NodeIndex != -1;
  }
  bool GetElemData(double, double, int32_t&, int32_t&) override { return false; }
  bool GetPileData(double, double, int32_t&, int32_t&, int32_t&, double&, double&, double&, double&, double&) override {
    return false;
  }
  std::string GetErrorText(const IPtr<core::ISchemeCheckerEventList>&) override { return {}; }
  std::string GetErrorText() override { return {}; }
  std::string GetWarningText(const IPtr<core::ISchemeCheckerEventList>&) override { return {}; }
  std::string GetWarningText() override { return {}; }
  IPtr<core::IResultsPlateAreaSummary> GetPlateSummary(int32_t) override { return {}; }
};

// Reports itself valid but holds no areas, plates or fields of its own; the manager set by the
// test is its one source of data.
class TFakeResults : public common::TInterfacedObject, public virtual core::IResults {
 public:
  RV_INTERFACES(common::TInterfacedObject, core::IResults)
  IPtr<core::IResultsManager> Manager;
  bool GetIsValid() override { return true; }
  IPtr<core::ISchemeCheckerEventList> GetEvents() override { return {}; }
  IPtr<core::IResultsArea> GetArea(int32_t) override { return {}; }
  int32_t GetAreaCount() override { return 0; }
  IPtr<core::IResultsSimpleLoad> GetOuterLoad() override { return {}; }
  IPtr<core::IResultsPlate> GetPlate(int32_t) override { return {}; }
  int32_t GetPlateCount() override { return 0; }
  IPtr<core::IResultsJetField> GetJetField(int32_t) override { return {}; }
  int32_t GetJetFieldCount() override { return 0; }
  IPtr<core::IResultsManager> GetResultsManager() override { return Manager; }
  core::TCalcResult GetCalcResult() override { return {}; }
};

// Returns whatever the test puts into Results. Resetting that member gives a project without
// results.
class TResultsProject : public TFakeProject {
 public:
  using TFakeProject::TFakeProject;
  IPtr<core::IResults> Results;
  IPtr<core::IResults> GetResults() override { return Results; }
};

// Hovering moves a mark to the nearest node and stores its point without notifying anyone. The
// click adds a second, fixed mark and sends one notification. Leaving the state removes both
// marks.
TEST(ResultPointHandler, HoverFollowsTheNearestNodeAndAClickPublishesIt) {
  HandlerFixture f;
  const auto project = Make<TResultsProject>(Make<TFakeModel>());
  const auto results = Make<TFakeResults>();
  const auto manager = Make<TFakeResultsManager>();
  // Two nodes at the same height, so the line x = 15 halfway between them decides which one is
  // nearer.
  manager->Nodes = {{10, 10}, {20, 10}};
  results->Manager = manager;
  project->Results = results;
  f.projectContainer.SetProject(project);
  TPntDataCommunicator data;
  std::vector<TNotifType> seen;
  struct TLog : TSubscriber {
    TPntDataCommunicator* Data;
    std::vector<TNotifType>* Seen;
    // Reads the notification from the communicator at the moment it arrives, so the log keeps both
    // the kinds and their order.
    void ProcessNotification() override { Seen->push_back(Data->GetNotification()); }
  } log;
  log.Data = &data;
  log.Seen = &seen;
  data.Subscribe(&log);
  TPointSelectEventHandler handler(&f.pack, &data);
  f.core.Handlers[esResDiagramsPnt] = &handler;
  f.core.ActivateChildState(esResDiagramsPnt);

  // 1.41 from the first node and 9.06 from the second, so the mark sits on (10, 10) and not under
  // the cursor.
  f.moveTo(11, 9);
  ASSERT_NE(handler.GetHoverMark(), nullptr);
  EXPECT_EQ(handler.GetHoverMark()->GetX(), 10);
  EXPECT_EQ(data.GetPoint().x, 10);
  const int32_t painted = f.repaints();
  EXPECT_GT(painted, 0);
  f.moveTo(12, 11);  // the same node: no repaint
  EXPECT_EQ(f.repaints(), painted);
  // Now 6.08 from the first node and 4.12 from the second. The drawn list still holds one object:
  // the mark has moved and no second one was added.
  f.moveTo(16, 11);
  EXPECT_EQ(handler.GetHoverMark()->GetX(), 20);
  EXPECT_EQ(f.drawn.Count(), 1);
  EXPECT_TRUE(seen.empty()) << "hovering publishes nothing";
  f.release(16, 11);
  ASSERT_NE(handler.GetFixedMark(), nullptr);
  EXPECT_EQ(handler.GetFixedMark()->GetX(), 20);
  EXPECT_EQ(handler.GetFixedMark()->GetY(), 10);
  EXPECT_EQ(seen, std::vector<TNotifType>{ntGUIRefresh});
  // The hover mark and the fixed mark are separate objects, although both stand on the same node.
  EXPECT_EQ(f.drawn.Count(), 2);
  f.core.DeActivateState(esResDiagramsPnt);
  EXPECT_EQ(f.drawn.Count(), 0);

  // Without results, and without a project, nothing happens.
  for (const bool withProject : {true, false}) {
    // The first pass has a project without results, the second no project at all. Both must behave
    // alike.
    project->Results.reset();
    f.projectContainer.SetProject(withProject ? IPtr<core::IRuvoltProject>(project) : nullptr);
    seen.clear();
    f.core.ActivateChildState(esResDiagramsPnt);
    f.moveTo(11, 9);
    f.release(11, 9);
    EXPECT_EQ(handler.GetHoverMark(), nullptr);
    EXPECT_EQ(handler.GetFixedMark(), nullptr);
    // The point published earlier must not linger: without a node the communicator holds NaN.
    EXPECT_TRUE(std::isnan(data.GetPoint().x));
    EXPECT_TRUE(seen.empty());
    f.core.DeActivateState(esResDiagramsPnt);
  }
  // The log was declared after the communicator and is destroyed before it, so it is taken off the
  // list while it still exists.
  data.DeSubscribe(&log);
}

}  // namespace
}  // namespace editor
