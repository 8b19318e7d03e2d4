/*
 * Implements points, 1D intervals, lines, circles and texts with their lists, and the point
 * service that crosses, moves, turns, scales, rounds and measures them. Lists make new items with
 * their own notifier, and the coordinate setters of a point report a change before and after it
 * through that notifier. The service's plain transforms return new objects, while the ones named
 * Source, and Transform, write into the given points through SetX and SetY. Calculations over
 * whole lists mostly start from coordinatesOf, which copies the coordinates and throws on a nil
 * item. NaN stands for an unset coordinate throughout, and nil arguments either throw
 * ECEUnassignedInterface or give an empty answer, as noted at the methods.
 */
#include "Common.Geometry.Classes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.CrossSearch.h"
#include "Common.Geometry.Predicates.h"
#include "Common.Math.Geometry.h"
#include "Common.Math.Types.h"
#include "Unit_CommonExceptions.h"

namespace common {

namespace {

// Marks a coordinate as unset. NaN differs even from itself, so test for it with std::isnan, as
// IsValid does, and not with a comparison.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool pointInRect(double X, double Y, double X1, double Y1, double X2, double Y2) {
  return TFloatHelper::SmartInRange(X, X1, X2, true, 0) && TFloatHelper::SmartInRange(Y, Y1, Y2, true, 0);
}

// "{" + each item's text followed by Separator, the last separator dropped, "}".
template <class List, class Text>
std::string listText(List& AList, const std::string& Separator, Text&& text) {
  std::string result = "{";
  const int32_t count = AList.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const auto item = AList.GetItem(i);
    if (!item) throw ECEUnassignedInterface("AsText: Items[i]");
    result += text(item) + Separator;
  }
  // An empty list has no last separator. Without the test the unsigned size would wrap below zero,
  // because the text is then just the opening brace.
  if (count > 0) result.resize(result.size() - Separator.size());
  return result + "}";
}

// The list, which must be given.
IKVPointList& listOf(const IPtr<IKVPointList>& List, const char* Where) {
  if (!List) throw ECEUnassignedInterface(Where);
  return *List;
}

// Point Index of the list, which must be given.
IPtr<IKVPoint> pointAt(IKVPointList& List, int32_t Index) {
  IPtr<IKVPoint> p = List.GetItem(Index);
  if (!p) throw ECEUnassignedInterface("IKVPoint");
  return p;
}

// The reference does not own the point, so the caller's pointer has to outlive its use.
IKVPoint& pointOf(const IPtr<IKVPoint>& Point) {
  if (!Point) throw ECEUnassignedInterface("IKVPoint");
  return *Point;
}

using TXY = TLPoint;

// Crossing of the lines 1-2 and 3-4 relative to (X1, Y1), so that far-off (georeferenced) coordinates keep
// their precision; False when the lines are parallel (direction determinant zero) or when the determinant is
// not a number (an unset end) or overflows: a NaN crossing would pass the range tests, which read NaN for a
// bound NaN as lying on it.
bool lineCrossFromPoint1(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                         double& PxLocal, double& PyLocal) {
  const double dx12 = X1 - X2, dy12 = Y1 - Y2, dx34 = X3 - X4, dy34 = Y3 - Y4;
  const double d = dx12 * dy34 - dx34 * dy12;
  if (!std::isfinite(d) || isZero(d)) return false;
  // a = x1 y2 - x2 y1 is 0 with point 1 at the origin.
  const double x3 = X3 - X1, y3 = Y3 - Y1, x4 = X4 - X1, y4 = Y4 - Y1;
  // Worked example: (0,0)-(4,4) and (0,4)-(4,0) give d = -32 and b = 0*0 - 4*4 = -16, so both
  // local coordinates are 16 * -4 / -32 = 2. The result stays relative to point 1; a caller that
  // wants absolute coordinates adds X1 and Y1.
  const double b = x3 * y4 - x4 * y3;
  PxLocal = -b * dx12 / d;
  PyLocal = -b * dy12 / d;
  return true;
}

// v * 10^Digits rounded to the nearest integer (ties to even) in extended precision, times 10^-Digits.
double roundTo(double Value, int32_t Digits) {
  long double scale = 1;
  for (int32_t i = 0; i < Digits; ++i) scale *= 10;  // exact for Digits <= 20
  const long double x = static_cast<long double>(Value) * scale;
  // NaN and infinity cannot be rounded and come back as given, so an unset coordinate stays unset.
  if (std::isnan(x) || std::isinf(x)) return Value;
  // Working from the floor treats both signs alike, as the rest is then from 0 up to 1. With 0
  // digits 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3 and goes up to 4; -2.5 has
  // floor -3 and goes up to -2.
  long double r = std::floor(x);
  const long double rest = x - r;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(r, 2.0L) != 0)) r += 1;
  // Below 2^53 the integer and the scale are exact doubles, so one division gives the nearest double.
  if (std::fabs(r) < 9007199254740992.0L) return double(r) / double(scale);
  // Larger integers may not fit a double exactly, so they are divided in extended precision and
  // narrowed once at the end.
  return double(r / scale);
}

