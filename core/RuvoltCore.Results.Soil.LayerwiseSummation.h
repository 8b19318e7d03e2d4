// The working of the layerwise summation at a mesh node: the compressible-thickness record, the settlement
// table of sub-layers, and the soil nodes of the method (plain and under a conditional jet foundation).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "RuvoltCore.Results.InnerTypes.h"
#include "RuvoltCore.Results.Soil.h"

namespace core {

class THcData : public common::TInterfacedObject, public virtual IHcDataEditable {
 public:
  THcData(TlsHcCondition AHcCondition, double AHcMain, double AHcMin, double AHcStrong, double AHcWeakFoot,
          double AHcWeakCondition, double AHcSetting, double AHc)
      : FHcCondition(AHcCondition),
        FHcMain(AHcMain),
        FHcMin(AHcMin),
        FHcStrong(AHcStrong),
        FHcWeakFoot(AHcWeakFoot),
        FHcWeakCondition(AHcWeakCondition),
        FHcSetting(AHcSetting),
        FHc(AHc) {}
  RV_INTERFACES(TInterfacedObject, IHcDataEditable, IHcData)

  // lshcUnknown and seven NaN.
  static IPtr<IHcDataEditable> CreateEmpty();

  TlsHcCondition GetHcCondition() override { return FHcCondition; }
  double GetHcMain() override { return FHcMain; }
  double GetHcMin() override { return FHcMin; }
  double GetHcStrong() override { return FHcStrong; }
  double GetHcWeakFoot() override { return FHcWeakFoot; }
  double GetHcWeakCondition() override { return FHcWeakCondition; }
  double GetHcSetting() override { return FHcSetting; }
  double GetHc() override { return FHc; }
  void SetHcCondition(TlsHcCondition Value) override { FHcCondition = Value; }
  void SetHcMain(double Value) override { FHcMain = Value; }
  void SetHcMin(double Value) override { FHcMin = Value; }
  void SetHcStrong(double Value) override { FHcStrong = Value; }
  void SetHcWeakFoot(double Value) override { FHcWeakFoot = Value; }
  void SetHcWeakCondition(double Value) override { FHcWeakCondition = Value; }
  void SetHcSetting(double Value) override { FHcSetting = Value; }
  void SetHc(double Value) override { FHc = Value; }

 private:
  TlsHcCondition FHcCondition;
  double FHcMain;
  double FHcMin;
  double FHcStrong;
  double FHcWeakFoot;
  double FHcWeakCondition;
  double FHcSetting;
  double FHc;
};

// The fourteen values of a sub-layer, in field order.
struct TLayerwiseSummationLayerRec {
  double H1, H2, G, E, Szp1, Szp2, Szg1, Szg2, KSzg1, KSzg2, Szgamma1, Szgamma2, DS, S;
  // All fourteen NaN.
  static TLayerwiseSummationLayerRec Empty();
  // The values a layer reports through its getters.
  static TLayerwiseSummationLayerRec Of(ILayerwiseSummationLayer& Layer);
  // The same bits in all fourteen fields.
  bool IsSameBits(const TLayerwiseSummationLayerRec& Other) const;
};
using TLayerwiseSummationLayerField = double TLayerwiseSummationLayerRec::*;

class TLayerwiseSummationLayerList;

// A sub-layer. Made by its constructor it holds its own values; handed out by a settlement table it is a
// light row bound to the table's record (reads and writes go to the record, and it follows the record when
// rows move); a row whose record leaves the table keeps the values it had.
class TLayerwiseSummationLayer : public common::TInterfacedObject, public virtual ILayerwiseSummationLayerEditable {
 public:
  TLayerwiseSummationLayer(double AH1, double AH2, double AG, double AE, double ASzp1, double ASzp2, double ASzg1,
                           double ASzg2, double AKSzg1, double AKSzg2, double ASzgamma1, double ASzgamma2, double ADS,
                           double AAS);
  explicit TLayerwiseSummationLayer(const TLayerwiseSummationLayerRec& ARec) : FRec(ARec) {}
  // A row of Table at Index; made only by the table.
  TLayerwiseSummationLayer(TLayerwiseSummationLayerList* Table, int32_t Index);
  RV_INTERFACES(TInterfacedObject, ILayerwiseSummationLayerEditable, ILayerwiseSummationLayer,
                IResultsSettlementLayer)

