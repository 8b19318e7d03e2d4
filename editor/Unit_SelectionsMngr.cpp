/*
 * Finds, highlights and selects model objects under the cursor or inside a rubber band, and keeps
 * the GUI in step with the selection. A pool holds a scanner per object kind; a scanner asks the
 * main scene for IDs, checks them against the project and builds the matching selection object for
 * a list shared with the manager. Edits go to the selections first, then to the real objects, and
 * are then announced through a communicator, whose notices can in turn change the selection. Piles
 * of an irregular jet field have a manager of their own that does its hit tests itself. Scanners
 * must be made active before the pool can find or select anything.
 */
#include "Unit_SelectionsMngr.h"

#include <cmath>
#include <cstdlib>

#include "Unit_ObjectSelections.h"
#include "Unit_TryFinally.h"

namespace editor {

using common::Supports;
using namespace objsel;

namespace {

// An empty list counts as "not there", so the kind lookups below can pass null for a missing
// project, model or collection.
template <class L>
bool hasID(const IPtr<L>& List, int32_t ID) {
  return List && List->GetItemByID(ID);
}

IPtr<core::ILoadCollection> loadsOf(const IPtr<core::IModel>& Model) { return Model ? Model->GetLoads() : nullptr; }

IPtr<IPlateScene> mainSceneOf(TInfroStructPack* Pack) {
  return Pack && Pack->MainSceneContainer ? Pack->MainSceneContainer->Scene : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TGrabRect

void TGrabRect::Start(int32_t xe, int32_t ye) {
  // Both corners start at the same pixel, so the band is not Valid until it has been dragged.
  FStarted = true;
  Fxe1 = xe;
  Fye1 = ye;
  Fxe2 = xe;
  Fye2 = ye;
}

void TGrabRect::DragTo(int32_t xe, int32_t ye) {
  if (!FStarted) return;
  Fxe2 = xe;
  Fye2 = ye;
}

// The corners come in drag order, not sorted: after a drag to the left xe1 is greater than xe2,
// and users of the rectangle must cope with that.
void TGrabRect::GetRect(int32_t& xe1, int32_t& ye1, int32_t& xe2, int32_t& ye2) const {
  xe1 = Fxe1;
  ye1 = Fye1;
  xe2 = Fxe2;
  ye2 = Fye2;
}

// The limit keeps a slight shake during a click from counting as a band: a drag of 3 by 4 pixels
// has a diagonal of 5 and is valid only if FDiagLimit is below 5. The casts come before the
// subtraction so that distant pixels cannot overflow an int.
bool TGrabRect::Valid() const {
  return FStarted && std::hypot(double(Fxe1) - double(Fxe2), double(Fye1) - double(Fye2)) > double(FDiagLimit);
}

// ---------------------------------------------------------------------------------------------------------
// Scanners

IPtr<scenes::IModelScene> TModelScaner::modelScene() const {
  return Supports<scenes::IModelScene>(mainSceneOf(FInfroStructPack));
}

TObjectType TModelScaner::GetObjectType() const {
  TObjectType type = otUnknown;
  scenes::TModelObjType kind = scenes::moUnknown;
  GetKinds(type, kind);
  return type;
}

std::unique_ptr<TObjectSelection> TModelScaner::CreateSelectionObject() {
  // The ID comes from the scene or from a caller, so it is checked against the project before a
  // selection is built on it.
  if (FFoundObjectID == -1 || !ObjectExists(FFoundObjectID)) return nullptr;
  return newSelection(FFoundObjectID, tssHighLighted);
}

// Leaves its result in FFoundObjectID, which CreateSelectionObject reads; the search therefore has
// to come first. Without a model scene the result is -1, the same as for no hit.
int32_t TModelScaner::FindObjectID(int32_t xe, int32_t ye) {
  TObjectType type = otUnknown;
  scenes::TModelObjType kind = scenes::moUnknown;
  GetKinds(type, kind);
  const auto scene = modelScene();
  FFoundObjectID = scene ? scene->FindNearestObjID(xe, ye, kind) : -1;
  return FFoundObjectID;
}

std::unique_ptr<TObjectSelection> TModelScaner::TryCreateHighLighting(int32_t xe, int32_t ye) {
  if (FindObjectID(xe, ye) == -1) return nullptr;
  return CreateSelectionObject();
}

// Skips the search by storing the given ID as if it had been found. The object is built as a
// highlight and then turned into a selection by Select; the result is null when the ID is -1 or
// not in the project.
std::unique_ptr<TObjectSelection> TModelScaner::TryCreateSelection(int32_t ObjectID) {
  FFoundObjectID = ObjectID;
  auto selection = CreateSelectionObject();
  if (selection) selection->Select();
  return selection;
}

void TModelScaner::SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool FullCatch,
                                           TObjSelectList& ObjSelectList) {
  const auto scene = modelScene();
  const auto searcher = scene ? scene->GetBoxSelectnSearcher() : nullptr;
  if (!searcher) return;
  TObjectType type = otUnknown;
  scenes::TModelObjType kind = scenes::moUnknown;
  GetKinds(type, kind);
  // The searcher counts an object partly inside only when asked to; a full-catch band asks for whole ones.
  searcher->Search(xe1, ye1, xe2, ye2, !FullCatch, kind);
  // The IDs are copied out before any selection is built, so the loop that fills the list does not
  // depend on the searcher keeping its results.
  std::vector<int32_t> found;
  for (int32_t i = 0; i < searcher->GetFoundObjectsCount(); ++i) found.push_back(searcher->GetFoundObjectID(i));
  for (const int32_t id : found) ObjSelectList.Add(TryCreateSelection(id));
}

// The project itself may still be null here; the lookups that go through modelOf turn that into
// False.
bool TKindScanner::ObjectExists(int32_t ObjectID) {
  return FInfroStructPack && FInfroStructPack->ProjectContainer &&
         FExists(FInfroStructPack->ProjectContainer->GetProject(), ObjectID);
}

namespace {

IPtr<core::IModel> modelOf(const IPtr<core::IRuvoltProject>& Project) { return Project ? Project->GetModel() : nullptr; }

// Serves both the existence test and the choice of selection class in TJetFieldScanner, so the two
// look in the same place.
IPtr<core::IJetField> jetFieldOf(const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
  const auto model = modelOf(Project);
  const auto fields = model ? model->GetJetFields() : nullptr;
  return fields ? fields->GetItemByID(ID) : nullptr;
}

// Gives each kind's Create one common signature returning the base pointer, so that it can be
// handed to TKindScanner as a plain function.
template <class T>
std::unique_ptr<TObjectSelection> create(int32_t ObjectID, TInfroStructPack* Pack, TSelectionStatus Status) {
  return T::Create(ObjectID, Pack, Status);
}

}  // namespace

// Like the scanners that follow, supplies just what differs between kinds: how to tell that an ID
// exists and how to build the selection. Boreholes are reached through the model's geology.
TBoreHolesScanner::TBoreHolesScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otBoreHole,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
            const auto model = modelOf(Project);
            const auto geology = model ? model->GetGeology() : nullptr;
            return hasID(geology ? geology->GetBoreholes() : nullptr, ID);
          },
          create<TBoreHoleSelection>) {}

