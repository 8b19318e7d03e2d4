// The reader's first stages: the file's bytes into group-code pairs, the pairs into the element tree of
// sections, tables, blocks and entities. Pairs are kept as offsets into one decoded buffer; key objects are
// made when asked for.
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
// neither.
struct TKeyStore {
  struct TKeyRec {
    int32_t Code;
    uint32_t Offset, Length;
  };
  std::string Text;
  std::vector<TKeyRec> Keys;

  std::string_view Value(int32_t Index) const {
    const auto& k = Keys[size_t(Index)];
    return std::string_view(Text).substr(k.Offset, k.Length);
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

// The value as an integer; EDXFConvertError naming the line (from 1; 0: no line) when it is not one.
int32_t DXFValueToInt(std::string_view Value, int32_t Line);

class TDXFElement : public TInterfacedObject, public virtual IDXFElement {
 public:
  // Base: the index of the span's first key in the store; FirstIndex: the same counted in the parent's span.
  TDXFElement(std::shared_ptr<const TKeyStore> Store, const std::string& TypeName, int32_t Base,
              int32_t FirstIndex, int32_t Count)
      : FStore(std::move(Store)), FTypeName(TypeName), FBase(Base), FFirstIndex(FirstIndex), FCount(Count),
        FElemFirstIndex(Count - 1) {}
  RV_INTERFACES(TInterfacedObject, IDXFElement)

  std::string GetTypeName() override { return FTypeName; }
  IPtr<IDXFKey> GetKey(int32_t Index) override;
  int32_t GetKeyCount() override { return FCount; }
  IPtr<IDXFKey> GetInnerKey(int32_t Index) override { return GetKey(Index); }
  int32_t GetInnerKeyCount() override { return FElemFirstIndex; }
  IPtr<IDXFElement> GetElement(int32_t Index) override;
  int32_t GetElementCount() override { return int32_t(FElements.size()); }
  IPtr<IDXFKey> GetKeyByCode(int32_t GroupCode) override;
  std::string GetStrByCode(int32_t GroupCode, const std::string& Default) override;
  double GetFltByCode(int32_t GroupCode, double Default) override;
  int32_t GetIntByCode(int32_t GroupCode, int32_t Default) override;
  bool HasKey(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElement> FindElement(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElement> FindElement(const std::string& TypeName) override;
  IPtr<IDXFElementList> FindElements(const IPtr<IDXFKey>& Key) override;
  IPtr<IDXFElementList> FindElements(const std::string& TypeName) override;

  int32_t GetFirstIndex() const { return FFirstIndex; }
  int32_t GetElemFirstIndex() const { return FElemFirstIndex; }
  void SetElemFirstIndex(int32_t Value) { FElemFirstIndex = Value; }
  void AddElement(const IPtr<TDXFElement>& Element) { FElements.push_back(Element); }

  // For the data object: the store index of the first key of that code in the span (Inner: the element's own
  // pairs only), -1 when none.
  int32_t FindCode(int32_t GroupCode, bool Inner = false) const;
  // Whether the element's own pairs hold (GroupCode, Value).
  bool HasInnerPair(int32_t GroupCode, std::string_view Value) const;
  const TKeyStore& Store() const { return *FStore; }
  int32_t Base() const { return FBase; }
  int32_t Count() const { return FCount; }
  const std::string& TypeName() const { return FTypeName; }
  const std::vector<IPtr<TDXFElement>>& Elements() const { return FElements; }

 private:
  bool spanHas(const IPtr<IDXFKey>& Key) const;

  std::shared_ptr<const TKeyStore> FStore;
  std::string FTypeName;
  int32_t FBase, FFirstIndex, FCount, FElemFirstIndex;
  std::vector<IPtr<TDXFElement>> FElements;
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
  // Builds the tree under Root without recursion; False with the error set when it nests too deep.
  bool buildElements(const IPtr<TDXFElement>& Root);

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
