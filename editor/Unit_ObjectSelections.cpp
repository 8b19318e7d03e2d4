/*
 * Connects each kind of selection to its model object: boreholes, point and linear loads, area
 * loads, plates, jet fields and their piles, and drawing underlays. A selection keeps an object ID
 * instead of the object and looks it up again for each operation, so an object deleted meanwhile
 * shows up as an empty result. Restoring copies geometry into the selection, transforms change
 * that copy, and applying writes it back. Irregular jet fields and underlays apply differently:
 * they derive one affine map from the edited frame and run the piles or the whole drawing through
 * it.
 */
#include "Unit_ObjectSelections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Unit_UnderlayDeletion.h"
#include "Unit_Util.h"

namespace editor::objsel {

using common::IKVPoint;
using common::IKVPointList;
using common::Make;
using common::Supports;
using common::TGeomTransforms;

namespace {

// A missing list and a missing project or model further up the chain end in the same empty result,
// so callers test just the final pointer.
template <class L>
auto byID(const IPtr<L>& List, int32_t ID) -> decltype(List->GetItemByID(ID)) {
  if (!List) return {};
  return List->GetItemByID(ID);
}

// Deleting an object that is already gone does nothing, because the lookup hands in an empty Item.
template <class L, class T>
void removeFrom(const IPtr<L>& List, const IPtr<T>& Item) {
  if (List && Item) List->Remove(Item);
}

IPtr<core::ILoadCollection> loadsOf(const IPtr<core::IModel>& Model) { return Model ? Model->GetLoads() : nullptr; }

// Each accessor in this group passes an empty pointer down the chain: no model gives no geology,
// which gives no list.
IPtr<core::IBoreholeList> boreholesOf(const IPtr<core::IModel>& Model) {
  const IPtr<core::IGeology> geology = Model ? Model->GetGeology() : nullptr;
  return geology ? geology->GetBoreholes() : nullptr;
}

IPtr<core::IPointLoadList> pointLoadsOf(const IPtr<core::IModel>& Model) {
  const auto loads = loadsOf(Model);
  return loads ? loads->GetPointLoads() : nullptr;
}

IPtr<core::IAreaLoadList> areaLoadsOf(const IPtr<core::IModel>& Model) {
  const auto loads = loadsOf(Model);
  return loads ? loads->GetAreaLoads() : nullptr;
}

IPtr<core::ILinearLoadList> linearLoadsOf(const IPtr<core::IModel>& Model) {
  const auto loads = loadsOf(Model);
  return loads ? loads->GetLinearLoads() : nullptr;
}

IPtr<core::IAuxGeometryCollection> underlaysOf(const IPtr<core::IRuvoltProject>& Project) {
  const IPtr<core::IAuxData> aux = Project ? Project->GetAuxData() : nullptr;
  return aux ? aux->GetGeometryCollection() : nullptr;
}

// Applies a transform of two variables to a point object.
template <class F>
void transformPoint(const IPtr<IKVPoint>& Point, F&& Transform) {
  if (!Point) return;
  // Both coordinates are read before the transform runs and stored by one SetData, so a rotation
  // never mixes a new x with an old y.
  double x = Point->GetX(), y = Point->GetY();
  Transform(x, y);
  Point->SetData(x, y);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Boreholes

IPtr<core::IBorehole> TBoreHoleSelection::realObject() const { return byID(boreholesOf(model()), FObjectID); }

void TBoreHoleSelection::DeleteRealObject() { removeFrom(boreholesOf(model()), realObject()); }

// When the borehole or its position is gone, FX and FY keep their last values instead of falling
// to zero.
void TBoreHoleSelection::RestoreDataFromRealObject() {
  const auto borehole = realObject();
  const auto position = borehole ? borehole->GetPosition() : nullptr;
  if (!position) return;
  FX = position->GetX();
  FY = position->GetY();
}

void TBoreHoleSelection::ApplyTransfToRealObj() {
  if (!FValid) return;
  const auto borehole = realObject();
  const auto position = borehole ? borehole->GetPosition() : nullptr;
  if (!position) return;
  position->SetX(FX);
  position->SetY(FY);
}

// The hit test asks the scene about the real borehole by ID, not about FX and FY. A copy that was
// moved but not yet applied is therefore still picked where the scene has the object.
bool TBoreHoleSelection::IsGrabBody(int32_t x, int32_t y) {
  const auto scene = modelScene();
  return scene && scene->IsObjectAtPoint(x, y, scenes::moBoreHole, FObjectID);
}

// Draws at the edited copy's position, so the marker follows a drag before anything is written to
// the model.
void TBoreHoleSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (Painter && FValid && drawFlag() >= 0) Painter->DrawBoreholeSelection(drawFlag(), FX, FY);
}

// ---------------------------------------------------------------------------------------------------------
// Point loads

IPtr<core::IPointLoad> TPntLoadSelection::realObject() const { return byID(pointLoadsOf(model()), FObjectID); }

void TPntLoadSelection::DeleteRealObject() { removeFrom(pointLoadsOf(model()), realObject()); }

void TPntLoadSelection::RestoreDataFromRealObject() {
  const auto load = realObject();
  const auto point = load ? load->GetPoint() : nullptr;
  if (!point) return;
  FX = point->GetX();
  FY = point->GetY();
}

void TPntLoadSelection::ApplyTransfToRealObj() {
  if (!FValid) return;
  const auto load = realObject();
  if (const auto point = load ? load->GetPoint() : nullptr) point->SetData(FX, FY);
}

bool TPntLoadSelection::IsGrabBody(int32_t x, int32_t y) {
  const auto scene = modelScene();
  return scene && scene->IsObjectAtPoint(x, y, scenes::moPntLoad, FObjectID);
}

void TPntLoadSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (Painter && FValid && drawFlag() >= 0) Painter->DrawPointLoadSelection(drawFlag(), FX, FY);
}

// ---------------------------------------------------------------------------------------------------------
// Piles of irregular jet fields

IPtr<core::IJetFieldIrregular> TIrrJetPileSelection::field() const {
  // Two IDs are at work here: FJetFieldID finds the field in the model, FObjectID the pile inside
  // it. A field that isn't irregular fails the Supports cast and counts as missing.
  const auto m = model();
  return Supports<core::IJetFieldIrregular>(byID(m ? m->GetJetFields() : nullptr, FJetFieldID));
}

IPtr<IKVPoint> TIrrJetPileSelection::realObject() const {
  const auto f = field();
  return byID(f ? f->GetPilePointList() : nullptr, FObjectID);
}

void TIrrJetPileSelection::DeleteRealObject() {
  const auto f = field();
  removeFrom(f ? f->GetPilePointList() : nullptr, realObject());
}

void TIrrJetPileSelection::RestoreDataFromRealObject() {
  const auto point = realObject();
  if (!point) return;
  FX = point->GetX();
  FY = point->GetY();
  // The field can be used unchecked because realObject() has just found the pile through it.
  const double diameter = field()->GetMaxDiameter();
  // A NaN diameter falls back to a radius of 0.5, which keeps the pile drawable and pickable; a
  // diameter of 1.2 gives 0.6.
  FRad = std::isnan(diameter) ? 0.5 : diameter / 2;
}

// There is no FValid test here: the lookup itself decides, and a pile that is gone is skipped.
void TIrrJetPileSelection::ApplyTransfToRealObj() {
  if (const auto point = realObject()) point->SetData(FX, FY);
}

// Unlike boreholes and point loads, the pile is tested against the copy's own circle, so picking
// follows FX, FY and FRad even before the move is applied.
bool TIrrJetPileSelection::IsGrabBody(int32_t x, int32_t y) {
  const auto scene = modelScene();
  return scene && scene->IsPointInCircle(x, y, FX, FY, FRad);
}

void TIrrJetPileSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (Painter && FValid && drawFlag() >= 0) Painter->DrawPileSelection(drawFlag(), FX, FY, 2 * FRad);
}

