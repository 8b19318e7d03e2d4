// The result fields of every type and stored iteration, with the points they belong to.
#pragma once

#include <array>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"

namespace core {

using TResultsFieldTypeArray = std::array<IPtr<IResultsField2DEditable>, ResultsFieldTypeCount>;
using TResultsFieldPileTypeArray = std::array<IPtr<IResultsPileField2DEditable>, ResultsPileFieldTypeCount>;

// The two field vectors are resized together, and so are the pile points and diameters, so one
// count serves each pair. Getters and setters of single items do not check the index; the caller
// keeps it below the matching count. Array pointers lead straight into the vectors, so a later
// change of count or Clear can leave them dangling.
class TFieldManager : public common::TInterfacedObject, public virtual IResultsFieldManagerEditable {
 public:
  TFieldManager() = default;
  RV_INTERFACES(TInterfacedObject, IResultsFieldManagerEditable, IResultsFieldManager)

  common::TLPoint GetMeshPoint(int32_t Index) override { return FMeshPoints[size_t(Index)]; }
  // An empty array is reported as nullptr explicitly, because data() of an empty vector may be
  // non-null.
  common::TLPoint* GetMeshPointArray() override { return FMeshPoints.empty() ? nullptr : FMeshPoints.data(); }
  int32_t GetMeshPointCount() override { return int32_t(FMeshPoints.size()); }
  // -1 is outside the stored iterations, so IterOf turns it into the last one: the field without
  // an iteration index is the latest stored.
  IPtr<IResultsField2D> GetField2D(TResultsFieldType FieldType) override { return GetSubField2D(-1, FieldType); }
  IPtr<IResultsField2D> GetSubField2D(int32_t IterIndex, TResultsFieldType FieldType) override;
  common::TLPoint GetPilePoint(int32_t Index) override { return FPilePoints[size_t(Index)]; }
  common::TLPoint* GetPilePointArray() override { return FPilePoints.empty() ? nullptr : FPilePoints.data(); }
  double GetPileDiameter(int32_t Index) override { return FPileDiameters[size_t(Index)]; }
  double* GetPileDiameterArray() override { return FPileDiameters.empty() ? nullptr : FPileDiameters.data(); }
  int32_t GetPilePointCount() override { return int32_t(FPilePoints.size()); }
  IPtr<IResultsPileField2D> GetPileField2D(TResultsPileFieldType FieldType) override {
    return GetPileSubField2D(-1, FieldType);
  }
  IPtr<IResultsPileField2D> GetPileSubField2D(int32_t IterIndex, TResultsPileFieldType FieldType) override;
  // Holds for the pile fields too, as SetIterCount gives both vectors the same length.
  int32_t GetIterCount() override { return int32_t(FSubFields.size()); }
  bool GetFieldData(TResultsFieldType FieldType, common::TLPoint*& PointArray, double*& ValueArray,
                    int32_t& ElemCount) override {
    // Plain values of the last iteration; the flat ones can be had only through the overload with
    // IsFlat.
    return GetSubFieldData(-1, FieldType, false, PointArray, ValueArray, ElemCount);
  }
  bool GetSubFieldData(int32_t IterIndex, TResultsFieldType FieldType, bool IsFlat, common::TLPoint*& PointArray,
                       double*& ValueArray, int32_t& ElemCount) override;
  bool GetSubFieldData(int32_t IterIndex, TResultsFieldType FieldType, common::TLPoint*& PointArray,
                       double*& ValueArray, int32_t& ElemCount) override {
    return GetSubFieldData(IterIndex, FieldType, false, PointArray, ValueArray, ElemCount);
  }
  bool GetPileFieldData(TResultsPileFieldType FieldType, common::TLPoint*& PointArray, double*& DiameterArray,
                        double*& ValueArray, int32_t& PileCount) override {
    // Like GetFieldData, -1 selects the last stored iteration; with none stored the result is
    // false and the arguments keep their values.
    return GetPileSubFieldData(-1, FieldType, PointArray, DiameterArray, ValueArray, PileCount);
  }
  bool GetPileSubFieldData(int32_t IterIndex, TResultsPileFieldType FieldType, common::TLPoint*& PointArray,
                           double*& DiameterArray, double*& ValueArray, int32_t& PileCount) override;

  // Overwrites an existing entry and never grows the array, so SetMeshPointCount comes first.
  void SetMeshPoint(int32_t Index, const common::TLPoint& Value) override { FMeshPoints[size_t(Index)] = Value; }
  void SetMeshPointCount(int32_t Value) override;
  void SetPilePoint(int32_t Index, const common::TLPoint& Value) override { FPilePoints[size_t(Index)] = Value; }
  // Set apart from the pile's point but under the same index; a pile added by SetPilePointCount
  // has diameter 0 until then.
  void SetPileDiameter(int32_t Index, double Value) override { FPileDiameters[size_t(Index)] = Value; }
  void SetPilePointCount(int32_t Value) override;
  void SetIterCount(int32_t Value) override;
  void Clear() override;

 private:
  // The stored iteration of IterIndex; an index outside the stored ones means the last. -1 when none.
  int32_t IterOf(int32_t IterIndex) const;

  std::vector<common::TLPoint> FMeshPoints;
  // Indexed [iteration][field type]; its length is the iteration count that IterOf works with.
  std::vector<TResultsFieldTypeArray> FSubFields;
  std::vector<common::TLPoint> FPilePoints;
  // Always as long as FPilePoints.
  std::vector<double> FPileDiameters;
  // Indexed [iteration][pile field type], with the same length as FSubFields, so an index from
  // IterOf fits both.
  std::vector<TResultsFieldPileTypeArray> FPileSubFields;
};

}  // namespace core
