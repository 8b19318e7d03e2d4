/*
 * Answers geometric questions about a plate made of polygons and builds plates from loose
 * polygons. Vertices are objects that polygons may share, so identity, not coordinates, decides
 * what is moved, copied or grouped together. Bounds and the enclosing rectangle are cached and
 * dropped when an event shows that something may have changed. Plate building works on scratch
 * copies: it optionally crosses them, groups pieces by common sides, separates the groups'
 * vertices, finds the polygons of each plate, and only then adds plates and hands them the list's
 * notifier.
 */
#include "RuvoltCore.SourceData.Plate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Common.Geometry.Classes.PolygonHelper.h"
#include "Common.Geometry.InnerTypes.h"
#include "Common.Helper.Float.h"
#include "RuvoltCore.ModelObject.h"
#include "RuvoltCore.Settings.Ranges.h"

namespace core {

using namespace common;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The distinct vertex objects of the polygons in order of first appearance (identity, not coordinates).
std::vector<IPtr<IKVPoint>> distinctVertices(const IPtr<IKVPolygonList>& Polygons) {
  // The set holds bare pointers only to recognise a vertex seen before; insert().second is true
  // the first time, and the result keeps the vertices in polygon order.
  std::vector<IPtr<IKVPoint>> result;
  std::unordered_set<IInterface*> seen;
  for (const auto& polygon : Polygons->ToArray()) {
    if (!polygon) continue;
    for (const auto& point : polygon->GetPoints()->ToArray())
      if (point && seen.insert(Identity(point)).second) result.push_back(point);
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TPlate

TPlate::TPlate(const IPtr<INotifier>& ANotifier, int32_t AID)
    : TGeometricObject(ANotifier, AID), FPolygonList(Make<TKVPolygonList>(ANotifier)) {
  // A TNotifier counts its events, so CheckSizes can compare counts and the plate need not
  // subscribe. With another kind of notifier the plate joins the subscribers, and Notify drops the
  // bounds instead.
  if (auto* counting = dynamic_cast<TNotifier*>(ANotifier.get()))
    FCountingNotifier = IPtr<TNotifier>(counting);
  else
    FSubscription = joinSubscribers(ANotifier, this);
}

TPlate::~TPlate() { leaveSubscribers(FSubscription, this); }

// Any change anywhere may have moved a vertex of this plate: the bounds are computed again when asked.
void TPlate::Notify(const IPtr<IInterface>&, TNotifyType, int32_t, int32_t, int32_t, void*) {
  // The rectangle flag needs no reset here, because CheckSizes clears it when it computes the
  // bounds again.
  FIsSizesCalculated = false;
}

std::string TPlate::GetTypeName() { return "Плита"; }

// An unchanged value returns before either event. Both events get the address of the new value;
// during the first one Field still holds the old value.
void TPlate::SetDouble(double& Field, double Value, int32_t FieldID) {
  if (TFloatHelper::SameValue(Field, Value, 0)) return;
  DoBeforeChange(FieldID, &Value);
  Field = Value;
  DoAfterChange(FieldID, &Value);
}

void TPlate::SetPlateType(TPlateType Value) {
  if (Value == FPlateType) return;
  DoBeforeChange(fidPlateType, &Value);
  FPlateType = Value;
  DoAfterChange(fidPlateType, &Value);
}

// Every polygon answers the same rectangle test (the side crossing included), so the plate's answer is
// theirs: partially when any polygon is partially in it, wholly when every polygon is wholly in it.
bool TPlate::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  for (const auto& polygon : FPolygonList->ToArray()) {
    if (!polygon) continue;
    const bool inside = polygon->IsContainedIn(X1, Y1, X2, Y2, IsPartially);
    if (IsPartially && inside) return true;
    if (!IsPartially && !inside) return false;
  }
  // No polygon settled the answer. A plate without polygons is therefore wholly contained in any
  // rectangle but partially contained in none.
  return !IsPartially;
}

double TPlate::DistanceTo(double X, double Y) {
  // Infinity is the start of the minimum and also the answer for a plate without polygons.
  double result = std::numeric_limits<double>::infinity();
  for (const auto& polygon : FPolygonList->ToArray())
    if (polygon) result = std::min(result, polygon->DistanceTo(X, Y));
  return result;
}

// A vertex appears once for each polygon that lists it: two quadrilaterals with a common side give
// 8 entries here, but 6 from GetUniquePoints.
IPtr<IKVPointList> TPlate::GetAllPoints() {
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const auto& polygon : FPolygonList->ToArray())
    if (polygon)
      for (const auto& point : polygon->GetPoints()->ToArray()) result->Add(point);
  // The notifier is set last, so the list is filled while it has none.
  result->SetNotifier(FPolygonList->GetNotifier());
  return result;
}

// The list holds the plate's own vertex objects, so moving a point in it moves the plate.
IPtr<IKVPointList> TPlate::GetUniquePoints() {
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const auto& point : distinctVertices(FPolygonList)) result->Add(point);
  return result;
}

