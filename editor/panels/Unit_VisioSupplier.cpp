/*
 * Builds the sets of panel controllers once, in the supplier's constructor, and then switches
 * between them by calling their Activate and DeActivate. A plain set puts its controllers on the
 * communicator and activates them together, while the navigator set puts itself on the bus and
 * picks one object panel at a time from the current selection. The panels belong to one UI frame
 * that the sets share through a raw pointer, so the frame has to exist before the sets and outlive
 * them. ActivateSet doesn't stop the set that is current, so DeActivateCurrentSet or DeActivateSet
 * has to come first.
 */
#include "Unit_VisioSupplier.h"

#include "Unit_BoreHolePanel.h"
#include "Unit_EntryStrips.h"
#include "Unit_JetPanels.h"
#include "Unit_LoadPanels.h"
#include "Unit_PlatePanel.h"
#include "Unit_SoilsWndController.h"
#include "Unit_UIFrame.h"

namespace editor {

// ---------------------------------------------------------------------------------------------------------
// TVisioControllersSet

TVisioControllersSet::~TVisioControllersSet() {
  // Resets the controllers one by one from the front, because std::vector doesn't promise the
  // order in which it destroys its elements.
  for (std::unique_ptr<TVisioElementController>& controller : FControllers) controller.reset();
}

// A null controller is dropped here, so the loops over FControllers can dereference every element
// without a check.
void TVisioControllersSet::AddController(std::unique_ptr<TVisioElementController> Controller) {
  if (Controller) FControllers.push_back(std::move(Controller));
}

void TVisioControllersSet::Activate(TCommunicator* Communicator) {
  FCommunicator = Communicator;
  // Each controller joins the bus before its own activation, so it is already a subscriber when it
  // fills its panel. Without a communicator the subscription is skipped, but Activate is still
  // called with null.
  for (const std::unique_ptr<TVisioElementController>& controller : FControllers) {
    if (FCommunicator) FCommunicator->Subscribe(controller.get());
    controller->Activate(Communicator);
  }
}

void TVisioControllersSet::DeActivate() {
  // Here a controller leaves the bus first and is deactivated afterwards, so what its last commit
  // publishes no longer reaches it. FCommunicator keeps its value, which is why a second call runs
  // the same steps again.
  for (const std::unique_ptr<TVisioElementController>& controller : FControllers) {
    if (FCommunicator) FCommunicator->DeSubscribe(controller.get());
    controller->DeActivate();
  }
}

TSoilsVisioSet::TSoilsVisioSet(TInfroStructPack* InfroStructPack) {
  AddController(std::make_unique<TSoilsTableWndController>(InfroStructPack));
}

TBoreHoleVisioSet::TBoreHoleVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                     app::TfrmUIComp* UIFrame) {
  AddController(std::make_unique<TBoreHoleEdtController>(InfroStructPack, TargetPanel, UIFrame));
}

// The entry strips of the interactive tools, docked over the drawing panel.
TPlateVisioSet::TPlateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame) {
  AddController(std::make_unique<TXYEnterController>(InfroStructPack, TargetPanel, UIFrame));
}

TTranslateVisioSet::TTranslateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                       app::TfrmUIComp* UIFrame) {
  AddController(std::make_unique<TdXdYEnterController>(InfroStructPack, TargetPanel, UIFrame));
}

TScaleVisioSet::TScaleVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame) {
  AddController(std::make_unique<TScalingDataController>(InfroStructPack, TargetPanel, UIFrame));
}

TRotateVisioSet::TRotateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame) {
  AddController(std::make_unique<TRotateDataController>(InfroStructPack, TargetPanel, UIFrame));
}

// ---------------------------------------------------------------------------------------------------------
// TNavigatorVisioSet

