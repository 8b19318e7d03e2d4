// The geometry model objects, their lists and the library-wide point service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common.BlockPool.h"
#include "Common.Geometry.Light.h"
#include "Common.Geometry.h"
#include "Common.Helper.Float.h"
#include "Common.Notifier.Classes.h"

namespace common {

namespace detail {
// The setter pattern for a double property: nothing for a value equal at the default resolution (two NaN
// are equal); otherwise Fire(ntBeforeChange, &new), store, Fire(ntAfterChange, &new).
template <class Fire>
void changeDouble(double& Field, double Value, Fire&& fire) {
  // Equal values leave before any event, so setting X to the value it already holds reaches no
  // listener, and neither does NaN set over NaN.
  if (TFloatHelper::SameValue(Field, Value)) return;
  // The order matters: during ntBeforeChange, Field still holds the old value and the event
  // carries the new one, so a listener can compare the two. Both events get the address of the
  // local parameter, not of Field, so the pointer is good only until this function returns and
  // must not be kept.
  fire(ntBeforeChange, &Value);
  Field = Value;
  // Fired after the store, so a listener that reads the property here gets the new value.
  fire(ntAfterChange, &Value);
}

// "(X=%.2f; Y=%.2f)" for Precision 2 and Count 2 (Count 3 adds Z). A negative precision reads as 0.
std::string coordinatesFormat(int32_t Precision, int32_t Count);
}  // namespace detail

// A pair of doubles with change events. TKVLine1D and TKVCircle build on it and reuse FX and FY as
// interval ends and as the centre. The interface is inherited virtually, so it occurs once in an
// object however many virtual paths lead to it.
class TKVPoint : public TGeometricObject, public virtual IKVPoint {
 public:
  TKVPoint(const IPtr<INotifier>& ANotifier, double AX, double AY);
  TKVPoint(double AX, double AY);
  // X = Y = NaN.
  static IPtr<IKVPoint> CreateEmpty(const IPtr<INotifier>& ANotifier);
  static IPtr<IKVPoint> CreateEmpty();

  RV_INTERFACES(TGeometricObject, IKVPoint)

  // A drawing brings points by the million (see TBlockPool).
  static void* operator new(std::size_t Size) { return TPooledNew<TKVPoint>::New(Size); }
  // TKVLine1D and TKVCircle inherit both operators, and a circle is larger by its FR. That is why
  // the actual Size is passed on and not sizeof(TKVPoint).
  static void operator delete(void* Block, std::size_t Size) noexcept { TPooledNew<TKVPoint>::Delete(Block, Size); }

  double GetX() override { return FX; }
  void SetX(double Value) override;
  double GetY() override { return FY; }
  void SetY(double Value) override;
  double GetLength() override;
  bool IsValid() override;
  void SetData(double X, double Y) override;
  bool Equal(const IPtr<IKVPoint>& Point, double Eps) override;
  std::string AsText(int32_t Precision) override;
  bool Assign(const IPtr<IKVPoint>& Value) override;
  IPtr<IKVPoint> Clone(const IPtr<INotifier>& Notifier) override;
  IPtr<IKVPoint> Clone() override;

  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  double DistanceTo(double X, double Y) override;

 protected:
  // Field is taken by reference so that derived classes can send their own doubles through the
  // same path: TKVCircle passes FR with FieldID 3. A new field in a derived class needs an ID that
  // is not yet in use for that object.
  void ChangeValue(double& Field, double Value, int32_t FieldID);

  // NaN stands for an unset coordinate, as CreateEmpty leaves it. Any comparison with < or == is
  // false for NaN, so code that reads the field directly must allow for that.
  double FX;
  double FY;
};

// Adds no fields and takes over the constructors of TNotifiableList, so the items are held by the
// base and this class only contributes the operations that need to know about points.
class TKVPointList : public TNotifiableList<IKVPoint>, public virtual IKVPointList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVPointList)

  int32_t IndexOfEqual(const IPtr<IKVPoint>& Point) override;
  IPtr<IKVPoint> CreateNewEmpty() override;
  IPtr<IKVPoint> CreateNew(double X, double Y) override;
  IPtr<IKVPoint> AddNewEmpty() override;
  IPtr<IKVPoint> AddNew(double X, double Y) override;
  std::string AsText(int32_t Precision) override;
  void Assign(const IPtr<IKVPointList>& Value) override;
  IPtr<IKVPointList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) override;
  IPtr<IKVPointList> Clone(bool IsClone) override;
};