  // All fourteen NaN.
  static IPtr<ILayerwiseSummationLayerEditable> CreateEmpty();

  double GetH1() override { return Values().H1; }
  double GetH2() override { return Values().H2; }
  // H2 - H1, NaN when negative.
  double GetDH() override;
  double GetG() override { return Values().G; }
  double GetSzp1() override { return Values().Szp1; }
  double GetSzp2() override { return Values().Szp2; }
  double GetSzp() override;
  double GetSzg1() override { return Values().Szg1; }
  double GetSzg2() override { return Values().Szg2; }
  double GetDS() override { return Values().DS; }
  double GetS() override { return Values().S; }
  double GetE() override { return Values().E; }
  double GetKSzg1() override { return Values().KSzg1; }
  double GetKSzg2() override { return Values().KSzg2; }
  double GetSzgamma1() override { return Values().Szgamma1; }
  double GetSzgamma2() override { return Values().Szgamma2; }
  double GetSzgamma() override;

  void SetH1(double Value) override { Write(&TLayerwiseSummationLayerRec::H1, Value); }
  void SetH2(double Value) override { Write(&TLayerwiseSummationLayerRec::H2, Value); }
  void SetG(double Value) override { Write(&TLayerwiseSummationLayerRec::G, Value); }
  void SetE(double Value) override { Write(&TLayerwiseSummationLayerRec::E, Value); }
  void SetSzp1(double Value) override { Write(&TLayerwiseSummationLayerRec::Szp1, Value); }
  void SetSzp2(double Value) override { Write(&TLayerwiseSummationLayerRec::Szp2, Value); }
  void SetSzg1(double Value) override { Write(&TLayerwiseSummationLayerRec::Szg1, Value); }
  void SetSzg2(double Value) override { Write(&TLayerwiseSummationLayerRec::Szg2, Value); }
  void SetKSzg1(double Value) override { Write(&TLayerwiseSummationLayerRec::KSzg1, Value); }
  void SetKSzg2(double Value) override { Write(&TLayerwiseSummationLayerRec::KSzg2, Value); }
  void SetSzgamma1(double Value) override { Write(&TLayerwiseSummationLayerRec::Szgamma1, Value); }
  void SetSzgamma2(double Value) override { Write(&TLayerwiseSummationLayerRec::Szgamma2, Value); }
  void SetDS(double Value) override { Write(&TLayerwiseSummationLayerRec::DS, Value); }
  void SetS(double Value) override { Write(&TLayerwiseSummationLayerRec::S, Value); }

  TLayerwiseSummationLayerRec Values() const;

 protected:
  ~TLayerwiseSummationLayer() override;

 private:
  friend class TLayerwiseSummationLayerList;
  void Write(TLayerwiseSummationLayerField Field, double Value);

  TLayerwiseSummationLayerRec FRec{};
  TLayerwiseSummationLayerList* FTable = nullptr;
  IPtr<common::IInterface> FTableRef;  // keeps the table alive while the row is bound
  int32_t FIndex = -1;
};

// The settlement table of a node. Rows are value records, no object per row. While rows are only appended
// and each row's top values (H1, Szp1, Szg1, KSzg1, Szgamma1) repeat the previous row's bottom values bit for
// bit, each boundary between two rows is stored once; any other change of a boundary or of the order turns the
// table into whole records, and emptying it starts over. Add, Insert and SetItem copy the values of the row
// they are given; GetItem hands out a light row bound to the record. A nil row is refused (ECEInvalidValue),
// and growing the count adds empty sub-layers. IndexOf finds a row bound to this table by its position and
// any other row by the first record with the same bits.
class TLayerwiseSummationLayerList : public common::TInterfacedObject, public virtual ILayerwiseSummationLayerList {
 public:
  using Item = IPtr<ILayerwiseSummationLayer>;

  TLayerwiseSummationLayerList() = default;
  RV_INTERFACES(TInterfacedObject, ILayerwiseSummationLayerList)

