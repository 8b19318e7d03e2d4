// The snapping cursor on the real project and model scene: the grid against a nearest node found by
// enumeration, the mended grids, the choice between binders and the snap window, the cross and its repaint,
// and the model binder against a brute-force nearest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "SnapFixture.h"
#include "Unit_EvHndlrController.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The node index nearest to Value on the grid (x0, Dx), found by trying every index of a window around the
// estimate with distances in long double; an exact tie goes to the even index.
long double nearestNode(double Value, double x0, double Dx) {
  const long double v = Value, o = x0, d = Dx;
  // The true nearest index is this floor or the one after it; three indices on either side leave
  // room for rounding in the division.
  const long double estimate = std::floor((v - o) / d);
  long double best = 0, bestDist = std::numeric_limits<long double>::infinity();
  for (long double k = estimate - 3; k <= estimate + 3; k += 1) {
    const long double dist = std::fabs(v - (o + k * d));
    const bool even = std::fmod(k, 2.0L) == 0;
    // For Value 0.75, origin 0 and step 0.5 the nodes 1 (0.5) and 2 (1.0) are both 0.25 away.
    // Index 1 is met first, then 2 replaces it because it is even. For 0.25 index 0 is met first
    // and the odd 1 does not replace it.
    if (dist < bestDist || (dist == bestDist && even)) {
      best = k;
      bestDist = dist;
    }
  }
  return best;
}

TEST(GridBinder, SnapsToNearestNodeHalvesToEven) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 0.5, 0.5);
  f.grid.SetActive(true);
  struct Case {
    double x, y, ex, ey;
  };
  // In steps of 0.5 the first point is (2.52, -1.48), which rounds to nodes (3, -1). The other two
  // hold exact halves: 0.5 goes to 0, 1.5 to 2 and -0.5 to 0.
  for (const Case& c : {Case{1.26, -0.74, 1.5, -0.5}, Case{0.25, 0, 0, 0}, Case{0.75, -0.25, 1.0, 0}}) {
    // The starting value 7 is no expected answer, so a coordinate left unwritten fails the test.
    double xr = 7, yr = 7;
    ASSERT_TRUE(f.grid.GetBindedCoords(c.x, c.y, xr, yr));
    EXPECT_EQ(xr, c.ex) << c.x;
    EXPECT_EQ(yr, c.ey) << c.y;
  }
}

TEST(GridBinder, RandomPointsMatchEnumeratedNearestNode) {
  std::mt19937_64 rng(45);
  std::uniform_real_distribution<double> unit(0, 1);
  const double steps[] = {0.1, 0.5, 1.2, 0.3, 2.5, 0.05, 1.0 / 3};
  for (int i = 0; i < 20000; ++i) {
    // Odd cases use large coordinates, with an origin near 5e5 and values near 6e6, where a double
    // has fewer digits left for the fraction of a step.
    const bool site = i % 2 == 1;
    const double step = steps[size_t(i) % std::size(steps)];
    const double x0 = site ? 5e5 + 100 * unit(rng) : 10 * (unit(rng) - 0.5);
    const double base = site ? 6e6 : 0;
    // Points near half-way positions are the hard ones: half of the cases lie exactly on a half step.
    double value = base + 1000 * (unit(rng) - 0.5);
    // The remainders 0 and 1 of i by 4 take this branch, so half-way points are tried with both
    // small and large coordinates.
    if (i % 4 < 2) value = x0 + (std::floor((value - x0) / step) + 0.5) * step;
    double node = 0;
    ASSERT_TRUE(TGridBinder::SnapToNode(value, x0, step, node));
    // The expected node is built in double from the enumerated index and compared exactly below.
    // SnapToNode must therefore give the same double, not just a close one.
    const double expected = x0 + step * double(nearestNode(value, x0, step));
    ASSERT_EQ(node, expected) << "case " << i << ": value " << value << " origin " << x0 << " step " << step;
  }
}

// A step that is not a positive finite number gives no snap and no grid picture (the snapped point would be NaN
// or infinite).
TEST(GridBinder, InvalidFixedGridGivesNoSnapAndNoPicture) {
  for (const double step : {0.0, -0.5, nan, inf}) {
    SnapFixture f;
    // Only the last step is bad and the other stays at 0.5: one unusable axis is enough to refuse
    // both the snap and the picture.
    f.useFixedGrid(0, 0, 0.5, step);
    f.grid.SetActive(true);
    double xr = 0, yr = 0;
    EXPECT_FALSE(f.grid.GetBindedCoords(1, 1, xr, yr)) << step;
    f.scene->Repaint();
    EXPECT_EQ(f.painter->Count("DrawGrid"), 0) << step;
  }
}

