/*
 * Keeps a tree widget of the project's objects in step with the model and with the editor's
 * selection, in both directions. Model events enter through a subscriber, which brings them to the
 * user-interface thread; the tree gathers them behind a restarting single-shot timer and then
 * patches one node or rebuilds the groups. Selection travels over the communicator: its
 * notifications select nodes, and the user's clicks and keys publish the selected nodes back. A
 * refreshing flag in the controller marks the program's own changes, so that they are not taken
 * for picks of the user. Counted begin and end calls freeze repainting and must be paired.
 */
#include "Unit_ModelTree.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Unit_BaseScene.h"
#include "Unit_TryFinally.h"
#include "Unit_UnderlayDeletion.h"
#include "Unit_UIFrame.h"

namespace editor {

using common::Supports;

namespace {

// Calls Visit with the project's list of the objects of a kind; nothing for a kind without a list.
template <class F>
void withList(core::IRuvoltProject& Project, TObjectType Kind, F&& Visit) {
  // Substrates are kept in the auxiliary data, not in the model, so they are served before the
  // model is asked for and are reachable even when there is none.
  if (Kind == otSubstrate) {
    if (const auto aux = Project.GetAuxData()) Visit(aux->GetGeometryCollection());
    return;
  }
  const auto model = Project.GetModel();
  if (!model) return;
  // The lists are passed on unchecked: one that is null still reaches Visit, so each visitor tests
  // it before use.
  switch (Kind) {
    case otBoreHole:
      if (const auto geology = model->GetGeology()) Visit(geology->GetBoreholes());
      break;
    case otPlate: Visit(model->GetPlates()); break;
    case otPntLoad:
      if (const auto loads = model->GetLoads()) Visit(loads->GetPointLoads());
      break;
    case otLineLoad:
      if (const auto loads = model->GetLoads()) Visit(loads->GetLinearLoads());
      break;
    case otPlgnLoad:
      if (const auto loads = model->GetLoads()) Visit(loads->GetAreaLoads());
      break;
    case otJetField: Visit(model->GetJetFields()); break;
    default: break;
  }
}

// Folds a null pack, a null container and an absent project into one null result, so callers need
// a single test.
IPtr<core::IRuvoltProject> projectOf(const TInfroStructPack* Pack) {
  return Pack && Pack->ProjectContainer ? Pack->ProjectContainer->GetProject() : IPtr<core::IRuvoltProject>();
}

// The order matters in SetNodesSelections, where the last kind with a match decides which node is
// scrolled into view: with a borehole and a plate selected, it is the plate. A kind missing from
// this table is neither refreshed, enabled nor selected.
constexpr TObjectType GroupKinds[] = {otBoreHole, otPlate, otPntLoad, otPlgnLoad, otLineLoad, otJetField, otSubstrate};

bool isLoadKind(TObjectType Kind) { return Kind == otPntLoad || Kind == otLineLoad || Kind == otPlgnLoad; }

void expandAll(QTreeWidgetItem* Item) {
  Item->setExpanded(true);
  for (int i = 0; i < Item->childCount(); ++i) expandAll(Item->child(i));
}

// Touches the enabled bit alone; the item's other flags stay as they were.
void setEnabledFlag(QTreeWidgetItem* Item, bool Enabled) {
  Item->setFlags(Enabled ? Item->flags() | Qt::ItemIsEnabled : Item->flags() & ~Qt::ItemIsEnabled);
}

// The tree view's Delete key and the viewport's mouse release.
class TTreeHook : public QObject {
 public:
  TTreeHook(std::function<void(int)> OnKeyUp, std::function<void(Qt::KeyboardModifiers)> OnMouseUp)
      : FOnKeyUp(std::move(OnKeyUp)), FOnMouseUp(std::move(OnMouseUp)) {}
  // One hook serves both the tree and its viewport, so the event type decides the handler.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    (void)Watched;
    if (Event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(Event);
      // A held key can report repeated releases; only the real one passes, so holding Delete
      // deletes once.
      if (!key->isAutoRepeat()) FOnKeyUp(key->key());
    } else if (Event->type() == QEvent::MouseButtonRelease) {
      FOnMouseUp(static_cast<QMouseEvent*>(Event)->modifiers());
    }
    // The event is never swallowed: the tree still does its own handling after the callbacks.
    return false;
  }

