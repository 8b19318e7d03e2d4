// The model tree: the model objects by kind (boreholes, plates, the three load kinds under "Нагрузки", jet
// fields, drawing underlays). It follows the project's change events, batched by a 50 ms timer, mirrors the
// editor's selection, sets it when the user picks nodes, enables only the groups of the kinds the active
// editor state works on, and deletes the picked objects on the Delete key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QTreeWidgetItem>

#include "Common.Notifier.h"
#include "RuvoltCore.Lib.h"
#include "Unit_VisioControllers.h"

class QTimer;
class QTreeWidget;

namespace editor {

// A node of the tree that stands for a kind of model object.
class TModelNode : public QTreeWidgetItem {
 public:
  TModelNode(TInfroStructPack* InfroStructPack, TObjectType ObjectType);
  TObjectType ObjectType() const { return FObjectType; }
  bool Valid() const { return FValid; }
  virtual void ReFresh() {}

 protected:
  TInfroStructPack* FInfroStructPack;  // not owned
  TObjectType FObjectType;
  bool FValid = false;
};

// One model object, found again by its ID at every refresh.
class TObjectNode : public TModelNode {
 public:
  int32_t ObjectID() const { return FObjectID; }
  // Removes the object from the model when it was found, then the node from the tree (the node is freed);
  // an underlay is removed only when the user agrees, and otherwise both stay.
  void Delete();
  virtual void DeleteObject() = 0;

 protected:
  TObjectNode(TInfroStructPack* InfroStructPack, TObjectType ObjectType, int32_t ObjectID)
      : TModelNode(InfroStructPack, ObjectType), FObjectID(ObjectID) {}
  // Looks the object up: Valid and the text follow it.
  void RefreshFromModel();
  // Removes the object of this ID from its model list.
  void RemoveFromModel();
  // False when the user keeps the object: asked for underlays only.
  bool ConfirmDeletion();

  int32_t FObjectID;
};

template <TObjectType Kind>
class TKindObjectNode final : public TObjectNode {
 public:
  TKindObjectNode(TInfroStructPack* InfroStructPack, int32_t ObjectID) : TObjectNode(InfroStructPack, Kind, ObjectID) {
    ReFresh();
  }
  void ReFresh() override { RefreshFromModel(); }
  void DeleteObject() override { RemoveFromModel(); }
};

using TBoreHoleNode = TKindObjectNode<otBoreHole>;
using TPlateNode = TKindObjectNode<otPlate>;
using TPointLoadNode = TKindObjectNode<otPntLoad>;
using TLineLoadNode = TKindObjectNode<otLineLoad>;
using TPlgnLoadNode = TKindObjectNode<otPlgnLoad>;
using TJetNode = TKindObjectNode<otJetField>;
using TSubStrateNode = TKindObjectNode<otSubstrate>;

// The objects of one kind.
class TGroupNode : public TModelNode {
 public:
  TGroupNode(TInfroStructPack* InfroStructPack, TObjectType ObjectType, const QString& Caption);

  // Rebuilds the children from the model list, in its order.
  void ReFresh() override;
  // The child of that ID, searched from the last; nil when none.
  TObjectNode* FindObjectNode(int32_t ObjectID) const;
  // The same, searched from the first.
  TObjectNode* GetNode(int32_t ObjectID) const;
  // One change of one object: a caption refresh, an added node (selected), a removed node.
  void ApplyChanging(int32_t ObjectID, common::TNotifyType Action);
  // Enables or disables the group and every child.
  void SetEnabledStatus(bool NewStatus);
  bool IsEnabled() const;
  // A node for the object of that ID (not valid when it is not in the model).
  virtual std::unique_ptr<TObjectNode> CreateObjectNode(int32_t ObjectID) = 0;
};

template <TObjectType Kind>
class TKindGroupNode final : public TGroupNode {
 public:
  TKindGroupNode(TInfroStructPack* InfroStructPack, const QString& Caption)
      : TGroupNode(InfroStructPack, Kind, Caption) {}
  std::unique_ptr<TObjectNode> CreateObjectNode(int32_t ObjectID) override {
    return std::make_unique<TKindObjectNode<Kind>>(FInfroStructPack, ObjectID);
  }
};

using TBoreHolesGroupNode = TKindGroupNode<otBoreHole>;
using TPlatesGroupNode = TKindGroupNode<otPlate>;
using TPointLoadsGroupNode = TKindGroupNode<otPntLoad>;
using TLineLoadsGroupNode = TKindGroupNode<otLineLoad>;
using TPlgnLoadsGroupNode = TKindGroupNode<otPlgnLoad>;
using TJetGroupNode = TKindGroupNode<otJetField>;
using TSubStrateGroupNode = TKindGroupNode<otSubstrate>;

// The change waiting for the timer.
struct TActionData {
  TObjectType ObjectType = otUnknown;
  int32_t ObjectID = -1;
  common::TNotifyType Action = common::ntAfterChange;
};

inline constexpr int32_t ModelTreeTimerInterval = 50;  // ms

class TModelTree {
 public:
  // Builds the group nodes on the tree view, which is not owned.
  TModelTree(QTreeWidget* TreeView, TInfroStructPack* InfroStructPack);
  ~TModelTree();
  TModelTree(const TModelTree&) = delete;
  TModelTree& operator=(const TModelTree&) = delete;

