// The soil results of a calculation area: one soil node per mesh node with its settlement.
#pragma once

#include <cstdint>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"

namespace core {

// A plain soil node: whether its settlement (m) was computed, and the settlement.
class TResultsSoilNode : public common::TInterfacedObject, public virtual IResultsSoilNodeEditable {
 public:
  TResultsSoilNode(bool AIsValid, double ASettlement) : FIsValid(AIsValid), FSettlement(ASettlement) {}
  RV_INTERFACES(TInterfacedObject, IResultsSoilNodeEditable, IResultsSoilNode)

  // Not valid, settlement NaN.
  static IPtr<IResultsSoilNode> CreateEmpty();

  bool GetIsValid() override { return FIsValid; }
  double GetSettlement() override { return FSettlement; }
  void SetIsValid(bool Value) override { FIsValid = Value; }
  void SetSettlement(double Value) override { FSettlement = Value; }

 private:
  bool FIsValid;
  double FSettlement;
};

// The soil nodes of an area; entries may be nil until a solver puts a node there.
class TResultsSoilNodeList : public common::TInterfacedList<IResultsSoilNode>, public virtual IResultsSoilNodeList {
 public:
  TResultsSoilNodeList() = default;
  RV_INTERFACES(TInterfacedList, IResultsSoilNodeList)

  TResultsSoilNodeType TypeOf(const IPtr<IResultsSoilNode>& ResultsSoilNode) override;
  IPtr<IResultsSoilNode> CreateNew(TResultsSoilNodeType ResultsSoilNodeType) override;
  IPtr<IResultsSoilNode> AddNew(TResultsSoilNodeType ResultsSoilNodeType) override;
};

class TResultsSoil : public common::TInterfacedObject, public virtual IResultsSoilEditable {
 public:
  TResultsSoil();
  RV_INTERFACES(TInterfacedObject, IResultsSoilEditable, IResultsSoil)

  IPtr<IResultsSoilNode> GetSoilNode(int32_t Index) override { return FSoilNodeList->GetItem(Index); }
  int32_t GetSoilNodeCount() override { return FSoilNodeList->GetCount(); }
  IPtr<IResultsSoilNodeList> GetSoilNodeList() override { return FSoilNodeList; }

 private:
  IPtr<IResultsSoilNodeList> FSoilNodeList;
};

}  // namespace core