// ---------------------------------------------------------------------------------------------------------
// Plates

IPtr<core::IPlate> TPlateSelection::realObject() const {
  const auto m = model();
  return byID(m ? m->GetPlates() : nullptr, FObjectID);
}

void TPlateSelection::DeleteRealObject() {
  const auto m = model();
  removeFrom(m ? m->GetPlates() : nullptr, realObject());
}

void TPlateSelection::RestoreDataFromRealObject() {
  // The old copy goes first, so that the new one is built in the memory it leaves (and a plate that is gone
  // leaves nothing).
  FContour.reset();
  FContours.reset();
  FUniquePoints.reset();
  FClone.reset();
  const auto plate = realObject();
  if (!plate) {
    FMarkers.clear();
    FMarkersCount = 0;
    return;
  }
  // Edits go to a clone, so the real plate stays as it is until ApplyTransfToRealObj.
  FClone = plate->Clone();
  FClone->SetNotifier(plate->GetNotifier());
  // The transforms walk this list and not FContour, where a vertex shared by two contours would be
  // listed twice and so be moved twice.
  FUniquePoints = FClone->GetUniquePoints();
  FContours = FClone->GetContours();
  // The contour holds the clone's own vertex objects, so editing it edits the clone's polygons.
  FContour = Make<common::TKVPolygon>();
  const IPtr<IKVPointList> points = FContour->GetPoints();
  if (FContours)
    for (const auto& contour : FContours->ToArray())
      if (contour)
        for (const auto& p : contour->GetPoints()->ToArray()) points->Add(p);
  // Must come after the points are added: markers are made one per contour point, so a marker's
  // number is the point's index in FContour.
  resetMarkers();
}

