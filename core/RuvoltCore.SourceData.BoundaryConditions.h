// Boundary conditions: prescribed displacement and rotations of a plate along sides of its polygons.
#pragma once

#include <cstdint>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

namespace core {

// One side of one polygon of a plate, named by indices, with a prescribed value or NaN (free) per degree
// of freedom. Nothing keeps the indices in step with the plates.
class TBoundaryConditionLine : public TCoreModelObject, public virtual IBoundaryConditionLine {
 public:
  enum : int32_t {
    fidPlateIndex = 101,
    fidPolygonIndex = 102,
    fidPoint1Index = 103,
    fidPoint2Index = 104,
    fidValues = 105
  };

  // Indices stored as given, the three values NaN; no events.
  TBoundaryConditionLine(const IPtr<common::INotifier>& ANotifier, int32_t APlateIndex, int32_t APolygonIndex,
                         int32_t APoint1Index, int32_t APoint2Index);
  RV_INTERFACES(TCoreModelObject, IBoundaryConditionLine)

  // All four indices -1.
  static IPtr<IBoundaryConditionLine> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  int32_t GetPlateIndex() override { return FPlateIndex; }
  void SetPlateIndex(int32_t Value) override { TCoreModelObject::SetValue(FPlateIndex, Value, fidPlateIndex); }
  int32_t GetPolygonIndex() override { return FPolygonIndex; }
  void SetPolygonIndex(int32_t Value) override { TCoreModelObject::SetValue(FPolygonIndex, Value, fidPolygonIndex); }
  int32_t GetPoint1Index() override { return FPoint1Index; }
  void SetPoint1Index(int32_t Value) override { TCoreModelObject::SetValue(FPoint1Index, Value, fidPoint1Index); }
  int32_t GetPoint2Index() override { return FPoint2Index; }
  void SetPoint2Index(int32_t Value) override { TCoreModelObject::SetValue(FPoint2Index, Value, fidPoint2Index); }
  double GetValue(TBoundaryConditionType BCType) override;
  // Two NaN are the same value; events carry field 105 whichever value changed.
  void SetValue(TBoundaryConditionType BCType, double Value) override;

 private:
  // The slot of a degree of freedom; a value outside the enumeration raises EArgumentOutOfRangeException.
  double& Slot(TBoundaryConditionType BCType);

  int32_t FPlateIndex;
  int32_t FPolygonIndex;
  int32_t FPoint1Index;
  int32_t FPoint2Index;
  TBoundaryConditionValues FValues;
};

class TBoundaryConditionLineList : public common::TNotifiableList<IBoundaryConditionLine>,
                                   public virtual IBoundaryConditionLineList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IBoundaryConditionLineList)

  IPtr<IBoundaryConditionLine> CreateNewEmpty() override;
  IPtr<IBoundaryConditionLine> CreateNew(int32_t PlateIndex, int32_t PolygonIndex, int32_t Point1Index,
                                         int32_t Point2Index) override;
  IPtr<IBoundaryConditionLine> AddNewEmpty() override;
  IPtr<IBoundaryConditionLine> AddNew(int32_t PlateIndex, int32_t PolygonIndex, int32_t Point1Index,
                                      int32_t Point2Index) override;
  IPtr<IBoundaryConditionLineList> Clone() override;
};

// The boundary-conditions root of the model: the list of lines, made once on the project's notifier.
class TBoundaryConditions : public common::TInterfacedObject, public virtual IBoundaryConditions {
 public:
  explicit TBoundaryConditions(const IPtr<common::INotifier>& ANotifier);
  RV_INTERFACES(TInterfacedObject, IBoundaryConditions)

  IPtr<IBoundaryConditionLineList> GetLines() override { return FBCLines; }

 private:
  IPtr<common::INotifier> FNotifier;
  IPtr<IBoundaryConditionLineList> FBCLines;
};

}  // namespace core
