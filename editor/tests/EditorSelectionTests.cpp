// Object selections on the real project and model scene: markers and grabbing, drags with the grid, side
// points and vertex deletion, the swallowed apply failure, and the kinds' restore, apply and drawing,
// including the irregular field's one-step affine apply and the underlay frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "PaintCallPoints.h"
#include "SnapFixture.h"
#include "Unit_ObjectSelections.h"

namespace editor {
namespace {

using common::IKVPoint;
using common::IPtr;
using common::Make;
using namespace objsel;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Counts the project's change events per sender, and raises on a before-change event when asked.
class TEventCounter : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::ISubscriber)
  int32_t Changes = 0;
  // Raw pointers kept for comparison only. They hold no reference, so a sender has to outlive the
  // check that reads this list.
  std::vector<common::IInterface*> Senders;
  // Set this only once the setup is finished. While it is on, the first before-change event
  // throws, whichever call caused it.
  bool Raise = false;
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t, int32_t, int32_t,
              void*) override {
    // The throw leaves through the notifier into the code that is making the change, before the
    // change is counted.
    if (NotifyType == common::ntBeforeChange && Raise) throw std::runtime_error("refused");
    if (NotifyType != common::ntAfterChange) return;
    ++Changes;
    // The same object can be reached through different interface pointers, so both the stored
    // sender and the point it is later compared with go through Identity.
    Senders.push_back(common::Identity(Sender));
  }
};

// Builds a free-standing polygon with its points in the order given. For area loads this order is
// also the marker numbering: in the square below, marker 2 is (20, 20).
IPtr<common::IKVPolygon> polygonOf(std::initializer_list<std::pair<double, double>> Points) {
  const auto polygon = Make<common::TKVPolygon>();
  for (auto [x, y] : Points) polygon->GetPoints()->AddNew(x, y);
  return polygon;
}

// Gives the points in list order as "(x, y) (x, y)", and an empty string for an empty list. The
// comparison is exact in both order and value, so use it only where coordinates come out without
// rounding; the rotation tests compare with a tolerance instead.
std::string pointsText(const IPtr<common::IKVPointList>& Points) {
  std::string s;
  for (int32_t i = 0; i < Points->GetCount(); ++i)
    s += fmt::format("{}({}, {})", i ? " " : "", Points->GetItem(i)->GetX(), Points->GetItem(i)->GetY());
  return s;
}

// Created as a local variable inside each test rather than as a gtest fixture class, so one test
// can build several independent scenes.
struct SelectionFixture : SnapFixture {
  IPtr<core::IAreaLoad> addArea(std::initializer_list<std::pair<double, double>> Points) {
    return loads()->GetAreaLoads()->AddNew(polygonOf(Points), nan, 1000);
  }
  // Side of 10 units, starting at the lower left corner and running counterclockwise. With 10
  // pixels to a unit and the screen Y downwards, markers 0 to 3 are at pixels (100, 400), (200,
  // 400), (200, 300) and (100, 300).
  IPtr<core::IAreaLoad> square() { return addArea({{10, 10}, {20, 10}, {20, 20}, {10, 20}}); }
};

// A contour selection over an area load that can also be grabbed by its body, to show that a pending side
// point wins over the body.
class TBodyContourSelection : public TPolygoneSelection {
 public:
  // Works in two steps: the constructor runs first, then constructed gets the finished object.
  // Virtual calls made inside a base constructor would not reach the overrides below,
  // GetRealContour among them.
  static std::unique_ptr<TBodyContourSelection> Create(int32_t ID, TInfroStructPack* Pack) {
    return constructed(new TBodyContourSelection(ID, otPlgnLoad, Pack, tssSelected));
  }
  bool RealObjectExists() override { return bool(GetRealContour()); }
  void DeleteRealObject() override {}
  void Draw(const IPtr<IRuvoltPainter>&) override {}
  // Every pixel counts as the body, so when TryGrab refuses in the test, a missed body cannot be
  // the cause.
  bool IsGrabBody(int32_t, int32_t) override { return true; }
  void RestoreDataFromRealObject() override { rebuildContour(GetRealContour()); }
  // Looks the load up by ID on every call instead of keeping a pointer, so a load that has been
  // deleted gives null here and RealObjectExists turns false.
  IPtr<common::IKVPolygon> GetRealContour() override {
    const auto load = FInfroStructPack->ProjectContainer->GetModel()->GetLoads()->GetAreaLoads()->GetItemByID(
        FObjectID);
    return load ? load->GetPolygon() : nullptr;
  }

 private:
  using TPolygoneSelection::TPolygoneSelection;
};

TEST(ObjectSelection, HighlightedSelectionHasNoMarkerAndCannotBeGrabbed) {
  SelectionFixture f;
  const auto load = f.square();
  auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssHighLighted);
  ASSERT_TRUE(sel->GetValid());
  // The marker count follows the contour and not the state: a highlighted selection still counts
  // four, though it neither draws nor offers them.
  EXPECT_EQ(sel->GetMarkersCount(), 4);
  bool changed = false;
  // Pixel (100, 400) is exactly on the vertex (10, 10), so only the highlighted state can be the
  // reason for the refusals here and in TryGrab.
  EXPECT_EQ(sel->CheckSubSelectn(100, 400, changed), tgsFree);
  EXPECT_FALSE(sel->TryGrab(100, 400));
  sel->Draw(f.painter);
  // The argument 1 stands for the highlighted state; selected objects pass 0 in the line load and
  // pile tests.
  EXPECT_EQ(f.painter->AsText(), "DrawAreaSelection(1)\n");
  f.painter->ClearCalls();
  // Select promotes the same object, with no need to create it again, and markers and labels then
  // appear.
  sel->Select();
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->Count("DrawVertexMarker"), 4);
  EXPECT_EQ(f.painter->Count("DrawPointLabel"), 4);
  // Labels count from 1 while marker indices count from 0. Index 2 also pins the drawing order:
  // the first label comes before the last of the four markers.
  EXPECT_EQ(f.painter->Calls[2].AsText(), "DrawPointLabel(10, 10, \"1\")");
}