// More than 20 digits is refused because roundTo counts on an exact power of ten. A negative count
// becomes 0, so -2 rounds to whole numbers and not to hundreds.
int32_t roundingDigits(int32_t Digits, const char* Where) {
  if (Digits > 20) throw ECEInvalidValue(std::string(Where) + ": Digits");
  return std::max(Digits, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TKVPoint

TKVPoint::TKVPoint(const IPtr<INotifier>& ANotifier, double AX, double AY)
    : TGeometricObject(ANotifier), FX(AX), FY(AY) {}

TKVPoint::TKVPoint(double AX, double AY) : TKVPoint(nullptr, AX, AY) {}

// Both coordinates start as NaN, so IsValid answers false until X and Y have been set.
IPtr<IKVPoint> TKVPoint::CreateEmpty(const IPtr<INotifier>& ANotifier) { return Make<TKVPoint>(ANotifier, NaN, NaN); }

IPtr<IKVPoint> TKVPoint::CreateEmpty() { return CreateEmpty(nullptr); }

// Turns the callback of changeDouble into the object's own before and after events. Listeners tell
// the coordinates apart by FieldID, 1 for X and 2 for Y, so these numbers must stay as they are.
void TKVPoint::ChangeValue(double& Field, double Value, int32_t FieldID) {
  detail::changeDouble(Field, Value, [&](TNotifyType type, double* p) {
    type == ntBeforeChange ? DoBeforeChange(FieldID, p) : DoAfterChange(FieldID, p);
  });
}

void TKVPoint::SetX(double Value) { ChangeValue(FX, Value, 1); }

void TKVPoint::SetY(double Value) { ChangeValue(FY, Value, 2); }

// Reads the point as a vector from the origin; Normalize divides by this value.
double TKVPoint::GetLength() { return std::hypot(FX, FY); }

bool TKVPoint::IsValid() { return !std::isnan(FX) && !std::isnan(FY); }

// These are two separate changes: when the change of Y begins, the point already holds the new X
// with the old Y.
void TKVPoint::SetData(double X, double Y) {
  SetX(X);
  SetY(Y);
}

// A nil point is equal to nothing, and both coordinates must agree within Eps on their own, not by
// distance.
bool TKVPoint::Equal(const IPtr<IKVPoint>& Point, double Eps) {
  return Point && TFloatHelper::SameValue(FX, Point->GetX(), Eps) && TFloatHelper::SameValue(FY, Point->GetY(), Eps);
}

std::string TKVPoint::AsText(int32_t Precision) {
  return FormatFS(detail::coordinatesFormat(Precision, 2), FX, FY);
}

// Takes over the notifier and the ID as well as the coordinates. The fields are written directly
// and not through ChangeValue, so the new coordinates raise no change events. A nil value changes
// nothing and answers false.
bool TKVPoint::Assign(const IPtr<IKVPoint>& Value) {
  if (!Value) return false;
  SetNotifier(Value->GetNotifier());
  SetID(Value->GetID());
  FX = Value->GetX();
  FY = Value->GetY();
  return true;
}

// The copy gets the notifier passed in and not that of this point, and the ID is not handed on.
// Use Assign to carry both over.
IPtr<IKVPoint> TKVPoint::Clone(const IPtr<INotifier>& Notifier) { return Make<TKVPoint>(Notifier, FX, FY); }

// The copy has no notifier. The qualified name calls this class's version directly, even when a
// derived class overrides it.
IPtr<IKVPoint> TKVPoint::Clone() { return TKVPoint::Clone(nullptr); }

// A point has no extent, so partial and full containment are the same and the flag is ignored.
bool TKVPoint::IsContainedIn(double X1, double Y1, double X2, double Y2, bool /*IsPartially*/) {
  return pointInRect(FX, FY, X1, Y1, X2, Y2);
}

double TKVPoint::DistanceTo(double X, double Y) { return std::hypot(FX - X, FY - Y); }

namespace detail {
std::string coordinatesFormat(int32_t Precision, int32_t Count) {
  // A negative precision reads as 0; a huge one is cut down so that a text stays small.
  const std::string p = std::to_string(std::clamp(Precision, 0, 50));
  // Count is held to 1 to 3 below, so the index stays within these names. Precision 2 and Count 2
  // give "(X=%.2f; Y=%.2f)".
  static const char* const names[] = {"X", "Y", "Z"};
  std::string result = "(";
  for (int32_t i = 0; i < std::clamp(Count, 1, 3); ++i) {
    if (i > 0) result += "; ";
    result += std::string(names[i]) + "=%." + p + "f";
  }
  return result + ")";
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------------------------
// TKVPointList

int32_t TKVPointList::IndexOfEqual(const IPtr<IKVPoint>& Point) {
  // Searches from the front and answers the lowest matching index, or -1. Nil items are skipped,
  // so a list with gaps can still be searched.
  for (int32_t i = 0; i < GetCount(); ++i)
    if (const auto p = GetItem(i); p && p->Equal(Point, 0)) return i;
  return -1;
}

IPtr<IKVPoint> TKVPointList::CreateNewEmpty() { return TKVPoint::CreateEmpty(GetNotifier()); }

IPtr<IKVPoint> TKVPointList::CreateNew(double X, double Y) { return Make<TKVPoint>(GetNotifier(), X, Y); }

// The returned point is the same object that was added, so the caller can go on to fill it in, as
// Assign does.
IPtr<IKVPoint> TKVPointList::AddNewEmpty() {
  IPtr<IKVPoint> p = CreateNewEmpty();
  Add(p);
  return p;
}

IPtr<IKVPoint> TKVPointList::AddNew(double X, double Y) {
  IPtr<IKVPoint> p = CreateNew(X, Y);
  Add(p);
  return p;
}

std::string TKVPointList::AsText(int32_t Precision) {
  return listText(*this, " | ", [&](const IPtr<IKVPoint>& p) { return p->AsText(Precision); });
}

void TKVPointList::Assign(const IPtr<IKVPointList>& Value) {
  if (!Value) return;
  // The source's items are taken first, so that assigning a list to itself keeps its points.
  const std::vector<IPtr<IKVPoint>> source = Value->ToArray();
  SetNotifier(Value->GetNotifier());
  Clear();
  // The points are copies, and each takes the notifier and ID of its source point in place of the
  // list's. A nil source item leaves an unset point in its place, which keeps the indices aligned.
  for (const auto& p : source) AddNewEmpty()->Assign(p);
}

IPtr<IKVPointList> TKVPointList::Clone(const IPtr<INotifier>& Notifier, bool IsClone) {
  IPtr<IKVPointList> result = Make<TKVPointList>(Notifier);
  // With IsClone false both lists share the point objects, so moving a point shows in both. With
  // true the points are copied without a notifier, even though the new list has one, and a nil
  // item throws.
  for (const auto& p : ToArray()) result->Add(IsClone ? pointOf(p).Clone() : p);
  return result;
}

IPtr<IKVPointList> TKVPointList::Clone(bool IsClone) { return Clone(GetNotifier(), IsClone); }

// ---------------------------------------------------------------------------------------------------------------
// TKVLine1D, TKVLine1DList

IPtr<IKVLine1D> TKVLine1D::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TKVLine1D>(ANotifier, NaN, NaN);
}

IPtr<IKVLine1D> TKVLine1D::CreateEmpty() { return CreateEmpty(nullptr); }

// The order of the ends counts: 0 to 1 does not equal 1 to 0, unlike TKVLine::Equal, which accepts
// both directions.
bool TKVLine1D::Equal(const IPtr<IKVLine1D>& Line1D) {
  return Line1D && TFloatHelper::SameValue(FX, Line1D->GetX1()) && TFloatHelper::SameValue(FY, Line1D->GetX2());
}

// The copy has no notifier.
IPtr<IKVLine1D> TKVLine1D::CloneLine1D() { return Make<TKVLine1D>(FX, FY); }

IPtr<IKVLine1D> TKVLine1DList::CreateNewEmpty() { return TKVLine1D::CreateEmpty(GetNotifier()); }

IPtr<IKVLine1D> TKVLine1DList::CreateNew(double X1, double X2) { return Make<TKVLine1D>(GetNotifier(), X1, X2); }

IPtr<IKVLine1D> TKVLine1DList::AddNew(double X1, double X2) {
  IPtr<IKVLine1D> l = CreateNew(X1, X2);
  Add(l);
  return l;
}

std::string TKVLine1DList::AsText() {
  return listText(*this, "| ", [](const IPtr<IKVLine1D>& l) { return l->AsText(2); });
}

IPtr<IKVLine1DList> TKVLine1DList::Clone() {
  IPtr<IKVLine1DList> result = Make<TKVLine1DList>(GetNotifier());
  for (const auto& l : ToArray()) {
    if (!l) throw ECEUnassignedInterface("IKVLine1D");
    result->Add(l->Clone());
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// TKVLine, TKVLineList

namespace {
// Without IsClone the line holds the caller's own point object, so a later move of that point
// moves the line too. It runs in the constructor's initialiser list, so a nil point throws before
// a line exists.
IPtr<IKVPoint> endPoint(const IPtr<IKVPoint>& APoint, bool IsClone) {
  if (!APoint) throw ECEUnassignedInterface("TKVLine.Create: APoint");
  return IsClone ? APoint->Clone() : APoint;
}
}  // namespace

// The notifier belongs to the line alone; its two end points are made without one.
TKVLine::TKVLine(const IPtr<INotifier>& ANotifier, double AX1, double AY1, double AX2, double AY2)
    : TGeometricObject(ANotifier), FPoint1(Make<TKVPoint>(AX1, AY1)), FPoint2(Make<TKVPoint>(AX2, AY2)) {}

TKVLine::TKVLine(double AX1, double AY1, double AX2, double AY2) : TKVLine(nullptr, AX1, AY1, AX2, AY2) {}

TKVLine::TKVLine(const IPtr<INotifier>& ANotifier, const IPtr<IKVPoint>& APoint1, const IPtr<IKVPoint>& APoint2,
                 bool IsClone)
    : TGeometricObject(ANotifier), FPoint1(endPoint(APoint1, IsClone)), FPoint2(endPoint(APoint2, IsClone)) {}

TKVLine::TKVLine(const IPtr<IKVPoint>& APoint1, const IPtr<IKVPoint>& APoint2, bool IsClone)
    : TKVLine(nullptr, APoint1, APoint2, IsClone) {}

TKVLine::~TKVLine() {
  FPoint1.reset();
  FPoint2.reset();
}

IPtr<IKVLine> TKVLine::CreateEmpty() { return Make<TKVLine>(NaN, NaN, NaN, NaN); }

// One NaN in either end is enough to make the line invalid, so a line from CreateEmpty fails here
// until its data is set.
bool TKVLine::IsValid() { return FPoint1->IsValid() && FPoint2->IsValid(); }

// Writes through the point objects, so other lines built on the same points with IsClone false
// change with this one.
void TKVLine::SetData(double X1, double Y1, double X2, double Y2) {
  FPoint1->SetX(X1);
  FPoint1->SetY(Y1);
  FPoint2->SetX(X2);
  FPoint2->SetY(Y2);
}

// Direction does not matter: (0,0)-(1,1) equals (1,1)-(0,0), because the ends are also compared
// crosswise.
bool TKVLine::Equal(const IPtr<IKVLine>& Line) {
  if (!Line) return false;
  const IPtr<IKVPoint> p1 = Line->GetPoint1(), p2 = Line->GetPoint2();
  return (FPoint1->Equal(p1, 0) && FPoint2->Equal(p2, 0)) || (FPoint1->Equal(p2, 0) && FPoint2->Equal(p1, 0));
}

std::string TKVLine::AsText() { return FormatFS("[%s - %s]", FPoint1->AsText(2), FPoint2->AsText(2)); }

// Compares with the two ends alone. For the line (0,0)-(2,0) the middle point (1,0) answers false.
bool TKVLine::IsContainPoint(const IPtr<IKVPoint>& Point) {
  return FPoint1->Equal(Point, 0) || FPoint2->Equal(Point, 0);
}

IPtr<IKVLine> TKVLine::CloneLine() { return Make<TKVLine>(FPoint1, FPoint2, true); }

// The copy is again a TKVLine, handed out through the rectangle interface with its own copies of
// the two points.
IPtr<IKVRectangle> TKVLine::CloneRectangle() { return Make<TKVLine>(FPoint1, FPoint2, true); }

bool TKVLine::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  const double ax = GetX1(), ay = GetY1(), bx = GetX2(), by = GetY2();
  const bool in1 = pointInRect(ax, ay, X1, Y1, X2, Y2), in2 = pointInRect(bx, by, X1, Y1, X2, Y2);
  if (!IsPartially) return in1 && in2;
  if (in1 || in2) return true;
  // With both ends outside, the line can still pass through the rectangle, so it is tested against
  // the four sides. For the rectangle (0,0)-(10,10) and the line (-5,5)-(15,5) the bottom side is
  // parallel and gives nothing, and the right side is met at (10,5).
  const TXY corners[] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  for (int i = 0; i < 4; ++i) {
    const TXY& s = corners[i];
    const TXY& e = corners[(i + 1) % 4];
    if (PointHelper()->GetCross(s.X, s.Y, e.X, e.Y, ax, ay, bx, by, false, false, 0)) return true;
  }
  return false;
}

// The answer is the distance to the segment and not to its endless line: from (13,4) to
// (0,0)-(10,0) it is 5, measured to the end (10,0), and not 4. The call of Distant serves as a
// test for a usable direction; its value is not returned.
double TKVLine::DistanceTo(double X, double Y) {
  const double x1 = GetX1(), y1 = GetY1(), x2 = GetX2(), y2 = GetY2();
  // A segment without direction (its ends equal at the resolution of the line test) has no distance.
  try {
    if (std::isnan(TEdge::Make(TPoint2D{x1, y1}, TPoint2D{x2, y2}).Distant(TPoint2D{X, Y}, true))) return NaN;
  } catch (const std::exception&) {
    // A line test that throws is answered like one without a result, so the caller sees NaN and no
    // exception.
    return NaN;
  }
  // Beyond either end the nearest point of the segment is that end, not a point of the line's extension.
  return SegmentDistance(TLPoint::Make(X, Y), TLPoint::Make(x1, y1), TLPoint::Make(x2, y2));
}

IPtr<IKVLine> TKVLineList::AddNew(double X1, double Y1, double X2, double Y2) {
  IPtr<IKVLine> l = Make<TKVLine>(GetNotifier(), X1, Y1, X2, Y2);
  Add(l);
  return l;
}

IPtr<IKVLine> TKVLineList::AddNew(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2, bool IsClone) {
  IPtr<IKVLine> l = Make<TKVLine>(GetNotifier(), Point1, Point2, IsClone);
  Add(l);
  return l;
}

std::string TKVLineList::AsText() {
  return listText(*this, "| ", [](const IPtr<IKVLine>& l) { return l->AsText(); });
}

// Copies the lines with their end points, so nothing is shared with this list. Unlike the clone of
// a point list, the new list and its lines carry no notifier.
IPtr<IKVLineList> TKVLineList::Clone() {
  IPtr<IKVLineList> result = Make<TKVLineList>();
  for (const auto& l : ToArray()) {
    if (!l) throw ECEUnassignedInterface("IKVLine");
    result->Add(l->CloneLine());
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// TKVCircle, TKVCircleList

std::string TKVCircle::AsText() { return FormatFS("(X=%.2f; Y=%.2f; R=%.2f)", FX, FY, FR); }

// Unlike the clones of points and lines, this copy keeps the notifier of its source.
IPtr<IKVCircle> TKVCircle::CloneCircle() { return Make<TKVCircle>(FNotifier, FX, FY, FR); }

IPtr<IKVCircle> TKVCircleList::CreateNew(double X, double Y, double R) {
  return Make<TKVCircle>(GetNotifier(), X, Y, R);
}

IPtr<IKVCircle> TKVCircleList::AddNew(double X, double Y, double R) {
  IPtr<IKVCircle> c = CreateNew(X, Y, R);
  Add(c);
  return c;
}

std::string TKVCircleList::AsText() {
  return listText(*this, " | ", [](const IPtr<IKVCircle>& c) { return c->AsText(); });
}

// The given notifier goes to the new list. Copied circles keep the notifier of their source
// circle, and with IsClone false the circle objects themselves are shared.
IPtr<IKVCircleList> TKVCircleList::Clone(const IPtr<INotifier>& Notifier, bool IsClone) {
  IPtr<IKVCircleList> result = Make<TKVCircleList>(Notifier);
  for (const auto& c : ToArray()) {
    if (!c) throw ECEUnassignedInterface("IKVCircle");
    result->Add(IsClone ? c->CloneCircle() : c);
  }
  return result;
}

IPtr<IKVCircleList> TKVCircleList::Clone(bool IsClone) { return Clone(GetNotifier(), IsClone); }

// ---------------------------------------------------------------------------------------------------------------
// TKVText, TKVTextList

void TKVText::SetTextHeight(double Value) {
  // Listeners know the text height as field 1 and the text as field 2.
  detail::changeDouble(FTextHeight, Value, [&](TNotifyType type, double* p) {
    type == ntBeforeChange ? DoBeforeChange(1, p) : DoAfterChange(1, p);
  });
}

void TKVText::SetText(const std::string& Value) {
  if (Value == FText) return;
  // The handlers get the address of this working copy. What the before handler writes into it is
  // what gets stored, so v and not Value must be assigned. Setting an equal text raises no events,
  // because the method has returned by then.
  std::string v = Value;
  DoBeforeChange(2, &v);
  FText = v;
  DoAfterChange(2, &v);
}

IPtr<IKVText> TKVText::Clone() {
  return Make<TKVText>(FNotifier, GetX1(), GetY1(), GetX2(), GetY2(), FTextHeight, FText);
}

IPtr<IKVText> TKVTextList::CreateNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                                     const std::string& Text) {
  return Make<TKVText>(GetNotifier(), X1, Y1, X2, Y2, TextHeight, Text);
}

IPtr<IKVText> TKVTextList::AddNew(double X1, double Y1, double X2, double Y2, double TextHeight,
                                  const std::string& Text) {
  IPtr<IKVText> t = CreateNew(X1, Y1, X2, Y2, TextHeight, Text);
  Add(t);
  return t;
}

// As with circles, the notifier passed in is for the list, while copied texts keep the one they
// had.
IPtr<IKVTextList> TKVTextList::Clone(const IPtr<INotifier>& Notifier, bool IsClone) {
  IPtr<IKVTextList> result = Make<TKVTextList>(Notifier);
  for (const auto& t : ToArray()) {
    if (!t) throw ECEUnassignedInterface("IKVText");
    result->Add(IsClone ? t->Clone() : t);
  }
  return result;
}

IPtr<IKVTextList> TKVTextList::Clone(bool IsClone) { return Clone(GetNotifier(), IsClone); }

// ---------------------------------------------------------------------------------------------------------------
// TKVPointHelper

bool TKVPointHelper::GetBound(const IPtr<IKVPointList>& List, double& XMin, double& YMin, double& XMax,
                              double& YMax) {
  // On an empty or nil list the four outputs are left untouched, so check the result before using
  // them.
  if (!List || List->GetCount() == 0) return false;
  const std::vector<TXY> xy = coordinatesOf(List);
  // Starting from the first point and not from zero keeps the bounds tight away from the origin: x
  // values 5 and 8 give 5 to 8 and not 0 to 8.
  XMin = XMax = xy[0].X;
  YMin = YMax = xy[0].Y;
  for (const TXY& p : xy) {
    if (p.X < XMin) XMin = p.X;
    if (p.X > XMax) XMax = p.X;
    if (p.Y < YMin) YMin = p.Y;
    if (p.Y > YMax) YMax = p.Y;
  }
  return true;
}

IPtr<IKVPointList> TKVPointHelper::ReverseList(const IPtr<IKVPointList>& List) {
  IKVPointList& source = listOf(List, "TKVPointHelper.ReverseList: List");
  IPtr<IKVPointList> result = Make<TKVPointList>(source.GetNotifier());
  // The new list holds the same point objects in reverse order; the source list keeps its own
  // order.
  for (int32_t i = source.GetCount() - 1; i >= 0; --i) result->Add(source.GetItem(i));
  return result;
}

// Answers nil for parallel lines, which includes segments that overlap on one line. IsInfinite
// false asks for a crossing within both segments, and IsIncludeBounds true refuses one that
// coincides with an end of either.
IPtr<IKVPoint> TKVPointHelper::GetCross(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                        double Y4, bool IsIncludeBounds, bool IsInfinite, double Eps) {
  double px = 0, py = 0;
  if (!lineCrossFromPoint1(X1, Y1, X2, Y2, X3, Y3, X4, Y4, px, py)) return {};
  // The range and end tests below compare with absolute coordinates, so the shift back has to come
  // first.
  px += X1;
  py += Y1;
  if (!IsInfinite) {
    const auto in = [&](double v, double b1, double b2) { return TFloatHelper::SmartInRange(v, b1, b2, true, Eps); };
    // Both axes are needed, since a horizontal or vertical segment has almost no range on one of
    // them. (0,0)-(2,0) and the vertical at x = 5 cross at (5,0), which fails the X range 0 to 2.
    if (!in(px, X1, X2) || !in(px, X3, X4) || !in(py, Y1, Y2) || !in(py, Y3, Y4)) return {};
  }
  if (IsIncludeBounds) {
    const auto at = [&](double x, double y) {
      return TFloatHelper::SameValue(px, x, Eps) && TFloatHelper::SameValue(py, y, Eps);
    };
    // X and Y must match the same end; agreeing with one end in X and another in Y does not count.
    if (at(X1, Y1) || at(X2, Y2) || at(X3, Y3) || at(X4, Y4)) return {};
  }
  return Make<TKVPoint>(px, py);
}

IPtr<IKVPoint> TKVPointHelper::GetCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                                        const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2,
                                        bool IsIncludeBounds, bool IsInfinite, double Eps) {
  IKVPoint &a = pointOf(Line1Point1), &b = pointOf(Line1Point2), &c = pointOf(Line2Point1), &d = pointOf(Line2Point2);
  return GetCross(a.GetX(), a.GetY(), b.GetX(), b.GetY(), c.GetX(), c.GetY(), d.GetX(), d.GetY(), IsIncludeBounds,
                  IsInfinite, Eps);
}

// T1 and T2 are the positions of the crossing along each line, 0 at its first point and 1 at its
// second. They are not limited to that range, so a crossing on an extension lies below 0 or above
// 1. Parallel lines answer false and leave both untouched.
bool TKVPointHelper::GetParameterizedCross(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                           double X4, double Y4, double& T1, double& T2) {
  double px = 0, py = 0;  // relative to (X1, Y1)
  if (!lineCrossFromPoint1(X1, Y1, X2, Y2, X3, Y3, X4, Y4, px, py)) return false;
  // The X difference would be a division by almost zero on a vertical line, so Y is used there.
  // For (0,0)-(0,10) and (-1,4)-(3,4) the crossing is (0,4): T1 = 4/10 = 0.4 and T2 = (0+1)/(3+1)
  // = 0.25.
  T1 = TFloatHelper::SameValue(X1, X2) ? py / (Y2 - Y1) : px / (X2 - X1);
  T2 = TFloatHelper::SameValue(X3, X4) ? (py - (Y3 - Y1)) / (Y4 - Y3) : (px - (X3 - X1)) / (X4 - X3);
  return true;
}

bool TKVPointHelper::GetParameterizedCross(const IPtr<IKVPoint>& Line1Point1, const IPtr<IKVPoint>& Line1Point2,
                                           const IPtr<IKVPoint>& Line2Point1, const IPtr<IKVPoint>& Line2Point2,
                                           double& T1, double& T2) {
  IKVPoint &a = pointOf(Line1Point1), &b = pointOf(Line1Point2), &c = pointOf(Line2Point1), &d = pointOf(Line2Point2);
  return GetParameterizedCross(a.GetX(), a.GetY(), b.GetX(), b.GetY(), c.GetX(), c.GetY(), d.GetX(), d.GetY(), T1,
                               T2);
}

IPtr<IKVPoint> TKVPointHelper::GetParameterizedPointOnLine(double X1, double Y1, double X2, double Y2, double T) {
  // T outside 0 to 1 gives a point on the extension. From (2,0) to (6,8), T = 0.25 gives (3,2).
  return Make<TKVPoint>(X1 + T * (X2 - X1), Y1 + T * (Y2 - Y1));
}

IPtr<IKVPoint> TKVPointHelper::GetParameterizedPointOnLine(const IPtr<IKVPoint>& Point1, const IPtr<IKVPoint>& Point2,
                                                           double T) {
  IKVPoint &a = pointOf(Point1), &b = pointOf(Point2);
  return GetParameterizedPointOnLine(a.GetX(), a.GetY(), b.GetX(), b.GetY(), T);
}

void TKVPointHelper::GetPointIndicesByLineIndex(const IPtr<IKVPointList>& Points, int32_t LineIndex,
                                                int32_t& Point1Index, int32_t& Point2Index) {
  const int32_t count = listOf(Points, "TKVPointHelper.GetPointIndicesByLineIndex: Points").GetCount();
  Point1Index = LineIndex;
  Point2Index = LineIndex == count - 1 ? 0 : LineIndex + 1;
}

IPtr<IKVPoint> TKVPointHelper::Translate(const IPtr<IKVPoint>& Source, double DX, double DY) {
  IKVPoint& p = pointOf(Source);
  return Make<TKVPoint>(p.GetNotifier(), p.GetX() + DX, p.GetY() + DY);
}

IPtr<IKVPointList> TKVPointHelper::Translate(const IPtr<IKVPointList>& Source, double DX, double DY) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.Translate: Source");
  // The moved points are new and take the notifier of the source list. The list versions of Rotate
  // and of scaling build their result without a notifier.
  IPtr<IKVPointList> result = Make<TKVPointList>(source.GetNotifier());
  for (const TXY& p : coordinatesOf(source)) result->AddNew(p.X + DX, p.Y + DY);
  return result;
}

IPtr<IKVPointList> TKVPointHelper::Translate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Distance) {
  IKVPoint& d = pointOf(Distance);
  return Translate(Source, d.GetX(), d.GetY());
}

void TKVPointHelper::TranslateSource(const IPtr<IKVPoint>& Source, double DX, double DY) {
  IKVPoint& p = pointOf(Source);
  // Goes through the setters, so listeners hear of the move. For a list the shift is applied per
  // entry, so a point object listed twice moves twice.
  p.SetX(p.GetX() + DX);
  p.SetY(p.GetY() + DY);
}

void TKVPointHelper::TranslateSource(const IPtr<IKVPointList>& Source, double DX, double DY) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.TranslateSource: Source");
  for (int32_t i = 0; i < source.GetCount(); ++i) TranslateSource(pointAt(source, i), DX, DY);
}

IPtr<IKVPoint> TKVPointHelper::Rotate(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) {
  IKVPoint& p = pointOf(Source);
  // Angle is handed to TPoint2D::Rotate as it is, so its unit and direction are those of that
  // method.
  const TPoint2D r = TPoint2D::Make(p.GetX(), p.GetY()).Rotate(CenterX, CenterY, Angle);
  return Make<TKVPoint>(p.GetNotifier(), r.X, r.Y);
}

IPtr<IKVPointList> TKVPointHelper::Rotate(const IPtr<IKVPointList>& Source, double CenterX, double CenterY,
                                          double Angle) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.Rotate: Source");
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const TXY& p : coordinatesOf(source)) {
    const TPoint2D r = TPoint2D::Make(p.X, p.Y).Rotate(CenterX, CenterY, Angle);
    result->AddNew(r.X, r.Y);
  }
  return result;
}

