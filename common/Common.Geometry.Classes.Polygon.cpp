/*
 * Keeps a polygon as a closed list of vertices, side i running from vertex i to the next and the
 * last side back to vertex 0, and answers questions about its area, distances, containment and
 * crossings. Added vertices pass a check that can refuse one that makes the outline cross itself;
 * bulk assignment switches the check off while it refills the list. The polygon list repeats the
 * nearest-side search over its members. The merging rules replace near vertices of several
 * polygons by shared point objects, then drop outlines left with fewer than three points.
 */
#include "Common.Geometry.Classes.Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Common.Geometry.GridIndex.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Helper.Float.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Types.h"

namespace common {

namespace {

// Marks a distance or bound that has no value; comparisons with it are false, so code that meets
// it asks isnan explicitly.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using TXY = TLPoint;

}  // namespace

// The vertex list of a polygon: it tells the veto whether an addition replaces an item, and hands out no
// point that the veto refused.
class TKVPolygon::TVertexList : public TKVPointList {
 public:
  using TKVPointList::TKVPointList;

  bool IsReplacing() const { return FIsReplacing; }

  // CheckVertex reads the flag while the base SetItem runs. It has to be cleared on a throw as
  // well, or the next insertion would be judged as a replacement and tested against the wrong
  // outline.
  void SetItem(int32_t Index, const IPtr<IKVPoint>& Value) override {
    FIsReplacing = true;
    try {
      TKVPointList::SetItem(Index, Value);
    } catch (...) {
      FIsReplacing = false;
      throw;
    }
    FIsReplacing = false;
  }

  IPtr<IKVPoint> AddNewEmpty() override {
    IPtr<IKVPoint> point = CreateNewEmpty();
    // A negative index from Add means the point did not enter the list, so the caller gets null
    // instead of a point that belongs to no outline.
    return Add(point) < 0 ? nullptr : point;
  }

  IPtr<IKVPoint> AddNew(double X, double Y) override {
    IPtr<IKVPoint> point = CreateNew(X, Y);
    return Add(point) < 0 ? nullptr : point;
  }

