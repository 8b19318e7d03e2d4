/*
 * Lets the user edit a working copy of an object's geometry, a point or a contour, before it
 * reaches the model. Hovering records a special point, a marker or a spot on a side; TryGrab then
 * fixes what is held, DragTo changes the copy and its pixel markers, and Release applies the
 * result unless every drag step has done so already. RestoreDataFromRealObject goes the other way
 * and discards unapplied edits. Adding or deleting a contour vertex changes the real contour
 * directly and then reloads the copy, since marker, copy and real vertex are matched by index.
 */
#include "Unit_ObjectSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "Unit_Binders.h"
#include "Unit_Util.h"

namespace editor::objsel {

using common::IKVPoint;
using common::Make;
using common::Supports;
using common::TGeomTransforms;

// ---------------------------------------------------------------------------------------------------------
// TObjectSelectionBase

void TObjectSelectionBase::DeleteObject() {
  // A second call does nothing once the object is gone.
  if (!FValid) return;
  DeleteRealObject();
  // Asked again rather than set to false: an object that survived the deletion keeps its selection
  // valid.
  FValid = RealObjectExists();
}

// This and the lookups below go through the pack on each call and give nil when a link is absent,
// so callers must test the result.
IPtr<core::IRuvoltProject> TObjectSelectionBase::project() const {
  return FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetProject()
                                                                 : nullptr;
}

IPtr<core::IModel> TObjectSelectionBase::model() const {
  return FInfroStructPack && FInfroStructPack->ProjectContainer ? FInfroStructPack->ProjectContainer->GetModel()
                                                                 : nullptr;
}

IPtr<IPlateScene> TObjectSelectionBase::mainScene() const {
  return FInfroStructPack && FInfroStructPack->MainSceneContainer ? FInfroStructPack->MainSceneContainer->Scene
                                                                   : nullptr;
}

IPtr<common::IBasePainter> TObjectSelectionBase::mainPainter() const {
  const IPtr<IPlateScene> scene = mainScene();
  return scene ? scene->GetGraph() : nullptr;
}

IPtr<scenes::IModelScene> TObjectSelectionBase::modelScene() const {
  return Supports<scenes::IModelScene>(mainScene());
}

// ---------------------------------------------------------------------------------------------------------
// TObjectSelection

void TObjectSelection::AfterConstruction() {
  TObjectSelectionBase::AfterConstruction();
  FScreenTolerance = common::TScreenTolerancer::GeneralTolerance();
  FGrabStatus = tgsFree;
  FSpecPoint.Init();
  // Comes last, so the reload finds the grab status and special point already initialised. An
  // invalid selection has no object to read from.
  if (FValid) RestoreDataFromRealObject();
}

// Gives the first marker, in index order, whose square of tolerance holds the pixel, or -1.
// Elements that are merely highlighted answer -1, as their markers cannot be grabbed.
int32_t TObjectSelection::markerAt(int32_t x, int32_t y) const {
  if (FSelectionStatus != tssSelected) return -1;
  const int64_t tolerance = common::TScreenTolerancer::MarkerTolerance();
  // The count and the vector are separate fields, so the smaller one bounds the loop.
  const int32_t count = std::min(FMarkersCount, int32_t(FMarkers.size()));
  for (int32_t i = 0; i < count; ++i) {
    const TScreenPoint& m = FMarkers[size_t(i)];
    // The subtraction is done in 64 bits: for 2000000000 and -2000000000 the difference is
    // 4000000000, which does not fit in an int32_t.
    if (std::abs(int64_t(x) - m.X) <= tolerance && std::abs(int64_t(y) - m.Y) <= tolerance) return i;
  }
  return -1;
}

TScreenPoint TObjectSelection::toScreen(double X, double Y) const {
  TScreenPoint p;
  if (const IPtr<IPlateScene> scene = mainScene()) scene->RealToScreen(X, Y, p.X, p.Y);
  return p;
}

// Lets a drag go on when the model refuses a position; the working copy keeps the edit and the
// next step tries again.
void TObjectSelection::applySwallowed() {
  try {
    ApplyTransfToRealObj();
  } catch (...) {
  }
}

bool TObjectSelection::TryGrab(int32_t x, int32_t y) {
  if (FSelectionStatus != tssSelected) return false;
  // The previous grab is cleared first, so a failed attempt leaves the selection free.
  FGrabbedMarkerNum = -1;
  FGrabStatus = tgsFree;
  FDragPoint.Init(x, y);
  const int32_t marker = markerAt(x, y);
  if (marker >= 0) {
    FGrabbedMarkerNum = marker;
    FGrabStatus = tgsMarker;
    // The drag starts from the marker's own pixel, not from the click, which may be off by up to
    // the tolerance.
    FDragPoint = FMarkers[size_t(marker)];
    // The grabbed marker also becomes the special point, replacing a side point left from
    // hovering.
    FSpecPoint.Init(marker);
    return true;
  }
  // A pending side point wins over the body: the click is meant for the side.
  if (FSpecPoint.Status == spsUnknown && IsGrabBody(x, y)) {
    FGrabStatus = tgsBody;
    return true;
  }
  return false;
}

bool TObjectSelection::DragTo(int32_t x, int32_t y) {
  if (FGrabStatus == tgsFree) return false;
  double dX = 0, dY = 0;
  // The shift is measured from the previous step, so it must be worked out before FDragPoint moves
  // on. A body grabbed at pixel 100 and dragged to 110 and then 125 reports steps of 10 and 15
  // pixels, converted to model units. Without a painter the shift is zero.
  if (const IPtr<common::IBasePainter> painter = mainPainter()) {
    dX = painter->ScreenToPhysDX(double(x) - FDragPoint.X);
    dY = painter->ScreenToPhysDY(double(y) - FDragPoint.Y);
  }
  double gx = 0, gy = 0;
  // The binder supplies the gridded cursor position; without it the plain pixel is converted, so
  // there is no snapping.
  if (FInfroStructPack && FInfroStructPack->CursorBinder)
    FInfroStructPack->CursorBinder->GetGriddedCoords(gx, gy);
  else if (const IPtr<IPlateScene> scene = mainScene())
    scene->ScreenToReal(x, y, gx, gy);
  // The grabbed point (the body of a point kind, or the grabbed vertex) goes to the snapped cursor.
  ApplyGrabPointDragTo(gx, gy);
  if (FTransformRealObjOnFly) applySwallowed();
  // A marker drag moves one vertex, so one marker needs a new pixel; otherwise all are refreshed.
  if (FGrabStatus == tgsMarker)
    UpdateGrabbedMarker();
  else
    UpdateAllMarkers();
  // The marker may sit at the snapped position instead of under the mouse, so its updated pixel
  // becomes the new start. The index is tested again because applying the edit on the fly may have
  // rebuilt the markers.
  if (FGrabStatus == tgsMarker && FGrabbedMarkerNum >= 0 && FGrabbedMarkerNum < int32_t(FMarkers.size()))
    FDragPoint = FMarkers[size_t(FGrabbedMarkerNum)];
  else
    FDragPoint.Init(x, y);
  // The other selected objects follow by the mouse's own movement.
  if (FGrabStatus == tgsBody && FOnMoveNotifyFunc) FOnMoveNotifyFunc(this, dX, dY);
  return true;
}

// Also called for selected elements that were moved along without being grabbed, so it applies the
// copy without looking at the grab status.
void TObjectSelection::Release() {
  FGrabStatus = tgsFree;
  FGrabbedMarkerNum = -1;
  if (!FTransformRealObjOnFly) applySwallowed();
}

// Looks for a marker, then a side point, then the body, and the first hit wins. Both early returns
// leave SubSelectnStatusChanged as the caller set it.
TGrabStatus TObjectSelection::CheckSubSelectn(int32_t x, int32_t y, bool& SubSelectnStatusChanged) {
  if (FSelectionStatus != tssSelected) return tgsFree;
  // While something is held, hovering must not change the special point.
  if (FGrabStatus != tgsFree) return FGrabStatus;
  TGrabStatus result = tgsFree;
  try {
    const int32_t marker = markerAt(x, y);
    if (marker >= 0) {
      FSpecPoint.Init(marker);
      result = tgsMarker;
    } else {
      double xr = 0, yr = 0, X = 0, Y = 0;
      if (const IPtr<IPlateScene> scene = mainScene()) scene->ScreenToReal(x, y, xr, yr);
      if (FindSidePoint(xr, yr, X, Y)) {
        // The result stays tgsFree for a side point: it can be added as a vertex but is not
        // something to grab. TryGrab sees it through FSpecPoint and then refuses the body.
        FSpecPoint.Init(X, Y);
      } else {
        FSpecPoint.Init();
        if (IsGrabBody(x, y)) result = tgsBody;
      }
    }
  } catch (...) {
    // The special point may have changed before the exception, so the caller is told of it even
    // then.
    SubSelectnStatusChanged = FSpecPoint.StatusChanged;
    throw;
  }
  SubSelectnStatusChanged = FSpecPoint.StatusChanged;
  return result;
}

void TObjectSelection::SkipSubSelectn(bool& SpecPointStatusChanged) {
  FSpecPoint.Init();
  SpecPointStatusChanged = FSpecPoint.StatusChanged;
}

// ---------------------------------------------------------------------------------------------------------
// TPointSelection

bool TPointSelection::ApplyGrabPointDragTo(double X, double Y) {
  FX = X;
  FY = Y;
  return true;
}

void TPointSelection::Translate(double dX, double dY) { TGeomTransforms::Translate(dX, dY, FX, FY); }

void TPointSelection::Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) {
  TGeomTransforms::Scale(x, y, ScaleCoefX, ScaleCoefY, FX, FY);
}