IPtr<IKVPointList> TKVPointHelper::Rotate(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center,
                                          double Angle) {
  IKVPoint& c = pointOf(Center);
  return Rotate(Source, c.GetX(), c.GetY(), Angle);
}

void TKVPointHelper::RotateSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double Angle) {
  IKVPoint& p = pointOf(Source);
  // Both new coordinates are worked out before either is set; writing X first would feed the
  // turned X into the calculation of Y.
  const TPoint2D r = TPoint2D::Make(p.GetX(), p.GetY()).Rotate(CenterX, CenterY, Angle);
  p.SetX(r.X);
  p.SetY(r.Y);
}

void TKVPointHelper::RotateSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double Angle) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.RotateSource: Source");
  for (int32_t i = 0; i < source.GetCount(); ++i) RotateSource(pointAt(source, i), CenterX, CenterY, Angle);
}

// The coordinates of Modifier are the factors for X and Y. With centre 10 and factor 2, x = 13
// becomes 10 + 2 * 3 = 16; factor 1 keeps the point, 0 puts it on the centre and a negative one
// mirrors it.
IPtr<IKVPoint> TKVPointHelper::ScaleXY(const IPtr<IKVPoint>& Source, const IPtr<IKVPoint>& Center,
                                       const IPtr<IKVPoint>& Modifier) {
  IKVPoint &p = pointOf(Source), &c = pointOf(Center), &m = pointOf(Modifier);
  return Make<TKVPoint>(p.GetNotifier(), c.GetX() + m.GetX() * (p.GetX() - c.GetX()),
                        c.GetY() + m.GetY() * (p.GetY() - c.GetY()));
}

