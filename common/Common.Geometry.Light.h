// Light value records of meshes and result fields: a point, a segment, a 1D range, a triangle of point
// indices, one value per triangle vertex, and area (barycentric) coordinates.
#pragma once

#include <cstdint>

namespace common {

struct TLPoint {
  double X = 0;
  double Y = 0;

  static TLPoint Make(double X, double Y);
  // Both coordinates TFloatHelper::SameValue at the default resolution: two NaN are equal.
  bool IsEqual(double AX, double AY) const;
  bool IsEqual(const TLPoint& Point) const;
  double Length() const;
};

// A segment between two points (an isoline piece, a polyline side).
struct TLLine {
  TLPoint P1;
  TLPoint P2;

  static TLLine Make(const TLPoint& P1, const TLPoint& P2) { return {P1, P2}; }
};

// A 1D range with ends in either order.
struct TRange1 {
  double X1 = 0;
  double X2 = 0;

  static TRange1 Make(double X1, double X2);
  // The two ranges overlap or touch (ends compared at the default resolution): an end of one lies within
  // the other. Symmetric: A.IsIntersect(B) == B.IsIntersect(A), also when one range contains the other.
  bool IsIntersect(const TRange1& Range) const;
};

struct TLTriangle {
  int32_t Point1ID = 0;
  int32_t Point2ID = 0;
  int32_t Point3ID = 0;

  static TLTriangle Make(int32_t Point1ID, int32_t Point2ID, int32_t Point3ID) {
    return {Point1ID, Point2ID, Point3ID};
  }
};

// One value per triangle vertex.
struct TLTriangleValue {
  double Value1 = 0;
  double Value2 = 0;
  double Value3 = 0;

  static TLTriangleValue Make(double Value1, double Value2, double Value3) { return {Value1, Value2, Value3}; }
};

struct TBaricentricCoordinates {
  double L1 = 0;
  double L2 = 0;
  double L3 = 0;

  static TBaricentricCoordinates Make(double L1, double L2, double L3) { return {L1, L2, L3}; }
};

}  // namespace common
