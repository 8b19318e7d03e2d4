// The editor states: one object per member of TMdlEditorStateType, each with its input handler and, for
// some, a communicator towards its property panel; and the stack of the active states.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"
#include "Unit_EdtEventHandler.h"
#include "Unit_ObjSelectList.h"
#include "Unit_SelectionsMngr.h"

namespace editor {

class TEditorState : public TSubscriber {
 public:
  explicit TEditorState(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {}
  TEditorState(const TEditorState&) = delete;
  TEditorState& operator=(const TEditorState&) = delete;

  // Repaints the main scene when the state's communicator asks for it.
  void ProcessNotification() override;
  virtual TEdtEventHandler* GetEventHandler() const { return FEventHandler.get(); }
  virtual TCommunicator* GetDataPublisher() const { return nullptr; }
  virtual void Activate() { FActive = true; }
  virtual void DeActivate() { FActive = false; }
  virtual bool CanBeActivated() { return true; }
  virtual void FixEditedData() {}
  virtual bool IsCompatibleWith(TMdlEditorStateType) const { return true; }

  bool GetActive() const { return FActive; }
  TMdlEditorStateType GetStateType() const { return FEdtStateType; }
  TCommunicator* GetCommunicator() const { return FCommunicator.get(); }

 protected:
  // The state owns the communicator and listens to it; with SubscribeHandler its handler listens too.
  void setCommunicator(std::unique_ptr<TCommunicator> Communicator, bool SubscribeHandler);
  // Resets the communicator's values; a failure is swallowed.
  void reinitCommunicator();
  TVisioSupplierBase* visio() const { return FInfroStructPack ? FInfroStructPack->VisioSupplier : nullptr; }
  void activateSet(TVisioSetType Set);
  void deActivateSet(TVisioSetType Set);
  IPtr<app::IPlateApplication> application() const;

  bool FActive = false;
  TMdlEditorStateType FEdtStateType = esUnknown;
  TInfroStructPack* FInfroStructPack;
  std::unique_ptr<TCommunicator> FCommunicator;
  std::unique_ptr<TEdtEventHandler> FEventHandler;
};

// Ignores input. Every concrete state derives from it.
class TEmptyState : public TEditorState {
 public:
  explicit TEmptyState(TInfroStructPack* InfroStructPack);
  ~TEmptyState() override;
};

// A state with a selection manager of its own on the manager stack while it is active. The manager is pushed
// only when the state goes from inactive to active and popped only when it was pushed, so a state activated
// again on top does not grow the stack.
class TSelMngrOwnerState : public TEmptyState {
 public:
  // Neither the manager nor the stack is owned.
  TSelMngrOwnerState(TInfroStructPack* InfroStructPack, TSelectionsMngr* SelectionsMngr,
                     TSelectionsMngrStack* SelectionsMngrStack)
      : TEmptyState(InfroStructPack), FAbstractSelectionsMngr(SelectionsMngr),
        FSelectionsMngrStack(SelectionsMngrStack) {}

  void Activate() override;
  void DeActivate() override;

 protected:
  TSelectionsMngr* FAbstractSelectionsMngr;
  TSelectionsMngrStack* FSelectionsMngrStack;
  bool FPushed = false;
};

// Highlights and selects every kind of model object through the editor's model selection manager.
class TObjNavigatorStateNew : public TSelMngrOwnerState {
 public:
  TObjNavigatorStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                        TSelectionsMngrStack* SelectionsMngrStack);

  void Activate() override;
  void DeActivate() override;
  void FixEditedData() override;
  // Chooses the kinds that can be highlighted and selected.
  virtual void SetupScanners();

 protected:
  TModelSelectionsMngr* FSelectionsMngr;
};

// A navigator limited to one kind of object, which it also makes visible; with a communicator it opens the
// point-entry panel.
class TObjKindStateNew : public TObjNavigatorStateNew {
 public:
  TObjKindStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                   TSelectionsMngrStack* SelectionsMngrStack, TMdlEditorStateType StateType, TObjectType Kind)
      : TObjNavigatorStateNew(InfroStructPack, SelectionsMngr, SelectionsMngrStack), FKind(Kind) {
    FEdtStateType = StateType;
  }
  void SetupScanners() override;

 protected:
  // Makes the kind visible in the model scene and repaints it, when the scene is a model scene.
  void EnsureObjectKindVisible(TObjectType Kind, bool Visible);

  TObjectType FKind;
};

class TBoreHolesStateNew : public TObjKindStateNew {
 public:
  TBoreHolesStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                     TSelectionsMngrStack* SelectionsMngrStack);
};

class TPlatesStateNew : public TObjKindStateNew {
 public:
  TPlatesStateNew(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                  TSelectionsMngrStack* SelectionsMngrStack);
};

class TPntLoadsState : public TObjKindStateNew {
 public:
  TPntLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                 TSelectionsMngrStack* SelectionsMngrStack);
};

class TPlgnLoadsState : public TObjKindStateNew {
 public:
  TPlgnLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                  TSelectionsMngrStack* SelectionsMngrStack);
};