 private:
  bool FIsReplacing = false;
};

// The check function captures this as a plain pointer, so it must be taken off the list before the
// polygon goes. FVetoedList is a second, non-owning pointer to the list that FPointList owns;
// whoever replaces FPointList must reset it too.
TKVPolygon::TKVPolygon(const IPtr<INotifier>& ANotifier, int32_t AID) : TModelObject(ANotifier, AID) {
  IPtr<TVertexList> list = Make<TVertexList>(ANotifier);
  list->SetCheckFunc([this](const IPtr<IInterface>&, const IPtr<IKVPoint>& Item, int32_t Index,
                            TCollectionNotification Action) { return CheckVertex(Item, Index, Action); });
  FVetoedList = list.get();
  FPointList = list;
}

TKVPolygon::TKVPolygon(const IPtr<INotifier>& ANotifier, int32_t AID, const IPtr<IKVPointList>& Points)
    : TKVPolygon(ANotifier, AID) {
  if (!Points) return;
  // The points are cloned, so moving a vertex of this polygon leaves the caller's list alone. The
  // copy takes the place of the list made by the delegated constructor, and no self-crossing check
  // is attached to it here.
  IPtr<IKVPointList> copy = Points->Clone(true);
  copy->SetNotifier(ANotifier);
  FPointList->SetCheckFunc(nullptr);
  FVetoedList = nullptr;
  FPointList = copy;
}

TKVPolygon::~TKVPolygon() {
  // Someone who received the list from the polygon may keep it longer than the polygon lives;
  // without this step a later addition would call into a destroyed object.
  if (FPointList) FPointList->SetCheckFunc(nullptr);
  FVetoedList = nullptr;
  FPointList.reset();
}

// Decides on an addition by building the outline as it would be afterwards and testing that. Take
// the square (0,0), (4,0), (4,4), (0,4) and insert (2,5) at index 1: the two new sides cut the top
// side at x = 1.6 and x = 2.4, so the point is refused.
bool TKVPolygon::CheckVertex(const IPtr<IKVPoint>& Item, int32_t Index, TCollectionNotification Action) {
  // Removals are let through untested, and so is any change while self-crossing is allowed, which
  // the assigning methods use to refill the list.
  if (FIsAllowSelfCrossing || Action != cnAdded || !FVetoedList) return true;
  std::vector<IPtr<IKVPoint>> items = FVetoedList->ToArray();
  if (FVetoedList->IsReplacing() && Index >= 0 && size_t(Index) < items.size())
    items[size_t(Index)] = Item;
  else
    items.insert(items.begin() + std::clamp<int64_t>(Index, 0, int64_t(items.size())), Item);
  // A plain list without a check function, so filling it does not lead back into this method.
  IPtr<IKVPointList> outline = Make<TKVPointList>();
  outline->AddRange(items);
  return !PointHelper()->IsSelfCrossingPolygon(outline);
}

double TKVPolygon::GetArea() {
  const std::vector<TXY> p = coordinatesOf(FPointList);
  const size_t n = p.size();
  if (n < 3) return 0;
  double sum = 0;
  // The shoelace sum, grouped by vertex. For (0,0), (4,0), (4,3), (0,3) the terms are 0, 4*3, 4*3
  // and 0, which gives 24 and an area of 12. The sign depends on the direction of the outline and
  // is dropped below; loops of opposite direction in a self-crossing outline cancel each other.
  for (size_t i = 0; i < n; ++i) sum += p[i].X * (p[(i + 1) % n].Y - p[(i + n - 1) % n].Y);
  return std::fabs(sum) / 2;
}

// The mean of the vertices, not the centroid of the surface: extra vertices along one side pull
// the result towards that side. Null for a polygon without vertices.
IPtr<IKVPoint> TKVPolygon::GetCenter() {
  const std::vector<TXY> p = coordinatesOf(FPointList);
  if (p.empty()) return nullptr;
  // Summed here rather than through the new point's setters: reading the centre is no change of the model.
  double x = 0, y = 0;
  for (const TXY& v : p) {
    x += v.X;
    y += v.Y;
  }
  return Make<TKVPoint>(FNotifier, x / double(p.size()), y / double(p.size()));
}

// Works in two steps: the side with the smallest NormalDistant is chosen, then the foot of the
// perpendicular on that side is computed and must lie within the side. The outputs are set to -1,
// NaN and null first and filled only at the end, so they hold these values whenever the answer is
// false.
bool TKVPolygon::FindNearestSide(double X, double Y, int32_t& SideIndex, double& Distance,
                                 IPtr<IKVPoint>& FootPoint) {
  SideIndex = -1;
  Distance = NaN;
  FootPoint.reset();
  const std::vector<TXY> p = coordinatesOf(FPointList);
  const size_t n = p.size();
  if (n == 0) return false;
  const TPoint2D point = TPoint2D::Make(X, Y);
  double best = Inf;
  int32_t bestSide = -1;
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % n];
    const double d = TEdge::Make(TPoint2D::Make(a.X, a.Y), TPoint2D::Make(b.X, b.Y)).NormalDistant(point);
    // A NaN distance leaves the side out, and the strict comparison keeps the first of several
    // equally near sides.
    if (!std::isnan(d) && d < best) {
      best = d;
      bestSide = int32_t(i);
    }
  }
  if (bestSide < 0) return false;
  const TXY& a = p[size_t(bestSide)];
  const TXY& b = p[(size_t(bestSide) + 1) % n];
  const TPoint2D foot = TEdge::Make(TPoint2D::Make(a.X, a.Y), TPoint2D::Make(b.X, b.Y)).NormalPointFrom(point);
  // Both coordinates are needed: along a horizontal side only X tells whether the foot lies
  // between the ends, along a vertical one only Y. When the foot falls outside, no other side is
  // tried.
  if (!TFloatHelper::SmartInRange(foot.X, a.X, b.X, true, 0) || !TFloatHelper::SmartInRange(foot.Y, a.Y, b.Y, true, 0))
    return false;
  FootPoint = Make<TKVPoint>(foot.X, foot.Y);
  Distance = best;
  SideIndex = bestSide;
  return true;
}

