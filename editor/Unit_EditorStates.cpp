/*
 * Implements the editor's modes, from selecting and creating objects to dragging, transforming,
 * editing piles and measuring. A state's constructor sets its type and its event handler, and adds
 * a communicator where a property panel exchanges data with the mode. Activate runs the base class
 * first in most states, then resets the communicator, starts the handler and opens the panel;
 * DeActivate closes the panel and ends with the base class. States reach the rest of the editor
 * through the shared TInfroStructPack, and those with a selection manager keep it on a common
 * stack while they are active.
 */
#include "Unit_EditorStates.h"

#include "Scenova.Lib.h"
#include "Unit_BaseScene.h"
#include "Unit_CreatorEventHandlers.h"
#include "Unit_EventHandlers.h"
#include "Unit_PlateAppInterfaces.h"
#include "Unit_SectionEventHandlers.h"
#include "Unit_TryFinally.h"

namespace editor {

using common::Make;

// ---------------------------------------------------------------------------------------------------------
// TEditorState and TEmptyState

void TEditorState::ProcessNotification() {
  // Only ntRePaint is answered here. A derived state that reacts to more calls this version first,
  // as TSoilsEditState does.
  if (FCommunicator && FCommunicator->GetNotification() == ntRePaint && FInfroStructPack &&
      FInfroStructPack->MainSceneContainer)
    FInfroStructPack->MainSceneContainer->RePaint();
}

// Takes ownership of the communicator, which must not be null, and subscribes the state before the
// handler. The handler has to be in place before this call: a null FEventHandler is passed over
// silently and would never be notified.
void TEditorState::setCommunicator(std::unique_ptr<TCommunicator> Communicator, bool SubscribeHandler) {
  FCommunicator = std::move(Communicator);
  FCommunicator->Subscribe(this);
  if (SubscribeHandler && FEventHandler) FCommunicator->Subscribe(FEventHandler.get());
}

void TEditorState::reinitCommunicator() {
  if (!FCommunicator) return;
  try {
    // An exception from the reset is dropped, so that the rest of Activate or DeActivate still
    // runs and the panels are switched.
    FCommunicator->Initialize();
  } catch (...) {
  }
}

void TEditorState::activateSet(TVisioSetType Set) {
  if (visio()) visio()->ActivateSet(Set, FCommunicator.get());
}

void TEditorState::deActivateSet(TVisioSetType Set) {
  if (visio()) visio()->DeActivateSet(Set);
}

// Gives a null pointer when the pack or the application container is not set, so callers test the
// result before use.
IPtr<app::IPlateApplication> TEditorState::application() const {
  return FInfroStructPack && FInfroStructPack->AppContainer ? FInfroStructPack->AppContainer->GetApplication()
                                                            : IPtr<app::IPlateApplication>();
}

// Derived constructors run after this one and replace the handler and the type with their own. A
// state that sets no handler, such as TSoilsEditState, keeps the empty one, so FEventHandler can
// still be called.
TEmptyState::TEmptyState(TInfroStructPack* InfroStructPack) : TEditorState(InfroStructPack) {
  FEventHandler = std::make_unique<TEmptyEventHandler>(InfroStructPack);
  FEdtStateType = esEmpty;
}

TEmptyState::~TEmptyState() {
  // Nobody is told anything while the handler and the communicator go.
  if (FCommunicator) FCommunicator->DeSubscribeAll();
  // The handler goes first because several handlers are built with a raw pointer to the
  // communicator.
  FEventHandler.reset();
  FCommunicator.reset();
}

// ---------------------------------------------------------------------------------------------------------
// TSelMngrOwnerState

void TSelMngrOwnerState::Activate() {
  TEmptyState::Activate();
  // FPushed keeps a repeated Activate from pushing the manager twice, so the single Remove in
  // DeActivate is enough to take it off.
  if (FPushed || !FSelectionsMngrStack) return;
  FSelectionsMngrStack->Push(FAbstractSelectionsMngr);
  FPushed = true;
}

void TSelMngrOwnerState::DeActivate() {
  // The manager is removed by its pointer, not popped from the top, so states need not end in the
  // reverse order of their start.
  if (FPushed && FSelectionsMngrStack) FSelectionsMngrStack->Remove(FAbstractSelectionsMngr);
  FPushed = false;
  TEmptyState::DeActivate();
}

// ---------------------------------------------------------------------------------------------------------
// The navigator and the kind states

TObjNavigatorStateNew::TObjNavigatorStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                             TSelectionsMngrStack* SelectionsMngrStack)
    : TSelMngrOwnerState(InfroStructPack, SelectionsMngr, SelectionsMngrStack), FSelectionsMngr(SelectionsMngr) {
  FEdtStateType = esNavigator;
  FEventHandler = std::make_unique<TObjNavigatorEventHandler>(InfroStructPack, SelectionsMngr);
}