// Moves the clone's points in place. FContour holds the same objects, so it needs no rebuilding;
// just the markers have to be recomputed, once, after the last point.
template <class F>
void TPlateSelection::transformUnique(F&& Transform) {
  if (!FUniquePoints) return;
  for (const auto& p : FUniquePoints->ToArray()) transformPoint(p, Transform);
  UpdateAllMarkers();
}

void TPlateSelection::Translate(double dX, double dY) {
  transformUnique([&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
}

// Here (x, y) is the fixed centre of scaling and (px, py) the point being moved.
void TPlateSelection::Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) {
  transformUnique([&](double& px, double& py) { TGeomTransforms::Scale(x, y, ScaleCoefX, ScaleCoefY, px, py); });
}

void TPlateSelection::Rotate(double x, double y, double Angle) {
  // Sine and cosine are taken once for all the points; Angle is in radians.
  const double s = std::sin(Angle), c = std::cos(Angle);
  transformUnique([&](double& px, double& py) { TGeomTransforms::RotateSinCos(x, y, s, c, px, py); });
}

// The nearest point is sought on the real plate, not on the clone. X and Y are filled in even when
// the point lies outside the tolerance, so they mean something to the caller just when the result
// is true.
bool TPlateSelection::FindSidePoint(double xr, double yr, double& X, double& Y) {
  const auto plate = realObject();
  const auto p = plate ? plate->GetNearestPointOnBound(xr, yr) : nullptr;
  if (!p) return false;
  X = p->GetX();
  Y = p->GetY();
  return withinScreenTolerance(xr, yr, X, Y);
}

// Index counts through the plate's contour points. All the polygons are checked before anything is
// removed, so a refusal leaves the plate untouched.
bool TPlateSelection::DeleteRealVertex(int32_t Index) {
  const auto plate = realObject();
  if (!plate) return false;
  const IPtr<IKVPointList> contourPoints = plate->GetAllContourPoints();
  if (contourPoints->GetCount() < 4 || Index < 0 || Index >= contourPoints->GetCount()) return false;
  const IPtr<IKVPoint> vertex = contourPoints->GetItem(Index);
  // Every polygon that holds the vertex must keep a polygon's three vertices.
  const common::IInterface* identity = common::Identity(vertex);
  for (const auto& polygon : plate->GetPolygons()->ToArray()) {
    if (!polygon) continue;
    const auto points = polygon->GetPoints()->ToArray();
    const auto holds = std::count_if(points.begin(), points.end(),
                                     [&](const IPtr<IKVPoint>& p) { return p && common::Identity(p) == identity; });
    // A triangle holding the vertex would keep 3 - 1 = 2 points, so the deletion is refused; a
    // quadrilateral keeps 3 and passes. A polygon listing the vertex twice loses both entries.
    if (holds > 0 && int64_t(points.size()) - holds < 3) return false;
  }
  plate->RemovePoint(vertex);
  // The clone, contour and markers still include the removed vertex, and later indexes have
  // shifted, so everything is rebuilt from the plate.
  RestoreDataFromRealObject();
  return true;
}

bool TPlateSelection::InsertRealSidePoint(double X, double Y) {
  if (const auto plate = realObject()) plate->AddNearestPointOnBound(X, Y);
  return false;
}

void TPlateSelection::ApplyTransfToRealObj() {
  if (FObjectID == -1 || !FUniquePoints) return;
  const auto plate = realObject();
  if (!plate) return;
  const IPtr<IKVPointList> real = plate->GetUniquePoints();
  // Points are paired by index, which makes sense just while both lists have the same length. If
  // the plate gained or lost a vertex since the last restore, nothing is written.
  if (real->GetCount() != FUniquePoints->GetCount()) return;
  for (int32_t i = 0; i < real->GetCount(); ++i) {
    const IPtr<IKVPoint> target = real->GetItem(i), source = FUniquePoints->GetItem(i);
    // Points that compare equal are skipped, so SetData reaches just those that differ.
    if (target && source && !target->Equal(source, 0)) target->SetData(source->GetX(), source->GetY());
  }
}

void TPlateSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (!Painter || !FValid) return;
  if (FContours)
    for (const auto& contour : FContours->ToArray())
      if (contour) Painter->DrawSelectedContour(contour);
  drawVertexMarkers(Painter, true);
  drawSpecPoint(Painter);
}

