// Geology of a project: the soil table and its soils with their phase relations, boreholes with their soil,
// water and jet layers.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Common.Lists.h"
#include "RuvoltCore.Lib.Editable.h"
#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"
#include "RuvoltCore.SourceData.InnerTypes.h"

namespace core {

// Drawing data of a soil; it keeps the ID of its soil.
class TSoilAdditionalParams : public TCoreModelObject, public virtual ISoilAdditionalParams {
 public:
  enum : int32_t { fidShadingIndex = 101 };

  TSoilAdditionalParams(const IPtr<common::INotifier>& ANotifier, int32_t AShadingIndex)
      : TCoreModelObject(ANotifier), FShadingIndex(AShadingIndex) {}
  RV_INTERFACES(TCoreModelObject, ISoilAdditionalParams)

  static IPtr<ISoilAdditionalParams> CreateEmpty(const IPtr<common::INotifier>& ANotifier) {
    return common::Make<TSoilAdditionalParams>(ANotifier, 0);
  }

  int32_t GetShadingIndex() override { return FShadingIndex; }
  void SetShadingIndex(int32_t Value) override { SetValue(FShadingIndex, Value, fidShadingIndex); }

 private:
  int32_t FShadingIndex;
};

// One soil. Unit weights in N/m³, densities in kg/m³, moduli in Pa, angles in radians. Setting one of the
// phase values (G, E, N, Sr, W) recomputes the values derived from it, without events of their own.
class TSoil : public TCoreModelObject, public virtual ISoil {
 public:
  enum : int32_t {
    fidIGE = 101,
    fidG = 103,
    fidGSat = 104,
    fidE = 105,
    fidN = 106,
    fidSr = 107,
    fidW = 108,
    fidFi = 109,
    fidDefMod = 110,
    fidNu = 111,
    fidComprConst = 112,
    fidIsAquiclude = 113
  };

  // The values are stored as given, without events and without recomputing derived values; the name is set
  // through SetName (with its events when a notifier is given).
  TSoil(const IPtr<common::INotifier>& ANotifier, const std::string& AIGE, const std::string& AName, double AG,
        double AGSat, double AE, double AN, double ASr, double AW, double AFi, double ADefMod, double ANu,
        double AComprConst, bool AIsAquiclude);
  RV_INTERFACES(TCoreModelObject, ISoil)

  // A soil with the default values of a new soil, without IGE and name.
  static IPtr<ISoil> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  void SetID(int32_t Value) override;
  std::string GetTypeName() override;

  IPtr<ISoilAdditionalParams> GetAdditionalParams() override { return FAdditionalParams; }
  std::string GetIGE() override { return FIGE; }
  void SetIGE(const std::string& Value) override { SetValue(FIGE, Value, fidIGE); }
  double GetG() override { return FG; }
  void SetG(double Value) override;
  // Computed (wstAuto) or as entered (wstManual), by the soil settings of the owning geology.
  double GetGSat() override;
  void SetGSat(double Value) override { SetValue(FGSat, Value, fidGSat); }
  // Submerged unit weight, from the entered saturated one.
  double GetGSb() override { return FGSat - 9810.0; }
  double GetRo() override { return GetG() / 9.81; }
  void SetRo(double Value) override { SetG(Value * 9.81); }
  double GetRoSat() override { return GetGSat() / 9.81; }
  void SetRoSat(double Value) override { SetGSat(Value * 9.81); }
  double GetRoSb() override { return GetGSb() / 9.81; }
  double GetE() override { return FE; }
  void SetE(double Value) override;
  double GetN() override { return FN; }
  void SetN(double Value) override;
  double GetSr() override { return FSr; }
  void SetSr(double Value) override;
  double GetW() override { return FW; }
  void SetW(double Value) override;
  double GetFi() override { return FFi; }
  void SetFi(double Value) override { SetValue(FFi, Value, fidFi); }
  double GetDefMod() override { return FDefMod; }
  void SetDefMod(double Value) override { SetValue(FDefMod, Value, fidDefMod); }
  double GetNu() override { return FNu; }
  void SetNu(double Value) override { SetValue(FNu, Value, fidNu); }
  double GetShearMod() override { return FDefMod / (2 * (1 + FNu)); }
  double GetComprConst() override { return FComprConst; }
  void SetComprConst(double Value) override { SetValue(FComprConst, Value, fidComprConst); }
  bool GetIsAquiclude() override { return FIsAquiclude; }
  void SetIsAquiclude(bool Value) override { SetValue(FIsAquiclude, Value, fidIsAquiclude); }
  bool GetIsReinforced() override { return FIsReinforced; }
  void SetIsReinforced(bool Value) override { FIsReinforced = Value; }
  std::string GetTitleText() override;
  std::string AsText() override;
  IPtr<ISoil> Clone() override;