// An interval: X1 is the point's X, X2 its Y.
class TKVLine1D : public TKVPoint, public virtual IKVLine1D {
 public:
  // The two ends travel as the point's X and Y: TKVLine1D(2, 5) passes AX = 2 and AY = 5, and
  // GetX1 and GetX2 then read FX and FY.
  TKVLine1D(const IPtr<INotifier>& ANotifier, double AX1, double AX2) : TKVPoint(ANotifier, AX1, AX2) {}
  TKVLine1D(double AX1, double AX2) : TKVPoint(AX1, AX2) {}
  // Hides the point's CreateEmpty of the same signature, so the call through this class yields an
  // interval interface and not a point.
  static IPtr<IKVLine1D> CreateEmpty(const IPtr<INotifier>& ANotifier);
  static IPtr<IKVLine1D> CreateEmpty();

  RV_INTERFACES(TKVPoint, IKVLine1D)

  double GetX1() override { return FX; }
  // Goes through the point's setter rather than writing FX, so a listener is told of a changed X1
  // exactly as of a changed X.
  void SetX1(double Value) override { SetX(Value); }
  double GetX2() override { return FY; }
  // X2 is stored in FY, so this has to call SetY. A listener sees the change as one of Y.
  void SetX2(double Value) override { SetY(Value); }
  // The class qualifier is essential here and in SetData and AsText below: the signatures match
  // the point's, so an unqualified call would call this same override again without end.
  bool IsValid() override { return TKVPoint::IsValid(); }
  void SetData(double X1, double X2) override { TKVPoint::SetData(X1, X2); }
  // Declaring this overload would hide the point's Equal with its Eps; the using declaration below
  // keeps both callable. This one takes no tolerance from the caller.
  bool Equal(const IPtr<IKVLine1D>& Line1D) override;
  using TKVPoint::Equal;
  std::string AsText(int32_t Precision) override { return TKVPoint::AsText(Precision); }
  // Needs its own name: the point already has a Clone without parameters that returns
  // IPtr<IKVPoint>, and C++ can neither overload on the return type nor treat two IPtr types as
  // covariant.
  IPtr<IKVLine1D> CloneLine1D() override;
};

// Like the point list, holds no data of its own. Its AsText takes no precision, unlike that of
// TKVPointList.
class TKVLine1DList : public TNotifiableList<IKVLine1D>, public virtual IKVLine1DList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVLine1DList)

  IPtr<IKVLine1D> CreateNewEmpty() override;
  IPtr<IKVLine1D> CreateNew(double X1, double X2) override;
  IPtr<IKVLine1D> AddNew(double X1, double X2) override;
  std::string AsText() override;
  IPtr<IKVLine1DList> Clone() override;
};

// A segment between two point objects; also a rectangle given by two corners.
class TKVLine : public TGeometricObject, public virtual IKVRectangle, public virtual IKVLine {
 public:
  // The ends are new points without notifier.
  TKVLine(const IPtr<INotifier>& ANotifier, double AX1, double AY1, double AX2, double AY2);
  TKVLine(double AX1, double AY1, double AX2, double AY2);
  // IsClone: the ends are clones of the given points (without notifier); otherwise the given objects are held.
  TKVLine(const IPtr<INotifier>& ANotifier, const IPtr<IKVPoint>& APoint1, const IPtr<IKVPoint>& APoint2,
          bool IsClone);
  TKVLine(const IPtr<IKVPoint>& APoint1, const IPtr<IKVPoint>& APoint2, bool IsClone);
  static IPtr<IKVLine> CreateEmpty();

  RV_INTERFACES(TGeometricObject, IKVRectangle, IKVLine)

  // A drawing brings lines by the million (see TBlockPool).
  static void* operator new(std::size_t Size) { return TPooledNew<TKVLine>::New(Size); }
  // TKVText inherits this pair and adds a height and a string, so Size may exceed sizeof(TKVLine)
  // and has to be handed on unchanged.
  static void operator delete(void* Block, std::size_t Size) noexcept { TPooledNew<TKVLine>::Delete(Block, Size); }

