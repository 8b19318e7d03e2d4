// Soils of a project: the soil table and its soils with their phase relations.
#pragma once

#include <string>

#include "RuvoltCore.Lib.h"
#include "RuvoltCore.ModelObject.h"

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

}  // namespace core