IPtr<IKVPolygonList> TPlate::GetContours() { return PolygonHelper()->GetContours(FPolygonList); }

IPtr<IKVPointList> TPlate::GetAllContourPoints() {
  const IPtr<IKVPolygonList> contours = GetContours();
  // A missing contour list becomes an empty point list, so callers get a list in both cases.
  if (!contours) return Make<TKVPointList>();
  IPtr<IKVPointList> result = Make<TKVPointList>(contours->GetNotifier());
  for (const auto& contour : contours->ToArray())
    if (contour)
      for (const auto& point : contour->GetPoints()->ToArray()) result->Add(point);
  return result;
}

double TPlate::GetArea() { return FPolygonList->GetArea(); }

IPtr<IKVPoint> TPlate::GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return FPolygonList->GetNearestPointOnBound(ViewPoint);
}

IPtr<IKVPoint> TPlate::GetNearestPointOnBound(double X, double Y) {
  return FPolygonList->GetNearestPointOnBound(X, Y);
}

IPtr<IKVPoint> TPlate::AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) {
  return FPolygonList->AddNearestPointOnBound(ViewPoint);
}

IPtr<IKVPoint> TPlate::AddNearestPointOnBound(double X, double Y) {
  return FPolygonList->AddNearestPointOnBound(X, Y);
}

// Adds up the three values of the polygons. Without polygons the sums stay 0 and the answer is
// true.
bool TPlate::GetGeometricData(double& A, double& Sx, double& Sy) {
  A = Sx = Sy = 0;
  for (const auto& polygon : FPolygonList->ToArray()) {
    double a = 0, sx = 0, sy = 0;
    if (!polygon || !polygon->GetGeometricData(a, sx, sy)) {
      // One polygon without data spoils the total, so all three results become NaN rather than
      // sums over some of the polygons. A null polygon counts as such a failure here, while other
      // methods skip it.
      A = Sx = Sy = NaN;
      return false;
    }
    A += a;
    Sx += sx;
    Sy += sy;
  }
  return true;
}

bool TPlate::IsContainPoint(double X, double Y) {
  for (const auto& polygon : FPolygonList->ToArray())
    if (polygon && polygon->IsContainPoint(X, Y, 0)) return true;
  return false;
}

bool TPlate::IsContainPoint(const IPtr<IKVPoint>& Point) {
  return Point && IsContainPoint(Point->GetX(), Point->GetY());
}

// Tests the vertices only, not the sides between them. Different vertices may lie in different
// polygons of the plate. A null or empty polygon is not contained.
bool TPlate::IsContainPolygon(const IPtr<IKVPolygon>& Polygon) {
  if (!Polygon || Polygon->GetPoints()->GetCount() == 0) return false;
  for (const auto& point : Polygon->GetPoints()->ToArray())
    if (!IsContainPoint(point)) return false;
  return true;
}