TEST(ObjectSelection, MarkerWindowIsTenPixelsOnEachAxis) {
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // The marker of the vertex (10, 10) is pixel (100, 400).
  for (const Case& c : {Case{110, 410, true}, Case{90, 390, true}, Case{111, 400, false}, Case{100, 389, false},
                        Case{100, 400, true}}) {
    // A new scene for each case, so that a grab made in one case cannot carry over into the next.
    SelectionFixture f;
    const auto load = f.square();
    auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
    EXPECT_EQ(sel->TryGrab(c.x, c.y), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(sel->GetGrabStatus(), c.hit ? tgsMarker : tgsFree);
    EXPECT_EQ(sel->GetGrabbedMarkerNum(), c.hit ? 0 : -1);
  }
}

TEST(ObjectSelection, PendingSidePointBlocksBodyGrab) {
  SelectionFixture f;
  const auto load = f.square();
  auto sel = TBodyContourSelection::Create(load->GetID(), &f.pack);
  bool changed = false;
  // 3 pixels below the middle of the lower side: a side point, and no marker within 10 pixels.
  EXPECT_EQ(sel->CheckSubSelectn(150, 403, changed), tgsFree);
  // The flag reports a change of the special point and not its presence: the first check sets it,
  // and a second check at the same pixel clears it while the side point stays pending.
  EXPECT_TRUE(changed);
  EXPECT_EQ(sel->GetSpecPoint().Status, spsNewSidePoint);
  EXPECT_EQ(sel->GetSpecPoint().X, 15);
  // The side point is the cursor brought onto the side: pixel 403 is y = 9.7 in the model, yet the
  // point gets the side's own y = 10.
  EXPECT_EQ(sel->GetSpecPoint().Y, 10);
  EXPECT_FALSE(sel->TryGrab(150, 403));
  sel->CheckSubSelectn(150, 403, changed);
  EXPECT_FALSE(changed);
  // Dropping the pending side point counts as a change, and the very same pixel can then grab the
  // body.
  sel->SkipSubSelectn(changed);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(sel->TryGrab(150, 403));
  EXPECT_EQ(sel->GetGrabStatus(), tgsBody);
  // 8 pixels away the side is out of reach: the body is offered.
  sel->Release();
  // The reach of a side lies somewhere between the 3 pixels that worked above and these 8. The
  // corners are 50 pixels away, so no marker interferes.
  EXPECT_EQ(sel->CheckSubSelectn(150, 408, changed), tgsBody);
}

TEST(ObjectSelection, BodyDragWithGridLandsOnNodesOthersFollowUnsnappedDelta) {
  SelectionFixture f;
  // Nodes fall on whole model units, that is on every tenth pixel.
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  const auto load = f.loads()->GetPointLoads()->AddNew(10, 10, 1000, 0, 0);
  auto sel = TPntLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  double dx = 0, dy = 0;
  void* sender = nullptr;
  sel->SetOnMove([&](void* Sender, double dX, double dY) {
    sender = Sender;
    dx += dX;
    dy += dY;
  });
  // The grab is 2 pixels off the point on each axis. The reported deltas are measured from this
  // pixel, not from the point.
  ASSERT_TRUE(sel->TryGrab(102, 398));
  EXPECT_EQ(sel->GetGrabStatus(), tgsBody);
  // Traced: (118, 391) is (11.8, 10.9) in the model and lands on (12, 11); (133, 372) is (13.3,
  // 12.8) and lands on (13, 13); (147, 356) is (14.7, 14.4) and lands on (15, 14). No value is
  // halfway between two nodes, so the rounding of ties plays no part.
  for (auto [x, y] : {std::pair{118, 391}, {133, 372}, {147, 356}}) {
    // The cursor and the DragTo arguments must name the same pixel, here and in the other drags,
    // so that snapping and dragging work from one position.
    f.cursor.SetCursorPos(x, y);
    ASSERT_TRUE(sel->DragTo(x, y));
    EXPECT_EQ(sel->GetX(), std::nearbyint(x / 10.0)) << x;
    EXPECT_EQ(sel->GetY(), std::nearbyint(50 - y / 10.0)) << y;
  }
  EXPECT_EQ(sender, sel.get());
  EXPECT_DOUBLE_EQ(dx, 4.5);  // 45 pixels of the mouse, not the 5 units of the snapped point
  EXPECT_DOUBLE_EQ(dy, 4.2);  // 42 pixels up the screen, the model Y upwards
  // A drag changes only the selection. The load keeps its old place until Release applies the new
  // one.
  EXPECT_EQ(load->GetPoint()->GetX(), 10);
  sel->Release();
  EXPECT_EQ(load->GetPoint()->GetX(), 15);
  EXPECT_EQ(load->GetPoint()->GetY(), 14);
  // Release ended the grab, so a further drag has nothing to move and reports false.
  EXPECT_FALSE(sel->DragTo(200, 200));
}

TEST(ObjectSelection, MarkerDragMovesVertexToSnappedCursorAndAppliesOnRelease) {
  SelectionFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  const auto load = f.square();
  auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  // The grab is (3, 2) pixels off the marker. This offset does not survive the drag, as the vertex
  // goes to the node nearest the cursor.
  ASSERT_TRUE(sel->TryGrab(203, 298));  // the marker of (20, 20)
  f.cursor.SetCursorPos(251, 248);
  sel->DragTo(251, 248);
  // Pixel (251, 248) is (25.1, 25.2) in the model; the nearest node is (25, 25), which is pixel
  // (250, 250).
  EXPECT_EQ(sel->GetMarker(2).X, 250);
  EXPECT_EQ(sel->GetMarker(2).Y, 250);
  EXPECT_EQ(pointsText(load->GetPolygon()->GetPoints()), "(10, 10) (20, 10) (20, 20) (10, 20)");
  sel->Release();
  EXPECT_EQ(pointsText(load->GetPolygon()->GetPoints()), "(10, 10) (20, 10) (25, 25) (10, 20)");
}

TEST(ObjectSelection, ApplySubSelectionInsertsSidePointUnderTheCursor) {
  SelectionFixture f;
  const auto load = f.square();
  auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  bool changed = false;
  // The check has to come first: it leaves the pending side point that ApplySubSelectn then acts
  // on.
  sel->CheckSubSelectn(150, 403, changed);
  ASSERT_EQ(sel->GetSpecPoint().Status, spsNewSidePoint);
  sel->ApplySubSelectn();
  // The new vertex goes in between the ends of its side, so the old vertices 1 to 3 become 2 to 4.
  // Any marker number kept from before the insertion is stale.
  EXPECT_EQ(pointsText(load->GetPolygon()->GetPoints()), "(10, 10) (15, 10) (20, 10) (20, 20) (10, 20)");
  EXPECT_EQ(sel->GetMarkersCount(), 5);
  // The inserted vertex becomes the current marker at once, which is why the drawing below ends
  // with it as the selected point.
  EXPECT_EQ(sel->GetSpecPoint().Status, spsMarker);
  EXPECT_EQ(sel->GetSpecPoint().MarkerNum, 1);
  f.painter->ClearCalls();
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->Calls.back().AsText(), "DrawSelectedPoint(15, 10)");
}

