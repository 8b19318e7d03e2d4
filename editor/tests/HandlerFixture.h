// The editor's selecting machinery on the real project and model scene of SnapFixture, driven through the
// command pipe and the event-handler controller: the model selection manager on the manager stack, the
// navigator below, the drag and box handlers as child states, and an editor core stand-in that records the
// state changes and switches the controller's handler as the core does.
#pragma once

#include <algorithm>
#include <limits>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "EditorFakes.h"
#include "SnapFixture.h"
#include "Unit_CommandPipe.h"
#include "Unit_DrawnObjects.h"
#include "Unit_EvHndlrController.h"
#include "Unit_EventHandlers.h"

namespace editor {

// Records the calls, keeps a stack of state types and gives the controller the handler of the state on top:
// a child is started on ActivateChildState, and DeActivateState stops every state down to the named one.
class TSwitchingModelEditor : public TRecordingModelEditor {
 public:
  TEventHandlerContainer* Container = nullptr;
  std::map<TMdlEditorStateType, TEdtEventHandler*> Handlers;
  std::vector<TMdlEditorStateType> Stack;

  void ActivateChildState(TMdlEditorStateType Value) override {
    TRecordingModelEditor::ActivateChildState(Value);
    TEdtEventHandler* handler = Handlers[Value];
    if (!handler) return;
    Stack.push_back(Value);
    handler->Activate();
    // A handler may end its own state while it starts.
    if (!Stack.empty() && Stack.back() == Value) Container->EventHandler = handler;
  }
  void DeActivateState(TMdlEditorStateType Value) override {
    TRecordingModelEditor::DeActivateState(Value);
    if (std::find(Stack.begin(), Stack.end(), Value) == Stack.end()) return;
    TMdlEditorStateType popped = esUnknown;
    do {
      popped = Stack.back();
      Stack.pop_back();
      Handlers[popped]->DeActivate();
    } while (popped != Value);
    Container->EventHandler = Stack.empty() ? nullptr : Handlers[Stack.back()];
  }
};

// Writes down every notification of a communicator, with the values the listeners read for some of them.
class TNotifLog : public TSubscriber {
 public:
  explicit TNotifLog(TObjDataCommunicator* Communicator) : FCommunicator(Communicator) { Communicator->Subscribe(this); }
  ~TNotifLog() override { FCommunicator->DeSubscribe(this); }
  std::vector<std::string> Seen;

  void ProcessNotification() override {
    static const char* const names[] = {"Unknown", "Quit", "GUIRefresh", "SelectDataRefresh", "RePaint",
                                        "GetPointData", "ObjectGrabbed", "GetDataFromGUI", "RefreshModelTreeEnabling",
                                        "RefreshModelTreeSelections", "RenewSelections", "GUIFixEditedData",
                                        "FixObject", "ShowGUI", "HideGUI", "ModelTreeBeginUpdate",
                                        "ModelTreeEndUpdate"};
    const TNotifType kind = FCommunicator->GetNotification();
    std::string text = names[kind];
    if (kind == ntRefreshModelTreeSelections) {
      text += "[";
      for (const TSelectionInfo& info : FCommunicator->GetSelectionInfoList().Items())
        text += (text.back() == '[' ? "" : " ") + std::to_string(info.ObjectType) + ":" + std::to_string(info.ObjectID);
      text += "]";
    }
    Seen.push_back(text);
  }
  std::vector<std::string> Take() { return std::exchange(Seen, {}); }

 private:
  TObjDataCommunicator* FCommunicator;
};

struct HandlerFixture : SnapFixture {
  TRecordingVisioSupplier visio;
  TSwitchingModelEditor core;
  TRecordingModelFieldPanel panel;
  TDrawnObjectsList drawn;
  TModelSelectionsMngr mngr{&pack};
  TSelectionsMngrStack stack;
  TEventHandlerContainer handlers;
  TObjNavigatorEventHandler navigator{&pack, &mngr};
  TObjectDraggingEventHandler dragging{&pack, &stack};
  TBoxDraggingEventHandler box{&pack, &stack};
  IPtr<TCommandPipeEx> pipe = common::Make<TCommandPipeEx>();
  IPtr<TEvHndlrController> controller;

  // The navigator's kinds in its priority order.
  static std::vector<TObjectType> navigatorKinds() {
    return {otBoreHole, otPntLoad, otLineLoad, otPlgnLoad, otJetField, otPlate, otSubstrate};
  }

  HandlerFixture() {
    pack.VisioSupplier = &visio;
    pack.ModelEditor = &core;
    pack.ModelFieldPanel = &panel;
    pack.DrawnObjectsList = &drawn;
    stack.Push(&mngr);
    mngr.SetActiveScanners(navigatorKinds());
    core.Container = &handlers;
    core.Handlers = {{esNavigator, &navigator}, {esDragging, &dragging}, {esBoxDragging, &box}};
    core.Stack = {esNavigator};
    handlers.EventHandler = &navigator;
    navigator.Activate();
    controller = common::Make<TEvHndlrController>(&handlers, &cursor, &sceneContainer);
    pipe->AddCommandHandler(controller);
  }
  ~HandlerFixture() { controller->Detach(); }

  TEdtEventHandler* current() const { return handlers.EventHandler; }
  TObjSelectList& list() { return mngr.ObjSelectList(); }
  // The controller's events at a model point.
  void moveTo(double X, double Y, int32_t Shift = 0) { pipe->MouseMoveTo(px(X), py(Y), Shift); }
  void press(double X, double Y, int32_t Shift = 0) { pipe->LeftMouseDwn(px(X), py(Y), Shift); }
  void release(double X, double Y, int32_t Shift = 0) { pipe->LeftMouseUp(px(X), py(Y), Shift); }
  bool escape() {
    bool processed = false;
    pipe->Escape(processed);
    return processed;
  }
  int32_t repaints() const { return painter->Count("BeginPaint"); }

  IPtr<core::IBorehole> addBorehole(double X, double Y) { return model->GetGeology()->GetBoreholes()->AddNew(X, Y); }
  // A plate of one polygon.
  IPtr<core::IPlate> addPlate(const std::vector<std::pair<double, double>>& Points) {
    const auto polygons = common::Make<common::TKVPolygonList>();
    const auto polygon = polygons->AddNew();
    for (auto [x, y] : Points) polygon->GetPoints()->AddNew(x, y);
    return model->GetPlates()->AddNew(polygons);
  }
  IPtr<core::IAreaLoad> addArea(const std::vector<std::pair<double, double>>& Points) {
    const auto polygon = common::Make<common::TKVPolygon>();
    for (auto [x, y] : Points) polygon->GetPoints()->AddNew(x, y);
    return loads()->GetAreaLoads()->AddNew(polygon, std::numeric_limits<double>::quiet_NaN(), 1000);
  }
  static std::vector<std::pair<double, double>> square(double X1, double Y1, double X2, double Y2) {
    return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  }
  // The model points of a polygon.
  static std::vector<std::pair<double, double>> pointsOf(const IPtr<common::IKVPolygon>& Polygon) {
    std::vector<std::pair<double, double>> result;
    for (const auto& p : Polygon->GetPoints()->ToArray()) result.emplace_back(p->GetX(), p->GetY());
    return result;
  }
};

}  // namespace editor