TEST(GridBinder, AdaptiveGridTakesSmallerPainterStep) {
  SnapFixture f;
  f.painter->GridFits = true;
  f.painter->GridX0 = 0.25;
  f.painter->GridY0 = 0;
  f.painter->GridDX = 2;
  f.painter->GridDY = 0.5;
  f.grid.SetActive(true);
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  ASSERT_TRUE(f.grid.GetGridParams(x0, y0, dx, dy));
  EXPECT_EQ(f.painter->Calls.back().AsText(), "GetGridParams(50, 50)");
  EXPECT_EQ(x0, 0.25);
  // The painter offers 2 and 0.5, and the smaller step serves both axes. From origin 0.25, x = 1.3
  // is 2.1 steps away and goes to node 2, which is 1.25; from origin 0, y = 1.3 is 2.6 steps away
  // and goes to node 3, which is 1.5.
  EXPECT_EQ(dx, 0.5);
  EXPECT_EQ(dy, 0.5);
  double xr = 0, yr = 0;
  ASSERT_TRUE(f.grid.GetBindedCoords(1.3, 1.3, xr, yr));
  EXPECT_EQ(xr, 1.25);
  EXPECT_EQ(yr, 1.5);
}

TEST(GridBinder, AdaptiveGridWithoutPainterGridGivesNoSnapAndNoPicture) {
  for (const bool planPainter : {true, false}) {
    SnapFixture f;
    f.painter->GridFits = false;  // the painter finds no grid
    // The two passes cover both ways of having no grid: a painter that answers but finds none, and
    // one that does not answer as a plan painter at all.
    f.painter->AnswersRuvoltPainter = planPainter;
    f.grid.SetActive(true);
    double xr = 0, yr = 0;
    EXPECT_FALSE(f.grid.GetBindedCoords(1, 1, xr, yr));
    f.painter->ClearCalls();
    f.scene->Repaint();
    EXPECT_EQ(f.painter->Count("DrawGrid"), 0);
    // Once the painter gives a grid, the same binder snaps and the grid is drawn.
    f.painter->AnswersRuvoltPainter = true;
    f.painter->GridFits = true;
    EXPECT_TRUE(f.grid.GetBindedCoords(1, 1, xr, yr));
    f.scene->Repaint();
    EXPECT_EQ(f.painter->Count("DrawGrid"), 1);
  }
}

TEST(GridBinder, GridSceneDrawsOnlyWhileSnappingIsOn) {
  SnapFixture f;
  f.useFixedGrid(1, 2, 0.5, 0.25);
  f.scene->Repaint();
  EXPECT_EQ(f.painter->Count("DrawGrid"), 0);
  f.grid.SetActive(true);
  // Clearing the record here means that only the explicit repaint below is counted, whatever the
  // switch itself caused.
  f.painter->ClearCalls();
  f.scene->Repaint();
  ASSERT_EQ(f.painter->Count("DrawGrid"), 1);
  f.grid.SetActive(false);
  f.painter->ClearCalls();
  f.scene->Repaint();
  EXPECT_EQ(f.painter->Count("DrawGrid"), 0);
  double xr = 5, yr = 5;
  EXPECT_FALSE(f.grid.GetBindedCoords(1, 1, xr, yr));
  // A refused snap still writes its outputs: the 5s are replaced by zeros, so a caller must look
  // at the result before using the coordinates.
  EXPECT_EQ(xr, 0);
  EXPECT_EQ(yr, 0);
}