bool TPlate::IsIntersect(const IPtr<IPlate>& Plate) {
  if (!Plate) return false;
  // The other plate's polygons are fetched once, since they are compared with each polygon of this
  // plate.
  const std::vector<IPtr<IKVPolygon>> others = Plate->GetPolygons()->ToArray();
  for (const auto& polygon : FPolygonList->ToArray()) {
    if (!polygon) continue;
    for (const auto& other : others)
      if (other && polygon->IsIntersectPolygon(other, false)) return true;
  }
  return false;
}

// A vertex shared by several polygons moves once.
void TPlate::Translate(double DX, double DY) {
  for (const auto& point : distinctVertices(FPolygonList)) PointHelper()->TranslateSource(point, DX, DY);
}

// Working on distinct vertices matters here too: with an angle of 90 degrees, a vertex shared by
// two polygons would otherwise be turned by 180.
void TPlate::Rotate(double CenterX, double CenterY, double Angle) {
  for (const auto& point : distinctVertices(FPolygonList)) PointHelper()->RotateSource(point, CenterX, CenterY, Angle);
}

// The loop does not stop at the first hit, because several polygons may share the point and each
// has to give it up. Remove answers with a negative value where the point was not found.
bool TPlate::RemovePoint(const IPtr<IKVPoint>& Point) {
  bool result = false;
  for (const auto& polygon : FPolygonList->ToArray())
    if (polygon && polygon->GetPoints()->Remove(Point) >= 0) result = true;
  return result;
}

IPtr<IPlate> TPlate::Clone() {
  // The copy keeps the plate's ID but gets no notifier, so it hears nothing of later changes to
  // the model.
  IPtr<TPlate> copy = Make<TPlate>(nullptr, FID);
  // Each distinct vertex is copied once, and every polygon of the copy takes the copies of its vertices.
  std::unordered_map<IInterface*, IPtr<IKVPoint>> copies;
  for (const auto& polygon : FPolygonList->ToArray()) {
    if (!polygon) continue;
    const IPtr<IKVPointList> target = copy->FPolygonList->AddNew()->GetPoints();
    for (const auto& point : polygon->GetPoints()->ToArray()) {
      if (!point) continue;
      // The first access by a vertex creates a null entry, which is filled at once; later polygons
      // find the copy there. Polygons that shared a corner in the source thus share one in the
      // copy.
      IPtr<IKVPoint>& vertex = copies[Identity(point)];
      if (!vertex) vertex = point->Clone();
      target->Add(vertex);
    }
  }
  copy->SetZ(FZ);
  copy->SetPlateType(FPlateType);
  copy->SetDefMod(FDefMod);
  copy->SetNu(FNu);
  copy->SetThickness(FThickness);
  copy->SetName(FName);
  return copy;
}

// Computes the bounds again only if they are stale. The getters of bounds, widths and the
// rectangle call it before they read a cached value.
void TPlate::CheckSizes() {
  // Any event since the bounds were computed may have moved a vertex of this plate.
  if (FCountingNotifier && FCountingNotifier->GetEventCount() != FSizesEventCount) FIsSizesCalculated = false;
  if (FIsSizesCalculated) return;
  // The count is noted before the vertices are read, so an event raised meanwhile makes the next
  // call compute again.
  if (FCountingNotifier) FSizesEventCount = FCountingNotifier->GetEventCount();
  // The rectangle comes from the same vertices, so it goes stale together with the bounds.
  FIsRectangleCalculated = false;
  // NaN stands for no value yet. A NaN coordinate fails the comparisons and is replaced by the
  // next number, so it never hides the real extremes.
  double xMin = NaN, xMax = NaN, yMin = NaN, yMax = NaN;
  for (const auto& polygon : FPolygonList->ToArray()) {
    if (!polygon) continue;
    for (const auto& point : polygon->GetPoints()->ToArray()) {
      if (!point) continue;
      const double x = point->GetX(), y = point->GetY();
      if (std::isnan(xMin) || x < xMin) xMin = x;
      if (std::isnan(xMax) || x > xMax) xMax = x;
      if (std::isnan(yMin) || y < yMin) yMin = y;
      if (std::isnan(yMax) || y > yMax) yMax = y;
    }
  }
  // A plate with no usable coordinate reports bounds and widths of 0 instead of NaN.
  auto orZero = [](double v) { return std::isnan(v) ? 0.0 : v; };
  FXMin = orZero(xMin);
  FXMax = orZero(xMax);
  FYMin = orZero(yMin);
  FYMax = orZero(yMax);
  FIsSizesCalculated = true;
}