TPlateScanner::TPlateScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otPlate,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
            const auto model = modelOf(Project);
            return hasID(model ? model->GetPlates() : nullptr, ID);
          },
          create<TPlateSelection>) {}

TPntLoadsScanner::TPntLoadsScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otPntLoad,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
            const auto loads = loadsOf(modelOf(Project));
            return hasID(loads ? loads->GetPointLoads() : nullptr, ID);
          },
          create<TPntLoadSelection>) {}

TPlgnLoadsScanner::TPlgnLoadsScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otPlgnLoad,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
            const auto loads = loadsOf(modelOf(Project));
            return hasID(loads ? loads->GetAreaLoads() : nullptr, ID);
          },
          create<TPlgnLoadSelection>) {}

TLineLoadsScanner::TLineLoadsScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otLineLoad,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) {
            const auto loads = loadsOf(modelOf(Project));
            return hasID(loads ? loads->GetLinearLoads() : nullptr, ID);
          },
          create<TLineLoadSelection>) {}

TJetFieldScanner::TJetFieldScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otJetField,
          [](const IPtr<core::IRuvoltProject>& Project, int32_t ID) { return bool(jetFieldOf(Project, ID)); },
          [](int32_t ID, TInfroStructPack* Pack, TSelectionStatus Status) -> std::unique_ptr<TObjectSelection> {
            // One object kind has two selection classes, so the field is looked up again to choose
            // between them. Whatever is not a regular field gets the irregular class, including a
            // field that is not found; CreateSelectionObject has tested for existence before it
            // comes to this.
            const auto project = Pack && Pack->ProjectContainer ? Pack->ProjectContainer->GetProject() : nullptr;
            if (Supports<core::IJetFieldRegular>(jetFieldOf(project, ID)))
              return TJetFieldSelection::Create(ID, Pack, Status);
            return TIrregularJetFieldSelection::Create(ID, Pack, Status);
          }) {}