// The grid node lies 6 pixels away on both axes, a point load 3 pixels away: the load's point wins.
TEST(CursorBinder, NearerBinderWins) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 2, 2);
  f.grid.SetActive(true);
  f.modelBinder.SetActive(true);
  f.loads()->GetPointLoads()->AddNew(10.9, 0.9, 1000, 0, 0);
  f.cursor.SetCrossOn(true);
  // The fixture shows 10 pixels per model unit, with y = 0 at pixel row 500 and rows counted
  // downwards, so this pixel is the model point (10.6, 0.6).
  f.cursor.SetCursorPos(106, 494);
  double xr = 0, yr = 0;
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_EQ(xr, 10.9);
  EXPECT_EQ(yr, 0.9);
  f.cursor.GetTrueCoords(xr, yr);
  // The true point comes from a pixel conversion and is compared with a small tolerance. The
  // snapped point above is the load's own coordinates and has to match exactly.
  EXPECT_NEAR(xr, 10.6, 1e-12);
  EXPECT_NEAR(yr, 0.6, 1e-12);
  EXPECT_TRUE(f.cursor.GetCrossSceneData().GetCrossOn());
  // The repaint draws the cross at the snapped point and clears the moved flag, which is checked
  // at the end of this block.
  f.cursor.RepaintIfCrossMoved();
  EXPECT_EQ(f.painter->Count("DrawCross"), 1);
  for (const auto& call : f.painter->Calls)
    if (call.Name == "DrawCross") {
      EXPECT_EQ(call.AsText(), "DrawCross(10.9, 0.9)");
    }
  EXPECT_FALSE(f.cursor.GetCrossSceneData().GetCrossMoved());
  // Without the load the grid node is taken.
  f.modelBinder.SetActive(false);
  f.cursor.SetCursorPos(106, 494);
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_EQ(xr, 10);
  EXPECT_EQ(yr, 0);
}

TEST(CursorBinder, TieGoesToTheGrid) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 2, 2);
  f.grid.SetActive(true);
  f.dxf.SetActive(true);
  f.addUnderlay({{11, 1}});
  f.cursor.SetCursorPos(105, 495);  // the model point (10.5, 0.5): (10, 0) and (11, 1) at one distance
  double xr = 0, yr = 0;
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_EQ(xr, 10);
  EXPECT_EQ(yr, 0);
  // With the grid off the same pixel snaps to the underlay point. This shows that the point was a
  // real candidate above and lost only by the tie rule.
  f.grid.SetActive(false);
  f.cursor.SetCursorPos(105, 495);
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_EQ(xr, 11);
  EXPECT_EQ(yr, 1);
}

TEST(CursorBinder, SnapWindowFollowsBinderTolerance) {
  SnapFixture f;
  f.modelBinder.SetActive(true);
  f.loads()->GetPointLoads()->AddNew(11.1, 5, 1000, 0, 0);  // 11 pixels right of the mouse
  f.cursor.SetCrossOn(true);
  struct Case {
    int32_t tolerance;
    bool snaps;
  };
  // The load is 11 pixels away, so 10 is too small and 15 is enough, while 11 shows that the limit
  // itself still snaps. Without a snap the mouse's own point (10, 5) is returned and the cross is
  // off.
  for (const Case& c : {Case{10, false}, Case{15, true}, Case{11, true}}) {
    common::TScreenTolerancer::SetBinderTolerance(c.tolerance);
    f.cursor.SetCursorPos(100, 450);
    double xr = 0, yr = 0;
    f.cursor.GetGriddedCoords(xr, yr);
    EXPECT_EQ(xr, c.snaps ? 11.1 : 10.0) << c.tolerance;
    EXPECT_EQ(yr, 5.0) << c.tolerance;
    EXPECT_EQ(f.cursor.GetCrossSceneData().GetCrossOn(), c.snaps) << c.tolerance;
  }
}

TEST(CursorBinder, CrossFollowsBinderActivation) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.cursor.SetCrossOn(true);
  f.cursor.SetCursorPos(101, 499);
  // The grid has its steps but is not switched on. With no active binder the cross stays hidden,
  // although SetCrossOn asked for it, and the gridded point is the true one.
  EXPECT_FALSE(f.cursor.GetCrossSceneData().GetCrossOn());
  double xr = 0, yr = 0;
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_DOUBLE_EQ(xr, 10.1);
  // Switching one binder on shows the cross at once, before the mouse moves.
  f.dxf.SetActive(true);
  EXPECT_TRUE(f.cursor.GetCrossSceneData().GetCrossOn());
  f.dxf.SetActive(false);
  EXPECT_FALSE(f.cursor.GetCrossSceneData().GetCrossOn());
  // A null binder is refused with -1 and does not enter the list, so the count stays at the
  // fixture's three binders.
  EXPECT_EQ(f.cursor.Add(nullptr), -1);
  EXPECT_EQ(f.cursor.GetCount(), 3);
}

