// The selection list, the grab rectangle, the scanners and the two selection managers on the real project and
// model scene: highlight priority and change reporting, band direction, pile hits, group drags, the
// notifications the panels and the model tree see, and the manager stack.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "HandlerFixture.h"
#include "Unit_ObjectSelections.h"

namespace editor {
namespace {

using common::IPtr;
using namespace objsel;

// A point selection whose deletion raises once asked to.
class TRaisingSelection : public objsel::TPointSelection {
 public:
  // The id 7 needs no object behind it: the overrides below report it as existing and restore
  // nothing from a model. What remains to exercise is a deletion that throws from inside the
  // manager's loop over its selections.
  static std::unique_ptr<TRaisingSelection> Create(TInfroStructPack* Pack) {
    return constructed(new TRaisingSelection(7, otPntLoad, Pack, tssSelected));
  }
  bool RealObjectExists() override { return true; }
  void DeleteRealObject() override { throw std::runtime_error("refused"); }
  void Draw(const IPtr<IRuvoltPainter>&) override {}
  void RestoreDataFromRealObject() override {}

 private:
  using objsel::TPointSelection::TPointSelection;
};

// Renders the list in its own order as "type:id" plus S for selected or H for any other status, so
// one comparison checks membership, order and status together. A selected borehole with id 5 gives
// "1:5S". The type is printed as its number: in these tests 1 is a borehole, 2 a plate, 3 a point
// load and 4 an area load.
std::vector<std::string> statuses(TObjSelectList& List) {
  std::vector<std::string> result;
  for (int32_t i = 0; i < List.Count(); ++i) {
    const TObjectSelection* s = List.Item(i);
    result.push_back(std::to_string(s->GetObjectType()) + ":" + std::to_string(s->GetObjectID()) +
                     (s->GetSelectionStatus() == tssSelected ? "S" : "H"));
  }
  return result;
}

TEST(GrabRect, ValidOnlyPastTenPixelsOfDiagonalWhileStarted) {
  struct Case {
    int32_t x, y;
    bool valid;
  };
  // The length is measured along the diagonal and ten itself is too short. From (100, 100), a drag
  // to (107, 107) is about 9.9 pixels and fails, (108, 108) is about 11.3 and passes, (110, 100)
  // is exactly 10 and fails. The last two cases drag up and left, so the sign of the offset must
  // not matter.
  for (const Case& c : {Case{107, 107, false}, Case{108, 108, true}, Case{110, 100, false}, Case{111, 100, true},
                        Case{100, 89, true}, Case{93, 93, false}}) {
    TGrabRect rect;
    rect.Start(100, 100);
    rect.DragTo(c.x, c.y);
    EXPECT_EQ(rect.Valid(), c.valid) << c.x << ", " << c.y;
    // Skip must end the band even when its length was sufficient, so validity depends on the
    // started state as well as on the distance.
    rect.Skip();
    EXPECT_FALSE(rect.Valid());
  }
  TGrabRect idle;
  idle.DragTo(500, 500);
  EXPECT_FALSE(idle.Valid()) << "a drag without a start moves nothing";
  int32_t x1, y1, x2, y2;
  idle.GetRect(x1, y1, x2, y2);
  EXPECT_EQ(x2, 0);
}

TEST(GrabRect, LeftwardsBandCatchesOnlyWholeObjects) {
  struct Case {
    int32_t x1, y1, x2, y2;
    bool full;
  };
  // Only the x direction decides: the end must lie strictly left of the start. Equal x values (100
  // to 100) count as not leftwards, and dragging upwards from y 90 to 50 has no influence.
  for (const Case& c : {Case{200, 50, 120, 90, true}, Case{120, 50, 200, 90, false}, Case{100, 50, 100, 90, false},
                        Case{120, 90, 200, 50, false}}) {
    TGrabRect rect;
    rect.Start(c.x1, c.y1);
    rect.DragTo(c.x2, c.y2);
    EXPECT_EQ(rect.FullCatch(), c.full) << c.x1 << " -> " << c.x2;
  }
}

// The band (120, 50)-(200, 90) is the model rectangle x 12..20, y 41..45.
TEST(SelectionsMngr, BandDirectionDecidesOnPlatesCrossingItsEdge) {
  // The first plate spans x 10 to 15 and so straddles the band's left edge at 12, while its y
  // range of 42 to 44 lies within 41 to 45. Only that one edge separates the touching rule from
  // the whole-object rule.
  HandlerFixture f;
  const auto crossing = f.addPlate(HandlerFixture::square(10, 42, 15, 44));
  const auto inside = f.addPlate(HandlerFixture::square(14, 42, 16, 44));
  f.addPlate(HandlerFixture::square(30, 42, 35, 44));  // outside
  const std::string crossingS = "2:" + std::to_string(crossing->GetID()) + "S";
  const std::string insideS = "2:" + std::to_string(inside->GetID()) + "S";
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<std::string> expected;
  };
  // The cases share one manager on purpose. The second selects two plates and the third only one,
  // so each valid band has to replace the former selection rather than add to it.
  for (const Case& c : {Case{200, 50, 120, 90, {insideS}}, Case{120, 50, 200, 90, {crossingS, insideS}},
                        Case{200, 90, 120, 50, {insideS}}}) {
    f.mngr.GrabRect().Start(c.x1, c.y1);
    f.mngr.GrabRect().DragTo(c.x2, c.y2);
    f.mngr.SelectObjectsInGrabRect();
    EXPECT_EQ(statuses(f.list()), c.expected) << c.x1 << " -> " << c.x2;
    EXPECT_FALSE(f.mngr.GrabRect().GetStarted()) << "the band is skipped afterwards";
  }
  // A band that is not valid selects nothing and keeps the selection.
  f.mngr.GrabRect().Start(120, 50);
  // An offset of 5 by 5 pixels is a diagonal of about 7.1, below the limit, so the single plate
  // left by the last case above stays selected.
  f.mngr.GrabRect().DragTo(125, 55);
  f.mngr.SelectObjectsInGrabRect();
  EXPECT_EQ(f.list().Count(), 1);
}

TEST(SelectionsMngr, HighlightPriorityFollowsTheActiveScannersOrder) {
  HandlerFixture f;
  f.addPlate(HandlerFixture::square(25, 25, 35, 35));
  const auto borehole = f.addBorehole(30, 30);
  const auto area = f.addArea(HandlerFixture::square(26, 26, 29, 29));
  // At (30, 30) only the plate and the borehole compete, since the area load ends at 29. At (27.5,
  // 27.5) the plate and the area load overlap and the borehole is out of reach. In the default
  // order the plate loses both times.
  EXPECT_TRUE(f.mngr.TryHighLightSingleObject(f.px(30), f.py(30)));
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{"1:" + std::to_string(borehole->GetID()) + "H"});
  EXPECT_TRUE(f.mngr.TryHighLightSingleObject(f.px(27.5), f.py(27.5)));
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{"4:" + std::to_string(area->GetID()) + "H"});
  // With the plate first, the plate wins.
  f.mngr.SetActiveScanners({otPlate, otPlgnLoad, otBoreHole});
  // The order of the list passed to SetActiveScanners is also the order of precedence, so the same
  // point that gave the area load before now gives the plate.
  f.mngr.TryHighLightSingleObject(f.px(27.5), f.py(27.5));
  EXPECT_EQ(f.list().GetFirstHighLighting()->GetObjectType(), otPlate);
}