IPtr<IKVPoint> TKVPolygon::GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return ViewPoint ? GetNearestPointOnBound(ViewPoint->GetX(), ViewPoint->GetY()) : nullptr;
}

IPtr<IKVPoint> TKVPolygon::GetNearestPointOnBound(double X, double Y) {
  int32_t side;
  double distance;
  IPtr<IKVPoint> foot;
  return FindNearestSide(X, Y, side, distance, foot) ? foot : nullptr;
}

IPtr<IKVPoint> TKVPolygon::AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return ViewPoint ? AddNearestPointOnBound(ViewPoint->GetX(), ViewPoint->GetY()) : nullptr;
}

IPtr<IKVPoint> TKVPolygon::AddNearestPointOnBound(double X, double Y) {
  int32_t side;
  double distance;
  IPtr<IKVPoint> foot;
  return FindNearestSide(X, Y, side, distance, foot) ? InsertFootPoint(FPointList, side, foot) : nullptr;
}

// Puts the foot point into the list at the index of the side's second end, which splits the side
// in two. It is static because the polygon list uses it on the points of whichever member is
// nearest.
IPtr<IKVPoint> TKVPolygon::InsertFootPoint(const IPtr<IKVPointList>& Points, int32_t SideIndex,
                                           const IPtr<IKVPoint>& FootPoint) {
  int32_t first, second;
  PointHelper()->GetPointIndicesByLineIndex(Points, SideIndex, first, second);
  const int32_t count = Points->GetCount();
  Points->Insert(second, FootPoint);
  if (Points->GetCount() <= count) return nullptr;  // refused by the polygon's veto
  // Done after the insertion succeeded, so a refused point is not tied to the list's notifier.
  FootPoint->SetNotifier(Points->GetNotifier());
  return FootPoint;
}

bool TKVPolygon::GetBounds(double& XMin, double& YMin, double& XMax, double& YMax) {
  const std::vector<TXY> p = coordinatesOf(FPointList);
  if (p.empty()) {
    XMin = YMin = XMax = YMax = NaN;
    return false;
  }
  // Starting from opposite infinities lets the first usable vertex set all four bounds. A vertex
  // with one NaN coordinate is left out as a whole, so its other coordinate does not widen the
  // box.
  XMin = YMin = Inf;
  XMax = YMax = -Inf;
  for (const TXY& v : p) {
    if (std::isnan(v.X) || std::isnan(v.Y)) continue;
    if (v.X < XMin) XMin = v.X;
    if (v.Y < YMin) YMin = v.Y;
    if (v.X > XMax) XMax = v.X;
    if (v.Y > YMax) YMax = v.Y;
  }
  return true;
}

bool TKVPolygon::GetGeometricData(double& A, double& Sx, double& Sy) {
  return PointHelper()->GetGeometricData(FPointList, A, Sx, Sy);
}

bool TKVPolygon::IsContainPoint(double X, double Y, double Eps) {
  return TPolygonRules::IsPointInPolygon(FPointList, X, Y, Eps);
}

bool TKVPolygon::IsContainPoint(const IPtr<IKVPoint>& Point, double Eps) {
  return Point && IsContainPoint(Point->GetX(), Point->GetY(), Eps);
}

// Judged by the vertices of the other polygon alone, not by the sides between them. A polygon
// without vertices counts as not contained.
bool TKVPolygon::IsContainPolygon(const IPtr<IKVPolygon>& Polygon, double Eps) {
  if (!Polygon) return false;
  const std::vector<TXY> p = coordinatesOf(Polygon->GetPoints());
  if (p.empty()) return false;
  for (const TXY& v : p)
    if (!IsContainPoint(v.X, v.Y, Eps)) return false;
  return true;
}