TEST(CursorBinder, CrossOffGivesTrueCoordinates) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  // With the cross off an active grid has no say in GetCoords, which then returns the true point
  // (10.1, 0.1) rather than the node (10, 0).
  f.cursor.SetCrossOn(false);
  f.cursor.SetCursorPos(101, 499);
  double xr = 0, yr = 0;
  f.cursor.GetCoords(xr, yr);
  EXPECT_NEAR(xr, 10.1, 1e-12);
  EXPECT_NEAR(yr, 0.1, 1e-12);
  EXPECT_FALSE(f.cursor.GetCrossSceneData().GetCrossOn());
  int32_t xe = 5, ye = 5;
  EXPECT_FALSE(f.cursor.GetCrossScreenCoords(xe, ye));
  EXPECT_EQ(xe, 0);
  EXPECT_EQ(ye, 0);
  f.cursor.SetCrossOn(true);
  f.cursor.SetCursorPos(101, 499);
  f.cursor.GetCoords(xr, yr);
  EXPECT_EQ(xr, 10);
  EXPECT_EQ(yr, 0);
  EXPECT_TRUE(f.cursor.GetCrossScreenCoords(xe, ye));
  // Node (10, 0) converts back to pixel (100, 500), not to the mouse position (101, 499): the
  // screen coordinates are those of the snapped point.
  EXPECT_EQ(xe, 100);
  EXPECT_EQ(ye, 500);
}

TEST(CursorBinder, MovesWithinOneSnapWindowDoNotRepaint) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  f.cursor.SetCrossOn(true);
  f.cursor.SetCursorPos(101, 499);
  f.cursor.RepaintIfCrossMoved();
  EXPECT_EQ(f.painter->Count("BeginPaint"), 1);
  // These pixels are the model points (10.2, 0.2), (9.8, -0.3) and (10.4, 0.4). All of them round
  // to node (10, 0), so the snapped point does not change and no new paint may begin.
  for (auto [x, y] : {std::pair{102, 498}, {98, 503}, {104, 496}}) {
    f.cursor.SetCursorPos(x, y);
    f.cursor.RepaintIfCrossMoved();
  }
  EXPECT_EQ(f.painter->Count("BeginPaint"), 1);
  f.cursor.SetCursorPos(109, 499);  // the next node
  f.cursor.RepaintIfCrossMoved();
  EXPECT_EQ(f.painter->Count("BeginPaint"), 2);
  EXPECT_EQ(f.painter->Count("DrawCross"), 2);
}

// A handler that does nothing: the controller alone moves the cursor and repaints the cross.
class TIdleHandler : public TEdtEventHandler {
 public:
  using TEdtEventHandler::TEdtEventHandler;
  void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
  void RightMouseDwn(int32_t, int32_t, int32_t) override {}
  void LeftMouseUp(int32_t, int32_t, int32_t) override {}
  void RightMouseUp(int32_t, int32_t, int32_t) override {}
  void MouseMoveTo(int32_t, int32_t, int32_t) override {}
  // Reports the key as not handled; the caller reads the answer from this argument.
  void Escape(bool& Processed) override { Processed = false; }
  void Delete() override {}
  void DoubleClick() override {}
  void Click() override {}
};

TEST(CursorBinder, ControllerRedrawsCrossWhenOnlySnappedPointMoved) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  f.cursor.SetCrossOn(true);
  TIdleHandler handler(&f.pack);
  TEventHandlerContainer container;
  container.EventHandler = &handler;
  const auto controller = Make<TEvHndlrController>(&container, &f.cursor, &f.sceneContainer);
  controller->MouseMoveTo(101, 499, 0);
  EXPECT_EQ(f.painter->Count("DrawCross"), 1);
  // The mouse is now at (10.3, 0.3), still nearest to node (10, 0), so the cross is not drawn
  // again. The next move, to (11.1, 1.1), reaches node (11, 1) and adds one drawing.
  controller->MouseMoveTo(103, 497, 0);
  EXPECT_EQ(f.painter->Count("DrawCross"), 1);
  controller->MouseMoveTo(111, 489, 0);
  ASSERT_EQ(f.painter->Count("DrawCross"), 2);
  EXPECT_FALSE(f.sceneContainer.NeedsRepaint);
  // Detached while the handler, the container and the cursor that it was given are still alive.
  controller->Detach();
}