 private:
  void SetDefaults();
  // The soil settings of the geology that owns this soil (directly or through its soil list); empty when
  // there is none.
  IPtr<ISettingsSoil> GetSettingsSoil();

  // Phase relations over the stored values; NaN when a value they read is NaN or the relation has no value.
  double CalcN();
  double CalcE();
  double CalcSr();
  double CalcW();
  double CalcGSat();

  IPtr<ISoilAdditionalParams> FAdditionalParams;
  std::string FIGE;
  double FG;
  double FGSat;
  double FE;
  double FN;
  double FSr;
  double FW;
  double FFi;
  double FDefMod;
  double FNu;
  double FComprConst;
  bool FIsAquiclude;
  bool FIsReinforced = false;
};

// The soil table. A soil added to it gets the list as parent when the list has a parent (the geology gives
// it one) and the next free ID when the list has a notifier.
class TSoilList : public common::TNotifiableList<ISoil>, public virtual ISoilList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, ISoilList)

  // New soils with the list's notifier, not added to it.
  IPtr<ISoil> CreateNewEmpty() override;
  IPtr<ISoil> CreateNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E, double N,
                        double Sr, double W, double Fi, double DefMod, double Nu, double ComprConst,
                        bool IsAquiclude) override;
  // CreateNew, then Add.
  IPtr<ISoil> AddNew(const std::string& IGE, const std::string& Name, double G, double GSat, double E, double N,
                     double Sr, double W, double Fi, double DefMod, double Nu, double ComprConst,
                     bool IsAquiclude) override;
  // A new list on the same notifier holding the same soil objects (not copies).
  IPtr<ISoilList> Clone() override;
};

// ---------------------------------------------------------------------------------------------------------
// Boreholes and their layers

// One soil layer. Its bottom (Z2, H2) is kept by the borehole that owns its list; outside a borehole Z2 and
// H2 are NaN and their setters do nothing.
class TSoilLayer : public TCoreModelObject, public virtual ISoilLayer {
 public:
  enum : int32_t { fidSoil = 101, fidL = 102 };

  // Soil and thickness stored without events; ID -1, no parent.
  TSoilLayer(const IPtr<common::INotifier>& ANotifier, const IPtr<ISoil>& ASoil, double AL);
  RV_INTERFACES(TCoreModelObject, ISoilLayer)

  // No soil and L NaN.
  static IPtr<ISoilLayer> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  std::string GetTypeName() override;
  IPtr<ISoil> GetSoil() override { return FSoil; }
  void SetSoil(const IPtr<ISoil>& Value) override;
  double GetL() override { return FL; }
  void SetL(double Value) override { SetValue(FL, Value, fidL); }
  double GetZ2() override;
  void SetZ2(double Value) override;
  double GetH2() override;
  void SetH2(double Value) override;
  // A layer without a soil writes only its own part.
  std::string GetTitleText() override;
  std::string AsText() override;
  IPtr<ISoilLayer> Clone() override;

 private:
  // The borehole that owns this layer's list and the layer's index in it; empty when there is none.
  IPtr<IInnerBorehole> FindBorehole(int32_t& Index);

  IPtr<ISoil> FSoil;
  double FL;
};

// What ISoilLayerList::GetIndexByH gives for layers of these thicknesses, top down.
int32_t SoilLayerIndexByH(std::span<const double> Thicknesses, double H);