TEST(ObjectSelection, DeletingVertexRefusedForTriangleDoneForQuadrilateral) {
  SelectionFixture f;
  const auto triangle = f.addArea({{10, 10}, {20, 10}, {20, 20}});
  const auto quad = f.square();
  // Both shapes have (20, 10) as vertex 1 and both end with three vertices: the triangle because
  // the deletion is refused, the square because it goes from four to three.
  for (const auto& load : {triangle, quad}) {
    auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
    bool changed = false;
    EXPECT_EQ(sel->CheckSubSelectn(200, 400, changed), tgsMarker);  // the marker of (20, 10)
    EXPECT_EQ(sel->GetSpecPoint().MarkerNum, 1);
    sel->ApplySubSelectn();
    EXPECT_EQ(sel->GetMarkersCount(), 3);
    EXPECT_EQ(load->GetPolygon()->GetPoints()->GetCount(), 3);
    // A refused deletion keeps the marker chosen; a completed one clears the special point, since
    // its number would now mean another vertex.
    EXPECT_EQ(sel->GetSpecPoint().Status, load == triangle ? spsMarker : spsUnknown);
    // An index beyond the contour is refused with false rather than raised as an error.
    EXPECT_FALSE(sel->DeleteRealVertex(7));
  }
  EXPECT_EQ(pointsText(quad->GetPolygon()->GetPoints()), "(10, 10) (20, 20) (10, 20)");
}

TEST(ObjectSelection, ExceptionWhileApplyingIsSwallowed) {
  SelectionFixture f;
  const auto load = f.square();
  const auto counter = Make<TEventCounter>();
  f.project->RegNotifyFunc(counter);
  auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  ASSERT_TRUE(sel->TryGrab(100, 400));
  f.cursor.SetCursorPos(50, 450);
  sel->DragTo(50, 450);
  // Switched on only after the drag, so that the exception comes from the apply inside Release.
  counter->Raise = true;
  EXPECT_NO_THROW(sel->Release());
  // The grab has to end even though the apply failed; otherwise the selection would go on
  // following the mouse.
  EXPECT_EQ(sel->GetGrabStatus(), tgsFree);
  EXPECT_EQ(pointsText(load->GetPolygon()->GetPoints()), "(10, 10) (20, 10) (20, 20) (10, 20)");
  f.project->UnRegNotifyFunc(counter);
}