 private:
  std::function<void(int)> FOnKeyUp;
  std::function<void(Qt::KeyboardModifiers)> FOnMouseUp;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Nodes

TModelNode::TModelNode(TInfroStructPack* InfroStructPack, TObjectType ObjectType)
    : FInfroStructPack(InfroStructPack), FObjectType(ObjectType) {}

// Looks the object up again by ID instead of holding a reference to it. The node stays invalid
// when the project, the list or the object is absent, and callers discard such a node. An object
// without the caption interface still counts as valid, with an empty text.
void TObjectNode::RefreshFromModel() {
  FValid = false;
  const auto project = projectOf(FInfroStructPack);
  if (!project) return;
  withList(*project, FObjectType, [&](const auto& List) {
    if (!List) return;
    const auto item = List->GetItemByID(FObjectID);
    if (!item) return;
    FValid = true;
    const auto object = Supports<common::IModelObject>(item);
    setText(0, object ? QString::fromStdString(object->GetShortCaption()) : QString());
  });
}

// Removes only what the list still finds under the ID, so an object that is already gone is passed
// over silently.
void TObjectNode::RemoveFromModel() {
  const auto project = projectOf(FInfroStructPack);
  if (!project) return;
  withList(*project, FObjectType, [&](const auto& List) {
    if (!List) return;
    if (const auto item = List->GetItemByID(FObjectID)) List->Remove(item);
  });
}

// A node whose object was not found is dropped without a question and without touching the model.
// Otherwise the order is confirm, remove the object, free the node.
void TObjectNode::Delete() {
  // An underlay the user chose to keep keeps its node too.
  if (FValid && !ConfirmDeletion()) return;
  if (FValid) DeleteObject();
  // The item's destructor detaches it from its parent. The node must come from new, and the caller
  // must not touch it after Delete unless the user refused.
  delete this;
}

// Only substrates ask the user; the other kinds are deleted at once.
bool TObjectNode::ConfirmDeletion() {
  if (FObjectType != otSubstrate) return true;
  const auto project = projectOf(FInfroStructPack);
  const auto aux = project ? project->GetAuxData() : nullptr;
  const auto group = aux ? aux->GetGeometryCollection()->GetItemByID(FObjectID) : nullptr;
  return ConfirmUnderlayDeletion(FInfroStructPack, group);
}

TGroupNode::TGroupNode(TInfroStructPack* InfroStructPack, TObjectType ObjectType, const QString& Caption)
    : TModelNode(InfroStructPack, ObjectType) {
  setText(0, Caption);
  // A group stands for a kind and has no object to look up, so it is valid from the start.
  FValid = true;
}

// Rebuilds the children from the project. The old ones go first, so without a project the group
// ends up empty.
void TGroupNode::ReFresh() {
  qDeleteAll(takeChildren());
  const auto project = projectOf(FInfroStructPack);
  if (!project) return;
  // The IDs are collected first and the nodes made afterwards, because each node searches the list
  // again for its own object.
  std::vector<int32_t> ids;
  withList(*project, FObjectType, [&](const auto& List) {
    if (!List) return;
    for (int32_t i = 0; i < List->GetCount(); ++i)
      if (const auto object = Supports<common::INotifiableObject>(List->GetItem(i))) ids.push_back(object->GetID());
  });
  // New items start enabled, so the group's own state is copied onto each of them; otherwise a
  // disabled group would offer pickable children.
  const bool enabled = IsEnabled();
  for (const int32_t id : ids) {
    std::unique_ptr<TObjectNode> node = CreateObjectNode(id);
    // The unique pointer frees a node that found no object; ownership passes to the group only
    // with the release below.
    if (!node->Valid()) continue;
    setEnabledFlag(node.get(), enabled);
    addChild(node.release());
  }
}

// Searches from the end, where newly added nodes sit. Gives null when the ID has no node in this
// group.
TObjectNode* TGroupNode::FindObjectNode(int32_t ObjectID) const {
  for (int i = childCount() - 1; i >= 0; --i)
    if (auto* node = dynamic_cast<TObjectNode*>(child(i)); node && node->ObjectID() == ObjectID) return node;
  return nullptr;
}

// Searches from the front; it would differ from FindObjectNode only if two children carried the
// same ID.
TObjectNode* TGroupNode::GetNode(int32_t ObjectID) const {
  for (int i = 0; i < childCount(); ++i)
    if (auto* node = dynamic_cast<TObjectNode*>(child(i)); node && node->ObjectID() == ObjectID) return node;
  return nullptr;
}

// Applies a single model event to the group without a rebuild, which keeps the other nodes and
// their selection. Actions other than change, add and delete are ignored.
void TGroupNode::ApplyChanging(int32_t ObjectID, common::TNotifyType Action) {
  switch (Action) {
    case common::ntAfterChange:
      if (TObjectNode* node = FindObjectNode(ObjectID)) node->ReFresh();
      break;
    case common::ntAdd: {
      // An add for an object that already has a node replaces it, so no ID is listed twice;
      // deleting null does nothing.
      delete FindObjectNode(ObjectID);
      std::unique_ptr<TObjectNode> node = CreateObjectNode(ObjectID);
      // The event was held back by the timer, so the object may have vanished since; then no node
      // is added.
      if (!node->Valid()) break;
      setEnabledFlag(node.get(), IsEnabled());
      TObjectNode* added = node.release();
      addChild(added);
      // The new object becomes the one selected node. Signals are not blocked on this path, unlike
      // in a full rebuild, so the controller hears of the selection change.
      if (QTreeWidget* tree = treeWidget()) tree->setCurrentItem(added, 0, QItemSelectionModel::ClearAndSelect);
      break;
    }
    case common::ntDelete: delete FindObjectNode(ObjectID); break;
    default: break;
  }
}

// The group's own flag is also the record that IsEnabled reads, and nodes created later take their
// state from it.
void TGroupNode::SetEnabledStatus(bool NewStatus) {
  setEnabledFlag(this, NewStatus);
  for (int i = 0; i < childCount(); ++i) setEnabledFlag(child(i), NewStatus);
}

bool TGroupNode::IsEnabled() const { return flags().testFlag(Qt::ItemIsEnabled); }

// ---------------------------------------------------------------------------------------------------------
// TModelTree

TModelTree::TModelTree(QTreeWidget* TreeView, TInfroStructPack* InfroStructPack)
    : FTreeView(TreeView), FInfroStructPack(InfroStructPack), FTimer(std::make_unique<QTimer>()) {
  // The timer fires once per burst: every further event restarts it, so the tree is updated only
  // after the model has been quiet for the whole interval.
  FTimer->setSingleShot(true);
  FTimer->setInterval(ModelTreeTimerInterval);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { TimerFired(); });
  CreateGroupNodes();
}

// The timer is stopped before the nodes go, so no late update can reach them. Clearing frees the
// group nodes, and the blocker keeps that from being reported as a selection change.
TModelTree::~TModelTree() {
  FTimer->stop();
  if (FTreeView) {
    const QSignalBlocker blocker(FTreeView);
    FTreeView->clear();
  }
}

void TModelTree::CreateGroupNodes() {
  if (!FTreeView) return;
  const auto add = [this](QTreeWidgetItem* Parent, TGroupNode* Group) {
    // The tree owns the nodes and this table only points at them, indexed by the kind's value. The
    // pointers last because a refresh replaces a group's children, not the group.
    FGroupNodes[size_t(Group->ObjectType())] = Group;
    if (Parent)
      Parent->addChild(Group);
    else
      FTreeView->addTopLevelItem(Group);
  };
  add(nullptr, new TBoreHolesGroupNode(FInfroStructPack, "Скважины"));
  add(nullptr, new TPlatesGroupNode(FInfroStructPack, "Плиты"));
  // A plain item, neither a group nor an object node: the casts to TObjectNode skip it, so it
  // never enters the published selection.
  FLoadsRootNode = new QTreeWidgetItem(QStringList{"Нагрузки"});
  FTreeView->addTopLevelItem(FLoadsRootNode);
  add(FLoadsRootNode, new TPointLoadsGroupNode(FInfroStructPack, "В точке"));
  add(FLoadsRootNode, new TLineLoadsGroupNode(FInfroStructPack, "На линию"));
  add(FLoadsRootNode, new TPlgnLoadsGroupNode(FInfroStructPack, "На область"));
  add(nullptr, new TJetGroupNode(FInfroStructPack, "Области Jet"));
  add(nullptr, new TSubStrateGroupNode(FInfroStructPack, "Области DXF"));
}

// Values outside 0 to 7 give null instead of reading past the table, so callers test the result.
TGroupNode* TModelTree::GetGroupNode(TObjectType ObjectType) const {
  return ObjectType >= 0 && ObjectType < 8 ? FGroupNodes[size_t(ObjectType)] : nullptr;
}

bool TModelTree::IsTimerActive() const { return FTimer->isActive(); }

// Calls nest, and only the outermost pair touches the widget. A refresh inside an open update
// takes the count from 1 to 2 and back to 1, and painting stays off until the outer end.
void TModelTree::BeginUpdate() {
  if (FUpdateCount++ == 0 && FTreeView) FTreeView->setUpdatesEnabled(false);
}

void TModelTree::EndUpdate() {
  // An end without a begin is ignored; a negative count would keep the next begin from freezing
  // the widget.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && FTreeView) FTreeView->setUpdatesEnabled(true);
}

// Must run before the children are dropped, since RestoreExpansion puts back what was recorded
// here.
void TModelTree::SaveExpansion() {
  if (FLoadsRootNode) FLoadsRootNodeExpanded = FLoadsRootNode->isExpanded();
  for (size_t k = 0; k < FGroupNodes.size(); ++k)
    if (FGroupNodes[k]) FNodesExpanded[k] = FGroupNodes[k]->isExpanded();
}

void TModelTree::RestoreExpansion() {
  if (FLoadsRootNode) FLoadsRootNode->setExpanded(FLoadsRootNodeExpanded);
  for (size_t k = 0; k < FGroupNodes.size(); ++k)
    if (FGroupNodes[k]) FGroupNodes[k]->setExpanded(FNodesExpanded[k]);
}

void TModelTree::ReFresh() {
  BeginUpdate();
  TryFinally(
      [&] {
        // Rebuilding drops the nodes and their selection: a change by the program, not a pick of the user.
        const QSignalBlocker blocker(FTreeView);
        SaveExpansion();
        for (const TObjectType kind : GroupKinds)
          if (TGroupNode* group = GetGroupNode(kind)) group->ReFresh();
        RestoreExpansion();
      },
      [&] {
        EndUpdate();
        // The rebuild has read the model's current state, which covers the events counted so far.
        FUnhandledActionsCount = 0;
      });
}

// Only counts and waits. The first event is stored; later ones merely raise the count, since two
// or more lead to a rebuild that needs no details. Adding a plate and then renaming it within the
// interval gives a count of 2, and the stored add is not used.
void TModelTree::ApplyChanging(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action) {
  FTimer->start();
  if (FUnhandledActionsCount++ == 0) FActionData = {ObjectType, ObjectID, Action};
}

void TModelTree::TimerFired() {
  // Exactly one event can be patched in place. A count of 0 also rebuilds: it occurs when ReFresh
  // ran, and reset the count, while the timer was still pending.
  if (FUnhandledActionsCount == 1)
    ApplyPendingChange();
  else
    ReFresh();
}

void TModelTree::ApplyPendingChange() {
  BeginUpdate();
  TryFinally(
      [&] {
        if (TGroupNode* group = GetGroupNode(FActionData.ObjectType))
          group->ApplyChanging(FActionData.ObjectID, FActionData.Action);
      },
      [&] {
        EndUpdate();
        // The stored event is dropped together with the count, so the next burst starts empty.
        FActionData = TActionData{};
        FUnhandledActionsCount = 0;
      });
}

void TModelTree::SetGroupNodesEnabling(TObjectTypeSet ActiveObjectTypes) {
  BeginUpdate();
  int32_t enabledCount = 0;
  TGroupNode* lastEnabled = nullptr;
  for (const TObjectType kind : GroupKinds) {
    TGroupNode* group = GetGroupNode(kind);
    if (!group) continue;
    const bool status = ActiveObjectTypes.Contains(kind);
    // Groups already in the wanted state are left alone, which spares the walk over their
    // children.
    if (status != group->IsEnabled()) group->SetEnabledStatus(status);
    if (status) {
      ++enabledCount;
      lastEnabled = group;
    }
  }
  // With a single active kind, lastEnabled is that group, and it is opened so its objects can be
  // picked straight away. With two or more, the expansion is left to the user.
  if (enabledCount == 1) ExpandGroup(lastEnabled);
  EndUpdate();
}

void TModelTree::ExpandGroup(TGroupNode* Group) {
  expandAll(Group);
  // The load groups sit under a common root; opening the group alone would leave it hidden inside
  // a closed root.
  if (isLoadKind(Group->ObjectType()) && FLoadsRootNode) FLoadsRootNode->setExpanded(true);
}

// Replaces the tree's selection with the objects in the list. This raises selection signals, so
// the controller calls it inside Refreshing to keep them from being published back.
void TModelTree::SetNodesSelections(const TSelectionInfoList& List) {
  if (!FTreeView) return;
  BeginUpdate();
  FTreeView->clearSelection();
  // The current item is separate from the selection and would otherwise still point at the earlier
  // pick.
  FTreeView->setCurrentItem(nullptr);
  QTreeWidgetItem* shown = nullptr;
  for (const TObjectType kind : GroupKinds) {
    TGroupNode* group = GetGroupNode(kind);
    if (!group || !List.AreObjectsOfTypePresent(kind)) continue;
    for (int i = group->childCount() - 1; i >= 0; --i) {
      auto* node = dynamic_cast<TObjectNode*>(group->child(i));
      if (!node) continue;
      for (const TSelectionInfo& info : List.Items())
        if (info.ObjectType == kind && info.ObjectID == node->ObjectID()) {
          node->setSelected(true);
          // The last assignment wins. As children are walked from the bottom up, matches at
          // positions 4 and 1 leave the node at 1 to be scrolled to, the topmost of its group.
          shown = node;
          break;
        }
    }
  }
  // The user sees what the editor selected: its group opens when it was closed.
  if (shown) FTreeView->scrollToItem(shown);
  EndUpdate();
}

// The list is emptied first, so it holds nothing stale even when no object node is selected.
// Groups and the loads root fail the cast and are left out.
void TModelTree::FillNodesSelections(TSelectionInfoList* List) const {
  if (!List) return;
  List->Clear();
  if (!FTreeView) return;
  for (QTreeWidgetItem* item : FTreeView->selectedItems())
    if (const auto* node = dynamic_cast<const TObjectNode*>(item)) List->Add(node->ObjectType(), node->ObjectID());
}

void TModelTree::DelSelected() {
  if (!FTreeView) return;
  // A copy of the selection is walked, because every deleted node leaves the tree's own selection
  // during the loop.
  const QList<QTreeWidgetItem*> selected = FTreeView->selectedItems();
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if (auto* node = dynamic_cast<TObjectNode*>(*it)) node->Delete();
  // Nodes the user chose to keep lose their selection too, so the tree is left with nothing
  // picked.
  FTreeView->clearSelection();
  FTreeView->setCurrentItem(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// TModelChangeNotifSubscriber

TObjectType TModelChangeNotifSubscriber::ObjectTypeOf(const IPtr<common::IInterface>& Sender) {
  // The kind is read from the interfaces the sender supports, and the first match wins. A sender
  // with none of them gives otUnknown, which Notify drops.
  if (!Sender) return otUnknown;
  if (Supports<core::IBorehole>(Sender)) return otBoreHole;
  if (Supports<core::IPlate>(Sender)) return otPlate;
  if (Supports<core::IPointLoad>(Sender)) return otPntLoad;
  if (Supports<core::ILinearLoad>(Sender)) return otLineLoad;
  if (Supports<core::IAreaLoad>(Sender)) return otPlgnLoad;
  if (Supports<core::IJetField>(Sender)) return otJetField;
  if (Supports<core::IAuxGeometryGroup>(Sender)) return otSubstrate;
  return otUnknown;
}

void TModelChangeNotifSubscriber::Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType,
                                         int32_t ElemID, int32_t ElemIndex, int32_t FieldID, void* Param) {
  (void)ElemIndex;
  (void)Param;
  // A node shows only the object's caption, so of the changes only those to the captions field
  // matter; any other edit would restart the timer for nothing.
  const bool passed = NotifyType == common::ntAdd || NotifyType == common::ntDelete ||
                      (NotifyType == common::ntAfterChange && FieldID == common::fidCaptions);
  if (!passed) return;
  const TObjectType kind = ObjectTypeOf(Sender);
  if (kind == otUnknown) return;
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application object there is no thread to move to, and the event is delivered
  // directly.
  if (application && QThread::currentThread() != application->thread()) {
    // The tree belongs to the user-interface thread: the event waits there, holding this subscriber.
    IPtr<TModelChangeNotifSubscriber> self(this);
    QMetaObject::invokeMethod(
        application, [self, kind, ElemID, NotifyType] { self->Deliver(kind, ElemID, NotifyType); },
        Qt::QueuedConnection);
    return;
  }
  Deliver(kind, ElemID, NotifyType);
}

// A queued event can arrive after the controller has called ClearCallback, so the callback is
// tested at delivery, not when the event is queued.
void TModelChangeNotifSubscriber::Deliver(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action) {
  if (FWhenModelChange) FWhenModelChange(ObjectType, ObjectID, Action);
}

// Moves the subscription to the given project; null just ends the old one. The project is held
// weakly, so the subscriber does not keep a closed project alive.
void TModelChangeNotifSubscriber::RegisterWith(const IPtr<core::IRuvoltProject>& Project) {
  const IPtr<common::ISubscriber> self(this);
  if (const auto old = FProject.Lock(); old && !common::SameObject(old, Project)) old->UnRegNotifyFunc(self);
  FProject = common::TWeakRef<core::IRuvoltProject>();
  if (!Project) return;
  // Unregistering first makes repeated calls harmless: reloading the same project twice still
  // leaves one registration, and each event arrives once.
  Project->UnRegNotifyFunc(self);
  Project->RegNotifyFunc(self);
  FProject = common::TWeakRef<core::IRuvoltProject>(Project);
}

void TModelChangeNotifSubscriber::Unregister() {
  if (const auto old = FProject.Lock()) old->UnRegNotifyFunc(IPtr<common::ISubscriber>(this));
  FProject = common::TWeakRef<core::IRuvoltProject>();
}

// ---------------------------------------------------------------------------------------------------------
// TModelTreeController

TModelTreeController::TModelTreeController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel,
                                           app::TfrmUIComp* UIFrame)
    : TInplaceController(InfroStructPack, TargetPanel, UIFrame) {
  // Created before the test for the frame, because the destructor and FullDataReload use the
  // subscriber unconditionally.
  FSubscriber = common::Make<TModelChangeNotifSubscriber>(
      [this](TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action) {
        ModelChanged(ObjectType, ObjectID, Action);
      });
  if (!FUIFrame) return;
  QTreeWidget* tree = FUIFrame->tvModel;
  // The tree stays disabled until Activate, so nothing can be picked while no communicator is
  // listening.
  tree->setEnabled(false);
  if (FTargetPanel) {
    // Docked for good, filling the target.
    QLayout* layout = FTargetPanel->layout();
    if (!layout) {
      layout = new QVBoxLayout(FTargetPanel);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    FUIFrame->pnlModelTree->move(0, 10);
    FUIFrame->pnlModelTree->setParent(FTargetPanel);
    layout->addWidget(FUIFrame->pnlModelTree);
    FUIFrame->pnlModelTree->show();
  }
  FConnections.push_back(QObject::connect(tree, &QTreeWidget::itemCollapsed, [this] { TreeCollapsed(); }));
  FConnections.push_back(QObject::connect(tree, &QTreeWidget::itemSelectionChanged, [this] { TreeChange(); }));
  FTreeHook = std::make_unique<TTreeHook>([this](int Key) { TreeKeyUp(Key); },
                                          [this](Qt::KeyboardModifiers Modifiers) { TreeMouseUp(Modifiers); });
  // The tree itself receives the keys, while mouse events go to its viewport, so the hook is
  // needed on both.
  tree->installEventFilter(FTreeHook.get());
  tree->viewport()->installEventFilter(FTreeHook.get());
  // Made after the connections; the handlers test FModelTree, so signals raised before this point
  // do nothing.
  FModelTree = std::make_unique<TModelTree>(tree, FInfroStructPack);
}

// The order counts: signals and model events are cut off first, then the tree's nodes are cleared
// while the frame still holds the widget, and the panel goes back last.
TModelTreeController::~TModelTreeController() {
  for (const QMetaObject::Connection& connection : FConnections) QObject::disconnect(connection);
  FSubscriber->ClearCallback();
  FSubscriber->Unregister();
  FSubscriber = nullptr;
  FModelTree.reset();
  FTreeHook.reset();
  // Back onto the frame, which frees it.
  if (FUIFrame && FTargetPanel) UndockPanel(FUIFrame->pnlModelTree, FUIFrame);
}

void TModelTreeController::Activate(TCommunicator* Communicator) {
  // Refuses a second activation, a controller without a panel or frame, and any communicator that
  // does not carry object data.
  if (FActive || !FTargetPanel || !FUIFrame || !dynamic_cast<TObjDataCommunicator*>(Communicator)) return;
  TInplaceController::Activate(Communicator);
  FUIFrame->tvModel->setEnabled(true);
}

// Only user input stops here. The subscriber stays registered, so the tree goes on following the
// model while inactive.
void TModelTreeController::DeActivate() {
  if (!FActive) return;
  if (FUIFrame) FUIFrame->tvModel->setEnabled(false);
  TInplaceController::DeActivate();
}

void TModelTreeController::ProcessNotification() {
  TObjDataCommunicator* communicator = SelfCommunicator();
  if (!communicator || !FModelTree) return;
  switch (communicator->GetNotification()) {
    case ntRefreshModelTreeEnabling:
      Refreshing([&] { FModelTree->SetGroupNodesEnabling(communicator->GetActiveObjectTypes()); });
      break;
    case ntRefreshModelTreeSelections:
      Refreshing([&] { FModelTree->SetNodesSelections(communicator->GetSelectionInfoList()); });
      break;
    case ntModelTreeBeginUpdate:
      // The flag spans two notifications and so cannot use Refreshing; until the matching end,
      // selection signals from the tree are ignored.
      FRefreshing = true;
      FModelTree->BeginUpdate();
      break;
    case ntModelTreeEndUpdate:
      FRefreshing = false;
      FModelTree->EndUpdate();
      break;
    default: break;
  }
}

// With no project the groups end up empty and the subscriber leaves the old one.
void TModelTreeController::FullDataReload() {
  if (FModelTree) Refreshing([&] { FModelTree->ReFresh(); });
  // Registered once with the current project, and with no other.
  FSubscriber->RegisterWith(projectOf(FInfroStructPack));
}

void TModelTreeController::ModelChanged(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action) {
  // The flag covers only the queuing of the event; the nodes themselves change later, when the
  // timer fires outside it.
  if (FModelTree) Refreshing([&] { FModelTree->ApplyChanging(ObjectType, ObjectID, Action); });
}

// Runs Body with the flag set and restores the earlier value rather than false, so a nested call,
// or one between the begin and end notifications, does not lift the outer guard.
template <class F>
void TModelTreeController::Refreshing(F&& Body) {
  const bool saved = std::exchange(FRefreshing, true);
  TryFinally(Body, [&] { FRefreshing = saved; });
}

void TModelTreeController::RepaintMainScene() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

// Writes into the communicator's own list before notifying, so listeners read the new selection.
// Callers must have checked FModelTree.
void TModelTreeController::PublishSelection() {
  TObjDataCommunicator* communicator = SelfCommunicator();
  if (!communicator) return;
  FModelTree->FillNodesSelections(&communicator->GetSelectionInfoList());
  communicator->Notify(ntRenewSelections);
  communicator->Notify(ntGUIRefresh);
}

void TModelTreeController::TreeChange() {
  // The flag breaks the loop in which the editor's selection is set on the tree and would come
  // back as a pick.
  if (FRefreshing || !FActive || !FModelTree || !SelfCommunicator()) return;
  QTreeWidgetItem* node = FModelTree->GetTreeView()->currentItem();
  if (!node || !node->flags().testFlag(Qt::ItemIsEnabled)) return;
  if (dynamic_cast<TObjectNode*>(node)) {
    PublishSelection();
  } else {
    // Groups are not picked: the editor's selection goes back onto the tree.
    Refreshing([&] { FModelTree->SetNodesSelections(SelfCommunicator()->GetSelectionInfoList()); });
  }
  RepaintMainScene();
}

// Puts the editor's selection back after a collapse. Scrolling to a selected node opens its group,
// so collapsing a group that holds a selected object opens it again.
void TModelTreeController::TreeCollapsed() {
  if (!FModelTree || !SelfCommunicator()) return;
  FModelTree->BeginUpdate();
  TryFinally([&] { Refreshing([&] { FModelTree->SetNodesSelections(SelfCommunicator()->GetSelectionInfoList()); }); },
             [&] { FModelTree->EndUpdate(); });
}

void TModelTreeController::TreeKeyUp(int Key) {
  if (Key != Qt::Key_Delete || !FActive || !FModelTree || !SelfCommunicator()) return;
  FModelTree->BeginUpdate();
  TryFinally(
      [&] {
        // Under the flag, the signals raised by each deletion publish nothing; one
        // PublishSelection afterwards sends the emptied selection, so the editor lets go of the
        // deleted objects.
        Refreshing([&] {
          FModelTree->DelSelected();
          PublishSelection();
        });
      },
      [&] {
        FModelTree->EndUpdate();
        // The scene is repainted last, once the objects are gone and the new selection is
        // published.
        RepaintMainScene();
      });
}

// A click with Ctrl can unselect the last node. When nothing is left selected, the empty selection
// is published from here; if nodes remain, this handler does nothing.
void TModelTreeController::TreeMouseUp(Qt::KeyboardModifiers Modifiers) {
  if (!Modifiers.testFlag(Qt::ControlModifier) || !FActive || !FModelTree) return;
  TObjDataCommunicator* communicator = SelfCommunicator();
  if (!communicator || !FModelTree->GetTreeView()->selectedItems().isEmpty()) return;
  FModelTree->GetTreeView()->setCurrentItem(nullptr);
  communicator->GetSelectionInfoList().Clear();
  communicator->Notify(ntRenewSelections);
  communicator->Notify(ntGUIRefresh);
  RepaintMainScene();
}

}  // namespace editor