  // Rebuilds every group, keeping the expansion of the groups and of the loads root.
  void ReFresh();
  // Counts a change and (re)starts the 50 ms timer; the first change of a burst is kept. When the timer
  // fires, a lone change is applied to its node and a burst refreshes the whole tree.
  void ApplyChanging(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action);
  void SetGroupNodesEnabling(TObjectTypeSet ActiveObjectTypes);
  // Selects the nodes of the listed objects, and only those.
  void SetNodesSelections(const TSelectionInfoList& List);
  // The selected object nodes, in selection order; nothing for a nil list.
  void FillNodesSelections(TSelectionInfoList* List) const;
  // Deletes the selected objects from the model and their nodes, last selected first.
  void DelSelected();
  void BeginUpdate();
  void EndUpdate();

  QTreeWidget* GetTreeView() const { return FTreeView; }
  TGroupNode* GetGroupNode(TObjectType ObjectType) const;
  QTreeWidgetItem* GetLoadsRootNode() const { return FLoadsRootNode; }
  int32_t GetUnhandledActionsCount() const { return FUnhandledActionsCount; }
  bool IsTimerActive() const;

 private:
  void CreateGroupNodes();
  void SaveExpansion();
  void RestoreExpansion();
  void TimerFired();
  void ApplyPendingChange();
  void ExpandGroup(TGroupNode* Group);

  QTreeWidget* FTreeView;
  TInfroStructPack* FInfroStructPack;
  std::array<TGroupNode*, 8> FGroupNodes{};  // owned by the tree view
  bool FLoadsRootNodeExpanded = false;
  std::array<bool, 8> FNodesExpanded{};
  QTreeWidgetItem* FLoadsRootNode = nullptr;
  std::unique_ptr<QTimer> FTimer;
  TActionData FActionData;
  int32_t FUnhandledActionsCount = 0;
  int32_t FUpdateCount = 0;
};

// The tree's listener of the project's change events: additions, deletions and caption changes of the
// listed kinds go on to the callback on the user-interface thread. It remembers the project it is
// registered with, so that it leaves that project when another is set and when it goes.
class TModelChangeNotifSubscriber : public common::TInterfacedObject, public virtual common::ISubscriber {
 public:
  RV_INTERFACES(common::TInterfacedObject, common::ISubscriber)

  using TWhenModelChange = std::function<void(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action)>;

  explicit TModelChangeNotifSubscriber(TWhenModelChange WhenModelChange) : FWhenModelChange(std::move(WhenModelChange)) {}

  // An event that arrives on another thread is queued to the user-interface thread first.
  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;
  // The callback is dropped: later events, queued ones included, go nowhere.
  void ClearCallback() { FWhenModelChange = nullptr; }

  // Registered exactly once with Project, having left the project it was registered with before.
  void RegisterWith(const IPtr<core::IRuvoltProject>& Project);
  void Unregister();
  IPtr<core::IRuvoltProject> GetProject() const { return FProject.Lock(); }

  // The kind of a sender of change events; otUnknown for the other senders.
  static TObjectType ObjectTypeOf(const IPtr<common::IInterface>& Sender);

 protected:
  ~TModelChangeNotifSubscriber() override = default;

 private:
  void Deliver(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action);

  TWhenModelChange FWhenModelChange;
  common::TWeakRef<core::IRuvoltProject> FProject;
};

// The tree in the navigator's panel set.
class TModelTreeController : public TInplaceController {
 public:
  // Docks the tree's panel into the target for good; the tree stays disabled until activation.
  TModelTreeController(TInfroStructPack* InfroStructPack, QWidget* TargetPanel, app::TfrmUIComp* UIFrame);
  ~TModelTreeController() override;

  void Activate(TCommunicator* Communicator) override;
  void DeActivate() override;
  // The tree's notifications, forwarded by the navigator set whether or not the tree is active.
  void ProcessNotification() override;
  // Rebuilds the tree and registers the change subscriber with the current project.
  void FullDataReload();

  TModelTree* GetModelTree() const { return FModelTree.get(); }
  const IPtr<TModelChangeNotifSubscriber>& GetSubscriber() const { return FSubscriber; }

 private:
  void ModelChanged(TObjectType ObjectType, int32_t ObjectID, common::TNotifyType Action);
  void TreeChange();
  void TreeCollapsed();
  void TreeKeyUp(int Key);
  void TreeMouseUp(Qt::KeyboardModifiers Modifiers);
  void PublishSelection();
  void RepaintMainScene();
  // Runs Body with the refreshing flag up: the tree's own events then do not echo into the editor.
  template <class F>
  void Refreshing(F&& Body);
  TObjDataCommunicator* SelfCommunicator() const { return dynamic_cast<TObjDataCommunicator*>(FCommunicator); }

  std::unique_ptr<TModelTree> FModelTree;
  IPtr<TModelChangeNotifSubscriber> FSubscriber;
  bool FRefreshing = false;
  std::unique_ptr<QObject> FTreeHook;  // key and mouse events of the tree view
  std::vector<QMetaObject::Connection> FConnections;
};

}  // namespace editor