IPtr<IKVPointList> TKVPointHelper::ScaleXY(const IPtr<IKVPointList>& Source, const IPtr<IKVPoint>& Center,
                                           const IPtr<IKVPoint>& Modifier) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.ScaleXY: Source");
  IKVPoint &c = pointOf(Center), &m = pointOf(Modifier);
  const double cx = c.GetX(), cy = c.GetY(), mx = m.GetX(), my = m.GetY();
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const TXY& p : coordinatesOf(source)) result->AddNew(cx + mx * (p.X - cx), cy + my * (p.Y - cy));
  return result;
}

// Points on the vertical x = X0 stay where they are, and Y is copied unchanged.
IPtr<IKVPointList> TKVPointHelper::ScaleX(const IPtr<IKVPointList>& Source, double X0, double Modifier) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.ScaleX: Source");
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const TXY& p : coordinatesOf(source)) result->AddNew(X0 + Modifier * (p.X - X0), p.Y);
  return result;
}

IPtr<IKVPointList> TKVPointHelper::ScaleY(const IPtr<IKVPointList>& Source, double Y0, double Modifier) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.ScaleY: Source");
  IPtr<IKVPointList> result = Make<TKVPointList>();
  for (const TXY& p : coordinatesOf(source)) result->AddNew(p.X, Y0 + Modifier * (p.Y - Y0));
  return result;
}

