// The data object: what a successful Open made of the element tree. Header variables, the LAYER and STYLE
// tables, the blocks, the entities as read, and the entities flattened with every block insertion expanded.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Cadrin.Interfaces.h"
#include "Common.Interfaces.h"
#include "Core.Classes.Reader.h"
#include "Core.Geometry.Classes.h"

namespace dxf {

class TDXFHeaderVar : public TInterfacedObject, public virtual IDXFHeaderVar {
 public:
  TDXFHeaderVar(const std::string& Name, const IPtr<IDXFKeyList>& KeyList) : FName(Name), FKeyList(KeyList) {}
  RV_INTERFACES(TInterfacedObject, IDXFHeaderVar)

  std::string GetName() override { return FName; }
  IPtr<IDXFKey> GetKey(int32_t Index) override { return FKeyList->GetItem(Index); }
  int32_t GetKeyCount() override { return FKeyList->GetCount(); }
  int32_t GetKeyIndexByGroupCode(int32_t GroupCode) override;
  IPtr<IDXFKey> GetKeyByGroupCode(int32_t GroupCode) override;

 private:
  std::string FName;
  IPtr<IDXFKeyList> FKeyList;
};

class TDXFHeader : public TInterfacedObject, public virtual IInnerDXFHeader {
 public:
  TDXFHeader();
  RV_INTERFACES(TInterfacedObject, IInnerDXFHeader, IDXFHeader)

  IPtr<IDXFHeaderVar> GetVar(int32_t Index) override { return FVarList->GetItem(Index); }
  int32_t GetVarCount() override { return FVarList->GetCount(); }
  std::string GetCodePage() override { return FCodePage; }
  int32_t GetVarIndexByName(const std::string& Name) override;
  IPtr<IDXFHeaderVar> GetVarByName(const std::string& Name) override;
  IPtr<IDXFHeaderVarList> GetVarList() override { return FVarList; }
  void SetCodePage(const std::string& Value) override { FCodePage = Value; }

 private:
  IPtr<IDXFHeaderVarList> FVarList;
  std::string FCodePage;
};

class TDXFData : public TInterfacedObject, public virtual IDXFData {
 public:
  static constexpr int32_t MaxInsertDepth = 32;
  static constexpr int64_t FlattenBudget = 50'000'000;
  // The memory the copies of block insertions may take, and what one copied entity and one copied vertex take at
  // most (the object, a tag with a copy of the extrusion vector and its place in a list, rounded up; copies of
  // one original share their tag, so this counts more than they take).
  static constexpr int64_t ExpansionMemory = int64_t(1) << 30;
  static constexpr int64_t EntityBytes = 320;
  static constexpr int64_t VertexBytes = 80;

  // Reads everything; raises an exception with a Russian reason on a value that must be an integer and is
  // not, a bad MTEXT height code, a block that inserts itself, insertions nested too deep or a drawing that
  // flattens into more than the budget of entities, vertices and array cells.
  TDXFData(const IPtr<IDXFReaderSettings>& Settings, TDXFNode Root);
  RV_INTERFACES(TInterfacedObject, IDXFData)

  IPtr<IDXFHeader> GetHeader() override { return FHeader; }
  IPtr<IDXFLayerList> GetLayerList() override { return FLayerList; }
  IPtr<IDXFStyleList> GetStyleList() override { return FStyleList; }
  IPtr<IDXFBlockList> GetBlockList() override { return FBlockList; }
  IPtr<IDXFGeometry> GetInnerGeometry() override { return FInnerGeometry; }
  IPtr<IDXFGeometry> GetGeometry() override { return FGeometry; }
  IPtr<IExtGeometry> GetExtGeometry() override;

  // The first entry of that name (exact), or none.
  IPtr<IDXFLayer> FindLayer(const std::string& Name) const;
  IPtr<IDXFStyle> FindStyle(const std::string& Name) const;
  IPtr<IDXFBlock> FindBlock(const std::string& Name) const;

 private:
  void readHeader(TDXFNode Root);
  void readLayers(TDXFNode Root);
  void readStyles(TDXFNode Root);
  void readBlocks(TDXFNode Root);
  // The entities among E's direct children into G's nine lists, linked to layers and styles, solid colours
  // resolved (Block: the block G is, or none for the ENTITIES section).
  void readEntities(TDXFNode E, const IPtr<IInnerDXFGeometry>& G, const IPtr<IDXFBlock>& Block);
  // The tag of an entity read: entities on one layer with the shared extrusion and the same flag share one; an
  // entity with an extrusion of its own gets a tag of its own.
  IPtr<TEntityTag> tagOf(const std::string& Layer, const IPtr<IDXFVector>& Extrusion, bool IsVisible);
  void flatten(const IPtr<IDXFGeometry>& Dest, const IPtr<IDXFGeometry>& Src,
               const IPtr<IDXFBlockTransformation>& Chain, double dX, double dY, int32_t Depth);
  void spend(int64_t Amount);
  // What flattening Src will spend, before anything is copied; raises the errors of a block that inserts itself
  // and of insertions nested too deep.
  // Items: entities, vertices and array cells, at most the budget plus one; Bytes: the memory of a copy of all of
  // Src, at most the expansion memory plus one. Raises the memory error naming the block whose insertions would
  // take more than the expansion memory.
  // Lists: the entities each of the eight entity lists of the flat geometry gets from Src (points, lines, light
  // polylines, polylines, circles, texts, multiline texts, solids), each at most the budget plus one.
  struct TCost {
    int64_t Items = 0, Bytes = 0;
    int64_t Lists[8] = {};
  };
  TCost costOf(const IPtr<IDXFGeometry>& Src, int32_t Depth, std::unordered_map<IDXFBlock*, TCost>& Known);

  IPtr<IDXFReaderSettings> FSettings;
  IPtr<IInnerDXFHeader> FHeader;
  IPtr<IDXFLayerList> FLayerList;
  IPtr<IDXFStyleList> FStyleList;
  IPtr<IDXFBlockList> FBlockList;
  IPtr<IInnerDXFGeometry> FInnerGeometry;
  IPtr<IInnerDXFGeometry> FGeometry;
  std::unordered_map<std::string, IPtr<IDXFLayer>> FLayers;
  std::unordered_map<std::string, IPtr<IDXFStyle>> FStyles;
  std::unordered_map<std::string, IPtr<IDXFBlock>> FBlocks;
  // The blocks being expanded, outermost first: a block met again inserts itself.
  std::vector<IDXFBlock*> FExpanding;
  int64_t FBudget = FlattenBudget;
  // Entities without an extrusion of their own share this (0, 0, 1): a drawing of many entities would otherwise
  // hold one vector object for each. Their clones get copies.
  IPtr<IDXFVector> FDefaultExtrusion;
  // The shared tags by layer name, of hidden [0] and shown [1] entities.
  std::unordered_map<std::string, IPtr<TEntityTag>> FTags[2];
  // The tags of the inserted copies, one per tag of the originals.
  TCloneTags FCloneTags;
};

}  // namespace dxf
