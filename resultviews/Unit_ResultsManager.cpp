/*
 * Switches the display of calculation results over the main plan on and off and keeps the chosen
 * field type and pile field type in step between the settings objects, the toolbar buttons and the
 * field scene. Activate hangs the scene under the plan and picks a first type; DeActivate resets
 * the choice and hides it. The two type setters work only while the manager is active, so the
 * order in which FActive is changed matters. RefreshActivity decides from the project's results
 * whether to be active at all, while Refresh renews the settings of an active display.
 */
#include "Unit_ResultsManager.h"

#include "Unit_ResFieldScene.h"

namespace resultviews {

using namespace editor;

TResultsManager::TResultsManager(TInfroStructPack* InfroStructPack)
    : FInfroStructPack(InfroStructPack),
      FResFieldSceneSettings(std::make_unique<TResFieldSceneSettings>(InfroStructPack->ProjectContainer)),
      FResPileFieldSceneSettings(std::make_unique<TResPileFieldSceneSettings>(InfroStructPack->ProjectContainer)),
      FCommunicator(std::make_unique<TCommunicator>()) {
  Initialize();
}

// The scene holds bare pointers to the two settings objects owned here, so it is taken out of the
// plan before the members are destroyed.
TResultsManager::~TResultsManager() {
  DeActivate();
  if (FField2DScene) FField2DScene->DisConnectFromParent();
  FField2DScene = nullptr;
}

// The two enumerations must number their types alike from 1 to 28, since the value is simply cast:
// 28 stays 28, 29 becomes fdtUnknown.
TResFieldDataType TResultsManager::ToResFieldDataType(TFieldDataType Value) {
  return Value >= 1 && Value <= 28 ? TResFieldDataType(Value) : fdtUnknown;
}

TFieldDataType TResultsManager::ToFieldDataType(TResFieldDataType Value) {
  return Value >= 1 && Value <= 28 ? TFieldDataType(Value) : dtUnknown;
}

TResPileFieldDataType TResultsManager::ToResPileFieldDataType(TPileFieldDataType Value) {
  return Value >= 1 && Value <= 3 ? TResPileFieldDataType(Value) : rpfdtUnknown;
}

TPileFieldDataType TResultsManager::ToPileFieldDataType(TResPileFieldDataType Value) {
  return Value >= 1 && Value <= 3 ? TPileFieldDataType(Value) : pfdtUnknown;
}

// While the manager is inactive both setters return at once, so only the two Clear calls take
// effect.
void TResultsManager::Initialize() {
  FResFieldSceneSettings->Clear();
  SetFieldDataType(dtUnknown);
  FResPileFieldSceneSettings->Clear();
  SetPileFieldDataType(pfdtUnknown);
}

void TResultsManager::repaintMainScene() {
  if (FInfroStructPack->MainSceneContainer && FInfroStructPack->MainSceneContainer->Scene)
    FInfroStructPack->MainSceneContainer->Scene->Repaint();
}

// A scene that does not offer ILegendRoom is fitted anew, which gives up the user's current view.
void TResultsManager::makeRoomForLegends() {
  if (!FInfroStructPack->MainSceneContainer || !FInfroStructPack->MainSceneContainer->Scene) return;
  const auto& scene = FInfroStructPack->MainSceneContainer->Scene;
  if (const auto room = common::Supports<editor::ILegendRoom>(scene))
    room->MakeRoomForLegends();
  else
    scene->Fit();
}

void TResultsManager::CreateFieldScene() {
  TSceneContainer* container = FInfroStructPack->MainSceneContainer;
  // Without the plan (the scene library missing) there is nothing to hang the field scene under.
  if (!container || !container->Scene) return;
  FField2DScene = common::Make<TResFieldScene>(FResFieldSceneSettings.get(), FResPileFieldSceneSettings.get());
  container->Scene->AddScene(FField2DScene);
}

void TResultsManager::Activate() {
  if (FActive) return;
  // DeActivate keeps the scene, so it is built once; if the plan was absent, a later call tries
  // again.
  if (!FField2DScene) CreateFieldScene();
  if (!FField2DScene) return;
  // Must precede SetFieldDataType below, which ignores calls while FActive is false.
  FActive = true;
  SetResReportDisplayAbility(FResReportDisplayAbility);
  if (FInfroStructPack->VisioSupplier) FInfroStructPack->VisioSupplier->ActivateSet(vsResReport, FCommunicator.get());
  FField2DScene->Activate();
  if (GetFieldDataType() == dtUnknown) SetFieldDataType(dtSettlement);
  // The field's legend takes a strip at the plan's right edge: the user's view stays, unless the legend would
  // cover the model shown whole; then the plan is fitted anew with the strip left free.
  makeRoomForLegends();
  // When a type was already chosen the setter above was skipped, so the buttons are pressed here.
  if (TVisioSupplierBase* visio = FInfroStructPack->VisioSupplier) {
    visio->SetFieldResultsTypeButtonState(GetFieldDataType(), true);
    visio->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), true);
  }
}

