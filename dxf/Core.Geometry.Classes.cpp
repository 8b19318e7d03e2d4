/*
 * Builds the drawing's entities and blocks, moves points through chains of block insertions and
 * turns a flat geometry into indexed points and segments. Each entity keeps its layer, extrusion
 * and visibility flag in a tag that several entities may share, so the setters here replace the
 * tag and leave the shared one as it was. Copying goes through the clone methods, and TCloneTags
 * then puts the clones of entities with one tag on one tag again. TExtGeometry takes points, lines
 * and polylines apart into one point list and segments that refer to it by position, while circles
 * and texts are cloned and solids become filled outlines. DeleteDuplicates runs on that finished
 * result, merging points first and then re-indexing and thinning the segments.
 */
#include "Core.Geometry.Classes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Core.Classes.Lists.h"
#include "Core.ColorTable.h"
#include "Core.Geometry.NearPoints.h"
#include "Unit_CommonExceptions.h"

namespace dxf {

using common::Make;

namespace {

// Stands for a missing coordinate. It compares unequal even to itself, so the code tests for it
// with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bound is absolute: 1e-12 counts as zero and 1e-11 does not. NaN fails the comparison and so
// is not near zero, which is why GetTextHeight tests for it separately.
bool isNearZero(double Value) { return std::fabs(Value) <= 1e-12; }

// A missing vector gives three NaNs rather than zeros, so an absent corner cannot be mistaken for
// the origin.
void coordinatesOf(const IPtr<IDXFVector>& Vector, double& X, double& Y, double& Z) {
  X = Vector ? Vector->GetX() : kNaN;
  Y = Vector ? Vector->GetY() : kNaN;
  Z = Vector ? Vector->GetZ() : kNaN;
}

// The items of a list that may be unassigned.
template <class I>
auto itemsOf(const IPtr<I>& List) {
  // The empty value has the type ToArray returns, so callers can loop over the result without
  // testing the list first. Items inside the list may still be null, and the loops test those
  // themselves.
  return List ? List->ToArray() : decltype(List->ToArray()){};
}

}  // namespace

// --- vector and entities ---

IPtr<IDXFVector> TDXFVector::Clone() { return Make<TDXFVector>(FX, FY, FZ); }

// The layer object stays shared, but the extrusion is copied, so changing the vector of the new
// tag does not reach the original. A tag without an extrusion gives a copy without one.
IPtr<TEntityTag> TEntityTag::WithExtrusionCopy() const {
  return Make<TEntityTag>(LayerName, Layer, Extrusion ? Extrusion->Clone() : nullptr, IsEntityVisible);
}

// Makes a new tag for this one entity. To put many entities on one tag, use the constructor that
// takes the tag.
TDXFObjectOfLayer::TDXFObjectOfLayer(const std::string& LayerName, const IPtr<IDXFLayer>& Layer,
                                     const IPtr<IDXFVector>& Extrusion, bool IsVisible)
    : FTag(Make<TEntityTag>(LayerName, Layer, Extrusion, IsVisible)) {}

// The extrusion defaults to (0, 0, 1), the direction GetIsVisible accepts as lying in the plan.
TDXFObjectOfLayer::TDXFObjectOfLayer(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, bool IsVisible)
    : TDXFObjectOfLayer(LayerName, Layer, Make<TDXFVector>(0, 0, 1), IsVisible) {}

// A null tag is replaced by a blank one: empty layer name, no layer, no extrusion, visible. The
// methods below read FTag without testing it, so it must not be null.
TDXFObjectOfLayer::TDXFObjectOfLayer(const IPtr<TEntityTag>& Tag)
    : FTag(Tag ? Tag : Make<TEntityTag>("", nullptr, nullptr, true)) {}

// Builds a new tag with one value changed, as the other setters do. Writing into the existing tag
// would rename the layer of every entity that shares it.
void TDXFObjectOfLayer::SetLayerName(const std::string& Value) {
  FTag = Make<TEntityTag>(Value, FTag->Layer, FTag->Extrusion, FTag->IsEntityVisible);
}

// Links the layer object without touching the layer name; the two are separate values and nothing
// here checks that they match.
void TDXFObjectOfLayer::SetLayer(const IPtr<IDXFLayer>& Value) {
  FTag = Make<TEntityTag>(FTag->LayerName, Value, FTag->Extrusion, FTag->IsEntityVisible);
}

// The entity leaves its shared tag here, so the other entities on that tag keep their extrusion
// and their visibility.
void TDXFObjectOfLayer::SetExtrusion(const IPtr<IDXFVector>& Value) {
  FTag = Make<TEntityTag>(FTag->LayerName, FTag->Layer, Value, FTag->IsEntityVisible);
}

// Sets the entity's own flag. GetIsVisible can still answer false after a true here, because the
// layer and the extrusion are tested as well.
void TDXFObjectOfLayer::SetIsEntityVisible(bool Value) {
  FTag = Make<TEntityTag>(FTag->LayerName, FTag->Layer, FTag->Extrusion, Value);
}

// Three conditions must hold: the entity's own flag, a visible layer if one is linked, and an
// extrusion along +Z if there is one. An entity with neither layer nor extrusion therefore depends
// on its flag alone.
bool TDXFObjectOfLayer::GetIsVisible() {
  if (!FTag->IsEntityVisible) return false;
  if (FTag->Layer && !FTag->Layer->GetIsVisible()) return false;
  // An entity whose extrusion direction is not +Z lies outside the plan.
  const IPtr<IDXFVector>& e = FTag->Extrusion;
  return !e || (IsAgree(e->GetX(), 0, 0) && IsAgree(e->GetY(), 0, 0) && IsAgree(e->GetZ(), 1, 0));
}

// Takes over the layer name, layer, extrusion and flag, not coordinates or other data of the
// entity. A null source changes nothing.
void TDXFObjectOfLayer::Assign(const IPtr<IDXFObjectOfLayer>& Source) {
  if (Source) FTag = TagOf(*Source);
}

// Entities built on TDXFObjectOfLayer hand out the tag they hold, so callers can share it and
// compare it by address. Another implementation of the interface gets a fresh tag on each call, so
// two calls for it give two different addresses.
IPtr<TEntityTag> TagOf(IDXFObjectOfLayer& Entity) {
  if (auto* own = dynamic_cast<TDXFObjectOfLayer*>(&Entity)) return own->Tag();
  return Make<TEntityTag>(Entity.GetLayerName(), Entity.GetLayer(), Entity.GetExtrusion(), Entity.GetIsEntityVisible());
}

// Call this right after cloning, while the clone still has the tag it was made with. The first
// clone for an original tag supplies the tag that later clones of that original tag receive: a
// thousand lines on one tag end up with one tag for their thousand clones.
void TCloneTags::Apply(IDXFObjectOfLayer& Original, IDXFObjectOfLayer& Clone) {
  auto* clone = dynamic_cast<TDXFObjectOfLayer*>(&Clone);
  if (!clone) return;
  const IPtr<TEntityTag> original = TagOf(Original);
  auto [it, isNew] = FCopies.try_emplace(original.get());
  if (isNew) {
    it->second = clone->Tag();  // the clone's own tag already holds a copy of the extrusion
    // Holding the original tag keeps its address in use. The map is keyed by that address, and if
    // the tag were freed, a later tag could be created at the same place and be taken for the old
    // one.
    FOriginals.emplace(original.get(), original);
  }
  clone->SetTag(it->second);
}

TDXFPoint::TDXFPoint(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                     bool IsVisible, double X, double Y, double Z)
    : TDXFObjectOfLayer(LayerName, Layer, Extrusion, IsVisible), FX(X), FY(Y), FZ(Z) {}

// Leaves the layer unlinked. Until SetLayer supplies one, visibility rests on the flag and the
// extrusion.
TDXFPoint::TDXFPoint(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X,
                     double Y, double Z)
    : TDXFPoint(LayerName, nullptr, Extrusion, IsVisible, X, Y, Z) {}

TDXFPoint::TDXFPoint(const IPtr<TEntityTag>& Tag, double X, double Y, double Z)
    : TDXFObjectOfLayer(Tag), FX(X), FY(Y), FZ(Z) {}

IPtr<IDXFPoint> TDXFPoint::Clone() {
  return Make<TDXFPoint>(CloneTag(), FX, FY, FZ);
}

// A missing point is near nothing. The null test comes first, so the coordinates are not read
// through a null pointer.
bool TDXFPoint::IsNear(const IPtr<IDXFPoint>& Point, double Distance) {
  return Point && IsNear(Point->GetX(), Point->GetY(), Point->GetZ(), Distance);
}

bool TDXFPoint::IsNear(double X, double Y, double Z, double Distance) {
  return IsNearPoint({FX, FY, FZ}, {X, Y, Z}, Distance);
}

TDXFLine::TDXFLine(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                   bool IsVisible, double X1, double Y1, double Z1, double X2, double Y2, double Z2)
    : TDXFObjectOfLayer(LayerName, Layer, Extrusion, IsVisible), FX1(X1), FY1(Y1), FZ1(Z1), FX2(X2), FY2(Y2),
      FZ2(Z2) {}

TDXFLine::TDXFLine(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X1,
                   double Y1, double Z1, double X2, double Y2, double Z2)
    : TDXFLine(LayerName, nullptr, Extrusion, IsVisible, X1, Y1, Z1, X2, Y2, Z2) {}

TDXFLine::TDXFLine(const IPtr<TEntityTag>& Tag, double X1, double Y1, double Z1, double X2, double Y2, double Z2)
    : TDXFObjectOfLayer(Tag), FX1(X1), FY1(Y1), FZ1(Z1), FX2(X2), FY2(Y2), FZ2(Z2) {}

IPtr<IDXFLine> TDXFLine::Clone() {
  return Make<TDXFLine>(CloneTag(), FX1, FY1, FZ1, FX2, FY2, FZ2);
}

TDXFPolyline::TDXFPolyline(const std::string& LayerName, const IPtr<IDXFLayer>& Layer,
                           const IPtr<IDXFVector>& Extrusion, bool IsVisible, const IPtr<IDXFVectorList>& PointList)
    : TDXFObjectOfLayer(LayerName, Layer, Extrusion, IsVisible), FPointList(PointList) {}

TDXFPolyline::TDXFPolyline(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible,
                           const IPtr<IDXFVectorList>& PointList)
    : TDXFPolyline(LayerName, nullptr, Extrusion, IsVisible, PointList) {}

TDXFPolyline::TDXFPolyline(const IPtr<TEntityTag>& Tag, const IPtr<IDXFVectorList>& PointList)
    : TDXFObjectOfLayer(Tag), FPointList(PointList) {}

// The vertex list is cloned too, so adding or removing vertices in the copy leaves this polyline
// alone. A missing list stays missing.
IPtr<IDXFPolyline> TDXFPolyline::Clone() {
  return Make<TDXFPolyline>(CloneTag(), FPointList ? FPointList->Clone() : nullptr);
}

TDXFCircle::TDXFCircle(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                       bool IsVisible, double X, double Y, double Z, double R)
    : TDXFPoint(LayerName, Layer, Extrusion, IsVisible, X, Y, Z), FR(R) {}

TDXFCircle::TDXFCircle(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible, double X,
                       double Y, double Z, double R)
    : TDXFCircle(LayerName, nullptr, Extrusion, IsVisible, X, Y, Z, R) {}

TDXFCircle::TDXFCircle(const IPtr<TEntityTag>& Tag, double X, double Y, double Z, double R)
    : TDXFPoint(Tag, X, Y, Z), FR(R) {}

// TDXFPoint::Clone builds a plain point from three coordinates, so copying a circle with its
// radius needs this method.
IPtr<IDXFCircle> TDXFCircle::CloneCircle() {
  return Make<TDXFCircle>(CloneTag(), FX, FY, FZ, FR);
}

TDXFText::TDXFText(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                   bool IsVisible, const std::string& StyleName, const IPtr<IDXFStyle>& Style, double X1, double Y1,
                   double Z1, double X2, double Y2, double Z2, double TextHeight, const std::string& Text)
    : TDXFLine(LayerName, Layer, Extrusion, IsVisible, X1, Y1, Z1, X2, Y2, Z2), FStyleName(StyleName), FStyle(Style),
      FEntityTextHeight(TextHeight), FText(Text) {}

TDXFText::TDXFText(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible,
                   const std::string& StyleName, double X1, double Y1, double Z1, double X2, double Y2, double Z2,
                   double TextHeight, const std::string& Text)
    : TDXFText(LayerName, nullptr, Extrusion, IsVisible, StyleName, nullptr, X1, Y1, Z1, X2, Y2, Z2, TextHeight,
               Text) {}

TDXFText::TDXFText(const IPtr<TEntityTag>& Tag, const std::string& StyleName, const IPtr<IDXFStyle>& Style, double X1,
                   double Y1, double Z1, double X2, double Y2, double Z2, double TextHeight, const std::string& Text)
    : TDXFLine(Tag, X1, Y1, Z1, X2, Y2, Z2), FStyleName(StyleName), FStyle(Style), FEntityTextHeight(TextHeight),
      FText(Text) {}

// An entity height that is NaN or within 1e-12 of zero means none was given, and the style's
// height is used, or 0 without a style. With a style height of 2.5, an entity height of 0 gives
// 2.5 and one of 4 gives 4.
double TDXFText::GetTextHeight() {
  if (!std::isnan(FEntityTextHeight) && !isNearZero(FEntityTextHeight)) return FEntityTextHeight;
  return FStyle ? FStyle->GetTextHeight() : 0;
}

// Passes on the stored height, not the result of GetTextHeight, so a clone without a height of its
// own still follows its style. The style object is shared, not cloned.
IPtr<IDXFText> TDXFText::CloneText() {
  return Make<TDXFText>(CloneTag(), FStyleName, FStyle, FX1, FY1, FZ1, FX2, FY2, FZ2, FEntityTextHeight, FText);
}

TDXFSolid::TDXFSolid(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                     bool IsVisible, int32_t ColorNumber, const IPtr<IDXFVector>& Point1,
                     const IPtr<IDXFVector>& Point2, const IPtr<IDXFVector>& Point3, const IPtr<IDXFVector>& Point4)
    : TDXFSolid(Make<TEntityTag>(LayerName, Layer, Extrusion, IsVisible), ColorNumber, Point1, Point2, Point3,
                Point4) {}

// Takes the corner vectors as they are given, null ones included. Unlike the constructor from
// coordinates, it does not fill in a missing fourth corner.
TDXFSolid::TDXFSolid(const IPtr<TEntityTag>& Tag, int32_t ColorNumber, const IPtr<IDXFVector>& Point1,
                     const IPtr<IDXFVector>& Point2, const IPtr<IDXFVector>& Point3, const IPtr<IDXFVector>& Point4)
    : TDXFObjectOfLayer(Tag), FColorNumber(ColorNumber), FPoint1(Point1), FPoint2(Point2), FPoint3(Point3),
      FPoint4(Point4) {}

TDXFSolid::TDXFSolid(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                     bool IsVisible, int32_t ColorNumber, double X1, double Y1, double Z1, double X2, double Y2,
                     double Z2, double X3, double Y3, double Z3, double X4, double Y4, double Z4)
    : TDXFObjectOfLayer(LayerName, Layer, Extrusion, IsVisible), FColorNumber(ColorNumber) {
  // One NaN among the three coordinates is enough to drop the whole fourth corner and repeat the
  // third, which makes the solid a triangle. For corners (0,0,0), (4,0,0), (0,3,0) and no fourth,
  // the fourth becomes (0,3,0).
  if (std::isnan(X4) || std::isnan(Y4) || std::isnan(Z4)) {
    X4 = X3;
    Y4 = Y3;
    Z4 = Z3;
  }
  FPoint1 = Make<TDXFVector>(X1, Y1, Z1);
  FPoint2 = Make<TDXFVector>(X2, Y2, Z2);
  FPoint3 = Make<TDXFVector>(X3, Y3, Z3);
  FPoint4 = Make<TDXFVector>(X4, Y4, Z4);
}

// Goes through plain coordinates so that the clone gets corner vectors of its own. A missing
// corner arrives as NaNs, and a missing fourth corner then comes out equal to the third.
IPtr<IDXFSolid> TDXFSolid::Clone() {
  double c[12];
  coordinatesOf(FPoint1, c[0], c[1], c[2]);
  coordinatesOf(FPoint2, c[3], c[4], c[5]);
  coordinatesOf(FPoint3, c[6], c[7], c[8]);
  coordinatesOf(FPoint4, c[9], c[10], c[11]);
  auto clone = Make<TDXFSolid>(FTag->LayerName, FTag->Layer, FTag->Extrusion, FTag->IsEntityVisible, FColorNumber,
                               c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]);
  clone->SetTag(FTag);
  return clone;
}

