// The editor core: its state stack and the switching between states, the selection-manager stack that the
// selecting states keep, random sequences of its operations, and one editing run through the pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "EditorCoreFixture.h"
#include "Unit_CreatorEventHandlers.h"
#include "Unit_KorvaneApplication.h"

namespace editor {
namespace {

using common::IPtr;
using common::Make;
using States = std::vector<TMdlEditorStateType>;

// The states expected to keep one entry each on the selection-manager stack.
// InvariantsOverRandomOperations adds them up to get the depth it demands, so this list has to
// change together with any state that starts or stops pushing a manager.
bool ownsSelection(TMdlEditorStateType Type) {
  switch (Type) {
    case esBoreHoles:
    case esPlate:
    case esNavigator:
    case esPntLoads:
    case esPlgnLoads:
    case esLineLoads:
    case esJetFields:
    case esIrregJetFieldPileEdit: return true;
    default: return false;
  }
}

TEST(EditorCore, InitializeStartsTheNavigatorWithTheModelManagerOnTheManagerStack) {
  EditorCoreFixture f;
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(f.current(), f.editor->GetState(esNavigator)->GetEventHandler());
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().TopElement(), &f.mngr());
  EXPECT_EQ(f.visio.Calls.back(), "SetEditorButtonState(6, 1)");
  // The overlay scene and then the selection scene hang under the main scene.
  const int32_t n = f.scene->GetChildrenCount();
  // Fatal on failure, because the two lookups below would otherwise use a negative index.
  ASSERT_GE(n, 2);
  EXPECT_TRUE(common::SameObject(f.scene->GetChild(n - 2), f.editor->GetEditorScene()));
  EXPECT_TRUE(common::SameObject(f.scene->GetChild(n - 1), f.editor->GetObjSelectnScene()));
}

TEST(EditorCore, ReactivatingTheTopStateKeepsTheManagerStackDepth) {
  EditorCoreFixture f;
  const auto hole = f.model->GetGeology()->GetBoreholes()->AddNew(30, 30);
  f.mngr().SelectObject(hole->GetID(), otBoreHole);
  // The navigator is already on top after the fixture's Initialize. If each activation pushed its
  // manager again, the depth would be 4 here instead of 1.
  for (int32_t i = 0; i < 3; ++i) f.editor->ActivateState(esNavigator);
  EXPECT_EQ(f.list().Count(), 0) << "the selection is cleared";
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
  f.editor->CreateAndStartEditObject(otPlate, ostNone);
  f.editor->DeActivateCurrentState();  // the navigator alone: nothing below to start
  f.editor->ActivateState(esNavigator);
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
  // A pushed state started again after the state above it left does not push again either.
  f.editor->ActivateState(esPlate);
  // Translating adds no manager of its own. When it leaves, the plate state below is started
  // again, and its manager is already on the stack, so the depth has to stay 1.
  f.editor->ActivateChildState(esObjectsTranslate);
  f.editor->DeActivateCurrentState();
  EXPECT_EQ(f.states(), States{esPlate});
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
}

TEST(EditorCore, ChildStatesOverTheNavigator) {
  EditorCoreFixture f;
  f.editor->ActivateChildState(esObjectsTranslate);
  ASSERT_EQ(f.states(), (States{esNavigator, esObjectsTranslate}));
  // The transforms exclude one another: rotating takes the place of translating instead of being
  // stacked above it.
  f.editor->ActivateChildState(esObjectsRotate);
  EXPECT_EQ(f.states(), (States{esNavigator, esObjectsRotate}));
  EXPECT_EQ(f.current(), f.editor->GetState(esObjectsRotate)->GetEventHandler());

  f.editor->ActivateChildState(esObjectsTranslate);
  const auto hole = f.model->GetGeology()->GetBoreholes()->AddNew(30, 30);
  f.mngr().SelectObject(hole->GetID(), otBoreHole);
  // Dragging needs something grabbed, so the selected borehole is picked up at its own position
  // first. Unlike a second transform, dragging is stacked above the translate state, and both
  // handlers work on the same selection manager.
  ASSERT_TRUE(f.mngr().TryGrabObject(f.px(30), f.py(30)));
  f.editor->ActivateChildState(esDragging);
  EXPECT_EQ(f.states(), (States{esNavigator, esObjectsTranslate, esDragging}));
  EXPECT_EQ(f.handlerOf<TObjectDraggingEventHandler>(esDragging)->GetSelectionsMngr(), &f.mngr());
  EXPECT_EQ(f.handlerOf<TTranslateEventHandler>(esObjectsTranslate)->GetSelectionsMngr(), &f.mngr());
}

TEST(EditorCore, EndingTheBoxLeavesTheNavigatorCurrentWithoutStartingItAgain) {
  EditorCoreFixture f;
  // The rectangle is started and stretched directly on the manager, so the box state finds one in
  // progress without any mouse event going through the pipe.
  f.mngr().GrabRect().Start(100, 100);
  f.mngr().GrabRect().DragTo(200, 160);
  f.editor->ActivateChildState(esBoxDragging);
  ASSERT_EQ(f.states(), (States{esNavigator, esBoxDragging}));
  f.visio.Calls.clear();
  f.editor->DeActivateState(esBoxDragging);
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(f.current(), f.editor->GetState(esNavigator)->GetEventHandler());
  // The exact comparison is the point: starting the navigator again would add its own button call,
  // the "SetEditorButtonState(6, 1)" seen after Initialize.
  EXPECT_EQ(f.visio.Calls, std::vector<std::string>{"SetEditorButtonState(10, 0)"});
}

TEST(EditorCore, TheLastStateLeavingBringsTheNavigatorAndAnAbsentStateChangesNothing) {
  EditorCoreFixture f;
  // ActivateState replaces what is on the stack, so the navigator is gone here, whereas
  // ActivateChildState would have kept it underneath.
  f.editor->ActivateState(esMeasureLine);
  ASSERT_EQ(f.states(), States{esMeasureLine});
  f.visio.Calls.clear();
  f.editor->DeActivateState(esObjectsScale);
  EXPECT_EQ(f.states(), States{esMeasureLine});
  EXPECT_TRUE(f.visio.Calls.empty());
  f.editor->DeActivateState(esMeasureLine);
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(f.current(), f.editor->GetState(esNavigator)->GetEventHandler());
}

TEST(EditorCore, RefusedActivations) {
  EditorCoreFixture f;
  f.editor->ActivateState(esResDiagramsPnt);
  EXPECT_EQ(f.states(), States{esNavigator}) << "outside results mode";
  f.results.Active = true;
  f.editor->ActivateState(esResDiagramsPnt);
  EXPECT_EQ(f.states(), States{esResDiagramsPnt});
  f.editor->ActivateState(esUnknown);
  EXPECT_EQ(f.states(), States{esResDiagramsPnt});

  f.editor->ActivateState(esNavigator);
  const auto fields = f.model->GetJetFields();
  const auto regular = fields->AddNewRegular();
  const auto irregular = fields->AddNewIrregular();
  // SelectObject leaves just the given object selected, so the second field has to go in through
  // the scanner pool to make two. Pile editing starts only when the selection is one irregular
  // field.
  f.mngr().SelectObject(irregular->GetID(), otJetField);
  f.mngr().ScanerPool().AddObjectSelection(regular->GetID(), otJetField);
  f.mngr().TryRunVisioGuiForSelection();
  f.editor->ActivateChildState(esIrregJetFieldPileEdit);
  EXPECT_EQ(f.states(), States{esNavigator}) << "two objects selected";
  f.mngr().SelectObject(regular->GetID(), otJetField);
  f.editor->ActivateChildState(esIrregJetFieldPileEdit);
  EXPECT_EQ(f.states(), States{esNavigator}) << "a regular field";
  f.mngr().SelectObject(irregular->GetID(), otJetField);
  f.editor->ActivateChildState(esIrregJetFieldPileEdit);
  EXPECT_EQ(f.states(), (States{esNavigator, esIrregJetFieldPileEdit}));
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 2);
  f.editor->ActivateChildState(esIrregJetFieldPileEdit);
  EXPECT_EQ(f.states(), (States{esNavigator, esIrregJetFieldPileEdit})) << "not pushed a second time";
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 2);
  // The transforms cannot run over pile editing: one started ends it, and pile editing started ends the
  // transform.
  for (const TMdlEditorStateType transform : {esObjectsScale, esObjectsRotate, esObjectsTranslate}) {
    // Each pass begins with pile editing on top, left there by the code above or by the pass
    // before. Swapping it for a transform removes its manager, depth 2 to 1, and swapping back
    // adds it again, 1 to 2.
    f.editor->ActivateChildState(transform);
    EXPECT_EQ(f.states(), (States{esNavigator, transform}));
    EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
    f.editor->ActivateChildState(esIrregJetFieldPileEdit);
    EXPECT_EQ(f.states(), (States{esNavigator, esIrregJetFieldPileEdit}));
    EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 2);
  }
}

