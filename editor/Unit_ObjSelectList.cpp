/*
 * Holds the highlighted and selected elements of one manager and passes group operations on to
 * those with the selected status. Hovering replaces the highlighted element, a click turns it into
 * a selected one, and a grab then records which selected element leads a drag. During a body drag
 * the leader reports its movement and the list moves the other selected elements by it; Release
 * then has them all apply their edits, while SkipDragging reloads them. The grab is a raw pointer
 * into the owned elements, so removals go through removeAt or Clear, which reset it.
 */
#include "Unit_ObjSelectList.h"

namespace editor {

using objsel::TGrabStatus;
using objsel::TSelectionStatus;
using objsel::tgsFree;
using objsel::tssHighLighted;
using objsel::tssSelected;

TObjSelectList::TItem* TObjSelectList::Item(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TObjSelectList::Add(std::unique_ptr<TItem> Item) {
  if (Item) FItems.push_back(std::move(Item));
}

int32_t TObjSelectList::countOf(TSelectionStatus Status) const {
  int32_t n = 0;
  for (const auto& item : FItems)
    if (item->GetSelectionStatus() == Status) ++n;
  return n;
}

TObjSelectList::TItem* TObjSelectList::firstOf(TSelectionStatus Status) const {
  for (const auto& item : FItems)
    if (item->GetSelectionStatus() == Status) return item.get();
  return nullptr;
}

// The grab is compared before the erase, because erasing frees the element and would leave the
// pointer dangling.
void TObjSelectList::removeAt(size_t Index) {
  if (FItems[Index].get() == FGrabbedObjSelection) FGrabbedObjSelection = nullptr;
  FItems.erase(FItems.begin() + std::ptrdiff_t(Index));
}

template <class F>
void TObjSelectList::forSelected(F&& Call) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GetSelectionStatus() == tssSelected) Call(*FItems[i]);
}

// Walks backwards and checks the index again on every step, so Call may remove elements without
// the walk running past the end.
template <class F>
void TObjSelectList::forSelectedFromEnd(F&& Call) {
  for (size_t i = FItems.size(); i-- > 0;)
    if (i < FItems.size() && FItems[i]->GetSelectionStatus() == tssSelected) Call(*FItems[i]);
}

// One highlighted element beside the selected one is enough for False, and the type is then
// ostpUnknown.
bool TObjSelectList::GetSelectionTypeIfSingle(objsel::TObjectSelectionType& ObjectSelectionType) const {
  ObjectSelectionType = objsel::ostpUnknown;
  if (FItems.size() != 1 || FItems[0]->GetSelectionStatus() != tssSelected) return false;
  ObjectSelectionType = FItems[0]->GetSelectionType();
  return true;
}

// SelectionStatus is left unset when nothing matches, so read it only after True.
bool TObjSelectList::IsSelectionPresent(TObjectType ObjectType, int32_t ObjectID,
                                        TSelectionStatus& SelectionStatus) const {
  for (const auto& item : FItems)
    if (item->GetObjectType() == ObjectType && item->GetObjectID() == ObjectID) {
      SelectionStatus = item->GetSelectionStatus();
      return true;
    }
  return false;
}

// Despite the name, a highlighted element counts too.
bool TObjSelectList::ObjectAlreadySelected(TObjectType ObjectType, int32_t ObjectID) const {
  TSelectionStatus status;
  return IsSelectionPresent(ObjectType, ObjectID, status);
}

void TObjSelectList::Clear() {
  FGrabbedObjSelection = nullptr;
  FItems.clear();
}

void TObjSelectList::AddSingleHighLighting(std::unique_ptr<TItem> ObjHighLighting) {
  // Runs even for a nil argument, so passing nil is the way to clear the highlight. It also means
  // the check below can meet just elements that are not highlighted.
  DelObjGroup(tssHighLighted);
  if (!ObjHighLighting) return;
  if (ObjectAlreadySelected(ObjHighLighting->GetObjectType(), ObjHighLighting->GetObjectID())) return;
  FItems.push_back(std::move(ObjHighLighting));
}

void TObjSelectList::DelObjGroup(TSelectionStatus SelectionStatus) {
  // Going backwards keeps the indexes still to be visited valid after a removal.
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->GetSelectionStatus() == SelectionStatus) removeAt(i);
}

// With one selected and one highlighted element, the first is dropped and the second becomes
// selected. With only a selected one the list ends up empty and the result is False, so a click on
// empty ground clears the selection.
bool TObjSelectList::TrySetSingleSelection() {
  DelObjGroup(tssSelected);
  if (FItems.size() != 1) return false;
  FItems[0]->Select();
  return true;
}

bool TObjSelectList::TryAddRemoveSelection(int32_t xe, int32_t ye) {
  // The highlighted element is taken without testing the pixel; the hover has already found it.
  if (GetHighLightingsCount() == 1) {
    GetFirstHighLighting()->Select();
    return true;
  }
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->GetSelectionStatus() == tssSelected && FItems[i]->IsObjectAtPoint(xe, ye)) {
      removeAt(i);
      return true;
    }
  return false;
}

