/*
 * Builds the loads of a model, the lists that hold them and the texts shown for them. A moved
 * coordinate climbs in steps: the point raises an event, the point load owning it raises its own
 * with a load field ID, and a linear load using that point load as a node raises another whose ID
 * tells the node. Point and linear loads therefore join the notifier's subscribers when built and
 * leave in their destructors. Values stay in SI units until a caption divides them by 1000.
 */
#include "RuvoltCore.SourceData.Loads.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common.FormatSettings.h"
#include "Common.Geometry.Classes.Polygon.h"
#include "Common.Geometry.Classes.h"
#include "Common.Geometry.Predicates.h"

using namespace common;

namespace core {

namespace {

// Marks a value that was not given; captions show it as 0, while distances and lengths computed
// from it stay NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The library's string table entries used here.
constexpr const char* sUnitLinear = "кН/м";                         // 65338
constexpr const char* sUnitPressure = "кПа";                        // 65339
constexpr const char* sUnitForce = "кН";                            // 65340
constexpr const char* sUnitMoment = "кН·м";  // 65341; the summary of the results writes it so too
constexpr const char* sTypeAreaLoad = "Нагрузка на область";        // 65312
constexpr const char* sTypePointLoad = "Сосредоточенная нагрузка";  // 65342
constexpr const char* sTypeLinearLoad = "Нагрузка на линию";        // 65343

// Field IDs of a point's own coordinate events.
constexpr int32_t fidPointX = 1;
constexpr int32_t fidPointY = 2;

// A caption value (kN, kN·m, kN/m, kPa) counts as zero up to this magnitude.
constexpr double CaptionZero = 1e-12;

// The value shown in a caption: SI value in thousands, NaN shown as 0.
double captionValue(double Value) { return TFloatHelper::ZeroIfNan(Value) / 1000; }

// Wraps the object in a counted reference, the form in which DoEvent takes its sender.
IPtr<IInterface> selfOf(IInterface* Self) { return IPtr<IInterface>(Self); }

// Joins the ID and the value text: ID 7 with "12.5 кН" gives "7: 12.5 кН".
std::string fullCaption(int32_t ID, const std::string& ValueCaption) {
  return std::to_string(ID) + ": " + ValueCaption;
}

// The new load added to List; returned whether the list took it or not.
template <class List, class Item>
Item added(List& L, Item Load) {
  L.Add(Load);
  return Load;
}

// A new list of class TList with List's notifier that holds List's load objects, added in order.
template <class TList, class IList, class List>
IPtr<IList> sameLoads(List& L) {
  // Only the list is new. Its entries are the same load objects, so a later change to a load is
  // seen through both lists; the Clone of a single load is what makes an independent object.
  IPtr<IList> result = Make<TList>(L.GetNotifier());
  for (const auto& load : L.ToArray()) result->Add(load);
  return result;
}

}  // namespace

const TLoadCaptionFormats& LoadCaptionFormats() {
  // A local static is built once, on the first call, even when several threads ask together. The
  // entries are matched to the struct's fields by position, so their order must follow the
  // declaration of TLoadCaptionFormats.
  static const TLoadCaptionFormats formats{
      std::string("%.1f ") + sUnitForce,
      std::string("F = %.1f ") + sUnitForce,
      std::string("Mx = %.1f ") + sUnitMoment,
      std::string("My = %.1f ") + sUnitMoment,
      std::string("q1 = %.1f | q2 = %.1f ") + sUnitLinear,
      std::string("%.1f ") + sUnitLinear,
      std::string("%.1f ") + sUnitPressure,
  };
  return formats;
}

// ---------------------------------------------------------------------------------------------------------
// TPointLoad

TPointLoad::TPointLoad(const IPtr<INotifier>& ANotifier, double AX, double AY, double AForceZ, double AMomentX,
                       double AMomentY)
    : TLoadObject(ANotifier),
      FPoint(Make<TKVPoint>(ANotifier, AX, AY)),
      FZ(NaN),
      FForceZ(AForceZ),
      FMomentX(AMomentX),
      FMomentY(AMomentY) {
  // Subscribing comes last, when the point and the values are set, because Notify compares senders
  // with FPoint.
  Subscribe(this);
}

TPointLoad::TPointLoad(const IPtr<INotifier>& ANotifier) : TPointLoad(ANotifier, NaN, NaN, NaN, NaN, NaN) {}

TPointLoad::~TPointLoad() { Unsubscribe(this); }

// Turns the point's field IDs into the load's: 1 becomes 101 (fidX) and 2 becomes 102 (fidY). The
// phase of the change and Param pass through as they came, and other field IDs of the point are
// dropped.
void TPointLoad::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t ElemID, int32_t ElemIndex,
                        int32_t FieldID, void* Param) {
  // The local reference keeps the notifier alive until the event is delivered, even if a handler
  // gives the load another one.
  const IPtr<INotifier> notifier = FNotifier;
  // The subscription is to the notifier, not to the point, so events of other objects arrive here
  // too and must be filtered out by sender.
  if (!notifier || !SameObject(Sender, FPoint)) return;
  if (FieldID == fidPointX)
    notifier->DoEvent(selfOf(this), NotifyType, ElemID, ElemIndex, fidX, Param);
  else if (FieldID == fidPointY)
    notifier->DoEvent(selfOf(this), NotifyType, ElemID, ElemIndex, fidY, Param);
}