bool TKVPolygon::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  const std::vector<TXY> p = coordinatesOf(FPointList);
  auto inRectangle = [&](const TXY& v) {
    return TFloatHelper::SmartInRange(v.X, X1, X2, true, 0) && TFloatHelper::SmartInRange(v.Y, Y1, Y2, true, 0);
  };
  // The full test asks for all vertices, so a polygon without vertices passes it. The partial test
  // goes on in three stages: a vertex in the rectangle, a rectangle corner in the polygon, then
  // side against side.
  if (!IsPartially) return std::all_of(p.begin(), p.end(), inRectangle);
  if (std::any_of(p.begin(), p.end(), inRectangle)) return true;
  const TXY corners[4] = {{X1, Y1}, {X1, Y2}, {X2, Y1}, {X2, Y2}};
  for (const TXY& c : corners)
    if (IsContainPoint(c.X, c.Y, 0)) return true;
  // A rectangle may cross a side while holding no vertex and no corner inside the polygon.
  const TXY ring[4] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  // Two bars forming a plus sign need this stage: with the polygon over x 0..10, y 4..6 and the
  // rectangle over x 4..6, y 0..10, neither holds a corner of the other, yet their sides cross.
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % n];
    for (int k = 0; k < 4; ++k) {
      const TXY& c = ring[k];
      const TXY& d = ring[(k + 1) % 4];
      if (PointHelper()->GetCross(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y, false, false, 0)) return true;
    }
  }
  return false;
}

// Compares the segment with the sides only, the closing side included, so a segment that lies
// wholly inside and reaches no side gives false.
bool TKVPolygon::IsIntersectLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, bool IsIncludeBounds) {
  if (!Point1 || !Point2) return false;
  const std::vector<TXY> p = coordinatesOf(FPointList);
  const double x1 = Point1->GetX(), y1 = Point1->GetY(), x2 = Point2->GetX(), y2 = Point2->GetY();
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % n];
    if (PointHelper()->GetCross(a.X, a.Y, b.X, b.Y, x1, y1, x2, y2, IsIncludeBounds, false, 0)) return true;
  }
  return false;
}

bool TKVPolygon::IsIntersectPolygon(const IPtr<IKVPolygon>& Polygon, bool IsIncludeBounds) {
  if (!Polygon) return false;
  const IPtr<IKVPointList> points = Polygon->GetPoints();
  const int32_t n = points->GetCount();
  // Outlines that touch meet as surely as outlines that cross: a crossing found at a shared vertex by the lines'
  // intersection falls a rounding inside or outside the sides' ranges, and sides along each other have none.
  if (!IsIncludeBounds && n >= 3 && FPointList->GetCount() >= 3) return RingsMeet(RingOf(FPointList), RingOf(points));
  // Reached with IsIncludeBounds set or when one of the outlines has fewer than three points. Each
  // side of the other polygon is run against all sides here, so the work grows with the product of
  // the two counts.
  for (int32_t i = 0; i < n; ++i)
    if (IsIntersectLine(points->GetItem(i), points->GetItem((i + 1) % n), IsIncludeBounds)) return true;
  return false;
}

double TKVPolygon::DistanceTo(double X, double Y) {
  // To the sides as segments, as for a segment: a point beyond a corner is as far as the corner.
  const std::vector<TXY> p = coordinatesOf(FPointList);
  // Remains the answer for a polygon without vertices, so such a polygon loses against others in a
  // search for the smallest distance.
  double result = Inf;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % n];
    result = std::min(result, SegmentDistance(TLPoint::Make(X, Y), a, b));
  }
  return result;
}

// Compares vertices position by position with a tolerance of 0. The same outline started at
// another vertex or listed in the other direction is not equal.
bool TKVPolygon::Equal(const IPtr<IKVPolygon>& Polygon) {
  if (!Polygon) return false;
  const IPtr<IKVPointList> other = Polygon->GetPoints();
  const int32_t n = FPointList->GetCount();
  if (other->GetCount() != n) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!FPointList->GetItem(i)->Equal(other->GetItem(i), 0)) return false;
  return true;
}

std::string TKVPolygon::AsText(int32_t Precision) { return FPointList->AsText(Precision); }