TEST(SelectionsMngr, MoveOverTheHighlightedObjectChangesNothing) {
  HandlerFixture f;
  f.addPlate(HandlerFixture::square(25, 25, 35, 35));
  ASSERT_TRUE(f.mngr.TryHighLightSingleObject(f.px(30), f.py(30)));
  EXPECT_TRUE(f.sceneContainer.NeedsRepaint);
  const TObjectSelection* first = f.list().GetFirstHighLighting();
  // One unit to the right is still the same plate. Nothing resets NeedsRepaint between the two
  // calls, so the call itself has to write false into it; a version that only ever raised the flag
  // would fail the next check.
  EXPECT_FALSE(f.mngr.TryHighLightSingleObject(f.px(31), f.py(30)));
  EXPECT_FALSE(f.sceneContainer.NeedsRepaint);
  EXPECT_EQ(f.list().GetFirstHighLighting(), first) << "no new selection replaced the highlight";
  // Onto empty space: one change, then none.
  EXPECT_TRUE(f.mngr.TryHighLightSingleObject(f.px(80), f.py(10)));
  EXPECT_TRUE(f.sceneContainer.NeedsRepaint);
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_FALSE(f.mngr.TryHighLightSingleObject(f.px(81), f.py(10)));
  EXPECT_FALSE(f.sceneContainer.NeedsRepaint);
}