// The existence test accepts any ID, so apart from -1, which CreateSelectionObject turns away, the
// decision is left to TSubStrateSelection::Create.
TSubStrateScanner::TSubStrateScanner(TInfroStructPack* InfroStructPack)
    : TKindScanner(
          InfroStructPack, otSubstrate, [](const IPtr<core::IRuvoltProject>&, int32_t) { return true; },
          create<TSubStrateSelection>) {}

// ---------------------------------------------------------------------------------------------------------
// TModelScanerPool

TModelScanerPool::TModelScanerPool(TInfroStructPack* InfroStructPack, TObjSelectList* ObjSelectList)
    : FInfroStructPack(InfroStructPack), FObjSelectList(ObjSelectList) {
  // The slot number is the object kind itself; SetActiveScanners skips kinds whose slot stays
  // empty.
  FScaners[otBoreHole] = std::make_unique<TBoreHolesScanner>(InfroStructPack);
  FScaners[otPlate] = std::make_unique<TPlateScanner>(InfroStructPack);
  FScaners[otPntLoad] = std::make_unique<TPntLoadsScanner>(InfroStructPack);
  FScaners[otPlgnLoad] = std::make_unique<TPlgnLoadsScanner>(InfroStructPack);
  FScaners[otLineLoad] = std::make_unique<TLineLoadsScanner>(InfroStructPack);
  FScaners[otJetField] = std::make_unique<TJetFieldScanner>(InfroStructPack);
  FScaners[otSubstrate] = std::make_unique<TSubStrateScanner>(InfroStructPack);
}

// The order of the kinds is their priority, because highlighting stops at the first scanner with a
// hit: with point loads listed before plates, a load lying on a plate wins. Kinds out of range or
// without a scanner are skipped and take up no slot. A kind listed twice takes two, which is why
// the count is checked against MaxScanners.
void TModelScanerPool::SetActiveScanners(const std::vector<TObjectType>& ObjectTypes) {
  FActiveScaners.fill(nullptr);
  FActiveScanersCount = 0;
  for (const TObjectType type : ObjectTypes) {
    if (FActiveScanersCount == MaxScanners) break;
    if (type < 0 || type >= MaxScanners || !FScaners[size_t(type)]) continue;
    // The active list only borrows the scanners; FScaners owns them.
    FActiveScaners[size_t(FActiveScanersCount++)] = FScaners[size_t(type)].get();
  }
}

TModelScaner* TModelScanerPool::GetActiveScanner(int32_t Index) const {
  return Index >= 0 && Index < FActiveScanersCount ? FActiveScaners[size_t(Index)] : nullptr;
}

// Searches the active scanners only, so SelectObject and AddObjectSelection do nothing for a kind
// that is switched off.
TModelScaner* TModelScanerPool::ActiveScannerOf(TObjectType ObjectType) const {
  for (int32_t i = 0; i < FActiveScanersCount; ++i)
    if (FActiveScaners[size_t(i)]->GetObjectType() == ObjectType) return FActiveScaners[size_t(i)];
  return nullptr;
}