// Without IsClone the two polygons share their point objects, so moving a vertex in one moves it
// in the other. IsOwnNotifier then redirects the notifier of those shared points for both
// polygons.
bool TKVPolygon::Assign(const IPtr<IKVPolygon>& Polygon, bool IsClone, bool IsOwnNotifier) {
  if (!Polygon) return false;
  // Taken before the list is cleared, so that a polygon may be assigned to itself.
  const std::vector<IPtr<IKVPoint>> source = Polygon->GetPoints()->ToArray();
  const bool flag = Polygon->GetIsAllowSelfCrossing();
  // While the list is refilled, a partial outline may cross itself although the finished one does
  // not; the check would drop such points. The source's flag was read beforehand because the
  // source may be this very polygon.
  FIsAllowSelfCrossing = true;
  FPointList->Clear();
  for (const IPtr<IKVPoint>& item : source) {
    IPtr<IKVPoint> point = IsClone ? item->Clone() : item;
    FPointList->Add(point);
    if (IsOwnNotifier) point->SetNotifier(FNotifier);
  }
  FIsAllowSelfCrossing = flag;
  return true;
}

// Unlike the overload with flags, this one also takes over the notifier and the ID. The point
// list's own Assign does the copying.
bool TKVPolygon::Assign(const IPtr<IKVPolygon>& Value) {
  if (!Value) return false;
  if (SameObject(Value, static_cast<IKVPolygon*>(this))) return true;
  FNotifier = Value->GetNotifier();
  SetID(Value->GetID());
  FIsAllowSelfCrossing = true;
  FPointList->Assign(Value->GetPoints());
  FIsAllowSelfCrossing = Value->GetIsAllowSelfCrossing();
  return true;
}

// Replaces the vertices only: the polygon's own self-crossing setting is put back afterwards, also
// when copying throws. Each point gets this polygon's notifier, even a shared one when IsClone is
// false.
bool TKVPolygon::AssignPoints(const IPtr<IKVPointList>& Points, bool IsClone) {
  if (!Points) return false;
  const std::vector<IPtr<IKVPoint>> source = Points->ToArray();
  const bool flag = FIsAllowSelfCrossing;
  FIsAllowSelfCrossing = true;
  try {
    FPointList->Clear();
    for (const IPtr<IKVPoint>& item : source) {
      IPtr<IKVPoint> point = IsClone ? item->Clone() : item;
      FPointList->Add(point);
      point->SetNotifier(FNotifier);
    }
  } catch (...) {
    FIsAllowSelfCrossing = flag;
    throw;
  }
  FIsAllowSelfCrossing = flag;
  return true;
}

IPtr<IKVPolygon> TKVPolygon::Clone(const IPtr<INotifier>& Notifier, bool IsClone) {
  IPtr<IKVPolygon> result = Make<TKVPolygon>(Notifier);
  // IsClone is passed twice on purpose of effect: cloned points get the new notifier, while shared
  // points keep the one they have.
  result->Assign(IPtr<IKVPolygon>(this), IsClone, IsClone);
  return result;
}

IPtr<IKVPolygon> TKVPolygon::Clone(bool IsClone) { return Clone(nullptr, IsClone); }

// ---------------------------------------------------------------------------------------------------------------
// Polygon list

double TKVPolygonList::GetArea() {
  // A plain sum, so a region covered by two polygons counts twice.
  double result = 0;
  for (int32_t i = 0; i < GetCount(); ++i) result += GetItem(i)->GetArea();
  return result;
}

// Asks each polygon for its nearest side and keeps the smallest distance. A polygon whose search
// answers false is passed over; one that does not support IKVInnerPolygon ends the search with
// EIntfCastError, since that interface provides FindNearestSide.
bool TKVPolygonList::FindNearest(double X, double Y, int32_t& PolygonIndex, int32_t& SideIndex,
                                 IPtr<IKVPoint>& FootPoint) {
  PolygonIndex = -1;
  SideIndex = -1;
  FootPoint.reset();
  double best = NaN;
  for (int32_t i = 0; i < GetCount(); ++i) {
    IPtr<IKVInnerPolygon> polygon = Supports<IKVInnerPolygon>(GetItem(i));
    if (!polygon) throw EIntfCastError();
    int32_t side;
    double distance;
    IPtr<IKVPoint> foot;
    // The isnan test lets the first hit in, as a comparison with NaN would be false. Of equally
    // distant polygons the first stays.
    if (polygon->FindNearestSide(X, Y, side, distance, foot) && (std::isnan(best) || best > distance)) {
      PolygonIndex = i;
      SideIndex = side;
      best = distance;
      FootPoint = foot;
    }
  }
  return PolygonIndex != -1;
}

