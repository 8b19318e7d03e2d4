#include "RuvoltCore.Results.Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Common.Geometry.Predicates.h"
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

bool TResultsMesh::IsElemInPolygon(int32_t ElemIndex, const IPtr<common::IKVPolygon>& Polygon) {
  // A node the mesher put on a slanting side lies on it only up to rounding: the shared test counts it on it.
  const TMeshElem e = GetElem(ElemIndex);
  const std::vector<TLPoint> ring = common::RingOf(Polygon);
  for (const int32_t node : {e.Point1Index, e.Point2Index, e.Point3Index})
    if (common::PlaceOfPoint(ring, GetPoint(node)) == common::ppOutside) return false;
  return true;
}

int32_t TResultsMesh::GetElemIndexByPoint(double X, double Y) {
  // The first triangle that holds the point, its sides and corners included, by the shared tests: a point on
  // a side up to rounding is found, and one on a side shared by two triangles goes to the lower index.
  const std::vector<TLPoint>& points = *FPoints;
  const TLPoint p = TLPoint::Make(X, Y);
  std::vector<TLPoint> corners(3);
  for (size_t i = 0; i < FElems->size(); ++i) {
    const TMeshElem& e = (*FElems)[i];
    corners[0] = points[size_t(e.Point1Index)];
    corners[1] = points[size_t(e.Point2Index)];
    corners[2] = points[size_t(e.Point3Index)];
    if (common::PlaceOfPoint(corners, p) != common::ppOutside) return int32_t(i);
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
  // Empty is flat by the shared test, relative to the triangle's size and the rounding of its coordinates.
  const auto isEmpty = [&points](const TMeshElem& e) {
    return common::IsFlatTriangle(points[size_t(e.Point1Index)], points[size_t(e.Point2Index)],
                                  points[size_t(e.Point3Index)]);
  };
  if (std::none_of(FElems->begin(), FElems->end(), isEmpty)) return;
  std::vector<TMeshElem>& elems = ownArray(FElems);
  elems.erase(std::remove_if(elems.begin(), elems.end(), isEmpty), elems.end());
}

}  // namespace core