TEST(SelectionsMngr, HighlightingASelectedObjectAddsNothing) {
  HandlerFixture f;
  const auto borehole = f.addBorehole(30, 30);
  // The object is selected through the manager first, so the hover that follows finds an element
  // for the same id and type already in the list.
  f.mngr.SelectObject(borehole->GetID(), otBoreHole);
  // Pointing at it reports a change (a highlight would be dropped) but adds no element.
  EXPECT_TRUE(f.mngr.TryHighLightSingleObject(f.px(30), f.py(30)));
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{"1:" + std::to_string(borehole->GetID()) + "S"});
  // The list itself frees a highlight of an object it already holds.
  f.list().AddSingleHighLighting(TBoreHoleSelection::Create(borehole->GetID(), &f.pack, tssHighLighted));
  EXPECT_EQ(f.list().Count(), 1);
  EXPECT_EQ(f.list().GetHighLightingsCount(), 0);
}

// Adds a jet field without piles and a pile manager working on it. The field is selected in the
// plan manager before the pile manager is connected and activated, so the shared selection info
// already names the field by then. The destructor body deactivates the pile manager while the base
// fixture's communicator and pack still exist; members and base are destroyed only after it.
struct PileFixture : HandlerFixture {
  IPtr<core::IJetFieldIrregular> field = model->GetJetFields()->AddNewIrregular();
  TIrregJetPilesSelMngr piles{&pack};
  PileFixture() {
    mngr.SelectObject(field->GetID(), otJetField);
    piles.SetCommunicator(&mngr.Communicator());
    piles.Activate();
  }
  ~PileFixture() { piles.DeActivate(); }
  int32_t pileAt(double X, double Y) { return field->GetPilePointList()->AddNew(X, Y)->GetID(); }
};

TEST(PilesSelMngr, PileExactlyOneRadiusAwayIsNotHit) {
  PileFixture f;
  ASSERT_EQ(f.piles.JetFieldID(), f.field->GetID());
  ASSERT_TRUE(std::isnan(f.field->GetMaxDiameter())) << "no jet soil, no diameter: R = 0.5";
  const int32_t id = f.pileAt(20, 20);
  // The hit test is strict. One model unit is 10 pixels here, so pixel 205 is 0.5 units from the
  // pile at x 20 and misses, while pixel 204 is 0.4 units away and hits.
  EXPECT_FALSE(f.piles.TryHighLightSingleObject(205, 300));  // (20.5, 20): exactly R away
  EXPECT_EQ(f.piles.ObjSelectList().Count(), 0);
  EXPECT_TRUE(f.piles.TryHighLightSingleObject(204, 300));
  EXPECT_TRUE(f.sceneContainer.NeedsRepaint);
  ASSERT_EQ(f.piles.ObjSelectList().Count(), 1);
  EXPECT_EQ(f.piles.ObjSelectList().Item(0)->GetObjectID(), id);
  // Again over the highlighted pile: nothing; off every pile: the highlight goes with a repaint.
  EXPECT_FALSE(f.piles.TryHighLightSingleObject(203, 300));
  EXPECT_FALSE(f.sceneContainer.NeedsRepaint);
  // Leaving the pile returns false although the highlight is dropped, unlike the plan manager,
  // which returns true for the same move. A caller of the pile manager has to look at
  // NeedsRepaint, not at the result, to learn that the picture changed.
  EXPECT_FALSE(f.piles.TryHighLightSingleObject(300, 300));
  EXPECT_TRUE(f.sceneContainer.NeedsRepaint);
  EXPECT_EQ(f.piles.ObjSelectList().Count(), 0);
}