// Two squares side by side whose plate shares the points of their common side.
IPtr<core::IPlate> twoSquarePlate(SelectionFixture& f) {
  // The points are numbered 0 to 5: the lower row from left to right, then the upper row from
  // right to left. The polygons take 0, 1, 4, 5 and 1, 2, 3, 4, so points 1 and 4, the ends of the
  // common side, belong to both.
  const auto polygons = Make<common::TKVPolygonList>();
  std::vector<IPtr<IKVPoint>> p;
  const auto notifier = f.model->GetPlates()->GetNotifier();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {10.0, 10.0}, {0.0, 10.0}})
    p.push_back(Make<common::TKVPoint>(notifier, x, y));
  for (const auto& indices : {std::vector<int>{0, 1, 4, 5}, std::vector<int>{1, 2, 3, 4}}) {
    const auto polygon = polygons->AddNew();
    // Adds the point object itself and not a new point with equal coordinates. The sharing that
    // the plate tests rely on comes from this line.
    for (int i : indices) polygon->GetPoints()->Add(p[size_t(i)]);
  }
  return f.model->GetPlates()->AddNew(polygons);
}

// Finds a marker number by position, because the contour of a plate or an underlay need not follow
// the order in which its points were given. The comparison is exact; -1 means that no vertex is
// there.
int32_t markerOf(const TPolygoneSelection& Sel, double X, double Y) {
  const auto points = Sel.GetContour()->GetPoints();
  for (int32_t i = 0; i < points->GetCount(); ++i)
    if (points->GetItem(i)->GetX() == X && points->GetItem(i)->GetY() == Y) return i;
  return -1;
}

TEST(PlateSelection, SharedVertexMovesInBothPolygonsAndApplyWritesOnlyIt) {
  SelectionFixture f;
  const auto plate = twoSquarePlate(f);
  auto sel = TPlateSelection::Create(plate->GetID(), &f.pack, tssSelected);
  // Eight vertices in two polygons, but only six distinct points.
  ASSERT_EQ(sel->GetUniquePoints()->GetCount(), 6);
  EXPECT_TRUE(common::SameObject(sel->GetClone()->GetNotifier(), plate->GetNotifier()));
  const int32_t m = markerOf(*sel, 10, 0);
  ASSERT_GE(m, 0);
  ASSERT_TRUE(sel->TryGrab(SnapFixture::px(10), SnapFixture::py(0)));
  // Pixel (100, 520) is (10, -2) in the model. The grid is not switched on here, so the point
  // follows the cursor exactly.
  f.cursor.SetCursorPos(100, 520);
  sel->DragTo(100, 520);
  const auto clonePolygons = sel->GetClone()->GetPolygons();
  // One drag shows up in both polygons of the clone, so the clone must share its points in the
  // same way as the plate does.
  EXPECT_EQ(pointsText(clonePolygons->GetItem(0)->GetPoints()), "(0, 0) (10, -2) (10, 10) (0, 10)");
  EXPECT_EQ(pointsText(clonePolygons->GetItem(1)->GetPoints()), "(10, -2) (20, 0) (20, 10) (10, 10)");
  const auto counter = Make<TEventCounter>();
  // Registered after the drag, so that only events from the apply are counted.
  f.project->RegNotifyFunc(counter);
  sel->Release();
  f.project->UnRegNotifyFunc(counter);
  const auto polygons = plate->GetPolygons();
  EXPECT_EQ(pointsText(polygons->GetItem(0)->GetPoints()), "(0, 0) (10, -2) (10, 10) (0, 10)");
  EXPECT_EQ(pointsText(polygons->GetItem(1)->GetPoints()), "(10, -2) (20, 0) (20, 10) (10, 10)");
  ASSERT_GT(counter->Changes, 0);
  // Each event must come from the shared vertex. Writing back all six points would leave the same
  // coordinates but bring other senders into this list.
  for (const auto* sender : counter->Senders)
    EXPECT_EQ(sender, common::Identity(polygons->GetItem(0)->GetPoints()->GetItem(1)));
}

TEST(PlateSelection, HighlightedPlateDrawsContoursWithoutMarkers) {
  SelectionFixture f;
  const auto plate = twoSquarePlate(f);
  auto sel = TPlateSelection::Create(plate->GetID(), &f.pack, tssHighLighted);
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->Names(), std::vector<std::string>{"DrawSelectedContour"});
  // The two squares give one outer contour: the common side is not drawn, though its ends stay as
  // vertices. PointsText with a capital P reads a recorded paint call and is not the local
  // pointsText.
  EXPECT_EQ(PointsText(f.painter->Calls[0]), "{(0, 0) (0, 10) (10, 10) (20, 10) (20, 0) (10, 0)}");
  f.painter->ClearCalls();
  sel->Select();
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->Count("DrawSelectedContour"), 1);
  EXPECT_EQ(f.painter->Count("DrawVertexMarker"), 6);
  EXPECT_EQ(f.painter->Count("DrawPointLabel"), 6);
}

