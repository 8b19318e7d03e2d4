// Geometry model objects of the plan: points, point lists, intervals, segments (and rectangles), circles,
// texts, their notifying lists, and the point service shared by the whole library.
#pragma once

#include <cstdint>
#include <string>

#include "Common.Notifier.h"

namespace common {

// How a bound scaler with equal axes picks the one scale of both axes: the X scale, the Y scale, the
// smaller or the larger of the two.
enum TEqualAxesAdjustMethod : int32_t { eaamX, eaamY, eaamMin, eaamMax };
// Which point of the bounds stays fixed when the common scale differs from a bound's own: Left and Top
// are the first corner (X1, Y1), Right and Bottom the second (X2, Y2), whatever their numeric order.
enum THAlign : int32_t { haLeft, haCenter, haRight };
enum TVAlign : int32_t { vaTop, vaCenter, vaBottom };

// A 2D point of the model (m). NaN marks an unset coordinate. Events: field 1 for X, 2 for Y (Param: double*).
struct IKVPoint : virtual IModelObject {
  static constexpr TGUID IID = guid("{6C798A1D-2CD9-5077-934A-E46A83B17FDF}");
  virtual double GetX() = 0;
  virtual void SetX(double Value) = 0;
  virtual double GetY() = 0;
  virtual void SetY(double Value) = 0;
  virtual double GetLength() = 0;
  virtual bool IsValid() = 0;
  virtual void SetData(double X, double Y) = 0;
  // Both coordinates equal within Eps (0: the default resolution; two NaN are equal).
  virtual bool Equal(const IPtr<IKVPoint>& Point, double Eps) = 0;
  // "(X=1.50; Y=-2.00)" for Precision 2, with the module's decimal separator.
  virtual std::string AsText(int32_t Precision) = 0;
  // Takes the notifier and the ID (through SetID) of Value and its coordinates without events.
  virtual bool Assign(const IPtr<IKVPoint>& Value) = 0;
  virtual IPtr<IKVPoint> Clone(const IPtr<INotifier>& Notifier) = 0;
  virtual IPtr<IKVPoint> Clone() = 0;
};

struct IKVPointList : virtual INotifiableList<IKVPoint> {
  static constexpr TGUID IID = guid("{A864BC19-2B1D-5D8B-8F28-602375555354}");
  virtual int32_t IndexOfEqual(const IPtr<IKVPoint>& Point) = 0;
  // New points with the list's notifier, not added.
  virtual IPtr<IKVPoint> CreateNewEmpty() = 0;
  virtual IPtr<IKVPoint> CreateNew(double X, double Y) = 0;
  // The same, added to the list.
  virtual IPtr<IKVPoint> AddNewEmpty() = 0;
  virtual IPtr<IKVPoint> AddNew(double X, double Y) = 0;
  // "{(X=1.0; Y=2.0) | (X=3.0; Y=4.0)}"
  virtual std::string AsText(int32_t Precision) = 0;
  // Takes Value's notifier and copies of its points (with their IDs).
  virtual void Assign(const IPtr<IKVPointList>& Value) = 0;
  // IsClone: copies of the points without notifier; otherwise the same point objects.
  virtual IPtr<IKVPointList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) = 0;
  virtual IPtr<IKVPointList> Clone(bool IsClone) = 0;
};

// An interval on one axis: X1 and X2 are a point's X and Y (events: field 1 and 2).
struct IKVLine1D : virtual IModelObject {
  static constexpr TGUID IID = guid("{2D6C7D36-04C4-54C2-AC6C-A0DC0CA57129}");
  virtual double GetX1() = 0;
  virtual void SetX1(double Value) = 0;
  virtual double GetX2() = 0;
  virtual void SetX2(double Value) = 0;
  virtual bool IsValid() = 0;
  virtual void SetData(double X1, double X2) = 0;
  virtual bool Equal(const IPtr<IKVLine1D>& Line1D) = 0;
  virtual std::string AsText(int32_t Precision) = 0;
  // A new interval without notifier. (Named apart from the point's Clone, which the same object implements.)
  virtual IPtr<IKVLine1D> CloneLine1D() = 0;
  IPtr<IKVLine1D> Clone() { return CloneLine1D(); }
};