void TObjNavigatorStateNew::SetupScanners() {
  // The navigator can pick any of the kinds listed here; a kind state narrows the scan to its own
  // FKind.
  FSelectionsMngr->SetActiveScanners({otBoreHole, otPntLoad, otLineLoad, otPlgnLoad, otJetField, otPlate, otSubstrate});
}

void TObjNavigatorStateNew::Activate() {
  TSelMngrOwnerState::Activate();
  // The selection is emptied before the scanners change, so nothing picked under the previous set
  // stays selected, and the manager starts only once it knows what to look for.
  FSelectionsMngr->Clear();
  SetupScanners();
  FSelectionsMngr->Activate();
  if (FEventHandler) FEventHandler->Activate();
  // The navigator's own constructor sets no communicator, so the plate panel opens only for a
  // state that has been given one through setCommunicator.
  if (FCommunicator) {
    reinitCommunicator();
    activateSet(vsPlate);
  }
}

void TObjNavigatorStateNew::DeActivate() {
  if (FCommunicator) {
    reinitCommunicator();
    deActivateSet(vsPlate);
  }
  // Leaving the selection stack is the final part, so that it happens even when stopping the
  // manager or the handler throws.
  TryFinally(
      [&] {
        FSelectionsMngr->DeActivate();
        if (FEventHandler) FEventHandler->DeActivate();
      },
      [&] { TSelMngrOwnerState::DeActivate(); });
}

void TObjNavigatorStateNew::FixEditedData() { FSelectionsMngr->FixEditedData(); }

void TObjKindStateNew::SetupScanners() {
  FSelectionsMngr->SetActiveScanners({FKind});
  // Objects of a hidden kind could not be seen while they are picked or drawn, so the state
  // switches its kind on.
  EnsureObjectKindVisible(FKind, true);
}

void TObjKindStateNew::EnsureObjectKindVisible(TObjectType Kind, bool Visible) {
  const auto scene = FInfroStructPack && FInfroStructPack->MainSceneContainer
                         ? Supports<scenes::IModelScene>(FInfroStructPack->MainSceneContainer->Scene)
                         : nullptr;
  const auto settings = scene ? scene->GetSettings() : nullptr;
  if (!settings) return;
  // The cast carries the number over unchanged, so TObjectType and scenes::TModelObjType must give
  // the same kind the same value.
  const auto kind = scenes::TModelObjType(Kind);
  // A kind that already has the wanted visibility costs no repaint.
  if (settings->GetObjectVisible(kind) == Visible) return;
  settings->SetObjectVisible(kind, Visible);
  scene->Repaint();
}

TBoreHolesStateNew::TBoreHolesStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                       TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esBoreHoles, otBoreHole) {
  FEventHandler = std::make_unique<TBoreHoleCreatorEventHandler>(InfroStructPack, SelectionsMngr);
}

TPlatesStateNew::TPlatesStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                 TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esPlate, otPlate) {
  // The order matters: the handler needs the communicator's address, and setCommunicator needs the
  // handler in order to subscribe it. Moving the unique_ptr leaves the object where it is, so the
  // raw pointer given to the handler stays valid. The other states with a communicator are built
  // the same way.
  auto communicator = std::make_unique<TObjDataCommunicator>();
  FEventHandler = std::make_unique<TPlateCreatorEventHandler>(InfroStructPack, communicator.get(), SelectionsMngr);
  setCommunicator(std::move(communicator), true);
}

TPntLoadsState::TPntLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                               TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esPntLoads, otPntLoad) {
  FEventHandler = std::make_unique<TPntLoadCreatorEventHandler>(InfroStructPack, SelectionsMngr);
}

TPlgnLoadsState::TPlgnLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                 TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esPlgnLoads, otPlgnLoad) {
  auto communicator = std::make_unique<TObjDataCommunicator>();
  FEventHandler = std::make_unique<TPlgnLoadCreatorEventHandler>(InfroStructPack, communicator.get(), SelectionsMngr);
  setCommunicator(std::move(communicator), true);
}

