/*
 * Holds finished field colourings as flat parallel arrays and builds the lists that carry them.
 * Data comes in by copy, through the constructors and SetData, or for triangles also by handing
 * over whole vectors to TakeData; both ways check the sizes before they store anything. The
 * getters then serve single entries by index or a whole array at once. In the lists, CreateNew
 * makes a separate object, AddNew makes one the same way and appends it, and CreateNewEmpty takes
 * the same path with zero counts.
 */
#include "Common.Graphics.Field2D.ColorData.h"

#include <limits>

#include "ResultViews.Helpers.h"

namespace resultviews {

using common::IPtr;
using common::Make;
using common::PABGRColor;
using common::TDigitCountFunc;
using common::TLPoint;
using detail::checkedAt;
using detail::firstOf;

TField2DColorData::TField2DColorData(const std::string& ATitle, const std::string& AMeasureUnit,
                                     const TLPoint* APointArray, PABGRColor AColorArray, int32_t ATriangleCount,
                                     const TLPoint* ALinePointArray, PABGRColor ALineColorArray, int32_t ALineCount)
    : FTitle(ATitle), FMeasureUnit(AMeasureUnit) {
  // Filling goes through SetData so that a new object passes the same checks as a refilled one.
  // Inside a constructor the virtual call resolves to this class's own SetData, and if it throws,
  // no object comes into being.
  SetData(APointArray, AColorArray, ATriangleCount, ALinePointArray, ALineColorArray, ALineCount);
}

// Index counts corners, not triangles: corner c (0 to 2) of triangle t is entry 3 * t + c, so the
// last corner of triangle 2 is entry 8. GetColor takes the same index for the colour of that
// corner.
TLPoint TField2DColorData::GetPoint(int32_t Index) { return checkedAt(FPoints, Index); }
// The pointer leads into this object's own storage, so fetch it again after SetData or TakeData,
// which can replace that storage.
const TLPoint* TField2DColorData::GetPointArray() { return firstOf(FPoints); }
uint32_t TField2DColorData::GetColor(int32_t Index) { return checkedAt(FColors, Index); }
PABGRColor TField2DColorData::GetColorArray() { return firstOf(FColors); }
// Index counts segment ends: segment s has its ends at 2 * s and 2 * s + 1, so segment 3 uses
// entries 6 and 7, here and in GetLineColor.
TLPoint TField2DColorData::GetLinePoint(int32_t Index) { return checkedAt(FLinePoints, Index); }
const TLPoint* TField2DColorData::GetLinePointArray() { return firstOf(FLinePoints); }
uint32_t TField2DColorData::GetLineColor(int32_t Index) { return checkedAt(FLineColors, Index); }
PABGRColor TField2DColorData::GetLineColorArray() { return firstOf(FLineColors); }

void TField2DColorData::SetData(const TLPoint* PointArray, PABGRColor ColorArray, int32_t TriangleCount,
                                const TLPoint* LinePointArray, PABGRColor LineColorArray, int32_t LineCount) {
  // Turns counts into array entries: 4 triangles need 12 points and 12 colours, 5 segments need 10
  // line points and 10 line colours.
  const size_t size = detail::entryCount(TriangleCount, 3), lineSize = detail::entryCount(LineCount, 2);
  // All four sources are checked before the first copy, so a check that throws leaves the old data
  // whole instead of new points beside old colours.
  detail::checkSource(PointArray, size);
  detail::checkSource(ColorArray, size);
  detail::checkSource(LinePointArray, lineSize);
  detail::checkSource(LineColorArray, lineSize);
  detail::copyIn(FPoints, PointArray, size);
  detail::copyIn(FColors, ColorArray, size);
  detail::copyIn(FLinePoints, LinePointArray, lineSize);
  detail::copyIn(FLineColors, LineColorArray, lineSize);
  FTriangleCount = TriangleCount;
  FLineCount = LineCount;
  FIsChanged = true;
}

// A rejected call throws before the first move, so the caller still has its vectors and this
// object its former data.
void TField2DColorData::TakeData(std::vector<TLPoint>&& Points, std::vector<uint32_t>&& Colors,
                                 std::vector<TLPoint>&& LinePoints, std::vector<uint32_t>&& LineColors) {
  // The counts are handed out as int32_t, so the number of triangles and of segments must fit that
  // type; the number of points may be larger.
  const size_t maxCount = size_t(std::numeric_limits<int32_t>::max());
  // Only whole triangles and segments with one colour per point pass: 7 points fail because 7 % 3
  // is 1, and 6 points with 5 colours fail the size comparison. Four empty vectors pass and leave
  // nothing to draw.
  if (Points.size() % 3 != 0 || Colors.size() != Points.size() || LinePoints.size() % 2 != 0 ||
      LineColors.size() != LinePoints.size() || Points.size() / 3 > maxCount || LinePoints.size() / 2 > maxCount)
    throw common::EArgumentOutOfRangeException();
  FPoints = std::move(Points);
  FColors = std::move(Colors);
  FLinePoints = std::move(LinePoints);
  FLineColors = std::move(LineColors);
  // Counted from the fields, because the parameters have been moved from by now; 12 points give 4
  // triangles. The cast cannot overflow after the check above.
  FTriangleCount = int32_t(FPoints.size() / 3);
  FLineCount = int32_t(FLinePoints.size() / 2);
  FIsChanged = true;
}

TPileField2DColorData::TPileField2DColorData(const std::string& ATitle, const std::string& AMeasureUnit,
                                             const TLPoint* APointArray, const double* ADiameterArray,
                                             PABGRColor AColorArray, int32_t APileCount)
    : FTitle(ATitle), FMeasureUnit(AMeasureUnit) {
  SetData(APointArray, ADiameterArray, AColorArray, APileCount);
}

// One index serves all three arrays: the point, diameter and colour of pile i are each entry i.
TLPoint TPileField2DColorData::GetPoint(int32_t Index) { return checkedAt(FPoints, Index); }
const TLPoint* TPileField2DColorData::GetPointArray() { return firstOf(FPoints); }
double TPileField2DColorData::GetDiameter(int32_t Index) { return checkedAt(FDiameters, Index); }
const double* TPileField2DColorData::GetDiameterArray() { return firstOf(FDiameters); }
uint32_t TPileField2DColorData::GetColor(int32_t Index) { return checkedAt(FColors, Index); }
PABGRColor TPileField2DColorData::GetColorArray() { return firstOf(FColors); }

void TPileField2DColorData::SetData(const TLPoint* PointArray, const double* DiameterArray, PABGRColor ColorArray,
                                    int32_t PileCount) {
  // Each array holds one entry per pile, hence the factor 1.
  const size_t size = detail::entryCount(PileCount, 1);
  // Checked as a group before copying, so a rejected diameter array cannot leave new points paired
  // with old diameters.
  detail::checkSource(PointArray, size);
  detail::checkSource(DiameterArray, size);
  detail::checkSource(ColorArray, size);
  detail::copyIn(FPoints, PointArray, size);
  detail::copyIn(FDiameters, DiameterArray, size);
  detail::copyIn(FColors, ColorArray, size);
  FIsChanged = true;
}

// Gives a real object without triangles or segments, unlike a nil entry. The null arrays go with
// zero counts, and the object is not added to the list.
IPtr<common::IField2DColorData> TField2DColorDataList::CreateNewEmpty() {
  return CreateNew("", "", TDigitCountFunc(), nullptr, nullptr, 0, nullptr, nullptr, 0);
}

IPtr<common::IField2DColorData> TField2DColorDataList::CreateNew(const std::string& Title,
                                                                 const std::string& MeasureUnit,
                                                                 const TDigitCountFunc& /*DigitCountFunc*/,
                                                                 const TLPoint* PointArray, PABGRColor ColorArray,
                                                                 int32_t TriangleCount, const TLPoint* LinePointArray,
                                                                 PABGRColor LineColorArray, int32_t LineCount) {
  // The digit count function is not passed on, so the colour data carries no rounding rule of its
  // own.
  return Make<TField2DColorData>(Title, MeasureUnit, PointArray, ColorArray, TriangleCount, LinePointArray,
                                 LineColorArray, LineCount);
}

IPtr<common::IField2DColorData> TField2DColorDataList::AddNew(const std::string& Title,
                                                              const std::string& MeasureUnit,
                                                              const TDigitCountFunc& DigitCountFunc,
                                                              const TLPoint* PointArray, PABGRColor ColorArray,
                                                              int32_t TriangleCount, const TLPoint* LinePointArray,
                                                              PABGRColor LineColorArray, int32_t LineCount) {
  IPtr<common::IField2DColorData> result = CreateNew(Title, MeasureUnit, DigitCountFunc, PointArray, ColorArray,
                                                     TriangleCount, LinePointArray, LineColorArray, LineCount);
  // Creation comes first, so arrays that are rejected throw before the list is touched.
  Add(result);
  return result;
}

IPtr<common::IField2DColorDataList> TField2DColorDataList::Clone() {
  // The concrete class is named because the interface alone cannot be instantiated.
  return detail::cloneInto<TField2DColorDataList>(this);
}

IPtr<common::IPileField2DColorData> TPileField2DColorDataList::CreateNewEmpty() {
  return CreateNew("", "", TDigitCountFunc(), nullptr, nullptr, nullptr, 0);
}

IPtr<common::IPileField2DColorData> TPileField2DColorDataList::CreateNew(const std::string& Title,
                                                                         const std::string& MeasureUnit,
                                                                         const TDigitCountFunc& /*DigitCountFunc*/,
                                                                         const TLPoint* PointArray,
                                                                         const double* DiameterArray,
                                                                         PABGRColor ColorArray, int32_t PileCount) {
  // As with triangles, the digit count function is dropped here, and adding the object to a list
  // is left to the caller or AddNew.
  return Make<TPileField2DColorData>(Title, MeasureUnit, PointArray, DiameterArray, ColorArray, PileCount);
}

IPtr<common::IPileField2DColorData> TPileField2DColorDataList::AddNew(const std::string& Title,
                                                                      const std::string& MeasureUnit,
                                                                      const TDigitCountFunc& DigitCountFunc,
                                                                      const TLPoint* PointArray,
                                                                      const double* DiameterArray,
                                                                      PABGRColor ColorArray, int32_t PileCount) {
  IPtr<common::IPileField2DColorData> result =
      CreateNew(Title, MeasureUnit, DigitCountFunc, PointArray, DiameterArray, ColorArray, PileCount);
  // Reached only when the pile data was accepted; a failed creation leaves the list as it was.
  Add(result);
  return result;
}

IPtr<common::IPileField2DColorDataList> TPileField2DColorDataList::Clone() {
  return detail::cloneInto<TPileField2DColorDataList>(this);
}

}  // namespace resultviews
