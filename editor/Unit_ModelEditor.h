// The editor core: one state per editor state type, the stack of the active states, and the switching
// between them that the ribbon, the keys, the handlers and the panels ask for. It also owns the drawn objects
// with their overlay scene, the model selection manager with its scene and the stack of selection managers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Unit_DrawnObjects.h"
#include "Unit_EditorStates.h"
#include "Unit_EvHndlrController.h"

namespace editor {

// Makes new model objects on command: only irregular jet fields.
class TModelObjectCreator {
 public:
  explicit TModelObjectCreator(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {}
  // The new object's ID; -1 for any other kind or without a project.
  int32_t CreateNewObject(TObjectType ObjectType, TObjectSubType ObjectSubType);

 private:
  TInfroStructPack* FInfroStructPack;
};

class TModelEditor : public TModelEditorBase {
 public:
  // The pack is not owned; the editor puts its drawn-objects list into it.
  explicit TModelEditor(TInfroStructPack* InfroStructPack);
  ~TModelEditor() override;

  TMdlEditorStateType GetActiveState() override;
  void ActivateState(TMdlEditorStateType Value) override;
  void ActivateChildState(TMdlEditorStateType Value) override;
  void DeActivateCurrentState() override;
  void DeActivateState(TMdlEditorStateType Value) override;
  void Initialize() override;
  void FixEditedData() override;
  void CorrectSelections() override;
  void CreateAndStartEditObject(TObjectType ObjectType, TObjectSubType ObjectSubType) override;

  // Hangs the overlay scene and then the selection scene under the main scene, so the selections paint over
  // the overlays.
  void ConnectEditorScene();
  // Stops every active state, top first.
  void DeInitialize();

  const IPtr<IPlateScene>& GetEditorScene() const { return FEditorScene; }
  const IPtr<IPlateScene>& GetObjSelectnScene() const { return FObjSelectnScene; }
  TEventHandlerContainer& GetEventHandlerContainer() { return *FEventHandlerContainer; }
  TModelSelectionsMngr& GetSelectionsMngr() { return *FSelectionsMngr; }
  TSelectionsMngrStack& GetSelectionsMngrStack() { return *FSelectionsMngrStack; }
  TDrawnObjectsList& GetDrawnObjectsList() { return *FDrawnObjectsList; }
  const TStateStack& GetStatesStack() const { return *FStatesStack; }
  // The state object of a type; nil for esUnknown.
  TEditorState* GetState(TMdlEditorStateType StateType) const;

 private:
  void InternalActivateState(TMdlEditorStateType Value, bool AsChild);
  void DeActivateIncompatibleStates(TEditorState* State);
  void DeActivateAllStates();
  void StartState(TEditorState* State);
  void StopState(TEditorState* State);
  void setButtonState(TMdlEditorStateType State, bool Active);
  // The main scene container's repaint; a failure is swallowed.
  void repaint();

  std::array<std::unique_ptr<TEditorState>, MdlEditorStateTypeCount> FStates;
  std::unique_ptr<TStateStack> FStatesStack;
  TEditorState* FDefaultState = nullptr;
  TInfroStructPack* FInfroStructPack;
  std::unique_ptr<TEventHandlerContainer> FEventHandlerContainer;
  std::unique_ptr<TDrawnObjectsList> FDrawnObjectsList;
  IPtr<IPlateScene> FEditorScene;
  IPtr<IPlateScene> FObjSelectnScene;
  std::unique_ptr<TModelSelectionsMngr> FSelectionsMngr;
  std::unique_ptr<TSelectionsMngrStack> FSelectionsMngrStack;
  std::unique_ptr<TModelObjectCreator> FModelObjectCreator;
};

}  // namespace editor