TLineLoadsState::TLineLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                 TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esLineLoads, otLineLoad) {
  FEventHandler = std::make_unique<TLineLoadCreatorEventHandler>(InfroStructPack, SelectionsMngr);
}

TJetFieldsState::TJetFieldsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                                 TSelectionsMngrStack* SelectionsMngrStack)
    : TObjKindStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack, esJetFields, otJetField) {
  auto communicator = std::make_unique<TObjDataCommunicator>();
  FEventHandler = std::make_unique<TJetFieldCreatorEventHandler>(InfroStructPack, communicator.get(), SelectionsMngr);
  setCommunicator(std::move(communicator), true);
}

// ---------------------------------------------------------------------------------------------------------
// Soils, section viewer, soil-section line, result point

TSoilsEditState::TSoilsEditState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esSoils;
  // With false only the state is subscribed; it reacts to repaint and quit itself.
  setCommunicator(std::make_unique<TCommunicator>(), false);
}

void TSoilsEditState::ProcessNotification() {
  TEmptyState::ProcessNotification();
  // On ntQuit the state does not end itself but asks the model editor to end esSoils.
  if (FCommunicator->GetNotification() == ntQuit && FInfroStructPack && FInfroStructPack->ModelEditor)
    FInfroStructPack->ModelEditor->DeActivateState(esSoils);
}

void TSoilsEditState::Activate() {
  TEmptyState::Activate();
  activateSet(vsSoils);
}

void TSoilsEditState::DeActivate() {
  deActivateSet(vsSoils);
  TEmptyState::DeActivate();
}

TSectionViewerState::TSectionViewerState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esSoilSection;
}

void TSectionViewerState::Activate() {
  // FActive is tested before the base call, while it still tells the state from before this call,
  // so a repeated Activate does not start the viewer module again. DeActivate tests it the other
  // way round for the same reason.
  if (!FActive)
    if (const auto app = application()) app->ActivateModule(app::mtSecViewer);
  TEmptyState::Activate();
}

void TSectionViewerState::DeActivate() {
  if (FActive)
    if (const auto app = application()) app->DeActivateModule(app::mtSecViewer);
  TEmptyState::DeActivate();
}

TSoilSectionCreateState::TSoilSectionCreateState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esSoilSectionCreator;
  FEventHandler = std::make_unique<TSoilSectionCreatorEventHandler>(InfroStructPack);
}

void TSoilSectionCreateState::Activate() {
  if (!FActive)
    if (const auto app = application()) app->ActivateMonitor(app::TMonitorType::mtSoilSection);
  TEmptyState::Activate();
}

TResDiagramsPntState::TResDiagramsPntState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esResDiagramsPnt;
  auto communicator = std::make_unique<TPntDataCommunicator>();
  FEventHandler = std::make_unique<TPointSelectEventHandler>(InfroStructPack, communicator.get());
  // The handler holds the communicator but is not subscribed to it, so notifications do not come
  // back to the handler.
  setCommunicator(std::move(communicator), false);
}

void TResDiagramsPntState::Activate() {
  TEmptyState::Activate();
  reinitCommunicator();
  FEventHandler->Activate();
  activateSet(vsResDiagrams);
}

void TResDiagramsPntState::DeActivate() {
  // The reset comes before the panel set closes, so the picked point is not carried into the next
  // activation.
  reinitCommunicator();
  deActivateSet(vsResDiagrams);
  TEmptyState::DeActivate();
}

bool TResDiagramsPntState::CanBeActivated() {
  // Result diagrams need the results mode: without a results manager, or with an inactive one, the
  // answer is false.
  return FInfroStructPack && FInfroStructPack->ResultsManager && FInfroStructPack->ResultsManager->GetActive();
}

// ---------------------------------------------------------------------------------------------------------
// Dragging, box and the transforms

TObjectDraggingState::TObjectDraggingState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack)
    : TEmptyState(InfroStructPack) {
  FEdtStateType = esDragging;
  FEventHandler = std::make_unique<TObjectDraggingEventHandler>(InfroStructPack, SelectionsMngrStack);
}

TBoxDraggingState::TBoxDraggingState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack)
    : TEmptyState(InfroStructPack) {
  FEdtStateType = esBoxDragging;
  FEventHandler = std::make_unique<TBoxDraggingEventHandler>(InfroStructPack, SelectionsMngrStack);
}

// A derived constructor passes its type and panel set here, then installs the handler and the
// communicator that Activate and DeActivate work with.
TTransformState::TTransformState(TInfroStructPack* InfroStructPack, TMdlEditorStateType StateType, TVisioSetType Set)
    : TEmptyState(InfroStructPack), FSet(Set) {
  FEdtStateType = StateType;
}

