// Object selections: a light editing copy of a model object's geometry with screen markers at its vertices,
// grabbed and dragged with the mouse, transformed numerically, and written back to the real object (apply)
// or reloaded from it (restore). The families of one point and of one contour live here; the kinds per model
// object are in Unit_ObjectSelections.h.
//
// The classes live in their own namespace: the editor's drawn objects already have a TPointSelection (a picked
// point of the overlay), which is another thing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Common.Geometry.Polygon.h"
#include "RuvoltGraphics.Lib.h"
#include "Scenova.Lib.h"
#include "Unit_EditorBases.h"

namespace editor::objsel {

using common::IKVPolygon;
using common::IPtr;
using common::IRuvoltPainter;

enum TSelectionStatus : int32_t { tssUndefined, tssHighLighted, tssSelected };
enum TGrabStatus : int32_t { tgsFree, tgsBody, tgsMarker };
enum TObjectSelectionType : int32_t { ostpUnknown, ostpIrregJetField };
enum TSpecPointStatus : int32_t { spsUnknown, spsMarker, spsNewSidePoint };

struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
  void Init(int32_t x, int32_t y) {
    X = x;
    Y = y;
  }
  void MoveBy(int32_t dx, int32_t dy) {
    X += dx;
    Y += dy;
  }
};

// What lies under the cursor of a selected selection: a vertex marker or a point on a side.
struct TSpecPoint {
  double X = 0;
  double Y = 0;
  TSpecPointStatus Status = spsUnknown;
  int32_t MarkerNum = -1;
  // Whether the last Init changed anything.
  bool StatusChanged = false;

  void Init() {
    StatusChanged = Status != spsUnknown;
    Status = spsUnknown;
    MarkerNum = -1;
  }
  void Init(int32_t _MarkerNum) {
    StatusChanged = Status != spsMarker || MarkerNum != _MarkerNum;
    Status = spsMarker;
    MarkerNum = _MarkerNum;
  }
  void Init(double xr, double yr) {
    StatusChanged = Status != spsNewSidePoint || X != xr || Y != yr;
    X = xr;
    Y = yr;
    Status = spsNewSidePoint;
  }
};

// Told of a body drag: the mouse moved the grabbed object by (dX, dY) model units.
using TOnMoveNotifyFunc = std::function<void(void* Sender, double dX, double dY)>;

class TObjectSelectionBase {
 public:
  virtual ~TObjectSelectionBase() = default;
  TObjectSelectionBase(const TObjectSelectionBase&) = delete;
  TObjectSelectionBase& operator=(const TObjectSelectionBase&) = delete;

  bool GetValid() const { return FValid; }
  int32_t GetObjectID() const { return FObjectID; }
  TObjectType GetObjectType() const { return FObjectType; }
  TSelectionStatus GetSelectionStatus() const { return FSelectionStatus; }

  void Select() { FSelectionStatus = tssSelected; }
  // Removes the real object from its list and tells whether it is still there.
  void DeleteObject();

  virtual bool RealObjectExists() = 0;
  virtual void DeleteRealObject() = 0;

 protected:
  TObjectSelectionBase(int32_t ObjectID, TObjectType ObjectType, TInfroStructPack* InfroStructPack,
                       TSelectionStatus SelectionStatus)
      : FObjectID(ObjectID), FObjectType(ObjectType), FSelectionStatus(SelectionStatus),
        FInfroStructPack(InfroStructPack) {}

  // The part of creation that needs the final class: validity and the first restore. Every Create calls it
  // once the object is whole.
  virtual void AfterConstruction() { FValid = RealObjectExists(); }
  template <class T>
  static std::unique_ptr<T> constructed(T* Raw) {
    std::unique_ptr<T> p(Raw);
    static_cast<TObjectSelectionBase*>(p.get())->AfterConstruction();
    return p;
  }

  // The project and its model; empty when there is none.
  IPtr<core::IRuvoltProject> project() const;
  IPtr<core::IModel> model() const;
  // The main scene, its own painter, and the scene as the model scene.
  IPtr<IPlateScene> mainScene() const;
  IPtr<common::IBasePainter> mainPainter() const;
  IPtr<scenes::IModelScene> modelScene() const;

  bool FValid = false;
  int32_t FObjectID;
  TObjectType FObjectType;
  TSelectionStatus FSelectionStatus;
  TInfroStructPack* FInfroStructPack;  // not owned
};

class TObjectSelection : public TObjectSelectionBase {
 public:
  bool IsObjectAtPoint(int32_t x, int32_t y) { return IsGrabBody(x, y); }
  bool TryGrab(int32_t x, int32_t y);
  bool DragTo(int32_t x, int32_t y);
  void Release();
  TGrabStatus CheckSubSelectn(int32_t x, int32_t y, bool& SubSelectnStatusChanged);
  void SkipSubSelectn(bool& SpecPointStatusChanged);
  void RefreshMarkers() { UpdateAllMarkers(); }

