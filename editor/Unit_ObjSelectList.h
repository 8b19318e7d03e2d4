// The current selections of a selection manager, highlighted and selected, in one ordered list that answers
// the event handlers' questions and carries the group operations (grab one and drag all, transform all,
// apply all, delete all); and the small scene that paints the list above the model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Unit_BaseScene.h"
#include "Unit_ObjectSelection.h"

namespace editor {

// Owns its elements: removing one frees it. Order is the order of insertion; many operations walk from the
// end, so later elements win.
class TObjSelectList {
 public:
  using TItem = objsel::TObjectSelection;

  TObjSelectList() = default;
  TObjSelectList(const TObjSelectList&) = delete;
  TObjSelectList& operator=(const TObjSelectList&) = delete;

  int32_t Count() const { return int32_t(FItems.size()); }
  // Nil outside 0 .. Count - 1.
  TItem* Item(int32_t Index) const;
  // Appends; nil is ignored.
  void Add(std::unique_ptr<TItem> Item);

  int32_t GetSelectionsCount() const { return countOf(objsel::tssSelected); }
  int32_t GetHighLightingsCount() const { return countOf(objsel::tssHighLighted); }
  TItem* GetFirsrtSelection() const { return firstOf(objsel::tssSelected); }
  TItem* GetFirstHighLighting() const { return firstOf(objsel::tssHighLighted); }
  bool GetIsSelectionGrabbed() const { return FGrabbedObjSelection != nullptr; }
  TItem* GetGrabbedObjSelection() const { return FGrabbedObjSelection; }
  // True with the element's type when the list holds exactly one element and it is selected.
  bool GetSelectionTypeIfSingle(objsel::TObjectSelectionType& ObjectSelectionType) const;
  // The status of the first element of that kind and ID.
  bool IsSelectionPresent(TObjectType ObjectType, int32_t ObjectID, objsel::TSelectionStatus& SelectionStatus) const;
  bool ObjectAlreadySelected(TObjectType ObjectType, int32_t ObjectID) const;

  void Clear();
  // Drops the highlighted elements, then appends the argument unless its object is already in the list (it
  // is freed then): at most one element is highlighted, and no object is both highlighted and selected.
  void AddSingleHighLighting(std::unique_ptr<TItem> ObjHighLighting);
  void DelObjGroup(objsel::TSelectionStatus SelectionStatus);
  // Drops the selected elements; a single element left (the highlighted one) becomes selected: True.
  bool TrySetSingleSelection();
  // The click with the selection modifier: selects the single highlighted element, or else drops the last
  // selected element under the pixel.
  bool TryAddRemoveSelection(int32_t xe, int32_t ye);
  // From the end, each selected element deletes its model object and leaves the list.
  void DeleteSelectedObjects();

  // Fails while anything is highlighted: the user points at another object.
  bool TryGrabObject(int32_t x, int32_t y);
  // Drags the grabbed element; a body drag moves every other selected element by the same amount.
  bool TryDragTo(int32_t x, int32_t y);
  // Applies the drag: the grabbed element first, then the other selected ones from the end. The grab stays
  // recorded until the next grab, SkipDragging or Clear.
  void Release();
  // Drops an unapplied drag: every selected element reloads itself from its model object.
  void SkipDragging();

  void TranslateSelections(double dx, double dy);
  void ScaleSelections(double x, double y, double ScaleCoefX, double ScaleCoefY);
  void RotateSelections(double x, double y, double Angle);
  void ApplyTransformsToRealObjects();
  void RestoreSelctDataFromRealObjects();
  void ApplySubSelectn();
  void SkipSubSelections();
  // After a zoom or a pan.
  void CorrectAllMarkers();
  // What lies under the cursor among the selected elements, later ones asked first; the earlier elements
  // drop their special points once one answers.
  objsel::TGrabStatus CheckSubSelectn(int32_t xe, int32_t ye, bool& SubSelectnStatusChanged);
  void Draw(const IPtr<common::IRuvoltPainter>& Painter);

 private:
  int32_t countOf(objsel::TSelectionStatus Status) const;
  TItem* firstOf(objsel::TSelectionStatus Status) const;
  // Frees the element at Index; a grab on it is forgotten with it.
  void removeAt(size_t Index);
  template <class F>
  void forSelected(F&& Call);
  template <class F>
  void forSelectedFromEnd(F&& Call);

  std::vector<std::unique_ptr<TItem>> FItems;
  TItem* FGrabbedObjSelection = nullptr;  // one of FItems, or nil
};

// Paints a selection list in the thin-lines layer, through the plan painter only.
class TMdEditorSeltnScene : public TBaseScene {
 public:
  // The list is not owned.
  explicit TMdEditorSeltnScene(TObjSelectList* ObjSelectList) : FObjSelectList(ObjSelectList) {}

 protected:
  void PaintLayer(TSceneLayerType SceneLayerType) override;

 private:
  TObjSelectList* FObjSelectList;
};

}  // namespace editor