// Returns True when the highlighting may have changed, and sets the container's repaint flag to
// match. The flag is cleared first, so the early return for an object that is already highlighted
// leaves it off and a mouse resting on one object causes no redraw.
bool TModelScanerPool::TryHighLightSingleObject(int32_t xe, int32_t ye) {
  TSceneContainer* container = FInfroStructPack ? FInfroStructPack->MainSceneContainer : nullptr;
  auto setRepaint = [&](bool Value) {
    if (container) container->NeedsRepaint = Value;
  };
  setRepaint(false);
  // The kind and ID are looked up first: an object already in the list needs no new selection.
  for (int32_t i = 0; i < FActiveScanersCount; ++i) {
    TModelScaner& scanner = *FActiveScaners[size_t(i)];
    const int32_t id = scanner.FindObjectID(xe, ye);
    if (id == -1 || !scanner.ObjectExists(id)) continue;
    TSelectionStatus status = tssUndefined;
    if (FObjSelectList->IsSelectionPresent(scanner.GetObjectType(), id, status)) {
      if (status == tssHighLighted) return false;
      // The object under the cursor is already selected and needs no highlight of its own, but one
      // left on another object has to go.
      FObjSelectList->DelObjGroup(tssHighLighted);
      setRepaint(true);
      return true;
    }
    auto highlight = scanner.CreateSelectionObject();
    // A kind whose selection cannot be built does not end the search; the next scanner gets its
    // turn.
    if (!highlight) continue;
    FObjSelectList->AddSingleHighLighting(std::move(highlight));
    setRepaint(true);
    return true;
  }
  // Nothing was hit. The count is read before the deletion, as afterwards it could no longer tell
  // whether a highlight had been there to remove.
  const bool changed = FObjSelectList->GetHighLightingsCount() > 0;
  setRepaint(changed);
  FObjSelectList->DelObjGroup(tssHighLighted);
  return changed;
}

void TModelScanerPool::SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool FullCatch) {
  // Cleared once here and not in the scanners, so that the finds of all active kinds add up.
  FObjSelectList->Clear();
  for (int32_t i = 0; i < FActiveScanersCount; ++i)
    FActiveScaners[size_t(i)]->SelectObjectsInGrabRect(xe1, ye1, xe2, ye2, FullCatch, *FObjSelectList);
}

void TModelScanerPool::SelectObject(int32_t ObjectID, TObjectType ObjectType) {
  TModelScaner* scanner = ActiveScannerOf(ObjectType);
  // Leaving before the Clear keeps the present selection when the kind is not active. An unknown
  // ID of an active kind, by contrast, still empties the list.
  if (!scanner) return;
  FObjSelectList->Clear();
  FObjSelectList->Add(scanner->TryCreateSelection(ObjectID));
}

// Adds to the list without clearing it, so that several objects can be selected one after another,
// as the renewal in ProcessNotification does.
void TModelScanerPool::AddObjectSelection(int32_t ObjectID, TObjectType ObjectType) {
  if (TModelScaner* scanner = ActiveScannerOf(ObjectType)) FObjSelectList->Add(scanner->TryCreateSelection(ObjectID));
}

// ---------------------------------------------------------------------------------------------------------
// TSelectionsMngr

TSelectionsMngr::TSelectionsMngr(TInfroStructPack* InfroStructPack)
    : FInfroStructPack(InfroStructPack), FObjSelectList(std::make_unique<TObjSelectList>()),
      FGrabRect(std::make_unique<TGrabRect>()) {}

void TSelectionsMngr::repaintMainScene() {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer) FInfroStructPack->MainSceneContainer->RePaint();
}

void TSelectionsMngr::setNeedsRepaint(bool Value) {
  if (FInfroStructPack && FInfroStructPack->MainSceneContainer)
    FInfroStructPack->MainSceneContainer->NeedsRepaint = Value;
}

void TSelectionsMngr::Release() { FObjSelectList->Release(); }
void TSelectionsMngr::Clear() { FObjSelectList->Clear(); }
void TSelectionsMngr::DeleteSelectedObjects() { FObjSelectList->DeleteSelectedObjects(); }
void TSelectionsMngr::ApplySpecialPoints() { FObjSelectList->ApplySubSelectn(); }