  TGrabStatus GetGrabStatus() const { return FGrabStatus; }
  bool GetTransformRealObjOnFly() const { return FTransformRealObjOnFly; }
  void SetTransformRealObjOnFly(bool Value) { FTransformRealObjOnFly = Value; }
  void SetOnMove(const TOnMoveNotifyFunc& Value) { FOnMoveNotifyFunc = Value; }
  const TSpecPoint& GetSpecPoint() const { return FSpecPoint; }
  int32_t GetMarkersCount() const { return FMarkersCount; }
  TScreenPoint GetMarker(int32_t Index) const { return FMarkers.at(size_t(Index)); }
  int32_t GetGrabbedMarkerNum() const { return FGrabbedMarkerNum; }

  virtual void Draw(const IPtr<IRuvoltPainter>& Painter) = 0;
  virtual TObjectSelectionType GetSelectionType() { return ostpUnknown; }
  virtual bool ApplyGrabPointDragTo(double X, double Y) {
    (void)X, (void)Y;
    return false;
  }
  virtual void UpdateGrabbedMarker() {}
  virtual void UpdateAllMarkers() {}
  virtual bool IsGrabBody(int32_t x, int32_t y) {
    (void)x, (void)y;
    return false;
  }
  virtual bool FindSidePoint(double xr, double yr, double& X, double& Y) {
    (void)xr, (void)yr, (void)X, (void)Y;
    return false;
  }
  virtual void RestoreDataFromRealObject() = 0;
  virtual void Translate(double dX, double dY) { (void)dX, (void)dY; }
  virtual void Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) {
    (void)x, (void)y, (void)ScaleCoefX, (void)ScaleCoefY;
  }
  virtual void Rotate(double x, double y, double Angle) { (void)x, (void)y, (void)Angle; }
  virtual void ApplyTransfToRealObj() {}
  virtual void ApplySubSelectn() {}

 protected:
  using TObjectSelectionBase::TObjectSelectionBase;
  void AfterConstruction() override;

  // The first marker within the marker window of the pixel, -1 when none or when not selected.
  int32_t markerAt(int32_t x, int32_t y) const;
  // The pixel of a model point on the main scene.
  TScreenPoint toScreen(double X, double Y) const;
  // Writes to the real object, swallowing what it raises: the object keeps whatever part was written.
  void applySwallowed();

  int32_t FScreenTolerance = 7;
  TSpecPoint FSpecPoint;
  TGrabStatus FGrabStatus = tgsFree;
  int32_t FMarkersCount = 0;
  std::vector<TScreenPoint> FMarkers;
  int32_t FGrabbedMarkerNum = -1;
  TScreenPoint FDragPoint;
  bool FTransformRealObjOnFly = false;
  TOnMoveNotifyFunc FOnMoveNotifyFunc;
};

// One edited point; grabbed by its body.
class TPointSelection : public TObjectSelection {
 public:
  double GetX() const { return FX; }
  double GetY() const { return FY; }

  bool ApplyGrabPointDragTo(double X, double Y) override;
  void Translate(double dX, double dY) override;
  void Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) override;
  void Rotate(double x, double y, double Angle) override;

 protected:
  using TObjectSelection::TObjectSelection;
  // 0 selected, 1 highlighted, -1 draws nothing.
  int32_t drawFlag() const;

  double FX = 0;
  double FY = 0;
};

// One edited contour with a marker per point; grabbed by a marker.
class TPolygoneSelection : public TObjectSelection {
 public:
  const IPtr<IKVPolygon>& GetContour() const { return FContour; }

  bool ApplyGrabPointDragTo(double X, double Y) override;
  void UpdateGrabbedMarker() override;
  void UpdateAllMarkers() override;
  bool FindSidePoint(double xr, double yr, double& X, double& Y) override;
  void Translate(double dX, double dY) override;
  void Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) override;
  void Rotate(double x, double y, double Angle) override;
  void ApplySubSelectn() override;
  virtual bool DeleteRealVertex(int32_t Index);
  virtual bool InsertRealSidePoint(double X, double Y);
  // The model polygon behind the contour, for the vertex operations; nil when the kind has none.
  virtual IPtr<IKVPolygon> GetRealContour() { return nullptr; }

 protected:
  using TObjectSelection::TObjectSelection;
  int32_t drawFlag() const;
  // The contour point of a marker; nil for an index off the contour.
  IPtr<common::IKVPoint> contourPoint(int32_t Index) const;
  // Whether a nearest boundary point lies within the pick window of (xr, yr), on both axes.
  bool withinScreenTolerance(double xr, double yr, double X, double Y) const;
  // One marker per contour point at its pixel.
  void resetMarkers();
  // The contour refilled from Source's points in order (made once, no notifier), markers reset; nil Source
  // releases the contour.
  void rebuildContour(const IPtr<IKVPolygon>& Source);
  // Writes the contour's points into Real's points when both have as many; False otherwise.
  bool writeContourTo(const IPtr<IKVPolygon>& Real);
  // The shared drawing steps: vertex markers (selected only) with their 1-based numbers when Numbered, and
  // the special point.
  void drawVertexMarkers(const IPtr<IRuvoltPainter>& Painter, bool Numbered);
  void drawSpecPoint(const IPtr<IRuvoltPainter>& Painter);

  IPtr<IKVPolygon> FContour;
};

}  // namespace editor::objsel
