/*
 * Keeps the prescribed values of plate sides in lines, and the lines in a list that makes, adds
 * and clones them. A value set after construction goes through one range-checked slot and reaches
 * ChangeValue only when it differs from the stored one. The list passes its own notifier to the
 * lines it makes, and a made line joins the list only through Add, which the AddNew methods call.
 */
#include "RuvoltCore.SourceData.BoundaryConditions.h"

#include <limits>

#include "Common.Helper.Float.h"
#include "Unit_CommonExceptions.h"

namespace core {

using namespace common;

// ---------------------------------------------------------------------------------------------------------
// TBoundaryConditionLine

TBoundaryConditionLine::TBoundaryConditionLine(const IPtr<INotifier>& ANotifier, int32_t APlateIndex,
                                               int32_t APolygonIndex, int32_t APoint1Index, int32_t APoint2Index)
    : TCoreModelObject(ANotifier, -1),
      FPlateIndex(APlateIndex),
      FPolygonIndex(APolygonIndex),
      FPoint1Index(APoint1Index),
      FPoint2Index(APoint2Index) {
  // Zero would be a prescription of its own, holding the side still, so NaN marks what has not
  // been set.
  FValues.fill(std::numeric_limits<double>::quiet_NaN());
}

IPtr<IBoundaryConditionLine> TBoundaryConditionLine::CreateEmpty(const IPtr<INotifier>& ANotifier) {
  return Make<TBoundaryConditionLine>(ANotifier, -1, -1, -1, -1);
}

double& TBoundaryConditionLine::Slot(TBoundaryConditionType BCType) {
  // The cast turns a negative value into a huge one, so this single comparison covers both ends of
  // the range.
  if (size_t(BCType) >= FValues.size()) throw EArgumentOutOfRangeException();
  return FValues[size_t(BCType)];
}

double TBoundaryConditionLine::GetValue(TBoundaryConditionType BCType) { return Slot(BCType); }

void TBoundaryConditionLine::SetValue(TBoundaryConditionType BCType, double Value) {
  double& slot = Slot(BCType);
  // NaN never equals NaN under a plain comparison, so freeing a value that is already free would
  // otherwise go on to ChangeValue.
  if (TFloatHelper::SameValue(Value, slot, 0.0)) return;
  ChangeValue(slot, Value, fidValues);
}

// ---------------------------------------------------------------------------------------------------------
// TBoundaryConditionLineList

IPtr<IBoundaryConditionLine> TBoundaryConditionLineList::CreateNewEmpty() {
  return TBoundaryConditionLine::CreateEmpty(FNotifier);
}

IPtr<IBoundaryConditionLine> TBoundaryConditionLineList::CreateNew(int32_t PlateIndex, int32_t PolygonIndex,
                                                                   int32_t Point1Index, int32_t Point2Index) {
  return Make<TBoundaryConditionLine>(FNotifier, PlateIndex, PolygonIndex, Point1Index, Point2Index);
}

IPtr<IBoundaryConditionLine> TBoundaryConditionLineList::AddNewEmpty() {
  auto line = CreateNewEmpty();
  Add(line);
  return line;
}

IPtr<IBoundaryConditionLine> TBoundaryConditionLineList::AddNew(int32_t PlateIndex, int32_t PolygonIndex,
                                                                int32_t Point1Index, int32_t Point2Index) {
  auto line = CreateNew(PlateIndex, PolygonIndex, Point1Index, Point2Index);
  Add(line);
  return line;
}

IPtr<IBoundaryConditionLineList> TBoundaryConditionLineList::Clone() {
  auto result = Make<TBoundaryConditionLineList>(FNotifier);
  // The new list gets the same line objects, so a value changed through one list shows in the
  // other.
  for (int32_t i = 0; i < GetCount(); ++i) result->Add(GetItem(i));
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// TBoundaryConditions

TBoundaryConditions::TBoundaryConditions(const IPtr<INotifier>& ANotifier)
    : FNotifier(ANotifier), FBCLines(Make<TBoundaryConditionLineList>(ANotifier)) {}

}  // namespace core