// ---------------------------------------------------------------------------------------------------------
// Kinds over a model polygon

void TRealContourSelection::ApplyTransfToRealObj() {
  // The result is dropped: when the point counts differ nothing is written, and the caller isn't
  // told.
  if (FObjectID != -1) writeContourTo(GetRealContour());
}

// Holds the drawing order shared by these kinds; drawContour is the step each kind supplies for
// its own outline.
void TRealContourSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (!Painter || !FValid || !FContour || drawFlag() < 0) return;
  drawContour(Painter, drawFlag());
  drawVertexMarkers(Painter, true);
  drawSpecPoint(Painter);
}

// ---------------------------------------------------------------------------------------------------------
// Area loads

IPtr<core::IAreaLoad> TPlgnLoadSelection::realObject() const { return byID(areaLoadsOf(model()), FObjectID); }

void TPlgnLoadSelection::DeleteRealObject() { removeFrom(areaLoadsOf(model()), realObject()); }

// Supplies the polygon that the inherited ApplyTransfToRealObj writes into.
IPtr<IKVPolygon> TPlgnLoadSelection::GetRealContour() {
  const auto load = realObject();
  return load ? load->GetPolygon() : nullptr;
}

void TPlgnLoadSelection::drawContour(const IPtr<IRuvoltPainter>& Painter, int32_t Flag) {
  Painter->DrawAreaSelection(FContour, Flag);
}

// ---------------------------------------------------------------------------------------------------------
// Linear loads

IPtr<core::ILinearLoad> TLineLoadSelection::realObject() const { return byID(linearLoadsOf(model()), FObjectID); }

void TLineLoadSelection::DeleteRealObject() { removeFrom(linearLoadsOf(model()), realObject()); }

void TLineLoadSelection::RestoreDataFromRealObject() {
  const auto load = realObject();
  const auto node1 = load ? load->GetLoadNode1() : nullptr;
  const auto node2 = load ? load->GetLoadNode2() : nullptr;
  if (!node1 || !node2) {
    // Without both nodes the contour is dropped, which also makes Draw and ApplyTransfToRealObj
    // return early.
    FContour.reset();
    FMarkers.clear();
    FMarkersCount = 0;
    return;
  }
  const auto p1 = node1->GetPoint(), p2 = node2->GetPoint();
  // An existing two-point contour is updated in place, so whoever holds it from GetContour sees
  // the new positions; otherwise a new one is made.
  if (!FContour || FContour->GetPoints()->GetCount() != 2) {
    FContour = Make<common::TKVPolygon>();
    FContour->GetPoints()->AddNew(p1->GetX(), p1->GetY());
    FContour->GetPoints()->AddNew(p2->GetX(), p2->GetY());
  } else {
    FContour->GetPoints()->GetItem(0)->SetData(p1->GetX(), p1->GetY());
    FContour->GetPoints()->GetItem(1)->SetData(p2->GetX(), p2->GetY());
  }
  // The forces are kept for drawing; applying writes back just the node positions.
  FValue1 = node1->GetForceZ();
  FValue2 = node2->GetForceZ();
  resetMarkers();
}