void TKVPointHelper::ScaleXYSource(const IPtr<IKVPoint>& Source, double CenterX, double CenterY, double CoefX,
                                   double CoefY) {
  IKVPoint& p = pointOf(Source);
  // X and Y do not depend on each other here, so they can be set one after the other, unlike in
  // RotateSource.
  p.SetX(CenterX + (p.GetX() - CenterX) * CoefX);
  p.SetY(CenterY + (p.GetY() - CenterY) * CoefY);
}

void TKVPointHelper::ScaleXYSource(const IPtr<IKVPointList>& Source, double CenterX, double CenterY, double CoefX,
                                   double CoefY) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.ScaleXYSource: Source");
  for (int32_t i = 0; i < source.GetCount(); ++i) ScaleXYSource(pointAt(source, i), CenterX, CenterY, CoefX, CoefY);
}

// Applies the first two rows of the matrix, with m13 and m23 as the shift. The third row is
// ignored, so there is no perspective division. With an identity in the first two columns, m13 = 5
// and m23 = -2, (1,1) moves to (6,-1).
void TKVPointHelper::Transform(const IPtr<IKVPoint>& Source, double m11, double m12, double m13, double m21,
                               double m22, double m23, double /*m31*/, double /*m32*/, double /*m33*/) {
  IKVPoint& p = pointOf(Source);
  // The old coordinates are kept because the new Y still needs the old X after SetX has run.
  const double x = p.GetX(), y = p.GetY();
  p.SetX(m11 * x + m12 * y + m13);
  p.SetY(m21 * x + m22 * y + m23);
}