// The interval list has its own GUID: sharing one with the point list would let a query for IKVPointList
// hand out an interval list under the wrong interface.
struct IKVLine1DList : virtual INotifiableList<IKVLine1D> {
  static constexpr TGUID IID = guid("{7402D43E-771F-48A7-8360-A7529E74764B}");
  virtual IPtr<IKVLine1D> CreateNewEmpty() = 0;
  virtual IPtr<IKVLine1D> CreateNew(double X1, double X2) = 0;
  virtual IPtr<IKVLine1D> AddNew(double X1, double X2) = 0;
  // "{(X=0.00; Y=1.00)| (X=2.00; Y=3.00)}"
  virtual std::string AsText() = 0;
  virtual IPtr<IKVLine1DList> Clone() = 0;
};

// The operations that a rectangle and a segment share, in their order: two point objects and their
// coordinates. Not an interface of its own (no GUID, never asked for).
struct IKVPointPair : virtual IModelObject {
  virtual IPtr<IKVPoint> GetPoint1() = 0;
  virtual IPtr<IKVPoint> GetPoint2() = 0;
  virtual double GetX1() = 0;
  virtual void SetX1(double Value) = 0;
  virtual double GetY1() = 0;
  virtual void SetY1(double Value) = 0;
  virtual double GetX2() = 0;
  virtual void SetX2(double Value) = 0;
  virtual double GetY2() = 0;
  virtual void SetY2(double Value) = 0;
  virtual bool IsValid() = 0;
  virtual void SetData(double X1, double Y1, double X2, double Y2) = 0;
};

// A rectangle given by two corner points (the segment object serves as one).
struct IKVRectangle : virtual IKVPointPair {
  static constexpr TGUID IID = guid("{8D48AD48-5F17-566F-ACDE-6CD33C68E47B}");
  virtual std::string AsText() = 0;
  virtual IPtr<IKVRectangle> CloneRectangle() = 0;
};

// A segment between two point objects held by counted reference.
struct IKVLine : virtual IKVPointPair {
  static constexpr TGUID IID = guid("{BC5E7F26-A6D7-5326-B1FD-222AE7180907}");
  // The same ends in the same order or crosswise.
  virtual bool Equal(const IPtr<IKVLine>& Line) = 0;
  // "[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]"
  virtual std::string AsText() = 0;
  // Point equals one of the two ends.
  virtual bool IsContainPoint(const IPtr<IKVPoint>& Point) = 0;
  virtual IPtr<IKVLine> CloneLine() = 0;
};

struct IKVLineList : virtual INotifiableList<IKVLine> {
  static constexpr TGUID IID = guid("{150DC718-3BB0-54A3-84CF-00AA4D37C473}");
  virtual IPtr<IKVLine> AddNew(double X1, double Y1, double X2, double Y2) = 0;
  virtual IPtr<IKVLine> AddNew(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, bool IsClone) = 0;
  virtual std::string AsText() = 0;
  virtual IPtr<IKVLineList> Clone() = 0;
};

// A point with a radius (event: field 3 for R).
struct IKVCircle : virtual IKVPoint {
  static constexpr TGUID IID = guid("{E5D565B8-44D4-551C-AA10-CAF03CEED55A}");
  virtual double GetR() = 0;
  virtual void SetR(double Value) = 0;
  using IKVPoint::AsText;
  // "(X=1.00; Y=2.00; R=0.50)"
  virtual std::string AsText() = 0;
  // A new circle with this circle's notifier. (Named apart from the point's Clone, which a circle also
  // answers, giving a plain point.)
  virtual IPtr<IKVCircle> CloneCircle() = 0;
};

struct IKVCircleList : virtual INotifiableList<IKVCircle> {
  static constexpr TGUID IID = guid("{F2594848-B45C-5F08-A811-4A601A2CEC64}");
  virtual IPtr<IKVCircle> CreateNew(double X, double Y, double R) = 0;
  virtual IPtr<IKVCircle> AddNew(double X, double Y, double R) = 0;
  // "{(X=1.00; Y=2.00; R=0.50) | (...)}"
  virtual std::string AsText() = 0;
  virtual IPtr<IKVCircleList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) = 0;
  virtual IPtr<IKVCircleList> Clone(bool IsClone) = 0;
};

