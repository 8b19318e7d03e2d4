// What the event handlers talk to when the user points, clicks, drags a rubber band or confirms an edit: the
// selection managers with their selection list and grab rectangle, the scanners that find the objects of one
// kind under the cursor or inside a rectangle through the model scene, and the stack of managers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Scenova.Lib.h"
#include "Unit_Communicator.h"
#include "Unit_EditorBases.h"
#include "Unit_ObjSelectList.h"

namespace editor {

// The rubber band in pixels: started by a press, dragged by moves, valid past 10 pixels of diagonal.
class TGrabRect {
 public:
  void Start(int32_t xe, int32_t ye);
  // Only while started.
  void DragTo(int32_t xe, int32_t ye);
  void Skip() { FStarted = false; }
  // The two corners as stored: the start corner first.
  void GetRect(int32_t& xe1, int32_t& ye1, int32_t& xe2, int32_t& ye2) const;
  bool GetStarted() const { return FStarted; }
  // Started and the diagonal strictly longer than the limit.
  bool Valid() const;
  // Dragged leftwards: only objects wholly inside are taken; otherwise objects crossing the band are too.
  bool FullCatch() const { return Fxe1 > Fxe2; }

 private:
  int32_t Fxe1 = 0, Fye1 = 0, Fxe2 = 0, Fye2 = 0;
  int32_t FDiagLimit = 10;
  bool FStarted = false;
};

// Finds the objects of one kind through the main scene and makes their selections.
class TModelScaner {
 public:
  explicit TModelScaner(TInfroStructPack* InfroStructPack) : FInfroStructPack(InfroStructPack) {}
  virtual ~TModelScaner() = default;
  TModelScaner(const TModelScaner&) = delete;
  TModelScaner& operator=(const TModelScaner&) = delete;

  // The selection of the found object, highlighted; nil when there is none or the object does not exist.
  virtual std::unique_ptr<objsel::TObjectSelection> CreateSelectionObject();
  virtual void GetKinds(TObjectType& ObjectType, scenes::TModelObjType& ModelObjType) const = 0;
  TObjectType GetObjectType() const;

  // The ID of the object of this kind under the pixel (-1 for none), remembered as the found object.
  int32_t FindObjectID(int32_t xe, int32_t ye);
  // Whether the model holds an object of this kind with that ID.
  virtual bool ObjectExists(int32_t ObjectID) = 0;
  std::unique_ptr<objsel::TObjectSelection> TryCreateHighLighting(int32_t xe, int32_t ye);
  std::unique_ptr<objsel::TObjectSelection> TryCreateSelection(int32_t ObjectID);
  // Appends a selected element for every object of this kind the box search finds.
  void SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool FullCatch,
                               TObjSelectList& ObjSelectList);

 protected:
  // The selection of the kind for an existing object.
  virtual std::unique_ptr<objsel::TObjectSelection> newSelection(int32_t ObjectID,
                                                                 objsel::TSelectionStatus Status) = 0;
  IPtr<scenes::IModelScene> modelScene() const;

  TInfroStructPack* FInfroStructPack;  // not owned
  int32_t FFoundObjectID = -1;
  int32_t FObjectsCount = 0;
};

// A scanner told by two functions of its kind how an object is looked up and how its selection is made.
class TKindScanner : public TModelScaner {
 public:
  using TExistsFunc = bool (*)(const IPtr<core::IRuvoltProject>& Project, int32_t ObjectID);
  using TCreateFunc = std::unique_ptr<objsel::TObjectSelection> (*)(int32_t ObjectID, TInfroStructPack* Pack,
                                                                     objsel::TSelectionStatus Status);
  TKindScanner(TInfroStructPack* InfroStructPack, TObjectType ObjectType, TExistsFunc Exists, TCreateFunc Create)
      : TModelScaner(InfroStructPack), FObjectType(ObjectType), FExists(Exists), FCreate(Create) {}

  // The two enumerations number the kinds alike.
  void GetKinds(TObjectType& ObjectType, scenes::TModelObjType& ModelObjType) const override {
    ObjectType = FObjectType;
    ModelObjType = scenes::TModelObjType(FObjectType);
  }
  bool ObjectExists(int32_t ObjectID) override;

 protected:
  std::unique_ptr<objsel::TObjectSelection> newSelection(int32_t ObjectID, objsel::TSelectionStatus Status) override {
    return FCreate(ObjectID, FInfroStructPack, Status);
  }

