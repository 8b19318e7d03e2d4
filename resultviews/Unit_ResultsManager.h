// The results mode of the model editor: while it is on, the result field scene hangs under the main model
// scene, the results report panel set is up, and the main window chooses the plate and pile kinds painted.
#pragma once

#include <memory>

#include "Unit_BaseScene.h"
#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"
#include "Unit_ResFieldSceneSettings.h"

namespace resultviews {

class TResultsManager : public editor::TResultsManagerBase {
 public:
  // The pack is not owned; the field scene is made at the first activation.
  explicit TResultsManager(editor::TInfroStructPack* InfroStructPack);
  ~TResultsManager() override;
  TResultsManager(const TResultsManager&) = delete;
  TResultsManager& operator=(const TResultsManager&) = delete;

  // Kind changes are ignored while the mode is off.
  void SetFieldDataType(editor::TFieldDataType Value) override;
  editor::TFieldDataType GetFieldDataType() override;
  void SetPileFieldDataType(editor::TPileFieldDataType Value) override;
  editor::TPileFieldDataType GetPileFieldDataType() override;
  // Stores the flag and announces it to the report panel, whether or not the mode is on.
  void SetResReportDisplayAbility(bool Value) override;
  IPtr<common::IOneField2DSettings> GetCurrFieldSettings() override;
  void SetOnFieldTypeChanged(const editor::TNotifyEvent& Handler) override;
  IPtr<common::IField2DDataSummary> GetCurrDataSummary() override;
  IPtr<common::IOneField2DSettings> GetCurrPileFieldSettings() override;
  IPtr<common::IField2DDataSummary> GetCurrPileDataSummary() override;
  void Initialize() override;
  // Does not switch on without a main model scene to hang the field scene under.
  void Activate() override;
  void DeActivate() override;
  // Rebuilds the kinds shown from the current results and settings.
  void Refresh() override;
  // Off, then on again when the project's results are valid.
  void RefreshActivity() override;
  bool GetActive() override { return FActive; }

  // The ordinal conversions between the main window's kinds and the scene settings' kinds: 1 to 28 (1 to 3
  // for piles) pass unchanged, any other ordinal becomes the unknown kind.
  static TResFieldDataType ToResFieldDataType(editor::TFieldDataType Value);
  static editor::TFieldDataType ToFieldDataType(TResFieldDataType Value);
  static TResPileFieldDataType ToResPileFieldDataType(editor::TPileFieldDataType Value);
  static editor::TPileFieldDataType ToPileFieldDataType(TResPileFieldDataType Value);

  const IPtr<editor::IPlateScene>& GetField2DScene() const { return FField2DScene; }
  editor::TCommunicator& GetCommunicator() { return *FCommunicator; }
  TResFieldSceneSettings& GetResFieldSceneSettings() { return *FResFieldSceneSettings; }
  TResPileFieldSceneSettings& GetResPileFieldSceneSettings() { return *FResPileFieldSceneSettings; }

 private:
  void CreateFieldScene();
  void repaintMainScene();
  // Fits the plan to the model (and repaints it).
  void makeRoomForLegends();
  void fieldTypeChanged();

  bool FActive = false;
  editor::TInfroStructPack* FInfroStructPack;
  std::unique_ptr<TResFieldSceneSettings> FResFieldSceneSettings;
  std::unique_ptr<TResPileFieldSceneSettings> FResPileFieldSceneSettings;
  IPtr<editor::IPlateScene> FField2DScene;
  std::unique_ptr<editor::TCommunicator> FCommunicator;
  bool FResReportDisplayAbility = false;
  editor::TNotifyEvent WhenFieldTypeChanged;
};

}  // namespace resultviews