std::string TPointLoad::GetTypeName() { return sTypePointLoad; }

std::string TPointLoad::GetFullCaption() { return fullCaption(FID, GetValueCaption()); }

// Without moments the plain force format is used, so a load of zero force and zero moments still
// shows "0.0 кН". With a moment only the parts that are not zero are joined: 100000 N with My =
// 20000 N·m gives "F = 100.0 кН | My = 20.0 кН·м", and the same moment without a force gives "My =
// 20.0 кН·м".
std::string TPointLoad::GetValueCaption() {
  const TLoadCaptionFormats& formats = LoadCaptionFormats();
  const double f = captionValue(FForceZ), mx = captionValue(FMomentX), my = captionValue(FMomentY);
  auto isZero = [](double v) { return std::fabs(v) <= CaptionZero; };
  if (isZero(mx) && isZero(my)) return FormatFS(formats.Force, f);
  std::string text;
  if (!isZero(f)) text += FormatFS(formats.ForceZ, f) + " | ";
  if (!isZero(mx)) text += FormatFS(formats.MomentX, mx) + " | ";
  if (!isZero(my)) text += FormatFS(formats.MomentY, my) + " | ";
  // Each part ends with the three characters " | ", so the last separator is cut off. At least one
  // moment is not zero here, so there is a part to cut from.
  if (text.size() > 3) text.resize(text.size() - 3);
  return text;
}

// The partial flag is ignored, since a point cannot lie partly in a rectangle.
bool TPointLoad::IsContainedIn(double X1, double Y1, double X2, double Y2, bool) {
  return TFloatHelper::SmartInRange(FPoint->GetX(), X1, X2, true, 0) &&
         TFloatHelper::SmartInRange(FPoint->GetY(), Y1, Y2, true, 0);
}

double TPointLoad::DistanceTo(double X, double Y) { return std::hypot(FPoint->GetX() - X, FPoint->GetY() - Y); }

// Prints the stored SI values, unlike the captions: 100 kN appears as F=100000.0.
std::string TPointLoad::AsText() {
  return FormatFS("(Point=%s; F=%.1f; Mx=%.1f; My=%.1f)", FPoint->AsText(2), FForceZ, FMomentX, FMomentY);
}

// The coordinates are passed as numbers, so the copy makes a point of its own and moving one load
// leaves the other in place.
IPtr<IPointLoad> TPointLoad::Clone(const IPtr<INotifier>& Notifier) {
  return Make<TPointLoad>(Notifier, FPoint->GetX(), FPoint->GetY(), FForceZ, FMomentX, FMomentY);
}

// ---------------------------------------------------------------------------------------------------------
// TPointLoadList

IPtr<IPointLoad> TPointLoadList::CreateNew(double X, double Y, double ForceZ, double MomentX, double MomentY) {
  return Make<TPointLoad>(GetNotifier(), X, Y, ForceZ, MomentX, MomentY);
}

IPtr<IPointLoad> TPointLoadList::AddNew(double X, double Y, double ForceZ, double MomentX, double MomentY) {
  return added(*this, CreateNew(X, Y, ForceZ, MomentX, MomentY));
}

// A null load adds nothing and gives a null reference. Otherwise the copy is built from the values
// with this list's notifier, so the source may belong to another list.
IPtr<IPointLoad> TPointLoadList::AddCopyOf(const IPtr<IPointLoad>& PointLoad) {
  if (!PointLoad) return {};
  const IPtr<IKVPoint> point = PointLoad->GetPoint();
  return AddNew(point->GetX(), point->GetY(), PointLoad->GetForceZ(), PointLoad->GetMomentX(), PointLoad->GetMomentY());
}

IPtr<IPointLoadList> TPointLoadList::Clone() { return sameLoads<TPointLoadList, IPointLoadList>(*this); }

// ---------------------------------------------------------------------------------------------------------
// TLinearLoad