TEST(EditorCore, CreateAndStartEditObjectMakesOnlyIrregularJetFields) {
  EditorCoreFixture f;
  // Starting from the plate state makes the return to the navigator visible even for a kind that
  // creates nothing: the state and the selection are reset either way.
  f.editor->ActivateState(esPlate);
  const auto hole = f.model->GetGeology()->GetBoreholes()->AddNew(30, 30);
  f.mngr().SelectObject(hole->GetID(), otBoreHole);
  f.editor->CreateAndStartEditObject(otPlate, ostNone);
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(f.list().Count(), 0);
  EXPECT_EQ(f.model->GetPlates()->GetCount(), 0);
  EXPECT_EQ(f.model->GetJetFields()->GetCount(), 0);

  f.editor->CreateAndStartEditObject(otJetField, ostJetFieldIrregular);
  const auto fields = f.model->GetJetFields();
  ASSERT_EQ(fields->GetCount(), 1);
  EXPECT_TRUE(Supports<core::IJetFieldIrregular>(fields->GetItem(0)));
  EXPECT_EQ(f.selected(), std::make_pair(otJetField, fields->GetItem(0)->GetID()));
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);

  // The project is taken out only for the one call and put back at once; the count is then read
  // through the collection pointer obtained earlier.
  f.projectContainer.SetProject(nullptr);
  f.editor->CreateAndStartEditObject(otJetField, ostJetFieldIrregular);
  f.projectContainer.SetProject(f.project);
  EXPECT_EQ(fields->GetCount(), 1) << "nothing without a project";
}