void TKVPointHelper::Transform(const IPtr<IKVPointList>& Source, double m11, double m12, double m13, double m21,
                               double m22, double m23, double m31, double m32, double m33) {
  IKVPointList& source = listOf(Source, "TKVPointHelper.Transform: Source");
  for (int32_t i = 0; i < source.GetCount(); ++i)
    Transform(pointAt(source, i), m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

void TKVPointHelper::Normalize(const IPtr<IKVPoint>& Point) {
  if (!Point) return;
  // The length is taken once, before X changes, since a fresh reading after SetX would be wrong
  // for Y. (3,4) has length 5 and becomes (0.6,0.8). A vector of zero length has no direction and
  // is left as it is.
  const double length = Point->GetLength();
  if (isZero(length)) return;
  Point->SetX(Point->GetX() / length);
  Point->SetY(Point->GetY() / length);
}

bool TKVPointHelper::IsSelfCrossingPolygon(const IPtr<IKVPointList>& Points) {
  return anySelfCross(coordinatesOf(Points, "TKVPointHelper.IsSelfCrossingPolygon: Points"));
}

bool TKVPointHelper::IsPolygonsCross(const IPtr<IKVPointList>& Points1, const IPtr<IKVPointList>& Points2) {
  const std::vector<TXY> p = coordinatesOf(Points1, "TKVPointHelper.IsPolygonsCross: Points1");
  const std::vector<TXY> q = coordinatesOf(Points2, "TKVPointHelper.IsPolygonsCross: Points2");
  return anyCrossBetween(p, q);
}

// Same calculation as the overload below, with the perimeter thrown away.
bool TKVPointHelper::GetGeometricData(const IPtr<IKVPointList>& Points, double& A, double& Sx, double& Sy) {
  double perimeter = 0;
  return GetGeometricData(Points, perimeter, A, Sx, Sy);
}

// P is the perimeter with the closing side, A the area, Sx the integral of y over the area and Sy
// the integral of x. The centre of gravity is therefore (Sy / A, Sx / A) when A is not zero. On a
// nil or empty list P, Sx and Sy are zeroed and A keeps the caller's value.
bool TKVPointHelper::GetGeometricData(const IPtr<IKVPointList>& Points, double& P, double& A, double& Sx,
                                      double& Sy) {
  P = 0;
  Sx = 0;
  Sy = 0;
  if (!Points || Points->GetCount() == 0) return false;  // as GetBound fails
  const std::vector<TXY> p = coordinatesOf(Points);
  // Sums relative to the first point: with georeferenced coordinates (x ~ 5e5, y ~ 6e6) the products of
  // absolute coordinates would cancel away the area's digits.
  const double x0 = p[0].X, y0 = p[0].Y;
  double s1 = 0, s2 = 0, sx = 0, sy = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TXY& a = p[i];
    const TXY& b = p[(i + 1) % p.size()];
    P += std::hypot(b.X - a.X, b.Y - a.Y);
    const double x1 = a.X - x0, y1 = a.Y - y0, x2 = b.X - x0, y2 = b.Y - y0;
    // s1 sums x dy and s2 sums y dx around the outline. A counter-clockwise outline gives s1 the
    // area with a plus sign and s2 the same with a minus sign; a clockwise one swaps the signs.
    s1 += (x1 + x2) / 2 * (y2 - y1);
    s2 += (y1 + y2) / 2 * (x2 - x1);
    // The integrals of x y dy and of x y dx along the side, in closed form (exact for a straight side and
    // free of the division by a nearly horizontal or vertical side's rise).
    const double xy = (2 * x1 * y1 + x1 * y2 + x2 * y1 + 2 * x2 * y2) / 6;
    sx += (y2 - y1) * xy;
    sy += (x2 - x1) * xy;
  }
  // Brings both moments to the sign of a positive area, so the direction of the outline does not
  // matter. The counter-clockwise unit square from its own corner has s1 = 1, s2 = -1, sx = 0.5
  // and sy = -0.5, and sy is turned to 0.5.
  if (s1 < 0) sx = -sx;
  if (s2 < 0) sy = -sy;
  A = std::fabs(s1);
  // Moves the moments from the first point back to the real origin by adding the offset times the
  // area. For the unit square with its first point at (10,20), Sx = 0.5 + 20 = 20.5 and Sy = 0.5 +
  // 10 = 10.5.
  Sx = sx + y0 * A;
  Sy = sy + x0 * A;
  return true;
}

bool TKVPointHelper::SetPointsOfCircle(const IPtr<IKVPointList>& PointList, double X0, double Y0, double Radius,
                                       int32_t PointCount, bool IsClear) {
  // Tested before the clearing, so a refused count leaves the list as it was.
  if (!PointList || PointCount <= 0) return false;
  if (IsClear) PointList->Clear();
  for (int32_t i = 0; i < PointCount; ++i) {
    // Each angle comes from the index and not from a running sum, so rounding does not build up.
    // Four points with radius 1 lie at 0, 90, 180 and 270 degrees; the first is not repeated at
    // the end.
    const double a = i * 2 * std::numbers::pi / PointCount;
    PointList->AddNew(X0 + Radius * std::cos(a), Y0 + Radius * std::sin(a));
  }
  return true;
}

void TKVPointHelper::DeleteNeighborDuplicates(const IPtr<IKVPointList>& Points) {
  IKVPointList& list = listOf(Points, "TKVPointHelper.DeleteNeighborDuplicates: Points");
  const int32_t count = list.GetCount();
  if (count < 2) return;
  std::vector<IPtr<IKVPoint>> p;
  for (int32_t i = 0; i < count; ++i) p.push_back(pointAt(list, i));
  std::vector<int32_t> marked;
  // k is the point last kept. It starts at the end of the list because the outline is closed and
  // the first point is a neighbour of the last.
  int32_t k = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    if (p[size_t(i)]->Equal(p[size_t(k)], 0)) {
      // When all points are equal, k stays at the last index and this test keeps that one point.
      // For A, B, B, A the first A and the second B are marked, which leaves B, A.
      if (i != k) marked.push_back(i);
    } else {
      k = i;
    }
  }
  // Deleting from the back keeps the remaining marked indices valid.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) list.Delete(*it);
}