void TObjSelectList::DeleteSelectedObjects() {
  for (size_t i = FItems.size(); i-- > 0;) {
    // Deleting a model object can shrink this list, so the index is tested again before use.
    if (i >= FItems.size() || FItems[i]->GetSelectionStatus() != tssSelected) continue;
    FItems[i]->DeleteObject();
    // The element leaves the list whether or not its model object could be deleted.
    removeAt(i);
  }
}

bool TObjSelectList::TryGrabObject(int32_t x, int32_t y) {
  // A failed attempt also forgets the earlier grab.
  FGrabbedObjSelection = nullptr;
  if (GetHighLightingsCount() > 0) return false;
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->GetSelectionStatus() == tssSelected && FItems[i]->TryGrab(x, y)) {
      FGrabbedObjSelection = FItems[i].get();
      return true;
    }
  return false;
}

bool TObjSelectList::TryDragTo(int32_t x, int32_t y) {
  TItem* grabbed = FGrabbedObjSelection;
  if (!grabbed) return false;
  // The grabbed element is left out because its own DragTo has already placed it. TObjectSelection
  // calls this handler for a body grab, so dragging a marker leaves the other elements still.
  grabbed->SetOnMove([this, grabbed](void*, double dX, double dY) {
    forSelected([&](TItem& item) {
      if (&item != grabbed) item.Translate(dX, dY);
    });
  });
  // The handler is cleared also when the drag raises.
  struct TOnMoveReset {
    TItem* Item;
    ~TOnMoveReset() { Item->SetOnMove(nullptr); }
  } reset{grabbed};
  return grabbed->DragTo(x, y);
}

void TObjSelectList::Release() {
  TItem* grabbed = FGrabbedObjSelection;
  if (!grabbed) return;
  grabbed->Release();
  // The others were moved by Translate during the drag without being grabbed themselves; their
  // Release is what writes those moves to the model.
  forSelectedFromEnd([&](TItem& item) {
    if (&item != grabbed) item.Release();
  });
}

void TObjSelectList::SkipDragging() {
  if (!FGrabbedObjSelection) return;
  // Does nothing without a recorded grab, so calling it twice reloads the elements once.
  FGrabbedObjSelection = nullptr;
  forSelected([](TItem& item) { item.RestoreDataFromRealObject(); });
}

void TObjSelectList::TranslateSelections(double dx, double dy) {
  forSelected([&](TItem& item) { item.Translate(dx, dy); });
}

void TObjSelectList::ScaleSelections(double x, double y, double ScaleCoefX, double ScaleCoefY) {
  forSelected([&](TItem& item) { item.Scale(x, y, ScaleCoefX, ScaleCoefY); });
}

void TObjSelectList::RotateSelections(double x, double y, double Angle) {
  forSelected([&](TItem& item) { item.Rotate(x, y, Angle); });
}

void TObjSelectList::ApplyTransformsToRealObjects() {
  forSelected([](TItem& item) { item.ApplyTransfToRealObj(); });
}

void TObjSelectList::RestoreSelctDataFromRealObjects() {
  forSelectedFromEnd([](TItem& item) { item.RestoreDataFromRealObject(); });
}

void TObjSelectList::ApplySubSelectn() {
  forSelected([](TItem& item) { item.ApplySubSelectn(); });
}

void TObjSelectList::SkipSubSelections() {
  forSelected([](TItem& item) {
    bool changed = false;
    item.SkipSubSelectn(changed);
  });
}

void TObjSelectList::CorrectAllMarkers() {
  forSelectedFromEnd([](TItem& item) { item.RefreshMarkers(); });
}

// TObjectSelection answers tgsFree for a side point too, so the walk goes on past it to earlier
// elements. The changed flag gathers the changes of all elements asked or reset, so the caller can
// tell whether a repaint is needed.
TGrabStatus TObjSelectList::CheckSubSelectn(int32_t xe, int32_t ye, bool& SubSelectnStatusChanged) {
  SubSelectnStatusChanged = false;
  for (size_t i = FItems.size(); i-- > 0;) {
    if (FItems[i]->GetSelectionStatus() != tssSelected) continue;
    bool changed = false;
    const TGrabStatus status = FItems[i]->CheckSubSelectn(xe, ye, changed);
    SubSelectnStatusChanged = SubSelectnStatusChanged || changed;
    if (status == tgsFree) continue;
    // Later elements have already been asked and answered free; the earlier ones may still hold a
    // point from the previous cursor position.
    for (size_t j = 0; j < i; ++j) {
      FItems[j]->SkipSubSelectn(changed);
      SubSelectnStatusChanged = SubSelectnStatusChanged || changed;
    }
    return status;
  }
  return tgsFree;
}

void TObjSelectList::Draw(const IPtr<common::IRuvoltPainter>& Painter) {
  // Painted in list order, so later elements cover earlier ones, matching the hit tests that start
  // from the end.
  for (const auto& item : FItems) item->Draw(Painter);
}

void TMdEditorSeltnScene::PaintLayer(TSceneLayerType SceneLayerType) {
  if (SceneLayerType != sltThins || !FObjSelectList) return;
  // Any other kind of painter gives nil here and nothing is drawn.
  if (const auto painter = common::Supports<common::IRuvoltPainter>(Graph)) FObjSelectList->Draw(painter);
}

}  // namespace editor
