// Recording fakes of the editor's three abstract bases, of the drawing panel and of the application object:
// each call is appended as text ("ActivateState(6)") to Calls, and queries answer settable values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Unit_EditorBases.h"
#include "Unit_PlateAppInterfaces.h"

namespace editor {

// Takes the place of the editor core without running any state. TSwitchingModelEditor derives from
// it and calls the base method before it switches handlers, so a line is in the log before the
// handlers it starts or stops add theirs.
class TRecordingModelEditor : public TModelEditorBase {
 public:
  // Grows in call order and is not trimmed by the class, so a test that checks a single step
  // empties it before that step.
  std::vector<std::string> Calls;
  // Starts at esUnknown, which is what code under test reads until the test assigns another state.
  TMdlEditorStateType ActiveState = esUnknown;

  TMdlEditorStateType GetActiveState() override;
  void ActivateState(TMdlEditorStateType Value) override;
  void ActivateChildState(TMdlEditorStateType Value) override;
  void DeActivateCurrentState() override;
  void DeActivateState(TMdlEditorStateType Value) override;
  void Initialize() override;
  void FixEditedData() override;
  void CorrectSelections() override;
  // Notes the request only: no object is created and no state starts.
  void CreateAndStartEditObject(TObjectType ObjectType, TObjectSubType ObjectSubType) override;
};

// Keeps no record of which set or button is active; a test has to work that out from the order of
// the lines in Calls.
class TRecordingVisioSupplier : public TVisioSupplierBase {
 public:
  std::vector<std::string> Calls;
  // The data publisher of the last ActivateSet.
  TCommunicator* LastDataPublisher = nullptr;

  void DeActivateCurrentSet() override;
  void ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) override;
  void DeActivateSet(TVisioSetType VisioSet) override;
  // State and flag share one line: state 6 switched on gives "SetEditorButtonState(6, 1)", and
  // switched off it ends in 0.
  void SetEditorButtonState(TMdlEditorStateType MdlEditorState, bool Active) override;
  void SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) override;
  void SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) override;
};

// The two result types and the active flag are plain public fields. A test can preset them
// directly, which leaves no line in Calls, or go through the setters, which does.
class TRecordingResultsManager : public TResultsManagerBase {
 public:
  std::vector<std::string> Calls;
  bool Active = false;
  TFieldDataType FieldDataType = dtUnknown;
  TPileFieldDataType PileFieldDataType = pfdtUnknown;
  // Holds the handler last given to SetOnFieldTypeChanged, so that the test can call it and play a
  // change of the field type.
  TNotifyEvent OnFieldTypeChanged;

  void SetFieldDataType(TFieldDataType Value) override;
  TFieldDataType GetFieldDataType() override;
  void SetPileFieldDataType(TPileFieldDataType Value) override;
  TPileFieldDataType GetPileFieldDataType() override;
  void SetResReportDisplayAbility(bool Value) override;
  common::IPtr<common::IOneField2DSettings> GetCurrFieldSettings() override;
  void SetOnFieldTypeChanged(const TNotifyEvent& Handler) override;
  common::IPtr<common::IField2DDataSummary> GetCurrDataSummary() override;
  common::IPtr<common::IOneField2DSettings> GetCurrPileFieldSettings() override;
  common::IPtr<common::IField2DDataSummary> GetCurrPileDataSummary() override;
  void Initialize() override;
  void Activate() override;
  void DeActivate() override;
  void Refresh() override;
  void RefreshActivity() override;
  bool GetActive() override;
};

// Overrides SetCursor alone; whatever else the panel does is still the behaviour of
// TModelFieldPanel.
class TRecordingModelFieldPanel : public TModelFieldPanel {
 public:
  // Raw cursor numbers, repeats included: the last entry is the cursor set most recently, and the
  // size is the number of times one was set.
  std::vector<int32_t> Cursors;
  void SetCursor(int32_t Cursor) override { Cursors.push_back(Cursor); }
};

// Answers the factory calls from its public fields, which the test fills before the code under
// test asks for them.
class TRecordingPlateApplication : public common::TInterfacedObject, public virtual app::IPlateApplication {
 public:
  RV_INTERFACES(common::TInterfacedObject, app::IPlateApplication, app::IKorvaneApplication)

  std::vector<std::string> Calls;
  // What CreatePainter, GetSoilSecMonitorSystem, CreateScene (kind 1) and GetDataViewSettings answer.
  common::IPtr<common::IBasePainter> Painter;
  common::IPtr<app::ISoilSecMonitorSystem> SoilSecMonitorSystem;
  common::IPtr<IPlateScene> Scene;
  common::IPtr<app::IDataViewSettings> DataViewSettings;

  void ActivateModule(app::TModuleType Module) override;
  void DeActivateModule(app::TModuleType Module) override;
  void ActivateMonitor(app::TMonitorType Monitor) override;
  common::IPtr<common::IBasePainter> CreatePainter(app::TPainterType PainterType) override;
  common::IPtr<app::ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override;
  common::IPtr<IPlateScene> CreateScene(int32_t Kind) override;
  // Here and in RunProcess the value follows a space, without the brackets used by the methods of
  // the source file: command 5 gives "ExecuteCommand 5". std::to_string prints the uint8_t as a
  // number, where appending it directly to the string would add a character.
  void ExecuteCommand(uint8_t Command) override { Calls.push_back("ExecuteCommand " + std::to_string(Command)); }
  // The monitor type is dropped, so the log cannot tell which monitor was meant; ActivateMonitor
  // does log it.
  void DeActivateMonitor(app::TMonitorType) override { Calls.push_back("DeActivateMonitor"); }
  void RunProcess(uint8_t Kind) override { Calls.push_back("RunProcess " + std::to_string(Kind)); }
  // Leaves no line in Calls, unlike the calls that hand out the painter, the monitor system and
  // the scene.
  common::IPtr<app::IDataViewSettings> GetDataViewSettings() override { return DataViewSettings; }
  common::IPtr<app::IProjectManager> GetProjectManager() override { return {}; }
  common::IPtr<app::IRecentProjectsList> GetRecentProjectsList() override { return {}; }
  // The empty overrides log nothing, so Calls cannot show whether Open or Close ran.
  void Open() override {}
  void Close() override {}
  void SetDelegate(const common::IPtr<app::IGUIDelegate>&) override {}
  std::string GetAppTempDir() override { return {}; }
  void ShowMessage(const std::string& Msg) override { Calls.push_back("ShowMessage " + Msg); }
  // Returns at once, so DialogAnswer has to be set before the code under test asks. The dialog
  // type and the buttons are not logged; the line carries the message alone.
  int32_t ShowDialog(const std::string& Msg, app::TMsgDlgType, app::TMsgDlgButtons) override {
    Calls.push_back("ShowDialog " + Msg);
    return DialogAnswer;
  }
  // What ShowDialog answers (a TModalResult code; 0 is no button).
  int32_t DialogAnswer = 0;
  std::string GetFullPathSettingsDir() override { return {}; }
  void ShowFormAbout() override {}
  std::string GetProductNameShort() override { return "Ruvolt Pro"; }
  void RunHelp() override {}
  std::string GetFullPathThemesDir() override { return {}; }

 protected:
  // Being protected, it keeps outside code from putting the object on the stack or deleting it
  // directly; its life is governed by its references.
  ~TRecordingPlateApplication() override = default;
};

}  // namespace editor