  int32_t GetHcLayerIndex() override { return FHcLayerIndex; }
  void SetHcLayerIndex(int32_t Value) override { FHcLayerIndex = Value; }
  double GetS() override;
  int32_t GetIndexByH(double H) override;
  IPtr<ILayerwiseSummationLayer> CreateNew() override;
  IPtr<ILayerwiseSummationLayer> AddNew() override;

  common::TCollectionNotifyEvent<ILayerwiseSummationLayer> GetOnNotify() override { return FOnNotify; }
  void SetOnNotify(const common::TCollectionNotifyEvent<ILayerwiseSummationLayer>& Value) override {
    FOnNotify = Value;
  }
  common::TCollectionCheckFunc<ILayerwiseSummationLayer> GetCheckFunc() override { return FCheckFunc; }
  void SetCheckFunc(const common::TCollectionCheckFunc<ILayerwiseSummationLayer>& Value) override {
    FCheckFunc = Value;
  }
  int32_t GetCapacity() override { return FCapacity; }
  void SetCapacity(int32_t Value) override;
  int32_t GetCount() override { return FCount; }
  void SetCount(int32_t Value) override;
  Item GetItem(int32_t Index) override;
  void SetItem(int32_t Index, const Item& Value) override;
  int32_t Add(const Item& Value) override;
  void AddRange(const std::vector<Item>& Values) override { InsertRange(FCount, Values); }
  void AddRange(const IPtr<common::IInterfacedList<ILayerwiseSummationLayer>>& Collection) override {
    InsertRange(FCount, Collection);
  }
  void Insert(int32_t Index, const Item& Value) override { InsertRange(Index, std::vector<Item>{Value}); }
  void InsertRange(int32_t Index, const std::vector<Item>& Values) override;
  void InsertRange(int32_t Index, const IPtr<common::IInterfacedList<ILayerwiseSummationLayer>>& Collection) override;
  int32_t Remove(const Item& Value) override { return RemoveItem(Value, common::FromBeginning); }
  int32_t RemoveItem(const Item& Value, common::TDirection Direction) override;
  void Delete(int32_t Index) override;
  void DeleteRange(int32_t AIndex, int32_t ACount) override;
  Item Extract(const Item& Value) override { return ExtractItem(Value, common::FromBeginning); }
  Item ExtractItem(const Item& Value, common::TDirection Direction) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  Item First() override { return GetItem(0); }
  Item Last() override { return GetItem(FCount - 1); }
  void Clear() override;
  bool Contains(const Item& Value) override { return IndexOf(Value) >= 0; }
  int32_t IndexOf(const Item& Value) override { return IndexOfItem(Value, common::FromBeginning); }
  int32_t IndexOfItem(const Item& Value, common::TDirection Direction) override;
  int32_t LastIndexOf(const Item& Value) override { return IndexOfItem(Value, common::FromEnd); }
  void Reverse() override;
  // Also gives the records' spare room back (a solver calls it when a table is complete).
  void TrimExcess() override;
  std::vector<Item> ToArray() override;

  // The values of row Index (not checked).
  TLayerwiseSummationLayerRec GetRec(int32_t Index) const;
  // Whether the boundaries are stored once (for tests and the memory figures).
  bool GetIsCompact() const { return FIsCompact; }
  // Bytes held by the records.
  size_t GetRecordBytes() const;

 protected:
  ~TLayerwiseSummationLayerList() override;

 private:
  friend class TLayerwiseSummationLayer;
  // Values at one boundary between two rows, and the values of a row of its own, in the compact form.
  struct TBoundary {
    double H, Szp, Szg, KSzg, Szgamma;
  };
  struct TOwn {
    double G, E, DS, S;
  };