// The base gets a blank tag, and the insertion's own extrusion is kept in FInsertExtrusion, apart
// from the one in the tag.
TDXFInsert::TDXFInsert(const std::string& BlockName, const IPtr<IDXFVector>& Extrusion,
                       const IPtr<IDXFVector>& InsertionPoint, const IPtr<IDXFVector>& ScaleFactor,
                       double RotationAngle, double ColSpacing, double RowSpacing, int32_t ColCount, int32_t RowCount)
    : TDXFObjectOfLayer("", nullptr, nullptr, true), FBlockName(BlockName), FInsertExtrusion(Extrusion),
      FInsertionPoint(InsertionPoint), FScaleFactor(ScaleFactor), FRotationAngle(RotationAngle),
      FColSpacing(ColSpacing), FRowSpacing(RowSpacing), FColCount(ColCount), FRowCount(RowCount) {}

// --- tables ---

bool TDXFLayer::GetIsVisible() {
  // The sign of the colour number carries the on/off state, so a layer with colour -7 is hidden
  // whatever its flags are.
  if (FColorNumber < 0) return false;  // switched off
  // The binary digits of the flags, least significant first.
  std::vector<bool> flagBits;
  // Flags of 5 give the digits 1, 0, 1, so bit 0 is set and the layer is hidden; flags of 4 give
  // 0, 0, 1 and it is shown. A negative value is taken as no flags. The list is only as long as
  // the number needs, hence the size test in isSet.
  for (int32_t value = FFlags > 0 ? FFlags : 0; value != 0; value /= 2) flagBits.push_back(value % 2 != 0);
  const auto isSet = [&](size_t bit) { return bit < flagBits.size() && flagBits[bit]; };
  // Frozen, or frozen in new viewports.
  return !isSet(0) && !isSet(1);
}