 private:
  TObjectType FObjectType;
  TExistsFunc FExists;
  TCreateFunc FCreate;
};

class TBoreHolesScanner : public TKindScanner {
 public:
  explicit TBoreHolesScanner(TInfroStructPack* InfroStructPack);
};

class TPlateScanner : public TKindScanner {
 public:
  explicit TPlateScanner(TInfroStructPack* InfroStructPack);
};

class TPntLoadsScanner : public TKindScanner {
 public:
  explicit TPntLoadsScanner(TInfroStructPack* InfroStructPack);
};

class TPlgnLoadsScanner : public TKindScanner {
 public:
  explicit TPlgnLoadsScanner(TInfroStructPack* InfroStructPack);
};

class TLineLoadsScanner : public TKindScanner {
 public:
  explicit TLineLoadsScanner(TInfroStructPack* InfroStructPack);
};

// A regular field gets the field selection, any other the irregular one.
class TJetFieldScanner : public TKindScanner {
 public:
  explicit TJetFieldScanner(TInfroStructPack* InfroStructPack);
};

// Drawing underlays: whatever the scene finds is taken.
class TSubStrateScanner : public TKindScanner {
 public:
  explicit TSubStrateScanner(TInfroStructPack* InfroStructPack);
};

// One scanner per kind; the active ones, in the order the state gave, are asked in turn.
class TModelScanerPool {
 public:
  static constexpr int32_t MaxScanners = 8;

  // The list is not owned.
  TModelScanerPool(TInfroStructPack* InfroStructPack, TObjSelectList* ObjSelectList);
  TModelScanerPool(const TModelScanerPool&) = delete;
  TModelScanerPool& operator=(const TModelScanerPool&) = delete;

  // At most eight kinds; kinds without a scanner are left out.
  void SetActiveScanners(const std::vector<TObjectType>& ObjectTypes);
  int32_t GetActiveScannersCount() const { return FActiveScanersCount; }
  TModelScaner* GetActiveScanner(int32_t Index) const;
  // The active scanner of that kind, nil when the kind is not active.
  TModelScaner* ActiveScannerOf(TObjectType ObjectType) const;

  // Whether the picture changed; the main scene container's repaint flag says the same.
  bool TryHighLightSingleObject(int32_t xe, int32_t ye);
  void SelectObjectsInGrabRect(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool FullCatch);
  // The list becomes that object alone; a kind that is not active changes nothing.
  void SelectObject(int32_t ObjectID, TObjectType ObjectType);
  void AddObjectSelection(int32_t ObjectID, TObjectType ObjectType);

 private:
  TInfroStructPack* FInfroStructPack;
  TObjSelectList* FObjSelectList;
  std::array<std::unique_ptr<TModelScaner>, MaxScanners> FScaners;
  std::array<TModelScaner*, MaxScanners> FActiveScaners{};
  int32_t FActiveScanersCount = 0;
};

// A thin layer over the selection list and the grab rectangle, which it owns.
class TSelectionsMngr : public TSubscriber {
 public:
  explicit TSelectionsMngr(TInfroStructPack* InfroStructPack);
  TSelectionsMngr(const TSelectionsMngr&) = delete;
  TSelectionsMngr& operator=(const TSelectionsMngr&) = delete;

  TObjSelectList& ObjSelectList() { return *FObjSelectList; }
  TGrabRect& GrabRect() { return *FGrabRect; }

  virtual bool TryHighLightSingleObject(int32_t xe, int32_t ye) = 0;
  virtual void Release();
  virtual void Clear();
  virtual void DeleteSelectedObjects();
  virtual void SelectObjectsInGrabRect() = 0;
  virtual void TryRunVisioGuiForSelection() {}
  virtual void ApplySpecialPoints();

  bool TrySetSingleSelection();
  bool TryAddRemoveSelection(int32_t xe, int32_t ye);
  bool TryGrabObject(int32_t xe, int32_t ye) { return FObjSelectList->TryGrabObject(xe, ye); }
  bool TryDragTo(int32_t xe, int32_t ye) { return FObjSelectList->TryDragTo(xe, ye); }
  objsel::TGrabStatus CheckSubSelectn(int32_t xe, int32_t ye, bool& SubSelectnStatusChanged) {
    return FObjSelectList->CheckSubSelectn(xe, ye, SubSelectnStatusChanged);
  }
  void SkipDragging() { FObjSelectList->SkipDragging(); }
  void ApplyTransformsToRealObjects();
  // Numeric transforms: previewed on the selections and written into the model at once.
  void TranslateSelectedObjects(double dx, double dy);
  void ScaleSelectedObjects(double x, double y, double ScaleX, double ScaleY);
  void RotateSelectedObjects(double x, double y, double Angle);