void TPointSelection::Rotate(double x, double y, double Angle) { TGeomTransforms::Rotate(x, y, Angle, FX, FY); }

// 0 stands for selected, 1 for highlighted and -1 for any other status.
int32_t TPointSelection::drawFlag() const {
  return FSelectionStatus == tssSelected ? 0 : FSelectionStatus == tssHighLighted ? 1 : -1;
}

// ---------------------------------------------------------------------------------------------------------
// TPolygoneSelection

int32_t TPolygoneSelection::drawFlag() const {
  return FSelectionStatus == tssSelected ? 0 : FSelectionStatus == tssHighLighted ? 1 : -1;
}

// Gives nil for any index outside the contour, so callers may pass -1 for no marker.
IPtr<IKVPoint> TPolygoneSelection::contourPoint(int32_t Index) const {
  if (!FContour || Index < 0) return nullptr;
  const IPtr<common::IKVPointList> points = FContour->GetPoints();
  return Index < points->GetCount() ? points->GetItem(Index) : nullptr;
}

bool TPolygoneSelection::ApplyGrabPointDragTo(double X, double Y) {
  // Only a held vertex is moved here; a body grab returns False and leaves the contour as it is.
  if (FGrabStatus != tgsMarker) return false;
  const IPtr<IKVPoint> point = contourPoint(FGrabbedMarkerNum);
  if (!point) return false;
  point->SetData(X, Y);
  return true;
}