// Deleting a vertex must leave every polygon that holds it with three vertices: two triangles that form a
// square have four contour points, yet no vertex can go.
TEST(PlateSelection, VertexDeletionKeepsEveryPolygonATriangle) {
  SelectionFixture f;
  const auto polygons = Make<common::TKVPolygonList>();
  std::vector<IPtr<IKVPoint>> p;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
    p.push_back(Make<common::TKVPoint>(x, y));
  // The triangles are (0, 0) (10, 0) (0, 10) and (10, 0) (10, 10) (0, 10). Every corner of the
  // square belongs to at least one of them, so removing any would leave a polygon with two
  // vertices.
  for (const auto& indices : {std::vector<int>{0, 1, 3}, std::vector<int>{1, 2, 3}}) {
    const auto polygon = polygons->AddNew();
    for (int i : indices) polygon->GetPoints()->Add(p[size_t(i)]);
  }
  const auto split = f.model->GetPlates()->AddNew(polygons);
  auto sel = TPlateSelection::Create(split->GetID(), &f.pack, tssSelected);
  ASSERT_EQ(sel->GetMarkersCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(sel->DeleteRealVertex(i)) << i;
  // GetAllPoints counts a shared point once for each polygon, 3 + 3, whereas the contour has four
  // markers.
  EXPECT_EQ(split->GetAllPoints()->GetCount(), 6);

  const auto triangle = f.model->GetPlates()->AddNew();
  triangle->GetPolygons()->AddCopyOf(polygonOf({{30, 0}, {40, 0}, {40, 10}}), false);
  auto tri = TPlateSelection::Create(triangle->GetID(), &f.pack, tssSelected);
  EXPECT_FALSE(tri->DeleteRealVertex(0));

  const auto quad = f.model->GetPlates()->AddNew();
  quad->GetPolygons()->AddCopyOf(polygonOf({{30, 20}, {40, 20}, {40, 30}, {30, 30}}), false);
  auto four = TPlateSelection::Create(quad->GetID(), &f.pack, tssSelected);
  // A single polygon of four can lose one vertex, as three remain.
  EXPECT_TRUE(four->DeleteRealVertex(1));
  EXPECT_EQ(four->GetMarkersCount(), 3);
  EXPECT_EQ(quad->GetAllPoints()->GetCount(), 3);
  // The count below rises from 3 to 4 although the call returns false, so the result must not be
  // read as proof that nothing was inserted.
  EXPECT_FALSE(four->InsertRealSidePoint(35, 20));
  EXPECT_EQ(quad->GetAllPoints()->GetCount(), 4);
}

// A restore between the grab and the drag shortens the contour: the grabbed index is off it and nothing is read.
TEST(PlateSelection, GrabbedIndexOffShortenedContourIsIgnored) {
  SelectionFixture f;
  const auto quad = f.model->GetPlates()->AddNew();
  quad->GetPolygons()->AddCopyOf(polygonOf({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), false);
  auto sel = TPlateSelection::Create(quad->GetID(), &f.pack, tssSelected);
  // The last index is chosen because it is the first to fall off when the contour loses a point: 3
  // is valid for four markers and invalid for three.
  const int32_t last = sel->GetMarkersCount() - 1;
  const auto p = sel->GetContour()->GetPoints()->GetItem(last);
  ASSERT_TRUE(sel->TryGrab(SnapFixture::px(p->GetX()), SnapFixture::py(p->GetY())));
  // Changes the plate directly, without the selection. The restore that follows rebuilds the
  // contour while the grab still holds index 3.
  quad->RemovePoint(quad->GetAllContourPoints()->GetItem(0));
  sel->RestoreDataFromRealObject();
  EXPECT_EQ(sel->GetMarkersCount(), 3);
  f.cursor.SetCursorPos(300, 300);
  // The drag is still accepted, since the grab itself is alive; it is the move of the vertex that
  // is refused, as the next line shows.
  EXPECT_TRUE(sel->DragTo(300, 300));
  EXPECT_FALSE(sel->ApplyGrabPointDragTo(30, 20));
  sel->Release();
  EXPECT_EQ(quad->GetAllPoints()->GetCount(), 3);
}

TEST(Selections, TranslateScaleRotateOfPlateAndPoint) {
  SelectionFixture f;
  const auto plate = twoSquarePlate(f);
  auto sel = TPlateSelection::Create(plate->GetID(), &f.pack, tssSelected);
  // The steps add up in the selection and reach the plate only through ApplyTransfToRealObj. Point
  // (10, 0) goes to (11, 2), then (21, 2), then (-19, 2).
  sel->Translate(1, 2);
  sel->Scale(1, 2, 2, 1);
  sel->Rotate(1, 2, std::numbers::pi);
  sel->ApplyTransfToRealObj();
  // (x, y) -> (x + 1, y + 2) -> (2x + 1, y + 2) -> (1 - 2x, 2 - y), each unique point once.
  EXPECT_EQ(pointsText(plate->GetUniquePoints()).size() > 0, true);
  const auto unique = plate->GetUniquePoints();
  // The order is that of the unique points: the four of the first polygon, then the two that only
  // the second one has. A shared point transformed once for each polygon would miss its row.
  const double expected[][2] = {{1, 2}, {-19, 2}, {-19, -8}, {1, -8}, {-39, 2}, {-39, -8}};
  ASSERT_EQ(unique->GetCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(unique->GetItem(i)->GetX(), expected[i][0], 1e-12) << i;
    EXPECT_NEAR(unique->GetItem(i)->GetY(), expected[i][1], 1e-12) << i;
  }
  // Marker pixels have to follow the transformed contour, or the next grab would look for them at
  // the old place.
  EXPECT_EQ(sel->GetMarker(0).X, SnapFixture::px(sel->GetContour()->GetPoints()->GetItem(0)->GetX()));
  const auto load = f.loads()->GetPointLoads()->AddNew(3, 4, 1, 0, 0);
  auto point = TPntLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  point->Translate(1, 1);
  point->Scale(0, 0, 2, 3);
  point->Rotate(0, 0, std::numbers::pi / 2);
  // (3, 4) moves to (4, 5), scales to (8, 15) and turns by a quarter to (-15, 8).
  EXPECT_NEAR(point->GetX(), -15, 1e-12);
  EXPECT_NEAR(point->GetY(), 8, 1e-12);
}

TEST(Selections, AreaLoadApplyAfterLoadGainedPointWritesNothing) {
  SelectionFixture f;
  const auto load = f.square();
  auto sel = TPlgnLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  sel->Translate(5, 5);
  // Added after the selection took its copy: four points there now face five in the load, so they
  // no longer correspond one to one. It also comes before the counter is registered, so its own
  // events are not counted.
  load->GetPolygon()->GetPoints()->AddNew(5, 15);
  const auto counter = Make<TEventCounter>();
  f.project->RegNotifyFunc(counter);
  sel->ApplyTransfToRealObj();
  f.project->UnRegNotifyFunc(counter);
  EXPECT_EQ(counter->Changes, 0);
  EXPECT_EQ(pointsText(load->GetPolygon()->GetPoints()), "(10, 10) (20, 10) (20, 20) (10, 20) (5, 15)");
}

TEST(Selections, LineLoadHasTwoMarkersAndDrawsBothForces) {
  SelectionFixture f;
  const auto load = f.loads()->GetLinearLoads()->AddNew(10, 10, 1000, 0, 0, 30, 10, 2500, 0, 0);
  auto sel = TLineLoadSelection::Create(load->GetID(), &f.pack, tssSelected);
  EXPECT_EQ(sel->GetMarkersCount(), 2);
  sel->Draw(f.painter);
  // The first argument is the highlight flag, then come both ends and the two forces, 1000 and
  // 2500.
  EXPECT_EQ(f.painter->Calls[0].AsText(), "DrawLineLoadSelection(0, 10, 10, 30, 10, 1000, 2500)");
  EXPECT_EQ(f.painter->Count("DrawVertexMarker"), 2);
  double X = 0, Y = 0;
  // (20, 10) is the middle of the line, yet it offers no side point: a line load keeps exactly its
  // two ends, so deletion and insertion are refused too.
  EXPECT_FALSE(sel->FindSidePoint(20, 10, X, Y));
  EXPECT_FALSE(sel->DeleteRealVertex(0));
  EXPECT_FALSE(sel->InsertRealSidePoint(20, 10));
  // Pixel (300, 400) is the second end, (30, 10). Dragging it 100 pixels up raises it to y = 20
  // and must leave the first end alone.
  ASSERT_TRUE(sel->TryGrab(300, 400));
  f.cursor.SetCursorPos(300, 300);
  sel->DragTo(300, 300);
  sel->Release();
  EXPECT_EQ(load->GetLoadNode2()->GetPoint()->GetY(), 20);
  EXPECT_EQ(load->GetLoadNode1()->GetPoint()->GetY(), 10);
}

TEST(Selections, SelectionOfDeletedObjectDrawsAndAppliesNothing) {
  SelectionFixture f;
  const auto area = f.square();
  const auto borehole = f.model->GetGeology()->GetBoreholes()->AddNew(5, 5);
  // The IDs are taken while the objects exist, because the selections below are created from them
  // after the deletion.
  const int32_t areaID = area->GetID(), boreholeID = borehole->GetID();
  auto live = TPlgnLoadSelection::Create(areaID, &f.pack, tssSelected);
  // Deletes the load in the project as well and leaves the selection object itself usable but
  // invalid.
  live->DeleteObject();
  EXPECT_FALSE(live->GetValid());
  EXPECT_EQ(f.loads()->GetAreaLoads()->GetCount(), 0);
  f.model->GetGeology()->GetBoreholes()->Remove(borehole);
  // Creating a selection for an ID that no longer exists still returns an object. Callers have to
  // ask GetValid, as the contour is then null and a point selection has zero coordinates.
  auto gone = TPlgnLoadSelection::Create(areaID, &f.pack, tssSelected);
  auto goneHole = TBoreHoleSelection::Create(boreholeID, &f.pack, tssSelected);
  EXPECT_FALSE(gone->GetValid());
  EXPECT_FALSE(gone->GetContour());
  EXPECT_EQ(goneHole->GetX(), 0);
  live->Draw(f.painter);
  gone->Draw(f.painter);
  goneHole->Draw(f.painter);
  EXPECT_TRUE(f.painter->Calls.empty());
  const auto counter = Make<TEventCounter>();
  f.project->RegNotifyFunc(counter);
  // With no real object behind them, these calls must neither fail nor raise a single change
  // event.
  gone->ApplyTransfToRealObj();
  goneHole->ApplyTransfToRealObj();
  EXPECT_FALSE(gone->DeleteRealVertex(0));
  EXPECT_FALSE(gone->InsertRealSidePoint(0, 0));
  f.project->UnRegNotifyFunc(counter);
  EXPECT_EQ(counter->Changes, 0);
}

TEST(Selections, PileRadiusFromFieldDiameterOrHalfMetre) {
  SelectionFixture f;
  const auto field = f.model->GetJetFields()->AddNewIrregular();
  const auto pile = field->GetPilePointList()->AddNew(10, 10);
  auto sel = TIrrJetPileSelection::Create(pile->GetID(), field->GetID(), &f.pack, tssSelected);
  ASSERT_TRUE(sel->GetValid());
  EXPECT_EQ(sel->GetObjectType(), otUnknown);
  // This field was given no diameter, so the radius is the fallback of 0.5; the 1 in the drawing
  // call is twice that.
  EXPECT_EQ(sel->GetRad(), 0.5);
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->AsText(), "DrawPileSelection(0, 10, 10, 1)\n");
  // The radius of 0.5 is 5 pixels: 4 pixels from the centre hits and 6 misses.
  EXPECT_TRUE(sel->IsObjectAtPoint(104, 400));
  EXPECT_FALSE(sel->IsObjectAtPoint(106, 400));
  // A pile is identified by its field and its own ID together: the right pile ID under another
  // field ID gives an invalid selection.
  EXPECT_FALSE(TIrrJetPileSelection::Create(pile->GetID(), field->GetID() + 1, &f.pack, tssSelected)->GetValid());
}

TEST(Selections, IrregularFieldRotationAppliedToEveryPile) {
  SelectionFixture f;
  const auto field = f.model->GetJetFields()->AddNewIrregular();
  const std::vector<std::pair<double, double>> piles = {{10, 10}, {14, 10}, {14, 13}, {11, 15}, {12, 12}};
  for (auto [x, y] : piles) field->GetPilePointList()->AddNew(x, y);
  auto sel = TIrregularJetFieldSelection::Create(field->GetID(), &f.pack, tssSelected);
  EXPECT_EQ(sel->GetSelectionType(), ostpIrregJetField);
  EXPECT_EQ(sel->GetMarkersCount(), 0);
  // The middle of the piles' extent, 10 to 14 in x and 10 to 15 in y. The first pile, (10, 10),
  // therefore goes to (14.5, 10.5).
  const double cx = 12, cy = 12.5;
  sel->Rotate(cx, cy, std::numbers::pi / 2);
  sel->ApplyTransfToRealObj();
  const auto real = field->GetPilePointList();
  for (size_t i = 0; i < piles.size(); ++i) {
    // A quarter turn about the centre: (x, y) -> (cx - (y - cy), cy + (x - cx)).
    EXPECT_NEAR(real->GetItem(int32_t(i))->GetX(), cx - (piles[i].second - cy), 1e-9) << i;
    EXPECT_NEAR(real->GetItem(int32_t(i))->GetY(), cy + (piles[i].first - cx), 1e-9) << i;
  }
  // Three points off one line fix an affine map, so the unit frame here stands for no change. It
  // has to be back to that after the apply, or a second apply would turn the piles again.
  EXPECT_EQ(pointsText(sel->GetReper()), "(0, 0) (1, 0) (0, 1)");
  double X = 5, Y = 5;
  EXPECT_FALSE(sel->FindSidePoint(10, 10, X, Y));
  // A failed search also overwrites the output: X goes from 5 to 0, so the caller's old value is
  // lost.
  EXPECT_EQ(X, 0);
  f.painter->ClearCalls();
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->Count("DrawJetFieldSelection"), 1);
  // One label for each of the five piles, even though the field has no vertex markers.
  EXPECT_EQ(f.painter->Count("DrawPointLabel"), 5);
  EXPECT_EQ(f.painter->Count("DrawVertexMarker"), 0);
}