void TTransformState::Activate() {
  TEmptyState::Activate();
  // The communicator is reset before the handler starts and the panel opens, so both begin from
  // initial values and not from those of the previous transform.
  reinitCommunicator();
  FEventHandler->Activate();
  activateSet(FSet);
}

void TTransformState::DeActivate() {
  reinitCommunicator();
  deActivateSet(FSet);
  TEmptyState::DeActivate();
}

bool TTransformState::IsCompatibleWith(TMdlEditorStateType StateType) const {
  const bool transform =
      StateType == esObjectsTranslate || StateType == esObjectsScale || StateType == esObjectsRotate;
  // Pile editing and a transform are an incompatible pair either way: a transform started over pile editing
  // ends it, so that it acts on the field the model selection holds, not on the last pile placed.
  if (StateType == esIrregJetFieldPileEdit) return false;
  // Only a different transform is refused. For the scale state, esObjectsRotate is a transform of
  // another type and gives false, while esObjectsScale gives true, and so does esPlate, which is
  // no transform.
  return !transform || StateType == FEdtStateType;
}

TObjectsTranslateState::TObjectsTranslateState(TInfroStructPack* InfroStructPack,
                                               TSelectionsMngrStack* SelectionsMngrStack)
    : TTransformState(InfroStructPack, esObjectsTranslate, vsTranslate) {
  auto communicator = std::make_unique<TPntDataCommunicator>();
  FEventHandler = std::make_unique<TTranslateEventHandler>(InfroStructPack, SelectionsMngrStack, communicator.get());
  setCommunicator(std::move(communicator), true);
}

TObjectsScaleState::TObjectsScaleState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack)
    : TTransformState(InfroStructPack, esObjectsScale, vsScale) {
  auto communicator = std::make_unique<TScaleCommunicator>();
  FEventHandler = std::make_unique<TScaleEventHandler>(InfroStructPack, SelectionsMngrStack, communicator.get());
  setCommunicator(std::move(communicator), true);
}

TObjectsRotateState::TObjectsRotateState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack)
    : TTransformState(InfroStructPack, esObjectsRotate, vsRotate) {
  // Rotation uses the same communicator class as scaling but an instance of its own, so the values
  // of the two do not mix.
  auto communicator = std::make_unique<TScaleCommunicator>();
  FEventHandler = std::make_unique<TRotateEventHandler>(InfroStructPack, SelectionsMngrStack, communicator.get());
  setCommunicator(std::move(communicator), true);
}

// ---------------------------------------------------------------------------------------------------------
// TIrregJetFieldPileEditState

TIrregJetFieldPileEditState::TIrregJetFieldPileEditState(TInfroStructPack* InfroStructPack,
                                                         TObjDataCommunicator* ModelSeltnMngrCommunicator,
                                                         TSelectionsMngrStack* SelectionsMngrStack)
    : TSelMngrOwnerState(InfroStructPack, nullptr, SelectionsMngrStack),
      FIrregJetPilesSelMngr(std::make_unique<TIrregJetPilesSelMngr>(InfroStructPack)),
      FCommunicatorToModelSeltnMngr(ModelSeltnMngrCommunicator) {
  FEdtStateType = esIrregJetFieldPileEdit;
  // The base was given nullptr because the pile manager is a member of this class and is built
  // only after the base. The pointer must be filled in here, before Activate pushes it on the
  // stack.
  FAbstractSelectionsMngr = FIrregJetPilesSelMngr.get();
  FIrregJetPilesSelMngr->SetCommunicator(ModelSeltnMngrCommunicator);
  // The scene gets the address of the manager's own selection list, not a copy, so it must not be
  // painted after the manager is gone.
  FPilesScene = Make<TMdEditorSeltnScene>(&FIrregJetPilesSelMngr->ObjSelectList());
  FEventHandler = std::make_unique<TIrrJetFieldPileCreatorEventHandler>(InfroStructPack, FIrregJetPilesSelMngr.get());
}

TIrregJetFieldPileEditState::~TIrregJetFieldPileEditState() {
  // The handler refers to the pile manager, which goes first.
  FEventHandler.reset();
  // The main scene may still refer to this scene after AddScene. Unhooking it here keeps it from
  // being painted once the pile manager and its list are destroyed.
  FPilesScene->DisConnectFromParent();
}