class TLineLoadsState : public TObjKindStateNew {
 public:
  TLineLoadsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                  TSelectionsMngrStack* SelectionsMngrStack);
};

class TJetFieldsState : public TObjKindStateNew {
 public:
  TJetFieldsState(TInfroStructPack* InfroStructPack, TModelSelectionsMngr* SelectionsMngr,
                  TSelectionsMngrStack* SelectionsMngrStack);
};

// The soils window; its closing (ntQuit) ends the state.
class TSoilsEditState : public TEmptyState {
 public:
  explicit TSoilsEditState(TInfroStructPack* InfroStructPack);
  void ProcessNotification() override;
  void Activate() override;
  void DeActivate() override;
};

// The stand-alone section viewer module.
class TSectionViewerState : public TEmptyState {
 public:
  explicit TSectionViewerState(TInfroStructPack* InfroStructPack);
  void Activate() override;
  void DeActivate() override;
};

// Drawing the soil-section line; the soil-section panel is switched on with it and stays on.
class TSoilSectionCreateState : public TEmptyState {
 public:
  explicit TSoilSectionCreateState(TInfroStructPack* InfroStructPack);
  void Activate() override;
};

// The result point of the diagrams; only in results mode.
class TResDiagramsPntState : public TEmptyState {
 public:
  explicit TResDiagramsPntState(TInfroStructPack* InfroStructPack);
  void Activate() override;
  void DeActivate() override;
  bool CanBeActivated() override;
};

class TObjectDraggingState : public TEmptyState {
 public:
  TObjectDraggingState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack);
};

class TBoxDraggingState : public TEmptyState {
 public:
  TBoxDraggingState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack);
};

// Translate, scale and rotate: they transform what the state below selected, through their panel.
class TTransformState : public TEmptyState {
 public:
  void Activate() override;
  void DeActivate() override;
  // The three transforms exclude each other.
  bool IsCompatibleWith(TMdlEditorStateType StateType) const override;

 protected:
  TTransformState(TInfroStructPack* InfroStructPack, TMdlEditorStateType StateType, TVisioSetType Set);

  TVisioSetType FSet;
};

class TObjectsTranslateState : public TTransformState {
 public:
  TObjectsTranslateState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack);
};

class TObjectsScaleState : public TTransformState {
 public:
  TObjectsScaleState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack);
};

class TObjectsRotateState : public TTransformState {
 public:
  TObjectsRotateState(TInfroStructPack* InfroStructPack, TSelectionsMngrStack* SelectionsMngrStack);
};

// Editing the piles of the one irregular jet field selected in the model selection manager.
class TIrregJetFieldPileEditState : public TSelMngrOwnerState {
 public:
  // The communicator is the model selection manager's; not owned.
  TIrregJetFieldPileEditState(TInfroStructPack* InfroStructPack, TObjDataCommunicator* ModelSeltnMngrCommunicator,
                              TSelectionsMngrStack* SelectionsMngrStack);
  ~TIrregJetFieldPileEditState() override;

  void Activate() override;
  void DeActivate() override;
  bool CanBeActivated() override;
  bool IsCompatibleWith(TMdlEditorStateType StateType) const override;

  TIrregJetPilesSelMngr& GetPilesMngr() { return *FIrregJetPilesSelMngr; }
  const IPtr<IPlateScene>& GetPilesScene() const { return FPilesScene; }

 private:
  std::unique_ptr<TIrregJetPilesSelMngr> FIrregJetPilesSelMngr;
  IPtr<IPlateScene> FPilesScene;
  bool FSceneHung = false;
  TObjDataCommunicator* FCommunicatorToModelSeltnMngr;
};

class TMeasureLineState : public TEmptyState {
 public:
  explicit TMeasureLineState(TInfroStructPack* InfroStructPack);
};

// No handler of its own: input is ignored.
class TMeasurePolyLineState : public TEmptyState {
 public:
  explicit TMeasurePolyLineState(TInfroStructPack* InfroStructPack) : TEmptyState(InfroStructPack) {
    FEdtStateType = esMeasurePolyLine;
  }
};

class TMeasureAreaState : public TEmptyState {
 public:
  explicit TMeasureAreaState(TInfroStructPack* InfroStructPack);
};

// The active states, bottom first. It does not own them.
class TStateStack {
 public:
  TStateStack() : FData(20, nullptr) {}

  // Always True; a full array grows by 10 entries.
  bool Push(TEditorState* State);
  // The top state, nil when empty.
  TEditorState* Pop();
  TEditorState* TopState() const { return FCount > 0 ? FData[size_t(FCount - 1)] : nullptr; }
  bool ContainsState(TMdlEditorStateType StateType) const;
  bool ContainsState(const TEditorState* State) const;
  // The type of entry Index; esUnknown when Index is not below the count.
  TMdlEditorStateType GetStateType(int32_t Index) const;
  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return int32_t(FData.size()); }

 private:
  std::vector<TEditorState*> FData;
  int32_t FCount = 0;
};

}  // namespace editor
