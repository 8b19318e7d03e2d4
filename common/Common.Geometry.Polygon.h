// Polygons of the model, their notifying lists and the polygon service shared by the whole library.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.h"

namespace common {

// One closed outline given by its vertices; the closing side runs from the last vertex back to the first.
// Side i joins vertex i and vertex i + 1. No orientation is stored or enforced.
struct IKVPolygon : virtual IModelObject {
  static constexpr TGUID IID = guid("{6C2A10A7-8906-5DD5-B987-4A920B9BEEB0}");
  // The polygon's own vertex list (not a copy); every vertex edit goes through it.
  virtual IPtr<IKVPointList> GetPoints() = 0;
  virtual bool GetIsAllowSelfCrossing() = 0;
  // Plain assignment, no change event. False: additions and insertions that would make the outline cross
  // itself are refused by the vertex list.
  virtual void SetIsAllowSelfCrossing(bool Value) = 0;
  // Unsigned; 0 with fewer than three vertices.
  virtual double GetArea() = 0;
  // The mean of the vertices (not the area centroid), a new point; empty for a polygon without vertices.
  virtual IPtr<IKVPoint> GetCenter() = 0;
  // Foot of the perpendicular on the nearest side it falls on; empty when none does.
  virtual IPtr<IKVPoint> GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) = 0;
  virtual IPtr<IKVPoint> GetNearestPointOnBound(double X, double Y) = 0;
  // The same foot inserted as a vertex between the side's two vertices; empty when there is none or the
  // vertex list refused it.
  virtual IPtr<IKVPoint> AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) = 0;
  virtual IPtr<IKVPoint> AddNearestPointOnBound(double X, double Y) = 0;
  // False (all four NaN) without vertices.
  virtual bool GetBounds(double& XMin, double& YMin, double& XMax, double& YMax) = 0;
  // Area and static moments (Sx: integral of y, Sy: integral of x).
  virtual bool GetGeometricData(double& A, double& Sx, double& Sy) = 0;
  // Inside, on a side or on a vertex: PlaceOfPoint of the geometric predicates, a point within Eps (m, the
  // model's snap where one is meant; 0: the rounding alone) of a side counting as on it.
  virtual bool IsContainPoint(double X, double Y, double Eps) = 0;
  virtual bool IsContainPoint(const IPtr<IKVPoint>& Point, double Eps) = 0;
  // Every vertex of Polygon is contained (sides are not tested).
  virtual bool IsContainPolygon(const IPtr<IKVPolygon>& Polygon, double Eps) = 0;
  // In the rectangle (bounds in either order, included): wholly, or with IsPartially any part of it.
  virtual bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) = 0;
  // Some side crosses the segment Point1-Point2 (IsIncludeBounds TRUE ignores crossings at segment ends).
  virtual bool IsIntersectLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2,
                               bool IsIncludeBounds) = 0;
  virtual bool IsIntersectPolygon(const IPtr<IKVPolygon>& Polygon, bool IsIncludeBounds) = 0;
  // Least distance from the point to the sides (as segments); +infinity without vertices.
  virtual double DistanceTo(double X, double Y) = 0;
  // Same vertex count and equal vertices in the same order.
  virtual bool Equal(const IPtr<IKVPolygon>& Polygon) = 0;
  virtual std::string AsText(int32_t Precision) = 0;
  // Copies the vertices of Polygon (IsClone: copies, else the same objects); IsOwnNotifier gives the
  // appended points this polygon's notifier. ID, notifier and name stay.
  virtual bool Assign(const IPtr<IKVPolygon>& Polygon, bool IsClone, bool IsOwnNotifier) = 0;
  // Takes Value's notifier, ID and copies of its vertices.
  virtual bool Assign(const IPtr<IKVPolygon>& Value) = 0;
  virtual IPtr<IKVPolygon> Clone(const IPtr<INotifier>& Notifier, bool IsClone) = 0;
  virtual IPtr<IKVPolygon> Clone(bool IsClone) = 0;
};

struct IKVInnerPolygon : virtual IKVPolygon {
  static constexpr TGUID IID = guid("{0BB9B966-0FD4-5268-A1FF-D5F989A1F126}");
  // The side whose perpendicular from (X, Y) is shortest among those whose foot falls on the side (the
  // earlier side on ties). False with SideIndex -1, Distance NaN and an empty FootPoint when there is none.
  virtual bool FindNearestSide(double X, double Y, int32_t& SideIndex, double& Distance,
                               IPtr<IKVPoint>& FootPoint) = 0;
};