bool TIrregJetFieldPileEditState::CanBeActivated() {
  // The mode works on one field, so the model selection must come down to a single object of kind
  // otJetField.
  if (!FCommunicatorToModelSeltnMngr || FCommunicatorToModelSeltnMngr->IfSingleObjectType() != otJetField) return false;
  const auto model =
      FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetModel() : nullptr;
  if (!model) return false;
  const auto field = model->GetJetFields()->GetItemByID(FCommunicatorToModelSeltnMngr->IfSingleObjectID());
  // Being a jet field is not enough: only one that supports IJetFieldIrregular has piles to edit
  // here.
  return bool(Supports<core::IJetFieldIrregular>(field));
}

// This mirrors the rule in TTransformState::IsCompatibleWith; the two must be changed together, or
// the answer would depend on which state is asked.
bool TIrregJetFieldPileEditState::IsCompatibleWith(TMdlEditorStateType StateType) const {
  return StateType != esObjectsTranslate && StateType != esObjectsScale && StateType != esObjectsRotate;
}

void TIrregJetFieldPileEditState::Activate() {
  TSelMngrOwnerState::Activate();
  // The scene is hung once and stays under the main scene between activations; after that only its
  // Activate and DeActivate switch it. The flag is set after AddScene, so if there is no main
  // scene yet, the next activation tries again.
  if (!FSceneHung && FInfroStructPack && FInfroStructPack->MainSceneContainer &&
      FInfroStructPack->MainSceneContainer->Scene) {
    FInfroStructPack->MainSceneContainer->Scene->AddScene(FPilesScene);
    FSceneHung = true;
  }
  // Piles selected earlier may belong to another field, so the mode starts with an empty
  // selection.
  FIrregJetPilesSelMngr->Clear();
  FIrregJetPilesSelMngr->Activate();
  FEventHandler->Activate();
  FPilesScene->Activate();
}

void TIrregJetFieldPileEditState::DeActivate() {
  TryFinally(
      [&] {
        // The scene is switched off before the selection it draws is emptied. Leaving the stack is
        // again the final part, whatever happens in these steps.
        FPilesScene->DeActivate();
        FIrregJetPilesSelMngr->DeActivate();
        FIrregJetPilesSelMngr->Clear();
        FEventHandler->DeActivate();
      },
      [&] { TSelMngrOwnerState::DeActivate(); });
}

// ---------------------------------------------------------------------------------------------------------
// Measuring

TMeasureLineState::TMeasureLineState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esMeasureLine;
  // The measuring itself is left to the handler; no communicator is set, so this state exchanges
  // no panel data.
  FEventHandler = std::make_unique<TMeasureLineCreatorEventHandler>(InfroStructPack);
}

TMeasureAreaState::TMeasureAreaState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
  FEdtStateType = esMeasureArea;
  FEventHandler = std::make_unique<TMeasureAreaCreatorEventHandler>(InfroStructPack);
}

// ---------------------------------------------------------------------------------------------------------
// TStateStack

bool TStateStack::Push(TEditorState* State) {
  // A full array grows by ten null slots, for example from 10 to 20 when the eleventh state is
  // pushed. State must not be null, because the searches by type dereference the entries.
  if (FCount == Capacity()) FData.resize(FData.size() + 10, nullptr);
  FData[size_t(FCount++)] = State;
  return true;
}

TEditorState* TStateStack::Pop() {
  if (FCount == 0) return nullptr;
  // The count is lowered first, so with three states index 2 is returned. Its slot is then nulled,
  // and the state itself is not deleted.
  TEditorState* top = FData[size_t(--FCount)];
  FData[size_t(FCount)] = nullptr;
  return top;
}

bool TStateStack::ContainsState(TMdlEditorStateType StateType) const {
  // The search stops at FCount because the slots above it hold null.
  for (int32_t i = 0; i < FCount; ++i)
    if (FData[size_t(i)]->GetStateType() == StateType) return true;
  return false;
}

bool TStateStack::ContainsState(const TEditorState* State) const {
  for (int32_t i = 0; i < FCount; ++i)
    if (FData[size_t(i)] == State) return true;
  return false;
}

TMdlEditorStateType TStateStack::GetStateType(int32_t Index) const {
  // Index 0 is the state pushed first and FCount - 1 the top; an index outside that range gives
  // esUnknown, as does any index into an empty stack.
  return Index >= 0 && Index < FCount ? FData[size_t(Index)]->GetStateType() : esUnknown;
}

}  // namespace editor