IPtr<IKVPoint> TKVPolygonList::GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return ViewPoint ? GetNearestPointOnBound(ViewPoint->GetX(), ViewPoint->GetY()) : nullptr;
}

IPtr<IKVPoint> TKVPolygonList::GetNearestPointOnBound(double X, double Y) {
  int32_t polygon, side;
  IPtr<IKVPoint> foot;
  return FindNearest(X, Y, polygon, side, foot) ? foot : nullptr;
}

IPtr<IKVPoint> TKVPolygonList::AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return ViewPoint ? AddNearestPointOnBound(ViewPoint->GetX(), ViewPoint->GetY()) : nullptr;
}

IPtr<IKVPoint> TKVPolygonList::AddNearestPointOnBound(double X, double Y) {
  int32_t polygon, side;
  IPtr<IKVPoint> foot;
  if (!FindNearest(X, Y, polygon, side, foot) || polygon == -1 || side == -1) return nullptr;
  // Inserting through the member's own list keeps that polygon's check in force, so the result may
  // be null even though a foot point was found.
  return TKVPolygon::InsertFootPoint(GetItem(polygon)->GetPoints(), side, foot);
}

// Only the polygon object is new: Assign gets false for IsClone, so the vertices are the same
// point objects as in the source.
IPtr<IKVPolygon> TKVPolygonList::AddCopyOf(const IPtr<IKVPolygon>& Polygon, bool IsOwnNotifier) {
  if (!Polygon) return nullptr;
  IPtr<IKVPolygon> result = Make<TKVPolygon>(FNotifier, Polygon->GetID());
  result->Assign(Polygon, false, IsOwnNotifier);
  return Add(result) < 0 ? nullptr : result;
}

IPtr<IKVPolygon> TKVPolygonList::AddNew() {
  IPtr<IKVPolygon> result = Make<TKVPolygon>(FNotifier, -1);
  return Add(result) < 0 ? nullptr : result;
}

std::string TKVPolygonList::AsText() {
  std::string text = "[";
  for (int32_t i = 0; i < GetCount(); ++i) text += GetItem(i)->AsText(2) + "|| ";
  // Cuts the three characters of the last "|| ", so two polygons A and B give "[A|| B]". The count
  // guard keeps the opening bracket of an empty list.
  if (GetCount() > 0) text.erase(text.size() - 3);
  return text + "]";
}

bool TKVPolygonList::Assign(const IPtr<IKVPolygonList>& Value) {
  if (!Value) return false;
  if (SameObject(Value, static_cast<IKVPolygonList*>(this))) return true;
  // Holds references to the source's polygons, so clearing this list cannot release one that both
  // lists contain.
  const std::vector<IPtr<IKVPolygon>> source = Value->ToArray();
  SetNotifier(Value->GetNotifier());
  Clear();
  for (const IPtr<IKVPolygon>& polygon : source)
    if (IPtr<IKVPolygon> added = AddNew()) added->Assign(polygon);
  return true;
}

IPtr<IKVPolygonList> TKVPolygonList::Clone(const IPtr<INotifier>& Notifier, bool IsClone) {
  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i)->Clone(Notifier, IsClone));
  return result;
}

// Passes the list's own notifier on, whereas the same call on a single polygon passes none.
IPtr<IKVPolygonList> TKVPolygonList::Clone(bool IsClone) { return Clone(FNotifier, IsClone); }

// ---------------------------------------------------------------------------------------------------------------
// Rules

bool TPolygonRules::IsPointInPolygon(const IPtr<IKVPointList>& Points, double X, double Y, double Eps) {
  // A point on the boundary counts as inside, because only ppOutside is rejected. A negative or
  // NaN Eps becomes 0.
  return Points && PlaceOfPoint(RingOf(Points), TLPoint::Make(X, Y), 0, Eps > 0 ? Eps : 0) != ppOutside;
}