// Raises when the plate panel is asked for.
class TRaisingVisioSupplier : public TRecordingVisioSupplier {
 public:
  // The base call comes first so that the request is recorded even when it raises. Other panels
  // work as usual, which lets the navigator start before and after the failure.
  void ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) override {
    TRecordingVisioSupplier::ActivateSet(VisioSet, DataPublisher);
    if (VisioSet == vsPlate) throw std::runtime_error("no panel");
  }
};

TEST(EditorCore, ARaisingStateStillRepaintsAndItsHandlerIsCurrent) {
  // Declared before the fixture, so it is destroyed after it: the editor holds a pointer to the
  // supplier through the pack until the fixture is gone.
  TRaisingVisioSupplier visio;
  EditorCoreFixture f(&visio);
  const int32_t before = f.repaints();
  EXPECT_NO_THROW(f.editor->ActivateState(esPlate));
  EXPECT_GT(f.repaints(), before);
  EXPECT_EQ(f.states(), States{esPlate});
  EXPECT_EQ(f.current(), f.editor->GetState(esPlate)->GetEventHandler());
  // The failed state stays on the stack as a full member, with its manager pushed. Leaving it for
  // the navigator must then remove exactly that one, so the depth is 1 again and neither 0 nor 2.
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
  EXPECT_NO_THROW(f.editor->ActivateState(esNavigator));
  EXPECT_EQ(f.editor->GetSelectionsMngrStack().Count(), 1);
}

TEST(EditorCore, StatePanelsSoilsQuitAndModules) {
  EditorCoreFixture f;
  f.editor->ActivateState(esPlgnLoads);
  EXPECT_EQ(f.visio.LastDataPublisher, f.editor->GetState(esPlgnLoads)->GetCommunicator());
  f.editor->ActivateState(esSoils);
  EXPECT_EQ(f.visio.Calls.back(), "SetEditorButtonState(2, 1)");
  EXPECT_NE(std::find(f.visio.Calls.begin(), f.visio.Calls.end(), "DeActivateSet(3)"), f.visio.Calls.end());
  // The quit request travels through the state's own communicator, the way a panel would send it,
  // and ends the state; with nothing left below, the navigator takes over.
  f.editor->GetState(esSoils)->GetCommunicator()->Notify(ntQuit);
  EXPECT_EQ(f.states(), States{esNavigator});
  f.editor->ActivateState(esSoilSection);
  // Activating the section a second time must not open the module again: the log holds one
  // activation, and one deactivation for leaving.
  f.editor->ActivateState(esSoilSection);
  f.editor->ActivateState(esNavigator);
  EXPECT_EQ(f.application->Calls, (std::vector<std::string>{"ActivateModule(2)", "DeActivateModule(2)"}));
  // A plate state made visible the kind it edits.
  f.scene->GetSettings()->SetObjectVisible(scenes::moPlate, false);
  f.editor->ActivateState(esPlate);
  EXPECT_TRUE(f.scene->GetSettings()->GetObjectVisible(scenes::moPlate));
}