// --- containers ---

TDXFGeometry::TDXFGeometry(const IPtr<IDXFPointList>& PointList, const IPtr<IDXFLineList>& LineList,
                           const IPtr<IDXFPolylineList>& LWPolylineList, const IPtr<IDXFPolylineList>& PolylineList,
                           const IPtr<IDXFCircleList>& CircleList, const IPtr<IDXFTextList>& TextList,
                           const IPtr<IDXFTextList>& MTextList, const IPtr<IDXFSolidList>& SolidList,
                           const IPtr<IDXFInsertList>& InsertList)
    : FPointList(PointList), FLineList(LineList), FLWPolylineList(LWPolylineList), FPolylineList(PolylineList),
      FCircleList(CircleList), FTextList(TextList), FMTextList(MTextList), FSolidList(SolidList),
      FInsertList(InsertList) {}

// With true, all nine lists exist and are empty, ready for adding. With false no list is made
// here, so code that reads such a geometry must allow for unassigned lists, as itemsOf does.
IPtr<IInnerDXFGeometry> TDXFGeometry::CreateEmpty(bool IsListsExists) {
  if (!IsListsExists) return Make<TDXFGeometry>();
  return Make<TDXFGeometry>(Make<TDXFPointList>(), Make<TDXFLineList>(), Make<TDXFPolylineList>(),
                            Make<TDXFPolylineList>(), Make<TDXFCircleList>(), Make<TDXFTextList>(),
                            Make<TDXFTextList>(), Make<TDXFSolidList>(), Make<TDXFInsertList>());
}