 protected:
  // Asks the main scene container to repaint now.
  void repaintMainScene();
  void setNeedsRepaint(bool Value);

  TInfroStructPack* FInfroStructPack;  // not owned
  std::unique_ptr<TObjSelectList> FObjSelectList;
  std::unique_ptr<TGrabRect> FGrabRect;
};

// The editor's one manager of model objects; it tells the panels and the model tree through its communicator.
class TModelSelectionsMngr : public TSelectionsMngr {
 public:
  explicit TModelSelectionsMngr(TInfroStructPack* InfroStructPack);
  ~TModelSelectionsMngr() override;

  TObjDataCommunicator& Communicator() { return *FCommunicator; }
  TModelScanerPool& ScanerPool() { return *FModelScanerPool; }
  bool GetAutoForceGUIStart() const { return FAutoForceGUIStart; }
  void SetAutoForceGUIStart(bool Value) { FAutoForceGUIStart = Value; }

  void Activate();
  void DeActivate();
  void SetActiveScanners(const std::vector<TObjectType>& ObjectTypes);
  void SelectObject(int32_t ObjectID, TObjectType ObjectType);
  void FixEditedData() { FCommunicator->Notify(ntGUIFixEditedData); }

  void ProcessNotification() override;
  bool TryHighLightSingleObject(int32_t xe, int32_t ye) override;
  void Release() override;
  void Clear() override;
  void DeleteSelectedObjects() override;
  void SelectObjectsInGrabRect() override;
  void TryRunVisioGuiForSelection() override;
  void ApplySpecialPoints() override;

 private:
  std::unique_ptr<TObjDataCommunicator> FCommunicator;
  std::unique_ptr<TModelScanerPool> FModelScanerPool;
  bool FAutoForceGUIStart = true;
};

// The piles of the one irregular jet field selected in the model manager, while they are edited.
class TIrregJetPilesSelMngr : public TSelectionsMngr {
 public:
  using TSelectionsMngr::TSelectionsMngr;
  ~TIrregJetPilesSelMngr() override;

  // The model manager's communicator; not owned.
  TObjDataCommunicator* GetCommunicator() const { return FCommunicator; }
  void SetCommunicator(TObjDataCommunicator* Value);
  // The selected irregular field's ID, -1 when the communicator names no single irregular field.
  int32_t JetFieldID() const;
  IPtr<core::IJetFieldIrregular> IrrJetField() const;
  int32_t GetCurrentJetFieldID() const { return FCurrentJetFieldID; }

  void Activate();
  void DeActivate();
  // Appends a selected pile of the current field when the pile exists.
  void SelectObject(int32_t ObjectID);

  void ProcessNotification() override;
  bool TryHighLightSingleObject(int32_t xe, int32_t ye) override;
  void Release() override;
  void DeleteSelectedObjects() override;
  void SelectObjectsInGrabRect() override;
  void TryRunVisioGuiForSelection() override;

 private:
  void unsubscribe();

  TObjDataCommunicator* FCommunicator = nullptr;
  int32_t FCurrentJetFieldID = -1;
  bool FSubscribed = false;
};

// The managers of the active selecting states, innermost on top; it owns none of them.
class TSelectionsMngrStack {
 public:
  void Push(TSelectionsMngr* SelectionsMngr) { FItems.push_back(SelectionsMngr); }
  void Pop() {
    if (!FItems.empty()) FItems.pop_back();
  }
  // Takes out the topmost entry of that manager; one not on the stack changes nothing.
  void Remove(const TSelectionsMngr* SelectionsMngr) {
    for (size_t i = FItems.size(); i-- > 0;)
      if (FItems[i] == SelectionsMngr) {
        FItems.erase(FItems.begin() + std::ptrdiff_t(i));
        return;
      }
  }
  TSelectionsMngr* TopElement() const { return FItems.empty() ? nullptr : FItems.back(); }
  int32_t Count() const { return int32_t(FItems.size()); }

 private:
  std::vector<TSelectionsMngr*> FItems;
};

}  // namespace editor