class TSoilLayerList : public common::TNotifiableList<ISoilLayer>, public virtual ISoilLayerList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, ISoilLayerList)

  int32_t GetIndexByH(double h) override;
  IPtr<ISoilLayer> CreateNewEmpty() override;
  IPtr<ISoilLayer> CreateNew(const IPtr<ISoil>& Soil, double L) override;
  IPtr<ISoilLayer> AddNew(const IPtr<ISoil>& Soil, double L) override;
  std::string AsText() override;
  IPtr<ISoilLayerList> Clone(const IPtr<common::INotifier>& Notifier) override;
  IPtr<ISoilLayerList> Clone() override;
};

// One ground-water range. H1 and H2 are read from and written through the top of the owning borehole.
class TWaterLayer : public TCoreModelObject, public virtual IWaterLayer {
 public:
  enum : int32_t { fidZ1 = 101, fidZ2 = 102, fidHa = 103 };

  TWaterLayer(const IPtr<common::INotifier>& ANotifier, double AZ1, double AZ2, double AHa);
  RV_INTERFACES(TCoreModelObject, IWaterLayer)

  // Z1, Z2 and Ha 0.
  static IPtr<IWaterLayer> CreateEmpty(const IPtr<common::INotifier>& ANotifier);

  std::string GetTypeName() override;
  double GetZ1() override { return FZ1; }
  void SetZ1(double Value) override { SetValue(FZ1, Value, fidZ1); }
  double GetZ2() override { return FZ2; }
  void SetZ2(double Value) override { SetValue(FZ2, Value, fidZ2); }
  double GetH1() override;
  // Writes Z1 without events; nothing outside a borehole.
  void SetH1(double Value) override;
  double GetH2() override;
  void SetH2(double Value) override;
  double GetHa() override { return FHa; }
  void SetHa(double Value) override { SetValue(FHa, Value, fidHa); }
  // Same levels and head, same notifier and parent (so that its depths keep working).
  IPtr<IWaterLayer> Clone() override;

 private:
  // Top level of the owning borehole; false outside a borehole.
  bool FindTopZ(double& Z);

  double FZ1;
  double FZ2;
  double FHa;
};

class TWaterLayerList : public common::TNotifiableList<IWaterLayer>, public virtual IWaterLayerList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IWaterLayerList)

  int32_t GetIndexByH(double H) override;
  IPtr<IWaterLayer> CreateNewEmpty() override;
  IPtr<IWaterLayer> CreateNew(double Z1, double Z2, double Ha) override;
  IPtr<IWaterLayer> AddNew(double Z1, double Z2, double Ha) override;
  IPtr<IWaterLayer> AddNewEmpty() override;
  IPtr<IWaterLayerList> Clone() override;
};

class TBorehole;

// A borehole's soil layers read once, for many depth averages in a row: each layer's thickness and the values
// of its soil that the averages take. The averages are the borehole's (GetAvgGNatByH, GetAvgEByH) to the bit,
// while the layers stay as they were read; they read neither the list again nor the soils, whose reference
// counts every thread that solves a node of the site would otherwise share.
class TSoilColumn {
 public:
  // The storage is kept from one read to the next.
  void Read(ISoilLayerList& Layers);
  void Read(const TBorehole& Borehole);
  double AvgGNatByH(double h1, double h2) const;
  double AvgEByH(double h1, double h2) const;

 private:
  std::vector<double> FLs, FGs, FInvEs;  // per layer; NaN values for a layer without a soil
};

// The values of one ground-water range.
struct TWaterLayerValues {
  double Z1, Z2, Ha;
};