TLinearLoad::TLinearLoad(const IPtr<INotifier>& ANotifier, double AX1, double AY1, double AForceZ1, double AMomentX1,
                         double AMomentY1, double AX2, double AY2, double AForceZ2, double AMomentX2, double AMomentY2)
    : TLoadObject(ANotifier),
      FLoadNode1(Make<TPointLoad>(ANotifier, AX1, AY1, AForceZ1, AMomentX1, AMomentY1)),
      FLoadNode2(Make<TPointLoad>(ANotifier, AX2, AY2, AForceZ2, AMomentX2, AMomentY2)) {
  // The nodes have already subscribed in their own constructors; the load joins after both exist,
  // since Notify tells them apart by identity.
  Subscribe(this);
}

TLinearLoad::TLinearLoad(const IPtr<INotifier>& ANotifier)
    : TLinearLoad(ANotifier, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN) {}

TLinearLoad::~TLinearLoad() {
  // The load leaves the subscribers before its nodes are released, so that no event reaches it
  // while they are going away.
  Unsubscribe(this);
  FLoadNode1.reset();
  FLoadNode2.reset();
}

// Shifts a node's field ID into the block of that node. ForceZ is 103 in a point load: from node 1
// it stays 103, from node 2 it becomes 103 - 101 + 106 = 108.
int32_t TLinearLoad::NodeFieldID(const IPtr<IInterface>& Sender, int32_t FieldID) {
  // The range check also drops the nodes' own caption events (4); Notify raises the load's caption
  // event itself.
  if (FieldID < TPointLoad::fidX || FieldID > TPointLoad::fidMomentY) return fidNone;
  if (SameObject(Sender, FLoadNode1)) return FieldID - TPointLoad::fidX + fidNode1;
  if (SameObject(Sender, FLoadNode2)) return FieldID - TPointLoad::fidX + fidNode2;
  return fidNone;
}

// Reports a node's change with the linear load as sender and its FID as element ID, so listeners
// need not know the nodes. A sender that is neither node ends at fidNone, which raises nothing.
void TLinearLoad::Notify(const IPtr<IInterface>& Sender, TNotifyType NotifyType, int32_t, int32_t ElemIndex,
                         int32_t FieldID, void* Param) {
  const IPtr<INotifier> notifier = FNotifier;
  if (!notifier) return;
  const int32_t id = NodeFieldID(Sender, FieldID);
  if (id == fidNone) return;
  const IPtr<IInterface> self = selfOf(this);
  notifier->DoEvent(self, NotifyType, FID, ElemIndex, id, Param);
  // Offset 2 in each block is ForceZ, that is 103 and 108. Only the forces show in a linear load's
  // caption, so moments and coordinates raise no caption event.
  const bool isForce = id == fidNode1 + 2 || id == fidNode2 + 2;
  if (isForce && (NotifyType == ntBeforeChange || NotifyType == ntAfterChange))
    notifier->DoEvent(self, NotifyType, FID, ElemIndex, fidCaptions, Param);
}

std::string TLinearLoad::GetTypeName() { return sTypeLinearLoad; }

std::string TLinearLoad::GetFullCaption() { return fullCaption(FID, GetValueCaption()); }

// Equal ends shorten the text: 10000 N/m at both gives "10.0 кН/м", while 10000 and 20000 give "q1
// = 10.0 | q2 = 20.0 кН/м". NaN is turned into 0 before the comparison, so a missing value and a
// zero count as uniform.
std::string TLinearLoad::GetValueCaption() {
  const TLoadCaptionFormats& formats = LoadCaptionFormats();
  const double q1 = captionValue(FLoadNode1->GetForceZ()), q2 = captionValue(FLoadNode2->GetForceZ());
  if (TFloatHelper::SameValue(q1, q2)) return FormatFS(formats.UniformLinear, q1);
  return FormatFS(formats.Linear, q1, q2);
}

// Tests the segment between the nodes against one side of the rectangle, given by its two ends.
bool TLinearLoad::IsSideCrossed(double X1, double Y1, double X2, double Y2) {
  const IPtr<IKVPoint> p1 = FLoadNode1->GetPoint(), p2 = FLoadNode2->GetPoint();
  return bool(PointHelper()->GetCross(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), X1, Y1, X2, Y2, false, false, 0));
}

