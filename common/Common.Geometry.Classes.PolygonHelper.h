// The polygon service of the library.
#pragma once

#include "Common.Geometry.Classes.Polygon.h"

namespace common {

// Stateless, so every operation is reentrant. The overlay and the contours are done by the polygon cross
// solver and the polygon contour solver; the point-in-polygon rule, the side-line distances and the vertex
// merging are those of the polygons (TPolygonRules).
class TKVPolygonHelper : public TInterfacedObject, public virtual IKVPolygonHelper {
 public:
  RV_INTERFACES(TInterfacedObject, IKVPolygonHelper)

  IPtr<IKVLineList> GetLinesOfPolygons(const IPtr<IKVPolygonList>& Polygons) override;
  IPtr<IKVPointList> GetLineCrosses(const IPtr<IKVLineList>& Lines, bool IsIncludeBounds, bool IsInfinite) override;
  IPtr<IKVPolygonList> CrossPolygons(const IPtr<IKVPolygonList>& SourcePolygons, const IPtr<IKVLineList>& AddLines,
                                     double Eps) override;
  bool IsPointInPolygon(const IPtr<IKVPointList>& Points, double X, double Y, double Eps) override;
  bool IsPointInPolygon(const IPtr<IKVPointList>& Points, const IPtr<IKVPoint>& Point, double Eps) override;
  void MakePointsUnique(const IPtr<IKVPolygonList>& Polygons, double Eps) override;
  void DeleteWrongPolygons(const IPtr<IKVPolygonList>& Polygons) override;
  double DistanceTo(double X1, double Y1, double X2, double Y2, double X, double Y) override;
  double DistanceTo(const IPtr<IKVPointList>& Points, double X, double Y) override;
  IPtr<IKVLine1DList> ProjectPolygonOnLine(const IPtr<IKVPolygon>& Polygon, const IPtr<IKVLine>& Line) override;
  IPtr<IKVPolygonList> GetContours(const IPtr<IKVPolygonList>& Polygons) override;
};

// The library-wide polygon service, made on first use and released when the library unloads.
const IPtr<IKVPolygonHelper>& PolygonHelper();

}  // namespace common