void TLineLoadSelection::ApplyTransfToRealObj() {
  if (FObjectID == -1 || !FContour || FContour->GetPoints()->GetCount() != 2) return;
  const auto load = realObject();
  if (!load) return;
  const auto points = FContour->GetPoints();
  // Point 0 belongs to node 1 and point 1 to node 2, the order in which the restore filled them.
  load->GetLoadNode1()->GetPoint()->SetData(points->GetItem(0)->GetX(), points->GetItem(0)->GetY());
  load->GetLoadNode2()->GetPoint()->SetData(points->GetItem(1)->GetX(), points->GetItem(1)->GetY());
}

void TLineLoadSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (!Painter || !FValid || !FContour || FContour->GetPoints()->GetCount() != 2 || drawFlag() < 0) return;
  const auto points = FContour->GetPoints();
  Painter->DrawLineLoadSelection(drawFlag(), points->GetItem(0)->GetX(), points->GetItem(0)->GetY(),
                                 points->GetItem(1)->GetX(), points->GetItem(1)->GetY(), FValue1, FValue2);
  drawVertexMarkers(Painter, true);
  drawSpecPoint(Painter);
}

// ---------------------------------------------------------------------------------------------------------
// Jet fields

IPtr<core::IJetField> TJetFieldSelection::realObject() const {
  const auto m = model();
  return byID(m ? m->GetJetFields() : nullptr, FObjectID);
}

void TJetFieldSelection::DeleteRealObject() {
  const auto m = model();
  removeFrom(m ? m->GetJetFields() : nullptr, realObject());
}

IPtr<IKVPolygon> TJetFieldSelection::GetRealContour() {
  const auto field = realObject();
  return field ? field->GetField() : nullptr;
}

void TJetFieldSelection::drawContour(const IPtr<IRuvoltPainter>& Painter, int32_t Flag) {
  Painter->DrawJetFieldSelection(FContour, Flag);
}

// ---------------------------------------------------------------------------------------------------------
// Irregular jet fields

TIrregularJetFieldSelection::TIrregularJetFieldSelection(int32_t ObjectID, TObjectType ObjectType,
                                                         TInfroStructPack* InfroStructPack,
                                                         TSelectionStatus SelectionStatus)
    : TJetFieldSelection(ObjectID, ObjectType, InfroStructPack, SelectionStatus) {
  // The transforms use FReper without a null check, so it has to exist from construction on.
  resetReper();
}

// The three points are the origin and the ends of the unit axes. They go through each transform
// along with the outline and so record the combined effect since the last reset.
void TIrregularJetFieldSelection::resetReper() {
  if (!FReper) FReper = Make<common::TKVPointList>();
  FReper->Clear();
  FReper->AddNew(0, 0);
  FReper->AddNew(1, 0);
  FReper->AddNew(0, 1);
}

void TIrregularJetFieldSelection::RestoreDataFromRealObject() {
  resetReper();
  rebuildContour(GetRealContour());
  // The outline follows the piles: no markers, no vertex editing.
  FMarkers.clear();
  FMarkersCount = 0;
}

bool TIrregularJetFieldSelection::FindSidePoint(double xr, double yr, double& X, double& Y) {
  (void)xr, (void)yr;
  X = 0;
  Y = 0;
  return false;
}