// Distance to the endless line through the two ends, not to the segment: from (7,3) to the line
// through (0,0) and (4,0) it is |4*3 - 0*7| / 4 = 3, although the nearer end is about 4.24 away.
double TPolygonRules::DistanceTo(double X1, double Y1, double X2, double Y2, double X, double Y) {
  // In the frame of (X1, Y1), so that site coordinates keep the digits of the distance. Two ends that are one
  // point give no direction: the distance is to that point.
  const TLPoint a = TLPoint::Make(X1, Y1), b = TLPoint::Make(X2, Y2);
  const double px = X - X1, py = Y - Y1;
  if (IsSamePoint(a, b)) return std::hypot(px, py);
  const double ux = X2 - X1, uy = Y2 - Y1;
  return std::fabs(ux * py - uy * px) / std::hypot(ux, uy);
}

// Takes the smallest line distance over the sides, so it can be less than TKVPolygon::DistanceTo,
// which measures to segments. Infinity for an empty list.
double TPolygonRules::DistanceTo(const IPtr<IKVPointList>& Points, double X, double Y) {
  const std::vector<TXY> p = coordinatesOf(Points);
  double result = Inf;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % n];
    result = std::min(result, DistanceTo(a.X, a.Y, b.X, b.Y, X, Y));
  }
  return result;
}

namespace {

// Duplicates go first, because removing them can bring an outline below three points: a triangle
// with two merged vertices keeps two and is then deleted.
void finishMerging(const IPtr<IKVPolygonList>& Polygons) {
  for (int32_t i = 0; i < Polygons->GetCount(); ++i)
    PointHelper()->DeleteNeighborDuplicates(Polygons->GetItem(i)->GetPoints());
  TPolygonRules::DeleteWrongPolygons(Polygons);
}

// Two vertices that MakePointsUnique merges. Without a tolerance (Eps 0) they are one point by IsSamePoint, alike
// in every direction and wherever the drawing lies.
bool isMergedPoint(double X1, double Y1, double X2, double Y2, double Eps, bool IsByDistance) {
  if (Eps == 0 || (IsByDistance && Eps > 0))
    return IsSamePointWithin(TLPoint::Make(X1, Y1), TLPoint::Make(X2, Y2), Eps);
  // Compares each coordinate by itself, which accepts a square around the point. With Eps 1, an
  // offset of (0.8, 0.8) merges here, but its distance of about 1.13 is too far when IsByDistance
  // is set.
  return TFloatHelper::SameValue(X1, X2, Eps) && TFloatHelper::SameValue(Y1, Y2, Eps);
}

}  // namespace

void TPolygonRules::MakePointsUniquePlain(const IPtr<IKVPolygonList>& Polygons, double Eps, bool IsByDistance) {
  if (!Polygons) return;
  const int32_t n = Polygons->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const IPtr<IKVPointList> points = Polygons->GetItem(i)->GetPoints();
    for (int32_t k = 0; k < points->GetCount(); ++k) {
      const IPtr<IKVPoint> point = points->GetItem(k);
      // Starts at the point's own polygon, since earlier polygons have already been compared with
      // this one in their own turn.
      for (int32_t j = i; j < n; ++j) {
        const IPtr<IKVPointList> others = Polygons->GetItem(j)->GetPoints();
        for (int32_t m = 0; m < others->GetCount(); ++m) {
          const IPtr<IKVPoint> other = others->GetItem(m);
          if (!SameObject(other, point) &&
              isMergedPoint(point->GetX(), point->GetY(), other->GetX(), other->GetY(), Eps, IsByDistance))
            others->SetItem(m, point);
        }
      }
    }
  }
  finishMerging(Polygons);
}