  void CheckIndex(int32_t Index) const;
  bool Allowed(const Item& AItem, int32_t Index, common::TCollectionNotification Action);
  void Notify(const Item& AItem, int32_t Index, common::TCollectionNotification Action);
  // The row handed out for Index: one already out, else a new one.
  Item RowAt(int32_t Index);
  // Rows handed out follow their records: NewIndexOf gives a row's new position, or -1 when its record
  // leaves (the row keeps the values). Called before the records change.
  void MoveRows(const std::function<int32_t(int32_t)>& NewIndexOf);
  void Grow(int64_t Needed);
  void AppendRec(const TLayerwiseSummationLayerRec& Rec);
  void WriteField(int32_t Index, TLayerwiseSummationLayerField Field, double Value);
  void MakeWhole();
  // Drops records from Index to the end (rows already moved).
  void Truncate(int32_t Index);
  static TLayerwiseSummationLayerRec ValuesOf(const Item& Value, const char* Where);
  // Removal of one row; False when the veto refused it. Removed gets the row as it left (made only when
  // IsRowWanted or a hook watches).
  bool RemoveAt(int32_t Index, common::TCollectionNotification Action, bool IsRowWanted, Item& Removed);
  bool IsWatched() const { return bool(FOnNotify) || bool(FCheckFunc); }

  bool FIsCompact = true;
  std::vector<TBoundary> FBoundaries;  // compact: FCount + 1 entries (none when empty)
  std::vector<TOwn> FOwns;             // compact: FCount entries
  std::vector<TLayerwiseSummationLayerRec> FRecs;  // whole records
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  int32_t FHcLayerIndex = -1;
  std::vector<TLayerwiseSummationLayer*> FRows;  // rows handed out and still alive
  common::TCollectionNotifyEvent<ILayerwiseSummationLayer> FOnNotify;
  common::TCollectionCheckFunc<ILayerwiseSummationLayer> FCheckFunc;
};

class TResultsSoilNodeLayerwiseSummation : public TResultsSoilNode,
                                           public virtual IInnerResultsSoilNodeLayerwiseSummation {
 public:
  // The base node, an empty thickness record, an empty table and AddS 0.
  TResultsSoilNodeLayerwiseSummation(bool AIsValid, double ASettlement);
  RV_INTERFACES(TResultsSoilNode, IInnerResultsSoilNodeLayerwiseSummation, IResultsSoilNodeLayerwiseSummationEditable,
                IResultsSoilNodeLayerwiseSummation)

  static IPtr<IResultsSoilNode> CreateEmpty();

  IPtr<IHcData> GetHcData() override { return FHcData; }
  IPtr<ILayerwiseSummationLayer> GetLayer(int32_t Index) override;
  int32_t GetLayerCount() override { return FLayers->GetCount(); }
  int32_t GetHcLayerIndex() override { return FLayers->GetHcLayerIndex(); }
  double GetSef() override { return FLayers->GetS(); }
  double GetAddS() override { return FAddS; }
  IPtr<ILayerwiseSummationLayerList> GetLayerList() override { return FLayers; }
  void SetAddS(double Value) override { FAddS = Value; }
  void SetHcData(const IPtr<IHcData>& Value) override { FHcData = Value; }

 private:
  IPtr<IHcData> FHcData;
  IPtr<ILayerwiseSummationLayerList> FLayers;
  double FAddS = 0;
};

class TResultsSoilNodeLayerwiseSummationPileFoundation
    : public TResultsSoilNodeLayerwiseSummation,
      public virtual IResultsSoilNodeLayerwiseSummationPileFoundationEditable,
      public virtual IResultsSoilNodeLayerwiseSummationPileFoundation {
 public:
  // The layerwise node, then Sc 0 and Sp 0.
  TResultsSoilNodeLayerwiseSummationPileFoundation(bool AIsValid, double ASettlement)
      : TResultsSoilNodeLayerwiseSummation(AIsValid, ASettlement) {}
  RV_INTERFACES(TResultsSoilNodeLayerwiseSummation, IResultsSoilNodeLayerwiseSummationPileFoundationEditable,
                IResultsSoilNodeLayerwiseSummationPileFoundation)

  static IPtr<IResultsSoilNode> CreateEmpty();

  double GetSef() override { return TResultsSoilNodeLayerwiseSummation::GetSef(); }
  double GetSp() override { return FSp; }
  void SetSp(double Value) override { FSp = Value; }
  double GetSc() override { return FSc; }
  void SetSc(double Value) override { FSc = Value; }

 private:
  double FSp = 0;
  double FSc = 0;
};

}  // namespace core