void TPolygoneSelection::UpdateGrabbedMarker() {
  // The lower bound is not tested here, but contourPoint returns nil for a negative number before
  // FMarkers is indexed.
  if (FGrabStatus != tgsMarker || FGrabbedMarkerNum >= int32_t(FMarkers.size())) return;
  if (const IPtr<IKVPoint> point = contourPoint(FGrabbedMarkerNum))
    FMarkers[size_t(FGrabbedMarkerNum)] = toScreen(point->GetX(), point->GetY());
}

void TPolygoneSelection::UpdateAllMarkers() {
  if (FMarkersCount <= 0 || !FContour) return;
  const IPtr<common::IKVPointList> points = FContour->GetPoints();
  // The contour may have changed its vertex count since the markers were made, so the smallest of
  // the three counts is used.
  const int32_t count = std::min({FMarkersCount, int32_t(FMarkers.size()), points->GetCount()});
  for (int32_t i = 0; i < count; ++i) {
    const IPtr<IKVPoint> p = points->GetItem(i);
    if (p) FMarkers[size_t(i)] = toScreen(p->GetX(), p->GetY());
  }
}

// Makes one marker per vertex, marker i for vertex i. Needed after every change in the number of
// vertices, as UpdateAllMarkers just refreshes the pixels of existing markers.
void TPolygoneSelection::resetMarkers() {
  const int32_t count = FContour ? FContour->GetPoints()->GetCount() : 0;
  FMarkers.assign(size_t(count), TScreenPoint());
  FMarkersCount = count;
  UpdateAllMarkers();
}

