/*
 * Stores result fields in vectors of their own and creates them for the two field lists.
 * Constructors and later updates share one path, SetData, which works out the number of entries,
 * checks the source arrays, copies them in and raises the changed flag. In the lists,
 * CreateNewEmpty and AddNew both go through CreateNew. Callers may release their arrays once a
 * call returns.
 */
#include "Common.Graphics.Field2D.Data.h"

#include "ResultViews.Helpers.h"

namespace resultviews {

using common::IPtr;
using common::Make;
using common::TLPoint;
using detail::checkedAt;
using detail::firstOf;

// The arrays go in through SetData, so a new field obeys the same checks as an updated one. An
// exception from there means that no object comes into being.
TField2DData::TField2DData(const std::string& ATitle, const std::string& AMeasureUnit, double AMUCoef,
                           const TLPoint* APointArray, const double* AValueArray, int32_t ATriangleCount)
    : FTitle(ATitle), FMesureUnit(AMeasureUnit), FMUCoef(AMUCoef) {
  SetData(APointArray, AValueArray, ATriangleCount);
}

TLPoint TField2DData::GetPoint(int32_t Index) { return checkedAt(FPoints, Index); }
// The pointer leads into the vector's own storage, so a later SetData may leave it dangling; fetch
// it again after an update.
const TLPoint* TField2DData::GetPointArray() { return firstOf(FPoints); }
double TField2DData::GetValue(int32_t Index) { return checkedAt(FValues, Index); }
const double* TField2DData::GetValueArray() { return firstOf(FValues); }

// Points and values run in parallel, three entries per triangle: triangle i owns entries 3i to 3i
// + 2, so 2 triangles need 6 points and 6 values.
void TField2DData::SetData(const TLPoint* PointArray, const double* ValueArray, int32_t TriangleCount) {
  const size_t size = detail::entryCount(TriangleCount, 3);
  detail::checkSource(PointArray, size);
  detail::checkSource(ValueArray, size);
  // Copying starts after both arrays have been checked, so a check that throws leaves the old
  // field whole.
  detail::copyIn(FPoints, PointArray, size);
  detail::copyIn(FValues, ValueArray, size);
  // Kept apart from the vectors, as their size is the number of corners: 6 entries stand for a
  // count of 2.
  FTriangleCount = TriangleCount;
  FIsChanged = true;
}

TPileField2DData::TPileField2DData(const std::string& ATitle, const std::string& AMeasureUnit, double AMUCoef,
                                   const TLPoint* APointArray, const double* ADiameterArray,
                                   const double* AValueArray, int32_t APileCount)
    : FTitle(ATitle), FMesureUnit(AMeasureUnit), FMUCoef(AMUCoef) {
  SetData(APointArray, ADiameterArray, AValueArray, APileCount);
}

TLPoint TPileField2DData::GetPoint(int32_t Index) { return checkedAt(FPoints, Index); }
const TLPoint* TPileField2DData::GetPointArray() { return firstOf(FPoints); }
double TPileField2DData::GetDiameter(int32_t Index) { return checkedAt(FDiameters, Index); }
const double* TPileField2DData::GetDiameterArray() { return firstOf(FDiameters); }
double TPileField2DData::GetValue(int32_t Index) { return checkedAt(FValues, Index); }
const double* TPileField2DData::GetValueArray() { return firstOf(FValues); }

// One entry per pile in three parallel arrays, so index i names the same pile in each. The checks
// come before the first copy, so that a rejected array cannot leave the vectors with different
// lengths.
void TPileField2DData::SetData(const TLPoint* PointArray, const double* DiameterArray, const double* ValueArray,
                               int32_t PileCount) {
  const size_t size = detail::entryCount(PileCount, 1);
  detail::checkSource(PointArray, size);
  detail::checkSource(DiameterArray, size);
  detail::checkSource(ValueArray, size);
  detail::copyIn(FPoints, PointArray, size);
  detail::copyIn(FDiameters, DiameterArray, size);
  detail::copyIn(FValues, ValueArray, size);
  FIsChanged = true;
}

// The neutral field: no triangles, hence null arrays, and a coefficient of 1.0 that leaves values
// unscaled.
IPtr<common::IField2DData> TField2DDataList::CreateNewEmpty() { return CreateNew("", "", 1.0, nullptr, nullptr, 0); }

IPtr<common::IField2DData> TField2DDataList::CreateNew(const std::string& Title, const std::string& MeasureUnit,
                                                       double MUCoef, const TLPoint* PointArray,
                                                       const double* ValueArray, int32_t TriangleCount) {
  return Make<TField2DData>(Title, MeasureUnit, MUCoef, PointArray, ValueArray, TriangleCount);
}

IPtr<common::IField2DData> TField2DDataList::AddNew(const std::string& Title, const std::string& MeasureUnit,
                                                    double MUCoef, const TLPoint* PointArray,
                                                    const double* ValueArray, int32_t TriangleCount) {
  IPtr<common::IField2DData> result = CreateNew(Title, MeasureUnit, MUCoef, PointArray, ValueArray, TriangleCount);
  // Appended after creation has succeeded, so an exception from the constructor leaves the list as
  // it was.
  Add(result);
  return result;
}

IPtr<common::IField2DDataList> TField2DDataList::Clone() { return detail::cloneInto<TField2DDataList>(this); }

// The same neutral field for piles, with a null diameter array as well.
IPtr<common::IPileField2DData> TPileField2DDataList::CreateNewEmpty() {
  return CreateNew("", "", 1.0, nullptr, nullptr, nullptr, 0);
}

IPtr<common::IPileField2DData> TPileField2DDataList::CreateNew(const std::string& Title,
                                                               const std::string& MeasureUnit, double MUCoef,
                                                               const TLPoint* PointArray,
                                                               const double* DiameterArray,
                                                               const double* ValueArray, int32_t PileCount) {
  return Make<TPileField2DData>(Title, MeasureUnit, MUCoef, PointArray, DiameterArray, ValueArray, PileCount);
}

IPtr<common::IPileField2DData> TPileField2DDataList::AddNew(const std::string& Title,
                                                            const std::string& MeasureUnit, double MUCoef,
                                                            const TLPoint* PointArray, const double* DiameterArray,
                                                            const double* ValueArray, int32_t PileCount) {
  IPtr<common::IPileField2DData> result =
      CreateNew(Title, MeasureUnit, MUCoef, PointArray, DiameterArray, ValueArray, PileCount);
  Add(result);
  return result;
}

IPtr<common::IPileField2DDataList> TPileField2DDataList::Clone() {
  return detail::cloneInto<TPileField2DDataList>(this);
}

}  // namespace resultviews
