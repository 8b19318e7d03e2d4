// Polygons and polygon lists, and the rules over bare vertex lists that the polygon service offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Light.h"
#include "Common.Geometry.Polygon.h"

namespace common {

class TKVPolygon : public TModelObject, public virtual IKVInnerPolygon {
 public:
  // A new vertex list with the same notifier and the self-crossing veto; IsAllowSelfCrossing TRUE.
  TKVPolygon(const IPtr<INotifier>& ANotifier, int32_t AID);
  explicit TKVPolygon(const IPtr<INotifier>& ANotifier) : TKVPolygon(ANotifier, -1) {}
  TKVPolygon() : TKVPolygon(nullptr, -1) {}
  // The vertices are copies of Points in a list with ANotifier; that list carries no veto.
  TKVPolygon(const IPtr<INotifier>& ANotifier, int32_t AID, const IPtr<IKVPointList>& Points);

  RV_INTERFACES(TModelObject, IKVPolygon, IKVInnerPolygon)

  IPtr<IKVPointList> GetPoints() override { return FPointList; }
  bool GetIsAllowSelfCrossing() override { return FIsAllowSelfCrossing; }
  void SetIsAllowSelfCrossing(bool Value) override { FIsAllowSelfCrossing = Value; }
  double GetArea() override;
  IPtr<IKVPoint> GetCenter() override;
  IPtr<IKVPoint> GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) override;
  IPtr<IKVPoint> GetNearestPointOnBound(double X, double Y) override;
  IPtr<IKVPoint> AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) override;
  IPtr<IKVPoint> AddNearestPointOnBound(double X, double Y) override;
  bool GetBounds(double& XMin, double& YMin, double& XMax, double& YMax) override;
  bool GetGeometricData(double& A, double& Sx, double& Sy) override;
  bool IsContainPoint(double X, double Y, double Eps) override;
  bool IsContainPoint(const IPtr<IKVPoint>& Point, double Eps) override;
  bool IsContainPolygon(const IPtr<IKVPolygon>& Polygon, double Eps) override;
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  bool IsIntersectLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, bool IsIncludeBounds) override;
  bool IsIntersectPolygon(const IPtr<IKVPolygon>& Polygon, bool IsIncludeBounds) override;
  double DistanceTo(double X, double Y) override;
  bool Equal(const IPtr<IKVPolygon>& Polygon) override;
  std::string AsText(int32_t Precision) override;
  bool Assign(const IPtr<IKVPolygon>& Polygon, bool IsClone, bool IsOwnNotifier) override;
  bool Assign(const IPtr<IKVPolygon>& Value) override;
  IPtr<IKVPolygon> Clone(const IPtr<INotifier>& Notifier, bool IsClone) override;
  IPtr<IKVPolygon> Clone(bool IsClone) override;

  bool FindNearestSide(double X, double Y, int32_t& SideIndex, double& Distance, IPtr<IKVPoint>& FootPoint) override;

  // Replaces the vertices by Points (IsClone: their copies), each given this polygon's notifier; the
  // IsAllowSelfCrossing flag is kept.
  bool AssignPoints(const IPtr<IKVPointList>& Points, bool IsClone);

  // Inserts a foot point between the two vertices of side SideIndex (for the closing side at index 0) and
  // gives it the list's notifier; empty when the list refused it.
  static IPtr<IKVPoint> InsertFootPoint(const IPtr<IKVPointList>& Points, int32_t SideIndex,
                                        const IPtr<IKVPoint>& FootPoint);

 protected:
  ~TKVPolygon() override;

 private:
  class TVertexList;
  // The vertex veto: with IsAllowSelfCrossing FALSE an addition, insertion or replacement is allowed only
  // when the outline as it would be afterwards does not cross itself.
  bool CheckVertex(const IPtr<IKVPoint>& Item, int32_t Index, TCollectionNotification Action);

  bool FIsAllowSelfCrossing = true;
  IPtr<IKVPointList> FPointList;
  TVertexList* FVetoedList = nullptr;  // the vertex list that carries the veto (FPointList, or none)
};

class TKVPolygonList : public TNotifiableList<IKVPolygon>, public virtual IKVPolygonList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVPolygonList)

  double GetArea() override;
  IPtr<IKVPoint> GetNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) override;
  IPtr<IKVPoint> GetNearestPointOnBound(double X, double Y) override;
  IPtr<IKVPoint> AddNearestPointOnBound(const IPtr<IKVPoint>& ViewPoint) override;
  IPtr<IKVPoint> AddNearestPointOnBound(double X, double Y) override;
  IPtr<IKVPolygon> AddCopyOf(const IPtr<IKVPolygon>& Polygon, bool IsOwnNotifier) override;
  IPtr<IKVPolygon> AddNew() override;
  std::string AsText() override;
  bool Assign(const IPtr<IKVPolygonList>& Value) override;
  IPtr<IKVPolygonList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) override;
  IPtr<IKVPolygonList> Clone(bool IsClone) override;

 private:
  bool FindNearest(double X, double Y, int32_t& PolygonIndex, int32_t& SideIndex, IPtr<IKVPoint>& FootPoint);
};

// The rules over bare vertex lists and polygon lists that belong to the polygons; the polygon service
// offers them under the same names.
struct TPolygonRules {
  TPolygonRules() = delete;

  // Inside, on a side or on a vertex by the predicates' PlaceOfPoint, a point within Eps of a side counting as
  // on it. An invalid vertex makes the result False.
  static bool IsPointInPolygon(const IPtr<IKVPointList>& Points, double X, double Y, double Eps);
  // Distance from (X, Y) to the infinite line through (X1, Y1) and (X2, Y2).
  static double DistanceTo(double X1, double Y1, double X2, double Y2, double X, double Y);
  // Least distance to the infinite lines through the sides; +infinity for an empty list.
  static double DistanceTo(const IPtr<IKVPointList>& Points, double X, double Y);
  // Vertices equal within Eps become the earliest of them (polygon, then vertex order); then neighbour
  // duplicates and polygons of fewer than three vertices go. Equal within Eps along each axis, or with
  // IsByDistance and Eps > 0 no farther apart than Eps (IsSamePointWithin), as the overlay joins its nodes;
  // Eps 0 merges points that are one by IsSamePoint (the rounding of their coordinates).
  static void MakePointsUnique(const IPtr<IKVPolygonList>& Polygons, double Eps, bool IsByDistance = false);
  // The same merging by comparing every vertex with every later one (the reference for tests).
  static void MakePointsUniquePlain(const IPtr<IKVPolygonList>& Polygons, double Eps, bool IsByDistance = false);
  // Deletes the polygons of fewer than three vertices, last first.
  static void DeleteWrongPolygons(const IPtr<IKVPolygonList>& Polygons);
};

}  // namespace common
