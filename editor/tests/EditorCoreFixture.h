// The real editor core on the project and model scene of SnapFixture, driven through the command pipe and the
// event-handler controller; the panels, the results manager and the application are recording fakes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditorFakes.h"
#include "HandlerFixture.h"
#include "SnapFixture.h"
#include "Unit_CommandPipe.h"
#include "Unit_ModelEditor.h"

namespace editor {

// The soil-section system: counts the recalculations.
class TRecordingSoilSecMonitor : public common::TInterfacedObject, public virtual app::ISoilSecMonitorSystem {
 public:
  RV_INTERFACES(common::TInterfacedObject, app::ISoilSecMonitorSystem)
  int32_t Recalcs = 0;
  void ReCalcAndRefreshSoilSectn() override { ++Recalcs; }
};

struct EditorCoreFixture : SnapFixture {
  TRecordingVisioSupplier visio;
  TRecordingResultsManager results;
  TRecordingModelFieldPanel panel;
  app::TPlateAppContainer appContainer;
  IPtr<TRecordingPlateApplication> application = common::Make<TRecordingPlateApplication>();
  IPtr<TRecordingSoilSecMonitor> monitor = common::Make<TRecordingSoilSecMonitor>();
  std::unique_ptr<TModelEditor> editor;
  IPtr<TCommandPipeEx> pipe = common::Make<TCommandPipeEx>();
  IPtr<TEvHndlrController> controller;

  explicit EditorCoreFixture(TVisioSupplierBase* Visio = nullptr) {
    // A grid of whole units, so that snapped points are plain numbers.
    useFixedGrid(0, 0, 1, 1);
    grid.SetActive(true);
    pack.VisioSupplier = Visio ? Visio : &visio;
    pack.ResultsManager = &results;
    pack.ModelFieldPanel = &panel;
    pack.AppContainer = &appContainer;
    application->SoilSecMonitorSystem = monitor;
    appContainer.SetApplication(application);
    editor = std::make_unique<TModelEditor>(&pack);
    pack.ModelEditor = editor.get();
    editor->ConnectEditorScene();
    editor->Initialize();
    controller = common::Make<TEvHndlrController>(&editor->GetEventHandlerContainer(), &cursor, &sceneContainer);
    pipe->AddCommandHandler(controller);
  }
  ~EditorCoreFixture() {
    controller->Detach();
    editor.reset();
  }

  TModelSelectionsMngr& mngr() { return editor->GetSelectionsMngr(); }
  TObjSelectList& list() { return mngr().ObjSelectList(); }
  TEdtEventHandler* current() { return editor->GetEventHandlerContainer().EventHandler; }
  template <class T>
  T* handlerOf(TMdlEditorStateType State) {
    return dynamic_cast<T*>(editor->GetState(State)->GetEventHandler());
  }
  // The types on the state stack, bottom first.
  std::vector<TMdlEditorStateType> states() const {
    std::vector<TMdlEditorStateType> result;
    for (int32_t i = 0; i < editor->GetStatesStack().Count(); ++i) result.push_back(editor->GetStatesStack().GetStateType(i));
    return result;
  }

  void moveTo(double X, double Y, int32_t Shift = 0) { pipe->MouseMoveTo(px(X), py(Y), Shift); }
  // Move, press and release at a model point.
  void click(double X, double Y, int32_t Shift = 0) {
    moveTo(X, Y, Shift);
    pipe->LeftMouseDwn(px(X), py(Y), Shift);
    pipe->LeftMouseUp(px(X), py(Y), Shift);
  }
  void rightClick(double X, double Y) {
    moveTo(X, Y);
    pipe->RightMouseDwn(px(X), py(Y), 0);
    pipe->RightMouseUp(px(X), py(Y), 0);
  }
  bool escape() {
    bool processed = false;
    pipe->Escape(processed);
    return processed;
  }
  int32_t repaints() const { return painter->Count("BeginPaint"); }
  // The single selected object as kind and ID; (otUnknown, -1) otherwise.
  std::pair<TObjectType, int32_t> selected() {
    if (list().Count() != 1 || list().GetSelectionsCount() != 1) return {otUnknown, -1};
    return {list().GetFirsrtSelection()->GetObjectType(), list().GetFirsrtSelection()->GetObjectID()};
  }
};

}  // namespace editor