bool TSelectionsMngr::TrySetSingleSelection() {
  const bool result = FObjSelectList->TrySetSingleSelection();
  // Runs whatever the result, unlike in TryAddRemoveSelection, which refreshes the GUI only after
  // a change.
  TryRunVisioGuiForSelection();
  return result;
}

bool TSelectionsMngr::TryAddRemoveSelection(int32_t xe, int32_t ye) {
  const bool result = FObjSelectList->TryAddRemoveSelection(xe, ye);
  if (result) TryRunVisioGuiForSelection();
  return result;
}

// The transforms below change only the geometry held by the selections; this step writes it into
// the model and then refreshes the GUI, which therefore shows the new values.
void TSelectionsMngr::ApplyTransformsToRealObjects() {
  FObjSelectList->ApplyTransformsToRealObjects();
  TryRunVisioGuiForSelection();
}

void TSelectionsMngr::TranslateSelectedObjects(double dx, double dy) {
  FObjSelectList->TranslateSelections(dx, dy);
  ApplyTransformsToRealObjects();
}

void TSelectionsMngr::ScaleSelectedObjects(double x, double y, double ScaleX, double ScaleY) {
  FObjSelectList->ScaleSelections(x, y, ScaleX, ScaleY);
  ApplyTransformsToRealObjects();
}

void TSelectionsMngr::RotateSelectedObjects(double x, double y, double Angle) {
  FObjSelectList->RotateSelections(x, y, Angle);
  ApplyTransformsToRealObjects();
}

// ---------------------------------------------------------------------------------------------------------
// TModelSelectionsMngr

TModelSelectionsMngr::TModelSelectionsMngr(TInfroStructPack* InfroStructPack)
    : TSelectionsMngr(InfroStructPack), FCommunicator(std::make_unique<TObjDataCommunicator>()),
      FModelScanerPool(std::make_unique<TModelScanerPool>(InfroStructPack, FObjSelectList.get())) {
  // The communicator keeps a pointer to this manager from here on, so the destructor has to take
  // it back; it can, since members are destroyed only after the destructor's body.
  FCommunicator->Subscribe(this);
}

TModelSelectionsMngr::~TModelSelectionsMngr() { FCommunicator->DeSubscribe(this); }

// The communicator is reset before the navigator set receives it, so the set does not start with
// the previous selection's data.
void TModelSelectionsMngr::Activate() {
  FCommunicator->Initialize();
  if (FInfroStructPack && FInfroStructPack->VisioSupplier)
    FInfroStructPack->VisioSupplier->ActivateSet(vsNavigator, FCommunicator.get());
}

void TModelSelectionsMngr::DeActivate() {
  FCommunicator->Initialize();
  if (FInfroStructPack && FInfroStructPack->VisioSupplier) FInfroStructPack->VisioSupplier->DeActivateSet(vsNavigator);
}

// The pool and the communicator get the same kinds, so that the model tree offers what the
// scanners can select. The notice goes last because its receivers need the new set.
void TModelSelectionsMngr::SetActiveScanners(const std::vector<TObjectType>& ObjectTypes) {
  FModelScanerPool->SetActiveScanners(ObjectTypes);
  TObjectTypeSet kinds;
  for (const TObjectType type : ObjectTypes)
    if (type >= otUnknown && type <= otSubstrate) kinds.Include(type);
  FCommunicator->SetActiveObjectTypes(kinds);
  FCommunicator->Notify(ntRefreshModelTreeEnabling);
}

void TModelSelectionsMngr::SelectObject(int32_t ObjectID, TObjectType ObjectType) {
  FModelScanerPool->SelectObject(ObjectID, ObjectType);
  TryRunVisioGuiForSelection();
}

bool TModelSelectionsMngr::TryHighLightSingleObject(int32_t xe, int32_t ye) {
  const bool changed = FModelScanerPool->TryHighLightSingleObject(xe, ye);
  // Sub-selections are dropped only when the highlighting changed; moving about over the same
  // object leaves them alone.
  if (changed) FObjSelectList->SkipSubSelections();
  return changed;
}