TNavigatorVisioSet::TNavigatorVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                       QWidget* ModelTreePanel, app::TfrmUIComp* UIFrame)
    : FTargetpanel(TargetPanel) {
  // ShowPanelOf takes the first controller whose SupportedObjType matches, so the order matters
  // only if two of them report the same kind.
  AddController(std::make_unique<TBoreHoleEdtController>(InfroStructPack, TargetPanel, UIFrame));
  AddController(std::make_unique<TPlateEdtController>(InfroStructPack, TargetPanel, UIFrame));
  AddController(std::make_unique<TPntLoadEdtController>(InfroStructPack, TargetPanel, UIFrame));
  AddController(std::make_unique<TPlgnLoadEdtController>(InfroStructPack, TargetPanel, UIFrame));
  AddController(std::make_unique<TLineLoadEdtController>(InfroStructPack, TargetPanel, UIFrame));
  AddController(std::make_unique<TScopeJetEdtController>(InfroStructPack, TargetPanel, UIFrame));
  auto tree = std::make_unique<TModelTreeController>(InfroStructPack, ModelTreePanel, UIFrame);
  // The raw pointer is taken before the move, which leaves tree empty. It stays valid as long as
  // the set, since the set owns the controller and removes none before its destructor.
  FModelTreeController = tree.get();
  AddController(std::move(tree));
}

void TNavigatorVisioSet::Activate(TCommunicator* Communicator) {
  FCommunicator = Communicator;
  // Only the set subscribes. The object panels stay off the bus and inactive until ShowPanelOf
  // chooses one, and the tree hears only what ProcessNotification hands on.
  if (FCommunicator) FCommunicator->Subscribe(this);
  FModelTreeController->Activate(Communicator);
}

void TNavigatorVisioSet::DeActivate() {
  // The set leaves the bus too: a set that is not active shows no panels.
  if (FCommunicator) FCommunicator->DeSubscribe(this);
  FModelTreeController->DeActivate();
  // The base walks over all controllers, so the object panel on show is taken off the bus and
  // undocked here without being singled out.
  TVisioControllersSet::DeActivate();
  // Without this reset, the next ntGUIRefresh after a new activation would find the old kind still
  // noted as shown, and ShowPanelOf would return without docking anything.
  FActiveController = nullptr;
}

void TNavigatorVisioSet::AdjustToProject() { FModelTreeController->FullDataReload(); }

void TNavigatorVisioSet::ProcessNotification() {
  if (!FCommunicator) return;
  switch (FCommunicator->GetNotification()) {
    case ntGUIRefresh: {
      const auto* communicator = dynamic_cast<TObjDataCommunicator*>(FCommunicator);
      // A communicator that carries no selection counts as otUnknown, so the panel on show is
      // closed and no other is opened.
      ShowPanelOf(communicator ? communicator->IfSingleObjectType() : otUnknown);
      break;
    }
    case ntRefreshModelTreeEnabling:
    case ntRefreshModelTreeSelections:
    case ntModelTreeBeginUpdate:
    case ntModelTreeEndUpdate: FModelTreeController->ProcessNotification(); break;
    default: break;
  }
}

void TNavigatorVisioSet::ShowPanelOf(TObjectType ObjectType) {
  // The panel shown already refreshes itself when the walk reaches it.
  if (FActiveController && FActiveController->SupportedObjType() == ObjectType) return;
  // Held to the end of the method, so undocking the old panel and docking the new one end in a
  // single repaint of the target.
  const TRedrawLock lock(FTargetpanel);
  if (TVisioElementController* old = std::exchange(FActiveController, nullptr)) {
    // The old controller commits its pending edit while it is still subscribed, and leaves the bus
    // only then. FActiveController is already null at this point.
    old->DeActivate();
    FCommunicator->DeSubscribe(old);
  }
  // otUnknown is also what a controller reports when it doesn't override SupportedObjType, so
  // without this test an empty selection could match such a controller.
  if (ObjectType != otUnknown)
    for (const std::unique_ptr<TVisioElementController>& controller : FControllers)
      if (controller->SupportedObjType() == ObjectType) {
        FActiveController = controller.get();
        FCommunicator->Subscribe(FActiveController);
        FActiveController->Activate(FCommunicator);
        break;
      }
  // The rest of this walk, the new panel included, passes unnoticed: the panel has just been filled.
  FCommunicator->SetNotification(ntUnknown);
}

// ---------------------------------------------------------------------------------------------------------
// TVisioSupplier