  // Hands out the held point object itself, so moving that point moves the line.
  IPtr<IKVPoint> GetPoint1() override { return FPoint1; }
  IPtr<IKVPoint> GetPoint2() override { return FPoint2; }
  // The line keeps no coordinates; each read asks the end point. Both ends must therefore be
  // non-null for the whole life of the line, since they are used without a check.
  double GetX1() override { return FPoint1->GetX(); }
  // The write lands in the point object, so any change event comes from that point and its
  // notifier, not from this method. For a line made from four coordinates the ends have no
  // notifier.
  void SetX1(double Value) override { FPoint1->SetX(Value); }
  double GetY1() override { return FPoint1->GetY(); }
  void SetY1(double Value) override { FPoint1->SetY(Value); }
  double GetX2() override { return FPoint2->GetX(); }
  void SetX2(double Value) override { FPoint2->SetX(Value); }
  double GetY2() override { return FPoint2->GetY(); }
  void SetY2(double Value) override { FPoint2->SetY(Value); }
  bool IsValid() override;
  void SetData(double X1, double Y1, double X2, double Y2) override;
  bool Equal(const IPtr<IKVLine>& Line) override;
  std::string AsText() override;
  bool IsContainPoint(const IPtr<IKVPoint>& Point) override;
  // A line is both an IKVLine and an IKVRectangle, and two methods cannot differ by return type
  // alone, hence one clone method for each interface.
  IPtr<IKVLine> CloneLine() override;
  IPtr<IKVRectangle> CloneRectangle() override;

  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  // Distance to the segment (not to its infinite line); NaN for a degenerate segment or unset ends.
  double DistanceTo(double X, double Y) override;

 protected:
  // Protected, so outside code can neither delete through a TKVLine pointer nor declare a line as
  // a local variable. Lines are made with new and held through interface pointers.
  ~TKVLine() override;

  // With IsClone false the same point may serve as an end of several lines: setting its X to 7
  // makes GetX1 return 7 for each line that holds it as FPoint1.
  IPtr<IKVPoint> FPoint1;
  IPtr<IKVPoint> FPoint2;
};

class TKVLineList : public TNotifiableList<IKVLine>, public virtual IKVLineList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVLineList)

  IPtr<IKVLine> AddNew(double X1, double Y1, double X2, double Y2) override;
  IPtr<IKVLine> AddNew(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, bool IsClone) override;
  std::string AsText() override;
  IPtr<IKVLineList> Clone() override;
};

// The centre is the inherited point, so SetX and SetY move the circle. CreateEmpty is not
// redeclared, so calling it through this class still gives a plain point.
class TKVCircle : public TKVPoint, public virtual IKVCircle {
 public:
  // The radius is stored directly, without ChangeValue, so construction announces no change of FR.
  TKVCircle(const IPtr<INotifier>& ANotifier, double AX, double AY, double AR)
      : TKVPoint(ANotifier, AX, AY), FR(AR) {}
  TKVCircle(double AX, double AY, double AR) : TKVPoint(AX, AY), FR(AR) {}

  RV_INTERFACES(TKVPoint, IKVCircle)

  double GetR() override { return FR; }
  // Uses the point's ChangeValue with field ID 3, so that a listener can tell a new radius from a
  // moved centre.
  void SetR(double Value) override { ChangeValue(FR, Value, 3); }
  using TKVPoint::AsText;
  // Would hide the AsText that takes a precision, which the using declaration above keeps
  // reachable.
  std::string AsText() override;
  // Named apart from the inherited Clone, which returns the point interface; use this one where
  // the caller needs the radius.
  IPtr<IKVCircle> CloneCircle() override;

 protected:
  double FR;
};

class TKVCircleList : public TNotifiableList<IKVCircle>, public virtual IKVCircleList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVCircleList)

  IPtr<IKVCircle> CreateNew(double X, double Y, double R) override;
  IPtr<IKVCircle> AddNew(double X, double Y, double R) override;
  std::string AsText() override;
  IPtr<IKVCircleList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) override;
  IPtr<IKVCircleList> Clone(bool IsClone) override;
};