// Copies coordinates into new points, so edits to the copy leave Source alone until they are
// written back. A nil Source empties both contour and markers.
void TPolygoneSelection::rebuildContour(const IPtr<IKVPolygon>& Source) {
  if (!Source) {
    FContour.reset();
    FMarkers.clear();
    FMarkersCount = 0;
    return;
  }
  if (!FContour) FContour = Make<common::TKVPolygon>();
  // The contour is refilled one vertex at a time, and a partly built outline is not to be held to
  // the rule against self-crossing. The rule is switched on again once all the points are in.
  FContour->SetIsAllowSelfCrossing(true);
  const IPtr<common::IKVPointList> points = FContour->GetPoints();
  points->Clear();
  for (const auto& p : Source->GetPoints()->ToArray())
    if (p) points->AddNew(p->GetX(), p->GetY());
  FContour->SetIsAllowSelfCrossing(false);
  resetMarkers();
}

bool TPolygoneSelection::writeContourTo(const IPtr<IKVPolygon>& Real) {
  if (!Real || !FContour) return false;
  const IPtr<common::IKVPointList> real = Real->GetPoints(), edited = FContour->GetPoints();
  // Vertices are paired by index, so with different counts nothing is written and the result is
  // False. That is why every insertion or deletion in the real contour must be followed by a
  // reload.
  if (real->GetCount() != edited->GetCount()) return false;
  for (int32_t i = 0; i < real->GetCount(); ++i) {
    const IPtr<IKVPoint> target = real->GetItem(i), source = edited->GetItem(i);
    // Coordinates go into the existing real points, which keeps the point objects themselves in
    // place.
    if (target && source) target->SetData(source->GetX(), source->GetY());
  }
  return true;
}

// Compares in pixels, not model units, so the reach on screen is the same at any zoom.
bool TPolygoneSelection::withinScreenTolerance(double xr, double yr, double X, double Y) const {
  const IPtr<common::IBasePainter> painter = mainPainter();
  if (!painter) return false;
  return std::fabs(painter->PhysToScreenDX(X - xr)) <= FScreenTolerance &&
         std::fabs(painter->PhysToScreenDY(Y - yr)) <= FScreenTolerance;
}

// Searches the real contour, not the copy, since that is where a new vertex would be inserted. X
// and Y are filled even when the nearest point is too far away and the result is False.
bool TPolygoneSelection::FindSidePoint(double xr, double yr, double& X, double& Y) {
  const IPtr<IKVPolygon> real = GetRealContour();
  if (!real) return false;
  const IPtr<IKVPoint> p = real->GetNearestPointOnBound(xr, yr);
  if (!p) return false;
  X = p->GetX();
  Y = p->GetY();
  return withinScreenTolerance(xr, yr, X, Y);
}

void TPolygoneSelection::Translate(double dX, double dY) {
  if (!FContour) return;
  for (const auto& p : FContour->GetPoints()->ToArray()) {
    double x = p->GetX(), y = p->GetY();
    TGeomTransforms::Translate(dX, dY, x, y);
    // The array holds the contour's own points, so SetData changes the contour.
    p->SetData(x, y);
  }
  UpdateAllMarkers();
}

void TPolygoneSelection::Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) {
  if (!FContour) return;
  for (const auto& p : FContour->GetPoints()->ToArray()) {
    double px = p->GetX(), py = p->GetY();
    TGeomTransforms::Scale(x, y, ScaleCoefX, ScaleCoefY, px, py);
    p->SetData(px, py);
  }
  UpdateAllMarkers();
}