TEST(StateStack, The21stPushGrowsTheArrayTo30) {
  EditorCoreFixture f;
  TStateStack stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Count(), 0);
  // The same state goes in twenty times, so the bare stack accepts duplicates. Keeping types
  // unique is the editor's work, checked in the random test.
  for (int32_t i = 0; i < 20; ++i) stack.Push(f.editor->GetState(esEmpty));
  EXPECT_EQ(stack.Capacity(), 20);
  stack.Push(f.editor->GetState(esMeasureArea));
  EXPECT_EQ(stack.Capacity(), 30);
  EXPECT_EQ(stack.Count(), 21);
  EXPECT_EQ(stack.GetStateType(20), esMeasureArea);
  // Valid indexes run from 0 to 20 here; asking at Count() gives esUnknown instead of reading past
  // the entries.
  EXPECT_EQ(stack.GetStateType(21), esUnknown);
  EXPECT_TRUE(stack.ContainsState(esMeasureArea));
  EXPECT_FALSE(stack.ContainsState(esPlate));
}

// Random sequences of the nine operations and of the ribbon toggles keep the core's invariants: the stack is
// never empty, the controller's container holds the top state's handler, and the manager stack is as deep as
// the selecting states on the state stack.
TEST(EditorCore, InvariantsOverRandomOperations) {
  const States ribbon = {esSoils,      esBoreHoles,  esPlate,       esSoilSectionCreator, esResDiagramsPnt,
                         esPntLoads,   esPlgnLoads,  esLineLoads,   esJetFields,          esMeasureLine,
                         esMeasurePolyLine, esMeasureArea, esNavigator};
  const States children = {esObjectsTranslate, esObjectsScale, esObjectsRotate, esDragging, esBoxDragging,
                           esIrregJetFieldPileEdit};
  EditorCoreFixture f;
  const auto hole = f.model->GetGeology()->GetBoreholes()->AddNew(30, 30);
  const auto field = f.model->GetJetFields()->AddNewIrregular();
  field->GetPilePointList()->AddNew(40, 30);
  // The fixed seed repeats the same sequence from run to run, so the step and operation printed by
  // a failure can be reached again.
  std::mt19937 random(20240611);
  const auto pick = [&](const States& From) { return From[random() % From.size()]; };
  for (int32_t step = 0; step < 3000; ++step) {
    const uint32_t op = random() % 12;
    switch (op) {
      case 0: f.editor->ActivateState(pick(ribbon)); break;
      case 1: {  // a ribbon toggle
        const TMdlEditorStateType s = pick(ribbon);
        // Pressing the button of the active state switches it off; any other button switches to
        // its state.
        if (f.editor->GetActiveState() == s)
          f.editor->DeActivateState(s);
        else
          f.editor->ActivateState(s);
        break;
      }
      case 2: f.editor->ActivateChildState(pick(children)); break;
      // Any state type may be drawn, on the stack or not, so removing an absent state is covered
      // as well.
      case 3: f.editor->DeActivateState(TMdlEditorStateType(random() % MdlEditorStateTypeCount)); break;
      case 4:
        if (f.editor->GetStatesStack().Count() > 1) f.editor->DeActivateCurrentState();
        break;
      case 5: f.editor->Initialize(); break;
      case 6: f.editor->FixEditedData(); break;
      case 7: f.editor->CorrectSelections(); break;
      case 8: f.editor->CreateAndStartEditObject(random() % 2 ? otJetField : otPlate, ostJetFieldIrregular); break;
      case 9: f.results.Active = !f.results.Active; break;
      // The ID and the kind are drawn separately, so a borehole's ID may be paired with otJetField
      // and the other way round. The invariants must hold for such mismatched selections too.
      case 10: f.mngr().SelectObject(random() % 2 ? hole->GetID() : field->GetID(), random() % 2 ? otBoreHole : otJetField); break;
      default: {  // a click and an Esc through the pipe
        f.click(double(random() % 60), double(random() % 40));
        f.escape();
        break;
      }
    }
    const TStateStack& stack = f.editor->GetStatesStack();
    ASSERT_GE(stack.Count(), 1) << "step " << step << " op " << op;
    ASSERT_EQ(f.current(), stack.TopState()->GetEventHandler()) << "step " << step << " op " << op;
    int32_t owners = 0;
    // Each selecting state adds 1: navigator with pile editing gives 2, navigator with rotation
    // gives 1.
    for (int32_t i = 0; i < stack.Count(); ++i) owners += ownsSelection(stack.GetStateType(i));
    ASSERT_EQ(f.editor->GetSelectionsMngrStack().Count(), owners) << "step " << step << " op " << op;
    for (int32_t i = 0; i < stack.Count(); ++i)
      for (int32_t j = i + 1; j < stack.Count(); ++j) ASSERT_NE(stack.GetStateType(i), stack.GetStateType(j));
  }
}

