// Node constraints of a calculation area: prescribed settlement or rotations at mesh nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "RuvoltCore.Lib.Editable.h"

namespace core {

// One constraint of one type; a node held in two ways takes two records.
struct TBoundaryConditionsRec {
  int32_t NodeIndex;  // mesh node of the area; -1: constrains nothing
  TBoundaryConditionType BCType;
  double Value;  // SI units; NaN: constrains nothing
  // Takes the values as given, the fillers -1 and NaN included.
  static TBoundaryConditionsRec Make(int32_t NodeIndex, TBoundaryConditionType BCType, double Value) {
    return {NodeIndex, BCType, Value};
  }
};

class TResultsAreaBoundaryConditions : public common::TInterfacedObject,
                                       public virtual IResultsAreaBoundaryConditionsEditable {
 public:
  TResultsAreaBoundaryConditions() = default;
  RV_INTERFACES(TInterfacedObject, IResultsAreaBoundaryConditionsEditable, IResultsAreaBoundaryConditions)

  int32_t GetNodeIndex(int32_t Index) override { return FRecs[size_t(Index)].NodeIndex; }
  TBoundaryConditionType GetBCType(int32_t Index) override { return FRecs[size_t(Index)].BCType; }
  double GetValue(int32_t Index) override { return FRecs[size_t(Index)].Value; }
  int32_t GetCount() override { return int32_t(FRecs.size()); }
  // The indexed setters need Index in 0 to GetCount() - 1 and don't look for another record with
  // the same node and type.
  void SetNodeIndex(int32_t Index, int32_t Value) override { FRecs[size_t(Index)].NodeIndex = Value; }
  void SetBCType(int32_t Index, TBoundaryConditionType Value) override { FRecs[size_t(Index)].BCType = Value; }
  void SetValue(int32_t Index, double Value) override { FRecs[size_t(Index)].Value = Value; }
  // Shrinking drops records from the end; growing keeps the present ones.
  void SetCount(int32_t Value) override;
  // Calling this twice for node 5 and one type leaves one record with the later value; another
  // type for node 5 adds a second record. The search is linear in the number of records.
  void SetBC(int32_t NodeIndex, TBoundaryConditionType BCType, double Value) override;

 private:
  std::vector<TBoundaryConditionsRec> FRecs;
};

}  // namespace core