double TPlate::GetWidthX() {
  CheckSizes();
  return FXMax - FXMin;
}

double TPlate::GetWidthY() {
  CheckSizes();
  return FYMax - FYMin;
}

double TPlate::GetXMin() {
  CheckSizes();
  return FXMin;
}

double TPlate::GetXMax() {
  CheckSizes();
  return FXMax;
}

double TPlate::GetYMin() {
  CheckSizes();
  return FYMin;
}

double TPlate::GetYMax() {
  CheckSizes();
  return FYMax;
}

// The factor that shrinks both widths of the bounding box until their product equals the plate's
// area, keeping their ratio. A box of 10 by 5 around an area of 32 gives sqrt(32 / 50) = 0.8,
// hence widths of 8 and 4.
double TPlate::QuasiRectFactor() {
  const double box = GetWidthX() * GetWidthY();
  // The negated test catches a NaN product as well as 0, so a plate without extent gets 0 and
  // nothing is divided by zero.
  if (!(box > 0)) return 0;
  return std::sqrt(GetArea() / box);
}

double TPlate::GetQuasiRectWidthX() {
  const double factor = QuasiRectFactor();
  return GetWidthX() * factor;
}

double TPlate::GetQuasiRectWidthY() {
  const double factor = QuasiRectFactor();
  return GetWidthY() * factor;
}

TEnclosingRectangle TPlate::GetSmallestEnclosingRectangle(double& Scale) {
  // Must come first: it clears the rectangle flag when the vertices may have changed.
  CheckSizes();
  if (!FIsRectangleCalculated) {
    std::vector<TPoint2D> points;
    FRectangleScale = 0;
    for (const auto& polygon : FPolygonList->ToArray())
      if (polygon)
        for (const auto& p : polygon->GetPoints()->ToArray())
          if (p) {
            const double x = p->GetX(), y = p->GetY();
            points.push_back(TPoint2D::Make(x, y));
            // The scale is the largest absolute coordinate: points (-12, 3) and (5, 7) give 12.
            // Infinite and NaN coordinates are left out of it, though their points still go to the
            // rectangle search.
            if (std::isfinite(x) && std::isfinite(y))
              FRectangleScale = std::max({FRectangleScale, std::fabs(x), std::fabs(y)});
          }
    FRectangle = SmallestEnclosingRectangle(points);
    // A plate that hears no change of its vertices (made without a notifier) computes it on every call.
    FIsRectangleCalculated = FCountingNotifier || FSubscription;
  }
  Scale = FRectangleScale;
  return FRectangle;
}

// ---------------------------------------------------------------------------------------------------------
// TPlateList

TPlateList::TPlateList(const IPtr<INotifier>& ANotifier, int32_t AID, const IPtr<ISettings>& ASettings)
    : TNotifiableList(ANotifier, AID), FSettings(ASettings) {}

TPlateList::~TPlateList() = default;

// The new list receives the same plate objects, so a change to a plate shows in both lists.
IPtr<IPlateList> TPlateList::Clone() {
  IPtr<IPlateList> result = Make<TPlateList>(FSettings);
  for (const auto& plate : ToArray()) result->Add(plate);
  return result;
}