// The pile's own radius plays no part. The pile at pixel (139, 115) is 19 from the centre and is
// taken even by the leftwards band, although its circle of 5 pixels reaches past the edge at 140.
// In y, 39.9 maps to 101, which is 14 from the centre and inside, while 40 maps to 100, which is
// exactly 15 and outside.
TEST(PilesSelMngr, BandTakesPilesByCentreAndHalfSizeInEitherDirection) {
  // Band (100, 100)-(140, 130): centre (120, 115), half-sizes 20 and 15, strict on both axes.
  for (const bool leftwards : {false, true}) {
    PileFixture f;
    const int32_t in1 = f.pileAt(12, 38.5);    // pixel (120, 115)
    const int32_t in2 = f.pileAt(13.9, 38.5);  // (139, 115)
    f.pileAt(14, 38.5);                        // (140, 115): 20 from the centre
    const int32_t in3 = f.pileAt(12, 39.9);    // (120, 101)
    f.pileAt(12, 40);                          // (120, 100): 15 from the centre
    if (leftwards) {
      f.piles.GrabRect().Start(140, 130);
      f.piles.GrabRect().DragTo(100, 100);
    } else {
      f.piles.GrabRect().Start(100, 100);
      f.piles.GrabRect().DragTo(140, 130);
    }
    f.piles.SelectObjectsInGrabRect();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < f.piles.ObjSelectList().Count(); ++i) ids.push_back(f.piles.ObjSelectList().Item(i)->GetObjectID());
    EXPECT_EQ(ids, (std::vector<int32_t>{in1, in2, in3})) << (leftwards ? "leftwards" : "rightwards");
    EXPECT_EQ(f.piles.ObjSelectList().GetSelectionsCount(), 3);
    EXPECT_FALSE(f.piles.GrabRect().GetStarted());
  }
}

TEST(PilesSelMngr, SelectionIsClearedWhenAnotherFieldBecomesTheSelectedOne) {
  PileFixture f;
  const int32_t pile = f.pileAt(20, 20);
  f.piles.SelectObject(pile);
  ASSERT_EQ(f.piles.ObjSelectList().Count(), 1);
  // The model tree picks the same field again: the piles stay.
  f.mngr.Communicator().Notify(ntRenewSelections);
  EXPECT_EQ(f.piles.ObjSelectList().Count(), 1);
  const auto other = f.model->GetJetFields()->AddNewIrregular();
  // Notify carries only the kind of event, so the info list has to hold the new field before it is
  // sent. Clearing first leaves the other field as the only one listed.
  f.mngr.Communicator().GetSelectionInfoList().Clear();
  f.mngr.Communicator().GetSelectionInfoList().Add(otJetField, other->GetID());
  f.mngr.Communicator().Notify(ntRenewSelections);
  EXPECT_EQ(f.piles.ObjSelectList().Count(), 0);
  EXPECT_EQ(f.piles.GetCurrentJetFieldID(), other->GetID());
}

// The two selected boreholes are dropped and the highlighted one changes from H to S. A second
// call then finds no highlight left: it returns false and removes that selection too.
TEST(ObjSelectList, SingleSelectionKeepsTheFormerHighlight) {
  HandlerFixture f;
  const auto a = f.addBorehole(10, 10), b = f.addBorehole(20, 10), c = f.addBorehole(30, 10);
  f.list().Add(TBoreHoleSelection::Create(a->GetID(), &f.pack, tssSelected));
  f.list().Add(TBoreHoleSelection::Create(b->GetID(), &f.pack, tssSelected));
  f.list().Add(TBoreHoleSelection::Create(c->GetID(), &f.pack, tssHighLighted));
  EXPECT_TRUE(f.list().TrySetSingleSelection());
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{"1:" + std::to_string(c->GetID()) + "S"});
  EXPECT_EQ(f.list().GetFirsrtSelection()->GetObjectID(), c->GetID());
  // Without a highlight the selection is only cleared.
  EXPECT_FALSE(f.list().TrySetSingleSelection());
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_EQ(f.list().GetFirsrtSelection(), nullptr);
}