TEST(CursorBinder, WithoutSceneNothingMoves) {
  SnapFixture f;
  f.useFixedGrid(0, 0, 1, 1);
  f.grid.SetActive(true);
  f.cursor.SetCursorPos(101, 499);
  f.sceneContainer.Scene.reset();
  // Without a scene a pixel cannot be converted to a model point, so this position is ignored and
  // the node (10, 0) from the earlier one remains.
  f.cursor.SetCursorPos(555, 55);
  double xr = 0, yr = 0;
  f.cursor.GetGriddedCoords(xr, yr);
  EXPECT_EQ(xr, 10);
  EXPECT_EQ(yr, 0);
  f.cursor.ConnectScene();
  // The fixture gets its scene back before it is destroyed.
  f.sceneContainer.Scene = f.scene;
}

// The Part's candidate order, written out here: boreholes, point loads, both ends of linear loads, plate
// points, jet-field outline vertices, area-load vertices.
std::vector<std::pair<double, double>> candidatesInOrder(const IPtr<core::IModel>& Model) {
  std::vector<std::pair<double, double>> out;
  auto add = [&](const IPtr<common::IKVPoint>& p) { out.emplace_back(p->GetX(), p->GetY()); };
  // The order of the blocks in this function matters as much as their content: the test below lets
  // the first of several equally near points win, so moving a block would change the expected
  // answers.
  const auto boreholes = Model->GetGeology()->GetBoreholes();
  for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
    const auto p = boreholes->GetItem(i)->GetPosition();
    out.emplace_back(p->GetX(), p->GetY());
  }
  const auto loads = Model->GetLoads();
  for (int32_t i = 0; i < loads->GetPointLoads()->GetCount(); ++i) add(loads->GetPointLoads()->GetItem(i)->GetPoint());
  for (int32_t i = 0; i < loads->GetLinearLoads()->GetCount(); ++i) {
    add(loads->GetLinearLoads()->GetItem(i)->GetLoadNode1()->GetPoint());
    add(loads->GetLinearLoads()->GetItem(i)->GetLoadNode2()->GetPoint());
  }
  for (int32_t i = 0; i < Model->GetPlates()->GetCount(); ++i) {
    const auto polygons = Model->GetPlates()->GetItem(i)->GetPolygons();
    for (int32_t k = 0; k < polygons->GetCount(); ++k)
      for (int32_t j = 0; j < polygons->GetItem(k)->GetPoints()->GetCount(); ++j)
        add(polygons->GetItem(k)->GetPoints()->GetItem(j));
  }
  // A jet field may have no outline, in which case it adds no candidates.
  for (int32_t i = 0; i < Model->GetJetFields()->GetCount(); ++i)
    if (const auto outline = Model->GetJetFields()->GetItem(i)->GetField())
      for (int32_t j = 0; j < outline->GetPoints()->GetCount(); ++j) add(outline->GetPoints()->GetItem(j));
  for (int32_t i = 0; i < loads->GetAreaLoads()->GetCount(); ++i) {
    const auto points = loads->GetAreaLoads()->GetItem(i)->GetPolygon()->GetPoints();
    for (int32_t j = 0; j < points->GetCount(); ++j) add(points->GetItem(j));
  }
  return out;
}