// Makes a plate that is not yet in the list; the AddNew methods add it. Null Polygons gives a
// plate without polygons.
IPtr<IPlate> TPlateList::CreateNew(const IPtr<IKVPolygonList>& Polygons) {
  IPtr<IPlate> plate = Make<TPlate>(FNotifier);
  if (Polygons) {
    const IPtr<IKVPolygonList> own = plate->GetPolygons();
    for (const auto& polygon : Polygons->ToArray()) own->AddCopyOf(polygon, false);
  }
  return plate;
}

// The circle is first drawn on a polygon of its own, and the plate then receives a copy of that
// polygon.
IPtr<IPlate> TPlateList::CreateNewCircle(double X0, double Y0, double Radius, int32_t PointCount) {
  IPtr<IKVPolygon> polygon = Make<TKVPolygon>(FNotifier);
  PointHelper()->SetPointsOfCircle(polygon->GetPoints(), X0, Y0, Radius, PointCount, true);
  IPtr<IPlate> plate = Make<TPlate>(FNotifier);
  plate->GetPolygons()->AddCopyOf(polygon, false);
  return plate;
}

IPtr<IPlate> TPlateList::Added(const IPtr<IPlate>& Plate) {
  Add(Plate);
  return Plate;
}

IPtr<IPlate> TPlateList::AddNew(const IPtr<IKVPolygonList>& Polygons) { return Added(CreateNew(Polygons)); }

IPtr<IPlate> TPlateList::AddNewCircle(double X0, double Y0, double Radius, int32_t PointCount) {
  return Added(CreateNewCircle(X0, Y0, Radius, PointCount));
}

