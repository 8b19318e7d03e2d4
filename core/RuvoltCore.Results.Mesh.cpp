#include "RuvoltCore.Results.Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Common.Math.Geometry.h"

namespace core {

using common::Make;
using common::TLPoint;
using common::TPoint2D;
using common::TTriangle;

namespace {

// The array itself when nobody else holds it, else a copy of it put in its place (a resize must not reach
// the caller's array).
template <class T>
std::vector<T>& ownArray(std::shared_ptr<std::vector<T>>& Array) {
  if (Array.use_count() > 1) Array = std::make_shared<std::vector<T>>(*Array);
  return *Array;
}

template <class T>
std::shared_ptr<std::vector<T>> orEmpty(std::shared_ptr<std::vector<T>> Array) {
  return Array ? std::move(Array) : std::make_shared<std::vector<T>>();
}

TPoint2D point2D(const TLPoint& P) { return TPoint2D::Make(P.X, P.Y); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TResultsMeshSide

void TResultsMeshSide::SetNodeCount(int32_t Value) {
  FNodeIndices.resize(ResultsArrayLength(Value, "TResultsMeshSide.SetNodeCount"), -1);
}

bool TResultsMeshSide::InsertNode(int32_t Node1Index, int32_t Node2Index, int32_t NodeNewIndex) {
  const auto found = std::find(FNodeIndices.begin(), FNodeIndices.end(), Node1Index);
  if (found == FNodeIndices.end()) return false;
  const size_t n = FNodeIndices.size(), at = size_t(found - FNodeIndices.begin());
  const size_t next = (at + 1) % n, previous = (at + n - 1) % n;
  // Between the neighbour and the node; between the last and the first node is the end of the list.
  if (FNodeIndices[next] == Node2Index)
    FNodeIndices.insert(FNodeIndices.begin() + ptrdiff_t(next == 0 ? n : at + 1), NodeNewIndex);
  else if (FNodeIndices[previous] == Node2Index)
    FNodeIndices.insert(FNodeIndices.begin() + ptrdiff_t(at == 0 ? n : at), NodeNewIndex);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsMeshSideList

IPtr<IResultsMeshSide> TResultsMeshSideList::CreateNew() { return Make<TResultsMeshSide>(); }

IPtr<IResultsMeshSide> TResultsMeshSideList::AddNew() {
  IPtr<IResultsMeshSide> result = CreateNew();
  Add(result);
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TResultsMesh

TResultsMesh::TResultsMesh()
    : TResultsMesh(std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr, nullptr, nullptr) {}

TResultsMesh::TResultsMesh(double AZ, TPoints APoints, TDoubles ASurfaceCoefs, TElems ATriangles,
                           TIntegers ASpecialVertexIDs)
    : FZ(AZ),
      FPoints(orEmpty(std::move(APoints))),
      FSurfaceCoefs(orEmpty(std::move(ASurfaceCoefs))),
      FElems(orEmpty(std::move(ATriangles))),
      FSideList(Make<TResultsMeshSideList>()),
      FSpecialVertexIDs(orEmpty(std::move(ASpecialVertexIDs))) {}

bool TResultsMesh::GetGeometricDataOf(int32_t ElemIndex, double& Area, double& Sx, double& Sy) {
  const TMeshElem e = GetElem(ElemIndex);
  const TTriangle t = TTriangle::Make(point2D(GetPoint(e.Point1Index)), point2D(GetPoint(e.Point2Index)),
                                      point2D(GetPoint(e.Point3Index)));
  return t.GetGeometricParams(Area, Sx, Sy);
}

namespace {

// The distance from P to the polygon's outline, taken relative to P so that site coordinates lose no digits.
double distanceToOutline(const TLPoint& P, const std::vector<IPtr<common::IKVPoint>>& Ring) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < Ring.size(); ++k) {
    const IPtr<common::IKVPoint>& a = Ring[k];
    const IPtr<common::IKVPoint>& b = Ring[(k + 1) % Ring.size()];
    const double ax = a->GetX() - P.X, ay = a->GetY() - P.Y, bx = b->GetX() - P.X, by = b->GetY() - P.Y;
    const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
    best = std::fmin(best, std::hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

}  // namespace

bool TResultsMesh::IsElemInPolygon(int32_t ElemIndex, const IPtr<common::IKVPolygon>& Polygon) {
  const TMeshElem e = GetElem(ElemIndex);
  const TLPoint corners[3] = {GetPoint(e.Point1Index), GetPoint(e.Point2Index), GetPoint(e.Point3Index)};
  bool isEveryNodeIn = true;
  for (const TLPoint& p : corners) isEveryNodeIn = isEveryNodeIn && Polygon->IsContainPoint(p.X, p.Y, 0);
  if (isEveryNodeIn) return true;
  // A node the mesher put on a slanting side lies on it only up to rounding, which far from the origin is
  // enough for the test above to put it outside. Such an element is in the polygon when its centre is and
  // every node that failed lies on the outline within a millionth of the element's size.
  const double cx = (corners[0].X + corners[1].X + corners[2].X) / 3, cy = (corners[0].Y + corners[1].Y + corners[2].Y) / 3;
  if (!Polygon->IsContainPoint(cx, cy, 0)) return false;
  double size = 0;
  for (int k = 0; k < 3; ++k)
    size = std::fmax(size, std::hypot(corners[(k + 1) % 3].X - corners[k].X, corners[(k + 1) % 3].Y - corners[k].Y));
  const std::vector<IPtr<common::IKVPoint>> ring = Polygon->GetPoints()->ToArray();
  for (const TLPoint& p : corners)
    if (!Polygon->IsContainPoint(p.X, p.Y, 0) && !(distanceToOutline(p, ring) <= 1e-6 * size)) return false;
  return true;
}

int32_t TResultsMesh::GetElemIndexByPoint(double X, double Y) {
  // One three-point array refilled per triangle, so the scan allocates once.
  auto corners = std::make_shared<std::vector<TPoint2D>>(3);
  const TTriangle t = TTriangle::Make(corners, 0, 1, 2);
  const std::vector<TLPoint>& points = *FPoints;
  for (size_t i = 0; i < FElems->size(); ++i) {
    const TMeshElem& e = (*FElems)[i];
    (*corners)[0] = point2D(points[size_t(e.Point1Index)]);
    (*corners)[1] = point2D(points[size_t(e.Point2Index)]);
    (*corners)[2] = point2D(points[size_t(e.Point3Index)]);
    if (t.Contains(X, Y, true)) return int32_t(i);
  }
  return -1;
}

IPtr<IMeshElemList> TResultsMesh::GetElemsOfNode(int32_t NodeIndex) {
  auto result = Make<TMeshElemList>();
  for (const TMeshElem& e : *FElems)
    if (TMeshElemHelper::HasPointIndex(e, NodeIndex)) result->Add(e);
  return result;
}

void TResultsMesh::SetPointCount(int32_t Value) {
  const size_t n = ResultsArrayLength(Value, "TResultsMesh.SetPointCount");
  ownArray(FPoints).resize(n, TLPoint{0, 0});
  ownArray(FSurfaceCoefs).resize(n, 0.0);
}

void TResultsMesh::SetElemCount(int32_t Value) {
  ownArray(FElems).resize(ResultsArrayLength(Value, "TResultsMesh.SetElemCount"), TMeshElem{0, 0, 0});
}

void TResultsMesh::SetSideCount(int32_t Value) {
  ResultsArrayLength(Value, "TResultsMesh.SetSideCount");
  while (FSideList->GetCount() < Value) FSideList->AddNew();
  if (FSideList->GetCount() > Value) FSideList->DeleteRange(Value, FSideList->GetCount() - Value);
}

void TResultsMesh::SetSpecialVertexCount(int32_t Value) {
  ownArray(FSpecialVertexIDs).resize(ResultsArrayLength(Value, "TResultsMesh.SetSpecialVertexCount"), 0);
}

void TResultsMesh::ClearEmptyElems() {
  const std::vector<TLPoint>& points = *FPoints;
  const auto isEmpty = [&points](const TMeshElem& e) {
    const TTriangle t = TTriangle::Make(point2D(points[size_t(e.Point1Index)]), point2D(points[size_t(e.Point2Index)]),
                                        point2D(points[size_t(e.Point3Index)]));
    return std::fabs(t.GetArea()) <= 1e-12;
  };
  if (std::none_of(FElems->begin(), FElems->end(), isEmpty)) return;
  std::vector<TMeshElem>& elems = ownArray(FElems);
  elems.erase(std::remove_if(elems.begin(), elems.end(), isEmpty), elems.end());
}

}  // namespace core