// The two ends come from TKVLine, including its rule that coordinates live in the point objects.
// Only the height and the string are stored here.
class TKVText : public TKVLine, public virtual IKVText {
 public:
  TKVText(const IPtr<INotifier>& ANotifier, double AX1, double AY1, double AX2, double AY2, double ATextHeight,
          const std::string& AText)
      : TKVLine(ANotifier, AX1, AY1, AX2, AY2), FTextHeight(ATextHeight), FText(AText) {}
  // Delegates with a null notifier, so the initialisation stands in one place and a field added
  // later needs only one constructor changed.
  TKVText(double AX1, double AY1, double AX2, double AY2, double ATextHeight, const std::string& AText)
      : TKVText(nullptr, AX1, AY1, AX2, AY2, ATextHeight, AText) {}

  RV_INTERFACES(TKVLine, IKVText)

  double GetTextHeight() override { return FTextHeight; }
  // Events: field 1, Param double*.
  void SetTextHeight(double Value) override;
  // Returns a copy, so editing the result does not touch the object; a change has to go through
  // SetText to be announced.
  std::string GetText() override { return FText; }
  // Events: field 2, Param std::string*; compared exactly (case-sensitive).
  void SetText(const std::string& Value) override;
  // Can be called plain Clone because TKVLine names its own versions CloneLine and CloneRectangle.
  IPtr<IKVText> Clone() override;

 protected:
  double FTextHeight;
  std::string FText;
};

class TKVTextList : public TNotifiableList<IKVText>, public virtual IKVTextList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IKVTextList)

  IPtr<IKVText> CreateNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                          const std::string& Text) override;
  // Five doubles stand in a row before the string, in the order of the TKVText constructor. A
  // swapped pair compiles without complaint, so keep to both corners first and the height last.
  IPtr<IKVText> AddNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                       const std::string& Text) override;
  IPtr<IKVTextList> Clone(const IPtr<INotifier>& Notifier, bool IsClone) override;
  IPtr<IKVTextList> Clone(bool IsClone) override;
};

// The point service: stateless, so every operation is reentrant.
class TKVPointHelper : public TInterfacedObject, public virtual IKVPointHelper {
 public:
  RV_INTERFACES(TInterfacedObject, IKVPointHelper)