// The free points of an underlay's first layer.
IPtr<common::IKVPointList> underlayPoints(const IPtr<core::IAuxGeometryGroup>& Group) {
  return Group->GetItem(0)->GetPoints();
}

TEST(SubStrateSelection, CornerDragKeepsFrameRectangularAndApplyMapsTheDrawing) {
  SelectionFixture f;
  // The first two points are opposite corners of the bound, 10 wide and 5 high; the other two lie
  // inside and show that the whole drawing is mapped.
  const auto group = f.addUnderlay({{0, 0}, {10, 5}, {4, 1}, {7, 3}});
  auto sel = TSubStrateSelection::Create(group->GetID(), &f.pack, tssSelected);
  ASSERT_EQ(sel->GetMarkersCount(), 4);
  const int32_t corner = markerOf(*sel, 0, 0);
  ASSERT_GE(corner, 0);
  ASSERT_TRUE(sel->TryGrab(SnapFixture::px(0), SnapFixture::py(0)));
  f.cursor.SetCursorPos(SnapFixture::px(-2), SnapFixture::py(-1));
  sel->DragTo(SnapFixture::px(-2), SnapFixture::py(-1));
  // The opposite corner (10, 5) stays, and each neighbour takes one coordinate of the dragged
  // corner: (10, -1) its y and (-2, 5) its x.
  EXPECT_GE(markerOf(*sel, -2, -1), 0);
  EXPECT_GE(markerOf(*sel, 10, -1), 0);
  EXPECT_GE(markerOf(*sel, -2, 5), 0);
  EXPECT_GE(markerOf(*sel, 10, 5), 0);
  const int32_t moved = markerOf(*sel, 10, -1);
  // The neighbours were not dragged themselves, so this checks that their marker pixels are
  // refreshed as well.
  EXPECT_EQ(sel->GetMarker(moved).X, SnapFixture::px(10));
  EXPECT_EQ(sel->GetMarker(moved).Y, SnapFixture::py(-1));
  sel->Release();
  // x' = 1.2 x - 2, y' = 1.2 y - 1.
  const double expected[][2] = {{-2, -1}, {10, 5}, {2.8, 0.2}, {6.4, 2.6}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(underlayPoints(group)->GetItem(i)->GetX(), expected[i][0], 1e-12);
    EXPECT_NEAR(underlayPoints(group)->GetItem(i)->GetY(), expected[i][1], 1e-12);
  }
}

