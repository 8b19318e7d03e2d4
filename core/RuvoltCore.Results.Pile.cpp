#include "RuvoltCore.Results.Pile.h"

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.SourceData.Pile.h"
#include "Unit_CommonExceptions.h"

namespace core {

using common::Make;

// A pile without a special vertex of its own in the mesh (a column on the common edge of two areas, a mesher
// that placed none) is a fault of the stages before, reported instead of reading past the array.
int32_t TResultsPile::GetNodeID(int32_t Index) {
  const int32_t vertex = GetSpecialVertexIDOfPile(GetPileID(Index));
  if (!FMesh || vertex < 0 || vertex >= FMesh->GetSpecialVertexCount())
    throw common::ECEInvalidValue("TResultsPile.GetNodeID: PileID");
  return FMesh->GetSpecialVertexID(vertex);
}

void TResultsPile::SetPileCount(int32_t Value) {
  FPileKRecs.resize(ResultsArrayLength(Value, "TResultsPile.SetPileCount"), TPileKRec::Make(0, 0.0));
}

bool TResultsPile::SetPileData(int32_t Index, int32_t PileID, double K) {
  FPileKRecs[size_t(Index)] = TPileKRec::Make(PileID, K);
  return true;
}

IPtr<IResultsPile> TResultsPileList::CreateNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) {
  return Make<TResultsPile>(Mesh, Make<TPile>(nullptr, -1, X, Y, Z, true));
}

IPtr<IResultsPile> TResultsPileList::AddNew(const IPtr<IResultsMesh>& Mesh, double X, double Y, double Z) {
  IPtr<IResultsPile> result = CreateNew(Mesh, X, Y, Z);
  Add(result);
  return result;
}

void TResultsPileList::AddList(const IPtr<IResultsPileList>& Piles) {
  if (!Piles) return;
  AddRange(Piles->ToArray());
}

}  // namespace core