namespace {
// Indices of the items whose object occurred at a lower index.
std::vector<int32_t> repeatedObjects(IKVPointList& List) {
  std::vector<int32_t> result;
  // Compares object identity and not coordinates, so two separate points at the same place both
  // stay. The indices come out in ascending order, which both callers rely on.
  std::unordered_set<IInterface*> seen;
  for (int32_t i = 0; i < List.GetCount(); ++i)
    if (!seen.insert(Identity(List.GetItem(i))).second) result.push_back(i);
  return result;
}
}  // namespace

IPtr<IKVPointList> TKVPointHelper::DeleteDuplicates(const IPtr<IKVPointList>& Points) {
  if (!Points) return {};
  // An empty list is returned itself, not a copy. Otherwise the result is a new list with the
  // notifier and ID of the source that shares its point objects.
  if (Points->GetCount() == 0) return Points;
  const std::vector<int32_t> repeated = repeatedObjects(*Points);
  IPtr<IKVPointList> result = Make<TKVPointList>(Points->GetNotifier(), Points->GetID());
  // As the repeated indices ascend, one cursor walking along with i is enough to skip them.
  size_t next = 0;
  for (int32_t i = 0; i < Points->GetCount(); ++i) {
    if (next < repeated.size() && repeated[next] == i) {
      ++next;
      continue;
    }
    result->Add(Points->GetItem(i));
  }
  return result;
}