// A borehole. It listens to its notifier (and leaves it when it dies) to keep two caches: the levels and
// depths of its layer bottoms and its overburden weight records. Both are also checked against the current
// layers when read, since changes whose events were dropped never reach it.
//
// A calculated borehole (made with AIsOfRecords, without a notifier) stands at every mesh node, so it keeps its
// soil and water layers as plain records: the layer lists and their objects are made only when a caller asks
// for a list, and from then on the lists hold the layers. The calculation reads and writes the layers through
// the borehole (GetSoilLayerCount .. AddWaterLayer, or TBoreholeLayerReader), which works on either. Many threads
// may read the records at once, and may make the lists at once; a thread that makes the lists while another
// still reads the records is not allowed.
class TBorehole : public common::TGeometricObject,
                  public virtual common::ISubscriber,
                  public virtual IBoreholeCalculator,
                  public virtual IInnerBorehole {
 public:
  // The top lies at level 100; the borehole subscribes to ANotifier when one is given.
  TBorehole(const IPtr<common::INotifier>& ANotifier, double AX, double AY, bool AIsOfRecords = false);
  ~TBorehole() override;
  RV_INTERFACES(TGeometricObject, common::ISubscriber, IBoreholeCalculator, IInnerBorehole, IBorehole)

  std::string GetTypeName() override;
  // The position lies within the rectangle, bounds in either order and included.
  bool IsContainedIn(double X1, double Y1, double X2, double Y2, bool IsPartially) override;
  double DistanceTo(double X, double Y) override;

  IPtr<ISoilLayerList> GetSoilLayers() override;
  IPtr<IWaterLayerList> GetWaterLayers() override;

  // The layers without their objects, as the lists would give them; an index out of range raises
  // EArgumentOutOfRangeException. Writes on a borehole with lists go through the layer objects, with their events.
  int32_t GetSoilLayerCount() const;
  double GetSoilLayerL(int32_t Index) const;
  // The layer's soil, held by the layer.
  ISoil* GetSoilLayerSoil(int32_t Index) const;
  void SetSoilLayerL(int32_t Index, double Value);
  void AddSoilLayer(const IPtr<ISoil>& Soil, double L);
  int32_t GetWaterLayerCount() const;
  TWaterLayerValues GetWaterLayer(int32_t Index) const;
  void SetWaterLayer(int32_t Index, const TWaterLayerValues& Value);
  void AddWaterLayer(const TWaterLayerValues& Value);
  // Room for this many layers, as SetCapacity of the lists; FitLayers gives back the soil layers' room not taken.
  void ReserveLayers(size_t SoilCount, size_t WaterCount);
  void FitLayers();
  // On a borehole kept as records, a point made on the call that reads and writes the borehole's position.
  IPtr<common::IKVPoint3d> GetPosition() override;
  // The level of the top, as the position gives it.
  double GetTopZ() const { return PositionZ(); }
  std::string AsText() override;
  void Assign(const IPtr<IBorehole>& Borehole) override;
  // A new borehole on Notifier at the same place and top level with copies of the layers.
  IPtr<IBorehole> Clone(const IPtr<common::INotifier>& Notifier) override;
  IPtr<IBorehole> Clone() override;

  double GetSoilLayerZ2ByID(int32_t SLID) override;
  void SetSoilLayerZ2ByID(int32_t SLID, double Value) override;
  double GetSoilLayerH2ByID(int32_t SLID) override;
  void SetSoilLayerH2ByID(int32_t SLID, double Value) override;
  void DetachSoil(const IPtr<ISoil>& Soil) override;
  double GetSoilLayerZ2(int32_t Index) override;
  void SetSoilLayerZ2(int32_t Index, double Value) override;
  double GetSoilLayerH2(int32_t Index) override;
  void SetSoilLayerH2(int32_t Index, double Value) override;

  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

  double GetAvgGNatByH(double h1, double h2) override;
  double GetAvgGSatByH(double h1, double h2) override;
  double GetAvgFiByH(double h1, double h2) override;
  double GetAvgEByH(double h1, double h2) override;
  double GetAvgNuByH(double h1, double h2) override;
  double GetAvgShearMod(double h1, double h2) override;
  double GetAvgComprConstByH(double h1, double h2) override;
  double GetWeightSatByH(double h1, double h2) override;
  double GetWeightHydrostaticByH(double h1, double h2) override;
  double GetWeightByH(double h1, double h2) override;
  double GetWeightByH(double H) override;
  // GetWeightByH(H) by the weight records as they stand, without the check that they are current, which walks
  // every layer: for a reader that made sure of them first and then reads from many threads (the stress
  // snapshot).
  double GetWeightByHAsBuilt(double H);

  // What Layers->GetIndexByH gives for each of the depths, which must ascend; found in one walk down the
  // layers when no thickness is negative or unknown, depth by depth otherwise.
  static std::vector<int32_t> SoilLayerIndicesByH(const IPtr<ISoilLayerList>& Layers,
                                                  const std::vector<double>& AscendingDepths);
  // The same for layers of these thicknesses, top down.
  static std::vector<int32_t> SoilLayerIndicesByH(const std::vector<double>& Ls,
                                                  const std::vector<double>& AscendingDepths);

 private:
  // Copies position and layers of Source; the copies take Source's notifiers, or Notifier when given.
  void CopyFrom(const IPtr<IBorehole>& Source, const IPtr<common::INotifier>& Notifier, bool IsOwnNotifier);

  // Layer records.
  void EnsureSoilLayerRecs();
  bool AreSoilLayerRecsCurrent();
  void BuildSoilLayerRecs();
  const TSoilLayerRec& SoilLayerRec(int32_t Index);
  double CalcNewLByZ2(int32_t Index, double NewZ2);
  double CalcNewLByH2(int32_t Index, double NewH2);
  void ApplyNewL(int32_t Index, double NewL);
  int32_t IndexByID(int32_t SLID);

  // Averages.
  double GetAvgValueByH(double h1, double h2, double (*Value)(ISoil&), bool IsHarmonic);

  // Weights.
  void EnsureWeightRecs();
  bool AreWeightRecsCurrent();
  void BuildWeightRecs();
  int32_t GetRecIndexByH(double h);
  double SzgSatAtH(double h);
  double WeightSat(double Top, double Bottom);
  double WeightHydrostatic(double Top, double Bottom, bool IsAsBuilt);

  // The layer records of a borehole made with AIsOfRecords while its lists are not made.
  struct TSoilLayerItem {
    IPtr<ISoil> Soil;
    double L;
  };
  bool IsOfRecords() const { return !FHasLists.load(std::memory_order_acquire); }
  void MakeLists();

  IPtr<ISoilLayerList> FSoilLayerList;  // both lists or neither, as FHasLists tells
  IPtr<IWaterLayerList> FWaterLayerList;
  std::vector<TSoilLayerItem> FSoilItems;
  std::vector<TWaterLayerValues> FWaterItems;
  // The position: an object on a borehole with lists, else these values (read by the points GetPosition makes).
  IPtr<common::IKVPoint3d> FPosition;
  struct TPositionValues {
    double X, Y, Z;
  } FPositionValues;
  double PositionX() const { return FPosition ? FPosition->GetX() : FPositionValues.X; }
  double PositionY() const { return FPosition ? FPosition->GetY() : FPositionValues.Y; }
  double PositionZ() const { return FPosition ? FPosition->GetZ() : FPositionValues.Z; }
  friend class TBoreholePositionOfRecord;
  // The notifier this borehole subscribed to, which it leaves when it dies.
  IPtr<common::INotifier> FSubscription;

  std::vector<TSoilLayerRec> FSoilLayerRecs;
  bool FIsSoilLayersChanged = true;
  std::atomic<bool> FHasLists{false};
  double FSoilLayerRecsTopZ = 0;  // the top level the layer records were built from

  // The weight records: every interval's bounds, the intervals' count one less (none without two bounds).
  std::vector<TWeightBound> FWeightBounds;
  bool FIsWaterChanged = true;
  // What the weight records were built from, where the layers are objects that may change unseen: layer
  // thicknesses and soils, water levels. Layers kept as records change only through the borehole.
  struct TWeightSource {
    std::vector<double> Ls;
    std::vector<common::IInterface*> Soils;
    std::vector<double> WaterZs;
  };
  std::unique_ptr<TWeightSource> FWeightSource;
  // Each water layer's depth of its table from the levels above and extra head: what the weights read of the
  // water when read as built, without asking the layer (whose depth asks its list and borehole).
  struct TWeightWater {
    double H1, Ha;
  };
  std::vector<TWeightWater> FWeightWater;
  double FWeightTopZ = 0;
  // Depth of the top of the first layer of unknown thickness: no weight below it is known.
  double FWeightKnownDepth = 0;
};