// The highlighted borehole maps to pixel (400, 100), far from the cursor at (100, 400). Its mere
// presence blocks the grab, whatever lies under the cursor.
TEST(ObjSelectList, NoGrabWhileSomethingIsHighlightedEvenOnAMarker) {
  HandlerFixture f;
  const auto area = f.addArea(HandlerFixture::square(10, 10, 20, 20));
  const auto borehole = f.addBorehole(40, 40);
  f.list().Add(TPlgnLoadSelection::Create(area->GetID(), &f.pack, tssSelected));
  f.list().AddSingleHighLighting(TBoreHoleSelection::Create(borehole->GetID(), &f.pack, tssHighLighted));
  EXPECT_FALSE(f.list().TryGrabObject(100, 400)) << "the marker of (10, 10) lies under the cursor";
  EXPECT_FALSE(f.list().GetIsSelectionGrabbed());
  // Passing null adds no element and removes the current highlight, which is why the same grab
  // succeeds on the next line.
  f.list().AddSingleHighLighting(nullptr);
  EXPECT_TRUE(f.list().TryGrabObject(100, 400));
  EXPECT_TRUE(f.list().GetIsSelectionGrabbed());
}

TEST(ObjSelectList, DraggingOneOfThreeBoreholesMovesAllOnRelease) {
  HandlerFixture f;
  std::vector<IPtr<core::IBorehole>> holes = {f.addBorehole(10, 10), f.addBorehole(20, 10), f.addBorehole(30, 15)};
  for (const auto& h : holes) f.list().Add(TBoreHoleSelection::Create(h->GetID(), &f.pack, tssSelected));
  // Pixel (200, 400) is model point (20, 10), the second borehole. Grabbing one element is enough
  // to drag the whole selection.
  ASSERT_TRUE(f.list().TryGrabObject(200, 400));  // the second borehole
  f.cursor.SetCursorPos(220, 400);
  ASSERT_TRUE(f.list().TryDragTo(220, 400));
  // The 20 pixel drag is 2 model units. During it only the selections' own coordinates move, to
  // 12, 22 and 32; the boreholes keep theirs until Release writes them. The cast holds because the
  // list was filled with borehole selections alone.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<TBoreHoleSelection*>(f.list().Item(i))->GetX(), holes[size_t(i)]->GetPosition()->GetX() + 2);
  EXPECT_EQ(holes[0]->GetPosition()->GetX(), 10) << "the model waits for the release";
  f.list().Release();
  EXPECT_EQ(holes[0]->GetPosition()->GetX(), 12);
  EXPECT_EQ(holes[1]->GetPosition()->GetX(), 22);
  EXPECT_EQ(holes[2]->GetPosition()->GetX(), 32);
  EXPECT_EQ(holes[2]->GetPosition()->GetY(), 15);
  EXPECT_TRUE(f.list().GetIsSelectionGrabbed()) << "the grab stays recorded after the release";
  // A dropped drag reloads every selection from the model and forgets the grab.
  ASSERT_TRUE(f.list().TryGrabObject(220, 400));
  f.cursor.SetCursorPos(250, 380);
  f.list().TryDragTo(250, 380);
  // This drag went 3 units right and 2 up without a release, so the model still holds 12, 22 and
  // 32, and those are the values the selections must return to.
  f.list().SkipDragging();
  EXPECT_FALSE(f.list().GetIsSelectionGrabbed());
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<TBoreHoleSelection*>(f.list().Item(i))->GetX(), holes[size_t(i)]->GetPosition()->GetX());
  EXPECT_EQ(holes[1]->GetPosition()->GetX(), 22);
  // The grabbed element removed from the list takes the grab with it.
  ASSERT_TRUE(f.list().TryGrabObject(220, 400));
  f.list().DelObjGroup(tssSelected);
  EXPECT_FALSE(f.list().GetIsSelectionGrabbed());
  EXPECT_FALSE(f.list().TryDragTo(230, 400));
}