TVisioSupplier::TVisioSupplier(TInfroStructPack* InfroStructPack, TEditorFormBase* MainForm)
    : FMainForm(MainForm), FInfroStructPack(InfroStructPack) {
  // Without a main window the three host panels stay null, and the property panels then ignore
  // their activation.
  if (FMainForm) {
    FInfoPanel = FMainForm->GetInfoPanel();
    FModelTreePanel = FMainForm->GetModelTreePanel();
  }
  // Has to come before the sets, which are handed the bare frame pointer.
  FUIFrame = std::make_unique<app::TfrmUIComp>();
  FSets[vsEmpty] = std::make_unique<TEmptyVisioSet>();
  FSets[vsSoils] = std::make_unique<TSoilsVisioSet>(FInfroStructPack);
  FSets[vsBoreHole] = std::make_unique<TBoreHoleVisioSet>(FInfroStructPack, FInfoPanel, FUIFrame.get());
  QWidget* imagePanel = FMainForm ? FMainForm->GetImagePanel() : nullptr;
  FSets[vsPlate] = std::make_unique<TPlateVisioSet>(FInfroStructPack, imagePanel, FUIFrame.get());
  FSets[vsNavigator] =
      std::make_unique<TNavigatorVisioSet>(FInfroStructPack, FInfoPanel, FModelTreePanel, FUIFrame.get());
  FSets[vsResReport] = std::make_unique<TResultsReportVisioSet>();
  FSets[vsResDiagrams] = std::make_unique<TResDiagramsVisioSet>();
  FSets[vsTranslate] = std::make_unique<TTranslateVisioSet>(FInfroStructPack, imagePanel, FUIFrame.get());
  FSets[vsScale] = std::make_unique<TScaleVisioSet>(FInfroStructPack, imagePanel, FUIFrame.get());
  FSets[vsRotate] = std::make_unique<TRotateVisioSet>(FInfroStructPack, imagePanel, FUIFrame.get());
}

TVisioSupplier::~TVisioSupplier() {
  FCurrentSet = nullptr;
  // The sets go before the frame because their controllers point into it. Left to the members' own
  // destruction, which runs in reverse order of declaration, FUIFrame would go first.
  for (std::unique_ptr<TVisioControllersSet>& set : FSets) set.reset();
  FUIFrame.reset();
}

TVisioControllersSet* TVisioSupplier::GetSet(TVisioSetType VisioSet) const {
  // A value outside the array gives null, which ActivateSet and DeActivateSet both check for.
  return VisioSet >= 0 && size_t(VisioSet) < FSets.size() ? FSets[size_t(VisioSet)].get() : nullptr;
}

TNavigatorVisioSet* TVisioSupplier::GetNavigatorSet() const {
  // The cast needs no check, because the constructor puts a TNavigatorVisioSet into this slot and
  // nothing replaces it before the destructor.
  return static_cast<TNavigatorVisioSet*>(FSets[vsNavigator].get());
}

void TVisioSupplier::DeActivateCurrentSet() {
  // FCurrentSet is cleared before the call, so a nested call made during the deactivation finds no
  // current set and does nothing.
  if (TVisioControllersSet* set = std::exchange(FCurrentSet, nullptr)) set->DeActivate();
}

void TVisioSupplier::ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) {
  // An unknown set type leaves no set current.
  FCurrentSet = GetSet(VisioSet);
  if (FCurrentSet) FCurrentSet->Activate(DataPublisher);
}

void TVisioSupplier::DeActivateSet(TVisioSetType VisioSet) {
  TVisioControllersSet* set = GetSet(VisioSet);
  if (!set) return;
  set->DeActivate();
  // Taken so that FCurrentSet is cleared as well. The set gets a second DeActivate from it, which
  // it has to tolerate.
  if (set == FCurrentSet) DeActivateCurrentSet();
}

void TVisioSupplier::SetEditorButtonState(TMdlEditorStateType MdlEditorState, bool Active) {
  // The state buttons are switched on both the main window and the frame. The window may be
  // missing, the frame exists from the constructor on.
  if (FMainForm) FMainForm->SetEditorButtonState(MdlEditorState, Active);
  FUIFrame->SetEditorButtonState(MdlEditorState, Active);
}

void TVisioSupplier::SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) {
  if (FMainForm) FMainForm->SetFieldResultsTypeButtonState(FieldDataType, Active);
}

void TVisioSupplier::SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) {
  if (FMainForm) FMainForm->SetPileFieldResultsTypeButtonState(PileFieldDataType, Active);
}

// Goes to the navigator set whether or not it is the current one.
void TVisioSupplier::AdjustToProject() { GetNavigatorSet()->AdjustToProject(); }

}  // namespace editor