// The level of any borehole's top, without making a point for a borehole kept as records.
double TopZOf(IBorehole& Borehole);

// The layers of any borehole, read without making the layer objects of a borehole that keeps them as records.
class TBoreholeLayerReader {
 public:
  explicit TBoreholeLayerReader(const IPtr<IBorehole>& Borehole);
  // The borehole as a TBorehole; none for another kind of borehole.
  TBorehole* Own() const { return FOwn; }
  int32_t SoilCount() const;
  double L(int32_t Index) const;
  IPtr<ISoil> Soil(int32_t Index) const;
  // What ISoilLayerList::GetIndexByH gives.
  int32_t IndexByH(double H) const;
  // The depth of the layer's bottom, as ISoilLayer::GetH2 gives it.
  double H2(int32_t Index) const;
  int32_t WaterCount() const;
  TWaterLayerValues Water(int32_t Index) const;

 private:
  IPtr<IBorehole> FBorehole;
  TBorehole* FOwn;
};

// One layer of a virtual borehole inside jet-grouting fields; setters store without events. A virtual
// borehole stands at every mesh node with several such layers, so the field IDs are one array shared by the
// layers of a borehole and the shares a plain array; the list objects are made only when asked for, and from
// then on they hold the values.
class TBoreholeJetLayer : public common::TInterfacedObject, public virtual IBoreholeJetLayerEditable {
 public:
  using TJFIDs = std::shared_ptr<const std::vector<int32_t>>;