bool TLinearLoad::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  if (!IsPartially)
    return FLoadNode1->IsContainedIn(X1, Y1, X2, Y2, false) && FLoadNode2->IsContainedIn(X1, Y1, X2, Y2, false);
  // The four side tests go round the rectangle and catch a load that passes through with both
  // nodes outside: for the rectangle from (0, 0) to (10, 10), nodes at (-5, 5) and (15, 5) cross
  // the left and right sides. The node tests are still needed for a load lying wholly inside,
  // which crosses no side.
  return FLoadNode1->IsContainedIn(X1, Y1, X2, Y2, false) || FLoadNode2->IsContainedIn(X1, Y1, X2, Y2, false) ||
         IsSideCrossed(X1, Y1, X2, Y1) || IsSideCrossed(X2, Y1, X2, Y2) || IsSideCrossed(X2, Y2, X1, Y2) ||
         IsSideCrossed(X1, Y2, X1, Y1);
}

double TLinearLoad::DistanceTo(double X, double Y) {
  // A load without length or with a NaN end has no distance; else measured in the frame of (X, Y), so that site
  // coordinates lose no digits.
  const IPtr<IKVPoint> p1 = FLoadNode1->GetPoint(), p2 = FLoadNode2->GetPoint();
  const double dx = p2->GetX() - p1->GetX(), dy = p2->GetY() - p1->GetY();
  const double length2 = dx * dx + dy * dy;
  // Written as a negated comparison so that NaN fails it as well as zero; the second test stops
  // infinite coordinates and squares that overflow.
  if (!(length2 > 0) || !std::isfinite(length2)) return NaN;
  return SegmentDistance(TLPoint::Make(X, Y), TLPoint::Make(p1->GetX(), p1->GetY()),
                         TLPoint::Make(p2->GetX(), p2->GetY()));
}

// Nodes 3 m apart in X and 4 m in Y give 5; coincident nodes give 0 and a missing coordinate gives
// NaN.
double TLinearLoad::GetLength() {
  const IPtr<IKVPoint> p1 = FLoadNode1->GetPoint(), p2 = FLoadNode2->GetPoint();
  return std::hypot(p2->GetX() - p1->GetX(), p2->GetY() - p1->GetY());
}

std::string TLinearLoad::AsText() {
  return FormatFS("(Node1=%s; Node2=%s)", FLoadNode1->AsText(), FLoadNode2->AsText());
}

// Passes on the values of both nodes, so the copy has nodes and points of its own and shares
// nothing with this load that can be edited.
IPtr<ILinearLoad> TLinearLoad::Clone(const IPtr<INotifier>& Notifier) {
  const IPtr<IKVPoint> p1 = FLoadNode1->GetPoint(), p2 = FLoadNode2->GetPoint();
  return Make<TLinearLoad>(Notifier, p1->GetX(), p1->GetY(), FLoadNode1->GetForceZ(), FLoadNode1->GetMomentX(),
                           FLoadNode1->GetMomentY(), p2->GetX(), p2->GetY(), FLoadNode2->GetForceZ(),
                           FLoadNode2->GetMomentX(), FLoadNode2->GetMomentY());
}

// ---------------------------------------------------------------------------------------------------------
// TLinearLoadList

IPtr<ILinearLoad> TLinearLoadList::CreateNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1,
                                             double X2, double Y2, double ForceZ2, double MomentX2, double MomentY2) {
  return Make<TLinearLoad>(GetNotifier(), X1, Y1, ForceZ1, MomentX1, MomentY1, X2, Y2, ForceZ2, MomentX2, MomentY2);
}

IPtr<ILinearLoad> TLinearLoadList::AddNew(double X1, double Y1, double ForceZ1, double MomentX1, double MomentY1,
                                          double X2, double Y2, double ForceZ2, double MomentX2, double MomentY2) {
  return added(*this, CreateNew(X1, Y1, ForceZ1, MomentX1, MomentY1, X2, Y2, ForceZ2, MomentX2, MomentY2));
}

IPtr<ILinearLoadList> TLinearLoadList::Clone() { return sameLoads<TLinearLoadList, ILinearLoadList>(*this); }

// ---------------------------------------------------------------------------------------------------------
// TAreaLoad

TAreaLoad::TAreaLoad(const IPtr<INotifier>& ANotifier, const IPtr<IKVPolygon>& Source, double AZ, double AValue)
    : TLoadObject(ANotifier), FZ(AZ), FValue(AValue) {
  // Even without a source the load gets a polygon object, so the methods that forward to FPolygon
  // need no null check.
  if (!Source) {
    FPolygon = Make<TKVPolygon>(ANotifier);
    return;
  }
  // Copies made without a notifier raise no events; then the outline and its vertices take the load's
  // notifier, so that moving a vertex is reported like any other change of the model.
  FPolygon = Source->Clone(true);
  FPolygon->SetNotifier(ANotifier);
  FPolygon->GetPoints()->SetNotifier(ANotifier);
}

