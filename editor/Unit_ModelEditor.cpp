/*
 * Keeps one object per editor state type and a stack of the running ones, whose top state receives
 * the input through the shared event handler container. A root activation empties the stack before
 * pushing the new state, while a child activation removes states the new one is not compatible
 * with and is pushed on the rest. Callers push a state before StartState and pop it before
 * StopState, because the start checks that its state is still on top. Exceptions from starting and
 * stopping are swallowed, so one failing state does not break off a switch halfway.
 */
#include "Unit_ModelEditor.h"

#include "Unit_JetFieldDefaults.h"
#include "Unit_TryFinally.h"

namespace editor {

using common::Make;

namespace {

// Runs Body and drops whatever it throws. Changes made before the throw stay, so callers put the
// stack in order outside Body or as its first step.
template <class F>
void swallowed(F&& Body) {
  try {
    Body();
  } catch (...) {
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TModelObjectCreator

int32_t TModelObjectCreator::CreateNewObject(TObjectType ObjectType, TObjectSubType ObjectSubType) {
  // -1 is the failure value that CreateAndStartEditObject tests before it selects anything.
  if (ObjectType != otJetField || ObjectSubType != ostJetFieldIrregular) return -1;
  const auto model =
      FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetModel() : nullptr;
  if (!model) return -1;
  const auto field = model->GetJetFields()->AddNewIrregular();
  // The defaults go in before the ID is returned, so the caller selects a field that already has
  // its level, diameters and moduli.
  ApplyJetFieldDefaults(model, field);
  return field->GetID();
}

// ---------------------------------------------------------------------------------------------------------
// Construction and destruction

TModelEditor::TModelEditor(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {
  // The managers and the drawn-objects list come first because the scenes and states below receive
  // raw pointers to them.
  FSelectionsMngr = std::make_unique<TModelSelectionsMngr>(InfroStructPack);
  FSelectionsMngrStack = std::make_unique<TSelectionsMngrStack>();
  FEventHandlerContainer = std::make_unique<TEventHandlerContainer>();
  FDrawnObjectsList = std::make_unique<TDrawnObjectsList>();
  if (InfroStructPack) InfroStructPack->DrawnObjectsList = FDrawnObjectsList.get();
  FEditorScene = Make<TMdEditorScene>(FDrawnObjectsList.get());
  FObjSelectnScene = Make<TMdEditorSeltnScene>(&FSelectionsMngr->ObjSelectList());

  // These raw pointers are shared by many states and stay owned by the editor, so the destructor
  // must free the states before the managers.
  TModelSelectionsMngr* M = FSelectionsMngr.get();
  TSelectionsMngrStack* S = FSelectionsMngrStack.get();
  FStates[esEmpty] = std::make_unique<TEmptyState>(InfroStructPack);
  FStates[esSoils] = std::make_unique<TSoilsEditState>(InfroStructPack);
  FStates[esBoreHoles] = std::make_unique<TBoreHolesStateNew>(InfroStructPack, M, S);
  FStates[esSoilSection] = std::make_unique<TSectionViewerState>(InfroStructPack);
  FStates[esPlate] = std::make_unique<TPlatesStateNew>(InfroStructPack, M, S);
  FStates[esNavigator] = std::make_unique<TObjNavigatorStateNew>(InfroStructPack, M, S);
  FStates[esSoilSectionCreator] = std::make_unique<TSoilSectionCreateState>(InfroStructPack);
  FStates[esResDiagramsPnt] = std::make_unique<TResDiagramsPntState>(InfroStructPack);
  FStates[esDragging] = std::make_unique<TObjectDraggingState>(InfroStructPack, S);
  FStates[esBoxDragging] = std::make_unique<TBoxDraggingState>(InfroStructPack, S);
  FStates[esObjectsTranslate] = std::make_unique<TObjectsTranslateState>(InfroStructPack, S);
  FStates[esObjectsScale] = std::make_unique<TObjectsScaleState>(InfroStructPack, S);
  FStates[esObjectsRotate] = std::make_unique<TObjectsRotateState>(InfroStructPack, S);
  FStates[esPntLoads] = std::make_unique<TPntLoadsState>(InfroStructPack, M, S);
  FStates[esPlgnLoads] = std::make_unique<TPlgnLoadsState>(InfroStructPack, M, S);
  FStates[esLineLoads] = std::make_unique<TLineLoadsState>(InfroStructPack, M, S);
  FStates[esJetFields] = std::make_unique<TJetFieldsState>(InfroStructPack, M, S);
  FStates[esIrregJetFieldPileEdit] =
      std::make_unique<TIrregJetFieldPileEditState>(InfroStructPack, &M->Communicator(), S);
  FStates[esMeasureLine] = std::make_unique<TMeasureLineState>(InfroStructPack);
  FStates[esMeasurePolyLine] = std::make_unique<TMeasurePolyLineState>(InfroStructPack);
  FStates[esMeasureArea] = std::make_unique<TMeasureAreaState>(InfroStructPack);

  FStatesStack = std::make_unique<TStateStack>();
  FModelObjectCreator = std::make_unique<TModelObjectCreator>(InfroStructPack);
}

// Tears down in order of dependence: active states are stopped while everything they use still
// exists, then the states are freed, then the scenes, and last the lists and managers they point
// to. Moving a reset upwards can leave a dangling pointer.
TModelEditor::~TModelEditor() {
  DeInitialize();
  FStatesStack.reset();
  // This points into FStates, so it is cleared before the states are freed.
  FDefaultState = nullptr;
  for (auto& state : FStates) state.reset();
  // Dropping the editor's own reference does not take a scene out of the main scene. It is
  // disconnected first, so that no later repaint reaches a list that is freed below.
  FObjSelectnScene->DisConnectFromParent();
  FObjSelectnScene.reset();
  FEditorScene->DisConnectFromParent();
  FEditorScene.reset();
  // The pack's pointer is cleared just when it is still this editor's list; a list put there by
  // another editor stays.
  if (FInfroStructPack && FInfroStructPack->DrawnObjectsList == FDrawnObjectsList.get())
    FInfroStructPack->DrawnObjectsList = nullptr;
  FDrawnObjectsList.reset();
  FEventHandlerContainer.reset();
  FSelectionsMngrStack.reset();
  FSelectionsMngr.reset();
  FModelObjectCreator.reset();
}

// The range is checked before the cast to size_t, which would turn a negative type into a huge
// index.
TEditorState* TModelEditor::GetState(TMdlEditorStateType StateType) const {
  return StateType >= 0 && StateType < MdlEditorStateTypeCount ? FStates[size_t(StateType)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Starting and stopping states

void TModelEditor::setButtonState(TMdlEditorStateType State, bool Active) {
  if (FInfroStructPack && FInfroStructPack->VisioSupplier)
    FInfroStructPack->VisioSupplier->SetEditorButtonState(State, Active);
}

// Runs in the closing part of StartState and StopState, where a paint failure must not get in the
// way of an error from the state itself.
void TModelEditor::repaint() {
  swallowed([&] {
    if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
  });
}

// Expects State to be on top of the stack already. The handler is activated first, then the state,
// and only then are the current handler and the button set.
void TModelEditor::StartState(TEditorState* State) {
  // A handler may end its own state while it starts (a drag without a grabbed selection): the state below is
  // then current again and the rest of the start is skipped.
  const auto onTop = [&] { return FStatesStack->TopState() == State; };
  // Becomes true when both activations have returned and the state is still on top; a throw or an
  // early end leaves it false.
  bool started = false;
  TryFinally(
      [&] {
        if (TEdtEventHandler* handler = State->GetEventHandler()) handler->Activate();
        // If the handler has just ended this state, activating it now would run a state that is no
        // longer on the stack.
        if (!onTop()) return;
        State->Activate();
        started = onTop();
      },
      [&] {
        // A state that failed to start keeps its place on the stack and its handler gets the input, so that
        // no handler of a stopped state is left current.
        if (onTop()) FEventHandlerContainer->EventHandler = State->GetEventHandler();
        // A state that ended itself has had its button switched off by StopState already; lighting
        // it here would leave it lit for a stopped state.
        if (started) setButtonState(State->GetStateType(), true);
        repaint();
      });
}

// Leaves the stack and the current handler alone: the caller has popped the state and decides who
// gets the input next.
void TModelEditor::StopState(TEditorState* State) {
  TryFinally(
      [&] {
        if (TEdtEventHandler* handler = State->GetEventHandler()) handler->DeActivate();
        State->DeActivate();
        setButtonState(State->GetStateType(), false);
      },
      [&] { repaint(); });
}

// Each state is popped before it is stopped, so a stop that throws still shortens the stack and
// the loop moves on to the next one.
void TModelEditor::DeActivateAllStates() {
  while (TEditorState* state = FStatesStack->Pop()) swallowed([&] { StopState(state); });
  FEventHandlerContainer->EventHandler = nullptr;
}

void TModelEditor::DeActivateIncompatibleStates(TEditorState* State) {
  for (int32_t i = 0; i < FStatesStack->Count(); ++i) {
    const TMdlEditorStateType type = FStatesStack->GetStateType(i);
    if (!State->IsCompatibleWith(type)) {
      // This pops everything above that state as well, and may start the default state. The stack
      // is then no longer the one being walked, so the loop ends here.
      DeActivateState(type);
      return;
    }
  }
}

void TModelEditor::InternalActivateState(TMdlEditorStateType Value, bool AsChild) {
  TEditorState* top = FStatesStack->TopState();
  // Asking for the state already on top just activates it again; the stack, its handler and its
  // button are not touched.
  if (top && top->GetStateType() == Value) {
    swallowed([&] { top->Activate(); });
    return;
  }
  TEditorState* state = GetState(Value);
  // Checked before anything is stopped, so a refused request leaves the running states as they
  // were.
  if (!state || !state->CanBeActivated() || state == top) return;
  // The child route can empty the stack, and DeActivateState then starts the default state. The
  // child comes to lie on top of it, or, if the default state was itself requested, the check
  // below ends the call.
  if (AsChild)
    DeActivateIncompatibleStates(state);
  else
    DeActivateAllStates();
  // A state lies on the stack once at most: one already there below the top is not pushed again.
  if (FStatesStack->ContainsState(state)) return;
  swallowed([&] {
    // The push must come first: StartState takes a state that is not on top as already ended.
    FStatesStack->Push(state);
    StartState(state);
  });
}

// ---------------------------------------------------------------------------------------------------------
// The nine operations

TMdlEditorStateType TModelEditor::GetActiveState() {
  const TEditorState* top = FStatesStack->TopState();
  return top ? top->GetStateType() : esUnknown;
}

void TModelEditor::ActivateState(TMdlEditorStateType Value) { InternalActivateState(Value, false); }

void TModelEditor::ActivateChildState(TMdlEditorStateType Value) { InternalActivateState(Value, true); }

// Ends the top state and fully starts the one below again, with handler, state and button. An
// emptied stack is left empty here, whereas DeActivateState falls back to the default state.
void TModelEditor::DeActivateCurrentState() {
  TEditorState* top = FStatesStack->Pop();
  if (!top) return;
  swallowed([&] { StopState(top); });
  if (TEditorState* next = FStatesStack->TopState())
    swallowed([&] { StartState(next); });
  else
    FEventHandlerContainer->EventHandler = nullptr;
}

// Pops down to and including the state of that type. With esNavigator, esPlate and esDragging
// stacked in that order, a call for esPlate stops esDragging, then esPlate, and gives the input
// back to esNavigator.
void TModelEditor::DeActivateState(TMdlEditorStateType Value) {
  if (!FStatesStack->ContainsState(Value)) return;
  bool found = false;
  do {
    // ContainsState has shown that a match exists, so the stack is not empty at this Pop.
    TEditorState* state = FStatesStack->Pop();
    found = state->GetStateType() == Value;
    swallowed([&] { StopState(state); });
  } while (!found && FStatesStack->Count() > 0);
  if (TEditorState* top = FStatesStack->TopState()) {
    // The state below was never stopped, so it is not started again.
    FEventHandlerContainer->EventHandler = top->GetEventHandler();
    return;
  }
  FEventHandlerContainer->EventHandler = nullptr;
  // Nothing is left, so the editor returns to its default state; removing the default state itself
  // therefore starts it anew. Before Initialize there is no default and the stack stays empty.
  if (FDefaultState) ActivateState(FDefaultState->GetStateType());
}

// Needed before the fallback to the navigator works, since it is what sets the default state.
void TModelEditor::Initialize() {
  FSelectionsMngr->Clear();
  FDefaultState = FStates[esNavigator].get();
  ActivateState(esNavigator);
}

void TModelEditor::FixEditedData() {
  if (TEditorState* top = FStatesStack->TopState()) top->FixEditedData();
}

void TModelEditor::CorrectSelections() { FSelectionsMngr->ObjSelectList().CorrectAllMarkers(); }

void TModelEditor::CreateAndStartEditObject(TObjectType ObjectType, TObjectSubType ObjectSubType) {
  FSelectionsMngr->Clear();
  // As a root activation this ends any other running state, so the new object is selected with the
  // navigator in charge. If no object is made, the navigator stays active with nothing selected.
  ActivateState(esNavigator);
  const int32_t id = FModelObjectCreator->CreateNewObject(ObjectType, ObjectSubType);
  if (id != -1) FSelectionsMngr->SelectObject(id, ObjectType);
}

void TModelEditor::ConnectEditorScene() {
  // Disconnecting first lets this be called again after the main scene has changed, without a
  // scene hanging in two places. With no main scene both stay disconnected.
  FEditorScene->DisConnectFromParent();
  FObjSelectnScene->DisConnectFromParent();
  if (!FInfroStructPack || !FInfroStructPack->MainSceneContainer || !FInfroStructPack->MainSceneContainer->Scene) return;
  FInfroStructPack->MainSceneContainer->Scene->AddScene(FEditorScene);
  FInfroStructPack->MainSceneContainer->Scene->AddScene(FObjSelectnScene);
}

// Starts no default state afterwards, which is why the destructor can rely on it.
void TModelEditor::DeInitialize() { DeActivateAllStates(); }

}  // namespace editor
