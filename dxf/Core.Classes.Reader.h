// The reader's first stages: the file's bytes into group-code pairs, the pairs into the element tree of
// sections, tables, blocks and entities. Pairs are kept as offsets into one decoded buffer and elements as
// plain records; key and element objects are made when asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Cadrin.Interfaces.h"
#include "Common.Interfaces.h"

namespace dxf {

using common::TInterfacedObject;

// The decoded file and one record per pair. Shared by the reader and its elements, so an element outlives
// neither. A value runs from its offset to the end of its line (no value holds a line break), so a record needs
// no length: eight bytes a pair.
struct TKeyStore {
  struct TKeyRec {
    int32_t Code;
    uint32_t Offset;
  };
  std::string Text;
  std::vector<TKeyRec> Keys;

  std::string_view Value(int32_t Index) const {
    const std::string_view rest = std::string_view(Text).substr(Keys[size_t(Index)].Offset);
    return rest.substr(0, rest.find_first_of("\r\n"));
  }
  int32_t Code(int32_t Index) const { return Keys[size_t(Index)].Code; }
  // The file's line of the pair's group code, from 1.
  static int32_t LineOf(int32_t Index) { return 2 * Index + 1; }
};

class TDXFKey : public TInterfacedObject, public virtual IDXFKey {
 public:
  // Line: the file's line of the group code (0 for a key not read from a file); error messages name it.
  TDXFKey(int32_t GroupCode, const std::string& Value, int32_t Line = 0)
      : FGroupCode(GroupCode), FValue(Value), FLine(Line) {}
  RV_INTERFACES(TInterfacedObject, IDXFKey)

  int32_t GetGroupCode() override { return FGroupCode; }
  void SetGroupCode(int32_t Value) override { FGroupCode = Value; }
  std::string GetValue() override { return FValue; }
  void SetValue(const std::string& Value) override { FValue = Value; }
  std::string AsString() override { return FValue; }
  double AsFloat() override;
  int32_t AsInteger() override;
  bool IsEqual(const IPtr<IDXFKey>& Key) override;

 private:
  int32_t FGroupCode;
  std::string FValue;
  int32_t FLine;
};

// The value as an integer (spaces may pad it); EDXFConvertError naming the line (from 1; 0: no line) when it is not one.
int32_t DXFValueToInt(std::string_view Value, int32_t Line);

// The element tree as plain records, the children of an element side by side: one record per element, so that
// a large drawing costs no object per entity. Element objects for clients are made over it when asked for.
struct TElementTree {
  struct TRec {
    int32_t Base;            // the store index of the span's first key
    int32_t Count;           // the keys of the span
    int32_t ElemFirstIndex;  // the span's index of the first child's 0 key; Count when there is no child
    int32_t FirstChild;      // the index of the first child's record
    int32_t ChildCount;
  };
  std::shared_ptr<const TKeyStore> Store;
  std::vector<TRec> Items;  // [0]: the root, over all the keys
};

// One element of the tree, as the data object reads it: a view that lives no longer than the tree.
class TDXFNode {
 public:
  TDXFNode(const TElementTree& Tree, int32_t Index) : FTree(&Tree), FIndex(Index) {}

  // The children in order.
  class TChildren {
   public:
    struct iterator {
      const TElementTree* Tree;
      int32_t Index;
      TDXFNode operator*() const { return TDXFNode(*Tree, Index); }
      iterator& operator++() {
        ++Index;
        return *this;
      }
      bool operator!=(const iterator& Other) const { return Index != Other.Index; }
    };
    TChildren(const TElementTree& Tree, int32_t First, int32_t Count) : FTree(&Tree), FFirst(First), FCount(Count) {}
    iterator begin() const { return {FTree, FFirst}; }
    iterator end() const { return {FTree, FFirst + FCount}; }

   private:
    const TElementTree* FTree;
    int32_t FFirst, FCount;
  };

  TChildren Elements() const { return TChildren(*FTree, Rec().FirstChild, Rec().ChildCount); }
  int32_t ElementCount() const { return Rec().ChildCount; }
  TDXFNode Element(int32_t Index) const { return TDXFNode(*FTree, Rec().FirstChild + Index); }
  // The value of the 0 key that opens the element; empty for the root.
  std::string_view TypeName() const { return FIndex == 0 ? std::string_view() : Store().Value(Rec().Base - 1); }
  const TKeyStore& Store() const { return *FTree->Store; }
  int32_t Base() const { return Rec().Base; }
  int32_t Count() const { return Rec().Count; }
  int32_t GetElemFirstIndex() const { return Rec().ElemFirstIndex; }
  int32_t Index() const { return FIndex; }
  // The store index of the first key of that code in the span (Inner: the element's own pairs only), -1 when
  // none.
  int32_t FindCode(int32_t GroupCode, bool Inner = false) const;
  // Whether the element's own pairs hold (GroupCode, Value).
  bool HasInnerPair(int32_t GroupCode, std::string_view Value) const;
  // Whether the whole span holds (GroupCode, Value).
  bool HasPair(int32_t GroupCode, std::string_view Value) const;

