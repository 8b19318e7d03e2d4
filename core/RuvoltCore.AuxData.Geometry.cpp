/*
 * Computes extents, hit tests, nearest points and in-place transformations for underlay drawings,
 * kept as layers inside groups inside a collection. A layer's Refresh gathers the points of its
 * primitives into one list and boxes them; a group's Refresh boxes the bounds its layers already
 * hold, so layers have to be refreshed before their group. Rectangle tests and distances read only
 * these stored bounds, while the nearest-point search reads the primitives themselves.
 * Transformations move the gathered points and the bound together, so they act on the state of the
 * last Refresh.
 */
#include "RuvoltCore.AuxData.Geometry.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.Helper.Float.h"
#include "Common.Math.Geometry.h"

using namespace common;

namespace core {

namespace {

// Inf is the best distance before a candidate is found and marks the untouched sides of a box; NaN
// is the distance answered when there is no bound.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A point lies in the rectangle when both coordinates lie between its bounds (either order, included).
bool isInRect(double X, double Y, double X1, double Y1, double X2, double Y2) {
  return TFloatHelper::SmartInRange(X, X1, X2, true, 0) && TFloatHelper::SmartInRange(Y, Y1, Y2, true, 0);
}

// The containment rule of a bound: partially, a vertex in the rectangle or a rectangle corner in the bound;
// wholly, every vertex in the rectangle.
bool isBoundInRect(const IPtr<IKVPolygon>& Bound, double X1, double Y1, double X2, double Y2, bool IsPartially) {
  // One vertex settles the answer early in either mode: the first one inside proves a partial hit,
  // the first one outside disproves full containment.
  IPtr<IKVPointList> corners = Bound->GetPoints();
  for (int32_t i = 0; i < corners->GetCount(); ++i) {
    IPtr<IKVPoint> p = corners->GetItem(i);
    const bool in = isInRect(p->GetX(), p->GetY(), X1, Y1, X2, Y2);
    if (IsPartially && in) return true;
    if (!IsPartially && !in) return false;
  }
  if (!IsPartially) return true;
  // No vertex of the bound lies in the rectangle here, but the rectangle may still sit within the
  // bound. A bound from 0 to 10 on both axes and a rectangle from 4 to 6 meet only through this
  // test, by the corner (4, 4).
  return Bound->IsContainPoint(X1, Y1, 0) || Bound->IsContainPoint(X1, Y2, 0) || Bound->IsContainPoint(X2, Y1, 0) ||
         Bound->IsContainPoint(X2, Y2, 0);
}

// The axis-parallel box of the widened extents as a polygon of Notifier with the corners (MinX, MinY),
// (MinX, MaxY), (MaxX, MaxY), (MaxX, MinY); empty when nothing widened it.
struct TBox {
  // The inverted infinities make the first ordinary point set all four sides, without a separate
  // flag for an empty box.
  double MinX = Inf, MinY = Inf, MaxX = -Inf, MaxY = -Inf;
  // A NaN coordinate widens nothing.
  void Widen(double X, double Y) {
    // The four tests are independent, with no else between them: the first point has to become
    // both the minimum and the maximum, or a box of one point would keep an infinite side.
    if (X < MinX) MinX = X;
    if (X > MaxX) MaxX = X;
    if (Y < MinY) MinY = Y;
    if (Y > MaxY) MaxY = Y;
  }
  IPtr<IKVPolygon> AsPolygon(const IPtr<INotifier>& Notifier) const {
    // One side still infinite is enough to give no polygon, which also covers points whose X was
    // NaN throughout while Y was valid.
    if (std::isinf(MinX) || std::isinf(MinY) || std::isinf(MaxX) || std::isinf(MaxY)) return {};
    IPtr<IKVPolygon> bound = Make<TKVPolygon>(Notifier);
    IPtr<IKVPointList> corners = bound->GetPoints();
    corners->AddNew(MinX, MinY);
    corners->AddNew(MinX, MaxY);
    corners->AddNew(MaxX, MaxY);
    corners->AddNew(MaxX, MinY);
    return bound;
  }
};

// A new list of class TClass on Source's notifier holding Source's items (the same objects).
template <class TClass, class TResult, class TSource>
IPtr<TResult> cloneItems(TSource& Source) {
  // Only the items are carried over. A cloned group therefore starts with an empty name and no
  // bound of its own, and moving a layer through the clone moves it in the source as well.
  IPtr<TResult> clone = Make<TClass>(Source.GetNotifier());
  for (int32_t i = 0; i < Source.GetCount(); ++i) clone->Add(Source.GetItem(i));
  return clone;
}

// CreateNew, then Add; the new item whether or not the list took it.
template <class TList>
auto addNew(TList& List) {
  // CreateNew decides the item's class, so the same helper yields layers for a group and groups
  // for a collection.
  auto item = List.CreateNew();
  List.Add(item);
  return item;
}

IPtr<IKVPolygon> boundOf(const IPtr<IAuxGeometry>& Layer) { return Layer ? Layer->GetBound() : IPtr<IKVPolygon>(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TAuxPolygon, TAuxPolygonList

void TAuxPolygon::SetFillColor(uint32_t Value) {
  // Setting the present colour again raises no events. Otherwise the field changes between the two
  // notices, so the old colour is still readable during the first and the new one during the
  // second.
  if (Value == FFillColor) return;
  DoBeforeChange(fidFillColor, &Value);
  FFillColor = Value;
  DoAfterChange(fidFillColor, &Value);
}

IPtr<IAuxPolygon> TAuxPolygonList::AddNew() {
  IPtr<IAuxPolygon> polygon = Make<TAuxPolygon>(GetNotifier());
  Add(polygon);
  return polygon;
}

// ---------------------------------------------------------------------------------------------------------
// Nearest point of a segment

bool IsCloser(double D, double Best) { return D < Best && !TFloatHelper::SameValue(D, Best); }

TNearestOnSegment NearestOnSegment(double X1, double Y1, double X2, double Y2, double X, double Y) {
  // Ends that coincide give no direction for a perpendicular, so such a segment goes straight to
  // the comparison of its ends.
  if (!(TFloatHelper::SameValue(X1, X2) && TFloatHelper::SameValue(Y1, Y2))) {
    // The foot is found relative to Point1, so that site coordinates lose no digits.
    const TPoint2D foot = TEdge::Make(TPoint2D{0, 0}, TPoint2D{X2 - X1, Y2 - Y1}).NormalPointFrom({X - X1, Y - Y1});
    // Shifting back by Point1 returns the foot to drawing coordinates. It lies on the segment's
    // line, so checking it against the ranges of both coordinates is enough to tell whether it is
    // on the segment. For (0, 0)-(10, 0), the query (4, 3) gives the foot (4, 0) and D = 9; the
    // query (12, 3) gives (12, 0), which is out of range, and the ends decide.
    const double fx = foot.X + X1, fy = foot.Y + Y1;
    if (TFloatHelper::SmartInRange(fx, X1, X2, true, 0) && TFloatHelper::SmartInRange(fy, Y1, Y2, true, 0))
      return {fx, fy, (fx - X) * (fx - X) + (fy - Y) * (fy - Y)};
  }
  const double d1 = (X1 - X) * (X1 - X) + (Y1 - Y) * (Y1 - Y);
  const double d2 = (X2 - X) * (X2 - X) + (Y2 - Y) * (Y2 - Y);
  // For the query (12, 3) above, d1 = 153 and d2 = 13, so Point2 is returned. A NaN distance fails
  // the first comparison and leads to Point1; if D itself is NaN, IsCloser then rejects it.
  if (d1 > d2 && !TFloatHelper::SameValue(d1, d2)) return {X2, Y2, d2};
  return {X1, Y1, d1};
}

// For (0, 0)-(10, 0), the query (13, 4) and BestD = 9, dx is 3, dy is 4 and the box is 5 away; 25
// exceeds 9 even after the tiny margin, so the segment is skipped. With BestD still infinite the
// margin is infinite too, and nothing is skipped before a first candidate exists.
bool IsBeyond(double X1, double Y1, double X2, double Y2, double X, double Y, double BestD) {
  // The distance to the segment's box, less a margin far above the rounding of the nearest point and of its
  // squared distance; a NaN end or query never skips.
  const double dx = std::max({std::fmin(X1, X2) - X, X - std::fmax(X1, X2), 0.0});
  const double dy = std::max({std::fmin(Y1, Y2) - Y, Y - std::fmax(Y1, Y2), 0.0});
  const double margin = 1e-9 * (1 + std::fabs(X) + std::fabs(Y) + std::sqrt(BestD));
  const double bound = std::hypot(dx, dy) - margin;
  // The sign is tested first because squaring would hide it: a query inside the box gives a
  // slightly negative bound, whose square could still exceed a BestD of 0.
  return bound > 0 && bound * bound > BestD;
}

// ---------------------------------------------------------------------------------------------------------
// TAuxGeometry

TAuxGeometry::TAuxGeometry(const IPtr<INotifier>& ANotifier) : TGeometricObject(ANotifier, -1) {
  // The lists take ANotifier directly, before the layer drops its own below. FAllPoints and FBound
  // stay null until the first Refresh.
  FPointList = Make<TKVPointList>(ANotifier);
  FLineList = Make<TKVLineList>(ANotifier);
  FCircleList = Make<TKVCircleList>(ANotifier);
  FTextList = Make<TKVTextList>(ANotifier);
  FPolygonList = Make<TAuxPolygonList>(ANotifier);
  // The layer itself reports nothing: its name and ID change silently; the lists keep the notifier.
  SetNotifier(nullptr);
}

TAuxGeometry::~TAuxGeometry() = default;

std::string TAuxGeometry::GetTypeName() { return "Слой"; }

// Rebuilds FAllPoints and then FBound from the current primitives. Nothing here calls it after an
// edit, so whoever changes the lists has to call it before relying on the bound or moving the
// layer.
void TAuxGeometry::Refresh() {
  // Empty slots of the lists (left by a grown count) hold nothing to collect.
  IPtr<IKVPointList> all = Make<TKVPointList>(nullptr);
  // Made at its final size: grown by doubling, the list of a large layer would take up to twice its slots, and
  // three times them while it moves.
  int64_t slots = int64_t(FPointList->GetCount()) + 2 * int64_t(FLineList->GetCount()) + FCircleList->GetCount() +
                  2 * int64_t(FTextList->GetCount());
  // The sum is kept in 64 bits because doubling the line and text counts could overflow 32; it is
  // cut to the 32-bit maximum only when it becomes a capacity.
  for (int32_t i = 0; i < FPolygonList->GetCount(); ++i)
    if (IPtr<IAuxPolygon> polygon = FPolygonList->GetItem(i)) slots += polygon->GetPoints()->GetCount();
  all->SetCapacity(int32_t(std::min<int64_t>(slots, std::numeric_limits<int32_t>::max())));
  // The pointers are stored as they come, with no copies made here, because TransformPoints later
  // moves the drawing through this list. Missing points are dropped, so the loops below can
  // dereference every entry.
  auto add = [&](const IPtr<IKVPoint>& p) {
    if (p) all->Add(p);
  };
  for (int32_t i = 0; i < FPointList->GetCount(); ++i) add(FPointList->GetItem(i));
  for (int32_t i = 0; i < FLineList->GetCount(); ++i)
    if (IPtr<IKVLine> line = FLineList->GetItem(i)) add(line->GetPoint1()), add(line->GetPoint2());
  // A circle enters as a point, its centre; its radius counts only in the box below.
  for (int32_t i = 0; i < FCircleList->GetCount(); ++i) add(FCircleList->GetItem(i));
  for (int32_t i = 0; i < FTextList->GetCount(); ++i)
    if (IPtr<IKVText> text = FTextList->GetItem(i)) add(text->GetPoint1()), add(text->GetPoint2());
  for (int32_t i = 0; i < FPolygonList->GetCount(); ++i)
    if (IPtr<IAuxPolygon> polygon = FPolygonList->GetItem(i)) {
      IPtr<IKVPointList> vertices = polygon->GetPoints();
      for (int32_t k = 0; k < vertices->GetCount(); ++k) add(vertices->GetItem(k));
    }
  FAllPoints = PointHelper()->DeleteDuplicates(all);
  // The layer keeps this list: without the spare slots its growth left.
  all = nullptr;
  if (FAllPoints->GetCapacity() > FAllPoints->GetCount()) FAllPoints->SetCapacity(FAllPoints->GetCount());

  TBox box;
  for (int32_t i = 0; i < FAllPoints->GetCount(); ++i) {
    IPtr<IKVPoint> p = FAllPoints->GetItem(i);
    box.Widen(p->GetX(), p->GetY());
  }
  // The centres alone would make the box too small. A circle at (5, 5) with radius 2 widens it by
  // (3, 3) and (7, 7).
  for (int32_t i = 0; i < FCircleList->GetCount(); ++i) {
    IPtr<IKVCircle> c = FCircleList->GetItem(i);
    if (!c) continue;
    const double x = c->GetX(), y = c->GetY(), r = c->GetR();
    box.Widen(x - r, y - r);
    box.Widen(x + r, y + r);
  }
  // A new polygon replaces the old one, so a caller still holding the earlier bound keeps the
  // earlier corners. A layer with nothing to box ends with a null bound.
  FBound = box.AsPolygon(GetNotifier());
}

template <class Apply>
void TAuxGeometry::TransformPoints(Apply&& apply) {
  // Before the first Refresh both members are null and a transformation does nothing; primitives
  // added after the last Refresh are not in this list.
  if (FAllPoints) apply(FAllPoints);
  // The corners are moved, not recomputed: a box turned by 45 degrees stays a tilted square until
  // the next Refresh makes it axis-parallel again.
  if (FBound) apply(FBound->GetPoints());
}

// As in the other transformations, nothing is assigned back, so the helper has to change the
// points of the given list in place.
void TAuxGeometry::Translate(double DX, double DY) {
  TransformPoints([&](const IPtr<IKVPointList>& p) { PointHelper()->TranslateSource(p, DX, DY); });
}

void TAuxGeometry::Rotate(double X0, double Y0, double Angle) {
  TransformPoints([&](const IPtr<IKVPointList>& p) { PointHelper()->RotateSource(p, X0, Y0, Angle); });
}

void TAuxGeometry::Scale(double X0, double Y0, double CX, double CY) {
  TransformPoints([&](const IPtr<IKVPointList>& p) { PointHelper()->ScaleXYSource(p, X0, Y0, CX, CY); });
}

void TAuxGeometry::Transform(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                             double m32, double m33) {
  TransformPoints([&](const IPtr<IKVPointList>& p) {
    PointHelper()->Transform(p, m11, m12, m13, m21, m22, m23, m31, m32, m33);
  });
}

// Only the point list and the lines compete; circles, texts and polygons take no part. Points are
// searched first, so a point wins over a line at the same distance, and the small bestD they leave
// lets more lines be skipped.
IPtr<IKVPoint> TAuxGeometry::GetNearestPoint(double X, double Y) {
  double bestX = NaN, bestY = NaN, bestD = Inf;
  for (int32_t i = 0; i < FPointList->GetCount(); ++i) {
    IPtr<IKVPoint> p = FPointList->GetItem(i);
    if (!p) continue;
    const double px = p->GetX(), py = p->GetY();
    const double d = (px - X) * (px - X) + (py - Y) * (py - Y);
    if (IsCloser(d, bestD)) bestX = px, bestY = py, bestD = d;
  }
  for (int32_t i = 0; i < FLineList->GetCount(); ++i) {
    IPtr<IKVLine> line = FLineList->GetItem(i);
    if (!line) continue;
    const double x1 = line->GetX1(), y1 = line->GetY1(), x2 = line->GetX2(), y2 = line->GetY2();
    if (IsBeyond(x1, y1, x2, y2, X, Y, bestD)) continue;
    const TNearestOnSegment n = NearestOnSegment(x1, y1, x2, y2, X, Y);
    if (IsCloser(n.D, bestD)) bestX = n.X, bestY = n.Y, bestD = n.D;
  }
  // Still infinite means that no candidate was accepted, and the answer is null. Otherwise the
  // caller gets a new point, not an item of the layer, so changing it leaves the drawing alone.
  if (std::isinf(bestD)) return {};
  return Make<TKVPoint>(bestX, bestY);
}

bool TAuxGeometry::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  return FBound && isBoundInRect(FBound, X1, Y1, X2, Y2, IsPartially);
}

double TAuxGeometry::DistanceTo(double X, double Y) { return FBound ? FBound->DistanceTo(X, Y) : NaN; }

// ---------------------------------------------------------------------------------------------------------
// TAuxGeometryGroup

void TAuxGeometryGroup::SetName(const std::string& Value) {
  // The events carry a pointer to the copy v, never to the caller's string. The caption events
  // enclose the name events because both captions are built from the name.
  if (Value == FName) return;
  std::string v = Value;
  DoBeforeChange(fidCaptions, &v);
  DoBeforeChange(fidName, &v);
  FName = v;
  DoAfterChange(fidName, &v);
  DoAfterChange(fidCaptions, &v);
}

std::string TAuxGeometryGroup::GetTypeName() { return "Подложка"; }

std::string TAuxGeometryGroup::GetShortCaption() {
  if (!FName.empty()) return FName;
  return fmt::sprintf("%s %d", GetTypeName(), FID);
}

// With ID 3 and the name "A" this gives "A: Подложка 3" and the short caption "A"; without a name
// both are "Подложка 3".
std::string TAuxGeometryGroup::GetFullCaption() {
  if (!FName.empty()) return fmt::sprintf("%s: %s %d", FName, GetTypeName(), FID);
  return fmt::sprintf("%s %d", GetTypeName(), FID);
}

bool TAuxGeometryGroup::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    IPtr<IKVPolygon> bound = boundOf(GetItem(i));
    if (!bound) continue;
    // One comparison serves both modes: a partial test stops at the first layer that is hit, a
    // full test at the first layer that is not inside.
    if (isBoundInRect(bound, X1, Y1, X2, Y2, IsPartially) == IsPartially) return IsPartially;
  }
  // No layer settled it: a partial test found no hit, a full test no exception. A group without
  // any bounds is therefore wholly inside every rectangle, but partially in none.
  return !IsPartially;
}

double TAuxGeometryGroup::DistanceTo(double X, double Y) { return FBound ? FBound->DistanceTo(X, Y) : NaN; }

// Reads the bounds as the layers hold them and does not refresh the layers.
void TAuxGeometryGroup::Refresh() {
  TBox box;
  for (int32_t i = 0; i < GetCount(); ++i) {
    IPtr<IKVPolygon> bound = boundOf(GetItem(i));
    if (!bound) continue;
    IPtr<IKVPointList> corners = bound->GetPoints();
    // All the corners are visited, since a layer's bound may be tilted after a rotation and no
    // fixed pair of corners gives its extents.
    for (int32_t k = 0; k < corners->GetCount(); ++k) {
      IPtr<IKVPoint> p = corners->GetItem(k);
      box.Widen(p->GetX(), p->GetY());
    }
  }
  FBound = box.AsPolygon(GetNotifier());
}

template <class Layer, class Corners>
void TAuxGeometryGroup::TransformAll(Layer&& layer, Corners&& corners) {
  // Each layer moves its own points and bound; the group's bound is a separate polygon and needs
  // the same change to stay around them. Clones share the layers but not this bound, so a clone's
  // bound no longer fits until its Refresh.
  for (int32_t i = 0; i < GetCount(); ++i)
    if (IPtr<IAuxGeometry> g = GetItem(i)) layer(g);
  if (FBound) corners(FBound->GetPoints());
}

void TAuxGeometryGroup::Translate(double DX, double DY) {
  TransformAll([&](const IPtr<IAuxGeometry>& g) { g->Translate(DX, DY); },
               [&](const IPtr<IKVPointList>& p) { PointHelper()->TranslateSource(p, DX, DY); });
}

void TAuxGeometryGroup::Rotate(double X0, double Y0, double Angle) {
  TransformAll([&](const IPtr<IAuxGeometry>& g) { g->Rotate(X0, Y0, Angle); },
               [&](const IPtr<IKVPointList>& p) { PointHelper()->RotateSource(p, X0, Y0, Angle); });
}

void TAuxGeometryGroup::Scale(double X0, double Y0, double CX, double CY) {
  TransformAll([&](const IPtr<IAuxGeometry>& g) { g->Scale(X0, Y0, CX, CY); },
               [&](const IPtr<IKVPointList>& p) { PointHelper()->ScaleXYSource(p, X0, Y0, CX, CY); });
}

void TAuxGeometryGroup::Transform(double m11, double m12, double m13, double m21, double m22, double m23,
                                  double m31, double m32, double m33) {
  TransformAll(
      [&](const IPtr<IAuxGeometry>& g) { g->Transform(m11, m12, m13, m21, m22, m23, m31, m32, m33); },
      [&](const IPtr<IKVPointList>& p) { PointHelper()->Transform(p, m11, m12, m13, m21, m22, m23, m31, m32, m33); });
}

IPtr<IKVPoint> TAuxGeometryGroup::GetNearestPoint(double X, double Y) {
  IPtr<IKVPoint> best;
  double bestD = Inf;
  for (int32_t i = 0; i < GetCount(); ++i) {
    IPtr<IAuxGeometry> layer = GetItem(i);
    IPtr<IKVPoint> p = layer ? layer->GetNearestPoint(X, Y) : IPtr<IKVPoint>();
    if (!p) continue;
    const double d = (p->GetX() - X) * (p->GetX() - X) + (p->GetY() - Y) * (p->GetY() - Y);
    // The distance is measured again because a layer returns only the point. On a tie the earlier
    // layer keeps its place.
    if (IsCloser(d, bestD)) best = p, bestD = d;
  }
  return best;
}

IPtr<IAuxGeometryGroup> TAuxGeometryGroup::Clone() {
  return cloneItems<TAuxGeometryGroup, IAuxGeometryGroup>(*this);
}

// The new layer is not yet in the group; its lists report to the group's notifier.
IPtr<IAuxGeometry> TAuxGeometryGroup::CreateNew() { return Make<TAuxGeometry>(GetNotifier()); }

IPtr<IAuxGeometry> TAuxGeometryGroup::AddNew() { return addNew(*this); }

// ---------------------------------------------------------------------------------------------------------
// TAuxGeometryCollection

IPtr<IAuxGeometry> TAuxGeometryCollection::GetData(int32_t GroupIndex, int32_t DataIndex) {
  // The group index is checked before the group is fetched, and the upper limit of DataIndex only
  // afterwards, when the group is known. Any index out of range gives null.
  if (GroupIndex < 0 || GroupIndex >= GetCount() || DataIndex < 0) return {};
  IPtr<IAuxGeometryGroup> group = GetItem(GroupIndex);
  if (!group || DataIndex >= group->GetCount()) return {};
  return group->GetItem(DataIndex);
}

int32_t TAuxGeometryCollection::GetDataCount(int32_t GroupIndex) {
  // GroupIndex is passed on unchecked, unlike in GetData, so the caller keeps it within 0 to
  // GetCount() - 1. An empty slot counts as no layers.
  IPtr<IAuxGeometryGroup> group = GetItem(GroupIndex);
  return group ? group->GetCount() : 0;
}

// The clone holds the same groups, so renaming or moving one shows in both collections; adding a
// group to one does not affect the other.
IPtr<IAuxGeometryCollection> TAuxGeometryCollection::Clone() {
  return cloneItems<TAuxGeometryCollection, IAuxGeometryCollection>(*this);
}

IPtr<IAuxGeometryGroup> TAuxGeometryCollection::CreateNew() { return Make<TAuxGeometryGroup>(GetNotifier()); }

IPtr<IAuxGeometryGroup> TAuxGeometryCollection::AddNew() { return addNew(*this); }

}  // namespace core