  bool GetBound(const IPtr<IKVPointList>& List, double& XMin, double& YMin, double& XMax, double& YMax) override;
  IPtr<IKVPointList> ReverseList(const IPtr<IKVPointList>& List) override;
  // Points 1 and 2 span the first line, 3 and 4 the second, as the overload with point objects
  // shows. The eight coordinates share one type, so the compiler catches no mix-up.
  IPtr<IKVPoint> GetCross(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                          bool IsIncludeBounds, bool IsInfinite, double Eps) override;
  IPtr<IKVPoint> GetCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                          const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2, bool IsIncludeBounds,
                          bool IsInfinite, double Eps) override;
  bool GetParameterizedCross(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                             double& T1, double& T2) override;
  bool GetParameterizedCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                             const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2, double& T1,
                             double& T2) override;
  IPtr<IKVPoint> GetParameterizedPointOnLine(double X1, double Y1, double X2, double Y2, double T) override;
  IPtr<IKVPoint> GetParameterizedPointOnLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2,
                                             double T) override;
  void GetPointIndicesByLineIndex(const IPtr<IKVPointList>& Points, int32_t LineIndex, int32_t& Point1Index,
                                  int32_t& Point2Index) override;
  IPtr<IKVPoint> Translate(const IPtr<IKVPoint>& Source, double DX, double DY) override;
  IPtr<IKVPointList> Translate(const IPtr<IKVPointList>& Source, double DX, double DY) override;
  IPtr<IKVPointList> Translate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Distance) override;
  // Returns nothing and the service keeps no state, so the result can only arrive in Source
  // itself. The same goes for the other methods ending in Source; callers who need the old
  // coordinates must clone first.
  void TranslateSource(const IPtr<IKVPoint>& Source, double DX, double DY) override;
  void TranslateSource(const IPtr<IKVPointList>& Source, double DX, double DY) override;
  IPtr<IKVPoint> Rotate(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) override;
  IPtr<IKVPointList> Rotate(const IPtr<IKVPointList>& Source, double CenterX, double CenterY,
                            double Angle) override;
  IPtr<IKVPointList> Rotate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center, double Angle) override;
  void RotateSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) override;
  void RotateSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double Angle) override;
  IPtr<IKVPoint> ScaleXY(const IPtr<IKVPoint>& Source, const IPtr<IKVPoint>& Center,
                         const IPtr<IKVPoint>& Modifier) override;
  IPtr<IKVPointList> ScaleXY(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center,
                             const IPtr<IKVPoint>& Modifier) override;
  IPtr<IKVPointList> ScaleX(const IPtr<IKVPointList>& Source, double X0, double Modifier) override;
  IPtr<IKVPointList> ScaleY(const IPtr<IKVPointList>& Source, double Y0, double Modifier) override;
  void ScaleXYSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double CoefX,
                     double CoefY) override;
  void ScaleXYSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double CoefX,
                     double CoefY) override;
  // Works on Source itself although the name lacks the ending: there is no returned point, unlike
  // Translate, Rotate and ScaleXY. The nine factors are passed row by row.
  void Transform(const IPtr<IKVPoint>& Source, double m11, double m12, double m13, double m21, double m22,
                 double m23, double m31, double m32, double m33) override;
  void Transform(const IPtr<IKVPointList>& Source, double m11, double m12, double m13, double m21, double m22,
                 double m23, double m31, double m32, double m33) override;
  void Normalize(const IPtr<IKVPoint>& Point) override;
  bool IsSelfCrossingPolygon(const IPtr<IKVPointList>& Points) override;
  bool IsPolygonsCross(const IPtr<IKVPointList>& Points1, const IPtr<IKVPointList>& Points2) override;
  bool GetGeometricData(const IPtr<IKVPointList>& Points, double& A, double& Sx, double& Sy) override;
  // P comes before A, so the outputs shift by one place against the overload above. The number of
  // doubles alone picks the overload, and a call changed from three to four must put the new
  // variable first.
  bool GetGeometricData(const IPtr<IKVPointList>& Points, double& P, double& A, double& Sx, double& Sy) override;
  bool SetPointsOfCircle(const IPtr<IKVPointList>& PointList, double X0, double Y0, double Radius,
                         int32_t PointCount, bool IsClear) override;
  // Changes the given list, as the void result shows, whereas DeleteDuplicates below returns a
  // list and has a separate Source variant.
  void DeleteNeighborDuplicates(const IPtr<IKVPointList>& Points) override;
  IPtr<IKVPointList> DeleteDuplicates(const IPtr<IKVPointList>& Points) override;
  void DeleteDuplicatesSource(const IPtr<IKVPointList>& Points) override;
  IPtr<IKVPointList> RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits) override;
  void RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits) override;
  bool GetNeighborIndices(const IPtr<IKVPointList>& PointList, int32_t PointIndex, int32_t& NeighborPoint1Index,
                          int32_t& NeighborPoint2Index) override;
  IPtr<IKVPoint> GetInnerAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) override;
  IPtr<IKVPoint> GetOuterAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) override;
  IPtr<IKVPointList> RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits,
                                  bool IsDeleteEqualNeighbors) override;
  void RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits, bool IsDeleteEqualNeighbors) override;
};

// The library-wide point service, made on first use and released when the library unloads.
const IPtr<IKVPointHelper>& PointHelper();

// The coordinates of a point list in order. A nil point raises ECEUnassignedInterface "IKVPoint"; a nil list
// gives none, or, where Where is given, raises ECEUnassignedInterface with that text.
std::vector<TLPoint> coordinatesOf(IKVPointList& List);
// Only the pointer overloads can meet a nil list; the one taking a reference needs an existing
// list.
std::vector<TLPoint> coordinatesOf(const IPtr<IKVPointList>& List);
// Where names the list in the error: with "Points", a nil list raises with the text "Points",
// while a nil point inside a valid list still raises with "IKVPoint".
std::vector<TLPoint> coordinatesOf(const IPtr<IKVPointList>& List, const char* Where);

}  // namespace common