TEST(ObjSelectList, LaterContourAnswersAndTheEarlierDropsItsSpecialPoint) {
  HandlerFixture f;
  const auto a = f.addArea(HandlerFixture::square(10, 10, 20, 20));
  const auto b = f.addArea(HandlerFixture::square(15, 10, 25, 20));
  f.list().Add(TPlgnLoadSelection::Create(a->GetID(), &f.pack, tssSelected));
  f.list().Add(TPlgnLoadSelection::Create(b->GetID(), &f.pack, tssSelected));
  auto* first = static_cast<TPlgnLoadSelection*>(f.list().Item(0));
  auto* second = static_cast<TPlgnLoadSelection*>(f.list().Item(1));
  // Output of CheckSubSelectn, telling whether any special point changed, separately from the
  // answer it returns. It is true before the last call below, so that call must write false itself
  // when the marker stays the same.
  bool changed = false;
  // Only the earlier contour has the vertex (10, 10).
  EXPECT_EQ(f.list().CheckSubSelectn(100, 400, changed), tgsMarker);
  EXPECT_TRUE(changed);
  EXPECT_EQ(first->GetSpecPoint().Status, spsMarker);
  // (15, 10) is a vertex of the later contour and a side point of the earlier one: the later answers.
  EXPECT_EQ(f.list().CheckSubSelectn(150, 400, changed), tgsMarker);
  // The change covers both contours: the later one gains its vertex 0 and the earlier one loses
  // the marker it held, so two contours never show a special point at once here.
  EXPECT_TRUE(changed);
  EXPECT_EQ(second->GetSpecPoint().Status, spsMarker);
  EXPECT_EQ(second->GetSpecPoint().MarkerNum, 0);
  EXPECT_EQ(first->GetSpecPoint().Status, spsUnknown);
  EXPECT_EQ(f.list().CheckSubSelectn(150, 400, changed), tgsMarker);
  EXPECT_FALSE(changed);
}

TEST(SelectionsMngrStack, PopOfEmptyStackAndTopElement) {
  HandlerFixture f;
  TSelectionsMngrStack stack;
  stack.Pop();
  EXPECT_EQ(stack.TopElement(), nullptr);
  // The stack receives plain addresses of a local object and a fixture member. Both are destroyed
  // by their own scopes, so the stack must not own or delete what it holds.
  TIrregJetPilesSelMngr piles{&f.pack};
  stack.Push(&f.mngr);
  stack.Push(&piles);
  EXPECT_EQ(stack.TopElement(), &piles);
  stack.Pop();
  EXPECT_EQ(stack.TopElement(), &f.mngr);
  stack.Pop();
  // One pop more than there are elements: the count has to stay at 0 and not go negative.
  stack.Pop();
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(stack.TopElement(), nullptr);
}

TEST(ModelSelectionsMngr, NotificationsOfSelectClearAndScanners) {
  HandlerFixture f;
  TNotifLog log(&f.mngr.Communicator());
  const auto borehole = f.addBorehole(30, 30);
  const auto load = f.loads()->GetPointLoads()->AddNew(40, 40, 1000, 0, 0);
  const std::string b = "1:" + std::to_string(borehole->GetID());

  // The value 9 is dropped: both the communicator's set and the pool end up with the two known
  // kinds. The whole change is announced by a single notification.
  f.mngr.SetActiveScanners({otPlate, otBoreHole, TObjectType(9)});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"RefreshModelTreeEnabling"});
  EXPECT_EQ(f.mngr.Communicator().GetActiveObjectTypes(), (TObjectTypeSet{otPlate, otBoreHole}));
  EXPECT_EQ(f.mngr.ScanerPool().GetActiveScannersCount(), 2);

  f.mngr.SelectObject(borehole->GetID(), otBoreHole);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RefreshModelTreeSelections[" + b + "]", "GUIRefresh"}));
  // A kind that is not active selects nothing and leaves the selection as it was.
  f.mngr.SelectObject(load->GetID(), otPntLoad);
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{b + "S"});
  // Take empties the log. Whatever the refused selection sent is discarded here, so the next check
  // sees only what Clear sends.
  log.Take();

  f.mngr.Clear();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RefreshModelTreeSelections[]", "GUIRefresh"}));
  EXPECT_EQ(f.list().Count(), 0);

  // Activation re-initialises the communicator and shows the navigator panels bound to it.
  f.mngr.Activate();
  f.mngr.DeActivate();
  // The exact list also shows that neither call touched the panels twice, and the panels are bound
  // to this manager's own communicator.
  EXPECT_EQ(f.visio.Calls, (std::vector<std::string>{"ActivateSet(4)", "DeActivateSet(4)"}));
  EXPECT_EQ(f.visio.LastDataPublisher, &f.mngr.Communicator());
}