 private:
  const TElementTree::TRec& Rec() const { return FTree->Items[size_t(FIndex)]; }
  const TElementTree* FTree;
  int32_t FIndex;
};

// An element for clients, over one record of the tree; its children's objects are made at the first question.
class TDXFElement : public TInterfacedObject, public virtual IDXFElement {
 public:
  TDXFElement(std::shared_ptr<const TElementTree> Tree, int32_t Index)
      : FTree(std::move(Tree)), FNode(*FTree, Index) {}
  RV_INTERFACES(TInterfacedObject, IDXFElement)

  std::string GetTypeName() override { return std::string(FNode.TypeName()); }
  IPtr<IDXFKey> GetKey(int32_t Index) override;
  int32_t GetKeyCount() override { return FNode.Count(); }
  IPtr<IDXFKey> GetInnerKey(int32_t Index) override { return GetKey(Index); }
  int32_t GetInnerKeyCount() override { return FNode.GetElemFirstIndex(); }
  IPtr<IDXFElement> GetElement(int32_t Index) override;
  int32_t GetElementCount() override { return FNode.ElementCount(); }
  IPtr<IDXFKey> GetKeyByCode(int32_t GroupCode) override;
  std::string GetStrByCode(int32_t GroupCode, const std::string& Default) override;
  double GetFltByCode(int32_t GroupCode, double Default) override;
  int32_t GetIntByCode(int32_t GroupCode, int32_t Default) override;
  bool HasKey(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElement> FindElement(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElement> FindElement(const std::string& TypeName) override;
  IPtr<IDXFElementList> FindElements(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElementList> FindElements(const std::string& TypeName) override;

  const TDXFNode& Node() const { return FNode; }

 private:
  // The children's objects, made once so that a child asked for twice is the same object.
  const std::vector<IPtr<TDXFElement>>& children();

  std::shared_ptr<const TElementTree> FTree;
  TDXFNode FNode;
  std::vector<IPtr<TDXFElement>> FElements;
  bool FIsChildrenMade = false;
};

class TDXFReaderSettings : public TInterfacedObject, public virtual IDXFReaderSettings {
 public:
  RV_INTERFACES(TInterfacedObject, IDXFReaderSettings)
#define RV_DXF_SWITCH(Name)                                  \
  bool Get##Name() override { return F##Name; }              \
  void Set##Name(bool Value) override { F##Name = Value; }   \
                                                             \
 private:                                                    \
  bool F##Name = true;                                       \
                                                             \
 public:
  RV_DXF_SWITCH(IsReadLayers)
  RV_DXF_SWITCH(IsReadStyles)
  RV_DXF_SWITCH(IsReadBlocks)
  RV_DXF_SWITCH(IsReadPoints)
  RV_DXF_SWITCH(IsReadLines)
  RV_DXF_SWITCH(IsReadLWPolylines)
  RV_DXF_SWITCH(IsReadPolylines)
  RV_DXF_SWITCH(IsReadCircles)
  RV_DXF_SWITCH(IsReadTexts)
  RV_DXF_SWITCH(IsReadMTexts)
  RV_DXF_SWITCH(IsReadSolids)
  RV_DXF_SWITCH(IsReadInserts)
#undef RV_DXF_SWITCH
};

class TDXFReader : public TInterfacedObject, public virtual IDXFReader {
 public:
  static constexpr int64_t MaxFileSize = int64_t(1) << 30;
  static constexpr int32_t MaxTreeDepth = 16;

  TDXFReader();
  RV_INTERFACES(TInterfacedObject, IDXFReader)

  IPtr<IDXFKey> GetKey(int32_t Index) override;
  int32_t GetKeyCount() override { return int32_t(FStore->Keys.size()); }
  IPtr<IDXFElement> GetRoot() override { return FRoot; }
  IPtr<IDXFData> GetData() override { return FData; }
  IPtr<IDXFReaderSettings> GetSettings() override { return FSettings; }
  bool Open(const std::string& FileName) override;
  std::string GetLastErrorText() override { return FLastErrorText; }

  // Not on the interface: the client sees only the result of Open.
  TDXFError GetLastError() const { return FLastError; }
  // Open on bytes already in memory (the fuzz target, the tests).
  bool OpenBytes(std::string_view Bytes);
  // The same on bytes handed over (Open's own buffer): the decoded text takes their memory when it can.
  bool OpenOwnedBytes(std::string&& Bytes);

 private:
  bool fail(TDXFError Error, const std::string& Text);
  // Pairs the decoded lines into Store; False with the error set on a bad group code.
  bool readKeys(TKeyStore& Store, std::string Text);
  // Builds the tree over the store's keys without recursion; False with the error set when it nests too deep.
  bool buildTree(TElementTree& Tree);
  // The tree of only the root over all of Store's keys, and its element object.
  void setRootOnly(const std::shared_ptr<const TKeyStore>& Store);

  std::shared_ptr<const TKeyStore> FStore;
  IPtr<TDXFElement> FRoot;
  IPtr<IDXFData> FData;
  TDXFError FLastError = dxfeNone;
  std::string FLastErrorText;
  IPtr<IDXFReaderSettings> FSettings;
};

class TCadrin : public TInterfacedObject, public virtual ICadrin {
 public:
  RV_INTERFACES(TInterfacedObject, ICadrin)
  IPtr<IDXFKey> CreateKey(int32_t GroupCode, const std::string& Value) override;
  IPtr<IDXFReader> CreateReader() override;
};

}  // namespace dxf