TDXFBlock::TDXFBlock(const IPtr<IDXFPointList>& PointList, const IPtr<IDXFLineList>& LineList,
                     const IPtr<IDXFPolylineList>& LWPolylineList, const IPtr<IDXFPolylineList>& PolylineList,
                     const IPtr<IDXFCircleList>& CircleList, const IPtr<IDXFTextList>& TextList,
                     const IPtr<IDXFTextList>& MTextList, const IPtr<IDXFSolidList>& SolidList,
                     const IPtr<IDXFInsertList>& InsertList, const std::string& Handle, const std::string& Name,
                     const std::string& LayerName, uint32_t Flags, int32_t ColorNumber,
                     const IPtr<IDXFVector>& BasePoint)
    : TDXFGeometry(PointList, LineList, LWPolylineList, PolylineList, CircleList, TextList, MTextList, SolidList,
                   InsertList),
      FHandle(Handle), FName(Name), FLayerName(LayerName), FFlags(Flags), FColorNumber(ColorNumber),
      FBasePoint(BasePoint) {}

IPtr<IDXFBlock> TDXFBlock::CreateEmpty() { return Make<TDXFBlock>(); }

// --- block transformations ---

IPtr<IDXFBlockTransformation> TDXFBlockTransformation::Clone() {
  // The copy gets the same vectors and the same next link, not clones of them, so the rest of the
  // chain is common to both.
  return Make<TDXFBlockTransformation>(FInsertPoint, FBasePoint, FScaleFactor, FAngle, FNext);
}