TEST(ModelSelectionsMngr, DeletionIsWrappedInTheTreeUpdateAlsoWhenItRaises) {
  HandlerFixture f;
  TNotifLog log(&f.mngr.Communicator());
  const auto borehole = f.addBorehole(30, 30);
  f.mngr.SelectObject(borehole->GetID(), otBoreHole);
  log.Take();
  f.mngr.DeleteSelectedObjects();
  // The tree update is closed before the selection refresh is sent, so the tree is no longer in
  // its update when it receives the empty selection.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"ModelTreeBeginUpdate", "ModelTreeEndUpdate",
                                                  "RefreshModelTreeSelections[]", "GUIRefresh"}));
  EXPECT_EQ(f.model->GetGeology()->GetBoreholes()->GetCount(), 0);
  EXPECT_EQ(f.list().Count(), 0);

  // Added straight to the list, past the manager, so no notification of a selection gets into the
  // log before the deletion.
  f.list().Add(TRaisingSelection::Create(&f.pack));
  EXPECT_THROW(f.mngr.DeleteSelectedObjects(), std::runtime_error);
  // The exception reaches the caller, yet the tree update is still closed; without that the tree
  // would stay in its update state. The selection refresh and GUIRefresh are skipped because the
  // deletion did not finish.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"ModelTreeBeginUpdate", "ModelTreeEndUpdate"}));
  EXPECT_EQ(f.list().Count(), 1) << "the selection whose object refused stays";
}

TEST(ModelSelectionsMngr, DataRefreshAndRenewedSelectionsFromTheCommunicator) {
  HandlerFixture f;
  const auto borehole = f.addBorehole(30, 30);
  const auto load = f.loads()->GetPointLoads()->AddNew(40, 40, 1000, 0, 0);
  TObjDataCommunicator& c = f.mngr.Communicator();

  // A panel wrote the single selected object: the selection re-reads it and the plan repaints.
  f.mngr.SelectObject(borehole->GetID(), otBoreHole);
  // Writes the model only. The selection keeps its own copy of the position, still 30, until the
  // notification makes it read again.
  borehole->GetPosition()->SetX(33);
  f.painter->ClearCalls();
  c.Notify(ntSelectDataRefresh);
  EXPECT_EQ(static_cast<TBoreHoleSelection*>(f.list().Item(0))->GetX(), 33);
  EXPECT_EQ(f.repaints(), 1);
  // Without a single object the selection is cleared.
  c.GetSelectionInfoList().Clear();
  c.Notify(ntSelectDataRefresh);
  EXPECT_EQ(f.list().Count(), 0);

  // The model tree picked objects: each listed object of an active kind is selected, in list order.
  c.GetSelectionInfoList().Add(otPntLoad, load->GetID());
  c.GetSelectionInfoList().Add(otBoreHole, borehole->GetID());
  // No plate was added to this model, so id 99 matches nothing and the entry yields no selection,
  // while the other two are still taken.
  c.GetSelectionInfoList().Add(otPlate, 99);
  c.Notify(ntRenewSelections);
  EXPECT_EQ(statuses(f.list()), (std::vector<std::string>{"3:" + std::to_string(load->GetID()) + "S",
                                                          "1:" + std::to_string(borehole->GetID()) + "S"}));
  f.mngr.SetActiveScanners({otBoreHole});
  // The same notification now keeps only the borehole: the point load was selected a moment ago,
  // but its kind is no longer active.
  c.Notify(ntRenewSelections);
  EXPECT_EQ(statuses(f.list()), std::vector<std::string>{"1:" + std::to_string(borehole->GetID()) + "S"});
}

}  // namespace
}  // namespace editor
