/*
 * Answers whether a point or polygon lies in a calculation area and records which pile each
 * special vertex stands for. The owners are kept beside the vertex list under the same index, and
 * AddPileVertex brings the two into step before it adds to both.
 */
#include "RuvoltCore.Results.Geometry.h"

#include <limits>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Predicates.h"
#include "RuvoltCore.SourceData.Geology.h"

namespace core {

using common::Make;

TResultsGeometry::TResultsGeometry()
    : FPolygonList(Make<common::TKVPolygonList>(nullptr)),
      FSpecialVertexList(Make<common::TKVPointList>(nullptr)),
      FUsedHc(std::numeric_limits<double>::quiet_NaN()) {}

// A point on a side belongs to the area: a load or a pile standing on the outline is carried.
bool TResultsGeometry::IsContainPoint(double X, double Y) {
  for (int32_t i = 0; i < FPolygonList->GetCount(); ++i)
    if (common::PlaceOfPoint(common::RingOf(FPolygonList->GetItem(i)), common::TLPoint::Make(X, Y)) != common::ppOutside)
      return true;
  return false;
}

bool TResultsGeometry::IsContainPoint(const IPtr<common::IKVPoint>& Point) {
  return Point && IsContainPoint(Point->GetX(), Point->GetY());
}

void TResultsGeometry::AddPileVertex(double X, double Y, int32_t FieldIndex, int32_t PileIndex) {
  // Fills the gap left by vertices added to the list directly: with 4 vertices and 2 owners, two
  // {-1, -1} pairs are added and the new pile gets index 4 in both.
  FPileOwners.resize(size_t(FSpecialVertexList->GetCount()), {-1, -1});
  FSpecialVertexList->AddNew(X, Y);
  FPileOwners.emplace_back(FieldIndex, PileIndex);
}

std::pair<int32_t, int32_t> TResultsGeometry::ownerOf(int32_t Index) const {
  // Vertices added directly after the last pile have no entry yet.
  if (Index < 0 || size_t(Index) >= FPileOwners.size()) return {-1, -1};
  return FPileOwners[size_t(Index)];
}

// The area's polygons are asked one by one and not joined, so a single one must contain Polygon.
bool TResultsGeometry::IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) {
  for (int32_t i = 0; i < FPolygonList->GetCount(); ++i)
    if (FPolygonList->GetItem(i)->IsContainPolygon(Polygon, 0)) return true;
  return false;
}

TResultsGeology::TResultsGeology()
    : FBoreholeList(Make<TBoreholeList>(nullptr)), FInitBoreholeList(Make<TBoreholeList>(nullptr)) {}

}  // namespace core