// Moves the point relative to the block's base, turns it by the angle in degrees, scales it and
// adds the insertion point. With base (1,0,0), angle 90, scale 2 on each axis and insertion point
// (10,10,0), the point (3,0,0) has offset (2,0,0), turns to (0,2,0) and lands at (10,14,0).
bool TransformPoint(const IPtr<IDXFBlockTransformation>& T, double X, double Y, double Z, double& OutX,
                    double& OutY, double& OutZ) {
  // The outputs are left untouched on this path, whereas a missing transformation part below sets
  // them to NaN. Callers must look at the result before using them.
  if (std::isnan(X) || std::isnan(Y) || std::isnan(Z)) return false;
  const IPtr<IDXFVector> insert = T ? T->GetInsertPoint() : nullptr;
  const IPtr<IDXFVector> base = T ? T->GetBasePoint() : nullptr;
  const IPtr<IDXFVector> scale = T ? T->GetScaleFactor() : nullptr;
  if (!insert || !base || !scale) {
    OutX = OutY = OutZ = kNaN;
    return false;
  }
  const double u = X - base->GetX(), v = Y - base->GetY(), w = Z - base->GetZ();
  const double a = T->GetAngle() * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  OutX = scale->GetX() * (c * u - s * v) + insert->GetX();
  OutY = scale->GetY() * (s * u + c * v) + insert->GetY();
  OutZ = scale->GetZ() * w + insert->GetZ();
  return true;
}

// Applies the links in order from the head of the chain, each to the result of the one before, so
// reordering links moves the point elsewhere. An empty chain returns the point unchanged and true.
bool TransformByChain(const IPtr<IDXFBlockTransformation>& Chain, double X, double Y, double Z, double& OutX,
                      double& OutY, double& OutZ) {
  OutX = OutY = OutZ = kNaN;
  if (std::isnan(X) || std::isnan(Y) || std::isnan(Z)) return false;
  OutX = X;
  OutY = Y;
  OutZ = Z;
  // The same variables serve as input and output. That works because TransformPoint takes its
  // inputs by value, so writing OutX does not disturb the calculation of OutY.
  for (IPtr<IDXFBlockTransformation> link = Chain; link; link = link->GetNext())
    if (!TransformPoint(link, OutX, OutY, OutZ, OutX, OutY, OutZ)) return false;
  return true;
}