  TBoreholeJetLayer(double AH1, double AH2, int32_t ASoilID, const std::vector<int32_t>& AJFIDs,
                    const std::vector<double>& ACoefs);
  TBoreholeJetLayer(double AH1, double AH2, int32_t ASoilID, TJFIDs AJFIDs, std::vector<double> ACoefs);
  RV_INTERFACES(TInterfacedObject, IBoreholeJetLayerEditable, IBoreholeJetLayer)

  double GetH1() override { return FH1; }
  double GetH2() override { return FH2; }
  double GetL() override;
  int32_t GetSoilID() override { return FSoilID; }
  int32_t GetJFID(int32_t Index) override;
  int32_t GetJFIDCount() override;
  double GetCoef(int32_t Index) override;
  int32_t GetCoefCount() override;
  void SetH1(double Value) override { FH1 = Value; }
  void SetH2(double Value) override { FH2 = Value; }
  void SetSoilID(int32_t Value) override { FSoilID = Value; }
  IPtr<common::IIntegerList> GetJFIDList() override;
  IPtr<common::IDoubleList> GetCoefList() override;

 private:
  double FH1;
  double FH2;
  int32_t FSoilID;
  TJFIDs FJFIDs;               // never null; read while FJFIDList is not made
  std::vector<double> FCoefs;  // read while FCoefList is not made
  IPtr<common::IIntegerList> FJFIDList;
  IPtr<common::IDoubleList> FCoefList;
};

class TBoreholeJetLayerList : public common::TInterfacedList<IBoreholeJetLayer>,
                              public virtual IBoreholeJetLayerList {
 public:
  using TInterfacedList::TInterfacedList;
  RV_INTERFACES(TInterfacedList, IBoreholeJetLayerList)
};

// A borehole with jet-grouting layers (a virtual borehole inside jet fields). Every mesh node holds one, so
// its layers are kept as plain records; a layer object asked for by index reads and writes the record it
// stands for, and the list of layer objects is made only when asked for, and from then on holds the layers.
class TBoreholeJet : public TBorehole, public virtual IBoreholeJetEditable {
 public:
  TBoreholeJet(const IPtr<common::INotifier>& ANotifier, double AX, double AY, bool AIsOfRecords = false);
  RV_INTERFACES(TBorehole, IBoreholeJetEditable, IBoreholeJet)

  IPtr<IBoreholeJetLayer> GetJetLayer(int32_t Index) override;
  int32_t GetJetLayerCount() override { return FJetLayers ? FJetLayers->GetCount() : int32_t(FJetRecs.size()); }
  double GetJetLength() override;
  IPtr<IBoreholeJetLayerList> GetJetLayerList() override;

  // Appends a layer, as adding a TBoreholeJetLayer of these values to the list would. The layers kept as records
  // name the same fields; a layer that names others makes the list.
  void AddJetLayer(double H1, double H2, int32_t SoilID, const TBoreholeJetLayer::TJFIDs& JFIDs,
                   const std::vector<double>& Coefs);
  // Room for Count layers of CoefCount shares each; FitJetLayers gives back what was not taken.
  void ReserveJetLayers(size_t Count, size_t CoefCount);
  void FitJetLayers();

