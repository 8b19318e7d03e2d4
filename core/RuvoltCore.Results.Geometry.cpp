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

bool TResultsGeometry::IsContainPolygon(const IPtr<common::IKVPolygon>& Polygon) {
  for (int32_t i = 0; i < FPolygonList->GetCount(); ++i)
    if (FPolygonList->GetItem(i)->IsContainPolygon(Polygon, 0)) return true;
  return false;
}

TResultsGeology::TResultsGeology()
    : FBoreholeList(Make<TBoreholeList>(nullptr)), FInitBoreholeList(Make<TBoreholeList>(nullptr)) {}

}  // namespace core