// Merges in the same vertex order as the plain version, but asks a grid for the near slots instead
// of visiting all of them. It works on copies of the points and coordinates, so each replacement
// must be written to the list, the slot, the place and the grid together.
void TPolygonRules::MakePointsUnique(const IPtr<IKVPolygonList>& Polygons, double Eps, bool IsByDistance) {
  if (!Polygons) return;
  // Vertex slots in (polygon, vertex) order with their present point objects and coordinates.
  struct TSlot {
    int32_t Polygon, Vertex;
    IPtr<IKVPoint> Point;
  };
  std::vector<IPtr<IKVPointList>> lists;
  std::vector<TSlot> slots;
  std::vector<TGridIndex::TPoint> places;  // the slots' present coordinates
  std::vector<size_t> firstSlot;  // the first slot of each polygon
  std::vector<IInterface*> seenLists;
  double maxAbs = 0;
  // Written as a negation so that a NaN Eps is caught too. A negative, NaN or infinite Eps gives
  // no usable search reach and goes to the plain comparison, as do vertices that are not finite.
  bool isPlain = !(Eps >= 0) || !std::isfinite(Eps);
  // Sized once: the merging is quick enough that growing these would show.
  size_t slotCount = 0;
  for (int32_t i = 0; i < Polygons->GetCount() && !isPlain; ++i)
    slotCount += size_t(Polygons->GetItem(i)->GetPoints()->GetCount());
  slots.reserve(slotCount);
  places.reserve(slotCount);
  for (int32_t i = 0; i < Polygons->GetCount() && !isPlain; ++i) {
    const IPtr<IKVPointList> points = Polygons->GetItem(i)->GetPoints();
    seenLists.push_back(Identity(points));
    lists.push_back(points);
    firstSlot.push_back(slots.size());
    for (int32_t k = 0; k < points->GetCount(); ++k) {
      IPtr<IKVPoint> point = points->GetItem(k);
      const double x = point->GetX(), y = point->GetY();
      if (!std::isfinite(x) || !std::isfinite(y)) isPlain = true;
      maxAbs = std::max({maxAbs, std::fabs(x), std::fabs(y)});
      slots.push_back({i, k, std::move(point)});
      places.push_back({x, y});
    }
  }
  // A vertex list held twice would change under two names: the plain comparison reads it live.
  std::sort(seenLists.begin(), seenLists.end());
  if (std::adjacent_find(seenLists.begin(), seenLists.end()) != seenLists.end()) isPlain = true;
  if (isPlain) return MakePointsUniquePlain(Polygons, Eps, IsByDistance);

  // Points equal within Eps (or one point by IsSamePoint, up to maxAbs) lie within this reach of each other. A
  // merged vertex is entered again at its new place; the comparison below reads the present place.
  const double reach = 1.01 * std::max(Eps, SamePointTolerance(maxAbs));
  TGridIndex grid;
  grid.Build(places);

  std::vector<int32_t> candidates;
  for (size_t s = 0; s < slots.size(); ++s) {
    // An earlier round may have replaced this vertex, so the slot's present point and place are
    // read, not those collected at the start.
    const IPtr<IKVPoint> point = slots[s].Point;
    const double x = places[s].X, y = places[s].Y;
    // Slots of earlier polygons are skipped, which matches the inner loop of the plain version
    // starting at the same polygon.
    const size_t from = firstSlot[size_t(slots[s].Polygon)];
    grid.Query(TGridBox::OfPoint(x, y).Widened(reach), candidates);
    for (const int32_t t : candidates) {
      TSlot& slot = slots[size_t(t)];
      TGridIndex::TPoint& place = places[size_t(t)];
      if (size_t(t) < from || SameObject(slot.Point, point) || !isMergedPoint(x, y, place.X, place.Y, Eps, IsByDistance))
        continue;
      const IPtr<IKVPointList>& list = lists[size_t(slot.Polygon)];
      list->SetItem(slot.Vertex, point);
      if (!SameObject(list->GetItem(slot.Vertex), point)) continue;  // refused by the polygon's veto
      // Reached only when the list really holds the new point. After a refusal the slot keeps
      // describing the old vertex, so later rounds compare what the polygon contains.
      slot.Point = point;
      place = {x, y};
      grid.InsertPoint(t, x, y);
    }
  }
  finishMerging(Polygons);
}

void TPolygonRules::DeleteWrongPolygons(const IPtr<IKVPolygonList>& Polygons) {
  if (!Polygons) return;
  // Runs backwards, so a deletion shifts only the indices already visited.
  for (int32_t i = Polygons->GetCount() - 1; i >= 0; --i)
    if (Polygons->GetItem(i)->GetPoints()->GetCount() < 3) Polygons->Delete(i);
}

}  // namespace common