TEST(SubStrateSelection, TranslatedFrameAtSiteCoordinatesMovesDrawingExactly) {
  SelectionFixture f;
  // Near 6 million, neighbouring doubles are about 1e-9 apart, so the tolerance of 1e-8 leaves
  // room for a few roundings only. Products of two such coordinates, about 3e12, are spaced about
  // 5e-4 apart, so a map worked out through them could easily miss it.
  const std::vector<std::pair<double, double>> points = {
      {512345.678, 6012345.432}, {512395.111, 6012401.987}, {512360.25, 6012377.75}};
  const auto group = f.addUnderlay(points);
  auto sel = TSubStrateSelection::Create(group->GetID(), &f.pack, tssSelected);
  sel->Translate(1, 2);
  sel->ApplyTransfToRealObj();
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(underlayPoints(group)->GetItem(int32_t(i))->GetX(), points[i].first + 1, 1e-8) << i;
    EXPECT_NEAR(underlayPoints(group)->GetItem(int32_t(i))->GetY(), points[i].second + 2, 1e-8) << i;
  }
}

TEST(SubStrateSelection, DegenerateBoundOrFrameChangesNothing) {
  {
    // A drawing on one line has a bound without area.
    SelectionFixture f;
    // The bound has zero height, so no scale in y can be derived from it by division.
    const auto group = f.addUnderlay({{0, 0}, {10, 0}, {4, 0}});
    auto sel = TSubStrateSelection::Create(group->GetID(), &f.pack, tssSelected);
    sel->Scale(0, 0, 2, 2);
    sel->ApplyTransfToRealObj();
    EXPECT_EQ(pointsText(underlayPoints(group)), "(0, 0) (10, 0) (4, 0)");
    // The rejected frame is put back on the bound, so the doubled size does not wait for the next
    // apply.
    EXPECT_EQ(pointsText(sel->GetContour()->GetPoints()), pointsText(group->GetBound()->GetPoints()));
  }
  {
    // A frame squeezed flat.
    SelectionFixture f;
    const auto group = f.addUnderlay({{0, 0}, {10, 5}, {4, 1}});
    auto sel = TSubStrateSelection::Create(group->GetID(), &f.pack, tssSelected);
    // Here the bound is sound but the frame has lost its height. Applying it would press all
    // points onto one line, and no later scaling could separate them again.
    sel->Scale(0, 0, 1, 0);
    sel->ApplyTransfToRealObj();
    EXPECT_EQ(pointsText(underlayPoints(group)), "(0, 0) (10, 5) (4, 1)");
    EXPECT_EQ(pointsText(sel->GetContour()->GetPoints()), pointsText(group->GetBound()->GetPoints()));
    double X = 0, Y = 0;
    EXPECT_FALSE(sel->FindSidePoint(0, 0, X, Y));
    EXPECT_FALSE(sel->DeleteRealVertex(0));
    sel->DeleteObject();
    EXPECT_FALSE(sel->GetValid());
    // Deleting takes the whole group out of the project's collection, not just its points.
    EXPECT_EQ(f.project->GetAuxData()->GetGeometryCollection()->GetCount(), 0);
  }
}