// A segment carrying a text of the drawing underlay (events: field 1 TextHeight, 2 Text).
struct IKVText : virtual IKVLine {
  static constexpr TGUID IID = guid("{88007384-6D76-54A5-B6D9-090778C00ADC}");
  virtual double GetTextHeight() = 0;
  virtual void SetTextHeight(double Value) = 0;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& Value) = 0;
  virtual IPtr<IKVText> Clone() = 0;
};

struct IKVTextList : virtual INotifiableList<IKVText> {
  static constexpr TGUID IID = guid("{F4D7287E-B337-5E5B-B629-63DE4CE9D246}");
  virtual IPtr<IKVText> CreateNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                                  const std::string& Text) = 0;
  virtual IPtr<IKVText> AddNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                               const std::string& Text) = 0;
  virtual IPtr<IKVTextList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) = 0;
  virtual IPtr<IKVTextList> Clone(bool IsClone) = 0;
};

// Operations on points and point lists. A point list is read as a closed outline: side i runs from point i
// to point i + 1, the last side back to point 0. Operations ending in "Source", Transform, Normalize,
// DeleteNeighborDuplicates and SetPointsOfCircle change their arguments (through the setters, with events);
// the others leave them untouched.
struct IKVPointHelper : virtual IInterface {
  static constexpr TGUID IID = guid("{5E14D65B-6878-5317-B599-64CA71BC4D48}");