void TModelSelectionsMngr::Release() {
  TSelectionsMngr::Release();
  FCommunicator->Notify(ntGUIRefresh);
}

// The communicator is reset before the notices go out, so that the tree and the GUI refresh from
// the cleared state.
void TModelSelectionsMngr::Clear() {
  TSelectionsMngr::Clear();
  FCommunicator->Initialize();
  FCommunicator->Notify(ntRefreshModelTreeSelections);
  FCommunicator->Notify(ntGUIRefresh);
}

void TModelSelectionsMngr::DeleteSelectedObjects() {
  FCommunicator->Notify(ntModelTreeBeginUpdate);
  // The end notice is sent even if the deletion throws, so the model tree is not left in its
  // update state. The GUI refresh waits until that bracket is closed.
  TryFinally([&] { TSelectionsMngr::DeleteSelectedObjects(); },
              [&] { FCommunicator->Notify(ntModelTreeEndUpdate); });
  TryRunVisioGuiForSelection();
}

void TModelSelectionsMngr::SelectObjectsInGrabRect() {
  // Too small a band must not reach the pool, which clears the list before searching: a plain
  // click would lose the selection.
  if (!FGrabRect->Valid()) return;
  int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
  FGrabRect->GetRect(xe1, ye1, xe2, ye2);
  const bool fullCatch = FGrabRect->FullCatch();
  // The band is dropped even when the search fails, so it does not linger into the next drag.
  TryFinally([&] { FModelScanerPool->SelectObjectsInGrabRect(xe1, ye1, xe2, ye2, fullCatch); },
              [&] { FGrabRect->Skip(); });
  TryRunVisioGuiForSelection();
}

// Rebuilds the communicator's info list from the whole selection list, whatever the status of the
// items, and only then sends the notices, since their receivers work from that list. With
// FAutoForceGUIStart off nothing is published at all.
void TModelSelectionsMngr::TryRunVisioGuiForSelection() {
  if (!FAutoForceGUIStart) return;
  TSelectionInfoList& infos = FCommunicator->GetSelectionInfoList();
  infos.Clear();
  for (int32_t i = 0; i < FObjSelectList->Count(); ++i) {
    const TObjectSelection* item = FObjSelectList->Item(i);
    infos.Add(item->GetObjectType(), item->GetObjectID());
  }
  FCommunicator->Notify(ntRefreshModelTreeSelections);
  FCommunicator->Notify(ntGUIRefresh);
}

void TModelSelectionsMngr::ApplySpecialPoints() {
  TSelectionsMngr::ApplySpecialPoints();
  FCommunicator->Notify(ntGUIRefresh);
}

