/*
 * Formats the arguments of a call into one string and appends it to the object's own log, so a
 * test can compare the sequence of calls as text. The setters of the results manager also store
 * their value, which its getters then answer. The model editor's state calls only leave a line in
 * the log and move no state; a subclass that wants real switching calls them first and adds its
 * own work. Plain queries leave no trace, except where the application object hands out a painter,
 * a monitor system or a scene.
 */
#include "EditorFakes.h"

#include <fmt/format.h>

namespace editor {

namespace {
std::string call(const char* Name) { return std::string(Name) + "()"; }
// Enums and bools convert to int32_t on the way in, so they are logged as numbers:
// SetResReportDisplayAbility(true) leaves "SetResReportDisplayAbility(1)".
std::string call(const char* Name, int32_t A) { return fmt::format("{}({})", Name, A); }
std::string call(const char* Name, int32_t A, int32_t B) { return fmt::format("{}({}, {})", Name, A, B); }
}  // namespace

// Answers the public field, which the recorded state calls below do not touch; a test that needs
// another answer assigns ActiveState itself.
TMdlEditorStateType TRecordingModelEditor::GetActiveState() { return ActiveState; }
void TRecordingModelEditor::ActivateState(TMdlEditorStateType Value) { Calls.push_back(call("ActivateState", Value)); }
void TRecordingModelEditor::ActivateChildState(TMdlEditorStateType Value) {
  Calls.push_back(call("ActivateChildState", Value));
}
void TRecordingModelEditor::DeActivateCurrentState() { Calls.push_back(call("DeActivateCurrentState")); }
void TRecordingModelEditor::DeActivateState(TMdlEditorStateType Value) {
  Calls.push_back(call("DeActivateState", Value));
}
void TRecordingModelEditor::Initialize() { Calls.push_back(call("Initialize")); }
void TRecordingModelEditor::FixEditedData() { Calls.push_back(call("FixEditedData")); }
void TRecordingModelEditor::CorrectSelections() { Calls.push_back(call("CorrectSelections")); }
void TRecordingModelEditor::CreateAndStartEditObject(TObjectType ObjectType, TObjectSubType ObjectSubType) {
  Calls.push_back(call("CreateAndStartEditObject", ObjectType, ObjectSubType));
}

void TRecordingVisioSupplier::DeActivateCurrentSet() { Calls.push_back(call("DeActivateCurrentSet")); }
// The publisher is kept beside the log because the text holds the number of the set alone. The
// pointer is not owned, and the next call overwrites it.
void TRecordingVisioSupplier::ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) {
  LastDataPublisher = DataPublisher;
  Calls.push_back(call("ActivateSet", VisioSet));
}
void TRecordingVisioSupplier::DeActivateSet(TVisioSetType VisioSet) { Calls.push_back(call("DeActivateSet", VisioSet)); }
void TRecordingVisioSupplier::SetEditorButtonState(TMdlEditorStateType MdlEditorState, bool Active) {
  Calls.push_back(call("SetEditorButtonState", MdlEditorState, Active));
}
void TRecordingVisioSupplier::SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) {
  Calls.push_back(call("SetFieldResultsTypeButtonState", FieldDataType, Active));
}
void TRecordingVisioSupplier::SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) {
  Calls.push_back(call("SetPileFieldResultsTypeButtonState", PileFieldDataType, Active));
}

// Stores and logs, but does not call the OnFieldTypeChanged handler; a test that needs the
// notification fires it by hand.
void TRecordingResultsManager::SetFieldDataType(TFieldDataType Value) {
  FieldDataType = Value;
  Calls.push_back(call("SetFieldDataType", Value));
}
TFieldDataType TRecordingResultsManager::GetFieldDataType() { return FieldDataType; }
void TRecordingResultsManager::SetPileFieldDataType(TPileFieldDataType Value) {
  PileFieldDataType = Value;
  Calls.push_back(call("SetPileFieldDataType", Value));
}
TPileFieldDataType TRecordingResultsManager::GetPileFieldDataType() { return PileFieldDataType; }
void TRecordingResultsManager::SetResReportDisplayAbility(bool Value) {
  Calls.push_back(call("SetResReportDisplayAbility", Value));
}
// Answers an empty pointer whatever the field type is, and logs nothing.
common::IPtr<common::IOneField2DSettings> TRecordingResultsManager::GetCurrFieldSettings() { return {}; }
void TRecordingResultsManager::SetOnFieldTypeChanged(const TNotifyEvent& Handler) {
  OnFieldTypeChanged = Handler;
  Calls.push_back(call("SetOnFieldTypeChanged"));
}
common::IPtr<common::IField2DDataSummary> TRecordingResultsManager::GetCurrDataSummary() { return {}; }
common::IPtr<common::IOneField2DSettings> TRecordingResultsManager::GetCurrPileFieldSettings() { return {}; }
common::IPtr<common::IField2DDataSummary> TRecordingResultsManager::GetCurrPileDataSummary() { return {}; }
void TRecordingResultsManager::Initialize() { Calls.push_back(call("Initialize")); }
// Activate and DeActivate are the calls that move Active; RefreshActivity is logged and leaves the
// flag as it was.
void TRecordingResultsManager::Activate() {
  Active = true;
  Calls.push_back(call("Activate"));
}
void TRecordingResultsManager::DeActivate() {
  Active = false;
  Calls.push_back(call("DeActivate"));
}
void TRecordingResultsManager::Refresh() { Calls.push_back(call("Refresh")); }
void TRecordingResultsManager::RefreshActivity() { Calls.push_back(call("RefreshActivity")); }
bool TRecordingResultsManager::GetActive() { return Active; }

void TRecordingPlateApplication::ActivateModule(app::TModuleType Module) {
  Calls.push_back(call("ActivateModule", Module));
}
void TRecordingPlateApplication::DeActivateModule(app::TModuleType Module) {
  Calls.push_back(call("DeActivateModule", Module));
}
void TRecordingPlateApplication::ActivateMonitor(app::TMonitorType Monitor) {
  Calls.push_back(call("ActivateMonitor", int32_t(Monitor)));
}
// Every request gets the same Painter whatever PainterType asks for, so two callers share one
// object. It is empty until the test sets it.
common::IPtr<common::IBasePainter> TRecordingPlateApplication::CreatePainter(app::TPainterType PainterType) {
  Calls.push_back(call("CreatePainter", PainterType));
  return Painter;
}
common::IPtr<app::ISoilSecMonitorSystem> TRecordingPlateApplication::GetSoilSecMonitorSystem() {
  Calls.push_back(call("GetSoilSecMonitorSystem"));
  return SoilSecMonitorSystem;
}
// Kind 1 alone yields Scene: CreateScene(2) is logged and gets an empty pointer. Spelling out the
// empty pointer gives both branches of the conditional the same type.
common::IPtr<IPlateScene> TRecordingPlateApplication::CreateScene(int32_t Kind) {
  Calls.push_back(call("CreateScene", Kind));
  return Kind == 1 ? Scene : common::IPtr<IPlateScene>();
}

}  // namespace editor