// One editing run as the user makes it: draw a plate, select it, drag a vertex, translate it by typed values,
// delete it.
TEST(EditorCore, ScriptedEditingRun) {
  EditorCoreFixture f;
  using Points = std::vector<std::pair<double, double>>;
  const auto plates = f.model->GetPlates();
  // Reads the model afresh on each call, so it shows every edit. It needs a plate to exist, which
  // the count assertion ensures before the first use.
  const auto outline = [&] { return HandlerFixture::pointsOf(plates->GetItem(0)->GetPolygons()->GetItem(0)); };
  f.editor->ActivateState(esPlate);
  for (auto [x, y] : Points{{20, 10}, {30, 10}, {30, 20}, {20, 20}}) f.click(x, y);
  // The right click closes the outline without adding its own point: (25, 25) is not among the
  // four vertices.
  f.rightClick(25, 25);
  ASSERT_EQ(plates->GetCount(), 1);
  EXPECT_EQ(outline(), (Points{{20, 10}, {30, 10}, {30, 20}, {20, 20}}));

  f.editor->ActivateState(esNavigator);
  f.click(25, 15);
  ASSERT_EQ(f.selected(), std::make_pair(otPlate, plates->GetItem(0)->GetID()));

  // Drag the vertex (30, 20) to (32, 23).
  f.moveTo(30, 20);
  // Pressing on a vertex of the selected plate starts dragging. The vertex ends where the last
  // move put it, and the intermediate (31, 22) leaves no trace.
  f.pipe->LeftMouseDwn(f.px(30), f.py(20), 0);
  ASSERT_EQ(f.editor->GetActiveState(), esDragging);
  f.moveTo(31, 22);
  f.moveTo(32, 23);
  f.pipe->LeftMouseUp(f.px(32), f.py(23), 0);
  EXPECT_EQ(f.states(), States{esNavigator});
  EXPECT_EQ(outline(), (Points{{20, 10}, {30, 10}, {32, 23}, {20, 20}}));

  f.editor->ActivateChildState(esObjectsTranslate);
  auto* communicator = static_cast<TPntDataCommunicator*>(f.editor->GetState(esObjectsTranslate)->GetCommunicator());
  // The point has to be set before Notify, because the translation is applied during that call.
  // With (2, -3) the dragged vertex goes from (32, 23) to (34, 20).
  communicator->SetPoint(TdPoint::Make(2, -3));
  communicator->Notify(ntGetDataFromGUI);
  EXPECT_EQ(outline(), (Points{{22, 7}, {32, 7}, {34, 20}, {22, 17}}));
  f.editor->DeActivateState(esObjectsTranslate);
  EXPECT_EQ(f.states(), States{esNavigator});

  // The plate is still selected after the drag and the translation, so Delete needs no new click.
  f.pipe->Delete();
  EXPECT_EQ(plates->GetCount(), 0);
  EXPECT_EQ(f.list().Count(), 0);
}

// One click and Delete took a whole imported drawing away without a word. The editor now asks, naming the
// drawing and what it holds; No keeps it, Yes deletes it.
TEST(EditorCore, DeletingTheUnderlayAsksFirst) {
  EditorCoreFixture f;
  const auto group = f.addUnderlay({{0, 0}, {10, 5}, {4, 1}});
  common::Supports<common::IModelObject>(group)->SetName("план_участка");
  const auto underlays = f.project->GetAuxData()->GetGeometryCollection();
  f.mngr().SelectObject(group->GetID(), otSubstrate);
  ASSERT_EQ(f.list().Count(), 1);

  f.application->Calls.clear();
  // The answer is prepared beforehand because Delete asks and acts on the reply within one call.
  f.application->DialogAnswer = app::mrNo;
  f.pipe->Delete();
  ASSERT_EQ(f.application->Calls.size(), 1u);
  EXPECT_EQ(f.application->Calls[0],
            "ShowDialog Удалить подложку «план_участка»?\nОбъектов чертежа в ней: 3.\nУдаление нельзя отменить.");
  EXPECT_EQ(underlays->GetCount(), 1);

  // Selected again so that the second Delete has its object whatever the refused one left
  // selected.
  f.mngr().SelectObject(group->GetID(), otSubstrate);
  f.application->DialogAnswer = app::mrYes;
  f.pipe->Delete();
  EXPECT_EQ(underlays->GetCount(), 0);
  EXPECT_EQ(f.list().Count(), 0);
}

}  // namespace
}  // namespace editor
