// Underlay drawings: the layer with its primitive lists, derived point list and bound, its filled polygons,
// the group of layers (one underlay) and the collection of the project's underlays.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Notifier.Classes.h"
#include "RuvoltCore.Lib.h"

namespace core {

class TAuxPolygon : public common::TKVPolygon, public virtual IAuxPolygon {
 public:
  enum : int32_t { fidFillColor = 1 };

  explicit TAuxPolygon(const IPtr<common::INotifier>& ANotifier) : TKVPolygon(ANotifier) {}
  RV_INTERFACES(TKVPolygon, IAuxPolygon)

  uint32_t GetFillColor() override { return FFillColor; }
  void SetFillColor(uint32_t Value) override;

 private:
  uint32_t FFillColor = 0;
};

class TAuxPolygonList : public common::TNotifiableList<IAuxPolygon>, public virtual IAuxPolygonList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IAuxPolygonList)

  IPtr<IAuxPolygon> AddNew() override;
};

// The nearest point of the segment (X1, Y1)-(X2, Y2) to (X, Y) by the layer's rule (the foot of the
// perpendicular when it falls on the segment, else the nearer end, Point1 on a tie) and its squared
// distance D.
struct TNearestOnSegment {
  double X, Y, D;
};
TNearestOnSegment NearestOnSegment(double X1, double Y1, double X2, double Y2, double X, double Y);

// D replaces Best when it is smaller beyond the default resolution; equal candidates keep the earlier one.
bool IsCloser(double D, double Best);

// True when no point of the segment can be closer to (X, Y) than the squared distance BestD, judged by the
// segment's box: the search skips such segments without changing its answer.
bool IsBeyond(double X1, double Y1, double X2, double Y2, double X, double Y, double BestD);

class TAuxGeometry : public common::TGeometricObject, public virtual IAuxGeometry {
 public:
  explicit TAuxGeometry(const IPtr<common::INotifier>& ANotifier);
  ~TAuxGeometry() override;
  RV_INTERFACES(TGeometricObject, IAuxGeometry)

  std::string GetTypeName() override;
  // Decided on the bound alone; a layer without a bound is in no rectangle.
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  // The distance to the bound's outline; NaN without a bound.
  double DistanceTo(double X, double Y) override;

  IPtr<common::IKVPointList> GetPoints() override { return FPointList; }
  IPtr<common::IKVLineList> GetLines() override { return FLineList; }
  IPtr<common::IKVCircleList> GetCircles() override { return FCircleList; }
  IPtr<common::IKVTextList> GetTexts() override { return FTextList; }
  IPtr<IAuxPolygonList> GetPolygons() override { return FPolygonList; }
  IPtr<common::IKVPointList> GetAllPoints() override { return FAllPoints; }
  IPtr<common::IKVPolygon> GetBound() override { return FBound; }
  void Refresh() override;
  void Translate(double DX, double DY) override;
  void Rotate(double X0, double Y0, double Angle) override;
  void Scale(double X0, double Y0, double CX, double CY) override;
  void Transform(double m11, double m12, double m13, double m21, double m22, double m23, double m31, double m32,
                 double m33) override;
  IPtr<common::IKVPoint> GetNearestPoint(double X, double Y) override;

 private:
  // Calls Apply on the points of the last Refresh and on the bound's corners, each when present.
  template <class Apply>
  void TransformPoints(Apply&& apply);

  IPtr<common::IKVPointList> FPointList;
  IPtr<common::IKVLineList> FLineList;
  IPtr<common::IKVCircleList> FCircleList;
  IPtr<common::IKVTextList> FTextList;
  IPtr<IAuxPolygonList> FPolygonList;
  IPtr<common::IKVPolygon> FBound;
  IPtr<common::IKVPointList> FAllPoints;
};

class TAuxGeometryGroup : public common::TNotifiableList<IAuxGeometry>,
                          public virtual IAuxGeometryGroup,
                          public virtual common::IGeometricObject {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IAuxGeometryGroup, common::IGeometricObject, common::IModelObject)

  std::string GetName() override { return FName; }
  // Events 4, 3 before and 3, 4 after the change (Param: std::string*).
  void SetName(const std::string& Value) override;
  std::string GetTypeName() override;
  std::string GetShortCaption() override;
  std::string GetFullCaption() override;
  // Decided on the layers' bounds; layers without a bound are skipped.
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  // The distance to the group's own bound; NaN without a bound.
  double DistanceTo(double X, double Y) override;

  IPtr<common::IKVPolygon> GetBound() override { return FBound; }
  void Refresh() override;
  void Translate(double DX, double DY) override;
  void Rotate(double X0, double Y0, double Angle) override;
  void Scale(double X0, double Y0, double CX, double CY) override;
  void Transform(double m11, double m12, double m13, double m21, double m22, double m23, double m31, double m32,
                 double m33) override;
  IPtr<common::IKVPoint> GetNearestPoint(double X, double Y) override;
  IPtr<IAuxGeometryGroup> Clone() override;
  IPtr<IAuxGeometry> CreateNew() override;
  IPtr<IAuxGeometry> AddNew() override;

 private:
  // Calls Apply on every layer, then on the bound's corners when there is a bound.
  template <class Layer, class Corners>
  void TransformAll(Layer&& layer, Corners&& corners);

  std::string FName;
  IPtr<common::IKVPolygon> FBound;
};

class TAuxGeometryCollection : public common::TNotifiableList<IAuxGeometryGroup>,
                               public virtual IAuxGeometryCollection {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IAuxGeometryCollection)

  IPtr<IAuxGeometry> GetData(int32_t GroupIndex, int32_t DataIndex) override;
  int32_t GetGroupCount() override { return GetCount(); }
  int32_t GetDataCount(int32_t GroupIndex) override;
  IPtr<IAuxGeometryCollection> Clone() override;
  IPtr<IAuxGeometryGroup> CreateNew() override;
  IPtr<IAuxGeometryGroup> AddNew() override;
};

}  // namespace core
