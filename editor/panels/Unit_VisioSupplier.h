// The property-panel sets and their supplier. Each editor state, the navigator's selection manager and the
// results manager activate one set with their own communicator; a set subscribes its controllers to it and
// activates them. The navigator set shows at most one object panel, the one of the single selected object's
// kind, beside the model tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Unit_EditorForm.h"
#include "Unit_ModelTree.h"
#include "Unit_VisioControllers.h"

namespace editor {

class TVisioControllersSet : public TSubscriber {
 public:
  TVisioControllersSet() = default;
  // Frees the controllers in their order.
  ~TVisioControllersSet() override;
  TVisioControllersSet(const TVisioControllersSet&) = delete;
  TVisioControllersSet& operator=(const TVisioControllersSet&) = delete;

  // Subscribes each controller to the communicator (when given), then activates it.
  virtual void Activate(TCommunicator* Communicator);
  // Unsubscribes and deactivates each controller; harmless twice.
  virtual void DeActivate();
  virtual void AdjustToProject() {}

  // The set owns the controller from now on.
  void AddController(std::unique_ptr<TVisioElementController> Controller);
  int32_t GetCount() const { return int32_t(FControllers.size()); }
  TVisioElementController* GetController(int32_t Index) const { return FControllers.at(size_t(Index)).get(); }
  TCommunicator* GetCommunicator() const { return FCommunicator; }

 protected:
  std::vector<std::unique_ptr<TVisioElementController>> FControllers;
  TCommunicator* FCommunicator = nullptr;  // not owned
};

// The sets whose controllers are still to come hold none yet.
class TEmptyVisioSet : public TVisioControllersSet {};
// The soils window.
class TSoilsVisioSet : public TVisioControllersSet {
 public:
  explicit TSoilsVisioSet(TInfroStructPack* InfroStructPack);
};
// The borehole panel of the soils state; only the navigator's twin is ever shown.
class TBoreHoleVisioSet : public TVisioControllersSet {
 public:
  TBoreHoleVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
};
class TPlateVisioSet : public TVisioControllersSet {
 public:
  TPlateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
};
class TResultsReportVisioSet : public TVisioControllersSet {};
class TResDiagramsVisioSet : public TVisioControllersSet {};
class TTranslateVisioSet : public TVisioControllersSet {
 public:
  TTranslateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
};
class TScaleVisioSet : public TVisioControllersSet {
 public:
  TScaleVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
};
class TRotateVisioSet : public TVisioControllersSet {
 public:
  TRotateVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
};

class TNavigatorVisioSet : public TVisioControllersSet {
 public:
  // The object panels dock into TargetPanel, the tree into ModelTreePanel.
  TNavigatorVisioSet(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, QWidget* ModelTreePanel,
                     app::TfrmUIComp* UIFrame);

  // On ntGUIRefresh shows the panel of the single selected object's kind, if any, in one redraw-locked step;
  // passes the tree's notifications to the tree.
  void ProcessNotification() override;
  // Subscribes the set itself (not its controllers) and activates the tree.
  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;
  // The tree reloads everything.
  void AdjustToProject() override;

  TModelTreeController* GetModelTreeController() const { return FModelTreeController; }
  TVisioElementController* GetActiveController() const { return FActiveController; }

 private:
  void ShowPanelOf(TObjectType ObjectType);

  TVisioElementController* FActiveController = nullptr;  // not owned
  QWidget* FTargetpanel;
  TModelTreeController* FModelTreeController = nullptr;  // one of the set's controllers
};

class TVisioSupplier : public TVisioSupplierBase {
 public:
  // Takes the main window's info and model-tree panels (none without a main window), makes the hidden UI
  // frame and the ten sets.
  TVisioSupplier(TInfroStructPack* InfroStructPack, TEditorFormBase* MainForm);
  // The sets, then the frame.
  ~TVisioSupplier() override;
  TVisioSupplier(const TVisioSupplier&) = delete;
  TVisioSupplier& operator=(const TVisioSupplier&) = delete;

  void DeActivateCurrentSet() override;
  // The caller has deactivated the previous set.
  void ActivateSet(TVisioSetType VisioSet, TCommunicator* DataPublisher) override;
  void DeActivateSet(TVisioSetType VisioSet) override;
  void SetEditorButtonState(TMdlEditorStateType MdlEditorState, bool Active) override;
  void SetFieldResultsTypeButtonState(TFieldDataType FieldDataType, bool Active) override;
  void SetPileFieldResultsTypeButtonState(TPileFieldDataType PileFieldDataType, bool Active) override;
  // After a project was set: the model tree reloads.
  void AdjustToProject();

  TVisioControllersSet* GetSet(TVisioSetType VisioSet) const;
  TVisioControllersSet* GetCurrentSet() const { return FCurrentSet; }
  TNavigatorVisioSet* GetNavigatorSet() const;
  app::TfrmUIComp* GetUIFrame() const { return FUIFrame.get(); }
  // The main window's panel into which the property panels dock; nil without a main window.
  QWidget* GetInfoPanel() const { return FInfoPanel; }

 private:
  TVisioControllersSet* FCurrentSet = nullptr;
  std::array<std::unique_ptr<TVisioControllersSet>, 10> FSets;
  QWidget* FInfoPanel = nullptr;
  QWidget* FModelTreePanel = nullptr;
  std::unique_ptr<app::TfrmUIComp> FUIFrame;
  TEditorFormBase* FMainForm;
  TInfroStructPack* FInfroStructPack;
};

}  // namespace editor