// The outline and FReper must get the same transform in each of these overrides; otherwise the
// piles would land somewhere other than the outline shown on screen.
void TIrregularJetFieldSelection::Translate(double dX, double dY) {
  TJetFieldSelection::Translate(dX, dY);
  for (const auto& p : FReper->ToArray())
    transformPoint(p, [&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
}

void TIrregularJetFieldSelection::Scale(double x, double y, double ScaleCoefX, double ScaleCoefY) {
  TJetFieldSelection::Scale(x, y, ScaleCoefX, ScaleCoefY);
  for (const auto& p : FReper->ToArray())
    transformPoint(p, [&](double& px, double& py) { TGeomTransforms::Scale(x, y, ScaleCoefX, ScaleCoefY, px, py); });
}

void TIrregularJetFieldSelection::Rotate(double x, double y, double Angle) {
  TJetFieldSelection::Rotate(x, y, Angle);
  const double s = std::sin(Angle), c = std::cos(Angle);
  for (const auto& p : FReper->ToArray())
    transformPoint(p, [&](double& px, double& py) { TGeomTransforms::RotateSinCos(x, y, s, c, px, py); });
}

// Finds the affine map that takes the unit frame to the moved FReper and runs each pile through
// it. After Translate(5, 2) the frame is (5,2), (6,2), (5,3), so m11 = m22 = 1, m13 = 5, m23 = 2,
// and a pile at (3,4) goes to (8,6).
void TIrregularJetFieldSelection::ApplyTransfToRealObj() {
  const auto field = Supports<core::IJetFieldIrregular>(realObject());
  if (!field || FReper->GetCount() != 3) return;
  const auto r0 = FReper->GetItem(0), r1 = FReper->GetItem(1), r2 = FReper->GetItem(2);
  double m11 = 0, m12 = 0, m13 = 0, m21 = 0, m22 = 0, m23 = 0;
  // Unset coefficients must not reach the piles.
  if (!TGeomTransforms::CalcTransMatrCoeffs(0, 0, 1, 0, 0, 1, r0->GetX(), r0->GetY(), r1->GetX(), r1->GetY(),
                                            r2->GetX(), r2->GetY(), m11, m12, m13, m21, m22, m23))
    return;
  for (const auto& p : field->GetPilePointList()->ToArray()) {
    if (!p) continue;
    const double x = p->GetX(), y = p->GetY();
    p->SetData(m11 * x + m12 * y + m13, m21 * x + m22 * y + m23);
  }
  // Resets FReper as well as reloading the outline. Without that, a second apply would repeat the
  // move: a shift of 5 would become 10.
  RestoreDataFromRealObject();
}

void TIrregularJetFieldSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  TJetFieldSelection::Draw(Painter);
  if (!Painter || !FValid || FSelectionStatus != tssSelected) return;
  const auto field = Supports<core::IJetFieldIrregular>(realObject());
  if (!field) return;
  const auto piles = field->GetPilePointList()->ToArray();
  // Labels are placed at the real piles, so they stay put until a transform is applied. An empty
  // entry is skipped but still uses up its number.
  for (size_t i = 0; i < piles.size(); ++i)
    if (piles[i]) Painter->DrawPointLabel(std::to_string(i + 1), piles[i]->GetX(), piles[i]->GetY());
}

// ---------------------------------------------------------------------------------------------------------
// Drawing underlays

IPtr<core::IAuxGeometryGroup> TSubStrateSelection::realObject() const {
  return byID(underlaysOf(project()), FObjectID);
}

// The user's refusal leaves the group in place. The collection needs no check because the group
// was just found in it.
void TSubStrateSelection::DeleteRealObject() {
  const auto group = realObject();
  if (group && ConfirmUnderlayDeletion(FInfroStructPack, group)) underlaysOf(project())->Remove(group);
}

void TSubStrateSelection::RestoreDataFromRealObject() {
  const auto group = realObject();
  const auto bound = group ? group->GetBound() : nullptr;
  if (!bound) {
    rebuildContour(nullptr);
    return;
  }
  FContour = Make<common::TKVPolygon>();
  for (const auto& p : bound->GetPoints()->ToArray())
    if (p) FContour->GetPoints()->Add(p->Clone());
  resetMarkers();
}

// Resizes the four-point frame by one corner. In the frame (0,0), (4,0), (4,3), (0,3), dragging
// corner 2 to (6,5) gives dx = dy = 2; corner 3 slides up to (0,5), corner 1 slides right to
// (6,0), and corner 0 stays.
bool TSubStrateSelection::ApplyGrabPointDragTo(double X, double Y) {
  if (FGrabStatus != tgsMarker || !FContour || FContour->GetPoints()->GetCount() != 4) return false;
  const int32_t g = FGrabbedMarkerNum;
  const IPtr<IKVPoint> grabbed = contourPoint(g);
  if (!grabbed) return false;
  // The corner's own position before the move (its marker is only that position rounded to a pixel).
  const double dx = X - grabbed->GetX(), dy = Y - grabbed->GetY();
  grabbed->SetData(X, Y);
  const IPtr<IKVPoint> a = contourPoint((g + 1) % 4), b = contourPoint((g + 3) % 4), c = contourPoint((g + 2) % 4);
  // The neighbours slide along the frame's sides from the opposite corner, which stays.
  auto slide = [&](const IPtr<IKVPoint>& Corner) {
    double ux = Corner->GetX() - c->GetX(), uy = Corner->GetY() - c->GetY();
    const double length = std::hypot(ux, uy);
    // A neighbour lying on the opposite corner gives no direction. Skipping the division leaves a
    // vector of about zero, so that neighbour hardly moves and no NaN arises.
    if (length >= 1e-8) {
      ux /= length;
      uy /= length;
    }
    // The projection of the drag onto the side: the part across it is discarded, which keeps the
    // side's direction.
    const double along = dx * ux + dy * uy;
    Corner->SetData(Corner->GetX() + along * ux, Corner->GetY() + along * uy);
  };
  slide(a);
  slide(b);
  // Just the two neighbours' markers are refreshed here; the grabbed corner's marker is left as it
  // is.
  for (const int32_t i : {(g + 1) % 4, (g + 3) % 4})
    if (i < int32_t(FMarkers.size())) FMarkers[size_t(i)] = toScreen(contourPoint(i)->GetX(), contourPoint(i)->GetY());
  return true;
}

// P and Q each hold three points as x, y pairs, and M receives the two rows of the map from P to
// Q. It returns false without calculating when either triple is close to a straight line.
bool TSubStrateSelection::FrameMap(const double P[6], const double Q[6], double M[6]) {
  auto flat = [](const double* T) {
    const double ax = T[2] - T[0], ay = T[3] - T[1], bx = T[4] - T[0], by = T[5] - T[1];
    const double det = ax * by - bx * ay;
    const double size2 = std::max(ax * ax + ay * ay, bx * bx + by * by);
    // The limit grows with the longer side squared, so the test doesn't depend on the drawing's
    // scale. Points (0,0), (1,0), (2,0) give det = 0 against size2 = 4 and are flat. The negated
    // comparison also catches NaN, and size2 == 0 catches three coinciding points, where 0 >= 0
    // would pass.
    return !std::isfinite(det) || !(std::fabs(det) >= 1e-12 * size2) || size2 == 0;
  };
  if (flat(P) || flat(Q)) return false;
  return TGeomTransforms::CalcTransMatrCoeffs(P[0], P[1], P[2], P[3], P[4], P[5], Q[0], Q[1], Q[2], Q[3], Q[4], Q[5],
                                              M[0], M[1], M[2], M[3], M[4], M[5]);
}

void TSubStrateSelection::ApplyTransfToRealObj() {
  if (!FContour || FContour->GetPoints()->GetCount() != 4) return;
  const auto group = realObject();
  const auto bound = group ? group->GetBound() : nullptr;
  if (!bound || bound->GetPoints()->GetCount() < 3) return;
  double P[6], Q[6], M[6];
  // Three corners fix an affine map, so the fourth isn't read. With bound corners (0,0), (4,0),
  // (4,3) and frame corners (0,0), (6,0), (6,5), x is scaled by 1.5 and y by 5/3, which also takes
  // (0,3) to (0,5).
  for (int32_t i = 0; i < 3; ++i) {
    const auto p = bound->GetPoints()->GetItem(i), q = FContour->GetPoints()->GetItem(i);
    P[2 * i] = p->GetX();
    P[2 * i + 1] = p->GetY();
    Q[2 * i] = q->GetX();
    Q[2 * i + 1] = q->GetY();
  }
  // A flat bound or frame would flatten the drawing for good: nothing is changed, and the frame goes back.
  if (!FrameMap(P, Q, M)) {
    RestoreDataFromRealObject();
    return;
  }
  // The last row 0, 0, 1 keeps the transform affine, with no perspective part.
  group->Transform(M[0], M[1], M[2], M[3], M[4], M[5], 0, 0, 1);
}

void TSubStrateSelection::Draw(const IPtr<IRuvoltPainter>& Painter) {
  if (!Painter || !FValid || !FContour || drawFlag() < 0) return;
  Painter->DrawAreaSelection(FContour, drawFlag());
  // The corners of the frame are not vertices of the drawing, so their markers go without numbers.
  drawVertexMarkers(Painter, false);
  drawSpecPoint(Painter);
}

}  // namespace editor::objsel
