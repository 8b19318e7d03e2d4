// Pile results: one pile of a calculation area with its stiffness records, and the pile lists of areas
// and plates.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "Common.Collections.Core.h"
#include "RuvoltCore.Lib.Editable.h"

namespace core {

// One stiffness of a pile: the pile (its index in the area's pile list) and the stiffness in N/m.
struct TPileKRec {
  int32_t PileID;
  double K;
  static TPileKRec Make(int32_t PileID, double K) { return {PileID, K}; }
};

class TResultsPile : public common::TInterfacedObject, public virtual IResultsPileEditable {
 public:
  TResultsPile(const IPtr<IResultsMesh>& AMesh, const IPtr<IPile>& APile) : FMesh(AMesh), FPile(APile) {}
  RV_INTERFACES(TInterfacedObject, IResultsPileEditable, IResultsPile)

  int32_t GetAreaID() override { return FAreaID; }
  IPtr<IPile> GetPile() override { return FPile; }
  int32_t GetPileID(int32_t Index) override { return FPileKRecs[size_t(Index)].PileID; }
  int32_t GetNodeID(int32_t Index) override;
  double GetK(int32_t Index) override { return FPileKRecs[size_t(Index)].K; }
  int32_t GetPileCount() override { return int32_t(FPileKRecs.size()); }
  // The k-th pile of an area is the k-th special vertex of its mesh.
  int32_t GetSpecialVertexIDOfPile(int32_t PileIndex) override { return PileIndex; }

  void SetAreaID(int32_t Value) override { FAreaID = Value; }
  void SetPileID(int32_t Index, int32_t Value) override { FPileKRecs[size_t(Index)].PileID = Value; }
  void SetK(int32_t Index, double Value) override { FPileKRecs[size_t(Index)].K = Value; }
  void SetPileCount(int32_t Value) override;
  bool SetPileData(int32_t Index, int32_t PileID, double K) override;

  // Not used by the calculation; no interface offers it.
  double GetK0() const { return FK0; }
  void SetK0(double Value) { FK0 = Value; }

 private:
  IPtr<IResultsMesh> FMesh;
  int32_t FAreaID = 0;
  IPtr<IPile> FPile;
  std::vector<TPileKRec> FPileKRecs;
  double FK0 = std::numeric_limits<double>::quiet_NaN();
};

class TResultsPileList : public common::TInterfacedList<IResultsPile>, public virtual IResultsPileList {
 public:
  TResultsPileList() = default;
  RV_INTERFACES(TInterfacedList, IResultsPileList)

  IPtr<IResultsPile> CreateNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) override;
  IPtr<IResultsPile> AddNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) override;
  void AddList(const IPtr<IResultsPileList>& Piles) override;
};

}  // namespace core