// --- Ext geometry ---

TExtPoint::TExtPoint(const IPtr<IDXFPoint>& Point)
    : TDXFPoint(TagOf(*Point), Point->GetX(), Point->GetY(), Point->GetZ()) {}

TExtLine::TExtLine(const std::string& LayerName, const IPtr<IDXFVector>& Extrusion, bool IsVisible,
                   int32_t Point1Index, int32_t Point2Index)
    : TExtLine(LayerName, nullptr, Extrusion, IsVisible, Point1Index, Point2Index) {}

TExtLine::TExtLine(const std::string& LayerName, const IPtr<IDXFLayer>& Layer, const IPtr<IDXFVector>& Extrusion,
                   bool IsVisible, int32_t Point1Index, int32_t Point2Index)
    : TDXFObjectOfLayer(LayerName, Layer, Extrusion, IsVisible), FPoint1Index(Point1Index),
      FPoint2Index(Point2Index) {}

TExtLine::TExtLine(const IPtr<TEntityTag>& Tag, int32_t Point1Index, int32_t Point2Index)
    : TDXFObjectOfLayer(Tag), FPoint1Index(Point1Index), FPoint2Index(Point2Index) {}

// Direction does not matter: a segment 3-7 equals both 3-7 and 7-3. DeleteDuplicates treats
// repeated segments by the same rule.
bool TExtLine::IsEqual(int32_t Point1Index, int32_t Point2Index) {
  return (FPoint1Index == Point1Index && FPoint2Index == Point2Index) ||
         (FPoint1Index == Point2Index && FPoint2Index == Point1Index);
}

bool TExtLine::IsEqual(const IPtr<IExtLine>& Line) {
  return Line && IsEqual(Line->GetPoint1Index(), Line->GetPoint2Index());
}

// A negative number is used by its absolute value, and numbers without a table colour, such as 0
// and 256, fall back to 7, which is white. So -3 gives the green of 3. The range tests also keep
// ColorByNumber from raising an exception.
uint32_t SolidFillColor(int32_t ColorNumber) {
  if (ColorNumber >= -255 && ColorNumber <= -1) return ColorByNumber(-ColorNumber);
  if (ColorNumber < 1 || ColorNumber > 255) return ColorByNumber(7);
  return ColorByNumber(ColorNumber);
}

// A null geometry leaves five empty lists. Otherwise points come first, then line ends, then
// polyline vertices, and that order must not be disturbed afterwards without re-indexing, because
// segments refer to points by position.
TExtGeometry::TExtGeometry(const IPtr<IDXFGeometry>& Geometry)
    : FPointList(Make<TDXFPointList>()), FLineList(Make<TExtLineList>()), FPolylineList(Make<TExtPolylineList>()),
      FCircleList(Make<TDXFCircleList>()), FTextList(Make<TDXFTextList>()) {
  if (!Geometry) return;
  {
    // The point and segment lists are made at their final size (at most): grown by doubling, the lists of a large
    // drawing would hold up to twice their slots, and three times them while they move.
    const auto countOf = [](const auto& List) { return List ? int64_t(List->GetCount()) : 0; };
    // Counted in 64 bits because doubling the line count may exceed 32. Two points, one line and
    // one polyline of three vertices give 2 + 2 + 3 = 7 points and 1 + 2 = 3 segments. Null items
    // are counted here but skipped later, so the numbers are upper bounds.
    int64_t points = countOf(Geometry->GetPointList()) + 2 * countOf(Geometry->GetLineList());
    int64_t segments = countOf(Geometry->GetLineList());
    for (const auto& polylines : {Geometry->GetLWPolylineList(), Geometry->GetPolylineList()})
      for (int32_t i = 0; polylines && i < polylines->GetCount(); ++i)
        if (const auto polyline = polylines->GetItem(i))
          if (const auto vertices = polyline->GetPointList()) {
            points += vertices->GetCount();
            // An empty vertex list would otherwise subtract one segment from the total.
            segments += std::max(vertices->GetCount() - 1, 0);
          }
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    FPointList->SetCapacity(int32_t(std::min(points, most)));
    FLineList->SetCapacity(int32_t(std::min(segments, most)));
  }
  for (const auto& point : itemsOf(Geometry->GetPointList()))
    if (point) FPointList->Add(Make<TExtPoint>(point));
  for (const auto& line : itemsOf(Geometry->GetLineList())) {
    if (!line) continue;
    // The segment and its two points share the line's tag.
    const IPtr<TEntityTag> tag = TagOf(*line);
    FPointList->Add(Make<TExtPoint>(tag, line->GetX1(), line->GetY1(), line->GetZ1()));
    // Add returns the position of the new point, so n is the number of points after both ends are
    // in. In an empty list the second end lands at 1, n is 2 and the segment joins 0 and 1.
    const int32_t n = FPointList->Add(Make<TExtPoint>(tag, line->GetX2(), line->GetY2(), line->GetZ2())) + 1;
    FLineList->Add(Make<TExtLine>(tag, n - 2, n - 1));
  }
  AddPolylines(Geometry->GetLWPolylineList());
  AddPolylines(Geometry->GetPolylineList());
  // One object serves circles and texts alike, so clones share a tag wherever their originals did,
  // even across the two kinds.
  TCloneTags cloneTags;
  for (const auto& circle : itemsOf(Geometry->GetCircleList()))
    if (circle) {
      const auto clone = circle->CloneCircle();
      cloneTags.Apply(*circle, *clone);
      FCircleList->Add(clone);
    }
  for (const auto& texts : {Geometry->GetTextList(), Geometry->GetMTextList()})
    for (const auto& text : itemsOf(texts))
      if (text) {
        const auto clone = text->CloneText();
        cloneTags.Apply(*text, *clone);
        FTextList->Add(clone);
      }
  for (const auto& solid : itemsOf(Geometry->GetSolidList())) {
    if (!solid) continue;
    // The outline runs 1, 2, 4, 3: file order zigzags across a quadrilateral.
    auto outline = Make<TDXFVectorList>();
    const auto point4 = solid->GetPoint4();
    // Without a fourth corner the third is used twice in a row, so the outline is still four
    // vertices long but draws a triangle. A missing corner among the others enters as NaNs.
    for (const auto& corner : {solid->GetPoint1(), solid->GetPoint2(), point4 ? point4 : solid->GetPoint3(),
                               solid->GetPoint3()}) {
      double x, y, z;
      coordinatesOf(corner, x, y, z);
      outline->AddCoordinates(x, y, z);
    }
    FPolylineList->Add(Make<TExtPolyline>(solid->GetLayerName(), solid->GetLayer(), solid->GetExtrusion(),
                                          solid->GetIsEntityVisible(), outline, true,
                                          SolidFillColor(solid->GetColorNumber())));
  }
}