namespace {

// Copies of the polygons with copies of their vertices (IDs and the self-crossing flag kept), made without
// notifier and without events: the scratch pieces are no model objects yet.
IPtr<IKVPolygonList> silentCopy(const IPtr<IKVPolygonList>& Polygons) {
  IPtr<IKVPolygonList> result = Make<TKVPolygonList>();
  for (const auto& polygon : Polygons->ToArray()) {
    if (!polygon) continue;
    IPtr<IKVPolygon> copy = Make<TKVPolygon>(nullptr, polygon->GetID());
    const IPtr<IKVPointList> points = copy->GetPoints();
    for (const auto& point : polygon->GetPoints()->ToArray()) {
      if (!point) continue;
      // Each occurrence is cloned separately, so polygons that shared a vertex object no longer do
      // so in the copy. TPlate::Clone, in contrast, keeps the sharing.
      IPtr<IKVPoint> vertex = point->Clone();
      vertex->SetID(point->GetID());
      points->Add(vertex);
    }
    copy->SetIsAllowSelfCrossing(polygon->GetIsAllowSelfCrossing());
    result->Add(copy);
  }
  return result;
}

// Groups of pieces that meet along a common side (the same two vertex objects), each group in the order of a
// depth-first walk that starts at its first piece and visits neighbours in the order of the shared sides.
std::vector<std::vector<int32_t>> pieceGroups(const std::vector<IPtr<IKVPolygon>>& Pieces) {
  // Vertices and sides get running numbers by first appearance, which makes the order of the
  // groups independent of pointer values and of hash order. If pieces 0 and 2 share a side and
  // piece 1 stands alone, the groups are {0, 2} and {1}.
  const size_t n = Pieces.size();
  std::unordered_map<IInterface*, int32_t> vertexNumbers;
  std::unordered_map<uint64_t, int32_t> sideNumbers;
  std::vector<std::vector<int32_t>> piecesOfSide;           // by side number: the pieces that have it, in order
  std::vector<std::vector<int32_t>> sidesOfPiece(n);        // by piece: its side numbers
  for (size_t p = 0; p < n; ++p) {
    const std::vector<IPtr<IKVPoint>> points = Pieces[p]->GetPoints()->ToArray();
    std::vector<int32_t> numbers;
    numbers.reserve(points.size());
    for (const auto& point : points)
      numbers.push_back(vertexNumbers.try_emplace(Identity(point), int32_t(vertexNumbers.size())).first->second);
    for (size_t i = 0; i < numbers.size(); ++i) {
      // The modulo closes the outline: with 4 vertices, the last side joins number 3 to number 0.
      const TLineRec side = TLineRec::Make(numbers[i], numbers[(i + 1) % numbers.size()]);
      const auto [it, isNew] = sideNumbers.try_emplace(lineKey(side), int32_t(sideNumbers.size()));
      if (isNew) piecesOfSide.emplace_back();
      std::vector<int32_t>& owners = piecesOfSide[size_t(it->second)];
      // Pieces are handled in ascending order, so looking at the last owner is enough to list a
      // piece once, even if it runs along the same side twice.
      if (owners.empty() || owners.back() != int32_t(p)) owners.push_back(int32_t(p));
      sidesOfPiece[p].push_back(it->second);
    }
  }
  // Neighbours of a piece, each once, in the order of the numbers of the sides they share.
  std::vector<std::vector<int32_t>> neighbours(n);
  for (size_t p = 0; p < n; ++p) {
    // Sorting is needed because a piece may meet an old side, with a low number, after a new one
    // of its own.
    std::vector<int32_t> sides = sidesOfPiece[p];
    std::sort(sides.begin(), sides.end());
    for (int32_t side : sides)
      for (int32_t other : piecesOfSide[size_t(side)])
        if (other != int32_t(p) &&
            std::find(neighbours[p].begin(), neighbours[p].end(), other) == neighbours[p].end())
          neighbours[p].push_back(other);
  }
  // The depth-first walk with an explicit stack (a long chain of pieces must not exhaust the call stack).
  std::vector<std::vector<int32_t>> groups;
  std::vector<bool> visited(n, false);
  for (size_t start = 0; start < n; ++start) {
    if (visited[start]) continue;
    std::vector<int32_t> group;
    std::vector<std::pair<int32_t, size_t>> stack;  // piece, next neighbour to look at
    visited[start] = true;
    group.push_back(int32_t(start));
    stack.emplace_back(int32_t(start), 0);
    while (!stack.empty()) {
      // Both names refer into the top stack entry, so advancing next is remembered for the return
      // to this piece. The push below may move the stack's storage, so neither may be used after
      // it.
      auto& [piece, next] = stack.back();
      const std::vector<int32_t>& around = neighbours[size_t(piece)];
      if (next >= around.size()) {
        stack.pop_back();
        continue;
      }
      const int32_t other = around[next++];
      if (visited[size_t(other)]) continue;
      // Marked when pushed, not when finished, so that a piece reached from two neighbours enters
      // its group once.
      visited[size_t(other)] = true;
      group.push_back(other);
      stack.emplace_back(other, 0);
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace

// Unlike AddNewPlatesByPolygons, it hands the notifier to every plate of the list, the earlier
// ones included. When nothing could be built from the input, the list is left alone.
bool TPlateList::AddPlatesByPolygons(const IPtr<IKVPolygonList>& Polygons, bool IsDecreasePolygonCount,
                                     bool IsCrossPolygons) {
  if (!AddNewPlatesByPolygons(Polygons, IsDecreasePolygonCount, IsCrossPolygons)) return false;
  HandDownNotifier(0);
  return true;
}

// Gives the list's notifier to the plates from First on, to their polygons and to the polygons'
// point lists. A negative First counts as 0.
void TPlateList::HandDownNotifier(int32_t First) {
  for (int32_t i = std::max(First, 0); i < GetCount(); ++i) {
    const IPtr<IPlate> plate = GetItem(i);
    if (!plate) continue;
    plate->SetNotifier(FNotifier);
    for (const auto& polygon : plate->GetPolygons()->ToArray()) {
      if (!polygon) continue;
      polygon->SetNotifier(FNotifier);
      polygon->GetPoints()->SetNotifier(FNotifier);
    }
  }
}

bool TPlateList::AddNewPlatesByPolygons(const IPtr<IKVPolygonList>& Polygons, bool IsDecreasePolygonCount,
                                        bool IsCrossPolygons) {
  if (!Polygons || Polygons->GetCount() == 0) return false;
  // Everything below changes vertices and point lists, so it works on copies and leaves the
  // caller's polygons as they were.
  IPtr<IKVPolygonList> pieces = silentCopy(Polygons);
  if (IsCrossPolygons) {
    // Without settings the tolerance is 0.
    const double eps = FSettings ? PlateBuildingEps(FSettings->GetCalc()->GetCrossPolygonsEps()) : 0;
    pieces = PolygonHelper()->CrossPolygons(pieces, nullptr, eps);
  }
  std::vector<IPtr<IKVPolygon>> work;
  if (pieces)
    for (const auto& piece : pieces->ToArray())
      if (piece) work.push_back(piece);
  // Since silentCopy gave every polygon its own vertices, pieces can have a common side only
  // through the crossing. Without it, each polygon becomes a group, and so a plate, of its own.
  const std::vector<std::vector<int32_t>> groups = pieceGroups(work);

  // Separation: a vertex object that an earlier group holds is replaced by its copy, one copy per group, so
  // that pieces of one group still share it among themselves.
  std::unordered_set<IInterface*> taken;
  for (const auto& group : groups) {
    std::unordered_map<IInterface*, IPtr<IKVPoint>> copies;
    for (int32_t index : group) {
      const IPtr<IKVPointList> points = work[size_t(index)]->GetPoints();
      for (int32_t i = 0; i < points->GetCount(); ++i) {
        const IPtr<IKVPoint> point = points->GetItem(i);
        if (!taken.contains(Identity(point))) continue;
        IPtr<IKVPoint>& copy = copies[Identity(point)];
        if (!copy) copy = point->Clone();
        points->SetItem(i, copy);
      }
    }
    // The group's vertices are registered only after all its pieces are done. Registered earlier,
    // they would look taken to the next piece of the same group, and the common side would come
    // apart.
    for (int32_t index : group)
      for (const auto& point : work[size_t(index)]->GetPoints()->ToArray()) taken.insert(Identity(point));
  }

  // The polygons of every new plate are found before the first plate is added, so that a failure of the
  // contour search leaves the list as it was.
  std::vector<IPtr<IKVPolygonList>> plates;
  for (const auto& group : groups) {
    // The group's pieces as new polygons sharing their vertex objects; a scratch list, so without notifier.
    IPtr<IKVPolygonList> list = Make<TKVPolygonList>();
    for (int32_t index : group) list->Add(work[size_t(index)]->Clone(nullptr, false));
    const IPtr<IKVPolygonList> contours = PolygonHelper()->GetContours(list);
    // Pieces are replaced by their outline only if the group has exactly one contour; with none or
    // several, the plate keeps the separate pieces.
    plates.push_back(IsDecreasePolygonCount && contours && contours->GetCount() == 1 ? contours : list);
  }
  // The old count is the index of the first new plate: with 3 plates in the list and 2 groups, the
  // notifier goes to items 3 and 4.
  const int32_t first = GetCount();
  for (const auto& polygons : plates) AddNew(polygons);
  HandDownNotifier(first);
  // True means that there was input, even if the crossing left no piece and no plate was added.
  return true;
}

// Finds a polygon that crosses itself although its flag forbids it. The flag is read first, so
// polygons that may cross themselves skip the geometric test. Polygons must not be null, but null
// entries in it are passed over.
bool CrossesItselfAgainstItsVeto(const IPtr<IKVPolygonList>& Polygons) {
  for (const auto& polygon : Polygons->ToArray())
    if (polygon && !polygon->GetIsAllowSelfCrossing() && PointHelper()->IsSelfCrossingPolygon(polygon->GetPoints()))
      return true;
  return false;
}

}  // namespace core
