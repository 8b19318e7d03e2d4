#include "RuvoltCore.CalculatedData.BoreholeData.h"

#include <utility>

#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

namespace {
template <class T>
const T& itemAt(const std::vector<T>& Items, int32_t Index) {
  if (Index < 0 || size_t(Index) >= Items.size()) throw EArgumentOutOfRangeException();
  return Items[size_t(Index)];
}
}  // namespace

TSimpleMeshData::TSimpleMeshData(TLPointArrayRef APoints, TLTriangleArrayRef ATriangles)
    : FPoints(APoints ? std::move(APoints) : std::make_shared<const std::vector<TLPoint>>()),
      FTriangles(ATriangles ? std::move(ATriangles) : std::make_shared<const std::vector<TLTriangle>>()) {}

IPtr<ISimpleMeshData> TSimpleMeshData::CreateL(TLPointArrayRef Points, TLTriangleArrayRef Triangles) {
  return Make<TSimpleMeshData>(std::move(Points), std::move(Triangles));
}

IPtr<ISimpleMeshData> TSimpleMeshData::Create(const std::vector<TPoint2D>& Points,
                                              const std::vector<TTriangle>& Triangles) {
  auto points = std::make_shared<std::vector<TLPoint>>();
  points->reserve(Points.size());
  for (const TPoint2D& p : Points) points->push_back(TLPoint::Make(p.X, p.Y));
  auto triangles = std::make_shared<std::vector<TLTriangle>>();
  triangles->reserve(Triangles.size());
  for (const TTriangle& t : Triangles) triangles->push_back(TLTriangle::Make(t.Point1ID, t.Point2ID, t.Point3ID));
  return CreateL(std::move(points), std::move(triangles));
}

TLPoint TSimpleMeshData::GetPoint(int32_t Index) { return itemAt(*FPoints, Index); }

TLTriangle TSimpleMeshData::GetTriangle(int32_t Index) { return itemAt(*FTriangles, Index); }

}  // namespace core