void TKVPointHelper::DeleteDuplicatesSource(const IPtr<IKVPointList>& Points) {
  IKVPointList& list = listOf(Points, "TKVPointHelper.DeleteDuplicatesSource: Points");
  const std::vector<int32_t> repeated = repeatedObjects(list);
  for (auto it = repeated.rbegin(); it != repeated.rend(); ++it) list.Delete(*it);
}

IPtr<IKVPointList> TKVPointHelper::RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits) {
  return RoundPolygon(Points, Digits, false);
}

void TKVPointHelper::RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits) {
  RoundPolygonSource(Points, Digits, false);
}

IPtr<IKVPointList> TKVPointHelper::RoundPolygon(const IPtr<IKVPointList>& Points, int32_t Digits,
                                                bool IsDeleteEqualNeighbors) {
  IKVPointList& source = listOf(Points, "TKVPointHelper.RoundPolygon: Points");
  const int32_t digits = roundingDigits(Digits, "TKVPointHelper.RoundPolygon");
  IPtr<IKVPointList> rounded = Make<TKVPointList>(source.GetNotifier(), source.GetID());
  for (const TXY& p : coordinatesOf(source)) rounded->AddNew(roundTo(p.X, digits), roundTo(p.Y, digits));
  IPtr<IKVPointList> result = DeleteDuplicates(rounded);
  // Rounding can make neighbours equal that were apart before: with one digit 1.02 and 1.04 both
  // become 1.0. That is why this step follows the rounding.
  if (IsDeleteEqualNeighbors) DeleteNeighborDuplicates(result);
  return result;
}

void TKVPointHelper::RoundPolygonSource(const IPtr<IKVPointList>& Points, int32_t Digits,
                                        bool IsDeleteEqualNeighbors) {
  IKVPointList& list = listOf(Points, "TKVPointHelper.RoundPolygonSource: Points");
  // Checked before the loop, so a refused digit count throws while the points are still unchanged.
  const int32_t digits = roundingDigits(Digits, "TKVPointHelper.RoundPolygonSource");
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const IPtr<IKVPoint> p = pointAt(list, i);
    p->SetX(roundTo(p->GetX(), digits));
    p->SetY(roundTo(p->GetY(), digits));
  }
  DeleteDuplicatesSource(Points);
  if (IsDeleteEqualNeighbors) DeleteNeighborDuplicates(Points);
}

bool TKVPointHelper::GetNeighborIndices(const IPtr<IKVPointList>& PointList, int32_t PointIndex,
                                        int32_t& NeighborPoint1Index, int32_t& NeighborPoint2Index) {
  const int32_t count = listOf(PointList, "TKVPointHelper.GetNeighborIndices: PointList").GetCount();
  // With fewer than three points a corner has no two different neighbours. On false the two
  // outputs are not set. With 5 points, index 0 has the neighbours 4 and 1.
  if (count < 3 || PointIndex < 0 || PointIndex >= count) return false;
  NeighborPoint1Index = PointIndex == 0 ? count - 1 : PointIndex - 1;
  NeighborPoint2Index = PointIndex == count - 1 ? 0 : PointIndex + 1;
  return true;
}

namespace {
// Normalised sum of the unit vectors from both neighbours to the point, times Sign; empty for a bad index.
IPtr<IKVPoint> angleVector(TKVPointHelper& Helper, const IPtr<IKVPointList>& PointList, int32_t PointIndex,
                           double Sign) {
  int32_t prev = 0, next = 0;
  if (!Helper.GetNeighborIndices(PointList, PointIndex, prev, next)) return {};
  IKVPoint &p = *pointAt(*PointList, PointIndex), &p1 = *pointAt(*PointList, prev), &p2 = *pointAt(*PointList, next);
  IPtr<IKVPoint> a = Make<TKVPoint>(p.GetX() - p1.GetX(), p.GetY() - p1.GetY());
  IPtr<IKVPoint> b = Make<TKVPoint>(p.GetX() - p2.GetX(), p.GetY() - p2.GetY());
  // Both sides are brought to unit length first, so that the longer one does not pull the
  // direction towards itself and the sum halves the angle.
  Helper.Normalize(a);
  Helper.Normalize(b);
  // For the corner (0,0) with neighbours (4,0) and (0,2) the unit vectors are (-1,0) and (0,-1).
  // Sign -1 turns their sum into (1,1), which points between the sides. On a straight run the two
  // vectors cancel, and Normalize leaves a zero vector.
  IPtr<IKVPoint> result = Make<TKVPoint>(Sign * (a->GetX() + b->GetX()), Sign * (a->GetY() + b->GetY()));
  Helper.Normalize(result);
  return result;
}
}  // namespace

// Points into the smaller angle between the two sides. Neither the direction of the outline nor
// the side on which the polygon lies is looked at, so at a reflex corner the vector leads out of
// the polygon.
IPtr<IKVPoint> TKVPointHelper::GetInnerAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) {
  return angleVector(*this, PointList, PointIndex, -1);
}

// The exact opposite of the inner vector, with the same answers for a bad index and a straight
// run.
IPtr<IKVPoint> TKVPointHelper::GetOuterAngleVector(const IPtr<IKVPointList>& PointList, int32_t PointIndex) {
  return angleVector(*this, PointList, PointIndex, 1);
}

// ---------------------------------------------------------------------------------------------------------------

std::vector<TLPoint> coordinatesOf(IKVPointList& List) {
  // The result is a snapshot in list order: later changes to the points do not show in it, and a
  // nil item throws.
  std::vector<TLPoint> result;
  const int32_t count = List.GetCount();
  result.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const IPtr<IKVPoint> p = pointAt(List, i);
    result.push_back(TLPoint::Make(p->GetX(), p->GetY()));
  }
  return result;
}

// A nil list counts as empty here, while the overload with Where throws and names the place.
// Choose by whether the list may be missing.
std::vector<TLPoint> coordinatesOf(const IPtr<IKVPointList>& List) {
  return List ? coordinatesOf(*List) : std::vector<TLPoint>();
}

std::vector<TLPoint> coordinatesOf(const IPtr<IKVPointList>& List, const char* Where) {
  return coordinatesOf(listOf(List, Where));
}

// The library's point service. (The polygon service is made the same way beside it.) A function-local static
// is released when the library unloads and never used after that.
const IPtr<IKVPointHelper>& PointHelper() {
  static const IPtr<IKVPointHelper> helper = Make<TKVPointHelper>();
  return helper;
}

}  // namespace common