void TPolygoneSelection::Rotate(double x, double y, double Angle) {
  if (!FContour) return;
  // Worked out once for the whole contour, since every vertex turns by the same angle.
  const double s = std::sin(Angle), c = std::cos(Angle);
  for (const auto& p : FContour->GetPoints()->ToArray()) {
    double px = p->GetX(), py = p->GetY();
    TGeomTransforms::RotateSinCos(x, y, s, c, px, py);
    p->SetData(px, py);
  }
  UpdateAllMarkers();
}

bool TPolygoneSelection::DeleteRealVertex(int32_t Index) {
  const IPtr<IKVPolygon> real = GetRealContour();
  if (!real) return false;
  const IPtr<common::IKVPointList> points = real->GetPoints();
  // A polygon needs three vertices: one with four can lose a vertex, a triangle cannot.
  if (points->GetCount() <= 3 || Index < 0 || Index >= points->GetCount()) return false;
  points->Delete(Index);
  // Without the reload the copy would have one vertex more than the real contour, and
  // writeContourTo would refuse every later edit.
  RestoreDataFromRealObject();
  return true;
}

// True means that there was a real contour to work on, not that its vertex count has grown.
bool TPolygoneSelection::InsertRealSidePoint(double X, double Y) {
  const IPtr<IKVPolygon> real = GetRealContour();
  if (!real) return false;
  real->AddNearestPointOnBound(X, Y);
  RestoreDataFromRealObject();
  return true;
}

// Acts on the point last hovered or grabbed: a marker means its vertex is deleted, a side point
// means a vertex is added there. Both change the model at once, without waiting for Release.
void TPolygoneSelection::ApplySubSelectn() {
  if (FSpecPoint.Status == spsMarker && FSpecPoint.MarkerNum != -1) {
    // The special point is dropped once its vertex is gone; if the deletion was refused, the
    // marker stays chosen.
    if (DeleteRealVertex(FSpecPoint.MarkerNum)) FSpecPoint.Init();
    RestoreDataFromRealObject();
  } else if (FSpecPoint.Status == spsNewSidePoint) {
    // Copied first, so the position is still at hand after the reloads, whatever they do to the
    // special point.
    const double X = FSpecPoint.X, Y = FSpecPoint.Y;
    InsertRealSidePoint(X, Y);
    // After the reload the new vertex has an index that is not known here, so it is looked up by
    // its pixel. If no marker lies there the number is -1, which the test at the top of this
    // method turns away.
    const TScreenPoint pixel = toScreen(X, Y);
    RestoreDataFromRealObject();
    // The new vertex is shown as the marker under the cursor.
    FSpecPoint.Init(markerAt(pixel.X, pixel.Y));
  }
}

void TPolygoneSelection::drawVertexMarkers(const IPtr<IRuvoltPainter>& Painter, bool Numbered) {
  if (!Painter || FMarkersCount <= 0 || !FContour || FSelectionStatus != tssSelected) return;
  const std::vector<IPtr<IKVPoint>> points = FContour->GetPoints()->ToArray();
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i]) continue;
    Painter->DrawVertexMarker(points[i]->GetX(), points[i]->GetY());
    // Labels count from one, so the vertex at index 0 is shown as 1.
    if (Numbered) Painter->DrawPointLabel(std::to_string(i + 1), points[i]->GetX(), points[i]->GetY());
  }
}

void TPolygoneSelection::drawSpecPoint(const IPtr<IRuvoltPainter>& Painter) {
  if (!Painter) return;
  if (FSpecPoint.Status == spsMarker) {
    // The position comes from the working copy, so the highlighted point follows its vertex during
    // a drag.
    if (const IPtr<IKVPoint> p = contourPoint(FSpecPoint.MarkerNum)) Painter->DrawSelectedPoint(p->GetX(), p->GetY());
  } else if (FSpecPoint.Status == spsNewSidePoint) {
    Painter->DrawTempPoint(FSpecPoint.X, FSpecPoint.Y);
  }
}

}  // namespace editor::objsel