// Segments are added before their points, using the positions the points are about to take. With
// 10 points present and three vertices, the segments are 10-11 and 11-12 and the points land at
// 10, 11 and 12. One vertex gives a point and no segment, and no segment from the last vertex to
// the first is added here.
void TExtGeometry::AddPolylines(const IPtr<IDXFPolylineList>& Polylines) {
  for (const auto& polyline : itemsOf(Polylines)) {
    if (!polyline) continue;
    const auto vertices = polyline->GetPointList();
    const int32_t n = vertices ? vertices->GetCount() : 0;
    const IPtr<TEntityTag> tag = TagOf(*polyline);
    const int32_t base = FPointList->GetCount();
    for (int32_t i = 0; i + 1 < n; ++i) FLineList->Add(Make<TExtLine>(tag, base + i, base + i + 1));
    for (int32_t i = 0; i < n; ++i) {
      double x, y, z;
      VertexAt(*vertices, i, x, y, z);
      // A point is added for each vertex, even one with NaN coordinates: leaving one out would
      // shift the points after it away from the indices already given to segments.
      FPointList->Add(Make<TExtPoint>(tag, x, y, z));
    }
  }
}

// Merges points, then removes segments that became repeats or shrank to a single point. A null
// item or an index outside the point list raises ECEInvalidValue before either list is altered.
// Apart from the point search, the work grows linearly with the number of points and segments.
void TExtGeometry::DeleteDuplicates(double PointDistance) {
  // The lists are read in place, not copied: a large drawing's copies would stand beside the search's own
  // tables.
  IDXFPointList& points = *FPointList;
  IExtLineList& lines = *FLineList;
  const int32_t n = points.GetCount();
  const size_t lineCount = size_t(lines.GetCount());
  // Checked before anything changes, so that a damaged list is left as it was.
  std::vector<TNearPoint> coordinates;
  coordinates.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const auto point = points.GetItem(i);
    if (!point) throw common::ECEInvalidValue("TExtGeometry.DeleteDuplicates: PointList[i] = nil");
    coordinates.push_back({point->GetX(), point->GetY(), point->GetZ()});
  }
  // Segment s keeps its two ends at 2s and 2s+1. Working from this copy also means that a line
  // object listed twice is not re-indexed twice.
  std::vector<int32_t> ends(2 * lineCount);
  for (size_t s = 0; s < lineCount; ++s) {
    const auto line = lines.GetItem(int32_t(s));
    if (!line) throw common::ECEInvalidValue("TExtGeometry.DeleteDuplicates: LineList[i] = nil");
    ends[2 * s] = line->GetPoint1Index();
    ends[2 * s + 1] = line->GetPoint2Index();
    // The indices are used below to address newIndex without further tests, so this check must
    // stay ahead of that use.
    if (ends[2 * s] < 0 || ends[2 * s] >= n || ends[2 * s + 1] < 0 || ends[2 * s + 1] >= n)
      throw common::ECEInvalidValue("TExtGeometry.DeleteDuplicates: Point1Index, Point2Index");
  }

  // Each point's new index: survivors keep their order, a merged point takes its survivor's index.
  const std::vector<int32_t> target = FindMergeTargets(coordinates, PointDistance);
  // Swapping with an empty vector releases the memory at once, before the next tables are
  // allocated; clear would keep the capacity.
  std::vector<TNearPoint>().swap(coordinates);
  std::vector<int32_t> newIndex(size_t(n), 0);
  std::vector<IPtr<IDXFPoint>> survivors;
  for (int32_t i = 0; i < n; ++i)
    if (target[size_t(i)] == i) {
      newIndex[size_t(i)] = int32_t(survivors.size());
      survivors.push_back(points.GetItem(i));
    } else {
      // Reads the target's new index, so a target must come earlier in the list and be a survivor
      // itself. Targets 0, 0, 2, 2 give the new indices 0, 0, 1, 1 and leave two points.
      newIndex[size_t(i)] = newIndex[size_t(target[size_t(i)])];
    }
  if (int32_t(survivors.size()) < n) {
    // The survivors vector holds references of its own, so the points outlive the clearing. When
    // nothing merged, the list is not rebuilt.
    FPointList->Clear();
    FPointList->AddRange(survivors);
  }

  // Segments: re-indexed; of those joining the same two points in either direction the earliest stays, and
  // those joining a point to itself go. Grouped by their lower end, a stamp per higher end finds repeats.
  const int32_t kept = int32_t(survivors.size());
  // First holds the count of group i at position i + 1, then, after the running sum, the start of
  // group i at position i. Segments 0-1, 2-1 and 1-0 over three points give 0, 2, 1, 0 and then 0,
  // 2, 3, 3.
  std::vector<int32_t> groupStart(size_t(kept) + 1, 0);
  for (size_t s = 0; s < lineCount; ++s) {
    int32_t& a = ends[2 * s];
    int32_t& b = ends[2 * s + 1];
    a = newIndex[size_t(a)];
    b = newIndex[size_t(b)];
    const auto line = lines.GetItem(int32_t(s));
    if (line->GetPoint1Index() != a) line->SetPoint1Index(a);
    if (line->GetPoint2Index() != b) line->SetPoint2Index(b);
    // A segment whose ends merged into one point is not counted, so it gets no place in byLower
    // and its keep flag stays false.
    if (a != b) ++groupStart[size_t(std::min(a, b)) + 1];
  }
  for (int32_t i = 0; i < kept; ++i) groupStart[size_t(i) + 1] += groupStart[size_t(i)];
  std::vector<int32_t> byLower(static_cast<size_t>(groupStart[size_t(kept)]));
  // A moving write position for each group; groupStart itself must stay intact because the loop
  // over the groups reads it later.
  std::vector<int32_t> fill(groupStart.begin(), groupStart.end() - 1);
  // Visiting the segments in list order keeps each group in that order, which is what makes the
  // earliest of several repeats the one that stays.
  for (size_t s = 0; s < lineCount; ++s) {
    const int32_t a = ends[2 * s], b = ends[2 * s + 1];
    if (a != b) byLower[size_t(fill[size_t(std::min(a, b))]++)] = int32_t(s);
  }
  std::vector<bool> keep(lineCount, false);
  // Starts at -1 because no lower end has that value. Each group stamps its own number, so nothing
  // needs clearing between groups. For segments 0-1, 2-1 and 1-0, group 0 keeps the first and
  // finds the third already stamped, and group 1 keeps the second.
  std::vector<int32_t> stamp(size_t(kept), -1);
  for (int32_t lower = 0; lower < kept; ++lower)
    for (int32_t k = groupStart[size_t(lower)]; k < groupStart[size_t(lower) + 1]; ++k) {
      const size_t s = size_t(byLower[size_t(k)]);
      const int32_t higher = std::max(ends[2 * s], ends[2 * s + 1]);
      if (stamp[size_t(higher)] != lower) {
        stamp[size_t(higher)] = lower;
        keep[s] = true;
      }
    }
  std::vector<IPtr<IExtLine>> keptLines;
  // Collects in list order rather than group order, so the remaining segments keep their sequence.
  for (size_t s = 0; s < lineCount; ++s)
    if (keep[s]) keptLines.push_back(lines.GetItem(int32_t(s)));
  if (keptLines.size() < lineCount) {
    FLineList->Clear();
    FLineList->AddRange(keptLines);
  }
}

}  // namespace dxf