TEST(Selections, PointKindsRestoreApplyAndDraw) {
  SelectionFixture f;
  const auto borehole = f.model->GetGeology()->GetBoreholes()->AddNew(5, 5);
  auto sel = TBoreHoleSelection::Create(borehole->GetID(), &f.pack, tssHighLighted);
  EXPECT_EQ(sel->GetX(), 5);
  sel->Draw(f.painter);
  EXPECT_EQ(f.painter->AsText(), "DrawBoreholeSelection(1, 5, 5)\n");
  // The borehole is at pixel (50, 450): 2 pixels off on each axis hits, 12 pixels off in x misses.
  EXPECT_TRUE(sel->IsObjectAtPoint(52, 452));
  EXPECT_FALSE(sel->IsObjectAtPoint(62, 452));
  // The pixel is exactly on the borehole, so the refusal comes from the highlighted state; after
  // Select the same grab succeeds.
  EXPECT_FALSE(sel->TryGrab(50, 450));
  sel->Select();
  ASSERT_TRUE(sel->TryGrab(50, 450));
  // Pixel (70, 430) is (7, 7) in the model, which Release then writes to the borehole.
  f.cursor.SetCursorPos(70, 430);
  sel->DragTo(70, 430);
  sel->Release();
  EXPECT_EQ(borehole->GetPosition()->GetX(), 7);
  EXPECT_EQ(borehole->GetPosition()->GetY(), 7);
  const auto jet = f.model->GetJetFields()->AddNewRegular();
  for (auto [x, y] : {std::pair{30.0, 30.0}, {40.0, 30.0}, {40.0, 40.0}}) jet->GetField()->GetPoints()->AddNew(x, y);
  auto field = TJetFieldSelection::Create(jet->GetID(), &f.pack, tssSelected);
  // Moves only the selection's contour; the field's own points follow with the apply on the next
  // line.
  field->Translate(1, 0);
  field->ApplyTransfToRealObj();
  EXPECT_EQ(pointsText(jet->GetField()->GetPoints()), "(31, 30) (41, 30) (41, 40)");
  f.painter->ClearCalls();
  field->Draw(f.painter);
  EXPECT_EQ(f.painter->Calls[0].Name, "DrawJetFieldSelection");
  EXPECT_EQ(f.painter->Count("DrawVertexMarker"), 3);
}

}  // namespace
}  // namespace editor
