// The typed lists of the DXF model: the common interfaced list, published under one list interface per
// element interface. Items compare equal only when they are the same object.
#pragma once

#include <memory>
#include <vector>

#include "Cadrin.Interfaces.h"
#include "Common.Collections.Core.h"

namespace dxf {

template <class T, class IList>
class TDXFList : public common::TInterfacedList<T>, public virtual IList {
 public:
  RV_INTERFACES(common::TInterfacedList<T>, IList)
};

using TDXFLineList = TDXFList<IDXFLine, IDXFLineList>;
using TDXFPolylineList = TDXFList<IDXFPolyline, IDXFPolylineList>;
using TDXFCircleList = TDXFList<IDXFCircle, IDXFCircleList>;
using TDXFTextList = TDXFList<IDXFText, IDXFTextList>;
using TDXFSolidList = TDXFList<IDXFSolid, IDXFSolidList>;
using TDXFInsertList = TDXFList<IDXFInsert, IDXFInsertList>;
using TExtLineList = TDXFList<IExtLine, IExtLineList>;
using TExtPolylineList = TDXFList<IExtPolyline, IExtPolylineList>;
using TDXFLayerList = TDXFList<IDXFLayer, IDXFLayerList>;
using TDXFStyleList = TDXFList<IDXFStyle, IDXFStyleList>;
using TDXFBlockList = TDXFList<IDXFBlock, IDXFBlockList>;
using TDXFKeyList = TDXFList<IDXFKey, IDXFKeyList>;
using TDXFElementList = TDXFList<IDXFElement, IDXFElementList>;
using TDXFHeaderVarList = TDXFList<IDXFHeaderVar, IDXFHeaderVarList>;

// A vertex list. The reader fills it with plain coordinates, 24 bytes a vertex, and a vector object is made for
// every item only when a client first asks for objects (an item, the array, any change through the list
// interface); from then on the list holds those objects as an ordinary list does. Before that moment no object
// has been handed out, so making them late cannot be told from having had them all along. The reader's own
// passes (flattening, the Ext geometry) use the coordinate access below and never make the objects.
// Clone copies every vector; an unassigned item stays unassigned.
class TDXFVectorList : public common::TInterfacedObject, public virtual IDXFVectorList {
 public:
  using Item = IPtr<IDXFVector>;
  RV_INTERFACES(common::TInterfacedObject, IDXFVectorList)

  IPtr<IDXFVectorList> Clone() override;

  // Coordinate access for the library's own passes, in either form. An unassigned item reads as NaN and is
  // not moved.
  void Reserve(int32_t Count);
  void AddCoordinates(double X, double Y, double Z);
  void GetCoordinates(int32_t Index, double& X, double& Y, double& Z);
  void SetCoordinates(int32_t Index, double X, double Y, double Z);
  // Whether the items are plain coordinates still (no object made).
  bool IsCompact() const { return !FObjects; }

  common::TCollectionNotifyEvent<IDXFVector> GetOnNotify() override;
  void SetOnNotify(const common::TCollectionNotifyEvent<IDXFVector>& Value) override;
  common::TCollectionCheckFunc<IDXFVector> GetCheckFunc() override;
  void SetCheckFunc(const common::TCollectionCheckFunc<IDXFVector>& Value) override;
  int32_t GetCapacity() override { return objects().GetCapacity(); }
  void SetCapacity(int32_t Value) override { objects().SetCapacity(Value); }
  int32_t GetCount() override { return FObjects ? FObjects->GetCount() : int32_t(FCoordinates.size() / 3); }
  void SetCount(int32_t Value) override { objects().SetCount(Value); }
  Item GetItem(int32_t Index) override { return objects().GetItem(Index); }
  void SetItem(int32_t Index, const Item& Value) override { objects().SetItem(Index, Value); }
  int32_t Add(const Item& Value) override { return objects().Add(Value); }
  void AddRange(const std::vector<Item>& Values) override { objects().AddRange(Values); }
  void AddRange(const IPtr<common::IInterfacedList<IDXFVector>>& Collection) override {
    objects().AddRange(Collection);
  }
  void Insert(int32_t Index, const Item& Value) override { objects().Insert(Index, Value); }
  void InsertRange(int32_t Index, const std::vector<Item>& Values) override { objects().InsertRange(Index, Values); }
  void InsertRange(int32_t Index, const IPtr<common::IInterfacedList<IDXFVector>>& Collection) override {
    objects().InsertRange(Index, Collection);
  }
  int32_t Remove(const Item& Value) override { return objects().Remove(Value); }
  int32_t RemoveItem(const Item& Value, common::TDirection Direction) override {
    return objects().RemoveItem(Value, Direction);
  }
  void Delete(int32_t Index) override { objects().Delete(Index); }
  void DeleteRange(int32_t AIndex, int32_t ACount) override { objects().DeleteRange(AIndex, ACount); }
  Item Extract(const Item& Value) override { return objects().Extract(Value); }
  Item ExtractItem(const Item& Value, common::TDirection Direction) override {
    return objects().ExtractItem(Value, Direction);
  }
  void Exchange(int32_t Index1, int32_t Index2) override { objects().Exchange(Index1, Index2); }
  void Move(int32_t CurIndex, int32_t NewIndex) override { objects().Move(CurIndex, NewIndex); }
  Item First() override { return objects().First(); }
  Item Last() override { return objects().Last(); }
  void Clear() override { objects().Clear(); }
  bool Contains(const Item& Value) override { return objects().Contains(Value); }
  int32_t IndexOf(const Item& Value) override { return objects().IndexOf(Value); }
  int32_t IndexOfItem(const Item& Value, common::TDirection Direction) override {
    return objects().IndexOfItem(Value, Direction);
  }
  int32_t LastIndexOf(const Item& Value) override { return objects().LastIndexOf(Value); }
  void Reverse() override { objects().Reverse(); }
  void TrimExcess() override { objects().TrimExcess(); }
  std::vector<Item> ToArray() override { return objects().ToArray(); }

 private:
  // The items as objects, made from the coordinates at the first call.
  common::TInterfacedList<IDXFVector>& objects();
  struct THooks {
    common::TCollectionNotifyEvent<IDXFVector> OnNotify;
    common::TCollectionCheckFunc<IDXFVector> CheckFunc;
  };

  // x, y, z per item while the list is compact.
  std::vector<double> FCoordinates;
  // The client's hooks as given: the object list calls them through wrappers that name this list as the sender.
  // Declared before the object list, so that they are still there when the dying object list reports its items.
  std::unique_ptr<THooks> FHooks;
  IPtr<common::TInterfacedList<IDXFVector>> FObjects;
};

// The coordinates of item Index of any vertex list, NaN for an unassigned item; the list's own form is read
// without making objects.
void VertexAt(IDXFVectorList& List, int32_t Index, double& X, double& Y, double& Z);
// Moves item Index of any vertex list to the point given; an unassigned item stays unassigned.
void SetVertexAt(IDXFVectorList& List, int32_t Index, double X, double Y, double Z);

// Clone gives a plain point per item (a circle or an Ext point too); an unassigned item stays unassigned.
class TDXFPointList : public TDXFList<IDXFPoint, IDXFPointList> {
 public:
  IPtr<IDXFPointList> Clone() override;
};

}  // namespace dxf