 private:
  friend class TBoreholeJetLayerOfRecord;
  struct TJetLayerRec {
    double H1, H2;
    int32_t SoilID;
    uint32_t CoefStart, CoefCount;  // the layer's shares in FJetCoefs
  };

  std::vector<TJetLayerRec> FJetRecs;  // while FJetLayers is not made
  std::vector<double> FJetCoefs;
  TBoreholeJetLayer::TJFIDs FJetFieldIDs;  // the field IDs of every layer kept as a record
  IPtr<IBoreholeJetLayerList> FJetLayers;
};

class TBoreholeList : public common::TNotifiableList<IBorehole>, public virtual IBoreholeList {
 public:
  using TNotifiableList::TNotifiableList;
  RV_INTERFACES(TNotifiableList, IBoreholeList)

  IPtr<IBorehole> CreateNew(double X, double Y) override;
  IPtr<IBorehole> AddNew(double X, double Y) override;
  IPtr<IBorehole> CreateNewJet(double X, double Y) override;
  IPtr<IBorehole> AddNewJet(double X, double Y) override;
  IPtr<IBoreholeList> Clone() override;
};


// ---------------------------------------------------------------------------------------------------------
// Geology

// The soil table and the boreholes of a project. It keeps the boreholes in step: a soil layer inserted into
// or deleted from one borehole, or given another soil, and a water layer inserted or deleted, is repeated at
// the same index in every other borehole, with the notifier locked and unlocked without replay so that the
// repeated changes reach no subscriber; a new borehole gets the layers interpolated at its position; a soil
// deleted from the soil table leaves every layer that used it without a soil. Only events of its own
// borehole list and of the layer lists of its boreholes are repeated.
class TGeology : public common::TInterfacedObject, public virtual common::ISubscriber, public virtual IInnerGeology {
 public:
  // Subscribes to ANotifier (and leaves it when destroyed).
  TGeology(const IPtr<common::INotifier>& ANotifier, const IPtr<IJetFieldList>& AJetFields,
           const IPtr<ISettingsSoil>& ASettingsSoil, const IPtr<ISettings>& ASettings);
  ~TGeology() override;
  RV_INTERFACES(TInterfacedObject, common::ISubscriber, IInnerGeology, IGeology)

  IPtr<ISoilList> GetSoils() override { return FSoilList; }
  IPtr<IBoreholeList> GetBoreholes() override { return FBoreholeList; }
  IPtr<ISettingsSoil> GetSettingsSoil() override { return FSettingsSoil; }
  void DetachSoil(const IPtr<ISoil>& Soil) override;

  void Notify(const IPtr<common::IInterface>& Sender, common::TNotifyType NotifyType, int32_t ElemID,
              int32_t ElemIndex, int32_t FieldID, void* Param) override;

 private:
  // The borehole of this geology whose soil-layer (IsSoil) or water-layer list is List; -1 when none is.
  int32_t BoreholeIndexOfList(common::IInterface* List, bool IsSoil);
  // Runs Change for every borehole but the one at SkipIndex, each under its own dropped-events lock.
  void ForOtherBoreholes(int32_t SkipIndex, const std::function<void(const IPtr<IBorehole>&)>& Change);

  void SoilChanging(const IPtr<ISoilLayer>& Layer, const IPtr<ISoil>& NewSoil);
  void SoilLayerAdded(const IPtr<ISoilLayer>& Layer, int32_t SourceIndex, int32_t Index);
  void SoilLayerDeleted(int32_t SourceIndex, int32_t Index);
  void WaterLayerAdded(const IPtr<IWaterLayer>& Layer, int32_t SourceIndex, int32_t Index);
  void WaterLayerDeleted(int32_t SourceIndex, int32_t Index);
  void BoreholeAdded(const IPtr<IBorehole>& Borehole);

  IPtr<ISettings> FSettings;
  IPtr<common::INotifier> FNotifier;
  IPtr<ISettingsSoil> FSettingsSoil;
  IPtr<IJetFieldList> FJetFields;
  IPtr<ISoilList> FSoilList;
  IPtr<IBoreholeList> FBoreholeList;
  bool FIsInBoreholeSoilLayerListChanged = false;
  IPtr<IBoreholeData> FBoreholeHelper;
};

}  // namespace core