void TModelSelectionsMngr::ProcessNotification() {
  switch (FCommunicator->GetNotification()) {
    case ntSelectDataRefresh:
      // Without a single object to refresh, the selections are dropped; otherwise the first one
      // rereads its geometry, so that it follows values changed elsewhere.
      if (FCommunicator->IfSingleObjectID() == -1)
        FObjSelectList->Clear();
      else if (TObjectSelection* first = FObjSelectList->GetFirsrtSelection())
        first->RestoreDataFromRealObject();
      repaintMainScene();
      break;
    case ntRenewSelections: {
      // Clears the list directly: this class's own Clear would reset the communicator and send
      // notices before the picked objects below had been read.
      FObjSelectList->Clear();
      // Works on a copy, so the loop does not depend on the communicator's list staying unchanged
      // while selections are added.
      const std::vector<TSelectionInfo> picked = FCommunicator->GetSelectionInfoList().Items();
      for (const TSelectionInfo& info : picked) FModelScanerPool->AddObjectSelection(info.ObjectID, info.ObjectType);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// TIrregJetPilesSelMngr

TIrregJetPilesSelMngr::~TIrregJetPilesSelMngr() { unsubscribe(); }

// May be called repeatedly, as the flag lets only a real subscription be cancelled. The
// communicator is borrowed, so it must outlive this manager while subscribed or be replaced first
// through SetCommunicator.
void TIrregJetPilesSelMngr::unsubscribe() {
  if (FCommunicator && FSubscribed) FCommunicator->DeSubscribe(this);
  FSubscribed = false;
}

void TIrregJetPilesSelMngr::SetCommunicator(TObjDataCommunicator* Value) {
  if (Value == FCommunicator) return;
  // Has to come before the pointer changes, or the old communicator would go on notifying this
  // manager. Subscribing to the new one is left to Activate.
  unsubscribe();
  FCommunicator = Value;
}

// Looks the field up anew on each call and keeps no pointer, so a deleted or changed field is
// noticed. The result is empty unless the communicator reports a single jet field and that field
// is irregular.
IPtr<core::IJetFieldIrregular> TIrregJetPilesSelMngr::IrrJetField() const {
  if (!FCommunicator || FCommunicator->IfSingleObjectType() != otJetField) return nullptr;
  const auto model =
      FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetModel() : nullptr;
  const auto fields = model ? model->GetJetFields() : nullptr;
  return Supports<core::IJetFieldIrregular>(fields ? fields->GetItemByID(FCommunicator->IfSingleObjectID()) : nullptr);
}

// A field found implies that FCommunicator is set, so it can be used here without a test of its
// own.
int32_t TIrregJetPilesSelMngr::JetFieldID() const { return IrrJetField() ? FCommunicator->IfSingleObjectID() : -1; }

void TIrregJetPilesSelMngr::Activate() {
  FCurrentJetFieldID = JetFieldID();
  // Subscribes only when there is a field to work on, and only once however often Activate is
  // called.
  if (FCurrentJetFieldID != -1 && !FSubscribed) {
    FCommunicator->Subscribe(this);
    FSubscribed = true;
  }
}

void TIrregJetPilesSelMngr::DeActivate() {
  if (!FCommunicator) return;
  unsubscribe();
  FCurrentJetFieldID = -1;
}

// Relies on FCurrentJetFieldID, which Activate or a renewal notice must have set. A pile that
// turns out not to be valid is dropped without notice.
void TIrregJetPilesSelMngr::SelectObject(int32_t ObjectID) {
  auto pile = TIrrJetPileSelection::Create(ObjectID, FCurrentJetFieldID, FInfroStructPack, tssSelected);
  if (pile->GetValid()) FObjSelectList->Add(std::move(pile));
}

// Returns True only when a new highlight was tried for a pile; other changes, such as a highlight
// going away, show only in the repaint flag.
bool TIrregJetPilesSelMngr::TryHighLightSingleObject(int32_t xe, int32_t ye) {
  const auto field = IrrJetField();
  const auto scene = mainSceneOf(FInfroStructPack);
  if (!field || !scene) return false;
  const double diameter = field->GetMaxDiameter();
  // Half the field's largest diameter is used for every pile: 1.2 gives a radius of 0.6. When the
  // diameter is not a number, the radius falls back to 0.5.
  const double R = std::isnan(diameter) ? 0.5 : diameter / 2;
  double xr = 0, yr = 0;
  scene->ScreenToReal(xe, ye, xr, yr);
  const auto piles = field->GetPilePointList();
  IPtr<common::IKVPoint> hit;
  // Runs from the last pile to the first and stops at a hit, so where piles overlap, the later one
  // in the list is taken. A missing list starts the loop at -1 and gives no hit.
  for (int32_t i = piles ? piles->GetCount() - 1 : -1; i >= 0 && !hit; --i) {
    const auto p = piles->GetItem(i);
    if (p && std::hypot(p->GetX() - xr, p->GetY() - yr) < R) hit = p;
  }
  if (!hit) {
    // The flag is set before the highlight is replaced by nothing, while the count still shows
    // whether one was there.
    setNeedsRepaint(FObjSelectList->GetHighLightingsCount() > 0);
    FObjSelectList->AddSingleHighLighting(nullptr);
    return false;
  }
  TSelectionStatus status = tssUndefined;
  // Piles carry no object kind of their own: TIrrJetPileSelection registers itself as otUnknown,
  // so the lookup must use the same kind with the pile point's ID.
  if (!FObjSelectList->IsSelectionPresent(otUnknown, hit->GetID(), status)) {
    setNeedsRepaint(true);
    auto pile = TIrrJetPileSelection::Create(hit->GetID(), field->GetID(), FInfroStructPack, tssHighLighted);
    FObjSelectList->AddSingleHighLighting(pile->GetValid() ? std::move(pile) : nullptr);
    return true;
  }
  if (status == tssHighLighted) {
    setNeedsRepaint(false);
    return false;
  }
  setNeedsRepaint(true);
  // The pile is already selected, so a highlight left on another pile is taken off and no new one
  // is added.
  FObjSelectList->AddSingleHighLighting(nullptr);
  return false;
}

void TIrregJetPilesSelMngr::SelectObjectsInGrabRect() {
  const auto field = IrrJetField();
  const auto scene = mainSceneOf(FInfroStructPack);
  if (!FGrabRect->Valid() || !field || !scene) return;
  TryFinally(
      [&] {
        FObjSelectList->Clear();
        int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
        FGrabRect->GetRect(xe1, ye1, xe2, ye2);
        // Centre and half-sizes with integer division, in 64 bits so that far pixels do not overflow.
        const int64_t cx = (int64_t(xe1) + xe2) / 2, cy = (int64_t(ye1) + ye2) / 2;
        const int64_t hw = std::llabs(int64_t(xe1) - xe2) / 2, hh = std::llabs(int64_t(ye1) - ye2) / 2;
        const auto piles = field->GetPilePointList();
        std::vector<int32_t> inside;
        for (int32_t i = 0; piles && i < piles->GetCount(); ++i) {
          const auto p = piles->GetItem(i);
          if (!p) continue;
          int32_t px = 0, py = 0;
          scene->RealToScreen(p->GetX(), p->GetY(), px, py);
          // Only the pile's centre counts, and it must lie strictly inside. A band from (10, 20)
          // to (110, 80) has its centre at (60, 50) and half-sizes 50 and 30: a pile at pixel x =
          // 109 is 49 away and passes, one at 110 is 50 away and does not. The absolute sizes make
          // the drag direction irrelevant.
          if (std::llabs(cx - px) < hw && std::llabs(cy - py) < hh) inside.push_back(p->GetID());
        }
        // Selecting waits until the walk is over, so the pile list is not used by other code in
        // the middle of the loop.
        for (const int32_t id : inside) SelectObject(id);
      },
      [&] { FGrabRect->Skip(); });
}

void TIrregJetPilesSelMngr::Release() {
  TSelectionsMngr::Release();
  TryRunVisioGuiForSelection();
}

void TIrregJetPilesSelMngr::DeleteSelectedObjects() {
  // The refresh is the final step, so the GUI is brought up to date even when the deletion breaks
  // off half-way.
  TryFinally([&] { TSelectionsMngr::DeleteSelectedObjects(); }, [&] { TryRunVisioGuiForSelection(); });
}

// The second notice concerns the field as well as its piles: a TModelSelectionsMngr subscribed to
// the same communicator answers it by rereading its selected object, so the outline follows the
// piles.
void TIrregJetPilesSelMngr::TryRunVisioGuiForSelection() {
  if (!FCommunicator) return;
  FCommunicator->Notify(ntGUIRefresh);
  FCommunicator->Notify(ntSelectDataRefresh);
}

void TIrregJetPilesSelMngr::ProcessNotification() {
  if (!FCommunicator) return;
  switch (FCommunicator->GetNotification()) {
    case ntSelectDataRefresh:
      // Keeps the selected piles and only rereads their data, unlike a change of field below,
      // which drops them.
      FObjSelectList->RestoreSelctDataFromRealObjects();
      repaintMainScene();
      break;
    case ntRenewSelections: {
      const int32_t id = JetFieldID();
      // Pile selections belong to one field. If the field was 7 and still is, they stay; if it is
      // now 9, or -1 for none, they are cleared and later selections use the new ID.
      if (id != FCurrentJetFieldID) {
        FObjSelectList->Clear();
        FCurrentJetFieldID = id;
      }
      break;
    }
    default: break;
  }
}

}  // namespace editor