struct IKVPolygonList : virtual INotifiableList<IKVPolygon> {
  static constexpr TGUID IID = guid("{4A3F6611-5DC1-5208-84F2-A2542E0C7A0E}");
  // The sum of the (unsigned) areas.
  virtual double GetArea() = 0;
  virtual IPtr<IKVPoint> GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) = 0;
  virtual IPtr<IKVPoint> GetNearestPointOnBound(double X, double Y) = 0;
  virtual IPtr<IKVPoint> AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) = 0;
  virtual IPtr<IKVPoint> AddNearestPointOnBound(double X, double Y) = 0;
  // A new polygon with the list's notifier and Polygon's ID sharing Polygon's vertex objects, appended.
  virtual IPtr<IKVPolygon> AddCopyOf(const IPtr<IKVPolygon>& Polygon, bool IsOwnNotifier) = 0;
  // A new empty polygon with the list's notifier, appended.
  virtual IPtr<IKVPolygon> AddNew() = 0;
  // "[{...}|| {...}]"; "[]" for an empty list.
  virtual std::string AsText() = 0;
  virtual bool Assign(const IPtr<IKVPolygonList>& Value) = 0;
  virtual IPtr<IKVPolygonList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) = 0;
  virtual IPtr<IKVPolygonList> Clone(bool IsClone) = 0;
};

// Operations on polygons and polygon lists; stateless.
struct IKVPolygonHelper : virtual IInterface {
  static constexpr TGUID IID = guid("{680B3D2C-A051-5BDF-A2C1-3398F2BED634}");
  // Every side of every polygon as a new segment with copies of its ends.
  virtual IPtr<IKVLineList> GetLinesOfPolygons(const IPtr<IKVPolygonList>& Polygons) = 0;
  // Crossing points of every pair of segments, each point once, in order of discovery.
  virtual IPtr<IKVPointList> GetLineCrosses(const IPtr<IKVLineList>& Lines, bool IsIncludeBounds,
                                            bool IsInfinite) = 0;
  // The overlay of the polygons and the cutting segments: non-overlapping counter-clockwise pieces that
  // share the point objects of their common vertices; empty when no face was formed. Bridges to nested
  // polygons are appended to AddLines.
  virtual IPtr<IKVPolygonList> CrossPolygons(const IPtr<IKVPolygonList>& SourcePolygons,
                                             const IPtr<IKVLineList>& AddLines, double Eps) = 0;
  // The point-in-polygon rule of the system (PlaceOfPoint): inside, on a side or on a vertex, within Eps as
  // IKVPolygon::IsContainPoint.
  virtual bool IsPointInPolygon(const IPtr<IKVPointList>& Points, double X, double Y, double Eps) = 0;
  virtual bool IsPointInPolygon(const IPtr<IKVPointList>& Points, const IPtr<IKVPoint>& Point, double Eps) = 0;
  // Vertices equal within Eps become one shared point object; then neighbour duplicates and polygons of
  // fewer than three vertices go.
  virtual void MakePointsUnique(const IPtr<IKVPolygonList>& Polygons, double Eps) = 0;
  virtual void DeleteWrongPolygons(const IPtr<IKVPolygonList>& Polygons) = 0;
  // Distance from (X, Y) to the infinite line through (X1, Y1) and (X2, Y2), not to the segment between them
  // (SegmentDistance measures that); ends that are one point give the distance to that point.
  virtual double DistanceTo(double X1, double Y1, double X2, double Y2, double X, double Y) = 0;
  // Least distance to the infinite lines through the sides of the closed outline.
  virtual double DistanceTo(const IPtr<IKVPointList>& Points, double X, double Y) = 0;
  // The parts of the segment inside the polygon as intervals of its parameter (0 at Point1, 1 at Point2);
  // nil when the line does not pass through the polygon's interior. A line without length answers (0, 1) whatever
  // the polygon.
  virtual IPtr<IKVLine1DList> ProjectPolygonOnLine(const IPtr<IKVPolygon>& Polygon, const IPtr<IKVLine>& Line) = 0;
  // The outer contours of polygons that meet edge to edge sharing their vertex objects.
  virtual IPtr<IKVPolygonList> GetContours(const IPtr<IKVPolygonList>& Polygons) = 0;
};

}  // namespace common