IPtr<IAreaLoad> TAreaLoad::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TAreaLoad>(ANotifier, nullptr, NaN, NaN);
}

std::string TAreaLoad::GetTypeName() { return sTypeAreaLoad; }

std::string TAreaLoad::GetFullCaption() { return fullCaption(FID, GetValueCaption()); }

// 25000 Pa gives "25.0 кПа", and a load without a value gives "0.0 кПа".
std::string TAreaLoad::GetValueCaption() { return FormatFS(LoadCaptionFormats().Pressure, captionValue(FValue)); }

bool TAreaLoad::IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) {
  return FPolygon->IsContainedIn(X1, Y1, X2, Y2, IsPartially);
}

double TAreaLoad::DistanceTo(double X, double Y) { return FPolygon->DistanceTo(X, Y); }

// The constructor clones the outline it is given, so the copy's vertices can be moved without
// touching this load.
IPtr<IAreaLoad> TAreaLoad::Clone() { return Make<TAreaLoad>(FNotifier, FPolygon, FZ, FValue); }

// ---------------------------------------------------------------------------------------------------------
// TAreaLoadList

IPtr<IAreaLoad> TAreaLoadList::CreateNewEmpty() { return TAreaLoad::CreateEmpty(GetNotifier()); }

IPtr<IAreaLoad> TAreaLoadList::CreateNew(const IPtr<IKVPolygon>& Source, double Z, double Value) {
  return Make<TAreaLoad>(GetNotifier(), Source, Z, Value);
}

IPtr<IAreaLoad> TAreaLoadList::AddNew(const IPtr<IKVPolygon>& Source, double Z, double Value) {
  return added(*this, CreateNew(Source, Z, Value));
}

IPtr<IAreaLoadList> TAreaLoadList::Clone() { return sameLoads<TAreaLoadList, IAreaLoadList>(*this); }

// ---------------------------------------------------------------------------------------------------------
// TPlateLoad

TPlateLoad::TPlateLoad(const IPtr<INotifier>& ANotifier, const IPtr<IPlate>& APlate, double APressure)
    : TLoadObject(ANotifier), FPlate(APlate), FPressure(APressure) {}

IPtr<IPlateLoad> TPlateLoad::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TPlateLoad>(ANotifier, nullptr, NaN);
}

// Setting the plate already held raises no events. Both events carry the new plate as a raw
// pointer, null when the plate is being removed; it lends no ownership, so a handler that keeps
// the plate must take its own reference.
void TPlateLoad::SetPlate(const IPtr<IPlate>& Value) {
  if (SameObject(Value, FPlate)) return;
  void* param = static_cast<void*>(Value.get());
  DoBeforeChange(fidPlate, param);
  FPlate = Value;
  DoAfterChange(fidPlate, param);
}

// The copy refers to the same plate object; only the pressure becomes independent.
IPtr<IPlateLoad> TPlateLoad::Clone() { return Make<TPlateLoad>(FNotifier, FPlate, FPressure); }

// ---------------------------------------------------------------------------------------------------------
// TPlateLoadList

int32_t TPlateLoadList::IndexByPlate(const IPtr<IPlate>& Plate) {
  // Compares plates by identity, not by their values, and skips empty entries. With several loads
  // on one plate the first in list order wins; -1 means that none was found.
  for (int32_t i = 0; i < GetCount(); ++i)
    if (const IPtr<IPlateLoad> load = GetItem(i); load && SameObject(load->GetPlate(), Plate)) return i;
  return -1;
}

// Gives a null reference when no load has this plate, so callers must test the result before using
// it.
IPtr<IPlateLoad> TPlateLoadList::ItemByPlate(const IPtr<IPlate>& Plate) {
  const int32_t index = IndexByPlate(Plate);
  return index < 0 ? IPtr<IPlateLoad>{} : GetItem(index);
}

IPtr<IPlateLoad> TPlateLoadList::CreateNewEmpty() { return TPlateLoad::CreateEmpty(GetNotifier()); }

IPtr<IPlateLoad> TPlateLoadList::CreateNew(const IPtr<IPlate>& Plate, double Pressure) {
  return Make<TPlateLoad>(GetNotifier(), Plate, Pressure);
}

IPtr<IPlateLoad> TPlateLoadList::AddNew(const IPtr<IPlate>& Plate, double Pressure) {
  return added(*this, CreateNew(Plate, Pressure));
}

IPtr<IPlateLoadList> TPlateLoadList::Clone() { return sameLoads<TPlateLoadList, IPlateLoadList>(*this); }

}  // namespace core
