// What every piece of the model editor is given and through which the main window sees the editor: the bag
// of services, the editor's switches and the three abstract bases of the editor core, the property-panel
// supplier and the results manager.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Common.Graphics.Field2D.External.h"
#include "Unit_Containers.h"
#include "Unit_EditorTypes.h"

namespace editor {

class TCommunicator;
class TDrawnObjectsList;
class TSceneContainer;
class TCursorBinder;
class TGridBinder;
class TDXFBinder;
class TModelDataBinder;
class TModelEditorBase;
class TVisioSupplierBase;
class TResultsManagerBase;

// The plan's drawing panel as the editor sees it: only its mouse cursor.
class TModelFieldPanel {
 public:
  static constexpr int32_t crDefault = 0;
  static constexpr int32_t crSizeAll = -22;

  virtual ~TModelFieldPanel() = default;
  // crDefault or crSizeAll; the main window maps them to its own cursors.
  virtual void SetCursor(int32_t Cursor) = 0;
};

// The bag of services given to every editor object. It owns nothing; the editor module fills it.
class TInfroStructPack {
 public:
  TVisioSupplierBase* VisioSupplier = nullptr;
  TModelEditorBase* ModelEditor = nullptr;
  app::TProjectContainer* ProjectContainer = nullptr;
  TSceneContainer* MainSceneContainer = nullptr;
  app::TPlateAppContainer* AppContainer = nullptr;
  TDrawnObjectsList* DrawnObjectsList = nullptr;
  app::TGruntaContainer* GruntaContainer = nullptr;
  TCursorBinder* CursorBinder = nullptr;
  TGridBinder* GridBinder = nullptr;
  TDXFBinder* DXFBinder = nullptr;
  TModelDataBinder* ModelDataBinder = nullptr;
  TSceneContainer* SoilSectionSceneContainer = nullptr;
  TResultsManagerBase* ResultsManager = nullptr;
  TModelFieldPanel* ModelFieldPanel = nullptr;
};

// The editor's switches; all off at creation.
class TModelEditorSettings {
 public:
  bool GetSwitch(TModelEdtrSettingsSwitchType Index) const {
    return valid(Index) ? FSwitches[size_t(Index)] : false;
  }
  void SetSwitch(TModelEdtrSettingsSwitchType Index, bool Value) {
    if (valid(Index)) FSwitches[size_t(Index)] = Value;
  }

 private:
  static bool valid(TModelEdtrSettingsSwitchType Index) {
    return Index >= 0 && Index < ModelEdtrSettingsSwitchTypeCount;
  }
  std::array<bool, ModelEdtrSettingsSwitchTypeCount> FSwitches{};
};

// The editor core as the main window, the states and the handlers call it.
class TModelEditorBase {
 public:
  TModelEditorBase() : FModelEditorSettings(std::make_unique<TModelEditorSettings>()) {}
  virtual ~TModelEditorBase() = default;
  TModelEditorBase(const TModelEditorBase&) = delete;
  TModelEditorBase& operator=(const TModelEditorBase&) = delete;

  virtual TMdlEditorStateType GetActiveState() = 0;
  virtual void ActivateState(TMdlEditorStateType Value) = 0;
  virtual void ActivateChildState(TMdlEditorStateType Value) = 0;
  virtual void DeActivateCurrentState() = 0;
  virtual void DeActivateState(TMdlEditorStateType Value) = 0;
  virtual void Initialize() = 0;
  virtual void FixEditedData() = 0;
  virtual void CorrectSelections() = 0;
  virtual void CreateAndStartEditObject(TObjectType ObjectType, TObjectSubType ObjectSubType) = 0;

  TModelEditorSettings& GetModelEditorSettings() { return *FModelEditorSettings; }

 protected:
  std::unique_ptr<TModelEditorSettings> FModelEditorSettings;
};

// The supplier of property panels and the ribbon's checked marks.
class TVisioSupplierBase {
 public:
  virtual ~TVisioSupplierBase() = default;
  virtual void DeActivateCurrentSet() = 0;
  virtual void ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) = 0;
  virtual void DeActivateSet(TVisioSetType VisioSet) = 0;
  virtual void SetEditorButtonState(TMdlEditorStateType MdlEditorState, bool Active) = 0;
  virtual void SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) = 0;
  virtual void SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) = 0;
};

// A handler told of a change, given the object that changed.
using TNotifyEvent = std::function<void(void* Sender)>;

// The results mode as the main window and the editor module drive it.
class TResultsManagerBase {
 public:
  virtual ~TResultsManagerBase() = default;
  virtual void SetFieldDataType(TFieldDataType Value) = 0;
  virtual TFieldDataType GetFieldDataType() = 0;
  virtual void SetPileFieldDataType(TPileFieldDataType Value) = 0;
  virtual TPileFieldDataType GetPileFieldDataType() = 0;
  virtual void SetResReportDisplayAbility(bool Value) = 0;
  virtual common::IPtr<common::IOneField2DSettings> GetCurrFieldSettings() = 0;
  virtual void SetOnFieldTypeChanged(const TNotifyEvent& Handler) = 0;
  virtual common::IPtr<common::IField2DDataSummary> GetCurrDataSummary() = 0;
  virtual common::IPtr<common::IOneField2DSettings> GetCurrPileFieldSettings() = 0;
  virtual common::IPtr<common::IField2DDataSummary> GetCurrPileDataSummary() = 0;
  virtual void Initialize() = 0;
  virtual void Activate() = 0;
  virtual void DeActivate() = 0;
  virtual void Refresh() = 0;
  virtual void RefreshActivity() = 0;
  virtual bool GetActive() = 0;
};

}  // namespace editor