void TResultsManager::DeActivate() {
  if (!FActive) return;
  // The buttons are found from the current types, so they are released before Initialize resets
  // those types.
  if (TVisioSupplierBase* visio = FInfroStructPack->VisioSupplier) {
    visio->SetFieldResultsTypeButtonState(GetFieldDataType(), false);
    visio->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), false);
  }
  // Runs while FActive is still true; otherwise the setters would do nothing, and the listener
  // would not hear of the reset.
  Initialize();
  if (FField2DScene) {
    FField2DScene->DeActivate();
    repaintMainScene();
  }
  if (FInfroStructPack->VisioSupplier) FInfroStructPack->VisioSupplier->DeActivateSet(vsResReport);
  if (FInfroStructPack->ModelEditor) FInfroStructPack->ModelEditor->DeActivateState(esResDiagramsPnt);
  FActive = false;
}

// An active display is always shut down first, so the user's choice is lost and Activate starts
// again from dtSettlement. Without a project or valid results the manager stays inactive.
void TResultsManager::RefreshActivity() {
  DeActivate();
  const auto project =
      FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetProject() : IPtr<core::IRuvoltProject>();
  if (!project) return;
  const auto results = project->GetResults();
  if (results && results->GetIsValid()) Activate();
}

void TResultsManager::Refresh() {
  if (!GetActive()) return;
  // Read before Clear and set again after it, so that the chosen type outlives the refresh.
  const TFieldDataType field = GetFieldDataType();
  FResFieldSceneSettings->Clear();
  SetFieldDataType(field);
  const TPileFieldDataType pile = GetPileFieldDataType();
  FResPileFieldSceneSettings->Clear();
  SetPileFieldDataType(pile);
}

void TResultsManager::fieldTypeChanged() {
  if (WhenFieldTypeChanged) WhenFieldTypeChanged(this);
}

// Releases the old type's button before the new type is stored, then presses the button of the
// type read back, not of Value: a Value of 29 ends as the unknown type. The listener is called
// even if the type did not change.
void TResultsManager::SetFieldDataType(TFieldDataType Value) {
  if (!FActive) return;
  TVisioSupplierBase* visio = FInfroStructPack->VisioSupplier;
  if (visio) visio->SetFieldResultsTypeButtonState(GetFieldDataType(), false);
  FResFieldSceneSettings->SetResFieldDataType(ToResFieldDataType(Value));
  if (visio) visio->SetFieldResultsTypeButtonState(GetFieldDataType(), true);
  if (FField2DScene) FField2DScene->Repaint();
  fieldTypeChanged();
}

void TResultsManager::SetPileFieldDataType(TPileFieldDataType Value) {
  if (!FActive) return;
  TVisioSupplierBase* visio = FInfroStructPack->VisioSupplier;
  if (visio) visio->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), false);
  FResPileFieldSceneSettings->SetResFieldDataType(ToResPileFieldDataType(Value));
  if (visio) visio->SetPileFieldResultsTypeButtonState(GetPileFieldDataType(), true);
  if (FField2DScene) FField2DScene->Repaint();
  // The same handler serves both kinds of type and gets only the manager, so it must ask which one
  // changed.
  fieldTypeChanged();
}

TFieldDataType TResultsManager::GetFieldDataType() {
  return ToFieldDataType(FResFieldSceneSettings->GetResFieldDataType());
}

TPileFieldDataType TResultsManager::GetPileFieldDataType() {
  return ToPileFieldDataType(FResPileFieldSceneSettings->GetResFieldDataType());
}

// The wish is remembered as well as sent, because Activate sends it again.
void TResultsManager::SetResReportDisplayAbility(bool Value) {
  FResReportDisplayAbility = Value;
  FCommunicator->Notify(Value ? ntShowGUI : ntHideGUI);
}

// There is room for one handler; a new one replaces the old.
void TResultsManager::SetOnFieldTypeChanged(const TNotifyEvent& Handler) { WhenFieldTypeChanged = Handler; }

IPtr<common::IOneField2DSettings> TResultsManager::GetCurrFieldSettings() {
  return FResFieldSceneSettings->GetCurrFieldSettings();
}

IPtr<common::IField2DDataSummary> TResultsManager::GetCurrDataSummary() {
  return FResFieldSceneSettings->GetCurrDataSummary();
}

IPtr<common::IOneField2DSettings> TResultsManager::GetCurrPileFieldSettings() {
  return FResPileFieldSceneSettings->GetCurrFieldSettings();
}

IPtr<common::IField2DDataSummary> TResultsManager::GetCurrPileDataSummary() {
  return FResPileFieldSceneSettings->GetCurrDataSummary();
}

}  // namespace resultviews