TEST(ModelDataBinder, RandomModelsMatchBruteForceNearest) {
  std::mt19937 rng(7);
  // Whole coordinates on a small 0 to 20 range make points coincide or lie equally far from a
  // query often.
  auto coord = [&] { return double(std::uniform_int_distribution<int>(0, 20)(rng)); };
  for (int m = 0; m < 30; ++m) {
    SnapFixture f;
    f.modelBinder.SetActive(true);
    const auto loads = f.loads();
    for (int i = 0; i < 3; ++i) {
      f.model->GetGeology()->GetBoreholes()->AddNew(coord(), coord());
      loads->GetPointLoads()->AddNew(coord(), coord(), 1, 0, 0);
      loads->GetLinearLoads()->AddNew(coord(), coord(), 1, 0, 0, coord(), coord(), 1, 0, 0);
    }
    const double x = coord(), y = coord();
    f.model->GetPlates()->AddNewCircle(x, y, 3, 6);
    const auto field = f.model->GetJetFields()->AddNewRegular();
    // Adding dy to x slants the outline: its corners are (x, y), (x + 4, y), (x + 8, y + 4) and (x
    // + 4, y + 4).
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}})
      field->GetField()->GetPoints()->AddNew(x + dy + dx, y + dy);
    const auto square = Make<common::TKVPolygon>();
    const double ax = coord(), ay = coord();
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}})
      square->GetPoints()->AddNew(ax + dx, ay + dy);
    loads->GetAreaLoads()->AddNew(square, nan, 1000);
    const auto candidates = candidatesInOrder(f.model);
    for (int q = 0; q < 50; ++q) {
      // Whole and half coordinates make exact ties common; the first candidate in order must win them.
      const double tx = std::uniform_int_distribution<int>(-4, 44)(rng) / 2.0;
      const double ty = std::uniform_int_distribution<int>(-4, 44)(rng) / 2.0;
      // The search starts at the first candidate and moves on only for a strictly smaller
      // distance, which leaves a tie with the earlier one.
      size_t best = 0;
      for (size_t i = 1; i < candidates.size(); ++i)
        if (std::hypot(candidates[i].first - tx, candidates[i].second - ty) <
            std::hypot(candidates[best].first - tx, candidates[best].second - ty))
          best = i;
      double xr = 0, yr = 0;
      ASSERT_TRUE(f.modelBinder.GetBindedCoords(tx, ty, xr, yr));
      ASSERT_EQ(xr, candidates[best].first) << "model " << m << " query (" << tx << ", " << ty << ")";
      ASSERT_EQ(yr, candidates[best].second) << "model " << m << " query (" << tx << ", " << ty << ")";
    }
  }
}

TEST(ModelDataBinder, LinearLoadOffersBothEndsJetFieldWithoutOutlineNone) {
  SnapFixture f;
  f.modelBinder.SetActive(true);
  f.model->GetJetFields()->AddNewIrregular();  // no piles, so no outline vertex
  double xr = 0, yr = 0;
  EXPECT_FALSE(f.modelBinder.GetBindedCoords(1, 1, xr, yr));
  f.loads()->GetLinearLoads()->AddNew(0, 0, 1, 0, 0, 10, 0, 1, 0, 0);
  // The load runs from (0, 0) to (10, 0). The query (1, 1) is nearer to the first end and (9, 1)
  // to the second, so the two checks together need both ends among the candidates.
  ASSERT_TRUE(f.modelBinder.GetBindedCoords(1, 1, xr, yr));
  EXPECT_EQ(xr, 0);
  ASSERT_TRUE(f.modelBinder.GetBindedCoords(9, 1, xr, yr));
  EXPECT_EQ(xr, 10);
  f.modelBinder.SetActive(false);
  EXPECT_FALSE(f.modelBinder.GetBindedCoords(9, 1, xr, yr));
  // Without a project there is nothing to search. Both binders are switched on, so the refusals
  // below come from the missing data and not from an inactive binder.
  f.projectContainer.SetProject(nullptr);
  f.modelBinder.SetActive(true);
  f.dxf.SetActive(true);
  EXPECT_FALSE(f.modelBinder.GetBindedCoords(9, 1, xr, yr));
  EXPECT_FALSE(f.dxf.GetBindedCoords(9, 1, xr, yr));
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// The editor module frees the binders before the cursor binder; a binder switched after its cursor binder is
// gone tells nobody.
TEST(CursorBinder, BindersAndCursorBinderDieInEitherOrder) {
  TSceneContainer container;
  // Declared outside the inner block so that it outlives the cursor binder; the other binder goes
  // first, which gives both orders in one test.
  TDXFBinder survivor(nullptr);
  {
    TCursorBinder cursor(&container);
    auto early = std::make_unique<TDXFBinder>(nullptr);
    cursor.Add(&survivor);
    cursor.Add(early.get());
    survivor.SetActive(true);
    EXPECT_TRUE(cursor.GetCrossSceneData().GetCrossOn());
    early.reset();  // freed before the cursor binder, as the editor module does
  }
  // The cursor binder is gone by now, so this switch must not call into it; the binder only
  // changes its own state.
  survivor.SetActive(false);
  EXPECT_FALSE(survivor.GetActive());
}

}  // namespace
}  // namespace editor