  virtual bool GetBound(const IPtr<IKVPointList>& List, double& XMin, double& YMin, double& XMax,
                        double& YMax) = 0;
  virtual IPtr<IKVPointList> ReverseList(const IPtr<IKVPointList>& List) = 0;
  // Crossing of the segments 1-2 and 3-4; empty when parallel, outside either segment (unless IsInfinite)
  // or, with IsIncludeBounds TRUE, on one of the four ends (IsIncludeBounds FALSE keeps crossings at ends).
  virtual IPtr<IKVPoint> GetCross(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                  double Y4, bool IsIncludeBounds, bool IsInfinite, double Eps) = 0;
  virtual IPtr<IKVPoint> GetCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                                  const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2,
                                  bool IsIncludeBounds, bool IsInfinite, double Eps) = 0;
  // Parameters of the crossing of the two lines (0 and 1 at the given ends); False for parallel lines.
  virtual bool GetParameterizedCross(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                     double Y4, double& T1, double& T2) = 0;
  virtual bool GetParameterizedCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                                     const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2,
                                     double& T1, double& T2) = 0;
  virtual IPtr<IKVPoint> GetParameterizedPointOnLine(double X1, double Y1, double X2, double Y2, double T) = 0;
  virtual IPtr<IKVPoint> GetParameterizedPointOnLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2,
                                                     double T) = 0;
  virtual void GetPointIndicesByLineIndex(const IPtr<IKVPointList>& Points, int32_t LineIndex,
                                          int32_t& Point1Index, int32_t& Point2Index) = 0;
  virtual IPtr<IKVPoint> Translate(const IPtr<IKVPoint>& Source, double DX, double DY) = 0;
  virtual IPtr<IKVPointList> Translate(const IPtr<IKVPointList>& Source, double DX, double DY) = 0;
  virtual IPtr<IKVPointList> Translate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Distance) = 0;
  virtual void TranslateSource(const IPtr<IKVPoint>& Source, double DX, double DY) = 0;
  virtual void TranslateSource(const IPtr<IKVPointList>& Source, double DX, double DY) = 0;
  // Clockwise for a positive Angle (radians) in a Y-up frame.
  virtual IPtr<IKVPoint> Rotate(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) = 0;
  virtual IPtr<IKVPointList> Rotate(const IPtr<IKVPointList>& Source, double CenterX, double CenterY,
                                    double Angle) = 0;
  virtual IPtr<IKVPointList> Rotate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center,
                                    double Angle) = 0;
  virtual void RotateSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) = 0;
  virtual void RotateSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double Angle) = 0;
  virtual IPtr<IKVPoint> ScaleXY(const IPtr<IKVPoint>& Source, const IPtr<IKVPoint>& Center,
                                 const IPtr<IKVPoint>& Modifier) = 0;
  virtual IPtr<IKVPointList> ScaleXY(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center,
                                     const IPtr<IKVPoint>& Modifier) = 0;
  virtual IPtr<IKVPointList> ScaleX(const IPtr<IKVPointList>& Source, double X0, double Modifier) = 0;
  virtual IPtr<IKVPointList> ScaleY(const IPtr<IKVPointList>& Source, double Y0, double Modifier) = 0;
  virtual void ScaleXYSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double CoefX,
                             double CoefY) = 0;
  virtual void ScaleXYSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double CoefX,
                             double CoefY) = 0;
  // X' = m11 X + m12 Y + m13, Y' = m21 X + m22 Y + m23; the third row is not used.
  virtual void Transform(const IPtr<IKVPoint>& Source, double m11, double m12, double m13, double m21, double m22,
                         double m23, double m31, double m32, double m33) = 0;
  virtual void Transform(const IPtr<IKVPointList>& Source, double m11, double m12, double m13, double m21,
                         double m22, double m23, double m31, double m32, double m33) = 0;
  virtual void Normalize(const IPtr<IKVPoint>& Point) = 0;
  // Two non-adjacent sides of the closed outline cross properly (touching at ends does not count).
  virtual bool IsSelfCrossingPolygon(const IPtr<IKVPointList>& Points) = 0;
  virtual bool IsPolygonsCross(const IPtr<IKVPointList>& Points1, const IPtr<IKVPointList>& Points2) = 0;
  // Area A, static moments Sx (integral of y) and Sy (integral of x) of the closed outline, in either
  // orientation; centroid (Sy/A, Sx/A). False (A unwritten) for an empty list.
  virtual bool GetGeometricData(const IPtr<IKVPointList>& Points, double& A, double& Sx, double& Sy) = 0;
  virtual bool GetGeometricData(const IPtr<IKVPointList>& Points, double& P, double& A, double& Sx,
                                double& Sy) = 0;
  // PointCount points counter-clockwise from angle 0, appended (after clearing when IsClear).
  virtual bool SetPointsOfCircle(const IPtr<IKVPointList>& PointList, double X0, double Y0, double Radius,
                                 int32_t PointCount, bool IsClear) = 0;
  // Removes points equal to their predecessor on the closed outline.
  virtual void DeleteNeighborDuplicates(const IPtr<IKVPointList>& Points) = 0;
  // Removes repeated point objects (identity, not coordinates); the first occurrence stays.
  virtual IPtr<IKVPointList> DeleteDuplicates(const IPtr<IKVPointList>& Points) = 0;
  virtual void DeleteDuplicatesSource(const IPtr<IKVPointList>& Points) = 0;
  // Coordinates rounded to Digits decimals (negative: 0; ties to even); Digits above 20 raises.
  // Points that become equal by rounding are kept.
  virtual IPtr<IKVPointList> RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits) = 0;
  virtual void RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits) = 0;
  virtual bool GetNeighborIndices(const IPtr<IKVPointList>& PointList, int32_t PointIndex,
                                  int32_t& NeighborPoint1Index, int32_t& NeighborPoint2Index) = 0;
  // Unit bisector into (Inner) or away from (Outer) the corner at the point; empty for a bad index.
  virtual IPtr<IKVPoint> GetInnerAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) = 0;
  virtual IPtr<IKVPoint> GetOuterAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) = 0;
  // The rounding above, and with IsDeleteEqualNeighbors also the removal of points that became equal to
  // their predecessor on the closed outline (DeleteNeighborDuplicates), so that two corners rounded onto one
  // place leave one corner.
  virtual IPtr<IKVPointList> RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits,
                                          bool IsDeleteEqualNeighbors) = 0;
  virtual void RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits,
                                  bool IsDeleteEqualNeighbors) = 0;
};

}  // namespace common
